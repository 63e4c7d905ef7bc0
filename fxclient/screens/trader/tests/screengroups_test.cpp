// Screens 1110 and 1120: the list of the user's group files, the marks and
// the name field, the save under a checked name, the deletion of the marked
// groups and the opening of the chosen group once 1110 has closed; a group
// file that cannot be read whole is refused before any screen closes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "zb_utl/ComStr.h"
#include "zb_utl/GroupFile.h"
#include "TraderFixture.h"
#include "platform/path.h"
#include "platform/storage.h"
#include "qntest/KillWhileSaving.h"
#include "qntest/QtApplication.h"

namespace {

using namespace tradertest;


// Checks how screen groups are saved, listed, deleted and opened by calling the screens' handlers
// by name and then reading message boxes, record rows, files and open frames. Groups reach the
// user's grp folder in two ways: SaveAs drives screen 1120 as a user would, and WriteGroup builds
// a compound file from Count and Record bytes, which also allows damaged ones. Boxes pile up in
// boxes_->shown, so a test that has shown some clears the list before it counts again. Frames are
// read after Pump, since closing and opening need not be finished when a handler returns.
std::u16string Wide(const std::string& text) {
  BSTR wide = SysAllocStringSjis(text);
  std::u16string out(wide ? wide : u"", wide ? SysStringLen(wide) : 0);
  SysFreeString(wide);
  return out;
}

// One frame record of a group's "Contents".
std::string Record(const char* name, const std::string& path) {
  // The record is 268 zero bytes with the name from byte 0 and the path from byte 8. The name may
  // have at most seven characters, because an eighth would take the place of its terminator. The
  // path is cut at 259 bytes, so it ends at byte 266 at the latest and byte 267 stays zero. The 13
  // characters of scr\alpha.zsx fill bytes 8 to 20.
  std::string record(268, '\0');
  std::memcpy(record.data(), name, std::strlen(name));
  std::memcpy(record.data() + 8, path.data(), std::min<size_t>(path.size(), 259));
  return record;
}

void WriteStream(IStorage* storage, const char16_t* name, const std::string& bytes) {
  IStream* stream = nullptr;
  ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  stream->Release();
}

// Gives the number's four bytes as they lie in memory. The explicit length matters: Count(3) on a
// little-endian machine is 03 00 00 00, and a string built without a length would stop at the
// first zero.
std::string Count(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

// A group file of one virtual screen whose "Contents" holds `contents`.
void WriteGroup(const fs::path& file, const std::string& contents) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(Wide(file.string()).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             &root),
            S_OK);
  WriteStream(root, u"Contents", contents);
  // The stream is closed before the commit, and the release then closes the file, which was
  // created for exclusive use.
  root->Commit(STGC_OVERWRITE);
  root->Release();
}

class ScreenGroups : public TraderScreen {
 protected:
  fs::path Grp(const std::string& name) const { return fs::path(user_) / "grp" / (name + ".grp"); }
  IUXDataRecordset* Rows(IUXControl* screen) { return Find<IUXDataRecordset>(screen, "rs_grid"); }
  // The names come sorted, so that no test depends on the order in which the folder was read. A
  // screen without the recordset gives an empty list, just like one without rows.
  std::vector<std::string> Listed(IUXControl* screen) {
    std::vector<std::string> names;
    IUXDataRecordset* rows = Rows(screen);
    LONG count = 0;
    if (rows) rows->get_RecordCount(&count);
    for (LONG r = 0; r < count; ++r) {
      unsigned char* data = nullptr;
      LONG length = 0;
      rows->GetRecord(r, &data, &length);
      names.push_back(std::string(reinterpret_cast<char*>(data) + 5));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Rows count from 1 here, records from 0: Select(screen, 2) is the row of GetRecord(1). The
  // value -1 leaves no row chosen.
  void Select(IUXControl* screen, LONG row) {
    IUXCtlGrid* grid = Find<IUXCtlGrid>(screen, "ctlGrd");
    ASSERT_NE(grid, nullptr);
    grid->SetSelectPos(row);
  }
  // Saves the open frames of the current virtual screen as `name` through
  // screen 1120.
  void SaveAs(const std::string& name) {
    // The handler returns 1 for a refused name as well as for a saved one, so the outcome has to
    // be read from boxes_->shown. The frames that are to be in the group must be open before this
    // call.
    IUXControl* screen = OpenScreen("scr\\FXF1120.zsx");
    ASSERT_NE(screen, nullptr);
    PutText(Find(screen, "edtNme"), name);
    EXPECT_EQ(Call("SCR1120_SaveScrGroup", Find(screen, "btnSave")), 1);
    Pump();
  }
};

// Two names pass: the padded one, written as Morning without its spaces, and the one of 50
// characters. With 51 characters, blanks alone, a slash, a device name or a trailing dot, the name
// is refused with a message. A screen is opened first so that there is a frame to save.
TEST_F(ScreenGroups, TheNameIsTrimmedAndCheckedBeforeTheGroupIsSaved) {
  ASSERT_NE(OpenScreen("scr\\alpha.zsx"), nullptr);
  struct Case {
    std::string typed;
    const char* file;     // the group written, or null
    std::string message;  // a part of the box's text
  } cases[] = {
      {"  Morning  ", "Morning", "グループ「Morning」を保存しました。"},
      {std::string(50, 'a'), nullptr, ""},
      {std::string(51, 'b'), nullptr, Key("ERR_1022")},
      {"   ", nullptr, Key("ERR_1004")},
      {"a/b", nullptr, Key("ERR_1023")},
      {"CON", nullptr, Key("ERR_1045")},
      {"late.", nullptr, Key("ERR_1046")},
  };
  // The pointer goes to the string inside the array, not to a temporary, so it stays valid while
  // cases lives and the typed text is unchanged.
  cases[1].file = cases[1].typed.c_str();
  cases[1].message = "グループ「" + cases[1].typed + "」を保存しました。";
  for (const Case& c : cases) {
    boxes_->shown.clear();
    SaveAs(c.typed);
    ASSERT_EQ(boxes_->shown.size(), 1u) << c.typed;
    EXPECT_TRUE(Has(boxes_->shown[0].text, c.message)) << c.typed << ": " << boxes_->shown[0].text;
    EXPECT_EQ(boxes_->shown[0].caption, "グループ保存") << c.typed;
    if (c.file) {
      EXPECT_TRUE(fs::exists(Grp(c.file))) << c.typed;
    }
  }
  EXPECT_EQ(zb_utl::GroupFileFault(Grp("Morning").string()), "") << "a saved group reads back whole";
  // Only the two accepted names were written.
  size_t files = 0;
  // Each comparison adds 1 or 0. Seven names were tried, so a third file would mean that a refused
  // name was written after all.
  for (const auto& entry : fs::directory_iterator(fs::path(user_) / "grp")) files += entry.path().extension() == ".grp";
  EXPECT_EQ(files, 2u);
}

TEST_F(ScreenGroups, TheListShowsEveryGroupFileWithItsTimeAndMarksToggle) {
  fs::create_directories(fs::path(user_) / "grp");
  for (const char* name : {"one", "two", "three"}) WriteGroup(Grp(name), Count(0));
  std::ofstream(fs::path(user_) / "grp" / "notes.txt") << "not a group";
  IUXControl* screen = OpenScreen("scr\\FXF1120.zsx");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Listed(screen), (std::vector<std::string>{"one", "three", "two"}));
  IUXDataRecordset* rows = Rows(screen);
  unsigned char* data = nullptr;
  LONG length = 0;
  ASSERT_EQ(rows->GetRecord(0, &data, &length), S_OK);
  // The record is 1 byte for the mark, 4 for the sequence, 300 for the name, 20 for the time with
  // its zero and 1 last flag: 1 + 4 + 300 + 20 + 1 = 326. That puts the time at byte 305 and the
  // flag at 325.
  ASSERT_EQ(length, 326);
  int32_t sequence = 0;
  std::memcpy(&sequence, data + 1, 4);
  EXPECT_EQ(sequence, 1);
  const std::string time(reinterpret_cast<char*>(data) + 305);
  EXPECT_EQ(time.size(), 19u) << time;
  EXPECT_EQ(time[4], '/');
  EXPECT_EQ(data[325], '1');
  // The second row: marked, unmarked, and its name in the field.
  Select(screen, 2);
  EXPECT_EQ(Call("SCR1120_SetCheckGroup", Find(screen, "ctlGrd")), 1);
  rows->GetRecord(1, &data, &length);
  EXPECT_EQ(data[0], '1');
  Call("SCR1120_SetCheckGroup", Find(screen, "ctlGrd"));
  // The pointer from the last GetRecord is used again, so the toggle must change the record in
  // place. Unmarked is a zero byte, not the character '0'.
  EXPECT_EQ(data[0], '\0');
  EXPECT_EQ(Call("SCR1120_SetSelectGrp", Find(screen, "ctlGrd")), 1);
  EXPECT_EQ(TextOf(screen, "edtNme"), std::string(reinterpret_cast<char*>(data) + 5));
  Select(screen, -1);
  Call("SCR1120_SetSelectGrp", Find(screen, "ctlGrd"));
  EXPECT_EQ(TextOf(screen, "edtNme"), "");
  // Handlers on a screen without the list do nothing.
  IUXControl* other = OpenScreen("scr\\alpha.zsx");
  EXPECT_EQ(Call("SCR1120_LoadScrGroup", other), 0);
  EXPECT_EQ(Call("SCR1120_SetCheckGroup", other), 0);
  EXPECT_EQ(Call("SCR1120_DelScrGroup", other), 0);
  EXPECT_EQ(Call("BBB", other), 0);
  EXPECT_EQ(Call("AAA", other), 0);
}

// Asks for the deletion three times: with no mark, with two marks and a cancel, and with two marks
// and OK. Each group has a folder of its own name, which must go or stay together with the file.
TEST_F(ScreenGroups, DeletingAsksThenRemovesTheMarkedGroupsAndTheirFolders) {
  fs::create_directories(fs::path(user_) / "grp");
  for (const char* name : {"keep", "dropA", "dropB"}) {
    WriteGroup(Grp(name), Count(0));
    fs::create_directories(fs::path(user_) / "grp" / name);
    std::ofstream(fs::path(user_) / "grp" / name / "state.dat") << "x";
  }
  IUXControl* screen = OpenScreen("scr\\FXF1120.zsx");
  ASSERT_NE(screen, nullptr);
  IUXControl* button = Find(screen, "btnDelete");
  // Nothing marked.
  Call("SCR1120_DelScrGroup", button);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1006")));
  EXPECT_EQ(boxes_->shown[0].caption, "グループ削除");
  // Mark both drops; cancel first, then OK.
  IUXDataRecordset* rows = Rows(screen);
  LONG count = 0;
  rows->get_RecordCount(&count);
  for (LONG r = 0; r < count; ++r) {
    unsigned char* data = nullptr;
    LONG length = 0;
    rows->GetRecord(r, &data, &length);
    if (std::string(reinterpret_cast<char*>(data) + 5).rfind("drop", 0) == 0) data[0] = '1';
  }
  boxes_->shown.clear();
  boxes_->answers = {IDCANCEL};
  Call("SCR1120_DelScrGroup", button);
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, "選択した2件の保存情報を削除しますか？")) << boxes_->shown[0].text;
  EXPECT_TRUE(fs::exists(Grp("dropA")));
  // The user's ticks on the rows' check boxes.
  IUXCtlGrid* marks = Find<IUXCtlGrid>(screen, "ctlGrd");
  // All three rows are ticked, the one of keep included, and keep is still expected to survive:
  // the mark byte in the record decides what is deleted, not the tick. The ticks serve the last
  // check, that the refilled list shows none.
  for (LONG slot = 1; slot <= 3; ++slot) {
    IUXCtlTable* table = nullptr;
    IUnknown* box = nullptr;
    IUXCtlCheck* tick = nullptr;
    if (marks->GetTablePtr(slot, &table) == S_OK && table && table->GetCell(0, 0, &box) == S_OK && box &&
        box->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&tick)) == S_OK && tick)
      tick->put_Checked(VARIANT_TRUE);
    if (tick) tick->Release();
    if (box) box->Release();
    if (table) table->Release();
  }
  boxes_->answers = {IDOK};
  Call("SCR1120_DelScrGroup", button);
  EXPECT_FALSE(fs::exists(Grp("dropA")));
  EXPECT_FALSE(fs::exists(Grp("dropB")));
  EXPECT_FALSE(fs::exists(fs::path(user_) / "grp" / "dropA"));
  EXPECT_TRUE(fs::exists(Grp("keep")));
  EXPECT_TRUE(fs::exists(fs::path(user_) / "grp" / "keep" / "state.dat"));
  EXPECT_EQ(Listed(screen), std::vector<std::string>{"keep"});
  // The refilled list shows no mark.
  IUXCtlGrid* grid = Find<IUXCtlGrid>(screen, "ctlGrd");
  IUXCtlTable* row = nullptr;
  ASSERT_EQ(grid->GetTablePtr(1, &row), S_OK);
  IUnknown* cell = nullptr;
  row->GetCell(0, 0, &cell);
  IUXCtlCheck* check = nullptr;
  if (cell) cell->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check));
  ASSERT_NE(check, nullptr) << "the mark column's check box";
  // Starts as true, so that a get_Checked that does not write its result makes the test fail.
  VARIANT_BOOL on = VARIANT_TRUE;
  check->get_Checked(&on);
  EXPECT_FALSE(on);
  check->Release();
  cell->Release();
  row->Release();
}

// Alpha and beta are saved as a group, then the frames are cleared and gamma is opened. Finding
// alpha and beta but not gamma at the end shows that the group replaced the virtual screen's
// content and was not added to it.
TEST_F(ScreenGroups, TheChosenGroupOpensOnlyAfterTheChoosingScreenHasClosed) {
  ASSERT_NE(OpenScreen("scr\\alpha.zsx"), nullptr);
  ASSERT_NE(OpenScreen("scr\\beta.zsx"), nullptr);
  SaveAs("Pair");
  frames_->ClearScreen(-1);
  Pump();
  ASSERT_NE(OpenScreen("scr\\gamma.zsx"), nullptr);
  IUXControl* screen = OpenScreen("scr\\FXF1110.zsx");
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(Listed(screen), std::vector<std::string>{"Pair"});
  // No row chosen: nothing happens.
  EXPECT_EQ(Call("SCR1110_OpenScrGroup", Find(screen, "btnOpen")), 1);
  Pump();
  EXPECT_NE(Find(screen, "ctlGrd"), nullptr);
  Select(screen, 1);
  EXPECT_EQ(Call("SCR1110_GrdDblClick", Find(screen, "ctlGrd")), 1);
  Pump();
  // The screen closed, and as it went the group replaced the screens of
  // the virtual screen.
  EXPECT_EQ(OpenFrames(), (std::vector<std::string>{"alpha@1", "beta@1"}));
  EXPECT_TRUE(boxes_->shown.size() == 1) << "only the save's message";
}

// The window made here takes the part of a trading screen that is already open. The group lists
// that screen's file as its first frame, and opening the group must bring the message.
TEST_F(ScreenGroups, AGroupHoldingTheOpenTradingScreenSaysSo) {
  const HWND trading = CreateMessageWindow("scrtrader_at", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  fs::create_directories(fs::path(user_) / "grp");
  WriteGroup(Grp("auto"), Count(2) + Record("FRM1001", "scr\\FXVMT02F2610.zsx") + Record("FRM1002", "scr\\alpha.zsx"));
  Set_OpenATWnd(trading);
  IUXControl* screen = OpenScreen("scr\\FXF1110.zsx");
  ASSERT_NE(screen, nullptr);
  IUXControl* gate = screen;
  // The group to open travels in the screen's Param, so no row has to be chosen. The folder is
  // turned into Shift-JIS first because SysAllocStringSjis takes its text in that encoding.
  BSTR path = SysAllocStringSjis(platform::Utf8ToSjis(user_) + "/grp/auto.grp");
  gate->put_Param(path);
  SysFreeString(path);
  // The group opens as the screen goes (its close, as after the user's
  // choice).
  HWND window = nullptr;
  IOleWindow* ole = nullptr;
  if (screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
    ole->GetWindow(&window);
    ole->Release();
  }
  ASSERT_NE(window, nullptr);
  SendMessage(window, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(window)) << "the choosing screen has gone";
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1050")));
  EXPECT_EQ(boxes_->shown[0].caption, "全自動取引画面");
  EXPECT_EQ(Get_ATGrpFlag(), 0);
  // Cleared before the window is destroyed, so that the handle does not outlive its window and
  // reach a later test.
  Set_OpenATWnd(nullptr);
  DestroyWindow(trading);
}

// Each case hands a file of the same name to screen 1110 and expects one message naming it, with
// gamma still open. The cases cover files that are no compound file, counts that do not fit, and
// paths that leave the scr folder or name no screen file. The count beyond the stream claims three
// records, 4 + 3 * 268 = 808 bytes, where there are 272.
TEST_F(ScreenGroups, ADamagedGroupIsRefusedBeforeAnyScreenCloses) {
  fs::create_directories(fs::path(user_) / "grp");
  struct Case {
    const char* name;
    std::string contents;  // of "Contents"; empty: the file is raw bytes
    std::string raw;
  } cases[] = {
      {"empty", "", ""},
      {"foreign", "", "PK\x03\x04 not a compound file"},
      {"count beyond the stream", Count(3) + Record("FRM1001", "scr\\alpha.zsx"), ""},
      {"negative count", Count(-1), ""},
      {"absolute path", Count(1) + Record("FRM1001", "\\etc\\passwd.zsx"), ""},
      {"climbing path", Count(1) + Record("FRM1001", "scr\\..\\..\\x.zsx"), ""},
      {"not a screen file", Count(1) + Record("FRM1001", "scr\\alpha.txt"), ""},
      {"outside scr", Count(1) + Record("FRM1001", "usr\\alpha.zsx"), ""},
  };
  for (const Case& c : cases) {
    const fs::path file = fs::path(user_) / "grp" / "bad.grp";
    fs::remove(file);
    // Count gives four bytes for whatever number, so empty contents mean a raw case. The case with
    // both fields empty makes a file of zero bytes.
    if (c.contents.empty())
      std::ofstream(file, std::ios::binary) << c.raw;
    else
      WriteGroup(file, c.contents);
    frames_->ClearScreen(-1);
    Pump();
    ASSERT_NE(OpenScreen("scr\\gamma.zsx"), nullptr);
    IUXControl* screen = OpenScreen("scr\\FXF1110.zsx");
    ASSERT_NE(screen, nullptr);
    BSTR path = SysAllocStringSjis(platform::Utf8ToSjis(file.string()));
    screen->put_Param(path);
    SysFreeString(path);
    boxes_->shown.clear();
    Call("SCR1110_OpenScrGroupStart", screen);
    Pump();
    ASSERT_EQ(boxes_->shown.size(), 1u) << c.name;
    EXPECT_TRUE(Has(boxes_->shown[0].text, "bad.grp")) << c.name << ": " << boxes_->shown[0].text;
    EXPECT_EQ(boxes_->shown[0].caption, "グループ開く") << c.name;
    const std::vector<std::string> open = OpenFrames();
    EXPECT_NE(std::find(open.begin(), open.end(), "gamma@1"), open.end()) << c.name;
  }
  // A group of every virtual screen that lists a storage it lacks.
  const fs::path file = fs::path(user_) / "grp" / "all.grp";
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(Wide(file.string()).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
            S_OK);
  // The stream says one virtual screen, number 3, and its eight bytes are complete in themselves.
  // No storage is created for that screen, so a check of the stream's length alone would not find
  // the fault.
  WriteStream(root, u"AllVirtualScreen", Count(1) + Count(3));
  root->Commit(STGC_OVERWRITE);
  root->Release();
  EXPECT_NE(zb_utl::GroupFileFault(file.string()), "");
}

TEST_F(ScreenGroups, TheTabAndFirstRowRemoversOfTheScreenFiles) {
  uxtest::ProgramFolder& folder = TraderFolder::Folder();
  folder.Write("scr/removers.zsx",
               "<frame name=\"removers\" left=\"0\" top=\"0\" width=\"200\" height=\"120\">"
               "<datarecordset name=\"rs_grid\"><item name=\"a\" type=\"char\" len=\"2\"/></datarecordset>"
               "<tab name=\"tab\" left=\"0\" top=\"0\" width=\"200\" height=\"100\"><item id=\"0\" text=\"A\"/>"
               "<item id=\"1\" text=\"B\"/></tab></frame>");
  IUXControl* screen = OpenScreen("scr\\removers.zsx");
  ASSERT_NE(screen, nullptr);
  IUXDataRecordset* rows = Rows(screen);
  ASSERT_NE(rows, nullptr);
  // Two bytes match the record's single field of length 2. They are not terminated strings, so the
  // length is passed with them.
  unsigned char first[2] = {'x', '1'}, second[2] = {'y', '2'};
  rows->AddRecord(first, 2);
  rows->AddRecord(second, 2);
  EXPECT_EQ(Call("BBB", screen), 1);
  LONG count = 0;
  rows->get_RecordCount(&count);
  ASSERT_EQ(count, 1);
  unsigned char* data = nullptr;
  LONG length = 0;
  rows->GetRecord(0, &data, &length);
  EXPECT_EQ(data[0], 'y');
  // The tab item with id 1 goes, the first stays.
  IUXCtlTab* tab = Find<IUXCtlTab>(screen, "tab");
  ASSERT_NE(tab, nullptr);
  const auto items = [tab] {
    CComStr list;
    tab->GetItemList(&list);
    return std::string(list());
  };
  EXPECT_EQ(items(), "A|B");
  EXPECT_EQ(Call("AAA", screen), 1);
  EXPECT_EQ(items(), "A");
}

// A writer killed at any point leaves the old group or the new one, whole:
// each save goes to a file beside the group and is renamed over it.
TEST(ScreenGroupSaves, AKilledWriterLeavesTheOldOrTheNewGroupWhole) {
  const fs::path folder = fs::temp_directory_path() / ("scrtrader_kill_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "loop.grp";
  // A whole group has to exist before the first kill, or a writer killed early would leave no file
  // to check.
  WriteGroup(file, Count(1) + Record("FRM1001", "scr\\alpha.zsx"));
  qntest::KillWriterAtSeededPoints(
      [&](int i) {
        // The count and the number of records both follow i, so the saves differ in length while
        // each one is consistent: i = 4 gives 1 + 4 % 3 = 2 records and 4 + 2 * 268 = 540 bytes.
        std::string contents = Count(1 + i % 3);
        for (int r = 0; r < 1 + i % 3; ++r) contents += Record("FRM1001", "scr\\beta.zsx");
        IStorage* root = nullptr;
        if (StgCreateDocfile(Wide(file.string()).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             &root) == S_OK) {
          IStream* stream = nullptr;
          root->CreateStream(u"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
          ULONG written = 0;
          if (stream) stream->Write(contents.data(), static_cast<ULONG>(contents.size()), &written);
          if (stream) stream->Release();
          root->Commit(STGC_OVERWRITE);
          root->Release();
        }
      },
      [&](const std::string& where) { EXPECT_EQ(zb_utl::GroupFileFault(file.string()), "") << where; },
      fs::file_size(file));
  fs::remove_all(folder);
}

// Both group screens with saved groups, one of them marked, for a look.
TEST_F(ScreenGroups, ThePictures) {
  fs::create_directories(fs::path(user_) / "grp");
  // The names are turned into Shift-JIS because WriteGroup passes the path through Wide, which
  // reads it in that encoding.
  for (const char* name : {"朝の取引", "Evening", "ドル円チャート集"}) WriteGroup(Grp(platform::Utf8ToSjis(name)), Count(0));
  for (const char* file : {"FXF1120.zsx", "FXF1110.zsx"}) {
    IUXControl* screen = OpenScreen(std::string("scr\\") + file);
    ASSERT_NE(screen, nullptr) << file;
    ASSERT_EQ(Listed(screen).size(), 3u) << "filled as the screen opened";
    Select(screen, 2);
    if (std::string(file) == "FXF1120.zsx") {
      Call("SCR1120_SetSelectGrp", Find(screen, "ctlGrd"));
      Call("SCR1120_SetCheckGroup", Find(screen, "ctlGrd"));
    }
    IOleWindow* ole = nullptr;
    HWND window = nullptr;
    if (screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
      ole->GetWindow(&window);
      ole->Release();
    }
    ASSERT_NE(window, nullptr);
    const std::string picture = std::string("scrtrader_") + file + ".png";
    ordertest::SavePictureOf(CWnd::FromHandle(window)->GetWidget(), picture.c_str());
  }
}

}  // namespace
