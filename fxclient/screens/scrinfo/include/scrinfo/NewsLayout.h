#pragma once
// The news list record of the news screens and the ticker: seven
// NUL-terminated text fields at fixed offsets, the column of each its
// index in the record set.
#include <cstddef>

namespace scrinfo {

// Fields of a news list record: offset and width.
struct NewsListLayout {
  static constexpr size_t kHasBody = 0, kVendorId = 2, kNewsId = 52, kNewsDate = 102, kNewsSender = 122,
                          kNewsCate = 152, kNewsTitle = 212;
  static constexpr size_t kHasBodyLen = 2, kIdLen = 50, kDateLen = 20, kSenderLen = 30, kCateLen = 60,
                          kTitleLen = 512;
  // Categories are shown cut to this many bytes.
  static constexpr size_t kShownCategory = 14;
};

}  // namespace scrinfo
