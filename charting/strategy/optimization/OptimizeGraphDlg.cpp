/*
 * Draws the optimisation report as a 3D chart: two parameters span the floor and one result figure
 * is the height. Parameters that are on neither axis are pinned to one value each on the child
 * page, and only report rows matching all those values are plotted. Changing an axis moves
 * parameters between the combos and the page, then StyleAvailability decides which styles make
 * sense and Rebuild refills the series. Report columns count from 1 and combo selections from 0,
 * so the code converts between them throughout.
 */
#include "OptimizeGraphDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "OptimizeRules.h"
#include "QNLog.h"
#include "platform/mfc/rc.h"

namespace {

using platform::activex::CTChart3DSeries;
using platform::activex::kChartContour;
using platform::activex::kChartNoColour;
using platform::activex::kChartPoint3D;
using platform::activex::kChartSurface;
using platform::activex::kHeaderRow;
using platform::activex::kHeaderRow2;

// Values are kept as text but ordered as numbers; as text "10.00" would come before "9.00". Text
// that does not start with a number counts as 0.
double NumberOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

// ---- fixed-value page

BEGIN_MESSAGE_MAP(CFixedValuePage, CDialog)
  ON_CONTROL_RANGE(CBN_SELCHANGE, CFixedValuePage::kComboId, CFixedValuePage::kComboId + 999, OnComboChange)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

CFixedValuePage::CFixedValuePage(COptimizeGraphDlg* owner) : CDialog(IDD, owner), m_pOwner(owner) {}

// The control objects go first, while the page window that is their parent still exists.
CFixedValuePage::~CFixedValuePage() {
  m_labels.clear();
  m_combos.clear();
  if (m_hWnd) DestroyWindow();
}

// Replaces an entry of the same key, so a key appears once. The controls do not change until
// Layout runs. For the values 10.00, 5.00 and 20.00 the first choice is 5.00.
void CFixedValuePage::AddEntry(const std::string& key, std::vector<std::string> values) {
  RemoveEntry(key);
  // An entry holds its first value in numeric order until one is chosen,
  // also while it is scrolled out of view (the slice would be empty else).
  if (Chosen(key).empty() && !values.empty())
    m_chosen[key] = *std::min_element(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
      return sysopt::Before(NumberOf(a), NumberOf(b));
    });
  m_entries.push_back({key, std::move(values)});
}

// Leaves m_chosen alone, so a parameter that goes onto an axis and later comes back to the page
// has its former value again.
void CFixedValuePage::RemoveEntry(const std::string& key) {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == key; }),
                  m_entries.end());
}

// An empty result means nothing was chosen. Rebuild compares it with formatted numbers, so it
// matches no row.
std::string CFixedValuePage::Chosen(const std::string& key) const {
  auto it = m_chosen.find(key);
  return it == m_chosen.end() ? std::string() : it->second;
}

// The index is the position in the sorted m_entries. Entries outside the visible group have no
// control and give nullptr.
CComboBox* CFixedValuePage::Combo(int entry) const {
  auto it = m_combos.find(entry);
  return it == m_combos.end() ? nullptr : it->second.get();
}

CStatic* CFixedValuePage::Label(int entry) const {
  auto it = m_labels.find(entry);
  return it == m_labels.end() ? nullptr : it->second.get();
}

// Recreates the controls of the visible group of up to three entries. Control ids carry the index
// into m_entries, and OnComboChange maps them back, so after entries are added or removed this
// must run before the user can touch a combo again.
void CFixedValuePage::Layout() {
  for (auto& [k, c] : m_combos)
    if (c->m_hWnd) c->DestroyWindow();
  for (auto& [k, l] : m_labels)
    if (l->m_hWnd) l->DestroyWindow();
  m_combos.clear();
  m_labels.clear();
  // Keys sort as text, so "10_x" comes before "2_x".
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  CFont* font = GetFont();
  // m_nScroll counts groups from 1: group 2 shows the entries with index 3 to 5.
  const int first = (m_nScroll - 1) * 3;
  int x = 0;
  for (int k = first; k < static_cast<int>(m_entries.size()) && k < first + 3; ++k) {
    Entry& entry = m_entries[static_cast<std::size_t>(k)];
    auto label = std::make_unique<CStatic>();
    // Each pair takes 204 units: the labels start at 12, 216 and 420, the combos at 144, 348 and
    // 552.
    x += 12;
    label->Create(entry.key.c_str(), WS_CHILD | WS_VISIBLE, CRect(x, 10, x + 120, 30), this, kLabelId + k);
    if (font) label->SetFont(font);
    x += 120 + 12;
    auto combo = std::make_unique<CComboBox>();
    // The height of 100 includes the dropped-down list. Without CBS_SORT the list keeps the order
    // in which strings are added, so a selection index is also an index into the sorted values
    // below.
    combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, CRect(x, 7, x + 60, 107), this,
                  kComboId + k);
    if (font) combo->SetFont(font);
    x += 60;
    std::vector<std::string> values = entry.values;
    std::stable_sort(values.begin(), values.end(),
                     [](const std::string& a, const std::string& b) { return sysopt::Before(NumberOf(a), NumberOf(b)); });
    for (const std::string& v : values) combo->AddString(v.c_str());
    int selection = combo->FindStringExact(-1, Chosen(entry.key).c_str());
    // A remembered value that is not in the list falls back to the smallest one.
    if (Chosen(entry.key).empty() || selection < 0) selection = 0;
    combo->SetCurSel(selection);
    // Written back so that the filter in Rebuild uses the value the combo shows, also after the
    // fallback. Without values the choice becomes empty.
    m_chosen[entry.key] = selection < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(selection)] : "";
    m_labels[k] = std::move(label);
    m_combos[k] = std::move(combo);
  }
  m_bScrollBar = m_entries.size() >= 4;
  if (m_hWnd) ShowScrollBar(SB_VERT, m_bScrollBar);
}

void CFixedValuePage::LineUp() {
  if (m_nScroll <= 1) return;
  --m_nScroll;
  Layout();
}

// Rounds up to whole groups: 7 entries make (7 + 2) / 3 = 3 groups, and the last may be partly
// filled.
void CFixedValuePage::LineDown() {
  const int groups = static_cast<int>((m_entries.size() + 2) / 3);
  if (m_nScroll >= groups) return;
  ++m_nScroll;
  Layout();
}

void CFixedValuePage::OnVScroll(UINT code, UINT, CScrollBar*) {
  if (code == SB_LINEUP) LineUp();
  if (code == SB_LINEDOWN) LineDown();
}

// One handler serves the whole id range; the distance from kComboId is the entry index.
void CFixedValuePage::OnComboChange(UINT id) {
  const int k = static_cast<int>(LOWORD(id)) - kComboId;
  CComboBox* combo = Combo(k);
  if (!combo || k < 0 || k >= static_cast<int>(m_entries.size())) return;
  CString text;
  const int selection = combo->GetCurSel();
  if (selection >= 0) combo->GetLBText(selection, text);
  // The choice is stored as the list text, because Rebuild compares texts, not numbers.
  m_chosen[m_entries[static_cast<std::size_t>(k)].key] = text.GetString();
  if (m_pOwner) m_pOwner->Rebuild();
}

// ---- graph dialog

BEGIN_MESSAGE_MAP(COptimizeGraphDlg, CDialog)
  ON_WM_DESTROY()
  ON_CBN_SELCHANGE(COptimizeGraphDlg::IDC_STYLE, OnStyleChange)
  ON_BN_CLICKED(COptimizeGraphDlg::IDC_CONTOUR, OnContourClick)
  ON_CBN_SELCHANGE(COptimizeGraphDlg::IDC_HORIZONTAL, OnHorizontalChange)
  ON_CBN_SELCHANGE(COptimizeGraphDlg::IDC_VERTICAL, OnVerticalChange)
  ON_CBN_SELCHANGE(COptimizeGraphDlg::IDC_DEPTH, OnDepthChange)
END_MESSAGE_MAP()

COptimizeGraphDlg::COptimizeGraphDlg(CSpreadSheet& report, int params, const std::vector<double>& steps,
                                     const std::vector<bool>& varied, CWnd* parent)
    : CDialog(IDD, parent),
      m_report(report),
      m_nParams(params),
      m_steps(steps),
      m_varied(varied),
      m_pPage(std::make_unique<CFixedValuePage>(this)) {}

COptimizeGraphDlg::~COptimizeGraphDlg() = default;

// Takes a report column, from 1. Unknown columns give an empty key, which ChangeAxis relies on
// when there was no previous selection.
std::string COptimizeGraphDlg::KeyOf(int col) const {
  auto key = m_keys.find(col);
  return key == m_keys.end() ? std::string() : key->second;
}

std::string COptimizeGraphDlg::ComboText(int id) {
  CString text;
  CComboBox& combo = Combo(id);
  const int selection = combo.GetCurSel();
  if (selection >= 0) combo.GetLBText(selection, text);
  return text.GetString();
}

// Values that look alike after Format2 count as one. Rebuild formats the cells the same way, so
// each text returned here can match its rows again. The order is that of first appearance; Layout
// sorts.
std::vector<std::string> COptimizeGraphDlg::DistinctValues(int col) const {
  std::vector<std::string> values;
  const LONG rows = m_report.GetDataRowCnt();
  for (LONG r = 1; r <= rows; ++r) {
    double v = 0;
    m_report.GetFloat(col, r, &v);
    const std::string text = sysopt::Format2(v);
    if (std::find(values.begin(), values.end(), text) == values.end()) values.push_back(text);
  }
  return values;
}

// The order of the steps matters: keys and axis selections decide which parameters go to the page,
// the series must exist before StyleAvailability touches them, and the page needs its window and
// its choices before Rebuild filters by them.
BOOL COptimizeGraphDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_chart.AttachDlgItem(IDC_CHART, this);
  m_chart2.AttachDlgItem(IDC_CHART2, this);
  platform::activex::SpreadGrid* grid = m_report.Grid();
  // 1. Styles.
  CComboBox& style = Combo(IDC_STYLE);
  // The order must match the rows of kStyles in ApplyStyle.
  for (const char* key : {"MSBU_SO_GS_SURFACE", "MSBU_SO_GS_WIREFRAME", "MSBU_SO_GS_DOT"})
    style.AddString(FGetIdMsg(key).c_str());
  style.SetCurSel(0);
  // 2. Parameter keys, numbered by the report's groups.
  int group = 0;
  for (int c = 1; c <= m_nParams; ++c) {
    // A non-empty cell in the first header row starts a group and the empty ones after it belong
    // to it. Headers A, empty, B give the groups 1, 1, 2, so equal parameter names in different
    // groups still get different keys, such as 1_x and 2_x.
    if (grid && !grid->CellText(c, kHeaderRow).empty()) ++group;
    m_groups[c] = group;
    const std::string name = grid ? grid->CellText(c, kHeaderRow2) : std::string();
    CString key = name.c_str();
    if (group > 0) key.Format("%d_%s", group, name.c_str());
    m_keys[c] = key.GetString();
    // List index i is later read as report column i + 1, so both lists must keep the column order.
    Combo(IDC_HORIZONTAL).AddString(key.GetString());
    Combo(IDC_VERTICAL).AddString(key.GetString());
  }
  // 3. Figures.
  for (int c = m_nParams + 1; c <= m_nParams + 9; ++c)
    Combo(IDC_DEPTH).AddString(grid ? grid->CellText(c, kHeaderRow).c_str() : "");
  // 4. Selections.
  m_nHorizontal = 0;
  // With a single parameter both axes hold it, and StyleAvailability then allows points only.
  m_nVertical = m_nParams >= 2 ? 1 : m_nParams - 1;
  Combo(IDC_HORIZONTAL).SetCurSel(m_nHorizontal);
  Combo(IDC_VERTICAL).SetCurSel(m_nVertical);
  Combo(IDC_DEPTH).SetCurSel(0);
  m_strHorizontalKey = KeyOf(m_nHorizontal + 1);
  m_strVerticalKey = KeyOf(m_nVertical + 1);
  // 5. Fonts of both charts.
  const std::string face = FGetIdMsg("MQTT_DEFAULT_FONTNAME");
  for (CTChart* chart : {&m_chart, &m_chart2}) {
    chart->GetHeader().GetFont().SetCharset(128);
    chart->GetHeader().GetFont().SetName(face.c_str());
    for (auto axis : {chart->GetAxis().GetBottom(), chart->GetAxis().GetLeft(), chart->GetAxis().GetDepth()}) {
      axis.GetTitle().GetFont().SetCharset(128);
      axis.GetTitle().GetFont().SetName(face.c_str());
      axis.GetLabelsFont().SetCharset(128);
      axis.GetLabelsFont().SetName(face.c_str());
    }
  }
  // 6. Series: the main chart's surface, contour and points; the second
  // chart shows the contour seen from above.
  m_chart.RemoveAllSeries();
  // Later code addresses the series by position: 0 surface, 1 contour, 2 points.
  m_chart.AddSeries(kChartSurface);
  m_chart.AddSeries(kChartContour);
  m_chart.AddSeries(kChartPoint3D);
  m_chart2.RemoveAllSeries();
  m_chart2.AddSeries(kChartSurface);
  m_chart2.AddSeries(kChartContour);
  m_chart2.SetView3D(FALSE);
  m_chart2.GetSeries(0).SetActive(FALSE);
  // The contour box starts cleared: the contours are hidden until it is ticked.
  m_chart.GetSeries(1).SetActive(FALSE);
  m_chart2.GetSeries(1).SetActive(FALSE);
  // 7. The page over the placeholder, with the parameters off the axes.
  {
    AfxResourceModule scope("QSysOptimization", 0);
    m_pPage->Create(CFixedValuePage::IDD, this);
  }
  if (CWnd* place = GetDlgItem(IDC_PAGE)) {
    CRect r;
    // Screen coordinates must become client coordinates, since MoveWindow places a child relative
    // to its parent.
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    m_pPage->MoveWindow(r.left, r.top, r.Width(), r.Height());
  }
  m_pPage->ShowWindow(SW_SHOW);
  for (int c = 1; c <= m_nParams; ++c) {
    const std::string key = KeyOf(c);
    if (key != m_strHorizontalKey && key != m_strVerticalKey) m_pPage->AddEntry(key, DistinctValues(c));
  }
  m_pPage->Layout();
  StyleAvailability();
  Rebuild();
  return TRUE;
}

// A surface needs two different axes whose parameters both varied. Otherwise points are forced and
// the controls disabled, but m_nStyle and m_bContour keep the user's picks, so the controls show
// them again once the axes allow it.
void COptimizeGraphDlg::StyleAvailability() {
  auto varied = [&](int selection) {
    return selection >= 0 && selection < static_cast<int>(m_varied.size()) && m_varied[static_cast<std::size_t>(selection)];
  };
  CComboBox& style = Combo(IDC_STYLE);
  CButton* contour = static_cast<CButton*>(GetDlgItem(IDC_CONTOUR));
  CTChart3DSeries points = m_chart.GetSeries(2).GetAsPoint3D();
  if (m_nHorizontal != m_nVertical && varied(m_nHorizontal) && varied(m_nVertical)) {
    style.EnableWindow(TRUE);
    contour->EnableWindow(TRUE);
    // SetCurSel sends no change notification, so the style has to be applied explicitly.
    style.SetCurSel(m_nStyle);
    ApplyStyle(m_nStyle);
    contour->SetCheck(m_bContour ? BST_CHECKED : BST_UNCHECKED);
    points.SetPointerOption4(0);
  } else {
    style.EnableWindow(FALSE);
    style.SetCurSel(2);
    ApplyStyle(2);
    contour->EnableWindow(FALSE);
    contour->SetCheck(BST_UNCHECKED);
    points.SetPointerOption4(1);
  }
}

// Surface and wire frame share series 0 and differ in its settings; points are series 2. The
// caller's m_nStyle is not updated here, which lets StyleAvailability force style 2 without losing
// the user's choice.
void COptimizeGraphDlg::ApplyStyle(int style) {
  static const struct {
    BOOL surface, points, wireFrame;
    LONG option11;
  } kStyles[3] = {{TRUE, FALSE, FALSE, 1}, {TRUE, FALSE, TRUE, 0}, {FALSE, TRUE, FALSE, 1}};
  if (style < 0 || style > 2) return;
  const auto& s = kStyles[style];
  m_chart.GetSeries(0).SetActive(s.surface);
  m_chart.GetSeries(2).SetActive(s.points);
  CTChart3DSeries surface = m_chart.GetSeries(0).GetAsSurface();
  surface.SetWireFrame(s.wireFrame);
  surface.SetOption(11, s.option11);
  m_chart.Repaint();
}

void COptimizeGraphDlg::OnStyleChange() {
  const int selection = Combo(IDC_STYLE).GetCurSel();
  ApplyStyle(selection);
  m_nStyle = selection;
}

// Switching visibility is enough, because Rebuild fills the contour series even while they are
// hidden.
void COptimizeGraphDlg::OnContourClick() {
  auto* box = static_cast<CButton*>(GetDlgItem(IDC_CONTOUR));
  m_bContour = box->GetCheck() == BST_CHECKED;
  m_chart.GetSeries(1).SetActive(m_bContour);
  m_chart2.GetSeries(1).SetActive(m_bContour);
}

// The key changes first and the index last: ChangeAxis needs the new key to see what is on the
// axes, and the old index to know which parameter leaves. StyleAvailability and Rebuild then work
// with the new index.
void COptimizeGraphDlg::AxisChanged(int id, int* selection, std::string* key) {
  CComboBox& combo = Combo(id);
  *key = ComboText(id);
  ChangeAxis(combo, *selection);
  *selection = combo.GetCurSel();
  StyleAvailability();
  Rebuild();
}

void COptimizeGraphDlg::OnHorizontalChange() { AxisChanged(IDC_HORIZONTAL, &m_nHorizontal, &m_strHorizontalKey); }
void COptimizeGraphDlg::OnVerticalChange() { AxisChanged(IDC_VERTICAL, &m_nVertical, &m_strVerticalKey); }
// Another figure changes neither the axes nor the fixed parameters, so the page stays as it is.
void COptimizeGraphDlg::OnDepthChange() { Rebuild(); }

// Expects the axis key to be updated already. Picking the same parameter again adds no entry,
// because the leaving key is still on the axis.
void COptimizeGraphDlg::ChangeAxis(CComboBox& combo, int previous) {
  CString text;
  const int selection = combo.GetCurSel();
  if (selection >= 0) combo.GetLBText(selection, text);
  // The parameter that goes onto the axis is no longer fixed; the one that
  // leaves it is, unless the other axis holds it.
  m_pPage->RemoveEntry(text.GetString());
  const std::string leaving = KeyOf(previous + 1);
  if (!leaving.empty() && leaving != m_strHorizontalKey && leaving != m_strVerticalKey)
    m_pPage->AddEntry(leaving, DistinctValues(previous + 1));
  m_pPage->Layout();
}

void COptimizeGraphDlg::Rebuild() {
  // AddXYZ appends, so the points of the previous slice have to go first.
  for (LONG s : {0, 1, 2}) m_chart.GetSeries(s).Clear();
  m_chart2.GetSeries(1).Clear();
  // Report columns: with 3 parameters and the third figure selected, d is 3 + 1 + 2 = 6.
  const int h = m_nHorizontal + 1, v = m_nVertical + 1, d = m_nParams + 1 + Combo(IDC_DEPTH).GetCurSel();
  auto step = [&](int index) {
    return index >= 0 && index < static_cast<int>(m_steps.size()) ? m_steps[static_cast<std::size_t>(index)] : 1.0;
  };
  m_chart.GetAxis().GetBottom().SetIncrement(step(h - 1));
  m_chart.GetAxis().GetDepth().SetIncrement(step(v - 1));
  m_chart.GetSeries(0).GetAsSurface().SetOption(313, 1);
  m_chart.GetSeries(1).GetAsContour().SetOption(313, 1);
  m_chart2.GetSeries(1).GetAsContour().SetOption(313, 1);

  struct Triple {
    double h, v, figure;
  };
  std::vector<Triple> triples;
  double smallest = 0, largest = 0;
  m_report.GetFloat(d, 1, &smallest);
  largest = smallest;
  const LONG rows = m_report.GetDataRowCnt();
  for (LONG r = 1; r <= rows; ++r) {
    bool kept = true;
    for (int c = 1; c <= m_nParams && kept; ++c) {
      const std::string key = KeyOf(c);
      if (key == m_strHorizontalKey || key == m_strVerticalKey) continue;
      double value = 0;
      m_report.GetFloat(c, r, &value);
      // Comparing the two-way formatted text avoids exact comparison of floating-point values. One
      // mismatch ends the loop and drops the row.
      kept = sysopt::Format2(value) == m_pPage->Chosen(key);
    }
    if (!kept) continue;
    Triple t{};
    m_report.GetFloat(h, r, &t.h);
    m_report.GetFloat(v, r, &t.v);
    m_report.GetFloat(d, r, &t.figure);
    if (t.figure > largest) {
      largest = t.figure;
    } else if (t.figure < smallest) {
      smallest = t.figure;
    }
    triples.push_back(t);
  }
  // Orders the points by horizontal value and then, within each run of equal ones, by vertical
  // value: (2,1), (1,5), (1,3) become (1,3), (1,5), (2,1).
  std::stable_sort(triples.begin(), triples.end(), [](const Triple& a, const Triple& b) { return sysopt::Before(a.h, b.h); });
  for (auto first = triples.begin(); first != triples.end();) {
    auto last = std::find_if(first, triples.end(), [&](const Triple& t) { return !sysopt::Equal(t.h, first->h); });
    std::stable_sort(first, last, [](const Triple& a, const Triple& b) { return sysopt::Before(a.v, b.v); });
    first = last;
  }
  CTChart3DSeries surface = m_chart.GetSeries(0).GetAsSurface();
  CTChart3DSeries contour = m_chart.GetSeries(1).GetAsContour();
  CTChart3DSeries contour2 = m_chart2.GetSeries(1).GetAsContour();
  CTChart3DSeries points = m_chart.GetSeries(2).GetAsPoint3D();
  for (const Triple& t : triples) {
    // The figure goes in as the middle coordinate, the height. The parameter of the vertical combo
    // runs along the chart's depth axis, while the combo IDC_DEPTH selects the figure.
    surface.AddXYZ(t.h, t.figure, t.v, "", kChartNoColour);
    contour.AddXYZ(t.h, t.figure, t.v, "", kChartNoColour);
    contour2.AddXYZ(t.h, t.figure, t.v, "", kChartNoColour);
    // The largest figure dark blue, the smallest pale yellow; with one
    // figure for all, every point takes the largest's colour.
    const double share = largest > smallest ? (t.figure - smallest) / (largest - smallest) : 1.0;
    // Red and green share this value and blue stays at 192. A share of 1 gives 0, 0, 192; a share
    // of 0.5 truncates 127.5 to 127 and gives 128, 128, 192.
    const COLORREF c = static_cast<COLORREF>(255 - static_cast<int>(std::trunc(share * 255)));
    points.AddXYZ(t.h, t.figure, t.v, "", c | (c << 8) | (192u << 16));
  }
  m_chart.GetAxis().GetBottom().GetTitle().SetCaption(ComboText(IDC_HORIZONTAL).c_str());
  m_chart.GetAxis().GetDepth().GetTitle().SetCaption(ComboText(IDC_VERTICAL).c_str());
  m_chart.GetAxis().GetLeft().GetTitle().SetOption(4, 0);
  m_chart.SetNoteText(1, ComboText(IDC_DEPTH).c_str());
  m_chart2.GetAxis().GetBottom().GetTitle().SetCaption(ComboText(IDC_HORIZONTAL).c_str());
  m_chart2.GetAxis().GetDepth().GetTitle().SetCaption(ComboText(IDC_VERTICAL).c_str());
  m_chart.Repaint();
  m_chart2.Repaint();
}

// The page's window goes before the dialog's own; the page object lives on until the dialog object
// is destroyed.
void COptimizeGraphDlg::OnDestroy() {
  if (m_pPage && m_pPage->m_hWnd) m_pPage->DestroyWindow();
  CDialog::OnDestroy();
}
