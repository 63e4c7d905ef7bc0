#pragma once
// Plots: chart objects holding one value or record per bar that a series
// (or the indicator engine) sizes and writes and a plot draw function
// draws. `CDOPlot` is the base of the family; the property objects of the
// family are here too. The virtual operations keep the order of
// `CDrawObj`; each class appends its own assignment after its base's.
#include <string>
#include <type_traits>

#include "DrawObj.h"
#include "PropObj.h"
#include "platform/mfc/coll.h"

// The label of a plot point. Few points carry one, and a line has a point
// for every bar: a label is a reference to a shared, unchanging copy of its
// text (null for none), so a point is a plain record that a line of a
// million points sizes, clears and copies without a string per point.
class CPointLabel {
 public:
  CPointLabel() = default;
  CPointLabel& operator=(const std::string& text) {
    m_p = text.empty() ? nullptr : Shared(text);
    return *this;
  }
  CPointLabel& operator=(const char* text) { return *this = std::string(text ? text : ""); }

  bool empty() const { return !m_p; }
  const std::string& str() const { return m_p ? *m_p : *Shared(std::string()); }
  operator const std::string&() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  size_t size() const { return str().size(); }
  void clear() { m_p = nullptr; }
  friend bool operator==(const CPointLabel& a, const CPointLabel& b) { return a.str() == b.str(); }

 private:
  // The one copy of a text, kept while the process runs.
  static const std::string* Shared(const std::string& text);
  const std::string* m_p = nullptr;
};

// One bar of a plot line. The two words sit together so that a point is
// three 8-byte slots: a line of a million points is 24 MB to size and
// write, not 32.
struct _ST_DODPL {
  int nFlag = 0;  // bit 0: valid; bit 1: stepped over by the line
  int nWord = 1;  // label above the point
  double dValue = 0;
  CPointLabel strText;  // label drawn at the point
};
static_assert(std::is_trivially_copyable_v<_ST_DODPL> && std::is_trivially_destructible_v<_ST_DODPL>);
static_assert(sizeof(_ST_DODPL) == 24);

// One candle of a candle plot.
struct _ST_DODCB {
  int nFlag = 0;  // bit 0: valid
  double dOpen = 0;
  double dHigh = 0;
  double dLow = 0;
  double dClose = 0;
};

// One segment of a volume band: its first and end bar (a time slice of the
// visible range) and the volume it holds.
struct _ST_DODAVSUB {
  double dValue1 = -1.0;
  double dValue2 = -1.0;
  double dValue3 = 0;
};

// One price band of volume at price.
struct _ST_DODACCUMVOL {
  double dVolume = 0;
  double dLow = 0;
  double dHigh = 0;
  CArray<_ST_DODAVSUB, const _ST_DODAVSUB&> arrSub;
};

// ---- property objects

class CPropPlot : public CPropObj {
 public:
  CPropPlot();
  CPropPlot(const CPropPlot& other) : CPropPlot() { *this = other; }
  ~CPropPlot() override;
  CPropPlot& operator=(const CPropPlot& other);

  void SetUserMMVal(_ST_MINMAX_VAL*) override {}
  _ST_SINGLESTYLE* GetSingleSty() override { return &m_stSingle; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return nullptr; }
  _ST_BARSTYLE* GetBarStyle() override { return nullptr; }
  _ST_PENSTYLE* GetPenStyle() override { return nullptr; }
  _ST_FILLSTYLE* GetFillStyle() override { return nullptr; }
  std::string GetSaveData(void* gate, int indent) override;
  CStyleObj* GetStyle() override { return &m_stStyle; }
  _ST_SEQ_STYLE* GetSequence() override { return nullptr; }
  _ST_FONTSTYLE* GetFontStyle() override { return nullptr; }
  _ST_EXTEND_STYLE* GetExtendStyle() override { return nullptr; }
  _ST_FLAGSTYLE* GetFlagStyle() override { return m_pFlag; }
  int* GetCalcValPos() override { return nullptr; }
  int* GetPowerUnit() override { return nullptr; }
  int* GetDivide() override { return nullptr; }
  double* GetHDiffUp() override { return nullptr; }
  CArray<DWORD, DWORD>* GetIndexCLR() override { return nullptr; }
  void LoadUserData(void* node) override;

  // Gives the object a flag style: show valid 1, show 1, all else 0.
  void SetShowFlagStyle();

  _ST_SINGLESTYLE m_stSingle;
  CStyleObj m_stStyle;
  _ST_FLAGSTYLE* m_pFlag = nullptr;  // owned
};

class CPropPlotLine : public CPropPlot {
 public:
  CPropPlotLine() = default;
  CPropPlotLine(const CPropPlotLine& other) : CPropPlot(other) {}
  ~CPropPlotLine() override;
  CPropPlotLine& operator=(const CPropPlotLine& other) {
    CPropPlot::operator=(other);
    return *this;
  }
};

class CPropAccumVol : public CPropPlotLine {
 public:
  CPropAccumVol() = default;
  CPropAccumVol(const CPropAccumVol& other) : CPropPlotLine(other) {}
  ~CPropAccumVol() override;
  CPropAccumVol& operator=(const CPropAccumVol& other) {
    CPropPlot::operator=(other);
    return *this;
  }
};

// The base of the non-time chart property objects.
class CPropPlot4NT : public CPropPlotLine {
 public:
  CPropPlot4NT() = default;
  CPropPlot4NT(const CPropPlot4NT& other) : CPropPlotLine(other) {}
  ~CPropPlot4NT() override;
  CPropPlot4NT& operator=(const CPropPlot4NT& other) {
    CPropPlot::operator=(other);
    return *this;
  }
};

// No styles at all.
class CPropEmpty : public CPropObj {
 public:
  CPropEmpty() = default;
  ~CPropEmpty() override;

  void SetUserMMVal(_ST_MINMAX_VAL*) override {}
  _ST_SINGLESTYLE* GetSingleSty() override { return nullptr; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return nullptr; }
  _ST_BARSTYLE* GetBarStyle() override { return nullptr; }
  _ST_PENSTYLE* GetPenStyle() override { return nullptr; }
  _ST_FILLSTYLE* GetFillStyle() override { return nullptr; }
  std::string GetSaveData(void*, int) override { return {}; }
  CStyleObj* GetStyle() override { return nullptr; }
  _ST_SEQ_STYLE* GetSequence() override { return nullptr; }
  _ST_FONTSTYLE* GetFontStyle() override { return nullptr; }
  _ST_EXTEND_STYLE* GetExtendStyle() override { return nullptr; }
  _ST_FLAGSTYLE* GetFlagStyle() override { return nullptr; }
  int* GetCalcValPos() override { return nullptr; }
  int* GetPowerUnit() override { return nullptr; }
  int* GetDivide() override { return nullptr; }
  double* GetHDiffUp() override { return nullptr; }
  CArray<DWORD, DWORD>* GetIndexCLR() override { return nullptr; }
};

// ---- plots

class CDOPlot : public CDrawObj {
 public:
  CDOPlot() = default;
  ~CDOPlot() override;
  using CDrawObj::operator=;

  CDrawObj* Clone() override;
  std::string GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) override { return {}; }
  void GetScaleInfo(_ST_SCALEINFO*) override {}
  void CalcMinMax(int, int, _ST_SCALEINFO*, int) override {}
  void CalcMinMax(int, int, int) override {}
  void* GetSelRawData() override { return nullptr; }
  void* FreeSelRawData() override { return nullptr; }
  void* SetSelRawData(void*, double) override { return nullptr; }
  void* SetSelRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint, int) override { return nullptr; }
  void ChangeRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override {}
  int CanNextProc(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override { return 1; }
  int GetDataSize() override { return 0; }
  // One "SINGLE" element with the property object inside.
  std::string GetSaveData(void* gate, int indent) override;

  virtual CDOPlot& operator=(const CDOPlot& other);

 protected:
  // Whether the flag style hides the object (ignore, or show valid set and
  // show 0).
  int IsHidden() const;
  // The single style's colour, 0 without one.
  DWORD SingleColour() const;
  // The decimals the values are shown with.
  int Decimals();
  // `value` at the object's decimals, grouped with commas.
  std::string GroupedValue(double value);
};

class CDOPlotLine : public CDOPlot {
 public:
  CDOPlotLine() = default;
  ~CDOPlotLine() override;
  using CDOPlot::operator=;

  std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) override;
  void CalcMinMax(int start, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  std::string GetDebugReport(CDrawObj* obj) override;
  int* GetForceZero() override { return &m_nForceZero; }
  int GetDataSize() override { return static_cast<int>(m_arrData.GetSize()); }
  void SetSize(int size) override;
  CPoint DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD colour, int bar) override;
  using CDOPlot::DrawDisplay;
  CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) override;
  void DrawLastData(_ST_DRAW_PARAM* param, int flag) override;
  int GetDWData(_ST_DRAW_PARAM* param, int bar) override;
  void Clean() override { m_arrData.RemoveAll(); }
  std::string GetDataWithHTML(int first, int last) override;
  void SetUserData(void* gate, void* element) override;
  using CDOPlot::SetUserData;
  double GetLastData(int unused, int valid) override;
  using CDOPlot::GetLastData;
  DWORD GetColor() override { return SingleColour(); }
  void CalcMinMaxEx(int screenFirst, int count, int firstVisible, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMaxEx;
  int FindValidIdx(int& out, int index, int forward) override;

  virtual CDOPlotLine& operator=(const CDOPlotLine& other);

  // The entry of a bar, null outside the entries.
  _ST_DODPL* Entry(int index);
  // The entry index of a screen bar under the object's shift.
  int DataIndex(int bar) const;
  // "[ name : value ]" for a valid entry, empty otherwise.
  std::string ValueText(int index);

  int m_nWord = 0;
  CArray<_ST_DODPL, const _ST_DODPL&> m_arrData;
  int m_nForceZero = 0;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOPlotBaseLine : public CDOPlot {
 public:
  CDOPlotBaseLine() = default;
  ~CDOPlotBaseLine() override;
  using CDOPlot::operator=;

  int GetDataSize() override { return 1; }
  CDOPlotBaseLine& operator=(const CDOPlotBaseLine& other);

  double m_dBase = 0;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOCandleBar : public CDOPlot {
 public:
  CDOCandleBar() = default;
  ~CDOCandleBar() override;
  using CDOPlot::operator=;

  int GetDataSize() override { return static_cast<int>(m_arrData.GetSize()); }

  int m_nWord = 0;
  CArray<_ST_DODCB, const _ST_DODCB&> m_arrData;

 protected:
  CPropObj* CreatePropObj() override { return new CPropEmpty; }
};

class CDOAccumVol : public CDOPlot {
 public:
  CDOAccumVol() = default;
  ~CDOAccumVol() override;
  using CDOPlot::operator=;

  void CalcMinMax(int start, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  std::string GetDebugReport(CDrawObj* obj) override;
  int GetDataSize() override { return static_cast<int>(m_arrData.GetSize()); }
  void SetSize(int size) override;
  CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) override;
  int GetDWData(_ST_DRAW_PARAM* param, int bar) override;
  void Clean() override { m_arrData.RemoveAll(); }
  void CalcMinMaxEx(int a, int b, int, _ST_SCALEINFO* info, int d) override { CalcMinMax(a, b, info, d); }
  using CDOPlot::CalcMinMaxEx;

  virtual CDOAccumVol& operator=(const CDOAccumVol& other);

  // "upper ~ lower : volume" of a band.
  std::string BandText(int band);

  int m_nWord = 0;
  CArray<_ST_DODACCUMVOL, const _ST_DODACCUMVOL&> m_arrData;

 protected:
  CPropObj* CreatePropObj() override { return new CPropAccumVol; }
};

// Plot helpers the non-time plots share.
namespace kvc {
// Raises the overall (visible false) or visible maximum of the record and
// stores the index with it; a tie keeps the earlier index.
void WidenMax(_ST_SCALEINFO& info, bool visible, double value, int index);
void WidenMin(_ST_SCALEINFO& info, bool visible, double value, int index);
// A value moved 1e-12 away from zero, so that a last digit of 5 beyond
// the decimals rounds away from zero.
double AwayFromZero(double value);
// The value in the number format of the decimals ("%%.%df" filled in),
// moved away from zero first.
std::string FormatNumber(double value, int decimals);
// Draws the text into the data window of the draw parameters one
// character width right of the point and gives the point one line lower;
// the point unchanged without a DC or with an empty text.
CPoint DrawPopupLine(_ST_DRAW_PARAM* param, CPoint point, const std::string& text, DWORD colour);
// The gap between the texts of a title line (the chart's display spacing).
int DisplaySpacing(_ST_DRAW_PARAM* param);
// Adds one data-window row.
void AddDWRow(_ST_DRAW_PARAM* param, const std::string& text, DWORD colour);
// Reads an element's "type" and, when it decodes to the object's draw
// style, its "didx" as the object's data index (when not negative).
void ReadPlotIndex(CDrawObj* obj, void* element);
}  // namespace kvc
