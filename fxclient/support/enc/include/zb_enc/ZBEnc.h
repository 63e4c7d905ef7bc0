#pragma once
// The FX client's digest and cipher helpers: MD5 of a text as lower-case
// hexadecimal, and AES-128 in ECB mode over buffers in place, zero-padded
// to whole 16-byte blocks by us (the cipher library sees whole blocks only).
//
// Key rules of both directions: a key length of 0 or less selects the
// default key; otherwise the first 16 bytes of the caller's key are used,
// and a shorter key is refused with -1. The default key is a setting: the
// first 16 bytes of "sys\enc.key" in the program folder when that file
// holds at least 16 bytes, else the built-in default. It is read once and
// never logged or shown.
#include <string>

class MD5 {
 public:
  MD5();
  virtual ~MD5();
  MD5(const MD5&) = delete;
  MD5& operator=(const MD5&) = delete;

  // Digest of the text's bytes up to its NUL as 32 lower-case hex digits;
  // the buffer is the object's own and holds until the next call.
  char* md5(const char* text);

 private:
  struct Context;
  Context* context_;
  unsigned char* digest_;
  char* text_;
};

// Enciphers `length` bytes in place; returns the padded length (the buffer
// must hold it), 0 for no data, -1 on failure with the buffer unchanged.
int AES_Encrypt(const char* key, int keyLength, char* data, int length);
// Deciphers in place; `length` must be a multiple of 16. Returns the length,
// or -1 with the buffer unchanged. Padding zeros stay in place.
int AES_Decrypt(const char* key, int keyLength, char* data, int length);

// The same two operations under plain names, for callers that bind them by
// name from the program folder's libraries.
extern "C" int EncryptExp(const char* key, int keyLength, char* data, int length);
extern "C" int DecryptExp(const char* key, int keyLength, char* data, int length);

namespace zb_enc {
// The default key as read from `programFolder` (the key file when it holds
// 16 bytes, else the built-in default); the cipher calls use the one read
// once from the program folder.
std::string ReadDefaultKey(const std::string& programFolder);
}  // namespace zb_enc
