// The chart's unit state: records, input items and the change decision.
#include "scrchart/ChartUnit.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "scrchart/ChartUtil.h"
#include "scrchart/ChartHosts.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ComXML.h"

namespace scrchart {

void CopyUnitRecord(_ST_CRT_UNIT* target, const _ST_CRT_UNIT* source) {
  if (!target || !source || target == source) return;
  target->container = source->container;
  target->main = source->main;
  target->entries.clear();
  target->entries.resize(source->entries.size());
  for (size_t i = 0; i < source->entries.size(); ++i) target->entries[i] = source->entries[i];
  target->entryPointers = source->entryPointers;
  std::memcpy(target->reserved, source->reserved, sizeof target->reserved);
}

int CompareCondition(_ST_CRT_CF* a, const _ST_CRT_CF* b, int full) {
  if (!a) return 0;
  a->differs = 1;
  if (!b) {
    a->differs = 0;
    return 0;
  }
  if (PriceTypeOf(*a) != PriceTypeOf(*b) || a->exchange != b->exchange || a->market != b->market) return 1;
  if (a->symbolCode != b->symbolCode || a->fullKey != b->fullKey) return 1;
  if (!full) {
    a->differs = 0;
    return 0;
  }
  if (a->timeType != b->timeType) return 1;
  if (a->timeType < 0 || a->timeType > 6) {
    a->differs = 0;
    return 0;
  }
  if (a->timeGap[a->timeType] != b->timeGap[a->timeType]) return 1;
  for (int i = 0; i < 4; ++i)
    if (a->reserved25[i] != b->reserved25[i]) return 1;
  if (a->modifiedPrice != b->modifiedPrice || a->callType != b->callType) return 1;
  if (a->callType == 1 || a->callType == 2) {
    if (a->startDate != b->startDate || a->endDate != b->endDate) return 1;
  } else if (a->barCount != b->barCount) {
    return 1;
  }
  a->differs = 0;
  return 0;
}

void CopyMainToSubUnits(_ST_CRT_UNIT* unit) {
  if (!unit) return;
  const _ST_CRT_CF& m = unit->main;
  for (_ST_CRTCTRL_PACK& entry : unit->entries) {
    _ST_CRT_CF& c = entry.condition;
    c.exchange = m.exchange;
    c.market = m.market;
    c.callType = m.callType;
    c.timeType = m.timeType;
    c.startDate = m.startDate;
    c.endDate = m.endDate;
    c.workingEndDate = m.workingEndDate;
    c.barCount = m.barCount;
    c.modifiedPrice = m.modifiedPrice;
    std::memcpy(c.timeGap, m.timeGap, sizeof c.timeGap);
  }
}

int CountUnitsInUse(const _ST_CRT_UNIT* unit) {
  if (!unit || !unit->container) return 0;
  int n = 1;
  for (const _ST_CRTCTRL_PACK& entry : unit->entries) n += entry.use ? 1 : 0;
  return n;
}

void ClearRemovalMarks(_ST_CRT_UNIT* unit) {
  if (!unit) return;
  for (_ST_CRTCTRL_PACK& entry : unit->entries) {
    entry.removed = 0;
    entry.removalOrder = -1;
  }
}

void CopyEditsToCurrent(_ST_CRT_UNIT* current, const _ST_CRT_UNIT* edited) {
  if (!current || !edited) return;
  current->main = edited->main;
  for (size_t i = 0; i < current->entries.size() && i < edited->entries.size(); ++i) {
    current->entries[i].removed = edited->entries[i].removed;
    current->entries[i].removalOrder = edited->entries[i].removalOrder;
    current->entries[i].use = edited->entries[i].use;
    current->entries[i].condition = edited->entries[i].condition;
  }
}

std::string ItemText(int item, const _ST_CRT_CF& c) {
  auto number = [](int value) { return std::to_string(value); };
  switch (item) {
    case 0: return number(c.exchange);
    case 1: return number(c.market);
    case 2: return number(c.timeType);
    case 4: return number(c.barCount);
    case 5: return number(c.pricePoint);
    case 7: return c.symbolCode;
    case 8: return number(c.callType);
    case 9: return number(c.startDate);
    case 10: return number(c.endDate);
    case 12: return number(c.priceTypeUse);
    case 14: return number(c.priceType1st) + "|" + c.symbolExtra;
    case 15: return number(c.priceType2nd) + "|" + c.symbolExtra;
    default:
      if (item >= 16 && item <= 22) return number(c.timeGap[item - 16]);
      return {};  // 6, 32 and items outside the table show nothing
  }
}

void ReadItem(int item, const std::string& value, _ST_CRT_CF* c) {
  if (!c) return;
  std::string copy = value;
  CStrTok tok(copy.data(), "|");
  std::string first, extra;
  tok.GetNextTrimmed(first);
  tok.GetNextTrimmed(extra);
  const char* text = first.c_str();
  auto atLeastOne = [&](int* field) {
    ParseIntText(text, field);
    if (*field < 1) *field = 1;
  };
  auto orZero = [&](int* field) {
    if (first.empty()) *field = 0;
    else ParseIntText(text, field);
  };
  switch (item) {
    case 0: ParseIntText(text, &c->exchange); break;
    case 1: ParseIntText(text, &c->market); break;
    case 2: ParseIntText(text, &c->timeType); break;
    case 4: atLeastOne(&c->barCount); break;
    case 5: ParseIntText(text, &c->pricePoint); break;
    case 6: c->fullKey = Trim(value); break;
    case 7: c->symbolCode = value; break;
    case 8: ParseIntText(text, &c->callType); break;
    case 9: orZero(&c->startDate); break;
    case 10:
      orZero(&c->endDate);
      c->workingEndDate = c->endDate;
      break;
    case 12: ParseIntText(text, &c->priceTypeUse); break;
    case 14:
      ParseIntText(text, &c->priceType1st);
      c->symbolExtra = extra;
      break;
    case 15:
      ParseIntText(text, &c->priceType2nd);
      c->symbolExtra = extra;
      break;
    case 32: orZero(&c->modifiedPrice); break;
    default:
      if (item >= 16 && item <= 22) atLeastOne(&c->timeGap[item - 16]);
      break;
  }
}

int TransferItem(IUXControl* control, _ST_CRT_CF* condition, int write) {
  if (!control || !condition) return 0;
  BSTR param = nullptr;
  if (control->get_Param(&param) != S_OK) return 0;
  std::string fields = TextOf(param);
  SysFreeString(param);
  CStrTok tok(fields.data(), "|");
  // A control without an item number (a label beside the inputs) is none
  // of the unit's inputs.
  std::string first;
  if (!tok.GetNextTrimmed(first) || first.empty()) return 0;
  const int item = std::atoi(first.c_str());
  if (write) {
    PutControlText(control, &IUXControl::put_Value, ItemText(item, *condition));
    return 1;
  }
  BSTR value = nullptr;
  if (control->get_Value(&value) != S_OK) return 0;
  const std::string text = TextOf(value);
  SysFreeString(value);
  ReadItem(item, text, condition);
  return 1;
}

std::string EscapeAttribute(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((static_cast<unsigned char>(c) & 0x80) && i + 1 < text.size()) {
      out += c;
      out += text[++i];  // a trail byte stays as it is
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c; break;
    }
  }
  return out;
}

namespace {

std::map<long, _ST_CRT_UNIT*>& UnitRecords() {
  static std::map<long, _ST_CRT_UNIT*> records;
  return records;
}

long RegisterUnitRecord(_ST_CRT_UNIT* unit) {
  static long next = 0;
  UnitRecords()[++next] = unit;
  return next;
}

void ForgetUnitRecord(const _ST_CRT_UNIT* unit) {
  std::erase_if(UnitRecords(), [&](const auto& entry) { return entry.second == unit; });
}

}  // namespace

long NumberOfUnitRecord(const _ST_CRT_UNIT* unit) {
  for (const auto& [number, record] : UnitRecords())
    if (record == unit) return number;
  return 0;
}

_ST_CRT_UNIT* LiveUnitRecord(long number) {
  const auto found = UnitRecords().find(number);
  return found == UnitRecords().end() ? nullptr : found->second;
}

}  // namespace scrchart

using namespace scrchart;

CChartCodeCtrl::CChartCodeCtrl(CMultiChartManager* owner)
    : m_pOwner(owner), m_strModuleDir(GetModuleDir()), m_pXml(std::make_unique<CComXML>()) {
  // Without a user's folder nothing is saved or loaded (a bare "\\" would
  // put the user's files at the top of the file system).
  char user[256] = {};
  if (Get_UserDir(user, 255) && user[0]) m_strUserDir = std::string(user) + "\\";
  RegisterUnitRecord(&m_current);
  RegisterUnitRecord(&m_edited);
}

CChartCodeCtrl::~CChartCodeCtrl() {
  ForgetUnitRecord(&m_current);
  ForgetUnitRecord(&m_edited);
  // A host that outlives the unit state reports to nobody any more.
  if (CChartWrap* host = Host(); host && host->NotifySink() == this) host->SetNotifySink(nullptr, nullptr);
  m_pHost = nullptr;
}

CChartWrap* CChartCodeCtrl::Host() const {
  return m_pHost && LiveHosts().count(m_pHost) ? m_pHost : nullptr;
}

int CChartCodeCtrl::ToInt(const char*) { return 0; }
int CChartCodeCtrl::GetTrCode(int, int, _ST_CRT_CF*) { return 0; }
void CChartCodeCtrl::RefreshUnitRecord(_ST_CRTCTRL_PACK*) {}
void CChartCodeCtrl::RefreshAllUnits(_ST_CRT_UNIT*) {}
std::string CChartCodeCtrl::GetUserFolder() { return m_strUserDir; }
int CChartCodeCtrl::GetSummary(UnitSummary*) { return 0; }
void CChartCodeCtrl::OnSemi24HoursSignal(int, void*) {}
void CChartCodeCtrl::RefreshUnit(_ST_CRT_CF* condition) {
  if (condition) condition->fullKey = condition->symbolCode;
}
void CChartCodeCtrl::OnUnitSymbolSet(IUXControl* control, _ST_CRT_UNIT* unit) {
  if (control && unit && unit->main.fullKey.empty()) unit->main.fullKey = m_strDefaultKey;
}
int CChartCodeCtrl::ApplyUnits(_ST_CRT_UNIT* unit) {
  if (!unit || !Host()) return 0;
  Host()->RefreshShowFlags(0);
  return 1;
}
void CChartCodeCtrl::FillTimeInfo(_ST_CRT_CF*, const char*) {}
void CChartCodeCtrl::BuildFullCode(_ST_CRT_CF*) {}

void CChartCodeCtrl::Attach() {
  if (!m_pOwner) return;
  m_current.container = m_pOwner->GetCodeDataCtrl();
  const int n = m_pOwner->GetSubUnitCount();
  if (n > 0) {
    m_current.entries.resize(static_cast<size_t>(n));
    for (_ST_CRTCTRL_PACK& entry : m_current.entries) entry.container = m_current.container;
  }
  m_pHost = m_pOwner->GetChartWnd();
  if (Host()) Host()->SetNotifySink(this, &m_current);
}

int CChartCodeCtrl::ReadUnitControls(_ST_CRT_UNIT* unit) {
  if (!unit) return 0;
  ForEachChildControl(unit->container, [&](IUXControl* control) { TransferItem(control, &unit->main, 0); });
  return 1;
}

int CChartCodeCtrl::WriteUnitControls(_ST_CRT_UNIT* unit) {
  if (!unit) return 0;
  ForEachChildControl(unit->container, [&](IUXControl* control) { TransferItem(control, &unit->main, 1); });
  return 1;
}

int CChartCodeCtrl::AnySubUnitInUse() {
  for (const _ST_CRTCTRL_PACK& entry : m_current.entries)
    if (entry.use) return 1;
  return 0;
}

int CChartCodeCtrl::CheckItemChange(int item, const char* value) {
  _ST_CRT_CF scratch;
  ReadItem(item, value ? value : "", &scratch);
  if (item == 2) {
    if (scratch.timeType == 0 && AnySubUnitInUse()) return 0;
    if (scratch.timeType < 3) m_current.main.callType = 0;
  }
  return 1;
}

int CChartCodeCtrl::CollectEdits(_ST_CRT_UNIT* current) {
  if (!current) return 0;
  ClearRemovalMarks(&m_edited);
  const int n = CountUnitsInUse(&m_edited);
  if (n < 1) return 0;
  ReadUnitControls(&m_edited);
  if (m_edited.main.timeType == 0) {
    if (n > 1) return 0;
    if (m_edited.main.timeGap[0] == 1) {
      int shape = 1;
      if (Host()) Host()->CallChartFunction("SEF_ProcCType|1 |", &shape);
      m_edited.main.chartShape = 1;
    }
  }
  CopyMainToSubUnits(&m_edited);
  RefreshAllUnits(&m_edited);
  bool changed = false;
  int order = 0;
  for (size_t i = 0; i < m_edited.entries.size(); ++i) {
    if (i >= current->entries.size()) continue;
    _ST_CRTCTRL_PACK& e = m_edited.entries[i];
    const _ST_CRTCTRL_PACK& c = current->entries[i];
    if (c.use && !e.use) {
      e.removalOrder = ++order;
      e.removed = 1;
    }
    if (c.use != e.use) changed = true;
    if (CompareCondition(&e.condition, &c.condition, 0) == 1) changed = true;
  }
  if (CompareCondition(&m_edited.main, &current->main, 1) == 1) changed = true;
  if (changed) CopyEditsToCurrent(current, &m_edited);
  return changed ? 1 : 0;
}

int CChartCodeCtrl::Request(IUXControl* control, int compare) {
  if (!Host()) return 0;
  if (!compare) {
    RefreshAllUnits(&m_current);
    m_current.main.differs = 1;
  } else if (!CollectEdits(&m_current)) {
    return 0;
  }
  if (m_current.main.fullKey.empty()) m_current.main.fullKey = m_strDefaultKey;
  if (Host()->ReloadCondition(&m_current)) OnUnitSymbolSet(control, &m_current);
  return 1;
}

int CChartCodeCtrl::ApplyEdit(IUXControl* control) {
  if (!Host()) return 0;
  if (!CollectEdits(&m_current)) return 0;
  if (m_current.main.fullKey.empty()) m_current.main.fullKey = m_strDefaultKey;
  if (Host()->UpdateCondition(&m_current)) OnUnitSymbolSet(control, &m_current);
  return 1;
}

int CChartCodeCtrl::ProcDType(int a, int b) { return Host() ? Host()->ProcDType(a, b) : 0; }
