#pragma once
// What the tests of the monitoring screens share: a home folder with its
// log and data folders and a message database, a main frame that records
// the signals it is given, a clock the test sets, and helpers to read
// files and lists.
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ManagerParts.h"
#include "QNLog.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "QnCommonData.h"
#include "SqliteDb.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"

namespace managertest {

namespace fs = std::filesystem;

// The signals the screens give the main frame, in order.
class RecordingFrame : public CQNMainFrame {
 public:
  std::vector<std::string> signals_;
  int Count(const std::string& name) const { return static_cast<int>(std::count(signals_.begin(), signals_.end(), name)); }

 protected:
  void DoBeginAlert() override { signals_.push_back("BeginAlert"); }
  void DoEndAlert() override { signals_.push_back("EndAlert"); }
  void DoBeginEvent() override { signals_.push_back("BeginEvent"); }
  void DoEndEvent() override { signals_.push_back("EndEvent"); }
};

// The message database every test of the program reads (opened once).
class Messages : public ::testing::Environment {
 public:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qnmanager_msg_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    SqliteDb db;
    db.Open((folder / "msgdata2.db").c_str());
    db.Exec("CREATE TABLE message (key TEXT, value TEXT);"
            "INSERT INTO message VALUES ('MCTT_ASK', 'ask'), ('MCTT_BID', 'bid'), ('MCTT_MID', 'mid'),"
            "('MQTT_DEFAULT_FONTNAME', 'DejaVu Sans');",
            -1);
    FInitMsgDb(folder.string());
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Local time of a day and hour.
inline time_t Local(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

inline std::vector<std::string> Row(const CListCtrl& list, int row) {
  std::vector<std::string> texts;
  const int columns = const_cast<CListCtrl&>(list).GetColumnCount();
  for (int column = 0; column < columns; ++column) texts.push_back(list.GetItemText(row, column).GetString());
  return texts;
}

// A home folder of the test's own, the shell's main frame and a fixed clock.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("qnmanager_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "log");
    fs::create_directories(home / "Data");
    FnSetCommonData(OVPATH_HOME, home.string());
    now = Local(2026, 12, 27, 10, 30, 0);
    qnmanagers::SetClock([this] { return now; });
    app = std::make_unique<CWinApp>("QNManager_tests");
    main = new RecordingFrame;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    app->m_pMainWnd = main;
  }
  void TearDown() override {
    platform::mfc::SetModalHook(nullptr);
    for (CQNBaseDlg* screen : screens) screen->CloseWindow();
    screens.clear();
    if (main) main->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app.reset();
    qnmanagers::SetClock(nullptr);
    fs::remove_all(home);
  }
  // A screen of the class made as the main frame makes it (create mode 4,
  // hidden), findable by its library's name.
  template <typename Screen>
  Screen* Open(const char* module, const char* library) {
    AfxResourceModule scope(module, 0);
    auto* screen = new Screen(main);
    CMapStringToString init;
    init.SetAt("DllNameKey", library);
    if (!screen->CreateWnd(4, &init, 0)) {
      delete screen;
      return nullptr;
    }
    FRegWindow(screen);
    screens.push_back(screen);
    return screen;
  }
  // Answers the next save-file dialog with the path (or Cancel when empty).
  void AnswerSave(const fs::path& path) {
    platform::mfc::SetModalHook([path](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::FileDialog) return std::nullopt;
      if (path.empty()) return INT_PTR{IDCANCEL};
      loop.fileDialog->SetPathName(path.c_str());
      return INT_PTR{IDOK};
    });
  }
  static std::string Utf8(const CString& sjis) { return platform::FromSjis(sjis.GetString()).toStdString(); }
  // Keeps the picture of a window for looking at it; the window shows its
  // controls whole.
  static void SavePicture(CWnd& window, const std::string& name) {
    for (const std::string& fault : qntest::LayoutFaults(window)) ADD_FAILURE() << name << ": " << fault;
    window.GetWidget()->grab().toImage().save(QString::fromStdString(std::string(QN_BIN_DIR) + "/../" + name));
  }

  fs::path home;
  time_t now = 0;
  std::unique_ptr<CWinApp> app;
  RecordingFrame* main = nullptr;
  std::vector<CQNBaseDlg*> screens;
};

}  // namespace managertest
