// A board page's life: its port and grid, opening a stored page or ten
// default rows, reset, the default template, the page settings message,
// the command dispatch and the page's window handlers.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <ctime>
#include <set>

#include "QNDDELink.h"
#include "QNLog.h"
#include "QuoteModel.h"
#include "platform/mfc/app.h"
#include "platform/win.h"

namespace {

// Runs a board page from its construction to its destruction. OnInitDialog attaches the port and
// creates the grid; OpenPage loads or makes the rows, then builds, fills and lays out the grid and
// remembers the stored form, which SaveIfChanged compares later. Commands come through the message
// map or ExecuteCommand, and what the user does in the grid through OnGridEvent. Work that
// replaces rows switches the port's notices off first, and most such work also stops redrawing.
// The set of live pages lets other code test a page pointer before following it.
constexpr UINT kPageDialog = 2003;

// Holds addresses that are compared and not followed, so a pointer to a destroyed page can still
// be tested. There is no lock, so pages must be made, tested and destroyed on one thread.
std::set<const CQuoteDlg*>& LivePages() {
  static std::set<const CQuoteDlg*> pages;
  return pages;
}

QuoteTimerHook& TimerHook() {
  static QuoteTimerHook hook;
  return hook;
}

}  // namespace

CString QuoteLocalDate(long time) {
  const time_t t = time;
  std::tm local{};
  localtime_r(&t, &local);
  CString text;
  // tm counts years from 1900 and months from 0: 124, 0 and 5 give "20240105" in local time.
  text.Format("%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

// Returns the hook that was set before, so a caller can put it back.
QuoteTimerHook SetQuoteTimerHook(QuoteTimerHook hook) {
  QuoteTimerHook previous = TimerHook();
  TimerHook() = std::move(hook);
  return previous;
}

void StartQuoteTimer(CWnd* window, UINT_PTR id, UINT ms) {
  // A hook gets the call even for a page without a window; the real timer needs a window handle.
  if (TimerHook().set)
    TimerHook().set(window, id, ms);
  else if (window && window->m_hWnd)
    window->SetTimer(id, ms);
}

void StopQuoteTimer(CWnd* window, UINT_PTR id) {
  if (TimerHook().kill)
    TimerHook().kill(window, id);
  else if (window && window->m_hWnd)
    window->KillTimer(id);
}

IMPLEMENT_DYNAMIC(CQuoteDlg, CDialog)
BEGIN_MESSAGE_MAP(CQuoteDlg, CDialog)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_MESSAGE(CQuoteDlg::kAgentNotice, OnAgentNotice)
ON_REGISTERED_MESSAGE(g_msgRefreshPage, ApplyPageSettings)
ON_REGISTERED_MESSAGE(g_msgRefreshCell, OnRefreshCell)
ON_COMMAND_RANGE(50, 150, ToggleSpanColumn)
ON_REGISTERED_MESSAGE(g_msgSortGroup, OnSortGroupMessage)
ON_COMMAND(35005, OnNewPage)
ON_COMMAND(35007, SelectSymbols)
ON_BN_CLICKED(CQuoteDlg::kEllipsisButtonId, SelectSymbols)
ON_COMMAND(35008, ExportToExcelFile)
ON_COMMAND(35012, OpenChart)
ON_COMMAND(35021, AddSymbolList)
ON_COMMAND(35030, PrintPage)
ON_COMMAND(35027, OnSavePageFile)
ON_COMMAND(35028, OnDeletePageFile)
ON_COMMAND(35029, OnCopyRows)
ON_COMMAND(35031, OnPasteRows)
ON_COMMAND(35037, OnCopyLinks)
ON_COMMAND(35038, OnCopyLinksWithHeader)
ON_COMMAND(35041, OnCopyCells)
ON_COMMAND(35039, OnGridCut)
ON_COMMAND(35016, OnGridCopy)
ON_COMMAND(35040, OnGridPaste)
END_MESSAGE_MAP()

CQuoteDlg::CQuoteDlg(CWnd* parent) : CDialog(kPageDialog, parent) {
  // The page counts as live from here on, before it has a window.
  LivePages().insert(this);
  FDdeStart();
}

CQuoteDlg::~CQuoteDlg() {
  // Notices stop before the rows go, so that none arrives for a row being released. The port must
  // outlast the rows and is detached and deleted after them.
  NoticesOn(false);
  ReleaseAllRows();
  // Null when OnInitDialog has not run.
  if (port) {
    port->EnableNotice(false);
    port->Detach();
    delete port;
    port = nullptr;
  }
  m_dropTarget.Revoke();
  // Left to the end, so the page still counts as live while the steps above run.
  LivePages().erase(this);
}

bool CQuoteDlg::IsLivePage(const CQuoteDlg* page) { return page && LivePages().count(page) != 0; }

BOOL CQuoteDlg::Create(CQuoteContainDlg* board) {
  ownerBoard = board;
  // Makes the dialog template come from this library; it holds until the method returns.
  AfxResourceModule scope(QuoteModuleHandle());
  return CDialog::Create(kPageDialog, board);
}

BOOL CQuoteDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  settings = MakeDefaultPageInfo();
  port = new QN2::QnPortWin(m_hWnd, 0);
  // On failure the port object stays for the destructor to delete and no grid is created, one
  // reason why the other methods test grid.m_hWnd.
  if (!port->Attach("")) {
    FShowStrMsg("", MB_ICONINFORMATION, "Attaching port failed", "");
    return -1;
  }
  // OpenPage dates default rows by this server time, not by the clock of this machine.
  attachTime = port->GetServerTime();
  CRect client;
  GetClientRect(&client);
  grid.Create("", WS_CHILD | WS_VISIBLE, client, this, kGridId);
  // The sink keeps a pointer to this page, so the grid must not send events after the page is
  // gone.
  grid.SetEventSink([this](platform::activex::GridEvent& event) { OnGridEvent(event); });
  CFontDispatch font = grid.GetFont();
  font.SetCharset(128);
  grid.SetFont(font);
  const CString fontName(FGetIdMsg("MQTT_DEFAULT_FONTNAME"));
  grid.SetFontName(fontName);
  m_dropTarget.Register(this);
  grid.SetTextTipMode(4);
  grid.SetTextTipDelay(250);
  grid.SetTextTipAppearance(fontName, 10, FALSE, FALSE, 0xC8FFFF, 0);
  // Created without WS_VISIBLE, so the button stays hidden until it is placed beside a cell.
  ellipsisButton.Create("...", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, kEllipsisWidth, 16), this, kEllipsisButtonId);
  return TRUE;
}

void CQuoteDlg::SuspendRedraw(bool off) {
  // No count is kept here. When calls nest, as in ExecuteCommand, ResetPage and OpenPage, the
  // inner one passes TRUE on before the outer work is done.
  if (grid.m_hWnd) grid.SetReDraw(off ? FALSE : TRUE);
}

void CQuoteDlg::NoticesOn(bool on) {
  if (port) port->EnableNotice(on);
}

void CQuoteDlg::StartTimer(UINT_PTR id, UINT ms) { StartQuoteTimer(this, id, ms); }
void CQuoteDlg::StopTimer(UINT_PTR id) { StopQuoteTimer(this, id); }

void CQuoteDlg::SetPageName(const CString& name) {
  pageFileName = name;
  settings.name = name;
}

void CQuoteDlg::OpenPage(const CString& name) {
  SuspendRedraw(true);
  rows.clear();
  if (grid.m_hWnd) grid.SetMaxRows(0);
  BOOL read = FALSE;
  // The stored page is read into a copy, so a failed read or a page without rows leaves the
  // present settings in force.
  QuotePageInfo stored = settings;
  if (!pendingPageText.IsEmpty()) {
    read = QuotePageFromText(name, stored, rows, pendingPageText);
    // The pending text serves one opening only; the next one reads the stored page again.
    pendingPageText.Empty();
  } else {
    read = LoadQuotePage("PAGE", name, stored, rows);
  }
  // A page that reads well but has no rows is treated like one that cannot be read, so the grid
  // does not come up empty.
  if (read && !rows.empty()) {
    settings = stored;
  } else {
    rows.clear();
    const CString date = QuoteLocalDate(attachTime);
    for (int i = 0; i < 10; ++i) rows.push_back(MakeDefaultRow(date));
  }
  // pageFileName, under which SaveIfChanged writes, is not set here; command 35020 sets it before
  // it calls.
  settings.name = name;
  // The order matters: the grid needs its size before symbols are filled in, and the layout
  // measures and colours what is there.
  BuildGrid();
  ReloadSymbols();
  LayoutRows(-1, -1);
  // Taken after loading, so that SaveIfChanged sees only later changes.
  storedForm = StoredForm(settings, rows);
  SuspendRedraw(false);
}

void CQuoteDlg::SaveIfChanged() {
  if (pageFileName.IsEmpty()) return;
  const CString form = StoredForm(settings, rows);
  CFile stored;
  // Writing is skipped only if nothing changed and the file can still be opened; a page whose file
  // has gone is written again.
  if (form == storedForm && stored.Open(CQuotePage::FilePath("PAGE", pageFileName), CFile::modeRead)) return;
  // The remembered form moves on only after a successful save, so a failed one is tried again next
  // time.
  if (SaveQuotePage("PAGE", pageFileName, settings, rows)) storedForm = form;
}

void CQuoteDlg::ResetPage(int confirm) {
  if (confirm == 1) {
    unsigned style = MB_YESNO;
    if (FShowIdMsg("", style, "MQTQ_CONFIRM_DELETEALL") != IDYES) return;
  }
  // Switched off before the rows are released, and on again only when the new rows are in place.
  NoticesOn(false);
  ReleaseAllRows();
  if (grid.m_hWnd) grid.ClearBlock(1, 1, grid.GetMaxCols(), grid.GetMaxRows(), FALSE);
  if (confirm == 1) {
    // Has to be a copy, because OpenPage sets settings.name to the empty name it is given.
    const CString name = settings.name;
    OpenPage("");
    settings.name = name;
  } else {
    OpenPage(settings.name);
  }
  NoticesOn(true);
  if (grid.m_hWnd) {
    grid.SetFocus();
    grid.SetActiveCell(1, 1);
    grid.SetSelection(1, 1, 1, 1);
  }
}

void CQuoteDlg::ResetToDefaultTemplate(int confirm) {
  ResetPage(confirm);
  const CString name = GetDefaultTemplateName();
  // Without a default template the page stays as ResetPage left it.
  if (name.IsEmpty()) return;
  QuotePageInfo stored;
  std::vector<QuoteRowInfo> templateRows;
  // Only the settings of the template are used; its rows are read into a local list and dropped.
  if (!LoadQuotePage("TEMPLATE", name, stored, templateRows)) return;
  // Keeps the page's own name, which the template's would replace in the next line.
  stored.name = settings.name;
  settings = stored;
  LayoutRows(-1, -1);
}

LRESULT CQuoteDlg::ApplyPageSettings(WPARAM wParam, LPARAM lParam) {
  const auto* received = reinterpret_cast<const QuotePageInfo*>(wParam);
  const auto* receivedRows = reinterpret_cast<const std::vector<QuoteRowInfo>*>(lParam);
  if (!received || !receivedRows) return 0;
  SuspendRedraw(true);
  NoticesOn(false);
  // Settings and rows are copied, so the sender may drop its own after the call.
  settings = *received;
  rows = *receivedRows;
  // Each cell takes the page's value colours here, in place of the colours it came with.
  if (!settings.colors.empty())
    for (QuoteRowInfo& row : rows)
      for (QuoteCellInfo& cell : row.cells) {
        cell.textColor = settings.colors[0].textColor;
        cell.backColor = settings.colors[0].backColor;
      }
  SetPageName(received->name);
  if (ownerBoard) ownerBoard->RenameCurrentTab(received->name);
  LayoutRows(-1, -1);
  // LayoutRows has put back the row heights that came with the rows. This second call sets them
  // from the new fonts, and the loop stores them so that the next layout keeps them.
  ApplyFonts(1);
  for (size_t i = 0; i < rows.size(); ++i) rows[i].rowHeight = grid.GetRowHeight(LONG(i + 1));
  HideEllipsisButton();
  NoticesOn(true);
  SuspendRedraw(false);
  return 1;
}

int CQuoteDlg::ExecuteCommand(int code, const CString& text, int value) {
  // Code 100 is a question and changes nothing: 1 means the page is ready and data can be
  // selected.
  if (code == 100) return IsPageReady() && CanSelectData() ? 1 : 0;
  if (!IsPageReady()) return 0;
  // A command from the board: the same as one from the page's menu.
  EndCellEdit();
  // The return value tells only that the page was ready: a code without a case, or a command that
  // the user cancels, gives 1 too.
  switch (code) {
    case 35005:
      OnNewPage();
      break;
    case 35007:
      SelectSymbols();
      break;
    case 35012:
      OpenChart();
      break;
    case 35021:
      AddSymbolList();
      break;
    case 35008:
      ExportToExcelFile();
      break;
    case 35030:
      PrintPage();
      break;
    case 35009:
      OnSelectData();
      break;
    case 35006:
      OpenPageSettings();
      break;
    case 35010:
      OpenCellSettings();
      break;
    case 35015:
      SaveAsTemplate();
      break;
    case 35017:
      ApplyTemplate();
      break;
    case 35011:
      EditColumnSettings();
      break;
    case 35013:
      if (grid.m_hWnd) InsertRow(int(grid.GetActiveRow()));
      break;
    case 35019:
      OnDeleteRows();
      break;
    case 35014:
      SuspendRedraw(true);
      // A value of 1 resets without a question and applies the default template; any other value
      // asks first.
      if (value == 1)
        ResetToDefaultTemplate(0);
      else
        ResetPage(1);
      SuspendRedraw(false);
      break;
    case 35029:
      OnCopyRows();
      break;
    case 35031:
      OnPasteRows();
      break;
    // The board's ids for saving and deleting the page file differ from those in the page's
    // message map, 35027 and 35028.
    case 35036:
      OnSavePageFile();
      break;
    case 35032:
      OnDeletePageFile();
      break;
    case 35024:
    case 35025:
      SuspendRedraw(true);
      ChangeTextSize(code == 35024 ? 1 : -1);
      SuspendRedraw(false);
      break;
    case 35020:
      // An empty name or the name of the page already open does nothing, so a repeated command
      // does not reload the rows.
      if (!text.IsEmpty() && text != pageFileName) {
        if (grid.m_hWnd) grid.SetMaxRows(0);
        pageFileName = text;
        OpenPage(text);
      }
      break;
    default:
      break;
  }
  return 1;
}

void CQuoteDlg::DoRefreshValues() {
  if (!closing && port && port->IsConnected()) RefreshSnapshot();
}

void CQuoteDlg::OnTimer(UINT_PTR id) {
  // A timer that still fires while the page closes only stops itself.
  if (closing) {
    StopTimer(id);
    return;
  }
  // The sort timer keeps running; the others fire once.
  if (id == kSortTimer) {
    SortGroups(0, sortOrder, 0);
    return;
  }
  // Any id other than the two named ones goes to RestoreSymbolCell as a number, so the named ids
  // must lie outside the numbers used for flashes.
  StopTimer(id);
  if (id == kRefreshTimer) {
    RefreshIndicators();
    return;
  }
  // A row's flash has ended.
  RestoreSymbolCell(int(id));
}

void CQuoteDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A size message can come while the dialog is being created, before there is a grid.
  if (!grid.m_hWnd) return;
  SuspendRedraw(true);
  grid.MoveWindow(0, 0, cx, cy);
  SuspendRedraw(false);
}

void CQuoteDlg::OnDestroy() {
  CDialog::OnDestroy();
  StopTimer(kSortTimer);
  StopTimer(kRefreshTimer);
}

// The page's focus goes on to its grid, as a dialog's goes to its control.
void CQuoteDlg::OnSetFocus(CWnd*) {
  if (grid.m_hWnd) grid.SetFocus();
}

BOOL CQuoteDlg::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  if (dc) dc->FillSolidRect(&client, 0xFFFFFF);
  // TRUE tells Windows that the background is painted, so it does not erase it again.
  return TRUE;
}

// Escape minimises the page; it neither closes nor destroys it.
void CQuoteDlg::OnCancel() { ShowWindow(SW_MINIMIZE); }

// Escape is the grid's key (a cell editor ends its edit with it before the
// page sees it) and no dialog cancel: neither the page nor the board
// around it goes off the screen for a key meant for a cell.
BOOL CQuoteDlg::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_ESCAPE) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CQuoteDlg::OnGridEvent(platform::activex::GridEvent& event) {
  namespace ax = platform::activex;
  // Set before the event is handed on, so that the handlers below already see it.
  if (event.id == ax::kEvKeyDown || event.id == ax::kEvMouseDown) userInput = true;
  switch (event.id) {
    case ax::kEvDblClick:
      // A value cell's double-click opens its settings, not an editor: an
      // edit left open after the dialog would hold the price it was opened
      // on over the live one and hide an alert's colours.
      if (event.col > 1 && event.row >= 1) event.cancel = TRUE;
      OnGridDblClick(event.col, event.row, CPoint(int(event.x), int(event.y)));
      break;
    case ax::kEvChange: OnSymbolCellChanged(event.col, event.row); break;
    case ax::kEvKeyDown: OnGridKeyDown(event.keyCode, event.shift); break;
    case ax::kEvClick: OnCellClick(event.col, event.row); break;
    case ax::kEvRightClick: OnGridRightClick(event.col, event.row); break;
    case ax::kEvLeaveCell:
      // The cell being left is checked first; the cell being entered is then treated as if it had
      // been clicked, so moving by keyboard works like the mouse.
      CheckAppendRow(event.col, event.row);
      OnCellClick(event.newCol, event.newRow);
      break;
    case ax::kEvTextTipFetch: OnTextTip(event); break;
    case ax::kEvRowHeightChange: StoreRowHeights(); break;
    case ax::kEvColWidthChange: StoreColumnWidths(); break;
    case ax::kEvEditMode: OnEditModeChanged(event.col, event.row, event.mode); break;
    case ax::kEvMouseDown: OnGridMouseDown(event.button, event.x, event.y); break;
    case ax::kEvMouseMove: OnGridMouseMove(event.button, event.x, event.y); break;
    case ax::kEvMouseUp:
      if (event.button == 2) OnGridRightButtonUp(event.x, event.y);
      if (event.button == 1) OnGridMouseLeftUp(event.x, event.y);
      break;
    default: break;
  }
}
