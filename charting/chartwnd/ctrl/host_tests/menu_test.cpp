// The right button: what a click does by mode and option, the menus of the
// objects under the mouse with the host's items, the commands they send,
// and the formula editors started from the program folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <QMenu>

#include "HostFixture.h"
#include "MenuSpy.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNToolBase.h"
#include "Strategy.h"
#include "platform/loader.h"
#include "platform/sjis.h"
#include "qntest/MenuPicture.h"

namespace hosttest {
namespace {

// A menu text as the chart holds it.
std::string J(const std::string& utf8) { return platform::Utf8ToSjis(utf8); }

class Menus : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    SharedChartState().nMouseMode = 1;
  }
  void TearDown() override {
    SharedChartState().nMouseMode = 1;
    HostFixture::TearDown();
  }
  // A chart whose right clicks act at once (option 118, on in a fresh
  // chart, delays them).
  void MakeMenuChart(bool indicators) {
    MakeChart(60, 800, 500, indicators);
    Wnd()->m_objProp.m_mapOption[118] = 0;
  }
  CQNChartArea* Area(int i) const { return Wnd()->m_objProp.m_aptrArea[static_cast<size_t>(i)]; }
  void RightClick(CPoint p) {
    chart_->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
    chart_->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
  // The menu a right click at the point shows, as a picture (nothing chosen).
  QImage MenuPictureAt(CPoint p) {
    QImage shown;
    auto old = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      QMenu q;
      qntest::FillQMenu(&q, loop.menu);
      q.adjustSize();
      shown = q.grab().toImage();
      return 0;
    });
    RightClick(p);
    platform::mfc::SetModalHook(old);
    return shown;
  }
  // A point of the pane's plot where the chart hit test finds `want`
  // (nullptr: no chart and no tool at all).
  CPoint PointOn(int area, CQNChart* want) {
    Picture();
    const CRect plot = Area(area)->m_rcPlot;
    for (int y = plot.top + 30; y < plot.bottom - 2; y += 2)
      for (int x = plot.left + 5; x < plot.right - 5; x += 3) {
        int line = -1;
        CQNChart* hit = Wnd()->m_objProp.GetChartWithPoint(x, y, line);
        QNChartTitleItem title;
        if (Area(area)->HitTestTitleItems(x, y, title)) continue;
        if (hit == want && (want || !Wnd()->m_objProp.GetToolWithPoint(x, y))) return {x, y};
      }
    ADD_FAILURE() << "no point found";
    return {plot.left + 5, plot.bottom - 3};
  }
};

TEST_F(Menus, ARightClickCancelsModesOrAsksTheHost) {
  MakeMenuChart(false);
  WithHost();
  MenuSpy spy;
  const CPoint empty = PointOn(0, nullptr);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    LRESULT answer;
    int menus;
    std::vector<std::string> notices;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"placing a tool", [&] {
         SharedChartState().nMouseMode = 105;
         Wnd()->m_pNewTool = CQNMainProp::CreateTool(105, 0);
       }, 0, 0, {"QNCHT_CHANGED_MOUSEMODE 1"},
       [&] {
         EXPECT_EQ(SharedChartState().nMouseMode, 1);
         EXPECT_EQ(Wnd()->m_pNewTool, nullptr);
       }},
      {"scroll drag mode", [&] { Wnd()->m_objProp.m_mapOption[112] = 1; }, 0, 0, {},
       [&] { EXPECT_EQ(Wnd()->m_objProp.Option(112), 0); }},
      {"zoom box", [&] { SharedChartState().nMouseMode = 201; }, 0, 0, {},
       [&] { EXPECT_EQ(SharedChartState().nMouseMode, 1); }},
      {"host takes the click", [] {}, 1, 0, {"QNCHT_RBUTTON_UP 0"}, [] {}},
      {"host leaves it", [] {}, 0, 1, {"QNCHT_RBUTTON_UP 0"}, [] {}},
      {"option 500", [&] { Wnd()->m_objProp.m_mapOption[500] = 1; }, 0, 0, {"QNCHT_RBUTTON_UP 0"},
       [&] { Wnd()->m_objProp.m_mapOption[500] = 0; }},
      {"option 501 silences", [&] { Wnd()->m_objProp.m_mapOption[501] = 1; }, 0, 0, {},
       [&] { Wnd()->m_objProp.m_mapOption[501] = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    host_->answer = c.answer;
    host_->seen.clear();
    spy.menus = 0;
    RightClick(empty);
    EXPECT_EQ(spy.menus, c.menus);
    EXPECT_EQ(host_->seen, c.notices);
    c.check();
  }
  // Option 500 answers the host question even over a chart.
  Wnd()->m_objProp.m_mapOption[500] = 1;
  host_->seen.clear();
  spy.menus = 0;
  RightClick(PointOn(0, Wnd()->m_objProp.GetMainChart()));
  EXPECT_EQ(spy.menus, 0);
  EXPECT_EQ(host_->seen, (std::vector<std::string>{"QNCHT_RBUTTON_UP 0"}));
}

TEST_F(Menus, OptionOneEighteenDelaysTheMenuAndADoubleClickIsNoMenu) {
  MakeChart(60, 800, 500, false);
  MenuSpy spy;
  EXPECT_EQ(Wnd()->m_objProp.Option(118), 1);
  const CPoint empty = PointOn(0, nullptr);
  RightClick(empty);
  EXPECT_EQ(spy.menus, 0);
  EXPECT_TRUE(Wnd()->m_bRBtnTimer);
  // The timer fires: the menu opens at the point of the release.
  chart_->SendMessage(WM_TIMER, QN_TIMER_RBUTTON, 0);
  EXPECT_EQ(spy.menus, 1);
  EXPECT_FALSE(Wnd()->m_bRBtnTimer);
  // Two releases before the timer: no menu.
  RightClick(empty);
  RightClick(empty);
  EXPECT_FALSE(Wnd()->m_bRBtnTimer);
  EXPECT_EQ(spy.menus, 1);
}

TEST_F(Menus, ThePlotMenuWithTheHostItems) {
  MakeMenuChart(false);
  chart_->AddUserMenuItem("Top item", 7, 0, 1, "");
  chart_->AddUserMenuItem("Before data", 8, 0, 0, J("データウィンドウ"));
  chart_->AddUserMenuItem("Lost", 9, 0, 0, "no such caption");
  chart_->AddUserMenuItem("", 0, 0, -1, "");
  chart_->AddUserMenuItem("Needs a strategy", 10, 0x004, -1, "");
  chart_->AddUserMenuItem("Into percent", 11, 0x004, 1, J("% チャート"));
  chart_->AddUserMenuItem("Hidden", 12, 0, 5, "");
  MenuSpy spy;
  RightClick(PointOn(0, nullptr));
  ASSERT_EQ(spy.menus, 1);
  const std::vector<std::string> expected = {
      "900 Top item",
      "-",
      "901 Before data",
      J("524 データウィンドウ"),
      "-",
      "300 " + LoadResString(61190) + J(" プロパティ"),
      "-",
      J("> % チャート"),
      J("  526 % チャートオン"),
      "  -",
      J("  527 最初のバー基準 [grey] [check]"),
      J("  528 選択したバー基準 [grey]"),
      J("  529 最後のバー基準 [grey]"),
      "  -",
      J("  541 比率表示 [grey]"),
      J("  540 価格表示 [grey] [check]"),
      "  905 Into percent",
      "-",
      "-",
      "904 Needs a strategy [grey]",
  };
  EXPECT_EQ(spy.items, expected);
}

// The chart screen's own items: a separator record that carries the
// caption of the templates item, the item itself, and two items placed into
// it. The templates item shows once, as the pop-up holding the two.
TEST_F(Menus, ASeparatorRecordsCaptionIsNoSubmenu) {
  MakeMenuChart(false);
  chart_->AddUserMenuItem("Style", 7, 0, 1, "");
  chart_->AddUserMenuItem("Templates", 0, 0, 1, "");
  chart_->AddUserMenuItem("Indicator", 8, 0, 1, "");
  chart_->AddUserMenuItem("Templates", 9, 0, 1, "");
  chart_->AddUserMenuItem("Save", 10, 0, 1, "Templates");
  chart_->AddUserMenuItem("Apply", 11, 0, 1, "Templates");
  MenuSpy spy;
  RightClick(PointOn(0, nullptr));
  ASSERT_EQ(spy.menus, 1);
  const std::vector<std::string> top(spy.items.begin(), spy.items.begin() + std::min<size_t>(7, spy.items.size()));
  const std::vector<std::string> expected = {
      "900 Style", "-", "902 Indicator", "> Templates", "  904 Save", "  905 Apply", "-",
  };
  EXPECT_EQ(top, expected);
}

TEST_F(Menus, ThePriceChartMenuAsShown) {
  MakeMenuChart(false);
  chart_->AddUserMenuItem("Host item", 7, 0, -1, "");
  const QImage shown = MenuPictureAt(PointOn(0, Wnd()->m_objProp.GetMainChart()));
  ASSERT_FALSE(shown.isNull());
  EXPECT_GT(shown.height(), 100);
  Keep(shown, "host_menu.png");
}

// The price chart offers the strategy's items, its optimisation among them,
// only while a strategy is applied and option 14 is on; choosing the
// optimisation asks the host for the strategy's optimisation screen.
TEST_F(Menus, ThePriceChartMenuOffersTheStrategysOptimisation) {
  MakeMenuChart(false);
  WithHost();
  const std::vector<std::string> items = {"710 " + LoadResString(61155), "711 " + LoadResString(61165),
                                          J("712 システム最適化"), "713 " + LoadResString(61379)};
  struct Case {
    const char* name;
    bool strategy;
    int option14;
    bool offered;
  };
  const Case cases[] = {
      {"no strategy", false, 1, false},
      {"a strategy, option 14 off", true, 0, false},
      {"a strategy, option 14 on", true, 1, true},
  };
  for (const Case& c : cases) {
    if (c.strategy && !chart_->GetStrategy()) chart_->SetStrategy(chart_->GetIndiManager()->NewStrategy());
    chart_->SetChartOption(14, c.option14);
    MenuSpy spy;
    spy.choice = 712;
    host_->seen.clear();
    chart_->SetStringProperty("PROPTYPE", 0, "");
    RightClick(PointOn(0, Wnd()->m_objProp.GetMainChart()));
    // The chosen command is posted to the chart.
    for (MSG message; PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessage(&message);
    ASSERT_EQ(spy.menus, 1) << c.name;
    const auto first = std::find(spy.items.begin(), spy.items.end(), items[0]);
    if (!c.offered) {
      EXPECT_EQ(first, spy.items.end()) << c.name;
      for (const std::string& item : items) EXPECT_FALSE(spy.Has(item)) << c.name << ": " << item;
      continue;
    }
    ASSERT_NE(first, spy.items.end()) << c.name;
    ASSERT_LE(static_cast<size_t>(spy.items.end() - first), spy.items.size());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(std::min<size_t>(
                                                           items.size(), static_cast<size_t>(spy.items.end() - first)))),
              items)
        << c.name << ": in this order, together";
    EXPECT_EQ(std::count(host_->seen.begin(), host_->seen.end(), "QNCHT_SHOWPROPWINDOW_NOTIFY 0"), 1) << c.name;
    EXPECT_STREQ(chart_->GetStringProperty("PROPTYPE", 0), "PROPTYPE_SYSTEMOPTIMIZE") << c.name;
  }
  const QImage shown = MenuPictureAt(PointOn(0, Wnd()->m_objProp.GetMainChart()));
  ASSERT_FALSE(shown.isNull());
  Keep(shown, "strategy_menu.png");
}

TEST_F(Menus, MenusOfChartsIndicatorsAndTools) {
  MakeMenuChart(true);
  MenuSpy spy;
  CQNChart* main = Wnd()->m_objProp.GetMainChart();
  RightClick(PointOn(0, main));
  ASSERT_EQ(spy.menus, 1);
  EXPECT_EQ(Wnd()->m_pSelChart, main);
  EXPECT_TRUE(spy.Has("700 " + LoadResString(61190) + J(" プロパティ")));
  EXPECT_FALSE(spy.Has("532 " + LoadResString(61190) + J(" 削除")));  // the base series cannot go
  EXPECT_TRUE(spy.Has(J("> 表示順序")));
  EXPECT_TRUE(spy.Has("546 " + LoadResString(61190) + J(" Y 軸スケール")));
  EXPECT_TRUE(spy.Has(J("547 Y 軸設定値のリセット [grey]")));

  CQNChart* osc = Area(1)->m_aptrChart[0];
  RightClick(PointOn(1, osc));
  ASSERT_EQ(spy.menus, 2);
  EXPECT_EQ(spy.items[0], J("530 RSI プロパティ"));
  EXPECT_EQ(spy.items[1], J("532 RSI 削除"));
  EXPECT_TRUE(spy.Has(J("720 RSI Y 軸 （逆表示）")));
  EXPECT_FALSE(spy.Has(J("546 RSI Y 軸スケール")));  // alone in its pane

}

TEST_F(Menus, CommandsActOnTheirTargetsAndNothingWithout) {
  MakeChart(60, 800, 500, true);
  WithHost();
  CQuorvChartWnd* w = Wnd();
  // Without a selected chart, pane or tool nothing happens.
  for (UINT id : {522u, 523u, 530u, 532u, 533u, 534u, 535u, 536u, 537u, 542u, 545u, 546u, 547u, 550u, 565u, 700u,
                  710u, 720u})
    w->OnContextCommand(id);
  EXPECT_EQ(w->GetAreaCount(), 2);
  CQNChartArea* price = Area(0);
  ASSERT_EQ(price->GetChartCount(), 2);
  CQNChart* ohlc = price->m_aptrChart[0];
  CQNChart* ma = price->m_aptrChart[1];
  w->m_pSelChart = ma;
  for (UINT id : {565u, 568u}) {  // already last: nothing
    w->OnContextCommand(id);
    EXPECT_EQ(price->m_aptrChart[1], ma) << id;
  }
  w->OnContextCommand(567);
  EXPECT_EQ(price->m_aptrChart[0], ma);
  w->OnContextCommand(567);  // first: nothing
  EXPECT_EQ(price->m_aptrChart[0], ma);
  w->OnContextCommand(565);
  EXPECT_EQ(price->m_aptrChart[1], ma);
  w->OnContextCommand(566);
  EXPECT_EQ(price->m_aptrChart[0], ma);
  w->OnContextCommand(566);
  EXPECT_EQ(price->m_aptrChart[0], ma);
  EXPECT_EQ(price->m_aptrChart[1], ohlc);

  w->OnContextCommand(720);
  EXPECT_EQ(ma->GetMiscProp("INDI_ISREVERSEYAXIS"), "1");
  w->OnContextCommand(720);
  EXPECT_EQ(ma->GetMiscProp("INDI_ISREVERSEYAXIS"), "0");
  ma->SetYShift(5);
  w->OnContextCommand(547);
  EXPECT_EQ(ma->GetYShift(), 0);

  // Percent chart: on with option 9 switches every series to style 5 and back.
  w->m_objProp.m_mapOption[9] = 1;
  host_->seen.clear();
  w->OnContextCommand(526);
  EXPECT_TRUE(w->m_objProp.m_bPercentChart);
  EXPECT_EQ(chart_->GetChartStyle(0), 5);
  w->m_nMenuBarIndex = 12;
  w->OnContextCommand(528);
  EXPECT_EQ(w->m_objProp.m_nPercentChartIndex, 12);
  w->m_nMenuBarIndex = -1;
  w->OnContextCommand(528);
  EXPECT_EQ(w->m_objProp.m_nPercentChartIndex, -1);
  w->OnContextCommand(529);
  EXPECT_EQ(w->m_objProp.m_nPercentChartIndex, -2);
  w->OnContextCommand(526);
  EXPECT_FALSE(w->m_objProp.m_bPercentChart);
  EXPECT_EQ(chart_->GetChartStyle(0), 0);
  EXPECT_EQ(host_->seen, (std::vector<std::string>{"QNCHT_PERCENTCHART_NOTIFY 1", "QNCHT_PERCENTCHART_NOTIFY 0"}));

  // Notices of the message commands.
  host_->seen.clear();
  w->OnContextCommand(548);
  w->OnContextCommand(549);
  w->OnToolBarCommand(603);
  chart_->AddUserMenuItem("a", 41, 0, -1, "");
  chart_->AddUserMenuItem("b", 42, 0, -1, "");
  w->m_vUserMenu[1][3] = "900";  // two items with one id both fire
  w->OnUserMenuCommand(900);
  w->OnUserMenuCommand(901);
  EXPECT_EQ(host_->seen, (std::vector<std::string>{"QNCHT_VIRTUALDATA_DELETE 0", "QNCHT_VIRTUALDATA_PROPERTY 0",
                                                   "QNCHT_USERTOOLBAR_CMD_NOTIFY 603",
                                                   "QNCHT_USERRMENU_CLICKED_NOTIFY 41",
                                                   "QNCHT_USERRMENU_CLICKED_NOTIFY 42"}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(host_->lastLParam)), "b");

  // Tool-bar modes.
  w->OnToolBarCommand(606);
  EXPECT_EQ(SharedChartState().nMouseMode, 201);
  EXPECT_EQ(w->m_objProp.Option(113), 0);
  w->OnToolBarCommand(606);
  EXPECT_EQ(SharedChartState().nMouseMode, 1);
  w->OnToolBarCommand(610);
  EXPECT_EQ(w->m_objProp.Option(112), 1);
  w->OnToolBarCommand(610);
  EXPECT_EQ(w->m_objProp.Option(112), 0);
  w->m_objProp.m_mapOption[501] = 1;
  w->OnToolBarCommand(610);
  EXPECT_EQ(w->m_objProp.Option(112), 0);
  w->m_objProp.m_mapOption[501] = 0;
  // Arrangements 560-563.
  w->OnContextCommand(562);
  EXPECT_EQ(w->m_objProp.m_nAreaArrange, 2);
  w->OnContextCommand(560);
  EXPECT_EQ(w->m_objProp.m_nAreaArrange, 0);

  // Deleting the oscillator takes its pane with it.
  w->m_pSelChart = Area(1)->m_aptrChart[0];
  w->OnContextCommand(532);
  EXPECT_EQ(w->GetAreaCount(), 1);
  EXPECT_EQ(w->m_pSelChart, nullptr);
  EXPECT_EQ(w->m_pMenuArea, Area(0));
}

TEST_F(Menus, EnablingFlags) {
  MakeChart(30, 800, 500, false);
  struct Case {
    int flags;
    BOOL expected;
  } cases[] = {{0, TRUE}, {0x002, TRUE}, {0x004, FALSE}, {0x020, TRUE}, {0x040, TRUE}, {0x200, TRUE}, {0x206, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(chart_->IsEnableMenu(c.flags), c.expected) << c.flags;
  Wnd()->m_objProp.GetOhlcProp(0)->m_nOHLCChartType = 12;  // a derived style
  EXPECT_FALSE(chart_->IsEnableMenu(0x040));
  data_->SetPeriodProperty(QN2::Tick, 1);
  EXPECT_FALSE(chart_->IsEnableMenu(0x200));
}

// ---- the formula editors ----

class Editors : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    folder_ = dir_ / "programs";
    ctrltest::fs::create_directories(folder_);
    platform::SetModuleFolder(folder_.string());
    for (const char* name : {"ql1Editor.exe", "Lumaset.exe"})
      ctrltest::fs::copy_file(std::string(QN_BIN_DIR) + "/editorpeer", folder_ / name);
  }
  void TearDown() override {
    platform::SetModuleFolder("");
    HostFixture::TearDown();
  }
  // Starts the editor with the standard output on a pipe and reads what it
  // printed up to its window line.
  std::vector<std::string> Launch(const char* formula, const char* type, BOOL* started) {
    int out[2], in[2];
    // Close-on-exec ends: the editor holds only its own standard input and
    // output, so it sees the end of its input and quits.
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    const int savedOut = dup(1), savedIn = dup(0);
    dup2(out[1], 1);
    dup2(in[0], 0);
    *started = Wnd()->LaunchFormulaEditor(formula, type);
    dup2(savedOut, 1);
    dup2(savedIn, 0);
    close(savedOut);
    close(savedIn);
    close(out[1]);
    close(in[0]);
    close(in[1]);  // the editor reads the end of its input and quits
    std::vector<std::string> lines;
    if (*started) {
      std::string line;
      char c;
      while (read(out[0], &c, 1) == 1) {
        if (c != '\n') {
          line += c;
          continue;
        }
        lines.push_back(line);
        if (line.rfind("HWND", 0) == 0) break;
        line.clear();
      }
    }
    close(out[0]);
    return lines;
  }
  ctrltest::fs::path folder_;
};

TEST_F(Editors, EachModuleTypeStartsItsProgramWithTheNameAsOneArgument) {
  MakeChart(20, 800, 500, false);
  struct Case {
    const char* formula;
    const char* type;
    BOOL started;
  } cases[] = {{"MyIndicator", "uid", TRUE}, {"Say \"hi\" now", "lsi", TRUE}, {"X", "lfn", TRUE},
               {"X", "msi", FALSE}};
  for (const Case& c : cases) {
    BOOL started = FALSE;
    const auto lines = Launch(c.formula, c.type, &started);
    EXPECT_EQ(started, c.started) << c.type;
    if (!c.started) continue;
    ASSERT_GE(lines.size(), 5u) << c.type;
    EXPECT_EQ(lines[0], "ARGS 4");
    EXPECT_EQ(lines[1], "ARG -Pelmorin");
    EXPECT_EQ(lines[2], "ARG -editor");
    EXPECT_EQ(lines[3], std::string("ARG ") + c.formula);
    EXPECT_EQ(lines[4], std::string("ARG ") + c.type);
  }
}

TEST_F(Editors, AMissingProgramGivesAMessageAndStartsNothing) {
  MakeChart(20, 800, 500, false);
  ctrltest::fs::remove(folder_ / "Lumaset.exe");
  // A program of that name in the working directory is never taken.
  const auto cwd = ctrltest::fs::current_path();
  ctrltest::fs::copy_file(folder_ / "ql1Editor.exe", dir_ / "Lumaset.exe");
  ctrltest::fs::current_path(dir_);
  std::vector<std::string> boxes;
  platform::MessageBoxHook old = platform::SetMessageBoxHook(
      [&](HWND, const std::string& text, const std::string&, UINT) { boxes.push_back(text); return IDOK; });
  BOOL started = TRUE;
  Launch("X", "lid", &started);
  platform::SetMessageBoxHook(old);
  ctrltest::fs::current_path(cwd);
  EXPECT_FALSE(started);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Lumaset.exe"), std::string::npos);
}

}  // namespace
}  // namespace hosttest
