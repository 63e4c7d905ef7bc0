#pragma once
// Blocks that the platform allocates for its callers (the message text of
// an error code, say) and that the callers give back with LocalFree.
#include <cstddef>

#include "platform/wintypes.h"

using HLOCAL = void*;
constexpr UINT LMEM_FIXED = 0x0000, LMEM_ZEROINIT = 0x0040;

// A block of `bytes` (cleared with LMEM_ZEROINIT); null when none can be had.
HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Frees a block of LocalAlloc; null is accepted. Returns null.
HLOCAL LocalFree(HLOCAL block);
