/*
 * Creates dialogs without a resource by packing a dialog template in memory, and builds on that a
 * property dialog with inner windows, a selector for them and a button row. DoModal writes the
 * template and hands it to MFC; WM_CREATE then makes the children and places the dialog. Positions
 * are reckoned in cells, the extent of the letter H in the dialog font, so the font and the
 * rectangle have to be set before the window is created. OnSize lays out the children from the
 * same cell, and OnOK has the inner windows commit before the dialog ends.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "KVPDlg.h"
#include "platform/localmem.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"

BEGIN_MESSAGE_MAP(CNoRCDlg, CDialog)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CNoRCDlg::CNoRCDlg(CWnd* parent) : m_pParent(parent) { m_pParentWnd = parent; }

CNoRCDlg::~CNoRCDlg() {
  if (m_bOwnsFont) delete m_pDlgFont;
}

// Keeps a private copy made from the font's LOGFONT, so `font` itself stays with the caller. The
// fields are cleared before the early returns, which therefore leave no font instead of a pointer
// to a deleted one.
void CNoRCDlg::SetDlgFont(CFont* font) {
  if (m_bOwnsFont) delete m_pDlgFont;
  m_pDlgFont = nullptr;
  m_bOwnsFont = 0;
  LOGFONT lf{};
  const bool chartFont = font && font->GetLogFont(&lf);
  if (!chartFont && !kvp::FontOrStock(nullptr, lf)) return;
  // Only the chart's font is forced to height 12; the fallback keeps the height it came with.
  if (chartFont) lf.lfHeight = 12;
  auto* made = new CFont;
  if (!made->CreateFontIndirect(&lf)) {
    delete made;
    return;
  }
  m_pDlgFont = made;
  m_bOwnsFont = 1;
}

// The four values are edges in cells, not pixels, and the last two are not a width and height:
// CalcDlgPos subtracts the scaled left and top from them.
void CNoRCDlg::SetDlgRect(double left, double top, double right, double bottom) {
  m_dRect[0] = left;
  m_dRect[1] = top;
  m_dRect[2] = right;
  m_dRect[3] = bottom;
}

CSize CNoRCDlg::GetTextSize(const CString& text) {
  CClientDC dc(this);
  // Needs an existing window for the DC. Without a dialog font the DC's own font is measured;
  // otherwise the old font goes back in before the DC is released.
  CFont* old = m_pDlgFont ? dc.SelectObject(m_pDlgFont) : nullptr;
  CSize size = dc.GetTextExtent(text);
  if (old) dc.SelectObject(old);
  return size;
}

namespace {

// What the outermost child window around `chart` shows, in screen
// coordinates: its client area cut to the client area of the window it
// lies in. For a chart on a screen inside a main window this is the main
// window's screen area, below its menu, tool and tab rows. Empty for a
// chart that is a window of its own.
CRect ScreenAreaAround(CWnd* chart) {
  HWND outer = nullptr;
  // Climbs as long as the window is a child, so `outer` ends on the last child below the first
  // window that is not one.
  for (HWND w = chart ? chart->m_hWnd : nullptr; w && (::GetWindowLong(w, GWL_STYLE) & WS_CHILD); w = ::GetParent(w))
    outer = w;
  if (!outer) return CRect(0, 0, 0, 0);
  CRect area, top;
  ::GetClientRect(outer, &area);
  ::MapWindowPoints(outer, nullptr, reinterpret_cast<POINT*>(&area), 2);
  if (HWND parent = ::GetParent(outer)) {
    ::GetClientRect(parent, &top);
    ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&top), 2);
    // If the two areas do not overlap, the result is empty and CalcDlgPos leaves the dialog where
    // CenterWindow put it.
    area.IntersectRect(&area, &top);
  }
  return area;
}

// `start` moved so that `length` from it lies within low..high, the low
// edge first where it does not fit, so that the top and the left stay
// reachable.
int KeptInside(int start, int length, int low, int high) {
  // With length 300 in 0..1000 a start of 900 becomes 700. With length 1200 it becomes -200 and
  // the next line lifts it to 0.
  if (start + length > high) start = high - length;
  return start < low ? low : start;
}

}  // namespace

// Centred on the chart, then kept within the screen area the chart's
// screen lies in: centred on a chart near the area's top, a dialog taller
// than the chart would otherwise open over the main window's tab row,
// where the screens' bars cover it and no caption shows without a window
// manager. Last CenterWindow's rule keeps it on the work area.
void CNoRCDlg::CalcDlgPos() {
  // Measured before MoveWindow, because a size change sends WM_SIZE and the layout code reads
  // m_szCell.
  m_szCell = GetTextSize("H");
  const int x = static_cast<int>(m_szCell.cx * m_dRect[0]);
  const int y = static_cast<int>(m_szCell.cy * m_dRect[1]);
  // The size is the difference of two truncated edges: with a cell 8 wide, edges 2 and 42.5 give x
  // 16 and width 340 - 16 = 324.
  const int w = static_cast<int>(m_szCell.cx * m_dRect[2]) - x;
  const int h = static_cast<int>(m_szCell.cy * m_dRect[3]) - y;
  MoveWindow(x, y, w, h);
  // Replaces the position just set; of the MoveWindow call only the size lasts.
  CenterWindow(m_pParent);
  const CRect area = ScreenAreaAround(m_pParent);
  if (area.IsRectEmpty()) return;
  CRect me;
  GetWindowRect(&me);
  int left = KeptInside(me.left, me.Width(), area.left, area.right);
  int top = KeptInside(me.top, me.Height(), area.top, area.bottom);
  RECT work;
  if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
    // The far edge is applied first and the near edge last, so a dialog larger than the work area
    // still shows its left and top.
    left = std::max<int>(work.left, std::min<int>(left, work.right - me.Width()));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - me.Height()));
  }
  SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CNoRCDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  CalcDlgPos();
  return 0;
}

BOOL CNoRCDlg::OnInitDialog() {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pDlgFont), TRUE);
  return CDialog::OnInitDialog();
}

void CNoRCDlg::OnOK() {
  m_bOK = 1;
  EndDialog(IDOK);
}

// Returns -1 when the block cannot be allocated or the template is refused. With m_bModeless set
// it comes back as soon as the window is made, and the result is CreateIndirect's success flag,
// not a command id.
INT_PTR CNoRCDlg::DoModal() {
  LOGFONT lf{};
  CFont* font = m_pDlgFont;
  // The sources are tried in order: the dialog's own font, the parent's, the main window's, then a
  // fixed face name and height. The font only supplies the template's face and, if none is set,
  // its size.
  if (!font && m_pParentWnd) font = m_pParentWnd->GetFont();
  if (!font && AfxGetMainWnd()) font = AfxGetMainWnd()->GetFont();
  if (!font || !font->GetLogFont(&lf)) {
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    lf.lfHeight = 8;
  }
  // A length of -1 counts the terminator too, so even an empty title yields one character, the
  // zero word the template needs in that place.
  const int faceChars = MultiByteToWideChar(CP_ACP, 0, lf.lfFaceName, -1, nullptr, 0);
  const int titleChars = MultiByteToWideChar(CP_ACP, 0, m_strTitle.GetString(), -1, nullptr, 0);
  std::vector<WCHAR> face(static_cast<size_t>(faceChars)), title(static_cast<size_t>(titleChars));
  MultiByteToWideChar(CP_ACP, 0, lf.lfFaceName, -1, face.data(), faceChars);
  MultiByteToWideChar(CP_ACP, 0, m_strTitle.GetString(), -1, title.data(), titleChars);
  // A point size set beforehand wins. One taken from the font is stored, so a later call uses it
  // again.
  if (m_nPointSize == 0) m_nPointSize = static_cast<uint16_t>(lf.lfHeight & 0xFFFF);

  const size_t titleBytes = title.size() * sizeof(WCHAR), faceBytes = face.size() * sizeof(WCHAR);
  // 24 is the fixed part: two 4-byte styles, five words for item count and rectangle, the menu and
  // class words and the point size. With 2-byte characters, an empty title and "Arial" give 24 + 2
  // + 12 = 38, rounded up to 40 if there are items.
  size_t size = 24 + titleBytes + faceBytes;
  if (m_nItems) size = (size + 3) & ~size_t{3};
  auto* block = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, size));
  if (!block) return -1;
  unsigned char* at = block;
  // Does no bounds check, so the calls below must keep to the template's field order and to the
  // sum in `size`.
  auto put = [&at](const void* data, size_t n) {
    std::memcpy(at, data, n);
    at += n;
  };
  const uint16_t zero = 0;
  put(&m_dwTemplateStyle, 4);
  put(&m_dwTemplateExStyle, 4);
  for (const uint16_t* word : {&m_nItems, &m_nX, &m_nY, &m_nCX, &m_nCY}) put(word, 2);
  put(&zero, 2);  // no menu
  put(&zero, 2);  // the dialog class
  put(title.data(), titleBytes);
  // A dialog template's size and face count only under DS_SETFONT, so m_dwTemplateStyle needs that
  // bit for them to take effect.
  put(&m_nPointSize, 2);
  put(face.data(), faceBytes);

  INT_PTR result = -1;
  if (m_bModeless) {
    result = CreateIndirect(block, m_pParent);
  } else if (InitModalIndirect(block, m_pParent)) {
    result = CDialog::DoModal();
  }
  LocalFree(block);
  return result;
}

// ---- the property dialog

BEGIN_MESSAGE_MAP(CDynamicDlg, CNoRCDlg)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_CBN_SELCHANGE(CDynamicDlg::kSelector, OnSelector)
  ON_BN_CLICKED(CDynamicDlg::kSaveDefault, OnSaveDefault)
  ON_BN_CLICKED(CDynamicDlg::kOK, OnOKButton)
  ON_BN_CLICKED(CDynamicDlg::kCancel, OnCancelButton)
END_MESSAGE_MAP()

CDynamicDlg::CDynamicDlg(CWnd* parent) : CNoRCDlg(parent) {}

// m_pShown points into m_arrInner without owning anything, so it is cleared before the array is
// emptied.
CDynamicDlg::~CDynamicDlg() {
  m_pOK.reset();
  m_pCancel.reset();
  m_pSaveDefault.reset();
  m_pShown = nullptr;
  m_arrInner.clear();
  m_pSelector.reset();
}

// Takes ownership. Windows are added before the dialog is created, since CreateInnerWnds runs once
// from OnCreate; the order of adding is the selector's order.
void CDynamicDlg::AddInnerWnd(CInnerWnd* inner) {
  if (inner) m_arrInner.emplace_back(inner);
}

CInnerWnd* CDynamicDlg::GetInnerWnd(int index) {
  if (index < 0 || index >= static_cast<int>(m_arrInner.size())) return nullptr;
  return m_arrInner[static_cast<size_t>(index)].get();
}

CPropWnd* CDynamicDlg::FindPage(int pageId) { return m_pShown ? m_pShown->FindPage(pageId) : nullptr; }

void CDynamicDlg::CreateInnerWnds() {
  if (m_arrInner.empty()) return;
  const WPARAM font = reinterpret_cast<WPARAM>(m_pDlgFont);
  if (m_arrInner.size() > 1) {
    m_pSelector = std::make_unique<CComboBox>();
    // The style has no CBS_SORT, so a selector row stays equal to the index in m_arrInner, which
    // OnSelector relies on.
    if (!m_pSelector->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 0, 0), this, kSelector)) {
      std::fprintf(stderr, "KVP dialog: the selector cannot be made Fail!\n");
      m_pSelector.reset();
      return;
    }
    m_pSelector->SendMessage(WM_SETFONT, font, FALSE);
  }
  for (size_t i = 0; i < m_arrInner.size(); ++i) {
    CInnerWnd* inner = m_arrInner[i].get();
    if (m_pSelector) m_pSelector->AddString(inner->GetTitle());
    // The font precedes Create, because the inner window's WM_CREATE handler already measures its
    // cell and makes its pages with it.
    inner->SetFont(m_pDlgFont);
    if (!inner->Create("", WS_CHILD, CRect(0, 0, 0, 0), this, static_cast<UINT>(kFirstInner + static_cast<int>(i))))
      std::fprintf(stderr, "KVP dialog: inner window %d cannot be made Fail!\n", static_cast<int>(i));
  }
  m_pShown = m_arrInner.front().get();
  if (m_pShown->m_hWnd) m_pShown->ShowWindow(SW_SHOW);
}

int CDynamicDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CNoRCDlg::OnCreate(cs) == -1) return -1;
  CreateInnerWnds();
  CreateButtons();
  CreateSaveCheck();
  CalcDlgPos();
  return 0;
}

namespace {
void MakeDialogButton(CWnd* dlg, CFont* font, std::unique_ptr<CButton>& b, const CString& text, DWORD style, int id) {
  // The button object stays in place even if its window cannot be made, which is why users of
  // these pointers also test m_hWnd.
  b = std::make_unique<CButton>();
  if (!b->Create(text, WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 0, 0), dlg, static_cast<UINT>(id))) {
    std::fprintf(stderr, "KVP dialog: button %d cannot be made Fail!\n", id);
    return;
  }
  b->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}
}  // namespace

void CDynamicDlg::CreateButtons() {
  MakeDialogButton(this, m_pDlgFont, m_pOK, kvp::Text("P-10136", "Ok"), BS_PUSHBUTTON, kOK);
  MakeDialogButton(this, m_pDlgFont, m_pCancel, kvp::Text("P-10137", "Cancel"), BS_PUSHBUTTON, kCancel);
}

void CDynamicDlg::CreateSaveCheck() {
  // Style 2: a check box that the dialog ticks itself.
  MakeDialogButton(this, m_pDlgFont, m_pSaveDefault, kvp::Text("C-20013", "Default save"), BS_CHECKBOX, kSaveDefault);
  if (m_pSaveDefault->m_hWnd) m_pSaveDefault->SetCheck(m_bSaveDefault);
}

// Goes straight to CDialog and so skips the WM_SETFONT of CNoRCDlg; the children got their font
// when they were made.
BOOL CDynamicDlg::OnInitDialog() { return CDialog::OnInitDialog(); }

void CDynamicDlg::OnSize(UINT, int cx, int cy) {
  const CSize c = m_szCell;
  int top = 0;
  if (m_pSelector && m_pSelector->m_hWnd) {
    // A combo box's height includes its dropped list, hence 10 cells, while only 2.6 cells are
    // kept free for the closed selector.
    m_pSelector->SetWindowPos(nullptr, static_cast<int>(c.cx * 0.5), static_cast<int>(c.cy * 0.5), 24 * c.cx,
                              10 * c.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    top = static_cast<int>(c.cy * 2.6);
  }
  PlaceChildren(top, cx, cy);
}

// With a cell of 8 by 16, a client area of 400 by 300 and top 41, the inner windows get height 300
// - 32 - 41 = 227 and the button row starts at 268. OK spans 268 to 332 and Cancel 332 to 396,
// half a cell from the edge.
void CDynamicDlg::PlaceChildren(int top, int cx, int cy) {
  const CSize c = m_szCell;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  const int height = cy - 2 * c.cy - top;
  for (auto& inner : m_arrInner)
    if (inner->m_hWnd) inner->SetWindowPos(nullptr, 0, top, cx, height, flags);
  const int row = cy - 2 * c.cy, rowHeight = static_cast<int>(c.cy * 1.6);
  const int okLeft = cx - static_cast<int>(c.cx * 16.5);
  // In a narrow dialog the check box stops half a cell before OK instead
  // of running under it.
  const int checkLeft = static_cast<int>(c.cx * 0.5);
  // At width 200 OK starts at 68, so the check box gets min(128, 60) = 60 and ends at 64. A still
  // narrower dialog can make this negative, so it is cut to 0 below.
  const int checkWidth = std::min(16 * c.cx, okLeft - checkLeft - checkLeft);
  if (m_pSaveDefault && m_pSaveDefault->m_hWnd)
    m_pSaveDefault->SetWindowPos(nullptr, checkLeft, row, std::max(0, checkWidth), rowHeight, flags);
  if (m_pOK && m_pOK->m_hWnd) m_pOK->SetWindowPos(nullptr, okLeft, row, 8 * c.cx, rowHeight, flags);
  if (m_pCancel && m_pCancel->m_hWnd)
    m_pCancel->SetWindowPos(nullptr, cx + 8 * c.cx - static_cast<int>(c.cx * 16.5), row, 8 * c.cx, rowHeight, flags);
}

void CDynamicDlg::OnSelector() {
  if (!m_pSelector) return;
  // With no row selected GetCurSel gives -1, GetInnerWnd returns null and the shown window stays.
  CInnerWnd* next = GetInnerWnd(m_pSelector->GetCurSel());
  if (!next) return;
  if (m_pShown && m_pShown->m_hWnd) m_pShown->ShowWindow(SW_HIDE);
  m_pShown = next;
  if (m_pShown->m_hWnd) m_pShown->ShowWindow(SW_SHOW);
}

void CDynamicDlg::OnSaveDefault() {
  m_bSaveDefault = !m_bSaveDefault;
  if (m_pSaveDefault && m_pSaveDefault->m_hWnd) m_pSaveDefault->SetCheck(m_bSaveDefault);
}

void CDynamicDlg::OnOK() {
  // The pages are told by messages to their windows, so they must commit before the dialog is
  // ended.
  for (auto& inner : m_arrInner) inner->CommitPages();
  m_bOK = 1;
  CDialog::EndDialog(IDOK);
}

void CDynamicDlg::OnCancel() { CDialog::OnCancel(); }
