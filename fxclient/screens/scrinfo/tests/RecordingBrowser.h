#pragma once
// A stand-in for the hosted web browser (progid "Shell.Explorer.2") that
// records what the handlers ask of it: the addresses it is sent to, the
// verbs it is given, and the sinks connected to its events. Its document
// is a tree of elements a test builds, so that a sink's rewriting of
// attributes can be read back.
#include <memory>
#include <string>
#include <vector>

#include "platform/activex/webbrowser2.h"
#include "platform/com/connpoint.h"
#include "platform/com/oleinplace.h"
#include "platform/com/viewobject.h"

namespace infotest {

class Element final : public IHTMLElementNode {
 public:
  explicit Element(std::string tag) : tag(std::move(tag)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    *object = iid == IID_IUnknown || iid == IID_IHTMLElementNode ? this : nullptr;
    // Unknown interfaces leave a null pointer behind along with the error.
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // Owned by the test's tree: the counts do nothing.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT get_tagName(BSTR* name) override {
    *name = SysAllocStringSjis(tag);
    return S_OK;
  }
  HRESULT getAttribute(BSTR name, BSTR* value) override {
    // Names are compared exactly, case included.
    for (auto& [k, v] : attributes)
      if (k == SjisFromBSTR(name)) {
        *value = SysAllocStringSjis(v);
        return S_OK;
      }
    *value = nullptr;
    // A missing attribute is no error: the caller gets S_OK and must look at the null value.
    return S_OK;
  }
  HRESULT setAttribute(BSTR name, BSTR value) override {
    const std::string key = SjisFromBSTR(name);
    // An existing attribute is changed in place, so names stay unique here and the order is kept;
    // a new name goes to the end.
    for (auto& [k, v] : attributes)
      if (k == key) {
        v = SjisFromBSTR(value);
        return S_OK;
      }
    attributes.emplace_back(key, SjisFromBSTR(value));
    return S_OK;
  }
  HRESULT get_childCount(LONG* count) override {
    *count = static_cast<LONG>(children.size());
    return S_OK;
  }
  HRESULT child(LONG index, IHTMLElementNode** element) override {
    *element = index >= 0 && index < static_cast<LONG>(children.size()) ? children[index].get() : nullptr;
    // Valid indexes run from 0 to the count minus 1; others give null and E_INVALIDARG.
    return *element ? S_OK : E_INVALIDARG;
  }
  // Returns a borrowed pointer for building deeper levels. It stays valid as more children are
  // added, since the vector moves the owning pointers and not the elements.
  Element* Add(const std::string& childTag, std::vector<std::pair<std::string, std::string>> attrs = {}) {
    children.push_back(std::make_unique<Element>(childTag));
    children.back()->attributes = std::move(attrs);
    return children.back().get();
  }
  std::string Attribute(const std::string& key) const {
    for (auto& [k, v] : attributes)
      if (k == key) return v;
    // An absent attribute reads the same as an empty one; search the attributes vector to tell
    // them apart.
    return "";
  }

  std::string tag;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<Element>> children;
};

class Document final : public IDispatch, public IHTMLDocumentBody {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    *object = nullptr;
    // Each base has its own address within the object, so the cast must name the interface asked
    // for. IUnknown always goes through IDispatch, which keeps the object's identity the same from
    // either side.
    if (iid == IID_IUnknown || iid == IID_IDispatch) *object = static_cast<IDispatch*>(this);
    if (iid == IID_IHTMLDocumentBody) *object = static_cast<IHTMLDocumentBody*>(this);
    if (!*object) return E_NOINTERFACE;
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetIDsOfNames(const char*, DISPID*) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT Invoke(DISPID, WORD, DISPPARAMS*, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT get_body(IHTMLElementNode** out) override {
    *out = &body;
    return S_OK;
  }
  Element body{"BODY"};
};

class RecordingBrowser final : public IOleObject,
                               public IWebBrowser2,
                               public IViewObject2,
                               public IConnectionPointContainer {
 public:
  // The browsers alive, newest last.
  static std::vector<RecordingBrowser*>& Alive() {
    // A function-local static lets the header define the one list without a separate source file.
    static std::vector<RecordingBrowser*> alive;
    return alive;
  }
  // The count starts at 1, so the creator owns the first reference and must release it.
  RecordingBrowser() { Alive().push_back(this); }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleObject) *object = static_cast<IOleObject*>(this);
    if (iid == IID_IDispatch || iid == IID_IWebBrowser2) *object = static_cast<IWebBrowser2*>(this);
    if (iid == IID_IConnectionPointContainer) *object = static_cast<IConnectionPointContainer*>(this);
    if (iid == IID_IViewObject || iid == IID_IViewObject2) *object = static_cast<IViewObject2*>(this);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied because refs_ no longer exists after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // IWebBrowser2
  HRESULT GetIDsOfNames(const char*, DISPID*) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT Invoke(DISPID, WORD, DISPPARAMS*, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    // Only string addresses are recorded; any other variant is ignored, yet still reported as a
    // success.
    if (url && url->vt == VT_BSTR) visited.push_back(SjisFromBSTR(url->bstrVal));
    return S_OK;
  }
  HRESULT get_Document(IDispatch** out) override {
    *out = static_cast<IDispatch*>(&document);
    return S_OK;
  }
  HRESULT get_LocationURL(BSTR* url) override {
    *url = SysAllocStringSjis(visited.empty() ? "" : visited.back());
    return S_OK;
  }
  // IViewObject2: each drawing's aspect and bounds are kept; nothing is drawn.
  struct Drawing {
    DWORD aspect;
    RECTL bounds;
  };
  HRESULT Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC, const RECTL* bounds, const RECTL*, ContinueFn,
               ULONG_PTR) override {
    // Null bounds are stored as an all-zero rectangle, so the drawing is still counted.
    drawings.push_back({aspect, bounds ? *bounds : RECTL{}});
    return S_OK;
  }
  HRESULT GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  HRESULT Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
  HRESULT GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD, LONG, DVTARGETDEVICE*, SIZEL*) override { return E_NOTIMPL; }
  // The page is complete: the connected sinks hear it.
  void CompleteDocument() { events_.InvokeSinks(DISPID_DOCUMENTCOMPLETE, nullptr); }
  // IConnectionPointContainer
  HRESULT EnumConnectionPoints(IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override {
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *point = &events_;
    // The connection point is a member of the browser, so the reference handed out is taken on the
    // browser.
    AddRef();
    return S_OK;
  }
  // IOleObject
  HRESULT SetClientSite(IOleClientSite* site) override {
    // The new site is referenced before the old one is released; otherwise setting the same site
    // again could destroy it in between.
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** site) override {
    *site = site_;
    if (site_) site_->AddRef();
    return S_OK;
  }
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD) override {
    // Drops the reference to the host's site; the browser itself lives on until its last Release.
    SetClientSite(nullptr);
    return S_OK;
  }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override {
    // The verb is only noted: no window is created or activated.
    verbs.push_back(verb);
    return S_OK;
  }
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  std::vector<std::string> visited;
  std::vector<LONG> verbs;
  std::vector<Drawing> drawings;
  Document document;

 private:
  // Private, so that only Release can destroy a browser and none can be made on the stack.
  ~RecordingBrowser() {
    // Without this, Alive would keep a dangling pointer and a test asking for the newest browser
    // could get it.
    std::erase(Alive(), this);
    if (site_) site_->Release();
  }
  ULONG refs_ = 1;
  IOleClientSite* site_ = nullptr;
  CConnectionPoint events_{this, DIID_DWebBrowserEvents2};
};

}  // namespace infotest
