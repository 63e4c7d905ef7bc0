// Secrets kept in configuration under the user's own key file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zb_enc/ZBEnc.h"

namespace {

namespace fs = std::filesystem;

// A configuration home of the test's own, so the key file is made there.
class SecretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name together keep apart test processes that run side by side, which
    // would otherwise share one key file.
    home_ = fs::temp_directory_path() / ("zb_enc_secret_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    // Copied into a string before setenv runs, since the pointer getenv returns may not outlive a
    // change to the environment.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldHome_ = old ? old : "";
    // Tells a variable that was unset from one set to empty, so TearDown can unset it again
    // instead of leaving an empty value behind.
    hadHome_ = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    if (hadHome_) ::setenv("XDG_CONFIG_HOME", oldHome_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home_);
  }
  fs::path Folder() const { return home_ / "qnworkstation"; }
  fs::path KeyFile() const { return Folder() / "secret.key"; }
  // Removing the old entry first matters: a link would be written through to its target, and a
  // file left without owner write permission could not be reopened. The permissions come last, so
  // the process's umask has no say in them.
  void WriteKey(const std::string& bytes, fs::perms perms) {
    fs::create_directories(Folder());
    fs::permissions(Folder(), fs::perms::owner_all);
    fs::remove(KeyFile());
    std::ofstream(KeyFile(), std::ios::binary) << bytes;
    fs::permissions(KeyFile(), perms);
  }

  fs::path home_;
  std::string oldHome_;
  bool hadHome_ = false;
};

TEST_F(SecretTest, AProtectedSecretComesBackAndNeverShowsInTheStoredValue) {
  const std::string stored = zb_enc::ProtectSecret("ppass word");
  ASSERT_EQ(stored.rfind("QNP1:", 0), 0u) << stored;
  EXPECT_EQ(stored.find("ppass"), std::string::npos);
  EXPECT_NE(zb_enc::ProtectSecret("ppass word"), stored) << "a new IV each time";
  EXPECT_EQ(zb_enc::RevealSecret(stored), "ppass word");
  struct stat st {};
  ASSERT_EQ(::stat(KeyFile().c_str(), &st), 0) << "the key file is made on first use";
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 16);
  EXPECT_EQ(zb_enc::ProtectSecret(""), "");
}

TEST_F(SecretTest, AConfigurationHomeNotMadeYetIsMadeForTheKey) {
  const fs::path fresh = home_ / "new" / "config";
  ::setenv("XDG_CONFIG_HOME", fresh.c_str(), 1);
  const std::string stored = zb_enc::ProtectSecret("ppass");
  ASSERT_EQ(stored.rfind("QNP1:", 0), 0u) << "the key is made with its folders";
  EXPECT_EQ(zb_enc::RevealSecret(stored), "ppass");
  for (const fs::path& made : {fresh, fresh / "qnworkstation"})
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
}

TEST_F(SecretTest, ClearTextOfAnOlderConfigurationIsReadAsItIs) {
  // "QNP" stops short of the mark and "qnp1:abcd" has it in the wrong case, so neither counts as
  // sealed and both come back unchanged.
  for (const std::string clear : {"ppass", "", "QNP", "qnp1:abcd"}) EXPECT_EQ(zb_enc::RevealSecret(clear), clear);
}

TEST_F(SecretTest, AValueThatWasChangedOrSealedUnderAnotherKeyGivesNothing) {
  const std::string stored = zb_enc::ProtectSecret("ppass");
  ASSERT_FALSE(stored.empty());
  std::string flipped = stored;
  // Picks a digit that differs from the present one: a final '0' becomes '1', anything else
  // becomes '0'.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  // The value with "zz" skips 7 characters, the mark's 5 and two digits, so its length stays that
  // of the stored value and only the digits are wrong.
  struct Case {
    const char* name;
    std::string value;
  } cases[] = {
      {"a changed digit", flipped},
      {"cut short", stored.substr(0, stored.size() - 2)},
      {"the mark alone", "QNP1:"},
      {"no hexadecimal", "QNP1:zz" + stored.substr(7)},
      {"odd length", stored + "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(zb_enc::RevealSecret(c.value), "") << c.name;
  // The stored value is intact here and only the key file differs, so this would also fail if the
  // earlier key were still held in memory.
  WriteKey("ABCDEFGHIJKLMNOP", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(zb_enc::RevealSecret(stored), "") << "another user's key";
}

TEST_F(SecretTest, AKeyFileOthersCouldReadOrSwapIsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    fs::perms perms;
    bool link;
  } cases[] = {
      {"open to others", "ABCDEFGHIJKLMNOP", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
       false},
      {"open to the group", "ABCDEFGHIJKLMNOP", fs::perms::owner_read | fs::perms::group_read, false},
      {"short", "ABCDEFGH", fs::perms::owner_read | fs::perms::owner_write, false},
      {"a link", "", fs::perms::owner_read, true},
  };
  for (const Case& c : cases) {
    if (c.link) {
      // The target has the right length and owner-only permissions, so being a link is the only
      // ground for refusal.
      const fs::path target = home_ / "elsewhere.key";
      std::ofstream(target) << "ABCDEFGHIJKLMNOP";
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
      fs::remove(KeyFile());
      fs::create_symlink(target, KeyFile());
    } else {
      WriteKey(c.bytes, c.perms);
    }
    EXPECT_EQ(zb_enc::UserSecretKey(Folder().string()), "") << c.name;
    EXPECT_EQ(zb_enc::ProtectSecret("ppass"), "") << c.name << ": nothing is stored under a key that is not safe";
  }
  // The bytes refused above under wider permissions are accepted once only the owner can read and
  // write them, which ties those refusals to the file's state.
  WriteKey("ABCDEFGHIJKLMNOP", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(zb_enc::UserSecretKey(Folder().string()), "ABCDEFGHIJKLMNOP");
}

}  // namespace
