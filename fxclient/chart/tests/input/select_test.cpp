// Selecting by a press: the object drawn under the point (comments first),
// its state by kind, the hit bitmap's margin, and a press on nothing.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "ControlFixture.h"
#include "InputPictures.h"
#include "LineStudy.h"
#include "MouseState.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

// Clicks and presses keys on a chart with test bars and usually one drawn line, then compares the
// tool state, the selected object and the mouse capture. State 0 stands for nothing selected, 2
// for a selected line study and 3 for the price data. Several tests run their cases in a row
// without resetting, so each case starts from what the one before left behind.
QNTEST_QT_APPLICATION();

namespace {

class Select : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(120), 1);
  }
  CRect Chart() const { return Layout()->GetPanel(0)->GetChart()->m_rcChart; }
  CPoint At(double fx, double fy) const {
    const CRect c = Chart();
    return CPoint(c.left + static_cast<int>(c.Width() * fx), c.top + static_cast<int>(c.Height() * fy));
  }
  // Press and release at one point with no move between them, so the click selects without
  // dragging.
  void Click(CPoint p) {
    QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
  }
  // A level trend line drawn by dragging below the bars.
  CDrawObj* Line(double fy) {
    // The tool is chosen first, so that the drag draws a line instead of acting on the chart.
    gate->SelectTool(4);
    QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(At(0.2, fy).x, At(0.2, fy).y));
    gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(At(0.8, fy).x, At(0.8, fy).y));
    QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(At(0.8, fy).x, At(0.8, fy).y));
    // The new study is expected as the first child of the base unit; null means that nothing was
    // attached.
    CCLChartUnit* base = Layout()->GetPanel(0)->GetChart()->FindBaseUnit();
    return base && base->m_pChild ? base->m_pChild->GetObj() : nullptr;
  }
  // Gives null when no unit is selected, so a comparison with a line is then simply false.
  CDrawObj* Selected() const {
    const CSelParam& sel = Layout()->m_sel;
    return sel.pSubUnit ? sel.pSubUnit->GetObj() : nullptr;
  }
};

TEST_F(Select, APressSelectsWhatIsDrawnThere) {
  CDrawObj* line = Line(0.95);
  ASSERT_NE(line, nullptr);
  // Drawing must have handed back the plain state, or the clicks below would not be tested as
  // selections.
  ASSERT_EQ(gate->GetToolState(), 0);
  const CPoint onLine = At(0.5, 0.95);
  const struct {
    const char* name;
    CPoint at;
    int state;
    bool selectsLine;
  } cases[] = {
      {"on the line", onLine, 2, true},
      {"two pixels off the line", CPoint(onLine.x, onLine.y - 2), 2, true},
      {"well off the line, above every bar", At(0.5, 0.01), 0, false},
      {"the line again from nothing", onLine, 2, true},
      {"the same line once more", onLine, 2, true},
  };
  // The order of the cases counts: the click well off the line drops the selection, which is what
  // makes the following one start from nothing.
  for (const auto& c : cases) {
    Click(c.at);
    EXPECT_EQ(gate->GetToolState(), c.state) << c.name;
    EXPECT_EQ(Selected() == line, c.selectsLine) << c.name;
    EXPECT_NE(::GetCapture(), gate->m_hWnd) << c.name;
  }
}

TEST_F(Select, TheBarsAreThePriceData) {
  // The close of the last visible bar is drawn at its own height.
  CDrawObj* price = gate->GetPriceObj();
  ASSERT_NE(price, nullptr);
  bool found = false;
  // Probes every second row of the middle column from the top and stops at the first object hit,
  // which must be a bar. A chart 300 pixels high takes at most 150 probes.
  for (int dy = 0; dy < Chart().Height() && !found; dy += 2) {
    const CPoint at(Chart().left + Chart().Width() / 2, Chart().top + dy);
    CSelParam hit;
    const int word = Layout()->HitTestMove(at, &hit, 0, 1);
    if (((word >> 16) & 0xFFFF) == 4) {
      EXPECT_EQ(word & 0xFFFF, 3) << "price data selects state 3";
      EXPECT_EQ(hit.pSubUnit->GetObj(), price);
      found = true;
    }
  }
  EXPECT_TRUE(found) << "a bar lies somewhere on the middle column";
  // The probes above are not cleared one by one, so whatever they left selected is dropped here.
  Layout()->ClearSel(0);
}

TEST_F(Select, FixedStyleNeverSelects) {
  CDrawObj* line = Line(0.95);
  ASSERT_NE(line, nullptr);
  // Set only after the line exists, so the test is about selecting and does not depend on whether
  // drawing is allowed in this mode.
  gate->GetCtrlCfg()->m_bFixStyle = 1;
  Click(At(0.5, 0.95));
  EXPECT_EQ(gate->GetToolState(), 0);
  EXPECT_EQ(Selected(), nullptr);
}

}  // namespace

namespace {

TEST_F(Select, DeleteRemovesTheSelectedLineStudy) {
  CDrawObj* line = Line(0.95);
  ASSERT_NE(line, nullptr);
  const struct {
    const char* name;
    int key;
    int state;
    bool kept;
  } cases[] = {
      {"another key", 'A', 2, true},
      {"Delete", VK_DELETE, 0, false},
      {"Delete with nothing selected", VK_DELETE, 0, false},
  };
  Click(At(0.5, 0.95));
  ASSERT_EQ(gate->GetToolState(), 2);
  // The cases build on each other: the other key must leave the selection for Delete to act on,
  // and the last case needs it gone.
  for (const auto& c : cases) {
    gate->SendMessage(WM_KEYDOWN, static_cast<WPARAM>(c.key), 0);
    EXPECT_EQ(gate->GetToolState(), c.state) << c.name;
    CCLChartUnit* base = Layout()->GetPanel(0)->GetChart()->FindBaseUnit();
    bool found = false;
    // Walks all children of the base unit and compares addresses only, since line may not be read
    // once it has been deleted.
    for (CCLChartUnit* u = base ? base->m_pChild : nullptr; u; u = u->m_pNext) found = found || u->GetObj() == line;
    EXPECT_EQ(found, c.kept) << c.name;
    EXPECT_EQ(Selected() != nullptr, c.kept) << c.name;
  }
  gate->RequestRedraw(0);
}

// A line study the system keeps (one of the price data's reserved groups)
// is refused with its message and stays where it is.
TEST_F(Select, DeleteRefusesALineStudyTheSystemKeeps) {
  CDrawObj* line = Line(0.95);
  ASSERT_NE(line, nullptr);
  CDrawObj* price = line->GetDORef();
  ASSERT_NE(price, nullptr);
  // A result of 1 shows the line really was in group 0; adding it to group 1 then makes it one of
  // the reserved studies.
  ASSERT_EQ(price->RemLS(0, line), 1);
  price->AddLS(1, line);
  Click(At(0.5, 0.95));
  ASSERT_EQ(Selected(), line);
  // Earlier messages are dropped, so the single box counted below belongs to the Delete key.
  boxes.clear();
  gate->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Selected(), line);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "This line-study is reserved at system.");
  // Starts at a value that is no group, so the 1 found afterwards must have been written by
  // BeLSObj.
  int group = -1;
  EXPECT_EQ(price->BeLSObj(line, group), 1);
  EXPECT_EQ(group, 1);
}

TEST_F(Select, AnExplicitSwitchEndsADrag) {
  gate->GetCtrlCfg()->m_sys.cmsbmove = 1;
  // Two pixels below the chart's top edge, chosen so that the press starts a scroll of the chart.
  const CPoint top(Chart().CenterPoint().x, Chart().top + 2);
  QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(top.x, top.y));
  // The capture has to be held first; otherwise its absence after SetState would say nothing.
  ASSERT_EQ(::GetCapture(), gate->m_hWnd) << "the drag-scroll holds the mouse";
  gate->SetState(13);
  EXPECT_NE(::GetCapture(), gate->m_hWnd);
  // Completes the press after the drag has already ended, so the test does not finish with the
  // button down.
  QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(top.x, top.y));
}

}  // namespace
