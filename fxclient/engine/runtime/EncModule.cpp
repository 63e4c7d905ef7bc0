/*
 * Resolves two cipher functions from text names and runs data through them in place, chunk by
 * chunk. Binding must come before any use, because the block calls give -1 while an entry point is
 * null and the text and file paths above them then fail. Writing goes from a string to an
 * enciphered string. Reading goes from a file into an owned buffer, is deciphered there and is
 * then handed to the XML parser.
 */
#include "EncModule.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "EngineHelpers.h"
#include "platform/loader.h"
#include "platform/path.h"

namespace {

ux::CipherEntryPoint g_encipher = nullptr;
ux::CipherEntryPoint g_decipher = nullptr;

// An entry point already set is left alone. A failed lookup stores null, so a later call can try
// again.
void Bind(ux::CipherEntryPoint* entry, const char* text) {
  if (*entry || !text || !*text) return;
  *entry = reinterpret_cast<ux::CipherEntryPoint>(CENCModule::LoadFunc(text));
}

}  // namespace

namespace ux {

void SetCipherEntryPoints(const char* encipher, const char* decipher) {
  Bind(&g_encipher, encipher);
  Bind(&g_decipher, decipher);
}

int EncipherBlock(const char* key, int keyLength, char* data, int length) {
  return g_encipher ? g_encipher(key, keyLength, data, length) : -1;
}

int DecipherBlock(const char* key, int keyLength, char* data, int length) {
  return g_decipher ? g_decipher(key, keyLength, data, length) : -1;
}

// The text in a buffer with room for the last chunk's padding, enciphered
// in place; the output is the sum of what the chunks produced.
bool EncipherText(const std::string& text, std::string* out) {
  // The extra 24 bytes let the last chunk grow in place. `out` is written only after every chunk
  // succeeded, so a failure leaves the caller's string as it was.
  std::string buffer(text.size() + 24, '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  long at = 0, remaining = static_cast<long>(text.size());
  while (remaining > 0) {
    const int n = EncipherBlock(nullptr, 0, buffer.data() + at, static_cast<int>(std::min<long>(remaining, kCipherChunk)));
    if (n < 0) return false;
    at += n;
    // A last chunk that gives back more bytes than it took drives `remaining` below zero, which
    // also ends the loop.
    remaining -= n;
  }
  buffer.resize(static_cast<size_t>(at));
  *out = std::move(buffer);
  return true;
}

}  // namespace ux

void* CENCModule::LoadFunc(const char* text) {
  if (!text) return nullptr;
  const std::string whole = text;
  const size_t colon = whole.find(':');
  const std::string library = whole.substr(0, colon);
  std::string function;
  if (colon != std::string::npos) {
    // Skips the whole run of colons: in "lib::func" the colon is at 3 and the name starts at 5.
    // Text with no colon leaves the name empty and ends in null.
    const size_t start = whole.find_first_not_of(':', colon);
    if (start != std::string::npos) function = whole.substr(start, whole.find(':', start) - start);
  }
  char file[200];
  std::snprintf(file, sizeof file, "%s.dll", library.c_str());
  platform::ModuleHandle module = platform::LoadModule(file);
  if (!module) {
    LogError("not found dll(%s).", library.c_str());
    return nullptr;
  }
  void* found = function.empty() ? nullptr : platform::FindExport(module, function.c_str());
  if (!found) LogError("not found function ptr(%s).", library.c_str());
  return found;  // the library stays loaded
}

CComXML_AES::~CComXML_AES() { FreeData(); }

void CComXML_AES::FreeData() {
  delete[] data_;
  data_ = nullptr;
  size_ = 0;
}

int CComXML_AES::LoadAESData(const char* path) {
  FILE* file = path ? std::fopen(platform::NativePath(path).c_str(), "rb") : nullptr;
  if (!file) {
    LogError("%s file open fail\n", path ? path : "");
    return -1;
  }
  // Only a regular file is read: a folder of the name opens too, and its
  // length is no file's.
  struct stat info {};
  if (::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    LogError("%s file open fail\n", path);
    std::fclose(file);
    return -1;
  }
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  // The earlier buffer goes only once the new file is open and known to be regular.
  FreeData();
  if (size > 0) {
    // One zeroed byte beyond the file's size ends the text for the parser, which gets no length.
    data_ = new (std::nothrow) char[static_cast<size_t>(size) + 1]();
    if (!data_) {
      LogError("%s file Read Error.", path);
      std::fclose(file);
      return -1;
    }
    long done = 0;
    while (done < size) {
      const size_t n = std::fread(data_ + done, 1, static_cast<size_t>(size - done), file);
      if (n == 0) {
        LogError("%s file Read Error.", path);
        FreeData();
        std::fclose(file);
        return -1;
      }
      done += static_cast<long>(n);
    }
    size_ = size;
  }
  std::fclose(file);
  return static_cast<int>(size);
}

int CComXML_AES::loadXML_AES(const char* path) {
  removeAll();
  setFileName(path);
  // An empty file loads with size 0 and no buffer, and counts as a failure here.
  if (LoadAESData(path) <= 0 || !data_) return 0;
  long at = 0, remaining = size_;
  while (remaining > 0) {
    // A file of 5000 bytes goes through as 2048, 2048 and 904 when each call returns the length it
    // was given.
    const int n = ux::DecipherBlock(nullptr, 0, data_ + at, static_cast<int>(std::min<long>(remaining, ux::kCipherChunk)));
    if (n < 0) {
      LogError("xml Decrypt fail. (%s)", path);
      FreeData();
      return 0;
    }
    at += n;
    remaining -= n;
  }
  const int parsed = parse(data_);
  FreeData();
  return parsed;
}
