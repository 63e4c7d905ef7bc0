#pragma once
// The loaded UI engine for a whole test program of the support libraries:
// a program folder of its own (a copy of the installation when asked for)
// with the given user settings, a registry store of its own, the engine
// registered and its configuration loaded, so every helper reaches the
// engine the way the client's libraries do. A program registers it once:
//   auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(settings));
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/loader.h"
#include "zb_eng/IUXMngCfg.h"
#include "zb_eng/UXEngine.h"

namespace utltest {

class LoadedEngine : public ::testing::Environment {
 public:
  // `userCfg` becomes the user settings file; its sections hide the
  // installation's sections of the same name. `home` is the installation
  // folder to copy, or empty for a folder without one.
  explicit LoadedEngine(std::string userCfg, std::string home = "")
      : userCfg_(std::move(userCfg)), home_(std::move(home)) {}

  void SetUp() override {
    Folder() = std::filesystem::temp_directory_path() / ("zb_support_" + std::to_string(::getpid()));
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder() / "usr");
    if (!home_.empty()) std::filesystem::copy(home_, Folder(), std::filesystem::copy_options::recursive);
    std::ofstream(Folder() / "usr" / "usrcfg.cfg", std::ios::binary) << userCfg_;
    const std::string registry = (Folder() / "registry").string();
    setenv("QN_REGISTRY_FILE", registry.c_str(), 1);
    previous_ = platform::ModuleFolder();
    platform::SetModuleFolder(Folder().string());
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngCfg, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngCfg,
                               reinterpret_cast<void**>(&config_)),
              S_OK);
    config_->Load();
  }
  void TearDown() override {
    if (config_) config_->Release();
    platform::SetModuleFolder(previous_);
    std::filesystem::remove_all(Folder());
  }

  // Reads the settings files again, undoing what a test changed in memory
  // (deleting a section also drops the installation's section of the name).
  static void Reload() {
    IUXMngCfg* config = nullptr;
    if (CoCreateInstance(CLSID_UXMngCfg, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngCfg,
                         reinterpret_cast<void**>(&config)) != S_OK)
      return;
    config->Load();
    config->Release();
  }

  // The program folder.
  static std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
  }

 private:
  std::string userCfg_, home_;
  IUXMngCfg* config_ = nullptr;
  std::string previous_;
};

// One section of the configuration file form.
inline std::string Section(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> items) {
  std::string text = "<section name=\"" + name + "\">\n";
  for (const auto& [key, value] : items) text += std::string("  <item key=\"") + key + "\" value=\"" + value + "\"/>\n";
  return text + "</section>\n";
}

}  // namespace utltest
