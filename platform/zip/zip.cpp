/*
 * Implements ZipArchive on libzip, with a separate reader for entries in the traditional
 * encryption. Writing collects entries in the open archive, and Close produces the file. Reading
 * goes through OpenEntry, which picks either TradReader or a libzip handle, and ReadEntry then
 * follows that choice. TradReader takes the raw bytes from libzip, deciphers them, inflates them
 * with zlib where needed, and compares size and check sum at the end. An open entry has to be
 * closed before its archive is, which is why the methods that drop an archive call CloseEntry
 * first.
 */
#include "platform/zip.h"

#include <zip.h>
#include <zlib.h>

#include <array>
#include <vector>

#include "platform/path.h"

namespace platform {

namespace {

// The CRC-32 table of the traditional zip encryption's key schedule.
const std::array<uint32_t, 256>& CrcTable() {
  // Built on first use and only once, even when several threads arrive together.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // Each round handles one bit, lowest first, using the reversed CRC-32 polynomial. Entry 0
      // stays 0 and entry 1 becomes 0x77073096.
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// The three keys of the traditional encryption.
struct TradKeys {
  // The zip format fixes these starting values. The password is then fed through Update before
  // anything is deciphered.
  uint32_t k0 = 0x12345678u, k1 = 0x23456789u, k2 = 0x34567890u;

  // The order matters: k1 uses the new k0, and k2 uses the new k1.
  void Update(uint8_t b) {
    const auto& crc = CrcTable();
    k0 = crc[(k0 ^ b) & 0xFF] ^ (k0 >> 8);
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = crc[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8);
  }
  // Works in place. The keys advance with each deciphered byte, so the data must pass through in
  // order with no byte skipped or repeated, though it may be split into blocks of any size.
  void Decrypt(uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      // Unsigned: the product of two 16-bit values does not fit a signed int.
      const uint32_t t = (k2 | 2) & 0xFFFFu;
      // Only bits 8 to 15 of the product are used. With the starting k2, t is 0x7892, the product
      // is 0x38C9ABD6 and the byte combined with the data is 0xAB.
      const uint8_t plain = data[i] ^ static_cast<uint8_t>((t * (t ^ 1u)) >> 8);
      Update(plain);
      data[i] = plain;
    }
  }
};

}  // namespace

// Reads one entry: Start is called once, then Read until it returns 0 or -1. The object owns the
// raw handle and closes it when destroyed.
class ZipArchive::TradReader {
 public:
  // Reads the raw entry through `raw`; false when the password's check
  // byte does not match.
  bool Start(zip_file* raw, const zip_stat_t& st, const std::string& password) {
    // Stored before any check, so the destructor closes the handle even when Start fails.
    raw_ = raw;
    deflated_ = st.comp_method == ZIP_CM_DEFLATE;
    expectedCrc_ = st.crc;
    size_ = st.size;
    for (unsigned char c : password) keys_.Update(c);
    uint8_t header[12];
    if (zip_fread(raw_, header, sizeof header) != static_cast<zip_int64_t>(sizeof header)) return false;
    // Deciphering the header also moves the keys on to the state the entry's data begins with, so
    // it cannot be skipped.
    keys_.Decrypt(header, sizeof header);
    // The last header byte repeats the high byte of the check sum, or of
    // the file time when the sizes follow the data.
    struct tm local{};
    const time_t mtime = st.mtime;
    localtime_r(&mtime, &local);
    // This is the zip format's packed local time: hours from bit 11, minutes from bit 5, and
    // seconds halved. 13:45:30 gives 0x6DAF, so the byte to match is 0x6D.
    const uint32_t dosTime = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    // Either match is enough. One byte lets a wrong password through now and then, about once in
    // 128 tries when the two values differ, and the check at the end of Read is there for those.
    if (header[11] != static_cast<uint8_t>(st.crc >> 24) && header[11] != static_cast<uint8_t>(dosTime >> 8))
      return false;
    // Negative window bits mean raw deflate data without a zlib header, as zip entries hold it.
    if (deflated_ && inflateInit2(&z_, -MAX_WBITS) != Z_OK) return false;
    // Set only after inflateInit2 has succeeded, so the destructor does not end a stream that was
    // never set up.
    zInit_ = deflated_;
    return true;
  }
  ~TradReader() {
    if (zInit_) inflateEnd(&z_);
    if (raw_) zip_fclose(raw_);
  }

  int64_t Read(void* buffer, size_t size) {
    // A failure is final: the keys and the stream have lost their place, so later reads fail as
    // well.
    if (failed_) return -1;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size && !ended_) {
      if (!deflated_) {
        const zip_int64_t n = zip_fread(raw_, out + done, size - done);
        if (n < 0) return Fail();
        keys_.Decrypt(out + done, static_cast<size_t>(n));
        crc_ = crc32_z(crc_, out + done, static_cast<size_t>(n));
        done += static_cast<size_t>(n);
        produced_ += static_cast<uint64_t>(n);
        // Ending on the stated size lets the read that delivers the last byte also run the check.
        // Data that runs out early ends here too and then fails on its size.
        if (n == 0 || produced_ >= size_) ended_ = true;
        continue;
      }
      // New input is fetched only once zlib has used up the last block, because the block's memory
      // is reused. Each fetch takes up to 1 MiB.
      if (z_.avail_in == 0 && !rawEnd_) {
        block_.resize(1 << 20);
        const zip_int64_t n = zip_fread(raw_, block_.data(), block_.size());
        if (n < 0) return Fail();
        if (n == 0) rawEnd_ = true;
        keys_.Decrypt(block_.data(), static_cast<size_t>(n));
        z_.next_in = block_.data();
        z_.avail_in = static_cast<uInt>(n);
      }
      // zlib counts output space in an unsigned int, so a very large request is served in passes
      // of at most 1 GiB.
      const size_t room = std::min<size_t>(size - done, 1u << 30);
      z_.next_out = out + done;
      z_.avail_out = static_cast<uInt>(room);
      const int rc = inflate(&z_, Z_NO_FLUSH);
      const size_t got = room - z_.avail_out;
      crc_ = crc32_z(crc_, out + done, got);
      done += got;
      produced_ += got;
      // Z_BUF_ERROR is accepted only if the call produced output. Without output it means no
      // progress, and going on could loop for ever.
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && got > 0)) {
        return Fail();
      } else if (rawEnd_ && got == 0 && z_.avail_in == 0) {
        return Fail();  // the data ends before the stream does
      }
    }
    // A mismatch returns -1 even though bytes are already in the buffer, so the caller must
    // discard them. A deflated entry read with exactly its own size may stop before the stream's
    // end mark, and the check then runs on the next call.
    if (ended_ && (crc_ != expectedCrc_ || produced_ != size_)) return Fail();
    return static_cast<int64_t>(done);
  }

 private:
  int64_t Fail() {
    failed_ = true;
    return -1;
  }

  zip_file* raw_ = nullptr;
  TradKeys keys_;
  z_stream z_{};
  // ended_ marks the end of the plain data, while rawEnd_ says only that libzip has no more input;
  // zlib may still hold output at that point.
  bool zInit_ = false, deflated_ = false, ended_ = false, rawEnd_ = false, failed_ = false;
  uint32_t expectedCrc_ = 0;
  uLong crc_ = 0;
  uint64_t size_ = 0, produced_ = 0;
  std::vector<uint8_t> block_;
};

// Defined here rather than in the header because the unique_ptr member needs the full TradReader
// type.
ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() {
  CloseEntry();
  if (archive_) zip_discard(archive_);
}

// Must be called while archive_ is still set, or the library's own message is left out.
void ZipArchive::Fail(const char* what) {
  error_ = what;
  if (archive_) {
    error_ += ": ";
    error_ += zip_strerror(archive_);
  }
}

bool ZipArchive::Open(const std::string& path, Mode mode) {
  CloseEntry();
  // Opening again drops an archive that is still open, along with its unwritten entries.
  if (archive_) zip_discard(archive_);
  archive_ = nullptr;
  mode_ = mode;
  const std::string file = NativePath(path);
  // Creation truncates only when the archive is closed: libzip writes a
  // temporary file beside the target and renames it into place.
  const int flags = mode == Mode::Create ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_RDONLY;
  int code = 0;
  archive_ = zip_open(file.c_str(), flags, &code);
  if (archive_) return true;
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to the error object, so it is copied before zip_error_fini releases it.
  error_ = zip_error_strerror(&error);
  zip_error_fini(&error);
  return false;
}

void ZipArchive::SetPassword(const std::string& password) { password_ = password; }

bool ZipArchive::AddEntry(const std::string& name, const void* data, size_t size, int level) {
  return AddEntry(name, data, size, EntryOptions{level, false, 0});
}

bool ZipArchive::AddEntry(const std::string& name, const void* data, size_t size, const EntryOptions& options) {
  const int level = options.level;
  if (!archive_ || mode_ != Mode::Create) return false;
  // libzip wants a non-null buffer even for an empty entry.
  static const char kEmpty = 0;
  // The final 0 tells libzip not to free the buffer, which stays the caller's and is read when the
  // archive is written.
  zip_source_t* source = zip_source_buffer(archive_, size ? data : &kEmpty, size, 0);
  if (!source) {
    Fail("zip_source_buffer");
    return false;
  }
  // On success the archive takes over the source; on failure it must be freed here. An entry with
  // the same name is replaced.
  const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    Fail("zip_file_add");
    return false;
  }
  // libzip takes 0 as its default level, so -1 and 0 give the same result; storing without
  // compression needs the store option.
  const zip_uint32_t compression = level < 0 ? 0 : static_cast<zip_uint32_t>(level);
  if (zip_set_file_compression(archive_, index, options.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                               options.store ? 0 : compression) != 0) {
    Fail("zip_set_file_compression");
    return false;
  }
  if (options.time != 0 && zip_file_set_mtime(archive_, static_cast<zip_uint64_t>(index), options.time, 0) != 0) {
    Fail("zip_file_set_mtime");
    return false;
  }
  if (!password_.empty() &&
      zip_file_set_encryption(archive_, index, ZIP_EM_TRAD_PKWARE, password_.c_str()) != 0) {
    Fail("zip_file_set_encryption");
    return false;
  }
  return true;
}

bool ZipArchive::Close() {
  CloseEntry();
  if (!archive_) return false;
  if (mode_ == Mode::ReadOnly) {
    zip_discard(archive_);
    archive_ = nullptr;
    return true;
  }
  if (zip_close(archive_) != 0) {
    // The message is fetched before the discard frees the archive. A failed zip_close leaves the
    // archive open, so it still has to be discarded.
    Fail("zip_close");
    zip_discard(archive_);
    archive_ = nullptr;
    return false;
  }
  archive_ = nullptr;
  return true;
}

int64_t ZipArchive::EntryCount() const { return archive_ ? zip_get_num_entries(archive_, 0) : -1; }

int64_t ZipArchive::EntrySize(int64_t index) const {
  if (!archive_ || index < 0) return -1;
  zip_stat_t st;
  zip_stat_init(&st);
  // The size field means something only if libzip has set its valid flag.
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return -1;
  return static_cast<int64_t>(st.size);
}

bool ZipArchive::OpenEntry(int64_t index) {
  CloseEntry();
  if (!archive_ || index < 0) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  const zip_uint64_t at = static_cast<zip_uint64_t>(index);
  const zip_uint64_t needed = ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_SIZE |
                              ZIP_STAT_MTIME;
  // TradReader needs the method, check sum, size and time, so an entry lacking one of them, or
  // using another encryption or compression, is left to libzip.
  if (!password_.empty() && zip_stat_index(archive_, at, 0, &st) == 0 && (st.valid & needed) == needed &&
      st.encryption_method == ZIP_EM_TRAD_PKWARE &&
      (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE)) {
    // This flag returns the bytes as they lie in the file, still encrypted and compressed,
    // starting with the 12-byte header.
    zip_file* raw = zip_fopen_index(archive_, at, ZIP_FL_ENCRYPTED);
    if (!raw) {
      Fail("zip_fopen_index");
      return false;
    }
    trad_ = std::make_unique<TradReader>();
    if (trad_->Start(raw, st, password_)) return true;
    // Destroying the reader also closes the raw handle.
    trad_.reset();
    error_ = "Wrong password provided";
    return false;
  }
  entry_ = zip_fopen_index_encrypted(archive_, static_cast<zip_uint64_t>(index), 0,
                                     password_.empty() ? nullptr : password_.c_str());
  if (!entry_) Fail("zip_fopen_index");
  return entry_ != nullptr;
}

int64_t ZipArchive::ReadEntry(void* buffer, size_t size) {
  // At most one of trad_ and entry_ is set, because OpenEntry clears both before it sets one.
  if (trad_) return trad_->Read(buffer, size);
  if (!entry_) return -1;
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  // zip_fread may return less than asked for, so the loop runs until the buffer is full or the
  // entry ends.
  while (done < size) {
    const zip_int64_t n = zip_fread(entry_, out + done, size - done);
    if (n < 0) {
      error_ = zip_file_strerror(entry_);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

// May be called with nothing open, and repeatedly, since both members are left empty.
void ZipArchive::CloseEntry() {
  trad_.reset();
  if (entry_) zip_fclose(entry_);
  entry_ = nullptr;
}

}  // namespace platform
