#pragma once
// A tracked menu (CMenu) drawn as the layer shows it: the same items,
// submenus, separators, check marks and disabled states in a QMenu, for
// the tests' pictures of menus.
#include <QAction>
#include <QMenu>

#include "platform/mfc/menu.h"
#include "platform/sjis.h"

namespace qntest {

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
