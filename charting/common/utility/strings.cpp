// Texts and lists of texts, byte by byte.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "QNUtility.h"

namespace {

bool IsLeadingBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool IsTrailingBlank(char c) { return IsLeadingBlank(c) || c == '\0'; }

bool BeginsWith(const std::string& item, const char* prefix, size_t length) {
  return item.size() >= length && item.compare(0, length, prefix, length) == 0;
}

}  // namespace

std::vector<std::string> SplitString(const std::string& text, const std::string& separator, int maxParts) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // An empty separator would never advance: the text stays one piece.
  if (!separator.empty()) {
    int found = 0;
    for (size_t p = text.find(separator); p != std::string::npos; p = text.find(separator, start)) {
      if (maxParts != 0 && ++found >= maxParts) break;
      pieces.push_back(text.substr(start, p - start));
      start = p + separator.size();
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string JoinStrings(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

std::string TrimString(const std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && IsLeadingBlank(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsTrailingBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

void TrimStrings(std::vector<std::string>& items) {
  for (std::string& item : items) item = TrimString(item);
}

std::string ToUpper(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ToLower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  if (suffix.empty() || suffix.size() > text.size()) return false;
  return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string BytesToHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::vector<std::string> RemoveEmptyStrings(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : items)
    if (!item.empty()) out.push_back(item);
  return out;
}

std::vector<std::string> SelectByPrefix(const std::vector<std::string>& items, const char* prefix, bool strip) {
  if (!prefix) prefix = "";
  size_t length = std::strlen(prefix);
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (!BeginsWith(item, prefix, length)) continue;
    out.push_back(strip ? item.substr(length) : item);
  }
  return out;
}

std::vector<std::string> RemoveByPrefix(const std::vector<std::string>& items, const char* prefix) {
  if (!prefix) prefix = "";
  size_t length = std::strlen(prefix);
  std::vector<std::string> out;
  for (const std::string& item : items)
    if (!BeginsWith(item, prefix, length)) out.push_back(item);
  return out;
}

std::vector<std::string> SplitDirAndName(const std::string& path) {
  std::vector<std::string> pieces = SplitString(path, "/");
  std::string name = pieces.back();
  pieces.pop_back();
  std::string folder = pieces.size() == 1 && pieces[0].empty() ? "/" : JoinStrings(pieces, "/");
  return {folder, name};
}

std::vector<std::string> SplitTrailingDigits(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsDigit(text[end - 1])) --end;
  return {text.substr(0, end), text.substr(end)};
}

int ParseInt(const std::string& text) {
  // atoi of a 32-bit runtime: saturates instead of wrapping.
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
