// The browser as an object a screen embeds ("Shell.Explorer.2"): activated
// in place in its site's window, it shows server pages under the server
// page rules (no script, no other local file, links outside), answers
// IWebBrowser2, draws its page into a device context for printing and
// tells its sinks when a page is complete.
#include <QPainter>

#include <string>

#include "platform/activex/browser.h"
#include "platform/activex/webbrowser2.h"
#include "platform/com/connpoint.h"
#include "platform/com/oleinplace.h"
#include "platform/com/viewobject.h"
#include "platform/mfc/dc.h"

namespace platform::activex {

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}, the class a screen names.
const char kProgId[] = "Shell.Explorer.2";

// Declared ahead because the two classes need each other: EventBrowser points to its owner, and
// the owner holds an EventBrowser by value.
class HostedBrowser;

// The window wrapper whose events reach the hosted object.
class EventBrowser final : public CWebBrowser2 {
 public:
  explicit EventBrowser(HostedBrowser* owner) : owner_(owner) {}
  void OnBrowserEvent(BrowserEvent& event) override;
  // Not a counted reference. The owner sets it to null in its destructor.
  HostedBrowser* owner_;
};

// One counted object behind five interfaces. It starts without a window; the first successful
// DoVerb creates one inside the site's, and Close or the destructor destroys it. Calls from the
// container go on to browser_, whose events come back through OnEvent to the sinks connected at
// events_.
class HostedBrowser final : public IOleObject,
                            public IOleInPlaceObject,
                            public IWebBrowser2,
                            public IViewObject2,
                            public IConnectionPointContainer {
 public:
  HostedBrowser() : browser_(this) {}

  // Each base has its own function table, so the cast must match the interface asked for. IUnknown
  // is always answered through IOleObject, which gives the object a single identity. Success adds
  // a reference that the caller releases.
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleObject) *object = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) *object = static_cast<IOleInPlaceObject*>(this);
    else if (iid == IID_IDispatch || iid == IID_IWebBrowser2) *object = static_cast<IWebBrowser2*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2) *object = static_cast<IViewObject2*>(this);
    else if (iid == IID_IConnectionPointContainer) *object = static_cast<IConnectionPointContainer*>(this);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // Kept in a local because refs_ no longer exists after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  HRESULT SetClientSite(IOleClientSite* site) override {
    // The new site is counted before the old one is released, so setting the same site again
    // cannot drop its last reference in between.
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** site) override {
    if (!site) return E_POINTER;
    *site = site_;
    // The caller gets a reference of its own and has to release it.
    if (site_) site_->AddRef();
    return S_OK;
  }
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  // Ends the window and the hold on the site, but not the object, which lives until its last
  // Release.
  HRESULT Close(DWORD) override {
    if (browser_.GetSafeHwnd()) browser_.DestroyWindow();
    SetClientSite(nullptr);
    return S_OK;
  }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT DoVerb(LONG verb, MSG*, IOleClientSite* site, LONG, HWND, const RECT* rect) override {
    // Whatever the verb, the first call creates the window; later calls keep it and leave its
    // place alone, which SetObjectRects changes.
    if (!browser_.GetSafeHwnd()) {
      IOleClientSite* from = site ? site : site_;
      IOleInPlaceSite* inPlace = nullptr;
      HWND parent = nullptr;
      if (from && from->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)) == S_OK && inPlace) {
        inPlace->GetWindow(&parent);
        // Only the window handle is needed from the site, so the interface is not kept.
        inPlace->Release();
      }
      CWnd* host = parent ? CWnd::FromHandle(parent) : nullptr;
      const RECT place = rect ? *rect : RECT{0, 0, 100, 100};
      // Without a site window there is nothing to be a child of, and the verb fails; a later call
      // can try again.
      if (!host || !browser_.Create("", WS_CHILD | WS_VISIBLE, place, host, 0)) return E_FAIL;
      // Turned on before the container gets control back, so the pages it then navigates to come
      // under the rules.
      browser_.SetServerPageMode(TRUE);
    }
    // Only this verb takes the focus; OLEIVERB_SHOW, for one, leaves it where it is.
    if (verb == OLEIVERB_UIACTIVATE_BROWSER) browser_.SetFocus();
    return S_OK;
  }
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* clsid) override {
    if (clsid) *clsid = CLSID_WebBrowser;
    return S_OK;
  }
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override {
    if (status) *status = 0;
    return S_OK;
  }
  // The container's colours: its background first, its text second, for
  // the pages that set none.
  HRESULT SetColorScheme(LOGPALETTE* palette) override {
    // Both entry 0 and entry 1 are read below, so a shorter palette is refused. Further entries
    // are ignored.
    if (!palette || palette->palNumEntries < 2) return E_INVALIDARG;
    const PALETTEENTRY* entry = palette->palPalEntry;
    browser_.SetDefaultColors(RGB(entry[0].peRed, entry[0].peGreen, entry[0].peBlue),
                              RGB(entry[1].peRed, entry[1].peGreen, entry[1].peBlue));
    return S_OK;
  }

  // IOleInPlaceObject
  HRESULT GetWindow(HWND* window) override {
    // Before activation there is no window, and the caller gets a null handle with E_FAIL.
    if (!window) return E_POINTER;
    *window = browser_.GetSafeHwnd();
    return *window ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT InPlaceDeactivate() override { return S_OK; }
  HRESULT UIDeactivate() override { return S_OK; }
  HRESULT SetObjectRects(const RECT* pos, const RECT*) override {
    // A rectangle of 10, 20, 110, 70 becomes position 10, 20 and size 100 by 50. Before activation
    // the call changes nothing and still succeeds.
    if (pos && browser_.GetSafeHwnd())
      browser_.MoveWindow(pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
    return S_OK;
  }
  HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }

  // IWebBrowser2
  HRESULT GetIDsOfNames(const char*, DISPID*) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT Invoke(DISPID, WORD, DISPPARAMS*, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }
  // S_OK means only that the request was passed on. The end of loading is told through the
  // DISPID_DOCUMENTCOMPLETE event.
  HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* post, VARIANT* headers) override {
    browser_.Navigate2(url, flags, target, post, headers);
    return S_OK;
  }
  HRESULT get_Document(IDispatch** document) override {
    if (!document) return E_POINTER;
    *document = browser_.GetDocument();
    return S_OK;
  }
  HRESULT get_LocationURL(BSTR* url) override {
    // The string is allocated anew for each call, and the caller frees it with SysFreeString.
    if (!url) return E_POINTER;
    *url = SysAllocStringSjis(std::string(static_cast<const char*>(browser_.GetLocationURL())));
    return S_OK;
  }

  // IViewObject2: the page as it shows, scaled into the bounds (the print
  // aspect is drawn the same way).
  HRESULT Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDC, const RECTL* bounds, const RECTL*, ContinueFn,
               ULONG_PTR) override {
    CDC* dc = CDC::FromHandle(drawDC);
    QPainter* painter = dc ? dc->Painter() : nullptr;
    // Without a painter on the target context or without bounds there is nowhere to draw.
    if (!painter || !bounds) return E_FAIL;
    const QImage page = browser_.Grab();
    // An empty picture is reported as a failure, so the caller can try again.
    if (page.isNull()) return E_FAIL;
    const QRect area(bounds->left, bounds->top, bounds->right - bounds->left, bounds->bottom - bounds->top);
    // The largest size with the page's proportions, set at the top left: a page of 480 by 320 in
    // bounds of 240 by 240 is drawn 240 by 160, and the lowest 80 rows are left as they were.
    painter->drawImage(QRect(area.topLeft(), page.size().scaled(area.size(), Qt::KeepAspectRatio)), page);
    return S_OK;
  }
  HRESULT GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  HRESULT Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
  HRESULT GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD, LONG, DVTARGETDEVICE*, SIZEL*) override { return E_NOTIMPL; }

  // IConnectionPointContainer
  HRESULT EnumConnectionPoints(IEnumUnknown**) override { return E_NOTIMPL; }
  // The point is a member and lives no longer than the object, so the reference is taken on the
  // object itself. Just the one event set is offered.
  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *point = &events_;
    AddRef();
    return S_OK;
  }

  // The page's completion is the one event passed on, and it goes without arguments.
  void OnEvent(const BrowserEvent& event) {
    if (event.id == DISPID_DOCUMENTCOMPLETE) events_.InvokeSinks(DISPID_DOCUMENTCOMPLETE, nullptr);
  }

 private:
  ~HostedBrowser() {
    // Cleared first: destroying the window can still raise events, and they must not reach an
    // object that is being taken apart.
    browser_.owner_ = nullptr;
    if (browser_.GetSafeHwnd()) browser_.DestroyWindow();
    if (site_) site_->Release();
  }
  // Starts at one, the reference of whoever creates the object.
  ULONG refs_ = 1;
  IOleClientSite* site_ = nullptr;
  EventBrowser browser_;
  // Declared after browser_ and so destroyed before it; by then owner_ is null and no event is
  // sent here any more.
  CConnectionPoint events_{this, DIID_DWebBrowserEvents2};
};

// Defined down here because it needs the whole HostedBrowser class.
void EventBrowser::OnBrowserEvent(BrowserEvent& event) {
  if (owner_) owner_->OnEvent(event);
}

COleObjectFactory& Factory() {
  // Built on the first call and kept until the program ends. The cast names IOleObject because the
  // class has several IUnknown bases; it is the same one QueryInterface gives for IID_IUnknown.
  static COleObjectFactory factory(CLSID_WebBrowser, kProgId, "Web browser", "platform_activex_browser",
                                   [] { return static_cast<IOleObject*>(new HostedBrowser); });
  return factory;
}

}  // namespace

// To be called before the class is looked up by name or created, since the first call is also what
// builds the factory.
BOOL RegisterHostedBrowser() { return Factory().UpdateRegistry(TRUE); }

}  // namespace platform::activex
