#pragma once
// Files, archives, file search and times.
//
// Paths are Windows-style and go through platform::NativePath ('\\' to '/',
// components matched case-insensitively). CFile's constructor with a path
// and Read/Write/Seek throw CFileException*; Open reports failure as FALSE.
//
// CArchive writes the window-class library's binary layout, little-endian:
// BYTE/char 1 byte, WORD/short 2, int/LONG/DWORD/UINT/float 4, double and
// 64-bit ints 8. A CString is its length then its bytes: lengths below 255
// as one byte, then 0xFF + WORD below 0xFFFE, then 0xFF 0xFFFF + DWORD.
// Reading also takes the UTF-16 form (0xFF 0xFFFE and a length of its own)
// and turns it into Shift-JIS. Reading past the end throws
// CArchiveException* (endOfFile), also for a string whose stored length
// runs past the end (checked before anything is allocated).
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"

namespace platform {
class ReplacementFile;
}

class CTime {
 public:
  CTime() = default;
  CTime(time_t t) : t_(t) {}
  // Local time; out-of-range fields are normalised as mktime does.
  CTime(int year, int month, int day, int hour, int minute, int second);
  static CTime GetCurrentTime();
  time_t GetTime() const { return t_; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  int GetDayOfWeek() const { return Local().tm_wday + 1; }  // 1 = Sunday
  // strftime conversions, local time.
  CString Format(const char* format) const;
  friend auto operator<=>(const CTime&, const CTime&) = default;

 private:
  std::tm Local() const;
  time_t t_ = 0;
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile();
  CFile(const char* path, UINT flags);  // throws CFileException*
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG length);
  virtual void Flush();
  // A file opened with modeCreate (and no modeNoTruncate) for writing is
  // written beside the old one and takes its place here, or when the object
  // goes: a crash while it is written leaves the old file whole.
  virtual void Close();
  void Abort();  // closes (and puts a new file in place) without throwing
  bool IsOpen() const { return fp_ != nullptr; }
  CString GetFilePath() const { return path_; }
  CString GetFileName() const;
  CString GetFileTitle() const;

  static void Remove(const char* path);                    // throws
  static void Rename(const char* from, const char* to);  // throws

 protected:
  std::FILE* fp_ = nullptr;
  UINT flags_ = 0;
  CString path_;

 private:
  // Puts the written file in its place; false when that failed.
  bool CommitReplacement();
  // The file written in place of the path's, while one is.
  std::unique_ptr<platform::ReplacementFile> replacement_;
};

// Text lines. In text mode "\n" is written as "\r\n", and lines read lose
// their "\n" and a "\r" before it.
class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile() = default;
  CStdioFile(const char* path, UINT flags) : CFile(path, flags) {}
  // FALSE at the end of the file.
  virtual BOOL ReadString(CString& line);
  virtual void WriteString(const char* text);
};

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };
  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return loading_; }
  BOOL IsStoring() const { return !loading_; }
  // True when nothing more is left to read.
  BOOL IsBufferEmpty() const;
  // Loading: the bytes still to be read (buffered and in the file), so
  // that a reader can check a stored count or length before it allocates.
  ULONGLONG GetBytesLeft() const;
  CFile* GetFile() const { return file_; }
  void Flush();
  void Close();
  void Abort() { file_ = nullptr; }

  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // A line up to "\n" (dropped, with a "\r" before it); FALSE at the end.
  BOOL ReadString(CString& line);
  void WriteString(const char* text);
  // The length prefix of a CString.
  void WriteCount(DWORD count);
  DWORD ReadCount();

  CArchive& operator<<(BYTE v) { return Put(v); }
  CArchive& operator<<(char v) { return Put(v); }
  CArchive& operator<<(WORD v) { return Put(v); }
  CArchive& operator<<(short v) { return Put(v); }
  CArchive& operator<<(int v) { return Put(static_cast<int32_t>(v)); }
  CArchive& operator<<(UINT v) { return Put(v); }
  CArchive& operator<<(long v) { return Put(static_cast<int32_t>(v)); }
  CArchive& operator<<(unsigned long v) { return Put(static_cast<uint32_t>(v)); }
  CArchive& operator<<(float v) { return Put(v); }
  CArchive& operator<<(double v) { return Put(v); }
  CArchive& operator<<(long long v) { return Put(static_cast<int64_t>(v)); }
  CArchive& operator<<(unsigned long long v) { return Put(static_cast<uint64_t>(v)); }
  CArchive& operator<<(bool v) { return Put(static_cast<BYTE>(v ? 1 : 0)); }
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(const char* s) { return *this << CString(s); }

  CArchive& operator>>(BYTE& v) { return Get(v); }
  CArchive& operator>>(char& v) { return Get(v); }
  CArchive& operator>>(WORD& v) { return Get(v); }
  CArchive& operator>>(short& v) { return Get(v); }
  CArchive& operator>>(int& v) { return Get(v); }
  CArchive& operator>>(UINT& v) { return Get(v); }
  CArchive& operator>>(long& v);
  CArchive& operator>>(unsigned long& v);
  CArchive& operator>>(float& v) { return Get(v); }
  CArchive& operator>>(double& v) { return Get(v); }
  CArchive& operator>>(long long& v) { return Get(v); }
  CArchive& operator>>(unsigned long long& v) { return Get(v); }
  CArchive& operator>>(bool& v);
  CArchive& operator>>(CString& s);

  CObject* m_pDocument = nullptr;

 private:
  template <typename T>
  CArchive& Put(T v) {
    Write(&v, sizeof v);
    return *this;
  }
  template <typename T>
  CArchive& Get(T& v) {
    if (Read(&v, sizeof v) != sizeof v) AfxThrowArchiveException(CArchiveException::endOfFile);
    return *this;
  }
  void Fill();

  CFile* file_;
  bool loading_;
  std::vector<char> buf_;
  size_t pos_ = 0;   // next byte of buf_ to read
  size_t size_ = 0;  // bytes in buf_ (loading) / pending (storing)
  size_t cap_;
};

// Files of a folder matching a pattern with * and ? (case-insensitive).
class CFileFind : public CObject {
  DECLARE_DYNAMIC(CFileFind)
 public:
  CFileFind() = default;
  ~CFileFind() override = default;
  // "folder\\*.txt"; null or empty means "*.*" in the working folder.
  virtual BOOL FindFile(const char* pattern = nullptr, DWORD flags = 0);
  // Steps to the next match; FALSE when it was the last one (its data
  // stays readable).
  virtual BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetFileTitle() const;
  CString GetRoot() const { return root_; }
  ULONGLONG GetLength() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  BOOL GetLastWriteTime(CTime& time) const;

 private:
  struct Entry {
    std::string name;
    bool dir;
    ULONGLONG size;
    time_t mtime;
  };
  std::vector<Entry> found_;
  CString root_;
  size_t next_ = 0;
  long current_ = -1;
};
