// The chart's tooltip window: its lines, a text shown once, its font, its
// place beside the cursor at the monitor's edges, and the tip the resting
// mouse brings up over a line study.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <QTest>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "CtrlCfg.h"
#include "InputPictures.h"
#include "LineStudy.h"
#include "MouseState.h"
#include "TooltipEx.h"
#include "platform/mfc/cursor.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"

// Tests the tooltip window first alone and then as the chart uses it. Alone, it is given a text
// and checked for its line split, its font, its single showing and its place near the cursor at
// the edges of the work area. In the chart, a trend line is drawn with the mouse, the mouse rests
// on it and a tip timer message is sent by hand to bring the tip up. The last steps take the tip
// down by a move, a press and the destruction of the window.
QNTEST_QT_APPLICATION();

namespace {

class Tooltip : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(120), 1);
  }
  static CRect Work() {
    MONITORINFO info{};
    // GetMonitorInfo needs the structure size filled in beforehand, or the call fails and the
    // rectangle stays zero.
    info.cbSize = sizeof info;
    ::GetMonitorInfo(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return CRect(info.rcWork);
  }
  static CRect WindowRect(CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r;
  }
};

TEST(TooltipText, LinesAndCount) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
    // The count is the number of line feeds plus one, while the stored lines leave out an empty
    // piece after the last feed. So "a\nb\n" stores two lines but counts 3, and an empty text
    // still gives one empty line.
    int count;
  } rows[] = {
      {"a\nb\n", {"a", "b"}, 3},
      {"abc", {"abc"}, 1},
      {"a\nb", {"a", "b"}, 2},
      {"price  \t", {"price"}, 1},
      {"\nx", {"", "x"}, 2},
      {"", {""}, 1},
  };
  for (const auto& row : rows) {
    CTooltipEx tip;
    tip.SetText(row.text);
    std::vector<std::string> lines;
    for (INT_PTR i = 0; i < tip.m_arrLines.GetSize(); ++i) lines.push_back(tip.m_arrLines[i].GetString());
    EXPECT_EQ(lines, row.lines) << row.text;
    EXPECT_EQ(tip.m_nLines, row.count) << row.text;
  }
}

TEST_F(Tooltip, ShownOnceWithTheGothicFaceByDefault) {
  CTooltipEx tip;
  // A null font asks for the default face, while the second tip below passes its own LOGFONT and
  // must keep its face and height.
  ASSERT_TRUE(tip.CreateTip(gate, nullptr));
  ASSERT_NE(tip.m_pFont, nullptr);
  LOGFONT lf{};
  tip.m_pFont->GetLogFont(&lf);
  // The face name is held in Shift-JIS bytes, so it is decoded before it is compared with the
  // UTF-8 literal.
  EXPECT_EQ(platform::FromSjis(lf.lfFaceName), QString::fromUtf8("ＭＳ ゴシック"));
  EXPECT_EQ(tip.Show(CPoint(5, 5)), 0) << "no text, no tip";
  EXPECT_FALSE(tip.IsWindowVisible());
  tip.SetText("one\ntwo");
  EXPECT_EQ(tip.Show(CPoint(7, 9)), 1);
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(tip.m_ptTip, CPoint(7, 9));
  // A repeated Show returns 0 and also leaves m_ptTip at (7, 9), so the refused call has no side
  // effect.
  EXPECT_EQ(tip.Show(CPoint(8, 9)), 0) << "a tip shows its text once";
  EXPECT_EQ(tip.m_ptTip, CPoint(7, 9));

  LOGFONT own = lf;
  own.lfHeight = 20;
  std::snprintf(own.lfFaceName, sizeof own.lfFaceName, "%s", "Sans");
  CTooltipEx other;
  ASSERT_TRUE(other.CreateTip(gate, &own));
  LOGFONT got{};
  other.m_pFont->GetLogFont(&got);
  EXPECT_STREQ(got.lfFaceName, "Sans");
  EXPECT_EQ(got.lfHeight, 20);
}

TEST_F(Tooltip, PlacedBesideTheCursorInsideTheMonitor) {
  CTooltipEx tip;
  ASSERT_TRUE(tip.CreateTip(gate, nullptr));
  tip.SetText("High 151.25\nLow 149.10\nClose 150.00");
  const CRect work = Work();
  ASSERT_GT(work.Width(), 200);
  const CRect sample = tip.PlaceAt(CPoint(work.left + 50, work.top + 50));
  // The size is measured in open space, and each row below must match it: near an edge the tip
  // changes sides but is never squeezed.
  const int w = sample.Width(), h = sample.Height();
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  const struct {
    const char* name;
    CPoint cursor;
    bool left, above;
  } rows[] = {
      {"open space", CPoint(work.left + 50, work.top + 50), false, false},
      {"right edge", CPoint(work.right - 5, work.top + 50), true, false},
      {"bottom edge", CPoint(work.left + 50, work.bottom - 5), false, true},
      {"corner", CPoint(work.right - 5, work.bottom - 5), true, true},
  };
  for (const auto& row : rows) {
    ::SetCursorPos(row.cursor.x, row.cursor.y);
    POINT now{};
    ::GetCursorPos(&now);
    // Show places the window by the system cursor, so the row is meaningless unless the cursor
    // really reached the requested point.
    ASSERT_EQ(CPoint(now), row.cursor) << row.name;
    const CRect place = tip.PlaceAt(row.cursor);
    EXPECT_EQ(place.Width(), w) << row.name;
    EXPECT_EQ(place.Height(), h) << row.name;
    if (row.left) EXPECT_LT(place.right, row.cursor.x) << row.name;
    else EXPECT_GT(place.left, row.cursor.x) << row.name;
    if (row.above) EXPECT_LT(place.bottom, row.cursor.y) << row.name;
    else EXPECT_GT(place.top, row.cursor.y) << row.name;
    EXPECT_LE(place.right, work.right) << row.name;
    EXPECT_LE(place.bottom, work.bottom) << row.name;
    // Shown, the window takes that place.
    tip.m_bShown = 0;
    // The argument (1, 1) does not decide the place; the window still has to land where PlaceAt
    // put it for the cursor. Clearing m_bShown above is what allows the same text to be shown
    // again.
    ASSERT_EQ(tip.Show(CPoint(1, 1)), 1);
    EXPECT_EQ(WindowRect(tip), place) << row.name;
  }
  // Forces the pending paint, so that the pixels read next already hold the text.
  tip.UpdateWindow();
  CWindowDC dc(&tip);
  const QImage lines = dc.SourceImage();
  EXPECT_EQ(lines.height(), h);
  kvctest::KeepInputPicture(lines, "tooltip-lines.png");
}

TEST_F(Tooltip, TheRestingMouseShowsTheTipWindow) {
  CCtrlCfg* cfg = gate->GetCtrlCfg();
  cfg->m_bShowTip = 1;
  const CRect c = Layout()->GetPanel(0)->GetChart()->m_rcChart;
  auto at = [&](double fx, double fy) {
    return CPoint(c.left + static_cast<int>(c.Width() * fx), c.top + static_cast<int>(c.Height() * fy));
  };
  // A trend line drawn with the mouse across the lower chart.
  gate->SelectTool(4);
  // Both ends lie at 0.9 of the chart height, so the line is horizontal and the point halfway
  // across at that height is on it.
  const CPoint a = at(0.2, 0.9), b = at(0.8, 0.9);
  QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y));
  gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
  QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(b.x, b.y));
  const CPoint on = at(0.5, 0.9);
  // The tip is placed in screen coordinates while the move message takes client ones, so both
  // forms of the same point are kept.
  POINT screen = on;
  gate->ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(on.x, on.y));
  gate->SendMessage(WM_TIMER, kvc::TipTimerId(0), 0);
  ASSERT_NE(gate->GetTipText(), "");
  CTooltipEx* tip = gate->m_pTooltip;
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->IsWindowVisible());
  EXPECT_EQ(std::string(tip->m_strText.GetString()), gate->GetTipText());
  const CRect place = WindowRect(*tip);
  EXPECT_GT(place.left, screen.x);
  EXPECT_GT(place.top, screen.y);

  // The picture: the chart with the tip where it stands on the screen.
  tip->UpdateWindow();
  gate->PaintNow(0);
  QImage picture = Grab().convertToFormat(QImage::Format_RGB32);
  CWindowDC tipDc(tip);
  const QImage tipImage = tipDc.SourceImage();
  ASSERT_EQ(tipImage.width(), place.Width());
  // The frame is black and the inside has the info colour.
  EXPECT_EQ(tipImage.pixel(0, 0) & 0xFFFFFF, 0u);
  const COLORREF back = ::GetSysColor(COLOR_INFOBK);
  // A COLORREF keeps red in its lowest byte, unlike a QImage pixel, so the colour is rebuilt from
  // its parts before comparing.
  EXPECT_EQ(QColor(tipImage.pixel(2, 2)), QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
  POINT hostOrigin{0, 0};
  ::ClientToScreen(host.m_hWnd, &hostOrigin);
  {
    QPainter painter(&picture);
    // The tip's place is in screen coordinates; subtracting the host window's client origin turns
    // it into a position in the grabbed picture.
    painter.drawImage(QPoint(place.left - hostOrigin.x, place.top - hostOrigin.y), tipImage);
  }
  kvctest::KeepInputPicture(picture, "tooltip.png");

  // Moving on takes the tip down; a press too.
  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(on.x + 30, on.y - 60));
  // The chart has let go of its tip, so the checks from here on read gate->m_pTooltip afresh and
  // no longer use the local pointer.
  EXPECT_EQ(gate->m_pTooltip, nullptr);
  gate->SendMessage(WM_TIMER, kvc::TipTimerId(0), 0);
  EXPECT_EQ(gate->m_pTooltip, nullptr) << "nothing under the mouse";
  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(on.x, on.y));
  gate->SendMessage(WM_TIMER, kvc::TipTimerId(0), 0);
  ASSERT_NE(gate->m_pTooltip, nullptr);
  // The press lands 60 pixels above the line, so the tip goes down without the line being hit.
  QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(on.x, on.y - 60));
  EXPECT_EQ(gate->m_pTooltip, nullptr);
  QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(on.x, on.y - 60));
  // A chart destroyed with its tip up leaves nothing behind.
  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(on.x, on.y));
  gate->SendMessage(WM_TIMER, kvc::TipTimerId(0), 0);
  // The tip has to be up at this point, or destroying the window would not cover the case.
  ASSERT_NE(gate->m_pTooltip, nullptr);
  ::DestroyWindow(ctrl);
}

}  // namespace
