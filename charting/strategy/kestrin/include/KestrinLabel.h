#pragma once
// The wizard's self-drawing label: text and background colours, a solid or
// two-colour gradient background, run-time font changes, a coloured frame,
// 3D and rotated text, blinking text and a link mode (a click opens the
// text with the shell or tells the parent). Attached to a dialog static.
#include "KestrinLocal.h"
#include "KestrinTimers.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/window.h"

class KESTRIN_LOCAL CLabel : public CStatic {
 public:
  // The notification a click sends to the parent in notify mode.
  static constexpr UINT kClickedNotification = 0x8200;
  static constexpr UINT_PTR kBlinkTimer = 1;
  static constexpr UINT kBlinkMs = 500;

  CLabel();
  ~CLabel() override;

  virtual CLabel& SetBkColor(COLORREF background, COLORREF gradientEnd = 0, int fillMode = 0);
  virtual CLabel& SetTextColor(COLORREF color);
  virtual CLabel& SetText(const CString& text);
  virtual CLabel& SetFontBold(bool bold);
  virtual CLabel& SetFontName(const CString& face, BYTE charset = DEFAULT_CHARSET);
  virtual CLabel& SetFontUnderline(bool on);
  virtual CLabel& SetFontItalic(bool on);
  virtual CLabel& SetFontSize(int points);
  virtual CLabel& SetSunken(bool on);
  virtual CLabel& SetBorderColor(COLORREF color);
  virtual CLabel& SetBorder(bool on);
  virtual CLabel& SetTransparent(bool on);
  virtual CLabel& FlashText(bool on);
  virtual CLabel& FlashBackground(bool on);
  virtual CLabel& SetLink(bool link, bool notifyParent);
  virtual CLabel& SetLinkCursor(HCURSOR cursor);
  virtual CLabel& SetFont3D(bool on, int type = 0);
  virtual CLabel& SetRotationAngle(int degrees, bool rotated);
  virtual CLabel& SetText3DHiliteColor(COLORREF color);

  // What tests and owners read.
  const LOGFONT& LogFont() const { return m_lf; }
  bool BlinkPhase() const { return m_bState; }
  bool BlinkTimerRunning() const { return m_bTimer; }
  int BlinkMode() const { return m_nFlash; }

  void OnTimer(UINT_PTR id);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnSysColorChange();
  void OnPaint();

 protected:
  void PreSubclassWindow() override;
  DECLARE_MESSAGE_MAP()

 private:
  void ReconstructFont();
  // Rebuilds the font from the logical font and redraws.
  CLabel& FontChanged();
  void Redraw();
  void StopBlinkTimer();
  static void DrawGradient(CDC& dc, const CRect& rect, COLORREF start, COLORREF end, int steps);
  void DrawLabel(CDC& dc, const CRect& client);

  COLORREF m_crText;
  COLORREF m_crFrame = static_cast<COLORREF>(-1);
  COLORREF m_crHilite = 0xFFFFFF;
  CBrush m_brDefault;
  CBrush* m_pBrush = nullptr;
  CFont m_font;
  LOGFONT m_lf{};
  bool m_bState = false;
  bool m_bTimer = false;
  int m_nFlash = 0;
  bool m_bLink = true;
  bool m_bNotifyParent = false;
  HCURSOR m_hCursor = nullptr;
  bool m_bTransparent = false;
  bool m_bFont3D = false;
  int m_n3DType = 0;
  bool m_bRotation = false;
  int m_nFillMode = 0;
  COLORREF m_crBack = 0;
  COLORREF m_crGradient = 0;
};
