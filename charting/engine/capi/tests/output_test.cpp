// Print texts, files and alerts of formula code.
#include <fstream>
#include <sstream>

#include "CapiFixture.h"
#include "Q2MsgBoxError.h"
#include "QN2Error.h"

namespace capi_test {
namespace {

// Opened in binary so that line ends and blanks are compared exactly as they were written. A file
// that cannot be opened gives an empty string, which is why tests about missing files ask the file
// system instead.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test starts in an environment of three bars, standing on bar 0. S stores a text in that
// environment and returns its id, so an id is good only until the next Build.
class OutputTest : public CapiTest {
 protected:
  void SetUp() override {
    CapiTest::SetUp();
    Build(3);
    StepTo(0);
  }
  Str S(const std::string& text) { return q2_str_new(E(), text.c_str()); }
};

// A number is printed with three decimals, right-aligned in ten characters: 3.14159 becomes five
// blanks and "3.142". One blank separates the items, and each call replaces the buffer instead of
// adding to it.
TEST_F(OutputTest, PrintText) {
  Str ab = S("ab");
  q2_print(E(), Q2_NUM_TYPE, 3.14159, Q2_STR_TYPE, ab, Q2_BOOL_TYPE, 1, Q2_PRINT_END);
  EXPECT_EQ(E()->PrintBuffer(), "     3.142 ab TRUE");
  // The percent sign shows that a text item is copied, not used as a format.
  q2_print(E(), Q2_STR_TYPE, S("100%d"), Q2_BOOL_TYPE, 0, Q2_STR_TYPE, -1, Q2_PRINT_END);
  EXPECT_EQ(E()->PrintBuffer(), "100%d FALSE ") << "literal text; the empty id adds only its blank";
  q2_print(E(), Q2_PRINT_END);
  EXPECT_EQ(E()->PrintBuffer(), "");
  try {
    q2_print(E(), Q2_NUM_TYPE, 1.0, 7, 1, Q2_PRINT_END);
    ADD_FAILURE() << "type 7 is unknown";
  } catch (const QN2::QN2Error& error) {
    EXPECT_STREQ(error.what(), "q2_print error: unknown argtype=[7]");
  }
  // Only -1 stands for the empty text; an id that was never given out raises an error.
  EXPECT_THROW(q2_print(E(), Q2_STR_TYPE, 999, Q2_PRINT_END), QN2::QN2Error);
}

// Both ways of printing stop at the same length: of 20000 characters 10239 stay, and the rest is
// dropped without an error.
TEST_F(OutputTest, PrintfIsCutToTheBuffer) {
  q2_printf(E(), "%s=%d", "bars", 3);
  EXPECT_EQ(E()->PrintBuffer(), "bars=3");
  std::string longText(20000, 'x');
  q2_printf(E(), "%s", longText.c_str());
  EXPECT_EQ(E()->PrintBuffer(), std::string(10239, 'x'));
  q2_print(E(), Q2_STR_TYPE, S(longText), Q2_PRINT_END);
  EXPECT_EQ(E()->PrintBuffer().size(), 10239u);
}

// Either mode alone must silence all five output calls, so each case switches on just one of them.
TEST_F(OutputTest, SuppressedOutput) {
  std::string path = Path("quiet.txt");
  Str name = S(path);
  struct Case {
    const char* name;
    bool shouldCall, preview;
  } cases[] = {{"should-call mark", true, false}, {"preview mode", false, true}};
  for (const Case& c : cases) {
    // A known text is put in first, so an emptied buffer would be noticed as well as an
    // overwritten one.
    E()->PrintBuffer() = "before";
    E()->SetShouldCallMode(c.shouldCall ? 1 : 0);
    indicator_.SetPreviewMode(c.preview);
    q2_printf(E(), "after");
    q2_print(E(), Q2_STR_TYPE, S("after"), Q2_PRINT_END);
    // Not even the print list is read: the unknown type raises nothing.
    q2_printfile(E(), name, 7, Q2_PRINT_END);
    q2_appendfile(E(), name, Q2_STR_TYPE, S("x"), Q2_PRINT_END);
    q2_deletefile(E(), name);
    EXPECT_EQ(E()->PrintBuffer(), "before") << c.name;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
  }
}

// The first print in an environment empties the file; later prints and appends go on in the same
// stream. The file is read while that stream is still open, so each text must have reached it by
// the end of its call.
TEST_F(OutputTest, FilesStayOpenForTheEnvironment) {
  std::string path = Path("out.txt");
  Str name = S(path);
  q2_printfile(E(), name, Q2_STR_TYPE, S("one"), Q2_PRINT_END);
  q2_printfile(E(), name, Q2_NUM_TYPE, 2.0, Q2_PRINT_END);
  EXPECT_EQ(ReadFile(path), "one     2.000");
  q2_appendfile(E(), name, Q2_STR_TYPE, S("|"), Q2_PRINT_END);
  EXPECT_EQ(ReadFile(path), "one     2.000|") << "the open stream is reused";
  Build(3);  // a new environment empties the file on its first print
  StepTo(0);
  // The path is stored again because the id in name came from the environment before Build.
  q2_printfile(E(), S(path), Q2_STR_TYPE, S("new"), Q2_PRINT_END);
  EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(OutputTest, AppendKeepsWhatWasThere) {
  std::string path = Path("log.txt");
  // The temporary stream closes at the end of this statement, so "old;" is in the file before the
  // callback opens it.
  std::ofstream(path) << "old;";
  Str name = S(path);
  q2_appendfile(E(), name, Q2_STR_TYPE, S("a"), Q2_PRINT_END);
  // A print empties a file only when it is the call that opens it. Here the append has opened it,
  // so "b" follows "a".
  q2_printfile(E(), name, Q2_STR_TYPE, S("b"), Q2_PRINT_END);
  EXPECT_EQ(ReadFile(path), "old;ab");
}

TEST_F(OutputTest, DeleteClosesAndRemoves) {
  std::string path = Path("gone.txt");
  Str name = S(path);
  q2_printfile(E(), name, Q2_STR_TYPE, S("first"), Q2_PRINT_END);
  q2_deletefile(E(), name);
  EXPECT_FALSE(std::filesystem::exists(path));
  q2_deletefile(E(), name);  // nothing there: nothing happens
  // Had the delete left the stream registered, this print would go on in the removed file and the
  // path would stay missing.
  q2_printfile(E(), name, Q2_STR_TYPE, S("again"), Q2_PRINT_END);
  EXPECT_EQ(ReadFile(path), "again");
}

TEST_F(OutputTest, UnopenablePaths) {
  struct Case {
    const char* name;
    void (*write)(Q2_IndEnv*, Str, int, ...);
    const char* prefix;
  } cases[] = {{"print", q2_printfile, "[PrintFile] Cannot find path - "},
               {"append", q2_appendfile, "[AppendFile] Cannot find path - "}};
  for (const Case& c : cases) {
    std::string path = Path(std::string("missing/") + c.name + ".txt");
    Str name = S(path);
    // The second call must fail just as the first did: a failed open may not leave an entry that a
    // later call takes for an open stream.
    for (int call = 0; call < 2; ++call) {
      try {
        c.write(E(), name, Q2_STR_TYPE, S("x"), Q2_PRINT_END);
        ADD_FAILURE() << c.name << ": the folder does not exist";
      } catch (const QN2::Q2MsgBoxError& error) {
        EXPECT_EQ(error.what(), c.prefix + path) << c.name << ", call " << call;
      }
    }
  }
  EXPECT_THROW(q2_printfile(E(), S(Path("x.txt")), 9, Q2_PRINT_END), QN2::QN2Error);
  EXPECT_FALSE(std::filesystem::exists(Path("x.txt"))) << "the text is built before the file is opened";
}

// Alerts fire only on live updates: a tick that opens a new bar completes
// the bar before it, a tick inside the bar does not.
TEST_F(CapiTest, AlertsOnlyOnLiveUpdates) {
  // An alert needs a live tick that completes a bar, or any live tick when every tick counts;
  // either suppressing mode then overrules it.
  struct Case {
    const char* name;
    bool liveTick, newBar, everyTick, shouldCall, preview;
    bool alert;
  } cases[] = {
      {"history", false, false, false, false, false, false},
      {"history, every tick", false, false, true, false, false, false},
      {"live tick inside the bar", true, false, false, false, false, false},
      {"live tick inside the bar, every tick", true, false, true, false, false, true},
      {"live tick completing a bar", true, true, false, false, false, true},
      {"completing a bar, should-call mark", true, true, false, true, false, false},
      {"completing a bar, preview mode", true, true, false, false, true, false},
  };
  auto tick = [](int date, int time) {
    QN2::QnTickData t;
    t.time = static_cast<int32_t>(LocalTime(date, time));
    t.tradeDate = t.time;
    t.price = 105;
    t.volume = 1;
    return t;
  };
  for (const Case& c : cases) {
    QN2::OHLCData data;
    data.SetPeriodProperty(QN2::Day, 1);
    for (int day : {20150112, 20150113, 20150114}) data.AddRealTick(tick(day, 110000), 1);
    if (c.liveTick) {
      // On daily bars a tick of the 15th opens a fourth bar and so completes the third, while one
      // at 12:00 on the 14th only updates the third.
      data.AddRealTick(c.newBar ? tick(20150115, 110000) : tick(20150114, 120000), 0);
      ASSERT_TRUE(data.IsRealStreamUpdated()) << c.name;
      ASSERT_EQ(data.IsBarCompleted(), c.newBar) << c.name;
    }
    QN2::Indicator indicator;
    indicator.SetUpdateEveryTick(c.everyTick);
    indicator.SetPreviewMode(c.preview);
    // The environment points to the indicator and the series, so it is declared after both and
    // destroyed before them. New objects per case keep an alert from carrying over to the next.
    QN2::Q2_IndEnv env(&indicator);
    env.set_data(0, &data);
    ASSERT_TRUE(env.NextBar(0));
    env.SetShouldCallMode(c.shouldCall ? 1 : 0);
    q2_alert(&env, q2_str_new(&env, "crossed"));
    EXPECT_EQ(indicator.IsAlertOccurred(), c.alert) << c.name;
    if (c.alert) {
      EXPECT_STREQ(indicator.GetAlertMessage(), "crossed") << c.name;
    }
  }
  QN2::Q2_IndEnv bare(nullptr);
  q2_alert(&bare, -1);  // no indicator, no data: nothing
}

}  // namespace
}  // namespace capi_test
