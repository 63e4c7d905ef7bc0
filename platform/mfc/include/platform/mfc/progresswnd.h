#pragma once
// CProgressWndBase: what the small progress windows of long runs on the UI
// thread share. A top-level window with a caption holds a message line (as
// high as four lines of the message font), a progress bar and a Cancel
// button right below it at the right, the bar filling the room to the
// button's left. It shows without taking the activation and remembers where
// it stood in the application profile ("Settings", "X"/"Y"); a kept place
// off the screen (after a change of display) centres it over its owner.
//
// A subclass adds what its run needs: the range and how the caption shows
// the percentage, pumping, cancelling, a modal mode.
#include <chrono>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

class CProgressWndBase : public CWnd {
 public:
  static constexpr UINT kCancelId = 10, kTextId = 11, kBarId = 12;
  // The width the layout starts from, and the first size of the window.
  static constexpr int kWidth = 390, kHeight = 130;
  // The shortest time between two moves of the bar that ShowBarPosition
  // makes: about a frame of a 60 Hz display.
  static constexpr std::chrono::milliseconds kBarFrame{16};
  // The window's timer that tells the bar a position passed over.
  static constexpr UINT_PTR kBarTimerId = 0x5042;

  ~CProgressWndBase() override;

  // Shown without activation and drawn at once; nothing when shown already.
  void Show();
  void Hide();

  CStatic& TextLine() { return text_; }
  const CStatic& TextLine() const { return text_; }
  CProgressCtrl& Bar() { return bar_; }
  CButton& CancelButton() { return cancel_; }
  // The caption without the percentage.
  const CString& GetTitle() const { return title_; }

 protected:
  CProgressWndBase(const char* title, const char* cancelLabel);

  // Makes the window with `exStyle` (owned by `owner`, the main window when
  // null) and its three controls, lays them out and puts the window at its
  // kept place (or centres it), hidden. A null title keeps the one given
  // before. FALSE when the window or a control cannot be made.
  BOOL CreateProgressWindow(CWnd* owner, const char* title, DWORD exStyle, BOOL smooth);
  // Sizes the window to a message line of `lines` lines and `width` pixels.
  void LayoutControls(int lines, int width);
  void SavePlace();
  void RestorePlace();
  // The main window when it has a window, else null.
  static CWnd* MainWindow();
  // Tells the bar `position` when `now` is set or when a frame of the
  // display has passed since the bar was last told this way. A change of
  // the bar's picture paints at once, and a long run moves it far more often
  // than a screen shows frames; TRUE when the bar was told. A position not
  // told is told at the end of the frame (a timer of the window), so that
  // the bar does not stay behind when the steps stop.
  BOOL ShowBarPosition(int position, BOOL now);
  // The clock the frames are counted on.
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }

  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  CStatic text_;
  CProgressCtrl bar_;
  CButton cancel_;
  CFont font_;
  CString title_;
  CString cancelLabel_;
  // The place is kept in the profile (read at creation, written by SavePlace).
  BOOL keepPlace_ = TRUE;
  int lines_ = 4;

 private:
  void TellBar(int position, std::chrono::steady_clock::time_point at);
  std::chrono::steady_clock::time_point barShownAt_{};
  int barPending_ = 0;
  bool barTimer_ = false;  // a position waits for the end of the frame
};
