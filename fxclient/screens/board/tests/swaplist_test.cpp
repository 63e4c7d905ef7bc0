// The swap and price list 4130: its amount and price texts and the rows of
// a reply over tables of cases, then the screen against tradepeer behind
// the real session: the preset symbol bars, the month combo of the month
// list, the rows of the swap list, the price-list request, and the reply
// copies it is handed given back on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/sjis.h"
#include "scrboard/RatePanel.h"
#include "scrboard/SwapList.h"
#include "zb_eng/IUXContainer.h"
#include "scrorder/ListHelpers.h"
#include "zb_shm/ZBShm.h"

namespace {

using ordersession::In;
using sessiontest::PumpUntil;

TEST(SwapList, AmountAndPriceTexts) {
  struct Case {
    // Amounts are integers of ten-thousandths, shown to at most two decimals, rounded, with
    // trailing zeros cut: 1234567 is 123.4567 and shows "123.46", while 5 is 0.0005 and shows "0".
    int64_t scaled;
    const char* text;
  } amounts[] = {{1234500000, "123,450"}, {1234567, "123.46"}, {1230000, "123"}, {0, "0"},
                 {-1234567, "-123.46"},   {-12345, "-1.23"},   {5, "0"},         {123456789012345, "12,345,678,901.23"}};
  for (const Case& c : amounts) EXPECT_EQ(scrboard::SwapAmountText(c.scaled), c.text) << c.scaled;
  struct PriceCase {
    // A price carries its own number of decimals and is not rounded; only trailing zeros go, so
    // 11000 with 2 decimals is "110" and -150 is "-1.5".
    int64_t price;
    int decimals;
    const char* text;
  } prices[] = {{11025, 2, "110.25"}, {11000, 2, "110"}, {123456789, 3, "123,456.789"}, {0, 3, "0"},
                {-150, 2, "-1.5"},    {7, 0, "7"},       {1234567, 0, "1,234,567"}};
  for (const PriceCase& c : prices) EXPECT_EQ(scrboard::SwapPriceText(c.price, c.decimals), c.text) << c.price;
}

// A swap reply of `rows` rows announcing `count`, decimals per group.
std::string Reply(int32_t count, int rows, const char* decimals = "32x5") {
  std::string data(scrboard::kSwapHeader, '\0');
  // One character per price group, at bytes 29, 49, 69 and 89 of the header, so `decimals` must
  // hold at least four characters. The default has a non-digit in the third place on purpose.
  for (size_t j = 0; j < 4; ++j) data[29 + 20 * j] = decimals[j];
  // The announced count is written independently of the rows appended below, which lets a case
  // announce more or fewer rows than it carries.
  std::memcpy(&data[92], &count, 4);
  for (int i = 0; i < rows; ++i) {
    std::string row(scrboard::kSwapRow, '\0');
    // The date is the plain number yyyymmdd, so adding i gives a real day only while the rows stay
    // within December's 31.
    const int32_t date = 20261201 + i;
    std::memcpy(&row[0], &date, 4);
    for (size_t j = 0; j < 4; ++j) {
      // Each group is 24 bytes, two amounts and then a price, and four groups follow the 4-byte
      // date: the second group starts at byte 28. Only the price differs from row to row, which
      // shows that a field came from the right row.
      const int64_t first = 1234500000, second = -1234567, price = 123456 + i;
      std::memcpy(&row[4 + 24 * j], &first, 8);
      std::memcpy(&row[12 + 24 * j], &second, 8);
      std::memcpy(&row[20 + 24 * j], &price, 8);
    }
    data += row;
  }
  return data;
}

// Reads one text field of a made row; the width bounds the read when a text fills its field and
// leaves no terminating zero.
std::string Field(const scrboard::SwapRow& row, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(row.bytes + at);
  return std::string(text, strnlen(text, width));
}

TEST(SwapList, OnlyTheRowsInsideTheReply) {
  struct Case {
    const char* name;
    int32_t count;
    int rows;
    size_t cut;  // bytes taken off the reply's end
    // The smaller of the announced count and the whole rows present, with a negative count as
    // none: 9 announced over 3 rows makes 3, and 3 rows less one byte make 2.
    size_t made;
  } cases[] = {{"as announced", 3, 3, 0, 3},          {"announced beyond the rows", 9, 3, 0, 3},
               {"a row cut short", 3, 3, 1, 2},       {"no rows", 0, 0, 0, 0},
               {"a negative count", -4, 2, 0, 0},     {"shorter than its header", 3, 0, 60, 0},
               {"fewer announced than sent", 1, 3, 0, 1}};
  for (const Case& c : cases) {
    const std::string data = Reply(c.count, c.rows);
    std::vector<scrboard::SwapRow> rows;
    // Stops at zero, because the sizes are unsigned and a cut larger than the reply would wrap to
    // a huge length.
    const size_t length = data.size() > c.cut ? data.size() - c.cut : 0;
    EXPECT_EQ(scrboard::SwapRows(reinterpret_cast<const unsigned char*>(data.data()), length, &rows), c.made) << c.name;
    EXPECT_EQ(rows.size(), c.made) << c.name;
  }
  const std::string data = Reply(2, 2);
  std::vector<scrboard::SwapRow> rows;
  scrboard::SwapRows(reinterpret_cast<const unsigned char*>(data.data()), data.size(), &rows);
  ASSERT_EQ(rows.size(), 2u);
  // Row 1 holds 20261201 + 1. In a made row the date takes 12 bytes, then each group takes 60: two
  // amounts and a price of 20 bytes each, so group j's price is at 52 + 60 * j.
  EXPECT_EQ(Field(rows[1], 0, 12), "2026/12/02") << "the installation's date separator";
  EXPECT_EQ(Field(rows[1], 12, 20), "123,450");
  EXPECT_EQ(Field(rows[1], 32, 20), "-123.46");
  // Each group with its decimals; one that is no digit counts as none.
  EXPECT_EQ(Field(rows[1], 52, 20), "123.457");
  // The same raw price 123457 stands in all four groups; the header's "32x5" alone makes it
  // 123.457, 1,234.57, 123,457 and 1.23457.
  EXPECT_EQ(Field(rows[1], 52 + 60, 20), "1,234.57");
  EXPECT_EQ(Field(rows[1], 52 + 120, 20), "123,457");
  EXPECT_EQ(Field(rows[1], 52 + 180, 20), "1.23457");
  // A null reply makes no rows even when a plausible length comes with it.
  EXPECT_EQ(scrboard::SwapRows(nullptr, 400, &rows), 0u);
}

// Gives the tests the screen's month combo and swap records, and calls the reply handlers directly
// through the modules' exports. A direct call returns only when the handler is done, so its effect
// can be checked at once without pumping.
class SwapListScreen : public boardtest::BoardScreen {
 protected:
  IUXDataRecordset* Rows() { return Records("rs_swap"); }
  LONG Count() { return RecordCount("rs_swap"); }
  IUXCtlCombo* Months() {
    IUXCtlCombo* combo = nullptr;
    In(root_, "cmbYear")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo));
    // The reference is dropped at once and the pointer handed out as borrowed: it is good while
    // the screen keeps the control, and callers must not release it.
    if (combo) combo->Release();
    return combo;
  }
  LONG MonthCount() {
    LONG n = 0;
    Months()->GetItemCount(&n);
    return n;
  }
  // The order module's reply copies, as its shared reply handler makes them.
  unsigned char* NewCopy(const std::string& data) {
    // Made by the order module itself, so the copy enters the count that ReplyCopiesHeld reports;
    // a buffer allocated here would not.
    return Export<decltype(&NewReplyCopy)>("NewReplyCopy")(data.data(), data.size());
  }
  long CopiesHeld() { return Export<decltype(&ReplyCopiesHeld)>("ReplyCopiesHeld")(); }
  int Message(intptr_t code, void* payload) {
    return Board<decltype(&OnRecvUserMSGIn4130)>("OnRecvUserMSGIn4130")(root_, 0, 9145, code,
                                                                       reinterpret_cast<intptr_t>(payload));
  }
};

TEST_F(SwapListScreen, PresetBarsMonthsAndTheRowsOfTheSwapList) {
  std::vector<_ST_FXCODE>* shown = nullptr;
  Get_VxCodePtrEx(&shown);
  ASSERT_NE(shown, nullptr);
  OpenDialog("scr\\FXF4130.zsx");
  for (size_t i = 0; i < 4; ++i) {
    IUXControl* bar = In(root_, ("ctlCde" + std::to_string(i + 1)).c_str());
    ASSERT_NE(bar, nullptr);
    // A bar beyond the end of a short shown list is expected to have an empty code.
    const std::string expected =
        i < shown->size() ? std::string((*shown)[i].szCode, strnlen((*shown)[i].szCode, 8)) : std::string();
    EXPECT_EQ(boardtest::ValueOf(In(bar, "code")), expected) << "bar " << i + 1;
  }
  // The month list: this month first, item 0 selected, its value yyyymm.
  ASSERT_TRUE(PumpUntil([&] { return MonthCount() >= 3; }, 20000));
  EXPECT_EQ(MonthCount(), 3);
  LONG selected = -1;
  Months()->get_Selected(&selected);
  EXPECT_EQ(selected, 0);
  for (LONG i = 0; i < 3; ++i) {
    BSTR text = nullptr, value = nullptr;
    Months()->GetItem(i, &text, &value);
    // The label comes in the client's Shift-JIS and is converted to match this file's UTF-8
    // literals: the value 202612 goes with "2026年 12月".
    const std::string shownText = platform::SjisToUtf8(SjisFromBSTR(text)), month = SjisFromBSTR(value);
    SysFreeString(text);
    SysFreeString(value);
    ASSERT_EQ(month.size(), 6u) << month;
    EXPECT_EQ(shownText, month.substr(0, 4) + "年 " + month.substr(4, 2) + "月") << i;
  }
  // The swap list of the shown pairs: one row a day of the month so far.
  ASSERT_TRUE(PumpUntil([&] { return Count() > 0; }, 20000));
  unsigned char* date = nullptr;
  LONG length = 0;
  Rows()->GetData(0, 0, &date, &length);
  ASSERT_NE(date, nullptr);
  BSTR first = nullptr;
  // Only the value is asked for, so null is passed for the text; the returned string is the
  // caller's to free.
  Months()->GetItem(0, nullptr, &first);
  const std::string month = SjisFromBSTR(first);
  SysFreeString(first);
  // Dated as the client's other screens date: year/month/day.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(date), 10), month.substr(0, 4) + "/" + month.substr(4, 2) + "/01");
  Picture("FXF4130.png");
  // A second month list is appended and item 0 selected again.
  Months()->put_Selected(2);
  char header[64] = {};
  EXPECT_EQ(Board<decltype(&OnRcvSwapDate)>("OnRcvSwapDate")(root_, reinterpret_cast<intptr_t>(header), 0, 0), 1);
  EXPECT_EQ(MonthCount(), 3) << "no reply length, nothing added";
  // Only the last argument, the reply length, differs from the call before: 0 adds nothing, 8 adds
  // three months.
  EXPECT_EQ(Board<decltype(&OnRcvSwapDate)>("OnRcvSwapDate")(root_, reinterpret_cast<intptr_t>(header), 0, 8), 1);
  EXPECT_EQ(MonthCount(), 6);
  Months()->get_Selected(&selected);
  EXPECT_EQ(selected, 0);
}

TEST_F(SwapListScreen, EveryReplyCopyIsGivenBackAndOnlyItsRowsAreRead) {
  OpenDialog("scr\\FXF4130.zsx");
  ASSERT_TRUE(PumpUntil([&] { return Count() > 0; }, 20000));
  // Taken after the screen's own first list has arrived, and compared as a baseline so that copies
  // held for other reasons do not matter.
  const long held = CopiesHeld();
  struct Case {
    const char* name;
    intptr_t code;
    int32_t count;
    int rows;
    // Rows in the grid after the message. The order of cases counts: "another code" follows the
    // empty list, so its 0 means that its three rows were not taken in.
    LONG shown;
  } cases[] = {{"a swap list", 6088, 3, 3, 3},         {"another swap list", 6118, 2, 2, 2},
               {"a count beyond the rows", 6108, 50, 2, 2}, {"no rows", 6068, 0, 0, 0},
               {"another code", 2704, 3, 3, 0}};
  for (const Case& c : cases) {
    const std::string data = Reply(c.count, c.rows);
    unsigned char* copy = NewCopy(data);
    ASSERT_EQ(CopiesHeld(), held + 1) << c.name;
    // The handler takes the copy over whatever the code, so `copy` must not be used after this
    // call.
    EXPECT_EQ(Message(c.code, copy), 0) << c.name;
    EXPECT_EQ(CopiesHeld(), held) << c.name << ": the copy is given back";
    EXPECT_EQ(Count(), c.shown) << c.name;
  }
  // The no-data notice empties the grid; a payload that is no copy is left alone.
  const std::string data = Reply(2, 2);
  // Two rows are put in first, so that the empty grid after the notice is the notice's doing.
  unsigned char* copy = NewCopy(data);
  Message(6068, copy);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Message(kNoDataCode, nullptr), 0);
  EXPECT_EQ(Count(), 0);
  // The bytes are a valid two-row reply, but the memory belongs to this string. The handler has to
  // tell a copy by its pointer, not its content: it neither shows the rows nor frees the buffer,
  // which the string frees itself.
  std::string plain = data;
  EXPECT_EQ(Message(6068, plain.data()), 0);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(plain, data);
  EXPECT_EQ(CopiesHeld(), held);
  // The reply of tradepeer announcing more rows than it sends.
  Peer("set swap_rows_beyond 40");
  IUXDataLinker* swaps = nullptr;
  In(root_, "lnkSwap")->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&swaps));
  ASSERT_NE(swaps, nullptr);
  swaps->SendRequestData();
  swaps->Release();
  // The grid was left empty above, so any row here comes from the new request.
  ASSERT_TRUE(PumpUntil([&] { return Count() > 0; }, 20000));
  // One row a day gives at most 31; taking the announced count at its word would give at least 41.
  EXPECT_LE(Count(), 31);
  EXPECT_EQ(CopiesHeld(), held);
  Peer("set swap_rows_beyond 0");
}

TEST_F(SwapListScreen, ThePriceListRequestNamesEveryShownPair) {
  std::vector<_ST_FXCODE>* shown = nullptr;
  Get_VxCodePtrEx(&shown);
  ASSERT_NE(shown, nullptr);
  OpenDialog("scr\\FXF4130.zsx");
  // The filler byte 0xEE makes untouched memory visible: the padding of an entry must have been
  // zeroed, and the byte after the last entry must still be 0xEE. The buffer has room for 819
  // entries of 20 bytes.
  std::vector<unsigned char> buffer(16384, 0xEE);
  LONG length = -1;
  EXPECT_EQ(Board<decltype(&QueryPriceList)>("QueryPriceList")(root_, 0, reinterpret_cast<intptr_t>(buffer.data()),
                                                                 reinterpret_cast<intptr_t>(&length)),
            0);
  ASSERT_EQ(length, static_cast<LONG>(20 * shown->size()));
  for (size_t i = 0; i < shown->size(); ++i) {
    // An entry is the market division in byte 0, the pair's code from byte 1, then zeros to byte
    // 19; a code of seven characters leaves twelve zeros.
    const unsigned char* entry = buffer.data() + 20 * i;
    EXPECT_EQ(entry[0], static_cast<unsigned char>((*shown)[i].szMarketDivision[0])) << i;
    const std::string pair((*shown)[i].szCode, strnlen((*shown)[i].szCode, 7));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry + 1), pair.size()), pair) << i;
    for (size_t b = 1 + pair.size(); b < 20; ++b) EXPECT_EQ(entry[b], 0) << i << " byte " << b;
  }
  EXPECT_EQ(buffer[20 * shown->size()], 0xEE) << "nothing past the entries";
  // A call without a buffer must return 0 as well, instead of writing through null.
  EXPECT_EQ(Board<decltype(&QueryPriceList)>("QueryPriceList")(root_, 0, 0, reinterpret_cast<intptr_t>(&length)), 0);
}

// A code bar's symbol buttons made anew from the shown list as it is now.
TEST_F(SwapListScreen, ReloadingACodeBarRebuildsItsButtons) {
  std::vector<_ST_FXCODE>* shown = nullptr;
  Get_VxCodePtrEx(&shown);
  ASSERT_NE(shown, nullptr);
  ASSERT_FALSE(shown->empty());
  OpenDialog("scr\\FXF4130.zsx");
  IUXControl* trigger = In(root_, "lblPairs");
  // Takes the setter as a member pointer, so one helper fills both the Param, naming the
  // sub-screen, and the ExtraData, naming the bar inside it.
  auto set = [&](HRESULT (IUXControl::*put)(BSTR), const char* text) {
    BSTR wide = SysAllocStringSjis(text);
    (trigger->*put)(wide);
    SysFreeString(wide);
  };
  auto buttons = [&] {
    IUXContainer* list = nullptr;
    // Stays -1 when the bar is not found, which can never equal the size of the shown list.
    LONG n = -1;
    if (IUXControl* codes = In(In(root_, "ctlCde2"), "codes"))
      codes->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&list));
    if (list) list->GetObjectCount(&n), list->Release();
    return n;
  };
  const auto reload = Board<decltype(&ReLoadCodeCtrl)>("ReLoadCodeCtrl");
  set(&IUXControl::put_Param, "ctlCde2");
  set(&IUXControl::put_ExtraData, "codes");
  EXPECT_EQ(buttons(), static_cast<LONG>(shown->size()));
  _ST_FXCODE extra = shown->front();
  // Overwrites seven characters only; whatever follows them is still the first pair's, including
  // the end of its code.
  std::memcpy(extra.szCode, "ZZZ/JPY", 7);
  // This is the live list the modules share, not a copy, so the reload sees the added pair. It
  // must be taken out again before the test ends, and for that reason the checks in between are
  // EXPECTs, which do not leave the test early.
  shown->push_back(extra);
  EXPECT_EQ(reload(trigger), 1);
  EXPECT_EQ(buttons(), static_cast<LONG>(shown->size()));
  EXPECT_NE(In(In(root_, "ctlCde2"), "ZZZ/JPY"), nullptr);
  shown->pop_back();
  EXPECT_EQ(reload(trigger), 1);
  EXPECT_EQ(buttons(), static_cast<LONG>(shown->size()));
  EXPECT_EQ(In(In(root_, "ctlCde2"), "ZZZ/JPY"), nullptr);
  // Without the sub-screen or its bar nothing changes.
  set(&IUXControl::put_ExtraData, "noSuchBar");
  EXPECT_EQ(reload(trigger), 0);
  set(&IUXControl::put_Param, "noSuchScreen");
  EXPECT_EQ(reload(trigger), 0);
  // Neither failed reload may have cleared the bar on its way to returning 0.
  EXPECT_EQ(buttons(), static_cast<LONG>(shown->size()));
}

}  // namespace
