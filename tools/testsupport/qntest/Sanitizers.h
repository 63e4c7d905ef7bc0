#pragma once
// Whether this test program is built with the address and undefined-behaviour
// sanitizers. Tests whose subject cannot run under them say so and skip in that
// build only: children that crash on purpose (the sanitizers take the fault
// signals and the faulting statements themselves) and the web engine's own
// process (its library trips the sanitizer's allocation checks).
namespace qntest {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizers = true;
#else
constexpr bool kUnderSanitizers = false;
#endif
}  // namespace qntest
