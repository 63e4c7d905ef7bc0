// The Gann, auto line and Ichimoku tools on a printing DC: no selection
// grips, and a white line colour turns black on a two-colour device.
#include <gtest/gtest.h>

#include "QNToolAutoLine.h"
#include "QNToolIchimoku.h"
#include "ToolDriver.h"

namespace {

using tooltest::ToolFixture;

class AnalysisPrint : public ToolFixture {
 protected:
  // The tool of the type placed on the price chart, idle.
  CQNToolBase* Placed(int type) {
    CQNToolBase* t = Make(type);
    if (type == 140) {
      t->m_nDrawType = C_TOOL_DRAW_NORMAL;
      t->Recalculate();
      price_->AddTool(t);
    } else if (type == 301) {
      for (int slot : {4, 12, 20}) t->AddPoint(Pt(slot, 150));
      t->CompleteDrawPoints();
      t->m_nDrawType = C_TOOL_DRAW_NORMAL;
      price_->AddTool(t);
    } else if (type == 302) {
      auto* b = static_cast<CQNToolIchimokuBaseLine*>(t);
      b->m_mapInterval = {{2, 140}, {6, 190}, {12, 150}};
      b->m_nSelectedInterval = 6;
      t->m_nDrawType = C_TOOL_DRAW_NORMAL;
      price_->AddTool(t);
    } else {
      t = Place(t, Pt(10, 140), Pt(10, 140));
    }
    return t;
  }
  int Count(COLORREF c) {
    int n = 0;
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x) n += At(x, y) == c ? 1 : 0;
    return n;
  }
};

TEST_F(AnalysisPrint, NoGripsWhenPrintingAndBlackForWhite) {
  for (int type : {113, 114, 115, 140, 301, 302}) {
    CQNToolBase* t = Placed(type);
    ASSERT_TRUE(t) << type;
    auto picture = [&](bool printing, bool selected) {
      dc_.m_bPrinting = printing;
      t->m_bIsSelected = selected;
      Repaint();
      dc_.m_bPrinting = FALSE;
      return image_.copy();
    };
    const QImage unselected = picture(false, false);
    if (type != 302) {
      EXPECT_NE(picture(false, true), unselected) << type << ": grips on screen";
    }
    EXPECT_EQ(picture(true, true), picture(true, false)) << type << ": no grips on paper";
    // A white line colour on a two-colour device is drawn black.
    t->m_crOutline = RGB(255, 255, 255);
    t->m_bIsSelected = FALSE;
    dc_.SetDeviceCaps(NUMCOLORS, 2);
    Repaint();
    const int black = Count(RGB(0, 0, 0));
    dc_.SetDeviceCaps(NUMCOLORS, -1);
    Repaint();
    EXPECT_GT(black, Count(RGB(0, 0, 0)) + 10) << type;
    Delete(t);
  }
}

}  // namespace
