#pragma once
// CModuleVersion: the version record of a program or library file (its
// version note, see QNVersionNote.h), read once when the reader is made.
// Files without a note, or not ELF files, give an invalid reader with
// empty texts and version 0.0.0.0.
#include <cstdint>

#include "QNVersionNote.h"

class CModuleVersion {
 public:
  explicit CModuleVersion(const char* fileName);
  // Reads without the heap, into the caller's scratch buffer (the version
  // note and one extra zero byte must fit; kScratchSize always does): for
  // a crash handler. The buffer must outlive the reader.
  static constexpr uint32_t kScratchSize = (1u << 16) + 1;
  CModuleVersion(const char* fileName, uint8_t* scratch, uint32_t scratchSize);
  ~CModuleVersion() { Release(); }
  CModuleVersion(const CModuleVersion&) = delete;
  CModuleVersion& operator=(const CModuleVersion&) = delete;

  bool IsValid() const { return m_bValid; }
  void Release();

  bool GetFileVersion(uint16_t parts[4]) const;
  bool GetProductVersion(uint16_t parts[4]) const;
  bool GetFileFlags(uint32_t& value) const;
  bool GetFileOS(uint32_t& value) const;
  bool GetFileType(uint32_t& value) const;
  bool GetFileSubtype(uint32_t& value) const;
  // False without a buffer; otherwise the buffer is cleared and gets the
  // text cut to size - 2 characters.
  bool GetCompanyName(char* buffer, int size) const;
  bool GetProductName(char* buffer, int size) const;
  bool GetFileDescription(char* buffer, int size) const;
  bool GetPrivateBuild(char* buffer, int size) const;
  // "%d.%d.%d.%d" of the four parts, bounded by size.
  bool GetFileVersionString(char* buffer, int size) const;
  bool GetProductVersionString(char* buffer, int size) const;
  // The fixed record of the held block ("\").
  bool GetFixedInfo(qnversion::FixedInfo& info) const;
  // The string `name` of the first language: buffer of 520 characters,
  // empty when the string is missing.
  bool GetStringValue(const char* name, char* buffer) const;

 private:
  bool ReadVersionInfo();
  // The value of a query path in the held block: "\" the fixed record,
  // "\VarFileInfo\Translation" the translations, else a string.
  bool QueryValue(const char* path, const void*& value, uint32_t& length) const;

  char m_szFileName[520] = {};
  char m_szCompanyName[520] = {};
  char m_szProductName[520] = {};
  char m_szFileDescription[520] = {};
  char m_szPrivateBuild[520] = {};
  uint8_t* m_pVersionInfo = nullptr;
  uint32_t m_nVersionInfoSize = 0;
  uint8_t* m_pScratch = nullptr;  // the caller's buffer of the no-heap read
  uint32_t m_nScratchSize = 0;
  uint16_t m_wFileVersion[4] = {};
  uint16_t m_wProductVersion[4] = {};
  uint32_t m_dwFileFlags = 0;
  uint32_t m_dwFileOS = 0;
  uint32_t m_dwFileType = 0;
  uint32_t m_dwFileSubtype = 0;
  bool m_bValid = false;
};
