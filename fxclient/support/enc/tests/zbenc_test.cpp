/*
 * Checks the MD5 digest, the AES calls and the lookup of the default key, mostly by tables of
 * cases whose name is printed on failure. A global environment first makes a program folder with
 * its own key file, because a cipher call given no key takes its key from there. The cipher calls
 * work in place and return the padded length or -1, so the tests size their buffers for whole
 * 16-byte blocks and compare both the result and the bytes left behind. Hex and Bytes turn binary
 * data into readable text and back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/loader.h"
#include "zb_enc/ZBEnc.h"

namespace {

// What ReadDefaultKey is expected to return when the folder has no key file or one of fewer than
// 16 bytes.
constexpr char kBuiltInKey[] = "m7qv3Lxp9Rwt2Hbz";
// The key the program folder of this test program supplies; longer than 16
// bytes, so only its first 16 count.
constexpr char kFolderKey[] = "0123456789abcdefTAIL";

// The loop variable is unsigned so that a byte of 0x80 or more shifts to an index from 8 to 15 and
// not to a negative one: 0xc5 gives 12 and 5, hence "c5".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Takes two digits at a time, so "00ff" becomes the bytes 0 and 255; an odd last digit is dropped.
std::string Bytes(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string MakeFolder(const std::string& leaf) {
  std::string folder = ::testing::TempDir() + "zb_enc_" + std::to_string(::getpid()) + "_" + leaf;
  // A folder left by an earlier run whose process had the same number
  // would hand this one its key file.
  std::filesystem::remove_all(folder);
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((folder + "/sys").c_str(), 0700);
  return folder;
}

void WriteKeyFile(const std::string& folder, const std::string& bytes) {
  std::ofstream(folder + "/sys/enc.key", std::ios::binary) << bytes;
}

// The program folder, with its key file, is set before the first cipher
// call reads the default key.
class KeyFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = MakeFolder("program");
    WriteKeyFile(folder_, kFolderKey);
    platform::SetModuleFolder(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

 private:
  std::string folder_;
};
// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object and deletes it; the variable exists only to make the
// call happen.
const auto* const kKeyFolder = ::testing::AddGlobalTestEnvironment(new KeyFolder);

TEST(Md5, PublishedVectors) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // One object serves all the texts, so state carried over from an earlier digest would show. The
  // 62-byte text needs a second 64-byte block for its padding alone, and the 80-byte text fills
  // more than one with data.
  MD5 md5;
  for (const auto& c : cases) EXPECT_STREQ(md5.md5(c.text), c.digest) << "text \"" << c.text << "\"";
}

TEST(Md5, StopsAtTheFirstNulAndTakesNullAsEmpty) {
  MD5 md5;
  const char withNul[] = "abc\0def";
  EXPECT_STREQ(md5.md5(withNul), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_STREQ(md5.md5(nullptr), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Aes, PublishedVectors) {
  struct Case {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"SP 800-38A F.1.1 blocks 1-4", "2b7e151628aed2a6abf7158809cf4f3c",
       "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
       "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
       "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
       "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
  };
  // Encrypting with AES_Encrypt and decrypting with DecryptExp shows that the two pairs of names
  // agree. The four-block vector matches only if each block is enciphered by itself, with no
  // chaining.
  for (const auto& c : cases) {
    std::string key = Bytes(c.key);
    std::string data = Bytes(c.plain);
    int n = static_cast<int>(data.size());
    EXPECT_EQ(AES_Encrypt(key.data(), 16, data.data(), n), n) << c.name;
    EXPECT_EQ(Hex(data), c.cipher) << c.name;
    EXPECT_EQ(DecryptExp(key.data(), 16, data.data(), n), n) << c.name;
    EXPECT_EQ(Hex(data), c.plain) << c.name;
  }
}

TEST(Aes, PadsWithZerosToWholeBlocks) {
  struct Case {
    int length;
    int padded;
  } cases[] = {{0, 0}, {1, 16}, {5, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {2047, 2048}, {50177, 50192}};
  const std::string key = "0123456789ABCDEF";
  for (const auto& c : cases) {
    std::string plain(static_cast<size_t>(c.length), '\0');
    for (int i = 0; i < c.length; ++i) plain[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    // Padding room and eight guard bytes both start as 0x7f. Zeros found after decryption were
    // therefore written by the cipher, and a changed guard byte shows a write too far: for 17
    // bytes the padding is 15 and the guard begins at offset 32.
    std::string buffer = plain + std::string(static_cast<size_t>(c.padded - c.length) + 8, '\x7f');
    ASSERT_EQ(EncryptExp(key.data(), 16, buffer.data(), c.length), c.padded) << "length " << c.length;
    EXPECT_EQ(buffer.substr(static_cast<size_t>(c.padded)), std::string(8, '\x7f'))
        << "length " << c.length << ": wrote past the padded length";
    if (c.length > 0) {
      EXPECT_NE(buffer.substr(0, plain.size()), plain) << "length " << c.length;
    }
    ASSERT_EQ(AES_Decrypt(key.data(), 16, buffer.data(), c.padded), c.padded) << "length " << c.length;
    // Decryption leaves the zeros in place, so a caller that needs the first length has to keep
    // it.
    std::string want = plain + std::string(static_cast<size_t>(c.padded - c.length), '\0');
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(c.padded)), want) << "length " << c.length;
  }
}

TEST(Aes, RefusesBadLengthsAndShortKeysLeavingTheBufferAlone) {
  const std::string key = "0123456789ABCDEF";
  struct Case {
    const char* name;
    bool encrypt;
    const char* key;
    int keyLength;
    int length;
  } cases[] = {
      {"decrypt 20 bytes", false, key.data(), 16, 20},
      {"decrypt 1 byte", false, key.data(), 16, 1},
      {"negative length", true, key.data(), 16, -1},
      {"negative length decrypt", false, key.data(), 16, -16},
      {"key of 15 bytes", true, key.data(), 15, 16},
      {"key of 1 byte decrypt", false, key.data(), 1, 16},
      {"null key with a length", true, nullptr, 16, 16},
  };
  for (const auto& c : cases) {
    std::string buffer(32, 'q');
    int got = c.encrypt ? AES_Encrypt(c.key, c.keyLength, buffer.data(), c.length)
                        : AES_Decrypt(c.key, c.keyLength, buffer.data(), c.length);
    EXPECT_EQ(got, -1) << c.name;
    EXPECT_EQ(buffer, std::string(32, 'q')) << c.name;
  }
}

TEST(Aes, OnlyTheFirstSixteenKeyBytesCount) {
  std::string a = "exactly16bytes!!", b = "exactly16bytes!!-and-more";
  std::string x(16, 'd'), y(16, 'd');
  ASSERT_EQ(AES_Encrypt(a.data(), 16, x.data(), 16), 16);
  ASSERT_EQ(AES_Encrypt(b.data(), static_cast<int>(b.size()), y.data(), 16), 16);
  EXPECT_EQ(Hex(x), Hex(y));
}

TEST(Aes, NoKeyMeansTheProgramFoldersKey) {
  struct Case {
    const char* name;
    const char* key;
    int keyLength;
  } cases[] = {{"length 0", nullptr, 0}, {"negative length", "ignored", -5}, {"length 0 with bytes", "zz", 0}};
  std::string want = "hello";
  // The call is given 5 bytes but writes 16, so the string is grown first.
  want.resize(16, '\0');
  ASSERT_EQ(AES_Encrypt(kFolderKey, 16, want.data(), 5), 16);
  std::string builtIn = "hello";
  builtIn.resize(16, '\0');
  ASSERT_EQ(AES_Encrypt(kBuiltInKey, 16, builtIn.data(), 5), 16);
  // Without this difference, a match with the folder's key below would not tell which key was
  // used.
  EXPECT_NE(Hex(want), Hex(builtIn));
  for (const auto& c : cases) {
    std::string data = "hello";
    data.resize(16, '\0');
    ASSERT_EQ(EncryptExp(c.key, c.keyLength, data.data(), 5), 16) << c.name;
    EXPECT_EQ(Hex(data), Hex(want)) << c.name;
    ASSERT_EQ(DecryptExp(c.key, c.keyLength, data.data(), 16), 16) << c.name;
    EXPECT_EQ(data, std::string("hello") + std::string(11, '\0')) << c.name;
  }
}

TEST(DefaultKey, ComesFromTheKeyFileWhenItHoldsSixteenBytes) {
  struct Case {
    const char* name;
    bool file;
    std::string contents;
    std::string want;
  } cases[] = {
      {"no key file", false, "", kBuiltInKey},
      {"16 bytes", true, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
      {"longer file", true, "ABCDEFGHIJKLMNOPQRS\n", "ABCDEFGHIJKLMNOP"},
      {"binary bytes", true, std::string("\0\1\2\3\4\5\6\7\x80\x81\x82\x83\x84\x85\x86\xff", 16),
       std::string("\0\1\2\3\4\5\6\7\x80\x81\x82\x83\x84\x85\x86\xff", 16)},
      {"15 bytes", true, "ABCDEFGHIJKLMNO", kBuiltInKey},
      {"empty file", true, "", kBuiltInKey},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The folder is passed in directly, so these cases do not depend on the program folder set for
    // the whole run.
    std::string folder = MakeFolder("key" + std::to_string(n++));
    if (c.file) WriteKeyFile(folder, c.contents);
    EXPECT_EQ(Hex(zb_enc::ReadDefaultKey(folder)), Hex(c.want)) << c.name;
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
