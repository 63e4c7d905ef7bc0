// The metafile writer read back by an independent reader: the header's
// fields, records whose sizes fill the file, the pixels of the bitmap;
// handles that refuse what is not a metafile, and files written or not.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/emf.h"
#include "platform/gdi_qt.h"
#include "qntest/EmfFile.h"

namespace {

namespace fs = std::filesystem;

// A picture whose every pixel is told apart by its place.
struct Raster {
  int width, height;
  std::vector<uint8_t> pixels;
  Raster(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        // The factors keep the bytes from wrapping in the largest picture used here, 33 x 17: blue
        // reaches 32 * 7 = 224 and green 16 * 11 = 176.
        p[0] = static_cast<uint8_t>(x * 7);        // blue
        p[1] = static_cast<uint8_t>(y * 11);       // green
        p[2] = static_cast<uint8_t>(x + y * 3);    // red
        p[3] = 0xAB;                               // not written
      }
  }
  // qRgb sets alpha to 255, so the filler byte 0xAB has no part in the expected value.
  QRgb Expected(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return qRgb(p[2], p[1], p[0]);
  }
  // The result borrows this raster's pixels, so the raster must outlive each use of it. Callers
  // change single fields of the returned copy to build their case.
  platform::EmfRaster Emf() const {
    platform::EmfRaster r;
    r.width = width;
    r.height = height;
    r.pixels = pixels.data();
    r.stride = width * 4;
    return r;
  }
};

// Built from iterators, so zero bytes inside the metafile do not end the string early.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(Emf, TheHeaderRecordsAndPixelsReadBack) {
  struct Case {
    int width, height, left, top, dpi;
    std::u16string description;
  };
  // Widths whose 24-bit rows need 0..3 bytes of padding; a picture off the
  // device's origin; a finer reference device; no description.
  const Case cases[] = {{4, 3, 0, 0, 96, u"Chart"},   {5, 2, 0, 0, 96, u"Chart"}, {6, 1, 0, 0, 96, u"App\0Pic"},
                        {7, 4, 10, 20, 96, u"Chart"}, {1, 1, 0, 0, 300, u""},     {33, 17, 3, 0, 120, u"Chart"}};
  // Widths 4, 5, 6 and 7 give 24-bit rows of 12, 15, 18 and 21 bytes, which take 0, 1, 2 and 3
  // bytes of padding.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.left << "," << c.top);
    Raster raster(c.width, c.height);
    platform::EmfRaster in = raster.Emf();
    in.left = c.left;
    in.top = c.top;
    in.dpiX = in.dpiY = c.dpi;
    in.deviceWidth = 800;
    in.deviceHeight = 600;
    in.description = c.description;
    const std::vector<uint8_t> bytes = platform::EncodeRasterEmf(in);
    const qntest::EmfFile f = qntest::ReadEmf(Bytes(bytes));
    ASSERT_TRUE(f.ok) << f.problem;
    EXPECT_EQ(f.signature, ENHMETA_SIGNATURE);
    EXPECT_EQ(f.version, 0x00010000u);
    EXPECT_EQ(f.fileSize, bytes.size());
    // Fatal on failure, because the checks below index all three records.
    ASSERT_EQ(f.records.size(), 3u);
    EXPECT_EQ(f.recordCount, 3u);
    EXPECT_EQ(f.records[0].type, EMR_HEADER);
    EXPECT_EQ(f.records[1].type, EMR_STRETCHDIBITS);
    EXPECT_EQ(f.records[2].type, EMR_EOF);
    // An end record without palette entries is five 32-bit fields, 20 bytes.
    EXPECT_EQ(f.records[2].size, 20u);
    uint32_t sum = 0;
    for (const auto& r : f.records) sum += r.size;
    // The record sizes add up to the file size, so there are no gaps between records and no bytes
    // after the last.
    EXPECT_EQ(sum, bytes.size());
    EXPECT_EQ(f.headerSize, f.records[0].size);
    // The header record may be longer than the struct, since the description is stored inside it.
    EXPECT_GE(f.headerSize, sizeof(ENHMETAHEADER));
    EXPECT_EQ(f.handles, 1);
    // Bounds in pixels and frame in 0.01 mm, both inclusive.
    EXPECT_EQ(f.bounds.left, c.left);
    EXPECT_EQ(f.bounds.top, c.top);
    EXPECT_EQ(f.bounds.right, c.left + c.width - 1);
    EXPECT_EQ(f.bounds.bottom, c.top + c.height - 1);
    // Pixels to 0.01 mm, rounded to nearest: 10 pixels at 96 dpi are (25400 + 48) / 96 = 265.
    auto hundredths = [&](int px) { return (px * 2540 + c.dpi / 2) / c.dpi; };
    EXPECT_EQ(f.frame.left, hundredths(c.left));
    EXPECT_EQ(f.frame.top, hundredths(c.top));
    // The right edge is converted first and then made inclusive. For left 10 and width 7 at 96
    // dpi, 17 pixels give 450, so the frame ends at 449.
    EXPECT_EQ(f.frame.right, hundredths(c.left + c.width) - 1);
    EXPECT_EQ(f.frame.bottom, hundredths(c.top + c.height) - 1);
    EXPECT_EQ(f.deviceW, 800);
    EXPECT_EQ(f.deviceH, 600);
    // The header holds whole millimetres: 800 pixels at 96 dpi are 211.67 mm, and the tolerance
    // accepts rounding either way.
    EXPECT_NEAR(f.millimetresW, 800 * 25.4 / c.dpi, 1);
    std::u16string description = c.description;
    // A description is stored with two terminating nulls, while an empty one stores nothing at
    // all.
    if (!description.empty()) description.append(2, u'\0');
    EXPECT_EQ(f.description, description);
    ASSERT_EQ(f.pictures.size(), 1u);
    const qntest::EmfPicture& p = f.pictures[0];
    EXPECT_EQ(p.x, c.left);
    EXPECT_EQ(p.y, c.top);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.rop, 0x00CC0020u);
    EXPECT_EQ(p.usage, 0u);
    ASSERT_FALSE(p.image.isNull());
    if (c.width > 1 && c.height > 1) {
      EXPECT_EQ(p.shown, QRectF(c.left, c.top, c.width, c.height)) << "where a viewer shows the picture";
    }
    ASSERT_EQ(p.image.size(), QSize(c.width, c.height));
    // Stops at the first wrong pixel, so a shifted picture gives one message and not hundreds.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(p.image.pixel(x, y), raster.Expected(x, y)) << x << "," << y;
  }
}

TEST(Emf, AGivenFrameIsKept) {
  Raster raster(10, 10);
  platform::EmfRaster in = raster.Emf();
  // The frame is 50 x 40 mm, while one worked out from 10 x 10 pixels at a single resolution would
  // be square, so the two cannot be confused. The raster holds only a pointer to it, so it has to
  // live until the encoding is done.
  const RECTL frame{0, 0, 5000, 4000};
  in.frame = &frame;
  const qntest::EmfFile f = qntest::ReadEmf(Bytes(platform::EncodeRasterEmf(in)));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.frame.right, 5000);
  EXPECT_EQ(f.frame.bottom, 4000);
}

// The encoder reports refusal by an empty vector. Each case starts again from raster.Emf(), so
// only one field is bad at a time.
TEST(Emf, NoPixelsNoFile) {
  Raster raster(4, 4);
  platform::EmfRaster in = raster.Emf();
  in.width = 0;
  EXPECT_TRUE(platform::EncodeRasterEmf(in).empty());
  in = raster.Emf();
  in.pixels = nullptr;
  EXPECT_TRUE(platform::EncodeRasterEmf(in).empty());
  in = raster.Emf();
  // Four pixels of 4 bytes need a stride of at least 16.
  in.stride = 8;  // shorter than a row
  EXPECT_TRUE(platform::EncodeRasterEmf(in).empty());
}

TEST(Emf, HandlesTakeOnlyMetafiles) {
  Raster raster(3, 3);
  const std::vector<uint8_t> good = platform::EncodeRasterEmf(raster.Emf());
  // The size field of the second record.
  const size_t second = (good[4] | good[5] << 8) + 4u;
  struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  // Offsets are those of ENHMETAHEADER: record type at 0, signature at 40, file size at 48. The
  // two cases that use second alter the low byte of the picture record's size; adding 1 there
  // breaks the rule that record sizes are multiples of four.
  const Damage damages[] = {
      {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }},
      {"no end record", [](std::vector<uint8_t>& b) {
         // Drops the 20-byte end record and writes the new length into the header, so that a
         // mismatch of file size is not what gets the bytes refused.
         b.resize(b.size() - 20);
         b[48] = static_cast<uint8_t>(b.size());
         b[49] = static_cast<uint8_t>(b.size() >> 8);
       }},
      {"wrong signature", [](std::vector<uint8_t>& b) { b[40] = 'X'; }},
      {"not a header first", [](std::vector<uint8_t>& b) { b[0] = 2; }},
      {"a record too long", [&](std::vector<uint8_t>& b) { b[second] = 0xF0; }},
      {"a record of odd size", [&](std::vector<uint8_t>& b) { b[second] += 1; }},
      {"too short for a header", [](std::vector<uint8_t>& b) { b.resize(60); }},
  };
  for (const Damage& d : damages) {
    // A fresh copy each time keeps the damages from adding up.
    std::vector<uint8_t> bytes = good;
    d.apply(bytes);
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()), nullptr) << d.name;
  }
  EXPECT_EQ(SetEnhMetaFileBits(0, nullptr), nullptr);

  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(good.size()), good.data());
  ASSERT_NE(metafile, nullptr);
  // With no buffer the call only tells the size needed; the next one copies the bytes.
  EXPECT_EQ(GetEnhMetaFileBits(metafile, 0, nullptr), good.size());
  std::vector<uint8_t> back(good.size());
  EXPECT_EQ(GetEnhMetaFileBits(metafile, static_cast<UINT>(back.size()), back.data()), good.size());
  EXPECT_EQ(back, good);
  ENHMETAHEADER header{};
  EXPECT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof header);
  EXPECT_EQ(header.nBytes, good.size());
  // Bounds are inclusive, so a picture 3 pixels wide at left 0 ends at 2.
  EXPECT_EQ(header.rclBounds.right, 2);
  EXPECT_TRUE(DeleteEnhMetaFile(metafile));
  // Stale and foreign handles.
  EXPECT_FALSE(DeleteEnhMetaFile(metafile));
  EXPECT_EQ(GetEnhMetaFileBits(metafile, 0, nullptr), 0u);
  EXPECT_EQ(CopyEnhMetaFileA(metafile, nullptr), nullptr);
  HBITMAP bitmap = platform::CreateSurfaceBitmap(2, 2);
  // The refused call must leave the bitmap alive, which the DeleteObject after it confirms.
  EXPECT_FALSE(DeleteEnhMetaFile(reinterpret_cast<HENHMETAFILE>(bitmap)));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Emf, CopiesAreWrittenToTheirFileOrFail) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("emf_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Raster raster(8, 5);
  const std::vector<uint8_t> good = platform::EncodeRasterEmf(raster.Emf());
  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(good.size()), good.data());
  ASSERT_NE(metafile, nullptr);
  const fs::path file = dir / "picture.emf";
  HENHMETAFILE copy = CopyEnhMetaFileA(metafile, file.string().c_str());
  ASSERT_NE(copy, nullptr);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), Bytes(good));
  // A folder that does not exist, and a folder in place of the file.
  EXPECT_EQ(CopyEnhMetaFileA(metafile, (dir / "none" / "picture.emf").string().c_str()), nullptr);
  EXPECT_EQ(CopyEnhMetaFileA(metafile, dir.string().c_str()), nullptr);
  // In memory only.
  HENHMETAFILE memory = CopyEnhMetaFileA(metafile, nullptr);
  EXPECT_NE(memory, nullptr);
  // Each copy is an object of its own, so all three handles can be deleted once.
  for (HENHMETAFILE h : {metafile, copy, memory}) EXPECT_TRUE(DeleteEnhMetaFile(h));
  fs::remove_all(dir);
}

}  // namespace
