#pragma once
// A tracked menu (CMenu) for the tests: as lines of text, and drawn as the
// layer shows it (the same items, submenus, separators, check marks and
// disabled states in a QMenu) for their pictures.
#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

#include "platform/mfc/menu.h"
#include "platform/sjis.h"

namespace qntest {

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

inline void FillQMenu(QMenu* q, CMenu* menu) {
  for (int pos = 0; pos < static_cast<int>(menu->GetMenuItemCount()); ++pos) {
    CString text;
    menu->GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
    const UINT state = menu->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION);
    if (CMenu* sub = menu->GetSubMenu(pos)) {
      FillQMenu(q->addMenu(platform::FromSjis(text.str())), sub);
    } else if (state & MF_SEPARATOR) {
      q->addSeparator();
    } else {
      QAction* a = q->addAction(platform::FromSjis(text.str()));
      a->setEnabled(!(state & MF_GRAYED));
      a->setCheckable(state & MF_CHECKED);
      a->setChecked(state & MF_CHECKED);
    }
  }
}

}  // namespace qntest
