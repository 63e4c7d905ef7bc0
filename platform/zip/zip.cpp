#include "platform/zip.h"

#include <zip.h>

#include "platform/path.h"

namespace platform {

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() {
  CloseEntry();
  if (archive_) zip_discard(archive_);
}

void ZipArchive::Fail(const char* what) {
  error_ = what;
  if (archive_) {
    error_ += ": ";
    error_ += zip_strerror(archive_);
  }
}

bool ZipArchive::Open(const std::string& path, Mode mode) {
  CloseEntry();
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
  error_ = zip_error_strerror(&error);
  zip_error_fini(&error);
  return false;
}

void ZipArchive::SetPassword(const std::string& password) { password_ = password; }

bool ZipArchive::AddEntry(const std::string& name, const void* data, size_t size, int level) {
  if (!archive_ || mode_ != Mode::Create) return false;
  // libzip wants a non-null buffer even for an empty entry.
  static const char kEmpty = 0;
  zip_source_t* source = zip_source_buffer(archive_, size ? data : &kEmpty, size, 0);
  if (!source) {
    Fail("zip_source_buffer");
    return false;
  }
  const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    Fail("zip_file_add");
    return false;
  }
  const zip_uint32_t compression = level < 0 ? 0 : static_cast<zip_uint32_t>(level);
  if (zip_set_file_compression(archive_, index, ZIP_CM_DEFLATE, compression) != 0) {
    Fail("zip_set_file_compression");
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
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return -1;
  return static_cast<int64_t>(st.size);
}

bool ZipArchive::OpenEntry(int64_t index) {
  CloseEntry();
  if (!archive_ || index < 0) return false;
  entry_ = zip_fopen_index_encrypted(archive_, static_cast<zip_uint64_t>(index), 0,
                                     password_.empty() ? nullptr : password_.c_str());
  if (!entry_) Fail("zip_fopen_index");
  return entry_ != nullptr;
}

int64_t ZipArchive::ReadEntry(void* buffer, size_t size) {
  if (!entry_) return -1;
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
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

void ZipArchive::CloseEntry() {
  if (entry_) zip_fclose(entry_);
  entry_ = nullptr;
}

}  // namespace platform
