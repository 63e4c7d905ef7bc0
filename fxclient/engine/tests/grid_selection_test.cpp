// The grid's selection follows its records: a list refilled with fewer
// records, or emptied (a settlement or a cancel took its last order), keeps
// no selected or marked row where no record is; rows that still hold a
// record keep their selection.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "ListsFixture.h"

namespace {

using liststest::Grids;

TEST_F(Grids, TheSelectionGoesWithTheRowsARefillRemoves) {
  CUXCtlGrid* multi = Grid("multi");
  ASSERT_NE(multi, nullptr);
  auto refill = [&](int count) {
    rates_->ClearRecord(VARIANT_FALSE);
    FillNumbered(count);
  };
  // The row tables that draw the selection mark, "x" marked, "." not.
  auto marks = [&](CUXCtlGrid* grid) {
    std::string shown;
    for (size_t i = 0; i < grid->RowTableCount(); ++i) shown += Marked(grid->RowTable(i)) ? 'x' : '.';
    return shown;
  };
  struct Case {
    const char* what;
    CUXCtlGrid* grid;
    std::vector<LONG> selected;  // rows selected over 4 records
    int refill;                  // records after the refill; -1: emptied with its update
    std::vector<LONG> kept;
    const char* marks;
  } cases[] = {
      {"the same records again", board_, {3}, 4, {3}, "..x."},
      {"fewer records, the selected row among them", board_, {2}, 3, {2}, ".x.."},
      {"fewer records, the selected row gone", board_, {4}, 2, {}, "...."},
      {"no record", board_, {1}, 0, {}, "...."},
      {"emptied by a clear with its update", board_, {1}, -1, {}, "...."},
      {"several rows, the last gone", multi, {0, 3}, 2, {0}, "x..."},
      {"several rows, none left", multi, {1, 2}, 0, {}, "...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.grid->ClearSelectPos();
    refill(4);
    for (LONG row : c.selected) c.grid->SetSelectPos(row);
    ASSERT_EQ(Enum(c.grid), c.selected);
    if (c.refill < 0)
      rates_->ClearRecord(VARIANT_TRUE);
    else
      refill(c.refill);
    EXPECT_EQ(Enum(c.grid), c.kept);
    EXPECT_EQ(marks(c.grid).substr(0, 4), c.marks);
  }
  // A record that fills the row again later does not bring the old
  // selection back.
  board_->ClearSelectPos();
  refill(4);
  board_->SetSelectPos(4);
  refill(1);
  refill(4);
  EXPECT_EQ(Enum(board_), std::vector<LONG>{});
  EXPECT_EQ(marks(board_).substr(0, 4), "....");
  // The picture: a selected row, then the list emptied under it.
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  board_->SetSelectPos(2);
  Widget()->grab().save(QString(QN_BIN_DIR) + "/../screens/zb_eng_grid_selected.png");
  refill(0);
  Widget()->grab().save(QString(QN_BIN_DIR) + "/../screens/zb_eng_grid_emptied.png");
}

}  // namespace
