// The currency-pair picker on a small master: the lists it fills, what OK
// answers and keeps, what Cancel keeps, searches and contracts, and a
// missing master. Each case runs the screen modally as an opener does.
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
#include "QnCommonData.h"
#include "QNWinIFManager.h"
#include "QnPort.h"
#include "SelectSymbolDlg.h"
#include "SqliteDb.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/profile.h"
#include "platform/win.h"
#include "qntest/LayoutFaults.h"
#include "qntest/MessageDatabase.h"
#include "qntest/QtApplication.h"

namespace fs = std::filesystem;

namespace {

QNTEST_QT_APPLICATION();

// The tests compare lists and message boxes with these texts, for instance "ask" in the side list
// and "not found" after a search without a hit.
[[maybe_unused]] const auto* const kMessages = qntest::AddMessageDatabase(
    "qmselect", {{"MCTT_ASK", "ask"}, {"MCTT_BID", "bid"}, {"MCTT_MID", "mid"}, {"MCTT_DAT_SYMBOL", "code"},
         {"MCTT_DAT_SYMBOLNAME", "name"}, {"MCTT_SYMBOL_TOI", "toi"}, {"MCTT_SYMBOL_TVL", "tvl"},
         {"MCTW_NOTFOUNDSYMBOL", "not found"}});

// A file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own home directory, settings, registry file, feed port and application
// object, and records message boxes instead of showing them. A test writes a master if it needs
// one, opens the picker through Run and then inspects the screen, the settings file and the
// recorded texts.
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process ID and test name keep tests that run at the same time out of each other's files.
    home = fs::temp_directory_path() / ("qmselect_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    // Only the directory is made, not the database; the missing-master test depends on that.
    fs::create_directories(home / "master");
    ::setenv("QN_REGISTRY_FILE", (home / "registry").c_str(), 1);
    FnSetCommonData(OVPATH_HOME, home.string());
    // Answering IDOK at once keeps a message box from blocking the run, and its text is kept for
    // the checks.
    previousBox = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      shown.push_back(text);
      return IDOK;
    });
    feedPort = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    // The ASSERT stops SetUp on failure, so no test body runs without an attached feed.
    ASSERT_TRUE(feedPort->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(feedPort->Attach(""));
    AfxWinInit();
    app = std::make_unique<CWinApp>("QMSelectSymbol_screen_tests");
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to go before the fixture does.
    platform::SetMessageBoxHook(previousBox);
    feedPort->Detach();
    feedPort.reset();
    app.reset();
    fs::remove_all(home);
    // The lock file lies beside the home directory, not inside it, so remove_all does not reach
    // it. Removing a file that is not there is no error.
    fs::remove(home.string() + ".lock");
  }
  // The master: the seed's tables and the rows given.
  void Master(const std::string& rows) {
    // Creates the schema, then one visible exchange, FX, and one hidden by its access flag, HID.
    // The rows argument is appended as complete SQL statements and may refer to both.
    SqliteDb db;
    db.Open((home / "master" / "zurerore.db").c_str());
    db.Exec(ReadFile(QN_MASTER_DDL).c_str(), -1);
    db.Exec(("INSERT INTO exchange (exchangecode, NameJP, DataAttributeFlag, UserAccessFlag, DisplyNumber) VALUES"
             "('FX', 'fx', '', 'Y', '1'), ('HID', 'hidden', '', 'N', '2');" + rows)
                .c_str(),
            -1);
  }
  // Five symbols, of which three should show: R4 has the hidden trade type 4 and R5 belongs to the
  // hidden exchange. R1's code carries trailing blanks to exercise the trimming. The three make
  // two pairs, EUR/JPY and USD/JPY.
  void Pairs() {
    Master("INSERT INTO refcode (RefCode, NameJP, exchangecode, CommodityType, TradeType, ContDataFlag, OVSymbolCode,"
           " categorycode1, categorycode2, DisplyNumber) VALUES"
           "('R1', 'EUR/JPY_S', 'FX', 'C', '1', '0', 'EURJPYS  ', 'A', 'B', '1'),"
           "('R2', 'EUR/JPY_B', 'FX', 'C', '1', '0', 'EURJPYB', 'A', 'B', '2'),"
           "('R3', 'USD/JPY_S', 'FX', 'C', '1', '0', 'USDJPYS', 'A', 'B', '3'),"
           "('R4', 'GBP/JPY_S', 'FX', 'C', '4', '0', 'GBPJPYS', 'A', 'B', '4'),"
           "('R5', 'CHF/JPY_S', 'HID', 'C', '1', '0', 'CHFJPYS', 'A', 'B', '5');");
  }
  fs::path Settings() const { return home / "master" / "marketinfo.ini"; }
  // Opens the screen as an opener does and runs it; `act` runs inside the
  // modal loop. The answer is ShowModalDlg's (-2 when the screen stayed open).
  INT_PTR Run(const std::function<void(CSelectSymbolDlg&)>& act, const CString& code = CString()) {
    // Replaces the previous screen, so a test that has closed one must have released the pointer
    // first.
    screen = std::make_unique<CSelectSymbolDlg>(nullptr);
    CMapStringToString init;  // the framework names the library of a screen it loads
    init.SetAt("DllNameKey", "QMSelectSymbol.DLL");
    // A distinct answer for a window that could not be created, so it is not mistaken for a screen
    // that stayed open.
    if (!screen->CreateWnd(3, &init, 0)) return -3;
    if (!code.IsEmpty()) screen->SetParam("CODE", code);
    auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // Modal loops of other windows are left to their normal handling.
      if (loop.window != screen.get()) return std::nullopt;
      act(*screen);
      // Counts only if the action did not end the dialog; after a successful OK or Cancel,
      // ShowModalDlg returns that button's ID instead.
      return INT_PTR{-2};
    });
    const INT_PTR answer = screen->ShowModalDlg();
    // The hook refers to this call's locals and must not outlive it.
    platform::mfc::SetModalHook(previous);
    return answer;
  }
  // Reads the entries as displayed and in list order, so the comparisons also check sorting and
  // duplicates.
  static std::vector<std::string> Entries(const CComboBox& combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      out.push_back(text.GetString());
    }
    return out;
  }
  static std::vector<std::string> Column(const CListCtrl& list, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, column).GetString());
    return out;
  }
  std::string Ini(const char* key) const {
    char buffer[256] = {};
    // The default "(none)" tells a key that was never written from one written empty.
    GetPrivateProfileStringA("QUORVNET", key, "(none)", buffer, sizeof buffer, Settings().c_str());
    return buffer;
  }

  fs::path home;
  std::vector<std::string> shown;
  platform::MessageBoxHook previousBox;
  std::unique_ptr<QN2::QnPortWin> feedPort;
  std::unique_ptr<CWinApp> app;
  // CloseWindow deletes the screen, so each test must call release() afterwards; otherwise this
  // pointer would delete it a second time.
  std::unique_ptr<CSelectSymbolDlg> screen;
};

TEST(PickerRules, Tables) {
  EXPECT_EQ(selectsymbol::SideLetter(0), 'S');
  EXPECT_EQ(selectsymbol::SideLetter(1), 'B');
  EXPECT_EQ(selectsymbol::SideLetter(2), 'M');
  EXPECT_EQ(selectsymbol::SideLetter(7), 'M');
  // Without a stored height the position is held between 50 and h - 50: 10 becomes 50 and 500
  // becomes 250 at h 300. With stored height 520, 220 equals 520 - 300, while at h 200 the
  // difference of 320 is held to 150. At h 80 both limits cannot be met, and the upper one, 30,
  // wins.
  struct Split {
    int stored, height, h, expected;
  } splits[] = {{10, -1, 300, 50}, {500, -1, 300, 250}, {120, -1, 300, 120}, {10, 520, 300, 220},
                {10, 520, 200, 150}, {60, -1, 80, 30}};
  for (const auto& s : splits)
    EXPECT_EQ(selectsymbol::SplitterStart(s.stored, s.height, s.h), s.expected)
        << s.stored << " " << s.height << " " << s.h;
  // 720 is the last height kept as it is, and -1, the dialog's initial value, passes through
  // unchanged.
  EXPECT_EQ(selectsymbol::HeldWindowHeight(900), 520);
  EXPECT_EQ(selectsymbol::HeldWindowHeight(720), 720);
  EXPECT_EQ(selectsymbol::HeldWindowHeight(-1), -1);
  // The second row has all three dates equal, which shows that both ends are included. The next
  // two lie one day after the last date and one day before the first; the final two have a zero
  // date.
  struct Day {
    long today, last, first;
    int expected;
  } days[] = {{20150310, 20150320, 20150101, 0}, {20150320, 20150320, 20150320, 0}, {20150321, 20150320, 20150101, 1},
              {20141231, 20150320, 20150101, 1}, {20150310, 20150320, 0, 1},        {0, 20150320, 20150101, 1}};
  for (const auto& d : days) EXPECT_EQ(selectsymbol::Unavailable(d.today, d.last, d.first), d.expected) << d.today;
  // Format 0 takes the two-digit year and a month letter, so 201503 gives 15H. Characters after
  // the sixth are ignored, as "201512xx" shows, and format 1 uses the running number instead of
  // the month.
  EXPECT_EQ(selectsymbol::ContractCode("ABC", "201503", 0, 1), "ABC15H");
  EXPECT_EQ(selectsymbol::ContractCode("ABC", "201512xx", 0, 1), "ABC15Z");
  EXPECT_EQ(selectsymbol::ContractCode("ABC", "201503", 1, 1), "ABC:1");
}

TEST_F(PickerTest, OkAnswersPairCodeSideAndNameForEachSide) {
  Pairs();
  struct Case {
    // The code is the pair's code plus the side letter, and the name is the pair plus "_" and that
    // letter. USDJPYB and EURJPYM are not in the master, so those answers come from the rule
    // alone.
    int pair, side;
    const char *code, *name;
  } cases[] = {{0, 0, "EURJPYS", "EUR/JPY_S"}, {1, 1, "USDJPYB", "USD/JPY_B"}, {0, 2, "EURJPYM", "EUR/JPY_M"}};
  // All cases share one settings file, so each later screen opens with what the OK before it
  // saved.
  for (const Case& c : cases) {
    std::vector<std::string> pairs, sides, symbols;
    const INT_PTR answer = Run([&](CSelectSymbolDlg& dlg) {
      pairs = Entries(dlg.m_wndPairs);
      sides = Entries(dlg.m_wndSides);
      symbols = Column(dlg.m_wndSymbols, 0);
      dlg.m_wndPairs.SetCurSel(c.pair);
      dlg.m_wndSides.SetCurSel(c.side);
      // SendMessage returns only after the command has been handled, so the dialog's answer is
      // settled before the action ends.
      dlg.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(answer, IDOK) << c.code;
    EXPECT_EQ(pairs, (std::vector<std::string>{"EUR/JPY", "USD/JPY"})) << "trade type 4 and hidden exchanges left out";
    EXPECT_EQ(sides, (std::vector<std::string>{"ask", "bid", "mid"}));
    EXPECT_EQ(symbols, (std::vector<std::string>{"EURJPYS", "EURJPYB", "USDJPYS"})) << "trailing blanks cut";
    EXPECT_EQ(std::string(screen->GetParam("CODE").GetString()), c.code);
    EXPECT_EQ(std::string(screen->GetParam("NAME").GetString()), c.name);
    // The multi-selection value ends in a comma even for a single code.
    EXPECT_EQ(std::string(screen->GetParam("PARAM_CODES_MULTISELECTED").GetString()), std::string(c.code) + ",");
    EXPECT_EQ(Ini("LastSCode"), c.code);
    EXPECT_EQ(Ini("LastRefcode"), "EURJPYS") << "the symbol list's selected row";
    EXPECT_EQ(Ini("GROUP_OPTION"), "0");
    screen->CloseWindow();
    screen.release();  // CloseWindow deletes a mode-3 screen
  }
  // No case may have raised a message box.
  EXPECT_TRUE(shown.empty());
}

// A master whose pair codes carry no side letter (the mid symbol's code is
// the pair's): the chosen pair and side answer the code of the symbol of
// that name; a side the master has no symbol of keeps the letter rule.
TEST_F(PickerTest, OkAnswersTheCodeOfTheNamedSymbolWhereCodesCarryNoSideLetter) {
  // These codes have no letter to cut, so the stored pair code of EURJPY is EURJP.
  Master("INSERT INTO refcode (RefCode, NameJP, exchangecode, CommodityType, TradeType, ContDataFlag, OVSymbolCode,"
         " categorycode1, categorycode2, DisplyNumber) VALUES"
         "('R1', 'EUR/JPY_M', 'FX', 'C', '1', '0', 'EURJPY', 'A', 'B', '1'),"
         "('R2', 'USD/JPY_M', 'FX', 'C', '1', '0', 'USDJPY', 'A', 'B', '2');");
  struct Case {
    int pair, side;
    const char *code, *name;
  } cases[] = {{0, 2, "EURJPY", "EUR/JPY_M"}, {1, 2, "USDJPY", "USD/JPY_M"}, {0, 0, "EURJPS", "EUR/JPY_S"}};
  for (const Case& c : cases) {
    const INT_PTR answer = Run([&](CSelectSymbolDlg& dlg) {
      dlg.m_wndPairs.SetCurSel(c.pair);
      dlg.m_wndSides.SetCurSel(c.side);
      dlg.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(answer, IDOK) << c.code;
    EXPECT_EQ(std::string(screen->GetParam("CODE").GetString()), c.code);
    EXPECT_EQ(std::string(screen->GetParam("NAME").GetString()), c.name);
    EXPECT_EQ(std::string(screen->GetParam("PARAM_CODES_MULTISELECTED").GetString()), std::string(c.code) + ",");
    screen->CloseWindow();
    screen.release();  // CloseWindow deletes a mode-3 screen
  }
}

TEST_F(PickerTest, OkWithoutPairAsksAndStaysOpen) {
  Pairs();
  int pair = 0, side = 0;
  const INT_PTR answer = Run([&](CSelectSymbolDlg& dlg) {
    // Nothing is selected when the screen opens, so OK without a choice has no pair to answer.
    pair = dlg.m_wndPairs.GetCurSel();
    side = dlg.m_wndSides.GetCurSel();
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(pair, -1);
  EXPECT_EQ(side, -1);
  // -2 shows that OK did not end the dialog.
  EXPECT_EQ(answer, -2);
  EXPECT_EQ(shown, std::vector<std::string>{LoadText(CSelectSymbolDlg::IDS_CHOOSE).GetString()});
  EXPECT_TRUE(screen->GetParam("CODE").IsEmpty());
  screen->CloseWindow();
  screen.release();
}

TEST_F(PickerTest, CancelKeepsOnlyTheSplitterAndTheHeldHeight) {
  Pairs();
  // 900 lies above the 720 limit, so Cancel is expected to write back 520.
  WritePrivateProfileStringA("QUORVNET", "C_WINDOW_HEIGHT", "900", Settings().c_str());
  WritePrivateProfileStringA("QUORVNET", "C_SPLITTER_POS", "10", Settings().c_str());
  int position = 0;
  const INT_PTR answer = Run([&](CSelectSymbolDlg& dlg) {
    // Read while the screen is open, because the stored 10 may be adjusted when the splitter is
    // placed; the saved value must equal the actual position.
    position = dlg.m_wndSplitter.GetSplitPos();
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(Ini("C_WINDOW_HEIGHT"), "520");
  EXPECT_EQ(Ini("C_SPLITTER_POS"), std::to_string(position));
  // Keys that OK writes must be missing altogether, not just empty.
  EXPECT_EQ(Ini("LastSCode"), "(none)");
  EXPECT_EQ(Ini("SEARCH_OPTION"), "(none)");
  EXPECT_TRUE(screen->GetParam("CODE").IsEmpty());
  screen->CloseWindow();
  screen.release();
}

TEST_F(PickerTest, SearchTextsAreValuesNeverStatements) {
  Pairs();
  struct Case {
    const char* text;
    std::vector<std::string> symbols;
  } cases[] = {{"USD", {"USDJPYS"}}, {"x' or '1'='1", {}}, {"%", {}}, {"JPYB", {"EURJPYB"}}};
  for (const Case& c : cases) {
    // Each case is checked for its own messages only.
    shown.clear();
    std::vector<std::string> symbols;
    Run([&](CSelectSymbolDlg& dlg) {
      dlg.SetDlgItemText(CSelectSymbolDlg::IDC_SEARCH, c.text);
      dlg.SendMessage(WM_COMMAND, CSelectSymbolDlg::IDC_RUN);
      symbols = Column(dlg.m_wndSymbols, 0);
      dlg.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(symbols, c.symbols) << c.text;
    // An empty result must raise exactly one message, and a hit must raise none.
    EXPECT_EQ(shown, c.symbols.empty() ? std::vector<std::string>{"not found"} : std::vector<std::string>{}) << c.text;
    screen->CloseWindow();
    screen.release();
  }
}

TEST_F(PickerTest, ContractsOfTheSelectedSymbolInBothForms) {
  // ContDataFlag 1 puts the root code first. 201503 has first session date 0 and so is unavailable
  // on any day, and "2015" is too short to be a month. Both special months stay, one with empty
  // dates.
  Master("INSERT INTO refcode (RefCode, NameJP, exchangecode, CommodityType, TradeType, ContDataFlag, OVSymbolCode,"
         " DisplyNumber) VALUES ('R1', 'ABC_S', 'FX', 'C', '1', '1', 'ABC', '1');"
         "INSERT INTO delmonth (refcode, deliverymonth, firstsessiondate, lastsessiondate) VALUES"
         "('R1', '900001', '', ''), ('R1', '201503', '0', '20150320'), ('R1', '900002', '', '99991231'),"
         "('R1', '2015', '', '');");
  struct Case {
    int format;
    std::vector<std::string> codes, names;
  } cases[] = {{0, {"ABC", "ABCTVL", "ABCTOI"}, {"ABC_S", "ABC_S tvl", "ABC_S toi"}},
               {1, {"ABC", "ABC:1", "ABC:2"}, {"ABC_S", "ABC_S tvl", "ABC_S toi"}}};
  for (const Case& c : cases) {
    // The screen takes the format from the settings file, so it must be written before Run opens
    // the screen.
    WritePrivateProfileStringA("QUORVNET", "FUTURE_MONTHFORMATTYPE", std::to_string(c.format).c_str(),
                               Settings().c_str());
    std::vector<std::string> codes, names, maturity;
    Run([&](CSelectSymbolDlg& dlg) {
      codes = Column(dlg.m_wndContracts, 0);
      names = Column(dlg.m_wndContracts, 1);
      maturity = Column(dlg.m_wndContracts, 2);
      dlg.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(codes, c.codes) << "format " << c.format << ": a month never open is left out";
    EXPECT_EQ(names, c.names);
    // The third column is the last session date, which is empty for the root and for the first
    // special month.
    EXPECT_EQ(maturity, (std::vector<std::string>{"", "", "99991231"}));
    screen->CloseWindow();
    screen.release();
  }
}

// Master is not called, so the database file is absent while the screen fills its lists.
TEST_F(PickerTest, MissingMasterShowsItsErrorAndOkAsks) {
  std::vector<std::string> pairs;
  const INT_PTR answer = Run([&](CSelectSymbolDlg& dlg) {
    pairs = Entries(dlg.m_wndPairs);
    dlg.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(answer, -2);
  EXPECT_TRUE(pairs.empty());
  // Stops here if fewer than two messages came, since front() and back() need entries and should
  // be different messages.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_NE(shown.front(), LoadText(CSelectSymbolDlg::IDS_CHOOSE).GetString()) << "the master's error comes first";
  EXPECT_EQ(shown.back(), LoadText(CSelectSymbolDlg::IDS_CHOOSE).GetString());
  // Opening a missing database must not leave a new file behind, which later runs would read as a
  // master without tables.
  EXPECT_FALSE(fs::exists(home / "master" / "zurerore.db")) << "the master is never created empty";
  screen->CloseWindow();
  screen.release();
}

TEST_F(PickerTest, OpenersReachTheLibraryByName) {
  Pairs();
  // The screen is held only as CQNBaseDlg, as an opener has it, so the controls below are reached
  // by ID and driven by messages.
  CQNBaseDlg* opened = FCreateWndObject("QMSelectSymbol.DLL", nullptr, 3, nullptr, 1, 5);
  ASSERT_NE(opened, nullptr);
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.window != opened) return std::nullopt;
    opened->GetDlgItem(CSelectSymbolDlg::IDC_PAIRS)->SendMessage(CB_SETCURSEL, 1);
    opened->GetDlgItem(CSelectSymbolDlg::IDC_SIDES)->SendMessage(CB_SETCURSEL, 0);
    opened->SendMessage(WM_COMMAND, IDOK);
    return INT_PTR{-2};
  });
  // The answer must be IDOK, not the hook's -2, which proves that the command closed the dialog.
  EXPECT_EQ(opened->ShowModalDlg(), IDOK);
  platform::mfc::SetModalHook(previous);
  EXPECT_EQ(std::string(opened->GetParam("CODE").GetString()), "USDJPYS");
  EXPECT_EQ(std::string(opened->GetParam("NAME").GetString()), "USD/JPY_S");
  opened->CloseWindow();
}

// Checks the layout with a pair and a side chosen, reporting each fault as a failure of its own so
// that one run lists them all.
TEST_F(PickerTest, LooksLikeAPairPicker) {
  Pairs();
  QImage image;
  Run([&](CSelectSymbolDlg& dlg) {
    dlg.m_wndPairs.SetCurSel(1);
    dlg.m_wndSides.SetCurSel(1);
    for (const std::string& fault : qntest::LayoutFaults(dlg)) ADD_FAILURE() << fault;
    // The picture is taken inside the modal loop, before Cancel closes the screen.
    image = dlg.GetWidget()->grab().toImage();
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_FALSE(image.isNull());
  // The image is written to disk only when this environment variable names a file.
  if (const char* out = ::getenv("QMSELECTSYMBOL_PNG")) image.save(out);
  screen->CloseWindow();
  screen.release();
}

}  // namespace
