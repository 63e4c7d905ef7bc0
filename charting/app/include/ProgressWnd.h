#pragma once
// The progress window of a long run on the UI thread (a strategy export or
// import): a message line, a bar and a Cancel button, the percentage done in
// its title. The run pumps messages through it between steps and reads the
// cancelled flag after each pump. Its place on the screen is kept in the
// application profile ("Settings", "X"/"Y").
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

class CProgressWnd : public CWnd {
 public:
  static constexpr UINT kTextId = 11, kProgressId = 12, kCancelId = 10;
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
  void Show();
  void Hide();
  BOOL DestroyWindow() override;
  BOOL Cancelled() const { return m_bCancelled != 0; }

  int m_bCancelled = 0;

 protected:
  void OnCancel();
  BOOL OnEraseBkgnd(CDC* dc);
  BOOL PreTranslateMessage(MSG* msg) override;
  DECLARE_MESSAGE_MAP()

 private:
  void Layout(int lines, int width);
  void SavePosition();
  void RestorePosition();

  CStatic m_text;
  CProgressCtrl m_progress;
  CButton m_cancelButton;
  CString m_strTitle;
  CString m_strCancelLabel;
  CFont m_font;
  int m_bPersistentPosition = 1;
  int m_position = 0;
  int m_lastPercent = 0;
  int m_step = 1;
  int m_upper = 100;
  int m_lower = 0;
  int m_textLines = 4;
};
