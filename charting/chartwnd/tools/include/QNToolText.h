#pragma once
// The text tool: a block of lines at the start anchor with an optional
// border and fill, typed into an in-place edit on the chart. Also the
// painter of a formula's texts.
#include "QNToolBase.h"

class CQNInPlaceEdit;

class CQNToolText : public CQNToolBase {
 public:
  CQNToolText();  // without a type: the formula texts of a chart
  explicit CQNToolText(int nToolType);
  ~CQNToolText() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void BeginEdit() override;
  BOOL ShowProperty() override;
  void EndEdit() override;

  int m_nVertAlign = 0;  // 0 top edge at the anchor, 1 bottom edge, 2 centred
  int m_nHorzAlign = 0;  // 0 left edge at the anchor, 1 right edge, 2 centred
  CRect m_rcLastText;
  CQNInPlaceEdit* m_pEdit = nullptr;

 private:
  void Setup();
  // The anchor pixel; FALSE when it has none.
  bool AnchorPixel(int& x, int& y);
};
