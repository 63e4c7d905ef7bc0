/*
 * Holds the settings and working data that the areas, charts and tools of one chart share. The
 * constructor fills the default tables, and the destructor frees the areas, the series records,
 * the point buffer and the back bitmap. Options and properties are reached by number: some numbers
 * lead to fields of their own and the rest to a map, through one lookup used by both setter and
 * getter. The print helpers at the end change a value only while the device context is printing.
 */
#include "QNMainProp.h"

#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNToolBase.h"
#include "platform/mfc/dc.h"

IMPLEMENT_DYNAMIC(CQNChartProp, CObject)
IMPLEMENT_DYNAMIC(CQNMainProp, CQNChartProp)

std::string GetDefaultGuiFontName() { return "MS UI Gothic"; }

namespace {

constexpr COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

// String ids of the price-style names, by style code; all but 16 to 19 and
// the derived styles 10 to 15 have a time axis.
constexpr UINT kStyleNameIds[21] = {61190, 61329, 61191, 61192, 61357, 61193, 61391, 61316, 61194, 61195, 61199,
                                    61200, 61201, 61198, 61197, 61203, 61317, 61358, 61202, 61196, 61398};

}  // namespace

// Entries not listed here stay 0, which as a colour is black. The sizes set the limits for every
// index used elsewhere: below 63 for colours, 45 for widths and 41 for line types.
CQNChartProp::CQNChartProp() : m_vnColor(63, 0), m_vnWidth(45, 0), m_vnLineType(41, 0) {
  const std::pair<int, COLORREF> colours[] = {
      {0, Rgb(255, 255, 255)},  {1, Rgb(0, 0, 0)},        {2, Rgb(255, 104, 32)},   {3, Rgb(192, 192, 192)},
      {4, Rgb(192, 192, 192)},  {5, Rgb(255, 0, 0)},      {6, Rgb(255, 0, 0)},      {20, Rgb(255, 255, 255)},
      {21, Rgb(0, 0, 0)},       {22, Rgb(0, 0, 0)},       {23, Rgb(255, 255, 255)}, {24, Rgb(0, 0, 0)},
      {25, Rgb(0, 0, 0)},       {26, Rgb(255, 255, 255)}, {27, Rgb(0, 0, 0)},       {28, Rgb(0, 0, 0)},
      {29, Rgb(255, 0, 255)},   {30, Rgb(0, 255, 0)},     {31, Rgb(255, 0, 0)},     {32, Rgb(0, 0, 0)},
      {42, Rgb(255, 231, 231)}, {43, Rgb(222, 223, 255)}, {44, Rgb(192, 192, 192)}, {45, Rgb(255, 0, 0)},
      {46, Rgb(0, 0, 255)}};
  for (const auto& [index, colour] : colours) m_vnColor[static_cast<size_t>(index)] = colour;
  for (int index : {1, 2, 3, 5, 20, 21, 43}) m_vnWidth[static_cast<size_t>(index)] = 1;
  m_vnLineType[5] = 2;
}

CQNChartProp::~CQNChartProp() = default;

CQNMainProp::CQNMainProp() {
  m_fZoomRate = 1.0;
  // Filled in code order, so a style code is also its position in the table, which is how
  // GetChartStyleName looks it up.
  for (int code = 0; code < 21; ++code)
    m_vStyleTable.push_back({LoadResString(kStyleNameIds[code]), code, ::IsTimeSeriesChartType(code)});
  m_mapOption = {{0, 0},   {1, 0},   {2, 0},   {3, 0},   {4, 1},   {6, 1},   {8, 1},   {9, 1},   {10, 1},
                 {14, 1},  {21, 0},  {22, 1},  {100, 0}, {101, 0}, {102, 0}, {103, 4}, {104, 1}, {105, 3},
                 {106, 3}, {108, 0}, {109, 3}, {111, 1}, {112, 0}, {113, 1}, {115, 0}, {116, 0}, {117, 1},
                 {118, 1}, {200, 0}, {201, 0}, {202, 0}, {203, 0}, {204, 0}, {205, 0}, {206, 0}, {300, 100},
                 {301, 0}, {302, 0}, {400, 1}, {401, 1}, {402, 0}, {500, 0}, {501, 0}, {502, 0}, {504, 1},
                 {505, 1}, {600, 0}, {700, 0}};
  m_mapProperty = {{3, 1},  {10, 0}, {42, 1}, {60, 0}, {61, 0}, {63, 0},
                   {64, 0}, {65, 0}, {66, 0}, {72, 1}, {73, 0}, {90, 0}};
  m_mapAxisFlag = {{0, 1}, {1, 1}};
  m_mapZoomGroup[1] = 0;
  for (int w = 2; w <= 5; ++w) m_mapZoomGroup[w] = 1;
  for (int w = 6; w <= 10; ++w) m_mapZoomGroup[w] = 2;
  for (int w = 11; w <= 16; ++w) m_mapZoomGroup[w] = 3;
  m_pPointBuffer = new POINT[static_cast<size_t>(m_nPointBufferSize)];
  m_pbmpBack = new CBitmap;
  for (QNFontSetting* font : {&m_fontAxis, &m_fontHLPoint, &m_fontStatus}) {
    font->m_strFaceName = GetDefaultGuiFontName();
    font->m_nPointSize = 9;
  }
  BuildBarWidthTable();
}

CQNMainProp::~CQNMainProp() {
  for (CQNChartArea* area : m_aptrArea) delete area;
  m_aptrArea.clear();
  for (auto& [id, record] : m_mapOhlcProp) {
    // Price data with an id of 0 or more is removed through the indicator manager, and the pointer
    // is cleared before the record itself is deleted.
    if (record->m_pOHLCData && record->m_pOHLCData->GetId() >= 0)
      m_objIndiManager.DelOHLCData(record->m_pOHLCData->GetId());
    record->m_pOHLCData = nullptr;
    delete record;
  }
  m_mapOhlcProp.clear();
  delete[] m_pPointBuffer;
  if (m_pbmpBack) m_pbmpBack->DeleteObject();
  delete m_pbmpBack;
}

// ---- ownership ----

CQNOhlcProp* CQNMainProp::GetOhlcProp(int ohlcId) const {
  auto it = m_mapOhlcProp.find(ohlcId);
  return it == m_mapOhlcProp.end() ? nullptr : it->second;
}

// Gives one more than the largest data id in use: ids 0, 1 and 4 lead to 5, so gaps are not
// filled.
int CQNMainProp::GetNextOhlcId() const {
  if (m_mapOhlcProp.empty()) return 0;
  int largest = INT_MIN;
  for (const auto& [id, record] : m_mapOhlcProp)
    if (record->m_pOHLCData) largest = std::max(largest, record->m_pOHLCData->GetId());
  // Records without price data count as id -1.
  return largest == INT_MIN ? 0 : largest + 1;
}

// An id with no record counts as done and also returns TRUE. The map entry is erased together with
// the record, so that GetOhlcProp cannot hand out a deleted one.
BOOL CQNMainProp::RemoveOhlcProp(int ohlcId) {
  auto it = m_mapOhlcProp.find(ohlcId);
  if (it == m_mapOhlcProp.end()) return TRUE;
  m_objIndiManager.DelOHLCData(ohlcId);
  it->second->m_pOHLCData = nullptr;
  delete it->second;
  m_mapOhlcProp.erase(it);
  return TRUE;
}

// The search starts from the current counter, so the id never goes back: a counter of 7 with tools
// up to 12 becomes 13, and with tools up to 3 it becomes 8.
void CQNMainProp::RecalcNextToolId() {
  int largest = m_nNextToolId;
  for (CQNChartArea* area : m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      for (CQNToolBase* tool : chart->m_aptrTool) largest = std::max(largest, tool->m_nToolID);
  m_nNextToolId = largest + 1;
}

// Allocates only when fewer than two points would be spare, and then adds 100 so that the next
// small growth needs no new buffer: 500 visible slots give 600 points. TRUE means that the old
// points are gone and earlier pointers into the buffer are invalid.
BOOL CQNMainProp::EnsurePointBuffer() {
  const int visible = GetVisibleDataCount();
  if (m_nPointBufferSize - 2 >= visible) return FALSE;
  m_nPointBufferSize = visible + 100;
  delete[] m_pPointBuffer;
  m_pPointBuffer = new POINT[static_cast<size_t>(m_nPointBufferSize)];
  return TRUE;
}

std::string CQNMainProp::GetChartStyleName(int style) const {
  if (style < 0 || style >= static_cast<int>(m_vStyleTable.size())) return std::string();
  return m_vStyleTable[static_cast<size_t>(style)].m_strName;
}

CQNChart* CQNMainProp::GetMainChart() const {
  for (CQNChartArea* area : m_aptrArea)
    if (CQNChart* chart = area->GetMainChart()) return chart;
  return nullptr;
}

// ---- options and properties ----

namespace {

// Options kept in fields of their own.
BOOL* FlagOfOption(CQNMainProp& p, int option) {
  // Setter and getter both pass through this switch, so a number added here leaves the map for
  // both at once. Option, which reads only the map, would then no longer see it.
  switch (option) {
    case 17: return &p.m_bGridIs3D;
    case 20: return &p.m_bShowLastValue;
    case 60: return &p.m_bMonthlyTimeSepShow;
    case 61: return &p.m_bWeeklyTimeSepShow;
    case 63: return &p.m_bDailyYearSepShow;
    case 64: return &p.m_bDailyMonthSepShow;
    case 65: return &p.m_bDailyWeekSepShow;
    case 66: return &p.m_bMinuteTimeSepShow;
    default: return nullptr;
  }
}

int* FieldOfProperty(CQNMainProp& p, int property) {
  switch (property) {
    case 0: return &p.m_bShowIndiName;
    case 1: return &p.m_bShowIndiValue;
    case 4: return &p.m_bShowSymbolName;
    case 30: return &p.m_bBackPictureShow;
    case 35: return &p.m_bHorGridShow;
    case 36: return &p.m_bVerGridShow;
    case 50: return &p.m_bLeftYAxisShow;
    case 51: return &p.m_bRightYAxisShow;
    case 52: return &p.m_bXAxisShow;
    case 53: return &p.m_bShowPeriodUnit;
    case 54: return &p.m_bXAxisShowLastTime;
    case 70: return &p.m_bShowHighLowPoint;
    case 80: return &p.m_bProperty80;
    case 81: return &p.m_nProperty81;
    case 82: return &p.m_nProperty82;
    case 83: return &p.m_nProperty83;
    case 84: return &p.m_nProperty84;
    case 85: return &p.m_bProperty85;
    default: return nullptr;
  }
}

}  // namespace

// Returns TRUE only when option 113 ends up on through option 5 or 113, the branch that also drops
// the extra slots on the right; every other case returns FALSE.
BOOL CQNMainProp::SetChartOption(int option, int value) {
  if (BOOL* flag = FlagOfOption(*this, option)) {
    *flag = value;
    return FALSE;
  }
  switch (option) {
    case 12: m_dVerMargin = value / 100.0; return FALSE;
    case 107: m_dPercentScale = value ? 100 : 0; return FALSE;
    case 116: {
      const bool changed = Option(116) != value;
      m_mapOption[116] = value;
      if (changed) BuildBarWidthTable();
      return FALSE;
    }
    case 5:
    case 113: {
      // Setting option 5, to whatever value, turns 113 on as well, while 113 itself is reduced to
      // 0 or 1.
      if (option == 5) {
        m_mapOption[5] = value;
        m_mapOption[113] = 1;
      } else {
        m_mapOption[113] = value ? 1 : 0;
      }
      if (m_mapOption[113] != 1) return FALSE;
      // Automatic axes: every chart's y scale follows the data again.
      for (CQNChartArea* area : m_aptrArea)
        for (CQNChart* chart : area->m_aptrChart)
          if (chart->m_pIndicator) chart->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "0");
      m_mapOption[112] = 0;
      m_nRightExtraDataCount = 0;
      return TRUE;
    }
    default: m_mapOption[option] = value; return FALSE;
  }
}

// Reading an unknown option gives 0 and adds it to the map, which is why this method is not const.
int CQNMainProp::GetChartOption(int option) {
  if (BOOL* flag = FlagOfOption(*this, option)) return *flag;
  // The margin is kept as a fraction, so it must be rounded: 29 is stored as 0.29, and 0.29 * 100
  // comes out just under 29, which a plain cast would cut to 28.
  if (option == 12) return static_cast<int>(std::lround(m_dVerMargin * 100));
  if (option == 107) return static_cast<int>(m_dPercentScale);
  return m_mapOption[option];
}

// Looks only in the map and adds nothing. Options 12 and 107 and those with a field of their own
// have to be read with GetChartOption.
int CQNMainProp::Option(int option) const {
  auto it = m_mapOption.find(option);
  return it == m_mapOption.end() ? 0 : it->second;
}

void CQNMainProp::SetChartProperty(int property, int value) {
  if (int* field = FieldOfProperty(*this, property))
    *field = value;
  else
    m_mapProperty[property] = value;
}

int CQNMainProp::GetChartProperty(int property) {
  if (int* field = FieldOfProperty(*this, property)) return *field;
  return m_mapProperty[property];
}

// ---- print scaling ----

COLORREF CQNMainProp::GetPrintColor(CDC* dc, COLORREF color) const {
  // A printer with one bit per pixel has no shades, so every colour becomes black, unless colour 0
  // is black itself.
  if (dc && dc->IsPrinting() && m_vnColor[0] != 0 && dc->GetDeviceCaps(BITSPIXEL) == 1) return 0;
  return color;
}

// Only solid pens (style 0) are widened, since a plain GDI pen with a dash style loses its dashes
// when it is wider than 1.
int CQNMainProp::GetPrintLineWidth(int width, CDC* dc, int penStyle) const {
  if (dc && dc->IsPrinting() && m_nPrintScale > 0 && penStyle == 0) return width * m_nPrintScale;
  return width;
}

// Works in thirds of the print scale: 9 at a scale of 8 becomes 72 / 3 = 24. The floor of 1 keeps
// small values from vanishing, as 1 at a scale of 2 would give 0.
int CQNMainProp::GetPrintFontScale(int value, CDC* dc, BOOL keep) const {
  if (dc && dc->IsPrinting() && m_nPrintScale >= 1 && !keep) return std::max(1, value * m_nPrintScale / 3);
  return value;
}

int CQNMainProp::GetPrintScaledValue(int value, CDC* dc) const {
  if (dc && dc->IsPrinting() && m_nPrintScale > 0) return value * m_nPrintScale;
  return value;
}
