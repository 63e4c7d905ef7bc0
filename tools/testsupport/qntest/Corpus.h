#pragma once
// Corpora of mutated inputs kept in the repository: one input a line,
// "<what it gave><TAB><text>", the text with bytes outside printable ASCII
// (line ends, tabs, backslashes too) written as \xNN; lines starting with
// '#' are comments. The recorded result is compared by the test.
#include <fstream>
#include <string>
#include <vector>

namespace qntest {

struct CorpusEntry {
  int line;            // in the file, for failure messages
  std::string result;  // as recorded
  std::string text;    // the input's bytes
};

inline std::string UnescapeCorpusText(const std::string& escaped) {
  std::string text;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\\' && i + 3 < escaped.size() && escaped[i + 1] == 'x') {
      text += static_cast<char>(std::stoi(escaped.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      text += escaped[i];
    }
  }
  return text;
}

// The entries of the corpus file; empty when it cannot be read.
inline std::vector<CorpusEntry> ReadCorpus(const std::string& path) {
  std::vector<CorpusEntry> entries;
  std::ifstream in(path, std::ios::binary);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    entries.push_back({number, line.substr(0, tab), UnescapeCorpusText(line.substr(tab + 1))});
  }
  return entries;
}

}  // namespace qntest
