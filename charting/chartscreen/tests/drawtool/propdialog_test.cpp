// The tabbed drawing-tool property dialog on real tools of a real chart:
// which dialog a tool type opens, the tabs and pages of each property type,
// the keys OK writes back in their text forms, the remembered tab, Cancel
// and Escape, and the bar-count refusal.
#include <QTest>

#include "DrawToolFixture.h"

#pragma GCC visibility push(hidden)

namespace {

using drawtooltest::DrawToolTest;

// Message ids rather than captions. The tests resolve them through FGetIdMsg before comparing, so
// a reworded message does not break them.
constexpr const char* kPosition = "MCTT_POSITION";
constexpr const char* kLine = "MCTT_LINEPROPERTY";
constexpr const char* kAlert = "MCTT_DAT_ALERT";
constexpr const char* kFont = "MCTT_FONT";
constexpr const char* kFill = "MCTT_INOUTPROPERTY";
constexpr const char* kVariable = "MCTT_VARIABLE";

// The dialog expected for a tool type. None means that no dialog opens, so the callback given to
// AskProperties must not run.
enum class Kind { Tabbed, Fibonacci, GannFan, None };

// One row of the table below. Rows that are not Tabbed carry -1 and an empty tab list, which are
// not read because the callback returns before reaching them.
struct OpenCase {
  int type;
  Kind kind;
  int propType;
  std::vector<const char*> tabs;
};

class PropertyDialogTest : public DrawToolTest {};

// Places one tool of each listed type, asks for its properties and inspects the dialog from inside
// the callback while it is open. Types 101 and 102 share property type 0 but differ in the alert
// tab, so the tab list depends on the tool type as well as on the property type.
TEST_F(PropertyDialogTest, EachToolTypeOpensItsDialogWithTheTabsOfItsPropertyType) {
  const OpenCase cases[] = {
      {101, Kind::Tabbed, 0, {kPosition, kLine, kAlert}},
      {102, Kind::Tabbed, 0, {kPosition, kLine}},
      {104, Kind::Tabbed, 0, {kPosition, kLine, kAlert}},
      {105, Kind::Tabbed, 0, {kPosition, kLine}},
      {106, Kind::Tabbed, 1, {kFont, kFill}},
      {111, Kind::Fibonacci, -1, {}},
      {114, Kind::GannFan, -1, {}},
      {120, Kind::Tabbed, 5, {kPosition, kFont, kFill}},
      {122, Kind::Fibonacci, -1, {}},
      {131, Kind::Tabbed, 2, {kPosition, kLine, kVariable}},
      {133, Kind::Tabbed, 2, {kPosition, kLine, kVariable}},
      {135, Kind::Tabbed, 2, {kPosition, kLine, kVariable}},
      {140, Kind::Tabbed, 4, {kPosition, kLine, kVariable}},
      {141, Kind::Tabbed, 3, {kPosition, kLine, kVariable}},
      {143, Kind::None, -1, {}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.type);
    CQNToolBase* tool = PlaceTool(c.type);
    ASSERT_NE(tool, nullptr);
    // Counts callback runs. Expectations inside a callback that never runs would pass silently, so
    // the count is checked after the call.
    int opened = 0;
    AskProperties(tool, [&](CDialog& d) {
      ++opened;
      if (c.kind == Kind::Fibonacci) {
        EXPECT_NE(dynamic_cast<CFiboLevelDlg*>(&d), nullptr);
      }
      if (c.kind == Kind::GannFan) {
        EXPECT_NE(dynamic_cast<CGannFanDlg*>(&d), nullptr);
      }
      auto* main = dynamic_cast<CDrawPropMainDlg*>(&d);
      // Checks both directions: a Tabbed row must give the tabbed dialog, and a Fibonacci or
      // GannFan row must not. The latter rows end here.
      EXPECT_EQ(main != nullptr, c.kind == Kind::Tabbed);
      if (!main) return;
      EXPECT_EQ(main->m_nPropType, c.propType);
      // A failed ASSERT returns from the lambda only, not from the test. It keeps the loop below
      // from asking for tabs that do not exist, while the remaining tool types are still tested.
      ASSERT_EQ(main->m_tabCtrl.GetItemCount(), static_cast<int>(c.tabs.size()));
      for (size_t tab = 0; tab < c.tabs.size(); ++tab) {
        char text[128] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // GetItem copies the caption into the caller's buffer, so the size passed here limits what
        // it may write.
        item.cchTextMax = sizeof text;
        main->m_tabCtrl.GetItem(static_cast<int>(tab), &item);
        EXPECT_EQ(std::string(text), FGetIdMsg(c.tabs[tab])) << tab;
        ASSERT_NE(main->PageOfTab(static_cast<int>(tab)), nullptr) << tab;
      }
      for (int tab = 0; tab < main->m_tabCtrl.GetItemCount(); ++tab) {
        main->m_tabCtrl.SetCurSel(tab);
        // Selecting a tab from code sends no change notification in Win32, so the page switch is
        // requested explicitly.
        main->ShowSelectedPage();
        EXPECT_TRUE(main->PageOfTab(tab)->IsWindowVisible()) << tab;
        Keep(d, "tool" + std::to_string(c.type) + "_" + std::to_string(tab) + ".png");
      }
    });
    // For type 143 the count must stay 0; for the other rows it must be exactly 1.
    EXPECT_EQ(opened, c.kind == Kind::None ? 0 : 1);
    Wnd()->DeleteToolsOfType(c.type);
  }
}

TEST_F(PropertyDialogTest, TheCaptionCarriesTheToolsTitle) {
  CQNToolBase* tool = PlaceTool(104);
  // Title and expected caption both go through Sjis, so the comparison is made on bytes of the
  // same encoding. The title is the part after the colon.
  tool->m_strTitle = Sjis("トレンドライン").c_str();
  AskProperties(tool, [&](CDialog& d) {
    CString caption;
    d.GetWindowText(caption);
    EXPECT_EQ(std::string(caption), Sjis("トレンドラインの設定 : トレンドライン"));
  });
}

// OK on a trend line without changes writes every key of its pages in its
// text form, and the tool keeps what the dialog wrote.
TEST_F(PropertyDialogTest, OkWritesEveryKeyOfTheTrendLineInItsTextForm) {
  CQNToolBase* tool = PlaceTool(104);
  tool->m_nWidth = 3;
  tool->m_nStyle = 0;
  tool->m_crOutline = RGB(10, 20, 30);
  tool->m_bIsShowPointData = TRUE;
  tool->m_bIsMagnet = FALSE;
  // Keys the dialog must overwrite show whether it wrote them.
  const char* written[] = {"TRENDLINE_ISMAGNET", "TRENDLINE_ISSHOWPOINTDATA", "TRENDLINE_ISLEFTEXTEND",
                           "TRENDLINE_ISRIGHTEXTEND", "TRENDLINE_VALUESTART", "TRENDLINE_VALUEMID",
                           "TRENDLINE_VALUEEND", "TRENDLINE_XPOSSTART", "TRENDLINE_XPOSMID", "TRENDLINE_XPOSEND",
                           "TRENDLINE_ISSHOWDEGREE", "TRENDLINE_FIGURESIZE", "TRENDLINE_WIDTH", "TRENDLINE_STYLE",
                           "TRENDLINE_OUTLINECOLOR", "TRENDLINE_ISAPPLYALLAREA", "TRENDLINE_ISBACKGROUND",
                           "TRENDLINE_ISUSEALLAREA", "TRENDLINE_ALERTENABLE", "TRENDLINE_ALERTAUDIONOTIFY",
                           "TRENDLINE_ALERTVISUALNOTIFY", "TRENDLINE_ALERTHITINVALID", "TRENDLINE_ALERTAVERYTICK"};
  const BOOL taken = AskProperties(tool, [&](CDialog& d) {
    // The marker is planted after the dialog has opened. Set earlier, it would be there when the
    // dialog reads its starting values from the same keys.
    for (const char* key : written) SetParam(key, "x");
    static_cast<CDrawPropMainDlg&>(d).OnOK();
  });
  EXPECT_TRUE(taken);
  // Flags are written as 0 or 1, values with six decimals, positions as integers and the colour as
  // one decimal number: RGB(10, 20, 30) is 10 + 20 * 256 + 30 * 65536 = 1971210. TRENDLINE_XPOSMID
  // and TRENDLINE_FIGURESIZE have no expected value here; the second loop only checks that they
  // were overwritten.
  const std::pair<const char*, std::string> expected[] = {
      {"TRENDLINE_ISMAGNET", "0"},         {"TRENDLINE_ISSHOWPOINTDATA", "1"}, {"TRENDLINE_ISLEFTEXTEND", "0"},
      {"TRENDLINE_ISRIGHTEXTEND", "0"},    {"TRENDLINE_VALUESTART", "100.000000"},
      {"TRENDLINE_VALUEMID", "0.000000"},  {"TRENDLINE_VALUEEND", "104.000000"},
      {"TRENDLINE_XPOSSTART", "40"},       {"TRENDLINE_XPOSEND", "120"},    {"TRENDLINE_ISSHOWDEGREE", "0"},
      {"TRENDLINE_WIDTH", "3"},            {"TRENDLINE_STYLE", "0"},
      {"TRENDLINE_OUTLINECOLOR", std::to_string(RGB(10, 20, 30))}, {"TRENDLINE_ISAPPLYALLAREA", "0"},
      {"TRENDLINE_ISBACKGROUND", "0"},     {"TRENDLINE_ISUSEALLAREA", "0"}, {"TRENDLINE_ALERTENABLE", "0"},
      {"TRENDLINE_ALERTAUDIONOTIFY", "0"}, {"TRENDLINE_ALERTVISUALNOTIFY", "0"},
      {"TRENDLINE_ALERTHITINVALID", "0"},  {"TRENDLINE_ALERTAVERYTICK", "1"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(Param(key), value) << key;
  for (const char* key : written) EXPECT_NE(Param(key), "x") << key;
  EXPECT_EQ(tool->m_nWidth, 3);
  EXPECT_EQ(tool->m_crOutline, RGB(10, 20, 30));
  EXPECT_TRUE(tool->m_bIsShowPointData);
}

TEST_F(PropertyDialogTest, ChangesOnThePagesReachTheTool) {
  CQNToolBase* tool = PlaceTool(104);
  // Starts at 2 so that the final width of 1 can only come from choosing the dash style.
  tool->m_nWidth = 2;
  AskProperties(tool, [&](CDialog& d) {
    auto& main = static_cast<CDrawPropMainDlg&>(d);
    CDrawPropLineDlg* line = main.m_pLinePage;
    line->m_picker.SetColor(RGB(200, 0, 0));
    // Choosing style 1 moves the width combo to its first entry, which stands for width 1, and
    // disables it. OK then stores 1 in place of 2.
    Choose(line, line->m_comboStyle, 1);  // "Dash Line"
    EXPECT_EQ(line->m_comboWidth.GetCurSel(), 0);
    EXPECT_FALSE(line->m_comboWidth.IsWindowEnabled());
    CDrawPropPositionDlg* position = main.m_pPositionPage;
    // Control 4103 is the check box that ends up in m_bIsRightExtend.
    position->CheckDlgButton(4103, BST_CHECKED);
    position->m_spinEndValue.SetPos(110.5);
    main.OnOK();
  });
  EXPECT_EQ(tool->m_crOutline, RGB(200, 0, 0));
  EXPECT_EQ(tool->m_nStyle, 1);
  EXPECT_EQ(tool->m_nWidth, 1);
  EXPECT_TRUE(tool->m_bIsRightExtend);
  EXPECT_DOUBLE_EQ(tool->m_dYEnd, 110.5);
  EXPECT_EQ(Param("TRENDLINE_VALUEEND"), "110.500000");
}

// Three ways out: the cancel command on the main dialog, Escape pressed in a combo box on a page,
// and the cancel command sent to a page, which must close the whole dialog and not just that page.
TEST_F(PropertyDialogTest, CancelAndEscapeWriteNothing) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    CQNToolBase* tool = PlaceTool(104);
    tool->m_nWidth = 2;
    const BOOL taken = AskProperties(tool, [&](CDialog& d) {
      auto& main = static_cast<CDrawPropMainDlg&>(d);
      // Leaves a pending change, so that a wrongly accepted dialog would show up as a width other
      // than 2.
      main.m_pLinePage->m_comboWidth.SetCurSel(4);
      SetParam("TRENDLINE_WIDTH", "2");
      if (way == 0) main.SendMessage(WM_COMMAND, IDCANCEL, 0);
      if (way == 1) QTest::keyClick(main.m_pLinePage->m_comboWidth.GetWidget(), Qt::Key_Escape);
      if (way == 2) main.m_pPositionPage->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(taken);
    EXPECT_EQ(Param("TRENDLINE_WIDTH"), "2");
    EXPECT_EQ(tool->m_nWidth, 2);
    Wnd()->DeleteToolsOfType(104);
  }
}

TEST_F(PropertyDialogTest, EnterInAPageDoesNothing) {
  CQNToolBase* tool = PlaceTool(105);
  AskProperties(tool, [&](CDialog& d) {
    auto& main = static_cast<CDrawPropMainDlg&>(d);
    // The base OnOK of an MFC dialog ends that dialog, which for an embedded page would hide it
    // inside a main dialog that is still open. The command must therefore neither close the main
    // dialog nor write different values.
    main.m_pLinePage->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(main.IsWindowVisible());
    EXPECT_EQ(Param("TRENDLINE_WIDTH"), std::to_string(tool->m_nWidth));
  });
}

TEST_F(PropertyDialogTest, TheLastTabIsRememberedAndAnIndexOutOfRangeOpensTheFirst) {
  const char* section = CDrawPropMainDlg::kTabSection;
  const char* key = CDrawPropMainDlg::kTabKey;
  // Index 2 is valid for a trend line with three tabs but one past the end for this tool, whose
  // indexes are 0 and 1.
  qcchart::WriteChartProfileInt(section, key, 2);
  CQNToolBase* rectangle = PlaceTool(105);  // two tabs
  AskProperties(rectangle, [&](CDialog& d) {
    auto& main = static_cast<CDrawPropMainDlg&>(d);
    EXPECT_EQ(main.m_tabCtrl.GetCurSel(), 0);
    EXPECT_TRUE(main.m_pPositionPage->IsWindowVisible());
    main.m_tabCtrl.SetCurSel(1);
    main.ShowSelectedPage();
    EXPECT_TRUE(main.m_pLinePage->IsWindowVisible());
    EXPECT_FALSE(main.m_pPositionPage->IsWindowVisible());
    main.OnOK();
  });
  EXPECT_EQ(std::string(qcchart::GetChartProfileString(section, key)), "1");
  // The remembered index is shared by the tool types: tab 1 chosen on type 105 is also selected on
  // type 104.
  CQNToolBase* line = PlaceTool(104);
  AskProperties(line, [&](CDialog& d) { EXPECT_EQ(static_cast<CDrawPropMainDlg&>(d).m_tabCtrl.GetCurSel(), 1); });
  qcchart::WriteChartProfileString(section, key, "-1");
  AskProperties(line, [&](CDialog& d) { EXPECT_EQ(static_cast<CDrawPropMainDlg&>(d).m_tabCtrl.GetCurSel(), 0); });
}

TEST_F(PropertyDialogTest, APropertyTypeOutsideTheTableBuildsNoTabAndOkOnlyRemembersTheTab) {
  // The property types in the table above run from 0 to 5, so 9 selects no pages.
  SetParam("TRENDLINE_PROPTYPE", "9");
  SetParam("TRENDLINE_WIDTH", "4");
  // Stored as 1 so that the -1 expected below proves that OK wrote the key.
  qcchart::WriteChartProfileInt(CDrawPropMainDlg::kTabSection, CDrawPropMainDlg::kTabKey, 1);
  const INT_PTR result = RunOnMap<CDrawPropMainDlg>([](CDrawPropMainDlg& d) {
    EXPECT_EQ(d.m_tabCtrl.GetItemCount(), 0);
    d.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Param("TRENDLINE_WIDTH"), "4");
  // A tab control without tabs has selection -1, and OK stores it as it is. The next dialog with
  // tabs then opens on its first one.
  EXPECT_EQ(std::string(qcchart::GetChartProfileString(CDrawPropMainDlg::kTabSection, CDrawPropMainDlg::kTabKey)),
            "-1");
}

// Stored width and style the combos cannot show go back unchanged unless
// the user chooses other ones.
TEST_F(PropertyDialogTest, AWidthOrStyleTheCombosLackIsWrittenBackAsStored) {
  struct Case {
    int width, style;
    bool widthSelected, styleSelected, widthEnabled;
  } cases[] = {{7, 0, false, true, true}, {0, 0, false, true, true}, {2, 8, true, false, true},
               {3, 1, true, true, false}};
  for (const Case& c : cases) {
    // Packs width and style into one number: width 2 with style 8 is traced as 208.
    SCOPED_TRACE(c.width * 100 + c.style);
    CQNToolBase* tool = PlaceTool(105);
    tool->m_nWidth = c.width;
    tool->m_nStyle = c.style;
    AskProperties(tool, [&](CDialog& d) {
      CDrawPropLineDlg* line = static_cast<CDrawPropMainDlg&>(d).m_pLinePage;
      // A combo box without a selection returns a negative index, which is how a stored value
      // missing from the list shows itself.
      EXPECT_EQ(line->m_comboWidth.GetCurSel() >= 0, c.widthSelected);
      EXPECT_EQ(line->m_comboStyle.GetCurSel() >= 0, c.styleSelected);
      EXPECT_EQ(line->m_comboWidth.IsWindowEnabled() != 0, c.widthEnabled);
      static_cast<CDrawPropMainDlg&>(d).OnOK();
    });
    const int expectedWidth = c.style == 1 ? 1 : c.width;  // a dash line is drawn 1 pixel wide
    EXPECT_EQ(Param("TRENDLINE_WIDTH"), std::to_string(expectedWidth));
    EXPECT_EQ(Param("TRENDLINE_STYLE"), std::to_string(c.style));
    EXPECT_EQ(tool->m_nStyle, c.style);
    Wnd()->DeleteToolsOfType(105);
  }
}

TEST_F(PropertyDialogTest, TheAutoLineRefusesAnEmptyBarCountAndStaysOpen) {
  CQNToolBase* tool = PlaceTool(140);
  ASSERT_NE(tool, nullptr);
  tool->m_nAutoConvPrevCnt = 4;
  tool->m_nAutoConvNextCnt = 6;
  // Starts false, so the test also fails if the callback never runs.
  bool stayedOpen = false;
  AskProperties(tool, [&](CDialog& d) {
    auto& main = static_cast<CDrawPropMainDlg&>(d);
    CDrawPropBarCountDlg* counts = main.m_pBarCountPage;
    EXPECT_EQ(std::string(ItemText(counts, 4099)), "4");
    EXPECT_EQ(std::string(ItemText(counts, 4098)), "6");
    counts->GetDlgItem(4098)->SetWindowText("");
    // The first OK is refused: the dialog stays visible, one message box is recorded and the
    // stored next count remains 6.
    main.OnOK();
    stayedOpen = main.IsWindowVisible();
    // Guards the boxes_[0] accesses below when no message box appeared.
    ASSERT_EQ(boxes_.size(), 1u);
    CString expected;
    expected.Format(FGetIdMsg("MCTT_MSG_GREATER").c_str(), 1);
    EXPECT_EQ(boxes_[0], std::string(expected));
    // The warning icon value consists of two bits, each of which is another icon on its own.
    // Comparing the masked result with the full value rejects those, where a test for nonzero
    // would not.
    EXPECT_EQ(boxTypes_[0] & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(Param("TRENDLINE_AUTOCONVNEXTCNT"), "6");
    // The same dialog accepts a corrected count, so a refusal leaves it usable.
    counts->GetDlgItem(4098)->SetWindowText("12");
    main.OnOK();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(tool->m_nAutoConvPrevCnt, 4);
  EXPECT_EQ(tool->m_nAutoConvNextCnt, 12);
}

TEST_F(PropertyDialogTest, TheBarCountSpinsStopAtOneAndFifty) {
  // Property type 4 is the one of tool 140, whose dialog has the bar-count page. The keys are set
  // first because the dialog is opened here without a tool and takes its values from them.
  SetParam("TRENDLINE_PROPTYPE", "4");
  SetParam("TRENDLINE_AUTOCONVPREVCNT", "50");
  SetParam("TRENDLINE_AUTOCONVNEXTCNT", "1");
  RunOnMap<CDrawPropMainDlg>([&](CDrawPropMainDlg& d) {
    CDrawPropBarCountDlg* counts = d.m_pBarCountPage;
    // Each spin starts at its limit and is stepped outwards: 50 must not become 51, and 1 must not
    // become 0.
    counts->m_editPrev.Step(1);
    counts->m_editNext.Step(-1);
    EXPECT_EQ(counts->m_editPrev.GetInt(), 50);
    EXPECT_EQ(counts->m_editNext.GetInt(), 1);
    // The minus sign and the decimal point must be ignored when typed, so the text stays a plain
    // whole number.
    for (UINT ch : {'-', '.'}) counts->m_editNext.SendMessage(WM_CHAR, ch, 0);
    EXPECT_EQ(std::string(ItemText(counts, 4098)), "1");
  });
}

}  // namespace
