// Line studies made with the mouse: one-point, dragged two-point and
// clicked three-point studies, symbols and texts with their editor, with
// contLS on and off, and the presses that end the mode making nothing.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "ControlFixture.h"
#include "InputPictures.h"
#include "CtrlBuffer.h"
#include "CtrlLSTextEdit.h"
#include "LineStudy.h"
#include "MouseState.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

class Create : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(ControlTest::Create(), 1);
    SEF_SetCallBackPoint(ctrl, host.m_hWnd, kvctest::kNotifyMsg, 0);
    cfg = gate->GetCtrlCfg();
  }
  CRect Chart() const { return Layout()->GetPanel(0)->GetChart()->m_rcChart; }
  CPoint At(double fx, double fy) const {
    const CRect c = Chart();
    return CPoint(c.left + static_cast<int>(c.Width() * fx), c.top + static_cast<int>(c.Height() * fy));
  }
  QWidget* Widget() const { return gate->GetWidget(); }
  void Press(CPoint p) { QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  void Release(CPoint p) { QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  void Drag(CPoint p) { gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
  // The studies attached to the price data's unit, newest first.
  std::vector<CDOLS*> Studies() const {
    std::vector<CDOLS*> out;
    CCLChartUnit* base = Layout()->GetPanel(0)->GetChart()->FindBaseUnit();
    if (!base) return out;
    for (CCLChartUnit* u = base->m_pChild; u; u = u->m_pNext)
      if (auto* s = dynamic_cast<CDOLS*>(u->GetObj())) out.push_back(s);
    return out;
  }
  int EndNotes() {
    platform::PumpThreadMessages();
    int n = 0;
    for (const auto& note : host.notes) n += note.first == 3 ? 1 : 0;
    return n;
  }
  _ST_LS_TEMP& Record() const { return gate->GetBuffer()->m_temp; }
  CStateLSText* Text() const { return dynamic_cast<CStateLSText*>(gate->GetState(9)); }

  CCtrlCfg* cfg = nullptr;
};

TEST_F(Create, EveryFamilyByMouse) {
  ASSERT_EQ(Feed(120), 1);
  const struct {
    const char* name;
    int code, state;
    std::vector<CPoint> presses;  // one press-drag-release per entry but the last
    size_t points;
  } cases[] = {
      {"horizontal line, one point", 2, 8, {At(0.5, 0.5)}, 1},
      {"Gann line, one point and the run point it computes", 17, 8, {At(0.4, 0.6)}, 2},
      {"trend line, press and drag", 4, 7, {At(0.2, 0.7), At(0.8, 0.3)}, 2},
      {"rectangle, press and drag", 6, 7, {At(0.3, 0.3), At(0.6, 0.6)}, 2},
      {"pitchfork, three clicks", 12, 7, {At(0.2, 0.5), At(0.5, 0.2), At(0.7, 0.8)}, 3},
  };
  size_t made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int notes = EndNotes();
    gate->SelectTool(c.code);
    ASSERT_EQ(gate->GetToolState(), c.state);
    if (c.code == 12) {
      // Each click places a point; the release between clicks waits.
      for (size_t i = 0; i < c.presses.size(); ++i) {
        Press(c.presses[i]);
        Release(c.presses[i]);
        if (i + 1 < c.presses.size()) {
          EXPECT_EQ(gate->GetToolState(), c.state) << "still placing after click " << i;
        }
      }
    } else {
      Press(c.presses.front());
      Drag(c.presses.back());
      Release(c.presses.back());
    }
    EXPECT_EQ(gate->GetToolState(), 0);
    EXPECT_EQ(EndNotes(), notes + 1) << "the host hears the mode ended";
    EXPECT_EQ(Record().pNewUnit, nullptr);
    EXPECT_NE(::GetCapture(), gate->m_hWnd);
    const std::vector<CDOLS*> studies = Studies();
    ASSERT_EQ(studies.size(), ++made);
    EXPECT_EQ(studies.front()->Points().size(), c.points);
    EXPECT_EQ(studies.front()->GetDrawStatus(), 0);
    EXPECT_EQ(studies.front()->GetDORef(), gate->GetPriceObj());
  }
  // The trend line's second point is where the drag ended: a later bar
  // and a lower price than its first.
  CDOLS* trend = Studies()[2];
  ASSERT_EQ(trend->Points().size(), 2u);
  EXPECT_LT(trend->Points()[0].value, trend->Points()[1].value);
  gate->RequestRedraw(0);
  kvctest::KeepInputPicture(Grab(), "created-trendline.png");
}

TEST_F(Create, ContLSKeepsTheToolForTheNext) {
  ASSERT_EQ(Feed(120), 1);
  cfg->m_bContLS = 1;
  gate->SelectTool(4);
  for (int i = 0; i < 2; ++i) {
    Press(At(0.2, 0.2 + 0.2 * i));
    Drag(At(0.7, 0.3 + 0.2 * i));
    Release(At(0.7, 0.3 + 0.2 * i));
    EXPECT_EQ(gate->GetToolState(), 7) << i;
    EXPECT_EQ(Record().pNewUnit, nullptr) << "an empty record waits for the next study";
  }
  EXPECT_EQ(Studies().size(), 2u);
  EXPECT_EQ(EndNotes(), 0);
}

// A user's presses and releases come from the toolkit straight to the
// chart, while the chart tells its host of a figure's end through its own
// queue: when the program lags behind the user, the figure's last release
// and the click that chooses the next tool are handed over together, and
// the next tool is chosen before the end is served. That end must not undo
// the choice.
TEST_F(Create, AToolChosenBeforeTheLastFiguresEndIsServedKeepsItsMode) {
  ASSERT_EQ(Feed(120), 1);
  const int notes = EndNotes();
  gate->SelectTool(4);
  Press(At(0.2, 0.7));
  Drag(At(0.8, 0.3));
  Release(At(0.8, 0.3));
  EXPECT_EQ(gate->GetToolState(), 0);
  gate->SelectTool(6);
  EXPECT_EQ(EndNotes(), notes) << "the host would put its bar back to the cursor";
  ASSERT_EQ(gate->GetToolState(), 7) << "the rectangle is still being drawn";
  Press(At(0.3, 0.3));
  Drag(At(0.6, 0.6));
  Release(At(0.6, 0.6));
  EXPECT_EQ(EndNotes(), notes + 1) << "the rectangle's end reaches the host";
  EXPECT_EQ(Studies().size(), 2u);
}

TEST_F(Create, PressesThatEndTheModeMakeNothing) {
  const struct {
    const char* name;
    int bars;
    CPoint at;
  } cases[] = {
      {"no price data", 0, CPoint(100, 100)},
      {"below every panel", 60, CPoint(100, kHeight + 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bars) {
      ASSERT_EQ(Feed(c.bars), 1);
    }
    const int notes = EndNotes();
    gate->SelectTool(4);
    gate->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
    EXPECT_EQ(gate->GetToolState(), 0);
    EXPECT_EQ(EndNotes(), notes + 1);
    EXPECT_EQ(Record().pNewUnit, nullptr);
    gate->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
  }
  EXPECT_TRUE(Studies().empty());
}

TEST_F(Create, SymbolTakesItsName) {
  ASSERT_EQ(Feed(80), 1);
  gate->StartSymbolTool("star");
  ASSERT_EQ(gate->GetToolState(), 10);
  Press(At(0.5, 0.4));
  Release(At(0.5, 0.4));
  EXPECT_EQ(gate->GetToolState(), 0);
  ASSERT_EQ(Studies().size(), 1u);
  auto* symbol = dynamic_cast<CDOLS1PSymbol*>(Studies().front());
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->m_strSymbol, "star");
  EXPECT_EQ(symbol->m_strSymbol2, cfg->m_strBaseDir + cfg->m_strImageDir);
}

TEST_F(Create, TextCommitCancelAndEmpty) {
  ASSERT_EQ(Feed(80), 1);
  ASSERT_NE(Text(), nullptr);
  ASSERT_NE(Text()->m_pEdit, nullptr);
  QWidget* edit = Text()->m_pEdit->GetWidget();
  const struct {
    const char* name;
    const char* typed;
    int end;  // 0 Escape, 1 Enter, 2 a press outside
    size_t studies;
  } cases[] = {
      {"typed and committed by a press outside", "Hello", 2, 1},
      {"typed and committed by Enter", "Again", 1, 2},
      {"typed and cancelled by Escape", "Gone", 0, 2},
      {"nothing typed, Enter", "", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gate->SelectTool(9);
    ASSERT_EQ(gate->GetToolState(), 9);
    const CPoint at = At(0.3, 0.3);
    Press(at);
    Release(at);
    EXPECT_EQ(Text()->m_nShow, 5) << "the editor opens at the press";
    QTest::keyClicks(edit, c.typed);
    if (std::string(c.name).find("press outside") != std::string::npos) {
      gate->RequestRedraw(0);
      kvctest::KeepInputPicture(Grab(), "text-edit.png");
    }
    if (c.end == 2) {
      Press(At(0.7, 0.7));
      Release(At(0.7, 0.7));
    } else {
      QTest::keyClick(edit, c.end ? Qt::Key_Return : Qt::Key_Escape);
    }
    EXPECT_EQ(Text()->m_nShow, 0);
    EXPECT_EQ(gate->GetToolState(), 0);
    EXPECT_EQ(Record().pNewUnit, nullptr);
    ASSERT_EQ(Studies().size(), c.studies);
  }
  auto* first = dynamic_cast<CDOLS1PText*>(Studies().back());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Points().size(), 1u);
}

// The press that opens the text box is the box's: it does not go on to
// the window around the chart, and the keys typed next go into the box.
TEST_F(Create, TheTextBoxKeepsTheFocusOfItsPress) {
  ASSERT_EQ(Feed(80), 1);
  gate->SelectTool(9);
  const int presses = host.presses;
  Press(At(0.4, 0.4));
  Release(At(0.4, 0.4));
  ASSERT_EQ(Text()->m_nShow, 5);
  EXPECT_EQ(host.presses, presses) << "the press went on to the host";
  EXPECT_EQ(::GetFocus(), Text()->m_pEdit->m_hWnd);
  QTest::keyClick(Text()->m_pEdit->GetWidget(), Qt::Key_Escape);
}

// A study left half made when another tool (or the erase) is chosen goes
// with its tool: the next tool draws its figure from its first press.
TEST_F(Create, AStudyLeftHalfMadeGoesWithItsTool) {
  ASSERT_EQ(Feed(120), 1);
  const struct {
    const char* name;
    int tool;
    int clicks;  // presses and releases made with it
    int next;    // the code chosen next (30: erase)
  } cases[] = {
      {"a text box left open, then the erase", 9, 1, 30},
      {"a text box left open, then another tool", 9, 1, 6},
      {"a pitchfork with one point, then the erase", 12, 1, 30},
      {"a pitchfork with two points, then another tool", 12, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gate->SelectTool(c.tool);
    for (int i = 0; i < c.clicks; ++i) {
      Press(At(0.2 + 0.2 * i, 0.4));
      Release(At(0.2 + 0.2 * i, 0.4));
    }
    ASSERT_NE(Record().pNewUnit, nullptr) << "the study is half made";
    const size_t before = c.next == 30 ? 0 : Studies().size();
    gate->SelectTool(c.next);
    EXPECT_EQ(Record().pNewUnit, nullptr);
    EXPECT_EQ(Text()->m_nShow, 0) << "no text box stays open";
    EXPECT_EQ(Studies().size(), before);
    gate->SelectTool(4);
    Press(At(0.3, 0.7));
    Drag(At(0.7, 0.3));
    Release(At(0.7, 0.3));
    EXPECT_EQ(gate->GetToolState(), 0);
    ASSERT_EQ(Studies().size(), before + 1) << "the next tool's figure";
    EXPECT_EQ(Studies().front()->Points().size(), 2u);
  }
}

TEST_F(Create, LeavingTheTextStateCommits) {
  ASSERT_EQ(Feed(80), 1);
  gate->SelectTool(9);
  Press(At(0.4, 0.4));
  Release(At(0.4, 0.4));
  QTest::keyClicks(Text()->m_pEdit->GetWidget(), "Kept");
  gate->SetState(0);
  EXPECT_EQ(Text()->m_nShow, 0);
  EXPECT_EQ(Studies().size(), 1u);
}

}  // namespace
