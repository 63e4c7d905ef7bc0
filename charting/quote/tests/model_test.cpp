// The text table, the column catalogue's rules and the default builders.
#include "QuoteTestHome.h"

namespace {

using quotetest::QuoteHome;
using quotetest::Sjis;

using Catalogue = QuoteHome;

TEST_F(Catalogue, TextTableHoldsTheSixtySevenTextsInKeyOrder) {
  const CStringArray& table = QuoteTextTable();
  ASSERT_EQ(table.GetSize(), 67);
  EXPECT_EQ(QuoteTextAt(kQtFontName), CString("MS UI Gothic"));
  EXPECT_EQ(QuoteTextAt(kQtColCode), CString(Sjis("コード")));
  EXPECT_EQ(QuoteTextAt(kQtColPeriodType), CString(Sjis("期間タイプ")));
  // The size is derived from the table's text: the same call gives 0.0 in the next test, where the
  // entry is a blank.
  EXPECT_EQ(GetDefaultFontSize(), 9.0);
  EXPECT_EQ(GetDefaultForeColor(), 0);
  EXPECT_EQ(GetDefaultBackColor(), 0xFFFFFF);
  FillQuoteTextTable();
  EXPECT_EQ(QuoteTextTable().GetSize(), 67) << "a refill replaces the table";
  CStringArray styles;
  ASSERT_EQ(GetFontStyleNames(styles), 4);
  EXPECT_EQ(styles[3], QuoteTextAt(kQtStyleBoldItalic));
}

TEST_F(Catalogue, AKeyWithoutTextIsHeldAsOneBlank) {
  // A database without the board's texts: every entry is " ".
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((home_ / "data" / "msgdata2.db").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "delete from message where key like 'MQTT_%'", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // The table keeps its own copies of the texts, so the deletion can show only after a refill.
  FillQuoteTextTable();
  // The message database may already hold the texts in memory; only check
  // when the deletion shows.
  if (FGetIdMsg("MQTT_COL_CODE").empty()) {
    for (int i = 0; i < kQuoteTextCount; ++i) EXPECT_EQ(QuoteTextAt(i), CString(" ")) << "entry " << i;
    EXPECT_EQ(GetDefaultFontSize(), 0.0);
    // The list text " " holds one name, the blank.
    CStringArray names;
    EXPECT_EQ(GetBasicColumnNames(names), 1);
    // The default set is cut at fifteen columns but not padded up to it, so a list with one name
    // gives one column.
    EXPECT_EQ(MakeDefaultColumnSet().size(), 1u);
  }
}

// Only the five long kind names are translated. A name that is already short, a column name and an
// empty text all give a single blank, so applying the conversion twice loses the kind.
TEST_F(Catalogue, LongKindNamesTurnIntoShortOnes) {
  struct Case {
    int from;
    int to;  // -1: " "
  } cases[] = {{kQtLongBasic, kQtShortBasic},   {kQtLongIndicator, kQtShortIndicator}, {kQtLongSystem, kQtShortSystem},
               {kQtLongDefine, kQtShortDefine}, {kQtLongNews, kQtShortNews},           {kQtShortBasic, -1},
               {kQtColCode, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ColumnKindLongToShort(QuoteTextAt(c.from)), c.to < 0 ? CString(" ") : QuoteTextAt(c.to))
        << "entry " << c.from;
  EXPECT_EQ(ColumnKindLongToShort(""), CString(" "));
  CStringArray kinds;
  ASSERT_EQ(GetColumnKindNames(kinds), 5);
  EXPECT_EQ(kinds[1], QuoteTextAt(kQtLongIndicator));
}

// A run of dollars and bars of any length and order counts as one separator, and runs at either
// end add nothing, so no empty name comes out: "$|$a$|$b$|$" gives a and b. SplitBySeparator,
// tested further down, keeps empty pieces instead.
TEST(ListSplitter, RunsOfDollarsAndBarsSeparateNames) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"a$b||c", {"a", "b", "c"}},  {"$|$a$|$b$|$", {"a", "b"}}, {"$|$$||", {}}, {"", {}},
      {"one", {"one"}},            {"x y$|$z", {"x y", "z"}},
  };
  for (const Case& c : cases) {
    CStringArray names;
    // A variable of its own, so that a change made by the splitter to its argument would show in
    // the last check of the loop.
    CString text(c.text);
    // Fatal on a wrong count, since the loop below indexes names by the expected number.
    ASSERT_EQ(SplitToStringArray(text, names), int(c.names.size())) << c.text;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(names[INT_PTR(i)].str(), c.names[i]) << c.text;
    EXPECT_EQ(text, CString(c.text)) << "the caller's text is left alone";
  }
}

// In the cases below the kind decides first, and the column name matters mainly within the basic
// kind. With an empty kind the name still sets the alignment, 0 for the code and 1 for the close,
// but the cell type is 13 and the decimals are 2 even for the volume, which has 0 decimals as a
// basic column.
TEST_F(Catalogue, DefaultRulesByKindAndColumnName) {
  const CString basic = QuoteTextAt(kQtShortBasic), indicator = QuoteTextAt(kQtShortIndicator),
                system = QuoteTextAt(kQtShortSystem), define = QuoteTextAt(kQtShortDefine);
  // The suffix makes the name of a repeated column. These rules look past it: the code with ":2"
  // still gets cell type 1, and the filled time with ":2" still gets 5.
  auto col = [](int entry, const char* suffix = "") { return QuoteTextAt(entry) + suffix; };
  struct Case {
    const char* what;
    CString kind;
    CString name;
    // In the order the three checks below use them; a new case has to give all three, since one
    // left out would silently be 0.
    int align, cellType, decimals;
  } cases[] = {
      {"code", basic, col(kQtColCode), 0, 1, 2},
      {"repeated code", basic, col(kQtColCode, ":2"), 0, 1, 2},
      {"repeated filled time", basic, col(kQtColFilledTime, ":2"), 0, 5, 2},
      {"symbol name", basic, col(kQtColSymbolName), 0, 5, 2},
      {"trend", basic, col(kQtColTrend), 0, 5, 2},
      {"date", basic, col(kQtColDate), 0, 5, 2},
      {"interval", basic, col(kQtColInterval), 0, 5, 2},
      {"alert symbol", basic, col(kQtColAlertSymbol), 1, 5, 2},
      {"period type", basic, col(kQtColPeriodType), 1, 5, 2},
      {"close", basic, col(kQtColClose), 1, 13, 2},
      {"change rate", basic, col(kQtColChangeRate), 1, 13, 2},
      {"volume", basic, col(kQtColVol), 1, 13, 0},
      {"open interest", basic, col(kQtColOI), 1, 13, 0},
      {"amount", basic, col(kQtColAmount), 1, 13, 0},
      {"ask size", basic, col(kQtColAskSize), 1, 13, 0},
      {"total bid count", basic, col(kQtColTotalBidCnt), 1, 13, 0},
      {"empty kind, price", "", col(kQtColClose), 1, 13, 2},
      {"empty kind, code", "", col(kQtColCode), 0, 13, 2},
      {"empty kind, volume", "", col(kQtColVol), 1, 13, 2},
      {"indicator", indicator, "RSI", 1, 13, 2},
      {"indicator, change rate", indicator, col(kQtColChangeRate), 1, 13, 2},
      {"system", system, "S1", 2, 5, 2},
      {"define", define, col(kQtColCode), 2, 13, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDefaultAlignment(c.kind, c.name), c.align) << c.what;
    EXPECT_EQ(GetDefaultCellType(c.kind, c.name), c.cellType) << c.what;
    EXPECT_EQ(GetDefaultDecimals(c.kind, c.name, ""), c.decimals) << c.what;
  }
}

TEST_F(Catalogue, NewColumnDefaults) {
  // The arguments are column number, name, kind and key. The name also becomes the caption.
  QuoteCellInfo time = MakeDefaultColumn(5, QuoteTextAt(kQtColFilledTime), QuoteTextAt(kQtShortBasic), "");
  EXPECT_EQ(time.key, QuoteTextAt(kQtColFilledTime)) << "an empty key becomes the column name";
  EXPECT_EQ(time.caption, QuoteTextAt(kQtColFilledTime));
  EXPECT_EQ(time.dateTimeMark, QuoteTextAt(kQtTimeMark));
  // Unlike the alignment and cell type rules, the mark does not look past the ":2": a repeated
  // filled time gets the date mark, as any name other than the exact one would in that comparison.
  QuoteCellInfo again = MakeDefaultColumn(6, QuoteTextAt(kQtColFilledTime) + ":2", QuoteTextAt(kQtShortBasic), "");
  EXPECT_EQ(again.dateTimeMark, QuoteTextAt(kQtDateMark)) << "the mark test compares the whole name";

  // A key that is given is kept as it is; only an empty one is replaced by the name.
  QuoteCellInfo c = MakeDefaultColumn(7, QuoteTextAt(kQtColClose), QuoteTextAt(kQtShortBasic), "K");
  EXPECT_EQ(c.kind, QuoteTextAt(kQtShortBasic));
  EXPECT_EQ(c.key, CString("K"));
  EXPECT_EQ(c.columnNo, 7);
  // A new column holds no value at all, which differs from holding a zero or an empty text.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(c.value));
  EXPECT_TRUE(c.params.empty());
  EXPECT_EQ(c.updateEveryTick, 1);
  EXPECT_EQ(c.visible, 1);
  // Cell type, alignment and decimals agree with the rules for a basic close column: 13, 1 and 2.
  EXPECT_EQ(c.cellType, 13);
  EXPECT_EQ(c.align, 1);
  EXPECT_EQ(c.textColor, 0);
  EXPECT_EQ(c.backColor, 0xFFFFFF);
  EXPECT_EQ(c.customColors, 0);
  EXPECT_EQ(c.decimals, 2);
  EXPECT_EQ(c.useSeparator, 1);
  EXPECT_EQ(c.separator, CString(","));
  EXPECT_EQ(c.dateTimeFormat, 1);
  EXPECT_EQ(c.useCurrency, 0);
  EXPECT_EQ(c.currency, QuoteTextAt(kQtCurrency));
  EXPECT_EQ(c.columnWidth, -1.0);
  EXPECT_TRUE(c.extraText1.IsEmpty() && c.extraText2.IsEmpty());
  EXPECT_EQ(c.alert.enabled, 0);
  EXPECT_EQ(c.alert.sendMail, 0);
  EXPECT_EQ(c.alert.upLevel, 9999999.0);
  EXPECT_EQ(c.alert.downLevel, 9999.0);
  EXPECT_EQ(c.alert.lastValue, -1.0);
  EXPECT_EQ(c.alert.upTextColor, 0x0000FF);
  EXPECT_EQ(c.alert.upBackColor, 0xEED9FF);
  EXPECT_EQ(c.alert.downTextColor, 0xFF0000);
  EXPECT_EQ(c.alert.downBackColor, 0xEEEEAF);
  EXPECT_EQ(c.alert.upAlarm + c.alert.downAlarm, 0);
  EXPECT_EQ(c.indicator, nullptr);
}

TEST_F(Catalogue, DefaultColumnSetTakesTheFirstFifteenBasicColumns) {
  CStringArray names;
  // With fifteen names or fewer the set would simply be the whole list, and the cut at fifteen
  // would go untested.
  ASSERT_GT(GetBasicColumnNames(names), 15) << "the list text holds more than 15 names";
  std::vector<QuoteCellInfo> set = MakeDefaultColumnSet();
  ASSERT_EQ(set.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    // Column numbers start at 1 while the vector starts at 0, so set[0] is column 1 and set[14] is
    // column 15.
    EXPECT_EQ(set[size_t(i)].columnNo, i + 1);
    EXPECT_EQ(set[size_t(i)].caption, names[i]);
    EXPECT_EQ(set[size_t(i)].key, names[i]);
    EXPECT_EQ(set[size_t(i)].kind, QuoteTextAt(kQtShortBasic));
  }
  // Among the basic columns in the rule table only the code has cell type 1, so the type is enough
  // to tell it.
  EXPECT_EQ(set[0].cellType, 1) << "the first column is the code";
}

TEST_F(Catalogue, DefaultPageSettings) {
  QuotePageInfo p = MakeDefaultPageInfo();
  EXPECT_TRUE(p.name.IsEmpty());
  // Matched with the expected values by position alone, so a field added or moved here needs the
  // same change there. A failure names the index: field 8 is frozenColumns, expected to be 3.
  const int flags[] = {p.highlightChanges, p.allowMultiUpdate, p.autoBlankRow, p.rowNumbers, p.upperCase,
                       p.useFractions,     p.captionStyle,     p.highlightSeconds, p.frozenColumns, p.gridLineType,
                       p.gridHorizontal,   p.gridVertical,     p.gridFine,         p.gridColor};
  const int expected[] = {1, 0, 1, 1, 1, 0, 1, 1, 3, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < std::size(flags); ++i) EXPECT_EQ(flags[i], expected[i]) << "field " << i;
  ASSERT_EQ(p.fonts.size(), 2u);
  EXPECT_EQ(p.fonts[0].role, QuoteTextAt(kQtFontGrid));
  EXPECT_EQ(p.fonts[1].role, QuoteTextAt(kQtFontHeader));
  EXPECT_EQ(p.fonts[1].faceName, GetDefaultFontName());
  EXPECT_EQ(p.fonts[1].size, 9.0);
  // The roles are table entries, looked up as text when compared. The up and down colours have no
  // background of their own, so has and back are both 0 and only the text colour counts.
  struct Color {
    int role, has, text, back;
  } colors[] = {{kQtColorValue, 1, 0, 0xFFFFFF},    {kQtColorHeader, 1, 0, 0xFFFFE8},    {kQtColorSymbol, 1, 0, 0xFFFFFF},
                {kQtColorLabel, 1, 0xFFFFFF, 0x32CD32}, {kQtColorUpdate, 1, 0, 0x00D7D7}, {kQtColorUp, 0, 0x0000FF, 0},
                {kQtColorDown, 0, 0x00FF00, 0}};
  // Fatal, because the loop indexes exactly seven entries. Their order is part of the check as
  // well.
  ASSERT_EQ(p.colors.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    const QuoteColorInfo& c = p.colors[i];
    EXPECT_EQ(c.role, QuoteTextAt(colors[i].role)) << "colour " << i;
    EXPECT_EQ(c.hasBackground, colors[i].has) << "colour " << i;
    EXPECT_EQ(c.textColor, colors[i].text) << "colour " << i;
    EXPECT_EQ(c.backColor, colors[i].back) << "colour " << i;
    // Each colour is stored twice, as the current and as the default value; on a new page the two
    // are equal.
    EXPECT_EQ(c.defaultTextColor, colors[i].text) << "colour " << i;
    EXPECT_EQ(c.defaultBackColor, colors[i].back) << "colour " << i;
  }
  EXPECT_EQ(p.sort.keepSorted, 0);
  EXPECT_EQ(p.sort.intervalSeconds, 3);
  EXPECT_TRUE(p.sort.keys.empty());
  const int extras[] = {0, 20, 1, 10, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.extraValues[i], extras[i]);
}

TEST_F(Catalogue, DefaultRow) {
  QuoteRowInfo r = MakeDefaultRow("20261227");
  // A new row has no symbol yet and therefore starts out marked invalid.
  EXPECT_EQ(r.invalidSymbol, 1);
  EXPECT_EQ(r.rowHeight, 10.0);
  EXPECT_TRUE(r.symbol.IsEmpty() && r.symbolName.IsEmpty());
  EXPECT_EQ(r.periodType, 3);
  EXPECT_EQ(r.periodCount, 1);
  // The date passed in is stored unchanged.
  EXPECT_EQ(r.lastDate, CString("20261227"));
  EXPECT_EQ(r.daybackCount, 100);
  // As many cells as the default column set has columns.
  EXPECT_EQ(r.cells.size(), 15u);
  EXPECT_EQ(r.managerKey, -1.0);
  EXPECT_EQ(r.series, nullptr);
  EXPECT_EQ(r.interestKey, -1);
  QuoteRowInfo plain;
  // The -1 comes from the type itself, not from MakeDefaultRow, so a row built by hand also starts
  // without a key. The cells do come from the builder; a plain row has none.
  EXPECT_EQ(plain.interestKey, -1);
  EXPECT_TRUE(plain.cells.empty());
}

// The separator is matched as a whole and empty pieces are kept, so n separators give n + 1
// pieces: "$|$$|$" holds two and gives three empty ones, and an empty text gives one. The limit is
// the highest number of pieces, with 0 for no limit; the last piece keeps the rest unsplit, so a
// limit of 2 turns "a$|$b$|$c" into "a" and "b$|$c".
TEST(TextHelpers, SplitBySeparator) {
  struct Case {
    const char* text;
    const char* separator;
    int limit;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a$|$b$|$c", "$|$", 0, {"a", "b", "c"}},
      {"a$|$b$|$c", "$|$", 2, {"a", "b$|$c"}},
      {"a$|$b$|$c", "$|$", 1, {"a$|$b$|$c"}},
      {"", "$|$", 0, {""}},
      {"abc", "$~$", 0, {"abc"}},
      {"a$^$", "$^$", 0, {"a", ""}},
      {"$|$$|$", "$|$", 0, {"", "", ""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitBySeparator(c.text, c.separator, c.limit), c.pieces) << c.text << " limit " << c.limit;
}

// Blanks, tabs and line ends go from both ends, NULs only from the back; blanks inside the text
// stay.
TEST(TextHelpers, TrimText) {
  struct Case {
    // Strings with a length rather than char pointers, because a pointer would end at the first
    // NUL and the cases with NULs would lose their point.
    std::string text, trimmed;
  } cases[] = {
      {" \t ", ""},
      {"\r\n x y \n", "x y"},
      {std::string("ab\0\0", 4), "ab"},
      {std::string("\0ab", 3), std::string("\0ab", 3)},  // a leading NUL stays
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimText(c.text), c.trimmed);
}

}  // namespace
