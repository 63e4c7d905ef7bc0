// The chart type and symbol handlers: the period radio group restricted
// to the default period and restored, with the chart's manager and without
// one; a symbol exported to a tab's first page; a chart opened from a
// board with the board's values.
#include <optional>

#include "HandlerScreen.h"
#include "platform/mfc/app.h"

namespace {

// The period group: buttons p1, p2, p3 (default p1) and their holder.
constexpr const char* kPeriods = R"(
  <cell name="holder" left="0" top="0" width="40" height="20"/>
  <cell name="other" left="0" top="0" width="0" height="0"/>
  <radio name="p1" left="440" top="26" width="40" height="20" text="1" value="1"/>
  <radio name="p2" left="480" top="26" width="40" height="20" text="5" value="5"/>
  <radio name="p3" left="520" top="26" width="40" height="20" text="15" value="15"/>
  <cell name="gap" left="0" top="0" width="0" height="0" param="mng|holder|other|p%d|x|1|1;2;3"/>
  <cell name="type" left="0" top="0" width="0" height="0" param="mng|holder|other|p%d|x|1|1;2;3"/>
  <cell name="short" left="0" top="0" width="0" height="0" param="mng|holder|other|p%d|x|1"/>
  <cell name="noMng" left="0" top="0" width="0" height="0" param="nomng|holder|other|p%d|x|1|2;3"/>
  <cell name="nomng" left="0" top="0" width="0" height="0"/>
)";

// The tab's `newitem` names the file OpenChartPage writes, so the two names must stay the same.
// `exp` gives a tab and a control name, `expShort` the tab alone, and `openNone` lists x and y,
// names this board does not have, with scode and bcnt.
constexpr const char* kBoard = R"(<dialog frame-size="0" width="400" height="200">
  <tab name="tabs" left="0" top="0" width="400" height="150" newitem="scr\\typepage.zsx"/>
  <cell name="exp" left="0" top="160" width="60" height="20" extra-data="tabs|scode"/>
  <cell name="expShort" left="60" top="160" width="60" height="20" extra-data="tabs"/>
  <cell name="pair" left="120" top="160" width="60" height="20" value="EUR/USD"/>
  <cell name="count" left="180" top="160" width="60" height="20" value="300"/>
  <cell name="openNone" left="300" top="160" width="60" height="20" extra-data="scr\FXChart.zsx|x,scode;y,bcnt"/>
</dialog>)";

class ChartType : public charttest::HandlerScreen {
 protected:
  // The base SetUp fetches the list that ListSymbols writes through, so it comes first. A null
  // page fails fatally here, and the test body is then not run.
  void SetUp() override {
    charttest::HandlerScreen::SetUp();
    ListSymbols({"USD/JPY", "EUR/USD"});
    page_ = OpenChartPage("scr/typepage.zsx", kPeriods, "board", kBoard);
    ASSERT_NE(page_, nullptr);
  }
  // A control the page lacks counts as disabled, so a "-" in Enables() can also mean a missing
  // button.
  bool Enabled(const char* name) { return In(page_, name) && In(page_, name)->IsState(NST_DISABLE) != S_OK; }
  std::string Enables() {
    std::string out;
    for (const char* b : {"p1", "p2", "p3"}) out += Enabled(b) ? "+" : "-";
    return out;
  }
  // Borrowed from the tab: it is not released here and is good only while the screen is open.
  IUXControl* page_ = nullptr;
};

// The cases run in order on one page, each starting from the buttons and holder the one before
// left: the third needs the holder the second emptied, and the last still shows the "+--" and "1"
// of the case before it. The last field of `param` fits the buttons that go off: 1;2;3 gives
// "---", while the 2;3 of noMng leaves p1 on.
TEST_F(ChartType, ThePeriodGroupFollowsTheChartType) {
  struct Case {
    const char* name;
    const char* sender;
    const char* handler;
    const char* chartType;
    const char* enables;  // p1 p2 p3 after the step
    // Holder text after the step: the default period while the group is restricted, empty
    // otherwise.
    const char* holder;
  } cases[] = {
      {"a tick chart of one-unit gaps restricts to the default", "gap", "OnTTChg4ChartType", "0", "---", "1"},
      {"another chart type restores", "gap", "OnTTChg4ChartType", "3", "+++", ""},
      {"restoring an empty holder changes nothing", "gap", "OnTTChg4ChartType", "3", "+++", ""},
      {"the time type 1 of a minute chart does not restrict", "type", "OnTGChg4ChartType", "1", "+++", ""},
      {"six fields stop the handler", "short", "OnTTChg4ChartType", "0", "+++", ""},
      {"no manager: the default gap 1 restricts the listed buttons", "noMng", "OnTTChg4ChartType", "0", "+--", "1"},
      {"no manager: another type restores", "noMng", "OnTTChg4ChartType", "2", "+++", ""},
      {"no manager: chart type 1 with the default time type 0 restricts", "noMng", "OnTGChg4ChartType", "1", "+--",
       "1"},
      {"an empty value does nothing", "noMng", "OnTGChg4ChartType", "", "+--", "1"},
  };
  for (const Case& c : cases) {
    IUXControl* sender = In(page_, c.sender);
    ASSERT_NE(sender, nullptr) << c.name;
    PutText(sender, c.chartType, true);
    // The handler answers 1 even when it stops early or does nothing, so only the button states
    // and the holder below tell the cases apart.
    EXPECT_EQ(Run(c.handler, sender), 1) << c.name;
    EXPECT_EQ(Enables(), c.enables) << c.name;
    EXPECT_EQ(Text(In(page_, "holder"), true), c.holder) << c.name;
  }
}

TEST_F(ChartType, ACompareInUseKeepsATickChartsPeriods) {
  // Row 0 of the compare dialog put in use and applied.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    // ScreenOfLoop hands over a reference, released before the hook returns; the controls found
    // with In are borrowed.
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (!screen) return IDOK;
    IUXControl* use = In(In(screen, "mcRow0"), "use");
    IUXCtlCheck* check = nullptr;
    if (use && use->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK) {
      check->put_Checked(VARIANT_TRUE);
      check->Release();
      Run("OnMCUseCheck", use);
    }
    screen->Release();
    return IDOK;
  });
  EXPECT_EQ(Run("OnOpenMultiCtrl", In(page_, "btnCompare")), 1);
  // The hook's lambda captures this test's scope by reference, so it is taken out before the test
  // ends.
  platform::mfc::SetModalHook(nullptr);
  IUXControl* gap = In(page_, "gap");
  PutText(gap, "0", true);
  EXPECT_EQ(Run("OnTTChg4ChartType", gap), 1);
  // The same sender and value gave "---" in the test above, where nothing was compared.
  EXPECT_EQ(Enables(), "+++") << "a tick chart with a compared pair keeps its group";
  EXPECT_EQ(Text(In(page_, "holder"), true), "");
}

TEST_F(ChartType, SymbolsGoToTheFirstPageAndToANewChart) {
  PutText(Find("exp"), "EUR/USD", true);
  EXPECT_EQ(Run("OnExpSCodeChange", Find("expShort")), 0) << "one field";
  EXPECT_EQ(Run("OnExpSCodeChange", Find("exp")), 1);
  EXPECT_EQ(Text(In(page_, "scode"), true), "EUR/USD") << "the first page's gate took it";
  EXPECT_EQ(Run("OnPEMH4SCode", Find("exp")), 0);
  // No listed control of the board: no chart screen opens.
  EXPECT_EQ(Run("OnBrdOpenChart", Find("openNone")), 1);
}

}  // namespace
