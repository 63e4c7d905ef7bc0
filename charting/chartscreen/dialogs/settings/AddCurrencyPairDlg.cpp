/*
 * Turns a currency pair, picked from two boxes or typed as text, into a symbol name and code, and
 * holds a second dialog that shows a past-data notice with a check box. In the first dialog a
 * change in either box fills the code field, and OK resolves that field. A profile flag read on
 * opening decides whether the text is looked up as a name or checked as a code. The result is left
 * in m_strSymbolName and m_strSymbolCode for the caller.
 */
#include "AddCurrencyPairDlg.h"

#include "ChartScreenUtil.h"
#include "ChartSettingSeries.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnPort.h"

namespace {

constexpr int IDC_PAIR = 384, IDC_SIDE = 385, IDC_CODE = 4345, IDC_SHOWFIRST = 4343;
// 384 is also IDC_PAIR. The two do not clash, because each dialog looks up controls in its own
// window.
constexpr int IDC_NOTICE_TOP = 380, IDC_NOTICE_SYMBOL = 384, IDC_NOTICE_TEXT = 381, IDC_NOTICE_CHECK = 383;
constexpr const char* kSectionProperty = "SECTION_CHARTPROPERTY";
constexpr const char* kSearchByName = "CHART_SEARCHBYNAME";
constexpr UINT kExclamation = 0x30;

// Replaces `ending` at the end of `text` by `by`; FALSE when it does not end so.
BOOL ReplaceEnding(CString& text, const CString& ending, const char* by) {
  // An empty ending is turned down first, as it would match any text and the replacement would
  // simply be appended.
  if (ending.IsEmpty() || text.GetLength() < ending.GetLength() || text.Right(ending.GetLength()) != ending)
    return FALSE;
  text = text.Left(text.GetLength() - ending.GetLength()) + by;
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAddCurrencyPairDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_PAIR, OnSelchange)
  ON_CBN_SELCHANGE(IDC_SIDE, OnSelchange)
END_MESSAGE_MAP()

CAddCurrencyPairDlg::CAddCurrencyPairDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CAddCurrencyPairDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PAIR, m_cbPair);
  DDX_Control(dx, IDC_SIDE, m_cbSide);
  DDX_Text(dx, IDC_CODE, m_strCodeText);
  DDX_Check(dx, IDC_SHOWFIRST, m_bShowSettingsFirst);
}

BOOL CAddCurrencyPairDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Anything but the exact text "TRUE", a missing entry included, means searching by code.
  m_bSearchByName = qcchart::GetChartProfileString(kSectionProperty, kSearchByName) == "TRUE";

  qcchart::FillCurrencyPairs(m_cbPair, m_cbSide);
  UpdateData(FALSE);
  return TRUE;
}

void CAddCurrencyPairDlg::OnSelchange() {
  const CString name = qcchart::CurrencyPairName(m_cbPair, m_cbSide);
  if (name.IsEmpty()) return;
  m_strCodeText = FGetSCodeWithName(name.str(), "");
  // Sets this one field directly; UpdateData(FALSE) would also reset the check box to its older
  // member value.
  SetDlgItemText(IDC_CODE, m_strCodeText);
}

void CAddCurrencyPairDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CString text = m_strCodeText;
  text.Trim(' ');
  CString code, name;
  if (m_bSearchByName) {
    // The second ending is tried only if the first did not match, so at most one replacement is
    // made.
    if (!ReplaceEnding(text, CString(FGetIdMsg("MCTT_SYMBOL_TVL")), "TVL"))
      ReplaceEnding(text, CString(FGetIdMsg("MCTT_SYMBOL_TOI")), "TOI");
    if (text.IsEmpty()) {
      FShowIdMsg("", kExclamation, "MCTW_SYMPROP_EMPTYSYMBOL");
      return;
    }
    code = FGetSCodeWithName(text.str(), "");
    if (code.IsEmpty()) {
      FShowIdMsg("", kExclamation, "MCTW_NOTFOUNDSYMBOL");
      return;
    }
    name = text;
  } else {
    if (text.IsEmpty()) {
      FShowIdMsg("", kExclamation, "MCTW_SYMPROP_EMPTYSYMBOL");
      return;
    }
    // Has to come before the endings are compared, as ReplaceEnding is case-sensitive: "abctvl"
    // becomes "ABCTVL" and then "ABC50F".
    text.MakeUpper();
    if (!ReplaceEnding(text, "TVL", "50F")) ReplaceEnding(text, "TOI", "50G");
    name = FGetNameWithSCode(text.str(), "");
    // Without a port nothing can confirm the code: it is refused as unknown.
    if (!m_pPort || !m_pPort->IsValidSymbol(text)) {
      FShowIdMsg("", kExclamation, "MCTW_NOTFOUNDSYMBOL");
      return;
    }
    code = text;
  }
  // The members are set only after all checks have passed, so refused input leaves an earlier
  // result unchanged.
  m_strSymbolName = name;
  m_strSymbolCode = code;
  m_strSymbolCode.MakeUpper();
  qcchart::WriteChartProfileString(kSectionProperty, kSearchByName, m_bSearchByName ? "TRUE" : "FALSE");
  EndDialog(IDOK);
}

// ---- past-data notice ----

CPastDataNoticeDlg::CPastDataNoticeDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CPastDataNoticeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_NOTICE_CHECK, m_bCheck);
}

BOOL CPastDataNoticeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The texts are set directly, because only the check box takes part in this dialog's data
  // exchange.
  SetDlgItemText(IDC_NOTICE_TOP, FGetIdMsg("MCTT_PASTDATA_RECEIV1").c_str());
  SetDlgItemText(IDC_NOTICE_TEXT, FGetIdMsg("MCTT_PASTDATA_RECEIV2").c_str());
  SetDlgItemText(IDC_NOTICE_CHECK, FGetIdMsg("MCTT_PASTDATA_RECEIV4").c_str());
  SetDlgItemText(IDC_NOTICE_SYMBOL, m_strSymbolText);
  SetWindowText(FGetIdMsg("MCTT_PASTDATA_TITLE").c_str());
  UpdateData(TRUE);
  return TRUE;
}
