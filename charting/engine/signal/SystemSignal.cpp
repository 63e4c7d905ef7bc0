// The names of run records: one immutable copy of each text per process.
#include "SystemSignal.h"

#include <mutex>
#include <ostream>
#include <unordered_set>

namespace QN2 {

namespace {

struct NamePool {
  std::mutex mutex;
  std::unordered_set<std::string> names;  // nodes never move: their texts are the names
};

// Never destroyed: records in static storage may still read their names
// while the process ends.
NamePool& Pool() {
  static NamePool* const pool = new NamePool;
  return *pool;
}

}  // namespace

const std::string* RecordName::Intern(std::string_view text) {
  if (text.empty()) return nullptr;
  NamePool& pool = Pool();
  std::string key(text);
  const std::lock_guard<std::mutex> lock(pool.mutex);
  return &*pool.names.insert(std::move(key)).first;
}

const std::string& RecordName::Empty() {
  static const std::string* const empty = new std::string;
  return *empty;
}

std::ostream& operator<<(std::ostream& out, const RecordName& name) { return out << name.str(); }

namespace {

// Names are a few bytes long: a plain loop beats a call into the library.
bool SameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}


}  // namespace


RecordName RecordNameCache::Get(std::string_view text) {
  if (text.empty()) return RecordName();
  // The slots fill in turn and are never emptied: the first empty one ends
  // the names held.
  for (const std::string* name : names_) {
    if (name == nullptr) break;
    if (SameText(*name, text)) return RecordName(name);
  }
  return Add(text);
}

RecordName RecordNameCache::Add(std::string_view text) {
  const std::string* name = RecordName::Intern(text);
  names_[next_] = name;
  next_ = (next_ + 1) % kSize;
  return RecordName(name);
}

}  // namespace QN2
