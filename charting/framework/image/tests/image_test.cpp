// The image library: captures, BMP and JPEG files and archives, the edits,
// and files that lie about themselves.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "QNImage.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/app.h"

namespace {

using QuorvNet::QNImage::CQNDib;
using QuorvNet::QNImage::CQNImage;
using QuorvNet::QNImage::CQNJpeg;
using Bytes = std::vector<uint8_t>;

// The file header's offset to the bits, read without assuming alignment.
uint32_t OffsetToBits(const Bytes& file) {
  // Zeroed first, so a file shorter than the header yields offset 0.
  BITMAPFILEHEADER fh{};
  if (file.size() >= sizeof fh) std::memcpy(&fh, file.data(), sizeof fh);
  return fh.bfOffBits;
}

// A BMP file: bits per pixel, size, colour table, and a function giving the
// colour-table index or the blue, green, red (and 4th) bytes of each
// picture pixel (x, y from the top).
Bytes MakeBmp(int bits, int width, int height, std::vector<uint32_t> palette,
              const std::function<uint32_t(int, int)>& pixel) {
  // Rounds the row up to whole 32-bit units: 13 one-bit pixels take 4 bytes, and 7 pixels of 24
  // bits (168 bits) take 24.
  const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette.size());
  Bytes out(offset + stride * static_cast<uint32_t>(height), 0);
  BITMAPFILEHEADER fh{0x4D42, static_cast<uint32_t>(out.size()), 0, 0, offset};
  // The colour count is left at 0, which in a BMP means the full table for the depth. Palettes
  // passed in therefore need 2, 16 or 256 entries for 1, 4 or 8 bits.
  BITMAPINFOHEADER ih{40, width, height, 1, static_cast<uint16_t>(bits), BI_RGB, stride * height, 0, 0, 0, 0};
  std::memcpy(out.data(), &fh, 14);
  std::memcpy(out.data() + 14, &ih, 40);
  for (size_t i = 0; i < palette.size(); ++i) std::memcpy(out.data() + 54 + 4 * i, &palette[i], 4);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out.data() + offset + stride * static_cast<uint32_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint32_t v = pixel(x, y);
      // Packed pixels are merged with OR into bytes that start at zero, the leftmost in the
      // highest bits: x = 0 sets bit 7, x = 9 sets bit 6 of the second byte.
      if (bits == 1) row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
      else if (bits == 4) row[x / 2] |= static_cast<uint8_t>((v & 0xF) << (x % 2 ? 0 : 4));
      else std::memcpy(row + x * bits / 8, &v, static_cast<size_t>(bits / 8));
    }
  }
  return out;
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override { platform::SetMessageBoxHook(nullptr); }
  std::string Path(const char* name) { return dir_.filePath(name).toStdString(); }
  std::string Write(const char* name, const Bytes& bytes) {
    std::string path = Path(name);
    QFile f(QString::fromStdString(path));
    // Opening for writing truncates, so a shorter file written under a reused name keeps no tail
    // of the longer one.
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }
  Bytes Read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
  }
  // The image as Qt sees it after a trip through a BMP file.
  QImage Picture(CQNImage& image) {
    std::string path = Path("picture.bmp");
    // Works on a copy held as a CQNDib, so any image class can be passed in and the save does not
    // run on the image under test.
    CQNDib dib;
    dib.CopyImage(&image);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(dib.SaveImage(path.c_str()));
    Bytes bytes = Read(path);
    return platform::DibImage(reinterpret_cast<const BITMAPINFO*>(bytes.data() + 14),
                              bytes.data() + OffsetToBits(bytes));
  }
  // Each test gets its own fixture object and so its own directory, which is removed with it.
  // Names need to be distinct only where one test uses two files together.
  QTemporaryDir dir_;
};

// Takes red, green, blue but puts blue in the lowest byte, the order of BMP pixels and table
// entries: Bgr(255, 0, 0) is 0x00FF0000. The RGB macro used for drawing puts red lowest instead.
uint32_t Bgr(uint8_t r, uint8_t g, uint8_t b) { return uint32_t{b} | (uint32_t{g} << 8) | (uint32_t{r} << 16); }

TEST_F(ImageTest, CaptureSavesA24BitBmp) {
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 5, 3));
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  memory.SelectObject(&bitmap);
  // A blue ground with red at the top left and green at the bottom right: a swapped channel or a
  // mirrored row order would move or change one of the colours checked below.
  memory.FillSolidRect(0, 0, 5, 3, RGB(0, 0, 255));
  memory.SetPixel(0, 0, RGB(255, 0, 0));
  memory.SetPixel(4, 2, RGB(0, 255, 0));
  // Done before the capture because GDI does not want a bitmap selected into a device context
  // while its bits are fetched.
  memory.DeleteDC();
  CQNDib image;
  ASSERT_TRUE(image.CreateFromBitmap(nullptr, &bitmap));
  EXPECT_EQ(image.GetBitCount(), 24);
  std::string path = Path("capture.bmp");
  ASSERT_TRUE(image.SaveImage(path.c_str()));
  Bytes file = Read(path);
  BITMAPFILEHEADER fh;
  ASSERT_GE(file.size(), sizeof fh);
  std::memcpy(&fh, file.data(), sizeof fh);
  // The header is packed: its fields are compared as values, not bound.
  EXPECT_EQ(uint32_t{fh.bfOffBits}, 54u);
  // Five 24-bit pixels are 15 bytes, padded to 16; three such rows and 54 header bytes make 102.
  EXPECT_EQ(uint32_t{fh.bfSize}, 54u + 16 * 3);
  EXPECT_EQ(file.size(), 54u + 16 * 3);
  QImage picture = Picture(image);
  EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(4, 2), qRgb(0, 255, 0));
  EXPECT_EQ(picture.pixel(2, 1), qRgb(0, 0, 255));
  // Loaded and saved again, the file is the same byte for byte.
  CQNDib again;
  ASSERT_TRUE(again.LoadImageA(path.c_str()));
  std::string second = Path("second.bmp");
  ASSERT_TRUE(again.SaveImage(second.c_str()));
  EXPECT_EQ(Read(second), file);
}

TEST_F(ImageTest, BmpRoundTripsByteForByte) {
  // Several widths leave rows that need padding: 13 one-bit pixels fill 2 of 4 bytes, 5 of 16 bits
  // fill 10 of 12. Seven 4-bit pixels end in the middle of a byte.
  struct Case {
    int bits, width, height;
    std::vector<uint32_t> palette;
  } cases[] = {{1, 13, 5, {Bgr(0, 0, 0), Bgr(255, 0, 0)}},
               {4, 7, 4, std::vector<uint32_t>(16, Bgr(10, 20, 30))},
               {8, 6, 3, std::vector<uint32_t>(256, Bgr(1, 2, 3))},
               {16, 5, 2, {}},
               {24, 7, 3, {}},
               {32, 3, 4, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // MakeBmp cuts the value to the depth: x = 1, y = 0 gives 37, stored as 1 in a 1-bit picture
    // and as 5 in a 4-bit one.
    Bytes bmp = MakeBmp(c.bits, c.width, c.height, c.palette, [](int x, int y) { return uint32_t(x * 37 + y * 11); });
    std::string path = Write("in.bmp", bmp);
    CQNDib image;
    ASSERT_TRUE(image.LoadImageA(path.c_str()));
    EXPECT_EQ(image.dwGetWidth(), static_cast<DWORD>(c.width));
    EXPECT_EQ(image.GetBitCount(), c.bits);
    std::string out = Path("out.bmp");
    ASSERT_TRUE(image.SaveImage(out.c_str()));
    // Comparing whole files covers the headers, colour table and padding bytes as well as the
    // pixels.
    EXPECT_EQ(Read(out), bmp);
  }
}

TEST_F(ImageTest, ArchiveCarriesTheBmpForm) {
  Bytes bmp = MakeBmp(24, 4, 3, {}, [](int x, int y) { return Bgr(uint8_t(x * 60), uint8_t(y * 80), 7); });
  CQNDib image;
  ASSERT_TRUE(image.LoadImageA(Write("a.bmp", bmp).c_str()));
  std::string path = Path("archive.bin");
  {
    // The block ends the archive before the file, in reverse order of construction, so buffered
    // bytes are written before Read looks at the path.
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    image.Serialize(ar);
  }
  // Calling Serialize directly stores no class information, so the archive holds exactly the BMP
  // file.
  EXPECT_EQ(Read(path), bmp);
  // A different class from the one that stored the picture: both use the BMP form in archives, so
  // a CQNJpeg can read what a CQNDib wrote.
  CQNJpeg loaded;
  {
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
  }
  EXPECT_EQ(loaded.dwGetWidth(), 4u);
  EXPECT_EQ(loaded.GetBits(), image.GetBits());
}

// A picture's pixels as Qt colours, top row first.
std::vector<QRgb> Pixels(const QImage& image) {
  // Comparing colours this way leaves the pixel format and row padding of the two QImages out of
  // the result.
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
  return out;
}

TEST_F(ImageTest, GeometryRoundTrips) {
  struct Case {
    int bits;
    std::vector<uint32_t> palette;
  } cases[] = {{1, {Bgr(0, 0, 0), Bgr(255, 255, 255)}},
               {4, {Bgr(0, 0, 0), Bgr(255, 0, 0), Bgr(0, 255, 0), Bgr(0, 0, 255), Bgr(255, 255, 0), Bgr(9, 9, 9),
                    Bgr(8, 8, 8), Bgr(7, 7, 7), Bgr(6, 6, 6), Bgr(5, 5, 5), Bgr(4, 4, 4), Bgr(3, 3, 3),
                    Bgr(2, 2, 2), Bgr(1, 1, 1), Bgr(10, 10, 10), Bgr(11, 11, 11)}},
               {8, std::vector<uint32_t>(256)},
               {16, {}},
               {24, {}},
               {32, {}}};
  // Taken by value because the 8-bit palette is filled in below, on the copy.
  for (Case c : cases) {
    SCOPED_TRACE(c.bits);
    // All 256 entries differ, so a wrong index shows up as a wrong colour.
    if (c.bits == 8)
      for (uint32_t i = 0; i < 256; ++i) c.palette[i] = Bgr(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
    auto pixel = [&c](int x, int y) -> uint32_t {
      if (c.bits <= 8) return uint32_t(x * 3 + y * 5) % (1u << c.bits);
      // Five bits per channel: x * 3 reaches 30 at x = 10 and x + y reaches 14, so no channel
      // spills into the next.
      if (c.bits == 16) return uint32_t((x * 3) | (y << 5) | ((x + y) << 10)) & 0x7FFF;
      return Bgr(uint8_t(x * 40), uint8_t(y * 50), uint8_t(x * y));
    };
    // 11 by 5 is not square, so a turn that forgot to swap the sizes would show, and 11 one-bit
    // pixels end partway through a byte.
    Bytes bmp = MakeBmp(c.bits, 11, 5, c.palette, pixel);
    CQNDib image;
    ASSERT_TRUE(image.LoadImageA(Write("g.bmp", bmp).c_str()));
    const QImage original = Picture(image);

    ASSERT_TRUE(image.Rotate90(TRUE));
    EXPECT_EQ(image.dwGetWidth(), 5u);
    EXPECT_EQ(image.dwGetHeight(), 11u);
    QImage turned = Picture(image);
    // With height 5, (2, 1) goes to (5 - 1 - 1, 2) = (3, 2).
    EXPECT_EQ(turned.pixel(4 - 1, 2), original.pixel(2, 1)) << "(x, y) goes to (h - 1 - y, x)";
    ASSERT_TRUE(image.Rotate90(FALSE));
    EXPECT_EQ(Pixels(Picture(image)), Pixels(original));
    ASSERT_TRUE(image.Rotate90(FALSE));
    // With width 11, (2, 1) goes to (1, 11 - 1 - 2) = (1, 8).
    EXPECT_EQ(Picture(image).pixel(1, 11 - 1 - 2), original.pixel(2, 1)) << "(x, y) goes to (y, w - 1 - x)";
    // Undoes the last turn, so the flips below start from the original picture.
    ASSERT_TRUE(image.Rotate90(TRUE));

    ASSERT_TRUE(image.FlipHorz());
    // Two flips that did nothing would pass the round trip as well, so a corner is checked after
    // each single flip.
    EXPECT_EQ(Picture(image).pixel(10, 0), original.pixel(0, 0));
    ASSERT_TRUE(image.FlipHorz());
    ASSERT_TRUE(image.FlipVert());
    EXPECT_EQ(Picture(image).pixel(0, 4), original.pixel(0, 0));
    ASSERT_TRUE(image.FlipVert());
    EXPECT_EQ(Pixels(Picture(image)), Pixels(original));

    ASSERT_TRUE(image.Crop(0, 0, 11, 5));
    EXPECT_EQ(Pixels(Picture(image)), Pixels(original));
    // Starts at column 3, which for 1-bit and 4-bit pixels is inside a byte, so the crop has to
    // shift bits and not just copy bytes.
    ASSERT_TRUE(image.Crop(3, 1, 4, 3));
    QImage cut = Picture(image);
    ASSERT_EQ(cut.size(), QSize(4, 3));
    EXPECT_EQ(Pixels(cut), Pixels(original.copy(3, 1, 4, 3)));
    // The picture is 4 by 3 by now, and 2 + 3 = 5 passes its right edge. The refused crop must
    // leave the width at 4.
    EXPECT_FALSE(image.Crop(2, 0, 3, 3)) << "outside the picture";
    EXPECT_EQ(image.dwGetWidth(), 4u);
  }
}

TEST_F(ImageTest, FlipKeepsSpareBitsClear) {
  Bytes bmp = MakeBmp(1, 5, 1, {Bgr(0, 0, 0), Bgr(255, 255, 255)}, [](int x, int) { return x == 0 ? 1u : 0u; });
  CQNDib image;
  ASSERT_TRUE(image.LoadImageA(Write("bits.bmp", bmp).c_str()));
  ASSERT_TRUE(image.FlipHorz());
  // The row starts as 0x80. Reversing the bits of the byte alone would give 0x01, with the pixel
  // in the spare bits; moving it past those three gives 0x08.
  EXPECT_EQ(image.GetBits()[0], 0x08) << "the pixel moved to x = 4, the three spare bits clear";
}

TEST_F(ImageTest, ContrastLevels) {
  const uint8_t greys[] = {0, 255, 64, 128, 200};
  Bytes bmp = MakeBmp(24, 5, 1, {}, [&greys](int x, int) { return Bgr(greys[x], greys[x], greys[x]); });
  struct Case {
    // Black, white and 128 stay put while 64 and 200 move away from the middle for a positive
    // level and towards it for a negative one. Levels -1 and -30 share their results because only
    // the sign counts.
    short level;
    int expected[5];
  } cases[] = {{1, {0, 255, 51, 128, 213}}, {-1, {0, 255, 77, 128, 187}}, {-30, {0, 255, 77, 128, 187}}};
  for (const Case& c : cases) {
    CQNDib image;
    ASSERT_TRUE(image.LoadImageA(Write("grey.bmp", bmp).c_str()));
    ASSERT_TRUE(image.ContrastImage(c.level));
    const uint8_t* row = image.GetBits().data();
    for (int x = 0; x < 5; ++x) {
      EXPECT_NEAR(row[3 * x], c.expected[x], 1) << "level " << c.level << " grey " << int(greys[x]);
      EXPECT_EQ(row[3 * x], row[3 * x + 1]) << "greys stay grey";
      EXPECT_EQ(row[3 * x], row[3 * x + 2]) << "greys stay grey";
    }
  }
  // 32-bit pixels are changed whole, four bytes apart; 1-bit pictures not at all.
  Bytes deep = MakeBmp(32, 3, 1, {}, [](int, int) { return Bgr(64, 64, 64) | 0xAB000000u; });
  CQNDib image;
  ASSERT_TRUE(image.LoadImageA(Write("deep.bmp", deep).c_str()));
  ASSERT_TRUE(image.ContrastImage(1));
  for (int x = 0; x < 3; ++x) {
    EXPECT_NEAR(image.GetBits()[4 * x], 51, 1) << x;
    EXPECT_EQ(image.GetBits()[4 * x + 3], 0xAB) << x;
  }
  Bytes mono = MakeBmp(1, 8, 1, {Bgr(0, 0, 0), Bgr(64, 64, 64)}, [](int x, int) { return uint32_t(x & 1); });
  CQNDib one;
  ASSERT_TRUE(one.LoadImageA(Write("mono.bmp", mono).c_str()));
  ASSERT_TRUE(one.ContrastImage(1));
  // Offset 44 is the blue byte of table entry 1. A contrast change would have taken it from 64 to
  // about 51.
  EXPECT_EQ(one.GetHeader()[40 + 4], 64) << "the colour table of a 1-bit picture is left";
  // 8-bit pictures change their colour table.
  Bytes indexed = MakeBmp(8, 2, 1, std::vector<uint32_t>(256, Bgr(64, 64, 64)), [](int, int) { return 0u; });
  CQNDib eight;
  ASSERT_TRUE(eight.LoadImageA(Write("eight.bmp", indexed).c_str()));
  ASSERT_TRUE(eight.ContrastImage(1));
  // Offset 40 is the blue byte of table entry 0, which does move from 64 to about 51.
  EXPECT_NEAR(eight.GetHeader()[40], 51, 1);
}

TEST_F(ImageTest, GreyJpegLoadsAsEqualBytes) {
  QImage grey(20, 10, QImage::Format_Grayscale8);
  // Unnumbered
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) grey.setPixel(x, y, qRgb(x * 12, x * 12, x * 12));
  std::string path = Path("grey.jpg");
  ASSERT_TRUE(grey.save(QString::fromStdString(path), "JPEG", 95));
  CQNJpeg image;
  ASSERT_TRUE(image.LoadImageA(path.c_str()));
  // One component in the file still gives 24 bits, through the widening of grey samples in the
  // JPEG loader.
  EXPECT_EQ(image.GetBitCount(), 24);
  EXPECT_EQ(image.dwGetWidth(), 20u);
  const UINT stride = (20 * 3 + 3) & ~3u;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const uint8_t* p = image.GetBits().data() + stride * y + 3 * x;
      ASSERT_EQ(p[0], p[1]);
      ASSERT_EQ(p[0], p[2]);
    }
  // Bottom-up: the last row in memory is the picture's top line; x grows to the right.
  const uint8_t* top = image.GetBits().data() + stride * 9;
  // The line runs from 0 to 19 * 12 = 228. Only the order is compared, as JPEG does not keep exact
  // values.
  EXPECT_LT(top[0], top[3 * 19]);
}

TEST_F(ImageTest, JpegRoundTripAndOneBitExpansion) {
  struct Case {
    int bits;
    std::vector<uint32_t> palette;
  } cases[] = {{1, {Bgr(0, 0, 0), Bgr(255, 0, 0)}}, {24, {}}, {32, {}}, {16, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // Left half red, right half black.
    Bytes bmp = MakeBmp(c.bits, 16, 8, c.palette, [&c](int x, int) -> uint32_t {
      // Index 1 is red in the palette above; 0x7C00 is red 31 with green and blue 0, which the
      // JPEG writer expands to 255.
      if (c.bits == 1) return x < 8 ? 1 : 0;
      if (c.bits == 16) return x < 8 ? 0x7C00 : 0;
      return x < 8 ? Bgr(255, 0, 0) : 0;
    });
    CQNDib dib;
    ASSERT_TRUE(dib.LoadImageA(Write("src.bmp", bmp).c_str()));
    CQNJpeg jpeg;
    // Moves the picture into the class whose DoSaveImage writes JPEG; the quality setting stays at
    // its default.
    ASSERT_TRUE(jpeg.CopyImage(&dib));
    EXPECT_EQ(jpeg.m_nQuality, 75);
    std::string path = Path("out.jpg");
    ASSERT_TRUE(jpeg.SaveImage(path.c_str()));
    // Saving flips and unpads the rows in place, so this fails if either step is not undone.
    EXPECT_EQ(jpeg.GetBits(), dib.GetBits()) << "saving leaves the picture as it was";
    QImage read(QString::fromStdString(path));
    ASSERT_EQ(read.size(), QSize(16, 8));
    // Sampled well away from the colour edge at x = 8 and with loose limits, since lossy
    // compression blurs the edge.
    EXPECT_GT(qRed(read.pixel(2, 4)), 200);
    EXPECT_LT(qGreen(read.pixel(2, 4)), 60);
    EXPECT_LT(qRed(read.pixel(13, 4)), 60);
    CQNJpeg back;
    ASSERT_TRUE(back.LoadImageA(path.c_str()));
    EXPECT_EQ(back.GetBitCount(), 24);
    const uint8_t* bottom = back.GetBits().data();
    // Byte 2 of a pixel is its red; the next check reads the red of x = 14, in the black half.
    EXPECT_GT(bottom[2], 200) << "red at the left";
    EXPECT_LT(bottom[3 * 14 + 2], 60);
  }
}

TEST_F(ImageTest, MalformedFilesLeaveThePreviousPicture) {
  const Bytes good = MakeBmp(24, 4, 4, {}, [](int x, int y) { return Bgr(uint8_t(x), uint8_t(y), 9); });
  // Overwrites n bytes of a copy of the valid file, so each case differs from a loadable one in a
  // single header field. The offsets used below are 10 for the start of the bits, 14 for the
  // header size, 18 and 22 for width and height, 28 for the depth, 30 for the compression and 46
  // for the colour count.
  auto patch = [&good](size_t at, const void* value, size_t n) {
    Bytes b = good;
    std::memcpy(b.data() + at, value, n);
    return b;
  };
  auto u32 = [](uint32_t v) { return v; };
  const uint32_t huge = 0x7FFFFFF0u, small = 20, twelve = 12, bigPalette = 300, rle = 1;
  const uint16_t seven = 7, notBm = 0x4D43;
  const int32_t zero = 0, negative = -4, wide = 100000;
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(20);
  Bytes noise(300);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  Bytes noiseBm = noise;
  // With a valid signature the random bytes get past the first test and reach the checks on the
  // other header fields.
  noiseBm[0] = 'B', noiseBm[1] = 'M';
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"file header only", Bytes(good.begin(), good.begin() + 14)},
      {"cut in the info header", Bytes(good.begin(), good.begin() + 30)},
      {"cut in the rows", Bytes(good.begin(), good.end() - 5)},
      {"no signature", patch(0, &notBm, 2)},
      {"offset past the end", patch(10, &huge, 4)},
      {"offset inside the headers", patch(10, &small, 4)},
      {"core header size", patch(14, &twelve, 4)},
      {"bit count 7", patch(28, &seven, 2)},
      {"run-length", patch(30, &rle, 4)},
      {"palette past the offset", patch(46, &bigPalette, 4)},
      {"zero width", patch(18, &zero, 4)},
      {"top-down rows", patch(22, &negative, 4)},
      {"rows past the end", patch(18, &wide, 4)},
      {"random bytes", noise},
      {"random bytes after BM", noiseBm},
  };
  (void)u32;
  // Differs from the valid file in width (3, not 4) and depth (8, not 24), so values taken over
  // from a rejected file would be noticed.
  const Bytes previous = MakeBmp(8, 3, 2, std::vector<uint32_t>(256, Bgr(5, 6, 7)), [](int x, int) { return uint32_t(x); });
  for (const Case& c : cases) {
    CQNDib image;
    ASSERT_TRUE(image.LoadImageA(Write("prev.bmp", previous).c_str()));
    // A copy, because GetBits returns a reference to the live rows, and comparing those with
    // themselves would prove nothing.
    const std::vector<uint8_t> bits = image.GetBits();
    EXPECT_FALSE(image.LoadImageA(Write("bad.bmp", c.bytes).c_str())) << c.name;
    EXPECT_EQ(image.dwGetWidth(), 3u) << c.name;
    EXPECT_EQ(image.GetBitCount(), 8) << c.name;
    EXPECT_EQ(image.GetBits(), bits) << c.name;
  }
  CQNDib image;
  EXPECT_FALSE(image.LoadImageA(Path("missing.bmp").c_str()));
  // With no earlier picture, a failed load leaves the image empty.
  EXPECT_FALSE(image.HasPicture());
}

TEST_F(ImageTest, MalformedJpegsLeaveThePreviousPicture) {
  // Textured, so that the scan is most of the file.
  QImage colour(256, 128, QImage::Format_RGB32);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) colour.setPixel(x, y, qRgb(x, (x * y) & 0xFF, y * 2));
  std::string path = Path("ok.jpg");
  ASSERT_TRUE(colour.save(QString::fromStdString(path), "JPEG"));
  const Bytes good = Read(path);
  std::mt19937 random(7);
  Bytes noise(500);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  Bytes soi = noise;
  // The start-of-image marker, so the codec accepts the opening and fails later on the random
  // bytes.
  soi[0] = 0xFF, soi[1] = 0xD8;
  Bytes oversized = good;  // a frame header claiming 60000 x 60000 pixels
  // Finds the baseline frame marker. After it come two length bytes and one for precision, then
  // height at i + 5 and width at i + 7, high byte first; 0xEA60 is 60000. The resulting 3.6
  // billion pixels exceed the loader's limit.
  for (size_t i = 0; i + 8 < oversized.size(); ++i)
    if (oversized[i] == 0xFF && oversized[i + 1] == 0xC0) {
      oversized[i + 5] = 0xEA, oversized[i + 6] = 0x60, oversized[i + 7] = 0xEA, oversized[i + 8] = 0x60;
      break;
    }
  struct Case {
    const char* name;
    Bytes bytes;
    bool loads;
  } cases[] = {{"empty", {}, false},
               {"header only", Bytes(good.begin(), good.begin() + 20), false},
               {"random bytes", noise, false},
               {"random after a start marker", soi, false},
               {"oversized frame", oversized, false},
               {"cut in the scan", Bytes(good.begin(), good.end() - good.size() / 3), true}};
  for (const Case& c : cases) {
    CQNJpeg image;
    ASSERT_TRUE(image.LoadImageA(path.c_str()));
    const std::vector<uint8_t> bits = image.GetBits();
    EXPECT_EQ(static_cast<bool>(image.LoadImageA(Write("bad.jpg", c.bytes).c_str())), c.loads) << c.name;
    EXPECT_EQ(image.dwGetWidth(), 256u) << c.name;
    if (!c.loads) {
      EXPECT_EQ(image.GetBits(), bits) << c.name;
    }
  }
}

}  // namespace
