// The inputs page: one editable row of name and value per input parameter
// of the working copy, laid over the placeholder 211 in parameter order.
#include <cstdlib>
#include <exception>

#include "ChartScreenUtil.h"
#include "IndicatorCommon.h"
#include "IndicatorPages.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/rc.h"

namespace {
// Builds one caption and edit control for each input parameter and writes the edited values back.
// OnInitDialog creates the rows from the indicator's parameter names; ApplyInputs later reads both
// texts of the rows, stores the values and runs the formula on the preview chart. The caption text
// is the key that joins the two steps. OnStoreDefaults saves the parameters only after ApplyInputs
// has returned 1.
constexpr UINT kPlaceholder = 211, kStoreDefaults = 4018;
constexpr int kRowHeight = 20;
}  // namespace

BEGIN_MESSAGE_MAP(CIndicatorInputsPage, CIndicatorPageBase)
  ON_BN_CLICKED(kStoreDefaults, OnStoreDefaults)
END_MESSAGE_MAP()

CIndicatorInputsPage::CIndicatorInputsPage(CWnd* parent) : CIndicatorPageBase(IDD, parent) {}

CIndicatorInputsPage::~CIndicatorInputsPage() {
  // The rows are plain structs copied by value into m_rows, so the controls they point to are
  // deleted here, once each.
  for (Row& row : m_rows) {
    delete row.caption;
    delete row.value;
  }
  delete m_pCategory;
}

void CIndicatorInputsPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kPlaceholder, m_wndPlaceholder);
}

BOOL CIndicatorInputsPage::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::vector<std::string> names = m_pIndicator ? m_pIndicator->GetIndiParamNameList(1) : std::vector<std::string>{};
  CRect area;
  m_wndPlaceholder.GetWindowRect(&area);
  ScreenToClient(&area);
  m_pCategory = new CStatic;
  const CString category = "  " + inddlg::Text("MCTT_DAT_NAME");
  m_pCategory->Create(category, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE,
                      CRect(area.left, area.top, area.right, area.top + kRowHeight), this);
  // Captions take the left half and edits the rest: left 10 and width 201 put the split at 110.
  const int split = area.left + area.Width() / 2;
  int top = area.top + kRowHeight;
  for (const std::string& name : names) {
    Row row{new CStatic, new CEdit};
    const CString caption = CString("    ") + name.c_str();
    row.caption->Create(caption, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | WS_BORDER,
                        CRect(area.left, top, split, top + kRowHeight), this);
    // Replaces the indented text with the bare name, since ApplyInputs passes this text to
    // SetIndiParam as the key.
    row.caption->SetWindowText(name.c_str());
    row.value->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                      CRect(split, top, area.right, top + kRowHeight), this, 0);
    row.value->SetWindowText(m_pIndicator->GetIndiParam(name, 1).c_str());
    // Controls created in code start with the system font, so they are given the dialog's.
    for (CWnd* w : {static_cast<CWnd*>(row.caption), static_cast<CWnd*>(row.value)}) w->SetFont(GetFont());
    m_pCategory->SetFont(GetFont());
    m_rows.push_back(row);
    top += kRowHeight;
  }
  return TRUE;
}

// A row outside 0 to RowCount() - 1 gives an empty text.
CString CIndicatorInputsPage::RowCaption(int row) const {
  CString text;
  if (row >= 0 && row < RowCount()) m_rows[static_cast<size_t>(row)].caption->GetWindowText(text);
  return text;
}

CEdit* CIndicatorInputsPage::RowEdit(int row) const {
  return row >= 0 && row < RowCount() ? m_rows[static_cast<size_t>(row)].value : nullptr;
}

int CIndicatorInputsPage::ApplyInputs() {
  if (!m_pIndicator) return 0;
  UpdateData(TRUE);
  try {
    for (const Row& row : m_rows) {
      CString caption, value;
      row.caption->GetWindowText(caption);
      row.value->GetWindowText(value);
      // 32767 passes and 32768 is refused. A text without a leading number reads 0 here and goes
      // on to SetIndiParam. Rows above the refused one have already been stored in the indicator
      // by then.
      if (std::atof(value) > 32767) {
        CString text;
        text.Format("%s '%s:%s'", inddlg::TableString(34333).GetString(), caption.GetString(), value.GetString());
        FShowStrMsg("", 16, text.GetString(), "");
        return 0;
      }
      m_pIndicator->SetIndiParam(caption.GetString(), value.GetString(), 1);
    }
  } catch (const std::exception& e) {
    FShowStrMsg("", 16, inddlg::FailureText(e), "");
    return 0;
  }
  try {
    m_pIndicator->SetPreviewMode(true);
    if (m_pPreviewChart) {
      // With no preview chart or no series in it the run is left out, and the stored values still
      // count as success.
      if (QN2::OHLCData* series = m_pPreviewChart->GetOHLCData(0)) m_pIndicator->ExecScript(*series);
      m_pPreviewChart->Redraw(1);
    }
    return 1;
  } catch (const QN2::QN2Error&) {
    // The formula's run-time error.
    const std::string text = inddlg::RunErrorText(*m_pIndicator);
    FShowStrMsg("", 16, text, "");
    inddlg::LogIndicatorError(text);
    return 0;
  } catch (const std::exception& e) {
    FShowStrMsg("", 16, inddlg::FailureText(e), "");
    return 0;
  }
}

void CIndicatorInputsPage::OnStoreDefaults() {
  if (ApplyInputs() && m_pIndicator) m_pIndicator->SaveField(QN2::FD_PARAMETER);
}
