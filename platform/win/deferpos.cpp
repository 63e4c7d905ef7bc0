/*
 * Queues SetWindowPos arguments in a heap batch that its holder passes along until
 * EndDeferWindowPos, or a DeferWindowPos that meets a dead window, deletes it.
 */
#include "platform/deferpos.h"

#include <vector>

struct HDWP__ {
  struct Entry {
    HWND hwnd;
    HWND insertAfter;
    int x, y, cx, cy;
    UINT flags;
  };
  std::vector<Entry> entries;
};

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) return nullptr;
  auto* batch = new HDWP__;
  batch->entries.reserve(static_cast<size_t>(count));
  return batch;
}

HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!batch) return nullptr;
  if (!IsWindow(hwnd)) {
    // The caller's old handle is invalid from here on and must not be passed to EndDeferWindowPos.
    delete batch;
    return nullptr;
  }
  batch->entries.push_back({hwnd, insertAfter, x, y, cx, cy, flags});
  return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
  if (!batch) return FALSE;
  BOOL all = TRUE;
  for (const auto& e : batch->entries)
    if (!SetWindowPos(e.hwnd, e.insertAfter, e.x, e.y, e.cx, e.cy, e.flags)) all = FALSE;
  delete batch;
  return all;
}
