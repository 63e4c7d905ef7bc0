#include "Base64.h"

#include "QN2Error.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineBytes = 57;

// The 6-bit value of an alphabet character, -1 for any other byte.
int SextetOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool CountsAsBase64(unsigned char c) { return c < 0x80 && (c == '=' || SextetOf(c) >= 0); }

}  // namespace

std::string Base64EncodeLine(const std::string& chunk) {
  if (chunk.size() > kLineBytes) throw QN2::QN2Error("Too much data for base64 line");
  std::string line;
  line.reserve(77);
  unsigned bits = 0;
  int count = 0;
  for (unsigned char c : chunk) {
    bits = (bits << 8) | c;
    count += 8;
    while (count >= 6) {
      count -= 6;
      line += kAlphabet[(bits >> count) & 0x3F];
    }
  }
  // Leftover bits are filled with zero bits to one character, then padded.
  if (count == 2) line += std::string(1, kAlphabet[(bits << 4) & 0x3F]) + "==";
  if (count == 4) line += std::string(1, kAlphabet[(bits << 2) & 0x3F]) + "=";
  line += '\n';
  return line;
}

std::string Base64Encode(const std::string& bytes) {
  std::string text;
  text.reserve((bytes.size() / kLineBytes + 1) * 77);
  for (size_t at = 0; at < bytes.size(); at += kLineBytes) text += Base64EncodeLine(bytes.substr(at, kLineBytes));
  return text;
}

int FindBase64Char(const char* bytes, size_t length, int n) {
  int seen = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (!CountsAsBase64(c)) continue;
    if (seen == n) return c;
    ++seen;
  }
  return -1;
}

std::string Base64Decode(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  int quad = 0;
  unsigned bits = 0;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c == '\n' || c == '\r' || c == ' ') continue;
    if (c == '=') {
      if (quad < 2) continue;
      // After two characters a lone '=' is noise; "==" is the padding.
      if (quad == 2 && FindBase64Char(text.data() + i, text.size() - i, 1) != '=') continue;
      count = 0;
      break;
    }
    int sextet = SextetOf(c);
    if (sextet < 0) continue;
    quad = (quad + 1) % 4;
    bits = (bits << 6) | static_cast<unsigned>(sextet);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
      bits &= (1u << count) - 1;
    }
  }
  if (count != 0) throw QN2::QN2Error("Incorrect padding");
  return out;
}
