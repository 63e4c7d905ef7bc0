#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases)
    EXPECT_EQ(file_read(dir.Write(c.name, c.bytes)), c.expected) << c.name;
  EXPECT_EQ(file_read(dir.Path("missing")), "");
  EXPECT_EQ(file_read(dir.Path("")), "") << "a folder reads as nothing";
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
  try {
    file_write(dir.Path("no/such/folder/f"), "x");
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "file_write: [" + dir.Path("no/such/folder/f") + "] open for write failed");
  }
}

TEST(FileExists, OnlyReadableFiles) {
  TempFolder dir("files");
  EXPECT_TRUE(FileExists(dir.Write("f", "")));
  EXPECT_FALSE(FileExists(dir.Path("missing")));
  EXPECT_FALSE(FileExists(dir.Path("")));
  EXPECT_FALSE(FileExists(""));
}

TEST(ParseHostAddr, HostColonPort) {
  std::string host = "unchanged";
  int port = -1;
  ParseHostAddr("feed:8080", host, port);
  EXPECT_EQ(host, "feed");
  EXPECT_EQ(port, 8080);
  ParseHostAddr(":12x", host, port);
  EXPECT_EQ(host, "");
  EXPECT_EQ(port, 12);
  for (const char* bad : {"feed:0", "feed", "a:b:80", "", "feed:", "feed:x", "%s:%n"}) {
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
