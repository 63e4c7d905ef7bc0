// A handler library that tells the engine's tests when it comes in and
// goes: its start-up entry counts its loads and marks whether it is loaded
// in the process's environment, which outlives the library itself.
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {

int DllMain(const char*, uint32_t reason, void*) {
  if (reason == 1) {
    const char* loads = std::getenv("FXTESTUNLOAD_LOADS");
    ::setenv("FXTESTUNLOAD_LOADS", std::to_string((loads ? std::atoi(loads) : 0) + 1).c_str(), 1);
    ::setenv("FXTESTUNLOAD_LOADED", "1", 1);
  } else if (reason == 0) {
    ::setenv("FXTESTUNLOAD_LOADED", "0", 1);
  }
  return 1;
}

int OnProbe(intptr_t sender) { return static_cast<int>(sender) + 1; }

}  // extern "C"
