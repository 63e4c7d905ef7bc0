/*
 * Installs a modal hook for the life of a MenuSpy. A tracked menu is written out line by line and
 * answered with `choice`; other modal loops go to `onOther`, or get IDCANCEL if none is set.
 * `items` holds just the latest menu, while `menus` counts them all.
 */
#pragma once
// Answers the menus the chart tracks: records each menu's items as text
// lines ("id text [grey] [check]", pop-ups as "> caption" with their items
// indented) and answers with a chosen command.
#include <string>
#include <vector>

#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"

namespace hosttest {

inline void DumpMenu(CMenu* menu, const std::string& indent, std::vector<std::string>& out) {
  const int count = static_cast<int>(menu->GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    CString text;
    menu->GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
    const UINT state = menu->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION);
    // Pop-ups are handled before the separator test: in Win32 the high byte of a pop-up's state is
    // its item count, so one with 8 items would read as MF_SEPARATOR (0x800).
    if (CMenu* sub = menu->GetSubMenu(pos)) {
      out.push_back(indent + "> " + text.str() + ((state & MF_GRAYED) ? " [grey]" : ""));
      DumpMenu(sub, indent + "  ", out);
      continue;
    }
    if (state & MF_SEPARATOR) {
      out.push_back(indent + "-");
      continue;
    }
    std::string line = indent + std::to_string(menu->GetMenuItemID(pos)) + " " + text.str();
    if (state & MF_GRAYED) line += " [grey]";
    if (state & MF_CHECKED) line += " [check]";
    out.push_back(line);
  }
}

struct MenuSpy {
  MenuSpy() {
    // The hook captures `this`, so the spy must stay where it was built until its destructor puts
    // `previous` back.
    previous = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind == platform::mfc::ModalLoop::Menu) {
        ++menus;
        items.clear();
        DumpMenu(loop.menu, "", items);
        return choice;
      }
      if (onOther) return onOther(loop);
      return IDCANCEL;
    });
  }
  ~MenuSpy() { platform::mfc::SetModalHook(previous); }
  bool Has(const std::string& line) const {
    for (const std::string& l : items)
      if (l == line) return true;
    return false;
  }
  int menus = 0;
  std::vector<std::string> items;
  INT_PTR choice = 0;
  std::function<std::optional<INT_PTR>(platform::mfc::ModalLoop&)> onOther;
  platform::mfc::ModalHook previous;
};

}  // namespace hosttest
