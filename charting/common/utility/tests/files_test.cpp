#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "QNUtility.h"
#include "temp_folder.h"

using namespace std::string_literals;

TEST(FileRead, TextModeUpToTheFirstNul) {
  TempFolder dir("files");
  struct Case {
    const char* name;
    std::string bytes, expected;
  };
  const Case cases[] = {
      {"crlf", "x\r\ny", "x\ny"},
      {"lone cr", "a\rb\r", "a\rb\r"},
      {"cr cr lf", "a\r\r\nb", "a\r\nb"},
      {"nul", "ab\0cd"s, "ab"},
      {"cr then nul", "a\r\0b"s, "a\r"},
      {"empty", "", ""},
      {"sjis", "\x93\xfa\x96\x7b\r\n", "\x93\xfa\x96\x7b\n"},
      {"long", std::string(200000, 'z') + "\r\n", std::string(200000, 'z') + "\n"},
      {"cr lf across reads", std::string(65535, 'z') + "\r\n\r", std::string(65535, 'z') + "\n\r"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(file_read(dir.Write(c.name, c.bytes)), c.expected) << c.name;
  EXPECT_EQ(file_read(dir.Write("\x93\xfa\x96\x7b.txt", "named")), "named") << "Shift-JIS file name";
}

TEST(FileRead, UnopenableFilesReadAsNothing) {
  TempFolder dir("files");
  const std::string locked = dir.Write("locked", "secret");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  const std::string below = dir.Write("plain", "x") + "/inside";
  for (const std::string& path : {dir.Path("missing"), dir.Path(""), below, std::string(), locked}) {
    if (path == locked && ::access(locked.c_str(), R_OK) == 0) continue;  // root reads it anyway
    EXPECT_EQ(file_read(path), "") << "'" << path << "'";
    EXPECT_FALSE(FileExists(path)) << "'" << path << "'";
  }
}

TEST(FileRead, WindowsPathsAndCase) {
  TempFolder dir("files");
  dir.Write("Data.TXT", "content");
  std::string path = dir.Path("data.txt");
  for (char& c : path)
    if (c == '/') c = '\\';
  EXPECT_EQ(file_read(path), "content");
  EXPECT_TRUE(FileExists(path));
}

TEST(FileWrite, BinaryAndTruncating) {
  TempFolder dir("files");
  const std::string path = dir.Path("out.bin");
  file_write(path, std::string(1000, 'x'));
  const std::string bytes = "a\r\nb\0c\xff"s;
  file_write(path, bytes);
  EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
  EXPECT_EQ(file_read(path), "a\nb") << "read back in text mode";
  file_write(path, "");
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_TRUE(FileExists(path)) << "an empty file exists";
}

TEST(FileWrite, UnopenablePathsFail) {
  TempFolder dir("files");
  const std::string below = dir.Write("plain", "x") + "/inside";
  for (const std::string& path : {dir.Path("no/such/folder/f"), dir.Path(""), below, std::string()}) {
    try {
      file_write(path, "x");
      ADD_FAILURE() << "'" << path << "': no exception";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "file_write: [" + path + "] open for write failed");
    }
  }
}

TEST(ParseHostAddr, HostColonPort) {
  struct Case {
    std::string text, host;
    int port;
  };
  const Case cases[] = {
      {"feed:8080", "feed", 8080},
      {"127.0.0.1:65535", "127.0.0.1", 65535},
      {":12x", "", 12},
      {"feed: 7", "feed", 7},
      {"feed:-1", "feed", -1},
      {"\x93\xfa\x96\x7b:21", "\x93\xfa\x96\x7b", 21},
  };
  std::string host;
  int port = 0;
  for (const Case& c : cases) {
    ParseHostAddr(c.text, host, port);
    EXPECT_EQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
  for (const char* bad : {"feed:0", "feed", "a:b:80", "", "feed:", "feed:x", "%s:%n", "feed:80:", "[::1]:80"}) {
    host = "unchanged";
    port = -1;
    try {
      ParseHostAddr(bad, host, port);
      ADD_FAILURE() << bad << ": no exception";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), std::string("INV Host Addr:") + bad);
    }
    EXPECT_EQ(host, "unchanged") << bad;
    EXPECT_EQ(port, -1) << bad;
  }
  // A text too long for a message still fails cleanly, as a standard exception.
  EXPECT_THROW(ParseHostAddr(std::string(20000, 'h'), host, port), std::exception);
}

TEST(ProgramHomeFolder, TheSettingOrTheParentOfTheProgramFolder) {
  ::setenv("QN_HOME", "/opt/home", 1);
  EXPECT_EQ(ProgramHomeFolder(), "/opt/home");
  ::setenv("QN_HOME", "", 1);
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  const std::string exe(buf, static_cast<size_t>(n));
  const std::string bin = exe.substr(0, exe.rfind('/'));
  EXPECT_EQ(ProgramHomeFolder(), bin.substr(0, bin.rfind('/')));
  ::unsetenv("QN_HOME");
}
