/*
 * Tests FnSetTrueColorToolBar against small bitmaps built in memory. The fixture registers them as
 * application resources and opens a message window that records what it receives, so a test can
 * inspect the image list carried in lParam. The success cases check size, count, flags and
 * transparency; the failure cases check that the result is 0 and that no message went out.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <string>
#include <vector>

#include "QnCommonData.h"
#include "platform/gdi.h"
#include "platform/gdi_qt.h"
#include "platform/resource.h"
#include "platform/win.h"

namespace {

constexpr UINT kSetImageList = WM_USER + 48;
// The three channels differ, so a mix-up of red and blue when the key colour is read would leave
// its pixels opaque.
constexpr QRgb kKey = qRgb(250, 40, 10);
constexpr QRgb kFace = qRgb(0, 0, 128);

// A 12 x 3 strip of three 4 x 3 images in the face colour, with the key
// colour at `keyX, keyY` of the picture and at (9, 1) inside the third
// image, which must become transparent with it.
QImage Strip(int keyX, int keyY) {
  QImage strip(12, 3, QImage::Format_RGB32);
  strip.fill(kFace);
  strip.setPixel(keyX, keyY, kKey);
  strip.setPixel(9, 1, kKey);
  return strip;
}

std::string Bmp(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return out.toStdString();
}

// The same picture as resource bytes (no file header) with the rows stored
// top row first.
std::string TopDownResource(const QImage& image) {
  // Three bytes per pixel are what the stride below counts on.
  std::string file = Bmp(image.convertToFormat(QImage::Format_RGB888));
  // The first 14 bytes are the file header, which a bitmap resource does not carry.
  std::string dib = file.substr(14);
  // The info header starts with its own size; the low byte is enough for a size below 256.
  const size_t headerSize = static_cast<unsigned char>(dib[0]);
  // A negative height, at offset 8 of the info header, marks the rows as stored top row first.
  int32_t height = -image.height();
  dib.replace(8, 4, reinterpret_cast<const char*>(&height), 4);
  // Rows are padded to a multiple of four bytes; 12 pixels take 36, which needs no padding.
  const size_t stride = (image.width() * 3 + 3) / 4 * 4;
  std::string rows = dib.substr(headerSize);
  // Rows are read from the copy because the original is overwritten on the way; with three rows,
  // row 0 takes row 2.
  for (int r = 0; r < image.height(); ++r)
    dib.replace(headerSize + r * stride, stride, rows.substr((image.height() - 1 - r) * stride, stride));
  return dib;
}

enum : UINT { kBottomUp = 201, kTopDown = 202, kGarbage = 203, kTruncated = 204, kAbsent = 299 };

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The application's bitmaps and a tool bar that keeps what it is sent.
class TrueColorToolBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bottom-up bitmap keeps its file header and the top-down one has none, so both forms get
    // loaded. The truncated one ends after 80 bytes, inside the pixel data.
    bitmaps_ = {{kBottomUp, Bmp(Strip(0, 2))},  // key at the bottom-left pixel
                {kTopDown, TopDownResource(Strip(0, 0))},  // key at the top-left pixel
                {kGarbage, "BM not a bitmap at all, only some text bytes of it"},
                {kTruncated, Bmp(Strip(0, 2)).substr(0, 80)}};
    for (auto& [id, bytes] : bitmaps_)
      platform::RegisterResource("OskavinPRO", "BITMAP", static_cast<int>(id), bytes.data(),
                                 bytes.size());
    bar_ = CreateMessageWindow("ToolbarWindow32", "tool bar",
                               [this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                 received_.push_back({m, w, l});
                                 return 0;
                               });
  }
  void TearDown() override {
    DestroyWindow(bar_);
    // Frees the lists a test left behind, for instance when an ASSERT ended it early. A test that
    // destroys a list itself must clear received_, or the list would be destroyed twice.
    for (const Message& m : received_) ImageList_Destroy(reinterpret_cast<HIMAGELIST>(m.lParam));
    for (auto& [id, bytes] : bitmaps_)
      platform::UnregisterResource("OskavinPRO", "BITMAP", static_cast<int>(id));
  }

  std::vector<std::pair<UINT, std::string>> bitmaps_;
  HWND bar_ = nullptr;
  std::vector<Message> received_;
};

TEST_F(TrueColorToolBar, SendsTheMaskedImageList) {
  struct Case {
    const char* name;
    UINT id;
    int imageWidth;
    int count;
    QPoint transparent;  // in the first image
    QPoint opaque;
  };
  // A width of 5 cuts 12 columns into 12 / 5 = 2 images, and the two columns left over belong to
  // none.
  const Case cases[] = {
      {"bottom-up, bottom-left pixel", kBottomUp, 4, 3, {0, 2}, {0, 0}},
      {"width not a multiple", kBottomUp, 5, 2, {0, 2}, {0, 0}},
      {"whole bitmap one image", kBottomUp, 12, 1, {0, 2}, {0, 0}},
      {"top-down, top-left pixel", kTopDown, 4, 3, {0, 0}, {0, 2}},
  };
  for (const Case& c : cases) {
    received_.clear();
    ASSERT_EQ(FnSetTrueColorToolBar(bar_, kSetImageList, c.id, c.imageWidth), 1) << c.name;
    ASSERT_EQ(received_.size(), 1u) << c.name;
    EXPECT_EQ(received_[0].message, kSetImageList) << c.name;
    EXPECT_EQ(received_[0].wParam, 0u) << c.name;
    auto list = reinterpret_cast<HIMAGELIST>(received_[0].lParam);
    EXPECT_EQ(ImageList_GetImageCount(list), c.count) << c.name;
    EXPECT_EQ(ImageList_GetFlags(list), ILC_COLOR24 | ILC_MASK) << c.name;
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy)) << c.name;
    EXPECT_EQ(cx, c.imageWidth) << c.name;
    EXPECT_EQ(cy, 3) << c.name;
    QImage first = platform::ImageListImage(list, 0);
    EXPECT_EQ(qAlpha(first.pixel(c.transparent)), 0) << c.name;
    EXPECT_EQ(first.pixel(c.opaque), kFace) << c.name;
    // The second key pixel lies at x = 9; the third image starts at 8, so it is found there at (1,
    // 1).
    if (c.count == 3) {
      EXPECT_EQ(qAlpha(platform::ImageListImage(list, 2).pixel(1, 1)), 0)
          << c.name << ": every pixel of the key colour is transparent";
    }
    EXPECT_TRUE(ImageList_Destroy(list)) << c.name << ": the tool bar owns the list";
    received_.clear();
  }
}

TEST_F(TrueColorToolBar, FailsWithoutSendingAnything) {
  HWND gone = CreateMessageWindow("ToolbarWindow32", "gone", [](HWND, UINT, WPARAM, LPARAM) {
    ADD_FAILURE() << "a destroyed window got a message";
    return LRESULT{0};
  });
  DestroyWindow(gone);
  struct Case {
    const char* name;
    HWND bar;
    UINT id;
    int imageWidth;
  };
  // A bad tool bar or a width of 0 or less is refused before the resource is looked up. The other
  // cases fail later, while finding or decoding the bitmap or building the list; 13 against 12
  // columns gives 12 / 13 = 0 images.
  const Case cases[] = {
      {"no such bitmap", bar_, kAbsent, 4},
      {"image width 0", bar_, kBottomUp, 0},
      {"negative image width", bar_, kBottomUp, -4},
      {"image wider than the bitmap", bar_, kBottomUp, 13},
      {"bytes that are no bitmap", bar_, kGarbage, 4},
      {"truncated bitmap", bar_, kTruncated, 4},
      {"no tool bar", nullptr, kBottomUp, 4},
      {"destroyed tool bar", gone, kBottomUp, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FnSetTrueColorToolBar(c.bar, kSetImageList, c.id, c.imageWidth), 0) << c.name;
    EXPECT_TRUE(received_.empty()) << c.name;
  }
}

}  // namespace
