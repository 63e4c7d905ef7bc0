#include "QLSjis.h"

bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

bool IsSjisTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

bool HasSjisPair(const std::string& text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(text[i - 1])) &&
        IsSjisTrailByte(static_cast<unsigned char>(text[i])))
      return true;
  }
  return false;
}

namespace {

// Writes one line (without its LF) and moves the depth by its braces.
void reindentLine(const std::string& raw, int& depth, std::string& out) {
  size_t start = raw.find_first_not_of(" \t");
  std::string line = start == std::string::npos ? std::string() : raw.substr(start);
  if (!line.empty() && line.front() == '}') --depth;
  for (int i = 0; i < depth; ++i) out += "    ";
  out += line;
  out += '\n';
  if (line.empty()) return;
  if (line.back() == '{' || line.front() == '{') ++depth;
}

}  // namespace

std::string ReindentSource(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  int depth = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) {
      reindentLine(text.substr(pos), depth, out);
      break;
    }
    reindentLine(text.substr(pos, lf - pos), depth, out);
    pos = lf + 1;
  }
  return out;
}
