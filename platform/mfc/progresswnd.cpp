// The shared part of the progress windows: controls, layout, kept place.
#include "platform/mfc/progresswnd.h"

#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"

namespace {

constexpr int kMargin = 10;
constexpr const char* kSection = "Settings";
// The standard cursor of a program that is busy but takes input.
const char* const kAppStartingCursor = reinterpret_cast<const char*>(uintptr_t{32650});

}  // namespace

BEGIN_MESSAGE_MAP(CProgressWndBase, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CProgressWndBase::CProgressWndBase(const char* title, const char* cancelLabel)
    : title_(title ? title : ""), cancelLabel_(cancelLabel ? cancelLabel : "") {}

CProgressWndBase::~CProgressWndBase() { font_.DeleteObject(); }

CWnd* CProgressWndBase::MainWindow() {
  CWnd* main = AfxGetMainWnd();
  // A main window object whose handle does not exist yet, or no longer does, counts as none, so
  // the progress window is then created without an owner.
  return main && main->GetSafeHwnd() ? main : nullptr;
}

// FALSE can also mean that the window exists but one of its controls does not. On success the
// window is laid out and placed but still hidden, until Show.
BOOL CProgressWndBase::CreateProgressWindow(CWnd* owner, const char* title, DWORD exStyle, BOOL smooth) {
  if (title) title_ = title;
  static CBrush face;
  // Static because the registered window class goes on using this handle after the call returns.
  if (!face.GetSafeHandle()) face.CreateSysColorBrush(COLOR_BTNFACE);
  // Every window of the layer keeps its own drawing surface, so the class
  // needs no style for it.
  const char* windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, kAppStartingCursor),
                                                static_cast<HBRUSH>(face.GetSafeHandle()));
  // Made once and kept for further calls; LayoutControls measures with it, so it must exist before
  // the layout.
  if (!font_.GetSafeHandle()) {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    platform::mfc::GetNonClientMetrics(metrics);
    font_.CreateFontIndirect(&metrics.lfMessageFont);
  }
  if (!owner) owner = MainWindow();
  if (!CreateEx(exStyle | WS_EX_DLGMODALFRAME, windowClass, title_, WS_POPUP | WS_CAPTION, 0, 0, kWidth, kHeight,
                owner ? owner->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  // A placeholder for all three controls; LayoutControls gives them their real rectangles.
  const CRect start(0, 0, 10, 10);
  if (!text_.Create("", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_LEFTNOWORDWRAP, start, this, kTextId) ||
      !bar_.Create(WS_CHILD | WS_VISIBLE | (smooth ? PBS_SMOOTH : 0), start, this, kBarId) ||
      !cancel_.Create(cancelLabel_, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, start, this, kCancelId))
    return FALSE;
  text_.SetFont(&font_);
  cancel_.SetFont(&font_);
  // Sizing comes before placing, since centring depends on the final size.
  LayoutControls(lines_, kWidth);
  if (keepPlace_)
    RestorePlace();
  else
    CenterWindow();
  return TRUE;
}

// The message line is as high as `lines` lines of the font; the button sits
// right below it at the right, the bar fills the room to its left.
void CProgressWndBase::LayoutControls(int lines, int width) {
  const int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
  CRect text(kMargin, kMargin, width - 2 * kMargin, 120);
  CString sample = "M";
  // Three lines give "M\nM\nM"; zero or fewer still measure as one line.
  for (int i = 1; i < lines; ++i) sample += "\nM";
  CSize button;
  {
    CClientDC dc(this);
    CFont* previous = dc.SelectObject(&font_);
    dc.DrawText(sample, &text, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);
    button = dc.GetTextExtent(cancelLabel_ + "  ");
    dc.SelectObject(previous);
  }
  // DT_CALCRECT shrank the rectangle to the sample, so the full width is put back. `width` is thus
  // the message's width, not the window's: 300 gives a text from 10 to 310 and a client area 320
  // wide.
  text.right = text.left + width;
  button.cx += 4 * cx;
  button.cy += 3 * cy;
  // With width 300, a text bottom of 26 and a 60 by 21 button, the button spans 250 to 310 and 36
  // to 57, the bar ends at 240, and the client height is 16 + 21 + 30 = 67.
  const CRect buttonRect(text.right - button.cx, text.bottom + kMargin, text.right, text.bottom + kMargin + button.cy);
  const CRect barRect(text.left, buttonRect.top + cy, buttonRect.left - kMargin, buttonRect.bottom - cy);
  CRect outer(0, 0, text.Width() + 2 * kMargin, text.Height() + button.cy + 3 * kMargin);
  CalcWindowRect(&outer);
  SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  text_.MoveWindow(&text);
  bar_.MoveWindow(&barRect);
  cancel_.MoveWindow(&buttonRect);
}

void CProgressWndBase::Show() {
  if (!GetSafeHwnd() || (GetStyle() & WS_VISIBLE)) return;
  ModifyStyle(0, WS_VISIBLE);
  ShowWindow(SW_SHOWNOACTIVATE);
  // RDW_UPDATENOW paints before returning, so the window appears even if the caller is busy and
  // handles no messages for a while.
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Limits how often the bar is redrawn. TRUE means the position is shown, FALSE that it is held for
// the timer; a later call within the same frame replaces the held one.
BOOL CProgressWndBase::ShowBarPosition(int position, BOOL now) {
  const auto at = Now();
  const auto since = at - barShownAt_;
  if (!now && since < kBarFrame) {
    barPending_ = position;
    if (!barTimer_) {
      // Rounded up so that the timer does not fire before the frame is over: 3.2 ms left becomes
      // 4.
      const auto rest = std::chrono::ceil<std::chrono::milliseconds>(kBarFrame - since);
      barTimer_ = SetTimer(kBarTimerId, static_cast<UINT>(rest.count())) != 0;
    }
    return FALSE;
  }
  TellBar(position, at);
  return TRUE;
}

void CProgressWndBase::TellBar(int position, std::chrono::steady_clock::time_point at) {
  // A held position is dropped here; otherwise a held 40 would overwrite a 100 shown at once.
  if (barTimer_) {
    KillTimer(kBarTimerId);
    barTimer_ = false;
  }
  barShownAt_ = at;
  bar_.SetPos(position);
}

void CProgressWndBase::OnTimer(UINT_PTR id) {
  if (id != kBarTimerId) return;
  KillTimer(kBarTimerId);
  // A timer message already queued when TellBar stopped the timer finds the flag cleared and
  // changes nothing.
  if (barTimer_) TellBar(barPending_, Now());
}

void CProgressWndBase::Hide() {
  if (!GetSafeHwnd() || !(GetStyle() & WS_VISIBLE)) return;
  ShowWindow(SW_HIDE);
  ModifyStyle(WS_VISIBLE, 0);
}

BOOL CProgressWndBase::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  CBrush face;
  face.CreateSysColorBrush(COLOR_BTNFACE);
  dc->FillRect(&client, &face);
  // TRUE reports the background as erased, so no default erasing follows.
  return TRUE;
}

void CProgressWndBase::SavePlace() {
  CWinApp* app = AfxGetApp();
  if (!app || !GetSafeHwnd()) return;
  CRect window;
  GetWindowRect(&window);
  app->WriteProfileInt(kSection, "X", window.left);
  app->WriteProfileInt(kSection, "Y", window.top);
}

// A place off the screen (after a change of display) centres the window.
void CProgressWndBase::RestorePlace() {
  CWinApp* app = AfxGetApp();
  // The default of -1 fails the range test below, so a place never saved leads to centring.
  const int x = app ? static_cast<int>(app->GetProfileInt(kSection, "X", -1)) : -1;
  const int y = app ? static_cast<int>(app->GetProfileInt(kSection, "Y", -1)) : -1;
  // Only the top left corner is tested, against the primary screen: at 1920 pixels wide, x = 1919
  // is accepted and 1920 is not.
  if (x >= 0 && x < GetSystemMetrics(SM_CXSCREEN) && y >= 0 && y < GetSystemMetrics(SM_CYSCREEN))
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    CenterWindow();
}
