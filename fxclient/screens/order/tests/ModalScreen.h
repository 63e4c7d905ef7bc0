#pragma once
// The screen a modal loop of the tests' modal hook runs, found through the
// frame manager by the loop's window.
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QWidget>

#include <filesystem>

#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXWindow.h"
#include "zb_eng/UXEngine.h"

namespace ordertest {

// The engine screen whose window a modal loop runs, held by the caller;
// null for a loop of no screen (a message box).
inline IUXControl* ScreenOfLoop(const platform::mfc::ModalLoop& loop) {
  if (loop.kind != platform::mfc::ModalLoop::Dialog || !loop.window) return nullptr;
  IUXMngFrame* frames = nullptr;
  CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame, reinterpret_cast<void**>(&frames));
  if (!frames) return nullptr;
  IEnumUnknown* bases = nullptr;
  frames->GetFrameBaseEnum(&bases);
  IUnknown* base = nullptr;
  IUXControl* screen = nullptr;
  while (bases && !screen && bases->Next(1, &base, nullptr) == S_OK) {
    IOleWindow* ole = nullptr;
    HWND window = nullptr;
    if (base->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
      ole->GetWindow(&window);
      ole->Release();
    }
    if (window == loop.window->m_hWnd) base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
    base->Release();
  }
  if (bases) bases->Release();
  frames->Release();
  return screen;
}

// The control of a table cell (GetCell's object, released here), held by
// the caller; null when there is none.
inline IUXControl* AsCellControl(IUnknown* object) {
  IUXControl* control = nullptr;
  if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  if (object) object->Release();
  return control;
}

// A window shown and saved as build/pictures/<name>.
inline void SavePictureOf(QWidget* widget, const char* name) {
  if (!widget) return;
  widget->show();
  QCoreApplication::processEvents();
  const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
  std::filesystem::create_directories(folder);
  widget->grab().toImage().save(QString::fromStdString((folder / name).string()));
}

}  // namespace ordertest
