#pragma once
// The progress window of a strategy export or import: a title, a message
// line, a bar and a Cancel button that marks the run cancelled.
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

class CProgressWnd : public CWnd {
 public:
  static constexpr UINT kCancelId = 2;
  CProgressWnd() = default;
  ~CProgressWnd() override;

  BOOL Create(CWnd* parent, const char* title, BOOL withCancel);
  void SetRange(int lower, int upper);
  void SetStep(int step);
  // The message line: the text formatted with the values.
  template <typename... Args>
  void SetMessageText(const char* format, Args... values) {
    CString text;
    text.Format(format, values...);
    m_message.SetWindowText(text);
  }
  void SetMessageText(const char* text) { m_message.SetWindowText(text); }
  CString GetMessageText() const;
  void StepIt();
  int GetPos() const { return m_bar.m_hWnd ? m_bar.GetPos() : 0; }
  BOOL Cancelled() const { return m_bCancelled; }
  // Serves the queued messages so that the window and its Cancel stay live.
  void PeekAndPump(BOOL cancelOnEscape = TRUE);

 protected:
  void OnCancelClicked() { m_bCancelled = TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  CStatic m_message;
  CProgressCtrl m_bar;
  CButton m_cancel;
  BOOL m_bCancelled = FALSE;
};
