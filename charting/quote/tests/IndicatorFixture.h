#pragma once
// A board page whose rows own series and indicators compiled by the real
// compiler from the test's formula store ("Bands": close + LEN, close and
// close - LEN, LEN 2 by default).
#include "BoardFixture.h"
#include "CompiledData.h"
#include "qntest/QtApplication.h"

#include "strevo2.h"

namespace quotetest {

inline const auto* const g_application = qntest::InstallQtApplication();

enum : int { kYClose = 9, kClose = 10, k2YClose = 32, k3YClose = 33 };

// close + LEN on every bar, and close - LEN on a line shown as a column;
// the middle line is not shown.
inline compiledtest::StoredFormula Bands() {
  compiledtest::StoredFormula f;
  f.id = "Bands";
  f.expr = "var LEN = $LEN$;\r\nplot1(close + LEN, \"Up\");\r\nplot2(close, \"Mid\");\r\nplot3(close - LEN, \"Dn\");\r\n";
  f.parameter = "LEN=2\r\n";
  f.property = "LINE_01=Up,1,1,1,#ff0000\nLINE_02=Mid,0,1,1,#00ff00\nLINE_03=Dn,1,1,1,#0000ff";
  return f;
}

class Rows : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    std::filesystem::create_directories(home_ / "engine" / "log");
    compiledtest::BuildFormulaDatabases(home_ / "engine");
    init_qn2_strevo2((home_ / "engine").c_str());
    compiledtest::StoreFormula(Bands());
    AddSymbol("USDJPY", "USDJPY_B");
    board = OpenBoard();
    ASSERT_NE(board, nullptr);
    page = board->pages.at(0);
  }
  void TearDown() override {
    BoardTest::TearDown();
    shutdown_qn2_strevo2();
  }

  // The code column, the close and the indicator's first column; the
  // expansion makes the indicator's shown lines columns of their own.
  void UseIndicatorColumns() {
    for (QuoteRowInfo& row : page->rows) {
      row.cells.clear();
      row.cells.push_back(MakeDefaultColumn(1, page->Kind(5), page->Kind(0), page->Kind(5)));
      row.cells.push_back(MakeDefaultColumn(2, page->Kind(kClose), page->Kind(0), page->Kind(kClose)));
      row.cells.push_back(MakeDefaultColumn(3, "Up", page->Kind(2), "Bands"));
      row.cells.push_back(MakeDefaultColumn(4, "Dn", page->Kind(2), "Bands"));
    }
    page->BuildGrid();
    page->LayoutRows(-1, -1);
  }

  // Daily bars "t:o:h:l:c:v" ending on the day of `last`, closes 101, 102, ...
  static std::string Days(int count, long last) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      const long t = last - (count - 1 - i) * 86400L;
      const std::string c = std::to_string(101 + i);
      text += " " + std::to_string(t) + ":" + c + ":" + c + ":" + c + ":" + c + ":10";
    }
    return text;
  }

  CQuoteContainDlg* board = nullptr;
  CQuoteDlg* page = nullptr;
};

}  // namespace quotetest
