#pragma once
// The small owner-drawn controls of the crash report dialogs: a colour
// static (text and background colours, bold switch, margins) and a
// hyperlink static that tells its parent of a click.
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"

class CXColorStatic : public CStatic {
  DECLARE_DYNAMIC(CXColorStatic)

 public:
  void SetTextColor(COLORREF color);
  void SetBackgroundColor(COLORREF color);
  void SetBold(BOOL bold);
  // The font of the description (its height, weight and face).
  void SetFont(const LOGFONT& font);
  void SetMargins(int left, int top);
  COLORREF GetTextColor() const { return text_; }
  COLORREF GetBackgroundColor() const { return background_; }
  BOOL GetBold() const { return bold_; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF text_ = RGB(0, 0, 0);
  COLORREF background_ = RGB(255, 255, 255);
  BOOL bold_ = FALSE;
  int left_ = 0, top_ = 0;
  CFont font_;
  bool ownFont_ = false;
};

// Underlined with a hand cursor while the mouse is over it; a click sends
// the registered message "WM_XHYPERLINK_CLICKED" (wParam its control id) to
// the parent.
class CXHyperLink : public CStatic {
  DECLARE_DYNAMIC(CXHyperLink)

 public:
  static UINT ClickedMessage();
  void SetColours(COLORREF link, COLORREF visited, COLORREF hover);
  void EnableTooltip(BOOL enable) { tooltip_ = enable; }
  void EnableURL(BOOL enable) { url_ = enable; }
  void SetNotifyParent(BOOL notify) { notify_ = notify; }
  BOOL IsHovering() const { return hover_; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF link_ = RGB(0, 0, 238), visited_ = RGB(85, 26, 139), hover_colour_ = RGB(255, 0, 0);
  BOOL visitedState_ = FALSE, hover_ = FALSE, tooltip_ = TRUE, url_ = TRUE, notify_ = FALSE;
};
