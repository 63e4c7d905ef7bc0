// The chart-data import dialog.
#include "ImportFileDlg.h"

#include "platform/mfc/controls.h"
#include "platform/mfc/rc.h"

IMPLEMENT_DYNAMIC(CImportFileDlg, CFileDialog)

namespace {
constexpr UINT kReplace = 373, kAdd = 374;
}  // namespace

CImportFileDlg::CImportFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags,
                               const char* filter, CWnd* parent)
    : CFileDialog(open, defaultExt, fileName, flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY, filter, parent) {
  // The row of this module's template under the dialog's own controls.
  SetTemplate(IDD, AfxModuleHandle("QCChart"));
}

void CImportFileDlg::OnInitRow() {
  if (CWnd* row = GetRow()) row->CheckRadioButton(kReplace, kAdd, kReplace);
}

BOOL CImportFileDlg::OnRowCommand(UINT id, UINT code) {
  if (code != BN_CLICKED || (id != kReplace && id != kAdd)) return FALSE;
  // Only the clicks set the flag; it is not read back from the radios.
  if (id == kReplace)
    OnReplace();
  else
    OnAdd();
  return TRUE;
}
