#pragma once
// The menus the chart shows as lines of text for the tests.
#include <string>
#include <vector>

#include "platform/mfc/menu.h"

namespace kvctest {

// One line per item: text and command, "-" for a separator, "> text" and
// the submenu's lines indented for a submenu. With `marks` a check mark
// adds " *" and a disabled item " (off)".
inline void DescribeMenu(CMenu* menu, const std::string& indent, std::vector<std::string>& out, bool marks = false) {
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    const UINT id = menu->GetMenuItemID(static_cast<int>(i));
    const UINT state = menu->GetMenuState(i, MF_BYPOSITION);
    if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i))) {
      out.push_back(indent + "> " + text.GetString());
      DescribeMenu(sub, indent + "  ", out, marks);
    } else if (id == 0) {
      out.push_back(indent + "-");
    } else {
      std::string line = indent + text.GetString() + " " + std::to_string(id);
      if (marks && (state & MF_CHECKED)) line += " *";
      if (marks && (state & MF_GRAYED)) line += " (off)";
      out.push_back(line);
    }
  }
}

}  // namespace kvctest
