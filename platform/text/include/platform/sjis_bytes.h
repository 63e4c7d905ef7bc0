#pragma once
// Byte rules of the Windows Japanese code page (CP932), header only, so that
// layers without Qt (paths, registry, profiles) test bytes the same way as
// the conversion helper of platform/sjis.h.
namespace platform {

// A lead byte of a double-byte character: the byte after it is the second
// half of that character and may be 0x5C ('\\') or an ASCII letter, which
// then is neither a separator nor a letter to fold.
constexpr bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace platform
