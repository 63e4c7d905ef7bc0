// Secrets kept in configuration under the user's own key (see ZBEnc.h).
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/path.h"
#include "zb_enc/ZBEnc.h"

namespace {

// The key length AES-128 requires; callers compare against it to tell a usable key from the empty
// string that stands for failure.
constexpr size_t kSecretKeyBytes = 16;
constexpr size_t kIvBytes = 12;
constexpr char kMark[] = "QNP1:";
constexpr char kSecretKeyFile[] = "secret.key";

// The whole of a key file that only its owner, this user, can read.
bool ReadKeyFile(const std::string& path, std::string* key) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Checks the open descriptor and not the path, so the file examined is the file read. Mode 0600
  // & 077 gives 0 and passes; 0640 & 077 gives 040 and is refused.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
  std::string bytes(kSecretKeyBytes, '\0');
  size_t at = 0;
  // Goes on after short reads and interrupted calls and stops at end of file or an error. A longer
  // file counts by its first 16 bytes.
  while (ok && at < kSecretKeyBytes) {
    const ssize_t n = ::read(fd, bytes.data() + at, kSecretKeyBytes - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok || at != kSecretKeyBytes) return false;
  *key = bytes;
  return true;
}

// A new key file, made whole before it appears under its name; false
// when one is there already or it cannot be made.
bool MakeKeyFile(const std::string& path) {
  // Writes under a temporary name and then links it into place. Unlike a rename, a link fails when
  // the name exists, so a key another process has just made is not replaced and what it sealed
  // stays readable.
  unsigned char bytes[kSecretKeyBytes];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
  const std::string temporary = path + ".new" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The bytes are synced before the link, so the final name is not given to a key that has yet to
  // reach the disk.
  const bool written = ::write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes) && ::fsync(fd) == 0;
  ::close(fd);
  // A link that fails because another process made the key first is fine:
  // that one is read.
  const bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
  ::unlink(temporary.c_str());
  return linked;
}

std::string SecretHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The bytes are taken as unsigned because a negative char would give a negative index into
  // digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Takes digits of either case: "7f" gives 7 * 16 + 15 = 127. On a bad digit the output holds the
// bytes decoded so far, so it counts only when the result is true.
bool SecretFromHex(const std::string& hex, std::string* bytes) {
  if (hex.size() % 2) return false;
  auto nibble = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  bytes->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = nibble(hex[i]), low = nibble(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

// AES-128-GCM: the sealed bytes are the cipher text and its 16-byte tag;
// opening fails for another key or any changed byte.
constexpr size_t kTagBytes = 16;

// GCM adds no padding, so a 10-byte secret gives 26 bytes: 10 of cipher text and 16 of tag. The IV
// length has to be set before the key and IV are passed in.
bool Seal(const std::string& key, const std::string& iv, const std::string& in, std::string* out) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  std::vector<unsigned char> buffer(in.size() + kTagBytes);
  int written = 0, tail = 0;
  const bool ok =
      EVP_EncryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
      EVP_EncryptUpdate(ctx, buffer.data(), &written, reinterpret_cast<const unsigned char*>(in.data()),
                        static_cast<int>(in.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx, buffer.data() + written, &tail) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, buffer.data() + written + tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (ok) out->assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written + tail) + kTagBytes);
  return ok;
}

// The tag is verified only in the final step, so it must be set before that, and the text reaches
// the caller only once everything succeeded. The buffer is wiped either way, since it holds
// deciphered bytes even when the tag does not match.
bool Open(const std::string& key, const std::string& iv, const std::string& sealed, std::string* out) {
  if (sealed.size() < kTagBytes) return false;
  const size_t length = sealed.size() - kTagBytes;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  std::vector<unsigned char> buffer(length + kTagBytes);
  std::string tag = sealed.substr(length);
  int written = 0, tail = 0;
  const bool ok =
      EVP_DecryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
      EVP_DecryptUpdate(ctx, buffer.data(), &written, reinterpret_cast<const unsigned char*>(sealed.data()),
                        static_cast<int>(length)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx, buffer.data() + written, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (ok) out->assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written + tail));
  OPENSSL_cleanse(buffer.data(), buffer.size());
  return ok;
}

std::string OwnKey() {
  const std::string folder = platform::UserConfigFolder();
  return folder.empty() ? std::string() : zb_enc::UserSecretKey(folder);
}

}  // namespace

namespace zb_enc {

std::string UserSecretKey(const std::string& folder) {
  // A configuration home that does not exist yet (a new account, a new
  // XDG_CONFIG_HOME) is made, closed to others, as the first file in it
  // needs it.
  if (!platform::MakeFolders(folder, 0700) || !platform::MakePrivateFolder(folder)) return {};
  const std::string path = platform::JoinPath(folder, kSecretKeyFile);
  std::string key;
  if (ReadKeyFile(path, &key)) return key;
  struct stat st {};
  // Uses lstat, so a link counts as present even when its target is missing. Only a name that does
  // not exist leads to a new key.
  if (::lstat(path.c_str(), &st) == 0) return {};  // there, but not a key to trust
  MakeKeyFile(path);
  // Reading again decides the result: it takes the key made here or by another process, under the
  // same checks.
  return ReadKeyFile(path, &key) ? key : std::string();
}

std::string ProtectSecret(const std::string& secret) {
  if (secret.empty()) return {};
  const std::string key = OwnKey();
  if (key.size() != kSecretKeyBytes) return {};
  // A new random IV for each call, because GCM must not use one IV twice under the same key.
  // Protecting the same secret twice therefore gives different values.
  std::string iv(kIvBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), static_cast<int>(iv.size())) != 1) return {};
  std::string sealed;
  if (!Seal(key, iv, secret, &sealed)) return {};
  // A 10-byte secret becomes 12 + 10 + 16 = 38 bytes, stored as the 5-character mark and 76
  // digits.
  return kMark + SecretHex(iv + sealed);
}

std::string RevealSecret(const std::string& stored) {
  if (stored.rfind(kMark, 0) != 0) return stored;
  std::string bytes, secret;
  // sizeof counts the closing NUL, so 5 characters are skipped. Something must follow the 12 IV
  // bytes; Open refuses what is too short to hold a tag.
  if (!SecretFromHex(stored.substr(sizeof kMark - 1), &bytes) || bytes.size() <= kIvBytes) return {};
  // This makes a key file when there is none, even for reading; a value sealed under another key
  // then fails to open and gives "".
  const std::string key = OwnKey();
  if (key.size() != kSecretKeyBytes || !Open(key, bytes.substr(0, kIvBytes), bytes.substr(kIvBytes), &secret))
    return {};
  return secret;
}

}  // namespace zb_enc
