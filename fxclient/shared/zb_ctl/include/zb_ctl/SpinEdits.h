#pragma once
// The numeric edits of the order screens: quantity and price fields whose
// engine edit windows are taken over so that they take only numbers, keep
// a fixed number of decimals and thousands separators, step by spin
// button, arrow key and wheel within a range, and keep the engine
// control's value in step with the text.
//
// Each object takes over an engine edit's window (SubclassWindow); the
// engine's own edit object stays behind it as the previous procedure and
// is told of every text change the edit accepts (8465 with EN_CHANGE in
// the high word). The object deletes itself when its window goes.
#include <cstdint>
#include <string>

#include "platform/mfc/controls.h"
#include "zb_ctl/TxtSlider.h"

struct IUXControl;

class ZB_CTL_EXPORT CUXCtlNumEdit : public CEdit {
 public:
  // The private messages of the spin buttons and the number format.
  static constexpr UINT kSpinPress = 3025, kSpinRelease = 3026, kSpinDblClick = 3027, kSetFormat = 3028,
                        kSetMaximum = 3029;
  // The window library's reflection of the edit's own command notification.
  static constexpr UINT kReflectedCommand = 0x2000 + WM_COMMAND;
  static constexpr UINT kRepeatPeriod = 100;
  // Formatted texts are built in 100-byte buffers.
  static constexpr size_t kMaxFormatted = 99;
  // More decimals than a formatted text can hold are taken as this many.
  static constexpr int kMaxDecimals = 90;

  // The window text (when the flag is set), the parent's Value and the
  // engine's edit logic; what each class does with it differs.
  virtual int SetEditValue(const char* text, int flag) = 0;
  // The settings text: "decimals;step;true|false;range;min;max;repeat|...".
  void ApplySettings(const std::string& settings);
  // Whether the edit takes `plain` (a text without separators) as its
  // text: empty, or digits with at most one point and no more decimals
  // than it keeps, within its maximum when the range is checked.
  virtual bool Takes(const std::string& plain) const;

  void SetParentCtrl(IUXControl* parent) { m_pParentCtrl = parent; }
  IUXControl* GetParentCtrl() const { return m_pParentCtrl; }
  int GetDecimals() const { return m_nDecimals; }
  int GetStep() const { return m_nStep; }
  int GetMinimum() const { return m_nMin; }
  int GetMaximum() const { return m_nMax; }
  bool GetRangeCheck() const { return m_bRangeCheck != 0; }
  bool GetComma() const { return m_bComma != 0; }
  bool GetAutoRepeat() const { return m_bAutoRepeat != 0; }
  UINT_PTR GetRepeatTimer() const { return m_nRepeatTimer; }
  int GetRepeatTicks() const { return m_nRepeatTicks; }
  WNDPROC GetPreviousProc() const { return m_pfnPrevious; }

 protected:
  CUXCtlNumEdit(int minimum, int maximum) : m_nMin(minimum), m_nMax(maximum) {}
  void PreSubclassWindow() override {
    m_pfnPrevious = m_pfnSuper;
    Hold();
  }
  void PostNcDestroy() override { delete this; }
  // A host of the window library hands the edit's notifications back here:
  // they come to the window as the reflected message, as from the engine.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // After the settings are read: the spin edits start from their initial value.
  virtual void OnSettings() {}
  // Whether a step from the settings below 2 counts as 1.
  virtual bool StepAtLeastOne() const { return true; }

  std::string WindowText() const;
  int Caret() const;
  void WriteParent(const std::string& text);
  // Marks the edit modified and tells the engine's edit of a text change.
  void NotifyEngine();
  // What the edit itself does with a character (typing over the selection,
  // backspace), done at once so that the handler sees the result.
  void TypeChar(UINT ch);
  void DeleteForward();
  // "%d" of the initial value, or "0.%0*d" with the decimals.
  std::string InitialText() const;
  int ClampInt(int64_t value) const;
  // The window text stepped by `delta` units of the last decimal, clamped
  // and with separators; empty when it would not fit a formatted text.
  std::string SteppedText(int delta) const;
  double ClampReal(double value) const;
  // A pasted text goes through the character handling byte by byte; when
  // any byte is refused the whole paste is, and the field keeps its text.
  void PasteThroughKeys();
  // A key or text the edit does not take: the desktop's beep (one for a
  // whole paste), and the text stays as it was.
  void Refuse();
  // The text the edit held last put back: window, parent and engine.
  void RestoreHeld();
  // The window text is what the edit holds now.
  void Hold() { m_sHeld = WindowText(); }
  // Keys of this window layer that the edits handle as characters: the
  // backspace (delivered as a key only), and paste.
  bool KeyAsCharacter(UINT key);
  void StartRepeat(bool up, bool always);
  void StopRepeat();

  void OnSetFocus(CWnd* old);
  void OnRButtonUp(UINT, CPoint) {}
  LRESULT OnPaste(WPARAM, LPARAM);

  IUXControl* m_pParentCtrl = nullptr;
  int m_nDecimals = 0;
  int m_nStep = 1;
  int m_bAutoRepeat = 1;
  int m_bRangeCheck = 0;
  int m_nMin;
  int m_nMax;
  int m_bComma = 1;
  int m_bBusy = 0;
  UINT_PTR m_nRepeatTimer = 0;
  int m_nRepeatTicks = 0;
  WNDPROC m_pfnPrevious = nullptr;
  // The last text the edit took, put back when a text it refuses is set.
  std::string m_sHeld;
  int m_bPasting = 0;
  int m_bRefused = 0;

  DECLARE_MESSAGE_MAP()
};

// Integers or decimals within a range, separators, spin steps.
class ZB_CTL_EXPORT CUXCtlSpinEdit : public CUXCtlNumEdit {
 public:
  CUXCtlSpinEdit() : CUXCtlNumEdit(1, 100) {}
  int SetEditValue(const char*, int) override { return 1; }
  void Step(int delta);
  void Reset();

 protected:
  void OnSettings() override { Reset(); }
  bool StepAtLeastOne() const override { return false; }
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKillFocus(CWnd* next);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnTimer(UINT_PTR id);
  LRESULT OnReflectedCommand(WPARAM, LPARAM);
  LRESULT OnSpinPress(WPARAM, LPARAM);
  LRESULT OnSpinRelease(WPARAM, LPARAM);
  LRESULT OnSpinDblClick(WPARAM, LPARAM);
  LRESULT OnSetFormat(WPARAM, LPARAM);
  LRESULT OnSetMaximum(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// A fixed form: integer part with separators, a point, exactly the set
// number of decimal digits; typing overwrites digits in place.
class ZB_CTL_EXPORT CUXCtlSpinEditBox : public CUXCtlNumEdit {
 public:
  CUXCtlSpinEditBox() : CUXCtlNumEdit(0, 0) {}
  int SetEditValue(const char* text, int flag) override;
  void Step(int delta);
  void Reset();
  // The text brought into form.
  std::string Form(const std::string& text) const;
  int GetIntegerLimit() const { return m_nIntLimit; }

 protected:
  void OnSettings() override { Reset(); }
  void SelectDecimals();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnTimer(UINT_PTR id);
  LRESULT OnReflectedCommand(WPARAM, LPARAM);
  LRESULT OnSpinRelease(WPARAM, LPARAM);
  LRESULT OnSpinDblClick(WPARAM, LPARAM);
  LRESULT OnSetFormat(WPARAM, LPARAM);
  LRESULT OnSetMaximum(WPARAM, LPARAM);
  // Removes the digit at `at` (the one after it when `at` is on a
  // separator), brings the text into form and sets it; the new caret.
  int RemoveDigit(const std::string& text, int at, bool backward);

  int m_bKeyStep = 0;
  int m_nIntLimit = 25;
  DECLARE_MESSAGE_MAP()
};

class ZB_CTL_EXPORT CUXCtlSpinEditBoxEx : public CUXCtlSpinEditBox {
 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  LRESULT OnSpinPress(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// Prices: digits and one point, up to the symbol's decimals and maximum.
class ZB_CTL_EXPORT CUXCtlEditPrice : public CUXCtlNumEdit {
 public:
  CUXCtlEditPrice() : CUXCtlNumEdit(0, 0) {}
  int SetEditValue(const char* text, int flag) override;
  bool Takes(const std::string& plain) const override;
  double GetMaxValue() const { return m_dMaxValue; }
  float GetScale() const { return m_fScale; }

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags);
  LRESULT OnReflectedCommand(WPARAM, LPARAM);
  LRESULT OnSetFormat(WPARAM, LPARAM);
  LRESULT OnSetMaximum(WPARAM, LPARAM);
  double m_dMaxValue = 1000.0;
  float m_fScale = 10.0f;
  DECLARE_MESSAGE_MAP()
};

// A price edit with spin steps up to its maximum value.
class ZB_CTL_EXPORT CUXCtlSpinEditNew : public CUXCtlEditPrice {
 public:
  void Step(int delta);

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnTimer(UINT_PTR id);
  LRESULT OnSpinPress(WPARAM, LPARAM);
  LRESULT OnSpinRelease(WPARAM, LPARAM);
  LRESULT OnSpinDblClick(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
