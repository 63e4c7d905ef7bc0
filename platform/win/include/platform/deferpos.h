#pragma once
// Deferred window positions: moves and sizes collected in a batch and made
// together when the batch ends, so that a set of windows is rearranged in
// one step (child frames scaled with their MDI client).
#include "platform/window.h"

struct HDWP__;
using HDWP = HDWP__*;

// A new batch (null when count is negative).
HDWP BeginDeferWindowPos(int count);
// Adds a SetWindowPos to the batch and returns the batch to use from then
// on; null (the batch given up) for a null batch or a window that is gone.
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Makes every entry in order and frees the batch; FALSE for a null batch or
// when one of the moves failed.
BOOL EndDeferWindowPos(HDWP batch);
