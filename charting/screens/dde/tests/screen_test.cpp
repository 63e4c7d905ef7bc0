// The DDE link screen: its grids at the start, adding symbols by code, name,
// picker and user list, the item marks, row moves, the workbook it writes
// and opens, opening a workbook, and Exit. Each case runs the screen modally
// over the build's message texts and a test feed's master.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CodeGrid.h"
#include "DDEDlg.h"
#include "QNDDELink.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/win.h"
#include "qntest/LayoutFaults.h"
#include "qntest/OwnRuntimeFolder.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "qntest/WorkbookSheet.h"
#include "qntest/QtApplication.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

QNTEST_QT_APPLICATION();

// The message texts and the DDE server are shared by the whole suite; the home folder, hooks, feed
// and application are made afresh for each case. Cases drive the dialog through Run and then look
// at its grids and at what the hooks recorded.
class DdeScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The texts must be loaded before FDdeStart, which builds its item tables from them.
    ASSERT_EQ(FInitMsgDb((fs::path(QN_BIN_DIR).parent_path() / "data").string()), 1);
    FDdeStart();  // the item tables of the DDE server
  }
  static void TearDownTestSuite() { FDdeEnd(); }
  void SetUp() override {
    // Process id and test name together give each case a folder of its own, and a leftover from an
    // earlier run is removed first.
    home = fs::temp_directory_path() / ("qndde_screen_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "user");
    FnSetCommonData(OVPATH_HOME, home.string());
    // Records the text and answers OK, so that no message box waits for a user. The hook that was
    // set before is kept and put back in TearDown.
    previousBox = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      shown.push_back(text);
      return IDOK;
    });
    // Nothing is really opened: the call is recorded as verb, space, target, for example "open
    // /tmp/links.xlsx", and shellAnswer decides whether the screen sees a success.
    previousShell = platform::mfc::SetShellHook([this](const CString& verb, const CString& target, const CString&) {
      opened.push_back(std::string(verb.GetString()) + " " + target.GetString());
      return shellAnswer;
    });
    feedPort = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(feedPort->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(feedPort->Attach(""));
    // These two codes are the whole symbol master of the tests; the cases look them up by code and
    // by name.
    feedPort->QueryData("TestFeed.Play", "connect\nmaster EURJPY 2 Euro Yen\nmaster USDJPY 2 Dollar Yen\n");
    AfxWinInit();
    app = std::make_unique<CWinApp>("QNDDE_screen_tests");
  }
  // The message box and shell hooks capture this fixture, so they must be replaced before it is
  // destroyed.
  void TearDown() override {
    platform::SetMessageBoxHook(previousBox);
    platform::mfc::SetShellHook(previousShell);
    platform::mfc::SetModalHook(nullptr);
    feedPort->Detach();
    feedPort.reset();
    app.reset();
    fs::remove_all(home);
  }
  // Opens the screen in a frame of its own, as the window framework does,
  // runs `act` on it with nested dialogs going to `nested`, and closes it.
  void Run(const std::function<void(CDDEDlg&)>& act,
           std::function<std::optional<INT_PTR>(platform::mfc::ModalLoop&)> nested = {}) {
    CMapStringToString init;
    init.SetAt("DllNameKey", "QNDDE.DLL");
    screen = new CDDEDlg(nullptr);
    ASSERT_TRUE(screen->CreateWnd(4, &init, SW_SHOW));
    // Without a handler for nested dialogs each of them is cancelled, so a case cannot hang in
    // one. The hook refers to the local `nested`, which is why it is taken out again before Run
    // returns.
    auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      return nested ? nested(loop) : std::optional<INT_PTR>(IDCANCEL);
    });
    act(*screen);
    platform::mfc::SetModalHook(previous);
    screen->CloseWindow();
    // Handles what closing left in the message queue now, while the feed and the application still
    // exist.
    platform::PumpThreadMessages();
    screen = nullptr;
  }
  // Grid rows count from 1 here; row 0 is the header and is left out.
  static Texts Column(CSpreadSheet& grid, LONG col) {
    Texts texts;
    for (LONG row = 1; row <= grid.GetMaxRows(); ++row) texts.emplace_back(screens::CellText(grid, col, row).GetString());
    return texts;
  }
  // SendMessage returns only after the handler has run, so a case can check the effect on the next
  // line.
  static void Click(CWnd& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static void Type(CDDEDlg& dlg, const char* text) { dlg.GetDlgItem(CDDEDlg::IDC_CODE)->SetWindowText(text); }

  fs::path home;
  Texts shown, opened;
  // Set to FALSE by a case that wants the open to fail.
  BOOL shellAnswer = TRUE;
  platform::MessageBoxHook previousBox;
  platform::mfc::ShellHook previousShell;
  std::unique_ptr<QN2::QnPortWin> feedPort;
  std::unique_ptr<CWinApp> app;
  CDDEDlg* screen = nullptr;
};

}  // namespace

TEST_F(DdeScreenTest, StartsWithEveryDefaultItemMarkedAndNoSymbols) {
  CStringArray defaults;
  FGetDefaultItems(defaults);
  // An empty default list would let the mark check below pass without looking at a single row.
  ASSERT_GT(defaults.GetSize(), 0);
  Run([&](CDDEDlg& dlg) {
    EXPECT_EQ(dlg.m_gridSymbols.GetMaxRows(), 0);
    ASSERT_EQ(dlg.m_gridItems.GetMaxRows(), defaults.GetSize());
    for (const std::string& mark : Column(dlg.m_gridItems, 1)) EXPECT_EQ(mark, CDDEDlg::kMark);
    EXPECT_EQ(Column(dlg.m_gridItems, 2)[0], defaults.GetAt(0).GetString());
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CDDEDlg::IDC_HORIZONTAL));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CDDEDlg::IDC_WITH_NAMES));
    EXPECT_FALSE(dlg.GetDlgItem(CDDEDlg::IDC_ADD)->IsWindowEnabled()) << "blank field";
    EXPECT_EQ(screens::CellText(dlg.m_gridSymbols, 1, 0).GetString(), FGetIdMsg("MQTT_COL_CODE"));
  });
}

TEST_F(DdeScreenTest, SymbolsComeByCodeNameAndUserList) {
  Run(
      [&](CDDEDlg& dlg) {
        // The trailing space must not keep the code from being found; the grid later shows it
        // without the space.
        Type(dlg, "EURJPY ");
        EXPECT_TRUE(dlg.GetDlgItem(CDDEDlg::IDC_ADD)->IsWindowEnabled());
        Click(dlg, CDDEDlg::IDC_ADD);
        Type(dlg, "Dollar Yen");
        Click(dlg, CDDEDlg::IDC_ADD);
        Type(dlg, "no such thing");
        Click(dlg, CDDEDlg::IDC_ADD);
        // Exactly one message: the two adds before it raised none, and the failed one added no
        // row.
        EXPECT_EQ(shown, Texts{FGetIdMsg("RAZU_INVALID_CODE")});
        EXPECT_EQ(Column(dlg.m_gridSymbols, 1), (Texts{"EURJPY", "USDJPY"}));
        EXPECT_EQ(Column(dlg.m_gridSymbols, 2), (Texts{"Euro Yen", "Dollar Yen"}));
        // A user list of two codes counted as three leaves an empty row.
        Click(dlg, CDDEDlg::IDC_FAVORITES);
        // Codes from a user list are taken as they are: USDJPY comes in a second time and OLD9 has
        // no name in the master.
        EXPECT_EQ(Column(dlg.m_gridSymbols, 1), (Texts{"EURJPY", "USDJPY", "USDJPY", "OLD9", ""}));
        EXPECT_EQ(Column(dlg.m_gridSymbols, 2)[3], "");
        // Moves and deletes by the active row; a double click deletes too.
        dlg.m_gridSymbols.SetActiveCell(1, 2);
        // The active cell moves along with the row, so the second Up finds itself on row 1.
        Click(dlg, CDDEDlg::IDC_UP);
        EXPECT_EQ(Column(dlg.m_gridSymbols, 1)[0], "USDJPY");
        Click(dlg, CDDEDlg::IDC_UP);  // row 1: nothing
        dlg.m_gridSymbols.SetActiveCell(1, 5);
        Click(dlg, CDDEDlg::IDC_DOWN);  // last row: nothing
        // Row 5 is still active and is the empty one, so the delete leaves four rows.
        Click(dlg, CDDEDlg::IDC_DELETE);
        EXPECT_EQ(Column(dlg.m_gridSymbols, 1), (Texts{"USDJPY", "EURJPY", "USDJPY", "OLD9"}));
        EXPECT_EQ(dlg.m_gridSymbols.GetActiveRow(), 4) << "the new last row";
        platform::activex::GridEvent doubleClick;
        doubleClick.id = platform::activex::kEvDblClick;
        doubleClick.col = 1;
        doubleClick.row = 4;
        // Row 4 is OLD9, and its removal leaves three rows.
        dlg.m_gridSymbols.Grid()->Fire(doubleClick);
        EXPECT_EQ(Column(dlg.m_gridSymbols, 1).size(), 3u);
      },
      [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
        // The user list hands its choice over in two parameters, a count and codes ended by "|".
        // Here the count is 3 for two codes, which gives the empty third row. Any other nested
        // dialog is cancelled.
        auto* list = dynamic_cast<CQNBaseDlg*>(loop.window);
        if (!list) return IDCANCEL;
        list->SetParam("CODE_COUNT", "3");
        list->SetParam("CODE_LIST", "USDJPY|OLD9|");
        return 1;
      });
}

TEST_F(DdeScreenTest, ItemMarksToggleOnColumnOneOnly) {
  Run([&](CDDEDlg& dlg) {
    const size_t items = static_cast<size_t>(dlg.m_gridItems.GetMaxRows());
    // The arguments are column, then row; a second click on the same cell sets the mark again.
    dlg.OnItemGridClick(1, 1);
    EXPECT_EQ(dlg.MarkedItems().size(), items - 1);
    dlg.OnItemGridClick(2, 2);  // column 2
    dlg.OnItemGridClick(1, 0);  // header row
    EXPECT_EQ(dlg.MarkedItems().size(), items - 1);
    dlg.OnItemGridClick(1, 1);
    EXPECT_EQ(dlg.MarkedItems().size(), items);
  });
}

TEST_F(DdeScreenTest, NewFileWritesTheLinksAndOpensThem) {
  Run([&](CDDEDlg& dlg) {
    Type(dlg, "EURJPY");
    Click(dlg, CDDEDlg::IDC_ADD);
    // Puts the code straight into the grid, past the check that Add makes, so that the export
    // itself has to drop it.
    screens::AppendGridRows(dlg.m_gridSymbols, {{"UNKNOWN", ""}});
    for (LONG row = 2; row <= dlg.m_gridItems.GetMaxRows(); ++row) dlg.OnItemGridClick(1, row);  // only the first
    Click(dlg, CDDEDlg::IDC_NEW_FILE);
    ASSERT_EQ(opened.size(), 1u);
    // Cuts the recorded verb and its space off the front, which leaves the path.
    const std::string path = opened[0].substr(std::string("open ").size());
    EXPECT_NE(path.find("ddelink"), std::string::npos);
    const std::string xml = qntest::SheetXml(path);
    const std::string english = FGetEnglishItem(dlg.MarkedItems()[0]).GetString();
    EXPECT_NE(xml.find("<f>KTDDE|EURJPY!" + english + "</f>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("UNKNOWN"), std::string::npos) << "a code the master lacks is left out";
    // Holds the codes that were written, not every row of the grid.
    ASSERT_EQ(dlg.m_arrExportedSymbols.GetSize(), 1);
    EXPECT_STREQ(dlg.m_arrExportedSymbols.GetAt(0), "EURJPY");
    // A second workbook is a file of its own; a failed open says so.
    shellAnswer = FALSE;
    Click(dlg, CDDEDlg::IDC_NEW_FILE);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[1], opened[0]);
    // The single message belongs to the second open; the first one succeeded silently.
    EXPECT_EQ(shown, Texts{FGetIdMsg("MDEI_FAIL_EXCEL")});
  });
}

// The workbook's links, played by a DDE client program, follow the values
// the server is given.
TEST_F(DdeScreenTest, TheWorkbooksLinksShowTheServedValues) {
  // Declared outside the run because the links are played after the screen has closed: the server,
  // not the dialog, serves them.
  std::string path, english;
  Run([&](CDDEDlg& dlg) {
    Type(dlg, "EURJPY");
    Click(dlg, CDDEDlg::IDC_ADD);
    for (LONG row = 2; row <= dlg.m_gridItems.GetMaxRows(); ++row) dlg.OnItemGridClick(1, row);
    english = FGetEnglishItem(dlg.MarkedItems()[0]).GetString();
    Click(dlg, CDDEDlg::IDC_NEW_FILE);
    ASSERT_EQ(opened.size(), 1u);
    path = opened[0].substr(std::string("open ").size());
  });
  // The workbook must give users other than its owner and group no access at all.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_all, fs::perms::none);
  // The DDE server lives in this process and gets its transactions through the message queue, so
  // waiting for the client must keep messages moving or both sides would stall.
  qntest::PeerProcess client("ddeclient", std::chrono::seconds(30), qntest::PumpUntilReadable);
  ASSERT_TRUE(client.Expect("ready"));
  client.Command("workbook " + path);
  EXPECT_EQ(client.NextLine(), "link EURJPY " + english + " ok");
  // One symbol times one marked item makes one link.
  EXPECT_EQ(client.NextLine(), "workbook 1");
  // The English name is passed as the item here: FGetEnglishItem returns a name it cannot look up
  // as it stands, less its spaces.
  FPokeDdeData("EURJPY", english.c_str(), "161.25");
  EXPECT_EQ(client.NextLine(), "advise EURJPY " + english + " 161.25");
  client.Command("formula =KTDDE|'EURJPY'!'" + english + "'");
  EXPECT_EQ(client.NextLine(), "link EURJPY " + english + " ok") << "the quoted form";
  client.Command("formula KTDDE EURJPY");
  // Without the "|" and "!" separators the client finds no topic or item in the text.
  EXPECT_EQ(client.NextLine(), "badformula KTDDE EURJPY");
  fs::remove(path);
}

TEST_F(DdeScreenTest, OpenFileAndExit) {
  Run(
      [&](CDDEDlg& dlg) {
        Click(dlg, CDDEDlg::IDC_OPEN_FILE);
        EXPECT_EQ(opened, Texts{"open /tmp/links.xlsx"});
        Click(dlg, CDDEDlg::IDC_EXIT);
        EXPECT_FALSE(dlg.IsWindowVisible()) << "Exit hides the screen";
        // Exit only hides the window, so the same dialog can be shown again.
        dlg.ShowWnd(TRUE);
        EXPECT_TRUE(dlg.IsWindowVisible());
      },
      [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
        // Only the file dialog gets an answer. The test does not create the file, since the shell
        // hook merely records its path.
        if (loop.kind != platform::mfc::ModalLoop::FileDialog) return IDCANCEL;
        EXPECT_TRUE(loop.fileDialog->m_bOpenFileDialog);
        loop.fileDialog->SetPathName("/tmp/links.xlsx");
        return IDOK;
      });
}

TEST_F(DdeScreenTest, TheScreenLooksRight) {
  Run([&](CDDEDlg& dlg) {
    Type(dlg, "EURJPY");
    Click(dlg, CDDEDlg::IDC_ADD);
    Type(dlg, "USDJPY");
    Click(dlg, CDDEDlg::IDC_ADD);
    // Takes one mark off, so that the picture shows marked and unmarked items together.
    dlg.OnItemGridClick(1, 3);
    // Pending messages are handled before the layout is measured and the window is drawn.
    platform::PumpThreadMessages();
    for (const std::string& fault : qntest::LayoutFaults(dlg)) ADD_FAILURE() << fault;
    const QImage picture = dlg.GetWidget()->window()->grab().toImage();
    // The picture is kept for a person to look at; the test itself checks only the layout faults
    // and the width.
    picture.save((fs::path(QN_BIN_DIR).parent_path() / "rt" / "dde_link_screen.png").c_str());
    EXPECT_GT(picture.width(), 300);
  });
}
