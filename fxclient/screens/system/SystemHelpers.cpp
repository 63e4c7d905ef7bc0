// The helpers other screen modules call directly: row marks of a table,
// a walk over a container's child controls, the notice window, the strip's
// rebuild for a virtual screen and a repaint of every caption and border.
#include <algorithm>

#include "ScrSystem.h"
#include "platform/sjis_bytes.h"
#include "platform/mfc/wnd.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXContainer.h"
#include "zb_utl/ZBConfig.h"

using zb_ctl::Held;

namespace scrsystem {

// The window lives in a function-local static and is returned by reference, so SetNoticWnd assigns
// through the call; it is null until then.
HWND& NoticeWindow() {
  static HWND window = nullptr;
  return window;
}

// ResetScreenList holds this at 1 while RebuildScreenList runs; ChgVirScreen calls the same
// rebuild without raising it.
int& PlacingFlag() {
  static int flag = 0;
  return flag;
}

// On failure the pointer is null as well, so callers need test only the result.
bool FrameManager(Held<IUXMngFrame>& out) {
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&out)) != S_OK)
    out.p = nullptr;
  return out.p != nullptr;
}

bool MultiWindowMode() {
  Held<IUXMngFrame> frames;
  // Starts as true, so multi-window mode is assumed when the frame manager cannot be created.
  VARIANT_BOOL mdi = VARIANT_TRUE;
  if (FrameManager(frames)) frames->get_MDIFrame(&mdi);
  return mdi != VARIANT_FALSE;
}

HWND MainWindow() {
  Held<IUXMngFrame> frames;
  HWND main = nullptr;
  if (FrameManager(frames)) frames->GetMainFrame(&main, nullptr);
  return main;
}

// One slot for the whole process: in multi-window mode WindowMaximize fills it before maximising
// and applies it again on restore.
WINDOWPLACEMENT& SavedPlacement() {
  static WINDOWPLACEMENT placement{};
  return placement;
}

// Counts only non-empty pieces, since runs of bars are skipped: in "a||b|c" index 1 gives "b",
// found at offset 3. A negative index or one past the last piece gives an empty string.
std::string Token(const std::string& text, int index) {
  size_t at = 0;
  for (int piece = 0; index >= 0 && at < text.size(); ++piece) {
    at = text.find_first_not_of('|', at);
    if (at == std::string::npos) break;
    // After the last bar find returns npos, which min cuts down to the text's length.
    const size_t end = std::min(text.find('|', at), text.size());
    if (piece == index) return text.substr(at, end - at);
    at = end;
  }
  return {};
}

// Does nothing when the name is not found or the control is no radio. ChgVirScreen passes
// "rdoVir3" for screen 3, OnPopShow_Vir "7103".
void CheckRadio(IUXControl* scope, const std::string& name) {
  Held<IUXControl> found;
  if (!scope || !GetControl(scope, name.c_str(), &found) || !found) return;
  Held<IUXCtlRadio> radio;
  if (found->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK && radio)
    radio->put_Checked(VARIANT_TRUE);
}

HWND WindowOf(IUnknown* object) {
  HWND window = nullptr;
  Held<IOleWindow> ole;
  if (object && object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole)
    ole->GetWindow(&window);
  return window;
}

}  // namespace scrsystem

namespace {

constexpr LONG kMarkBit = 4;

}  // namespace

// Works on every row of the table, not a single one; mark chooses which argument of Modify_State
// carries the bit.
SCR_EXPORT void SetCheckRow(IUXCtlTable* table, int mark) {
  if (!table) return;
  LONG rows = 0, columns = 0;
  table->get_Rows(&rows);
  table->get_Columns(&columns);
  if (rows <= 0) return;
  for (LONG r = 0; r < rows; ++r)
    for (LONG c = 0; c < columns; ++c) {
      Held<IUnknown> cell;
      if (table->GetCell(r, c, &cell) != S_OK || !cell) continue;
      Held<IUXCtlCheck> check;
      // Cells that are check boxes themselves are left as they are.
      if (cell->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK && check) continue;
      Held<IUXControl> control;
      if (cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) != S_OK || !control) continue;
      if (mark)
        control->Modify_State(0, kMarkBit);
      else
        control->Modify_State(kMarkBit, 0);
    }
}

using ChildCallback = void (*)(IUXControl* child, uint32_t value1, int32_t value2);

SCR_EXPORT void EnumChildControl(IUXControl* container, ChildCallback callback, uint32_t value1, int32_t value2) {
  if (!callback) return;
  // The lambda captures nothing, so the callback and its two values reach it through the context
  // pointer.
  struct Call {
    ChildCallback callback;
    uint32_t value1;
    int32_t value2;
  } call{callback, value1, value2};
  ForEachChildCtrl(
      container,
      [](IUXControl* child, void* context) {
        const Call& c = *static_cast<const Call*>(context);
        c.callback(child, c.value1, c.value2);
      },
      &call);
}

SCR_EXPORT void SetNoticWnd(HWND window) { scrsystem::NoticeWindow() = window; }

SCR_EXPORT void ResetScreenList(int screen) {
  scrsystem::PlacingFlag() = 1;
  scrsystem::RebuildScreenList(screen);
  scrsystem::PlacingFlag() = 0;
}

SCR_EXPORT void RedrawClientWindow() {
  Held<IUXMngFrame> frames;
  if (!scrsystem::FrameManager(frames)) return;
  HWND main = nullptr;
  frames->GetMainFrame(&main, nullptr);
  if (main) SendMessage(main, WM_NCPAINT, 0, 0);
  Held<IEnumUnknown> list;
  if (frames->GetFrameBaseEnum(&list) != S_OK || !list) return;
  for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK && item; item = nullptr) {
    Held<IUnknown> object;
    // Next hands over a reference with each item; the holder takes it without another AddRef.
    object.p = item;
    if (HWND window = scrsystem::WindowOf(object.p)) SendMessage(window, WM_NCPAINT, 0, 0);
  }
}
