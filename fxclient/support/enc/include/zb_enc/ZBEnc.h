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
// Secrets kept in configuration (the proxy password "PassWD"): a stored
// value is "QNP1:" and hexadecimal digits of a random 12-byte IV followed
// by the secret sealed with AES-128-GCM (its tag last), keyed by the
// user's own key file
// (UserConfigFolder()/secret.key, 16 random bytes, mode 0600, made on
// first use; a file that is a link, another user's, open to others or
// short is refused). ProtectSecret gives "" when no key can be had (the
// caller then stores nothing) and for an empty secret.
std::string ProtectSecret(const std::string& secret);
// The secret of a stored value: a value without the mark is a clear text
// of an older configuration and comes back as it is; "" for a protected
// value that this user's key cannot read.
std::string RevealSecret(const std::string& stored);
// The key file in `folder` (made there when missing): 16 bytes, or "" when
// it cannot be had safely. ProtectSecret and RevealSecret use the one of
// the user's configuration folder.
std::string UserSecretKey(const std::string& folder);

// The default key as read from `programFolder` (the key file when it holds
// 16 bytes, else the built-in default); the cipher calls use the one read
// once from the program folder.
std::string ReadDefaultKey(const std::string& programFolder);
}  // namespace zb_enc
