/*
 * Builds and runs the settings dialog of a price object. RunPriceDialog lends the price a local
 * run record through its user data, SetPriceObj picks up that record and copies the price's
 * properties, and BuildPages lays out a style page and a position page from them. On OK the pages
 * are committed and WritePosition stores the placement on the price; the property copy goes back
 * to the price after the dialog has ended with OK.
 */
#include "CtrlCfg.h"
#include "IWnd.h"
#include "KVPPrice.h"
#include "PageRows.h"
#include "Placement.h"
#include "PriceBar.h"

CPriceDlg::CPriceDlg(CWnd* parent) : CDynamicDlg(parent) {}

CPriceDlg::~CPriceDlg() = default;

// Works on a copy of the price's properties, so a cancelled dialog leaves the originals alone. The
// user data must already hold the run record's address, or -1 for none, because it is cast to a
// pointer here.
void CPriceDlg::SetPriceObj(CDOPriceBar* price) {
  m_pPriceObj = price;
  if (!price) return;
  m_nPlacement = static_cast<int>(price->GetPlaceWord());
  const intptr_t user = price->GetUserData();
  m_pRunRecord = user == -1 ? nullptr : reinterpret_cast<_ST_RUN_INFO*>(user);
  m_pPropPrice = std::make_unique<CPropPrice>();
  // If the price's property object is not a CPropPrice, the freshly made default copy stays in
  // use.
  if (auto* own = dynamic_cast<CPropPrice*>(price->GetPropObj())) *m_pPropPrice = *own;
  m_nPriceStyle = price->GetType() & 0xFFFF;
}

void CPriceDlg::BuildPages(const CString& title) {
  auto* inner = new CInnerWnd;
  inner->SetFont(GetDlgFont());
  inner->SetTitle(title);
  inner->SetOwnerValue(0);
  // A new placement opens on the position page, which AddPositionPage adds as page 1.
  if (m_nNewPlacement) inner->SetInitPage(1);
  CPropPriceWnd* style = nullptr;
  if (m_pPriceObj && m_pPropPrice) {
    const int s = m_nPriceStyle;
    // Other styles get no style page and therefore no position page, which needs the sample
    // chart's record from it.
    if (s == 0 || s == 2 || s == 3 || s == 10) style = AddBarPage(*inner);
    else if (s == 1) style = AddLinePage(*inner);
  }
  if (style) AddPositionPage(*inner, *style);
  AddInnerWnd(inner);
}

// The sample record carries `cfg` and the address of the dialog's property copy, so both must be
// set before BuildPages runs.
CPropPriceWnd* CPriceDlg::StylePage(CInnerWnd& inner, int sampleCode) {
  auto* page = new CPropPriceWnd;
  page->SetSubType(m_pPropPrice.get());
  page->SetPageId(0);
  _ST_MULTIVAL r;
  r.code = sampleCode;
  r.noPreview = 0;
  r.param = cfg;
  r.aux = m_pPropPrice.get();
  kvp::PageRows{page}.Sample(9.6, r);
  inner.AddPage(page, kvp::Text("C-20000", "Style"), 0);
  return page;
}

CPropPriceWnd* CPriceDlg::AddBarPage(CInnerWnd& inner) {
  CPropPriceWnd* page = StylePage(inner, m_pPriceObj->GetType());
  const _ST_BARSTYLE& bar = m_pPropPrice->m_stBar;
  kvp::PageRows t{page};
  t.Group(0.5, 10.5, 25, 10.5, "C-20011", "Color");
  t.Label(1, 12.5, 11, 1.6, "C-20003", "Up");
  t.Colour(2306, 12.5, 12.5, bar.clrUBG);
  t.Check(2308, 12.5, 14.5, 11.5, "C-20005", "Fill", bar.useUBG);
  t.Label(1, 16.5, 11, 1.6, "C-20004", "Down");
  t.Colour(2307, 12.5, 16.5, bar.clrDBG);
  t.Check(2309, 12.5, 18.5, 11.5, "C-20005", "Fill", bar.useDBG);
  double row = 22;
  // A null log flag leaves out check box 2310, and Apply Reverse takes row 22; otherwise Apply
  // Reverse moves down to row 24.
  if (int* log = m_pPriceObj->GetUseLogFlag()) {
    t.Check(2310, 0.5, row, 24, "C-20006", "Apply Log", *log);
    row += 2;
  }
  const int* reverse = m_pPriceObj->GetUseRevFlag();
  // Unlike the log box, this one is added even without a flag, and then starts with value 0.
  t.Check(2311, 0.5, row, 24, "C-20007", "Apply Reverse", reverse ? *reverse : 0);
  t.Group(26.5, 10.5, 25, 14.7, "C-20012", "Line Style");
  t.Label(27, 12.5, 11, 1.6, "C-20012", "Line Style");
  t.Ctrl(2, 2339, 38.5, 12.5, 12, 10, bar.pstyle);
  t.Label(27, 14.5, 11, 1.6, "C-10008", "Line Weight");
  t.Ctrl(5, 2340, 38.5, 14.5, 12, 10, bar.pweight);
  t.Label(27, 18.5, 11, 1.6, "C-20003", "Up");
  t.Colour(2341, 38.5, 18.5, bar.clrUL);
  t.Label(27, 21.5, 11, 1.6, "C-20004", "Down");
  t.Colour(2342, 38.5, 21.5, bar.clrDL);
  return page;
}

CPropPriceWnd* CPriceDlg::AddLinePage(CInnerWnd& inner) {
  CPropPriceWnd* page = StylePage(inner, m_pPriceObj->GetDrawStyle());
  const _ST_PENSTYLE& pen = m_pPropPrice->m_stPen;
  kvp::PageRows t{page};
  t.LineRows(12.5, pen.style, pen.clr, pen.weight);
  const int* reverse = m_pPriceObj->GetUseRevFlag();
  // As on the bar page, the log box depends on its flag; without it, Apply Reverse is placed alone
  // at row 18.5.
  if (int* log = m_pPriceObj->GetUseLogFlag()) {
    t.Check(2310, 26.5, 11.5, 24, "C-20006", "Apply Log", *log);
    t.Check(2311, 26.5, 13.5, 24, "C-20007", "Apply Reverse", reverse ? *reverse : 0);
  } else {
    t.Check(2311, 26.5, 18.5, 24, "C-20007", "Apply Reverse", reverse ? *reverse : 0);
  }
  return page;
}

void CPriceDlg::AddPositionPage(CInnerWnd& inner, CPropPriceWnd& stylePage) {
  CCtrlInfo* sample = stylePage.FindCtrl(2304);
  // Without a position page, WritePosition has nothing to read, and the placement stays as it was.
  if (!sample || !m_pRunRecord) return;
  auto* page = new CPropPriceWnd;
  page->SetSample(sample);
  page->SetSubType(m_pPropPrice.get());
  page->SetPageId(1);
  const kvp::PlacementStart start = kvp::StartOfPlacement(m_nPlacement, *m_pRunRecord);
  const int insert = start.insert, axis = start.axis, mode = m_pPropPrice->m_stUserMM.userType;
  kvp::PageRows t{page};
  t.ValueGroup(1025, 0.5, 0.5, 25, 8.4, "C-20008", "Chart Scale Add", insert);
  t.Radio(1030, 1, 2.5, 23, "P-10037", "Add new chart", insert == 0);
  t.Radio(1031, 1, 4.5, 23, "P-10038", "Insert chart", insert);
  MultiValArray upDown = kvp::UpDownChoices(start.upDown);
  MultiValArray panels = kvp::PanelChoices(*m_pRunRecord);
  const _ST_POS_INFO combo = kvp::PosAt(1, 6.5, 23, 10);
  // Both combos take the same cells, so one must be hidden while the other shows, as
  // CPropPosWnd::ApplyMode does.
  page->AddListCtrlPos(3, &combo, 1028, &upDown, "", 0);
  page->AddListCtrlPos(3, &combo, 1029, &panels, "", 0);
  t.ValueGroup(1026, 26.5, 0.5, 23.5, 10.5, "P-10043", "Axis Option", axis);
  const char* keys[] = {"P-10039", "P-10040", "P-10041", "P-10042"};
  const char* texts[] = {"Left Share", "Right Share", "Left Add", "Right Add"};
  // Axis values count from 1, so axis 4 selects the fourth radio, 1035.
  for (int i = 0; i < 4; ++i) t.Radio(1032 + i, 27, 2.5 + 2 * i, 22.5, keys[i], texts[i], axis == i + 1);
  t.ValueGroup(1027, 0.5, 12.5, 49.5, 6.3, "P-10044", "Y-Axis Max, Min Option", mode);
  // Only modes 0 and -1 have a radio here; mode 1 leaves both unset, while group 1027 still keeps
  // the value.
  t.Radio(1037, 1, 14.5, 23, "C-20009", "Screen", mode == 0);
  t.Radio(1036, 1, 16.5, 23, "C-20010", "Full", mode == -1);
  inner.AddPage(page, kvp::Text("C-20001", "Position"), 1);
}

void CPriceDlg::OnOK() {
  // The pages are committed first so that WritePosition reads current values, and both steps come
  // before the base class handles OK.
  for (int i = 0; CInnerWnd* inner = GetInnerWnd(i); ++i) inner->CommitPages();
  WritePosition(nullptr);
  CNoRCDlg::OnOK();
}

void CPriceDlg::WritePosition(CPropWnd* page) {
  if (!page) page = FindPage(1);
  if (!page || !m_pPriceObj || !m_pPropPrice) return;
  kvp::PlacementChoice c;
  if (!kvp::ReadPlacement(*page, m_nPlacement, c)) return;
  // This overwrites the run record's address in the user data, which is how RunPriceDialog can
  // tell that a panel was read; -1 stands for no panel.
  if (c.panelRead) m_pPriceObj->SetUserData(c.panel);
  if (c.word > 0) m_pPriceObj->SetPlaceWord(static_cast<uint32_t>(c.word));
  // The default of -2, for a page without a scale group, fails this test and keeps the old mode.
  if (c.scale >= -1 && c.scale <= 1) m_pPropPrice->m_stUserMM.userType = c.scale;
}

// Returns 0 after OK, and -1 for a cancel, a null chart or record, or an object that is not a
// CDOPriceBar.
int RunPriceDialog(CIWnd* chart, CCtrlCfg* settings, CDrawObj* object, _ST_RUN_INFO* record) {
  auto* price = dynamic_cast<CDOPriceBar*>(object);
  if (!chart || !price || !record) return -1;
  // The chart's own settings when none were given: the sample chart is
  // made from them.
  if (!settings) settings = chart->SetConfig(nullptr);
  _ST_RUN_INFO run = *record;
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  CPriceDlg dlg(chart);
  dlg.cfg = settings;
  dlg.SetDlgFont(chart->GetSysFont());
  dlg.SetTitle(kvp::Text("C-15000", "Price Config - "));
  // Must be set before BuildPages, which chooses the opening page from it.
  if (run.existing == 0) dlg.SetNewPlacement(1);
  // The pages read the record through the price's user data while the
  // dialog runs; the record dies with this call, so the price gets its own
  // value back when no page chose a panel.
  const intptr_t kept = price->GetUserData();
  price->SetUserData(reinterpret_cast<intptr_t>(&run));
  dlg.SetDlgRect(0, 0, 55.0, 33.7);
  // Comes after SetUserData, because it takes the run record from there, and before BuildPages,
  // which uses the style and property copy it sets.
  dlg.SetPriceObj(price);
  dlg.BuildPages(info ? CString(info->strName.c_str()) : CString());
  dlg.DoModal();
  const bool ok = dlg.IsOK();
  // If the address is still there, no panel was written, as after a cancel; left in place, it
  // would point at a local that is gone after the return.
  if (price->GetUserData() == reinterpret_cast<intptr_t>(&run)) price->SetUserData(kept);
  if (!ok) return -1;
  if (auto* own = dynamic_cast<CPropPrice*>(price->GetPropObj()); own && dlg.GetPropPrice()) *own = *dlg.GetPropPrice();
  // Follows the copy back, so the price already has its new properties when it is saved as the
  // default.
  if (*dlg.GetSaveDefault()) chart->SaveObjDefault(price);
  return 0;
}
