/*
 * Reads a chart's request settings from XML and answers lookups on them. LoadRequestSet builds the
 * numbered packs and Load the transaction code table; Find and FindTrCode search them in stored
 * order, and the first match wins. Attribute texts pass through small helpers that understand
 * keywords, decimal and hexadecimal numbers, and lists. Packs and units are held by unique_ptr, so
 * copying a manager or a pack clones every element through Assign.
 */
#include "CvtRequest.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "scrchart/ChartWrap.h"
#include "zb_log/ZBLog.h"
#include "CvtXml.h"
#include "zb_utl/ComXML.h"

using cvt::Param;
using cvt::TagIs;

namespace {

int Keyword(const std::string& word, int fallback) {
  int value = fallback;
  return scrchart::LookupKeyword(word, &value) ? value : fallback;
}

// A number: hexadecimal after "0x", else decimal; an empty text keeps `old`.
int Number(const std::string& text, int old) {
  if (text.empty()) return old;
  // "0x1F" gives 31. A bare "0x" is too short for this branch and falls to atoi, which gives 0; so
  // does any text without leading digits, since `old` is only for empty text.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return static_cast<int>(std::strtol(text.c_str() + 2, nullptr, 16));
  return std::atoi(text.c_str());
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A "," list: keywords by their value, other items as numbers, an empty
// item repeating the one before it (0 at the start).
std::vector<int> List(const std::string& text) {
  std::vector<int> values;
  int last = 0;
  size_t from = 0;
  // The loop runs at least once, so an empty text gives a list with the single value 0, not an
  // empty list. "1,,0x10" gives 1, 1, 16.
  for (;;) {
    const size_t comma = text.find(',', from);
    const std::string item = Trim(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    int value = last;
    if (!item.empty() && !scrchart::LookupKeyword(item, &value)) value = Number(item, last);
    values.push_back(value);
    last = value;
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return values;
}

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

void CCvtReqPack::Assign(const CCvtReqPack& other) {
  // Clearing the units would destroy the source when a pack is assigned to itself.
  if (this == &other) return;
  units.clear();
  for (const auto& unit : other.units) {
    auto copy = std::make_unique<CCvtReqUnit>();
    copy->Assign(*unit);
    units.push_back(std::move(copy));
  }
  endSeq = other.endSeq;
  dataType = other.dataType;
}

void CCvtReqMng::Assign(const CCvtReqMng& other) {
  if (this == &other) return;
  packs_.clear();
  for (const auto& pack : other.packs_) {
    auto copy = std::make_unique<CCvtReqPack>();
    copy->Assign(*pack);
    // The pack's Assign leaves the number alone, so it is set here; otherwise Find would not know
    // the copy by its number. The manager's own mode is not copied either.
    copy->number = pack->number;
    packs_.push_back(std::move(copy));
  }
}

int CCvtReqMng::LoadRequestSet(CComNode* element) {
  if (!element) return 1;
  for (CComNode* node = element->getChildNode(); node; node = node->getNextNode()) {
    if (!TagIs(node, "Package")) continue;
    auto pack = std::make_unique<CCvtReqPack>();
    pack->number = std::atoi(Param(node, "key").c_str());
    pack->endSeq = std::atoi(Param(node, "end-seq").c_str());
    pack->dataType = Keyword(Param(node, "data-type"), 0);
    int realTime = 0, stalling = 0;
    for (CComNode* item = node->getChildNode(); item; item = item->getNextNode()) {
      if (!TagIs(item, "Item")) continue;
      auto unit = std::make_unique<CCvtReqUnit>();
      unit->key = Param(item, "key");
      unit->seq = std::atoi(Param(item, "seq").c_str());
      unit->dataType = Keyword(Param(item, "data-type"), 0);
      unit->request = Keyword(Param(item, "request"), 0);
      // An empty "use" keeps the unit's default of 1.
      if (std::string use = Param(item, "use"); !use.empty()) unit->use = std::atoi(use.c_str());
      if (unit->request == 1) {
        ++realTime;
        // A real-time unit belongs at step -1; at any other step, even as the only one, it makes
        // the whole pack fail the test below.
        if (unit->seq != -1) ++stalling;
      }
      pack->units.push_back(std::move(unit));
    }
    // A real-time unit inside the history steps is never answered as one:
    // the series would wait for it for ever.
    if (realTime > 1 || stalling > 0) {
      WriteLog(0, "crt\\CvtReqMng", "CCvtReqMng::LoadRequestSet", __LINE__,
               "request pack %d refused: %d real-time units, %d inside the history steps", pack->number, realTime,
               stalling);
      // The refused pack is freed with its units, loading goes on with the next one, and the
      // result is still 1.
      continue;
    }
    packs_.push_back(std::move(pack));
  }
  return 1;
}

// The manager keeps ownership. The pointer survives later calls of Add, because only the
// unique_ptr moves when the vector grows, but not an Assign to this manager.
CCvtReqPack* CCvtReqMng::Find(int number) const {
  for (const auto& pack : packs_)
    if (pack->number == number) return pack.get();
  return nullptr;
}

CCvtReqPack* CCvtReqMng::Add(std::unique_ptr<CCvtReqPack> pack) {
  if (!pack) return nullptr;
  // Numbers are not compared: a pack added under a number already present stays hidden from Find
  // behind the earlier one.
  packs_.push_back(std::move(pack));
  return packs_.back().get();
}

int CCvtTrInfo::Load(CComNode* element) {
  units_.clear();
  // A missing element leaves an empty table and the mode of the last load.
  if (!element) return 0;
  mode_ = std::atoi(Param(element, "ver").c_str());
  // A name's position here is the condition's kind, which FindTrCode turns into the value to
  // compare, so the order must match there.
  static const char* const kKinds[] = {"Exchange", "Market", "Time", "PriceType", "DataType"};
  for (CComNode* node = element->getChildNode(); node; node = node->getNextNode()) {
    if (!TagIs(node, "TrCode")) continue;
    CCvtTrInfoUnit unit;
    unit.codeText = Param(node, "code");
    unit.code = Number(unit.codeText, 0);
    unit.real = Number(Param(node, "real"), 0);
    unit.exchanges = List(Param(node, "exchange"));
    unit.markets = List(Param(node, "market"));
    unit.times = List(Param(node, "time"));
    unit.callTypes = List(Param(node, "call-type"));
    unit.dataTypes = List(Param(node, "data-type"));
    for (CComNode* child = node->getChildNode(); child; child = child->getNextNode()) {
      CCvtTrInfoCond condition;
      for (int k = 0; k < 5; ++k)
        if (TagIs(child, kKinds[k])) condition.kind = k;
      if (condition.kind < 0) continue;
      condition.use = Number(Param(child, "use"), 1);
      for (CComNode* item = child->getChildNode(); item; item = item->getNextNode()) {
        if (!TagIs(item, "Item")) continue;
        const std::string value = Param(item, "value");
        // Data types are written as keywords, the other kinds as numbers. An unknown keyword or an
        // empty number is kept as -1.
        condition.values.push_back(condition.kind == 4 ? Keyword(value, -1) : Number(value, -1));
      }
      unit.conditions.push_back(condition);
    }
    units_.push_back(unit);
  }
  return 1;
}

int CCvtTrInfo::FindTrCode(int* code, int dataType, int request, const _ST_CRT_CF& c) const {
  if (code) *code = 0;
  const int price = PriceTypeOf(c);
  for (const CCvtTrInfoUnit& unit : units_) {
    if (unit.real != request) continue;
    bool match = false;
    // In mode 0 every condition in use must hold. With Market values 1 and 2 in use and Exchange
    // at use 0, market 2 matches on any exchange.
    if (mode_ == 0) {
      int inUse = 0;
      match = true;
      for (const CCvtTrInfoCond& condition : unit.conditions) {
        if (!condition.use) continue;
        ++inUse;
        const int value = condition.kind == 0   ? c.exchange
                          : condition.kind == 1 ? c.market
                          : condition.kind == 2 ? c.timeType
                          : condition.kind == 3 ? price
                          : condition.kind == 4 ? dataType
                                                : 0;
        if (!Has(condition.values, value)) match = false;
      }
      // A unit with no condition in use would otherwise match every request of its kind.
      match = match && inUse > 0;
    } else if (mode_ == 1) {
      // Mode 1 ignores the conditions and needs the value in all five lists of the unit. In any
      // other mode no unit matches, and the result is 0.
      match = Has(unit.dataTypes, dataType) && Has(unit.exchanges, c.exchange) && Has(unit.markets, c.market) &&
              Has(unit.callTypes, price) && Has(unit.times, c.timeType);
    }
    if (match) {
      if (code) *code = unit.code;
      return 1;
    }
  }
  return 0;
}
