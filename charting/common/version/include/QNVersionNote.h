#pragma once
// The version note every deliverable carries: an ELF note (owner
// "QNVersion", type 1) whose description is the fixed version record, one
// language/code-page pair per language, and the version strings, each
// under its full query path ("\StringFileInfo\<lang><cp>\<Name>") as
// "path\0value\0", ended by an empty path.
#include <cstdint>

namespace qnversion {

constexpr uint32_t kNoteType = 1;
constexpr char kNoteOwner[] = "QNVersion";
constexpr uint32_t kFixedSignature = 0xFEEF04BDu;

// The fixed version record: thirteen 32-bit values, 52 bytes.
struct FixedInfo {
  uint32_t signature;
  uint32_t structVersion;
  uint32_t fileVersionMS;
  uint32_t fileVersionLS;
  uint32_t productVersionMS;
  uint32_t productVersionLS;
  uint32_t fileFlagsMask;
  uint32_t fileFlags;
  uint32_t fileOS;
  uint32_t fileType;
  uint32_t fileSubtype;
  uint32_t fileDateMS;
  uint32_t fileDateLS;
};
static_assert(sizeof(FixedInfo) == 52, "the fixed version record is 52 bytes");

// Layout of the description: FixedInfo, uint32 count of translations,
// count × {uint16 language, uint16 code page}, then the strings.
struct Translation {
  uint16_t language;
  uint16_t codePage;
};
static_assert(sizeof(Translation) == 4, "a translation is two 16-bit values");

}  // namespace qnversion
