/*
 * Builds the property pages of an indicator series and writes the edited values back. RunSeries
 * creates one inner window, lets the other Run functions add the pages that apply, and stores the
 * series' address as the owner value; EndSeries and EndNTSeries later recover the series from it.
 * Entries are paired with plots, parameters and base lines by order, so the rule that picks items
 * for a list must also be the one that writes them. List lengths are checked before writing;
 * EndSeries reports a short list by an exception, EndNTSeries by returning.
 */
#include <cstdio>
#include <stdexcept>

#include "KVPPrice.h"
#include "KVPSeries.h"
#include "ObjKinds.h"
#include "Placement.h"
#include "SeriesParts.h"
#include "Series.h"

namespace {

// The pointer is first taken as a CDrawObj, so whoever passes a series as void* relies on the
// CDrawObj part lying at its start. An object of another kind yields null.
CDOSeries* SeriesOf(void* series) {
  return series ? dynamic_cast<CDOSeries*>(static_cast<CDrawObj*>(series)) : nullptr;
}

int KindOf(const CDrawObj& obj) { return obj.GetType() & 0xFFFF; }

// The entry's style fields from a plot's single style and back.
void ToDetail(const _ST_SINGLESTYLE& s, _ST_MULTIVAL_DETAIL& d) {
  d.text = s.tag.c_str();
  d.n1 = s.draw;
  d.n2 = s.style;
  d.n3 = s.weight;
  d.n4 = static_cast<int>(s.clr);
  // The use flag and the alpha travel only this way; FromDetail does not write them back.
  d.n5 = s.useSB;
  d.n6 = static_cast<int>(s.clrSBUp);
  d.n7 = static_cast<int>(s.clrSBDn);
  d.value = s.alpha;
}

void FromDetail(const _ST_MULTIVAL_DETAIL& d, _ST_SINGLESTYLE& s, bool upDown) {
  s.draw = d.n1;
  s.style = d.n2;
  s.weight = d.n3;
  s.clr = static_cast<DWORD>(d.n4);
  // Line plots stop here and keep their two extra colours, since only the bar page offers controls
  // for them.
  if (!upDown) return;
  s.clrSBUp = static_cast<DWORD>(d.n6);
  s.clrSBDn = static_cast<DWORD>(d.n7);
}

// A plot line is edited only with a flag style that does not ignore it; a
// bar also without any flag style.
bool PlotQualifies(CDrawObj* plot) {
  const _ST_FLAGSTYLE* flag = plot ? plot->GetFlagStyle() : nullptr;
  return flag && !flag->ignore && plot->GetSingleSty();
}
bool BarQualifies(CDrawObj* bar) {
  if (!bar || !bar->GetSingleSty()) return false;
  const _ST_FLAGSTYLE* flag = bar->GetFlagStyle();
  return !flag || !flag->ignore;
}

// A list entry of a plot: its name and single style, and its show state
// when asked for and the plot has a flag style.
_ST_MULTIVAL PlotEntry(CDrawObj& plot, bool withShow) {
  _ST_MULTIVAL e;
  e.text = plot.GetName().c_str();
  ToDetail(*plot.GetSingleSty(), e.detail);
  if (const _ST_FLAGSTYLE* flag = plot.GetFlagStyle(); flag && withShow) e.noPreview = flag->show;
  return e;
}

// The next entry for a qualifying item; running out is an error of the
// array access.
const _ST_MULTIVAL& Next(const MultiValArray& entries, INT_PTR& at) {
  // Checked on each step because the entries come from the page while the number of plots comes
  // from the series.
  if (at >= entries.GetSize()) throw std::invalid_argument("more plots than entries");
  return entries[at++];
}

// Statics and controls of a right-hand column, one row each.
struct Column {
  CPropWnd* page;
  double x;
  void Label(double y, const char* key, const char* text) {
    const _ST_POS_INFO pos = kvp::PosAt(x, y, 12, 1.6);
    page->AddCtrlPos(-1, &pos, 0, 0, kvp::Text(key, text), 0, -1);
  }
  void Ctrl(int kind, double y, int id, double height = 1.6, CString text = "") {
    const _ST_POS_INFO pos = kvp::PosAt(x, y, 12, height);
    page->AddCtrlPos(kind, &pos, id, 0, text, 0, -1);
  }
};

// Style, colour and weight rows from `y` down, the form control of `kind`.
void AddStyleRows(Column& c, int kind, double y) {
  // Rows are 2.1 apart, label above control: starting at 0.5, the weight control ends up at 11.0,
  // which leaves the base line page room for its value label at 13.1.
  c.Label(y, "P-10021", "Style");
  c.Ctrl(kind, y + 2.1, 257, kvp::kDropHeight);
  c.Label(y + 4.2, "P-10022", "Color");
  c.Ctrl(17, y + 6.3, 258);
  c.Label(y + 8.4, "P-10023", "Weight");
  c.Ctrl(5, y + 10.5, 259, kvp::kDropHeight);
}

// A plot page of `pageId` with its list on the left half; the column of
// its style controls to the right.
Column PlotPage(int pageId, MultiValArray& entries, const _ST_POS_INFO& p) {
  auto* page = new CPropPlotWnd;
  page->SetPageId(pageId);
  // For a page 50 wide and 31.5 high the list takes 24 by 30.5, and the column starts at 26.
  const _ST_POS_INFO pos = kvp::PosAt(0.5, 0.5, p.cx * 0.5 - 1, p.cy - 1);
  // The writers ask for list 288 on page 1, 289 on page 2 and 290 on page 3, so the list id chosen
  // here has to agree with them.
  page->AddListCtrlPos(16, &pos, CPropPlotWnd::ListOfPage(pageId), &entries, "", 0);
  return Column{page, p.cx * 0.5 + 1};
}

void WriteParams(CPropWnd& page, CDOSeries& series) {
  MultiValArray entries;
  // A page that reports no list leaves the parameters alone, but the log and reverse boxes are
  // still read.
  if (page.GetCtrlValues(292, &entries)) {
    for (INT_PTR i = 0; i < series.m_arrParam.GetSize(); ++i) {
      if (i >= entries.GetSize()) throw std::invalid_argument("more parameters than entries");
      // Values stay text; nothing is converted or range checked at this point.
      if (CParamObj* p = series.m_arrParam[i]) p->m_strValue = entries[i].text2.GetString();
    }
  }
  double v = 0;
  if (page.GetCtrlValue(2310, &v))
    if (int* log = series.GetUseLogFlag()) *log = static_cast<int>(v);
  if (page.GetCtrlValue(2311, &v))
    if (int* rev = series.GetUseRevFlag()) *rev = static_cast<int>(v);
}

void WritePlots(CPropWnd& page, int list, DrawObjList& plots, bool bars) {
  MultiValArray entries;
  if (!page.GetCtrlValues(list, &entries)) return;
  INT_PTR at = 0;
  for (CDrawObj* plot : plots) {
    // Must be the test that built the list. With three plots of which the second is ignored,
    // entries 0 and 1 belong to plots 0 and 2; a different test would shift every style after the
    // gap.
    if (!(bars ? BarQualifies(plot) : PlotQualifies(plot))) continue;
    const _ST_MULTIVAL& e = Next(entries, at);
    FromDetail(e.detail, *plot->GetSingleSty(), bars);
    // The noPreview member carries the show state here, as PlotEntry stored it.
    if (_ST_FLAGSTYLE* flag = plot->GetFlagStyle()) flag->show = e.noPreview;
  }
}

void WriteBaseLines(CPropWnd& page, BaseLineList& lines) {
  MultiValArray entries;
  if (!page.GetCtrlValues(289, &entries)) return;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    if (i >= entries.GetSize()) throw std::invalid_argument("more base lines than entries");
    _ST_BASELINE* line = lines[i];
    // A missing line still uses up its index, because RunBaseLine added an empty entry for it.
    if (!line) continue;
    const _ST_MULTIVAL& e = entries[i];
    line->style = e.detail.n1;
    line->weight = e.detail.n3;
    line->clr = static_cast<DWORD>(e.detail.n4);
    line->value = e.value;
  }
}

// Every list a page reports must cover the items written from it; a short
// one is an error before anything of the series is written.
void CheckCounts(CInnerWnd& inner, CDOSeries& series) {
  auto need = [&](int pageId, int list, INT_PTR count) {
    MultiValArray entries;
    CPropWnd* page = inner.FindPage(pageId);
    // A missing page or list is no error, as the writers skip it too. Longer lists also pass;
    // their surplus is not read.
    if (page && page->GetCtrlValues(list, &entries) && entries.GetSize() < count)
      throw std::invalid_argument("more items than entries");
  };
  auto qualifying = [](DrawObjList& plots, bool (*qualifies)(CDrawObj*)) {
    INT_PTR n = 0;
    for (CDrawObj* plot : plots) n += qualifies(plot) ? 1 : 0;
    return n;
  };
  need(0, 292, series.m_arrParam.GetSize());
  // Plots and bars are counted with the tests used for writing, so ignored ones do not ask for an
  // entry.
  need(1, 288, qualifying(series.m_arrPlot[0], PlotQualifies));
  need(3, 290, qualifying(series.m_arrPlot[1], BarQualifies));
  need(2, 289, series.m_arrBaseLine.GetSize());
}

void WritePosition(CPropWnd& page, CDOSeries& series) {
  kvp::PlacementChoice c;
  if (!kvp::ReadPlacement(page, series.GetShareWord(), c)) return;
  // This replaces the run record's address that RunPositions reads from the same place, so it
  // belongs at the end, after the pages have been built.
  if (c.panelRead) series.SetUserData(c.panel);
  // A word of 0 or less leaves the placement as it was; likewise only scale values from -1 to 1
  // are stored.
  if (c.word > 0) series.SetShareWord(c.word);
  if (_ST_MINMAX_VAL* scale = series.GetUserMMVal())
    if (c.scale >= -1 && c.scale <= 1) scale->userType = c.scale;
}

}  // namespace

void RunSeries(HWND chart, CDynamicDlg* dlg, void* object, int existing) {
  CDOSeries* series = SeriesOf(object);
  if (!dlg || !series) return;
  auto* inner = new CInnerWnd;
  inner->SetFont(dlg->GetDlgFont());
  inner->SetTitle(series->GetName().c_str());
  // The window keeps just the address, so the series must outlive the dialog.
  inner->SetOwnerValue(reinterpret_cast<intptr_t>(series));
  // With an `existing` of 0 the dialog opens on the position page, whose id is 7.
  if (existing == 0) inner->SetInitPage(7);
  dlg->SetDlgRect(0, 0, 53.5, 40.0);
  _ST_POS_INFO pos{0, 0, 50.0, 31.5};
  RunParams(chart, inner, series, &pos);
  RunPlotLine(chart, inner, &series->m_arrPlot[0], &pos);
  RunPlotBar(chart, inner, &series->m_arrPlot[1], &pos);
  RunBaseLine(chart, inner, &series->m_arrBaseLine, &pos);
  RunPositions(chart, inner, series, &pos);
  dlg->AddInnerWnd(inner);
}

namespace kvp {

MultiValArray ParamEntries(CDOSeries& series) {
  MultiValArray entries;
  for (CParamObj* param : series.m_arrParam) {
    if (!param) continue;
    _ST_MULTIVAL e;
    e.text = param->m_strAlias.c_str();
    e.text2 = param->m_strValue.c_str();
    e.code = param->m_nType;
    e.obj = &series;
    e.param = param;
    // Texts and choices are taken as typed; numbers are checked.
    e.isNumber = param->m_nType == 6 || param->m_nType == 7 || param->m_nType == 9 || param->m_nType == 10 ? 0 : 1;
    // Only type 10 has a list of choices, which the series itself supplies by parameter name.
    if (param->m_nType == 10) series.GetParamList(param->m_strName.c_str(), &e.choices);
    entries.Add(e);
  }
  return entries;
}

}  // namespace kvp

void RunParams(HWND, CInnerWnd* inner, void* object, _ST_POS_INFO* p) {
  CDOSeries* series = SeriesOf(object);
  if (!inner || !series || !p) return;
  MultiValArray entries = kvp::ParamEntries(*series);
  auto* page = new CPropWnd;
  const _ST_POS_INFO table = kvp::PosAt(0.5, 0.5, p->cx - 1, p->cy - 7.3);
  page->AddListCtrlPos(19, &table, 292, &entries, "", 0);
  // Series of kind 6 get the parameter table alone, and RunPositions gives them no page either.
  if (KindOf(*series) != 6) {
    int row = 12;
    auto box = [&](int id, int* flag, const char* key, const char* text) {
      // Each box takes the next row under the table, so without a log flag the reverse box moves
      // up into row 12.
      _ST_POS_INFO pos = GetPosInfo(table, row++, 0, 21);
      pos.cx += 12;
      page->AddCtrlPos(21, &pos, id, flag ? *flag : 0, kvp::Text(key, text), 0, -1);
    };
    if (int* log = series->GetUseLogFlag()) box(2310, log, "C-20006", "Apply Log");
    // Shown even when the series has no reverse flag; it then starts unchecked, and WriteParams
    // finds nothing to write to.
    box(2311, series->GetUseRevFlag(), "C-20007", "Apply Reverse");
  }
  inner->AddPage(page, kvp::Text("P-10000", "Parameters"), 0);
}

void RunPlotLine(HWND, CInnerWnd* inner, DrawObjList* plots, _ST_POS_INFO* p) {
  if (!inner || !plots || plots->IsEmpty() || !p) return;
  MultiValArray entries;
  for (CDrawObj* plot : *plots) {
    if (!PlotQualifies(plot)) continue;
    _ST_MULTIVAL e = PlotEntry(*plot, true);
    entries.Add(e);
  }
  // Without a qualifying plot no page is added, and EndSeries later simply does not find page 1.
  if (entries.IsEmpty()) return;
  Column c = PlotPage(1, entries, *p);
  c.Ctrl(21, 0.5, 266, 1.6, kvp::Text("P-10020", "Show"));
  AddStyleRows(c, 6, 3.1);
  inner->AddPage(c.page, kvp::Text("P-10001", "Plot Line Style"), 1);
}

void RunPlotBar(HWND, CInnerWnd* inner, DrawObjList* bars, _ST_POS_INFO* p) {
  if (!inner || !bars || bars->IsEmpty() || !p) return;
  MultiValArray entries;
  bool upDown = false;
  for (CDrawObj* bar : *bars) {
    if (!BarQualifies(bar)) continue;
    _ST_MULTIVAL e = PlotEntry(*bar, true);
    // Overwritten for each bar, so the last qualifying one decides whether the two colour rows
    // appear for the whole page.
    upDown = bar->GetSingleSty()->useSB != 0;
    entries.Add(e);
  }
  if (entries.IsEmpty()) return;
  Column c = PlotPage(3, entries, *p);
  c.Ctrl(21, 0.5, 266, 1.6, kvp::Text("P-10020", "Show"));
  c.Label(3.1, "P-10021", "Style");
  c.Ctrl(7, 5.2, 257, kvp::kDropHeight);
  c.Label(7.3, "P-10023", "Weight");
  c.Ctrl(5, 9.4, 259, kvp::kDropHeight);
  if (upDown) {
    c.Label(11.5, "P-10024", "Color1");
    c.Ctrl(17, 13.6, 267);
    c.Label(15.7, "P-10025", "Color2");
    c.Ctrl(17, 17.8, 268);
  }
  inner->AddPage(c.page, kvp::Text("P-10002", "Bar Style"), 3);
}

void RunBaseLine(HWND, CInnerWnd* inner, BaseLineList* lines, _ST_POS_INFO* p) {
  if (!inner || !lines || lines->IsEmpty() || !p) return;
  MultiValArray entries;
  for (_ST_BASELINE* line : *lines) {
    _ST_MULTIVAL e;
    if (line) {
      e.text = line->name.c_str();
      e.detail.n1 = line->style;
      e.detail.n2 = line->style;
      e.detail.n3 = line->weight;
      e.detail.n4 = static_cast<int>(line->clr);
      e.value = line->value;
    }
    // Added even for a null line, so that entry i always belongs to line i when WriteBaseLines
    // pairs them by index.
    entries.Add(e);
  }
  Column c = PlotPage(2, entries, *p);
  AddStyleRows(c, 2, 0.5);
  c.Label(13.1, "P-10026", "Value");
  c.Ctrl(11, 15.2, 800);
  inner->AddPage(c.page, kvp::Text("P-10003", "Base Line Style"), 2);
}

void RunPlotRevC(HWND, CInnerWnd* inner, DrawObjList* plots, _ST_POS_INFO* p) {
  if (!inner || !plots || !p) return;
  MultiValArray entries;
  for (CDrawObj* plot : *plots) {
    // The flag style plays no part here: each plot with a single style is listed, and EndNTSeries
    // counts and writes by the same rule.
    if (!plot || !plot->GetSingleSty()) continue;
    _ST_MULTIVAL e = PlotEntry(*plot, false);
    entries.Add(e);
  }
  Column c = PlotPage(1, entries, *p);
  AddStyleRows(c, 6, 0.5);
  inner->AddPage(c.page, kvp::Text("C-20000", "Style"), 1);
}

void RunPositions(HWND, CInnerWnd* inner, void* object, _ST_POS_INFO*) {
  CDOSeries* series = SeriesOf(object);
  if (!inner || !series || KindOf(*series) == 6) return;
  // While the dialog runs the series holds the address of the run record.
  const auto* run = reinterpret_cast<const _ST_RUN_INFO*>(series->GetUserData());
  // Both 0 and -1 mean that no run record is attached, and then there is nothing to place the
  // series against.
  if (!run || series->GetUserData() == -1) return;
  const kvp::PlacementStart start = kvp::StartOfPlacement(series->GetShareWord(), *run);
  const int insert = start.insert, a = start.axis;

  auto* page = new CPropPosWnd;
  page->SetPageId(7);
  const _ST_POS_INFO base{0.5, 0.5, 0, 0};
  // The meaning of cx depends on dx: at 0 it is added to the cell's own width, which suits the
  // group frames, and above 0 it replaces that width, which suits the indented buttons.
  auto cell = [&](double row, double col, int kind, double dx, double cx, double dcy = 0) {
    _ST_POS_INFO pos = GetPosInfoD(base, row, col, kind);
    pos.x += dx;
    pos.cy += dcy;
    pos.cx = dx > 0 ? cx : pos.cx + cx;
    return pos;
  };
  _ST_POS_INFO pos = cell(0, 0, 25, 0, 13, 6.8);
  page->AddCtrlPos(25, &pos, 1025, insert, kvp::Text("C-20008", "Chart Scale Add"), 0, -1);
  pos = cell(1, 0, 22, 0.5, 23);
  page->AddCtrlPos(22, &pos, 1030, insert == 0, kvp::Text("P-10037", "Add new chart"), 0, -1);
  pos = cell(2, 0, 22, 0.5, 23);
  page->AddCtrlPos(22, &pos, 1031, insert, kvp::Text("P-10038", "Insert chart"), 0, -1);

  MultiValArray upDownItems = kvp::UpDownChoices(start.upDown);
  pos = cell(3, 0, 3, 0.5, 23);
  page->AddListCtrlPos(3, &pos, 1028, &upDownItems, "", 0);
  MultiValArray panels = kvp::PanelChoices(*run);
  // Both lists get the same rectangle, one on top of the other, because pos is not moved between
  // them.
  page->AddListCtrlPos(3, &pos, 1029, &panels, "", 0);

  pos = cell(0, 2.1, 25, 0, 11.5, 8.9);
  page->AddCtrlPos(25, &pos, 1026, a, kvp::Text("P-10043", "Axis Option"), 0, -1);
  const char* keys[] = {"P-10039", "P-10040", "P-10041", "P-10042"};
  const char* texts[] = {"Left Share", "Right Share", "Left Add", "Right Add"};
  for (int i = 0; i < 4; ++i) {
    pos = cell(i + 1, 2.1, 22, 0.5, 22.5);
    // The axis choice counts from 1: ids 1032 to 1035 stand for 1 to 4, so an axis of 3 checks
    // 1034, "Left Add".
    page->AddCtrlPos(22, &pos, 1032 + i, a == i + 1, kvp::Text(keys[i], texts[i]), 0, -1);
  }
  if (const _ST_MINMAX_VAL* scale = series->GetUserMMVal()) {
    pos = cell(6, 0, 25, 0, 37.5, 4.7);
    page->AddCtrlPos(25, &pos, 1027, scale->userType, kvp::Text("P-10044", "Y-Axis Max, Min Option"), 0, -1);
    pos = cell(7, 0, 22, 0.5, 23);
    page->AddCtrlPos(22, &pos, 1037, scale->userType == 0, kvp::Text("C-20009", "Screen"), 0, -1);
    pos = cell(8, 0, 22, 0.5, 23);
    // Only two of the scale types have a button: 0 checks 1037 and -1 checks 1036. With type 1
    // neither is checked.
    page->AddCtrlPos(22, &pos, 1036, scale->userType == -1, kvp::Text("C-20010", "Full"), 0, -1);
  }
  inner->AddPage(page, kvp::Text("P-10006", "Chart Position"), 7);
}

void EndSeries(CDynamicDlg* dlg, int index, void* chart) {
  if (!dlg) return;
  // Goes on from the given index until the dialog returns no further window, so one call handles
  // all remaining series.
  for (CInnerWnd* inner = dlg->GetInnerWnd(index); inner; inner = dlg->GetInnerWnd(++index)) {
    CDOSeries* series = SeriesOf(reinterpret_cast<void*>(inner->GetOwnerValue()));
    if (!series) {
      // A first window without a series also gives up the chance to save defaults; no later window
      // takes its place.
      chart = nullptr;
      continue;
    }
    // Throws before this window's series is touched, so a short list does not leave it half
    // written.
    CheckCounts(*inner, *series);
    if (CPropWnd* page = inner->FindPage(0)) WriteParams(*page, *series);
    if (CPropWnd* page = inner->FindPage(1)) WritePlots(*page, 288, series->m_arrPlot[0], false);
    if (CPropWnd* page = inner->FindPage(3)) WritePlots(*page, 290, series->m_arrPlot[1], true);
    if (CPropWnd* page = inner->FindPage(2)) WriteBaseLines(*page, series->m_arrBaseLine);
    if (CPropWnd* page = inner->FindPage(7)) WritePosition(*page, *series);
    // Comes after all pages have been written, so the saved default holds the new values.
    if (chart) series->SaveDefault(chart);
    // Only the first inner window is saved as the default.
    chart = nullptr;
  }
}

void EndNTSeries(CDynamicDlg* dlg, int index, void*) {
  CInnerWnd* inner = dlg ? dlg->GetInnerWnd(index) : nullptr;
  CDOSeries* series = inner ? SeriesOf(reinterpret_cast<void*>(inner->GetOwnerValue())) : nullptr;
  if (!series) return;
  if (CPropWnd* page = inner->FindPage(0)) {
    MultiValArray entries;
    // Tests in advance what WriteParams would throw on, so a short list ends the call quietly with
    // nothing written.
    if (page->GetCtrlValues(292, &entries) && entries.GetSize() < series->m_arrParam.GetSize()) return;
    WriteParams(*page, *series);
  }
  // Only this kind has a style page to read back; the others are finished once their parameters
  // are written.
  if (NTKindOf(*series) != PLOT_REVC) return;
  CPropWnd* page = inner->FindPage(1);
  MultiValArray entries;
  if (!page || !page->GetCtrlValues(288, &entries)) return;
  // One entry per plot with a style, as the style page lists them; a list
  // shorter than that writes nothing.
  INT_PTR styled = 0;
  for (CDrawObj* plot : series->m_arrPlot[PLOT_REVC]) styled += plot && plot->GetSingleSty() ? 1 : 0;
  // Tested before the first write, so the loop below can index the entries without a check of its
  // own.
  if (entries.GetSize() < styled) return;
  INT_PTR at = 0;
  for (CDrawObj* plot : series->m_arrPlot[PLOT_REVC]) {
    _ST_SINGLESTYLE* style = plot ? plot->GetSingleSty() : nullptr;
    // The index moves only for plots that have a style, which matches the way the list was filled.
    if (style) FromDetail(entries[at++].detail, *style, false);
  }
}
