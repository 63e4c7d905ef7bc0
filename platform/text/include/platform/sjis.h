#pragma once
// The one conversion between the system's Shift-JIS byte strings (the
// Windows Japanese code page, CP932) and Qt's UTF-16 text. Every widget,
// painter or file dialog boundary goes through these two functions.
#include <QString>

#include <string>
#include <string_view>

namespace platform {

// Bytes that are not valid CP932 become U+FFFD; conversion never fails.
QString FromSjis(std::string_view bytes);

// Characters with no CP932 form become '?'.
std::string ToSjis(const QString& text);

// UTF-8 helpers for logs and tests that hold UTF-8 literals.
std::string SjisToUtf8(std::string_view bytes);
std::string Utf8ToSjis(std::string_view utf8);

// The one other code page: Korean (CP949), for the few windows whose texts
// cannot live in Shift-JIS (the feed's sign-up dialog). The same rules:
// invalid bytes become U+FFFD, characters without a CP949 form '?'.
enum class CodePage { ShiftJis, Korean };
QString FromCodePage(CodePage page, std::string_view bytes);
std::string ToCodePage(CodePage page, const QString& text);
std::string Cp949ToUtf8(std::string_view bytes);
std::string Utf8ToCp949(std::string_view utf8);

}  // namespace platform
