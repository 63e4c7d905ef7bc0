// Recording a metafile: what is drawn decides the bounds, the frame follows
// the reference resolution, the file is written on closing (or the close
// fails), and the clipboard carries the metafile to a reader.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/metafile.h"
#include "qntest/EmfFile.h"

namespace {

namespace fs = std::filesystem;

// Asks twice: with size 0 and no buffer the call returns the byte count, then the string of that
// length is filled. For a handle that is gone the first answer is 0.
std::string BitsOf(HENHMETAFILE metafile) {
  std::string bytes(GetEnhMetaFileBits(metafile, 0, nullptr), '\0');
  GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
  return bytes;
}

// A reference DC of 200 x 100 pixels at 96 dpi.
struct Reference {
  // The comma operator runs AfxWinInit before the QImage is made, so the library is up before the
  // image and the DC are used. Black makes the reference unlike the white that the metafile's
  // undrawn parts must show.
  Reference() : image((AfxWinInit(), QImage(200, 100, QImage::Format_RGB32))) {
    image.fill(Qt::black);
    dc.AttachImage(&image);
  }
  // Declared before the DC, so it is destroyed after it: the DC draws on this image and must not
  // outlive it.
  QImage image;
  CDC dc;
};

// Two rectangles with a gap between them: the bounds must be their union, 20..69 by 10..44, whose
// last pixels count as inside.
TEST(MetaFileDC, TheDrawnPartIsThePicture) {
  Reference ref;
  CMetaFileDC metafile;
  ASSERT_TRUE(metafile.CreateEnhanced(&ref.dc, nullptr, nullptr, "Chart"));
  EXPECT_FALSE(metafile.CreateEnhanced(&ref.dc, nullptr, nullptr, "Chart")) << "one recording at a time";
  EXPECT_EQ(metafile.GetDeviceCaps(HORZRES), 200);
  EXPECT_EQ(metafile.GetDeviceCaps(LOGPIXELSX), 96);
  metafile.FillSolidRect(20, 10, 30, 20, RGB(255, 0, 0));  // 20..49 x 10..29
  metafile.FillSolidRect(60, 40, 10, 5, RGB(0, 0, 255));   // 60..69 x 40..44
  // Closing ends the recording and hands the handle to the caller, who deletes it below; a second
  // close has nothing left to give.
  HENHMETAFILE h = metafile.CloseEnhanced();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(metafile.CloseEnhanced(), nullptr) << "closed once";
  const qntest::EmfFile f = qntest::ReadEmf(BitsOf(h));
  ASSERT_TRUE(f.ok) << f.problem;
  EXPECT_EQ(f.bounds.left, 20);
  EXPECT_EQ(f.bounds.top, 10);
  EXPECT_EQ(f.bounds.right, 69);
  EXPECT_EQ(f.bounds.bottom, 44);
  // The frame is in hundredths of a millimetre, 2540 to the inch. Adding 48, half of 96, rounds to
  // nearest: 20 pixels give 50848 / 96 = 529.
  EXPECT_EQ(f.frame.left, (20 * 2540 + 48) / 96);
  EXPECT_EQ(f.deviceW, 200);
  // The length 7 is given because the text holds its own ends: five letters and two nulls, which a
  // plain literal would lose.
  EXPECT_EQ(f.description, std::u16string(u"Chart\0\0", 7));
  ASSERT_EQ(f.pictures.size(), 1u);
  const QImage& picture = f.pictures[0].image;
  // Both ends count: 69 - 20 + 1 = 50 wide and 44 - 10 + 1 = 35 high.
  ASSERT_EQ(picture.size(), QSize(50, 35));
  EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
  // Picture points are offset by the bounds' corner (20, 10): this is 49, 29, the red rectangle's
  // last pixel, and (40, 30) below is 60, 40, the blue one's first.
  EXPECT_EQ(picture.pixel(29, 19), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(40, 30), qRgb(0, 0, 255));
  EXPECT_EQ(picture.pixel(45, 5), qRgb(255, 255, 255)) << "not drawn on: white";
  EXPECT_TRUE(DeleteEnhMetaFile(h));
}

TEST(MetaFileDC, FramesFilesAndFailures) {
  Reference ref;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("metafile_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    fs::path file;
    bool bounds;
    bool written;
  } cases[] = {
      {"a file", dir / "chart.emf", false, true},
      {"a file with a given frame", dir / "framed.emf", true, true},
      {"a missing folder", dir / "none" / "chart.emf", false, false},
      {"a folder", dir, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMetaFileDC metafile;
    const RECT frame{0, 0, 2540, 1270};  // 96 x 48 pixels
    // Recording must start even for the paths that cannot be written; those cases fail only at
    // CloseEnhanced.
    ASSERT_TRUE(metafile.CreateEnhanced(&ref.dc, c.file.string().c_str(), c.bounds ? &frame : nullptr, "Chart"));
    metafile.FillSolidRect(5, 5, 10, 10, RGB(0, 128, 0));
    HENHMETAFILE h = metafile.CloseEnhanced();
    EXPECT_EQ(h != nullptr, c.written);
    if (!h) continue;
    std::ifstream in(c.file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The file must hold the same bytes as the handle gives, so the checks below cover both.
    EXPECT_EQ(bytes.str(), BitsOf(h));
    const qntest::EmfFile f = qntest::ReadEmf(bytes.str());
    ASSERT_TRUE(f.ok) << f.problem;
    if (c.bounds) {
      EXPECT_EQ(f.frame.right, 2540);
      EXPECT_EQ(f.frame.bottom, 1270);
      ASSERT_EQ(f.pictures.size(), 1u);
      // A given frame replaces the drawn bounds, and its far edge counts: 0..96 by 0..48 is 97 x
      // 49 pixels. The picture starts at 0, 0, so the rectangle stays at 5, 5.
      EXPECT_EQ(f.pictures[0].image.size(), QSize(97, 49));
      EXPECT_EQ(f.pictures[0].image.pixel(5, 5), qRgb(0, 128, 0));
    } else {
      EXPECT_EQ(f.bounds.left, 5);
      EXPECT_EQ(f.bounds.right, 14);
    }
    DeleteEnhMetaFile(h);
  }
  fs::remove_all(dir);
}

TEST(MetaFileDC, TheClipboardCarriesTheMetafile) {
  Reference ref;
  CMetaFileDC metafile;
  ASSERT_TRUE(metafile.CreateEnhanced(&ref.dc, nullptr, nullptr, "Chart"));
  metafile.FillSolidRect(0, 0, 8, 4, RGB(10, 20, 30));
  HENHMETAFILE h = metafile.CloseEnhanced();
  ASSERT_NE(h, nullptr);
  const std::string bytes = BitsOf(h);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // From here the clipboard owns the metafile, so the test does not delete h itself.
  EXPECT_EQ(SetClipboardData(CF_ENHMETAFILE, h), h);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE back = GetClipboardData(CF_ENHMETAFILE);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(BitsOf(static_cast<HENHMETAFILE>(back)), bytes);
  // Emptying deletes what the clipboard took over.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
  // A size of 0 shows that the handle died with the clipboard's contents.
  EXPECT_EQ(GetEnhMetaFileBits(h, 0, nullptr), 0u);
}

}  // namespace
