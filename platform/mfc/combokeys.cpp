/*
 * Turns a key message for a drop-down list combo into an action, touching no window: the caller
 * passes in the list's state and carries out what comes back. ComboKey picks a target item or a
 * list action; IsComboKey tells whether a key that gave no action still belongs to the combo.
 */
#include "platform/mfc/combokeys.h"

#include <algorithm>
#include <cctype>

namespace platform::mfc {

namespace {

// The next item after `current` whose text begins with the character,
// ignoring case, going round to the first; -1 for none.
int ItemByFirstLetter(unsigned char typed, int current, const std::vector<std::string>& texts) {
  const int count = static_cast<int>(texts.size());
  const int wanted = std::tolower(typed);
  for (int step = 1; step <= count; ++step) {
    // A negative `current` counts as -1, so the search starts at item 0. With 3 items and
    // `current` 2 it tries 0, 1, then 2 itself.
    const int i = ((current < 0 ? -1 : current) + step) % count;
    if (!texts[i].empty() && std::tolower(static_cast<unsigned char>(texts[i][0])) == wanted) return i;
  }
  return -1;
}

}  // namespace

ComboKeyAction ComboKey(UINT msg, WPARAM key, bool listOpen, int current, const std::vector<std::string>& texts,
                        int page) {
  const int count = static_cast<int>(texts.size());
  const int last = count - 1;
  page = std::max(1, page);
  int target = -1;
  if (msg == WM_SYSKEYDOWN) {
    // Alt+Up and Alt+Down drop the list, or take its item when it is down.
    if (key != VK_UP && key != VK_DOWN) return {};
    return {listOpen ? ComboKeyAction::kTake : ComboKeyAction::kOpenList, -1};
  }
  if (msg == WM_CHAR) {
    if (key < 0x20 || key > 0xFF || count == 0) return {};
    target = ItemByFirstLetter(static_cast<unsigned char>(key), current, texts);
  } else if (msg == WM_KEYDOWN) {
    switch (key) {
      case VK_F4: return {listOpen ? ComboKeyAction::kTake : ComboKeyAction::kOpenList, -1};
      case VK_RETURN: return listOpen ? ComboKeyAction{ComboKeyAction::kTake, -1} : ComboKeyAction{};
      case VK_ESCAPE: return listOpen ? ComboKeyAction{ComboKeyAction::kCancel, -1} : ComboKeyAction{};
      case VK_UP:
      case VK_LEFT: target = current < 0 ? 0 : current - 1; break;
      case VK_DOWN:
      case VK_RIGHT: target = current < 0 ? 0 : current + 1; break;
      case VK_PRIOR: target = current < 0 ? 0 : current - page; break;
      case VK_NEXT: target = current < 0 ? 0 : current + page; break;
      case VK_HOME: target = 0; break;
      case VK_END: target = last; break;
      default: return {};
    }
    // Must precede the clamp: with no items `last` is -1, and std::clamp is undefined when its low
    // bound exceeds its high.
    if (count == 0) return {};
    target = std::clamp(target, 0, last);
  } else {
    return {};
  }
  // Up on item 0 clamps back to 0 and ends here, so no selection change is announced.
  if (target < 0 || target == current) return {};
  return {ComboKeyAction::kSelect, target};
}

bool IsComboKey(UINT msg, WPARAM key) {
  switch (msg) {
    case WM_SYSKEYDOWN: return key == VK_UP || key == VK_DOWN;
    case WM_CHAR: return key >= 0x20 && key <= 0xFF;
    case WM_KEYDOWN:
      // Return and Escape are left out, so with the list closed they go on to default handling.
      return key == VK_F4 || key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_PRIOR ||
             key == VK_NEXT || key == VK_HOME || key == VK_END;
    default: return false;
  }
}

}  // namespace platform::mfc
