// The chart style dialog: its preview, the style list and files (".dcu"
// key by key through the three pages, "QCChartDefStyle.csd" bytes), Apply,
// OK and Cancel on the source chart, and the pages' own rules.
#include "ChartSetFixture.h"

#pragma GCC visibility push(hidden)
#include "ChartFontDlg.h"
#include "ChartOptionPage.h"
#include "ChartPriceStylePage.h"
#include "ChartSetupPage.h"
#include "ChartStyleDlg.h"
#include "ChartTypeSettingPage.h"
#pragma GCC visibility pop

#include <fstream>
#include <sstream>

#include "../../dialogs/settings/ChartSettingSeries.h"
#include "ChartScreenUtil.h"
#include "Formula.h"
#include "QCChartCompanions.h"
#include "NewStyleNameDlg.h"
#include "strevo2.h"
#include "qntest/QtApplication.h"

namespace {

// Drives the style dialog, whose pages edit a preview chart of their own and touch the source
// chart only at Apply or OK. Style files are written below the test's home, user styles in
// user/chart/style and shipped ones in data/style, and are read back as text to check what the
// pages stored. Name dialogs and message boxes are answered by hooks, which have to be in place
// before the click that opens them. Most tests use the fixture's dialog; those that loop over
// cases build a new one per round.
QNTEST_QT_APPLICATION();
const auto* const kHome = screenbits::InstallHome(chartset::kMessages);

using screenbits::kStillOpen;

// Besides the dialog it keeps the state of the scripted name dialog: the answers still to give and
// how often it was asked. Its helpers read the style list and the style files in a form that is
// easy to compare.
class StyleDlg : public chartset::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    // Registered before a dialog opens, because the preview is expected to have a price indicator
    // of its own and not to borrow the chart's.
    QN2::RegisterFormula("OHLC", "bid", QN2::NewOHLCFormula);
    dlg_.m_pChartCtrl = chart_;
  }
  INT_PTR Open(const std::function<void()>& body) { return RunDialog(dlg_, body); }
  // Answers the next modal dialogs (the name dialog) in order.
  void AnswerNames(std::vector<std::string> names) {
    names_ = std::move(names);
    // The hook keeps this, so a test has to clear it before the fixture goes away. Windows other
    // than the name dialog get nullopt and run as usual.
    platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dialog = dynamic_cast<CNewStyleNameDlg*>(loop.window);
      if (!dialog) return std::nullopt;
      ++asked_;
      // When the names have run out, the dialog is cancelled. The count has gone up by then, so an
      // empty list still gives asked_ 1. This also ends a dialog that asks more often than planned
      // instead of looping.
      if (names_.empty()) return IDCANCEL;
      dialog->m_strName = names_.front().c_str();
      names_.erase(names_.begin());
      return IDOK;
    });
  }
  // A star is added where the item data is not zero, which marks a user style. Name, origin and
  // order can then be checked in one comparison.
  std::vector<std::string> Styles() {
    std::vector<std::string> items;
    for (int i = 0; i < dlg_.m_lbStyles.GetCount(); ++i) {
      CString text;
      dlg_.m_lbStyles.GetText(i, text);
      items.push_back(text.str() + (dlg_.m_lbStyles.GetItemData(i) ? "*" : ""));
    }
    return items;
  }
  // SelectString takes the first item that begins with the name, so a style must not share its
  // beginning with an earlier one. The notification is sent by hand because selecting from code
  // raises none, and it is what loads the style.
  void Select(const char* name) {
    dlg_.m_lbStyles.SelectString(-1, name);
    Command(dlg_, 4346, LBN_SELCHANGE);
  }
  // The keys of a style file in their order.
  std::vector<std::string> Keys(const std::string& relative) {
    std::vector<std::string> keys;
    std::istringstream in(ReadFile(relative));
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      // Section headers are left out, so keys of different sections form one list in file order. A
      // line with '=' cannot be empty, which makes line[0] valid here.
      if (eq != std::string::npos && line[0] != '[') keys.push_back(line.substr(0, eq));
    }
    return keys;
  }
  // Returns "(none)" for a missing key, so that it can be told from a key with an empty value.
  std::string Key(const std::string& relative, const std::string& section, const std::string& key) {
    std::istringstream in(ReadFile(relative));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      // getline cuts at the line feed and leaves the carriage return of a CRLF file at the end,
      // where it would spoil the header comparison and the value.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Another header switches inside off again, so a key of the same name in a later section is
      // not taken.
      if (!line.empty() && line[0] == '[') inside = line == "[" + section + "]";
      else if (inside && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "(none)";
  }
  CChartStyleDlg dlg_;
  std::vector<std::string> names_;
  int asked_ = 0;
  using Items = std::vector<std::string>;
};

TEST_F(StyleDlg, OpensWithAPreviewOfRealCandlesAndThreePages) {
  Open([&] {
    ASSERT_NE(dlg_.m_pPreview, nullptr);
    ASSERT_NE(dlg_.m_pPreviewPrice, nullptr) << "the preview's price indicator";
    EXPECT_EQ(dlg_.m_tab.GetItemCount(), 3);
    EXPECT_TRUE(dlg_.m_pSetupPage->IsWindowVisible());
    EXPECT_FALSE(dlg_.m_pPriceStylePage->IsWindowVisible());
    EXPECT_EQ(dlg_.m_pPreview->GetChartOption(502), 1) << "a passive preview";
    EXPECT_EQ(dlg_.m_pPreview->GetOHLCData(0)->GetALength(), 298) << "the sample candles";
    Keep(dlg_, "chart_style_setup");
    dlg_.m_tab.SetCurSel(2);
    // SetCurSel changes the tab but raises no TCN_SELCHANGE, and the pages are switched in answer
    // to that message. It is therefore built and sent here. The same header serves the second
    // switch, since it names the control and not the tab.
    NMHDR header{dlg_.m_tab.m_hWnd, 4629, TCN_SELCHANGE};
    dlg_.SendMessage(WM_NOTIFY, 4629, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(dlg_.m_pPriceStylePage->IsWindowVisible());
    Keep(dlg_, "chart_style_price");
    dlg_.m_tab.SetCurSel(1);
    dlg_.SendMessage(WM_NOTIFY, 4629, reinterpret_cast<LPARAM>(&header));
    Keep(dlg_, "chart_style_options");
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(StyleDlg, ListsUserStylesAndShippedOnesWithoutAUserStyleOfTheirName) {
  // The names are compared with case ignored: the user's "day" hides the shipped "Day". The sort
  // ignores case too, since by character codes "Night" would come before "day". The .txt file is
  // no style and stays out.
  WriteFile("user/chart/style/Night.dcu", "[SECTION_CHARTPROPERTY]\n");
  WriteFile("user/chart/style/day.dcu", "[SECTION_CHARTPROPERTY]\n");
  WriteFile("data/style/Day.dcu", "[SECTION_CHARTPROPERTY]\n");
  WriteFile("data/style/Classic.dcu", "[SECTION_CHARTPROPERTY]\n");
  WriteFile("data/style/notastyle.txt", "x");
  Open([&] {
    EXPECT_EQ(Styles(), (Items{"Classic", "day*", "Night*"})) << "sorted, * = user style";
    EXPECT_EQ(dlg_.m_lbStyles.GetCurSel(), -1);
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(StyleDlg, EachPageWritesItsKeysInOrderAndReadsThemBack) {
  Open([&] {
    // Saves through the path directly, without the list or the name dialog, so that the file holds
    // just what the three pages write.
    dlg_.SaveStyle(CChartStyleDlg::UserStylePath("All"));
    Click(dlg_, IDCANCEL);
  });
  const Items keys = Keys("user/chart/style/All.dcu");
  const Items setup = {"CHART_BACKCOLOR", "CHART_FORECOLOR", "CHART_GRIDIS3D", "CHART_GRID3DCOLOR", "CHART_GRIDCOLOR",
                       "CHART_VERGRIDSHOW", "CHART_HORGRIDSHOW", "CHART_GRIDWIDTH", "CHART_GRIDLINETYPE",
                       "CHART_XAXISSHOW", "CHART_XAXISSHOWLASTTIME", "CHART_LEFTYAXISSHOW", "CHART_RIGHTYAXISSHOW",
                       "CHART_SHOWINDINAME", "CHART_SHOWSYMBOLNAME", "STATUS_LASTDATE", "STATUS_LASTPRICE",
                       "STATUS_NETCHANGE", "STATUS_NETCHANGERATE", "STATUS_INPUTS", "STATUS_INPUTSVERTICAL",
                       "AXIS_LEFTY_BACKCOLOR", "AXIS_LEFTY_FORECOLOR", "AXIS_LEFTY_LINECOLOR", "AXIS_RIGHTY_BACKCOLOR",
                       "AXIS_RIGHTY_FORECOLOR", "AXIS_RIGHTY_LINECOLOR", "AXIS_X_BACKCOLOR", "AXIS_X_FORECOLOR",
                       "AXIS_X_LINECOLOR", "AXIS_FONTSIZE", "AXIS_FONTSTYLE", "AXIS_FONTNAME", "STATUS_FONTSIZE",
                       "STATUS_FONTSTYLE", "STATUS_FONTNAME", "STRING_PRINTTITLE", "STRING_ISPRINTTITLE",
                       "CHART_BACKPICTURESHOW"};
  const Items options = {"CHART_TIMESEPCOLOR", "CHART_TIMESEPWIDTH", "CHART_TIMESEPLINETYPE",
                         "CHART_DAILYTIMESEPSHOW", "CHART_WEEKLYTIMESEPSHOW", "CHART_MONTHLYTIMESEPSHOW",
                         "CHART_MINUTETIMESEPSHOW", "CHART_SHOWHIGHLOW", "CHART_SHOWHIGHLOWLINE",
                         "CHART_SHOWHIGHLOWTIME", "CHART_AUTOSPACEBARS", "CHART_RDBLCLICK_MAXCHART",
                         "CHART_SCROLLBARTYPE", "CHART_XMARGIN_FIXED", "CHART_RIGHTMARGIN", "CHART_VERMARGIN",
                         "CHART_OHLCCHARTYINTERVALTYPE", "CHART_OHLCCHARTYINTERVALCOUNT",
                         "CHART_INDICATORYINTERVALTYPE", "CHART_INDICATORYINTERVALCOUNT", "CHART_HILO_PREVCOUNT",
                         "CHART_HILO_NEXTCOUNT", "HLPOINT_FONTSIZE", "HLPOINT_FONTSTYLE", "HLPOINT_FONTNAME"};
  const Items price = {"OHLC_MISCPROP", "BASECHART_BASETYPE", "BASECHART_TRENDTYPE"};
  // The pages write one after the other: setup, options, price style. A new key has to be added at
  // its place in these lists, because the comparison covers the order as well as the names.
  Items expected = setup;
  expected.insert(expected.end(), options.begin(), options.end());
  expected.insert(expected.end(), price.begin(), price.end());
  EXPECT_EQ(keys, expected);
  // The preview starts with the source chart's style, so an untouched dialog saves exactly that
  // number.
  EXPECT_EQ(Key("user/chart/style/All.dcu", "SECTION_BASECHART", "BASECHART_BASETYPE"),
            std::to_string(chart_->GetChartStyle(0)));
}

TEST_F(StyleDlg, LoadingAStyleFileSetsThePreview) {
  // Colours are hexadecimal without a prefix, so "ff00" is 0xff00. Upper and lower case are mixed
  // on purpose, and some keys are left out, to show how the pages treat both.
  WriteFile("data/style/Green.dcu",
            "[SECTION_CHARTPROPERTY]\nCHART_BACKCOLOR=ff00\nCHART_FORECOLOR=ffffff\nCHART_VERGRIDSHOW=true\n"
            "CHART_HORGRIDSHOW=FALSE\nCHART_SHOWHIGHLOW=true\nCHART_TIMESEPCOLOR=ff\nCHART_HILO_PREVCOUNT=4\n"
            "CHART_HILO_NEXTCOUNT=7\nCHART_RIGHTMARGIN=12\nCHART_OHLCCHARTYINTERVALTYPE=1\n"
            "[SECTION_BASECHART]\nOHLC_MISCPROP=$$$INDI_ISGRADIENT$$$1$$$INDI_OHLCCOLOR0$$$255$$$\n"
            "BASECHART_BASETYPE=2\nBASECHART_TRENDTYPE=-1\n");
  Open([&] {
    CQuorvChartCtrl* p = dlg_.m_pPreview;
    // Values are planted before loading so that the results mean something. Switch 70 must fall
    // from 1 to 0 because "true" is not "TRUE", while option 17 must keep its 1 because the file
    // has no key for it.
    p->SetDisplaySwitch(70, 1);
    p->SetChartOption(17, 1);
    const int priceType = p->GetYAxisIntervalType(-100);
    Select("Green");
    EXPECT_EQ(p->GetChartColor(0), 0xff00u);
    EXPECT_EQ(p->GetDisplaySwitch(36), 1) << "the setup page reads its flags with case ignored";
    EXPECT_EQ(p->GetDisplaySwitch(35), 0);
    EXPECT_EQ(p->GetDisplaySwitch(70), 0) << "the option page needs \"TRUE\" exactly";
    EXPECT_EQ(p->GetDisplaySwitch(72), 1) << "a missing frame key: on";
    EXPECT_EQ(p->GetChartOption(17), 1) << "a missing key leaves the chart's value";
    EXPECT_EQ(p->GetChartColor(6), 0xffu);
    // Mind the crossed numbers: the previous count goes to option 106 and the next count to 105.
    EXPECT_EQ(p->GetChartOption(106), 4);
    EXPECT_EQ(p->GetChartOption(105), 7);
    EXPECT_EQ(p->GetOHLCData(0)->GetBarToRight(), 12);
    EXPECT_EQ(p->GetYAxisIntervalType(-100), priceType) << "a type without its count changes nothing";
    EXPECT_EQ(p->GetChartStyle(0), 2);
    EXPECT_EQ(dlg_.m_pPriceStylePage->GetSelectedBaseChartType(), 2);
    // The text begins with the separator, so the first piece is empty. Skipping that empty key
    // keeps the rest in step: INDI_ISGRADIENT is paired with 1 and INDI_OHLCCOLOR0 with 255.
    EXPECT_EQ(dlg_.m_pPreviewPrice->GetMiscMap().at("INDI_ISGRADIENT"), "1") << "an empty first key is skipped";
    EXPECT_EQ(dlg_.m_pOptionPage->m_editHiLoCount.GetInt(), 4) << "the page shows option 106";
    Click(dlg_, IDCANCEL);
  });
  EXPECT_NE(chart_->GetChartColor(0), 0xff00u) << "Cancel without Apply leaves the chart";
}

TEST_F(StyleDlg, SavingAShippedStyleMakesItAUserStyle) {
  WriteFile("data/style/Classic.dcu", "[SECTION_CHARTPROPERTY]\nCHART_BACKCOLOR=ff\n");
  Open([&] {
    Select("Classic");
    // Saving goes to the user's folder even when the selected style was shipped. The list then
    // shows one starred entry, because the new user file hides the shipped one of the same name.
    Click(dlg_, 4013);
    EXPECT_EQ(Styles(), (Items{"Classic*"}));
    Click(dlg_, IDCANCEL);
  });
  EXPECT_TRUE(Exists("user/chart/style/Classic.dcu"));
  EXPECT_EQ(Key("user/chart/style/Classic.dcu", "SECTION_CHARTPROPERTY", "CHART_BACKCOLOR"), "ff");
  EXPECT_TRUE(Exists("data/style/Classic.dcu")) << "the shipped file stays";
}

TEST_F(StyleDlg, SaveAsNewAsksAgainForAnExistingNameAndCancelWritesNothing) {
  WriteFile("user/chart/style/Night.dcu", "[SECTION_CHARTPROPERTY]\n");
  // The second case runs twice through the name dialog: "night" matches the existing "Night" with
  // case ignored, No asks again, and "Dawn" is free, so asked is 2. For a new name the message
  // answer is not used.
  struct Case {
    const char* name;
    std::vector<std::string> names;
    UINT answer;  // to "exists already"
    int asked;
    Items listed;
    bool written;  // "Dawn.dcu"
  } cases[] = {{"new name", {"Dawn"}, IDYES, 1, {"Dawn*", "Night*"}, true},
               {"existing, No, then a new name", {"night", "Dawn"}, IDNO, 2, {"Dawn*", "Night*"}, true},
               {"existing, Cancel", {"Night"}, IDCANCEL, 1, {"Night*"}, false},
               {"the name dialog cancelled", {}, IDYES, 1, {"Night*"}, false}};
  for (const Case& c : cases) {
    // Earlier cases write Dawn.dcu, so it is removed first. Otherwise the later cases would list
    // it and meet it as an existing name.
    std::filesystem::remove(home_ + "/user/chart/style/Dawn.dcu");
    boxes_.clear();
    asked_ = 0;
    CChartStyleDlg dlg;
    dlg.m_pChartCtrl = chart_;
    platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return static_cast<int>(c.answer);
    });
    // The dialog's resources are looked up in this module while scope lives, so it is declared
    // before Run and outlasts it.
    AfxResourceModule scope("QCChart", 0);
    const INT_PTR result = DialogFixture::Run(dlg, [&] {
      AnswerNames(c.names);
      Click(dlg, 4014);
      // Builds the list as Styles() does, which cannot be used here because it reads the fixture's
      // dialog and not this local one.
      std::vector<std::string> items;
      for (int i = 0; i < dlg.m_lbStyles.GetCount(); ++i) {
        CString text;
        dlg.m_lbStyles.GetText(i, text);
        items.push_back(text.str() + (dlg.m_lbStyles.GetItemData(i) ? "*" : ""));
      }
      EXPECT_EQ(items, c.listed) << c.name;
      platform::mfc::SetModalHook(nullptr);
    });
    // Saving under a new name does not close the dialog, whether it succeeded or was cancelled.
    EXPECT_EQ(result, kStillOpen);
    EXPECT_EQ(asked_, c.asked) << c.name;
    EXPECT_EQ(Exists("user/chart/style/Dawn.dcu"), c.written) << c.name;
  }
}

TEST_F(StyleDlg, DeletingAUserStyleKeepsTheShippedOneOfItsName) {
  WriteFile("user/chart/style/Classic.dcu", "[SECTION_CHARTPROPERTY]\n");
  WriteFile("data/style/Classic.dcu", "[SECTION_CHARTPROPERTY]\n");
  WriteFile("user/chart/style/Zen.dcu", "[SECTION_CHARTPROPERTY]\n");
  // Yes is given to the confirmation, so the deletions go through. The texts are still collected,
  // to show that a click without a selection brings one message and removes nothing.
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    boxes_.push_back(text);
    return IDYES;
  });
  Open([&] {
    Click(dlg_, 4012);
    EXPECT_EQ(boxes_.size(), 1u) << "nothing selected: the message only";
    Select("Classic");
    Click(dlg_, 4012);
    EXPECT_EQ(Styles(), (Items{"Classic", "Zen*"})) << "the shipped style is listed again";
    EXPECT_FALSE(Exists("user/chart/style/Classic.dcu"));
    EXPECT_TRUE(Exists("data/style/Classic.dcu"));
    // Zen has no shipped file of its name, so it leaves the list for good, while Classic came back
    // without its star.
    Select("Zen");
    Click(dlg_, 4012);
    EXPECT_EQ(Styles(), (Items{"Classic"}));
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(StyleDlg, OkCarriesTheLookAndTheDefaultFilesOnlyWhenAsked) {
  // The order matters: 0 runs first, while the profile is still empty. After the round with 1 the
  // profile holds "9" and the check for the unasked case could not hold. The last round also
  // leaves the file that is read below.
  for (int setDefault : {0, 1}) {
    std::filesystem::remove_all(home_ + "/user/chart/style");
    CChartStyleDlg dlg;
    dlg.m_pChartCtrl = chart_;
    const INT_PTR result = RunDialog(dlg, [&] {
      // One change is made in the preview chart and one in a page's edit field. OK has to collect
      // both before it writes to the source chart.
      dlg.m_pPreview->SetChartColor(0, RGB(1, 2, 3));
      dlg.m_pOptionPage->m_editRightMargin.SetValue(9);
      dlg.CheckDlgButton(4616, setDefault);
      Click(dlg, IDOK);
    });
    ASSERT_EQ(result, IDOK) << setDefault;
    EXPECT_EQ(chart_->GetChartColor(0), RGB(1, 2, 3));
    EXPECT_EQ(data_->GetBarToRight(), 9);
    EXPECT_TRUE(dlg.m_bRelayout);
    EXPECT_EQ(Exists("user/chart/style/QCChartDefStyle.csd"), setDefault == 1);
    EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_BARTORIGHT").str(),
              setDefault ? "9" : "");
  }
  // Two length-prefixed strings: the settings text and the indicator pairs.
  const std::string bytes = ReadFile("user/chart/style/QCChartDefStyle.csd");
  ASSERT_GT(bytes.size(), 3u);
  size_t at = 0;
  // Reads a text with its length in front. Lengths below 255 take one byte; 0xFF announces two
  // more bytes, the low one first, so FF 2C 01 means 0x2C + 0x01 * 256 = 300. The position at
  // moves past the text, so the order of the calls is the order in the file.
  auto next = [&]() {
    // The cast keeps a byte of 0xFF at 255. From a signed char it would become a huge size_t and
    // the test for the long form would fail.
    size_t length = static_cast<unsigned char>(bytes[at++]);
    if (length == 0xFF) {
      length = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
      at += 2;
    }
    std::string text = bytes.substr(at, length);
    at += length;
    return text;
  };
  const std::string settings = next();
  const std::string pairs = next();
  EXPECT_EQ(at, bytes.size()) << "nothing after the two strings";
  EXPECT_NE(settings.find("CHART_VISIBLEDATACNT"), std::string::npos) << "with the visible-bar count";
  EXPECT_EQ(qcchart::ReadDefaultStyleSettings().str(), settings) << "the screen's reader takes string 1";
  EXPECT_EQ(pairs, qcchart::IndicatorPropertyPairs(Price()));
}

// A default style file cut or with bytes after its two texts gives nothing
// of itself: the user is told which file, and the shipped default (or the
// built-in style when there is none) is used; the whole file reads back.
TEST_F(StyleDlg, ADamagedDefaultStyleFileIsToldAndGivesNothing) {
  // A length of 8 for "user set" and of 5 for "a$$$b", 15 bytes in all. The second literal is
  // split because a hexadecimal escape takes in the digits that follow, and the letter a is one.
  const std::string whole = std::string("\x08user set") + "\x05" "a$$$b";
  // A first length of 9 swallows the second length byte as text. The next byte, the letter a with
  // value 97, is then read as a length, and only four bytes are left in the file.
  const std::string longer = std::string("\x09user set") + "\x05" "a$$$b";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in the settings", whole.substr(0, 4)},
      {"cut in the pairs", whole.substr(0, whole.size() - 2)},
      {"a length beyond the file", longer},
      {"garbage after the end", whole + "x"},
  };
  std::vector<std::string> boxes;
  const platform::MessageBoxHook previous =
      platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
      });
  const std::string user = "user/chart/style/QCChartDefStyle.csd";
  // Runs without the shipped file first, since it stays in place once written. An empty result in
  // that round means the built-in style.
  for (bool shipped : {false, true}) {
    // Holds the settings text alone, with no pairs after it, and is still accepted: the single
    // message expected below is the one about the user's file.
    if (shipped) WriteFile("data/style/QCChartDefStyle.csd", "\x07shipped");
    for (const auto& c : cases) {
      boxes.clear();
      WriteFile(user, c.bytes);
      EXPECT_EQ(qcchart::ReadDefaultStyleSettings().str(), shipped ? "shipped" : "") << c.name;
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_NE(boxes[0].find("damaged: "), std::string::npos) << c.name << ": " << boxes[0];
      EXPECT_NE(boxes[0].find("QCChartDefStyle.csd"), std::string::npos) << c.name << ": " << boxes[0];
    }
  }
  // With the user's file whole again its text wins, although the shipped file still exists, and no
  // message appears.
  boxes.clear();
  WriteFile(user, whole);
  EXPECT_EQ(qcchart::ReadDefaultStyleSettings().str(), "user set");
  EXPECT_TRUE(boxes.empty());
  // The hook refers to the local boxes, so the former one has to be put back before this test
  // returns.
  platform::SetMessageBoxHook(previous);
}

TEST_F(StyleDlg, CancelAfterApplyGivesTheChartItsLookBack) {
  const COLORREF before = chart_->GetChartColor(0);
  const INT_PTR result = Open([&] {
    dlg_.m_pPreview->SetChartColor(0, RGB(9, 8, 7));
    // Apply changes the source chart while the dialog stays open. The dialog therefore has to
    // remember the look from before, or the Cancel that follows would have nothing to restore.
    Click(dlg_, 4044);
    EXPECT_EQ(chart_->GetChartColor(0), RGB(9, 8, 7)) << "Apply";
    Click(dlg_, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(chart_->GetChartColor(0), before);
}

TEST_F(StyleDlg, TheOptionPageForcesWidthOneForDashedSeparators) {
  Open([&] {
    CChartOptionPage& page = *dlg_.m_pOptionPage;
    // Code is the entry in the style combo and pen the line style that reaches the chart; the two
    // number differently, as 27 gives pen 2. The solid line comes last, so that it has to enable
    // the width combo again.
    struct Case {
      int code;
      int pen;
      bool widthEnabled;
    } cases[] = {{2, 1, false}, {27, 2, false}, {3, 3, false}, {4, 4, false}, {1, 0, true}};
    for (const Case& c : cases) {
      page.m_cbSepStyle.SelectStyle(c.code);
      Command(page, 4719, CBN_SELCHANGE);
      EXPECT_EQ(dlg_.m_pPreview->GetChartLineStyle(5), c.pen) << c.code;
      EXPECT_EQ(page.m_cbSepWidth.IsWindowEnabled() != 0, c.widthEnabled) << c.code;
      if (!c.widthEnabled) {
        // An ordinary Windows pen keeps its dashes only at width 1, so the page sets that width
        // itself and does not just lock the combo.
        EXPECT_EQ(dlg_.m_pPreview->GetChartSize(5), 1) << c.code;
      }
    }
    // Clearing the switch for the high and low labels disables the controls that depend on it,
    // among them the font button 301.
    page.CheckDlgButton(4068, 0);
    Command(page, 4068, BN_CLICKED);
    for (int id : {4071, 301, 357, 4328, 4331, 279}) EXPECT_FALSE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(StyleDlg, TheSetupPageKeepsTheTrendLineVisibleAndTheAxesWithTheBackground) {
  Open([&] {
    CChartSetupPage& page = *dlg_.m_pSetupPage;
    // Background and trend line are given the same blue, which would make the line invisible. The
    // page answers by moving the trend line, entry 2, to the text colour in entry 1.
    dlg_.m_pPreview->SetChartColor(2, RGB(0, 0, 255));
    page.m_btnBack.SetColor(RGB(0, 0, 255));
    // SetColor only stores the colour in the button. This message, with the colour and the
    // button's id, is what the page acts on.
    page.SendMessage(2025, RGB(0, 0, 255), 4040);
    EXPECT_EQ(dlg_.m_pPreview->GetChartColor(2), dlg_.m_pPreview->GetChartColor(1)) << "trend line = text colour";
    // While box 4624 is clear, the three axis backgrounds follow the chart's background. Checked,
    // as below, they take the colour of their own button instead.
    for (UINT entry : {20u, 23u, 26u}) EXPECT_EQ(dlg_.m_pPreview->GetChartColor(entry), RGB(0, 0, 255)) << entry;
    page.CheckDlgButton(4624, 1);
    page.m_btnAxisBack.SetColor(RGB(5, 5, 5));
    Command(page, 4624, BN_CLICKED);
    for (UINT entry : {20u, 23u, 26u}) EXPECT_EQ(dlg_.m_pPreview->GetChartColor(entry), RGB(5, 5, 5)) << entry;
    page.m_cbGridStyle.SelectStyle(27);
    Command(page, 4609, CBN_SELCHANGE);
    EXPECT_EQ(page.m_cbGridWidth.GetCurSel(), 0);
    EXPECT_FALSE(page.m_cbGridWidth.IsWindowEnabled());
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(StyleDlg, ThePriceStylePageUnifiesAndCarriesTheStyleToTheChart) {
  const INT_PTR result = Open([&] {
    CChartPriceStylePage& page = *dlg_.m_pPriceStylePage;
    // Selects by the base style number kept as item data, not by position, so the test does not
    // depend on the order of the list.
    qcchart::ListBoxSelectByData(page.m_lbBaseStyles.m_hWnd, 0);
    Command(page, 236, LBN_SELCHANGE);
    ASSERT_EQ(page.m_lbColorItems.GetCount(), 6);
    page.m_btnColor.SetColor(RGB(200, 100, 0));
    page.m_cbWidth.SetCurSel(1);
    // Colour and width are set first and the box is ticked last, because its handler spreads the
    // values the controls hold at that moment over the colour items of the style.
    page.CheckDlgButton(241, 1);
    Command(page, 241, BN_CLICKED);
    for (const auto& item : CChartTypeSettingPage::ColorItemsOf(0, CChartTypeSettingPage::kArea)) {
      EXPECT_EQ(dlg_.m_pPreview->GetOhlcChartColor(item.index, 0), static_cast<int>(RGB(200, 100, 0)));
      // Combo index 1 stands for width 2, but only items of kind 1 take it. Kind 5 is expected at
      // 0 and the remaining kinds at 1.
      EXPECT_EQ(dlg_.m_pPreview->GetOhlcChartWidth(item.index, 0), item.kind == 1 ? 2 : item.kind == 5 ? 0 : 1);
    }
    EXPECT_EQ(dlg_.m_pPreviewPrice->GetMiscMap().at("INDI_OHLCALLOPTION0"), "1");
    qcchart::ListBoxSelectByData(page.m_lbBaseStyles.m_hWnd, 13);
    Command(page, 236, LBN_SELCHANGE);
    EXPECT_EQ(page.m_lbColorItems.GetCount(), 1);
    EXPECT_FALSE(page.m_cbTrend.IsWindowEnabled()) << "swing takes no trend type";
    EXPECT_FALSE(page.GetDlgItem(241)->IsWindowEnabled());
    qcchart::ListBoxSelectByData(page.m_lbBaseStyles.m_hWnd, 2);
    Command(page, 236, LBN_SELCHANGE);
    qcchart::ComboSelectByData(page.m_cbTrend.m_hWnd, 12);
    Command(page, 237, CBN_SELCHANGE);
    // The style bit is tested instead of IsWindowVisible, which also depends on the parents: the
    // price page lies behind the setup page here, so it would report false.
    EXPECT_TRUE(page.GetDlgItem(258)->GetStyle() & WS_VISIBLE) << "turning prices of a new price trend";
    EXPECT_TRUE(page.GetDlgItem(245)->IsWindowEnabled());
    dlg_.CheckDlgButton(4616, 1);
    // The mode belongs to the chart, but OK carries the preview's properties over. It is set on
    // both sides, and the value on the chart must still be there afterwards.
    Price()->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "2");
    dlg_.m_pPreviewPrice->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "2");
    Click(dlg_, IDOK);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(chart_->GetChartStyle(0), 2);
  EXPECT_EQ(chart_->GetBaseChartStyle(0), 12);
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_BASETYPE").str(), "2");
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_TRENDTYPE").str(), "12");
  // In the property texts a colour is a decimal number: 200 + 100 * 256 = 25800. The style file's
  // own colour keys use hexadecimal.
  EXPECT_EQ(Price()->GetMiscMap().at("INDI_OHLCCOLOR0"), std::to_string(RGB(200, 100, 0)));
  EXPECT_EQ(Price()->GetMiscMap().at("INDI_YSCALEMINMAX_TYPE"), "2") << "the chart keeps its y-scale mode";
}

}  // namespace

namespace {

TEST_F(StyleDlg, AnUnwritableDefaultStyleFileKeepsTheDialogOpenAndCancelRestores) {
  const COLORREF before = chart_->GetChartColor(0);
  std::filesystem::create_directories(home_ + "/user/chart/style/QCChartDefStyle.csd");  // a folder in its place
  const INT_PTR result = Open([&] {
    dlg_.m_pPreview->SetChartColor(0, RGB(4, 4, 4));
    dlg_.m_pOptionPage->m_editRightMargin.SetValue(7);
    dlg_.CheckDlgButton(4616, 1);
    // OK works in the order chart, profile, file. When the file fails, the first two are already
    // changed, so the dialog stays open and Cancel can still take the colours back.
    Click(dlg_, IDOK);
    EXPECT_EQ(boxes_, (Items{"cannot save"}));
    EXPECT_EQ(chart_->GetChartColor(0), RGB(4, 4, 4)) << "applied already";
    Click(dlg_, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(chart_->GetChartColor(0), before);
  EXPECT_EQ(data_->GetBarToRight(), 7) << "the right margins set by Apply stay";
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_BARTORIGHT").str(), "7");
}

TEST_F(StyleDlg, TheLabelFontButtonRunsTheFontDialog) {
  Open([&] {
    CChartOptionPage& page = *dlg_.m_pOptionPage;
    // Stands in for the user in the font dialog: it checks that the dialog starts with the
    // preview's size, fills in new values and confirms.
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* font = dynamic_cast<CChartFontDlg*>(loop.window);
      if (!font) return std::nullopt;
      EXPECT_EQ(font->m_nSize, dlg_.m_pPreview->GetChartSize(44));
      font->m_strFontName = "Serif";
      font->m_nSize = 14;
      font->m_nStyle = 3;
      return IDOK;
    });
    // The label switch is turned on first, since the font button is disabled without it.
    page.CheckDlgButton(4068, 1);
    Command(page, 4068, BN_CLICKED);
    Click(page, 301);
    // Removed before the lambda ends, because the hook refers to its surroundings and would
    // otherwise answer later dialogs.
    platform::mfc::SetModalHook(nullptr);
    EXPECT_EQ(dlg_.m_pPreview->GetHLPointFontName(), "Serif");
    EXPECT_EQ(dlg_.m_pPreview->GetChartSize(44), 14);
    EXPECT_EQ(dlg_.m_pPreview->GetHLPointFontStyle(), 3);
    Click(dlg_, IDCANCEL);
  });
}

}  // namespace

namespace {

TEST_F(StyleDlg, AStyleSavedAndLoadedAgainGivesThePagesTheirValuesBack) {
  Open([&] {
    CQuorvChartCtrl* p = dlg_.m_pPreview;
    // A row is one preview value that has to survive the file. saved and other differ, so the
    // result cannot be right by chance.
    struct Value {
      std::function<void(int)> set;
      std::function<int()> get;
      int saved, other;
    } values[] = {
        {[p](int v) { p->SetChartColor(0, static_cast<COLORREF>(v)); }, [p] { return static_cast<int>(p->GetChartColor(0)); },
         0x123456, 0x10},
        {[p](int v) { p->SetDisplaySwitch(36, v); }, [p] { return p->GetDisplaySwitch(36); }, 0, 1},
        {[p](int v) { p->SetChartSize(42, v); }, [p] { return p->GetChartSize(42); }, 13, 9},
        {[p](int v) { p->SetChartColor(6, static_cast<COLORREF>(v)); }, [p] { return static_cast<int>(p->GetChartColor(6)); },
         0xabcdef, 0x20},
        {[p](int v) { p->SetTimeSepShow(1, v); }, [p] { return p->GetTimeSepShow(1); }, 1, 0},
        {[p](int v) { p->SetChartOption(12, v); }, [p] { return p->GetChartOption(12); }, 15, 3},
        {[p](int v) { p->SetChartOption(106, v); }, [p] { return p->GetChartOption(106); }, 6, 2},
        {[p](int v) { p->SetChartStyleOnly(v, 0); }, [p] { return p->GetChartStyle(0); }, 5, 0},
    };
    for (const Value& v : values) v.set(v.saved);
    // The preview was changed behind the pages' backs, so both are refreshed from it before
    // saving. Otherwise old values in their controls could end up in the file.
    dlg_.m_pOptionPage->ReadFromChart();
    dlg_.m_pPriceStylePage->LoadFromIndicator();
    dlg_.m_pPreviewPrice->SetMiscProp("INDI_OHLCCOLOR30", "255");
    dlg_.SaveStyle(CChartStyleDlg::UserStylePath("Round"));
    // Without this step a LoadStyle that did nothing would pass, as the preview would still hold
    // the saved values.
    for (const Value& v : values) v.set(v.other);
    dlg_.m_pPreviewPrice->SetMiscProp("INDI_OHLCCOLOR30", "0");
    dlg_.LoadStyle(CChartStyleDlg::UserStylePath("Round"));
    int i = 0;
    for (const Value& v : values) EXPECT_EQ(v.get(), v.saved) << "value " << i++;
    EXPECT_EQ(dlg_.m_pPreviewPrice->GetMiscMap().at("INDI_OHLCCOLOR30"), "255");
    // The colour 0x123456 is stored as its hexadecimal digits without a prefix, and a switch of 0
    // as the word FALSE.
    EXPECT_EQ(Key("user/chart/style/Round.dcu", "SECTION_CHARTPROPERTY", "CHART_BACKCOLOR"), "123456");
    EXPECT_EQ(Key("user/chart/style/Round.dcu", "SECTION_CHARTPROPERTY", "CHART_VERGRIDSHOW"), "FALSE");
    Click(dlg_, IDCANCEL);
  });
}

}  // namespace

namespace {

TEST_F(StyleDlg, OddPropertyTextsOfAStyleFileAddNothing) {
  // added counts new properties against the state before the loop. A key without a value, as in
  // "INDI_X$$$", still adds one entry, while separators alone add none.
  struct Case {
    const char* text;
    size_t added;
  } cases[] = {{"", 0}, {"$$$", 0}, {"$$$$$$", 0}, {"INDI_X$$$", 1}, {"INDI_X$$$7$$$INDI_Y$$$8$$$", 2}};
  Open([&] {
    const size_t before = dlg_.m_pPreviewPrice->GetMiscMap().size();
    size_t expected = before;
    for (const Case& c : cases) {
      WriteFile("data/style/Odd.dcu", std::string("[SECTION_BASECHART]\nOHLC_MISCPROP=") + c.text + "\n");
      EXPECT_EQ(dlg_.m_pPriceStylePage->LoadStyle(CChartStyleDlg::ShippedStylePath("Odd")), 1);
      // Properties from earlier rounds stay, so the sizes do not add up: the last text brings
      // INDI_X again and only INDI_Y is new, which makes before + 2 and not before + 3.
      expected = std::max(expected, before + c.added);
      EXPECT_EQ(dlg_.m_pPreviewPrice->GetMiscMap().size(), expected) << "\"" << c.text << "\"";
    }
    EXPECT_EQ(dlg_.m_pPreviewPrice->GetMiscMap().at("INDI_Y"), "8");
    EXPECT_EQ(dlg_.m_pPriceStylePage->LoadStyle(""), 0) << "an empty path";
    Click(dlg_, IDCANCEL);
  });
}

}  // namespace
