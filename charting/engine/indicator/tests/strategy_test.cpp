/*
 * Checks how a strategy keeps an ordered list of signals, and how that list and the trade
 * properties survive assignment, saving and restoring. The fixture stores three signal formulas,
 * S1 to S3, which Setup, AddSySignal and RestoreProp then load by id. A saved text is the trade
 * properties, a trade marker, and then one record for each signal, with its on/off switches after
 * a marker of their own. Many tests restore into a second IndiManager, so that nothing from the
 * source manager can make the result look right. The last tests cover the signal properties and
 * switches on their own.
 */
#include <gtest/gtest.h>

#include "IndiManager.h"
#include "IndicatorFixture.h"
#include "OHLCData.h"
#include "QNUtility.h"
#include "Strategy.h"

using namespace inditest;
using QN2::IndiManager;
using QN2::Strategy;

namespace {

const char kSep[] = "\x1e";
const char kTrade[] = "__QN@TRADE@PROPERTY__";
const char kExt[] = "__QN@SYSIGNAL@EXTPROPERTY__";
const char kRecord[] = "__QN@SYSIGNAL@PROPERTY__";

class StrategyTest : public IndicatorTest {
 protected:
  void SetUp() override {
    IndicatorTest::SetUp();
    // The three formulas differ only in their id. "SIGNAL_01=,5" gives the arrow type 5 that a
    // later test reads back, and N starts as "1".
    for (const char* id : {"S1", "S2", "S3"})
      Store({id, "lsi", "SIGNAL_01=,5\nDRAW_REGION=1", "N=1", "", ""});
    // This is series 0 of the manager, and its 3 decimals show up later in the default trade
    // properties.
    manager_.NewOHLCData()->GetSymbolInfo().decimals = 3;
  }

  // Lists the titles in list order, switched-off signals included, unlike Strategy::GetTitle,
  // which leaves those out.
  Texts Titles(const Strategy& strategy) {
    Texts titles;
    for (const QN2::SySignal* s : strategy.GetSySignalList()) titles.push_back(s->GetTitle());
    return titles;
  }

  // A signal record as the strategy text holds it.
  static std::string Record(const std::string& id, const std::string& ext) {
    std::string text = JoinStrings({id, "lsi", id, "SIGNAL_01=,5", "N=2", ""}, kSep);
    if (!ext.empty()) text += kExt + ext;
    return text + kRecord;
  }

  IndiManager manager_;
};

// Adds a new series to the manager on each call and gives it one bar with all four prices at 1,
// enough for ExecScript to have something to run over.
QN2::OHLCData* SeriesWithBars(IndiManager& manager) {
  QN2::OHLCData* data = manager.NewOHLCData();
  QN2::QnCandleData candle;
  candle.time = 86400;
  candle.open = candle.high = candle.low = candle.close = 1;
  data->SetData(&candle, 1);
  return data;
}

}  // namespace

TEST_F(StrategyTest, SignalsListTitlesAndMoves) {
  Strategy* strategy = manager_.NewStrategy();
  strategy->Setup({"S1", "S2", "S3"}, "lsi");
  strategy->GetSySignal("S2")->SetOff(true);
  EXPECT_EQ(strategy->GetTitle(), "S1, S3");
  // From S1, S2, S3, moving S3 up gives S1, S3, S2; moving S1 down then gives S3, S1, S2. The
  // switched-off S2 keeps its place and counts as a neighbour.
  strategy->MoveSigUp("S3");
  EXPECT_EQ(Titles(*strategy), (Texts{"S1", "S3", "S2"}));
  strategy->MoveSigDown("S1");
  EXPECT_EQ(Titles(*strategy), (Texts{"S3", "S1", "S2"}));
  // An index past the end removes nothing and raises no error.
  strategy->DelSySignal(5);
  EXPECT_EQ(Titles(*strategy), (Texts{"S3", "S1", "S2"}));
  // S3 is already in the list; after this second add, a single delete by id must leave no S3
  // behind.
  strategy->AddSySignal("S3", "lsi");
  strategy->DelSySignal("S3");
  EXPECT_EQ(Titles(*strategy), (Texts{"S1", "S2"}));
  EXPECT_EQ(strategy->GetSignalProperty("S1", QN2::SIG_BUYLONG).arrowType, 5);
  // An unknown signal id gives a display with arrow type 0 rather than an error.
  EXPECT_EQ(strategy->GetSignalDisplay("none", QN2::SIG_BUYLONG).arrowType, 0);
  strategy->Disable();
  EXPECT_EQ(strategy->GetTitle(), "");
}

TEST_F(StrategyTest, FailingSignalLeavesTheListAsItWas) {
  Strategy* strategy = manager_.NewStrategy();
  strategy->Setup({"S1"}, "lsi");
  // The id has no stored formula, so the add throws, and S1 must remain the only entry.
  EXPECT_EQ(ErrorOf([&] { strategy->AddSySignal("MISSING", "lsi"); }),
            "Indicator::Create [MISSING.lsi] db query failed (field size:15 0)");
  EXPECT_EQ(Titles(*strategy), (Texts{"S1"}));
}

TEST_F(StrategyTest, WithoutSignalsNothingRuns) {
  Strategy* strategy = manager_.NewStrategy();
  // This is the manager's second series; series 0 is still the one made in SetUp.
  QN2::OHLCData* data = SeriesWithBars(manager_);
  strategy->ExecScript(*data);
  strategy->ClearResult();
  strategy->SetupParams({});
  strategy->SetTradeProp(QN2::TradeProp());
  EXPECT_TRUE(strategy->GetSignals().empty());
  EXPECT_TRUE(strategy->GetTradeLogs().empty());
  EXPECT_TRUE(strategy->GetTradeLogsForReport().empty());
  EXPECT_EQ(strategy->GetMaxSharesHeld(), 0);
  EXPECT_EQ(strategy->GetMaxSharesHeldBuy(), 0);
  EXPECT_EQ(strategy->GetMaxSharesHeldSell(), 0);
  EXPECT_EQ(strategy->GetTitle(), "");
  // The shared default carries the price decimals of series 0.
  EXPECT_EQ(strategy->GetTradeProp().decimalsPrice, 3);
}

TEST_F(StrategyTest, AssignmentCopiesSignalsAndTradeProperties) {
  Strategy* source = manager_.NewStrategy();
  source->Setup({"S1", "S2"}, "lsi");
  // The switch and the commission are moved off the values a fresh strategy has, so a copy that
  // missed them would fail below.
  source->GetSySignal("S2")->SetSigCheck(QN2::SIG_EXITSHORT, false);
  QN2::TradeProp prop;
  prop.commission = 5;
  source->SetTradeProp(prop);

  IndiManager other;
  Strategy* copy = other.NewStrategy();
  *copy = *source;
  EXPECT_EQ(Titles(*copy), (Texts{"S1", "S2"}));
  EXPECT_FALSE(copy->GetSySignal("S2")->GetSigCheck(QN2::SIG_EXITSHORT));
  EXPECT_EQ(copy->GetTradeProp().commission, 5);
  EXPECT_EQ(copy->GetSySignal("S1")->GetIndiParam("N", 0), "1");

  // Assigning an empty strategy clears the target; its old signals are not kept.
  IndiManager third;
  *copy = *third.NewStrategy();
  EXPECT_TRUE(copy->GetSySignalList().empty());
}

TEST_F(StrategyTest, TextRoundTrip) {
  Strategy* strategy = manager_.NewStrategy();
  strategy->Setup({"S1", "S2"}, "lsi");
  // Each change touches a different part of the text: the off flag, one signal check, a parameter
  // and the trade properties.
  strategy->GetSySignal("S1")->SetOff(true);
  strategy->GetSySignal("S2")->SetSigCheck(QN2::SIG_BUYLONG, false);
  strategy->GetSySignal("S2")->SetIndiParam("N", "9", 0);
  QN2::TradeProp prop;
  prop.commission = 2.5;
  prop.bigPointValue = 10;
  strategy->SetTradeProp(prop);
  const std::string text = strategy->SerializeProp({});
  EXPECT_EQ(text.find(prop.SerializeProp() + kTrade), 0u);
  EXPECT_EQ(strategy->ExtractIdListFromTemplate(text), (Texts{"S1", "S2"}));

  IndiManager other;
  // The series has to exist before RestoreProp, because the restored big point value of 10 is
  // expected on it straight after the call.
  QN2::OHLCData* series = other.NewOHLCData();
  Strategy* restored = other.NewStrategy();
  restored->RestoreProp(text);
  EXPECT_EQ(Titles(*restored), (Texts{"S1", "S2"}));
  EXPECT_TRUE(restored->GetSySignal("S1")->GetOff());
  EXPECT_FALSE(restored->GetSySignal("S2")->GetSigCheck(QN2::SIG_BUYLONG));
  EXPECT_TRUE(restored->GetSySignal("S2")->GetSigCheck(QN2::SIG_EXITLONG));
  EXPECT_EQ(restored->GetSySignal("S2")->GetIndiParam("N", 0), "9");
  EXPECT_EQ(restored->GetTradeProp().commission, 2.5);
  EXPECT_EQ(series->GetSymbolInfo().bigPointValue, 10);
  // Saving the restored strategy must give the same text again, so a part lost on either way would
  // show here.
  EXPECT_EQ(restored->SerializeProp({}), text);

  // The restored big point value reaches the next series run over, once.
  QN2::OHLCData* run = SeriesWithBars(other);
  restored->ExecScript(*run);
  EXPECT_EQ(run->GetSymbolInfo().bigPointValue, 10);
  // Resetting the value to 1 by hand tells the two runs apart: if the second run applied the
  // restored value again, it would read 10.
  QN2::SymbolInfo info = run->GetSymbolInfo();
  info.bigPointValue = 1;
  run->SetSymbolInfo(info);
  restored->ExecScript(*run);
  EXPECT_EQ(run->GetSymbolInfo().bigPointValue, 1);
}

TEST_F(StrategyTest, FilterWritesOnlyNamedSignals) {
  Strategy* strategy = manager_.NewStrategy();
  strategy->Setup({"S1", "S2", "S3"}, "lsi");
  // The filter is keyed by signal id; an empty filter, as in the round trip above, writes every
  // signal.
  const std::string text = strategy->SerializeProp({{"S2", ""}});
  EXPECT_EQ(strategy->ExtractIdListFromTemplate(text), (Texts{"S2"}));
  // Spells out the whole layout. In "0,1,1,1,1" the first number is the off flag and the other
  // four are the signal checks, so this is a signal that is on with every check set.
  EXPECT_EQ(text, strategy->GetTradeProp().SerializeProp() + kTrade +
                      strategy->GetSySignal("S2")->SerializeProperties() + kExt + "0,1,1,1,1" + kRecord);
}

TEST_F(StrategyTest, RestoreEdgeCases) {
  const std::string trade = QN2::TradeProp().SerializeProp();
  struct Case {
    const char* name;
    std::string text;
    Texts titles;
    // With two signals this is the second one's text: in the last case S2 has "0,1,1,1,1" while S1
    // before it has "0,1,1,1,0".
    std::string ext;  // switches of the last signal
  };
  // Without the trade marker no signal is read and nothing is thrown. Missing switches take the
  // defaults, and blanks around a number are dropped. Each record ends with its marker, so
  // splitting leaves an empty piece at the end, which must not become a signal.
  const Case cases[] = {
      {"no trade marker", Record("S1", "1,0,0,0,0"), {}, ""},
      {"missing extended properties", trade + kTrade + Record("S1", ""), {"S1"}, "0,1,1,1,1"},
      {"blanks around the switches", trade + kTrade + Record("S1", " 1 , 0,1 ,1,0 "), {"S1"}, "1,0,1,1,0"},
      {"empty last piece skipped", trade + kTrade + Record("S1", "0,1,1,1,0") + Record("S2", "0,1,1,1,1"),
       {"S1", "S2"}, "0,1,1,1,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A restore adds to the signals already there, so each case needs an empty strategy.
    IndiManager manager;
    manager.NewOHLCData();
    Strategy* strategy = manager.NewStrategy();
    strategy->RestoreProp(c.text);
    EXPECT_EQ(Titles(*strategy), c.titles);
    // Calling back() on an empty list is undefined, so the case without signals stops here.
    if (!c.titles.empty()) {
      EXPECT_EQ(strategy->GetSySignalList().back()->SerializeExtProperties(), c.ext);
    }
  }
}

// The restored S2 joins the existing S1, but the commission stays 7 and does not become the 1 in
// the text. Trade properties from a text are taken over only by a strategy that has no signal yet.
TEST_F(StrategyTest, RestoreIntoAStrategyWithAFormulaKeepsItsTradeProperties) {
  Strategy* strategy = manager_.NewStrategy();
  strategy->Setup({"S1"}, "lsi");
  QN2::TradeProp prop;
  prop.commission = 7;
  strategy->SetTradeProp(prop);
  QN2::TradeProp other;
  other.commission = 1;
  strategy->RestoreProp(other.SerializeProp() + kTrade + Record("S2", ""));
  EXPECT_EQ(Titles(*strategy), (Texts{"S1", "S2"}));
  EXPECT_EQ(strategy->GetTradeProp().commission, 7);
}

// A signal kind whose factory makes no formula: copies and restores still
// work, and a restored big point value still reaches the series.
TEST_F(StrategyTest, SignalFactoryWithoutFormula) {
  // The cast gives the lambda the return type Formula*; with a bare nullptr it would return
  // std::nullptr_t.
  QN2::RegisterFormula("QL2SiFormula", "lsi", [] { return static_cast<QN2::Formula*>(nullptr); });
  Strategy* source = manager_.NewStrategy();
  source->Setup({"S1"}, "lsi");
  IndiManager other;
  Strategy* copy = other.NewStrategy();
  *copy = *source;
  EXPECT_EQ(Titles(*copy), (Texts{"S1"}));

  QN2::TradeProp prop;
  prop.bigPointValue = 10;
  IndiManager third;
  QN2::OHLCData* series = third.NewOHLCData();
  Strategy* restored = third.NewStrategy();
  restored->RestoreProp(prop.SerializeProp() + kTrade + Record("S2", ""));
  EXPECT_EQ(Titles(*restored), (Texts{"S2"}));
  EXPECT_EQ(series->GetSymbolInfo().bigPointValue, 10);
}

TEST_F(StrategyTest, FailureHalfWayLeavesTheStrategyAsItWas) {
  const std::string trade = QN2::TradeProp().SerializeProp();
  // Five fields instead of the six that Record writes.
  const std::string badFields = JoinStrings({"S2", "lsi", "S2", "", ""}, kSep) + kRecord;
  // Six fields, but the colour lacks the leading # that saved colours have.
  const std::string badColour = JoinStrings({"S2", "lsi", "S2", "SIGNAL_01=,1,0,123456", "", ""}, kSep) + kRecord;
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"five fields", trade + kTrade + Record("S1", "") + badFields, "Invalid saved property string(size=5)"},
      {"bad colour", trade + kTrade + Record("S1", "") + badColour, "Invalid color code[123456]"},
      {"missing formula", trade + kTrade + Record("S1", "") + Record("GONE", ""),
       "Indicator::Create [GONE.lsi] db query failed (field size:15 0)"},
  };
  // In each case a valid S1 comes before the bad record, so the empty list afterwards shows that a
  // restore keeps either all of its signals or none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IndiManager manager;
    QN2::OHLCData* series = manager.NewOHLCData();
    Strategy* strategy = manager.NewStrategy();
    EXPECT_EQ(ErrorOf([&] { strategy->RestoreProp(c.text); }), c.error);
    EXPECT_TRUE(strategy->GetSySignalList().empty());
    EXPECT_EQ(strategy->GetTradeLogs().size(), 0u);
    EXPECT_EQ(series->GetSymbolInfo().bigPointValue, 1);
    // The strategy still takes a good text afterwards.
    strategy->RestoreProp(trade + kTrade + Record("S1", ""));
    EXPECT_EQ(Titles(*strategy), (Texts{"S1"}));
  }
}

TEST_F(StrategyTest, ExtractSkipsMalformedRecords) {
  Strategy* strategy = manager_.NewStrategy();
  // The "x" stands where the trade properties belong; extracting ids does not need that part to be
  // readable. The record with two fields is passed over, and the S3 after it is still found.
  const std::string text = std::string("x") + kTrade + JoinStrings({"a", "b"}, kSep) + kRecord + Record("S3", "");
  EXPECT_EQ(strategy->ExtractIdListFromTemplate(text), (Texts{"S3"}));
  EXPECT_TRUE(strategy->ExtractIdListFromTemplate("no marker").empty());
}

TEST(SignalProperty, SavedTextAndAssignment) {
  QN2::SignalProperty prop;
  prop.Initialize(QN2::SIG_BUYLONG);
  EXPECT_EQ(prop.SerializeProp(), ",3,0,#0000ff,101,#0000ff,1,27,#00ffff,1,27,#ff0000,1");

  QN2::SignalProperty restored;
  restored.Initialize(QN2::SIG_EXITLONG);
  restored.arrowExtra = 9;
  // The name comes before the equals sign. In the list after it, 5 is the second value and sets
  // the arrow type; the empty third value leaves arrowExtra at 9, and the fourth sets the colour.
  restored.RestoreProp("01=,5,,#00ff00");
  EXPECT_EQ(restored.name, "01");
  EXPECT_EQ(restored.arrowType, 5);
  EXPECT_EQ(restored.arrowExtra, 9);
  EXPECT_EQ(restored.arrowColor, 0x00FF00u);
  EXPECT_EQ(restored.tickColor, 0xFFFFFFu);
  // A text without exactly one equals sign changes nothing and raises no error.
  for (const char* text : {"no separator", "a=b=c"}) {
    QN2::SignalProperty same = restored;
    same.RestoreProp(text);
    EXPECT_EQ(same.SerializeProp(), restored.SerializeProp()) << text;
  }

  // Assignment copies the look but keeps the target's own name and arrowExtra: "01" and 4 stay,
  // while the arrow type becomes 7.
  QN2::SignalProperty target;
  target.name = "01";
  target.arrowExtra = 4;
  QN2::SignalProperty source;
  source.name = "02";
  source.arrowType = 7;
  target = source;
  EXPECT_EQ(target.name, "01");
  EXPECT_EQ(target.arrowExtra, 4);
  EXPECT_EQ(target.arrowType, 7);

  // An arrow type of -1 makes the whole saved text empty, not just that one value.
  prop.arrowType = -1;
  EXPECT_EQ(prop.SerializeProp(), "");
}

TEST_F(StrategyTest, SignalSwitchesAndDisplay) {
  TestSignal signal;
  EXPECT_EQ(signal.SerializeExtProperties(), "0,1,1,1,1");
  // The leading 1 switches the signal off; the zeros in second and last place clear the checks for
  // SIG_BUYLONG and SIG_EXITSHORT.
  signal.RestoreExtProperties("1,0,1,1,0");
  EXPECT_TRUE(signal.GetOff());
  EXPECT_FALSE(signal.GetSigCheck(QN2::SIG_BUYLONG));
  EXPECT_FALSE(signal.GetSigCheck(QN2::SIG_EXITSHORT));
  EXPECT_TRUE(signal.GetSigCheck(QN2::SIG_EXITLONG));

  signal.Setup("S1", "lsi", false);
  // A number outside the four signals still gets a display, with arrow type 14, colour 0 and
  // arrowExtra 1.
  const QN2::_SIGNAL_DISPLAY other = signal.GetSignalDisplay(static_cast<QN2::SIGNAL>(7));
  EXPECT_EQ(other.arrowType, 14);
  EXPECT_EQ(other.arrowColor, 0u);
  EXPECT_EQ(other.arrowExtra, 1);
  const std::string before = signal.GetField(QN2::FD_PROPERTY);
  QN2::SignalProperty prop;
  prop.arrowType = 8;
  // Setting a property for number 4 is ignored and leaves the property field unchanged, while the
  // same property set for SIG_BUYLONG shows up in its display.
  signal.SetSignalProperty(static_cast<QN2::SIGNAL>(4), prop);
  EXPECT_EQ(signal.GetField(QN2::FD_PROPERTY), before);
  signal.SetSignalProperty(QN2::SIG_BUYLONG, prop);
  EXPECT_EQ(signal.GetSignalDisplay(QN2::SIG_BUYLONG).arrowType, 8);
}
