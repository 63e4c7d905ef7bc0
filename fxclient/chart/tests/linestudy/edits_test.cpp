// Finishing edits in the chart window, the angle line's handle, hover
// widths, and studies fed bad data: never a crash, the documented result.
#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QImage>

#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "LsFixture.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "qntest/QtApplication.h"

namespace {

// Exercises studies once they exist: finishing an edit, dragging, hover painting, erasing and
// loading broken save text. A study starts in the fixture's Make and is either painted straight
// onto a ChartCanvas or first handed by InChart to the price object's pack and a unit of the
// window's layout, which is what calls through gate look up. Drag and Hit bypass mouse events and
// call the study's handlers with the fixture's axes. The selection left by a placement or a Hit
// decides what the next Drag moves, so their order matters.
QNTEST_QT_APPLICATION();

using kvctest::ChartCanvas;

class LsEdits : public kvctest::LsTest {
 protected:
  // The price object in a panel of the window's chart, the study in its pack.
  CDOLS* InChart(int code, std::vector<std::pair<int, double>> points) {
    CCtrlLayout* layout = gate.GetLayout();
    // The panel and the price unit are built on the first call and reused, so that several studies
    // hang under one price unit.
    if (!panel_) {
      panel_ = layout->NewPanel(0, 1.0);
      priceUnit = panel_->GetChart()->AddObj(price, 1);
    }
    CDOLS* s = Make(code, points);
    // Make keeps the study in the fixture's list of owners. That ownership is released before the
    // pack takes the study, or it would be deleted twice.
    for (auto& owned : studies)
      if (owned.get() == s) owned.release();
    price->AddLS(0, s);
    layout->AddLSUnit(panel_, priceUnit, s);
    return s;
  }
  void Drag(CDOLS* s, CPoint pt) {
    _ST_DRAW_PARAM p;
    Interact(p);
    s->ChangeRawData(&p, axisX.get(), axisY.get(), pt);
  }
  void* Hit(CDOLS* s, CPoint pt) {
    _ST_DRAW_PARAM p;
    Interact(p);
    return s->SetSelRawData(&p, axisX.get(), axisY.get(), pt, 3);
  }
  CCLPanel* panel_ = nullptr;
  CCLChartUnit* priceUnit = nullptr;
};

TEST_F(LsEdits, FinishingAnEditSnapsEveryPointWhenTheStudyAsks) {
  CDOLS* s = InChart(4, {{10, 100}, {20, 200}});
  s->SetDrawStatus(4);
  s->EndLSProp(&gate);
  EXPECT_EQ(s->GetDrawStatus(), 0);
  EXPECT_DOUBLE_EQ(s->Points()[0].value, 100) << "snap is off";
  // The first finish left 100 in place; the same call with snap on replaces both values with the
  // closes of bars 10 and 20.
  s->GetExtendStyle()->snap = 1;
  s->EndLSProp(&gate);
  EXPECT_DOUBLE_EQ(s->Points()[0].value, CloseOf(10));
  EXPECT_DOUBLE_EQ(s->Points()[1].value, CloseOf(20));
  _ST_DRAW_PARAM p;
  ASSERT_EQ(gate.GetObjDrawParam(s, p), 1);
  EXPECT_EQ(p.pObj, price);
  // This study stays in the fixture's list and gets no pack or unit. The parameter lookup
  // therefore returns 0, and finishing the edit keeps the value 100 even though snap is on.
  CDOLS* loose = Make(4, {{10, 100}, {20, 200}});
  EXPECT_EQ(gate.GetObjDrawParam(loose, p), 0);
  loose->GetExtendStyle()->snap = 1;
  loose->EndLSProp(&gate);
  EXPECT_DOUBLE_EQ(loose->Points()[0].value, 100) << "a study the window does not know is left alone";
}

TEST_F(LsEdits, EraseAllTakesThePacksStudiesAndTheirUnitsOnly) {
  InChart(4, {{10, 100}, {20, 200}});
  InChart(2, {{15, 150}});
  // The marker line gets a unit under the price but is not added to the pack, and the unique_ptr
  // remains its owner.
  std::unique_ptr<CDrawObj> baseLine(EC_CreateLineStudy(0x900));
  ASSERT_NE(baseLine, nullptr);
  gate.GetLayout()->AddLSUnit(panel_, priceUnit, baseLine.get());
  gate.SelectTool(30);
  int units = 0;
  for (CCLChartUnit* u = priceUnit->m_pChild; u; u = u->m_pNext) {
    ++units;
    EXPECT_EQ(u->GetObj(), baseLine.get()) << "a marker line is no study of the pack";
  }
  EXPECT_EQ(units, 1);
  // The surviving unit still refers to baseLine, which dies at the end of this test. It is
  // unlinked and deleted first, so the layout does not keep a unit with a dangling object.
  CCLChartUnit* kept = priceUnit->m_pChild;
  kept->Detach();
  delete kept;
}

// The second point is not snapped to the close of its own bar 30. It takes the same shift as the
// anchor: 100 becomes the close of bar 10, and 104 becomes that close plus 4.
TEST_F(LsEdits, GannFinishMovesTheWholeFigureByTheAnchorsSnap) {
  auto* g = static_cast<CDOLS1PGann*>(InChart(19, {{10, 100}, {30, 104}}));
  g->GetExtendStyle()->snapValid = g->GetExtendStyle()->snap = 1;
  g->SetDrawStatus(4);
  g->EndLSProp(&gate);
  EXPECT_DOUBLE_EQ(g->Points()[0].value, CloseOf(10));
  EXPECT_DOUBLE_EQ(g->Points()[1].value, CloseOf(10) + 4);
  EXPECT_EQ(g->GetDrawStatus(), 4) << "the Gann finish leaves the status";
}

TEST_F(LsEdits, DraggingTheAngleLinesHandleSetsAngleAndRadius) {
  auto* t = static_cast<CDOLS2PTLBA*>(Make(20));
  _ST_DRAW_PARAM p;
  Interact(p);
  const CPoint anchor(XOf(40), YOf(150));
  // Placing the anchor adds the handle as point 1 and selects it, so the first Drag moves the
  // handle and not the line.
  t->CanNextProc(&p, axisX.get(), axisY.get(), anchor);
  ASSERT_EQ(t->SelIndex(), 1);
  // Screen y grows downwards, so 40 right and 40 up is 45 degrees. The handle settles on a bar,
  // which is why angle and radius are compared with a tolerance.
  const CPoint handle(anchor.x + 40, anchor.y - 40);
  Drag(t, handle);
  EXPECT_NEAR(t->m_dAngle, 45, 2.0);
  EXPECT_NEAR(t->m_dRadius, std::hypot(XOf(50) - anchor.x, 40), 3.0);
  // Moving the whole line rebuilds the handle from angle and radius.
  Hit(t, CPoint(anchor.x + 20, anchor.y - 20));
  // A hit with no selected point means the whole line is held, and the next Drag then shifts the
  // anchor.
  ASSERT_EQ(t->SelPoint(), nullptr);
  const double angle = t->m_dAngle;
  Drag(t, CPoint(anchor.x + 60, anchor.y - 20));
  EXPECT_DOUBLE_EQ(t->m_dAngle, angle);
  // The pointer went from 20 to 60 pixels right of the anchor. Those 40 pixels are ten bars,
  // taking the anchor from bar 40 to bar 50.
  EXPECT_EQ(BarOf(t, 0), 50);
  // The handle's x is kept in the second point's seq, so it is compared with the end recomputed
  // from the moved anchor.
  const CPoint end = t->CalcSpecData(&gate, CPoint(XOf(50), YOf(t->Points()[0].value)), area, axisY.get(), 0, 0, 0);
  EXPECT_EQ(t->Points()[1].seq, end.x);
}

TEST_F(LsEdits, AHoveredStudyDrawsTwoPixelsWider) {
  CDOLS* tl = Make(2, {{30, 150}});
  tl->GetPenStyle()->clr = 0x00A000;
  // Counts green pixels in a single column at bar 60. For a horizontal line that count is its
  // thickness, 1 normally and 3 under the pointer.
  const auto width = [&](int hover) {
    ChartCanvas c(kW, kH);
    c.dc.FillSolidRect(CRect(0, 0, kW, kH), RGB(255, 255, 255));
    _ST_DRAW_PARAM p;
    Drawing(p, &c.dc, tl);
    p.bHover = hover;
    GDF_Draw(&p);
    return CountColour(c, CRect(XOf(60), area.top, XOf(60) + 1, area.bottom), 0x00A000);
  };
  EXPECT_EQ(width(0), 1);
  EXPECT_EQ(width(1), 3);
  // The vertical line's own hover highlight.
  CDOLS* vert = Make(4099, {{30, 150}});
  ChartCanvas c(kW, kH);
  _ST_DRAW_PARAM p;
  Drawing(p, &c.dc, vert);
  EXPECT_EQ(vert->DrawOnHover(&p), 1);
  // The strip is five pixels wide and one high, centred on bar 30. Colour 255 is pure red in a
  // COLORREF, and at least three of the five must have it.
  EXPECT_GE(CountColour(c, CRect(XOf(30) - 2, area.top + 10, XOf(30) + 3, area.top + 11), 255), 3);
}

// Runs every study code through four point lists, first painting and then the hit, drag and
// extra-data calls, since painting and editing read the points separately.
TEST_F(LsEdits, BadDataDrawsWhatItCanAndNeverThrows) {
  for (const auto& row : kvctest::AllCodes()) {
    const std::vector<std::vector<std::pair<int, double>>> shapes = {
        {},                                     // no point
        {{30, 150}},                            // fewer than most need
        {{-500, 150}, {9000, 151}, {9999, 1}},  // before and after the data
        {{30, 150}, {30, 150}, {30, 150}},      // all on one bar and price
    };
    for (const auto& pts : shapes) {
      CDOLS* s = Make(row.code, pts);
      // A zero radius puts the angle line's handle on its anchor, the degenerate case for working
      // out a direction.
      if (auto* t = dynamic_cast<CDOLS2PTLBA*>(s)) t->m_dRadius = 0;
      ChartCanvas c(kW, kH);
      EXPECT_NO_THROW(PaintWith(c, {s})) << row.code << " with " << pts.size();
      _ST_DRAW_PARAM p;
      Interact(p);
      EXPECT_NO_THROW(s->SetSelRawData(&p, axisX.get(), axisY.get(), CPoint(100, 100), 3));
      EXPECT_NO_THROW(s->ChangeRawData(&p, axisX.get(), axisY.get(), CPoint(120, 90)));
      EXPECT_NO_THROW(s->CalcExtraData(&p));
    }
  }
  // A calculator's point past the data lands on the last bar.
  CDOLS* calc = Make(28, {{100, 150}, {400, 150}});
  ChartCanvas c(kW, kH);
  PaintWith(c, {calc});
  // The stored point is checked here, not the picture: bar 400 has become 119.
  EXPECT_EQ(BarOf(calc, 1), 119);
  // An unknown symbol without bitmaps is the 15-pixel square.
  auto* symbol = static_cast<CDOLS1PSymbol*>(Make(8, {{60, 150}}));
  symbol->m_strSymbol = "no such";
  symbol->GetPenStyle()->clr = 0x00A000;
  ChartCanvas d(kW, kH);
  PaintWith(d, {symbol});
  const CPoint at(XOf(60), YOf(150));
  // The right and bottom edges of a CRect are exclusive, so -7 to +8 covers 15 pixels each way,
  // and all 225 must be green.
  EXPECT_EQ(CountColour(d, CRect(at.x - 7, at.y - 7, at.x + 8, at.y + 8), 0x00A000), 15 * 15);
}

TEST_F(LsEdits, ASymbolIsItsBitmapTintedInThePenColourAndMasked) {
  // A plus sign: white on black, and its mask black on white.
  QImage image(9, 9, QImage::Format_RGB32), mask(9, 9, QImage::Format_RGB32);
  image.fill(Qt::black);
  mask.fill(Qt::white);
  // The two arms share pixel (4, 4), so the plus has 9 + 9 - 1 = 17 pixels, the count expected
  // after drawing.
  for (int i = 0; i < 9; ++i) {
    image.setPixel(4, i, 0xFFFFFFFF);
    image.setPixel(i, 4, 0xFFFFFFFF);
    mask.setPixel(4, i, 0xFF000000);
    mask.setPixel(i, 4, 0xFF000000);
  }
  const std::string folder = cfg->m_strBaseDir + cfg->m_strImageDir;
  // QImage::save does not create missing folders, so the image folder has to exist before the
  // bitmaps are written.
  QDir().mkpath(QString::fromStdString(folder));
  ASSERT_TRUE(image.save(QString::fromStdString(folder + "BF012S0D.bmp"), "BMP"));
  ASSERT_TRUE(mask.save(QString::fromStdString(folder + "BF012S0M.bmp"), "BMP"));
  auto* symbol = static_cast<CDOLS1PSymbol*>(Make(8, {{60, 150}}));
  symbol->m_strSymbol = "12";
  symbol->GetPenStyle()->clr = 0x00A000;
  ChartCanvas c(kW, kH);
  c.dc.FillSolidRect(CRect(0, 0, kW, kH), RGB(255, 255, 255));
  _ST_DRAW_PARAM p;
  Drawing(p, &c.dc, symbol);
  GDF_Draw(&p);
  const CPoint at(XOf(60), YOf(150));
  EXPECT_EQ(CountColour(c, CRect(at.x - 4, at.y - 4, at.x + 5, at.y + 5), 0x00A000), 17) << "the plus only";
  // Three pixels up and left of the centre is inside the 9 by 9 bitmap but off both arms, so the
  // white background must show through the mask.
  EXPECT_EQ(c.At(at.x - 3, at.y - 3), RGB(255, 255, 255));
}

TEST_F(LsEdits, SaveTextsWithMissingOrBrokenAttributesLoad) {
  const char* texts[] = {
      "<LSOBJ key=\"4\"><LSDATA><VALUE/><VALUE flag=\"x\" date=\"y\" time=\"\" value#=\"z\"/></LSDATA>"
      "<PROP><PENSTYLE weight=\"\"/></PROP><EXTRA/></LSOBJ>",
      "<LSOBJ key=\"17\"><EXTRA gann_run=\"abc\" gann_rise=\"\"/></LSOBJ>",
      "<LSOBJ key=\"8\"><EXTRA symbol_code=\"\"/></LSOBJ>",
  };
  for (const char* text : texts) {
    CXmlPack pack;
    ASSERT_TRUE(pack.Parse(text)) << text;
    int key = 0;
    // The key in the text picks the study class, so the attributes reach the type that reads them:
    // 4, 17 or 8.
    GetTransData(key, pack.GetRoot()->GetParam("key"));
    CDOLS* s = Make(key);
    EXPECT_NO_THROW(s->LoadUserData(pack.GetRoot()));
    ChartCanvas c(kW, kH);
    EXPECT_NO_THROW(PaintWith(c, {s}));
  }
  auto* symbol = static_cast<CDOLS1PSymbol*>(Make(8));
  CXmlPack pack;
  ASSERT_TRUE(pack.Parse("<LSOBJ key=\"8\"><EXTRA symbol_code=\"\"/></LSOBJ>"));
  symbol->LoadUserData(pack.GetRoot());
  EXPECT_EQ(symbol->m_strSymbol, "0") << "an empty code keeps the default";
}

}  // namespace
