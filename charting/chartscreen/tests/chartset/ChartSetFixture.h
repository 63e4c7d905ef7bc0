/*
 * Gives each chart settings test its own store, data port, application, main window, parent window
 * and chart, and takes them down again afterwards. SetUp leaves the chart for last, because
 * MakeChart creates it inside parent_ and sets up its price indicator through store_. Tests hand
 * chart_ and port_ to a dialog as plain pointers and run it with RunDialog, so both have to
 * outlive the modal run. Text and Selected read the controls back as strings for comparison.
 */
#pragma once
// The chart settings dialogs on a real chart control whose daily series
// "1002" (USDJPY_B) has its price indicator, with a data port on the test
// feed holding a small symbol master, and a main window that answers the
// automatic-ordering question.
#include "../../chartwnd/tests/ChartStore.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QuorvChartCtrl.h"
#include "QuorvChartWnd.h"
#include "settings/SettingsFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChartScreenUtil.h"
#include "QNMaster.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "qnagent.h"

namespace chartset {

// Texts of the keys these tests tell apart.
inline const char* const kMessages =
    "INSERT INTO message VALUES"
    " ('MCTT_DAT_SETUP', 'Setup'), ('MCTT_DAT_STYLE', 'Style'), ('MCTT_SYMBOL_OPTION', 'Options'),"
    " ('MCTW_SYMPROP_EMPTYPERIODTYPE', 'no interval'), ('MCTW_NOAPPLYTICKOVERLAY', 'no tick overlay'),"
    " ('MCTW_SYMBOLNOMONTHLY', 'no monthly'), ('MCTW_SYMBOLNOWEEKLY', 'no weekly'),"
    " ('MCTW_SYMBOLNODAILY', 'no daily'), ('MCTW_SYMBOLNOMINUTE', 'no minute'), ('MCTW_SYMBOLNOTICK', 'no tick'),"
    " ('MCTW_SYMBOLNOSECOND', 'no second'), ('MCFE_ERR_DATA_RANGE', 'bad range'), ('MCTW_YMINMAXUSER', 'bad scale'),"
    " ('MSBU_ERROR_AUTOORDER', 'auto order on'), ('MCTI_MSG_INPUTSTYLENAME', 'enter a style name'),"
    " ('MCTT_DAT_NOAPPLY', 'none'), ('MCTW_EXISTSAMESTYLE', '%s exists'),"
    " ('MCTW_NOSELECTSTYLEFORSAVE', 'no style to save'), ('MCTW_NOSELECTSTYLEDELETE', 'no style to delete'),"
    " ('MCTQ_CONFIRMDELETESTYLE', 'delete the style?'), ('RAZU_FILE_DAMAGED', 'damaged: %s');";

// The symbol master of the feed: names are pair and side.
inline const char* const kMaster =
    "connect\n"
    "master 1001 2 USDJPY_S\nmaster 1002 2 USDJPY_B\nmaster 1003 2 USDJPY_M\nmaster 2002 2 EURUSD_B\n"
    "master 1002 17 1\nmaster 1002 16 1\nmaster 1002 19 1\nmaster 1001 17 1\nmaster 2002 17 1\n"
    "master 7750F 2 NK900001\nmaster 7750F 17 1\n"
    "symbol 1001 1\nsymbol 1002 1\nsymbol 1003 1\nsymbol 2002 1\nsymbol 7750F 1\n"
    "refcodes USDJPY_S,USDJPY_B,USDJPY_M,EURUSD_B\n";

// The interval list of the installation.
inline const char* const kIntervals = "; intervals\nd|1|6|M\nM|5|3|D\nw|1|2|Y\nM|1|300|B\nd|1|3|Y\nT|1|1000|B\nm|1|100|Y\n";

// The application's main window: answers 0x8AE2 with `autoOrder`.
class MainWindow : public CWnd {
 public:
  // autoOrder is read when the message arrives, so a test can change the answer while a dialog is
  // already open. Other messages take the normal CWnd path.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 0x8AE2) return autoOrder;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int autoOrder = 0;
};

// A chart window whose strategy the test decides.
class TestChart : public CQuorvChartWnd {
 public:
  // Null until a test sets it. This class does not delete it, so the test keeps the object alive
  // while the chart may ask for it.
  QN2::Strategy* strategy = nullptr;
  QN2::Strategy* GetStrategy() override { return strategy; }
};

class ChartFixture : public screenbits::DialogFixture {
 protected:
  // The base SetUp goes first because the steps after it build their paths from home_. The symbol
  // master is played into the port after the feed is registered and attached.
  void SetUp() override {
    DialogFixture::SetUp();
    std::filesystem::create_directories(home_ + "/user/chart");
    WriteFile("data/chart/IntervalList.dat", kIntervals);
    store_ = std::make_unique<charttest::ChartStore>(home_ + "/store");
    CQuorvChartCtrl::SetBasePath(CString(home_));
    port_ = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(port_->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(port_->Attach(""));
    port_->QueryData("TestFeed.Play", kMaster);
    app_ = std::make_unique<CWinApp>("OskavinPRO");
    main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    // The application holds a plain pointer to a member of the fixture, which is why TearDown
    // resets it before main_ loses its window.
    app_->m_pMainWnd = &main_;
    parent_ = std::make_unique<CWnd>();
    ASSERT_TRUE(parent_->CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 700, 450, nullptr, nullptr));
    MakeChart();
  }
  // The chart goes before parent_, since destroying a parent window also destroys its child
  // windows. The fixture owns chart_ through a raw pointer, so the window is destroyed first if it
  // still has a handle, and then the object is deleted. The store goes after the chart whose
  // indicator it set up.
  void TearDown() override {
    if (chart_) {
      if (chart_->GetSafeHwnd()) chart_->DestroyWindow();
      delete chart_;
      chart_ = nullptr;
    }
    if (parent_ && parent_->GetSafeHwnd()) parent_->DestroyWindow();
    parent_.reset();
    app_->m_pMainWnd = nullptr;
    main_.DestroyWindow();
    app_.reset();
    FShutDownMasterLib();
    port_.reset();
    shutdown_qn2_qnagent();
    store_.reset();
    DialogFixture::TearDown();
  }

  // The sample daily bars of "1002" with the price indicator named by the chart's
  // "INDI_SEQUENCEID" property.
  void MakeChart() {
    chart_ = new TestChart;
    ASSERT_TRUE(chart_->Create(parent_.get()));
    data_ = chart_->GetIndiManager()->NewOHLCData();
    // Id 0 ties the parts together: the price indicator below names the same id in SetOhlcId, and
    // the tests ask for the main series' style and colours with 0.
    data_->SetId(0);
    data_->SetPeriodProperty(QN2::Day, 1);
    qcchart::FillPreviewCandles(data_);
    data_->SetSymbolCode("1002");
    data_->SetSymbolName("USDJPY_B");
    data_->GetSymbolInfo().decimals = 2;
    chart_->SetOHLCData(data_);
    QN2::Indicator* price = chart_->GetIndiManager()->NewIndicator();
    store_->SetUp(*price, "OHLC");
    price->SetOhlcId(0);
    // The four lines must exist before the loop indexes them. They are assigned straight from
    // price vectors 0 to 3 of the series, so no formula has to run here.
    price->ResultLines().resize(4);
    for (int i = 0; i < 4; ++i) price->ResultLines()[i].ResultVector() = data_->PriceVec(i);
    chart_->AddIndicator(price, -1, -1, "", FALSE);
    // The property holds the sequence id as decimal text. A test can overwrite it to point the
    // dialog at another indicator, as the overlaid series test does.
    CString seq;
    seq.Format("%d", price->GetSeqId());
    chart_->SetStringProperty("INDI_SEQUENCEID", 0, seq);
    chart_->SetQueryRange(0, 1000, 0);
    chart_->Redraw(1);
    chart_->MoveWindow(0, 0, 680, 420);
    chart_->Redraw(0);
  }
  QN2::Indicator* Price() const { return chart_->FindIndicator("OHLC", 0); }

  template <typename Dialog>
  INT_PTR RunDialog(Dialog& dialog, const std::function<void()>& body) {
    // The scope object has to live until Run returns, so that the module's resources stay current
    // for the whole modal run, including pages built while it lasts.
    AfxResourceModule scope("QCChart", 0);
    return DialogFixture::Run(dialog, body);
  }
  static std::string Text(CWnd* window, int id) {
    CString text;
    if (window) window->GetDlgItemText(id, text);
    return text.str();
  }
  // With nothing selected GetCurSel is negative, and the result is an empty string instead of a
  // lookup of item -1.
  static std::string Selected(CComboBox& combo) {
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text.str();
  }

  std::unique_ptr<charttest::ChartStore> store_;
  std::unique_ptr<QN2::QnPortWin> port_;
  std::unique_ptr<CWinApp> app_;
  MainWindow main_;
  std::unique_ptr<CWnd> parent_;
  TestChart* chart_ = nullptr;
  QN2::OHLCData* data_ = nullptr;
};

}  // namespace chartset
