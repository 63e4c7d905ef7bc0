/*
 * Runs the registry calls against a store file in a fresh folder and checks both what the calls
 * return and what the file then holds. The fixture names the file through QN_REGISTRY_FILE, Create
 * opens keys below HKEY_CURRENT_USER, and StoreText reads the file directly, past the registry
 * calls. Handles are closed by the test that opened them. Where locking, resource limits or sudden
 * death matter, the test starts a child process and judges it by its exit or by what it leaves in
 * the folder.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qntest/LimitedChild.h"
#include "qntest/TestName.h"

namespace fs = std::filesystem;

namespace {

// The outcome of one QueryValue. `data` holds the bytes as returned, with the closing NUL of a
// text, and stays empty when the size query fails.
struct Query {
  LONG rc;
  DWORD type;
  std::string data;
};

Query QueryValue(HKEY key, const char* name) {
  Query q{0, 0, {}};
  DWORD size = 0;
  // The first call passes no buffer and learns only the size; the second fetches the bytes. These
  // are two separate queries, so the value can change between them, which the query hook test
  // makes use of.
  q.rc = RegQueryValueExA(key, name, nullptr, &q.type, nullptr, &size);
  if (q.rc != ERROR_SUCCESS) return q;
  q.data.assign(size, '\0');
  q.rc = RegQueryValueExA(key, name, nullptr, &q.type, reinterpret_cast<BYTE*>(q.data.data()), &size);
  // After ERROR_MORE_DATA `size` is the size needed, so `data` then has that length but not the
  // value's content.
  q.data.resize(size);
  return q;
}

// Passes exactly the bytes of `data`, without a closing NUL, so the tests can tell whether the
// registry adds one.
LONG SetValue(HKEY key, const char* name, DWORD type, const std::string& data) {
  return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size()));
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qnreg-" + std::to_string(::getpid()) + "-" + qntest::TestFolderName());
    // A process id can come round again, so what an earlier run left under this name is removed
    // first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The folder "sub" is not created here, so the first write in a test also has to make the
    // store's folder.
    file_ = (dir_ / "sub" / "registry").string();
    ::setenv("QN_REGISTRY_FILE", file_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QN_REGISTRY_FILE");
    fs::remove_all(dir_);
  }

  HKEY Create(const char* path, DWORD access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
    // failure the caller may get a null handle. The caller closes the key.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
  }

  // A store that does not exist yet gives an empty text.
  std::string StoreText() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
  std::string file_;
};

TEST_F(RegistryTest, StorePathFollowsTheEnvironment) {
  const char* home = std::getenv("HOME");
  // The value is copied because changing the environment may invalidate the pointer getenv
  // returned.
  std::string savedHome = home ? home : "";
  // The variables are taken away one by one to show their order: QN_REGISTRY_FILE first, then
  // XDG_CONFIG_HOME, then .config below HOME.
  EXPECT_EQ(platform::RegistryStorePath(), file_);
  ::unsetenv("QN_REGISTRY_FILE");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(platform::RegistryStorePath(), "/cfg/qnworkstation/registry");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(platform::RegistryStorePath(), "/home/u/.config/qnworkstation/registry");
  ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(RegistryTest, ValuesReadBackAsStored) {
  std::string everyByte;
  // 7 shares no factor with 256, so every 256 steps run through each byte value once; 4096 steps
  // do so 16 times. 256 copies of this make up the megabyte of `big`.
  for (int i = 0; i < 4096; ++i) everyByte += static_cast<char>(i * 7);
  std::string big;
  while (big.size() < (1u << 20)) big += everyByte;
  const std::string longName(2000, 'n');
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
    std::string expected;
  };
  // Texts come back with a closing NUL, added only where it is missing: "abc" and "abc\0" both
  // return four bytes. Other types come back byte for byte. The binary value holds the tab,
  // newline and '%' that have a meaning in the store's text. Literals with zero bytes inside are
  // given a length, or they would be cut short.
  const Case cases[] = {
      {"Str", REG_SZ, "abc", std::string("abc\0", 4)},
      {"StrWithNul", REG_SZ, std::string("abc\0", 4), std::string("abc\0", 4)},
      {"Empty", REG_SZ, "", std::string("\0", 1)},
      {"Expand", REG_EXPAND_SZ, "%HOME%", std::string("%HOME%\0", 7)},
      {"Dword", REG_DWORD, std::string("\x2a\0\0\0", 4), std::string("\x2a\0\0\0", 4)},
      {"Binary", REG_BINARY, std::string("\0\r\n\t%\x7f\xff", 7), std::string("\0\r\n\t%\x7f\xff", 7)},
      {"Sjis\x83\x5c", REG_SZ, "\x93\xfa\x96\x7b\x8c\xea", "\x93\xfa\x96\x7b\x8c\xea" + std::string(1, '\0')},
      {"", REG_SZ, "default", std::string("default\0", 8)},
      {"Big", REG_BINARY, big, big},
      {longName.c_str(), REG_SZ, std::string(5000, 's'), std::string(5000, 's') + '\0'},
  };
  HKEY key = Create("Software\\Test");
  // All values are written before the first is read, so one that damaged its neighbours would
  // show.
  for (const Case& c : cases) ASSERT_EQ(SetValue(key, c.name, c.type, c.data), ERROR_SUCCESS) << c.name;
  RegCloseKey(key);
  // Opening by another spelling, and for reading only, also shows that key names ignore case.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\test", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const Case& c : cases) {
    Query q = QueryValue(key, c.name);
    EXPECT_EQ(q.rc, ERROR_SUCCESS) << c.name;
    EXPECT_EQ(q.type, c.type) << c.name;
    EXPECT_EQ(q.data, c.expected) << c.name;
  }
  EXPECT_EQ(QueryValue(key, "STR").data, std::string("abc\0", 4)) << "names ignore case";
  EXPECT_EQ(QueryValue(key, nullptr).data, std::string("default\0", 8)) << "null names the default";
  RegCloseKey(key);
}

TEST_F(RegistryTest, OverwriteKeepsOneValue) {
  HKEY key = Create("A");
  ASSERT_EQ(SetValue(key, "v", REG_SZ, "one"), ERROR_SUCCESS);
  // "V" and "v" fold to the same name, so this replaces type and data together instead of adding a
  // second value.
  ASSERT_EQ(SetValue(key, "V", REG_DWORD, std::string("\1\0\0\0", 4)), ERROR_SUCCESS);
  Query q = QueryValue(key, "v");
  EXPECT_EQ(q.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(q.data.size(), 4u);
  char name[16];
  DWORD size = sizeof name;
  // With one value left, index 0 is the last that exists and index 1 ends the enumeration.
  EXPECT_EQ(RegEnumValueA(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, CreateReportsDispositionAndMakesParents) {
  HKEY key = nullptr;
  DWORD how = 0;
  // The trailing separator is dropped, so the next call finds the same key without it and in lower
  // case.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "P\\Q\\R\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &how),
            ERROR_SUCCESS);
  EXPECT_EQ(how, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "p\\q\\r", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &how),
            ERROR_SUCCESS);
  EXPECT_EQ(how, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);
  // "P\Q" was never asked for by itself; it exists only as the parent of "R".
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "P\\Q", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumeratesSubkeysInNameOrderAndValuesInCreationOrder) {
  // "gamma" comes into being only through "gamma\deep". It must be listed once, and "deep" not at
  // all, since enumeration covers direct children.
  for (const char* p : {"E\\beta", "E\\Alpha", "E\\gamma\\deep"}) RegCloseKey(Create(p));
  HKEY key = Create("E");
  SetValue(key, "z", REG_SZ, "1");
  SetValue(key, "a", REG_SZ, "2");
  std::string keys, values;
  char name[64];
  for (DWORD i = 0;; ++i) {
    // The size goes in as the buffer's room and comes out as the name's length, so it is set anew
    // each round; otherwise a short name would leave too little room for a longer one.
    DWORD size = sizeof name;
    LONG rc = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
      EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
      break;
    }
    EXPECT_EQ(size, std::strlen(name));
    keys += std::string(name) + ",";
  }
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    values += std::string(name) + ",";
  }
  EXPECT_EQ(keys, "Alpha,beta,gamma,");
  EXPECT_EQ(values, "z,a,");
  // "Alpha" needs six bytes with its NUL, so three are too few.
  DWORD tiny = 3;
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ShiftJisNamesKeepTrailBytesThatLookLikeSeparators) {
  const char* const hyouji = "\x95\x5c\x8e\xa6";  // two characters, the first ending in 0x5C
  HKEY key = Create((std::string("S\\") + hyouji + "\\sub").c_str());
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "S", 0, KEY_READ, &key), ERROR_SUCCESS);
  char name[64];
  DWORD size = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name), hyouji);
  size = sizeof name;
  // A split at the 0x5C inside the first character would yield different names; the pair must stay
  // whole, which leaves exactly one subkey. The open below confirms that the lone lead byte names
  // no key.
  EXPECT_EQ(RegEnumKeyExA(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "S\\\x95", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "S\\\x95\x5c", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS)
      << "a trail byte 0x5C at the end is no trailing separator";
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "S\\\x95\x5c", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EachFailureHasItsCode) {
  // The child is made first so that "F" has a subkey, which is what makes its deletion fail
  // further down.
  HKEY key = Create("F\\child");
  RegCloseKey(key);
  key = Create("F");
  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "F", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  HKEY closed = Create("G");
  RegCloseKey(closed);
  // This handle stays open while its key is deleted, so calls on it report ERROR_KEY_DELETED,
  // unlike `closed`, which is no longer a handle at all.
  HKEY gone = Create("H");
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "H"), ERROR_SUCCESS);
  HKEY out = nullptr;
  BYTE small[2];
  DWORD smallSize = sizeof small;
  SetValue(key, "long", REG_BINARY, "0123456789");

  struct Case {
    const char* name;
    LONG rc;
    LONG expected;
  };
  // The calls run here, from top to bottom, as the array is filled; the loop afterwards only
  // compares. Everything they depend on must therefore be set up above.
  const Case cases[] = {
      {"open missing key", RegOpenKeyExA(HKEY_CURRENT_USER, "Nope", 0, KEY_READ, &out), ERROR_FILE_NOT_FOUND},
      {"open below a closed handle", RegOpenKeyExA(closed, "", 0, KEY_READ, &out), ERROR_INVALID_HANDLE},
      {"open with a bad path", RegOpenKeyExA(HKEY_CURRENT_USER, "\\F", 0, KEY_READ, &out), ERROR_BAD_PATHNAME},
      {"create with an empty component",
       RegCreateKeyExA(HKEY_CURRENT_USER, "a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
       ERROR_BAD_PATHNAME},
      {"create below a read-only handle",
       RegCreateKeyExA(readOnly, "new", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr), ERROR_ACCESS_DENIED},
      {"close twice", RegCloseKey(closed), ERROR_INVALID_HANDLE},
      {"close a made-up handle", RegCloseKey(reinterpret_cast<HKEY>(uintptr_t{0x12345})), ERROR_INVALID_HANDLE},
      {"delete a key with subkeys", RegDeleteKeyA(HKEY_CURRENT_USER, "F"), ERROR_ACCESS_DENIED},
      {"delete a missing key", RegDeleteKeyA(HKEY_CURRENT_USER, "Nope"), ERROR_FILE_NOT_FOUND},
      {"delete with no subkey", RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER},
      {"delete a missing value", RegDeleteValueA(key, "nope"), ERROR_FILE_NOT_FOUND},
      {"query a missing value", QueryValue(key, "nope").rc, ERROR_FILE_NOT_FOUND},
      {"query into a small buffer", RegQueryValueExA(key, "long", nullptr, nullptr, small, &smallSize), ERROR_MORE_DATA},
      {"set through a read-only handle", SetValue(readOnly, "v", REG_SZ, "x"), ERROR_ACCESS_DENIED},
      {"delete a value through a read-only handle", RegDeleteValueA(readOnly, "long"), ERROR_ACCESS_DENIED},
      {"set on a deleted key", SetValue(gone, "v", REG_SZ, "x"), ERROR_KEY_DELETED},
      {"query on a deleted key", QueryValue(gone, "v").rc, ERROR_KEY_DELETED},
      {"set with null data", RegSetValueExA(key, "v", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rc, c.expected) << c.name;
  // The value has ten bytes and the buffer two; the caller learns the ten and can try again.
  EXPECT_EQ(smallSize, 10u) << "the size needed comes back";
  RegCloseKey(gone);
  RegCloseKey(readOnly);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteRemovesKeyAndValue) {
  HKEY key = Create("D");
  SetValue(key, "v", REG_SZ, "x");
  // Value and key are deleted under another case than they were created with.
  EXPECT_EQ(RegDeleteValueA(key, "V"), ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(key, "v").rc, ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "d"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "D", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, StoreProblemsAreReported) {
  // A folder can be opened for reading, but read then fails, which ReadStoreText reports as
  // kFailed and not as a missing file.
  fs::create_directories(file_);  // the store path is a folder: it cannot be read
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "X", 0, KEY_READ, &key), ERROR_CANTREAD);
  // The folder has to go first so that a plain file can take its name; after that the store's
  // folder cannot be made.
  fs::remove_all(fs::path(file_).parent_path());
  std::ofstream(fs::path(file_).parent_path().string()) << "a file where the folder should be";
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_CANTWRITE);
}

TEST_F(RegistryTest, EveryCallSeesTheStoreOnDisk) {
  HKEY key = Create("Shared");
  SetValue(key, "v", REG_SZ, "mine");
  // Another program of the user rewrites the store.
  std::string text = StoreText();
  size_t at = text.find("mine");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 4, "theirs");
  std::ofstream(file_ + ".other", std::ios::binary) << text;
  // The rename puts a different file at the path, so a descriptor or content kept from the earlier
  // call would still show "mine".
  fs::rename(file_ + ".other", file_);
  EXPECT_EQ(QueryValue(key, "v").data, std::string("theirs\0", 7));
  // Or edits it in place, to a text of the same length.
  {
    // Opening for both reading and writing does not truncate. The file keeps its identity and its
    // size, so neither of these tells that the text changed. `at` is still right because only
    // bytes after it were replaced.
    std::fstream same(file_, std::ios::in | std::ios::out | std::ios::binary);
    same.seekp(static_cast<std::streamoff>(at));
    same << "THEIRS";
  }
  EXPECT_EQ(QueryValue(key, "v").data, std::string("THEIRS\0", 7));
  RegCloseKey(key);
}

TEST_F(RegistryTest, WritesReplaceTheStoreWhole) {
  HKEY key = Create("W");
  SetValue(key, "v", REG_SZ, "1");
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);
  SetValue(key, "v", REG_SZ, "2");
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  // The new file is written while the old one still exists, so the two cannot share an inode
  // number; equal numbers would mean a rewrite in place.
  EXPECT_NE(before.st_ino, after.st_ino) << "a new file is renamed over the old one";
  EXPECT_EQ(after.st_mode & 0777, 0600u);
  for (const auto& entry : fs::directory_iterator(fs::path(file_).parent_path())) {
    std::string name = entry.path().filename().string();
    // The lock file is meant to stay; a temporary file left by either write would fail here.
    EXPECT_TRUE(name == "registry" || name == "registry.lock") << name;
  }
  RegCloseKey(key);
}

// Setting a value to what it holds (a server registered at every start)
// leaves the store file as it was.
TEST_F(RegistryTest, TheSameValueAgainLeavesTheStoreAlone) {
  HKEY key = Create("Same");
  SetValue(key, "v", REG_SZ, "1");
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);
  // The stored text carries the closing NUL, so "1" has to be recognised as the same value
  // although the call passes one byte and the store holds two.
  EXPECT_EQ(SetValue(key, "v", REG_SZ, "1"), ERROR_SUCCESS);
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(SetValue(key, "v", REG_BINARY, "1"), ERROR_SUCCESS) << "another type is a change";
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(QueryValue(key, "v").type, static_cast<DWORD>(REG_BINARY));
  RegCloseKey(key);
}

// A batch's changes are read back inside it at once and reach the store
// file together when the outermost batch ends; another process waits for
// the batch and sees all of them.
TEST_F(RegistryTest, ABatchWritesTheStoreOnceAtItsEnd) {
  HKEY key = Create("Batch");
  SetValue(key, "before", REG_SZ, "0");
  // Taken after "before" is stored, so it serves as the exact text the file must keep for as long
  // as the batch is open.
  const std::string untouched = StoreText();
  pid_t reader = -1;
  {
    platform::RegistryBatch batch;
    {
      platform::RegistryBatch inner;
      EXPECT_EQ(SetValue(key, "a", REG_SZ, "1"), ERROR_SUCCESS);
      EXPECT_TRUE(inner.Commit()) << "an inner batch leaves the write to the outer one";
    }
    HKEY sub = Create("Batch\\Sub");
    EXPECT_EQ(SetValue(sub, "b", REG_DWORD, std::string("\x02\0\0\0", 4)), ERROR_SUCCESS);
    // StoreText below still shows the old file, so this answer can only come from the batch's own
    // changes.
    EXPECT_EQ(QueryValue(key, "a").data, std::string("1\0", 2)) << "read back inside the batch";
    EXPECT_EQ(RegDeleteValueA(key, "before"), ERROR_SUCCESS);
    EXPECT_EQ(StoreText(), untouched) << "nothing written yet";
    // A process that reads now, taking the store's lock as every call
    // does, waits for the batch's end.
    reader = ::fork();
    // The child leaves through _exit, so neither the batch's destructor nor the rest of the tests
    // run in it. Its exit code tells what went wrong: 1 for the lock, 2 for a store without the
    // batch's key.
    if (reader == 0) {
      // The lock the batch holds belongs to the descriptor this copy of the
      // process inherited too: closing it leaves the lock to the parent.
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      // Opening the lock file anew gives the child a descriptor of its own, whose flock conflicts
      // with the parent's; an inherited one would share the parent's lock and not wait.
      const int lock = ::open((file_ + ".lock").c_str(), O_RDWR | O_CLOEXEC);
      if (lock < 0 || ::flock(lock, LOCK_SH) != 0) ::_exit(1);
      ::_exit(StoreText().find("Batch\\Sub") != std::string::npos ? 0 : 2);
    }
    RegCloseKey(sub);
    // The batch has to end before the waitpid below: the child waits for the lock, so waiting for
    // it first would block both for good.
    EXPECT_TRUE(batch.Commit());
    EXPECT_TRUE(batch.Commit()) << "a second end does nothing";
  }
  const std::string text = StoreText();
  EXPECT_NE(text.find("Batch\\Sub"), std::string::npos) << text;
  // The deletion inside the batch reached the file along with the additions.
  EXPECT_EQ(text.find("before"), std::string::npos) << text;
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // After the batch every call is written at once again.
  EXPECT_EQ(SetValue(key, "after", REG_SZ, "2"), ERROR_SUCCESS);
  EXPECT_NE(StoreText().find("after"), std::string::npos);
  RegCloseKey(key);
}

// A batch that cannot hold the store (its folder cannot be made) fails its
// calls and its end, as single calls fail.
TEST_F(RegistryTest, ABatchWithoutItsStoreFailsItsCalls) {
  std::ofstream(dir_ / "blocker") << "a file where a folder should be";
  const std::string blocked = (dir_ / "blocker" / "registry").string();
  ::setenv("QN_REGISTRY_FILE", blocked.c_str(), 1);
  // The variable is changed before this line because the batch takes hold of the store it names;
  // "blocker" is a plain file, so no folder can be made there.
  platform::RegistryBatch batch;
  HKEY key = nullptr;
  EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_FALSE(batch.Commit());
  ::setenv("QN_REGISTRY_FILE", file_.c_str(), 1);
}

// The hook captures nothing, so the count and the key it works on are kept in globals.
int g_hookCalls = 0;
HKEY g_hookKey = nullptr;

TEST_F(RegistryTest, QueryHookRunsBeforeEachQuery) {
  g_hookKey = Create("Hook");
  SetValue(g_hookKey, "v", REG_SZ, "ab");
  g_hookCalls = 0;
  platform::SetRegistryQueryHook([] {
    // The second run falls between QueryValue's size query and its data query. "ab" asked for
    // three bytes with its NUL, and "abcdef" now needs seven, so the buffer is too small. Setting
    // a value from inside the hook must work for this.
    if (++g_hookCalls == 2) SetValue(g_hookKey, "v", REG_SZ, "abcdef");
  });
  Query q = QueryValue(g_hookKey, "v");
  // The hook is taken off before anything is checked, so it cannot run in later queries or tests.
  platform::SetRegistryQueryHook(nullptr);
  EXPECT_EQ(g_hookCalls, 2);
  EXPECT_EQ(q.rc, ERROR_MORE_DATA) << "the value grew between the size and the data query";
  RegCloseKey(g_hookKey);
}

// A path of `names` names below HKEY_CURRENT_USER, `width` bytes each.
std::string DeepPath(size_t names, size_t width = 1) {
  std::string path;
  // DeepPath(3, 2) gives "kk\kk\kk"; a single name has no separator.
  for (size_t i = 0; i < names; ++i) path += (i ? "\\" : "") + std::string(width, 'k');
  return path;
}

// Deep and long key paths are refused with the path error, in time and
// memory that stay small: without a limit, 60,000 names exhaust memory and
// 2,000 cost seconds per call.
TEST_F(RegistryTest, PathsPastTheLimitAreRefusedCheaply) {
  struct Case {
    const char* name;
    std::string path;
    LONG expected;
  };
  // The root counts towards both limits. 511 names and the root make 512, the most allowed.
  // sizeof("HKEY_CURRENT_USER") is 18, its 17 letters and a NUL that stands for the separator
  // here, so a name of 4078 bytes brings the path to exactly 4096.
  const Case cases[] = {
      {"511 names below the root", DeepPath(511), ERROR_SUCCESS},
      {"512 names below the root", DeepPath(512), ERROR_BAD_PATHNAME},
      {"2,000 names", DeepPath(2000), ERROR_BAD_PATHNAME},
      {"60,000 names", DeepPath(60000), ERROR_BAD_PATHNAME},
      {"4,096 bytes", DeepPath(1, 4096 - sizeof("HKEY_CURRENT_USER")), ERROR_SUCCESS},
      {"4,097 bytes", DeepPath(1, 4097 - sizeof("HKEY_CURRENT_USER")), ERROR_BAD_PATHNAME},
      {"a megabyte name", DeepPath(1, 1 << 20), ERROR_BAD_PATHNAME},
  };
  // AddressSanitizer reserves far more address space than this gigabyte, so the limit is lifted
  // under it.
  const rlim_t memory = qntest::kAddressSanitizer ? RLIM_INFINITY : rlim_t{1} << 30;
  qntest::ChildEnd end = qntest::RunLimited({{RLIMIT_AS, memory}, {RLIMIT_CPU, 30}}, [&] {
    int failed = 0;
    for (const Case& c : cases) {
      HKEY key = nullptr;
      // Creation comes first, so that for the paths within the limit the open that follows finds
      // the key.
      for (auto open : {false, true}) {
        LONG rc = open ? RegOpenKeyExA(HKEY_CURRENT_USER, c.path.c_str(), 0, KEY_READ, &key)
                       : RegCreateKeyExA(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                         &key, nullptr);
        if (rc != c.expected) {
          // Each mismatch is printed here and counted, since the count alone would not tell which
          // path or call it was.
          std::fprintf(stderr, "%s (%s): %d\n", c.name, open ? "open" : "create", static_cast<int>(rc));
          ++failed;
        }
        if (rc == ERROR_SUCCESS) RegCloseKey(key);
      }
    }
    return failed;
  });
  EXPECT_TRUE(end.ok()) << end.text();

  // A store file that holds such a path (written by hand) loads without it.
  {
    std::ofstream out(file_, std::ios::binary);
    // This replaces the whole store, including the deep key created above. Parse has to drop the
    // long key line together with its value and still take up the key after it.
    out << "QNREG 1\nK\tHKEY_CURRENT_USER\\" << DeepPath(60000) << "\nV\t1\tv\tx\n"
        << "K\tHKEY_CURRENT_USER\\Kept\nV\t1\tv\tx\n";
  }
  end = qntest::RunLimited({{RLIMIT_AS, memory}, {RLIMIT_CPU, 30}}, [&] {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Kept", 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    RegCloseKey(key);
    // "k" is the first name of the refused path. That it is missing shows that no ancestors of the
    // path were added before it was dropped.
    return RegOpenKeyExA(HKEY_CURRENT_USER, "k", 0, KEY_READ, &key) == ERROR_FILE_NOT_FOUND ? 0 : 2;
  });
  EXPECT_TRUE(end.ok()) << end.text();
}

// Writers killed at any moment leave temporary files behind; the next
// write removes every one whose writer is gone.
TEST_F(RegistryTest, TemporaryFilesOfKilledWritersDoNotPileUp) {
  HKEY key = Create("T");
  // A large value makes each write take longer, which gives the kill a better chance to land in
  // the middle of one.
  SetValue(key, "v", REG_SZ, std::string(200000, 'x'));
  const std::string folder = fs::path(file_).parent_path().string();
  for (int i = 0; i < 3; ++i) std::ofstream(file_ + ".tmp.99999" + std::to_string(i) + ".0") << "left";
  // The busy wait before the kill grows from nothing in the first round to 580,000 turns in the
  // last, so the writer is stopped at different points.
  for (int round = 0; round < 30; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      // The loop has no end of its own; only the kill stops the child.
      for (int n = 0;; ++n) {
        // The value grows by one byte each time, because setting the same value again would not
        // write the file.
        SetValue(key, "v", REG_SZ, std::string(200000 + n, 'y'));
        if (n == 0) (void)!::write(ready[1], "x", 1);
      }
    }
    ::close(ready[1]);
    char c;
    // Waits until the child has finished one write. The parent's writing end is closed beforehand,
    // so a child that died early gives an end of file here and not an endless wait.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    // Killed somewhere inside a later write.
    for (int spin = 0; spin < round * 20000; ++spin) asm volatile("");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  // This write also shows that a killed writer's lock does not outlive it. It has to clear away
  // the three files made by hand as well as whatever the 30 rounds left.
  EXPECT_EQ(SetValue(key, "v", REG_SZ, "last"), ERROR_SUCCESS);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry.lock"}));
  EXPECT_EQ(QueryValue(key, "v").data, std::string("last", 5));
  RegCloseKey(key);
}

}  // namespace
