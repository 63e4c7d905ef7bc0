// The library's seven toolbars in a main frame beside the shell's own
// bars: invisible items, titles, docking, the hidden browser bar and a
// missing toolbar resource.
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QNMainFrame.h"
#include "QNResource.h"
#include "QNWinIFManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "qntest/PicturePath.h"

namespace {

QNTEST_QT_APPLICATION();

// The shell's own bars, made from ids here (they live in the program).
enum ShellBar : UINT { kMain = 128, kWindow = 129, kView = 130, kHelp = 131 };

// The library's toolbars except one, which the look-up says is missing.
UINT g_missing = 0;
// Stands in for the toolkit's toolbar look-up. It reads the id to hide from g_missing, where 0
// hides none of the bars, and leaves *out untouched when it returns false.
bool ToolbarsWithoutOne(UINT id, platform::toolkit::ToolbarResource* out) {
  if (id == g_missing) return false;
  const auto* found = platform::mfc::FindToolbarTemplate(kQNResourceModule, static_cast<int>(id));
  if (!found) return false;
  *out = {found->width, found->height, found->commands};
  return true;
}

// Each test gets its own application object and main frame. A test first makes the shell's bars
// with ShellBars, then calls LoadAll, which docks the library's bars by them.
class Toolbars : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CWinApp>("resource_tests");
    CQNWinIFManager::Instance()->ProgrameName("OskavinPRO");
    // Never deleted here; TearDown ends it with DestroyWindow.
    frame = new CQNMainFrame;
    // A fatal failure in SetUp skips the test body, so tests may use frame and bars without
    // checking them.
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1600, 700)));
    app->m_pMainWnd = frame;
    bars = frame->GetCommandBars();
    ASSERT_NE(bars, nullptr);
  }
  void TearDown() override {
    // The look-up and g_missing outlive the fixture, so both are put back or the next test would
    // also lack a toolbar.
    platform::toolkit::SetToolbarLookup(nullptr);
    g_missing = 0;
    frame->DestroyWindow();
    // The frame is gone by now, so the application must not keep a pointer to it while it is
    // destroyed.
    app->m_pMainWnd = nullptr;
    app.reset();
  }
  // The shell's four bars as its frame makes them first.
  void ShellBars(XTPBarPosition mainAt = xtpBarTop) {
    // The order of creation is main, window, view, help. It differs from the order the docking
    // tests expect, so those tests show that loading rearranges the row.
    const std::pair<ShellBar, std::vector<UINT>> made[] = {
        {kMain, {57600, 57601, 57603}}, {kWindow, {57648, 57649}}, {kView, {59392}}, {kHelp, {57664, 57666}}};
    for (const auto& [id, ids] : made) {
      // Only the main toolbar follows mainAt; the other three start at the top even when it stands
      // at a side.
      auto* bar = static_cast<CQNToolBar*>(
          bars->Add("shell", id == kMain ? mainAt : xtpBarTop, RUNTIME_CLASS(CQNToolBar)));
      bar->SetBarID(id);
      bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
      bar->SetVisibleEx(TRUE);
      shell[id] = bar;
    }
    // The main and window bars reach the loader through the frame, while LoadAll passes the help
    // and view bars as arguments. Both ways must be set up before loading.
    frame->MainToolbar(shell[kMain]);
    frame->WindowToolbar(shell[kWindow]);
  }
  // Needs ShellBars first: operator[] on an id that is not in the map would add a null pointer and
  // pass that on.
  BOOL LoadAll() { return QNResourceManager()->LoadToolbars(bars, shell[kHelp], shell[kView]); }
  // The bar must exist, since the result of the look-up is dereferenced unchecked.
  QToolBar* Widget(UINT id) { return static_cast<QToolBar*>(bars->GetToolBar(id)->GetWidget()); }
  // The shown bars of an area by id, one string per row (column at a
  // side), in the order the frame's layout placed them.
  std::vector<std::string> Rows(Qt::ToolBarArea area) {
    const bool across = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    // The sorted key does the ordering: (top, left) for a horizontal area, (left, top) for a side.
    // Bars at (0, 0), (0, 90) and (30, 0) give one row of two and one row of one.
    std::map<std::pair<int, int>, UINT> at;
    for (int i = 0; i < bars->GetCount(); ++i) {
      CXTPToolBar* bar = bars->GetAt(i);
      auto* widget = qobject_cast<QToolBar*>(bar->PeekWidget());
      // Skips bars without a toolbar widget, hidden bars such as the browser bar, and bars docked
      // in another area.
      if (!widget || widget->isHidden() || bars->GetFrame()->toolBarArea(widget) != area) continue;
      RECT r;
      bar->GetWindowRect(&r);
      at[across ? std::pair(int(r.top), int(r.left)) : std::pair(int(r.left), int(r.top))] = bar->GetBarID();
    }
    std::vector<std::string> rows;
    int row = -1;
    for (const auto& [place, id] : at) {
      // A new string starts whenever the first coordinate changes, so bars count as one row only
      // if their tops, or their lefts at a side, are exactly equal.
      if (place.first != row) rows.emplace_back();
      row = place.first;
      rows.back() += (rows.back().empty() ? "" : " ") + std::to_string(id);
    }
    return rows;
  }

  // Only app is owned by the fixture; the other pointers are valid until TearDown destroys the
  // frame.
  std::unique_ptr<CWinApp> app;
  CQNMainFrame* frame = nullptr;
  CXTPCommandBars* bars = nullptr;
  std::map<UINT, CQNToolBar*> shell;
};

TEST_F(Toolbars, SevenBarsWithTitlesInvisibleItemsAndTheHiddenBrowserBar) {
  ShellBars();
  ASSERT_TRUE(LoadAll());
  EXPECT_EQ(bars->GetCount(), 4 + 7);
  const std::pair<UINT, const char*> titles[] = {{1151, "設定"},   {1152, "追加"},
                                                 {1153, "スタイル"}, {1154, "描画"},
                                                 {1155, "ツール"},   {2000, "マーケットスキャナ"},
                                                 {3003, "ウェブブラウザ"}};
  for (auto [id, title] : titles) {
    CXTPToolBar* bar = bars->GetToolBar(id);
    ASSERT_NE(bar, nullptr) << id;
    EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CQNToolBar))) << id;
    EXPECT_EQ(bar->GetTitle(), platform::Utf8ToSjis(title)) << id;
    EXPECT_EQ(bar->IsVisible(), id != 3003) << id;
    EXPECT_NE(bar->GetOriginalControls(), nullptr) << id << " loaded with its images";
  }
  EXPECT_TRUE(Widget(3003)->isHidden()) << "the browser bar exists but is hidden";
  // Bar 3003 has nine buttons and one separator in its template, so the count covers the buttons
  // alone, and hiding the bar does not empty it.
  EXPECT_EQ(bars->GetToolBar(3003)->GetControls()->GetCount(), 9);

  // Hidden items per bar; ids of another bar's list change nothing.
  struct Items {
    UINT bar;
    std::vector<UINT> hidden, shown;
  };
  const Items items[] = {
      {1151, {}, {34141, 34140, 34116, 34117, 34136}},
      {1152, {}, {34112, 34111}},
      {1153, {34204, 34205, 34206, 34203, 34207, 34202}, {34180, 34227, 34154}},
      {1154, {34085, 34081, 34093, 34100, 34080, 34096, 34084}, {34099, 34097, 34086}},
      {1155, {33009, 33164, 33165, 34124}, {34148, 34139}},
      {2000, {35008}, {35006, 35025}},
      {3003, {}, {36007, 36006, 36009}},
  };
  for (const Items& it : items) {
    const CXTPControls* controls = bars->GetToolBar(it.bar)->GetControls();
    for (UINT id : it.hidden) {
      // Fatal, because the next line dereferences the control. It also shows that a hidden item
      // stays in the bar with a flag set and is not removed.
      ASSERT_NE(controls->FindControl(static_cast<int>(id)), nullptr) << it.bar << " " << id;
      EXPECT_EQ(controls->FindControl(static_cast<int>(id))->GetHideFlags(), xtpHideCustomize) << it.bar << " " << id;
    }
    for (UINT id : it.shown) {
      ASSERT_NE(controls->FindControl(static_cast<int>(id)), nullptr) << it.bar << " " << id;
      // Exactly zero, so an item outside the bar's list must have no reason at all to be hidden.
      EXPECT_EQ(controls->FindControl(static_cast<int>(id))->GetHideFlags(), 0u) << it.bar << " " << id;
    }
  }
  // Six buttons less the four hidden ones leave two. The template's two separators leave no action
  // behind either.
  EXPECT_EQ(Widget(1155)->actions().size(), 2) << "the two shown buttons";
}

TEST_F(Toolbars, BarsDockBesideTheirReferences) {
  ShellBars();
  ASSERT_TRUE(LoadAll());
  frame->ShowWindow(SW_SHOW);
  // Positions are read from real widgets, so the window must be on screen and the layout
  // recalculated before Rows is called.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bars->GetFrame()));
  bars->RecalcFrameLayout();
  const std::vector<std::string> top = Rows(Qt::TopToolBarArea);
  // The library's style and tools bars (1153, 1155) are set in between the shell's bars, and the
  // window and help bars move behind them.
  const std::string chain = "128 1153 130 1155 129 131";
  const std::string added = "1151 1152 2000";
  ASSERT_FALSE(top.empty());
  bool chainFound = false, addedFound = false;
  for (const std::string& row : top) {
    chainFound |= row.starts_with(chain);
    addedFound |= row.find(added) != std::string::npos;
  }
  EXPECT_TRUE(chainFound) << "style, view, tools, window and help bars follow the main toolbar: " << top.front();
  EXPECT_TRUE(addedFound) << "the add bar beside the settings bar, the quote-board bar beside it";
  // The loop above gives a readable message for each chain; this comparison is the strict one and
  // also rejects extra rows, extra bars or another order of rows.
  EXPECT_EQ(top, (std::vector<std::string>{chain, added})) << "the settings bar starts a row of its own";
  EXPECT_EQ(bars->GetToolBar(1154)->GetPosition(), xtpBarRight);
  EXPECT_EQ(Rows(Qt::RightToolBarArea), std::vector<std::string>{"1154"}) << "the drawing bar on the right";

  QImage picture = bars->GetFrame()->grab().toImage();
  // The picture is for looking at; nothing is asserted about it.
  picture.save(qntest::PicturePath("resource_toolbars.png"));
}

// On a frame of two thirds of a 1280-pixel screen every bar of both rows
// shows all of its buttons: none is cut short behind the row's end.
TEST_F(Toolbars, OnANarrowFrameNoBarIsCutShort) {
  // Two thirds of 1280 is 853.3, hence 853. The frame is narrowed before the bars are made, and
  // SWP_NOMOVE makes the zero position count for nothing.
  frame->SetWindowPos(nullptr, 0, 0, 853, 600, SWP_NOZORDER | SWP_NOMOVE);
  ShellBars();
  ASSERT_TRUE(LoadAll());
  frame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bars->GetFrame()));
  bars->RecalcFrameLayout();
  ASSERT_EQ(Rows(Qt::TopToolBarArea).size(), 2u);
  for (UINT id : {1151u, 1152u, 2000u, 1153u, 1155u}) {
    QToolBar* bar = Widget(id);
    // A toolbar narrower than its size hint moves buttons into an extension menu, so the width
    // shows that they all fit. The next check makes sure that the bar does not run past the
    // frame's edge.
    EXPECT_GE(bar->width(), bar->sizeHint().width()) << id;
    EXPECT_LE(bar->geometry().right(), bars->GetFrame()->width()) << id;
  }
}

TEST_F(Toolbars, BesideAMainToolbarAtASideTheyFormOneColumn) {
  ShellBars(xtpBarLeft);
  ASSERT_TRUE(LoadAll());
  const std::vector<std::string> left = Rows(Qt::LeftToolBarArea);
  // Rows returns one string per column at a side, so one entry means that all six bars share the
  // same left edge. The exact text below also proves that the settings, add and quote-board bars
  // stay out of this column.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front(), "128 1153 130 1155 129 131");
  for (UINT id : {1153u, 1155u, 129u, 131u, 130u}) EXPECT_EQ(bars->GetToolBar(id)->GetPosition(), xtpBarLeft) << id;
}

TEST_F(Toolbars, AMissingToolbarFailsTheCallButTheOthersLoad) {
  ShellBars();
  // Covers a bar from the middle of the docked chain, which others are placed beside, and the
  // browser bar, which is hidden.
  for (UINT missing : {1153u, 3003u}) {
    SCOPED_TRACE(missing);
    g_missing = missing;
    // Set after g_missing. Before each load the bars behind the shell's four are removed from
    // index 4 on, so the second round does not count those of the first.
    platform::toolkit::SetToolbarLookup(ToolbarsWithoutOne);
    while (bars->GetCount() > 4) bars->Remove(bars->GetAt(4));
    EXPECT_FALSE(LoadAll());
    // The call reports failure yet goes on: six of the seven library bars remain, and no empty bar
    // is left for the missing one.
    EXPECT_EQ(bars->GetCount(), 4 + 6);
    EXPECT_EQ(bars->GetToolBar(missing), nullptr) << "removed again";
    for (UINT id : {1151u, 1152u, 1153u, 1154u, 1155u, 2000u, 3003u}) {
      if (id == missing) continue;
      EXPECT_NE(bars->GetToolBar(id), nullptr) << id;
    }
  }
}

TEST_F(Toolbars, LoadToolbarWithAndWithoutAList) {
  std::vector<UINT> invisible{34099};
  // A null bar collection is answered with null instead of being dereferenced.
  EXPECT_EQ(QNResourceManager()->LoadToolbar(nullptr, 1154, "x", xtpBarTop, &invisible, TRUE), nullptr);
  // From here on resources are looked up in the library's module, where the template of bar 1154
  // is found.
  AfxResourceModule scope(kQNResourceModule, 0);
  EXPECT_EQ(QNResourceManager()->LoadToolbar(bars, 4711, "x", xtpBarTop, &invisible, TRUE), nullptr);
  // The unknown id 4711 must not leave a half-made bar behind. No shell bars were made in this
  // test, so the count is zero.
  EXPECT_EQ(bars->GetCount(), 0);
  CXTPToolBar* bar = QNResourceManager()->LoadToolbar(bars, 1154, "Drawing", xtpBarLeft, &invisible, FALSE);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetTitle(), "Drawing");
  EXPECT_EQ(bar->GetBarID(), 1154u);
  EXPECT_EQ(bar->GetPosition(), xtpBarLeft);
  EXPECT_FALSE(bar->IsVisible());
  // 34099 is shown when LoadToolbars loads this bar, so the flag here can only come from the list
  // passed in.
  EXPECT_EQ(bar->GetControls()->FindControl(34099)->GetHideFlags(), xtpHideCustomize);
  // A null list is allowed and hides nothing by itself.
  EXPECT_NE(QNResourceManager()->LoadToolbar(bars, 1152, "Add", xtpBarTop, nullptr, TRUE), nullptr) << "no list";
}

}  // namespace
