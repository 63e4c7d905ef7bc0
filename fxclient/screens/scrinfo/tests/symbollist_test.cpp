// The shipped shown-pair settings screen over a master of twenty pairs:
// insert, remove, up and down with their messages and the selection the
// posted click leaves (in view, also in a scrolled long list), the pair of
// the default order options kept, apply writing both lists and rebuilding
// the shown list, and the empty list refused.
#include <cstring>
#include <string>
#include <vector>

#include "ControlScreens.h"
#include "ModalScreen.h"
#include "platform/win.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

// The program folder, the registry store and the Qt application are the
// test program's, set up by the user-message tests' file.

namespace fs = std::filesystem;

// Exactly eight characters, because SetUp copies eight bytes of it into the login record without
// the terminator. kSection starts with the same id.
constexpr char kUser[] = "sym00001";
constexpr char kSection[] = "sym00001_CodeCfg";
// Shift-JIS bytes. The literal is split before the B because a hex escape takes in every hex digit
// that follows, so \x81B would be read as one escape too large for a char.
constexpr char kSaved[] = "\x90\xdd\x92\xe8\x82\xf0\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
                          "B";  // 設定を保存しました。

// Pads the number to two digits: 3 gives "P03/JPY" and 12 gives "P12/JPY". In a master made from
// Pairs(1, n), record i holds Pair(i + 1), a step the cases below rely on.
std::string Pair(int n) {
  std::string code = std::to_string(n);
  return "P" + std::string(code.size() < 2 ? 1 : 0, '0') + code + "/JPY";
}

// The record starts zeroed and each copy stops one byte short of its field, so both texts stay
// terminated. The market '3' set here comes back as the "3|" prefix of the saved lists.
_ST_FXCODE Code(const std::string& code) {
  _ST_FXCODE r{};
  r.szMarketDivision[0] = '3';
  std::strncpy(r.szCode, code.c_str(), sizeof r.szCode - 1);
  std::strncpy(r.szDisplayName, ("Name " + code).c_str(), sizeof r.szDisplayName - 1);
  return r;
}

// An empty list gives an empty string, so a comparison with "" also proves that a grid or list
// holds nothing.
std::string Join(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) out += (out.empty() ? "" : ",") + c;
  return out;
}

// Pairs `first` to `last` (numbers of the master).
std::vector<std::string> Pairs(int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(Pair(n));
  return out;
}

// The handlers leave their selection through a posted click, so the tests call this before they
// read the selection. The repeated rounds give messages posted while an earlier round ran their
// turn too.
void Pump() {
  for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
}

// Each test starts with a master of P01 to P20, no saved lists for the user and P01/JPY as the
// default order pair. The tests call the module's exported handlers directly and then read the
// grids, the message cell, the store and the recorded boxes.
class SymbolListSettings : public uxtest::ControlScreen {
 protected:
  void SetUp() override {
    uxtest::ControlScreen::SetUp();
    // The link may already stand in the folder from an earlier test, and create_symlink throws
    // when its target name exists, hence the check.
    const fs::path root = uxtest::ControlFolder::Folder().Root();
    if (!fs::exists(root / "libscrinfo.so")) fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrinfo.so", root / "libscrinfo.so");
    links_.Add({"libzb_ctl.so", "libscrsystem.so"});
    module_ = platform::LoadModule("scrinfo.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    _ST_LOGININFO login{};
    std::memcpy(login.szUserId, kUser, 8);
    Set_LoginInfo(&login);
    // Lists left by a run that ended before its TearDown would otherwise steer the shown list the
    // store rebuilds.
    DeleteSection(kSection);
    SetMaster(Pairs(1, 20));
    // This is the pair that RemoveSelectsTheNeighbourAndKeepsTheDefaultOrderPair expects to be
    // refused, so changing it here breaks that case.
    _TRADE_OPT option{};
    std::strcpy(option.szSymbol, "P01/JPY");
    Set_TradeOption(&option);
    boxes_ = std::make_unique<ordertest::BoxAnswerer>();
  }
  // Takes back what SetUp put into state that outlives the fixture, the saved section and the
  // login, before the base class tears down the screen's surroundings.
  void TearDown() override {
    boxes_.reset();
    DeleteSection(kSection);
    Set_LoginInfo(nullptr);
    uxtest::ControlScreen::TearDown();
  }
  // Edits the store's own vector through the pointer it hands out. The shown list is a separate
  // vector and does not follow until Set_VxCodePtrEx is called.
  static void SetMaster(const std::vector<std::string>& codes) {
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    master->clear();
    for (const std::string& c : codes) master->push_back(Code(c));
  }
  // Replaces the store's shown list directly, without saving anything. A later Set_VxCodePtrEx
  // rebuilds that list and so discards what was put here.
  static void SetShown(const std::vector<std::string>& codes) {
    std::vector<_ST_FXCODE>* shown = nullptr;
    Get_VxCodePtrEx(&shown);
    shown->clear();
    for (const std::string& c : codes) shown->push_back(Code(c));
  }
  // Reads the shown list from the store, not from the grid, so it tells what apply or a rebuild
  // left behind whatever the screen still displays.
  static std::vector<std::string> StoreShown() {
    std::vector<_ST_FXCODE>* shown = nullptr;
    Get_VxCodePtrEx(&shown);
    std::vector<std::string> out;
    for (const _ST_FXCODE& c : *shown) out.emplace_back(c.szCode);
    return out;
  }
  // Opens the shipped screen on the given shown list, in place of the
  // one open before.
  bool OpenWith(const std::vector<std::string>& shown) {
    // The table tests open the screen once per case. The screen before is ended and its reference
    // given back first, and the pointer is cleared so that a failed open leaves nothing stale
    // behind.
    if (dialog_) {
      uxtest::EndScreen(dialog_, IDCANCEL);
      dialog_->Release();
      dialog_ = nullptr;
    }
    // The list must be in place before the screen opens, because the grid is filled from it while
    // the screen is created.
    SetShown(shown);
    return OpenFile("scr\\FXCodeCfg.zsx") != nullptr;
  }
  IUXCtlGrid* Grid(const char* name) { return Find<IUXCtlGrid>(name, IID_IUXCtlGrid); }
  // The reference is given back at once, so the pointer is only borrowed: it holds as long as the
  // grid keeps its recordset. Callers must not release it or keep it past the closing of the
  // screen.
  IUXDataRecordset* Records(const char* grid) {
    IUXDataRecordset* records = nullptr;
    Grid(grid)->GetRecordsetPtr(&records);
    if (records) records->Release();
    return records;
  }
  // A record is 82 bytes: kind 2, code 20 and name 60. The code therefore starts at offset 2 and
  // is read up to its terminator.
  std::vector<std::string> Codes(const char* grid = "grdSel") {
    std::vector<std::string> out;
    IUXDataRecordset* records = Records(grid);
    LONG count = 0;
    records->get_RecordCount(&count);
    for (LONG i = 0; i < count; ++i) {
      unsigned char* data = nullptr;
      LONG length = 0;
      records->GetRecord(i, &data, &length);
      EXPECT_EQ(length, 82);
      out.emplace_back(reinterpret_cast<const char*>(data) + 2);
    }
    return out;
  }
  std::string Shown() { return Join(Codes()); }
  // Returns the scroll position as a record number: InView compares it directly with the selected
  // record.
  LONG Scroll(const char* grid = "grdSel") {
    LONG p = 0;
    Find(grid)->GetScrollPos(2, &p);
    return p;
  }
  LONG Tables(const char* grid = "grdSel") {
    LONG t = 0;
    Grid(grid)->GetTableCount(&t);
    return t;
  }
  // Scrolls the grid and selects a record (-1: none) as a click would.
  void Choose(const char* grid, LONG record, LONG scroll = 0) {
    // The scroll is set before the selection, so the handler under test starts from exactly this
    // view, even when the chosen record lies outside it.
    Find(grid)->SetScrollPos(2, scroll);
    // The grid counts rows from one. Record 0 becomes row 1, and -1 becomes row 0, which stands
    // for no selection.
    Grid(grid)->SetSelectPos(record + 1);
  }
  // Undoes the shift made in Choose: row 0 comes back as -1, the value for no selection.
  LONG Selected(const char* grid = "grdSel") {
    LONG row = 0, column = 0;
    Grid(grid)->GetSelectPos(&row, &column);
    return row - 1;
  }
  // The selected record is on a whole row of the grid's view.
  ::testing::AssertionResult InView(const char* grid = "grdSel") {
    // The last table is not counted, as it may show only part of a row. With scroll 6 and 12
    // tables, records 6 to 16 pass (16 - 6 + 1 = 11), while record 17 and record 5 fail.
    const LONG s = Selected(grid), p = Scroll(grid), t = Tables(grid);
    if (s >= p && s - p + 1 <= t - 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "record " << s << " with scroll " << p << " and " << t << " tables";
  }
  // Looks the handler up by its exported name and runs it on the control, with no click involved.
  // A missing export fails the test and returns -1, which no case expects as a result, instead of
  // calling through null.
  int Call(const char* name, const char* control) {
    auto f = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, name));
    EXPECT_NE(f, nullptr) << name;
    return f ? f(Find(control)) : -1;
  }
  // The message cell's text: the shipped cell's ticker shows what stands
  // between the message tags.
  std::string Message() { return platform::Utf8ToSjis(Text(Find("cell_MSG"), true)); }
  // Fills only the first "%s" with the name. A text without one is returned unchanged, so the same
  // helper serves messages with and without a pair name.
  static std::string Expected(const char* key, const std::string& name = {}) {
    std::string text = static_cast<const char*>(GetString(key));
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
    return text;
  }
  // A message box's text without the spaces its screen pads it with.
  std::string BoxText(size_t i) {
    // Uses at(), so asking for a box that was never shown throws instead of reading past the end.
    std::string text = boxes_->shown.at(i).text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // Takes the close requests out of the queue while counting them, so a second call returns false
  // unless another close was posted in between.
  bool CloseAsked() {
    int count = 0;
    MSG m{};
    // A quit comes whatever the filter (a frame closed without a main
    // window asks for one): it is no close of this screen and is left
    // queued.
    bool quit = false;
    WPARAM code = 0;
    while (PeekMessage(&m, uxtest::HostOf(dialog_), WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
      if (m.message == WM_CLOSE) ++count;
      if (m.message == WM_QUIT) quit = true, code = m.wParam;
    }
    // Posted again only after the loop. Inside it, the next PeekMessage would fetch the same quit
    // again and the loop would never end.
    if (quit) PostQuitMessage(static_cast<int>(code));
    return count > 0;
  }

  platform::ModuleHandle module_ = nullptr;
  uxtest::ModuleLinks links_;
  // Answers the message boxes a handler opens and records their text and caption in `shown`, in
  // order of appearance. The list grows until a test clears it.
  std::unique_ptr<ordertest::BoxAnswerer> boxes_;
};

// The shown list is given against the master's order, P03 before P01, so the test tells a grid
// that keeps the user's order from one that sorts or follows the master.
TEST_F(SymbolListSettings, GridsOpenWithTheMasterAndTheShownList) {
  ASSERT_TRUE(OpenWith({"P03/JPY", "P01/JPY"}));
  EXPECT_EQ(Join(Codes("grdAll")), Join(Pairs(1, 20)));
  EXPECT_EQ(Shown(), "P03/JPY,P01/JPY");
  unsigned char* data = nullptr;
  LONG length = 0;
  Records("grdSel")->GetRecord(0, &data, &length);
  ASSERT_NE(data, nullptr);
  // The length is passed on purpose: without it the string would end at the null and the
  // terminator byte would go unchecked.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 2), std::string("3\0", 2)) << "kind and its terminator";
  // The name starts at 22, after the 2 bytes of the kind and the 20 of the code.
  EXPECT_STREQ(reinterpret_cast<char*>(data) + 22, "Name P03/JPY");
  // A missing text would make Expected return an empty string, and the message checks of the other
  // tests could then pass with no message shown at all.
  for (const char* key : {"ERR_1002", "ERR_1025", "ERR_1026", "ERR_1027", "ERR_1028", "ERR_1029", "ERR_1030",
                          "ERR_1031", "ERR_1032", "ERR_1035"})
    EXPECT_FALSE(GetString(key).IsEmpty()) << key << " comes with the installation";
}

// A master listing its pairs under two markets (the VMOTC edition's OTC
// market and, for its chart, the exchange): the all-pairs grid offers each
// pair once, as the OTC market's, in the master's order, and so does the
// shown grid over the shown list the store makes without a saved one.
TEST_F(SymbolListSettings, APairListedUnderTwoMarketsIsOfferedOnce) {
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  master->clear();
  // All four pairs are added under '2' first and then again under '1', which makes eight master
  // records for four pairs.
  for (char division : {'2', '1'})
    for (const std::string& c : Pairs(1, 4)) {
      _ST_FXCODE code = Code(c);
      code.szMarketDivision[0] = division;
      master->push_back(code);
    }
  // Rebuilds the shown list from this master. SetUp deleted the saved lists, so this is the case
  // without a saved one.
  Set_VxCodePtrEx();
  // Opened with OpenFile and not OpenWith, which would overwrite the shown list just rebuilt.
  ASSERT_NE(OpenFile("scr\\FXCodeCfg.zsx"), nullptr);
  EXPECT_EQ(Join(Codes("grdAll")), Join(Pairs(1, 4)));
  EXPECT_EQ(Shown(), Join(Pairs(1, 4)));
  unsigned char* data = nullptr;
  LONG length = 0;
  Records("grdAll")->GetRecord(3, &data, &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], '2') << "the OTC market's row";
}

TEST_F(SymbolListSettings, InsertPlacesThePairBelowTheSelectedRowAndKeepsItInView) {
  // An empty `after` means unchanged only when `selected` is -1 as well. With a selection given,
  // the full list is not compared, and the checks on the new row and on the row above it stand in
  // for that.
  struct Case {
    const char* what;
    std::vector<std::string> shown;
    LONG allRow;  // the record chosen on the left, -1 none
    LONG shownRow, shownScroll;
    int result;
    std::string after;   // "" = unchanged
    LONG selected;       // -1: the selection is not checked
    const char* message; // null: no message
  } cases[] = {
      {"below the second row", Pairs(1, 3), 9, 1, 0, 1, "P01/JPY,P02/JPY,P10/JPY,P03/JPY", 2, "ERR_1026"},
      {"no shown row chosen: at the end", Pairs(1, 3), 9, -1, 0, 1, "P01/JPY,P02/JPY,P03/JPY,P10/JPY", 3, "ERR_1026"},
      {"the last row chosen: at the end", Pairs(1, 3), 9, 2, 0, 1, "P01/JPY,P02/JPY,P03/JPY,P10/JPY", 3, "ERR_1026"},
      {"into an empty list", {}, 4, -1, 0, 1, "P05/JPY", 0, "ERR_1026"},
      {"already shown", Pairs(1, 3), 1, 0, 0, 0, "", -1, "ERR_1025"},
      {"nothing chosen on the left", Pairs(1, 3), -1, 0, 0, 1, "", -1, nullptr},
      {"below the view of a long list", Pairs(1, 18), 19, 16, 0, 1, "", 17, "ERR_1026"},
      {"at the view's foot", Pairs(1, 18), 19, 15, 6, 1, "", 16, "ERR_1026"},
      {"above the view", Pairs(1, 18), 19, 1, 10, 1, "", 2, "ERR_1026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fresh screen starts with an empty message cell, so a case with a null message proves
    // that the handler wrote nothing.
    ASSERT_TRUE(OpenWith(c.shown));
    const std::string before = Shown();
    Choose("grdAll", c.allRow);
    Choose("grdSel", c.shownRow, c.shownScroll);
    // The result does not tell whether a pair was inserted: with nothing chosen on the left it is
    // 1 as well, and 0 comes only for a pair already shown.
    EXPECT_EQ(Call("CodeCFG_Insert", "btnInsert"), c.result);
    Pump();
    if (c.after.empty() && c.selected < 0) {
      EXPECT_EQ(Shown(), before);
    } else if (!c.after.empty()) {
      EXPECT_EQ(Shown(), c.after);
    }
    if (c.selected >= 0) {
      EXPECT_EQ(Selected(), c.selected);
      // The record chosen on the left names the pair: allRow 9 is P10/JPY. Checking the pair as
      // well as the position rules out a selection on the right row with the wrong content.
      EXPECT_EQ(Codes()[static_cast<size_t>(c.selected)], Pair(static_cast<int>(c.allRow) + 1));
      EXPECT_TRUE(InView());
      // Applies only when a row other than the last was chosen. For the view's foot, row 15 must
      // still hold P16/JPY while the new P20/JPY stands at 16.
      if (c.shownRow >= 0 && c.shownRow + 1 < static_cast<LONG>(c.shown.size())) {
        EXPECT_EQ(Codes()[static_cast<size_t>(c.shownRow)], c.shown[static_cast<size_t>(c.shownRow)])
            << "the chosen row stays above the new one";
      }
    }
    EXPECT_EQ(Message(), c.message ? Expected(c.message, "Name " + Pair(static_cast<int>(c.allRow) + 1)) : "");
  }
}

TEST_F(SymbolListSettings, RemoveSelectsTheNeighbourAndKeepsTheDefaultOrderPair) {
  // The selection stays at the same index, which now holds the next pair, and steps back only when
  // the last row went: of five rows, removing row 2 leaves 2 selected, removing row 4 leaves 3.
  // The default order pair is refused by a box and not by the message cell.
  struct Case {
    const char* what;
    std::vector<std::string> shown;
    LONG row, scroll;
    int result;
    std::string removed;  // "" = nothing removed
    LONG selected;        // -1: not checked
    const char* message;
    bool box;
  } cases[] = {
      {"from the middle", Pairs(1, 5), 2, 0, 1, "P03/JPY", 2, "ERR_1035", false},
      {"the last", Pairs(1, 5), 4, 0, 1, "P05/JPY", 3, "ERR_1035", false},
      {"the last of a long scrolled list", Pairs(1, 18), 17, 6, 1, "P18/JPY", 16, "ERR_1035", false},
      {"above the view", Pairs(1, 18), 3, 10, 1, "P04/JPY", 3, "ERR_1035", false},
      {"the only one that may go", {"P02/JPY"}, 0, 0, 1, "P02/JPY", -1, "ERR_1035", false},
      {"the default order pair", Pairs(1, 5), 0, 0, 0, "", -1, nullptr, true},
      {"no row chosen", Pairs(1, 5), -1, 0, 0, "", -1, "ERR_1027", false},
      {"an empty list", {}, -1, 0, 1, "", -1, "ERR_1029", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenWith(c.shown));
    // Boxes of earlier cases would otherwise count against this one, as the recorder lives for the
    // whole test.
    boxes_->shown.clear();
    Choose("grdSel", c.row, c.scroll);
    EXPECT_EQ(Call("CodeCFG_Delete", "btnDelete"), c.result);
    Pump();
    std::vector<std::string> expected = c.shown;
    // Erasing is tied to `removed` and not to the row, because refused cases carry a valid row (0)
    // or none (-1), and neither may be erased.
    if (!c.removed.empty()) expected.erase(expected.begin() + c.row);
    EXPECT_EQ(Shown(), Join(expected));
    if (c.selected >= 0) {
      EXPECT_EQ(Selected(), c.selected);
      EXPECT_TRUE(InView());
    }
    EXPECT_EQ(Message(), c.message ? Expected(c.message, "Name " + c.removed) : "");
    // An ASSERT, since the lines below index the first box.
    ASSERT_EQ(boxes_->shown.size(), c.box ? 1u : 0u);
    if (c.box) {
      // Boxes are recorded in UTF-8 while GetString yields Shift-JIS, so the expected text is
      // converted before the comparison.
      EXPECT_EQ(BoxText(0), platform::SjisToUtf8(static_cast<const char*>(GetString("ERR_1002"))));
      EXPECT_EQ(boxes_->shown[0].caption, platform::SjisToUtf8(static_cast<const char*>(GetString("ERR_1028"))));
    }
  }
}

TEST_F(SymbolListSettings, UpAndDownMoveTheChosenPairAndFollowIt) {
  // For a move, `selected` is the row's neighbour: the third row up goes from 2 to 1. The scrolled
  // cases start where the move leaves the view, such as row 8 at scroll 8 going to 7, so the grid
  // has to scroll along.
  struct Case {
    const char* what;
    const char* handler;
    LONG count, row, scroll;
    LONG selected;  // -1: unchanged list, `message` shown
    const char* message;
  } cases[] = {
      {"up from the third", "CodeCFG_Up", 5, 2, 0, 1, nullptr},
      {"up the first", "CodeCFG_Up", 5, 0, 0, -1, "ERR_1030"},
      {"up the view's top row", "CodeCFG_Up", 18, 8, 8, 7, nullptr},
      {"up with no row chosen", "CodeCFG_Up", 5, -1, 0, -1, "ERR_1032"},
      {"down from the first", "CodeCFG_Down", 5, 0, 0, 1, nullptr},
      {"down the last", "CodeCFG_Down", 5, 4, 0, -1, "ERR_1031"},
      {"down from the view's foot", "CodeCFG_Down", 18, 10, 0, 11, nullptr},
      {"down below a scrolled view", "CodeCFG_Down", 18, 15, 2, 16, nullptr},
      {"down with no row chosen", "CodeCFG_Down", 5, -1, 0, -1, "ERR_1032"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> shown = Pairs(1, static_cast<int>(c.count));
    ASSERT_TRUE(OpenWith(shown));
    Choose("grdSel", c.row, c.scroll);
    // The handlers return 1 for a refused move too, so only the list, the selection and the
    // message tell the outcomes apart. The std::string makes this a comparison of the text and not
    // of two pointers.
    EXPECT_EQ(Call(c.handler, c.handler == std::string("CodeCFG_Up") ? "btnUp" : "btnDown"), 1);
    Pump();
    std::vector<std::string> expected = shown;
    // A move is an exchange with the neighbour, so swapping the two entries gives the whole
    // expected list and proves that the others stayed in place.
    if (c.selected >= 0) std::swap(expected[static_cast<size_t>(c.row)], expected[static_cast<size_t>(c.selected)]);
    EXPECT_EQ(Shown(), Join(expected));
    if (c.selected >= 0) {
      EXPECT_EQ(Selected(), c.selected);
      EXPECT_EQ(Codes()[static_cast<size_t>(c.selected)], shown[static_cast<size_t>(c.row)]);
      EXPECT_TRUE(InView());
    }
    EXPECT_EQ(Message(), c.message ? Expected(c.message) : "");
  }
}

TEST_F(SymbolListSettings, ApplyStoresBothListsRebuildsTheShownListAndCloses) {
  ASSERT_TRUE(OpenWith({"P04/JPY", "P02/JPY", "P07/JPY"}));
  // Record 2 is P07/JPY. Moved up once, it gives P04, P07, P02, an order that differs from both
  // the opening list and the master.
  Choose("grdSel", 2);
  ASSERT_EQ(Call("CodeCFG_Up", "btnUp"), 1);
  Pump();
  EXPECT_EQ(Call("CodeCFG_ApplyCfg", "btnApply"), 1);
  // Each entry is the market and the code joined by a bar, and entries are separated by
  // semicolons, in the order shown on the screen.
  EXPECT_EQ(GetCfgValue(kSection, "SortCodeList", "").str(), "3|P04/JPY;3|P07/JPY;3|P02/JPY");
  std::string hidden;
  // The hidden list is what the master holds beyond the three shown pairs, 17 of the 20, in the
  // master's order.
  for (int n = 1; n <= 20; ++n)
    if (n != 2 && n != 4 && n != 7) hidden += (hidden.empty() ? "3|" : ";3|") + Pair(n);
  EXPECT_EQ(GetCfgValue(kSection, "HideCodeList", "").str(), hidden);
  EXPECT_EQ(Join(StoreShown()), "P04/JPY,P07/JPY,P02/JPY");
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_EQ(BoxText(0), platform::SjisToUtf8(kSaved));
  EXPECT_EQ(boxes_->shown[0].caption, platform::SjisToUtf8(static_cast<const char*>(GetString("ERR_1028"))));
  // The handler only posts the close, so the screen is still there to be asked and TearDown can
  // end it as usual.
  EXPECT_TRUE(CloseAsked());
  // A pair new in the master, in neither list, is shown after the others.
  std::vector<std::string> master = Pairs(1, 20);
  master.push_back("NEW/USD");
  SetMaster(master);
  // Rebuilds from the lists just saved. The hidden pairs stay out because the hidden list names
  // them, which is what sets them apart from a pair the master has newly gained.
  Set_VxCodePtrEx();
  EXPECT_EQ(Join(StoreShown()), "P04/JPY,P07/JPY,P02/JPY,NEW/USD");
}

TEST_F(SymbolListSettings, AnEmptyShownListIsRefusedAndTheScreenStays) {
  // A list saved beforehand makes the check meaningful: it would be lost if apply wrote the empty
  // list over it.
  SetCfgValue(kSection, "SortCodeList", "3|P01/JPY");
  ASSERT_TRUE(OpenWith({}));
  EXPECT_EQ(Call("CodeCFG_ApplyCfg", "btnApply"), 1);
  EXPECT_EQ(Message(), Expected("ERR_1029"));
  EXPECT_EQ(GetCfgValue(kSection, "SortCodeList", "").str(), "3|P01/JPY") << "nothing saved";
  EXPECT_EQ(GetCfgValue(kSection, "HideCodeList", "").str(), "");
  EXPECT_TRUE(boxes_->shown.empty());
  EXPECT_FALSE(CloseAsked());
}

// Five hundred pairs make a hidden list of about five kilobytes: it is
// stored whole and the rebuilt shown list holds the one pair asked for.
TEST_F(SymbolListSettings, ALongHiddenListIsStoredWhole) {
  std::vector<std::string> master;
  for (int n = 0; n < 500; ++n) {
    // Adding 1000 and dropping the first digit pads to three digits: 7 becomes 1007 and then
    // "007". The codes run from Q000/XX to Q499/XX.
    const std::string digits = std::to_string(1000 + n).substr(1);
    master.push_back("Q" + digits + "/XX");
  }
  SetMaster(master);
  ASSERT_TRUE(OpenWith({"Q250/XX"}));
  EXPECT_EQ(Call("CodeCFG_ApplyCfg", "btnApply"), 1);
  const std::string hidden = GetCfgValue(kSection, "HideCodeList", "").str();
  // 499 entries of nine characters and 498 semicolons make 4989 characters, so a limit of 4096
  // anywhere on the way would show.
  EXPECT_GT(hidden.size(), 4096u);
  // Nine characters are exactly one entry, so the end of the list is proved to be stored whole.
  EXPECT_EQ(hidden.substr(hidden.size() - 9), "3|Q499/XX");
  EXPECT_EQ(hidden.find("Q250/XX"), std::string::npos);
  EXPECT_EQ(Join(StoreShown()), "Q250/XX");
}

// Without the ticker the cell keeps the value as the handlers write it:
// the text between the message tags.
TEST_F(SymbolListSettings, MessagesReachAPlainCellInTheirTags) {
  // The recordset repeats the 2, 20 and 60 byte items of the shipped screen, and the button names
  // its grid in `param`. The message cell has no ticker attached, so its value can be read as
  // written.
  constexpr char kPlain[] = R"(<dialog frame-size="0" width="300" height="200">
  <datarecordset name="rs"><item name="kind" type="char" len="2"/><item name="code" type="char" len="20"/><item name="name" type="char" len="60"/></datarecordset>
  <grid name="grdSel" left="0" top="0" width="300" height="150" recordset="rs" select-single="TRUE" oncreate="scrinfo::CodeCFG_LoadSelCode">
    <body width="300" height="20" row="1" col="1"><item cell="0,0" data-idx="1" width="300"/></body>
  </grid>
  <button name="btnUp" left="0" top="160" width="60" height="20" param="grdSel"/>
  <cell name="cell_MSG" left="70" top="160" width="200" height="20"/>
</dialog>)";
  SetShown(Pairs(1, 3));
  ASSERT_NE(Open("plain", kPlain), nullptr);
  // The first row cannot go up, which is the simplest way to make the handler write a message.
  Choose("grdSel", 0);
  EXPECT_EQ(Call("CodeCFG_Up", "btnUp"), 1);
  EXPECT_EQ(Message(), "<MESSAGE>" + Expected("ERR_1030") + "</MESSAGE>");
}

}  // namespace
