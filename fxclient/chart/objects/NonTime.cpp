/*
 * Computes scale ranges, popup and tip texts, data-window rows and debug reports for chart objects
 * whose records live in m_arrData. Range calls from the classes with a top and a bottom per record
 * meet in ScaleRecords, which takes a small callback that reads one record or rejects it; the
 * reversal cycle runs its own loop because its two averages go to two scales. The text methods
 * fetch a record through At, format its values and pass the finished line to a kvc helper.
 * CDOSimpleBar also applies m_nShift, so a bar number has to be turned into a record index before
 * its popup, data-window or tip text reads a record.
 */
#include "NonTime.h"

#include <algorithm>
#include <cstdio>

#include "AxisUnit.h"
#include "DateHelpers.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "MsgFormat.h"
#include "NumHelpers.h"
#include "ObjKinds.h"
#include "PriceBar.h"
#include "platform/mfc/dc.h"

namespace {

// The records first .. first + count - 1 clipped to size: [from, to).
void Span(int size, int first, int count, int& from, int& to) {
  // With size 10, first -3 and count 5 the window is [0, 2): the part before record 0 is cut off,
  // not moved to the right.
  from = std::max(first, 0);
  // The sum is made in 64 bits because first + count can exceed the int range; a negative count is
  // taken as 0.
  to = static_cast<int>(std::min<long long>(static_cast<long long>(first) + std::max(count, 0), size));
  // A window past the end, such as first 12 of size 10, would give to = 10 below from = 12. It
  // becomes the empty range [12, 12), so loops over it do nothing.
  if (to < from) to = from;
}

// Widens both ranges by a top and a bottom per record.
template <class Records, class Range>
void ScaleRecords(const Records& records, int first, int count, _ST_SCALEINFO* info, Range range) {
  if (!info) return;
  const int size = static_cast<int>(records.GetSize());
  // Two passes feed two ranges: flag false takes every record, flag true only the records of the
  // clipped window. The index goes along with each value.
  double top = 0, bottom = 0;
  for (int i = 0; i < size; ++i) {
    // The callback may leave top and bottom unwritten when it returns false. They would then still
    // hold the previous record's values, so the record must be skipped before widening.
    if (!range(records[i], top, bottom)) continue;
    kvc::WidenMax(*info, false, top, i);
    kvc::WidenMin(*info, false, bottom, i);
  }
  int from = 0, to = 0;
  Span(size, first, count, from, to);
  for (int i = from; i < to; ++i) {
    if (!range(records[i], top, bottom)) continue;
    kvc::WidenMax(*info, true, top, i);
    kvc::WidenMin(*info, true, bottom, i);
  }
}

// " < name >" then one "%04d\t:top\tbottom\tword" line per record.
template <class Records, class Word>
std::string TopBottomReport(const std::string& name, const Records& records, Word word) {
  std::string text = " < " + name + " >\n";
  char buf[256];
  for (INT_PTR i = 0; i < records.GetSize(); ++i) {
    // The word callback must yield an int, because the value passes through a variable argument
    // list to %d. snprintf cuts a line that would outgrow the buffer.
    std::snprintf(buf, sizeof buf, "%04d\t:%.15f\t%.15f\t%d\n", static_cast<int>(i),
                  kvc::AwayFromZero(records[i].dTop), kvc::AwayFromZero(records[i].dBottom), word(records[i]));
    text += buf;
  }
  return text;
}

}  // namespace

// ---- properties

CPropKagi::CPropKagi() { m_stSingle.useSB = 1; }
CPropKagi::~CPropKagi() = default;
CPropPnF::CPropPnF() { m_stSingle.useSB = 1; }
CPropPnF::~CPropPnF() = default;
CPropRevC::~CPropRevC() = default;
CPropTLB::CPropTLB() { m_stSingle.useSB = 1; }
CPropTLB::~CPropTLB() = default;
CPropSimpleBar::CPropSimpleBar() { m_stSingle.useSB = 1; }
CPropSimpleBar::~CPropSimpleBar() = default;

// ---- the common part

template <class Record>
void CDONonTime<Record>::CopyProperty(CPropObj* prop) {
  // A null or a property of another class fails the cast and leaves the current property as it is.
  // The copy is made through CPropPlot references, so it works at the level of that class, not of
  // the classes derived from it.
  auto* from = dynamic_cast<CPropPlot*>(prop);
  auto* to = dynamic_cast<CPropPlot*>(m_pProp);
  if (from && to && from != to) *to = *from;
}

template <class Record>
int CDONonTime<Record>::NeighbourIdx(int& out, int index, int forward) const {
  // Returns 1 and sets out only if both index and its neighbour exist; otherwise out keeps its old
  // value. With 5 records, index 4 forward and index 0 backward both return 0.
  const int size = static_cast<int>(m_arrData.GetSize());
  if (size <= 0 || index < 0 || index >= size) return 0;
  const int next = forward ? index + 1 : index - 1;
  if (next < 0 || next >= size) return 0;
  out = next;
  return 1;
}

// The template's members are defined in this source file, so other sources can link only to the
// record types instantiated here. A new record type needs its own line.
template class CDONonTime<_ST_DODKAGI>;
template class CDONonTime<_ST_DODPNF>;
template class CDONonTime<_ST_DODTLB>;
template class CDONonTime<_ST_DODREVCYCLE>;
template class CDONonTime<_ST_DODSB>;

// ---- Kagi

CDOKagi::~CDOKagi() = default;

void CDOKagi::CalcMinMax(int first, int count, _ST_SCALEINFO* info, int) {
  ScaleRecords(m_arrData, first, count, info, [](const _ST_DODKAGI& r, double& top, double& bottom) {
    top = r.dTop;
    bottom = r.dBottom;
    return true;
  });
}

std::string CDOKagi::GetDebugReport(CDrawObj*) {
  return TopBottomReport(GetName(), m_arrData, [](const _ST_DODKAGI& r) { return static_cast<int>(r.nKinds); });
}

// ---- point and figure

CDOPnF::~CDOPnF() = default;

bool CDOPnF::ColumnRange(const _ST_DODPNF& column, double& top, double& bottom) {
  // Boxes are stored in the order the column was built, so the two ends are enough. A rising
  // column with boxes 10-11, 11-12 and 12-13 has its bottom in the first box (10) and its top in
  // the last (13); a column with nDir zero or below is read the other way round.
  const INT_PTR n = column.arrBoxes.GetSize();
  if (n <= 0) return false;
  const _ST_DODPNF_SUB& firstBox = column.arrBoxes[0];
  const _ST_DODPNF_SUB& lastBox = column.arrBoxes[n - 1];
  if (column.nDir > 0) {
    top = lastBox.dTop;
    bottom = firstBox.dBottom;
  } else {
    top = firstBox.dTop;
    bottom = lastBox.dBottom;
  }
  return true;
}

void CDOPnF::CalcMinMax(int first, int count, _ST_SCALEINFO* info, int) {
  // A column without boxes is inconsistent: it takes no part in the range.
  ScaleRecords(m_arrData, first, count, info, &CDOPnF::ColumnRange);
}

// ---- reversal cycle

CDORevC::~CDORevC() = default;

// The window arguments are ignored: every record counts. The flag also has another meaning than in
// ScaleRecords, since here false selects the range of the close average and true that of the
// volume average.
void CDORevC::CalcMinMax(int, int, _ST_SCALEINFO* info, int) {
  if (!info) return;
  // The records as a plain array and the extremes in registers: one pass
  // over a million records costs what it reads.
  const _ST_DODREVCYCLE* r = m_arrData.GetData();
  const int n = static_cast<int>(m_arrData.GetSize());
  // The work is done on a local copy that is stored back after the loop, so with no records info
  // ends up with the values it came with.
  _ST_SCALEINFO s = *info;
  for (int i = 0; i < n; ++i) {
    kvc::WidenMax(s, false, r[i].dCloseAvg, i);
    kvc::WidenMin(s, false, r[i].dCloseAvg, i);
    kvc::WidenMax(s, true, r[i].dVolumeAvg, i);
    kvc::WidenMin(s, true, r[i].dVolumeAvg, i);
  }
  *info = s;
}

std::string CDORevC::PointText(int index) {
  const _ST_DODREVCYCLE* r = At(index);
  // An index without a record gives an empty string, which GetDWData takes as the sign to add no
  // row and return 0.
  if (!r) return {};
  std::string close, volume;
  EC_GetCommaStr(Double2String(r->dCloseAvg, GetPointVal()).c_str(), close);
  EC_GetCommaStr(Double2String(r->dVolumeAvg, 0).c_str(), volume);
  return kvc::FormatMessage("D-00032", "[ %s : Close MA %s , Volume MA %s ]", GetName().c_str(), close.c_str(),
                            volume.c_str());
}

CPoint CDORevC::DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) {
  return kvc::DrawPopupLine(param, point, PointText(bar), SingleColour());
}

int CDORevC::GetDWData(_ST_DRAW_PARAM* param, int bar) {
  const std::string text = PointText(bar);
  if (text.empty()) return 0;
  kvc::AddDWRow(param, text, SingleColour());
  return 1;
}

// ---- three-line break

CDOTLB::~CDOTLB() = default;

void CDOTLB::CalcMinMax(int first, int count, _ST_SCALEINFO* info, int) {
  ScaleRecords(m_arrData, first, count, info, [](const _ST_DODTLB& r, double& top, double& bottom) {
    top = r.dTop;
    bottom = r.dBottom;
    return true;
  });
}

std::string CDOTLB::GetDebugReport(CDrawObj*) {
  return TopBottomReport(GetName(), m_arrData, [](const _ST_DODTLB& r) { return r.nDir; });
}

// ---- simple bar

CDOSimpleBar::~CDOSimpleBar() = default;

// The caller receives a newly allocated object through a plain pointer.
CPropObj* CDOSimpleBar::CreatePropObj() {
  auto* prop = new CPropSimpleBar;
  prop->SetShowFlagStyle();
  return prop;
}

// Used by the popup and the data window. DrawDisplay does not go through it and takes its bar
// argument as a record index directly.
int CDOSimpleBar::DataIndex(int bar) const { return EC_GetDataZScr(bar, 0, m_nShift, 0); }

void CDOSimpleBar::CalcMinMax(int first, int count, _ST_SCALEINFO* info, int) {
  ScaleRecords(m_arrData, first, count, info, [](const _ST_DODSB& r, double& top, double& bottom) {
    // Bit 0 of nFlag marks a record with values; one without it must not pull the range towards
    // whatever its fields hold.
    if (!(r.nFlag & 1)) return false;
    // The two values may come in either order: 3 and 7 give top 7 and bottom 3, just as 7 and 3
    // do.
    top = std::max(r.dValue1, r.dValue2);
    bottom = std::min(r.dValue1, r.dValue2);
    return true;
  });
}

void CDOSimpleBar::CalcMinMaxEx(int screenFirst, int count, int firstVisible, _ST_SCALEINFO* info, int flag) {
  const int first = EC_GetDataZScr(screenFirst, firstVisible, m_nShift, 0);
  // If the window lies wholly outside the records, info is left untouched, including the range
  // over all records that CalcMinMax would have widened.
  if (static_cast<long long>(first) + count < 0 || first >= GetDataSize()) return;
  CalcMinMax(std::max(first, 0), count, info, flag);
}

int CDOSimpleBar::FindValidIdx(int& out, int index, int forward) {
  const int size = GetDataSize();
  if (size <= 0 || index < 0 || index >= size) return 0;
  // The search starts next to index, never at index itself, and the one condition stops it at both
  // ends. The return statement stores the hit in out and then yields 1; without a hit out is
  // unchanged.
  for (int i = forward ? index + 1 : index - 1; i >= 0 && i < size; i += forward ? 1 : -1)
    if (m_arrData[i].nFlag == 1) return out = i, 1;
  return 0;
}

std::string CDOSimpleBar::BarText(const std::string& value1, const std::string& value2) {
  return kvc::FormatMessage("D-00030", "[ %s : Data 1 %s , Data 2 %s ]", GetName().c_str(), value1.c_str(),
                            value2.c_str());
}

CPoint CDOSimpleBar::DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD, int bar) {
  const _ST_DODSB* r = At(bar);
  // With nothing to draw the starting point is returned unchanged, so the next item takes this
  // place.
  if (!param || !param->pDC || !r || !(r->nFlag & 1)) return point;
  std::string v1, v2;
  EC_GetCommaStr(kvc::FormatNumber(r->dValue1, GetPointVal()).c_str(), v1);
  EC_GetCommaStr(kvc::FormatNumber(r->dValue2, GetPointVal()).c_str(), v2);
  const std::string text = BarText(v1, v2);
  CDC* dc = param->pDC;
  // The device context belongs to the caller, so its background mode and text colour are kept here
  // and put back after drawing.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(SingleColour());
  const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  CRect box(point.x, point.y, point.x + size.cx + 1, point.y + size.cy);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  // The next item starts after the text and half the spacing: a text 80 wide with a spacing of 10
  // moves x by 85.
  return CPoint(point.x + size.cx + kvc::DisplaySpacing(param) / 2, point.y);
}

CPoint CDOSimpleBar::DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) {
  const _ST_DODSB* r = At(DataIndex(bar));
  if (!param || !param->pWnd || !r || !(r->nFlag & 1)) return point;
  std::string v1, v2;
  EC_GetCommaStr(Double2String(r->dValue1, GetPointVal()).c_str(), v1);
  EC_GetCommaStr(Double2String(r->dValue2, GetPointVal()).c_str(), v2);
  return kvc::DrawPopupLine(param, point, BarText(v1, v2), SingleColour());
}

int CDOSimpleBar::GetDWData(_ST_DRAW_PARAM* param, int bar) {
  const _ST_DODSB* r = At(DataIndex(bar));
  if (!r || !(r->nFlag & 1)) return 0;
  std::string v1, v2;
  EC_GetCommaStr(Double2String(r->dValue1, GetPointVal()).c_str(), v1);
  EC_GetCommaStr(Double2String(r->dValue2, GetPointVal()).c_str(), v2);
  kvc::AddDWRow(param, BarText(v1, v2), SingleColour());
  return 1;
}

std::string CDOSimpleBar::GetTipText(_ST_DRAW_PARAM* param, CDrawObj*, CPoint point) {
  if (!param || !param->pRect) return {};
  auto* axis = dynamic_cast<CAxisUnitX*>(param->pAxisX);
  if (!axis) return {};
  int pos = 0;
  if (!axis->GetPos2Index(param->pWnd, param->nStart, param->pRect->left, point.x, pos, 0, 0)) return {};
  // The record is looked up with the object's shift, whereas the price bar below is looked up with
  // shift 0. The tip thus pairs a shifted value with the date of the bar under the pointer.
  const _ST_DODSB* r = At(EC_GetDataZScr(pos, param->nIdxOffset, m_nShift, 0));
  if (!r) return {};
  std::string text = kvc::FormatMessage("D-10401", "[ %s ]", GetName().c_str()) + "\n";
  _ST_DODPRICE* info = nullptr;
  if (m_pRef && m_pRef->GetPriceInfo(&info) && info) {
    if (const _ST_DODPB* bar = m_pRef->GetPriceData(0, EC_GetDataZScr(pos, param->nIdxOffset, 0, 0))) {
      std::string date;
      ConvertDate2Str(info->nTimeType, static_cast<int>(bar->dValue[PRICE_DATE]), date);
      text += kvc::FormatMessage("D-00044", "Date : %s", date.c_str()) + "\n";
      if (info->nTimeType >= 0 && info->nTimeType <= 2) {
        const int t = static_cast<int>(bar->dValue[PRICE_TIME]);
        // The time is packed as decimal HHMMSS: 93005 splits into 9, 930 % 100 = 30 and 5, shown
        // as 9:30:05.
        text += kvc::FormatMessage("D-00005", "Time : %d:%02d:%02d", t / 10000, t / 100 % 100, t % 100) + "\n";
      }
    }
  }
  const int d = GetPointVal();
  return text + kvc::FormatMessage("D-10402", "High : %s , Low : %s", Double2String(r->dValue1, d).c_str(),
                                   Double2String(r->dValue2, d).c_str());
}

void CDOSimpleBar::SetUserData(void*, void* element) { kvc::ReadPlotIndex(this, element); }
