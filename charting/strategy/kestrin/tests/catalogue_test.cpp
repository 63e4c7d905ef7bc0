/*
 * Exercises the SignalCatalogue singleton, from reading the index to keeping a user's initial
 * values. The tests write KestrinIndex.dat and, where needed, KestrinSave.dat before they ask for
 * the instance, because both are read when it is created; after Destroy the next Instance call
 * reads them again. Lookups go by subcategory and signal name, and saved values take the place of
 * the index's own values in the record that Find fills.
 */
#include <gtest/gtest.h>

#include "KestrinFixture.h"
#include "KestrinText.h"
#include "SignalCatalogue.h"

namespace {

using kestrintest::KestrinTest;
namespace fs = std::filesystem;

TEST_F(KestrinTest, RecordsAndCategoriesInFileOrder) {
  WriteRaw("KestrinIndex.dat",
           "# installed signals\r\n"
           "A~T0~Sub1~x~RSI,Length`I`1@100~14~~\r\n"
           "B~P0~Sub2~x~Avg,Len`I`-~5~Avg,Len`I`-~20\r\n"
           "A~CP~Sub3~x~Hammer~~~\r\n");
  SignalCatalogue* catalogue = SignalCatalogue::Instance();
  ASSERT_EQ(catalogue->records.size(), 3u);
  // One entry per record, repeats included, so this list runs parallel to records and is not a set
  // of distinct categories.
  EXPECT_EQ(catalogue->categories, (std::vector<std::string>{"A", "B", "A"}));
  std::vector<IndexData> a;
  catalogue->GetSignals("A", a);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].subcategory, "Sub1");
  EXPECT_EQ(a[1].subcategory, "Sub3");
  // The fourth field of the line, x, appears nowhere in the record. The head RSI is cut from the
  // definition at its first comma, and the signal name is built from the head and the type.
  EXPECT_EQ(a[0], (IndexData{"Trend", "A", "Sub1", "RSI", "", "RSI,Length`I`1@100", "14", "", "", "RSI Trend",
                             "1,0,1", "1,0,1"}));
  // Both indicators have the head Avg, so they are numbered; different heads stay plain, as in
  // "Price / Avg Compare".
  EXPECT_EQ(catalogue->records[1].signalName, "Avg 1 / Avg 2 Compare");
  EXPECT_EQ(catalogue->records[2].signalName, "Hammer");
  EXPECT_EQ(catalogue->records[2].conditionParams, "0,1");
  EXPECT_EQ(catalogue->texts[SignalCatalogue::kPositionManagement], "Position");
}

// The code in the second field decides the type, the default parameters and the ending of the
// name. T0 and T1 give the same result, an unknown code leaves type and parameters empty, and
// missing or surplus fields are tolerated.
TEST_F(KestrinTest, TypeCodesAndNames) {
  struct Case {
    const char* line;
    const char* type;
    const char* params;
    const char* name;
  };
  const Case cases[] = {
      {"P~T0~s~~RSI,L`I`-~14~~", "Trend", "1,0,1", "RSI Trend"},
      {"P~T1~s~~RSI,L`I`-~14~~", "Trend", "1,0,1", "RSI Trend"},
      {"P~R0~s~~CCI,L`I`-~14~~", "Reversal", "1,0,0,1", "CCI Reversal"},
      {"P~P0~s~~Price,P`I`-~3~Avg,L`I`-~3,0,20", "Compare", "0,1", "Price / Avg Compare"},
      {"P~C0~s~~Avg,L`I`-~5~Avg,L`I`-~20", "Cross", "0,0,1", "Avg 1 / Avg 2 Cross"},
      {"P~CP~s~~Hammer~~~", "Candle", "0,1", "Hammer"},
      {"P~ZZ~s~~Other~~~", "", "", "Other"},
      {"P", "", "", ""},
      {"", "", "", ""},
      {"P~T0~s~~RSI~14~~~extra~fields", "Trend", "1,0,1", "RSI Trend"},
  };
  for (const Case& c : cases) {
    const IndexData r = SignalCatalogue::Instance()->MakeRecord(c.line);
    EXPECT_EQ(r.conditionType, c.type) << c.line;
    EXPECT_EQ(r.conditionParams, c.params) << c.line;
    EXPECT_EQ(r.defaultConditionParams, c.params) << c.line;
    EXPECT_EQ(r.signalName, c.name) << c.line;
  }
}

TEST_F(KestrinTest, MissingOrEmptyIndexGivesEmptyCatalogue) {
  EXPECT_TRUE(SignalCatalogue::Instance()->records.empty());
  EXPECT_TRUE(SignalCatalogue::Instance()->categories.empty());
  SignalCatalogue::Destroy();
  // A second Destroy in a row, with no instance left, must be harmless.
  SignalCatalogue::Destroy();
  WriteRaw("KestrinIndex.dat", "");
  EXPECT_TRUE(SignalCatalogue::Instance()->records.empty());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(KestrinTest, InitialValuesSavedReplacedAndRestored) {
  WriteRaw("KestrinIndex.dat", "P~T0~Osc~~RSI,L`I`-~14~~\r\nP~T0~Osc~~CCI,L`I`-~20~~\r\n");
  WriteRaw("KestrinSave.dat", "# user values\r\nOsc~CCI Trend~30~\r\nOsc~Gone Trend~1~\r\n");
  SignalCatalogue* catalogue = SignalCatalogue::Instance();
  IndexData r;
  ASSERT_EQ(catalogue->Find("Osc", "CCI Trend", r), 1);
  EXPECT_EQ(r.indicator1Values, "30");
  // A failed Find returns 0 and leaves the caller's record as it was, hence the 30 from the
  // previous lookup below.
  EXPECT_EQ(catalogue->Find("Osc", "Nothing", r), 0);
  EXPECT_EQ(r.indicator1Values, "30");

  catalogue->SaveInitialValues("Osc", "RSI Trend", "9", "");
  // The file is rewritten as a whole: the comment line is dropped, the entry for a signal the
  // index lacks survives, and the new entry goes last.
  EXPECT_EQ(ReadRaw("KestrinSave.dat"), "Osc~CCI Trend~30~\r\nOsc~Gone Trend~1~\r\nOsc~RSI Trend~9~\r\n");
  catalogue->SaveInitialValues("Osc", "RSI Trend", "10", "");
  EXPECT_EQ(ReadRaw("KestrinSave.dat"), "Osc~CCI Trend~30~\r\nOsc~Gone Trend~1~\r\nOsc~RSI Trend~10~\r\n");
  catalogue->Find("Osc", "RSI Trend", r);
  EXPECT_EQ(r.indicator1Values, "10");

  // Restoring removes only this signal's entry from the file and brings back the 14 of the index
  // in memory.
  catalogue->RestoreInstallValues("Osc", "RSI Trend");
  EXPECT_EQ(ReadRaw("KestrinSave.dat"), "Osc~CCI Trend~30~\r\nOsc~Gone Trend~1~\r\n");
  catalogue->Find("Osc", "RSI Trend", r);
  EXPECT_EQ(r.indicator1Values, "14");

  SignalCatalogue::Destroy();
  SignalCatalogue::Instance()->Find("Osc", "CCI Trend", r);
  EXPECT_EQ(r.indicator1Values, "30");
}

TEST_F(KestrinTest, UnwritableInitialValuesHoldForThisRun) {
  WriteRaw("KestrinIndex.dat", "P~T0~Osc~~RSI,L`I`-~14~~\r\n");
  fs::create_directories(Path("KestrinSave.dat"));  // a folder cannot be replaced by a file
  SignalCatalogue* catalogue = SignalCatalogue::Instance();
  // The save cannot reach the disk, but the value is still held in memory and no message box
  // appears.
  catalogue->SaveInitialValues("Osc", "RSI Trend", "7", "");
  IndexData r;
  catalogue->Find("Osc", "RSI Trend", r);
  EXPECT_EQ(r.indicator1Values, "7");
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
