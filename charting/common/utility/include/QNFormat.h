#pragma once
// printf-style formatting into a text of at most 10,240 characters.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

// The formatted text; a result longer than 10,240 characters throws
// std::length_error.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// How much of one outside text (a key, a path, a statement, a formula's
// text) a message shows.
constexpr size_t kMessageHeadBytes = 1024;

// The head of an outside text for a message: the text itself when it has
// at most `limit` bytes, else its first characters and "..." in `limit`
// bytes (never half a Shift-JIS character), so that no input can make a
// message too long to format. Every message that embeds outside input
// shows it through this.
std::string MessageHead(std::string_view text, size_t limit = kMessageHeadBytes);
