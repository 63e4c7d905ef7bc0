// The custom controls of the library's toolbars: which control each id
// gets, the interval entries and files, the symbol and address histories
// in the registry, and the bars as the frame's notification builds them.
#include <sqlite3.h>
#include <unistd.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QNLog.h"
#include "QNResource.h"
#include "QNResourceControls.h"
#include "QNWinIFManager.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "platform/toolkit/registrymanager.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "qntest/PicturePath.h"

namespace {

namespace fs = std::filesystem;

// Runs the control factory and the controls against a message database, interval files and a
// registry file below a temporary folder of this process. The suite writes the database once; each
// test then gets its own home folder and registry file, so histories do not carry over. Owner
// plays the frame's window: it hands create requests to the resource manager and records command
// ids, which shows whether an execute was passed on. Make calls the factory directly, Seed and
// Section write and read the histories, and the last test goes through loaded toolbars and their
// Qt widgets.
QNTEST_QT_APPLICATION();
constexpr UINT kWmCommand = 0x0111;

// Names of the message database of the tests.
const std::map<std::string, std::string> kMessages{
    {"MQTT_PERIODTYPE_MON_BAR", "Month"}, {"MQTT_PERIODTYPE_WEK_BAR", "Week"}, {"MQTT_PERIODTYPE_DAY_BAR", "Day"},
    {"MQTT_PERIODTYPE_MIN_BAR", "Min"},   {"MQTT_PERIODTYPE_SEC_BAR", "Sec"},  {"MQTT_PERIODTYPE_TIK_BAR", "Tick"},
    {"MCTT_DAT_DAYS", "Days"},            {"MCTT_DAT_WEEKS", "Weeks"},         {"MCTT_DAT_MONTHS", "Months"},
    {"MCTT_DAT_YEARS", "Years"},          {"MCTT_DAT_BARS", "Bars"},           {"MCTT_DAT_SYMBOL", "Symbol"},
    {"MCTT_DAT_PERIOD_EDIT", "Edit period..."}};

// Binary mode keeps the CR LF ends of the test texts as written. The stream is a temporary, so the
// file is closed and complete when the call returns.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The frame's window: counts the commands that reach it and lets the
// resource manager make the controls of the bars.
struct Owner {
  Owner() {
    // The handler captures this, so an Owner must stay where it was built; a copied or moved one
    // would leave the window writing to the old object.
    hwnd = CreateMessageWindow("ResourceControlsOwner", "", [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == kWmCommand) commands.push_back(UINT(w & 0xFFFF));
      if (msg == WM_XTP_BEFORECREATECONTROL)
        return QNResourceManager()->CreateControl(reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(l));
      return 0;
    });
  }
  ~Owner() { DestroyWindow(hwnd); }
  HWND hwnd;
  std::vector<UINT> commands;
};

class Controls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id in the folder name keeps test runs at the same time apart.
    root = fs::temp_directory_path() / ("qnresource_controls_" + std::to_string(::getpid()));
    fs::create_directories(root);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((root / "msgdata2.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "create table message(key text, value text);", nullptr, nullptr, nullptr);
    for (const auto& [key, value] : kMessages) {
      const std::string sql = "insert into message values('" + key + "','" + value + "');";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    // Must run before a control is made: the interval texts, the edit entry and the symbol label
    // come from FGetIdMsg.
    FInitMsgDb(root.string());
    platform::toolkit::SetRegistryRoot("Software\\Tests\\QNResource");
  }
  static void TearDownTestSuite() {
    // The error_code overload does not throw, so a file that cannot be removed does not fail the
    // finished suite.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  void SetUp() override {
    home = root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(home);
    // The interval files are looked up below this folder, under User and Data/chart, so it must be
    // set before an interval box is made.
    CQNWinIFManager::Instance()->HomePathName(home.string().c_str());
    setenv("QN_REGISTRY_FILE", (home / "registry").c_str(), 1);
    frame.resize(900, 200);
    bars.AttachFrame(&frame, owner.hwnd);
    bar = bars.Add("test", xtpBarTop);
  }
  void TearDown() override { unsetenv("QN_REGISTRY_FILE"); }

  // The control the factory makes for the id, adopted by the test bar.
  template <typename T = CXTPControl>
  T* Make(int id) {
    XTP_COMMANDBARS_CREATECONTROL cc;
    cc.nID = id;
    if (!QNResourceManager()->CreateControl(&cc)) return nullptr;
    bar->GetControls()->Add(cc.pControl, id);
    return dynamic_cast<T*>(cc.pControl);
  }
  static std::vector<std::string> Items(const CXTPControlComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->GetCount(); ++i) items.push_back(box->GetLBText(i));
    return items;
  }
  // Joins name and text as "0=USDJPY" in the registry's order, so one comparison checks the
  // naming, the order and the texts.
  static std::vector<std::string> Section(const char* section) {
    CXTPRegistryManager registry;
    std::vector<CString> names;
    registry.EnumValues(section, &names);
    std::vector<std::string> values;
    for (const CString& name : names) values.push_back(name.str() + "=" + registry.GetProfileString(section, name, "").str());
    return values;
  }
  // Writes over values of the same names and leaves others in place, so a shorter seed does not
  // clear a longer section; delete the key first for that.
  static void Seed(const char* section, const std::vector<std::string>& texts) {
    CXTPRegistryManager registry;
    for (size_t i = 0; i < texts.size(); ++i)
      registry.WriteProfileString(section, std::to_string(i).c_str(), texts[i].c_str());
  }

  static fs::path root;
  fs::path home;
  // Members are destroyed in reverse order: the bars go before the frame, and the owner's window
  // goes after both, so the bars do not outlive the window they send to.
  Owner owner;
  QMainWindow frame;
  CXTPCommandBars bars;
  CXTPToolBar* bar = nullptr;
};
fs::path Controls::root;

TEST_F(Controls, EachIdGetsItsControl) {
  struct Case {
    int id;
    CRuntimeClass* kind;
    XTPControlType type;
    int width;      // combo boxes
    BOOL editable;  // combo boxes
    bool manual, enabled;
  };
  // The width and editable columns are compared for combo boxes alone, found by dynamic_cast; the
  // label and pop-up rows carry 0 and FALSE as fillers.
  const Case cases[] = {
      {34111, RUNTIME_CLASS(CQNCtrlIndiTemplatePopup), xtpControlButtonPopup, 0, FALSE, true, true},
      {34129, RUNTIME_CLASS(CQNChartPeriodCombo), xtpControlComboBox, 135, TRUE, false, true},
      {34140, RUNTIME_CLASS(CQNChartSymbolCombo), xtpControlComboBox, 100, FALSE, false, true},
      {34141, RUNTIME_CLASS(CXTPControlStatic), xtpControlLabel, 0, FALSE, false, true},
      {35044, RUNTIME_CLASS(CXTPControlComboBox), xtpControlComboBox, 80, FALSE, true, false},
      {36006, RUNTIME_CLASS(CQNWebBrowserCombo), xtpControlComboBox, 300, TRUE, false, true},
      {36017, RUNTIME_CLASS(CXTPControlStatic), xtpControlLabel, 0, FALSE, false, true},
  };
  for (const Case& c : cases) {
    CXTPControl* control = Make(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->GetRuntimeClass(), c.kind) << c.id;
    EXPECT_EQ(control->GetType(), c.type) << c.id;
    EXPECT_EQ((control->GetFlags() & xtpFlagManualUpdate) != 0, c.manual) << c.id;
    EXPECT_EQ(control->GetEnabled() != FALSE, c.enabled) << c.id;
    if (auto* box = dynamic_cast<CXTPControlComboBox*>(control)) {
      EXPECT_EQ(box->GetWidth(), c.width) << c.id;
      EXPECT_EQ(box->GetDropDownListStyle(), c.editable) << c.id;
    }
  }
  // Ids without a custom control must leave pControl null as well as answer FALSE, so a caller can
  // go by either.
  for (int other : {34112, 34136, 36007, 0}) {
    XTP_COMMANDBARS_CREATECONTROL cc;
    cc.nID = other;
    EXPECT_FALSE(QNResourceManager()->CreateControl(&cc)) << other;
    EXPECT_EQ(cc.pControl, nullptr) << other;
  }
  EXPECT_FALSE(QNResourceManager()->CreateControl(nullptr));

  EXPECT_EQ(bar->GetControls()->FindControl(34141)->GetCaption(), "Symbol");
  // The string table's texts come back in Shift-JIS, so the UTF-8 literals of the test are
  // converted before comparing.
  EXPECT_EQ(bar->GetControls()->FindControl(36017)->GetCaption(), platform::Utf8ToSjis("アドレス"));
  auto* prices = static_cast<CXTPControlComboBox*>(bar->GetControls()->FindControl(35044));
  EXPECT_EQ(Items(prices), (std::vector<std::string>{platform::Utf8ToSjis("買(ASK)"), platform::Utf8ToSjis("売(BID)"),
                                                     platform::Utf8ToSjis("仲値(MID)")}));
  bars.UpdateCommandBars();
  EXPECT_FALSE(prices->GetEnabled()) << "manual update: stays disabled";
  EXPECT_EQ(static_cast<CXTPControlComboBox*>(bar->GetControls()->FindControl(34140))->GetDropDownItemCount(), 20);

  // Clones are of the same classes, so a reset bar gets them back.
  std::unique_ptr<CXTPControl> copy(bar->GetControls()->FindControl(34129)->Clone(TRUE));
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CQNChartPeriodCombo)));
  std::unique_ptr<CXTPControl> popup(bar->GetControls()->FindControl(34111)->Clone(TRUE));
  EXPECT_TRUE(popup->IsKindOf(RUNTIME_CLASS(CQNCtrlIndiTemplatePopup)));
  EXPECT_EQ(popup->GetType(), xtpControlButtonPopup);
}

TEST_F(Controls, IntervalEntryTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"d|1|1|Y", "Day - 1 Years"},
      {"M|5|10|D", "5 Min - 10 Days"},
      {"m|1|5|Y", "Month - 5 Years"},
      {"T|1|100|B", "1 Tick - 100 Bars"},
      {"d|2|6|M", "2 Day - 6 Months"},
      {"S|1|2|D", "1 Sec - 2 Days"},
      {"w|1|52|W  \t\r", "Week - 52 Weeks"},
      {"x|1|3|Q", "Day - 3 "},  // unknown letters: day name, empty look-back name
      {"M|15", "15 Min -  "},   // missing fields are empty
      {"; a comment", ""},
      {"   \r", ""},
      {"", ""},
  };
  // The expected names are those of kMessages. For "M|15" both look-back fields are empty, so the
  // format leaves the dash, its space and the separating space, which is why that entry ends in
  // two spaces.
  for (auto [line, entry] : cases) EXPECT_EQ(IntervalEntry(line), entry) << line;
}

TEST_F(Controls, IntervalFilesUserFirstThenData) {
  const fs::path user = home / "User" / "UserInterval.dat";
  const fs::path data = home / "Data" / "chart" / "IntervalList.dat";
  auto fill = [this] {
    auto* box = Make<CQNChartPeriodCombo>(34129);
    return std::pair(Items(box), box->GetCurSel());
  };
  // Neither file: empty, nothing selected.
  EXPECT_EQ(fill(), std::pair(std::vector<std::string>{}, -1));

  WriteFile(data, "; data folder\r\nd|1|1|Y\r\n\r\nM|5|10|D\r\n");
  EXPECT_EQ(fill(), std::pair(std::vector<std::string>{"Day - 1 Years", "5 Min - 10 Days", "Edit period..."}, 0));

  WriteFile(user, "; only comments\n;\n");
  EXPECT_EQ(fill(), std::pair(std::vector<std::string>{"Edit period..."}, 0)) << "the data folder's file is not read";

  WriteFile(user, "T|1|100|B\n");
  EXPECT_EQ(fill(), std::pair(std::vector<std::string>{"1 Tick - 100 Bars", "Edit period..."}, 0));
}

TEST_F(Controls, SymbolHistoryKeepsTheMostRecentFirst) {
  // The box has no edit field: what is confirmed is the chosen entry.
  Seed(kSymbolHistorySection, {"USDJPY", "EURUSD", " ", "GBPJPY", "gbpjpy"});
  auto* box = Make<CQNChartSymbolCombo>(34140);
  EXPECT_EQ(Items(box), (std::vector<std::string>{"USDJPY", "EURUSD", " ", "GBPJPY", "gbpjpy"}));
  const std::vector<std::string> seeded{"0=USDJPY", "1=EURUSD", "2= ", "3=GBPJPY", "4=gbpjpy"};

  // Choosing GBPJPY puts it first, then come USDJPY and EURUSD; the blank and the old GBPJPY are
  // skipped and gbpjpy follows, so five values become four.
  struct Step {
    int chosen;  // -1: none
    std::vector<std::string> history;
    bool notified;
  } steps[] = {
      {-1, seeded, false},
      {2, seeded, false},  // blank
      {3, {"0=GBPJPY", "1=USDJPY", "2=EURUSD", "3=gbpjpy"}, true},  // blank entries are dropped on the way
      {4, {"0=gbpjpy", "1=GBPJPY", "2=USDJPY", "3=EURUSD"}, true},  // letter case differs: another symbol
      {4, {"0=gbpjpy", "1=GBPJPY", "2=USDJPY", "3=EURUSD"}, true},  // already first: nothing written
  };
  int i = 0;
  for (const Step& s : steps) {
    owner.commands.clear();
    // The index points into the five entries read at creation, not into the rewritten history:
    // entry 3 stays GBPJPY and entry 4 gbpjpy through all steps.
    box->SetCurSel(s.chosen);
    box->OnExecute();
    EXPECT_EQ(Section(kSymbolHistorySection), s.history) << "step " << i;
    EXPECT_EQ(owner.commands, s.notified ? std::vector<UINT>{34140} : std::vector<UINT>{}) << "step " << i;
    ++i;
  }
  EXPECT_EQ(box->GetCount(), 5) << "the list is read only at creation";

  // Of a long history only the first values count, and it is cut to the limit.
  CXTPRegistryManager().DeleteKey(kSymbolHistorySection);
  std::vector<std::string> many;
  for (int n = 0; n < 30; ++n) many.push_back("S" + std::to_string(n));
  Seed(kSymbolHistorySection, many);
  auto* fresh = Make<CQNChartSymbolCombo>(34140);
  // The list holds all 30 entries, so one beyond the limit can be chosen. S25 takes the first
  // place and S0 to S18 fill the other 19; S19 no longer fits.
  fresh->SetCurSel(25);
  fresh->OnExecute();
  const std::vector<std::string> history = Section(kSymbolHistorySection);
  ASSERT_EQ(history.size(), size_t(kSymbolHistoryLimit));
  EXPECT_EQ(history.front(), "0=S25");
  EXPECT_EQ(history[1], "1=S0");
  EXPECT_EQ(history.back(), "19=S18");
}

TEST_F(Controls, UrlHistoryRecordsNewAddressesUpToTheLimit) {
  auto* box = Make<CQNWebBrowserCombo>(36006);
  EXPECT_EQ(box->GetCount(), 0) << "filled only when the list opens";
  // The blank texts neither write nor notify, a known address notifies without writing, and the
  // upper-case form counts as a new address and takes the name "1".
  struct Step {
    const char* confirmed;
    std::vector<std::string> history;
    bool notified;
  } steps[] = {
      {"", {}, false},
      {"   ", {}, false},
      {" http://127.0.0.1/a ", {"0=http://127.0.0.1/a"}, true},
      {"http://127.0.0.1/a", {"0=http://127.0.0.1/a"}, true},
      {"HTTP://127.0.0.1/A", {"0=http://127.0.0.1/a", "1=HTTP://127.0.0.1/A"}, true},
  };
  for (const Step& s : steps) {
    owner.commands.clear();
    box->SetEditText(s.confirmed);
    box->OnExecute();
    EXPECT_EQ(Section(kUrlHistorySection), s.history) << '"' << s.confirmed << '"';
    EXPECT_EQ(owner.commands, s.notified ? std::vector<UINT>{36006} : std::vector<UINT>{}) << '"' << s.confirmed << '"';
  }

  // The list is read again each time it opens.
  Seed(kUrlHistorySection, {"http://127.0.0.1/a", "http://127.0.0.1/b", "http://127.0.0.1/c"});
  box->DropDown(nullptr);
  EXPECT_EQ(Items(box), (std::vector<std::string>{"http://127.0.0.1/a", "http://127.0.0.1/b", "http://127.0.0.1/c"}));

  // A gap in the names: the new one does not overwrite an address.
  CXTPRegistryManager().DeleteValue(kUrlHistorySection, "0");
  box->SetEditText("http://127.0.0.1/d");
  box->OnExecute();
  EXPECT_EQ(Section(kUrlHistorySection), (std::vector<std::string>{"0=http://127.0.0.1/b", "1=http://127.0.0.1/c",
                                                                   "2=http://127.0.0.1/d"}));

  // Full: the oldest goes, the new one is last.
  for (int i = 0; i < kUrlHistoryLimit + 5; ++i) {
    box->SetEditText("http://127.0.0.1/" + std::to_string(i));
    box->OnExecute();
  }
  const std::vector<std::string> history = Section(kUrlHistorySection);
  ASSERT_EQ(history.size(), size_t(kUrlHistoryLimit));
  EXPECT_EQ(history.front(), "0=http://127.0.0.1/5");
  EXPECT_EQ(history.back(), "49=http://127.0.0.1/54");
}

// No chart child with a screen is active here, so the filling is skipped, yet the pop-up still
// opens, and its command bar exists and points back to it.
TEST_F(Controls, TemplatePopupWithoutAScreenStaysEmpty) {
  auto* popup = Make<CQNCtrlIndiTemplatePopup>(34111);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->OnSetPopup(TRUE));
  EXPECT_EQ(popup->GetCommandBar()->GetControls()->GetCount(), 0);
  EXPECT_EQ(popup->GetCommandBar()->GetControlPopup(), popup);
}

TEST_F(Controls, BarsBuiltThroughTheFramesNotification) {
  // Files and histories come before the toolbars, since the interval box reads its file while the
  // bar is loading.
  WriteFile(home / "User" / "UserInterval.dat", "d|1|1|Y\nM|5|10|D\n");
  Seed(kSymbolHistorySection, {"USDJPY", "EURUSD"});
  Seed(kUrlHistorySection, {"http://127.0.0.1/start"});
  // LoadToolbar uses the current resource module and does not switch it itself, as LoadToolbars
  // does, so the test keeps the library's module current for this scope.
  AfxResourceModule scope(kQNResourceModule, 0);
  // Loading sends create requests to the owner's window, whose handler calls the factory; that is
  // why FindControl below finds the custom classes instead of plain buttons.
  CXTPToolBar* settings = QNResourceManager()->LoadToolbar(&bars, 1151, "settings", xtpBarTop, nullptr, TRUE);
  CXTPToolBar* browser = QNResourceManager()->LoadToolbar(&bars, 3003, "browser", xtpBarTop, nullptr, TRUE);
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(settings->GetControls()->FindControl(34129)->IsKindOf(RUNTIME_CLASS(CQNChartPeriodCombo)));
  EXPECT_TRUE(browser->GetControls()->FindControl(36006)->IsKindOf(RUNTIME_CLASS(CQNWebBrowserCombo)));
  frame.resize(1500, 120);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

  // Typing an address and Enter in the shown box records it and notifies.
  auto* url = static_cast<CXTPControlComboBox*>(browser->GetControls()->FindControl(36006));
  // widgetForAction gives the widget the Qt tool bar made for the control's action, so the test
  // drives the same combo box a user sees.
  auto* box = qobject_cast<QComboBox*>(static_cast<QToolBar*>(browser->GetWidget())->widgetForAction(url->GetAction()));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->lineEdit(), nullptr);
  box->lineEdit()->setFocus();
  QTest::keyClicks(box->lineEdit(), "http://127.0.0.1/typed");
  owner.commands.clear();
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(owner.commands, std::vector<UINT>{36006});
  EXPECT_EQ(Section(kUrlHistorySection), (std::vector<std::string>{"0=http://127.0.0.1/start", "1=http://127.0.0.1/typed"}));
  box->showPopup();
  EXPECT_EQ(box->count(), 2) << "the open list shows the history";
  box->hidePopup();

  // Choosing an interval executes it.
  auto* period = settings->GetControls()->FindControl(34129);
  auto* periodBox = qobject_cast<QComboBox*>(static_cast<QToolBar*>(settings->GetWidget())->widgetForAction(period->GetAction()));
  ASSERT_NE(periodBox, nullptr);
  EXPECT_EQ(periodBox->currentText().toStdString(), "Day - 1 Years");
  owner.commands.clear();
  // The signal is emitted by hand with index 1, the place of "5 Min - 10 Days"; Qt emits activated
  // for a user's choice and not for a change made from code.
  Q_EMIT periodBox->activated(1);
  EXPECT_EQ(owner.commands, std::vector<UINT>{34129});
  EXPECT_EQ(static_cast<CXTPControlComboBox*>(period)->GetCurSel(), 1);

  frame.grab().toImage().save(qntest::PicturePath("resource_controls.png"));
}

}  // namespace
