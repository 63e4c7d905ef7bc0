// The library's entry, its document and frame, the board screen and the
// pages' drop target.
#include <set>

#include "QNLog.h"
#include "QNScreenEntry.h"
#include "QuoteModel.h"
#include "QuoteScreen.h"
#include "dialogs/CustomTabCtrl.h"
#include "platform/mfc/app.h"
#include "platform/resource.h"
#include "platform/win.h"

// Ties the board into the application: it registers the resources, window messages and drag
// format, creates the screen, and passes frame commands and drags on. DlgDllLoad hands a new board
// to CreateScreen, and the frame sends its command ids to whatever screen it holds. A drop target
// serves one page: Register binds it, the drag calls go to that page only for its own window, and
// Revoke ends the binding. ReadQuoteDragBlock checks the pointers in a drag before they are used.
extern "C" const unsigned char qtquote_rc[];
extern "C" const size_t qtquote_rc_size;
QN_REGISTER_RESOURCE("QTQuote", "RC", 1, qtquote_rc, qtquote_rc_size);
// The font name box's printer and TrueType glyphs.
extern "C" const unsigned char qtquote_glyphs[];
extern "C" const size_t qtquote_glyphs_size;
QN_REGISTER_RESOURCE("QTQuote", "BITMAP", 2030, qtquote_glyphs, qtquote_glyphs_size);

namespace {

UINT RegisterInProcess(const char* name) {
  UINT message = RegisterWindowMessageA(name);
  // REFRESH_PAGE and REFRESH_CELL carry raw pointers that the page's handlers follow, and those
  // mean something only inside this process.
  platform::MarkMessageInProcessOnly(message);
  return message;
}

}  // namespace

// The system gives these numbers at load time, so they cannot be case labels; the message map
// takes them through ON_REGISTERED_MESSAGE.
const UINT g_msgRefreshPage = RegisterInProcess("REFRESH_PAGE");
const UINT g_msgRefreshCell = RegisterInProcess("REFRESH_CELL");
const UINT g_msgSortGroup = RegisterWindowMessageA("SORT_GROUP");
const UINT g_msgRefreshColumn = RegisterWindowMessageA("REFRESH_COLUMN");
// Source and target of a drag must use this same number, or GetGlobalData finds no block.
const UINT g_cfKeyData = RegisterClipboardFormatA("ORVANE_CLIPFORMAT_KEYDATA");

// The name has to match the one under which the resources above are registered.
HINSTANCE QuoteModuleHandle() { return AfxModuleHandle("QTQuote"); }

extern "C" CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT createMode, CMapStringToString* initMap, UINT showValue) {
  return CreateScreen(new CQuoteContainDlg(parent), createMode, initMap, showValue, "Market Scanner");
}

// ---- document and frame

IMPLEMENT_DYNCREATE(CQuoteDocument, CQNDocument)
BEGIN_MESSAGE_MAP(CQuoteDocument, CQNDocument)
END_MESSAGE_MAP()
CQuoteDocument::~CQuoteDocument() = default;

IMPLEMENT_DYNCREATE(CQuoteChildFrame, CQNChildFrm)
BEGIN_MESSAGE_MAP(CQuoteChildFrame, CQNChildFrm)
ON_COMMAND_RANGE(CQuoteChildFrame::kFirstBoardCommand, CQuoteChildFrame::kLastBoardCommand, OnBoardCommand)
END_MESSAGE_MAP()
CQuoteChildFrame::~CQuoteChildFrame() = default;

void CQuoteChildFrame::OnBoardCommand(UINT id) {
  if (CQNBaseDlg* screen = GetScreen()) {
    // The id goes on unchanged as the function code; the message map has already limited it to the
    // board's range.
    screen->CallFunction(int(id), "", 0, 0, 0);
    return;
  }
  FShowStrMsg("", MB_ICONINFORMATION, FGetIdMsg("MQTT_TITLE_QUOTE") + " Can't find parent window", "");
}

// ---- pages and their drop target

bool ReadQuoteDragBlock(COleDataObject* data, const CQuoteDlg* target, QuoteDragBlock* block) {
  if (!data) return false;
  HGLOBAL global = data->GetGlobalData(g_cfKeyData);
  // Anything but a block of exactly two pointers is no drag of a page.
  if (!global || GlobalSize(global) != sizeof(QuoteDragBlock)) return false;
  const void* bytes = GlobalLock(global);
  if (!bytes) return false;
  QuoteDragBlock read;
  // Copied out so that the memory can be unlocked before the pointers are checked. The caller's
  // block is written only when all checks pass.
  std::memcpy(&read, bytes, sizeof read);
  GlobalUnlock(global);
  // The pointers are followed only for a page of this process that is still
  // open, and never for a drag from the target itself.
  if (!CQuoteDlg::IsLivePage(read.sourcePage) || read.sourcePage == target || !read.text) return false;
  *block = read;
  return true;
}

CQNDropTarget::~CQNDropTarget() = default;

BOOL CQNDropTarget::Register(CWnd* window) {
  // A second call returns 0 and leaves the first registration as it is.
  if (m_bRegistered) return 0;
  if (!window) {
    AfxMessageBox("CQNDropTarget::Register Error", MB_OK);
    return 0;
  }
  auto* page = DYNAMIC_DOWNCAST(CQuoteDlg, window);
  if (!page) {
    AfxMessageBox("CQNDropTarget::Register Error - not CQuoteDlg", MB_OK);
    return 0;
  }
  // Set before the base class registers the window, so the page is known when the first drag call
  // comes.
  m_pTargetPage = page;
  m_bRegistered = COleDropTarget::Register(window);
  return m_bRegistered;
}

void CQNDropTarget::Revoke() {
  // Clearing the flag lets Register run again later.
  m_bRegistered = FALSE;
  COleDropTarget::Revoke();
}

// Compares window handles, not object addresses. Two missing windows count as equal, which is why
// the callers that use the page test its pointer too.
bool CQNDropTarget::IsForPage(CWnd* window) const {
  HWND target = m_pTargetPage ? m_pTargetPage->m_hWnd : nullptr;
  HWND of = window ? window->m_hWnd : nullptr;
  return of == target;
}

DROPEFFECT CQNDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return IsForPage(window) && m_pTargetPage ? m_pTargetPage->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CQNDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return IsForPage(window) && m_pTargetPage ? m_pTargetPage->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

BOOL CQNDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) {
  return IsForPage(window) && m_pTargetPage ? m_pTargetPage->OnDrop(data, effect, point) : FALSE;
}

void CQNDropTarget::OnDragLeave(CWnd* window) {
  if (IsForPage(window) && m_pTargetPage) m_pTargetPage->OnDragLeave();
}

DROPEFFECT CQNDropTarget::OnDragScroll(CWnd* window, DWORD keyState, CPoint) {
  if (!IsForPage(window)) return DROPEFFECT_NONE;
  // The page is not asked while scrolling: Control means copy, anything else move.
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
