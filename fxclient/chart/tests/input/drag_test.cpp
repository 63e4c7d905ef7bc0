// Dragging a selected line study: the moving copy while the button is
// held, the points moved by the drag, Escape putting the study back, and a
// Ctrl drag leaving a duplicate with copyls on.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cmath>
#include <vector>

#include "ControlFixture.h"
#include "InputPictures.h"
#include "LineStudy.h"
#include "MouseState.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

// Draws level trend lines with the mouse, then drags them and checks their values, the selection,
// the temporary copy and the mouse capture. A press on a line selects it and starts the drag,
// moves shift its points, and the release keeps the result while Escape restores the start. Point
// values are copied out before a gesture, since the study's own points change under it. CtrlDrag
// builds on the same helpers for drags that may leave a duplicate.
QNTEST_QT_APPLICATION();

namespace {

class Drag : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(120), 1);
  }
  CRect Chart() const { return Layout()->GetPanel(0)->GetChart()->m_rcChart; }
  // Turns fractions of the chart rectangle into a pixel, cutting off the remainder: half of a
  // width of 801 is 400 pixels from the left edge. Working in fractions keeps the gestures
  // independent of the chart's size.
  CPoint At(double fx, double fy) const {
    const CRect c = Chart();
    return CPoint(c.left + static_cast<int>(c.Width() * fx), c.top + static_cast<int>(c.Height() * fy));
  }
  void Press(CPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(gate->GetWidget(), Qt::LeftButton, keys, QPoint(p.x, p.y));
  }
  // Unlike a hover, the default here says the left button is held, whether or not a press came
  // before; one test below relies on that.
  void Move(CPoint p, WPARAM keys = MK_LBUTTON) { gate->SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y)); }
  void Release(CPoint p) { QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  // The line studies of the price data, first child first.
  std::vector<CDOLS*> Studies() const {
    std::vector<CDOLS*> out;
    CCLChartUnit* base = Layout()->GetPanel(0)->GetChart()->FindBaseUnit();
    // Without price data there is no base unit and the list is empty. Children that are not line
    // studies are passed over by the cast.
    for (CCLChartUnit* u = base ? base->m_pChild : nullptr; u; u = u->m_pNext)
      if (auto* ls = dynamic_cast<CDOLS*>(u->GetObj())) out.push_back(ls);
    return out;
  }
  // A level trend line drawn by dragging across the chart at height fy.
  CDOLS* Line(double fy) {
    gate->SelectTool(4);
    Press(At(0.2, fy));
    Move(At(0.8, fy));
    Release(At(0.8, fy));
    const std::vector<CDOLS*> studies = Studies();
    return studies.empty() ? nullptr : studies.front();
  }
  CDrawObj* Selected() const {
    const CSelParam& sel = Layout()->m_sel;
    return sel.pSubUnit ? sel.pSubUnit->GetObj() : nullptr;
  }
  static std::vector<double> Values(const CDOLS* ls) {
    std::vector<double> out;
    for (const auto& pt : ls->Points()) out.push_back(pt.value);
    return out;
  }
};

TEST_F(Drag, AHeldButtonMovesTheStudyAndTheReleaseKeepsIt) {
  // The line a drag to 0.80 should end on, and the worth of a pixel there.
  CDOLS* target = Line(0.80);
  ASSERT_NE(target, nullptr);
  const double aim = target->Points()[0].value;
  // The measuring line is cleared away before the real test: Escape, a click that selects it, then
  // Delete. After that target must not be used, so its value was copied into aim.
  gate->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  Press(At(0.5, 0.80));
  Release(At(0.5, 0.80));
  gate->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  ASSERT_TRUE(Studies().empty());

  CDOLS* line = Line(0.95);
  ASSERT_NE(line, nullptr);
  const std::vector<double> before = Values(line);
  // Value per pixel, from two lines at known heights. On a chart 400 pixels high they lie about 60
  // pixels apart, so a difference of 3.0 in value makes a pixel worth about 0.05.
  const double pixel = std::fabs(aim - before[0]) / (At(0, 0.95).y - At(0, 0.80).y);
  Press(At(0.5, 0.95));
  ASSERT_EQ(gate->GetToolState(), 2);
  EXPECT_EQ(::GetCapture(), gate->m_hWnd);
  ASSERT_NE(Layout()->GetTempUnit(), nullptr) << "the copy shows where the drag began";
  EXPECT_EQ(Layout()->GetTempUnit()->GetObj()->GetDrawStatus(), 5);
  EXPECT_EQ(line->GetDrawOnlyFlag(), 1);

  Move(At(0.52, 0.90));
  Move(At(0.55, 0.80));
  EXPECT_EQ(gate->GetToolState(), 2);
  // A pixel and a half of slack covers the rounding of mouse positions to whole pixels.
  EXPECT_NEAR(line->Points()[0].value, aim, 1.5 * pixel);
  EXPECT_DOUBLE_EQ(line->Points()[0].value, line->Points()[1].value) << "both points moved together";
  auto* copy = dynamic_cast<CDOLS*>(Layout()->GetTempUnit()->GetObj());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Values(copy), before) << "the copy stays where the drag began";
  gate->PaintNow(1);
  kvctest::KeepInputPicture(Grab(), "dragged.png");

  Release(At(0.55, 0.80));
  // Releasing ends the drag but not the selection: the state stays 2 while the copy, the capture
  // and the draw-only flag are gone.
  EXPECT_EQ(gate->GetToolState(), 2) << "the study stays selected";
  EXPECT_EQ(Selected(), line);
  EXPECT_EQ(line->GetDrawStatus(), 4);
  EXPECT_EQ(line->GetDrawOnlyFlag(), 0);
  EXPECT_EQ(Layout()->GetTempUnit(), nullptr);
  EXPECT_NE(::GetCapture(), gate->m_hWnd);
  EXPECT_NEAR(line->Points()[0].value, aim, 1.5 * pixel);
  EXPECT_EQ(Studies().size(), 1u);
  gate->PaintNow(0);
  kvctest::KeepInputPicture(Grab(), "dragged-released.png");
}

TEST_F(Drag, EscapePutsTheStudyBackAndEndsTheDrag) {
  CDOLS* line = Line(0.95);
  ASSERT_NE(line, nullptr);
  const std::vector<double> before = Values(line);
  const int firstSeq = line->Points()[0].seq;
  Press(At(0.5, 0.95));
  Move(At(0.6, 0.70));
  // Proves that the drag really moved the line; otherwise the comparison after Escape would pass
  // with nothing to restore.
  ASSERT_NE(Values(line), before);
  gate->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(Values(line), before);
  // The move also went sideways, so the bar position has to come back as well as the value.
  EXPECT_EQ(line->Points()[0].seq, firstSeq);
  EXPECT_EQ(gate->GetToolState(), 2);
  EXPECT_EQ(Selected(), line);
  EXPECT_EQ(line->GetDrawOnlyFlag(), 0);
  EXPECT_EQ(Layout()->GetTempUnit(), nullptr);
  EXPECT_NE(::GetCapture(), gate->m_hWnd);
  // The button is still down, but the drag is over.
  Move(At(0.6, 0.60));
  EXPECT_EQ(Values(line), before);
  Release(At(0.6, 0.60));
  EXPECT_EQ(Values(line), before);
  EXPECT_EQ(Studies().size(), 1u);
}

TEST_F(Drag, MovesWithAButtonThisStateNeverSawMoveNothing) {
  CDOLS* line = Line(0.95);
  ASSERT_NE(line, nullptr);
  Press(At(0.5, 0.95));
  Release(At(0.5, 0.95));
  ASSERT_EQ(gate->GetToolState(), 2);
  const std::vector<double> before = Values(line);
  // The press and release above selected the line and closed that drag. This move claims a held
  // button, but no new press began a drag, so the line must stay, as it must for the two releases
  // that follow.
  Move(At(0.5, 0.60));
  Release(At(0.5, 0.60));
  gate->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(At(0.5, 0.5).x, At(0.5, 0.5).y));
  EXPECT_EQ(Values(line), before);
  EXPECT_EQ(Layout()->GetTempUnit(), nullptr);
}

// A Ctrl drag of a copyable line: the moved study and the original.
class CtrlDrag : public Drag {
 protected:
  // Drags a copyable line with Ctrl held and checks what both settings share. The results go into
  // members because a function that uses ASSERT_ has to return void.
  void Run(int copyls, size_t studies) {
    gate->GetCtrlCfg()->m_sys.copyls = copyls;
    CDOLS* line = Line(0.95);
    ASSERT_NE(line, nullptr);
    line->SetCopyable(1);
    const std::vector<double> before = Values(line);
    Press(At(0.5, 0.95), Qt::ControlModifier);
    Move(At(0.5, 0.70), MK_LBUTTON | MK_CONTROL);
    Release(At(0.5, 0.70));
    ASSERT_EQ(Studies().size(), studies);
    EXPECT_EQ(Layout()->GetTempUnit(), nullptr);
    // The selection follows the study that moved, so this is the duplicate when one was made and
    // the line itself when not.
    moved = dynamic_cast<CDOLS*>(Selected());
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(Values(moved), before);
    EXPECT_EQ(moved->GetDrawOnlyFlag(), 0);
    original = line;
    start = before;
  }
  CDOLS* moved = nullptr;
  CDOLS* original = nullptr;
  std::vector<double> start;
};

TEST_F(CtrlDrag, WithoutCopylsTheStudyItselfMoves) {
  Run(0, 1);
  EXPECT_EQ(moved, original);
}

TEST_F(CtrlDrag, WithCopylsADuplicateIsMovedAndTheOriginalStays) {
  Run(1, 2);
  EXPECT_NE(moved, original);
  EXPECT_EQ(Values(original), start);
  // Status 0 is the plain, unselected look; the selection has gone to the duplicate.
  EXPECT_EQ(original->GetDrawStatus(), 0);
}

TEST_F(CtrlDrag, EscapeDropsTheDuplicateAndSelectsTheOriginal) {
  gate->GetCtrlCfg()->m_sys.copyls = 1;
  CDOLS* line = Line(0.95);
  ASSERT_NE(line, nullptr);
  line->SetCopyable(1);
  const std::vector<double> before = Values(line);
  Press(At(0.5, 0.95), Qt::ControlModifier);
  Move(At(0.5, 0.70), MK_LBUTTON | MK_CONTROL);
  // The duplicate already exists during the drag, before the release. Run cannot serve here
  // because it goes on to release the button.
  ASSERT_EQ(Studies().size(), 2u);
  gate->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(Studies().size(), 1u);
  EXPECT_EQ(Selected(), line);
  EXPECT_EQ(Values(line), before);
  // The late release must not bring the dropped duplicate back.
  Release(At(0.5, 0.70));
  EXPECT_EQ(Studies().size(), 1u);
}

}  // namespace
