#pragma once
// A reader of EMF files for tests, written from the format's record layout
// and independent of the writer: the header's fields, the records walked by
// their sizes, and the pixels of each stretched bitmap (24 or 32 bits,
// bottom-up or top-down) as an image placed where the record puts it.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace qntest {

struct EmfRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct EmfRecord {
  uint32_t type = 0, size = 0, offset = 0;
};

struct EmfPicture {
  EmfRect bounds;  // of the record, device pixels
  int32_t x = 0, y = 0, width = 0, height = 0;  // destination
  uint32_t rop = 0, usage = 0;
  QImage image;  // top row first; null when the bitmap was not readable
};

struct EmfFile {
  bool ok = false;      // a header record with the signature, records that fill the file
  std::string problem;  // why not
  uint32_t headerSize = 0, fileSize = 0, recordCount = 0, version = 0, signature = 0;
  uint16_t handles = 0;
  EmfRect bounds, frame;
  int32_t deviceW = 0, deviceH = 0, millimetresW = 0, millimetresH = 0;
  std::u16string description;  // terminating zeros included
  std::vector<EmfRecord> records;
  std::vector<EmfPicture> pictures;
};

namespace emfdetail {
inline uint32_t U32(const std::string& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  return uint32_t{static_cast<uint8_t>(b[at])} | uint32_t{static_cast<uint8_t>(b[at + 1])} << 8 |
         uint32_t{static_cast<uint8_t>(b[at + 2])} << 16 | uint32_t{static_cast<uint8_t>(b[at + 3])} << 24;
}
inline int32_t I32(const std::string& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }
inline EmfRect Rect(const std::string& b, size_t at) { return {I32(b, at), I32(b, at + 4), I32(b, at + 8), I32(b, at + 12)}; }
}  // namespace emfdetail

inline EmfFile ReadEmf(const std::string& b) {
  using namespace emfdetail;
  EmfFile f;
  if (b.size() < 88 || U32(b, 0) != 1) {
    f.problem = "no header record";
    return f;
  }
  f.headerSize = U32(b, 4);
  f.bounds = Rect(b, 8);
  f.frame = Rect(b, 24);
  f.signature = U32(b, 40);
  f.version = U32(b, 44);
  f.fileSize = U32(b, 48);
  f.recordCount = U32(b, 52);
  f.handles = static_cast<uint16_t>(U32(b, 56) & 0xFFFF);
  const uint32_t nDescription = U32(b, 60), offDescription = U32(b, 64);
  f.deviceW = I32(b, 72);
  f.deviceH = I32(b, 76);
  f.millimetresW = I32(b, 80);
  f.millimetresH = I32(b, 84);
  for (uint32_t i = 0; i < nDescription && offDescription + 2 * i + 1 < b.size(); ++i)
    f.description += static_cast<char16_t>(static_cast<uint8_t>(b[offDescription + 2 * i]) |
                                           static_cast<uint8_t>(b[offDescription + 2 * i + 1]) << 8);
  size_t at = 0;
  while (at < b.size()) {
    EmfRecord r{U32(b, at), U32(b, at + 4), static_cast<uint32_t>(at)};
    if (r.size < 8 || r.size % 4 || at + r.size > b.size()) {
      f.problem = "record " + std::to_string(f.records.size()) + " does not fit";
      return f;
    }
    f.records.push_back(r);
    if (r.type == 81) {  // EMR_STRETCHDIBITS
      EmfPicture p;
      p.bounds = Rect(b, at + 8);
      p.x = I32(b, at + 24);
      p.y = I32(b, at + 28);
      const uint32_t offBmi = U32(b, at + 48), offBits = U32(b, at + 56), cbBits = U32(b, at + 60);
      p.usage = U32(b, at + 64);
      p.rop = U32(b, at + 68);
      p.width = I32(b, at + 72);
      p.height = I32(b, at + 76);
      const size_t bmi = at + offBmi, bits = at + offBits;
      const int32_t w = I32(b, bmi + 4), h = I32(b, bmi + 8);
      const uint32_t bpp = U32(b, bmi + 12) >> 16, compression = U32(b, bmi + 16);
      const int rows = h < 0 ? -h : h;
      const size_t stride = (static_cast<size_t>(w) * bpp / 8 + 3) & ~size_t{3};
      if (w > 0 && rows > 0 && (bpp == 24 || bpp == 32) && compression == 0 && cbBits >= stride * rows &&
          bits + stride * rows <= at + r.size) {
        p.image = QImage(w, rows, QImage::Format_RGB32);
        for (int y = 0; y < rows; ++y) {
          const size_t row = bits + stride * static_cast<size_t>(h < 0 ? y : rows - 1 - y);
          for (int x = 0; x < w; ++x) {
            const size_t px = row + static_cast<size_t>(x) * bpp / 8;
            p.image.setPixel(x, y, qRgb(static_cast<uint8_t>(b[px + 2]), static_cast<uint8_t>(b[px + 1]),
                                        static_cast<uint8_t>(b[px])));
          }
        }
      }
      f.pictures.push_back(p);
    }
    at += r.size;
  }
  if (f.signature != 0x464D4520) f.problem = "no signature";
  else if (f.records.empty() || f.records.back().type != 14) f.problem = "no end record";
  else f.ok = true;
  return f;
}

}  // namespace qntest
