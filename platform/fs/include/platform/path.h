#pragma once
// Windows-style paths on Linux: every file the system opens goes through
// NativePath, which turns '\\' into '/' and, when the path does not exist as
// spelled, matches each component case-insensitively against the folder.
#include <string>
#include <string_view>

namespace platform {

// '\\' to '/'; a leading drive ("C:") is dropped. Nothing is looked up.
std::string SlashPath(std::string_view path);

// SlashPath, then each component that does not exist as spelled is replaced
// by the one entry of its folder that matches it case-insensitively. A
// component with no match (a file still to be created) is kept as spelled.
std::string NativePath(std::string_view path);

// Joins a folder and a name with one '/'.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace platform
