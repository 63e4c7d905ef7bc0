#pragma once
// Fixture of the optimisation screen's tests: the engine started on a data
// folder of the test's own (formula rows stored through the formula store
// and compiled by the real compiler), the home's message texts, a Qt
// application on the offscreen platform, recorded message boxes, a chart
// screen window that records the notices it gets, and the screen created
// as the chart screen creates it (pop-up frame) and set up with "INIT" and
// "SETCHART".
// Engine headers come before Qt's (the engine has members named "signals").
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "SySignal.h"
#include "strevo2.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CompiledData.h"
#include "CrossoverFormula.h"
#include "OptimizeReportDlg.h"
#include "QNLog.h"
#include "SysOptimizationDlg.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

namespace sysopttest {

namespace fs = std::filesystem;

// The crossover whose LEN1 = 3 throws.
inline const std::string kCrossover = CrossoverFormula(true);

// The chart screen's window: counts the applied-result notices.
class ChartScreen : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == OptimizationSelectResultMessage()) {
      notices.push_back(wParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<WPARAM> notices;
};

class OptimizeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AfxWinInit();
    FInitMsgDb(QN_HOME_DATA);
  }

  void SetUp() override {
    AfxWinInit();
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("qsysopt_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "config");
    compiledtest::BuildFormulaDatabases(dir_);
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    oldCwd_ = fs::current_path();
    fs::current_path(dir_ / "bin");
    previousBox_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
      boxes_.push_back(text);
      captions_.push_back(caption);
      return IDOK;
    });
    init_qn2_strevo2(dir_.string().c_str());
    app_ = std::make_unique<CWinApp>("OskavinPRO");
    main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    app_->m_pMainWnd = &main_;
    chart_.CreateEx(0, AfxRegisterWndClass(0), "chart", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    series_ = chartManager_.NewOHLCData();
  }

  void TearDown() override {
    CloseScreen();
    chart_.DestroyWindow();
    app_->m_pMainWnd = nullptr;
    main_.DestroyWindow();
    app_.reset();
    chartManager_.DelStrategy();
    shutdown_qn2_strevo2();
    platform::SetMessageBoxHook(previousBox_);
    std::error_code ignored;
    fs::current_path(oldCwd_, ignored);
    fs::remove_all(dir_, ignored);
  }

  static void Store(const std::string& id, const std::string& expr, const std::string& parameter) {
    compiledtest::StoredFormula f;
    f.id = id;
    f.cls = "lsi";
    f.expr = expr;
    f.parameter = parameter;
    compiledtest::StoreFormula(f);
  }
  // The chart's strategy over stored signals.
  QN2::Strategy* ChartStrategy(const std::vector<std::string>& ids) {
    QN2::Strategy* s = chartManager_.NewStrategy();
    s->Setup(ids, "lsi");
    QN2::TradeProp prop = s->GetTradeProp();
    prop.maxBarsBack = 10;
    s->SetTradeProp(prop);
    return s;
  }
  // The crossover strategy over `bars` one-minute bars.
  QN2::Strategy* Crossover(int bars) {
    Store("Cross", kCrossover, "LEN1=2\r\nLEN2=4\r\n");
    compiledtest::FillMinuteSeries(*series_, bars, 7);
    return ChartStrategy({"Cross"});
  }

  // Creates the screen as the chart screen does and hands it the strategy.
  CSysOptimizationDlg& Open(QN2::Strategy* strategy) {
    CMapStringToString init;
    init.SetAt("DllNameKey", "QSysOptimization.DLL");
    screen_ = new CSysOptimizationDlg(&chart_);
    EXPECT_TRUE(screen_->CreateWnd(4, &init, SW_SHOW));
    Init(strategy);
    screen_->CallFunction(10, "SETCHART", 0, 0, reinterpret_cast<LPARAM>(static_cast<CWnd*>(&chart_)));
    Pump();
    return *screen_;
  }

  void CloseScreen() {
    if (!screen_) return;
    screen_->CloseWindow();
    Pump();
    screen_ = nullptr;
  }
  void Init(QN2::Strategy* strategy) {
    OptimizationTarget target{strategy, series_};
    screen_->CallFunction(10, "INIT", 0, 0, reinterpret_cast<LPARAM>(&target));
  }
  std::string Cell(CSpreadSheet& grid, LONG col, LONG row) { return grid.Grid()->CellText(col, row); }
  void SetRow(LONG row, double start, double end, double step) {
    screen_->Grid().SetFloat(3, row, start);
    screen_->Grid().SetFloat(4, row, end);
    screen_->Grid().SetFloat(5, row, step);
  }

  static void Pump() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      platform::PumpThreadMessages();
    }
  }
  static void Keep(QWidget* widget, const std::string& name) {
    const char* folder = std::getenv("SYSOPT_TEST_PICTURES");
    if (!folder || !widget) return;
    widget->grab().toImage().save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  static std::string Text(const char* key) { return FGetIdMsg(key); }

  fs::path dir_, oldCwd_;
  std::unique_ptr<CWinApp> app_;
  CWnd main_;
  ChartScreen chart_;
  QN2::IndiManager chartManager_;
  QN2::OHLCData* series_ = nullptr;
  CSysOptimizationDlg* screen_ = nullptr;
  std::vector<std::string> boxes_, captions_;

 private:
  platform::MessageBoxHook previousBox_;
};

}  // namespace sysopttest
