// The board page's engine headers come before the framework's Qt.
#include "QuoteScreen.h"

#include <cstdlib>

#include "PageSetDlg.h"
#include "QNLog.h"

QuotePageInfo g_workPageSet;
std::vector<QuoteRowInfo> g_workRows;

namespace {

struct TabEntry {
  const char* caption;
  UINT resource;
};
constexpr TabEntry kTabs[5] = {{"MQTT_PAG_CAP_GENERAL", CPageSetGeneralPage::kTemplate},
                               {"MQTT_PAG_CAP_FONT", CPageSetFontPage::kTemplate},
                               {"MQTT_PAG_CAP_COLOR", CPageSetColorPage::kTemplate},
                               {"MQTT_PAG_CAP_GRID", CPageSetGridPage::kTemplate},
                               {"MQTT_PAG_CAP_SORT", CPageSetSortPage::kTemplate}};


}  // namespace

void CreateSettingsPreview(CWnd* dialog, CSpreadSheet& preview, int placeId, int id, LONG rsiColumn) {
  CRect place;
  if (CWnd* holder = dialog->GetDlgItem(placeId)) {
    holder->GetWindowRect(&place);
    dialog->ScreenToClient(&place);
  }
  preview.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, place, dialog, UINT(id));
  preview.SetMaxCols(rsiColumn + 4);
  preview.SetMaxRows(4);
  CFontDispatch font = preview.GetFont();
  font.SetCharset(128);
  preview.SetFont(font);
  preview.SetFontName(CString(FGetIdMsg("MQTT_DEFAULT_FONTNAME")));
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

CPageSetDlg::~CPageSetDlg() {
  for (CDialog*& page : m_pages) {
    if (page && page->m_hWnd) page->DestroyWindow();
    delete page;
    page = nullptr;
  }
}

BOOL CPageSetDlg::SetWorkData(const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows) {
  g_workPageSet = page;
  g_workRows = rows;
  return TRUE;
}

void CPageSetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kTab, m_tab);
}

BOOL CPageSetDlg::OnInitDialog() {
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
    if (!m_pages[i]->Create(kTabs[i].resource, &m_tab)) {
      CString text;
      text.Format("[%s] tab creation failure!!", static_cast<const char*>(caption));
      FShowStrMsg("", MB_ICONINFORMATION, text.str(), "");
      return FALSE;
    }
  }
  if (m_prevResources) AfxSetResourceHandle(m_prevResources);
  const CString recent = GetQuoteDatValue("RECENT_PAGESET");
  int index = recent.IsEmpty() ? 0 : std::atoi(recent);
  if (index < 0 || index >= m_tab.GetItemCount()) index = 0;
  m_tab.SetCurSel(index);
  ShowSelectedPage();
  LayoutPages();
  return TRUE;
}

void CPageSetDlg::ShowSelectedPage() {
  for (CDialog* page : m_pages)
    if (page && page->m_hWnd) page->ShowWindow(SW_HIDE);
  const int selected = m_tab.GetCurSel();
  if (selected >= 0 && selected < 5 && m_pages[selected] && m_pages[selected]->m_hWnd)
    m_pages[selected]->ShowWindow(SW_SHOW);
}

void CPageSetDlg::LayoutPages() {
  if (!m_tab.m_hWnd) return;
  CRect frame;
  m_tab.GetWindowRect(&frame);
  for (CDialog* page : m_pages)
    if (page && page->m_hWnd) page->MoveWindow(2, 21, frame.Width() - 4, frame.Height() - 25, TRUE);
}

void CPageSetDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  ShowSelectedPage();
  *result = 0;
}

void CPageSetDlg::OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); }

void CPageSetDlg::SaveRecentPage() {
  CString text;
  text.Format("%d", m_tab.GetCurSel());
  SetQuoteDatValue("RECENT_PAGESET", text);
}

void CPageSetDlg::OnOK() {
  if (auto* fonts = static_cast<CPageSetFontPage*>(m_pages[1]); fonts && fonts->m_hWnd) fonts->CommitTypedText();
  if (m_parent && m_parent->m_hWnd)
    m_parent->PostMessage(g_msgRefreshPage, reinterpret_cast<WPARAM>(&g_workPageSet),
                          reinterpret_cast<LPARAM>(&g_workRows));
  SaveRecentPage();
  EndDialog(IDOK);
}

void CPageSetDlg::OnCancel() {
  SaveRecentPage();
  EndDialog(IDCANCEL);
}

void CQuoteDlg::OpenPageSettings() {
  CPageSetDlg dialog(this);
  dialog.m_prevResources = AfxGetResourceHandle();
  AfxSetResourceHandle(QuoteModuleHandle());
  dialog.SetWorkData(settings, rows);
  dialog.DoModal();
  AfxSetResourceHandle(dialog.m_prevResources);
}
