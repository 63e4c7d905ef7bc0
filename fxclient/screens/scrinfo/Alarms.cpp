// Account alarms and inform notices: the receive handlers queue a copy of
// each pushed record and post the user message; each message handles one
// record in arrival order: its sound, an entry of the event list, the
// pop-up sliding up from the bottom-right corner of the client's main area,
// and every open event list filled again.
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "InfoControls.h"
#include "platform/loader.h"
#include "platform/mfc/cursor.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "zb_utl/ShownArea.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace scrinfo {

namespace {

constexpr UINT kUserMessage = 9145, kAskAreaWindow = 9144;
constexpr UINT_PTR kSlideTimer = 2583;
constexpr UINT kSlidePeriod = 50;
constexpr int kSlideStep = 5;
constexpr char kSliderClass[] = "QnNoticePopupSlider";

constexpr char kPreAlert[] = "\x83v\x83\x8c\x83""A\x83\x89\x81[\x83g\x92\xca\x92m";  // プレアラート通知
constexpr char kAlert[] = "\x83""A\x83\x89\x81[\x83g\x92\xca\x92m";                  // アラート通知
constexpr char kLossCut[] = "\x83\x8d\x83X\x83J\x83""b\x83g\x92\xca\x92m";            // ロスカット通知
constexpr char kInform[] = "\x82\xa8\x92m\x82\xe7\x82\xb9\x92\xca\x92m";              // お知らせ通知

// The pushed records by kind: length, and where the date lies.
struct AlarmRecord {
  const char* handler;
  size_t length, dateAt, dateLen;
};
const AlarmRecord kRecords[5] = {
    {"", 0, 0, 0},
    {"Notic_Asset", 49, 26, 23},
    {"Notic_Asset1", 237, 62, 25},
    {"Notic_AssetQWT", 239, 62, 25},
    {"Notic_AssetQWT1", 232, 53, 25},
};

struct QueuedAlarm {
  int kind;
  std::vector<unsigned char> record;
};

// An entry of the event list: 30 bytes of date and time, 250 of title.
constexpr size_t kEntryDate = 30, kEntryTitle = 250, kEntrySize = kEntryDate + kEntryTitle;

struct PopupState {
  HWND window = nullptr;
  // The pop-up screen, not held: the screen lives with its window and
  // tells its going through Destroy_NoticAsset.
  IUXControl* screen = nullptr;
  RECT windowRect{}, area{};
  bool mdiArea = false;  // the area is the MDI client's, not the work area
  int slid = 0;
  UINT_PTR timer = 0;
  HWND slider = nullptr;
};

std::deque<QueuedAlarm>& Queue() {
  static std::deque<QueuedAlarm> queue;
  return queue;
}
std::vector<std::vector<char>>& Events() {
  static std::vector<std::vector<char>> events;
  return events;
}
std::vector<IUXControl*>& EventLists() {
  static std::vector<IUXControl*> lists;
  return lists;
}
PopupState& Popup() {
  static PopupState state;
  return state;
}

void SetNoticeWindow(HWND window) {
  static const auto set = SystemExport<void (*)(HWND)>("SetNoticWnd");
  if (set) set(window);
}

HWND WindowOf(IUnknown* object) {
  zb_ctl::Held<IOleWindow> window;
  HWND handle = nullptr;
  if (object && object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window)
    window->GetWindow(&handle);
  return handle;
}

// One step of the slide: the window's right edge on the area's, its top
// `slid` pixels above the area's bottom; the timer stops once the whole
// window shows.
void SlideStep() {
  PopupState& p = Popup();
  // A tick queued before the timer stopped moves nothing.
  if (!p.window || !p.timer) return;
  p.slid += kSlideStep;
  const int width = p.windowRect.right - p.windowRect.left, height = p.windowRect.bottom - p.windowRect.top;
  POINT at{p.area.right - width, p.area.bottom - p.slid};
  // A child window is placed in its parent's client coordinates; a pop-up
  // window (whose GetParent is its owner) in the screen's.
  if (HWND parent = GetParent(p.window); parent && (GetWindowLong(p.window, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, parent, &at, 1);
  SetWindowPos(p.window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(p.window, nullptr, TRUE);
  if (p.slid >= height) {
    RECT in{};
    GetWindowRect(p.window, &in);
    const RECT& a = p.area;
    WriteLog(1, __FILE__, __func__, __LINE__, "notice pop-up in at (%d,%d)-(%d,%d) of the %s (%d,%d)-(%d,%d)",
             static_cast<int>(in.left), static_cast<int>(in.top), static_cast<int>(in.right),
             static_cast<int>(in.bottom), p.mdiArea ? "MDI client" : "work area", static_cast<int>(a.left),
             static_cast<int>(a.top), static_cast<int>(a.right), static_cast<int>(a.bottom));
    KillTimer(p.slider, p.timer);
    p.timer = 0;
    p.slid = 0;
  }
}

// The pop-up's slide runs on a hidden window of this module, which owns
// the slide timer: the pop-up screen's own window belongs to the engine.
HWND Slider() {
  PopupState& p = Popup();
  if (p.slider) return p.slider;
  p.slider = CreateMessageWindow(kSliderClass, "", [](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_TIMER && wParam == kSlideTimer) SlideStep();
    return 0;
  });
  return p.slider;
}

// Where the pop-up rises, in screen coordinates: the MDI client of the main
// window in MDI mode (`inMdi` set), else the desktop's work area.
RECT PopupArea(IUXControl* control, bool& inMdi) {
  inMdi = false;
  RECT area{};
  zb_ctl::Held<IUXMngFrame> frames;
  VARIANT_BOOL mdi = VARIANT_FALSE;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) == S_OK &&
      frames)
    frames->get_MDIFrame(&mdi);
  if (mdi) {
    HWND own = WindowOf(control);
    HWND parent = own ? GetParent(own) : nullptr;
    HWND client = parent ? reinterpret_cast<HWND>(SendMessage(parent, kAskAreaWindow, 0, 0)) : nullptr;
    if (client && IsWindow(client)) {
      // Only the part of the client that its frame shows: a client laid out
      // wider than its frame would put the pop-up's edge under the border.
      inMdi = true;
      return ShownClientArea(client);
    }
  }
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

void SetControlText(IUXControl* from, const char* name, const std::string& text, bool shorten) {
  zb_ctl::Held<IUXControl> control;
  if (!GetControl(from, name, &control) || !control) return;
  BSTR wide = shorten ? ConvStrLen(control.p, text.c_str()) : SysAllocStringSjis(text);
  control->put_Text(wide);
  SysFreeString(wide);
}

bool ShowPopup(IUXControl* control, const std::string& date, const std::string& text, bool asset) {
  PopupState& p = Popup();
  p.area = PopupArea(control, p.mdiArea);
  // A pop-up closed without telling is opened again.
  if (p.window && !IsWindow(p.window)) p.window = nullptr;
  if (p.window) {
    p.slid = 0;
  } else {
    const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + ParamOf(control);
    zb_ctl::Held<IUXControl> screen;
    if (!OpenScreen(path.c_str(), &screen, nullptr) || !screen) return false;
    p.window = WindowOf(screen.p);
    if (!p.window) return false;
    p.screen = screen.p;
    GetWindowRect(p.window, &p.windowRect);
    SetNoticeWindow(p.window);
  }
  ShowWindow(p.window, SW_HIDE);
  SetControlText(p.screen, "ntcDate", date, false);
  SetControlText(p.screen, "ntcMsg", text, true);
  zb_ctl::Held<IUXCtlTable> table;
  if (GetControl(p.screen, "tbl", &table) && table) {
    table->ColumnHide(0, asset ? VARIANT_TRUE : VARIANT_FALSE);
    table->ColumnHide(1, asset ? VARIANT_FALSE : VARIANT_TRUE);
  }
  if (!p.timer && SetTimer(Slider(), kSlideTimer, kSlidePeriod, nullptr)) p.timer = kSlideTimer;
  return true;
}

// The window a linker's user message goes to: its own, or that of the
// screen it belongs to (a data linker has no window of its own).
HWND MessageWindowOf(IUXControl* control) {
  if (HWND own = WindowOf(control)) return own;
  zb_ctl::Held<IUXGateWay> gate;
  if (!control || control->GetGateCtrl(&gate) != S_OK || !gate) return nullptr;
  return WindowOf(gate.p);
}

int QueueAlarm(int kind, IUXControl* linker, const unsigned char* data, intptr_t length) {
  const AlarmRecord& r = kRecords[kind];
  if (!data || length < static_cast<intptr_t>(r.length)) {
    WriteLog(2, __FILE__, r.handler, __LINE__, "alarm record of %ld bytes dropped", static_cast<long>(length));
    return 1;
  }
  HWND window = MessageWindowOf(linker);
  if (!window) return 1;
  Queue().push_back(QueuedAlarm{kind, std::vector<unsigned char>(data, data + r.length)});
  PostMessage(window, kUserMessage, 0, 0);
  return 1;
}

std::string RecordText(const std::vector<unsigned char>& record, size_t offset, size_t width) {
  return FieldAt(record.data(), static_cast<intptr_t>(record.size()), offset, width);
}

// The date as the list shows it: the client's separators, no fraction.
std::string ShownDate(std::string date) {
  std::vector<char> buffer(date.begin(), date.end());
  buffer.resize(date.size() + 16, '\0');
  // The length is the text's: the conversion goes on to its zero past it.
  _ConvertDateStr(buffer.data(), static_cast<int>(date.size()));
  date = buffer.data();
  const size_t dot = date.find('.', 1);
  if (dot != std::string::npos) date.resize(dot);
  return date;
}

}  // namespace

// Fills "grid01" of an event-list screen, newest on top.
int FillEventList(IUXControl* control) {
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXDataRecordset> records;
  if (!GetControl(control, "grid01", &grid) || !grid || grid->GetRecordsetPtr(&records) != S_OK || !records) return 0;
  records->RemoveAll();
  for (std::vector<char>& entry : Events())
    records->InsertRecord(0, reinterpret_cast<unsigned char*>(entry.data()), static_cast<LONG>(entry.size()));
  zb_ctl::Held<IUXControl> gridControl;
  if (GetControl(control, "grid01", &gridControl)) RefreshGrid(gridControl.p, records.p);
  return 1;
}

// Handles the front entry of the queue.
void HandleAlarm(IUXControl* control) {
  if (Queue().empty()) return;
  static _USER_APPCFG* cfg = [] {
    _USER_APPCFG* loaded = nullptr;
    Get_AppConfig(&loaded);
    return loaded;
  }();
  const QueuedAlarm alarm = std::move(Queue().front());
  Queue().pop_front();
  const std::vector<unsigned char>& r = alarm.record;
  int which = 3;  // the inform notice's settings
  const char* title = kInform;
  if (alarm.kind == 1) {
    static const char* const kTitles[3] = {kPreAlert, kAlert, kLossCut};
    if (r[23] < '2' || r[23] > '4') return;
    which = r[23] - '2';
    title = kTitles[which];
  } else {
    const char action = static_cast<char>(r[alarm.kind == 4 ? 0 : 9]);
    if (action != '1' && action != '2') return;
    if (alarm.kind == 3 && r[237] != '1') return;
    if (alarm.kind == 4 && r[228] != '1') return;
  }
  const AlarmRecord& layout = kRecords[alarm.kind];
  const std::string date = ShownDate(RecordText(r, layout.dateAt, layout.dateLen));
  const bool popup = cfg && cfg->nUseDisplay[which];
  if (cfg && cfg->nUseAlarm[which] && cfg->szAlarmPath[which][0]) {
    const BOOL playing = PlaySoundA(cfg->szAlarmPath[which], nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
    WriteLog(1, __FILE__, __func__, __LINE__, "alarm sound %s %s", cfg->szAlarmPath[which],
             playing ? "playing" : "not played");
  }
  if (!date.empty() || title[0]) {
    std::vector<char> entry(kEntrySize, '\0');
    std::memcpy(entry.data(), date.data(), std::min(date.size(), kEntryDate - 1));
    std::memcpy(entry.data() + kEntryDate, title, std::min(std::strlen(title), kEntryTitle - 1));
    Events().push_back(std::move(entry));
  }
  if (!popup) return;
  if (!ShowPopup(control, date, title, alarm.kind == 1)) return;
  for (IUXControl* list : EventLists()) FillEventList(list);
}

void ForgetPopup() {
  PopupState& p = Popup();
  if (p.timer && p.slider) KillTimer(p.slider, p.timer);
  p.screen = nullptr;
  p.window = nullptr;
  p.timer = 0;
  p.slid = 0;
  SetNoticeWindow(nullptr);
}

}  // namespace scrinfo

using namespace scrinfo;

SCR_EXPORT int Notic_Asset(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  return QueueAlarm(1, linker, data, length);
}
SCR_EXPORT int Notic_Asset1(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  return QueueAlarm(2, linker, data, length);
}
SCR_EXPORT int Notic_AssetQWT(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  return QueueAlarm(3, linker, data, length);
}
SCR_EXPORT int Notic_AssetQWT1(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  if (!data || length <= 230 || (data[230] != '2' && data[230] != 'A')) return 1;
  return QueueAlarm(4, linker, data, length);
}

SCR_EXPORT int Notic_AssetRcvMsg(IUXControl* control, HWND, UINT, intptr_t, intptr_t) {
  HandleAlarm(control);
  return 1;
}

SCR_EXPORT int Destroy_NoticAsset(IUXControl*) {
  ForgetPopup();
  return 1;
}

SCR_EXPORT int Notic_CreateWnd(IUXControl* control) {
  if (control) EventLists().push_back(control);
  return 1;
}

SCR_EXPORT int Notic_CloseWnd(IUXControl* control) {
  auto& lists = EventLists();
  if (auto found = std::find(lists.begin(), lists.end(), control); found != lists.end()) lists.erase(found);
  return 1;
}

SCR_EXPORT int OnCreateEventList(IUXControl* control) { return FillEventList(control); }
