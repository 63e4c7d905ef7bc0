// The formula editor's change list, published by tools/editorpeer in a
// second process, brings every indicator and signal of the chart up to
// date: renamed, reloaded, removed, or left alone when the class differs.
#include <chrono>
#include <functional>

#include "ChartScreenFixture.h"
#include "QL2Formula.h"
#include "qntest/OwnIpcScope.h"
#include "qntest/PeerProcess.h"

// Qt after the engine headers (its "signals" macro).
#include <QCoreApplication>

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;

constexpr long kDay0 = 1700006400;
int g_signalRuns = 0;

struct CloseLine : QN2::Formula {
  void ExecIndicator(QN2::Indicator& indicator, QN2::OHLCData& data) override {
    for (QN2::LineData& line : indicator.ResultLines()) line.ResultVector() = data.PriceVec(QN2::OHLCData::CLOSE);
  }
};

struct CountingStrategy : QN2::Formula {
  void ExecStrategy(QN2::Strategy&, QN2::OHLCData&) override { ++g_signalRuns; }
  QN2::TradeProp& GetTradeProp() override { return prop_; }
  void SetTradeProp(const QN2::TradeProp& prop) override { prop_ = prop; }
  QN2::TradeProp prop_;
};

// Plays the application's main window, which hands the editor's broadcast
// on to every chart screen (the screens are child windows, which a
// broadcast does not reach).
HWND g_relayTarget = nullptr;
LRESULT RelayProc(HWND, UINT msg, WPARAM w, LPARAM l) {
  static const UINT verified = RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR");
  if (msg == verified && g_relayTarget) PostMessage(g_relayTarget, msg, w, l);
  return 0;
}

class EditorPublisher : public qntest::PeerProcess {
 public:
  EditorPublisher() : PeerProcess("editorpeer", std::chrono::seconds(20), {}, {"--publisher"}) {
    for (int i = 0; i < 4 && !started_; ++i) started_ = NextLine().rfind("HWND ", 0) == 0;
  }
  bool started_ = false;
};

class EditorLink : public ChartScreenTest {
 protected:
  // The editor's change list has one fixed block name, and CTest runs the
  // cases as processes of their own at once: each process (and the
  // publisher it starts) gets a scope of its own for its named blocks, so
  // one case never reads the list another case published.
  static void SetUpTestSuite() {
    qntest::UseOwnIpcScope();
    ChartScreenTest::SetUpTestSuite();
  }
  void SetUp() override {
    ChartScreenTest::SetUp();
    QN2::RegisterFormula("QL2Formula", "lid", [] { return static_cast<QN2::Formula*>(new CloseLine); });
    QN2::RegisterFormula("QL2SiFormula", "lsi", [] { return static_cast<QN2::Formula*>(new CountingStrategy); });
    for (const char* id : {"Avg", "Mom"}) {
      compiledtest::StoredFormula row;
      row.id = id;
      row.property = "LINE_01=Main,1,1,1,#ff0000\nDRAW_REGION=2";
      compiledtest::StoreFormula(row);
    }
    for (const char* id : {"Cross", "Break"}) {
      compiledtest::StoredFormula signal;
      signal.id = id;
      signal.cls = "lsi";
      compiledtest::StoreFormula(signal);
    }
    AddSymbol("USDJPY", "USD/JPY_B");
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
  }
  void TearDown() override {
    ChartScreenTest::TearDown();
    QN2::RegisterFormula("QL2Formula", "lid", QN2::NewQL2Formula);
    QN2::RegisterFormula("QL2SiFormula", "lsi", QN2::NewQL2SiFormula);
  }
  // Publishes the list and serves the screen's window until `done` holds.
  bool PublishAndWait(EditorPublisher& peer, const std::string& list, const std::function<bool()>& done) {
    peer.Command("publish " + list);
    if (!peer.Expect("PUBLISHED")) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Pump();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    Pump();
    return done();
  }
};

TEST_F(EditorLink, ABroadcastListUpdatesIndicatorsAndSignals) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  Pump();
  Play("history last day" + DailyBars(kDay0, 30));
  CQuorvChartCtrl* chart = screen->Chart();
  ASSERT_GT(screen->AddIndicatorByName("Avg", 6), 0);
  QN2::Indicator* avg = chart->FindIndicator("Avg", 0);
  ASSERT_NE(avg, nullptr);
  avg->SetMiscProp("INDI_ISLOGCHART", "1");
  const int seq = avg->GetSeqId();
  QN2::Strategy* strategy = chart->GetIndiManager()->NewStrategy();
  strategy->Setup({"Cross", "Break"}, "lsi");
  chart->SetStrategy(strategy);

  g_relayTarget = screen->m_hWnd;
  HWND relay = CreateMessageWindow("QCChartTestRelay", "relay", RelayProc);
  EditorPublisher peer;
  ASSERT_TRUE(peer.started_);

  // A rename keeps the series, the sequence id and the misc properties.
  ASSERT_TRUE(PublishAndWait(peer, "lid|Avg|3|Mom|", [&] { return chart->FindIndicator("Mom", 0) != nullptr; }));
  QN2::Indicator* mom = chart->FindIndicator("Mom", 0);
  EXPECT_EQ(mom->GetSeqId(), seq);
  EXPECT_EQ(mom->GetMiscMap().at("INDI_ISLOGCHART"), "1");
  EXPECT_EQ(chart->FindIndicator("Avg", 0), nullptr);

  // A signal record of another class changes nothing; records after a
  // record with an empty field are not read.
  g_signalRuns = 0;
  ASSERT_TRUE(PublishAndWait(peer, "msi|Cross|2||lid||2||lid|Mom|2||", [&] { return true; }));
  ASSERT_EQ(chart->GetStrategy(), strategy);
  EXPECT_EQ(strategy->GetSySignalList().size(), 2u);

  // A removed signal: the strategy runs again with automatic ordering held.
  ASSERT_TRUE(PublishAndWait(peer, "lsi|Break|2||", [&] { return strategy->GetSySignalList().size() == 1; }));
  EXPECT_GE(g_signalRuns, 1);
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 0);
  // The list before it (handled first) left "Cross" and "Mom" alone.
  EXPECT_EQ(strategy->GetSySignalList().front()->GetTitle(), "Cross");
  EXPECT_NE(chart->FindIndicator("Mom", 0), nullptr);

  // An indicator removal and the strategy's last signal in one list.
  ASSERT_TRUE(PublishAndWait(peer, "lid|Mom|2||lsi|Cross|2||", [&] { return chart->GetStrategy() == nullptr; }));
  EXPECT_EQ(chart->FindIndicator("Mom", 0), nullptr);
  DestroyWindow(relay);
  g_relayTarget = nullptr;
}

TEST_F(EditorLink, TheListIsReadToItsFirstZeroByteWithinTheBlock) {
  EXPECT_TRUE(CQCChartDlg::ReadEditorList().IsEmpty());  // no block
  EditorPublisher peer;
  ASSERT_TRUE(peer.started_);
  std::string list;
  while (list.size() < 600) list += "lid|Avg" + std::to_string(list.size()) + "|1||";
  peer.Command("publish " + list);
  ASSERT_TRUE(peer.Expect("PUBLISHED"));
  EXPECT_EQ(CQCChartDlg::ReadEditorList().str(), list);
}

}  // namespace
