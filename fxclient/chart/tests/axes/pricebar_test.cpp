// The price data object: bars written in place as a host does, prices by
// field code and derived code, the three scale computations, ranges and
// statistics, bar indices outside the data, the line-study groups, the
// "DOBJ" save section and its reading back, and the settings dialog of
// the property module.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include <QImage>

#include "DrawUtil.h"
#include "KVCAM.h"
#include "LSPack.h"
#include "ObjFactory.h"
#include "PriceBar.h"
#include "SFService.h"
#include "StubDrawObj.h"
#include "XmlPack.h"
#include "platform/loader.h"
#include "qntest/QtApplication.h"

namespace {

// Most tests build a small price object with PriceWith, call one group of queries and compare the
// answers with figures worked out by hand from the bars. The record behind GetPriceInfo belongs to
// the object and is written in place, so a test can change a bar or flag and query again. Extremes
// are the exception: CalcMinMax has to run before GetScaleInfo reports them. Study stands in for
// line studies and counts its deletions, which shows who owns what. The save test sends
// GetSaveData's text through CXmlPack into LoadUserData.
QNTEST_QT_APPLICATION();

// One bar as a test lists it. Four numbers give a bar with data; a fifth replaces the flag, so a 0
// there stores the prices but leaves the bar without data.
struct Ohlc {
  double open, high, low, close;
  uint32_t flag = PB_DATA;
};

// A price object the way the chart control sets it up, with bars written
// into its record as the host writes them.
std::unique_ptr<CDOPriceBar> PriceWith(std::initializer_list<Ohlc> bars, int style = 0) {
  // The downcast holds because kind 0 of the factory is the price object. The unique_ptr takes
  // over the raw pointer.
  std::unique_ptr<CDOPriceBar> price(static_cast<CDOPriceBar*>(EC_CreateDrawObj(0, style)));
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  // Sizes the bar array first, so that the indexed writes below stay in range.
  price->ClearData(static_cast<int>(bars.size()), 0);
  int i = 0;
  for (const Ohlc& b : bars) {
    // The index moves on here, so the volume line already sees the next one: bar 0 gets volume
    // 100, bar 1 gets 200.
    _ST_DODPB& bar = info->arrBars[i++];
    bar.dwFlag = b.flag;
    bar.dValue[PRICE_DATE] = 1240101;
    bar.dValue[PRICE_OPEN] = b.open;
    bar.dValue[PRICE_HIGH] = b.high;
    bar.dValue[PRICE_LOW] = b.low;
    bar.dValue[PRICE_CLOSE] = b.close;
    bar.dValue[PRICE_VOLUME] = 100 * i;
  }
  // With no bars i is still 0 and this gives -1, the value an empty object from the factory has.
  info->nLastIndex = i - 1;
  return price;
}

TEST(PriceData, FactoryRowOfKindZero) {
  std::unique_ptr<CDrawObj> price(EC_CreateDrawObj(0, 3));
  ASSERT_NE(price, nullptr);
  // The style sits in the low 16 bits of the type; with kind 0 the whole number equals the style.
  EXPECT_EQ(price->GetType(), 3);
  EXPECT_EQ(price->GetDrawStyle(), 3);
  ASSERT_NE(price->GetBarStyle(), nullptr);
  EXPECT_EQ(price->GetBarStyle()->clrUL, 0x0000FFu);
  EXPECT_EQ(price->GetBarStyle()->clrDL, 0xFF0000u);
  EXPECT_EQ(price->GetBarStyle()->extra, 110.0);
  ASSERT_NE(price->GetUseRevFlag(), nullptr);
  EXPECT_EQ(*price->GetUseRevFlag(), 1);
  EXPECT_EQ(price->GetUseLogFlag(), nullptr);
  EXPECT_EQ(price->CanIDraw(), 0) << "no bars";
  EXPECT_EQ(EC_CreateDrawObj(1, 0), nullptr);
  EXPECT_EQ(EC_CreateDrawObj(9, 0), nullptr);
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  EXPECT_EQ(info->nLastIndex, -1);
  EXPECT_EQ(info->nPriceSet, 4);
  ASSERT_NE(info->pDrawStyle, nullptr);
  // Info is not fetched again: its pointer leads into the object, so the new style shows through
  // it at once.
  price->SetDrawStyle(2);
  EXPECT_EQ(*info->pDrawStyle, 2) << "points at the owner's draw style";
}

TEST(PriceData, PricesByCode) {
  auto price = PriceWith({{10, 12, 9, 10}, {10, 12, 9, 11, 0}});
  struct Case {
    // Codes below 0x10000 are stored fields, of which 36 is the last accepted; those from 0x10000
    // up are derived. For bar 0 the code 0x10000 gives (12 + 9 + 10) / 3 = 31/3, and 0x10001 gives
    // (10 + 12 + 9 + 10) / 4 = 41/4. Bar 1 lacks PB_DATA, so even its stored high is refused.
    int bar, code, result;
    double value;
  } cases[] = {
      {0, PRICE_HIGH, 1, 12},       {0, 0x10000, 1, 31.0 / 3},     {0, 0x10001, 1, 41.0 / 4},
      {0, 0x10005, 1, 10},          {0, 0x10006, 1, 100},          {0, 0x10008, 0, 0},
      {0, 0x10002, 1, 10},          {0, 0x10003, 1, 12},           {0, 0x10004, 1, 9},
      {0, 0x10007, 1, 0},           {0, 0x1FFFF, 0, 0},
      {0, 36, 1, 0},                {0, 37, 0, 0},                 {0, -1, 0, 0},
      {1, PRICE_HIGH, 0, 0},        {2, PRICE_HIGH, 0, 0},         {-1, PRICE_HIGH, 0, 0},
  };
  for (const Case& c : cases) {
    // The -7 shows that a refused call still writes its output: the failing rows expect 0, not the
    // old value.
    double value = -7;
    EXPECT_EQ(price->GetPriceData(0, c.bar, c.code, value), c.result) << c.bar << " " << c.code;
    EXPECT_DOUBLE_EQ(value, c.value) << c.bar << " " << c.code;
  }
  EXPECT_EQ(price->GetPriceData(0, 2), nullptr);
  EXPECT_EQ(price->GetPriceData(0, -1), nullptr);
  // Unlike GetPriceData, this query does not ask for PB_DATA. It hands back the caller's default
  // only when the bar or the field is out of range.
  EXPECT_EQ(price->GetIndexValue(1, PRICE_CLOSE, -1), 11) << "stored value, data or not";
  EXPECT_EQ(price->GetIndexValue(5, PRICE_CLOSE, -1), -1);
  EXPECT_EQ(price->GetIndexValue(0, 37, -2), -2);
  // Validity is a matter of bounds alone; bar 1 passes although it has no data.
  EXPECT_EQ(price->IsValidIndex(1), 1);
  EXPECT_EQ(price->IsValidIndex(2), 0);
}

TEST(PriceData, ScalesByStyleAndPriceSet) {
  // Dual prices: first set high 10, low 8; second 10.5, 8.5.
  struct Case {
    // A bit mask: 0x1 takes the first set, 0x2 the second, and 0x4 forces the first whatever else
    // is on. So 0x3 gives the wider range of both, max(10, 10.5) = 10.5 and min(8, 8.5) = 8, while
    // 0x4 | 0x2 stays at 10 and 8.
    int sets;
    double high, low;
  } cases[] = {{0x3, 10.5, 8}, {0x2, 10.5, 8.5}, {0x4 | 0x2, 10, 8}, {0x1, 10, 8}};
  for (const Case& c : cases) {
    auto price = PriceWith({{9, 10, 8, 9}});
    _ST_DODPRICE* info = nullptr;
    price->GetPriceInfo(&info);
    // The second set's fields have to be in the bar before CalcMinMax, which is what reads them.
    info->nDualPrice = 1;
    info->nPriceSet = c.sets;
    info->arrBars[0].dValue[PRICE_HIGH2] = 10.5;
    info->arrBars[0].dValue[PRICE_LOW2] = 8.5;
    price->CalcMinMax(0, 1, 1);
    _ST_SCALEINFO s;
    price->GetScaleInfo(&s);
    EXPECT_DOUBLE_EQ(s.dMax, c.high) << c.sets;
    EXPECT_DOUBLE_EQ(s.dMin, c.low) << c.sets;
  }
  // Placeholders and bars without data do not count; visible is the range.
  auto price = PriceWith({{5, 6, 4, 5}, {5, 99, 1, 5, PB_DATA | PB_PLACEHOLDER}, {5, 8, 3, 6}, {5, 7, 2, 5, 0}});
  // Start 2 with count 5 runs past the four bars and is cut. Bar 1's 99 and 1 belong to a
  // placeholder and bar 3's low of 2 has no PB_DATA, so bar 2 alone supplies 8 and 3.
  price->CalcMinMax(2, 5, 1);
  _ST_SCALEINFO s;
  price->GetScaleInfo(&s);
  EXPECT_EQ(s.dMax, 8);
  EXPECT_EQ(s.nMaxIdx, 2);
  EXPECT_EQ(s.dMin, 3);
  EXPECT_EQ(s.dMax2, 8);
  EXPECT_EQ(s.nMin2Idx, 2);
  // Remembered extremes widen a later narrower computation.
  price->CalcMinMax(0, 1, 1);
  // From here the highest high that counts is 7, so an 8 after the next call can only come from
  // memory. The final argument 0 of that call keeps the remembered extremes in play.
  price->GetPriceData(0, 2)->dValue[PRICE_HIGH] = 7;
  price->CalcMinMax(0, 1, 0);
  price->GetScaleInfo(&s);
  EXPECT_EQ(s.dMax, 8) << "the remembered wider maximum";
  // Close line and average bars.
  auto line = PriceWith({{1, 9, 0, 3}, {1, 9, 0, 5}}, 1);
  // Style 1 is scaled by its closes, 3 and 5; the highs of 9 and lows of 0 are ignored.
  line->CalcMinMax(0, 2, 1);
  line->GetScaleInfo(&s);
  EXPECT_EQ(s.dMax, 5);
  EXPECT_EQ(s.dMin, 3);
  // These bars have no PB_DATA. The average values carry their own flag, dwAvgFlag, and that one
  // decides in style 10.
  auto avg = PriceWith({{1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}}, 10);
  const double highs[] = {5, 9, 7};
  for (int i = 0; i < 3; ++i) {
    _ST_DODPB* bar = avg->GetPriceData(0, i);
    bar->dwAvgFlag = 1;
    bar->dValue[PRICE_AVG_HIGH] = highs[i];
    bar->dValue[PRICE_AVG_LOW] = highs[i] - 4;
  }
  avg->CalcMinMax(0, 3, 1);
  avg->GetScaleInfo(&s);
  EXPECT_EQ(s.dMax, 9);
  EXPECT_EQ(s.nMaxIdx, 1);
  // Another style leaves the records.
  auto other = PriceWith({{1, 2, 0, 1}}, 8);
  other->CalcMinMax(0, 1, 1);
  other->GetScaleInfo(&s);
  // The starting values are still there: -DBL_MAX and index -1 mark a record that no bar has
  // entered.
  EXPECT_EQ(s.dMax, -DBL_MAX);
  EXPECT_EQ(s.nMaxIdx, -1);
}

TEST(PriceData, RangesAndStatistics) {
  auto price = PriceWith({{5, 6, 4, 5}, {5, 7, 4, 6}, {6, 7, 5, 6}, {6, 6, 3, 4}});
  double high = 0, low = 100;
  int highBar = -1, lowBar = -1;
  // Count 10 is cut at the last bar. Bars 1 and 2 share the high of 7, and the earlier one is
  // reported.
  price->GetMinMax(1, 10, high, low, highBar, lowBar);
  EXPECT_EQ(high, 7);
  EXPECT_EQ(highBar, 1);
  EXPECT_EQ(low, 3);
  EXPECT_EQ(lowBar, 3);
  int up = -1, down = -1;
  // Bar 1 rises from 5 to 6 and bar 3 falls from 6 to 4; the two flat bars count as neither.
  price->GetUpDnCnt(0, 4, up, down);
  EXPECT_EQ(up, 1);
  EXPECT_EQ(down, 1);
  EXPECT_DOUBLE_EQ(price->GetAverage(0, 4, PRICE_CLOSE), 21.0 / 4);
  // A start beyond the data gives 0 instead of dividing by a count of nothing.
  EXPECT_EQ(price->GetAverage(9, 4, PRICE_CLOSE), 0.0);
  CArray<double, double> values;
  double max = 0, min = 0;
  // The return of 0 reports that the range was incomplete, yet the part that exists is delivered:
  // closes 6 and 4 of bars 2 and 3, with their extremes.
  EXPECT_EQ(price->GetRangeArray(PRICE_CLOSE, 2, 5, values, max, min), 0) << "cut at the end";
  EXPECT_EQ(values.GetSize(), 2);
  EXPECT_EQ(max, 6);
  EXPECT_EQ(min, 4);
  EXPECT_EQ(price->GetRangeArray(PRICE_CLOSE, -3, 1, values, max, min), 0);
  // Dual prices with no set shown: nothing but the indices.
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  info->nDualPrice = 1;
  info->nPriceSet = 0;
  high = 1, low = 2;
  // The prices passed in come back untouched, so a caller must not take them for results; the bar
  // indices are reset to the start of the range.
  price->GetMinMax(0, 4, high, low, highBar, lowBar);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 2);
  EXPECT_EQ(highBar, 0);
  // Moving averages.
  auto ma = PriceWith({{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 3}, {0, 0, 0, 4}});
  double average = 0, sum = 0;
  int bar = 1;
  // The window of two closes ends at bar: (1 + 2) / 2 = 1.5, and bar moves from 1 to 2. The next
  // call passes 0 as its fifth argument and the same three variables to carry on, giving (2 + 3) /
  // 2 = 2.5.
  ASSERT_EQ(ma->CalcMA(average, sum, bar, 2, 1, PRICE_CLOSE, 0), 1);
  EXPECT_EQ(average, 1.5);
  EXPECT_EQ(bar, 2);
  ASSERT_EQ(ma->CalcMA(average, sum, bar, 2, 0, PRICE_CLOSE, 0), 1);
  EXPECT_EQ(average, 2.5);
  // A period of 0 is refused, which avoids a division by zero.
  EXPECT_EQ(ma->CalcMA(average, sum, bar, 0, 0, PRICE_CLOSE, 0), 0);
  bar = 0;
  EXPECT_EQ(ma->CalcMA(average, sum, bar, 2, 1, PRICE_CLOSE, 0), 0) << "before the first window";
}

TEST(PriceData, LastAndFirstBars) {
  auto price = PriceWith({{5, 6, 4, 5}, {6, 7, 4, 5.5}, {5, 7, 4, 5, 0}, {0, 0, 0, 0, PB_PLACEHOLDER}});
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  // The second argument 1 walks back over the placeholder and over bar 2, which has no data, to
  // bar 1. With 0 the very last record answers, whatever its flag.
  EXPECT_EQ(price->GetLastData(1, 1), 5.5) << "the last bar with data";
  EXPECT_EQ(price->GetLastData(1, 0), 0.0) << "the placeholder's close";
  info->nDualPrice = 1;
  info->arrBars[1].dValue[PRICE_CLOSE2] = 5.6;
  EXPECT_EQ(price->GetLastData(2, 1), 5.6);
  // Bar 1 decides: 5.5 is below its open of 6. The value is the down line colour the factory sets.
  EXPECT_EQ(price->GetColor(), 0xFF0000u) << "down: closes below its open";
  int last = -1;
  // This search skips the placeholder but accepts bar 2 without data, so it answers 2 where
  // GetLastData went back to bar 1.
  EXPECT_EQ(price->GetLastDataIndex(&last, 0), 1);
  EXPECT_EQ(last, 2);
  void* record = nullptr;
  // The caller receives the address of the record inside the array, not a copy; it must not be
  // kept across a resize.
  EXPECT_EQ(price->GetFirstData(0, 1, &record), 1);
  EXPECT_EQ(record, info->arrBars.GetData());
  price->ClearData(0, 1);
  EXPECT_EQ(price->GetDataSize(), 0);
  EXPECT_EQ(info->nLastIndex, -1);
  EXPECT_EQ(price->GetLastData(1, 1), 0.0);
  EXPECT_EQ(price->GetLastDataIndex(&last, 0), 0);
  EXPECT_EQ(price->GetColor(), 0u);
}

// A line study reduced to its code. It can report its own deletion through a counter, which may be
// null and must outlive the study.
class Study : public kvctest::StubDrawObj {
 public:
  explicit Study(int code, int* deleted = nullptr) : deleted_(deleted) { SetType(3, code); }
  ~Study() override {
    if (deleted_) ++*deleted_;
  }
  // The copy takes the code but not the counter, so deleting a clone is not counted.
  CDrawObj* Clone() override { return new Study(GetType() & 0xFFFF); }
  std::string GetSaveData(void*, int indent) override {
    return std::string(indent, '\t') + "<LS" + std::to_string(GetType() & 0xFFFF) + "/>\r\n";
  }

 private:
  int* deleted_;
};

TEST(PriceData, LineStudyGroupsAndTheirSaveText) {
  // Declared before price, so it is still there when price and its studies are destroyed.
  int deleted = 0;
  auto price = PriceWith({{1, 2, 0, 1}});
  auto* trend = new Study(4, &deleted);
  auto* vertical = new Study(4099, &deleted);
  auto* zone = new Study(4112, &deleted);
  auto* base = new Study(2304, &deleted);
  price->AddLS(0, trend);
  price->AddLS(0, vertical);
  price->AddLS(1, zone);
  price->AddLS(3, base);
  price->AddLS(0, base);  // no list: ignored
  int group = -1;
  EXPECT_EQ(price->BeLSObj(vertical, group), 1);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(price->BeLSObj(zone, group), 1);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(price->BeLSObj(base, group), 0);
  EXPECT_EQ(price->GetLSPack(0)->GetList(3)->GetSize(), 1) << "4099 lands in list 3";
  EXPECT_EQ(price->GetLSPack(1)->GetList(16)->GetSize(), 1) << "4112 in list 16";
  // The order is that of the lists, not of adding: 4099 sits in list 3 and so comes before 4,
  // although 4 was added first.
  EXPECT_EQ(price->GetSaveLSData(nullptr, 1), "\t<LSINFO\t>\n\t\t<LS4099/>\r\n\t\t<LS4/>\r\n\t</LSINFO>\r\n")
      << "group 0 only, by kind";
  EXPECT_EQ(price->RemLS(0, zone), 0);
  // Removal succeeds only with the right group, and it merely unlinks. The caller owns the study
  // afterwards, hence the delete below.
  EXPECT_EQ(price->RemLS(1, zone), 1);
  EXPECT_EQ(price->RemLS(7, zone), 0);
  delete zone;
  EXPECT_EQ(deleted, 1);
  // Here the remaining two, trend and vertical, are deleted, taking the count from 1 to 3. No
  // group accepted base, so the test deletes it itself.
  EXPECT_EQ(price->RemLSAll(), 1);
  EXPECT_EQ(deleted, 3) << "the groups own their studies";
  delete base;
  // A pack assigned from another shares its studies.
  CDOLSPack a, b;
  auto* twice = new Study(6);
  a.AddLS(twice);
  a.AddLS(twice);
  // A pack does not filter duplicates: the study is listed twice, and one removal takes out one
  // entry.
  EXPECT_EQ(a.RemLS(twice), 1);
  EXPECT_EQ(a.GetList(6)->GetSize(), 1);
  b = a;
  EXPECT_EQ(b.GetList(6)->GetAt(0), twice);
  b = CDOLSPack();  // forgets without deleting... the temporary owns nothing
  EXPECT_EQ(b.GetList(6)->GetSize(), 0);
}

TEST(PriceData, SaveSectionRoundTrip) {
  auto price = PriceWith({{1, 2, 0, 1}}, 0);
  // Both settings move away from the factory's values, so finding them after loading proves that
  // they came from the text.
  price->GetBarStyle()->clrUL = 0x123456;
  *price->GetUseRevFlag() = 0;
  const std::string text = price->GetSaveData(nullptr, 0);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check.
  EXPECT_EQ(text.rfind("<DOBJ\t\ttype\t=\"0x00000000\"\t\tashare\t=\"0x00000002\"\t>\n\t<PROP\t>\n", 0), 0u) << text;
  EXPECT_NE(text.find("BARSTYLE"), std::string::npos);
  EXPECT_NE(text.find("PENSTYLE"), std::string::npos);
  EXPECT_NE(text.find("USERMINMAX"), std::string::npos);
  EXPECT_NE(text.find("USEREVFLAG"), std::string::npos);
  EXPECT_EQ(text.find("USELOGFLAG"), std::string::npos) << "no log flag";
  EXPECT_EQ(text.substr(text.size() - 9), "</DOBJ>\r\n");

  CXmlPack pack;
  // The CHART element gives the text a single root. The second DOBJ has type 3, so the later check
  // for 0 shows that only the node passed in was read.
  ASSERT_EQ(pack.Parse(("<CHART>" + text.substr(0, text.size()) + "<DOBJ type=\"0x3\"/></CHART>").c_str()), 1)
      << pack.GetErrorReport();
  // Starts as style 3, so that loading has something to change.
  auto back = PriceWith({}, 3);
  back->SetType(0, 3);
  back->LoadUserData(pack.GetRoot()->GetChildNode());
  EXPECT_EQ(back->GetType(), 0);
  EXPECT_EQ(back->GetDrawStyle(), 0);
  EXPECT_EQ(back->GetBarStyle()->clrUL, 0x123456u);
  EXPECT_EQ(*back->GetUseRevFlag(), 0);
  back->LoadUserData(pack.GetRoot());  // another tag: nothing
  EXPECT_EQ(back->GetDrawStyle(), 0);
}

TEST(PriceData, AssignmentCopiesTheBarsDeeply) {
  auto price = PriceWith({{1, 2, 0, 1}, {1, 3, 0, 2}});
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  info->strName = "USD/JPY";
  auto copy = PriceWith({});
  *copy = *price;
  _ST_DODPRICE* other = nullptr;
  copy->GetPriceInfo(&other);
  EXPECT_EQ(other->strName, "USD/JPY");
  ASSERT_EQ(copy->GetDataSize(), 2);
  info->arrBars[1].dValue[PRICE_HIGH] = 9;
  EXPECT_EQ(other->arrBars[1].dValue[PRICE_HIGH], 3);
  // A plain copy of this pointer would lead into the source object and dangle once that is gone.
  EXPECT_NE(other->pDrawStyle, info->pDrawStyle) << "each keeps its own";
  std::unique_ptr<CDrawObj> clone(price->Clone());
  EXPECT_EQ(clone->GetDataSize(), 2);
}

TEST(PriceData, DoubleClickRunsThePriceDialog) {
  auto price = PriceWith({{1, 2, 0, 1}});
  CKVCAM::GetInstance();
  // The module is named without a path, so its folder has to be set before the module is asked
  // for.
  platform::SetModuleFolder(QN_BIN_DIR);
  SF_SetPropInfo("KvcTestModule.dll", "RunConfig", "");
  ASSERT_NE(SF_GetPropModule(), nullptr);
  using SetAnswer = void (*)(int, int);
  using Calls = const char* (*)();
  auto set = reinterpret_cast<SetAnswer>(platform::FindExport(SF_GetPropModule(), "KvcTestSetAnswer"));
  auto take = reinterpret_cast<Calls>(platform::FindExport(SF_GetPropModule(), "KvcTestTakeCalls"));
  ASSERT_TRUE(set && take);
  // The result is dropped, so that calls recorded earlier do not show up in the text compared
  // below.
  take();
  set(-1, 0);
  EXPECT_EQ(price->EventDblClk(nullptr, nullptr), -1) << "cancelled: the plug-in's answer";
  EXPECT_EQ(std::string(take()), "RunPrice 1 0 -1;");
  EXPECT_EQ(price->GetType(), 0);
  set(0, 1);
  EXPECT_EQ(price->EventDblClk(nullptr, nullptr), -1) << "a throw ends the call";
  set(0, 0);
  // Cancel, throw and missing module all end in -1; only the recorded call shows that the first
  // really reached the plug-in.
  SF_SetPropInfo("NoSuchModule.dll", "", "");
  EXPECT_EQ(price->EventDblClk(nullptr, nullptr), -1) << "no module";
  CKVCAM::ReleaseInstance();
}

}  // namespace

namespace {

// The comment label of a price object: its kept bar's high in black below
// the second rectangle, centred on its left edge; nothing for a bar index
// outside the data. The DC's font and colours come back.
TEST(PriceData, CommentLabelOfTheKeptBar) {
  auto price = PriceWith({{1, 1.5, 0, 1}, {1, 123.456, 0, 1}});
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc;
  dc.AttachImage(&image);
  const CRect second(60, 0, 100, 10);
  // Index 5 lies outside the two bars.
  price->SetDataIndex(5);
  LDUF_CommentPB(&dc, nullptr, CRect(), second, CRect(), price.get());
  EXPECT_EQ(image, [] {
    QImage blank(120, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
  }()) << "an index outside the bars draws nothing";
  price->SetDataIndex(1);
  // The label is drawn in black, so a green text colour afterwards proves that the DC's own was
  // put back.
  const COLORREF colour = dc.SetTextColor(0x00FF00);
  LDUF_CommentPB(&dc, nullptr, CRect(), second, CRect(), price.get());
  EXPECT_EQ(dc.GetTextColor(), 0x00FF00u);
  dc.SetTextColor(colour);
  // 123.456 is shown with two decimals. The box is centred on x = 60 and starts one and a half
  // text heights below y = 10: a text 40 wide and 12 high would start at 40, 28.
  const CSize size = dc.GetTextExtent("123.46", 6);
  const int left = 60 - size.cx / 2, top = 10 + static_cast<int>(1.5 * size.cy);
  int inked = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      // The mask drops the alpha byte, which is set in an RGB32 pixel and would spoil the
      // comparison with white.
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      if (p == 0xFFFFFF) continue;
      const bool inside = x >= left && x < left + size.cx && y >= top && y < top + size.cy;
      (inside ? inked : outside) += 1;
    }
  EXPECT_GT(inked, 10);
  EXPECT_EQ(outside, 0);
}

}  // namespace
