#pragma once
// The user code of the market-data service's queries: a row digit, then
// the user id (backwards) and the password interleaved, each character
// substituted through the row. The three rows belong to the service: the
// protocol library, the feed support code and the loopback server all
// compile this one header, so that they cannot drift apart.
#include <cstring>
#include <string>

namespace hvcomm::querykey {

inline constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Each row: a permutation of the alphabet and its terminating zero, so
// that position 62 (a character outside the alphabet) gives a zero byte.
inline constexpr char kRows[3][63] = {
    "mUk5Z1EqatyliD92vOwWsFCRV7QMrbNH6YohKXSJTp3ABfcnG4LxgI0edPzj8u",
    "CvFIpN3lXPi0OkVfSWoEy79and18xBZD4Je2KbtQTruAUgqMjLs6wzmGhH5YcR",
    "NeBFpUqySG9wP3XLJuMrsKxDOtlmk8gv5b0fnAHCZYVdQ2416ToI7icRjzWhEa",
};

inline constexpr int kCodeLength = 17;

// Position of c in text (62 characters); 62 when it is not there.
inline int PositionIn(const char* text, char c) {
  if (c == '\0') return 62;
  const char* p = std::strchr(text, c);
  return p ? static_cast<int>(p - text) : 62;
}

// The code for row k (0-2); empty unless both texts are 8 characters.
inline std::string MakeUserCode(int k, const std::string& userId, const std::string& password) {
  if (userId.size() != 8 || password.size() != 8 || k < 0 || k > 2) return {};
  std::string code(1, static_cast<char>('0' + k));
  for (int i = 0; i < 8; ++i) {
    code += kRows[k][PositionIn(kAlphabet, userId[7 - i])];
    code += kRows[k][PositionIn(kAlphabet, password[i])];
  }
  return code;
}

// 0 and both 8-character texts; -1 for a length other than 17, -2 for a
// first character other than "0"-"2" (then nothing is written). Each
// buffer holds at least 9 bytes, zero-filled by the caller.
inline int UnscrambleUserCode(const std::string& code, char* userId, char* password) {
  if (code.size() != kCodeLength) return -1;
  if (code[0] < '0' || code[0] > '2') return -2;
  int k = code[0] - '0';
  for (int i = 1; i < kCodeLength; ++i) {
    char plain = kAlphabet[PositionIn(kRows[k], code[static_cast<size_t>(i)])];
    if (i % 2 == 1)
      userId[(i - 1) / 2] = plain;
    else
      password[(i - 2) / 2] = plain;
  }
  for (int i = 0; i < 4; ++i) std::swap(userId[i], userId[7 - i]);
  return 0;
}

}  // namespace hvcomm::querykey
