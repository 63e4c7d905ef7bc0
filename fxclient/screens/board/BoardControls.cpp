/*
 * Cuts one field out of a separated text by stepping over one '|' for each index, without
 * splitting the rest.
 */
#include "BoardControls.h"

namespace scrboard {

std::string SplitField(const std::string& text, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = text.find('|', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  // In "a||c" index 1 gives an empty field, the same result as an index past the end.
  const size_t end = text.find('|', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace scrboard
