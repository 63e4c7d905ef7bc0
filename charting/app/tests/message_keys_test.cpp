// The default home's message database against the sources: every key that
// the program's code looks a text up by (FGetIdMsg, FGetIdMsg2, FShowIdMsg,
// FIdLog with the key written in the call) has its row, so that no user
// sees a message without its text.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> ShippedKeys() {
  std::set<std::string> keys;
  sqlite3* db = nullptr;
  const std::string path = std::string(QN_HOME_DATA) + "/msgdata2.db";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select key from message", -1, &stmt, nullptr) == SQLITE_OK)
      while (sqlite3_step(stmt) == SQLITE_ROW)
        keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return keys;
}

// The keys written in the look-up calls of the program's sources (test
// folders left out), each with a file that uses it. A key ending in "_" is
// the start of a family whose rest the code appends at run time.
// Calls `use` with each source file of the program (test folders left out)
// by its path under charting/ and its text.
template <class Use>
void ForEachSource(const Use& use) {
  const fs::path root = fs::path(QN_SOURCE_DIR) / "charting";
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "tests" || name.ends_with("_tests"))) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !(name.ends_with(".cpp") || name.ends_with(".h"))) continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    use(fs::relative(it->path(), root).string(), text.str());
  }
}

std::map<std::string, std::string> KeysInSources() {
  std::map<std::string, std::string> keys;
  const std::regex call(R"(\b(FGetIdMsg2?|FShowIdMsg|FIdLog)\s*\()");
  const std::regex key(R"re("([A-Z]{4}_[A-Z0-9_]*)")re");
  ForEachSource([&](const std::string& file, const std::string& source) {
    for (auto m = std::sregex_iterator(source.begin(), source.end(), call); m != std::sregex_iterator(); ++m) {
      // The call's arguments, up to its closing parenthesis.
      size_t at = static_cast<size_t>(m->position() + m->length());
      const size_t start = at;
      for (int depth = 1; at < source.size() && depth > 0; ++at) {
        if (source[at] == '(') ++depth;
        if (source[at] == ')') --depth;
      }
      const std::string arguments = source.substr(start, at - start);
      for (auto k = std::sregex_iterator(arguments.begin(), arguments.end(), key); k != std::sregex_iterator(); ++k)
        keys.emplace((*k)[1].str(), file);
    }
  });
  return keys;
}

TEST(MessageKeys, EveryKeyTheSourcesLookUpIsShipped) {
  const std::set<std::string> shipped = ShippedKeys();
  ASSERT_FALSE(shipped.empty()) << QN_HOME_DATA << "/msgdata2.db";
  // The members of each family the code builds: the server's refusal codes
  // of a login; the wizard's formula templates are looked up by indicator
  // name, and a missing one is an empty template by design.
  const std::map<std::string, std::vector<std::string>> families = {
      {"MCME_SVRMSG_", {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9"}},
      {"MWZT_FUNCTION_", {}},
  };
  // Keys left without a text for now, each with the reason.
  const std::map<std::string, std::string> waiting = {
      {"MCTT_DAT_SYMBOL",
       "as the caption of the command bar's symbol label it widens the second row of bars past the frame's "
       "width, which folds the row's last bar; its text waits for the rows to wrap"},
  };
  const std::map<std::string, std::string> used = KeysInSources();
  ASSERT_GT(used.size(), 100u) << "the walk found the look-ups";
  for (const auto& [key, file] : used) {
    if (key.back() != '_') {
      if (waiting.count(key)) continue;
      EXPECT_TRUE(shipped.count(key)) << key << ", looked up in " << file << ", has no text";
      continue;
    }
    const auto family = families.find(key);
    if (family == families.end()) {
      ADD_FAILURE() << "the family " << key << " of " << file << " is not listed here";
      continue;
    }
    for (const std::string& member : family->second)
      EXPECT_TRUE(shipped.count(key + member)) << key << member << ", looked up in " << file << ", has no text";
  }
}

// A stored message text is filled by its arguments' kinds
// (qnlog::FillMessageText), never handed to a printf-style Format: a text
// edited in the database with one "%s" too many would read beyond the
// arguments.
TEST(MessageKeys, NoStoredTextIsUsedAsAFormat) {
  const std::regex format(
      R"(\.Format\(\s*(CString\s*\(\s*)?(FGetIdMsg2?|(rptmsg::)?Message|Text)\s*\(\s*"[A-Z]{4}_)");
  // Date and time patterns, filled by strftime, which reads no arguments.
  const std::set<std::string> datePatterns = {
      "report/ReportPageAnalysis.cpp: .Format(Message(\"MSRD_",
  };
  std::vector<std::string> found;
  ForEachSource([&](const std::string& file, const std::string& source) {
    for (auto m = std::sregex_iterator(source.begin(), source.end(), format); m != std::sregex_iterator(); ++m)
      if (!datePatterns.count(file + ": " + m->str())) found.push_back(file + ": " + m->str());
  });
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace
