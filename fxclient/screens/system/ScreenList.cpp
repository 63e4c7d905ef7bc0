// The open-screen strip of the main window: one radio item per frame of
// the current virtual screen, kept in step by the frame manager's hooks,
// with its two scroll buttons; and the limit on open screens, checked
// before a screen is loaded.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ScrSystem.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/wnd.h"
#include "platform/msgbox.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXContainer.h"
#include "zb_utl/ZBConfig.h"

using zb_ctl::Held;

namespace {

constexpr LONG kItemStep = 120;
constexpr LONG kItemWidth = 116;
constexpr LONG kHorizontal = 1;
// The item's close button, and where the item's text starts.
constexpr LONG kCloseLeft = 99, kCloseTop = 3, kCloseSize = 15, kTextInset = 3;

struct ScreenEntry {
  HWND window;
  IUXControl* frame;  // not owned
  IUXControl* item;   // the only reference the module keeps
};

// The strip and its buttons are held: a main screen that goes (and a new
// one that comes without them) leaves live objects behind, never freed ones.
struct ListState {
  IUXControl* strip = nullptr;
  std::string itemStyle;
  IUXControl* backButton = nullptr;
  IUXControl* forwardButton = nullptr;
  LONG width = 0;
  std::vector<ScreenEntry> entries;
  int openCount = 0;
  int maximum = -1;  // read on first use
};

ListState& State() {
  static ListState state;
  return state;
}

int MaximumScreens() {
  ListState& s = State();
  if (s.maximum < 0) s.maximum = GetCfgInt("PRODUCT", "MaxFrameCnt", 100);
  return s.maximum;
}

std::string Text(BSTR text) {
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

IUXControl* AsControl(IUnknown* object) {
  IUXControl* control = nullptr;
  if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  if (control) control->Release();  // the object holds it
  return control;
}

LONG ScrollPos() {
  LONG pos = 0;
  if (State().strip) State().strip->GetScrollPos(kHorizontal, &pos);
  return pos;
}

void ScrollTo(LONG pos) {
  if (State().strip) State().strip->OnUpdateScroll(kHorizontal, std::max<LONG>(pos, 0));
}

void UpdateScrollButtons() {
  ListState& s = State();
  if (!s.backButton || !s.strip) return;
  const LONG p = ScrollPos();
  s.backButton->EnableControl(p > 0 ? VARIANT_TRUE : VARIANT_FALSE);
  if (s.forwardButton)
    s.forwardButton->EnableControl(
        s.width < static_cast<LONG>(s.entries.size()) * kItemStep - p ? VARIANT_TRUE : VARIANT_FALSE);
}

void DestroyItem(IUXControl* item) {
  if (!item) return;
  IUXSiteObject* site = nullptr;
  if (GetSiteObject(item, &site) && site) {
    site->DestroyChild();
    site->Release();
  }
  item->Release();
}

void Bind(IUXControl* control, const char* key, const char* handler) {
  std::string k = key, v = handler;
  control->LoadParam(k.data(), v.data(), nullptr);
}

void PutText(IUXControl* control, const std::string& text, bool gdi) {
  BSTR wide = SysAllocStringSjis(text);
  gdi ? control->put_GDI(wide) : control->put_Text(wide);
  SysFreeString(wide);
}

void CreateItemCloseButton(IUXControl* item) {
  Held<IUXContainer> inner;
  if (item->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&inner)) != S_OK || !inner) return;
  Held<IOleObject> made;
  std::string tag = "button";
  if (inner->CreateObjectEx(tag.data(), nullptr, kCloseLeft, kCloseTop, kCloseSize, kCloseSize, &made) != S_OK || !made) return;
  IUXControl* button = AsControl(made.p);
  if (!button) return;
  PutText(button, "capcls_9x9", true);
  button->put_UsrData(item);
  Bind(button, "OnClick", "scrsystem::MngScrLst_CloseScr");
}

// A new radio item at the index's place in the strip, or null.
IUXControl* CreateScreenListItem(size_t index) {
  ListState& s = State();
  if (!s.strip) return nullptr;
  const LONG pos = ScrollPos();
  Held<IUXContainer> strip;
  if (s.strip->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&strip)) != S_OK || !strip) return nullptr;
  Held<IOleObject> made;
  std::string tag = "radio";
  if (strip->CreateObjectEx(tag.data(), nullptr, static_cast<LONG>(index) * kItemStep, 0, kItemWidth, 0, &made) !=
          S_OK ||
      !made)
    return nullptr;
  IUXControl* item = AsControl(made.p);
  if (!item) return nullptr;
  item->AddRef();
  CreateItemCloseButton(item);
  item->Modify_Style(0, 128);
  item->Modify_StyleEx(0, 1);
  PutText(item, s.itemStyle, true);
  Bind(item, "OnClick", "scrsystem::MngScrLst_SetActive");
  // A control made at run time comes alive as a loaded one does (its
  // close button with it): a created radio is one of the strip's group.
  item->OnCreate();
  strip->OnChangeRect(nullptr);
  s.strip->OnUpdateScroll(kHorizontal, pos);
  return item;
}

LONG RememberedPosition(IUXControl* frame) {
  LONG packed = 0;
  if (frame) frame->get_HashData(scrsystem::kMdiPositionKey, &packed);
  return packed;
}

void PlaceOffscreenFrame(IUXControl* frame, HWND window) {
  CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr;
  if (!wnd) return;
  CRect rect;
  wnd->GetWindowRect(&rect);
  const RECT monitors = GetMonitorsRect();
  CRect desktop(0, 0, monitors.right - monitors.left, monitors.bottom - monitors.top);
  CRect common;
  if (common.IntersectRect(&rect, &desktop)) return;
  const LONG packed = RememberedPosition(frame);
  CWnd* parent = wnd->GetParent();
  CRect local = rect;
  if (parent) parent->ScreenToClient(&local);
  auto moveTo = [&](int x, int y) { wnd->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); };
  const POINT place = scrsystem::UnpackPosition(packed);
  const int x0 = place.x, y0 = place.y;
  if (scrsystem::MultiWindowMode()) {
    if (!packed) {
      if (scrsystem::PlacingFlag() == 1) moveTo(0, 0);
      return;
    }
    int x = x0;
    CRect parentRect;
    if (parent) parent->GetWindowRect(&parentRect);
    if (parent && parentRect.left >= rect.right && x + rect.right < 0) x += desktop.Width();
    moveTo(x, y0);
    return;
  }
  if (!packed)
    moveTo((desktop.Width() - rect.Width()) / 2, (desktop.Height() - rect.Height()) / 2);
  else
    moveTo(x0, y0);
}

// The frame's title in its item, shortened to what fits beside the close
// button at the item's font of now.
void FitTitle(IUXControl* item, IUXControl* frame) {
  BSTR title = nullptr;
  if (frame) frame->get_Text(&title);
  const std::string text = Text(title);
  // The title ends before the close button: the room the shortening
  // leaves (its rectangle less 18) is what lies left of the button, less
  // the inset the item draws its text at.
  st_gdi_state* state = nullptr;
  CFont* font = item->GetCurGDIState(&state) == S_OK && state && state->content ? state->content->font : nullptr;
  BSTR shown = ConvStrLen(font, text.c_str(), RECT{0, 0, kCloseLeft - kTextInset + 18, 0});
  item->put_Text(shown);
  // A name cut to fit its item shows whole in the item's tip.
  BSTR tip = SysAllocStringSjis(SjisFromBSTR(shown) != text ? text : "");
  item->put_Tooltip(tip);
  SysFreeString(tip);
  SysFreeString(shown);
}

void AddScreenListItem(IUXControl* frame, HWND window) {
  ListState& s = State();
  PlaceOffscreenFrame(frame, window);
  IUXControl* item = CreateScreenListItem(s.entries.size());
  if (!item) return;
  FitTitle(item, frame);
  s.entries.push_back(ScreenEntry{window, frame, item});
  UpdateScrollButtons();
}

void RemoveScreenListItem(IUXControl* frame) {
  ListState& s = State();
  auto found = std::find_if(s.entries.begin(), s.entries.end(), [&](const ScreenEntry& e) { return e.frame == frame; });
  if (found == s.entries.end()) return;
  IUXControl* item = found->item;
  s.entries.erase(found);
  DestroyItem(item);
  for (size_t i = 0; i < s.entries.size(); ++i) {
    RECT r{};
    s.entries[i].item->GetCtrlRect(&r);
    s.entries[i].item->Move(static_cast<LONG>(i) * kItemStep, 0, r.right - r.left, r.bottom - r.top, nullptr);
  }
  if (s.strip) InvalidateCtrl(s.strip);
  UpdateScrollButtons();
  ScrollTo(ScrollPos() - kItemStep);
  UpdateScrollButtons();
}

ScreenEntry* EntryOfItem(IUXControl* item) {
  for (ScreenEntry& e : State().entries)
    if (e.item == item) return &e;
  return nullptr;
}

}  // namespace

namespace scrsystem {

void RefitScreenListTitles() {
  ListState& s = State();
  for (const ScreenEntry& e : s.entries) FitTitle(e.item, e.frame);
  if (!s.strip) return;
  // The new font's fit ran while the titles were shortened for the old
  // one: the items widened for them and moved the strip's edge, so that
  // the next item showed in part. The strip's screen fits again to the
  // titles of now.
  Held<IUXControl> root;
  s.strip->AddRef();
  root.p = s.strip;
  for (IUXControl* parent = nullptr; root->GetParentCtrl(&parent) == S_OK && parent;) {
    root.p->Release();
    root.p = parent;
    parent = nullptr;
  }
  root->OnSysNotify(101, 0, 0);
  InvalidateCtrl(s.strip);
}

void RebuildScreenList(int screen) {
  ListState& s = State();
  for (ScreenEntry& e : s.entries) DestroyItem(e.item);
  s.entries.clear();
  Held<IUXMngFrame> frames;
  if (!scrsystem::FrameManager(frames)) return;
  Held<IEnumUnknown> list;
  Held<IUXFrameBase> last;
  frames->GetFrameEnum(screen, 101, &list, &last);
  if (list)
    for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK && item; item = nullptr) {
      Held<IUnknown> object;
      object.p = item;
      PlacingFlag() = 0;
      AddScreenListItem(AsControl(object.p), scrsystem::WindowOf(object.p));
      PlacingFlag() = 1;
    }
  if (last) {
    const HWND window = scrsystem::WindowOf(last.p);
    if (CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr) wnd->SetFocus();
    frames->ActiveFrame(window);
  } else {
    frames->ActiveFrame(nullptr);
  }
  if (s.strip) InvalidateCtrl(s.strip);
}

}  // namespace scrsystem

// ---- the frame manager's hooks ----

SCR_EXPORT int MngScrLst_Regist(IUXMngFrame*, HWND window, IUnknown* object) {
  State().openCount += 1;
  IUXControl* frame = AsControl(object);
  if (CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    if (CWnd* parent = wnd->GetParent()) parent->ScreenToClient(&rect);
    LONG x = rect.left;
    if (scrsystem::MultiWindowMode() && x + rect.Width() < 0) {
      const RECT monitors = GetMonitorsRect();
      x += monitors.right - monitors.left;
    }
    if ((x != 0 || rect.top != 0) && frame)
      frame->put_HashData(scrsystem::kMdiPositionKey, scrsystem::PackPosition(x, rect.top));
  }
  AddScreenListItem(frame, window);
  return 1;
}

SCR_EXPORT int MngScrLst_Remove(IUXMngFrame*, HWND, IUnknown* object) {
  State().openCount -= 1;
  RemoveScreenListItem(AsControl(object));
  return 1;
}

SCR_EXPORT int MngScrLst_Active(IUXMngFrame*, HWND, IUnknown* object) {
  IUXControl* frame = AsControl(object);
  for (ScreenEntry& e : State().entries)
    if (e.frame == frame) {
      Held<IUXCtlRadio> radio;
      if (e.item->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK && radio)
        radio->put_Checked(VARIANT_TRUE);
      break;
    }
  return 1;
}

SCR_EXPORT int MngScrPre_CreateFrame(IUXMngFrame*, const char*, const CLSID* clsid) {
  const int maximum = MaximumScreens();
  if (!clsid || *clsid != CLSID_UXWndFrm || State().openCount < maximum) return 0;
  char text[256];
  std::snprintf(text, sizeof text,
                platform::Utf8ToSjis("表示可能な画面数を超える為、表示できません。 \n最大表示可能な画面数は%d画面です。").c_str(),
                maximum);
  MessageBoxA(nullptr, text, GetString("STR_1000"), MB_ICONINFORMATION);
  return 1;
}

// ---- the strip's own controls ----

namespace {

void Remember(IUXControl*& slot, IUXControl* control) {
  if (control) control->AddRef();
  if (slot) slot->Release();
  slot = control;
}

}  // namespace

SCR_EXPORT int MngScrLst_Create(IUXControl* strip) {
  Remember(State().strip, strip);
  BSTR param = nullptr;
  if (strip) strip->get_Param(&param);
  State().itemStyle = Text(param);
  return 1;
}

SCR_EXPORT int MngScrLst_CreateUpBtn(IUXControl* button) {
  Remember(State().backButton, button);
  return 1;
}

SCR_EXPORT int MngScrLst_CreateDnBtn(IUXControl* button) {
  Remember(State().forwardButton, button);
  return 1;
}

SCR_EXPORT int MngScrLst_Resize(IUXControl*, intptr_t, intptr_t, intptr_t width, intptr_t) {
  ListState& s = State();
  s.width = static_cast<LONG>(width);
  const LONG p = ScrollPos();
  if (p > 0 && s.strip) {
    RECT r{};
    s.strip->GetChildCtlsRect(&r);
    const LONG n = (s.width + r.left + p - r.right) / kItemStep;
    if (n > 0) ScrollTo(p - n * kItemStep);
  }
  UpdateScrollButtons();
  return 1;
}

SCR_EXPORT int MngScrLst_ScrollUpBtn(IUXControl*) {
  ScrollTo(ScrollPos() - kItemStep);
  UpdateScrollButtons();
  return 1;
}

SCR_EXPORT int MngScrLst_ScrollDnBtn(IUXControl*) {
  ScrollTo(ScrollPos() + kItemStep);
  UpdateScrollButtons();
  return 1;
}

SCR_EXPORT int MngScrLst_SetActive(IUXControl* item) {
  if (ScreenEntry* e = EntryOfItem(item))
    if (CWnd* wnd = e->window ? CWnd::FromHandle(e->window) : nullptr) {
      wnd->ShowWindow(SW_RESTORE);
      // A screen inside the main window is activated, which brings it to
      // the front, as a press into it does. The focus alone does not do
      // it here: the display also hands the focus back to a screen (when
      // a menu closes), and that must not raise it.
      if (wnd->GetExStyle() & WS_EX_MDICHILD) wnd->SendMessage(WM_CHILDACTIVATE);
      wnd->SetFocus();
    }
  return 1;
}

SCR_EXPORT int MngScrLst_CloseScr(IUXControl* button) {
  void* data = nullptr;
  if (button) button->get_UsrData(&data);
  if (ScreenEntry* e = EntryOfItem(static_cast<IUXControl*>(data)))
    if (e->window) PostMessage(e->window, WM_CLOSE, 0, 0);
  return 1;
}
