/*
 * Builds and runs a modal settings dialog with a sample chart above a set of property pages.
 * RunChartConfig hands over the settings, font and sizes, has the pages built and then runs the
 * dialog, whose OnCreate makes the sample before the inner windows. The pages and the dialog share
 * one record, m_pSampleInfo, through which the pages find the sample and change its settings. OnOK
 * copies the sample's settings back into the caller's, so leaving without OK skips that copy. The
 * page builders read their starting values from cfg, so it has to be set before BuildPages runs.
 */
#include <cmath>
#include <cstdio>

#include "CtrlCfg.h"
#include "IWnd.h"
#include "KVPConfig.h"
#include "KVPSample.h"
#include "PageRows.h"

BEGIN_MESSAGE_MAP(CChartDlg, CDynamicDlg)
  ON_WM_CREATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The sample's control id and window style (child, visible, border).
constexpr int kSampleId = 269;
constexpr DWORD kSampleStyle = 0x50800000;
// A heading label: bordered, centred text.
constexpr DWORD kHeadingStyle = 0x800201;

}  // namespace

// The record exists from construction on, because the pages take its address in BuildPages, long
// before OnCreate puts a chart into it.
CChartDlg::CChartDlg(CWnd* parent) : CDynamicDlg(parent), m_pSampleInfo(std::make_unique<CCtrlInfo>()) {}

CChartDlg::~CChartDlg() {
  // The pages go before the sample they point at.
  m_pOK.reset();
  // Explicit resets fix the order here; left alone, the members would go in reverse order of their
  // declaration, whatever that is at the time.
  m_pCancel.reset();
  m_pSaveDefault.reset();
  m_pShown = nullptr;
  m_arrInner.clear();
  m_pSampleInfo.reset();
}

// The four values are left, top, width and height in character cells, not pixels; OnSize does the
// conversion. A null area leaves the position as it was.
void CChartDlg::SetSampleArea(const double* area) {
  if (!area) return;
  m_pSampleInfo->pos = kvp::PosAt(area[0], area[1], area[2], area[3]);
}

// Gives null until CreateSample has stored a chart, so callers have to test the result.
CChartWnd* CChartDlg::GetSample() const { return dynamic_cast<CChartWnd*>(m_pSampleInfo->wnd); }

int CChartDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CNoRCDlg::OnCreate(cs) == -1) return -1;
  // The sample comes before the inner windows because a line page looks up the sample's settings
  // in its own OnCreate, to fill in its style, colour and weight controls.
  CreateSample(m_pDlgFont);
  CreateInnerWnds();
  CreateButtons();
  if (cfg && cfg->m_sys.useUserstyle) CreateSaveCheck();
  CalcDlgPos();
  return 0;
}

// Stores the chart in the shared record as both window and value. The record's destructor deletes
// val unless keepWnd is set, so the chart is not deleted here, even when its window cannot be
// made. In that case the object stays in the record without a window handle, and OnSize passes
// over it.
void CChartDlg::CreateSample(CFont* font) {
  auto* sample = new CChartWnd;
  sample->SetChartCfg(cfg);
  m_pSampleInfo->wnd = sample;
  m_pSampleInfo->val = sample;
  m_pSampleInfo->ctrlId = kSampleId;
  if (!sample->CreateEx(0, nullptr, "", kSampleStyle, CRect(0, 0, 0, 0), this, kSampleId)) {
    std::fprintf(stderr, "KVP chart config: the sample chart cannot be made Fail!\n");
    return;
  }
  sample->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void CChartDlg::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Converts the sample's area from cells to pixels, cutting off fractions. With a cell of 8 by
  // 16, the area 0.5, 0.5, 53.5, 21.1 becomes x 4, y 8, width 428 and height 337, so top is 345.
  // Without a sample window top stays 0 and the other children start at the upper edge.
  const CSize c = m_szCell;
  int top = 0;
  CChartWnd* sample = GetSample();
  if (sample && sample->m_hWnd) {
    const _ST_POS_INFO& a = m_pSampleInfo->pos;
    const int x = static_cast<int>(c.cx * a.x), y = static_cast<int>(c.cy * a.y);
    const int w = static_cast<int>(c.cx * a.cx), h = static_cast<int>(c.cy * a.cy);
    sample->SetWindowPos(nullptr, x, y, w, h, SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    top = y + h;
  }
  PlaceChildren(top, cx, cy);
}

void CChartDlg::BuildPages(const CString& title) {
  auto* inner = new CInnerWnd;
  inner->SetFont(GetDlgFont());
  inner->SetTitle(title);
  inner->SetOwnerValue(0);
  // Without settings the inner window is still added, but with no pages, since each page builder
  // reads cfg without testing it.
  if (cfg) {
    AddBasePage(*inner);
    AddAxisPage(*inner);
    AddGridPage(*inner);
    AddDispPage(*inner);
    AddOrderPage(*inner);
  }
  AddInnerWnd(inner);
}

// The control ids are the link to CPropCRTCfgWnd::OnCommand, which looks them up in kCfgHandlers.
// The field shown here and the field written there must therefore be the same setting: 1283 starts
// with m_nFontSize, and its table entry writes m_nFontSize.
void CChartDlg::AddBasePage(CInnerWnd& inner) {
  auto* page = new CPropCRTCfgWnd;
  page->SetSample(m_pSampleInfo.get());
  page->SetPageId(1);
  kvp::PageRows t{page};
  t.Group(0.5, 0.5, 25, 8.9, "C-10001", "Color/Font");
  t.Label(1, 2.5, 11, 1.6, "C-10003", "Back Color");
  t.Colour(1281, 12.5, 2.5, cfg->m_clrBackground);
  t.Label(1, 4.5, 11, 1.6, "C-10004", "Text Color");
  t.Colour(1282, 12.5, 4.5, cfg->m_clrText);
  t.Label(1, 6.5, 11, 1.6, "C-10005", "Font Size");
  t.Ctrl(4, 1283, 12.5, 6.5, 12, 10, cfg->m_nFontSize);
  // Wider than the group above it: the text is longer than half the page.
  t.Check(1288, 0.5, 9.5, 50, "C-10010", "Default Position when adding series", cfg->m_bFPosSeries);
  t.Group(26.5, 0.5, 25, 8.9, "C-11007", "Axis Line");
  t.Label(27, 2.5, 11, 1.6, "C-11008", "Axis Style");
  t.Ctrl(2, 1543, 38.5, 2.5, 12, 10, cfg->m_penAxisUser.style);
  t.Label(27, 4.5, 11, 1.6, "C-11009", "Axis Color");
  t.Colour(1544, 38.5, 4.5, cfg->m_penAxisUser.clr);
  t.Label(27, 6.5, 11, 1.6, "C-11010", "Axis Weight");
  t.Ctrl(5, 1545, 38.5, 6.5, 12, 10, cfg->m_penAxisUser.weight);
  inner.AddPage(page, kvp::Text("C-10000", "Base Option"), 0);
}

void CChartDlg::AddAxisPage(CInnerWnd& inner) {
  auto* page = new CPropCRTCfgWnd;
  page->SetSample(m_pSampleInfo.get());
  page->SetPageId(1);
  kvp::PageRows t{page};
  t.Group(0.5, 0.5, 25, 8.4);
  t.Check(1537, 1, 1.5, 23, "C-11001", "X-Axis Show", cfg->m_axisUserX.nshow);
  t.Check(1538, 1, 3.5, 23, "C-11002", "Left Y-Axis Show", cfg->m_axisUserLY.nshow);
  t.Check(1539, 1, 5.5, 23, "C-11003", "Right Y-Axis Show", cfg->m_axisUserRY.nshow);
  t.Label(0.5, 9, 17, 1.6, "C-11006", "Y-Axis diff");
  // The ratio is kept as a fraction; its percentage is rounded before it
  // is matched, so that 0.15 finds the 15% entry and not 14.
  const double percent = std::round(cfg->m_hDiff.ratio * 100.0 * 1e6) / 1e6;
  // The handler for 1542 does the reverse and divides by 100, so a choice of 15 is stored as 0.15.
  // A change of unit here has to be made there as well.
  t.Numbers(1542, 18.5, 9, percent, kvp::Text("D-20002", "%.f%%").GetString(), 0, 5, 6);
  t.Group(26.5, 0.5, 25, 8.4);
  t.Check(1540, 27, 1.5, 23, "C-11004", "X-Axis value Show", cfg->m_bXAxisValShow);
  t.Check(1541, 27, 3.5, 23, "C-11005", "Y-Axis value Show", cfg->m_bYAxisValShow);
  inner.AddPage(page, kvp::Text("C-11000", "Axis Option"), 1);
}

// This page edits four lines with one set of controls. The list row decides which line they stand
// for, so their ids are handled by CPropCRTCfgLineWnd and not by the table of single settings.
void CChartDlg::AddGridPage(CInnerWnd& inner) {
  auto* page = new CPropCRTCfgLineWnd;
  page->SetSample(m_pSampleInfo.get());
  page->SetPageId(2);
  kvp::PageRows t{page};
  const CString heading = kvp::Text("C-12000", "Grid Line");
  const _ST_POS_INFO head = kvp::PosAt(0.5, 0.5, 24.5, 1.85);
  page->AddCtrlPos(-1, &head, 0, 0, heading, kHeadingStyle, -1);
  // These codes come back through SelectedCode and choose the pen in PenOf and the flag in ShowOf.
  // The three arrays run in parallel: code 2 goes with "C-12011" and the chart border.
  const int codes[] = {0, 1, 2, 3};
  const char* const keys[] = {"C-12009", "C-12010", "C-12011", "C-12012"};
  const char* const texts[] = {"Horz-Grid", "Vert-Grid", "Chart border", "Tick & Minute Day Border"};
  t.LineList(codes, keys, texts);
  // The values given to 1802 to 1805 are placeholders. ShowSelected replaces them with those of
  // the selected line once the page's window is created.
  t.Check(1802, 26.5, 0.5, 12, "C-12013", "Show", 0);
  t.Label(26.5, 2.5, 12, 1.6, "C-12014", "Style");
  t.Ctrl(2, 1803, 38.5, 2.5, 12, 10, 0);
  t.Label(26.5, 4.5, 12, 1.6, "C-12015", "Color");
  t.Colour(1804, 38.5, 4.5, 0);
  t.Label(26.5, 6.5, 12, 1.6, "C-12016", "Weight");
  t.Ctrl(5, 1805, 38.5, 6.5, 12, 10, 1);
  // The heading and the tab share one key: a chart text shows in both.
  inner.AddPage(page, kvp::Text("C-12000", "Grid Option"), 2);
}

void CChartDlg::AddDispPage(CInnerWnd& inner) {
  auto* page = new CPropCRTCfgWnd;
  page->SetSample(m_pSampleInfo.get());
  page->SetPageId(3);
  kvp::PageRows t{page};
  t.Check(2049, 0.5, 0.5, 24, "C-13001", "Series name show", cfg->m_bSNShow);
  t.Check(2050, 0.5, 2.6, 24, "C-13002", "Series value show", cfg->m_bSVShow);
  t.Check(2051, 0.5, 4.7, 24, "C-13003", "Price High/Low show", cfg->m_bPHLShow);
  t.Check(2052, 0.5, 6.8, 24, "C-13004", "Last value Y-Axis Show", cfg->m_bLVYAxis);
  // Out to the page's right edge, so that the whole text shows.
  t.Check(2055, 25.5, 0.5, 27, "C-13007", "When real data, move end position", cfg->m_nEndPosMode);
  t.Check(2056, 25.5, 2.6, 24, "C-13008", "Tooltip use", cfg->m_bShowTip);
  t.Label(25.5, 4.7, 18, 1.6, "C-13009", "Chart empty space");
  // This setting is a plain count, passed without the percentage conversion that the axis page
  // needs; its change recalculates the sample instead of just repainting it.
  t.Numbers(2057, 44, 4.7, cfg->m_nSBEndDiff, "%.f", 0, 1, 10);
  inner.AddPage(page, kvp::Text("C-13000", "Disp Option"), 3);
}

void CChartDlg::AddOrderPage(CInnerWnd& inner) {
  auto* page = new CPropCRTOepLineWnd;
  page->SetSample(m_pSampleInfo.get());
  page->SetPageId(4);
  kvp::PageRows t{page};
  const _ST_POS_INFO head = kvp::PosAt(0.5, 0.5, 24.5, 1.85);
  page->AddCtrlPos(-1, &head, 0, 0, kvp::Text("C-12019", "Order & Position"), kHeadingStyle, -1);
  // The codes go on from the grid page's 0 to 3, so that CPropCRTOepLineWnd::PenOf can tell its
  // four lines from those.
  const int codes[] = {4, 5, 6, 7};
  const char* const keys[] = {"C-12020", "C-12021", "C-12022", "C-12023"};
  const char* const texts[] = {"Order-Left", "Order-Right", "Position-Left", "Position-Right"};
  t.LineList(codes, keys, texts);
  t.Label(26.5, 2.5, 12, 1.6, "C-12015", "Color");
  // Reuses id 1804, so the line page's own code shows and stores the colour. There is no style or
  // weight control here, and ShowSelected skips controls it cannot find.
  t.Colour(1804, 29.5, 2.5, 0);
  // Both boxes start at 0 and get their real state in the page's OnCreate, which asks the sample's
  // gate for it.
  t.Check(1806, 26.5, 6.5, 24, "C-12024", "Show", 0);
  t.Check(1807, 26.5, 8.5, 24, "C-12025", "Show", 0);
  inner.AddPage(page, kvp::Text("C-12019", "Order & Position"), 4);
}

void CChartDlg::OnOK() {
  CChartWnd* sample = GetSample();
  // Has to come before the base call, which ends the dialog. If the settings or the sample are
  // missing, the copy is skipped but the dialog still closes as accepted.
  if (cfg && sample && sample->GetSettings()) cfg->CopyInfo(*sample->GetSettings());
  CNoRCDlg::OnOK();
}

// Returns 0 after OK, and -1 when an argument is null or the dialog ends any other way; in those
// cases nothing is saved or recalculated here.
int RunChartConfig(CIWnd* chart, CCtrlCfg* settings) {
  if (!chart || !settings) return -1;
  CChartDlg dlg(chart);
  dlg.cfg = settings;
  dlg.SetDlgFont(chart->GetSysFont());
  const CString title = kvp::Text("C-14000", "Chart Config");
  dlg.SetTitle(title);
  dlg.SetDlgRect(0, 0, 55.0, 42.1);
  // The sample ends 0.5 + 21.1 = 21.6 cells down, and OnSize hands that edge, in pixels, to
  // PlaceChildren.
  const double area[] = {0.5, 0.5, 53.5, 21.1};
  dlg.SetSampleArea(area);
  dlg.BuildPages(title);
  dlg.DoModal();
  if (!dlg.IsOK()) return -1;
  // By now OnOK has copied the edits into settings, so the saved style includes them. The chart is
  // recalculated last, for the same reason.
  if (*dlg.GetSaveDefault()) settings->SaveUserStyle();
  chart->Recalc(0);
  return 0;
}
