// The user symbol list screen on a small master and list folder: the tree
// it builds, the codes a master symbol gives, the buttons each selection
// enables, what OK answers, editing the grid, and the list commands with
// their name dialogs. Each case runs the screen modally as an opener does.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QNLog.h"
#include "QNWinApp.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "SqliteDb.h"
#include "SymbolListDlg.h"
#include "CodeGrid.h"
#include "SymbolListFiles.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/win.h"
#include "qntest/LayoutFaults.h"
#include "qntest/MessageDatabase.h"
#include "qntest/QtApplication.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

// Drives the symbol list dialog through its window messages, against a master database, a feed and
// list files that the fixture builds in a temporary home. `Run` opens the screen and calls the
// test's function from inside the modal loop; there the test selects tree items, clicks buttons
// and copies out what it wants to check. List files must be written before `Run` to be in the tree
// when the screen opens. Message boxes are answered by a hook that records their texts, and nested
// dialogs by a function the test passes in. The dialog object outlives `Run`, so its answer
// parameters can be read afterwards.
QNTEST_QT_APPLICATION();

// Registered during static initialisation, before a test runs. The blanks after "My lists" are
// there for the tree test, which expects them trimmed, and the %s takes the list's name, as in
// "delete gamma?".
[[maybe_unused]] const auto* const kMessages = qntest::AddMessageDatabase(
    "qmsymbollist_screen", {{"RAZU_TITLE_SYMBOLLIST", "Lists"}, {"RAZU_USER_SYMBOLLIST", "My lists  "}, {"RAZU_INVALID_CODE", "invalid code"},
         {"MQTI_INPUT_NAME", "input a name"}, {"MQTI_SAME_NAME", "same name"}, {"MQTQ_CONFIRM_DELETE", "delete %s?"},
         {"MQTI_FAIL_DELETEFILE", "delete failed"}, {"MQTI_FAIL_RENAME", "rename failed"},
         {"MMNI_FAIL_SAVEFILE", "save failed"}, {"MQTI_FAIL_FILELOAD", "load failed"}, {"RAZU_TITLE_NEWLIST", "New list"},
         {"RAZU_TITLE_RENAMELIST", "Rename list"}, {"MQTT_DEFAULT_FONTNAME", "IPAGothic"}});

// Serves both the master's table definitions and the saved lists. A file that cannot be opened
// gives "".
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The application of the screen's process: the manual's address is its.
struct TestApp : CQNWinApp {
  TestApp() : CQNWinApp("QMSymbolList_screen_tests") {}
};

class SymbolListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("qmsymbollist_screen_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "master");
    fs::create_directories(home / "user");
    FnSetCommonData(OVPATH_HOME, home.string());
    // The low four bits of the type hold the button set: MB_YESNO with a question icon is 0x24,
    // and 0x24 & 0xF is 4, MB_YESNO. Such a box gets the test's answer and other boxes get OK.
    previousBox = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT type) {
      shown.push_back(text);
      return (type & 0xF) == MB_YESNO ? yesNoAnswer : IDOK;
    });
    feedPort = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(feedPort->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(feedPort->Attach(""));
    // Codes the feed's master knows: two pairs with their names, and the
    // delivery months of reference code R3 (field 8 the month, field 6 the
    // reference code).
    feedPort->QueryData("TestFeed.Play",
                        "connect\nmaster EURJPY 2 Euro Yen\nmaster USDJPY 2 Dollar Yen\n"
                        "master FUT07Z 8 200712\nmaster FUT07Z 6 R3\n"
                        "master FUT08H 8 200803\nmaster FUT08H 6 R3\n"
                        "master BAD1 8 2008\nmaster BAD1 6 R3\n"
                        "master BAD2 8 200813\nmaster BAD2 6 R3\n");
    AfxWinInit();
    app = std::make_unique<TestApp>();
    SqliteDb db;
    db.Open((home / "master" / "zurerore.db").c_str());
    db.Exec(ReadFile(QN_MASTER_DDL).c_str(), -1);
    // A category row whose item equals its category is the top folder, so C1 is "Majors" and S1
    // the folder "Yen" below it. R1 and R2 share a name to force the label with the reference
    // code. R5 belongs to the exchange whose access flag is 'N' and must not appear. R3 is flagged
    // for a continuous series; R4 is not, and the feed has no months for it.
    db.Exec("INSERT INTO exchange (exchangecode, NameJP, UserAccessFlag) VALUES ('FX', 'fx', 'Y'), ('HID', 'h', 'N');"
            "INSERT INTO category (category, item, itemNameJP) VALUES ('C1', 'C1', 'Majors  '), ('C1', 'S1', 'Yen'),"
            " ('C2', 'C2', 'Futures');"
            "INSERT INTO refcode (RefCode, NameJP, exchangecode, CommodityType, ContDataFlag, OVSymbolCode,"
            " CategoryCode2) VALUES ('R1', 'EUR/JPY', 'FX', 'C', '0', 'EURJPY', 'S1'),"
            " ('R2', 'EUR/JPY', 'FX', 'C', '0', 'EURJPY2', 'S1'), ('R5', 'Hidden', 'HID', 'C', '0', 'HIDE', 'S1'),"
            " ('R3', 'Nikkei', 'FX', 'F', '1', 'FUT', 'C2'), ('R4', 'Gold', 'FX', 'F', '0', 'GLD', 'C2');",
            -1);
  }
  // The hooks go first, since the message box hook captures the fixture. The feed is detached
  // before its port is destroyed, and the folder is removed last.
  void TearDown() override {
    platform::SetMessageBoxHook(previousBox);
    platform::mfc::SetModalHook(nullptr);
    feedPort->Detach();
    feedPort.reset();
    app.reset();
    fs::remove_all(home);
  }
  void WriteList(const std::string& name, const std::string& bytes) {
    std::ofstream(home / "user" / (name + ".usl"), std::ios::binary) << bytes;
  }
  // Opens the screen as an opener does and runs `act` inside its modal
  // loop; nested dialogs go to `nested`. The answer is ShowModalDlg's (-2
  // when the screen stayed open).
  INT_PTR Run(const std::function<void(CSymbolListDlg&)>& act,
              std::function<std::optional<INT_PTR>(platform::mfc::ModalLoop&)> nested = {}) {
    // Assigning deletes the screen of the run before, unless the test has released it.
    screen = std::make_unique<CSymbolListDlg>(nullptr);
    CMapStringToString init;
    init.SetAt("DllNameKey", "QMSymbolList.DLL");
    // -3 keeps a window that could not be created apart from -2, a screen that stayed open.
    if (!screen->CreateWnd(3, &init, 0)) return -3;
    // Called for each modal loop, so the window tells the screen's own loop from that of a dialog
    // opened on top of it. The lambda refers to this call's arguments and must be removed before
    // `Run` returns.
    auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.window == screen.get()) {
        act(*screen);
        // This value counts only if `act` left the screen open. After a click on OK inside `act`,
        // ShowModalDlg answers IDOK instead.
        return INT_PTR{-2};
      }
      // Without a `nested` function, a dialog opened on top is cancelled, so it cannot block the
      // test.
      return nested ? nested(loop) : std::optional<INT_PTR>(IDCANCEL);
    });
    const INT_PTR answer = screen->ShowModalDlg();
    platform::mfc::SetModalHook(previous);
    return answer;
  }
  // The tree as lines of "depth:text".
  static Texts Tree(const CTreeCtrl& tree) {
    Texts lines;
    // Goes along the siblings and into each item's children before the next sibling, so the lines
    // come in the order of a fully expanded tree.
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
      for (; item; item = tree.GetNextSiblingItem(item)) {
        lines.push_back(std::to_string(depth) + ":" + tree.GetItemText(item).GetString());
        walk(tree.GetChildItem(item), depth + 1);
      }
    };
    walk(tree.GetRootItem(), 0);
    return lines;
  }
  // Gives the first match in tree order, compared with letter case, or null. An item whose text
  // occurs twice can be reached only at its first place.
  static HTREEITEM Find(const CTreeCtrl& tree, const char* text) {
    std::function<HTREEITEM(HTREEITEM)> walk = [&](HTREEITEM item) -> HTREEITEM {
      for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text) return item;
        if (HTREEITEM found = walk(tree.GetChildItem(item))) return found;
      }
      return nullptr;
    };
    return walk(tree.GetRootItem());
  }
  // Reads the cells as displayed, so an unknown code comes with its "-Old" mark.
  static Texts Codes(CSymbolListDlg& dlg) {
    Texts codes;
    for (LONG row = 1; row <= dlg.m_grid.GetMaxRows(); ++row)
      codes.emplace_back(screens::CellText(dlg.m_grid, 1, row).GetString());
    return codes;
  }
  // The grid is filled by the tree's selection change, so this also loads the item's codes. A text
  // that is not in the tree passes null, which clears the selection.
  static void Select(CSymbolListDlg& dlg, const char* text) { dlg.m_tree.SelectItem(Find(dlg.m_tree, text)); }
  // Sends the command straight to the dialog's message map. It takes effect before the call
  // returns, and a disabled button does not stop it.
  static void Click(CWnd& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static bool Enabled(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled(); }

  fs::path home;
  Texts shown;
  // Read when the box appears, so a test can change it between two clicks.
  int yesNoAnswer = IDYES;
  platform::MessageBoxHook previousBox;
  std::unique_ptr<QN2::QnPortWin> feedPort;
  std::unique_ptr<TestApp> app;
  // Owned here and not inside `Run`, because tests read the parameters after the modal loop has
  // ended.
  std::unique_ptr<CSymbolListDlg> screen;
};

}  // namespace

TEST_F(SymbolListTest, TheTreeHoldsCategoriesSymbolsAndTheUsersLists) {
  WriteList("Alpha", "EURJPY\n");
  WriteList("Beta", " ");
  Texts tree;
  Run([&](CSymbolListDlg& dlg) { tree = Tree(dlg.m_tree); });
  // Stops the test before the fixed positions below are used: six lines, then Gold, the root of
  // the user's lists and at least one list.
  ASSERT_GE(tree.size(), 9u);
  // Same names get their reference codes; the hidden exchange's symbol is left out.
  EXPECT_EQ(Texts(tree.begin(), tree.begin() + 6),
            (Texts{"0:Majors", "1:Yen", "2:EUR/JPY", "2:EUR/JPY(R2)", "0:Futures", "1:Nikkei"}));
  EXPECT_EQ(tree[6], "1:Gold");
  EXPECT_EQ(tree[7], "0:My lists") << "the root text is trimmed and comes last";
  Texts lists(tree.begin() + 8, tree.end());
  // The lists keep the order of the folder, which is not fixed.
  std::sort(lists.begin(), lists.end());
  EXPECT_EQ(lists, (Texts{"1:Alpha", "1:Beta"}));
}

TEST_F(SymbolListTest, AMasterSymbolGivesItsCodesByMode) {
  struct Case {
    const char* item;
    bool sequence;
    Texts codes;
  } cases[] = {
      {"Nikkei", false, {"FUT", "FUT07Z", "FUT08H"}},  // continuous series first, bad months skipped
      {"Nikkei", true, {"FUT:1", "FUT:2"}},            // never the continuous series
      {"Gold", false, {"GLD"}},                        // no months: the code itself
      {"EUR/JPY(R2)", false, {"EURJPY2"}},
      {"Yen", false, {}},                              // a folder shows nothing
  };
  // Each case opens a new screen, so the mode chosen in one does not carry over to the next.
  for (const Case& c : cases) {
    Texts codes;
    Run([&](CSymbolListDlg& dlg) {
      // The mode is set before the selection, which fills the grid by it. Of the four months fed
      // for R3, "2008" has no month and "200813" has month 13; the two left, 200712 and 200803,
      // give FUT:1 and FUT:2.
      if (c.sequence) dlg.CheckRadioButton(CSymbolListDlg::IDC_MONTHS, CSymbolListDlg::IDC_SEQUENCE,
                                           CSymbolListDlg::IDC_SEQUENCE);
      Select(dlg, c.item);
      codes = Codes(dlg);
    });
    EXPECT_EQ(codes, c.codes) << c.item << (c.sequence ? " sequence" : "");
  }
}

TEST_F(SymbolListTest, ButtonsFollowTheSelection) {
  WriteList("Alpha", "EURJPY\nOLD1\n");
  // These eight work on a list and are enabled together. New is checked apart, because it is also
  // enabled on the root of the lists.
  const int listButtons[] = {CSymbolListDlg::IDC_RENAME, CSymbolListDlg::IDC_DELETE, CSymbolListDlg::IDC_SAVE,
                             CSymbolListDlg::IDC_ADD,    CSymbolListDlg::IDC_SEARCH, CSymbolListDlg::IDC_UP,
                             CSymbolListDlg::IDC_DOWN,   CSymbolListDlg::IDC_REMOVE};
  struct Case {
    const char* item;  // nullptr: nothing selected
    bool newList, listButtonsOn;
    Texts codes;
  } cases[] = {{nullptr, false, false, {}},
               {"My lists", true, false, {}},
               {"Alpha", true, true, {"EURJPY", "OLD1-Old"}},
               {"Gold", false, false, {"GLD"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item ? c.item : "none");
    Run([&](CSymbolListDlg& dlg) {
      // With nothing selected there is no selection change to set the buttons, so the refresh is
      // called directly.
      if (c.item) Select(dlg, c.item);
      else dlg.RefreshSelection();
      EXPECT_EQ(Enabled(dlg, CSymbolListDlg::IDC_NEW), c.newList);
      for (int id : listButtons) EXPECT_EQ(Enabled(dlg, id), c.listButtonsOn) << id;
      EXPECT_EQ(Codes(dlg), c.codes);
    });
  }
}

TEST_F(SymbolListTest, OkAnswersTheShownCodes) {
  WriteList("Alpha", "EURJPY\nUSDJPY\n");
  // Each code in the list is followed by "|", the last one too, so three codes give three bars and
  // no codes give "". A folder answers with its own name and a count of 0.
  struct Case {
    const char* item;
    const char *name, *count, *list;
  } cases[] = {{"Alpha", "Alpha", "2", "EURJPY|USDJPY|"}, {"Nikkei", "Nikkei", "3", "FUT|FUT07Z|FUT08H|"},
               {"Yen", "Yen", "0", ""}, {nullptr, "(none)", "0", ""}};
  for (const Case& c : cases) {
    std::string name, count, list;
    const INT_PTR answer = Run([&](CSymbolListDlg& dlg) {
      if (c.item) Select(dlg, c.item);
      Click(dlg, CSymbolListDlg::IDC_OK);
    });
    // OK closes the screen even with no codes or no selection.
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(screen->GetParam("CODE_COUNT").GetString(), std::string(c.count));
    EXPECT_EQ(screen->GetParam("CODE_LIST").GetString(), std::string(c.list));
    // "(none)" stands for an empty name in the table of cases.
    const CString shownName = screen->GetParam("LIST_NAME");
    EXPECT_EQ(shownName.IsEmpty() ? std::string("(none)") : std::string(shownName.GetString()), c.name);
    screen->CloseWindow();
    // Gives up the pointer without deleting, so the next `Run` does not delete a screen that
    // CloseWindow has already closed. The parameters must be read before this.
    screen.release();
  }
  // A double click on a symbol answers like OK; on a folder it does nothing.
  EXPECT_EQ(Run([&](CSymbolListDlg& dlg) {
              Select(dlg, "Yen");
              // The notice names the tree but no item; what was clicked comes from the selection
              // made just before. -2 shows that the folder left the screen open.
              NMHDR header{dlg.m_tree.GetSafeHwnd(), CSymbolListDlg::IDC_TREE, NM_DBLCLK};
              dlg.SendMessage(WM_NOTIFY, CSymbolListDlg::IDC_TREE, reinterpret_cast<LPARAM>(&header));
            }),
            -2);
  screen->CloseWindow();
  screen.release();
  EXPECT_EQ(Run([&](CSymbolListDlg& dlg) {
              Select(dlg, "Gold");
              NMHDR header{dlg.m_tree.GetSafeHwnd(), CSymbolListDlg::IDC_TREE, NM_DBLCLK};
              dlg.SendMessage(WM_NOTIFY, CSymbolListDlg::IDC_TREE, reinterpret_cast<LPARAM>(&header));
            }),
            IDOK);
  // The double click fills the same parameters as the OK button.
  EXPECT_EQ(screen->GetParam("CODE_LIST").GetString(), std::string("GLD|"));
  screen->CloseWindow();
  screen.release();
}

TEST_F(SymbolListTest, EditingTheGridAndSavingTheList) {
  WriteList("Alpha", "EURJPY\n");
  Run([&](CSymbolListDlg& dlg) {
    Select(dlg, "Alpha");
    CWnd* field = dlg.GetDlgItem(CSymbolListDlg::IDC_CODE);
    // By code, by name, and a text that is neither.
    field->SetWindowText("USDJPY  ");
    // The blanks after the code are dropped before the lookup, so "USDJPY  " is added as USDJPY.
    Click(dlg, CSymbolListDlg::IDC_ADD);
    // This is the name the feed gave EURJPY, so the code is found by name and added a second time.
    field->SetWindowText("Euro Yen");
    Click(dlg, CSymbolListDlg::IDC_ADD);
    EXPECT_EQ(Codes(dlg), (Texts{"EURJPY", "USDJPY", "EURJPY"})) << "duplicates are allowed";
    CString text;
    field->GetWindowText(text);
    EXPECT_EQ(std::string(text.GetString()), "EURJPY") << "the field shows the code it added";
    // The row just added becomes the active one, the row that the move and remove buttons work on.
    EXPECT_EQ(dlg.m_grid.GetActiveRow(), 3);
    field->SetWindowText("nothing like it");
    Click(dlg, CSymbolListDlg::IDC_ADD);
    EXPECT_EQ(shown, Texts{"invalid code"});
    EXPECT_EQ(Codes(dlg).size(), 3u);
    // Moves and deletes by the active row.
    dlg.m_grid.SetActiveCell(1, 2);
    // Rows 1 and 2 change places and the active row follows the moved code from 2 to 1. The Down
    // click further on relies on this and takes USDJPY back to row 2.
    Click(dlg, CSymbolListDlg::IDC_UP);
    EXPECT_EQ(Codes(dlg), (Texts{"USDJPY", "EURJPY", "EURJPY"}));
    EXPECT_EQ(dlg.m_grid.GetActiveRow(), 1);
    Click(dlg, CSymbolListDlg::IDC_UP);  // row 1: nothing
    EXPECT_EQ(Codes(dlg)[0], "USDJPY");
    Click(dlg, CSymbolListDlg::IDC_DOWN);
    EXPECT_EQ(Codes(dlg), (Texts{"EURJPY", "USDJPY", "EURJPY"}));
    dlg.m_grid.SetActiveCell(1, 3);
    Click(dlg, CSymbolListDlg::IDC_DOWN);  // last row: nothing
    // Row 3 was both active and last, so after its removal the active row falls back to 2, the new
    // last row.
    Click(dlg, CSymbolListDlg::IDC_REMOVE);
    EXPECT_EQ(Codes(dlg), (Texts{"EURJPY", "USDJPY"}));
    EXPECT_EQ(dlg.m_grid.GetActiveRow(), 2);
    Click(dlg, CSymbolListDlg::IDC_SAVE);
    // Another selection discards unsaved edits; the saved list comes back.
    Select(dlg, "Gold");
    // Selecting the list again reads its file, so this checks what Save wrote and not what the
    // grid still held.
    Select(dlg, "Alpha");
    EXPECT_EQ(Codes(dlg), (Texts{"EURJPY", "USDJPY"}));
    // Deleting the only rows leaves an empty grid.
    dlg.m_grid.SetActiveCell(1, 1);
    // After the first removal the active row is 1 again, so the second click needs no new cell.
    Click(dlg, CSymbolListDlg::IDC_REMOVE);
    Click(dlg, CSymbolListDlg::IDC_REMOVE);
    EXPECT_TRUE(Codes(dlg).empty());
  });
  // The two removals after the save were not saved, so the file keeps both codes.
  EXPECT_EQ(ReadFile(home / "user" / "Alpha.usl"), "EURJPY\nUSDJPY\n");
}

TEST_F(SymbolListTest, NewRenameAndDeleteLists) {
  WriteList("Alpha", "EURJPY\n");
  // The name dialogs answer in turn: each entry is the text typed, then OK.
  std::vector<std::string> typed;
  // Serves both name dialogs, telling them apart by class to find the right field and button.
  auto nameDialogs = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dialog = dynamic_cast<CDialog*>(loop.window);
    if (!dialog) return IDCANCEL;
    const bool isNew = dynamic_cast<CNewListDlg*>(dialog) != nullptr;
    const int field = isNew ? int{CNewListDlg::IDC_NAME} : int{CRenameListDlg::IDC_NEW_NAME};
    const int ok = isNew ? int{CNewListDlg::IDC_OK_BUTTON} : int{CRenameListDlg::IDC_OK_BUTTON};
    // A refused name leaves the dialog visible, so the next text is tried in the same dialog. An
    // accepted name closes it and ends the loop.
    while (!typed.empty() && dialog->IsWindowVisible()) {
      dialog->SetDlgItemText(field, typed.front().c_str());
      typed.erase(typed.begin());
      dialog->SendMessage(WM_COMMAND, MAKEWPARAM(ok, BN_CLICKED), 0);
    }
    // A dialog still visible has run out of texts and is cancelled. A closed one has its own
    // result, which the empty value leaves alone.
    return dialog->IsWindowVisible() ? std::optional<INT_PTR>(IDCANCEL) : std::nullopt;
  };
  Run(
      [&](CSymbolListDlg& dlg) {
        // New: blank and a name of another case are refused, then made and selected.
        Select(dlg, "My lists");
        // Must be set before the click, which returns only after the dialog has ended. The blanks
        // give "input a name", "ALPHA" clashes with Alpha and gives "same name", and "Gamma" is
        // accepted.
        typed = {"   ", "ALPHA", "Gamma"};
        Click(dlg, CSymbolListDlg::IDC_NEW);
        EXPECT_EQ(shown, (Texts{"input a name", "same name"}));
        EXPECT_TRUE(fs::exists(home / "user" / "Gamma.usl"));
        EXPECT_EQ(dlg.m_tree.GetItemText(dlg.m_tree.GetSelectedItem()).GetString(), std::string("Gamma"));
        EXPECT_TRUE(Codes(dlg).empty());
        // Rename: the same name in other letters is taken.
        shown.clear();
        // The rename compares bytes: "Alpha" equals an existing name and is refused, while "gamma"
        // differs from "Gamma" and passes.
        typed = {"Alpha", "gamma"};
        Select(dlg, "Gamma");
        Click(dlg, CSymbolListDlg::IDC_RENAME);
        EXPECT_EQ(shown, (Texts{"same name"}));
        // `Find` respects letter case, so this proves that the tree shows the new spelling.
        EXPECT_TRUE(Find(dlg.m_tree, "gamma"));
        // Delete asks; No keeps the list.
        shown.clear();
        yesNoAnswer = IDNO;
        Click(dlg, CSymbolListDlg::IDC_DELETE);
        EXPECT_EQ(shown, (Texts{"delete gamma?"}));
        EXPECT_TRUE(Find(dlg.m_tree, "gamma"));
        yesNoAnswer = IDYES;
        Click(dlg, CSymbolListDlg::IDC_DELETE);
        EXPECT_FALSE(Find(dlg.m_tree, "gamma"));
        // The grid shows what the selection that took its place shows.
        HTREEITEM now = dlg.m_tree.GetSelectedItem();
        // Which item is selected after the delete is left open. If it is Alpha the grid must hold
        // codes; with another item, or none, it must be empty. Both sides of the comparison are
        // then false or both true.
        EXPECT_EQ(Codes(dlg).empty(), !now || dlg.m_tree.GetItemText(now) != "Alpha");
      },
      nameDialogs);
  Texts left;
  for (const auto& entry : fs::directory_iterator(home / "user")) left.push_back(entry.path().filename().string());
  // Gamma was created, renamed and deleted on disk too, so no file of it may remain in either
  // spelling.
  EXPECT_EQ(left, Texts{"Alpha.usl"});
}

TEST_F(SymbolListTest, SearchAddsTheCodesThePickerChose) {
  WriteList("Alpha", "EURJPY\n");
  // The picker's codes are split at commas, and the comma at the end adds no empty row. GBPJPY is
  // unknown to the feed's master, yet it is added as chosen, without a mark. In the cancelled case
  // the parameter is set as well, to show that the answer decides.
  struct Case {
    INT_PTR answer;
    const char* chosen;
    Texts codes;
  } cases[] = {{IDOK, "USDJPY,GBPJPY,", {"EURJPY", "USDJPY", "GBPJPY"}},
               {IDOK, "", {"EURJPY"}},
               {IDCANCEL, "USDJPY,", {"EURJPY"}}};
  // One list file serves all the cases because none of them saves, so each starts again from
  // EURJPY.
  for (const Case& c : cases) {
    int pickers = 0;
    Texts codes;
    std::string field;
    Run(
        [&](CSymbolListDlg& dlg) {
          Select(dlg, "Alpha");
          // Gives the field something to lose, so that finding it empty later means something.
          dlg.GetDlgItem(CSymbolListDlg::IDC_CODE)->SetWindowText("typed");
          Click(dlg, CSymbolListDlg::IDC_SEARCH);
          codes = Codes(dlg);
          CString text;
          dlg.GetDlgItem(CSymbolListDlg::IDC_CODE)->GetWindowText(text);
          field = text.GetString();
        },
        [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
          // Stands in for the picker's user: it sets the parameter the screen reads and returns
          // the answer, without running the picker itself.
          auto* picker = dynamic_cast<CQNBaseDlg*>(loop.window);
          if (!picker) return IDCANCEL;
          ++pickers;
          picker->SetParam("PARAM_CODES_MULTISELECTED", c.chosen);
          return c.answer;
        });
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(codes, c.codes) << c.chosen;
    // Holds for the cancelled case too.
    EXPECT_EQ(field, "") << "the field is emptied";
  }
}

TEST_F(SymbolListTest, TheScreenLooksRight) {
  WriteList("Alpha", "EURJPY\nUSDJPY\nOLD1\n");
  Run([&](CSymbolListDlg& dlg) {
    // The outer folder, then the inner one, so that the symbols below "Yen" are visible in the
    // picture.
    dlg.m_tree.Expand(Find(dlg.m_tree, "Majors"), TVE_EXPAND);
    dlg.m_tree.Expand(Find(dlg.m_tree, "Yen"), TVE_EXPAND);
    Select(dlg, "Alpha");
    // Shown before the layout is checked and the picture taken.
    dlg.ShowWindow(SW_SHOW);
    // Each fault is a failure of its own, so one run reports them all.
    for (const std::string& fault : qntest::LayoutFaults(dlg)) ADD_FAILURE() << fault;
    const QImage picture = dlg.GetWidget()->window()->grab().toImage();
    // The picture is for looking at; it is compared with nothing, and a failed save does not fail
    // the test. The width check below just rules out an empty or tiny picture.
    picture.save((fs::path(QN_BIN_DIR).parent_path() / "rt" / "symbol_list_screen.png").c_str());
    EXPECT_GT(picture.width(), 300);
  });
}
