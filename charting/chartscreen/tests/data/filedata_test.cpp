// File series loaded through the FileBarLoader plug-in: each result code
// with its message, a moved file picked again or not, the new bars.
#include "ChartScreenFixture.h"
#include "ImportFileDlg.h"
#include "platform/mfc/clipboard.h"
#include "platform/sjis.h"

#include "qntest/ClickControl.h"

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;

// Equals 19676 × 86400, a whole number of days in epoch seconds, so adding n × 86400 lands on a
// day boundary again.
constexpr long kDay0 = 1700006400;
// The header's code ABC differs from the chart's USDJPY, which lets a test tell loaded data from
// what a series held before. Two bars put the last bar index at 1.
const char kBars[] =
    "#PERIOD=DAY\n#SYMBOLCODE=ABC\n#SYMBOLNAME=Test\n"
    "01/05/2024,000000,100,110,95,105,1000,0\n01/06/2024,000000,105,112,101,111,1200,0\n";

// Tests open a USDJPY chart into screen_, then load a file either directly with LoadSeriesFromFile
// or through the import command. Modal windows met on the way are answered by answerModal, and
// message texts collect in boxes, so a test clears boxes just before the step it judges.
class FileData : public ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    AddSymbol("USDJPY", "USD/JPY_B");
    // The clock stands 40 days after kDay0, later than the 30 daily bars that the tests play from
    // that day.
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
  }
  // A screen with a second series marked as file data on `path`.
  QN2::OHLCData* OpenWithFileSeries(const std::string& path) {
    screen_ = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
    if (!screen_) return nullptr;
    // The pump lets the freshly opened screen start its history query; the reply played next needs
    // that query to be waiting.
    Pump();
    Play("history last day" + DailyBars(kDay0, 30));
    CQuorvChartCtrl* chart = screen_->Chart();
    QN2::OHLCData* series = chart->GetIndiManager()->NewOHLCData();
    series->SetId(chart->GetNextOHLCId());
    series->SetPeriodProperty(QN2::Day, 1);
    if (!chart->AddOHLCData(series)) return nullptr;
    chart->SetSeriesTag(1, series->GetId());
    // LoadSeriesFromFile takes no path argument, so this tag text is how the file name reaches it.
    // Both tag calls look the series up by id and therefore follow SetId and AddOHLCData.
    chart->SetSeriesTagText(path.c_str(), series->GetId());
    return series;
  }
  std::string File(const std::string& name, const std::string& text) {
    const std::filesystem::path path = home_ / "user" / "chart" / "chartfiledata" / name;
    WriteFile(path, text);
    return path.string();
  }
  CQCChartDlg* screen_ = nullptr;
};

TEST_F(FileData, EachResultCodeShowsItsMessage) {
  struct Row {
    const char* name;
    std::string text;
    BOOL loaded;
    const char* key;
  };
  // The name doubles as the file name. The second row has no #PERIOD line; the third has one, so
  // it gets as far as its date, which is written 2024-01-05 instead of with slashes as in kBars.
  const Row rows[] = {{"bars", kBars, TRUE, nullptr},
                      {"no period", "#SYMBOLCODE=X\n", FALSE, "MCTE_FILEDATANOSETPERIOD"},
                      {"bad date", "#PERIOD=DAY\n2024-01-05,000000,1,1,1,1,1,1\n", FALSE, "MCTE_FILEDATATIMEFORMATERR"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QN2::OHLCData* series = OpenWithFileSeries(File(std::string(row.name) + ".txt", row.text));
    ASSERT_NE(series, nullptr);
    // Messages from opening the screen must not count towards this row.
    boxes.clear();
    EXPECT_EQ(screen_->LoadSeriesFromFile(series, -1, -1), row.loaded);
    if (row.key) {
      // Stops the test before boxes[0] is read from an empty list.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], FGetIdMsg(row.key));
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(series->GetLastBarIndex() + 1, 2);
      // The code comes from the file's header; the series was created without one.
      EXPECT_EQ(series->GetSymbolCode(), "ABC");
    }
    CloseScreen(screen_);
  }
}

TEST_F(FileData, AMovedFileIsPickedAgainOrTheLoadEnds) {
  const std::string moved = File("moved.txt", kBars);
  // Both passes start from a path that was never written. With pick true the dialog returns the
  // existing file and the load succeeds; with false the cancel makes the load return FALSE.
  for (bool pick : {true, false}) {
    SCOPED_TRACE(pick);
    QN2::OHLCData* series = OpenWithFileSeries((home_ / "gone.txt").string());
    ASSERT_NE(series, nullptr);
    answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // The message about the missing file is answered with OK, which leads on to the file dialog
      // handled below.
      if (loop.kind != platform::mfc::ModalLoop::FileDialog) return IDOK;
      if (!pick) return IDCANCEL;
      loop.fileDialog->SetPathName(moved.c_str());
      return IDOK;
    };
    boxes.clear();
    EXPECT_EQ(screen_->LoadSeriesFromFile(series, -1, -1), pick ? TRUE : FALSE);
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("gone.txt"), std::string::npos) << "the old path is named";
    EXPECT_EQ(boxes.size(), 1u) << "no result message after a pick or a cancel";
    // A pick also rewrites the stored path, so a later load finds the new place; after a cancel
    // the old path stays.
    EXPECT_EQ(screen_->Chart()->GetSeriesTagText(series->GetId()).str(), pick ? moved : (home_ / "gone.txt").string());
    EXPECT_EQ(series->GetLastBarIndex() == 1, pick) << "two bars only when picked";
    // The handler refers to pick, a variable of this pass, so it is removed before the pass ends.
    answerModal = nullptr;
    CloseScreen(screen_);
  }
}

// The import command: replace the base series' data, or add the file as
// a further series whose bars keep the chart's bar width.
TEST_F(FileData, TheImportCommandReplacesOrAddsASeries) {
  const std::string path = File("import.txt", kBars);
  for (BOOL add : {FALSE, TRUE}) {
    SCOPED_TRACE(add);
    screen_ = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
    ASSERT_NE(screen_, nullptr);
    Pump();
    Play("history last day" + DailyBars(kDay0, 30));
    CQuorvChartCtrl* chart = screen_->Chart();
    // Read before the import, as the value the added series must leave unchanged.
    const double width = chart->GetOneBarWidth();
    answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dialog = dynamic_cast<CImportFileDlg*>(loop.fileDialog);
      if (loop.kind != platform::mfc::ModalLoop::FileDialog || !dialog) return IDCANCEL;
      EXPECT_FALSE(dialog->m_bAddToChart) << "replace is the start value";
      if (add) dialog->OnAdd();
      dialog->SetPathName(path.c_str());
      return IDOK;
    };
    // The command runs the file dialog inside this call, so the answer has to be in place
    // beforehand.
    screen_->OnChartCommand(34113);
    answerModal = nullptr;
    const std::vector<QN2::OHLCData*> series = chart->GetOHLCDataList("");
    ASSERT_EQ(series.size(), add ? 2u : 1u);
    // After a replace the list holds one series and this is the base series; after an add it holds
    // two and this is the new one.
    QN2::OHLCData* loaded = series.back();
    EXPECT_EQ(loaded->GetSymbolCode(), "ABC");
    EXPECT_EQ(chart->GetSeriesTagText(loaded->GetId()).str(), path);
    EXPECT_EQ(chart->GetSeriesTag(loaded->GetId()), add ? 1 : 0) << "only an added series is marked";
    if (add) {
      // An added series also gets a price indicator of its own, bound to its id; without one its
      // bars would have nothing to draw them.
      EXPECT_NE(chart->FindIndicator("OHLC", loaded->GetId()), nullptr);
      EXPECT_DOUBLE_EQ(chart->GetOneBarWidth(), width);
    }
    CloseScreen(screen_);
  }
}

// The dialog's row, clicked as a user clicks it: "replace" checked at the
// start, the last click decides, the radios are not read back on OK.
TEST_F(FileData, TheImportDialogsRowChoosesReplaceOrAdd) {
  const std::string path = File("row.txt", kBars);
  struct Case {
    const char* name;
    std::vector<int> clicks;
    bool added;
  } cases[] = {{"OK untouched", {}, false}, {"add", {374}, true}, {"add, then replace again", {374, 373}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen_ = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
    ASSERT_NE(screen_, nullptr);
    Pump();
    Play("history last day" + DailyBars(kDay0, 30));
    std::string replaceText, addText;
    // Both flags start with the opposite of the expected value, so the checks further down fail if
    // the dialog is never reached.
    bool replaceChecked = false, addChecked = true;
    answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dialog = dynamic_cast<CImportFileDlg*>(loop.fileDialog);
      if (loop.kind != platform::mfc::ModalLoop::FileDialog || !dialog) return IDCANCEL;
      CWnd* replace = dialog->GetDlgItem(373);
      CWnd* add = dialog->GetDlgItem(374);
      if (!replace || !add) return IDCANCEL;
      CString text;
      replace->GetWindowText(text);
      replaceText = text.str();
      add->GetWindowText(text);
      addText = text.str();
      // The radios are read before the clicks, so each case sees the start state and not its own
      // result.
      replaceChecked = dialog->GetRow()->IsDlgButtonChecked(373) != 0;
      addChecked = dialog->GetRow()->IsDlgButtonChecked(374) != 0;
      // The picture is saved just for the untouched case, and only when the environment variable
      // names a folder.
      if (const char* folder = std::getenv("QN_CHART_PICTURES"); folder && c.clicks.empty())
        dialog->GetRow()->GetWidget()->grab().save(QString::fromUtf8(folder) + "/import_row.png");
      for (int id : c.clicks) qntest::ClickControl(dialog->GetDlgItem(id)->GetWidget());
      dialog->SetPathName(path.c_str());
      return IDOK;
    };
    screen_->OnChartCommand(34113);
    answerModal = nullptr;
    // The captions are compared as Shift-JIS bytes, while the literals in this source are UTF-8.
    EXPECT_EQ(replaceText, platform::Utf8ToSjis("現在のデータと置換"));
    EXPECT_EQ(addText, platform::Utf8ToSjis("現在のチャートに追加"));
    EXPECT_TRUE(replaceChecked);
    EXPECT_FALSE(addChecked);
    const std::vector<QN2::OHLCData*> series = screen_->Chart()->GetOHLCDataList("");
    // Clicks {374, 373} end on replace, so one series remains; {374} alone gives two.
    ASSERT_EQ(series.size(), c.added ? 2u : 1u);
    EXPECT_EQ(series.back()->GetSymbolCode(), "ABC");
    CloseScreen(screen_);
  }
}

}  // namespace
