#pragma once
// The news notice pushed for a new, changed or deleted item, and what the
// news list and the ticker do with it: find the list record of its item,
// copy it over that record.
#include "NewsBody.h"

namespace scrinfo {

struct NewsNoticeLayout {
  static constexpr size_t kHasBody = 0, kAction = 2, kVendorId = 5, kNewsId = 55, kSender = 105, kDate = 135,
                          kCategory = 155, kTitle = 185, kTitleBroker = 215;
  static constexpr size_t kIdLen = 50, kCategoryLen = 30, kCategoryBrokerLen = 60;
};

// The list record of the notice's vendor and news id, or -1.
LONG FindNewsRecord(IUXDataRecordset* records, const unsigned char* notice, intptr_t length);

// How the category reaches the list record: cut to what the list shows,
// whole, or not at all.
enum class CategoryCopy { Shown, Whole, None };
// The notice's fields over the list record (the broker variant's title
// lies further on).
void CopyNewsNotice(const RecordRef& record, const unsigned char* notice, intptr_t length, bool broker,
                    CategoryCopy category);
// A text with its terminator into a field of the record, cut to the field
// and to the record.
void PutRecordField(const RecordRef& record, size_t offset, size_t width, const std::string& text);

}  // namespace scrinfo
