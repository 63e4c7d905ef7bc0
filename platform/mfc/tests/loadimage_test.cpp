// Loading bitmaps and icons from files: what each type accepts, and null
// for missing files, damaged bytes and resources; cursor files with their
// hot spot.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi_qt.h"
#include "platform/icon.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/loadimage.h"
#include "platform/resource.h"

namespace {

TEST(LoadImage, BitmapsAndIconsFromFiles) {
  AfxWinInit();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("loadimage-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(qRgb(10, 20, 30));
  ASSERT_TRUE(picture.save(QString::fromStdString((dir / "pic.bmp").string()), "BMP"));
  ASSERT_TRUE(picture.save(QString::fromStdString((dir / "pic.png").string()), "PNG"));
  std::ofstream((dir / "junk.bmp").string()) << "BM not really";
  const std::string bmp = (dir / "pic.bmp").string(), png = (dir / "pic.png").string();

  void* bitmap = LoadImage(nullptr, bmp.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(bitmap, nullptr);
  const QImage back = platform::BitmapImage(static_cast<HBITMAP>(bitmap));
  EXPECT_EQ(back.size(), QSize(6, 4));
  EXPECT_EQ(back.pixel(3, 2) & 0xFFFFFF, 0x0A141Eu);
  DeleteObject(bitmap);
  void* icon = LoadImage(nullptr, png.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(platform::IconImage(icon).size(), QSize(6, 4));
  DestroyIcon(icon);

  struct Refused {
    std::string name;
    UINT type, flags;
    const char* why;
  };
  const Refused refused[] = {{(dir / "none.bmp").string(), IMAGE_BITMAP, LR_LOADFROMFILE, "missing"},
                             {(dir / "junk.bmp").string(), IMAGE_BITMAP, LR_LOADFROMFILE, "damaged"},
                             {png, IMAGE_BITMAP, LR_LOADFROMFILE, "a PNG is no bitmap file"},
                             {bmp, IMAGE_BITMAP, 0, "not from a file"},
                             {png, IMAGE_CURSOR, LR_LOADFROMFILE, "a PNG is no cursor file"},
                             {(dir / "none.cur").string(), IMAGE_CURSOR, LR_LOADFROMFILE, "missing cursor"}};
  for (const Refused& r : refused) EXPECT_EQ(LoadImage(nullptr, r.name.c_str(), r.type, 0, 0, r.flags), nullptr) << r.why;
  EXPECT_EQ(LoadImage(nullptr, nullptr, IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  std::filesystem::remove_all(dir);
}

// The bytes of a 32 x 32 cursor file with its hot spot at (x, y), made
// from an icon file written at `ico`.
std::string CursorFileBytes(const std::string& ico, int x, int y) {
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(qRgba(0, 0, 0, 255));
  if (!picture.save(QString::fromStdString(ico), "ICO")) return {};
  std::ifstream in(ico, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() <= 22) return {};
  bytes[2] = 2;  // a cursor directory
  bytes[10] = static_cast<char>(x), bytes[11] = 0, bytes[12] = static_cast<char>(y), bytes[13] = 0;
  return bytes;
}

// A cursor file: an icon directory of type 2 whose entry holds the hot
// spot. Its image and hot spot make the cursor; DestroyCursor frees it and
// refuses the standard cursors.
TEST(LoadImage, CursorsFromFiles) {
  AfxWinInit();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("loadcursor-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string ico = (dir / "shape.ico").string();
  const std::string bytes = CursorFileBytes(ico, 5, 7);
  ASSERT_GT(bytes.size(), 22u);
  const std::string cur = (dir / "shape.cur").string();
  std::ofstream(cur, std::ios::binary) << bytes;

  void* cursor = LoadImage(nullptr, cur.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(cursor, nullptr);
  const POINT hot = CursorHotSpot(cursor);
  const SIZE size = CursorSize(cursor);
  EXPECT_EQ(hot.x, 5);
  EXPECT_EQ(hot.y, 7);
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 32);
  EXPECT_EQ(LoadImage(nullptr, ico.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE), nullptr) << "an icon file";
  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_FALSE(DestroyCursor(LoadCursor(nullptr, IDC_ARROW)));
  EXPECT_FALSE(DestroyCursor(nullptr));
  std::filesystem::remove_all(dir);
}

// A module's cursor resource holding a cursor file is that file's first
// image with its own hot spot; the same id gives the same handle again.
TEST(LoadCursor, ModuleCursorResourceKeepsItsHotSpot) {
  AfxWinInit();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("modcursor-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string bytes = CursorFileBytes((dir / "c.ico").string(), 16, 14);
  ASSERT_GT(bytes.size(), 22u);
  platform::RegisterResource("mfc_cursor_tests", "CURSOR", 207, bytes.data(), bytes.size());
  HCURSOR cursor = LoadCursor("mfc_cursor_tests", MAKEINTRESOURCE(207));
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(CursorHotSpot(cursor).x, 16);
  EXPECT_EQ(CursorHotSpot(cursor).y, 14);
  EXPECT_EQ(CursorSize(cursor).cx, 32);
  EXPECT_EQ(LoadCursor("mfc_cursor_tests", MAKEINTRESOURCE(207)), cursor);
  EXPECT_FALSE(DestroyCursor(cursor)) << "a module's cursor lives with the process";
  EXPECT_EQ(LoadCursor("mfc_cursor_tests", MAKEINTRESOURCE(208)), nullptr);
  platform::UnregisterResource("mfc_cursor_tests", "CURSOR", 207);
  std::filesystem::remove_all(dir);
}

}  // namespace
