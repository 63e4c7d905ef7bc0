#pragma once
// Byte-wise text pieces with the clamping rules of the window-class
// library's string: positions past the end give empty pieces.
#include <string>

namespace commondata {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

inline std::string TrimRight(std::string s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  return s;
}

inline std::string Trim(std::string s) {
  s = TrimRight(std::move(s));
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

inline std::string Mid(const std::string& s, size_t pos, size_t count = std::string::npos) {
  return pos >= s.size() ? std::string() : s.substr(pos, count);
}

inline std::string Left(const std::string& s, size_t count) { return s.substr(0, count); }

inline std::string Right(const std::string& s, size_t count) {
  return count >= s.size() ? s : s.substr(s.size() - count);
}

// Removes the character at pos, if there is one.
inline void Delete(std::string& s, size_t pos) {
  if (pos < s.size()) s.erase(pos, 1);
}

}  // namespace commondata
