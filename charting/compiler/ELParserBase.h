#pragma once
// State of the EL parser: the module it translates, the names the program
// declares, the caller's reserved-word table and the trace. The grammar's
// rules (EL.g) read these to turn EL names into formula-language names.
#include <antlr/LLkParser.hpp>
#include <antlr/Token.hpp>

#include <iosfwd>
#include <string_view>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace QLC {

// Where the EL translator writes its trace lines: standard output unless a
// caller sets another stream; null turns the trace off.
std::ostream* ELTraceStream();
void SetELTraceStream(std::ostream* stream);

}  // namespace QLC

class CELParserBase : public antlr::LLkParser {
 public:
  typedef std::vector<std::vector<std::string>> ReservedWords;

  // Built on a lexer, the parser reads it through its own token window;
  // the other forms keep the runtime's buffer.
  CELParserBase(antlr::TokenStream& stream, int k);
  CELParserBase(antlr::TokenBuffer& buffer, int k);
  CELParserBase(const antlr::ParserSharedInputState& state, int k);
  ~CELParserBase() override;

  void SetReservedWords(const ReservedWords& rows);
  void SetModuleName(const std::string& name) { m_strModuleName = name; }
  void SetModuleType(int type) { m_nModuleType = type; }

  // Index of the first row whose EL word equals the word byte for byte, -1
  // when none does.
  int FindReservedWord(const std::string& word) const;
  // ASCII letters folded, every other byte (double-byte text too) kept.
  static std::string ToLower(const std::string& s);
  void PrintTrace(std::string_view text);

  // Tokens are read from the lexer on demand into a window of their own: at
  // up to seven tokens of lookahead per decision, the runtime's token queue
  // was a large part of a translation's time. Tokens stay while a trial
  // holds a mark; consumed ones are dropped otherwise.
  int LA(unsigned int i) override { return m_stream ? window(i)->getType() : antlr::LLkParser::LA(i); }
  antlr::RefToken LT(unsigned int i) override { return m_stream ? window(i) : antlr::LLkParser::LT(i); }
  void consume() override;
  unsigned int mark() override;
  void rewind(unsigned int pos) override;

  // Each nesting rule holds one while it runs; a program nested deeper than
  // the formula compiler's limit is refused instead of exhausting the stack.
  struct NestingGuard {
    explicit NestingGuard(CELParserBase* parser);
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    CELParserBase* parser;
  };

 protected:
  void Trace(std::string_view text) { PrintTrace(text); }
  void Declare(const std::string& name);
  // A bare name in an expression: table word, declared name, the function's
  // own name, a value/condition name, else a call without arguments.
  std::string ResolveName(const std::string& name) const;
  // A series or function name: the table word of its lower-case form.
  std::string MappedName(const std::string& name) const;
  // A name in a colour place: the table word of the name as written.
  std::string ColourName(const std::string& name) const;

  int m_nModuleType = 0;
  std::string m_strModuleName;
  std::vector<std::string> m_vecDeclared;
  ReservedWords m_vecReservedWords;

 private:
  const antlr::RefToken& window(unsigned int i) {
    while (m_tokens.size() < m_next + i) m_tokens.push_back(m_stream->nextToken());
    return m_tokens[m_next + i - 1];
  }

  antlr::TokenStream* m_stream = nullptr;
  std::vector<antlr::RefToken> m_tokens;
  size_t m_next = 0;
  unsigned int m_marks = 0;
  // Look-up indexes over the two lists above.
  std::unordered_map<std::string, int> m_mapReservedIndex;
  std::unordered_set<std::string> m_setDeclared;
  int m_nNesting = 0;
};
