#pragma once
// The drop-down lists of the property pages: price field, colour, pen
// style, line width, plot styles, label size and numbers given by the
// caller. The value is the item data of the selected entry; the owner-drawn
// lists show pictures only.
#include "KVPCtrl.h"

class KVP_EXPORT CCtrlComboBox : public CComboBox, public ICtrlVal {
 public:
  void SetItems(MultiValArray*) override {}
  void SetValue(double) override {}
  BOOL GetItems(MultiValArray*) override { return FALSE; }
  double GetValue() override { return m_nValue; }
  void Commit() override {}
  void DrawItem(LPDRAWITEMSTRUCT) override {}
  int GetIndex() const { return m_nIndex; }

 protected:
  // Selects the first entry whose item data `match` accepts; its index, or
  // -1 with nothing changed.
  template <class Match>
  int SelectFirst(Match match) {
    const int count = m_hWnd ? GetCount() : 0;
    for (int i = 0; i < count; ++i) {
      if (!match(GetItemData(i))) continue;
      m_nIndex = i;
      SetCurSel(i);
      return i;
    }
    return -1;
  }

  int m_nIndex = 0;
  int m_nValue = 0;
};

class KVP_EXPORT CCtrlComboFixed : public CCtrlComboBox {
 public:
  virtual COLORREF DrawItemBack(CDC* dc, const RECT* rect, UINT state);
  virtual void DrawItemContent(CDC*, const RECT*, COLORREF, LPDRAWITEMSTRUCT) {}
  void SetItems(MultiValArray* items) override;
  void SetValue(double v) override;
  BOOL GetItems(MultiValArray* out) override;
  void Commit() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  struct Entry {
    const char* key;  // text key, null for a plain text
    const char* text;
    int data;
  };
  int OnCreate(LPCREATESTRUCT cs);
  // The entries the list is filled with on creation.
  virtual void AddEntries() {}
  void AddEntry(const Entry& e);
  DECLARE_MESSAGE_MAP()
};

class KVP_EXPORT CCtrlComboPriceStyle : public CCtrlComboFixed {
 protected:
  void AddEntries() override;
};

class KVP_EXPORT CCtrlComboSizeStyle : public CCtrlComboFixed {
 protected:
  void AddEntries() override;
};

class KVP_EXPORT CCtrlComboPenStyle : public CCtrlComboFixed {
 public:
  void DrawItemContent(CDC* dc, const RECT* rect, COLORREF line, LPDRAWITEMSTRUCT item) override;

 protected:
  void AddEntries() override;
};

class KVP_EXPORT CCtrlComboPlotPL : public CCtrlComboFixed {
 public:
  void DrawItemContent(CDC* dc, const RECT* rect, COLORREF line, LPDRAWITEMSTRUCT item) override;

 protected:
  void AddEntries() override;
};

class KVP_EXPORT CCtrlComboPlotSB : public CCtrlComboFixed {
 public:
  void DrawItemContent(CDC* dc, const RECT* rect, COLORREF line, LPDRAWITEMSTRUCT item) override;

 protected:
  void AddEntries() override;
};

class KVP_EXPORT CCtrlComboWeight : public CCtrlComboFixed {
 public:
  void DrawItemContent(CDC* dc, const RECT* rect, COLORREF line, LPDRAWITEMSTRUCT item) override;

 protected:
  void AddEntries() override;
};

// 27 colours: red, green and blue each at 0, 127 or 255.
class KVP_EXPORT CCtrlComboColor : public CCtrlComboFixed {
 public:
  static COLORREF PaletteColor(int index);
  void SetValue(double v) override;
  double GetValue() override { return static_cast<double>(m_crColor); }
  void Commit() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void AddEntries() override;
  COLORREF m_crColor = 0;
};

// The first record carries the current value, the others are the entries.
class KVP_EXPORT CCtrlComboNumber : public CCtrlComboBox {
 public:
  void SetItems(MultiValArray* items) override;
  void SetValue(double v) override;
  BOOL GetItems(MultiValArray* out) override;
  void Commit() override;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void Fill();
  DECLARE_MESSAGE_MAP()
  MultiValArray m_arrItems;
};

// The pictures the fixed lists and the drop-down buttons share, and their
// colours.
namespace kvp {
constexpr COLORREF kLineColor = 0x646464, kSelectedLine = 0x8CB4D2, kSelectedBack = 0xFAEFF0,
                   kSelectedFrame = 0xEE687B;
void DrawPenStyle(CDC* dc, const RECT& rect, int style, COLORREF c);
void DrawLinePlot(CDC* dc, const RECT& rect, int style, COLORREF c);
void DrawBarPlot(CDC* dc, const RECT& rect, int style, COLORREF c);
void DrawWeight(CDC* dc, const RECT& rect, int width, COLORREF c);
}  // namespace kvp
