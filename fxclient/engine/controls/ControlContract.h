#pragma once
// What every engine control answers to its container beside its own
// interfaces: control notifications, error information for its own
// interface, an empty list of property pages, the content extent of quick
// activation, class information (the events interface as the default
// source), scripting safety for untrusted callers, and the data-transfer
// and marshaling interfaces, which offer nothing in process. Windows that
// take part in drag and drop add both of its sides.
#include "platform/com/controlifaces.h"
#include "platform/mfc/oledrop.h"
#include "platform/mfc/wnd.h"
#include "zb_eng/IUXControl.h"

namespace ux {

// `Owner` gives the control (Control()) and its own interface
// (OwnInterface()).
template <class Owner>
class ControlContract final : public IOleControl,
                              public ISupportErrorInfo,
                              public ISpecifyPropertyPages,
                              public IQuickActivate,
                              public IDataObject,
                              public IProvideClassInfo2,
                              public IObjectSafety,
                              public IMarshal {
 public:
  explicit ControlContract(Owner* owner) : owner_(owner) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    return owner_->Control()->QueryInterface(iid, object);
  }
  ULONG AddRef() override { return owner_->Control()->AddRef(); }
  ULONG Release() override { return owner_->Control()->Release(); }

  // ---- IOleControl: no mnemonics; ambient changes and frozen events are
  // taken note of by the container's calls alone.
  HRESULT GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
  HRESULT OnMnemonic(MSG*) override { return E_NOTIMPL; }
  HRESULT OnAmbientPropertyChange(DISPID) override { return S_OK; }
  HRESULT FreezeEvents(BOOL) override { return S_OK; }

  // ---- ISupportErrorInfo: errors are told for the control's own interface.
  HRESULT InterfaceSupportsErrorInfo(const IID& iid) override { return iid == owner_->OwnInterface() ? S_OK : S_FALSE; }

  // ---- ISpecifyPropertyPages: a control of a screen has no pages.
  HRESULT GetPages(CAUUID* pages) override {
    if (!pages) return E_POINTER;
    *pages = CAUUID{0, nullptr};
    return S_OK;
  }

  // ---- IQuickActivate
  HRESULT QuickActivate(QACONTAINER*, QACONTROL*) override { return E_NOTIMPL; }
  HRESULT SetContentExtent(SIZEL* extent) override {
    if (!extent) return E_POINTER;
    extent_ = *extent;
    return S_OK;
  }
  HRESULT GetContentExtent(SIZEL* extent) override {
    if (!extent) return E_POINTER;
    *extent = extent_;
    return S_OK;
  }

  // ---- IDataObject: no formats of its own.
  HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** formats) override {
    if (formats) *formats = nullptr;
    return E_NOTIMPL;
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(IEnumSTATDATA** advises) override {
    if (advises) *advises = nullptr;
    return E_NOTIMPL;
  }

  // ---- IProvideClassInfo2: no type information objects; the events
  // interface is the default source.
  HRESULT GetClassInfo(ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetGUID(DWORD kind, GUID* guid) override {
    if (!guid) return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = DIID__IUXControlEvents;
    return S_OK;
  }

  // ---- IObjectSafety: safe for untrusted callers, for every interface
  // the control answers.
  HRESULT GetInterfaceSafetyOptions(const IID& iid, DWORD* supported, DWORD* enabled) override {
    if (!supported || !enabled) return E_POINTER;
    *supported = *enabled = 0;
    if (!Answers(iid)) return E_NOINTERFACE;
    *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    *enabled = safety_;
    return S_OK;
  }
  HRESULT SetInterfaceSafetyOptions(const IID& iid, DWORD mask, DWORD enabled) override {
    if (!Answers(iid)) return E_NOINTERFACE;
    if (mask & ~INTERFACESAFE_FOR_UNTRUSTED_CALLER) return E_FAIL;
    safety_ = (safety_ & ~mask) | (enabled & mask);
    return S_OK;
  }

  // ---- IMarshal: the control is used in its own process only; a
  // marshaling request is refused.
  HRESULT GetUnmarshalClass(const IID&, void*, DWORD, void*, DWORD, CLSID*) override { return E_NOTIMPL; }
  HRESULT GetMarshalSizeMax(const IID&, void*, DWORD, void*, DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT MarshalInterface(IStream*, const IID&, void*, DWORD, void*, DWORD) override { return E_NOTIMPL; }
  HRESULT UnmarshalInterface(IStream*, const IID&, void** object) override {
    if (object) *object = nullptr;
    return E_NOTIMPL;
  }
  HRESULT ReleaseMarshalData(IStream*) override { return E_NOTIMPL; }
  HRESULT DisconnectObject(DWORD) override { return S_OK; }

 private:
  bool Answers(const IID& iid) {
    IUnknown* found = nullptr;
    if (QueryInterface(iid, reinterpret_cast<void**>(&found)) != S_OK || !found) return false;
    found->Release();
    return true;
  }

  Owner* owner_;
  SIZEL extent_{0, 0};
  DWORD safety_ = 0;
};

// The two sides of drag and drop as interfaces of a window's control. The
// drag itself runs through the window's own drop target and data source;
// these answer a caller of the interfaces as the standard loop would: the
// drag goes on while the left button is held, Esc cancels it, and a drop
// offered here takes nothing.
class DragDropSides final : public IDropSource, public IDropTarget {
 public:
  explicit DragDropSides(IUnknown* owner) : owner_(owner) {}

  HRESULT QueryInterface(const IID& iid, void** object) override { return owner_->QueryInterface(iid, object); }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }

  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    return keyState & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override { return Refuse(effect); }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override { return Refuse(effect); }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override { return Refuse(effect); }

 private:
  static HRESULT Refuse(DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  IUnknown* owner_;
};

}  // namespace ux
