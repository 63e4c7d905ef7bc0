#pragma once
// The frame manager (UXMngFrame): screen files become frames and controls
// here (CreateFrame, LoadLib, LoadLibEx), with the hooks the configuration
// names in HandlerPtr, and keeps the registry of open frames in the order
// they were activated, the numbered virtual screens the frames lie on and
// the screen-group files that record and reopen them.
#include <map>
#include <string>
#include <vector>

#include "EngineObject.h"
#include "EventBinding.h"
#include "EventSource.h"
#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "zb_eng/IUXMngFrame.h"

namespace ux {

// What "popup" handlers do: the pop-up control of that name in the
// sender's scope is shown beside the sender; any other control, or none,
// is left alone.
void ShowNamedPopup(IUnknown* sender, const std::string& name);

}  // namespace ux

class CUXMngFrame : public ux::EngineObject<IUXMngFrame> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  UX_IMPLEMENT_DISPATCH(IUXMngFrame)

  HRESULT get_MDIFrame(VARIANT_BOOL* pVal) override;
  HRESULT put_MDIFrame(VARIANT_BOOL value) override {
    mdiFrame_ = value;
    return S_OK;
  }
  HRESULT get_VirScreen(LONG* pVirtNo) override;
  HRESULT put_VirScreen(LONG value) override;
  HRESULT get_MsgRouteType(LONG* pVirtNo) override;
  HRESULT put_MsgRouteType(LONG value) override {
    routeType_ = value;
    return S_OK;
  }
  HRESULT LoadLib(BSTR bstrPath, IUnknown* pOuter, IStorage* pStorage, char* lpszSavFile, char* lpszSavKey,
                  IUnknown** ppObj) override;
  HRESULT LoadLibEx(CComNode* pVoid, IUXContainer* pOuter, IStorage* pStorage, IUXControl** ppObj) override;
  HRESULT CreateFrame(IUXControl* pParent, BSTR strPath, IUnknown** ppun) override;
  HRESULT CreateDialogFrame(IUXControl* pParent, BSTR strPath, IUnknown** ppun) override;
  HRESULT CreateHiddenFrame(IUXControl* pParent, BSTR strPath, IUnknown** ppun) override;
  HRESULT SetMainFrame(HWND hwnd, IOleInPlaceActiveObject* pObj) override;
  HRESULT GetMainFrame(HWND* phwnd, IUXControl** ppctl) override;
  HRESULT GetCLSID(char* szCtl, GUID* pcls) override;
  HRESULT RegistFrame(HWND hwnd, IOleInPlaceActiveObject* pObj) override;
  HRESULT RemoveFrame(HWND hwnd) override;
  HRESULT ActiveFrame(HWND hwnd) override;
  HRESULT TranslateAccelerator(MSG* pmsg) override;
  HRESULT LoadScrGroup(BSTR bsPath) override;
  HRESULT SaveScrGroup(BSTR bsPath, LONG nVirtNo) override;
  HRESULT DoModalDlg() override { return S_OK; }
  HRESULT GetActiveWnd(HWND* hwnd) override;
  HRESULT GetActiveView(IViewObject** ppView) override;
  HRESULT GetFrameEnum(LONG nVirtNo, LONG nSortFlag, IEnumUnknown** ppenum, IUXFrameBase** ppActFrm) override;
  HRESULT RegistFrmBase(HWND hwnd, IUXFrameBase* pObj) override;
  HRESULT RemoveFrmBase(HWND hwnd) override;
  HRESULT GetFrameBaseEnum(IEnumUnknown** ppenum) override;
  HRESULT SendSysNotify(LONG nflag, LONG wParam, LONG lParam) override;
  HRESULT SendExportMsg(IUXGateWay* psender, void* pmsg) override;
  HRESULT ClearScreen(LONG nVirtNo) override;

  // The hooks the configuration named go (the engine is released, its
  // screens gone): they no longer hold their libraries.
  void ReleaseHooks() { hooks_ = ux::EventBindings(); }

  // Loads one element and its later siblings into `container` (null for
  // top-level objects); the first object made goes to `first`.
  // `headClass`, when given, is the class of the first element.
  HRESULT LoadElements(CComNode* element, IUnknown* container, IUnknown** first, const CLSID* headClass = nullptr);

 private:
  CUXMngFrame() = default;
  CLSID ElementClass(CComNode* element);
  static void ApplyElement(IUnknown* object, CComNode* element);
  // Fires a hook (1200-1203) with the manager first; its result.
  int FireHook(DISPID dispid, std::initializer_list<intptr_t> args);

  struct FrameEntry {
    HWND hwnd;
    LONG sequence;
    IOleInPlaceActiveObject* object;  // not referenced: frames remove themselves
  };
  FrameEntry* FindFrame(HWND hwnd);

  // Screen groups: the frame set of virtual screen `screen` written into
  // or read from one storage of a group file; the virtual screens whose
  // frames agree to be saved, in order of first appearance.
  bool SaveFrames(IStorage* storage, const std::string& groupPath, LONG screen);
  int LoadFrames(IStorage* storage, const std::string& groupPath, LONG screen);
  std::vector<LONG> CollectSavedScreens();

  ux::EventBindings hooks_;
  ux::EventSource source_{static_cast<IUXMngFrame*>(this)};
  int importDepth_ = 0;
  int nesting_ = 0;  // levels of elements being loaded, imports included
  bool rootAsDialog_ = false;  // the next screen's root frame is built as a dialog frame
  bool leaveHidden_ = false;  // the next CreateFrame neither shows nor focuses its frame
  VARIANT_BOOL mdiFrame_ = VARIANT_TRUE;  // screens open as MDI children of the main frame
  LONG virtualScreen_ = 1;
  bool groupLoading_ = false;  // a group's screens take their state from the group only
  LONG routeType_ = 0;  // how messages spread: 100 as usual, 101 to every screen
  LONG counter_ = 0;
  HWND mainWindow_ = nullptr;
  IOleInPlaceActiveObject* mainObject_ = nullptr;
  HWND activeWindow_ = nullptr;
  std::vector<FrameEntry> frames_;  // least recently activated first
  std::map<HWND, IUXFrameBase*> frameBases_;
};
