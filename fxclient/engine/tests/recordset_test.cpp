/*
 * Checks a CUXDataRecordset from the outside. A short XML text defines three columns, records go
 * in as packed bytes, and a recording consumer attached to the set writes each announcement down
 * as a line of text. The tests then compare two things: the rows as the view orders them, and that
 * log. The log keeps growing, so a test clears it just before the step whose announcements it
 * checks. The key comparison is also tested alone, without a set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"

namespace {

using uxtest::Bytes;
using uxtest::FieldText;
using uxtest::FieldValue;

// Symbol (8), bid (int 4), side (char 2): 14 bytes a record.
constexpr const char* kRates =
    "<datarecordset name=\"rates\" %s>"
    "<item name=\"Sym\" type=\"char\" len=\"8\"/>"
    "<item name=\"Bid\" type=\"int\" len=\"4\"/>"
    "<item name=\"Side\" type=\"char\" len=\"2\"/>"
    "</datarecordset>";

// Puts the attributes into the opening tag of kRates. The buffer holds 511 characters and snprintf
// cuts what goes beyond, which would leave the XML without its end, so attribute texts have to
// stay short.
std::string Rates(const std::string& attributes = "") {
  char xml[512];
  std::snprintf(xml, sizeof xml, kRates, attributes.c_str());
  return xml;
}

// Packs one record in the column order of kRates: symbol in bytes 0 to 7, bid in 8 to 11, side in
// 12 and 13. A change to the columns there has to be made here and in Rows() too.
Bytes Rate(const std::string& symbol, int32_t bid, const std::string& side = "B") {
  Bytes b;
  b.Text(symbol, 8).Value(bid).Text(side, 2);
  return b;
}

class RecordsetTest : public ::testing::Test {
 protected:
  void Use(const std::string& attributes) {
    if (set_) set_->Release();
    set_ = uxtest::LoadRecordset(Rates(attributes));
    set_->QueryInterface(IID_IUXDataProvider, reinterpret_cast<void**>(&provider_));
    // provider_ keeps no reference of its own; the one in set_ keeps the object alive, so
    // provider_ must not be used once set_ is released.
    provider_->Release();
    provider_->AddConsumer(&consumer_);
    // Drops whatever attaching the consumer may have logged, so that a test starts from an empty
    // log.
    consumer_.calls.clear();
  }
  void SetUp() override { Use(""); }
  // The consumer is detached first: provider_ is only usable while set_ holds its reference.
  void TearDown() override {
    provider_->RemoveConsumer(&consumer_);
    set_->Release();
  }
  // The answer checked here is S_FALSE even for a stored record, so it proves nothing about
  // storing; tests look at Rows() or the log for that.
  void Add(const std::string& symbol, int32_t bid, const std::string& side = "B") {
    Bytes b = Rate(symbol, bid, side);
    EXPECT_EQ(set_->AddRecord(b.data(), b.size()), S_FALSE) << "AddRecord answers 1 even when it stored";
  }
  // The symbols of the rows, in view order.
  std::string Rows() {
    std::string rows;
    LONG count = 0;
    set_->get_RecordCount(&count);
    for (LONG row = 0; row < count; ++row) {
      unsigned char* record = nullptr;
      LONG length = 0;
      EXPECT_EQ(set_->GetRecord(row, &record, &length), S_OK);
      // Gives for example "EURUSD:5 USDJPY:-3", and "" for an empty set. The side is left out, so
      // rows that differ only in it look alike.
      rows += (row ? " " : "") + FieldText(record, 0, 8) + ":" + std::to_string(FieldValue<int32_t>(record, 8));
    }
    return rows;
  }

  CUXDataRecordset* set_ = nullptr;
  IUXDataProvider* provider_ = nullptr;
  uxtest::RecordingConsumer consumer_;
};

TEST_F(RecordsetTest, ColumnsAreLaidOutOneAfterAnother) {
  LONG columns = 0, length = 0;
  set_->get_ColumnCount(&columns);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(set_->GetRecordSize(&length), S_FALSE);
  EXPECT_EQ(length, 14);
  // Each offset is the sum of the lengths before it: 0, 0+8, 8+4. The last column ends at 12+2,
  // the record size of 14.
  const LONG offsets[] = {0, 8, 12};
  for (LONG i = 0; i < 3; ++i) {
    ux::Held<IUXDataBasis> column;
    ASSERT_EQ(set_->GetFormat(i, column.Out()), S_OK);
    LONG offset = -1;
    column->get_DataOffset(&offset);
    EXPECT_EQ(offset, offsets[i]) << "column " << i;
  }
}

TEST_F(RecordsetTest, RowsCountInTheSortedViewAndRemovalNamesTheRow) {
  Add("EURUSD", 5);
  Add("USDJPY", -3);
  Add("GBPUSD", 5);
  Add("AUDUSD", 10);
  consumer_.calls.clear();
  ASSERT_EQ(set_->Sort(1, NST_SORTDESC, nullptr), S_OK);
  EXPECT_EQ(Rows(), "AUDUSD:10 EURUSD:5 GBPUSD:5 USDJPY:-3");
  ASSERT_EQ(set_->Sort(1, NST_SORTASC, nullptr), S_OK);
  EXPECT_EQ(Rows(), "USDJPY:-3 EURUSD:5 GBPUSD:5 AUDUSD:10") << "equal keys keep arrival order both ways";
  ASSERT_EQ(set_->Sort(1, 0, nullptr), S_OK);
  EXPECT_EQ(Rows(), "EURUSD:5 USDJPY:-3 GBPUSD:5 AUDUSD:10") << "sort type 0 is arrival order";

  set_->Sort(1, NST_SORTDESC, nullptr);
  Add("NZDUSD", 7);
  EXPECT_EQ(Rows(), "AUDUSD:10 NZDUSD:7 EURUSD:5 GBPUSD:5 USDJPY:-3") << "an append keeps the view sorted";
  consumer_.calls.clear();
  // Row 0 is a place in the sorted view: AUDUSD goes, which arrived fourth. The consumer hears of
  // the removal first and of the set afterwards.
  ASSERT_EQ(set_->RemoveRecord(0), S_OK);
  EXPECT_EQ(Rows(), "NZDUSD:7 EURUSD:5 GBPUSD:5 USDJPY:-3");
  EXPECT_EQ(consumer_.calls, (std::vector<std::string>{"removed row=0", "set kind=1 changed=0 update=1"}));
  // Four rows are left, 0 to 3, so 4 is the first index out of range.
  EXPECT_EQ(set_->RemoveRecord(4), S_FALSE);
}

TEST(RecordKeys, CompareByTheKeyType) {
  struct Case {
    const char* what;
    tagDATATYPE type;
    std::vector<unsigned char> a, b;
    int order;
  };
  // Takes the bytes of a value as they lie in memory, which is how a key stands in a record.
  auto bytesOf = [](auto v) {
    std::vector<unsigned char> out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    return out;
  };
  // Sizes without a number type of their own compare as unsigned bytes from the first on: FF 00 00
  // against 01 00 01 gives 1 because FF is above 01, although read as little-endian numbers 255 is
  // below 65537.
  const Case cases[] = {
      {"int 4 signed", DT_INT, bytesOf(int32_t{-1}), bytesOf(int32_t{1}), -1},
      {"int 2 signed", DT_INT, bytesOf(int16_t{-300}), bytesOf(int16_t{2}), -1},
      {"int 8 signed", DT_INT, bytesOf(int64_t{1} << 40), bytesOf(int64_t{-5}), 1},
      {"int 3 byte-wise", DT_INT, {0xFF, 0, 0}, {0x01, 0, 1}, 1},
      {"double by value", DT_FLOAT, bytesOf(-2.5), bytesOf(1.0), -1},
      {"single by value", DT_FLOAT, bytesOf(3.5f), bytesOf(3.25f), 1},
      {"float 2 byte-wise", DT_FLOAT, {0x80, 0}, {0x7F, 9}, 1},
      {"text stops at zero", DT_CHAR, {'A', 0, 'Z'}, {'A', 0, 'B'}, 0},
      {"text order", DT_STRING, {'A', 'B', 0}, {'A', 'C', 0}, -1},
      {"unknown byte-wise", DT_USER3, {1, 2}, {1, 3}, -1},
  };
  // One length serves both keys, so a and b of a case must be equally long.
  for (const Case& c : cases)
    EXPECT_EQ(ux::CompareKeys(c.type, c.a.data(), c.b.data(), static_cast<LONG>(c.a.size())), c.order) << c.what;
  EXPECT_EQ(ux::CompareKeys(DT_INT, nullptr, nullptr, 0), 0) << "length 0 is equal";
}

TEST_F(RecordsetTest, KeyColumnsUpdateInPlaceAndNewKeysGoOnTop) {
  // Columns 0 and 2, symbol and side, form the key, and a record with a new key becomes row 0.
  Use("update-field=\"0, 2\" append-top=\"true\"");
  Add("EURUSD", 100, "B");
  Add("EURUSD", 101, "S");
  EXPECT_EQ(consumer_.calls, (std::vector<std::string>{"set kind=1 changed=1 update=3", "set kind=1 changed=1 update=3"}));
  EXPECT_EQ(Rows(), "EURUSD:101 EURUSD:100") << "side is part of the key";
  consumer_.calls.clear();

  Add("EURUSD", 102, "B");
  EXPECT_EQ(consumer_.calls, (std::vector<std::string>{"set kind=1 changed=1 update=2"}));
  EXPECT_EQ(Rows(), "EURUSD:101 EURUSD:100") << "a record added by a handler leaves the stored one";

  // A reply through a linker replaces the stored record's values.
  Bytes reply = Rate("EURUSD", 105, "B");
  // The update runs in three steps: announce the length, fill the set's buffer, then let the set
  // take the bytes over. The last argument is 1 here, while the block test below passes 0 and its
  // data set stores nothing itself.
  set_->OnPreUpdateData(UT_DATASET, reply.data(), reply.size(), 1);
  unsigned char* address = nullptr;
  LONG length = 0;
  std::memcpy(set_->Buffer(), reply.data(), reply.size());
  long link = 0, mapping = 0;
  consumer_.calls.clear();
  set_->OnPostUpdateData(UT_DATASET, reply.data(), reply.size(), 1, reinterpret_cast<LONG*>(&link),
                         reinterpret_cast<LONG*>(&mapping));
  EXPECT_EQ(consumer_.calls, (std::vector<std::string>{"set kind=1 changed=1 update=2"}));
  EXPECT_EQ(Rows(), "EURUSD:101 EURUSD:105");
  // Row 1, since the "S" record was put on top of this one. The address is that of the bid column
  // itself, hence offset 0 in the next read.
  ASSERT_EQ(set_->GetData(1, 1, &address, &length), S_OK);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(FieldValue<int32_t>(address, 0), 105) << "the columns point into the updated row";
  LONG count = 0;
  set_->get_RecordCount(&count);
  EXPECT_EQ(count, 2);
}

TEST_F(RecordsetTest, KeyUpdatesOnASortedSetNameNoChangedRecord) {
  Use("update-field=\"0\"");
  Add("EURUSD", 1);
  Add("USDJPY", 2);
  set_->Sort(1, NST_SORTDESC, nullptr);
  consumer_.calls.clear();
  Add("USDJPY", 3);
  // The same kind of key hit gives changed=1 in the unsorted set above; under a sort it gives
  // changed=0.
  EXPECT_EQ(consumer_.calls, (std::vector<std::string>{"set kind=1 changed=0 update=2"}));
}

TEST_F(RecordsetTest, InsertSwapAndClear) {
  Add("A", 1);
  Add("B", 2);
  Bytes c = Rate("C", 3);
  // 13 bytes instead of 14. InsertRecord refuses a wrong length, whereas AddRecord cuts a longer
  // record.
  EXPECT_EQ(set_->InsertRecord(0, c.data(), c.size() - 1), S_FALSE) << "a length other than the record's";
  EXPECT_EQ(set_->InsertRecord(0, c.data(), c.size()), S_OK);
  EXPECT_EQ(Rows(), "C:3 A:1 B:2");
  Bytes d = Rate("D", 4);
  EXPECT_EQ(set_->InsertRecord(3, d.data(), d.size()), S_OK);
  EXPECT_EQ(Rows(), "C:3 A:1 B:2 D:4") << "index equal to the count appends";
  EXPECT_EQ(set_->SwapRecord(1, 1), S_FALSE);
  // With four rows the last index is 3.
  EXPECT_EQ(set_->SwapRecord(0, 4), S_FALSE);
  EXPECT_EQ(set_->SwapRecord(0, 3), S_OK);
  EXPECT_EQ(Rows(), "D:4 A:1 B:2 C:3");

  consumer_.calls.clear();
  EXPECT_EQ(set_->ClearRecord(VARIANT_FALSE), S_OK);
  EXPECT_TRUE(consumer_.calls.empty()) << "ClearRecord(FALSE) tells nobody";
  EXPECT_EQ(Rows(), "");
  LONG columns = 0;
  set_->get_ColumnCount(&columns);
  EXPECT_EQ(columns, 3) << "the columns stay";
  Add("E", 5);
  consumer_.calls.clear();
  set_->ClearRecord(VARIANT_TRUE);
  EXPECT_EQ(consumer_.calls, (std::vector<std::string>{"set kind=0 changed=0 update=1"}));
}

TEST_F(RecordsetTest, ALongRecordIsCutToTheRecordLength) {
  Bytes longer = Rate("EURUSD", 9);
  // 14 bytes of record and 22 more; only the first 14 may end up in the row.
  longer.Text("overflowing tail bytes", 22);
  EXPECT_EQ(set_->AddRecord(longer.data(), longer.size()), S_FALSE);
  EXPECT_EQ(Rows(), "EURUSD:9");
}

TEST_F(RecordsetTest, RecordsOfABlockAreAnnouncedWithTheirDataSet) {
  Bytes reply = Rate("EURUSD", 1);
  for (int i = 0; i < 2; ++i) {
    set_->OnPreUpdateData(UT_RECORD, reply.data(), reply.size(), 0);
    std::memcpy(set_->Buffer(), reply.data(), reply.size());
    set_->OnPostUpdateData(UT_RECORD, reply.data(), reply.size(), 0, nullptr, nullptr);
  }
  EXPECT_TRUE(consumer_.calls.empty());
  // Nothing is copied into the buffer this time: the data set only closes the block, and its
  // single announcement covers both records.
  set_->OnPreUpdateData(UT_DATASET, reply.data(), reply.size(), 0);
  set_->OnPostUpdateData(UT_DATASET, reply.data(), reply.size(), 0, nullptr, nullptr);
  EXPECT_EQ(consumer_.calls, (std::vector<std::string>{"set kind=0 changed=0 update=1"}));
  EXPECT_EQ(Rows(), "EURUSD:1 EURUSD:1") << "a non-real-time data set stores nothing itself";
}

TEST_F(RecordsetTest, ColumnsAreFoundByIndexOrExactName) {
  struct Case {
    const char* name;
    const char* found;  // nullptr: nothing
  };
  // Digits before "]" are a column index: "2]" is the third column, "3]" is past the end. "x]" has
  // no number and finds column 0. Other texts are names, trimmed of spaces but exact in case.
  const Case cases[] = {{"2]", "Side"}, {"x]", "Sym"}, {"Bid", "Bid"}, {"bid", nullptr}, {" Side ", "Side"},
                        {"3]", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    ux::TempBSTR name(c.name);
    IUnknown* field = nullptr;
    const HRESULT hr = set_->SubQuery(name, &field);
    if (!c.found) {
      EXPECT_EQ(hr, S_FALSE) << c.name;
      continue;
    }
    ASSERT_EQ(hr, S_OK) << c.name;
    ux::Held<IUXDataBasis> basis(ux::QueryAs<IUXDataBasis>(field, IID_IUXDataBasis));
    EXPECT_EQ(ux::ReadText(basis.get(), &IUXDataBasis::get_Name), c.found) << c.name;
    field->Release();
  }
}

TEST_F(RecordsetTest, BoundControlsOfAColumnSeeTheRowTheyAreAttachedTo) {
  Add("EURUSD", 7);
  ux::TempBSTR name("Sym");
  IUnknown* found = nullptr;
  ASSERT_EQ(set_->SubQuery(name, &found), S_OK);
  ux::Held<IUXDataProvider> column(ux::QueryAs<IUXDataProvider>(found, IID_IUXDataProvider));
  found->Release();
  uxtest::RecordingConsumer cell;
  column->AddConsumer(&cell);
  unsigned char* address = nullptr;
  LONG length = 0;
  // Called for its effect, not for its outputs: it points the columns at row 0, and
  // NotifyConsumers below then delivers that row's symbol.
  set_->GetData(0, 0, &address, &length);
  ux::Held<IUXDataRecordField> field(ux::QueryAs<IUXDataRecordField>(column.get(), IID_IUXDataRecordField));
  field->NotifyConsumers();
  EXPECT_EQ(cell.calls, (std::vector<std::string>{"field len=8 flag=0"}));
  EXPECT_EQ(cell.last.substr(0, 6), "EURUSD");
  // cell is destroyed before column, so it has to be detached here.
  column->RemoveConsumer(&cell);
}

}  // namespace
