#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "Persist.h"
#include "WndDialog.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/storage.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();

constexpr const char* kOrder =
    "<dialog name=\"order\" width=\"200\" height=\"100\" value=\"xml frame\">"
    "<cell name=\"price\" left=\"10\" top=\"10\" width=\"80\" height=\"20\" style=\"NCS_RESTORE\" value=\"xml price\"/>"
    "<cell name=\"note\" left=\"10\" top=\"40\" width=\"80\" height=\"20\" value=\"xml note\"/></dialog>";

// A program folder with the installation's files, a user folder and the
// order screen; each test starts without a state file.
class FrameState : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<uxtest::ProgramFolder>("frames");
    fs::copy(QN_FX_HOME, folder_->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    folder_->Write("scr/order.zsx", kOrder);
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ux::SetUserDirectory((folder_->Root() / "user").string());
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
  }
  void TearDown() override {
    if (frames_) frames_->Release();
    ux::SetUserDirectory("");
    folder_.reset();
  }

  CUXWndDialog* Open() {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\order.zsx");
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXWndDialog* dialog = nullptr;
    if (object) object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    if (object) object->Release();
    return static_cast<CUXWndDialog*>(dialog);
  }
  // The window goes, as when the user closes the screen; the state file
  // is written then.
  static void Close(CUXWndDialog* dialog) {
    DestroyWindow(dialog->HostWindow());
    dialog->Release();
  }
  static std::string Value(IUXControl* scope, const char* name) {
    IUXControl* control = scope;
    IUnknown* found = nullptr;
    if (name) {
      BSTR text = SysAllocStringSjis(name);
      scope->GetCtrl(text, &found);
      SysFreeString(text);
      if (!found) return "<none>";
      control = nullptr;
      found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    }
    BSTR value = nullptr;
    control->get_Value(&value);
    std::string out = value ? SjisFromBSTR(value) : "<null>";
    SysFreeString(value);
    if (found) {
      control->Release();
      found->Release();
    }
    return out;
  }
  static void SetValue(IUXControl* scope, const char* name, const char* text) {
    IUXControl* control = scope;
    IUnknown* found = nullptr;
    if (name) {
      BSTR key = SysAllocStringSjis(name);
      scope->GetCtrl(key, &found);
      SysFreeString(key);
      ASSERT_NE(nullptr, found) << name;
      found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    }
    BSTR value = SysAllocStringSjis(text);
    control->put_Value(value);
    SysFreeString(value);
    if (found) {
      control->Release();
      found->Release();
    }
  }
  // Changes the screen file's last-write time, as an edit does.
  void TouchScreen() const {
    const std::string path = (folder_->Root() / "scr" / "order.zsx").string();
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 60, info.st_mtim.tv_nsec}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
  }
  fs::path StateFile() const { return folder_->Root() / "user" / "scr" / "order.ssv"; }
  // The user changes the screen and closes it.
  void SaveChanged() {
    CUXWndDialog* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    SetValue(dialog, nullptr, "user frame");
    SetValue(dialog, "price", "user price");
    SetValue(dialog, "note", "user note");
    Close(dialog);
    ASSERT_TRUE(fs::exists(StateFile()));
  }

  std::unique_ptr<uxtest::ProgramFolder> folder_;
  IUXMngFrame* frames_ = nullptr;
};

TEST_F(FrameState, ClosingWritesTheStateFileAndOpeningRestoresIt) {
  SaveChanged();
  CUXWndDialog* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("user frame", Value(dialog, nullptr));
  EXPECT_EQ("user price", Value(dialog, "price"));
  EXPECT_EQ("xml note", Value(dialog, "note")) << "a control without NCS_RESTORE keeps its screen-file value";
  Close(dialog);
}

TEST_F(FrameState, AfterTheScreenFileChangedOnlyTheFrameValueReturns) {
  SaveChanged();
  TouchScreen();
  CUXWndDialog* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("user frame", Value(dialog, nullptr));
  EXPECT_EQ("xml price", Value(dialog, "price"));
  Close(dialog);
}

TEST_F(FrameState, TheStateFileHoldsVersionContentsAndTheControlsStorages) {
  SaveChanged();
  IStorage* root = nullptr;
  const std::string path = StateFile().string();
  ASSERT_EQ(S_OK, StgOpenStorage(std::u16string(path.begin(), path.end()).c_str(), nullptr,
                                 STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root));
  IStream* version = nullptr;
  ASSERT_EQ(S_OK, root->OpenStream(u"Version", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &version));
  FILETIME saved{}, now{};
  ULONG read = 0;
  version->Read(&saved, sizeof saved, &read);
  version->Release();
  EXPECT_EQ(8u, read);
  ASSERT_TRUE(platform::GetFileWriteTime((folder_->Root() / "scr" / "order.zsx").string(), &now));
  EXPECT_EQ(now, saved);
  IStorage* price = nullptr;
  EXPECT_EQ(S_OK, root->OpenStorage(u"price", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &price));
  if (price) price->Release();
  root->Release();
}

// Whatever lies where the state file should be, the screen opens with its
// file's values.
TEST_F(FrameState, DamagedOrForeignStateFilesAreIgnored) {
  const std::string cases[] = {"", "not a compound file", std::string(4096, '\xD0')};
  for (const std::string& bytes : cases) {
    fs::create_directories(StateFile().parent_path());
    std::ofstream(StateFile(), std::ios::binary | std::ios::trunc) << bytes;
    CUXWndDialog* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("xml frame", Value(dialog, nullptr));
    EXPECT_EQ("xml price", Value(dialog, "price"));
    Close(dialog);
  }
}

TEST_F(FrameState, WithoutAUserFolderNothingIsWritten) {
  ux::SetUserDirectory("");
  CUXWndDialog* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  Close(dialog);
  EXPECT_FALSE(fs::exists(folder_->Root() / "user"));
}

}  // namespace
