#pragma once
// The small multi-line edit box the text line-study tool places over the
// chart while the user types: it grows by a step as the text needs room
// and reports commit (Tab, Enter) and cancel (Esc) to the chart window
// with the control message 0xF000 (lParam 1 commit, 0 cancel).
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"

class CCtrlLSTextEdit : public CEdit {
 public:
  CCtrlLSTextEdit();
  ~CCtrlLSTextEdit() override;
  CCtrlLSTextEdit(const CCtrlLSTextEdit&) = delete;
  CCtrlLSTextEdit& operator=(const CCtrlLSTextEdit&) = delete;

  // The box's place in the chart window and the size it grows by.
  void SetPlacement(const CPoint& point, const CSize& step);
  // The text colour and font (null: the system font), applied at once.
  void SetTextStyle(COLORREF colour, CFont* font);
  // The widest line and the summed line heights of a text split at line
  // feeds (a carriage return before a line feed is not measured).
  CSize MeasureText(const char* text);

  // Fields, in order.
  CFont* m_pFont = nullptr;
  CString m_strText;
  CPoint m_ptPos;
  CSize m_szStep;
  int m_nSpare = 0;
  COLORREF m_clrText = 0;
  CBrush m_brBack;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void Report(int commit);
  void Grow(int dx, int dy);
};
