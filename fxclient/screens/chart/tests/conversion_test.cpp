// The conversion engine: record format tables read from layout elements,
// records converted field by field, history responses turned into bars
// (checks and repairs, highs and lows, same-time numbers, Heikin-Ashi),
// and tradepeer's seeded history converted through the shipped chart
// environment back into tradepeer's bars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "CvtFormat.h"
#include "CvtPrice.h"
#include "PeerClient.h"
#include "scrchart/ChartCondition.h"
#include "zb_utl/ComXML.h"

namespace {

// A layout element's first child, parsed from text.
class Layouts {
 public:
  explicit Layouts(const std::string& packages) {
    EXPECT_EQ(xml_.parse(("<ChartFormatHandler>" + packages + "</ChartFormatHandler>").c_str()), 1);
    EXPECT_EQ(format_.Read(xml_.searchNode("ChartFormatHandler")->getChildNode()), 1);
  }
  CCvtFormat& format() { return format_; }

 private:
  CComXML xml_;
  CCvtFormat format_;
};

// Both low bits start set, so a test can see the conversion clear them: dwFlag's for a bar without
// data, dwAvgFlag's for a bar without a predecessor.
_ST_DODPB Blank() {
  _ST_DODPB bar;
  bar.dwFlag = 1;
  bar.dwAvgFlag = 1;
  return bar;
}

// Writes v in the machine's byte order, growing b with zeros when needed and never shortening it.
// memcpy lets an 8-byte value stand at an offset such as 12, where a cast pointer could be
// misaligned.
template <class T>
void PutAt(std::string& b, size_t at, T v) {
  if (b.size() < at + sizeof v) b.resize(at + sizeof v, '\0');
  std::memcpy(&b[at], &v, sizeof v);
}

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(CvtFormat, CountsRecordsAfterTheHeader) {
  Layouts l(R"(<Package code="7001" loopblock="40"><Item key="SKIP" offset="20" size="20"/></Package>
               <Other code="7002"/>
               <package code="7003" loopblock="0"/>
               <Package code="7001" loopblock="10"/>)");
  CCvtFormat& f = l.format();
  EXPECT_EQ(f.Count(), 3) << "only Package elements, the tag in any case";
  struct Case {
    // Records of code 7001 start at byte 20 and are 40 long: 100 - 20 = 80 gives 2, 90 - 20 = 70
    // is not a whole number of records and gives 0, and 10 ends inside the header. A record length
    // of 0 answers -1, an unknown code -2.
    int code, length, count;
  } cases[] = {{7001, 100, 2}, {7001, 90, 0}, {7001, 20, 0}, {7001, 0, 0}, {7001, -5, 0},
               {7001, 10, 0},  {7003, 40, -1}, {7009, 40, -2}};
  for (const Case& c : cases) EXPECT_EQ(f.GetRecordCount(c.code, c.length), c.count) << c.code << " " << c.length;
  ASSERT_NE(f.FindPack(7001), nullptr);
  EXPECT_EQ(f.FindPack(7001)->recordLength, 40) << "the first entry of a code is found";
  EXPECT_EQ(f.FindPack(7001)->recordStart, 20);
}

// Twelve Item elements leave ten items, because both remainder entries go to tickRemainder
// instead. TREM and trem count as the same key there, while CLOSE, Close and close are three
// different ones: slot 8, slot 3 and no slot.
TEST(CvtFormat, ReadsItemsWithTheTypeAndTargetTables) {
  Layouts l(R"(<Package code="1" loopblock="32" use2nd="" amtcopy="1" spec-name="S">
      <Item key="CLOSE" offset="0" size="4" type="CVT_SINT" multi="1"/>
      <Item key="Close" offset="0" size="4" type="CVT_SINT"/>
      <Item key="DATE" offset="4" size="4" type="CVT_DATE"/>
      <Item key="TIME" offset="8" size="4" type="CVT_UINT"/>
      <Item key="FLAG" offset="12" size="4" type="CVT_ITNO"/>
      <Item key="close" offset="0" size="4" type="CVT_SINT"/>
      <Item key="HIGH" offset="0" size="4" type="cvt_sint"/>
      <Item key="VOL" offset="28" size="8" type="CVT_S64I"/>
      <Item key="1ST_LOW" offset="16" size="8" type="CVT_SDBL"/>
      <Item key="2ND_CLOSE" offset="24" size="1" type="CVT_CHAR" bidx="9"/>
      <Item key="TREM" offset="0" size="4" type="CVT_SINT"/>
      <Item key="trem" offset="4" size="4" type="NOPE"/>
    </Package>)");
  const CCvtFormatPack* p = l.format().FindPack(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->twoSided, 0) << "an empty use2nd keeps 0";
  EXPECT_EQ(p->amountCopy, 1);
  EXPECT_EQ(p->specName, "S");
  ASSERT_EQ(p->items.size(), 10u);
  // A target is the index in dValue that the item fills, or -1 for none; FLAG is the exception,
  // its value landing in dwFlag. A type of -1 is a name the table does not hold: cvt_sint misses
  // by its lower case.
  const int targets[] = {8, 3, 0, 1, 14, -1, 6, 9, 7, 18};
  const int types[] = {0, 0, 7, 3, 6, 0, -1, 2, 1, 5};
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(p->items[i].target, targets[i]) << p->items[i].name;
    EXPECT_EQ(p->items[i].type, types[i]) << p->items[i].name;
  }
  EXPECT_EQ(p->items[9].bidx, 2);
  ASSERT_TRUE(p->tickRemainder);
  EXPECT_EQ(p->tickRemainder->offset, 4) << "the second TREM replaces the first";
  EXPECT_EQ(p->tickRemainder->type, -2);

  std::string record;
  PutAt<int32_t>(record, 0, 123456);
  PutAt<int32_t>(record, 4, 20261230);
  PutAt<int32_t>(record, 8, 93000);
  PutAt<int32_t>(record, 12, 3);
  PutAt<double>(record, 16, 1.25);
  // VOL takes bytes 28 to 35, so its last four lie outside this 32-byte record and it has to read
  // 0.
  record.resize(32, '\0');
  record[24] = -7;
  CCvtFormatPack entry = *p;
  entry.scale = 0.001;
  _ST_DODPB bar = Blank();
  bar.dwFlag = 5;
  CCvtFormat::ConvertRecord(&bar, entry, Bytes(record), static_cast<int>(record.size()));
  EXPECT_DOUBLE_EQ(bar.dValue[8], 123.456);
  EXPECT_DOUBLE_EQ(bar.dValue[3], 123456) << "no multi, no scale";
  // Dates are held less 19000000: 20261230 becomes 1261230, and GetRecordText adds the difference
  // back.
  EXPECT_DOUBLE_EQ(bar.dValue[0], 1261230);
  EXPECT_DOUBLE_EQ(bar.dValue[1], 93000);
  // FLAG's 3 goes above the low byte, 3 << 8 = 0x300, and the 5 already in the bar stays.
  EXPECT_EQ(bar.dwFlag, 0x305u);
  EXPECT_DOUBLE_EQ(bar.dValue[6], 0) << "an unknown type converts nothing";
  EXPECT_DOUBLE_EQ(bar.dValue[7], 1.25);
  EXPECT_DOUBLE_EQ(bar.dValue[18], -7);
  EXPECT_DOUBLE_EQ(bar.dValue[9], 0) << "a field past its record reads 0";
  CCvtFormat::ConvertRecord(&bar, entry, Bytes(record), 24);
  EXPECT_DOUBLE_EQ(bar.dValue[18], 0) << "nor a field past a shorter record";
  EXPECT_EQ(CCvtFormat::GetRecordText(bar), "Date & Time : [20261230 093000]");
  int found = 0;
  // The remainder is four bytes at offset 4, so 6 bytes of data cut it short and 8 hold it.
  // `found` says whether the layout has the item, not whether the data reached it; ReadNextListPos
  // sets it back to 0 because this package has no such item.
  EXPECT_EQ(CCvtFormat::ReadTickRemainder(entry, Bytes(record), 6, &found), 0) << "a field past the data reads 0";
  EXPECT_EQ(found, 1);
  EXPECT_EQ(CCvtFormat::ReadTickRemainder(entry, Bytes(record), 8, &found), 20261230);
  EXPECT_EQ(CCvtFormat::ReadNextListPos(entry, Bytes(record), 8, &found), 0);
  EXPECT_EQ(found, 0);
}

// A history layout of the shipped form: 12-byte header, 48-byte bars.
constexpr const char* kHistory = R"(<Package code="6064" loopblock="48">
      <Item key="SKIP" offset="12" size="12"/><Item key="TREM" offset="4" size="4" type="CVT_TREM"/>
      <Item key="DATE" offset="0" size="4" type="CVT_DATE"/><Item key="TIME" offset="4" size="4" type="CVT_SINT"/>
      <Item key="OPEN" offset="12" size="8" type="CVT_S64I" multi="1"/>
      <Item key="HIGH" offset="20" size="8" type="CVT_S64I" multi="1"/>
      <Item key="LOW" offset="28" size="8" type="CVT_S64I" multi="1"/>
      <Item key="CLOSE" offset="36" size="8" type="CVT_S64I" multi="1"/></Package>)";

struct Ohlc {
  int date, time;
  int64_t open, high, low, close;
};

// The field offsets repeat those of kHistory and must change with them. The header holds the
// record count at 0 and the tick counter at 4; bytes no field covers stay zero. Records are
// written in the order given, which the conversion takes as newest first.
std::string HistoryData(const std::vector<Ohlc>& bars, int32_t ticks = 0) {
  std::string d(12, '\0');
  PutAt<int32_t>(d, 0, static_cast<int32_t>(bars.size()));
  PutAt<int32_t>(d, 4, ticks);
  for (const Ohlc& b : bars) {
    const size_t at = d.size();
    d.resize(at + 48, '\0');
    PutAt<int32_t>(d, at, b.date);
    PutAt<int32_t>(d, at + 4, b.time);
    PutAt<int64_t>(d, at + 12, b.open);
    PutAt<int64_t>(d, at + 20, b.high);
    PutAt<int64_t>(d, at + 28, b.low);
    PutAt<int64_t>(d, at + 36, b.close);
  }
  return d;
}

class HistoryConversion : public ::testing::Test {
 protected:
  HistoryConversion() : layouts_(kHistory) {
    condition_.market = 4;
    condition_.exchange = 1;
    condition_.timeType = 3;
    condition_.pricePoint = 0;
    condition_.fullKey = "A&B";
  }
  // ConvertResponse fills bars already in the series and adds none, so one blank bar per record is
  // put in first; `bars` overrides that number. The rest of price_ carries over from an earlier
  // call, which a later check of nLastIndex relies on.
  int Convert(const std::string& data, int bars = -1) {
    price_.arrBars.SetSize(0);
    const int n = bars >= 0 ? bars : layouts_.format().GetRecordCount(6064, static_cast<int>(data.size()));
    for (int i = 0; i < n; ++i) price_.arrBars.Add(Blank());
    CCvtContext context;
    context.price = &price_;
    context.condition = &condition_;
    context.priceField = &field_;
    return layouts_.format().ConvertResponse(6064, Bytes(data), 0, static_cast<int>(data.size()), 0, context);
  }
  Layouts layouts_;
  _ST_CRT_CF condition_;
  _ST_DODPRICE price_;
  _ST_DODPRICE* field_ = nullptr;
};

TEST_F(HistoryConversion, NewestFirstRecordsBecomeBarsOldestFirst) {
  ASSERT_EQ(Convert(HistoryData({{20261205, 0, 10, 12, 9, 11}, {20261204, 0, 11, 13, 10, 12}, {20261203, 0, 9, 9, 8, 8}})), 1);
  ASSERT_EQ(price_.arrBars.GetSize(), 3);
  EXPECT_EQ(price_.nLastIndex, 2);
  EXPECT_DOUBLE_EQ(price_.arrBars[0].dValue[0], 1261203);
  EXPECT_DOUBLE_EQ(price_.arrBars[2].dValue[0], 1261205);
  EXPECT_DOUBLE_EQ(price_.dHigh, 13);
  EXPECT_DOUBLE_EQ(price_.dLow, 8);
  EXPECT_EQ(field_, &price_);
  EXPECT_EQ(price_.strName, "A&&B");
  EXPECT_EQ(price_.nTimeType, 3);
  // Heikin-Ashi: bar 2 (10,12,9,11) after bar 1 (11,13,10,12) after bar 0.
  EXPECT_EQ(price_.arrBars[0].dwAvgFlag & 1u, 0u) << "the oldest bar has no predecessor";
  // Bar 0 has no Heikin-Ashi values to build on, so bar 1 opens at bar 0's plain average, 34 / 4 =
  // 8.5, and closes at its own, 46 / 4 = 11.5. Bar 2 then opens at (8.5 + 11.5) / 2 = 10 and
  // closes at 42 / 4 = 10.5.
  EXPECT_DOUBLE_EQ(price_.arrBars[1].dValue[28], (9 + 9 + 8 + 8) / 4.0);
  EXPECT_DOUBLE_EQ(price_.arrBars[2].dValue[28], (price_.arrBars[1].dValue[28] + price_.arrBars[1].dValue[31]) / 2);
  EXPECT_DOUBLE_EQ(price_.arrBars[2].dValue[31], 10.5);
  // The answer is 1 although nothing was written, so it does not prove that bars were converted.
  // nLastIndex is what the first conversion left.
  EXPECT_EQ(Convert(HistoryData({{20261205, 0, 1, 1, 1, 1}}), 0), 1);
  EXPECT_EQ(price_.nLastIndex, 2) << "a series holding fewer bars than records is not converted";
  EXPECT_EQ(price_.arrBars.GetSize(), 0);
}

TEST_F(HistoryConversion, HeikinAshiOfTwoBars) {
  ASSERT_EQ(Convert(HistoryData({{20261204, 0, 11, 13, 10, 12}, {20261203, 0, 10, 12, 9, 11}})), 1);
  const _ST_DODPB& b = price_.arrBars[1];
  EXPECT_DOUBLE_EQ(b.dValue[28], 10.5);
  EXPECT_DOUBLE_EQ(b.dValue[31], 11.5);
  EXPECT_DOUBLE_EQ(b.dValue[29], 13);
  EXPECT_DOUBLE_EQ(b.dValue[30], 10);
  EXPECT_EQ(b.dwAvgFlag & 1u, 1u);
}

TEST_F(HistoryConversion, ChecksAndRepairsBars) {
  struct Case {
    const char* what;
    std::vector<Ohlc> records;  // newest first
    int bar;                    // index of the bar looked at
    double open, high, low, close;
    // In the low byte 1 marks a bar with data, and 4 is set on the repaired and the all-zero bars,
    // hence 5 and 4. An older bar is repaired to its own close (100), the newest to the close
    // before it (98). The date 19000050 is held as 50; that bar loses its data bit but keeps its
    // prices, and its low of 1 stays out of the series' low.
    uint32_t flags;  // low bits
    double seriesLow;
  } cases[] = {
      {"sound", {{20261204, 0, 100, 101, 99, 100}, {20261203, 0, 98, 99, 97, 98}}, 1, 100, 101, 99, 100, 1, 97},
      {"high below close, not newest", {{20261204, 0, 98, 99, 97, 98}, {20261203, 0, 100, 99, 99, 100}}, 0,
       100, 100, 100, 100, 5, 97},
      {"newest repaired takes the last sound close",
       {{20261204, 0, 100, 99, 99, 100}, {20261203, 0, 97, 99, 96, 98}}, 1, 98, 98, 98, 98, 5, 96},
      {"all zero, no data: keeps the series' low", {{20261204, 0, 98, 99, 97, 98}, {20261203, 0, 0, 0, 0, 0}}, 0,
       0, 0, 0, 0, 4, 97},
      {"dated 50 or less", {{20261204, 0, 98, 99, 97, 98}, {19000050, 0, 50, 60, 1, 55}}, 0, 50, 60, 1, 55, 0, 97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The series is reused, and the expected low rises from 96 in the third case to 97 in the
    // fourth, so a conversion must start its range afresh.
    ASSERT_EQ(Convert(HistoryData(c.records)), 1);
    const _ST_DODPB& b = price_.arrBars[c.bar];
    EXPECT_DOUBLE_EQ(b.dValue[5], c.open);
    EXPECT_DOUBLE_EQ(b.dValue[6], c.high);
    EXPECT_DOUBLE_EQ(b.dValue[7], c.low);
    EXPECT_DOUBLE_EQ(b.dValue[8], c.close);
    EXPECT_EQ(b.dwFlag & 0xFFu, c.flags);
    EXPECT_DOUBLE_EQ(price_.dLow, c.seriesLow);
  }
}

TEST_F(HistoryConversion, TickBarsOfOneTimeAreNumberedAndTheTickCounterTaken) {
  condition_.timeType = 0;
  condition_.timeGap[0] = 5;
  price_.nTimeType = 0;
  ASSERT_EQ(Convert(HistoryData({{20261204, 100001, 1, 1, 1, 1}, {20261204, 100000, 1, 1, 1, 1},
                                 {20261204, 100000, 1, 1, 1, 1}, {20261204, 100000, 1, 1, 1, 1}},
                                12)),
            1);
  const uint32_t numbers[] = {0, 1, 2, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(price_.arrBars[i].dwFlag >> 8, numbers[i]) << i;
  EXPECT_EQ(condition_.tickCount, 2) << "12 ticks modulo the interval 5";
}

TEST_F(HistoryConversion, ALengthThatIsNotWholeRecordsConvertsNone) {
  std::string data = HistoryData({{20261204, 0, 1, 1, 1, 1}});
  data += "xyz";
  // 63 bytes less the header's 12 leave 51, not a multiple of 48. GetRecordCount would answer 0
  // and leave the series empty, so one bar is asked for: the length, not a lack of bars, has to
  // stop the conversion.
  ASSERT_EQ(Convert(data, 1), 1);
  EXPECT_EQ(price_.nLastIndex, -1);
  CCvtContext none;
  EXPECT_EQ(layouts_.format().ConvertResponse(9999, Bytes(data), 0, static_cast<int>(data.size()), 0, none), 0);
}

// tradepeer's seeded history, asked for as the chart does and converted
// through the shipped environment's layout, gives tradepeer's bars.
class TradepeerHistory : public peertest::TradePeer {};

TEST_F(TradepeerHistory, ConvertsThroughTheShippedLayoutsIntoThePeersBars) {
  CComXML env;
  ASSERT_EQ(env.loadXML(QN_CHART_ENV), 1);
  CComNode* formats = env.searchNode("ChartFormatHandler");
  ASSERT_NE(formats, nullptr);
  CCvtFormat format;
  ASSERT_EQ(format.Read(formats->getChildNode()), 1);
  for (int base : {6061, 6071, 6081, 6091, 6111, 6121})
    for (int t = 0; t < 6; ++t) EXPECT_NE(format.FindPack(base + t), nullptr) << base + t;
  for (int code = 5003; code <= 5007; ++code) EXPECT_NE(format.FindPack(code), nullptr) << code;

  Start();
  Set("set history_clock 20261230 101500");
  peertest::Client client(port_);
  LogIn(client);
  // Pair, date, interval and count must be those of the dump command below, or the two lists of
  // bars would not match. "1USD/JPY" is eight characters long, so replace keeps the request at 46
  // bytes.
  std::string request(46, '\0');
  request.replace(0, 8, "1USD/JPY");
  request[20] = '0';
  PutAt<int32_t>(request, 25, 20261229);
  request[29] = 4;
  PutAt<int32_t>(request, 30, 5);
  PutAt<int32_t>(request, 38, 230);
  client.Send(6062, 3, request);
  // The packets joined as the data linker joins them: later packets
  // without their repeated header.
  const CCvtFormatPack* entry = format.FindPack(6062);
  ASSERT_NE(entry, nullptr);
  std::string data;
  // At most ten packets are read; if the last page is not among them, the count below fails. A
  // header left in a later packet would shift the records after it.
  for (int i = 0; i < 10; ++i) {
    const peertest::Packet p = client.Next();
    ASSERT_EQ(p.code(), 6062);
    data += i == 0 ? p.body() : p.body().substr(static_cast<size_t>(entry->headerLength));
    if (p.page() >= p.pages()) break;
  }
  const int count = format.GetRecordCount(6062, static_cast<int>(data.size()));
  ASSERT_EQ(count, 230);

  std::vector<std::vector<double>> expected;  // newest first
  const std::string dump = "dump history 6062 1USD/JPY 230 20261229 5";
  ASSERT_TRUE(peer_->Command(dump));
  // The peer ends the list by echoing the command after OK. An empty line also stops the loop, and
  // the size check then catches a short list.
  for (std::string line = peer_->NextLine(); !line.empty() && line != "OK " + dump; line = peer_->NextLine()) {
    if (line.rfind("BAR ", 0) != 0) continue;
    std::istringstream in(line.substr(4));
    std::vector<double> v(8);
    for (double& x : v) in >> x;
    expected.push_back(v);
  }
  ASSERT_EQ(expected.size(), 230u);

  _ST_CRT_CF condition;
  condition.market = 4;
  condition.exchange = 1;
  condition.timeType = 1;
  condition.timeGap[1] = 5;
  condition.pricePoint = 3;
  condition.scaled = 1;
  _ST_DODPRICE price;
  for (int i = 0; i < count; ++i) price.arrBars.Add(Blank());
  CCvtContext context{&price, &condition, nullptr, nullptr};
  ASSERT_EQ(format.ConvertResponse(6062, Bytes(data), 0, static_cast<int>(data.size()), 0, context), 1);
  ASSERT_EQ(price.nLastIndex, 229);
  double high = 0, low = 1e18;
  for (int k = 0; k < 230; ++k) {
    const std::vector<double>& e = expected[static_cast<size_t>(k)];
    // The peer lists newest first and the series runs oldest first, so entry k is bar 229 - k. The
    // eight numbers of an entry are date, time, the value of slot 2, open, high, low, close and
    // volume, with prices in thousandths.
    const _ST_DODPB& b = price.arrBars[229 - k];
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(b.dValue[0] + 19000000, e[0]);
    EXPECT_DOUBLE_EQ(b.dValue[1], e[1]);
    EXPECT_DOUBLE_EQ(b.dValue[2], e[2]);
    for (int s = 0; s < 4; ++s) EXPECT_NEAR(b.dValue[5 + s], e[3 + s] / 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(b.dValue[9], e[7]);
    EXPECT_EQ(b.dwFlag & 0xFFu, 1u);
    high = std::max(high, e[4] / 1000.0);
    low = std::min(low, e[5] / 1000.0);
  }
  EXPECT_NEAR(price.dHigh, high, 1e-9);
  EXPECT_NEAR(price.dLow, low, 1e-9);
}

}  // namespace
