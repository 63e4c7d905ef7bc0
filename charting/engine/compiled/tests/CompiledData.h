#pragma once
// Data of the compiled-formula tests and benchmarks: a data folder with the
// formula store's three databases (the price words in the built-in
// catalogue) and the compiler's message texts, formula rows stored through
// the formula store, and price rows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "OHLCData.h"

namespace compiledtest {

struct Bar {
  double open, high, low, close;
};

// A random walk in quarter points, so that sums and averages of prices are
// exact doubles.
std::vector<Bar> RandomWalk(int count, uint32_t seed);

// `count` one-minute bars of the random walk of `seed` from 2010-01-01 on,
// as the back-test benchmark and the recorded back-tests read them.
void FillMinuteSeries(QN2::OHLCData& data, int count, uint32_t seed);

// A stored formula row: the columns the formula objects read.
struct StoredFormula {
  std::string id;
  std::string cls = "lid";
  std::string expr;
  std::string parameter;
  std::string property;
  std::string etc;
  std::string verified = "1";
};

// A crossover of the two- and four-bar averages of the close in the
// formula language: long on a cross above, short on a cross below, at the
// next bar's open.
extern const char* const kCrossoverFormula;

void BuildFormulaDatabases(const std::filesystem::path& dir);
// Runs SQL on a database file, beside the store's own connection.
void RunSql(const std::filesystem::path& file, const std::string& sql);
// Saves the row through the started formula store.
void StoreFormula(const StoredFormula& formula);

}  // namespace compiledtest
