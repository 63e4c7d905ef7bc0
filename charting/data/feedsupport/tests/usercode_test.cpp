// The user code: make_query_key and its inverse.
#include <gtest/gtest.h>

#include <cstring>

#include "FeedSupport.h"
#include "HVComm.h"
#include "hvcomm/QueryKeyRows.h"

// Encodes each pair at rows 0 to 2 and decodes it again, so an encoder that no longer matches its
// inverse shows as a mismatch in either field.
TEST(UserCode, DecodesEveryRow) {
  struct Case {
    const char* user;
    const char* password;
  } cases[] = {{"user0001", "pass0001"}, {"ABCDEFGH", "zyxwvuts"}, {"aaaaaaaa", "99999999"}};
  for (const Case& c : cases) {
    for (int row = 0; row < 3; ++row) {
      std::string code = hvcomm::querykey::MakeUserCode(row, c.user, c.password);
      // One row digit plus eight characters each of user and password; a wrong length ends the
      // test before the character checks.
      ASSERT_EQ(code.size(), 17u);
      EXPECT_EQ(code[0], '0' + row);
      // Eight characters and the terminator that EXPECT_STREQ needs.
      char user[9] = {}, password[9] = {};
      EXPECT_EQ(UnscrambleUserCode(code, user, password), 0) << code;
      EXPECT_STREQ(user, c.user);
      EXPECT_STREQ(password, c.password);
    }
  }
  char user[9] = {}, password[9] = {};
  EXPECT_EQ(UnscrambleUserCode(make_query_key("user0001", "pass0001"), user, password), 0);
  EXPECT_STREQ(user, "user0001");
}

TEST(UserCode, RefusedCodesWriteNothing) {
  struct Case {
    std::string code;
    // Lengths 16, 18 and 0 give -1; a 17-character code that does not start with a row digit 0 to
    // 2 gives -2.
    int result;
  } cases[] = {{"0123456789abcdef", -1}, {"0123456789abcdefgh", -1}, {"", -1},
               {"3123456789abcdefg", -2}, {"a123456789abcdefg", -2}};
  for (const Case& c : cases) {
    char user[9] = {}, password[9] = {};
    EXPECT_EQ(UnscrambleUserCode(c.code, user, password), c.result) << c.code;
    EXPECT_EQ(user[0], '\0');
    EXPECT_EQ(password[0], '\0');
  }
  EXPECT_EQ(make_query_key("user001", "pass0001"), "");
  EXPECT_EQ(make_query_key("user0001", "pass000012"), "");
}

TEST(UserCode, PositionsDependOnTheirOwnCharacters) {
  std::string a = hvcomm::querykey::MakeUserCode(1, "user0001", "pass0001");
  // The pairs share just the user's last character '1' and the password's first 'p', so code
  // positions 1 and 2 must come from these.
  std::string b = hvcomm::querykey::MakeUserCode(1, "xxxxxxx1", "pyyyyyyy");
  EXPECT_EQ(a[1], b[1]);
  EXPECT_EQ(a[2], b[2]);
}
