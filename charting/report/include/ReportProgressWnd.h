#pragma once
// The small top-most window the report shows while it turns a long trade log
// into trade records: the caption carries the percentage done, with a text
// line, a progress bar and a cancel button. It keeps the application alive
// by pumping messages between steps; the user stops the work with the
// button or, when the caller allows it, the Escape key. Its percentage is
// the position over the whole range (not the position past the lower
// bound), and it remembers where it stood under "Settings" "X"/"Y" of the
// application profile.
#include "platform/mfc/progresswnd.h"

class CReportProgressWnd : public CProgressWndBase {
 public:
  CReportProgressWnd();
  CReportProgressWnd(CWnd* parent, const char* title, BOOL smooth = FALSE);
  ~CReportProgressWnd() override;

  // A null parent means the application's main window.
  BOOL Create(CWnd* parent, const char* title, BOOL smooth = FALSE);
  // Creates the window with that title when there is none (an existing
  // window keeps its title), disables the main window and goes modal.
  BOOL GoModal(const char* title = "Progress", BOOL smooth = FALSE);

  void SetRange(int lower, int upper, int step = 1);
  // The bar's previous position (the stored one without a window).
  int SetPos(int position);
  int OffsetPos(int delta);
  int StepIt();
  int SetStep(int step);
  // printf-style text of the text line, at most 511 characters.
  void SetText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Clear();
  // Serves the messages waiting; Escape cancels when cancelOnEscape is set,
  // a left-button release on the cancel button cancels while modal.
  void PumpMessages(BOOL cancelOnEscape = TRUE);
  // One step of a long run: steps the bar and serves the messages on the
  // first step of the range, on every kStepsPerPump-th step and on the last
  // one, so that Escape or Cancel take effect within kStepsPerPump steps
  // while a step of the work stays far cheaper than a round of the pump.
  // TRUE when the run is cancelled.
  static constexpr int kStepsPerPump = 16;
  BOOL StepAndPump(BOOL cancelOnEscape = TRUE);
  BOOL IsCancelled() const { return cancelled_; }
  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnCancel();
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  // The percentage of the whole range at `position` (0 for an empty range);
  // it must also be what lastPercent_ holds for positions in the run kept.
  int PercentAt(int position);

 private:
  BOOL cancelled_ = FALSE;
  BOOL modal_ = FALSE;
  BOOL escapeArmed_ = FALSE;
  int position_ = 0;
  int lastPercent_ = 0;
  int step_ = 1;
  int upper_ = 100;
  int lower_ = 0;
  unsigned pumpCalls_ = 0;
  unsigned stepsSincePump_ = 0;  // steps of StepAndPump since its last pump
  bool pumpedInRange_ = false;   // StepAndPump has pumped since SetRange
  int barPosition_ = 0;   // what the bar holds (or would hold) now
  int percentFrom_ = 0, percentTo_ = 0;  // the run of positions of lastPercent_
  int shownPercent_ = -1;  // the percentage last shown or passed over in a frame
};
