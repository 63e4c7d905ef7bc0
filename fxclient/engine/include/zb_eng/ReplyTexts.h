#pragma once
// The message texts the data-server library hands to the data manager with
// every reply (the last argument of `OnResponseData`), Shift-JIS bytes. A
// reply below error number 100 carries the completion text; one from 100 to
// 2000 carries the numbered error text and no body; one above 2000 carries
// the server's own text instead. Screens that are handed only the header
// of a reply take the numbered text from here, so that they say what the
// other screens' message cells say for the same number.
#include <cstdio>
#include <string>

namespace ux::reply {

// "Inquiry complete."
inline constexpr char kDone[] =
    "<MESSAGE>\x8F\xC6\x89\xEF\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B</MESSAGE>";
// "An error occurred. (%d)" with the error number.
inline constexpr char kErrorFormat[] =
    "<ERRORS><MESSAGE>\x83"
    "G\x83\x89\x81"
    "[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B(%d)</MESSAGE></ERRORS>";

inline constexpr int kFirstNumberedError = 100;
inline constexpr int kLastNumberedError = 2000;

// The numbered error text of `errNo` as delivered; empty for a number
// outside 100..2000, which has no text of its own.
inline std::string NumberedErrorText(int errNo) {
  if (errNo < kFirstNumberedError || errNo > kLastNumberedError) return {};
  char text[sizeof kErrorFormat + 16];
  std::snprintf(text, sizeof text, kErrorFormat, errNo);
  return text;
}

}  // namespace ux::reply
