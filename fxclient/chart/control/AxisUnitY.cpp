// The value axes: links to objects, range passes, linear and logarithmic
// mapping upright or reversed, the strip with its ruler, the cross-hair
// box, last-value labels and the AUNIT save section.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AxisUnit.h"
#include "AxisUnitXSpecial.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "DrawHelpers.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "KVCAM.h"
#include "NumHelpers.h"
#include "SFService.h"
#include "SaveText.h"
#include "platform/mfc/dc.h"

namespace {

int FlagOf(int* flag) { return flag ? *flag : 0; }
bool UsesLog(CDrawObj* obj) { return obj && FlagOf(obj->GetUseLogFlag()); }
bool UsesRev(CDrawObj* obj) { return obj && FlagOf(obj->GetUseRevFlag()); }

// log10 that never sees a value at or below zero.
double SafeLog(double v) { return std::log10(std::max(v, 1e-10)); }

// Whether a shown value lands on the shown decimals (a major tick).
bool OnDecimals(double w, int decimals) {
  const double scaled = std::trunc(w * std::pow(10.0, std::max(decimals, 0) + 1));
  return std::fmod(scaled, 10.0) == 0;
}

double Nudged(double v) { return v + (v < 0 ? -1e-12 : 1e-12); }

}  // namespace

// ---- links

CAxisUnit& CAxisUnitY::operator=(const CAxisUnit& other) {
  if (auto* y = dynamic_cast<const CAxisUnitY*>(&other)) return *this = *y;
  return CAxisUnit::operator=(other);
}

CAxisUnitY& CAxisUnitY::operator=(const CAxisUnitY& other) {
  if (this == &other) return *this;
  CAxisUnit::operator=(other);
  m_bReverse = other.m_bReverse;
  m_bLog = other.m_bLog;
  m_dLogMax = other.m_dLogMax;
  m_dLogMin = other.m_dLogMin;
  m_dLogPxPerUnit = other.m_dLogPxPerUnit;
  m_dLogShift = other.m_dLogShift;
  m_arrDO.Copy(other.m_arrDO);
  return *this;
}

CAxisUnitYPnF& CAxisUnitYPnF::operator=(const CAxisUnitYPnF& other) {
  CAxisUnitY::operator=(other);
  return *this;
}

CAxisUnitYRevC& CAxisUnitYRevC::operator=(const CAxisUnitYRevC& other) {
  CAxisUnitY::operator=(other);
  return *this;
}

void CAxisUnitY::AddDO(CDrawObj* obj) {
  if (!IsDrawObj(obj)) m_arrDO.Add(obj);
}

int CAxisUnitY::IsDrawObj(CDrawObj* obj) {
  for (CDrawObj* linked : m_arrDO)
    if (linked == obj) return 1;
  return 0;
}

CDrawObj* CAxisUnitY::GetDO(int index) { return index >= 0 && index < m_arrDO.GetSize() ? m_arrDO[index] : nullptr; }
int CAxisUnitY::GetDOCount() { return static_cast<int>(m_arrDO.GetSize()); }
CDrawObj* CAxisUnitY::FindLinkObj(CDrawObj*) { return m_arrDO.IsEmpty() ? nullptr : m_arrDO[m_arrDO.GetUpperBound()]; }

int CAxisUnitY::If1MoreNDel(CWnd*, CDrawObj* obj) {
  if (m_arrDO.GetSize() < 2) return 0;
  for (INT_PTR i = 0; i < m_arrDO.GetSize(); ++i)
    if (m_arrDO[i] == obj) {
      m_arrDO.RemoveAt(i);
      bool price = false;
      for (CDrawObj* linked : m_arrDO) price = price || (linked && (linked->GetType() >> 16) == 0);
      if (!price) SetReverse(0);
      return 1;
    }
  return 0;
}

int CAxisUnitY::RemEmptyLink() {
  m_arrLinkIdx.RemoveAll();
  for (INT_PTR i = m_arrDO.GetUpperBound(); i >= 0; --i)
    if (!m_arrDO[i]) m_arrDO.RemoveAt(i);
  return m_arrDO.IsEmpty() ? 1 : 0;
}

void CAxisUnitY::GetDOTitle(std::string& title) {
  for (CDrawObj* obj : m_arrDO) {
    if (!obj) continue;
    std::string one;
    obj->GetTitle(one);
    title += "*" + one;
  }
}

CAxisUnit* CAxisUnitY::CheckMatchLoad(int key, CDrawObj* obj, int remove) {
  if (m_arrLinkIdx.IsEmpty()) return IsDrawObj(obj) ? this : nullptr;
  for (INT_PTR i = m_arrLinkIdx.GetUpperBound(); i >= 0; --i) {
    const int entry = m_arrLinkIdx[i];
    if (entry == key) {
      if (remove) m_arrLinkIdx.RemoveAt(i);
      return this;
    }
    if (entry == -1 && remove) m_arrLinkIdx.RemoveAt(i);
  }
  return nullptr;
}

// ---- range

void CAxisUnitY::ResetAxis() { ResetScaleInfo(m_scale); }

int CAxisUnitY::SetMinMax(CDrawObj* obj) {
  const int count = GetDOCount();
  if (m_nMergeCount >= count) {
    m_nMergeCount = 0;
    return 1;
  }
  if (!obj || !IsDrawObj(obj)) return 0;
  _ST_SCALEINFO info;
  ResetScaleInfo(info);
  obj->GetScaleInfo(&info);
  m_scale.dMax = info.dMax;
  m_scale.dMin = info.dMin;
  m_scale.dZero1 = info.dZero1;
  m_scale.nMaxIdx = info.nMaxIdx;
  m_scale.nMinIdx = info.nMinIdx;
  double high = info.dMax2, low = info.dMin2;
  if (const _ST_MINMAX_VAL* user = obj->GetUserMMVal()) {
    if (user->userType == 1) {
      high = user->userMax;
      low = user->userMin;
    } else if (user->userType == -1) {
      high = info.dMax;
      low = info.dMin;
    }
  }
  m_scale.dMax2 = std::max(m_scale.dMax2, high);
  m_scale.dMin2 = std::min(m_scale.dMin2, low);
  if (++m_nMergeCount >= count) {
    m_nMergeCount = 0;
    return 1;
  }
  return 0;
}

int CAxisUnitYRevC::SetMinMax(CDrawObj* obj) {
  const int count = GetDOCount();
  if (m_nMergeCount >= count) {
    m_nMergeCount = 0;
    return 1;
  }
  if (!obj || !IsDrawObj(obj)) return 0;
  _ST_SCALEINFO info;
  ResetScaleInfo(info);
  obj->GetScaleInfo(&info);
  m_scale.dMax = std::max(m_scale.dMax, info.dMax);
  m_scale.dMin = std::min(m_scale.dMin, info.dMin);
  m_scale.dMax2 = std::max(m_scale.dMax2, info.dMax2);
  m_scale.dMin2 = std::min(m_scale.dMin2, info.dMin2);
  if (++m_nMergeCount >= count) {
    m_nMergeCount = 0;
    return 1;
  }
  return 0;
}

int CAxisUnitY::SetZoom(CCtrlCfg* cfg, double step, int mode) {
  if (mode > 0) {
    m_dZoomBase += m_dZoom;
    m_dZoom = 0;
    return 0;
  }
  if (mode < 0) {
    ResetZoom();
    return 0;
  }
  const double r = m_scale.dMax2 - m_scale.dMin2;
  const double t = std::pow(0.1, m_nDecimals + 5);
  if (step < 0 && r <= t) return 0;
  const double g = (m_dZoomBase + step) * r;
  const double range = r + 2 * g;
  if (step < 0 && range <= t) return 0;
  const double limit = cfg ? cfg->m_sys.mouseZoomLimit : 0.3;
  if (!(range > 0) || r / range < limit) return 0;
  m_dZoom = step;
  return 1;
}

namespace {

// Steps 3-6 of the mapping shared by the value axes: range (max, min)
// into the linear and log scales of the axis.
struct Mapping {
  double max, min, shift = 0, logMax = 0, logMin = 0;
  bool invalid = false;
};

Mapping PrepareRange(double max, double min) {
  Mapping m{max, min};
  if (max < min) {
    m.invalid = true;
    m.max = m.min = 0;
    m.shift = 1;
  } else if (min <= 0) {
    m.shift = 1 - min;
    m.logMax = SafeLog(max + m.shift);
    m.logMin = std::log10(1.0);
  } else {
    m.logMax = SafeLog(max);
    m.logMin = SafeLog(min);
  }
  if (m.max - m.min < 1e-7) {
    m.max += 0.1;
    m.min -= 0.1;
  }
  if (m.logMax - m.logMin < 1e-7) {
    m.logMax += 0.1;
    m.logMin -= 0.1;
  }
  return m;
}

}  // namespace

int CAxisUnitY::CalcDrawInfo(CWnd*, int height) {
  const int margin = m_nDiffSize;
  const double h = std::max(height - 2 * margin, 0);
  double max = m_scale.dMax2, min = m_scale.dMin2;
  const double z = GetZoom();
  if (min < max) {
    const double widen = (max - min) * z;
    max += widen;
    min -= widen;
  }
  Mapping m = PrepareRange(max, min);
  m_bInvalid = m.invalid ? 1 : 0;
  m_dLogShift = m.shift;
  const double r = std::max(m.max - m.min, 0.0);
  if (r > 0) {
    m_dPxPerUnit = h / r;
    m_scale.dZero2 = m_dPxPerUnit;
    m_dDrawMax = m.max;
    m_dDrawMin = m.min;
  } else {
    m_scale.dZero2 = 0;
    if (m.max > 0) {
      m_dDrawMin = 0;
      m_dDrawMax = 1.5 * m.max;
    } else if (m.max < 0) {
      m_dDrawMin = 1.5 * m.max;
      m_dDrawMax = 0;
    } else {
      m_dDrawMin = 0;
      m_dDrawMax = 100;
    }
    m_dPxPerUnit = h / (m_dDrawMax - m_dDrawMin);
  }
  const double lr = std::max(m.logMax - m.logMin, 0.0);
  if (lr > 0) {
    m_dLogMax = m.logMax;
    m_dLogMin = m.logMin;
  } else if (m.logMax > 0) {
    m_dLogMin = 0;
    m_dLogMax = 1.5 * m.logMax;
  } else if (m.logMax < 0) {
    m_dLogMin = 1.5 * m.logMax;
    m_dLogMax = 0;
  } else {
    m_dLogShift = 1;
    m_dLogMin = std::log10(1.0);
    m_dLogMax = std::log10(101.0);
  }
  m_dLogPxPerUnit = h / (m_dLogMax - m_dLogMin);
  return 1;
}

int CAxisUnitYRevC::CalcDrawInfo(CWnd*, int height) {
  const double h = std::max(height - 2 * m_nDiffSize, 0);
  Mapping m = PrepareRange(m_scale.dMax, m_scale.dMin);
  m_dLogShift = m.shift;
  const double r = std::max(m.max - m.min, 0.0);
  m_dDrawMax = m.max;
  m_dDrawMin = m.min;
  m_dPxPerUnit = r > 0 ? h / r : 0;
  m_scale.dZero1 = m_scale.dZero2 = m_dPxPerUnit;
  const double lr = std::max(m.logMax - m.logMin, 0.0);
  m_dLogMax = m.logMax;
  m_dLogMin = m.logMin;
  m_dLogPxPerUnit = lr > 0 ? h / lr : 0;
  return 1;
}

int CAxisUnitY::CalcAxisInfo(CWnd* wnd, int height, int, int, int extra) {
  CalcDrawInfo(wnd, height);
  return extra;
}

// ---- mapping

int CAxisUnitY::GetData2Pos(CWnd* wnd, const CRect& r, double base, double v) {
  return GetData2PosEx(wnd, r, base, v, 1, 1);
}

int CAxisUnitY::GetData2PosEx(CWnd* wnd, const CRect& r, double base, double v, int useLog, int useRev) {
  const bool log = useLog && m_bLog, rev = useRev && m_bReverse;
  const double d = log ? m_dLogPxPerUnit * (SafeLog(v + m_dLogShift) - SafeLog(base + m_dLogShift))
                       : m_dPxPerUnit * (v - base);
  const int e = dataToPixel(d), m = GetDiffSize(wnd, 0);
  return rev ? r.top + m + e : r.bottom - e - m;
}

int CAxisUnitY::GetData2Pixel(CWnd* wnd, const CRect& r, double base, double v, int n, int) {
  return GetData2PixelEx(wnd, r, base, v, n, 1, 1);
}

int CAxisUnitY::GetData2PixelEx(CWnd* wnd, const CRect& r, double base, double v, int n, int useLog, int useRev) {
  const bool log = useLog && m_bLog, rev = useRev && m_bReverse;
  int e = 0;
  if (m_dPxPerUnit == 0) {
    e = dataToPixel(r.Height() / 10.0);
  } else if (log) {
    if (LogBlocked(v)) {
      const double raise = (1e-10 - m_dLogShift) - v;
      v += raise;
      base += raise;
    }
    e = dataToPixel(m_dLogPxPerUnit * (SafeLog(v + m_dLogShift) - SafeLog(base + m_dLogShift)));
  } else {
    e = dataToPixel(m_dPxPerUnit * (v - base));
  }
  const int m = GetDiffSize(wnd, n);
  return rev ? r.top + m + e : r.bottom - e - m;
}

int CAxisUnitY::GetData2Pixel(CWnd*, double v) { return dataToPixel(v * (m_bLog ? m_dLogPxPerUnit : m_dPxPerUnit)); }
int CAxisUnitY::GetData2PixelEx(CWnd*, double v, int useLog) {
  return dataToPixel(v * (useLog && m_bLog ? m_dLogPxPerUnit : m_dPxPerUnit));
}

double CAxisUnitY::GetPixel2Data(CWnd* wnd, int px, int flag) { return GetPixel2DataEx(wnd, px, flag, 1); }

double CAxisUnitY::GetPixel2DataEx(CWnd* wnd, int px, int flag, int useLog) {
  const double k = useLog && m_bLog ? m_dLogPxPerUnit : m_dPxPerUnit;
  if (k == 0) return 0;
  return flag ? (px - GetDiffSize(wnd, 0)) / k : px / k;
}

double CAxisUnitY::GetRawData(double x) { return GetRawDataEx(x, 1); }
double CAxisUnitY::GetRawDataEx(double x, int useLog) { return useLog && m_bLog ? std::pow(10.0, x) - m_dLogShift : x; }

double CAxisUnitY::GetPos2Data(_ST_DRAW_PARAM* d) {
  if (!d || !d->pRect) return 0;
  const int y = d->ptMouse.y;
  const int distance = m_bReverse ? y - d->nOffsetY - d->pRect->top : d->nOffsetY + d->pRect->bottom - y;
  const double x = GetPixel2DataEx(d->pWnd, distance, 1, 1);
  return m_bLog ? GetRawDataEx(x + m_dLogMin, 1) : x + m_dDrawMin;
}

double CAxisUnitY::GetPos2Data(_ST_DRAW_PARAM* d, CPoint pt, CDrawObj* obj) {
  if (!d || !d->pRect) return 0;
  const bool rev = UsesRev(obj) && m_bReverse, log = UsesLog(obj) && m_bLog;
  const int distance = rev ? pt.y - d->nOffsetY - d->pRect->top : d->nOffsetY + d->pRect->bottom - pt.y;
  const double x = GetPixel2DataEx(d->pWnd, distance, 1, log ? 1 : 0);
  return log ? GetRawDataEx(x + m_dLogMin, 1) : x + m_dDrawMin;
}

// ---- drawing

void CAxisUnitY::InitDrawConfig(int count, int& useLog, int& useRev, int& hasLog, int& hasRev, int useMax) {
  useLog = useRev = hasLog = hasRev = 0;
  int decimals = 0;
  bool first = true;
  for (int i = 0; i < count && i < GetDOCount(); ++i) {
    CDrawObj* obj = m_arrDO[i];
    if (!obj) continue;
    const int d = obj->GetPointVal();
    decimals = first ? d : (useMax ? std::max(decimals, d) : std::min(decimals, d));
    first = false;
    if (UsesLog(obj)) {
      useLog = m_bLog;
      hasLog = 1;
    }
    if (UsesRev(obj)) {
      useRev = m_bReverse;
      hasRev = 1;
    }
  }
  m_nDecimals = std::max(decimals, 0);
}

// The linked objects' decimals suit their own values, not always the axis's
// range: an indicator panel whose values stay within ±0.05 (MACD on a yen
// pair) has objects of 0 decimals, and every step would round up to 1 and
// every label to "0". The step is taken as the finest decimals would give
// it, and the decimals become those that show that step, when more.
void CAxisUnitY::FitDecimalsToStep(CWnd* wnd, double max, double min, const CSize& labelSize, int logHint) {
  constexpr int kFinest = 6;
  double unit = 1, step = 0, start = 0;
  GetRullerDataEx(wnd, unit, max, min, step, start, kFinest, CRect(), labelSize, 1, logHint);
  if (!(step > 0) || !std::isfinite(step)) return;
  int needed = 0;
  for (double scaled = step; needed < kFinest; ++needed, scaled *= 10)
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) break;
  m_nDecimals = std::max(m_nDecimals, needed);
}

int CAxisUnitY::ShownDecimals(CWnd* wnd) {
  int useLog = 0, useRev = 0, hasLog = 0, hasRev = 0;
  InitDrawConfig(GetDOCount(), useLog, useRev, hasLog, hasRev, 1);
  CGateWnd* gate = GateOf(wnd);
  if (m_bInvalid || !gate) return m_nDecimals;
  FitDecimalsToStep(wnd, m_dDrawMax, m_dDrawMin, gate->GetCharSize(), hasLog);
  return m_nDecimals;
}

int CAxisUnitY::AnyObjUsesLog() {
  for (CDrawObj* obj : m_arrDO)
    if (UsesLog(obj)) return 1;
  return 0;
}

void CAxisUnitY::InitDrawPosNArea(CCtrlCfg* cfg, const CRect& rect, const CRect& area, CSize ch, int side,
                                  CRect& clip, CPoint& p1, CPoint& p2, CPoint& p3, CPoint& p4, CPoint& p5) {
  const double val = cfg ? cfg->m_dRullerVal : 5.0;
  const bool ratio = cfg && cfg->m_nRullerRatio;
  const int l = ratio ? static_cast<int>(val * ch.cx) : static_cast<int>(val);
  const int e = ratio ? ch.cx / 2 : static_cast<int>(val * 0.5);
  if (side == 1) {
    p2.x = p3.x = rect.left;
    p4.x = rect.left + l;
    p5.x = p4.x + e;
    p1.x = rect.left + ch.cx;
    clip = CRect(area.left, rect.top, rect.right, rect.bottom);
  } else {
    p2.x = rect.right - l;
    p3.x = p2.x - e;
    p1.x = p4.x = p5.x = rect.right;
    clip = CRect(rect.left, rect.top, area.right, rect.bottom);
  }
}

void CAxisUnitY::GetRullerDataEx(CWnd* wnd, double& unit, double& max, double& min, double& step, double& start,
                                 int decimals, const CRect&, const CSize& labelSize, int vertical, int logHint) {
  if (m_dPxPerUnit != 0) step = (vertical ? labelSize.cy : labelSize.cx) * 2 / m_dPxPerUnit;
  const double c = std::fabs(GetPixel2DataEx(wnd, m_nDiffSize, 0, logHint));
  min -= c;
  max += c;
  unit = 1;
  step = CalcRullerVal(step, decimals, unit, max, min, 0, 1, 0);
  if (!(step > 0)) step = 0;
  if (max * min < 0) {
    start = 0;
  } else {
    unit = 1;
    start = step > 0 ? CalcRullerBase(min, decimals, step) : min;
  }
}

double CAxisUnitY::TransDispVal(CWnd* wnd, const CRect& r, double v) {
  CGateWnd* gate = GateOf(wnd);
  const CSize ch = gate ? gate->GetCharSize() : CSize(8, 12);
  double unit = 1, max = m_dDrawMax, min = m_dDrawMin, step = 0, start = 0;
  GetRullerDataEx(wnd, unit, max, min, step, start, m_nDecimals, r, ch, 1, AnyObjUsesLog());
  return static_cast<int>(unit) > 1 ? v / unit : v;
}

namespace {

// The box of a value label beside the point p, to its right (side 1) or to
// its left, and its text format; false when the label's row lies outside
// the strip.
bool LabelBox(CSize size, CSize ch, CPoint p, const CRect& rect, int side, CRect& box, UINT& format) {
  const int h = ch.cy;
  if (rect.top >= p.y + 1.5 * h || p.y - 1.5 * h >= rect.bottom) return false;
  box.top = p.y - h / 2 + 1;
  box.bottom = box.top + h;
  format = DT_SINGLELINE | DT_VCENTER;
  if (side == 1) {
    box.left = p.x + ch.cx / 2;
    box.right = box.left + size.cx;
  } else {
    box.right = p.x - 2 * ch.cx;
    box.left = box.right - size.cx;
    format |= DT_RIGHT;
  }
  return true;
}

}  // namespace

void CAxisUnitY::DrawRDText(CDC* dc, const std::string& text, CSize size, CSize ch, CPoint p, const CRect& rect,
                            int side) {
  CRect box;
  UINT format = 0;
  if (!LabelBox(size, ch, p, rect, side, box, format)) return;
  dc->Rectangle(&box);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, format);
  m_vecShownLabels.push_back(box);
}

void CAxisUnitY::DrawRDText2(CDC* dc, const std::string& text, CSize size, CSize ch, CPoint p, const CRect& rect,
                             int side, int boxed) {
  CRect box;
  UINT format = 0;
  if (!LabelBox(size, ch, p, rect, side, box, format)) return;
  const int h = ch.cy;
  if (boxed) dc->Rectangle(box.left - 2, p.y - h / 2 - 1, box.right + 2, box.bottom + 2);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, format);
}

void CAxisUnitY::DrawMNDText(CDC* dc, const std::string& text, CSize size, CSize ch, const CRect& rect, int side) {
  CRect box;
  box.bottom = rect.bottom - ch.cy / 3;
  box.top = box.bottom - size.cy;
  if (side == 1) {
    box.left = rect.left + ch.cx;
    box.right = box.left + size.cx;
  } else {
    box.right = rect.right - ch.cx;
    box.left = box.right - size.cx;
  }
  dc->Rectangle(box.left - 3, box.top - 3, box.right + 3, box.bottom + 3);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

namespace {

// One half step of a ruler sweep: the value, its row, the value shown and
// whether it is a major step.
struct RulerStep {
  double v;
  int y;
  double shown;
  bool major;
};

}  // namespace

// The two sweeps in half steps from the start value; `visit` gets each
// step, `up` tells the sweep. Rows beyond the rectangle by `limit` end a
// sweep; under the log mapping values at or below -shift are skipped on
// the way up and end the way down, and the fourth repeated row ends it.
static void SweepRuler(CAxisUnitY& axis, CWnd* wnd, const CRect& rect, int offsetY, double s0, double step,
                       double top, double bottom, double unit, int limit, bool log, int hasLog, int hasRev,
                       const std::function<void(const RulerStep&, bool up)>& visit) {
  for (int direction = 0; direction < 2; ++direction) {
    const bool up = direction == 0;
    int previousRow = kNoPos, repeats = 0;
    for (double v = up ? s0 : s0 - step / 2; up ? v < top + 2 * step : v > bottom - 2 * step;
         v += up ? step / 2 : -step / 2) {
      if (log && v + axis.m_dLogShift <= 0) {
        if (up) continue;
        break;
      }
      const int y = offsetY + axis.GetData2PixelEx(wnd, rect, axis.m_dDrawMin, v, rect.Height(), hasLog, hasRev);
      if (y <= rect.top - limit || y > rect.bottom + limit) break;
      if (log && y == previousRow) {
        if (++repeats >= 4) break;
      } else {
        repeats = 0;
      }
      previousRow = y;
      const double shown = Nudged(v * unit);
      visit({v, y, shown, OnDecimals(shown, axis.m_nDecimals)}, up);
    }
  }
}

void CAxisUnitY::DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int side, int gridFlag, int, int offsetY) {
  // The strip's labels drawn before give way to this drawing's; strips a
  // resize left elsewhere are dropped once they add up.
  std::erase_if(m_vecShownLabels, [&](const CRect& label) {
    CRect common;
    return common.IntersectRect(&label, &rect) != 0;
  });
  if (m_vecShownLabels.size() > 256) m_vecShownLabels.clear();
  CGateWnd* gate = GateOf(wnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  if (m_bInvalid || !dc || !cfg) return;
  int useLog = 0, useRev = 0, hasLog = 0, hasRev = 0;
  InitDrawConfig(GetDOCount(), useLog, useRev, hasLog, hasRev, 1);
  const int k = useRev && hasRev ? -1 : 1;
  const double o = GetPixel2Data(wnd, offsetY, 0);
  double bottom = k * o + m_dDrawMin, top = k * o + m_dDrawMax;
  const CRect area = cfg->GetFCArea();
  const CSize ch = gate->GetCharSize();
  CRect clip;
  CPoint p1, p2, p3, p4, p5;
  InitDrawPosNArea(cfg, rect, area, ch, side, clip, p1, p2, p3, p4, p5);
  CPen ruller(cfg->m_penRuller.style, cfg->m_penRuller.weight, cfg->m_penRuller.clr);
  CPen gridPen(cfg->m_penGridH.style, cfg->m_penGridH.weight, cfg->m_penGridH.clr);
  CPen zeroPen(PS_SOLID, 1, RGB(210, 218, 240));
  CPen boxPen(PS_SOLID, 1, cfg->m_clrBackground);
  CBrush boxBrush(cfg->m_clrBackground);
  double unit = 1, step = 0, s0 = 0;
  FitDecimalsToStep(wnd, top, bottom, ch, hasLog);
  GetRullerDataEx(wnd, unit, top, bottom, step, s0, m_nDecimals, rect, ch, 1, hasLog);

  CPen* oldPen = dc->SelectObject(&ruller);
  CBrush* oldBrush = dc->SelectObject(&boxBrush);
  const COLORREF oldBk = dc->SetBkColor(cfg->m_clrBackground), oldText = dc->SetTextColor(cfg->m_clrText);
  const CPoint oldPos = dc->MoveTo(0, 0);
  ClipRect(dc->GetSafeHdc(), clip);
  const bool grid = gridFlag == 1 && cfg->m_bHGridValid && cfg->m_bHGridShow;
  const bool log = hasLog && useLog;
  auto tick = [&](int y, bool major) {
    dc->SelectObject(&ruller);
    dc->MoveTo(major ? p3.x : p2.x, y);
    dc->LineTo(major ? p5.x : p4.x, y);
    if (grid) {
      dc->SelectObject(&gridPen);
      dc->MoveTo(area.left, y);
      dc->LineTo(area.right, y);
    }
  };
  auto text = [&](int y, const std::string& label) {
    dc->SelectObject(&boxPen);
    const CSize size = dc->GetTextExtent(label.c_str(), static_cast<int>(label.size()));
    DrawRDText(dc, label, size, ch, CPoint(p1.x, y), rect, side);
  };
  if (m_dPxPerUnit == 0 || step == 0) {
    const double value = log && s0 + m_dLogShift <= 0 ? m_dDrawMin : s0;
    const int y = offsetY + GetData2PixelEx(wnd, rect, m_dDrawMin, value, rect.Height(), hasLog, hasRev);
    tick(y, true);
    if (cfg->m_bYAxisValShow) text(y, Double2String(value * unit, m_nDecimals));
  } else {
    const int m = static_cast<int>(static_cast<int>(step * m_dPxPerUnit) * 1.5);
    std::string previous[2];
    // Rows of the texts drawn: a label that would touch one is left out
    // (log scales crowd the upper values together).
    std::vector<int> rows;
    // Where the half steps carry values of the shown decimals but lie
    // closer than a label's height, only the whole steps are labelled, so
    // the labels stand evenly spaced; the half steps keep a minor tick.
    const bool wholeStepsOnly = !log && step / 2 * m_dPxPerUnit < ch.cy;
    SweepRuler(*this, wnd, rect, offsetY, s0, step, top, bottom, unit, 2 * m, log, hasLog, hasRev,
               [&](const RulerStep& s, bool up) {
                 const bool halfStep = wholeStepsOnly && std::fabs(std::remainder((s.v - s0) / step, 1.0)) > 0.25;
                 tick(s.y, s.major && !halfStep);
                 if (!s.major || halfStep || !cfg->m_bYAxisValShow) return;
                 const std::string label = Double2String(s.shown, m_nDecimals);
                 if (label == previous[up]) return;
                 previous[up] = label;
                 const int boxTop = s.y - ch.cy / 2 + 1;
                 if (boxTop < rect.top || boxTop + ch.cy > rect.bottom) return;  // never half a label
                 for (int row : rows)
                   if (std::abs(row - s.y) < ch.cy) return;
                 rows.push_back(s.y);
                 text(s.y, label);
               });
  }
  if (cfg->m_bYAxisValShow && static_cast<int>(unit) > 1) {
    const std::string caption = GetPStrFromVal(unit);
    dc->SelectObject(&ruller);
    DrawMNDText(dc, caption, dc->GetTextExtent(caption.c_str(), static_cast<int>(caption.size())), ch, rect, side);
  }
  if (gridFlag == 1 && cfg->m_sys.zeroline) {
    const int y = offsetY + GetData2PixelEx(wnd, rect, m_dDrawMin, 0, rect.Height(), hasLog, hasRev);
    if (y < rect.bottom) {
      dc->SelectObject(&zeroPen);
      dc->MoveTo(area.left, y);
      dc->LineTo(area.right, y);
    }
  }
  RestoreClip(dc, cfg);
  dc->MoveTo(oldPos);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetBkColor(oldBk);
  dc->SetTextColor(oldText);
}

void CAxisUnitY::MakeLabel(CWnd* wnd, CDC*, const CRect& rect, int offsetY) {
  m_arrLabel.RemoveAll();
  CGateWnd* gate = GateOf(wnd);
  if (m_bInvalid || !gate) return;
  int useLog = 0, useRev = 0, hasLog = 0, hasRev = 0;
  InitDrawConfig(GetDOCount(), useLog, useRev, hasLog, hasRev, 1);
  const double o = GetPixel2Data(wnd, offsetY, 0);
  double bottom = o + m_dDrawMin, top = o + m_dDrawMax;
  double unit = 1, step = 0, s0 = 0;
  FitDecimalsToStep(wnd, top, bottom, gate->GetCharSize(), hasLog);
  GetRullerDataEx(wnd, unit, top, bottom, step, s0, m_nDecimals, rect, gate->GetCharSize(), 1, hasLog);
  if (m_dPxPerUnit == 0 || step == 0) return;
  const int m = static_cast<int>(static_cast<int>(step * m_dPxPerUnit) * 1.5);
  SweepRuler(*this, wnd, rect, offsetY, s0, step, top, bottom, unit, m, hasLog && useLog, hasLog, hasRev,
             [&](const RulerStep& s, bool up) {
               CAxisLabel label{s.major ? 1 : 0, s.y, Double2String(s.shown, m_nDecimals), s.shown};
               if (up)
                 m_arrLabel.InsertAt(0, label);
               else
                 m_arrLabel.Add(label);
             });
}

int CAxisUnitY::DrawCross(_ST_DRAW_PARAM* d) {
  if (m_bInvalid || !d || !d->pDC || !d->pRect) return 0;
  CGateWnd* gate = GateOf(d->pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  if (!cfg) return 0;
  CDC* dc = d->pDC;
  const CSize ch = gate->GetCharSize();
  CRect clip;
  CPoint p1, p2, p3, p4, p5;
  InitDrawPosNArea(cfg, *d->pRect, cfg->GetFCArea(), ch, d->nCrossOpt, clip, p1, p2, p3, p4, p5);
  std::string text = " ";
  SF_GetMsg("D-10501", text);
  text += Double2String(GetPos2Data(d), ShownDecimals(d->pWnd));
  ClipRect(dc->GetSafeHdc(), clip);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CPen pen(cfg->m_penRuller.style, cfg->m_penRuller.weight, cfg->m_penRuller.clr);
  CBrush brush(cfg->m_penRuller.clr);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  const COLORREF oldText = dc->SetTextColor(cfg->m_clrText);
  DrawRDText2(dc, text, dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())), ch,
              CPoint(p5.x, d->ptMouse.y), *d->pRect, d->nCrossOpt, 1);
  RestoreClip(dc, cfg);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetBkMode(oldMode);
  return 1;
}

namespace {

// The brightness of a colour, 0-255, as the eye weighs its parts.
int Brightness(COLORREF colour) {
  return (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
}

// The text colour on a box: the settings' own where it stands out from the
// box, else black or white, whichever does (the settings' black on a dark
// blue line's box could not be read).
COLORREF TextOnBox(COLORREF text, COLORREF box) {
  constexpr int kReadable = 96;
  const int back = Brightness(box);
  if (std::abs(Brightness(text) - back) >= kReadable) return text;
  return back < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// A last-value box ready to be drawn: its text, font and colour, the strip
// it lies in, its value's row and the box round the text (the frame is 2
// pixels larger on every side).
struct LastValueBox {
  CAxisUnitY* axis;
  std::string text;
  CFont* font;
  DWORD colour;
  CRect strip;
  int row;
  CRect box;
  UINT format;
  CCtrlCfg* cfg;
  // Orders boxes wanted at one row: the higher value above.
  double rank = 0;
};

// The boxes of the strip being drawn, while one is collected.
std::vector<LastValueBox>* g_pendingLastValues = nullptr;

// The box of the text at row y in the strip r, beside the ruler on the
// side given.
LastValueBox PlaceLastValue(CDC* dc, CAxisUnitY* axis, std::string text, CFont* font, DWORD colour, int side,
                            const CRect& r, int y, CCtrlCfg* cfg) {
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const CSize w = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  const CSize c = dc->GetTextExtent("H", 1);
  if (font) dc->SelectObject(oldFont);
  const int x0 = side == 1 ? r.left + c.cx : r.right;
  LastValueBox v{axis, std::move(text), font, colour, r, y, CRect(), DT_SINGLELINE | DT_VCENTER, cfg};
  v.box.top = y + 1 - c.cy / 2;
  v.box.bottom = v.box.top + c.cy;
  if (side == 1) {
    v.box.left = x0 + c.cx / 2;
    v.box.right = v.box.left + w.cx;
  } else {
    v.box.right = x0 - 2 * c.cx;
    v.box.left = v.box.right - w.cx;
    v.format |= DT_RIGHT;
  }
  return v;
}

// Whether the box's value lies on its strip, which then holds the whole
// box (the range's highest and lowest values map onto the strip's edges);
// a value off the strip keeps its box off it.
bool OnStrip(const LastValueBox& v) {
  return v.row >= v.strip.top && v.row <= v.strip.bottom && v.strip.Height() >= v.box.Height() + 4;
}

CRect FrameOf(const LastValueBox& v) { return CRect(v.box.left - 2, v.box.top - 2, v.box.right + 2, v.box.bottom + 2); }

// The strip's labels the box overlaps go, whole, in the background
// colour, so that no label shows half beside the box.
void EraseLabelsUnder(CDC* dc, const LastValueBox& v) {
  const CRect frame = FrameOf(v);
  const COLORREF oldBk = dc->GetBkColor();
  for (const CRect& label : v.axis->m_vecShownLabels) {
    CRect common;
    if (common.IntersectRect(&label, &frame) && common.IntersectRect(&label, &v.strip))
      dc->FillSolidRect(&label, v.cfg ? v.cfg->m_clrBackground : RGB(255, 255, 255));
  }
  dc->SetBkColor(oldBk);
}

// Draws the box over the labels erased: filled and framed in its colour,
// the text in the settings' text colour where it can be read on the box.
// A box that lies off its value's row points at it from the ruler's side.
void DrawLastValueFace(CDC* dc, const LastValueBox& v) {
  const CRect& r = v.strip;
  const CRect frame = FrameOf(v);
  CPen pen(PS_SOLID, 1, v.colour);
  CBrush brush(v.colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Rectangle(&frame);
  if (v.row < frame.top || v.row >= frame.bottom) {
    // A tail from the frame's edge nearest the row to the strip's edge
    // beside the chart, at the value's row.
    const bool right = (v.format & DT_RIGHT) == 0;
    const int edge = right ? frame.left : frame.right - 1;
    const int tip = right ? r.left : r.right - 1;
    const int span = std::min(6, frame.Height() - 1);
    const int from = v.row < frame.top ? frame.top : frame.bottom - 1 - span;
    const POINT tail[] = {{edge, from}, {tip, v.row}, {edge, from + span}};
    dc->Polygon(tail, 3);
  }
  CFont* oldFont = v.font ? dc->SelectObject(v.font) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(TextOnBox(v.cfg ? v.cfg->m_clrText : 0, v.colour));
  CRect box = v.box;
  dc->DrawText(v.text.c_str(), static_cast<int>(v.text.size()), &box, v.format);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  if (v.font) dc->SelectObject(oldFont);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void DrawLastValueBox(CDC* dc, const LastValueBox& v) {
  EraseLabelsUnder(dc, v);
  DrawLastValueFace(dc, v);
}

// Boxes drawn outside a strip's collection (the click test on the price's
// box) stand where the last drawing of the strip put them; inside one they
// wait for the others.
void ShowLastValue(CDC* dc, LastValueBox v) {
  if (g_pendingLastValues) {
    g_pendingLastValues->push_back(std::move(v));
    return;
  }
  if (OnStrip(v)) {
    const auto& placed = v.axis->m_vecPlacedLastValues;
    const auto it = std::find_if(placed.begin(), placed.end(), [&](const CAxisUnitY::PlacedLastValue& p) {
      return p.strip == v.strip && p.row == v.row && p.text == v.text;
    });
    const std::vector<int> top =
        SpreadBoxes({v.box.top - 2}, {v.box.Height() + 4}, v.strip.top, v.strip.bottom);
    v.box.OffsetRect(0, (it != placed.end() ? it->top : top.front()) - (v.box.top - 2));
  }
  DrawLastValueBox(dc, v);
}

}  // namespace

std::vector<int> SpreadBoxes(const std::vector<int>& tops, const std::vector<int>& heights, int lo, int hi) {
  std::vector<size_t> order(tops.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return tops[a] < tops[b]; });
  // Groups of boxes stacked without a gap, in the order of their rows:
  // the first box of the group in `order`, the count, the group's height,
  // the sum of where each member would put the group's top, and the top.
  struct Group {
    size_t first, count;
    int height;
    long wanted;
    int top;
  };
  const auto placeOf = [&](const Group& g) {
    const int ideal = static_cast<int>(std::lround(static_cast<double>(g.wanted) / static_cast<double>(g.count)));
    return std::max(lo, std::min(ideal, hi - g.height));
  };
  std::vector<Group> groups;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    groups.push_back({k, 1, heights[i], tops[i], 0});
    groups.back().top = placeOf(groups.back());
    while (groups.size() > 1) {
      Group& above = groups[groups.size() - 2];
      const Group& below = groups.back();
      if (above.top + above.height <= below.top) break;
      // Each member of the lower group wants the joined top at its own
      // top less the height stacked above it.
      long wanted = below.wanted - static_cast<long>(below.count) * above.height;
      above.wanted += wanted;
      above.count += below.count;
      above.height += below.height;
      groups.pop_back();
      groups.back().top = placeOf(groups.back());
    }
  }
  std::vector<int> result(tops.size());
  for (const Group& g : groups) {
    int top = g.top;
    for (size_t k = g.first; k < g.first + g.count; ++k) {
      result[order[k]] = top;
      top += heights[order[k]];
    }
  }
  return result;
}

void CAxisUnitY::BeginLastValues() {
  static std::vector<LastValueBox> pending;
  pending.clear();
  g_pendingLastValues = &pending;
}

void CAxisUnitY::EndLastValues(CDC* dc) {
  if (!g_pendingLastValues) return;
  std::vector<LastValueBox> boxes = std::move(*g_pendingLastValues);
  g_pendingLastValues = nullptr;
  if (!dc) return;
  // The boxes whose values lie on their strips are laid out together;
  // those off it keep their rows.
  std::vector<size_t> laid;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (OnStrip(boxes[i])) laid.push_back(i);
  std::stable_sort(laid.begin(), laid.end(), [&](size_t a, size_t b) {
    return boxes[a].box.top != boxes[b].box.top ? boxes[a].box.top < boxes[b].box.top : boxes[a].rank < boxes[b].rank;
  });
  // Each frame with a row of the strip below it, so that boxes of one
  // colour stacked read as two.
  std::vector<int> tops, heights;
  for (size_t i : laid) {
    tops.push_back(boxes[i].box.top - 2);
    heights.push_back(boxes[i].box.Height() + 5);
  }
  const int lo = laid.empty() ? 0 : boxes[laid.front()].strip.top;
  const int hi = laid.empty() ? 0 : boxes[laid.front()].strip.bottom + 1;
  const std::vector<int> placed = SpreadBoxes(tops, heights, lo, hi);
  for (LastValueBox& v : boxes) {
    auto& records = v.axis->m_vecPlacedLastValues;
    std::erase_if(records, [&](const PlacedLastValue& p) { return p.strip == v.strip; });
    if (records.size() > 256) records.clear();
  }
  for (size_t k = 0; k < laid.size(); ++k) {
    LastValueBox& v = boxes[laid[k]];
    v.box.OffsetRect(0, placed[k] - tops[k]);
    v.axis->m_vecPlacedLastValues.push_back({v.strip, v.row, v.text, placed[k]});
  }
  // The labels under every box go before any box is drawn: a label that
  // one box overlaps may reach into the box beside it, which its erasing
  // would cut. Drawn in the order asked, so that the first object's box
  // lies below where boxes still meet (a strip too short for all of them).
  for (const LastValueBox& v : boxes) EraseLabelsUnder(dc, v);
  for (const LastValueBox& v : boxes) DrawLastValueFace(dc, v);
}

void CAxisUnitY::DrawLastValEx(CDC* dc, double v, int decimals, CFont* font, DWORD colour, int side, const CRect& r,
                               CWnd* wnd, int useLog, int useRev) {
  if (!dc) return;
  if (useLog && m_bLog && LogBlocked(v)) return;
  CGateWnd* gate = GateOf(wnd);
  const int y = GetData2PixelEx(wnd, r, m_dDrawMin, v, r.Height(), useLog, useRev);
  LastValueBox box =
      PlaceLastValue(dc, this, Double2String(v, decimals), font, colour, side, r, y, gate ? gate->GetCtrlCfg() : nullptr);
  box.rank = useRev && m_bReverse ? v : -v;
  ShowLastValue(dc, std::move(box));
}

void CAxisUnitY::DrawLastVal(CDC* dc, double v, int decimals, CFont* font, DWORD colour, int side, const CRect& r,
                             CWnd* wnd, int offsetY) {
  if (!dc) return;
  CGateWnd* gate = GateOf(wnd);
  const int y = offsetY + GetData2Pixel(wnd, r, m_dDrawMin, v, r.Height(), 0);
  LastValueBox box = PlaceLastValue(dc, this, Double2String(TransDispVal(wnd, r, v), decimals), font, colour, side, r,
                                    y, gate ? gate->GetCtrlCfg() : nullptr);
  box.rank = m_bReverse ? v : -v;
  ShowLastValue(dc, std::move(box));
}

int CAxisUnitY::PtInRullerArea(CWnd* wnd, int side, const CRect& r, const CPoint& pt) {
  CGateWnd* gate = GateOf(wnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  const double val = cfg ? cfg->m_dRullerVal : 5.0;
  const bool ratio = cfg && cfg->m_nRullerRatio;
  const int cw = gate ? gate->GetCharSize().cx : 0;
  CRect area = r;
  if (side == 1)
    area.right = ratio ? static_cast<int>(r.left + val * cw) + cw : static_cast<int>(r.left + val) + static_cast<int>(val);
  else
    area.left = ratio ? static_cast<int>(r.right - val * cw) - cw : static_cast<int>(r.right - val) - static_cast<int>(val);
  return area.PtInRect(pt) ? 1 : 0;
}

// ---- save text

std::string CAxisUnitY::GetSaveData(CWnd* wnd, int depth, int) {
  CGateWnd* gate = GateOf(wnd);
  const int version = gate && gate->GetCtrlCfg() ? gate->GetCtrlCfg()->m_sys.saveLoadVersion : 0;
  if (m_arrDO.IsEmpty() || version == 1) return {};
  CCtrlBuffer* store = gate ? gate->GetBuffer() : nullptr;
  const std::string indent(static_cast<size_t>(std::max(depth, 0)), '\t');
  std::string links;
  for (CDrawObj* obj : m_arrDO) {
    if (!obj) continue;
    const int kind = static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16);
    const int index = store ? store->GetIndex(kind == 0 ? 0 : 1, obj, 0) : -1;
    const bool write = version >= 2 ? (kind != 0 || index == 0) : index >= 0;
    if (!write) continue;
    links += indent + "\t" + GetSecStartStr("ALINK") +
             GetPropHex("", "doIdx", static_cast<int>(static_cast<unsigned>(index) | static_cast<unsigned>(kind) << 16)) +
             GetSecEndStr();
  }
  if (links.empty()) return {};
  return indent + GetSecStartStr("AUNIT") + GetPropStr("\r\n" + indent + "\t", "didx", GetUniqueID()) + ">\n" + links +
         indent + GetSecEndStr("AUNIT");
}

// ---- factories

CAxisUnit* SF_CreateAxisX(int kind) {
  if (g_pKVCAM)
    if (void* axis = g_pKVCAM->AskAxisFactory(true, kind)) return static_cast<CAxisUnit*>(axis);
  switch (kind) {
    case 0: return new CAxisUnitX;
    case 1: return new CAxisUnitXFull;
    case 2: return new CAxisUnitXVol;
    case 3: return new CAxisUnitXKagi;
    case 5: return new CAxisUnitXTLB;
    case 6: return new CAxisUnitXPnF;
    case 7: return new CAxisUnitXRevC;
    case 8: return new CAxisUnitXNum;
    case 9: return new CAxisUnitXAV;
    default: return nullptr;
  }
}

CAxisUnit* SF_CreateAxisY(int kind) {
  if (g_pKVCAM)
    if (void* axis = g_pKVCAM->AskAxisFactory(false, kind)) return static_cast<CAxisUnit*>(axis);
  switch (kind) {
    case 6:
      return new CAxisUnitYPnF;
    case 7:
      return new CAxisUnitYRevC;
    case 4:
      return nullptr;
    default:
      return kind > 9 ? nullptr : new CAxisUnitY;
  }
}
