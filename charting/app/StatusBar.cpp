// The main frame's status bar and the docking panes' tab paint manager.
#include <QDateTime>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "QNStatusBar.h"
#include "platform/mfc/app.h"
#include "platform/datetext.h"

CQNStatusBar::CQNStatusBar() = default;
CQNStatusBar::~CQNStatusBar() = default;

BOOL CQNStatusBar::AddButtonPane(CXTButton& button, UINT id, int position) {
  CXTPStatusBarPane* pane = AddIndicator(id, position);
  // Pane calls take the pane's index, not its command id. A negative index means the pane is not
  // in the bar.
  const int index = CommandToIndex(id);
  if (!pane || index < 0) return FALSE;
  SetPaneWidth(index, sizes_[position].cx);
  // The handler keeps a pointer to this bar, so the bar must live as long as the button can be
  // clicked.
  button.SetClickHandler([this](UINT command) { OnCommand(command); });
  pane->SetControl(button.GetWidget());
  SetPaneWidth(index, sizes_[position].cx);
  return TRUE;
}

// Each button goes through the same order: create it, fill its sizes_ entry, then call
// AddButtonPane, which reads the width from that entry. A failure at any step returns FALSE at
// once and leaves the later panes unbuilt.
BOOL CQNStatusBar::OnCreate() {
  const UINT message = 0;
  if (!SetIndicators(&message, 1)) return FALSE;
  struct Indicator {
    CQNFlashButton* button;
    UINT caption;
    UINT id;
    int position;
  };
  for (const Indicator& i : {Indicator{&alert_, 244, kAlertPane, 2}, Indicator{&event_, 234, kEventPane, 3}}) {
    const CString caption = LoadResourceString(i.caption);
    if (!i.button->Create(caption.GetString(), GetWidget(), i.id)) return FALSE;
    i.button->SetWindowText(caption.GetString());
    int cx = 0, cy = 0;
    i.button->GetTextExtent(caption.GetString(), &cx, &cy);
    // The border gap is added once to the width and twice to the height: a 40 by 12 text with a
    // gap of 3 gives 43 by 18.
    sizes_[i.position] = {cx + i.button->GetBorderGap(), cy + 2 * i.button->GetBorderGap()};
    if (!AddButtonPane(*i.button, i.id, i.position)) return FALSE;
  }
  if (!online_.Create("", GetWidget(), kOnlinePane)) return FALSE;
  online_.SetBitmap(11, 12, kOfflineBitmap);
  sizes_[4] = {online_.GetImageGap() + 11, online_.GetImageGap() + 12};
  if (!AddButtonPane(online_, kOnlinePane, 4)) return FALSE;
  clock_ = AddIndicator(kClockPane, 5);
  if (!clock_ || CommandToIndex(kClockPane) < 0) return FALSE;
  // Zero means no server time yet, so the clock starts on the local time and its timer begins to
  // run.
  SetServerTime(0);
  SetMinHeight(std::max(sizes_[3].cy, sizes_[4].cy));
  return TRUE;
}

void CQNStatusBar::OnDestroy() {
  KillTimer(kClockTimer);
  StopEventFlash();
  StopAlertFlash();
}

// Only the difference to the local clock is kept. If the server says 1000 while the local clock
// says 990, the offset is 10, and each tick shows the local time plus 10.
void CQNStatusBar::SetServerTime(int serverTime) {
  KillTimer(kClockTimer);
  if (serverTime < 1) {
    clockOffset_ = 0;
  } else {
    lastServerTime_ = serverTime;
    clockOffset_ = static_cast<int>(serverTime - QDateTime::currentSecsSinceEpoch());
  }
  UpdateClock();
  SetTimer(kClockTimer, 1000);
}

void CQNStatusBar::SetOnline(int online) {
  // Before the button is created the state is dropped, not remembered; OnCreate then starts with
  // the offline bitmap.
  if (!online_.GetWidget()) return;
  onlineBitmap_ = online ? kOnlineBitmap : kOfflineBitmap;
  online_.SetBitmap(11, 12, static_cast<UINT>(onlineBitmap_));
}

CString CQNStatusBar::ClockText(long long seconds) {
  // Qt converts the seconds to the computer's local time zone here.
  const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds);
  const QDate date = t.date();
  const QTime time = t.time();
  const std::string text = platform::SystemShortDate(date.year(), date.month(), date.day()) + " " +
                           platform::SystemTime(time.hour(), time.minute(), time.second());
  return CString(text.c_str());
}

void CQNStatusBar::UpdateClock() {
  const int index = CommandToIndex(kClockPane);
  if (index < 0) return;
  SetPaneText(index, ClockText(QDateTime::currentSecsSinceEpoch() + clockOffset_).GetString());
}

void CQNStatusBar::OnTimer(UINT id) {
  if (id == kClockTimer) UpdateClock();
}

void CQNStatusBar::OnCommand(UINT id) {
  // The button ids are the pane ids, so one handler serves all three. A main window of another
  // class, or none, makes the click do nothing.
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (!frame) return;
  if (id == kAlertPane) frame->ToggleAlertManager();
  if (id == kEventPane) frame->ToggleEventManager();
  if (id == kOnlinePane) frame->ToggleOnline();
}

void CQNTabPaintManager::RefreshMetrics() {
  // The base runs first so that nothing it sets can replace the fonts assigned below.
  CXTPTabPaintManager::RefreshMetrics();
  QFont font = QFont();  // the system's icon-title font
  // A font sized in points reports -1 pixels and is left alone. A pixel size of 9 becomes 11,
  // while 12 stays.
  if (font.pixelSize() >= 1 && font.pixelSize() <= 10) font.setPixelSize(11);
  m_fntVerticalNormal = font;
  m_fntVerticalNormal.setBold(m_bBoldNormal);
  m_fntVerticalBold = font;
  m_fntVerticalBold.setBold(true);
}
