#pragma once
// The screen a modal loop of the tests' modal hook runs, found through the
// frame manager by the loop's window.
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXWindow.h"
#include "zb_eng/UXKeywords.h"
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

// A table's rows 0 to count-1 as '#' shown and '.' hidden.
inline std::string RowsOf(IUXCtlTable* table, int count) {
  std::string rows;
  for (int row = 0; row < count; ++row) {
    IUnknown* object = nullptr;
    table->GetCell(row, 0, &object);
    IUXControl* cell = AsCellControl(object);
    rows += cell && cell->IsState(NST_VISIBLE) == S_OK ? '#' : '.';
    if (cell) cell->Release();
  }
  return rows;
}

// The value of a table cell as UTF-8; "<no cell>" where there is none.
inline std::string CellValue(IUXCtlTable* table, int row, int column) {
  IUnknown* object = nullptr;
  table->GetCell(row, column, &object);
  IUXControl* cell = AsCellControl(object);
  if (!cell) return "<no cell>";
  BSTR text = nullptr;
  cell->get_Value(&text);
  const std::string value = platform::SjisToUtf8(SjisFromBSTR(text));
  SysFreeString(text);
  cell->Release();
  return value;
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

// While it lives, every modal loop of the engine's message box is answered
// from `answers` (OK once it is empty) and the box's caption and text
// (UTF-8) are recorded in `shown`; `before` sees every loop first and
// answers the loops it takes (file dialogs, other screens).
class BoxAnswerer {
 public:
  struct Box {
    std::string caption, text;
  };
  BoxAnswerer() {
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (before)
        if (std::optional<INT_PTR> taken = before(loop)) return taken;
      Box box;
      if (IUXControl* screen = ScreenOfLoop(loop)) {
        box.text = Text(screen, "Message");
        box.caption = Text(screen, "capTitle");
        screen->Release();
      }
      shown.push_back(box);
      if (answers.empty()) return IDOK;
      const INT_PTR answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
  }
  ~BoxAnswerer() { platform::mfc::SetModalHook(previous_); }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  std::vector<Box> shown;
  std::vector<INT_PTR> answers;
  std::function<std::optional<INT_PTR>(platform::mfc::ModalLoop&)> before;

 private:
  static std::string Text(IUXControl* screen, const char* name) {
    zb_ctl::Held<IUXControl> control;
    GetControl(screen, name, &control);
    return platform::SjisToUtf8(zb_ctl::ControlText(control.p, &IUXControl::get_Text));
  }
  platform::mfc::ModalHook previous_;
};

}  // namespace ordertest
