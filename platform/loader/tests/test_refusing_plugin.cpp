#include <cstdint>

extern "C" int LoaderRefusesValue() { return 7; }

// A start-up entry that refuses to start.
extern "C" int DllMain(const char*, uint32_t reason, void*) { return reason == 1 ? 0 : 1; }
