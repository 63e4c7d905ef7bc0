#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AesCipher.h"
#include "Base64.h"
#include "QN2Error.h"

namespace {

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

template <typename F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const QN2::QN2Error& e) {
    return e.what();
  }
  return "(no error)";
}

// Restores QN_CIPHER_KEY when a test changes it.
class CipherKeyGuard {
 public:
  CipherKeyGuard() {
    const char* v = std::getenv("QN_CIPHER_KEY");
    had_ = v != nullptr;
    if (had_) old_ = v;
  }
  ~CipherKeyGuard() {
    if (had_)
      setenv("QN_CIPHER_KEY", old_.c_str(), 1);
    else
      unsetenv("QN_CIPHER_KEY");
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(AesCipher, MatchesFips197Vectors) {
  struct Case {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"appendix B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
       "3925841d02dc09fbdc118597196a0b32"},
      {"C.1 AES-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"C.2 AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
       "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"C.3 AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const auto& c : cases) {
    AesCipher aes;
    aes.SetKey(FromHex(c.key));
    std::string out = aes.Encrypt(FromHex(c.plain));
    ASSERT_EQ(out.size(), 32u) << c.name;
    EXPECT_EQ(out.substr(0, 16), FromHex(c.cipher)) << c.name;
    // The second block is the padding block, sixteen bytes 0x10.
    EXPECT_EQ(out.substr(16), aes.Encrypt(std::string(16, '\x10')).substr(0, 16)) << c.name;
    EXPECT_EQ(aes.Decrypt(out), FromHex(c.plain)) << c.name;
  }
}

TEST(AesCipher, KeyLengthAndMissingKey) {
  AesCipher aes;
  for (size_t n : {0u, 1u, 15u, 17u, 31u, 33u})
    EXPECT_EQ(ErrorOf([&] { aes.SetKey(std::string(n, 'k')); }), "Invalid Key, not 16 or 24 or 32 bytes.") << n;
  // A refused key leaves the earlier one in place.
  EXPECT_EQ(aes.Decrypt(aes.Encrypt("abc")), "abc");
}

TEST(EncryptString, PadsToWholeBlocks) {
  struct Case {
    const char* name;
    std::string plain;
    size_t cipherLength;
  };
  const Case cases[] = {
      {"1 byte", "p", 16},
      {"15 bytes", std::string(15, 'p'), 16},
      {"16 bytes", std::string(16, 'p'), 32},
      {"17 bytes", std::string(17, 'p'), 32},
      {"32 bytes", std::string(32, 'p'), 48},
      {"NUL and Shift-JIS bytes", std::string("a\0b\x93\xfa\x96\x7b", 7), 16},
      {"padding bytes as text", std::string(16, '\x10'), 32},
      {"1 MB", std::string(1 << 20, 'm'), (1 << 20) + 16},
  };
  const std::string key = "8517";
  for (const auto& c : cases) {
    std::string cipher = EncryptString(c.plain, key);
    ASSERT_EQ(cipher.size(), c.cipherLength) << c.name;
    // The last block enciphers the rest of the text and p bytes of the value
    // p; enciphered alone, that text gives the same first block.
    size_t rest = c.plain.size() % 16;
    size_t pad = 16 - rest;
    std::string lastPlain = c.plain.substr(c.plain.size() - rest) + std::string(pad, static_cast<char>(pad));
    EXPECT_EQ(cipher.substr(cipher.size() - 16), EncryptString(lastPlain, key).substr(0, 16)) << c.name;
    EXPECT_EQ(DecryptString(cipher, key), c.plain) << c.name;
  }
  EXPECT_EQ(ErrorOf([&] { EncryptString("", key); }), "cipher or key error") << "0 bytes";
}

TEST(EncryptString, KeyIsFilledWithBlanksOrCut) {
  const std::string plain = "formula source";
  EXPECT_EQ(EncryptString(plain, "abcde"), EncryptString(plain, "abcde" + std::string(27, ' ')));
  EXPECT_EQ(EncryptString(plain, ""), EncryptString(plain, std::string(32, ' ')));
  std::string key32(32, 'K');
  EXPECT_EQ(DecryptString(EncryptString(plain, key32 + "tail"), key32 + "other"), plain);

  AesCipher aes;
  aes.SetKey(std::string("8517") + std::string(28, ' '));
  EXPECT_EQ(EncryptString(plain, "8517"), aes.Encrypt(plain));
}

TEST(DecryptString, RefusesBadInputAndWrongKey) {
  const std::string cipher = EncryptString("secret text", "right key");
  struct Case {
    const char* name;
    std::string data;
    std::string key;
  };
  const Case cases[] = {
      {"empty", "", "right key"},
      {"15 bytes", cipher.substr(0, 15), "right key"},
      {"17 bytes", cipher + "x", "right key"},
      {"wrong key", cipher, "wrong key"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { DecryptString(c.data, c.key); }), "cipher or key error") << c.name;
}

TEST(BuiltInKey, DefaultsTo8517AndFollowsTheSetting) {
  CipherKeyGuard guard;
  unsetenv("QN_CIPHER_KEY");
  EXPECT_EQ(BuiltInCipherKey(), "8517");
  const std::string framed = EncryptWithBuiltInKey("protected");
  EXPECT_EQ(framed, Base64Encode(EncryptString("protected", "8517")));
  EXPECT_EQ(DecryptWithBuiltInKey(framed), "protected");

  setenv("QN_CIPHER_KEY", "", 1);
  EXPECT_EQ(BuiltInCipherKey(), "8517") << "an empty setting keeps the default";
  setenv("QN_CIPHER_KEY", "4242", 1);
  EXPECT_EQ(BuiltInCipherKey(), "4242");
  EXPECT_EQ(ErrorOf([&] { DecryptWithBuiltInKey(framed); }), "cipher or key error");
  EXPECT_EQ(DecryptWithBuiltInKey(EncryptWithBuiltInKey("protected")), "protected");
}

TEST(BuiltInKey, DecryptOfDamagedFramingFails) {
  CipherKeyGuard guard;
  unsetenv("QN_CIPHER_KEY");
  const std::string framed = EncryptWithBuiltInKey("protected");
  EXPECT_EQ(ErrorOf([&] { DecryptWithBuiltInKey(framed.substr(0, 10)); }), "Incorrect padding");
  EXPECT_EQ(ErrorOf([&] { DecryptWithBuiltInKey(""); }), "cipher or key error");
  EXPECT_EQ(ErrorOf([&] { DecryptWithBuiltInKey("YWJj\n"); }), "cipher or key error");
}
