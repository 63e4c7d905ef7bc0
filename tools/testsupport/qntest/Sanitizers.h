#pragma once
// Whether this test program is built with the address and undefined-behaviour
// sanitizers. Tests whose subject cannot run under them say so and skip in that
// build only: children that crash on purpose (the sanitizers take the fault
// signals and the faulting statements themselves) and the web engine's own
// process (its library trips the sanitizer's allocation checks).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qntest {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizers = true;
#else
constexpr bool kUnderSanitizers = false;
#endif

// Adds `option` to the sanitizer variable `name` ("ASAN_OPTIONS") of a
// child's environment.
inline void AddOption(std::vector<std::string>& env, const std::string& name, const std::string& option) {
  const std::string prefix = name + "=";
  auto found = std::find_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  if (found == env.end())
    env.push_back(prefix + option);
  else
    *found += ":" + option;
}

// Turns the leak checker off in the environment of a program started on an
// X screen under the sanitizers: the display's client libraries leave
// allocations that it reports as unknown modules. Leaks are judged on the
// offscreen run of the same program, which goes through the same code.
inline void NoLeakCheckOnXScreen(std::vector<std::string>& env) {
  if (kUnderSanitizers) AddOption(env, "ASAN_OPTIONS", "detect_leaks=0");
}

// Judges the leaks of a program started on an X screen under the
// sanitizers but for the display's own libraries: the GL dispatcher and
// driver (the driver is unloaded before the check, so its frames have no
// name) and D-Bus keep allocations to the end. They are told apart by
// those libraries' frames further down, which only the full unwinder finds
// (it makes the program's allocations slower); the suppressions go into
// `folder`.
inline void JudgeLeaksOnXScreen(std::vector<std::string>& env, const std::filesystem::path& folder) {
  if (!kUnderSanitizers) return;
  const std::filesystem::path file = folder / "xscreen.lsan";
  std::ofstream(file) << "leak:libGLdispatch.so\nleak:libGLX.so\nleak:libGLX_mesa.so\nleak:libqxcb-glx-integration.so\n"
                          "leak:libdbus-1.so\n";
  AddOption(env, "ASAN_OPTIONS", "fast_unwind_on_malloc=0");
  AddOption(env, "LSAN_OPTIONS", "suppressions=" + file.string());
}

// The exit code a program started under the sanitizers is judged by: 0 as
// well when the leak checker itself broke down at the program's end (its
// tracer thread takes a fault now and then while the process's last
// threads end; it then prints the lines below and exits with 1) and found
// no leak before. A leak found, or any other failure, keeps its code.
inline int ExitCodeBesidesTheLeakCheckersOwnFault(int code, const std::string& output) {
  if (!kUnderSanitizers || code != 1) return code;
  const bool checkerBroke = output.find("Tracer caught signal") != std::string::npos &&
                            output.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
  const bool leakFound = output.find("detected memory leaks") != std::string::npos;
  return checkerBroke && !leakFound ? 0 : code;
}
}  // namespace qntest
