#pragma once
// The chart's tooltip: a multi-line pop-up in the system's info colours,
// placed beside the mouse cursor and kept on the cursor's monitor (left of
// the cursor near the right edge, above it near the bottom edge).
#include <string>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

class CTooltipEx : public CWnd {
 public:
  CTooltipEx() = default;
  ~CTooltipEx() override;

  // Makes the (hidden) tip window owned by `parent` with a copy of `font`,
  // or the default GUI font with the face "ＭＳ ゴシック" without one.
  virtual BOOL CreateTip(CWnd* parent, const LOGFONT* font);
  // The text without its trailing blanks, split at line feeds.
  void SetText(const CString& text);
  // Shows the text once: 0 for an empty text or a second showing.
  int Show(const CPoint& pt);
  // Sizes and places the tip at the cursor and draws it into `dc` (its own
  // client area when null).
  virtual void ShowAt(const CPoint& pt, CDC* dc);
  virtual void Redraw(CDC* dc);
  // The rectangle ShowAt gives for the cursor at `cursor` (screen pixels).
  CRect PlaceAt(CPoint cursor);

  CWnd* m_pParent = nullptr;
  CFont* m_pFont = nullptr;
  CString m_strText;
  CStringArray m_arrLines;
  int m_nLines = 0;
  int m_nReserved = 0;
  int m_bShown = 0;
  CPoint m_ptTip;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildFont(const LOGFONT* font);
  // The character cell ("H") and the text block's size in pixels.
  void Measure(CDC* dc, CSize* cell, CSize* block);
};
