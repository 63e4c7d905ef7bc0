#include "AccumVol.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

#include "Calc.h"
#include "DrawUtil.h"
#include "Indicator.h"
#include "Lines.h"
#include "ObjKinds.h"
#include "XmlPack.h"

CDOSAccumVol::CDOSAccumVol() {
  if (double* up = GetHDiffUp()) *up = 0.3;
}

CDOSAccumVol::~CDOSAccumVol() = default;

int* CDOSAccumVol::GetUseLogFlag() { return GetDORef() ? GetDORef()->GetUseLogFlag() : nullptr; }

int* CDOSAccumVol::GetUseRevFlag() { return GetDORef() ? GetDORef()->GetUseRevFlag() : nullptr; }

void CDOSAccumVol::SetSize(int count) {
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list)
      if (plot) plot->SetSize(count);
}

int CDOSAccumVol::GetParamList(const char* name, void* list) {
  if (!name || !list || ::strcasecmp(name, "Price") != 0) return CDOSeries::GetParamList(name, list);
  auto* out = static_cast<CStringArray*>(list);
  for (const char* word : {"Open", "High", "Low", "Close", "Volume", "Amount", "Typical"}) out->Add(word);
  return static_cast<int>(out->GetSize());
}

int CDOSAccumVol::TransData(int type, const char* text, void* out) {
  // Text parameters hold price and method words, kept as their codes.
  if (type == 7 && text && out) {
    *static_cast<int*>(out) = GetPriceType(text);
    return 1;
  }
  return CDOSeries::TransData(type, text, out);
}

int CDOSAccumVol::LoadData(void* data) {
  auto* node = static_cast<CXmlNode*>(data);
  if (!kve::LoadDefinition(*this, data, 6) || !node) return 1;
  SetPropA(1);
  // Always a panel of its own beside the chart; only the insert direction
  // is read.
  int insDir = 0;
  if (!kve::Decode(node->GetParam("ins-dir"), insDir) || insDir < 0 || insDir > 1) insDir = 0;
  SetShareWord(insDir * 0x10000 + 6);
  return 1;
}

void CDOSAccumVol::ClampPeriod() { m_nPeriod = std::max(m_nPeriod, m_nMinPeriod); }

void CDOSAccumVol::LoadAccumParams(int price, int period, int method) {
  const int old = m_nDivide;
  m_nDivide = 10;
  kve::ReadIntParam(*this, "Divide", m_nDivide);
  if (m_nDivide < 0) kve::ResetIntParam(*this, "Divide", m_nDivide);
  if (m_nDivide >= 100) {
    // Refused: the earlier band count stays, in the parameter too.
    m_nDivide = old;
    if (CParamObj* param = GetParam("Divide")) param->m_strValue = std::to_string(old);
  }
  // A default that is no band count either leaves none.
  if (m_nDivide < 0 || m_nDivide >= 100) m_nDivide = 0;
  m_nPrice = price;
  m_nPeriod = period;
  m_nMethod = method;
  kve::ReadIntParam(*this, "Price", m_nPrice);
  kve::ReadIntParam(*this, "Period", m_nPeriod);
  kve::ReadIntParam(*this, "Method", m_nMethod);
  if (m_nPrice < 0 || m_nPrice > 7) kve::ResetIntParam(*this, "Price", m_nPrice);
  if (m_nPeriod < m_nMinPeriod) kve::ResetIntParam(*this, "Period", m_nPeriod);
  if (m_nMethod != 1 && m_nMethod != 4 && m_nMethod != 5 && m_nMethod != 6 && m_nMethod != 99)
    kve::ResetIntParam(*this, "Method", m_nMethod);
  // Defaults outside the rules leave the engine's own.
  if (m_nPrice < 0 || m_nPrice > 7) m_nPrice = price;
  ClampPeriod();
}

CDOAccumVol* CDOSAccumVol::SideBar() {
  const auto& list = m_arrPlot[PLOT_ACCUMVOL];
  return list.IsEmpty() ? nullptr : dynamic_cast<CDOAccumVol*>(list[0]);
}

int CDOSAccumVol::ProcData(int x, int limit, int count) {
  try {
    Clean();
    if (!m_pRefData || m_pRefData->IsEmpty()) return 0;
    int index = GetDataIndex();
    if (index < 0) index = 0;
    if (index >= m_pRefData->GetSize()) return 0;
    CDrawObj* ref = (*m_pRefData)[index];
    if (!ref || ref->GetDataSize() < 1) return 0;
    SetDataIndex(index);
    SetDORef(ref);
    // Nothing to fill without a side bar.
    if (!SideBar()) return 0;
    LoadAccumParams(5, 4, 5);
    SetSize(m_nDivide);
    return Profile(x, limit, count) ? 1 : 0;
  } catch (...) {
    std::fprintf(stderr, "KVE refresh of \"%s\" Fail!\n", GetName().c_str());
    return 0;
  }
}

int CDOSAccumVol::ProcNextData(int x, int limit, int count) {
  try {
    Clean();
    if (m_arrPlot[PLOT_ACCUMVOL].GetSize() < m_nMinObjects || !SideBar() || !GetDORef()) return 0;
    SetSize(m_nDivide);
    return Profile(x, limit, count) ? 1 : 0;
  } catch (...) {
    std::fprintf(stderr, "KVE recalculation of \"%s\" Fail!\n", GetName().c_str());
    return 0;
  }
}

bool CDOSAccumVol::Profile(int x, int limit, int count) {
  CDOAccumVol* side = SideBar();
  if (!side) return false;
  PriceBars* bars = nullptr;
  if (!GetDORef()->GetPriceDatas(-1, &bars) || !bars) return false;
  const int n = std::min(GetDORef()->GetDataSize(), static_cast<int>(bars->GetSize()));
  int first = EC_GetDataZScr(x, m_nOffMinus, 0, 0);
  if (first < 0) {
    count += first;
    first = 0;
  }
  // The visible range clipped to the bars.
  const int stop = std::min({limit, first + std::max(count, 0), n});
  double high = -DBL_MAX, low = DBL_MAX;
  const kve::BarColumns cols(*bars);
  for (int b = first; b < std::min(first + std::max(count, 0), n); ++b) {
    if (!cols.Usable(b)) continue;
    high = std::max(high, cols.High(b));
    low = std::min(low, cols.Low(b));
  }
  // No bar with data in view: no bands.
  if (high < low || m_nDivide <= 0) {
    side->SetSize(0);
    return true;
  }
  const int k = std::max(m_nPeriod, 1);
  const int sliceEnd = std::min(limit, first + count);
  const double width = static_cast<double>(sliceEnd - first) / k;
  CArray<_ST_DODAVSUB, const _ST_DODAVSUB&> slices;
  slices.SetSize(k);
  for (int j = 0; j < k; ++j) {
    slices[j].dValue1 = first + j * width;
    slices[j].dValue2 = j + 1 < k ? slices[j].dValue1 + width : limit - 1 + 0.1;
    slices[j].dValue3 = 0;
  }
  const double step = (high - low) / m_nDivide;
  for (int i = 0; i < m_nDivide; ++i) {
    _ST_DODACCUMVOL& band = side->m_arrData[i];
    band.dVolume = 0;
    band.dLow = i == 0 ? low : side->m_arrData[i - 1].dHigh;
    band.dHigh = i + 1 == m_nDivide ? high : band.dLow + step;
    band.arrSub.Copy(slices);
  }
  // The bands and the slices follow each other upwards, so the first band
  // that holds a price is found by halving: the first whose upper edge is
  // not below it, when its lower edge is not above it (a bar's slice, the
  // same way, by the cursor below). Edges that rounding left out of order
  // are searched one by one.
  std::vector<double> bandHigh(static_cast<size_t>(m_nDivide)), bandLow(static_cast<size_t>(m_nDivide));
  for (int i = 0; i < m_nDivide; ++i) {
    bandHigh[static_cast<size_t>(i)] = side->m_arrData[i].dHigh;
    bandLow[static_cast<size_t>(i)] = side->m_arrData[i].dLow;
  }
  std::vector<double> sliceEnd2(static_cast<size_t>(k)), sliceStart(static_cast<size_t>(k));
  for (int j = 0; j < k; ++j) {
    sliceStart[static_cast<size_t>(j)] = slices[j].dValue1;
    sliceEnd2[static_cast<size_t>(j)] = slices[j].dValue2;
  }
  const bool bandsInOrder = std::is_sorted(bandHigh.begin(), bandHigh.end()) && std::is_sorted(bandLow.begin(), bandLow.end());
  const bool slicesInOrder =
      std::is_sorted(sliceEnd2.begin(), sliceEnd2.end()) && std::is_sorted(sliceStart.begin(), sliceStart.end());
  const auto bandOf = [&](double p) {
    if (bandsInOrder) {
      const auto i = static_cast<int>(std::lower_bound(bandHigh.begin(), bandHigh.end(), p) - bandHigh.begin());
      return i < m_nDivide && bandLow[static_cast<size_t>(i)] <= p ? i : -1;
    }
    for (int i = 0; i < m_nDivide; ++i)
      if (bandLow[static_cast<size_t>(i)] <= p && p <= bandHigh[static_cast<size_t>(i)]) return i;
    return -1;
  };
  // The bars come in order, so in order slices the first whose end is past
  // a bar (what halving would find) only moves on: a cursor finds it, and a
  // pass costs the same for any number of slices.
  int past = 0;
  const auto sliceOf = [&](double g) {
    if (slicesInOrder) {
      while (past < k && sliceEnd2[static_cast<size_t>(past)] <= g) ++past;
      return past < k && sliceStart[static_cast<size_t>(past)] <= g ? past : -1;
    }
    for (int j = 0; j < k; ++j)
      if (sliceStart[static_cast<size_t>(j)] <= g && g < sliceEnd2[static_cast<size_t>(j)]) return j;
    return -1;
  };
  for (int g = first; g < stop; ++g) {
    if (!cols.HasData(g)) continue;
    const double p = cols.Value(g, m_nPrice), volume = cols.Volume(g);
    const int i = bandOf(p);
    if (i < 0) continue;
    _ST_DODACCUMVOL& band = side->m_arrData[i];
    band.dVolume += volume;
    const int j = sliceOf(g);
    if (j >= 0 && j < band.arrSub.GetSize()) band.arrSub[j].dValue3 += volume;
  }
  return true;
}
