// Device-independent bitmaps from BMP file or bitmap resource bytes.
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "internal.h"
#include "platform/gdi_qt.h"

namespace platform::gdi {
namespace {

constexpr uint32_t kRgb = 0;        // uncompressed
constexpr uint32_t kBitFields = 3;  // uncompressed with colour masks
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// Keeps a decoded bitmap within 256 MB whatever its header claims.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never shifts
// into an int's sign bit.
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// One colour channel given by a bit mask, scaled to 0-255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    // Counting set bits gives the channel's width provided that the mask is one unbroken run:
    // 0x7C00 gives shift 10 and bits 5.
    bits = std::popcount(m >> shift);
  }
  uint8_t Of(uint32_t pixel) const {
    if (!bits) return 0;
    uint32_t v = (pixel & mask) >> shift;
    // Wide channels keep their top eight bits and narrow ones are stretched so that full scale
    // reaches 255: in five bits, 31 becomes 255 and 16 becomes 4080 / 31 = 131. The test for zero
    // bits above keeps the divisor nonzero.
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    return static_cast<uint8_t>(v * 255 / ((uint32_t{1} << bits) - 1));
  }
};

// What the headers say, checked against the bytes there are.
struct Layout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t masks[3] = {0, 0, 0};
  // Points into the caller's bytes, as pixels does, so a Layout must not outlive them.
  const uint8_t* palette = nullptr;  // 4-byte entries blue, green, red, 0
  uint32_t paletteSize = 0;
  const uint8_t* pixels = nullptr;
  size_t stride = 0;
};

// The masks lie 40 bytes from the start of the info header in both forms. After a 40-byte header
// they are extra data, so next moves past them to the colour table; a longer header already
// contains them and next stays at its end.
bool ReadMasks(const uint8_t* info, size_t headerSize, const uint8_t* end, Layout& layout,
               const uint8_t** next) {
  const uint8_t* at = info + (headerSize == kInfoHeaderSize ? headerSize : kInfoHeaderSize);
  if (end - at < 12) return false;
  for (int i = 0; i < 3; ++i) layout.masks[i] = U32(at + 4 * i);
  if (headerSize == kInfoHeaderSize) *next = at + 12;
  return true;
}

void DefaultMasks(Layout& layout) {
  if (layout.bitCount == 16) {
    layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
  } else {
    layout.masks[0] = 0xFF0000, layout.masks[1] = 0x00FF00, layout.masks[2] = 0x0000FF;
  }
}

// info: the info header; pixelOffset: where the file header puts the
// pixels, or nothing for resource bytes (pixels after the colour table).
std::optional<Layout> ReadLayout(const uint8_t* begin, const uint8_t* info, const uint8_t* end,
                                 std::optional<uint32_t> pixelOffset) {
  if (end - info < static_cast<ptrdiff_t>(kInfoHeaderSize)) return std::nullopt;
  size_t headerSize = U32(info);
  if (headerSize < kInfoHeaderSize || headerSize > static_cast<size_t>(end - info))
    return std::nullopt;
  Layout layout;
  int32_t width = I32(info + 4), height = I32(info + 8);
  layout.bitCount = static_cast<int>(U16(info + 14));
  layout.compression = U32(info + 16);
  uint32_t colorsUsed = U32(info + 32);
  // INT32_MIN is refused because its negation, needed for top-down heights, does not fit in an
  // int32_t.
  if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
  layout.width = width;
  layout.topDown = height < 0;
  layout.height = height < 0 ? -height : height;
  // The product is taken in 64 bits since two valid sizes could overflow 32; 8192 by 8192 is
  // exactly the limit and passes.
  if (uint64_t{static_cast<uint32_t>(layout.width)} * static_cast<uint32_t>(layout.height) >
      kMaxPixels)
    return std::nullopt;
  int bpp = layout.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return std::nullopt;
  const uint8_t* next = info + headerSize;
  if (layout.compression == kBitFields) {
    if (bpp != 16 && bpp != 32) return std::nullopt;
    if (!ReadMasks(info, headerSize, end, layout, &next)) return std::nullopt;
  } else if (layout.compression == kRgb) {
    DefaultMasks(layout);
  } else {
    return std::nullopt;  // run-length and embedded JPEG/PNG bitmaps are not read
  }
  // The table holds colorsUsed entries (all an index can reach when 0);
  // above 8 bits it is optional and only skipped.
  uint32_t reachable = bpp <= 8 ? uint32_t{1} << bpp : 0;
  // A 4-bit bitmap that declares 256 entries has 1024 bytes skipped but paletteSize 16; a 24-bit
  // one that declares 256 skips as much with paletteSize 0.
  uint32_t entries = colorsUsed ? colorsUsed : reachable;
  if (entries > 256) return std::nullopt;
  if (static_cast<size_t>(end - next) < size_t{entries} * 4) return std::nullopt;
  layout.palette = next;
  layout.paletteSize = std::min(entries, reachable);
  next += size_t{entries} * 4;
  if (pixelOffset) {
    if (*pixelOffset > static_cast<size_t>(end - begin)) return std::nullopt;
    next = begin + *pixelOffset;
  }
  // Rows are padded to four bytes: three 24-bit pixels are 72 bits, and (72 + 31) / 32 * 4 = 12
  // bytes.
  layout.stride = (static_cast<size_t>(layout.width) * bpp + 31) / 32 * 4;
  // This check covers all rows at once, so DecodeRow can read them without bounds tests.
  if (static_cast<uint64_t>(end - next) < uint64_t{layout.stride} * layout.height)
    return std::nullopt;
  layout.pixels = next;
  return layout;
}

void PaletteColor(const Layout& layout, uint32_t index, uint8_t* out) {
  if (index >= layout.paletteSize) return;  // stays black
  std::memcpy(out, layout.palette + 4 * index, 3);
}

// Writes blue, green and red for each pixel, four bytes apart. The fourth byte is written only for
// uncompressed 32-bit pixels; otherwise it keeps what the buffer held.
void DecodeRow(const Layout& layout, const uint8_t* from, uint8_t* to) {
  const int bpp = layout.bitCount;
  const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
  for (int x = 0; x < layout.width; ++x, to += 4) {
    if (bpp <= 8) {
      int perByte = 8 / bpp;
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      int shift = 8 - bpp * (x % perByte + 1);
      uint32_t index = (from[x / perByte] >> shift) & ((1u << bpp) - 1);
      PaletteColor(layout, index, to);
    } else if (bpp == 24) {
      std::memcpy(to, from + 3 * x, 3);
    } else if (bpp == 32 && layout.compression == kRgb) {
      std::memcpy(to, from + 4 * x, 4);
    } else {
      uint32_t pixel = bpp == 16 ? U16(from + 2 * x) : U32(from + 4 * x);
      to[0] = blue.Of(pixel), to[1] = green.Of(pixel), to[2] = red.Of(pixel);
    }
  }
}

// Bytes that open with BM are a whole file, whose pixel offset at byte 10 counts from the file's
// start. Anything else is taken to start with the info header.
std::optional<Layout> ReadHeaders(const uint8_t* begin, size_t size) {
  const uint8_t* end = begin + size;
  if (size >= 2 && begin[0] == 'B' && begin[1] == 'M') {
    if (size < kFileHeaderSize) return std::nullopt;
    return ReadLayout(begin, begin + kFileHeaderSize, end, U32(begin + 10));
  }
  return ReadLayout(begin, begin, end, std::nullopt);
}

}  // namespace
}  // namespace platform::gdi

// There is no length for bits, so the caller must supply stride * height bytes there and the
// colour table straight after the 40-byte header. Unlike LoadDIB this accepts no longer header and
// no bit-field masks. An empty image means refusal.
QImage platform::DibImage(const BITMAPINFO* info, const void* bits) {
  using namespace platform::gdi;
  if (!info || !bits) return {};
  // The header may sit anywhere in a file's bytes (right after the 14-byte
  // file header, say): it is read through a copy, never in place.
  BITMAPINFOHEADER h;
  std::memcpy(&h, info, sizeof h);
  if (h.biSize != kInfoHeaderSize) return {};
  uint32_t entries = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : uint32_t{1} << h.biBitCount) : 0;
  if (entries > 256) return {};
  if (h.biCompression != kRgb || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return {};
  Layout layout;
  layout.width = h.biWidth;
  layout.topDown = h.biHeight < 0;
  layout.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  layout.bitCount = h.biBitCount;
  layout.palette = reinterpret_cast<const uint8_t*>(info) + kInfoHeaderSize;
  layout.paletteSize = entries;
  layout.stride = (static_cast<size_t>(layout.width) * layout.bitCount + 31) / 32 * 4;
  DefaultMasks(layout);
  int bpp = layout.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return {};
  if (uint64_t{static_cast<uint32_t>(layout.width)} * static_cast<uint32_t>(layout.height) > kMaxPixels) return {};
  layout.pixels = static_cast<const uint8_t*>(bits);
  QImage image(layout.width, layout.height, QImage::Format_RGB32);
  for (int row = 0; row < layout.height; ++row) {
    int y = layout.topDown ? row : layout.height - 1 - row;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    DecodeRow(layout, layout.pixels + row * layout.stride, reinterpret_cast<uint8_t*>(line));
    // Format_RGB32 expects 0xFF in the top byte, which DecodeRow leaves unset or copies from the
    // source.
    for (int x = 0; x < layout.width; ++x) line[x] |= 0xFF000000u;
  }
  return image;
}

HBITMAP platform::LoadDIB(const void* bytes, std::size_t size) {
  using namespace platform::gdi;
  if (!bytes) return nullptr;
  std::optional<Layout> layout = ReadHeaders(static_cast<const uint8_t*>(bytes), size);
  if (!layout) return nullptr;
  auto* bitmap = new Bitmap;
  bitmap->width = layout->width;
  bitmap->height = layout->height;
  bitmap->topDown = layout->topDown;
  // The zero fill makes a pixel whose index lies past the palette come out black, since
  // PaletteColor then writes nothing.
  bitmap->bits.assign(static_cast<size_t>(bitmap->Stride()) * bitmap->height, 0);
  // Rows keep their stored order and topDown records which one it is, so nothing is flipped here.
  for (int row = 0; row < bitmap->height; ++row)
    DecodeRow(*layout, layout->pixels + row * layout->stride,
              bitmap->bits.data() + static_cast<size_t>(row) * bitmap->Stride());
  return static_cast<HBITMAP>(Enter(bitmap));
}
