/*
 * Turns a study's XML definition into parameters and result lines, then computes those lines over
 * the bars of a reference object. ProcInit runs the full path: BaseReload binds the reference and
 * sizes the lines, Reload reads the parameters, and CalculateAll calls the class's Calculate from
 * bar 0. ProcNextData and ProcDataTo instead go on from earlier results with full = 0. They share
 * m_nLastIndex, the last bar counted as computed, so they depend on an earlier ProcInit for the
 * reference and the parameters.
 */
#include "Indicator.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Module.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "PropObj.h"
#include "SaveText.h"
#include "XmlPack.h"

namespace kve {

int Decode(const std::string& text, int& value) {
  return GetDecodeValue(CSAM::Get()->m_pSysDecodeMap, text.c_str(), &value);
}

namespace {
// The chart objects keep their bar shift in a member of their base; a
// result line's shift is written here through the base's own member.
struct ShiftAccess : CDrawObj {
  // The name goes through the derived struct because a base's protected member can be reached only
  // that way; the result is still a pointer to a CDrawObj member, so it applies to any plot.
  static int CDrawObj::*Member() { return &ShiftAccess::m_nShift; }
};
}  // namespace

int CDrawObj::*ShiftOf() { return ShiftAccess::Member(); }

const double* BarColumns::Fetch(int code) const { return m_pColumn[code] = m_bars.Column(code); }

void BarColumns::FetchFlags() const { m_pFlags = m_bars.Flags(); }

double BarColumns::Combined(int i, int price) const {
  return EC_GetPriceVal(price, Open(i), High(i), Low(i), Close(i), Volume(i), Amount(i));
}

// Gives -1 both for a null object and for one that reports no data bar; callers test for >= 0
// before they let the index replace a bar count.
int LastDataIndex(CDrawObj* price) {
  int last = -1;
  if (!price || !price->GetLastDataIndex(&last, 0)) return -1;
  return last;
}

}  // namespace kve

CDOSIndicator::CDOSIndicator() = default;
CDOSIndicator::~CDOSIndicator() = default;

void CDOSIndicator::LogFailure(const char* what) {
  std::fprintf(stderr, "KVE %s of \"%s\" Fail!\n", what, GetName().c_str());
}

void CDOSIndicator::SetSize(int count) {
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list)
      if (plot) plot->SetSize(count);
}

// Returns the size of the whole list, words already in it included. A name that matches no enabled
// list adds nothing.
int CDOSIndicator::GetParamList(const char* name, void* list) {
  if (!name || !list) return CDOSeries::GetParamList(name, list);
  auto* out = static_cast<CStringArray*>(list);
  if ((m_nParamLists & kListPrice) && ::strcasecmp(name, "Price") == 0)
    for (const char* word : {"Open", "High", "Low", "Close", "Volume", "Amount", "Typical"}) out->Add(word);
  if ((m_nParamLists & kListMethod) && ::strcasecmp(name, "Method") == 0)
    for (const char* word : {"Simple", "Exponential", "Weight"}) out->Add(word);
  return static_cast<int>(out->GetSize());
}

namespace kve {

// A null node returns 1 and leaves the series untouched. Otherwise the series' own fields are read
// before the children, because each plot copies the data index and decimals from the series.
int LoadDefinition(CDOSeries& s, void* data, int kind) {
  auto* node = static_cast<CXmlNode*>(data);
  if (!node) return 1;
  s.SetName(node->GetParam("name"));
  s.SetType(1, kind);
  // The time series read their placement and shift; the non-time series
  // keep the chart's.
  const bool timeSeries = kind == 0;
  if (timeSeries) s.SetPropA(1);
  if (timeSeries) {
    int insDir = 0;
    if (!Decode(node->GetParam("ins-dir"), insDir) || insDir < 0 || insDir > 1) insDir = 0;
    int share = 6;
    if (!Decode(node->GetParam("share"), share) || share < 0 || share > 6) share = 6;
    // The share sits in the low 16 bits and the insert direction above them: share 3 with
    // direction 1 gives 3 + 65536 = 65539.
    s.SetShareWord(share + insDir * 0x10000);
  }
  int index = s.GetDataIndex();
  GetTransData(index, node->GetParam("didx"));
  s.SetDataIndex(index);
  // A definition without "point" leaves the decimals unset: the series
  // shows its values with its price's.
  int point = s.GetOwnPointVal();
  GetTransData(point, node->GetParam("point"));
  s.SetPointVal(point);
  if (timeSeries) {
    int group = s.GetGroupId();
    GetTransData(group, node->GetParam("group-id"));
    s.SetGroupId(group);
    int shift = 0;
    GetTransData(shift, node->GetParam("shift"));
    if (shift != 0) s.SetShift(shift);
  }
  if (int* reverse = s.GetUseRevFlag()) GetTransData(*reverse, node->GetParam("reverse"));
  if (int* log = s.GetUseLogFlag()) GetTransData(*log, node->GetParam("log"));

  for (CXmlNode* child = node->GetChildNode(); child; child = child->GetNextNode()) {
    const std::string tag = child->GetTagName();
    if (::strcasecmp(tag.c_str(), "BASELINE") == 0) {
      auto* line = new _ST_BASELINE;
      line->clr = 255;
      line->name = child->GetParam("name");
      GetTransData(line->value, child->GetParam("value"));
      GetTransData(line->style, child->GetParam("style"));
      GetTransData(line->weight, child->GetParam("weight"));
      GetTransData(line->clr, child->GetParam("clr"));
      s.m_arrBaseLine.Add(line);
    } else if (::strcasecmp(tag.c_str(), "PARAM") == 0) {
      for (CXmlNode* value = child->GetChildNode(); value; value = value->GetNextNode()) {
        if (::strcasecmp(value->GetTagName().c_str(), "VALUE") != 0) continue;
        auto* param = new CParamObj;
        param->m_strName = value->GetParam("name");
        param->m_strAlias = value->GetParam("alias");
        param->m_strDefault = value->GetParam("default");
        param->m_strValue = value->GetParam("value");
        GetTransData(param->m_nCheck, value->GetParam("cvuse"));
        param->m_strMin = value->GetParam("cvmin");
        param->m_strMax = value->GetParam("cvmax");
        // An absent warning text keeps the one the new parameter came with.
        if (!value->GetParam("cvwarn").empty()) param->m_strWarn = value->GetParam("cvwarn");
        Decode(value->GetParam("dtype"), param->m_nType);
        s.m_arrParam.Add(param);
      }
    } else if (::strcasecmp(tag.c_str(), "SINGLE") == 0) {
      int kind = -1;
      Decode(child->GetParam("type"), kind);
      // The kind indexes m_arrPlot below, so a word that leaves it at -1 or a code past the lists
      // skips the whole element.
      if (kind < 0 || kind >= CDOSeries::kPlotLists) continue;
      CDrawObj* plot = EC_CreateDrawObj(2, kind);
      if (!plot) continue;
      plot->SetName(child->GetParam("name"));
      if (timeSeries) {
        int plotShift = 0;
        GetTransData(plotShift, child->GetParam("shift"));
        // A plot's own shift is stored with its sign turned, on top of the series' extra offset:
        // shift 3 with an offset of 2 gives -3 + 2 = -1.
        plot->*ShiftOf() = (plotShift != 0 ? -plotShift : 0) + s.GetExtraDiff();
        if (int* forceZero = plot->GetForceZero()) GetTransData(*forceZero, child->GetParam("force-zero"));
      }
      plot->SetDORef(&s);
      plot->SetDataIndex(s.GetDataIndex());
      plot->SetPointVal(s.GetOwnPointVal());
      // Only the first child is looked at, so a PROP placed after another element is not loaded.
      CXmlNode* prop = child->GetChildNode();
      if (prop && ::strcasecmp(prop->GetTagName().c_str(), "PROP") == 0 && plot->GetPropObj())
        plot->GetPropObj()->LoadUserData(prop);
      s.m_arrPlot[kind].Add(plot);
    }
  }
  return 1;
}

// A missing parameter returns 0 and leaves value as the caller set it, which is how the defaults
// given to LoadBaseParams survive.
int ReadIntParam(CDOSeries& s, const char* name, int& value) {

  CParamObj* param = s.GetParam(name);
  if (!param) return 0;
  // Numbers and decode words only: a text type would write a string here.
  int type = param->m_nType;
  if (type != 10 && type != 8 && type != 1) type = 0;
  // The default is written into the parameter itself, so later readers see the value that was
  // used.
  if (param->m_strValue.empty()) param->m_strValue = param->m_strDefault;
  if (type == 10) {
    // A word is a price or method code, a number the code itself.
    const std::string& text = param->m_strValue;
    // Names are tried before numbers. Text that is neither a known name nor starts with a digit or
    // minus gives -1, which CheckParams then rejects as a price or method.
    const int code = s.GetPriceType(text);
    if (code >= 0) value = code;
    else if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) value = std::atoi(text.c_str());
    else value = -1;
    return 1;
  }
  return s.TransData(type, param->m_strValue.c_str(), &value);
}

void ResetIntParam(CDOSeries& s, const char* name, int& value) {
  s.SetParamDef(name, "");
  ReadIntParam(s, name, value);
}

}  // namespace kve

int CDOSIndicator::LoadData(void* node) { return kve::LoadDefinition(*this, node, 0); }

// Throws for a bad index, an empty slot or a plot of another kind, so callers can use the result
// without a null test.
CDOPlotLine* CDOSIndicator::Line(int i) {
  if (i < 0 || i >= LineCount()) throw std::out_of_range("result line");
  auto* line = dynamic_cast<CDOPlotLine*>(m_arrPlot[0][i]);
  if (!line) throw std::out_of_range("result line kind");
  return line;
}

PriceBars* CDOSIndicator::Bars() {
  CDrawObj* ref = GetDORef();
  PriceBars* bars = nullptr;
  if (!ref || !ref->GetPriceDatas(-1, &bars)) return nullptr;
  return bars;
}

int CDOSIndicator::BarCount() {
  CDrawObj* ref = GetDORef();
  return ref ? ref->GetDataSize() : 0;
}

int CDOSIndicator::ReadInt(const char* name, int& value) { return kve::ReadIntParam(*this, name, value); }

void CDOSIndicator::ResetParam(const char* name, int& value) { kve::ResetIntParam(*this, name, value); }

int CDOSIndicator::Calculate(int, int, int, int) { return 0; }

void CDOSIndicator::CheckParams() {
  if (m_nPrice < 0 || m_nPrice > 7) ResetParam("Price", m_nPrice);
  if (m_nPeriod < m_nMinPeriod) ResetParam("Period", m_nPeriod);
  if (m_nMethod != 1 && m_nMethod != 4 && m_nMethod != 5 && m_nMethod != 6 && m_nMethod != 99)
    ResetParam("Method", m_nMethod);
}

void CDOSIndicator::CheckPeriod() {
  if (m_nPeriod < m_nMinPeriod) ResetParam("Period", m_nPeriod);
}

// The arguments are the class's defaults and must be stored before the reads. With CDOSCMF's 21, a
// study without a "Period" parameter runs with 21.
void CDOSIndicator::LoadBaseParams(int price, int period, int method) {
  m_nPrice = price;
  m_nPeriod = period;
  m_nMethod = method;
  ReadInt("Price", m_nPrice);
  ReadInt("Period", m_nPeriod);
  ReadInt("Method", m_nMethod);
  CheckParams();
  // Each class's own period rule applies on every load.
  CheckPeriod();
}

// The range ends after the last bar with data, not at the bar count: with 100 bars and data up to
// index 90, it computes [0, 91) and m_nLastIndex is 90. With no bars the index is -1, which
// ProcNextData takes as nothing computed.
int CDOSIndicator::CalculateAll() {
  int n = BarCount();
  m_nLastIndex = n - 1;
  const int last = kve::LastDataIndex(GetDORef());
  if (last >= 0) {
    m_nLastIndex = last;
    n = last + 1;
  }
  return Calculate(-1, 0, n, 1);
}

// If no bar has data the result is the bar count, so a Calculate that clears up to it empties its
// whole range. A fixed value is kept until a full computation resets it.
void CDOSIndicator::FindFirstValid(int reset) {
  if (reset) {
    m_nFirstValid = 0;
    m_bFirstValidFixed = 0;
  }
  if (m_bFirstValidFixed || !GetDORef()) return;
  PriceBars* bars = Bars();
  const int n = bars ? static_cast<int>(bars->GetSize()) : 0;
  if (n <= 0) return;
  int i = 0;
  while (i < n && !(kve::BarAt(*bars, i).dwFlag & PB_DATA)) ++i;
  m_nFirstValid = i;
}

// Called just before the last bar is computed again, with the bar count including that bar; a
// class that carries running state can restore it here. The base has none to restore.
void CDOSIndicator::PrepareLastBar(int) {}

void CDOSIndicator::SelectRefIndex(int def, int count) {
  int index = def;
  ReadInt("RefIndex", index);
  if (index < 0 || index >= count) {
    index = def;
    // The index actually used is written back, so the parameter does not go on showing one outside
    // the reference list.
    if (CParamObj* param = GetParam("RefIndex")) param->m_strValue = std::to_string(def);
  }
  SetDataIndex(index);
}

// Clean comes first, so state from the former run is dropped even when a later check refuses the
// reload. The reference must be set before anything is computed, since Bars and BarCount go
// through it.
int CDOSIndicator::BaseReload() {
  Clean();
  if (LineCount() < m_nMinLines) return 0;
  if (!m_pRefData || m_pRefData->IsEmpty()) return 0;
  const int count = static_cast<int>(m_pRefData->GetSize());
  SelectRefIndex(m_nDefRefIndex, count);
  const int index = GetDataIndex();
  if (index < 0 || index >= count) return 0;
  CDrawObj* ref = (*m_pRefData)[index];
  if (!ref) return 0;
  SetDORef(ref);
  const int n = ref->GetDataSize();
  if (n < 1) return 0;
  SetSize(n);
  return 1;
}

int CDOSIndicator::Reload() {
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSIndicator::ProcInit() {
  return Guarded("reload", [&] { return BaseReload() ? Reload() : 0; });
}

int CDOSIndicator::ProcData(int, int, int) { return ProcInit(); }

// With m_nLastIndex at 9, a count of 10 recomputes bar 9 alone, while 12 computes [10, 12), if
// data reaches the last bar. A last bar before m_nLastIndex returns 0 and changes no result.
int CDOSIndicator::ProcNextData(int, int newCount, int) {
  return Guarded("append", [&] {
    if (LineCount() < m_nMinLines || !GetDORef()) return 0;
    if (newCount > Line(0)->GetDataSize()) SetSize(newCount);
    int last = newCount - 1;
    const int valid = kve::LastDataIndex(GetDORef());
    if (valid >= 0) last = valid;
    int start = 0;
    if (last == m_nLastIndex) {
      PrepareLastBar(m_nLastIndex + 1);
      start = m_nLastIndex > 0 ? m_nLastIndex : 0;
    } else {
      if (last <= m_nLastIndex) return 0;
      // Nothing computed yet: from the first bar, so no bar stays uncomputed.
      start = m_nLastIndex < 0 ? 0 : m_nLastIndex + 1;
    }
    // With m_bAppendToCount the range runs past the last data bar up to the count, yet
    // m_nLastIndex stops at the data, so those extra bars are computed again once their data
    // arrives.
    Calculate(-1, start, m_bAppendToCount ? newCount : last + 1, 0);
    m_nLastIndex = last;
    return 1;
  });
}

int CDOSIndicator::ProcDataTo(int newCount) {
  return Guarded("resize", [&] {
    if (LineCount() < m_nMinLines || !GetDORef()) return 0;
    // Read before SetSize, because the old length decides where to start: 10 to 12 computes from
    // bar 10, 10 to 10 redoes bar 9.
    const int old = Line(0)->GetDataSize();
    if (newCount > old) SetSize(newCount);
    int start = 0;
    if (newCount == old) {
      PrepareLastBar(newCount);
      start = old < 1 ? 0 : old - 1;
    } else if (newCount < old) {
      return 0;
    } else {
      start = old < 1 ? 0 : old;
    }
    int end = newCount;
    const int valid = kve::LastDataIndex(GetDORef());
    if (!m_bAppendToCount && valid >= 0 && valid + 1 < end) end = valid + 1;
    Calculate(-1, start, end, 0);
    // The bars computed here count as computed for the next append, which
    // then goes on after them (or redoes the last one from its snapshot).
    int computed = end - 1;
    if (valid >= 0 && valid < computed) computed = valid;
    // The index is only raised here, so a shorter range cannot make the next append repeat
    // finished bars.
    if (computed > m_nLastIndex) m_nLastIndex = computed;
    return 1;
  });
}
