/*
 * Supplies the compiled-formula tests with repeatable prices, a sample strategy and the SQLite
 * files that formulas are kept in. A seeded random walk becomes a one-minute series, so equal
 * seeds give equal bars. The databases start with empty tables and a few catalogue and message
 * rows; their tables must exist before a formula is stored. Storing goes through the shared
 * FileManager instance and takes no folder, unlike the building of the databases.
 */
#include "CompiledData.h"

#include <algorithm>

#include "FileManager.h"
#include "FormulaRow.h"
#include "SqliteDb.h"
#include "qntest/CandleSeries.h"

namespace compiledtest {

namespace fs = std::filesystem;

namespace {

// Shared by files and files_def so that both have the same columns. An id may occur in several
// classes, but only once in each.
const char* kFormulaColumns =
    "(id text, cls text, title text, date text, prototype text, property text, parameter text, desc text, "
    "titlemap text, etc text, password text, verified text, readonly text, attrset integer, expr text, "
    "unique(id, cls))";

}  // namespace

std::vector<Bar> RandomWalk(int count, uint32_t seed) {
  std::vector<Bar> bars;
  // The state wraps at 32 bits, and its upper half gives a number from 0 to range - 1. Seed 0
  // becomes 1013904223, whose upper half is 15470; next(5) is then 0 and the first open 1000 - 0.5
  // = 999.5. Adding, removing or reordering calls changes every later bar.
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
  };
  double close = 1000;
  for (int i = 0; i < count; ++i) {
    // Opens move at most 0.5 from the last close, closes at most 1.5 from the open. Quarters are
    // exact in binary, so tests can compare prices for equality.
    const double open = close + 0.25 * (next(5) - 2);
    close = open + 0.25 * (next(13) - 6);
    const double high = std::max(open, close) + 0.25 * next(4);
    const double low = std::min(open, close) - 0.25 * next(4);
    bars.push_back({open, high, low, close});
  }
  return bars;
}

void FillMinuteSeries(QN2::OHLCData& data, int count, uint32_t seed) {
  QN2::SymbolInfo info;
  info.code = "USDJPY";
  info.decimals = 2;
  info.minMove = 1;
  data.SetSymbolInfo(info);
  const std::vector<Bar> bars = RandomWalk(count, seed);
  qntest::FillCandles(
      data, bars.size(), 1262304000, 60,
      [&](std::size_t i, QN2::QnCandleData& c) {
        c.open = bars[i].open;
        c.high = bars[i].high;
        c.low = bars[i].low;
        c.close = bars[i].close;
        c.volume = 1;
      },
      QN2::Minute, 1);
}

// Equality counts on the earlier bar but not on the current one. After closes of 10 a close of 14
// gives fast 12 and slow 11, up from 10 and 10, and so a buy for the next bar.
const char* const kCrossoverFormula =
    "var fast = 0, slow = 0;\r\n"
    "fast = (close + close[1]) / 2;\r\n"
    "slow = (close + close[1] + close[2] + close[3]) / 4;\r\n"
    "if fast > slow and fast[1] <= slow[1] then\r\n"
    "  buy (\"Up\") next bar market;\r\n"
    "end\r\n"
    "if fast < slow and fast[1] >= slow[1] then\r\n"
    "  sell (\"Dn\") next bar market;\r\n"
    "end\r\n";

void RunSql(const fs::path& file, const std::string& sql) {
  SqliteDb db;
  db.Open(file.string().c_str());
  db.Exec(sql.c_str(), -1);
}

// The price words are data-series built-ins of the catalogue.
void BuildFormulaDatabases(const fs::path& dir) {
  // Plain create statements fail in SQLite when the table exists, so the folder must not hold
  // these databases yet.
  RunSql(dir / "sysdata2.db",
       "create table text(key text, value text); create table bfunction(id text, prototype text);"
       "create table el2ql_map(elword text, qlword text, class text);"
       "create table funcdict(category text, name text, info text);"
       "insert into bfunction values('Close', 'Close=4, 1');"
       "insert into bfunction values('Open', 'Open=4, 1');"
       "insert into bfunction values('High', 'High=4, 1');"
       "insert into bfunction values('Low', 'Low=4, 1');");
  RunSql(dir / "usrdata2.db", std::string("create table files") + kFormulaColumns + "; create table files_def" +
                                kFormulaColumns +
                                "; create table indigroup(key text, date text, desc text, value text);"
                                "create table inifile(category text, name text, value text);"
                                "create table controlfile(key text, value text);");
  RunSql(dir / "msgdata2.db", "create table message(key text, value text);");
  RunSql(dir / "compiler_msg2.db",
       "create table message(key text, value text);"
       "insert into message values('MCPE_ERRSTR_UNDEFINEDVAR', 'undefined variable');"
       "insert into message values('MCPE_ERRSTR_INCOMPLETESTMT', 'incomplete statement');");
}

void StoreFormula(const StoredFormula& formula) {
  QN2::FormulaRow row(QN2::kFormulaRowSize);
  row[QN2::FD_ID] = formula.id;
  row[QN2::FD_CLS] = formula.cls;
  row[QN2::FD_PROPERTY] = formula.property;
  row[QN2::FD_PARAMETER] = formula.parameter;
  row[QN2::FD_ETC] = formula.etc;
  row[QN2::FD_VERIFIED] = formula.verified;
  row[QN2::FD_EXPR] = formula.expr;
  QN2::FileManager::GetInstance()->SaveFile(row);
}

}  // namespace compiledtest
