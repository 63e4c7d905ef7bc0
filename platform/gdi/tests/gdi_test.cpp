/*
 * Builds bitmaps byte by byte, loads them through the layer and compares pixels, handles and
 * refusals with what was put in. Encode turns the pattern of Picture into BMP or resource bytes
 * for each entry of Encodings, LoadDIB reads them, and BitmapImage gives back an image to compare.
 * Damaged input is made by altering the bytes of Valid24, and image list tests cut up the bitmap
 * that Strip makes. Handles are plain pointers owned by the test that made them, so each is
 * released before its test ends.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_qt.h"
#include "platform/icon.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, low byte first; higher bits are dropped, which Put32 relies on only
// after masking.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// The picture every case encodes: a colour per pixel, top row first.
COLORREF Picture(int x, int y) {
  static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                     RGB(255, 255, 255)};
  // Row 0 runs red, green, blue, white and repeats; row 1 starts two colours later, at blue.
  return colours[(x + 2 * y) % 4];
}

// BMP bytes of a width x height picture in one encoding.
struct Encoding {
  const char* name;
  int bpp;
  uint32_t compression = 0;                   // 0 plain, 3 bit fields
  std::vector<uint32_t> masks = {};           // red, green, blue
  // Only the low bpp bits of the result are stored, so a palette encoding returns an index and the
  // others a packed colour.
  std::function<uint32_t(COLORREF)> pixel;    // the stored value of a colour
  std::vector<COLORREF> palette = {};
};

// Searches the first four pixels of row 0, which are the four different colours in palette order.
// A colour not among them gives 0.
uint32_t PaletteIndex(COLORREF c) {
  for (int i = 0; i < 4; ++i)
    if (Picture(i, 0) == c) return static_cast<uint32_t>(i);
  return 0;
}

// Lays the parts out in the order a DIB needs: the 40-byte header, the bit-field masks, the colour
// table, then the padded rows. A file header of 14 bytes goes in front on request. Masks and
// palette are empty where an encoding has none.
Bytes Encode(const Encoding& e, int width, int height, bool topDown, bool fileHeader) {
  Bytes info;
  Put32(info, 40);
  Put32(info, static_cast<uint32_t>(width));
  // A negative height is how the header marks rows stored top first.
  Put32(info, static_cast<uint32_t>(topDown ? -height : height));
  Put16(info, 1);
  Put16(info, static_cast<uint32_t>(e.bpp));
  Put32(info, e.compression);
  // Image size and the two resolutions; zero is valid for them in an uncompressed bitmap.
  for (int i = 0; i < 3; ++i) Put32(info, 0);
  Put32(info, static_cast<uint32_t>(e.palette.size()));
  Put32(info, 0);
  for (uint32_t m : e.masks) Put32(info, m);
  // Table entries are stored blue, green, red, reserved, so red goes to bits 16 to 23 of the
  // little-endian value.
  for (COLORREF c : e.palette) Put32(info, (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
  // Rows are rounded up to 4 bytes: 7 pixels of 24 bits are 168 bits, (168 + 31) / 32 = 6 words,
  // so 24 bytes of which 3 are padding.
  size_t stride = (static_cast<size_t>(width) * e.bpp + 31) / 32 * 4;
  Bytes pixels(stride * height, 0);
  for (int row = 0; row < height; ++row) {
    // In a bottom-up bitmap of height 5, stored row 0 holds picture row 4.
    int y = topDown ? row : height - 1 - row;
    uint8_t* line = pixels.data() + row * stride;
    for (int x = 0; x < width; ++x) {
      uint32_t v = e.pixel(Picture(x, y));
      if (e.bpp < 8) {
        int perByte = 8 / e.bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0;
        // at 1 bit x = 0 shifts by 7.
        line[x / perByte] |= static_cast<uint8_t>(v << (8 - e.bpp * (x % perByte + 1)));
      } else {
        for (int k = 0; k < e.bpp / 8; ++k) line[x * e.bpp / 8 + k] = static_cast<uint8_t>(v >> (8 * k));
      }
    }
  }
  Bytes out;
  if (fileHeader) {
    out = {'B', 'M'};
    Put32(out, static_cast<uint32_t>(14 + info.size() + pixels.size()));
    Put32(out, 0);
    // The pixel offset counts from the start of the file, so it includes the file header.
    Put32(out, static_cast<uint32_t>(14 + info.size()));
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// COLORREF keeps red in the low byte and a DIB keeps blue there, so the ends swap: RGB(255, 0, 0)
// is 0x0000FF and becomes 0xFF0000.
uint32_t Rgb24(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

const std::vector<Encoding>& Encodings() {
  static const std::vector<COLORREF> four = {Picture(0, 0), Picture(1, 0), Picture(2, 0),
                                             Picture(3, 0)};
  // Valid24 takes the 24-bit entry by its index 5, so new entries belong after it. Channels of the
  // picture are only 0 or 255, so the 16-bit forms lose nothing as long as the loader widens a
  // full 5-bit or 6-bit channel to 255.
  static const std::vector<Encoding> all = {
      {"1-bit", 1, 0, {}, [](COLORREF c) { return PaletteIndex(c) & 1; }, four},
      {"4-bit", 4, 0, {}, PaletteIndex, four},
      {"8-bit", 8, 0, {}, PaletteIndex, four},
      {"16-bit 555", 16, 0, {},
       [](COLORREF c) {
         return ((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3);
       }},
      {"16-bit 565 fields", 16, 3, {0xF800, 0x07E0, 0x001F},
       [](COLORREF c) {
         // Green has 6 bits here, so it loses 2 where red and blue lose 3.
         return ((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3);
       }},
      {"24-bit", 24, 0, {}, Rgb24},
      {"32-bit", 32, 0, {}, Rgb24},
      {"32-bit fields", 32, 3, {0xFF000000, 0x00FF0000, 0x0000FF00},
       [](COLORREF c) { return Rgb24(c) << 8; }},
  };
  return all;
}

// The colour a 1-bit encoding can keep: even palette entries.
COLORREF Expected(const Encoding& e, int x, int y) {
  COLORREF c = Picture(x, y);
  // One bit keeps only index 0 or 1: blue, index 2, comes back as entry 0, red, and white, index
  // 3, as entry 1, green.
  return e.bpp == 1 ? Picture(static_cast<int>(PaletteIndex(c) & 1), 0) : c;
}

// Alpha becomes 255, which is also what pixel() gives for an RGB32 image, so whole values can be
// compared.
QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST(Dib, DecodesEveryDepthInBothRowOrdersAndForms) {
  const int width = 7, height = 5;  // odd sizes exercise row padding
  for (const Encoding& e : Encodings()) {
    for (bool topDown : {false, true}) {
      for (bool file : {true, false}) {
        std::string name = std::string(e.name) + (topDown ? " top-down" : " bottom-up") +
                           (file ? " file" : " resource");
        Bytes bytes = Encode(e, width, height, topDown, file);
        HBITMAP bitmap = platform::LoadDIB(bytes.data(), bytes.size());
        // Fatal on failure, since everything after it in the loop needs the bitmap.
        ASSERT_NE(bitmap, nullptr) << name;
        QImage image = platform::BitmapImage(bitmap);
        ASSERT_EQ(image.size(), QSize(width, height)) << name;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            ASSERT_EQ(image.pixel(x, y), ToQRgb(Expected(e, x, y)))
                << name << " at " << x << "," << y;
        BITMAP info{};
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info)) << name;
        EXPECT_EQ(info.bmWidth, width) << name;
        EXPECT_EQ(info.bmHeight, height) << name;
        EXPECT_EQ(info.bmBitsPixel, 32) << name;
        EXPECT_EQ(info.bmWidthBytes, width * 4) << name;
        // Row 0 of the bits is the source's first row: bottom or top.
        const auto* first = static_cast<const uint8_t*>(info.bmBits);
        // The stored bytes are blue, green, red, hence the reversed indices.
        COLORREF firstPixel = RGB(first[2], first[1], first[0]);
        EXPECT_EQ(firstPixel, Expected(e, 0, topDown ? 0 : height - 1)) << name;
        EXPECT_TRUE(DeleteObject(bitmap)) << name;
      }
    }
  }
}

// Lets Qt write the BMP, so the loader is also checked against bytes that Encode did not make.
Bytes QtBmp(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "BMP"));
  return Bytes(out.begin(), out.end());
}

TEST(Dib, ReadsWhatQtWrites) {
  // Nineteen pixels keep the channels within a byte: x * 13 reaches 234, y * 40 reaches 200 and
  // 255 - x falls to 237.
  QImage source(19, 6, QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgb(x * 13, y * 40, 255 - x));
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
    Bytes bytes = QtBmp(source.convertToFormat(format));
    HBITMAP bitmap = platform::LoadDIB(bytes.data(), bytes.size());
    ASSERT_NE(bitmap, nullptr) << "format " << format;
    EXPECT_EQ(platform::BitmapImage(bitmap), source) << "format " << format;
    DeleteObject(bitmap);
  }
}

TEST(Dib, PaletteIndexPastTheTableIsBlack) {
  // The table has one entry and each pixel asks for entry 200. That entry is not black, so falling
  // back to it would fail the check. The bitmap has to load all the same.
  Encoding e{"8-bit short table", 8, 0, {}, [](COLORREF) { return 200u; }, {RGB(1, 2, 3)}};
  Bytes bytes = Encode(e, 3, 2, false, false);
  HBITMAP bitmap = platform::LoadDIB(bytes.data(), bytes.size());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(platform::BitmapImage(bitmap).pixel(1, 1), qRgb(0, 0, 0));
  DeleteObject(bitmap);
}

// Width 5 makes rows of 15 bytes plus 1 of padding, so the pixels take 64 bytes and the whole is
// 104 bytes, or 118 with the file header.
Bytes Valid24(bool file) { return Encode(Encodings()[5], 5, 4, false, file); }

// Writes a 32-bit value into the info header of a resource-form bitmap.
Bytes WithField(size_t offset, uint32_t value, bool file = false) {
  Bytes b = Valid24(file);
  // Offsets count from the info header. The caller that passes 10 - 14 reaches back into the file
  // header: the unsigned sum wraps round to 10, the place of the pixel offset.
  size_t at = (file ? 14 : 0) + offset;
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(value >> (8 * k));
  return b;
}

TEST(Dib, RefusesBadBytes) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The WithField cases overwrite four bytes of a valid 5 x 4 bitmap. Offsets are 0 header size, 4
  // width, 8 height, 14 bit count, 16 compression and 32 colour count. 0x80000000 is the one
  // height whose negation does not fit 32 bits, and 40 rows of 16 bytes need 640 bytes where 64
  // exist.
  const Case cases[] = {
      {"empty", {}},
      {"only BM", {'B', 'M'}},
      {"file header only", [] { Bytes b = Valid24(true); b.resize(14); return b; }()},
      {"header size below 40", WithField(0, 12)},
      {"header size past the end", WithField(0, 4096)},
      {"width 0", WithField(4, 0)},
      {"negative width", WithField(4, static_cast<uint32_t>(-5))},
      {"height 0", WithField(8, 0)},
      {"most negative height", WithField(8, 0x80000000u)},
      {"huge size", WithField(4, 1u << 20)},
      {"colour count past 256", WithField(32, 257)},
      {"claims more rows than there are", WithField(8, 40)},
      {"bit count 7", WithField(14, 7)},  // the compression's low half stays 0
      {"run-length compression", WithField(16, 1)},
      {"bit fields with 24 bits", WithField(16, 3)},
      {"pixel offset past the end", WithField(10 - 14, 1u << 30, true)},
      {"palette past the end", WithField(32, 1000)},
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = platform::LoadDIB(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(bitmap, nullptr) << c.name;
    // Harmless after a pass, as deleting null just returns FALSE; it releases a bitmap that was
    // made against expectation.
    DeleteObject(bitmap);
  }
  EXPECT_EQ(platform::LoadDIB(nullptr, 100), nullptr) << "null bytes";
}

TEST(Dib, NoPrefixOrDamageCrashes) {
  for (bool file : {true, false}) {
    Bytes valid = Valid24(file);
    // Tries each shorter length. The last byte is padding, so even a bitmap missing only that must
    // be refused.
    for (size_t n = 0; n < valid.size(); ++n) {
      Bytes prefix(valid.begin(), valid.begin() + n);
      HBITMAP bitmap = platform::LoadDIB(prefix.data(), prefix.size());
      EXPECT_EQ(bitmap, nullptr) << (file ? "file" : "resource") << " cut at " << n;
      DeleteObject(bitmap);
    }
  }
  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 random(1234);
  for (const Encoding& e : Encodings()) {
    Bytes valid = Encode(e, 9, 3, false, true);
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = valid;
      // Up to four bytes change among the first 60: the 54 of the two headers and the 6 after
      // them, where masks, table or pixels begin.
      for (int k = 0; k < 4; ++k)
        damaged[random() % 60 % damaged.size()] = static_cast<uint8_t>(random());
      HBITMAP bitmap = platform::LoadDIB(damaged.data(), damaged.size());
      // Damaged bytes may still describe a valid bitmap, so neither outcome is an error; reading
      // the pixels checks that size and storage agree.
      if (bitmap) (void)platform::BitmapImage(bitmap);
      DeleteObject(bitmap);
    }
  }
}

TEST(Objects, StaleAndForeignHandlesFail) {
  Bytes bytes = Valid24(false);
  HBITMAP bitmap = platform::LoadDIB(bytes.data(), bytes.size());
  HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24, 1, 0);
  BITMAP info{};
  EXPECT_EQ(GetObject(bitmap, sizeof info - 1, &info), 0) << "buffer too small";
  EXPECT_EQ(GetObject(list, sizeof info, &info), 0) << "an image list is no bitmap";
  // Refused calls must leave their object alive, or the proper deletes further down would fail.
  EXPECT_FALSE(DeleteObject(list)) << "an image list is no bitmap";
  EXPECT_FALSE(ImageList_Destroy(reinterpret_cast<HIMAGELIST>(bitmap))) << "a bitmap is no list";
  EXPECT_EQ(ImageList_AddMasked(list, reinterpret_cast<HBITMAP>(list), 0), -1);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(ImageList_Destroy(list));
  // No new object is made between the deletes and these checks: handles are addresses, and a
  // reused address would make the old handle live again.
  EXPECT_FALSE(DeleteObject(bitmap)) << "deleted twice";
  EXPECT_FALSE(ImageList_Destroy(list)) << "destroyed twice";
  EXPECT_EQ(GetObject(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(platform::BitmapImage(bitmap).isNull());
  EXPECT_TRUE(platform::ImageListImage(list, 0).isNull());
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(ImageList_Destroy(nullptr));
}

// A bottom-up 24-bit strip of `images` images of 4 x 3 pixels: image i is
// filled with colour i + 1, except pixel (1, 1) which has `key`.
HBITMAP Strip(int images, COLORREF key, int extraColumns = 0) {
  QImage strip(images * 4 + extraColumns, 3, QImage::Format_RGB32);
  // x / 4 is the image number, so columns 8 to 11 are image 2 with red 10 * 3 = 30. Extra columns
  // carry the pattern on.
  for (int x = 0; x < strip.width(); ++x)
    for (int y = 0; y < 3; ++y)
      strip.setPixel(x, y, x % 4 == 1 && y == 1 ? ToQRgb(key) : qRgb(10 * (x / 4 + 1), 0, 0));
  Bytes bytes = QtBmp(strip);
  // The caller owns the bitmap and deletes it.
  return platform::LoadDIB(bytes.data(), bytes.size());
}

TEST(ImageList, AddsImagesWithTheirMask) {
  const COLORREF key = RGB(255, 0, 255);
  HIMAGELIST list = ImageList_Create(4, 3, ILC_COLOR24 | ILC_MASK, 1, 0);
  ASSERT_NE(list, nullptr);
  // The strip is 3 * 4 + 2 = 14 columns wide, enough for three images with two columns over.
  HBITMAP strip = Strip(3, key, 2);
  EXPECT_EQ(ImageList_AddMasked(list, strip, key), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 3) << "columns left over are dropped";
  EXPECT_EQ(ImageList_AddMasked(list, strip, key), 3) << "grows past the initial count";
  EXPECT_EQ(ImageList_GetImageCount(list), 6);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 3);
  EXPECT_EQ(ImageList_GetFlags(list), ILC_COLOR24 | ILC_MASK);
  for (int i = 0; i < 3; ++i) {
    QImage image = platform::ImageListImage(list, i);
    ASSERT_EQ(image.size(), QSize(4, 3)) << "image " << i;
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "image " << i << ": mask colour is transparent";
    // qRgb has alpha 255, so this also checks that pixels of other colours stay opaque.
    EXPECT_EQ(image.pixel(0, 0), qRgb(10 * (i + 1), 0, 0)) << "image " << i;
    EXPECT_EQ(image.pixel(3, 2), qRgb(10 * (i + 1), 0, 0)) << "image " << i;
  }
  // With six images the last index is 5, so 6 is the first one past the end.
  EXPECT_TRUE(platform::ImageListImage(list, 6).isNull());
  EXPECT_TRUE(platform::ImageListImage(list, -1).isNull());
  DeleteObject(strip);
  ImageList_Destroy(list);
}

TEST(ImageList, TransparencyOnlyWithAMaskAndAColour) {
  const COLORREF key = RGB(0, 128, 0);
  struct Case {
    const char* name;
    UINT flags;
    COLORREF mask;
    // Expected alpha of pixel (1, 1), the one that Strip gives the key colour. The last case
    // differs from the key by one step of green, so the match must be exact.
    int alpha;
  };
  const Case cases[] = {
      {"masked", ILC_COLOR24 | ILC_MASK, key, 0},
      {"no mask flag", ILC_COLOR24, key, 255},
      {"no mask colour", ILC_COLOR24 | ILC_MASK, CLR_NONE, 255},
      {"another colour", ILC_COLOR24 | ILC_MASK, RGB(0, 127, 0), 255},
  };
  HBITMAP strip = Strip(1, key);
  for (const Case& c : cases) {
    HIMAGELIST list = ImageList_Create(4, 3, c.flags, 1, 0);
    ASSERT_EQ(ImageList_AddMasked(list, strip, c.mask), 0) << c.name;
    EXPECT_EQ(qAlpha(platform::ImageListImage(list, 0).pixel(1, 1)), c.alpha) << c.name;
    ImageList_Destroy(list);
  }
  DeleteObject(strip);
}

TEST(ImageList, RefusesWhatDoesNotFit) {
  struct Case {
    const char* name;
    int cx, cy, initial, grow;
  };
  const Case bad[] = {{"zero width", 0, 3, 1, 0},
                      {"negative height", 4, -1, 1, 0},
                      {"negative initial count", 4, 3, -1, 0},
                      {"negative growth", 4, 3, 1, -2}};
  for (const Case& c : bad)
    EXPECT_EQ(ImageList_Create(c.cx, c.cy, ILC_COLOR24, c.initial, c.grow), nullptr) << c.name;

  HBITMAP strip = Strip(2, RGB(1, 1, 1));  // 8 x 3
  const Case tooBig[] = {{"wider than the bitmap", 9, 3, 0, 0}, {"higher", 4, 4, 0, 0}};
  for (const Case& c : tooBig) {
    HIMAGELIST list = ImageList_Create(c.cx, c.cy, ILC_COLOR24 | ILC_MASK, c.initial, c.grow);
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(1, 1, 1)), -1) << c.name;
    // A refused bitmap adds nothing, not even the part that would fit.
    EXPECT_EQ(ImageList_GetImageCount(list), 0) << c.name;
    ImageList_Destroy(list);
  }
  // The strip is 8 x 3, so a list of 8 x 2 takes one image and leaves the bottom row out.
  HIMAGELIST lower = ImageList_Create(8, 2, ILC_COLOR24, 0, 0);
  EXPECT_EQ(ImageList_AddMasked(lower, strip, CLR_NONE), 0) << "the top rows of a higher bitmap";
  EXPECT_EQ(ImageList_GetImageCount(lower), 1);
  ImageList_Destroy(lower);
  DeleteObject(strip);
}

TEST(Icons, FromImageFileWithTheirCentreAsHotSpot) {
  QImage image(24, 16, QImage::Format_ARGB32);
  image.fill(qRgba(10, 20, 30, 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // PNG loses nothing, so the pixel can be compared exactly after the round trip.
  image.save(&buffer, "PNG");
  HICON icon = platform::LoadIconFromBytes(png.constData(), static_cast<std::size_t>(png.size()));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  // Half of 24 x 16, the centre.
  EXPECT_EQ(info.xHotspot, 12u);
  EXPECT_EQ(info.yHotspot, 8u);
  EXPECT_EQ(platform::IconImage(icon).pixel(3, 3), qRgba(10, 20, 30, 255));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(GetIconInfo(icon, &info));
  EXPECT_TRUE(platform::IconImage(icon).isNull());
  const char junk[] = "not an image";
  EXPECT_EQ(platform::LoadIconFromBytes(junk, sizeof junk), nullptr);
  EXPECT_EQ(platform::CreateIconFromImage(QImage()), nullptr);
}

}  // namespace
