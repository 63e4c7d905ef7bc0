#pragma once
// The task-bar notifier: a skinned, frameless tool window that stays on top
// without taking the focus, slides out of the desktop edge next to the task
// bar, stays for a while and slides back. It draws its skin, its text and
// its own close box; a click opens the alert manager screen.
#include <functional>

#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

class CTaskbarNotifier : public CWnd {
  DECLARE_DYNAMIC(CTaskbarNotifier)

 public:
  enum State { kHidden = 0, kAppearing = 1, kStaying = 2, kDisappearing = 3 };
  enum Placement { kTop = 1, kLeft = 2, kRight = 3, kBottom = 4 };
  enum Timer : UINT_PTR { kAppearTimer = 1, kStayTimer = 2, kDisappearTimer = 3 };

  CTaskbarNotifier();
  ~CTaskbarNotifier() override;

  BOOL Create(CWnd* parent);
  // The bitmap resource of the current module; its size is the window's.
  BOOL SetSkin(UINT bitmapId);
  // Size in tenths of a point; style bits 1 bold, 2 italic, 4 underline.
  void SetTextFont(const char* face, int size, int normalStyle, int hoverStyle);
  void SetTextColor(COLORREF normal, COLORREF hover);
  // Times in milliseconds.
  void Show(const char* text, DWORD showTime, DWORD stayTime, DWORD hideTime, BOOL clicksDisabled = FALSE);
  void Hide();

  int GetState() const { return state_; }
  int GetPlacement() const { return placement_; }
  CPoint GetCurrentPos() const { return CPoint(currentX_, currentY_); }
  CPoint GetStartPos() const { return CPoint(startX_, startY_); }
  DWORD GetShowStepDelay() const { return showStepDelay_; }
  DWORD GetHideStepDelay() const { return hideStepDelay_; }
  CSize GetSkinSize() const { return CSize(skinWidth_, skinHeight_); }
  CString GetText() const { return text_; }
  BOOL IsHovering() const { return hovering_; }
  COLORREF GetNormalColor() const { return normalColor_; }
  COLORREF GetHoverColor() const { return hoverColor_; }
  // The close box, in client coordinates.
  CRect GetCloseBox() const;

  // Who starts and stops the window's timers (start: ms > 0, stop: ms 0);
  // the window's own timers when unset.
  void SetTimerHook(std::function<void(UINT_PTR id, UINT ms)> hook) { timerHook_ = std::move(hook); }
  // The desktop's work area and screen size; the system's when unset.
  void SetAreaHook(std::function<void(RECT* workArea, SIZE* screen)> hook) { areaHook_ = std::move(hook); }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
  void OnMouseLeave();
  void OnLButtonUp(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  void OnTimer(UINT_PTR id);
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void StartTimer(UINT_PTR id, UINT ms);
  void StopTimer(UINT_PTR id);
  void MoveToCurrent();

  CWnd* parent_ = nullptr;
  CFont normalFont_;
  CFont hoverFont_;
  COLORREF normalColor_ = RGB(133, 146, 181);
  COLORREF hoverColor_ = RGB(10, 36, 106);
  HCURSOR cursor_ = nullptr;
  CBitmap skin_;
  int skinWidth_ = 0, skinHeight_ = 0;
  CString text_;
  BOOL hovering_ = FALSE;
  int state_ = kHidden;
  DWORD showTime_ = 0, stayTime_ = 0, hideTime_ = 0;
  DWORD showStepDelay_ = 0, hideStepDelay_ = 0;
  int startX_ = 0, startY_ = 0;
  int currentX_ = 0, currentY_ = 0;
  int placement_ = 0;
  int step_ = 2;
  BOOL clicksDisabled_ = FALSE;
  std::function<void(UINT_PTR, UINT)> timerHook_;
  std::function<void(RECT*, SIZE*)> areaHook_;
};
