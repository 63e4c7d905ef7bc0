// The data handler's request packs and transaction code table, read from
// the chart environment's elements.
#include <gtest/gtest.h>

#include <string>

#include "CvtDataHandler.h"
#include "CvtRequest.h"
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
