// The chart font, XY-axis and data-window settings dialogs.
#include <QFont>
#include <QFontInfo>

#include "ChartFontDlg.h"
#include "DataWindowSetDlg.h"
#include "DrawToolFixture.h"
#include "XYAxisSetDlg.h"

#pragma GCC visibility push(hidden)

namespace {

using drawtooltest::DrawToolTest;

class SettingsTest : public DrawToolTest {};

// A face not installed (no entry equal to it) shows as the face the chart's
// text is drawn with in its place.
TEST_F(SettingsTest, TheFontDialogSelectsExactEntriesAndReturnsTheChosenOnes) {
  struct Case {
    const char* face;
    int size, style;
    std::string shownFace;
    const char* shownSize;
    int shownStyle;
  } cases[] = {{"MS Gothic", 9, 2, "MS Gothic", "9", 1},
               {"ms gothic", 100, 1, "MS Gothic", "100", 2},
               {"MS", 0, 3, CFontNameCombo::DrawnFace("MS").str(), "", 3},
               {"Old Face", 101, 7, CFontNameCombo::DrawnFace("Old Face").str(), "", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    CChartFontDlg dialog;
    dialog.m_strFontName = c.face;
    dialog.m_nSize = c.size;
    dialog.m_nStyle = c.style;
    const INT_PTR result = Run<CChartFontDlg>(dialog, [&](CChartFontDlg& d) {
      EXPECT_EQ(std::string(Selected(d.m_comboFont)), c.shownFace);
      EXPECT_EQ(std::string(Selected(d.m_comboSize)), c.shownSize);
      EXPECT_EQ(d.m_comboStyle.GetCurSel(), c.shownStyle);
      d.OnOK();
      if (!*c.shownSize || c.shownStyle < 0) {
        EXPECT_TRUE(d.IsWindowVisible()) << "OK waits for a choice";
        d.m_comboFont.SetCurSel(d.m_comboFont.FindStringExact(-1, "Meiryo"));
        d.m_comboSize.SetCurSel(d.m_comboSize.FindStringExact(-1, "12"));
        d.m_comboStyle.SetCurSel(2);
        d.OnOK();
      }
    });
    EXPECT_EQ(result, IDOK);
    const bool chosen = !*c.shownSize || c.shownStyle < 0;
    EXPECT_EQ(std::string(dialog.m_strFontName), chosen ? "Meiryo" : c.shownFace);
    EXPECT_EQ(dialog.m_nSize, chosen ? 12 : c.size);
    EXPECT_EQ(dialog.m_nStyle, chosen ? 1 : c.style);
  }
}

TEST_F(SettingsTest, TheFontDialogsStyleEntriesCarryTheirStyleValues) {
  CChartFontDlg dialog;
  Run<CChartFontDlg>(dialog, [&](CChartFontDlg& d) {
    const char* keys[] = {"MCTT_DAT_FONT_REGULAR", "MCTT_DAT_FONT_BOLD", "MCTT_DAT_FONT_ITALIC",
                          "MCTT_DAT_FONT_ITALICBOLD"};
    const int values[] = {0, 2, 1, 3};
    ASSERT_EQ(d.m_comboStyle.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
      CString text;
      d.m_comboStyle.GetLBText(i, text);
      EXPECT_EQ(std::string(text), FGetIdMsg(keys[i]));
      EXPECT_EQ(static_cast<int>(d.m_comboStyle.GetItemData(i)), values[i]);
    }
    EXPECT_EQ(d.m_comboSize.GetCount(), 100);
    Keep(d, "font.png");
  });
}

TEST_F(SettingsTest, TheAxisSidesMapToTheChartsAxisSwitches) {
  struct Case {
    int left, right, shown, chosen, leftAfter, rightAfter;
  } cases[] = {{1, 1, 2, 0, 1, 0}, {1, 0, 0, 1, 0, 1}, {0, 1, 1, 2, 1, 1}, {0, 0, 3, 3, 0, 0}, {1, 1, 2, 2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left * 10 + c.right);
    chart_->SetDisplaySwitch(50, c.left);
    chart_->SetDisplaySwitch(51, c.right);
    const INT_PTR result = RunOnMap<CAxisSettingDlg>([&](CAxisSettingDlg& d) {
      EXPECT_EQ(d.m_nAxisSide, c.shown);
      const int ids[] = {4002, 4004, 4001, 4003};
      d.CheckRadioButton(4001, 4004, ids[c.chosen]);
      d.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(chart_->GetDisplaySwitch(50), c.leftAfter);
    EXPECT_EQ(chart_->GetDisplaySwitch(51), c.rightAfter);
  }
}

TEST_F(SettingsTest, TheAxisDialogSetsColoursLineAndFont) {
  chart_->SetChartColor(23, RGB(1, 1, 1));
  chart_->SetChartColor(24, RGB(2, 2, 2));
  chart_->SetChartColor(25, RGB(3, 3, 3));
  chart_->SetChartLineStyle(40, 2);
  chart_->SetChartSize(43, 3);
  chart_->SetChartSize(42, 9);
  chart_->SetAxisFontName("MS UI");
  chart_->SetAxisFontStyle(2);
  RunOnMap<CAxisSettingDlg>([&](CAxisSettingDlg& d) {
    EXPECT_EQ(d.m_pickerBack.GetColor(), static_cast<COLORREF>(RGB(1, 1, 1)));
    EXPECT_EQ(d.m_pickerText.GetColor(), static_cast<COLORREF>(RGB(2, 2, 2)));
    EXPECT_EQ(d.m_pickerLine.GetColor(), static_cast<COLORREF>(RGB(3, 3, 3)));
    EXPECT_EQ(std::string(Selected(d.m_comboStyle)), "Dot Line");
    EXPECT_EQ(d.m_comboWidth.GetCurSel(), 0);
    EXPECT_FALSE(d.m_comboWidth.IsWindowEnabled());
    EXPECT_EQ(std::string(Selected(d.m_comboSize)), "9") << "9 comes before 90 and 99";
    EXPECT_EQ(std::string(Selected(d.m_comboFont)), "MS UI Gothic");
    EXPECT_TRUE(d.IsDlgButtonChecked(4000));
    Keep(d, "axis.png");
    Choose(&d, d.m_comboStyle, 0);
    EXPECT_TRUE(d.m_comboWidth.IsWindowEnabled());
    d.m_comboWidth.SetCurSel(4);
    d.m_pickerText.SetColor(RGB(9, 9, 9));
    d.m_comboSize.SetCurSel(d.m_comboSize.FindStringExact(-1, "14"));
    d.CheckDlgButton(4000, BST_UNCHECKED);
    d.OnOK();
  });
  for (UINT number : {21u, 24u, 27u}) EXPECT_EQ(chart_->GetChartColor(number), static_cast<COLORREF>(RGB(9, 9, 9)));
  for (UINT number : {20u, 23u, 26u}) EXPECT_EQ(chart_->GetChartColor(number), static_cast<COLORREF>(RGB(1, 1, 1)));
  for (UINT number : {22u, 25u, 28u}) EXPECT_EQ(chart_->GetChartColor(number), static_cast<COLORREF>(RGB(3, 3, 3)));
  EXPECT_EQ(chart_->GetChartLineStyle(40), 0);
  EXPECT_EQ(chart_->GetChartSize(43), 5);
  EXPECT_EQ(chart_->GetChartSize(42), 14);
  EXPECT_EQ(std::string(chart_->GetAxisFontName()), "MS UI Gothic");
  EXPECT_EQ(chart_->GetAxisFontStyle(), 0);
}

// A face that is not installed (no listed face begins with it): the font
// box shows the face the axes are drawn with in its place, not nothing. OK
// with that face still chosen keeps the chart's own face; another choice
// replaces it.
TEST_F(SettingsTest, AnAxisFaceNotInstalledShowsTheFaceTheAxesAreDrawnWith) {
  const std::string drawn = QFontInfo(QFont("Gothic Face Not Installed")).family().toStdString();
  ASSERT_FALSE(drawn.empty());
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept" : "another chosen");
    chart_->SetAxisFontName("Gothic Face Not Installed");
    RunOnMap<CAxisSettingDlg>([&](CAxisSettingDlg& d) {
      EXPECT_EQ(std::string(Selected(d.m_comboFont)), drawn);
      if (!kept) d.m_comboFont.SetCurSel(d.m_comboFont.FindStringExact(-1, "Meiryo"));
      d.OnOK();
    });
    EXPECT_EQ(std::string(chart_->GetAxisFontName()), kept ? "Gothic Face Not Installed" : "Meiryo");
  }
}

TEST_F(SettingsTest, CancelLeavesTheAxesAsTheyWere) {
  chart_->SetChartSize(42, 11);
  chart_->SetDisplaySwitch(50, 1);
  RunOnMap<CAxisSettingDlg>([&](CAxisSettingDlg& d) {
    d.CheckRadioButton(4001, 4004, 4003);
    d.m_comboSize.SetCurSel(0);
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(chart_->GetChartSize(42), 11);
  EXPECT_EQ(chart_->GetDisplaySwitch(50), 1);
}

TEST_F(SettingsTest, TheDataWindowValuesAreHandedToTheChartWhichStoresThem) {
  chart_->SetChartColor(60, RGB(250, 250, 250));
  chart_->SetChartColor(61, RGB(128, 128, 128));
  chart_->SetChartColor(62, RGB(0, 0, 0));
  chart_->SetDataViewFontName("Old Face");
  chart_->SetChartSize(40, 9);
  chart_->SetDisplaySwitch(41, 1);
  chart_->SetDisplaySwitch(43, 0);
  RunOnMap<CDataWindowSettingDlg>([&](CDataWindowSettingDlg& d) {
    EXPECT_EQ(std::string(Selected(d.m_comboFont)), std::string(CFontNameCombo::DrawnFace("Old Face")))
        << "a face no longer installed shows the face drawn in its place";
    EXPECT_EQ(std::string(Selected(d.m_comboSize)), "9");
    EXPECT_EQ(d.m_pickerGrid.GetColor(), static_cast<COLORREF>(RGB(128, 128, 128)));
    EXPECT_TRUE(d.IsDlgButtonChecked(220));
    EXPECT_FALSE(Visible(&d, 213));
    Keep(d, "datawindow.png");
    d.m_pickerGrid.SetColor(RGB(0, 0, 200));
    d.m_comboSize.SetCurSel(d.m_comboSize.FindStringExact(-1, "12"));
    d.CheckDlgButton(219, BST_CHECKED);
    d.CheckDlgButton(220, BST_UNCHECKED);
    d.OnOK();
  });
  EXPECT_EQ(chart_->GetChartColor(61), static_cast<COLORREF>(RGB(0, 0, 200)));
  EXPECT_EQ(chart_->GetChartColor(60), static_cast<COLORREF>(RGB(250, 250, 250))) << "the hidden colours go back";
  EXPECT_EQ(chart_->GetChartColor(62), static_cast<COLORREF>(RGB(0, 0, 0)));
  EXPECT_EQ(std::string(chart_->GetDataViewFontName()), "Old Face");
  EXPECT_EQ(chart_->GetChartSize(40), 12);
  EXPECT_EQ(chart_->GetDisplaySwitch(41), 0);
  EXPECT_EQ(chart_->GetDisplaySwitch(43), 1);
  // The control keeps them in its settings file at once.
  auto stored = [](const char* key) {
    return std::string(qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", key));
  };
  EXPECT_EQ(stored("CHART_DATAVIEW_GRIDCOLOR"), std::to_string(RGB(0, 0, 200)));
  EXPECT_EQ(stored("CHART_DATAVIEW_FONTSIZE"), "12");
  EXPECT_EQ(stored("CHART_DATAVIEW_BOLD"), "1");
}

}  // namespace
