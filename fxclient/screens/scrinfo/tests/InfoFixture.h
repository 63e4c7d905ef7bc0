#pragma once
// Fixture screens of the information handlers: the installation's files
// and this module in a program folder of their own, the recording browser
// registered as the screens' browser, page files in a private folder of
// the test, and the module's exports called as the engine calls them.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ControlScreens.h"
#include "RecordingBrowser.h"
#include "platform/com/com.h"
#include "platform/loader.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_ctl/ScreenLookup.h"

namespace infotest {

inline const CLSID kRecordingBrowser = ux::MakeGuid("{8A5F3E61-2C47-4B1D-9E0A-6D3C2B1F4E71}");

// The page folder lives under the test's runtime folder.
class PageEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    runtime_ = std::filesystem::temp_directory_path() / ("scrinfo-runtime-" + std::to_string(::getpid()));
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    factory_ = std::make_unique<COleObjectFactory>(kRecordingBrowser, "Shell.Explorer.2", "web browser",
                                                   "scrinfo_tests",
                                                   [] { return static_cast<IOleObject*>(new RecordingBrowser); });
    ASSERT_TRUE(factory_->UpdateRegistry(TRUE));
  }
  void TearDown() override {
    factory_->UpdateRegistry(FALSE);
    factory_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }
  static std::filesystem::path PageFolder() { return runtime_ / "fxpages"; }

 private:
  static inline std::filesystem::path runtime_;
  std::unique_ptr<COleObjectFactory> factory_;
};

inline platform::ModuleHandle InfoModule() {
  const auto root = uxtest::ControlFolder::Folder().Root();
  const auto target = root / "libscrinfo.so";
  std::error_code ignored;
  if (!std::filesystem::exists(target, ignored))
    std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libscrinfo.so", target);
  static platform::ModuleHandle module = platform::LoadModule("scrinfo.dll");
  return module;
}

template <class F>
F Export(const char* name) {
  return reinterpret_cast<F>(platform::FindExport(InfoModule(), name));
}

using ControlHandler = int (*)(IUXControl*);
using ReplyHandler = int (*)(IUXControl*, unsigned char*, unsigned char*, intptr_t, intptr_t, const char*);
using RecordHandler = int (*)(IUXControl*, intptr_t, unsigned char*);

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fixed-layout record built field by field (each NUL-padded to its width).
class RecordBytes {
 public:
  explicit RecordBytes(size_t size) : bytes_(size, 0) {}
  RecordBytes& Put(size_t offset, const std::string& text) {
    std::memcpy(bytes_.data() + offset, text.data(), std::min(text.size(), bytes_.size() - offset));
    return *this;
  }
  unsigned char* Data() { return reinterpret_cast<unsigned char*>(bytes_.data()); }
  LONG Size() const { return static_cast<LONG>(bytes_.size()); }
  std::string Text(size_t offset) const { return std::string(bytes_.data() + offset); }

 private:
  std::string bytes_;
};

// A reply header telling page `page` of `pages`.
inline std::string PageHeader(uint16_t page, uint16_t pages) {
  std::string header(20, '\0');
  std::memcpy(header.data() + 16, &page, 2);
  std::memcpy(header.data() + 18, &pages, 2);
  return header;
}

class InfoScreen : public uxtest::ControlScreen {
 protected:
  void SetUp() override {
    uxtest::ControlScreen::SetUp();
    ASSERT_NE(InfoModule(), nullptr) << platform::LastLoadError();
  }
  void TearDown() override {
    CloseMainFrame();
    uxtest::ControlScreen::TearDown();
  }
  // The client's main window from the screen text `xml` (an "mdi" root
  // with its "mdiclient"), written as scr/<name>.zsx and made the frame
  // manager's main frame, so that the client runs in MDI mode; its window,
  // or null. `mainFrame_` holds the screen until CloseMainFrame.
  HWND OpenMainFrame(const std::string& name, const std::string& xml) {
    uxtest::ControlFolder::Folder().Write("scr/" + name + ".zsx", xml);
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\" + name + ".zsx");
    frames_->CreateFrame(nullptr, path, &mainFrame_);
    SysFreeString(path);
    IOleWindow* ole = nullptr;
    if (mainFrame_ && mainFrame_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
      ole->GetWindow(&mainWindow_);
      ole->Release();
    }
    if (mainWindow_) frames_->SetMainFrame(mainWindow_, nullptr);
    return mainWindow_;
  }
  void CloseMainFrame() {
    if (!mainFrame_) return;
    frames_->SetMainFrame(nullptr, nullptr);
    if (mainWindow_) DestroyWindow(mainWindow_);
    mainFrame_->Release();
    mainFrame_ = nullptr;
    mainWindow_ = nullptr;
  }
  // The child of that name asked for `iid`; no reference is kept (the
  // parent holds it).
  template <class I>
  static I* Child(IUnknown* parent, const char* name, const IID& iid) {
    IUXControl* control = nullptr;
    if (parent) parent->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (!control) return nullptr;
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    control->GetCtrl(text, &found);
    SysFreeString(text);
    control->Release();
    I* child = nullptr;
    if (found) found->QueryInterface(iid, reinterpret_cast<void**>(&child));
    if (found) found->Release();
    if (child) child->Release();
    return child;
  }
  IUnknown* mainFrame_ = nullptr;
  HWND mainWindow_ = nullptr;
  // The newest recording browser (the screen's).
  static RecordingBrowser* Browser() {
    auto& alive = RecordingBrowser::Alive();
    return alive.empty() ? nullptr : alive.back();
  }
  // The page file the browser was last sent to.
  static std::string PagePath() {
    RecordingBrowser* b = Browser();
    if (!b || b->visited.empty()) return "";
    const std::string url = b->visited.back();
    return url.rfind("file://", 0) == 0 ? url.substr(7) : "";
  }
  static std::string Page() { return ReadFile(PagePath()); }
  // The system screens' module beside this one (its window close).
  static void UseSystemModule() {
    const auto root = uxtest::ControlFolder::Folder().Root();
    std::error_code ignored;
    if (!std::filesystem::exists(root / "libscrsystem.so", ignored))
      std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libscrsystem.so", root / "libscrsystem.so");
  }
  // Whether a check box or radio button is on.
  bool IsOn(const char* name) {
    VARIANT_BOOL on = VARIANT_FALSE;
    if (auto* check = Find<IUXCtlCheck>(name, IID_IUXCtlCheck)) check->get_Checked(&on);
    if (auto* radio = Find<IUXCtlRadio>(name, IID_IUXCtlRadio)) radio->get_Checked(&on);
    return on != VARIANT_FALSE;
  }
  IUXDataRecordset* Records(const char* name) { return Find<IUXDataRecordset>(name, IID_IUXDataRecordset); }
  IUXCtlGrid* Grid(const char* name) { return Find<IUXCtlGrid>(name, IID_IUXCtlGrid); }
  std::string Value(const char* name) { return platform::Utf8ToSjis(Text(Find(name), true)); }
  void SetValue(const char* name, const std::string& sjis) { PutText(Find(name), platform::SjisToUtf8(sjis), true); }
  void PutExtra(const char* name, const std::string& sjis) { Put(name, &IUXControl::put_ExtraData, sjis); }
  void PutParam(const char* name, const std::string& sjis) { Put(name, &IUXControl::put_Param, sjis); }
  void Put(const char* name, zb_ctl::TextSetter put, const std::string& sjis) {
    zb_ctl::SetControlText(Find(name), put, sjis);
  }
};

}  // namespace infotest
