/*
 * Edits a series drawn as one of four non-time plots, on a single style page. The dialog works on
 * its own copies of the series and plot properties, and RunNTSeries copies them back only after
 * OK, so cancelling leaves the series as it was. SetSeries must succeed before BuildPages, because
 * the pages are filled from those copies. Parameter texts take another way: WriteParams stores
 * them during OnOK.
 */
#include "CtrlCfg.h"
#include "IWnd.h"
#include "KVPPrice.h"
#include "KVPSeries.h"
#include "NonTime.h"
#include "ObjKinds.h"
#include "PageRows.h"
#include "SeriesParts.h"
#include "Series.h"

int NTKindOf(CDOSeries& series) {
  // The first kind in this order that has a plot wins, and a returned kind has at least one plot,
  // which lets SetSeries use index 0.
  for (int kind : {PLOT_KAGI, PLOT_PNF, PLOT_TLB, PLOT_REVC})
    if (!series.m_arrPlot[kind].IsEmpty()) return kind;
  return -1;
}

CNTSeriesDlg::CNTSeriesDlg(CWnd* parent) : CDynamicDlg(parent) {}

CNTSeriesDlg::~CNTSeriesDlg() = default;

bool CNTSeriesDlg::SetSeries(CDOSeries* series) {
  m_pSeries = series;
  if (!series) return false;
  m_pPropSeries = std::make_unique<CPropSeries>();
  if (auto* own = dynamic_cast<CPropSeries*>(series->GetPropObj())) *m_pPropSeries = *own;
  m_nNTKind = NTKindOf(*series);
  // Stops with no plot copy made, so the dialog must not be built after a false result.
  if (m_nNTKind < 0) return false;
  auto* main = dynamic_cast<CPropPlot*>(series->m_arrPlot[m_nNTKind][0]->GetPropObj());
  switch (m_nNTKind) {
    case PLOT_KAGI: m_pPropPlot = std::make_unique<CPropKagi>(); break;
    case PLOT_PNF: m_pPropPlot = std::make_unique<CPropPnF>(); break;
    case PLOT_TLB: m_pPropPlot = std::make_unique<CPropTLB>(); break;
    // Only PLOT_REVC is left here, as NTKindOf returns no other kind.
    default: m_pPropPlot = std::make_unique<CPropRevC>(); break;
  }
  if (main) *m_pPropPlot = *main;
  return true;
}

void CNTSeriesDlg::BuildPages(const CString& title) {
  auto* inner = new CInnerWnd;
  inner->SetFont(GetDlgFont());
  inner->SetTitle(title);
  inner->SetOwnerValue(0);
  // PLOT_REVC gets the rows of one line style; the other three kinds get an up and a down colour.
  if (m_nNTKind == PLOT_REVC) AddLinePage(*inner);
  else if (m_nNTKind == PLOT_KAGI || m_nNTKind == PLOT_PNF || m_nNTKind == PLOT_TLB) AddUpDownPage(*inner);
  AddInnerWnd(inner);
}

CPropNTSeriesWnd* CNTSeriesDlg::StylePage(CInnerWnd& inner) {
  auto* page = new CPropNTSeriesWnd;
  page->SetSubType(m_pPropSeries.get());
  page->SetPageId(0);
  _ST_MULTIVAL r;
  r.value = m_nNTKind;
  r.code = m_pSeries->GetType();
  r.noPreview = 0;
  // The record holds plain pointers to the copies; the dialog owns them, so they last as long as
  // its pages need them.
  r.obj = m_pPropPlot.get();
  r.param = cfg;
  r.aux = m_pPropSeries.get();
  kvp::PageRows{page}.Sample(12.9, r);
  inner.AddPage(page, kvp::Text("C-20000", "Style"), 0);
  return page;
}

void CNTSeriesDlg::AddLinePage(CInnerWnd& inner) {
  CPropNTSeriesWnd* page = StylePage(inner);
  kvp::PageRows t{page};
  // Rows are added only for what the property object offers; a null style or flag leaves its rows
  // out.
  if (const _ST_SINGLESTYLE* s = m_pPropPlot->GetSingleSty()) t.LineRows(15.5, s->style, s->clr, s->weight);
  if (const int* log = m_pPropSeries->GetUseLogFlag()) t.Check(2310, 0.5, 24.5, 24, "C-20006", "Apply Log", *log);
  AddParamList(*page, kvp::PosAt(26.5, 14, 25, 10.5));
}

void CNTSeriesDlg::AddUpDownPage(CInnerWnd& inner) {
  CPropNTSeriesWnd* page = StylePage(inner);
  kvp::PageRows t{page};
  if (const _ST_SINGLESTYLE* s = m_pPropPlot->GetSingleSty()) {
    t.Group(0.5, 13.5, 25, 8.4, "C-20002", "Color");
    t.Label(1, 15.5, 11, 1.6, "C-20003", "Up");
    t.Colour(2306, 12.5, 15.5, s->clrSBUp);
    t.Label(1, 17.5, 11, 1.6, "C-20004", "Down");
    t.Colour(2307, 12.5, 17.5, s->clrSBDn);
  }
  if (const int* log = m_pPropSeries->GetUseLogFlag()) t.Check(2310, 0.5, 22.5, 24, "C-20006", "Apply Log", *log);
  AddParamList(*page, kvp::PosAt(26.5, 14, 25, 10.5));
}

void CNTSeriesDlg::AddParamList(CPropWnd& page, const _ST_POS_INFO& pos) {
  if (!m_pSeries || m_pSeries->m_arrParam.IsEmpty()) return;
  MultiValArray entries = kvp::ParamEntries(*m_pSeries);
  // 292 is the id by which WriteParams finds the list again, so the two must agree.
  page.AddListCtrlPos(19, &pos, 292, &entries, "", 0);
}

void CNTSeriesDlg::OnOK() {
  // Pending edits are committed first, since WriteParams reads the values the pages hold; the loop
  // ends at the first null window.
  for (int i = 0; CInnerWnd* inner = GetInnerWnd(i); ++i) inner->CommitPages();
  WriteParams();
  // Names CNoRCDlg, so an OnOK of CDynamicDlg would not run here.
  CNoRCDlg::OnOK();
}

void CNTSeriesDlg::WriteParams() {
  CPropWnd* page = FindPage(0);
  MultiValArray entries;
  if (!page || !page->GetCtrlValues(292, &entries) || entries.IsEmpty()) return;
  // Writes straight into the parameter object each entry points to, not into a copy; entries
  // without one are passed over.
  for (const _ST_MULTIVAL& e : entries)
    if (auto* param = static_cast<CParamObj*>(e.param)) param->m_strValue = e.text2.GetString();
}

int RunNTSeries(HWND handle, void* object, void* chartWnd) {
  // Finds only a window object that MFC already maps to this handle. A temporary CWnd wrapper
  // could not be cast to CIWnd.
  auto* chart = dynamic_cast<CIWnd*>(CWnd::FromHandlePermanent(handle));
  auto* series = object ? dynamic_cast<CDOSeries*>(static_cast<CDrawObj*>(object)) : nullptr;
  if (!chart || !series) return -1;
  CNTSeriesDlg dlg(chart);
  // Set before BuildPages, since StylePage puts cfg into the sample's record.
  dlg.cfg = chart->SetConfig(nullptr);
  dlg.SetDlgFont(chart->GetSysFont());
  dlg.SetTitle(kvp::Text("C-15000", "Price Config - "));
  dlg.SetDlgRect(0, 0, 55.0, 33.7);
  // A non-time series without its main plot has nothing to edit.
  if (!dlg.SetSeries(series)) return -1;
  dlg.BuildPages(series->GetName().c_str());
  dlg.DoModal();
  if (!dlg.IsOK()) return -1;
  const int kind = dlg.GetNTKind();
  // Messages are handled while the dialog is open, so the plot is checked again before index 0 is
  // used.
  if (kind < 0 || series->m_arrPlot[kind].IsEmpty()) return -1;
  series->m_arrPlot[kind][0]->CopyProperty(dlg.GetPropPlot());
  series->CopyProperty(dlg.GetPropSeries());
  // Comes after both copies, so that the saved default has the new values.
  if (*dlg.GetSaveDefault() && chartWnd) series->SaveDefault(chartWnd);
  return 0;
}
