#pragma once
// Enciphered XML files and the two cipher entry points they are read and
// written with. The engine holds no cipher of its own: it binds an encipher
// and a decipher function of a cipher library by the names the
// configuration gives ("library::function", the library found in the
// program folder only). Each entry point keeps its first binding for the
// life of the process. An enciphered file is its XML text in consecutive
// blocks of 2048 bytes (the last holds the rest), each enciphered alone;
// the engine always passes no key, so the library's default key serves.
#include <string>

#include "zb_utl/ComXML.h"

namespace ux {

// int (key, key length, data, length): transforms `data` in place and
// returns the bytes processed, negative on failure.
using CipherEntryPoint = int (*)(const char* key, int keyLength, char* data, int length);

inline constexpr int kCipherChunk = 2048;

// Binds each entry point that is still unbound from its "library::function".
void SetCipherEntryPoints(const char* encipher, const char* decipher);
// The bound entry points' results; -1 when unbound.
int EncipherBlock(const char* key, int keyLength, char* data, int length);
int DecipherBlock(const char* key, int keyLength, char* data, int length);
// Enciphers `text` chunk by chunk; false when a chunk fails or no entry
// point is bound.
bool EncipherText(const std::string& text, std::string* out);

}  // namespace ux

class CENCModule {
 public:
  // The function named by a library name and a function name joined by
  // "::" (a run of colons is one separator), or null.
  static void* LoadFunc(const char* text);
};

// The engine's XML document with one more way of loading: an enciphered file.
class CComXML_AES : public CComXML {
 public:
  CComXML_AES() = default;
  ~CComXML_AES() override;

  // Reads a whole file into the object's buffer; its size, or -1.
  int LoadAESData(const char* path);
  // Loads, deciphers and parses an enciphered file; non-zero on success.
  int loadXML_AES(const char* path);

 private:
  void FreeData();
  char* data_ = nullptr;
  long size_ = 0;
};
