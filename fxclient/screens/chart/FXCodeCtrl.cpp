// The FX unit state: the transaction codes of a unit's history requests,
// real-time registrations and releases by market, exchange, period and
// price type, and the unit's session times from the session store.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CvtOrderLines.h"
#include "platform/loader.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/MultiChartManager.h"
#include "zb_shm/ZBShm.h"

namespace {

constexpr int kFirstSessionStart = 64500, kFirstSessionEnd = 300000;

// A history code: by market and exchange a base, plus the period type, plus
// 10 for a price type other than 4; other markets have codes of their own.
int HistoryCode(const _ST_CRT_CF& c, int priceType) {
  const int t = c.timeType;
  if (t < 0 || t > 5) return 0;
  if (c.market != 4) {
    static const int kOther[] = {5007, 5006, 0, 5003, 5004, 5005};
    return kOther[t];
  }
  int base = 0;
  if (c.exchange == 1) base = 6061;
  else if (c.exchange == 3) base = 6081;
  else if (c.exchange == 4) base = 6111;
  else return 0;
  return base + t + (priceType != 4 ? 10 : 0);
}

int RealTimeCode(const _ST_CRT_CF& c, int p) {
  if (c.market != 4) return 221;
  const bool both = (p & 0x10) != 0, first = (p & 0x04) != 0;
  switch (c.exchange) {
    case 1: return both ? (first ? 7404 : 7405) : (first ? 7401 : 7402);
    case 3: return first ? (both ? 7454 : 7451) : 7452;
    case 4: return first ? (both ? 7464 : 7461) : 7462;
    default: return 0;
  }
}

}  // namespace

int CFXCodeCtrl::ToInt(const char* text) { return text ? std::atoi(text) : 0; }

int CFXCodeCtrl::GetTrCode(int flag, int callKind, _ST_CRT_CF* condition) {
  if (flag || !condition) return 0;
  const int p = PriceTypeOf(*condition);
  switch (callKind) {
    case 0: return HistoryCode(*condition, p);
    case 1: return RealTimeCode(*condition, p);
    case 2: {
      const int code = RealTimeCode(*condition, p);
      return code ? code + 500 : 0;
    }
    default: return 0;
  }
}

std::string CFXCodeCtrl::LookUpIssue(_ST_CRT_CF* condition) {
  std::string timeKind;
  _ST_FXCODE* issue = nullptr;
  const char division = static_cast<char>('0' + condition->exchange % 10);
  if (Get_IssueInfoByCode(division, condition->symbolCode.c_str(), &issue) && issue) {
    const std::string digits(issue->szDecPoint, strnlen(issue->szDecPoint, sizeof issue->szDecPoint));
    condition->pricePoint = std::atoi(digits.c_str());
    condition->pricePointCopy = condition->pricePoint;
    timeKind.assign(issue->szSessionKind, strnlen(issue->szSessionKind, sizeof issue->szSessionKind));
  }
  return timeKind;
}

void CFXCodeCtrl::RefreshUnit(_ST_CRT_CF* condition) {
  if (!condition) return;
  const std::string timeKind = LookUpIssue(condition);
  BuildFullCode(condition);
  condition->scaled = 1;
  AdjustPriceDigits(condition);
  if (condition->timeType >= 0 && condition->timeType <= 2) condition->callType = 0;
  FillTimeInfo(condition, timeKind.c_str());
}

void CFXCodeCtrl::RefreshUnitRecord(_ST_CRTCTRL_PACK* entry) {
  if (entry) RefreshUnit(&entry->condition);
}

void CFXCodeCtrl::RefreshAllUnits(_ST_CRT_UNIT* unit) {
  if (!unit) return;
  RefreshUnit(&unit->main);
  for (_ST_CRTCTRL_PACK& entry : unit->entries) RefreshUnitRecord(&entry);
}

void CFXCodeCtrl::AdjustPriceDigits(_ST_CRT_CF* condition) {
  if (condition && (condition->exchange == 1 || condition->exchange == 2) && PriceTypeOf(*condition) == 20)
    ++condition->pricePoint;
}

void CFXCodeCtrl::BuildFullCode(_ST_CRT_CF* condition) {
  if (condition) condition->fullKey = condition->symbolCode + condition->symbolExtra;
}

void CFXCodeCtrl::OnUnitSymbolSet(IUXControl* control, _ST_CRT_UNIT* unit) {
  CChartCodeCtrl::OnUnitSymbolSet(control, unit);
  if (unit && m_pOwner) m_pOwner->UpdateTabTitle(unit->main.symbolCode.c_str());
}

void CCFDCodeCtrl::OnUnitSymbolSet(IUXControl*, _ST_CRT_UNIT* unit) {
  if (unit && m_pOwner) m_pOwner->UpdateTabTitle(unit->main.symbolName.c_str());
}

void CCFDCodeCtrl::BuildFullCode(_ST_CRT_CF* condition) {
  if (!condition) return;
  std::string text = condition->symbolCode;
  // The store copies a name or, for an unknown symbol, the code itself:
  // only a code that fits its buffer is asked.
  char name[256] = {};
  if (!text.empty() && text.size() < sizeof name) {
    Get_SymbolNameByCode(static_cast<char>('0' + condition->exchange % 10), text.c_str(), name);
    if (name[0]) text = name;
  }
  condition->symbolName = text;
  condition->fullKey = text + condition->symbolExtra;
}

int CFXCodeCtrl::ApplyUnits(_ST_CRT_UNIT* unit) {
  if (!unit || !Host() || !Host()->RefreshShowFlags(0)) return 0;
  if (m_pOwner) m_pOwner->ReloadControls(unit);
  return 1;
}

void CFXCodeCtrl::FillTimeInfo(_ST_CRT_CF* condition, const char*) {
  if (!condition) return;
  // Yen pairs trade on the first session; "JPY" at the very start names no
  // yen cross and takes the second.
  const size_t yen = condition->symbolCode.find("JPY");
  FillFromSessionSet(condition, yen != std::string::npos && yen >= 1 ? 0 : 1);
}

void CFXCodeCtrl::FillFromSessionSet(_ST_CRT_CF* condition, int which) {
  int factor = 1;
  const tagTIMEINFO* block = Get_TimeInfo(&factor);
  if (!block) {
    condition->sessionStart = kFirstSessionStart;
    condition->sessionEnd = kFirstSessionEnd;
    return;
  }
  condition->serverDate = block->nDate;
  const tagSESSIONTIME& set = block->session[which];
  condition->sessionStart = factor * set.nTime[2];
  condition->sessionEnd = factor * set.nTime[3];
}

void CCFDCodeCtrl::FillTimeInfo(_ST_CRT_CF* condition, const char* kind) {
  if (!condition) return;
  tagSESSIONTIME times{};
  int factor = 1;
  const tagTIMEINFO* block = kind && kind[0] ? Get_TimeInfoEx(kind, times.nTime, &factor) : nullptr;
  if (!block) {
    condition->sessionStart = kFirstSessionStart;
    condition->sessionEnd = kFirstSessionEnd;
    return;
  }
  condition->serverDate = block->nDate;
  condition->sessionStart = factor * times.nTime[2];
  condition->sessionEnd = factor * times.nTime[3];
}

// The chart's notices: a finished command (3) goes to the manager; an
// action on an order or position line (7) becomes that key's order text,
// which the manager takes on to the check request or the order screen.
int CFXCodeCtrl::OnChartCommand(void* library, intptr_t kind, intptr_t value) {
  if (kind == 3) ForwardToManager(library, static_cast<int>(value));
  if (kind == 7) SendOrderLineCommand(library, static_cast<int>(value));
  return 0;
}

int CFXCodeCtrl::ForwardToManager(void*, int value) {
  if (m_pOwner) m_pOwner->OnChartCommandDone(0, value);
  return 0;
}

int CFXCodeCtrl::SendOrderLineCommand(void* library, int key) {
  auto command = reinterpret_cast<scrchart::OrderCommand>(
      library ? platform::FindExport(static_cast<platform::ModuleHandle>(library), "SEF_OrderCmd") : nullptr);
  HWND chart = Host() ? Host()->ChartWindow() : nullptr;
  if (!command || !chart || !m_pOwner) return 0;
  _ST_OEP_ORDER_REQ order;
  _ST_OEP_POSIT_REQ position;
  if (key == 'Q' || key == 'R' || key == 'S') command(chart, 80, &order);
  else if (key == '[') command(chart, 90, &position);
  else return 0;
  const _ST_CRT_CF& unit = m_current.main;
  const std::string text =
      scrchart::OrderLineText(key, order, position, {unit.symbolCode, unit.pricePoint, unit.exchange});
  if (!text.empty()) m_pOwner->RunOrderCommand(key, text.c_str(), key == 'Q' ? 0 : 1);
  return 0;
}

int CFXCodeCtrl::GetSummary(UnitSummary* out) {
  if (!out) return 0;
  const _ST_CRT_CF& c = m_current.main;
  *out = UnitSummary{c.timeType, c.startDate, c.endDate, c.callType, c.barCount, c.chartShape, {}};
  std::copy(std::begin(c.timeGap), std::end(c.timeGap), out->timeGap);
  return 1;
}
