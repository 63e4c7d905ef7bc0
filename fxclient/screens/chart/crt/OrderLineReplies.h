#pragma once
// The inquiry replies an order line's action brings back, read into what
// the amend, cancel and settlement screens take: the amend "SETTING"
// message of each broker variant, the cancel block and the settle
// message. Every read stays inside the reply: a short reply reads empty
// fields, counts beyond the records received are refused.
#include <cstddef>
#include <string>
#include <vector>

#include "zb_eng/UXExport.h"

namespace scrchart {

// The chart screens of the brokers differ in the layouts of their replies.
enum class OrderVariant { Base, Otc, Belhav, VmtOtc };

// The cancel screen's message and the size of one order record.
struct CancelForm {
  int wParam;
  size_t record;
};
CancelForm CancelFormOf(OrderVariant variant);

// The amend screen's "SETTING" message for the one order of an amend reply
// and the line's order text (its price, order number and price slot).
ExportMsg AmendSetting(OrderVariant variant, const unsigned char* reply, size_t length, const std::string& orderText);

// The count text (four digits at offset 138) and the records of a cancel
// reply, with a zero after them: false, nothing built, when the count is
// below 1 or the records are not all there.
bool CancelBlock(OrderVariant variant, const unsigned char* reply, size_t length, std::vector<unsigned char>* block);

// The settlement screen's message for the first position of a settlement
// reply: false when the count is below 1 or the record is not all there.
bool SettleMessage(const unsigned char* reply, size_t length, const std::string& orderText, ExportMsg* message);

// Field `index` (from 0) of an order text, counted as strtok counts: runs
// of "|" separate one field; at most 255 characters.
std::string OrderTextField(const std::string& text, int index);

}  // namespace scrchart
