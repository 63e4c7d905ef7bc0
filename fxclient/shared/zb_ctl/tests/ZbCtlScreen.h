#pragma once
// A screen of the engine whose "zb_ctl::" handlers bind to this library:
// the installation (set up by the lookup tests' environment) gets the
// library beside the engine. Pictures go to the build's "pictures" folder.
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ControlScreens.h"

namespace zbtest {

class ZbCtlScreen : public uxtest::ControlScreen {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path link = uxtest::ControlFolder::Folder().Root() / "libzb_ctl.so";
    std::error_code ignored;
    if (!fs::exists(link, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / "libzb_ctl.so", link);
    uxtest::ControlScreen::SetUp();
  }
  // A fixture screen of tests/screens (UTF-8).
  static std::string ScreenFile(const char* name) {
    std::ifstream in(std::filesystem::path(QN_SOURCE_DIR) / "fxclient/shared/zb_ctl/tests/screens" / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The screen, with a top-level window of its own (a pop-up) drawn where
  // it shows over it.
  void SavePicture(const char* name, HWND over = nullptr) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QN_BIN_DIR).parent_path() / "pictures";
    fs::create_directories(folder);
    const fs::path file = folder / name;
    QImage picture = Widget()->grab().toImage();
    if (over) {
      RECT at{};
      ::GetWindowRect(over, &at);
      POINT place{at.left, at.top};
      ::ScreenToClient(uxtest::HostOf(dialog_), &place);
      QPainter painter(&picture);
      painter.drawImage(QPoint(place.x, place.y), WidgetOf(over)->grab().toImage());
    }
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()))) << file;
  }
};

}  // namespace zbtest
