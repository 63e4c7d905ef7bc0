// The compile files, the per-bar call, reset and restart, and the string
// store's ids and reference counts.
#include <fstream>
#include <functional>

#include "QN2Error.h"
#include "RuntimeFixture.h"
#include "q2_capi.h"

namespace runtime_test {
namespace {

// An indicator module without variables whose call runs `body`.
std::string Bare(const std::string& name, const std::string& body) {
  // The name is pasted into the struct, typedef and function names, so it has to be usable inside
  // a C identifier. The body lands between LID_ENTRY and LID_EXIT, where env and self are in
  // scope, and an empty body still gives a module that builds.
  return "typedef struct st_iVar_" + name + " { int dummy; } IVar_" + name +
         ";\r\ntypedef struct st_lid_" + name + " { IVar_" + name + " v, v1; } Lid_" + name +
         ";\r\nLid_" + name + "* lid_" + name + "_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(" +
         name + ");\r\n    _bar_idx = 1;\r\n    return self;\r\n}\r\nvoid lid_" + name +
         "_call(Q2_IndEnv* env, Lid_" + name + "* self)\r\n{\r\n    LID_ENTRY(" + name + ");\r\n" +
         body + "\r\n    LID_EXIT(" + name + ");\r\n}\r\n";
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps the bytes as given, with no line-end translation. The stream is a temporary
  // that closes at the end of the statement, so the content is on disk before the caller's next
  // step. A failed open is not reported here.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(RuntimeTest, CompileFilesAreWrittenHeaderFirstThenObjectThenSource) {
  // A folder in place of a compile file makes its write fail: the first
  // blocked name in write order is the one reported.
  struct Case {
    std::vector<const char*> blocked;
    const char* reported;
  } cases[] = {
      {{"q2_capi.h", "libtcc.bin", "lid_good.c"}, "q2_capi.h"},
      {{"libtcc.bin", "lid_good.c"}, "libtcc.bin"},
      {{"lid_good.c"}, "lid_good.c"},
  };
  for (const Case& c : cases) {
    // Each round starts from an empty folder. Otherwise the blocking folders of the round before
    // would remain and the wrong name would be reported.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    for (const char* name : c.blocked) {
      std::filesystem::create_directories(dir_ / name);
      WriteFile(dir_ / name / "keep", "x");  // a folder with content is never removed
    }
    Formulas()["good"] = Bare("good", "");
    // A fresh environment per round, so the module count checked below belongs to this build
    // alone.
    TestEnv env;
    env.SetWorkDir(dir_.string());
    try {
      env.AddModule("good", "lid", "");
      ADD_FAILURE() << c.reported << ": the write must fail";
    } catch (const QN2::QN2Error& e) {
      // The message carries the full path of the first name that could not be opened. In the
      // second case q2_capi.h is free and gets written, so libtcc.bin is the one named.
      EXPECT_EQ(e.what(), "file_write: [" + (dir_ / c.reported).string() + "] open for write failed");
    }
    // In the third case only lid_good.c is blocked: the header and the object were already
    // written, and the expected count of 1 holds only if both were removed again and the blocking
    // folder was left alone.
    EXPECT_EQ(env.GetModuleCount(), 0) << c.reported;
    // The files written before the failure are gone again.
    EXPECT_EQ(WorkFiles().size(), c.blocked.size()) << c.reported;
  }
}

TEST_F(RuntimeTest, StaleCompileFilesAreReplaced) {
  // Each stale file would break the build if it were used: the #error lines stop the compile and
  // the text is no object file. A module count of 1 therefore shows that fresh content was
  // compiled.
  WriteFile(dir_ / "q2_capi.h", "#error stale header\n");
  WriteFile(dir_ / "libtcc.bin", "not an object");
  WriteFile(dir_ / "lid_good.c", "#error stale source\n");
  Formulas()["good"] = Bare("good", "    q2_str_new(env, \"ran\");");
  env_.AddModule("good", "lid", "");
  EXPECT_EQ(env_.GetModuleCount(), 1);
  EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(RuntimeTest, LinksInTheWorkFolderNeverRedirectTheCompileFiles) {
  // A link planted at a compile file's name is replaced, not followed.
  std::filesystem::path outside = dir_.parent_path() / (dir_.filename().string() + "_outside");
  std::filesystem::create_directories(outside);
  WriteFile(outside / "victim.txt", "untouched");
  std::filesystem::create_symlink(outside / "victim.txt", dir_ / "lid_good.c");
  Formulas()["good"] = Bare("good", "");
  env_.AddModule("good", "lid", "");
  // The build has to succeed as well: an untouched victim alone would also be seen if the compile
  // file had never been written.
  EXPECT_EQ(env_.GetModuleCount(), 1);
  std::ifstream in(outside / "victim.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "untouched");

  // A work folder that is itself a link is not the user's own folder:
  // nothing is written through it and the build fails.
  std::filesystem::path linked = outside.string() + "_link";
  std::filesystem::create_directory_symlink(outside, linked);
  TestEnv env;
  env.SetWorkDir(linked.string());
  try {
    env.AddModule("good", "lid", "");
    ADD_FAILURE() << "a linked work folder must be refused";
  } catch (const QN2::QN2Error& e) {
    // The header comes first in the write order, so it is the file named although none of the
    // three can be written.
    EXPECT_EQ(e.what(), "file_write: [" + linked.string() + "/q2_capi.h] open for write failed");
  }
  EXPECT_FALSE(std::filesystem::exists(outside / "q2_capi.h"));
  // Removing the link deletes only the link, not the folder it points to. That folder lies beside
  // dir_, not inside it, so the test deletes it separately.
  std::filesystem::remove(linked);
  std::filesystem::remove_all(outside);
}

TEST_F(RuntimeTest, RunBarStopsAtAnErrorAndGoesOnNextBar) {
  // On bar index 1 q2_error leaves the body at once, so the q2_str_new after it is not reached on
  // that bar.
  Formulas()["stopper"] =
      Bare("stopper",
           "    if (q2_bar_idx(env, 0) == 1) q2_error(env, \"stop at %d\", 1);\r\n"
           "    q2_str_new(env, \"a\");");
  Formulas()["after"] = Bare("after", "    q2_str_new(env, \"b\");");
  env_.AddModule("stopper", "lid", "");
  env_.AddModule("after", "lid", "");
  QN2::OHLCData data;
  FillSeries(data, {1, 2, 3});
  env_.set_data(0, &data);
  std::vector<std::string> outcomes;
  // NextBar stands outside the try block: an exception from RunBar is recorded as that bar's
  // outcome and the loop still advances to the next bar.
  while (env_.NextBar(0)) {
    try {
      env_.RunBar();
      outcomes.push_back("ran");
    } catch (const QN2::QN2Error& e) {
      outcomes.push_back(e.what());
    }
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ran", "fatalerror stop at 1 ", "ran"}));
  // Bar 1 made no string: the module after the failing one did not run.
  std::vector<std::string> texts;
  // Ids start at 1 and run without gaps here, so StringCount is also the last id. Bars 0 and 2
  // make "a" and "b" each, which gives four strings.
  for (int id = 1; id <= env_.StringCount(); ++id) texts.push_back(env_.str_get(id).text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(RuntimeTest, FailedBuildRepairedByNewParameterValues) {
  Formulas()["repair"] = Bare("repair",
                              "    Number length;\r\n    /*PARAM:Length*/ length = ((;\r\n"
                              "    q2_numtostr(env, length, 0);");
  // The unfinished "((" is a syntax error, so the build throws. The source stays registered at
  // index 0 all the same, and that is what lets setup_params rewrite it below.
  EXPECT_THROW(env_.AddModule("repair", "lid", ""), QN2::QN2Error);
  ASSERT_EQ(env_.GetSources().size(), 1u);
  EXPECT_EQ(env_.GetModuleCount(), 0);
  // The text between the marker's "=" and the ";" is replaced, so "((" becomes 14 and the rebuilt
  // module compiles.
  env_.setup_params(0, "repair", "lid", {{"Length", "14"}});
  ASSERT_EQ(env_.GetModuleCount(), 1);
  QN2::OHLCData data;
  FillSeries(data, {1});
  env_.set_data(0, &data);
  ASSERT_TRUE(env_.NextBar(0));
  env_.RunBar();
  EXPECT_EQ(env_.str_get(env_.StringCount()).text, "14");
}

TEST_F(RuntimeTest, SetupParamsWithoutARangeLeavesTheSource) {
  // Markers followed by no "=" (only a ";"), or by neither.
  const std::string tail = "// /*PARAM:Bare*/ ;\r\n// /*PARAM:Tail*/\r\n";
  // The markers sit in // comments after the module's code, so they have no effect on whether the
  // source compiles.
  Formulas()["edges"] = Bare("edges", "") + tail;
  env_.AddModule("edges", "lid", "");
  // This has to be a copy: a reference into the environment's sources would follow a change, and
  // the comparison below could not see it.
  const std::string before = env_.GetSources().at(0);
  env_.setup_params(0, "edges", "lid", {{"Bare", "1"}, {"Tail", "2"}});
  EXPECT_EQ(env_.GetSources().at(0), before);
  EXPECT_EQ(env_.GetModuleCount(), 1) << "the module is rebuilt all the same";
}

TEST_F(RuntimeTest, ResetReleasesRunStateOnly) {
  Formulas()["good"] = Bare("good", "");
  env_.AddModule("good", "lid", "");
  QN2::OHLCData main, other;
  FillSeries(main, {1, 2, 3});
  FillSeries(other, {1});
  env_.set_data(0, &main);
  env_.set_data(1, &other);
  // From here to the PlotNumbers call the run state is given values that differ from those of a
  // fresh run, so state that Reset leaves behind shows up in the checks.
  env_.Restart(3);
  ASSERT_TRUE(env_.NextBar(0));
  env_.RequestMaxBarsBack(7);
  env_.str_new("x");
  env_.SetShouldCallMode(1);
  env_.SetNextBarFlag(1);
  env_.SetStrategyValuesFlag(1);
  env_.PlotNumbers().push_back(4);
  // The capture starts right before Reset so that it holds only what Reset prints. The size is 0
  // although "x" was stored, so it is printed after the map was cleared.
  testing::internal::CaptureStdout();
  env_.Reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Q2_IndEnv::str_clearall()\n strmap size = 0\n");
  EXPECT_EQ(env_.GetData(0), nullptr) << "data 0 is unbound";
  EXPECT_EQ(env_.GetData(1), &other) << "the others stay";
  EXPECT_EQ(env_.GetCurrentBar(), -1);
  EXPECT_EQ(env_.GetSeriesIndex(), -1);
  EXPECT_EQ(env_.GetMaxBarsBack(), 0);
  EXPECT_EQ(env_.GetRequestedMaxBarsBack(), 0);
  EXPECT_EQ(env_.GetNextBarFlag(), 0);
  EXPECT_EQ(env_.GetStrategyValuesFlag(), 0);
  EXPECT_EQ(env_.IsShouldCallMode(), 1) << "the should-call mark stays";
  EXPECT_EQ(env_.PlotNumbers(), std::vector<int>{4});
  EXPECT_EQ(env_.GetModuleCount(), 1);
  EXPECT_EQ(env_.GetWorkDir(), dir_.string());
  // Ids begin at 1 again, since Reset emptied the store. Restart, in contrast, lets them go on.
  EXPECT_EQ(env_.str_new("again"), 1);
}

TEST_F(RuntimeTest, RestartKeepsStringsAndFilesAndDropsSeriesReferences) {
  QN2::OHLCData data;
  FillSeries(data, {1, 2, 3});
  env_.set_data(0, &data);
  env_.Restart(2);
  int* series = env_.NewStrSeries();
  // These two take ids 1 and 2, which is why the string made after the restart is expected to get
  // 3.
  int kept = env_.str_new("kept");
  int held = env_.str_new("held");
  env_.str_addref(held);  // count 2: one for the series slot
  ASSERT_TRUE(env_.NextBar(0));
  // The slot stores the id without adding a reference, so the str_addref above pays for it. The
  // count of held goes from 2 to 1 when Restart drops the series, and the explicit str_decref then
  // takes it to 0.
  env_.SetSeriesValue(series, held);
  std::filesystem::path path = dir_ / "out.txt";
  env_.OpenFiles()[path.string()] = std::make_unique<std::ofstream>(path);
  env_.Restart(4);
  EXPECT_EQ(env_.str_get(kept).text, "kept");
  EXPECT_EQ(env_.str_get(held).text, "held") << "one of two references dropped";
  env_.str_decref(held);
  EXPECT_THROW(env_.str_get(held), QN2::QN2Error) << "the series' reference was the one dropped";
  EXPECT_EQ(env_.str_new("next"), 3) << "ids go on after a restart";
  EXPECT_EQ(env_.OpenFiles().count(path.string()), 1u);
  EXPECT_EQ(env_.GetMaxBarsBack(), 4);
  EXPECT_EQ(env_.GetData(0), &data);
}

TEST_F(RuntimeTest, LastBarAfterTheSeriesShrank) {
  QN2::OHLCData data;
  FillSeries(data, {1, 2, 3, 4});
  env_.set_data(0, &data);
  std::vector<std::pair<bool, bool>> flags;
  while (env_.NextBar(0)) flags.emplace_back(env_.IsLastBar(0), env_.IsAtLastBar(0));
  EXPECT_EQ(flags, (std::vector<std::pair<bool, bool>>{
                       {false, false}, {false, false}, {false, false}, {true, true}}));
  // The environment holds a pointer to this object, so refilling it shortens the series in the
  // middle of the run. The position stays at 3 while the last index is now 1.
  FillSeries(data, {1, 2});
  // IsLastBar also holds past the end (3 is beyond 1), while IsAtLastBar needs the position to be
  // exactly the last index.
  EXPECT_TRUE(env_.IsLastBar(0)) << "beyond the last real bar";
  EXPECT_FALSE(env_.IsAtLastBar(0));
  // A refused NextBar must not move the position, hence the unchanged 3 below.
  EXPECT_FALSE(env_.NextBar(0));
  EXPECT_EQ(env_.GetCurrentBar(), 3);
}

// What a run of store operations ends with: a text or a count it returns,
// or the message it raised.
std::string StoreOutcome(const std::function<std::string(TestEnv&)>& run) {
  // Each run gets its own environment, so the ids in the cases count from 1 and no case depends on
  // another.
  TestEnv env;
  try {
    return run(env);
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(StringStoreTest, IdsCountsAndMessages) {
  struct Case {
    const char* name;
    std::function<std::string(TestEnv&)> run;
    std::string expected;
  } cases[] = {
      {"a failed lookup enters an empty entry",
       [](TestEnv& e) {
         // StringCount counts entries, not live texts: id 1 plus the empty entries that the failed
         // lookups of 5 and 6 leave behind make 3.
         e.str_new("a");
         EXPECT_THROW(e.str_get(5), QN2::QN2Error);
         EXPECT_THROW(e.str_addref(6), QN2::QN2Error);
         return std::to_string(e.StringCount());
       },
       "3"},
      {"a failed assign enters y only",
       [](TestEnv& e) {
         // Id 9 gets an empty entry, so the count is 2, and id 1 keeps its text because the assign
         // failed before changing it.
         e.str_new("a");
         EXPECT_THROW(e.str_assign(1, 9), QN2::QN2Error);
         return std::to_string(e.StringCount()) + e.str_get(1).text;
       },
       "2a"},
      {"self-assign keeps the count",
       [](TestEnv& e) {
         int x = e.str_new("k");
         // The count must be 1 before and after. Releasing first would free the text too early,
         // and an extra reference would keep it alive past the str_decref below.
         e.str_assign(x, x);
         EXPECT_EQ(e.str_get(x).text, "k");
         e.str_decref(x);  // the one reference: freed
         return e.str_get(x).text;
       },
       "error: str_get: invalid strid [1]"},
      {"two ids on one record with one reference",
       [](TestEnv& e) {
         int a = e.str_new("a");
         e.str_assign(7, a);  // count 2
         e.str_decref(7);     // count 1, both ids still name it
         // Different ids but the same record, so this has to behave like a self-assign: the single
         // reference must survive it.
         e.str_assign(a, 7);
         std::string text = e.str_get(a).text + e.str_get(7).text;
         e.str_decref(a);
         EXPECT_THROW(e.str_get(7), QN2::QN2Error) << "freed once, through either id";
         return text;
       },
       "aa"},
      {"assign to an id without an entry",
       [](TestEnv& e) {
         e.str_assign(40, e.str_new("y"));
         return e.str_get(40).text;
       },
       "y"},
      {"assign releases the record x left",
       [](TestEnv& e) {
         int x = e.str_new("x");
         int y = e.str_new("y");
         int z = e.str_new("z");
         e.str_assign(z, x);  // x's record: count 2
         e.str_assign(x, y);  // x's record: count 1, still named by z
         std::string text = e.str_get(z).text;
         e.str_assign(z, y);  // count 0: freed
         // All three ids now name y's record. They remain three entries, so the count is 3 even
         // though one record was freed.
         return text + e.str_get(z).text + std::to_string(e.StringCount());
       },
       "xy3"},
      {"concat -1 first", [](TestEnv& e) { return std::to_string(e.str_concat(-1, e.str_new("a"))); },
       "error: str_concat: invalid strid [-1][1]"},
      {"append -1",
       [](TestEnv& e) {
         e.str_append(e.str_new("a"), -1);
         return std::string();
       },
       "error: str_append: invalid strid [1][-1]"},
      {"compare of an unknown id",
       [](TestEnv& e) { return std::to_string(e.str_compare(0, e.str_new("a"), 3)); },
       "error: str_compare: invalid strid [1][3]"},
      {"decref of a freed id",
       [](TestEnv& e) {
         int x = e.str_new("a");
         e.str_decref(x);
         e.str_decref(x);
         return std::string();
       },
       "error: str_decref: invalid strid [1]"},
      {"the empty text is shared and kept",
       [](TestEnv& e) {
         // The record's address is kept to compare it with the one a second environment returns
         // for -1. The str_decref in between must not free it, or the later lookups would throw.
         const QN2::StringRecord* empty = &e.str_get(-1);
         e.str_decref(-1);
         TestEnv other;
         return std::to_string(empty == &other.str_get(-1)) + e.str_get(-1).text;
       },
       "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreOutcome(c.run), c.expected) << c.name;
}

}  // namespace
}  // namespace runtime_test
