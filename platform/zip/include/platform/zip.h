#pragma once
// Password-protected zip archives, in place of the zip archive class the
// bar data store writes its data sets with.
//
// An archive is opened either to be created (an existing file is replaced
// when the archive is closed, so a failed write leaves the old file) or to
// be read. Entries are added from memory and read back by index. Entries
// written with a password use the zip format's traditional encryption,
// which every zip tool reads ("unzip -P"). A wrong password, a damaged file
// or a short entry is a failed result, never an exception.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

struct zip;
struct zip_file;

namespace platform {

class ZipArchive {
 public:
  enum class Mode { Create, ReadOnly };

  ZipArchive();
  ~ZipArchive();  // closes without writing when still open for creation
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // False when the file cannot be opened (ReadOnly: missing or not a zip
  // archive). The path goes through platform::NativePath.
  bool Open(const std::string& path, Mode mode);
  // The password of entries added or read from now on; empty for none.
  void SetPassword(const std::string& password);
  // Adds an entry holding `size` bytes at `data` (not copied: the bytes
  // must stay until Close). Level -1 is the default compression.
  bool AddEntry(const std::string& name, const void* data, size_t size, int level = -1);
  // The same with the entry's time (0: the time of writing) and, with
  // `store`, no compression at all.
  struct EntryOptions {
    int level = -1;
    bool store = false;
    time_t time = 0;
  };
  bool AddEntry(const std::string& name, const void* data, size_t size, const EntryOptions& options);
  // Writes the archive (Create) and closes it; false when writing failed.
  bool Close();

  int64_t EntryCount() const;  // -1 when not open
  // The size the archive states for entry `index` once read; -1 when
  // unknown. A damaged archive may state it wrongly: reads still check.
  int64_t EntrySize(int64_t index) const;
  // Opens entry `index` for reading with the password set.
  bool OpenEntry(int64_t index);
  // Reads up to `size` bytes of the open entry; the number read (less only
  // at the entry's end), -1 on a read error (wrong password, damage). The
  // check sum is tested when a read reaches the entry's end.
  int64_t ReadEntry(void* buffer, size_t size);
  // Closes the open entry.
  void CloseEntry();

  // The library's message of the last failure, for log lines.
  const std::string& LastError() const { return error_; }

 private:
  void Fail(const char* what);

  // Entries with the traditional encryption are deciphered and inflated
  // here in large blocks, which is many times faster than the library's
  // own byte-by-byte path; the check sum is still tested at the end.
  class TradReader;

  ::zip* archive_ = nullptr;
  ::zip_file* entry_ = nullptr;
  std::unique_ptr<TradReader> trad_;
  Mode mode_ = Mode::ReadOnly;
  std::string password_;
  std::string error_;
};

}  // namespace platform
