#pragma once
// COptimizeProgressDlg: the modeless progress dialog of a run: a bar, the
// progress text and a stop button that sets the screen's cancel request.
#include <string>

#include "platform/mfc/dialog.h"

class CSysOptimizationDlg;

class COptimizeProgressDlg : public CDialog {
 public:
  enum { IDD = 1003, IDC_PROGRESS = 1005, IDC_TEXT = 1006 };
  explicit COptimizeProgressDlg(CSysOptimizationDlg* screen);
  ~COptimizeProgressDlg() override;

  BOOL OnInitDialog() override;
  // Stop: the screen's cancel request, and the dialog ends.
  void OnCancel() override;
  void SetProgress(int position, const std::string& text);
  int Position() const { return m_nPosition; }
  const std::string& Text() const { return m_strText; }
  // Serves the messages waiting for the thread.
  void Pump();
  void Detach() { m_pScreen = nullptr; }

 private:
  CSysOptimizationDlg* m_pScreen;
  int m_nPosition = 0;
  std::string m_strText;
};
