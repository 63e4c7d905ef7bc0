#pragma once
// A chart screen on real neighbours: a home folder of the test's own (the
// build's message texts, chart settings files, style files), the engine on
// a formula store the test fills, the data agent with the scripted test
// feed attached and connected, and a test main frame that answers the
// automatic-ordering question and records the symbol counts it is posted.
// Message boxes and modal dialogs are answered by the fixture and kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <cmath>
#include <string>
#include <vector>

#include "CompiledData.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNCacheManager.h"
#include "QNDataManager.h"
#include "QNLog.h"
#include "QNChildFrm.h"
#include "QNDocTemplate.h"
#include "QNMainFrame.h"
#include "QNMaster.h"
#include "QNWinIFManager.h"
#include "QnCommonData.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qnagent.h"
#include "strevo2.h"

namespace charttest {

namespace fs = std::filesystem;

// The application's main window as the chart screen sees it. A symbol
// change a screen tells it goes on to the test's other chart screens as the
// shell's workspace passes it: the symbol stored, the sender's group posted.
class TestMainFrame : public CQNMainFrame {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == qnwinif::NotifyChangeSymbolMessage()) {
      auto* sender = reinterpret_cast<CQNBaseDlg*>(wParam);
      for (CQNBaseDlg* screen : screens ? *screens : std::vector<CQCChartDlg*>{}) {
        if (screen == sender || !screen->m_hWnd) continue;
        screen->LastChangedSymbol(sender->LastChangedSymbol());
        screen->PostMessage(qnwinif::ListenChangeSymbolMessage(), 0, lParam);
      }
      ++symbolNotices;
      return 1;
    }
    if (message == MSG_AUTOORDER_STATE) {
      ++autoOrderQueries;
      return autoOrder;
    }
    if (message == MSG_SYMBOL_COUNT) {
      symbolCounts.push_back(static_cast<int>(wParam));
      return 0;
    }
    return CQNMainFrame::WindowProc(message, wParam, lParam);
  }
  LRESULT autoOrder = 0;
  int autoOrderQueries = 0;
  std::vector<int> symbolCounts;
  int symbolNotices = 0;
  const std::vector<CQCChartDlg*>* screens = nullptr;  // the test's open chart screens
};

inline void Pump() {
  MSG msg;
  for (int round = 0; round < 2000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++round) DispatchMessage(&msg);
}

class ChartScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FInitMsgDb(QN_HOME_DATA); }

  void SetUp() override {
    ::setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    AfxWinInit();
    platform::SetModuleFolder(QN_BIN_DIR);
    home_ = fs::temp_directory_path() / ("qcchart_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    for (const char* sub : {"data/chart", "data/style", "user/chart", "engine/log", "agent", "User"})
      fs::create_directories(home_ / sub);
    Close();
    FnSetCommonData(OVPATH_HOME, home_.string());
    ::setenv("QN_HOME", home_.c_str(), 1);
    ::setenv("QN_REGISTRY_FILE", (home_ / "registry").c_str(), 1);
    qcchart::AttachModule();
    compiledtest::BuildFormulaDatabases(home_ / "engine");
    init_qn2_strevo2((home_ / "engine").c_str());
    compiledtest::StoredFormula ohlc;
    ohlc.id = "OHLC";
    ohlc.cls = "bid";
    compiledtest::StoreFormula(ohlc);
    init_qn2_qnagent((home_ / "agent").c_str());
    previousBox_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    previousModal_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (auto* dialog = dynamic_cast<CDialog*>(loop.window)) dialogs.push_back(static_cast<int>(dialog->m_nTemplateId));
      if (answerModal) return answerModal(loop);
      return IDCANCEL;
    });
    app_ = std::make_unique<CWinApp>("OskavinPRO");
    frame_ = new TestMainFrame;
    ASSERT_TRUE(frame_->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700)));
    app_->m_pMainWnd = frame_;
    frame_->screens = &screens_;
    // Document-template screens need the application's document manager.
    app_->AddDocTemplate(
        new CMultiDocTemplate(1, RUNTIME_CLASS(CQNDocument), RUNTIME_CLASS(CQNChildFrm), RUNTIME_CLASS(CQnView)));
    masterWindow_ = CreateMessageWindow("QCChartTestMaster", "master", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    master_ = std::make_unique<QN2::QnPortWin>(masterWindow_, 1);
    ASSERT_TRUE(master_->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(master_->Attach(""));
    master_->Connect("OskavinPRO", "1.0", "login", "", "", "", "");
    Pump();
  }

  void TearDown() override {
    if (std::getenv("QCCHART_TEST_BOXES")) for (const std::string& b : boxes) std::fprintf(stderr, "box: %s\n", b.c_str());
    for (CQCChartDlg* screen : std::vector<CQCChartDlg*>(screens_)) CloseScreen(screen);
    Pump();
    if (frame_) frame_->DestroyWindow();
    frame_ = nullptr;
    app_->m_pMainWnd = nullptr;
    app_.reset();
    FShutDownMasterLib();
    master_.reset();
    if (masterWindow_) DestroyWindow(masterWindow_);
    shutdown_qn2_qnagent();
    shutdown_qn2_strevo2();
    platform::mfc::SetModalHook(previousModal_);
    platform::SetMessageBoxHook(previousBox_);
    Pump();
    Close();
    ::unsetenv("QN_HOME");
    ::unsetenv("QN_REGISTRY_FILE");
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  static void Close() {
    CacheManager::Shutdown();
    QuorvNet::QNDataManager::CDataManager::Finalize();
  }

  void Play(const std::string& script) {
    master_->QueryData("TestFeed.Play", script.c_str());
    Pump();
  }
  std::string Journal() { return master_->GetFeedInfo("TestFeed.Journal"); }
  std::vector<std::string> JournalLines(const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(Journal());
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }

  // A symbol of the feed with a master name and daily bars available.
  void AddSymbol(const std::string& code, const std::string& name) {
    Play("symbol " + code + " 1\nmaster " + code + " 2 " + name + "\nmaster " + code + " 17 1\nmaster " + code +
         " 16 1\nmaster " + code + " 15 1\nmaster " + code + " 18 1\nmaster " + code + " 19 1");
  }

  // A screen made as the library's entry makes it, with these parameters.
  CQCChartDlg* Open(UINT mode, std::vector<std::pair<std::string, std::string>> params = {}) {
    CMapStringToString init;
    init.SetAt("DllNameKey", "QCCHART.DLL");
    for (const auto& [key, value] : params) init.SetAt(key.c_str(), value.c_str());
    CWnd* parent = mode == 1 ? static_cast<CWnd*>(frame_) : nullptr;
    CQNBaseDlg* screen = qcchart::CreateChartScreen(parent ? parent : frame_, mode, &init, SW_SHOW);
    auto* chart = dynamic_cast<CQCChartDlg*>(screen);
    if (chart) screens_.push_back(chart);
    return chart;
  }

  void CloseScreen(CQCChartDlg* screen) {
    auto it = std::find(screens_.begin(), screens_.end(), screen);
    if (it == screens_.end()) return;
    screens_.erase(it);
    if (screen->CreateMode() == 1) {
      screen->DestroyWindow();
      delete screen;
    } else {
      screen->CloseWindow();
    }
    Pump();
  }

  // Daily bars "t:o:h:l:c:v" from the first day on, a gentle wave.
  static std::string DailyBars(long first, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      const double c = 100 + 10 * std::sin(i / 7.0) + i * 0.1;
      text += " " + std::to_string(first + i * 86400L) + ":" + std::to_string(c - 0.5) + ":" + std::to_string(c + 1) +
              ":" + std::to_string(c - 1) + ":" + std::to_string(c) + ":100";
    }
    return text;
  }

  static void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path home_;
  std::vector<std::string> boxes;
  std::vector<int> dialogs;
  std::function<std::optional<INT_PTR>(platform::mfc::ModalLoop&)> answerModal;
  TestMainFrame* frame_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  HWND masterWindow_ = nullptr;
  std::unique_ptr<QN2::QnPortWin> master_;
  std::vector<CQCChartDlg*> screens_;
  platform::MessageBoxHook previousBox_;
  platform::mfc::ModalHook previousModal_;
};

}  // namespace charttest
