#pragma once
// An indicator with a long and a short period ("LongPeriod" and
// "ShortPeriod"): both start at the class's fallbacks and are read before
// the base parameters; one below the minimum period takes its parameter's
// default, and both are raised to the minimum.
#include <algorithm>

#include "Indicator.h"

namespace kve {

class LongShortIndicator : public CDOSIndicator {
 public:
  LongShortIndicator(int longPeriod, int shortPeriod)
      : m_nLongPeriod(longPeriod), m_nShortPeriod(shortPeriod), m_nLongFallback(longPeriod), m_nShortFallback(shortPeriod) {}

  void LoadBaseParams(int price, int period, int method) override {
    m_nLongPeriod = m_nLongFallback;
    m_nShortPeriod = m_nShortFallback;
    ReadInt("LongPeriod", m_nLongPeriod);
    ReadInt("ShortPeriod", m_nShortPeriod);
    CDOSIndicator::LoadBaseParams(price, period, method);
  }
  void CheckParams() override {
    if (m_nLongPeriod < m_nMinPeriod) ResetParam("LongPeriod", m_nLongPeriod);
    if (m_nShortPeriod < m_nMinPeriod) ResetParam("ShortPeriod", m_nShortPeriod);
    CDOSIndicator::CheckParams();
  }
  void CheckPeriod() override {
    m_nLongPeriod = std::max(m_nLongPeriod, m_nMinPeriod);
    m_nShortPeriod = std::max(m_nShortPeriod, m_nMinPeriod);
    CDOSIndicator::CheckPeriod();
  }

  int m_nLongPeriod, m_nShortPeriod;

 private:
  int m_nLongFallback, m_nShortFallback;
};

}  // namespace kve
