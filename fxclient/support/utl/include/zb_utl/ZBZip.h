#pragma once
// Packing a whole folder into a zip archive and unpacking one into a folder,
// for the automatic-trading screens' export and import of settings. Entry
// names are paths relative to the archive's folder written with
// backslashes; folder entries end with a backslash and carry no data.
// Entries keep the last-write time (local time) and the file attributes.
#include <cstdint>
#include <string>
#include <vector>

// Creates "<parent>\<folder name>.zip" beside `folder` (given without a
// trailing backslash) holding the folder and everything below it, names
// starting with '.' left out. 1 when the archive was made, 0 when it could
// not be created.
int ZipFolder(const char* folder);
// Extracts every entry below `folder` (made with its parents). 1 when every
// entry was extracted; 0 for a missing or empty archive and for a failed
// entry (which ends the extraction). Before anything is written every
// entry is checked: an entry named with ".." or an absolute name, a link
// entry, or entries declaring more bytes than the folder's disk has free
// give 0 with nothing written. No link on disk is followed.
int UnzipFolder(const char* archive, const char* folder);
// The entry names of an archive as stored (backslashes for separators);
// false when it cannot be read.
bool ListZipEntries(const char* archive, std::vector<std::string>* names);

class CZipper {
 public:
  CZipper() = default;
  virtual ~CZipper();
  CZipper(const CZipper&) = delete;
  CZipper& operator=(const CZipper&) = delete;

  bool OpenZip(const char* archive);
  bool AddFolderToZip(const char* folder);
  bool AddFileToZip(const char* file);
  void CloseZip();

 private:
  bool AddEntry(const std::string& entry, const std::string& path, bool folder);

  void* zip_ = nullptr;
  std::string root_;  // the archive's folder, ending with a backslash
  int files_ = 0, folders_ = 0;
  int64_t bytes_ = 0;
};

class CUnzipper {
 public:
  CUnzipper() = default;
  virtual ~CUnzipper();
  CUnzipper(const CUnzipper&) = delete;
  CUnzipper& operator=(const CUnzipper&) = delete;

  bool OpenZip(const char* archive);
  // 1 when every entry was extracted below `folder`, else 0.
  int UnzipTo(const char* folder);
  void CloseZip();

 private:
  bool Admissible(const std::string& folder);
  bool ExtractCurrent(const std::string& folder, bool* refused);

  void* unzip_ = nullptr;
  bool empty_ = false;  // an archive without entries, which minizip will not open
  std::string output_;  // the archive's path without its extension
};
