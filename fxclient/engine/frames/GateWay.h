#pragma once
// What every gateway shares (the gate control and the frames): its screen
// properties, the scope its names are found in, the gateway tree, the tab
// order through its own tab stops and its child gateways, the animated
// controls, the export table read from its "data" elements, and the drags
// of export data its window starts and the drops it takes.
//
// The lists hold plain pointers: controls and gateways remove themselves
// before they go.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControlImpl.h"
#include "DragData.h"
#include "Input.h"
#include "WindowImpl.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/oledrop.h"
#include "platform/sjis.h"
#include "zb_eng/IUXWindow.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXExport.h"

namespace ux {

// The side of a gateway its parent and children reach without knowing its
// class.
class GateLink {
 public:
  // The parent gateway goes first: the child forgets it.
  virtual void ForgetParent() = 0;
  // The control that holds the focus in this gateway or, when the focus
  // lies in a child gateway, in that one; null for none.
  virtual IUXControl* FocusedControl() = 0;
  // Shift+Tab: the stop before the focused one in the order Tab walks
  // takes the focus; before the first comes the last. False without a
  // stop that can take it.
  virtual bool FocusPrevious() = 0;
  // The stops that can take the focus now, in the order Tab walks them
  // (this gateway's own, then its child gateways'), each with its gateway.
  virtual void AppendTabOrder(std::vector<std::pair<GateLink*, IUXControl*>>* order) = 0;
  // The stop of this gateway takes the focus, as Tab gives it.
  virtual void FocusStop(IUXControl* control) = 0;

 protected:
  ~GateLink() = default;
};

inline GateLink* LinkOf(IUXGateWay* gate) { return dynamic_cast<GateLink*>(gate); }

// One "data" element of a gateway: the export key bound to a control.
struct ExportEntry {
  LONG flags = 0;  // EXP_ bits
  std::string key;
  std::string controlName;
  IUXControl* control = nullptr;  // resolved when the gateway is created
};

}  // namespace ux

template <class Iface>
class CUXGateWayImpl : public CUXWindowImpl<Iface>, public ux::GateLink {
  using Base = CUXWindowImpl<Iface>;

 public:
  // ---- IUXControl ----
  // Names are found in this gateway's own scope; a name it does not hold
  // is no interface of it.
  HRESULT GetCtrl(BSTR bsName, IUnknown** ppctl) override {
    if (!ppctl) return E_POINTER;
    IUnknown* sub = nullptr;
    const HRESULT hr = ux::FindNamed(this, bsName, ppctl, &sub);
    if (hr != S_OK) {
      if (*ppctl) (*ppctl)->Release();
      *ppctl = nullptr;
      return hr == E_FAIL ? E_NOINTERFACE : hr;
    }
    if (sub) {
      (*ppctl)->Release();
      *ppctl = sub;
    }
    return S_OK;
  }
  // A gateway's window, drawn as any control is (a frame draws only its
  // background in the client area), starts with its state's background
  // over the whole client area.
  bool DrawsWholeClient() override { return (this->State() & NST_VISIBLE) && this->BackgroundCoversWhole(); }

  // The export table is bound before the children are created.
  HRESULT OnCreate() override {
    if (this->State() & NST_CREATED) return S_FALSE;
    BindExportTable();
    return Base::OnCreate();
  }
  // "onpretransemsg" first; unless a handler took the message, the
  // children in their order.
  HRESULT PreTranslateMsg(MSG* pmsg) override {
    if (!pmsg) return S_FALSE;
    if (this->Fire(1115, {reinterpret_cast<intptr_t>(pmsg)})) return S_OK;
    return this->OfferToChildren(pmsg, true);
  }
  bool IsGateway() const override { return true; }

  // ---- IUXGateWay ----
  HRESULT get_Import(BSTR* pVal) override { return import_.CopyTo(pVal); }
  // Records the name; the gate control loads the screen as well.
  HRESULT put_Import(BSTR value) override {
    import_.Set(value);
    return S_OK;
  }
  HRESULT get_Virtual(LONG* pVal) override { return Get(virtual_, pVal); }
  HRESULT put_Virtual(LONG value) override {
    virtual_ = value;
    return S_OK;
  }
  HRESULT get_FilePath(BSTR* pVal) override { return filePath_.CopyTo(pVal); }
  HRESULT put_FilePath(BSTR value) override {
    filePath_.Set(value);
    return S_OK;
  }
  HRESULT get_MsgGroup(BSTR* pVal) override { return msgGroup_.CopyTo(pVal); }
  HRESULT put_MsgGroup(BSTR value) override {
    msgGroup_.Set(value);
    return S_OK;
  }
  HRESULT RegistChildGate(IUXGateWay* punk) override {
    childGates_.push_back(punk);
    return S_OK;
  }
  HRESULT RemoveChildGate(IUXGateWay* punk) override { return RemoveFirst(&childGates_, punk); }
  // A value of this gate changed: every child gate gets the whole table
  // (down), and when the control is published for output the output values
  // go up, to the parent gate or, at the top, to the message group.
  HRESULT UpdateExportData(IUXControl* pctl) override {
    if (busy_) return S_OK;
    ExportMsg all = BuildMessage(pctl, false);
    SendDown(EXPMSG_DOWN, &all, nullptr);
    ExportMsg out = BuildMessage(pctl, true);
    if (!out.key.empty()) SendUp(&out);
    return S_OK;
  }
  // Receives a message: the values land in the entries the flags allow,
  // the gate's whole table goes down, and a message from a child goes on
  // up when its key is published for output here.
  HRESULT SendExportMsg(LONG nflag, void* pmsg, IUXGateWay* psender) override {
    auto* msg = static_cast<ExportMsg*>(pmsg);
    const bool wasBusy = busy_;
    busy_ = true;
    if (!this->Fire(1152, {nflag, reinterpret_cast<intptr_t>(pmsg), reinterpret_cast<intptr_t>(psender)})) {
      const ux::ExportEntry* keyEntry = msg ? FindEntry(msg->key) : nullptr;
      IUXControl* keyControl = keyEntry ? keyEntry->control : nullptr;
      if (msg) ApplyMessage(*msg, nflag);
      ExportMsg all = BuildMessage(keyControl, false);
      SendDown(EXPMSG_DOWN, &all, (nflag & EXPMSG_UP) ? psender : nullptr);
      if (nflag & EXPMSG_UP) {
        ExportMsg out = BuildMessage(keyControl, true);
        if (!out.key.empty()) {
          if (parentGate_) parentGate_->SendExportMsg(EXPMSG_UP, &out, Self());
          else SendToGroup(msg);
        }
      }
      this->Fire(1153, {nflag, reinterpret_cast<intptr_t>(pmsg), reinterpret_cast<intptr_t>(psender)});
    }
    busy_ = wasBusy;
    return S_OK;
  }
  // A control joins the tab order once; its index is its one-based place.
  HRESULT RegistUICtrl(IUXControl* pObj, LONG* pnidx) override {
    if (std::find(tabList_.begin(), tabList_.end(), pObj) != tabList_.end()) return S_OK;
    tabList_.push_back(pObj);
    if (pnidx) *pnidx = static_cast<LONG>(tabList_.size());
    return S_OK;
  }
  HRESULT RemoveUICtrl(IUXControl* pObj) override {
    std::erase(tabList_, pObj);
    if (focused_ == pObj) focused_ = nullptr;
    return S_OK;
  }
  // The focus path: 100 a child gateway holds the focus, 200 a control of
  // this gateway does, 300 forget it. Every code but 300 is told to the
  // enclosing gateway as "this child holds the focus".
  HRESULT UpdateUICtrl(LONG nflag, IUXControl* pObj) override {
    if (nflag == 300) {
      ResetChildFocus();
      nextTab_ = nextGate_ = 0;
      focusInChild_ = false;
      focused_ = nullptr;
      return S_OK;
    }
    if (nflag == 100) {
      nextTab_ = 0;
      const auto at = std::find_if(childGates_.begin(), childGates_.end(),
                                   [&](IUXGateWay* gate) { return static_cast<IUXControl*>(gate) == pObj; });
      nextGate_ = at == childGates_.end() ? -1 : static_cast<int>(at - childGates_.begin());
      focusInChild_ = true;
      focused_ = nullptr;
    } else if (nflag == 200) {
      ResetChildFocus();
      const auto at = std::find(tabList_.begin(), tabList_.end(), pObj);
      nextTab_ = at == tabList_.end() ? 0 : static_cast<size_t>(at - tabList_.begin()) + 1;
      nextGate_ = 0;
      focusInChild_ = false;
      focused_ = pObj;
    }
    if (parentGate_ && parentGate_ != Self()) parentGate_->UpdateUICtrl(100, Self());
    return S_OK;
  }
  // The next visible, enabled tab stop of this gateway takes the focus
  // (it is UI-activated, so the keys go to it), then the child gateways'
  // in their order; with a non-zero start the search wraps around once.
  HRESULT QueryFocus(LONG nstart) override {
    if (!focusInChild_) {
      while (nextTab_ < tabList_.size()) {
        IUXControl* candidate = tabList_[nextTab_++];
        if (!Focusable(candidate)) continue;
        FocusStop(candidate);
        return S_OK;
      }
    }
    for (; nextGate_ >= 0 && static_cast<size_t>(nextGate_) < childGates_.size(); ++nextGate_) {
      IUXGateWay* child = childGates_[nextGate_];
      if (Focusable(child) && child->QueryFocus(0) == S_OK) return S_OK;
    }
    nextTab_ = nextGate_ = 0;
    focusInChild_ = false;
    focused_ = nullptr;
    return nstart ? QueryFocus(0) : S_FALSE;
  }
  // The drag-out values of this gate that the message does not hold yet.
  HRESULT MakeDragData(void* pmsg) override {
    auto* msg = static_cast<ExportMsg*>(pmsg);
    if (!msg) return S_OK;
    for (const ux::ExportEntry& entry : exportTable_) {
      if (!(entry.flags & 0x8) || !entry.control) continue;
      const bool held = std::any_of(msg->pairs.begin(), msg->pairs.end(), [&](const auto& pair) {
        return platform::SameNameIgnoringCase(pair.first, entry.key);
      });
      if (!held) msg->pairs.emplace_back(entry.key, ValueOf(entry.control));
    }
    return S_OK;
  }
  HRESULT GetParentGate(IUXGateWay** pgate) override {
    if (!pgate) return E_POINTER;
    *pgate = parentGate_;
    if (parentGate_) parentGate_->AddRef();
    return S_OK;
  }
  // Dropped values land in the drag-in entries of this gate and of every
  // gate below it.
  HRESULT SendDropMsg(void* pVoid, IUXGateWay* pdrag, IUXControl* pfrm, IUXControl* pto) override {
    const bool wasBusy = busy_;
    busy_ = true;
    const auto args = {reinterpret_cast<intptr_t>(pVoid), reinterpret_cast<intptr_t>(pdrag),
                       reinterpret_cast<intptr_t>(pfrm), reinterpret_cast<intptr_t>(pto)};
    if (!this->Fire(1156, args)) {
      if (pVoid) ApplyMessage(*static_cast<ExportMsg*>(pVoid), EXPMSG_DROP);
      const std::vector<IUXGateWay*> children = childGates_;
      for (IUXGateWay* child : children) child->SendDropMsg(pVoid, pdrag, pfrm, pto);
      this->Fire(1157, args);
    }
    busy_ = wasBusy;
    return S_OK;
  }
  HRESULT RegistAnimateCtrl(IUXControl* pctl) override {
    animated_.push_back(pctl);
    return S_OK;
  }
  HRESULT RemoveAnimateCtrl(IUXControl* pctl) override { return RemoveFirst(&animated_, pctl); }
  // The first child looks the name up (in this gateway's scope); S_FALSE
  // for a gateway without children.
  HRESULT GetChildCtrl(BSTR bsName, IUnknown** ppctl) override {
    if (!ppctl) return E_POINTER;
    *ppctl = nullptr;
    if (this->Children().empty()) return S_FALSE;
    return this->Children().front().node->Control()->GetCtrl(bsName, ppctl);
  }

  // ---- GateLink ----
  void ForgetParent() override { parentGate_ = nullptr; }
  IUXControl* FocusedControl() override {
    if (!focusInChild_) return focused_;
    if (nextGate_ < 0 || static_cast<size_t>(nextGate_) >= childGates_.size()) return nullptr;
    ux::GateLink* child = ux::LinkOf(childGates_[nextGate_]);
    return child ? child->FocusedControl() : nullptr;
  }
  bool FocusPrevious() override {
    std::vector<std::pair<ux::GateLink*, IUXControl*>> order;
    AppendTabOrder(&order);
    if (order.empty()) return false;
    IUXControl* focused = FocusedControl();
    auto at = std::find_if(order.begin(), order.end(), [&](const auto& stop) { return stop.second == focused; });
    const auto& previous = at == order.end() || at == order.begin() ? order.back() : *(at - 1);
    previous.first->FocusStop(previous.second);
    return true;
  }
  void AppendTabOrder(std::vector<std::pair<ux::GateLink*, IUXControl*>>* order) override {
    for (IUXControl* stop : tabList_)
      if (Focusable(stop)) order->emplace_back(this, stop);
    for (IUXGateWay* child : childGates_)
      if (ux::GateLink* link = ux::LinkOf(child); link && Focusable(child)) link->AppendTabOrder(order);
  }
  void FocusStop(IUXControl* control) override {
    Activate(control);
    SelectForTyping(control);
  }

  const std::vector<ux::ExportEntry>& ExportTable() const { return exportTable_; }

 protected:
  CUXGateWayImpl() = default;
  // Leaves the gateway tree: the parent forgets this child, the children
  // their parent.
  ~CUXGateWayImpl() override {
    *alive_ = false;
    if (parentGate_) parentGate_->RemoveChildGate(Self());
    for (IUXGateWay* child : childGates_)
      if (ux::GateLink* link = ux::LinkOf(child)) link->ForgetParent();
  }

  // The "data" elements fill the export table; then the gateway joins the
  // tree under its enclosing gateway.
  HRESULT OnLoadComplete(CComNode* pVoid) override {
    for (CComNode* child = pVoid ? pVoid->getChildNode() : nullptr; child; child = child->getNextNode()) {
      if (child->getTagName().compNoCase("data") != 0) continue;
      ux::ExportEntry entry;
      entry.key = ux::AttributeValue(child->getParam("key")());
      if (entry.key.empty()) continue;
      entry.controlName = ux::AttributeValue(child->getParam("control")());
      int32_t flags = 0;
      ux::ParseFlagNames(ux::AttributeValue(child->getParam("style")()).c_str(), &flags, ux::kExportKeywords);
      entry.flags = flags;
      exportTable_.push_back(entry);
    }
    IUXGateWay* parent = nullptr;
    if (!parentGate_ && this->GetGateCtrl(&parent) == S_OK && parent) {
      parentGate_ = parent;
      parent->Release();  // the tree holds no references
      parentGate_->RegistChildGate(Self());
    }
    return S_OK;
  }

  static HRESULT Get(LONG value, LONG* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  IUXGateWay* Self() { return static_cast<IUXGateWay*>(this); }
  // One tick of the screen's animation: every animated control in the
  // order it registered.
  void AnimationTick() {
    const std::vector<IUXControl*> list = animated_;
    for (IUXControl* control : list) control->UpdateAniTimer();
  }

  // Gateways whose window takes drops of export data, and those whose
  // window starts drags of it.
  virtual bool TakesDrops() const { return false; }
  virtual bool GivesDrags() const { return false; }

  // The drag-and-drop side of the gateway's window: its drop target from
  // WM_CREATE to WM_DESTROY, and the drag check of every mouse move (after
  // the window's own handling of it).
  void DragDropMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE && TakesDrops() && !dropTarget_) {
      dropTarget_ = std::make_unique<DropTarget>(this);
      if (!dropTarget_->Register(CWnd::FromHandle(hwnd))) dropTarget_.reset();
    }
    if (message == WM_DESTROY && dropTarget_) {
      dropTarget_->Revoke();
      dropTarget_.reset();
    }
    if (message == WM_MOUSEMOVE && GivesDrags()) DragCheck(hwnd, wParam, lParam);
  }

  // The gateway's window handling with its drag-and-drop side around it,
  // as frames and gate controls share it: the drop target comes before
  // WM_CREATE's handling and goes before WM_DESTROY's, and a mouse move is
  // checked for a drag after the window has handled it. True when the
  // window's handling took the message, its answer in *result.
  // A drag started by the move runs a loop that serves the program's
  // messages, and the gate may be gone when it returns: the move is then
  // taken with the answer 0, so the caller touches nothing of the gate.
  bool GateWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_CREATE || message == WM_DESTROY) DragDropMessage(hwnd, message, wParam, lParam);
    const bool taken = this->WindowMessage(hwnd, message, wParam, lParam, result);
    if (message != WM_MOUSEMOVE) return taken;
    const std::shared_ptr<bool> alive = alive_;
    DragDropMessage(hwnd, message, wParam, lParam);
    if (!*alive) {
      *result = 0;
      return true;
    }
    return taken;
  }

  // A move with only the left button down, more than 3 pixels from the
  // press in this window, starts a drag of the screen's drag-out values.
  void DragCheck(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    ux::InputState& in = ux::Input();
    if (wParam != MK_LBUTTON) {
      if (in.dragWindow == hwnd) in.dragWindow = nullptr;
      return;
    }
    if (in.dragWindow != hwnd) return;
    POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ClientToScreen(hwnd, &at);
    if (std::abs(at.x - this->m_ptDown.x) <= 3 && std::abs(at.y - this->m_ptDown.y) <= 3) return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    const POINT down = this->m_ptDown;
    if (down.x < window.left || down.x >= window.right || down.y < window.top || down.y >= window.bottom) return;
    in.dragWindow = nullptr;
    StartDrag();
  }

  // "onpredrag" may take the drag; else the values of this gate and the
  // gates above it (inner ones first) travel as drag data, and
  // "ondropresult" tells whether they were dropped.
  void StartDrag() {
    IUXControl* from = ux::Input().dragPressed;
    intptr_t slot = 0;
    LONG effect = DROPEFFECT_COPY;
    if (this->Fire(1154, {reinterpret_cast<intptr_t>(from), reinterpret_cast<intptr_t>(&slot),
                          reinterpret_cast<intptr_t>(&effect)}))
      return;
    ExportMsg msg;
    IUXGateWay* gate = this->Self();
    gate->AddRef();
    while (gate) {
      gate->MakeDragData(&msg);
      IUXGateWay* up = nullptr;
      gate->GetParentGate(&up);
      gate->Release();
      gate = up;
    }
    this->Fire(1158, {reinterpret_cast<intptr_t>(&msg)});
    const std::string text = ux::DragText(msg);
    DROPEFFECT result = DROPEFFECT_NONE;
    // The drag's loop serves the program's messages: the screen of this
    // gate may close and take the gate with it before the loop returns.
    const std::shared_ptr<bool> alive = alive_;
    if (!text.empty()) {
      COleDataSource source;
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
      if (void* bytes = GlobalLock(block)) {
        std::memcpy(bytes, text.data(), text.size());
        GlobalUnlock(block);
        source.CacheGlobalData(ux::kDragFormat, block);
        result = source.DoDragDrop(DROPEFFECT_COPY);
      }
    }
    // The drag took the button's release: the press ends without a click.
    ux::CancelPress();
    if (*alive) this->Fire(1159, {result != DROPEFFECT_NONE ? 1 : 0});
  }

  // Dropped drag data: the control under the point becomes the hovered
  // one, and the pairs go to the outermost gate above this one, which
  // hands them to every gate of its tree.
  BOOL Dropped(COleDataObject* data, CPoint point) {
    HWND hwnd = this->OwnWindow();
    if (!data || !hwnd) return FALSE;
    HGLOBAL block = data->GetGlobalData(ux::kDragFormat);
    if (!block) return FALSE;
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes) return FALSE;
    const std::string text(bytes, strnlen(bytes, GlobalSize(block)));
    GlobalUnlock(block);
    SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    ExportMsg msg = ux::DropMessage(text);
    IUXGateWay* top = this->Self();
    top->AddRef();
    for (IUXGateWay* up = nullptr; top->GetParentGate(&up) == S_OK && up; up = nullptr) {
      top->Release();
      top = up;
    }
    top->SendDropMsg(&msg, this->Self(), ux::Input().dragPressed, ux::Input().hover);
    top->Release();
    return TRUE;
  }

  class DropTarget : public COleDropTarget {
   public:
    explicit DropTarget(CUXGateWayImpl* gate) : gate_(gate) {}
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD keyState, CPoint point) override {
      return gate_->Fire(1160, {static_cast<intptr_t>(keyState), point.x, point.y}) ? DROPEFFECT_NONE
                                                                                     : DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD keyState, CPoint point) override {
      return gate_->Fire(1161, {static_cast<intptr_t>(keyState), point.x, point.y}) ? DROPEFFECT_NONE
                                                                                     : DROPEFFECT_COPY;
    }
    void OnDragLeave(CWnd*) override { gate_->Fire(1162, {}); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) override { return gate_->Dropped(data, point); }

   private:
    CUXGateWayImpl* gate_;
  };


  ux::OwnedText import_, filePath_, msgGroup_;
  LONG virtual_ = 0;

 private:
  template <class T>
  static HRESULT RemoveFirst(std::vector<T*>* list, T* item) {
    const auto at = std::find(list->begin(), list->end(), item);
    if (at == list->end()) return S_FALSE;
    list->erase(at);
    return S_OK;
  }
  // A control or gateway that can take the focus: visible, enabled, in a
  // shown window, and shown by every control it sits in: not in a hidden
  // one (a hidden row of a table, a hidden group of radio buttons) nor
  // outside its rectangle (the fields below a screen's first height).
  static bool Focusable(IUXControl* control) {
    if (!control || control->IsState(NST_VISIBLE) != S_OK || control->IsState(NST_DISABLE) == S_OK) return false;
    ux::ControlNode* node = ux::NodeOf(control);
    HWND window = node ? node->HostWindow() : nullptr;
    if (window && !IsWindowVisible(window)) return false;
    if (!node) return true;
    RECT shown = ScreenRect(node);
    for (ux::ControlNode* up = node->Container(); up; up = up->Container()) {
      if (up->Control()->IsState(NST_VISIBLE) != S_OK) return false;
      const RECT around = ScreenRect(up);
      shown = {std::max(shown.left, around.left), std::max(shown.top, around.top),
               std::min(shown.right, around.right), std::min(shown.bottom, around.bottom)};
      if (shown.left >= shown.right || shown.top >= shown.bottom) return false;
    }
    return true;
  }
  // A control's rectangle in screen coordinates: the client area of its
  // own window, or its place in the window that draws it.
  static RECT ScreenRect(ux::ControlNode* node) {
    RECT r{};
    HWND window = node->OwnWindow();
    if (window) {
      GetClientRect(window, &r);
    } else {
      r = node->HostRect();
      window = node->HostWindow();
    }
    if (window) MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // UI activation through the control's own site; one without a site is
  // only marked as the focused one.
  void Activate(IUXControl* control) {
    IOleObject* object = nullptr;
    IOleClientSite* site = nullptr;
    if (control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)) == S_OK && object)
      object->GetClientSite(&site);
    if (site)
      object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site, 0, nullptr, nullptr);
    else
      UpdateUICtrl(200, control);
    if (site) site->Release();
    if (object) object->Release();
  }
  // An edit that Tab entered selects its whole text, so that what the
  // user types replaces the value (a price, a quantity) instead of joining
  // it; its window has the focus once the control is UI-active.
  static void SelectForTyping(IUXControl* control) {
    ux::ControlNode* node = ux::NodeOf(control);
    const HWND host = node ? node->HostWindow() : nullptr;
    const HWND focus = GetFocus();
    if (host && focus && (focus == host || IsChild(host, focus))) platform::mfc::SelectForTyping(focus);
  }
  void ResetChildFocus() {
    if (nextGate_ < 0 || static_cast<size_t>(nextGate_) >= childGates_.size()) return;
    if (IUXGateWay* child = childGates_[nextGate_]; child != Self()) child->UpdateUICtrl(300, nullptr);
  }
  // Every entry gets its control; a name the screen does not hold gets an
  // invisible cell of that name, so the value has a place. The controls
  // report their value changes from then on.
  void BindExportTable() {
    for (ux::ExportEntry& entry : exportTable_) {
      IUnknown* found = nullptr;
      BSTR name = SysAllocStringSjis(entry.controlName);
      const HRESULT hr = GetCtrl(name, &found);
      SysFreeString(name);
      if (hr != S_OK || !found) {
        if (this->CreateChild(CLSID_UXCtlCell, entry.controlName, 0, 0, 0, 0, &found) != S_OK || !found) continue;
      }
      IUXControl* control = nullptr;
      found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
      found->Release();
      if (!control) continue;
      entry.control = control;
      control->Modify_State(0, NST_EXPORT);
      control->Release();  // the control belongs to its container
    }
  }

  static std::string ValueOf(IUXControl* control) {
    BSTR value = nullptr;
    control->get_Value(&value);
    std::string text = value ? SjisFromBSTR(value) : std::string();
    SysFreeString(value);
    return text;
  }
  static void SetValue(IUXControl* control, const std::string& text) {
    BSTR value = SysAllocStringSjis(text);
    control->put_Value(value);
    SysFreeString(value);
  }
  const ux::ExportEntry* FindEntry(const std::string& key) const {
    for (const ux::ExportEntry& entry : exportTable_)
      if (platform::SameNameIgnoringCase(entry.key, key)) return &entry;
    return nullptr;
  }
  // The table as a message: the key control's entry gives key and value,
  // every other entry a pair (only the output entries for `outputOnly`).
  ExportMsg BuildMessage(IUXControl* keyControl, bool outputOnly) const {
    ExportMsg msg;
    for (const ux::ExportEntry& entry : exportTable_) {
      if (!entry.control || (outputOnly && !(entry.flags & 0x2))) continue;
      if (keyControl && entry.control == keyControl) {
        msg.key = entry.key;
        msg.value = ValueOf(entry.control);
      } else {
        msg.pairs.emplace_back(entry.key, ValueOf(entry.control));
      }
    }
    return msg;
  }
  // The values of the message in the entries the flags allow (down: input
  // entries, drop: drag-in entries): the pairs without events, then the
  // key's value with its change event, or, without the key, the last pair
  // once more with its event, so one change is reported.
  void ApplyMessage(const ExportMsg& msg, LONG flags) {
    auto allowed = [&](const ux::ExportEntry* entry) {
      if (!entry || !entry->control) return false;
      if (flags & EXPMSG_DOWN) return (entry->flags & 0x1) != 0;
      if (flags & EXPMSG_DROP) return (entry->flags & 0x4) != 0;
      return true;
    };
    IUXControl* last = nullptr;
    std::string lastValue;
    for (const auto& [name, value] : msg.pairs) {
      const ux::ExportEntry* entry = FindEntry(name);
      if (!allowed(entry)) continue;
      entry->control->LockEvent(VARIANT_TRUE);
      SetValue(entry->control, value);
      entry->control->LockEvent(VARIANT_FALSE);
      last = entry->control;
      lastValue = value;
    }
    if (const ux::ExportEntry* keyEntry = FindEntry(msg.key); !msg.key.empty() && allowed(keyEntry)) {
      SetValue(keyEntry->control, msg.value);
      return;
    }
    if (last) SetValue(last, lastValue);
  }
  void SendDown(LONG flags, ExportMsg* msg, IUXGateWay* except) {
    const std::vector<IUXGateWay*> children = childGates_;
    for (IUXGateWay* child : children)
      if (child != except) child->SendExportMsg(flags, msg, Self());
  }
  void SendUp(ExportMsg* msg) {
    if (parentGate_) {
      parentGate_->SendExportMsg(EXPMSG_UP, msg, Self());
      return;
    }
    SendToGroup(msg);
  }
  // The top gate of a tree passes the message to the other screens of its
  // message group.
  void SendToGroup(ExportMsg* msg) {
    if (!msg || msgGroup_.Sjis().empty()) return;
    if (IUXMngFrame* frames = ux::FrameManager()) {
      frames->SendExportMsg(Self(), msg);
      frames->Release();
    }
  }

  std::vector<ux::ExportEntry> exportTable_;
  std::vector<IUXGateWay*> childGates_;
  bool busy_ = false;
  std::vector<IUXControl*> tabList_;
  std::vector<IUXControl*> animated_;
  IUXGateWay* parentGate_ = nullptr;
  size_t nextTab_ = 0;
  int nextGate_ = 0;
  bool focusInChild_ = false;
  IUXControl* focused_ = nullptr;
  std::unique_ptr<DropTarget> dropTarget_;
  // False once the gate is destroyed: seen by a drag loop the gate started.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
