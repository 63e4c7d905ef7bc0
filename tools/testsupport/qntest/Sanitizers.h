#pragma once
// Whether this test program is built with the address and undefined-behaviour
// sanitizers. Tests whose subject cannot run under them say so and skip in that
// build only: children that crash on purpose (the sanitizers take the fault
// signals and the faulting statements themselves) and the web engine's own
// process (its library trips the sanitizer's allocation checks).
#include <algorithm>
#include <string>
#include <vector>

namespace qntest {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizers = true;
#else
constexpr bool kUnderSanitizers = false;
#endif

// Turns the leak checker off in the environment of a program started on an
// X screen under the sanitizers: the display's client libraries leave
// allocations that it reports as unknown modules. Leaks are judged on the
// offscreen run of the same program, which goes through the same code.
inline void NoLeakCheckOnXScreen(std::vector<std::string>& env) {
  if (!kUnderSanitizers) return;
  auto asan = std::find_if(env.begin(), env.end(), [](const std::string& e) { return e.rfind("ASAN_OPTIONS=", 0) == 0; });
  if (asan == env.end())
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
  else
    *asan += ":detect_leaks=0";
}
}  // namespace qntest
