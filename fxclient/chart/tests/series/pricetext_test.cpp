// The price data's texts: pop-up and data-window lines by period, draw
// style, price sets and decimals, the tooltip, the title line, the HTML
// table and both debug report layouts; and a picture of the pop-up box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "DrawParam.h"
#include "EDType.h"
#include "ExcelWrap.h"
#include "PriceBar.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"

// Builds a two-bar price series with known numbers and checks the texts it yields for one bar or a
// range of bars. The fixture loads the bars, sets name and decimals, and replaces the message box
// with a hook that logs the question and returns a preset answer, which is how a test picks a
// debug report layout. Checks that go through a pixel position or a canvas first lay the chart out
// and fill a draw parameter. Tests edit the series through the pointer from GetPriceInfo, and the
// next text they ask for reflects the edit.
QNTEST_QT_APPLICATION();

namespace {

class PriceTexts : public kvctest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    // The hook logs the box and then returns answer, so a test sets answer before the call and
    // reads asked after it.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT type) {
      asked.push_back(text);
      askedTypes.push_back(type);
      return answer;
    });
  }
  void TearDown() override {
    // The hook captured this fixture. Left in place, it would write into a destroyed object when a
    // later test raises a box.
    platform::SetMessageBoxHook({});
    ChartTest::TearDown();
  }
  CDOPriceBar* Bars(int period, int decimals = 2) {
    // Dates count years from 1900 and times are HHMMSS: 1241202 is year 124, month 12, day 02,
    // printed 2024/12/02, and 90500 is 9:05:00. The large high and close of the second bar bring
    // out grouping and rounding. The volume of 200 that the texts expect is not in these rows but
    // comes from the fixture.
    std::vector<kvctest::Bar> bars = {{1.0, 2.0, 0.5, 1.5, PB_DATA, 1241202, 90500},
                                      {1.5, 1234567.75, 1.0, 1234567.5, PB_DATA, 1241203, 90500}};
    CDOPriceBar* price = SetBars(bars, period);
    _ST_DODPRICE* info = nullptr;
    price->GetPriceInfo(&info);
    info->strName = "USD/JPY";
    info->nDecimals = decimals;
    price->SetPointVal(decimals);
    return price;
  }
  std::vector<std::string> Rows(CDrawObj* price, int bar) {
    _ST_DRAW_PARAM p;
    std::vector<std::string> out;
    // A refusal by GetDWData becomes an empty list, so a caller can test for a bar without rows
    // with empty().
    if (!price->GetDWData(&p, bar)) return out;
    for (const _ST_DW_DATA& row : p.arrDWData) out.push_back(row.m_strText);
    return out;
  }
  std::vector<std::string> asked;
  std::vector<UINT> askedTypes;
  int answer = IDNO;
};

TEST_F(PriceTexts, DataWindowRowsByPeriodStyleAndPriceSets) {
  CDOPriceBar* price = Bars(1, 1);
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  std::vector<std::string> rows = Rows(price, 1);
  const std::vector<std::string> minute = {"=========================", "< USD/JPY >", "Date  : 2024/12/03",
                                           "Time  : 09:05:00",         "Open  : 1.5", "High  : 1,234,567.8",
                                           "Low   : 1.0",              "Close : 1,234,567.5", "Volume: 200"};
  EXPECT_EQ(rows, minute) << "the hour padded, values grouped";

  struct Row {
    // The style picks the price rows: 0 gives all four, 1 the close, 2 high, low and close. The
    // volume row comes with sets 4 and is absent with 0x14 and 1. Period 5 drops the day from the
    // date.
    int period, style, sets;
    std::vector<std::string> lines;
  } cases[] = {
      {3, 0, 4, {"Date  : 2024/12/03", "Open  : 1.5", "High  : 1,234,567.8", "Low   : 1.0", "Close : 1,234,567.5", "Volume: 200"}},
      {3, 1, 4, {"Date  : 2024/12/03", "Close : 1,234,567.5", "Volume: 200"}},
      {3, 2, 0x14, {"Date  : 2024/12/03", "High  : 1,234,567.8", "Low   : 1.0", "Close : 1,234,567.5"}},
      {5, 1, 1, {"Date  : 2024/12", "Close : 1,234,567.5"}},
  };
  for (const Row& c : cases) {
    // Packs the case into one number for the failure message: period 3 with style 2 reads 302.
    SCOPED_TRACE(c.period * 100 + c.style);
    price = Bars(c.period, 1);
    // Fetched again because Bars has just refilled the series. The placeholder check after the
    // loop edits the info of the last case.
    price->GetPriceInfo(&info);
    info->nPriceSet = c.sets;
    price->SetDrawStyle(c.style);
    rows = Rows(price, 1);
    // The comparison below skips the separator and the name line; with fewer than two rows,
    // begin() + 2 would pass the end.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.end()), c.lines);
  }
  EXPECT_TRUE(Rows(price, 5).empty()) << "no record";
  // The bit is added and PB_DATA stays set, so the placeholder bit has to win over the data bit.
  info->arrBars[0].dwFlag |= PB_PLACEHOLDER;
  EXPECT_TRUE(Rows(price, 0).empty()) << "a placeholder has no rows";
}

TEST_F(PriceTexts, TooltipIsUngroupedAndHourUnpadded) {
  CDOPriceBar* price = Bars(1, 1);
  Layout();
  _ST_DRAW_PARAM p;
  Fill(p, nullptr);
  int l = 0, r = 0;
  // The tooltip finds its bar from a point, so the axis is asked where bar 1 lies. This needs the
  // layout made above.
  const int x = axisX->GetIndex2Pixel(&gate, start, area.left, 1, l, r);
  const std::string tip = price->GetTipText(&p, price, CPoint(x, area.top + 10));
  EXPECT_EQ(tip,
            "< USD/JPY >\r\nDate  : 2024/12/03\r\nTime  : 9:05:00\r\nOpen  : 1.5\r\nHigh  : 1234567.8\r\n"
            "Low   : 1.0\r\nClose : 1234567.5\r\nVolume: 200\r\n");
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  // The point is the same as before, so the empty text is due to the flag and not to a missed bar.
  info->arrBars[1].dwFlag |= PB_PLACEHOLDER;
  EXPECT_EQ(price->GetTipText(&p, price, CPoint(x, area.top + 10)), "");
}

TEST_F(PriceTexts, TitleLineAndHtml) {
  CDOPriceBar* price = Bars(3, 2);
  Layout();
  cfg->m_bSNShow = 1;
  cfg->m_bSVShow = 1;
  kvctest::ChartCanvas c(kWidth, kHeight);
  _ST_DRAW_PARAM p;
  Fill(p, &c.dc);
  const CPoint after = price->DrawDisplay(&p, CPoint(area.left + 4, area.top + 2), 0, 1);
  EXPECT_GT(after.y, area.top + 2) << "one line lower";
  int dark = 0;
  for (int x = area.left + 4; x < area.left + 80; ++x)
    for (int y = area.top + 2; y < after.y; ++y) {
      const COLORREF px = c.At(x, y);
      // A COLORREF holds one byte per channel. A pixel counts when all three are below 0x60, so
      // 0x202020 adds 1 while a pure red or green adds 0.
      dark += (px & 0xFF) < 0x60 && ((px >> 8) & 0xFF) < 0x60 && ((px >> 16) & 0xFF) < 0x60;
    }
  EXPECT_GT(dark, 10) << "the title is drawn in the text colour";
  price->m_stPrice.arrBars.RemoveAll();
  EXPECT_EQ(price->DrawDisplay(&p, CPoint(5, 5), 0, 0), CPoint(5, 5)) << "nothing without bars";

  // The bars were removed above, so the series is filled anew for the range texts.
  price = Bars(3, 2);
  const std::string html = price->GetDataWithHTML(0, 1);
  // With a start position of 0, rfind can match at the very beginning alone, which makes this a
  // "starts with" check.
  EXPECT_EQ(html.rfind("<td>\n\t<table cellspacing=1 bgColor='green' >\n", 0), 0u);
  EXPECT_NE(html.find("\t\t\t<td colspan=5>銘柄名 : USD/JPY</td>\n"), std::string::npos);
  EXPECT_NE(html.find("\t\t\t<td>1234567.50</td>\n"), std::string::npos);
  EXPECT_NE(html.find("\t\t\t<td>200.00</td>\n"), std::string::npos) << "the volume at the decimals too";
  EXPECT_EQ(html.substr(html.size() - 16), "\t</table>\n</td>\n");

  tagEDBase record;
  price->SetName("price");
  EXPECT_EQ(price->GetDataInEDType(0, 1, nullptr), 0);
  // The return value is 0 with and without a record, so the filled columns below are what prove
  // the export.
  EXPECT_EQ(price->GetDataInEDType(0, 1, &record), 0);
  EXPECT_EQ(record.title, "price");
  ASSERT_EQ(record.columns.size(), 5u);
  EXPECT_EQ(record.columns[0].name, "Open");
  EXPECT_EQ(record.columns[4].name, "Volume");
  EXPECT_EQ(record.columns[3].values, (std::vector<std::string>{"1.50", "1234567.50"}));
  EXPECT_EQ(record.columns[4].values[1], "200.00");
}

TEST_F(PriceTexts, DebugReportInBothLayouts) {
  CDOPriceBar* price = Bars(1, 2);
  price->SetName("price");
  answer = IDNO;
  std::string table = price->GetDebugReport(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Convert 1Type?");
  // The low four bits of a box type hold its button set; the mask drops icon and default-button
  // bits.
  EXPECT_EQ(askedTypes[0] & 0xF, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(table.rfind(" < price > ( 2024/12/02 ~ 2024/12/03 ) [ 1Minute 2 ]\n", 0), 0u) << table;
  EXPECT_NE(table.find("日時\t\t時間\t\t始値\t\t高値\t\t安値\t\t終値\t\t出来高\t\t出来代金\t\t\n"), std::string::npos);
  EXPECT_NE(table.find("2024/12/03\t9:05\t1.50\t1234567.75\t1.00\t1234567.50\t200.00"), std::string::npos);

  answer = IDYES;
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  // Clearing the flags takes PB_DATA off the first bar, whose item then opens with 0 followed by
  // its date as a decimal number.
  info->arrBars[0].dwFlag = 0;
  const std::string pack = price->GetDebugReport(nullptr);
  EXPECT_EQ(pack.rfind("<CHARTDATA\t>\n\t<CHART-INFO\t \ttime-type\t=\"minute\"\t \ttime-gap\t=\"1\"\t", 0), 0u) << pack;
  EXPECT_NE(pack.find("\t\t<item\t \tvalue\t=\"0,1241202.000000000000000,"), std::string::npos)
      << "a bar without data starts with 0";
  EXPECT_NE(pack.find("\t</DATAPACK>\r\n</CHARTDATA>\r\n"), std::string::npos);
  info->nTimeType = 9;
  EXPECT_EQ(price->GetDebugReport(nullptr), "");
  price->m_stPrice.arrBars.RemoveAll();
  // The earlier reports left their questions in the list, which must be empty for the check below
  // to mean anything.
  asked.clear();
  EXPECT_EQ(price->GetDebugReport(nullptr), "");
  EXPECT_TRUE(asked.empty()) << "nothing asked without bars";
}

TEST_F(PriceTexts, PopupBoxPicture) {
  CDOPriceBar* price = Bars(1, 2);
  Layout();
  kvctest::ChartCanvas c(260, 260);
  c.dc.FillSolidRect(CRect(0, 0, 260, 260), 0xFFFFFF);
  _ST_DRAW_PARAM p;
  Fill(p, &c.dc);
  const CPoint end = price->DrawPopup(&p, CPoint(4, 4), 1);
  // The bound is 84: ten line steps of at least 8 pixels below the top at 4, so it holds for
  // differing font heights.
  EXPECT_GT(end.y, 4 + 8 * 10) << "eleven lines";
  int coloured = 0;
  for (int y = 4; y < end.y; ++y)
    for (int x = 0; x < 260; ++x) coloured += c.At(x, y) != 0xFFFFFF;
  EXPECT_GT(coloured, 200);
  // The tooltip below the box.
  int l = 0, r = 0;
  const std::string tip =
      price->GetTipText(&p, price, CPoint(axisX->GetIndex2Pixel(&gate, start, area.left, 1, l, r), area.top + 5));
  int y = end.y + 6;
  c.dc.SetTextColor(0);
  size_t from = 0;
  while (from < tip.size()) {
    const size_t at = tip.find("\r\n", from);
    // Without a further line break, at is npos; substr then clips to the end of the text and from
    // is set to the size, which ends the loop.
    const std::string line = tip.substr(from, at - from);
    c.dc.TextOut(4, y, line.c_str(), static_cast<int>(line.size()));
    y += 12;
    from = at == std::string::npos ? tip.size() : at + 2;
  }
  c.Keep("price-popup.png");
  EXPECT_EQ(price->DrawPopup(&p, CPoint(4, 4), 9), CPoint(4, 4)) << "no record: nothing drawn";
}

}  // namespace

namespace {

// A progress window whose bar (control 2003) records the positions set.
class ProgressWnd : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 1224) return 1;  // the export goes on
    // Creation messages need the default handling, or CreateEx would fail.
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(PriceTexts, SpreadsheetColumnsOfTwoPriceObjects) {
  CDOPriceBar* price = Bars(1, 2);
  CDrawObj* second = gate.GetBuffer()->GetOrAddPrice(1, 2);
  ASSERT_NE(second, nullptr);
  _ST_DODPRICE* info2 = nullptr;
  second->GetPriceInfo(&info2);
  info2->arrBars = price->m_stPrice.arrBars;
  info2->nPriceSet = 0x14;  // no volume column
  info2->strName = "EUR/USD";
  info2->nTimeType = 1;
  ProgressWnd progress;
  ASSERT_TRUE(progress.CreateEx(0, nullptr, "progress", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  platform::xlsx::Sheet sheet;
  CExcelSheet wrapper(&sheet);
  int done = 0, column = 0;
  // The refused call must leave column alone, since the next call starts writing at that column.
  EXPECT_EQ(price->Trans2Excel(nullptr, 4, 0, done, 1, &wrapper, 0, column), 0) << "no progress window";
  EXPECT_EQ(column, 0);
  ASSERT_EQ(price->Trans2Excel(&progress, 4, 0, done, 1, &wrapper, 0, column), 1);
  EXPECT_EQ(column, 7) << "date, time, four prices and the volume";
  EXPECT_EQ(done, 2);
  EXPECT_EQ(sheet.cells.at({0, 2}).text, "USD/JPY") << "over the first price column";
  // Cells are keyed by row and column. Rows 0 to 2 are headers, so bar 0 is in row 3 and bar 1 in
  // row 4; the close is column 5, after date, time, open, high and low.
  EXPECT_EQ(sheet.cells.at({3, 0}).text, "2024/12/02") << "the oldest bar first, below the headers";
  EXPECT_EQ(sheet.cells.at({4, 0}).text, "2024/12/03");
  EXPECT_EQ(sheet.cells.at({4, 1}).text, "9:05:00");
  EXPECT_EQ(sheet.cells.at({4, 5}).text, "1234567.50");
  EXPECT_EQ(sheet.cells.at({4, 6}).text, "200");
  // The 0 in place of the earlier 1 leaves out date and time. Column goes in as 7, so open to
  // close fill 7 to 10 and it comes back as 11.
  ASSERT_EQ(second->Trans2Excel(&progress, 4, 0, done, 0, &wrapper, 0, column), 1);
  EXPECT_EQ(column, 11) << "four price columns, no date and no volume";
  EXPECT_EQ(sheet.cells.at({0, 7}).text, "EUR/USD");
  EXPECT_EQ(sheet.cells.at({4, 10}).text, "1234568") << "at its own decimals";
  EXPECT_EQ(done, 4);
  progress.DestroyWindow();
}

}  // namespace
