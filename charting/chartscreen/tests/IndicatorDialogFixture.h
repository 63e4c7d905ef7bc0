#pragma once
// The world of the indicator dialog tests: a Qt application on the
// offscreen platform, a home folder of the test's own (profile files,
// sounds), a formula store of "lid" formulas that compute from their
// parameters (one fails when run), recorded message boxes, and a chart
// control on sample bars with indicators from that store. Modal runs are
// answered through the window layer's modal hook, which hands the dialog
// to the test's driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "../../chartwnd/tests/ChartStore.h"
#include "ChartScreenUtil.h"
#include "FileManager.h"
#include "Formula.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "QuorvChartCtrl.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/rc.h"
#include "platform/sound.h"
#include "platform/win.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"
#include "qntest/TestName.h"

// The dialogs under test stay inside the chart screen library (hidden), so
// the fixtures and tests that hold them are hidden as well.
#pragma GCC visibility push(hidden)

namespace inddlgtest {

namespace fs = std::filesystem;

// Every line is the close times PERIOD / 10; the formulas named in
// `failing` fail every run with the engine's run-time error, those in
// `broken` with another standard exception.
struct ScaledClose : QN2::Formula {
  static inline std::set<std::string> failing, broken;
  void ExecIndicator(QN2::Indicator& indicator, QN2::OHLCData& data) override {
    if (failing.count(indicator.GetTitle())) throw QN2::QN2Error("division by zero");
    if (broken.count(indicator.GetTitle())) throw std::length_error("result: invalid value of length");
    const double factor = std::atof(indicator.GetIndiParam("PERIOD", 1).c_str()) / 10.0;
    const std::vector<double>& close = data.PriceVec(QN2::OHLCData::CLOSE);
    for (QN2::LineData& line : indicator.ResultLines()) {
      line.ResultVector() = close;
      for (double& v : line.ResultVector())
        if (v > -1e37) v *= factor == 0 ? 1 : factor;  // bars without a value stay so
    }
  }
};

// The chart's price item: open, high, low and close of its series.
struct PriceLines : QN2::Formula {
  void ExecIndicator(QN2::Indicator& indicator, QN2::OHLCData& data) override {
    const unsigned prices[] = {QN2::OHLCData::OPEN, QN2::OHLCData::HIGH, QN2::OHLCData::LOW, QN2::OHLCData::CLOSE};
    std::vector<QN2::LineData>& lines = indicator.ResultLines();
    for (size_t i = 0; i < lines.size() && i < 4; ++i) lines[i].ResultVector() = data.PriceVec(prices[i]);
  }
};

struct FormulaSpec {
  std::string id;
  int attributes = 0;
  std::string property = "LINE_01=Main,1,1,2,#ff0000";
  std::string parameter = "PERIOD=14\r\n";
  std::string desc;
  bool failing = false;
  std::string verified = "1";
  std::string cls = "lid";
};

inline std::vector<FormulaSpec> DefaultFormulas() {
  return {
      {"MACD", 0x10, "LINE_01=MACD,1,1,2,#ff0000\nLINE_02=Signal,1,2,1,#0000ff\nDRAW_REGION=2",
       "FAST=12\r\nSLOW=26\r\nPERIOD=9\r\n", "Moving average convergence"},
      {"bollinger", 0, "LINE_01=Upper,1,1,1,#008000,,,#c0ffc0,,,,1\nLINE_02=Lower,1,1,1,#008000,,,,,,,2\nDRAW_REGION=1",
       "PERIOD=20\r\n", "Bands"},
      {"Bol", 0, "LINE_01=Mid,1,1,1,#000000\nDRAW_REGION=1", "PERIOD=10\r\n", "Short name"},
      {"RSI", 0, "LINE_01=RSI,1,1,1,#ff00ff\nBASE_01=Mid,1,27,1,#808080\nDRAW_REGION=2", "PERIOD=14\r\n", "Strength"},
      {"HIDDEN", 0x400, "LINE_01=H,1,1,1,#000000", "PERIOD=5\r\n", "not offered"},
      {"Doji", 0x200, "LINE_01=Doji,2,9,1,#ff0000\nDRAW_REGION=1", "", "pattern"},
      {"Engulfing", 0x200, "LINE_01=Eng,2,9,1,#0000ff\nDRAW_REGION=1", "", "pattern"},
      {"Broken", 0x200, "LINE_01=B,2,9,1,#0000ff\nDRAW_REGION=1", "", "pattern that fails", true},
      {"DRAFT", 0, "LINE_01=D,1,1,1,#000000", "PERIOD=3\r\n", "not verified", false, "0"},
      {"OHLC", 0, "LINE_01=Open,1,1,1,#000000\nLINE_02=High,1,1,1,#000000\nLINE_03=Low,1,1,1,#000000\n"
       "LINE_04=Close,1,1,1,#000000\nDRAW_REGION=1", "", "the price series", false, "1", "bid"},
  };
}

class IndicatorDialogTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The pattern dialog's browser needs shared contexts from the start.
    if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qntest::InstallQtApplication();
    FInitMsgDb(QN_HOME_DATA);
  }

 protected:
  void SetUp() override {
    AfxWinInit();
    home_ = fs::temp_directory_path() /
            ("inddlg_" + std::to_string(getpid()) + "_" + qntest::TestFolderName());
    fs::remove_all(home_);
    fs::create_directories(home_ / "data" / "sound");
    fs::create_directories(home_ / "data" / "chart");
    fs::create_directories(home_ / "user");  // the installation has it; the chart folder below is made on writing
    FnSetCommonData("OVPATH_HOME", home_.string());
    qcchart::SetChartProfileHome(CString(home_.string()));
    CQuorvChartCtrl::SetBasePath(CString(home_.string()));
    MakeStore(DefaultFormulas());
    previousBox_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT type) {
      boxes_.push_back(text);
      boxTypes_.push_back(type);
      return IDOK;
    });
    previousSound_ = platform::SetSoundHook([this](const std::string& file, DWORD) { sounds_.push_back(file); });
    previousModal_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
        if (chosenFile_.empty()) return IDCANCEL;
        loop.fileDialog->SetPathName(chosenFile_.c_str());
        return IDOK;
      }
      if (loop.kind != platform::mfc::ModalLoop::Dialog || !driver_) return IDCANCEL;
      auto* dialog = static_cast<CDialog*>(loop.window);
      std::function<void(CDialog*)> driver = driver_;
      driver(dialog);
      return IDCANCEL;  // a driver that did not end the dialog leaves it cancelled
    });
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr, nullptr);
  }

  void TearDown() override {
    if (chart_) {
      if (chart_->GetSafeHwnd()) chart_->DestroyWindow();
      delete chart_;
      chart_ = nullptr;
    }
    host_.DestroyWindow();
    platform::mfc::SetModalHook(previousModal_);
    platform::SetSoundHook(previousSound_);
    platform::SetMessageBoxHook(previousBox_);
    store_.reset();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  void MakeStore(const std::vector<FormulaSpec>& formulas) {
    store_ = std::make_unique<charttest::ChartStore>(home_ / "store");
    QN2::RegisterFormula("QL2Formula", "lid", [] { return static_cast<QN2::Formula*>(new ScaledClose); });
    QN2::RegisterFormula("OHLC", "bid", [] { return static_cast<QN2::Formula*>(new PriceLines); });
    ScaledClose::failing.clear();
    ScaledClose::broken.clear();
    for (const FormulaSpec& f : formulas) {
      if (f.failing) ScaledClose::failing.insert(f.id);
      QN2::FileManager::GetInstance()->SaveFile({f.id, f.cls, f.id, "", "", f.property, f.parameter, f.desc, "", "", "",
                                                 f.verified, "0", std::to_string(f.attributes), ""});
    }
  }

  // A chart on 200 daily bars of "USDJPY_S" with the price series item;
  // `made` is a chart window of the test's own kind, not yet created.
  void MakeChart(CQuorvChartWnd* made = nullptr) {
    if (made) made->Create(&host_);
    chart_ = made ? made : CreateQuorvChartWnd(&host_);
    ASSERT_NE(chart_, nullptr);
    series_ = chart_->GetIndiManager()->NewOHLCData();
    series_->SetId(0);
    series_->SetPeriodProperty(QN2::Day, 1);
    std::vector<QN2::QnCandleData> bars(200);
    for (int i = 0; i < 200; ++i) {
      QN2::QnCandleData& c = bars[static_cast<size_t>(i)];
      c.time = 946857600 + i * 86400;
      c.close = 100 + 5 * std::sin(i / 9.0);
      c.open = c.close - 0.5;
      c.high = c.close + 1;
      c.low = c.open - 1;
      c.volume = 1000;
    }
    series_->SetData(bars.data(), 200);
    series_->SetSymbolCode("USDJPY");
    series_->SetSymbolName("USDJPY_S");
    chart_->SetOHLCData(series_);
    AddIndicator("OHLC", "bid");
    chart_->MoveWindow(0, 0, 800, 500);
  }

  // An indicator of the store added to the chart on the base series.
  QN2::Indicator* AddIndicator(const std::string& id, const char* cls = "lid") {
    QN2::Indicator* indicator = chart_->GetIndiManager()->NewIndicator();
    indicator->Setup(id, cls, false);
    indicator->SetOhlcId(0);
    try {
      indicator->ExecScript(*series_);
    } catch (const std::exception&) {
    }
    chart_->AddIndicator(indicator, -1, -1, "", 0);
    chart_->Redraw(1);
    return indicator;
  }

  // Runs the dialog modally, as its opener does with the module's resources
  // current, with the driver acting inside the modal run.
  template <typename Dialog>
  INT_PTR Run(Dialog& dialog, std::function<void(Dialog&)> drive) {
    AfxResourceModule scope("QCChart", 0);
    driver_ = [&](CDialog* d) { drive(*static_cast<Dialog*>(d)); };
    const INT_PTR result = dialog.DoModal();
    driver_ = nullptr;
    return result;
  }

  // The window pictured shows its controls whole; its picture is written
  // when INDDLG_TEST_PICTURES names a folder.
  static void Keep(CWnd& window, const std::string& name) {
    for (const std::string& fault : qntest::LayoutFaults(window)) ADD_FAILURE() << name << ": " << fault;
    if (const char* folder = std::getenv("INDDLG_TEST_PICTURES")) {
      QImage image = window.GetWidget()->grab().toImage();
      image.save(QString::fromStdString(std::string(folder) + "/" + name));
    }
  }

  static void Click(CWnd* parent, UINT id) {
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(parent->GetDlgItem(id)->GetSafeHwnd()));
  }

  fs::path home_;
  CWnd host_;
  CQuorvChartCtrl* chart_ = nullptr;
  QN2::OHLCData* series_ = nullptr;
  std::vector<std::string> boxes_;
  std::vector<UINT> boxTypes_;
  std::vector<std::string> sounds_;
  std::string chosenFile_;
  std::function<void(CDialog*)> driver_;
  std::unique_ptr<charttest::ChartStore> store_;

 private:
  platform::MessageBoxHook previousBox_;
  platform::SoundHook previousSound_;
  platform::mfc::ModalHook previousModal_;
};

}  // namespace inddlgtest

#pragma GCC visibility pop
