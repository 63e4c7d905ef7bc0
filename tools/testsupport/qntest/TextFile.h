#pragma once
// Reading what a program under test wrote: a whole file as bytes, and text
// cut into its "\r\n"-ended lines.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qntest {

// The file's bytes; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines that end with "\r\n", without it; an unended tail is left out.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

}  // namespace qntest
