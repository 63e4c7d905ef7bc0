#pragma once
// The shared implementation of IUXControl that every engine control is
// built on: its texts and properties, the three bit words (state, style,
// extended style) with their side effects, loading from its screen
// element, creation, its GDI state and the firing of its events to the
// handlers its event attributes bound.
//
// A control class derives from CUXControlImpl<its interface> and overrides
// LoadParam (its own attributes after the common ones), OnLoadComplete (its
// child elements) or the drawing. Containment, sites and gateways come
// with the container classes; until a control is placed in one it has no
// parent and its name lookups find nothing.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ControlConsumer.h"
#include "ControlContract.h"
#include "ControlServices.h"
#include "EngineHelpers.h"
#include "EngineObject.h"
#include "EventBinding.h"
#include "EventSource.h"
#include "Hosting.h"
#include "Input.h"
#include "Persist.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXEventHandler.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXWindow.h"
#include "platform/window.h"
#include "zb_eng/UXKeywords.h"
#include "zb_utl/ComXML.h"

namespace ux {

// An owned BSTR member: null until set, copied in and out.
class OwnedText {
 public:
  OwnedText() = default;
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  ~OwnedText() { SysFreeString(text_); }
  void Set(BSTR text) {
    BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
    SysFreeString(text_);
    text_ = copy;
  }
  HRESULT CopyTo(BSTR* out) const {
    if (!out) return E_POINTER;
    *out = text_ ? SysAllocStringLen(text_, SysStringLen(text_)) : nullptr;
    return S_OK;
  }
  BSTR Get() const { return text_; }
  // The member itself, for the property map that reads it in place.
  BSTR* Slot() { return &text_; }
  std::string Sjis() const { return SjisFromBSTR(text_); }

 private:
  BSTR text_ = nullptr;
};

// Two texts hold the same characters; an unset text and an empty one are
// told apart.
inline bool SameText(BSTR a, BSTR b) {
  if (!a || !b) return a == b;
  const UINT n = SysStringLen(a);
  return n == SysStringLen(b) && std::memcmp(a, b, n * sizeof *a) == 0;
}

// Event DISPIDs the base fires.
enum : DISPID {
  kEventClick = -600,
  kEventDblClick = -601,
  kEventKeyDown = -602,
  kEventKeyPress = -603,
  kEventKeyUp = -604,
  kEventCreate = 1101,
  kEventDestroy = 1102,
  kEventLBtnDown = 1105,
  kEventRBtnDown = 1106,
  kEventLBtnUp = 1107,
  kEventRBtnUp = 1108,
  kEventSysNotify = 1110,
  kEventUpdateValue = 1112,
  kEventUpdateText = 1113,
  kEventExtraData = 1114,
  kEventPreview = 1117,
  kEventPaint = 1118,
  kEventMouseEnter = 1120,
  kEventMouseLeave = 1121,
  kEventMouseMove = 1122,
  kEventMouseWheel = 1125,
};

// The value of an attribute after "$KEY$" substitution.
inline std::string AttributeValue(const char* value) { return ResolveStrCode(value ? value : ""); }

// The windows' own painting: while one lasts, a control drawn through its
// view object is part of it and is offered to no "onpreview" handler.
class WindowPaintScope {
 public:
  WindowPaintScope();
  ~WindowPaintScope();
  WindowPaintScope(const WindowPaintScope&) = delete;
  WindowPaintScope& operator=(const WindowPaintScope&) = delete;
};
// Whether the controls are being drawn for a picture taken from outside
// (the print preview's picture of a screen), not by their windows.
bool DrawnFromOutside();

// The engine side of a control inside its screen: the container of its
// children, each hosted through its own site (creation order is drawing
// order), the hosted object its own site talks to, its drawing and its
// share of the mouse input that the host window routes. A child's site
// holds the child; the child knows its container through its site.
// Tells a hosted object that is not an engine control the skin's window
// background and text colours (IOleObject::SetColorScheme, those two
// entries), so that what it draws itself follows the skin.
void GiveColorScheme(IOleObject* object);

class ControlNode {
 public:
  struct Child {
    std::string name;
    ControlNode* node;
  };
  ControlNode() = default;
  ControlNode(const ControlNode&) = delete;
  ControlNode& operator=(const ControlNode&) = delete;
  virtual ~ControlNode() = default;
  virtual IUXControl* Control() = 0;

  IUXContainer* ContainerSide() { return &container_; }
  ux::ContainerSide& Hosting() { return container_; }
  IOleObject* OleObject() { return &ole_; }
  ux::OleSide* OleSide() { return &ole_; }
  // The site this control is hosted through; null at top level.
  IUXSiteObject* Site() const;
  // The engine control this control is hosted in; null at top level.
  ControlNode* Container() const;
  // The engine children by their site names, in creation order.
  std::vector<Child> Children() const;
  // Creates a child of the class through a new site (position relative
  // to this control's inner rectangle); the child's IUnknown with a
  // reference in *made. S_FALSE when the child could not be made.
  HRESULT CreateChild(const CLSID& clsid, const std::string& name, LONG left, LONG top, LONG width, LONG height,
                      IUnknown** made);
  // Gives `child` the name it is found by in this control's scope.
  void RenameChild(ControlNode* child, const std::string& name);
  // Tears every child down (creation order).
  void ReleaseChildren();

  // The control's rectangle in the client coordinates of its host window.
  RECT HostRect() const { return rect_; }
  // The window of the control itself; null for a windowless control.
  virtual HWND OwnWindow() { return nullptr; }
  // Whether its window draws only the engine's controls inside it (a gate
  // of a screen), which grow with their texts as drawn controls do.
  virtual bool WindowOfDrawnControls() const { return false; }
  // In-place activation in the window its site draws in: a control that
  // always has a window of its own makes it here, at the site's rectangle.
  virtual void MakeOwnWindow(HWND parent, const RECT& pos) { (void)parent, (void)pos; }
  // The window that draws this control: its own, or its container's.
  virtual HWND HostWindow();
  // The children keep their places inside this control, which is clipped
  // anew by `clip` (its own rectangle's, in its host window).
  void ClipChildrenAgain(const RECT* clip);
  // Whether the control shows through the containers that draw it: it is
  // visible itself and so is each container up to the first with a window
  // of its own (hiding a container hides the windows made in it before, so
  // a window made in it later starts hidden too, and showing it shows both).
  bool ShownThroughContainers();
  // The part of the control its children are placed in, in the
  // coordinates of the drawing window (below the tab strip of a tab).
  virtual RECT InnerRect();
  // A new position rectangle from the site: a windowed control moves its
  // window; a windowless one stores it and lays its children out.
  virtual HRESULT SetObjectRects(const RECT& pos, const RECT* clip);
  // The children are placed again against the inner rectangle; a control
  // that places its children itself (the table) replaces it.
  virtual HRESULT LayoutChildren(const RECT* clip);
  // Fired when the rectangle changed, with left, top, width and height.
  virtual void OnRectChanged() {}
  // Asks the host window to redraw.
  virtual void Repaint() {}

  // How the control's text fits the box its drawing gives it, measured
  // as it would be drawn now (false when the control draws no text of its
  // own through its style).
  virtual bool MeasureText(ux::TextFit* fit) {
    (void)fit;
    return false;
  }
  // A line for each shown control of this tree (`name` this one's) whose
  // text does not fit its box: its name, its text (UTF-8), and the width
  // and height the text needs and has.
  void CollectCutTexts(const std::string& name, std::vector<std::string>& out);
  bool TextUnderChildren();
  std::string TextHiddenAt(const ux::TextFit& fit);
  // Texts that do not fit at the current font: each child whose text
  // needs more width (height) than its box widens (grows) by what it
  // lacks, and the children to its right on its rows (below it in its
  // columns) move along by as much; what the children then pass this
  // control's inner right (bottom) edge by is what this control asks of its
  // own container (as does its own text). The places
  // and widths the screen file gave stay the base: what an earlier fit
  // added is taken off first, so a smaller font gives it back. Run on each
  // control after its children (created or told of a new font size), so a
  // whole tree fits from the inside out. A control that places its children
  // itself (a table, a grid, the screen area) is left to do so.
  void FitChildrenToText();
  // The children that are not engine controls are told the skin's colours.
  void TellForeignChildrenTheColours();
  virtual bool PlacesChildrenItself() const { return false; }
  // A child with a window of its own keeps the size the screen file gave
  // it, unless this control holds it as its content (a dock bar's screen):
  // then it grows with its texts as a drawn child does.
  virtual bool ChildWindowsFollowText() const { return false; }
  // A child stretched to an edge follows that edge and asks no room of its
  // own, unless this control is only the frame of such children (a tab's
  // pages, each filling it): then a page whose controls grew past its edge
  // asks for that room as a child placed in it does, and this control
  // grows with it.
  virtual bool StretchedChildrenAskRoom() const { return false; }
  // After a child came to this control once its screen was made (a tab's
  // new page, fitted to its texts as it is made): this control and each
  // one around it fit again, and the screen's window takes the room they
  // ask now.
  void FitAgainUpToTheScreen();
  // The screen's own part of that: its window takes the room its texts
  // ask (a frame's); nothing for a control inside a screen.
  virtual void TakeTheRoomTextsAsk() {}
  // Such a control's own part of the fit: it gives its children the room
  // they ask for (FitWant) as its layout allows, and answers what it then
  // needs beyond its inner rectangle (less `ownGrow`, what the fit already
  // added to it).
  virtual SIZE FitPlacedChildren(SIZE ownGrow) {
    (void)ownGrow;
    return SIZE{0, 0};
  }
  SIZE FitWant() const { return fitWant_; }
  // What an earlier fit added to this control's own size: its site notes
  // it; a screen's frame, which has none, notes it itself.
  virtual SIZE OwnFitGrow() const;

  // Draws the control and then its children, in the order they were
  // added, clipped to the control and then to its inner rectangle; a
  // control outside what the DC paints draws nothing.
  virtual void DrawTree(HDC dc);
  virtual void DrawSelf(HDC dc, const RECT& rect) = 0;
  // Drawn for a caller outside the windows' own painting (the print
  // preview's picture of a screen, a captured control), a control is first
  // offered to its "onpreview" handler with the device context, its origin
  // moved to the control's top left, and the control's rectangle there
  // (0, 0, width, height); true when the handler drew the control itself
  // (a non-zero result), so the engine draws nothing of its own.
  bool DrawnByPreviewHandler(HDC dc, const RECT& bounds);
  void ClipToOutline(CDC* target, const RECT& bounds);
  // What the host draws of a control that owns a window (nothing, unless
  // the control's face shows around its window).
  virtual void DrawUnderWindow(HDC) {}
  void DrawChildren(HDC dc);
  // The focus rectangle of a tab stop that has the keys, over its face and
  // its parts.
  void DrawFocusCue(HDC dc, const RECT& bounds);
  // Where that rectangle goes: three pixels inside the control.
  virtual RECT FocusCueRect(const RECT& bounds) {
    return RECT{bounds.left + 3, bounds.top + 3, bounds.right - 3, bounds.bottom - 3};
  }

  // The control's message entry for the messages of its host window: the
  // router (capture, the child under the mouse, keys to the UI-active
  // child) and then the control's own handling. True when the message was
  // taken, with the answer in *result; a hidden control answers 100 and
  // takes nothing, so the control beneath it is offered the message.
  virtual bool ProcessWindowlessMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The control's own mouse and key handling; 1 when handled.
  virtual LRESULT OnMouseMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
  virtual LRESULT OnKeyMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
  // The keys are this control's: it is UI-active and none of its children is.
  bool HasKeyboardFocus() const { return uiActive_ && !container_.activeChild; }
  bool IsUIActive() const { return uiActive_; }
  // UI activation: the focus goes to the drawing window, this control's
  // active child gives up, a tab stop tells its gateway, and the container
  // above makes this control its active child (becoming UI-active itself).
  HRESULT UIActivate();
  // The active child gives up first; the container above forgets this one.
  HRESULT UIDeactivate();

  // The control of this name in the scope of the gateway this node is or
  // belongs to: children and their children, but not the inside of a
  // nested gateway.
  ControlNode* FindInScope(const std::string& name);
  // The control of this name in the scope of a gateway nested under this
  // node (the controls of an imported screen file), each nested scope
  // searched in the order of the children.
  ControlNode* FindInNestedScopes(const std::string& name);
  virtual bool IsGateway() const { return false; }

  // ---- showing, enabling and scrolling (Scrolling.cpp) ----
  // The inner rectangle before the strips of the scroll bars are left out.
  RECT FullInnerRect();
  // Show, hide, enable or disable the subtree (OnModifyCtrl).
  HRESULT ModifyTree(LONG nflag, LONG wp, LONG lp);
  // The union of the visible children's rectangles, bars and pop-ups left out.
  RECT ChildUnion();
  // Creates, feeds or drops the scroll bars the children need.
  HRESULT CalcScrollBars();
  // Whether the axis (1 horizontal, 2 vertical) needs a bar, the client
  // rectangle losing the bar's strip when so, and the bar's range, page
  // and position; by the children's extent unless a control scrolls by
  // other units (the grid by rows).
  virtual bool NeedsScrollBar(LONG axis, RECT& client, const RECT& content);
  virtual void ScrollBarInfo(LONG axis, const RECT& client, const RECT& content, LONG* range, LONG* page,
                             LONG* position);
  virtual void OnScrollInfoSet(LONG, IUXCtlScrollBar*) {}
  // A sortable control stepped its order: the nearest enclosing control
  // that answers for sorting (the grid) decides first. -1: not such a
  // control; 1: it handled the sort; 0: the control sorts its record set.
  virtual int OnSortRequest(IUXControl*, const std::string&, LONG) { return -1; }
  // A bar's new position: the children move, "onscroll" fires.
  HRESULT UpdateScroll(LONG axis, LONG pos);
  // The bar of the axis (1 horizontal, 2 vertical); no reference.
  IUXCtlScrollBar* ScrollBar(LONG axis) const { return axis == 2 ? m_pVScroll : axis == 1 ? m_pHScroll : nullptr; }
  LONG ScrollOffset(LONG axis) const { return axis == 2 ? m_nVScrollPos : m_nHScrollPos; }
  // The state bits as they are, without the side effects of Modify_State.
  virtual void SetStateBits(LONG remove, LONG add) = 0;
  virtual void RefreshGDIState() {}
  virtual void FireScroll(LONG axis, LONG pos) { (void)axis, (void)pos; }
  // Content saving (Persist.h): the property map of the "Contents"
  // stream, the save and load of the control with its children (frames
  // replace both) and the hooks around them, which do nothing here.
  IPersistStorage* PersistStorage() { return &persist_; }
  IPersistStreamInit* PersistStream() { return &persist_; }
  IUXPersistStorage* UXPersist() { return &persist_; }
  virtual void ExchangeProperties(PropertyExchange&) {}
  virtual HRESULT SaveContent(IStorage* storage, const ContentTexts& texts) {
    return SaveControlContent(*this, storage, texts);
  }
  virtual HRESULT LoadContent(IStorage* storage, const ContentTexts& texts) {
    return LoadControlContent(*this, storage, texts);
  }
  enum class ContentStep { PreSave, PostSave, PreLoad, PostLoad };
  virtual HRESULT OnContentStep(ContentStep, IStorage*, const ContentTexts&) { return S_OK; }
  // Fires one of the control's events to its sinks and bound handlers.
  virtual int FireEvent(DISPID, std::initializer_list<intptr_t>) { return 0; }

 protected:
  // The bars go before the children they are.
  void DropScrollBars();
  RECT rect_{};
  RECT margins_{};
  // The part of the control's own window that shows through containers
  // without windows of their own and the whole window, in the window's
  // coordinates, as last given to it.
  RECT windowShown_{}, windowWhole_{};
  bool windowShownGiven_ = false;
  bool uiActive_ = false;
  IUXCtlScrollBar* m_pVScroll = nullptr;  // held
  IUXCtlScrollBar* m_pHScroll = nullptr;  // held
  LONG m_nVScrollPos = 0;
  LONG m_nHScrollPos = 0;
  bool calculatingBars_ = false;
  // The width this control's texts ask its container for (FitChildrenToText).
  SIZE fitWant_{0, 0};

 private:
  friend class ContainerSide;  // a child giving up ends this control's UI activation

  ux::ContainerSide container_{this};
  ux::OleSide ole_{this};
  ux::PersistSide persist_{this};
};

// The control named "name" or "name[sub]" in the scope of `scope` (blanks
// around the name and inside the sub-name do not count): the control with
// a reference in *ppctl and, for a sub-name, what its SubQuery found in
// *ppsub. E_FAIL when there is no scope or no such control, S_FALSE when
// the sub-part is not found.
inline HRESULT FindNamed(ControlNode* scope, BSTR bsName, IUnknown** ppctl, IUnknown** ppsub) {
  *ppctl = nullptr;
  *ppsub = nullptr;
  if (!bsName || !scope) return E_FAIL;
  const std::string full = SjisFromBSTR(bsName);
  const size_t open = full.find('[');
  std::string name = full.substr(0, open);
  name.erase(0, name.find_first_not_of(" \t"));
  name.erase(name.find_last_not_of(" \t") + 1);
  ControlNode* found = scope->FindInScope(name);
  if (!found) return E_FAIL;
  *ppctl = found->Control();
  (*ppctl)->AddRef();
  if (open == std::string::npos) return S_OK;
  std::string sub;
  for (char c : full.substr(open + 1))
    if (c != ' ' && c != '\t') sub += c;
  if (sub.empty()) return S_OK;
  BSTR wide = SysAllocStringSjis(sub);
  const HRESULT hr = found->Control()->SubQuery(wide, ppsub);
  SysFreeString(wide);
  return hr == S_OK ? S_OK : S_FALSE;
}

// The engine node of a control, null for a foreign one.
// The engine node of a control, reached through any of its interfaces
// (its own, its container's or its hosted object's); null for a foreign one.
inline ControlNode* NodeOf(IUnknown* control) {
  if (auto* node = dynamic_cast<ControlNode*>(control)) return node;
  if (auto* ole = dynamic_cast<OleSide*>(control)) return ole->Owner();
  if (auto* side = dynamic_cast<ContainerSide*>(control)) return side->Owner();
  if (auto* persist = dynamic_cast<PersistSide*>(control)) return persist->Owner();
  return nullptr;
}

// A control's IUXEventHandler: its events raised as though the user had
// acted, with button 1, the shift keys held now and the position 0, 0.
// The firing's result is not the caller's.
template <class Owner>
class EventHandlerSide final : public IUXEventHandler {
 public:
  explicit EventHandlerSide(Owner* owner) : owner_(owner) {}
  EventHandlerSide(const EventHandlerSide&) = delete;
  EventHandlerSide& operator=(const EventHandlerSide&) = delete;
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return owner_->Control()->QueryInterface(iid, object);
  }
  ULONG AddRef() override { return owner_->Control()->AddRef(); }
  ULONG Release() override { return owner_->Control()->Release(); }
  HRESULT OnClick() override { return owner_->Fire(kEventClick, {}), S_OK; }
  HRESULT OnDblClick() override { return Mouse(kEventDblClick); }
  HRESULT OnLBtnDown(LONG, LONG, LONG) override { return Mouse(kEventLBtnDown); }
  HRESULT OnRBtnDown(LONG, LONG, LONG) override { return Mouse(kEventRBtnDown); }
  HRESULT OnLBtnUp(LONG, LONG, LONG) override { return Mouse(kEventLBtnUp); }
  HRESULT OnRBtnUp(LONG, LONG, LONG) override { return Mouse(kEventRBtnUp); }
  HRESULT OnMouseEnter(LONG, LONG, LONG) override { return Mouse(kEventMouseEnter); }
  HRESULT OnMouseLeave(LONG, LONG, LONG) override { return Mouse(kEventMouseLeave); }
  HRESULT OnMouseMove(LONG, LONG, LONG) override { return Mouse(kEventMouseMove); }
  HRESULT OnChildNotify(IUnknown*, LONG, LONG) override { return S_FALSE; }

 private:
  HRESULT Mouse(DISPID dispid) {
    owner_->Fire(dispid, {1, ShiftMask(), 0, 0});
    return S_OK;
  }
  Owner* owner_;
};

}  // namespace ux

template <class Iface>
class CUXControlImpl : public ux::EngineObject<Iface>, public ux::ControlNode {
 public:
  IUXControl* Control() override { return static_cast<IUXControl*>(this); }
  const IID& OwnInterface() const { return InterfaceId(); }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IUXControl || iid == InterfaceId())
      *object = static_cast<Iface*>(this);
    if (iid == IID_IConnectionPointContainer) *object = static_cast<IConnectionPointContainer*>(&source_);
    if (iid == IID_IUXDataConsumer) *object = static_cast<IUXDataConsumer*>(&fieldConsumer_);
    if (iid == IID_IUXContainer || iid == IID_IOleContainer || iid == IID_IParseDisplayName)
      *object = ContainerSide();
    if (iid == IID_IOleObject) *object = OleObject();
    if (iid == IID_IOleInPlaceObject || iid == IID_IOleInPlaceObjectWindowless || iid == IID_IOleWindow)
      *object = static_cast<IOleInPlaceObjectWindowless*>(OleSide());
    if (iid == IID_IViewObject || iid == IID_IViewObject2 || iid == IID_IViewObjectEx)
      *object = static_cast<IViewObjectEx*>(OleSide());
    if (iid == IID_IOleInPlaceActiveObject) *object = static_cast<IOleInPlaceActiveObject*>(OleSide());
    if (iid == IID_IUXEventHandler) *object = static_cast<IUXEventHandler*>(&eventHandler_);
    if (iid == IID_IPersistStorage || iid == IID_IPersist) *object = PersistStorage();
    if (iid == IID_IPersistStreamInit) *object = PersistStream();
    if (iid == IID_IUXPersistStorage) *object = UXPersist();
    if (iid == IID_IOleControl) *object = static_cast<IOleControl*>(&contract_);
    if (iid == IID_ISupportErrorInfo) *object = static_cast<ISupportErrorInfo*>(&contract_);
    if (iid == IID_ISpecifyPropertyPages) *object = static_cast<ISpecifyPropertyPages*>(&contract_);
    if (iid == IID_IQuickActivate) *object = static_cast<IQuickActivate*>(&contract_);
    if (iid == IID_IDataObject) *object = static_cast<IDataObject*>(&contract_);
    if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2)
      *object = static_cast<IProvideClassInfo2*>(&contract_);
    if (iid == IID_IObjectSafety) *object = static_cast<IObjectSafety*>(&contract_);
    if (iid == IID_IMarshal) *object = static_cast<IMarshal*>(&contract_);
    if (*object && Withholds(iid)) *object = nullptr;
    if (!*object) return E_NOINTERFACE;
    this->AddRef();
    return S_OK;
  }
  UX_IMPLEMENT_DISPATCH(Iface)

  // ---- properties ----
  HRESULT get_Text(BSTR* pVal) override { return text_.CopyTo(pVal); }
  HRESULT put_Text(BSTR value) override {
    if (styleEx_ & NCE_ANIMATE) {
      const std::string now = SjisFromBSTR(value);
      if (!now.empty() && (!text_.Get() || text_.Sjis() != now)) RunAnimate(VARIANT_TRUE);
    }
    // A rate that comes again with the same text leaves the picture as it
    // is: the events fire as for any text, but the control is drawn again
    // only when its text or its look changed (a handler may change either).
    const bool sameText = ux::SameText(text_.Get(), value);
    const Look before = LookNow();
    text_.Set(value);
    if ((styleEx_ & (NCE_SIGNTEXT | NCE_SIGNMARK)) && SysStringLen(text_.Get()) == 0) Modify_State(0, NST_SGNEVEN);
    BSTR stored = text_.Get();
    Fire(ux::kEventUpdateText, {reinterpret_cast<intptr_t>(&stored)});
    if (!sameText || !(LookNow() == before)) Repaint();
    return S_OK;
  }
  HRESULT get_Value(BSTR* pVal) override { return value_.CopyTo(pVal); }
  HRESULT put_Value(BSTR value) override {
    value_.Set(value);
    NotifyGateOfValue();
    BSTR stored = value_.Get();
    Fire(ux::kEventUpdateValue, {reinterpret_cast<intptr_t>(&stored)});
    return S_OK;
  }
  // An exported control of a created screen tells its gateway of its new
  // value (not while its events are locked).
  void NotifyGateOfValue() {
    if ((state_ & NST_LOCKEVENT) || !(state_ & NST_EXPORT) || !(state_ & NST_CREATED)) return;
    IUXGateWay* gate = nullptr;
    if (GetGateCtrl(&gate) == S_OK && gate) {
      gate->UpdateExportData(static_cast<IUXControl*>(this));
      gate->Release();
    }
  }
  HRESULT get_Tooltip(BSTR* pVal) override { return tooltip_.CopyTo(pVal); }
  HRESULT put_Tooltip(BSTR value) override {
    tooltip_.Set(value);
    return S_OK;
  }
  HRESULT get_GDI(BSTR* pVal) override { return gdi_.CopyTo(pVal); }
  HRESULT put_GDI(BSTR value) override {
    gdi_.Set(value);
    gdiStyle_ = nullptr;
    if (IUXMngGDI* manager = ux::GdiManager()) {
      if (gdi_.Get()) manager->GetGDIStyle(gdi_.Get(), &gdiStyle_);
      manager->Release();
    }
    UpdateGDIState();
    return S_OK;
  }
  HRESULT get_Style(LONG* pVal) override { return Word(style_, pVal); }
  HRESULT put_Style(LONG value) override {
    style_ = value;
    return S_OK;
  }
  HRESULT get_OutFormat(BSTR* pVal) override { return outFormat_.CopyTo(pVal); }
  HRESULT put_OutFormat(BSTR value) override {
    outFormat_.Set(value);
    return S_OK;
  }
  HRESULT get_DataSource(BSTR* pVal) override { return dataSource_.CopyTo(pVal); }
  HRESULT put_DataSource(BSTR value) override {
    dataSource_.Set(value);
    return S_OK;
  }
  HRESULT get_DataIdx(BSTR* pVal) override { return dataIdx_.CopyTo(pVal); }
  HRESULT put_DataIdx(BSTR value) override {
    dataIdx_.Set(value);
    return S_OK;
  }
  HRESULT get_UsrData(void** pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = userData_;
    return S_OK;
  }
  HRESULT put_UsrData(void* value) override {
    userData_ = value;
    return S_OK;
  }
  HRESULT get_Param(BSTR* pVal) override { return param_.CopyTo(pVal); }
  HRESULT put_Param(BSTR value) override {
    param_.Set(value);
    return S_OK;
  }
  HRESULT get_ExtraData(BSTR* pVal) override { return extraData_.CopyTo(pVal); }
  HRESULT put_ExtraData(BSTR value) override {
    extraData_.Set(value);
    BSTR stored = extraData_.Get();
    Fire(ux::kEventExtraData, {reinterpret_cast<intptr_t>(&stored)});
    return S_OK;
  }
  HRESULT get_ImageObject(void** pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = image_;
    return S_OK;
  }
  HRESULT put_ImageObject(void* value) override {
    delete image_;
    image_ = nullptr;
    if (const auto* from = static_cast<const st_gdi_image*>(value)) {
      image_ = new st_gdi_image;
      image_->flags = from->flags;
      image_->handle = from->handle;
    }
    return S_OK;
  }
  HRESULT get_HashData(LONG nKey, LONG* pVal) override {
    if (!pVal) return E_POINTER;
    for (const auto& [key, value] : hash_) {
      if (key != nKey) continue;
      *pVal = value;
      return S_OK;
    }
    return S_FALSE;
  }
  HRESULT put_HashData(LONG nKey, LONG value) override {
    for (auto& pair : hash_) {
      if (pair.first != nKey) continue;
      pair.second = value;
      return S_OK;
    }
    hash_.emplace_back(nKey, value);
    return S_OK;
  }

  // ---- loading and creation ----
  HRESULT LoadXml(CComNode* pVoid, LONG bCallCmplate) override {
    if (pVoid) {
      const auto* params = pVoid->getParamArr();
      for (int i = 0; i < params->getSize(); ++i) {
        const std::string value = ux::AttributeValue((*params)[i].val());
        std::string key = std::string((*params)[i].key()).substr(0, 254);
        // Through the interface, so a class's own attributes are taken too.
        static_cast<IUXControl*>(this)->LoadParam(key.data(), const_cast<char*>(value.c_str()), pVoid);
      }
    }
    if (bCallCmplate) OnLoadComplete(pVoid);
    return S_OK;
  }
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT OnCreate() override {
    if (state_ & NST_CREATED) return S_FALSE;
    UpdateGDIState();
    Modify_State(0, NST_CREATED);
    // The children first: a whole subtree is created depth-first.
    for (const Child& c : Children()) c.node->Control()->OnCreate();
    FitChildrenToText();
    // The children are all there: the bars they need come now.
    if (style_ & (NCS_VSCROLL | NCS_HSCROLL | NCS_AUTOVSCROLL | NCS_AUTOHSCROLL)) CalcScrollBars();
    Fire(ux::kEventCreate, {});
    return S_OK;
  }

  HRESULT OnUpdateScroll(LONG nflag, LONG nPos) override { return UpdateScroll(nflag, nPos); }
  HRESULT OnModifyCtrl(LONG nflag, LONG wp, LONG lp) override { return ModifyTree(nflag, wp, lp); }
  // System notices sent down the tree by the frames: 100 the style sheet
  // was reloaded (the style, the state and the image are resolved again),
  // 101 passed on as it is, 102 stops the animations, 103 (the account's
  // orders changed, ux::kSysNotifyOrders) passed on as it is; "onsysnotic"
  // fires for every notice.
  HRESULT OnSysNotify(LONG nflag, LONG wp, LONG lp) override {
    if (nflag == 100) {
      delete image_;
      image_ = nullptr;
      put_GDI(gdi_.Get());
      if (!imageName_.empty()) LoadImageObject(imageName_, imageSize_[0], imageSize_[1]);
      TellForeignChildrenTheColours();
    }
    if (nflag == 102 && (styleEx_ & NCE_ANIMATE)) Modify_StyleEx(NCE_ANIMATE, 0);
    if (nflag == 100 || nflag == 101 || nflag == 102 || nflag == ux::kSysNotifyOrders)
      for (const Child& c : Children()) c.node->Control()->OnSysNotify(nflag, wp, lp);
    if (nflag == 101) FitChildrenToText();
    Fire(ux::kEventSysNotify, {nflag, wp, lp});
    return S_OK;
  }

  // ---- bit words ----
  HRESULT Modify_State(LONG nRemove, LONG nAdd) override {
    LONG mask = 0;
    if (nAdd & 0x7C0) mask |= 0x7C0;
    if (nAdd & 0xC0000) mask |= 0xC0000;
    state_ = nAdd | (state_ & ~mask & ~nRemove);
    // Tab stops join and leave the tab order of their gateway.
    if ((nAdd | nRemove) & NST_TABSTOP) {
      IUXGateWay* gate = nullptr;
      if (GetGateCtrl(&gate) == S_OK && gate) {
        if (nAdd & NST_TABSTOP) gate->RegistUICtrl(static_cast<IUXControl*>(this), &uiIndex_);
        if (nRemove & NST_TABSTOP) gate->RemoveUICtrl(static_cast<IUXControl*>(this));
        gate->Release();
      }
    }
    if (nAdd & 0x2000) RunAnimate(VARIANT_FALSE);
    if ((nAdd | nRemove) & 0x7DD) UpdateGDIState();
    if (((nAdd | nRemove) & NST_VISIBLE) && (state_ & NST_CREATED)) Repaint();
    // Shown, hidden, enabled or disabled: the subtree follows.
    if (const LONG added = nAdd & (NST_VISIBLE | NST_DISABLE | NST_NCCTRL))
      static_cast<IUXControl*>(this)->OnModifyCtrl(added, 1, 0);
    if (const LONG removed = nRemove & ~nAdd & (NST_VISIBLE | NST_DISABLE))
      static_cast<IUXControl*>(this)->OnModifyCtrl(removed, 0, 0);
    return S_OK;
  }
  HRESULT Modify_Style(LONG nRemove, LONG nAdd) override {
    static constexpr LONG kGroups[] = {0x1 | 0x4 | 0x20, 0x2 | 0x8 | 0x10, 0x1000 | 0x4000 | 0x20000,
                                       0x2000 | 0x8000 | 0x10000};
    LONG cleared = 0;
    for (LONG group : kGroups)
      if (nAdd & group) cleared |= group;
    style_ = nAdd | (style_ & ~nRemove & ~cleared);
    return S_OK;
  }
  HRESULT Modify_StyleEx(LONG nRemove, LONG nAdd) override {
    styleEx_ = nAdd | (styleEx_ & ~nRemove);
    // An animated control is ticked by the outermost gateway of its screen.
    if ((nAdd | nRemove) & NCE_ANIMATE) {
      if (IUXGateWay* root = RootGate()) {
        if (nAdd & NCE_ANIMATE) root->RegistAnimateCtrl(static_cast<IUXControl*>(this));
        if (nRemove & NCE_ANIMATE) root->RemoveAnimateCtrl(static_cast<IUXControl*>(this));
        root->Release();
      }
    }
    return S_OK;
  }
  // The nearest gateway's outermost parent gateway, with a reference; null
  // for a control outside any screen.
  IUXGateWay* RootGate() {
    IUXGateWay* gate = nullptr;
    if (GetGateCtrl(&gate) != S_OK || !gate) return nullptr;
    for (IUXGateWay* up = nullptr; gate->GetParentGate(&up) == S_OK && up; up = nullptr) {
      gate->Release();
      gate = up;
    }
    return gate;
  }
  HRESULT IsState(LONG nflg) override { return (state_ & nflg) ? S_OK : S_FALSE; }
  HRESULT IsStyle(LONG nflg) override { return (style_ & nflg) ? S_OK : S_FALSE; }
  HRESULT IsStyleEx(LONG nflg) override { return (styleEx_ & nflg) ? S_OK : S_FALSE; }
  HRESULT LockEvent(VARIANT_BOOL bLock) override {
    return bLock ? Modify_State(0, NST_LOCKEVENT) : Modify_State(NST_LOCKEVENT, 0);
  }

  // ---- hierarchy and names ----
  HRESULT GetParentCtrl(IUXControl** punk) override {
    if (!punk) return E_POINTER;
    *punk = nullptr;
    if (!Container()) return E_NOINTERFACE;
    *punk = Container()->Control();
    (*punk)->AddRef();
    return S_OK;
  }
  HRESULT GetGateCtrl(IUXGateWay** pgat) override {
    if (!pgat) return E_POINTER;
    *pgat = nullptr;
    for (ux::ControlNode* up = Container(); up; up = up->Container())
      if (up->Control()->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(pgat)) == S_OK) return S_OK;
    return S_FALSE;
  }
  HRESULT GetCtrl(BSTR bsName, IUnknown** ppctl) override {
    if (!ppctl) return E_POINTER;
    IUnknown* sub = nullptr;
    const HRESULT hr = Lookup(bsName, ppctl, &sub);
    if (hr != S_OK) {
      // Nothing found is nothing given: a control whose sub-part is
      // missing is not handed out either.
      if (*ppctl) (*ppctl)->Release();
      *ppctl = nullptr;
      return S_FALSE;
    }
    if (sub) {
      (*ppctl)->Release();
      *ppctl = sub;
    }
    return S_OK;
  }
  HRESULT SubQuery(BSTR, IUnknown** ppunk) override {
    if (ppunk) *ppunk = nullptr;
    return S_FALSE;
  }
  HRESULT GetCtrlEx(BSTR bsName, IUnknown** ppctl, IUnknown** ppsub) override {
    if (!ppctl) return E_POINTER;
    IUnknown* sub = nullptr;
    const HRESULT hr = Lookup(bsName, ppctl, &sub);
    if (ppsub)
      *ppsub = sub;
    else if (sub)
      sub->Release();
    return hr;
  }

  // ---- geometry, scrolling ----
  HRESULT CalcScrollBar() override { return CalcScrollBars(); }
  HRESULT GetScrollBar(LONG nflg, IUXCtlScrollBar** ppScr) override {
    if (!ppScr) return E_POINTER;
    *ppScr = ScrollBar(nflg);
    if (*ppScr) (*ppScr)->AddRef();
    return S_OK;
  }
  // Through the site, which places the control against its container's
  // inner rectangle; a control without a site takes the rectangle as given.
  HRESULT Move(LONG left, LONG top, LONG width, LONG height, RECT* pClip) override {
    if (IUXSiteObject* site = Site()) return site->MoveChild(left, top, width, height, pClip), S_OK;
    SetObjectRects(RECT{left, top, left + width, top + height}, pClip);
    return S_OK;
  }
  // "onpretransemsg" first; unless its handler took the message, every
  // child in site order until one takes it (a default button inside a
  // cell sees Enter so). Frames are left out: they see their own messages.
  HRESULT PreTranslateMsg(MSG* pmsg) override {
    if (!pmsg) return S_FALSE;
    if (Fire(1115, {reinterpret_cast<intptr_t>(pmsg)})) return S_OK;
    return OfferToChildren(pmsg, false);
  }
  // One tick of the blinking of a changed value: the highlight on at the
  // even ticks, off at the odd ones, "AnimateCount" ticks in all.
  HRESULT UpdateAniTimer() override {
    if (aniCount_ >= ux::GetSystemValue(5)) return S_OK;
    if (aniCount_ % 2 == 0)
      Modify_State(0, NST_ANIMATE);
    else
      Modify_State(NST_ANIMATE, 0);
    UpdateGDIState();
    Repaint();
    ++aniCount_;
    return S_OK;
  }
  HRESULT GetCtrlRect(RECT* prc) override {
    if (!prc) return E_POINTER;
    *prc = rect_;
    return S_OK;
  }
  HRESULT ShowControl(VARIANT_BOOL bShow) override {
    bShow ? Modify_State(0, NST_VISIBLE) : Modify_State(NST_VISIBLE, 0);
    Repaint();
    return S_OK;
  }
  HRESULT EnableControl(VARIANT_BOOL bEnable) override {
    bEnable ? Modify_State(NST_DISABLE, 0) : Modify_State(NST_MUSOVER | NST_MUSDOWN, NST_DISABLE);
    Repaint();
    return S_OK;
  }
  HRESULT LoadImage(BSTR bsImg, LONG cx, LONG cy) override {
    LoadImageObject(SjisFromBSTR(bsImg), cx, cy);
    return S_OK;
  }
  HRESULT GetScrollPos(LONG nflag, LONG* pPos) override {
    if (pPos) *pPos = ScrollOffset(nflag);
    return S_OK;
  }
  HRESULT SetScrollPos(LONG nflag, LONG nPos) override {
    IUXCtlScrollBar* bar = ScrollBar(nflag == 2 ? 2 : 1);
    return bar ? bar->SetPos(nPos) : S_FALSE;
  }
  HRESULT GetChildCtlsRect(RECT* prc) override {
    if (!prc) return S_FALSE;
    *prc = ChildUnion();
    return S_OK;
  }
  void SetStateBits(LONG remove, LONG add) override { state_ = (state_ & ~remove) | add; }
  void RefreshGDIState() override { UpdateGDIState(); }
  // "onscroll" with the axis and the new offset.
  void FireScroll(LONG axis, LONG pos) override { Fire(1109, {axis, pos}); }

  // ---- drawing state ----
  HRESULT GetCurGDIStyle(st_gdi_style** ppstyle) override {
    if (!ppstyle) return S_FALSE;
    *ppstyle = gdiStyle_;
    return S_OK;
  }
  HRESULT GetCurGDIState(st_gdi_state** ppstate) override {
    if (!ppstate) return S_FALSE;
    *ppstate = gdiState_;
    return S_OK;
  }
  // Starts the blinking again from its first tick, unless the animation is
  // suppressed (state 0x2000, an initial value); stopping ends it with the
  // highlight off.
  HRESULT RunAnimate(VARIANT_BOOL bRun) override {
    if (bRun && !(state_ & 0x2000)) {
      aniCount_ = 0;
      return S_OK;
    }
    Modify_State(NST_ANIMATE, 0);
    aniCount_ = ux::GetSystemValue(5);
    UpdateGDIState();
    return S_OK;
  }

  // The message to the children in site order, frames too or not; S_OK
  // when one took it.
  HRESULT OfferToChildren(MSG* pmsg, bool framesToo) {
    for (const Child& c : Children()) {
      IUXControl* child = c.node->Control();
      if (!framesToo) {
        if (IUnknown* frame = ux::Query<IUnknown>(child, IID_IUXFrameBase)) {
          frame->Release();
          continue;
        }
      }
      if (child->PreTranslateMsg(pmsg) == S_OK) return S_OK;
    }
    return S_FALSE;
  }
  // Fires `dispid` with the sender first and then `args`: nothing while
  // the control's events are locked; the last library handler's result.
  int Fire(DISPID dispid, std::initializer_list<intptr_t> args) {
    if ((state_ & NST_LOCKEVENT) || !source_.Heard(events_, dispid)) return 0;
    std::vector<intptr_t> ordered{reinterpret_cast<intptr_t>(static_cast<IUXControl*>(this))};
    ordered.insert(ordered.end(), args.begin(), args.end());
    return source_.Fire(events_, static_cast<IUXControl*>(this), dispid, ordered);
  }

  int FireEvent(DISPID dispid, std::initializer_list<intptr_t> args) override { return Fire(dispid, args); }
  // The property map of every control: "_value".
  void ExchangeProperties(ux::PropertyExchange& x) override { x.Text(value_.Slot()); }

  // What the control's picture is drawn from besides its text.
  // The image is compared by what it shows: a replaced image object may
  // take the address of the one it replaced.
  struct Look {
    LONG state, style, styleEx;
    const void* gdi;
    bool image;
    LONG_PTR imageHandle;
    LONG imageFlags;
    RECT margins;
    bool operator==(const Look& o) const {
      return state == o.state && style == o.style && styleEx == o.styleEx && gdi == o.gdi && image == o.image &&
             imageHandle == o.imageHandle && imageFlags == o.imageFlags &&
             std::memcmp(&margins, &o.margins, sizeof margins) == 0;
    }
  };
  Look LookNow() const {
    return Look{state_,  style_, styleEx_, gdiState_, image_ != nullptr, image_ ? image_->handle : 0,
                image_ ? image_->flags : 0, margins_};
  }

  LONG State() const { return state_; }
  LONG StyleWord() const { return style_; }
  LONG StyleExWord() const { return styleEx_; }
  const RECT& Margins() const { return margins_; }

 protected:
  CUXControlImpl() = default;
  // The last reference went (its site took it down): the control leaves its
  // screen's tab order (and its animation list, which holds no reference),
  // then "ondestroy" while the control is still whole, so its handlers free
  // what they hung on it.
  void FinalRelease() override {
    if (!(styleEx_ & NCE_COMPOSITE)) Modify_State(NST_TABSTOP, 0);
    if (styleEx_ & NCE_ANIMATE) Modify_StyleEx(NCE_ANIMATE, 0);
    Fire(ux::kEventDestroy, {});
  }
  ~CUXControlImpl() override {
    DropScrollBars();
    ux::ForgetInput(static_cast<IUXControl*>(this), OleObject());
    ReleaseChildren();
    delete image_;
  }

  static const IID& InterfaceId();
  // Interfaces of the common list this class does not answer.
  virtual bool Withholds(const IID&) const { return false; }
  // Child elements of the control's element; nothing in the base.
  virtual HRESULT OnLoadComplete(CComNode*) { return S_OK; }
  // Asks the host window to redraw the control: its own window's client
  // area, or its rectangle in the window it is drawn in. A control of the
  // non-client area has its window's frame drawn again.
  void Repaint() override {
    HWND host = HostWindow();
    if (!host) return;
    if (state_ & NST_NCCTRL) {
      PostMessage(host, WM_NCPAINT, 0, 0);
      return;
    }
    InvalidateRect(host, OwnWindow() ? nullptr : &rect_, FALSE);
  }
  // "onchangerect" with the new left, top, width and height.
  void OnRectChanged() override {
    Fire(1140, {rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top});
  }

  // The named control of this control's gateway ("name" or "name[sub]");
  // E_FAIL when there is no gateway or no such control, S_FALSE when the
  // sub-part is not found.
  HRESULT Lookup(BSTR bsName, IUnknown** ppctl, IUnknown** ppsub) {
    ux::ControlNode* scope = Container();
    while (scope && !scope->IsGateway()) scope = scope->Container();
    return ux::FindNamed(scope, bsName, ppctl, ppsub);
  }

  // The background or the border of the state alone, over `rect`: a
  // frame's client painting, whose own text (its caption text) is painted
  // with the window's non-client area over the whole window instead.
  void DrawBackground(HDC dc, const RECT& rect) { DrawStylePart(dc, rect, &IUXMngGDI::DrawBkgnd); }
  void DrawBorderOnly(HDC dc, const RECT& rect) { DrawStylePart(dc, rect, &IUXMngGDI::DrawBorder); }
  template <class Part>
  void DrawStylePart(HDC dc, const RECT& rect, Part part) {
    if ((state_ & NST_NODRAW) || !gdiState_) return;
    IUXMngGDI* gdi = ux::GdiManagerIfMade();
    if (!gdi) return;
    RECT r = rect;
    (gdi->*part)(dc, &r, gdiState_, style_, styleEx_, state_);
  }

  // Whether the state's background, drawn into a rectangle, sets every
  // pixel of it opaque (a plain or graded fill of set colours).
  bool BackgroundCoversWhole() const {
    if ((state_ & NST_NODRAW) || !gdiState_ || !gdiState_->background || !gdiState_->background->fill) return false;
    return ux::GdiManagerIfMade() && gdiState_->background->fill->CoversWhole();
  }

  // The common drawing: background, border and content of the state. An
  // owner-drawn control ("onpaint" with NCE_OWNERDRAW) hands its content
  // to the handler first: the device context, the content rectangle, the
  // style and the address of its text; the engine draws the content only
  // when no handler answered non-zero.
  void DrawSelf(HDC dc, const RECT& rect) override {
    if ((state_ & NST_NODRAW) || !gdiState_) return;
    IUXMngGDI* gdi = ux::GdiManagerIfMade();
    if (!gdi) return;
    RECT r = rect;
    gdi->DrawBkgnd(dc, &r, gdiState_, style_, styleEx_, state_);
    gdi->DrawBorder(dc, &r, gdiState_, style_, styleEx_, state_);
    r = ContentRect(rect);
    if ((styleEx_ & NCE_OWNERDRAW) && Fire(ux::kEventPaint, {reinterpret_cast<intptr_t>(dc),
                                                             reinterpret_cast<intptr_t>(&r),
                                                             reinterpret_cast<intptr_t>(gdiState_),
                                                             reinterpret_cast<intptr_t>(text_.Slot())}) != 0)
      return;
    gdi->DrawContent(dc, &r, gdiState_, style_, styleEx_, state_, text_.Get(), image_);
  }

  RECT ContentRect(const RECT& rect) const {
    return RECT{rect.left + margins_.left, rect.top + margins_.top, rect.right - margins_.right,
                rect.bottom - margins_.bottom};
  }

  // The content drawn into a scratch bitmap, as DrawSelf draws it, and the
  // fit the GDI manager recorded for its text.
  bool MeasureText(ux::TextFit* fit) override {
    const BSTR text = text_.Get();
    if ((state_ & NST_NODRAW) || !gdiState_ || (styleEx_ & NCE_OWNERDRAW) || !text || !*text) return false;
    IUXMngGDI* gdi = ux::GdiManagerIfMade();
    if (!gdi) return false;
    RECT bounds = HostRect();
    if (HWND own = OwnWindow()) GetClientRect(own, &bounds);
    // A control of no size (one that only keeps a value) shows nothing.
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return false;
    CBitmap scratch;
    scratch.CreateCompatibleBitmap(nullptr, 1, 1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&scratch);
    RECT r = ContentRect(bounds);
    gdi->DrawContent(dc.GetSafeHdc(), &r, gdiState_, style_, styleEx_, state_, text, image_);
    dc.SelectObject(old);
    *fit = ux::LastTextFit();
    return fit->measured;
  }

  // Hover, press and click from the mouse messages the router hands this
  // control (x, y in the drawing window's client coordinates).
  LRESULT OnMouseMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) override {
    const intptr_t x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
    const intptr_t shift = ux::ShiftMask();
    ux::InputState& in = ux::Input();
    IUXControl* self = Control();
    switch (msg) {
      case WM_MOUSEMOVE:
        if (in.hover == self) {
          Fire(ux::kEventMouseMove, {0, shift, x, y});
        } else {
          // The control left says so before this one is entered.
          ux::LeaveHover();
          Modify_State(0, NST_MUSOVER);
          Repaint();
          in.hover = self;
          Fire(ux::kEventMouseEnter, {0, shift, x, y});
          if (in.hover == self) ux::BeginControlTip(window, tooltip_.Get());
        }
        // Dragging out of a pressed control cancels its press.
        if (in.pressed && in.pressed != in.hover) ux::CancelPress();
        return 1;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        ux::EndControlTip();
        if (!HasKeyboardFocus()) UIActivate();
        in.pressed = self;
        Modify_State(0, NST_MUSDOWN);
        Repaint();
        Fire(msg == WM_LBUTTONDOWN ? ux::kEventLBtnDown : ux::kEventDblClick, {1, shift, x, y});
        return 1;
      case WM_LBUTTONUP: {
        Modify_State(NST_MUSDOWN, 0);
        Repaint();
        const bool click = in.pressed == self;
        in.pressed = nullptr;
        Fire(ux::kEventLBtnUp, {1, shift, x, y});
        if (click) OnClickedCommon();
        return 1;
      }
      case WM_RBUTTONDOWN:
        Fire(ux::kEventRBtnDown, {2, shift, x, y});
        return 1;
      case WM_RBUTTONUP:
        Fire(ux::kEventRBtnUp, {2, shift, x, y});
        return 1;
      case WM_RBUTTONDBLCLK:
        Fire(ux::kEventDblClick, {2, shift, x, y});
        return 1;
      case WM_MOUSEWHEEL:
        return Fire(ux::kEventMouseWheel,
                    {static_cast<SHORT>(HIWORD(wParam)) / 120, static_cast<intptr_t>(LOWORD(wParam)), x, y});
      default:
        return 0;
    }
  }
  // Key down and up with the virtual key and the shift mask, characters
  // with their code.
  LRESULT OnKeyMessage(HWND, UINT msg, WPARAM wParam, LPARAM) override {
    const auto key = static_cast<intptr_t>(wParam);
    switch (msg) {
      case WM_KEYDOWN:
        Fire(ux::kEventKeyDown, {key, ux::ShiftMask()});
        return 1;
      case WM_KEYUP:
        Fire(ux::kEventKeyUp, {key, ux::ShiftMask()});
        return 1;
      case WM_CHAR:
        Fire(ux::kEventKeyPress, {key});
        return 1;
      default:
        return 0;
    }
  }
  // The click of every control: a sort header's sort step, then OnClick;
  // the button adds its command.
  virtual void OnClickedCommon() {
    SortStep();
    Fire(ux::kEventClick, {});
  }

  // A sort header ("sort-idx") steps its order on each click: ascending,
  // descending, unsorted; the record set it names is sorted so.
  void SortStep() {
    if (!(styleEx_ & NCE_SORT)) return;
    LONG order = 0;
    if (!(state_ & (NST_SORTASC | NST_SORTDESC))) {
      Modify_State(0, NST_SORTASC);
      order = NST_SORTASC;
    } else if (state_ & NST_SORTASC) {
      Modify_State(0, NST_SORTDESC);
      order = NST_SORTDESC;
    } else {
      Modify_State(NST_SORTASC | NST_SORTDESC, 0);
    }
    for (ux::ControlNode* up = Container(); up; up = up->Container()) {
      const int answer = up->OnSortRequest(Control(), sortIdx_, order);
      if (answer < 0) continue;
      if (answer == 1) return;
      break;
    }
    SortBy(sortIdx_, order);
  }
  // "recordset[column]": the record set of that name in this control's
  // scope sorts by the column; a text of another form sorts nothing.
  void SortBy(const std::string& text, LONG order) {
    const size_t open = text.find('[');
    if (open == std::string::npos) return;
    const size_t close = text.find(']', open + 1);
    if (close == std::string::npos || close == open + 1) return;
    const LONG column = std::atoi(text.substr(open + 1, close - open - 1).c_str());
    BSTR name = SysAllocStringSjis(text.substr(0, open));
    IUnknown* found = nullptr;
    if (GetCtrl(name, &found) == S_OK && found) {
      IUXDataRecordset* set = nullptr;
      if (found->QueryInterface(IID_IUXDataRecordset, reinterpret_cast<void**>(&set)) == S_OK && set) {
        set->Sort(column, order, Control());
        set->Release();
      }
    }
    if (found) found->Release();
    SysFreeString(name);
  }

  void UpdateGDIState() {
    gdiState_ = nullptr;
    if (state_ & NST_NODRAW) return;
    if (IUXMngGDI* manager = ux::GdiManagerIfMade())
      manager->GetGDIState(style_, styleEx_, state_, static_cast<IUXControl*>(this), &gdiState_);
    if (state_ & NST_CREATED) Repaint();
  }

  void LoadImageObject(const std::string& name, LONG cx, LONG cy) {
    if (image_ && platform::SameNameIgnoringCase(name, imageName_) && cx == imageSize_[0] && cy == imageSize_[1])
      return;
    delete image_;
    image_ = nullptr;
    IUXMngGDI* manager = ux::GdiManager();
    if (!manager) return;
    LONG flags = 0;
    LONG_PTR handle = 0;
    if (manager->GetImage(const_cast<char*>(name.c_str()), cx, cy, &flags, &handle) == S_OK) {
      image_ = new st_gdi_image;
      image_->handle = handle;
      image_->flags = (styleEx_ & 0xFE00) | flags;
      styleEx_ |= flags & 0xFE00;
      imageName_ = name;
      imageSize_[0] = cx;
      imageSize_[1] = cy;
    }
    manager->Release();
  }

  ux::EventBindings events_;
  ux::EventSource source_{static_cast<Iface*>(this)};
  ux::ControlConsumer fieldConsumer_{static_cast<IUXControl*>(this)};
  ux::EventHandlerSide<CUXControlImpl> eventHandler_{this};
  ux::ControlContract<CUXControlImpl> contract_{this};
  ux::OwnedText text_, value_, tooltip_, dataSource_, outFormat_, param_, dataIdx_, extraData_, gdi_;
  st_gdi_style* gdiStyle_ = nullptr;
  st_gdi_state* gdiState_ = nullptr;
  st_gdi_image* image_ = nullptr;
  std::string imageName_;
  LONG imageSize_[2] = {0, 0};
  LONG state_ = NST_VISIBLE;
  LONG style_ = NCS_VCENTER | NCS_HCENTER;
  LONG styleEx_ = 0;
  void* userData_ = nullptr;
  LONG uiIndex_ = 0;
  // Ticks of the blinking done; a control starts with none to do.
  int aniCount_ = INT_MAX;
  std::string sortIdx_;
  std::vector<std::pair<LONG, LONG>> hash_;

 private:
  static HRESULT Word(LONG word, LONG* out) {
    if (!out) return E_POINTER;
    *out = word;
    return S_OK;
  }
};

// The common attributes of every control; anything else is offered to the
// event bindings.
template <class Iface>
HRESULT CUXControlImpl<Iface>::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (!pszKey) return S_FALSE;
  std::string key(pszKey);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const char* value = pszVal ? pszVal : "";
  auto text = [&](HRESULT (CUXControlImpl::*put)(BSTR)) {
    BSTR wide = pszVal ? SysAllocStringSjis(pszVal) : nullptr;
    (this->*put)(wide);
    SysFreeString(wide);
    return S_OK;
  };
  auto flags = [&](const ux::Keyword* table) {
    int32_t bits = 0;
    ux::ParseFlagNames(value, &bits, table);
    return bits;
  };
  if (key == "text") return text(&CUXControlImpl::put_Text);
  if (key == "value") return text(&CUXControlImpl::put_Value);
  if (key == "gdi") return text(&CUXControlImpl::put_GDI);
  if (key == "data-idx") return text(&CUXControlImpl::put_DataIdx);
  if (key == "param") return text(&CUXControlImpl::put_Param);
  if (key == "extra-data") return text(&CUXControlImpl::put_ExtraData);
  if (key == "format") return text(&CUXControlImpl::put_OutFormat);
  if (key == "tooltip") return text(&CUXControlImpl::put_Tooltip);
  if (key == "data-source") return text(&CUXControlImpl::put_DataSource);
  if (key == "left-margin") return margins_.left = std::atoi(value), S_OK;
  if (key == "top-margin") return margins_.top = std::atoi(value), S_OK;
  if (key == "right-margin") return margins_.right = std::atoi(value), S_OK;
  if (key == "bottom-margin") return margins_.bottom = std::atoi(value), S_OK;
  if (key == "style") return Modify_Style(0, flags(ux::kStyleKeywords));
  if (key == "state") return Modify_State(0, flags(ux::kStateKeywords));
  if (key == "style-ext") {
    Modify_StyleEx(0, flags(ux::kStyleExKeywords));
    if (image_) image_->flags = styleEx_ & 0xFE00;
    return S_OK;
  }
  if (key == "sort-idx") {
    sortIdx_ = value;
    sortIdx_.erase(0, sortIdx_.find_first_not_of(" \t"));
    sortIdx_.erase(sortIdx_.find_last_not_of(" \t") + 1);
    if (!sortIdx_.empty()) Modify_StyleEx(0, NCE_SORT);
    return S_OK;
  }
  if (key == "user-data") {
    userData_ = reinterpret_cast<void*>(static_cast<intptr_t>(std::atoi(value)));
    return S_OK;
  }
  if (key == "image") {
    LONG size[2] = {0, 0};
    if (pVoid) {
      const std::string iconSize = pVoid->getParam("icon-size")();
      const size_t comma = iconSize.find(',');
      size[0] = std::atoi(iconSize.substr(0, comma).c_str());
      size[1] = comma == std::string::npos ? 0 : std::atoi(iconSize.substr(comma + 1).c_str());
    }
    LoadImageObject(value, size[0], size[1]);
    return S_OK;
  }
  return events_.BindEventAttribute(pszKey, pszVal);
}
