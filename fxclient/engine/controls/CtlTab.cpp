/*
 * Keeps a list of tabs, each pairing a page control hosted in the container with a button that the
 * tab paints and releases itself. Tabs enter through InsertTabItem, whether from the loaded
 * elements, a caller or a press in the strip. The selected index decides which page is visible and
 * which button looks pressed; put_Selected and DelItem change it, pass it to ApplySelection and
 * then fire event 1116. Tabs added during loading are not selected; OnCreate then selects the
 * initial one. The button height is shared by layout, painting and hit testing.
 */
#include "CtlTab.h"

#include <algorithm>
#include <cstdlib>

#include "Controls.h"
#include "EngineHelpers.h"
#include "platform/mfc/dc.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_utl/ComStr.h"

template <>
const IID& CUXControlImpl<IUXCtlTab>::InterfaceId() {
  return IID_IUXCtlTab;
}

namespace {

using ux::Query;

// Takes no reference, and gives null for a null object or one without a control node, so callers
// test the result.
IUXControl* EngineControl(IUnknown* object) {
  ux::ControlNode* node = object ? ux::NodeOf(object) : nullptr;
  return node ? node->Control() : nullptr;
}

// The temporary BSTR is freed right after the call, so a setter passed in here must not hold on to
// the pointer.
void PutText(IUXControl* control, HRESULT (IUXControl::*put)(BSTR), const std::string& text) {
  BSTR wide = SysAllocStringSjis(text);
  (control->*put)(wide);
  SysFreeString(wide);
}

}  // namespace

HRESULT CUXCtlTab::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXCtlTab*>(new CUXCtlTab);
  return S_OK;
}

CUXCtlTab::CUXCtlTab() : m_nButtonHeight(ux::GetCfgInt("SystemValue", "TabBtnHeight", 0)) {
  PutText(this, &IUXControl::put_GDI, "tab");
}

CUXCtlTab::~CUXCtlTab() {
  // The items hold raw counted pointers and have no destructor that drops them, so they are
  // released by hand before the list is cleared.
  for (auto& item : m_arrTabItems) ReleaseItem(*item);
  m_arrTabItems.clear();
}

void CUXCtlTab::ReleaseItem(st_tab_item& item) {
  if (item.pButton) item.pButton->Release();
  if (item.pPage) item.pPage->Release();
  item.pButton = item.pPage = nullptr;
}

const CUXCtlTab::st_tab_item* CUXCtlTab::Item(LONG index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return m_arrTabItems[static_cast<size_t>(index)].get();
}

IUXControl* CUXCtlTab::PageOf(LONG index) const {
  const st_tab_item* item = Item(index);
  return item ? EngineControl(item->pPage) : nullptr;
}

IUXControl* CUXCtlTab::ButtonOf(LONG index) const {
  const st_tab_item* item = Item(index);
  return item ? EngineControl(item->pButton) : nullptr;
}

// ----------------------------------------------------------- properties ----

HRESULT CUXCtlTab::get_ButtonHeight(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_nButtonHeight;
  return S_OK;
}

HRESULT CUXCtlTab::put_ButtonHeight(LONG value) {
  m_nButtonHeight = value;
  return S_OK;
}

HRESULT CUXCtlTab::get_Selected(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_nSelected;
  return S_OK;
}

HRESULT CUXCtlTab::put_Selected(LONG value) {
  // The tab already selected and an index out of range are ignored with S_OK: no page changes and
  // no event fires.
  if (value == m_nSelected || value < 0 || value >= ItemCount()) return S_OK;
  const LONG old = m_nSelected;
  m_nSelected = value;
  ApplySelection(value);
  // Fires after the pages have been switched, so a handler finds the new page in place; going from
  // tab 0 to tab 2 passes {0, 2}.
  Fire(1116, {old, value});
  return S_OK;
}

HRESULT CUXCtlTab::get_NewItem(BSTR*) { return S_OK; }

HRESULT CUXCtlTab::put_NewItem(BSTR value) {
  m_bstrNewItem.Set(value);
  return S_OK;
}

HRESULT CUXCtlTab::get_LeftOffset(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_nLeftOffset;
  return S_OK;
}

HRESULT CUXCtlTab::put_LeftOffset(LONG value) {
  m_nLeftOffset = value;
  return S_OK;
}

// ---------------------------------------------------------------- tabs ----

// Measured with the font the button draws with, so the text fits its
// button; the screen's default font when the style has none.
LONG CUXCtlTab::TextWidth(const std::string& text, IUXControl* button) const {
  CClientDC dc(nullptr);
  st_gdi_state* state = nullptr;
  if (button) button->GetCurGDIState(&state);
  CFont* font = state && state->content ? state->content->font : nullptr;
  CGdiObject* old = font ? dc.SelectObject(font) : dc.SelectStockObject(DEFAULT_GUI_FONT);
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT only measures, growing r to the text; DT_NOPREFIX counts an ampersand as an
  // ordinary character.
  dc.DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // A borrowed font must not stay selected when the DC goes, so the earlier object is put back.
  if (old) dc.SelectObject(old);
  return r.right - r.left;
}

// Works in a fixed order: page, list entry, button, width, contents, creation, selection. A
// reached limit or a page that cannot be created gives S_FALSE and leaves the list as it was; a
// limit of 0 or less sets no bound.
HRESULT CUXCtlTab::InsertTabItem(bool append, LONG index, BSTR text, CComNode* element, LONG* pRet) {
  if (m_nLimit > 0 && ItemCount() >= m_nLimit) return S_FALSE;
  auto item = std::make_unique<st_tab_item>();
  item->strText = SjisFromBSTR(text);
  char tag[] = "cell";
  if (ContainerSide()->CreateObjectEx(tag, nullptr, 0, 0, 0, 0, &item->pPage) != S_OK || !item->pPage) return S_FALSE;
  // With three tabs, index 1 inserts before the second one, while -1, 4 or an append become 3, the
  // end.
  if (append || index < 0 || index > ItemCount()) index = ItemCount();
  // The list takes over the unique_ptr on the next line; the item itself stays where it is on the
  // heap, so this pointer survives a growing list.
  st_tab_item* made = item.get();
  m_arrTabItems.insert(m_arrTabItems.begin() + index, std::move(item));
  IUXControl* page = EngineControl(made->pPage);
  if (page) {
    page->Modify_Style(0, NCS_EXTRIGHT | NCS_EXTBOTTOM);
    page->Modify_State(NST_VISIBLE, NST_NODRAW);
  }
  IUXControl* button = nullptr;
  if (!(styleEx_ & NCE_LIKECARD)) {
    IUnknown* object = nullptr;
    if (CUXCtlButton::Create(&object) == S_OK && object) {
      made->pButton = Query<IOleObject>(object, IID_IOleObject);
      object->Release();
    }
    if ((button = EngineControl(made->pButton))) {
      PutText(button, &IUXControl::put_GDI, "sys_tab_button");
      PutText(button, &IUXControl::put_Text, made->strText);
    }
  }
  made->nWidth = TextWidth(made->strText, button) + 20;
  if (IUXMngFrame* frames = ux::FrameManager()) {
    if (auto* inner = Query<IUXContainer>(made->pPage, IID_IUXContainer)) {
      // An element given by the caller wins over the "newitem" file; with neither, the page stays
      // empty.
      if (element) {
        frames->LoadLibEx(element, inner, nullptr, nullptr);
      } else if (const std::string file = m_bstrNewItem.Sjis(); !file.empty()) {
        // Before creation the name is as written: it names a file of the
        // program folder, as it does afterwards.
        BSTR path = SysAllocStringSjis((state_ & NST_CREATED) ? file : ux::GetModulePath() + file);
        frames->LoadLib(path, made->pPage, nullptr, nullptr, nullptr, nullptr);
        SysFreeString(path);
      }
      inner->Release();
    }
    frames->Release();
  }
  // A page added to a screen already made is made at once; placed in the
  // tab, it, the tab and the screen take the room its texts ask at the
  // font of now.
  const bool madeNow = page && (state_ & NST_CREATED);
  if (madeNow) page->OnCreate();
  // While the elements load the flag is still 0 and nothing is selected here; a tab added later is
  // selected at once.
  if (m_bItemsLoaded) put_Selected(index);
  if (pRet) *pRet = index;
  ContainerSide()->OnChangeRect(nullptr);
  if (madeNow) ux::NodeOf(made->pPage)->FitAgainUpToTheScreen();
  return S_OK;
}

HRESULT CUXCtlTab::AddItem(BSTR bstrTxt, CComNode* pVoid, LONG* pRet) {
  return InsertTabItem(true, 0, bstrTxt, pVoid, pRet);
}

// -1 puts the tab in front of the first one, a valid index in front of that tab, and another
// number at the end.
HRESULT CUXCtlTab::InsItem(LONG lId, BSTR bstrTxt, CComNode* pVoid, LONG* pRet) {
  if (lId == -1) return InsertTabItem(false, 0, bstrTxt, pVoid, pRet);
  if (lId >= 0 && lId < ItemCount()) return InsertTabItem(false, lId, bstrTxt, pVoid, pRet);
  return InsertTabItem(true, 0, bstrTxt, pVoid, pRet);
}

// Returns the first control inside the tab's page, not the page cell itself, with a reference the
// caller must release. An empty page gives S_FALSE and a null result.
HRESULT CUXCtlTab::GetItem(LONG nId, IUXControl** ppCtrl) {
  if (ppCtrl) *ppCtrl = nullptr;
  ux::ControlNode* page = Item(nId) ? ux::NodeOf(Item(nId)->pPage) : nullptr;
  if (!page || !ppCtrl) return S_FALSE;
  const std::vector<Child> children = page->Children();
  if (children.empty()) return S_FALSE;
  return children.front().node->Control()->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(ppCtrl));
}

HRESULT CUXCtlTab::FindItemID(IUXControl* pCtrl, LONG* pRet) {
  if (!pCtrl || !pRet) return S_FALSE;
  for (LONG i = 0; i < ItemCount(); ++i) {
    IUXControl* hosted = nullptr;
    if (GetItem(i, &hosted) != S_OK) continue;
    hosted->Release();
    if (hosted != pCtrl) continue;
    *pRet = i;
    return S_OK;
  }
  return S_FALSE;
}

HRESULT CUXCtlTab::SetItemText(LONG lId, BSTR bstrTxt) {
  if (!Item(lId)) return S_FALSE;
  st_tab_item& item = *m_arrTabItems[static_cast<size_t>(lId)];
  item.strText = SjisFromBSTR(bstrTxt);
  IUXControl* button = EngineControl(item.pButton);
  // Painting and hit testing both step by nWidth, so a new text must be measured again before the
  // repaint.
  item.nWidth = TextWidth(item.strText, button) + 20;
  if (button) PutText(button, &IUXControl::put_Text, item.strText);
  Repaint();
  return S_OK;
}

// The last remaining tab cannot be deleted. The page is notified and its site destroyed while the
// item still holds its references; those are dropped next, and the list entry goes last because
// item refers into it.
HRESULT CUXCtlTab::DelItem(LONG lId) {
  if (ItemCount() < 2 || !Item(lId)) return S_FALSE;
  st_tab_item& item = *m_arrTabItems[static_cast<size_t>(lId)];
  IOleClientSite* client = nullptr;
  if (item.pPage && item.pPage->GetClientSite(&client) == S_OK && client) {
    if (IUXControl* page = EngineControl(item.pPage)) page->OnSysNotify(102, 0, 0);
    if (auto* site = Query<IUXSiteObject>(client, IID_IUXSiteObject)) {
      site->DestroyChild();
      site->Release();
    }
    client->Release();
  }
  ReleaseItem(item);
  m_arrTabItems.erase(m_arrTabItems.begin() + lId);
  // Set directly, since put_Selected would return early if the index was already 0, even when
  // another page now stands there. The event names -1 as the old tab.
  m_nSelected = 0;
  ApplySelection(0);
  Fire(1116, {-1, 0});
  return S_OK;
}

HRESULT CUXCtlTab::GetItemList(CComStr* pRet) {
  if (!pRet || m_arrTabItems.empty()) return S_FALSE;
  for (size_t i = 0; i < m_arrTabItems.size(); ++i) {
    if (i > 0) *pRet += "|";
    *pRet += m_arrTabItems[i]->strText;
  }
  return S_OK;
}

// Modify_State takes the bits to clear first and the bits to set second. Walking the whole list,
// not just the old and new tab, leaves at most one page visible even after an insert or delete has
// shifted the indexes.
void CUXCtlTab::ApplySelection(LONG selected) {
  for (LONG i = 0; i < ItemCount(); ++i) {
    IUXControl* page = PageOf(i);
    IUXControl* button = ButtonOf(i);
    if (i == selected) {
      if (page) page->Modify_State(0, NST_VISIBLE);
      if (button) button->Modify_State(0, NST_MUSDOWN);
    } else {
      if (page) page->Modify_State(NST_VISIBLE, 0);
      if (button) button->Modify_State(NST_MUSDOWN, 0);
    }
  }
  IUXGateWay* gate = nullptr;
  if (GetGateCtrl(&gate) == S_OK && gate) {
    gate->UpdateUICtrl(300, nullptr);
    gate->Release();
  }
  Repaint();
}

// ------------------------------------------------------------- loading ----

HRESULT CUXCtlTab::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  // A key that the common part took is answered with S_FALSE too, so S_OK means that one of the
  // tab's own keys was read.
  if (CUXControlImpl<IUXCtlTab>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  if (!pszKey) return S_FALSE;
  const std::string key = pszKey;
  const char* value = pszVal ? pszVal : "";
  if (platform::SameNameIgnoringCase(key, "select")) return m_nInitSel = std::atoi(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "newitem")) {
    BSTR wide = SysAllocStringSjis(value);
    m_bstrNewItem.Set(wide);
    SysFreeString(wide);
    return S_OK;
  }
  if (platform::SameNameIgnoringCase(key, "leftoffset")) return m_nLeftOffset = std::atoi(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "autoselect")) return m_nAutoSelect = std::atoi(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "limit")) return m_nLimit = std::atoi(value), S_OK;
  return S_FALSE;
}

HRESULT CUXCtlTab::OnLoadComplete(CComNode* element) {
  if (element)
    for (CComNode* child = element->getChildNode(); child; child = child->getNextNode()) {
      if (child->getTagName().compNoCase("item") != 0) continue;
      BSTR text = SysAllocStringSjis(ux::AttributeValue(child->getParam("text")()));
      LONG index = -1;
      const HRESULT hr = AddItem(text, child->getChildNode(), &index);
      SysFreeString(text);
      // The index is filled in only by a successful insert, hence the test before it is used.
      if (hr == S_OK) m_arrTabItems[static_cast<size_t>(index)]->nAct = std::atoi(child->getParam("act")());
    }
  m_bItemsLoaded = 1;
  return S_OK;
}

HRESULT CUXCtlTab::OnCreate() {
  if (CUXControlImpl<IUXCtlTab>::OnCreate() != S_OK) return S_FALSE;
  // The index is cleared first, or put_Selected would ignore a start tab equal to it. A start
  // index past the last tab selects nothing.
  m_nSelected = -1;
  put_Selected(m_nInitSel < 0 ? 0 : m_nInitSel);
  if (const std::string file = m_bstrNewItem.Sjis(); !file.empty()) {
    // From here on the stored name carries the program folder; InsertTabItem adds the folder
    // itself only while NST_CREATED is not set.
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    m_bstrNewItem.Set(path);
    SysFreeString(path);
  }
  return S_OK;
}

HRESULT CUXCtlTab::OnModifyCtrl(LONG nflag, LONG wp, LONG lp) {
  if (nflag != 2) return CUXControlImpl<IUXCtlTab>::OnModifyCtrl(nflag, wp, lp);
  wp ? Modify_State(0, NST_VISIBLE) : Modify_State(NST_VISIBLE, 0);
  // Only the selected page follows; passing the change to the others would show the hidden pages
  // together with the tab.
  if (IUXControl* page = PageOf(m_nSelected)) page->OnModifyCtrl(2, wp, lp);
  return S_OK;
}

HRESULT CUXCtlTab::OnSysNotify(LONG nflag, LONG wp, LONG lp) {
  for (LONG i = 0; i < ItemCount(); ++i)
    if (IUXControl* button = ButtonOf(i)) button->OnSysNotify(nflag, wp, lp);
  return CUXControlImpl<IUXCtlTab>::OnSysNotify(nflag, wp, lp);
}

// ------------------------------------------------------ drawing, input ----

// The pages lie above the frame's bottom line (drawn two pixels above
// the control's foot), so that a page's panel stretched to the foot
// leaves the line showing.
RECT CUXCtlTab::InnerRect() {
  RECT inner = CUXControlImpl<IUXCtlTab>::InnerRect();
  if (!(styleEx_ & NCE_LIKECARD)) inner.top += m_nButtonHeight;
  // With a button height of 20, an inner rectangle from 0 to 100 becomes 20 to 98. The max keeps
  // the bottom of a very low tab from passing above its top.
  inner.bottom = std::max(inner.top, inner.bottom - 2);
  return inner;
}

void CUXCtlTab::DrawSelf(HDC dc, const RECT& bounds) {
  RECT frame = bounds;
  frame.left += m_nLeftOffset;
  frame.right -= 1;
  frame.bottom -= 1;
  const bool strip = !(styleEx_ & NCE_LIKECARD);
  if (strip) frame.top += m_nButtonHeight;
  IUXMngGDI* gdi = ux::GdiManagerIfMade();
  if (gdi && gdiState_ && !(state_ & NST_NODRAW) && frame.bottom > frame.top) {
    const LONG state = state_ & ~(NST_CHECKED | NST_MUSDOWN);
    gdi->DrawBkgnd(dc, &frame, gdiState_, style_, styleEx_, state);
    gdi->DrawBorder(dc, &frame, gdiState_, style_, styleEx_, state);
  }
  if (!strip) return;
  // The buttons touch; the selected one reaches one pixel down into the
  // page's frame, so the two read as one. Nothing wraps or scrolls: tabs
  // wider than the control run on past its right edge.
  const LONG top = bounds.top, bottom = std::min(bounds.top + m_nButtonHeight, frame.bottom);
  LONG x = frame.left;
  for (LONG i = 0; i < ItemCount(); ++i) {
    const st_tab_item& item = *m_arrTabItems[static_cast<size_t>(i)];
    const RECT r{x, top, x + item.nWidth, bottom + (i == m_nSelected ? 1 : 0)};
    // Advances before the check for a missing button, so such a tab keeps its place. From a left
    // edge of 0, offset 4 and widths 50 and 60 give buttons from 4 to 54 and 54 to 114.
    x += item.nWidth;
    auto* inPlace = Query<IOleInPlaceObject>(item.pButton, IID_IOleInPlaceObject);
    if (!inPlace) continue;
    inPlace->SetObjectRects(&r, &r);
    inPlace->Release();
    if (auto* view = Query<IViewObject>(item.pButton, IID_IViewObject)) {
      const RECTL where{r.left, r.top, r.right, r.bottom};
      view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &where, nullptr, nullptr, 0);
      view->Release();
    }
  }
}

// The hit rectangles step one pixel further right per tab than the drawn
// buttons; the new-tab item takes every press in the strip that no tab
// before it took.
bool CUXCtlTab::HitTestTabStrip(POINT p) {
  if (styleEx_ & NCE_LIKECARD) return false;
  const LONG top = rect_.top;
  if (p.y > top + m_nButtonHeight) return false;
  LONG x0 = rect_.left + m_nLeftOffset;
  for (LONG i = 0; i < ItemCount(); ++i) {
    const st_tab_item& item = *m_arrTabItems[static_cast<size_t>(i)];
    // Tested before the coordinates, so the last item needs no hit on its own rectangle. InsItem
    // gets this item's index and puts the new tab in front of it, which keeps the new-tab item
    // last.
    if (i == ItemCount() - 1 && item.nAct == 1 && !m_bstrNewItem.Sjis().empty()) {
      BSTR text = SysAllocStringSjis("new");
      InsItem(ItemCount() - 1, text, nullptr, nullptr);
      SysFreeString(text);
      return true;
    }
    if (p.x >= x0 && p.x < x0 + item.nWidth && p.y >= top && p.y < top + m_nButtonHeight) {
      put_Selected(i);
      return true;
    }
    x0 += item.nWidth + 1;
  }
  return false;
}

bool CUXCtlTab::ProcessWindowlessMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The coordinates pass through SHORT to keep their sign, as a point left of or above the origin
  // is negative. The hit result is not used: the press goes on to the common handling either way.
  if (msg == WM_LBUTTONDOWN && (state_ & NST_VISIBLE))
    HitTestTabStrip(POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
  return CUXControlImpl<IUXCtlTab>::ProcessWindowlessMessage(hwnd, msg, wParam, lParam, result);
}
