// Feeds random byte texts to the lexer and to whole compiles, and random
// bytes and mutations of the EL corpus to the EL translator, built with
// AddressSanitizer. Runs QLC_FUZZ_SECONDS seconds (default: a fixed number
// of rounds) and fails only on a crash or a sanitizer report.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "CQLLexer.hpp"
#include "ELParserBase.h"
#include "QLCompiler.h"

namespace {

// The fragments include single quotes, brackets and line-end bytes, so joined texts are often
// unbalanced. "\x81\x40" is a lead byte with its trail byte, while "\x88" is a lead byte alone.
const char* const kPieces[] = {"value1", "condition12", "plot3", "plottext", "atref", "var ", "array ", "do ",
                               "end ", "if ", "\"", "\"\"", "{", "}", "--", "#", "\r\n", "\n", "\r", "\\",
                               ":=", "<>", "=", "(", ")", "[", "]", ";", ",", "0.5", "12", "\x88", "\x9A",
                               "\xB0", "\xA1", "\x81\x40", std::string(1, '\0').c_str(), "\t", " ",
                               "buy ", "sell ", "exitlong ", "next bar ", "market ", "stop ", "plot1(", "plottext2(",
                               "param ", "x ", "close ", "cross above ", "then ", "else ", "for ", "while ",
                               "repeat ", "until ", "makeplotbar(", "from entry ", "\"s\"", "+", "*", "/", "not "};

// Joins 0 to 39 parts, about a third of them single random bytes and the rest table pieces. Zero
// parts give an empty text, so empty input is tried too.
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

// Block, comment and string openers stand here apart from their closers, so one insertion can
// leave a program unterminated.
const char* const kELPieces[] = {"Inputs: ", "Vars: ", "Array: ", "x(0)", "begin ", "end", "end;", "if ", "then ",
                                 "else ", "for ", " to ", " downto ", "while ", "do ", "Buy ", "Sell ", "ExitLong ",
                                 "ExitShort ", "(\"LE\") ", "next bar ", "this bar ", "at market", " stop", " limit",
                                 " or higher", "shares ", "total ", "from entry ", "Plot1(", "Plot2[1](", "Close ",
                                 "1 bar ago ", "crosses above ", "cross under ", "not ", "and ", "or ", "Value1",
                                 "Condition2", "{", "}", "#begincmtry ", "#end", "//", "/*", "*/", "\"", "(", ")",
                                 "[", "]", ",", ";", "=", "<>", ".5", "12", "Numeric", "NumericRef", "the ", "\x82",
                                 "\xB0\xA1", "\r\n", "\t", "$", "\\"};

// One EL program with a few random edits: cut, doubled, spliced, a byte
// changed, a piece of EL put in.
std::string mutateEL(std::mt19937& rng, const std::vector<std::string>& corpus) {
  // The corpus must not be empty, or the modulo would divide by zero; elCorpus guarantees at least
  // one program.
  std::string s = corpus[rng() % corpus.size()];
  // One to four edits are made. The loop also stops once an erase has emptied the text, as there
  // is no position left to pick.
  for (int edits = 1 + rng() % 4; edits > 0 && !s.empty(); --edits) {
    size_t at = rng() % s.size();
    // Keeps the range inside the text: with 100 bytes and at = 95, the length is 1 to 5.
    size_t len = 1 + rng() % std::min<size_t>(40, s.size() - at);
    switch (rng() % 5) {
      case 0: s.erase(at, len); break;
      case 1: s.insert(at, s.substr(at, len)); break;
      // Splices in up to 199 bytes from the start of a corpus program, which may be the same one.
      case 2: s.insert(at, corpus[rng() % corpus.size()].substr(0, rng() % 200)); break;
      case 3: s[at] = static_cast<char>(rng() & 0xFF); break;
      default: s.insert(at, kELPieces[rng() % (sizeof kELPieces / sizeof kELPieces[0])]); break;
    }
  }
  return s;
}

// The directory order is unspecified, so even with a fixed seed the same index can pick a
// different program on another machine.
std::vector<std::string> elCorpus() {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(QLC_EL_CORPUS)) {
    if (entry.path().extension() != ".el") continue;
    // Binary mode keeps the bytes, line ends included, as they are stored.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    out.push_back(text.str());
  }
  // Keeps mutateEL working when the folder holds no .el file.
  if (out.empty()) out.push_back("Value1 = 1;");
  return out;
}

// An ANTLR exception is an accepted outcome. The token cap ends the loop even if the lexer kept
// returning tokens without reaching the end of the text.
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
  // An unset or non-numeric variable gives 0, which selects the fixed number of rounds.
  int seconds = env ? atoi(env) : 0;
  // The process id keeps runs at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("qlc_fuzz_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  sqlite3* db = nullptr;
  sqlite3_open((folder / "compiler_msg2.db").string().c_str(), &db);
  // Only this one key gets a row, so a lookup of another key finds nothing in the table. The
  // database is closed before the compiler is given the folder.
  sqlite3_exec(db, "create table message(key text, value text);"
               "insert into message values('MCPE_ERRSTR_UNKNOWNTOKEN', 'line %d: %s %s %d');",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  init_qn2_compiler(folder.string().c_str());
  // A stream in the failed state drops its output, so the results below go to std::cerr.
  std::cout.setstate(std::ios::failbit);  // the compile trace
  QLC::SetELTraceStream(nullptr);
  const std::vector<std::string> corpus = elCorpus();
  // SetELReservedWord takes a non-const reference, so the table needs a named variable.
  std::vector<std::vector<std::string>> reserved = {{"average", "average", "function"}, {"close", "close", "data"}};
  CQLCompiler::GetInstance()->SetELReservedWord(reserved);
  // Nesting right at and far beyond the limit, where the stack is deepest.
  for (const char* piece : {"(", "begin ", "if Value1 then ", "not ", "f(", "Plot1(", "Value1[", "for x = 1 to 2 "}) {
    for (int depth : {399, 400, 401, 10000}) {
      std::string deep;
      for (int i = 0; i < depth; ++i) deep += piece;
      std::string out;
      // Each piece is nested once inside an expression and once before a statement: three "(" give
      // "Value1 = (((1" and "(((Value1 = 1". The return codes are ignored, as only a crash matters
      // here.
      CQLCompiler::GetInstance()->EL2QL("Value1 = " + deep + "1", out, "deep", 2);
      CQLCompiler::GetInstance()->EL2QL(deep + "Value1 = 1", out, "deep", 2);
    }
  }
  // Without a time limit the seed is fixed, so the random sequence repeats from run to run; a
  // timed run takes its seed from the clock.
  std::mt19937 rng(seconds ? static_cast<unsigned>(time(nullptr)) : 7u);
  // Taken after the nesting loop, so the time spent there does not count.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long rounds = 0;
  while (seconds ? std::chrono::steady_clock::now() < end : rounds < 20000) {
    std::string text = randomText(rng);
    lexAll(text);
    // Of every four rounds the first translates the raw text, the second a mutated program, and
    // the other two skip the translator.
    if (rounds % 4 < 2) {
      std::string el = rounds % 4 ? mutateEL(rng, corpus) : text;
      // The marker shows whether EL2QL touched its output: on a failure code the text must still
      // be there.
      std::string translated = "<untouched>";
      int code = CQLCompiler::GetInstance()->EL2QL(el, translated, "fuzz el", static_cast<int>(rng() % 3) + 1);
      if (code != 0 && code != -2000 && code != -300 && code != -3000) {
        std::cerr << "EL2QL gave " << code << "\n";
        return 1;
      }
      if (code != 0 && translated != "<untouched>") {
        std::cerr << "EL2QL wrote a result on failure\n";
        return 1;
      }
    }
    if (rounds % 8 == 0) {
      std::string out;
      // Compile reports rejected source by throwing Q2CompileException, which derives from
      // std::exception, so an exception here is a normal result.
      try {
        CQLCompiler::GetInstance()->Compile(text, out, "fuzz", static_cast<int>(rng() % 3) + 1);
      } catch (const std::exception&) {
      }
    }
    ++rounds;
  }
  // The compiler is shut down before the folder with its database is deleted.
  shutdown_qn2_compiler();
  std::filesystem::remove_all(folder);
  std::cerr << rounds << " texts\n";
  return 0;
}
