// Every indicator of the shipped series list over the oracle series: no
// present point is NaN or infinite, and a parameter changed as the
// property dialog changes it takes effect on the refresh that follows.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "DrawUtil.h"
#include "Family.h"
#include "SaveText.h"
#include "platform/sjis.h"

namespace kvetest {
namespace {

struct ShippedEntry {
  int code = 0;
  std::string name;
  CXmlNode* node = nullptr;
};

std::vector<ShippedEntry> ShippedIndicators() {
  std::vector<ShippedEntry> out;
  static CXmlPack list;
  static const bool loaded = list.LoadXML(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt");
  if (!loaded) return out;
  for (CXmlNode* node = list.GetRoot()->GetChildNode(); node; node = node->GetNextNode()) {
    if (node->GetParam("type") != "_INDICATOR") continue;
    ShippedEntry e;
    GetTransData(e.code, node->GetParam("extra-id"));
    e.name = node->GetParam("name");
    e.node = node;
    out.push_back(e);
  }
  return out;
}

// The entry made over two series of the chart (the spread reads the second).
struct Live {
  CDOPriceBar price, second;
  std::unique_ptr<Made> made;
  Live(const Engine& engine, const ShippedEntry& e, const std::vector<Bar>& bars) {
    FillBars(price, bars);
    auto other = bars;
    for (Bar& b : other) b.close = b.close * 0.9 + 1;
    FillBars(second, other);
    made = std::make_unique<Made>();
    made->obj.reset(engine.create(0, e.code, "", e.node, SF_GetDecodeTable()));
    made->series = dynamic_cast<CDOSeries*>(made->obj.get());
    if (!made->series) return;
    made->refs.Add(&price);
    made->refs.Add(&second);
    made->series->SetRefData(&made->refs);
  }
};

class KveShippedIndicators : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(KveShippedIndicators, NoPresentPointIsNaNOrInfinite) {
  const auto shipped = ShippedIndicators();
  ASSERT_FALSE(shipped.empty());
  for (const ShippedEntry& e : shipped) {
    for (const BarSeries& s : OracleSeries()) {
      Live live(engine, e, s.bars);
      ASSERT_NE(live.made->series, nullptr) << e.name;
      live.made->proc()->ProcInit();
      for (CDrawObj* plot : live.made->series->m_arrPlot[0]) {
        auto* line = dynamic_cast<CDOPlotLine*>(plot);
        ASSERT_NE(line, nullptr) << e.name;
        for (INT_PTR i = 0; i < line->m_arrData.GetSize(); ++i) {
          if (!(line->m_arrData[i].nFlag & 1)) continue;
          ASSERT_TRUE(std::isfinite(line->m_arrData[i].dValue)) << e.name << " " << line->GetName() << " on " << s.name << " bar " << i;
        }
      }
    }
  }
}

TEST_F(KveShippedIndicators, ARefreshTakesTheChangedParameters) {
  const auto bars = OracleSeries()[0].bars;
  const int n = static_cast<int>(bars.size());
  int changed = 0;
  for (const ShippedEntry& e : ShippedIndicators()) {
    Live live(engine, e, bars);
    ASSERT_NE(live.made->series, nullptr) << e.name;
    ASSERT_EQ(live.made->proc()->ProcInit(), 1) << e.name;
    // The first whole-number parameter, one step up within its range.
    CParamObj* param = nullptr;
    for (CParamObj* p : live.made->series->m_arrParam)
      if (p->m_nType != 10 && !p->m_strValue.empty() && p->m_strValue.find('.') == std::string::npos) {
        param = p;
        break;
      }
    if (!param) continue;
    const std::string value = std::to_string(std::atoi(param->m_strValue.c_str()) + 1);
    param->m_strValue = value;
    ASSERT_EQ(live.made->proc()->ProcData(0, n, n), 1) << e.name;
    Live fresh(engine, e, bars);
    fresh.made->series->GetParam(param->m_strName)->m_strValue = value;
    ASSERT_EQ(fresh.made->proc()->ProcInit(), 1) << e.name;
    for (INT_PTR l = 0; l < fresh.made->series->m_arrPlot[0].GetSize(); ++l)
      ExpectSameLine(live.made->Line(static_cast<int>(l)), fresh.made->Line(static_cast<int>(l)), 1e6,
                     e.name + " after " + param->m_strName + " " + value);
    // And a changed period shows: some line differs from the definition's.
    ++changed;
    if (param->m_strName.find("Period") == std::string::npos) continue;
    Live before(engine, e, bars);
    before.made->proc()->ProcInit();
    bool differs = false;
    for (INT_PTR l = 0; l < fresh.made->series->m_arrPlot[0].GetSize() && !differs; ++l)
      for (INT_PTR i = 0; i < n && !differs; ++i) {
        const _ST_DODPL &a = fresh.made->Line(static_cast<int>(l))->m_arrData[i], &b = before.made->Line(static_cast<int>(l))->m_arrData[i];
        differs = (a.nFlag & 1) != (b.nFlag & 1) || ((a.nFlag & 1) && a.dValue != b.dValue);
      }
    EXPECT_TRUE(differs) << e.name << " " << param->m_strName;
  }
  EXPECT_GT(changed, 40);
}

// An indicator whose shown lines keep their values when every price is a
// hundredth of itself, and stay within -100..100 (the percentage scales:
// RSI, stochastics, DMI, TRIX ...), names decimals of its own: taken from
// the pair's prices they would read "60.000" on a yen pair and "60.00000"
// on a dollar pair.
TEST_F(KveShippedIndicators, APercentageScaleNamesItsOwnDecimals) {
  const auto bars = OracleSeries()[0].bars;
  auto cents = bars;
  for (Bar& b : cents) b.open /= 100, b.high /= 100, b.low /= 100, b.close /= 100;
  int percentages = 0;
  for (const ShippedEntry& e : ShippedIndicators()) {
    Live live(engine, e, bars), scaled(engine, e, cents);
    ASSERT_NE(live.made->series, nullptr) << e.name;
    live.made->proc()->ProcInit();
    scaled.made->proc()->ProcInit();
    bool percentage = true, any = false;
    for (INT_PTR l = 0; l < live.made->series->m_arrPlot[0].GetSize() && percentage; ++l) {
      CDOPlotLine* line = live.made->Line(static_cast<int>(l));
      const CDOPlotLine* other = scaled.made->Line(static_cast<int>(l));
      const _ST_FLAGSTYLE* flag = line->GetFlagStyle();
      if (flag && (flag->ignore || (flag->showValid && !flag->show))) continue;
      for (INT_PTR i = 0; i < line->m_arrData.GetSize() && percentage; ++i) {
        if (!(line->m_arrData[i].nFlag & 1)) continue;
        const double v = line->m_arrData[i].dValue;
        any = true;
        percentage = std::fabs(v) <= 100 && (other->m_arrData[i].nFlag & 1) &&
                     std::fabs(other->m_arrData[i].dValue - v) < 1e-6;
      }
    }
    if (!percentage || !any) continue;
    ++percentages;
    const std::string point = e.node->GetParam("point");
    EXPECT_TRUE(!point.empty() && std::atoi(point.c_str()) >= 0) << e.name << " point \"" << point << "\"";
  }
  EXPECT_GT(percentages, 0);
}

// The shipped Ichimoku chart places its lines as traders read it: at a
// screen bar the lagging span shows the close of 26 bars later (drawn 26
// bars back), the leading spans and their cloud the values of 26 bars
// earlier (drawn 26 bars ahead); the other lines stay on their bars.
TEST_F(KveShippedIndicators, TheIchimokuSpansLeadAndTheLaggingSpanLags) {
  const auto shipped = ShippedIndicators();
  const auto entry = std::find_if(shipped.begin(), shipped.end(), [](const ShippedEntry& e) { return e.code == 0x10036; });
  ASSERT_NE(entry, shipped.end());
  Live live(engine, *entry, OracleSeries()[0].bars);
  ASSERT_NE(live.made->series, nullptr);
  constexpr int kBar = 100;
  // The data bar each plot shows at screen bar kBar, as the chart asks it.
  const auto shownAt = [](CDrawObj* plot) { return EC_GetDataZScr(kBar, 0, plot->GetExtraDiff(), 0); };
  const std::map<std::string, int> expected = {
      {"転換線", kBar},          {"基準線", kBar},          {"先行スパン2", kBar - 26}, {"遅行スパン", kBar + 26},
      {"先行スパン1", kBar - 26}, {"先行スパン2（雲）", kBar - 26}, {"雲", kBar - 26}};
  std::map<std::string, int> shown;
  for (const auto& list : live.made->series->m_arrPlot)
    for (CDrawObj* plot : list) shown[platform::SjisToUtf8(plot->GetName())] = shownAt(plot);
  EXPECT_EQ(shown, expected);
}

// Every code that creates a series has its entry in the shipped list, and
// every entry's code creates one: the 58 indicator codes but the 7 empty
// ones, the four non-time series and volume by price.
TEST_F(KveShippedIndicators, TheListHoldsEveryCodeOfTheFactory) {
  std::set<std::pair<int, int>> listed;
  CXmlPack list;
  ASSERT_TRUE(list.LoadXML(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt"));
  for (CXmlNode* node = list.GetRoot()->GetChildNode(); node; node = node->GetNextNode()) {
    int kind = -1, code = -1;
    ASSERT_EQ(SF_GetDecodeInfo(node->GetParam("type").c_str(), kind), 1);
    GetTransData(code, node->GetParam("extra-id"));
    EXPECT_TRUE(listed.insert({kind, code}).second) << "listed twice: " << node->GetParam("name");
  }
  const std::set<int> empty = {0x1000C, 0x10018, 0x10021, 0x10022, 0x10024, 0x10025, 0x10026};
  int indicators = 0;
  for (int kind : {0, 4, 6}) {
    for (int code = 0x10000; code <= 0x10042; ++code) {
      std::unique_ptr<CDrawObj> obj(engine.create(kind, code, "", nullptr, SF_GetDecodeTable()));
      const bool wanted = kind == 0   ? code >= 0x10001 && code <= 0x10041 && !empty.count(code)
                          : kind == 4 ? code == 0x10001 || (code >= 0x10003 && code <= 0x10005)
                                      : code == 0x10001;
      EXPECT_EQ(obj != nullptr, wanted) << std::hex << "kind " << kind << " code 0x" << code;
      EXPECT_EQ(listed.count({kind, code}) == 1, wanted) << std::hex << "kind " << kind << " code 0x" << code;
      indicators += kind == 0 && obj != nullptr;
    }
  }
  EXPECT_EQ(indicators, 58);
}

}  // namespace
}  // namespace kvetest
