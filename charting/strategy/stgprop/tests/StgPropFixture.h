#pragma once
// Fixture of the strategy property library's tests: a Qt application on the
// offscreen platform, the home's message texts, a formula store of the
// test's own (verified and unverified "lsi" and "msi" rows with their kind
// bits), test formulas in the engine's registry, a main window that answers
// the automatic-ordering query, recorded message boxes and beeps, and the
// library loaded by name as the chart screen loads it.
// Engine headers come before Qt's (the engine has members named "signals").
#include "FileManager.h"
#include "Formula.h"
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "TradeProp.h"
#include "strevo2.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QNLog.h"
#include "QnStgProp.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "platform/win.h"

namespace stgproptest {

namespace fs = std::filesystem;

inline const char* kFileColumns =
    "(id text, cls text, title text, date text, prototype text, property text, parameter text, desc text, "
    "titlemap text, etc text, password text, verified text, readonly text, attrset integer, expr text, "
    "unique(id, cls))";

inline void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A signal formula that keeps its trade properties, as the compiled
// strategy formula does.
struct KeepingFormula : QN2::Formula {
  QN2::TradeProp prop;
  QN2::TradeProp& GetTradeProp() override { return prop; }
  void SetTradeProp(const QN2::TradeProp& p) override { prop = p; }
};
inline QN2::Formula* NewKeeping() { return new KeepingFormula; }

// The main window of the application: answers 0x8AE2 with `autoOrder`.
class MainWindow : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 0x8AE2) {
      ++asked;
      return autoOrder;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int autoOrder = 0;
  int asked = 0;
};

// A formula row: id, class, verified, attrset, parameters, description.
struct Row {
  std::string id;
  std::string cls = "lsi";
  std::string verified = "1";
  std::string attrset = "480";  // all four kinds
  std::string parameter;
  std::string desc;
};

class StgPropTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AfxWinInit();
    FInitMsgDb(QN_HOME_DATA);
  }

  void SetUp() override {
    AfxWinInit();
    dir_ = fs::temp_directory_path() / ("qnstgprop_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Exec((dir_ / "sysdata2.db").string(), "create table text(key text, value text);");
    Exec((dir_ / "usrdata2.db").string(), std::string("create table files") + kFileColumns +
                                              "; create table files_def" + kFileColumns + ";");
    QN2::FileManager::Initialize(dir_.string(), nullptr, nullptr, "");
    QN2::RegisterFormula("QL2SiFormula", "lsi", NewKeeping);
    QN2::RegisterFormula("QL2SiFormula", "msi", NewKeeping);
    QN2::RegisterFormula("OHLC", "bid", QN2::NewOHLCFormula);
    previousBox_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT type) {
      boxes_.push_back(text);
      captions_.push_back(caption);
      types_.push_back(type);
      return boxAnswer_;
    });
    previousBeep_ = platform::SetBeepHook([this](UINT) { ++beeps_; });
    app_ = std::make_unique<CWinApp>("OskavinPRO");
    main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    app_->m_pMainWnd = &main_;
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    module_ = platform::LoadModule("QnStgProp.dll");
    ASSERT_TRUE(module_) << platform::LastLoadError();
  }

  void TearDown() override {
    platform::mfc::SetModalHook(nullptr);
    host_.DestroyWindow();
    app_->m_pMainWnd = nullptr;
    main_.DestroyWindow();
    app_.reset();
    platform::SetBeepHook(previousBeep_);
    platform::SetMessageBoxHook(previousBox_);
    QN2::FileManager::Shutdown();
    fs::remove_all(dir_);
    // The library stays loaded for the whole program (its resources serve
    // the tests' own dialogs too).
  }

  void Store(std::string id, std::string cls = "lsi", std::string verified = "1", std::string attrset = "480",
             std::string parameter = "", std::string desc = "") {
    Store(Row{id, cls, verified, attrset, parameter, desc});
  }
  // The display records of a signal formula: one per kind, with the defaults.
  static std::string SignalRecords() {
    std::string text;
    for (int k = 0; k < 4; ++k) {
      QN2::SignalProperty p;
      p.Initialize(static_cast<QN2::SIGNAL>(k));
      text += "SIGNAL_0" + std::to_string(k + 1) + "=" + p.SerializeProp() + "\n";
    }
    return text;
  }
  void Store(const Row& r) {
    std::string sql = "insert into files values('" + r.id + "', '" + r.cls + "', '" + r.id + "', '', '', '" +
                      SignalRecords() + "', '" +
                      r.parameter + "', '" + r.desc + "', '', '', '', '" + r.verified + "', '', '" + r.attrset +
                      "', '')";
    Exec((dir_ / "usrdata2.db").string(), sql);
  }

  template <typename F>
  F Export(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(module_, name));
  }

  // Runs the dialog modally; `drive` acts on it while it is open and
  // returns the result to end with (nullopt: the dialog's own ending).
  static INT_PTR RunModal(CDialog& dialog, const std::function<std::optional<INT_PTR>(CDialog&)>& drive) {
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::Dialog) return IDCANCEL;
      auto* opened = static_cast<CDialog*>(loop.window);
      if (opened != &dialog) return nested_ ? nested_(*opened) : std::optional<INT_PTR>(IDCANCEL);
      return drive(dialog);
    });
    const INT_PTR result = dialog.DoModal();
    platform::mfc::SetModalHook(nullptr);
    return result;
  }

  // A button's click as its parent gets it (the owner of a modal dialog is
  // disabled, so the button's own click would not reach it).
  static void Click(CWnd& dialog, int id) {
    CWnd* button = dialog.GetDlgItem(id);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
  }

  static void Pump() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      platform::PumpThreadMessages();
    }
  }
  static void Keep(const QImage& image, const std::string& name) {
    if (const char* folder = std::getenv("STGPROP_TEST_PICTURES"))
      image.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  static std::string Text(const char* key) { return FGetIdMsg(key); }

  // The answer of dialogs opened from the one under test.
  static inline std::function<std::optional<INT_PTR>(CDialog&)> nested_;

  fs::path dir_;
  std::unique_ptr<CWinApp> app_;
  MainWindow main_;
  CWnd host_;
  platform::ModuleHandle module_ = nullptr;
  std::vector<std::string> boxes_, captions_;
  std::vector<UINT> types_;
  int boxAnswer_ = IDOK;
  int beeps_ = 0;

 private:
  platform::MessageBoxHook previousBox_;
  platform::BeepHook previousBeep_;
};

}  // namespace stgproptest
