/*
 * Turns binary responses into price bars by layouts read from XML. The constructor fills the
 * keyword tables, and LoadPackages uses them to translate each package's items into offsets, types
 * and bar slots. ConvertResponse then looks up the package by transaction code, counts the
 * records, moves header values into the chart condition and hands the body on by data type, while
 * ConvertRecord fills one bar from one record. LoadPackages has to run first, since a code without
 * a package converts nothing.
 */
#include "CvtFormat.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "CvtPrice.h"
#include "PriceBar.h"
#include "scrchart/ChartCondition.h"
#include "CvtXml.h"
#include "zb_utl/ComXML.h"

using cvt::Param;
using cvt::TagIs;

namespace {

// The bytes of an item that lies inside `limit` bytes from `base`; an
// item reaching past the limit reads as zero bytes.
void ItemBytes(const unsigned char* base, int limit, int offset, int size, unsigned char out[8]) {
  // Clearing all eight bytes zero-extends short items: on a little-endian machine the two bytes 34
  // 12 read as the 32-bit value 0x1234.
  std::memset(out, 0, 8);
  // The sum is formed in long long so that large numbers from the spec cannot overflow int and
  // slip past the limit.
  if (offset < 0 || size <= 0 || static_cast<long long>(offset) + size > limit) return;
  std::memcpy(out, base + offset, static_cast<size_t>(std::min(size, 8)));
}

template <class T>
T As(const unsigned char bytes[8]) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

CCvtFormatUnit HeaderItem(CComNode* item, const CCvtFormat& format, int missingType) {
  CCvtFormatUnit unit;
  unit.name = Param(item, "key");
  unit.offset = std::atoi(Param(item, "offset").c_str());
  unit.size = std::atoi(Param(item, "size").c_str());
  const int type = format.TypeOf(Param(item, "type"));
  // An unknown keyword cannot be marked by -1, because -1 to -3 are type numbers themselves; hence
  // INT32_MIN and a substitute chosen by the caller.
  unit.type = type == INT32_MIN ? missingType : type;
  unit.use = std::atoi(Param(item, "use").c_str());
  return unit;
}

// `found` tells that the layout defines the item, not that bytes were read: an empty response
// gives found 1 and value 0. At most four bytes are used, counted from the start of the response.
int ReadHeader(const CCvtFormatUnit* item, const unsigned char* data, int length, int* found) {
  if (found) *found = 0;
  if (!item) return 0;
  if (found) *found = 1;
  if (!data || length <= 0) return 0;
  unsigned char bytes[8];
  ItemBytes(data, length, item->offset, std::min(item->size, 4), bytes);
  return As<int32_t>(bytes);
}

}  // namespace

// Written by hand because the two unique_ptr members cannot be copied; each pack gets its own
// units. A field added to the pack must be added here too, or assignment drops it.
CCvtFormatPack& CCvtFormatPack::operator=(const CCvtFormatPack& other) {
  if (this == &other) return *this;
  recordStart = other.recordStart;
  debug = other.debug;
  trCode = other.trCode;
  recordLength = other.recordLength;
  headerLength = other.headerLength;
  copy = other.copy;
  amountCopy = other.amountCopy;
  twoSided = other.twoSided;
  specName = other.specName;
  scale = other.scale;
  ignoreHeaderOffset = other.ignoreHeaderOffset;
  items = other.items;
  timeFormats = other.timeFormats;
  tickRemainder = other.tickRemainder ? std::make_unique<CCvtFormatUnit>(*other.tickRemainder) : nullptr;
  nextListPos = other.nextListPos ? std::make_unique<CCvtFormatUnit>(*other.nextListPos) : nullptr;
  return *this;
}

CCvtFormat::CCvtFormat() {
  types_ = {{"CVT_SINT", 0}, {"CVT_SDBL", 1}, {"CVT_S64I", 2}, {"CVT_UINT", 3}, {"CVT_U64I", 4},
            {"CVT_CHAR", 5}, {"CVT_ITNO", 6}, {"CVT_DATE", 7}, {"CVT_IVAL", -1}, {"CVT_TREM", -2},
            {"CVT_NLSP", -3}, {"SLMT", 0},     {"SUSE", 1},     {"BBEG", 2},     {"BEND", 3},
            {"ELMT", 4},     {"EUSE", 5}};
  targets_ = {{"DATE", 0},      {"TIME", 1},     {"MARK", 2},    {"OPEN", 5},     {"HIGH", 6},   {"LOW", 7},
              {"CLOSE", 8},     {"VOL", 9},      {"AMT", 10},    {"OI", 11},      {"DATE1", 12}, {"TIME1", 13},
              {"FLAG", 14},     {"CRDASK", 25},  {"CRDBID", 26}, {"CRDRATE", 27}, {"DATAMARK", 30},
              {"NONMARK", 36},  {"Open", 0},     {"High", 1},    {"Low", 2},      {"Close", 3},  {"Volume", 4},
              {"Amount", 5},    {"Oi", 6},       {"Date1", 7},   {"Time1", 8},    {"Flag", 9},   {"DATAX0", 0},
              {"DATAX1", 1}};
  static const char* const kSet[] = {"OPEN", "HIGH", "LOW", "CLOSE", "VOL", "AMT", "OI", "DATE1", "TIME1", "FLAG"};
  for (int i = 0; i < 10; ++i) {
    // The first side shares the slots of the plain names, the second lies ten higher: 1ST_CLOSE is
    // 8 like CLOSE, 2ND_CLOSE is 18.
    targets_[std::string("1ST_") + kSet[i]] = 5 + i;
    targets_[std::string("2ND_") + kSet[i]] = 15 + i;
  }
  for (int i = 0; i <= 25; ++i) targets_["DATAY" + std::to_string(i)] = 2 + i;
}

int CCvtFormat::TypeOf(const std::string& keyword) const {
  auto it = types_.find(keyword);
  return it == types_.end() ? INT32_MIN : it->second;
}

int CCvtFormat::TargetOf(const std::string& name) const {
  auto it = targets_.find(name);
  return it == targets_.end() ? -1 : it->second;
}

int CCvtFormat::LoadPackages(CComNode* first) {
  // Reloading replaces every pack, so pointers obtained from FindPack before this call are no
  // longer valid.
  entries_.clear();
  for (CComNode* node = first; node; node = node->getNextNode()) {
    if (!TagIs(node, "Package")) continue;
    CCvtFormatPack entry;
    entry.trCode = std::atoi(Param(node, "code").c_str());
    entry.recordLength = std::atoi(Param(node, "loopblock").c_str());
    // Optional attributes are stored only when present, so the pack's defaults survive; code and
    // loopblock are read directly and become 0 when empty.
    if (std::string v = Param(node, "copy"); !v.empty()) entry.copy = std::atoi(v.c_str());
    if (std::string v = Param(node, "amtcopy"); !v.empty()) entry.amountCopy = std::atoi(v.c_str());
    if (std::string v = Param(node, "spec-name"); !v.empty()) entry.specName = v;
    if (std::string v = Param(node, "use2nd"); !v.empty()) entry.twoSided = std::atoi(v.c_str());
    if (std::string v = Param(node, "ignore-skip-mo"); !v.empty()) entry.ignoreHeaderOffset = std::atoi(v.c_str());
    if (std::string v = Param(node, "minute-debug"); !v.empty()) entry.debug = std::atoi(v.c_str());
    for (CComNode* item = node->getChildNode(); item; item = item->getNextNode()) {
      if (!TagIs(item, "Item")) continue;
      const std::string key = Param(item, "key");
      if (strcasecmp(key.c_str(), "SKIP") == 0) {
        entry.recordStart = std::atoi(Param(item, "offset").c_str());
        entry.headerLength = std::atoi(Param(item, "size").c_str());
      } else if (strcasecmp(key.c_str(), "TREM") == 0) {
        entry.tickRemainder = std::make_unique<CCvtFormatUnit>(HeaderItem(item, *this, -2));
      } else if (strcasecmp(key.c_str(), "NLSP") == 0) {
        entry.nextListPos = std::make_unique<CCvtFormatUnit>(HeaderItem(item, *this, -3));
      } else if (strcasecmp(key.c_str(), "TFMT") == 0) {
        entry.timeFormats.push_back(HeaderItem(item, *this, -1));
      } else {
        // An unknown name is kept with target -1, which ConvertRecord skips, so one unfamiliar
        // column does not spoil the rest of the package.
        CCvtFormatUnit unit;
        unit.name = key;
        unit.target = TargetOf(key);
        unit.offset = std::atoi(Param(item, "offset").c_str());
        if (std::string v = Param(item, "bidx"); !v.empty()) unit.bidx = std::clamp(std::atoi(v.c_str()), 0, 2);
        if (std::string v = Param(item, "use2nd"); !v.empty()) unit.use2nd = std::atoi(v.c_str());
        if (std::string v = Param(item, "multi"); !v.empty()) unit.multi = std::atoi(v.c_str());
        unit.size = std::atoi(Param(item, "size").c_str());
        const int type = TypeOf(Param(item, "type"));
        unit.type = type == INT32_MIN ? -1 : type;
        unit.use = std::atoi(Param(item, "use").c_str());
        entry.items.push_back(unit);
      }
    }
    entries_.push_back(entry);
  }
  return 1;
}

const CCvtFormatPack* CCvtFormat::FindPack(int trCode) const {
  for (const CCvtFormatPack& entry : entries_)
    if (entry.trCode == trCode) return &entry;
  return nullptr;
}

CCvtFormatPack* CCvtFormat::FindPack(int trCode) {
  return const_cast<CCvtFormatPack*>(static_cast<const CCvtFormat*>(this)->FindPack(trCode));
}

int CCvtFormat::GetRecordCount(int trCode, int length) const { return GetRecordCount(trCode, length, nullptr); }

// Gives -2 for an unknown code and -1 for a pack without record length. The body must divide
// evenly: with a 20-byte header and 50-byte records, 1020 bytes give 20 records, but 1030 give 0
// rather than a partial count.
int CCvtFormat::GetRecordCount(int trCode, int length, const CCvtFormatPack** found) const {
  const CCvtFormatPack* entry = FindPack(trCode);
  if (found) *found = entry;
  if (!entry) return -2;
  if (length <= 0) return 0;
  if (entry->recordLength <= 0) return -1;
  const int body = length - entry->headerLength;
  if (body < 0 || body % entry->recordLength != 0) return 0;
  return body / entry->recordLength;
}

void CCvtFormat::ConvertRecord(_ST_DODPB* bar, const CCvtFormatPack& entry, const unsigned char* record,
                               int recordLength) {
  if (!bar || !record) return;
  for (const CCvtFormatUnit& item : entry.items) {
    // Keeps the index inside the slots in use, the highest target being 36. Types -1 and -2 pass
    // this test but reach the default case and change nothing.
    if (item.target < 0 || item.target > 36 || item.type < -2 || item.type > 7) continue;
    unsigned char bytes[8];
    // An item reaching past its record reads zero bytes there.
    ItemBytes(record, recordLength, item.offset, item.size, bytes);
    const double scale = item.multi ? entry.scale : 1.0;
    double& slot = bar->dValue[item.target];
    switch (item.type) {
      case 0: slot = As<int32_t>(bytes) * scale; break;
      case 1: slot = As<double>(bytes) * scale; break;
      case 2: slot = static_cast<double>(As<int64_t>(bytes)) * scale; break;
      case 3: slot = As<uint32_t>(bytes) * scale; break;
      case 4: slot = static_cast<double>(As<uint64_t>(bytes)) * scale; break;
      case 5: slot = static_cast<int8_t>(bytes[0]); break;
      // The low eight flag bits stay and the number goes above them: 5 over low bits 0x03 gives
      // 0x503. The item still needs a valid target to get here, although its slot is not written.
      case 6: bar->dwFlag = (bar->dwFlag & 0xFFu) | (As<uint32_t>(bytes) << 8); break;
      // 20240315 becomes 1040315. An item reaching past its record reads as 0 and so gives
      // -19000000.
      case 7: slot = As<int32_t>(bytes) - 19000000; break;
      default: break;
    }
  }
}

int CCvtFormat::ReadTickRemainder(const CCvtFormatPack& entry, const unsigned char* data, int length, int* found) {
  const bool named = entry.tickRemainder && strcasecmp(entry.tickRemainder->name.c_str(), "TREM") == 0;
  return ReadHeader(named ? entry.tickRemainder.get() : nullptr, data, length, found);
}

int CCvtFormat::ReadNextListPos(const CCvtFormatPack& entry, const unsigned char* data, int length, int* found) {
  const bool named = entry.nextListPos && strcasecmp(entry.nextListPos->name.c_str(), "NLSP") == 0;
  return ReadHeader(named ? entry.nextListPos.get() : nullptr, data, length, found);
}

std::string CCvtFormat::GetRecordText(const _ST_DODPB& bar) {
  char text[64];
  // Adds back what date items subtract: 1040315 and 93000 print as 20240315 093000.
  std::snprintf(text, sizeof text, "Date & Time : [%08d %06d]", static_cast<int>(bar.dValue[0] + 19000000),
                static_cast<int>(bar.dValue[1]));
  return text;
}

// Returns 0 only when the code has no pack; a known code gives 1 even if no record could be
// counted. Negative counts become 0 so that the header values are still read.
int CCvtFormat::ConvertResponse(int trCode, const unsigned char* data, int dataType, int length, int realTime,
                                CCvtContext& context) {
  const CCvtFormatPack* found = nullptr;
  int count = GetRecordCount(trCode, length, &found);
  if (!found) return 0;
  CCvtFormatPack* entry = FindPack(trCode);
  if (count < 0) count = 0;
  if (realTime) return 1;  // the real-time conversions are the time table's
  if (data && length > 0 && context.condition) {
    int has = 0;
    const int remainder = ReadTickRemainder(*entry, data, length, &has);
    // The lower bound of 1 prevents a division by zero when the gap is 0. A remainder of 37 with a
    // gap of 10 stores 7; without the item the old count stays.
    if (has) context.condition->tickCount = remainder % std::max(1, context.condition->timeGap[0]);
    const int next = ReadNextListPos(*entry, data, length, &has);
    if (has) context.condition->nextListPosition = next;
  }
  // Other data types leave the bars untouched and still return 1.
  if (dataType == 0) GetHPrice(data, length, *entry, count, context.price, context.condition, context.priceField,
                            context.timeTable);
  else if (dataType == 4) UpdateCurrentPrice(data, length, *entry, context.blankBar, context.price, context.condition);
  return 1;
}
