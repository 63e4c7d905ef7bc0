// Feeds random byte texts to the lexer and to whole compiles, built with
// AddressSanitizer. Runs QLC_FUZZ_SECONDS seconds (default: a fixed number
// of rounds) and fails only on a crash or a sanitizer report.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "CQLLexer.hpp"
#include "QLCompiler.h"

namespace {

const char* const kPieces[] = {"value1", "condition12", "plot3", "plottext", "atref", "var ", "array ", "do ",
                               "end ", "if ", "\"", "\"\"", "{", "}", "--", "#", "\r\n", "\n", "\r", "\\",
                               ":=", "<>", "=", "(", ")", "[", "]", ";", ",", "0.5", "12", "\x88", "\x9A",
                               "\xB0", "\xA1", "\x81\x40", std::string(1, '\0').c_str(), "\t", " ",
                               "buy ", "sell ", "exitlong ", "next bar ", "market ", "stop ", "plot1(", "plottext2(",
                               "param ", "x ", "close ", "cross above ", "then ", "else ", "for ", "while ",
                               "repeat ", "until ", "makeplotbar(", "from entry ", "\"s\"", "+", "*", "/", "not "};

std::string randomText(std::mt19937& rng) {
  std::string s;
  size_t parts = rng() % 40;
  for (size_t i = 0; i < parts; ++i) {
    if (rng() % 3 == 0) {
      s += static_cast<char>(rng() & 0xFF);
    } else {
      s += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
    }
  }
  return s;
}

void lexAll(const std::string& text) {
  std::istringstream in(text);
  CQLLexer lexer(in);
  try {
    for (int i = 0; i < 100000; ++i)
      if (lexer.nextToken()->getType() == antlr::Token::EOF_TYPE) return;
  } catch (antlr::ANTLRException&) {
  }
}

}  // namespace

int main() {
  const char* env = getenv("QLC_FUZZ_SECONDS");
  int seconds = env ? atoi(env) : 0;
  auto folder = std::filesystem::temp_directory_path() / ("qlc_fuzz_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  sqlite3* db = nullptr;
  sqlite3_open((folder / "compiler_msg2.db").string().c_str(), &db);
  sqlite3_exec(db, "create table message(key text, value text);"
               "insert into message values('MCPE_ERRSTR_UNKNOWNTOKEN', 'line %d: %s %s %d');",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  init_qn2_compiler(folder.string().c_str());
  std::cout.setstate(std::ios::failbit);  // the compile trace
  std::mt19937 rng(seconds ? static_cast<unsigned>(time(nullptr)) : 7u);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long rounds = 0;
  while (seconds ? std::chrono::steady_clock::now() < end : rounds < 20000) {
    std::string text = randomText(rng);
    lexAll(text);
    if (rounds % 8 == 0) {
      std::string out;
      try {
        CQLCompiler::GetInstance()->Compile(text, out, "fuzz", static_cast<int>(rng() % 3) + 1);
      } catch (const std::exception&) {
      }
    }
    ++rounds;
  }
  shutdown_qn2_compiler();
  std::filesystem::remove_all(folder);
  std::cerr << rounds << " texts\n";
  return 0;
}
