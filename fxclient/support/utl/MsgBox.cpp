// The engine's message box: the screen named by "FILE"/"MsgBox" shown
// modally over its owner, with the button group and the icon the flags ask
// for and the text laid out in lines of at most 164 bytes.
#include <algorithm>
#include <string>
#include <vector>

#include "EngineManager.h"
#include "platform/com/activeobject.h"
#include "platform/mfc/dc.h"
#include "platform/msgbox.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXWindow.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

namespace {

constexpr size_t kLineBytes = 164;
constexpr int kButtonRoom = 37;  // the height below the text that the buttons take
constexpr LONG kVisible = 2;     // NST_VISIBLE
constexpr int kContentInsets = 6;  // what the style sheet's content drawing leaves free, both sides

using zb_utl::Held;

void Show(IUXControl* control, bool visible) {
  if (visible)
    control->Modify_State(0, kVisible);
  else
    control->Modify_State(kVisible, 0);
}

void SetText(IUXControl* control, const std::string& text) {
  BSTR wide = SysAllocStringSjis(text);
  control->put_Text(wide);
  SysFreeString(wide);
}

// The width of a text with `font` (the default font for none).
int TextWidth(CFont* font, const std::string& text) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const int width = static_cast<int>(dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx);
  if (old) dc.SelectObject(old);
  return width;
}

CFont* ControlFont(IUXControl* control) {
  st_gdi_state* state = nullptr;
  if (control->GetCurGDIState(&state) == S_OK && state && state->content) return state->content->font;
  return nullptr;
}

// The measured lines: widest W, tallest H, count N.
struct Extent {
  int width = 0, height = 0, lines = 0;
};

Extent Measure(IUXControl* message, const std::string& text) {
  Extent extent;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* font = ControlFont(message);
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const CSize size = dc.GetTextExtent(text.c_str() + at, static_cast<int>(end - at));
    extent.width = std::max(extent.width, static_cast<int>(size.cx));
    extent.height = std::max(extent.height, static_cast<int>(size.cy));
    ++extent.lines;
    at = end + 1;
  }
  // Lines of several are drawn at the font's line pitch, which may exceed
  // the height of one measured line.
  RECT box{0, 0, 0x7FFF, 0};
  dc.DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
  if (extent.lines > 0) extent.height = std::max(extent.height, static_cast<int>(box.bottom - box.top) / extent.lines);
  if (old) dc.SelectObject(old);
  return extent;
}

// The screen's parts follow a grown dialog as their placement asks: the
// text and the caption bar take the growth, the button groups keep their
// distance from the bottom and stay centred.
void FollowGrowth(IUXWndDialog* dialog, IUXControl* message, int dw, int dh) {
  if (dw <= 0 && dh <= 0) return;
  auto move = [](IUXControl* control, int dx, int dy, int grow, int growDown) {
    RECT r{};
    control->GetCtrlRect(&r);
    control->Move(r.left + dx, r.top + dy, r.right - r.left + grow, r.bottom - r.top + growDown, nullptr);
  };
  // The text box draws 3 pixels in from each side; the widest line keeps
  // its whole width inside it, so no line wraps again.
  move(message, 0, 0, dw > 0 ? dw + kContentInsets : 0, dh);
  for (const char* name : {"capTitle", "MB_OKCANCEL", "MB_OK", "MB_YESNO"}) {
    Held<IUXControl> part;
    if (GetControl(dialog, name, part.out()) != 1) continue;
    if (name[0] == 'c')
      move(part.p, 0, 0, dw, 0);
    else
      move(part.p, dw / 2, dh, 0, 0);
  }
}

// Grows the dialog to hold the laid-out text (wider: re-centred on its old
// centre) and fixes its size as its minimum and maximum.
void FitDialog(IUXWndDialog* dialog, HWND window, IUXControl* message, const std::string& text) {
  const Extent extent = Measure(message, text);
  RECT control{}, frame{};
  message->GetCtrlRect(&control);
  GetWindowRect(window, &frame);
  const int controlWidth = control.right - control.left, controlHeight = control.bottom - control.top;
  int left = frame.left, width = frame.right - frame.left, height = frame.bottom - frame.top;
  const bool wider = extent.width > controlWidth;
  if (wider) {
    const int centre = frame.left + width / 2;
    width += extent.width - controlWidth + 4;
    left = centre - width / 2;
  }
  const int textHeight = extent.lines * extent.height;
  if (textHeight > controlHeight - kButtonRoom) height += textHeight - (controlHeight - kButtonRoom);
  dialog->put_MinWidth(width);
  dialog->put_MaxWidth(width);
  dialog->put_MinHeight(height);
  dialog->put_MaxHeight(height);
  SetWindowPos(window, nullptr, left, frame.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (wider ? 0 : SWP_NOMOVE));
  FollowGrowth(dialog, message, width - (frame.right - frame.left), height - (frame.bottom - frame.top));
}

}  // namespace

namespace zb_utl {

// Lines end at line feeds; empty lines are dropped; a line longer than 164
// bytes is cut into pieces of 164, each but the last ended by two blanks;
// two blanks end the whole text.
std::string LayOutMessage(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const bool fed = end != std::string::npos;
    if (!fed) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = fed ? end + 1 : end;
    const bool more = at < text.size();
    if (line.size() <= kLineBytes) {
      out += line;
      if (fed && !line.empty()) out += '\n';
      continue;
    }
    for (size_t piece = 0; piece < line.size(); piece += kLineBytes) {
      out += line.substr(piece, kLineBytes);
      if (piece + kLineBytes < line.size())
        out += "  \n";
      else if (more)
        out += '\n';
    }
  }
  return out + "  ";
}

}  // namespace zb_utl

int MsgBox(IUXControl* control, const char* text, const char* caption, UINT flags) {
  const std::string body = text ? text : "";
  // A box asked for without a caption, or with an empty one, is titled as
  // the desktop titles a box without one: never a blank caption bar and a
  // window the window manager and task list cannot name.
  const std::string title = caption && *caption ? caption : platform::kNoBoxCaption;
  const std::string path = GetCurrentPath().str() + GetCfgValue("FILE", "MsgBox", "").str();
  WriteLog(1, "msgbox", "MsgBox", 28, "[MSGBOX] %s, %s", caption ? caption : "", body.c_str());

  zb_utl::EngineManager<IUXMngFrame> frames(CLSID_UXMngFrame, IID_IUXMngFrame);
  if (!frames) return 0;
  Held<IUnknown> screen;
  BSTR file = SysAllocStringSjis(path);
  frames->CreateFrame(control, file, screen.out());
  SysFreeString(file);
  Held<IUXWndDialog> dialog;
  if (!screen || screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(dialog.out())) != S_OK || !dialog)
    return 0;
  HWND window = nullptr;
  {
    Held<IOleWindow> owner;
    if (dialog->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(owner.out())) == S_OK && owner)
      owner->GetWindow(&window);
  }
  // The window carries the caption as well: the window manager's frame and
  // task list name the box by it.
  {
    Held<IUXControl> frame;
    if (dialog->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(frame.out())) == S_OK && frame)
      SetText(frame.p, title);
  }
  // The box is filled in and sized while shown, before it is first drawn:
  // hidden and shown again at once, a window manager could lose it while
  // it still withdraws it (the box would never come on the screen while
  // its modal loop holds the program).

  const char* names[] = {"ErrImg", "QstImg", "InfImg", "WanImg", "Message", "MB_OKCANCEL", "MB_OK", "MB_YESNO"};
  Held<IUXControl> parts[8];
  bool whole = true;
  for (int i = 0; i < 8; ++i) whole = GetControl(dialog.p, names[i], parts[i].out()) == 1 && whole;
  if (whole) {
    IUXControl *error = parts[0].p, *question = parts[1].p, *information = parts[2].p, *warning = parts[3].p;
    IUXControl *message = parts[4].p, *okCancel = parts[5].p, *ok = parts[6].p, *yesNo = parts[7].p;
    const bool withCancel = flags & 0x1, withYesNo = !withCancel && (flags & 0x4);
    Show(okCancel, withCancel);
    Show(yesNo, withYesNo);
    Show(ok, !withCancel && !withYesNo);
    const UINT icon = flags & 0xF0;
    IUXControl* shown = icon == 0x10 ? error : icon == 0x20 ? question : icon == 0x30 ? warning : information;
    for (IUXControl* image : {error, question, information, warning}) Show(image, image == shown);
    const std::string laidOut = zb_utl::LayOutMessage(body);
    SetText(message, laidOut);
    if (window) FitDialog(dialog.p, window, message, laidOut);
    Held<IUXControl> title_;
    if (GetControl(message, "capTitle", title_.out()) == 1) SetText(title_.p, title);
  }
  LONG result = 0;
  dialog->DoModal(&result);
  return result;
}

BSTR ConvStrLen(CFont* font, const char* text, RECT rect) {
  std::string shown = text ? text : "";
  const int available = static_cast<int>(rect.right - rect.left) - 18;
  const int width = TextWidth(font, shown);
  if (width > available && width > 0) {
    const long length = static_cast<long>(shown.size());
    auto cut = [&](long less) {
      const long keep = std::clamp<long>(static_cast<long>(available) * (length - less) / width, 0, length);
      // Whole characters only: a double-byte character is never halved.
      return shown.substr(0, platform::WholeSjisLength(shown, static_cast<size_t>(keep))) + "...";
    };
    // The estimate by the average character width, then one character
    // less at a time until it fits.
    std::string shorter = cut(1);
    for (long less = 2; TextWidth(font, shorter) > available && less <= length; ++less) shorter = cut(less);
    shown = shorter;
  }
  return SysAllocStringSjis(shown);
}

BSTR ConvStrLen(IUXControl* control, const char* text) {
  RECT rect{};
  CFont* font = nullptr;
  if (control) {
    control->GetCtrlRect(&rect);
    font = ControlFont(control);
  }
  return ConvStrLen(font, text, rect);
}
