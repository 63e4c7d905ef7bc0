#include "NewStyleNameDlg.h"

#include "QNLog.h"
#include "platform/sjis_bytes.h"

namespace {

constexpr int IDC_NAME = 4159;
constexpr UINT kExclamationOk = 0x30;

}  // namespace

CNewStyleNameDlg::CNewStyleNameDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CNewStyleNameDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_NAME, m_strName);
}

BOOL CNewStyleNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

BOOL CNewStyleNameDlg::IsValidStyleName(const CString& name) {
  if (name.IsEmpty() || name == "." || name.Find("..") >= 0) return FALSE;
  for (int i = 0; i < name.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return FALSE;
    // A Shift-JIS lead byte takes the next byte with it (which may be a backslash).
    if (platform::IsSjisLeadByte(c)) {
      ++i;
      continue;
    }
    if (CString("\\/:*?\"<>|").Find(static_cast<char>(c)) >= 0) return FALSE;
  }
  return TRUE;
}

void CNewStyleNameDlg::OnOK() {
  UpdateData(TRUE);
  CString name = m_strName;
  name.Trim();
  // A name that cannot be a style file's title is refused like an empty one.
  if (!IsValidStyleName(name)) {
    FShowIdMsg("", kExclamationOk, "MCTI_MSG_INPUTSTYLENAME");
    return;
  }
  m_strName = name;
  EndDialog(IDOK);
}
