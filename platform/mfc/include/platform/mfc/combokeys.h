#pragma once
// The keys of a drop-down list combo box, shared by every combo that
// offers a closed box with a list dropping under it: the window class
// "ComboBox" and the screens' own combos. With the box closed, Up/Left and
// Down/Right step the selection, Page Up/Page Down go a page, Home/End go
// to the ends, a character goes to the next item beginning with it, and
// F4 or Alt+Up/Alt+Down drop the list. With the list open, the same keys
// move the highlight in the list, Enter (or F4, Alt+Up/Alt+Down) takes
// the highlighted item, and Escape closes the list leaving the selection.
#include <string>
#include <vector>

#include "platform/mfc/styles.h"
#include "platform/win.h"

namespace platform::mfc {

struct ComboKeyAction {
  enum Kind { kNone, kSelect, kOpenList, kTake, kCancel };
  Kind kind = kNone;
  int index = -1;  // kSelect: the item to select (closed) or highlight (open)
};

// What `key` (WM_KEYDOWN or WM_SYSKEYDOWN with a virtual key, WM_CHAR with
// a character byte) does to a combo whose `current` item (-1: none) is one
// of `texts` (Shift-JIS); `page` is the rows the list shows at once.
// kSelect comes only for another item than the current one.
ComboKeyAction ComboKey(UINT msg, WPARAM key, bool listOpen, int current, const std::vector<std::string>& texts,
                        int page);

// Whether the key is one of the combo's keys above (a printable character
// is), whether or not it changes anything where it is given.
bool IsComboKey(UINT msg, WPARAM key);

}  // namespace platform::mfc
