// Loading bitmaps and icons from files: what each type accepts, and null
// for missing files, damaged bytes, resources and cursors.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi_qt.h"
#include "platform/icon.h"
#include "platform/mfc/app.h"
#include "platform/mfc/loadimage.h"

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
                             {png, IMAGE_CURSOR, LR_LOADFROMFILE, "cursors"}};
  for (const Refused& r : refused) EXPECT_EQ(LoadImage(nullptr, r.name.c_str(), r.type, 0, 0, r.flags), nullptr) << r.why;
  EXPECT_EQ(LoadImage(nullptr, nullptr, IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
