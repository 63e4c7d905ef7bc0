#include "ExcelDialog.h"

#include <string>
#include <vector>

#include "CtrlBuffer.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "ExcelWrap.h"
#include "GateWnd.h"
#include "PriceBar.h"
#include "SFService.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/xlsx.h"

extern "C" const unsigned char kvc_rc[];
extern "C" const size_t kvc_rc_size;
QN_REGISTER_RESOURCE("KVC", "RC", 1, kvc_rc, kvc_rc_size);

namespace {

// The bars of every price object: the progress bar's whole.
int TotalRows(CCtrlBuffer* store) {
  int total = 0;
  for (int i = 0; store && i < store->GetPriceCount(); ++i) {
    _ST_DODPRICE* info = nullptr;
    if (CDrawObj* price = store->GetPrice(i); price && price->GetPriceInfo(&info) && info)
      total += static_cast<int>(info->arrBars.GetSize());
  }
  return total;
}

std::string Msg(const char* id, const char* text) {
  std::string out = text;
  SF_GetMsg(id, out);
  return out;
}

}  // namespace

IMPLEMENT_DYNAMIC(CExcelDialog, CDialog)

BEGIN_MESSAGE_MAP(CExcelDialog, CDialog)
  ON_WM_TIMER()
  ON_BN_CLICKED(CExcelDialog::kStop, OnStop)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(CExcelDialog::kAskRun, OnAskRun)
END_MESSAGE_MAP()

CExcelDialog::CExcelDialog(CWnd* parent) : CDialog(kTemplate, parent), m_pGate(GateOf(parent)) {}

BOOL CExcelDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(IDC_STATIC)) text->SetWindowText(Msg("E-00000", "Exporting to Excel...").c_str());
  if (CWnd* stop = GetDlgItem(kStop)) stop->SetWindowText(Msg("E-00001", "Stop").c_str());
  SetTimer(kStartTimer, 500);
  return TRUE;
}

void CExcelDialog::OnTimer(UINT_PTR id) {
  if (id != kStartTimer) return;
  KillTimer(kStartTimer);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  try {
    Export();
  } catch (...) {
  }
  PostMessage(WM_CLOSE);
}

namespace kvc {

int WriteChartWorkbook(CGateWnd* gate, CWnd* progress) {
  CCtrlBuffer* store = gate ? gate->GetBuffer() : nullptr;
  if (!store) return 0;
  platform::xlsx::Sheet sheet;
  sheet.name = "Sheet1";
  CExcelSheet wrapper(&sheet);
  // A stopped export still shows what it wrote, as the spreadsheet
  // program would with the cells it had been given.
  store->ExportToExcel(progress, TotalRows(store), 0, &wrapper);
  const std::string path = platform::xlsx::NewPrivateWorkbookPath("qn-chart", "Chart");
  std::string error;
  if (path.empty() || !platform::xlsx::WriteWorkbook(path, {sheet}, &error)) return 0;
  // The workbook stays where it was written when no program takes it.
  ShellExecuteA(progress ? progress->m_hWnd : nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return 1;
}

}  // namespace kvc

void CExcelDialog::Export() {
  if (!m_pGate || !m_pGate->GetBuffer()) return;
  if (!kvc::WriteChartWorkbook(m_pGate, this)) LayoutRefuse(m_pGate, "E-00002", "The Excel file could not be written.");
}

// The layout's export, without the dialog: the chart window stands for
// the progress window and never asks to stop.
int CCtrlLayout::ExportExcel() { return m_pWnd ? kvc::WriteChartWorkbook(m_pWnd, m_pWnd) : 0; }

void CExcelDialog::OnStop() {
  m_bRun = 0;
  PostMessage(WM_CLOSE);
}

void CExcelDialog::OnClose() {
  m_bRun = 0;
  CDialog::OnClose();
}

void CExcelDialog::OnDestroy() {
  m_bRun = 0;
  CDialog::OnDestroy();
}

// Moving the dialog or closing it from its system menu (or with Alt+F4)
// does nothing: only Stop and the end of the export close it.
void CExcelDialog::OnSysCommand(UINT, LPARAM) {}

LRESULT CExcelDialog::OnAskRun(WPARAM, LPARAM) { return m_bRun; }

int CGateWnd::ShowExcelDialog(int) {
  AfxResourceModule resources("KVC", 0);
  CExcelDialog dialog(this);
  dialog.DoModal();
  return 0;
}
