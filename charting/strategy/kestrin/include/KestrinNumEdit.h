#pragma once
// The numeric entry field of the wizard's pages: an edit that takes only
// what can become a number, keeps the number between a minimum and a
// maximum, writes it with a fixed number of decimals without trailing
// zeros and steps it by the weight of its leading digit (the spin buttons).
#include "KestrinLocal.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cstring.h"

class KESTRIN_LOCAL CQNNumEdit : public CEdit {
  DECLARE_DYNAMIC(CQNNumEdit)
 public:
  // The single-precision extremes.
  static constexpr double kLargest = 3.4028234663852886e38;

  CQNNumEdit() = default;

  int m_bFixedFormat = 0;
  double m_dDecimals = 6.0;
  int m_bAllowNegative = 1;
  unsigned char m_nDisplayDecimals = 0;

  virtual void StepValue(int direction);
  virtual void GetRange(double& minimum, double& maximum) const;
  virtual void SetRange(double minimum, double maximum);
  virtual BOOL GetShowMessages() const { return m_bShowMessages; }
  virtual void SetShowMessages(bool show) { m_bShowMessages = show; }
  // 0 valid, 1 out of range, 2 not a number.
  virtual int Validate(const CString& text);
  virtual int Validate();
  virtual bool SetValue(double value);
  virtual double GetValue();
  virtual int GetValueInt();
  virtual CString GetDisplayFormat(double value);

  bool IsValidChar(UINT c);
  static void TrimZeros(CString& text);

  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnKillFocus(CWnd* next);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // Writes the value with the field's decimals, whatever the range.
  void WriteValue(double value);
  void CaretTo(int position);

  int m_bShowMessages = 0;
  double m_dMin = -kLargest;
  double m_dMax = kLargest;
  double m_dEmpty = 0.0;
};
