// The data handler's request packs and transaction code table, read from
// the chart environment's elements.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CvtDataHandler.h"
#include "CvtRequest.h"
#include "CvtScrBase.h"
#include "PriceBar.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartWrap.h"
#include "zb_utl/ComXML.h"

namespace {

// A parsed element, with the keyword table held by a live host.
class Element {
 public:
  explicit Element(const std::string& text, const char* tag) {
    EXPECT_EQ(xml_.parse(text.c_str()), 1) << xml_.reportError();
    node_ = xml_.searchNode(tag);
    EXPECT_NE(node_, nullptr);
  }
  CComNode* node() const { return node_; }

 private:
  CChartWrap host_;
  CComXML xml_;
  CComNode* node_ = nullptr;
};

TEST(RequestPacks, ReadsPacksAndRefusesOnesThatCouldNeverComplete) {
  Element e(R"(<ChartRequestSet>
      <Package key="-1" end-seq="0" data-type="PTYPE">
        <Item key="hist" seq="0" data-type="PTYPE" request="HISTORY"/>
        <Item key="real" seq="-1" data-type="ptype" request="REALTIME" use="0"/>
        <Other/>
      </Package>
      <Package key="5" end-seq="2" data-type="ORDER"><Item seq="1" request="HISTORY" use=""/></Package>
      <Package key="5" data-type="POSIT"/>
      <Package key="7"><Item seq="-1" request="REALTIME"/><Item seq="-1" request="REALTIME"/></Package>
      <Package key="8"><Item seq="0" request="REALTIME"/></Package>
    </ChartRequestSet>)",
            "ChartRequestSet");
  CCvtDataHandler handler(nullptr);
  handler.SetRequestMode(1);
  ASSERT_EQ(handler.LoadRequestSet(e.node()), 1);
  const CCvtReqMng& m = *handler.RequestManager();
  ASSERT_EQ(m.Packs().size(), 3u) << "two real-time units, or one inside the steps: refused";
  const CCvtReqPack* first = m.Find(-1);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->units.size(), 2u);
  EXPECT_EQ(first->units[0]->key, "hist");
  EXPECT_EQ(first->units[0]->request, 0);
  EXPECT_EQ(first->units[1]->seq, -1);
  EXPECT_EQ(first->units[1]->request, 1);
  EXPECT_EQ(first->units[1]->dataType, 0) << "keywords are exact";
  EXPECT_EQ(first->units[1]->use, 0);
  const CCvtReqPack* five = m.Find(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->dataType, 2) << "the first pack of a number is found";
  EXPECT_EQ(five->endSeq, 2);
  EXPECT_EQ(five->units[0]->use, 1) << "an empty use keeps 1";
  EXPECT_EQ(m.Find(7), nullptr);
  EXPECT_EQ(m.Find(8), nullptr);

  CCvtReqPack clone;
  clone.Assign(*five);
  EXPECT_EQ(clone.number, 0);
  EXPECT_EQ(clone.endSeq, 2);
  ASSERT_EQ(clone.units.size(), 1u);
  EXPECT_NE(clone.units[0].get(), five->units[0].get());
  EXPECT_EQ(clone.units[0]->seq, 1);
}

TEST(TrCodeTable, MatchesByModeOneLists) {
  Element e(R"(<ChartTRCodeInfo ver="1">
      <TrCode code="7452" real="1" exchange="1,,3" market="4" time="MINUTE" data-type="PTYPE" call-type="1,4"/>
      <TrCode code="7999" real="1" exchange="3" market="4" time="1" data-type="0" call-type="1"/>
      <TrCode code="6062" real="0" market="4" time="1" data-type="0" call-type="4"/>
    </ChartTRCodeInfo>)",
            "ChartTRCodeInfo");
  CCvtTrInfo table;
  ASSERT_EQ(table.Load(e.node()), 1);
  EXPECT_EQ(table.Mode(), 1);
  ASSERT_EQ(table.Units().size(), 3u);
  EXPECT_EQ(table.Units()[0].exchanges, (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(table.Units()[2].exchanges, (std::vector<int>{0}));
  struct Case {
    int exchange, market, time, price, dataType, request, code;
  } cases[] = {{3, 4, 1, 1, 0, 1, 7452}, {2, 4, 1, 1, 0, 1, 0},    {3, 5, 1, 1, 0, 1, 0}, {3, 4, 1, 2, 0, 1, 0},
               {3, 4, 1, 1, 1, 1, 0},    {0, 4, 1, 4, 0, 0, 6062}, {1, 4, 1, 4, 0, 0, 0}};
  for (const Case& c : cases) {
    _ST_CRT_CF condition;
    condition.exchange = c.exchange;
    condition.market = c.market;
    condition.timeType = c.time;
    condition.priceType1st = condition.priceType2nd = condition.priceTypeUse = c.price;
    int code = -1;
    EXPECT_EQ(table.FindTrCode(&code, c.dataType, c.request, condition), c.code ? 1 : 0) << c.exchange;
    EXPECT_EQ(code, c.code);
  }
}

TEST(TrCodeTable, MatchesByModeZeroConditions) {
  Element e(R"(<ChartTRCodeInfo ver="0">
      <TrCode code="100" real="0"><Exchange use="0"><Item value="1"/></Exchange></TrCode>
      <TrCode code="0x10" real="0"><Market><Item value="0x10"/></Market><DataType><Item value="PTYPE"/></DataType></TrCode>
      <TrCode code="300" real="0"><Market><Item value="16"/></Market><Other/></TrCode>
    </ChartTRCodeInfo>)",
            "ChartTRCodeInfo");
  CCvtTrInfo table;
  ASSERT_EQ(table.Load(e.node()), 1);
  ASSERT_EQ(table.Units().size(), 3u);
  EXPECT_EQ(table.Units()[1].code, 16);
  EXPECT_EQ(table.Units()[1].conditions[0].values, (std::vector<int>{16}));
  _ST_CRT_CF condition;
  condition.market = 16;
  int code = 0;
  EXPECT_EQ(table.FindTrCode(&code, 0, 0, condition), 1);
  EXPECT_EQ(code, 16) << "a unit whose conditions are all out of use never matches; the first match wins";
  EXPECT_EQ(table.FindTrCode(&code, 3, 0, condition), 1);
  EXPECT_EQ(code, 300);
  EXPECT_EQ(table.FindTrCode(&code, 0, 1, condition), 0);
  EXPECT_EQ(code, 0);
}

}  // namespace

namespace {

const char kMultiEnv[] = R"(<ChartDataHandler>
    <ChartRequestSet>
      <Package key="0" end-seq="0" data-type="PTYPE"><Item seq="0" data-type="PTYPE" request="HISTORY"/></Package>
      <Package key="1" end-seq="0" data-type="PTYPE"><Item seq="0" data-type="PTYPE" request="HISTORY"/></Package>
      <Package key="2" end-seq="0" data-type="PTYPE"><Item seq="0" data-type="PTYPE" request="HISTORY"/></Package>
      <Package key="9" end-seq="0" data-type="PTYPE"><Item seq="0" data-type="PTYPE" request="HISTORY"/></Package>
    </ChartRequestSet>
    <ChartSHMultiOnce>
      <Item key="9" title="minutes" timekey="1" exchangekey="1" marketkey="0x4" history="6062" real="7401"/>
      <Item key="0x9" timekey="3" exchangekey="1" marketkey="4" history="6065"/>
      <Item title="defaults"/>
    </ChartSHMultiOnce>
  </ChartDataHandler>)";

// A data handler of the manual mode with the multi-once spec read.
struct MultiHandler {
  explicit MultiHandler(int setting, int mode = 1) : e(kMultiEnv, "ChartDataHandler") {
    handler.SetRequestMode(mode);
    handler.SetMultiOnce(setting);
    handler.LoadRequestSet(e.node()->getChildNode());
    CComNode* spec = e.node()->getChildNode()->getNextNode();
    EXPECT_EQ(handler.LoadSHMultiOnce(spec), 1);
  }
  Element e;
  CCvtDataHandler handler{nullptr};
};

TEST(MultiOnce, TheSpecGivesOneHandlerPerUnitInTheManualMode) {
  MultiHandler m(1);
  const std::vector<CCvtSHMoUnit>& units = m.handler.MultiOnceUnits();
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0].key, 9);
  EXPECT_EQ(units[0].title, "minutes");
  EXPECT_EQ(units[0].marketKey, 4) << "hexadecimal";
  EXPECT_EQ(units[0].history, "6062");
  EXPECT_EQ(units[0].real, "7401");
  EXPECT_EQ(units[1].key, 9);
  EXPECT_EQ(units[1].timeKey, 3);
  EXPECT_EQ(units[2].key, 0x0FFFFFFF) << "the defaults";
  EXPECT_EQ(units[2].timeKey, 1);
  EXPECT_EQ(units[2].exchangeKey, 0);
  EXPECT_EQ(units[2].marketKey, -1);
  EXPECT_EQ(m.handler.MultiOnceCount(), 3);
  MultiHandler automatic(1, 0);
  EXPECT_EQ(automatic.handler.MultiOnceCount(), 0) << "only the manual mode makes its own requests";
  CCvtDataHandler none(nullptr);
  EXPECT_EQ(none.LoadSHMultiOnce(nullptr), 0);
}

TEST(MultiOnce, OneRequestForEverySymbolOnlyWhenItIsDue) {
  struct Case {
    const char* what;
    int setting, timeType, exchange, market;
    std::vector<std::string> compared;  // "" = a sub-unit without a pair
    int found;                          // index of the multi-once handler, -1 none
    int symbols, listed;
  } cases[] = {
      {"a minute chart with a compared pair", 1, 1, 1, 4, {"EUR/JPY"}, 0, 2, 1},
      {"a day chart takes its own unit", 1, 3, 1, 4, {"EUR/JPY"}, 1, 2, 1},
      {"the setting off", 0, 1, 1, 4, {"EUR/JPY"}, -1, 2, 1},
      {"no compared pair sent", 1, 1, 1, 4, {""}, -1, 1, 1},
      {"a tick chart never", 1, 0, 1, 4, {"EUR/JPY"}, -1, 2, 1},
      {"no unit for the exchange", 1, 1, 3, 4, {"EUR/JPY"}, -1, 2, 1},
      {"two sub-units, the second empty", 1, 1, 1, 4, {"EUR/JPY", ""}, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MultiHandler m(c.setting);
    _ST_CRT_UNIT unit;
    unit.main.symbolCode = "USD/JPY";
    unit.main.timeType = c.timeType;
    unit.main.exchange = c.exchange;
    unit.main.market = c.market;
    for (const std::string& code : c.compared) {
      _ST_CRTCTRL_PACK entry;
      entry.condition = unit.main;
      entry.condition.symbolCode = code;
      entry.use = 1;
      unit.entries.push_back(entry);
    }
    ASSERT_EQ(m.handler.PrepareRequests(nullptr, &unit), 1);
    ASSERT_EQ(m.handler.RequestData(nullptr, &unit), 1);
    EXPECT_EQ(m.handler.SymbolCount(), c.symbols);
    ASSERT_EQ(m.handler.SymbolList().size(), static_cast<size_t>(c.listed));
    for (size_t i = 0; i < c.compared.size(); ++i) {
      const _ST_CRT_MCF& symbol = m.handler.SymbolList()[i];
      EXPECT_EQ(symbol.use, c.compared[i].empty() ? 0 : 1) << i;
      EXPECT_EQ(symbol.symbolCode, c.compared[i]);
      EXPECT_EQ(symbol.handler, m.handler.ScreenHandler(static_cast<int>(i) + 1));
    }
    CCvtScrMultiOnce* current = m.handler.CurrentMultiOnce();
    if (c.found < 0) {
      EXPECT_EQ(current, nullptr);
    } else {
      ASSERT_NE(current, nullptr);
      EXPECT_EQ(current->GetMultiOnceUnit(), &m.handler.MultiOnceUnits()[static_cast<size_t>(c.found)]);
      EXPECT_EQ(current->GetChartCond()->requestPack, 9) << "the unit's pack";
    }
  }
}

TEST(MultiOnce, TheAnswerIsSplitIntoEqualPartsPerSymbol) {
  struct Case {
    int k, symbols, header, length, count;
    int offset, bytes, records;
  } cases[] = {
      {0, 3, 20, 920, 30, 20, 300, 10},  // three symbols of 10 records of 30 bytes
      {1, 3, 20, 920, 30, 320, 300, 10},
      {2, 3, 20, 920, 30, 620, 300, 10},
      {0, 1, 12, 492, 10, 12, 480, 10},  // the chart's pair alone
      {3, 3, 20, 920, 30, 0, 0, 0},      // no such symbol
      {0, 0, 20, 920, 30, 0, 0, 0},
      {0, 2, 20, 10, 0, 0, 0, 0},        // shorter than its header
  };
  for (const Case& c : cases) {
    const CCvtScrMultiOnce::Chunk chunk = CCvtScrMultiOnce::ChunkOf(c.k, c.symbols, c.header, c.length, c.count);
    EXPECT_EQ(chunk.offset, c.offset) << c.k << " of " << c.symbols;
    EXPECT_EQ(chunk.length, c.bytes) << c.k << " of " << c.symbols;
    EXPECT_EQ(chunk.records, c.records) << c.k << " of " << c.symbols;
  }
}

}  // namespace

namespace {

// The host's symbol list and resets in the automatic mode, whose screen
// handlers make no requests: the first entry of the list goes to handler 0
// as far as the host's option mask says; the resets empty the handlers.
// The manual mode takes no list and leaves its handlers to their requests.
TEST(SymbolLists, TheAutomaticModeTakesTheFirstEntryAsTheOptionMaskSays) {
  CChartWrap host;
  host.SetOptionFlags((1 << 0) | (1 << 6) | (1 << 3) | (1 << (11 + 1)));
  ASSERT_EQ(host.CreateDataHandler(), 1);
  CCvtDataHandler& handler = *host.DataHandler();
  handler.SetRequestMode(0);
  _ST_CRT_CF start;
  start.symbolCode = "USD/JPY";
  start.exchange = 1;
  start.market = 2;
  start.barCount = 100;
  handler.AddScrHandler(start, &host, -1);
  handler.AddScrHandler(start, &host, -1);
  EXPECT_EQ(handler.ApplySymbolList(nullptr), 0);
  const std::vector<const _ST_CRT_CF*> none;
  EXPECT_EQ(handler.ApplySymbolList(&none), 0);
  _ST_CRT_CF first, second;
  first.symbolCode = "EUR/JPY";
  first.exchange = 3;
  first.market = 4;
  first.barCount = 300;
  first.timeGap[1] = 5;
  first.timeGap[2] = 7;
  second.symbolCode = "GBP/USD";
  const std::vector<const _ST_CRT_CF*> list{&first, &second};
  EXPECT_EQ(host.PassSymbolList(&list), 1);
  const _ST_CRT_CF* taken = handler.ScreenHandler(0)->GetChartCond();
  EXPECT_EQ(taken->symbolCode, "EUR/JPY");
  EXPECT_EQ(taken->exchange, 3);
  EXPECT_EQ(taken->barCount, 300);
  EXPECT_EQ(taken->timeGap[1], 5) << "the minute interval's bit";
  EXPECT_EQ(taken->market, 2) << "not in the mask";
  EXPECT_EQ(taken->timeGap[2], 1) << "not in the mask";
  EXPECT_EQ(handler.ScreenHandler(1)->GetChartCond()->symbolCode, "USD/JPY") << "only handler 0";
  EXPECT_EQ(handler.ScreenHandler(0)->Done(), 0);
  EXPECT_EQ(host.RequestAll(), 1);
  EXPECT_EQ(handler.ScreenHandler(0)->PriceBuffer(), nullptr);

  CCvtDataHandler manual(&host);
  manual.SetRequestMode(1);
  manual.AddScrHandler(start, &host, -1);
  EXPECT_EQ(manual.ApplySymbolList(&list), 1);
  EXPECT_EQ(manual.ScreenHandler(0)->GetChartCond()->symbolCode, "USD/JPY") << "a manual series keeps its own";
}

}  // namespace

namespace {

// A manual series with bars of its own; `Link` gives it a data linker as
// far as the alignment asks (it is only counted, never used).
class Series : public CCvtScrManual {
 public:
  Series() : CCvtScrManual(nullptr, 1) { price_ = &bars_; }
  ~Series() override { linkers_.clear(); }
  void Link() { linkers_.push_back(reinterpret_cast<CZBCrtDataLinker*>(&bars_)); }
  // Bars at (date, time, close); the last-bar index on the last.
  void Bars(const std::vector<std::array<double, 3>>& bars, uint32_t flag = PB_DATA) {
    bars_.arrBars.RemoveAll();
    for (const auto& b : bars) {
      _ST_DODPB bar;
      bar.dwFlag = flag;
      bar.dValue[PRICE_DATE] = b[0];
      bar.dValue[PRICE_TIME] = b[1];
      bar.dValue[PRICE_CLOSE] = b[2];
      bars_.arrBars.Add(bar);
    }
    bars_.nLastIndex = static_cast<int>(bars_.arrBars.GetSize()) - 1;
  }
  _ST_DODPRICE& Price() { return bars_; }
  // Dates of the bars, with "b" for a blank one.
  std::string Dates() const {
    std::string out;
    for (const _ST_DODPB& bar : bars_.arrBars)
      out += (out.empty() ? "" : " ") + std::to_string(static_cast<long>(bar.dValue[PRICE_DATE])) +
             (bar.dwFlag == 0 && bar.dValue[PRICE_CLOSE] == 0 ? "b" : "");
    return out;
  }

 private:
  _ST_DODPRICE bars_;
};

// The first and last bars a series offers the alignment of the chart's
// series: only a series with a data linker answers, and only with a bar
// earlier (first) or later (last) than the one given, written back.
TEST(SeriesAlignment, TheFirstAndLastBarsAnswerWhenTheyLieBeyondTheGivenOne) {
  Series s;
  s.Bars({{1250101, 900, 1.5}, {1250101, 1000, 1.6}, {1250102, 900, 1.7}});
  double date = 1250101, time = 1000, close = 0;
  EXPECT_EQ(s.GetFirstBar(&date, &time, &close), 0) << "no linker";
  s.Link();
  const struct {
    const char* name;
    bool first;
    double date, time;
    int answer;
    double date2, time2, close2;
  } cases[] = {
      {"first, before a later time of its day", true, 1250101, 1000, 1, 1250101, 900, 1.5},
      {"first, the same bar", true, 1250101, 900, 0, 1250101, 900, 0},
      {"first, before a later day", true, 1250103, 0, 1, 1250101, 900, 1.5},
      {"last, after an earlier time of its day", false, 1250102, 800, 1, 1250102, 900, 1.7},
      {"last, the same bar", false, 1250102, 900, 0, 1250102, 900, 0},
      {"last, after an earlier day", false, 0, 0, 1, 1250102, 900, 1.7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    date = c.date, time = c.time, close = 0;
    EXPECT_EQ(c.first ? s.GetFirstBar(&date, &time, &close) : s.GetLastBar(&date, &time, &close), c.answer);
    EXPECT_EQ(date, c.date2);
    EXPECT_EQ(time, c.time2);
    EXPECT_EQ(close, c.close2);
  }
  // The last valid bar decides: a blank at the end is passed over.
  s.Bars({{1250101, 900, 1.5}, {1250105, 900, 0}});
  s.Price().arrBars.SetAt(1, [] {
    _ST_DODPB blank;
    blank.dValue[PRICE_DATE] = 1250105;
    return blank;
  }());
  date = 0, time = 0;
  EXPECT_EQ(s.GetLastBar(&date, &time, &close), 1);
  EXPECT_EQ(date, 1250101);
}

// A series' head and tail lengthened by another's bars: blanks at the
// other's places, the last-bar index grown by their number; a series
// without bars takes the other's bars whole.
TEST(SeriesAlignment, HeadAndTailTakeBlanksAtTheOtherSeriesPlaces) {
  Series earliest, other;
  earliest.Bars({{1250101, 0, 1}, {1250102, 0, 2}, {1250103, 0, 3}, {1250104, 0, 4}});
  other.Bars({{1250103, 0, 7}, {1250104, 0, 8}});
  EXPECT_EQ(earliest.ExtendHeadOf(1250103, 0, &other.Price()), 1);
  EXPECT_EQ(other.Dates(), "1250101b 1250102b 1250103 1250104");
  EXPECT_EQ(other.Price().nLastIndex, 3);
  EXPECT_EQ(earliest.ExtendHeadOf(1250101, 0, &other.Price()), 0) << "nothing before the first";

  Series latest, shorter, empty;
  latest.Bars({{1250101, 0, 1}, {1250102, 0, 2}, {1250102, 1200, 3}, {1250103, 0, 4}});
  shorter.Bars({{1250101, 0, 5}, {1250102, 0, 6}});
  EXPECT_EQ(shorter.ExtendTailFrom(&latest), 2);
  EXPECT_EQ(shorter.Dates(), "1250101 1250102 1250102b 1250103b");
  EXPECT_EQ(shorter.Price().nLastIndex, 3);
  EXPECT_EQ(shorter.ExtendTailFrom(&latest), 0) << "nothing later";
  empty.Bars({});
  EXPECT_EQ(empty.ExtendTailFrom(&latest), 4);
  EXPECT_EQ(empty.Dates(), "1250101 1250102 1250102 1250103") << "a copy, not blanks";
  EXPECT_EQ(empty.Price().nLastIndex, 3);
}

// A compared series laid on the main series' bars.
TEST(SeriesAlignment, AlignToMainGivesTheSeriesTheMainSeriesBars) {
  const struct {
    const char* name;
    std::vector<std::array<double, 3>> own, main;
    std::string dates;
    int last;
  } cases[] = {
      {"an empty main empties the series", {{1250101, 0, 1}}, {}, "", -1},
      {"an empty series gets a blank for every main bar", {}, {{1250101, 0, 1}, {1250102, 0, 2}}, "1250101b 1250102b", 1},
      {"a later start gets blanks in front",
       {{1250103, 0, 5}, {1250104, 0, 6}},
       {{1250101, 0, 1}, {1250102, 0, 2}, {1250103, 0, 3}, {1250104, 0, 4}},
       "1250101b 1250102b 1250103 1250104",
       3},
      {"an earlier start loses its leading bars",
       {{1241230, 0, 5}, {1241231, 0, 6}, {1250101, 0, 7}, {1250102, 0, 8}},
       {{1250101, 0, 1}, {1250102, 0, 2}},
       "1250101 1250102",
       1},
      {"a gap at the head is filled in front",
       {{1250101, 0, 5}, {1250103, 0, 6}},
       {{1250101, 0, 1}, {1250102, 0, 2}, {1250103, 0, 3}},
       "1250101b 1250101 1250103",
       2},
      {"bars all before the main are replaced by blanks",
       {{1241230, 0, 5}},
       {{1250101, 0, 1}, {1250102, 0, 2}},
       "1250101b 1250102b",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Series own, main;
    own.Bars(c.own);
    main.Bars(c.main);
    own.AlignToMain(&main.Price());
    EXPECT_EQ(own.Dates(), c.dates);
    EXPECT_EQ(own.Price().nLastIndex, c.last);
  }
  Series own, main;
  own.Bars({});
  main.Bars({{1250101, 0, 1}});
  own.AlignToMain(&main.Price());
  EXPECT_EQ(own.Price().dHigh, -std::numeric_limits<double>::max()) << "no price of its own yet";
  EXPECT_EQ(own.Price().dLow, std::numeric_limits<double>::max());
}

// Clearing the chart: an automatic series forgets its bars and its step
// (the chart window, when there is one, is cleared as well); a manual one
// keeps its bars for the chart window to clear (none here).
TEST(SeriesAlignment, ClearingTheChartEmptiesAnAutomaticSeries) {
  struct Automatic : CCvtScrAuto {
    Automatic() : CCvtScrAuto(nullptr, 0) { price_ = &bars; }
    _ST_DODPRICE bars;
  } automatic;
  automatic.ClearChart();
  EXPECT_EQ(automatic.PriceBuffer(), nullptr);
  EXPECT_EQ(automatic.Done(), 0);
  Series manual;
  manual.Bars({{1250101, 0, 1}});
  manual.ClearChart();
  EXPECT_EQ(manual.PriceBuffer(), &manual.Price());
  EXPECT_EQ(manual.Price().arrBars.GetSize(), 1);
}

// A data handler holding series of its own, the first the main one, each
// counting the chart clears and leaving real time alone.
template <class Base>
class SeriesHandler : public Base {
 public:
  SeriesHandler() : Base(nullptr) { this->SetRequestMode(1); }
  struct Counted : Series {
    void CloseReal() override {}
    void ClearChart() override { ++clears; }
    int clears = 0;
  };
  // A series with a linker (`linked`) and its bars; the main one's period
  // type is the chart's.
  Counted& Add(const std::vector<std::array<double, 3>>& bars, int periodType = 1, bool linked = true) {
    auto series = std::make_unique<Counted>();
    Counted* made = series.get();
    made->Bars(bars);
    if (linked) made->Link();
    made->GetChartCond()->timeType = periodType;
    this->handlers_.push_back(std::move(series));
    return *made;
  }
};

// Once every series is in, the other series are put in line with the main
// one by the chart's period type: a minute chart's series take blanks at
// their heads back to the earliest first bar of all; a day, week or month
// chart lays every other series with a linker on the main series' bars;
// tick and hour charts are drawn as they came.
TEST(SeriesAlignment, TheSeriesAreAlignedToTheMainOneByThePeriodType) {
  const std::vector<std::array<double, 3>> mainBars{{1250101, 0, 1}, {1250102, 0, 2}, {1250103, 0, 3}},
      otherBars{{1241231, 0, 7}, {1250101, 0, 8}, {1250102, 0, 9}};
  const struct {
    const char* name;
    int periodType;
    bool linked;
    std::string main, other;
  } cases[] = {
      {"a minute chart: the main series back to the other's earlier start", 1, true,
       "1241231b 1250101 1250102 1250103", "1241231 1250101 1250102"},
      {"a day chart: the other laid on the main series' bars", 3, true, "1250101 1250102 1250103",
       "1250101b 1250101 1250102"},
      {"a month chart as a day chart", 5, true, "1250101 1250102 1250103", "1250101b 1250101 1250102"},
      {"a day chart's series without a linker is left", 3, false, "1250101 1250102 1250103",
       "1241231 1250101 1250102"},
      {"a tick chart is left", 0, true, "1250101 1250102 1250103", "1241231 1250101 1250102"},
      {"an hour chart is left", 2, true, "1250101 1250102 1250103", "1241231 1250101 1250102"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeriesHandler<CCvtDataHandler> handler;
    Series& main = handler.Add(mainBars, c.periodType);
    Series& other = handler.Add(otherBars, 1, c.linked);
    EXPECT_EQ(handler.AlignHandlers(), 1);
    EXPECT_EQ(main.Dates(), c.main);
    EXPECT_EQ(other.Dates(), c.other);
  }
  SeriesHandler<CCvtDataHandler> single;
  single.Add(mainBars);
  EXPECT_EQ(single.AlignHandlers(), 0) << "one series: nothing to align";
}

// The FX data handlers leave the series as they came; their extension of
// every series to the range of all gives each blanks at its head back to
// the earliest first bar and at its end up to the latest last bar.
TEST(SeriesAlignment, TheFXHandlersLeaveTheSeriesAndExtendThemOnRequest) {
  SeriesHandler<CCvtDHVer1> handler;
  Series& main = handler.Add({{1250102, 0, 2}, {1250103, 0, 3}});
  Series& other = handler.Add({{1250101, 0, 7}, {1250102, 0, 8}});
  EXPECT_EQ(handler.AlignHandlers(), 1);
  EXPECT_EQ(main.Dates(), "1250102 1250103");
  EXPECT_EQ(other.Dates(), "1250101 1250102");
  EXPECT_EQ(handler.ExtendHandlers(0), 1);
  EXPECT_EQ(main.Dates(), "1250101b 1250102 1250103");
  EXPECT_EQ(other.Dates(), "1250101 1250102 1250103b");
  EXPECT_EQ(main.Price().nLastIndex, 2);
  EXPECT_EQ(other.Price().nLastIndex, 2);
}

// Ending a request cycle (a new pair or period, the chart closed) clears
// the chart once, through the main series.
TEST(SeriesAlignment, ResettingTheSeriesClearsTheChartThroughTheMainOne) {
  SeriesHandler<CCvtDataHandler> handler;
  auto& main = handler.Add({{1250101, 0, 1}});
  auto& other = handler.Add({{1250101, 0, 1}});
  handler.ResetAll();
  EXPECT_EQ(main.clears, 1);
  EXPECT_EQ(other.clears, 0);
}

}  // namespace
