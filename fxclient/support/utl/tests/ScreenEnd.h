#pragma once
// How the session tests end a screen they opened: a dialog screen with a
// result, as its buttons end it; an ordinary screen (a frame) by its close,
// as its close box closes it, which takes its window away at once. And
// which screens are open and which file a screen they saw open was made
// from.
#include <string>
#include <vector>

#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXWindow.h"
#include "zb_eng/UXEngine.h"

namespace utltest {

// The window of a screen (or of any engine object with one); null without.
inline HWND ScreenWindow(IUnknown* screen) {
  IOleWindow* ole = nullptr;
  HWND window = nullptr;
  if (screen && screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
    ole->GetWindow(&window);
    ole->Release();
  }
  return window;
}

inline void EndScreen(IUnknown* screen, LONG result = IDCANCEL) {
  IUXWndDialog* dialog = nullptr;
  if (screen && screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK && dialog) {
    dialog->EndDialogEx(result);
    dialog->Release();
    return;
  }
  const HWND window = ScreenWindow(screen);
  if (window && IsWindow(window)) SendMessage(window, WM_CLOSE, 0, 0);
}

// The file name of a screen, without its folder and extension; empty for
// an object that is no screen.
inline std::string ScreenFileName(IUnknown* screen) {
  IUXGateWay* gate = nullptr;
  if (!screen || screen->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) return {};
  BSTR path = nullptr;
  gate->get_FilePath(&path);
  gate->Release();
  std::string name = SjisFromBSTR(path);
  SysFreeString(path);
  name = name.substr(name.find_last_of("\\/") + 1);
  return name.substr(0, name.rfind('.'));
}

// The screens the frame manager has open now, each held by the caller.
inline std::vector<IUnknown*> OpenScreens() {
  std::vector<IUnknown*> open;
  IUXMngFrame* frames = nullptr;
  CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame, reinterpret_cast<void**>(&frames));
  if (!frames) return open;
  IEnumUnknown* bases = nullptr;
  frames->GetFrameBaseEnum(&bases);
  for (IUnknown* base = nullptr; bases && bases->Next(1, &base, nullptr) == S_OK; base = nullptr) open.push_back(base);
  if (bases) bases->Release();
  frames->Release();
  return open;
}

}  // namespace utltest
