/*
 * Runs the registry functions against a store whose path comes from the QN_REGISTRY_FILE variable.
 * The fixture points that variable into a fresh temporary folder for each test, so no keys carry
 * over from one test to the next. One test writes, reopens and reads back values of three types;
 * the other provokes failures and compares the exact exception texts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QNUtility.h"
#include "temp_folder.h"

using namespace std::string_literals;

namespace {

class RegistryOps : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("QN_REGISTRY_FILE", dir_.Path("registry").c_str(), 1); }
  void TearDown() override { ::unsetenv("QN_REGISTRY_FILE"); }

  // Built before SetUp and destroyed after TearDown, so the folder exists for as long as the
  // variable names it.
  TempFolder dir_{"registry"};
};

// A call that does not throw gives "(no exception)", so it shows up as a text mismatch in the
// comparison.
template <class F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST_F(RegistryOps, ValuesRoundTrip) {
  HKEY key = reg_createkey(HKEY_CURRENT_USER, "Software\\Dravelle\\Test");
  EXPECT_EQ(reg_setvalue(key, "s", "abc", REG_SZ), 0);
  // The bytes are the little-endian form of 0x2710, which is 10000. The s suffix keeps the zero
  // bytes, where a plain literal would end at the first one.
  EXPECT_EQ(reg_setvalue(key, "d", "\x10\x27\0\0"s, REG_DWORD), 0);
  EXPECT_EQ(reg_setvalue(key, "b", "\0\xff"s, REG_BINARY), 0);
  EXPECT_EQ(reg_closekey(key), 0);

  key = reg_openkey(HKEY_CURRENT_USER, "Software\\Dravelle\\Test");
  EXPECT_EQ(reg_queryvalue(key, "s"), "abc\0"s) << "a string keeps its terminating NUL";
  EXPECT_EQ(reg_queryvalue(key, "d"), "\x10\x27\0\0"s) << "a DWORD is four bytes";
  EXPECT_EQ(reg_queryvalue(key, "b"), "\0\xff"s);
  EXPECT_EQ(reg_deletevalue(key, "b"), 0);
  EXPECT_EQ(reg_closekey(key), 0);
  EXPECT_EQ(reg_deletekey(HKEY_CURRENT_USER, "Software\\Dravelle\\Test"), 0);
}

// The query hook's lambda captures nothing and reaches the key and its call counter through these
// globals.
HKEY g_hookKey = nullptr;
int g_queries = 0;

TEST_F(RegistryOps, EachFailureHasItsMessage) {
  HKEY key = reg_createkey(HKEY_CURRENT_USER, "Software\\Fail");
  // When its deletion is expected to fail, Software\Fail has this child and is still open through
  // `key`.
  reg_closekey(reg_createkey(key, "child"));
  HKEY closed = reg_createkey(HKEY_CURRENT_USER, "Software\\Closed");
  reg_closekey(closed);
  struct Case {
    std::string message, expected;
  };
  const Case cases[] = {
      {MessageOf([] { reg_openkey(HKEY_CURRENT_USER, "Software\\Missing"); }),
       "REG_ERR: reg_openkey Software\\Missing failed"},
      {MessageOf([&] { reg_createkey(closed, "x"); }), "REG_ERR: reg_createkey x failed"},
      {MessageOf([&] { reg_closekey(closed); }), "REG_ERR: reg_closekey failed"},
      {MessageOf([] { reg_deletekey(HKEY_CURRENT_USER, "Software\\Fail"); }),
       "REG_ERR: reg_deletekey Software\\Fail failed"},
      {MessageOf([&] { reg_deletevalue(key, "none"); }), "REG_ERR: reg_deletevalue none failed"},
      {MessageOf([&] { reg_queryvalue(key, "none"); }), "REG_ERR: reg_queryvalue none failed"},
      {MessageOf([&] { reg_setvalue(closed, "v", "x", REG_SZ); }), "REG_ERR: reg_setvalue v failed"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.message, c.expected);

  // The value grows between the size query and the data query.
  reg_setvalue(key, "grows", "ab", REG_SZ);
  g_hookKey = key;
  g_queries = 0;
  platform::SetRegistryQueryHook([] {
    // The first call only counts; the second stores the longer text, so the size learned before no
    // longer fits.
    if (++g_queries == 2) reg_setvalue(g_hookKey, "grows", "abcdef", REG_SZ);
  });
  std::string message = MessageOf([&] { reg_queryvalue(key, "grows"); });
  // The hook is removed before the check, so that later queries run without it.
  platform::SetRegistryQueryHook(nullptr);
  EXPECT_EQ(message, "REG_ERR: reg_queryvlaue grows failed");
  reg_closekey(key);
}

}  // namespace
