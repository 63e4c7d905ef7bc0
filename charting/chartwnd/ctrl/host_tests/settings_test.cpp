// The chart settings text and the series settings text: the writer's key
// order and values, the reader's table of inputs, the round trip into a
// fresh control; the display tables, switches and order lines.
#include <map>
#include <utility>

#include "HostFixture.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDataViewLink.h"
#include "QNToolBase.h"

namespace hosttest {
namespace {

// The same mark stands between a key and its value and between one entry and the next, so a reader
// can tell keys from values only by counting. One mark too many shifts everything behind it.
const std::string kSep = "`$&";

// Key/value entries of a settings text, in order.
std::vector<std::pair<std::string, std::string>> Entries(std::string text) {
  std::vector<std::pair<std::string, std::string>> out;
  while (!text.empty()) {
    // Cuts off a key, then a value, until the text is used up. "A`$&1`$&B`$&2" gives (A,1) and
    // (B,2): a last value needs no closing mark. "A`$&" gives A with an empty value, and a rest
    // without a mark is dropped.
    const size_t k = text.find(kSep);
    if (k == std::string::npos) break;
    const std::string key = text.substr(0, k);
    text.erase(0, k + kSep.size());
    const size_t v = text.find(kSep);
    const std::string value = v == std::string::npos ? text : text.substr(0, v);
    text.erase(0, v == std::string::npos ? text.size() : v + kSep.size());
    out.emplace_back(key, value);
  }
  return out;
}

// Gives up the order of the entries, and a repeated key keeps its last value. Tests of order use
// Entries instead.
std::map<std::string, std::string> AsMap(const CString& text) {
  std::map<std::string, std::string> out;
  for (auto& [k, v] : Entries(text.str())) out[k] = v;
  return out;
}

// Builds input the way the writer lays it out, with a mark after the value too:
// {"CHART_BACKCOLOR", "255"} becomes "CHART_BACKCOLOR`$&255`$&". Cases with cut or shifted text
// join their strings by hand.
std::string Text(std::initializer_list<std::pair<const char*, const char*>> entries) {
  std::string text;
  for (const auto& [k, v] : entries) text += std::string(k) + kSep + v + kSep;
  return text;
}

using Settings = HostFixture;

// The checks go by position, so a key added to the writer in the middle moves the indexes used
// after it.
TEST_F(Settings, TheWriterPutsEveryKeyInItsOrderWithTheInitialValues) {
  MakeChart(60);
  // The argument 1 asks for the visible bar count as well, which makes 81 entries instead of 80.
  const auto entries = Entries(chart_->GetChartCtrlProperty(1).str());
  ASSERT_EQ(entries.size(), 81u);
  const char* order[] = {"CHART_MAINCHARTONLY", "CHART_BACKCOLOR", "CHART_FORECOLOR", "CHART_TRENDLINECOLOR",
                         "CHART_TRENDLINEWIDTH", "CHART_TRENDLINESTYLE", "CHART_BACKPICTURESHOW",
                         "CHART_BACKPICTUREFILE", "CHART_HORGRIDSHOW", "CHART_VERGRIDSHOW"};
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(entries[i].first, order[i]);
  // Floating point values are written with six decimals.
  EXPECT_EQ(entries[22], (std::pair<std::string, std::string>{"CHART_VERMARGIN", "0.100000"}));
  EXPECT_EQ(entries[53].first, "C_CHART_AREASPLITTER_STYLE");
  EXPECT_EQ(entries[56], (std::pair<std::string, std::string>{"CHART_RIGHTYAXIS_RAT", "1.000000"}));
  EXPECT_EQ(entries[76].first, "CHART_VISIBLEDATACNT");
  EXPECT_EQ(entries[76].second, std::to_string(Wnd()->m_objProp.GetVisibleDataCount()));
  EXPECT_EQ(entries[79].first, "CHART_ETCPROPERTY");
  EXPECT_EQ(entries[80].first, "CHART_ISSHOW");
  // Options 108 and 109 are never written; the switches are written whole.
  EXPECT_EQ(entries[79].second.find("108,"), std::string::npos);
  EXPECT_EQ(entries[79].second.find("109,"), std::string::npos);
  // Options and switches are lists of "id,value," pairs inside a single entry, so "116,0," is
  // option 116 at 0.
  EXPECT_NE(entries[79].second.find("116,0,"), std::string::npos);
  EXPECT_NE(entries[80].second.find("3,1,"), std::string::npos);
  EXPECT_NE(entries[80].second.find("72,1,73,0,"), std::string::npos);
  const auto m = AsMap(chart_->GetChartCtrlProperty(1));
  EXPECT_EQ(m.at("CHART_BACKCOLOR"), "16777215");
  // Colours are decimal COLORREF values with red in the lowest byte: 2124031 is 0x2068FF, which is
  // RGB(255, 104, 32).
  EXPECT_EQ(m.at("CHART_TRENDLINECOLOR"), "2124031");
  EXPECT_EQ(m.at("CHART_CURSORLINECOLOR"), "16711935");
  EXPECT_EQ(m.at("CHART_DAYSEPLINETYPE"), "2");
  EXPECT_EQ(m.at("CHART_PERCENTCHARTINDEX"), "-1");
  EXPECT_EQ(m.at("CHART_OHLCYAXIS_INTERVALMAXCNT"), "8");
  EXPECT_EQ(m.at("CHART_INDIYAXIS_INTERVALTYPE"), "1");
  EXPECT_EQ(m.at("AXIS_FONTSIZE"), "9");
  // Without the request the visible count is left out.
  const auto without = Entries(chart_->GetChartCtrlProperty(0).str());
  ASSERT_EQ(without.size(), 80u);
  // Leaving out entry 76 moves the following ones up by one, so this key stood at 77 in the full
  // text.
  EXPECT_EQ(without[76].first, "CHART_ISSHOWMINMAXVALUE");
}

// Changes the first control, reads its text into a second one and compares what that one writes in
// turn. Values that the text does not carry are checked on the members instead.
TEST_F(Settings, AFreshControlReadsBackEveryValue) {
  MakeChart(60);
  CQuorvChartWnd* a = Wnd();
  a->SetChartColor(0, RGB(1, 2, 3));
  a->SetChartColor(28, RGB(9, 8, 7));
  a->SetChartSize(3, 4);
  a->SetChartLineStyle(40, 2);
  a->m_objProp.m_strBackPictureFile = "C:\\pictures\\back.bmp";
  a->m_objProp.m_dVerMargin = 0.25;
  a->m_objProp.m_fLeftYAxisRate = 1.5f;
  a->m_objProp.m_dOhlcYAxisIntervalUser = 12.5;
  a->m_objProp.m_nAreaArrange = 2;
  a->m_objProp.m_bShowSymbolName = 1;
  a->SetAxisFontName("Noto Sans");
  a->SetStatusFontStyle(3);
  a->SetPrintTitle("週足");
  // The three options are put straight into the map, which bypasses the setter. Only 103 is
  // expected in the second control; 9 and 108 keep their initial values there, 1 and 0.
  a->m_objProp.m_mapOption[103] = 2;   // carried
  a->m_objProp.m_mapOption[9] = 0;     // not carried: not an accepted option
  a->m_objProp.m_mapOption[108] = 7;   // never written
  a->SetDisplaySwitch(72, 0);
  // No field belongs to id 999, yet the switch is kept and travels with the text.
  a->SetDisplaySwitch(999, 5);
  const CString text = a->GetChartCtrlProperty(1);

  CQuorvChartCtrl* b = CreateQuorvChartWnd(parent_.get());
  ASSERT_NE(b, nullptr);
  auto* bw = static_cast<CQuorvChartWnd*>(b);
  EXPECT_TRUE(b->SetChartCtrlProperty(text, 0));
  auto written = AsMap(text), read = AsMap(b->GetChartCtrlProperty(1));
  // Two keys are left out of the comparison. The reader ignores the visible bar count, and the
  // options are checked one by one below because 9 and 108 differ on purpose.
  for (const auto& [key, value] : written)
    if (key != "CHART_ETCPROPERTY" && key != "CHART_VISIBLEDATACNT") {
      EXPECT_EQ(read[key], value) << key;
    }
  EXPECT_EQ(bw->m_objProp.Option(103), 2);
  EXPECT_EQ(bw->m_objProp.Option(9), 1);
  EXPECT_EQ(bw->m_objProp.Option(108), 0);
  EXPECT_EQ(b->GetDisplaySwitch(999), 5);
  EXPECT_EQ(b->GetChartColor(0), RGB(1, 2, 3));
  EXPECT_EQ(b->GetAxisFontName(), "Noto Sans");
  EXPECT_EQ(b->GetStatusFontStyle(), 3);
  EXPECT_DOUBLE_EQ(bw->m_objProp.m_dVerMargin, 0.25);
  EXPECT_FLOAT_EQ(bw->m_objProp.m_fLeftYAxisRate, 1.5f);
  // The test owns the control it created: the window is destroyed first, then the object deleted.
  b->DestroyWindow();
  delete b;
}

TEST_F(Settings, TheReaderAppliesWhatItKnowsAndSkipsTheRest) {
  // `result` is the return value expected from SetChartCtrlProperty, and `check` looks at the
  // control afterwards.
  struct Case {
    const char* name;
    std::string text;
    BOOL result;
    std::function<void(CQuorvChartWnd&)> check;
  };
  const COLORREF white = RGB(255, 255, 255);
  // Pairing explains several cases. A leading separator makes an empty first key, so
  // CHART_BACKCOLOR is taken for its value and the colour stays white. A key cut off before its
  // value reads as 0, which turns the horizontal grid off, and a value cut short is used as far as
  // it goes, so "25" gives 25.
  const Case cases[] = {
      {"empty", "", FALSE, [&](CQuorvChartWnd& w) { EXPECT_EQ(w.GetChartColor(0), white); }},
      {"one colour", Text({{"CHART_BACKCOLOR", "255"}}), TRUE,
       [](CQuorvChartWnd& w) {
         EXPECT_EQ(w.GetChartColor(0), 255u);
         EXPECT_EQ(w.GetChartColor(1), 0u);
         // A setting that the text does not name keeps its value; reading does not reset the
         // others to defaults.
         EXPECT_EQ(w.m_objProp.m_bHorGridShow, 1);
       }},
      {"leading separator", kSep + "CHART_BACKCOLOR" + kSep + "255" + kSep, TRUE,
       [&](CQuorvChartWnd& w) { EXPECT_EQ(w.GetChartColor(0), white); }},
      {"margin", Text({{"CHART_VERMARGIN", "0.25"}}), TRUE,
       [](CQuorvChartWnd& w) { EXPECT_DOUBLE_EQ(w.m_objProp.m_dVerMargin, 0.25); }},
      {"visible count ignored", Text({{"CHART_VISIBLEDATACNT", "3"}}), TRUE,
       [](CQuorvChartWnd& w) { EXPECT_NE(w.GetVisibleBarCount(), 3); }},
      {"options", Text({{"CHART_ETCPROPERTY", "116,1,999,5,4,0,"}}), TRUE,
       [](CQuorvChartWnd& w) {
         // Taken pair by pair, 116 is accepted and set to 1, 999 is not even added to the map, and
         // 4 keeps its 1 although the text says 0.
         EXPECT_EQ(w.m_objProp.Option(116), 1);
         EXPECT_EQ(w.m_objProp.m_mapOption.count(999), 0u);
         EXPECT_EQ(w.m_objProp.Option(4), 1);  // not accepted
       }},
      {"switches without last comma", Text({{"CHART_ISSHOW", "72,0,73,1"}}), TRUE,
       [](CQuorvChartWnd& w) {
         // The last pair counts even without its closing comma.
         EXPECT_EQ(w.GetDisplaySwitch(72), 0);
         EXPECT_EQ(w.GetDisplaySwitch(73), 1);
       }},
      {"switch value missing", Text({{"CHART_ISSHOW", "72,0,73,"}}), TRUE,
       [](CQuorvChartWnd& w) {
         EXPECT_EQ(w.GetDisplaySwitch(72), 0);
         // A switch named without a value reads as 0, and switch 3, which the text does not name,
         // keeps its 1.
         EXPECT_EQ(w.GetDisplaySwitch(73), 0);
         EXPECT_EQ(w.GetDisplaySwitch(3), 1);
       }},
      {"unknown key skipped with its value", Text({{"NO_SUCH_KEY", "CHART_BACKCOLOR"}, {"CHART_FORECOLOR", "77"}}),
       TRUE,
       [&](CQuorvChartWnd& w) {
         // The unknown key's value looks like a key itself. If only the key were skipped,
         // CHART_BACKCOLOR would take "CHART_FORECOLOR" as its value and the 77 would be lost.
         EXPECT_EQ(w.GetChartColor(0), white);
         EXPECT_EQ(w.GetChartColor(1), 77u);
       }},
      {"keys are case-sensitive", Text({{"chart_backcolor", "255"}}), TRUE,
       [&](CQuorvChartWnd& w) { EXPECT_EQ(w.GetChartColor(0), white); }},
      {"cut after a key", "CHART_HORGRIDSHOW" + kSep, TRUE,
       [](CQuorvChartWnd& w) { EXPECT_EQ(w.m_objProp.m_bHorGridShow, 0); }},
      {"cut inside a value", "CHART_GRIDCOLOR" + kSep + "25", TRUE,
       [](CQuorvChartWnd& w) { EXPECT_EQ(w.GetChartColor(4), 25u); }},
      {"odd number", Text({{"CHART_RIGHTEXTRACOUNT", "x7"}, {"CHART_TRENDLINEWIDTH", "3px"}}), TRUE,
       [](CQuorvChartWnd& w) {
         // Numbers are read from their leading digits: "x7" has none and gives 0, "3px" gives 3.
         EXPECT_EQ(w.m_objProp.m_nRightExtraDataCount, 0);
         EXPECT_EQ(w.GetChartSize(2), 3);
       }},
      {"the later twin wins", Text({{"CHART_SHOWINDINAME", "0"}, {"ISSHOW_INDIPARAM", "1"}, {"ISSHOW_SYMBOLNAME", "1"}}),
       TRUE,
       [](CQuorvChartWnd& w) {
         // CHART_SHOWINDINAME and ISSHOW_INDIPARAM set the same field, so 0 followed by 1 ends as
         // 1.
         EXPECT_EQ(w.m_objProp.m_bShowIndiName, 1);
         EXPECT_EQ(w.m_objProp.m_bShowSymbolName, 1);
       }},
      {"single precision rate", Text({{"CHART_RIGHTYAXIS_RAT", "0.3"}}), TRUE,
       [](CQuorvChartWnd& w) { EXPECT_EQ(w.m_objProp.m_fRightYAxisRate, 0.3f); }},
  };
  MakeChart(40);
  for (const Case& c : cases) {
    // A new control for each case, so nothing set by one case is still there in the next.
    CQuorvChartCtrl* fresh = CreateQuorvChartWnd(parent_.get());
    ASSERT_NE(fresh, nullptr);
    auto* w = static_cast<CQuorvChartWnd*>(fresh);
    // Taken without the visible bar count, to be compared with the text after a refused input.
    const CString before = fresh->GetChartCtrlProperty(0);
    EXPECT_EQ(fresh->SetChartCtrlProperty(CString(c.text), 1), c.result) << c.name;
    if (!c.result) {
      // A FALSE result must also mean that nothing was changed, not only that the text was
      // refused.
      EXPECT_EQ(fresh->GetChartCtrlProperty(0), before) << c.name;
    }
    SCOPED_TRACE(c.name);
    c.check(*w);
    fresh->DestroyWindow();
    delete fresh;
  }
}

// The option concerned is 116, and the slider's upper end shows whether a rebuild took place.
TEST_F(Settings, OptionSixteenRebuildsTheSliderOnlyWhenItChanges) {
  MakeChart(100);
  CSliderCtrl* slider = Wnd()->Slider();
  int lo = 0, hi = 0;
  slider->GetRange(lo, hi);
  EXPECT_TRUE(chart_->SetChartCtrlProperty(CString(Text({{"CHART_ETCPROPERTY", "116,1,"}})), 0));
  int lo1 = 0, hi1 = 0;
  slider->GetRange(lo1, hi1);
  EXPECT_EQ(Wnd()->m_objProp.Option(116), 1);
  EXPECT_NE(hi1, hi);
  // Sets a range by hand as a marker. Had the second, equal setting rebuilt the slider, the 3
  // would have been replaced.
  slider->SetRange(0, 3);
  EXPECT_TRUE(chart_->SetChartCtrlProperty(CString(Text({{"CHART_ETCPROPERTY", "116,1,"}})), 0));
  slider->GetRange(lo1, hi1);
  EXPECT_EQ(hi1, 3);  // unchanged value: nothing rebuilt
}

// The writer has to take the separator out of a free text. Left in, "Face" would be read as a key
// and the entries after it would be paired wrongly. The colour set below shows that the rest still
// lines up.
TEST_F(Settings, AFaceNameHoldingTheSeparatorLosesItAndTheRestReadsBack) {
  MakeChart(30);
  chart_->SetAxisFontName(CString("Odd" + kSep + "Face"));
  chart_->SetChartColor(5, RGB(0, 0, 200));
  const CString text = chart_->GetChartCtrlProperty(1);
  EXPECT_EQ(AsMap(text).at("AXIS_FONTNAME"), "OddFace");
  CQuorvChartCtrl* b = CreateQuorvChartWnd(parent_.get());
  EXPECT_TRUE(b->SetChartCtrlProperty(text, 0));
  EXPECT_EQ(b->GetAxisFontName(), "OddFace");
  EXPECT_EQ(b->GetChartColor(5), RGB(0, 0, 200));
  auto again = AsMap(b->GetChartCtrlProperty(1)), first = AsMap(text);
  // The count is the one key the reader passes over, so it may differ. The options stay in the
  // comparison here, as none was set past the setter.
  again.erase("CHART_VISIBLEDATACNT");
  first.erase("CHART_VISIBLEDATACNT");
  EXPECT_EQ(again, first);
  b->DestroyWindow();
  delete b;
}

// ---- series settings ----

class SeriesSettings : public HostFixture {
 protected:
  // A second series with its own price chart; returns its id.
  int AddSecondSeries() {
    QN2::OHLCData* other = chart_->GetIndiManager()->NewOHLCData();
    other->SetPeriodProperty(QN2::Day, 1);
    other->SetSymbolCode("6758");
    // Forty daily bars, 86400 seconds apart, starting on 4 January 2023 at 9:00 local time.
    std::vector<QN2::QnCandleData> list = ctrltest::MakeBars(40, ctrltest::Local(2023, 1, 4, 9), 86400);
    other->SetData(list.data(), static_cast<int>(list.size()));
    EXPECT_TRUE(chart_->AddOHLCData(other));
    QN2::Indicator* price = Indicator("OHLC", 0, Prices());
    // Ties the price chart to the new series before it is added; the id is also what the settings
    // calls take.
    price->SetOhlcId(other->GetId());
    chart_->AddIndicator(price, -1, -1, "", FALSE);
    return other->GetId();
  }
};

// Id 7 does not exist. Reading it gives an empty text, -1 for colour and width and 0 for the scale
// flag.
TEST_F(SeriesSettings, AbsentSeriesAnswerTheirEmptyValues) {
  MakeChart(40, 800, 500, false);
  EXPECT_EQ(chart_->GetOhlcChartProperty(7), "");
  // Valid text for an absent series is refused, and on the next line empty text for an existing
  // one. Both answer 0.
  EXPECT_EQ(chart_->SetOhlcChartProperty(chart_->GetOhlcChartProperty(0), 1, 7), 0);
  EXPECT_EQ(chart_->SetOhlcChartProperty("", 1, 0), 0);
  EXPECT_EQ(chart_->GetOhlcChartColor(0, 7), -1);
  EXPECT_EQ(chart_->GetOhlcChartWidth(0, 7), -1);
  EXPECT_EQ(chart_->GetBaseChartToMinMax(7), 0);
  chart_->SetBaseChartToMinMax(1, 7);
  chart_->SetOhlcChartColor(0, 5, 7);
  // Writing to the absent series must not fall through to series 0.
  EXPECT_EQ(chart_->GetBaseChartToMinMax(0), 0);
}

TEST_F(SeriesSettings, TheTextCarriesStyleParametersColoursAndWidths) {
  MakeChart(40, 800, 500, false);
  // The record behind series 0 is changed and read directly, to compare it with what the text and
  // the setters do.
  CQNOhlcProp* record = Wnd()->m_objProp.GetOhlcProp(0);
  ASSERT_NE(record, nullptr);
  const auto entries = Entries(chart_->GetOhlcChartProperty(0).str());
  ASSERT_EQ(entries.size(), 9u);
  const char* order[] = {"BASECHART_BASETYPE", "BASECHART_TRENDTYPE", "CHART_BASECHARTTOMINMAX",
                         "CHART_BASECHARTPARAMTYPE", "CHART_BASECHARTSTEPCOUNTMAP", "CHART_BASECHARTCALCUPARAMMAP",
                         "CHART_USEUPDONWLIMIT", "CHART_BASECHARTCOLOR", "CHART_BASECHARTWIDTH"};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(entries[i].first, order[i]);
  EXPECT_EQ(entries[1].second, "-1");
  EXPECT_EQ(entries[6].second, "1");

  chart_->SetOhlcChartColor(0, RGB(10, 20, 30), 0);
  chart_->SetOhlcChartWidth(144, 3, 0);
  chart_->SetBaseChartToMinMax(1, 0);
  EXPECT_EQ(chart_->GetOhlcChartColor(0, 0), static_cast<int>(RGB(10, 20, 30)));
  EXPECT_EQ(chart_->GetOhlcChartWidth(144, 0), 3);
  EXPECT_EQ(chart_->GetBaseChartToMinMax(0), 1);
  record->m_mapCalcuParam[15] = 0.5;
  const CString text = chart_->GetOhlcChartProperty(0);
  // Parameters are written as "id,value," with six decimals, so 0.5 under id 15 becomes
  // "15,0.500000,".
  EXPECT_NE(text.str().find("15,0.500000,"), std::string::npos);

  // Back into the same series after changes: stable, and the style kept
  // unless asked for.
  record->m_nOHLCChartType = 3;
  record->m_mapCalcuParam[15] = 9;
  record->m_nToMinMax = 0;
  chart_->SetOhlcChartColor(0, 0, 0);
  // With 0 as second argument everything but the chart style is read back, so the 3 set above
  // stays. With 1, further down, the style returns to the 0 held in the text.
  EXPECT_EQ(chart_->SetOhlcChartProperty(text, 0, 0), 1);
  EXPECT_EQ(record->m_nOHLCChartType, 3);
  EXPECT_DOUBLE_EQ(record->GetCalcuParam(15), 0.5);
  EXPECT_EQ(record->m_nToMinMax, 1);
  EXPECT_EQ(chart_->GetOhlcChartColor(0, 0), static_cast<int>(RGB(10, 20, 30)));
  EXPECT_EQ(chart_->SetOhlcChartProperty(text, 1, 0), 1);
  EXPECT_EQ(record->m_nOHLCChartType, 0);
  // Writing again after the full read must give exactly the same text.
  EXPECT_EQ(chart_->GetOhlcChartProperty(0), text);
}

// Empty fields are passed over before the pairing: "11,3,,5,12," becomes 11, 3, 5, 12 and so 11 to
// 3 and 5 to 12. A last id without a partner gets 0, ",,," gives nothing, and "x" reads as 0, so
// "x,2," maps 0 to 2.
TEST_F(SeriesSettings, StepCountTextsPairByPair) {
  struct Case {
    const char* value;
    std::map<int, int> expected;
  };
  const Case cases[] = {{"11,3,12,4,", {{11, 3}, {12, 4}}},
                        {"11,3,,5,12,", {{11, 3}, {5, 12}}},
                        {"11,", {{11, 0}}},
                        {",,,", {}},
                        {"x,2,", {{0, 2}}}};
  MakeChart(30, 800, 500, false);
  CQNOhlcProp* record = Wnd()->m_objProp.GetOhlcProp(0);
  for (const Case& c : cases) {
    // The cases share one record, so it is emptied first; otherwise pairs from an earlier case
    // would show up in the comparison.
    record->m_mapStepCount.clear();
    EXPECT_EQ(chart_->SetOhlcChartProperty(CString(Text({{"CHART_BASECHARTSTEPCOUNTMAP", c.value}})), 1, 0), 1);
    EXPECT_EQ(record->m_mapStepCount, c.expected) << c.value;
  }
}

TEST_F(SeriesSettings, ColoursOfAnySeriesAreTheBaseSeriesChartColours) {
  MakeChart(40, 800, 500, false);
  const int id = AddSecondSeries();
  CQNOhlcProp* second = Wnd()->m_objProp.GetOhlcProp(id);
  ASSERT_NE(second, nullptr);
  // The second series gets colours and a width of its own, so that the text can show whose values
  // are written.
  second->m_mapColor = {{0, RGB(1, 1, 1)}, {1, RGB(2, 2, 2)}};
  second->m_mapWidth = {{144, 5}};
  chart_->SetOhlcChartColor(0, RGB(0, 90, 0), 0);
  chart_->SetOhlcChartColor(1, RGB(0, 0, 90), 0);
  const auto m = AsMap(chart_->GetOhlcChartProperty(id));
  // The values come from series 0. RGB(0, 90, 0) is 23040 and RGB(0, 0, 90) is 5898240, so the
  // entry reads "0,23040,1,5898240,".
  EXPECT_EQ(m.at("CHART_BASECHARTCOLOR"),
            "0," + std::to_string(RGB(0, 90, 0)) + ",1," + std::to_string(RGB(0, 0, 90)) + ",");
  EXPECT_EQ(m.at("CHART_BASECHARTWIDTH"), "144," + std::to_string(chart_->GetOhlcChartWidth(144, 0)) + ",");
  // The getter, unlike the text, answers with the series' own colour.
  EXPECT_EQ(chart_->GetOhlcChartColor(1, id), static_cast<int>(RGB(2, 2, 2)));
}

// ---- display tables and switches ----

using Display = HostFixture;

// Reading past the end of a table gives a fixed value: 255 for colours, 1 for sizes, 0 for line
// styles. Writing there is ignored.
TEST_F(Display, TablesAnswerTheirOutOfRangeValues) {
  MakeChart(30, 800, 500, false);
  EXPECT_EQ(chart_->GetChartColor(63), 255u);
  EXPECT_EQ(chart_->GetChartColor(100000), 255u);
  EXPECT_EQ(chart_->GetChartSize(45), 1);
  EXPECT_EQ(chart_->GetChartLineStyle(41), 0);
  chart_->SetChartColor(63, 7);
  chart_->SetChartSize(45, 7);
  chart_->SetChartLineStyle(41, 7);
  // Entry 40 is the last line style, so this shows that the write to 41 did not land on its
  // neighbour.
  EXPECT_EQ(chart_->GetChartLineStyle(40), 0);
  chart_->SetChartLineStyle(40, 3);
  EXPECT_EQ(chart_->GetChartLineStyle(40), 3);
  // The font sizes live in the font settings, not the width table.
  struct Size {
    UINT entry;
    int* field;
  } sizes[] = {{41, &Wnd()->m_objProp.m_fontStatus.m_nPointSize},
               {42, &Wnd()->m_objProp.m_fontAxis.m_nPointSize},
               {44, &Wnd()->m_objProp.m_fontHLPoint.m_nPointSize}};
  for (const Size& s : sizes) {
    chart_->SetChartSize(s.entry, 14);
    EXPECT_EQ(*s.field, 14) << s.entry;
    EXPECT_EQ(chart_->GetChartSize(s.entry), 14) << s.entry;
    // The 14 went to the font alone: the width table still holds 0 at these entries.
    EXPECT_EQ(Wnd()->m_objProp.m_vnWidth[s.entry], s.entry == 43 ? 1 : 0) << s.entry;
  }
}

// Data view settings belong to the process, not to one chart, so a change made on one control
// shows at once on the other.
TEST_F(Display, DataViewSettingsAreSharedAndKeptInTheUserFile) {
  MakeChart(30, 800, 500, false);
  // The user directory has to exist before a setting is written to the profile file there.
  ctrltest::fs::create_directories(dir_ / "user");
  CQuorvChartCtrl* other = CreateQuorvChartWnd(parent_.get());
  const COLORREF own = chart_->GetChartColor(61);
  chart_->SetChartColor(61, RGB(1, 2, 3));
  EXPECT_EQ(other->GetChartColor(61), RGB(1, 2, 3));
  // The chart's own colour table is not used for entry 61 and keeps its 0.
  EXPECT_EQ(Wnd()->m_objProp.m_vnColor[61], 0u);
  // The profile holds the colour as a decimal number, here 1 + 2 * 256 + 3 * 65536 = 197121.
  EXPECT_EQ(GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_DATAVIEW_GRIDCOLOR"), std::to_string(RGB(1, 2, 3)));
  chart_->SetChartSize(40, 12);
  EXPECT_EQ(other->GetChartSize(40), 12);
  EXPECT_EQ(GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_DATAVIEW_FONTSIZE"), "12");
  chart_->SetDisplaySwitch(43, 1);
  EXPECT_EQ(other->GetDisplaySwitch(43), 1);
  EXPECT_EQ(GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_DATAVIEW_BOLD"), "1");
  // Put back by hand, because shared settings outlive this chart and would reach the tests that
  // follow.
  chart_->SetChartColor(61, own);
  chart_->SetChartSize(40, 9);
  chart_->SetDisplaySwitch(43, 0);
  other->DestroyWindow();
  delete other;
}

// A data window standing in for the process's one.
struct FakeDataView : QNDataViewLink {
  BOOL IsShown() override { return shown; }
  // Keeps the chart and bar it was called with, so a test can tell what the window was opened for.
  void ShowFor(CQuorvChartWnd* c, int bar) override {
    shown = TRUE;
    chart = c;
    barIndex = bar;
  }
  void Hide() override { shown = FALSE; }
  void RefreshGrid() override { ++grids; }
  void Repaint() override { ++repaints; }
  BOOL shown = FALSE;
  CQuorvChartWnd* chart = nullptr;
  // No bar has the index -5, so a call to ShowFor can be told from none at all.
  int barIndex = -5, grids = 0, repaints = 0;
};

// Switch 40 acts as a toggle: the value passed is ignored, so 0 opens the window and 1 closes it.
TEST_F(Display, SwitchFortyTogglesTheDataWindowWhateverTheValue) {
  MakeChart(30, 800, 500, false);
  EXPECT_EQ(chart_->GetDisplaySwitch(40), 0);  // no data window
  // Without a linked window the call has no effect, and must not fail.
  chart_->SetDisplaySwitch(40, 1);
  FakeDataView view;
  SetDataViewLink(&view);
  chart_->SetDisplaySwitch(40, 0);
  EXPECT_EQ(chart_->GetDisplaySwitch(40), 1);
  EXPECT_EQ(view.chart, Wnd());
  // The chart holds 30 bars, so 29 is the index of the last one.
  EXPECT_EQ(view.barIndex, 29);
  chart_->SetDisplaySwitch(40, 1);
  EXPECT_EQ(chart_->GetDisplaySwitch(40), 0);
  chart_->SetChartColor(60, RGB(250, 250, 250));
  chart_->SetChartSize(40, 10);
  // The colour change and the size change together cause one rebuild of the grid and two repaints,
  // although the window is hidden by now.
  EXPECT_EQ(view.grids, 1);
  EXPECT_EQ(view.repaints, 2);
  // The link points to a local object, so it is removed before `view` goes out of scope. The
  // shared colour and size are restored only after that and no longer reach it.
  SetDataViewLink(nullptr);
  chart_->SetChartColor(60, RGB(255, 255, 255));
  chart_->SetChartSize(40, 9);
}

TEST_F(Display, SwitchesWithFieldsAndTheMap) {
  MakeChart(30, 800, 500, false);
  // Pairs a switch id with the field behind it, so that setter, getter and field can be checked
  // against each other.
  struct Case {
    int id;
    int* field;
  } cases[] = {{0, &Wnd()->m_objProp.m_bShowIndiName},   {4, &Wnd()->m_objProp.m_bShowSymbolName},
               {30, &Wnd()->m_objProp.m_bBackPictureShow}, {35, &Wnd()->m_objProp.m_bHorGridShow},
               {36, &Wnd()->m_objProp.m_bVerGridShow},    {50, &Wnd()->m_objProp.m_bLeftYAxisShow},
               {51, &Wnd()->m_objProp.m_bRightYAxisShow}, {52, &Wnd()->m_objProp.m_bXAxisShow},
               {54, &Wnd()->m_objProp.m_bXAxisShowLastTime}, {70, &Wnd()->m_objProp.m_bShowHighLowPoint},
               {20, &Wnd()->m_nDisplaySwitch20},          {22, &Wnd()->m_bSliderOn},
               {21, &Wnd()->m_bScrollBarOn}};
  for (const Case& c : cases) {
    // The opposite of the present value is set, so the check holds whatever the initial state is.
    // The old value is put back before the next case.
    const int before = *c.field;
    chart_->SetDisplaySwitch(c.id, before ? 0 : 1);
    EXPECT_EQ(*c.field, before ? 0 : 1) << c.id;
    EXPECT_EQ(chart_->GetDisplaySwitch(c.id), before ? 0 : 1) << c.id;
    chart_->SetDisplaySwitch(c.id, before);
  }
  // The left axis shown narrows the plot.
  Picture();
  // A copy of the plot area while the left axis is hidden. The comparison after the switch makes
  // no further call to Picture(), so the switch itself has to lay the chart out again.
  const CRect before = Wnd()->m_objProp.m_aptrArea[0]->m_rcPlot;
  chart_->SetDisplaySwitch(50, 1);
  EXPECT_GT(Wnd()->m_objProp.m_aptrArea[0]->m_rcPlot.left, before.left);
  // Switch 21 off hides the bottom bar.
  chart_->SetDisplaySwitch(21, 0);
  EXPECT_FALSE(Wnd()->BottomBar()->IsWindowVisible());
  chart_->SetDisplaySwitch(21, 1);
  EXPECT_TRUE(Wnd()->BottomBar()->IsWindowVisible());
  // An id without a field reads 0 and is then written with the switches.
  EXPECT_EQ(Wnd()->m_objProp.m_mapProperty.count(999), 0u);
  // Reading an unknown id is not free of effects: it adds the id to the map with 0, and from then
  // on "999,0," is part of the written switches.
  EXPECT_EQ(chart_->GetDisplaySwitch(999), 0);
  EXPECT_EQ(Wnd()->m_objProp.m_mapProperty.count(999), 1u);
  EXPECT_NE(AsMap(chart_->GetChartCtrlProperty(1)).at("CHART_ISSHOW").find("999,0,"), std::string::npos);
  chart_->SetMenuSwitch(0, 1);
  EXPECT_EQ(Wnd()->m_mapMenuSwitch[0], 1);
}

TEST_F(Display, OrderLinesAreTheMainChartToolsWithAKeyAboveZero) {
  MakeChart(30, 800, 500, false);
  CQNChart* main = Wnd()->m_objProp.GetMainChart();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(chart_->GetOrderLineKeys().empty());
  // The tools get the ids 10 to 13 in this order. Keys 0 and -1 do not count as order lines, which
  // leaves tool 11 with key 3 and tool 13 with key 5.
  const int keys[] = {0, 3, -1, 5};
  for (int i = 0; i < 4; ++i) {
    CQNToolBase* tool = CQNMainProp::CreateTool(101, 0);
    ASSERT_NE(tool, nullptr);
    tool->m_nOrderLineKey = keys[i];
    tool->m_nToolID = 10 + i;
    tool->m_vAlertLine.resize(2);
    // Only the second of the two lines gets a price, so a wrong line index would show.
    tool->m_vAlertLine[1].m_dPrice = 42;
    main->AddTool(tool);
  }
  EXPECT_EQ(chart_->GetOrderLineKeys(), (std::vector<int>{3, 5}));
  EXPECT_EQ(chart_->GetToolLineRecord(11, 1).m_dPrice, 42);
  EXPECT_EQ(chart_->GetToolLineRecord(11, 2).m_dPrice, 0);
  EXPECT_EQ(chart_->GetToolLineRecord(99, 0).m_dPrice, 0);
  // Takes the order line key, not the tool id: key 3 is tool 11. The lines are cleared while the
  // tool itself stays.
  EXPECT_TRUE(chart_->ClearOrderLineRecords(3));
  EXPECT_EQ(chart_->GetToolLineRecord(11, 1).m_dPrice, 0);
  // No tool has key 4, so both calls answer FALSE.
  EXPECT_FALSE(chart_->ClearOrderLineRecords(4));
  EXPECT_FALSE(chart_->RemoveOrderLine(4));
  EXPECT_TRUE(chart_->RemoveOrderLine(5));
  EXPECT_EQ(chart_->GetOrderLineKeys(), (std::vector<int>{3}));
  EXPECT_EQ(chart_->ShowOrderLineProperty(8), 0);
  EXPECT_TRUE(chart_->RemoveAllOrderLines());
  EXPECT_TRUE(chart_->GetOrderLineKeys().empty());
  ASSERT_EQ(main->m_aptrTool.size(), 2u);  // keys 0 and -1 stay
  EXPECT_EQ(main->m_aptrTool[0]->m_nOrderLineKey, 0);
  EXPECT_EQ(main->m_aptrTool[1]->m_nOrderLineKey, -1);
  // Tool 10 has key 0 and so is still there after the order lines are removed. Its fields are set
  // directly to see where they turn up in the alert setting.
  Wnd()->m_objProp.FindToolById(10)->m_bAlertEveryTick = 0;
  Wnd()->m_objProp.FindToolById(10)->m_strAlertAudioFile = "bell";
  const ToolAlertSetting alert = chart_->GetToolAlertSetting(10);
  EXPECT_EQ(alert.anValue[1], 0);
  EXPECT_EQ(alert.strSound, "bell");
  EXPECT_EQ(chart_->GetToolAlertSetting(77).strSound, "");
  chart_->CheckToolAlerts();  // every tool's check runs; nothing to see without alerts
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

using Indicators = HostFixture;

// Protection is given by title but asked for by sequence id, and the answer is the text "TRUE". A
// title that no indicator has leaves the list empty.
TEST_F(Indicators, DeleteProtectionByTitleAndTheYScaleCheck) {
  MakeChart(40, 800, 500, true);
  chart_->SetDelLimitIndicator("NoSuchTitle", 1);
  EXPECT_TRUE(chart_->GetDelLimitIndicatorList().empty());
  chart_->SetDelLimitIndicator("RSI", 1);
  chart_->SetDelLimitIndicator("rsi", 1);  // exact titles only
  EXPECT_EQ(chart_->GetDelLimitIndicatorList(), (std::list<CString>{"RSI"}));
  EXPECT_EQ(chart_->GetStringProperty("GetDelLimitIndicator", chart_->GetIndicatorSeqId("RSI", 0)), "TRUE");
  chart_->SetDelLimitIndicator("RSI", 0);
  EXPECT_TRUE(chart_->GetDelLimitIndicatorList().empty());

  CQNChart* main = Wnd()->m_objProp.GetMainChart();
  // Among these cases option 113 flips only when the type goes between "0" and "2", in either
  // direction. The steps from "0" to "1" and from "1" to "2" leave it alone.
  struct Case {
    const char* before;
    const char* after;
    bool flips;
  } cases[] = {{"0", "1", false}, {"0", "2", true}, {"2", "0", true}, {"1", "2", false}};
  for (const Case& c : cases) {
    main->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", c.before);
    // Notes the types that CheckYScaleTypes compares with later, so it has to run before the type
    // is changed.
    chart_->SaveYScaleTypes();
    main->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", c.after);
    // Flips add up from case to case, so the option is compared with its value just before the
    // check and not with a fixed number.
    const int option = Wnd()->m_objProp.Option(113);
    chart_->CheckYScaleTypes();
    EXPECT_EQ(Wnd()->m_objProp.Option(113) != option, c.flips) << c.before << "->" << c.after;
  }
}

}  // namespace
}  // namespace hosttest
