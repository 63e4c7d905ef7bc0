// The windows a host places beside its charts: a scroll bar or slider that
// drives a chart from elsewhere, the tree of the engines' series, the list
// of chart types, and the control's side-panel tree that inserts a series.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "KVCAM.h"
#include "SeriesFixture.h"
#include "SideWnd.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

constexpr UINT kPickMsg = WM_USER + 321;

// Records the messages the side windows send it, with the text a pick
// carries (valid only during the send).
class PickHost : public CWnd {
 public:
  struct Pick {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;
  };
  std::vector<Pick> picks;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kPickMsg) {
      picks.push_back({message, wParam, lParam, lParam ? reinterpret_cast<const CString*>(lParam)->GetString() : ""});
      return 0;
    }
    if (message == WM_HSCROLL || message == WM_CHART_CTRL) {
      picks.push_back({message, wParam, lParam, ""});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

QTreeWidget* TreeWidget(CTreeCtrl* tree) { return tree ? qobject_cast<QTreeWidget*>(tree->GetWidget()) : nullptr; }

// The tree's items as "text" lines, children indented by two blanks.
std::vector<std::string> Outline(CTreeCtrl* tree) {
  std::vector<std::string> lines;
  QTreeWidget* widget = TreeWidget(tree);
  if (!widget) return lines;
  for (int i = 0; i < widget->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = widget->topLevelItem(i);
    lines.push_back(group->text(0).toStdString());
    for (int c = 0; c < group->childCount(); ++c) lines.push_back("  " + group->child(c)->text(0).toStdString());
  }
  return lines;
}

// Double-clicks the item of that text as a user does.
bool DoubleClick(CTreeCtrl* tree, const std::string& text) {
  QTreeWidget* widget = TreeWidget(tree);
  if (!widget) return false;
  const auto found = widget->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) return false;
  widget->scrollToItem(found.front());
  const QPoint at = widget->visualItemRect(found.front()).center();
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  return true;
}

void KeepPicture(QWidget* widget, const std::string& name) {
  const char* folder = std::getenv("QN_KVC_PICTURES");
  if (folder && widget) widget->grab().toImage().save(QString::fromStdString(std::string(folder) + "/" + name));
}

class SideWndTest : public kvctest::SeriesControlTest {
 protected:
  void SetUp() override {
    SeriesControlTest::SetUp();
    ASSERT_TRUE(picker.CreateEx(0, nullptr, "picker", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 400, nullptr,
                                nullptr));
    Groups("<GROUP><DATA key=\"0\" disp=\"Indicators\"/><DATA key=\"7\" disp=\"Signals\"/></GROUP>");
  }
  void TearDown() override {
    if (picker.m_hWnd) picker.DestroyWindow();
    SeriesControlTest::TearDown();
  }
  // The group file, read again: groups are shared by every chart.
  void Groups(const std::string& text) {
    base.Write("sys/Group.crt", text);
    ASSERT_EQ(SEF_LoadGroup((base.Path() + "sys/Group.crt").c_str(), 1), 1);
  }
  static CSeriesWnd* SeriesWndOf(HWND h) { return dynamic_cast<CSeriesWnd*>(CWnd::FromHandlePermanent(h)); }

  PickHost picker;
};

// ---- the scroll window

// Kind 4 forwards the scroll code and position, kind 5 the slider's
// position as the zoom message; another kind has no control and sends
// nothing; a message from another control is not forwarded.
TEST_F(SideWndTest, ScrollWindowForwardsItsControlsMovements) {
  struct Case {
    int kind;
    bool control;
    std::vector<std::pair<UINT, WPARAM>> sent;
  };
  const Case cases[] = {
      {4, true, {{WM_HSCROLL, (7u << 16) | SB_THUMBPOSITION}}},
      {5, true, {{WM_CHART_CTRL, 1}}},
      {3, false, {}},
      {6, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    picker.picks.clear();
    auto* wnd = new CScrollWnd;
    wnd->SetParams("name", 3, c.kind, "extra", 0);
    wnd->SetTarget(picker.m_hWnd);
    ASSERT_TRUE(wnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 0));
    wnd->SetAutoDelete();
    HWND inner = wnd->GetCtrlHandle();
    EXPECT_EQ(inner != nullptr, c.control);
    if (inner) {
      ::SetWindowPos(inner, nullptr, 0, 0, 200, 20, SWP_NOZORDER);
      if (c.kind == 5) ::SendMessage(inner, TBM_SETPOS, TRUE, 6);
      wnd->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(inner));
      // From another control: nothing.
      wnd->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(host.m_hWnd));
    }
    ASSERT_EQ(picker.picks.size(), c.sent.size());
    for (size_t i = 0; i < c.sent.size(); ++i) {
      EXPECT_EQ(picker.picks[i].message, c.sent[i].first);
      EXPECT_EQ(picker.picks[i].wParam, c.sent[i].second);
      EXPECT_EQ(picker.picks[i].lParam, c.kind == 4 ? reinterpret_cast<LPARAM>(inner) : 6);
    }
    wnd->DestroyWindow();
  }
}

// A scroll bar and a slider placed by the host drive the chart: the chart
// takes them as its own, a real scroll moves the view and the slider's
// position sets the bar width. Kinds other than 4 and 5 make no window,
// nor does a handle that is no chart.
TEST_F(SideWndTest, HostPlacedScrollBarAndSliderDriveTheChart) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(200), 1);
  EXPECT_EQ(SEF_GetScroll(host.m_hWnd, "a", 1, 3, "c", ctrl), nullptr);
  EXPECT_EQ(SEF_GetScroll(host.m_hWnd, "a", 1, 4, "c", host.m_hWnd), nullptr);
  EXPECT_EQ(SEF_GetScroll(nullptr, "a", 1, 4, "c", ctrl), nullptr);

  HWND bar = SEF_GetScroll(host.m_hWnd, "a", 1, 4, "c", ctrl);
  HWND slider = SEF_GetScroll(host.m_hWnd, "a", 1, 5, "c", ctrl);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(slider, nullptr);
  auto* barWnd = dynamic_cast<CScrollWnd*>(CWnd::FromHandlePermanent(bar));
  auto* sliderWnd = dynamic_cast<CScrollWnd*>(CWnd::FromHandlePermanent(slider));
  ASSERT_NE(barWnd, nullptr);
  ASSERT_NE(sliderWnd, nullptr);
  EXPECT_EQ(barWnd->m_strName, "a");
  EXPECT_EQ(barWnd->m_nParam, 1);
  EXPECT_EQ(barWnd->m_strExtra, "c");
  EXPECT_EQ(::GetWindowLong(bar, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
  // The host places the chart above a strip with the windows and their
  // controls.
  ::MoveWindow(ctrl, 0, 0, kWidth, 320, TRUE);
  ::MoveWindow(bar, 0, 330, 480, 20, TRUE);
  ::MoveWindow(barWnd->GetCtrlHandle(), 0, 0, 480, 20, TRUE);
  ::MoveWindow(slider, 490, 330, 200, 20, TRUE);
  ::MoveWindow(sliderWnd->GetCtrlHandle(), 0, 0, 200, 20, TRUE);
  gate->Refresh(1);

  CCtrlLayout* layout = Layout();
  const int start = layout->m_nStart;
  ASSERT_GT(start, 5);
  // The bar shows the chart's range and view from the start.
  int minPos = -1, maxPos = -1;
  ::SendMessage(barWnd->GetCtrlHandle(), SBM_GETRANGE, reinterpret_cast<WPARAM>(&minPos),
                reinterpret_cast<LPARAM>(&maxPos));
  EXPECT_EQ(minPos, 0);
  EXPECT_EQ(maxPos, layout->GetScrollMax());
  EXPECT_EQ(::SendMessage(barWnd->GetCtrlHandle(), SBM_GETPOS, 0, 0), start);
  auto* scroll = qobject_cast<QScrollBar*>(CWnd::FromHandle(barWnd->GetCtrlHandle())->GetWidget());
  ASSERT_NE(scroll, nullptr);
  scroll->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(layout->m_nStart, start - 5) << "a page to the left";

  ::SendMessage(sliderWnd->GetCtrlHandle(), TBM_SETPOS, TRUE, 7);
  sliderWnd->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7),
                         reinterpret_cast<LPARAM>(sliderWnd->GetCtrlHandle()));
  EXPECT_EQ(gate->GetCtrlCfg()->m_nBarSpan, 7);
  KeepPicture(host.GetWidget(), "scrollwnd.png");
  ::DestroyWindow(bar);
  ::DestroyWindow(slider);
}

// ---- the tool series window

TEST_F(SideWndTest, ToolSeriesTreeGroupsTheEnginesSeries) {
  ASSERT_EQ(Create(), 1);
  HWND h = SEF_GetToolSeries(picker.m_hWnd, "|", kPickMsg, 42, "x", 0, 0, nullptr);
  ASSERT_NE(h, nullptr);
  CSeriesWnd* wnd = SeriesWndOf(h);
  ASSERT_NE(wnd, nullptr);
  ::MoveWindow(h, 0, 0, 260, 360, TRUE);
  // Series of group 0 under their group, sorted; the groups in file order
  // and the no-group item last; the first group open.
  const std::vector<std::string> expected = {"Indicators", "  Averages", "  Failing", "  Oscillator", "  throws",
                                             "Signals", "Non-Group"};
  EXPECT_EQ(Outline(wnd->GetTree()), expected);
  EXPECT_TRUE(TreeWidget(wnd->GetTree())->topLevelItem(0)->isExpanded());
  KeepPicture(wnd->GetWidget(), "toolseries.png");
  EXPECT_TRUE(qntest::LayoutFaults(*CWnd::FromHandle(h)).empty());

  // Double-clicking a group sends nothing; a series sends one pick and
  // leaves nothing selected.
  ASSERT_TRUE(DoubleClick(wnd->GetTree(), "Indicators"));
  EXPECT_TRUE(picker.picks.empty());
  ASSERT_TRUE(DoubleClick(wnd->GetTree(), "Oscillator"));
  ASSERT_EQ(picker.picks.size(), 1u);
  EXPECT_EQ(picker.picks[0].wParam, 42u);
  EXPECT_EQ(picker.picks[0].text, "0|" + std::to_string(kvctest::kOscillator) + "|Oscillator");
  EXPECT_EQ(wnd->GetTree()->GetSelectedItem(), nullptr);
  ::DestroyWindow(h);
}

TEST_F(SideWndTest, SeriesOfAnUnknownGroupGoUnderTheNoGroupItem) {
  Groups("<GROUP><DATA key=\"7\" disp=\"Signals\"/></GROUP>");
  base.Write("sys/Message.crt", "<MESSAGE><D-20001 disp=\"Others\"/></MESSAGE>");
  SEF_LoadMsg((base.Path() + "sys/Message.crt").c_str(), 1);
  ASSERT_EQ(Create(), 1);
  HWND h = SEF_GetToolSeries(picker.m_hWnd, "", kPickMsg, 0, "", 0, 0, nullptr);
  ASSERT_NE(h, nullptr);
  const std::vector<std::string> expected = {"Signals", "Others", "  Averages", "  Failing", "  Oscillator",
                                             "  throws"};
  EXPECT_EQ(Outline(SeriesWndOf(h)->GetTree()), expected);
  ::DestroyWindow(h);
  SEF_LoadMsg("", 1);
}

// Message 2024 colours the tree; the font change needs a font and a
// registered window; a destroyed window is forgotten.
TEST_F(SideWndTest, ToolSeriesColoursFontAndRegistry) {
  ASSERT_EQ(Create(), 1);
  HWND h = SEF_GetToolSeries(picker.m_hWnd, "", kPickMsg, 0, "", 0, 0, nullptr);
  ASSERT_NE(h, nullptr);
  CTreeCtrl* tree = SeriesWndOf(h)->GetTree();
  EXPECT_EQ(TreeWidget(tree)->font().pixelSize(), 12) << "the default GUI font at 12 pixels";
  EXPECT_EQ(::SendMessage(h, kSideWndColours, RGB(255, 255, 255), 0), 0);
  EXPECT_EQ(tree->GetBkColor(), RGB(255, 255, 255));
  EXPECT_EQ(tree->GetTextColor(), RGB(0, 0, 0));
  ::SendMessage(h, kSideWndColours, RGB(10, 20, 30), 0);
  EXPECT_EQ(tree->GetTextColor(), RGB(245, 235, 225));

  LOGFONT lf{};
  lf.lfHeight = 18;
  EXPECT_EQ(SEF_ChangeTSFont(h, 0, nullptr), 0);
  EXPECT_EQ(SEF_ChangeTSFont(host.m_hWnd, 0, &lf), 0);
  SEF_ChangeTSFont(h, 0, &lf);
  EXPECT_EQ(TreeWidget(tree)->font().pixelSize(), 18);
  ::DestroyWindow(h);
  EXPECT_EQ(SEF_ChangeTSFont(h, 0, &lf), 0) << "forgotten with its window";
  EXPECT_EQ(SF_ClearExObj(h), 0);
  EXPECT_EQ(SEF_GetToolSeries(nullptr, "", 0, 0, "", 0, 0, nullptr), nullptr);
}

// ---- the chart list window

TEST_F(SideWndTest, ChartListSendsTheCommandTextOfTheEntry) {
  base.Write("sys/Chart.crt",
             "<CHART><DATA name=\"Candles\" key=\"0\"/><DATA name=\"Kagi\" key=\"5\"/>"
             "<data name=\"Point and figure\" key=\"7\"/><OTHER name=\"skipped\" key=\"9\"/>"
             "<DATA name=\"Three-line break\" key=\"8\"/></CHART>");
  ASSERT_EQ(Create(), 1);
  ASSERT_NE(g_pKVCAM, nullptr);
  g_pKVCAM->LoadChartType((base.Path() + "sys/Chart.crt").c_str(), 1);
  HWND h = SEF_GetChartList(picker.m_hWnd, "_", kPickMsg, 9, "extra", 0, 0, nullptr);
  ASSERT_NE(h, nullptr);
  auto* wnd = dynamic_cast<CChartListWnd*>(CWnd::FromHandlePermanent(h));
  ASSERT_NE(wnd, nullptr);
  ::MoveWindow(h, 0, 0, 220, 160, TRUE);
  const std::vector<std::string> expected = {"Candles", "Kagi", "Point and figure", "Three-line break"};
  EXPECT_EQ(Outline(wnd->GetTree()), expected);
  EXPECT_EQ(::GetDlgCtrlID(wnd->GetTree()->m_hWnd), 100);
  EXPECT_EQ(wnd->FormatCommand(3), "SEF_ProcCType_3");
  KeepPicture(wnd->GetWidget(), "chartlist.png");
  EXPECT_TRUE(qntest::LayoutFaults(*CWnd::FromHandle(h)).empty());

  ASSERT_TRUE(DoubleClick(wnd->GetTree(), "Point and figure"));
  ASSERT_EQ(picker.picks.size(), 1u);
  EXPECT_EQ(picker.picks[0].wParam, 9u);
  EXPECT_EQ(picker.picks[0].text, "SEF_ProcCType_7");

  // The host passes the text's number on: point and figure.
  ASSERT_EQ(Feed(120), 1);
  SEF_ProcCType(ctrl, 7, 0);
  EXPECT_EQ(Layout()->m_nKind, 6);

  // Colours and fonts as the tool series window; another window is none.
  ::SendMessage(h, kSideWndColours, RGB(0, 0, 0), 0);
  EXPECT_EQ(wnd->GetTree()->GetTextColor(), RGB(255, 255, 255));
  LOGFONT lf{};
  lf.lfHeight = 16;
  EXPECT_EQ(SEF_ChangeCLFont(h, 0, nullptr), 0);
  EXPECT_EQ(SEF_ChangeCLFont(picker.m_hWnd, 0, &lf), 0);
  SEF_ChangeCLFont(h, 0, &lf);
  EXPECT_EQ(TreeWidget(wnd->GetTree())->font().pixelSize(), 16);
  ::DestroyWindow(h);
}

// Entries handed over before the tree exists are kept as settings only;
// without a font the tree keeps the system font.
TEST_F(SideWndTest, ChartListWithoutTreeOrFont) {
  CChartListWnd wnd;
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> entries;
  _ST_VALUE_INFO entry;
  entry.nCenter = 2;
  entry.strText = "Line";
  entries.Add(entry);
  wnd.SetList(entries, "#", kPickMsg, 1, "x");
  EXPECT_EQ(wnd.m_strPrefix, "#");
  EXPECT_EQ(wnd.m_nMsg, kPickMsg);
  EXPECT_EQ(wnd.m_arrValues.GetSize(), 0);
  EXPECT_EQ(wnd.FormatCommand(2), "SEF_ProcCType#2");

  HWND h = SEF_GetChartList(picker.m_hWnd, "", kPickMsg, 0, "", 0, 0, nullptr);
  ASSERT_NE(h, nullptr);
  auto* made = dynamic_cast<CChartListWnd*>(CWnd::FromHandlePermanent(h));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTree()->GetFont(), nullptr);
  ::DestroyWindow(h);
  EXPECT_EQ(SEF_GetChartList(nullptr, "", 0, 0, "", 0, 0, nullptr), nullptr);
}

// ---- the control's side panel

// A double click on a series of the side panel puts it on the chart; a
// group item adds nothing.
TEST_F(SideWndTest, SidePanelTreeInsertsTheDoubleClickedSeries) {
  ASSERT_EQ(Create(1, 1), 1);
  ASSERT_EQ(Feed(120), 1);
  CTreeCtrl* tree = outer->m_pTree;
  ASSERT_NE(tree, nullptr);
  const int before = SeriesCount();
  ASSERT_TRUE(DoubleClick(tree, "Indicators"));
  EXPECT_EQ(SeriesCount(), before);
  ASSERT_TRUE(DoubleClick(tree, "Averages"));
  ASSERT_EQ(SeriesCount(), before + 1);
  EXPECT_NE(Store()->FindSeries(0, kvctest::kAverages), nullptr);
}

}  // namespace
