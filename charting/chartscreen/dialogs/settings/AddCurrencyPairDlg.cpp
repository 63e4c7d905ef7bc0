#include "AddCurrencyPairDlg.h"

#include "ChartScreenUtil.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnPort.h"

namespace {

constexpr int IDC_PAIR = 384, IDC_SIDE = 385, IDC_CODE = 4345, IDC_SHOWFIRST = 4343;
constexpr int IDC_NOTICE_TOP = 380, IDC_NOTICE_SYMBOL = 384, IDC_NOTICE_TEXT = 381, IDC_NOTICE_CHECK = 383;
constexpr const char* kSectionProperty = "SECTION_CHARTPROPERTY";
constexpr const char* kSearchByName = "CHART_SEARCHBYNAME";
constexpr UINT kExclamation = 0x30;

// The side texts (string table) and the suffix each one adds to the pair.
struct Side {
  UINT text;
  const char* suffix;
};
constexpr Side kSides[] = {{36017, "_S"}, {36018, "_B"}, {36019, "_M"}};

// Replaces `ending` at the end of `text` by `by`; FALSE when it does not end so.
BOOL ReplaceEnding(CString& text, const CString& ending, const char* by) {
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
  m_bSearchByName = qcchart::GetChartProfileString(kSectionProperty, kSearchByName) == "TRUE";

  CString codes(FGetRefcodes());
  while (!codes.IsEmpty()) {
    CString part = qcchart::SplitFirstToken(codes, ",");
    if (part.IsEmpty()) continue;
    const CString pair = part.Left(part.GetLength() - 2 < 0 ? 0 : part.GetLength() - 2);
    // The combo box's prefix search ignores case.
    if (m_cbPair.FindString(-1, pair) < 0) m_cbPair.AddString(pair);
  }
  for (const Side& side : kSides) m_cbSide.AddString(qcchart::LoadResourceText(side.text));
  UpdateData(FALSE);
  return TRUE;
}

void CAddCurrencyPairDlg::OnSelchange() {
  const int pair = m_cbPair.GetCurSel();
  if (pair < 0) return;
  CString text;
  m_cbPair.GetLBText(pair, text);
  const int side = m_cbSide.GetCurSel();
  text += side >= 0 && side < 3 ? kSides[side].suffix : "_M";
  m_strCodeText = FGetSCodeWithName(text.str(), "");
  SetDlgItemText(IDC_CODE, m_strCodeText);
}

void CAddCurrencyPairDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CString text = m_strCodeText;
  text.Trim(' ');
  CString code, name;
  if (m_bSearchByName) {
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
  SetDlgItemText(IDC_NOTICE_TOP, FGetIdMsg("MCTT_PASTDATA_RECEIV1").c_str());
  SetDlgItemText(IDC_NOTICE_TEXT, FGetIdMsg("MCTT_PASTDATA_RECEIV2").c_str());
  SetDlgItemText(IDC_NOTICE_CHECK, FGetIdMsg("MCTT_PASTDATA_RECEIV4").c_str());
  SetDlgItemText(IDC_NOTICE_SYMBOL, m_strSymbolText);
  SetWindowText(FGetIdMsg("MCTT_PASTDATA_TITLE").c_str());
  UpdateData(TRUE);
  return TRUE;
}
