#pragma once
// A screen of the engine whose "scrchart::" handlers bind to the module,
// with the chart library beside it in the installation, as the program's
// folder holds them. Pictures go to the build's "pictures" folder.
#include <QCoreApplication>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ControlScreens.h"
#include "scrchart/ChartWrap.h"
#include "zb_ctl/ScreenLookup.h"

namespace charttest {

class ChartScreen : public uxtest::ControlScreen {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    for (const char* library : {"libscrchart.so", "libKVC.so"}) {
      const fs::path link = uxtest::ControlFolder::Folder().Root() / library;
      std::error_code ignored;
      if (!fs::exists(link, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / library, link);
    }
    uxtest::ControlScreen::SetUp();
  }
  // A file of the module's home (UTF-8).
  static std::string HomeFile(const char* relative) {
    std::ifstream in(std::filesystem::path(QN_SOURCE_DIR) / "fxclient/screens/chart/home" / relative);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The module's screen file scr/<screen>.zsx opened as the fixture's screen.
  IUXFrameBase* OpenShipped(const std::string& screen) {
    return Open(screen, HomeFile(("scr/" + screen + ".zsx").c_str()));
  }
  static void WriteFile(const std::string& relative, const std::string& text) {
    uxtest::ControlFolder::Folder().Write(relative, text);
  }
  // The named control under `from`, borrowed (the screen holds it).
  static IUXControl* In(IUXControl* from, const char* name) {
    IUXControl* found = nullptr;
    GetControl<IUXControl>(from, name, &found);
    if (found) found->Release();
    return found;
  }
  // The host the named control holds, or null.
  CChartWrapWnd* HostOn(const char* name) {
    IUXControl* control = Find(name);
    if (!control) return nullptr;
    void* data = nullptr;
    control->get_UsrData(&data);
    return data ? static_cast<CChartWrapWnd*>(static_cast<CChartWrap*>(data)) : nullptr;
  }
  // The open screen closed as its window closes (its destroy events run).
  void CloseScreen() {
    if (!dialog_) return;
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
    QCoreApplication::processEvents();
  }
  void SavePicture(const char* name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QN_BIN_DIR).parent_path() / "pictures";
    fs::create_directories(folder);
    ASSERT_TRUE(Widget()->grab().toImage().save(QString::fromStdString((folder / name).string())));
  }
};

}  // namespace charttest
