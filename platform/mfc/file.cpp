/*
 * Reads and writes files through C stdio, buffers archives over them and searches folders. A file
 * opened for writing with create and truncate is written to a temporary beside its target, which
 * takes the target's place once the stream is closed. An archive works in one direction over one
 * buffer and needs its file to outlive it; the whole-file helpers run it over memory first, so a
 * failed store leaves the disk alone. Reads, writes and closes report failure by throwing, while
 * Open returns FALSE and fills in the caller's exception. A folder search collects its matches at
 * once and then steps through them.
 */
#include "platform/mfc/file.h"
#include "platform/mfc/archivefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/path.h"
#include "platform/replacement.h"
#include "platform/sjis.h"

#include <QString>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

// Several errno values share one cause, so callers pass the raw errno along with the result.
int CauseOf(int err) {
  switch (err) {
    case ENOENT: return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return CFileException::badPath;
    case EMFILE:
    case ENFILE: return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return CFileException::accessDenied;
    case ENOSPC: return CFileException::diskFull;
    case EIO: return CFileException::hardIO;
    default: return CFileException::genericException;
  }
}

// The part of a Windows-style path after its last separator.
std::string LastComponent(const std::string& path) {
  // The scan must run forward: the second byte of a Shift-JIS character can have the value of a
  // backslash, and only its lead byte tells the two apart. "C:\a\b.txt" gives "b.txt", and a path
  // that ends in a separator gives an empty string.
  size_t cut = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i + 1;
  }
  return path.substr(cut);
}

// Only the last extension goes: "a.tar.gz" becomes "a.tar". A name whose only dot comes first,
// such as ".profile", is kept whole.
std::string WithoutExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A little-endian UTF-16 text as Shift-JIS.
std::string SjisFromUtf16(const std::string& raw) {
  // Two bytes make one unit, so an odd last byte is dropped. The unsigned casts below keep a byte
  // of 0x80 or more from spreading its sign into the other half.
  QString text(static_cast<qsizetype>(raw.size() / 2), Qt::Uninitialized);
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    text[static_cast<qsizetype>(i / 2)] =
        QChar(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8)));
  return platform::ToSjis(text);
}

}  // namespace

// ---- CTime

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value makes mktime work out itself whether daylight saving time applies to this
  // local time.
  tm.tm_isdst = -1;
  t_ = std::mktime(&tm);
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

std::tm CTime::Local() const {
  std::tm tm{};
  localtime_r(&t_, &tm);
  return tm;
}

CString CTime::Format(const char* format) const {
  std::tm tm = Local();
  char out[512];
  // strftime returns 0 when the result does not fit the buffer, which gives an empty string.
  size_t n = std::strftime(out, sizeof out, format ? format : "", &tm);
  return CString(out, static_cast<int>(n));
}

// ---- CFile

CFile::CFile() = default;

CFile::CFile(const char* path, UINT flags) {
  CFileException error;
  // A constructor that throws never reaches the destructor, so this relies on Open leaving no
  // stream behind when it fails.
  if (!Open(path, flags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, path);
}

CFile::~CFile() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  CommitReplacement();
}

bool CFile::CommitReplacement() {
  // Having nothing to replace counts as success, so Close does not throw for a file written in
  // place. Call this only after the stream is closed, or bytes still in its buffer would be
  // missing from the new file.
  if (!replacement_) return true;
  // The new file keeps the mode of the one it replaces.
  struct stat old {};
  const unsigned mode = ::stat(replacement_->target().c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  const bool done = replacement_->Commit(mode);
  replacement_.reset();
  return done;
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
  // Closing the earlier file may throw, and it also commits that file's replacement.
  if (fp_) Close();
  replacement_.reset();
  path_ = path ? path : "";
  flags_ = flags;
  // The low two bits hold the access mode; a value that is neither read nor write opens for both.
  int access = flags & 3;
  int oflags = O_CLOEXEC | (access == modeRead ? O_RDONLY : access == modeWrite ? O_WRONLY : O_RDWR);
  if (flags & modeCreate) oflags |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
  std::string native = platform::NativePath(path_.str());
  // A new file that replaces the old one is written beside it first.
  if (!path_.IsEmpty() && access != modeRead && (flags & modeCreate) && !(flags & modeNoTruncate)) {
    // A directory must be refused here, because the open below goes to the temporary and would not
    // notice it.
    struct stat target {};
    if (::stat(native.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
      if (error) *error = CFileException(CauseOf(EISDIR), EISDIR, path);
      return FALSE;
    }
    replacement_ = std::make_unique<platform::ReplacementFile>(native);
    if (replacement_->failed()) {
      // errno is copied first, since destroying the replacement may change it.
      const int cause = errno;
      replacement_.reset();
      if (error) *error = CFileException(CauseOf(cause), cause, path);
      return FALSE;
    }
    native = replacement_->temporary();
    // From here on open addresses the temporary, which must already exist; it is not created by
    // this call.
    oflags &= ~(O_CREAT | O_TRUNC);
  }
  // An empty path fails as a missing file without a system call, setting errno for the shared
  // branch below.
  int fd = path_.IsEmpty() ? (errno = ENOENT, -1) : ::open(native.c_str(), oflags, 0644);
  if (fd < 0) {
    if (error) *error = CFileException(CauseOf(errno), errno, path);
    replacement_.reset();
    return FALSE;
  }
  // fdopen does not truncate with "wb", so the flags given to open alone decide whether old
  // contents survive.
  fp_ = ::fdopen(fd, access == modeRead ? "rb" : access == modeWrite ? "wb" : "r+b");
  if (!fp_) {
    ::close(fd);
    if (error) *error = CFileException(CFileException::genericException, errno, path);
    replacement_.reset();
    return FALSE;
  }
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (!fp_) AfxThrowFileException(CFileException::genericException, EBADF, path_);
  size_t n = std::fread(buffer, 1, count, fp_);
  // A short count alone just means the end of the file; only the stream's error flag makes it a
  // failure.
  if (n < count && std::ferror(fp_)) AfxThrowFileException(CFileException::hardIO, errno, path_);
  return static_cast<UINT>(n);
}

void CFile::Write(const void* buffer, UINT count) {
  if (!fp_) AfxThrowFileException(CFileException::genericException, EBADF, path_);
  // fwrite may only fill the stream's buffer, so a full disk can also show up later, in Close.
  if (count && std::fwrite(buffer, 1, count, fp_) != count)
    AfxThrowFileException(errno == ENOSPC ? CFileException::diskFull : CFileException::hardIO, errno, path_);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (!fp_) AfxThrowFileException(CFileException::genericException, EBADF, path_);
  int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  if (::fseeko(fp_, static_cast<off_t>(offset), whence) != 0)
    AfxThrowFileException(CFileException::badSeek, errno, path_);
  return GetPosition();
}

ULONGLONG CFile::GetPosition() const {
  if (!fp_) return 0;
  off_t at = ::ftello(fp_);
  return at < 0 ? 0 : static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
  if (!fp_) return 0;
  // Bytes still in the stream's buffer are not in the size fstat reports, so they are written out
  // first.
  std::fflush(fp_);
  struct stat st;
  return ::fstat(::fileno(fp_), &st) == 0 ? static_cast<ULONGLONG>(st.st_size) : 0;
}

void CFile::SetLength(ULONGLONG length) {
  if (!fp_) AfxThrowFileException(CFileException::genericException, EBADF, path_);
  // Buffered bytes written after the cut could lengthen the file again, so they go out before it.
  std::fflush(fp_);
  if (::ftruncate(::fileno(fp_), static_cast<off_t>(length)) != 0)
    AfxThrowFileException(CauseOf(errno), errno, path_);
}

void CFile::Flush() {
  if (fp_) std::fflush(fp_);
}

void CFile::Close() {
  if (!fp_) return;
  int r = std::fclose(fp_);
  // The stream is gone even when fclose fails, so the pointer is cleared before anything can throw
  // and the destructor does not close it twice.
  fp_ = nullptr;
  if (r != 0) {
    const int cause = errno;
    replacement_.reset();  // a file not written whole does not replace the old one
    AfxThrowFileException(CauseOf(cause), cause, path_);
  }
  if (!CommitReplacement()) AfxThrowFileException(CFileException::hardIO, errno, path_);
}

void CFile::Abort() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  CommitReplacement();
}

CString CFile::GetFileName() const { return CString(LastComponent(path_.str())); }
CString CFile::GetFileTitle() const { return CString(WithoutExtension(LastComponent(path_.str()))); }

void CFile::Remove(const char* path) {
  std::string native = platform::NativePath(path ? path : "");
  if (::unlink(native.c_str()) != 0) AfxThrowFileException(CauseOf(errno), errno, path);
}

void CFile::Rename(const char* from, const char* to) {
  std::string a = platform::NativePath(from ? from : ""), b = platform::NativePath(to ? to : "");
  if (::rename(a.c_str(), b.c_str()) != 0) AfxThrowFileException(CauseOf(errno), errno, from);
}

// ---- CStdioFile

BOOL CStdioFile::ReadString(CString& line) {
  line.Empty();
  if (!fp_) return FALSE;
  std::string& s = line.str();
  int c;
  bool any = false;
  while ((c = std::fgetc(fp_)) != EOF) {
    any = true;
    if (c == '\n') break;
    s += static_cast<char>(c);
  }
  // Dropping the carriage return makes CRLF and LF lines read alike.
  if (!s.empty() && s.back() == '\r') s.pop_back();
  // An empty line returns TRUE with empty text, and so does a last line without a newline return
  // TRUE; FALSE means no byte was left.
  return any ? TRUE : FALSE;
}

void CStdioFile::WriteString(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    // In text mode a bare newline gains a carriage return and an existing pair is kept: "a\nb\r\n"
    // is written as "a\r\nb\r\n".
    if (*p == '\n' && (flags_ & typeText) && (p == text || p[-1] != '\r')) out += '\r';
    out += *p;
  }
  Write(out.data(), static_cast<UINT>(out.size()));
}

// ---- CArchive

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : file_(file), loading_(mode & load), cap_(static_cast<size_t>(std::max(bufferSize, 128))) {
  // The capacity is at least 128, so a zero or negative size still leaves Fill and Write room to
  // make progress.
  buf_.resize(cap_);
}

// An exception must not leave a destructor, so a failed last flush is lost here. Call Close to
// learn of it.
CArchive::~CArchive() {
  if (!loading_ && file_) {
    try {
      Flush();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

void CArchive::Fill() {
  // Unread bytes are never overwritten. If the buffer is still empty after a refill, the file has
  // ended, which is what Read tests.
  if (pos_ < size_) return;
  pos_ = 0;
  size_ = file_ ? file_->Read(buf_.data(), static_cast<UINT>(cap_)) : 0;
}

BOOL CArchive::IsBufferEmpty() const {
  if (pos_ < size_) return FALSE;
  return !file_ || file_->GetPosition() >= file_->GetLength();
}

ULONGLONG CArchive::GetBytesLeft() const {
  if (!loading_) return 0;
  ULONGLONG buffered = pos_ < size_ ? size_ - pos_ : 0;
  if (!file_) return buffered;
  ULONGLONG length = file_->GetLength(), at = file_->GetPosition();
  // The file's position already lies behind the buffered bytes, so the parts do not overlap. With
  // 1000 bytes in the file, 128 buffered and 28 of them consumed, this gives 100 + 872 = 972.
  return buffered + (length > at ? length - at : 0);
}

UINT CArchive::Read(void* buffer, UINT count) {
  if (!loading_) AfxThrowArchiveException(CArchiveException::writeOnly);
  char* out = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    Fill();
    // The end of the file gives a short count, not an exception, so callers compare the result
    // with what they asked for.
    if (pos_ >= size_) break;
    size_t n = std::min<size_t>(count - done, size_ - pos_);
    std::memcpy(out + done, buf_.data() + pos_, n);
    pos_ += n;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CArchive::Write(const void* buffer, UINT count) {
  if (loading_) AfxThrowArchiveException(CArchiveException::readOnly);
  const char* in = static_cast<const char*>(buffer);
  while (count > 0) {
    // A full buffer is flushed only when more bytes follow. With a capacity of 128, 300 bytes
    // cause two flushes and leave 44 waiting.
    if (size_ == cap_) Flush();
    size_t n = std::min<size_t>(count, cap_ - size_);
    std::memcpy(buf_.data() + size_, in, n);
    size_ += n;
    in += n;
    count -= static_cast<UINT>(n);
  }
}

void CArchive::Flush() {
  if (loading_ || !file_ || size_ == 0) return;
  size_t n = size_;
  // The buffer is marked empty before the write, so if that throws, the destructor does not send
  // the same bytes again.
  size_ = 0;
  file_->Write(buf_.data(), static_cast<UINT>(n));
}

void CArchive::Close() {
  Flush();
  // The file is only detached, not closed; that stays with its owner.
  file_ = nullptr;
}

BOOL CArchive::ReadString(CString& line) {
  line.Empty();
  std::string& s = line.str();
  char c;
  bool any = false;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    s += c;
  }
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return any ? TRUE : FALSE;
}

void CArchive::WriteString(const char* text) {
  // Neither a length nor a terminator is stored, so ReadString finds the end only if the text
  // carries its own newline.
  if (text) Write(text, static_cast<UINT>(std::strlen(text)));
}

// Small counts take one byte; the top values announce a wider form. 200 is a single byte, 300 is
// 0xFF and a word, and 70000 is 0xFF, 0xFFFF and 32 bits. 0xFFFE itself takes the longest form,
// because ReadCount gives that word another meaning.
void CArchive::WriteCount(DWORD count) {
  if (count < 0xFF) {
    *this << static_cast<BYTE>(count);
  } else if (count < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(count);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<UINT>(count);
  }
}

DWORD CArchive::ReadCount() {
  BYTE b;
  *this >> b;
  if (b < 0xFF) return b;
  WORD w;
  *this >> w;
  if (w < 0xFFFE) return w;
  if (w == 0xFFFE) return 0xFFFFFFFE;  // marks a UTF-16 string
  UINT d;
  *this >> d;
  return d;
}

CArchive& CArchive::operator<<(const CString& s) {
  WriteCount(static_cast<DWORD>(s.GetLength()));
  Write(s.GetString(), static_cast<UINT>(s.GetLength()));
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  DWORD n = ReadCount();
  bool wide = n == 0xFFFFFFFE;
  // After the marker comes the real count, in UTF-16 units: a count of 3 means 6 bytes.
  if (wide) n = ReadCount();
  size_t bytes = static_cast<size_t>(n) * (wide ? 2 : 1);
  // Checking before the allocation keeps a damaged count from asking for gigabytes of memory.
  if (bytes > GetBytesLeft()) AfxThrowArchiveException(CArchiveException::endOfFile);
  std::string raw(bytes, '\0');
  if (Read(raw.data(), static_cast<UINT>(bytes)) != bytes) AfxThrowArchiveException(CArchiveException::endOfFile);
  if (!wide) {
    s = CString(std::move(raw));
    return *this;
  }
  s = CString(SjisFromUtf16(raw));
  return *this;
}

CArchive& CArchive::operator>>(long& v) {
  // The archive holds 32 bits whatever the width of long; the signed type keeps -1 as -1.
  int32_t x;
  Get(x);
  v = x;
  return *this;
}

CArchive& CArchive::operator>>(unsigned long& v) {
  // The unsigned type keeps 0xFFFFFFFF from turning into a huge value where long is wider.
  uint32_t x;
  Get(x);
  v = x;
  return *this;
}

CArchive& CArchive::operator>>(bool& v) {
  BYTE b;
  Get(b);
  v = b != 0;
  return *this;
}

// ---- writing a user file whole

namespace {

// A CFile over bytes in memory: an archive is written here first, so that
// the file on disk is replaced in one step, or read from bytes kept aside.
class MemoryFile : public CFile {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::string contents) : bytes(std::move(contents)) {}
  UINT Read(void* buffer, UINT count) override {
    // Read and Write keep the position within the contents, so this subtraction cannot wrap; at
    // the end it yields 0.
    const size_t n = std::min<size_t>(count, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    return static_cast<UINT>(n);
  }
  void Write(const void* buffer, UINT count) override {
    bytes.append(static_cast<const char*>(buffer), count);
    at = bytes.size();
  }
  ULONGLONG GetPosition() const override { return at; }
  ULONGLONG GetLength() const override { return bytes.size(); }
  void Flush() override {}
  // The contents stay available after closing, and WriteArchiveBytes takes them from here.
  void Close() override {}
  std::string bytes;
  size_t at = 0;
};

}  // namespace

BOOL WriteArchiveBytes(std::string& bytes, const std::function<void(CArchive&)>& write) {
  MemoryFile memory;
  try {
    CArchive archive(&memory, CArchive::store);
    write(archive);
    // Closing inside the try lets a failed flush be reported; the archive's destructor would
    // swallow it. The caller's bytes change only after this succeeds.
    archive.Close();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  bytes = std::move(memory.bytes);
  return TRUE;
}

BOOL ReadArchiveBytes(const std::string& bytes, const std::function<void(CArchive&)>& read) {
  MemoryFile memory(bytes);
  try {
    CArchive archive(&memory, CArchive::load);
    // What the callback stored before an exception stays as it is, so on FALSE the caller must not
    // rely on its results.
    read(archive);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL WriteArchiveFile(const char* path, const std::function<void(CArchive&)>& write, unsigned mode) {
  std::string bytes;
  if (!WriteArchiveBytes(bytes, write)) return FALSE;
  return platform::ReplaceFileContents(platform::NativePath(path ? path : ""), bytes, mode) ? TRUE : FALSE;
}

// ---- CFileFind

namespace {

bool WildMatch(const char* pattern, const char* name) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      while (pattern[1] == '*') ++pattern;
      // The star tries every remaining tail, the empty one included. For "*.txt" and "A.TXT" the
      // tail "A.TXT" fails and ".TXT" matches, as ASCII letters are compared without case.
      for (const char* rest = name;; ++rest) {
        if (WildMatch(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    if (*pattern == '?') continue;
    char a = *pattern, b = *name;
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return *name == 0;
}

}  // namespace

BOOL CFileFind::FindFile(const char* pattern, DWORD) {
  Close();
  std::string full = pattern && *pattern ? pattern : "*.*";
  std::string name = LastComponent(full);
  std::string folder = full.substr(0, full.size() - name.size());
  // The folder keeps its separator for opening, while the root loses it because GetFilePath adds
  // one: "C:\dir\*.txt" leaves "C:\dir".
  root_ = folder.empty() ? CString() : CString(folder.substr(0, folder.size() - 1));
  // "*.*" matches names without a dot as well.
  if (name == "*.*") name = "*";
  std::string native = platform::NativePath(folder.empty() ? "." : folder);
  bool wild = name.find_first_of("*?") != std::string::npos;
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return FALSE;
  while (dirent* e = ::readdir(dir)) {
    // Even a plain name is looked up in the listing, so that "README.TXT" finds "readme.txt" on a
    // case-sensitive file system.
    bool match = wild ? WildMatch(name.c_str(), e->d_name) : ::strcasecmp(name.c_str(), e->d_name) == 0;
    if (!match) continue;
    struct stat st{};
    std::string path = platform::JoinPath(native, e->d_name);
    // Entries that cannot be examined, such as dangling links, are left out.
    if (::stat(path.c_str(), &st) != 0) continue;
    found_.push_back({e->d_name, S_ISDIR(st.st_mode), static_cast<ULONGLONG>(st.st_size), st.st_mtime});
  }
  ::closedir(dir);
  // readdir promises no order, so sorting makes the results repeatable.
  std::sort(found_.begin(), found_.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return found_.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (next_ >= found_.size()) return FALSE;
  current_ = static_cast<long>(next_++);
  // The result tells whether another entry follows, not whether this one is valid. With two
  // matches the calls return TRUE and then FALSE, and both entries must be used, so callers handle
  // the current entry before testing the result.
  return next_ < found_.size() ? TRUE : FALSE;
}

void CFileFind::Close() {
  found_.clear();
  root_.Empty();
  next_ = 0;
  // -1 means no current entry: until FindNextFile is called, the getters answer with empty values.
  current_ = -1;
}

CString CFileFind::GetFileName() const { return current_ < 0 ? CString() : CString(found_[current_].name); }

CString CFileFind::GetFilePath() const {
  if (current_ < 0) return CString();
  return root_.IsEmpty() ? GetFileName() : root_ + "\\" + GetFileName();
}

CString CFileFind::GetFileTitle() const { return CString(WithoutExtension(GetFileName().str())); }
ULONGLONG CFileFind::GetLength() const { return current_ < 0 ? 0 : found_[current_].size; }
BOOL CFileFind::IsDirectory() const { return current_ >= 0 && found_[current_].dir; }
// The search does not filter these two out, so a caller that descends into folders must skip them
// or it would never finish.
BOOL CFileFind::IsDots() const {
  return current_ >= 0 && (found_[current_].name == "." || found_[current_].name == "..");
}
BOOL CFileFind::GetLastWriteTime(CTime& time) const {
  if (current_ < 0) return FALSE;
  time = CTime(found_[current_].mtime);
  return TRUE;
}
