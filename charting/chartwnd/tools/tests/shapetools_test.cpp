// The shape, span, cycle and text tools through the window's calling
// protocol, and a picture of every tool of the framework on a painted chart.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>

#include "QNInPlaceEdit.h"
#include "QNToolUtil.h"
#include "ToolDriver.h"

namespace {

using charttest::kWhite;
using tooltest::ToolFixture;

// The class adds nothing to the fixture. It gives these tests a suite name of their own, and each
// test still starts from a freshly built fixture.
class ShapeTools : public ToolFixture {};

TEST_F(ShapeTools, RectangleOutlineFillLabelsAndHitBand) {
  CQNToolBase* t = Make(105);
  t->m_bIsShowPointData = TRUE;
  ASSERT_TRUE(Place(t, Pt(5, 200), Pt(15, 120)));
  // Prices grow upwards and pixels downwards, so the start at price 200 is the upper left corner
  // and the end at 120 the lower right one. The label checks below rely on this: the start label
  // ends 4 pixels above a.y and the end label begins 4 pixels below b.y.
  const CPoint a = Pt(5, 200), b = Pt(15, 120);
  EXPECT_TRUE(Ink(a.x, (a.y + b.y) / 2));
  EXPECT_TRUE(Ink((a.x + b.x) / 2, b.y));
  EXPECT_EQ(At((a.x + b.x) / 2, (a.y + b.y) / 2), kWhite) << "no fill";
  auto* r = static_cast<CQNToolRectangle*>(t);
  EXPECT_EQ(r->m_rcStartLabel.bottom, a.y - 4) << "the upper-left start corner puts its label above";
  EXPECT_EQ(r->m_rcEndLabel.top, b.y + 4);
  // Part 1 is the start corner, 3 the end corner, 4 the body and 0 a miss. The band around the
  // left edge is not symmetric: it takes 2 pixels outside and 1 pixel inside, so x - 2 and x + 1
  // hit while x - 3 and x + 2 miss.
  struct Hit {
    CPoint p;
    int part;
  } hits[] = {{a, 1}, {b, 3}, {CPoint(a.x, (a.y + b.y) / 2), 4}, {CPoint(a.x - 2, (a.y + b.y) / 2), 4},
              {CPoint(a.x + 1, (a.y + b.y) / 2), 4}, {CPoint(a.x + 2, (a.y + b.y) / 2), 0}, {CPoint(a.x - 3, (a.y + b.y) / 2), 0}, {CPoint((a.x + b.x) / 2, (a.y + b.y) / 2), 0}};
  for (const Hit& h : hits) EXPECT_EQ(t->HitTest(h.p), h.part) << h.p.x << "," << h.p.y;
  t->m_bIsBackground = TRUE;
  Repaint();
  EXPECT_TRUE(Ink((a.x + b.x) / 2, (a.y + b.y) / 2)) << "filled in the line colour";
  EXPECT_EQ(t->HitTest(CPoint((a.x + b.x) / 2, (a.y + b.y) / 2)), 0) << "inside the fill is no hit";
  // The labels go with RestoreBackground.
  t->RestoreBackground(&dc_, &backBitmap_);
  // The label rectangle is read after the restore, so this probe counts on RestoreBackground
  // erasing the pixels but leaving the coordinates in place.
  EXPECT_EQ(At(r->m_rcStartLabel.left + 1, r->m_rcStartLabel.top + 1), kWhite);
}

TEST_F(ShapeTools, CircleAndTriangle) {
  CQNToolBase* c = Drawn(116, 5, 200, 15, 120);
  ASSERT_TRUE(c);
  const CPoint a = Pt(5, 200), b = Pt(15, 120);
  EXPECT_TRUE(InkNear((a.x + b.x) / 2, a.y));
  EXPECT_FALSE(InkNear(a.x + 1, b.y - 1)) << "the corner lies outside the ellipse";
  EXPECT_EQ(c->HitTest(CPoint(a.x, (a.y + b.y) / 2)), 4);
  // The circle has to go before the triangle is placed in the same box. The ellipse touches the
  // middle of the top and right sides, which are the very points where the triangle's two legs are
  // looked for.
  Delete(c);
  CQNToolBase* t = Drawn(124, 5, 200, 15, 120);
  ASSERT_TRUE(t);
  Repaint();
  // Right angle at (x2, y1).
  EXPECT_TRUE(InkNear(b.x, (a.y + b.y) / 2));
  EXPECT_TRUE(InkNear((a.x + b.x) / 2, a.y));
  EXPECT_EQ(t->HitTest(CPoint((a.x + b.x) / 2, a.y)), 4);
  EXPECT_EQ(t->HitTest(CPoint(b.x, (a.y + b.y) / 2)), 4);
  // The corners of the triangle are (a.x, a.y), (b.x, a.y) and (b.x, b.y). The lower left corner
  // of the box belongs to no side, so a point beside it misses.
  EXPECT_EQ(t->HitTest(CPoint(a.x + 2, b.y + 2)), 0);
  t->m_bIsBackground = TRUE;
  Repaint();
  EXPECT_TRUE(Ink(b.x - 3, a.y + 3)) << "the filled triangle";
  EXPECT_FALSE(Ink(a.x + 3, b.y - 3)) << "the other half of the box";
  // A flag asks for no drawing of the triangle.
  EXPECT_EQ(t->ReDraw(&dc_, 1), 0);
}

TEST_F(ShapeTools, SizesOfTwoAnchorTools) {
  // A tool is refused when its two clicks give it no extent. For 105 a difference in price alone
  // is enough (150 to 160 on slot 5), and 116 or 119 accept a difference in slot alone. 121 needs
  // two different slots: 100 to 140 on slot 4 is still refused.
  struct Case {
    int type;
    int s0;
    double v0;
    int s1;
    double v1;
    bool valid;
  } cases[] = {{105, 5, 150, 5, 150, false}, {105, 5, 150, 5, 160, true}, {116, 5, 150, 9, 150, true},
               {124, 7, 150, 7, 150, false}, {125, 4, 100, 4, 100, false}, {137, 4, 100, 9, 100, true},
               {121, 4, 100, 4, 140, false}, {104, 3, 100, 3, 100, false}, {119, 3, 100, 8, 100, true}};
  for (const Case& c : cases) {
    CQNToolBase* t = Drawn(c.type, c.s0, c.v0, c.s1, c.v1);
    EXPECT_EQ(t != nullptr, c.valid) << c.type;
  }
}

TEST_F(ShapeTools, ThreeSectionLines) {
  CQNToolBase* t = Make(125);
  t->m_bIsShowPointData = TRUE;
  ASSERT_TRUE(Place(t, Pt(4, 100), Pt(14, 100)));
  auto* s = static_cast<CQNToolTriSection*>(t);
  // The expected range is worked out from the bars 4 to 14, both ends included, and not from the
  // anchors, which both sit at price 100. The start values lie far outside the prices, so the
  // first bar replaces them.
  double high = -1e9, low = 1e9;
  for (int i = 4; i <= 14; ++i) {
    high = std::max(high, data_->PriceVec(2)[static_cast<size_t>(i)]);
    low = std::min(low, data_->PriceVec(3)[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(s->m_nHighY, PriceY(high));
  EXPECT_EQ(s->m_nLowY, PriceY(low));
  // The thirds are measured down from the high. With a high of 230 and a low of 200 the upper line
  // would stand at 220 and the lower one at 210.
  EXPECT_EQ(s->m_nUpperThirdY, PriceY(high - (high - low) / 3));
  EXPECT_TRUE(Ink(SlotX(9), s->m_nLowerThirdY));
  // On the slot of an anchor the hit counts as start or end, although the click is at the height
  // of a third line and not at the anchor's own price.
  EXPECT_EQ(t->HitTest(CPoint(SlotX(4), s->m_nUpperThirdY)), 1);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(14), s->m_nUpperThirdY)), 3);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(9), s->m_nHighY + 1)), 4);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(18), s->m_nHighY)), 0);
  // Extended to the right edge, the band follows.
  t->m_bIsRightExtend = TRUE;
  Repaint();
  EXPECT_EQ(t->HitTest(CPoint(SlotX(18), s->m_nHighY)), 4);
  // Moving an anchor vertically changes nothing.
  const int y = s->m_nLowY;
  t->m_dYStart += 50;
  Repaint();
  EXPECT_EQ(s->m_nLowY, y);
  // A span of bars without values: the two borders, hit as start and end.
  for (int i = 4; i <= 14; ++i) price_->m_pIndicator->ResultLines()[1].ResultVector()[static_cast<size_t>(i)] = QN_NOVALUE;
  // QN_NOVALUE marks a bar without a value. All result lines are blanked over the whole span, ends
  // included, so that nothing is left to take a high or a low from.
  for (auto& line : price_->m_pIndicator->ResultLines())
    for (int i = 4; i <= 14; ++i) line.ResultVector()[static_cast<size_t>(i)] = QN_NOVALUE;
  Repaint();
  EXPECT_TRUE(s->m_bNoRange);
  // The 100 here is a pixel row, not a price. The borders are vertical, so the row only has to lie
  // inside the plot.
  EXPECT_TRUE(Ink(SlotX(4), 100));
  EXPECT_EQ(t->HitTest(CPoint(SlotX(4) + 1, 100)), 1);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(14), 100)), 3);
}

TEST_F(ShapeTools, TimeCycle) {
  CQNToolBase* t = Create(137, nullptr, -5);
  t->m_crOutline = kInk;
  EXPECT_TRUE(t->m_bIsShowPointData) << "made with the creation code -5";
  ASSERT_TRUE(Place(t, Pt(12, 150), Pt(17, 150)));
  auto* c = static_cast<CQNToolTimeCycle*>(t);
  // Lines right of the start, then left of it, every 5 bars.
  const std::vector<int> expected = {SlotX(17), SlotX(22), SlotX(27), SlotX(32), SlotX(7), SlotX(2)};
  // The end lies 5 bars after the start, so the lines go 17, 22, 27, 32 and then 7, 2. The next
  // steps, 37 and -3, would leave the axis of 36 slots. The start slot 12 is not in the list, and
  // the comparison also fixes the order: right side first, nearest line first.
  EXPECT_EQ(c->m_vCycleLine, expected);
  EXPECT_TRUE(Ink(SlotX(22), 150));
  EXPECT_EQ(t->HitTest(CPoint(SlotX(12) + 2, 250)), 1);
  // The line through the end anchor answers as part 3 and the repeated lines as part 4. All of
  // them are hit at any height, with a little room sideways, while slot 25 lies between the lines
  // of 22 and 27.
  EXPECT_EQ(t->HitTest(CPoint(SlotX(17), 40)), 3);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(27) - 1, 40)), 4);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(25), 40)), 0);
  EXPECT_FALSE(t->m_vBackRect.empty()) << "numbers and times";
  // End left of the start: the same lines.
  CQNToolBase* mirrored = Create(137);
  ASSERT_TRUE(Place(mirrored, Pt(12, 150), Pt(7, 150)));
  // Only the number of lines is compared here. The distance is again 5 bars, but it runs to the
  // left, so the order of the list is left open.
  EXPECT_EQ(static_cast<CQNToolTimeCycle*>(mirrored)->m_vCycleLine.size(), expected.size());
  // Start and end on one bar: the dotted start line only, and 0.
  CQNToolBase* single = Create(137);
  single->SetStartValue(10, 1);
  single->SetEndValue(10, 1);
  single->m_nDrawType = 0;
  // The result 0 does not mean that the drawing was given up, because m_bIsDrawn is set all the
  // same. A caller cannot tell the two apart by the return value alone.
  EXPECT_EQ(single->ReDraw(&dc_, 0), 0);
  EXPECT_TRUE(single->m_bIsDrawn);
  // This tool got its anchors directly and was never placed, so the test still owns it and has to
  // delete it.
  delete single;
}

TEST_F(ShapeTools, TextToolBoxAlignmentAndEdit) {
  CQNToolBase* t = Create(106);
  t->m_strText = "two\nlines";
  t->m_bIsOutline = TRUE;
  // One click is enough for the text tool, since it has a single anchor. The text is set before
  // the click, so the box is already measured from two lines.
  Click(t, Pt(10, 150));
  Repaint();
  auto* text = static_cast<CQNToolText*>(t);
  const CRect box = t->m_rcBox;
  // The box reaches m_nWidth + 1 pixels beyond the text on each side. With a width of 1 that is 2
  // pixels, so the left edge lies 2 pixels left of the anchor.
  EXPECT_EQ(box.left, SlotX(10) - (t->m_nWidth + 1));
  EXPECT_EQ(box.top, PriceY(150) - (t->m_nWidth + 1));
  EXPECT_GT(box.Height(), 20) << "two lines";
  EXPECT_EQ(t->HitTest(box.CenterPoint()), 4);
  EXPECT_EQ(t->HitTest(CPoint(box.right + 3, box.top)), 0);
  // Centred on its anchor both ways.
  text->m_nHorzAlign = text->m_nVertAlign = 2;
  Repaint();
  // Halving an odd width or height drops half a pixel, hence the tolerance of 1.
  EXPECT_NEAR(t->m_rcBox.CenterPoint().x, SlotX(10), 1);
  EXPECT_NEAR(t->m_rcBox.CenterPoint().y, PriceY(150), 1);
  // An empty text: a box of height 2 plus the margin, still hit.
  t->m_strText = "";
  text->m_nHorzAlign = text->m_nVertAlign = 0;
  Repaint();
  // Without text only the margin is left of the width. With m_nWidth at 1 the box is 4 pixels wide
  // and 2 + 4 = 6 pixels high, which still leaves something to click on.
  EXPECT_EQ(t->m_rcBox.Width(), 2 * (t->m_nWidth + 1));
  EXPECT_EQ(t->m_rcBox.Height(), 2 + 2 * (t->m_nWidth + 1));
  EXPECT_EQ(t->HitTest(t->m_rcBox.TopLeft()), 4);

  // Editing in place on the chart window; the edit follows the anchor.
  CWnd chart;
  ASSERT_TRUE(chart.CreateEx(0, "STATIC", "chart", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  // The edit needs a window to live in, so the chart window must be known to prop_ before
  // BeginEdit is called.
  prop_->m_pChartWnd = &chart;
  t->m_strText = "ab";
  t->BeginEdit();
  ASSERT_TRUE(text->m_pEdit);
  CString typed;
  text->m_pEdit->GetWindowText(typed);
  EXPECT_EQ(typed, "ab");
  CRect r;
  text->m_pEdit->GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates while Pt and SlotX are relative to the chart, so
  // the rectangle is converted before each comparison.
  chart.ScreenToClient(&r);
  // The corner of the edit sits on the anchor itself, without the margin that the drawn box has.
  EXPECT_EQ(r.TopLeft(), Pt(10, 150));
  EXPECT_GT(r.Width(), 0);
  // Another first visible bar gives slot 10 a new x. The open edit has to be carried along by the
  // repaint, as nothing else in this test moves it.
  prop_->m_nStartXIndex = 2;
  Repaint();
  text->m_pEdit->GetWindowRect(&r);
  chart.ScreenToClient(&r);
  EXPECT_EQ(r.left, SlotX(10));
  text->m_pEdit->SetWindowText("edited");
  t->EndEdit();
  EXPECT_EQ(t->m_strText, "edited");
  EXPECT_EQ(text->m_pEdit, nullptr);
  // The window is a local of this test and prop_ belongs to the fixture, so the pointer is cleared
  // before the window is destroyed. Otherwise the teardown would run with a dangling pointer.
  prop_->m_pChartWnd = nullptr;
  chart.DestroyWindow();
}

TEST_F(ShapeTools, InPlaceEditFitsAndEnds) {
  // A member function of a local class cannot use the automatic variables of the enclosing
  // function, so the list is static. It therefore survives a repeated run of the test and has to
  // be cleared first.
  static std::vector<int> notices;
  notices.clear();
  class Parent : public CWnd {
   public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // The message number comes from a call and is no constant, so it is compared with an if. The
      // message is counted and still passed on to the base class.
      if (message == QNInPlaceEditKillFocusMessage()) notices.push_back(1);
      return CWnd::WindowProc(message, wParam, lParam);
    }
  };
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, "STATIC", "parent", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CQNInPlaceEdit edit;
  ASSERT_TRUE(edit.Create(20, 30, &parent, "x"));
  CRect small;
  edit.GetWindowRect(&small);
  edit.SetWindowText("a much longer line");
  edit.FitToText();
  CRect wide;
  edit.GetWindowRect(&wide);
  EXPECT_GT(wide.Width(), small.Width());
  EXPECT_EQ(wide.TopLeft(), small.TopLeft()) << "the corner stays";
  // Esc cancels: one posted notice and none at the following focus loss.
  MSG esc{};
  esc.message = WM_KEYDOWN;
  esc.wParam = VK_ESCAPE;
  EXPECT_TRUE(edit.PreTranslateMessage(&esc));
  EXPECT_TRUE(edit.m_bCancelled);
  // The notice of Esc is posted, not sent, so both queues are emptied before the focus loss is
  // simulated. The parent has then received it by the time the notices are counted.
  QApplication::processEvents();
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  edit.SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(notices.size(), 1u);
  edit.DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(ShapeTools, PictureOfEveryTool) {
  Background(true);
  struct Spec {
    int type;
    int s0;
    double v0;
    int s1;
    double v1;
    COLORREF colour;
  } specs[] = {{104, 2, 120, 12, 185, RGB(0, 0, 200)},  {119, 14, 110, 20, 125, RGB(0, 120, 0)},
               {101, 0, 0, 10, 215, RGB(200, 0, 0)},    {118, 0, 0, 24, 150, RGB(120, 0, 120)},
               {103, 0, 0, 27, 100, RGB(0, 120, 120)},  {105, 3, 95, 8, 70, RGB(200, 100, 0)},
               {116, 9, 95, 13, 70, RGB(0, 0, 0)},      {124, 14, 95, 18, 70, RGB(100, 100, 100)},
               {125, 18, 100, 26, 100, RGB(0, 90, 200)}, {121, 20, 100, 25, 230, RGB(90, 50, 0)}};
  for (const Spec& s : specs) {
    CQNToolBase* t = Create(s.type);
    t->m_crOutline = s.colour;
    t->m_font.m_crColor = s.colour;
    t->m_bIsShowPointData = TRUE;
    if (s.type == 104) t->m_bIsShowDegree = TRUE;
    ASSERT_TRUE(Place(t, Pt(s.s0, s.v0), Pt(s.s1, s.v1))) << s.type;
    // Selection marks would cover parts of the picture, so these tools are deselected. The flag
    // changes no pixels by itself; the Repaint after the loop brings it into the image.
    t->m_bIsSelected = FALSE;
  }
  CQNToolBase* text = Create(106);
  text->m_strText = "Text tool\nsecond line";
  text->m_bIsOutline = TRUE;
  text->m_bIsBackground = TRUE;
  text->m_crIn = RGB(255, 255, 200);
  Click(text, Pt(28, 250));
  text->m_bIsSelected = TRUE;
  Repaint();
  // QN_TOOL_PICTURES names the folder for the picture, and without it the picture goes to the
  // folder of the fixture. The check below looks at the image in memory, not at the file.
  const char* dir = std::getenv("QN_TOOL_PICTURES");
  image_.save(QString::fromStdString((dir ? std::string(dir) : dir_.string()) + "/tools.png"));
  EXPECT_FALSE(image_.isNull());
}

}  // namespace

namespace {

using tooltest::ToolFixture;

class FormulaDrawings : public ToolFixture {};

TEST_F(FormulaDrawings, TrendLinesAndTextsOfAFormula) {
  QN2::Indicator* formula = MakeIndicator("F", 0, {std::vector<double>(30, 150.0)});
  std::vector<QN2::ST_TRENDLINE>& lines = formula->GetTLVec();
  QN2::ST_TRENDLINE solid;
  solid.beginBar = 2, solid.endBar = 12, solid.beginValue = 120, solid.endValue = 120, solid.color = RGB(0, 0, 200);
  solid.size = 0, solid.style = 1;
  // The other lines start as copies of the solid one and keep what they do not override, such as
  // size 0 here. A bar index of -1 means that this end has no bar: with one such index the line
  // stands upright at the other bar, and with two there is no bar to draw at.
  QN2::ST_TRENDLINE vertical = solid;
  vertical.beginBar = -1, vertical.endBar = 20, vertical.beginValue = 100, vertical.endValue = 140;
  vertical.color = RGB(0, 150, 0);
  QN2::ST_TRENDLINE skipped = solid;
  skipped.beginBar = skipped.endBar = -1;
  QN2::ST_TRENDLINE extended = solid;
  extended.beginBar = 5, extended.endBar = 6, extended.beginValue = extended.endValue = 200;
  extended.extendRight = 1, extended.color = RGB(200, 0, 0), extended.size = 3, extended.style = 2;
  lines = {solid, vertical, skipped, extended};
  QN2::ST_DRAWTEXT label;
  label.bar = 25, label.value = 230, label.text = "F!", label.color = RGB(200, 0, 200);
  label.horizontalStyle = label.verticalStyle = 2;
  QN2::ST_DRAWTEXT off = label;
  off.bar = -1;
  formula->GetTEXTVec() = {label, off};
  price_->DrawFormulaDrawings(formula, &dc_);
  EXPECT_EQ(At((SlotX(2) + SlotX(12)) / 2, PriceY(120)), RGB(0, 0, 200)) << "size 0 draws width 1";
  EXPECT_EQ(At(SlotX(20), PriceY(120)), RGB(0, 150, 0)) << "one index: a vertical segment at that bar";
  EXPECT_EQ(At(395, PriceY(200)), RGB(200, 0, 0)) << "extended to the right edge";
  // The shape of the letters depends on the font, so no single pixel can be named in advance. One
  // pixel in the label's colour within 15 columns and 10 rows of the anchor is enough.
  bool text = false;
  for (int x = SlotX(25) - 15; x < SlotX(25) + 15; ++x)
    for (int y = PriceY(230) - 10; y < PriceY(230) + 10; ++y) text = text || At(x, y) == RGB(200, 0, 200);
  EXPECT_TRUE(text) << "the text centred on its bar and price";
  EXPECT_TRUE(price_->m_aptrTool.empty()) << "the drawing tools are temporary";
  const char* dir = std::getenv("QN_TOOL_PICTURES");
  image_.save(QString::fromStdString((dir ? std::string(dir) : dir_.string()) + "/formula.png"));
}

TEST_F(FormulaDrawings, PictureOfCycleFreehandAndChange) {
  Background(true);
  CQNToolBase* cycle = Create(137, nullptr, -5);
  cycle->m_crOutline = cycle->m_font.m_crColor = RGB(0, 0, 200);
  ASSERT_TRUE(Place(cycle, Pt(10, 150), Pt(16, 150)));
  CQNToolBase* free = Create(123);
  free->m_crOutline = RGB(0, 150, 0);
  std::vector<CPoint> moves;
  for (int s = 3; s < 20; ++s) moves.push_back(Pt(s, 90 + 10 * std::sin(s)));
  ASSERT_TRUE(Place(free, Pt(2, 90), Pt(20, 95), moves));
  CQNToolBase* change = Create(121);
  // With the magnet on, an anchor within a few pixels of a bar's price would snap to it. Switching
  // it off keeps the clicked prices.
  change->m_bIsMagnet = FALSE;
  ASSERT_TRUE(Place(change, Pt(4, 150), Pt(9, data_->PriceVec(3)[9] - 15)));
  const char* dir = std::getenv("QN_TOOL_PICTURES");
  image_.save(QString::fromStdString((dir ? std::string(dir) : dir_.string()) + "/cycle.png"));
  EXPECT_FALSE(image_.isNull());
}

}  // namespace

namespace {

using tooltest::ToolFixture;

// The main chart of a counter-clockwise curve in the derived-chart mode has
// a value x axis: anchors hold x values.
class ValueAxisTools : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    // The base SetUp has to run first because it builds the chart that is switched over here. If
    // the ASSERT below fails, the body of the test is not run.
    UseValueXAxis();
    ASSERT_TRUE(price_->IsValueXAxisCurve());
  }
};

TEST_F(ValueAxisTools, RectangleShowsXValuesCircleAndTriangleStayHidden) {
  CQNToolBase* box = Make(105);
  box->m_bIsShowPointData = TRUE;
  // The points are given in pixels because there are no bar slots on this axis. One pixel is one x
  // value here, so pixel 100 becomes the value 100.
  ASSERT_TRUE(Place(box, CPoint(100, 100), CPoint(200, 200)));
  EXPECT_EQ(box->m_timetXStart, 100) << "the x value under the point";
  EXPECT_EQ(box->m_timetXEnd, 200);
  EXPECT_TRUE(Ink(100, 150));
  EXPECT_EQ(box->HitTest(CPoint(100, 150)), 4);
  // Both kinds can be placed on a value axis, but they neither draw nor answer a hit there.
  for (int type : {116, 124}) {
    CQNToolBase* t = Make(type);
    ASSERT_TRUE(Place(t, CPoint(250, 100), CPoint(300, 200))) << type;
    EXPECT_EQ(t->ReDraw(&dc_, 0), 0) << type;
    EXPECT_EQ(t->HitTest(CPoint(250, 150)), 0) << type;
  }
  // Keys move the x values by the value range per pixel.
  box->m_bIsSelected = TRUE;
  EXPECT_TRUE(box->MoveByKey(VK_RIGHT));
  EXPECT_EQ(box->m_timetXStart, 101);
  // A drag of the body moves both corners.
  ASSERT_EQ(HitAt(CPoint(100, 150)), box);
  // The key has moved the left edge to 101, and pixel 100 still grabs it thanks to the hit band.
  // The drag adds 20 to both corners: 101 becomes 121 and 201 becomes 221.
  Drag(CPoint(100, 150), {CPoint(120, 150)});
  EXPECT_EQ(box->m_timetXStart, 121);
  EXPECT_EQ(box->m_timetXEnd, 221);
}

// Placed tools appear when the pane paints itself.
TEST_F(ToolFixture, PanePaintDrawsThePlacedTools) {
  CQNToolBase* t = Drawn(104, 3, 120, 20, 200);
  ASSERT_TRUE(t);
  t->m_bIsSelected = FALSE;
  dc_.AttachImage(nullptr);  // the painter lets go of the picture before a new one is made
  // Placing the tool has already drawn it once. The pane is painted into a new picture, so the ink
  // found below can only come from this call.
  PaintPane();
  const CPoint mid((SlotX(3) + SlotX(20)) / 2, (PriceY(120) + PriceY(200)) / 2);
  bool inked = false;
  // The line is sloped and its middle is rounded to whole pixels, so the rows directly above and
  // below count as well.
  for (int dy = -1; dy <= 1; ++dy) inked = inked || Ink(mid.x, mid.y + dy);
  EXPECT_TRUE(inked);
}

}  // namespace

namespace {

// The whole picture draws the placed tools in their pane and the tools of
// all areas in the other panes.
TEST_F(ToolFixture, WholePictureDrawsToolsAcrossPanes) {
  CQNChartArea* lower = AddArea(CRect(0, 300, 400, 400));
  CQNChart* volume = AddChart(lower, MakeIndicator("VOL", 0, {std::vector<double>(30, 5.0)}));
  volume->m_dMinValue = 0, volume->m_dMaxValue = 10;
  prop_->m_rcChart = CRect(0, 0, 400, 400);
  CQNToolBase* line = Drawn(104, 3, 120, 20, 200);
  CQNToolBase* vertical = Drawn(102, 25, 150, 25, 150);
  ASSERT_TRUE(line && vertical);
  line->m_bIsSelected = vertical->m_bIsSelected = FALSE;
  dc_.AttachImage(nullptr);
  Canvas(400, 400);
  // The range is set to the plot height, which makes one price unit one pixel. It has to be in
  // place before DrawAll and before the PriceY calls that work out the probes.
  price_->m_dMinValue = 0, price_->m_dMaxValue = area_->m_rcPlot.Height();
  prop_->DrawAll(&dc_, FALSE);
  const CPoint mid((SlotX(3) + SlotX(20)) / 2, (PriceY(120) + PriceY(200)) / 2);
  bool inked = false;
  for (int dy = -1; dy <= 1; ++dy) inked = inked || Ink(mid.x, mid.y + dy);
  EXPECT_TRUE(inked) << "the trend line in its pane";
  EXPECT_TRUE(Ink(SlotX(25), 100)) << "the vertical line in its pane";
  // The x position is asked from the lower area itself, because each area converts slots to pixels
  // on its own.
  EXPECT_TRUE(Ink(static_cast<int>(lower->GetXPosWithIndex(25, prop_->GetVisibleDataCount())), 350))
      << "and in the other pane";
  EXPECT_TRUE(vertical->HitTestInArea(lower, CPoint(SlotX(25), 350)));
  const char* dir = std::getenv("QN_TOOL_PICTURES");
  image_.save(QString::fromStdString((dir ? std::string(dir) : dir_.string()) + "/whole.png"));
}

}  // namespace
