#pragma once
// Conversions of one field between the bytes of a record and the text a
// control shows, by the field's data type (tagDATATYPE):
//   char, sign   the bytes as text, up to the first zero byte
//   int          signed little-endian of 2, 4 or 8 bytes, in decimal
//   float        single (4) or double (8), as "%f"
//   string       text ended by a zero byte
//   date, time   a 4-byte yyyymmdd / hhmmss as "yyyy/mm/dd" / "hh:mm:ss"
//   user1        the first byte "1" enables the control, else disables it
//   user2        the first byte "1" checks a check box, else clears it
// Other types convert to empty text. Texts are Shift-JIS bytes.
#include <string>

#include "zb_eng/IUXData.h"

namespace cimconv {

// The longest text a conversion gives, without its terminator.
inline constexpr int kMaxText = 1023;

// Writes the field's text into `out` (at least kMaxText + 1 bytes), through
// the output format `format` when given and not empty, else the format's
// own OutputFormat. 0 for a null format, else 1.
int ConvertByte2Str(IUXDataFormat* fmt, const unsigned char* bytes, LONG count, const char* format, char* out);

// Writes DataLen bytes for `text` into `out` (a string field: the text and
// its zero byte), *count the bytes written (0 for a string field). 0 for a
// null format or output, else 1.
int ConvertStr2Byte(IUXDataFormat* fmt, const char* text, unsigned char* out, LONG* count);

// Shows the field in the control by its type: a sign changes the control's
// sign state and starts its animation; user1 and user2 enable and check;
// any other type becomes the control's value. 0 for a null format, else 1.
int ConvertData(IUXDataFormat* fmt, const unsigned char* bytes, LONG count, const char* format, IUXControl* ctl);

// `format` applied to `text` as printf would with one "%s" argument: the
// first text conversion (flags, width and precision kept) takes the text,
// "%%" gives "%", and any other conversion is copied as it stands, so a
// format of a screen file never reads arguments that are not there.
std::string ApplyOutputFormat(const std::string& format, const std::string& text);

}  // namespace cimconv
