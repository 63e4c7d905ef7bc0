// The pages of the drawing-tool property dialog: the position page's
// offers, bar times, steps and volume axis; the variable page's value list
// and multiplier; the line page's figure mode; the fill and font pages; the
// alert page's keys and sound folder.
#include <fstream>

#include <QTest>

#include "DrawToolFixture.h"

#pragma GCC visibility push(hidden)

namespace {

using drawtooltest::DrawToolTest;
namespace fs = std::filesystem;

// Runs the tabbed property dialog and checks its pages through the page pointers the main dialog
// exposes. Tests either write request keys into the chart's parameter map, call Open, act on a
// page and read the map after OnOK, or place a real tool and let it ask for its properties.
// TRENDLINE_PROPTYPE names the kind of request, and Offer switches on fields of a type 0 request.
// Keys left from one pass of a loop stay in the map, so the loops set the keys they depend on
// anew. The alert tests add sound files to the home folder.
class PagesTest : public DrawToolTest {
 protected:
  // Runs the tabbed dialog on the map as it stands.
  INT_PTR Open(std::function<void(CDrawPropMainDlg&)> drive) { return RunOnMap<CDrawPropMainDlg>(drive); }
  // A property type 0 request of a tool offering these fields.
  void Offer(std::initializer_list<const char*> offers) {
    // Sets keys to 1 and never clears one, so an offer lasts for the rest of the test.
    SetParam("TRENDLINE_PROPTYPE", "0");
    for (const char* key : offers) SetParam(key, "1");
  }
};

// Each id here is checked in both directions: those listed in a case must be enabled and the rest
// disabled. 4106 is not in the list because the magnet flag covers it.
constexpr int kPositionIds[] = {4119, 4107, 4113, 4110, 4116, 4120, 4108, 4114, 4111, 4117,
                                4121, 4109, 4115, 4112, 4118, 4104, 4105, 4102, 4103};

TEST_F(PagesTest, ThePositionPageEnablesOnlyTheOfferedFields) {
  struct Case {
    int type;
    std::vector<int> enabled;
    bool magnet;
  } cases[] = {
      {101, {4121, 4112, 4118, 4105}, true},
      {102, {4121, 4109, 4115, 4105}, false},
      {104, {4119, 4107, 4113, 4110, 4116, 4121, 4109, 4115, 4112, 4118, 4105, 4102, 4103, 4104}, true},
      {108, {4119, 4107, 4113, 4110, 4116, 4121, 4109, 4115, 4112, 4118, 4105, 4102}, true},
      {131, {4119, 4107, 4113, 4121, 4109, 4115, 4105, 4102, 4103}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CQNToolBase* tool = PlaceTool(c.type);
    AskProperties(tool, [&](CDialog& d) {
      CDrawPropPositionDlg* page = static_cast<CDrawPropMainDlg&>(d).m_pPositionPage;
      for (int id : kPositionIds) {
        const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
        EXPECT_EQ(Enabled(page, id), expected) << id;
      }
      EXPECT_EQ(Enabled(page, 4106), c.magnet);
      if (c.type == 108) {
        EXPECT_EQ(std::string(ItemText(page, 4102)), FGetIdMsg("MCTT_DRAWALLEXTEND"));
      }
      // Type 101 does not offer 4107, so the field stays blank even though PlaceTool put the start
      // on bar 40.
      if (c.type == 101) {
        EXPECT_EQ(std::string(ItemText(page, 4107)), "");
      }
    });
    Wnd()->DeleteToolsOfType(c.type);
  }
}

TEST_F(PagesTest, ThePositionPageShowsBarTimesAndStepsWithinTheSeries) {
  CQNToolBase* tool = PlaceTool(104);
  // Bar 199 is the last of the fixture's 200, which puts the start at the upper limit for the step
  // tried below.
  tool->SetStartValue(199, 100.0);
  AskProperties(tool, [&](CDialog& d) {
    CDrawPropPositionDlg* page = static_cast<CDrawPropMainDlg&>(d).m_pPositionPage;
    const int period = series_->GetPeriodType(), interval = series_->GetInterval();
    EXPECT_EQ(std::string(ItemText(page, 4107)), std::string(chart_->GetXAxisTimeText(199, period, interval)));
    EXPECT_EQ(std::string(ItemText(page, 4109)), std::string(chart_->GetXAxisTimeText(120, period, interval)));
    EXPECT_FALSE(ItemText(page, 4107).IsEmpty());
    EXPECT_EQ(std::string(ItemText(page, 4110)), "100");
    // Up from the last bar: nothing; down twice from bar 120.
    NMUPDOWN up{{page->m_spinStartPos.GetSafeHwnd(), 4113, UDN_DELTAPOS}, 0, 1};
    page->SendMessage(WM_NOTIFY, 4113, reinterpret_cast<LPARAM>(&up));
    EXPECT_EQ(page->m_nStartIndex, 199);
    // One notification is one bar: two with delta -1 take the end from 120 to 118. The time text
    // has to follow the index, since the text is what the user sees and the index is what OK
    // writes.
    NMUPDOWN down{{page->m_spinEndPos.GetSafeHwnd(), 4115, UDN_DELTAPOS}, 0, -1};
    page->SendMessage(WM_NOTIFY, 4115, reinterpret_cast<LPARAM>(&down));
    page->SendMessage(WM_NOTIFY, 4115, reinterpret_cast<LPARAM>(&down));
    EXPECT_EQ(page->m_nEndIndex, 118);
    EXPECT_EQ(std::string(ItemText(page, 4109)), std::string(chart_->GetXAxisTimeText(118, period, interval)));
    static_cast<CDrawPropMainDlg&>(d).OnOK();
  });
  EXPECT_EQ(Param("TRENDLINE_XPOSSTART"), "199");
  EXPECT_EQ(Param("TRENDLINE_XPOSEND"), "118");
}

TEST_F(PagesTest, OnAVolumeAxisThePositionTextsAreNumbersThatStepAndCanBeTyped) {
  // FORXVOLUME turns the position fields from bar times into plain numbers. The limit of the
  // series does not apply to them: 1500 is accepted and stepped although the chart has 200 bars.
  Offer({"TRENDLINE_ISUSESTARTTIME", "TRENDLINE_ISUSEENDTIME", "TRENDLINE_FORXVOLUME"});
  SetParam("TRENDLINE_XPOSSTART", "1500");
  SetParam("TRENDLINE_XPOSEND", "1500.7");
  Open([&](CDrawPropMainDlg& d) {
    CDrawPropPositionDlg* page = d.m_pPositionPage;
    EXPECT_EQ(std::string(ItemText(page, 4107)), "1500");
    EXPECT_FALSE(page->GetDlgItem(4107)->GetStyle() & ES_READONLY);
    // The notification carries position 0 and delta 1, so 1501 shows that the page steps from its
    // own 1500 and not from the position sent.
    NMUPDOWN up{{page->m_spinStartPos.GetSafeHwnd(), 4113, UDN_DELTAPOS}, 0, 1};
    page->SendMessage(WM_NOTIFY, 4113, reinterpret_cast<LPARAM>(&up));
    EXPECT_EQ(std::string(ItemText(page, 4107)), "1501");
    page->GetDlgItem(4109)->SetWindowText("2750");
    d.OnOK();
  });
  EXPECT_EQ(Param("TRENDLINE_XPOSSTART"), "1501");
  EXPECT_EQ(Param("TRENDLINE_XPOSEND"), "2750");
  EXPECT_EQ(Param("TRENDLINE_XPOSMID"), "");
}

TEST_F(PagesTest, AToolOnASeriesTheChartLacksShowsNoPositionsAndKeepsThem) {
  Offer({"TRENDLINE_ISUSESTARTTIME", "TRENDLINE_ISUSEENDTIME"});
  // The chart has no series with id 7, so bars 30 and 60 cannot be turned into times. The page
  // shows a blank and locks the steps, and OK must hand the numbers back instead of writing what
  // blank fields would give.
  SetParam("TRENDLINE_OWNEROHLCID", "7");
  SetParam("TRENDLINE_XPOSSTART", "30");
  SetParam("TRENDLINE_XPOSEND", "60");
  Open([&](CDrawPropMainDlg& d) {
    CDrawPropPositionDlg* page = d.m_pPositionPage;
    EXPECT_EQ(std::string(ItemText(page, 4107)), "");
    EXPECT_FALSE(Enabled(page, 4113));
    EXPECT_FALSE(Enabled(page, 4115));
    d.OnOK();
  });
  EXPECT_EQ(Param("TRENDLINE_XPOSSTART"), "30");
  EXPECT_EQ(Param("TRENDLINE_XPOSEND"), "60");
}

TEST_F(PagesTest, TheVariablePageShowsTheControlsOfItsParameterType) {
  // shownMultiplier is null where field 4143 is hidden and an empty string where it is visible but
  // blank: 2.5 is shown, 12 is not. The list ends at its first empty item, so 始値,,高値, yields one
  // entry, and a closing comma adds none.
  struct Case {
    const char* type;
    const char* list;
    const char* multiplier;
    std::vector<std::string> items;
    const char* shownMultiplier;
    bool radios;
  } cases[] = {
      {"0", "始値,高値,安値,終値,", "0", {"始値", "高値", "安値", "終値"}, nullptr, false},
      {"0", "始値,,高値,", "0", {"始値"}, nullptr, false},
      {"1", "RSI,", "2.5", {"RSI"}, "2.5", false},
      {"1", "RSI,", "12", {"RSI"}, "", false},
      {"2", "", "0", {}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + c.list + c.multiplier);
    SetParam("TRENDLINE_PROPTYPE", "2");
    SetParam("TRENDLINE_PARAMTYPE", c.type);
    SetParam("TRENDLINE_VALUELIST", Sjis(c.list));
    SetParam("TRENDLINE_VALUEINDEX", "0");
    SetParam("TRENDLINE_CALCUPARAM", c.multiplier);
    SetParam("TRENDLINE_CALCUINDEX", "0");
    Open([&](CDrawPropMainDlg& d) {
      CDrawPropVariableDlg* page = d.m_pVariablePage;
      EXPECT_EQ(Visible(page, 4142), !c.radios);
      EXPECT_EQ(Visible(page, 4143), c.shownMultiplier != nullptr);
      EXPECT_EQ(Visible(page, 4145), c.radios);
      EXPECT_EQ(Visible(page, 4144), c.radios);
      ASSERT_EQ(page->m_comboValue.GetCount(), static_cast<int>(c.items.size()));
      for (size_t i = 0; i < c.items.size(); ++i) {
        CString item;
        page->m_comboValue.GetLBText(static_cast<int>(i), item);
        EXPECT_EQ(std::string(item), Sjis(c.items[i].c_str()));
      }
      if (c.shownMultiplier) {
        EXPECT_EQ(std::string(ItemText(page, 4143)), c.shownMultiplier);
      }
      if (c.radios) {
        EXPECT_TRUE(page->IsDlgButtonChecked(4145));
      }
    });
  }
}

TEST_F(PagesTest, OkWritesTheVariablePage) {
  SetParam("TRENDLINE_PROPTYPE", "2");
  SetParam("TRENDLINE_PARAMTYPE", "1");
  SetParam("TRENDLINE_VALUELIST", Sjis("始値,高値,安値,終値,"));
  SetParam("TRENDLINE_VALUEINDEX", "3");
  SetParam("TRENDLINE_CALCUPARAM", "2");
  Open([&](CDrawPropMainDlg& d) {
    EXPECT_EQ(std::string(Selected(d.m_pVariablePage->m_comboValue)), Sjis("終値"));
    d.m_pVariablePage->m_comboValue.SetCurSel(1);
    d.m_pVariablePage->m_spinMultiplier.SetPos(3.5);
    d.OnOK();
  });
  EXPECT_EQ(Param("TRENDLINE_VALUEINDEX"), "1");
  EXPECT_EQ(Param("TRENDLINE_CALCUPARAM"), "3.500000");
  EXPECT_EQ(Param("TRENDLINE_CALCUINDEX"), "0");
}

TEST_F(PagesTest, AFigureTypeOfZeroToNineHundredNinetyNinePutsTheLinePageIntoFigureMode) {
  // The values sit on the two edges of figure mode: 0 and 999 are inside, -1 and 1000 just
  // outside.
  struct Case {
    const char* figure;
    bool figureMode;
  } cases[] = {{"0", true}, {"999", true}, {"-1", false}, {"1000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.figure);
    SetParam("TRENDLINE_PROPTYPE", "0");
    SetParam("TRENDLINE_FIGURETYPE", c.figure);
    SetParam("TRENDLINE_FIGURESIZE", "3");
    SetParam("TRENDLINE_WIDTH", "2");
    Open([&](CDrawPropMainDlg& d) {
      CDrawPropLineDlg* page = d.m_pLinePage;
      EXPECT_EQ(Visible(page, 4131), c.figureMode);
      EXPECT_EQ(Visible(page, 4132), !c.figureMode);
      EXPECT_EQ(Enabled(page, 4133), !c.figureMode);
      EXPECT_EQ(Enabled(page, 4130), !c.figureMode);
      EXPECT_EQ(std::string(ItemText(page, 4137)), FGetIdMsg(c.figureMode ? "MCTT_SIZE" : "MCTT_TYPE"));
      if (c.figureMode) {
        EXPECT_EQ(std::string(Selected(page->m_comboSize)), Sjis("大"));
      }
      d.OnOK();
    });
    // The size returns as 3 even when figure mode was off and 4131 hidden, so editing a plain line
    // does not wipe a figure size.
    EXPECT_EQ(Param("TRENDLINE_FIGURESIZE"), "3");
  }
}

TEST_F(PagesTest, TheFillCheckIsOfferedByTheToolAndItsValueGoesBackEitherWay) {
  // Only the visibility of 4135 follows the offer. The stored 1 must come back even when the check
  // was never shown, otherwise OK would switch off a fill the user had no control for.
  for (const char* offered : {"0", "1"}) {
    SCOPED_TRACE(offered);
    SetParam("TRENDLINE_PROPTYPE", "0");
    SetParam("TRENDLINE_ISUSEBACKGROUND", offered);
    SetParam("TRENDLINE_ISBACKGROUND", "1");
    SetParam("TRENDLINE_ISAPPLYALLAREA", "1");
    Open([&](CDrawPropMainDlg& d) {
      EXPECT_EQ(Visible(d.m_pLinePage, 4135), offered[0] == '1');
      EXPECT_FALSE(Visible(d.m_pLinePage, 4134));
      d.OnOK();
    });
    EXPECT_EQ(Param("TRENDLINE_ISBACKGROUND"), "1");
    EXPECT_EQ(Param("TRENDLINE_ISAPPLYALLAREA"), "1");
    EXPECT_EQ(Param("TRENDLINE_ISUSEALLAREA"), "1");
  }
}

TEST_F(PagesTest, TheTextAndLabelFillPagesGreyTheirLineByTheOutlineSwitch) {
  // Outline 0 greys both combos. Outline 1 frees the style, and the width only together with style
  // 0, so the case with outline 1 and style 1 leaves the width grey. Property type 5 also shows
  // check 306, which type 1 hides.
  struct Case {
    const char* propType;
    const char* outline;
    const char* style;
    bool styleEnabled, widthEnabled, showLine;
  } cases[] = {{"1", "0", "0", false, false, false}, {"1", "1", "0", true, true, false},
               {"1", "1", "1", true, false, false},  {"5", "0", "0", false, false, true},
               {"5", "1", "0", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.propType) + c.outline + c.style);
    SetParam("TRENDLINE_PROPTYPE", c.propType);
    SetParam("TRENDLINE_ISOUTLINE", c.outline);
    SetParam("TRENDLINE_STYLE", c.style);
    SetParam("TRENDLINE_WIDTH", "2");
    SetParam("TRENDLINE_ISSHOWPOSLINE", "0");
    Open([&](CDrawPropMainDlg& d) {
      CDrawPropFillDlg* page = d.m_pFillPage;
      EXPECT_EQ(page->m_comboStyle.IsWindowEnabled() != 0, c.styleEnabled);
      EXPECT_EQ(page->m_comboWidth.IsWindowEnabled() != 0, c.widthEnabled);
      EXPECT_EQ(Visible(page, 306), c.showLine);
      d.OnOK();
    });
    EXPECT_EQ(Param("TRENDLINE_ISOUTLINE"), c.outline);
    // Goes back as 0 for type 1 as well, where check 306 is hidden.
    EXPECT_EQ(Param("TRENDLINE_ISSHOWPOSLINE"), "0");
  }
}

TEST_F(PagesTest, TheTextToolsFontGoesThroughTheFontPage) {
  CQNToolBase* tool = PlaceTool(106);
  ASSERT_NE(tool, nullptr);
  SetParam("TRENDSTRING_FONTNAME", "MS Mincho");
  AskProperties(tool, [&](CDialog& d) {
    auto& main = static_cast<CDrawPropMainDlg&>(d);
    // The tool wrote its own font keys; the page shows them.
    CTextFontPage* page = main.m_pFontPage;
    // Read from the map while the dialog is open, because asking the tool rewrote the key that the
    // test set above.
    EXPECT_EQ(std::string(page->m_comboFont.GetSelectedFont()), Param("TRENDSTRING_FONTNAME"));
    page->m_comboFont.SetCurSel(page->m_comboFont.FindStringExact(-1, "Meiryo"));
    page->m_comboSize.SetCurSel(page->m_comboSize.FindStringExact(-1, "24"));
    page->CheckDlgButton(4251, BST_CHECKED);
    page->CheckDlgButton(4253, BST_CHECKED);
    page->m_picker.SetColor(RGB(0, 0, 255));
    main.OnOK();
  });
  EXPECT_EQ(Param("TRENDSTRING_FONTNAME"), "Meiryo");
  EXPECT_EQ(Param("TRENDSTRING_FONTSIZE"), "24");
  EXPECT_EQ(Param("TRENDSTRING_FONTISBOLD"), "1");
  EXPECT_EQ(Param("TRENDSTRING_FONTISITALIC"), "0");
  EXPECT_EQ(Param("TRENDSTRING_FONTISUNDERLINE"), "1");
  EXPECT_EQ(Param("TRENDSTRING_FONTCOLOR"), std::to_string(RGB(0, 0, 255)));
}

// A face not installed shows as the face the text is drawn with in its
// place, and OK with it still chosen keeps the stored face.
TEST_F(PagesTest, TheFontPageSelectsSizesByPrefixAndKeepsWhatItCannotShow) {
  // The replacement face is asked from the combo, so the test does not have to name it; an empty
  // answer would make the second case meaningless.
  const std::string drawn(CFontNameCombo::DrawnFace("Old Face"));
  ASSERT_FALSE(drawn.empty());
  // A size selects an entry that starts with it: 7 finds 70 and 2 finds 20, while 21 finds none
  // and leaves the combo empty. The face is matched without regard to case, so meiryo becomes
  // Meiryo in the map.
  struct Case {
    const char* size;
    const char* face;
    const char* shownSize;
    std::string shownFace;
    const char* stored;
  } cases[] = {{"21", "MS Gothic", "", "MS Gothic", "MS Gothic"},
               {"7", "Old Face", "70", drawn, "Old Face"},
               {"2", "meiryo", "20", "Meiryo", "Meiryo"},
               {"10", "Meiryo", "10", "Meiryo", "Meiryo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SetParam("TRENDLINE_PROPTYPE", "1");
    SetParam("TRENDSTRING_FONTSIZE", c.size);
    SetParam("TRENDSTRING_FONTNAME", c.face);
    Open([&](CDrawPropMainDlg& d) {
      EXPECT_EQ(std::string(Selected(d.m_pFontPage->m_comboSize)), c.shownSize);
      EXPECT_EQ(std::string(d.m_pFontPage->m_comboFont.GetSelectedFont()), c.shownFace);
      d.OnOK();
    });
    // What the combo shows is what gets stored, so 7 turns into 70; only an empty selection keeps
    // the loaded size, as with 21.
    EXPECT_EQ(Param("TRENDSTRING_FONTSIZE"), *c.shownSize ? c.shownSize : c.size);
    EXPECT_EQ(Param("TRENDSTRING_FONTNAME"), c.stored);
  }
}

TEST_F(PagesTest, TheElliottPageShowsAndWritesTheWaveClassAndExtension) {
  struct Case {
    const char *wave, *extension;
    int waveButton, extensionButton, chosenWave, chosenExtension;
  } cases[] = {{"0", "0", 4129, 4126, 1, 2}, {"1", "2", 4125, 4127, 0, 1}, {"1", "1", 4125, 4128, 1, 0}};
  // The position in each array is the stored value: extension 1 is button 4128 and extension 2 is
  // 4127. The loops below use this to turn a chosen value into the button to check.
  const int waveIds[] = {4129, 4125}, extensionIds[] = {4126, 4128, 4127};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wave) + c.extension);
    SetParam("TRENDLINE_PROPTYPE", "3");
    SetParam("TRENDLINE_ALLIOTWAVETYPE", c.wave);
    SetParam("TRENDLINE_ALLIOT5UPTYPE", c.extension);
    Open([&](CDrawPropMainDlg& d) {
      CDrawPropElliottDlg* page = d.m_pElliottPage;
      EXPECT_TRUE(page->IsDlgButtonChecked(c.waveButton));
      EXPECT_TRUE(page->IsDlgButtonChecked(c.extensionButton));
      // The groups' ids do not run in order: each button is set on its own.
      for (int i = 0; i < 2; ++i) page->CheckDlgButton(waveIds[i], i == c.chosenWave ? BST_CHECKED : BST_UNCHECKED);
      for (int i = 0; i < 3; ++i)
        page->CheckDlgButton(extensionIds[i], i == c.chosenExtension ? BST_CHECKED : BST_UNCHECKED);
      d.OnOK();
    });
    EXPECT_EQ(Param("TRENDLINE_ALLIOTWAVETYPE"), std::to_string(c.chosenWave));
    EXPECT_EQ(Param("TRENDLINE_ALLIOT5UPTYPE"), std::to_string(c.chosenExtension));
  }
}

// ---- alert page

class AlertPageTest : public PagesTest {
 protected:
  // The base SetUp runs first, as it prepares the home folder written to here. The three .wav
  // names are what the sound list must hold; notes.txt is there to be left out.
  void SetUp() override {
    PagesTest::SetUp();
    for (const char* title : {"chime", "alarm", "Bell"}) std::ofstream(home_ / "data" / "sound" / (std::string(title) + ".wav")) << "RIFF";
    std::ofstream(home_ / "data" / "sound" / "notes.txt") << "x";
    Offer({"TRENDLINE_ISUSEALERT"});
  }
};

TEST_F(AlertPageTest, TheAlertPageReadsItsKeysAndEnablesByItsChecks) {
  // With the alert off, the controls checked here are grey except 369, whatever the other flags
  // say. With it on, 363 to 365 follow the sound flag and 367 follows the visual flag. The radio
  // values run against their keys: a tick key of 1 or 7 gives judging 0 and a key of 0 gives 1,
  // and the popup key is turned round in the same way.
  struct Case {
    const char *enable, *sound, *visual, *everyTick, *popup;
    bool soundEnabled, listEnabled, kindEnabled;
    int judging, kind;
  } cases[] = {{"0", "1", "1", "1", "1", false, false, false, 0, 0},
               {"1", "0", "0", "0", "0", true, false, false, 1, 1},
               {"1", "1", "0", "7", "1", true, true, false, 0, 0},
               {"1", "0", "1", "1", "0", true, false, true, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.enable) + c.sound + c.visual);
    SetParam("TRENDLINE_ALERTENABLE", c.enable);
    SetParam("TRENDLINE_ALERTAUDIONOTIFY", c.sound);
    SetParam("TRENDLINE_ALERTVISUALNOTIFY", c.visual);
    SetParam("TRENDLINE_ALERTAVERYTICK", c.everyTick);
    SetParam("TRENDLINE_ALERTVISUALPOPUP", c.popup);
    // BE has to find Bell: the stored name is matched by its beginning and without regard to case.
    SetParam("TRENDLINE_ALERTAUDIOFILE", "BE");
    Open([&](CDrawPropMainDlg& d) {
      CDrawPropAlertDlg* page = d.m_pAlertPage;
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->m_comboSound.GetCount(), 3);
      EXPECT_EQ(std::string(Selected(page->m_comboSound)), "Bell");
      EXPECT_EQ(Enabled(page, 362), c.soundEnabled);
      EXPECT_EQ(Enabled(page, 366), c.soundEnabled);
      EXPECT_EQ(Enabled(page, 358), c.soundEnabled);
      EXPECT_EQ(Enabled(page, 363), c.listEnabled);
      EXPECT_EQ(Enabled(page, 364), c.listEnabled);
      EXPECT_EQ(Enabled(page, 365), c.listEnabled);
      EXPECT_EQ(Enabled(page, 367), c.kindEnabled);
      EXPECT_TRUE(Enabled(page, 369));
      EXPECT_EQ(page->m_nJudging, c.judging);
      EXPECT_EQ(page->m_nVisualKind, c.kind);
    });
  }
}

TEST_F(AlertPageTest, OkWritesTheAlertKeys) {
  // Sound is written as 1 only when a file is selected too: the second case checks the box with an
  // empty selection, gets 0 and keeps old. The third has a file selected but sound off, and the
  // file key is again left alone. The popup key is written only with the visual notice on;
  // otherwise keep survives.
  struct Case {
    bool sound, visual, selectFile;
    int judging, kind;
    const char *audio, *file, *popup, *everyTick;
  } cases[] = {{true, true, true, 0, 0, "1", "alarm", "1", "1"},
               {true, false, false, 1, 1, "0", "old", "keep", "0"},
               {false, true, true, 1, 1, "0", "old", "0", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.audio) + c.file + c.popup);
    SetParam("TRENDLINE_ALERTENABLE", "1");
    SetParam("TRENDLINE_ALERTAUDIOFILE", "old");
    SetParam("TRENDLINE_ALERTVISUALPOPUP", "keep");
    Open([&](CDrawPropMainDlg& d) {
      CDrawPropAlertDlg* page = d.m_pAlertPage;
      page->CheckDlgButton(362, c.sound);
      page->CheckDlgButton(366, c.visual);
      // The offset picks the button and the key is its reverse: judging 0 checks 358 and writes
      // every tick as 1, judging 1 checks 359 and writes 0.
      page->CheckRadioButton(358, 359, 358 + c.judging);
      page->CheckRadioButton(367, 368, 367 + c.kind);
      page->CheckDlgButton(360, BST_CHECKED);
      page->m_comboSound.SetCurSel(c.selectFile ? page->m_comboSound.FindStringExact(-1, "alarm") : -1);
      d.OnOK();
    });
    EXPECT_EQ(Param("TRENDLINE_ALERTENABLE"), "1");
    EXPECT_EQ(Param("TRENDLINE_ALERTAUDIONOTIFY"), c.audio);
    EXPECT_EQ(Param("TRENDLINE_ALERTAUDIOFILE"), c.file);
    EXPECT_EQ(Param("TRENDLINE_ALERTVISUALNOTIFY"), c.visual ? "1" : "0");
    EXPECT_EQ(Param("TRENDLINE_ALERTVISUALPOPUP"), c.popup);
    EXPECT_EQ(Param("TRENDLINE_ALERTAVERYTICK"), c.everyTick);
    EXPECT_EQ(Param("TRENDLINE_ALERTHITINVALID"), "1");
  }
}

TEST_F(AlertPageTest, SoundsAreTestedAddedWithoutClashesAndDeleted) {
  SetParam("TRENDLINE_ALERTENABLE", "1");
  SetParam("TRENDLINE_ALERTAUDIONOTIFY", "1");
  const fs::path outside = home_ / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "gong.wav") << "RIFF";
  std::ofstream(outside / "chime.wav") << "other";
  Open([&](CDrawPropMainDlg& d) {
    CDrawPropAlertDlg* page = d.m_pAlertPage;
    // No ALERTAUDIOFILE was set, so the combo starts without a selection. With sounds_ still empty
    // after this click, the one sound counted later belongs to chime alone.
    Click(page, 365);
    EXPECT_TRUE(sounds_.empty()) << "nothing selected, nothing played";
    page->m_comboSound.SetCurSel(page->m_comboSound.FindStringExact(-1, "chime"));
    Click(page, 365);
    ASSERT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(fs::path(sounds_[0]).filename(), "chime.wav");
    // Same name as a sound already in the folder but different content: the add must be refused
    // with a box and leave the list at 3.
    chosenFile_ = (outside / "chime.wav").string();
    Click(page, 364);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], FGetIdMsg("MCTW_EXISTSAMEFILE"));
    EXPECT_EQ(page->m_comboSound.GetCount(), 3);
    // A new name is copied in and the list grows to 4, while chime stays selected. The click on
    // 369 below depends on that, as it deletes the selected sound.
    chosenFile_ = (outside / "gong.wav").string();
    Click(page, 364);
    EXPECT_EQ(page->m_comboSound.GetCount(), 4);
    EXPECT_EQ(std::string(Selected(page->m_comboSound)), "chime") << "the selection stays";
    EXPECT_TRUE(fs::exists(home_ / "data" / "sound" / "gong.wav"));
    Click(page, 369);
    EXPECT_FALSE(fs::exists(home_ / "data" / "sound" / "chime.wav"));
    EXPECT_EQ(page->m_comboSound.GetCount(), 3);
  });
  // The first byte of RIFF shows that the content was copied and not just the name.
  EXPECT_EQ(std::ifstream(home_ / "data" / "sound" / "gong.wav").peek(), 'R');
}

TEST_F(AlertPageTest, WithoutASoundFolderTheListIsEmptyAndNoSoundIsStored) {
  // Removed after SetUp, which has put three sounds there, and before Open, so the dialog starts
  // without the folder.
  fs::remove_all(home_ / "data" / "sound");
  SetParam("TRENDLINE_ALERTENABLE", "1");
  SetParam("TRENDLINE_ALERTAUDIONOTIFY", "1");
  SetParam("TRENDLINE_ALERTAUDIOFILE", "chime");
  Open([&](CDrawPropMainDlg& d) {
    EXPECT_EQ(d.m_pAlertPage->m_comboSound.GetCount(), 0);
    EXPECT_TRUE(d.m_pAlertPage->IsDlgButtonChecked(362));
    d.OnOK();
  });
  // The sound box is still checked, but with nothing selected OK writes 0. The name chime stays in
  // the map, so a folder that is missing for a while does not cost the user the stored choice.
  EXPECT_EQ(Param("TRENDLINE_ALERTAUDIONOTIFY"), "0");
  EXPECT_EQ(Param("TRENDLINE_ALERTAUDIOFILE"), "chime");
}

}  // namespace
