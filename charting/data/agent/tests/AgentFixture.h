#pragma once
// A test client of the agent: windows that record the 0x8ADE notices
// they receive, a master port with the test feed registered and attached,
// and helpers to play feed scripts and pump the thread's queue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QNCacheManager.h"
#include "QNDataManager.h"
#include "QnCommonData.h"
#include "platform/win.h"
#include "qnagent.h"

namespace agenttest {

struct Notice {
  int window;  // which client window
  int code;
  intptr_t data;
  bool operator==(const Notice&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << "{w" << n.window << " " << n.code << " " << n.data << "}";
}

// Every window of a test appends to one list, so the order across
// windows is the order of delivery.
class NoticeLog {
 public:
  HWND NewWindow() {
    const int index = static_cast<int>(windows_.size());
    HWND hwnd = CreateMessageWindow("QnAgentTestClient", "client", [this, index](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg == QN2::QN_NOTICE_MESSAGE) notices.push_back({index, static_cast<int>(wp), lp});
      return 0;
    });
    windows_.push_back(hwnd);
    return hwnd;
  }
  ~NoticeLog() {
    for (HWND w : windows_) DestroyWindow(w);
  }
  std::vector<int> Codes(int window) const {
    std::vector<int> codes;
    for (const Notice& n : notices) {
      if (n.window == window) codes.push_back(n.code);
    }
    return codes;
  }
  std::vector<Notice> notices;

 private:
  std::vector<HWND> windows_;
};

// Serves everything posted to the test thread.
inline void Pump() {
  MSG msg;
  for (int round = 0; round < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
    DispatchMessage(&msg);
  }
}

inline std::string TempFolder(const char* tag) {
  static int serial = 0;
  auto path = std::filesystem::temp_directory_path() /
              ("qnagent_" + std::string(tag) + "_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path.string();
}

// Fresh homes of the bar cache (common-data OVPATH_HOME), the user bar
// store ($QN_HOME) and the registry of the application profile
// ($QN_REGISTRY_FILE) for one test, with the stores' singletons closed
// before and after.
class StoreHomes {
 public:
  StoreHomes() : folder(TempFolder("homes")) {
    std::filesystem::create_directories(std::filesystem::path(folder) / "data" / "chart");
    std::filesystem::create_directories(std::filesystem::path(folder) / "User");
    Close();
    FnSetCommonData(OVPATH_HOME, folder);
    ::setenv("QN_HOME", folder.c_str(), 1);
    ::setenv("QN_REGISTRY_FILE", (folder + "/registry").c_str(), 1);
  }
  ~StoreHomes() {
    Close();
    CacheManager::SetClock({});
    ::unsetenv("QN_HOME");
    ::unsetenv("QN_REGISTRY_FILE");
    std::filesystem::remove_all(folder);
  }
  StoreHomes(const StoreHomes&) = delete;
  StoreHomes& operator=(const StoreHomes&) = delete;

  static void Close() {
    CacheManager::Shutdown();
    QuorvNet::QNDataManager::CDataManager::Finalize();
  }

  std::string folder;
};

class AgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TempFolder("agent");
    init_qn2_qnagent(folder.c_str());
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
      boxes.push_back(caption + ": " + text);
      return IDOK;
    });
    masterWindow = log.NewWindow();
    master = std::make_unique<QN2::QnPortWin>(masterWindow, 1);
    ASSERT_TRUE(master->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(master->Attach(""));
  }

  void TearDown() override {
    ports.clear();
    master.reset();
    shutdown_qn2_qnagent();
    platform::SetMessageBoxHook({});
    Pump();
    std::filesystem::remove_all(folder);
  }

  // A normal port on a window of its own; its window index is returned.
  QN2::QnPortWin& AddPort(int* window = nullptr) {
    HWND hwnd = log.NewWindow();
    if (window) *window = static_cast<int>(ports.size()) + 1;
    ports.push_back(std::make_unique<QN2::QnPortWin>(hwnd, 0));
    EXPECT_TRUE(ports.back()->Attach(""));
    return *ports.back();
  }

  void Play(const std::string& script) { master->QueryData("TestFeed.Play", script.c_str()); }
  std::string Journal() { return master->GetFeedInfo("TestFeed.Journal"); }
  void ClearJournal() { Play("clearjournal"); }
  // Journal lines that start with `prefix`.
  std::vector<std::string> JournalLines(const std::string& prefix) {
    std::vector<std::string> lines;
    std::string text = Journal();
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }
  void Connect() {
    master->Connect("OskavinPRO", "1.0", "login", "", "", "", "");
    Pump();
    log.notices.clear();
  }

  StoreHomes homes;
  std::string folder;
  NoticeLog log;
  HWND masterWindow = nullptr;
  std::unique_ptr<QN2::QnPortWin> master;
  std::vector<std::unique_ptr<QN2::QnPortWin>> ports;
  std::vector<std::string> boxes;
};

// A port that records notices as they are raised (no window), and can
// run an action on a notice.
class RecordingPort : public QN2::QnPort {
 public:
  RecordingPort() : QN2::QnPort(0) {}
  void Notify(QN2::QnNotify_MSG code, void* data) override {
    notices.push_back({0, code, reinterpret_cast<intptr_t>(data)});
    if (onNotice) onNotice(code, data);
  }
  std::vector<Notice> notices;
  std::function<void(int, void*)> onNotice;
};

}  // namespace agenttest
