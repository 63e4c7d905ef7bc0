// The line-style page: the drawable parts of the indicator, their style,
// width and colours, the display options and the price series list.
#include <cstdlib>
#include <exception>

#include "ChartScreenUtil.h"
#include "IndicatorCommon.h"
#include "IndicatorPages.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QN2Error.h"
#include "QNCaption.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/app.h"
#include "platform/win.h"

namespace {
// Edits how an indicator is drawn, with changes going straight into the page's indicator.
// FillLineList turns result lines, paint bars and base lines into list rows whose item data
// encodes kind and index. UpdateLineControls decodes the selected row and loads the controls from
// it; ApplyLineStyle decodes it the same way, stores the controls and runs the formula again for
// the preview chart. Both begin with UpdateData(TRUE), because they work on the members. The two
// decoders have to change together when a range changes.
constexpr UINT kSeries = 4266, kLines = 4272, kFirstLabel = 4605, kFirst = 4260, kApplyAll = 4267, kSecondLabel = 4275,
               kSecond = 4263, kStyle = 4264, kBand = 4270, kWidthLabel = 386, kWidth = 4265, kReverse = 4080,
               kLastValue = 4081, kGradient = 4269, kEveryTick = 278, kStoreDefaults = 4015, kLog = 4079;

// The style combo's texts: Japanese ones from the module's string table.
CString StyleText(int code, bool dotName) {
  auto table = inddlg::TableString;
  // Codes not listed give an empty text. Code 9 reads "Dot" or "Point" depending on dotName, and
  // 11 and 33 share string 34332.
  switch (code) {
    case 1: return "Line";
    case 2: return "Dash Line";
    case 3: return "Dash Dot Line";
    case 4: return "Dash Two Dash Line";
    case 8: return "Volume";
    case 9: return dotName ? "Dot" : "Point";
    case 10: return "Histogram";
    case 11: return table(34332);
    case 13: return "Cross";
    case 20: return "Up Triangle";
    case 21: return "Down Triangle";
    case 24: return "Rectangle";
    case 27: return "Dot Line";
    case 28: return table(34326);
    case 29: return table(34327);
    case 30: return table(34328);
    case 31: return table(34329);
    case 32: return table(34330);
    case 33: return table(34332);
    case 37: return table(34331);
    default: return "";
  }
}
// The third line of the first paint bar of four lines that starts at line i; -1 when none.
int FourLinePartner(QN2::Indicator& indicator, int i) {
  // For a bar {3, 4, 5, 6} the call with i = 3 gives 5; bars of two lines are passed over.
  for (const std::vector<int32_t>& bar : indicator.GetPaintBarVec())
    if (bar.size() >= 4 && bar[0] == i) return bar[2];
  return -1;
}
}  // namespace

void CIndicatorPageBase::OnCancel() {
  // Hands the cancel to the parent, as CDialog::OnCancel would end this page on its own.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

BEGIN_MESSAGE_MAP(CIndicatorLineStylePage, CIndicatorPageBase)
  ON_CBN_SELCHANGE(kStyle, OnStyleChange)
  ON_CBN_SELCHANGE(kWidth, OnWidthChange)
  ON_BN_CLICKED(kLog, OnOptionClick)
  ON_BN_CLICKED(kReverse, OnOptionClick)
  ON_BN_CLICKED(kLastValue, OnOptionClick)
  ON_BN_CLICKED(kGradient, OnOptionClick)
  ON_BN_CLICKED(kBand, OnOptionClick)
  ON_BN_CLICKED(kEveryTick, OnEveryTick)
  ON_MESSAGE(CPN_SELCHANGE, OnColourChange)
  ON_NOTIFY(LVN_ITEMCHANGED, kLines, OnItemChanged)
  ON_BN_CLICKED(kApplyAll, OnApplyAll)
  ON_BN_CLICKED(kStoreDefaults, OnStoreDefaults)
END_MESSAGE_MAP()

CIndicatorLineStylePage::CIndicatorLineStylePage(CWnd* parent) : CIndicatorPageBase(IDD, parent) {}

void CIndicatorLineStylePage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kLines, m_listLines);
  DDX_Control(dx, kSecond, m_pickerSecond);
  DDX_Control(dx, kFirst, m_pickerFirst);
  DDX_Control(dx, kWidth, m_comboWidth);
  DDX_Control(dx, kStyle, m_comboStyle);
  DDX_Check(dx, kBand, m_bFilledBand);
  DDX_Check(dx, kGradient, m_bGradient);
  DDX_Control(dx, kSeries, m_comboSeries);
  DDX_Check(dx, kLastValue, m_bShowLastValue);
  DDX_Check(dx, kLog, m_bLog);
  DDX_Check(dx, kReverse, m_bReverse);
  DDX_Check(dx, kEveryTick, m_bEveryTick);
  DDX_ColorPicker(dx, kFirst, m_crFirst);
  DDX_ColorPicker(dx, kSecond, m_crSecond);
}

void CIndicatorLineStylePage::ShowItem(int id, bool show) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CIndicatorLineStylePage::EnableItem(int id, bool enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

BOOL CIndicatorLineStylePage::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect client;
  m_listLines.GetClientRect(&client);
  const int width = client.Width() - GetSystemMetrics(SM_CXVSCROLL);
  m_listLines.InsertColumn(0, inddlg::Text("MCTT_TYPE"), LVCFMT_LEFT, width / 2);
  m_listLines.InsertColumn(1, inddlg::Text("MCTT_DAT_NAME"), LVCFMT_LEFT, width / 2);
  m_listLines.SetExtendedStyle(m_listLines.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  if (m_pMainChart) {
    // Entries are numbered from 1 for display, while the item data carries the series id that
    // SelectedSeriesId returns.
    int n = 1;
    for (QN2::OHLCData* series : m_pMainChart->GetOHLCDataList("")) {
      const CString period = qcchart::FormatPeriodName(series->GetPeriodType(), series->GetInterval());
      CString entry;
      entry.Format("%d:%s", n++, qncaption::SeriesCaption(series->GetSymbolName(), period.str()).c_str());
      const int index = m_comboSeries.AddString(entry);
      m_comboSeries.SetItemData(index, static_cast<DWORD_PTR>(series->GetId()));
    }
  }
  qcchart::ComboSelectByData(m_comboSeries.GetSafeHwnd(), static_cast<DWORD_PTR>(m_nSeriesId));
  FillLineList();
  return TRUE;
}

int CIndicatorLineStylePage::SelectedSeriesId() const {
  const int index = m_comboSeries.GetCurSel();
  return index < 0 ? -1 : static_cast<int>(m_comboSeries.GetItemData(index));
}

int CIndicatorLineStylePage::SelectedRowData() const {
  POSITION pos = m_listLines.GetFirstSelectedItemPosition();
  if (!pos) return -1;
  const int row = m_listLines.GetNextSelectedItem(pos);
  return static_cast<int>(m_listLines.GetItemData(row));
}

void CIndicatorLineStylePage::FillLineList() {
  UpdateData(FALSE);
  m_listLines.DeleteAllItems();
  if (!m_pIndicator) return;
  const int preselected =
      m_pMainChart ? std::atoi(m_pMainChart->GetStringProperty("INDI_SELECTEDLINEINDEX", 0)) : 0;
  int target = -1;
  auto add = [&](const CString& kind, const CString& name, int data) {
    const int row = m_listLines.InsertItem(m_listLines.GetItemCount(), kind);
    m_listLines.SetItemText(row, 1, name);
    m_listLines.SetItemData(row, static_cast<DWORD_PTR>(data));
    return row;
  };
  std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const QN2::LineProperty& p = lines[static_cast<size_t>(i)].Property();
    // Lines of style 0 or band role 3 get no row, and lines of kind 3 are left to the paint bar
    // loop below, which makes one row per bar.
    if (p.style == 0 || p.bandRole == 3) continue;
    const char* kind = "MCTT_DAT_INDICATOR";
    if (p.kind == 2) kind = "MCTT_INDITYPE_SMARTPOINT";
    else if (p.kind == 3) continue;
    else if (p.kind == 4) kind = "MCTT_INDITYPE_SMARTTREND";
    const int row = add(inddlg::Text(kind), p.name.c_str(), 100 + i);
    if (i == preselected) target = row;
  }
  for (const std::vector<int32_t>& bar : m_pIndicator->GetPaintBarVec()) {
    if (bar.size() != 2 && bar.size() != 4) continue;
    const int first = bar[0];
    if (first < 0 || first >= static_cast<int>(lines.size())) continue;
    const int row = add(inddlg::Text("MCTT_INDITYPE_SMARTBAR"), lines[static_cast<size_t>(first)].Property().name.c_str(),
                        (bar.size() == 2 ? 500 : 600) + first);
    // Any line of the bar selects its row: with {3, 4} and a preselected index 4 the row with data
    // 503 is chosen.
    for (int32_t index : bar)
      if (index == preselected) target = row;
  }
  std::vector<QN2::LineData>& bases = m_pIndicator->BaseLines();
  for (int j = 0; j < static_cast<int>(bases.size()); ++j) {
    QN2::LineData& base = bases[static_cast<size_t>(j)];
    // A skipped base line still counts in j, so the data stays a valid index: with the second of
    // three skipped, the rows carry 200 and 202.
    if (base.Property().style == 26) continue;
    CString name;
    name.Format("%s(%.2f)", base.Property().name.c_str(), base.GetBaseLineValue());
    add("BaseLine", name, 200 + j);
  }
  // Falls back to the first row when the preselected line has none.
  const int row = target >= 0 && target < m_listLines.GetItemCount() ? target : 0;
  if (m_listLines.GetItemCount() > 0) m_listLines.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

  const QN2::Indicator& w = *m_pIndicator;
  // Read only after the row is selected. Selecting sends LVN_ITEMCHANGED, and UpdateLineControls
  // then calls UpdateData(TRUE), which would replace values loaded earlier with what the boxes
  // still show. An absent key keeps the member.
  if (inddlg::HasMisc(w, "INDI_ISREVERSEYAXIS")) m_bReverse = inddlg::MiscInt(w, "INDI_ISREVERSEYAXIS");
  if (inddlg::HasMisc(w, "INDI_ISLOGCHART")) m_bLog = inddlg::MiscInt(w, "INDI_ISLOGCHART");
  // Stored the other way round: 1 hides the value and clears the box.
  if (inddlg::HasMisc(w, "INDI_ISHIDELASTVALUE")) m_bShowLastValue = inddlg::MiscInt(w, "INDI_ISHIDELASTVALUE") == 0;
  if (inddlg::HasMisc(w, "INDI_ISGRADIENT")) m_bGradient = inddlg::MiscInt(w, "INDI_ISGRADIENT");
  // Set before the key is looked up, so an absent key means a filled band; a stored 1 turns it
  // off.
  m_bFilledBand = 1;
  if (inddlg::HasMisc(w, "INDI_ISVERSPECIALISLINE")) m_bFilledBand = inddlg::MiscInt(w, "INDI_ISVERSPECIALISLINE") == 0;
  m_bEveryTick = m_pIndicator->GetUpdateEveryTick();
  // Has to come before UpdateLineControls, whose first step reads the controls back into these
  // members.
  UpdateData(FALSE);
  UpdateLineControls();
}

// Offers the styles that suit a line. Kinds 2, 3 and 4 are decided first, so the pattern attribute
// counts only for other kinds. Emptying the combo also drops its selection, and the caller has to
// select the style again.
void CIndicatorLineStylePage::FillStyleCombo(int kind, int pairRole, bool candles) {
  m_comboStyle.ResetContent();
  auto add = [&](std::initializer_list<int> codes, bool dotName = false) {
    for (int code : codes) m_comboStyle.AddItem(code, StyleText(code, dotName));
  };
  if (kind == 2) {
    add({11, 9, 13, 20, 21, 24});
  } else if (kind == 3) {
    add({11});
    if (candles) add({28, 29});
    else add({37, 28});
  } else if (kind == 4) {
    add({33, 30, 31, 32});
  } else if (m_pIndicator && (m_pIndicator->GetAttrSet() & inddlg::kAttrPattern)) {
    add({11, 9, 13, 20, 21, 24});
  } else {
    add({11, 1, 2, 27, 3, 4});
    // Band roles 1 and 2 keep to the six line styles; other lines get all thirteen, with code 9
    // shown as "Dot".
    if (pairRole != 1 && pairRole != 2) add({9, 8, 10, 13, 20, 21, 24}, true);
  }
}

void CIndicatorLineStylePage::UpdateLineControls() {
  if (!m_pIndicator) return;
  // Picks up the option boxes as the user left them, since the UpdateData(FALSE) at the end writes
  // the members back.
  UpdateData(TRUE);
  const int d = SelectedRowData();
  // While the selection moves, the old row can be cleared before the new one is set; with none
  // selected the controls stay as they are.
  if (d == -1 && m_listLines.GetSelectedCount() == 0) return;
  std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
  const int count = static_cast<int>(lines.size());
  const bool pattern = (m_pIndicator->GetAttrSet() & inddlg::kAttrPattern) != 0;
  auto widthRow = [&](int style, int width, bool showNotEnable) {
    const bool broken = qcchart::IsBrokenLineType(style);
    // The combo index is the width less 1: width 3 selects index 2, and a width of 0 is raised to
    // index 0. Broken line types use the first entry and cannot be changed.
    m_comboWidth.SetCurSel(broken ? 0 : std::max(0, width - 1));
    if (showNotEnable) {
      ShowItem(kWidthLabel, !broken);
      ShowItem(kWidth, !broken);
    } else {
      EnableItem(kWidth, !broken);
    }
  };
  if (d >= 100 && d < 200) {
    const int i = d - 100;
    // The index is tested against the present lines, as the list may be older than the results.
    if (i >= count) return;
    QN2::LineProperty& p = lines[static_cast<size_t>(i)].Property();
    EnableItem(kSeries, !pattern);
    EnableItem(kLastValue, !pattern);
    EnableItem(kReverse, !pattern);
    FillStyleCombo(p.kind, p.bandRole, false);
    m_crFirst = static_cast<COLORREF>(p.color);
    m_comboStyle.SelectStyle(p.style);
    // Hides the width for broken types and patterns: ApplyLineStyle stores width 1 for the former
    // and leaves the width of the latter alone.
    if (qcchart::IsBrokenLineType(p.style) || pattern) {
      m_comboWidth.SetCurSel(0);
      ShowItem(kWidthLabel, false);
      ShowItem(kWidth, false);
    } else {
      m_comboWidth.SetCurSel(std::max(0, p.width - 1));
      ShowItem(kWidthLabel, true);
      ShowItem(kWidth, true);
    }
    m_crSecond = static_cast<COLORREF>(p.bandFillColor);
    SetDlgItemText(kFirstLabel, inddlg::Text("MCTT_COLOR"));
    EnableItem(kFirstLabel, true);
    EnableItem(kFirst, true);
    const bool pair = p.bandRole == 1 || p.bandRole == 2;
    SetDlgItemText(kSecondLabel, inddlg::Text(pair ? "MCTT_PAINTCOLOR" : "MCTT_COLOR"));
    EnableItem(kSecondLabel, pair);
    EnableItem(kSecond, pair);
    EnableItem(kGradient, false);
    // The gradient option looks beyond the selected line: a single result line of style 8 or 10 is
    // enough to enable it.
    for (QN2::LineData& line : lines) {
      const QN2::LineProperty& q = line.Property();
      if (q.style == 10 || q.style == 8) {
        EnableItem(kGradient, true);
        break;
      }
      if (q.bandRole == 1 || q.bandRole == 2) ShowItem(kBand, true);
    }
  } else if (d >= 200 && d < 300) {
    const int j = d - 200;
    std::vector<QN2::LineData>& bases = m_pIndicator->BaseLines();
    if (j >= static_cast<int>(bases.size())) return;
    QN2::LineProperty& p = bases[static_cast<size_t>(j)].Property();
    m_crFirst = static_cast<COLORREF>(p.color);
    m_comboStyle.SelectStyle(p.style);
    widthRow(p.style, p.width, false);
    EnableItem(kSecondLabel, false);
    EnableItem(kSecond, false);
    EnableItem(kGradient, true);
    ShowItem(kBand, false);
  } else if (d >= 500 && d < 600) {
    const int i = d - 500;
    if (i >= count) return;
    QN2::LineProperty& p = lines[static_cast<size_t>(i)].Property();
    FillStyleCombo(p.kind, p.bandRole, false);
    m_crFirst = static_cast<COLORREF>(p.color);
    m_comboStyle.SelectStyle(p.style);
    widthRow(p.style, p.width, false);
    ShowItem(kBand, false);
    SetDlgItemText(kFirstLabel, inddlg::Text("MCTT_COLOR"));
    EnableItem(kFirstLabel, true);
    EnableItem(kFirst, true);
    SetDlgItemText(kSecondLabel, inddlg::Text("MCTT_COLOR"));
    EnableItem(kSecondLabel, false);
    EnableItem(kSecond, false);
    EnableItem(kGradient, false);
  } else if (d >= 600 && d < 700) {
    const int i = d - 600;
    const int k = FourLinePartner(*m_pIndicator, i);
    if (k < 0 || k >= count || i >= count) return;
    QN2::LineProperty& p = lines[static_cast<size_t>(i)].Property();
    FillStyleCombo(p.kind, p.bandRole, true);
    m_crFirst = static_cast<COLORREF>(p.color);
    m_comboStyle.SelectStyle(p.style);
    widthRow(p.style, p.width, false);
    m_crSecond = static_cast<COLORREF>(lines[static_cast<size_t>(k)].Property().color);
    SetDlgItemText(kFirstLabel, inddlg::Text("MCTT_COLOR"));
    EnableItem(kFirstLabel, true);
    EnableItem(kFirst, true);
    ShowItem(kBand, false);
    SetDlgItemText(kSecondLabel, inddlg::Text("MCTT_COLOR"));
    EnableItem(kSecondLabel, true);
    EnableItem(kSecond, true);
    EnableItem(kGradient, true);
  } else {
    EnableItem(kWidth, false);
    EnableItem(kStyle, false);
    EnableItem(kFirst, false);
    EnableItem(kSecondLabel, false);
    EnableItem(kSecond, false);
    EnableItem(kGradient, false);
    ShowItem(kBand, false);
  }
  m_bEveryTick = m_pIndicator->GetUpdateEveryTick();
  ShowItem(kApplyAll, false);
  UpdateData(FALSE);
}

void CIndicatorLineStylePage::ApplyLineStyle() {
  if (!m_pIndicator) return;
  UpdateData(TRUE);
  const int d = SelectedRowData();
  const int style = m_comboStyle.GetSelectedData();
  const int width = m_comboWidth.GetCurSel() + 1;
  std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
  const int count = static_cast<int>(lines.size());
  const bool pattern = (m_pIndicator->GetAttrSet() & inddlg::kAttrPattern) != 0;
  QN2::Indicator& w = *m_pIndicator;
  auto writeOptions = [&] {
    inddlg::SetMiscInt(w, "INDI_ISREVERSEYAXIS", m_bReverse);
    inddlg::SetMiscInt(w, "INDI_ISLOGCHART", m_bLog);
    inddlg::SetMiscInt(w, "INDI_ISHIDELASTVALUE", m_bShowLastValue == 0 ? 1 : 0);
    inddlg::SetMiscInt(w, "INDI_ISGRADIENT", m_bGradient);
  };
  if (d >= 100 && d <= 199) {
    const int i = d - 100;
    if (i < count) {
      QN2::LineProperty& p = lines[static_cast<size_t>(i)].Property();
      p.color = static_cast<int32_t>(m_crFirst);
      p.style = style;
      if (qcchart::IsBrokenLineType(style) || pattern) {
        m_comboWidth.SetCurSel(0);
        EnableItem(kWidth, false);
      } else {
        EnableItem(kWidth, true);
      }
      // Read from the combo again, because width above was taken before a broken type set the
      // combo back: index 3 with such a style is stored as 1, not 4. A pattern keeps its width.
      if (!pattern) p.width = m_comboWidth.GetCurSel() + 1;
      p.bandFillColor = static_cast<int32_t>(m_crSecond);
      writeOptions();
      inddlg::SetMiscInt(w, "INDI_ISVERSPECIALISLINE", m_bFilledBand == 0 ? 1 : 0);
      if (IsDlgButtonChecked(kApplyAll)) ApplyToAllLines();
    }
  } else if (d >= 200 && d <= 299) {
    const int j = d - 200;
    std::vector<QN2::LineData>& bases = m_pIndicator->BaseLines();
    if (j < static_cast<int>(bases.size())) {
      QN2::LineProperty& p = bases[static_cast<size_t>(j)].Property();
      p.color = static_cast<int32_t>(m_crFirst), p.width = width, p.style = style;
    }
  } else if (d >= 500 && d <= 599) {
    const int i = d - 500;
    if (i < count) {
      QN2::LineProperty& p = lines[static_cast<size_t>(i)].Property();
      p.color = static_cast<int32_t>(m_crFirst), p.width = width, p.style = style;
    }
  } else if (d >= 600 && d <= 699) {
    const int i = d - 600;
    const int k = FourLinePartner(*m_pIndicator, i);
    if (k >= 0 && k < count && i < count) {
      QN2::LineProperty& p = lines[static_cast<size_t>(i)].Property();
      p.color = static_cast<int32_t>(m_crFirst), p.width = width, p.style = style;
      // The second colour belongs to the bar's third line; the second and fourth are left alone.
      lines[static_cast<size_t>(k)].Property().color = static_cast<int32_t>(m_crSecond);
    }
  }
  // Written for whichever row is selected, or none, since these options belong to the indicator as
  // a whole.
  writeOptions();
  m_pIndicator->SetUpdateEveryTick(m_bEveryTick != 0);
  try {
    // Comes after all edits, and the references into ResultLines are not used beyond it. A failing
    // run is reported, and the preview is redrawn all the same.
    m_pIndicator->ClearResult();
    m_pIndicator->SetPreviewMode(true);
    if (m_pPreviewChart)
      if (QN2::OHLCData* series = m_pPreviewChart->GetOHLCData(0)) m_pIndicator->ExecScript(*series);
  } catch (const QN2::QN2Error&) {
    // The formula's run-time error, in the words the other pages use.
    AfxMessageBox(inddlg::RunErrorText(*m_pIndicator).c_str(), MB_OK);
  } catch (const std::exception& e) {
    AfxMessageBox(e.what(), MB_OK);
  }
  if (m_pPreviewChart) m_pPreviewChart->Redraw(1);
}

// Gives each result line the first colour, width and style, also lines that have no row; base
// lines and band fill colours stay. It uses m_crFirst as last exchanged and runs no preview.
void CIndicatorLineStylePage::ApplyToAllLines() {
  if (!m_pIndicator) return;
  const int width = m_comboWidth.GetCurSel() + 1;
  const int style = m_comboStyle.GetSelectedData();
  for (QN2::LineData& line : m_pIndicator->ResultLines()) {
    QN2::LineProperty& p = line.Property();
    p.color = static_cast<int32_t>(m_crFirst), p.width = width, p.style = style;
  }
}

void CIndicatorLineStylePage::OnStyleChange() {
  if (!m_pIndicator) return;
  UpdateData(TRUE);
  ApplyLineStyle();
  // A new style can change whether the width applies, so the controls are loaded again.
  UpdateLineControls();
  UpdateData(FALSE);
}

void CIndicatorLineStylePage::OnWidthChange() {
  if (!m_pIndicator) return;
  UpdateData(TRUE);
  ApplyLineStyle();
  UpdateData(FALSE);
}

void CIndicatorLineStylePage::OnOptionClick() {
  UpdateData(TRUE);
  ApplyLineStyle();
  UpdateData(FALSE);
}

void CIndicatorLineStylePage::OnEveryTick() {
  if (!m_pIndicator) return;
  OnOptionClick();
}

LRESULT CIndicatorLineStylePage::OnColourChange(WPARAM, LPARAM) {
  if (!m_pIndicator) return -1;
  UpdateData(TRUE);
  ApplyLineStyle();
  UpdateData(FALSE);
  return 0;
}

void CIndicatorLineStylePage::OnItemChanged(NMHDR*, LRESULT* result) {
  // Runs for each row whose state changes, deselected ones included; UpdateLineControls returns
  // early while none is selected.
  if (m_pIndicator) UpdateLineControls();
  *result = 0;
}

void CIndicatorLineStylePage::OnApplyAll() {
  if (IsDlgButtonChecked(kApplyAll)) ApplyToAllLines();
}

void CIndicatorLineStylePage::OnStoreDefaults() {
  // Takes the controls' present state into the indicator before its property field is saved.
  ApplyLineStyle();
  if (m_pIndicator) m_pIndicator->SaveField(QN2::FD_PROPERTY);
}
