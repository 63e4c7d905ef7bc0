// The Fibonacci level and Gann fan dialogs: their rows from the parameter
// map, the width rule, the factory values written only on OK, and the
// caption.
#include "DrawToolFixture.h"

#pragma GCC visibility push(hidden)

namespace {

using drawtooltest::DrawToolTest;

// Fills the chart's parameter map with line rows, runs the Fibonacci or Gann dialog on it, and
// checks first the controls and then the map. The driver passed to RunOnMap acts while the dialog
// is open, and Param reads the outcome after it has closed. Changes stay in the controls until
// OnOK, which is why the map checks come after the run. The last test goes through real tools
// instead of a prepared map.
constexpr int kOrange = RGB(255, 165, 0);

class LevelsTest : public DrawToolTest {
 protected:
  // Row n is four keys with the same number at the end, so row 4 has its style in
  // TRENDLINE_STYLELINE4. The map stores text, hence the colour goes in as a decimal COLORREF.
  void Line(int n, const char* show, int colour, const char* style, const char* width) {
    SetParam(drawdlg_key("TRENDLINE_ISSHOWLINE", n).c_str(), show);
    SetParam(drawdlg_key("TRENDLINE_COLORLINE", n).c_str(), std::to_string(colour));
    SetParam(drawdlg_key("TRENDLINE_STYLELINE", n).c_str(), style);
    SetParam(drawdlg_key("TRENDLINE_WIDTHLINE", n).c_str(), width);
  }
  static std::string drawdlg_key(const char* name, int n) { return name + std::to_string(n); }
};

TEST_F(LevelsTest, TheFibonacciRowsShowTheirKeysAndFollowTheWidthRule) {
  // Width w selects item w - 1, so 3 gives index 2. Styles 1 and 2 lock the width to index 0
  // whatever was stored, as in rows 4 and 5. A style or width without an item, 8 or 9 here,
  // selects nothing (-1).
  struct Row {
    int line;
    const char *show, *style, *width;
    int selectedStyle, selectedWidth;
    bool widthEnabled;
  } rows[] = {{1, "1", "0", "3", 0, 2, true}, {4, "0", "1", "3", 1, 0, false}, {5, "1", "2", "1", 2, 0, false},
              {6, "1", "8", "2", -1, 1, true}, {7, "1", "0", "9", 0, -1, true}};
  for (const Row& r : rows) Line(r.line, r.show, RGB(r.line, 0, 0), r.style, r.width);
  SetParam("TRENDLINE_RATELINE4", "38.2");
  SetParam("TRENDLINE_RATELINE5", "50");
  SetParam("TRENDLINE_SHOWBASELINE", "1");
  SetParam("TRENDLINE_TITLE", Sjis("フィボナッチリトレースメント"));
  RunOnMap<CFiboLevelDlg>([&](CFiboLevelDlg& d) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.line);
      EXPECT_EQ(d.IsDlgButtonChecked(4190 + r.line) != 0, r.show[0] == '1');
      // The Fibonacci dialog's arrays are indexed by the line number itself, while the Gann
      // dialog's start at 0 and are read with n - 1.
      EXPECT_EQ(d.m_pickers[r.line].GetColor(), static_cast<COLORREF>(RGB(r.line, 0, 0)));
      EXPECT_EQ(d.m_comboStyles[r.line].GetCurSel(), r.selectedStyle);
      EXPECT_EQ(d.m_comboWidths[r.line].GetCurSel(), r.selectedWidth);
      EXPECT_EQ(d.m_comboWidths[r.line].IsWindowEnabled() != 0, r.widthEnabled);
    }
    EXPECT_EQ(std::string(ItemText(&d, 4214)), "38.2");
    EXPECT_EQ(std::string(ItemText(&d, 4215)), "50");
    EXPECT_EQ(d.m_groupBase.GetCheck(), 1);
    CString caption;
    d.GetWindowText(caption);
    EXPECT_EQ(std::string(caption), Sjis("トレンドラインの設定 : フィボナッチリトレースメント"));
    // Back to a solid line: the width combo is usable again, its width kept.
    Choose(&d, d.m_comboStyles[4], 0);
    EXPECT_TRUE(d.m_comboWidths[4].IsWindowEnabled());
    EXPECT_EQ(d.m_comboWidths[4].GetCurSel(), 0);
    Keep(d, "fibo.png");
    d.OnOK();
  });
  EXPECT_EQ(Param("TRENDLINE_STYLELINE4"), "0");
  // Stored as 3 but shown as index 0 while the style was 1: returning to solid does not bring the
  // 3 back, so 1 is written.
  EXPECT_EQ(Param("TRENDLINE_WIDTHLINE4"), "1");
  EXPECT_EQ(Param("TRENDLINE_STYLELINE6"), "8") << "a style without an item goes back as stored";
  EXPECT_EQ(Param("TRENDLINE_WIDTHLINE7"), "9") << "a width without an item goes back as stored";
  // Rates pass through a number and come back with six decimals.
  EXPECT_EQ(Param("TRENDLINE_RATELINE4"), "38.200000");
  EXPECT_EQ(Param("TRENDLINE_RATELINE1"), "") << "the fixed rates are never written";
  EXPECT_EQ(Param("TRENDLINE_SHOWBASELINE"), "1");
}

TEST_F(LevelsTest, TheFibonacciFactoryValuesAreWrittenOnlyOnOk) {
  SetParam("TRENDLINE_ISLEFTEXTEND", "1");
  for (int n = 1; n <= 10; ++n) Line(n, "0", 5, "1", "4");
  // The pass without OK goes first, since the OK pass overwrites the map and would leave nothing
  // to show that colour 5 and the empty rate were untouched.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    RunOnMap<CFiboLevelDlg>([&](CFiboLevelDlg& d) {
      // Unchecked by hand before the factory button, so the check coming back can only be the
      // button's doing. Left extension returns to the loaded 1, unlike the line rows, which take
      // fixed values.
      d.CheckDlgButton(297, BST_UNCHECKED);
      Click(&d, 4174);
      EXPECT_TRUE(d.IsDlgButtonChecked(297)) << "extend left shows the loaded value again";
      EXPECT_FALSE(d.IsDlgButtonChecked(4199));
      EXPECT_TRUE(d.IsDlgButtonChecked(4198));
      EXPECT_EQ(d.m_pickers[3].GetColor(), static_cast<COLORREF>(kOrange));
      EXPECT_TRUE(d.m_comboWidths[3].IsWindowEnabled());
      if (ok) d.OnOK();
    });
    if (!ok) {
      EXPECT_EQ(Param("TRENDLINE_RATELINE3"), "");
      EXPECT_EQ(Param("TRENDLINE_COLORLINE3"), "5");
    }
  }
  const char* rates[] = {"38.200000", "50.000000", "61.800000", "123.800000", "138.200000", "150.000000",
                         "161.800000", "223.800000"};
  for (int n = 3; n <= 10; ++n) EXPECT_EQ(Param(("TRENDLINE_RATELINE" + std::to_string(n)).c_str()), rates[n - 3]);
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Param(("TRENDLINE_ISSHOWLINE" + std::to_string(n)).c_str()), n <= 8 ? "1" : "0");
    EXPECT_EQ(Param(("TRENDLINE_COLORLINE" + std::to_string(n)).c_str()), std::to_string(kOrange));
    EXPECT_EQ(Param(("TRENDLINE_STYLELINE" + std::to_string(n)).c_str()), "0");
    EXPECT_EQ(Param(("TRENDLINE_WIDTHLINE" + std::to_string(n)).c_str()), "1");
  }
  // The 42495 in the last pair is kOrange as a decimal: 255 + 165 * 256.
  const std::pair<const char*, const char*> options[] = {
      {"TRENDLINE_SHOWBASELINE", "0"}, {"TRENDLINE_ISSHOWPOINTDATA", "0"}, {"TRENDLINE_ISSHOWDEGREE", "0"},
      {"TRENDLINE_SHOWPRICE", "0"},    {"TRENDLINE_ALLIGNRIGHT", "1"},     {"TRENDLINE_ISMAGNET", "1"},
      {"TRENDLINE_ISLEFTEXTEND", "1"}, {"TRENDLINE_ISRIGHTEXTEND", "0"},   {"TRENDLINE_WIDTH", "1"},
      {"TRENDLINE_OUTLINECOLOR_FIBORET", "42495"}};
  for (const auto& [key, value] : options) EXPECT_EQ(Param(key), value) << key;
}

TEST_F(LevelsTest, TheGannFanRowsDirectionAndPointCount) {
  // Odd rows are shown and even ones hidden, and row 4 alone is given style 1, so a dialog that
  // mixed up its row indexes would fail here.
  for (int n = 1; n <= 9; ++n) Line(n, n % 2 ? "1" : "0", RGB(0, n, 0), n == 4 ? "1" : "0", "2");
  SetParam("TRENDLINE_CALCUPARAM", "0.05");
  SetParam("TRENDLINE_CALCUINDEX", "2");
  SetParam("TRENDLINE_TITLE", Sjis("ギャンファン"));
  RunOnMap<CGannFanDlg>([&](CGannFanDlg& d) {
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(d.IsDlgButtonChecked(306 + n) != 0, n % 2 == 1);
      EXPECT_EQ(d.m_pickers[n - 1].GetColor(), static_cast<COLORREF>(RGB(0, n, 0)));
      EXPECT_EQ(d.m_comboWidths[n - 1].GetCurSel(), n == 4 ? 0 : 1);
      EXPECT_EQ(d.m_comboWidths[n - 1].IsWindowEnabled() != 0, n != 4);
    }
    EXPECT_EQ(std::string(ItemText(&d, 354)), "0.05");
    EXPECT_TRUE(d.IsDlgButtonChecked(352));
    CString caption;
    d.GetWindowText(caption);
    EXPECT_EQ(std::string(caption), Sjis("トレンドラインの設定 : ギャンファン"));
    Keep(d, "gannfan.png");
    // Radio 350 + k stands for index k: the stored 2 showed as 352, and choosing 351 has to write
    // 1.
    d.CheckRadioButton(350, 353, 351);
    d.OnOK();
  });
  EXPECT_EQ(Param("TRENDLINE_CALCUINDEX"), "1");
  EXPECT_EQ(Param("TRENDLINE_CALCUPARAM"), "0.050000");
  EXPECT_EQ(Param("TRENDLINE_WIDTHLINE4"), "1");
  EXPECT_EQ(Param("TRENDLINE_STYLELINE4"), "1");
  EXPECT_EQ(Param("TRENDLINE_ISSHOWLINE2"), "0");
}

TEST_F(LevelsTest, TheGannFanFactoryValuesShowEveryLine) {
  // The rows start hidden with style 2 and width 3, so the values found at the end can only come
  // from button 349.
  for (int n = 1; n <= 9; ++n) Line(n, "0", 1, "2", "3");
  SetParam("TRENDLINE_CALCUPARAM", "3");
  RunOnMap<CGannFanDlg>([&](CGannFanDlg& d) {
    Click(&d, 349);
    for (int n = 1; n <= 9; ++n) EXPECT_TRUE(d.IsDlgButtonChecked(306 + n)) << n;
    EXPECT_EQ(std::string(ItemText(&d, 354)), "0.05");
    EXPECT_TRUE(d.IsDlgButtonChecked(351));
    EXPECT_TRUE(d.IsDlgButtonChecked(346));
    EXPECT_TRUE(d.IsDlgButtonChecked(348));
    EXPECT_FALSE(d.IsDlgButtonChecked(344));
    d.OnOK();
  });
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(Param(("TRENDLINE_STYLELINE" + std::to_string(n)).c_str()), "0");
    EXPECT_EQ(Param(("TRENDLINE_WIDTHLINE" + std::to_string(n)).c_str()), "1");
    EXPECT_EQ(Param(("TRENDLINE_COLORLINE" + std::to_string(n)).c_str()), std::to_string(kOrange));
  }
  EXPECT_EQ(Param("TRENDLINE_CALCUPARAM"), "0.050000");
}

// The tools take the dialogs' values back on OK only.
TEST_F(LevelsTest, FibonacciAndGannToolsTakeTheirLinesBackOnOk) {
  // Type 111 opens the dialog whose factory button is 4174, type 114 the one with 349. Each is
  // cancelled first and must answer false. Then the factory values are taken with OK, and the
  // first line of the tool itself, not the map, must hold orange and width 1.
  for (int type : {111, 114}) {
    SCOPED_TRACE(type);
    CQNToolBase* tool = PlaceTool(type);
    ASSERT_NE(tool, nullptr);
    const BOOL cancelled = AskProperties(tool, [&](CDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(cancelled);
    const BOOL taken = AskProperties(tool, [&](CDialog& d) {
      Click(&d, type == 111 ? 4174 : 349);
      d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(taken);
    ASSERT_FALSE(tool->m_vRateLine.empty());
    EXPECT_EQ(tool->m_vRateLine[0].m_crColor, static_cast<COLORREF>(kOrange));
    EXPECT_EQ(tool->m_vRateLine[0].m_nWidth, 1);
  }
}

}  // namespace
