/*
 * Keeps what one price series needs for drawing: its style settings, colours and pen widths, and
 * the results worked out for the current view. The constructor gives each colour key its default
 * from a shared table. ResetCalc clears the worked-out results but leaves the settings alone, and
 * with its index lists empty each slot or bar lookup gives -1 until the axis is built again. The
 * getters answer an unknown key with a fixed value and add no entry.
 */
#include "QNOhlcProp.h"

#include "OHLCData.h"
#include "QNChartUtil.h"

namespace {

constexpr COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

constexpr COLORREF kRed = Rgb(255, 0, 0), kWhite = Rgb(255, 255, 255), kBlue = Rgb(0, 0, 255),
                   kGrey = Rgb(192, 192, 192), kBlack = 0;

// The default colour of every colour key of the price styles; each key
// also gets pen width 1.
struct KeyColours {
  int first;
  std::vector<COLORREF> colours;
};

// Built on the first call and shared by all records. Runs start ten apart, so a run can hold at
// most ten colours before its keys meet the next one; 140 with its five colours covers keys 140 to
// 144.
const std::vector<KeyColours>& DefaultColours() {
  static const std::vector<KeyColours> table = {
      {0, {kRed, kWhite, kBlue, kBlue, kGrey, kGrey}},
      {10, {kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}},
      {20, {kBlack, kBlack, kBlack, kBlack}},
      {30, {kRed, kRed}},
      {40, {kRed, kWhite, kBlue, kBlue}},
      {50, {kRed, kWhite, kBlue, kBlue, kGrey, kGrey}},
      {60, {kRed, kWhite, kBlue, kBlue}},
      {70, {kRed}},
      {80, {Rgb(200, 200, 0)}},
      {90, {kRed, kBlue, kBlue}},
      {100, {kRed}},
      {110, {kRed, kBlue}},
      {120, {kRed, kWhite, kBlue, kBlue}},
      {130, {kRed, kWhite, kBlue, kBlue}},
      {140, {Rgb(0, 140, 2), Rgb(255, 144, 0), Rgb(165, 111, 227), Rgb(126, 26, 77), Rgb(213, 0, 2)}},
      {150, {kRed, kWhite, kBlue, kBlue}},
      {160, {kRed, kBlue}},
      {170, {kRed, kBlue}},
      {180, {Rgb(0, 140, 2), Rgb(255, 144, 0), Rgb(165, 111, 227), Rgb(126, 26, 77), Rgb(213, 0, 2)}},
      {190, {kRed, kRed}},
      {200, {kRed}},
  };
  return table;
}

}  // namespace

CQNOhlcProp::CQNOhlcProp() : m_vdRefValue(13, QN_NOVALUE) {
  for (const KeyColours& run : DefaultColours())
    for (size_t i = 0; i < run.colours.size(); ++i) {
      m_mapColor[run.first + static_cast<int>(i)] = run.colours[i];
      m_mapWidth[run.first + static_cast<int>(i)] = 1;
    }
}

CQNOhlcProp::~CQNOhlcProp() = default;

void CQNOhlcProp::ResetCalc() {
  m_vdRefValue.assign(13, QN_NOVALUE);
  m_nVisibleStart = m_nVisibleEnd = -1;
  m_nHighestIndex = m_nLowestIndex = -1;
  m_vnUpDown.clear();
  m_vnSlotToData.clear();
  m_vnDataToSlot.clear();
  m_bSlotsAscending = false;
}

// The answer for a missing key has all bits set, which no Rgb result can equal, as its top byte is
// 0.
COLORREF CQNOhlcProp::GetColor(int key) const {
  auto it = m_mapColor.find(key);
  return it == m_mapColor.end() ? static_cast<COLORREF>(-1) : it->second;
}

int CQNOhlcProp::GetWidth(int key) const {
  auto it = m_mapWidth.find(key);
  return it == m_mapWidth.end() ? -1 : it->second;
}

// A missing entry and a stored 0 look the same to the caller.
double CQNOhlcProp::GetCalcuParam(int style) const {
  auto it = m_mapCalcuParam.find(style);
  return it == m_mapCalcuParam.end() ? 0.0 : it->second;
}

int CQNOhlcProp::GetStepCount(int style) const {
  auto it = m_mapStepCount.find(style);
  return it == m_mapStepCount.end() ? 0 : it->second;
}

int CQNOhlcProp::GetLength() const { return m_pOHLCData ? m_pOHLCData->GetLength() : 0; }

// A slot outside the list and a slot without a bar of this series both give -1.
int CQNOhlcProp::GetDataIndex(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(m_vnSlotToData.size())) return -1;
  const int index = m_vnSlotToData[static_cast<size_t>(slot)];
  return index < 0 ? -1 : index;
}

int CQNOhlcProp::GetXIndex(int dataIndex) const {
  if (dataIndex < 0 || dataIndex >= static_cast<int>(m_vnDataToSlot.size())) return -1;
  return m_vnDataToSlot[static_cast<size_t>(dataIndex)];
}

// Price data, colours, widths and worked-out results stay those of this record. The link is copied
// as it is, so both records then refer to the same linked one.
void CQNOhlcProp::CopyProperties(const CQNOhlcProp& other) {
  m_nOHLCChartType = other.m_nOHLCChartType;
  m_nToMinMax = other.m_nToMinMax;
  m_mapStepCount = other.m_mapStepCount;
  m_nParamType = other.m_nParamType;
  m_mapCalcuParam = other.m_mapCalcuParam;
  m_nHostValue1 = other.m_nHostValue1;
  m_timetRef = other.m_timetRef;
  m_pLinkedProp = other.m_pLinkedProp;
  m_strText2 = other.m_strText2;
  m_nHostValue2 = other.m_nHostValue2;
  m_strName = other.m_strName;
}
