#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "QN2Error.h"
#include "QNFormat.h"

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
