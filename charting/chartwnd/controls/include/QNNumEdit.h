#pragma once
// The chart library's own numeric edit and its spin: an edit that takes
// only what makes a number (digits, a point when it has decimals, a
// leading minus when negatives are allowed), writes values with its
// decimals, keeps them in a range and steps them in magnitude-dependent
// increments; the spin turns its arrow clicks into those steps. This build
// also answers the chart's forwarded keys ("QNCHARTWND_OTHERWND_KEYDOWN")
// and tells its parent of a step with "NUMSPIN_CHANGED" (wParam the edit's
// window). Other libraries carry classes of these names; these stay
// inside the chart library.
//
// The chart screen library builds the same source as its own plain numeric
// edit and spin (QN_NUMEDIT_PLAIN set to 1 before this header, see
// QCNumEdit.h there): no registered messages, no forwarded keys, and no
// message box whatever the show-messages flag says.
#ifndef QN_NUMEDIT_PLAIN
#define QN_NUMEDIT_PLAIN 0
#endif
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"

#define QN_CHART_HIDDEN __attribute__((visibility("hidden")))

class QN_CHART_HIDDEN CQNNumEdit : public CEdit {
  DECLARE_DYNAMIC(CQNNumEdit)
 public:
  CQNNumEdit() = default;

  // One step up (delta > 0) or down (delta < 0).
  virtual void Step(int delta);
  virtual void GetRange(double& minimum, double& maximum) const;
  virtual void SetRange(double minimum, double maximum);
  virtual int GetShowMessages() const { return m_bShowMessages; }
  virtual void SetShowMessages(int show) { m_bShowMessages = show; }
  // 0 when the text reads as one number (or is "-" or "."), else 2.
  virtual int Validate(const CString& text) const;
  virtual int ValidateText() const;
  // FALSE (nothing changed) for a value outside the range.
  virtual BOOL SetValue(double value);
  virtual double GetValue() const;
  virtual int GetInt() const;
  virtual CString GetFormat(double sample);

  int m_bClampOnKillFocus = 1;
  int m_bFixedFormat = 0;
  double m_dDecimals = 6.0;
  int m_bAllowNegative = 1;
  int m_nFormatDecimals = 0;
  int m_bShowMessages = 0;
  double m_dMinimum = -3.4028234663852886e+38;
  double m_dMaximum = 3.4028234663852886e+38;

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKillFocus(CWnd* next);
#if !QN_NUMEDIT_PLAIN
  LRESULT OnOtherWndKeyDown(WPARAM key, LPARAM);
#endif
  DECLARE_MESSAGE_MAP()

 private:
  BOOL Accepts(UINT ch) const;
#if !QN_NUMEDIT_PLAIN
  void NotifyParent();
#endif
};

class QN_CHART_HIDDEN CQNNumSpin : public CSpinButtonCtrl {
  DECLARE_DYNAMIC(CQNNumSpin)
 public:
  // Returns the previous buddy; a numeric buddy's value becomes 0.
  virtual CWnd* SetBuddy(CWnd* buddy);
  virtual CWnd* GetBuddy() const;
  virtual void GetRange(double& minimum, double& maximum) const;
  virtual void SetRange(double minimum, double maximum);
  // The spin's own range 0..100 at position 50.
  virtual void ResetPos();
  virtual double GetPos() const;
  virtual BOOL SetPos(double value);

 protected:
  void OnDeltaPos(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  CQNNumEdit* NumericBuddy() const;
};

#if !QN_NUMEDIT_PLAIN
// The registered messages the numeric edit sends and answers.
QN_CHART_HIDDEN UINT QNNumSpinChangedMessage();
QN_CHART_HIDDEN UINT QNOtherWndKeyDownMessage();
#endif
