// The string store and the string callbacks.
#include <clocale>
#include <functional>
#include <stdexcept>

#include "RuntimeFixture.h"
#include "QN2Error.h"
#include "q2_capi.h"

namespace runtime_test {
namespace {

// Runs a case on a fresh environment and answers the text of the string id
// it returns, or "error: " and the message of what it threw.
std::string Outcome(const std::function<Str(Q2_IndEnv*)>& run) {
  // A fresh store for each case makes the ids start at 1, which the expected messages rely on,
  // such as [1][-1] for a first string joined with -1.
  TestEnv env;
  try {
    Str id = run(&env);
    // The text is read inside the try block, so a case that returns a freed or unknown id shows up
    // as a str_get error, as in "decref frees", instead of ending the test.
    return env.str_get(id).text;
  } catch (const QN2::QN2Error& e) {
    return std::string("error: ") + e.what();
  } catch (const std::exception& e) {
    // Other standard exceptions get their own prefix, so a row also fixes which type was thrown:
    // the unknown compare operator must not raise a QN2Error.
    return std::string("plain: ") + e.what();
  }
}

// Rows that expect particular ids make their strings in separate steps or only one per call,
// because C++ leaves open the order in which two arguments of a call are evaluated.
Str S(Q2_IndEnv* e, const char* text) { return q2_str_new(e, text); }

TEST(StringCallbackTest, Table) {
  struct Case {
    const char* name;
    std::function<Str(Q2_IndEnv*)> run;
    std::string expected;
  };
  // The bytes are 83 41 83 62 78, so the callbacks count five characters and find 'A' at position
  // 2, inside the first katakana. Changing case must leave the trail bytes 41 and 62 alone: only
  // the final x becomes X.
  const std::string sjis = "\x83\x41\x83\x62x";  // two katakana (trail bytes 'A', 'b'), then x
  // Positions count from 1 and a start of 0 is taken as 1, so midstr 0 2 gives "ab"; a length past
  // the end is cut, and a negative one runs to the end. strtonum reads the decimal number at the
  // front, so "1.5e3x" gives 1500, "2e+" gives 2 and "0x1A" stops after the 0. Where a compare row
  // adds ten times a second result, the expected 1 proves the first comparison true and the second
  // false; 11 would mean both were true.
  Case cases[] = {
      {"ids count from 1", [](Q2_IndEnv* e) { S(e, "a"); S(e, "b"); return q2_numtostr(e, S(e, "c"), 0); }, "3"},
      {"NUL ends the text", [](Q2_IndEnv* e) { return S(e, "ab\0cd"); }, "ab"},
      {"strlen of -1", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strlen(e, -1), 0); }, "0"},
      {"leftstr of -1", [](Q2_IndEnv* e) { return q2_leftstr(e, -1, 3); }, ""},
      {"leftstr", [](Q2_IndEnv* e) { return q2_leftstr(e, S(e, "abcdef"), 2); }, "ab"},
      {"leftstr negative", [](Q2_IndEnv* e) { return q2_leftstr(e, S(e, "abc"), -1); }, "abc"},
      {"rightstr", [](Q2_IndEnv* e) { return q2_rightstr(e, S(e, "abcdef"), 2); }, "ef"},
      {"rightstr long", [](Q2_IndEnv* e) { return q2_rightstr(e, S(e, "abcdef"), 10); }, "abcdef"},
      {"midstr 2 3", [](Q2_IndEnv* e) { return q2_midstr(e, S(e, "abcdef"), 2, 3); }, "bcd"},
      {"midstr 0 2", [](Q2_IndEnv* e) { return q2_midstr(e, S(e, "abcdef"), 0, 2); }, "ab"},
      {"midstr 7", [](Q2_IndEnv* e) { return q2_midstr(e, S(e, "abcdef"), 7, 1); }, ""},
      {"midstr 5 10", [](Q2_IndEnv* e) { return q2_midstr(e, S(e, "abcdef"), 5, 10); }, "ef"},
      {"midstr 3 -1", [](Q2_IndEnv* e) { return q2_midstr(e, S(e, "abcdef"), 3, -1); }, "cdef"},
      {"instr", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_instr(e, S(e, "abcabc"), S(e, "ca")), 0); }, "3"},
      {"instr longer", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_instr(e, S(e, "abc"), S(e, "abcd")), 0); }, "0"},
      {"instr empty", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_instr(e, S(e, "abc"), -1), 0); }, "1"},
      {"instr counts bytes", [sjis](Q2_IndEnv* e) { return q2_numtostr(e, q2_instr(e, S(e, sjis.c_str()), S(e, "A")), 0); }, "2"},
      {"strlen counts bytes", [sjis](Q2_IndEnv* e) { return q2_numtostr(e, q2_strlen(e, S(e, sjis.c_str())), 0); }, "5"},
      {"leftstr counts bytes", [sjis](Q2_IndEnv* e) { return q2_leftstr(e, S(e, sjis.c_str()), 2); }, "\x83\x41"},
      {"instr both empty", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_instr(e, -1, -1), 0); }, "0"},
      {"numtostr 2", [](Q2_IndEnv* e) { return q2_numtostr(e, 3.14159, 2); }, "3.14"},
      {"numtostr 0", [](Q2_IndEnv* e) { return q2_numtostr(e, 3.14159, 0); }, "3"},
      {"numtostr 1e300", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strlen(e, q2_numtostr(e, 1e300, 2)), 0); }, "304"},
      {"strtonum", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, " 12.5abc")), 2); }, "12.50"},
      {"strtonum none", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, "abc")), 1); }, "0.0"},
      {"strtonum exponent", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, "1.5e3x")), 1); }, "1500.0"},
      {"strtonum bare exponent", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, "2e+")), 1); }, "2.0"},
      {"strtonum fraction only", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, "\t-.25")), 2); }, "-0.25"},
      {"strtonum lone point", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, "+.")), 1); }, "0.0"},
      {"strtonum hexadecimal", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, "0x1A")), 1); }, "0.0"},
      {"strtonum inf", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, "inf")), 1); }, "0.0"},
      {"strtonum Shift-JIS", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_strtonum(e, S(e, "\x82\x50")), 1); }, "0.0"},
      {"upper", [](Q2_IndEnv* e) { return q2_upperstr(e, S(e, "aZ1b")); }, "AZ1B"},
      {"lower", [](Q2_IndEnv* e) { return q2_lowerstr(e, S(e, "aZ1B")); }, "az1b"},
      {"upper Shift-JIS", [sjis](Q2_IndEnv* e) { return q2_upperstr(e, S(e, sjis.c_str())); }, "\x83\x41\x83\x62X"},
      {"lower Shift-JIS", [sjis](Q2_IndEnv* e) { return q2_lowerstr(e, S(e, sjis.c_str())); }, sjis},
      {"spaces", [](Q2_IndEnv* e) { return q2_spaces(e, 3); }, "   "},
      {"spaces negative", [](Q2_IndEnv* e) { return q2_spaces(e, -2); }, ""},
      {"newline", [](Q2_IndEnv* e) { return q2_newline(e); }, "\n"},
      {"concat", [](Q2_IndEnv* e) { return q2_str_concat(e, S(e, "ab"), S(e, "cd")); }, "abcd"},
      {"concat -1", [](Q2_IndEnv* e) { return q2_str_concat(e, S(e, "ab"), -1); }, "error: str_concat: invalid strid [1][-1]"},
      {"assign shares", [](Q2_IndEnv* e) {
         Str x = S(e, "x"), y = S(e, "y");
         // Assigning makes id 1 name the record of id 2 instead of copying its text, so the append
         // through x is seen through y: "y" becomes "yz".
         q2_str_assign(e, x, y);
         q2_str_append(e, x, S(e, "z"));
         return y;
       }, "yz"},
      {"assign to itself", [](Q2_IndEnv* e) { Str x = S(e, "kept"); q2_str_assign(e, x, x); return x; }, "kept"},
      {"assign to 0", [](Q2_IndEnv* e) { q2_str_assign(e, 0, S(e, "zero")); return 0; }, "zero"},
      {"assign invalid", [](Q2_IndEnv* e) { q2_str_assign(e, 1, 7); return 1; }, "error: str_assign: invalid strid [1][7]"},
      {"append invalid", [](Q2_IndEnv* e) { q2_str_append(e, 4, S(e, "a")); return 1; }, "error: str_append: invalid strid [4][1]"},
      {"append to itself", [](Q2_IndEnv* e) { Str x = S(e, "ab"); q2_str_append(e, x, x); return x; }, "abab"},
      {"decref keeps", [](Q2_IndEnv* e) { Str x = S(e, "a"); q2_str_addref(e, x); q2_str_decref(e, x); return x; }, "a"},
      {"decref frees", [](Q2_IndEnv* e) { Str x = S(e, "a"); q2_str_decref(e, x); return x; }, "error: str_get: invalid strid [1]"},
      {"decref unknown", [](Q2_IndEnv* e) { q2_str_decref(e, 5); return -1; }, "error: str_decref: invalid strid [5]"},
      {"addref unknown", [](Q2_IndEnv* e) { q2_str_addref(e, 5); return -1; }, "error: str_addref: invalid strid [5]"},
      {"-1 ignored", [](Q2_IndEnv* e) { q2_str_addref(e, -1); q2_str_decref(e, -1); return -1; }, ""},
      {"freed through a shared id", [](Q2_IndEnv* e) {
         Str x = S(e, "x"), y = S(e, "y");
         q2_str_assign(e, x, y);  // y's record: count 2, "x" freed
         q2_str_decref(e, y);
         q2_str_decref(e, x);  // count 0: freed while y still names it
         return y;
       }, "error: str_get: invalid strid [2]"},
      {"unknown id then filled", [](Q2_IndEnv* e) {
         // The failed lookup of id 2 must not leave anything behind that spoils the id, since the
         // second string made afterwards gets it and must be readable under it.
         try { q2_str_get(e, 2); } catch (const QN2::QN2Error&) {}
         S(e, "one");
         return S(e, "two");
       }, "two"},
      {"compare lt", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_str_compare(e, Q2_STR_LT, S(e, "ab"), S(e, "abc")), 0); }, "1"},
      {"compare gt", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_str_compare(e, Q2_STR_GT, S(e, "b"), S(e, "abc")), 0); }, "1"},
      {"compare unsigned", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_str_compare(e, Q2_STR_GT, S(e, "\x83"), S(e, "z")), 0); }, "1"},
      {"compare eq", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_str_compare(e, Q2_STR_EQ, S(e, "a"), S(e, "a")) + 10 * q2_str_compare(e, Q2_STR_NE, S(e, "a"), S(e, "a")), 0); }, "1"},
      {"compare ge le", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_str_compare(e, Q2_STR_GE, S(e, "a"), S(e, "a")) + 10 * q2_str_compare(e, Q2_STR_LE, S(e, "b"), S(e, "a")), 0); }, "1"},
      {"compare -1", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_str_compare(e, Q2_STR_EQ, -1, S(e, "")), 0); }, "error: str_compare: invalid strid [-1][1]"},
      {"compare unknown op", [](Q2_IndEnv* e) { return q2_numtostr(e, q2_str_compare(e, 6, S(e, "a"), S(e, "a")), 0); }, "plain: str_compare: unknown op"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.run), c.expected) << c.name;
}

// No length here may be cut short: joining the text of 1048576 bytes to itself has to give
// 2097152.
TEST(StringCallbackTest, OversizedTexts) {
  TestEnv env;
  std::string big(1 << 20, 'q');
  Str x = q2_str_new(&env, big.c_str());
  Str twice = q2_str_concat(&env, x, x);
  EXPECT_EQ(q2_strlen(&env, twice), 2 << 20);
  EXPECT_EQ(q2_strlen(&env, q2_spaces(&env, 100000)), 100000);
  // The sum is the sign, 309 digits before the point, the point and 300 digits after it, 611 bytes
  // in all.
  EXPECT_EQ(q2_strlen(&env, q2_numtostr(&env, -1e308, 300)), 1 + 309 + 1 + 300);
  // The start is the last position but one, so only two of the five bytes asked for are left.
  EXPECT_STREQ(q2_str_get(&env, q2_midstr(&env, x, (1 << 20) - 1, 5)), "qq");
}

// Numbers keep the full stop under a locale whose decimal point is a comma.
TEST(StringCallbackTest, NumbersIgnoreTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied at once, because a later setlocale call may overwrite the text the pointer
  // refers to.
  std::string saved = previous ? previous : "C";
  const char* comma = nullptr;
  // Systems spell the same locale differently, so the names are tried in turn; a setlocale call
  // that fails returns null and leaves the locale as it was.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = name;
      break;
    }
  }
  ASSERT_NE(comma, nullptr) << "no locale with a decimal comma on this machine (scripts/setup generates de_DE.UTF-8)";
  TestEnv env;
  std::string text = q2_str_get(&env, q2_numtostr(&env, 3.25, 2));
  // A conversion that followed the locale would stop at the full stop and give 12 here, and would
  // have written "3,25" above.
  double number = q2_strtonum(&env, q2_str_new(&env, "12.5"));
  // The locale belongs to the whole process, so it is put back before the results are checked and
  // other tests don't run under the comma.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "3.25") << comma;
  EXPECT_EQ(number, 12.5) << comma;
}

TEST(StringCallbackTest, ResetStartsTheIdsAgain) {
  TestEnv env;
  q2_str_new(&env, "a");
  Str b = q2_str_new(&env, "b");
  // Id 9 was not handed out before, yet assigning to it is allowed and gives it b's record, so
  // Reset meets three ids on two records.
  q2_str_assign(&env, 9, b);  // a second id on one record: freed once
  env.Reset();
  EXPECT_EQ(env.StringCount(), 0);
  // Numbering begins at 1 again, while -1 goes on naming the empty text even though nothing is
  // stored.
  EXPECT_EQ(q2_str_new(&env, "again"), 1);
  EXPECT_STREQ(q2_str_get(&env, -1), "");
}

}  // namespace
}  // namespace runtime_test
