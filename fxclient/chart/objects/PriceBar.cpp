/*
 * Holds the price bars of a chart object and derives ranges, averages and single values from them;
 * it also saves and loads the object's settings. Flags in each bar tell whether its values count,
 * and requested bar ranges are cut to the bars that exist. The vertical range depends on the draw
 * style: it is computed into the object's scale, then either stored as the remembered scale or
 * merged with it, and read through GetScaleInfo. The object owns its line study packs from
 * construction to destruction.
 */
#include "PriceBar.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>

#include "DrawUtil.h"
#include "LSPack.h"
#include "ObjKinds.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/loader.h"

// Sets up an empty range: the maxima lie below and the minima above any ordinary price, so the
// first value compared replaces both. An index of -1 means that no bar has set the extreme yet.
void ResetScaleInfo(_ST_SCALEINFO& info) {
  info.dMax = info.dMax2 = -DBL_MAX;
  info.dMin = info.dMin2 = DBL_MAX;
  info.dZero1 = info.dZero2 = 0;
  info.nMaxIdx = info.nMinIdx = info.nMax2Idx = info.nMin2Idx = -1;
}

namespace {

// Compares without regard to case. A null node matches no tag, so callers need no test of their
// own.
bool TagIs(const CXmlNode* node, const char* tag) { return node && strcasecmp(node->GetTagName().c_str(), tag) == 0; }

// A placeholder bar is left out even if its data flag is set.
bool HasData(const _ST_DODPB& bar) { return (bar.dwFlag & PB_DATA) && !(bar.dwFlag & PB_PLACEHOLDER); }

// The bars first .. first + count - 1 that exist.
void Clip(int size, int& first, int& end, int count) {
  // The end is computed from the unclamped first, so it must come before the next line. With size
  // 100, first -5 and count 20 the result is [0, 15); with first 95 it is [95, 100). The sum is
  // made in 64 bits, and a count of 0 or less gives an empty range.
  end = count > 0 && first < size ? static_cast<int>(std::min<long long>(static_cast<long long>(first) + count, size)) : 0;
  first = std::max(first, 0);
  if (end < first) end = first;
}

}  // namespace

// ---- properties

CPropPrice::CPropPrice() {
  // These values are assigned by position, so a change in the order of the members of either style
  // struct changes what they set.
  m_stBar = _ST_BARSTYLE{0x000000FF, 0x00FFFFFF, 0x00FF0000, 0x00FFFFFF, 1, 1, 0, 1, 110.0};
  m_stPen = _ST_PENSTYLE{0, 1, 0x000000FF};
}

CPropPrice::~CPropPrice() = default;

CPropPrice& CPropPrice::operator=(const CPropPrice& other) {
  if (this == &other) return *this;
  m_stBar = other.m_stBar;
  m_stPen = other.m_stPen;
  m_stUserMM = other.m_stUserMM;
  m_nWord = other.m_nWord;
  m_nRevFlag = other.m_nRevFlag;
  return *this;
}

// A null pointer leaves the current values in place.
void CPropPrice::SetUserMMVal(_ST_MINMAX_VAL* value) {
  if (value) m_stUserMM = *value;
}

// Writes the property as nested sections, one for each group of settings. LoadUserData finds them
// by tag, so their order here does not matter for reading.
std::string CPropPrice::GetSaveData(void* gate, int indent) {
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  std::string text = tabs + GetSecStartStr("PROP") + ">\n";
  text += GetSaveDataBS(gate, indent + 1);
  text += GetSaveDataPS(gate, indent + 1);
  text += GetSaveDataUM(gate, indent + 1);
  text += GetSaveDataLF(gate, indent + 1);
  text += GetSaveDataRF(gate, indent + 1);
  return text + tabs + GetSecEndStr("PROP");
}

void CPropPrice::LoadUserData(void* node) {
  auto* prop = static_cast<CXmlNode*>(node);
  if (!prop) return;
  // Children with an unknown tag are skipped, and a section that is absent leaves its settings as
  // they were.
  for (CXmlNode* child = prop->GetChildNode(); child; child = child->GetNextNode()) {
    if (TagIs(child, "BARSTYLE")) LoadUserDataBS(child);
    else if (TagIs(child, "PENSTYLE")) LoadUserDataPS(child);
    else if (TagIs(child, "USERMINMAX")) LoadUserDataUM(child);
    else if (TagIs(child, "USELOGFLAG")) LoadUserDataLF(child);
    else if (TagIs(child, "USEREVFLAG")) LoadUserDataRF(child);
  }
}

// ---- price description

CDOBaseData::CDOBaseData() {
  ResetScaleInfo(m_stSavedScale);
  ResetScaleInfo(m_stScale);
  // The price record points at this object's own draw style, so whoever holds the record sees a
  // change of style at once.
  m_stPrice.pDrawStyle = &m_nDrawStyle;
}

CDOBaseData::~CDOBaseData() = default;

CDOBaseData& CDOBaseData::operator=(const CDOBaseData& other) {
  if (this == &other) return *this;
  CDrawObj::operator=(other);
  // The record is copied field by field because pDrawStyle must go on pointing into this object.
  // Taking the other's pointer would show the wrong style and dangle once that object is gone. A
  // field added to the record has to be added here too.
  int* keep = m_stPrice.pDrawStyle;
  m_stPrice.nWord0 = other.m_stPrice.nWord0;
  m_stPrice.nDecimals = other.m_stPrice.nDecimals;
  m_stPrice.nLastIndex = other.m_stPrice.nLastIndex;
  m_stPrice.nTimeType = other.m_stPrice.nTimeType;
  m_stPrice.nTimeGap = other.m_stPrice.nTimeGap;
  m_stPrice.dHigh = other.m_stPrice.dHigh;
  m_stPrice.dLow = other.m_stPrice.dLow;
  m_stPrice.strName = other.m_stPrice.strName;
  m_stPrice.nTag = other.m_stPrice.nTag;
  m_stPrice.nWord9 = other.m_stPrice.nWord9;
  m_stPrice.nDualPrice = other.m_stPrice.nDualPrice;
  m_stPrice.nScaled = other.m_stPrice.nScaled;
  m_stPrice.strText = other.m_stPrice.strText;
  m_stPrice.arrBars = other.m_stPrice.arrBars;
  m_stPrice.nPriceSet = other.m_stPrice.nPriceSet;
  m_stPrice.nWordA = other.m_stPrice.nWordA;
  m_stPrice.nWordB = other.m_stPrice.nWordB;
  m_stPrice.pDrawStyle = keep;
  m_nStoreIndex = other.m_nStoreIndex;
  m_stSavedScale = other.m_stSavedScale;
  m_stScale = other.m_stScale;
  return *this;
}

// ---- price object

CDOPriceBar::CDOPriceBar() {
  m_dwShare = 2;
  // Each slot gets its own pack here, which is why BeLSObj, RemLSAll and GetSaveLSData use the
  // packs without a null test.
  for (auto& pack : m_pLSPack) pack = new CDOLSPack;
}

// The packs, the extra objects and the members of the extra lists are owned by this object and
// deleted here, so nobody else may delete them.
CDOPriceBar::~CDOPriceBar() {
  for (auto& pack : m_pLSPack) delete pack;
  for (auto* extra : m_pExtra) delete extra;
  for (auto& list : m_arrExtra)
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
  ReleaseDrawObj();
}

// Copies the base data only. The packs and extra objects stay with their owner: copying those
// pointers would make two destructors delete the same objects.
CDOPriceBar& CDOPriceBar::operator=(const CDOPriceBar& other) {
  CDOBaseData::operator=(other);
  return *this;
}

// The caller owns the result. It holds the copied bars but has its own packs, without the line
// studies of this object.
CDrawObj* CDOPriceBar::Clone() {
  auto* copy = new CDOPriceBar;
  copy->InitDrawObj(1);
  *copy = *this;
  return copy;
}

// Gives null outside the bars. The pointer leads into the array, so it must not be kept across a
// change of its size.
const _ST_DODPB* CDOPriceBar::Bar(int bar) const {
  return bar >= 0 && bar < m_stPrice.arrBars.GetSize() ? &m_stPrice.arrBars[bar] : nullptr;
}

int* CDOPriceBar::GetUseLogFlag() { return m_pProp ? m_pProp->GetUseLogFlag() : nullptr; }
int* CDOPriceBar::GetUseRevFlag() { return m_pProp ? m_pProp->GetUseRevFlag() : nullptr; }
// Copies out the scale that the last range calculation or reset left behind; nothing is computed
// here.
void CDOPriceBar::GetScaleInfo(_ST_SCALEINFO* info) {
  if (info) *info = m_stScale;
}
// Does nothing on purpose of its empty body: the range of a price object comes from the
// three-argument CalcMinMax, which works on m_stScale.
void CDOPriceBar::CalcMinMax(int, int, _ST_SCALEINFO*, int) {}
int CDOPriceBar::CanIDraw() { return GetDataSize() > 0 ? 1 : 0; }

// A value of -1 means that the referenced object decides. Without such an object, and for other
// negative values, the answer is 0.
int CDOPriceBar::GetPointVal() {
  const int decimals = m_stPrice.nDecimals;
  if (decimals == -1 && m_pRef) return m_pRef->GetPointVal();
  return decimals < 0 ? 0 : decimals;
}

int CDOPriceBar::GetDataSize() { return static_cast<int>(std::max<INT_PTR>(m_stPrice.arrBars.GetSize(), 0)); }

// Hands out the object's own record, not a copy, so writing through the pointer changes this
// object.
int CDOPriceBar::GetPriceInfo(_ST_DODPRICE** info) {
  if (info) *info = &m_stPrice;
  return 1;
}

int CDOPriceBar::GetPriceDatas(int, PriceBars** bars) {
  if (bars) *bars = &m_stPrice.arrBars;
  return 1;
}

int CDOPriceBar::GetPriceData(int, int bar, int code, double& value) {
  // Zeroed before the checks, so a caller that ignores the return value, as GetAverage does, works
  // with 0 for a bar without data.
  value = 0;
  const _ST_DODPB* record = Bar(bar);
  if (!record || !(record->dwFlag & PB_DATA)) return 0;
  const double* v = record->dValue;
  // Codes below PRICE_DERIVED are columns of the bar and are read directly; the others are
  // calculated from the open, high, low, close, volume and amount.
  if (code < PRICE_DERIVED) {
    if (code < 0 || code >= PRICE_CODES) return 0;
    value = v[code];
    return 1;
  }
  // A derived code names a price type (0-7) in its low word.
  const int type = code & 0xFFFF;
  if (type > 7) return 0;
  value = EC_GetPriceVal(type, v[PRICE_OPEN], v[PRICE_HIGH], v[PRICE_LOW], v[PRICE_CLOSE], v[PRICE_VOLUME],
                         v[PRICE_AMOUNT]);
  return 1;
}

// The record is handed out for writing: the bars' columns take it as changed.
_ST_DODPB* CDOPriceBar::GetPriceData(int, int bar) {
  return bar >= 0 && bar < m_stPrice.arrBars.GetSize() ? &m_stPrice.arrBars[bar] : nullptr;
}

// With clear set, the bars are dropped first and the last index and the high and low start afresh.
// Without it, the bars that fit the new size are kept. A size of 0 or less does not resize, so
// with clear set it leaves the array empty.
int CDOPriceBar::ClearData(int size, int clear) {
  if (clear) m_stPrice.arrBars.RemoveAll();
  if (size > 0) m_stPrice.arrBars.SetSize(size, 100);
  if (clear) {
    m_stPrice.nLastIndex = -1;
    m_stPrice.dHigh = m_stPrice.dLow = 0;
  }
  return 1;
}

// ---- ranges

void CDOPriceBar::GetMinMax(int first, int count, double& high, double& low, int& highBar, int& lowBar) {
  // Set from first as passed in, before it is clipped, and kept if no bar changes the extremes.
  highBar = lowBar = first;
  int highCode = PRICE_HIGH, lowCode = PRICE_LOW;
  const int sets = m_stPrice.nPriceSet;
  // With dual prices and neither bit 0x1 nor 0x4 set, the second price set is used if bit 0x2 is
  // present; otherwise no set is chosen and high and low stay as they were.
  if (m_stPrice.nDualPrice && !(sets & 0x1) && !(sets & 0x4)) {
    if (!(sets & 0x2)) return;
    highCode = PRICE_HIGH2;
    lowCode = PRICE_LOW2;
  }
  int end = 0;
  Clip(GetDataSize(), first, end, count);
  for (int i = first; i < end; ++i) {
    const _ST_DODPB& bar = m_stPrice.arrBars[i];
    if (!HasData(bar)) continue;
    // high and low come in as starting values and are only ever widened, so the caller must seed
    // them. The strict comparison keeps the earliest of several equal extremes.
    if (bar.dValue[highCode] > high) {
      high = bar.dValue[highCode];
      highBar = i;
    }
    if (bar.dValue[lowCode] < low) {
      low = bar.dValue[lowCode];
      lowBar = i;
    }
  }
}

double CDOPriceBar::GetAverage(int first, int count, int code) {
  int end = 0;
  Clip(GetDataSize(), first, end, count);
  if (end <= first) return 0.0;
  double sum = 0;
  for (int i = first; i < end; ++i) {
    double v = 0;
    GetPriceData(0, i, code, v);
    sum += v;
  }
  // Divides by the number of bars left after clipping: with 100 bars, first 95 and count 20, the
  // sum of 5 bars is divided by 5. An empty range has returned 0 before this.
  return sum / (end - first);
}

void CDOPriceBar::GetUpDnCnt(int first, int count, int& up, int& down) {
  up = down = 0;
  int end = 0;
  Clip(GetDataSize(), first, end, count);
  // Bar 0 has no predecessor, so the count starts at 1 at the earliest. The first bar of a later
  // range is compared with the one just before the range. Closes of 10, 11, 11 and 9 give one up
  // and one down; equal closes count for neither.
  for (int i = std::max(first, 1); i < end; ++i) {
    double now = 0, before = 0;
    if (!GetPriceData(0, i, PRICE_CLOSE, now) || !GetPriceData(0, i - 1, PRICE_CLOSE, before)) continue;
    if (now > before) ++up;
    else if (now < before) ++down;
  }
}

// Returns 0 when the range had to be cut to the existing bars, but still delivers the values that
// are there. They are appended, so out keeps what it held before. With no bars, max stays at
// -DBL_MAX and min at DBL_MAX.
int CDOPriceBar::GetRangeArray(int code, int first, int count, CArray<double, double>& out, double& max,
                               double& min) {
  max = -DBL_MAX;
  min = DBL_MAX;
  int result = 1;
  if (first < 0) {
    result = 0;
    first = 0;
  }
  long long end = static_cast<long long>(first) + std::max(count, 0);
  if (end > GetDataSize()) {
    result = 0;
    end = GetDataSize();
  }
  for (int i = first; i < end; ++i) {
    double v = 0;
    GetPriceData(0, i, code, v);
    out.Add(v);
    max = std::max(max, v);
    min = std::min(min, v);
  }
  return result;
}

// Finds the high and low of one bar over the price sets in use. With bits 0x1 and 0x2 set, highs
// of 101.2 and 101.3 and lows of 100.8 and 100.9 give 101.3 and 100.8. False means that no set is
// chosen, and the bar must then be skipped.
bool CDOPriceBar::SetExtremes(const _ST_DODPB& bar, int highCode, int lowCode, int highCode2, int lowCode2,
                              double& h, double& l) const {
  const int sets = m_stPrice.nPriceSet;
  // Without dual prices, or with bit 0x4 set, the first pair of codes is used alone.
  if (!m_stPrice.nDualPrice || (sets & 0x4)) {
    h = bar.dValue[highCode];
    l = bar.dValue[lowCode];
    return true;
  }
  bool any = false;
  h = -DBL_MAX;
  l = DBL_MAX;
  if (sets & 0x1) {
    h = std::max(h, bar.dValue[highCode]);
    l = std::min(l, bar.dValue[lowCode]);
    any = true;
  }
  if (sets & 0x2) {
    h = std::max(h, bar.dValue[highCode2]);
    l = std::min(l, bar.dValue[lowCode2]);
    any = true;
  }
  return any;
}

// Common core of the range calculations: qualifies picks the bars and extremes gives the high and
// low of each. The first pass covers all bars, the second the requested ones. The result is then
// remembered, or widened by what was remembered before.
template <class Qualifies, class Extremes>
void CDOPriceBar::ScaleOver(int first, int count, int remember, bool resetIndices, Qualifies qualifies,
                            Extremes extremes) {
  _ST_SCALEINFO& s = m_stScale;
  s.dMax = s.dMax2 = -DBL_MAX;
  s.dMin = s.dMin2 = DBL_MAX;
  // Without the reset, an index keeps its former value unless a bar sets the matching extreme
  // again.
  if (resetIndices) {
    s.nMaxIdx = s.nMinIdx = s.nMax2Idx = s.nMin2Idx = -1;
    s.dZero1 = s.dZero2 = 0;
  }
  const int size = GetDataSize();
  const auto over = [&](int from, int end, double& max, int& maxIdx, double& min, int& minIdx) {
    for (int i = from; i < end; ++i) {
      const _ST_DODPB& bar = m_stPrice.arrBars[i];
      double h = 0, l = 0;
      if (!qualifies(bar) || !extremes(bar, h, l)) continue;
      if (h > max) {
        max = h;
        maxIdx = i;
      }
      if (l < min) {
        min = l;
        minIdx = i;
      }
    }
  };
  over(0, size, s.dMax, s.nMaxIdx, s.dMin, s.nMinIdx);
  int end = 0;
  Clip(size, first, end, count);
  over(first, end, s.dMax2, s.nMax2Idx, s.dMin2, s.nMin2Idx);
  // A remembered pass stores its result as it is and must return here, before the merge with the
  // older scale below.
  if (remember) {
    m_stSavedScale = s;
    return;
  }
  // The scale never gets narrower than the remembered one: a remembered maximum of 105 against a
  // new 103 gives 105, along with its index. After ResetMinMax the remembered range is empty and
  // changes nothing.
  const _ST_SCALEINFO& r = m_stSavedScale;
  if (r.dMax > s.dMax) s.dMax = r.dMax, s.nMaxIdx = r.nMaxIdx;
  if (r.dMin < s.dMin) s.dMin = r.dMin, s.nMinIdx = r.nMinIdx;
  if (r.dMax2 > s.dMax2) s.dMax2 = r.dMax2, s.nMax2Idx = r.nMax2Idx;
  if (r.dMin2 < s.dMin2) s.dMin2 = r.dMin2, s.nMin2Idx = r.nMin2Idx;
}

void CDOPriceBar::CalcMMOHLC(int first, int count, int remember) {
  ScaleOver(first, count, remember, false, HasData, [this](const _ST_DODPB& bar, double& h, double& l) {
    return SetExtremes(bar, PRICE_HIGH, PRICE_LOW, PRICE_HIGH2, PRICE_LOW2, h, l);
  });
}

void CDOPriceBar::CalcMMC(int first, int count, int remember) {
  ScaleOver(first, count, remember, true, HasData, [this](const _ST_DODPB& bar, double& h, double& l) {
    // The same code serves as high and low, so with one price set each bar contributes just its
    // close to both ends of the range.
    return SetExtremes(bar, PRICE_CLOSE, PRICE_CLOSE, PRICE_CLOSE2, PRICE_CLOSE2, h, l);
  });
}

void CDOPriceBar::CalcAvgBar(int first, int count, int remember) {
  ScaleOver(
      first, count, remember, true, [](const _ST_DODPB& bar) { return (bar.dwAvgFlag & 0x1) != 0; },
      [this](const _ST_DODPB& bar, double& h, double& l) {
        return SetExtremes(bar, PRICE_AVG_HIGH, PRICE_AVG_LOW, PRICE_AVG_HIGH2, PRICE_AVG_LOW2, h, l);
      });
}

// The range has to match what the style uses: highs and lows for 0, 2 and 3, closes for 1 and 9,
// averaged values for 10. Another style leaves the scale as it was.
void CDOPriceBar::CalcMinMax(int first, int count, int remember) {
  switch (GetDrawStyle()) {
    case 0:
    case 2:
    case 3: CalcMMOHLC(first, count, remember); break;
    case 1:
    case 9: CalcMMC(first, count, remember); break;
    case 10: CalcAvgBar(first, count, remember); break;
    default: break;
  }
}

// Empties the remembered scale as well; otherwise the next calculation without remember would
// bring the old range back.
void CDOPriceBar::ResetMinMax() {
  ResetScaleInfo(m_stScale);
  m_stSavedScale = m_stScale;
}

void CDOPriceBar::CalcMinMaxEx(int screenFirst, int count, int offset, int remember) {
  const int first = LDUF_GetDataZScr(screenFirst, GetExtraDiff(), offset, 0);
  // A window wholly before or behind the bars gives an empty scale, not the one of the previous
  // window. The remembered scale is kept.
  if (static_cast<long long>(first) + count <= 0 || first >= GetDataSize()) {
    ResetScaleInfo(m_stScale);
    return;
  }
  CalcMinMax(std::max(first, 0), count, remember);
}

// ---- single values

int CDOPriceBar::GetLastData(int, int valid, void** record) {
  for (int i = GetDataSize() - 1; i >= 0; --i) {
    if (valid && !(m_stPrice.arrBars[i].dwFlag & PB_DATA)) continue;
    if (record) *record = &m_stPrice.arrBars[i];
    return 1;
  }
  return 0;
}

double CDOPriceBar::GetLastData(int set, int valid) {
  void* record = nullptr;
  if (!GetLastData(0, valid, &record)) return 0.0;
  const auto* bar = static_cast<const _ST_DODPB*>(record);
  // The second close is used only for set 2 with dual prices; all other requests get the first
  // one.
  return bar->dValue[m_stPrice.nDualPrice && set == 2 ? PRICE_CLOSE2 : PRICE_CLOSE];
}

DWORD CDOPriceBar::GetColor() {
  void* record = nullptr;
  const _ST_BARSTYLE* style = GetBarStyle();
  if (!style || !GetLastData(0, 1, &record)) return 0;
  const auto* bar = static_cast<const _ST_DODPB*>(record);
  // A close equal to the open takes the same colour as a rise.
  return bar->dValue[PRICE_CLOSE] >= bar->dValue[PRICE_OPEN] ? style->clrUL : style->clrDL;
}

int CDOPriceBar::GetFirstData(int, int valid, void** record) {
  for (int i = 0; i < GetDataSize(); ++i) {
    if (valid && !(m_stPrice.arrBars[i].dwFlag & PB_DATA)) continue;
    if (record) *record = &m_stPrice.arrBars[i];
    return 1;
  }
  return 0;
}

// Skips placeholder bars but does not ask for the data flag, unlike GetLastData with valid set.
// When no bar is found it returns 0 and leaves the index alone.
int CDOPriceBar::GetLastDataIndex(int* bar, int) {
  for (int i = GetDataSize() - 1; i >= 0; --i)
    if (!(m_stPrice.arrBars[i].dwFlag & PB_PLACEHOLDER)) {
      if (bar) *bar = i;
      return 1;
    }
  return 0;
}

// A moving average computed step by step: the caller keeps sum and bar between calls, with the
// same period and code, and sets start only on the first. With values 1, 2, 3, 4 and period 3, bar
// 2 gives 6 / 3 = 2 and leaves sum at 5; the next call adds 4 and gives 9 / 3 = 3.
int CDOPriceBar::CalcMA(double& average, double& sum, int& bar, int period, int start, int code, int) {
  const int size = GetDataSize();
  // The first bar with a full period is period - 1. On refusal none of the reference arguments has
  // been changed.
  if (period <= 0 || size < period || bar < period - 1 || bar >= size) return 0;
  const auto value = [&](int i) {
    double v = 0;
    GetPriceData(0, i, code, v);
    return v;
  };
  if (start) {
    sum = 0;
    for (int i = bar - period + 1; i <= bar; ++i) sum += value(i);
  } else {
    sum += value(bar);
  }
  average = sum / period;
  // Takes out the oldest value after the average is formed, so sum holds the last period - 1
  // values that the next call builds on.
  sum -= value(bar - period + 1);
  ++bar;
  return 1;
}

// Reads the column as stored, without a look at the data flag. The fallback is for a missing bar
// or a code that is not a column.
double CDOPriceBar::GetIndexValue(int bar, int code, double fallback) {
  const _ST_DODPB* record = Bar(bar);
  if (!record || code < 0 || code >= PRICE_CODES) return fallback;
  return record->dValue[code];
}

int CDOPriceBar::IsValidIndex(int bar) { return Bar(bar) ? 1 : 0; }

// ---- line studies

int CDOPriceBar::BeLSObj(CDrawObj* obj, int& group) {
  // Asks each pack for the list that would hold this object and then looks for the object itself,
  // since having a list does not mean being in it. group is written only when it is found.
  for (int g = 0; g < 3; ++g) {
    CArray<CDrawObj*, CDrawObj*>* list = m_pLSPack[g]->ListOf(obj);
    if (!list) continue;
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
      if ((*list)[i] == obj) {
        group = g;
        return 1;
      }
  }
  return 0;
}

// A group for which there is no pack is ignored.
void CDOPriceBar::AddLS(int group, CDrawObj* obj) {
  if (CDOLSPack* pack = GetLSPack(group)) pack->AddLS(obj);
}

int CDOPriceBar::RemLS(int group, CDrawObj* obj) {
  CDOLSPack* pack = GetLSPack(group);
  return pack ? pack->RemLS(obj) : 0;
}

int CDOPriceBar::RemLSAll() {
  // Empties the packs but keeps them, so line studies can be added again afterwards.
  for (CDOLSPack* pack : m_pLSPack) pack->Clean();
  return 1;
}

// ---- save and load

std::string CDOPriceBar::GetSaveData(void* gate, int indent) {
  // Line studies are not part of this element; GetSaveLSData writes those of the first pack
  // separately.
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  std::string text = tabs + GetSecStartStr("DOBJ");
  text += GetPropHex("", "type", static_cast<int>(m_dwType));
  text += GetPropHex("", "ashare", static_cast<int>(m_dwShare));
  text += ">\n";
  if (m_pProp) text += m_pProp->GetSaveData(gate, indent + 1);
  return text + tabs + GetSecEndStr("DOBJ");
}

std::string CDOPriceBar::GetSaveLSData(void* gate, int indent) { return m_pLSPack[0]->GetSaveLSInfo(gate, indent); }

void CDOPriceBar::LoadUserData(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  if (!TagIs(element, "DOBJ")) return;
  // The locals start with the present values, so whatever is not replaced by an attribute is
  // written back unchanged.
  int type = static_cast<int>(m_dwType), share = static_cast<int>(m_dwShare);
  GetTransData(type, element->GetParam("type"));
  GetTransData(share, element->GetParam("ashare"));
  m_dwType = static_cast<uint32_t>(type);
  m_dwShare = static_cast<uint32_t>(share);
  // The low 16 bits of the type are the draw style: a type of 0x10003 sets style 3.
  SetDrawStyle(type & 0xFFFF);
  // The property object must exist already, since none is created while loading.
  for (CXmlNode* child = element->GetChildNode(); child; child = child->GetNextNode())
    if (TagIs(child, "PROP") && m_pProp) m_pProp->LoadUserData(child);
}

// ---- settings dialog

int CDOPriceBar::EventDblClk(void* gate, void*) {
  // The dialog lives in a separate module and is found by the name of its export. The cast is not
  // checked, so RunPriceFn has to agree with the exported function. A missing module or export
  // returns -1.
  void* module = SF_GetPropModule();
  using RunPriceFn = int (*)(void*, void*, CDrawObj*, int*);
  auto run = module ? reinterpret_cast<RunPriceFn>(platform::FindExport(module, "RunPrice")) : nullptr;
  if (!run) return -1;
  int params[4] = {1, 0, -1, 0};
  int result = -1;
  try {
    result = run(gate, nullptr, this, params);
  } catch (...) {
    return -1;
  }
  return result;
}
