// The board screen: up to four pages with their tab strip along the bottom,
// the tab menu's page commands, the forwarding of commands to the current
// page, and the pages kept in the workspace parameter QUOTE_TAB_LIST.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include "QNLog.h"
#include "QnCommonData.h"
#include "QuoteModel.h"
#include "dialogs/CustomTabCtrl.h"
#include "platform/path.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"
#include "platform/win.h"

namespace {

constexpr UINT kScreenDialog = 2002, kDocTemplate = 2000, kTabMenu = 2001;
constexpr UINT kCmdNewTab = 35005, kCmdDeletePage = 35032, kCmdNewPage = 35033, kCmdOpenPage = 35034,
               kCmdRenamePage = 35035, kCmdSavePage = 35036, kCmdRowData = 35009;
constexpr UINT_PTR kShowTimer = 0;

// The position in this table is the column kind's index, both for QuoteColumnKindKey and for
// columnKinds, which OnInitDialog fills in the same order. Inserting a key in the middle would
// shift every kind after it.
const char* const kColumnKindKeys[] = {
    "MQTT_STYPE_BASIC",      "MQTT_STYPE_SYSTEM",   "MQTT_STYPE_INDICATOR",    "MQTT_STYPE_DEFINE",
    "MQTT_STYPE_NEWS",       "MQTT_COL_CODE",       "MQTT_COL_SYMBOLNAME",     "MQTT_COL_INTERVAL",
    "MQTT_COL_FILLEDTIME",   "MQTT_COL_YCLOSE",     "MQTT_COL_CLOSE",          "MQTT_COL_OPEN",
    "MQTT_COL_HIGH",         "MQTT_COL_LOW",        "MQTT_COL_SETTLEMENT_PRICE", "MQTT_COL_TREND",
    "MQTT_COL_NETCHANGE",    "MQTT_COL_CHANGERATE", "MQTT_COL_PRICEFLAG",      "MQTT_COL_VOL",
    "MQTT_COL_OI",           "MQTT_COL_AVOL",       "MQTT_COL_ASKPRICE",       "MQTT_COL_ASKVOL",
    "MQTT_COL_BIDPRICE",     "MQTT_COL_BIDVOL",     "MQTT_COL_TOTALBIDVOL",    "MQTT_COL_TOTALASKVOL",
    "MQTT_COL_TOTALBIDCNT",  "MQTT_COL_TOTALASKCNT", "MQTT_COL_NAME",          "MQTT_COL_MONTH",
    "MQTT_COL_2YCLOSE",      "MQTT_COL_3YCLOSE",    "MQTT_COL_4YCLOSE",        "MQTT_COL_DATE",
};
static_assert(sizeof kColumnKindKeys / sizeof kColumnKindKeys[0] == 36);

const char kNoPage[] = "Can't find selected page.";
const char kPageSeparator[] = "$^$", kNameSeparator[] = "$~$";
// Marks the next character as plain text in a saved tab list, so that names and page texts may
// themselves contain the separators.
constexpr char kEscape = 0x7F;

CString Format1(const CString& format, int value) {
  CString text;
  text.Format(format, value);
  return text;
}

// Splits at the first occurrence of the separator; false without one.
bool SplitOnce(const std::string& text, const std::string& separator, std::string* head, std::string* tail) {
  // The outputs are written only when the separator is found. "A$~$ x" gives the head "A" and the
  // tail " x", with the blank still in it.
  size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  *head = text.substr(0, at);
  *tail = text.substr(at + separator.size());
  return true;
}

}  // namespace

// Indexes 0 to 35 give a key; a negative or larger one gives null, which the caller has to check.
const char* QuoteColumnKindKey(int index) {
  return index >= 0 && index < int(sizeof kColumnKindKeys / sizeof kColumnKindKeys[0]) ? kColumnKindKeys[index]
                                                                                        : nullptr;
}

// Breaks up every separator inside the text by putting kEscape before a '~' or '^' that follows a
// '$'. The text "$~$" becomes '$', kEscape, '~', '$', in which a search for "$~$" finds nothing.
// An escape character already in the text is doubled, so that UnescapeTabListText gives it back
// once.
CString EscapeTabListText(const CString& text) {
  const std::string in = text.str();
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == kEscape || ((c == '~' || c == '^') && i > 0 && in[i - 1] == '$')) out += kEscape;
    out += c;
  }
  return CString(out.c_str());
}

// Reverses EscapeTabListText: an escape is dropped and the character after it is taken as it
// stands, even if that is another escape. A lone escape at the very end has nothing to protect and
// is kept.
CString UnescapeTabListText(const CString& text) {
  const std::string in = text.str();
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == kEscape && i + 1 < in.size()) ++i;
    out += in[i];
  }
  return CString(out.c_str());
}

IMPLEMENT_DYNAMIC(CQuoteContainDlg, CQNBaseDlg)
BEGIN_MESSAGE_MAP(CQuoteContainDlg, CQNBaseDlg)
ON_WM_SIZE()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_NOTIFY(TSN_SELECT, CQuoteContainDlg::kTabStripId, OnTabSelect)
ON_NOTIFY(TSN_LABELCOMMIT, CQuoteContainDlg::kTabStripId, OnTabLabelCommit)
ON_COMMAND(kCmdNewPage, OnNewPage)
ON_COMMAND(kCmdOpenPage, OnOpenPage)
ON_COMMAND(kCmdRenamePage, OnRenamePage)
ON_COMMAND(kCmdDeletePage, OnDeletePage)
ON_COMMAND(kCmdSavePage, OnSavePage)
ON_COMMAND_RANGE(35005, 35031, OnPageCommand)
ON_UPDATE_COMMAND_UI(kCmdRowData, OnUpdateRowData)
END_MESSAGE_MAP()

CQuoteContainDlg::CQuoteContainDlg(CWnd* parent) : CQNBaseDlg(kScreenDialog, parent) {
  title = CString(FGetIdMsg("MQTT_TITLE_QUOTE"));
  SetFrmTitle(title);
}

// The board owns its pages. OnDestroy normally empties the list already, so this loop deletes
// pages only when some are left, such as when the window was never destroyed through it.
CQuoteContainDlg::~CQuoteContainDlg() {
  for (CQuoteDlg* page : pages) delete page;
  pages.clear();
}

BOOL CQuoteContainDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  SetFrmTitle(title);
  const CString fontName(FGetIdMsg("MQTT_DEFAULT_FONTNAME"));
  // A hidden grid of one pixel that serves MeasureHeaderHeight. If it cannot be created the board
  // still opens, and that method returns 0.
  if (measureGrid.Create("", WS_CHILD, CRect(0, kTabStripHeight, 1, kTabStripHeight + 1), this, kMeasureGridId)) {
    CFontDispatch font = measureGrid.GetFont();
    font.SetCharset(128);
    measureGrid.SetFont(font);
    measureGrid.SetFontName(fontName);
    measureGrid.ShowWindow(SW_HIDE);
    measureGrid.SendMessage(WM_SETREDRAW, 1, 0);
  }
  columnKinds.RemoveAll();
  for (const char* key : kColumnKindKeys) columnKinds.Add(CString(FGetIdMsg(key)));
  FillQuoteTextTable();

  CRect client;
  GetClientRect(&client);
  m_pTabs = std::make_unique<CCustomTabCtrl>();
  CRect strip(0, client.bottom - kTabStripHeight, client.right, client.bottom);
  if (m_pTabs->Create(WS_CHILD | WS_VISIBLE, strip, this, kTabStripId)) {
    CFont font;
    // CreatePointFont counts in tenths of a point, so a configured size of 9 is passed as 90.
    font.CreatePointFont(std::atoi(FGetIdMsg("MQTT_DEFAULT_FONTSIZE").c_str()) * 10, fontName);
    LOGFONT logFont{};
    font.GetLogFont(&logFont);
    m_pTabs->SetStripFont(&logFont, FALSE);
  } else {
    m_pTabs.reset();
  }
  CString userFolder;
  userFolder.Format("%s%s", FnGetCommonData(OVPATH_HOME).c_str(), "\\user\\");
  platform::MakeFolders(platform::NativePath(userFolder.str()), 0755);
  AddLayoutCtrl(kTabStripId, 0, 1, 1, 1);
  if (m_pTabs) m_pTabs->ModifyStyle(0, TSS_RENAMEABLE);

  // The first source that yields pages wins: the workspace's list, then the pages of the board
  // closed last, then one new page. The tab strip must exist by now, as all three add tabs to it.
  const CString saved = GetParam("QUOTE_TAB_LIST");
  if (!saved.IsEmpty())
    RestoreTabs(saved);
  else if (!ReopenClosedPages())
    AddNewPage();
  if (m_pTabs) m_pTabs->SetCurSel(0);
  // OnTimer selects the current page half a second later. RestoreTabs only creates its pages and
  // does not call SelectPage itself.
  StartQuoteTimer(this, kShowTimer, 500);
  return TRUE;
}

namespace {
// Whether the window lies in a screen of the main window (an MDI child)
// that is not the active one: the user has gone on to another screen.
bool OnInactiveScreen(CWnd* wnd) {
  // A window outside an MDI child has no such frame, and the answer is then false, so the board
  // counts as being on the active screen.
  auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, wnd->GetParentFrame());
  const CMDIFrameWnd* main = child ? child->GetMDIFrame() : nullptr;
  return main && main->MDIGetActive() != child;
}
}  // namespace

void CQuoteContainDlg::OnTimer(UINT_PTR id) {
  if (id != kShowTimer) return;
  // Stopped before the checks below, so the timer acts once whichever of them returns early.
  StopQuoteTimer(this, kShowTimer);
  // A board the user has left for another screen since it opened takes
  // neither the focus nor the activation back from that screen.
  if (OnInactiveScreen(this)) return;
  // A page the user has typed into already keeps its active cell: the
  // selection again would put the next code back into the first row.
  const CQuoteDlg* page = CurrentPage();
  if (page && page->userInput) return;
  if (m_pTabs && m_pTabs->GetCurSel() >= 0) SelectPage(m_pTabs->GetCurSel());
}

BOOL CQuoteContainDlg::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  if (dc) dc->FillSolidRect(&client, 0xFFFFFF);
  // TRUE reports the background as erased, which keeps the default handling from painting over the
  // white fill.
  return TRUE;
}

// The board hands the focus on to the page shown, as a dialog does to its
// control: keys typed into a board just opened or activated go into the
// page's grid.
void CQuoteContainDlg::OnSetFocus(CWnd*) {
  CQuoteDlg* page = CurrentPage();
  if (page && page->m_hWnd) page->SetFocus();
}

// The page covers the board except for the tab strip at the bottom. It is not yet in the pages
// list: the caller has to add it, and from then on the board deletes it.
CQuoteDlg* CQuoteContainDlg::CreatePage() {
  auto* page = new CQuoteDlg;
  page->Create(this);
  CRect rect;
  GetWindowRect(&rect);
  ScreenToClient(&rect);
  rect.bottom -= kTabStripHeight;
  if (page->m_hWnd) page->MoveWindow(&rect);
  return page;
}

// Tabs and pages are matched by position, so tab 2 shows pages[2]. Code that adds or removes one
// must do the same to the other at the same index. The result is null without a strip, without a
// selection, or while a tab has no page yet.
CQuoteDlg* CQuoteContainDlg::CurrentPage() const {
  if (!m_pTabs) return nullptr;
  const int index = m_pTabs->GetCurSel();
  return index >= 0 && index < int(pages.size()) ? pages[size_t(index)] : nullptr;
}

// Starts at the number of tabs and counts up until no label matches. With three tabs it tries 3
// first, and if a tab already has that name, 4. The message format must give a different name for
// each number, as the loop has no other end.
CString CQuoteContainDlg::MakeNewPageName() const {
  const CString format(FGetIdMsg("MQTT_DAT_NEW_PAGENAME"));
  const int count = m_pTabs ? m_pTabs->GetItemCount() : 0;
  for (int n = count;; ++n) {
    const CString name = Format1(format, n);
    bool taken = false;
    for (int i = 0; i < count && !taken; ++i) {
      CString label;
      m_pTabs->GetItemText(i, label);
      taken = label == name;
    }
    if (!taken) return name;
  }
}

// True means there is room for another page. At kPageLimit tabs it tells the user and returns
// false, so callers just stop without a message of their own.
bool CQuoteContainDlg::PageLimitCheck() {
  if (!m_pTabs || m_pTabs->GetItemCount() < kPageLimit) return true;
  FShowStrMsg("", MB_ICONINFORMATION, Format1(CString(FGetIdMsg("MQTI_PAGE_RESITRCT")), kPageLimit).str(), "");
  return false;
}

void CQuoteContainDlg::AddNewPage() {
  if (!m_pTabs) return;
  const CString name = MakeNewPageName();
  m_pTabs->InsertItem(m_pTabs->GetItemCount(), name);
  CQuoteDlg* page = CreatePage();
  if (page->m_hWnd) page->ShowWindow(SW_HIDE);
  // The page joins the list before its tab becomes current, so that CurrentPage finds it at the
  // new index if the selection change is handled at once.
  pages.push_back(page);
  m_pTabs->SetCurSel(m_pTabs->GetItemCount() - 1);
  page->SetPageName(name);
  SetFrmTitle("[" + name + "]");
  page->ExecuteCommand(35014, name, 1);
  CRect client;
  GetClientRect(&client);
  if (page->m_hWnd) {
    page->SetWindowPos(nullptr, 0, 0, client.Width() - 2, client.Height() - kTabStripHeight,
                       SWP_NOMOVE | SWP_NOZORDER);
    page->ShowWindow(SW_SHOW);
  }
  SelectPage(int(pages.size()) - 1);
}

// Hides the other pages before showing the chosen one. The range check comes after the hiding, so
// an index such as -1 leaves every page hidden and the title unchanged.
void CQuoteContainDlg::SelectPage(int index) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (int(i) != index && pages[i]->m_hWnd) pages[i]->ShowWindow(SW_HIDE);
  if (index < 0 || index >= int(pages.size())) return;
  CQuoteDlg* page = pages[size_t(index)];
  if (!page->m_hWnd) return;
  page->ShowWindow(SW_SHOW);
  CString label;
  if (m_pTabs) m_pTabs->GetItemText(index, label);
  SetFrmTitle("[" + label + "]");
  page->SetFocus();
  page->SetActiveWindow();
  if (page->grid.m_hWnd) {
    // Puts the cursor into the first cell, which discards the cell the user was on. OnTimer
    // therefore leaves out this call for a page that already has user input.
    page->grid.SetActiveCell(1, 1);
    page->grid.SetSelection(1, 1, 1, 1);
  }
}

void CQuoteContainDlg::RenameCurrentTab(const CString& name) {
  SetFrmTitle("[" + name + "]");
  if (m_pTabs && m_pTabs->GetCurSel() >= 0) m_pTabs->SetItemText(m_pTabs->GetCurSel(), name);
}

// Copies the font of the page grid's cell in column 1, row -1000 to the same cell of the hidden
// grid and asks that grid for the height the text needs. The font getters and setters work on the
// cell chosen by SetCol and SetRow, so those calls come first; the page grid is left on that cell.
int CQuoteContainDlg::MeasureHeaderHeight(CSpreadSheet& pageGrid) {
  if (!measureGrid.m_hWnd || !pageGrid.m_hWnd) return 0;
  pageGrid.SetCol(1);
  pageGrid.SetRow(-1000);
  measureGrid.SetCol(1);
  measureGrid.SetRow(-1000);
  measureGrid.SetFontName(pageGrid.Grid() ? pageGrid.Grid()->FontAt(1, -1000).name.c_str() : "");
  measureGrid.SetFontSize(pageGrid.GetFontSize());
  measureGrid.SetFontBold(pageGrid.GetFontBold());
  measureGrid.SetFontItalic(pageGrid.GetFontItalic());
  measureGrid.SetFontStrikethru(pageGrid.GetFontStrikethru());
  measureGrid.SetFontUnderline(pageGrid.GetFontUnderline());
  return int(measureGrid.GetMaxTextRowHeight(-1000));
}

void CQuoteContainDlg::OnContextMenu(CWnd*, CPoint point) {
  if (!m_pTabs || !m_pTabs->m_hWnd) return;
  CRect strip;
  m_pTabs->GetWindowRect(&strip);
  // Both the point and the window rectangle are in screen coordinates, so they compare directly. A
  // click elsewhere on the board opens no menu.
  if (!strip.PtInRect(point)) return;
  CMenu menu;
  // While this object lives, resources are looked up in the quote module, where the tab menu is;
  // it has to be created before LoadMenu.
  AfxResourceModule scope(QuoteModuleHandle());
  if (!menu.LoadMenu(kTabMenu)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // The last page cannot be deleted from the menu, so the board keeps at least one; at the limit,
  // a new one cannot be added.
  if (m_pTabs->GetItemCount() == 1) popup->EnableMenuItem(kCmdDeletePage, MF_BYCOMMAND | MF_GRAYED);
  if (m_pTabs->GetItemCount() == kPageLimit) popup->EnableMenuItem(kCmdNewPage, MF_BYCOMMAND | MF_GRAYED);
  popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CQuoteContainDlg::OnNewPage() {
  if (PageLimitCheck()) AddNewPage();
}

void CQuoteContainDlg::OnOpenPage() {
  if (!PageLimitCheck()) return;
  const CString name = AskPageToOpen();
  if (!name.IsEmpty()) OpenPageInNewTab(name);
}

// Does not check the page limit itself: OnOpenPage does so before asking for a name, and
// ReopenClosedPages passes names that were open together in one board.
void CQuoteContainDlg::OpenPageInNewTab(const CString& name) {
  BeginWaitCursor();
  CQuoteDlg* page = CreatePage();
  pages.push_back(page);
  page->ExecuteCommand(35020, name, 0);
  if (m_pTabs) {
    m_pTabs->InsertItem(m_pTabs->GetItemCount(), name);
    m_pTabs->SetCurSel(m_pTabs->GetItemCount() - 1);
  }
  SelectPage(int(pages.size()) - 1);
  EndWaitCursor();
}

void CQuoteContainDlg::OnRenamePage() {
  // Only starts the editing of the label. The new text arrives later in OnTabLabelCommit, which
  // renames the page.
  if (!m_pTabs || m_pTabs->EditLabel(m_pTabs->GetCurSel(), TRUE) == 0) {
    unsigned style = MB_ICONINFORMATION;
    FShowIdMsg("", style, "MQTI_FAIL_RENAME");
  }
}

// A result of 1 refuses the new label and 0 accepts it. An empty text is refused and the tab gets
// the page's present name back.
void CQuoteContainDlg::OnTabLabelCommit(NMHDR* header, LRESULT* result) {
  *result = 0;
  CQuoteDlg* page = CurrentPage();
  if (!page) {
    *result = 1;
    return;
  }
  const auto* notice = reinterpret_cast<const NMTABSTRIP*>(header);
  const CString text(notice->text);
  if (text.IsEmpty()) {
    *result = 1;
    unsigned style = MB_ICONINFORMATION;
    FShowIdMsg("", style, "MQTI_INVALID_NAME");
    m_pTabs->SetItemText(m_pTabs->GetCurSel(), page->settings.name);
    return;
  }
  // The name is kept in two places: the page's settings, which TabListText saves, and the tab
  // label, which SelectPage uses for the title. Both have to change together.
  page->SetPageName(text);
  RenameCurrentTab(text);
}

void CQuoteContainDlg::OnDeletePage() {
  if (!m_pTabs) return;
  const int index = m_pTabs->GetCurSel();
  if (index < 0 || index >= int(pages.size())) return;
  CString label;
  m_pTabs->GetItemText(index, label);
  const CString question(qnlog::FillMessageText(FGetIdMsg("MQTQ_CONFIRM_DELETE"), {label.GetString()}));
  if (FShowStrMsg("", MB_YESNO, question.str(), "") == IDNO) return;
  CQuoteDlg* page = pages[size_t(index)];
  // Set before the window goes, so that the page can tell during its destruction that it is being
  // closed.
  page->closing = 1;
  if (page->m_hWnd) page->DestroyWindow();
  // The page leaves the list before its tab is deleted, so that positions already match if the
  // strip selects a neighbour. The object is deleted last, when neither refers to it any more.
  pages.erase(pages.begin() + index);
  m_pTabs->DeleteItem(index);
  delete page;
  if (m_pTabs->GetCurSel() >= 0) SelectPage(m_pTabs->GetCurSel());
}

void CQuoteContainDlg::OnSavePage() {
  if (CQuoteDlg* page = CurrentPage()) page->ExecuteCommand(kCmdSavePage, "", 0);
}

void CQuoteContainDlg::OnTabSelect(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_pTabs && m_pTabs->GetCurSel() >= 0 && m_pTabs->GetCurSel() < int(pages.size()))
    SelectPage(m_pTabs->GetCurSel());
}

// Receives the whole range 35005 to 35031 and passes it to the current page, except 35005, which
// adds a tab and so belongs to the board. The tab menu's commands from 35032 on have handlers of
// their own.
void CQuoteContainDlg::OnPageCommand(UINT id) {
  if (id == kCmdNewTab) {
    OnNewPage();
    return;
  }
  if (CQuoteDlg* page = CurrentPage()) {
    page->ExecuteCommand(int(id), "", 0);
    return;
  }
  FShowStrMsg("", MB_ICONINFORMATION, kNoPage, "");
}

void CQuoteContainDlg::OnUpdateRowData(CCmdUI* ui) {
  if (CQuoteDlg* page = CurrentPage()) {
    // Command 100 is used as a question here: the page's answer decides whether the menu item is
    // enabled.
    ui->Enable(page->ExecuteCommand(100, "", 0));
    return;
  }
  FShowStrMsg("", MB_ICONINFORMATION, kNoPage, "");
}

BOOL CQuoteContainDlg::CallFunction(int code, CString text, int value, UINT, LPARAM) {
  if (code == int(kCmdNewTab)) {
    OnNewPage();
    return 1;
  }
  CQuoteDlg* page = CurrentPage();
  return page ? page->ExecuteCommand(code, text, value) : 0;
}

// Writes the pages in tab order. Pages A and B give "A$~$ textA$^$B$~$ textB$^$"; the separator
// after the last page leaves an empty entry, which RestoreTabs skips. Name and text are escaped
// separately, before the real separators are added.
CString CQuoteContainDlg::TabListText() const {
  CString list;
  for (CQuoteDlg* page : pages) {
    list += EscapeTabListText(page->settings.name);
    list += kNameSeparator;
    list += " ";
    list += EscapeTabListText(QuotePageToText(page->settings.name, page->settings, page->rows));
    list += kPageSeparator;
  }
  return list;
}

void CQuoteContainDlg::OnSaveWorkspaceData() { SetParam("QUOTE_TAB_LIST", TabListText()); }

// Reads what TabListText wrote. An entry without a name separator ends the reading: one new page
// is added, the user is told, and the pages restored before it stay.
void CQuoteContainDlg::RestoreTabs(const CString& text) {
  BeginWaitCursor();
  for (const std::string& entry : SplitBySeparator(text.str(), kPageSeparator, 0)) {
    if (entry.empty()) continue;
    std::string name, pageText;
    if (!SplitOnce(entry, kNameSeparator, &name, &pageText)) {
      AddNewPage();
      unsigned style = MB_ICONINFORMATION;
      FShowIdMsg("", style, "MQTI_INVALID_WORKSPACE");
      break;
    }
    // The blank written after the separator is not part of the text.
    if (!pageText.empty() && pageText[0] == ' ') pageText.erase(0, 1);
    // Unescaping has to wait until the entry is split, as it brings back any separators that
    // belong to the name or the text.
    const CString pageName = UnescapeTabListText(CString(name.c_str()));
    CQuoteDlg* page = CreatePage();
    pages.push_back(page);
    // Handed over before command 35020 runs, because that command is given only the page name and
    // the text has to be in place by then.
    page->pendingPageText = UnescapeTabListText(CString(pageText.c_str()));
    if (m_pTabs) m_pTabs->InsertItem(m_pTabs->GetItemCount(), pageName);
    page->ExecuteCommand(35020, pageName, 0);
  }
  // A list that named no page leaves the board with one new page, not none.
  if (pages.empty()) AddNewPage();
  EndWaitCursor();
}

void CQuoteContainDlg::OnSize(UINT type, int cx, int cy) {
  CQNBaseDlg::OnSize(type, cx, cy);
  // A size message can arrive before OnInitDialog has made the strip; there is nothing to lay out
  // then.
  if (!m_pTabs || !m_pTabs->m_hWnd) return;
  m_pTabs->SetWindowPos(nullptr, 0, cy - kTabStripHeight, cx, kTabStripHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
  for (CQuoteDlg* page : pages)
    if (page->m_hWnd) page->SetWindowPos(nullptr, 0, 0, cx + 1, cy - 16, SWP_NOMOVE | SWP_NOZORDER);
  if (measureGrid.m_hWnd)
    ::SetWindowPos(measureGrid.m_hWnd, HWND_BOTTOM, 0, kTabStripHeight, 1, 1, SWP_HIDEWINDOW);
}

namespace {
// The pages of the board closed last in this run, in tab order: a board
// opened again without a workspace's tab list opens them from their files.
std::vector<CString>& ClosedBoardPages() {
  // Lives as long as the process and is shared by all boards, so it outlasts the board that filled
  // it.
  static std::vector<CString> names;
  return names;
}
}  // namespace

// Returns false when it opened nothing, and the caller then adds a new page. The limit of two
// applies to the names remembered, not to those still stored: of two names with one file gone, the
// other is still opened and the result is true. Names are compared without regard to case.
bool CQuoteContainDlg::ReopenClosedPages() {
  // One page comes back as a new board's first page does (from the page
  // file saved last); more are opened one a tab, as their files hold them.
  std::vector<CString> names = ClosedBoardPages();
  if (names.size() < 2) return false;
  CStringArray stored;
  ListQuotePages("PAGE", stored);
  std::erase_if(names, [&](const CString& name) {
    for (int i = 0; i < stored.GetSize(); ++i)
      if (stored[i].CompareNoCase(name) == 0) return false;
    return true;
  });
  if (names.empty()) return false;
  for (const CString& name : names) OpenPageInNewTab(name);
  SelectPage(0);
  return true;
}

void CQuoteContainDlg::OnDestroy() {
  CQNBaseDlg::OnDestroy();
  StopQuoteTimer(this, kShowTimer);
  // The list describes one board only, so the names of a board closed earlier are dropped. Pages
  // without a file name are left out, as they could not be opened by name.
  ClosedBoardPages().clear();
  for (CQuoteDlg* page : pages)
    if (!page->pageFileName.IsEmpty()) ClosedBoardPages().push_back(page->pageFileName);
  // Each page goes into its page file as it is, so that the codes typed
  // into it come back when the board opens that page again (a new board's
  // first page reopens its file, a restart too); a page left unchanged
  // keeps its file, which another board showing the page may have written.
  for (CQuoteDlg* page : pages) page->SaveIfChanged();
  // Names and contents are collected above while all pages still exist; from here on they are
  // destroyed, last one first. The list ends empty, so the destructor deletes nothing twice.
  while (!pages.empty()) {
    CQuoteDlg* page = pages.back();
    page->closing = 1;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
    pages.pop_back();
  }
}

BOOL CQuoteContainDlg::DoHelp_() {
  OpenQuoteManual();
  return 1;
}

void OpenQuoteManual() {
  // The manual's address is a setting of quote.dat; only a web address is
  // handed to the shell.
  CString address = GetQuoteDatValue("MANUAL_URL");
  address.Trim();
  CString scheme = address.Left(8);
  scheme.MakeLower();
  if (scheme.Left(7) == "http://" || scheme == "https://")
    ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

void CQuoteContainDlg::DoFilePrint() {
  if (CQuoteDlg* page = CurrentPage()) page->ExecuteCommand(35030, "", 0);
}

void CQuoteContainDlg::DoFilePrintPreview() {
  if (CQuoteDlg* page = CurrentPage())
    page->PreviewPage();
  else
    FShowStrMsg("", MB_ICONINFORMATION, kNoPage, "");
}

void CQuoteContainDlg::DoRefresh() {
  // Refreshes the hidden pages as well, so a page is up to date when its tab is selected.
  for (CQuoteDlg* page : pages) page->DoRefreshValues();
}

CMultiDocTemplate* CQuoteContainDlg::InitDocTemplate() {
  return new CMyMultiDocTemplate(QuoteModuleHandle(), kDocTemplate, RUNTIME_CLASS(CQuoteDocument),
                                 RUNTIME_CLASS(CQuoteChildFrame), RUNTIME_CLASS(CQnView));
}
