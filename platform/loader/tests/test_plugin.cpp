#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
int g_starts = 0;
std::string g_name;
}  // namespace

extern "C" int LoaderProbeValue() { return 42; }
extern "C" int LoaderProbeStarts() { return g_starts; }
extern "C" const char* LoaderProbeName() { return g_name.c_str(); }

// The start-up entry: counts its starts, and leaves a mark in the
// environment as it goes, where the test reads it after the unload.
extern "C" int DllMain(const char* module, uint32_t reason, void*) {
  if (reason == 1) {
    ++g_starts;
    g_name = module ? module : "";
  } else if (reason == 0) {
    setenv("QN_LOADER_PROBE_DETACHED", g_name.c_str(), 1);
  }
  return 1;
}
