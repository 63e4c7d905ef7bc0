#pragma once
// The loaded UI engine for the whole test program: a program folder of its
// own with the settings the cases read, a registry store of its own, the
// engine registered and its configuration loaded. Every helper of the
// library reaches the engine the way the client's libraries do.
#include <filesystem>
#include <string>

namespace utltest {

// The program folder (with a trailing '/').
const std::filesystem::path& ProgramFolder();

}  // namespace utltest
