#pragma once
// The drag data between engine windows: what a gateway's window starts
// dragging and what a drop hands to the gateway tree under it.
#include <string>
#include <utility>

#include "zb_eng/UXExport.h"

namespace ux {

// The private format of drag data between engine windows: ANSI text of
// "name\tvalue" lines joined by line feeds.
inline constexpr UINT kDragFormat = 777;

// The drag text of a message's pairs. A pair whose name or value holds a
// tab or a line feed would arrive cut: it is left out.
inline std::string DragText(const ExportMsg& msg) {
  std::string text;
  for (const auto& [name, value] : msg.pairs) {
    if (name.find_first_of("\t\n") != std::string::npos || value.find_first_of("\t\n") != std::string::npos) continue;
    if (!text.empty()) text += '\n';
    text += name + '\t' + value;
  }
  return text;
}

// The pairs of a drag text: lines at line feeds (empty ones skipped), each
// split at its first tab into name and value (text after a second tab is
// dropped).
inline ExportMsg DropMessage(const std::string& text) {
  ExportMsg msg;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    std::string name = line.substr(0, tab), value;
    if (tab != std::string::npos) {
      value = line.substr(tab + 1);
      value = value.substr(0, value.find('\t'));
    }
    msg.pairs.emplace_back(std::move(name), std::move(value));
  }
  return msg;
}

}  // namespace ux
