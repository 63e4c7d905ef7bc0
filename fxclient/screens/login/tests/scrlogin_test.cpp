// The previous-login label: the installation's text, then the login
// record's time text exactly as stored.
#include <cstring>
#include <filesystem>

#include "ControlScreens.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

// googletest takes ownership of both environments and sets them up in the order of registration,
// so the store is ready before the folder.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

using PreviousLogin = uxtest::ControlScreen;

// The oncreate text names the library and its exported function, so it must change together with
// the export.
constexpr const char* kScreen =
    "<dialog frame-size=\"0\" width=\"300\" height=\"40\"><cell name=\"lblLogin\" left=\"0\" top=\"0\" width=\"300\" height=\"20\""
    " oncreate=\"scrlogin::OnCreate_ShowPreviousLoginTime\"/></dialog>";

// create_symlink throws when the name is taken, so the link is made only once for the folder.
void Link() {
  auto& folder = uxtest::ControlFolder::Folder();
  const auto target = folder.Root() / "libscrlogin.so";
  if (!std::filesystem::exists(target))
    std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libscrlogin.so", target);
}

TEST_F(PreviousLogin, TheLabelShowsTheTextThenTheStoredTime) {
  Link();
  const std::string prefix = platform::SjisToUtf8(static_cast<const char*>(GetString("STR_1021")));
  ASSERT_FALSE(prefix.empty());
  // The irregular last text would come out changed if the label parsed or reformatted the time.
  struct Case {
    const char* stored;
  } cases[] = {{""}, {"2026/12/29 08:15:02"}, {"29-12-2026  8:15"}};
  for (const Case& c : cases) {
    _ST_LOGININFO record{};
    // The ending zero is not copied; the record was zeroed just above, so the rest of the field is
    // already zero.
    std::memcpy(record.szPrevLoginTime, c.stored, std::strlen(c.stored));
    Set_LoginInfo(&record);
    ASSERT_NE(Open("login", kScreen), nullptr) << platform::LastLoadError();
    EXPECT_EQ(Text(Find("lblLogin")), prefix + c.stored);
    // The label is filled on creation, so each stored text needs a newly opened screen and the old
    // one is ended and released first.
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

}  // namespace
