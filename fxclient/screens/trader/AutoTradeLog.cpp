// The automatic-trading log: the module's log function, the log-detail
// screen that reads a day's "_ST.log" into its grid and follows new lines,
// and the list of detail windows that get each new line. Days and times
// come from the logs' own clock, so a test can drive it across midnight.
#include "AutoTradeLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Trader.h"
#include "platform/win.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "platform/path.h"
#include "platform/sjis_bytes.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/SubclassWnd.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_ctl::Held;
using scrtrader::Property;

constexpr UINT kUserMessage = 9145;
constexpr uintptr_t kMidnightTimer = 4545;
constexpr UINT kTimerMs = 1000;
constexpr size_t kTimeWidth = 9, kTextWidth = 1024, kRecordWidth = kTimeWidth + kTextWidth;
constexpr size_t kLineLimit = 1034;

// Timer 4545 of a registered screen's window: at 00:00:00 exactly (a late
// tick lets that midnight pass) the screen is told to roll over.
class CATLogTimer : public CSubclassWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == kMidnightTimer) {
      const std::tm now = zb_log::LogNow();
      if (now.tm_hour == 0 && now.tm_min == 0 && now.tm_sec == 0) PostMessage(m_hWnd, kUserMessage, 1, 1);
      return 0;
    }
    if (message == WM_DESTROY) {
      const LRESULT result = CSubclassWnd::WindowProc(message, wParam, lParam);
      delete this;
      return result;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }
};

// Windows of the log-detail screens that show today, in order.
std::vector<HWND>& Windows() {
  static auto* windows = new std::vector<HWND>;
  return *windows;
}

std::string Today() {
  const std::tm now = zb_log::LogNow();
  char text[48];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  return text;
}

std::string ClockText() {
  const std::tm now = zb_log::LogNow();
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  return text;
}

// A grid record: the time (8 characters and a zero) and the text (1023
// bytes and a zero), each cut to its field; the text's cut keeps whole
// characters.
std::string Record(const std::string& time, const std::string& text) {
  std::string record(kRecordWidth, '\0');
  record.replace(0, std::min(time.size(), kTimeWidth - 1), time.substr(0, kTimeWidth - 1));
  const size_t shown = platform::WholeSjisLength(text, kTextWidth - 1);
  record.replace(kTimeWidth, shown, text, 0, shown);
  return record;
}

void InsertAtTop(IUXDataRecordset* records, const std::string& record) {
  std::string bytes = record;
  records->InsertRecord(0, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<LONG>(bytes.size()));
}

void Refresh(IUXDataRecordset* records) { records->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr); }

bool Listed(HWND window) { return std::find(Windows().begin(), Windows().end(), window) != Windows().end(); }

void Register(HWND window, IUXControl* holder) {
  Windows().push_back(window);
  holder->put_UsrData(reinterpret_cast<void*>(window));
  auto* timer = new CATLogTimer;
  if (!timer->HookWindow(window)) delete timer;
  SetTimer(window, kMidnightTimer, kTimerMs, nullptr);
}

void Unregister(HWND window) {
  auto it = std::find(Windows().begin(), Windows().end(), window);
  if (it == Windows().end()) return;
  Windows().erase(it);
  KillTimer(window, kMidnightTimer);
}

HWND HeldWindow(IUXControl* holder) {
  void* data = nullptr;
  holder->get_UsrData(&data);
  return reinterpret_cast<HWND>(data);
}

// One line of a day's file as the grid shows it: the time between the
// leading "[" and the first "]", the text after the tag's "]" and a blank
// (after the time's "] " and its second blank when there is no tag).
std::string LineRecord(const std::string& line) {
  const size_t b = line.find(']');
  if (b == std::string::npos) return Record("", line);
  const std::string time = b > 1 ? line.substr(1, b - 1) : std::string();
  size_t c = line.find(']', b + 1);
  if (c == std::string::npos) c = b + 1;
  return Record(time, c + 2 < line.size() ? line.substr(c + 2) : std::string());
}

}  // namespace

namespace scrtrader {

size_t WriteATLog(const std::string& sjisText, int type) {
  const std::string text(platform::WholeSjisHead(sjisText, kMaxATLogText));
  std::string escaped;
  for (const char c : text) escaped += c == '%' ? std::string("%%") : std::string(1, c);
  WriteSTLog(type, ".\\AutoTrade", "WRITE_STLOG", __LINE__, escaped.c_str());
  // A copy of the list: a screen that goes away while it handles its line
  // unregisters itself.
  const std::vector<HWND> windows = Windows();
  for (HWND window : windows) SendMessage(window, kUserMessage, reinterpret_cast<WPARAM>(text.c_str()), 0);
  return text.size();
}

}  // namespace scrtrader

// Loads the day "logdate" shows; registers the screen for new lines when
// fired by the screen's creation (not by "btnlog", whose Param is "button").
SCR_EXPORT int OnShowLogDetails(IUXControl* control) {
  Held<IUXControl> date, grid;
  Held<IUXDataRecordset> records;
  if (!control || !GetControl(control, "logdate", &date) || !date || !GetControl(control, "loggrid", &grid) || !grid ||
      !GetControl(control, "rs_grid", &records) || !records)
    return 0;
  // A screen just opened shows today.
  if (Property(date.p, &IUXControl::get_Value).empty()) scrtrader::PutProperty(date.p, &IUXControl::put_Value, Today());
  std::string day = Property(date.p, &IUXControl::get_Value);
  std::replace(day.begin(), day.end(), '/', '-');
  char path[512];
  std::snprintf(path, sizeof path, "%slogs\\%s_ST.log", static_cast<const char*>(GetCurrentPath()), day.c_str());
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  records->RemoveAll();
  const bool found = static_cast<bool>(in);
  for (std::string line; found && std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    InsertAtTop(records.p, LineRecord(line));
  }
  Refresh(records.p);
  if (Property(control, &IUXControl::get_Param) == "button") return found ? 1 : 0;
  // A screen of today follows new lines even when the day has none yet.
  Held<IUXControl> holder;
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (!GetControl(control, "framehandle", &holder) || !holder ||
      control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) != S_OK || !ole ||
      ole->GetWindow(&window) != S_OK || !window)
    return 0;
  if (Listed(window)) return found ? 1 : 0;
  if (Today() == Property(date.p, &IUXControl::get_Value)) Register(window, holder.p);
  return found ? 1 : 0;
}

// "logdate" changed: the screen follows new lines while it shows today.
SCR_EXPORT int OnAddRemoveWindowHandle(IUXControl* control) {
  Held<IUXControl> date, holder;
  if (!control || !GetControl(control, "logdate", &date) || !date || !GetControl(control, "framehandle", &holder) ||
      !holder)
    return 0;
  const HWND window = HeldWindow(holder.p);
  if (Property(date.p, &IUXControl::get_Value) != Today()) {
    Unregister(window);
  } else if (window && !Listed(window)) {
    Register(window, holder.p);
  }
  return 1;
}

SCR_EXPORT int OnRemoveWindowHandle(IUXControl* control) {
  Held<IUXControl> holder;
  if (!control || !GetControl(control, "framehandle", &holder) || !holder) return 0;
  const HWND window = HeldWindow(holder.p);
  if (!Listed(window)) return 1;
  Unregister(window);
  holder->put_UsrData(nullptr);
  return 1;
}

// A new line at the top (the view stays on the lines it showed), or at
// midnight the new day loaded.
SCR_EXPORT int OnRecvSTLogUpdateMsg(IUXControl* control, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  if (!control) return 0;
  if (wParam == 1 && lParam == 1) {
    Held<IUXControl> date, button, cell;
    if (!GetControl(control, "logdate", &date) || !date || !GetControl(control, "btnlog", &button) || !button ||
        !GetControl(date.p, "cell_date", &cell) || !cell)
      return 0;
    scrtrader::PutProperty(date.p, &IUXControl::put_Value, Today());
    scrtrader::PutProperty(cell.p, &IUXControl::put_Value, Today());
    OnShowLogDetails(button.p);
    return 1;
  }
  Held<IUXControl> grid;
  Held<IUXCtlGrid> view;
  Held<IUXDataRecordset> records;
  if (!wParam || !GetControl(control, "loggrid", &grid) || !grid || !GetControl(control, "rs_grid", &records) ||
      !records)
    return 0;
  grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&view));
  LONG scroll = 0, row = 0, column = 0;
  grid->GetScrollPos(2, &scroll);
  if (view) view->GetSelectPos(&row, &column);
  InsertAtTop(records.p, Record(ClockText(), reinterpret_cast<const char*>(wParam)));
  if (scroll > 0) grid->OnUpdateScroll(2, scroll + 1);
  if (row > 0 && view) view->SetSelectPos(row + 1);
  Refresh(records.p);
  return 1;
}
