#pragma once
// The progress window of a long run on the UI thread (a strategy export or
// import): a message line, a bar and a Cancel button, the percentage done in
// its title. The run pumps messages through it between steps and reads the
// cancelled flag after each pump. Its place on the screen is kept in the
// application profile ("Settings", "X"/"Y").
#include "platform/mfc/progresswnd.h"

class CProgressWnd : public CProgressWndBase {
 public:
  static constexpr UINT kProgressId = kBarId;
  // Creates the window, visible on return; a null parent means the main
  // window. A window that cannot be made leaves every call without effect.
  CProgressWnd(CWnd* parent, const char* title, BOOL smooth);
  ~CProgressWnd() override;

  void SetRange(int lower, int upper, int step = 1);
  // The previous position.
  int SetPos(int pos);
  int StepIt();
  // The message line: the text is a printf format (so "%%" shows one "%"),
  // cut to 511 bytes.
  void SetMessageText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  CString GetMessageText() const;
  int GetPos() const { return m_position; }
  // Serves the waiting messages until none is left or the run is cancelled.
  void PeekAndPump(BOOL cancelOnEscape = TRUE);
  BOOL DestroyWindow() override;
  BOOL Cancelled() const { return m_bCancelled != 0; }

  int m_bCancelled = 0;

 protected:
  void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_position = 0;
  int m_lastPercent = 0;
  int m_step = 1;
  int m_upper = 100;
  int m_lower = 0;
};
