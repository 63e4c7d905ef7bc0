// The price label and the pictograms through the window's calling
// protocol: placement of the label box, the symbols' sizes in millimetres
// on screen and printer resolutions, and the images of the window's list.
#include <gtest/gtest.h>

#include "QNChartUtil.h"
#include "QNToolMarks.h"
#include "QNToolUtil.h"
#include "ToolDriver.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/commctrl.h"

namespace {

using tooltest::ToolFixture;

// Fixture for the two-anchor label (120) and the one-click pictograms (142, 143). HitTest answers
// in these tests are part codes: 1 for the start anchor, 4 for the body and 0 for a miss.
class MarkTools : public ToolFixture {};

TEST_F(MarkTools, PriceLabelBoxAboveOrBelowItsEnd) {
  // The label box goes to the side the line is heading for: a rise from 140 to 180 puts it above
  // its end, a fall from 180 to 140 below it.
  struct Case {
    double from, to;
    bool above;
  } cases[] = {{140, 180, true}, {180, 140, false}};
  for (const Case& c : cases) {
    CQNToolBase* t = Drawn(120, 6, c.from, 12, c.to);
    ASSERT_TRUE(t);
    const CPoint end = Pt(12, c.to);
    // CRect leaves out its bottom row but includes its top one. So bottom == end.y + 1 and top ==
    // end.y both mean that the box touches the row of the end point itself.
    if (c.above)
      EXPECT_EQ(t->m_rcBox.bottom, end.y + 1);
    else
      EXPECT_EQ(t->m_rcBox.top, end.y);
    EXPECT_LT(t->m_rcBox.left, end.x);
    EXPECT_GT(t->m_rcBox.right, end.x);
    EXPECT_EQ(t->HitTest(t->m_rcBox.CenterPoint()), 4);
    EXPECT_EQ(t->HitTest(Pt(6, c.from)), 1);
    // The leader line off: its segment still answers.
    t->m_bIsShowPosLine = FALSE;
    Select(nullptr);
    Repaint();
    const CPoint mid((Pt(6, c.from).x + end.x) / 2, (Pt(6, c.from).y + end.y) / 2);
    EXPECT_FALSE(Ink(mid.x, mid.y));
    EXPECT_EQ(t->HitTest(mid), 4);
    Delete(t);
  }
}

TEST_F(MarkTools, PriceLabelTextAndPropertyPage) {
  CQNToolBase* t = Drawn(120, 6, 150, 12, 170);
  ASSERT_TRUE(t);
  t->m_bIsShowPointData = TRUE;
  Repaint();
  // Despite its name, plain holds the width with the point data shown, the wider of the two; the
  // box must shrink once the flag is off.
  const int plain = t->m_rcBox.Width();
  t->m_bIsShowPointData = FALSE;
  Repaint();
  EXPECT_LT(t->m_rcBox.Width(), plain) << "the time text widens the box";
  // The expectation sits inside the callback because the parameter map has to be filled by the
  // time the owner is asked to show the property page.
  owner_->onProperty = [&] { EXPECT_EQ(prop_->m_mapParam["TRENDLINE_PROPTYPE"], "5"); };
  EXPECT_TRUE(t->ShowProperty());
  owner_->onProperty = nullptr;
  // A body drag keeps the value distance.
  const double gap = t->m_dYEnd - t->m_dYStart;
  // Part 4 is what HitTest returns for the box. It is set by hand so that the drag moves the whole
  // label and not one anchor.
  t->m_nHitPart = 4;
  Drag(t->m_rcBox.CenterPoint(), {CPoint(t->m_rcBox.CenterPoint().x + 3, t->m_rcBox.CenterPoint().y - 7)});
  EXPECT_NEAR(t->m_dYEnd - t->m_dYStart, gap, 1e-9);
}

TEST_F(MarkTools, PictogramSizesKeepTheirMillimetres) {
  // r is half the box side in pixels: 96 dpi and size 2 give r = 6, a box 12 pixels wide. The
  // radii do not follow the plain ratio 600 / 96 = 6.25 (4 would become 25, the table has 34), so
  // a new row cannot be had by scaling another one.
  struct Case {
    int dpi, size, r;
  } cases[] = {{96, 1, 4}, {96, 2, 6}, {96, 3, 7}, {600, 1, 34}, {600, 2, 46}, {600, 3, 57}};
  for (const Case& c : cases) {
    // The resolution has to be set before the repaint, since the symbol takes its pixel size from
    // the DC it is drawn on.
    dc_.SetDeviceCaps(LOGPIXELSX, c.dpi);
    CQNToolBase* t = Click(Make(142), Pt(10, 150));
    t->m_nFigureType = 8;  // the disc: R unchanged
    t->m_nFigureSize = c.size;
    Repaint();
    const CPoint at = Pt(10, 150);
    EXPECT_EQ(t->m_rcBox, CRect(at.x - c.r, at.y - c.r, at.x + c.r, at.y + c.r)) << c.dpi << "/" << c.size;
    Delete(t);
  }
  dc_.SetDeviceCaps(LOGPIXELSX, 96);
}

TEST_F(MarkTools, PictogramSymbolAreas) {
  dc_.SetDeviceCaps(LOGPIXELSX, 96);  // r = 6
  const CPoint at = Pt(10, 150);
  // The size is not set in this test, so r = 6 rests on the size a new tool starts with; it equals
  // the 96 dpi, size 2 row of the size test.
  const int x = at.x, y = at.y, r = 6;
  // Types 0 to 3 reach 2 * r to one side (left, right, down, up), 4 and 7 fill half the square,
  // and 10 and 47 add a margin of 2 pixels. 48 and -1 check the values next to the known range:
  // they get the plain square and still count as drawn.
  struct Case {
    int type;
    CRect box;
  } cases[] = {{0, {x - 2 * r, y - r, x + r, y + r}}, {1, {x - r, y - r, x + 2 * r, y + r}},
               {2, {x - r, y - r, x + r, y + 2 * r}}, {3, {x - r, y - 2 * r, x + r, y + r}},
               {4, {x, y - r, x + r, y + r}},         {7, {x - r, y - r, x + r, y}},
               {9, {x - r, y - r, x + r, y + r}},     {10, {x - r - 2, y - r - 2, x + r + 2, y + r + 2}},
               {47, {x - r - 2, y - r - 2, x + r + 2, y + r + 2}}, {48, {x - r, y - r, x + r, y + r}},
               {-1, {x - r, y - r, x + r, y + r}}};
  for (const Case& c : cases) {
    CQNToolBase* t = Click(Make(142), at);
    t->m_nFigureType = c.type;
    Repaint();
    EXPECT_TRUE(t->m_bIsDrawn) << c.type;
    EXPECT_EQ(t->m_rcBox, c.box) << c.type;
    // The box is half open like any CRect: its top left corner belongs to it, its bottom right
    // corner does not.
    EXPECT_EQ(t->HitTest(CPoint(c.box.left, c.box.top)), 4) << c.type;
    EXPECT_EQ(t->HitTest(CPoint(c.box.right, c.box.bottom)), 0) << c.type;
    Delete(t);
  }
}

TEST_F(MarkTools, ImagePictogramFromTheWindowsList) {
  // The test's own list of two 16 x 16 images: red, then green.
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 0));
  for (int i = 16; i < 32; ++i)
    for (int j = 0; j < 16; ++j) strip.setPixel(i, j, qRgb(0, 255, 0));
  strip.setPixel(3, 3, qRgb(255, 0, 255));  // the mask colour: transparent
  CBitmap bitmap;
  // Format_RGB32 stores 4 bytes a pixel, which matches the 32 bits per pixel passed here, so the
  // rows can be handed over as they are.
  bitmap.CreateBitmap(32, 16, 1, 32, strip.constBits());
  CImageList list;
  ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1));
  // Add cuts the 32 pixel strip into 16 pixel images and returns the index of the first, so red is
  // 0 and green is 1.
  ASSERT_EQ(list.Add(&bitmap, RGB(255, 0, 255)), 0);
  // The list is a local of this test while prop_ belongs to the fixture, so the pointer must be
  // reset before the test ends.
  prop_->m_pPictogramImages = &list;
  CQNToolBase* t = Click(Make(143), Pt(10, 150));
  t->m_nFigureType = 1;
  Repaint();
  const CPoint at = Pt(10, 150);
  // Unlike 142, which is built around its anchor, the image has its top left corner on the anchor.
  EXPECT_EQ(t->m_rcBox, CRect(at.x, at.y, at.x + 16, at.y + 16));
  EXPECT_EQ(At(at.x + 8, at.y + 8), RGB(0, 255, 0));
  EXPECT_EQ(t->HitTest(CPoint(at.x + 15, at.y + 15)), 4);
  EXPECT_EQ(t->HitTest(CPoint(at.x - 1, at.y)), 0);
  t->m_nFigureType = 0;
  Repaint();
  EXPECT_EQ(At(at.x + 8, at.y + 8), RGB(255, 0, 0));
  EXPECT_NE(At(at.x + 3, at.y + 3), RGB(255, 0, 255)) << "masked pixel";
  // An index the list does not hold draws nothing but is still placed.
  t->m_nFigureType = 40;
  Repaint();
  EXPECT_TRUE(t->m_bIsDrawn);
  // The pixel was red in the repaint before, so this also shows that nothing of the old image
  // stays behind.
  EXPECT_NE(At(at.x + 8, at.y + 8), RGB(255, 0, 0));
  prop_->m_pPictogramImages = nullptr;
}

TEST_F(MarkTools, Picture) {
  Background(true);
  CQNToolBase* label = Drawn(120, 8, 152, 12, 185);
  ASSERT_TRUE(label);
  label->m_bIsShowPointData = TRUE;
  label->m_bIsOutline = TRUE;
  label->m_bIsBackground = TRUE;
  label->m_crIn = RGB(255, 255, 200);
  const int types[] = {0, 2, 5, 8, 9, 12, 22, 46, 47};
  // The bound 9 is the number of entries in types; change both together. Odd entries sit 12 lower
  // in value so that neighbours do not line up.
  for (int i = 0; i < 9; ++i) {
    CQNToolBase* f = Click(Make(142), Pt(3 + 3 * i, 110 - (i % 2) * 12));
    f->m_nFigureType = types[i];
    f->m_crOutline = RGB(200, 40, 40);
  }
  Select(nullptr);
  Repaint();
  SavePicture("marks.png");
  // The picture is meant for the eye; the test itself checks just that there is an image.
  EXPECT_FALSE(image_.isNull());
}

}  // namespace

namespace {

// A counter-clockwise curve in the derived-chart mode has no time axis.
class NoTimeAxisTools : public tooltest::ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    UseValueXAxis();
    // A fatal failure in SetUp makes gtest skip the test body, so no test of this fixture runs on
    // a chart that still has its time axis.
    ASSERT_TRUE(price_->IsValueXAxisCurve());
  }
};

TEST_F(NoTimeAxisTools, WhatDrawsWithoutATimeAxis) {
  struct Case {
    int type;
    bool drawn;
  } cases[] = {{107, true}, {109, true}, {127, false}, {112, false}, {120, true}, {142, false}, {143, true}};
  for (const Case& c : cases) {
    CQNToolBase* t = Place(Make(c.type), CPoint(100, 120), CPoint(200, 180));
    ASSERT_TRUE(t) << c.type;
    // ReDraw is called directly because its return value tells whether the tool drew.
    EXPECT_EQ(t->ReDraw(&dc_, 0) != 0, c.drawn) << c.type;
    if (!c.drawn) {
      // A tool that draws nothing must not be found by the mouse either, neither at its first
      // point nor halfway to the second.
      EXPECT_EQ(t->HitTest(CPoint(100, 120)), 0) << c.type;
      EXPECT_EQ(t->HitTest(CPoint(150, 150)), 0) << c.type;
    }
    Delete(t);
  }
  // The three-click target draws nothing either.
  CQNToolBase* target = Make(122);
  // The target takes three points, so it is fed by hand, completed, given its draw type and added
  // to the chart here.
  for (CPoint p : {CPoint(100, 120), CPoint(150, 100), CPoint(200, 160)}) target->AddPoint(p);
  ASSERT_TRUE(target->CompleteDrawPoints());
  target->m_nDrawType = 0;
  price_->AddTool(target);
  EXPECT_EQ(target->ReDraw(&dc_, 0), 0);
  EXPECT_EQ(target->HitTest(CPoint(100, 120)), 0);
}

}  // namespace

namespace {

class SettingsOfTheTools : public tooltest::ToolFixture {};

// Every tool of the family answers the settings text with its own settings
// and comes back from it the same.
TEST_F(SettingsOfTheTools, SettingsTextRoundTrip) {
  for (int type : {107, 108, 109, 110, 112, 120, 122, 127, 130, 141, 142, 143}) {
    CQNToolBase* t = Create(type);
    ASSERT_TRUE(t) << type;
    // The anchors the kind uses (its use flags) travel.
    const double values[4] = {123.5, 140.25, 0, 160};
    // The anchor constants also index values, so they must stay within 0 to 3. Each anchor gets
    // its own day (86400 seconds) and its own value, so mixed-up anchors would show.
    for (int k : {qntool::kStart, qntool::kMid, qntool::kEnd}) {
      qntool::AnchorRef a = qntool::Anchor(*t, k);
      a.time = 1267401600 + 86400 * k;
      a.value = values[k];
    }
    t->m_nAlliotWaveType = 0;
    t->m_nAlliot5UpType = 2;
    t->m_nFigureType = 21;
    t->m_nFigureSize = 3;
    t->m_bIsLeftExtend = TRUE;
    // Entry 3 is changed where a tool has rate lines; this relies on such a list holding at least
    // four entries.
    if (!t->m_vRateLine.empty()) t->m_vRateLine[3].m_dRate = 47.5;
    // The second tool is a new one that receives nothing but the text, so each equal setting must
    // have come through it or be its starting value.
    CQNToolBase* back = tooltest::MakeTool(type);
    back->SetPropertyText(t->GetPropertyText());
    for (int k : {qntool::kStart, qntool::kMid, qntool::kEnd}) {
      qntool::AnchorRef a = qntool::Anchor(*t, k), b = qntool::Anchor(*back, k);
      if (a.useTime) {
        EXPECT_EQ(b.time, a.time) << type << " anchor " << k;
      }
      if (a.useValue) {
        EXPECT_DOUBLE_EQ(b.value, a.value) << type << " anchor " << k;
      }
    }
    EXPECT_EQ(back->m_nAlliotWaveType, 0) << type;
    EXPECT_EQ(back->m_nAlliot5UpType, 2) << type;
    EXPECT_EQ(back->m_nFigureType, 21) << type;
    EXPECT_EQ(back->m_nFigureSize, 3) << type;
    EXPECT_EQ(back->m_bIsLeftExtend, TRUE) << type;
    if (!t->m_vRateLine.empty()) {
      EXPECT_DOUBLE_EQ(back->m_vRateLine[3].m_dRate, 47.5) << type;
    }
    delete t;
    delete back;
  }
}

}  // namespace

namespace {

class WhileDragged : public tooltest::ToolFixture {};

// While a drag draws them, the pictograms show only their rectangle and the
// boxed Fibonacci fan only its lines.
TEST_F(WhileDragged, OutlinesAndNoLabels) {
  dc_.SetDeviceCaps(LOGPIXELSX, 96);
  const CPoint at = Pt(10, 150);
  for (int type : {142, 143}) {
    CQNToolBase* t = Click(Make(type), at);
    t->m_nFigureType = 8;
    // The state is set after the click has placed the tool, so that the next repaint sees it as
    // being dragged.
    t->m_nDrawType = C_TOOL_DRAW_MOVE;
    Repaint();
    const CRect box = t->m_rcBox;
    // 143 draws with the DC's pen, not the tool's.
    EXPECT_NE(At(box.left, box.top + 1), RGB(255, 255, 255)) << type << " outline";
    EXPECT_EQ(At(box.CenterPoint().x + 1, box.CenterPoint().y + 1), RGB(255, 255, 255)) << type << " nothing inside";
    Delete(t);
  }
  CQNToolBase* fan = Drawn(127, 4, 130, 12, 170);
  ASSERT_TRUE(fan);
  fan->m_bIsShowPointData = TRUE;
  Repaint();
  // copy() takes pixels of its own, so the following repaints into image_ cannot change the
  // reference.
  const QImage idle = image_.copy();
  fan->m_nDrawType = C_TOOL_DRAW_MOVE;
  Repaint();
  EXPECT_NE(image_, idle) << "the labels are left out";
  fan->m_nDrawType = C_TOOL_DRAW_NORMAL;
  Repaint();
  // Back in the normal state the picture must match pixel for pixel, so the drag state may leave
  // nothing behind in the tool.
  EXPECT_EQ(image_, idle);
}

}  // namespace
