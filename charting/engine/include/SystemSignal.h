#pragma once
// Run records of a strategy: one filled order (_QN_SYSTEM_SIGNAL) and one
// trade pairing an entry fill with the exit fill that closes it (TradeLog).
//
// A back-test makes hundreds of thousands of these, and their names are
// the few order names and signal titles of the strategy. So a record
// holds each name as a RecordName: a pointer to the one immutable copy of
// that text, kept for the life of the process. Records stay plain values
// (copied, stored and compared freely, by any thread), a trade takes
// 112 bytes instead of about 250, and writing one allocates nothing.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include "QNHot.h"

namespace QN2 {

// An immutable name read as a std::string. Equal texts are the same
// object, so names compare by pointer.
class RecordName {
 public:
  RecordName() = default;
  RecordName(const std::string& text) : text_(Intern(text)) {}
  RecordName(std::string_view text) : text_(Intern(text)) {}
  RecordName(const char* text) : text_(Intern(text)) {}

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  std::size_t size() const { return text_ ? text_->size() : 0; }
  std::size_t length() const { return size(); }
  bool empty() const { return text_ == nullptr; }
  void clear() { text_ = nullptr; }

  friend bool operator==(const RecordName& a, const RecordName& b) { return a.text_ == b.text_; }
  friend bool operator==(const RecordName& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const RecordName& a, const char* b) { return a.str() == b; }
  friend bool operator<(const RecordName& a, const RecordName& b) { return a.str() < b.str(); }
  friend std::string operator+(const RecordName& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const std::string& a, const RecordName& b) { return a + b.str(); }
  friend std::string operator+(const RecordName& a, const char* b) { return a.str() + b; }
  friend std::string operator+(const char* a, const RecordName& b) { return a + b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const RecordName& name);

  // The one copy of the text (none for the empty text).
  static const std::string* Intern(std::string_view text);

 private:
  // Made from a copy already interned.
  explicit RecordName(const std::string* interned) : text_(interned) {}
  static const std::string& Empty();
  friend class RecordNameCache;

  const std::string* text_ = nullptr;
};

// The last names one writer asked for, answered without the process-wide
// lock: a run writes the same few names into every record it makes.
class RecordNameCache {
 public:
  RecordName Get(std::string_view text);
  // The same for a text that ends at its first NUL, compared without
  // measuring it first. Inline: every order placed asks for its name.
  inline RecordName Get(const char* text);

 private:
  // A name none of the slots holds, put in the next slot in turn.
  RecordName Add(std::string_view text);
  // Whether a text that ends at its first NUL is the name: it ends no
  // sooner and no later than the name.
  static bool SameName(const std::string& name, const char* text) {
    const std::size_t n = name.size();
    const char* x = name.data();
    for (std::size_t i = 0; i < n; ++i) {
      if (text[i] == '\0' || text[i] != x[i]) return false;
    }
    return text[n] == '\0';
  }

  static constexpr int kSize = 8;
  const std::string* names_[kSize] = {};
  int next_ = 0;
};

inline RecordName RecordNameCache::Get(const char* text) {
  if (text == nullptr || *text == '\0') return RecordName();
  for (const std::string* name : names_) {
    if (name == nullptr) break;
    if (SameName(*name, text)) return RecordName(name);
  }
  return Add(std::string_view(text));
}

// The records' default constructors are user-provided, so that a record
// value-initialised in a list (emplace_back(), resize()) takes only its
// members' defaults: without one the object is zeroed as a whole first, a
// block store that costs a back-test tens of cycles for every record.
struct _QN_SYSTEM_SIGNAL {
  _QN_SYSTEM_SIGNAL() {}
  int32_t bar = -1;  // bar number of the fill; -1 when the record holds none
  int32_t barTime = 0;
  RecordName orderName;
  double price = 0;
  int32_t shares = 0;
  int32_t seqNo = 0;
  RecordName signalName;
  int16_t orderType = 0;     // Q2_BUYLONG 0, Q2_EXITLONG 1, Q2_SELLSHORT 2, Q2_EXITSHORT 3
  int16_t execType = 0;      // 0 this close, 1 next bar market, 2 higher, 3 lower
  int16_t fillPosition = 0;  // 0 open, 1-6 legs of the bar's path, 7 close, 8 stated price
  bool isEntry = false;
};
static_assert(sizeof(_QN_SYSTEM_SIGNAL) == 48, "compact fill record");

struct TradeLog {
  TradeLog() {}
  _QN_SYSTEM_SIGNAL entry;  // its shares is the quantity this trade closes
  _QN_SYSTEM_SIGNAL exit;   // bar -1 while the position is still open
  double profit = 0;        // gross profit less twice commission and slippage
  double grossProfit = 0;
};
static_assert(sizeof(TradeLog) == 112, "compact trade record");

}  // namespace QN2
