// The version reader: finds the version note among the sections of an ELF
// file and answers from its description (see QNVersionNote.h).
#include "ModuleVersion.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads exactly `size` bytes at `offset`.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
  uint8_t* p = static_cast<uint8_t*>(out);
  // pread may deliver fewer bytes than asked, so the loop continues from where it stopped. A
  // result of 0 means the file ended early and counts as a failure, like an error.
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The header's kScratchSize is this limit plus one byte for the ending zero, so the two must
// change together.
constexpr size_t kMaxNote = 1 << 16;  // a version note is small; larger sections are not ours

// Finds the file's version note and moves its description to the start of
// `out` (room for `room` bytes); returns its size, 0 when the file has none.
// Uses neither the heap nor stdio, so that a crash handler can call it.
size_t FindVersionNote(const char* path, uint8_t* out, size_t room) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t found = 0;
  Elf64_Ehdr eh{};
  // The section table is used only if the file is 64-bit ELF and its entries have the size of
  // Elf64_Shdr, since the loop below steps by that size. The cap of 4096 sections bounds the work
  // on a damaged header.
  if (ReadAt(fd, 0, &eh, sizeof eh) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
      eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_shentsize == sizeof(Elf64_Shdr) && eh.e_shnum > 0 &&
      eh.e_shnum < 4096) {
    for (unsigned i = 0; i < eh.e_shnum && found == 0; ++i) {
      Elf64_Shdr sh{};
      if (!ReadAt(fd, eh.e_shoff + i * sizeof sh, &sh, sizeof sh)) break;
      // Twelve bytes are one note header, the least that can hold a note. NOBITS sections occupy
      // no space in the file. Other section types are not filtered out, so ordinary code or data
      // is walked as notes too, and the bounds checks below must hold for arbitrary bytes.
      if (sh.sh_size < 12 || sh.sh_size > kMaxNote || sh.sh_size > room || sh.sh_type == SHT_NOBITS) continue;
      const size_t size = sh.sh_size;
      if (!ReadAt(fd, sh.sh_offset, out, size)) continue;
      // Walk the notes of the section: name size, description size, type.
      size_t at = 0;
      while (at + 12 <= size) {
        uint32_t nameSize, descSize, type;
        // Copied bytewise because the caller's buffer may have any alignment.
        std::memcpy(&nameSize, &out[at], 4);
        std::memcpy(&descSize, &out[at + 4], 4);
        std::memcpy(&type, &out[at + 8], 4);
        // Name and description are padded to multiples of four: a name of 5 bytes at offset 12
        // takes 8, so the description starts at 20. A nameSize near the 32-bit maximum wraps to a
        // small number in this rounding, which is why the next line compares the raw sizes with
        // the section size first.
        const size_t nameAt = at + 12, descAt = nameAt + ((nameSize + 3u) & ~3u);
        if (nameSize > size || descSize > size || descAt + descSize > size) break;
        if (type == qnversion::kNoteType && nameSize == sizeof qnversion::kNoteOwner &&
            std::memcmp(&out[nameAt], qnversion::kNoteOwner, nameSize) == 0) {
          // Source and target lie in the same buffer and can overlap, so memcpy would not do.
          std::memmove(out, out + descAt, descSize);
          // An empty description leaves this at 0, and the search goes on with the next section.
          found = descSize;
          break;
        }
        at = descAt + ((descSize + 3u) & ~3u);
      }
    }
  }
  ::close(fd);
  // Even when this is 0, `out` may have been overwritten by the sections that were tried.
  return found;
}

// Copies at most size - 1 characters and ends the text.
void CopyBounded(char* out, size_t size, const char* text) {
  size_t n = 0;
  while (text[n] && n + 1 < size) {
    out[n] = text[n];
    ++n;
  }
  out[n] = '\0';
}

// Writes four lowercase digits, 0x409 as "0409", and moves the caller's pointer past them without
// ending the text.
void PutHex4(char*& p, unsigned value) {
  static const char kHex[] = "0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHex[(value >> shift) & 0xF];
}

bool CopyText(const char* text, char* buffer, int size) {
  if (!buffer) return false;
  if (size <= 0) return true;
  std::memset(buffer, 0, static_cast<size_t>(size));
  // The buffer is already zeroed, so at least two zero bytes follow the text: a size of 10 keeps 8
  // characters, and a size of 1 or 2 gives an empty text.
  if (size > 2) std::strncpy(buffer, text, static_cast<size_t>(size - 2));
  return true;
}

bool FormatVersion(const uint16_t parts[4], char* buffer, int size) {
  if (!buffer) return false;
  if (size <= 0) return true;
  std::memset(buffer, 0, static_cast<size_t>(size));
  std::snprintf(buffer, static_cast<size_t>(size), "%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
  return true;
}

}  // namespace

// A null name leaves m_szFileName empty, which ReadVersionInfo turns into an invalid reader. Names
// over 519 characters are cut.
CModuleVersion::CModuleVersion(const char* fileName) {
  if (fileName) CopyBounded(m_szFileName, sizeof m_szFileName, fileName);
  m_bValid = ReadVersionInfo();
}

// With a null scratch the reader takes the heap branch of ReadVersionInfo, so a caller that must
// avoid the heap has to pass a real buffer.
CModuleVersion::CModuleVersion(const char* fileName, uint8_t* scratch, uint32_t scratchSize)
    : m_pScratch(scratch), m_nScratchSize(scratch ? scratchSize : 0) {
  if (fileName) CopyBounded(m_szFileName, sizeof m_szFileName, fileName);
  m_bValid = ReadVersionInfo();
}

// Frees the block only if it came from the heap; the scratch buffer stays the caller's. Calling it
// again does no harm, as the destructor does after an explicit call. Later block queries fail, but
// the numbers and texts copied at construction remain, and so does IsValid.
void CModuleVersion::Release() {
  if (m_pVersionInfo != m_pScratch) std::free(m_pVersionInfo);
  m_pVersionInfo = nullptr;
  m_nVersionInfoSize = 0;
}

// Loads the block first and then decodes it, because GetFixedInfo and GetStringValue read through
// m_pVersionInfo. A block that fails the fixed-record check stays held until Release, although the
// reader is invalid.
bool CModuleVersion::ReadVersionInfo() {
  if (!m_szFileName[0]) return false;
  if (m_pScratch) {
    // The block is the caller's buffer, ended by one zero byte.
    if (m_nScratchSize < 2) return false;
    const size_t size = FindVersionNote(m_szFileName, m_pScratch, m_nScratchSize - 1u);
    if (size == 0) return false;
    m_pScratch[size] = 0;
    m_pVersionInfo = m_pScratch;
    m_nVersionInfoSize = static_cast<uint32_t>(size);
  } else {
    std::vector<uint8_t> scratch(kMaxNote);
    const size_t size = FindVersionNote(m_szFileName, scratch.data(), scratch.size());
    if (size == 0) return false;
    // The zeroed extra byte ends the last string, as the explicit write does in the scratch
    // branch. QueryValue relies on it for strlen.
    m_pVersionInfo = static_cast<uint8_t*>(std::calloc(size + 1, 1));
    if (!m_pVersionInfo) return false;
    std::memcpy(m_pVersionInfo, scratch.data(), size);
    m_nVersionInfoSize = static_cast<uint32_t>(size);
  }
  qnversion::FixedInfo fixed{};
  if (!GetFixedInfo(fixed)) return false;
  // Each 32-bit word holds two parts, the high half first: 0x00010002 and 0x00030004 give 1.2.3.4.
  m_wFileVersion[0] = static_cast<uint16_t>(fixed.fileVersionMS >> 16);
  m_wFileVersion[1] = static_cast<uint16_t>(fixed.fileVersionMS & 0xFFFF);
  m_wFileVersion[2] = static_cast<uint16_t>(fixed.fileVersionLS >> 16);
  m_wFileVersion[3] = static_cast<uint16_t>(fixed.fileVersionLS & 0xFFFF);
  m_wProductVersion[0] = static_cast<uint16_t>(fixed.productVersionMS >> 16);
  m_wProductVersion[1] = static_cast<uint16_t>(fixed.productVersionMS & 0xFFFF);
  m_wProductVersion[2] = static_cast<uint16_t>(fixed.productVersionLS >> 16);
  m_wProductVersion[3] = static_cast<uint16_t>(fixed.productVersionLS & 0xFFFF);
  m_dwFileFlags = fixed.fileFlags;
  m_dwFileOS = fixed.fileOS;
  m_dwFileType = fixed.fileType;
  m_dwFileSubtype = fixed.fileSubtype;
  // The results are ignored on purpose of validity: a missing string leaves its field empty and
  // the reader valid. GetStringValue assumes 520 bytes, so these fields must keep that size.
  GetStringValue("CompanyName", m_szCompanyName);
  GetStringValue("FileDescription", m_szFileDescription);
  GetStringValue("ProductName", m_szProductName);
  GetStringValue("PrivateBuild", m_szPrivateBuild);
  return true;
}

// The block holds the fixed record, a 4-byte count, that many translations and then the strings.
// On success `value` points into the block, so it is valid only until Release or the end of the
// scratch buffer.
bool CModuleVersion::QueryValue(const char* path, const void*& value, uint32_t& length) const {
  if (!m_pVersionInfo || !path) return false;
  constexpr size_t kFixed = sizeof(qnversion::FixedInfo);
  if (std::strcmp(path, "\\") == 0) {
    if (m_nVersionInfoSize < kFixed) return false;
    value = m_pVersionInfo;
    length = kFixed;
    return true;
  }
  if (m_nVersionInfoSize < kFixed + 4) return false;
  uint32_t count = 0;
  std::memcpy(&count, m_pVersionInfo + kFixed, 4);
  const size_t table = kFixed + 4;
  // Dividing the remaining space avoids the overflow that multiplying a huge count could cause.
  if (count > (m_nVersionInfoSize - table) / sizeof(qnversion::Translation)) return false;
  if (std::strcmp(path, "\\VarFileInfo\\Translation") == 0) {
    if (count == 0) return false;
    value = m_pVersionInfo + table;
    length = count * static_cast<uint32_t>(sizeof(qnversion::Translation));
    return true;
  }
  // The strings: "path\0value\0" pairs up to an empty path; the block ends
  // with the extra zero byte the reader added.
  const char* p = reinterpret_cast<const char*>(m_pVersionInfo + table + count * sizeof(qnversion::Translation));
  const char* end = reinterpret_cast<const char*>(m_pVersionInfo + m_nVersionInfoSize);
  // If the last string lacks its own zero, strlen stops at the extra byte and p ends up one past
  // `end`, so the bounds are tested with < and >=. A key with no value after it ends the search as
  // not found.
  while (p < end && *p) {
    const char* key = p;
    p += std::strlen(p) + 1;
    if (p >= end) return false;
    const char* text = p;
    p += std::strlen(p) + 1;
    if (std::strcmp(key, path) == 0) {
      value = text;
      // The length counts the ending zero, so "abc" gives 4.
      length = static_cast<uint32_t>(std::strlen(text) + 1);
      return true;
    }
  }
  return false;
}

bool CModuleVersion::GetFixedInfo(qnversion::FixedInfo& info) const {
  const void* value = nullptr;
  uint32_t length = 0;
  if (!QueryValue("\\", value, length) || length < sizeof info) return false;
  std::memcpy(&info, value, sizeof info);
  // The record has already been copied to `info` when a wrong signature makes this false.
  return info.signature == qnversion::kFixedSignature;
}

bool CModuleVersion::GetStringValue(const char* name, char* buffer) const {
  // Cleared before any check, so each failure with a buffer leaves an empty text.
  if (buffer) buffer[0] = '\0';
  if (!m_pVersionInfo || !name || !buffer) return false;
  const void* value = nullptr;
  uint32_t length = 0;
  if (!QueryValue("\\VarFileInfo\\Translation", value, length) || length < sizeof(qnversion::Translation)) return false;
  qnversion::Translation first{};
  std::memcpy(&first, value, sizeof first);
  // "\\StringFileInfo\\%04x%04x\\<name>", built without stdio.
  char path[600];
  // Language 0x0409 and code page 0x04b0 with "CompanyName" give
  // \StringFileInfo\040904b0\CompanyName. QueryValue compares case-sensitively, so the paths in
  // the note must use lowercase hex digits. The fixed part takes 25 of the 600 bytes.
  char* p = path;
  for (const char* s = "\\StringFileInfo\\"; *s;) *p++ = *s++;
  PutHex4(p, first.language);
  PutHex4(p, first.codePage);
  *p++ = '\\';
  CopyBounded(p, sizeof path - static_cast<size_t>(p - path), name);
  if (!QueryValue(path, value, length)) return false;
  CopyBounded(buffer, 520, static_cast<const char*>(value));
  return true;
}

// Succeeds for an invalid reader too and then gives zeros, as do the numeric getters after it, so
// callers must ask IsValid to tell the difference.
bool CModuleVersion::GetFileVersion(uint16_t parts[4]) const {
  std::memcpy(parts, m_wFileVersion, sizeof m_wFileVersion);
  return true;
}

bool CModuleVersion::GetProductVersion(uint16_t parts[4]) const {
  std::memcpy(parts, m_wProductVersion, sizeof m_wProductVersion);
  return true;
}

bool CModuleVersion::GetFileFlags(uint32_t& value) const {
  value = m_dwFileFlags;
  return true;
}

bool CModuleVersion::GetFileOS(uint32_t& value) const {
  value = m_dwFileOS;
  return true;
}

bool CModuleVersion::GetFileType(uint32_t& value) const {
  value = m_dwFileType;
  return true;
}

bool CModuleVersion::GetFileSubtype(uint32_t& value) const {
  value = m_dwFileSubtype;
  return true;
}

// These texts are copies made during construction, so they can still be read after Release.
bool CModuleVersion::GetCompanyName(char* buffer, int size) const { return CopyText(m_szCompanyName, buffer, size); }
bool CModuleVersion::GetProductName(char* buffer, int size) const { return CopyText(m_szProductName, buffer, size); }
bool CModuleVersion::GetFileDescription(char* buffer, int size) const {
  return CopyText(m_szFileDescription, buffer, size);
}
bool CModuleVersion::GetPrivateBuild(char* buffer, int size) const { return CopyText(m_szPrivateBuild, buffer, size); }

bool CModuleVersion::GetFileVersionString(char* buffer, int size) const {
  return FormatVersion(m_wFileVersion, buffer, size);
}
bool CModuleVersion::GetProductVersionString(char* buffer, int size) const {
  return FormatVersion(m_wProductVersion, buffer, size);
}
