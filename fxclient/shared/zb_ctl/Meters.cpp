// The level meters and their host handlers.
#include "zb_ctl/LvlMeter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/com/activeobject.h"
#include "platform/gdi_transform.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/path.h"
#include "zb_utl/ZBConfig.h"

// Shows a load level as a needle turned over a skin's background bitmap. A timer calls Sample,
// which reads GetLevel, turns the needle bitmap to match and invalidates the window; OnPaint then
// only composes the ready bitmaps. The CPU and network meters prepare their counter before the
// base OnCreate, because that one samples at once. The exported handlers tie a meter to its host
// control through UsrData, and a set of live meters decides whether that pointer may be used.
BEGIN_MESSAGE_MAP(CLvlMeter, CWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CCPUMeter, CLvlMeter)
  ON_WM_CREATE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CNETMeter, CLvlMeter)
  ON_WM_CREATE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMEMMeter, CLvlMeter)
END_MESSAGE_MAP()

namespace zb_ctl::meters {

namespace {

// Shared by the meters; while it is null, LoadSource falls back to the system's own counters.
platform::perf::Source* g_source = nullptr;

// The meters that exist: UsrData is taken for a meter only when it is one.
std::set<const CLvlMeter*>& Meters() {
  // Built on first use, so it is ready for whichever meter is constructed first.
  static std::set<const CLvlMeter*> meters;
  return meters;
}

// A bitmap file of the installation; null when it cannot be read.
HBITMAP LoadBitmapFile(const std::string& path) {
  const std::string file = platform::NativePath(path);
  std::error_code error;
  // BackgroundPath gives the bare folder for a style without a skin; this test turns that into
  // null. With the error code argument a failed lookup gives false instead of an exception.
  if (!std::filesystem::is_regular_file(file, error)) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  return bytes.empty() ? nullptr : platform::LoadDIB(bytes.data(), bytes.size());
}

// Takes the handle's address so that it can be nulled, which makes a second call harmless.
void Delete(HBITMAP* bitmap) {
  if (*bitmap) DeleteObject(*bitmap);
  *bitmap = nullptr;
}

// The skin of a style file: its base name's part after the first "_";
// empty when it has none.
std::string SkinOf(const std::string& styleFile) {
  std::string name = styleFile;
  // The folder is cut first, so a dot or "_" in a folder name does not count. "x\main_dark_2.ini"
  // becomes "main_dark_2.ini", then "main_dark_2", and the first "_" leaves "dark_2".
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  const size_t underscore = name.find('_');
  return underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
}

std::string ParamOf(IUXControl* control) {
  BSTR text = nullptr;
  if (control) control->get_Param(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

// "res\<skin>\<Param>" below the installation folder; the folder alone
// without a skin.
std::string BackgroundPath(const std::string& styleFile, IUXControl* control) {
  // "res" is appended without a separator, so the current path must end in one.
  const std::string folder = GetCurrentPath().GetString();
  const std::string skin = SkinOf(styleFile);
  if (skin.empty()) return folder;
  return folder + "res\\" + skin + "\\" + ParamOf(control);
}

CLvlMeter* MeterOf(IUXControl* control) {
  void* data = nullptr;
  if (control) control->get_UsrData(&data);
  auto* meter = static_cast<CLvlMeter*>(data);
  // The pointer is only compared with the set's entries before it is handed out, so UsrData that
  // is no live meter gives null and is not dereferenced.
  return data && Meters().count(meter) ? meter : nullptr;
}

HWND WindowOfHost(IUXControl* control) {
  IOleWindow* window = nullptr;
  HWND hwnd = nullptr;
  if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window) {
    window->GetWindow(&hwnd);
    window->Release();
  }
  return hwnd;
}

// Takes over the meter: without a control it is deleted here, otherwise it lives until
// Meter_Destroy.
int CreateMeter(IUXControl* control, CLvlMeter* meter) {
  if (!control) {
    delete meter;
    return 1;
  }
  // The host must be set before CreateEx, since OnCreate runs inside that call and loads images
  // only when it has a host.
  meter->SetHostControl(control);
  control->put_UsrData(meter);
  RECT place{};
  control->GetCtrlRect(&place);
  meter->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, place.left, place.top,
                  place.right - place.left, place.bottom - place.top, WindowOfHost(control), nullptr);
  return 1;
}

}  // namespace

}  // namespace zb_ctl::meters

using namespace zb_ctl::meters;

CLvlMeter::CLvlMeter() { Meters().insert(this); }

CLvlMeter::~CLvlMeter() {
  // The entry goes first, so that MeterOf cannot find a meter that is half destroyed. The bitmaps
  // go last, after the window that paints them.
  Meters().erase(this);
  if (GetSafeHwnd()) {
    KillTimer(kSampleTimer);
    DestroyWindow();
  }
  Delete(&m_hNeedle);
  Delete(&m_hTurned);
  Delete(&m_hBack);
}

void CLvlMeter::SetLoadSource(platform::perf::Source* source) { g_source = source; }
platform::perf::Source& CLvlMeter::LoadSource() { return g_source ? *g_source : platform::perf::SystemSource(); }

int CLvlMeter::OnCreate(LPCREATESTRUCT) {
  if (m_pHost) {
    const std::string style = GetCfgValue("gdi", "current", "").GetString();
    m_hBack = LoadBitmapFile(BackgroundPath(style, m_pHost));
    m_hNeedle = LoadBitmapFile(std::string(GetCurrentPath().GetString()) + "res\\lvlMtr.bmp");
    BITMAP info{};
    if (m_hNeedle && GetObject(m_hNeedle, sizeof info, &info)) {
      m_nNeedleWidth = info.bmWidth;
      m_nNeedleHeight = info.bmHeight;
    }
    // Gives the first picture a needle without waiting a whole timer period.
    Sample();
  }
  SetTimer(kSampleTimer, kSamplePeriod);
  return 0;
}

void CLvlMeter::ChangeBackground(const std::string& path) {
  // A file that cannot be read leaves the handle null, and OnPaint then keeps its plain fill
  // behind the needle.
  Delete(&m_hBack);
  m_hBack = LoadBitmapFile(path);
  Sample();
}

HBITMAP CLvlMeter::TurnNeedle(HBITMAP needle, int percent) {
  BITMAP info{};
  if (!needle || !GetObject(needle, sizeof info, &info)) return nullptr;
  // The angle is in radians: 50 gives -1.8 and 100 gives -3.6, a little over half a turn.
  const float r = -(static_cast<float>(percent) * 3.6f / 100.0f);
  const float c = std::cos(r), s = std::sin(r);
  const float w = static_cast<float>(info.bmWidth), h = static_cast<float>(info.bmHeight);
  // The needle's corners after the turn; the corner (0, 0) stays put and enters the box below as
  // 0. A 10 x 40 needle at 50 percent spans x from -41 to 0 and y from -9 to 9, so the new bitmap
  // is 41 x 18.
  const int x1 = static_cast<int>(h * s), y1 = static_cast<int>(h * c);
  const int x2 = static_cast<int>(w * c + h * s), y2 = static_cast<int>(h * c - w * s);
  const int x3 = static_cast<int>(w * c), y3 = static_cast<int>(-w * s);
  const int minx = std::min({0, x1, x2, x3}), miny = std::min({0, y1, y2, y3});
  const int maxx = std::max({0, x1, x2, x3}), maxy = std::max({0, y1, y2, y3});
  HBITMAP turned = platform::CreateFilledBitmap(std::max(1, maxx - minx), std::max(1, maxy - miny), kTransparent);
  // Shifts the turned box to start at (0, 0); in that example by 41 and 9. Without the shift the
  // negative part would be cut off.
  const XFORM xf{c, -s, s, c, static_cast<float>(-minx), static_cast<float>(-miny)};
  platform::WorldTransformBlt(turned, needle, info.bmWidth, info.bmHeight, xf);
  return turned;
}

POINT CLvlMeter::NeedlePlace(HBITMAP needle, HBITMAP turned) {
  BITMAP n{}, t{};
  if (!needle || !turned || !GetObject(needle, sizeof n, &n) || !GetObject(turned, sizeof t, &t)) return {};
  // Keeps the centre where the upright needle has it: for 10 x 40 turned into 41 x 18 the place is
  // (-15, 11). A negative coordinate is normal here.
  return POINT{(n.bmWidth - t.bmWidth) / 2, (n.bmHeight - t.bmHeight) / 2};
}

void CLvlMeter::Sample() {
  if (!m_hNeedle) return;
  // The old picture is freed before its handle is overwritten, or each tick would leak a bitmap.
  Delete(&m_hTurned);
  m_nLast = std::clamp(GetLevel(), 0, 100);
  m_hTurned = TurnNeedle(m_hNeedle, m_nLast);
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CLvlMeter::OnTimer(UINT_PTR id) {
  if (id == kSampleTimer) Sample();
  Default();
}

// OnPaint covers the whole client area, so erasing before it would only flicker.
BOOL CLvlMeter::OnEraseBkgnd(CDC*) { return TRUE; }

void CLvlMeter::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // An empty client area still needs a bitmap of at least one pixel each way.
  const int w = std::max(1, client.Width()), h = std::max(1, client.Height());
  // Drawn off-screen, then copied in one step.
  HBITMAP picture = platform::CreateFilledBitmap(w, h, RGB(240, 240, 240));
  BITMAP back{};
  if (m_hBack && GetObject(m_hBack, sizeof back, &back)) {
    // Source and target have the same size, so the background is cropped to the window and not
    // stretched.
    const int cw = std::min(w, back.bmWidth), ch = std::min(h, back.bmHeight);
    platform::StretchCopy(picture, 0, 0, cw, ch, m_hBack, 0, 0, cw, ch);
  }
  BITMAP turned{};
  if (m_hTurned && GetObject(m_hTurned, sizeof turned, &turned)) {
    const POINT at = NeedlePlace(m_hNeedle, m_hTurned);
    platform::TransparentBlt(picture, at.x, at.y, turned.bmWidth, turned.bmHeight, m_hTurned, 0, 0, turned.bmWidth,
                             turned.bmHeight, kTransparent);
  }
  CBitmap bitmap;
  // The CBitmap owns the picture from here and deletes it at the end of the function.
  bitmap.Attach(picture);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* old = memory.SelectObject(&bitmap);
  dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while a DC has it selected, so the old one goes back before the
  // destructors run.
  memory.SelectObject(old);
}

int CCPUMeter::OnCreate(LPCREATESTRUCT create) {
  // Must exist before the base OnCreate, which calls GetLevel.
  m_pQuery = std::make_unique<platform::perf::CpuUserTime>(LoadSource());
  long ignored = 0;
  m_pQuery->Sample(&ignored);  // the first sample starts the count
  return CLvlMeter::OnCreate(create);
}

int CCPUMeter::GetLevel() {
  long percent = 0;
  if (!m_pQuery || !m_pQuery->Sample(&percent)) return 0;
  return static_cast<int>(std::min<long>(percent, 1000000));
}

int CNETMeter::OnCreate(LPCREATESTRUCT create) {
  auto query = std::make_unique<platform::perf::NetworkTraffic>(LoadSource());
  // Without an interface the meter has no images and no timer.
  if (!query->Open()) return 0;
  // Bits become bytes, the unit of the rate it is compared with in GetLevel.
  m_nBandwidth = query->BandwidthBits() / 8;
  long long ignored = 0;
  query->BytesPerSecond(&ignored);
  m_pQuery = std::move(query);
  return CLvlMeter::OnCreate(create);
}

int CNETMeter::GetLevel() {
  long long rate = 0;
  if (!m_pQuery || m_nBandwidth <= 0 || !m_pQuery->BytesPerSecond(&rate)) return 0;
  // Hundredths of a percent: 3125000 of 12500000 bytes per second gives 2500, returned as 25. The
  // cap comes before the cast, as a huge share would not fit an int.
  const double share = static_cast<double>(rate) / static_cast<double>(m_nBandwidth) * 10000.0;
  return static_cast<int>(std::min(share, 1e8)) / 100;
}

int CMEMMeter::GetLevel() {
  long percent = 0;
  platform::perf::MemoryLoad(&percent, LoadSource());
  return static_cast<int>(percent);
}

extern "C" {

int MeterCPU_Create(IUXControl* control) { return CreateMeter(control, new CCPUMeter); }
int MeterNET_Create(IUXControl* control) { return CreateMeter(control, new CNETMeter); }
int MeterMEM_Create(IUXControl* control) { return CreateMeter(control, new CMEMMeter); }

int Meter_Destroy(IUXControl* control) {
  CLvlMeter* meter = MeterOf(control);
  if (!meter) return 1;
  delete meter;
  // The set knows meters by address only, so a pointer left here could match a later meter placed
  // at the same address.
  control->put_UsrData(nullptr);
  return 1;
}

int Meter_ChgBGImg(IUXControl* control, intptr_t code, intptr_t first, intptr_t) {
  // Other codes are ignored; only with 100 is the first argument read as the address of a style
  // file name.
  if (code != 100) return 1;
  CLvlMeter* meter = MeterOf(control);
  if (!meter) return 1;
  const char* style = reinterpret_cast<const char*>(first);
  meter->ChangeBackground(BackgroundPath(style ? style : "", control));
  return 1;
}

}  // extern "C"
