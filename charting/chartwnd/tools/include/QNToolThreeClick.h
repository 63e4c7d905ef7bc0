#pragma once
// The tools placed with three clicks: the Andrews pitchfork, and the
// completion of the clicks into the start, second and end anchors that the
// three-click tools share.
#include "QNToolBase.h"

namespace qntool {

// Turns the first three collected clicks into the start, second (mid) and
// end anchors in the period of the highest-period series and clears the
// clicks; FALSE, changing nothing, while fewer than three are collected.
BOOL CompleteThreeClicks(CQNToolBase& tool);
// After a whole-tool move: the second and end values keep their distance
// from the start value that the drag started with. Always TRUE.
BOOL KeepThreeValueDistances(CQNToolBase& tool);
// Draws the numbered crosses of the collected clicks (the creating state);
// each LineTo of a cross arm ends `arm` pixels from the click.
void DrawClicks(CQNToolBase& tool, CDC* dc, COLORREF color, int arm = 3);

}  // namespace qntool

class CQNToolAndrewsPitchfork : public CQNToolBase {
 public:
  explicit CQNToolAndrewsPitchfork(int nToolType = 130);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  int MoveDrawPoint(CPoint pt) override;
  BOOL CorrectForMoveDrawPoint() override;
  BOOL CompleteDrawPoints() override;

  CPoint m_ptDraw[3], m_ptLineEnd[3], m_ptLineStart[3];
  int m_nLines = 0;  // lines of the last drawing: 3, or 1 without tines
};
