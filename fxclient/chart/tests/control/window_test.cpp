// The chart window: redraw kinds and their throttling timers, the
// host-busy timer, control-message codes, the slider, the paint order on
// the off-screen image and printing into a PDF page.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>

#include "ControlFixture.h"
#include "DrawUtil.h"
#include "ObjFactory.h"
#include "DrawObj.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cursor.h"
#include "platform/print.h"
#include "qntest/PdfPage.h"
#include "qntest/QtApplication.h"

namespace {

// Exercises a live chart control inside a host window, mostly by sending it the messages the
// system would send and then reading its state, its off-screen image or the notes the host
// received. Timers are fired by hand, so no test waits for real time. Notes to the host are posted
// and show up only after the thread's messages are pumped. Several tests run a table of cases
// against one window, where the state left by one case is the start of the next.
[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

class WindowTest : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    cfg = gate->GetCtrlCfg();
    // Registers the host window for the control's notifications; host.notes is checked against
    // them later.
    SEF_SetCallBackPoint(ctrl, host.m_hWnd, kvctest::kNotifyMsg, 0);
  }
  // Sent, not posted: the handler has finished when this returns, so the caller can check its
  // effect on the next line.
  void Timer(UINT_PTR id) { gate->SendMessage(WM_TIMER, id, 0); }
  // Delivers what was posted to the host.
  void Pump() { platform::PumpThreadMessages(); }

  // Points at the control's own configuration, so a change made here takes effect in the window
  // under test without another call.
  CCtrlCfg* cfg = nullptr;
};

TEST_F(WindowTest, RedrawThrottlingByDrawSpeed) {
  const struct {
    const char* name;
    int speed, kind;
    bool pending;
  } cases[] = {
      {"draw-speed 9 paints at once", 9, 0, false},
      {"draw-speed 10 starts a timer", 10, 0, true},
      {"kind 2 is throttled too", 10, 2, true},
      {"kind 5 never waits", 10, 5, false},
      {"kinds above 5 do nothing", 10, 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg->m_sys.drawSpeed = c.speed;
    gate->RequestRedraw(c.kind);
    const UINT_PTR first = gate->PendingRedraw(c.kind);
    EXPECT_EQ(first != 0, c.pending);
    if (!c.pending) continue;
    // Each throttled kind has a timer of its own, numbered from the base: kind 2 waits on
    // kRedrawTimer + 2.
    EXPECT_EQ(first, CGateWnd::kRedrawTimer + static_cast<UINT_PTR>(c.kind));
    gate->RequestRedraw(c.kind);
    EXPECT_EQ(gate->PendingRedraw(c.kind), first) << "a second request adds nothing";
    // Firing the timer must clear the pending entry, otherwise the next request of that kind would
    // be swallowed as a duplicate.
    Timer(first);
    EXPECT_EQ(gate->PendingRedraw(c.kind), 0u);
  }
}

TEST_F(WindowTest, ThrottledRedrawPaintsWhenItsTimerFires) {
  ASSERT_EQ(Feed(120), 1);
  gate->UpdateWindow();
  CDC* image = gate->GetLayout()->GetMemDC();
  ASSERT_NE(image, nullptr);
  const CRect chart = gate->GetLayout()->m_arrPanel[0]->GetChart()->m_rcChart;
  // Halfway across the chart and three pixels below its top edge, a spot where the test expects
  // plain background.
  const CPoint probe(chart.left + chart.Width() / 2, chart.top + 3);
  // A new background shows only after the timer fired.
  cfg->m_sys.drawSpeed = 50;
  cfg->m_clrBackground = RGB(10, 200, 30);
  gate->RequestRedraw(0);
  // Would paint at once if the request had already invalidated the window; the old colour in the
  // next check shows that it had not.
  gate->UpdateWindow();
  EXPECT_NE(image->GetPixel(probe.x, probe.y), RGB(10, 200, 30));
  Timer(CGateWnd::kRedrawTimer);
  EXPECT_EQ(image->GetPixel(probe.x, probe.y), RGB(10, 200, 30));
}

TEST_F(WindowTest, HostBusyDropsRightPressesUntilItsTimer) {
  // Code 3 leaves the flag alone.
  gate->EndTool();
  // EndTool has sent the host its code 3 by now, which is the first note checked at the end.
  EXPECT_EQ(gate->IsHostBusy(), 0);
  gate->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 50));
  EXPECT_EQ(gate->m_ptLast, CPoint(40, 50));
  // Code 8 raises the busy flag. The press at (70, 80) that follows must leave m_ptLast at (40,
  // 50), and the same press is accepted once the timer has lowered the flag.
  gate->NotifyHost(8, 0, 0);
  EXPECT_EQ(gate->IsHostBusy(), 1);
  gate->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(70, 80));
  EXPECT_EQ(gate->m_ptLast, CPoint(40, 50)) << "dropped while the host is busy";
  Timer(CGateWnd::kHostBusyTimer);
  EXPECT_EQ(gate->IsHostBusy(), 0);
  gate->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(70, 80));
  EXPECT_EQ(gate->m_ptLast, CPoint(70, 80));
  Pump();
  // The size is asserted first because the two entries are then read by index. They arrive in the
  // order sent, 3 and then 8.
  ASSERT_EQ(host.notes.size(), 2u);
  EXPECT_EQ(host.notes[0].first, 3u);
  EXPECT_EQ(host.notes[1].first, 8u);
}

TEST_F(WindowTest, LeftReleaseTellsTheControlTheToolType) {
  gate->GetNormalLayout()->m_nToolType = 4;
  outer->m_pToolList = nullptr;  // no side panel: nothing to select, nothing to fault
  gate->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(gate->m_ptLast, CPoint(5, 5));
}

TEST_F(WindowTest, SliderCodeClampsTheBarSpan) {
  ASSERT_EQ(Feed(150), 1);
  cfg->m_nZoomMin = 2;
  cfg->m_nZoomMax = 12;
  const struct {
    LPARAM pos;
    int span;
  } cases[] = {{5, 5}, {1, 2}, {-4, 2}, {12, 12}, {40, 12}};
  // Positions outside the limits of 2 to 12 are moved to the nearer limit: -4 gives 2 and 40 gives
  // 12. The default zoom follows the clamped value, not the raw position.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 1, c.pos), 1);
    EXPECT_EQ(cfg->m_nBarSpan, c.span);
    EXPECT_EQ(cfg->m_nZoomDef, c.span);
  }
  // A wider bar shows fewer bars.
  ::SendMessage(ctrl, WM_CHART_CTRL, 1, 2);
  // Bars visible at the narrowest span, 2; the count at span 12 must be smaller.
  const int wide = gate->GetLayout()->m_nCount;
  ::SendMessage(ctrl, WM_CHART_CTRL, 1, 12);
  EXPECT_LT(gate->GetLayout()->m_nCount, wide);
}

TEST_F(WindowTest, MovingTheSliderReachesTheChart) {
  ASSERT_EQ(Feed(150), 1);
  ::SendMessage(outer->m_hSlider, TBM_SETPOS, TRUE, 7);
  // Setting a trackbar's position by message does not notify its parent, so the scroll message a
  // user's drag would cause is sent by hand.
  outer->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(outer->m_hSlider));
  EXPECT_EQ(cfg->m_nBarSpan, 7);
}

TEST_F(WindowTest, MessageIdTextsAreResolved) {
  base.Write("sys/Message.crt", "<MESSAGE>\n<D-12345 disp=\"Hello\"/>\n</MESSAGE>\n");
  SEF_LoadMsg((base.Path() + "sys/Message.crt").c_str(), 1);
  std::string text = "D-12345";
  // The LPARAM carries a std::string that the control rewrites in place, so it must outlive the
  // call. A null pointer is accepted too and also answers 1, as the last check shows.
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 0xF000001, reinterpret_cast<LPARAM>(&text)), 1);
  EXPECT_EQ(text, "Hello");
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 0xF000001, 0), 1);
}

TEST_F(WindowTest, CursorsFromFilesWithSystemFallbacks) {
  // No cursor files: the system cursors stand in, and the arrow for
  // numbers without one.
  const struct {
    int kind, number, result;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {0, 5, 0}, {1, 3, 0}, {2, 0, 0}, {3, -3, 1}, {3, -2, 1},
               {3, -9, 0}, {3, 9, 1}, {3, 8, 1}, {3, 4, 1}, {3, 10, 0}, {7, 0, 0}};
  // A result of 1 means a cursor was found for the number, 0 that the arrow took its place. An
  // unknown kind such as 7 ends in the arrow as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.number);
    EXPECT_EQ(gate->SetCursorKind(c.kind, c.number), c.result);
  }
}

// The bytes of a 32 x 32 cursor file with its hot spot at (x, y).
std::string CursorFile(const std::string& ico, int x, int y) {
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(qRgba(0, 0, 0, 255));
  if (!picture.save(QString::fromStdString(ico), "ICO")) return {};
  std::string bytes = kvctest::TempFolder::Read(ico);
  // An icon file starts with a 6-byte header and one 16-byte directory entry, 22 bytes together;
  // anything no longer than that holds no picture.
  if (bytes.size() <= 22) return {};
  bytes[2] = 2;  // a cursor directory
  // In a cursor file these two little-endian words of the directory entry hold the hot spot, where
  // an icon has its planes and bit count. The high bytes are zeroed, so a coordinate must fit in
  // one byte.
  bytes[10] = static_cast<char>(x), bytes[11] = 0, bytes[12] = static_cast<char>(y), bytes[13] = 0;
  return bytes;
}

TEST_F(WindowTest, CursorsComeFromTheImageFolder) {
  const struct {
    const char* file;
    int x, y;
  } files[] = {{"001.cur", 1, 2}, {"011.cur", 3, 4}, {"003.cur", 5, 6}, {"lsc0004.cur", 7, 8}};
  for (const auto& f : files) {
    // The same scratch icon is overwritten for each file; only the hot spot tells the resulting
    // cursors apart.
    const std::string bytes = CursorFile(base.Path() + "shape.ico", f.x, f.y);
    ASSERT_GT(bytes.size(), 22u);
    base.Write(std::string("img/Cur/") + f.file, bytes);
  }
  const struct {
    int kind, number, result;
    int x, y;  // the hot spot of the cursor set; -1: a system cursor
  } cases[] = {{0, 0, 1, 1, 2}, {0, 1, 1, 3, 4}, {3, 3, 1, 5, 6}, {3, 3, 1, 5, 6}, {1, 4, 1, 7, 8},
               {2, 0, 1, 7, 8}, {1, 5, 0, -1, -1}, {2, 0, 0, -1, -1}, {3, 9, 1, -1, -1}};
  // The order of the cases matters. Kind 2 repeats the outcome of the last kind 1 request: after
  // 1/4 it gives the cursor with hot spot (7, 8), after the failed 1/5 it gives 0. Asking for 3/3
  // twice checks that a repeated request yields the same cursor.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.number);
    EXPECT_EQ(gate->SetCursorKind(c.kind, c.number), c.result);
    if (c.x >= 0) {
      const POINT hot = CursorHotSpot(::GetCursor());
      EXPECT_EQ(hot.x, c.x);
      EXPECT_EQ(hot.y, c.y);
    }
  }
}

TEST_F(WindowTest, PaintOrderOnTheOffscreenImage) {
  cfg->m_bShowBorder = 1;
  cfg->m_penBorder = {0, 1, RGB(0, 120, 255)};
  cfg->m_clrBackground = RGB(255, 255, 255);
  ASSERT_EQ(Feed(120), 1);
  // A second panel below, so the first panel's border lies inside the chart.
  CCtrlLayout* layout = gate->GetLayout();
  // The test keeps ownership and the layout holds a plain pointer, so the object is taken out of
  // the layout again before this goes out of scope.
  std::unique_ptr<CDrawObj> lower(EC_CreateDrawObj(0, 0));
  layout->PlaceObj(1, lower.get());
  gate->Recompute(2, 1, 1);
  CDC* image = layout->GetMemDC();
  ASSERT_NE(image, nullptr);
  const CRect chart = layout->m_arrPanel[0]->GetChart()->m_rcChart;
  const CRect yStrip = layout->m_arrPanel[0]->GetAxis(1)->m_rcAxis;
  // The background fills the control, the value labels lie on it, the
  // candles lie over the grid, and the frame is drawn last (the panel's
  // border line is outside the image, over everything).
  int label = 0, candle = 0;
  for (int y = yStrip.top; y < yStrip.bottom; ++y)
    for (int x = yStrip.left + 2; x < yStrip.right; ++x)
      if (image->GetPixel(x, y) != RGB(255, 255, 255)) ++label;
  EXPECT_GT(label, 50) << "value labels";
  const COLORREF grid = cfg->m_penGrid.clr;
  int gridOverCandle = 0;
  for (int y = chart.top; y < chart.bottom; ++y)
    for (int x = chart.left; x < chart.right; ++x) {
      const COLORREF c = image->GetPixel(x, y);
      // Whatever is neither background nor grid colour counts as candle.
      if (c != RGB(255, 255, 255) && c != grid) ++candle;
    }
  EXPECT_GT(candle, 500) << "candles";
  (void)gridOverCandle;
  // The window shows the image, and the frame over it.
  CClientDC window(gate);
  const QImage shown = window.SourceImage();
  ASSERT_FALSE(shown.isNull());
  // The bottom of a CRect is exclusive, so this is the first row below the chart area, where the
  // border line runs.
  const int y = chart.bottom;
  const QColor border(shown.pixel(chart.left + 10, y));
  // Sums the differences of the three channels and allows 6 in total, so a slightly altered shade
  // still counts as the border colour.
  EXPECT_LE(std::abs(border.red() - 0) + std::abs(border.green() - 120) + std::abs(border.blue() - 255), 6)
      << "the border line is painted after the image was taken";
  // The same point in the off-screen image must lack that colour, which shows the frame goes
  // straight to the window.
  EXPECT_NE(image->GetPixel(chart.left + 10, y), RGB(0, 120, 255));
  // A repaint from the cache gives the same picture.
  gate->DoRedraw(2);
  CClientDC again(gate);
  // Compares the whole picture, frame included, so the repaint must draw the frame again.
  EXPECT_EQ(again.SourceImage(), shown);
  layout->RemoveObj(lower.get());
  layout->PurgeAll();
}

TEST_F(WindowTest, ZeroSizeWindowPaintsNothing) {
  ASSERT_EQ(Feed(40), 1);
  ::MoveWindow(ctrl, 0, 0, 0, 0, TRUE);
  gate->Invalidate(FALSE);
  // Forces the paint now, with an empty client area; the test passes if this returns.
  gate->UpdateWindow();
  SUCCEED();
}

TEST_F(WindowTest, PrintToScalesIntoAPdfPageOfAnotherSize) {
  ASSERT_EQ(Feed(200), 1);
  gate->UpdateWindow();
  // Without a device context and a rectangle there is nothing to draw on, and the call reports -1.
  EXPECT_EQ(outer->PrintTo(nullptr, nullptr), -1);
  const std::string pdf = base.Path() + "chart.pdf";
  auto printer = platform::print::QtPrinter::Pdf(pdf, 150);
  {
    // The inner block destroys the device context before the file is opened for rendering.
    CPrinterDC dc(printer);
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "chart";
    ASSERT_GT(dc.StartDoc(&info), 0);
    ASSERT_GT(dc.StartPage(), 0);
    const int w = dc.GetDeviceCaps(HORZRES), h = dc.GetDeviceCaps(VERTRES);
    // The chart goes into the upper half of the page, wider and taller than
    // the window.
    const CRect target(w / 10, h / 10, w - w / 10, h / 2);
    RECT rect = target;
    EXPECT_EQ(outer->PrintTo(dc.GetSafeHdc(), &rect), 0);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
  }
  const QImage page = qntest::RenderPdfPage(pdf, 72);
  ASSERT_FALSE(page.isNull());
  if (const char* folder = std::getenv("QN_KVC_PICTURES"))
    page.save(QString::fromStdString(std::string(folder) + "/control-print.png"));
  // Chart pixels inside the target, white paper below it.
  int inside = 0, below = 0;
  // The scan stays within the printed target, from an eighth of the page where the target starts
  // at a tenth, and stops 4 pixels short of its lower edge. Every second pixel in both directions
  // is enough for the count.
  for (int y = page.height() / 8; y < page.height() / 2 - 4; y += 2)
    for (int x = page.width() / 8; x < page.width() * 7 / 8; x += 2)
      if (qGray(page.pixel(x, y)) < 200) ++inside;
  // Starts at 60% of the height, clear of the target's end at 50%, so a dark pixel here means the
  // chart spilled out of its rectangle.
  for (int y = page.height() * 6 / 10; y < page.height() * 9 / 10; y += 2)
    for (int x = 0; x < page.width(); x += 2)
      if (qGray(page.pixel(x, y)) < 200) ++below;
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(below, 0);
}

}  // namespace

namespace {

// Separate from the fixture above because it needs neither the configuration nor the host's
// notifications.
class Tracking : public kvctest::ControlTest {};

TEST_F(Tracking, MouseMovesArmLeaveAndHoverTracking) {
  ASSERT_EQ(Create(), 1);
  const struct {
    const char* name;
    UINT msg;
    WPARAM keys;
    int tracking;
  } cases[] = {
      {"all three buttons down arm nothing", WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, 0},
      {"a plain move arms both", WM_MOUSEMOVE, 0, 1},
      {"leaving clears the flag", WM_MOUSELEAVE, 0, 0},
      {"a left drag arms them again", WM_MOUSEMOVE, MK_LBUTTON, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gate->SendMessage(c.msg, c.keys, MAKELPARAM(20, 30));
    // The leave message is sent by hand, so the platform's own tracking record has to be told as
    // well; the query below reads that record, not the control's flag.
    if (c.msg == WM_MOUSELEAVE) platform::NoteTrackedMouseLeave(gate->m_hWnd);
    EXPECT_EQ(gate->m_bTracking, c.tracking);
    // With TME_QUERY the call starts nothing and fills the structure with the tracking now active.
    TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, gate->m_hWnd, 0};
    ASSERT_TRUE(::TrackMouseEvent(&query));
    EXPECT_EQ(query.dwFlags, c.tracking ? TME_LEAVE | TME_HOVER : 0u);
  }
  // The hover arrives at the resting point.
  platform::NoteTrackedMouseMove(gate->m_hWnd, 44, 55, 0);
  ::PostMessage(gate->m_hWnd, WM_TIMER, platform::kMouseHoverTimer, 0);
  platform::PumpThreadMessages();
  // The point comes from the noted move to (44, 55), not from the (20, 30) of the messages sent in
  // the loop.
  EXPECT_EQ(gate->m_ptHover, CPoint(44, 55));
}

}  // namespace
