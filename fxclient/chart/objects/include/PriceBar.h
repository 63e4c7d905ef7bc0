#pragma once
// The price data object: the symbol's bars with their description, which
// the host writes in place, its scale computations, price reads by field
// code, its line studies, its save section and its settings dialog.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DrawObj.h"
#include "PriceBars.h"
#include "PropObj.h"
#include "platform/mfc/coll.h"

class CDOLSPack;

// Bar flag bits.
constexpr uint32_t PB_DATA = 0x1, PB_REPAIRED = 0x4, PB_PLACEHOLDER = 0x40000000;

// The price description the host fills through GetPriceInfo.
struct _ST_DODPRICE {
  int nWord0 = 0;
  int nDecimals = 0;    // "point-value"
  int nLastIndex = -1;  // the host's last bar
  int nTimeType = 0;    // period code: 0 tick, 1 minute, 2 hour, 3 day, 4 week, 5 month
  int nTimeGap = 0;     // units per bar
  double dHigh = 0;
  double dLow = 0;
  std::string strName;
  int nTag = 0;
  int nWord9 = 0;
  int nDualPrice = 0;  // every bar carries a second price set
  int nScaled = 0;
  std::string strText;
  PriceBars arrBars;
  int nPriceSet = 4;  // 0x1 first set shown, 0x2 second, 0x4 first alone, 0x10 no volume
  int nWordA = 1;
  int nWordB = 0;
  int* pDrawStyle = nullptr;  // the owner's draw style word
};

// The scale record: overall and visible extremes with the bars they were
// found at.
struct _ST_SCALEINFO {
  double dMax;
  double dMin;
  double dZero1;
  double dMax2;  // visible
  double dMin2;
  double dZero2;
  int nMaxIdx;
  int nMinIdx;
  int nMax2Idx;
  int nMin2Idx;
};
static_assert(sizeof(_ST_SCALEINFO) == 64);
// Maxima at the lowest double, minima at the largest, zeros, indices -1.
void ResetScaleInfo(_ST_SCALEINFO& info);

// The price object's properties: bar style, pen style, user scale and the
// reverse flag.
class CPropPrice : public CPropObj {
 public:
  CPropPrice();
  ~CPropPrice() override;
  CPropPrice& operator=(const CPropPrice& other);

  void SetUserMMVal(_ST_MINMAX_VAL* value) override;
  _ST_SINGLESTYLE* GetSingleSty() override { return nullptr; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return &m_stUserMM; }
  _ST_BARSTYLE* GetBarStyle() override { return &m_stBar; }
  _ST_PENSTYLE* GetPenStyle() override { return &m_stPen; }
  _ST_FILLSTYLE* GetFillStyle() override { return nullptr; }
  std::string GetSaveData(void* gate, int indent) override;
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
  int* GetUseRevFlag() override { return &m_nRevFlag; }
  void LoadUserData(void* node) override;

  _ST_BARSTYLE m_stBar;
  _ST_PENSTYLE m_stPen;
  _ST_MINMAX_VAL m_stUserMM;
  int m_nWord = 0;
  int m_nRevFlag = 1;
};

// The price description and the scale records.
class CDOBaseData : public CDrawObj {
 public:
  CDOBaseData();
  ~CDOBaseData() override;
  CDOBaseData& operator=(const CDOBaseData& other);

  _ST_DODPRICE m_stPrice;
  int m_nStoreIndex = -1;
  _ST_SCALEINFO m_stSavedScale;
  _ST_SCALEINFO m_stScale;
};

class CDOPriceBar : public CDOBaseData {
 public:
  CDOPriceBar();
  ~CDOPriceBar() override;
  CDOPriceBar& operator=(const CDOPriceBar& other);
  using CDrawObj::operator=;

  // ---- ranges and statistics over bars first .. first + count - 1, clipped
  // to the data
  void GetMinMax(int first, int count, double& high, double& low, int& highBar, int& lowBar);
  double GetAverage(int first, int count, int code);
  void GetUpDnCnt(int first, int count, int& up, int& down);
  int GetRangeArray(int code, int first, int count, CArray<double, double>& out, double& max, double& min);
  void CalcMMOHLC(int first, int count, int remember);
  void CalcMMC(int first, int count, int remember);
  void CalcAvgBar(int first, int count, int remember);
  CDOLSPack* GetLSPack(int group) const { return group >= 0 && group < 3 ? m_pLSPack[group] : nullptr; }

  // ---- bar indices and times; the gate is passed through. 0 without bars.
  // Date, time and (ticks) sequence of a bar, extrapolated outside the data
  // by the period code and length.
  int ConvertI2T(CIWnd* gate, double& date, double& time, int& sequence, int bar);
  // The bar of a date, time and sequence: inside the data the last bar not
  // after it, outside extrapolated.
  int ConvertT2I(CIWnd* gate, double date, double time, int sequence, int& bar);
  // ConvertI2T, and whether the time axis labels that bar.
  int CanPrintAxis(CIWnd* gate, double& date, double& time, int& sequence, int bar);
  // Scanning from the last bar back, the first whose date differs from bar
  // `from`'s: 1 and its index, else 0.
  int FindPreDay(CIWnd* gate, int& bar, int from, int unused);

  // ---- the virtual operations of the chart object
  int* GetUseLogFlag() override;
  int* GetUseRevFlag() override;
  CDrawObj* Clone() override;
  std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) override;
  void GetScaleInfo(_ST_SCALEINFO* info) override;
  void CalcMinMax(int first, int last, _ST_SCALEINFO* info, int flag) override;
  void CalcMinMax(int first, int count, int remember) override;
  void* GetSelRawData() override { return nullptr; }
  void* FreeSelRawData() override { return nullptr; }
  void* SetSelRawData(void*, double) override { return nullptr; }
  void* SetSelRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint, int) override { return nullptr; }
  void ChangeRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override {}
  int CanNextProc(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override { return 1; }
  int CanIDraw() override;
  int GetPointVal() override;
  int GetDataSize() override;
  int GetPriceInfo(_ST_DODPRICE** info) override;
  int GetPriceDatas(int kind, PriceBars** bars) override;
  int GetPriceData(int unused, int bar, int code, double& value) override;
  _ST_DODPB* GetPriceData(int unused, int bar) override;
  int ClearData(int size, int clear) override;
  std::string GetDisplay() override { return GetCommentData(); }
  void GetTitle(std::string& title) override { title = m_stPrice.strName; }
  void LoadUserData(void* node) override;
  std::string GetSaveData(void* gate, int indent) override;
  std::string GetSaveLSData(void* gate, int indent) override;
  int GetLastData(int unused, int valid, void** record) override;
  double GetLastData(int set, int valid) override;
  DWORD GetColor() override;
  int GetFirstData(int unused, int valid, void** record) override;
  int GetLastDataIndex(int* bar, int unused) override;
  void ResetMinMax() override;
  void CalcMinMaxEx(int screenFirst, int count, int offset, int remember) override;
  int BeLSObj(CDrawObj* obj, int& group) override;
  void AddLS(int group, CDrawObj* obj) override;
  int RemLS(int group, CDrawObj* obj) override;
  int RemLSAll() override;
  int CalcMA(double& average, double& sum, int& bar, int period, int start, int code, int unused) override;
  double GetIndexValue(int bar, int code, double fallback) override;
  int IsValidIndex(int bar) override;
  void ResetASType() override { m_dwShare = 2; }
  int NoDataScale(int, int) override { return 0; }
  int EventDblClk(void* gate, void* event) override;
  // The texts of the price data: title lines, pop-up, last value, data
  // window rows, HTML table and debug report.
  CPoint DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD colour, int bar) override;
  CPoint DrawDisplay(void* context, CDC* dc, CPoint point, DWORD colour, int flag) override;
  CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) override;
  void DrawLastData(_ST_DRAW_PARAM* param, int flag) override;
  int GetDWData(_ST_DRAW_PARAM* param, int bar) override;
  std::string GetDataWithHTML(int first, int last) override;
  int GetDataInEDType(int first, int last, tagEDBase* record) override;
  std::string GetDebugReport(CDrawObj* obj) override;
  int Trans2Excel(CWnd* progress, int total, int maxRows, int& done, int withDate, void* sheet, int rowOffset,
                  int& column) override;

  // "< name >" (with the average-bar text for style 10).
  std::string TitleText();
  // The up line colour for a bar closing at or above its open, else the
  // down line colour.
  DWORD DirectionColour(const _ST_DODPB& bar);
  // The price sets say that the volume is shown.
  bool ShowsVolume() const;
  // Date, time and the price and volume lines of a bar as the draw style
  // shows them (place 0 title, 1 pop-up and data window, 2 tooltip).
  std::vector<std::string> ValueLines(const _ST_DODPB& bar, int place);
  const _ST_DODPB* LastWithData() const;

  // The bar's record, null outside the data.
  const _ST_DODPB* Bar(int bar) const;
  // The order and position markers the chart control hangs on the price
  // data (owned: deleted with it).
  CArray<CDrawObj*, CDrawObj*>& OrderList() { return m_arrExtra[0]; }
  CArray<CDrawObj*, CDrawObj*>& PositList() { return m_arrExtra[1]; }

 protected:
  CPropObj* CreatePropObj() override { return new CPropPrice; }
  // The paths of period codes other than ticks.
  int ConvertI2Tnt(CIWnd* gate, double& date, double& time, int bar);
  int ConvertT2Int(CIWnd* gate, double date, double time, int& bar);

 private:
  template <class Qualifies, class Extremes>
  void ScaleOver(int first, int count, int remember, bool resetIndices, Qualifies qualifies, Extremes extremes);
  // The high and low codes of the included price sets for a field pair.
  bool SetExtremes(const _ST_DODPB& bar, int highCode, int lowCode, int highCode2, int lowCode2, double& h,
                   double& l) const;

  CDOLSPack* m_pLSPack[3] = {nullptr, nullptr, nullptr};
  CDrawObj* m_pExtra[3] = {nullptr, nullptr, nullptr};
  CArray<CDrawObj*, CDrawObj*> m_arrExtra[3];
};
