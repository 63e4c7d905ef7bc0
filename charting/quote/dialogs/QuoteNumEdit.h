#pragma once
// The board's numeric edit CQNNumEdit and its spin CQNNumSpin: an edit that
// keeps a number inside a range, puts back the last value when typing makes
// the text no number, and takes a fixed step per arrow click. Other
// libraries have classes of these names, so both stay inside the board's
// library.
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"

#define QUOTE_LOCAL __attribute__((visibility("hidden")))

class QUOTE_LOCAL CQNNumEdit : public CEdit {
  DECLARE_DYNAMIC(CQNNumEdit)

 public:
  // The largest single-precision magnitude: the default bounds.
  static constexpr double kLimit = 3.4028234663852886e+38;

  virtual double GetValue() const;
  // False (and nothing changes) outside the range.
  virtual bool SetValue(double value);
  // 0 for a number (or a lone "-" or "."), 2 for anything else.
  virtual int IsValid() const;
  virtual int IsValid(const CString& text) const;
  virtual void ChangeAmount(int count, bool wrap);
  virtual void StepBack(int count);
  virtual void SetRange(double minimum, double maximum);
  virtual void GetRange(double& minimum, double& maximum) const;
  virtual void SetDelta(double step) { step_ = step; }
  virtual double GetDelta() const { return step_; }
  virtual CString GetFormatString(double value);

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  int freeFormat_ = 0;
  unsigned char decimals_ = 0;
  double step_ = 1.0;
  double minimum_ = -kLimit, maximum_ = kLimit;
};

class QUOTE_LOCAL CQNNumSpin : public CSpinButtonCtrl {
  DECLARE_DYNAMIC(CQNNumSpin)

 public:
  void SetPos(double value);
  double GetPos() const;
  void SetRange(double minimum, double maximum);
  void GetRange(double& minimum, double& maximum) const;
  void SetDelta(double step);
  double GetDelta() const;
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const { return CSpinButtonCtrl::GetBuddy(); }

 protected:
  CQNNumEdit* NumericBuddy() const;
  void OnDeltaPos(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
