#pragma once
// Reading back what the loopback SMTP peer received: base64 texts and the
// body of a MIME part.
#include <string>

namespace qntest {

inline std::string Decode64(const std::string& text) {
  std::string out;
  int bits = 0, value = 0;
  for (char c : text) {
    int d = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (d < 0) continue;
    value = (value << 6) | d;
    if ((bits += 6) >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// The base64 body of the part whose headers contain `marker`.
inline std::string PartBody(const std::string& mail, const std::string& marker) {
  const size_t at = mail.find(marker);
  if (at == std::string::npos) return "<no part>";
  const size_t start = mail.find("\r\n\r\n", at) + 4;
  const size_t end = mail.find("--", start);
  return Decode64(mail.substr(start, end - start));
}

}  // namespace qntest
