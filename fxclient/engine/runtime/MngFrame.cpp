#include "MngFrame.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ControlImpl.h"
#include "EncModule.h"
#include "EngineHelpers.h"
#include "TagTable.h"
#include "platform/sjis_bytes.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/styles.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/ComXML.h"

namespace {

// The hooks the configuration binds to the manager's own events.
struct Hook {
  const char* key;
  DISPID dispid;
};
constexpr Hook kHooks[] = {{"MngFrm_RegistFrame", 1200},
                           {"MngFrm_RemoveFrame", 1201},
                           {"MngFrm_ActiveFrame", 1202},
                           {"MngFrm_PreCreateFrame", 1203}};
constexpr DISPID kPreCreateFrame = 1203;

// Returned by LoadLib when a hook cancelled the load.
constexpr HRESULT kLoadCancelled = 17;

// Imports nested deeper than this fail: a screen that imports itself, or
// a ring of screens importing each other, would otherwise recurse until
// the stack is gone.
constexpr int kMaxImportDepth = 32;
// Elements nested deeper than this (imports included) fail the load: every
// level of controls costs stack in loading, drawing and lookups.
constexpr int kMaxNesting = 256;

// An element's integer attribute after "$KEY$" substitution.
LONG Number(CComNode* element, const char* key) {
  return std::atoi(ux::AttributeValue(element->getParam(key)()).c_str());
}


}  // namespace

namespace {

// "file" handlers: the screen opens for the sender; a modal dialog runs its
// loop before the handler list goes on.
void OpenScreen(IUnknown* sender, const std::string& path) {
  IUXMngFrame* frames = nullptr;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK)
    return;
  IUXControl* control = nullptr;
  if (sender) sender->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  BSTR wide = SysAllocStringSjis(path);
  IUnknown* screen = nullptr;
  if (frames->CreateFrame(control, wide, &screen) == S_OK && screen) {
    IUXWndDialog* dialog = nullptr;
    LONG modal = 0;
    if (screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK) {
      dialog->IsModal(&modal);
      if (modal) dialog->DoModal(nullptr);
      dialog->Release();
    }
  }
  if (screen) screen->Release();
  SysFreeString(wide);
  if (control) control->Release();
  frames->Release();
}

}  // namespace

namespace ux {

void ShowNamedPopup(IUnknown* sender, const std::string& name) {
  IUXControl* control = nullptr;
  if (!sender || sender->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) != S_OK || !control)
    return;
  BSTR wide = SysAllocStringSjis(name);
  IUnknown* found = nullptr;
  if (control->GetCtrl(wide, &found) == S_OK && found) {
    IUXCtlPopup* popup = nullptr;
    if (found->QueryInterface(IID_IUXCtlPopup, reinterpret_cast<void**>(&popup)) == S_OK && popup) {
      popup->ShowPopup(control, nullptr);
      popup->Release();
    }
  }
  if (found) found->Release();
  SysFreeString(wide);
  control->Release();
}

}  // namespace ux

HRESULT CUXMngFrame::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* manager = new CUXMngFrame;
  ux::BindBuiltInActions(&OpenScreen, &ux::ShowNamedPopup);
  for (const Hook& hook : kHooks) {
    const std::string list = ux::GetCfgString("HandlerPtr", hook.key, "");
    if (!list.empty()) manager->hooks_.BindEvent(hook.dispid, list.c_str());
  }
  *object = static_cast<IUXMngFrame*>(manager);
  return S_OK;
}

HRESULT CUXMngFrame::QueryInterface(const IID& iid, void** object) {
  if (object && iid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(&source_);
    AddRef();
    return S_OK;
  }
  return ux::QueryDual(static_cast<IUXMngFrame*>(this), IID_IUXMngFrame, iid, object);
}

int CUXMngFrame::FireHook(DISPID dispid, std::initializer_list<intptr_t> args) {
  std::vector<intptr_t> ordered{reinterpret_cast<intptr_t>(static_cast<IUXMngFrame*>(this))};
  ordered.insert(ordered.end(), args.begin(), args.end());
  return source_.Fire(hooks_, static_cast<IUXMngFrame*>(this), dispid, ordered);
}

HRESULT CUXMngFrame::get_MDIFrame(VARIANT_BOOL* pVal) {
  if (pVal) *pVal = mdiFrame_;
  return S_OK;
}

HRESULT CUXMngFrame::get_VirScreen(LONG* pVirtNo) {
  if (pVirtNo) *pVirtNo = virtualScreen_;
  return S_OK;
}

// The main frame hears of the switch first; the frames of the current
// virtual screen hide, those of the new one show.
HRESULT CUXMngFrame::put_VirScreen(LONG value) {
  if (mainWindow_) SendMessage(mainWindow_, UXM_GETMDICLIENT, 0, 0);
  const std::pair<LONG, VARIANT_BOOL> steps[] = {{virtualScreen_, VARIANT_FALSE}, {value, VARIANT_TRUE}};
  for (const auto& [screen, show] : steps) {
    IEnumUnknown* list = nullptr;
    if (GetFrameEnum(screen, 100, &list, nullptr) != S_OK || !list) continue;
    for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK; item->Release())
      if (IUXControl* control = ux::Query<IUXControl>(item, IID_IUXControl)) {
        control->ShowControl(show);
        control->Release();
      }
    list->Release();
  }
  virtualScreen_ = value;
  return S_OK;
}

HRESULT CUXMngFrame::get_MsgRouteType(LONG* pVirtNo) {
  if (pVirtNo) *pVirtNo = routeType_;
  return S_OK;
}

HRESULT CUXMngFrame::SetMainFrame(HWND hwnd, IOleInPlaceActiveObject* pObj) {
  mainWindow_ = hwnd;
  mainObject_ = pObj;
  return S_OK;
}

HRESULT CUXMngFrame::GetMainFrame(HWND* phwnd, IUXControl** ppctl) {
  if (phwnd) *phwnd = mainWindow_;
  if (ppctl) {
    *ppctl = nullptr;
    if (mainObject_) mainObject_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(ppctl));
  }
  return S_OK;
}

CUXMngFrame::FrameEntry* CUXMngFrame::FindFrame(HWND hwnd) {
  for (FrameEntry& entry : frames_)
    if (entry.hwnd == hwnd) return &entry;
  return nullptr;
}

HRESULT CUXMngFrame::RegistFrame(HWND hwnd, IOleInPlaceActiveObject* pObj) {
  if (FindFrame(hwnd)) return S_OK;
  frames_.push_back(FrameEntry{hwnd, counter_++, pObj});
  FireHook(1200, {reinterpret_cast<intptr_t>(hwnd), reinterpret_cast<intptr_t>(pObj)});
  return S_OK;
}

HRESULT CUXMngFrame::RemoveFrame(HWND hwnd) {
  if (FrameEntry* entry = FindFrame(hwnd)) {
    FireHook(1201, {reinterpret_cast<intptr_t>(hwnd), reinterpret_cast<intptr_t>(entry->object)});
    std::erase_if(frames_, [&](const FrameEntry& e) { return e.hwnd == hwnd; });
  }
  if (hwnd && hwnd == activeWindow_) ActiveFrame(nullptr);
  return S_OK;
}

HRESULT CUXMngFrame::ActiveFrame(HWND hwnd) {
  activeWindow_ = hwnd;
  if (hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    LogDebug("(MNG) Active frame (%s)", text);
  }
  FrameEntry* entry = FindFrame(hwnd);
  if (!entry) return S_FALSE;
  const FrameEntry moved = *entry;
  std::erase_if(frames_, [&](const FrameEntry& e) { return e.hwnd == hwnd; });
  frames_.push_back(moved);
  FireHook(1202, {reinterpret_cast<intptr_t>(hwnd), reinterpret_cast<intptr_t>(moved.object)});
  return S_OK;
}

HRESULT CUXMngFrame::GetActiveWnd(HWND* hwnd) {
  if (hwnd) *hwnd = activeWindow_;
  return S_OK;
}

// The active frame's own view object (the frame draws itself through it);
// S_FALSE when no frame is active. A dialog screen is active without being
// listed: its frame base answers for it.
HRESULT CUXMngFrame::GetActiveView(IViewObject** ppView) {
  if (!ppView) return E_POINTER;
  *ppView = nullptr;
  if (!activeWindow_) return S_FALSE;
  IUnknown* frame = nullptr;
  if (const FrameEntry* entry = FindFrame(activeWindow_)) frame = entry->object;
  if (!frame)
    if (const auto base = frameBases_.find(activeWindow_); base != frameBases_.end()) frame = base->second;
  if (frame) frame->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(ppView));
  return *ppView ? S_OK : S_FALSE;
}

HRESULT CUXMngFrame::GetFrameEnum(LONG nVirtNo, LONG nSortFlag, IEnumUnknown** ppenum, IUXFrameBase** ppActFrm) {
  std::vector<std::pair<LONG, IUXGateWay*>> selected;
  for (const FrameEntry& entry : frames_) {
    IUXGateWay* gate = nullptr;
    if (!entry.object || entry.object->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK) continue;
    LONG screen = 0;
    gate->get_Virtual(&screen);
    if (nVirtNo >= 0 && screen != nVirtNo) {
      gate->Release();
      continue;
    }
    selected.emplace_back(entry.sequence, gate);
  }
  if (ppActFrm) {
    *ppActFrm = nullptr;
    if (!selected.empty())
      selected.back().second->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(ppActFrm));
  }
  // 101 lists them in the order they were made, anything else in the
  // order they were activated.
  if (nSortFlag == 101)
    std::stable_sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<IUnknown*> gates;
  for (auto& [sequence, gate] : selected) gates.push_back(gate);
  HRESULT hr = S_FALSE;
  if (ppenum) {
    *ppenum = nullptr;
    if (!gates.empty()) {
      *ppenum = CreateEnumUnknown(gates);
      hr = S_OK;
    }
  }
  for (IUnknown* gate : gates) gate->Release();
  return hr;
}

// A message of a screen's top gate reaches every other frame of the
// sender's virtual screen (of all of them with route type 101) in the same
// message group, as a message from above.
HRESULT CUXMngFrame::SendExportMsg(IUXGateWay* psender, void* pmsg) {
  if (!psender || !pmsg) return S_FALSE;
  LONG screen = 0;
  psender->get_Virtual(&screen);
  if (screen <= 0) return S_OK;
  if (routeType_ == 101) screen = -1;
  BSTR group = nullptr;
  psender->get_MsgGroup(&group);
  const std::string name = group ? SjisFromBSTR(group) : std::string();
  SysFreeString(group);
  if (name.empty()) return S_OK;
  IEnumUnknown* list = nullptr;
  if (GetFrameEnum(screen, 100, &list, nullptr) != S_OK || !list) return S_OK;
  std::vector<IUXGateWay*> receivers;
  for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK; item->Release()) {
    IUXGateWay* gate = nullptr;
    if (item->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) continue;
    BSTR other = nullptr;
    gate->get_MsgGroup(&other);
    const bool same = gate != psender && other && SjisFromBSTR(other) == name;
    SysFreeString(other);
    if (same) receivers.push_back(gate);
    else gate->Release();
  }
  list->Release();
  for (IUXGateWay* gate : receivers) {
    gate->SendExportMsg(32, pmsg, psender);
    gate->Release();
  }
  return S_OK;
}

HRESULT CUXMngFrame::RegistFrmBase(HWND hwnd, IUXFrameBase* pObj) {
  frameBases_.emplace(hwnd, pObj);
  return S_OK;
}

HRESULT CUXMngFrame::RemoveFrmBase(HWND hwnd) {
  frameBases_.erase(hwnd);
  return S_OK;
}

HRESULT CUXMngFrame::GetFrameBaseEnum(IEnumUnknown** ppenum) {
  if (!ppenum) return S_FALSE;
  *ppenum = nullptr;
  if (frameBases_.empty()) return S_FALSE;
  std::vector<IUnknown*> bases;
  for (auto& [hwnd, base] : frameBases_) bases.push_back(base);
  *ppenum = CreateEnumUnknown(bases);
  return S_OK;
}

HRESULT CUXMngFrame::TranslateAccelerator(MSG* pmsg) {
  if (!pmsg) return S_FALSE;
  const UINT m = pmsg->message;
  // Keys, activation and button input only: moves are never offered.
  const bool offered = (m >= 0x100 && m <= 0x109) || m == 0x1C || m == 0x86 || (m >= 0x201 && m <= 0x20D);
  if (!offered) return S_FALSE;
  if (FrameEntry* active = FindFrame(activeWindow_); active && active->object &&
                                                     active->object->TranslateAccelerator(pmsg) == S_OK)
    return S_OK;
  // A window of style bit 0x80 (an edit that scrolls its text) keeps its
  // keys from the main frame, all but Alt and a letter: the main menu's
  // keys open the menu from every field.
  if (pmsg->hwnd && (GetWindowLong(pmsg->hwnd, GWL_STYLE) & 0x80) && m != WM_SYSKEYDOWN) return S_FALSE;
  if (mainObject_ && mainObject_->TranslateAccelerator(pmsg) == S_OK) return S_OK;
  return S_FALSE;
}

HRESULT CUXMngFrame::SendSysNotify(LONG nflag, LONG wParam, LONG lParam) {
  const std::map<HWND, IUXFrameBase*> bases = frameBases_;
  for (auto& [hwnd, base] : bases) {
    base->OnSysNotify(nflag, wParam, lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  if (mainWindow_) {
    // The main window's bars draw in windows of their own: each is drawn
    // again with the new look, as the main window is.
    InvalidateRect(mainWindow_, nullptr, FALSE);
    EnumChildWindows(
        mainWindow_,
        [](HWND child, LPARAM) -> BOOL {
          InvalidateRect(child, nullptr, FALSE);
          return TRUE;
        },
        0);
  }
  return S_OK;
}

HRESULT CUXMngFrame::GetCLSID(char* szCtl, GUID* pcls) {
  if (pcls) *pcls = ux::ClassOfTag(szCtl);
  return S_OK;
}

CLSID CUXMngFrame::ElementClass(CComNode* element) {
  if (element->getTagName().compNoCase("embed") == 0) {
    CLSID clsid{};
    const CComStr progId = element->getParam("progid");
    if (progId.isEmpty()) return clsid;
    // The user is told which control is not installed; the element and
    // its children are skipped.
    if (!CLSIDFromProgID(progId(), &clsid) || clsid == CLSID{}) {
      clsid = CLSID{};
      MessageBoxA(nullptr, progId(), nullptr, MB_OK);
    }
    return clsid;
  }
  return ux::ClassOfTag(element->getTagName()());
}

// An engine control takes its element's attributes and children; any other
// object gets the values of its "param" children through its dispatch
// interface (a property put, or a method of one argument), failures
// ignored.
void CUXMngFrame::ApplyElement(IUnknown* object, CComNode* element) {
  IUXControl* control = nullptr;
  if (object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) == S_OK) {
    control->LoadXml(element, 1);
    control->Release();
    return;
  }
  IDispatch* dispatch = nullptr;
  if (object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)) != S_OK) return;
  for (CComNode* child = element->getChildNode(); child; child = child->getNextNode()) {
    if (child->getTagName().compNoCase("param") != 0) continue;
    const std::string name = child->getParam("name")();
    DISPID id = DISPID_UNKNOWN;
    if (name.empty() || dispatch->GetIDsOfNames(name.c_str(), &id) != S_OK) continue;
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringSjis(child->getParam("value")());
    DISPPARAMS params{&value, 1};
    if (FAILED(dispatch->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr)))
      dispatch->Invoke(id, DISPATCH_METHOD, &params, nullptr);
    VariantClear(&value);
  }
  dispatch->Release();
}

namespace {

void LoadSavedContent(IUnknown* object, IStorage* state, const std::string& path, char* savFile, char* savKey) {
  IUXPersistStorage* persist = nullptr;
  if (object->QueryInterface(IID_IUXPersistStorage, reinterpret_cast<void**>(&persist)) != S_OK) return;
  std::string screen = path;
  persist->LoadContent(state, screen.data(), savFile, savKey);
  persist->Release();
}

void RestoreFrameState(IUnknown* object, const std::string& path) {
  IUXFrameBase* frame = nullptr;
  if (object->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&frame)) != S_OK) return;
  frame->Release();
  IStorage* state = ux::OpenFrameState(path);
  if (!state) return;
  std::string file = ux::StateFileOf(path);
  LoadSavedContent(object, state, path, file.data(), nullptr);
  state->Release();
}

// A state the caller gives (a screen group's record): its "bsName"
// storage when it has one, else the storage itself.
void RestoreGivenState(IUnknown* object, IStorage* given, const std::string& path, char* savFile, char* savKey) {
  IStorage* sub = nullptr;
  if (given->OpenStorage(u"bsName", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub) == S_OK && sub) {
    LoadSavedContent(object, sub, path, savFile, savKey);
    sub->Release();
    return;
  }
  LoadSavedContent(object, given, path, savFile, savKey);
}

}  // namespace

HRESULT CUXMngFrame::LoadLib(BSTR bstrPath, IUnknown* pOuter, IStorage* pStorage, char* lpszSavFile, char* lpszSavKey,
                             IUnknown** ppObj) {
  if (ppObj) *ppObj = nullptr;
  const std::string path = SjisFromBSTR(bstrPath);
  LogTrace(" - Load Lib. (path:%s)", path.c_str());
  CComXML_AES xml;
  const bool enciphered = platform::SameNameIgnoringCase(ux::GetCfgString("PRODUCT", "Use-Enc", ""), "true");
  if ((enciphered ? xml.loadXML_AES(path.c_str()) : xml.loadXML(path.c_str())) != 1) {
    LogError(" - xml loading fail.(path:%s)", path.c_str());
    return S_FALSE;
  }
  CComNode* first = xml.getRoot();
  if (!first) return S_OK;
  CLSID clsid = ElementClass(first);
  // A screen opened to run as a dialog: its frame becomes a dialog frame
  // (the hook is told so, and the screen limit counts no dialog).
  if (std::exchange(rootAsDialog_, false) && !pOuter && clsid == CLSID_UXWndFrm) clsid = CLSID_UXWndDialog;
  if (FireHook(kPreCreateFrame, {reinterpret_cast<intptr_t>(path.c_str()), reinterpret_cast<intptr_t>(&clsid)})) {
    LogTrace(" - Load cancel.");
    return kLoadCancelled;
  }
  IUnknown* object = nullptr;
  if (LoadElements(first, pOuter, &object, &clsid) != S_OK) {
    if (object) object->Release();
    return S_FALSE;
  }
  if (object) {
    IUXGateWay* gate = nullptr;
    if (object->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) == S_OK) {
      gate->put_FilePath(bstrPath);
      gate->Release();
    }
    // A screen's frame comes back as the user left it.
    if (importDepth_ == 0 && pStorage) RestoreGivenState(object, pStorage, path, lpszSavFile, lpszSavKey);
    else if (importDepth_ == 0 && !groupLoading_) RestoreFrameState(object, path);
    // An imported part is created with the screen that imports it.
    IUXControl* control = nullptr;
    if (importDepth_ == 0 && object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) == S_OK) {
      control->OnCreate();
      control->Release();
    }
  }
  if (ppObj)
    *ppObj = object;
  else if (object)
    object->Release();
  return S_OK;
}

HRESULT CUXMngFrame::LoadLibEx(CComNode* pVoid, IUXContainer* pOuter, IStorage*, IUXControl** ppObj) {
  if (ppObj) *ppObj = nullptr;
  IUnknown* first = nullptr;
  const HRESULT hr = LoadElements(pVoid, reinterpret_cast<IUnknown*>(pOuter), &first);
  if (first && ppObj) first->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(ppObj));
  if (first) first->Release();
  return hr;
}

HRESULT CUXMngFrame::LoadElements(CComNode* element, IUnknown* container, IUnknown** first, const CLSID* headClass) {
  IUXContainer* outer = nullptr;
  if (container && container->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&outer)) == S_OK)
    outer->Release();  // the container object holds it
  // The result is the object of the first element; the objects of its
  // following siblings belong to their container (or, at top level, to
  // themselves while their windows exist).
  CComNode* const head = element;
  for (; element; element = element->getNextNode()) {
    const CLSID clsid = headClass && element == head ? *headClass : ElementClass(element);
    IUnknown* made = nullptr;
    if (clsid == CLSID{}) {
      if (element->getTagName().compNoCase("import") != 0 || !outer) continue;
      const std::string path = ux::GetModulePath() + ux::AttributeValue(element->getParam("path")());
      const std::string name = ux::AttributeValue(element->getParam("name")());
      if (importDepth_ >= kMaxImportDepth) {
        LogError("import nested too deeply. (path:%s)", path.c_str());
        return S_FALSE;
      }
      ++importDepth_;
      BSTR wide = SysAllocStringSjis(path);
      const HRESULT hr = LoadLib(wide, container, nullptr, nullptr, nullptr, &made);
      SysFreeString(wide);
      --importDepth_;
      if (hr != S_OK) return S_FALSE;
      if (!made) continue;
      // The import's name names the imported part in its site.
      if (ux::ControlNode* node = ux::NodeOf(made); node && node->Site() && !name.empty()) {
        BSTR siteName = SysAllocStringSjis(name);
        node->Site()->put_Name(siteName);
        SysFreeString(siteName);
      }
      IUXControl* control = nullptr;
      if (made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) == S_OK) {
        control->LoadXml(element, 0);
        RECT r{};
        control->GetCtrlRect(&r);
        const bool moved = !element->getParam("left").isEmpty() || !element->getParam("top").isEmpty() ||
                           !element->getParam("width").isEmpty() || !element->getParam("height").isEmpty();
        auto value = [&](const char* key, LONG current) {
          return element->getParam(key).isEmpty() ? current : Number(element, key);
        };
        if (moved)
          control->Move(value("left", r.left), value("top", r.top), value("width", r.right - r.left),
                        value("height", r.bottom - r.top), nullptr);
        control->Release();
      }
    } else {
      const LONG left = Number(element, "left"), top = Number(element, "top");
      const LONG width = Number(element, "width"), height = Number(element, "height");
      const std::string name = ux::AttributeValue(element->getParam("name")());
      if (!outer) {
        made = ux::CreateEngineObject(clsid);
        if (!made) return S_FALSE;
        IUXWindow* window = nullptr;
        if (made->QueryInterface(IID_IUXWindow, reinterpret_cast<void**>(&window)) == S_OK) {
          const HRESULT created = window->CreateFrame(left, top, width, height);
          window->Release();
          if (created != S_OK) {
            LogError("create frame window fail.");
            made->Release();
            return S_FALSE;
          }
        }
      } else {
        CLSID cls = clsid;
        BSTR wide = SysAllocStringSjis(name);
        IOleObject* object = nullptr;
        const HRESULT hr = outer->CreateObject(&cls, wide, left, top, width, height, &object);
        SysFreeString(wide);
        made = object;
        if (hr != S_OK || !made) {
          if (made) made->Release();
          return S_FALSE;
        }
      }
      ApplyElement(made, element);
      IUXContainer* inner = nullptr;
      made->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&inner));
      if (inner) inner->Release();  // the object holds it
      HRESULT children = S_OK;
      if (element->getChildNode() && nesting_ >= kMaxNesting) {
        LogError("screen nested too deeply.");
        children = S_FALSE;
      } else {
        ++nesting_;
        children = LoadElements(element->getChildNode(), inner ? made : nullptr, nullptr);
        --nesting_;
      }
      if (children != S_OK) {
        if (first && element == head) *first = made;
        else made->Release();
        return S_FALSE;
      }
    }
    if (first && element == head)
      *first = made;
    else if (made)
      made->Release();
  }
  return S_OK;
}

HRESULT CUXMngFrame::CreateDialogFrame(IUXControl* pParent, BSTR strPath, IUnknown** ppun) {
  rootAsDialog_ = true;
  const HRESULT result = CreateFrame(pParent, strPath, ppun);
  rootAsDialog_ = false;  // also when the file was not read
  return result;
}

HRESULT CUXMngFrame::CreateHiddenFrame(IUXControl* pParent, BSTR strPath, IUnknown** ppun) {
  leaveHidden_ = true;
  return CreateFrame(pParent, strPath, ppun);
}

HRESULT CUXMngFrame::CreateFrame(IUXControl* pParent, BSTR strPath, IUnknown** ppun) {
  // Taken here: a screen that its loading opens is shown as usual.
  const bool show = !std::exchange(leaveHidden_, false);
  const std::string path = SjisFromBSTR(strPath);
  // The screen belongs to the framed window (border or dialog frame) its
  // parent control lies in.
  HWND owner = nullptr;
  if (ux::ControlNode* parent = pParent ? ux::NodeOf(pParent) : nullptr) {
    for (owner = parent->HostWindow(); owner; owner = GetParent(owner))
      if (GetWindowLong(owner, GWL_STYLE) & static_cast<LONG>(WS_BORDER | WS_DLGFRAME)) break;
  }
  ux::SetFrameOwnerWindow(owner);
  // The wait cursor while the screen loads, the arrow after it.
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  LogTrace("Load screen start. (path:%s)", path.c_str());
  IUnknown* object = nullptr;
  const HRESULT loaded = LoadLib(strPath, nullptr, nullptr, nullptr, nullptr, &object);
  HRESULT result = S_FALSE;
  if (loaded == S_OK && object) {
    IUXGateWay* gate = nullptr;
    if (object->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) == S_OK) {
      gate->put_Virtual(virtualScreen_);
      gate->Release();
    }
    if (ux::ControlNode* node = ux::NodeOf(object); node && node->HostWindow()) {
      if (show) {
        ShowWindow(node->HostWindow(), SW_SHOW);
        SetFocus(node->HostWindow());
      }
      result = S_OK;
      LogTrace("Load screen ok. (path:%s)", path.c_str());
    }
  }
  if (result != S_OK) LogError("create frame failed. (path:%s)", path.c_str());
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (ppun)
    *ppun = object;
  else if (object)
    object->Release();
  return result;
}
