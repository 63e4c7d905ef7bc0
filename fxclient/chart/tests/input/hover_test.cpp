// The mouse resting over the chart: the hover timer emphasises the object
// under it (and lets it go when the mouse moves off), the tooltip timer
// shows the object's tip; right presses open the object's or the chart's
// menu from the states.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "CtrlCfg.h"
#include "InputPictures.h"
#include "LineStudy.h"
#include "MouseState.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"
#include "platform/win.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

// Sends the mouse and timer messages by hand, so a resting mouse needs no real waiting, and then
// reads the layout, the tip text and the grabbed picture. The base fixture draws one level line
// low in the chart. Test points are fractions of the chart's rectangle: a height of 0.95 lies on
// the line, 0.05 on empty plot. The menu tests add a hook that answers each menu at once, so the
// answer has to be set before the press that opens it.
QNTEST_QT_APPLICATION();

namespace {

class Hover : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(120), 1);
    cfg = gate->GetCtrlCfg();
    // The line spans 20% to 80% of the width, so the points at 0.5 and 0.6 used later both lie on
    // it.
    const CPoint a = At(0.2, 0.95), b = At(0.8, 0.95);
    gate->SelectTool(4);
    Press(a, Qt::LeftButton);
    gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    Release(b, Qt::LeftButton);
    CCLChartUnit* base = Layout()->GetPanel(0)->GetChart()->FindBaseUnit();
    unit = base ? base->m_pChild : nullptr;
    ASSERT_NE(unit, nullptr);
    line = dynamic_cast<CDOLS*>(unit->GetObj());
    ASSERT_NE(line, nullptr);
  }
  CRect Chart() const { return Layout()->GetPanel(0)->GetChart()->m_rcChart; }
  // The rectangle is read on each call and the product is cut to whole pixels: with left 10 and
  // width 401, fx 0.5 gives 10 + 200 = 210.
  CPoint At(double fx, double fy) const {
    const CRect c = Chart();
    return CPoint(c.left + static_cast<int>(c.Width() * fx), c.top + static_cast<int>(c.Height() * fy));
  }
  void Press(CPoint p, Qt::MouseButton button) {
    QTest::mousePress(gate->GetWidget(), button, Qt::NoModifier, QPoint(p.x, p.y));
  }
  void Release(CPoint p, Qt::MouseButton button) {
    QTest::mouseRelease(gate->GetWidget(), button, Qt::NoModifier, QPoint(p.x, p.y));
  }
  // The move comes first because it tells the chart where the mouse is; the two timer messages
  // then stand for the time spent there.
  void Rest(CPoint p) {
    gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    gate->SendMessage(WM_TIMER, kvc::HoverTimerId(0), 0);
    gate->SendMessage(WM_TIMER, kvc::TipTimerId(0), 0);
  }
  // Pixels of the line's colour in a column across it.
  int Thickness(const QImage& image, CPoint at) const {
    // The colour is sampled from the same picture in the middle of the line, so the count does not
    // depend on a fixed pen colour.
    const QRgb colour = image.pixel(At(0.5, 0.95).x, At(0.5, 0.95).y);
    int n = 0;
    // Thirteen rows are looked at, six on either side of the point. A pen three pixels wide inside
    // them counts 3.
    for (int dy = -6; dy <= 6; ++dy) n += image.pixel(at.x, at.y + dy) == colour ? 1 : 0;
    return n;
  }

  // These three are borrowed from the chart made in SetUp. A test that creates the chart again has
  // to read the settings anew and must not use the old line.
  CCtrlCfg* cfg = nullptr;
  CCLChartUnit* unit = nullptr;
  CDOLS* line = nullptr;
};

TEST_F(Hover, TheRestingMouseEmphasisesTheObjectUnderIt) {
  cfg->m_sys.useHoverDraw = 1;
  const CPoint on = At(0.5, 0.95), off = At(0.5, 0.05);
  gate->PaintNow(0);
  // Measured before the mouse rests there, so the later check is relative: a plain line of 1 pixel
  // must become 3.
  const int plain = Thickness(Grab(), At(0.6, 0.95));
  Rest(on);
  EXPECT_EQ(Layout()->m_sel.pHoverUnit, unit);
  EXPECT_EQ(line->IsHover(), 1);
  const QImage hovered = Grab();
  kvctest::KeepInputPicture(hovered, "hover.png");
  EXPECT_EQ(Thickness(hovered, At(0.6, 0.95)), plain + 2) << "the pen is two pixels wider";
  Rest(off);
  EXPECT_EQ(Layout()->m_sel.pHoverUnit, nullptr);
  EXPECT_EQ(line->IsHover(), 0);
  EXPECT_EQ(Thickness(Grab(), At(0.6, 0.95)), plain) << "nothing left of the emphasis";
}

TEST_F(Hover, WithoutHoverDrawNoTimerRuns) {
  cfg->m_sys.useHoverDraw = 0;
  // Only the move is sent, without the timer messages, because the test asks whether the move
  // itself started a timer.
  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(At(0.5, 0.95).x, At(0.5, 0.95).y));
  EXPECT_EQ(gate->m_nHoverTimer, 0u);
}

TEST_F(Hover, TheTipTimerShowsTheObjectsTip) {
  cfg->m_bShowTip = 1;
  Rest(At(0.5, 0.95));
  EXPECT_NE(gate->GetTipText(), "");
  // The expected text comes from the line itself, so the test holds whatever the wording of the
  // tip is.
  EXPECT_EQ(gate->GetTipText(), line->GetTipText(nullptr, nullptr, CPoint()));
  Rest(At(0.5, 0.05));
  Rest(At(0.5, 0.05));
  EXPECT_EQ(gate->GetTipText(), "") << "nothing under the mouse, no tip";
  // The tip is brought back before the press; otherwise the empty text after it would prove
  // nothing.
  Rest(At(0.5, 0.95));
  Press(At(0.5, 0.05), Qt::LeftButton);
  EXPECT_EQ(gate->GetTipText(), "") << "a press takes the tip down";
  Release(At(0.5, 0.05), Qt::LeftButton);
}

// Adds the menu side to the hover fixture: every menu is recorded in shown, counted in menus and
// answered with answer, and every message box is counted and answered with Yes.
class RightMenu : public Hover {
 protected:
  void SetUp() override {
    Hover::SetUp();
    previous = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // Only menus are answered here; for other modal loops the hook returns no answer.
      if (loop.kind != platform::mfc::ModalLoop::Menu) return std::nullopt;
      // Cleared at each menu, so the list holds the items of the latest one only.
      shown.clear();
      for (UINT i = 0; i < loop.menu->GetMenuItemCount(); ++i) {
        const UINT id = loop.menu->GetMenuItemID(static_cast<int>(i));
        // Separators have the id 0 and are left out, so the expected lists name commands only.
        if (id) shown.push_back(static_cast<int>(id));
      }
      ++menus;
      return answer;
    });
    box = platform::SetMessageBoxHook([this](HWND, const std::string&, const std::string&, UINT) {
      ++boxes;
      return IDYES;
    });
    cfg->m_sys.useObjmenu = 1;
    cfg->m_sys.useSoli = 1;
    cfg->m_bObjProp = 1;
    cfg->m_bDelObj = 1;
  }
  void TearDown() override {
    // Both hooks refer to this fixture, so the earlier ones are put back before it goes away.
    platform::mfc::SetModalHook(previous);
    platform::SetMessageBoxHook(box);
    Hover::TearDown();
  }
  // Compares addresses only and never reads through line, so it may be asked after the study has
  // been deleted. It looks at the first child alone, which is enough for a single study.
  bool LineKept() const {
    CCLChartUnit* base = Layout()->GetPanel(0)->GetChart()->FindBaseUnit();
    return base && base->m_pChild && base->m_pChild->GetObj() == line;
  }

  platform::mfc::ModalHook previous;
  platform::MessageBoxHook box;
  std::vector<int> shown;
  int menus = 0;
  int boxes = 0;
  INT_PTR answer = 0;
};

TEST_F(RightMenu, ByWhatLiesUnderThePress) {
  const CPoint on = At(0.5, 0.95), empty = At(0.5, 0.05);
  const struct {
    const char* name;
    CPoint at;
    bool selectFirst;
    std::vector<int> items;
  } cases[] = {
      {"the line from the plain state", on, false, {19999, 25006, 25005}},
      {"the line while it is selected", on, true, {19999, 25006, 25005}},
      {"the empty chart", empty, false, {25000, 25001, 25002, 25003, 25004}},
      {"the empty chart from a selection", empty, true, {25000, 25001, 25002, 25003, 25004}},
  };
  for (const auto& c : cases) {
    // Each case starts from the plain state with nothing selected; a case that wants a selection
    // then makes it with a left click, which must lead to state 2.
    gate->SetState(0);
    Layout()->ClearSel(0);
    if (c.selectFirst) {
      Press(on, Qt::LeftButton);
      Release(on, Qt::LeftButton);
      ASSERT_EQ(gate->GetToolState(), 2) << c.name;
    }
    menus = 0;
    Press(c.at, Qt::RightButton);
    Release(c.at, Qt::RightButton);
    // Counted over press and release together, since either of them may open the menu. The answer
    // stays 0 here, so the line has to survive each case.
    EXPECT_EQ(menus, 1) << c.name;
    EXPECT_EQ(shown, c.items) << c.name;
    EXPECT_TRUE(LineKept()) << c.name;
  }
}

TEST_F(RightMenu, NothingWhileTheLeftButtonDrags) {
  const CPoint on = At(0.5, 0.95);
  Press(on, Qt::LeftButton);
  Release(on, Qt::LeftButton);
  // The first click selects the line; this second press is the one that keeps the button held
  // while the right button goes down.
  Press(on, Qt::LeftButton);
  gate->SendMessage(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(on.x, on.y));
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(gate->GetToolState(), 2);
  Release(on, Qt::LeftButton);
}

TEST_F(RightMenu, AnswersOfTheLineMenu) {
  const CPoint on = At(0.5, 0.95);
  const struct {
    const char* name;
    INT_PTR answer;
    bool kept;
    int boxes;
  } cases[] = {
      {"dismissed", 0, true, 0},
      {"an unknown command", 31337, true, 0},
      {"Del, confirmed", 25005, false, 1},
  };
  // The order matters: the confirmed deletion comes last because it removes the line the other
  // cases press on. There 25005 brings up one box, the hook says Yes, and the line is gone.
  for (const auto& c : cases) {
    answer = c.answer;
    boxes = 0;
    Press(on, Qt::LeftButton);
    Release(on, Qt::LeftButton);
    Press(on, Qt::RightButton);
    Release(on, Qt::RightButton);
    EXPECT_EQ(LineKept(), c.kept) << c.name;
    EXPECT_EQ(boxes, c.boxes) << c.name;
    EXPECT_EQ(gate->GetToolState(), 0) << c.name;
    // The line is read only where it was kept; after the deletion the pointer may no longer be
    // used.
    if (c.kept) {
      EXPECT_EQ(line->GetDrawStatus(), 0) << c.name;
    }
    gate->PaintNow(0);
  }
  EXPECT_EQ(Layout()->m_sel.pSubUnit, nullptr);
}

// The program closes the chart while its menu waits for the user: the menu
// of the line and that of the empty chart, each opened by the right press
// or release of the chart's states, which read the chart afterwards.
TEST_F(RightMenu, TheChartClosedUnderItsOpenMenu) {
  const struct {
    const char* name;
    double fy;
  } cases[] = {{"the line", 0.95}, {"the empty chart", 0.05}};
  for (const auto& c : cases) {
    // The first pass ends with gate set to null, so the second builds a new chart and sets its
    // menu options again.
    if (!gate) {
      ASSERT_EQ(Create(), 1) << c.name;
      ASSERT_EQ(Feed(120), 1) << c.name;
      cfg = gate->GetCtrlCfg();
      cfg->m_sys.useObjmenu = 1;
      cfg->m_sys.useSoli = 1;
      cfg->m_bObjProp = 1;
      cfg->m_bDelObj = 1;
    }
    // The handles are copied beforehand, because IsWindow can still be asked about them once the
    // windows are destroyed.
    const HWND chart = gate->m_hWnd, control = ctrl;
    int closed = 0;
    // Replaces the fixture's menu hook for this pass. It captures locals by reference, so it must
    // be taken out again before they go out of scope.
    const platform::mfc::ModalHook before =
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
          if (loop.kind != platform::mfc::ModalLoop::Menu) return std::nullopt;
          ++closed;
          ::DestroyWindow(control);
          EXPECT_FALSE(::IsWindow(chart)) << c.name << ": the chart's window goes at once";
          return 0;
        });
    const CPoint at = At(0.5, c.fy);
    Press(at, Qt::RightButton);
    // If the menu already opened on the press, the window is gone and there is no widget left to
    // release the button on.
    if (::IsWindow(chart)) Release(at, Qt::RightButton);
    platform::mfc::SetModalHook(before);
    EXPECT_EQ(closed, 1) << c.name;
    EXPECT_FALSE(::IsWindow(chart)) << c.name;
    // Both belong to the destroyed control, so they are cleared before anything can use them
    // again.
    gate = nullptr;
    ctrl = nullptr;
  }
}

}  // namespace
