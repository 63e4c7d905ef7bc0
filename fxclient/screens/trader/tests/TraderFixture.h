/*
 * Builds the surroundings for the trader tests in two layers: an environment that lays out the
 * program folder once per test program, and a fixture that sets the login, the user's folder, the
 * frame manager and the dialog answers anew for each test. A test opens a screen, calls the
 * module's exports by name with a control of it, and then reads control texts, open frames or
 * recorded titles. Control pointers handed to tests carry no reference of their own, so they are
 * good only while their screen is open. Work that is posted rather than done at once shows its
 * effect only after the queues have been pumped.
 */
#pragma once
// The trader module's screens as a user opens them: the installation's
// files, the trader and system modules in a program folder of their own,
// a logged-in user, the shipped screens opened through the frame manager,
// and every message box answered by a queue of answers and recorded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "ModalScreen.h"
#include "platform/loader.h"
#include "platform/path.h"
#include "zb_ctl/ScreenLookup.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace tradertest {

namespace fs = std::filesystem;

// The folder is static so that tests reach it through Folder() without the environment object; it
// exists only between SetUp and TearDown.
class TraderFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<uxtest::ProgramFolder>("trader");
    const fs::path root = folder_->Root();
    fs::copy(QN_FX_HOME, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The built modules are linked, not copied. create_symlink throws when the name is taken, so
    // the files copied above must not include one of these.
    for (const char* module : {"libscrtrader.so", "libscrsystem.so", "libfxtesthandlers.so", "libzb_cim.so"})
      fs::create_symlink(fs::path(QN_BIN_DIR) / module, root / module);
    for (const char* name : {"alpha", "beta", "gamma"})
      folder_->Write(std::string("scr/") + name + ".zsx",
                     std::string("<frame name=\"") + name +
                         "\" left=\"10\" top=\"10\" width=\"120\" height=\"90\"><cell name=\"c\" left=\"0\" top=\"0\" "
                         "width=\"40\" height=\"20\"/></frame>");
    ASSERT_EQ(DllRegisterServer(), S_OK);
  }
  void TearDown() override { folder_.reset(); }
  static uxtest::ProgramFolder& Folder() { return *folder_; }

 private:
  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
};

// One program folder and registry store for the whole test program, with
// its Qt application.
[[maybe_unused]] inline auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
// Environments are set up in the order they are added and torn down in reverse, so the registry
// store is already there when this one calls DllRegisterServer and outlives the folder.
[[maybe_unused]] inline auto* const g_folder = ::testing::AddGlobalTestEnvironment(new TraderFolder);
[[maybe_unused]] inline const auto* const g_app = ::qntest::InstallQtApplication();

class TraderScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    _ST_LOGININFO login{};
    // memcpy leaves out the terminators; the zeroes from login{} follow the 9 and 8 characters
    // copied.
    std::memcpy(login.szAccountId, "TR-000001", 9);
    std::memcpy(login.szUserId, "trader01", 8);
    // The login has to come before Get_UserDir, which gives the folder of the logged-in user.
    Set_LoginInfo(&login);
    char dir[1024] = {};
    ASSERT_TRUE(Get_UserDir(dir, sizeof dir));
    user_ = platform::SlashPath(dir);
    fs::remove_all(user_);
    fs::create_directories(user_);
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    frames_->put_MDIFrame(VARIANT_FALSE);
    frames_->put_VirScreen(1);
    // These values live outside the fixture, so they are put back here lest one test's settings
    // reach the next.
    Set_OpenATWnd(nullptr);
    Set_ATGrpFlag(0);
    trader_ = platform::LoadModule("scrtrader.dll");
    ASSERT_NE(trader_, nullptr) << platform::LastLoadError();
    boxes_ = std::make_unique<ordertest::BoxAnswerer>();
    // Answers file dialogs here and returns nullopt for other loops, leaving them to the
    // BoxAnswerer. chosenFile_ is read when the dialog runs, so a test may set it after SetUp, and
    // it answers later dialogs too until changed.
    boxes_->before = [this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
        fileTitles_.push_back(platform::SjisToUtf8(loop.fileDialog->m_strTitle.str()));
        if (chosenFile_.empty()) return IDCANCEL;
        loop.fileDialog->SetPathName(chosenFile_.c_str());
        return IDOK;
      }
      return std::nullopt;
    };
  }
  void TearDown() override {
    if (frames_) {
      // Dialog screens a test left open go too: an open one would stay the
      // active screen of the next test.
      std::vector<HWND> left;
      // The windows are collected first and destroyed afterwards, so the enumeration does not walk
      // a list that is changing.
      IEnumUnknown* bases = nullptr;
      if (frames_->GetFrameBaseEnum(&bases) == S_OK && bases)
        for (IUnknown* base = nullptr; bases->Next(1, &base, nullptr) == S_OK; base->Release())
          if (IOleWindow* ole = nullptr; base->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
            HWND window = nullptr;
            ole->GetWindow(&window);
            ole->Release();
            if (window) left.push_back(window);
          }
      if (bases) bases->Release();
      for (HWND window : left)
        if (IsWindow(window)) DestroyWindow(window);
      Pump();
    }
    boxes_.reset();
    if (frames_) {
      frames_->ClearScreen(-1);
      Pump();
      frames_->put_VirScreen(1);
      frames_->Release();
    }
    // The login and the folder go last, so screens closing above still find their user, and files
    // they save on closing are removed too.
    Set_LoginInfo(nullptr);
    fs::remove_all(user_);
  }
  static void Pump() {
    // Handling a message in one queue can post to the other, so both are drained in turn five
    // times; a longer chain needs another call.
    for (int i = 0; i < 5; ++i) {
      platform::PumpThreadMessages([](int) {});
      QCoreApplication::processEvents();
    }
  }
  template <class F = int (*)(IUXControl*)>
  F Export(const char* name) {
    // A missing name marks the test as failed but does not end it, and null is returned. Exports
    // with another signature are fetched by naming F.
    F f = reinterpret_cast<F>(platform::FindExport(trader_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  int Call(const char* name, IUXControl* sender) { return Export(name)(sender); }

  // Opens a screen file of the program folder ("scr\\name.zsx"): its
  // control, held by the screen, or null.
  IUXControl* OpenScreen(const std::string& relative) {
    // The relative path is appended as it stands, with no separator put in between.
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + relative);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXControl* control = nullptr;
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (object) object->Release();
    // Both references are given back before pumping, so the screen's own reference is what keeps
    // the returned control alive.
    if (control) control->Release();
    Pump();
    return control;
  }
  template <class I = IUXControl>
  static I* Find(IUXControl* scope, const char* name) {
    I* found = nullptr;
    GetControl(scope, name, &found);
    // The look-up's reference is returned at once: callers must not release the result.
    if (found) found->Release();
    return found;
  }
  static std::string TextOf(IUXControl* scope, const char* name) {
    IUXControl* control = Find(scope, name);
    // The marker tells a missing control from one whose text is empty.
    if (!control) return "<none>";
    return platform::SjisToUtf8(zb_ctl::ControlText(control, &IUXControl::get_Text));
  }
  static void PutText(IUXControl* control, const std::string& utf8) {
    zb_ctl::SetControlText(control, &IUXControl::put_Text, platform::Utf8ToSjis(utf8));
  }
  // The open frames' screen files ("alpha@1") in activation order.
  std::vector<std::string> OpenFrames() {
    std::vector<std::string> names;
    IEnumUnknown* list = nullptr;
    if (frames_->GetFrameEnum(-1, 100, &list, nullptr) != S_OK || !list) return names;
    for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK; item->Release()) {
      IUXGateWay* gate = nullptr;
      // The loop's increment still runs on continue, so a skipped item is released as well.
      if (item->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) continue;
      BSTR path = nullptr;
      LONG screen = 0;
      gate->get_FilePath(&path);
      gate->get_Virtual(&screen);
      std::string file = SjisFromBSTR(path);
      SysFreeString(path);
      // A path ending in "scr\alpha.zsx" on screen 1 becomes "alpha.zsx" and then "alpha@1".
      // Without a separator npos + 1 is 0, which keeps the whole text.
      file = file.substr(file.find_last_of("\\/") + 1);
      names.push_back(file.substr(0, file.find('.')) + "@" + std::to_string(screen));
      gate->Release();
    }
    list->Release();
    return names;
  }
  std::string Key(const char* key) { return platform::SjisToUtf8(GetString(key).str()); }
  // The shown texts contain the expected one (a message box lays long
  // texts out in lines).
  static bool Has(const std::string& shown, const std::string& part) {
    // Both texts lose their newlines and spaces before the search, so "order sent" is found in
    // "order\nsent"; an empty part always matches.
    std::string flat;
    for (char c : shown)
      if (c != '\n' && c != ' ') flat += c;
    std::string want;
    for (char c : part)
      if (c != '\n' && c != ' ') want += c;
    return flat.find(want) != std::string::npos;
  }

  // Owned by the fixture and released in TearDown; it stays null when SetUp ends before creating
  // it, which is why TearDown tests it.
  IUXMngFrame* frames_ = nullptr;
  platform::ModuleHandle trader_ = nullptr;
  std::unique_ptr<ordertest::BoxAnswerer> boxes_;
  std::string user_;
  std::string chosenFile_;  // what the file dialogs answer; empty: cancel
  // UTF-8 titles of the file dialogs in the order shown, cancelled ones included.
  std::vector<std::string> fileTitles_;
};

}  // namespace tradertest
