// Keys, the registered messages and the selection, mouse-mode, tool and
// base-line operations of the chart control.
// The engine header before Qt's (its "signals" member name).
#include "Strategy.h"

#include <QTest>

#include "InputFixture.h"
#include "QNToolBase.h"
#include "platform/mfc/app.h"

namespace inputtest {
namespace {

using Keys = InputFixture;
using Operations = InputFixture;

TEST_F(Keys, ArrowKeysScrollByOneBarCtrlBySixthsAndAreAlwaysConsumed) {
  Make(300);
  chart_->SetVisibleBarCount(60);
  // The count is read back, because the chart may not show exactly the 60 bars asked for. The
  // expected positions are worked out from this value.
  const int visible = chart_->GetVisibleBarCount();
  // With more than 12 bars visible, a sixth is at least 2, so a Ctrl step cannot be mistaken for a
  // step of one bar.
  ASSERT_GT(visible, 12);
  // Positions run from 0 to 300 - visible, and the keys stop at both ends. With 60 bars visible, a
  // sixth is 10, so Ctrl moves from 100 to 90 or to 110.
  struct Case {
    UINT key;
    bool ctrl;
    int from;
    int to;
  } cases[] = {
      {VK_LEFT, false, 100, 99},
      {VK_RIGHT, false, 100, 101},
      {VK_LEFT, false, 0, 0},
      {VK_RIGHT, false, 300 - visible, 300 - visible},
      {VK_LEFT, true, 100, 100 - visible / 6},
      {VK_RIGHT, true, 100, 100 + visible / 6},
  };
  QWidget* widget = chart_->GetWidget();
  for (const Case& c : cases) {
    chart_->SetCrntScrollPos(c.from);
    // Ctrl is pressed through Qt so that the key state is set as by a real keyboard. The plain
    // keys go through Key, which also tells whether the chart consumed them.
    if (c.ctrl)
      QTest::keyClick(widget, c.key == VK_LEFT ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
    else
      EXPECT_TRUE(Key(c.key));
    EXPECT_EQ(chart_->GetCrntScrollPos(), c.to) << c.key << (c.ctrl ? " ctrl" : "") << " from " << c.from;
  }
  QTest::keyClick(widget, Qt::Key_A);  // the Ctrl key is up again
  EXPECT_FALSE(Key('A')) << "other keys go on";
}

TEST_F(Keys, UpAndDownZoomUnlessASelectedToolMoves) {
  Make(300);
  const double width = chart_->GetOneBarWidth();
  EXPECT_TRUE(Key(VK_UP));
  EXPECT_GT(chart_->GetOneBarWidth(), width);
  EXPECT_TRUE(Key(VK_DOWN));
  // No tool is selected, so both keys zoom. The way back need not land on exactly the same width,
  // hence the tolerance.
  EXPECT_NEAR(chart_->GetOneBarWidth(), width, 1.0);
}

TEST_F(Keys, DeleteRemovesTheSelectedToolOnce) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  chart_->SetMouseMode(104, 0);
  Drag(CPoint(plot.left + 100, plot.top + 60), CPoint(plot.left + 300, plot.top + 160));
  // The mode is chosen again for each line, since placing a tool returns the chart to normal mode.
  chart_->SetMouseMode(104, 0);
  Drag(CPoint(plot.left + 120, plot.top + 90), CPoint(plot.left + 330, plot.top + 40));
  ASSERT_EQ(ToolCount(), 2);
  int id = -1;
  // 5 is the kind returned for a selected tool, and the id comes back through the pointer. The
  // tool drawn last is the selected one.
  EXPECT_EQ(chart_->GetSelectedObject(&id), 5);
  EXPECT_EQ(id, Wnd()->m_pSelTool->m_nToolID);
  EXPECT_TRUE(Key(VK_DELETE));
  EXPECT_EQ(ToolCount(), 1);
  // Deleting does not pass the selection on to the remaining tool, so a second Delete finds
  // nothing and the count stays at 1.
  EXPECT_EQ(chart_->GetSelectedObject(&id), 0);
  EXPECT_TRUE(Key(VK_DELETE)) << "nothing selected: still consumed";
  EXPECT_EQ(ToolCount(), 1);
}

// A child of the chart that records the keys passed on to it.
class KeyChild : public CWnd {
 public:
  // Notes the key code from wParam and still hands each message to the base class, so the child
  // behaves as an ordinary window.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == QNCHARTWND_OTHERWND_KEYDOWN) keys.push_back(static_cast<UINT>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> keys;
};

TEST_F(Keys, AKeyForAFocusedChildIsPassedOnToItAndNotConsumed) {
  Make();
  KeyChild child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20,
                             chart_->GetSafeHwnd(), nullptr));
  const int before = chart_->GetCrntScrollPos();
  // The message is addressed to the child but given to the chart window's PreTranslateMessage, as
  // happens when a child has the focus. A result of false lets the normal dispatch go on.
  MSG msg{child.GetSafeHwnd(), WM_KEYDOWN, VK_LEFT, 1};
  EXPECT_FALSE(Wnd()->PreTranslateMessage(&msg));
  // The key is passed on as a posted message, so the child has it only after the queue has been
  // run.
  platform::PumpThreadMessages();
  EXPECT_EQ(child.keys, std::vector<UINT>{VK_LEFT});
  EXPECT_EQ(chart_->GetCrntScrollPos(), before) << "the chart does not scroll";
  // The window is destroyed while the C++ object still exists; child is a local and goes at the
  // end of the test.
  child.DestroyWindow();
}

TEST_F(Keys, WithTheLinkFlagLeftAndRightMoveTheDataLineOneBar) {
  Make();
  // This flag belongs to the state shared by the charts and not to this one, so it is switched off
  // again at the end.
  SharedChartState().bDataLineLink = TRUE;
  CQNMainProp& prop = Wnd()->m_objProp;
  const int first = chart_->GetCrntScrollPos();
  // Ten bars inside the left edge leave room for the moves: one left to first + 9, then two right
  // to first + 11, without the line leaving the view.
  prop.m_nDataLineXIndex = first + 10;
  EXPECT_TRUE(Key(VK_LEFT));
  EXPECT_EQ(prop.m_nDataLineXIndex, first + 9);
  EXPECT_TRUE(Key(VK_RIGHT));
  EXPECT_TRUE(Key(VK_RIGHT));
  EXPECT_EQ(prop.m_nDataLineXIndex, first + 11);
  EXPECT_EQ(chart_->GetCrntScrollPos(), first) << "the view stays while the line is inside it";
  chart_->SetCrntScrollPos(0);
  prop.m_nDataLineXIndex = 0;
  EXPECT_TRUE(Key(VK_LEFT));
  EXPECT_EQ(prop.m_nDataLineXIndex, 0) << "at bar 0 nothing moves";
  SharedChartState().bDataLineLink = FALSE;
}

TEST_F(Keys, DeleteAsksWhetherAutomaticOrderingIsOnBeforeRemovingTheStrategy) {
  Make();
  // Created only when the process has no application object yet, and kept in a static because
  // AfxGetApp goes on handing it out after this test.
  static CWinApp* app = AfxGetApp() ? nullptr : new CWinApp("input_tests");
  (void)app;
  CWnd* savedMain = AfxGetApp()->m_pMainWnd;
  // The host acts as the main window here, and its autoOrder value stands for the answer on
  // automatic ordering. The former main window is put back at the end.
  AfxGetApp()->m_pMainWnd = host_.get();
  QN2::Strategy* strategy = chart_->GetIndiManager()->NewStrategy();
  chart_->SetStrategy(strategy);
  chart_->SetChartOption(14, 1);
  int boxes = 0;
  auto saved = platform::SetMessageBoxHook([&](HWND, const std::string&, const std::string&, UINT) {
    ++boxes;
    return IDOK;
  });
  // With automatic ordering on, the strategy stays, a message appears and no removal notice is
  // sent. With it off, the strategy goes without a message and with one notice. The order matters,
  // since the second case leaves no strategy to test with.
  struct Case {
    LRESULT autoOrder;
    bool kept;
    bool message;
    int removedNotices;
  } cases[] = {{1, true, true, 0}, {0, false, false, 1}};
  for (const Case& c : cases) {
    host_->autoOrder = c.autoOrder;
    host_->seen.clear();
    boxes = 0;
    Main()->m_bSignalSelected = TRUE;
    // The condition holds in both cases, so kind 3 is expected each time: the strategy is still on
    // the chart before the key is pressed. The id pointer may be null when only the kind is
    // wanted.
    EXPECT_EQ(chart_->GetSelectedObject(nullptr), c.kept || c.autoOrder == 0 ? 3 : 0);
    EXPECT_TRUE(Key(VK_DELETE));
    EXPECT_EQ(chart_->GetStrategy() != nullptr, c.kept) << c.autoOrder;
    EXPECT_EQ(boxes > 0, c.message) << c.autoOrder;
    EXPECT_EQ(host_->Count(QNCHT_SYSTEM_REMOVED), c.removedNotices) << c.autoOrder;
  }
  platform::SetMessageBoxHook(saved);
  AfxGetApp()->m_pMainWnd = savedMain;
}

TEST_F(Operations, TheRegisteredMessagesOfTheWindow) {
  Make();
  // The picker closed: normal mode, the host told.
  chart_->SetMouseMode(104, 0);
  host_->seen.clear();
  chart_->SendMessage(QNFIGUREWND_CLOSE, 0, 0);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  EXPECT_EQ(host_->Params(QNCHT_CHANGED_MOUSEMODE), std::vector<WPARAM>{1});
  // A closed chart window changes the mode only with option 1 equal to 1.
  for (int option : {0, 1}) {
    chart_->SetChartOption(1, option);
    chart_->SetMouseMode(201, 0);
    chart_->SendMessage(QNCHARTWND_CLOSEED, 0, 0);
    // With option 0, mode 201 survives the closing of the other window; with option 1, the chart
    // goes back to mode 1.
    EXPECT_EQ(chart_->GetMouseMode(), option == 1 ? 1 : 201) << option;
  }
  chart_->SetMouseMode(1, 0);
  // The pictogram chosen in the picker is the one the next click places.
  chart_->SendMessage(QNFIGUREWND_DRAW, 3, 0);
  EXPECT_EQ(Wnd()->m_nFigureIndex, 3);
  // A data-count notice reaches the host with the base period.
  host_->seen.clear();
  // wParam is sent as 0, yet the host receives the base period there: the chart fills it in and
  // passes the 77 in lParam through unchanged.
  chart_->SendMessage(QNCHT_VIEWDATACNT_SAVE, 0, 77);
  ASSERT_EQ(host_->Count(QNCHT_VIEWDATACNT_SAVE), 1);
  EXPECT_EQ(host_->seen.back().wParam, static_cast<WPARAM>(QN2::Day));
  EXPECT_EQ(host_->seen.back().lParam, 77);
}

TEST_F(Operations, RecalcuRedrawKeepsTheViewsDistanceFromTheRightEnd) {
  Make(300);
  chart_->SetVisibleBarCount(60);
  const int visible = chart_->GetVisibleBarCount();
  // The view ends five bars before the last one. With 60 bars visible the position is 235, and 235
  // + 60 is 295.
  chart_->SetCrntScrollPos(300 - visible - 5);
  Wnd()->UpdateScrollBars();
  std::vector<QN2::QnCandleData> more = ctrltest::MakeBars(310, ctrltest::Local(2023, 1, 4, 9), 86400);
  data_->SetData(more.data(), static_cast<int>(more.size()));
  Wnd()->OnQNChartWndRecalcuRedraw();
  // After ten more bars the gap of five must remain, so with 310 bars the view ends at 305.
  // Keeping the old position would leave it at 295.
  EXPECT_EQ(chart_->GetCrntScrollPos() + chart_->GetVisibleBarCount(), Wnd()->m_objProp.GetDataCount() - 5);
}

TEST_F(Operations, MouseModeRulesForTheAutoLineLevelsAndRemovalCommands) {
  Make();
  // 140 makes one automatic line, never a second, and returns to normal.
  chart_->SetMouseMode(140, 0);
  chart_->SetMouseMode(140, 0);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  int autoLines = 0;
  // The comparison adds 1 for each tool of type 140, so two requests must still give a sum of 1.
  for (CQNToolBase* t : Main()->m_aptrTool) autoLines += t->m_nToolType == 140;
  EXPECT_EQ(autoLines, 1);
  // 400 keeps the base-line tool, removes the others.
  chart_->SetBaseLineMode(1);
  const CRect plot = Area(0)->m_rcPlot;
  chart_->SetMouseMode(104, 0);
  Drag(CPoint(plot.left + 100, plot.top + 60), CPoint(plot.left + 300, plot.top + 160));
  chart_->SetMouseMode(400, 0);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  // The automatic line and the drawn line are both gone; only the tool of type 302 survives mode
  // 400.
  ASSERT_EQ(ToolCount(), 1);
  EXPECT_EQ(Main()->m_aptrTool.front()->m_nToolType, 302);
  // 500 removes the newest tool; on a chart without tools it changes nothing.
  chart_->SetMouseMode(500, 0);
  // Unlike 400, mode 500 does not spare the base-line tool when it is the newest one.
  EXPECT_EQ(ToolCount(), 0);
  chart_->SetMouseMode(500, 0);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  // 201 turns the automatic axis update off.
  chart_->SetChartOption(113, 1);
  chart_->SetMouseMode(201, 0);
  EXPECT_EQ(chart_->GetChartOption(113), 0);
}

TEST_F(Operations, AValueAxisChartRefusesTrendLinesWithAMessage) {
  Make();
  int boxes = 0;
  auto saved = platform::SetMessageBoxHook([&](HWND, const std::string&, const std::string&, UINT) {
    ++boxes;
    return IDOK;
  });
  Wnd()->m_objProp.m_bMainChartOnly = TRUE;
  // The style is set directly, without building derived data, since the refusal depends on this
  // type. Style 16 refuses mode 107, while style 11 accepts it below.
  Wnd()->m_objProp.GetOhlcProp(0)->m_nOHLCChartType = 16;
  chart_->SetMouseMode(107, 0);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  EXPECT_EQ(boxes, 1);
  chart_->SetMouseMode(104, 0);
  EXPECT_EQ(chart_->GetMouseMode(), 104) << "a plain line is taken";
  Wnd()->m_objProp.GetOhlcProp(0)->m_nOHLCChartType = 11;
  chart_->SetMouseMode(107, 0);
  EXPECT_EQ(chart_->GetMouseMode(), 107) << "other derived styles take it";
  chart_->SetMouseMode(303, 0);
  EXPECT_EQ(chart_->GetMouseMode(), 1) << "Ichimoku modes are cancelled";
  EXPECT_EQ(boxes, 1) << "without a message";
  platform::SetMessageBoxHook(saved);
  Wnd()->m_objProp.m_bMainChartOnly = FALSE;
}

TEST_F(Operations, ToolInfoToolTextsAndTheNextToolId) {
  Make();
  const int seq = Main()->m_pIndicator->GetSeqId();
  // The two lookups answer differently when nothing is found: by type nBaseIndex is -1, by id it
  // is 0. A caller cannot use one test for both.
  EXPECT_EQ(chart_->GetToolInfoByType(104).nBaseIndex, -1);
  EXPECT_EQ(chart_->GetToolInfo(99).nBaseIndex, 0);
  EXPECT_EQ(chart_->GetToolType(99), -1);
  // Adding fails for two separate reasons: 117 is not a type a tool can be made of, and 12345 is
  // no series of this chart.
  EXPECT_FALSE(chart_->AddToolToChart(seq, 117, ""));
  EXPECT_FALSE(chart_->AddToolToChart(12345, 104, ""));
  // A tool text with id 7 on a window whose counter is lower.
  const CRect plot = Area(0)->m_rcPlot;
  chart_->SetMouseMode(104, 0);
  Drag(CPoint(plot.left + 100, plot.top + 60), CPoint(plot.left + 300, plot.top + 160));
  CQNToolBase* drawn = Wnd()->m_pSelTool;
  // The id is changed before the text is taken, so that the text carries 7.
  drawn->m_nToolID = 7;
  const CString text = chart_->GetToolPropertyText(7);
  ASSERT_FALSE(text.IsEmpty());
  Wnd()->m_objProp.m_nNextToolId = 3;
  EXPECT_TRUE(chart_->AddToolToChart(seq, 104, text));
  // Adding a tool with id 7 lifts the counter from 3 to 7 + 1. Had it stayed at 3, later tools
  // would in time have been given an id already in use.
  EXPECT_EQ(Wnd()->m_objProp.m_nNextToolId, 8);
  EXPECT_EQ(chart_->GetToolIds(seq).size(), 2u);
  ToolDisplayInfo info = chart_->GetToolInfo(7);
  // The whole record is read, changed in two fields and written back, so the other fields keep
  // their values; the tool type is checked for this.
  info.nRightExtend = 1;
  info.nShowDegree = 1;
  chart_->SetToolInfo(7, info);
  EXPECT_EQ(chart_->GetToolInfo(7).nRightExtend, 1);
  EXPECT_EQ(chart_->GetToolInfo(7).nShowDegree, 1);
  EXPECT_EQ(chart_->GetToolInfo(7).nToolType, 104);
}

TEST_F(Operations, TheBaseLineToolAndBulkRemoval) {
  Make();
  EXPECT_EQ(chart_->GetBaseLineMode(), 0);
  EXPECT_EQ(ToolCount(), 0) << "asking creates nothing";
  chart_->BaseLineOperation(1, 2);  // no tool: nothing
  CQNToolBase* tool = chart_->SetBaseLineMode(1);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->m_nToolType, 302);
  EXPECT_EQ(chart_->GetBaseLineMode(), 1);
  EXPECT_EQ(chart_->SetBaseLineMode(2), tool) << "one base-line tool";
  // Two records are made by hand, so that index 1 exists for SetBaseLineRowShow. Deleting row 0
  // afterwards moves the other one down to index 0.
  tool->m_vIntervalRecord.resize(2);
  chart_->SetBaseLineRowShow(1, 1);
  EXPECT_TRUE(tool->m_vIntervalRecord[1].m_bShow);
  chart_->DeleteBaseLineRow(0);
  EXPECT_EQ(tool->m_vIntervalRecord.size(), 1u);
  EXPECT_EQ(chart_->DeleteToolsOfType(302), 1);
  EXPECT_EQ(chart_->GetBaseLineMode(), 0);
  const CRect plot = Area(0)->m_rcPlot;
  for (int i = 0; i < 2; ++i) {
    chart_->SetMouseMode(104, 0);
    Drag(CPoint(plot.left + 100 + i * 20, plot.top + 60), CPoint(plot.left + 300, plot.top + 160));
  }
  ASSERT_EQ(ToolCount(), 2);
  // The result is not a count of removed tools: it is 1 here although both remain, and 1 again for
  // -1, which removes both.
  EXPECT_EQ(chart_->DeleteToolsOfSeries(5), 1);
  EXPECT_EQ(ToolCount(), 2) << "no chart of that series";
  EXPECT_EQ(chart_->DeleteToolsOfSeries(-1), 1);
  EXPECT_EQ(ToolCount(), 0);
}

}  // namespace
}  // namespace inputtest
