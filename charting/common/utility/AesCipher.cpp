#include "AesCipher.h"

#include <openssl/evp.h>

#include <cstdlib>

#include "Base64.h"
#include "QN2Error.h"

namespace {

constexpr size_t kBlock = 16;
constexpr size_t kFrontEndKeyBytes = 32;
constexpr char kCipherKeyVariable[] = "QN_CIPHER_KEY";
constexpr char kDefaultCipherKey[] = "8517";

// Only used until a front end sets its own key; no stored data depends on
// it.
const std::string& DefaultObjectKey() {
  static const std::string key = [] {
    std::string k(kFrontEndKeyBytes, '\0');
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<char>(0x5A ^ (i * 7 + 1));
    return k;
  }();
  return key;
}

const EVP_CIPHER* EcbFor(size_t keyBytes) {
  switch (keyBytes) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: return nullptr;
  }
}

// Runs whole blocks through a keyed context; the mode keeps no state
// between blocks, so one context serves every call.
std::string RunBlocks(EVP_CIPHER_CTX* ctx, const std::string& in) {
  std::string out(in.size(), '\0');
  int written = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  const auto* src = reinterpret_cast<const unsigned char*>(in.data());
  if (EVP_CipherUpdate(ctx, dst, &written, src, static_cast<int>(in.size())) != 1 ||
      static_cast<size_t>(written) != in.size())
    throw QN2::QN2Error("cipher or key error");
  return out;
}

std::string FrontEndKey(const std::string& key) {
  std::string k = key.substr(0, kFrontEndKeyBytes);
  k.resize(kFrontEndKeyBytes, ' ');
  return k;
}

}  // namespace

// The encryption and decryption key schedules live in the two contexts;
// ECB needs no initial vector beyond the zero one.
struct AesCipher::Schedules {
  EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
  ~Schedules() {
    EVP_CIPHER_CTX_free(encrypt);
    EVP_CIPHER_CTX_free(decrypt);
  }
};

AesCipher::AesCipher() : schedules_(new Schedules) {
  if (!schedules_->encrypt || !schedules_->decrypt) {
    delete schedules_;
    throw std::bad_alloc();
  }
  SetKey(DefaultObjectKey());
}

AesCipher::~AesCipher() { delete schedules_; }

void AesCipher::SetKey(const std::string& key) {
  const EVP_CIPHER* cipher = EcbFor(key.size());
  if (!cipher) throw QN2::QN2Error("Invalid Key, not 16 or 24 or 32 bytes.");
  static const unsigned char kZeroIv[kBlock] = {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(schedules_->encrypt, cipher, nullptr, bytes, kZeroIv, 1) != 1 ||
      EVP_CipherInit_ex(schedules_->decrypt, cipher, nullptr, bytes, kZeroIv, 0) != 1) {
    key_.clear();
    throw QN2::QN2Error("cipher or key error");
  }
  // The padding is ours; the library sees whole blocks only.
  EVP_CIPHER_CTX_set_padding(schedules_->encrypt, 0);
  EVP_CIPHER_CTX_set_padding(schedules_->decrypt, 0);
  key_ = key;
}

std::string AesCipher::Encrypt(const std::string& plain) {
  if (key_.empty()) throw QN2::QN2Error("No encryption key");
  if (plain.empty()) throw QN2::QN2Error("cipher or key error");
  size_t pad = kBlock - plain.size() % kBlock;
  std::string padded = plain;
  padded.append(pad, static_cast<char>(pad));
  return RunBlocks(schedules_->encrypt, padded);
}

std::string AesCipher::Decrypt(const std::string& cipher) {
  if (key_.empty()) throw QN2::QN2Error("No decryption key");
  if (cipher.empty() || cipher.size() % kBlock != 0) throw QN2::QN2Error("cipher or key error");
  std::string plain = RunBlocks(schedules_->decrypt, cipher);
  size_t pad = static_cast<unsigned char>(plain.back());
  if (pad < 1 || pad > kBlock) throw QN2::QN2Error("cipher or key error");
  for (size_t i = plain.size() - pad; i < plain.size(); ++i)
    if (static_cast<unsigned char>(plain[i]) != pad) throw QN2::QN2Error("cipher or key error");
  plain.resize(plain.size() - pad);
  return plain;
}

std::string BuiltInCipherKey() {
  const char* configured = std::getenv(kCipherKeyVariable);
  if (configured && *configured) return configured;
  return kDefaultCipherKey;
}

std::string EncryptString(const std::string& plain, const std::string& key) {
  AesCipher cipher;
  cipher.SetKey(FrontEndKey(key));
  return cipher.Encrypt(plain);
}

std::string DecryptString(const std::string& cipher, const std::string& key) {
  AesCipher aes;
  aes.SetKey(FrontEndKey(key));
  return aes.Decrypt(cipher);
}

std::string EncryptWithBuiltInKey(const std::string& plain) {
  return Base64Encode(EncryptString(plain, BuiltInCipherKey()));
}

std::string DecryptWithBuiltInKey(const std::string& framed) {
  return DecryptString(Base64Decode(framed), BuiltInCipherKey());
}
