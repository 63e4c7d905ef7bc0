#pragma once
// The in-place text editor the text tool opens on the chart: a bordered
// multi-line edit at a client point of its parent that sizes itself to its
// text. Esc cancels it and posts "QNINPLACEEDIT_KILLFOCUS" to the parent;
// losing the focus otherwise sends that message once.
#include "platform/mfc/controls.h"

class CQNInPlaceEdit : public CEdit {
 public:
  CQNInPlaceEdit() = default;
  BOOL Create(int x, int y, CWnd* parent, const CString& text);
  void FitToText();
  BOOL PreTranslateMessage(MSG* msg) override;

  BOOL m_bCancelled = FALSE;

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()
};

// The registered message an in-place edit sends its parent when editing ends.
UINT QNInPlaceEditKillFocusMessage();
