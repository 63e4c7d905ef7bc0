#pragma once
// AES in ECB mode with a zero initial vector and a padding of p bytes of
// the value p (1 to 16; a whole block for input that fills its last one),
// and the string front ends that key it with a text brought to 32 bytes
// (filled with blanks or cut).
//
// The built-in key text enciphers the protected fields of the formula
// databases and exported strategies. It is a setting: the environment
// variable QN_CIPHER_KEY when set and not empty, otherwise "8517", the key
// with which the shipped databases were written.
#include <string>

class AesCipher {
 public:
  // Keyed with a fixed default key; every front end sets its own key.
  AesCipher();
  ~AesCipher();
  AesCipher(const AesCipher&) = delete;
  AesCipher& operator=(const AesCipher&) = delete;

  // A key of 16, 24 or 32 bytes (AES-128/192/256); any other length throws
  // QN2Error "Invalid Key, not 16 or 24 or 32 bytes.".
  void SetKey(const std::string& key);
  // The padded ciphertext; throws "No encryption key" without a key and
  // "cipher or key error" for empty input.
  std::string Encrypt(const std::string& plain);
  // The plain text without its padding; throws "No decryption key" without
  // a key and "cipher or key error" for empty input, input that is not
  // whole blocks or padding that is not valid (the usual sign of a wrong
  // key).
  std::string Decrypt(const std::string& cipher);

 private:
  struct Schedules;
  Schedules* schedules_;
  std::string key_;
};

// The built-in key text (see above).
std::string BuiltInCipherKey();

std::string EncryptString(const std::string& plain, const std::string& key);
std::string DecryptString(const std::string& cipher, const std::string& key);
// Base64Encode of EncryptString with the built-in key text.
std::string EncryptWithBuiltInKey(const std::string& plain);
// DecryptString of Base64Decode with the built-in key text.
std::string DecryptWithBuiltInKey(const std::string& framed);
