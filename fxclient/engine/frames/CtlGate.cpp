#include "CtlGate.h"

#include "platform/mfc/wnd.h"
#include "zb_eng/IUXMngFrame.h"

template <>
const IID& CUXControlImpl<IUXCtlGate>::InterfaceId() {
  return IID_IUXCtlGate;
}

HRESULT CUXCtlGate::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* gate = new CUXCtlGate;
  BSTR gdi = SysAllocStringSjis("export");
  gate->put_GDI(gdi);
  SysFreeString(gdi);
  *object = static_cast<IUXCtlGate*>(gate);
  return S_OK;
}

// The gate's window: the engine's user message is the screen's
// ("onusermsg"); everything else goes to the gate's window handling. The
// window takes drops for the gate tree it lies in and starts drags of the
// drag-out values of this gate and of the gates around it.
class CUXCtlGate::GateWnd : public CWnd {
 public:
  explicit GateWnd(CUXCtlGate* gate) : gate_(gate) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    constexpr UINT kUserMessage = 9145;
    if (message == kUserMessage) {
      gate_->Fire(1163, {reinterpret_cast<intptr_t>(m_hWnd), kUserMessage, static_cast<intptr_t>(wParam),
                         static_cast<intptr_t>(lParam)});
      return 0;
    }
    LRESULT result = 0;
    if (gate_->GateWindowMessage(m_hWnd, message, wParam, lParam, &result)) return result;
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  CUXCtlGate* gate_;
};

CUXCtlGate::CUXCtlGate() = default;

HWND CUXCtlGate::OwnWindow() { return wnd_ && wnd_->m_hWnd ? wnd_->m_hWnd : nullptr; }

// A child window at the site's rectangle, in the window the site draws in.
void CUXCtlGate::MakeOwnWindow(HWND parent, const RECT& pos) {
  if (OwnWindow() || !parent) return;
  auto wnd = std::make_unique<GateWnd>(this);
  rect_ = pos;
  if (!wnd->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, pos.left, pos.top,
                     pos.right - pos.left, pos.bottom - pos.top, parent, nullptr))
    return;
  wnd_ = std::move(wnd);
}

// "ondestroy", then, as the container goes, "onpredestroy" before the
// children are released.
CUXCtlGate::~CUXCtlGate() {
  if (wnd_ && wnd_->m_hWnd) wnd_->DestroyWindow();
  Fire(ux::kEventDestroy, {});
  Fire(1104, {});
  ReleaseChildren();
}

HRESULT CUXCtlGate::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUXWindow || iid == IID_IUXGateWay) {
    *object = static_cast<IUXCtlGate*>(this);
    AddRef();
    return S_OK;
  }
  if (iid == IID_IDropSource || iid == IID_IDropTarget) {
    *object = iid == IID_IDropSource ? static_cast<void*>(static_cast<IDropSource*>(&dragDrop_))
                                     : static_cast<void*>(static_cast<IDropTarget*>(&dragDrop_));
    AddRef();
    return S_OK;
  }
  return CUXGateWayImpl<IUXCtlGate>::QueryInterface(iid, object);
}

// The window attributes after the common ones; a gate has none of its own.
HRESULT CUXCtlGate::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (CUXGateWayImpl<IUXCtlGate>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  return pszKey ? LoadWindowParam(pszKey, pszVal) : S_FALSE;
}

// The screen file below the program folder is loaded into this gate; the
// load's result is not the caller's concern.
HRESULT CUXCtlGate::put_Import(BSTR value) {
  const std::string name = SjisFromBSTR(value);
  import_.Set(value);
  if (IUXMngFrame* frames = ux::FrameManager()) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + name);
    frames->LoadLib(path, static_cast<IUXCtlGate*>(this), nullptr, nullptr, nullptr, nullptr);
    SysFreeString(path);
    frames->Release();
  }
  return S_OK;
}
