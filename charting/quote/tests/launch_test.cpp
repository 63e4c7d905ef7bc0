// What a page opens of other screens: the chart of the active row through
// the framework's screen launcher (recorded by a stand-in main window), and
// the symbol pickers, answered through the modal hook, filling the rows.
#include <QTableView>
#include <QTest>
#include <functional>

#include "BoardFixture.h"
#include "QNWinIFManager.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

struct LaunchRequest {
  std::string library;
  UINT createMode = 0;
  int multi = 0;
  CWnd* parent = nullptr;
  std::map<std::string, std::string> values;
};

class Launch : public quotetest::SymbolsPageTest {
 protected:
  void SetUp() override {
    SymbolsPageTest::SetUp();
    AddSymbol("NK50G", "NK_OI");
    AddSymbol("TVLX", "TVLX");
    launcher = CreateMessageWindow("QuoteTestLauncher", "launcher", [this](HWND, UINT message, WPARAM w, LPARAM) {
      if (message != qnwinif::CallScreenWndMessage()) return LRESULT(0);
      const auto* param = reinterpret_cast<const CallScreenWndParam*>(w);
      LaunchRequest request{param->dllName.str(), param->createMode, param->multiCreatable, param->parent, {}};
      if (param->initMap) {
        POSITION at = param->initMap->GetStartPosition();
        while (at) {
          CString key, value;
          param->initMap->GetNextAssoc(at, key, value);
          request.values[key.str()] = value.str();
        }
      }
      requests.push_back(request);
      return LRESULT(0);
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previousModal);
    if (app) app->m_pMainWnd = main;
    if (launcher) DestroyWindow(launcher);
    SymbolsPageTest::TearDown();
  }
  // The chart command with the stand-in launcher as the main window.
  void OpenChart(LONG col, LONG row) {
    page->grid.SetActiveCell(col, row);
    app->m_pMainWnd = CWnd::FromHandle(launcher);
    page->ExecuteCommand(35012, "", 0);
    app->m_pMainWnd = main;
  }
  // Answers the picker with OK after setting its result parameters.
  void AnswerPicker(std::map<std::string, std::string> result, INT_PTR answer = IDOK) {
    previousModal = platform::mfc::SetModalHook([this, result, answer](platform::mfc::ModalLoop& loop)
                                                    -> std::optional<INT_PTR> {
      auto* screen = dynamic_cast<CQNBaseDlg*>(loop.window);
      if (!screen) return IDCANCEL;
      ++pickers;
      pickerCode = screen->GetParam("CODE").str();
      pickerMulti = screen->GetParam("PARAM_POSSIBLE_MULTISELECT").str();
      for (const auto& [key, value] : result) screen->SetParam(key.c_str(), value.c_str());
      return answer;
    });
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const QuoteRowInfo& row : page->rows) codes.push_back(row.symbol.str());
    while (!codes.empty() && codes.back().empty()) codes.pop_back();
    return codes;
  }

  // A cell's point in the grid's host and the widget under it.
  QPoint CellPoint(LONG col, LONG row, QWidget** under, QRect* rect = nullptr) const {
    QWidget* host = page->grid.Grid()->View()->parentWidget();
    LONG x = 0, y = 0, width = 0, height = 0;
    EXPECT_TRUE(page->grid.GetCellRect(col, row, &x, &y, &width, &height));
    const QPoint at(int(x + 5), int(y + height / 2));
    *under = host->childAt(at);
    EXPECT_NE(*under, nullptr);
    if (rect) *rect = QRect(host->mapTo(page->GetWidget(), QPoint(int(x), int(y))), QSize(int(width), int(height)));
    return *under ? (*under)->mapFrom(host, at) : at;
  }
  void ClickCell(LONG col, LONG row) {
    QWidget* under = nullptr;
    const QPoint at = CellPoint(col, row, &under);
    if (under) QTest::mouseClick(under, Qt::LeftButton, {}, at);
    quotetest::Pump();
  }
  // As a user's: the first press makes the cell current, the second is the
  // double-click. The cell's rectangle in the page.
  QRect DoubleClick(LONG col, LONG row) {
    QWidget* under = nullptr;
    QRect cell;
    const QPoint at = CellPoint(col, row, &under, &cell);
    if (under) {
      QTest::mouseClick(under, Qt::LeftButton, {}, at);
      QTest::mouseDClick(under, Qt::LeftButton, {}, at);
    }
    quotetest::Pump();
    return cell;
  }

  HWND launcher = nullptr;
  std::vector<LaunchRequest> requests;
  platform::mfc::ModalHook previousModal;
  int pickers = 0;
  std::string pickerCode, pickerMulti;
};

TEST_F(Launch, ARowOpensItsChartWithItsPeriod) {
  SetSymbols(page, {"USDJPY", "NK50F", "NK50G", "TVLX"});
  page->rows[0].periodType = 3;
  page->rows[0].periodCount = 1;
  page->rows[1].periodType = 4;
  page->rows[1].periodCount = 15;
  const struct {
    LONG row;
    const char* code;
    const char* periodType;
    const char* periodCount;
  } cases[] = {
      {1, "USDJPY", "3", "1"},
      {2, "NK50F", "4", "15"},   // shown as NKTVL
      {3, "NK50G", "3", "1"},    // shown as NKTOI
      {4, "TVLX", "3", "1"},     // the letters elsewhere: unchanged
  };
  for (const auto& c : cases) {
    requests.clear();
    OpenChart(2, c.row);
    ASSERT_EQ(requests.size(), 1u) << c.code;
    const LaunchRequest& r = requests[0];
    EXPECT_EQ(r.library, "QCChart.dll");
    EXPECT_EQ(r.createMode, 5u);
    EXPECT_EQ(r.multi, 1);
    EXPECT_EQ(r.parent, page);
    EXPECT_EQ(r.values, (std::map<std::string, std::string>{{"SYMBOL_CODE", c.code},
                                                            {"PERIODTYPE", c.periodType},
                                                            {"PERIODCOUNT", c.periodCount},
                                                            {"From", "Chart"}}))
        << c.code;
  }
  requests.clear();
  OpenChart(2, 1);
  OpenChart(2, 1);
  EXPECT_EQ(requests.size(), 2u) << "each command opens a chart of its own";
}

// The grid keeps its active cell on its cells; a page without rows has none.
TEST_F(Launch, NoChartWithoutARow) {
  page->grid.SetActiveCell(1, 1);
  page->ReleaseAllRows();
  page->rows.clear();
  page->grid.SetMaxRows(0);
  app->m_pMainWnd = CWnd::FromHandle(launcher);
  page->ExecuteCommand(35012, "", 0);
  app->m_pMainWnd = main;
  EXPECT_TRUE(requests.empty());
}

TEST_F(Launch, TheSymbolPickerFillsTheRowsFromTheActiveOne) {
  const struct {
    const char* answer;
    std::vector<std::string> codes;
  } cases[] = {
      {"EURJPY,NKTVL", {"USDJPY", "EURJPY", "NK50F"}},
      {"EURJPY,,NK50F", {"USDJPY", "EURJPY"}},       // stops at the first empty part
      {"", {"USDJPY"}},
  };
  for (const auto& c : cases) {
    SetSymbols(page, {"USDJPY"});
    for (size_t i = 1; i < page->rows.size(); ++i) page->rows[i].symbol.Empty();
    page->ReloadSymbols();
    page->grid.SetActiveCell(1, 2);
    AnswerPicker({{"PARAM_CODES_MULTISELECTED", c.answer}});
    page->ExecuteCommand(35007, "", 0);
    quotetest::Pump();
    EXPECT_EQ(Codes(), c.codes) << c.answer;
    EXPECT_EQ(pickerMulti, "TRUE");
  }
  // The picker gets the stored code of the active row.
  SetSymbols(page, {"NK50F"});
  page->grid.SetActiveCell(1, 1);
  AnswerPicker({}, IDCANCEL);
  page->ExecuteCommand(35007, "", 0);
  EXPECT_EQ(pickerCode, "NK50F");
  EXPECT_EQ(Codes().at(0), "NK50F") << "Cancel changes nothing";
}

// A double-click on a symbol cell shows the picker button at the cell's
// right edge, the cell left in edit mode; the button's click ends the edit
// and opens the symbol picker on that row, whose choice replaces the row's
// code (and so its quotes); Cancel changes nothing. Both hide the button
// again, as does a click elsewhere.
TEST_F(Launch, TheSymbolCellsButtonOpensThePickerForItsRow) {
  SetSymbols(page, {"USDJPY", "EURJPY"});
  QWidget* button = page->ellipsisButton.GetWidget();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible()) << "no button before a double-click";
  const struct {
    INT_PTR answer;
    std::vector<std::string> codes;
  } cases[] = {
      {IDOK, {"USDJPY", "GBPJPY"}},
      {IDCANCEL, {"USDJPY", "EURJPY"}},
  };
  for (const auto& c : cases) {
    SetSymbols(page, {"USDJPY", "EURJPY"});
    const QRect cell = DoubleClick(1, 2);
    ASSERT_TRUE(button->isVisible()) << c.answer;
    EXPECT_EQ(button->geometry().right(), cell.right()) << "at the cell's right edge";
    EXPECT_EQ(button->width(), CQuoteDlg::kEllipsisWidth);
    EXPECT_EQ(button->geometry().top(), cell.top());
    EXPECT_EQ(button->height(), cell.height());
    EXPECT_TRUE(page->grid.GetEditMode()) << c.answer << ": the code stays open for editing";
    pickers = 0;
    AnswerPicker({{"PARAM_CODES_MULTISELECTED", "GBPJPY"}}, c.answer);
    QTest::mouseClick(button, Qt::LeftButton);
    quotetest::Pump();
    EXPECT_EQ(pickers, 1) << c.answer;
    EXPECT_EQ(pickerCode, "EURJPY") << "the picker starts from the row's code";
    EXPECT_EQ(Codes(), c.codes) << c.answer;
    EXPECT_FALSE(button->isVisible()) << c.answer;
    EXPECT_FALSE(page->grid.GetEditMode()) << c.answer << ": no editor left to write its old code back";
  }
  EXPECT_NE(page->rows[1].interestKey, -1) << "the chosen pair's quotes asked";
  DoubleClick(1, 1);
  ASSERT_TRUE(button->isVisible());
  page->OnCellClick(2, 1);
  EXPECT_FALSE(button->isVisible()) << "a click elsewhere hides it";
}

// The commands that rewrite rows, given while a double-clicked code is
// still open for editing, leave the rows they leave without an edit: the
// open editor must not write its old code back over them when the user
// goes on to another cell.
TEST_F(Launch, CommandsThatRewriteRowsEndAnOpenCodeEdit) {
  const auto command = [&](UINT id) { page->SendMessage(WM_COMMAND, id, 0); };
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"add a symbol list",
       [&] {
         AnswerPicker({{"LIST_NAME", "Yen"}, {"CODE_COUNT", "1"}, {"CODE_LIST", "NK50F|"}});
         page->ExecuteCommand(35021, "", 0);
       }},
      {"pick symbols",
       [&] {
         AnswerPicker({{"PARAM_CODES_MULTISELECTED", "NK50F,GBPJPY"}});
         page->ExecuteCommand(35007, "", 0);
       }},
      {"insert a row", [&] { page->ExecuteCommand(35013, "", 0); }},
      {"delete the row", [&] { page->ExecuteCommand(35019, "", 0); }},
      {"sort by the codes", [&] { page->SendMessage(g_msgSortGroup, 1, 0); }},
      {"switch the page", [&] { page->ExecuteCommand(35020, "Another", 0); }},
      {"paste rows",
       [&] {
         page->grid.Grid()->SetSelection(-1, 3, -1, 3);
         command(35029);
         page->grid.Grid()->SetSelection(-1, 2, -1, 2);
         command(35031);
       }},
      {"paste a code",
       [&] {
         page->grid.Grid()->SetSelection(1, 3, 1, 3);
         command(35016);
         page->grid.Grid()->SetSelection(1, 2, 1, 2);
         command(35040);
       }},
  };
  const std::vector<std::string> before{"EURJPY", "USDJPY", "NK50F"};
  int pages = 0;
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (const bool editing : {false, true}) {
      // A fresh page of empty rows each time.
      page->ExecuteCommand(35020, CString(("Fresh" + std::to_string(++pages)).c_str()), 0);
      SetSymbols(page, before);
      page->sortOrder = 1;
      if (editing) {
        DoubleClick(1, 2);
        ASSERT_TRUE(page->grid.GetEditMode()) << c.what;
      } else {
        page->grid.SetActiveCell(1, 2);
      }
      c.run();
      quotetest::Pump();
      ClickCell(2, 1);
      EXPECT_FALSE(page->grid.GetEditMode()) << c.what << (editing ? " after an edit" : "");
      if (!editing) {
        expected = Codes();
        EXPECT_NE(expected, before) << c.what;
      } else {
        EXPECT_EQ(Codes(), expected) << c.what;
      }
    }
  }
}

TEST_F(Launch, TheSymbolListComesWithItsTitleRow) {
  SetSymbols(page, {"USDJPY"});
  page->grid.SetActiveCell(1, 2);
  AnswerPicker({{"LIST_NAME", "Yen"}, {"CODE_COUNT", "2"}, {"CODE_LIST", "EURJPY|NK50F|"}});
  page->ExecuteCommand(35021, "", 0);
  quotetest::Pump();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"USDJPY", "Yen(2)", "EURJPY", "NK50F"}));
  EXPECT_NE(page->rows[1].invalidSymbol, 0) << "the title is a text row";
  EXPECT_EQ(pickers, 1);
}

TEST_F(Launch, APickerThatCannotLoadChangesNothing) {
  SetSymbols(page, {"USDJPY"});
  const auto empty = home_ / "no_libraries";
  std::filesystem::create_directories(empty);
  platform::SetModuleFolder(empty.c_str());
  AnswerPicker({{"PARAM_CODES_MULTISELECTED", "EURJPY"}, {"CODE_LIST", "EURJPY"}});
  page->grid.SetActiveCell(1, 1);
  page->ExecuteCommand(35007, "", 0);
  page->ExecuteCommand(35021, "", 0);
  platform::SetModuleFolder(QN_BIN_DIR);
  EXPECT_EQ(pickers, 0);
  EXPECT_EQ(Codes(), std::vector<std::string>{"USDJPY"});
}

}  // namespace
