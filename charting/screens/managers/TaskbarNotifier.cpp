#include "TaskbarNotifier.h"

#include <QWidget>

#include <algorithm>

#include "ManagerParts.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"

IMPLEMENT_DYNAMIC(CTaskbarNotifier, CWnd)

BEGIN_MESSAGE_MAP(CTaskbarNotifier, CWnd)
  ON_WM_CREATE()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONUP()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CTaskbarNotifier::CTaskbarNotifier() = default;

CTaskbarNotifier::~CTaskbarNotifier() {
  if (m_hWnd) DestroyWindow();
}

BOOL CTaskbarNotifier::Create(CWnd* parent) {
  parent_ = parent;
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "AfxWnd", "", WS_POPUP, 0, 0, 0, 0,
                parent ? parent->m_hWnd : nullptr, nullptr))
    return FALSE;
  // Frameless, above other windows, and never taking the focus from the
  // window the user works in.
  if (QWidget* widget = GetWidget()) {
    widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setCursor(Qt::PointingHandCursor);
    widget->hide();
  }
  return TRUE;
}

int CTaskbarNotifier::OnCreate(LPCREATESTRUCT cs) {
  const int result = CWnd::OnCreate(cs);
  cursor_ = LoadCursor(nullptr, IDC_HAND);
  return result;
}

BOOL CTaskbarNotifier::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (hitTest == HTCLIENT && cursor_) {
    ::SetCursor(cursor_);
    return TRUE;
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

BOOL CTaskbarNotifier::SetSkin(UINT bitmapId) {
  CBitmap skin;
  if (!skin.LoadBitmap(bitmapId)) return FALSE;
  skin_.DeleteObject();
  skin_.Attach(skin.Detach());
  BITMAP info{};
  skin_.GetBitmap(&info);
  skinWidth_ = info.bmWidth;
  skinHeight_ = info.bmHeight;
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, skinWidth_, skinHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void CTaskbarNotifier::SetTextFont(const char* face, int size, int normalStyle, int hoverStyle) {
  CFont base;
  base.CreatePointFont(size, face);
  LOGFONT lf{};
  base.GetLogFont(&lf);
  const auto derive = [&lf](CFont& font, int style) {
    LOGFONT styled = lf;
    styled.lfWeight = (style & 1) ? 700 : 400;
    styled.lfItalic = (style & 2) ? 1 : 0;
    styled.lfUnderline = (style & 4) ? 1 : 0;
    font.DeleteObject();
    font.CreateFontIndirect(&styled);
  };
  derive(normalFont_, normalStyle);
  derive(hoverFont_, hoverStyle);
}

void CTaskbarNotifier::SetTextColor(COLORREF normal, COLORREF hover) {
  normalColor_ = normal;
  hoverColor_ = hover;
  if (m_hWnd) RedrawWindow();
}

void CTaskbarNotifier::StartTimer(UINT_PTR id, UINT ms) {
  if (timerHook_) timerHook_(id, std::max(1u, ms));
  else SetTimer(id, std::max(1u, ms));
}

void CTaskbarNotifier::StopTimer(UINT_PTR id) {
  if (timerHook_) timerHook_(id, 0);
  else KillTimer(id);
}

void CTaskbarNotifier::MoveToCurrent() {
  SetWindowPos(nullptr, currentX_, currentY_, skinWidth_, skinHeight_, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CTaskbarNotifier::Show(const char* text, DWORD showTime, DWORD stayTime, DWORD hideTime, BOOL clicksDisabled) {
  clicksDisabled_ = clicksDisabled;
  text_ = text ? text : "";
  showTime_ = showTime;
  stayTime_ = stayTime;
  hideTime_ = hideTime;

  RECT work{};
  SIZE screen{};
  if (areaHook_) {
    areaHook_(&work, &screen);
  } else {
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  // The task bar takes the edge where the work area falls short of the screen.
  int edge = kBottom;
  if (work.right - work.left < screen.cx) edge = work.left == 0 ? kRight : kLeft;
  else if (work.bottom - work.top < screen.cy && work.top != 0) edge = kTop;
  const bool across = edge == kLeft || edge == kRight;
  // A skin smaller than two steps would give no step at all.
  const DWORD steps = static_cast<DWORD>(std::max(1, (across ? skinWidth_ : skinHeight_) / step_));

  switch (state_) {
    case kHidden:
      ShowWindow(SW_SHOWNOACTIVATE);
      showStepDelay_ = showTime_ / steps;
      hideStepDelay_ = hideTime_ / steps;
      switch (edge) {
        case kRight:
          startX_ = work.right;
          startY_ = work.bottom - skinHeight_;
          break;
        case kLeft:
          startX_ = work.left - skinWidth_;
          startY_ = work.bottom - skinHeight_;
          break;
        case kTop:
          startX_ = work.right - skinWidth_;
          startY_ = work.top - skinHeight_;
          break;
        default:
          startX_ = work.right - skinWidth_;
          startY_ = work.bottom;
          break;
      }
      placement_ = edge;
      currentX_ = startX_;
      currentY_ = startY_;
      StartTimer(kAppearTimer, showStepDelay_);
      break;
    case kAppearing:
      RedrawWindow();
      break;
    case kStaying:
      RedrawWindow();
      StopTimer(kStayTimer);
      StartTimer(kStayTimer, stayTime_);
      break;
    case kDisappearing:
      StopTimer(kDisappearTimer);
      StartTimer(kStayTimer, stayTime_);
      switch (placement_) {
        case kRight: currentX_ = work.right - skinWidth_; break;
        case kLeft: currentX_ = work.left; break;
        case kTop: currentY_ = work.top; break;
        default: currentY_ = work.bottom - skinHeight_; break;
      }
      MoveToCurrent();
      RedrawWindow();
      break;
    default: break;
  }
}

void CTaskbarNotifier::Hide() {
  // Every timer stops: a second alert while disappearing runs the stay
  // timer in that state, which would else bring the window back later.
  if (state_ != kHidden) {
    StopTimer(kAppearTimer);
    StopTimer(kStayTimer);
    StopTimer(kDisappearTimer);
  }
  if (m_hWnd) {
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(SW_HIDE);
  }
  state_ = kHidden;
}

void CTaskbarNotifier::OnTimer(UINT_PTR id) {
  switch (id) {
    case kAppearTimer: {
      state_ = kAppearing;
      bool out = false;
      switch (placement_) {
        case kTop:
          if (currentY_ - startY_ < skinHeight_) currentY_ += step_;
          else out = true;
          break;
        case kLeft:
          if (currentX_ - startX_ < skinWidth_) currentX_ += step_;
          else out = true;
          break;
        case kRight:
          if (startX_ - skinWidth_ < currentX_) currentX_ -= step_;
          else out = true;
          break;
        default:
          if (startY_ - skinHeight_ < currentY_) currentY_ -= step_;
          else out = true;
          break;
      }
      if (out) {
        StopTimer(kAppearTimer);
        StartTimer(kStayTimer, stayTime_);
        state_ = kStaying;
      }
      MoveToCurrent();
      break;
    }
    case kStayTimer:
      StopTimer(kStayTimer);
      StartTimer(kDisappearTimer, hideStepDelay_);
      break;
    case kDisappearTimer: {
      state_ = kDisappearing;
      bool back = false;
      switch (placement_) {
        case kTop:
          if (startY_ < currentY_) currentY_ -= step_;
          else back = true;
          break;
        case kLeft:
          if (startX_ < currentX_) currentX_ -= step_;
          else back = true;
          break;
        case kRight:
          if (currentX_ < startX_) currentX_ += step_;
          else back = true;
          break;
        default:
          if (currentY_ < startY_) currentY_ += step_;
          else back = true;
          break;
      }
      if (back) {
        StopTimer(kDisappearTimer);
        Hide();
        return;
      }
      MoveToCurrent();
      break;
    }
    default: CWnd::OnTimer(id); break;
  }
}

void CTaskbarNotifier::OnMouseMove(UINT flags, CPoint point) {
  // The hover notice comes as soon as the mouse rests on the window.
  PostMessage(WM_MOUSEHOVER, flags, MAKELPARAM(point.x, point.y));
  CWnd::OnMouseMove(flags, point);
}

LRESULT CTaskbarNotifier::OnMouseHover(WPARAM, LPARAM) {
  if (!clicksDisabled_ && !hovering_) {
    hovering_ = TRUE;
    RedrawWindow();
  }
  return 0;
}

void CTaskbarNotifier::OnMouseLeave() {
  if (hovering_) {
    hovering_ = FALSE;
    RedrawWindow();
  }
}

CRect CTaskbarNotifier::GetCloseBox() const { return CRect(skinWidth_ - 18, 4, skinWidth_ - 4, 16); }

void CTaskbarNotifier::OnLButtonUp(UINT flags, CPoint point) {
  if (GetCloseBox().PtInRect(point)) {
    SendMessage(WM_CLOSE);
    return;
  }
  if (!clicksDisabled_) {
    if (CQNBaseDlg* screen = FGetWndObject("QNAlertManager.DLL")) {
      Hide();
      screen->ShowWnd(TRUE);
    }
  }
  CWnd::OnLButtonUp(flags, point);
}

void CTaskbarNotifier::OnClose() {
  if (CQNMainFrame* main = qnmanagers::MainFrame()) main->EndAlert();
  Hide();
}

BOOL CTaskbarNotifier::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* previous = memory.SelectObject(&skin_);
  dc->BitBlt(0, 0, skinWidth_, skinHeight_, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(previous);
  return TRUE;
}

void CTaskbarNotifier::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The close box: a framed cross at the top right.
  const CRect box = GetCloseBox();
  CPen frame(PS_SOLID, 1, RGB(128, 128, 128));
  CPen* previousPen = dc.SelectObject(&frame);
  CBrush face(RGB(240, 240, 240));
  CBrush* previousBrush = dc.SelectObject(&face);
  dc.Rectangle(&box);
  CPen cross(PS_SOLID, 1, RGB(64, 64, 64));
  dc.SelectObject(&cross);
  dc.MoveTo(box.left + 4, box.top + 3);
  dc.LineTo(box.right - 4, box.bottom - 3);
  dc.MoveTo(box.right - 5, box.top + 3);
  dc.LineTo(box.left + 3, box.bottom - 3);
  dc.SelectObject(previousPen);
  dc.SelectObject(previousBrush);

  CFont* previousFont = dc.SelectObject(hovering_ ? &hoverFont_ : &normalFont_);
  dc.SetTextColor(hovering_ ? hoverColor_ : normalColor_);
  dc.SetBkMode(TRANSPARENT);
  client.DeflateRect(5, 5);
  dc.DrawText(text_, &client, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
  dc.SelectObject(previousFont);
}
