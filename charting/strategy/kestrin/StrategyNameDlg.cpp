#include "StrategyNameDlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "QLSjis.h"
#include "platform/mfc/rc.h"
#include "platform/sjis_bytes.h"

BEGIN_MESSAGE_MAP(CStrategyNameDlg, CDialog)
  ON_EN_CHANGE(CStrategyNameDlg::IDC_NAME, OnChangeName)
END_MESSAGE_MAP()

void CStrategyNameDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_PROMPT, m_strPrompt);
  DDX_Text(dx, IDC_NAME, m_strName);
}

BOOL CStrategyNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strPrompt);
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_NAME))) {
    edit->SetSel(0, -1);
    edit->SendMessage(EM_SCROLLCARET);
  }
  return TRUE;
}

int CStrategyNameDlg::CutPosition(const CString& text, int limit) {
  const std::string s = text.GetString();
  const int length = static_cast<int>(s.size());
  for (int p = 0; p < length;) {
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(s[p]))) {
      if (p + 2 >= limit) return p + 2;
      p += 2;
    } else {
      if (p >= limit) return p;
      ++p;
    }
  }
  return length;
}

void CStrategyNameDlg::OnChangeName() {
  CWnd* edit = GetDlgItem(IDC_NAME);
  if (!edit) return;
  CString text;
  edit->GetWindowText(text);
  // The change the cut itself caused.
  if (text == m_strLastCut) return;
  if (text.GetLength() <= m_nLimit) return;
  const int cut = std::min(CutPosition(text, m_nLimit), text.GetLength());
  m_strLastCut = text.Left(cut);
  // Setting the text leaves the caret at its end, the cut position.
  edit->SetWindowText(m_strLastCut);
  static_cast<CEdit*>(edit)->SetSel(-1, 0);
  edit->SendMessage(EM_SCROLLCARET);
}

void CStrategyNameDlg::OnOK() {
  CWnd* edit = GetDlgItem(IDC_NAME);
  CString text;
  if (edit) edit->GetWindowText(text);
  text.TrimLeft();
  if (text.IsEmpty()) {
    if (edit) {
      edit->SetWindowText(text);
      edit->SetFocus();
    }
    return;
  }
  m_strName = text;
  EndDialog(IDOK);
}

CString AskStrategyName(const CString& initial, const CString& prompt, CWnd* asking) {
  AfxResourceModule scope("Kestrin", 0);
  CStrategyNameDlg dialog(asking);
  dialog.m_strPrompt = prompt;
  dialog.m_strName = initial.GetLength() > 99 ? initial.Left(99) : initial;
  CString name;
  if (dialog.DoModal() == IDOK) name = dialog.m_strName;
  name.TrimRight();
  return name;
}

int IsValidStrategyName(const CString& given) {
  CString copy = given;
  copy.Trim();
  if (copy.IsEmpty()) return 0;
  const std::string name = copy.GetString();
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (b >= 0x80) continue;
    if (std::isalnum(b) || b == '_' || b == ' ') continue;
    if (i > 0) {
      // The name becomes a formula name: the second byte of a character is
      // judged by the formula language's narrower lead-byte range.
      if (::IsSjisLeadByte(static_cast<unsigned char>(name[i - 1])) && IsSjisTrailByte(b)) continue;
    }
    if (b != 0 && std::strchr(kNameSymbols, b)) continue;
    return 0;
  }
  return 1;
}
