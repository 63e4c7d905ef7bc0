#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "QN2Error.h"
#include "QNFormat.h"
#include "QNUtility.h"
#include "SqliteDb.h"
#include "temp_folder.h"

TEST(FormatString, FormatsUpToTheLimit) {
  EXPECT_EQ(FormatString("%s=%d", "len", 14), "len=14");
  EXPECT_EQ(FormatString("%s", ""), "");
  EXPECT_EQ(FormatString("%*s", 10240, "x").size(), 10240u);
  EXPECT_THROW(FormatString("%*s", 10241, "x"), std::length_error);
}

TEST(QN2Error, CarriesFormattedMessageThroughCopies) {
  try {
    try {
      throw QN2::QN2Error("Sqlite Error: %s (%s)", "no such table", "select 1");
    } catch (const QN2::QN2Error& e) {
      QN2::QN2Error copy = e;
      throw copy;
    }
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Sqlite Error: no such table (select 1)");
  }
  EXPECT_THROW(QN2::QN2Error("%*s", 10241, "x"), std::length_error);
}

TEST(MessageHead, KeepsShortTextsAndCutsLongOnesOnACharacter) {
  struct Case {
    const char* name;
    std::string text;
    size_t limit;
    std::string want;
  };
  const std::string sjis = "\x83\x65";  // one double-byte character
  const Case cases[] = {
      {"short", "key", 1024, "key"},
      {"exactly the limit", std::string(1024, 'k'), 1024, std::string(1024, 'k')},
      {"one past", std::string(1025, 'k'), 1024, std::string(1021, 'k') + "..."},
      {"a character across the cut", "ab" + sjis + "cdef", 6, "ab..."},
      {"a character before the cut", "a" + sjis + "cdefg", 6, "a" + sjis + "..."},
      {"trail byte 0x5C stays paired", "\x83\x5C\x83\x5C\x83\x5Cxx", 7, "\x83\x5C\x83\x5C..."},
      {"limit below the mark", "abcdef", 2, "ab"},
      {"empty", "", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageHead(c.text, c.limit), c.want) << c.name;
  EXPECT_EQ(MessageHead(std::string(5000, 'x')).size(), kMessageHeadBytes);
}

// Every message that embeds an outside text stays the library's own error,
// whatever the text's length, and shows the text's head.
TEST(MessageHead, LongInputsStayTheLibrarysOwnErrors) {
  TempFolder dir("heads");
  ::setenv("QN_REGISTRY_FILE", dir.Path("registry").c_str(), 1);
  const std::string big(200000, 'z');
  HKEY root = HKEY_CURRENT_USER;
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"get_from_map", [&] { get_from_map({}, big, "__THROW__"); }},
      {"ParseColorCode", [&] { ParseColorCode(big); }},
      {"ParseHostAddr", [&] { std::string host; int port = 0; ParseHostAddr(big, host, port); }},
      {"file_write", [&] { file_write(dir.Path(big), "x"); }},
      {"reg_openkey", [&] { reg_openkey(root, big); }},
      {"reg_createkey", [&] { reg_createkey(root, big); }},
      {"reg_deletekey", [&] { reg_deletekey(root, big); }},
      {"reg_queryvalue", [&] { reg_queryvalue(root, big); }},
      {"reg_deletevalue", [&] { reg_deletevalue(root, big); }},
      {"SqliteDb", [&] {
         SqliteDb db;
         db.Open(dir.Path("t.db").c_str());
         db.Exec(("select " + big).c_str(), 0);
       }},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const QN2::QN2Error& e) {
      EXPECT_NE(e.message().find("zzzzzzzz..."), std::string::npos) << c.name << ": " << e.message().substr(0, 80);
      EXPECT_LE(e.message().size(), 10240u) << c.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << typeid(e).name() << " " << e.what();
    }
  }
  ::unsetenv("QN_REGISTRY_FILE");
}
