// Texts that do not fit their controls at the font chosen: the control
// widens (grows) by what its text lacks, the controls beside (below) it on
// its row (column) move along, its container follows, and a smaller font
// gives the screen file's layout back; a fixed table column widens for its
// cells and a grid's rows keep under its header; what cannot widen is told
// by the cut-text question the window answers.
#include <string>
#include <vector>

#include "ControlScreens.h"
#include "CtlGrid.h"
#include "CtlTab.h"
#include "platform/win.h"
#include "zb_eng/UXGdi.h"
#include "zb_eng/IUXWindow.h"

namespace {

class Fit : public uxtest::ControlScreen {
 protected:
  void TearDown() override {
    if (gdi_) {
      gdi_->InflateFont(0, 0);
      gdi_->Release();
    }
    uxtest::ControlScreen::TearDown();
  }
  void Grow(LONG step) {
    if (!gdi_) {
      ASSERT_EQ(CoCreateInstance(CLSID_UXMngGDI, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngGDI,
                                 reinterpret_cast<void**>(&gdi_)),
                S_OK);
    }
    gdi_->InflateFont(step, 0);
  }
  RECT At(const char* name) { return Rect(Find<IUXControl>(name)); }
  // The width of the screen's window.
  LONG ScreenWidth() {
    RECT r{};
    GetWindowRect(ux::NodeOf(dialog_)->OwnWindow(), &r);
    return r.right - r.left;
  }
  std::vector<std::string> Cut() {
    std::vector<std::string> cut;
    ux::NodeOf(dialog_)->CollectCutTexts("screen", cut);
    return cut;
  }
  IUXMngGDI* gdi_ = nullptr;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

constexpr const char* kRow = R"(<dialog frame-size="0" width="600" height="200">
    <cell name="group" left="0" top="0" width="102" height="20">
      <radio name="long" left="0" top="0" width="40" height="20" text="スタンダード"/>
      <radio name="short" left="40" top="0" width="62" height="20" text="ブルー"/>
    </cell>
    <cell name="beside" left="106" top="0" width="60" height="20" text="右"/>
    <cell name="below" left="0" top="24" width="60" height="20" text="下"/>
    <cell name="edge" left="540" top="0" width="60" height="20" text="端" style="NCS_POSRIGHT"/>
    <button name="tall" left="0" top="50" width="80" height="8" text="高さ"/>
    <cell name="under" left="0" top="60" width="80" height="20" text="下段"/>
    </dialog>)";

TEST_F(Fit, TextsTakeTheRoomTheyNeedAndASmallerFontGivesItBack) {
  ASSERT_NE(Open("row", kRow), nullptr);
  const char* names[] = {"group", "long", "short", "beside", "below", "edge", "tall", "under"};
  std::vector<RECT> small;
  for (const char* name : names) small.push_back(At(name));
  EXPECT_EQ(Joined(Cut()), "");
  const RECT group = At("group"), longer = At("long"), shorter = At("short"), beside = At("beside");
  EXPECT_GT(longer.right - longer.left, 40) << "the long text widened its radio";
  EXPECT_EQ(shorter.left, longer.right) << "its neighbour moved along";
  EXPECT_EQ(shorter.right - shorter.left, 62) << "a text that fits keeps its width";
  EXPECT_EQ(group.right, shorter.right) << "the group holds both";
  EXPECT_EQ(beside.left - group.right, 4) << "the gap to the next control is kept";
  EXPECT_EQ(At("below").left, 0) << "a control on another row stays";
  EXPECT_EQ(At("edge").right, 600) << "a control placed at the right edge stays there";
  const RECT tall = At("tall"), under = At("under");
  EXPECT_GT(tall.bottom - tall.top, 8) << "a text higher than its control grows it";
  EXPECT_EQ(under.top, tall.bottom + 2) << "the control below moves down";

  Grow(4);
  EXPECT_EQ(Joined(Cut()), "") << "the large font";
  EXPECT_GT(At("long").right - At("long").left, longer.right - longer.left);
  EXPECT_GT(At("short").right - At("short").left, 62) << "the short text needs more at the large font";
  EXPECT_EQ(At("beside").left - At("group").right, 4);

  Grow(0);
  for (size_t i = 0; i < std::size(names); ++i) {
    const RECT now = At(names[i]);
    EXPECT_TRUE(now.left == small[i].left && now.top == small[i].top && now.right == small[i].right &&
                now.bottom == small[i].bottom)
        << names[i] << " is back where the small font had it";
  }
}

TEST_F(Fit, AFixedTableColumnWidensForItsCellAndTheWindowTellsWhatStaysCut) {
  ASSERT_NE(Open("table", R"xml(<dialog frame-size="0" width="600" height="200">
    <table name="bar" left="0" top="0" width="120" height="22" row="1" col="2">
      <item cell="0,0" control="button" name="first" width="40" text="ファイル(F)"/>
      <item cell="0,1" control="button" name="second" width="80" text="窓"/>
    </table>
    <cell name="box" left="0" top="40" width="40" height="20">
      <cell name="stretched" left="0" top="0" width="10" height="20" text="伸びて端まで" style="NCS_EXTRIGHT"/>
    </cell>
    </dialog>)xml"),
            nullptr);
  const RECT first = At("first"), second = At("second");
  EXPECT_GT(first.right - first.left, 40) << "the column widened for its text";
  EXPECT_EQ(second.left, first.right);
  EXPECT_EQ(second.right - second.left, 80);
  // A control stretched to its container's edge cannot widen: the window
  // tells of it.
  const std::vector<std::string> cut = Cut();
  ASSERT_EQ(cut.size(), 1u) << Joined(cut);
  EXPECT_NE(cut[0].find("stretched \"伸びて端まで\" needs "), std::string::npos) << cut[0];
  HWND window = uxtest::HostOf(dialog_);
  ASSERT_NE(window, nullptr);
  COPYDATASTRUCT question{ux::kCutTextsQuery, 0, nullptr};
  EXPECT_EQ(SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&question)), 1);
  const std::string name = "second";
  COPYDATASTRUCT where{ux::kControlRectQuery, static_cast<DWORD>(name.size()), const_cast<char*>(name.data())};
  EXPECT_EQ(SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&where)), 1);
  const std::string none = "nosuch";
  COPYDATASTRUCT nowhere{ux::kControlRectQuery, static_cast<DWORD>(none.size()), const_cast<char*>(none.data())};
  EXPECT_EQ(SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&nowhere)), 0);
}


// A control stretched to its container's right edge follows the container
// as a text widens it, and asks it for no room of its own: a second fit at
// the same font (a new skin) keeps the container as wide.
TEST_F(Fit, AControlStretchedToTheEdgeSpansTheWidenedContainer) {
  ASSERT_NE(Open("stretch", R"xml(<dialog frame-size="0" width="600" height="200">
    <cell name="column" left="0" top="0" width="40" height="44">
      <radio name="wide" left="0" top="0" width="40" height="20" text="スタンダード"/>
      <button name="spanning" left="0" top="22" width="40" height="20" text="▲" style="NCS_EXTRIGHT"/>
    </cell>
    </dialog>)xml"),
            nullptr);
  for (const LONG step : {0, 4, 4, 0, 0}) {
    SCOPED_TRACE(step);
    Grow(step);
    const RECT wide = At("wide"), spanning = At("spanning"), column = At("column");
    EXPECT_GT(wide.right - wide.left, 40) << "the text widened its radio";
    EXPECT_EQ(column.right, wide.right) << "the column holds it";
    EXPECT_EQ(spanning.left, column.left);
    EXPECT_EQ(spanning.right, column.right) << "the stretched button spans the column";
  }
}

// A grid's rows are made from its body template after the header has
// fitted its texts: their columns stay under the header's, however far a
// header text widened its column, at each font size.
TEST_F(Fit, AGridsRowsKeepTheirColumnsUnderTheWidenedHeader) {
  ASSERT_NE(Open("grid", R"xml(<dialog frame-size="0" width="600" height="200">
    <grid name="board" left="0" top="0" width="402" height="100">
      <head width="400" height="25" row="1" col="2">
        <item cell="0,0" control="button" name="head_pair" width="40" text="通貨ペアの名前"/>
        <item cell="0,1" control="button" name="head_rate" width="80" text="売"/>
      </head>
      <body width="400" height="25" row="1" col="2">
        <item cell="0,0" control="cell" name="row_pair" width="40"/>
        <item cell="0,1" control="cell" name="row_rate" width="80"/>
      </body>
    </grid>
    </dialog>)xml"),
            nullptr);
  for (const LONG step : {0, 4, 0}) {
    SCOPED_TRACE(step);
    Grow(step);
    const RECT headPair = At("head_pair"), headRate = At("head_rate");
    const RECT rowPair = At("row_pair"), rowRate = At("row_rate");
    EXPECT_GT(headPair.right - headPair.left, 40) << "the header's text widened its column";
    EXPECT_EQ(rowPair.right - rowPair.left, headPair.right - headPair.left) << "the row's column is as wide";
    EXPECT_EQ(rowRate.left, headRate.left) << "the row's next column starts under the header's";
    EXPECT_EQ(rowRate.right - rowRate.left, 80) << "a column whose header fits keeps its width";
    EXPECT_EQ(rowPair.top, headPair.bottom) << "the first row lies right under the header";
  }
}

// The window tells where a named control lies: one of its own scope, or
// else one of a screen nested in it (an imported file's), a name of its
// own scope taking precedence.
// A grid whose header's columns widen past the grid asks its screen for
// the room: the grid, its header and rows and the screen's window grow by
// what the columns lack, and the small font gives the screen file's sizes
// back.
TEST_F(Fit, AGridWidenedPastItsEdgeGrowsAndItsScreenWithIt) {
  ASSERT_NE(Open("widegrid", R"xml(<dialog frame-size="0" width="186" height="120">
    <grid name="board" left="0" top="0" width="180" height="100">
      <head width="178" height="25" row="1" col="2">
        <item cell="0,0" control="button" name="head_pair" width="40" text="通貨ペアの名前"/>
        <item cell="0,1" control="button" name="head_rate" width="80" text="売"/>
      </head>
      <body width="178" height="25" row="1" col="2">
        <item cell="0,0" control="cell" name="row_pair" width="40"/>
        <item cell="0,1" control="cell" name="row_rate" width="80"/>
      </body>
    </grid>
    </dialog>)xml"),
            nullptr);
  ASSERT_NE(ux::NodeOf(dialog_)->OwnWindow(), nullptr);
  const LONG small = ScreenWidth();
  for (const LONG step : {4, 4, 0}) {
    SCOPED_TRACE(step);
    Grow(step);
    auto* grid = dynamic_cast<CUXCtlGrid*>(Find<IUXControl>("board"));
    ASSERT_TRUE(grid && grid->Header());
    const RECT headRate = At("head_rate"), rowRate = At("row_rate"), board = At("board"), header = Rect(grid->Header());
    EXPECT_EQ(Joined(Cut()), "") << "every text whole";
    EXPECT_LE(headRate.right, header.right) << "the header holds its columns";
    EXPECT_LE(header.right, board.right) << "the grid holds its header";
    EXPECT_EQ(rowRate.right, headRate.right) << "the rows as wide";
    if (step == 0) {
      EXPECT_EQ(ScreenWidth(), small) << "the small font gives the window its size back";
      EXPECT_EQ(board.right - board.left, 180);
    } else {
      EXPECT_GT(ScreenWidth(), small) << "the window grew with its grid";
    }
  }
}

// A gate placed in a screen has a window of its own, which draws only the
// engine's controls in it: it widens with their texts as a drawn container
// does, the control beside it moves along and the screen's window grows
// (a chart screen's tool bars ran past their edge at the large font).
TEST_F(Fit, AGatesWindowWidensWithItsControlsAndItsScreenWithIt) {
  ASSERT_NE(Open("gate", R"xml(<dialog frame-size="0" width="150" height="60">
    <export name="bar" left="0" top="0" width="120" height="22">
      <radio name="first" left="0" top="1" width="60" height="20" text="ローソク"/>
      <radio name="last" left="60" top="1" width="60" height="20" text="逆ウォッチ"/>
    </export>
    <cell name="beside" left="124" top="0" width="26" height="22" text="右"/>
    </dialog>)xml"),
            nullptr);
  ASSERT_NE(ux::NodeOf(dialog_)->OwnWindow(), nullptr);
  const LONG small = ScreenWidth();
  const RECT bar = At("bar");
  for (const LONG step : {6, 0}) {
    SCOPED_TRACE(step);
    Grow(step);
    EXPECT_EQ(Joined(Cut()), "") << "every text whole";
    const RECT now = At("bar"), last = At("last"), beside = At("beside");
    EXPECT_LE(last.right, now.right - now.left) << "the gate holds its radios";
    EXPECT_EQ(beside.left - now.right, 4) << "the control beside it moves along";
    if (step == 0) {
      EXPECT_EQ(now.right - now.left, bar.right - bar.left) << "the small font gives the gate its size back";
      EXPECT_EQ(ScreenWidth(), small);
    } else {
      EXPECT_GT(now.right - now.left, bar.right - bar.left) << "the gate widened";
      EXPECT_GT(ScreenWidth(), small) << "the window grew with its gate";
    }
  }
}

// A tab's pages fill it, and a page added once the screen is made (as a
// multi-chart screen adds its charts) is fitted to the font of now: a page
// whose controls grew past its edge widens the tab and the screen's
// window, a page added at the large font opens whole, and the small font
// gives the room back to every page.
TEST_F(Fit, ATabsPagesAddedAfterTheScreenWasMadeWidenItAndItsScreen) {
  uxtest::ControlFolder::Folder().Write("scr/fitpage.zsx", platform::Utf8ToSjis(R"xml(<export name="page" left="0" top="0" width="196" height="40">
    <radio name="first" left="0" top="0" width="70" height="20" text="ローソク"/>
    <radio name="last" left="70" top="0" width="86" height="20" text="逆ウォッチ"/>
    <button name="side" left="160" top="0" width="36" height="20" text="一覧"/>
    </export>)xml"));
  ASSERT_NE(Open("tabbed", R"xml(<dialog frame-size="0" width="200" height="80">
    <tab name="tabs" left="0" top="0" width="200" height="80" newitem="scr\fitpage.zsx"/>
    </dialog>)xml"),
            nullptr);
  auto* tab = dynamic_cast<CUXCtlTab*>(Find<IUXControl>("tabs"));
  ASSERT_NE(tab, nullptr);
  const auto add = [&] {
    BSTR text = SysAllocStringSjis("USD/JPY");
    LONG index = -1;
    EXPECT_EQ(tab->AddItem(text, nullptr, &index), S_OK);
    SysFreeString(text);
  };
  const LONG small = ScreenWidth();
  const RECT designed = At("tabs");
  Grow(6);
  add();
  EXPECT_EQ(Joined(Cut()), "") << "the first page, added at the large font, whole";
  EXPECT_GT(At("tabs").right, designed.right) << "the tab widened for its page";
  EXPECT_GT(ScreenWidth(), small) << "and the window with it";
  const LONG large = ScreenWidth();
  add();
  EXPECT_EQ(Joined(Cut()), "") << "a second page as well";
  EXPECT_EQ(ScreenWidth(), large) << "which asks no more";
  Grow(0);
  EXPECT_EQ(Joined(Cut()), "");
  EXPECT_EQ(At("tabs").right, designed.right) << "the small font gives the tab its width back";
  EXPECT_EQ(ScreenWidth(), small);
  Grow(6);
  EXPECT_EQ(Joined(Cut()), "") << "both pages whole again";
  EXPECT_EQ(ScreenWidth(), large);
}

// A window inside containers without windows of their own shows the part
// of it their inner rectangles give it, and more as they grow around it,
// whichever of them grows last (the multi-chart page's gate stayed cut at
// its page's old width when the tab around the page grew after the page).
TEST_F(Fit, AWindowInsideContainersShowsWhatTheyGiveItAsTheyGrow) {
  ASSERT_NE(Open("nested", R"xml(<dialog frame-size="0" width="300" height="60">
    <cell name="outer" left="0" top="0" width="100" height="50">
      <cell name="inner" left="0" top="0" width="100" height="50">
        <export name="gate" left="0" top="0" width="100" height="50"/>
      </cell>
    </cell>
    </dialog>)xml"),
            nullptr);
  IUXControl *outer = Find<IUXControl>("outer"), *inner = Find<IUXControl>("inner"), *gate = Find<IUXControl>("gate");
  ASSERT_TRUE(outer && inner && gate);
  HWND window = ux::NodeOf(gate)->OwnWindow();
  ASSERT_NE(window, nullptr);
  QWidget* shown = CWnd::FromHandle(window)->GetWidget();
  ASSERT_NE(shown, nullptr);
  // The width of the window that shows.
  const auto showing = [&] { return shown->mask().isEmpty() ? shown->width() : shown->mask().boundingRect().width(); };
  struct Step {
    IUXControl* grown;
    const char* name;
    int shows;
  } steps[] = {{gate, "the window", 100}, {inner, "the container around it", 100}, {outer, "the outermost", 200}};
  for (const Step& step : steps) {
    ASSERT_EQ(step.grown->Move(0, 0, 200, 50, nullptr), S_OK) << step.name;
    EXPECT_EQ(showing(), step.shows) << step.name << " widened";
  }
}

TEST_F(Fit, TheWindowTellsWhereItsOwnAndItsNestedScreensControlsLie) {
  ASSERT_NE(Open("nested", R"xml(<dialog frame-size="0" width="600" height="200">
    <cell name="both" left="0" top="0" width="40" height="20"/>
    <cell name="box" left="20" top="30" width="400" height="100">
      <export name="tools" left="80" top="20" width="200" height="40">
        <button name="inside" left="10" top="5" width="60" height="20" text="A"/>
        <button name="both" left="80" top="5" width="60" height="20" text="B"/>
      </export>
    </cell>
    </dialog>)xml"),
            nullptr);
  HWND window = uxtest::HostOf(dialog_);
  ASSERT_NE(window, nullptr);
  const struct {
    const char* name;
    LRESULT found;
    const char* rect;
  } cases[] = {
      {"inside", 1, "110 55 170 75"}, {"both", 1, "0 0 40 20"}, {"tools", 1, "100 50 300 90"},
      {"nosuch", 0, ""},           {"", 1, "0 0 600 200"},  // no name: the window's own client area
  };
  for (const auto& c : cases) {
    const std::string name = c.name;
    const COPYDATASTRUCT where{ux::kControlRectQuery, static_cast<DWORD>(name.size()), const_cast<char*>(name.data())};
    LRESULT result = -1;
    bool replied = false;
    std::vector<unsigned char> reply;
    ASSERT_TRUE(platform::SendCopyDataForReply(window, 0, where, 60000, &result, &replied, &reply)) << name;
    EXPECT_EQ(result, c.found) << name;
    EXPECT_EQ(std::string(reply.begin(), reply.end()), c.rect) << name;
  }
}

}  // namespace
