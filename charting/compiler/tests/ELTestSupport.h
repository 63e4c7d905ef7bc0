#pragma once
// Translating EL source through the compiler object in tests: a message
// database with the translator's keys, a known reserved-word table and the
// trace kept in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ELParserBase.h"
#include "QLCompiler.h"
#include "TestSupport.h"

namespace qltest {

typedef std::vector<std::vector<std::string>> ELTable;

// Message texts of the translator's keys on the test database.
inline std::map<std::string, std::string> ELMessages() {
  auto rows = StandardMessages();
  rows["MCPE_ERRSTR_UNEXPECTEDTOKEN"] = "token out of place";
  rows["MCPE_LINE"] = " line";
  rows["MCPE_COLUMN"] = " col";
  rows["MCPE_ERRSTR_ANTLREXCEPTION"] = "cannot read: %s";
  return rows;
}

// "a|b|" as "a\r\nb\r\n": expected texts written one line per "|".
inline std::string Lines(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\r\n") : std::string(1, c);
  return out;
}

struct ELResult {
  int code = 0;
  std::string text;  // the result on success; untouched ("<untouched>") on failure
  std::string token;  // the error record's token on failure
};

class ELFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = TempFolder("el");
    WriteMessageDb(folder_, ELMessages());
    init_qn2_compiler(folder_.c_str());
  }
  static void TearDownTestSuite() {
    shutdown_qn2_compiler();
    std::filesystem::remove_all(folder_);
  }
  void SetUp() override {
    QLC::SetELTraceStream(&trace_);
    UseTable({});
  }
  void TearDown() override { QLC::SetELTraceStream(&std::cout); }

  // A fresh compiler holding exactly these reserved-word rows.
  void UseTable(ELTable rows) {
    CQLCompiler::GetInstance()->Destroy();
    compiler_ = CQLCompiler::GetInstance();
    compiler_->SetELReservedWord(rows);
  }

  ELResult Translate(const std::string& source, const std::string& name = "m", ModuleType type = 2) {
    ELResult r;
    r.text = "<untouched>";
    trace_.str("");
    r.code = compiler_->EL2QL(source, r.text, name, type);
    auto* records = compiler_->getErrorData();
    if (r.code != 0 && !records->empty()) r.token = records->front()->sToken;
    return r;
  }

  CQLCompiler* compiler_ = nullptr;
  std::ostringstream trace_;
  static inline std::string folder_;
};

}  // namespace qltest
