// Prices read by compiled code straight from the module's view give what
// q2_price gives: the same values, the same missing-value marks read as 0,
// the same ends of a bar before the first bar, the same look-back restarts
// and the same answers ahead of the current bar, past the last bar, on
// other data numbers and on unbound ones.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "q2_capi.h"

namespace runtime_test {
namespace {

// A module that reports "<bar * 1000 + value>" of one expression per bar.
// With `callback` every price macro of the expression is asked of q2_price.
std::string ReadingModule(const std::string& name, const std::string& expression, bool callback) {
  std::string text;
  if (callback) text += "#undef Q2_PRICE_READ\r\n#define Q2_PRICE_READ(e, t, d, n) q2_price(e, t, d, n)\r\n";
  text += "typedef struct st_iVar_" + name + "\r\n{\r\n    int dummy;\r\n} IVar_" + name + ";\r\n";
  text += "typedef struct st_lid_" + name + "\r\n{\r\n    IVar_" + name + " v, v1;\r\n} Lid_" + name + ";\r\n";
  text += "Lid_" + name + "* lid_" + name + "_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(" + name +
          ");\r\n    _bar_idx = 1;\r\n    return self;\r\n}\r\n";
  text += "void lid_" + name + "_call(Q2_IndEnv* env, Lid_" + name + "* self)\r\n{\r\n    LID_ENTRY(" + name +
          ");\r\n    q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + (" + expression + "), 4);\r\n    LID_EXIT(" +
          name + ");\r\n}\r\n";
  return text;
}

// The module above with its body in two copies, as the compiler writes a
// body that reads literal offsets: the first, reading within `reaches`
// unchecked, entered when `guard` holds, reports its value negated, so that
// the bars it ran on show.
std::string TwoCopyModule(const std::string& name, const std::string& expression, const std::string& guard,
                          const std::string& reaches) {
  std::string text = ReadingModule(name, "0", false);
  const std::string report = "q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + (0), 4);";
  const std::string value = "q2_bar_idx(env, 0) * 1000 + (" + expression + ")";
  const std::string copies = "if (" + guard + ")\r\n    {\r\n        enum { " + reaches +
                             " };\r\n        q2_numtostr(env, -(" + value + "), 4);\r\n    }\r\n" +
                             "    else\r\n    {\r\n        q2_numtostr(env, " + value + ", 4);\r\n    }";
  return text.replace(text.find(report), report.size(), copies);
}

struct Outcome {
  std::vector<std::string> reports;
  int maxBarsBack = 0;
};

// The reports made between two marks.
std::vector<std::string> ReportsAfter(TestEnv& env, int mark) {
  const int end = env.str_new("end");
  std::vector<std::string> reports;
  for (int id = mark + 1; id < end; ++id) reports.push_back(env.str_get(id).text);
  return reports;
}

class DirectReadTest : public RuntimeTest {
 protected:
  // Runs the module over the bars like the indicator formula object, data 1
  // a shorter series, data 3 unbound; with `oneTaking` under one taking of
  // the price views, as a back-test runs (the view then follows the bars).
  Outcome Run(TestEnv& env, const std::string& name, bool oneTaking = false) {
    QN2::OHLCData first;
    QN2::OHLCData second;
    FillSeries(first, {10, 11, QN2::NO_VALUE, 13, 14, QN2::NO_VALUE, 16, 17, 18});
    FillSeries(second, {50, 51, 52, 53});
    env.set_data(0, &first);
    env.set_data(1, &second);
    env.AddModule(name, "lid", "");
    const int mark = env.str_new("mark");
    {
      std::optional<QN2::Q2_IndEnv::PriceViewScope> views;
      if (oneTaking) views.emplace(env);
      while (env.NextBar(0)) {
        env.RunBar();
        if (env.NeedsRestart()) env.Restart(env.GetRequestedMaxBarsBack());
      }
    }
    Outcome outcome;
    outcome.reports = ReportsAfter(env, mark);
    outcome.maxBarsBack = env.GetMaxBarsBack();
    env.set_data(0, nullptr);
    env.set_data(1, nullptr);
    return outcome;
  }
};

TEST_F(DirectReadTest, PricesAnswerAsTheCallback) {
  struct Case {
    const char* expression;
    const char* callback;  // null: the expression with every price macro asked of q2_price
  } cases[] = {
      {"q2_c(env, 0, 0)", nullptr},
      {"q2_close(env, 0, 1) + q2_open(env, 0, 1)", nullptr},
      {"q2_h(env, 0, 2) - q2_l(env, 0, 2)", nullptr},
      {"q2_v(env, 0, 0) + q2_i(env, 0, 0)", nullptr},
      {"q2_high(env, 0, 0) + q2_low(env, 0, 0) + q2_volume(env, 0, 0) + q2_openint(env, 0, 0)", nullptr},
      {"q2_c(env, 0, 4)", nullptr},                               // before the first bar, then a restart
      {"q2_c(env, 0, 3) + q2_c(env, 0, 7)", nullptr},             // two restarts
      {"q2_c(env, 0, -1)", nullptr},                              // ahead, then past the last bar
      {"q2_c(env, 1, 0) + q2_c(env, 1, 1)", nullptr},             // a shorter second series
      {"q2_c(env, 3, 0)", nullptr},                               // nothing bound
      {"q2_c(env, 0, q2_bar_idx(env, 0) % 3)", nullptr},          // an offset computed per bar
      {"q2_c(env, 0, (int)q2_c(env, 0, 0) % 2)", nullptr},        // a read inside the offset
      {"q2_c(env, (int)q2_c(env, 0, 0) % 2, 1)", nullptr},        // a read inside the data number
      {"q2_c(env, 0, q2_bar_idx(env, 0) % 4 - 1)", nullptr},      // computed offsets ahead and back
      {"q2_o(env, 0, q2_bar_idx(env, 0) * 0.75)", nullptr},       // a Number offset, taken as an int
      {"q2_c(env, 0, (int)q2_h(env, 0, q2_bar_idx(env, 0) % 2) % 3)", nullptr},  // a computed read inside one
      {"({ static int k; q2_l(env, 0, k++ % 3) * 10 + k; })", nullptr},          // the offset evaluated once
      // sums over offsets counted in a loop, as averages are written in C lines
      {"({ int i; double s = 0; for (i = 0; i < 4; i++) s += q2_c(env, 0, i) * 10 + q2_v(env, 0, i + 1); s; })",
       nullptr},
      // the price arguments of functions
      {"_price_n(Q2_HIGH, 1) + _price_n(Q2_NUM, 5)", "q2_price(env, Q2_HIGH, 0, 1) + 5"},
      // the price vectors of data 0, marks and all
      {"_close_vec[q2_bar_idx(env, 0)] + _low_vec[q2_bar_idx(env, 0)] * 2",
       "q2_close_vec(env, 0)[q2_bar_idx(env, 0)] + q2_low_vec(env, 0)[q2_bar_idx(env, 0)] * 2"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "case" + std::to_string(i++);
    const char* expression = c.expression;
    Formulas()[name + "d"] = ReadingModule(name + "d", expression, false);
    Formulas()[name + "c"] = ReadingModule(name + "c", c.callback ? c.callback : expression, true);
    TestEnv callback;
    callback.SetWorkDir(dir_.string());
    const Outcome asked = Run(callback, name + "c");
    EXPECT_FALSE(asked.reports.empty()) << expression;
    for (bool oneTaking : {false, true}) {
      TestEnv direct;
      direct.SetWorkDir(dir_.string());
      const Outcome read = Run(direct, name + "d", oneTaking);
      EXPECT_EQ(read.reports, asked.reports) << expression << (oneTaking ? " under one taking" : "");
      EXPECT_EQ(read.maxBarsBack, asked.maxBarsBack) << expression << (oneTaking ? " under one taking" : "");
    }
  }
}

// The copy reading without checks runs only on bars whose clean reaches
// cover its offsets (never at a missing value, on the first bars or before
// a restart widened the look-back limit) and a constant offset beyond its
// reach stays checked in it: every report is the callback's.
TEST_F(DirectReadTest, TheUncheckedCopyRunsOnlyWithinTheReach) {
  // Closes 10, 11, -, 13, 14, -, 16, 17, 18.
  struct Case {
    const char* expression;
    const char* guard;
    const char* reaches;
    std::vector<int> uncheckedBars;
  } cases[] = {
      {"q2_c(env, 0, 0) + q2_c(env, 0, 1) * 10", "_own_view.clean[Q2_CLOSE] >= 2", "_q2_clean_close = 2, _q2_clean_bar = 1",
       {1, 4, 7, 8}},
      {"q2_c(env, 0, 2)", "_own_view.clean[Q2_CLOSE] >= 3", "_q2_clean_close = 3, _q2_clean_bar = 1", {8}},
      {"q2_h(env, 0, 1) + q2_c(env, 0, 0)", "_own_view.clean[Q2_HIGH] >= 2 && _own_view.clean[Q2_CLOSE] >= 1",
       "_q2_clean_high = 2, _q2_clean_close = 1, _q2_clean_bar = 1", {1, 4, 7, 8}},
      {"q2_c(env, 0, 0) + q2_c(env, 0, 3) * 10", "_own_view.clean[Q2_CLOSE] >= 1", "_q2_clean_close = 1, _q2_clean_bar = 1",
       {3, 4, 6, 7, 8}},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "copies" + std::to_string(i++);
    Formulas()[name + "d"] = TwoCopyModule(name + "d", c.expression, c.guard, c.reaches);
    Formulas()[name + "c"] = ReadingModule(name + "c", c.expression, true);
    TestEnv direct;
    TestEnv callback;
    direct.SetWorkDir(dir_.string());
    callback.SetWorkDir(dir_.string());
    Outcome read = Run(direct, name + "d");
    const Outcome asked = Run(callback, name + "c");
    std::vector<int> uncheckedBars;
    for (std::string& report : read.reports) {
      if (report.front() != '-') continue;
      report.erase(0, 1);
      uncheckedBars.push_back(std::stoi(report) / 1000);
    }
    EXPECT_EQ(read.reports, asked.reports) << c.expression;
    EXPECT_EQ(read.maxBarsBack, asked.maxBarsBack) << c.expression;
    EXPECT_EQ(uncheckedBars, c.uncheckedBars) << c.expression;
  }
}

// The module reads the view of the current bar during a call and a closed
// view, through which nothing is read directly, outside one. A price's clean
// reach is the look-back limit plus the current bar, shortened on the first
// bars and ending before a missing value; bar after bar under one taking of
// the views it grows from the bar before, else the bars are looked at again:
// both give the same reaches. Only prices the module asked the callback for
// have a reach, from the bar after the first such read on.
TEST_F(DirectReadTest, ModuleViewDuringAndOutsideACall) {
  // A read of the bar ahead is always asked of the callback: close and high
  // are asked for on every bar, open never.
  Formulas()["reach"] = ReadingModule("reach",
                                      "_view->clean[Q2_CLOSE] * 100 + _view->clean[Q2_HIGH] * 10 + "
                                      "_view->clean[Q2_OPEN] + _view->maxbarsback + "
                                      "0 * (q2_c(env, 0, -1) + q2_h(env, 0, -1))",
                                      false);
  const Outcome outcome = Run(env_, "reach");
  // No offset behind is read: the limit stays 0 and every bar from the
  // second reaches only itself, bars 2 and 5 (every price missing) not at
  // all; on the first bar nothing was asked for yet.
  std::vector<std::string> expected;
  for (int bar = 0; bar < 9; ++bar) {
    expected.push_back(std::to_string(bar * 1000 + (bar == 0 || bar == 2 || bar == 5 ? 0 : 110)) + ".0000");
  }
  EXPECT_EQ(outcome.reports, expected);

  env_.Restart(3);
  const Q2_ModuleView* closed = env_.Module(0).ViewInUse();
  ASSERT_NE(closed, nullptr);
  EXPECT_NE(closed, &env_.Module(0).View());
  for (int price : {Q2_CLOSE, Q2_OPEN, Q2_HIGH, Q2_LOW, Q2_VOL, Q2_OPENINT}) EXPECT_EQ(closed->clean[price], 0) << price;
  EXPECT_EQ(closed->bar, -1);  // the bar index is asked of the callback

  QN2::OHLCData data;
  FillSeries(data, {1, 2, QN2::NO_VALUE, 4, 5, 6, 7, 8});
  env_.set_data(0, &data);
  auto reaches = [this](bool oneTaking) {
    env_.Restart(3);
    const int mark = env_.str_new("mark");
    {
      std::optional<QN2::Q2_IndEnv::PriceViewScope> views;
      if (oneTaking) views.emplace(env_);
      while (env_.NextBar(0)) env_.RunBar();
    }
    std::vector<int> clean;
    for (const std::string& report : ReportsAfter(env_, mark)) clean.push_back(std::stoi(report) % 1000 - 3);
    return clean;
  };
  const std::vector<int> closeAndHigh = {110, 220, 0, 110, 220, 330, 440, 440};
  EXPECT_EQ(reaches(false), closeAndHigh);
  EXPECT_EQ(reaches(true), closeAndHigh);
}

// Under one taking of the views a price's clean reach follows the bars past
// the few the first look scans: on every bar it is the distance back to the
// last missing value, within the look-back limit and the bars so far, and 0
// on a missing value (the close asked for by a first run).
TEST_F(DirectReadTest, CleanReachesFollowTheBarsUnderOneTaking) {
  Formulas()["far"] = ReadingModule("far", "_view->clean[Q2_CLOSE] + 0 * q2_c(env, 0, -1)", false);
  constexpr int kBars = 200;
  const std::vector<int> missing = {5, 6, 90, 120, 121, 199};
  std::vector<double> closes(kBars);
  for (int bar = 0; bar < kBars; ++bar) closes[bar] = 100 + bar;
  for (int bar : missing) closes[bar] = QN2::NO_VALUE;
  QN2::OHLCData data;
  FillSeries(data, closes);
  env_.set_data(0, &data);
  env_.AddModule("far", "lid", "");
  while (env_.NextBar(0)) env_.RunBar();
  for (int limit : {0, 3, 70, 150}) {
    env_.Restart(limit);
    const int mark = env_.str_new("mark");
    {
      QN2::Q2_IndEnv::PriceViewScope views(env_);
      while (env_.NextBar(0)) env_.RunBar();
    }
    ASSERT_EQ(env_.GetMaxBarsBack(), limit);
    std::vector<int> reaches, expected;
    int lastMissing = -1;
    for (const std::string& report : ReportsAfter(env_, mark)) {
      const int bar = static_cast<int>(reaches.size());
      reaches.push_back(std::stoi(report) - bar * 1000);
      if (closes[bar] == QN2::NO_VALUE) lastMissing = bar;
      expected.push_back(std::min(bar - lastMissing, std::min(bar, limit) + 1));
    }
    EXPECT_EQ(reaches, expected) << "look-back limit " << limit;
  }
  env_.set_data(0, nullptr);
}

}  // namespace
}  // namespace runtime_test
