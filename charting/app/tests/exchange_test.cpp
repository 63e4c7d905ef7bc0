// Strategy exchange: the strategy file, the export and import runs over a
// formula store of the test's own, their dialogs and the progress window,
// with a main window that records what the runs report to it.
// Engine headers come before Qt's (the engine has members named "signals").
#include "AesCipher.h"
#include "FileManager.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "platform/ipc.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "MainFrm.h"
#include "PictureCapture.h"
#include "ProgressWnd.h"
#include "ShellDialogs.h"
#include "StrategyExchange.h"
#include "StrategyExchangeDlgs.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/win.h"
#include "qntest/KillWhileSaving.h"
#include "qntest/LayoutFaults.h"
#include "qntest/OwnIpcScope.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Both store tables, files and files_def, are made from this one list. StoreRow fills its fifteen
// values in the same order, so a column added or moved here has to be matched there. The unique
// pair lets one name stand under two codes.
constexpr const char* kFileColumns =
    "(id text, cls text, title text, date text, prototype text, property text, parameter text, desc text, "
    "titlemap text, etc text, password text, verified text, readonly text, attrset integer, expr text, "
    "unique(id, cls))";

// The picture of a window with its frame, kept for looking at it; the
// window shows its controls whole.
QImage KeepPicture(CWnd& window, const fs::path& file) {
  // Pending layout and paint events run first, or the fault check and the picture would see the
  // window half arranged.
  QApplication::processEvents();
  // ADD_FAILURE does not leave the function, so a window with layout faults still gets its picture
  // saved.
  for (const std::string& fault : qntest::LayoutFaults(window)) ADD_FAILURE() << file.filename() << ": " << fault;
  // The grab starts from the top-level widget, which brings the frame in along with the controls.
  QImage picture = window.GetWidget()->window()->grab().toImage();
  picture.save(file.c_str());
  return picture;
}

// Opening creates a missing file, so this also makes new databases such as the store's. The ASSERT
// leaves only this helper: after a failed open the calling test goes on with its next line.
void Exec(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // The SQL text is added to the failure message, since many calls build it from pieces.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// Every row of a query as texts.
std::vector<Texts> Query(const fs::path& path, const std::string& sql) {
  // Opened read-only, so a check never creates the file it looks for. A file that does not open,
  // or SQL that does not prepare, gives an empty list rather than a test failure.
  std::vector<Texts> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and that handle has to be closed
    // too.
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    // The loop ends at the first result that is not a row, so an error in mid-query returns the
    // rows read up to then.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      Texts row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // SQL NULL comes back as a null pointer and is turned into an empty text; callers cannot
        // tell the two apart.
        row.emplace_back(text ? text : "");
      }
      rows.push_back(std::move(row));
    }
  }
  // The statement goes before the connection, because sqlite3_close refuses while a statement is
  // open. After a failed prepare the pointer is null, which finalize accepts.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// A strategy row of the formula store: name, source, password, date.
Texts StoreRow(const std::string& id, const std::string& expr = "expr of it", const std::string& password = "",
               const std::string& date = "20261227") {
  // The fifteen values stand in the order of kFileColumns and are read back through the FD_
  // indexes. The quotes inside the description check that texts reach the database and return
  // unchanged.
  return {id, "msi", "title " + id, date, "proto(" + id + ")", "prop", "param", "desc 'quoted'", "map", "etc",
          password, "1", "0", "96", expr};
}

// The application's main window: records the progress lines, the endings
// and the strategy-added notices; answers the auto-order question; the
// line after `cancelAfter` lines answers -1 as a cancelled window does.
class MainWindow : public CWnd {
 public:
  // The texts arrive as pointers to the sender's CString, so they are copied into the vectors
  // before the call returns.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_QN_AUTOORDER) return autoOrder;
    if (message == WM_QN_TRANSFER_PROGRESS) {
      // The value 2 reports the end of a run and is counted apart, so lines holds progress texts
      // only.
      if (wParam == 2) {
        ++closed;
        return 1;
      }
      const auto* text = reinterpret_cast<const CString*>(lParam);
      lines.emplace_back(text ? text->GetString() : "");
      // The line is stored before the comparison. With cancelAfter = 1 the first line answers 1 (1
      // > 1 is false) and the second answers -1, so the refused line is in the list too.
      return static_cast<int>(lines.size()) > cancelAfter ? -1 : 1;
    }
    if (message == WM_QN_TRANSFER_NOTICE) {
      added.emplace_back(reinterpret_cast<const CString*>(wParam)->GetString());
      return 1;
    }
    if (message == WM_QN_IMPORT_DONE) {
      importDone.push_back(static_cast<int>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Zero lets the export dialog go on; the value 1 makes its OK refuse.
  int autoOrder = 0;
  // Far more lines than any test here produces, so nothing is cancelled unless a test lowers it.
  int cancelAfter = 1000;
  int closed = 0;
  std::vector<std::string> lines, added;
  std::vector<int> importDone;
};

// Gives each test a directory of its own holding the formula store, the registry file and the
// strategy files, and an application whose main window records messages. Message boxes are
// answered by a hook, so no test waits for a user. The strategy file and the transfer are reached
// through Instance() and outlive a test, which is why TearDown closes the file.
class ExchangeTest : public ::testing::Test {
 protected:
  // The editor's notice block has one fixed name, and CTest runs the cases
  // as processes of their own at once: each process gets a scope of its own
  // for its named blocks, so one case never reads another's notice.
  static void SetUpTestSuite() {
    qntest::UseOwnIpcScope();
    AfxWinInit();
  }

  void SetUp() override {
    // The process id and the test name together keep cases that run at the same time in separate
    // directories.
    dir_ = fs::temp_directory_path() / ("qnexchange_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a directory of the same name, and its old rows would
    // spoil the counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "store");
    ::setenv("QN_REGISTRY_FILE", (dir_ / "registry").c_str(), 1);
    // Key and Filled read their texts from this message database, so it has to be loaded before a
    // test compares boxes.
    ASSERT_EQ(FInitMsgDb((fs::path(QN_BIN_DIR).parent_path() / "data").string()), 1);
    // The store's databases and empty tables are made before FileManager is pointed at the
    // directory. The controlfile table stays empty, so by default the store has no version.
    Exec(dir_ / "store" / "sysdata2.db", "create table text(key text, value text);");
    Exec(dir_ / "store" / "usrdata2.db", std::string("create table files") + kFileColumns +
                                             "; create table files_def" + kFileColumns +
                                             "; create table controlfile(key text, value text);");
    QN2::FileManager::Initialize((dir_ / "store").string(), nullptr, nullptr, "");
    // The handle in use is kept so that TearDown can put it back; the dialogs take their templates
    // from the module set next.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(AfxModuleHandle("OskavinPRO"));
    // Records each box's text and type and answers OK at once. The hook captures the fixture, so
    // it has to be taken off before the fixture goes.
    previousBox_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT type) {
      boxes_.push_back(text);
      types_.push_back(type);
      return IDOK;
    });
    app_ = std::make_unique<CWinApp>("OskavinPRO");
    app_->SetRegistryKey("Dravelle");
    main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    // Makes the recording window the application's main window, which is how the progress lines
    // and notices of a run reach it.
    app_->m_pMainWnd = &main_;
  }

  void TearDown() override {
    // The hook set by AnswerSameName holds a pointer to this fixture and must not outlive it.
    platform::mfc::SetModalHook(nullptr);
    // An error while closing the strategy file is dropped here, so that the rest of the clean-up
    // still runs.
    try {
      CStrategyFileDb::Instance().Close();
    } catch (const QNE2::DBError&) {
    }
    // The application lets go of the window before the window is destroyed, so it holds no pointer
    // to a dead one.
    app_->m_pMainWnd = nullptr;
    main_.DestroyWindow();
    app_.reset();
    platform::SetMessageBoxHook(previousBox_);
    AfxSetResourceHandle(previousResources_);
    QN2::FileManager::Shutdown();
    ::unsetenv("QN_REGISTRY_FILE");
    // The overloads taking an error code do not throw, so a directory that cannot be removed does
    // not fail the test.
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  // The row goes in as plain text, unlike the rows of a strategy file, whose password, source and
  // prototype are enciphered.
  void StoreStrategy(const Texts& row) { QN2::FileManager::GetInstance()->InsertFile(row); }
  // Looks under the code "msi" only, the one StoreRow writes, and returns a copy, so a later
  // lookup cannot change a result already taken.
  Texts Stored(const std::string& id) {
    const auto& row = QN2::FileManager::GetInstance()->GetFile(id, "msi", 0, true);
    return Texts(row.begin(), row.end());
  }
  fs::path FilePath(const std::string& name = "strategies.dat") const { return dir_ / name; }
  static std::string Key(const char* key) { return FGetIdMsg(key); }
  // The key's text filled as the message boxes fill it.
  static std::string Filled(const char* key, const std::string& value) {
    // Filling the text through the message catalogue keeps the expectations free of any wording or
    // language.
    return qnlog::FillMessageText(FGetIdMsg(key), {value});
  }

  // The answers of the same-name question, one per question.
  void AnswerSameName(std::vector<int> buttons) {
    // The buttons are used up from the front. The hook stays in place until it is replaced or
    // TearDown removes it, so a test can call this again for each case.
    answers_ = std::move(buttons);
    platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* question = dynamic_cast<CImportSameNameDlg*>(loop.window);
      // Any other dialog, or one question more than the test foresaw, is cancelled instead of
      // leaving the test waiting in a modal loop.
      if (!question || answers_.empty()) return IDCANCEL;
      questions_.emplace_back(question->GetQuestion().GetString());
      const int button = answers_.front();
      // The answer is taken off the list before the click is sent, so the next question finds the
      // next button even if it comes up during the click.
      answers_.erase(answers_.begin());
      question->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
      // No value means that the hook does not decide the result: the dialog has ended itself
      // through the click.
      return std::nullopt;
    });
  }

  // Writes a strategy file holding the rows (enciphered as an export does).
  void WriteFile(const fs::path& path, const std::vector<Texts>& rows) {
    // This uses the one shared file object, so a file the test had open through it must be closed
    // before the call.
    CStrategyFileDb& file = CStrategyFileDb::Instance();
    // Opening with true makes a missing file with its tables and version row. An existing file
    // keeps its rows, and the new ones are added to them.
    ASSERT_EQ(file.Open(path.string(), true), 1);
    // Each row is taken as a copy, because its fields are enciphered in place. Empty fields are
    // left empty, as an export leaves them.
    for (Texts row : rows) {
      for (int field : {QN2::FD_PASSWORD, QN2::FD_EXPR, QN2::FD_PROTOTYPE})
        if (!row[field].empty()) row[field] = EncryptWithBuiltInKey(row[field]);
      file.InsertRow(row);
    }
    // The file is closed here so that Query, Exec or a new Open finds the rows in it.
    file.Close();
  }

  fs::path dir_;
  // State that SetUp found and TearDown puts back: the resource handle here and the message box
  // hook below.
  const char* previousResources_ = nullptr;
  platform::MessageBoxHook previousBox_;
  std::unique_ptr<CWinApp> app_;
  MainWindow main_;
  // Texts of the message boxes in the order shown. Tests clear the list between steps so that each
  // comparison sees one step's boxes.
  std::vector<std::string> boxes_;
  // The icon and button flags of the boxes. Tests that clear boxes_ leave this list alone, so
  // after a clear the indexes no longer match and only back() is sure to belong to the latest box.
  std::vector<UINT> types_;
  std::vector<int> answers_;
  std::vector<std::string> questions_;
};

// An empty result means that nothing was thrown. Only DBError is turned into text; any other
// exception goes on to the test framework and fails the test.
std::string What(const std::function<void()>& call) {
  try {
    call();
  } catch (const QNE2::DBError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// ---- the strategy file

TEST_F(ExchangeTest, ANewFileHoldsTheTwoTablesAndTheVersionRow) {
  CStrategyFileDb& file = CStrategyFileDb::Instance();
  EXPECT_EQ(file.Open(FilePath().string(), true), 1);
  EXPECT_EQ(file.GetControlValue("version"), "1.0.0");
  // A key that is not there reads as an empty text and is no error.
  EXPECT_EQ(file.GetControlValue("other"), "");
  file.Close();
  // The order by makes the comparison independent of the order in which the tables were created.
  EXPECT_EQ(Query(FilePath(), "select name from sqlite_master where type = 'table' order by name"),
            (std::vector<Texts>{{"controlfile"}, {"files"}}));
  EXPECT_EQ(Query(FilePath(), "select key, value from controlfile"), (std::vector<Texts>{{"version", "1.0.0"}}));
  // Opening it again finds it and adds nothing.
  EXPECT_EQ(file.Open(FilePath().string(), true), 1);
  file.Close();
  EXPECT_EQ(Query(FilePath(), "select count(*) from controlfile"), (std::vector<Texts>{{"1"}}));
}

// A program killed at random moments while it adds strategies to a file
// (three rows a run) leaves the file of the last whole run or of the new
// one: never a part of a run, never a damaged database, no copy beside it.
TEST_F(ExchangeTest, AKilledExportLeavesTheLastFileOrTheNewOneWhole) {
  CStrategyFileDb& file = CStrategyFileDb::Instance();
  // The file exists with no rows before the first kill, so the check below has a whole file to
  // read, counted as 0 runs, even if no run ever finishes.
  ASSERT_EQ(file.Open(FilePath().string(), true), 1);
  file.Close();
  qntest::KillWhileSaving(
      {.kills = 100},
      [&](int version) {
        try {
          // A run is everything from Open to Close. The three rows must appear together or not at
          // all, so a row found without its two companions shows a broken save.
          file.Open(FilePath().string(), true);
          for (const char* part : {"a", "b", "c"}) file.InsertRow(StoreRow(std::to_string(version) + part));
          file.Close();
        } catch (const QNE2::DBError&) {
          return false;
        }
        return true;
      },
      [&] {
        // The structure is checked first, since the row counts of a damaged database would mean
        // nothing. The result -1 stands for a broken file.
        if (Query(FilePath(), "pragma integrity_check") != std::vector<Texts>{{"ok"}}) return -1;
        const auto rows = Query(FilePath(), "select id from files order by rowid");
        // A count that does not divide by three means that part of a run got into the file.
        if (rows.size() % 3 != 0) return -1;
        // Rows come in the order written, and the runs must follow each other without a gap. Row
        // index 4 gives 4 / 3 + 1 = 2 and "abc"[1], so its id must be "2b".
        for (size_t i = 0; i < rows.size(); ++i)
          if (rows[i][0] != std::to_string(i / 3 + 1) + "abc"[i % 3]) return -1;
        // The number of whole runs in the file, which is also the number of the last run saved.
        return static_cast<int>(rows.size() / 3);
      });
  // The next run removes the copies that the killed runs left beside the file.
  ASSERT_EQ(file.Open(FilePath().string(), true), 1);
  file.Close();
  // Every name beginning like the strategy file counts, so a leftover copy with an added ending
  // would show up in the list.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().filename().string().rfind("strategies", 0) == 0) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, Texts{"strategies.dat"});
}

// A strategy file cut short or with changed pages gives none of its rows:
// listing it fails, and the export's version check tells the user the file
// is damaged; the whole file still reads.
TEST_F(ExchangeTest, ADamagedFileGivesNoRowAndIsTold) {
  std::vector<Texts> rows;
  // Forty rows with sources of 400 characters are enough to spread the table over several pages,
  // which the cases below need.
  for (int i = 0; i < 40; ++i) rows.push_back(StoreRow("S" + std::to_string(i), std::string(400, 'a' + i % 26)));
  WriteFile(FilePath(), rows);
  // The undamaged bytes are kept in memory, and each case is made from them afresh, so damage does
  // not add up.
  std::ifstream in(FilePath(), std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), {});
  in.close();
  // The offsets used below reach into the fourth page, so a smaller file would be written past its
  // end.
  ASSERT_GT(whole.size(), 4u * 4096) << "pages enough to damage";
  // Inverts eight bytes from the given offset. Inverting changes each byte whatever it held, so
  // the damage cannot happen to leave the file as it was.
  auto changed = [&](size_t at) {
    std::string bytes = whole;
    for (size_t i = at; i < at + 8; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
  };
  // The first two cases lose pages from the end. The others keep the length and change the start
  // of the third page (offset 8192) or bytes in the fourth (offset 12296).
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut at half", whole.substr(0, whole.size() / 2)},
      {"last page cut", whole.substr(0, whole.size() - 4096)},
      {"a page's header changed", changed(2 * 4096)},
      {"a page's cells changed", changed(3 * 4096 + 8)},
  };
  const fs::path damaged = FilePath("damaged.dat");
  CStrategyFileDb& file = CStrategyFileDb::Instance();
  for (const auto& c : cases) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before Open.
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << c.bytes;
    // Opening succeeds even for a damaged file; the damage comes to light when the rows are read.
    ASSERT_EQ(file.Open(damaged.string(), false), 1) << c.name;
    EXPECT_NE(What([&] { file.SelectRows(""); }), "") << c.name;
    file.Close();
    boxes_.clear();
    // The result -1 is also given for a newer file, which shows no box, so the box text below is
    // what tells damage apart.
    EXPECT_EQ(CStrategyTransfer::Instance().CheckAppendVersion(damaged.string()), -1) << c.name;
    EXPECT_EQ(boxes_, Texts{Key("MEDU_IMPORT_ILLEGALFILE2")}) << c.name;
  }
  ASSERT_EQ(file.Open(FilePath().string(), false), 1);
  // The same object reads the whole file after four failures, so an earlier error leaves nothing
  // behind that blocks it.
  EXPECT_EQ(file.SelectRows("").size(), rows.size());
  file.Close();
}

TEST_F(ExchangeTest, RowsAreKeptOncePerNameAndCodeWithTheirTextsUnchanged) {
  CStrategyFileDb& file = CStrategyFileDb::Instance();
  ASSERT_EQ(file.Open(FilePath().string(), true), 1);
  // The apostrophe in the name shows that a quote in a value does not end the SQL text early.
  Texts first = StoreRow("It's");
  first[QN2::FD_PASSWORD] = "";
  first[QN2::FD_EXPR] = "";
  file.InsertRow(first);
  Texts second = StoreRow("It's", "other source");
  file.InsertRow(second);  // same name and code: the first stays
  // The same store row under another code: the name lookup with "msi" further down must not find
  // it.
  Texts indicator = StoreRow("Ind");
  indicator[QN2::FD_CLS] = "lid";
  file.InsertRow(indicator);
  file.InsertRow(StoreRow("Zed"));
  EXPECT_EQ(file.SelectRow("It's", "msi"), first);
  EXPECT_EQ(file.SelectRow("it's", "msi"), Texts{}) << "names compare exactly";
  EXPECT_EQ(file.SelectRow("Ind", "msi"), Texts{});
  const auto& rows = file.SelectRows("");
  ASSERT_EQ(rows.size(), 3u);
  // "lid" sorts before "msi", so this row comes first although "It's" was written before it.
  EXPECT_EQ(rows[0][QN2::FD_CLS], "lid") << "grouped by code";
  EXPECT_EQ(rows[1][QN2::FD_CLS], "msi");
  // Wrong field counts write nothing.
  for (size_t count : {14u, 16u}) {
    // One field too few and one too many around the fifteen that a row must have.
    Texts row = StoreRow("Count");
    row.resize(count);
    EXPECT_EQ(What([&] { file.InsertRow(row); }), "field number wrong") << count;
  }
  EXPECT_EQ(file.SelectRow("Count", "msi"), Texts{});
  // An empty attribute value is no bits; a value that is no number is refused.
  Texts empty = StoreRow("NoBits");
  empty[QN2::FD_ATTRSET] = "";
  file.InsertRow(empty);
  EXPECT_EQ(file.SelectRow("NoBits", "msi")[QN2::FD_ATTRSET], "0");
  Texts bad = StoreRow("Bad");
  // Text after a number is refused as a whole: the 12 is not taken and the rest is not run as SQL.
  bad[QN2::FD_ATTRSET] = "12; drop table files";
  EXPECT_NE(What([&] { file.InsertRow(bad); }).find("Sqlite Error:  "), std::string::npos);
  // The rows are "It's", "Ind", "Zed" and "NoBits"; the duplicate and the refused rows have left
  // no trace.
  EXPECT_EQ(file.SelectRows("").size(), 4u);
  file.Close();
}

TEST_F(ExchangeTest, FailuresOfTheFileAreReportedByText) {
  CStrategyFileDb& file = CStrategyFileDb::Instance();
  // No file is open at this point, and each call has to say so by throwing instead of giving an
  // empty answer.
  EXPECT_EQ(What([&] { file.SelectRows(""); }), "output db was not inited");
  EXPECT_EQ(What([&] { file.InsertRow(StoreRow("A")); }), "output db was not inited");
  EXPECT_EQ(What([&] { file.GetControlValue("version"); }), "output db was not inited");
  // A missing file opened for reading is reported and not made.
  EXPECT_EQ(file.Open(FilePath("missing.dat").string(), false), -1);
  EXPECT_FALSE(fs::exists(FilePath("missing.dat")));
  EXPECT_EQ(What([&] { file.SelectRows(""); }), "output db was not inited");
  // A file that is no database opens; its first query fails with SQLite's text.
  std::ofstream(FilePath("text.dat")) << std::string(4096, 'x');
  // SQLite does not look into the file until the first statement, so the open itself reports
  // success.
  EXPECT_EQ(file.Open(FilePath("text.dat").string(), false), 1);
  EXPECT_NE(What([&] { file.SelectRows(""); }).find("Sqlite Error:  "), std::string::npos);
  // A database without the tables: the query names the missing table.
  Exec(FilePath("empty.dat"), "create table other(x)");
  // Opening with false adds no tables to an existing file, unlike opening with true, so the
  // missing table shows up in the query.
  EXPECT_EQ(file.Open(FilePath("empty.dat").string(), false), 1);
  EXPECT_NE(What([&] { file.SelectRows(""); }).find("no such table"), std::string::npos);
  // The catalogue stays usable after its errors.
  EXPECT_EQ(file.Open(FilePath().string(), true), 1);
  EXPECT_EQ(file.GetControlValue("version"), "1.0.0");
  file.Close();
}

// The eight digits are split 4-2-2. A missing date gives a dash, the text the dialogs' lists show
// for it.
TEST_F(ExchangeTest, ShownDates) {
  EXPECT_EQ(ShownStrategyDate("20261227"), "2026-12-27");
  EXPECT_EQ(ShownStrategyDate(""), " - ");
}

// ---- export

TEST_F(ExchangeTest, ExportWritesTheChosenStrategiesEncipheredInOrder) {
  StoreStrategy(StoreRow("B 100%", "source of B", "secret"));
  StoreStrategy(StoreRow("A", ""));
  CStrategyTransfer& transfer = CStrategyTransfer::Instance();
  // The names and the class texts belong together by position, so both lists need the same length
  // and order.
  transfer.SetNames({"B 100%", "A"});
  transfer.SetClassTexts({"Strategy", "Strategy"});
  EXPECT_EQ(transfer.Export(FilePath().string()), 1);
  // One progress line per strategy, "%" doubled, then the end.
  ASSERT_EQ(main_.lines.size(), 2u);
  // The percent sign is doubled in the line sent, as a text that will be used as a format needs
  // it; CProgressWnd::SetMessageText, for one, turns "100%%" back into "100%".
  EXPECT_EQ(main_.lines[0], qnlog::FillMessageText(Key("MEDD_EXPORT_PROGRESSMSG"), {"B 100%%", "Strategy"}));
  EXPECT_EQ(main_.closed, 1);
  EXPECT_EQ(boxes_, Texts{Key("MEDD_EXPORT_ENDMSG")});
  // Ordering by rowid shows the order of writing, which must be the chosen one (B before A) and
  // not the alphabetical one.
  const auto rows = Query(FilePath(), "select id, password, expr, prototype, desc from files order by rowid");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "B 100%");
  // The enciphered values are compared after deciphering, so the test does not depend on the exact
  // cipher text.
  EXPECT_EQ(DecryptWithBuiltInKey(rows[0][1]), "secret");
  EXPECT_EQ(DecryptWithBuiltInKey(rows[0][2]), "source of B");
  EXPECT_EQ(DecryptWithBuiltInKey(rows[0][3]), "proto(B 100%)");
  // The description is read back as it was stored: only password, source and prototype are
  // enciphered.
  EXPECT_EQ(rows[0][4], "desc 'quoted'");
  EXPECT_EQ(rows[1][0], "A");
  EXPECT_EQ(rows[1][1], "") << "empty values stay empty";
  EXPECT_EQ(rows[1][2], "");
}

TEST_F(ExchangeTest, ExportAddsToAFileAndKeepsItsRowOfTheSameName) {
  // This row is in the file before the export, with a source that differs from the store's, so the
  // comparison below shows which of the two was kept.
  WriteFile(FilePath(), {StoreRow("A", "the file's source")});
  StoreStrategy(StoreRow("A", "the store's source"));
  StoreStrategy(StoreRow("C"));
  CStrategyTransfer& transfer = CStrategyTransfer::Instance();
  transfer.SetNames({"A", "C", "Gone"});  // a name the store lacks writes nothing
  transfer.SetClassTexts({"S", "S", "S"});
  transfer.Export(FilePath().string());
  // Neither the name already in the file nor the one missing from the store brings up a box of its
  // own.
  EXPECT_EQ(boxes_, Texts{Key("MEDD_EXPORT_ENDMSG")});
  const auto rows = Query(FilePath(), "select id, expr from files order by id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(DecryptWithBuiltInKey(rows[0][1]), "the file's source");
  EXPECT_EQ(rows[1][0], "C");
}

TEST_F(ExchangeTest, ExportStopsAtAFileItCannotWriteAndAtACancel) {
  for (const char* id : {"A", "B", "C"}) StoreStrategy(StoreRow(id));
  CStrategyTransfer& transfer = CStrategyTransfer::Instance();
  transfer.SetNames({"A", "B", "C"});
  transfer.SetClassTexts({"S", "S", "S"});
  // Cancelled after the first line: one strategy written, the end still said.
  main_.cancelAfter = 1;
  // The line for A is answered 1 and the line for B -1, and a strategy is written only after its
  // line is accepted, so B and C stay out.
  transfer.Export(FilePath("cancel.dat").string());
  EXPECT_EQ(Query(FilePath("cancel.dat"), "select id from files"), (std::vector<Texts>{{"A"}}));
  EXPECT_EQ(boxes_, Texts{Key("MEDD_EXPORT_ENDMSG")});
  // A file that takes no strategy rows: the first write fails, nothing more
  // is tried and no end message is shown.
  main_.cancelAfter = 1000;
  main_.lines.clear();
  boxes_.clear();
  // This files table has only two of the fifteen columns, so the file opens but an insert of a
  // whole row fails.
  Exec(FilePath("foreign.dat"), "create table files (id text, cls text); create table controlfile (key, value)");
  transfer.Export(FilePath("foreign.dat").string());
  // A's line is sent, its write fails, and no line for B follows.
  EXPECT_EQ(main_.lines.size(), 1u);
  EXPECT_EQ(boxes_, Texts{Key("MEDE_EXPORT_READONLY")});
  EXPECT_EQ(types_.back(), 16u) << "the error icon";
  // A file that cannot be made: nothing exported, no end message.
  boxes_.clear();
  main_.lines.clear();
  transfer.Export((dir_ / "no such folder" / "x.dat").string());
  EXPECT_EQ(boxes_, Texts{Key("MEDE_EXPORT_INUSE")});
  EXPECT_TRUE(main_.lines.empty());
  // Three runs were made: the cancelled one, the one with the foreign file and the one whose file
  // could not be made. Even the last, which sent no line, sends the closing message.
  EXPECT_EQ(main_.closed, 3) << "the progress window is closed after each run";
}

// As the cases show, 9 stands for equal versions or a store without one, 1 for a file that is
// older or has no version, and -1 for a newer file. The case "prefix" shows that "1.0" counts as
// older than "1.0.0".
TEST_F(ExchangeTest, AppendVersionRule) {
  struct Case {
    const char* name;
    const char* storeVersion;  // nullptr: none
    const char* fileVersion;   // nullptr: no control row
    int result;
  } cases[] = {
      {"same", "1.0.0", "1.0.0", 9}, {"store empty", nullptr, "1.0.0", 9}, {"no row", "1.0.0", nullptr, 1},
      {"older", "1.0.1", "1.0.0", 1}, {"prefix", "1.0.0", "1.0", 1},        {"newer", "1.0.0", "1.1.0", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away the version that the previous case gave the store.
    Exec(dir_ / "store" / "usrdata2.db", "delete from controlfile");
    if (c.storeVersion)
      Exec(dir_ / "store" / "usrdata2.db",
           std::string("insert into controlfile values ('version', '") + c.storeVersion + "')");
    const fs::path path = FilePath(std::string(c.name) + ".dat");
    WriteFile(path, {});
    // WriteFile has put the row "1.0.0" in by opening the file; it is removed so that the case's
    // own version, or none, stands there.
    Exec(path, "delete from controlfile");
    if (c.fileVersion) Exec(path, std::string("insert into controlfile values ('version', '") + c.fileVersion + "')");
    boxes_.clear();
    EXPECT_EQ(CStrategyTransfer::Instance().CheckAppendVersion(path.string()), c.result);
    // The version results come without a box, even -1, so it is left to the caller to tell the
    // user.
    EXPECT_TRUE(boxes_.empty());
  }
  // A file that cannot be read as a database.
  std::ofstream(FilePath("junk.dat")) << std::string(4096, 'j');
  // A file that is no database at all gets another text than a damaged database does, though both
  // answer -1.
  EXPECT_EQ(CStrategyTransfer::Instance().CheckAppendVersion(FilePath("junk.dat").string()), -1);
  EXPECT_EQ(boxes_, Texts{Key("MEDE_EXPORT_INUSE")});
}

// ---- import

TEST_F(ExchangeTest, ImportAddsNewStrategiesAndAsksForExistingOnes) {
  // One name is new to the store and three are in it with the source "stored", so a changed source
  // tells that the file's row was taken.
  WriteFile(FilePath(), {StoreRow("New", "new source", "pw"), StoreRow("Old1", "file 1"), StoreRow("Old2", "file 2"),
                         StoreRow("Old3", "file 3")});
  for (const char* id : {"Old1", "Old2", "Old3"}) StoreStrategy(StoreRow(id, "stored"));
  // Import has no path argument: it reads from the strategy file that is open at the time of the
  // call.
  CStrategyFileDb::Instance().Open(FilePath().string(), false);
  CStrategyTransfer& transfer = CStrategyTransfer::Instance();
  transfer.SetNames({"New", "Old1", "Old2", "Old3"});
  transfer.SetClassTexts({"S", "S", "S", "S"});
  AnswerSameName({4});  // yes to all on the first question
  // One strategy added and three overwritten; overwriting counts as a success.
  EXPECT_EQ(transfer.Import(), 4);
  EXPECT_EQ(questions_, Texts{Filled("MEDU_IMPORT_SAME_FILE2", "Old1")}) << "one question";
  // The notice is sent for the added strategy only, not for the overwritten ones.
  EXPECT_EQ(main_.added, Texts{"New"});
  EXPECT_EQ(Stored("New")[QN2::FD_EXPR], "new source");
  // The right password is accepted after the import, so it was deciphered on the way from the file
  // into the store.
  EXPECT_TRUE(QN2::FileManager::GetInstance()->CheckPassword("New", "msi", "pw"));
  for (const char* id : {"Old1", "Old2", "Old3"}) EXPECT_NE(Stored(id)[QN2::FD_EXPR], "stored") << id;
  EXPECT_EQ(Stored("Old3")[QN2::FD_EXPR], "file 3");
  EXPECT_EQ(boxes_, Texts{Key("MEDD_IMPORT_ENDMSG")});
  EXPECT_FALSE(CStrategyFileDb::Instance().IsOpen()) << "the run closes the file";
  // The editor's notice holds the last overwrite only, zero-padded.
  auto block = platform::SharedMemory::Open("__ql2Editor_to_Orvane_Memory_File__");
  // The ASSERT keeps the test from mapping a block that the import did not make.
  ASSERT_TRUE(block);
  const char* bytes = static_cast<const char*>(block->MapView());
  ASSERT_NE(bytes, nullptr);
  // The code, the name and a flag, parted by bars. Each overwrite writes over the notice before
  // it, so Old1 and Old2 are gone.
  EXPECT_STREQ(bytes, "msi|Old3|1||");
  // The text is 12 characters long with its terminator at index 12, so index 13 is the first byte
  // behind it and must be zero as well.
  EXPECT_EQ(bytes[std::strlen("msi|Old1|1||") + 1], '\0');
  // The view was taken as const for reading, while UnmapView wants a plain pointer.
  block->UnmapView(const_cast<char*>(bytes));
}

// The buttons are 3 for yes, 1050 for no and 1051 for no to all. A "no" counts as a success
// although it changes nothing, so three refusals still give 3; a cancel ends the run with what was
// done before it.
TEST_F(ExchangeTest, ImportAnswersNoToAllCancelAndMissingNames) {
  struct Case {
    const char* name;
    std::vector<int> buttons;
    int succeeded;
    Texts changed;
    size_t questions;
  } cases[] = {
      {"no to all", {1051}, 3, {}, 1},
      {"no, then yes", {1050, 3, 1050}, 3, {"Old2"}, 3},
      {"cancel on the second", {3, IDCANCEL}, 1, {"Old1"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store, or the sources overwritten in the case before would be
    // counted again.
    Exec(dir_ / "store" / "usrdata2.db", "delete from files");
    WriteFile(FilePath(), {StoreRow("Old1", "file"), StoreRow("Old2", "file"), StoreRow("Old3", "file")});
    for (const char* id : {"Old1", "Old2", "Old3"}) StoreStrategy(StoreRow(id, "stored"));
    CStrategyFileDb::Instance().Open(FilePath().string(), false);
    CStrategyTransfer& transfer = CStrategyTransfer::Instance();
    transfer.SetNames({"Old1", "Old2", "Old3"});
    transfer.SetClassTexts({"S", "S", "S"});
    questions_.clear();
    boxes_.clear();
    AnswerSameName(c.buttons);
    EXPECT_EQ(transfer.Import(), c.succeeded);
    // With the cancel on Old2 only two questions come up: Old3 is not reached.
    EXPECT_EQ(questions_.size(), c.questions);
    Texts changed;
    for (const char* id : {"Old1", "Old2", "Old3"})
      if (Stored(id)[QN2::FD_EXPR] == "file") changed.emplace_back(id);
    // The list holds the names whose stored source is now the file's, so it shows exactly which
    // answers were taken as yes.
    EXPECT_EQ(changed, c.changed);
    // The end message comes after a cancel just as after a full run.
    EXPECT_EQ(boxes_, Texts{Key("MEDD_IMPORT_ENDMSG")});
    // Adding to an existing file keeps its rows, so the file is removed to let the next case start
    // with a new one.
    fs::remove(FilePath());
  }
  // A name the file holds under another code only, and a source that does
  // not decipher: the first is reported, the second imported as it stands.
  Texts indicator = StoreRow("Ind");
  // With the code "lid" in the file, the lookup for "msi" does not find this name.
  indicator[QN2::FD_CLS] = "lid";
  WriteFile(FilePath(), {indicator});
  Texts raw = StoreRow("Raw");
  CStrategyFileDb& file = CStrategyFileDb::Instance();
  // Opening with false only means that a missing file is not created; the insert further down
  // still writes to this one.
  file.Open(FilePath().string(), false);
  // This row is enciphered by hand because WriteFile would encipher the source too, and the source
  // has to stay undecipherable.
  raw[QN2::FD_PASSWORD] = EncryptWithBuiltInKey("pw");
  raw[QN2::FD_EXPR] = "not base64 at all";
  raw[QN2::FD_PROTOTYPE] = EncryptWithBuiltInKey("proto");
  file.InsertRow(raw);
  CStrategyTransfer& transfer = CStrategyTransfer::Instance();
  transfer.SetNames({"Ind", "Raw"});
  transfer.SetClassTexts({"S", "S"});
  boxes_.clear();
  // Raw alone counts; Ind is reported and the run goes on to the next name.
  EXPECT_EQ(transfer.Import(), 1);
  EXPECT_EQ(boxes_, (Texts{Filled("MEDE_IMPORT_NO_FILE", "Ind"), Key("MEDD_IMPORT_ENDMSG")}));
  const Texts stored = Stored("Raw");
  EXPECT_EQ(stored[QN2::FD_EXPR], "not base64 at all");
  // The fields are deciphered in the order password, source, prototype. The source fails, so the
  // prototype stays enciphered, while the password before it is already plain.
  EXPECT_EQ(stored[QN2::FD_PROTOTYPE], raw[QN2::FD_PROTOTYPE]) << "deciphering stopped at the source";
  EXPECT_TRUE(QN2::FileManager::GetInstance()->CheckPassword("Raw", "msi", "pw"));
}

TEST_F(ExchangeTest, ImportWithoutAnOpenFileReportsEachStrategy) {
  CStrategyTransfer& transfer = CStrategyTransfer::Instance();
  transfer.SetNames({"A", "B"});
  transfer.SetClassTexts({"S", "S"});
  EXPECT_EQ(transfer.Import(), 0);
  // The run does not stop at the first error: each name gets its own box, and the end message
  // follows.
  EXPECT_EQ(boxes_, (Texts{"output db was not inited", "output db was not inited", Key("MEDD_IMPORT_ENDMSG")}));
}

// ---- the dialogs

namespace {

// Runs a dialog modally; `drive` acts inside the loop and the dialog ends
// with what drive's actions end it with (or -99 when they did not).
INT_PTR RunModal(CDialog& dialog, const std::function<void(CDialog&)>& drive,
                 const std::function<std::optional<INT_PTR>(platform::mfc::ModalLoop&)>& nested = {}) {
  // Makes drive run once, on the dialog's own loop; without it, a second call for the same dialog
  // would repeat the clicks.
  bool driven = false;
  // Drive may open further dialogs from inside this hook. Their loops come back to the same hook
  // and are passed to nested, or cancelled if there is none.
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.window == &dialog && !driven) {
      driven = true;
      drive(dialog);
      // Ends a loop that drive left running. If a click has already ended the dialog, that result
      // is returned instead, so -99 means the dialog refused to close.
      return -99;
    }
    return nested ? nested(loop) : std::optional<INT_PTR>(IDCANCEL);
  });
  const INT_PTR result = dialog.DoModal();
  // The hook refers to local variables of this function, so the earlier one goes back before the
  // function returns.
  platform::mfc::SetModalHook(previous);
  return result;
}

// The message is sent, not posted, so the handler has finished when this returns and the lists can
// be checked at once.
void Click(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The name stands in column 1; column 0 holds the kind and column 2 the date.
Texts Names(const CListCtrl* list) {
  Texts names;
  for (int i = 0; i < list->GetItemCount(); ++i) names.emplace_back(list->GetItemText(i, 1).GetString());
  return names;
}

// The old selection is cleared first, because the dialogs select items themselves after a move.
void Select(CListCtrl* list, std::initializer_list<int> items) {
  for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, LVIS_SELECTED);
  for (int i : items) list->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

// Gives the first selected index, or -1 if nothing is selected.
int Selected(const CListCtrl* list) { return list->GetNextItem(-1, LVNI_SELECTED); }

std::string Text(CWnd* window) {
  CString text;
  window->GetWindowText(text);
  return text.GetString();
}

}  // namespace

TEST_F(ExchangeTest, ExportDialogMovesStrategiesBetweenItsLists) {
  // Stored out of order on purpose, so the sorted left list below is the dialog's doing.
  for (const char* id : {"D", "B", "A", "C"}) StoreStrategy(StoreRow(id));
  CStrategyExportDlg dialog(&main_);
  RunModal(dialog, [&](CDialog&) {
    CListCtrl* left = dialog.GetLeftList();
    CListCtrl* right = dialog.GetRightList();
    EXPECT_EQ(Names(left), (Texts{"A", "B", "C", "D"}));
    EXPECT_EQ(left->GetItemText(0, 0).GetString(), Key("MCTT_ALERT_STG_NAME"));
    EXPECT_EQ(left->GetItemText(0, 2).GetString(), std::string("2026-12-27"));
    // Two selected move in order; the item below the first becomes selected.
    Select(left, {0, 2});
    // Button 1043 moves the selected items to the right list.
    Click(dialog, 1043);
    EXPECT_EQ(Names(right), (Texts{"A", "C"}));
    EXPECT_EQ(Names(left), (Texts{"B", "D"}));
    // A and C have left, and B, which stood below A, is now item 0.
    EXPECT_EQ(Selected(left), 0);
    // Moving the last item selects the new last one.
    Select(left, {1});
    Click(dialog, 1043);
    // D was the last item; after it goes, B is the last one left, at index 0.
    EXPECT_EQ(Selected(left), 0);
    EXPECT_EQ(Names(left), Texts{"B"});
    // Back to the end of the left list.
    Select(right, {0});
    // Button 1045 moves back. A lands behind B, so the left list is not sorted again until a
    // reset.
    Click(dialog, 1045);
    EXPECT_EQ(Names(left), (Texts{"B", "A"}));
    Click(dialog, 1044);
    EXPECT_TRUE(Names(left).empty());
    // Button 1044 moves everything. The left list B, A is added behind C, D in the order it had.
    EXPECT_EQ(Names(right), (Texts{"C", "D", "B", "A"}));
    Click(dialog, 1043);  // nothing selected: nothing happens
    // Reset: every stored strategy on the left again, in name order.
    Click(dialog, 1046);
    EXPECT_EQ(Names(left), (Texts{"A", "B", "C", "D"}));
    EXPECT_TRUE(Names(right).empty());
  });
}

TEST_F(ExchangeTest, ExportDialogOkChecksTheChoiceAndTheFile) {
  StoreStrategy(StoreRow("A"));
  // Refusals keep the dialog open.
  struct Case {
    // One case for each refusal: the auto-order answer of the main window, an empty right list and
    // an empty path field.
    const char* name;
    int autoOrder;
    bool choose;
    const char* path;
    const char* key;
  } cases[] = {{"auto ordering", 1, true, "x", "MSBU_ERROR_AUTOORDER"},
               {"nothing chosen", 0, false, "x", "MEDE_EXPORT_NO_SELECT"},
               {"no file", 0, true, nullptr, "MEDE_EXPORT_NO_TARGET"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_.autoOrder = c.autoOrder;
    boxes_.clear();
    CStrategyExportDlg dialog(&main_);
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                         // Without this click the right list stays empty, which is what the case
                         // "nothing chosen" needs.
                         if (c.choose) Click(d, 1044);
                         if (c.path) d.GetDlgItem(1042)->SetWindowText(c.path);
                         Click(d, IDOK);
                       }),
              -99);
    EXPECT_EQ(boxes_, Texts{Key(c.key)});
  }
  main_.autoOrder = 0;
  // The chosen file gets ".dat" unless it ends so in any case.
  for (const char* typed : {"out", "OUT.DaT"}) {
    CStrategyExportDlg dialog(&main_);
    const std::string path = (dir_ / typed).string();
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                         Click(d, 1044);
                         d.GetDlgItem(1042)->SetWindowText(path.c_str());
                         Click(d, IDOK);
                       }),
              IDOK);
    // "OUT.DaT" already ends in the extension when case is ignored, so its path stays as typed;
    // "out" gets the ending.
    const std::string expected = std::string(typed) == "out" ? path + ".dat" : path;
    EXPECT_EQ(dialog.GetTargetPath().GetString(), expected);
    // OK hands the names and the path to the shared transfer object, from which an export takes
    // them.
    EXPECT_EQ(CStrategyTransfer::Instance().GetNames(), Texts{"A"});
    EXPECT_EQ(CStrategyTransfer::Instance().GetFilePath(), expected);
  }
}

TEST_F(ExchangeTest, ExportDialogBrowseOverwritesOrAddsByTheFilesVersion) {
  StoreStrategy(StoreRow("A"));
  WriteFile(FilePath("same.dat"), {});
  WriteFile(FilePath("old.dat"), {});
  // Without its version row this file may not be added to, while same.dat keeps the version and
  // may.
  Exec(FilePath("old.dat"), "delete from controlfile");
  // The answer only matters if the question comes up: new.dat does not exist, so nothing is asked
  // and its 0 is not used.
  struct Case {
    const char* file;
    int answer;  // of the overwrite-or-add question: IDOK add, 3 overwrite, IDCANCEL
    const char* shown;
    bool overwrite;
    const char* box;
  } cases[] = {
      {"new.dat", 0, "new.dat", false, nullptr},         {"same.dat", IDOK, "same.dat", false, nullptr},
      {"same.dat", 3, "same.dat", true, nullptr},        {"same.dat", IDCANCEL, "", false, nullptr},
      {"old.dat", IDOK, "", false, "MEDT_VERSION_NOT_APPEND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.answer));
    boxes_.clear();
    CStrategyExportDlg dialog(&main_);
    const std::string path = FilePath(c.file).string();
    RunModal(
        dialog, [&](CDialog& d) { Click(d, 1041); },
        [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
          // The browse button opens the file dialog first, which is known by its loop kind. The
          // overwrite question follows in a loop of its own.
          if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
            EXPECT_FALSE(loop.fileDialog->m_bOpenFileDialog);
            EXPECT_EQ(loop.fileDialog->m_strDefExt.GetString(), std::string("dat"));
            // The path is put in as if the user had picked it, and IDOK then accepts the dialog.
            loop.fileDialog->SetPathName(path.c_str());
            return IDOK;
          }
          if (auto* question = dynamic_cast<COverwriteOrAddDlg*>(loop.window)) {
            question->SendMessage(WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), 0);
            // The click has ended the question, so the hook leaves its result alone.
            return std::nullopt;
          }
          return IDCANCEL;
        });
    // An empty text in the case stands for an empty path field: a cancelled question or a refused
    // version does not take the chosen file over.
    EXPECT_EQ(dialog.GetTargetPath().GetString(), std::string(*c.shown ? path : ""));
    EXPECT_EQ(dialog.IsOverwrite(), c.overwrite);
    EXPECT_EQ(boxes_, c.box ? Texts{Key(c.box)} : Texts{});
  }
  // Overwrite deletes the old file on OK.
  CStrategyExportDlg dialog(&main_);
  const std::string path = FilePath("same.dat").string();
  EXPECT_EQ(RunModal(
                dialog,
                [&](CDialog& d) {
                  // The order matters: the browse sets the path and the overwrite mark, the next
                  // click fills the right list, and OK needs both.
                  Click(d, 1041);
                  Click(d, 1044);
                  Click(d, IDOK);
                },
                [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
                  if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
                    loop.fileDialog->SetPathName(path.c_str());
                    return IDOK;
                  }
                  if (auto* question = dynamic_cast<COverwriteOrAddDlg*>(loop.window)) {
                    question->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
                    return std::nullopt;
                  }
                  return IDCANCEL;
                }),
            IDOK);
  // Only the dialog ran here and no export, so the file stays gone after OK has deleted it.
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ExchangeTest, ImportDialogListsTheFileAndPostsItsEnding) {
  // "One" has no date and stands second, so the checks below see both the dash and the file's own
  // order, Two before One.
  WriteFile(FilePath(), {StoreRow("Two"), StoreRow("One", "x", "", "")});
  CStrategyImportDlg dialog("", &main_);
  // The dialog is modeless. DoModal gives no result here, so it reports its ending to the main
  // window by a message.
  ASSERT_TRUE(dialog.Create(CStrategyImportDlg::IDD, &main_));
  EXPECT_EQ(Text(dialog.GetDlgItem(1057)), Filled("MEDU_IMPORT_SELECTMSG", "dat"));
  EXPECT_FALSE(dialog.GetLeftList()->IsWindowEnabled()) << "no file yet";
  // OK without a choice says so.
  Click(dialog, IDOK);
  EXPECT_EQ(boxes_, Texts{Key("MEDU_IMPORT_NO_SELECT")});
  // Enter in the path field loads the file; elsewhere it presses nothing.
  CWnd* edit = dialog.GetDlgItem(1042);
  edit->SetWindowText(FilePath().c_str());
  // Typing a path is enough to enable the list; the rows come only when the file is loaded.
  EXPECT_TRUE(dialog.GetLeftList()->IsWindowEnabled());
  edit->SetFocus();
  QTest::keyClick(edit->GetWidget(), Qt::Key_Return);
  EXPECT_EQ(Names(dialog.GetLeftList()), (Texts{"Two", "One"}));
  EXPECT_EQ(dialog.GetLeftList()->GetItemText(1, 2).GetString(), std::string(" - "));
  // With the focus on a button, Enter must not act as OK. The pump delivers anything that was
  // posted, so an empty importDone proves that nothing was.
  dialog.GetDlgItem(1043)->SetFocus();
  boxes_.clear();
  QTest::keyClick(dialog.GetDlgItem(1043)->GetWidget(), Qt::Key_Return);
  platform::PumpThreadMessages();
  EXPECT_TRUE(main_.importDone.empty());
  // "<<-" reloads the whole file and empties the right list.
  Click(dialog, 1044);
  EXPECT_EQ(Names(dialog.GetRightList()).size(), 2u);
  Click(dialog, 1046);
  EXPECT_EQ(Names(dialog.GetLeftList()).size(), 2u);
  EXPECT_TRUE(Names(dialog.GetRightList()).empty());
  // OK hands the choice over and posts one ending; Cancel posts the other.
  Select(dialog.GetLeftList(), {1});
  Click(dialog, 1043);
  Click(dialog, IDOK);
  // The ending is posted, so it reaches the main window only when the queue is run.
  platform::PumpThreadMessages();
  EXPECT_EQ(main_.importDone, std::vector<int>{1});
  EXPECT_EQ(CStrategyTransfer::Instance().GetNames(), Texts{"One"});
  EXPECT_EQ(CStrategyTransfer::Instance().GetFilePath(), FilePath().string());
  Click(dialog, IDCANCEL);
  platform::PumpThreadMessages();
  // The value 1 came from OK and 2 from Cancel; both are there because the dialog still exists
  // after OK.
  EXPECT_EQ(main_.importDone, (std::vector<int>{1, 2}));
  // Cancel also closes the strategy file that loading had opened.
  EXPECT_FALSE(CStrategyFileDb::Instance().IsOpen());
  // A file that is no strategy file is refused and the list keeps its items.
  std::ofstream(FilePath("junk.dat")) << std::string(4096, 'j');
  boxes_.clear();
  edit->SetWindowText(FilePath("junk.dat").c_str());
  Click(dialog, 1046);
  EXPECT_EQ(boxes_, Texts{Key("MEDU_IMPORT_ILLEGALFILE")});
  // "One" was moved to the right list earlier, so "Two" is what the left list held before the
  // refused file.
  EXPECT_EQ(Names(dialog.GetLeftList()), Texts{"Two"});
  dialog.DestroyWindow();
}

// Buttons 3 and 4 overwrite, 1050 and 1051 do not; the second of each pair sets m_nAll so the
// answer holds for the rest of the run. Each of the four ends with IDOK, so a "no" is told from a
// cancel by the result and not by m_nOverwrite.
TEST_F(ExchangeTest, SameNameQuestionAnswers) {
  struct Case {
    int button;
    INT_PTR result;
    int overwrite, all;
  } cases[] = {{3, IDOK, 1, 0}, {4, IDOK, 1, 1}, {1050, IDOK, 0, 0}, {1051, IDOK, 0, 1}, {IDCANCEL, IDCANCEL, 0, 0}};
  for (const Case& c : cases) {
    CImportSameNameDlg dialog("Name 100%", "S", &main_);
    EXPECT_EQ(RunModal(dialog, [&](CDialog& d) { Click(d, c.button); }), c.result) << c.button;
    EXPECT_EQ(dialog.m_nOverwrite, c.overwrite) << c.button;
    EXPECT_EQ(dialog.m_nAll, c.all) << c.button;
    // The percent sign in the name is shown as it is: this text is not used as a format.
    EXPECT_EQ(dialog.GetQuestion().GetString(), Filled("MEDU_IMPORT_SAME_FILE2", "Name 100%"));
  }
  // Enter answers "no"; Escape cancels.
  for (auto [key, result] : {std::pair{Qt::Key_Return, IDOK}, std::pair{Qt::Key_Escape, IDCANCEL}}) {
    CImportSameNameDlg dialog("N", "S", &main_);
    // The key goes to button 1050, so Enter presses that button and gives its IDOK, while Escape
    // ends the dialog as a cancel would.
    EXPECT_EQ(RunModal(dialog, [&](CDialog& d) { QTest::keyClick(d.GetDlgItem(1050)->GetWidget(), key); }), result);
    EXPECT_EQ(dialog.m_nOverwrite, 0);
    EXPECT_EQ(dialog.m_nAll, 0);
  }
}

// ---- the progress window

TEST_F(ExchangeTest, ProgressWindowShowsThePercentageAndCancels) {
  CProgressWnd window(&main_, "Working", TRUE);
  ASSERT_TRUE(window.GetSafeHwnd());
  EXPECT_TRUE(window.GetStyle() & WS_VISIBLE);
  // Range 0 to 3 in steps of 1, so the three steps reach the end exactly.
  window.SetRange(0, 3, 1);
  Texts titles;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window.StepIt(), i) << "the previous position";
    titles.push_back(Text(&window));
  }
  // The share is rounded, not cut: 2 of 3 is 66.7 and shows as 67.
  EXPECT_EQ(titles, (Texts{"Working [33%]", "Working [67%]", "Working [100%]"}));
  window.SetRange(5, 5, 1);
  window.SetPos(9);
  // A range of no length shows 0% whatever the position, so there is no division by its zero
  // width.
  EXPECT_EQ(Text(&window), "Working [0%]");
  window.SetMessageText("100%% of %s", "it");
  // The text is a printf format, so a percent sign in a plain text has to be doubled by the
  // caller.
  EXPECT_EQ(window.GetMessageText().GetString(), std::string("100% of it"));
  window.SetMessageText("%s", std::string(600, 'x').c_str());
  // Longer texts are cut: of 600 characters 511 remain.
  EXPECT_EQ(window.GetMessageText().GetLength(), 511);
  // Escape cancels like the button; the place is remembered.
  window.SetWindowPos(nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  QTest::keyClick(window.GetDlgItem(CProgressWnd::kCancelId)->GetWidget(), Qt::Key_Escape);
  // Cancelling sets the mark and hides the window but does not destroy it, so its state can still
  // be read.
  EXPECT_TRUE(window.Cancelled());
  EXPECT_FALSE(window.GetStyle() & WS_VISIBLE);
  // The place went into the profile when the window was cancelled, under the keys that the next
  // window reads.
  EXPECT_EQ(app_->GetProfileInt("Settings", "X", -1), 40u);
  EXPECT_EQ(app_->GetProfileInt("Settings", "Y", -1), 50u);
  // A new window comes up at the remembered place; one off the screen is centred.
  {
    CProgressWnd again(&main_, "Again", FALSE);
    CRect rect;
    again.GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(40, 50));
    again.m_bCancelled = 0;
  }
  // Ten pixels past the right edge of the screen, so the remembered place can no longer be used.
  app_->WriteProfileInt("Settings", "X", GetSystemMetrics(SM_CXSCREEN) + 10);
  // The main window where a window centred over it fits on the screen
  // (one at the screen's corner would push it past the edge, and centred
  // windows stay on the screen).
  main_.MoveWindow(300, 300, 100, 100);
  CProgressWnd centred(&main_, "Centred", FALSE);
  CRect rect;
  centred.GetWindowRect(&rect);
  // The main window starts at 300 and is 100 wide, so its middle is 300 + 50 = 350. One pixel is
  // allowed for rounding when a size is odd.
  EXPECT_NEAR(rect.CenterPoint().x, 350, 1) << "over the main window";
  EXPECT_NEAR(rect.CenterPoint().y, 350, 1);
}

TEST_F(ExchangeTest, ProgressWindowLooksRight) {
  CProgressWnd window(&main_, "Export", TRUE);
  // With four steps and one taken, the picture shows a bar that is partly filled.
  window.SetRange(0, 4, 1);
  const std::string line =
      qnlog::FillMessageText(FGetIdMsg("MEDD_EXPORT_PROGRESSMSG"), {"Moving average cross", FGetIdMsg("MCTT_ALERT_STG_NAME")});
  window.SetMessageText("%s", line.c_str());
  window.StepIt();
  // The picture is kept outside the test's own directory, which TearDown deletes.
  const QImage picture = KeepPicture(window, fs::path(QN_BIN_DIR).parent_path() / "rt" / "progress_window.png");
  EXPECT_GT(picture.width(), 300);
}

TEST_F(ExchangeTest, ExchangeDialogsLookRight) {
  for (const char* id : {"Breakout", "Channel", "MA cross"}) StoreStrategy(StoreRow(id));
  const fs::path out = fs::path(QN_BIN_DIR).parent_path() / "rt";
  CStrategyExportDlg exportDialog(&main_);
  RunModal(exportDialog, [&](CDialog& d) {
    // One strategy is moved over, so both lists have items in the picture.
    Select(exportDialog.GetLeftList(), {1});
    Click(d, 1043);
    d.GetDlgItem(1042)->SetWindowText("/home/user/Documents/strategies.dat");
    const QImage picture = KeepPicture(d, out / "export_dialog.png");
    EXPECT_GT(picture.height(), 300);
  });
  WriteFile(FilePath(), {StoreRow("Breakout"), StoreRow("Trend")});
  CStrategyImportDlg importDialog(FilePath().c_str(), &main_);
  ASSERT_TRUE(importDialog.Create(CStrategyImportDlg::IDD, &main_));
  // The path given to the constructor does not load the file by itself here; this call fills the
  // left list.
  importDialog.RefreshFromFile();
  importDialog.ShowWindow(SW_SHOW);
  KeepPicture(importDialog, out / "import_dialog.png");
  EXPECT_EQ(Names(importDialog.GetLeftList()).size(), 2u);
  importDialog.DestroyWindow();
}

// ---- window pictures

TEST_F(ExchangeTest, APictureHasTheWindowsOuterSizeAndSavesByFormat) {
  // Static, because the window class registered with this brush goes on using its handle after the
  // test returns.
  static CBrush red;
  if (!red.GetSafeHandle()) red.CreateSolidBrush(RGB(200, 30, 30));
  CWnd window;
  // The caption makes the outer size larger than the client area, so a picture of the client area
  // alone would fail the size checks.
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(red.GetSafeHandle())), "shot",
                              WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 160, 90, nullptr, nullptr));
  window.UpdateWindow();
  CPictureCapture* capture = CPictureCapture::Instance();
  EXPECT_EQ(capture, CPictureCapture::Instance());
  CDC memory;
  CBitmap bitmap;
  CRect rect;
  // Returns the object that the memory context held before the bitmap was selected into it; the
  // caller has to select it back.
  CGdiObject* previous = capture->CaptureWindowBitmap(&window, &memory, &bitmap, &rect);
  ASSERT_TRUE(bitmap.GetSafeHandle());
  CRect outer;
  window.GetWindowRect(&outer);
  EXPECT_EQ(rect, outer);
  BITMAP info{};
  bitmap.GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, outer.Width());
  EXPECT_EQ(info.bmHeight, outer.Height());
  // Takes the bitmap out of the context before saving, since GDI does not let a selected bitmap be
  // read out as DIB bits.
  memory.SelectObject(previous);
  const struct {
    const char* name;
    // The first two bytes tell the formats apart, so the check does not rely on the file's name.
    std::string magic;
  } files[] = {{"shot.bmp", "BM"}, {"shot.jpg", "\xFF\xD8"}};
  for (const auto& f : files) {
    const fs::path path = FilePath(f.name);
    const int saved = f.magic == "BM" ? capture->SaveWindowAsBmp(&window, &bitmap, path.c_str())
                                      : capture->SaveWindowAsJpeg(&window, &bitmap, path.c_str());
    EXPECT_NE(saved, 0) << f.name;
    std::ifstream in(path, std::ios::binary);
    std::string head(2, '\0');
    in.read(head.data(), 2);
    EXPECT_EQ(head, f.magic) << f.name;
  }
  // A window that does not exist gives no picture.
  CWnd none;
  CDC otherMemory;
  CBitmap otherBitmap;
  // The result is null and the bitmap stays without a handle, so a caller can test for either.
  EXPECT_EQ(capture->CaptureWindowBitmap(&none, &otherMemory, &otherBitmap, &rect), nullptr);
  EXPECT_FALSE(otherBitmap.GetSafeHandle());
  window.DestroyWindow();
}
