// Workspace files, the tab state file and the profile-file reader, by their
// bytes and by reading back.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "IniFile.h"
#include "QNLog.h"
#include "WorkspaceFile.h"
#include "platform/win.h"
#include "qntest/KillWhileSaving.h"

namespace {

namespace fs = std::filesystem;

// The fixture gives each test a folder of its own, named by process id and test name, so that runs
// side by side do not share files. Message boxes do not wait for a user: a hook answers each with
// IDOK and keeps its text in boxes, where the tests count and read them. Files come either from
// Write, through the program's own writer, or from WriteBytes, byte for byte, which is how damaged
// ones are made.
class WorkspaceFiles : public ::testing::Test {
 protected:
  // The default home's texts, for the messages about damaged files.
  static void SetUpTestSuite() { FInitMsgDb((fs::path(QN_BIN_DIR).parent_path() / "data").string()); }
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("qn_workspace_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    // The hook holds this fixture's address, so it must not outlive the test; the one it replaces
    // is kept for TearDown to put back.
    previous = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook(previous);
    fs::remove_all(folder);
  }
  std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // when this returns. An existing file is replaced, which lets a loop use one path for all its
  // cases.
  void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // A workspace file as the program writes it.
  void Write(const fs::path& path, const CString& name, const std::vector<const WorkspaceWindowRecord*>& records,
             RECT client) {
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    CArchive ar(&file, CArchive::store);
    WriteWorkspaceFile(ar, name, records, client);
    // The archive is closed before the file because it buffers: closing flushes what is left into
    // a file that must still be open.
    ar.Close();
    file.Close();
  }
  fs::path folder;
  platform::MessageBoxHook previous;
  std::vector<std::string> boxes;
};

TEST_F(WorkspaceFiles, RecordsReadBackAsWritten) {
  WorkspaceWindowRecord chart, board;
  chart.screenCode = "3100";
  chart.workspaceData.SetAt("SYMBOL", "7203");
  chart.workspaceData.SetAt("PERIOD", "D1");
  chart.placement.showCmd = 1;
  chart.placement.rcNormalPosition = RECT{10, 20, 410, 320};
  board.screenCode = "2100";
  board.placement.showCmd = 2;  // minimised
  board.placement.ptMinPosition = POINT{0, 500};
  const fs::path path = folder / "two.qws";
  Write(path, "朝の相場", {&chart, &board}, RECT{0, 0, 1000, 600});

  CWorkspaceFile file;
  file.Read(path.c_str(), FALSE);
  EXPECT_DOUBLE_EQ(file.version, 1.5);
  EXPECT_STREQ(file.name, "朝の相場");
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_STREQ(file.records[0]->screenCode, "3100");
  CString value;
  EXPECT_TRUE(file.records[0]->workspaceData.Lookup("SYMBOL", value));
  EXPECT_STREQ(value, "7203");
  EXPECT_EQ(file.records[0]->placement.rcNormalPosition.right, 410);
  // Bit 0 is WPF_SETMINPOSITION, which makes ptMinPosition count when a placement is applied. The
  // test sets it on neither record, so it has to follow from showCmd: clear for the chart, set for
  // the board, which was stored minimised.
  EXPECT_EQ(file.records[0]->placement.flags & 1u, 0u);
  EXPECT_EQ(file.records[1]->placement.flags & 1u, 1u) << "a minimised frame gets its icon position back";
  EXPECT_EQ(file.records[1]->placement.ptMinPosition.y, 500);
  EXPECT_EQ(file.clientRect.right, 1000);
  EXPECT_EQ(file.clientRect.bottom, 600);
  // Asked to report (second argument 1), the validation would show a box for anything it disliked,
  // so the empty list below also covers this call.
  EXPECT_EQ(ValidateWorkspaceFile(path.c_str(), 1), 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(WorkspaceFiles, EncodingsOfTheArchive) {
  // Version, reserved word, a 255-byte name, no records, the rectangle.
  const fs::path path = folder / "long.qws";
  // 255 is the first length that needs the long form: a single length byte reaches 254, since 0xFF
  // there marks a longer prefix.
  Write(path, CString(std::string(255, 'a').c_str()), {}, RECT{1, 2, 3, 4});
  const std::string bytes = Bytes(path);
  // In order: version string 4, reserved word 4, long name prefix 3, name 255, record count 4,
  // rectangle 16, together 286 bytes. The record count therefore starts at 4 + 4 + 3 + 255 = 266.
  ASSERT_EQ(bytes.size(), 4u + 4u + 3u + 255u + 4u + 16u);
  // The literal is split after \x03 because a hex escape takes every hex digit that follows, and
  // the 1 of 1.5 would become part of it.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x03" "1.5", 4));
  EXPECT_EQ(bytes.substr(8, 3), std::string("\xFF\xFF\x00", 3)) << "255 bytes take the long prefix";
  EXPECT_EQ(bytes.substr(266, 4), std::string(4, '\0')) << "no records";

  // Maps: a count of two bytes, then each key and value.
  CFile file;
  ASSERT_TRUE(file.Open((folder / "map").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
  {
    // The inner scope ends the archive's life, and so flushes it, before the file is closed and
    // its bytes are compared.
    CArchive ar(&file, CArchive::store);
    CMapStringToString map;
    map.SetAt("K", "V");
    WriteStringMap(ar, map);
    // A count that does not fit two bytes is written as the marker FF FF and then four bytes, low
    // byte first: 0x12345 becomes 45 23 01 00. With two bytes of map count and two each for K and
    // V, that makes the 12 bytes expected.
    WriteArchiveCount(ar, 0x12345);
  }
  file.Close();
  EXPECT_EQ(Bytes(folder / "map"), std::string("\x01\x00\x01K\x01V\xFF\xFF\x45\x23\x01\x00", 12));
}

// A workspace file damaged anywhere past its header is refused by the
// validation with the damaged-file message, before anything of it is
// opened, and no exception leaves it.
TEST_F(WorkspaceFiles, DamagedFilesAreRefusedBeforeTheyAreRead) {
  WorkspaceWindowRecord chart, board;
  chart.screenCode = "3100";
  chart.workspaceData.SetAt("SYMBOL", "7203");
  chart.placement.showCmd = 1;
  board.screenCode = "2100";
  const fs::path good = folder / "good.qws";
  Write(good, "morning", {&chart, &board}, RECT{0, 0, 1000, 600});
  const std::string bytes = Bytes(good);
  ASSERT_EQ(ValidateWorkspaceFile(good.c_str(), 1), 1);
  // Offsets: the header's 8 bytes, the name's length byte and 7 bytes, the
  // record count at 16, the first record's code (a length byte at 20 and
  // "3100") and its map's count at 25.
  auto with = [&](size_t at, const std::string& put) {
    std::string damaged = bytes;
    damaged.replace(at, put.size(), put);
    return damaged;
  };
  // The counts are low byte first: 40 00 00 00 states 64 records. The string length passes through
  // both longer forms, FF and then FF FF, to a four-byte length of 0x7FFFFFFF. FE FF is 65534, the
  // largest map count that fits two bytes. Zeros after the header read as an empty name, no
  // records and an empty rectangle, so that file is wrong only by the bytes left over.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut in the name", bytes.substr(0, 12)},
      {"cut after the name", bytes.substr(0, 18)},
      {"cut in a record", bytes.substr(0, bytes.size() / 2)},
      {"cut in the rectangle", bytes.substr(0, bytes.size() - 5)},
      {"a record count beyond the file", with(16, std::string("\x40\x00\x00\x00", 4))},
      {"a negative record count", with(16, std::string("\xFF\xFF\xFF\xFF", 4))},
      {"a string length beyond the file", with(20, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7))},
      {"a map count beyond the file", with(25, std::string("\xFE\xFF", 2))},
      {"bytes after the last field", bytes + "trailing"},
      {"zeros after the header", bytes.substr(0, 8) + std::string(bytes.size() - 8, '\0')},
      {"ones after the header", bytes.substr(0, 8) + std::string(bytes.size() - 8, '\xFF')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const fs::path path = folder / "damaged.qws";
    WriteBytes(path, c.bytes);
    // Starting at -1 keeps a call that threw from looking like the refusal, which is 0.
    int result = -1;
    EXPECT_NO_THROW(result = ValidateWorkspaceFile(path.c_str(), 1));
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(path.string()), std::string::npos) << boxes[0];
    // The same damage again with reporting off: the answer must stay 0, and only the message may
    // go.
    boxes.clear();
    EXPECT_EQ(ValidateWorkspaceFile(path.c_str(), 0), 0);
    EXPECT_TRUE(boxes.empty()) << "quiet when not asked to report";
  }
}

TEST_F(WorkspaceFiles, ValidationOfHeaders) {
  // The literals contain zero bytes, so each string is built with an explicit length; without it
  // the text would end at the first zero. For the current file that is 4 for the version, 4 for
  // the reserved word, 1 for the empty name and 4 for the record count, 13 in all, and then 16 for
  // the rectangle.
  struct Case {
    const char* name;
    std::string bytes;
    int report;
    int result;
    size_t boxes;
  } cases[] = {
      // The header, an empty name, no records, the client rectangle.
      {"current", std::string("\x03" "1.5\0\0\0\0" "\0" "\0\0\0\0", 13) + std::string(16, '\0'), 1, 1, 0},
      {"header only", std::string("\x03" "1.5\0\0\0\0", 8), 1, 0, 1},
      {"old version", std::string("\x03" "1.0\0\0\0\0", 8), 1, 0, 1},
      {"old version, quiet", std::string("\x03" "1.0\0\0\0\0", 8), 0, 0, 0},
      {"no number", std::string("\x03" "abc\0\0\0\0", 8), 1, 0, 1},
      {"cut short", std::string("\x03" "1.5\0", 5), 1, 0, 1},
      {"cut short, quiet", std::string("\x03" "1.5\0", 5), 0, 0, 0},
      {"empty", std::string(), 1, 0, 1},
  };
  for (const Case& c : cases) {
    boxes.clear();
    const fs::path path = folder / "case.qws";
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ValidateWorkspaceFile(path.c_str(), c.report), c.result) << c.name;
    EXPECT_EQ(boxes.size(), c.boxes) << c.name;
  }
  boxes.clear();
  // Reporting is off here, as in the quiet cases above, yet one box is expected: the report
  // argument does not silence a failed open.
  EXPECT_EQ(ValidateWorkspaceFile((folder / "missing.qws").c_str(), 0), 0);
  EXPECT_EQ(boxes.size(), 1u) << "a file that cannot be opened is always said";

  // An old file read directly has no client rectangle.
  WriteBytes(folder / "old.qws", std::string("\x03" "1.0\0\0\0\0\x01w\0\0\0\0", 14));
  CWorkspaceFile file;
  // Read accepts version 1.0, which ValidateWorkspaceFile turns away above. The 14 bytes end with
  // the record count, and for this version that is a complete file.
  file.Read((folder / "old.qws").c_str(), FALSE);
  EXPECT_STREQ(file.name, "w");
  EXPECT_EQ(file.clientRect.right, 0);
}

TEST_F(WorkspaceFiles, ADamagedBodyThrowsAndACountBeyondTheFileIsRefused) {
  // A record count of a million in a file with nothing after it.
  WriteBytes(folder / "bad.qws", std::string("\x03" "1.5\0\0\0\0\x01w\x40\x42\x0F\x00", 14));
  CWorkspaceFile file;
  EXPECT_THROW(file.Read((folder / "bad.qws").c_str(), FALSE), CArchiveException*);
  // A map that claims more pairs than bytes are left.
  WriteBytes(folder / "map.qws", std::string("\x03" "1.5\0\0\0\0\x01w\x01\0\0\0\x04" "3100\xFF\x7F", 21));
  CWorkspaceFile other;
  try {
    other.Read((folder / "map.qws").c_str(), FALSE);
    ADD_FAILURE() << "read a damaged map";
  } catch (CException* e) {
    e->Delete();
  }
}

TEST_F(WorkspaceFiles, TheTabStateFile) {
  const fs::path path = folder / "WorkspaceState.Dat";
  // The layout is the version string, a two-byte count of paths, the paths, and last the current
  // path. Here the two paths are a and b, and b is current. The literals are split because a and b
  // are hex digits and would be taken into the escape before them.
  const std::string usable("\x03" "1.0\x02\x00\x01" "a\x01" "b\x01" "b", 12);
  // A result of 0 has two kinds. A file that is whole but of no use (other version, no paths,
  // empty current) is passed over without a word, while one whose bytes do not add up brings one
  // box. With one path less stated, a is the only path, the first b is taken as current, and the
  // second b is left over, which counts as damage.
  struct Case {
    const char* name;
    std::string bytes;
    int result;
    size_t boxes;  // a damaged file is told
  } cases[] = {
      {"usable", usable, 1, 0},
      {"empty current", std::string("\x03" "1.0\x01\x00\x01" "a\x00", 9), 0, 0},
      {"no paths", std::string("\x03" "1.0\x00\x00\x01" "a", 8), 0, 0},
      {"other version", std::string("\x03" "1.1\x01\x00\x01" "a\x01" "a", 10), 0, 0},
      {"cut short", std::string("\x03" "1.0\x05\x00\x01" "a", 8), 0, 1},
      {"empty", std::string(), 0, 1},
      {"cut in the count", usable.substr(0, 5), 0, 1},
      {"cut in a path", usable.substr(0, 8), 0, 1},
      {"current cut", usable.substr(0, 11), 0, 1},
      {"one path more stated", std::string("\x03" "1.0\x03\x00\x01" "a\x01" "b\x01" "b", 12), 0, 1},
      {"one path less stated", std::string("\x03" "1.0\x01\x00\x01" "a\x01" "b\x01" "b", 12), 0, 1},
      {"garbage after the end", usable + "zz", 0, 1},
  };
  for (const Case& c : cases) {
    boxes.clear();
    WriteBytes(path, c.bytes);
    CWorkspaceState state(path.c_str());
    // A mark to see whether a failed load writes into the object: for a damaged file it must still
    // be there afterwards.
    state.current = "before";
    EXPECT_EQ(state.LoadState(), c.result) << c.name;
    ASSERT_EQ(boxes.size(), c.boxes) << c.name;
    if (c.boxes) {
      EXPECT_STREQ(state.current, "before") << c.name << ": a damaged file gives nothing of itself";
      EXPECT_TRUE(state.paths.IsEmpty()) << c.name;
      EXPECT_NE(boxes[0].find(path.string()), std::string::npos) << boxes[0];
      // Only the first 8 bytes of the message are looked for, since the text shown also has the
      // file's path in it.
      EXPECT_NE(boxes[0].find(FGetIdMsg("RAZU_FILE_DAMAGED").substr(0, 8)), std::string::npos) << boxes[0];
    }
  }
  CWorkspaceState missing((folder / "none.Dat").c_str());
  // A file that does not exist gives 0, the same answer as one that cannot be used.
  EXPECT_EQ(missing.LoadState(), 0);
}

// A workspace of 20 windows saved over and over by a writer killed at
// random moments, and the tab state file the same way: each file read back
// is the last whole one or the new one.
TEST_F(WorkspaceFiles, AKilledSaveLeavesTheLastFileOrTheNewOneWhole) {
  // The vector has its full size from the start and must not grow later, because records keeps
  // pointers to its elements.
  std::vector<WorkspaceWindowRecord> windows(20);
  std::vector<const WorkspaceWindowRecord*> records;
  for (size_t i = 0; i < windows.size(); ++i) {
    windows[i].screenCode.Format("%d", static_cast<int>(3100 + i));
    // Forty values of 60 bytes come to 2670 bytes of map per window with keys and length bytes, so
    // about 53 KB for the 20 windows. That gives a kill something to fall into.
    for (int k = 0; k < 40; ++k)
      windows[i].workspaceData.SetAt(CString(("KEY" + std::to_string(k)).c_str()), CString(std::string(60, 'v').c_str()));
    records.push_back(&windows[i]);
  }
  const fs::path path = folder / "killed.qws";
  // Version 0 is saved before any writer is killed, so there is a whole file to fall back on from
  // the first kill.
  ASSERT_EQ(SaveWorkspaceFile(path.c_str(), "ws0", records, RECT{0, 0, 800, 600}), 1);
  qntest::KillWhileSaving(
      {},
      [&](int version) {
        // The version travels in the workspace's name, for example ws7, so that the reader can
        // tell which save it has in front of it.
        const CString name(("ws" + std::to_string(version)).c_str());
        return SaveWorkspaceFile(path.c_str(), name, records, RECT{0, 0, 800, 600}) == 1;
      },
      [&] {
        CWorkspaceFile file;
        try {
          file.Read(path.c_str(), FALSE);
        } catch (CException* e) {
          e->Delete();
          return -1;
        }
        // The prefix is checked before the number is read two characters in: ws12 gives 12. A file
        // that throws, has another number of windows or has a strange name gives -1.
        if (file.records.size() != windows.size() || std::strncmp(file.name, "ws", 2) != 0) return -1;
        return std::atoi(file.name.GetString() + 2);
      });
  // The next save removes what the killed writers left beside the file.
  ASSERT_EQ(SaveWorkspaceFile(path.c_str(), "last", records, RECT{}), 1);
  // The listing must show the workspace file alone, so a temporary file left in the folder by any
  // killed save makes the comparison fail.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"killed.qws"});
  EXPECT_TRUE(boxes.empty());
}

// Damaged workspace files: cut at several places, counts changed, bytes
// added. Each read throws, so that no window of a part of the file opens.
TEST_F(WorkspaceFiles, ADamagedWorkspaceFileIsRefusedWhole) {
  WorkspaceWindowRecord chart, board;
  chart.screenCode = "3100";
  chart.workspaceData.SetAt("SYMBOL", "7203");
  board.screenCode = "2100";
  const fs::path path = folder / "whole.qws";
  Write(path, "w", {&chart, &board}, RECT{0, 0, 1000, 600});
  const std::string whole = Bytes(path);
  const size_t count = 4 + 4 + 2;  // version "1.5", reserved word, name "w"
  // Puts the count in as four bytes, low byte first. The cast to unsigned makes the shift well
  // defined for negative numbers: -1 becomes FF FF FF FF.
  auto withCount = [&](int n) {
    std::string bytes = whole;
    for (int i = 0; i < 4; ++i) bytes[count + i] = static_cast<char>((static_cast<unsigned>(n) >> (8 * i)) & 0xFF);
    return bytes;
  };
  // These cases go to Read directly, without ValidateWorkspaceFile before it, so the reader has to
  // find the damage by itself. With one record more stated, the rectangle is taken for the start
  // of a third record and the bytes run out. With one less, the second record's first bytes pass
  // for the rectangle and the rest is left over.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut after the name", whole.substr(0, count)},
      {"cut in the count", whole.substr(0, count + 2)},
      {"cut in the first record", whole.substr(0, count + 4 + 3)},
      {"cut at a tenth", whole.substr(0, whole.size() / 10)},
      {"cut at half", whole.substr(0, whole.size() / 2)},
      {"cut in the second placement", whole.substr(0, whole.size() - 16 - 20)},
      {"cut in the rectangle", whole.substr(0, whole.size() - 8)},
      {"last byte cut", whole.substr(0, whole.size() - 1)},
      {"one record more stated", withCount(3)},
      {"one record less stated", withCount(1)},
      {"a negative count", withCount(-1)},
      {"garbage after the end", whole + "garbage"},
      {"a zero byte after the end", whole + std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    WriteBytes(path, c.bytes);
    CWorkspaceFile file;
    bool refused = false;
    try {
      file.Read(path.c_str(), FALSE);
    } catch (CException* e) {
      e->Delete();
      refused = true;
    }
    EXPECT_TRUE(refused) << c.name << ": read with " << file.records.size() << " records";
  }
  // The undamaged bytes go back to the same path and must read with both records, which shows that
  // the refusals above came from the damage alone.
  WriteBytes(path, whole);
  CWorkspaceFile file;
  file.Read(path.c_str(), FALSE);
  EXPECT_EQ(file.records.size(), 2u);
}

// Takes over the folder, the box hook and the message texts of the workspace tests and only gives
// the profile tests a suite name of their own.
class IniFiles : public WorkspaceFiles {};

TEST_F(IniFiles, ValuesOfAnyLengthAndKeyNames) {
  const std::string longValue(700, 'x');
  const fs::path path = folder / "t.ini";
  // The entries cover the odd forms: =2 and =x have no name, b has no equals sign, and c has
  // blanks around its name. The key list below therefore holds a, c and long: entries without a
  // name or an equals sign are left out, and names are trimmed.
  WriteBytes(path, "[S]\r\na=1\r\n=2\r\nb\r\n c =3\r\nlong=" + longValue + "\r\n[Empty]\r\n[Blank]\r\n =x\r\nz=1\r\n");
  CIniFile ini(path.c_str());
  EXPECT_EQ(std::string(ini.GetString("S", "long", "").GetString()), longValue) << "longer than 511 bytes";
  EXPECT_STREQ(ini.GetString("S", "none", "dflt"), "dflt");
  EXPECT_STREQ(ini.GetString(nullptr, "a", "dflt"), "dflt");
  CStringArray names;
  ini.GetKeyNames("S", names);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_STREQ(names[0], "a");
  EXPECT_STREQ(names[1], "c");
  EXPECT_STREQ(names[2], "long");
  // The array still holds three names from the call before, so a size of 0 also shows that
  // GetKeyNames empties it first.
  ini.GetKeyNames("Empty", names);
  EXPECT_EQ(names.GetSize(), 0);
  ini.GetKeyNames("Blank", names);
  ASSERT_EQ(names.GetSize(), 1) << "an entry without a name is passed over";
  EXPECT_STREQ(names[0], "z");
  char small[4];
  // The answer 5 is larger than the 4-byte buffer, so it must not be used as the number of bytes
  // stored. The four bytes hold a and c with their nulls, and there is no room for the second null
  // that would close the list.
  EXPECT_EQ(ini.GetKeyNames("S", small, sizeof small), 5) << "cut to the buffer";
  EXPECT_EQ(std::string(small, 4), std::string("a\0c\0", 4));
}

TEST_F(IniFiles, TrimAndDoubleNullLists) {
  struct Case {
    const char* in;
    const char* out;
    int changed;
  } cases[] = {{"  a b \t\r\n", "a b", 1}, {"ab", "ab", 0}, {" ", "", 1}, {"", "", 0}};
  for (const Case& c : cases) {
    std::string text = c.in;
    // The text is trimmed in its own buffer and the result says whether anything changed. The
    // std::string does not learn its new length, so the comparison below goes by c_str, up to the
    // null.
    EXPECT_EQ(CIniFile::TrimString(text.data()), c.changed) << c.in;
    EXPECT_STREQ(text.c_str(), c.out);
  }
  EXPECT_EQ(CIniFile::TrimString(nullptr), 0);
  const char list[] = "one\0two\0\0";
  int seen = 0;
  // The callback returns 1 to go on and 0 to stop, and a list that was stopped gives 0. Here the
  // count reaches 2 at the second entry, so the callback stops there. The counter is passed
  // through the void pointer because the callback captures nothing.
  EXPECT_EQ(CIniFile::ParseDoubleNullList(list, [](const char*, void* n) { return ++*static_cast<int*>(n) < 2 ? 1 : 0; }, &seen), 0);
  EXPECT_EQ(seen, 2);
  seen = 0;
  // The comma expression counts and then always returns 1, so the list runs to its end and the
  // result is 1.
  EXPECT_EQ(CIniFile::ParseDoubleNullList(list, [](const char*, void* n) { return ++*static_cast<int*>(n), 1; }, &seen), 1);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(CIniFile::ParseDoubleNullList(nullptr, [](const char*, void*) { return 1; }, nullptr), 0);
}

}  // namespace
