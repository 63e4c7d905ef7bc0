#pragma once
// The numeric edit of the strategy options: typed characters are filtered,
// the value kept inside a range, values written with a fixed number of
// decimals without trailing zeros, and the whole text selected whenever a
// value is set or the field is clicked, so that typing replaces it. Other
// libraries build classes of this name with other rules: this one stays
// inside the library.
#include "StgPropModule.h"
#include "platform/mfc/controls.h"

class STGPROP_LOCAL CQNNumEdit : public CEdit {
  DECLARE_DYNAMIC(CQNNumEdit)
 public:
  // Bounds and values differing by at most this count as equal.
  static const double kTolerance;

  virtual void SetRange(double minimum, double maximum);
  // 0 valid; flag 2 when the text is not one number followed by blanks
  // only, flag 1 when the number lies outside the range. "-" and "." are
  // valid.
  virtual int ValidateText(const CString& text) const;
  virtual int ValidateWindowText() const;
  virtual int SetValue(double value);
  virtual double GetValue() const;
  virtual int GetValueInt() const;

  // The text SetValue writes for a value (fixed decimals, trimmed).
  CString FormatValue(double value) const;

  double m_dDecimals = 6;
  int m_bAllowNegative = 1;
  double m_dMinValue = -3.4028234663852886e38;
  double m_dMaxValue = 3.4028234663852886e38;
  double m_dDefaultValue = 0;

 protected:
  BOOL Accepts(UINT ch) const;
  void ApplyChar(UINT ch);
  void SelectAll();
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()
};
