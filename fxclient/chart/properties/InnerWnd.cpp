/*
 * Runs a set of property pages of which one is shown at a time, with a tab control when there are
 * several pages or m_bAlwaysTab asks for it. Pages are added before the window is created;
 * WM_CREATE measures the font cell, makes the tab control and the page windows, and shows the
 * starting page. After that, tab notifications swap the visible page, and CommitPages notifies the
 * pages when the dialog is accepted.
 */
#include <cstdio>

#include "DrawHelpers.h"
#include "KVPDlg.h"

BEGIN_MESSAGE_MAP(CInnerWnd, CStatic)
  ON_WM_CREATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CInnerWnd::~CInnerWnd() {
  m_pTab.reset();
  m_arrTab.clear();
}

// Takes ownership of the page. A negative id is replaced by the page's index, so the third page
// gets 2. Ids are not checked for duplicates, and FindPage returns the first match.
void CInnerWnd::AddPage(CPropWnd* page, const CString& title, int pageId) {
  auto tab = std::make_unique<_ST_TABINFO>();
  tab->page.reset(page);
  tab->title = title;
  tab->pageId = pageId < 0 ? static_cast<int>(m_arrTab.size()) : pageId;
  if (page) {
    page->SetOwnerValue(m_nOwnerValue);
    page->SetPageId(tab->pageId);
  }
  m_arrTab.push_back(std::move(tab));
}

CPropWnd* CInnerWnd::FindPage(int pageId) {
  for (auto& tab : m_arrTab)
    if (tab->pageId == pageId) return tab->page.get();
  return nullptr;
}

CPropWnd* CInnerWnd::GetPage(int index) {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_arrTab[static_cast<size_t>(index)]->page.get();
}

void CInnerWnd::CommitPages() {
  // The header may live on the stack because SendMessage returns only after the page has handled
  // it.
  NMHDR header{m_hWnd, 0, 0};
  for (auto& tab : m_arrTab)
    if (tab->page && tab->page->m_hWnd)
      tab->page->SendMessage(WM_NOTIFY, KVP_NOTIFY_COMMIT, reinterpret_cast<LPARAM>(&header));
}

int CInnerWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CStatic::OnCreate(cs) == -1) return -1;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont), FALSE);
  // Measured before the pages are made, since OnSize computes the whole layout from this cell.
  m_szCell = GetFontSize(m_hWnd, m_pFont);
  CreatePages();
  return 0;
}

void CInnerWnd::CreatePages() {
  if (m_bAlwaysTab || m_arrTab.size() > 1) {
    if (!m_pTab) {
      m_pTab = std::make_unique<CTabCtrl>();
      if (!m_pTab->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, CDynamicDlg::kTab)) {
        std::fprintf(stderr, "KVP inner window: the tab control cannot be made Fail!\n");
        m_pTab.reset();
      }
    }
    if (m_pTab) m_pTab->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont), FALSE);
  }
  // If the tab control could not be made, the pages become children of this window, and the
  // starting page still shows.
  CWnd* parent = m_pTab ? static_cast<CWnd*>(m_pTab.get()) : this;
  int initial = -1;
  for (size_t i = 0; i < m_arrTab.size(); ++i) {
    _ST_TABINFO& tab = *m_arrTab[i];
    if (!tab.page) continue;
    tab.page->SetFont(m_pFont);
    if (!tab.page->CWnd::Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), parent,
                          static_cast<UINT>(CDynamicDlg::kFirstPage + static_cast<int>(i)))) {
      std::fprintf(stderr, "KVP inner window: page %d cannot be made Fail!\n", tab.pageId);
      continue;
    }
    if (m_pTab) m_pTab->InsertItem(static_cast<int>(i), tab.title);
    if (initial < 0 && tab.pageId == m_nInitPage) initial = static_cast<int>(i);
  }
  // The first created page with the id m_nInitPage wins; otherwise m_nCurTab stays, or becomes 0
  // if out of range. The pages are created hidden, so ShowTab is what makes one visible.
  if (initial >= 0) m_nCurTab = initial;
  if (m_nCurTab >= GetPageCount()) m_nCurTab = 0;
  if (m_pTab) m_pTab->SetCurSel(m_nCurTab);
  ShowTab(m_nCurTab, true);
}

void CInnerWnd::ShowTab(int index, bool show) {
  CPropWnd* page = GetPage(index);
  if (page && page->m_hWnd) page->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CInnerWnd::OnSize(UINT, int cx, int cy) {
  const int halfX = static_cast<int>(m_szCell.cx * 0.5), halfY = static_cast<int>(m_szCell.cy * 0.5);
  // Used as x, y, width and height, not as edges. With a cell of 8 by 16 and a size of 400 by 300,
  // pages under tabs get 4, 33, 384, 243, and without tabs 4, 8, 392, 284.
  CRect page;
  if (m_pTab) {
    m_pTab->SetWindowPos(nullptr, halfX, halfY, cx - m_szCell.cx, cy - m_szCell.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    page = CRect(halfX, static_cast<int>(m_szCell.cy * 2.1), cx - 2 * m_szCell.cx,
                 (cy - m_szCell.cy) - static_cast<int>(m_szCell.cy * 2.6));
  } else {
    page = CRect(halfX, halfY, cx - m_szCell.cx, cy - m_szCell.cy);
  }
  for (auto& tab : m_arrTab)
    if (tab->page && tab->page->m_hWnd)
      tab->page->SetWindowPos(nullptr, page.left, page.top, page.right, page.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CInnerWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<UINT_PTR>(CDynamicDlg::kTab) && m_pTab) {
    // During TCN_SELCHANGING this is still the old tab, which gets hidden; at TCN_SELCHANGE it is
    // already the new one, which gets shown.
    const int sel = m_pTab->GetCurSel();
    if (header->code == TCN_SELCHANGING) {
      if (sel >= 0 && sel < GetPageCount()) ShowTab(sel, false);
      if (result) *result = 0;  // the change may go on
      return TRUE;
    }
    if (header->code == TCN_SELCHANGE) {
      if (sel >= 0 && sel < GetPageCount()) {
        m_nCurTab = sel;
        ShowTab(sel, true);
      }
      if (result) *result = 0;
      return TRUE;
    }
  }
  return CStatic::OnNotify(wParam, lParam, result);
}
