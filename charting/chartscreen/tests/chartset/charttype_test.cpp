// The chart-type page: its type lists, the parameter table and its checks,
// the colour items on the preview, and what Apply carries to the chart.
#include "ChartSetFixture.h"

#pragma GCC visibility push(hidden)
#include "ChartSettingDlg.h"
#include "ChartTypeSettingPage.h"
#include "SymbolSettingPage.h"
#pragma GCC visibility pop

#include <QImage>

#include "ChartScreenUtil.h"
#include "Formula.h"
#include "strevo2.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();
// Initialised at namespace scope, so the home folder and message texts are installed before the
// first test starts.
const auto* const kHome = screenbits::InstallHome(chartset::kMessages);

using screenbits::kStillOpen;

class ChartType : public chartset::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    // The preview's price indicator computes as the application's does.
    QN2::RegisterFormula("OHLC", "bid", QN2::NewOHLCFormula);
    // The dialog takes its chart, port and first tab from these members, so they are set before it
    // runs. GoogleTest builds a new fixture for each test, so dlg_ starts fresh as well.
    dlg_.m_pChartCtrl = chart_;
    dlg_.m_pPort = port_.get();
    dlg_.m_nTabIndex = 1;
  }
  // Runs the dialog and hands its type page to the body. The assertion returns from the lambda
  // alone, so the body is skipped when the page was not created. The body is expected to end the
  // dialog itself with a click on OK or Cancel, and that result is returned.
  INT_PTR Open(const std::function<void(CChartTypeSettingPage&)>& body) {
    return RunDialog(dlg_, [&] {
      ASSERT_NE(dlg_.m_pChartTypePage, nullptr);
      body(*dlg_.m_pChartTypePage);
    });
  }
  // Selects by the type stored with the item, because positions do not follow type numbers: in the
  // overlay list 20 stands between 5 and 6. Selecting from code sends no LBN_SELCHANGE, so the
  // notification is sent by hand for the page to react.
  static void ChooseType(CChartTypeSettingPage& page, int type) {
    qcchart::ListBoxSelectByData(page.m_lbTypes.m_hWnd, static_cast<DWORD_PTR>(type));
    Command(page, 4381, LBN_SELCHANGE);
  }
  static std::vector<int> Types(CChartTypeSettingPage& page) {
    std::vector<int> types;
    for (int i = 0; i < page.m_lbTypes.GetCount(); ++i) types.push_back(static_cast<int>(page.m_lbTypes.GetItemData(i)));
    return types;
  }
  static bool Visible(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowVisible() != 0; }
  static bool Enabled(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != 0; }
  // Pixels of the preview that differ from its background colour.
  static int ColouredPixels(CQuorvChartCtrl* preview, QRgb colour) {
    // Pending events are processed first, so that an edit just made is painted before the picture
    // is taken.
    QApplication::processEvents();
    const QImage image = preview->GetWidget()->grab().toImage();
    // Counts the pixels equal to the given colour. The mask drops the alpha byte, so 0xFFFF00FF
    // and 0x00FF00FF match, while a blended edge pixel does not count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
    return count;
  }
  CChartSettingDlg dlg_;
};

TEST_F(ChartType, ListsTheTypesOfTheSeries) {
  Open([&](CChartTypeSettingPage& page) {
    EXPECT_EQ(Types(page), chart_->GetEnabledChartStyles()) << "the main series: the control's list";
    EXPECT_EQ(page.GetSelectedChartType(), chart_->GetChartStyle(0));
    EXPECT_EQ(page.m_cbTrend.GetCount(), 7) << "none and six trend types";
    // Item data -1 marks the entry for no trend type, and the same -1 ends up in the profile when
    // the OK test stores its defaults.
    EXPECT_EQ(static_cast<int>(page.m_cbTrend.GetItemData(0)), -1);
    EXPECT_TRUE(page.m_cbTrend.IsWindowEnabled());
    Keep(dlg_, "chart_settings_type");
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(ChartType, TheColourItemsOfEachType) {
  struct Case {
    int type;
    size_t items;
    int firstIndex, firstKind;
  } cases[] = {{0, 6, 0, 1},  {1, 4, 40, 1},  {2, 6, 10, 1},  {3, 4, 20, 1},   {4, 2, 170, 1}, {5, 2, 30, 1},
               {6, 2, 190, 1}, {7, 1, 70, 20}, {8, 6, 50, 1},  {9, 4, 60, 1},   {10, 2, 110, 1}, {11, 4, 120, 1},
               {12, 4, 130, 1}, {13, 1, 100, 1}, {14, 3, 90, 1}, {15, 2, 160, 1}, {16, 4, 150, 1}, {17, 5, 180, 1},
               {18, 5, 140, 1}, {19, 1, 80, 20}, {20, 1, 200, 1}};
  // The size is asserted before items[0] is read. First indexes are not ten times the type: type 1
  // starts at 40 and type 14 at 90, which is the number in the key INDI_OHLCCOLOR90 that the OK
  // test looks up.
  for (const Case& c : cases) {
    const auto items = CChartTypeSettingPage::ColorItemsOf(c.type);
    ASSERT_EQ(items.size(), c.items) << c.type;
    EXPECT_EQ(items[0].index, c.firstIndex) << c.type;
    EXPECT_EQ(items[0].kind, c.firstKind) << c.type;
  }
  EXPECT_EQ(CChartTypeSettingPage::ColorItemsOf(14)[2].kind, CChartTypeSettingPage::kFallingBody);
  EXPECT_EQ(CChartTypeSettingPage::ColorItemsOf(0)[1].kind, CChartTypeSettingPage::kRisingBody);
  // The table above covers types 0 to 20, so 21 is the first number beyond it and has to give an
  // empty list.
  EXPECT_TRUE(CChartTypeSettingPage::ColorItemsOf(21).empty());
}

TEST_F(ChartType, ParametersAreCheckedByType) {
  // The rows sit on the limits of each check. Type 14 takes a count of 199 but neither 0 nor 200,
  // and type 15 takes 0.01 but neither 0.001 nor 50, whatever its count. For type 19 the kind
  // decides: a count of 1 fails with kind 0 and passes with kind 1.
  struct Case {
    int type;
    int kind;
    const char* count;
    const char* value;
    bool passes;
  } cases[] = {{14, 0, "200", "1", false}, {14, 0, "199", "1", true},   {14, 0, "0", "1", false},
               {15, 0, "0", "50", false},  {15, 0, "0", "0.01", true},  {15, 0, "0", "0.001", false},
               {12, 0, "0", "0", false},   {12, 0, "1", "0", true},     {17, 0, "0", "0", false},
               {18, 0, "5", "0", true},    {19, 0, "1", "0", false},    {19, 0, "101", "0", false},
               {19, 0, "100", "0", true},  {19, 1, "1", "0", true},     {0, 0, "0", "0", true}};
  for (const Case& c : cases) {
    // A new dialog for each row, because the page remembers values typed for a type and would
    // carry them from one row into the next.
    CChartSettingDlg dlg;
    dlg.m_pChartCtrl = chart_;
    dlg.m_pPort = port_.get();
    RunDialog(dlg, [&] {
      CChartTypeSettingPage& page = *dlg.m_pChartTypePage;
      ChooseType(page, c.type);
      page.m_nParamKind = c.kind;
      // UpdateData(FALSE) copies members into their bound controls, so it comes before the texts
      // are typed.
      page.UpdateData(FALSE);
      page.SetDlgItemText(4385, c.count);
      page.SetDlgItemText(4384, c.value);
      // Drops boxes recorded while the type was being chosen. After this, a rejected row must add
      // exactly one box and an accepted row none.
      boxes_.clear();
      EXPECT_EQ(page.Validate() != 0, c.passes) << c.type << " " << c.count << " " << c.value;
      EXPECT_EQ(boxes_.size(), c.passes ? 0u : 1u) << c.type;
      Click(dlg, IDCANCEL);
    });
  }
}

TEST_F(ChartType, PointAndFigureDefaultsComeFromTheRange) {
  // Played before the dialog opens, so the symbol's price format is already known when the page
  // works out its defaults.
  port_->QueryData("TestFeed.Play", "session 1002 SPOT 2 1\n");
  Open([&](CChartTypeSettingPage& page) {
    ChooseType(page, 14);
    EXPECT_EQ(Text(&page, 4385), "3");
    // 3 % of the sample bars' range (250) is 7.5: the largest 1, 3 or 5 step below it is 5.
    EXPECT_DOUBLE_EQ(page.m_editValue.GetValue(), 5.0);
    EXPECT_TRUE(Visible(page, 4392) && Visible(page, 4390));
    // 0.7 differs from the default of 5, so the last check can tell a remembered value from one
    // calculated again.
    page.SetDlgItemText(4384, "0.7");
    ChooseType(page, 11);
    EXPECT_FALSE(Visible(page, 4392)) << "renko has no count";
    ChooseType(page, 14);
    EXPECT_DOUBLE_EQ(page.m_editValue.GetValue(), 0.7) << "the value typed for the type comes back";
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(ChartType, ColourItemsEditThePreview) {
  Open([&](CChartTypeSettingPage& page) {
    ChooseType(page, 0);
    ASSERT_EQ(page.m_lbColorItems.GetCount(), 6);
    // Item 1 of type 0 is the rising body and item 0 a line, so the two selections show both sides
    // of the switch between fill box and width box. SetCurSel sends no notification, hence the
    // command after it.
    page.m_lbColorItems.SetCurSel(1);
    Command(page, 4382, LBN_SELCHANGE);
    EXPECT_TRUE(Visible(page, 4087)) << "a body shows the fill box";
    EXPECT_FALSE(Visible(page, 4056));
    page.m_lbColorItems.SetCurSel(0);
    Command(page, 4382, LBN_SELCHANGE);
    EXPECT_FALSE(Visible(page, 4087));
    EXPECT_TRUE(Visible(page, 4056)) << "a line shows the width box";

    // qRgb and RGB store red and blue in opposite order. Magenta has equal red and blue, so the
    // same colour can be compared in both forms.
    const QRgb magenta = qRgb(255, 0, 255);
    // A starting count, so that magenta already present in the preview cannot satisfy the check
    // below.
    const int before = ColouredPixels(page.m_pPreview, magenta);
    // The message carries the colour in wParam and 4028 in lParam. It acts on the selected item,
    // here item 0 with colour index 0.
    page.SendMessage(2025, RGB(255, 0, 255), 4028);
    EXPECT_EQ(page.m_pPreview->GetOhlcChartColor(0, 0), static_cast<int>(RGB(255, 0, 255)));
    EXPECT_GT(ColouredPixels(page.m_pPreview, magenta), before) << "the rising candles' outline is drawn magenta";
    EXPECT_NE(chart_->GetOhlcChartColor(0, 0), static_cast<int>(RGB(255, 0, 255))) << "the chart is untouched";
    Keep(dlg_, "chart_settings_type_magenta");

    // The member is written to its box first, and then the click is sent, so the page finds the
    // box checked when it handles the command.
    page.m_bUnify = 1;
    page.UpdateData(FALSE);
    page.m_cbWidth.SetCurSel(2);
    Command(page, 4092, BN_CLICKED);
    for (const auto& item : CChartTypeSettingPage::ColorItemsOf(0)) {
      EXPECT_EQ(page.m_pPreview->GetOhlcChartColor(item.index, 0), static_cast<int>(RGB(255, 0, 255))) << item.index;
      // Entry 2 of the width box stands for width 3, which the lines (kind 1) take. Kind 5 gets 0
      // and the other kinds 1, so unifying spreads the colour to all items but the chosen width to
      // lines alone.
      const int width = item.kind == 1 ? 3 : item.kind == 5 ? 0 : 1;
      EXPECT_EQ(page.m_pPreview->GetOhlcChartWidth(item.index, 0), width) << item.index;
    }
    EXPECT_FALSE(Visible(page, 4087)) << "unified bodies hide the fill box";
    EXPECT_EQ(page.PreviewIndicator()->GetMiscMap().at("INDI_OHLCALLOPTION0"), "1");
    Click(dlg_, IDCANCEL);
  });
  EXPECT_NE(chart_->GetOhlcChartColor(0, 0), static_cast<int>(RGB(255, 0, 255))) << "Cancel leaves the chart";
}

TEST_F(ChartType, TheUnifyBoxIsOffForAreaAndLineTypes) {
  Open([&](CChartTypeSettingPage& page) {
    // These three types have a single colour item each in the table above. Type 2 has six, and
    // choosing it must enable the box again.
    for (int type : {7, 13, 19}) {
      ChooseType(page, type);
      EXPECT_FALSE(Enabled(page, 4092)) << type;
    }
    ChooseType(page, 2);
    EXPECT_TRUE(Enabled(page, 4092));
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(ChartType, OkCarriesTypeParametersAndColoursToTheChart) {
  const INT_PTR result = Open([&](CChartTypeSettingPage& page) {
    ChooseType(page, 14);
    page.SetDlgItemText(4385, "4");
    page.SetDlgItemText(4384, "2.5");
    page.m_lbColorItems.SetCurSel(0);
    Command(page, 4382, LBN_SELCHANGE);
    page.SendMessage(2025, RGB(0, 200, 0), 4028);
    page.CheckDlgButton(4086, 1);
    // CheckDlgButton changes the box without sending BN_CLICKED, so the click is sent separately.
    Command(page, 4086, BN_CLICKED);
    page.CheckDlgButton(4379, 1);
    // The symbol page is confirmed by the same OK, so an interval is selected there too. If OK is
    // refused all the same, the assertion below prints the first recorded message box.
    dlg_.m_pSymbolPage->m_cbInterval.SetCurSel(0);
    Click(dlg_, IDOK);
  });
  ASSERT_EQ(result, IDOK) << (boxes_.empty() ? "" : boxes_[0]);
  EXPECT_EQ(chart_->GetChartStyle(0), 14);
  EXPECT_EQ(chart_->GetStyleStepCount(14, 0), 4);
  EXPECT_DOUBLE_EQ(chart_->GetStyleCalcuParam(14, 0), 2.5);
  QN2::Indicator* price = Price();
  ASSERT_NE(price, nullptr) << "the chart's indicator keeps its ids";
  // Colours are kept as decimal text of the COLORREF: RGB(0, 200, 0) is 200 * 256, so the entry
  // reads "51200". The lookup with at() throws when the key is missing, which fails the test as
  // well.
  EXPECT_EQ(price->GetMiscMap().at("INDI_OHLCCOLOR90"), std::to_string(RGB(0, 200, 0)));
  EXPECT_EQ(price->GetMiscMap().at("INDI_ISGRADIENT"), "1");
  // The edited series is the main one, so its type goes to the base key and the overlay key stays
  // empty.
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_BASETYPE").str(), "14");
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_TRENDTYPE").str(), "-1");
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_OVERLAYTYPE").str(), "");
}

TEST_F(ChartType, AnOverlaidSeriesGetsTheFixedListAndItsOwnDefaultKey) {
  QN2::OHLCData* second = chart_->GetIndiManager()->NewOHLCData();
  second->SetId(1);
  second->SetPeriodProperty(QN2::Day, 1);
  second->SetSymbolCode("1001");
  ASSERT_TRUE(chart_->AddOHLCData(second));
  QN2::Indicator* overlay = chart_->GetIndiManager()->NewIndicator();
  store_->SetUp(*overlay, "OHLC");
  // Binds the second price indicator to series 1. Its four lines are left without values, as the
  // test looks at lists and settings and not at the drawing.
  overlay->SetOhlcId(1);
  overlay->ResultLines().resize(4);
  chart_->AddIndicator(overlay, 0, -1, "", FALSE);
  // Replaces the id written by MakeChart, so that the dialog edits the overlay's series instead of
  // the main one.
  chart_->SetStringProperty("INDI_SEQUENCEID", 0, std::to_string(overlay->GetSeqId()).c_str());
  const INT_PTR result = Open([&](CChartTypeSettingPage& page) {
    EXPECT_EQ(Types(page), (std::vector<int>{0, 1, 2, 3, 4, 5, 20, 6, 7, 19}));
    EXPECT_FALSE(page.m_cbTrend.IsWindowEnabled());
    ChooseType(page, 2);
    page.m_bSetDefault = 1;
    page.UpdateData(FALSE);
    // Apply is called directly and the dialog is then cancelled. The checks after the run show
    // that Cancel does not take back what was already applied.
    EXPECT_TRUE(page.Apply());
    Click(dlg_, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(chart_->GetChartStyle(1), 2);
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_OVERLAYTYPE").str(), "2");
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_BASETYPE").str(), "");
}

TEST_F(ChartType, ATickIntervalOnTheSymbolPageSwitchesToTheCloseLine) {
  Open([&](CChartTypeSettingPage& page) {
    ChooseType(page, 2);
    CSymbolSettingPage& symbol = *dlg_.m_pSymbolPage;
    // SelectString searches from the top for an entry starting with the text and sends no
    // CBN_SELCHANGE, so the command that follows is what tells the symbol page.
    symbol.m_cbInterval.SelectString(-1, "1 TickBar");
    Command(symbol, 4063, CBN_SELCHANGE);
    // The page shows 5 while the tick interval lasts but keeps the chosen 2 apart from it, which
    // is how the day interval can restore it.
    EXPECT_EQ(page.GetSelectedChartType(), 5);
    EXPECT_EQ(page.m_nUserSelectedOHLCType, 2) << "the user's choice is kept";
    symbol.m_cbInterval.SelectString(-1, "DayBar");
    Command(symbol, 4063, CBN_SELCHANGE);
    EXPECT_EQ(page.GetSelectedChartType(), 2) << "and comes back";
    Click(dlg_, IDCANCEL);
  });
}

}  // namespace
