// The loader as the chart screen uses it: loaded by name, both functions
// found by name, a chart double that holds one series under id 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "FileBarLoader.h"
#include "QuorvChartWnd.h"
#include "platform/loader.h"

namespace fs = std::filesystem;

namespace {

// Gives its own series for id 0 and null for other ids; the loader answers a null series with
// result 1.
class ChartDouble : public CQuorvChartWnd {
 public:
  QN2::OHLCData* GetOHLCData(int id) override { return id == 0 ? &series : nullptr; }
  QN2::OHLCData series;
};

using RoadFn = int (*)(CQuorvChartCtrl*, int, CString&, int, int);
using CodeFn = CString (*)(CString&);

// Goes through mktime with tm_isdst -1 as the loader does, so expected times shift with the
// machine's time zone and daylight saving just as the loaded ones do.
int32_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  struct tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return static_cast<int32_t>(std::mktime(&t));
}

// Loads the module afresh for each test and gives the test a folder of its own, so no file or
// loaded series carries over from one test to the next.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    module = platform::LoadModule("FileBarLoader.dll");
    ASSERT_NE(module, nullptr) << platform::LastLoadError();
    // The casts are unchecked: RoadFn and CodeFn have to be kept equal to the extern "C"
    // declarations in FileBarLoader.h by hand.
    road = reinterpret_cast<RoadFn>(platform::FindExport(module, "RoadFileData"));
    code = reinterpret_cast<CodeFn>(platform::FindExport(module, "GetSymbolCodeOfFileData"));
    ASSERT_TRUE(road && code);
    // The counter separates tests within one process and the process id separates parallel runs,
    // as in "qnloader_4242_3".
    static int serial = 0;
    dir = fs::temp_directory_path() / ("qnloader_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    // The function pointers point into the module, so road and code must not be called after this.
    platform::FreeModule(module);
  }
  // Binary mode keeps the CR LF or LF of the text as given. The temporary stream closes at the end
  // of its statement, so the file is complete before the loader opens it. A second call with the
  // same name replaces the first file.
  CString File(const std::string& text, const char* name = "data.txt") {
    std::ofstream(dir / name, std::ios::binary) << text;
    return CString((dir / name).string());
  }
  // With the default period -1 the loader takes period and interval from the file, and the
  // interval passed here has no effect.
  int Load(const std::string& text, int period = -1, int interval = 1) {
    CString path = File(text);
    return road(&chart, 0, path, period, interval);
  }
  double Close(int i) { return chart.series.GetPrice(QN2::CLOSE, i); }

  platform::ModuleHandle module = nullptr;
  RoadFn road = nullptr;
  CodeFn code = nullptr;
  fs::path dir;
  ChartDouble chart;
};

// PERIODCOUNT and FLOATCOUNT are left out on purpose of the checks below: the header defaults "1"
// and "0" must show up as interval 1 and 0 decimals.
const char kDaily[] =
    "#PERIOD=DAY\n#SYMBOLCODE=ABC\n#SYMBOLNAME=Test\n"
    "01/05/2024,000000,100,110,95,105,1000,0\n01/06/2024,000000,105,112,101,111,1200,0\n";

TEST_F(LoaderTest, ADailyFileFillsTheSeries) {
  EXPECT_EQ(Load(kDaily), 0);
  EXPECT_EQ(chart.series.GetPeriodType(), QN2::Day);
  EXPECT_EQ(chart.series.GetInterval(), 1);
  ASSERT_EQ(chart.series.GetALength(), 2);
  EXPECT_EQ(chart.series.GetPrice(QN2::OPEN, 0), 100);
  EXPECT_EQ(chart.series.GetPrice(QN2::HIGH, 0), 110);
  EXPECT_EQ(chart.series.GetPrice(QN2::LOW, 0), 95);
  EXPECT_EQ(Close(1), 111);
  EXPECT_EQ(chart.series.GetPrice(QN2::VOL, 1), 1200);
  EXPECT_EQ(chart.series.GetSymbolInfo().decimals, 0);
  EXPECT_EQ(chart.series.GetSymbolCode(), "ABC");
  EXPECT_EQ(chart.series.GetSymbolName(), "Test");
}

TEST_F(LoaderTest, HeaderTable) {
  struct Case {
    const char* name;
    std::string header;
    int period, interval;
    int result;
    QN2::PeriodType wantPeriod;
    int wantInterval;
  };
  // One valid data line shared by all rows, so a refusal can come from the header alone.
  const std::string line = "01/05/2024,093000,1,2,0.5,1.5,10,3\n";
  // "Day" is refused with 2 when the file's word is used, since words match exactly, yet loads
  // when the caller names the period, because the word is then not looked up. An empty PERIODCOUNT
  // overwrites the default "1" and is refused even with the caller's period. In "# PERIOD" the key
  // keeps its leading blank and matches nothing.
  const Case cases[] = {
      {"period word from the file", "#PERIOD=MINUTE\n#PERIODCOUNT=5\n", -1, 0, 0, QN2::Minute, 5},
      {"every word", "#PERIOD=YEAR\n", -1, 0, 0, QN2::Year, 1},
      {"month", "#PERIOD=MONTH\n", -1, 0, 0, QN2::Month, 1},
      {"week", "#PERIOD=WEEK\n", -1, 0, 0, QN2::Week, 1},
      {"second", "#PERIOD=SECOND\n", -1, 0, 0, QN2::Second, 1},
      {"word case counts", "#PERIOD=Day\n", -1, 0, 2, QN2::NoPeriod, 1},
      {"the caller's period skips the word", "#PERIOD=Day\n", QN2::Day, 1, 0, QN2::Day, 1},
      {"no period", "#SYMBOLCODE=X\n", -1, 0, 2, QN2::NoPeriod, 1},
      {"no period with the caller's", "#SYMBOLCODE=X\n", QN2::Day, 1, 2, QN2::NoPeriod, 1},
      {"empty period count", "#PERIODCOUNT=\n#PERIOD=DAY\n", QN2::Day, 1, 2, QN2::NoPeriod, 1},
      {"blank between # and key", "# PERIOD=DAY\n", -1, 0, 2, QN2::NoPeriod, 1},
      {"header after the data", "", -1, 0, 0, QN2::Minute, 15},
  };
  for (const Case& c : cases) {
    // A fresh series per row; otherwise the period and bars of the row before would satisfy or
    // spoil the checks.
    chart.series = QN2::OHLCData();
    // The header pass reads on past data lines while values are missing, and the data pass opens
    // the file again, so a header below the data still applies to it.
    const std::string text = c.name == std::string("header after the data")
                                 ? line + "#PERIOD=MINUTE\n#PERIODCOUNT=15\n"
                                 : c.header + line;
    EXPECT_EQ(Load(text, c.period, c.interval), c.result) << c.name;
    // Checked for refused rows too: the loader sets the period after its header checks, so a
    // refusal leaves the series at NoPeriod.
    EXPECT_EQ(chart.series.GetPeriodType(), c.wantPeriod) << c.name;
    // In refused rows wantInterval is a filler and is not compared.
    if (c.result == 0) {
      EXPECT_EQ(chart.series.GetInterval(), c.wantInterval) << c.name;
      EXPECT_EQ(chart.series.GetALength(), 1) << c.name;
    }
  }
}

TEST_F(LoaderTest, NamesCodesAndDecimals) {
  // With no SYMBOLNAME or SYMBOLCODE line both values stay empty and the loader puts "UserData" in
  // their place.
  EXPECT_EQ(Load("#PERIOD=DAY\n#FLOATCOUNT=3\n01/05/2024,000000,1,1,1,1,1,1\n"), 0);
  EXPECT_EQ(chart.series.GetSymbolCode(), "UserData");
  EXPECT_EQ(chart.series.GetSymbolName(), "UserData");
  EXPECT_EQ(chart.series.GetSymbolInfo().decimals, 3);
  // The name's bytes are expected back unchanged, with no character set conversion on the way.
  const std::string sjis = "\x93\xfa\x8c\x6f\x95\xbd\x8b\xcf";
  // A file without data lines still loads with 0. Trimming removes the blank at the end of the
  // code line, but the one after the first '=' is inside the line and stays in the value.
  EXPECT_EQ(Load("#PERIOD=DAY\n#SYMBOLNAME=" + sjis + "\n#SYMBOLCODE= =x=y \n"), 0);
  EXPECT_EQ(chart.series.GetSymbolName(), sjis);
  EXPECT_EQ(chart.series.GetSymbolCode(), " =x=y") << "the value runs from the first '=' to the end of the trimmed line";
}

TEST_F(LoaderTest, BarLinesAndBadLines) {
  struct Case {
    const char* name;
    std::string line;
    int result;
    int bars;
    int32_t time;
  };
  // "0930" has no characters at the seconds position, which reads as 0. "2024/01/05" is long
  // enough, but its parts read as month 20, day 4, year 1, a time before 1970, so it is refused.
  // "1/5/2024" has eight characters and fails the length check of ten.
  const Case cases[] = {
      {"plain", "01/05/2024,093015,1,2,0.5,1.5,10,3", 0, 1, Local(2024, 1, 5, 9, 30, 15)},
      {"time with colons", "01/05/2024,09:30:15,1,2,0.5,1.5,10,3", 0, 1, Local(2024, 1, 5, 9, 30, 15)},
      {"short time", "01/05/2024,0930,1,2,0.5,1.5,10,3", 0, 1, Local(2024, 1, 5, 9, 30, 0)},
      {"missing fields", "01/05/2024,000000,7", 0, 1, Local(2024, 1, 5)},
      {"year first", "2024/01/05,000000,1,1,1,1,1,1", 3, 0, 0},
      {"short date", "1/5/2024,000000,1,1,1,1,1,1", 3, 0, 0},
      {"no date", ",000000,1,1,1,1,1,1", 3, 0, 0},
  };
  for (const Case& c : cases) {
    chart.series = QN2::OHLCData();
    EXPECT_EQ(Load("#PERIOD=SECOND\n" + c.line + "\n"), c.result) << c.name;
    // Stops here on a wrong count, so that GetTime(0) is not asked of an empty series.
    ASSERT_EQ(chart.series.GetALength(), c.bars) << c.name;
    if (c.bars) {
      EXPECT_EQ(chart.series.GetTime(0), c.time) << c.name;
    }
  }
}

TEST_F(LoaderTest, ABadDateKeepsTheLinesBeforeIt) {
  std::string text = "#PERIOD=DAY\r\n\r\n";
  // Dates run through 28 days a month: i = 28 gives 01/28, i = 29 gives 02/01 and i = 49 gives
  // 02/21. They are all valid and rising, so each line makes its own bar, and the close equals i.
  for (int i = 1; i <= 49; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%02d/%02d/2024,000000,1,1,1,%d,1,2.9\r\n", 1 + (i - 1) / 28,
                  1 + (i - 1) % 28, i);
    text += line;
  }
  // The dashed date is ten characters long and passes the length check, but reads as year 3 and
  // fails the conversion. The good line after it must not load, since the pass ends at the first
  // bad date.
  text += "2024-03-01,000000,1,1,1,1,1,1\r\n01/01/2025,000000,1,1,1,1,1,1\r\n";
  EXPECT_EQ(Load(text), 3);
  ASSERT_EQ(chart.series.GetALength(), 49);
  EXPECT_EQ(Close(48), 49);
  EXPECT_EQ(chart.series.GetPrice(QN2::OPENINT, 0), 2) << "open interest is cut toward zero";
}

TEST_F(LoaderTest, LongLinesAreReadWhole) {
  // Makes an open interest of 2001 digits whose value is 7. The second data line shows that
  // reading goes on at the right place after it.
  const std::string pad(2000, '0');
  const std::string text = "#PERIOD=DAY\n01/05/2024,000000,1,1,1,1,1," + pad + "7\n01/06/2024,000000,1,1,1,2,1,1\n";
  EXPECT_EQ(Load(text), 0);
  ASSERT_EQ(chart.series.GetALength(), 2) << "no silent end of the pass";
  EXPECT_EQ(chart.series.GetPrice(QN2::OPENINT, 0), 7);
}

TEST_F(LoaderTest, TickFiles) {
  // "bad" is too short for a date and gives result 3. The three ticks before it are already
  // collected and are handed over after the loop; the tick after it is not read.
  const std::string text = "#PERIOD=TICK\n01/05/2024,093000,0,0,0,1234.5,300\n01/05/2024,093001,0,0,0,1235,5\n"
                           "01/05/2024,093002,0,0,0,1236x,1\nbad\n01/05/2024,093003,0,0,0,9,1\n";
  EXPECT_EQ(Load(text), 3);
  EXPECT_EQ(chart.series.GetPeriodType(), QN2::Tick);
  ASSERT_EQ(chart.series.GetALength(), 3) << "ticks read before the bad line are added";
  EXPECT_EQ(chart.series.GetTime(0), Local(2024, 1, 5, 9, 30, 0));
  EXPECT_EQ(Close(0), 1234.5);
  EXPECT_EQ(chart.series.GetPrice(QN2::VOL, 0), 300);
  EXPECT_EQ(Close(2), 1236) << "a malformed number reads as its leading part";
  // A tick file loaded at the caller's day period still reads ticks.
  chart.series = QN2::OHLCData();
  // The two ticks fall on one day, so they build a single day bar that closes at the later price,
  // 7.
  EXPECT_EQ(Load("#PERIOD=TICK\n01/05/2024,093000,0,0,0,5,300\n01/05/2024,100000,0,0,0,7,1\n", QN2::Day, 1), 0);
  ASSERT_EQ(chart.series.GetALength(), 1);
  EXPECT_EQ(Close(0), 7);
}

TEST_F(LoaderTest, MissingFilesAndSeries) {
  CString empty;
  EXPECT_EQ(road(&chart, 0, empty, -1, 1), 1);
  CString missing((dir / "none.txt").string());
  EXPECT_EQ(road(&chart, 0, missing, -1, 1), 1);
  CString path = File(kDaily);
  // The file is readable here; the missing series alone gives result 1, and the series under id 0
  // stays empty.
  EXPECT_EQ(road(&chart, 5, path, -1, 1), 1) << "no series under that id";
  EXPECT_EQ(chart.series.GetALength(), 0);
}

TEST_F(LoaderTest, SymbolCodeOfAFile) {
  struct Case { const char* name; std::string text; const char* code; };
  // The search covers the whole file and stops at the first match, so 7203 wins over 9999.
  // Indented lines match because they are trimmed first; a blank after '#' becomes part of the key
  // and does not.
  const Case cases[] = {
      {"first code line", "#PERIOD=DAY\n#SYMBOLCODE=7203\n#SYMBOLCODE=9999\n", "7203"},
      {"after data", "01/05/2024,000000,1,1,1,1,1,1\n  #SYMBOLCODE=X1  \n", "X1"},
      {"blank before the key", "# SYMBOLCODE=7203\n", ""},
      {"none", "#PERIOD=DAY\n", ""},
  };
  for (const Case& c : cases) {
    CString path = File(c.text);
    EXPECT_STREQ(code(path).GetString(), c.code) << c.name;
  }
  CString empty, missing((dir / "none.txt").string());
  EXPECT_TRUE(code(empty).IsEmpty());
  EXPECT_TRUE(code(missing).IsEmpty());
}

}  // namespace
