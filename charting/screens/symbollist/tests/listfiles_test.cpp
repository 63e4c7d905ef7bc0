// The user symbol list files against a grid of the spreadsheet control:
// the bytes a new and a saved list hold, what reading skips and marks, the
// listing, renames, deletes and the failure messages.
#include <QApplication>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QNLog.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "SqliteDb.h"
#include "SymbolListFiles.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qnagent.h"
#include "qntest/MessageDatabase.h"
#include "qntest/QtApplication.h"

namespace fs = std::filesystem;

namespace {

// Runs the list file functions on real files in a temporary home and on a real grid control, then
// compares file bytes, cell texts and message texts. The fixture's SetUp points the home at that
// folder, catches message boxes in `shown`, feeds a small symbol master and creates the grid in a
// host window. Tests write files through `Write` or the functions under test and look at the
// result through `Read`, `Column` and `Names`. Because `shown` is not cleared within a test,
// comparing it checks every message from the test's start, in order.
QNTEST_QT_APPLICATION();

// Filled during static initialisation, so the texts are in place before a test runs. They are
// short made-up texts that the failure tests compare whole.
[[maybe_unused]] const auto* const kMessages = qntest::AddMessageDatabase(
    "qmsymbollist", {{"MMNI_FAIL_SAVEFILE", "save failed"},
                     {"MQTI_FAIL_FILELOAD", "load failed"},
                     {"MQTI_FAIL_RENAME", "rename failed"},
                     {"MQTI_FAIL_DELETEFILE", "delete failed"}});

class ListFilesTest : public ::testing::Test {
 protected:
  // The process id and test name in the folder name keep parallel runs apart. A failed ASSERT here
  // skips the test body, but TearDown still runs.
  void SetUp() override {
    home = fs::temp_directory_path() /
           ("qmsymbollist_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "data");
    fs::create_directories(home / "user");  // the screen lists the files first
    FnSetCommonData(OVPATH_HOME, home.string());
    // Answers each box at once, so a failure message cannot stop the run waiting for a user.
    previousHook = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      shown.push_back(text);
      return IDOK;
    });
    feedPort = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(feedPort->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(feedPort->Attach(""));
    // Makes 7203 and 6758 known to the master. 9999 is left out, so the tests can use it as an
    // unknown code.
    feedPort->QueryData("TestFeed.Play", "connect\nmaster 7203 2 Toyota\nmaster 6758 2 Sony\n");
    AfxWinInit();
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
    // The grid is a child window and needs the host created first.
    ASSERT_TRUE(grid.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &host, 100));
  }
  // Undoes SetUp: the grid before its parent, the master before the feed behind it. The hook
  // captures `this`, so it must be replaced before the fixture is destroyed.
  void TearDown() override {
    grid.DestroyWindow();
    host.DestroyWindow();
    FShutDownMasterLib();
    feedPort.reset();
    shutdown_qn2_qnagent();
    platform::SetMessageBoxHook(previousHook);
    fs::remove_all(home);
  }

  fs::path File(const std::string& name) { return home / "user" / (name + ".usl"); }
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories(home / "user");
    // Binary mode keeps "\r\n" and "\n" as given. The unnamed stream closes at the end of the
    // statement, so the bytes are on disk when the next call reads them.
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  // A missing file reads as "", the same as an empty one; use `file_size` or `exists` where that
  // difference matters.
  std::string Read(const std::string& name) {
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Rows count from 1. A cell without a string and a failed read both give "".
  std::string Cell(LONG row) {
    VARIANT v;
    if (!grid.GetText(1, row, &v) || v.vt != VT_BSTR) return "";
    std::string text = SjisFromBSTR(v.bstrVal);
    VariantClear(&v);
    return text;
  }
  // The VARIANT owns the new string, which VariantClear frees after the call.
  void Put(LONG row, const std::string& text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringSjis(text);
    grid.SetText(1, row, v);
    VariantClear(&v);
  }
  std::vector<std::string> Column() {
    std::vector<std::string> out;
    for (LONG row = 1; row <= grid.GetMaxRows(); ++row) out.push_back(Cell(row));
    return out;
  }
  // Sorted because the folder gives its entries in no fixed order. The order is by byte, so
  // capitals precede small letters: "Favs", "Other", "a.b".
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const CString& n : symbollist::ListNames()) names.push_back(n.str());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path home;
  platform::MessageBoxHook previousHook;
  std::vector<std::string> shown;
  std::unique_ptr<QN2::QnPortWin> feedPort;
  CWnd host;
  CSpreadSheet grid;
};

// The code under test joins with backslashes while the fixture uses `fs::path`; the other tests
// depend on both reaching the same file.
TEST_F(ListFilesTest, PathsAreInTheUserFolderOfTheHome) {
  EXPECT_EQ(symbollist::ListFolder().str(), home.string() + "\\user\\");
  EXPECT_EQ(symbollist::ListPath("Favs").str(), home.string() + "\\user\\Favs.usl");
}

TEST_F(ListFilesTest, ANewListIsOneSpaceAndReadsEmpty) {
  ASSERT_TRUE(symbollist::CreateListFile("Favs"));
  EXPECT_EQ(Read("Favs"), " ");
  // Starting from three rows shows that the load itself brings the count down to 0.
  grid.SetMaxRows(3);
  ASSERT_TRUE(symbollist::LoadListFile(grid, symbollist::ListPath("Favs")));
  EXPECT_EQ(grid.GetMaxRows(), 0);
}

TEST_F(ListFilesTest, ReadingSkipsCommentsAndBlankLinesAndMarksUnknownCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"line feeds", "7203\n6758\n", {"7203", "6758"}},
      {"carriage returns", "7203\r\n6758\r\n", {"7203", "6758"}},
      {"no final line feed", "7203\n6758", {"7203", "6758"}},
      {"comments and blanks", "; my list\n\n   \n7203  \t\n;6758\n", {"7203"}},
      {"leading blanks stay", "  7203\n", {"  7203-Old"}},
      {"unknown code", "9999\n7203\n", {"9999-Old", "7203"}},
      {"marked before", "9999-Old\n7203-Old\n", {"9999-Old", "7203"}},  // the mark is never doubled
  };
  // All cases share one file and one grid, so rows left over from the case before would show up in
  // `Column`.
  for (const Case& c : cases) {
    Write("L", c.bytes);
    ASSERT_TRUE(symbollist::LoadListFile(grid, symbollist::ListPath("L"))) << c.name;
    EXPECT_EQ(Column(), c.codes) << c.name;
  }
  Write("L", "9999\n7203\n");
  symbollist::LoadListFile(grid, symbollist::ListPath("L"));
  // The arguments are column, then row. 255 is the red byte of a COLORREF alone, for 9999 in row
  // 1; 7203 in row 2 stays black, 0.
  EXPECT_EQ(grid.Grid()->ForeAt(1, 1), COLORREF{255}) << "unknown codes are red";
  EXPECT_EQ(grid.Grid()->ForeAt(1, 2), COLORREF{0});
  // An unknown code is marked but is no failure, so no box appears.
  EXPECT_TRUE(shown.empty());
}

TEST_F(ListFilesTest, SavingWritesEveryRowWithALineFeed) {
  // Row 2 is left unset on purpose, to give the empty line between the two codes.
  grid.SetMaxRows(3);
  Put(1, "7203");
  Put(3, "9999-Old");
  ASSERT_TRUE(symbollist::SaveListFile(grid, symbollist::ListPath("Out")));
  EXPECT_EQ(Read("Out"), "7203\n\n9999\n") << "an empty cell is an empty line, no carriage return; the mark "
                                              "is not saved";
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(File("Out").parent_path())) ++files;
  EXPECT_EQ(files, 1u) << "the list is written beside it and moved in, leaving nothing else";
  grid.SetMaxRows(0);
  ASSERT_TRUE(symbollist::SaveListFile(grid, symbollist::ListPath("Out")));
  // `file_size` throws for a missing file, so 0 proves that an empty file replaced the earlier
  // three lines.
  EXPECT_EQ(fs::file_size(File("Out")), 0u);
  ASSERT_TRUE(symbollist::LoadListFile(grid, symbollist::ListPath("Out")));
  EXPECT_EQ(grid.GetMaxRows(), 0);
}

// A list's name is its file name less ".usl", so a name with a point opens
// the file it came from.
TEST_F(ListFilesTest, ListingNamesEachFileWithoutItsExtension) {
  Write("Favs", " ");
  Write("a.b", " ");
  Write("Other", " ");
  // A folder with the right extension and a file with the wrong one must both stay out of the
  // listing.
  fs::create_directories(home / "user" / "folder.usl");
  std::ofstream(home / "user" / "notes.txt") << "x";
  EXPECT_EQ(Names(), (std::vector<std::string>{"Favs", "Other", "a.b"}));
  fs::remove_all(home / "user");
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(fs::is_directory(home / "user")) << "the folder is made by the listing";
}

TEST_F(ListFilesTest, FailuresAreReportedAndChangeNothing) {
  Write("Favs", "7203\n");
  EXPECT_FALSE(symbollist::LoadListFile(grid, symbollist::ListPath("Missing")));
  EXPECT_FALSE(symbollist::RenameListFile("Favs", "Other/..")) << "no path in a name";
  EXPECT_FALSE(symbollist::RenameListFile("Missing", "New"));
  EXPECT_FALSE(symbollist::DeleteListFile("Missing"));
  EXPECT_FALSE(symbollist::CreateListFile("a:b"));
  EXPECT_FALSE(symbollist::CreateListFile("..\\..\\escape"));
  EXPECT_FALSE(fs::exists(home / "escape.usl"));
  const std::string user = home.string() + "\\user\\";
  // One message per refused call, in call order. The load text has a blank before its line break
  // and the save text has none.
  EXPECT_EQ(shown, (std::vector<std::string>{"load failed \r\n[" + user + "Missing.usl]", "rename failed",
                                             "rename failed", "delete failed", "save failed\r\n[" + user + "a:b.usl]",
                                             "save failed\r\n[" + user + "..\\..\\escape.usl]"}));
  EXPECT_EQ(Read("Favs"), "7203\n");
}

TEST_F(ListFilesTest, RenamesNeverReplaceAnotherList) {
  Write("Favs", "7203\n");
  Write("Other", "6758\n");
  EXPECT_FALSE(symbollist::RenameListFile("Favs", "Other"));
  EXPECT_EQ(Read("Other"), "6758\n");
  // Favs can still be renamed, so the refused rename left it in place.
  EXPECT_TRUE(symbollist::RenameListFile("Favs", "Mine"));
  EXPECT_EQ(Read("Mine"), "7203\n");
  EXPECT_TRUE(symbollist::RenameListFile("Mine", "MINE")) << "a new spelling of the same list";
  EXPECT_EQ(Names(), (std::vector<std::string>{"MINE", "Other"}));
  EXPECT_TRUE(symbollist::DeleteListFile("MINE"));
  EXPECT_EQ(Names(), std::vector<std::string>{"Other"});
  EXPECT_EQ(shown, std::vector<std::string>{"rename failed"}) << "only the refused rename was reported";
}

TEST_F(ListFilesTest, AShiftJisTrailByteIsNoForbiddenCharacter) {
  // The trail byte of 0x83 0x7C is '|'.
  const std::string plain = "\x83\x7c\x83\x67";
  EXPECT_TRUE(symbollist::CreateListFile(plain)) << "a trail byte '|' is no character of its own";
  // The name must also survive the way to disk and back with its bytes unchanged.
  EXPECT_EQ(Names(), std::vector<std::string>{plain});
}

}  // namespace
