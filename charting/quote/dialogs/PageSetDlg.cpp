// The board page's engine headers come before the framework's Qt.
#include "QuoteScreen.h"

#include <cstdlib>

#include "PageSetDlg.h"
#include "QNLog.h"

// A page's settings are copied into these two module-wide objects, edited there through five tab
// pages, and sent back to the page by a posted message when the user presses OK. CPageSetDlg
// builds the preview grid first and then the tabs, which all hold pointers to that grid. The free
// functions for tabs and preview take their control, page array or grid as arguments and keep no
// state of their own. SetWorkData has to run before DoModal, so that the tabs start from the
// page's current settings.
QuotePageInfo g_workPageSet;
std::vector<QuoteRowInfo> g_workRows;

namespace {

struct TabEntry {
  // A message id, turned into the shown text by FGetIdMsg when the tab is made.
  const char* caption;
  UINT resource;
};
// The order is tied to the switch in CreateTabs and to OnOK, which takes slot 1 for the font page;
// a change here must be made there too.
constexpr TabEntry kTabs[5] = {{"MQTT_PAG_CAP_GENERAL", CPageSetGeneralPage::kTemplate},
                               {"MQTT_PAG_CAP_FONT", CPageSetFontPage::kTemplate},
                               {"MQTT_PAG_CAP_COLOR", CPageSetColorPage::kTemplate},
                               {"MQTT_PAG_CAP_GRID", CPageSetGridPage::kTemplate},
                               {"MQTT_PAG_CAP_SORT", CPageSetSortPage::kTemplate}};


}  // namespace

void CreatePreviewGrid(CWnd* dialog, CSpreadSheet& preview, int placeId, int id, LONG cols, LONG rows) {
  CRect place;
  if (CWnd* holder = dialog->GetDlgItem(placeId)) {
    holder->GetWindowRect(&place);
    // The rectangle comes in screen coordinates, but a child window is created in its parent's
    // client coordinates.
    dialog->ScreenToClient(&place);
  }
  preview.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, place, dialog, UINT(id));
  preview.SetMaxCols(cols);
  preview.SetMaxRows(rows);
  CFontDispatch font = preview.GetFont();
  font.SetCharset(128);
  preview.SetFont(font);
  // Set after SetFont, so that this name replaces the one the font object carried.
  preview.SetFontName(CString(FGetIdMsg("MQTT_DEFAULT_FONTNAME")));
}

void CreateSettingsPreview(CWnd* dialog, CSpreadSheet& preview, int placeId, int id, LONG rsiColumn) {
  // The last caption goes to rsiColumn + 4, which is therefore the column count: with rsiColumn 4
  // the grid has 8 columns. Rows -1000 and -999 take the captions, rows 1 to 4 the quotes.
  CreatePreviewGrid(dialog, preview, placeId, id, rsiColumn + 4, 4);
  const CString pair("USD/JPY ");
  const struct {
    LONG col, row;
    CString text;
  } samples[] = {{1, -1000, CString(FGetIdMsg("MQTT_COL_ENG_CODE"))},
                 {2, -1000, CString(FGetIdMsg("MQTT_COL_CLOSE"))},
                 {rsiColumn, -1000, CString("RSI")},
                 {rsiColumn, -999, CString(FGetIdMsg("MQTT_COL_BUYZONE"))},
                 {rsiColumn + 1, -999, CString(FGetIdMsg("MQTT_COL_SELLZONE"))},
                 {rsiColumn + 2, -1000, CString(FGetIdMsg("MQTT_COL_NETCHANGE"))},
                 {rsiColumn + 3, -1000, CString(FGetIdMsg("MQTT_COL_OPEN"))},
                 {rsiColumn + 4, -1000, CString(FGetIdMsg("MQTT_COL_HIGH"))},
                 {1, 1, pair + CString(FGetIdMsg("MCTT_BID"))},
                 {1, 3, pair + CString(FGetIdMsg("MCTT_ASK"))},
                 {1, 4, pair + CString(FGetIdMsg("MCTT_MID"))}};
  if (auto* grid = preview.Grid())
    for (const auto& sample : samples) grid->SetText(sample.col, sample.row, sample.text.str());
}

// Horizontal lines add 8 to the index and vertical ones 2, so both give 10. Line types 1 to 5 pass
// through, plus 10 when fine: type 3 gives 3 or 13. Any other type gives style 0, fine or not.
void QuoteGridBorder(const QuotePageInfo& page, SHORT* index, LONG* style) {
  *index = SHORT((page.gridHorizontal != 0 ? 8 : 0) + (page.gridVertical != 0 ? 2 : 0));
  *style = page.gridLineType >= 1 && page.gridLineType <= 5 ? page.gridLineType + (page.gridFine != 0 ? 10 : 0) : 0;
}

IMPLEMENT_DYNAMIC(CPageSetDlg, CDialog)
BEGIN_MESSAGE_MAP(CPageSetDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CPageSetDlg::kTab, OnTabChanged)
ON_BN_CLICKED(CPageSetDlg::kOkButton, OnOK)
ON_BN_CLICKED(CPageSetDlg::kCancelButton, OnCancel)
ON_WM_SIZE()
END_MESSAGE_MAP()

CPageSetDlg::CPageSetDlg(CWnd* parent) : CDialog(kTemplate, parent), m_parent(parent) {
  m_caption = CString(FGetIdMsg("MQTT_PAG_CAP_TITLE"));
}

// The pages point to m_preview and m_tab, so they are deleted here, before those members are
// destroyed.
CPageSetDlg::~CPageSetDlg() { DeleteTabPages(m_pages, 5); }

BOOL CPageSetDlg::SetWorkData(const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows) {
  // Full copies, so edits in the dialog do not touch the caller's settings or rows.
  g_workPageSet = page;
  g_workRows = rows;
  return TRUE;
}

void CPageSetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kTab, m_tab);
}

BOOL CPageSetDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_tab; CreateTabs depends on it.
  CDialog::OnInitDialog();
  CenterWindow();
  SetWindowText(m_caption);
  CreateSettingsPreview(this, m_preview, kPreviewPlace, kPreview, 4);
  return CreateTabs();
}

BOOL CPageSetDlg::CreateTabs() {
  for (int i = 0; i < 5; ++i) {
    const CString caption(FGetIdMsg(kTabs[i].caption));
    m_tab.InsertItem(i, caption);
    switch (i) {
      case 0:
        m_pages[i] = new CPageSetGeneralPage(&m_preview, &m_tab);
        break;
      case 1:
        m_pages[i] = new CPageSetFontPage(&m_preview, &m_tab);
        break;
      case 2:
        m_pages[i] = new CPageSetColorPage(&m_preview, &m_tab);
        break;
      case 3:
        m_pages[i] = new CPageSetGridPage(&m_preview, &m_tab);
        break;
      default:
        m_pages[i] = new CPageSetSortPage(&m_preview, &m_tab);
    }
    // The page is already in m_pages, so if its window cannot be made the destructor still deletes
    // it; later slots stay null, which the tab helpers allow for.
    if (!m_pages[i]->Create(kTabs[i].resource, &m_tab)) {
      CString text;
      text.Format("[%s] tab creation failure!!", static_cast<const char*>(caption));
      FShowStrMsg("", MB_ICONINFORMATION, text.str(), "");
      return FALSE;
    }
  }
  // Each Create above loads its template through the switched resource handle, so the old one
  // returns only after the loop.
  if (m_prevResources) AfxSetResourceHandle(m_prevResources);
  m_tab.SetCurSel(RecentTab("RECENT_PAGESET", m_tab.GetItemCount()));
  // SetCurSel sends no selection notice, so the remembered page has to be shown explicitly.
  ShowSelectedPage();
  LayoutPages();
  return TRUE;
}

void ShowTabPage(CTabCtrl& tab, CDialog* const* pages, int count) {
  // Hiding them all first means the previously shown page need not be known; with no tab selected,
  // none is shown.
  for (int i = 0; i < count; ++i)
    if (pages[i] && pages[i]->m_hWnd) pages[i]->ShowWindow(SW_HIDE);
  const int selected = tab.GetCurSel();
  if (selected >= 0 && selected < count && pages[selected] && pages[selected]->m_hWnd)
    pages[selected]->ShowWindow(SW_SHOW);
}

void LayoutTabPages(CTabCtrl& tab, CDialog* const* pages, int count) {
  if (!tab.m_hWnd) return;
  CRect frame;
  tab.GetWindowRect(&frame);
  // The pages are children of the tab control, so positions count from its corner. A 400 by 300
  // control gives a page of 396 by 275, starting 21 down to clear the tab captions and ending 4
  // above the bottom edge.
  for (int i = 0; i < count; ++i)
    if (pages[i] && pages[i]->m_hWnd) pages[i]->MoveWindow(2, 21, frame.Width() - 4, frame.Height() - 25, TRUE);
}

// Empty, no number (read as 0) or no tab's index: the first tab.
int RecentTab(const char* key, int tabs) {
  const CString recent = GetQuoteDatValue(key);
  const int index = recent.IsEmpty() ? 0 : std::atoi(recent);
  return index < 0 || index >= tabs ? 0 : index;
}

void SaveRecentTab(const char* key, CTabCtrl& tab) {
  CString text;
  // Without a selected tab this stores -1, which RecentTab turns into the first tab.
  text.Format("%d", tab.GetCurSel());
  SetQuoteDatValue(key, text);
}

void DeleteTabPages(CDialog** pages, int count) {
  for (int i = 0; i < count; ++i) {
    // The window goes before the object, so its closing messages still reach a complete page.
    // Nulling the slot makes a second call harmless.
    if (pages[i] && pages[i]->m_hWnd) pages[i]->DestroyWindow();
    delete pages[i];
    pages[i] = nullptr;
  }
}

void CPageSetDlg::ShowSelectedPage() { ShowTabPage(m_tab, m_pages, 5); }

void CPageSetDlg::LayoutPages() { LayoutTabPages(m_tab, m_pages, 5); }

void CPageSetDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  ShowSelectedPage();
  *result = 0;
}

void CPageSetDlg::OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); }

void CPageSetDlg::SaveRecentPage() { SaveRecentTab("RECENT_PAGESET", m_tab); }

void CPageSetDlg::OnOK() {
  // Text still standing in the font boxes must reach the working copies before they are posted.
  // The page may be null or without a window if tab creation stopped early.
  if (auto* fonts = static_cast<CPageSetFontPage*>(m_pages[1]); fonts && fonts->m_hWnd) fonts->CommitTypedText();
  // PostMessage returns at once, and the page reads the copies when the message arrives, perhaps
  // after this dialog is gone; hence addresses of globals, not of members.
  if (m_parent && m_parent->m_hWnd)
    m_parent->PostMessage(g_msgRefreshPage, reinterpret_cast<WPARAM>(&g_workPageSet),
                          reinterpret_cast<LPARAM>(&g_workRows));
  SaveRecentPage();
  EndDialog(IDOK);
}

void CPageSetDlg::OnCancel() {
  // The tab is remembered on cancel as well. The edited copies are simply not posted, and the next
  // SetWorkData overwrites them.
  SaveRecentPage();
  EndDialog(IDCANCEL);
}

void CQuoteDlg::OpenPageSettings() {
  CPageSetDlg dialog(this);
  dialog.m_prevResources = AfxGetResourceHandle();
  AfxSetResourceHandle(QuoteModuleHandle());
  dialog.SetWorkData(settings, rows);
  // The result is not needed, as accepted settings arrive through the posted message.
  dialog.DoModal();
  AfxSetResourceHandle(dialog.m_prevResources);
}
