#pragma once
// The quote board's screen side: the library's entry DlgDllLoad, the board
// screen, its pages' window class with their drop target, the document and
// child frame of document-template boards, and the board's registered
// window messages and drag format.
#include <memory>

#include "QNBaseDlg.h"
#include "QNChildFrm.h"
#include "QNDocTemplate.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/oledrop.h"

class CCustomTabCtrl;
class CQuoteDlg;

// Creates a board screen hosted as the create mode says (1 to 5); null
// when the framework could not host it.
extern "C" CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT createMode, CMapStringToString* initMap, UINT showValue);

// The library's module: the resource source of everything the board shows.
HINSTANCE QuoteModuleHandle();

// Registered by name when the library loads; the same numbers in every
// library. "REFRESH_PAGE" and "REFRESH_CELL" carry pointers, so only
// windows of this process may send them.
extern const UINT g_msgRefreshPage;
extern const UINT g_msgRefreshCell;
extern const UINT g_msgSortGroup;
extern const UINT g_msgRefreshColumn;
// The clipboard format of a symbol dragged from one page to another.
extern const UINT g_cfKeyData;

// What a page offers in the key-data format when a symbol is dragged from
// it: the page and the dragged text, both of this process.
struct QuoteDragBlock {
  CQuoteDlg* sourcePage;
  const CString* text;
};
static_assert(sizeof(QuoteDragBlock) == 16, "two pointers of 8 bytes");

// The block of a drag, when it comes from a live page of this process
// other than `target`; false for any other data.
bool ReadQuoteDragBlock(COleDataObject* data, const CQuoteDlg* target, QuoteDragBlock* block);

// The drop target each page registers with itself: drags reach the page's
// handlers only for the page's own window.
class CQNDropTarget : public COleDropTarget {
 public:
  ~CQNDropTarget() override;
  // 0 when registered already, when there is no window or when the window
  // is no board page (with a message box for the last two).
  BOOL Register(CWnd* window);
  void Revoke() override;
  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  void OnDragLeave(CWnd* window) override;
  // Copy with the control key, else move; never scroll.
  DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point) override;

  CQuoteDlg* TargetPage() const { return m_pTargetPage; }
  BOOL IsRegistered() const { return m_bRegistered; }

 private:
  bool IsForPage(CWnd* window) const;
  CQuoteDlg* m_pTargetPage = nullptr;
  BOOL m_bRegistered = FALSE;
};

// One board page (dialog 2003). Its grid and data come with the board
// screen's pages; here it is the window class that drags and drops know.
class CQuoteDlg : public CDialog {
  DECLARE_DYNAMIC(CQuoteDlg)

 public:
  explicit CQuoteDlg(CWnd* parent = nullptr);
  ~CQuoteDlg() override;
  BOOL OnInitDialog() override;

  // DROPEFFECT_COPY for a symbol dragged from another live page.
  virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
  virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual void OnDragLeave() {}
  static bool IsLivePage(const CQuoteDlg* page);

  CQNDropTarget m_dropTarget;
};

// The board screen (dialog 2002): the page tab strip along its bottom.
class CQuoteContainDlg : public CQNBaseDlg {
  DECLARE_DYNAMIC(CQuoteContainDlg)

 public:
  explicit CQuoteContainDlg(CWnd* parent = nullptr);
  ~CQuoteContainDlg() override;
  BOOL OnInitDialog() override;
  // 35005 opens a new page (1); other codes go to the active page (0 with none).
  BOOL CallFunction(int code, CString text, int value, UINT extra, LPARAM data) override;
  CMultiDocTemplate* InitDocTemplate() override;
  CCustomTabCtrl* TabStrip() const { return m_pTabs.get(); }

  static constexpr UINT kTabStripId = 111;
  static constexpr int kTabStripHeight = 18;

 protected:
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CCustomTabCtrl> m_pTabs;
};

class CQuoteDocument : public CQNDocument {
  DECLARE_DYNCREATE(CQuoteDocument)

 public:
  ~CQuoteDocument() override;
  // The board keeps nothing in its document.
  void Serialize(CArchive&) override {}
  BOOL OnNewDocument() override { return CQNDocument::OnNewDocument(); }

 protected:
  CQuoteDocument() = default;
  DECLARE_MESSAGE_MAP()
};

class CQuoteChildFrame : public CQNChildFrm {
  DECLARE_DYNCREATE(CQuoteChildFrame)

 public:
  ~CQuoteChildFrame() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CQNChildFrm::PreCreateWindow(cs); }
  // The board's own command bars: resource 2000.
  BOOL HasResourceID(UINT id) override { return id == 2000 ? TRUE : FALSE; }

  static constexpr UINT kFirstBoardCommand = 35005, kLastBoardCommand = 35031;

 protected:
  CQuoteChildFrame() = default;
  // 35005..35031 go to the hosted screen's CallFunction.
  void OnBoardCommand(UINT id);
  DECLARE_MESSAGE_MAP()
};
