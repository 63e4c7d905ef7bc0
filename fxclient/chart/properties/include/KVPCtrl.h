#pragma once
// The value interface every control of a property page carries, the
// page's record of one control, the item record that carries lists, fonts
// and set-up data across the interface, and the simple controls. Values
// cross as double: integer controls truncate toward zero, colours travel
// as their COLORREF number, a control without a number answers -1.
#include <cstdint>
#include <memory>

#include "KVPLayout.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/toolkit/colorpicker.h"

struct _ST_MULTIVAL_DETAIL {
  CString text;
  int n1 = 0, n2 = 0, n3 = 1, n4 = 255, n5 = 0, n6 = 255, n7 = 0xFF0000;
  double value = 110.0;
};

struct _ST_MULTIVAL {
  CString text;    // entry text; text of a text edit; number part of a picture name
  CString text2;   // second column; folder of a picture
  CString text3;
  double value = -1.0;
  int n1 = -1, n2 = -1;
  _ST_MULTIVAL_DETAIL detail;
  int code = -1;   // picture symbol; chart unit code of the sample chart
  LOGFONT logFont{};
  COLORREF textColor = 0;
  int hasFont = 0;
  int noPreview = 1;
  int isNumber = 1;
  int n3 = 0;
  void* obj = nullptr;
  int n4 = 0, n5 = 0, n6 = 0, n7 = 0;
  void* param = nullptr;
  void* aux = nullptr;
  CStringArray choices;
};
using MultiValArray = CArray<_ST_MULTIVAL, _ST_MULTIVAL&>;

class KVP_EXPORT ICtrlVal {
 public:
  virtual ~ICtrlVal() = default;
  virtual void SetItems(MultiValArray* items) = 0;
  virtual void SetValue(double v) = 0;
  virtual BOOL GetItems(MultiValArray* out) = 0;
  virtual double GetValue() = 0;
  virtual void Commit() = 0;
  virtual void SetColor(COLORREF) {}
  virtual void SetFont(const LOGFONT*) {}
  virtual void SetStyleObj(void*) {}

  int ctrlId = 0;
  int digits = -1;
};

class KVP_EXPORT CCtrlInfo {
 public:
  CCtrlInfo() = default;
  CCtrlInfo(const CCtrlInfo& other) { *this = other; }
  virtual ~CCtrlInfo();
  // Every field but keepWnd; both records then point at one control.
  virtual CCtrlInfo& operator=(const CCtrlInfo& other);
  virtual void Touch(int) {}

  CString text;
  CString className;
  int ctrlId = -1;
  int kind = -1;
  CRect rect;
  _ST_POS_INFO pos;
  CWnd* wnd = nullptr;
  ICtrlVal* val = nullptr;
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  CString spareText;
  double value = -1.0;
  MultiValArray items;
  int keepWnd = 0;
  int spareInt = 0;
  int digits = -1;
};

class KVP_EXPORT CCtrlStatic : public CStatic, public ICtrlVal {
 public:
  // A bordered label (WS_BORDER: a heading, the frame of a group of rows)
  // shows its frame.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void SetItems(MultiValArray*) override {}
  void SetValue(double) override {}
  BOOL GetItems(MultiValArray*) override { return TRUE; }
  double GetValue() override { return -1.0; }
  void Commit() override {}
};

class KVP_EXPORT CCtrlGroupBox : public CCtrlStatic {
 public:
  void SetValue(double v) override { m_nValue = static_cast<int>(v); }
  double GetValue() override { return m_nValue; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
  int m_nValue = 0;
};

// A picture tinted with a colour: r.text2 the folder, r.text the number,
// r.code the symbol, r.textColor the tint of the first record.
class KVP_EXPORT CCtrlBitmap : public CCtrlStatic {
 public:
  void SetItems(MultiValArray* items) override;
  void SetValue(double v) override;
  const MultiValArray& Pictures() const { return m_arrPictures; }

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
  MultiValArray m_arrPictures;
};

class KVP_EXPORT CCtrlButton : public CButton, public ICtrlVal {
 public:
  void SetItems(MultiValArray*) override {}
  void SetValue(double v) override { m_nValue = static_cast<int>(v); }
  BOOL GetItems(MultiValArray*) override { return TRUE; }
  double GetValue() override { return m_nValue; }
  void Commit() override {}

 protected:
  int m_nValue = 0;
};

class KVP_EXPORT CCtrlCheckBox : public CCtrlButton {
 public:
  void SetValue(double v) override;
  void Commit() override;
};

// Not automatic: the page checks one radio of a group itself.
class KVP_EXPORT CCtrlRadio : public CCtrlButton {
 public:
  void SetValue(double v) override;
  void Commit() override;
};

class KVP_EXPORT CCtrlGroup : public CCtrlButton {};

// A button that offers the font dialog with a text colour; a chosen font
// goes to the page as notification 5122 with the font record.
class KVP_EXPORT CCtrlFontButton : public CCtrlButton {
 public:
  void SetItems(MultiValArray* items) override;
  BOOL GetItems(MultiValArray* out) override;
  const _ST_MULTIVAL& FontRecord() const { return m_font; }

 protected:
  void OnClicked();
  DECLARE_MESSAGE_MAP()
  _ST_MULTIVAL m_font;
};

// The colour picker: a chosen colour is stored at once and told to the
// page (2027 and 2028, and WM_COMMAND code 1 when it changed).
class KVP_EXPORT CCtrlColorPicker : public CColourPickerXP, public ICtrlVal {
 public:
  void SetItems(MultiValArray* items) override;
  void SetValue(double v) override;
  BOOL GetItems(MultiValArray* out) override;
  double GetValue() override { return static_cast<double>(m_crValue); }
  void Commit() override;

 protected:
  LRESULT OnSelEndOK(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  COLORREF m_crValue = 0;
};

// kind 11 a number edit, kind 12 a text edit with its own font and colour.
class KVP_EXPORT CCtrlEdit : public CEdit, public ICtrlVal {
 public:
  ~CCtrlEdit() override;
  void SetItems(MultiValArray* items) override;
  void SetValue(double v) override;
  BOOL GetItems(MultiValArray* out) override;
  double GetValue() override { return m_dValue; }
  void Commit() override;
  void SetColor(COLORREF c) override { m_crText = c; }
  void SetFont(const LOGFONT* lf) override;
  using CWnd::SetFont;
  const CString& GetText() const { return m_strText; }
  COLORREF GetTextColor() const { return m_crText; }

 protected:
  HBRUSH CtlColor(CDC* dc, UINT code);
  DECLARE_MESSAGE_MAP()

  double m_dValue = 0;
  CString m_strText;
  std::unique_ptr<CFont> m_pOwnFont;
  CBrush m_brBack;
  COLORREF m_crText = 0;
};

// An edit (child 100) with an up-down control (child 101) as its buddy.
class KVP_EXPORT CCtrlSpinButton : public CWnd, public ICtrlVal {
 public:
  void SetItems(MultiValArray*) override {}
  void SetValue(double v) override;
  BOOL GetItems(MultiValArray*) override { return TRUE; }
  double GetValue() override { return m_nValue; }
  void Commit() override;
  CEdit* GetEdit() { return &m_edit; }

  int m_nValue = 1;
  int m_nMax = 300;
  int m_nMin = -300;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  // The border of a bordered spin (WS_BORDER) around its edit and arrows.
  void OnPaint();
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  void OnEditChange() {}
  void ShowValue();
  DECLARE_MESSAGE_MAP()

  CEdit m_edit;
  CSpinButtonCtrl m_spin;
  CFont* m_pFont = nullptr;
};

// Values YYYYMMDDhhmmss in, the chart's date form (year - 1900) out.
class KVP_EXPORT CCtrlDateTime : public CDateTimeCtrl, public ICtrlVal {
 public:
  void SetItems(MultiValArray* items) override;
  // Throws std::invalid_argument for fields that form no local time.
  void SetValue(double v) override;
  BOOL GetItems(MultiValArray* out) override;
  double GetValue() override;
  void Commit() override;

 protected:
  int64_t m_nTime = 0;
};
