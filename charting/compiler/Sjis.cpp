#include "QLSjis.h"

bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

bool IsSjisTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

bool ContainsSjisChar(const std::string& s) {
  for (size_t i = 1; i < s.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(s[i - 1])) && IsSjisTrailByte(static_cast<unsigned char>(s[i])))
      return true;
  }
  return false;
}

namespace {

void indent(int depth, std::string& out) {
  for (int i = 0; i < depth; ++i) out += "    ";
}

// Writes one line (without its LF) and moves the depth by its braces.
void braceLine(const std::string& line, int& depth, std::string& out) {
  if (!line.empty() && line.front() == '}') --depth;
  indent(depth, out);
  out += line;
  out += '\n';
  if (line.empty()) return;
  if (line.back() == '{' || line.front() == '{') ++depth;
}

// Writes one line (a CR before its LF kept) and moves the depth by the block
// words. The tests look at the last bytes of the line, not at whole words,
// as the translator's lines end in "then ", "do" or "else " and a CR.
void blockLine(const std::string& line, int& depth, std::string& out) {
  if (line.size() < 2) return;
  if (line.compare(0, 4, "end;") == 0 || line.compare(0, 4, "else") == 0) --depth;
  indent(depth, out);
  out += line;
  out += '\n';
  long n = static_cast<long>(line.size());
  auto from = [](long start) { return static_cast<size_t>(start < 0 ? 0 : start); };
  size_t then = line.find("then", from(n - 6));
  size_t doAt = line.find("do", from(n - 4));
  if (then != std::string::npos && then >= 1 && static_cast<long>(then) >= n - 6)
    ++depth;
  else if (doAt != std::string::npos && doAt >= 1 && static_cast<long>(doAt) >= n - 3)
    ++depth;
  else if (line.find("else", from(n - 6)) != std::string::npos)
    ++depth;
}

// Splits the text at LF, strips each line's leading blanks and tabs and
// hands it to the line writer; a last line without LF is handled alike.
template <typename Writer>
std::string reindent(const std::string& text, Writer write) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  int depth = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    size_t end = lf == std::string::npos ? text.size() : lf;
    size_t start = text.find_first_not_of(" \t", pos);
    if (start == std::string::npos || start > end) start = end;
    write(text.substr(start, end - start), depth, out);
    if (lf == std::string::npos) break;
    pos = lf + 1;
  }
  return out;
}

}  // namespace

std::string ReindentSource(const std::string& text) { return reindent(text, braceLine); }

std::string ReindentFormula(const std::string& text) { return reindent(text, blockLine); }
