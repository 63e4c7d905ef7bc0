/*
 * Splits and trims saved texts, and converts colour values to and from "#rrggbb" by reversing the
 * order of the three byte pairs.
 */
#include "ModelText.h"

#include <cstdio>
#include <cstdlib>

#include "QN2Error.h"

namespace QN2::model {

std::vector<std::string> SplitText(const std::string& text, const std::string& sep, int maxParts) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Stops one piece short of maxParts so that the rest stays whole: "a=b=c" split at "=" into 2
  // gives "a" and "b=c". An empty separator never splits.
  while (!sep.empty() && (maxParts <= 0 || static_cast<int>(pieces.size()) < maxParts - 1)) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) break;
    pieces.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
  // Runs even when nothing is left, so callers can read the first piece without a check.
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string TrimText(const std::string& text) {
  auto leading = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t first = 0;
  while (first < text.size() && leading(text[first])) ++first;
  size_t end = text.size();
  while (end > first && (leading(text[end - 1]) || text[end - 1] == '\0')) --end;
  return text.substr(first, end - first);
}

void TrimTexts(std::vector<std::string>& texts) {
  for (auto& t : texts) t = TrimText(t);
}

}  // namespace QN2::model

namespace QN2::model {

std::string FormatColour(int32_t colour) {
  char hex[16];
  // Padding to six digits keeps the pairs in place: 0xff prints as "0000ff" and becomes "#ff0000".
  snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(colour));
  std::string s(hex);
  return "#" + s.substr(4, 2) + s.substr(2, 2) + s.substr(0, 2);
}

int32_t ParseColour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') throw QN2Error("Invalid color code[%s]", text.c_str());
  std::string bgr = text.substr(5, 2) + text.substr(3, 2) + text.substr(1, 2);
  return static_cast<int32_t>(strtoul(bgr.c_str(), nullptr, 16));
}

}  // namespace QN2::model
