// A module the loader test keeps mapped: its count of starts survives its
// last free.
#include <cstdint>

namespace {
int g_starts = 0;
}  // namespace

extern "C" int KeptProbeStarts() { return g_starts; }

extern "C" int DllMain(const char*, uint32_t reason, void*) {
  if (reason == 1) ++g_starts;
  return 1;
}
