/*
 * Supplies the EL parser with its token window, name lookup, nesting limit and trace output.
 * Tokens read ahead from the lexer gather in m_tokens; consume moves the read position m_next
 * forward, and mark and rewind let a trial return to an earlier one. Names are translated through
 * the rows loaded by SetReservedWords, which therefore has to run before parsing, while names
 * passed to Declare are left unchanged by ResolveName unless the table has them.
 */
#include "ELParserBase.h"

#include <iostream>
#include <stdexcept>

#include "QLParserBase.h"

namespace QLC {

namespace {

std::ostream* g_traceStream = &std::cout;

}  // namespace

std::ostream* ELTraceStream() { return g_traceStream; }

void SetELTraceStream(std::ostream* stream) { g_traceStream = stream; }

}  // namespace QLC

// Only this form sets m_stream. With the other two it stays null, and the token methods pass their
// calls on to the runtime.
CELParserBase::CELParserBase(antlr::TokenStream& stream, int k) : antlr::LLkParser(stream, k), m_stream(&stream) {}
CELParserBase::CELParserBase(antlr::TokenBuffer& buffer, int k) : antlr::LLkParser(buffer, k) {}
CELParserBase::CELParserBase(const antlr::ParserSharedInputState& state, int k) : antlr::LLkParser(state, k) {}
CELParserBase::~CELParserBase() = default;

void CELParserBase::consume() {
  if (!m_stream) return antlr::LLkParser::consume();
  // Loads the current token if nobody has looked at it yet; otherwise m_next could pass the end of
  // m_tokens and the erase below would get an invalid range.
  window(1);
  ++m_next;
  // Without a mark nothing looks back: drop what was consumed now and then.
  if (m_marks == 0 && m_next >= 4096) {
    // Marks are indexes into m_tokens, so erasing while one is held would make it point at the
    // wrong token. Dropping 4096 at a time avoids moving the remaining tokens on every consume.
    m_tokens.erase(m_tokens.begin(), m_tokens.begin() + static_cast<long>(m_next));
    m_next = 0;
  }
}

unsigned int CELParserBase::mark() {
  if (!m_stream) return antlr::LLkParser::mark();
  ++m_marks;
  return static_cast<unsigned int>(m_next);
}

void CELParserBase::rewind(unsigned int pos) {
  if (!m_stream) return antlr::LLkParser::rewind(pos);
  m_next = pos;
  // Each rewind releases one mark. A mark that is never rewound keeps the count above zero, and
  // the window then grows to the end of the input.
  if (m_marks > 0) --m_marks;
}

void CELParserBase::SetReservedWords(const ReservedWords& rows) {
  for (const auto& row : rows) {
    // The first row of a word wins; later ones are kept but never found.
    if (!row.empty()) m_mapReservedIndex.emplace(row[0], static_cast<int>(m_vecReservedWords.size()));
    // Rows are appended, so a second call adds to the table and does not replace it.
    m_vecReservedWords.push_back(row);
  }
}

int CELParserBase::FindReservedWord(const std::string& word) const {
  auto hit = m_mapReservedIndex.find(word);
  return hit == m_mapReservedIndex.end() ? -1 : hit->second;
}

std::string CELParserBase::ToLower(const std::string& s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void CELParserBase::Declare(const std::string& name) {
  m_vecDeclared.push_back(ToLower(name));
  m_setDeclared.insert(m_vecDeclared.back());
}

void CELParserBase::PrintTrace(std::string_view text) {
  std::ostream* out = QLC::ELTraceStream();
  if (out) *out << text << std::endl;
}

CELParserBase::NestingGuard::NestingGuard(CELParserBase* p) : parser(p) {
  if (++parser->m_nNesting <= CQLParserBase::kMaxNesting) return;
  // A constructor that throws gets no destructor call, so the level is taken back by hand.
  --parser->m_nNesting;
  throw std::runtime_error("the EL program is nested too deeply (more than " +
                           std::to_string(CQLParserBase::kMaxNesting) + " levels)");
}

CELParserBase::NestingGuard::~NestingGuard() { --parser->m_nNesting; }

namespace {

// The formula-language word of a table row (column 1); the name itself when
// no row matched or the row has no such column.
std::string tableWord(const CELParserBase::ReservedWords& rows, int index, const std::string& name) {
  if (index < 0) return name;
  const auto& row = rows[static_cast<size_t>(index)];
  return row.size() > 1 ? row[1] : name;
}

}  // namespace

// The order matters: a table word wins even over a declared name. The module's own name must match
// in case, while the other tests use the lower-case form. An unknown Foo becomes "Foo()".
std::string CELParserBase::ResolveName(const std::string& name) const {
  std::string lower = ToLower(name);
  int row = FindReservedWord(lower);
  if (row >= 0) return tableWord(m_vecReservedWords, row, name);
  if (m_setDeclared.count(lower)) return name;
  if (m_nModuleType == 1 && name == m_strModuleName) return name;
  // The prefix alone decides, so Value and Value12 both pass without being declared.
  if (lower.compare(0, 5, "value") == 0 || lower.compare(0, 9, "condition") == 0) return name;
  return name + "()";
}

std::string CELParserBase::MappedName(const std::string& name) const {
  return tableWord(m_vecReservedWords, FindReservedWord(ToLower(name)), name);
}

std::string CELParserBase::ColourName(const std::string& name) const {
  return tableWord(m_vecReservedWords, FindReservedWord(name), name);
}
