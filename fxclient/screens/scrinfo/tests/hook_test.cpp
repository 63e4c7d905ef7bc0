// The main window's hook against linkpeer, which plays the strategy-charting
// application's end of the link with the application's own link library:
// what the hook posts after a logon, shutdown, order signals with
// automatic trading off and on, strategy-list records as copies of their
// own, and a foreign sender that is not heard.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "InfoFixture.h"
#include "platform/path.h"
#include "platform/storage.h"
#include "platform/win.h"
#include "platform/win_qt.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace infotest;

constexpr UINT kUserMessage = 9145;

// The automatic-trading screen's window as the hook sees it: what reaches
// it, each list copy read (and freed, as the screen does) when it comes.
struct Notice {
  LPARAM code;
  std::string text;
  const void* at;
};

class MainWindowHook : public InfoScreen {
 protected:
  void SetUp() override {
    InfoScreen::SetUp();
    ASSERT_NE(Open("main", R"(<dialog frame-size="0" width="300" height="200">
      <button name="btnMAX" left="0" top="0" width="40" height="20"/></dialog>)"),
              nullptr);
    IOleWindow* ole = nullptr;
    ASSERT_EQ(dialog_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)), S_OK);
    ole->GetWindow(&main_);
    ole->Release();
    ASSERT_EQ(Export<ControlHandler>("Mnf_Create")(Find("btnMAX")), 1);
    trading_ = CreateMessageWindow("QnTradingScreen", "", [this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m != kUserMessage) return 0;
      if (l >= 404 && l <= 407) {
        const char* copy = reinterpret_cast<const char*>(w);
        notices_.push_back({l, copy, copy});
        delete[] copy;
      } else {
        notices_.push_back({l, "", reinterpret_cast<const void*>(w)});
      }
      return 0;
    });
    Set_OpenATWnd(trading_);
    Set_ATOperation(0);
    Set_hSTWnd(nullptr);
    while (OnPopSignalDetails()) {
    }
  }
  void TearDown() override {
    peers_.clear();
    // Notices still on their way are taken (and their copies freed) before
    // the window goes.
    platform::PumpThreadMessages();
    Set_OpenATWnd(nullptr);
    Set_STProcess(0);
    Set_hSTWnd(nullptr);
    DestroyWindow(trading_);
    InfoScreen::TearDown();
  }

  // A linkpeer naming the hooked window; `ours` as the client's own start
  // would register it.
  qntest::PeerProcess& Peer(bool ours) {
    peers_.push_back(std::make_unique<qntest::PeerProcess>(
        "linkpeer", std::chrono::seconds(60), qntest::PumpUntilReadable,
        std::vector<std::string>{std::to_string(reinterpret_cast<uintptr_t>(main_)) + "|S0001|demo0001|;;;"}));
    qntest::PeerProcess& peer = *peers_.back();
    EXPECT_TRUE(peer.Expect("READY"));
    if (ours) Set_STProcess(peer.pid());
    return peer;
  }
  void Do(qntest::PeerProcess& peer, const std::string& command) {
    ASSERT_TRUE(peer.Command(command));
    ASSERT_TRUE(peer.Expect("OK " + command)) << command;
  }
  // Pumps until `done` holds (bounded; a lost message fails instead of hanging).
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      platform::PumpThreadMessages();
      pollfd p{platform::ThreadQueueWakeFd(), POLLIN, 0};
      ::poll(&p, 1, 20);
    }
    return true;
  }
  void Drain() { platform::PumpThreadMessages(); }
  std::vector<std::string> Texts(LPARAM code) {
    std::vector<std::string> texts;
    for (const Notice& n : notices_)
      if (n.code == code) texts.push_back(n.text);
    return texts;
  }
  std::string Gdi(const char* name) {
    BSTR text = nullptr;
    Find(name)->get_GDI(&text);
    std::string out = SjisFromBSTR(text);
    SysFreeString(text);
    return out;
  }
  HWND main_ = nullptr;
  HWND trading_ = nullptr;
  std::vector<Notice> notices_;
  std::vector<std::unique_ptr<qntest::PeerProcess>> peers_;
};

TEST_F(MainWindowHook, ALogonIsAnsweredWithTheSwitchAndThenTheListRequest) {
  EXPECT_EQ(Gdi("btnMAX"), "capmax_b");
  qntest::PeerProcess& peer = Peer(true);
  Do(peer, "list GoldenCross|Breakout||Swing");
  Do(peer, "logon 0");
  ASSERT_TRUE(PumpUntil([&] { return !Texts(404).empty(); })) << "the list the 0x2024 request brought";
  EXPECT_EQ(Texts(404), std::vector<std::string>{"GoldenCross|Breakout||Swing"});
  DWORD owner = 0;
  GetWindowThreadProcessId(Get_hSTWnd(), &owner);
  EXPECT_EQ(owner, static_cast<DWORD>(peer.pid())) << "the link window is the application's";
  EXPECT_TRUE(peer.Expect("FRAME UM_AUTOORDER 0")) << "the switch as it stands, before the list";

  Set_ATOperation(1);
  Do(peer, "logon 1");
  EXPECT_TRUE(peer.Expect("FRAME UM_AUTOORDER 1"));
  Do(peer, "shutdown");
  ASSERT_TRUE(PumpUntil([] { return Get_hSTWnd() == nullptr; })) << "the shutdown forgets the link window";
}

TEST_F(MainWindowHook, SignalsReachTheQueueOnlyWhileAutomaticTradingIsOn) {
  qntest::PeerProcess& peer = Peer(true);
  Do(peer, "signal GoldenCross LE 2USD/JPY Buy At Market - Buy #10000");
  Drain();
  EXPECT_EQ(OnGetSignalDetails(), nullptr) << "off: no queue entry";
  EXPECT_TRUE(Texts(403).empty()) << "off: no post";

  Set_ATOperation(1);
  Do(peer, "signal GoldenCross SE 2EUR/JPY Sell At Market - Sell #2000");
  Do(peer, "signal Breakout LX 2xnj_mxn_jpy Exit At Market - Exit #300");
  ASSERT_TRUE(PumpUntil([&] { return Texts(403).size() == 2; }));
  const char* first = static_cast<const char*>(OnGetSignalDetails());
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first + 604, "GoldenCross");
  EXPECT_STREQ(first + 200, "SE");
  EXPECT_STREQ(first + 300, "At Market - Sell #2000");
  ASSERT_EQ(OnPopSignalDetails(), 1);
  const char* second = static_cast<const char*>(OnGetSignalDetails());
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second + 0, "2xnj_mxn_jpy");
  EXPECT_EQ(OnPopSignalDetails(), 1);
  EXPECT_EQ(OnPopSignalDetails(), 0) << "one entry per signal";
}

TEST_F(MainWindowHook, SignalRecordsOfAnySizeAreCutOrCopiedWholeOverAnEmptyBuffer) {
  qntest::PeerProcess& peer = Peer(true);
  Set_ATOperation(1);
  // A whole record naming a strategy, a short one after it, a long one.
  Do(peer, "raw 403 1308 2USD/JPY" + std::string(596, ' ') + "Stale");
  Do(peer, "raw 403 5 2EUR/");
  Do(peer, "raw 403 4000 2GBP/JPY");
  ASSERT_TRUE(PumpUntil([&] { return Texts(403).size() == 3; }));
  struct Case {
    const char* name;
    const char* symbol;
    const char* strategy;
  } cases[] = {{"whole", "2USD/JPY", "Stale"}, {"short", "2EUR/", ""}, {"long", "2GBP/JPY", ""}};
  for (const Case& c : cases) {
    const char* record = static_cast<const char*>(OnGetSignalDetails());
    ASSERT_NE(record, nullptr) << c.name;
    EXPECT_EQ(std::string(record, strnlen(record, 100)).substr(0, std::strlen(c.symbol)), c.symbol) << c.name;
    EXPECT_STREQ(record + 604, c.strategy) << c.name << ": nothing of the record before it";
    ASSERT_EQ(OnPopSignalDetails(), 1);
  }
  EXPECT_EQ(OnPopSignalDetails(), 0) << "one entry per record";
}

TEST_F(MainWindowHook, EachListRecordGoesOnAsACopyOfItsOwn) {
  qntest::PeerProcess& peer = Peer(true);
  // Three records before the screen handles any: none overwrites another.
  Do(peer, "add Alpha");
  Do(peer, "delete Alpha");
  Do(peer, "raw 407 4 Beta");
  Do(peer, "raw 404 12000 " + std::string(9000, 'n'));
  Do(peer, "raw 405 3 abc");  // no terminator of its own
  ASSERT_TRUE(PumpUntil([&] { return notices_.size() == 5; }));
  // The library's records and linkpeer's own raw ones travel on two
  // threads: their order between each other is not fixed.
  std::vector<std::string> added = Texts(405);
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{"Alpha", "abc"}));
  EXPECT_EQ(Texts(406), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(Texts(407), std::vector<std::string>{"Beta"});
  ASSERT_EQ(Texts(404).size(), 1u);
  EXPECT_EQ(Texts(404)[0], std::string(8191, 'n')) << "cut to 8191 bytes and a zero";
}

// The trading screen closes before it took a record: the record's copy is
// freed with the screen's window (the sanitizers' leak check sees it). The
// screen is a window of a thread that never takes its messages.
TEST_F(MainWindowHook, AListRecordTheClosingScreenNeverTookIsFreed) {
  qntest::PeerProcess& peer = Peer(true);
  std::promise<HWND> made;
  std::promise<void> close;
  std::thread screenThread([&] {
    const HWND screen =
        CreateMessageWindow("QnTradingScreen", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    made.set_value(screen);
    close.get_future().wait();
    DestroyWindow(screen);
  });
  const HWND screen = made.get_future().get();
  Set_OpenATWnd(screen);
  Do(peer, "raw 405 5 Gone");
  EXPECT_TRUE(notices_.empty()) << "the record went to the screen that closes";
  close.set_value();
  screenThread.join();
  EXPECT_FALSE(IsWindow(screen));
}

TEST_F(MainWindowHook, AForeignSenderIsNotHeard) {
  // The general log, so that each dropped message can be read there.
  auto& folder = uxtest::ControlFolder::Folder();
  std::filesystem::create_directories(folder.Root() / "logs");
  ASSERT_EQ(ReInitLog((folder.Root() / "logs" / "hook.log").c_str(), 0), 1);
  qntest::PeerProcess& ours = Peer(true);
  Do(ours, "logon 1");
  ASSERT_TRUE(PumpUntil([] { return Get_hSTWnd() != nullptr; }));
  const HWND link = Get_hSTWnd();
  Set_ATOperation(1);
  qntest::PeerProcess& foreign = Peer(false);
  Do(foreign, "logon 1");
  Do(foreign, "signal GoldenCross LE 2USD/JPY Buy At Market - Buy #10000");
  Do(foreign, "raw 404 4 Evil");
  Do(foreign, "shutdown");
  // The started application's own link window, named by another process.
  Do(foreign, "post 0x2021 1 " + std::to_string(reinterpret_cast<uintptr_t>(link)));
  // Ours says something after them. The two peers' messages come on
  // connections of their own, so theirs may still be on the way: the
  // queue is served until each of theirs was dropped and logged.
  Do(ours, "raw 405 5 Mine");
  const std::string from = " from process " + std::to_string(foreign.pid()) + " dropped: not the started application";
  auto count = [&](const std::string& what) {
    const std::string log = folder.Read("logs/hook.log");
    size_t n = 0;
    for (size_t at = log.find(what + from); at != std::string::npos; at = log.find(what + from, at + 1)) ++n;
    return n;
  };
  // The writer appends in its own time.
  EXPECT_TRUE(PumpUntil([&] {
    return !Texts(405).empty() && count("UM_LOGON") >= 2 && count("UM_SHUTDOWN") >= 1 && count("link record") >= 2;
  })) << folder.Read("logs/hook.log");
  Drain();
  EXPECT_EQ(Get_hSTWnd(), link);
  EXPECT_EQ(OnGetSignalDetails(), nullptr);
  // Our application's own (empty) list may come in between; the foreign one never.
  for (const std::string& text : Texts(404)) EXPECT_NE(text, "Evil");
  EXPECT_TRUE(Texts(403).empty());
  // Each was logged with the foreign process: the logon (twice, with the
  // posted one), the shutdown, and the signal and list records.
  EXPECT_EQ(count("UM_LOGON"), 2u) << folder.Read("logs/hook.log");
  EXPECT_EQ(count("UM_SHUTDOWN"), 1u);
  EXPECT_EQ(count("link record"), 2u) << "the signal and the list";
  EXPECT_EQ(folder.Read("logs/hook.log").find("from process " + std::to_string(ours.pid()) + " dropped"),
            std::string::npos);
}

TEST_F(MainWindowHook, ALogonNamingAnotherProcessesWindowIsDropped) {
  qntest::PeerProcess& peer = Peer(true);
  Do(peer, "post 0x2021 1 " + std::to_string(reinterpret_cast<uintptr_t>(trading_)));
  Do(peer, "raw 405 5 Mine");
  ASSERT_TRUE(PumpUntil([&] { return !Texts(405).empty(); }));
  Drain();
  EXPECT_EQ(Get_hSTWnd(), nullptr);
}

TEST_F(MainWindowHook, TheEndOfTheStartedApplicationForgetsTheLink) {
  qntest::PeerProcess& peer = Peer(true);
  Do(peer, "logon 1");
  ASSERT_TRUE(PumpUntil([] { return Get_hSTWnd() != nullptr; }));
  PostMessage(main_, kStrategyAppEndedMessage, static_cast<WPARAM>(peer.pid() + 1), 0);
  Drain();
  EXPECT_NE(Get_hSTWnd(), nullptr) << "another process's end changes nothing";
  PostMessage(main_, kStrategyAppEndedMessage, static_cast<WPARAM>(peer.pid()), 0);
  ASSERT_TRUE(PumpUntil([] { return Get_hSTWnd() == nullptr; }));
  EXPECT_EQ(Get_STProcess(), 0);
  Do(peer, "raw 405 4 Late");
  Drain();
  EXPECT_TRUE(Texts(405).empty()) << "after its end the process is not heard";
}

}  // namespace

namespace {

using namespace infotest;

// The open screens are saved for the next start at the main window's end
// only when the configuration says the last run's screens reopen.
class MainWindowExitSave : public InfoScreen {};

TEST_F(MainWindowExitSave, TheOpenScreensAreSavedOnlyWhenTheyReopen) {
  _ST_LOGININFO login{};
  std::memcpy(login.szAccountId, "EX-000001", 9);
  std::memcpy(login.szUserId, "exitsave", 8);
  Set_LoginInfo(&login);
  char dir[1024] = {};
  ASSERT_TRUE(Get_UserDir(dir, sizeof dir));
  const std::filesystem::path user = platform::SlashPath(dir);
  // "VirScreenSave" = "ALL" saves every virtual screen (the list stream and
  // one storage a screen); otherwise only the current screen's frames.
  struct Case {
    int reopen;
    const char* virtualScreens;
    bool saved;
    bool everyScreen;
  } cases[] = {{1, "", true, false}, {1, "ALL", true, true}, {1, "all", true, true}, {1, "ALLX", true, false},
               {2, "ALL", false, false}, {3, "", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reopen) + " " + c.virtualScreens);
    SetCfgValue("SystemValue", "VirScreenSave", c.virtualScreens);
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(user);
    Load_AppConfig();
    _USER_APPCFG* config = nullptr;
    ASSERT_TRUE(Get_AppConfig(&config));
    config->nOpnScrTp = c.reopen;
    ASSERT_NE(Open("exitmain", R"(<dialog frame-size="0" width="200" height="100">
      <cell name="cellLink" left="0" top="0" width="0" height="0"/></dialog>)"),
              nullptr);
    ASSERT_EQ(Export<ControlHandler>("Mnf_Create")(Find("cellLink")), 1);
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
    platform::PumpThreadMessages();
    EXPECT_EQ(std::filesystem::exists(user / "openscr.grp"), c.saved);
    if (!c.saved) continue;
    const std::string file = (user / "openscr.grp").string();
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(std::u16string(file.begin(), file.end()).c_str(), nullptr,
                             STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    IStream* stream = nullptr;
    const HRESULT all = root->OpenStream(u"AllVirtualScreen", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (stream) stream->Release();
    stream = nullptr;
    const HRESULT one = root->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (stream) stream->Release();
    root->Release();
    EXPECT_EQ(all == S_OK, c.everyScreen);
    EXPECT_EQ(one == S_OK, !c.everyScreen);
  }
  SetCfgValue("SystemValue", "VirScreenSave", "");
  std::filesystem::remove_all(user);
  Set_LoginInfo(nullptr);
}

}  // namespace
