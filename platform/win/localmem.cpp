/*
 * Backs local memory handles with the C heap.
 */
#include "platform/localmem.h"

#include <cstdlib>

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
  // malloc(0) may return null, which reads as failure.
  if (bytes == 0) bytes = 1;
  return (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
}

HLOCAL LocalFree(HLOCAL block) {
  std::free(block);
  return nullptr;
}
