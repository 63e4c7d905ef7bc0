/*
 * Implements plotted data series for a chart together with their style properties. A plot keeps
 * its values in an array, and its look in a property object that writes itself as text and reads
 * itself back from XML nodes. To show a value, a bar or mouse position becomes a data index, the
 * entry is fetched with a bounds check, formatted with the decimals of the object or its axis, and
 * drawn or added as a row. The range methods write into a scale record that the caller passes in.
 */
#include "Plot.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "AxisUnit.h"
#include "DateHelpers.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "CtrlCfg.h"
#include "GateWnd.h"
#include "MsgFormat.h"
#include "NumHelpers.h"
#include "ObjKinds.h"
#include "PriceBar.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/mfc/dc.h"

namespace kvc {

// The nudge makes a tie round outward when printed: 0.125 at two decimals would give "0.12" under
// round-half-to-even, but gives "0.13" once 1e-12 is added. Zero and NaN pass through unchanged.
double AwayFromZero(double value) { return value > 0 ? value + 1e-12 : (value < 0 ? value - 1e-12 : value); }

std::string FormatNumber(double value, int decimals) {
  // With 2 decimals the default text "%%.%df" becomes "%.2f", which is then the format for the
  // value itself.
  std::string format = FormatMessage("D-00027", "%%.%df", std::max(decimals, 0));
  // The message text can differ from the default, and snprintf below passes exactly one double. A
  // format with other conversions would read arguments that are not there, so it is replaced by a
  // plain one.
  if (Conversions(format) != "f") format = "%." + std::to_string(std::max(decimals, 0)) + "f";
  char buf[400];
  std::snprintf(buf, sizeof buf, format.c_str(), AwayFromZero(value));
  return buf;
}

// Returns the start of the next line: the same x, moved down by the height of the text. When
// nothing is drawn the point comes back unchanged, so an empty text takes up no line.
CPoint DrawPopupLine(_ST_DRAW_PARAM* param, CPoint point, const std::string& text, DWORD colour) {
  if (!param || !param->pDC || text.empty()) return point;
  CDC* dc = param->pDC;
  const CSize h = dc->GetTextExtent("H", 1);
  const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(colour);
  // The text is indented by the width of one "H"; the returned point leaves the indent out, so
  // stacked lines do not drift to the right.
  CRect box(point.x + h.cx, point.y, point.x + h.cx + size.cx + 1, point.y + size.cy);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  return CPoint(point.x, point.y + size.cy);
}

// Gives 0 when there is no parameter, no gate window or no configuration, so callers can add the
// result without a test.
int DisplaySpacing(_ST_DRAW_PARAM* param) {
  CGateWnd* gate = param ? GateOf(param->pWnd) : nullptr;
  return gate && gate->GetCtrlCfg() ? gate->GetCtrlCfg()->m_nDispExtra : 0;
}

void AddDWRow(_ST_DRAW_PARAM* param, const std::string& text, DWORD colour) {
  if (!param) return;
  _ST_DW_DATA row;
  row.m_strText = text;
  row.m_clrText = colour;
  param->arrDWData.Add(row);
}

}  // namespace kvc

namespace {

// The visible entries first .. first + count - 1 clipped to size: [from, to).
void VisibleSpan(int size, int first, int count, int& from, int& to) {
  // Computed in 64 bits because first + count can exceed an int. With size 10, first -2 and count
  // 5 the span is [0, 3); with first 8 it is [8, 10); with first 12 it is empty at [12, 12).
  from = std::max(first, 0);
  const long long end = static_cast<long long>(first) + std::max(count, 0);
  to = static_cast<int>(std::min<long long>(end, size));
  if (to < from) to = from;
}

}  // namespace

// ---- property objects

CPropPlot::CPropPlot() {
  // Colours are COLORREF values with red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
  m_stSingle.draw = 0;
  m_stSingle.style = 0;
  m_stSingle.weight = 1;
  m_stSingle.clr = 0x0000FF;
  m_stSingle.useSB = 0;
  m_stSingle.clrSBUp = 0x0000FF;
  m_stSingle.clrSBDn = 0xFF0000;
  m_stSingle.alpha = 110.0;
}

CPropPlot::~CPropPlot() { delete m_pFlag; }

// The flag record is copied by value into one that this object owns. Copying the pointer would
// make both destructors delete the same record.
CPropPlot& CPropPlot::operator=(const CPropPlot& other) {
  if (this == &other) return *this;
  m_stSingle = other.m_stSingle;
  m_stStyle = other.m_stStyle;
  if (other.m_pFlag) {
    if (m_pFlag) *m_pFlag = *other.m_pFlag;
    else m_pFlag = new _ST_FLAGSTYLE(*other.m_pFlag);
  }
  return *this;
}

// Makes the flag record if there is none, otherwise resets the existing one to its defaults, then
// marks it as shown. A pointer to the record obtained earlier stays valid.
void CPropPlot::SetShowFlagStyle() {
  if (!m_pFlag) m_pFlag = new _ST_FLAGSTYLE;
  *m_pFlag = _ST_FLAGSTYLE{};
  m_pFlag->showValid = 1;
  m_pFlag->show = 1;
}

// Writes one PROP element with attributes only. Without a single style and a flag record there is
// nothing to write and the result is empty, not an empty element.
std::string CPropPlot::GetSaveData(void*, int indent) {
  _ST_SINGLESTYLE* single = GetSingleSty();
  _ST_FLAGSTYLE* flag = GetFlagStyle();
  if (!single && !flag) return {};
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  const std::string pre = "\r\n" + tabs + "\t";
  std::string text = tabs + GetSecStartStr("PROP");
  if (single) {
    text += GetPropStr(pre, "draw", single->draw);
    text += GetPropStr(pre, "style", single->style);
    text += GetPropStr(pre, "weight", single->weight);
    text += GetPropClr(pre, "clr", single->clr);
    text += GetPropStr(pre, "alpha", single->alpha, 2);
    if (single->useSB) {
      text += GetPropClr(pre, "clrSBUp", single->clrSBUp);
      text += GetPropClr(pre, "clrSBDn", single->clrSBDn);
    }
  }
  if (flag) {
    if (flag->ignore) text += GetPropStr(pre, "ignore", 1);
    // IsHidden looks at show only while showValid is set, so show is written only in that case. A
    // plot that is shown normally gets neither attribute.
    if (!flag->showValid) text += GetPropStr(pre, "valid-show", 0);
    else if (!flag->show) text += GetPropStr(pre, "show", 0);
  }
  return text + GetSecEndStr();
}

// Reads the attributes GetSaveData writes into the records that already exist; it creates none, so
// an object without a flag record takes no flag attributes.
void CPropPlot::LoadUserData(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  _ST_SINGLESTYLE* single = GetSingleSty();
  _ST_FLAGSTYLE* flag = GetFlagStyle();
  if (!element || (!single && !flag)) return;
  if (single) {
    const std::string draw = element->GetParam("draw");
    if (!draw.empty()) SF_GetDecodeInfo(draw.c_str(), single->draw);
    GetTransData(single->style, element->GetParam("style"));
    GetTransData(single->weight, element->GetParam("weight"));
    GetTransData(single->clr, element->GetParam("clr"));
    GetTransData(single->alpha, element->GetParam("alpha"));
    // useSB is not an attribute of the element: the value the object already has decides whether
    // the two extra colours are read, just as it decides whether they are written.
    if (single->useSB) {
      GetTransData(single->clrSBUp, element->GetParam("clrSBUp"));
      GetTransData(single->clrSBDn, element->GetParam("clrSBDn"));
    }
  }
  if (flag) {
    GetTransData(flag->showValid, element->GetParam("valid-show"));
    GetTransData(flag->show, element->GetParam("show"));
    GetTransData(flag->ignore, element->GetParam("ignore"));
  }
}

CPropPlotLine::~CPropPlotLine() = default;
CPropAccumVol::~CPropAccumVol() = default;
CPropPlot4NT::~CPropPlot4NT() = default;
CPropEmpty::~CPropEmpty() = default;

// ---- CDOPlot

CDOPlot::~CDOPlot() = default;

// The copy is allocated with new and belongs to the caller. It is initialised before the
// assignment, so the copied state is written last.
CDrawObj* CDOPlot::Clone() {
  auto* copy = new CDOPlot;
  copy->InitDrawObj(1);
  *copy = *this;
  return copy;
}

CDOPlot& CDOPlot::operator=(const CDOPlot& other) {
  if (this != &other) CDrawObj::operator=(other);
  return *this;
}

// Unlike the PROP element, SINGLE has content: the start tag is closed with ">" after the
// attributes, and the property object writes itself one level deeper.
std::string CDOPlot::GetSaveData(void* gate, int indent) {
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  const std::string pre = "\r\n" + tabs + "\t";
  std::string text = tabs + GetSecStartStr("SINGLE");
  text += GetPropStr(pre, "type", GetType() & 0xFFFF);
  text += GetPropStr(pre, "name", GetName());
  // The sign is turned around in the saved text: an m_nShift of -26 is written as 26, so a reader
  // has to negate it again.
  text += GetPropStr(pre, "shift", -m_nShift);
  text += GetPropHex(pre, "didx", m_nDataIndex);
  const int* zero = GetForceZero();
  if (zero && *zero) text += GetPropStr(pre, "force-zero", *zero);
  text += ">\n";
  if (m_pProp) text += m_pProp->GetSaveData(gate, indent + 1);
  return text + tabs + GetSecEndStr("SINGLE");
}

// An object without a flag record counts as visible. With one, ignore hides it whatever the other
// fields say, and a zero show hides it only while showValid is set.
int CDOPlot::IsHidden() const {
  const _ST_FLAGSTYLE* flag = GetFlagStyle();
  return flag && (flag->ignore || (flag->showValid && !flag->show)) ? 1 : 0;
}

// Gives 0, which is black, when the object has no single style.
DWORD CDOPlot::SingleColour() const {
  const _ST_SINGLESTYLE* single = GetSingleSty();
  return single ? single->clr : 0;
}

int CDOPlot::Decimals() { return GetPointVal(); }

// An indicator whose definition gives no decimals shows its price's, and
// its values within ±0.005 (MACD on a yen pair) would read "0.001" and
// "0.002" beside an axis that labels them 0.0045 and 0.0000; a value of 2
// decimals (Momentum) on a dollar pair would read "0.00". The axis shows
// the decimals its objects and its step need.
int CDOPlot::ShownDecimals(CWnd* wnd, CAxisUnit* axis) {
  // The result is never below the object's own decimals: 2 of its own and 4 from the axis give 4.
  // A null axis, or one that is not a Y axis, leaves the object's own number.
  const int own = Decimals();
  auto* y = dynamic_cast<CAxisUnitY*>(axis);
  return y ? std::max(own, y->ShownDecimals(wnd)) : own;
}

// The texts of a draw record's panel take the object's own axis: the
// record's axis is that of whichever object drew last.
int CDOPlot::ShownDecimals(_ST_DRAW_PARAM* param) { return ShownDecimals(param ? param->pWnd : nullptr, GetAxisY()); }

std::string CDOPlot::GroupedValue(double value, int decimals) {
  std::string grouped;
  EC_GetCommaStr(Double2String(value, decimals).c_str(), grouped);
  return grouped;
}

// ---- CDOPlotLine

CDOPlotLine::~CDOPlotLine() = default;

CPropObj* CDOPlotLine::CreatePropObj() {
  auto* prop = new CPropPlotLine;
  // Gives the new property a flag record marked as shown, which the visibility test and the saving
  // and loading of the visibility attributes work on.
  prop->SetShowFlagStyle();
  return prop;
}

// The base part is assigned first, then the fields of this class. The values are copied into this
// object's own array, so later changes to one line do not reach the other.
CDOPlotLine& CDOPlotLine::operator=(const CDOPlotLine& other) {
  if (this == &other) return *this;
  CDOPlot::operator=(other);
  m_nWord = other.m_nWord;
  m_nForceZero = other.m_nForceZero;
  m_arrData.Copy(other.m_arrData);
  return *this;
}

// Equal texts get the same pointer. Nodes of a std::set do not move when others are inserted, so a
// returned pointer stays valid; nothing is ever removed, so each distinct text takes memory until
// the process ends. The lock covers both the insertion and taking the address.
const std::string* CPointLabel::Shared(const std::string& text) {
  static std::mutex mutex;
  static auto* texts = new std::set<std::string>;  // lives as long as the process
  std::lock_guard lock(mutex);
  return &*texts->insert(text).first;
}

// Returns a copy, so a later resize of the array cannot invalidate what the caller holds. An index
// outside the data gives nullopt, which lets callers pass converted positions without checking
// them.
std::optional<_ST_DODPL> CDOPlotLine::Entry(int index) const {
  if (index < 0 || index >= m_arrData.GetSize()) return std::nullopt;
  return m_arrData.GetAt(index);
}

// Entry i belongs to price bar i + m_nShift, the pairing GetDebugReport also uses.
int CDOPlotLine::DataIndex(int bar) const { return EC_GetDataZScr(bar, 0, m_nShift, 0); }

// A negative size is taken as 0, since CArray does not accept one.
void CDOPlotLine::SetSize(int size) { m_arrData.SetSize(size < 0 ? 0 : size); }

// Goes over the data twice: all entries for the overall range, then the visible span for the
// second one. Entries without bit 0 of nFlag hold no usable value and are left out. The record is
// not reset here, so it must hold a starting range on entry.
void CDOPlotLine::CalcMinMax(int start, int count, _ST_SCALEINFO* info, int) {
  if (!info) return;
  const int size = GetDataSize();
  for (int i = 0; i < size; ++i) {
    if (!(m_arrData[i].nFlag & 1)) continue;
    kvc::WidenMax(*info, false, m_arrData[i].dValue, i);
    kvc::WidenMin(*info, false, m_arrData[i].dValue, i);
  }
  int from = 0, to = 0;
  VisibleSpan(size, start, count, from, to);
  for (int i = from; i < to; ++i) {
    if (!(m_arrData[i].nFlag & 1)) continue;
    kvc::WidenMax(*info, true, m_arrData[i].dValue, i);
    kvc::WidenMin(*info, true, m_arrData[i].dValue, i);
  }
  const _ST_SINGLESTYLE* single = GetSingleSty();
  // With draw 1 the range is stretched down to include zero: a minimum of 3 becomes 0, while one
  // of -2 stays. This has to follow both passes, which may still change the minima.
  if (m_nForceZero && single && single->draw == 1) {
    if (info->dMin > 0) info->dMin = 0;
    if (info->dMin2 > 0) info->dMin2 = 0;
  }
}

// Turns a screen position into a data index before asking for the range. If the window begins
// behind the last entry, info is left untouched. The sum is made in 64 bits so that a large count
// cannot overflow.
void CDOPlotLine::CalcMinMaxEx(int screenFirst, int count, int firstVisible, _ST_SCALEINFO* info, int flag) {
  const int index = EC_GetDataZScr(screenFirst, firstVisible, m_nShift, 0);
  if (static_cast<long long>(index) + count >= 0 && index < GetDataSize())
    CalcMinMax(std::max(index, 0), count, info, flag);
}

// Searches strictly after or before index, so the entry at index itself is never the answer. On
// failure it returns 0 and leaves out as it was.
int CDOPlotLine::FindValidIdx(int& out, int index, int forward) {
  const int size = GetDataSize();
  if (size <= 0 || index < 0 || index >= size) return 0;
  if (forward) {
    for (int i = index + 1; i < size; ++i)
      if (m_arrData[i].nFlag == 1) return out = i, 1;
  } else {
    for (int i = index - 1; i >= 0; --i)
      if (m_arrData[i].nFlag == 1) return out = i, 1;
  }
  return 0;
}

// With valid zero the last entry counts whatever its flag; otherwise the search goes back to the
// last valid one. No data and no valid entry both give 0, which a caller cannot tell from a real
// value of 0.
double CDOPlotLine::GetLastData(int, int valid) {
  const int size = GetDataSize();
  if (size <= 0) return 0;
  if (!valid) return m_arrData[size - 1].dValue;
  for (int i = size - 1; i >= 0; --i)
    if (m_arrData[i].nFlag & 1) return m_arrData[i].dValue;
  return 0;
}

// An empty result means there is no value at this index. DrawPopup then keeps its point and
// GetDWData adds no row.
std::string CDOPlotLine::ValueText(int index, int decimals) {
  const std::optional<_ST_DODPL> entry = Entry(index);
  if (!entry || !(entry->nFlag & 1)) return {};
  return kvc::FormatMessage("D-00029", "[ %s : %s ]", GetName().c_str(), GroupedValue(entry->dValue, decimals).c_str());
}

// Works from the mouse position: the x pixel becomes a position on the X axis, and that becomes a
// data index. An empty text is returned if one of these steps fails.
std::string CDOPlotLine::GetTipText(_ST_DRAW_PARAM* param, CDrawObj*, CPoint point) {
  if (!param || !param->pAxisX || !param->pRect) return {};
  auto* axis = dynamic_cast<CAxisUnitX*>(param->pAxisX);
  if (!axis) return {};
  int pos = 0;
  if (!axis->GetPos2Index(param->pWnd, param->nStart, param->pRect->left, point.x, pos, 0, 0)) return {};
  const int index = EC_GetDataZScr(pos, param->nIdxOffset, m_nShift, 0);
  const std::optional<_ST_DODPL> entry = Entry(index);
  if (!entry) return {};
  std::string text = kvc::FormatMessage("D-10401", "[ %s ]", GetName().c_str());
  // The date and time come from the price data the plot belongs to.
  CDrawObj* price = m_pRef;
  _ST_DODPRICE* info = nullptr;
  if (price && price->GetPriceInfo(&info) && info) {
    // The price bar is looked up with shift 0 and the value with m_nShift, so for a shifted plot
    // the date is that of the bar under the mouse, not of the bar the value was computed for.
    const int bar = EC_GetDataZScr(pos, param->nIdxOffset, 0, 0);
    if (const _ST_DODPB* record = price->GetPriceData(0, bar)) {
      std::string date;
      ConvertDate2Str(info->nTimeType, static_cast<int>(record->dValue[PRICE_DATE]), date);
      text += "\n" + kvc::FormatMessage("D-00044", "Date : %s", date.c_str());
      // The time line is added only for time types 0 to 2.
      if (info->nTimeType >= 0 && info->nTimeType <= 2) {
        const int t = static_cast<int>(record->dValue[PRICE_TIME]);
        // The time is packed as HHMMSS: 93005 gives 93005 / 10000 = 9, 930 % 100 = 30 and 5, shown
        // as "9:30:05".
        text += "\n" + kvc::FormatMessage("D-00005", "Time : %d:%02d:%02d", t / 10000, t / 100 % 100, t % 100);
      }
    }
  }
  text += "\n" + kvc::FormatMessage("D-10400", "Data : %s", Double2String(entry->dValue, ShownDecimals(param)).c_str());
  return text;
}

// Here bar is used directly as the index into the data, whereas DrawPopup and GetDWData go through
// DataIndex. The returned point is moved right by the text and half the display spacing, so the
// next object's text follows on the same line.
CPoint CDOPlotLine::DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD, int bar) {
  const std::optional<_ST_DODPL> entry = Entry(bar);
  if (!param || !param->pDC || !entry || !(entry->nFlag & 1)) return point;
  std::string grouped;
  const std::string buf = kvc::FormatNumber(entry->dValue, ShownDecimals(param));
  EC_GetCommaStr(buf.c_str(), grouped);
  const std::string text = kvc::FormatMessage("D-00029", "[ %s : %s ]", GetName().c_str(), grouped.c_str());
  CDC* dc = param->pDC;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(SingleColour());
  const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  CRect box(point.x, point.y, point.x + size.cx + 1, point.y + size.cy);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  return CPoint(point.x + size.cx + kvc::DisplaySpacing(param) / 2, point.y);
}

CPoint CDOPlotLine::DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) {
  return kvc::DrawPopupLine(param, point, ValueText(DataIndex(bar), ShownDecimals(param)), SingleColour());
}

// Returns 0 when the bar has no value, so the caller can tell whether this object has something to
// show.
int CDOPlotLine::GetDWData(_ST_DRAW_PARAM* param, int bar) {
  const std::string text = ValueText(DataIndex(bar), ShownDecimals(param));
  if (text.empty()) return 0;
  kvc::AddDWRow(param, text, SingleColour());
  return 1;
}

void CDOPlotLine::DrawLastData(_ST_DRAW_PARAM* param, int side) {
  const int size = GetDataSize();
  const _ST_SINGLESTYLE* single = GetSingleSty();
  if (size <= 0 || !single || IsHidden() || !param || !param->pDC || !param->pRect) return;
  // The axis of the draw record comes first and the object's own is the fallback. An axis that is
  // not a Y axis ends the drawing.
  auto* axis = dynamic_cast<CAxisUnitY*>(param->pAxisY ? param->pAxisY : GetAxisY());
  if (!axis) return;
  DWORD colour = single->clr;
  LDUF_GetSelColor(GetDrawStatus(), colour);
  auto* gate = dynamic_cast<CGateWnd*>(param->pWnd);
  const int* log = GetUseLogFlag();
  const int* rev = GetUseRevFlag();
  // The label lies in the strip of the side asked for (1 right of the
  // chart, else left of it), as the price's does.
  axis->DrawLastValEx(param->pDC, kvc::AwayFromZero(m_arrData[size - 1].dValue), ShownDecimals(param->pWnd, axis),
                      gate ? gate->GetSysFont() : nullptr, colour, side, *param->pRect, param->pWnd, log ? *log : 0,
                      rev ? *rev : 0);
}

std::string CDOPlotLine::GetDebugReport(CDrawObj*) {
  std::string text = " < " + GetName() + " >\n";
  char buf[128];
  for (int i = 0; i < GetDataSize(); ++i) {
    int date = 0;
    _ST_DODPB* bar = m_pRef ? m_pRef->GetPriceData(0, i + m_nShift) : nullptr;
    // The stored date counts years from 1900: 1240105 + 19000000 = 20240105. Where no price bar
    // matches, the date stays 0 and prints as "00000000".
    if (bar) date = static_cast<int>(bar->dValue[PRICE_DATE]) + 19000000;
    if (m_arrData[i].nFlag == 1) std::snprintf(buf, sizeof buf, "%08d\t:%.15f\n", date, m_arrData[i].dValue);
    else std::snprintf(buf, sizeof buf, "%08d\t: invalid\n", date);
    text += buf;
  }
  return text;
}

std::string CDOPlotLine::GetDataWithHTML(int first, int last) {
  std::string text = "<td>\n<table cellspacing=1 bgColor=\"green\">\n";
  text += "<tr bgColor=\"white\">\n";
  text += "<td>名前 : " + GetName();
  text += "</td>\n</tr>\n";
  text += "<tr bgColor=\"white\"><td>データ</td>\n";
  text += "</tr>\n";
  char buf[128];
  // Both ends are included. An index outside the data or an invalid entry still gets a row with
  // "---", so the table has last - first + 1 data rows whatever the plot holds.
  for (int i = first; i <= last; ++i) {
    text += "<tr bgColor=\"white\">\n";
    const std::optional<_ST_DODPL> entry = Entry(i);
    if (entry && (entry->nFlag & 1)) {
      std::snprintf(buf, sizeof buf, "<td>%.*f</td>\n", std::max(Decimals(), 0), entry->dValue);
      text += buf;
    } else {
      text += "<td>---</td>\n";
    }
    text += "</tr>\n";
  }
  return text + "</table>\n</td>\n";
}

namespace kvc {
// The "type" and "didx" of an element: the data index taken only when the
// type decodes to the object's draw style.
void ReadPlotIndex(CDrawObj* obj, void* element) {
  auto* node = static_cast<CXmlNode*>(element);
  if (!obj || !node) return;
  // Both numbers start at -1, so if decoding stores nothing, an index is not taken over and the
  // object keeps the one it has.
  int type = -1;
  SF_GetDecodeInfo(node->GetParam("type").c_str(), type);
  if (type != obj->GetDrawStyle()) return;
  int index = -1;
  SF_GetDecodeInfo(node->GetParam("didx").c_str(), index);
  if (index >= 0) obj->SetDataIndex(index);
}
}  // namespace kvc

void CDOPlotLine::SetUserData(void*, void* element) { kvc::ReadPlotIndex(this, element); }

// ---- CDOPlotBaseLine, CDOCandleBar

CDOPlotBaseLine::~CDOPlotBaseLine() = default;

CDOPlotBaseLine& CDOPlotBaseLine::operator=(const CDOPlotBaseLine& other) {
  if (this == &other) return *this;
  CDOPlot::operator=(other);
  m_dBase = other.m_dBase;
  return *this;
}

// Makes the property without calling SetShowFlagStyle, unlike CDOPlotLine.
CPropObj* CDOPlotBaseLine::CreatePropObj() { return new CPropPlotLine; }

CDOCandleBar::~CDOCandleBar() = default;

// ---- CDOAccumVol

CDOAccumVol::~CDOAccumVol() = default;

void CDOAccumVol::SetSize(int size) { m_arrData.SetSize(size < 0 ? 0 : size); }

CDOAccumVol& CDOAccumVol::operator=(const CDOAccumVol& other) {
  if (this == &other) return *this;
  CDOPlot::operator=(other);
  m_nWord = other.m_nWord;
  m_arrData.Copy(other.m_arrData);
  return *this;
}

// The bands do not belong to single bars, so start and count are not used and each volume widens
// the overall and the visible range alike.
void CDOAccumVol::CalcMinMax(int, int, _ST_SCALEINFO* info, int) {
  if (!info) return;
  for (int i = 0; i < GetDataSize(); ++i) {
    for (bool visible : {false, true}) {
      kvc::WidenMax(*info, visible, m_arrData[i].dVolume, i);
      kvc::WidenMin(*info, visible, m_arrData[i].dVolume, i);
    }
  }
  // Set after the loop because the loop has moved the minima to the smallest volume; the scale is
  // to begin at 0.
  info->dMin = info->dMin2 = 0;
}

// The band index is not checked, so it must lie in 0 .. GetDataSize() - 1. Prices use d decimals
// and the volume none.
std::string CDOAccumVol::BandText(int band, int d) {
  const _ST_DODACCUMVOL& b = m_arrData[band];
  return kvc::FormatMessage("D-10500", "%s ~ %s : %s", Double2String(b.dHigh, d).c_str(),
                            Double2String(b.dLow, d).c_str(), Double2String(b.dVolume, 0).c_str());
}

CPoint CDOAccumVol::DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int) {
  const int d = ShownDecimals(param);
  // Each call returns the point below its line, which feeds the next one, so the bands are stacked
  // and the final point lies below them all.
  for (int i = 0; i < GetDataSize(); ++i) point = kvc::DrawPopupLine(param, point, BandText(i, d), 0);
  return point;
}

int CDOAccumVol::GetDWData(_ST_DRAW_PARAM* param, int) {
  if (GetDataSize() <= 0) return 0;
  const int d = ShownDecimals(param);
  for (int i = 0; i < GetDataSize(); ++i) kvc::AddDWRow(param, BandText(i, d), 0);
  return 1;
}

// Prints the bounds and volume with 15 decimals, independent of the decimals shown in the chart,
// and the number of sub-entries of each band.
std::string CDOAccumVol::GetDebugReport(CDrawObj*) {
  std::string text = " < " + GetName() + " >\n";
  char buf[256];
  for (int i = 0; i < GetDataSize(); ++i) {
    const _ST_DODACCUMVOL& b = m_arrData[i];
    std::snprintf(buf, sizeof buf, "[ %04d ] %.15f ~ %.15f : %.15f [ Count : %d ]\n", i, b.dHigh, b.dLow, b.dVolume,
                  static_cast<int>(b.arrSub.GetSize()));
    text += buf;
  }
  return text;
}
