#pragma once
// The chart's tip window: a pale-yellow pop-up that shows a text of one or
// more lines near a screen point after a delay, kept on the work area (it
// opens above the point near the bottom and right-aligned to a reference
// rectangle near the right edge). Any mouse or key input that reaches it
// hides it.
#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

struct QNFontSetting;

class CQNToolTipWnd : public CWnd {
 public:
  // Registers the window class "QNToolTipWnd" once; throws
  // CResourceException* when that fails.
  CQNToolTipWnd();
  ~CQNToolTipWnd() override;

  // The hidden pop-up, owned by the owner.
  BOOL Create(CWnd* owner);
  // The face and size the text is drawn in (the chart's status font).
  void SetFontRef(const QNFontSetting* font) { m_pFont = font; }
  // Shows `text` near (x, y) in screen coordinates after `delay` seconds
  // (at once with the new text when the tip is showing already).
  void ShowTip(const CString& text, int x, int y, double delay, const CRect& reference);
  BOOL HideTip();
  BOOL IsTipPending() const { return m_nShowTimer != 0; }
  // The text block's size in the referenced font.
  BOOL MeasureText();

  static constexpr UINT_PTR kShowTimer = 20;

  CWnd* m_pOwner = nullptr;
  const QNFontSetting* m_pFont = nullptr;
  CString m_strText;
  int m_nMargin = 3;
  CSize m_sizeText{160, 80};
  COLORREF m_crBack = 0xE1FFFF;
  COLORREF m_crText = 0;
  UINT_PTR m_nShowTimer = 0;

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  LRESULT OnInput(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
