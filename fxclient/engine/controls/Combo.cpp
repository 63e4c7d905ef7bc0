/*
 * Runs a combo box that is made of two child controls, a text part and a button, plus a pop-up
 * list made anew for each opening. Loading fills the items and the wished index; creation then
 * builds the parts and selects that index, so the text reaches a part that exists. Button releases
 * arrive through the event sink and open the list, while keys go through OnKeyMessage. Choices
 * from the list and from the keys both end in put_Selected, which updates text, value and index
 * and fires the change event.
 */
#include "Combo.h"

#include <cstdlib>

#include "ComboList.h"
#include "ControlServices.h"
#include "platform/com/connpoint.h"
#include "platform/mfc/combokeys.h"

template <>
const IID& CUXControlImpl<IUXCtlCombo>::InterfaceId() {
  return IID_IUXCtlCombo;
}

namespace {

// The items Page Up and Page Down step over in the closed box.
constexpr int kPageRows = 8;

std::string Narrow(BSTR text) { return SjisFromBSTR(text); }

void PutGdi(IUXControl* control, const std::string& name) {
  BSTR wide = SysAllocStringSjis(name);
  control->put_GDI(wide);
  SysFreeString(wide);
}

// The result is null for a null object, for one without IOleWindow and for one that reports no
// window, so callers test it before use.
HWND WindowOf(IUnknown* object) {
  HWND window = nullptr;
  IOleWindow* ole = nullptr;
  if (object && object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
    ole->GetWindow(&window);
    ole->Release();
  }
  return window;
}

}  // namespace

// Walks from style to normal state to content to font, and a gap at any step gives null. Callers
// accept that: WM_SETFONT with null means the system font, and the list then skips selecting a
// font for measuring.
CFont* ComboCellFont() {
  IUXMngGDI* gdi = ux::GdiManager();
  if (!gdi) return nullptr;
  st_gdi_style* style = nullptr;
  BSTR name = SysAllocStringSjis("sys_combo_cell");
  gdi->GetGDIStyle(name, &style);
  SysFreeString(name);
  gdi->Release();
  const st_gdi_state* normal = style ? style->normal : nullptr;
  return normal && normal->content ? normal->content->font : nullptr;
}

CUXCtlCombo::CUXCtlCombo() { Modify_State(0, NST_NODRAW); }

CUXCtlCombo::~CUXCtlCombo() {
  // The list goes first, so its window is destroyed while the combo's parts are still held.
  list_.reset();
  if (m_pBtnCtl) m_pBtnCtl->Release();
  if (m_pSubCtl) m_pSubCtl->Release();
}

HRESULT CUXCtlCombo::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXCtlCombo*>(new CUXCtlCombo);
  return S_OK;
}

HRESULT CUXCtlCombo::get_Selected(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_nSelected;
  return S_OK;
}

// Any index is taken; one outside the items shows nothing. "onselchange"
// fires even when the index stays.
HRESULT CUXCtlCombo::put_Selected(LONG value) {
  const LONG old = m_nSelected;
  // Index, text and value are all changed before the event fires, so a handler that reads them
  // back gets the new selection. With three items, index 5 is stored as 5 with empty text and
  // value, and the event carries the old index and 5.
  m_nSelected = value;
  const bool item = value >= 0 && value < static_cast<LONG>(m_arrItems.size());
  BSTR text = SysAllocStringSjis(item ? m_arrItems[value].strText : "");
  BSTR itemValue = SysAllocStringSjis(item ? m_arrItems[value].strValue : "");
  put_Text(text);
  put_Value(itemValue);
  SysFreeString(text);
  SysFreeString(itemValue);
  Fire(1116, {old, value});
  return S_OK;
}

HRESULT CUXCtlCombo::AddItem(BSTR bsText, BSTR bsValue) {
  m_arrItems.push_back(st_combo_item{Narrow(bsText), Narrow(bsValue)});
  return S_OK;
}

HRESULT CUXCtlCombo::DelItem(LONG newVal) {
  if (newVal < 0 || newVal >= static_cast<LONG>(m_arrItems.size())) return E_INVALIDARG;
  m_arrItems.erase(m_arrItems.begin() + newVal);
  return S_OK;
}

HRESULT CUXCtlCombo::GetItemCount(LONG* pVal) {
  if (pVal) *pVal = static_cast<LONG>(m_arrItems.size());
  return S_OK;
}

HRESULT CUXCtlCombo::GetItem(LONG nIdx, BSTR* pText, BSTR* pValue) {
  // An index outside the items gives S_FALSE and leaves both outputs untouched. Either output may
  // be null; a string handed out is the caller's to free.
  if (nIdx < 0 || nIdx >= static_cast<LONG>(m_arrItems.size())) return S_FALSE;
  if (pText) *pText = SysAllocStringSjis(m_arrItems[nIdx].strText);
  if (pValue) *pValue = SysAllocStringSjis(m_arrItems[nIdx].strValue);
  return S_OK;
}

HRESULT CUXCtlCombo::RemoveAll() {
  // Swapping with an empty vector also gives the storage back, which clear() need not do. The
  // index and the shown text stay until the next put_Selected.
  std::vector<st_combo_item>().swap(m_arrItems);
  return S_OK;
}

HRESULT CUXCtlCombo::put_Text(BSTR value) {
  // Before CreateParts has run there is no part, and the text only reaches the base; the
  // put_Selected in OnCreate sends it to the part later.
  if (m_pSubCtl) m_pSubCtl->put_Text(value);
  return Base::put_Text(value);
}

HRESULT CUXCtlCombo::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (Base::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_OK;
  if (!pszKey) return S_FALSE;
  const std::string key = pszKey, value = pszVal ? pszVal : "";
  // atoi gives 0 for text without a leading number, so an empty "select" picks the first item.
  if (platform::SameNameIgnoringCase(key, "select")) return m_nSelected = std::atoi(value.c_str()), S_OK;
  if (platform::SameNameIgnoringCase(key, "combo-btn")) return m_strBtnGDI = value, S_OK;
  if (platform::SameNameIgnoringCase(key, "combo-edit")) return m_strSubGDI = value, S_OK;
  // The flag is the reverse of the parameter: "true" clears cell mode and yields an edit, and any
  // other value yields the read-only cell.
  if (platform::SameNameIgnoringCase(key, "drop-down"))
    return m_bCellMode = platform::SameNameIgnoringCase(value, "true") ? 0 : 1, S_OK;
  if (platform::SameNameIgnoringCase(key, "auto-resize"))
    return m_bAutoResize = platform::SameNameIgnoringCase(value, "true") ? 1 : 0, S_OK;
  return S_FALSE;
}

// The "item" children, in document order. The selected item's value is the
// combo's value from here on, before any control of the screen is created:
// a data linker placed before the combo that queries at its creation sends
// that value ("onselchange" still fires only at the combo's own creation).
HRESULT CUXCtlCombo::OnLoadComplete(CComNode* node) {
  for (CComNode* child = node ? node->getChildNode() : nullptr; child; child = child->getNextNode()) {
    if (child->getTagName().compNoCase("item") != 0) continue;
    m_arrItems.push_back(st_combo_item{child->getParam("text")(), child->getParam("value")()});
  }
  if (m_nSelected >= 0 && m_nSelected < static_cast<LONG>(m_arrItems.size())) {
    BSTR itemValue = SysAllocStringSjis(m_arrItems[m_nSelected].strValue);
    Base::put_Value(itemValue);
    SysFreeString(itemValue);
  }
  return S_OK;
}

HRESULT CUXCtlCombo::OnCreate() {
  // S_FALSE from the base ends creation before any part is made. Otherwise the parts must come
  // before the selection, whose text is forwarded to them. The default index -1 selects nothing
  // and fires no event.
  if (Base::OnCreate() == S_FALSE) return S_FALSE;
  CreateParts();
  if (m_nSelected >= 0) put_Selected(m_nSelected);
  return S_OK;
}

// The sink is a member of the combo and its AddRef and Release count nothing, so a connection does
// not keep the combo alive. A part without connection points is left unconnected.
void CUXCtlCombo::Advise(IUnknown* part) {
  IConnectionPointContainer* points = nullptr;
  if (part->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)) != S_OK || !points)
    return;
  IConnectionPoint* point = nullptr;
  if (points->FindConnectionPoint(DIID__IUXControlEvents, &point) == S_OK && point) {
    DWORD cookie = 0;
    point->Advise(&m_sink, &cookie);
    point->Release();
  }
  points->Release();
}

void CUXCtlCombo::CreateParts() {
  // The button takes the system value's width at the right and the text part gets the rest. If
  // that value were 17, a combo 100 wide would have text from 0 to 83 and the button from 83 to
  // 100.
  const LONG b = ux::GetSystemValue(1);
  const LONG w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  IOleObject* made = nullptr;
  char cell[] = "cell", edit[] = "edit", button[] = "button";
  if (ContainerSide()->CreateObjectEx(m_bCellMode ? cell : edit, nullptr, 0, 0, w - b, h, &made) == S_OK && made) {
    // This reference is the one the combo holds until its destructor; the creation reference is
    // released right after.
    made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&m_pSubCtl));
    made->Release();
  }
  if (m_pSubCtl) {
    PutGdi(m_pSubCtl, !m_strSubGDI.empty() ? m_strSubGDI : m_bCellMode ? "sys_combo_cell" : "sys_combo_edit");
    // Only the cell is connected to the sink, so a release on it opens the list as the button
    // does. An edit is not connected, which leaves clicks in it to text editing; it gets the
    // list's font instead.
    if (m_bCellMode) {
      Advise(m_pSubCtl);
      m_pSubCtl->Modify_Style(0, NCS_VCENTER | NCS_HCENTER);
      m_pSubCtl->Modify_Style(0, StyleWord());
      m_pSubCtl->Modify_StyleEx(0, StyleExWord());
    } else if (HWND window = WindowOf(m_pSubCtl)) {
      SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(ComboCellFont()), FALSE);
    }
  }
  // Cleared so that the pointer released above cannot be taken for the button.
  made = nullptr;
  if (ContainerSide()->CreateObjectEx(button, nullptr, w - b, 0, b, h, &made) == S_OK && made) {
    made->QueryInterface(IID_IUXCtlButton, reinterpret_cast<void**>(&m_pBtnCtl));
    made->Release();
  }
  if (m_pBtnCtl) {
    m_pBtnCtl->Modify_Style(0, NCS_HCENTER);
    PutGdi(m_pBtnCtl, !m_strBtnGDI.empty() ? m_strBtnGDI : "sys_combo_btn");
    Advise(m_pBtnCtl);
  }
}

void CUXCtlCombo::LayoutParts() {
  // A move can come before the parts exist, and then there is nothing to place. The split must
  // match the one in CreateParts.
  if (!m_pSubCtl || !m_pBtnCtl) return;
  const LONG b = ux::GetSystemValue(1);
  const LONG w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  m_pSubCtl->Move(0, 0, w - b, h, nullptr);
  m_pBtnCtl->Move(w - b, 0, b, h, nullptr);
}

HRESULT CUXCtlCombo::SetObjectRects(const RECT& pos, const RECT* clip) {
  // LayoutParts works from rect_, so it follows the base's handling of the new position.
  const HRESULT hr = Base::SetObjectRects(pos, clip);
  LayoutParts();
  return hr;
}

HRESULT CUXCtlCombo::CComboEvtSink::Invoke(DISPID dispid, WORD, DISPPARAMS*, VARIANT*) {
  if (dispid != 1107 || (combo_->State() & NST_DISABLE)) return S_OK;
  // A text part with a window gets the focus first; the list takes it over when it opens.
  if (HWND window = WindowOf(combo_->m_pSubCtl)) ::SetFocus(window);
  combo_->OpenList();
  return S_OK;
}

void CUXCtlCombo::OpenList() {
  // The list of the last opening is gone with its window by now.
  if (list_ && list_->IsOpen()) return;
  list_.reset();
  auto list = std::make_unique<CCmbListWnd>();
  // The list is stored only once it has opened, so ListWindow still gives null while the drop
  // event fires; handlers get the window from the event's argument. A list that failed to open is
  // deleted here.
  if (list->Open(this)) list_ = std::move(list);
}

void CUXCtlCombo::TakeFocusBack() {
  if (HWND window = m_bCellMode ? nullptr : WindowOf(m_pSubCtl)) {
    ::SetFocus(window);
    return;
  }
  // The list's focus made the screen above give up its active control,
  // while the combo still counts itself active: it joins again.
  UIDeactivate();
  UIActivate();
}

// The list object outlives its window until the next opening, so the window itself is checked.
HWND CUXCtlCombo::ListWindow() const { return list_ && list_->IsOpen() ? list_->m_hWnd : nullptr; }

std::vector<std::string> CUXCtlCombo::ItemTexts() const {
  std::vector<std::string> texts;
  for (const st_combo_item& item : m_arrItems) texts.push_back(item.strText);
  return texts;
}

RECT CUXCtlCombo::FocusCueRect(const RECT& bounds) {
  ux::ControlNode* text = m_pSubCtl ? ux::NodeOf(m_pSubCtl) : nullptr;
  // A part with its own window leaves the cue to the base. Otherwise the part's rectangle shrinks
  // by 2 on each side: 0,0,83,20 becomes 2,2,81,18.
  if (!text || text->OwnWindow()) return Base::FocusCueRect(bounds);
  const RECT part = text->HostRect();
  return RECT{part.left + 2, part.top + 2, part.right - 2, part.bottom - 2};
}

LRESULT CUXCtlCombo::OnKeyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The key events fire before the key acts on the selection. A key that changes nothing still
  // counts as handled if the base handled it or if it is one of the combo's keys.
  const LRESULT fired = Base::OnKeyMessage(hwnd, msg, wParam, lParam);
  const platform::mfc::ComboKeyAction action =
      platform::mfc::ComboKey(msg, wParam, false, m_nSelected, ItemTexts(), kPageRows);
  switch (action.kind) {
    case platform::mfc::ComboKeyAction::kSelect:
      put_Selected(action.index);
      return 1;
    case platform::mfc::ComboKeyAction::kOpenList:
      OpenList();
      return 1;
    default:
      return fired || platform::mfc::IsComboKey(msg, wParam) ? 1 : 0;
  }
}
