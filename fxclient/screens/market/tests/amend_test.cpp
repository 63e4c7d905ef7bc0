// The amendment tables' rows by order method and type, in both variants'
// amendment confirmations as shipped: which rows of the left (order or
// first leg) and right (second leg) tables show.
#include <set>
#include <string>

#include "MarketFixture.h"
#include "scrmarket/MarketReplies.h"
#include "zb_eng/UXKeywords.h"

namespace {

// Opens the two variants' amendment confirmations, calls the exported row setters with an order's
// codes and compares the rows left showing. Load comes first, because it finds the two tables that
// the setters and the checks share. It is repeated for each case, so that each starts from the
// shipped rows and not from those the last case hid. Shown turns a table's visible rows into a
// short text of ranges.
QNTEST_QT_APPLICATION();

class AmendTables : public markettest::MarketScreen {
 protected:
  void Load(const char* file) {
    ASSERT_NE(OpenShipped(file), nullptr) << file;
    // Both pointers belong to the screen just opened, so they must be fetched again after each
    // load.
    left_ = Find<IUXCtlTable>("tblLeft", IID_IUXCtlTable);
    right_ = Find<IUXCtlTable>("tblRight", IID_IUXCtlTable);
    ASSERT_TRUE(left_ && right_);
  }
  static bool Visible(IUXControl* control) { return control && control->IsState(NST_VISIBLE) == S_OK; }
  // Gives back a borrowed pointer: its reference is released before returning, so it is good only
  // while the table keeps the cell. Null when the place holds no control.
  static IUXControl* Cell(IUXCtlTable* table, int row, int column = 0) {
    IUnknown* object = nullptr;
    table->GetCell(row, column, &object);
    IUXControl* cell = nullptr;
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell));
    if (object) object->Release();
    if (cell) cell->Release();
    return cell;
  }
  // The rows whose label cell shows, as "0-3,12,13,18".
  static std::string Shown(IUXCtlTable* table) {
    LONG rows = 0;
    table->get_Rows(&rows);
    std::string out;
    // The loop has no step of its own: the body moves r by one over a hidden row, or past the end
    // of a visible run.
    for (LONG r = 0; r < rows;) {
      if (!Visible(Cell(table, r))) {
        ++r;
        continue;
      }
      LONG end = r;
      while (end + 1 < rows && Visible(Cell(table, end + 1))) ++end;
      // A run of two is joined by a comma and a longer one by a dash: rows 12 and 13 give "12,13",
      // rows 0 to 3 give "0-3".
      const std::string join = end == r + 1 ? "," : "-";
      out += (out.empty() ? "" : ",") + std::to_string(r) + (end > r ? join + std::to_string(end) : "");
      r = end + 1;
    }
    return out;
  }
  IUXCtlTable* left_ = nullptr;
  IUXCtlTable* right_ = nullptr;
};

TEST_F(AmendTables, OTCRowsByMethodAndType) {
  // Rows 0 and 1 of the left table show only for methods 4 and 5. A limit first leg adds rows 4
  // and 5, which a market one lacks. A second leg of status "8" hides the right table but leaves
  // the left as for a live IFD. A settling first leg (open/close "2") of an IFD-OCO opens all of
  // rows 0 to 22 on the right.
  struct Case {
    const char *name, *market, *method, *type1, *openClose1, *type2, *status2;
    const char *left, *right;  // right: "hidden" for the whole table
  } cases[] = {
      {"normal limit", "2", "1", "2", "1", "", "", "2-5,18-25", "hidden"},
      {"normal market, other first character", "1", "1", "1", "1", "", "", "2,3,18-25", "hidden"},
      {"stop limit", "2", "1", "4", "1", "", "", "2,3,8-11,18-25", "hidden"},
      {"trailing", "2", "1", "9", "1", "", "", "2-5,12,13,18-25", "hidden"},
      {"OCO with a market first leg", "2", "3", "1", "1", "", "", "2,3,18-25", "hidden"},
      {"OCO with a stop first leg", "2", "3", "3", "1", "", "", "2,3,14-25", "hidden"},
      {"IFD whose second leg is cancelled", "2", "4", "2", "1", "2", "8", "0-5,18-25", "hidden"},
      {"IFD with a trailing second leg", "2", "4", "2", "1", "9", "1", "0-5,18-25", "0-5,10,11,16-22"},
      {"IFD with a limit second leg", "2", "4", "1", "1", "2", "1", "0-3,18-25", "0-5,16-22"},
      {"IFD-OCO", "2", "5", "2", "1", "2", "1", "0-5,18,19,22-25", "0,1,12-17,20-22"},
      {"IFD-OCO settling first leg", "2", "5", "3", "2", "2", "1", "0-3,14-19,22-25", "0-22"},
  };
  for (const Case& c : cases) {
    Load("scr\\lib\\FXOTCL_OCD_Amend.zsx");
    EXPECT_EQ(MKT(SetAmdTableByOrdType)(nullptr, c.market, c.method, c.type1, c.openClose1, c.type2, c.status2, left_,
                                         right_),
              1);
    EXPECT_EQ(Shown(left_), c.left) << c.name;
    if (std::string(c.right) == "hidden")
      EXPECT_FALSE(Visible(right_)) << c.name;
    else
      EXPECT_EQ(Shown(right_), c.right) << c.name;
  }
}

TEST_F(AmendTables, UncoveredMethodChangesOnlyTheRightTableAndTheHiddenControl) {
  Load("scr\\lib\\FXOTCL_OCD_Amend.zsx");
  IUXControl* hide = Find("cellMK");
  ASSERT_NE(hide, nullptr);
  // Method "2" has no row set of its own: the left table keeps all 27 rows, while the right table
  // and the control passed first are hidden.
  MKT(SetAmdTableByOrdType)(hide, "2", "2", "2", "1", "", "", left_, right_);
  EXPECT_EQ(Shown(left_), "0-26");
  EXPECT_FALSE(Visible(right_));
  EXPECT_FALSE(Visible(hide));
}

TEST_F(AmendTables, VMOTCRowsByMethodTypeAndPlace) {
  // The dialog flag changes rows for the same order: the OCO shows row 23 in the dialog, but rows
  // 2 and 24 without 23 on the amend screen. There, expiry "8" shows rows 23 and 25 in place of
  // 24, and for a second leg it adds row 23 on the right. In the dialog "8" changes neither table.
  struct Case {
    const char *name, *method, *type1, *openClose1, *type2, *status2;
    int dialog;
    const char *expire1, *expire2, *left, *right;
  } cases[] = {
      {"OCO with a limit first leg in the dialog", "3", "2", "1", "", "", 1, "1", "", "3,14-24", "hidden"},
      {"OCO with a limit first leg on the amend screen", "3", "2", "1", "", "", 0, "1", "", "2,3,14-22,24",
       "hidden"},
      {"market order till a date on the amend screen", "1", "1", "1", "", "", 0, "8", "", "2,3,18-23,25", "hidden"},
      {"streaming IFD first leg", "7", "2", "1", "", "", 1, "1", "", "2-5,18-24", "hidden"},
      {"IFD with a trailing second leg till a date", "4", "2", "1", "9", "1", 0, "1", "8", "0-5,18-22,24",
       "0-5,10,11,16-23"},
      {"IFD in the dialog", "4", "2", "1", "2", "1", 1, "8", "8", "0-5,18-24", "0-5,16-22"},
      {"IFD-OCO", "5", "3", "1", "2", "1", 1, "1", "1", "0-5,18,19,22-24", "0,1,12-17,20-22"},
  };
  for (const Case& c : cases) {
    Load("scr\\lib\\FXVMT02L_OCD_Amend.zsx");
    // The arguments stand in another order than in the OTC setter, and most are plain strings, so
    // a swapped pair would still compile.
    EXPECT_EQ(MKT(SetAmdTableByOrdType_QWT)(c.type1, c.status2, left_, c.dialog, right_, nullptr, "2", c.method,
                                             c.openClose1, c.type2, c.expire1, c.expire2),
              1);
    EXPECT_EQ(Shown(left_), c.left) << c.name;
    if (std::string(c.right) == "hidden")
      EXPECT_FALSE(Visible(right_)) << c.name;
    else
      EXPECT_EQ(Shown(right_), c.right) << c.name;
  }
}

TEST_F(AmendTables, TrailingLabelsFromTheLabelCells) {
  Load("scr\\lib\\FXVMT02L_OCD_Amend.zsx");
  MKT(SetAmdTableByOrdType_QWT)("9", "1", left_, 0, right_, nullptr, "2", "4", "1", "9", "1", "1");
  EXPECT_EQ(Text(Cell(left_, 4)), "トレール価格");
  EXPECT_EQ(Text(Cell(right_, 4)), "トレール価格");
  // Loaded afresh, so the plain label is not judged on cells the trailing call has already
  // relabelled.
  Load("scr\\lib\\FXVMT02L_OCD_Amend.zsx");
  MKT(SetAmdTableByOrdType_QWT)("2", "1", left_, 0, right_, nullptr, "2", "4", "1", "2", "1", "1");
  EXPECT_EQ(Text(Cell(left_, 4)), "価格");
  EXPECT_EQ(Text(Cell(right_, 4)), "価格");
}

}  // namespace
