// The shared handlers on a fixture screen: the order object's host, the
// streaming buttons, the page navigator, the account field and the level
// meters on load figures of the test's own.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZbCtlScreen.h"
#include "platform/gdi_transform.h"
#include "platform/loader.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "zb_ctl/LvlMeter.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_eng/IUXCtls.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_xctl/ZBFXOrder.h"

namespace {

QNTEST_QT_APPLICATION();

#define NAV_BUTTON(name, left, text, handler)                                                             \
  "<button name=\"" name "\" left=\"" left "\" top=\"4\" width=\"40\" height=\"24\" text=\"" text "\" " \
  "onclick=\"zb_ctl::" handler "\"/>"

constexpr const char* kHandlersScreen =
    "<dialog frame-size=\"0\" width=\"420\" height=\"200\">"
    "<export name=\"ZBFXOrder\" left=\"300\" top=\"150\" width=\"10\" height=\"10\" "
    "oncreate=\"zb_ctl::OnCreateZBFXOrder\" ondestroy=\"zb_ctl::OnDestroyZBFXOrder\" "
    "onusermsg=\"fxtesthandlers::OnMouse\"/>"
    "<cell name=\"bare\" left=\"320\" top=\"150\" width=\"10\" height=\"10\"/>"
    "<cell name=\"mtbl\" left=\"10\" top=\"150\" width=\"60\" height=\"24\" text=\"mtbl\"/>"
    "<export name=\"odrStrm\" left=\"80\" top=\"150\" width=\"200\" height=\"40\">"
    "<button name=\"btn_Buy\" left=\"4\" top=\"4\" width=\"80\" height=\"28\" text=\"Buy\"/>"
    "<button name=\"btn_Sell\" left=\"100\" top=\"4\" width=\"80\" height=\"28\" text=\"Sell\"/>"
    "</export>"
    "<cell name=\"cpu\" left=\"10\" top=\"10\" width=\"64\" height=\"64\" param=\"gauge.bmp\" "
    "oncreate=\"zb_ctl::MeterCPU_Create\" ondestroy=\"zb_ctl::Meter_Destroy\" onsysnotic=\"zb_ctl::Meter_ChgBGImg\"/>"
    "<cell name=\"net\" left=\"84\" top=\"10\" width=\"64\" height=\"64\" param=\"gauge.bmp\" "
    "oncreate=\"zb_ctl::MeterNET_Create\" ondestroy=\"zb_ctl::Meter_Destroy\"/>"
    "<cell name=\"mem\" left=\"158\" top=\"10\" width=\"64\" height=\"64\" param=\"gauge.bmp\" "
    "oncreate=\"zb_ctl::MeterMEM_Create\" ondestroy=\"zb_ctl::Meter_Destroy\"/>"
    "<edit name=\"account\" left=\"240\" top=\"10\" width=\"160\" height=\"24\" oncreate=\"zb_ctl::OnGetAccID\"/>"
    "<export name=\"pager\" left=\"10\" top=\"90\" width=\"400\" height=\"34\">"
    NAV_BUTTON("ctl_PageFLBtn", "4", "First", "OnPageFirstLBtnClick")
    NAV_BUTTON("ctl_PageLBtn", "46", "Prev", "OnPageLBtnClick")
    "<cell name=\"ctl_Page\" left=\"90\" top=\"4\" width=\"36\" height=\"24\" onupdatevalue=\"zb_ctl::OnUpdateCurrentPage\"/>"
    "<cell name=\"ctl_LastPage\" left=\"130\" top=\"4\" width=\"36\" height=\"24\" onupdatevalue=\"zb_ctl::OnChgLastPage\"/>"
    NAV_BUTTON("ctl_PageRBtn", "170", "Next", "OnPageRBtnClick")
    NAV_BUTTON("ctl_PageLRBtn", "212", "Last", "OnPageLastRBtnClick")
    "<combobox name=\"ctl_PagecmbPage\" left=\"260\" top=\"4\" width=\"100\" height=\"24\" "
    "onselchange=\"zb_ctl::OnSelPage\"/>"
    "</export>"
    "</dialog>";

// A 24-bit bottom-up BMP file drawn by `pixel`.
std::string BmpFile(int w, int h, const std::function<COLORREF(int x, int y)>& pixel) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string file(54 + static_cast<size_t>(stride) * h, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
  file[0] = 'B', file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  file[26] = 1, file[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = pixel(x, h - 1 - y);
      char* p = &file[54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
      p[0] = static_cast<char>(GetBValue(c)), p[1] = static_cast<char>(GetGValue(c)), p[2] = static_cast<char>(GetRValue(c));
    }
  return file;
}

// A dial: dark face, light rim, ticks.
std::string Dial(COLORREF face) {
  return BmpFile(64, 64, [face](int x, int y) -> COLORREF {
    const double dx = x - 31.5, dy = y - 31.5, r = std::sqrt(dx * dx + dy * dy);
    if (r > 31) return RGB(40, 40, 48);
    if (r > 28) return RGB(200, 200, 210);
    const double a = std::atan2(dy, dx);
    if (r > 22 && std::fmod(a + 7 * M_PI, M_PI / 6) < 0.06) return RGB(240, 240, 240);
    return face;
  });
}

// The needle: white (transparent) with a red bar from the centre up.
std::string NeedleBmp() {
  return BmpFile(64, 64, [](int x, int y) -> COLORREF {
    if (x >= 30 && x <= 33 && y >= 8 && y <= 32) return RGB(230, 30, 30);
    if (std::abs(x - 31.5) < 4 && std::abs(y - 31.5) < 4) return RGB(20, 20, 20);
    return RGB(255, 255, 255);
  });
}

class Loads : public platform::perf::Source {
 public:
  bool Read(const std::string& path, std::string* text) override {
    auto it = files.find(path);
    if (it == files.end()) return false;
    *text = it->second;
    return true;
  }
  int64_t NowMs() override { return now; }
  std::map<std::string, std::string> files;
  int64_t now = 0;
};

class ScreenHandlers : public zbtest::ZbCtlScreen {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path root = uxtest::ControlFolder::Folder().Root();
    std::error_code ignored;
    if (!fs::exists(root / "libzb_xctl.so", ignored))
      fs::create_symlink(fs::path(QN_BIN_DIR) / "libzb_xctl.so", root / "libzb_xctl.so");
    zbtest::ZbCtlScreen::SetUp();
    order_ = platform::LoadModule("zb_xctl.dll");
    ASSERT_NE(order_, nullptr) << platform::LastLoadError();
    auto reg = reinterpret_cast<HRESULT (*)()>(platform::FindExport(order_, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    // The login record's account and the skin "test" with its images.
    _ST_LOGININFO info{};
    std::memcpy(info.szAccountId, "AC1234567890", 12);
    Set_LoginInfo(&info);
    // The installation's style sheet under a name with the skin "test".
    const std::string current = GetCfgValue("gdi", "current", "").GetString();
    std::string sheet = current;
    for (char& c : sheet) c = c == '\\' ? '/' : c;
    std::error_code none;
    if (!current.empty() && current.find("_test") == std::string::npos)
      fs::copy_file(root / sheet, root / "gdi" / "style_test.xml", fs::copy_options::overwrite_existing, none);
    SetCfgValue("gdi", "current", "gdi\\style_test.xml");
    uxtest::ControlFolder::Folder().Write("res/lvlMtr.bmp", NeedleBmp());
    uxtest::ControlFolder::Folder().Write("res/test/gauge.bmp", Dial(RGB(30, 60, 120)));
    uxtest::ControlFolder::Folder().Write("res/dark/gauge.bmp", Dial(RGB(20, 90, 40)));
    loads_.files["/proc/stat"] = "cpu  100 0 0 300 0 0 0 0\ncpu0 0\ncpu1 0\n";
    loads_.files["/proc/meminfo"] = "MemTotal: 1000 kB\nMemAvailable: 600 kB\n";
    loads_.files["/proc/net/dev"] = "h\nh\n  eth0: 1000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    loads_.files["/sys/class/net/eth0/speed"] = "1\n";  // 125000 bytes per second
    CLvlMeter::SetLoadSource(&loads_);
    ASSERT_NE(Open("handlers", kHandlersScreen), nullptr);
    Widget()->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    zbtest::ZbCtlScreen::TearDown();
    CLvlMeter::SetLoadSource(nullptr);
  }

  static std::string ValueOf(IUXControl* c) {
    BSTR text = nullptr;
    c->get_Value(&text);
    std::string out = SjisFromBSTR(text);
    SysFreeString(text);
    return out;
  }
  static std::string ExtraOf(IUXControl* c) {
    BSTR text = nullptr;
    c->get_ExtraData(&text);
    std::string out = SjisFromBSTR(text);
    SysFreeString(text);
    return out;
  }
  static void SetValue(IUXControl* c, const std::string& v) {
    BSTR text = SysAllocStringSjis(v);
    c->put_Value(text);
    SysFreeString(text);
  }
  static void SetExtra(IUXControl* c, const std::string& v) {
    BSTR text = SysAllocStringSjis(v);
    c->put_ExtraData(text);
    SysFreeString(text);
  }
  // The named control inside a gate of the screen, borrowed.
  template <class I = IUXControl>
  static I* FindIn(const char* name, const IID& iid, IUXControl* gate) {
    if (!gate) return nullptr;
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    gate->GetCtrl(text, &found);
    SysFreeString(text);
    I* control = nullptr;
    if (found) found->QueryInterface(iid, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) control->Release();
    return control;
  }
  static bool Enabled(IUXControl* c) { return c->IsState(0x1) != S_OK; }
  IUXControl* InPager(const char* name) { return FindIn(name, IID_IUXControl, Find("pager")); }
  template <class M>
  M* MeterOn(const char* name) {
    void* data = nullptr;
    Find(name)->get_UsrData(&data);
    return dynamic_cast<M*>(static_cast<CLvlMeter*>(data));
  }
  // One tick of a meter's sampling timer.
  static void Tick(CLvlMeter* meter) { ::SendMessage(meter->GetSafeHwnd(), WM_TIMER, CLvlMeter::kSampleTimer, 0); }

  platform::ModuleHandle order_ = nullptr;
  Loads loads_;
};

TEST_F(ScreenHandlers, TheOrderHostKeepsOneOrderObjectThatAnswersToItsWindow) {
  IUXControl* host = Find("ZBFXOrder");
  ASSERT_NE(host, nullptr);
  void* data = nullptr;
  host->get_UsrData(&data);
  ASSERT_NE(data, nullptr);
  auto* order = static_cast<IZBFXOrder*>(data);
  ResetCalls();
  // Nothing can be sent here (no data server): the host hears of it as 9145.
  std::string market = "1";
  EXPECT_EQ(order->SendAllSettleOrder(market.data()), E_FAIL);
  const std::string calls = Calls();
  EXPECT_NE(calls.find(",9145,"), std::string::npos) << calls;
  // A control without an order object: logged, nothing else.
  EXPECT_EQ(OnDestroyZBFXOrder(Find("bare")), 1);
}

TEST_F(ScreenHandlers, StreamingButtonsFollowTheirTableUnlessItIsHeld) {
  IUXControl* scope = Find("bare");
  IUXControl* table = Find("mtbl");
  IUXControl* buy = FindIn("btn_Buy", IID_IUXControl, Find("odrStrm"));
  IUXControl* sell = FindIn("btn_Sell", IID_IUXControl, Find("odrStrm"));
  ASSERT_TRUE(table && buy && sell);
  EXPECT_EQ(OnEnableStreamBtns(scope, 0, "2"), 1);
  EXPECT_FALSE(Enabled(table));
  EXPECT_EQ(ExtraOf(buy), "2");
  EXPECT_EQ(ExtraOf(sell), "2");
  EXPECT_EQ(OnEnableStreamBtns(scope, 1, nullptr), 1);
  EXPECT_TRUE(Enabled(table));
  EXPECT_EQ(ExtraOf(buy), "");
  SetExtra(table, "held");
  EXPECT_EQ(OnEnableStreamBtns(scope, 0, "1"), 0) << "a held table is left alone";
  EXPECT_TRUE(Enabled(table));
  EXPECT_EQ(ExtraOf(buy), "");
}

TEST_F(ScreenHandlers, ThePageNavigatorWalksItsPages) {
  IUXControl* page = InPager("ctl_Page");
  IUXControl* last = InPager("ctl_LastPage");
  IUXControl *first = InPager("ctl_PageFLBtn"), *previous = InPager("ctl_PageLBtn"), *next = InPager("ctl_PageRBtn"),
             *end = InPager("ctl_PageLRBtn");
  auto* combo = FindIn<IUXCtlCombo>("ctl_PagecmbPage", IID_IUXCtlCombo, Find("pager"));
  ASSERT_TRUE(page && last && first && previous && next && end && combo);
  SetValue(last, "3");  // a new page count: the combo is rebuilt, page 1
  LONG items = 0;
  combo->GetItemCount(&items);
  EXPECT_EQ(items, 3);
  BSTR text = nullptr, value = nullptr;
  combo->GetItem(2, &text, &value);
  EXPECT_EQ(SjisFromBSTR(text), "3/ 3");
  EXPECT_EQ(SjisFromBSTR(value), "3");
  SysFreeString(text);
  SysFreeString(value);
  EXPECT_EQ(ValueOf(page), "1");
  EXPECT_EQ(ValueOf(end), "3");
  struct Step {
    IUXControl* button;
    int (*handler)(IUXControl*);
    std::string page;
    bool firstEnabled, nextEnabled;
    LONG selected;
  } steps[] = {
      {next, &OnPageRBtnClick, "2", true, true, 1},      {end, &OnPageLastRBtnClick, "3", true, false, 2},
      {next, &OnPageRBtnClick, "3", true, false, 2},     {previous, &OnPageLBtnClick, "2", true, true, 1},
      {first, &OnPageFirstLBtnClick, "1", false, true, 0}, {previous, &OnPageLBtnClick, "1", false, true, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.handler(s.button), 1);
    EXPECT_EQ(ValueOf(page), s.page);
    EXPECT_EQ(Enabled(first), s.firstEnabled) << s.page;
    EXPECT_EQ(Enabled(previous), s.firstEnabled) << s.page;
    EXPECT_EQ(Enabled(next), s.nextEnabled) << s.page;
    EXPECT_EQ(Enabled(end), s.nextEnabled) << s.page;
    LONG selected = -1;
    combo->get_Selected(&selected);
    EXPECT_EQ(selected, s.selected) << s.page;
  }
  // The combo's choice.
  SetValue(combo, "3");
  EXPECT_EQ(OnSelPage(combo), 1);
  EXPECT_EQ(ValueOf(page), "3");
  // The same count again changes nothing; another one starts at page 1.
  SetValue(last, "3");
  EXPECT_EQ(ValueOf(page), "3");
  SetValue(last, "1");
  EXPECT_EQ(ValueOf(page), "1");
  EXPECT_FALSE(Enabled(first));
  EXPECT_FALSE(Enabled(next)) << "one page: all four buttons off";
  // The second navigator's names: none here, nothing touched.
  BSTR two = SysAllocStringSjis("2");
  next->put_Param(two);
  SysFreeString(two);
  EXPECT_EQ(OnPageRBtnClick(next), 0);
  EXPECT_EQ(ValueOf(page), "1");
}

// The browser host's rectangle change reaches the object it holds (its
// first child) in the host's own co-ordinates; a host without one is left.
TEST_F(ScreenHandlers, TheBrowserHostPlacesTheObjectItHolds) {
  IUXControl* host = Find("odrStrm");
  IUXControl* held = FindIn("btn_Buy", IID_IUXControl, host);
  ASSERT_TRUE(host && held);
  EXPECT_EQ(WebBrows_ChgRect(host, 5, 6, 70, 20), 1);
  RECT r{};
  held->GetCtrlRect(&r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.right - r.left, 70);
  EXPECT_EQ(r.bottom - r.top, 20);
  EXPECT_EQ(WebBrows_ChgRect(Find("bare"), 1, 1, 1, 1), 1) << "nothing held, nothing placed";
  EXPECT_EQ(WebBrows_ChgRect(nullptr, 1, 1, 1, 1), 1);
}

TEST_F(ScreenHandlers, TheAccountFieldShowsTheLoginsAccount) {
  EXPECT_EQ(ValueOf(Find("account")), "AC1234567890");
}

TEST_F(ScreenHandlers, MetersTurnTheirNeedlesOnTheirLoads) {
  auto* cpu = MeterOn<CCPUMeter>("cpu");
  auto* net = MeterOn<CNETMeter>("net");
  auto* mem = MeterOn<CMEMMeter>("mem");
  ASSERT_TRUE(cpu && net && mem);
  ASSERT_NE(cpu->Needle(), nullptr);
  ASSERT_NE(cpu->Background(), nullptr);
  EXPECT_EQ(cpu->LastLevel(), 0) << "the first sample";
  EXPECT_EQ(mem->LastLevel(), 40);
  EXPECT_EQ(net->Bandwidth(), 125000);
  // Two processors: 140 of user time in 100 of each is 140 %, drawn as 100.
  loads_.files["/proc/stat"] = "cpu  240 0 0 360 0 0 0 0\ncpu0 0\ncpu1 0\n";
  Tick(cpu);
  EXPECT_EQ(cpu->LastLevel(), 100);
  // 62500 bytes in a second of 125000 is 50 %.
  loads_.files["/proc/net/dev"] = "h\nh\n  eth0: 63500 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  loads_.now = 1000;
  Tick(net);
  EXPECT_EQ(net->LastLevel(), 50);
  loads_.files["/proc/meminfo"] = "broken";
  Tick(mem);
  EXPECT_EQ(mem->LastLevel(), 0) << "a failed read shows 0 %";
  loads_.files["/proc/meminfo"] = "MemTotal: 1000 kB\nMemAvailable: 750 kB\n";
  Tick(mem);
  EXPECT_EQ(mem->LastLevel(), 25);
  // The navigator of a three-page list on its second page, for the picture.
  SetValue(InPager("ctl_LastPage"), "3");
  EXPECT_EQ(OnPageRBtnClick(InPager("ctl_PageRBtn")), 1);
  QCoreApplication::processEvents();
  SavePicture("zb_ctl_meters.png");

  // At 0 % the turned needle is the needle, drawn at (0, 0).
  HBITMAP still = CLvlMeter::TurnNeedle(cpu->Needle(), 0);
  BITMAP a{}, b{};
  GetObject(still, sizeof a, &a);
  GetObject(cpu->Needle(), sizeof b, &b);
  EXPECT_EQ(a.bmWidth, b.bmWidth);
  EXPECT_EQ(a.bmHeight, b.bmHeight);
  EXPECT_EQ(CLvlMeter::NeedlePlace(cpu->Needle(), still).x, 0);
  EXPECT_EQ(platform::BitmapPixel(still, 31, 10), RGB(230, 30, 30));
  DeleteObject(still);
  // A quarter turn (25 % is 0.9 rad): the bar leaves the top.
  HBITMAP turned = CLvlMeter::TurnNeedle(cpu->Needle(), 25);
  const POINT at = CLvlMeter::NeedlePlace(cpu->Needle(), turned);
  EXPECT_NE(platform::BitmapPixel(turned, 31 - at.x, 10 - at.y), RGB(230, 30, 30));
  DeleteObject(turned);
  EXPECT_EQ(CLvlMeter::TurnNeedle(nullptr, 10), nullptr);

  // A new style sheet: the skin's background; a style without "_": none.
  const std::string dark = "gdi\\style_dark.xml", plain = "gdi\\plain.xml";
  EXPECT_EQ(Meter_ChgBGImg(Find("cpu"), 100, reinterpret_cast<intptr_t>(dark.c_str()), 0), 1);
  EXPECT_NE(cpu->Background(), nullptr);
  EXPECT_EQ(Meter_ChgBGImg(Find("cpu"), 100, reinterpret_cast<intptr_t>(plain.c_str()), 0), 1);
  EXPECT_EQ(cpu->Background(), nullptr) << "no background, and no crash";
  Tick(cpu);
  QCoreApplication::processEvents();
  EXPECT_EQ(Meter_ChgBGImg(Find("bare"), 100, reinterpret_cast<intptr_t>(dark.c_str()), 0), 1) << "no meter";
}

TEST_F(ScreenHandlers, MetersWithoutImagesOrInterfaceDrawNothing) {
  zbtest::ZbCtlScreen::TearDown();
  std::filesystem::remove(uxtest::ControlFolder::Folder().Root() / "res" / "lvlMtr.bmp");
  loads_.files.erase("/proc/net/dev");
  zbtest::ZbCtlScreen::SetUp();
  ASSERT_NE(Open("handlers", kHandlersScreen), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  auto* cpu = MeterOn<CCPUMeter>("cpu");
  auto* net = MeterOn<CNETMeter>("net");
  ASSERT_TRUE(cpu && net);
  EXPECT_EQ(cpu->Needle(), nullptr);
  Tick(cpu);
  EXPECT_EQ(cpu->TurnedNeedle(), nullptr);
  EXPECT_EQ(net->Background(), nullptr) << "no interface: no images";
  QCoreApplication::processEvents();
  EXPECT_EQ(Meter_Destroy(Find("cpu")), 1);
  void* data = nullptr;
  Find("cpu")->get_UsrData(&data);
  EXPECT_EQ(data, nullptr);
}

}  // namespace
