#pragma once
// What the broker order lists, their detail screens and the amend and
// cancel screens share: a grid with its record set, the inquiry request
// with its market division sent on a named linker, the reply header's
// verdict, the modal screens the replies open, a reply's text fields read
// inside the bytes it holds, and the paging message.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scrmarket/MarketShared.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/UXExport.h"

namespace scrmarket {

inline constexpr size_t kRequestHeader = 138;
inline constexpr size_t kIdSlot = 20;

// A screen's grid and its record set, held for one scope.
struct ListGrid {
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXDataRecordset> rows;
  ListGrid(IUXControl* from, const char* name);
  explicit operator bool() const { return grid && rows; }
  LONG Count() const;
  LONG Columns() const;
  // A column's bytes up to its first zero byte.
  std::string Text(LONG row, LONG column) const;
  // A column's bytes for writing in place and their width; null when none.
  unsigned char* Field(LONG row, LONG column, LONG* width) const;
  // The selected record (the grid counts from 1), or -1.
  LONG Selected(LONG* column = nullptr) const;
  // The grid drawn again from its record set.
  void Redraw() const;
  // The order ids (column 2) of the rows whose last column begins with '1'.
  std::vector<std::string> Ticked() const;
};

// The reply header: the transaction code at 8, the result at 20; a reply is
// good up to result 100.
int ReplyCode(intptr_t header);
bool GoodReply(intptr_t header);

// Sends `record` with transaction `code` on the screen's data linker named
// `linker` through the data manager; false when either is missing.
bool SendInquiry(IUXControl* from, const char* linker, const char* code, std::vector<unsigned char>& record);
// A zeroed request of `length` bytes with the screen's market division.
std::vector<unsigned char> NewInquiry(IUXControl* from, size_t length);
// The list asked again through its linker (the list query), when present.
void RequeryList(IUXControl* from, const char* linker);

// The screen file below the client's folder created over `parent`; null
// when it cannot be made.
IUXWndDialog* CreateModal(IUXControl* parent, const char* file);
// The screen's window for its user messages.
HWND WindowOf(IUnknown* screen);
// Sends `message` to the new screen's gate and runs it modally: its result,
// 0 when it could not be opened.
LONG RunWithMessage(IUXControl* parent, const char* file, ExportMsg* message);
// Opens the cancel screen, hands it `block` with message 9145 and `code`,
// runs it modally: its result.
LONG RunWithBlock(IUXControl* parent, const char* file, intptr_t code, unsigned char* block);

// A reply's bytes, zero-filled past its end, so that every field of a
// layout reads inside the reply whatever its length.
struct ReplyBytes {
  std::string bytes;
  ReplyBytes(const void* data, long length, size_t layout);
  // The text of a field: up to `width` bytes, cut at the first zero.
  std::string Text(size_t at, size_t width) const;
  // The leading whitespace and trailing blanks dropped as well.
  std::string Trimmed(size_t at, size_t width) const;
};

// The paging message of a list: "n件中 a-b件表示" in pages of 50, or the
// "no records" text when the total or the page's count is 0.
std::string PagingMessage(int total, int page, int count);
// The paging fields of a list reply at the linker's response-format
// indexes in its ExtraData ("total;page;count"): false without them.
bool LinkerPaging(IUXDataLinker* linker, const ReplyBytes& reply, int* total, int* page, int* count);
// The Value of the linker's error control.
void PutErrorText(IUXDataLinker* linker, const std::string& text);

// A price text of at most 30 bytes without its thousands separators.
std::string PlainPrice(const std::string& text);
// The symbol code of a market division's symbol number.
std::string SymbolByNumber(const std::string& market, const std::string& number);
// The shown name of a symbol code of market 2 (at most 100 bytes).
std::string SymbolName(const std::string& code);

// The list buttons: the amend-detail inquiry of the selected order (its id
// at 138, 158 bytes) and the cancel check of the ticked ones (their count
// at 138, their ids from 143), "ERR_1013" for none ticked and "ERR_1014"
// for more than one request carries; 1.
int SendAmendInquiry(IUXControl* sender, const char* code);
int SendCancelInquiry(IUXControl* sender, const std::string& code);
// The cancel screen opened with a cancel-check reply's count and records
// (`record` bytes each, as many as the reply holds): its result.
LONG OpenCancelScreen(IUXControl* sender, const unsigned char* data, long length, const char* screen, size_t record,
                      intptr_t code);

// The cancel screen's rows from the block of message 9145 with `code`
// (`expected` else: nothing): its count (4 characters) and `record`-byte
// records; each row is the record, then - when `symbolAt` is not 0 - the
// name (100 bytes) of the symbol code at that offset of the record, then
// the row number from 1 (5 bytes). 0 without "grid01", else 1.
int FillCancelGrid(IUXControl* sender, intptr_t code, intptr_t block, intptr_t expected, size_t record,
                   size_t symbolAt);

// Shows or hides a named control of the screen.
void ShowNamed(IUXControl* scope, const char* name, bool show);

}  // namespace scrmarket
