// The page text record: its exact text, older versions, the symbol
// correction of "VER_1_2", blanks, separators inside texts and damage.
#include <random>

#include "QuoteTestHome.h"

namespace {

using quotetest::QuoteHome;

using PageText = QuoteHome;

// Gives fonts, colours and sort keys one entry each, so the page part of the record shows a count
// followed by an entry for all three.
QuotePageInfo OnePage() {
  QuotePageInfo p = MakeDefaultPageInfo();
  p.name = "Main";
  p.fonts.resize(1);
  p.fonts[0] = {"G", "F", 9.0, 1, 0, 0, 1};
  p.colors.resize(1);
  p.colors[0] = {"V", 1, 2, 3, 4, 5};
  p.sort.keys = {{"C", 0}};
  return p;
}

QuoteRowInfo OneRow(const char* symbol) {
  QuoteRowInfo r;
  r.invalidSymbol = 0, r.rowHeight = 10.0, r.symbol = symbol, r.symbolName = "N";
  r.periodType = 3, r.periodCount = 1, r.lastDate = "20261227", r.daybackCount = 100;
  QuoteCellInfo c;
  c.kind = "k", c.key = "y", c.caption = "c", c.columnNo = 1, c.updateEveryTick = 1, c.visible = 1;
  c.cellType = 13, c.align = 1, c.decimals = 2, c.useSeparator = 1, c.separator = ",", c.dateTimeFormat = 1;
  c.dateTimeMark = "/", c.currency = "$", c.columnWidth = -1.0;
  // sendMail and lastValue are set here but have no place in the text, so reading it back shows
  // them lost.
  c.alert = {1, 1, 9999999.0, 9999.0, -1.0, 255, 2, 3, 4, 0, 1, "u", "d"};
  c.params = {{"N", "14"}};
  r.cells = {c};
  return r;
}

// Each field is a space, the value and the mark "$|$"; only the tag has no space in front. Doubles
// carry six decimals, so 9.0 becomes " 9.000000$|$". A list is preceded by its length, as " 1$|$"
// before the font "G" and before the parameter "N". A value may be '$' itself: the currency gives
// " $$|$". Other tests find and replace pieces of this text by their exact content, so a changed
// value or order here must be followed there.
const char* const kGolden =
    "VER_1_3$|$ Main$|$ 1$|$ 0$|$ 1$|$ 1$|$ 1$|$ 0$|$ 1$|$ 1$|$ 3$|$ 1$|$ 0$|$ 0$|$ 0$|$ 0$|$"
    " 1$|$ G$|$ F$|$ 9.000000$|$ 1$|$ 0$|$ 0$|$ 1$|$"
    " 1$|$ V$|$ 1$|$ 2$|$ 3$|$ 4$|$ 5$|$"
    " 0$|$ 3$|$ 1$|$ C$|$ 0$|$"
    " 0$|$ 20$|$ 1$|$ 10$|$ 0$|$"
    " 1$|$"
    " 0$|$ 10.000000$|$ USDJPY$|$ N$|$ 3$|$ 1$|$ 20261227$|$ 100$|$"
    " 1$|$"
    " k$|$ y$|$ c$|$ 1$|$ 1$|$ 1$|$ 13$|$ 1$|$ 0$|$ 0$|$ 0$|$ 2$|$ 1$|$ ,$|$ 1$|$ /$|$ 0$|$ $$|$ -1.000000$|$ $|$ $|$"
    " 1$|$ 9999999.000000$|$ 9999.000000$|$ 255$|$ 2$|$ 3$|$ 4$|$ 0$|$ 1$|$ u$|$ d$|$"
    " 1$|$ N$|$ 14$|$";

TEST_F(PageText, WrittenFieldByField) {
  CString text = QuotePageToText("Main", OnePage(), {OneRow("USDJPY")});
  EXPECT_EQ(text.str(), kGolden);
}

TEST_F(PageText, ReadsBackWithoutSendMailAndRuntimeFields) {
  QuotePageInfo page;
  std::vector<QuoteRowInfo> rows;
  ASSERT_TRUE(QuotePageFromText("Main", page, rows, kGolden));
  EXPECT_EQ(page, OnePage());
  ASSERT_EQ(rows.size(), 1u);
  QuoteRowInfo expected = OneRow("USDJPY");
  expected.cells[0].alert.sendMail = 0;     // the text never holds it
  expected.cells[0].alert.lastValue = 0.0;  // runtime
  expected.managerKey = -1.0;
  EXPECT_EQ(rows[0], expected);
}

TEST_F(PageText, OlderVersions) {
  // "VER_1_0" and "VER_1_1" have no updateEveryTick and visible fields,
  // "VER_1_0" no parameter part.
  auto older = [](int version) {
    std::string t = kGolden;
    t.replace(0, 7, "VER_1_" + std::to_string(version));
    size_t cell = t.find(" k$|$ y$|$ c$|$ 1$|$ 1$|$ 1$|$ 13");
    // Keeps the column number and removes the two 1s of updateEveryTick and visible behind it. The
    // search runs on to the cell type 13, so that it matches this spot.
    t.replace(cell, std::string(" k$|$ y$|$ c$|$ 1$|$ 1$|$ 1$|$ 13").size(), " k$|$ y$|$ c$|$ 1$|$ 13");
    // The parameter part stands last, so erasing from its count to the end removes it whole.
    if (version == 0) t.erase(t.find(" 1$|$ N$|$ 14$|$"));
    return t;
  };
  struct Case {
    int version;
    int updateEveryTick, visible;
    size_t params;
  } cases[] = {{0, 5, 1, 1}, {1, 5, 1, 1}};
  for (const Case& c : cases) {
    QuotePageInfo page;
    std::vector<QuoteRowInfo> rows(1);
    rows[0].cells.resize(1);
    // The reader works in the rows it is given: what the old text lacks keeps its value, as
    // updateEveryTick stays 5, but visible is set to 1 although it was 0.
    rows[0].cells[0].updateEveryTick = 5;
    rows[0].cells[0].visible = 0;
    rows[0].cells[0].params = {{"old", "1"}};
    rows[0].interestKey = 9;
    ASSERT_TRUE(QuotePageFromText("Main", page, rows, older(c.version))) << c.version;
    const QuoteCellInfo& cell = rows.at(0).cells.at(0);
    EXPECT_EQ(cell.updateEveryTick, c.updateEveryTick) << c.version;
    EXPECT_EQ(cell.visible, c.visible) << c.version;
    EXPECT_EQ(cell.params.size(), c.params) << c.version;
    EXPECT_EQ(cell.params[0].name, CString(c.version == 0 ? "old" : "N")) << "VER_1_0 keeps the parameters";
    EXPECT_EQ(rows[0].interestKey, 9) << "older versions leave the interest key";
    // Written behind the two missing fields: a reader that still expected them would be shifted by
    // the time it got here.
    EXPECT_EQ(cell.alert.downAlarm, 1);
  }
}

// In these cases a "VER_1_2" symbol closing with F or G has "00" turned into "50", pair by pair
// from the left. "TP000G" holds one pair and a single zero, giving "TP500G"; "A00B00F" changes in
// both places. "USD00" has no such letter and "0F" no pair.
TEST_F(PageText, OnlyVersionOneTwoCorrectsSymbols) {
  struct Case {
    const char* tag;
    const char* symbol;
    const char* read;
  } cases[] = {
      {"VER_1_2", "NK00F", "NK50F"},   {"VER_1_2", "TP000G", "TP500G"}, {"VER_1_2", "A00B00F", "A50B50F"},
      {"VER_1_2", "USD00", "USD00"},   {"VER_1_2", "0F", "0F"},         {"VER_1_3", "NK00F", "NK00F"},
      {"VER_1_1", "NK00F", "NK00F"},
  };
  for (const Case& c : cases) {
    std::string t = QuotePageToText("Main", OnePage(), {OneRow(c.symbol)}).str();
    t.replace(0, 7, c.tag);
    // The tags differ only in the last digit, so text order is version order. These records must
    // lose the two cell fields, or the fields behind them would be read in the wrong places.
    if (std::string(c.tag) <= "VER_1_1") {
      size_t cell = t.find(" k$|$ y$|$ c$|$ 1$|$ 1$|$ 1$|$ 13");
      t.replace(cell, std::string(" k$|$ y$|$ c$|$ 1$|$ 1$|$ 1$|$ 13").size(), " k$|$ y$|$ c$|$ 1$|$ 13");
    }
    QuotePageInfo page;
    std::vector<QuoteRowInfo> rows;
    ASSERT_TRUE(QuotePageFromText("Main", page, rows, t)) << c.tag << " " << c.symbol;
    EXPECT_EQ(rows.at(0).symbol, CString(c.read)) << c.tag << " " << c.symbol;
  }
}

// The same text goes into the page, a cell and an alert. Outer blanks are lost, the rest must
// survive. "US$|" is a hard one: followed by the mark it would stand as "US$|$|$", where a plain
// search ends the value after "US".
TEST_F(PageText, TextsRoundTrip) {
  struct Case {
    const char* written;
    const char* read;
  } cases[] = {
      {"  padded \t", "padded"},  {"", ""},           {"a$|$b", "a$|$b"}, {"$|$", "$|$"},
      {"x$", "x$"},               {"|$y", "|$y"},     {"$$||$$", "$$||$$"}, {"a\x7F" "b", "a\x7F" "b"},
      {"US$|", "US$|"},
  };
  for (const Case& c : cases) {
    QuotePageInfo page = OnePage();
    page.name = c.written;
    std::vector<QuoteRowInfo> rows = {OneRow("S")};
    rows[0].cells[0].caption = c.written;
    rows[0].cells[0].alert.downWaveFile = c.written;
    CString text = QuotePageToText("Main", page, rows);
    QuotePageInfo back;
    std::vector<QuoteRowInfo> backRows;
    ASSERT_TRUE(QuotePageFromText("Main", back, backRows, text)) << c.written;
    EXPECT_EQ(back.name, CString(c.read)) << c.written;
    ASSERT_EQ(backRows.size(), 1u) << c.written;
    EXPECT_EQ(backRows[0].cells.at(0).caption, CString(c.read)) << c.written;
    EXPECT_EQ(backRows[0].cells.at(0).alert.downWaveFile, CString(c.read)) << c.written;
    // The alert is written behind the caption, so a caption split at its separator would shift
    // this field.
    EXPECT_EQ(backRows[0].cells.at(0).alert.downAlarm, 1) << c.written << ": later fields stay in place";
  }
  // An older record holding a '$' and a '|' apart reads as it stands.
  std::string old = kGolden;
  // The 8 characters are " Main$|$": a space, four letters and the mark.
  old.replace(old.find(" Main$|$"), 8, " a$b|c$|$");
  QuotePageInfo page;
  std::vector<QuoteRowInfo> rows;
  ASSERT_TRUE(QuotePageFromText("Main", page, rows, old));
  EXPECT_EQ(page.name, CString("a$b|c"));
}

TEST_F(PageText, NumbersAndEmptyPages) {
  QuotePageInfo page = OnePage();
  page.gridColor = -5;
  QuoteRowInfo row = OneRow("S");
  row.rowHeight = 12.3456789;
  CString text = QuotePageToText("Main", page, {row});
  QuotePageInfo back;
  std::vector<QuoteRowInfo> rows;
  ASSERT_TRUE(QuotePageFromText("Main", back, rows, text));
  EXPECT_EQ(back.gridColor, -5);
  EXPECT_EQ(rows.at(0).rowHeight, 12.345679) << "six decimals";
  EXPECT_EQ(rows.at(0).cells.at(0).alert.upLevel, 9999999.0);

  CString empty = QuotePageToText("Main", page, {});
  EXPECT_NE(empty.str().find(" 0$|$ 20$|$ 1$|$ 10$|$ 0$|$ 0$|$"), std::string::npos);
  // A row is put in first, so the empty list afterwards proves that a count of 0 removes it.
  rows = {OneRow("X")};
  ASSERT_TRUE(QuotePageFromText("Main", back, rows, empty));
  EXPECT_TRUE(rows.empty());
}

// A refusal resets the page to the defaults but leaves the rows as they were; the page content
// passed in is lost either way.
TEST_F(PageText, RefusedAndDamagedRecords) {
  const std::vector<QuoteRowInfo> before = {OneRow("KEEP")};
  std::string golden = kGolden;
  std::string absurd = golden;
  // The 5 characters are the row count " 1$|$". The row itself stays, so the text promises
  // 99999999 rows and holds one.
  absurd.replace(absurd.find(" 1$|$ 0$|$ 10.000000"), 5, " 99999999$|$");
  struct Case {
    const char* what;
    const char* name;
    std::string text;
  } cases[] = {
      {"empty page name", "", golden},
      {"unknown tag", "Main", "VER_9_9" + golden.substr(7)},
      {"empty text", "Main", ""},
      {"cut short", "Main", golden.substr(0, golden.size() / 2)},
      {"absurd row count", "Main", absurd},
      {"negative count", "Main", golden.substr(0, golden.find(" 1$|$ G$|$")) + " -3$|$"},
  };
  for (const Case& c : cases) {
    QuotePageInfo page = OnePage();
    std::vector<QuoteRowInfo> rows = before;
    EXPECT_FALSE(QuotePageFromText(c.name, page, rows, c.text)) << c.what;
    EXPECT_EQ(page, MakeDefaultPageInfo()) << c.what;
    EXPECT_EQ(rows, before) << c.what;
  }
}

TEST_F(PageText, FuzzedRecordsNeverBreakTheReader) {
  const std::string golden = QuotePageToText("Main", OnePage(), {OneRow("A"), OneRow("B")}).str();
  // With a fixed seed a build makes the same inputs on each run, so a failure can be repeated.
  std::mt19937 random(530);
  std::vector<std::string> inputs;
  for (size_t n = 0; n < golden.size(); n += 7) inputs.push_back(golden.substr(0, n));
  const char* pieces[] = {"$|$", " 2147483647", " -1", "$", "|", "\x7F", " 1e308", ""};
  for (int i = 0; i < 400; ++i) {
    std::string t = golden;
    size_t at = random() % t.size();
    t.insert(at, pieces[random() % std::size(pieces)]);
    if (random() % 2) t.erase(random() % t.size(), random() % 12);
    inputs.push_back(t);
  }
  for (const std::string& t : inputs) {
    QuotePageInfo page;
    std::vector<QuoteRowInfo> rows;
    // Damaged text may still be readable, so success is accepted as it is. What counts is that the
    // reader returns at all, and that a refusal leaves the default page.
    if (!QuotePageFromText("Main", page, rows, t)) {
      EXPECT_EQ(page, MakeDefaultPageInfo());
    }
  }
}

}  // namespace
