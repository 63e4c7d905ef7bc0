// The main property's defaults, numbered settings, ownership, series
// records and print scaling.
#include <gtest/gtest.h>

#include <QImage>

#include "ChartFixture.h"
#include "QNToolBase.h"
#include "platform/mfc/dc.h"
#include "platform/sjis.h"

namespace {

using charttest::ChartFixture;

// Reads a model nobody has touched, so a changed constructor default shows up here first. The
// table sizes matter to callers that index by number: 21 styles mean valid indexes 0 to 20, and
// the names of 21 and -1 must come back empty.
TEST_F(ChartFixture, FreshMainProperty) {
  CQNMainProp& p = *prop_;
  EXPECT_EQ(p.m_vStyleTable.size(), 21u);
  EXPECT_EQ(p.GetChartOption(103), 4);
  EXPECT_EQ(p.GetChartOption(300), 100);
  EXPECT_EQ(p.GetChartProperty(3), 1);
  EXPECT_DOUBLE_EQ(p.m_fZoomRate, 1.0);
  EXPECT_EQ(p.m_nXAxisPeriodType, 7);
  EXPECT_TRUE(p.m_mapOhlcProp.empty());
  EXPECT_EQ(p.GetNextOhlcId(), 0);
  EXPECT_EQ(p.m_vnColor.size(), 63u);
  EXPECT_EQ(p.m_vnWidth.size(), 45u);
  EXPECT_EQ(p.m_vnLineType.size(), 41u);
  EXPECT_EQ(p.m_vnColor[2], RGB(255, 104, 32));
  EXPECT_EQ(p.m_vnColor[46], RGB(0, 0, 255));
  EXPECT_EQ(p.m_vnColor[7], 0u);
  EXPECT_EQ(p.m_vnWidth[43], 1);
  EXPECT_EQ(p.m_vnWidth[4], 0);
  EXPECT_EQ(p.m_vnLineType[5], 2);
  EXPECT_EQ(p.m_mapAxisFlag, (std::map<int, int>{{0, 1}, {1, 1}}));
  // at() throws for an absent key, so a lost entry fails the test and is not silently created with
  // the value 0.
  EXPECT_EQ(p.m_mapZoomGroup.at(1), 0);
  EXPECT_EQ(p.m_mapZoomGroup.at(16), 3);
  EXPECT_EQ(p.m_mapZoomGroup.count(17), 0u);
  EXPECT_EQ(p.m_rcLegend, CRect(-1, -1, -1, -1));
  EXPECT_EQ(p.m_vdBarWidth.size(), 22u);
  EXPECT_EQ(p.m_fontAxis.m_nPointSize, 9);
  // count() looks without inserting, so the check does not add the entry it says is absent.
  EXPECT_EQ(p.m_mapProperty.count(62), 0u);
  EXPECT_EQ(p.GetChartStyleName(0), platform::Utf8ToSjis("ローソク足 （始, 高, 安, 終値）"));
  EXPECT_EQ(p.GetChartStyleName(16), platform::Utf8ToSjis("出来高 / 価格相関グラフ"));
  EXPECT_EQ(p.GetChartStyleName(21), "");
  EXPECT_EQ(p.GetChartStyleName(-1), "");
  EXPECT_FALSE(p.m_vStyleTable[10].m_bTimeSeries);
  EXPECT_TRUE(p.m_vStyleTable[20].m_bTimeSeries);
}

// Some option numbers are stored in a field of their own and converted on the way. Option 12 is a
// percentage outside and a fraction inside: 15 is kept as 0.15 and read back as 15.
TEST_F(ChartFixture, OptionRedirections) {
  CQNMainProp& p = *prop_;
  p.SetChartOption(12, 15);
  EXPECT_DOUBLE_EQ(p.m_dVerMargin, 0.15);
  EXPECT_EQ(p.GetChartOption(12), 15);
  // Option 107 acts as a switch: a non-zero value such as 5 selects a scale of 100, which is also
  // what is read back, and 0 reads as 0.
  p.SetChartOption(107, 5);
  EXPECT_DOUBLE_EQ(p.m_dPercentScale, 100);
  EXPECT_EQ(p.GetChartOption(107), 100);
  p.SetChartOption(107, 0);
  EXPECT_EQ(p.GetChartOption(107), 0);
  // Pairs an option number with the address of the member it must reach, so one loop can check
  // both the setter and the getter against the real field.
  struct Flag {
    int option;
    BOOL* field;
  } flags[] = {{17, &p.m_bGridIs3D},          {20, &p.m_bShowLastValue},     {60, &p.m_bMonthlyTimeSepShow},
               {61, &p.m_bWeeklyTimeSepShow}, {63, &p.m_bDailyYearSepShow},  {64, &p.m_bDailyMonthSepShow},
               {65, &p.m_bDailyWeekSepShow},  {66, &p.m_bMinuteTimeSepShow}};
  for (const Flag& f : flags) {
    // 7 is neither TRUE nor FALSE, so it shows that the value is stored as given. The missing map
    // entry shows that there is one place holding it, with no second copy to fall out of step.
    p.SetChartOption(f.option, 7);
    EXPECT_EQ(*f.field, 7) << f.option;
    EXPECT_EQ(p.GetChartOption(f.option), 7) << f.option;
    EXPECT_EQ(p.m_mapOption.count(f.option), 0u) << f.option;
  }
  // Never set: read as 0 and entered.
  EXPECT_EQ(p.GetChartOption(999), 0);
  EXPECT_EQ(p.m_mapOption.count(999), 1u);
  // 116 rebuilds the bar widths.
  p.SetChartOption(116, 1);
  // A fresh model has 22 widths, so the new length proves that setting the option rebuilt the
  // table at once.
  EXPECT_EQ(p.m_vdBarWidth.size(), 28u);
}

// Setting option 5 has side effects across the model: it turns on option 113, puts the indicator's
// scale type back to "0", and clears option 112 and the extra slots on the right. Setting 113 to 0
// before that must leave the indicator alone and return FALSE.
TEST_F(ChartFixture, AutomaticAxesReturnYScalesToAutomatic) {
  QN2::OHLCData* data = AddSeries(Days(charttest::Local(2010, 3, 1), {1, 2, 3}));
  CQNChartArea* area = AddArea();
  QN2::Indicator* price = MakePriceIndicator(data);
  price->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "2");
  AddChart(area, price);
  // These two non-zero values are planted so that their return to 0 can be seen.
  prop_->m_nRightExtraDataCount = 5;
  prop_->SetChartOption(112, 3);
  EXPECT_FALSE(prop_->SetChartOption(113, 0));
  EXPECT_EQ(price->GetMiscMap().at("INDI_YSCALEMINMAX_TYPE"), "2");
  EXPECT_TRUE(prop_->SetChartOption(5, 1));
  EXPECT_EQ(prop_->GetChartOption(113), 1);
  EXPECT_EQ(price->GetMiscMap().at("INDI_YSCALEMINMAX_TYPE"), "0");
  EXPECT_EQ(prop_->GetChartOption(112), 0);
  EXPECT_EQ(prop_->m_nRightExtraDataCount, 0);
}

// Same scheme as for the options, with 9 as a value no default above uses for these fields.
// Property 72 has no member in the table and is looked up in the map.
TEST_F(ChartFixture, PropertyRedirections) {
  CQNMainProp& p = *prop_;
  struct Field {
    int property;
    int* field;
  } fields[] = {{0, &p.m_bShowIndiName},   {1, &p.m_bShowIndiValue},     {4, &p.m_bShowSymbolName},
                {30, &p.m_bBackPictureShow}, {35, &p.m_bHorGridShow},     {36, &p.m_bVerGridShow},
                {50, &p.m_bLeftYAxisShow},  {51, &p.m_bRightYAxisShow},   {52, &p.m_bXAxisShow},
                {53, &p.m_bShowPeriodUnit}, {54, &p.m_bXAxisShowLastTime}, {70, &p.m_bShowHighLowPoint},
                {80, &p.m_bProperty80},     {81, &p.m_nProperty81},       {84, &p.m_nProperty84},
                {85, &p.m_bProperty85}};
  for (const Field& f : fields) {
    p.SetChartProperty(f.property, 9);
    EXPECT_EQ(*f.field, 9) << f.property;
    EXPECT_EQ(p.GetChartProperty(f.property), 9) << f.property;
  }
  p.SetChartProperty(72, 0);
  EXPECT_EQ(p.m_mapProperty.at(72), 0);
}

TEST_F(ChartFixture, SeriesRecords) {
  CQNOhlcProp record;
  EXPECT_EQ(record.GetColor(0), RGB(255, 0, 0));
  // -1 as a COLORREF is 0xFFFFFFFF. RGB() leaves the top byte zero, so this can't be mistaken for
  // a real colour.
  EXPECT_EQ(record.GetColor(6), static_cast<COLORREF>(-1));
  EXPECT_EQ(record.GetColor(80), RGB(200, 200, 0));
  EXPECT_EQ(record.GetColor(184), RGB(213, 0, 2));
  EXPECT_EQ(record.GetWidth(144), 1);
  EXPECT_EQ(record.GetWidth(145), -1);
  EXPECT_EQ(record.m_vdRefValue.size(), 13u);
  EXPECT_DOUBLE_EQ(record.m_vdRefValue[12], QN_NOVALUE);
  EXPECT_EQ(record.m_nHostValue2, 1000);
  EXPECT_EQ(record.m_nParamPeriodType, 7);
  EXPECT_EQ(record.m_nTrendType, -1);
  EXPECT_DOUBLE_EQ(record.GetCalcuParam(14), 0);
  record.m_mapCalcuParam[14] = 2.5;
  EXPECT_DOUBLE_EQ(record.GetCalcuParam(14), 2.5);
  // The two lists are inverses: slot 0 is empty, and slots 1 and 2 hold bars 0 and 1. Both lookups
  // answer -1 outside their list, so callers need not check the range first, but they must check
  // the result.
  record.m_vnSlotToData = {-1, 0, 1};
  record.m_vnDataToSlot = {1, 2};
  EXPECT_EQ(record.GetDataIndex(-1), -1);
  EXPECT_EQ(record.GetDataIndex(3), -1);
  EXPECT_EQ(record.GetDataIndex(0), -1);
  EXPECT_EQ(record.GetDataIndex(2), 1);
  EXPECT_EQ(record.GetXIndex(2), -1);
  EXPECT_EQ(record.GetXIndex(0), 1);
  EXPECT_EQ(record.GetLength(), 0);

  CQNOhlcProp other;
  other.m_nOHLCChartType = 14;
  other.m_mapColor[0] = 1;
  other.m_strName = "n";
  other.m_nTrendType = 19;
  // A colour already set on the receiving record wins over the one copied: it stays 2 although the
  // other record has 1. Trend type and slot lists are not carried over either, while chart type
  // and name are.
  record.m_mapColor[0] = 2;
  record.CopyProperties(other);
  EXPECT_EQ(record.m_nOHLCChartType, 14);
  EXPECT_EQ(record.m_strName, "n");
  EXPECT_EQ(record.GetColor(0), 2u);
  EXPECT_EQ(record.m_nTrendType, -1);
  EXPECT_EQ(record.m_vnSlotToData.size(), 3u);
  // Drops what was calculated for an axis: the slot list empties and the visible start returns to
  // -1.
  record.ResetCalc();
  EXPECT_TRUE(record.m_vnSlotToData.empty());
  EXPECT_EQ(record.m_nVisibleStart, -1);
}

// Ids start at 0, so two series make 2 the next one. Removing an unknown id still returns TRUE,
// which is why the map size is checked as well. Removing a real record also takes its series out
// of the indicator manager.
TEST_F(ChartFixture, OwnershipOfSeriesAndTools) {
  QN2::OHLCData* base = AddSeries(Days(charttest::Local(2010, 3, 1), {1, 2}));
  AddSeries(Days(charttest::Local(2010, 3, 1), {1, 2}));
  EXPECT_EQ(prop_->GetNextOhlcId(), 2);
  EXPECT_EQ(prop_->GetOhlcProp(0)->m_pOHLCData, base);
  EXPECT_EQ(prop_->GetOhlcProp(7), nullptr);
  EXPECT_TRUE(prop_->RemoveOhlcProp(7));
  EXPECT_EQ(prop_->m_mapOhlcProp.size(), 2u);
  EXPECT_TRUE(prop_->RemoveOhlcProp(1));
  EXPECT_EQ(prop_->m_mapOhlcProp.size(), 1u);
  EXPECT_EQ(prop_->m_objIndiManager.GetOHLCData(1), nullptr);

  // 0 is planted so that the recalculation has something to change: with no tools the next id is
  // 1.
  prop_->m_nNextToolId = 0;
  prop_->RecalcNextToolId();
  EXPECT_EQ(prop_->m_nNextToolId, 1);
  CQNChartArea* area = AddArea();
  CQNChart* chart = AddChart(area, MakePriceIndicator(base));
  // The test hands the tool to the chart and does not delete it. The next id is one above the
  // highest in use, so 41 leads to 42.
  auto* tool = new CQNToolBase(104);
  tool->m_nToolID = 41;
  chart->AddTool(tool);
  prop_->RecalcNextToolId();
  EXPECT_EQ(prop_->m_nNextToolId, 42);
}

TEST_F(ChartFixture, DestructorKeepsSeriesOfNegativeIds) {
  // The series is registered under an ordinary id and renumbered afterwards. No expectation
  // follows the reset; a double deletion would show as a crash.
  QN2::OHLCData* data = AddSeries(Days(charttest::Local(2010, 3, 1), {1}));
  data->SetId(-5);
  auto& list = prop_->m_objIndiManager.GetOHLCDataList();
  ASSERT_EQ(list.size(), 1u);
  // The record goes; the manager still owns its series until it ends itself.
  prop_.reset();
}

// The buffer holds 1000 points. 998 slots fit without growth, but 999 do not, and the new size is
// the slot count plus 100, or 1099. The return value tells whether it grew.
TEST_F(ChartFixture, EnsurePointBuffer) {
  std::vector<double> closes(998, 1.0);
  AddSeries(Days(charttest::Local(2000, 1, 3), closes));
  ASSERT_TRUE(prop_->GenerateXAxisTime());
  EXPECT_EQ(prop_->GetVisibleDataCount(), 998);
  EXPECT_FALSE(prop_->EnsurePointBuffer());
  EXPECT_EQ(prop_->m_nPointBufferSize, 1000);
  // Adds one slot straight to the axis, so the count rises by exactly one without a rebuild.
  prop_->m_vtXAxisTime.push_back(prop_->m_vtXAxisTime.back() + 86400);
  EXPECT_TRUE(prop_->EnsurePointBuffer());
  EXPECT_EQ(prop_->m_nPointBufferSize, 1099);
}

// A screen-like and a printer-like device context over an image.
struct Devices {
  // The image is declared before the contexts that point at it. Members are destroyed in reverse
  // order, so it outlives them.
  QImage image{64, 64, QImage::Format_RGB32};
  CDC screen, printer, monoPrinter;
  Devices() {
    screen.AttachImage(&image);
    printer.AttachImage(&image);
    // This flag is what separates a printer from a screen here; all three contexts draw on the
    // same image.
    printer.m_bPrinting = TRUE;
    printer.SetDeviceCaps(LOGPIXELSX, 600);
    printer.SetDeviceCaps(LOGPIXELSY, 600);
    monoPrinter.AttachImage(&image);
    monoPrinter.m_bPrinting = TRUE;
    monoPrinter.SetDeviceCaps(BITSPIXEL, 1);
    monoPrinter.SetDeviceCaps(NUMCOLORS, 2);
  }
};

// Print scaling depends on the context passed in, so most calls are made for a printer and for the
// screen with equal inputs.
TEST_F(ChartFixture, PrintScaling) {
  Devices d;
  CQNMainProp& p = *prop_;
  EXPECT_EQ(d.printer.GetDeviceCaps(LOGPIXELSX), 600);
  EXPECT_EQ(d.screen.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(d.monoPrinter.GetDeviceCaps(NUMCOLORS), 2);
  // On a 1-bit printer with a white back colour every pen is black.
  EXPECT_EQ(p.GetPrintColor(&d.monoPrinter, RGB(255, 0, 0)), 0u);
  EXPECT_EQ(p.GetPrintColor(&d.printer, RGB(255, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(p.GetPrintColor(&d.screen, RGB(255, 0, 0)), RGB(255, 0, 0));
  // Entry 0 is the back colour. Once it is no longer white, the 1-bit printer receives the pen
  // colour unchanged.
  p.m_vnColor[0] = 0;
  EXPECT_EQ(p.GetPrintColor(&d.monoPrinter, RGB(255, 0, 0)), RGB(255, 0, 0));
  p.m_nPrintScale = 3;
  // Width 2 at scale 3 gives 6 on the printer. A non-zero last argument keeps the width as it is,
  // and so does the screen.
  EXPECT_EQ(p.GetPrintLineWidth(2, &d.printer, 0), 6);
  EXPECT_EQ(p.GetPrintLineWidth(2, &d.printer, 1), 2);
  EXPECT_EQ(p.GetPrintLineWidth(2, &d.screen, 0), 2);
  EXPECT_EQ(p.GetPrintScaledValue(4, &d.printer), 12);
  EXPECT_EQ(p.GetPrintScaledValue(4, &d.screen), 4);
  EXPECT_EQ(p.GetPrintFontScale(9, &d.screen, FALSE), 9);
  // At scale 1 a printed size of 9 comes out as 3, unless the last argument is TRUE. Size 1 stays
  // 1, as a third of it would vanish.
  p.m_nPrintScale = 1;
  EXPECT_EQ(p.GetPrintFontScale(9, &d.printer, FALSE), 3);
  EXPECT_EQ(p.GetPrintFontScale(9, &d.printer, TRUE), 9);
  EXPECT_EQ(p.GetPrintFontScale(1, &d.printer, FALSE), 1);
}

}  // namespace
