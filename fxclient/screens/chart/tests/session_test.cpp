// The FX chart screen against tradepeer through the session: the screen of
// the installation asks the history of its pair, the bars come in packets,
// and the chart is drawn once, when the series is complete, with the bars
// tradepeer tells for the same request.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ChartSessionFixture.h"
#include "CvtDataHandler.h"
#include "CvtFXHandlers.h"
#include "CvtScrBase.h"
#include "ModalScreen.h"
#include "OrderSession.h"
#include "PriceBar.h"
#include "UtlEngine.h"
#include "platform/loader.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ZBCrtDataLinker.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/EditionFiles.h"

namespace {

QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(
    new utltest::LoadedEngine(utltest::Section("VerUpdate", {{"Download", "FALSE"}}), QN_FX_HOME));

using namespace chartsession;



TEST_F(ChartSession, TheChartScreenDrawsTradepeersBarsOnceTheHistoryIsIn) {
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host);
  ASSERT_NE(series, nullptr);
  CCvtDataHandler* data = host->DataHandler();
  ASSERT_EQ(data->HandlerCount(), 1);
  // 200 one-minute bars of USD/JPY's first price type: more than one packet.
  ASSERT_TRUE(PumpUntil([&] { return data->Draws() > 0; }));
  EXPECT_EQ(data->Draws(), 1) << "drawn once, when the history was complete";
  EXPECT_EQ(data->DrawPending(), 0);
  EXPECT_EQ(series->Done(), 1);
  EXPECT_EQ(series->GetChartCond()->historyComplete, 1);
  const std::vector<PeerBar> told = Told("dump history 6082 3USD/JPY 200 0 1");
  ASSERT_EQ(told.size(), 200u);
  const _ST_DODPRICE* price = series->PriceBuffer();
  ASSERT_NE(price, nullptr);
  ASSERT_EQ(price->arrBars.GetSize(), 200);
  EXPECT_EQ(price->nLastIndex, 199);
  EXPECT_EQ(price->nTimeType, 1);
  EXPECT_EQ(price->nDecimals, 3);
  double highest = told[0].high, lowest = told[0].low;
  for (size_t k = 0; k < told.size(); ++k) {
    const _ST_DODPB& bar = price->arrBars[static_cast<INT_PTR>(told.size() - 1 - k)];
    const PeerBar& want = told[k];
    EXPECT_EQ(static_cast<int>(bar.dValue[PRICE_DATE]) + 19000000, want.date) << "bar " << k;
    EXPECT_EQ(static_cast<int>(bar.dValue[PRICE_TIME]), want.time) << "bar " << k;
    EXPECT_DOUBLE_EQ(bar.dValue[PRICE_OPEN], want.open) << "bar " << k;
    EXPECT_DOUBLE_EQ(bar.dValue[PRICE_HIGH], want.high) << "bar " << k;
    EXPECT_DOUBLE_EQ(bar.dValue[PRICE_LOW], want.low) << "bar " << k;
    EXPECT_DOUBLE_EQ(bar.dValue[PRICE_CLOSE], want.close) << "bar " << k;
    highest = std::max(highest, want.high);
    lowest = std::min(lowest, want.low);
  }
  EXPECT_DOUBLE_EQ(price->dHigh, highest);
  EXPECT_DOUBLE_EQ(price->dLow, lowest);
  Picture("scrchart_session.png");
}

// Once the history is drawn the series registers the pair's rates: the
// registration's answer and every pushed rate move the newest bar while
// they fall in its minute, and a rate of the next minute opens a bar there.
TEST_F(ChartSession, LiveRatesMoveTheLastBarAndOpenNewBarsOnTheirSlots) {
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host);
  ASSERT_NE(series, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return series->RealRecords() >= 1; })) << "the registration is answered";
  const _ST_DODPRICE* price = series->PriceBuffer();
  ASSERT_NE(price, nullptr);
  const int bars = price->nLastIndex + 1;
  ASSERT_GE(bars, 200);
  const _ST_DODPB* newest = &price->arrBars[price->nLastIndex];
  EXPECT_EQ(static_cast<int>(newest->dValue[PRICE_TIME]), 101500) << "the peer's clock is 10:15:00";

  Peer("set history_clock 20261230 101559");
  Peer("push rates");
  ASSERT_TRUE(PumpUntil([&] { return series->RealRecords() >= 2; }));
  EXPECT_EQ(price->nLastIndex + 1, bars) << "a rate of the same minute opens no bar";

  Peer("set history_clock 20261230 101600");
  Peer("push rates");
  ASSERT_TRUE(PumpUntil([&] { return series->RealRecords() >= 3; }));
  ASSERT_EQ(price->nLastIndex + 1, bars + 1);
  newest = &price->arrBars[price->nLastIndex];
  EXPECT_EQ(static_cast<int>(newest->dValue[PRICE_DATE]) + 19000000, 20261230);
  EXPECT_EQ(static_cast<int>(newest->dValue[PRICE_TIME]), 101600);
  EXPECT_DOUBLE_EQ(newest->dValue[PRICE_OPEN], newest->dValue[PRICE_CLOSE]);
  EXPECT_DOUBLE_EQ(newest->dValue[PRICE_HIGH], newest->dValue[PRICE_CLOSE]);
  EXPECT_GT(newest->dValue[PRICE_CLOSE], 100.0) << "a scaled yen rate";
  Picture("scrchart_session_live.png");
  // The left scale's price labels stand whole inside the window: the
  // columns after its frame line hold no text. The chart lies inside the
  // screen's border; the columns are counted from the chart's left edge.
  QWidget* shown = Shown();
  ASSERT_NE(shown, nullptr);
  const QImage image = shown->grab().toImage();
  RECT place{};
  ::GetWindowRect(static_cast<CChartWrapWnd*>(host)->GetSafeHwnd(), &place);
  POINT corner{place.left, place.top};
  ::ScreenToClient(::GetParent(static_cast<CChartWrapWnd*>(host)->GetSafeHwnd()), &corner);
  ASSERT_GE(corner.x, 0);
  // The rows of the chart's price panel, below the screen's tool bars.
  ASSERT_GE(image.height(), corner.y + 330);
  int dark = 0;
  for (int y = corner.y; y < corner.y + 320; ++y)
    for (int x = corner.x + 1; x <= corner.x + 3; ++x) dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
  EXPECT_EQ(dark, 0) << "a label is cut at the window's left edge";
}

// A fill-each-time chart of two pairs: once the compared pair is in use
// both series stand on one time line, and a rate pushed minutes later
// opens the skipped slots in both, each at its own last close, so bar i of
// either series keeps the same time.
TEST_F(ChartSession, TwoPairsOfAFillEachTimeChartKeepOneTimeLineInRealTime) {
  CChartWrap* host = nullptr;
  CCvtScrBase* first = OpenChart(&host, "scr\\FXChartEachTime.zsx");
  ASSERT_NE(first, nullptr);
  CCvtDataHandler* data = host->DataHandler();
  EXPECT_EQ(std::string(typeid(*data).name()), "15CCDH4FXEachTime");
  ASSERT_EQ(data->HandlerCount(), 2) << "the chart's pair and the compared one";
  ASSERT_TRUE(PumpUntil([&] { return data->Draws() > 0; }));
  CMultiChartManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  _ST_CRT_UNIT* record = Compared(manager, "AUD/JPY");
  ASSERT_NE(record, nullptr);
  _ST_CRT_UNIT& unit = *record;
  const int draws = data->Draws();
  Requests();
  ASSERT_EQ(host->ReloadCondition(&unit), 1);
  CCvtScrBase* second = data->ScreenHandler(1);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return data->Draws() > draws; }));
  // Both pairs' history came in one multi-symbol request.
  std::vector<int> histories;
  for (const auto& [code, length] : Requests())
    if (code == "6082") histories.push_back(length);
  EXPECT_EQ(histories, std::vector<int>{155}) << "one request for both pairs";
  const std::vector<PeerBar> told = Told("dump history 6082 3AUD/JPY 200 0 1");
  ASSERT_EQ(told.size(), 200u);
  const _ST_DODPRICE* compared = second->PriceBuffer();
  ASSERT_NE(compared, nullptr);
  ASSERT_GE(compared->nLastIndex, 199);
  for (size_t k = 0; k < told.size(); k += 50)
    EXPECT_DOUBLE_EQ(compared->arrBars[static_cast<INT_PTR>(199 - k)].dValue[PRICE_CLOSE], told[k].close)
        << "the compared pair's part of the answer, bar " << k;
  ASSERT_TRUE(PumpUntil([&] { return first->RealRecords() >= 1 && second->RealRecords() >= 1; }))
      << "both pairs registered";
  const _ST_DODPRICE* a = first->PriceBuffer();
  const _ST_DODPRICE* b = second->PriceBuffer();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a, b);
  auto sameLine = [&] {
    if (a->nLastIndex != b->nLastIndex) return testing::AssertionFailure() << a->nLastIndex << " vs " << b->nLastIndex;
    for (int i = 0; i <= a->nLastIndex; ++i)
      if (a->arrBars[i].dValue[PRICE_DATE] != b->arrBars[i].dValue[PRICE_DATE] ||
          a->arrBars[i].dValue[PRICE_TIME] != b->arrBars[i].dValue[PRICE_TIME])
        return testing::AssertionFailure() << "bar " << i << " " << a->arrBars[i].dValue[PRICE_TIME] << " vs "
                                           << b->arrBars[i].dValue[PRICE_TIME];
    return testing::AssertionSuccess();
  };
  EXPECT_TRUE(sameLine());
  const int bars = a->nLastIndex + 1;
  const double closeA = a->arrBars[a->nLastIndex].dValue[PRICE_CLOSE];
  const double closeB = b->arrBars[b->nLastIndex].dValue[PRICE_CLOSE];
  EXPECT_GT(std::abs(closeA - closeB), 0.001) << "two pairs, two prices";

  Peer("set history_clock 20261230 101800");
  const int recordsA = first->RealRecords(), recordsB = second->RealRecords();
  Peer("push rates");
  ASSERT_TRUE(PumpUntil([&] { return first->RealRecords() > recordsA && second->RealRecords() > recordsB; }));
  ASSERT_EQ(a->nLastIndex + 1, bars + 3) << "10:16 and 10:17 without trades, then 10:18";
  EXPECT_TRUE(sameLine());
  for (const _ST_DODPRICE* price : {a, b}) {
    EXPECT_EQ(static_cast<int>(price->arrBars[bars].dValue[PRICE_TIME]), 101600);
    EXPECT_EQ(static_cast<int>(price->arrBars[bars + 2].dValue[PRICE_TIME]), 101800);
  }
  EXPECT_DOUBLE_EQ(a->arrBars[bars].dValue[PRICE_CLOSE], closeA) << "an empty slot repeats the close before it";
  EXPECT_DOUBLE_EQ(b->arrBars[bars].dValue[PRICE_CLOSE], closeB);
  Picture("scrchart_eachtime_two_pairs.png");
}

// A compared pair of other decimals than the chart's own: its series takes
// the pair's decimals from the symbol master, so EUR/USD beside USD/JPY is
// drawn near 1.04 in five decimals.
TEST_F(ChartSession, AComparedPairKeepsItsOwnDecimals) {
  CChartWrap* host = nullptr;
  ASSERT_NE(OpenChart(&host, "scr\\FXChartEachTime.zsx"), nullptr);
  CCvtDataHandler* data = host->DataHandler();
  ASSERT_TRUE(PumpUntil([&] { return data->Draws() > 0; }));
  CMultiChartManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  _ST_CRT_UNIT* record = Compared(manager, "EUR/USD");
  ASSERT_NE(record, nullptr);
  _ST_CRT_UNIT& unit = *record;
  // The record applied as the compare dialog's OK applies it: the
  // manager writes it into the controls and asks the chart again (its
  // reload, in the module the engine loaded).
  using Reload = int (*)(CMultiChartManager*, _ST_CRT_UNIT*);
  auto reload = reinterpret_cast<Reload>(platform::FindExport(
      platform::LoadModule("scrchart.dll"), "_ZN18CMultiChartManager14ReloadControlsEP12_ST_CRT_UNIT"));
  ASSERT_NE(reload, nullptr);
  const int draws = data->Draws();
  ASSERT_EQ(reload(manager, &unit), 1);
  ASSERT_TRUE(PumpUntil([&] { return data->Draws() > draws && data->ScreenHandler(1); }));
  const _ST_DODPRICE* main = data->ScreenHandler(0)->PriceBuffer();
  const _ST_DODPRICE* compared = data->ScreenHandler(1)->PriceBuffer();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(compared, nullptr);
  EXPECT_EQ(main->nDecimals, 3);
  EXPECT_EQ(compared->nDecimals, 5);
  EXPECT_EQ(data->ScreenHandler(1)->GetChartCond()->pricePoint, 5);
  const std::vector<PeerBar> told = Told("dump history 6082 3EUR/USD 200 0 1", 5);
  ASSERT_EQ(told.size(), 200u);
  ASSERT_GE(compared->nLastIndex, 199);
  EXPECT_DOUBLE_EQ(compared->arrBars[compared->nLastIndex].dValue[PRICE_CLOSE], told[0].close);
  EXPECT_GT(compared->dLow, 1.0);
  EXPECT_LT(compared->dHigh, 1.1) << "EUR/USD's own scale";
  Picture("scrchart_eachtime_five_decimals.png");
}

TEST_F(ChartBookSession, OrdersAndPositionsOfThePairAreDrawnAsLines) {
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host);
  ASSERT_NE(series, nullptr);
  auto* orders = static_cast<CCSHM4FX*>(series->GetNext());
  ASSERT_NE(orders, nullptr) << "the order handler behind the series";
  auto* positions = static_cast<CCSHM4FX*>(orders->GetNext());
  ASSERT_NE(positions, nullptr) << "and the position handler behind it";
  ASSERT_TRUE(PumpUntil([&] { return orders->DrawingPasses() >= 1 && positions->DrawingPasses() >= 1; }));
  EXPECT_EQ(positions->RowsDrawn(), Held("positions"));
  const int working = Held("orders");
  EXPECT_GE(working, 1);
  EXPECT_GE(orders->RowsDrawn(), 1);
  EXPECT_LE(orders->RowsDrawn(), working) << "a second leg is drawn with its first";
  ASSERT_TRUE(PumpUntil([&] { return host->DataHandler()->Draws() >= 1; }));
  Picture("scrchart_session_lines.png");

  // The chart's order lines switched off, then on again: asked anew.
  int off = 0, on = 1;
  host->ChartFlag(1, 1, &off);
  ::SendMessage(host->GetSafeHwnd(), scrchart::kChartNotice, 8, 0);
  EXPECT_EQ(host->ShowOrderFlag(), 0);
  host->ChartFlag(1, 1, &on);
  ::SendMessage(host->GetSafeHwnd(), scrchart::kChartNotice, 8, 0);
  EXPECT_EQ(host->ShowOrderFlag(), 1);
  ASSERT_TRUE(PumpUntil([&] { return orders->DrawingPasses() >= 2; }));
  EXPECT_EQ(positions->DrawingPasses(), 1) << "only the orders were asked again";
}

}  // namespace

namespace {

// The rate list opens the chart on the pair of the row the user clicks.
class ChartFromRateList : public ChartSession {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path link = utltest::LoadedEngine::Folder() / "libscrboard.so";
    if (!fs::exists(link, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrboard.so", link);
    ChartSession::SetUp();
  }
  void TearDown() override {
    if (chart_) {
      utltest::EndScreen(chart_);
      chart_->Release();
    }
    ChartSession::TearDown();
  }
  // The row of the rate list that shows `pair`; -1 when none.
  LONG RowOf(const std::string& pair) {
    IUXDataRecordset* rows = Set("rs_grid");
    LONG count = 0;
    if (rows) rows->get_RecordCount(&count);
    for (LONG row = 0; row < count; ++row) {
      unsigned char* data = nullptr;
      LONG length = 0;
      if (rows->GetData(row, 1, &data, &length) != S_OK || !data) continue;
      const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length));
      if (text.rfind(pair, 0) == 0) return row;
    }
    return -1;
  }
  // A click on the pair column of `row`, as the user gives it.
  void ClickPairOf(LONG row) {
    IUXControl* grid = In(root_, "grid01");
    ASSERT_NE(grid, nullptr);
    RECT area{};
    grid->GetCtrlRect(&area);
    // The head is 24 pixels high, every row 22; the pair column 76 wide.
    const QPoint at(area.left + 38, area.top + 24 + 22 * static_cast<int>(row) + 11);
    QWidget* widget = Shown();
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  }
  // The other screen the click opened, with its chart host.
  CChartWrap* OpenedChart() {
    IUXMngFrame* frames = nullptr;
    CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                     reinterpret_cast<void**>(&frames));
    IEnumUnknown* bases = nullptr;
    if (!frames || frames->GetFrameBaseEnum(&bases) != S_OK || !bases) {
      if (frames) frames->Release();
      return nullptr;
    }
    CChartWrap* host = nullptr;
    IUnknown* base = nullptr;
    while (!host && bases->Next(1, &base, nullptr) == S_OK && base) {
      IUXControl* root = nullptr;
      base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
      void* data = nullptr;
      if (IUXControl* chart = root ? In(root, "chart") : nullptr) chart->get_UsrData(&data);
      if (data && !chart_) base->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&chart_));
      host = static_cast<CChartWrap*>(data);
      if (root) root->Release();
      base->Release();
    }
    bases->Release();
    frames->Release();
    return host;
  }
  // The opened chart's first series once its 200 bars are drawn and
  // `drawn` holds for it; null when that never comes.
  CCvtScrBase* DrawnSeries(CChartWrap* host, const std::function<bool(CCvtScrBase*)>& drawn) {
    CCvtScrBase* series = nullptr;
    const bool done = PumpUntil([&] {
      series = host->DataHandler() ? host->DataHandler()->ScreenHandler(0) : nullptr;
      const _ST_DODPRICE* price = series ? series->PriceBuffer() : nullptr;
      return price && host->DataHandler()->DrawPending() == 0 && price->arrBars.GetSize() == 200 && drawn(series);
    });
    return done ? series : nullptr;
  }
  // The chart screen shown and saved as build/pictures/<name>.
  void ChartPicture(const char* name) {
    IOleWindow* ole = nullptr;
    ASSERT_TRUE(chart_ && chart_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole);
    HWND window = nullptr;
    ole->GetWindow(&window);
    ole->Release();
    QWidget* widget = window ? CWnd::FromHandle(window)->GetWidget() : nullptr;
    ASSERT_NE(widget, nullptr);
    widget->show();
    QCoreApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(widget->grab().toImage().save(QString::fromStdString((folder / name).string())));
  }
  IUXFrameBase* chart_ = nullptr;  // the chart screen's root: a dialog or a frame
};

TEST_F(ChartFromRateList, AClickOnAPairOpensItsChartUnderTheScreensCaption) {
  OpenDialog("scr\\FXF4120.zsx");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(PumpUntil([&] { return RowOf("AUD/JPY") >= 0; })) << "the rate list shows AUD/JPY";
  const LONG row = RowOf("AUD/JPY");
  ASSERT_GE(row, 0);
  ClickPairOf(row);
  CChartWrap* host = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (host = OpenedChart()) != nullptr; })) << "the click opens the chart";
  // The bars drawn are tradepeer's AUD/JPY bars, whatever the screen's own
  // pair asked before the click's pair arrived.
  const std::vector<PeerBar> told = Told("dump history 6082 3AUD/JPY 200 0 1");
  ASSERT_EQ(told.size(), 200u);
  CCvtScrBase* series = DrawnSeries(host, [&](CCvtScrBase* s) {
    return s->PriceBuffer()->arrBars[0].dValue[PRICE_OPEN] == told.back().open;
  });
  ASSERT_NE(series, nullptr) << "the chart asks and draws AUD/JPY";
  EXPECT_EQ(series->GetChartCond()->symbolCode.substr(0, 7), "AUD/JPY") << "not the screen's own USD/JPY";
  const _ST_DODPRICE* price = series->PriceBuffer();
  double highest = 0;
  for (size_t k = 0; k < told.size(); ++k) {
    const _ST_DODPB& bar = price->arrBars[static_cast<INT_PTR>(told.size() - 1 - k)];
    EXPECT_DOUBLE_EQ(bar.dValue[PRICE_OPEN], told[k].open) << "bar " << k;
    highest = std::max(highest, told[k].high);
  }
  EXPECT_GE(price->dHigh, highest);
  EXPECT_LT(price->dHigh, highest + 1.0) << "the range is AUD/JPY's alone";
  // The field shows the pair and the caption names the screen.
  IUXControl* root = nullptr;
  chart_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
  ASSERT_NE(root, nullptr);
  root->Release();
  IUXControl* code = In(In(root, "codeData"), "code");
  ASSERT_NE(code, nullptr);
  BSTR value = nullptr;
  code->get_Value(&value);
  EXPECT_EQ(SjisFromBSTR(value), "AUD/JPY");
  SysFreeString(value);
  IUXControl* caption = In(root, "capTitle");
  ASSERT_NE(caption, nullptr);
  BSTR text = nullptr;
  caption->get_Text(&text);
  EXPECT_EQ(SjisFromBSTR(text), platform::Utf8ToSjis("チャート"));
  SysFreeString(text);
  ChartPicture("scrchart_from_ratelist.png");
}

// A pair of five decimals: the chart finds the pair's record in the
// session store's symbol master under its exchange, so its bars, its live
// rates and its scale are in fifths of a decimal, not in the yen pairs'
// thousandths.
TEST_F(ChartFromRateList, AFiveDecimalPairIsDrawnOnItsOwnScale) {
  OpenDialog("scr\\FXF4120.zsx");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(PumpUntil([&] { return RowOf("EUR/USD") >= 0; })) << "the rate list shows EUR/USD";
  ClickPairOf(RowOf("EUR/USD"));
  CChartWrap* host = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (host = OpenedChart()) != nullptr; })) << "the click opens the chart";
  const std::vector<PeerBar> told = Told("dump history 6082 3EUR/USD 200 0 1", 5);
  ASSERT_EQ(told.size(), 200u);
  CCvtScrBase* series = DrawnSeries(
      host, [](CCvtScrBase* s) { return s->GetChartCond()->symbolCode.rfind("EUR/USD", 0) == 0; });
  ASSERT_NE(series, nullptr) << "the chart asks and draws EUR/USD";
  const _ST_CRT_CF* condition = series->GetChartCond();
  EXPECT_EQ(condition->exchange, 3) << "the market the pairs are traded in";
  EXPECT_EQ(condition->pricePoint, 5) << "the symbol master's decimals of EUR/USD";
  const _ST_DODPRICE* price = series->PriceBuffer();
  EXPECT_EQ(price->nDecimals, 5);
  double highest = told[0].high, lowest = told[0].low;
  for (size_t k = 0; k < told.size(); ++k) {
    const _ST_DODPB& bar = price->arrBars[static_cast<INT_PTR>(told.size() - 1 - k)];
    EXPECT_DOUBLE_EQ(bar.dValue[PRICE_OPEN], told[k].open) << "bar " << k;
    EXPECT_DOUBLE_EQ(bar.dValue[PRICE_CLOSE], told[k].close) << "bar " << k;
    highest = std::max(highest, told[k].high);
    lowest = std::min(lowest, told[k].low);
  }
  EXPECT_GT(lowest, 1.0) << "EUR/USD near 1.04, not 104.321";
  EXPECT_LT(highest, 1.1);
  EXPECT_DOUBLE_EQ(price->dHigh, highest);
  EXPECT_DOUBLE_EQ(price->dLow, lowest);
  // The live rate of the pair comes in the same decimals and moves the
  // newest bar. The rate list registered the pair's last prices (7451)
  // before the chart: the chart's registration joins that one, so the
  // pushes reach both.
  const int records = series->RealRecords();
  Peer("push rates");
  ASSERT_TRUE(PumpUntil([&] { return series->RealRecords() > records; }));
  const double live = price->arrBars[price->nLastIndex].dValue[PRICE_CLOSE];
  EXPECT_GT(live, 1.0);
  EXPECT_LT(live, 1.1);
  ChartPicture("scrchart_five_decimals.png");
}

}  // namespace

namespace {


TEST_F(ChartLineActions, AmendCancelAndSettleOpenTheirScreensWithTheBooksOrderAndACancelSendsNothing) {
  CChartWrap* host = nullptr;
  ActOnLines(OpenChart(&host), "scrchart_line_amend.png");
}

// The Belhav broker's chart: its orders come from the broker order list
// 8805 (never the FX list 8603) through the broker's order handler, and its
// lines act through the standard inquiries and screens.
TEST_F(ChartLineActions, TheBelhavChartDrawsTheBrokerOrderListAndActsThroughTheStandardScreens) {
  Received();
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host, "scr\\FXChartBelhav.zsx");
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(std::string(typeid(*host).name()), "12CCW4FXBelhav");
  EXPECT_EQ(std::string(typeid(*host->DataHandler()).name()), "13CCDH4FXBelhav");
  ASSERT_NO_FATAL_FAILURE(ExpectBrokerOrderList(series, "17CCSHM4FXOepBelhav"));
  ASSERT_TRUE(PumpUntil([&] { return host->DataHandler()->Draws() >= 1; }));
  Picture("scrchart_belhav_lines.png");
  ActOnLines(series, "scrchart_belhav_line_amend.png");
}

}  // namespace

namespace {

// The period button opens the period dialog on the chart's summary; a bar
// count typed there and OK ask the chart again with that many bars.
// The tool bar against tradepeer: a pair picked from its list and an
// interval typed into it ask the chart again, and the bars drawn are the
// ones tradepeer tells for that pair in bars of that many minutes.
TEST_F(ChartSession, TheToolBarsPairListAndIntervalAskTheChartAgain) {
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host);
  ASSERT_NE(series, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return host->DataHandler()->Draws() >= 1; }));
  ASSERT_NO_FATAL_FAILURE(PickPair("EUR/USD"));
  ASSERT_TRUE(PumpUntil([&] {
    const _ST_DODPRICE* price = series->PriceBuffer();
    return series->GetChartCond()->symbolCode.rfind("EUR/USD", 0) == 0 && price && price->nDecimals == 5 &&
           host->DataHandler()->DrawPending() == 0;
  })) << "the chart asks and draws EUR/USD";
  IUXControl* gaps = In(In(root_, "tbGap"), "gaps");
  ASSERT_NE(gaps, nullptr);
  BSTR five = SysAllocStringSjis("5");
  gaps->put_Value(five);
  SysFreeString(five);
  const std::vector<PeerBar> told = Told("dump history 6082 3EUR/USD 200 0 5", 5);
  ASSERT_EQ(told.size(), 200u);
  ASSERT_TRUE(PumpUntil([&] {
    const _ST_DODPRICE* price = series->PriceBuffer();
    return price && host->DataHandler()->DrawPending() == 0 && price->arrBars.GetSize() == 200 &&
           price->arrBars[199].dValue[PRICE_TIME] == told[0].time && price->arrBars[0].dValue[PRICE_TIME] == told[199].time;
  })) << "the chart asks EUR/USD in five-minute bars";
  EXPECT_EQ(series->GetChartCond()->timeGap[1], 5);
  const _ST_DODPRICE* price = series->PriceBuffer();
  for (size_t k = 0; k < told.size(); k += 40)
    EXPECT_DOUBLE_EQ(price->arrBars[static_cast<INT_PTR>(199 - k)].dValue[PRICE_CLOSE], told[k].close) << "bar " << k;
  EXPECT_EQ(static_cast<int>(told[0].time - told[1].time) % 500, 0) << "bars five minutes apart";
  Picture("scrchart_toolbar_session.png");
}

TEST_F(ChartSession, ThePeriodDialogsBarCountAsksTheChartAgain) {
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host);
  ASSERT_NE(series, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return host->DataHandler()->Draws() >= 1; }));
  int dialogs = 0;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (!screen) return IDCANCEL;
    ++dialogs;
    BSTR count = nullptr;
    IUXControl* input = In(screen, "count");
    if (input) input->get_Value(&count);
    EXPECT_EQ(SjisFromBSTR(count), "200") << "the dialog shows the chart's bar count";
    SysFreeString(count);
    ordertest::SavePictureOf(loop.window->GetWidget(), "scrchart_period_dialog.png");
    BSTR typed = SysAllocStringSjis("120");
    if (input) input->put_Value(typed);
    SysFreeString(typed);
    screen->Release();
    return IDOK;
  };
  IUXControl* button = In(root_, "btnPeriod");
  ASSERT_NE(button, nullptr);
  RECT area{};
  button->GetCtrlRect(&area);
  QWidget* widget = Shown();
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                    QPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2));
  onModal_ = nullptr;
  ASSERT_EQ(dialogs, 1) << "the button opened the period dialog";
  ASSERT_TRUE(PumpUntil([&] {
    const _ST_DODPRICE* price = series->PriceBuffer();
    return price && price->arrBars.GetSize() == 120 && host->DataHandler()->DrawPending() == 0;
  })) << "the chart asks 120 bars";
  EXPECT_EQ(series->GetChartCond()->barCount, 120);
  EXPECT_EQ(series->GetChartCond()->symbolCode.substr(0, 7), "USD/JPY") << "the pair is kept";
  Picture("scrchart_period_applied.png");
}

}  // namespace

namespace {

// Inquiry replies the server cuts short: five bytes or less open nothing;
// an amend reply cut inside its fields opens the amend screen with what it
// holds, the rest empty. Nothing reaches the book either way.
TEST_F(ChartLineActions, RepliesCutShortOpenNothingOrReadEmptyFields) {
  ASSERT_NE(OpenChartWithLines(), nullptr);
  std::string number, qty;
  for (const auto& o : Book("orders"))
    if (o.size() > 8 && o[4] == "USD/JPY" && o[8] == "WORKING" && number.empty()) number = o[1], qty = o[6];
  ASSERT_FALSE(number.empty());
  const std::vector<std::vector<std::string>> before = Book("orders");
  const std::string text = "USD/JPY|2|0|150.000|" + number + "|" + qty + "|1|0|";
  int opened = 0;
  std::string shownId = "?";
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (screen && In(screen, "tblLeft")) ++opened;
    if (screen) screen->Release();
    return IDCANCEL;
  };
  // Five bytes: nothing opens. The replies come in order, so once the next
  // inquiry's screen is open the short one has been handled.
  Peer("set order_short 8461 5");
  Received();
  ASSERT_EQ(RunOrderCommand('R', text), 1);
  // tradepeer has answered it before the switch goes off; the same inquiry
  // goes out again once the data manager has the answer.
  ASSERT_TRUE(PumpUntil([&] {
    EXPECT_TRUE(peer_->Command("set pages 1"));
    bool sent = false;
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK set pages 1"; line = peer_->NextLine())
      sent = sent || line.rfind("SEND 8461 ", 0) == 0;
    return sent;
  }));
  Peer("set order_short 8461 -1");
  ASSERT_TRUE(PumpUntil([&] { return RunOrderCommand('R', text) == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return opened >= 1; }));
  EXPECT_EQ(opened, 1) << "only the whole reply opened the amend screen";
  // Cut inside its fields: the screen opens on what came.
  Peer("set order_short 8461 270");
  ASSERT_TRUE(PumpUntil([&] { return RunOrderCommand('R', text) == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return opened >= 2; })) << "a cut reply still opens the screen";
  onModal_ = nullptr;
  Peer("set order_short 8461 -1");
  EXPECT_EQ(Book("orders"), before);
}

}  // namespace

namespace {

// An order line moved to a new price, the amend screen's order button and
// the amend dialog's confirmation: tradepeer books the amendment at that
// price once; a refused confirmation books nothing.
TEST_F(ChartLineActions, AnAmendFromALineConfirmedIsBookedAndARefusalIsNot) {
  ASSERT_NE(OpenChartWithLines(), nullptr);
  // A working USD/JPY limit order.
  std::string number, qty, price;
  for (const auto& o : Book("orders"))
    if (o.size() > 9 && o[4] == "USD/JPY" && o[8] == "WORKING" && o[9] == "2" && number.empty())
      number = o[1], qty = o[6], price = o[7];
  ASSERT_FALSE(number.empty()) << "a working limit order in the book";
  auto amendments = [&](std::string* bookedPrice) {
    int n = 0;
    for (const auto& o : Book("orders")) {
      if (o.size() > 11 && o[8] == "AMEND" && o[11] == number + ",") ++n;
      if (o.size() > 7 && o[1] == number) *bookedPrice = o[7];
    }
    return n;
  };
  _TRADE_OPT options{};
  std::memcpy(options.szMarket, "3", 1);
  std::memcpy(options.szCFM, "1", 1);  // confirmed in the amend dialog
  Set_TradeOption(&options);
  struct Case {
    const char* what;
    INT_PTR confirmation;
    int booked;
  };
  for (const Case& c : {Case{"the confirmation refused", IDCANCEL, 0}, Case{"confirmed", 1, 1}}) {
    char moved[32];
    std::snprintf(moved, sizeof moved, "%.3f", std::atof(price.c_str()) + (c.booked ? 0.125 : 0.25));
    int screens = 0, dialogs = 0, boxes = 0;
    bool done = false;
    onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      if (!screen) return IDOK;
      const bool amendScreen = In(screen, "ZBFXOrder") && In(screen, "edtQty");
      if (!amendScreen) {
        const bool dialog = In(screen, "cellQty") != nullptr;
        ++(dialog ? dialogs : boxes);
        screen->Release();
        return dialog ? c.confirmation : IDOK;
      }
      ++screens;
      BSTR shown = nullptr;
      In(screen, "edtPrice1")->get_Value(&shown);
      EXPECT_EQ(SjisFromBSTR(shown), moved) << c.what;
      SysFreeString(shown);
      IUXControl* button = In(screen, "btnOrder");
      const int before = boxes + dialogs;
      Export<int (*)(IUXControl*)>("OnOrder2111")(button);
      PumpUntil([&] { return boxes > 0 || (dialogs + boxes > before && button->IsState(NST_DISABLE) != S_OK); },
                20000);
      done = true;
      screen->Release();
      return IDCANCEL;
    };
    const std::string text = "USD/JPY|2|0|" + std::string(moved) + "|" + number + "|" + qty + "|1|0|";
    ASSERT_TRUE(PumpUntil([&] { return RunOrderCommand('R', text) == 1; })) << c.what;
    ASSERT_TRUE(PumpUntil([&] { return done; }, 30000)) << c.what;
    onModal_ = nullptr;
    EXPECT_EQ(screens, 1) << c.what;
    EXPECT_EQ(dialogs, 1) << c.what << ": the amend dialog asked";
    std::string booked;
    EXPECT_EQ(amendments(&booked), c.booked) << c.what;
    EXPECT_EQ(booked, c.booked ? std::string(moved) : price) << c.what;
  }
}

}  // namespace

namespace {

// A working order's line cancelled and an open position's line settled,
// each given in the screen the line opened (the cancel screen's cancel
// button; the settlement screen's order button, its confirmation and its
// completion answered OK): tradepeer cancels that order and settles that
// position once, and nothing else of the book changes.
TEST_F(ChartLineActions, ACancelAndASettlementFromLinesGivenInTheirScreensAreBooked) {
  ASSERT_NE(OpenChartWithLines(), nullptr);
  std::string number, position;
  for (const auto& o : Book("orders"))
    if (o.size() > 8 && o[4] == "USD/JPY" && o[8] == "WORKING" && number.empty()) number = o[1];
  for (const auto& p : Book("positions"))
    if (p.size() > 5 && p[2] == "USD/JPY" && position.empty()) position = p[5];
  ASSERT_FALSE(number.empty());
  ASSERT_FALSE(position.empty());
  // The book's line of an order or a position by its number ("none" once
  // it has gone).
  auto line = [&](const char* what, size_t at, const std::string& n) {
    for (const auto& l : Book(what))
      if (l.size() > at && l[at] == n) return l;
    return std::vector<std::string>{"none"};
  };
  struct Case {
    const char* what;
    int key;
    std::string text;
    const char* screen;  // the control the action's screen holds
    const char* panel;   // its order button's gate, "" for the screen
    const char* press;   // the button's handler
    bool ownLoop;        // the screen runs until the server's reply ends it
  };
  const Case cases[] = {
      {"cancel", 'S', "USD/JPY|0|0|0|" + number + "|0|1|-1|", "grid01", "", "OnOrder2112", false},
      {"settle", '[', "USD/JPY|0|0|0|" + position + "|0|1|0|", "SinSettle", "SinSettle", "OnOrder2120", true},
  };
  for (const Case& c : cases) {
    const std::vector<std::vector<std::string>> ordersBefore = Book("orders"), positionsBefore = Book("positions");
    int screens = 0;
    onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      if (!screen) return IDOK;
      if (!In(screen, c.screen)) {
        screen->Release();
        return IDOK;  // a confirmation or a completion
      }
      ++screens;
      IUXControl* scope = *c.panel ? In(screen, c.panel) : screen;
      Export<int (*)(IUXControl*)>(c.press)(In(scope, "btnOrder"));
      if (!c.ownLoop) PumpUntil([&] { return line("orders", 1, number)[8] != "WORKING"; }, 20000);
      screen->Release();
      return c.ownLoop ? std::nullopt : std::optional<INT_PTR>(IDCANCEL);
    };
    ASSERT_EQ(RunOrderCommand(c.key, c.text), 1) << c.what;
    ASSERT_TRUE(PumpUntil([&] { return screens > 0; })) << c.what << ": its screen opens";
    const bool settle = c.key == '[';
    EXPECT_TRUE(PumpUntil([&] {
      return settle ? line("positions", 5, position)[0] == "none" : line("orders", 1, number)[8] == "CANCELLED";
    }, 20000)) << c.what << ": booked";
    onModal_ = nullptr;
    EXPECT_EQ(screens, 1) << c.what;
    // Only the line's order changed, or only its position went (the
    // settlement books its order besides).
    const std::vector<std::vector<std::string>> ordersAfter = Book("orders"), positionsAfter = Book("positions");
    if (settle) {
      EXPECT_EQ(positionsAfter.size() + 1, positionsBefore.size()) << c.what;
      EXPECT_GE(ordersAfter.size(), ordersBefore.size()) << c.what;
      for (size_t i = 0; i < ordersBefore.size() && i < ordersAfter.size(); ++i)
        EXPECT_EQ(ordersAfter[i], ordersBefore[i]) << c.what << ": order line " << i;
    } else {
      ASSERT_EQ(ordersAfter.size(), ordersBefore.size()) << c.what;
      int changed = 0;
      for (size_t i = 0; i < ordersAfter.size(); ++i) changed += ordersAfter[i] != ordersBefore[i] ? 1 : 0;
      EXPECT_EQ(changed, 1) << c.what << ": only the line's order";
      EXPECT_EQ(positionsAfter, positionsBefore) << c.what;
    }
  }
}

// The VmtOtc broker's chart screen against tradepeer: its orders come from
// the broker order list 8805 (never the FX list 8603), through the broker's
// order handler, which draws one line per order of the pair.
TEST_F(ChartLineActions, TheVmtOtcChartDrawsItsOrdersFromTheBrokerOrderList) {
  Received();
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host, "scr\\FXChartVmtOtc.zsx");
  ASSERT_NE(series, nullptr);
  // The module is loaded, not linked: the classes are told by the names
  // of their dynamic types.
  EXPECT_EQ(std::string(typeid(*host->DataHandler()).name()), "13CCDH4FXVmtOtc");
  // The broker's order handler, one line per order.
  ASSERT_NO_FATAL_FAILURE(ExpectBrokerOrderList(series, "17CCSHM4FXOepVmtOtc"));
  ASSERT_TRUE(PumpUntil([&] { return host->DataHandler()->Draws() >= 1; }));
  Picture("scrchart_vmtotc_lines.png");
}

}  // namespace

namespace {

// The OTC broker's edition (the FX market 2, tradepeer's OTC broker, the
// book's orders and positions on that market): the chart item's file is the
// broker's chart, and its actions open the broker's order screens. A
// position settled from its line and a new order at a line's price are
// given in order units there (two for a position of 20,000) and go out as
// the broker's orders: tradepeer books amounts of currency (one unit:
// 10,000). The amend and cancel of a line ask the broker's inquiries.
class OtcEditionChart : public ChartLineActions {
 protected:
  void SetUp() override {
    std::error_code ignored;
    const std::filesystem::path link = utltest::LoadedEngine::Folder() / "libscrmarket.so";
    if (!std::filesystem::exists(link, ignored))
      std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libscrmarket.so", link);
    SetCfgValue("PRODUCT", "MARKET", "2");
    SetCfgValue("PRODUCT", "Site-Code", "");
    ChartLineActions::SetUp();
  }
  void BeforeLogIn() override {
    ChartLineActions::BeforeLogIn();
    Peer("set market2 otc");
    Peer("set book_market 2");
  }
  void TearDown() override {
    ChartLineActions::TearDown();
    SetCfgValue("PRODUCT", "MARKET", "3");
  }
  // A handler of the broker screens' module.
  template <class F>
  static F Market(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(platform::LoadModule("scrmarket.dll"), name));
  }
  static void Put(IUXControl* control, const char* value) {
    BSTR text = SysAllocStringSjis(value);
    control->put_Value(text);
    SysFreeString(text);
  }
};

TEST_F(OtcEditionChart, ItsLinesOpenTheBrokersScreensWhoseOrdersGoInOrderUnits) {
  const std::string file = EditionScreenFile("Chart");
  ASSERT_EQ(file, "scr\\FXChartOtc.zsx") << "the chart item's file on the OTC broker's market";
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host, file.c_str());
  ASSERT_NE(series, nullptr);
  auto* orders = static_cast<CCSHM4FX*>(series->GetNext());
  ASSERT_NE(orders, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return orders->DrawingPasses() >= 1; }));
  SetTradeOptions("3", "2", "1");
  std::string number, position, held;
  for (const auto& o : Book("orders"))
    if (o.size() > 8 && o[4] == "USD/JPY" && o[8] == "WORKING" && number.empty()) number = o[1];
  for (const auto& p : Book("positions"))
    if (p.size() > 7 && p[2] == "USD/JPY" && position.empty()) position = p[5], held = p[3];
  ASSERT_FALSE(number.empty()) << "a working USD/JPY order of the book";
  ASSERT_FALSE(position.empty()) << "a USD/JPY position of the book";
  const long units = std::atol(held.c_str()) / 10000;
  ASSERT_GT(units, 0) << "the position holds whole trade units of currency: " << held;
  Received();

  // The amend and cancel: the broker's inquiries open its screens (closed
  // unused).
  struct Look {
    int key;
    std::string text;
    const char *inquiry, *screen;
  };
  const Look looks[] = {
      {'R', "USD/JPY|2|0|150.000|" + number + "|1|1|0|", "8661", "FXOTCF2111"},
      {'S', "USD/JPY|0|0|0|" + number + "|0|1|-1|", "8761", "FXOTCF2112"},
  };
  for (const Look& l : looks) {
    std::vector<std::string> opened;
    onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (IUXControl* screen = ordertest::ScreenOfLoop(loop)) {
        opened.push_back(utltest::ScreenFileName(screen));
        screen->Release();
      }
      return IDCANCEL;
    };
    ASSERT_EQ(RunOrderCommand(l.key, l.text), 1) << l.inquiry;
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); })) << "the screen of " << l.inquiry << " opens";
    onModal_ = nullptr;
    EXPECT_EQ(opened, std::vector<std::string>{l.screen}) << l.inquiry;
    // The inquiry went, beside the chart's own rate requests, and no order.
    const std::vector<std::string> sent = Received();
    EXPECT_NE(std::find(sent.begin(), sent.end(), l.inquiry), sent.end()) << l.inquiry;
    for (const std::string& code : sent)
      EXPECT_TRUE(code.rfind("80", 0) != 0 && code.rfind("81", 0) != 0) << l.inquiry << " then " << code;
  }

  // The position's settlement: the broker's settlement screen shows the
  // position in order units and settles it as 10,000.
  std::string shownQty, settleScreen;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (!screen || !In(screen, "SinSettle")) {  // the completion box
      if (screen) screen->Release();
      return IDOK;
    }
    settleScreen = utltest::ScreenFileName(screen);
    BSTR qty = nullptr;
    if (IUXControl* edit = In(screen, "edtQty")) edit->get_Value(&qty);
    shownQty = SjisFromBSTR(qty);
    SysFreeString(qty);
    Market<int (*)(IUXControl*)>("OnOrder2120_OTC")(In(In(screen, "SinSettle"), "btnOrder"));
    screen->Release();
    return std::nullopt;  // the completion ends the screen
  };
  ASSERT_EQ(RunOrderCommand('[', "USD/JPY|0|0|0|" + position + "|0|1|0|"), 1);
  const auto positionGone = [&] {
    for (const auto& p : Book("positions"))
      if (p.size() > 5 && p[5] == position) return false;
    return true;
  };
  EXPECT_TRUE(PumpUntil(positionGone, 20000)) << "the position is settled";
  onModal_ = nullptr;
  EXPECT_EQ(settleScreen, "FXOTCF2120");
  EXPECT_EQ(shownQty, std::to_string(units)) << held << " in order units of 10,000";
  const std::vector<std::string> settled = Dump("orders");
  ASSERT_FALSE(settled.empty());
  EXPECT_NE(settled.back().find(" USD/JPY 2 " + held + " "), std::string::npos)
      << "the settlement sells the position's " << held << ": " << settled.back();

  // A new order at a line's price: the broker's new order screen opens on
  // the chart's pair; one order unit goes out as 10,000 on the OTC market.
  const std::vector<std::string> ordersBefore = Dump("orders");
  const std::vector<IUnknown*> before = utltest::OpenScreens();
  ASSERT_EQ(RunOrderCommand('Q', "USD/JPY|1|0|150.000||1|3|0|"), 1);
  IUnknown* newOrder = nullptr;
  for (IUnknown* s : utltest::OpenScreens()) {
    if (!newOrder && std::find(before.begin(), before.end(), s) == before.end()) newOrder = s;
    else s->Release();
  }
  for (IUnknown* s : before) s->Release();
  ASSERT_NE(newOrder, nullptr) << "the new order screen opens";
  EXPECT_EQ(utltest::ScreenFileName(newOrder), "FXOTCF2110");
  IUXControl* screen = nullptr;
  newOrder->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
  ASSERT_NE(screen, nullptr);
  IUXControl* single = In(screen, "odrSingle");
  IUXCtlCombo* type = nullptr;
  In(single, "cmbOdrTp")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&type));
  ASSERT_NE(type, nullptr);
  type->put_Selected(0);  // a market order
  type->Release();
  Put(In(screen, "edtQty"), "1");
  answers_ = {IDOK};
  ASSERT_EQ(Market<int (*)(IUXControl*)>("OnOrder2110_OTC")(In(single, "btnOrder")), 1);
  std::vector<std::string> placed;
  EXPECT_TRUE(PumpUntil([&] {
    placed = Dump("orders");
    return placed.size() > ordersBefore.size();
  }, 20000)) << "the order reaches tradepeer";
  ASSERT_EQ(placed.size(), ordersBefore.size() + 1);
  std::istringstream words(placed.back());
  std::vector<std::string> w;
  for (std::string t; words >> t;) w.push_back(t);
  ASSERT_GT(w.size(), 6u) << placed.back();
  EXPECT_EQ(w[4], "USD/JPY") << placed.back();
  EXPECT_EQ(w[6], "10000") << "one order unit of the pair: " << placed.back();
  screen->Release();
  utltest::EndScreen(newOrder);
  newOrder->Release();
}

}  // namespace

namespace {

// The trading-day push on the VmtOtc chart: a day without a fixed end (a
// negative end) gives the round-the-clock session with its 24-hour flag, a
// fixed end gives that end and clears the flag. The push reaches the unit
// through the session store's signal to the chart's manager.
TEST_F(ChartLineActions, TheVmtOtcUnitFollowsTheTradingDayPushes) {
  CChartWrap* host = nullptr;
  ASSERT_NE(OpenChart(&host, "scr\\FXChartVmtOtc.zsx"), nullptr);
  CMultiChartManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->UnitState(), nullptr);
  const _ST_CRT_CF& unit = manager->UnitState()->Current().main;
  struct Case {
    const char* push;
    int start, end, allDay;
  } cases[] = {
      {"push timereset 8 700 -1", 70000, 305900, 1},
      {"push timereset 8 630 -1", 63000, 302900, 1},
      {"push timereset 8 700 500", 70000, 50000, 0},
      {"push timereset 9 0 -1", 0, 235900, 1},
      {"push timereset 8 645 2959", 64500, 295900, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.push);
    Peer(c.push);
    EXPECT_TRUE(PumpUntil([&] { return unit.sessionStart == c.start && unit.sessionEnd == c.end; }))
        << unit.sessionStart << "-" << unit.sessionEnd;
    EXPECT_EQ(unit.allDay, c.allDay);
  }
}

}  // namespace

namespace {

// The multi-chart screen's set of tabs saved with its button and opened
// again: each chart restored from the file asks its pair again and draws
// the prices as the first start drew them, scaled by the pair's decimals.
class MultiChartSession : public ChartSession {
 protected:
  void SetUp() override {
    ChartSession::SetUp();
    if (HasFatalFailure()) return;
    char user[256] = {};
    if (Get_UserDir(user, 255) && user[0])
      std::filesystem::remove(platform::NativePath(std::string(user) + "\\mchart\\FXMultiChart.sav"));
  }
  // The chart host of tab `index` of the open screen (null without one).
  CChartWrap* HostOfTab(LONG index) {
    IUXCtlTab* tab = nullptr;
    IUXControl* tabs = In(root_, "kvc_tabctrl");
    if (!tabs || tabs->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) != S_OK) return nullptr;
    IUXControl* page = nullptr;
    tab->GetItem(index, &page);
    tab->Release();
    void* data = nullptr;
    if (IUXControl* chart = page ? In(page, "chart") : nullptr) chart->get_UsrData(&data);
    if (page) page->Release();
    return static_cast<CChartWrap*>(data);
  }
  // The open screen's chart of tab `index` once drawn: its first series.
  CCvtScrBase* DrawnChart(LONG index) {
    CChartWrap* host = nullptr;
    if (!PumpUntil([&] {
          return (host = HostOfTab(index)) && host->DataHandler() && host->DataHandler()->Draws() > 0 &&
                 host->DataHandler()->DrawPending() == 0;
        }))
      return nullptr;
    return host->DataHandler()->ScreenHandler(0);
  }
  void CloseScreen() {
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
    root_ = nullptr;
    QCoreApplication::processEvents();
  }
};

TEST_F(MultiChartSession, RestoredChartsDrawTheSameScaledPricesAsTheFirstStart) {
  platform::ModuleHandle chart = platform::LoadModule("scrchart.dll");
  ASSERT_NE(chart, nullptr) << platform::LastLoadError();
  auto handler = [&](const char* name) {
    return reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(chart, name));
  };
  ASSERT_NE(handler("RedirectValue"), nullptr);
  ASSERT_NE(handler("OnAddNewTab"), nullptr);
  OpenDialog("scr\\FXMultiChart.zsx");
  ASSERT_FALSE(HasFatalFailure());
  // The first start's tab and one more, each drawn on its pair.
  ASSERT_NE(DrawnChart(0), nullptr) << "the first start draws its pair";
  ASSERT_EQ(handler("OnAddNewTab")(In(root_, "btnAddTab")), 1);
  for (LONG tab = 0; tab < 2; ++tab) {
    CCvtScrBase* series = DrawnChart(tab);
    ASSERT_NE(series, nullptr) << "tab " << tab;
    const _ST_DODPRICE* price = series->PriceBuffer();
    ASSERT_TRUE(price && price->nLastIndex >= 0) << "tab " << tab;
    EXPECT_EQ(price->nDecimals, 3) << "tab " << tab;
    EXPECT_NEAR(price->arrBars[price->nLastIndex].dValue[PRICE_CLOSE], 156.0, 1.0) << "tab " << tab;
  }
  // The save button hands its command to the save cell; the screen closes
  // and opens again on the saved set.
  ASSERT_EQ(handler("RedirectValue")(In(root_, "btnSaveTabs")), 1);
  CloseScreen();
  OpenDialog("scr\\FXMultiChart.zsx");
  ASSERT_FALSE(HasFatalFailure());
  for (LONG tab = 0; tab < 2; ++tab) {
    CCvtScrBase* series = DrawnChart(tab);
    ASSERT_NE(series, nullptr) << "the restored chart of tab " << tab << " draws its pair";
    const _ST_DODPRICE* price = series->PriceBuffer();
    ASSERT_TRUE(price && price->nLastIndex >= 0) << "tab " << tab;
    EXPECT_EQ(series->GetChartCond()->symbolCode.substr(0, 7), "USD/JPY") << "tab " << tab;
    EXPECT_EQ(price->nDecimals, 3) << "tab " << tab;
    EXPECT_EQ(price->nScaled, 1) << "tab " << tab;
    // A scaled yen rate, not the raw integer of the wire.
    EXPECT_NEAR(price->arrBars[price->nLastIndex].dValue[PRICE_CLOSE], 156.0, 1.0) << "tab " << tab;
    EXPECT_NEAR(price->dHigh, 156.0, 1.0) << "tab " << tab;
  }
  Picture("scrchart_multichart_session_restored.png");
  platform::FreeModule(chart);
}

// A pair compared through the page's compare dialog is asked with its own
// price requests and drawn on its own prices beside the chart's pair: the
// sub-units take the request packs after the chart's own, and the orders
// and positions keep theirs.
TEST_F(MultiChartSession, AComparedPairIsDrawnOnItsOwnPricesBesideTheChartsPair) {
  platform::ModuleHandle chart = platform::LoadModule("scrchart.dll");
  ASSERT_NE(chart, nullptr) << platform::LastLoadError();
  auto handler = [&](const char* name) {
    return reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(chart, name));
  };
  OpenDialog("scr\\FXMultiChart.zsx");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(DrawnChart(0), nullptr);
  CChartWrap* host = HostOfTab(0);
  ASSERT_NE(host, nullptr);
  const int draws = host->DataHandler()->Draws();
  // The dialog's first row made to compare EUR/JPY, then OK.
  int dialogs = 0;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (!screen) return IDOK;
    ++dialogs;
    IUXControl* row = In(screen, "mcRow0");
    IUXCtlCheck* check = nullptr;
    if (IUXControl* use = row ? In(row, "use") : nullptr;
        use && use->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK) {
      check->put_Checked(VARIANT_TRUE);
      check->Release();
      handler("OnMCUseCheck")(use);
    }
    if (IUXControl* pair = row ? In(row, "sym") : nullptr) {
      BSTR code = SysAllocStringSjis("EUR/JPY");
      pair->put_Value(code);
      SysFreeString(code);
    }
    screen->Release();
    return IDOK;
  });
  IUXControl* page = nullptr;
  IUXCtlTab* tab = nullptr;
  ASSERT_EQ(In(root_, "kvc_tabctrl")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)), S_OK);
  tab->GetItem(0, &page);
  tab->Release();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(handler("OnOpenMultiCtrl")(In(page, "btnCompare")), 1);
  page->Release();
  platform::mfc::SetModalHook(nullptr);
  ASSERT_EQ(dialogs, 1);
  CCvtDataHandler* data = host->DataHandler();
  ASSERT_TRUE(PumpUntil([&] { return data->Draws() > draws && data->DrawPending() == 0; }));
  CCvtScrBase* compared = data->ScreenHandler(1);
  ASSERT_NE(compared, nullptr);
  EXPECT_EQ(compared->GetChartCond()->symbolCode.substr(0, 7), "EUR/JPY");
  const _ST_DODPRICE* pair = compared->PriceBuffer();
  ASSERT_TRUE(pair && pair->nLastIndex >= 0) << "the compared pair's bars";
  EXPECT_NEAR(pair->arrBars[pair->nLastIndex].dValue[PRICE_CLOSE], 163.5, 2.0) << "EUR/JPY's own prices";
  const _ST_DODPRICE* main = data->ScreenHandler(0)->PriceBuffer();
  ASSERT_TRUE(main && main->nLastIndex >= 0) << "the chart's pair keeps its bars";
  EXPECT_NEAR(main->arrBars[main->nLastIndex].dValue[PRICE_CLOSE], 156.0, 1.0);
  Picture("scrchart_multichart_compared.png");
  platform::FreeModule(chart);
}

}  // namespace

namespace {

// The VMOTC edition's chart draws the pairs of the exchange (its exchange
// 1, whose history and rates it asks): a pair picked in its tool bar takes
// its decimals from the exchange's master rows, so EUR/USD is drawn in
// five decimals on its own scale, not as 104.321.
class VmtOtcEditionChart : public ChartSession {
 protected:
  void BeforeLogIn() override {
    ChartSession::BeforeLogIn();
    PeerEdition("set market2 vmotc");
  }
};

TEST_F(VmtOtcEditionChart, AFiveDecimalPairIsDrawnInItsOwnDecimals) {
  CChartWrap* host = nullptr;
  CCvtScrBase* series = OpenChart(&host, "scr\\FXChartVmtOtc.zsx");
  ASSERT_NE(series, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return host->DataHandler()->Draws() >= 1; }));
  EXPECT_EQ(series->GetChartCond()->pricePoint, 3) << "USD/JPY in three decimals";
  ASSERT_NO_FATAL_FAILURE(PickPair("EUR/USD"));
  const std::vector<PeerBar> told = Told("dump history 6062 1EUR/USD 200 0 1", 5);
  ASSERT_EQ(told.size(), 200u);
  ASSERT_TRUE(PumpUntil([&] {
    const _ST_DODPRICE* price = series->PriceBuffer();
    return series->GetChartCond()->symbolCode.rfind("EUR/USD", 0) == 0 && price &&
           host->DataHandler()->DrawPending() == 0 && price->arrBars.GetSize() == 200 &&
           price->arrBars[199].dValue[PRICE_TIME] == told[0].time;
  })) << "the chart asks and draws EUR/USD";
  const _ST_CRT_CF* condition = series->GetChartCond();
  EXPECT_EQ(condition->exchange, 1) << "the exchange's history and rates";
  EXPECT_EQ(condition->pricePoint, 5) << "the exchange's master row of EUR/USD";
  const _ST_DODPRICE* price = series->PriceBuffer();
  EXPECT_EQ(price->nDecimals, 5);
  for (size_t k = 0; k < told.size(); k += 20)
    EXPECT_DOUBLE_EQ(price->arrBars[static_cast<INT_PTR>(199 - k)].dValue[PRICE_CLOSE], told[k].close) << "bar " << k;
  EXPECT_GT(told[0].close, 1.0) << "EUR/USD near 1.04";
  EXPECT_LT(told[0].close, 1.1);
  Picture("scrchart_vmtotc_five_decimals.png");
}

}  // namespace
