#pragma once
// A home folder of its own for each test, with the texts of the message
// boxes shown during the test in `boxes`: "data/msgdata2.db" made from the
// application's message texts (so the board's text table holds the texts
// the program shows) and an empty "user" folder for pages and quote.dat.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "QNLog.h"
#include "QnCommonData.h"
#include "QuoteModel.h"
#include "platform/sjis.h"
#include "platform/win.h"

namespace quotetest {

inline std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

class QuoteHome : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() /
            ("quote_home_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_ / "data");
    std::filesystem::create_directories(home_ / "user");
    // The shell's texts, then those of the board and its neighbours.
    std::stringstream sql;
    for (const char* part : {"/charting/app/home/data/msgdata2.sql", "/charting/quote/home/msgdata2.sql",
                             "/charting/chartscreen/dialogs/settings/home/msgdata2.sql",
                             "/charting/chartscreen/dialogs/indicator/home/msgdata2.sql",
                             "/charting/screens/ddelink/home/msgdata2.sql"}) {
      std::ifstream in(std::string(QN_SOURCE_DIR) + part);
      sql << in.rdbuf() << "\n";
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((home_ / "data" / "msgdata2.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, platform::Utf8ToSjis(sql.str()).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    FnSetCommonData("OVPATH_HOME", home_.string());
    FillQuoteTextTable();
    previous_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook(previous_);
    std::filesystem::remove_all(home_);
  }

  std::filesystem::path User(const std::string& file = {}) const { return home_ / "user" / file; }
  static std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::filesystem::path home_;
  std::vector<std::string> boxes;
  platform::MessageBoxHook previous_;
};

}  // namespace quotetest
