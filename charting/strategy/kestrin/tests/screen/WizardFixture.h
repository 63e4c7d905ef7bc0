#pragma once
// Fixture of the tests of the wizard's screens on the real store: the
// home's message database of the build, a data folder with the shipped
// catalogue, a formula store of the test's own, the application object
// with a test main frame that records what it is sent and answers the
// automatic-ordering question, and the strategy document of the screen.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../KestrinStore.h"
#include "KestrinState.h"
#include "QNLog.h"
#include "ScreenFixture.h"
#include "SignalCatalogue.h"
#include "StrategySections.h"
#include "platform/ipc.h"
#include "platform/mfc/app.h"
#include "qntest/OwnIpcScope.h"

namespace kestrintest {

namespace fs = std::filesystem;

// The application's main window as the wizard sees it.
class TestMainFrame : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kestrin::UM_SET_STRATEGY_BAR) {
      bars.push_back(wParam);
      return 1;
    }
    if (message == kestrin::UM_QUERY_AUTOORDER) {
      ++queries;
      return autoOrder;
    }
    if (message == kestrin::VerifiedListMessage()) {
      // What the main window reads of the block when the broadcast comes.
      std::string record;
      if (auto block = platform::SharedMemory::Open("__ql2Editor_to_Orvane_Memory_File__")) {
        if (void* view = block->MapView()) {
          record = std::string(static_cast<const char*>(view), 256).c_str();
          block->UnmapView(view);
        }
      }
      // Broadcasts of the other cases' windows find this case's block unchanged.
      if (!record.empty() && (records.empty() || records.back() != record)) records.push_back(record);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<WPARAM> bars;
  std::vector<std::string> records;
  int queries = 0;
  LRESULT autoOrder = 0;
};

// A window that keeps the wizard's own messages it is sent.
class RecordingPage : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= kestrin::UM_SHOW_SIGNAL_SETTING && message <= kestrin::UM_RESET_SIGNAL_SETTING) {
      messages.push_back(message);
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> messages;
};

class WizardTest : public ScreenTest {
 protected:
  static void SetUpTestSuite() { FInitMsgDb(QN_HOME_DATA); }

  void SetUp() override {
    ScreenTest::SetUp();
    // The cases of this program run at once as processes of their own: each
    // gets its own editor block.
    qntest::UseOwnIpcScope(::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir_ = fs::temp_directory_path() / ("kestrin_screen_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(std::string(QN_HOME_DATA) + "/active/KestrinIndex.dat", dir_ / "KestrinIndex.dat");
    SetKestrinFolder(dir_.string() + "/");
    SignalCatalogue::Destroy();
    OpenStore(dir_.string());
    app_ = std::make_unique<CWinApp>("OskavinPRO");
    frame_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    app_->m_pMainWnd = &frame_;
    page_.CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    kestrin::Caption() = FGetIdMsg("MWZT_CAPTION").c_str();
    kestrin::ModifiedFlag() = 0;
    kestrin::Document() = &document_;
  }
  void TearDown() override {
    kestrin::Document() = nullptr;
    page_.DestroyWindow();
    app_->m_pMainWnd = nullptr;
    frame_.DestroyWindow();
    app_.reset();
    QN2::FileManager::Shutdown();
    SignalCatalogue::Destroy();
    fs::remove_all(dir_);
    ScreenTest::TearDown();
  }

  static std::string Text(const char* key) { return FGetIdMsg(key); }
  // The first catalogue signal of that subcategory, as a node of the section.
  static std::unique_ptr<StrategyNode> Signal(const std::string& subcategory, int section) {
    for (const IndexData& r : SignalCatalogue::Instance()->records)
      if (r.subcategory == subcategory) {
        auto node = std::make_unique<StrategyNode>();
        node->FillFromIndex(r);
        node->sectionIndex = section;
        return node;
      }
    return nullptr;
  }
  static std::unique_ptr<StrategyNode> Operator(const char* op, int section) {
    auto node = std::make_unique<StrategyNode>();
    node->category = node->signalName = node->conditionParams = op;
    node->sectionIndex = section;
    return node;
  }
  // A small strategy: an RSI trend in LE.
  void FillDocument() {
    document_.ClearAll();
    document_.roots[0].AddChild(Operator("AND", 0))->AddChild(Signal("\x83\x49\x83\x56\x83\x8C\x81\x5B\x83\x5E\x81\x5B", 0));
  }
  static QN2::FileManager::Texts Stored(const std::string& id) {
    return QN2::FileManager::GetInstance()->GetFile(id, "msi", 0, true);
  }

  fs::path dir_;
  std::unique_ptr<CWinApp> app_;
  TestMainFrame frame_;
  RecordingPage page_;
  StrategySections document_;
};

}  // namespace kestrintest
