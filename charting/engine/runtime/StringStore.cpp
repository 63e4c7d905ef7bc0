// The reference-counted string store of the run environment.
#include <cstdio>
#include <stdexcept>

#include "Q2_IndEnv.h"
#include "QN2Error.h"

namespace QN2 {
namespace {

// What id -1 reads as; made once, never freed.
const StringRecord& EmptyRecord() {
  static const StringRecord* empty = new StringRecord{};
  return *empty;
}

void Free(StringRecord& record) {
  record.freed = true;
  record.count = 0;
  std::string().swap(record.text);
}

}  // namespace

StringRecord* Q2_IndEnv::ValidRecord(int id) {
  std::shared_ptr<StringRecord>& entry = strings_[id];
  if (!entry || entry->freed) return nullptr;
  return entry.get();
}

int Q2_IndEnv::str_new(const char* text) {
  int id = nextStringId_++;
  strings_[id] = std::make_shared<StringRecord>(StringRecord{text ? text : "", 1, false});
  return id;
}

void Q2_IndEnv::str_assign(int x, int y) {
  if (!ValidRecord(y)) throw QN2Error("str_assign: invalid strid [%d][%d]", x, y);
  std::shared_ptr<StringRecord> target = strings_[y];
  // Count the new reference first, so that assigning a record to an id
  // that already holds it keeps the record alive.
  ++target->count;
  std::shared_ptr<StringRecord> previous = strings_[x];
  strings_[x] = target;
  if (previous && !previous->freed && --previous->count <= 0) Free(*previous);
}

int Q2_IndEnv::str_concat(int x, int y) {
  StringRecord* left = ValidRecord(x);
  StringRecord* right = ValidRecord(y);
  if (!left || !right) throw QN2Error("str_concat: invalid strid [%d][%d]", x, y);
  return str_new((left->text + right->text).c_str());
}

void Q2_IndEnv::str_append(int x, int y) {
  StringRecord* target = ValidRecord(x);
  StringRecord* tail = ValidRecord(y);
  if (!target || !tail) throw QN2Error("str_append: invalid strid [%d][%d]", x, y);
  target->text += std::string(tail->text);  // a copy: x and y may share one record
}

const StringRecord& Q2_IndEnv::str_get(int x) {
  if (x == -1) return EmptyRecord();
  StringRecord* record = ValidRecord(x);
  if (!record) throw QN2Error("str_get: invalid strid [%d]", x);
  return *record;
}

void Q2_IndEnv::str_addref(int s) {
  if (s == -1) return;
  StringRecord* record = ValidRecord(s);
  if (!record) throw QN2Error("str_addref: invalid strid [%d]", s);
  ++record->count;
}

void Q2_IndEnv::str_decref(int s) {
  if (s == -1) return;
  StringRecord* record = ValidRecord(s);
  if (!record) throw QN2Error("str_decref: invalid strid [%d]", s);
  if (--record->count > 0) return;
  Free(*record);
  strings_.erase(s);
}

void Q2_IndEnv::DropReference(int id) noexcept {
  if (id == -1) return;
  auto found = strings_.find(id);
  if (found == strings_.end() || !found->second || found->second->freed) return;
  if (--found->second->count > 0) return;
  Free(*found->second);
  strings_.erase(found);
}

bool Q2_IndEnv::str_compare(int op, int x, int y) {
  StringRecord* left = ValidRecord(x);
  StringRecord* right = ValidRecord(y);
  if (!left || !right) throw QN2Error("str_compare: invalid strid [%d][%d]", x, y);
  // std::string compares bytes as unsigned values, the shorter text first.
  int order = left->text.compare(right->text);
  switch (op) {
    case 0: return order == 0;
    case 1: return order != 0;
    case 2: return order > 0;
    case 3: return order >= 0;
    case 4: return order < 0;
    case 5: return order <= 0;
    default: throw std::runtime_error("str_compare: unknown op");
  }
}

void Q2_IndEnv::str_clearall() {
  for (auto& [id, record] : strings_) {
    // Several ids may share a record: each record is freed once.
    if (!record || record->freed) continue;
    if (record->count > 0 && --record->count > 0) continue;
    Free(*record);
  }
  strings_.clear();
  std::printf("Q2_IndEnv::str_clearall()\n strmap size = %d\n", static_cast<int>(strings_.size()));
}

}  // namespace QN2
