// The metafile writer: a raster picture as the three records of an EMF
// file, and the handles that hold such files.
#include "platform/emf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "internal.h"
#include "platform/path.h"

namespace platform::gdi {
namespace {

struct Metafile : Object {
  std::vector<uint8_t> bytes;
};

class Writer {
 public:
  void U16(uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Rect(const RECTL& r) {
    I32(r.left);
    I32(r.top);
    I32(r.right);
    I32(r.bottom);
  }
  void Pad() {
    while (out.size() % 4) out.push_back(0);
  }
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  }
  std::vector<uint8_t> out;
};

uint32_t ReadU32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

// 0.01 mm of `pixels` at `dpi`.
int32_t Hundredths(int64_t pixels, int dpi) { return static_cast<int32_t>((pixels * 2540 + dpi / 2) / dpi); }

constexpr uint32_t kHeaderSize = sizeof(ENHMETAHEADER);
constexpr uint32_t kStretchSize = 80;  // EMR_STRETCHDIBITS before its bitmap
constexpr uint32_t kInfoSize = 40;     // BITMAPINFOHEADER
constexpr uint32_t kEofSize = 20;
constexpr uint32_t kSrcCopy = 0x00CC0020;

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

std::vector<uint8_t> platform::EncodeRasterEmf(const EmfRaster& picture) {
  if (picture.width <= 0 || picture.height <= 0 || !picture.pixels || picture.stride < picture.width * 4) return {};
  const int dpiX = std::max(1, picture.dpiX), dpiY = std::max(1, picture.dpiY);
  const RECTL bounds{picture.left, picture.top, picture.left + picture.width - 1, picture.top + picture.height - 1};
  const RECTL frame = picture.frame ? *picture.frame
                                    : RECTL{Hundredths(bounds.left, dpiX), Hundredths(bounds.top, dpiY),
                                            Hundredths(int64_t{bounds.right} + 1, dpiX) - 1,
                                            Hundredths(int64_t{bounds.bottom} + 1, dpiY) - 1};
  const int deviceW = std::max(picture.deviceWidth, bounds.right + 1);
  const int deviceH = std::max(picture.deviceHeight, bounds.bottom + 1);
  std::u16string description = picture.description;
  if (!description.empty()) description.append(2, u'\0');
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
  const uint32_t bitsSize = rowBytes * static_cast<uint32_t>(picture.height);

  Writer w;
  // The header; its sizes are filled in at the end.
  w.U32(EMR_HEADER);
  w.U32(0);  // nSize
  w.Rect(bounds);
  w.Rect(frame);
  w.U32(ENHMETA_SIGNATURE);
  w.U32(0x00010000);
  const size_t bytesAt = w.out.size();
  w.U32(0);  // nBytes
  w.U32(3);  // header, bitmap, end
  w.U16(1);  // no objects: only the reserved entry 0
  w.U16(0);
  w.U32(static_cast<uint32_t>(description.size()));
  w.U32(description.empty() ? 0 : kHeaderSize);
  w.U32(0);  // no palette
  w.I32(deviceW);
  w.I32(deviceH);
  const int32_t mmW = (deviceW * 254 + dpiX * 5) / (dpiX * 10), mmH = (deviceH * 254 + dpiY * 5) / (dpiY * 10);
  w.I32(mmW);
  w.I32(mmH);
  w.U32(0);  // no pixel format
  w.U32(0);
  w.U32(0);  // no OpenGL records
  w.I32(mmW * 1000);
  w.I32(mmH * 1000);
  for (char16_t c : description) w.U16(c);
  w.Pad();
  w.PatchU32(4, static_cast<uint32_t>(w.out.size()));

  // The picture, bottom row first, 24 bits a pixel.
  w.U32(EMR_STRETCHDIBITS);
  w.U32(kStretchSize + kInfoSize + bitsSize);
  w.Rect(bounds);
  w.I32(picture.left);
  w.I32(picture.top);
  w.I32(0);  // source x, y, width, height
  w.I32(0);
  w.I32(picture.width);
  w.I32(picture.height);
  w.U32(kStretchSize);  // the bitmap header right after the record's fields
  w.U32(kInfoSize);
  w.U32(kStretchSize + kInfoSize);
  w.U32(bitsSize);
  w.U32(0);  // DIB_RGB_COLORS
  w.U32(kSrcCopy);
  w.I32(picture.width);
  w.I32(picture.height);
  w.U32(kInfoSize);
  w.I32(picture.width);
  w.I32(picture.height);
  w.U16(1);
  w.U16(24);
  w.U32(0);  // BI_RGB
  w.U32(bitsSize);
  w.I32(dpiX * 10000 / 254);  // pixels per metre
  w.I32(dpiY * 10000 / 254);
  w.U32(0);
  w.U32(0);
  for (int y = picture.height - 1; y >= 0; --y) {
    const uint8_t* row = picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.stride);
    for (int x = 0; x < picture.width; ++x) {
      w.out.push_back(row[4 * x]);
      w.out.push_back(row[4 * x + 1]);
      w.out.push_back(row[4 * x + 2]);
    }
    w.Pad();
  }

  w.U32(EMR_EOF);
  w.U32(kEofSize);
  w.U32(0);   // no palette entries
  w.U32(16);  // where they would start
  w.U32(kEofSize);
  w.PatchU32(bytesAt, static_cast<uint32_t>(w.out.size()));
  return std::move(w.out);
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bytes) {
  if (!bytes || size < kHeaderSize) return nullptr;
  if (ReadU32(bytes) != EMR_HEADER || ReadU32(bytes + 40) != ENHMETA_SIGNATURE || ReadU32(bytes + 48) != size)
    return nullptr;
  // Every record fits, each a multiple of four bytes, and the last one ends.
  uint32_t at = 0, type = 0;
  while (at < size) {
    if (size - at < 8) return nullptr;
    const uint32_t length = ReadU32(bytes + at + 4);
    if (length < 8 || length % 4 || length > size - at) return nullptr;
    type = ReadU32(bytes + at);
    at += length;
  }
  if (type != EMR_EOF) return nullptr;
  auto* metafile = new Metafile;
  metafile->bytes.assign(bytes, bytes + size);
  return static_cast<HENHMETAFILE>(Enter(metafile));
}

UINT GetEnhMetaFileBits(HENHMETAFILE handle, UINT size, BYTE* out) {
  Metafile* metafile = Find<Metafile>(handle);
  if (!metafile) return 0;
  const UINT all = static_cast<UINT>(metafile->bytes.size());
  if (!out) return all;
  const UINT n = std::min(size, all);
  std::memcpy(out, metafile->bytes.data(), n);
  return n;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE handle, UINT size, ENHMETAHEADER* out) {
  Metafile* metafile = Find<Metafile>(handle);
  if (!metafile) return 0;
  if (!out) return kHeaderSize;
  ENHMETAHEADER header{};
  std::memcpy(&header, metafile->bytes.data(), std::min<size_t>(kHeaderSize, metafile->bytes.size()));
  const UINT n = std::min<UINT>(size, kHeaderSize);
  std::memcpy(out, &header, n);
  return n;
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE handle, const char* path) {
  Metafile* metafile = Find<Metafile>(handle);
  if (!metafile) return nullptr;
  if (path && *path) {
    std::FILE* file = std::fopen(platform::NativePath(path).c_str(), "wb");
    if (!file) return nullptr;
    const bool written = std::fwrite(metafile->bytes.data(), 1, metafile->bytes.size(), file) == metafile->bytes.size();
    if (std::fclose(file) != 0 || !written) return nullptr;
  }
  auto* copy = new Metafile;
  copy->bytes = metafile->bytes;
  return static_cast<HENHMETAFILE>(Enter(copy));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE handle) { return Remove<Metafile>(handle) ? TRUE : FALSE; }
