#pragma once
// The chart's record of one price series: the engine's price data, the
// style it is drawn in with that style's colours and pen widths, the
// derived styles' parameters, the mapping between bars and x-axis slots and
// the visible span. The main property owns the records by OHLC data id.
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace QN2 {
class OHLCData;
}

class CQNOhlcProp {
 public:
  CQNOhlcProp();
  CQNOhlcProp(const CQNOhlcProp&) = delete;
  CQNOhlcProp& operator=(const CQNOhlcProp&) = delete;
  ~CQNOhlcProp();

  void ResetCalc();
  // -1 when the key is absent.
  COLORREF GetColor(int key) const;
  int GetWidth(int key) const;
  // 0 when the style has no parameter.
  double GetCalcuParam(int style) const;
  int GetStepCount(int style) const;
  int GetLength() const;
  // The bar of a slot and the slot of a bar; -1 outside or for none.
  int GetDataIndex(int slot) const;
  int GetXIndex(int dataIndex) const;
  // Takes over the style and host settings of another record, not its
  // data, colours, mappings or trend type.
  void CopyProperties(const CQNOhlcProp& other);

  std::string m_strName;
  time_t m_timetRef = 0;
  CQNOhlcProp* m_pLinkedProp = nullptr;
  std::string m_strText2;
  int m_nHostValue1 = 0;
  int m_nHostValue2 = 1000;
  BOOL m_bUseUpDownLimit = 1;
  double m_dPercentBase = 0;
  int m_nVisibleStart = -1;
  int m_nVisibleEnd = -1;
  std::vector<int> m_vnUpDown;
  std::vector<int> m_vnSlotToData;
  std::vector<double> m_vdRefValue;
  std::map<int, COLORREF> m_mapColor;
  std::map<int, int> m_mapWidth;
  int m_nHighestIndex = -1;
  int m_nLowestIndex = -1;
  BOOL m_bCentreOnLast = 0;
  std::vector<int> m_vnDataToSlot;
  // True while every bar of m_vnDataToSlot has a slot and the slots never
  // fall from one bar to the next (the visible span is then found by
  // bisection); the axis build sets it with the lists.
  bool m_bSlotsAscending = false;
  QN2::OHLCData* m_pOHLCData = nullptr;
  int m_nSavedStyle = 0;
  std::string m_strParamSymbol;
  int m_nParamPeriodType = 7;
  int m_nOHLCChartType = 0;
  int m_nTrendType = -1;
  int m_nParamType = 0;
  std::map<int, int> m_mapStepCount;
  std::map<int, double> m_mapCalcuParam;
  int m_nToMinMax = 0;
  // The host's integer tag on the series, and the series' cached title with
  // its state (7: to be made again).
  int m_nTag = 0;
  std::string m_strCachedTitle;
  int m_nTitleState = 7;
};
