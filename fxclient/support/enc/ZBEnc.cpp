#include "zb_enc/ZBEnc.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/path.h"
#include "platform/loader.h"

namespace {

constexpr int kBlock = 16;
constexpr int kKeyBytes = 16;
constexpr char kBuiltInKey[] = "m7qv3Lxp9Rwt2Hbz";
constexpr char kKeyFile[] = "sys\\enc.key";

// The library may be used while the process ends (the engine writes its
// enciphered user settings when it unloads): the cipher library is told not
// to clean up at exit, and the key lives in storage that is never destroyed.
[[maybe_unused]] const int g_cryptoReady = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);

const unsigned char* DefaultKey() {
  static unsigned char key[kKeyBytes];
  static const bool read = [] {
    const std::string chosen = zb_enc::ReadDefaultKey(platform::ModuleFolder());
    std::memcpy(key, chosen.data(), kKeyBytes);
    return true;
  }();
  (void)read;
  return key;
}

// The 16 key bytes a call works with, or null for a refused key.
const unsigned char* ChooseKey(const char* key, int keyLength) {
  if (keyLength <= 0) return DefaultKey();
  if (!key || keyLength < kKeyBytes) return nullptr;
  return reinterpret_cast<const unsigned char*>(key);
}

// Runs whole blocks through AES-128 ECB without the library's padding;
// false unless every byte came out.
bool RunBlocks(const unsigned char* key, bool encrypt, const unsigned char* in, unsigned char* out, int length) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  int written = 0;
  int tail = 0;
  bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_CipherUpdate(ctx, out, &written, in, length) == 1 &&
            EVP_CipherFinal_ex(ctx, out + written, &tail) == 1 && written + tail == length;
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

// Enciphers or deciphers `padded` bytes of a zero-cleared copy of the
// caller's `length` bytes and writes them back only when all succeeded.
int Transform(const char* key, int keyLength, char* data, int length, int padded, bool encrypt) {
  const unsigned char* k = ChooseKey(key, keyLength);
  if (!k || length < 0 || (length > 0 && !data)) return -1;
  if (padded == 0) return 0;
  std::vector<unsigned char> work(static_cast<size_t>(padded), 0);
  std::memcpy(work.data(), data, static_cast<size_t>(length));
  std::vector<unsigned char> out(work.size());
  if (!RunBlocks(k, encrypt, work.data(), out.data(), padded)) return -1;
  std::memcpy(data, out.data(), out.size());
  return padded;
}

}  // namespace

namespace zb_enc {

std::string ReadDefaultKey(const std::string& programFolder) {
  std::ifstream in(platform::NativePath(platform::JoinPath(programFolder, kKeyFile)), std::ios::binary);
  std::string key(kKeyBytes, '\0');
  if (in && in.read(key.data(), kKeyBytes) && in.gcount() == kKeyBytes) return key;
  return kBuiltInKey;
}

}  // namespace zb_enc

struct MD5::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

MD5::MD5() : context_(new Context), digest_(new unsigned char[16]()), text_(new char[33]()) {}

MD5::~MD5() {
  delete context_;
  delete[] digest_;
  delete[] text_;
}

char* MD5::md5(const char* text) {
  text_[0] = '\0';
  const char* bytes = text ? text : "";
  unsigned int size = 0;
  if (!context_->md || EVP_DigestInit_ex(context_->md, EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context_->md, bytes, std::strlen(bytes)) != 1 ||
      EVP_DigestFinal_ex(context_->md, digest_, &size) != 1 || size != 16)
    return text_;
  for (int i = 0; i < 16; ++i) std::snprintf(text_ + 2 * i, 3, "%02x", digest_[i]);
  return text_;
}

int AES_Encrypt(const char* key, int keyLength, char* data, int length) {
  // The padded length must still be an int.
  if (length < 0 || length > INT_MAX - (kBlock - 1)) return -1;
  int padded = length % kBlock == 0 ? length : (length / kBlock + 1) * kBlock;
  return Transform(key, keyLength, data, length, padded, true);
}

int AES_Decrypt(const char* key, int keyLength, char* data, int length) {
  if (length < 0 || length % kBlock != 0) return -1;
  return Transform(key, keyLength, data, length, length, false);
}

extern "C" int EncryptExp(const char* key, int keyLength, char* data, int length) {
  return AES_Encrypt(key, keyLength, data, length);
}

extern "C" int DecryptExp(const char* key, int keyLength, char* data, int length) {
  return AES_Decrypt(key, keyLength, data, length);
}
