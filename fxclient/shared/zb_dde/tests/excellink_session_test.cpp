// The Excel link screen 1140 of the installation, opened behind the real
// session: its grids hold the master's symbols and the market's six linked
// fields; a choice of symbols and fields becomes a workbook of link
// formulas with its header labels, which the spreadsheet (ddeclient) links
// and then follows with live rates; a choice the sheet cannot take shows
// its message and writes nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RatesSession.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "qntest/WorkbookSheet.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_dde/ExcelLink.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_shm/ZBShm.h"

namespace {

QNTEST_QT_APPLICATION();
// GoogleTest takes ownership of the environment and sets it up before the first test; the pointer
// only gives the registration a place to run during static initialisation.
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("VerUpdate", {{"Download", "FALSE"}}), QN_FX_HOME));

using ddetest::RatesService;
using ordersession::In;
using sessiontest::PumpUntil;

// What a message box of the screen said.
struct Box {
  std::string caption, text;
};

// Cuts the screen off from the desktop: workbook launches go to a hook and message boxes are
// answered by code, and both are recorded. A test drives the controls, calls Write() and then
// looks at opened_ and boxes_.
class ExcelLinkScreen : public RatesService {
 protected:
  void SetUp() override {
    RatesService::SetUp();
    if (HasFatalFailure()) return;
    // Each launch is recorded as "verb target". launches_ is read at call time, so a test can
    // still change it after SetUp to play a desktop where the launch fails.
    previousShell_ = platform::mfc::SetShellHook([this](const CString& verb, const CString& target, const CString&) {
      opened_.push_back(std::string(verb.GetString()) + " " + target.GetString());
      return launches_ ? TRUE : FALSE;
    });
    // Answers each message box with IDOK; without it the write handler would wait in the modal
    // loop for a user. It is set before the screen opens, so boxes shown during opening are
    // answered too.
    onModal_ = [this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* box = ordertest::ScreenOfLoop(loop);
      std::string text = TextOf(In(box, "Message"));
    while (!text.empty() && text.back() == ' ') text.pop_back();  // the box pads its text
    boxes_.push_back({TextOf(In(box, "capTitle")), text});
      // Saves a picture only when a test named one, and clears the name so that later boxes do not
      // overwrite the file.
      if (!boxPicture_.empty() && loop.window && loop.window->GetWidget()) {
        QWidget* widget = loop.window->GetWidget();
        widget->show();
        QCoreApplication::processEvents();
        widget->grab().toImage().save(QString::fromStdString((Folder() / boxPicture_).string()));
        boxPicture_.clear();
      }
      return IDOK;
    };
    OpenDialog("scr\\FXF1140.zsx");
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be taken out before the fixture is destroyed.
    platform::mfc::SetShellHook(previousShell_);
    RatesService::TearDown();
  }
  static std::filesystem::path Folder() {
    const auto folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    return folder;
  }
  // Control texts are Shift-JIS; converting them lets the tests compare with UTF-8 literals.
  static std::string TextOf(IUXControl* control) {
    return platform::SjisToUtf8(zb_ctl::ControlText(control, &IUXControl::get_Text));
  }
  // Returns a borrowed pointer. QueryInterface adds a reference that is given back at once, so the
  // grid lives only as long as the screen holds it; callers must neither release it nor keep it
  // past the screen. Null when the part or the grid is missing.
  IUXCtlGrid* Grid(const char* part) {
    IUXControl* grid = In(In(root_, part), "grid01");
    IUXCtlGrid* typed = nullptr;
    if (grid) grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&typed));
    if (typed) typed->Release();
    return typed;
  }
  // Borrowed in the same way as the grid: valid while the screen is open, and null without a grid.
  IUXDataRecordset* Rows(const char* part) {
    IUXDataRecordset* rows = nullptr;
    if (IUXCtlGrid* grid = Grid(part)) grid->GetRecordsetPtr(&rows);
    if (rows) rows->Release();
    return rows;
  }
  std::string Column(const char* part, LONG record, LONG column) {
    unsigned char* data = nullptr;
    LONG length = 0;
    if (!Rows(part) || Rows(part)->GetData(record, column, &data, &length) != S_OK || !data) return "<none>";
    return platform::SjisToUtf8(std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length)));
  }
  // Selects records (from 0) of a grid, as clicks with the control key do.
  void Select(const char* part, std::initializer_list<LONG> records) {
    // Grid positions count from 1, so record 0 is position 1. Selections add up across calls, and
    // a test that needs a fresh choice clears the grid first.
    for (LONG r : records) Grid(part)->SetSelectPos(r + 1);
  }
  void SetCell(const char* text) {
    BSTR wide = SysAllocStringSjis(text);
    In(root_, "editCellNumber")->put_Text(wide);
    SysFreeString(wide);
  }
  void Check(const char* name, bool on) {
    IUXCtlCheck* check = nullptr;
    In(root_, name)->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check));
    check->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
    check->Release();
  }
  // Sets the radio button and then calls its handler directly, so the tests do not depend on
  // put_Checked calling it. A name other than "rdoNewFile" gets the open-workbook handler.
  void Choose(const char* radio) {
    IUXCtlRadio* r = nullptr;
    In(root_, radio)->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&r));
    r->put_Checked(VARIANT_TRUE);
    r->Release();
    using Handler = int (*)(IUXControl*);
    const Handler handler = std::string(radio) == "rdoNewFile" ? Handler(&SCR1140_OnRdoNewFile) : &SCR1140_OnRdoOpenedFile;
    handler(In(root_, radio));
  }
  // The handler answers 1 for a refused choice as well, so a test must judge the outcome by the
  // boxes, the launches and the last workbook's path.
  int Write() { return SCR1140_OnBtnExcelWrite(In(root_, "btnWrite")); }

  std::vector<std::string> opened_;
  bool launches_ = true;  // the desktop has a program for the workbook
  std::vector<Box> boxes_;
  std::string boxPicture_;
  platform::mfc::ShellHook previousShell_;
};

TEST_F(ExcelLinkScreen, TheGridsHoldTheMastersSymbolsAndTheSixLinkedFields) {
  // This is the live master, not a copy; the next test changes it through the same pointer.
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  ASSERT_NE(Rows("Excel1"), nullptr);
  LONG symbols = 0, fields = 0;
  Rows("Excel1")->get_RecordCount(&symbols);
  ASSERT_EQ(symbols, static_cast<LONG>(master->size()));
  EXPECT_EQ(Column("Excel1", 0, 0), master->front().szCode);
  EXPECT_EQ(Column("Excel1", 0, 1), platform::SjisToUtf8(master->front().szDisplayName));
  Rows("Excel2")->get_RecordCount(&fields);
  ASSERT_EQ(fields, 6);
  const char* names[] = {"CURRENCY_CODE", "BID", "ASK", "LAST", "CHANGE", "UPDATE_TIME"};
  const char* labels[] = {"通貨ペア", "売気配", "買気配", "現在値", "前日比", "更新時刻"};
  for (LONG i = 0; i < 6; ++i) {
    // Column 0 holds the label the user sees, column 1 the field name that goes into the formula.
    EXPECT_EQ(Column("Excel2", i, 1), names[i]) << i;
    EXPECT_EQ(Column("Excel2", i, 0), labels[i]) << i;
  }
  IUXControl* combo = In(root_, "cmbFileName");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->IsState(NST_DISABLE), S_OK) << "the workbook list waits for the open-workbook choice";
  // This selection is only for the picture; nothing is checked after it.
  Select("Excel1", {0, 2});
  Select("Excel2", {1, 2});
  Picture("fx1140_choice.png");
}

// A master listing its pairs under two markets (the VMOTC edition's OTC
// market and, for its chart, the exchange): the symbol grid lists each
// pair once, in the master's order.
TEST_F(ExcelLinkScreen, APairListedUnderTwoMarketsIsListedOnce) {
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  ASSERT_TRUE(master && !master->empty());
  // A copy, for two reasons: appending to the master while looping over it would invalidate the
  // iterators, and the test needs the original order to compare with.
  const std::vector<_ST_FXCODE> once = *master;
  for (_ST_FXCODE code : once) {
    // Gives the duplicate another market: '1' becomes '2' and any other division becomes '1', so a
    // pair under '3' is listed again under '1'.
    code.szMarketDivision[0] = code.szMarketDivision[0] == '1' ? '2' : '1';
    master->push_back(code);
  }
  // The screen opened in SetUp filled its grid from the unchanged master, so it has to be closed
  // and opened again to see the added entries.
  utltest::EndScreen(dialog_);
  dialog_->Release();
  dialog_ = nullptr;
  OpenDialog("scr\\FXF1140.zsx");
  LONG symbols = 0;
  ASSERT_NE(Rows("Excel1"), nullptr);
  Rows("Excel1")->get_RecordCount(&symbols);
  // The master now has twice as many entries, but the grid must show the original number.
  ASSERT_EQ(symbols, static_cast<LONG>(once.size()));
  for (LONG i = 0; i < symbols; ++i) EXPECT_EQ(Column("Excel1", i, 0), once[static_cast<size_t>(i)].szCode) << i;
}

TEST_F(ExcelLinkScreen, AChoiceBecomesAWorkbookOfLinksThatTheSpreadsheetFollows) {
  Select("Excel1", {0, 1});  // the master's first two symbols
  Select("Excel2", {1, 2});  // BID, ASK
  Check("chkHeader", true);
  // With a header and two symbols by two fields, the block is B3:C5: labels in row 3, the symbols
  // in rows 4 and 5.
  SetCell("B3");
  ASSERT_EQ(Write(), 1);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
  ASSERT_EQ(opened_.size(), 1u) << "the new workbook goes to the desktop's program";
  const std::string path = zb_dde::LastWorkbookPath();
  EXPECT_EQ(opened_.front(), "open " + path);
  const std::string sheet = qntest::SheetXml(path), strings = qntest::SharedStringsXml(path);
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  const std::string first = master->at(0).szCode, second = master->at(1).szCode;
  for (const std::string& formula : {"LXSED|'3" + first + "'!BID", "LXSED|'3" + first + "'!ASK",
                                     "LXSED|'3" + second + "'!BID", "LXSED|'3" + second + "'!ASK"}) {
    // The writer may store the apostrophes around the topic as they are or as an XML entity. Both
    // mean the same formula, so either is accepted.
    std::string escaped;
    for (char c : formula) escaped += c == '\'' ? std::string("&apos;") : std::string(1, c);
    EXPECT_TRUE(sheet.find("<f>" + formula + "</f>") != std::string::npos ||
                sheet.find("<f>" + escaped + "</f>") != std::string::npos)
        << formula;
  }
  EXPECT_NE(sheet.find("r=\"B4\""), std::string::npos) << "the first symbol's row follows the header";
  // C5 is the block's last cell: second symbol, second field.
  EXPECT_NE(sheet.find("r=\"C5\""), std::string::npos);
  EXPECT_EQ(sheet.find("r=\"B6\""), std::string::npos) << "nothing beyond the block";
  EXPECT_NE(qntest::WorkbookEntry(path, "xl/styles.xml").find("C0C0C0"), std::string::npos) << "the silver header";
  EXPECT_NE(sheet.find("<cols>"), std::string::npos) << "the block's columns have their width";
  EXPECT_NE(strings.find("売気配"), std::string::npos);
  EXPECT_NE(strings.find("買気配"), std::string::npos);

  // The spreadsheet opens the workbook: every formula links, and a pushed
  // rate reaches its cells.
  qntest::PeerProcess& client = Client();
  client.Command("workbook " + path);
  std::vector<std::string> lines;
  // Four link lines, one per formula, and then the summary line with their number.
  for (int i = 0; i < 5; ++i) lines.push_back(client.NextLine());
  EXPECT_EQ(lines.back(), "workbook 4");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)].rfind("link 3", 0), 0u) << lines[static_cast<size_t>(i)];
  EXPECT_NE(lines[0].find(" ok"), std::string::npos) << lines[0];
  // The service runs on this thread, so it can take in the quote only while the test pumps. The
  // item's text stays empty until the quote's answer has filled it.
  ASSERT_TRUE(PumpUntil([&] { return Item(("3" + first).c_str(), "BID") && *Item(("3" + first).c_str(), "BID")->GetData(); }, 30000));
  // Called once for each of the two linked symbols. A rate pushed before the registrations are
  // answered might not reach both cells.
  ASSERT_TRUE(Registered());
  ASSERT_TRUE(Registered());
  Peer("push rate 3 " + first + " 123.456 123.460");
  // The registrations' own answers may be advised first.
  bool bid = false, ask = false;
  // Bid and ask may come in either order and between other advises, so lines are read until both
  // were seen. An empty line ends the wait and lets the checks below fail.
  for (std::string line = client.NextLine(); !line.empty(); line = client.NextLine()) {
    bid = bid || line == "advise 3" + first + " BID 123.456";
    ask = ask || line == "advise 3" + first + " ASK 123.460";
    if (bid && ask) break;
  }
  EXPECT_TRUE(bid);
  EXPECT_TRUE(ask);
}

// A desktop without a spreadsheet program to open the new workbook: the
// user is told the spreadsheet could not be made, as when none starts.
TEST_F(ExcelLinkScreen, AWorkbookNoProgramOpensIsToldAsTheSpreadsheetNotMade) {
  launches_ = false;
  Select("Excel1", {0});
  Select("Excel2", {1});
  SetCell("A1");
  boxPicture_ = "fx1140_noprogram.png";
  ASSERT_EQ(Write(), 1);
  // The launch is recorded even though it fails: the file is written first, and only then does the
  // screen report the error.
  ASSERT_EQ(opened_.size(), 1u) << "the workbook was offered to the desktop";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "Excelリンク");
  EXPECT_EQ(boxes_[0].text, "Excel生成に失敗しました。");
}

TEST_F(ExcelLinkScreen, AChoiceTheSheetCannotTakeShowsItsMessageAndWritesNothing) {
  struct Case {
    const char* name;
    // The arrays behind these lists live as long as `cases`, because the elements are initialised
    // in place.
    std::initializer_list<LONG> symbols, fields;
    const char* cell;
    const char* rdo;
    const char* text;  // UTF-8
    const char* picture;
  } cases[] = {
      {"nothing chosen", {}, {}, "A1", "rdoNewFile", "通貨ペアと項目を選択してください。", "fx1140_nothing.png"},
      {"fields without symbols", {}, {1}, "A1", "rdoNewFile", "通貨ペアを選択してください。", nullptr},
      {"symbols without fields", {0}, {}, "A1", "rdoNewFile", "項目を選択してください。", nullptr},
      {"a start cell of row 0", {0}, {1}, "A0", "rdoNewFile", "指定したセルを確認してください。", "fx1140_badcell.png"},
      {"a column beyond IV", {0}, {1}, "IW1", "rdoNewFile", "指定したセルを確認してください。", nullptr},
      {"a block beyond the last row", {0, 1}, {1}, "A65536", "rdoNewFile", "指定したセルを確認してください。", nullptr},
      {"an open workbook none is listed", {0}, {1}, "A1", "rdoOpenedFile", "Excelファイルを選択してください。",
       "fx1140_noworkbook.png"},
  };
  // An earlier test in the same process may have written a workbook, so the path is compared with
  // its value here and not with an empty one.
  const std::string before = zb_dde::LastWorkbookPath();
  for (const Case& c : cases) {
    // Selections stay from one case to the next, so both grids are emptied first.
    Grid("Excel1")->ClearSelectPos();
    Grid("Excel2")->ClearSelectPos();
    Select("Excel1", c.symbols);
    Select("Excel2", c.fields);
    SetCell(c.cell);
    Choose(c.rdo);
    boxes_.clear();
    boxPicture_ = c.picture ? c.picture : "";
    EXPECT_EQ(Write(), 1) << c.name;
    ASSERT_EQ(boxes_.size(), 1u) << c.name;
    EXPECT_EQ(boxes_[0].caption, "Excelリンク") << c.name;
    EXPECT_EQ(boxes_[0].text, c.text) << c.name;
    // opened_ is not cleared between cases, so this also covers the cases before.
    EXPECT_TRUE(opened_.empty()) << c.name;
  }
  EXPECT_EQ(zb_dde::LastWorkbookPath(), before) << "no workbook was written";
}

// No running spreadsheet program can be driven here: the choice of an open
// workbook is offered disabled, with its reason as its tip.
TEST_F(ExcelLinkScreen, TheOpenWorkbookChoiceIsDisabledWithItsReason) {
  IUXControl* opened = In(root_, "rdoOpenedFile");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->IsState(NST_DISABLE), S_OK);
  BSTR tip = nullptr;
  opened->get_Tooltip(&tip);
  // Only part of the tip is compared, which leaves the rest of its wording free to change.
  EXPECT_NE(platform::SjisToUtf8(SjisFromBSTR(tip)).find("開いているファイルには書き込めません"), std::string::npos);
  SysFreeString(tip);
  // S_FALSE means the state is not set, so the new-file choice stays enabled.
  EXPECT_EQ(In(root_, "rdoNewFile")->IsState(NST_DISABLE), S_FALSE);
}

TEST_F(ExcelLinkScreen, HandlersWithoutTheirControlsDoNothing) {
  // A control of another screen: none of the named controls is there.
  IUXControl* title = In(root_, "capTitle");
  ASSERT_NE(title, nullptr);
  // A null control makes a handler return 0 without a message, unlike a refused choice, which
  // returns 1 and shows one.
  EXPECT_EQ(SCR1140_OnBtnExcelWrite(nullptr), 0);
  EXPECT_EQ(DisableExcelCombo(nullptr), 0);
  EXPECT_EQ(SCR1140_OnRdoNewFile(nullptr), 0);
  EXPECT_EQ(OnCreateExcelSymbolLink(nullptr), 0);
  EXPECT_EQ(OnCreateExcelDataLink(nullptr), 0);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(TestExcelMethod(), 0) << "no running spreadsheet program can be walked here";
  EXPECT_EQ(SCR1140_OnLoadExcelCombo(In(root_, "cmbFileName")), 0) << "no table of running programs to list from";
  // Starts at -1 so that the 0 expected below can only have come from GetItemCount.
  LONG entries = -1;
  IUXCtlCombo* combo = nullptr;
  In(root_, "cmbFileName")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo));
  combo->GetItemCount(&entries);
  combo->Release();
  EXPECT_EQ(entries, 0) << "no workbook is open here";
}

// The screen's handlers hold the library through the engine: the rates
// service stops with the library's last free once the engine is released
// and the screen is gone, not before the screen goes.
TEST_F(ExcelLinkScreen, TheServiceStopsWhenTheEngineIsReleasedAndTheScreenIsGone) {
  ASSERT_NE(zb_dde::RatesServer(), nullptr);
  namespace fs = std::filesystem;
  const fs::path root = utltest::LoadedEngine::Folder();
  std::error_code ignored;
  // The engine is loaded by its module name from the installation's folder, so a link to the built
  // library is put there when it is missing.
  if (!fs::exists(root / "libzb_eng.so", ignored))
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libzb_eng.so", root / "libzb_eng.so");
  platform::ModuleHandle engine = platform::LoadModule("zb_eng.dll");
  ASSERT_NE(engine, nullptr) << platform::LastLoadError();
  // Gives back the load just made, which leaves the open screen as a holder of the library.
  platform::FreeModule(engine);
  // Qt runs deferred deletions from its event loop, which the test body does not return to, so
  // they are sent by hand. Otherwise a pending one could hide a service that stops too early.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(zb_dde::RatesServer(), nullptr) << "the open screen keeps the library";
  utltest::EndScreen(dialog_);
  dialog_->Release();
  // The pointers are cleared because the screen is gone and nothing later may use them.
  dialog_ = nullptr;
  root_ = nullptr;
  // The screen's hold ends only as its deferred deletions run, so each round sends them before
  // looking again.
  EXPECT_TRUE(PumpUntil([] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return zb_dde::RatesServer() == nullptr;
  })) << "stopped with the screen's hold";
}

}  // namespace
