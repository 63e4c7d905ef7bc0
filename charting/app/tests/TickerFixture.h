/*
 * Sets up one ticker test and lets it steer and observe the ticker. SetUp installs the hooks, then
 * creates the application, the spy frame and the agent's port, and connects the feed last;
 * TearDown takes the container down before the frame and the port. A test scripts the feed with
 * Play, which pumps messages before it returns, and can then read the journal, the recorded timers
 * and message boxes, the frame's counters or a painted picture. Time and cursor stand still until
 * the test changes them.
 */
#pragma once
// The ticker on real neighbours: a home folder of the test's own with the
// build's message texts, the data agent with the scripted test feed
// attached and connected, a main frame that relays notices and answers
// the ticker's questions, and the strips' timers, tick count and cursor
// under the test's control.
#include "TickerWindows.h"
// The engine's headers (through the ticker's) come before Qt.
#include <QApplication>
#include <QImage>
#include <QMainWindow>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MainFrm.h"
#include "QNBaseDlg.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QNWinIFManager.h"
#include "QnCommonData.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qnagent.h"

namespace tickertest {

namespace fs = std::filesystem;

inline std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Runs a fixed number of rounds because handling one message may post another. It does not sleep
// or wait for a condition, so work that needs real time to pass may still be pending afterwards.
inline void Pump() {
  for (int round = 0; round < 30; ++round) {
    platform::PumpThreadMessages();
    QApplication::processEvents();
  }
}

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The main frame as the ticker sees it: the notice relay and the answers
// to the docking questions; nothing else of the frame runs.
class SpyFrame : public CMainFrame {
 public:
  // Does not call the base class, so the window gets the plain "AfxWnd" class whatever CMainFrame
  // would choose.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    cs.lpszClass = "AfxWnd";
    return TRUE;
  }
  // The message numbers come from calls with a name, so they are compared one by one rather than
  // in a switch. The two questions are answered at once; the other notices are counted and go on
  // to CWnd's default handling, bypassing CMainFrame's own.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == TickerMessage("GetIsTickerDocking")) return docked;
    if (message == TickerMessage("GetIsTickerFloating")) return floating;
    if (message == TickerMessage("DoToggleDockFloatTicker")) ++toggles;
    if (message == TickerMessage("DoHideTicker")) ++hides;
    if (message == TickerMessage("ChangedTickerContainerLayout")) ++layouts;
    return CWnd::DefWindowProc(message, wParam, lParam);
  }
  // The MFC frame deletes itself here; the empty override keeps the object alive after its window
  // is gone, and TearDown deletes it.
  void PostNcDestroy() override {}
  // What the frame's relay does with a notice of its port.
  void Relay(int code, int data = 0) {
    // Loops over a copy of the list, so a change to the registered windows cannot upset the
    // iteration. The notices are posted, and the Pump below delivers them.
    for (HWND window : std::vector<HWND>(NoticeWindows())) ::PostMessage(window, WM_QN_TICKER_NOTICE, code, data);
    Pump();
  }
  int docked = 1, floating = 0, toggles = 0, hides = 0, layouts = 0;
};

class TickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("ticker_home_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "data" / "Ticker");
    fs::create_directories(home / "user");
    fs::copy_file(fs::path(QN_BIN_DIR).parent_path() / "data" / "msgdata2.db", home / "data" / "msgdata2.db");
    FnSetCommonData("OVPATH_HOME", home.string());
    CQNWinIFManager::Instance()->HomePathName(home.string().c_str());
    // Answering IDOK keeps a message box from blocking the test, and its text is kept in boxes.
    // The hook returned here is put back by TearDown.
    previousBoxes = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    // A test's own modal handler decides first. Without one, a menu ends with 0, meaning no
    // command was chosen, and other modal loops end with IDCANCEL.
    previousModal = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (modal) return modal(loop);
      return loop.kind == platform::mfc::ModalLoop::Menu ? INT_PTR{0} : INT_PTR{IDCANCEL};
    });
    hooks.tickCount = [this] { return tick; };
    // No real timer starts: an entry maps window and id to the interval. Setting the same pair
    // again replaces the interval, and killing it removes the entry.
    hooks.setTimer = [this](HWND w, UINT_PTR id, UINT ms) { timers[{w, id}] = ms; };
    hooks.killTimer = [this](HWND w, UINT_PTR id) { timers.erase({w, id}); };
    hooks.cursor = [this](POINT& p) {
      if (!cursor) return false;
      p = *cursor;
      return true;
    };
    SetTickerHooks(&hooks);

    AfxWinInit();
    platform::SetModuleFolder(QN_BIN_DIR);
    AfxSetResourceHandle(AfxModuleHandle("OskavinPRO"));
    fs::create_directories(home / "agent");
    init_qn2_qnagent((home / "agent").c_str());
    app = std::make_unique<CWinApp>("ticker_tests");
    frame = new SpyFrame;
    // The qualified call creates a bare window directly, without the frame loading its resources.
    // If a fatal assertion fails from here on, GoogleTest skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(frame->CWnd::CreateEx(0, "AfxWnd", "frame", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                      nullptr));
    app->m_pMainWnd = frame;
    masterWindow = CreateMessageWindow("TickerTestMaster", "master", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
      return 0;
    });
    master = std::make_unique<QN2::QnPortWin>(masterWindow, 1);
    ASSERT_TRUE(master->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(master->Attach(""));
    // Each pair becomes a three-line script. For USDJPY_B it reads "symbol USDJPY_B 1", "master
    // USDJPY_B 2 USD/JPY Bid" and "master USDJPY_B 4 3". Play goes through the attached port, and
    // the symbols are in place before Connect.
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"USDJPY_B", "USD/JPY Bid"}, {"EURJPY_S", "EUR/JPY Ask"}, {"GBPUSD_M", "GBP/USD"}})
      Play("symbol " + code + " 1\nmaster " + code + " 2 " + name + "\nmaster " + code + " 4 3");
    master->Connect("OskavinPRO", "1.0", "login", "", "", "", "");
    Pump();
  }

  void TearDown() override {
    // The container goes first, while the frame and the feed it works with still exist; the Pump
    // then handles what its end left in the queue.
    container.reset();
    Pump();
    if (frame) frame->DestroyWindow();
    app->m_pMainWnd = nullptr;
    delete frame;
    frame = nullptr;
    FShutDownMasterLib();
    master.reset();
    if (masterWindow) DestroyWindow(masterWindow);
    shutdown_qn2_qnagent();
    app.reset();
    // The hooks are withdrawn only after the container and frame are gone, so a timer killed while
    // they close still reaches the map. They must be withdrawn before the fixture dies, because
    // the ticker was given the address of a member.
    SetTickerHooks(nullptr);
    platform::mfc::SetModalHook(previousModal);
    platform::SetMessageBoxHook(previousBoxes);
    Pump();
    fs::remove_all(home);
  }

  void Play(const std::string& script) {
    master->QueryData("TestFeed.Play", script.c_str());
    Pump();
  }
  std::string Journal() const {
    const char* text = master->GetFeedInfo("TestFeed.Journal");
    // A null answer becomes an empty string, since a std::string cannot be built from a null
    // pointer.
    return text ? text : "";
  }
  void ClearJournal() { Play("clearjournal"); }
  // The journal's lines that start with prefix.
  std::vector<std::string> JournalLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream in(Journal());
    // Only a match at the start of a line counts; an empty prefix returns the whole journal.
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }

  void WriteDefaults(const std::string& body) {
    // The body supplies just the entries, with their own line ends; the section header is added
    // here and the previous file is replaced.
    WriteBytes(home / "data" / "Ticker" / "Default.Dat", "[Default Symbols]\r\n" + body);
  }
  // SetUp creates "user" but not "user/Ticker", so a file found here was written during the test.
  fs::path UserTicker(const char* file) const { return home / "user" / "Ticker" / file; }

  // A container as the bar makes it: a window of its own with two rows.
  CQNTickerContainer* MakeContainer(int width = 600) {
    // Without a parent and with WS_CHILD removed from the bar's style, this is a top-level window.
    // A second call destroys the container of the first, so references from Strip do not survive
    // it.
    container = std::make_unique<CQNTickerContainer>();
    if (!container->Create(nullptr, RBS_AUTOSIZE | RBS_BANDBORDERS,
                           CQNTickerControlbar::kContainerStyle & ~WS_CHILD, kTickerContainerId))
      return nullptr;
    container->MoveWindow(0, 0, width, 60);
    container->ShowWindow(SW_SHOW);
    Pump();
    return container.get();
  }
  // A row out of range throws instead of reading past the end; -1 does too, as the cast turns it
  // into a huge index.
  CQNTickerQuote& Strip(int row) { return container->Rows().at(static_cast<size_t>(row))->Quote(); }
  std::vector<std::string> Codes(int row) {
    std::vector<std::string> codes;
    for (const TickerSymbol& s : Strip(row).Symbols()) codes.push_back(s.code.str());
    return codes;
  }
  // The strip as a picture: what one paint puts on the window's surface.
  QImage Picture(CQNTickerQuote& strip, BOOL live = FALSE) {
    CRect client;
    strip.GetClientRect(&client);
    QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
    // Magenta marks the pixels that Draw leaves untouched.
    image.fill(Qt::magenta);
    CDC dc;
    dc.AttachImage(&image);
    strip.Draw(&dc, live);
    // The device context must let go of the image before it is handed to the caller.
    dc.AttachImage(nullptr);
    return image;
  }
  // Where a point of a window's client area is on the screen, as Qt has it.
  static CPoint ScreenPoint(CWnd& wnd, int x, int y) {
    // Client coordinates start at the client widget where the window has one; the outer widget
    // serves otherwise.
    QWidget* widget = wnd.GetClientWidget() ? wnd.GetClientWidget() : wnd.GetWidget();
    const QPoint p = widget->mapToGlobal(QPoint(x, y));
    return CPoint(p.x(), p.y());
  }
  static COLORREF Pixel(const QImage& image, int x, int y) {
    // Qt keeps red in the high colour byte and COLORREF in the low one: a pure red pixel
    // 0xFFFF0000 becomes 0x000000FF, with the alpha dropped.
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }

  fs::path home;
  std::unique_ptr<CWinApp> app;
  SpyFrame* frame = nullptr;
  HWND masterWindow = nullptr;
  std::unique_ptr<QN2::QnPortWin> master;
  std::unique_ptr<CQNTickerContainer> container;
  TickerHooks hooks;
  DWORD tick = 1000;
  // While this is empty the cursor hook returns false and leaves the caller's point unchanged.
  std::optional<POINT> cursor;
  std::map<std::pair<HWND, UINT_PTR>, UINT> timers;
  std::vector<std::string> boxes;
  std::function<std::optional<INT_PTR>(platform::mfc::ModalLoop&)> modal;
  platform::MessageBoxHook previousBoxes;
  platform::mfc::ModalHook previousModal;
};

}  // namespace tickertest
