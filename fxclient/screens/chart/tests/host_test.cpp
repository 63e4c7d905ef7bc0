// The chart host on screens of the real engine: the chart control's create
// event makes the host, which reads the chart environment, loads the chart
// library by name and creates the chart in itself.
#include <QColor>
#include <QCoreApplication>
#include <QTest>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ChartScreen.h"
#include "CvtDataHandler.h"
#include "CvtFXHandlers.h"
#include "scrchart/ChartHosts.h"
#include "CvtScrBase.h"
#include "KVCChart.h"
#include "PriceBar.h"
#include "platform/loader.h"
#include "platform/mfc/dc.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/CodeCtrl.h"
#include "scrchart/MultiChartManager.h"
#include "zb_eng/IUXCtls.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

using ChartHost = charttest::ChartScreen;

// A screen of one chart control on the environment file `env`.
std::string ChartScreenOn(const std::string& env, const std::string& extra = "") {
  return "<dialog frame-size=\"0\" width=\"400\" height=\"300\">"
         "<cell name=\"crt\" left=\"20\" top=\"10\" width=\"300\" height=\"200\" param=\"" + env + "\" extra-data=\"" +
         extra + "\" oncreate=\"scrchart::OnCrtCreate\" ondestroy=\"scrchart::OnCrtDestroy\" "
         "onchangerect=\"scrchart::OnCrtSize\"/>"
         "</dialog>";
}

constexpr const char* kFormat = "<ChartFormatHandler><ChartFormat name=\"h\"/></ChartFormatHandler>";

struct EnvCase {
  const char* name;
  std::string body;  // the environment file
  bool created;
};

std::vector<EnvCase> EnvCases() {
  const std::string handler = "<ChartDataHandler request=\"AUTO\"/>";
  return {
      {"complete", "<ChartEnv module=\"KVC.dll\">" + handler + kFormat + "</ChartEnv>", true},
      {"tag in other case", "<chartenv module=\"KVC.dll\"><chartdatahandler/>" + std::string(kFormat) + "</chartenv>",
       true},
      {"no data handler", "<ChartEnv module=\"KVC.dll\">" + std::string(kFormat) + "</ChartEnv>", false},
      {"empty format handler", "<ChartEnv module=\"KVC.dll\">" + handler + "<ChartFormatHandler/></ChartEnv>", false},
      {"no children", "<ChartEnv module=\"KVC.dll\"></ChartEnv>", false},
      {"other root", "<ChartEnvX module=\"KVC.dll\">" + handler + "</ChartEnvX>", false},
      {"library missing", "<ChartEnv module=\"NoSuchChart.dll\">" + handler + "</ChartEnv>", false},
      {"entry missing", "<ChartEnv module=\"KVC.dll\" method=\"SEF_NoSuchEntry\">" + handler + "</ChartEnv>", false},
      {"library with a path", "<ChartEnv module=\"../KVC.dll\">" + handler + "</ChartEnv>", false},
      {"garbled", "<ChartEnv module=\"KVC.dll\"><ChartDataHandler", false},
      {"repeated and unknown elements",
       "<ChartEnv module=\"KVC.dll\"><Unknown a=\"b\"/>" + handler + handler +
           "<ChartReceiveCode value=\"x|2|4\"/><ChartReceiveCode value=\"1|8\"/></ChartEnv>",
       true},
  };
}

TEST_F(ChartHost, TheEnvironmentDecidesWhetherAChartIsMade) {
  int n = 0;
  for (const EnvCase& c : EnvCases()) {
    const std::string env = "chart/env" + std::to_string(n++) + ".xml";
    WriteFile(env, c.body);
    ASSERT_NE(Open("env", ChartScreenOn(env)), nullptr) << c.name;
    CChartWrapWnd* host = HostOn("crt");
    EXPECT_EQ(host != nullptr, c.created) << c.name;
    if (host) {
      EXPECT_TRUE(::IsWindow(host->ChartWindow())) << c.name;
      EXPECT_NE(host->ChartLibrary(), nullptr) << c.name;
    }
    CloseScreen();
  }
}

TEST_F(ChartHost, TheHostIsChild2010AndItsChartFillsTheControl) {
  const _ST_LOGININFO nobody{};
  Set_LoginInfo(&nobody);
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  ASSERT_NE(Open("one", ChartScreenOn("chart/FXChart.xml")), nullptr);
  CChartWrapWnd* host = HostOn("crt");
  ASSERT_NE(host, nullptr);
  const HWND window = uxtest::HostOf(dialog_);
  EXPECT_EQ(::GetDlgItem(host->ControlWindow(), scrchart::kHostChildId), host->GetSafeHwnd());
  EXPECT_EQ(::GetParent(host->ChartWindow()), host->GetSafeHwnd());
  RECT at{};
  ::GetWindowRect(host->GetSafeHwnd(), &at);
  POINT corner{at.left, at.top};
  ::ScreenToClient(window, &corner);
  EXPECT_EQ(corner.x, 20);
  EXPECT_EQ(corner.y, 10);
  RECT chart{};
  ::GetClientRect(host->ChartWindow(), &chart);
  EXPECT_EQ(chart.right, 300);
  EXPECT_EQ(chart.bottom, 200);
  // What the environment set up.
  EXPECT_EQ(host->LibraryName(), "KVC.dll");
  EXPECT_EQ(host->EntryName(), "SEF_CreateChartEx");
  EXPECT_EQ(host->ReceiveMask(), 3);
  EXPECT_EQ(host->StylePath(), "Chart/CSF/chart.csf");
  EXPECT_EQ(host->SymbolFolder(), "Chart/PSF/");
  EXPECT_NE(host->FormatHandler(), nullptr);
  ASSERT_NE(host->DataHandler(), nullptr);
  // The FX chart makes its own requests: its series come with the unit
  // record, one request pack for them.
  EXPECT_EQ(host->DataHandler()->RequestMode(), 1);
  EXPECT_EQ(host->DataHandler()->HandlerCount(), 0);
  ASSERT_NE(host->DataHandler()->RequestManager(), nullptr);
  const CCvtReqPack* pack = host->DataHandler()->RequestManager()->Find(0);
  ASSERT_NE(pack, nullptr);
  ASSERT_EQ(pack->units.size(), 2u);
  EXPECT_EQ(pack->units[0]->request, 0);
  EXPECT_EQ(pack->units[1]->request, 1);
  EXPECT_EQ(pack->units[1]->seq, -1);
  // The module folder is the one of the module's file.
  const std::string folder = host->ModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_EQ(folder.substr(0, folder.size() - 1), uxtest::ControlFolder::Folder().Root().string());
  EXPECT_EQ(host->ConfigFile(), folder + "Sys/crtsys.ini");
  EXPECT_EQ(host->UserFolder(), "") << "no one is logged in: no user folder";
}

TEST_F(ChartHost, TheLoggedInUsersFolderGoesToTheChart) {
  _ST_LOGININFO login{};
  std::memcpy(login.szAccountId, "ACC123456789", 12);
  Set_LoginInfo(&login);
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  ASSERT_NE(Open("user", ChartScreenOn("chart/FXChart.xml")), nullptr);
  CChartWrapWnd* host = HostOn("crt");
  ASSERT_NE(host, nullptr);
  char user[256] = {};
  ASSERT_EQ(Get_UserDir(user, 255), 1);
  EXPECT_EQ(host->UserFolder(), std::string(user) + "\\");
  const _ST_LOGININFO nobody{};
  Set_LoginInfo(&nobody);
}

TEST_F(ChartHost, ScreenHandlersOfTheEnvironmentFollowTheRequestMode) {
  const std::string series = "<ChartScreenHandler key=\"0x1F\" time-type=\"HOUR\" time-interval3=\"5\" draw=\"LINE\"/>";
  struct Case {
    const char* request;
    size_t handlers;
    int mode;
  } cases[] = {{"request=\"AUTO\"", 1, 0}, {"request=\"MANUAL\"", 0, 1}, {"request=\"SOMETIMES\"", 1, 0}, {"", 1, 0}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string env = "chart/mode" + std::to_string(n++) + ".xml";
    WriteFile(env, "<ChartEnv module=\"KVC.dll\" method=\"\"><ChartDataHandler " + std::string(c.request) + ">" +
                       series + "</ChartDataHandler>" + kFormat + "</ChartEnv>");
    ASSERT_NE(Open("mode", ChartScreenOn(env)), nullptr);
    CChartWrapWnd* host = HostOn("crt");
    ASSERT_NE(host, nullptr) << c.request;
    EXPECT_EQ(host->EntryName(), "SEF_CreateChartEx");
    EXPECT_EQ(host->DataHandler()->RequestMode(), c.mode) << c.request;
    ASSERT_EQ(static_cast<size_t>(host->DataHandler()->HandlerCount()), c.handlers) << c.request;
    if (c.handlers) {
      const _ST_CRT_CF& s = *host->DataHandler()->ScreenHandler(0)->GetChartCond();
      EXPECT_EQ(s.requestPack, 31);
      EXPECT_EQ(s.timeType, 2);
      EXPECT_EQ(s.timeGap[3], 5);
      EXPECT_EQ(s.timeGap[0], 0);
      EXPECT_EQ(s.chartShape, 1);
      EXPECT_EQ(s.exchange, 0);  // absent: the keyword table has no empty word
    }
    CloseScreen();
  }
}

TEST_F(ChartHost, TheConfiguredChartFileIsHandedToTheChart) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  SetCfgValue("FILE", "Chart", "sys/crtsys.ini");
  ASSERT_NE(Open("configured", ChartScreenOn("chart/FXChart.xml")), nullptr);
  SetCfgValue("FILE", "Chart", "");
  CChartWrapWnd* host = HostOn("crt");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->ConfigFile(), host->ModuleFolder() + "sys/crtsys.ini");
}

TEST_F(ChartHost, ExtraDataPlacesTheHostAndCarriesTheOptions) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  struct Case {
    const char* extra;
    RECT placed;
    int options;
  } cases[] = {
      {"1;5;6;0x20;40|x|0x40000000", {5, 6, 32, 40}, 0x40000000},
      {"0;5;6;70;80||16", {0, 0, 0, 0}, 16},
      {"1;-5;6;70;80", {0, 6, 70, 80}, 0},
      {"", {0, 0, 0, 0}, 0},
      {"1;2", {2, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Open("extra", ChartScreenOn("chart/FXChart.xml", c.extra)), nullptr);
    CChartWrapWnd* host = HostOn("crt");
    ASSERT_NE(host, nullptr) << c.extra;
    const RECT placed = host->PlacedRect();
    EXPECT_EQ(placed.left, c.placed.left) << c.extra;
    EXPECT_EQ(placed.top, c.placed.top) << c.extra;
    EXPECT_EQ(placed.right, c.placed.right) << c.extra;
    EXPECT_EQ(placed.bottom, c.placed.bottom) << c.extra;
    EXPECT_EQ(host->GetOptionFlags(), c.options) << c.extra;
    EXPECT_EQ(host->ExtraData(), c.extra);
    CloseScreen();
  }
}

// A unit state that records the notices it gets.
class RecordingSink : public ICodeCtrl {
 public:
  int ToInt(const char* text) override { return text ? static_cast<int>(std::strlen(text)) : -1; }
  int GetTrCode(int, int, _ST_CRT_CF*) override { return 0; }
  void RefreshUnitRecord(_ST_CRTCTRL_PACK*) override {}
  void RefreshAllUnits(_ST_CRT_UNIT*) override {}
  int OnChartCommand(void* library, intptr_t kind, intptr_t value) override {
    notices.push_back({library, kind, value});
    return 77;
  }
  std::string GetUserFolder() override { return {}; }
  int GetSummary(UnitSummary*) override { return 0; }
  int CheckItemChange(int, const char*) override { return 0; }
  void OnSemi24HoursSignal(int, void*) override {}
  void RefreshUnit(_ST_CRT_CF*) override {}
  void OnUnitSymbolSet(IUXControl*, _ST_CRT_UNIT*) override {}
  int ApplyUnits(_ST_CRT_UNIT*) override { return 0; }
  void FillTimeInfo(_ST_CRT_CF*, const char*) override {}
  void BuildFullCode(_ST_CRT_CF*) override {}

  struct Notice {
    void* library;
    intptr_t kind, value;
  };
  std::vector<Notice> notices;
};

TEST_F(ChartHost, ChartNoticesReachTheSinkAndTheShowFlagsFollowTheChart) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  ASSERT_NE(Open("notices", ChartScreenOn("chart/FXChart.xml")), nullptr);
  CChartWrapWnd* host = HostOn("crt");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(::SendMessage(host->GetSafeHwnd(), scrchart::kChartNotice, 7, 81), 0) << "no sink yet";
  RecordingSink sink;
  EXPECT_EQ(host->SetNotifySink(&sink, nullptr), 0);
  EXPECT_EQ(::SendMessage(host->GetSafeHwnd(), scrchart::kChartNotice, 7, 81), 77);
  ASSERT_EQ(sink.notices.size(), 1u);
  EXPECT_EQ(sink.notices[0].library, host->ChartLibrary());
  EXPECT_EQ(sink.notices[0].kind, 7);
  EXPECT_EQ(sink.notices[0].value, 81);
  // The installation's style shows the account's orders; the chart's own
  // setting turned off, on and off again, each reported: the host follows
  // it, and only once reported.
  EXPECT_EQ(host->ShowOrderFlag(), 1);
  int off = 0, on = 1;
  for (int* value : {&off, &on, &off}) {
    ASSERT_EQ(host->ChartFlag(1, 1, value), 1);
    EXPECT_EQ(host->ShowOrderFlag(), 1 - *value);
    ::SendMessage(host->GetSafeHwnd(), scrchart::kChartNotice, 8, 0);
    EXPECT_EQ(host->ShowOrderFlag(), *value);
  }
  EXPECT_EQ(sink.notices.size(), 4u) << "every notice goes on to the sink";
  host->SetNotifySink(nullptr, nullptr);
}

// Notices 4 and 5 of the chart (a new tab, close the tab) go to the control
// the second ExtraData field names, as its user message; other notices,
// and these without a receiver, post nothing.
TEST_F(ChartHost, TabNoticesGoToTheNamedControlAsItsUserMessage) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  struct Case {
    const char* extra;
    WPARAM notice;
    bool relayed;
  } cases[] = {{"0|tabs", 4, true}, {"0| tabs |16", 5, true}, {"0|tabs", 7, false},
               {"0|nothere", 4, false}, {"0", 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.extra << " notice " << c.notice);
    const std::string screen = "<dialog frame-size=\"0\" width=\"400\" height=\"300\">"
                               "<cell name=\"crt\" left=\"20\" top=\"10\" width=\"300\" height=\"200\" "
                               "param=\"chart/FXChart.xml\" extra-data=\"" + std::string(c.extra) +
                               "\" oncreate=\"scrchart::OnCrtCreate\" ondestroy=\"scrchart::OnCrtDestroy\"/>"
                               "<export name=\"tabs\" left=\"0\" top=\"220\" width=\"100\" height=\"40\"/>"
                               "</dialog>";
    ASSERT_NE(Open("relay", screen), nullptr);
    CChartWrapWnd* host = HostOn("crt");
    ASSERT_NE(host, nullptr);
    IOleWindow* ole = nullptr;
    ASSERT_EQ(Find("tabs")->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)), S_OK);
    HWND tabs = nullptr;
    ole->GetWindow(&tabs);
    ole->Release();
    ASSERT_NE(tabs, nullptr);
    ::SendMessage(host->GetSafeHwnd(), scrchart::kChartNotice, c.notice, 0);
    MSG message{};
    const bool posted = ::PeekMessage(&message, tabs, CCW4FX::kUserMessage, CCW4FX::kUserMessage, PM_REMOVE);
    EXPECT_EQ(posted, c.relayed);
    if (posted) {
      EXPECT_EQ(message.wParam, CCW4FX::kNoticeRelay);
      EXPECT_EQ(message.lParam, static_cast<LPARAM>(c.notice));
    }
    CloseScreen();
  }
}

TEST_F(ChartHost, OnlyListedChartFunctionsAreCalled) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  ASSERT_NE(Open("calls", ChartScreenOn("chart/FXChart.xml")), nullptr);
  CChartWrapWnd* host = HostOn("crt");
  ASSERT_NE(host, nullptr);
  struct Case {
    const char* text;
    int result, number;
  } cases[] = {
      {"SEF_ProcCType|3", 1, 3},   {" SEF_ProcCType | 0", 1, 0}, {"SEF_ProcCType", 0, -1},
      {"SEF_ClearData|0", 0, 0},   {"SEF_DrawPrice|1", 0, 1},    {"|3", 0, -1},
      {"", 0, -1},
  };
  for (const Case& c : cases) {
    int number = -1;
    EXPECT_EQ(host->CallChartFunction(c.text, &number), c.result) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
  EXPECT_EQ(host->CallChartFunction(nullptr, nullptr), 0);
  EXPECT_EQ(host->AddSeries("0|1"), 0);
  EXPECT_EQ(host->ProcDType(0, 0), 1);
}

TEST_F(ChartHost, ASecondCreateKeepsTheHostAndDestroyTakesItAway) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  ASSERT_NE(Open("life", ChartScreenOn("chart/FXChart.xml")), nullptr);
  IUXControl* control = Find("crt");
  CChartWrapWnd* host = HostOn("crt");
  ASSERT_NE(host, nullptr);
  const HWND hostWindow = host->GetSafeHwnd();
  const HWND chart = host->ChartWindow();
  platform::ModuleHandle module = platform::LoadModule("scrchart.dll");
  ASSERT_NE(module, nullptr);
  auto create = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module, "OnCrtCreate"));
  auto destroy = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module, "OnCrtDestroy"));
  auto size = reinterpret_cast<int (*)(IUXControl*, intptr_t, intptr_t, intptr_t, intptr_t)>(
      platform::FindExport(module, "OnCrtSize"));
  ASSERT_TRUE(create && destroy && size);
  EXPECT_EQ(create(control), 1);
  EXPECT_EQ(HostOn("crt"), host);
  int hosts = 0;
  for (HWND child = ::GetWindow(host->ControlWindow(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    hosts += ::GetDlgCtrlID(child) == scrchart::kHostChildId;
  EXPECT_EQ(hosts, 1);
  // Resizing: the size rectangle is made once and the chart follows.
  EXPECT_EQ(host->SizeRect(), nullptr);
  EXPECT_EQ(size(control, 30, 20, 200, 150), 1);
  RECT* made = host->SizeRect();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->right, 200);
  EXPECT_EQ(size(control, 0, 0, 250, 120), 1);
  EXPECT_EQ(host->SizeRect(), made);
  RECT client{};
  ::GetClientRect(chart, &client);
  EXPECT_EQ(client.right, 250);
  EXPECT_EQ(client.bottom, 120);
  // Destroying: the chart and the host go, the control forgets the host.
  EXPECT_EQ(destroy(control), 1);
  EXPECT_FALSE(::IsWindow(chart));
  EXPECT_FALSE(::IsWindow(hostWindow));
  EXPECT_EQ(HostOn("crt"), nullptr);
  EXPECT_EQ(destroy(control), 1);
  EXPECT_EQ(size(control, 0, 0, 10, 10), 1);
  // A foreign UsrData is no host.
  int foreign = 0;
  control->put_UsrData(&foreign);
  EXPECT_EQ(destroy(control), 1);
  control->put_UsrData(nullptr);
  platform::FreeModule(module);
}

TEST_F(ChartHost, TwoChartsShareTheLibraryAndOneGoingLeavesTheOtherWorking) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  ASSERT_NE(Open("two",
                 "<dialog frame-size=\"0\" width=\"400\" height=\"300\">"
                 "<cell name=\"a\" left=\"0\" top=\"0\" width=\"200\" height=\"150\" param=\"chart/FXChart.xml\" "
                 "oncreate=\"scrchart::OnCrtCreate\" ondestroy=\"scrchart::OnCrtDestroy\"/>"
                 "<cell name=\"b\" left=\"200\" top=\"0\" width=\"200\" height=\"150\" param=\"chart/FXChart.xml\" "
                 "oncreate=\"scrchart::OnEachTimeCrtCreate\" ondestroy=\"scrchart::OnCrtDestroy\"/>"
                 "</dialog>"),
            nullptr);
  CChartWrapWnd* a = HostOn("a");
  CChartWrapWnd* b = HostOn("b");
  ASSERT_TRUE(a && b);
  platform::ModuleHandle module = platform::LoadModule("scrchart.dll");
  auto destroy = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module, "OnCrtDestroy"));
  EXPECT_EQ(destroy(Find("a")), 1);
  // The other chart's library and keyword table stay.
  EXPECT_TRUE(::IsWindow(b->ChartWindow()));
  auto prepare = b->ChartExport<decltype(&SEF_PrepareHData)>("SEF_PrepareHData");
  ASSERT_NE(prepare, nullptr);
  EXPECT_NE(prepare(b->ChartWindow(), 0, 10, 0, 0, 0), nullptr);
  platform::FreeModule(module);
}

TEST_F(ChartHost, APreviewDrawsTheChartIntoADeviceContext) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  ASSERT_NE(Open("preview", ChartScreenOn("chart/FXChart.xml")), nullptr);
  platform::ModuleHandle module = platform::LoadModule("scrchart.dll");
  auto preview = reinterpret_cast<int (*)(IUXControl*, HDC, const int*)>(platform::FindExport(module, "OnCrtPreview"));
  auto destroy = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module, "OnCrtDestroy"));
  ASSERT_TRUE(preview && destroy);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, 200, 150));
  CBitmap* old = memory.SelectObject(&bitmap);
  const RECT all{0, 0, 200, 150};
  memory.FillSolidRect(&all, RGB(255, 0, 255));
  const int rect[4] = {0, 0, 200, 150};
  EXPECT_EQ(preview(Find("crt"), memory.GetSafeHdc(), rect), 1);
  EXPECT_NE(memory.GetPixel(100, 75), RGB(255, 0, 255)) << "the chart drew itself";
  // No host, or no rectangle: nothing is drawn.
  memory.FillSolidRect(&all, RGB(255, 0, 255));
  EXPECT_EQ(preview(Find("crt"), memory.GetSafeHdc(), nullptr), 1);
  destroy(Find("crt"));
  EXPECT_EQ(preview(Find("crt"), memory.GetSafeHdc(), rect), 1);
  EXPECT_EQ(memory.GetPixel(100, 75), RGB(255, 0, 255));
  memory.SelectObject(old);
  platform::FreeModule(module);
}

// Bars fed straight to the chart, as the data handler feeds them.
void FeedBars(CChartWrap* host, int count) {
  auto prepare = host->ChartExport<decltype(&SEF_PrepareHData)>("SEF_PrepareHData");
  auto draw = host->ChartExport<decltype(&SEF_DrawPrice)>("SEF_DrawPrice");
  ASSERT_TRUE(prepare && draw);
  _ST_DODPRICE* info = prepare(host->ChartWindow(), 0, count, 0, 0, 0);
  ASSERT_NE(info, nullptr);
  info->nTimeType = 1;
  info->nTimeGap = 1;
  info->nDecimals = 3;
  for (int i = 0; i < count; ++i) {
    _ST_DODPB& bar = info->arrBars[i];
    const double close = 150 + 2 * ((i * 37) % 11 - 5) * 0.1 + i * 0.02;
    const double open = close - 0.15 + ((i * 7) % 5) * 0.07;
    bar.dwFlag = PB_DATA;
    bar.dValue[PRICE_DATE] = 1261230;
    bar.dValue[PRICE_TIME] = (9 + i / 60) * 10000 + (i % 60) * 100;
    bar.dValue[PRICE_OPEN] = open;
    bar.dValue[PRICE_HIGH] = std::max(open, close) + 0.08;
    bar.dValue[PRICE_LOW] = std::min(open, close) - 0.08;
    bar.dValue[PRICE_CLOSE] = close;
    bar.dValue[PRICE_VOLUME] = 100 + i % 30;
  }
  info->nLastIndex = count - 1;
  draw(host->ChartWindow());
  // The chart redraws after its redraw delay: its timer is driven here.
  ::EnumChildWindows(
      host->ChartWindow(),
      [](HWND child, LPARAM) -> BOOL {
        ::SendMessage(child, WM_TIMER, 19u << 16, 0);
        return TRUE;
      },
      0);
}

// The chart screens the module ships, each on its chart environment.
struct ShippedChart {
  const char* screen;
  const char* chartFile;
  bool comparesPairs;  // its manager keeps sub-units
};
constexpr ShippedChart kShippedCharts[] = {
    {"FXChart", "chart/FXChart.xml", false},
    {"FXChartEachTime", "chart/FXChartEachTime.xml", true},
    {"FXChartBelhav", "chart/FXChartBroker.xml", false},
    {"FXChartVmtOtc", "chart/FXChartBroker.xml", false},
};

// A shipped chart screen opened on its environment and shown, its chart
// fed with bars: the chart's host, or null.
class ShippedChartScreen : public charttest::ChartScreen {
 protected:
  CChartWrapWnd* ShowWithBars(const ShippedChart& c) {
    WriteFile(c.chartFile, HomeFile(c.chartFile));
    if (!OpenShipped(c.screen)) return nullptr;
    Widget()->show();
    QCoreApplication::processEvents();
    CChartWrapWnd* host = HostOn("chart");
    if (host) FeedBars(host, 120);
    return host;
  }
};

TEST_F(ChartHost, TheChartScreenShowsItsChartFillingTheControl) {
  WriteFile("chart/FXChart.xml", HomeFile("chart/FXChart.xml"));
  ASSERT_NE(OpenShipped("FXChart"), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  CChartWrapWnd* host = HostOn("chart");
  ASSERT_NE(host, nullptr);
  RECT client{};
  ::GetClientRect(host->ChartWindow(), &client);
  // The control lies inside the screen's border, one pixel in from its
  // left, right and bottom edges; the chart fills it.
  const RECT control = Rect(Find("chart"));
  EXPECT_EQ(control.right - control.left, 638);
  EXPECT_EQ(control.bottom - control.top, 399);
  EXPECT_EQ(client.right, control.right - control.left);
  EXPECT_EQ(client.bottom, control.bottom - control.top);
  SavePicture("scrchart_empty.png");
  FeedBars(host, 120);
  QCoreApplication::processEvents();
  SavePicture("scrchart_bars.png");
}

// Each chart screen is outlined whole: its chart window lies inside the
// screen's border, so the border's lines run unbroken down the sides and
// along the foot beside the chart as they do beside the caption.
TEST_F(ShippedChartScreen, EveryChartScreenShowsItsWholeBorderAroundTheChart) {
  for (const ShippedChart& c : kShippedCharts) {
    SCOPED_TRACE(c.screen);
    CChartWrapWnd* host = ShowWithBars(c);
    ASSERT_NE(host, nullptr);
    QCoreApplication::processEvents();
    Widget()->repaint();
    const QImage picture = Widget()->grab().toImage();
    const int width = picture.width(), height = picture.height();
    ASSERT_GT(height, 300);
    // The lines beside the caption are the border's colours.
    const auto colour = [&](int x, int y) { return QColor(picture.pixel(x, y)).name().toStdString(); };
    const std::string leftTop = colour(0, 12), rightBottom = colour(width - 1, 12);
    ASSERT_EQ(colour(12, 0), leftTop) << "the top line";
    for (int y : {48, height / 2, height - 40, height - 2}) {
      EXPECT_EQ(colour(0, y), leftTop) << "the left line at " << y;
      EXPECT_EQ(colour(width - 1, y), rightBottom) << "the right line at " << y;
    }
    for (int x : {1, 12, width / 2, width - 12, width - 2})
      EXPECT_EQ(colour(x, height - 1), rightBottom) << "the bottom line at " << x;
    // Inside the lines the chart is drawn.
    RECT place{};
    ::GetWindowRect(host->ChartWindow(), &place);
    POINT corner{place.left, place.top};
    ::ScreenToClient(uxtest::HostOf(dialog_), &corner);
    EXPECT_GE(corner.x, 1);
    EXPECT_LE(corner.x + (place.right - place.left), width - 1);
    EXPECT_LE(corner.y + (place.bottom - place.top), height - 1);
    CloseScreen();
  }
}

// The chart screen's tool bar: the period-type combo and the chart-type
// radios set the chart up; a record applied to the chart brings the tool
// bar to its set-up, and the tool bar's own change events ask nothing more
// of the chart than the record's one request.
class ChartToolBar : public charttest::ChartScreen {
 protected:
  // `firstPriceType`: the screen's exchange takes the first price type
  // (exchange 1), else the second.
  void Check(const std::string& screen, const std::string& env, const char* picture, bool firstPriceType) {
    WriteFile("chart/" + env, HomeFile(("chart/" + env).c_str()));
    ASSERT_NE(OpenShipped(screen), nullptr);
    Widget()->show();
    QCoreApplication::processEvents();
    // The manager of the module the engine loaded, and its reload of the
    // controls found there by name.
    void* data = nullptr;
    Find("mng")->get_UsrData(&data);
    auto* manager = static_cast<CMultiChartManager*>(data);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->UnitState(), nullptr);
    using Reload = int (*)(CMultiChartManager*, _ST_CRT_UNIT*);
    auto reload = reinterpret_cast<Reload>(
        platform::FindExport(platform::LoadModule("scrchart.dll"), "_ZN18CMultiChartManager14ReloadControlsEP12_ST_CRT_UNIT"));
    ASSERT_NE(reload, nullptr);
    const _ST_CRT_CF& main = manager->UnitState()->Current().main;
    IUXCtlCombo* period = nullptr;
    ASSERT_TRUE(GetControl<IUXCtlCombo>(Find("codeData"), "period", &period));
    auto selected = [&] {
      LONG item = -1;
      period->get_Selected(&item);
      return item;
    };
    // The chart-type radios of the bar below the tool bar, and the middle
    // of one in the screen (its place is the bar's own).
    auto shape = [&](const std::string& name) { return In(Find("tbChartType"), name.c_str()); };
    auto at = [&](const std::string& name) {
      const RECT bar = Rect(Find("tbChartType"));
      return Centre(shape(name)) + QPoint(bar.left, bar.top);
    };
    auto checked = [&](const std::string& name) {
      VARIANT_BOOL on = VARIANT_FALSE;
      IUXCtlRadio* radio = nullptr;
      if (shape(name) && shape(name)->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK) {
        radio->get_Checked(&on);
        radio->Release();
      }
      return on != VARIANT_FALSE;
    };
    EXPECT_EQ(selected(), 1) << "a new chart shows minutes";
    EXPECT_EQ(Text(period), "分足");
    EXPECT_TRUE(checked("rdoShape0"));
    // Each item of the combo is its period type.
    for (const LONG item : {3, 2, 5, 1}) {
      period->put_Selected(item);
      EXPECT_EQ(main.timeType, item) << "item " << item;
  }
  // A chart type clicked is the chart's shape: each price style of the
  // time chart and each chart without a time axis; the line last.
  for (const int type : {3, 4, 12, 5, 7, 8, 9, 0, 1}) {
    const std::string name = "rdoShape" + std::to_string(type);
    ASSERT_NE(shape(name), nullptr) << name;
    QTest::mouseClick(Widget(), Qt::LeftButton, {}, at(name));
    EXPECT_TRUE(checked(name));
    EXPECT_EQ(main.chartShape, type) << name;
  }
  EXPECT_FALSE(checked("rdoShape0"));
  // The pair's list, the price type and the minute interval of the tool
  // bar set the chart up through the code data.
  IUXControl* symbol = In(Find("tbSymbol"), "sym");
  IUXControl* gaps = In(Find("tbGap"), "gaps");
  IUXCtlCombo* types = nullptr;
  ASSERT_TRUE(symbol && gaps && GetControl<IUXCtlCombo>(Find("tbPType"), "ptypes", &types));
  auto type = [&] {
    LONG item = -1;
    types->get_Selected(&item);
    return item;
  };
  auto priceType = [&] { return firstPriceType ? main.priceType1st : main.priceType2nd; };
  EXPECT_EQ(Text(symbol, true), "USD/JPY");
  EXPECT_EQ(type(), 0) << "price type 4";
  EXPECT_EQ(Text(gaps, true), "1");
  types->put_Selected(1);
  EXPECT_EQ(priceType(), 2) << "the second item, Ask";
  PutText(gaps, "5", true);
  EXPECT_EQ(main.timeGap[1], 5) << "five-minute bars";
  // A pair picked from the list goes to its owner, as the list's buttons
  // hand it on.
  PutText(symbol, "EUR/USD", true);
  EXPECT_EQ(main.symbolCode, "EUR/USD");
  EXPECT_EQ(Text(In(Find("codeData"), "code"), true), "EUR/USD") << "the code field shows the pair";
  // A record applied to the chart (a loaded or restored chart, the compare
  // dialog's set-up): a day line chart of GBP/JPY, price type 4, in bars of
  // three while the tool bar shows minute candles of EUR/USD.
  period->put_Selected(1);
  QTest::mouseClick(Widget(), Qt::LeftButton, {}, at("rdoShape0"));
  ASSERT_EQ(main.timeType, 1);
  ASSERT_EQ(main.chartShape, 0);
  _ST_CRT_UNIT& current = manager->UnitState()->Current();
  current.main.timeType = 3;
  current.main.chartShape = 1;
  current.main.symbolCode = "GBP/JPY";
  (firstPriceType ? current.main.priceType1st : current.main.priceType2nd) = 4;
  current.main.timeGap[1] = 3;
  const int before = HostOn("chart")->DataHandler()->Requests();
  ASSERT_EQ(reload(manager, &current), 1);
  EXPECT_EQ(main.timeType, 3);
  EXPECT_EQ(main.chartShape, 1);
  EXPECT_EQ(selected(), 3) << "the tool bar follows the record's period type";
  EXPECT_EQ(Text(period), "日足");
  EXPECT_TRUE(checked("rdoShape1")) << "and its chart type";
  EXPECT_FALSE(checked("rdoShape0"));
  EXPECT_EQ(Text(symbol, true), "GBP/JPY") << "the pair's list shows the record's pair";
  EXPECT_EQ(Text(symbol), "GBP/JPY");
  EXPECT_EQ(type(), 0) << "and its price type";
  EXPECT_EQ(Text(gaps, true), "3") << "and its minute interval";
  EXPECT_EQ(main.symbolCode, "GBP/JPY");
  EXPECT_EQ(priceType(), 4);
  EXPECT_EQ(main.timeGap[1], 3) << "the followers wrote nothing back";
  EXPECT_EQ(HostOn("chart")->DataHandler()->Requests(), before + 1) << "one request: the record's";
  types->Release();
  QCoreApplication::processEvents();
  // The windowless controls draw again once the screen's posted paint
  // messages are served, as the program's loop serves them.
  for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
  QCoreApplication::processEvents();
  SavePicture(picture);
  period->Release();
  CloseScreen();
  }
};

TEST_F(ChartToolBar, TheChartScreensToolBarSetsTheChartUpAndFollowsAnAppliedRecord) {
  struct Case {
    const char* screen;
    const char* env;
    const char* picture;
    bool firstPriceType;
  };
  for (const Case& c : {Case{"FXChart", "FXChart.xml", "scrchart_toolbar.png", false},
                        Case{"FXChartEachTime", "FXChartEachTime.xml", "scrchart_toolbar_eachtime.png", false},
                        Case{"FXChartVmtOtc", "FXChartBroker.xml", "scrchart_toolbar_vmtotc.png", true},
                        Case{"FXChartBelhav", "FXChartBroker.xml", "scrchart_toolbar_belhav.png", false}}) {
    SCOPED_TRACE(c.screen);
    Check(c.screen, c.env, c.picture, c.firstPriceType);
  }
}

// An indicator of the chart library as its definition file lists it: the
// series kind of its type word, its series id and its name.
struct LibraryIndicator {
  int kind = 0;
  int id = 0;
  std::string name;
};

// The indicators of the installation's definition file that a chart adds
// as series; the non-time series are chart types, not indicators.
std::vector<LibraryIndicator> LibraryIndicators() {
  std::ifstream in(uxtest::ControlFolder::Folder().Root() / "Chart/EDI/Indicator.crt");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::regex series("<SERIES type=\"(_[A-Z]+)\" extra-id=\"0x([0-9A-F]+)\"[^>]* name=\"([^\"]+)\"");
  std::vector<LibraryIndicator> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), series); it != std::sregex_iterator(); ++it) {
    const std::string type = (*it)[1];
    if (type != "_INDICATOR" && type != "_ACCUMVOL") continue;
    // The file is Shift-JIS, as the library reads it.
    found.push_back({type == "_INDICATOR" ? 0 : 6, std::stoi((*it)[2], nullptr, 16), platform::SjisToUtf8((*it)[3].str())});
  }
  return found;
}

// How many series of the given id the chart's save text holds (ids are
// written in eight hexadecimal digits).
int SeriesOfId(CChartWrap* host, int id) {
  CString saved;
  host->SaveUserDataEx(&saved, "", "", "check", "", 0, 0);
  const std::string text = static_cast<const char*>(saved);
  char attribute[24];
  std::snprintf(attribute, sizeof attribute, "=\"0x%08X\"", static_cast<unsigned>(id));
  int n = 0;
  for (size_t at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at + 1)) ++n;
  return n;
}

std::string Utf8Of(BSTR text) { return platform::SjisToUtf8(SjisFromBSTR(text)); }

// Every chart screen, plain and the brokers', offers the chart library's
// indicators by the library's names; a pick hands the indicator's text to
// the manager, which adds that series to the chart, and picking it again
// adds a second copy. A chart that compares no pair leaves out the
// spread, which is drawn against a compared pair's series.
TEST_F(ShippedChartScreen, EveryChartScreenAddsTheIndicatorPickedFromItsList) {
  uxtest::ModuleLinks engines;
  engines.Add({"KVE.so"});
  constexpr int kSpread = 0x10040, kRsi = 0x1001C;
  for (const ShippedChart& c : kShippedCharts) {
    SCOPED_TRACE(c.screen);
    std::vector<LibraryIndicator> library = LibraryIndicators();
    ASSERT_GT(library.size(), 50u);
    if (!c.comparesPairs)
      std::erase_if(library, [](const LibraryIndicator& i) { return i.id == kSpread; });
    CChartWrapWnd* host = ShowWithBars(c);
    ASSERT_NE(host, nullptr);
    IUXCtlCombo* list = nullptr;
    ASSERT_TRUE(GetControl<IUXCtlCombo>(Find("tbIndicator"), "indicator", &list)) << "the indicator list";
    LONG count = 0;
    list->GetItemCount(&count);
    ASSERT_EQ(count, static_cast<LONG>(library.size()));
    LONG rsi = -1;
    for (LONG i = 0; i < count; ++i) {
      BSTR text = nullptr, value = nullptr;
      ASSERT_EQ(list->GetItem(i, &text, &value), S_OK);
      const LibraryIndicator& want = library[static_cast<size_t>(i)];
      EXPECT_EQ(Utf8Of(text), want.name) << "item " << i;
      EXPECT_EQ(Utf8Of(value), std::to_string(want.kind) + "|" + std::to_string(want.id) + "|" + want.name)
          << "item " << i;
      if (want.kind == 0 && want.id == kRsi) rsi = i;
      SysFreeString(text);
      SysFreeString(value);
    }
    ASSERT_GE(rsi, 0);
    EXPECT_EQ(SeriesOfId(host, kRsi), 0);
    list->put_Selected(rsi);
    EXPECT_EQ(SeriesOfId(host, kRsi), 1) << "the picked indicator is on the chart";
    list->put_Selected(rsi);
    EXPECT_EQ(SeriesOfId(host, kRsi), 2) << "a second pick adds a second copy";
    QCoreApplication::processEvents();
    SavePicture((std::string("scrchart_indicator_") + c.screen + ".png").c_str());
    list->Release();
    CloseScreen();
  }
}

// The price-type lists of the chart screens' tool bars and of the compare
// dialog's rows offer the sides their bars and live rates are both drawn
// from, by name: price type 4 the bid, 2 the ask.
TEST_F(ChartHost, ThePriceTypeListsOfferTheBidAndTheAskByName) {
  using Items = std::vector<std::pair<std::string, std::string>>;
  const Items toolBar = {{"Bid", "4"}, {"Ask", "2"}};
  // The screen, the gate of the list, the list and what it offers.
  const struct {
    const char *screen, *gate, *combo;
    const Items& offered;
    const char* types;
  } cases[] = {{"FXChart", "tbPType", "ptypes", toolBar, "4;2"},
               {"FXChartEachTime", "tbPType", "ptypes", toolBar, "4;2"},
               {"FXChartBelhav", "tbPType", "ptypes", toolBar, "4;2"},
               {"FXChartVmtOtc", "tbPType", "ptypes", toolBar, "4;2"},
               {"FXChartOtc", "tbPType", "ptypes", toolBar, "4;2"},
               {"FXMultiChartUnits", "mcRow0", "ptype", toolBar, "4;2"},
               {"FXMultiChartUnits", "mcRow1", "ptype", toolBar, "4;2"},
               {"FXMultiChartUnits", "mcRow2", "ptype", toolBar, "4;2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.gate);
    ASSERT_NE(OpenShipped(c.screen), nullptr);
    IUXCtlCombo* types = nullptr;
    ASSERT_TRUE(GetControl<IUXCtlCombo>(Find(c.gate), c.combo, &types));
    LONG count = 0;
    types->GetItemCount(&count);
    Items items;
    for (LONG i = 0; i < count; ++i) {
      BSTR text = nullptr, value = nullptr;
      ASSERT_EQ(types->GetItem(i, &text, &value), S_OK);
      items.emplace_back(Utf8Of(text), Utf8Of(value).substr(0, Utf8Of(value).find('|')));
      SysFreeString(text);
      SysFreeString(value);
    }
    EXPECT_EQ(items, c.offered);
    types->Release();
    // The list that shows a loaded chart's price type in the combo holds
    // the same types in the same order.
    const char* shower = std::string(c.gate) == "tbPType" ? "alpPType" : "no3";
    IUXControl* cell = nullptr;
    ASSERT_TRUE(GetControl<IUXControl>(Find(c.gate), shower, &cell));
    BSTR param = nullptr;
    if (std::string(c.gate) == "tbPType")
      cell->get_Param(&param);
    else
      cell->get_ExtraData(&param);
    const std::string list = Utf8Of(param);
    EXPECT_EQ(list.substr(list.rfind('|') + 1), c.types);
    SysFreeString(param);
    cell->Release();
    CloseScreen();
  }
}

}  // namespace

namespace {

// Each FX host makes its own data handler: the plain chart the FX one, the
// fill-each-time chart and the brokers' charts the one that puts their
// series on one time line.
TEST(ChartHosts, EachVariantMakesItsDataHandler) {
  CCW4FX fx;
  CCW4FXEachTime eachTime;
  CCW4FXBelhav belhav;
  CCW4FXVmtOtc vmtOtc;
  struct Case {
    const char* name;
    CChartWrap* host;
    bool lined;
  };
  for (const Case& c : std::vector<Case>{{"FX", &fx, false},
                                         {"fill-each-time", &eachTime, true},
                                         {"Belhav", &belhav, true},
                                         {"VmtOtc", &vmtOtc, true}}) {
    c.host->CreateDataHandler();
    ASSERT_NE(dynamic_cast<CCDH4FX*>(c.host->DataHandler()), nullptr) << c.name;
    EXPECT_EQ(dynamic_cast<CCDH4FXEachTime*>(c.host->DataHandler()) != nullptr, c.lined) << c.name;
  }
  // The order and position handlers: the brokers' read the broker order
  // list, VmtOtc's with one line per order; the price handlers stay.
  struct Overlay {
    const char* name;
    CChartWrap* host;
    bool broker, oneLine;
  };
  for (const Overlay& c : std::vector<Overlay>{{"FX", &fx, false, false},
                                               {"fill-each-time", &eachTime, false, false},
                                               {"Belhav", &belhav, true, false},
                                               {"VmtOtc", &vmtOtc, true, true}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CCvtScrBase> overlay = c.host->DataHandler()->CreateScrHandler(1, 1);
    EXPECT_NE(dynamic_cast<CCSHM4FX*>(overlay.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CCSHM4FXOepBelhav*>(overlay.get()) != nullptr, c.broker);
    EXPECT_EQ(dynamic_cast<CCSHM4FXOepVmtOtc*>(overlay.get()) != nullptr, c.oneLine);
    std::unique_ptr<CCvtScrBase> price = c.host->DataHandler()->CreateScrHandler(0, 1);
    EXPECT_EQ(dynamic_cast<CCSHM4FX*>(price.get()), nullptr);
  }
}

}  // namespace
