// Virtual screens and screen groups: switching the current virtual screen,
// clearing one or all, and group files written from the open frames and
// opened again into every recorded virtual screen or the current one.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ControlImpl.h"
#include "ControlServices.h"
#include "Persist.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/app.h"
#include "platform/mfc/styles.h"
#include "DockHome.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "platform/sjis.h"
#include "platform/storage.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_shm/ZBShm.h"

namespace fs = std::filesystem;

namespace {

QNTEST_QT_APPLICATION();

// Makes five passes over the thread's queue, since handling one message can post another. The
// tests run it after frames are opened, cleared or loaded, before they look at what is left.
void PumpGroup() {
  for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
}

// Converts Shift-JIS to UTF-16 through a BSTR, for the storage functions that take wide names. The
// text is copied by its counted length before the BSTR is freed; a null BSTR gives an empty
// string.
std::u16string WideOf(const std::string& text) {
  BSTR wide = SysAllocStringSjis(text);
  std::u16string out(wide ? wide : u"", wide ? SysStringLen(wide) : 0);
  SysFreeString(wide);
  return out;
}

// The installation's files, the test handlers, the hooks of the frame
// manager and the screens of these tests, for the whole program.
class GroupFolder : public ::testing::Environment {
 public:
  // The copy comes first because it overwrites existing files: a configuration or screen written
  // before it could be replaced by the installation's own.
  void SetUp() override {
    folder = std::make_unique<uxtest::ProgramFolder>("group");
    fs::copy(QN_FX_HOME, folder->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", folder->Root() / "libfxtesthandlers.so");
    // Binds the manager's pre-create hook to the test library copied above. The cancel test
    // depends on it to refuse the screen named "cancel".
    folder->Write("usr/usrcfg.cfg",
                  "<section name=\"HandlerPtr\"><item key=\"MngFrm_PreCreateFrame\" "
                  "value=\"fxtesthandlers::OnPreCreate\"/></section>\n");
    // Each frame's value starts as its own name, so a test that stores another value can tell
    // restored state from what the screen file gives.
    for (const char* name : {"alpha", "beta", "gamma", "cancel", "FXVMT02F2610"})
      folder->Write(std::string("scr/") + name + ".zsx",
                    std::string("<frame name=\"") + name + "\" left=\"10\" top=\"10\" width=\"120\" height=\"90\" value=\"" +
                        name + "\"><cell name=\"c\" left=\"0\" top=\"0\" width=\"40\" height=\"20\" value=\"xml\"/></frame>");
    folder->Write("scr/excluded.zsx",
                  "<frame name=\"excluded\" left=\"0\" top=\"0\" width=\"60\" height=\"40\" exclude-scr=\"true\"/>");
    ASSERT_EQ(DllRegisterServer(), S_OK);
  }
  void TearDown() override { folder.reset(); }
  // Static so that the fixture and DockHome reach it without the environment object. It is null
  // before SetUp and again after TearDown.
  static inline std::unique_ptr<uxtest::ProgramFolder> folder;
};
// googletest sets environments up in the order they are added and tears them down in reverse, so
// the registry store is there before DllRegisterServer runs and outlasts the program folder.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new GroupFolder);

class Groups : public ::testing::Test {
 protected:
  // Each test starts from an emptied user folder, screen 1 and no MDI frame, so nothing an earlier
  // test wrote or switched decides its result.
  void SetUp() override {
    fs::remove_all(GroupFolder::folder->Root() / "user");
    ux::SetUserDirectory((GroupFolder::folder->Root() / "user").string());
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    frames_->put_MDIFrame(VARIANT_FALSE);
    frames_->put_VirScreen(1);
    // These three values are set through free functions rather than on the manager the fixture
    // creates, so a window or flag left by the trading screen test would otherwise carry over.
    Set_OpenATWnd(nullptr);
    Set_ATGrpFlag(0);
    Set_ATVirScrNo(0);
  }
  // Also runs after a failed assertion, so it clears whatever is still open. The frames go first
  // and the pump lets their closing finish before the main frame is detached and the manager
  // released.
  void TearDown() override {
    frames_->ClearScreen(-1);
    PumpGroup();
    frames_->SetMainFrame(nullptr, nullptr);
    frames_->put_VirScreen(1);
    frames_->Release();
    ux::SetUserDirectory("");
  }

  // Adds no separator of its own, so it relies on the module path ending with one.
  std::string Path(const std::string& relative) const { return ux::GetModulePath() + relative; }
  // Returns a borrowed pointer: both references are given back here, so it may be used only while
  // the frame's window lives, for instance not after ClearScreen. The result of CreateFrame is not
  // looked at; a screen that did not open shows as null.
  IUXFrameBase* Open(const char* name) {
    BSTR path = SysAllocStringSjis(Path(std::string("scr\\") + name + ".zsx"));
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXFrameBase* frame = ux::Query<IUXFrameBase>(object, IID_IUXFrameBase);
    if (object) object->Release();
    if (frame) frame->Release();  // the window holds it
    PumpGroup();
    return frame;
  }
  static HWND WindowOf(IUXFrameBase* frame) { return ux::NodeOf(frame)->OwnWindow(); }
  // Reads the window's own style bit, so the answer does not depend on whether a parent window is
  // shown.
  static bool Visible(IUXFrameBase* frame) { return GetWindowLong(WindowOf(frame), GWL_STYLE) & WS_VISIBLE; }
  // The open frames as "name@screen" in activation order.
  std::vector<std::string> OpenFrames() {
    std::vector<std::string> names;
    IEnumUnknown* list = nullptr;
    // With -1 the list spans the virtual screens instead of one. A failed enumeration gives an
    // empty list, the same as no open frames.
    if (frames_->GetFrameEnum(-1, 100, &list, nullptr) != S_OK) return names;
    // The loop's step releases each item after the body has used it; the call to Next that ends
    // the loop leaves nothing to release.
    for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK; item->Release()) {
      IUXGateWay* gate = ux::Query<IUXGateWay>(item, IID_IUXGateWay);
      BSTR path = nullptr;
      LONG screen = 0;
      gate->get_FilePath(&path);
      gate->get_Virtual(&screen);
      std::string file = SjisFromBSTR(path);
      SysFreeString(path);
      // For "scr\beta.zsx" this keeps "beta.zsx", and the cut at the dot gives "beta"; on screen 1
      // while screen 2 is current the entry reads "beta@1(hidden)". Without a separator npos + 1
      // wraps to 0 and the whole text stays.
      file = file.substr(file.find_last_of("\\/") + 1);
      names.push_back(file.substr(0, file.find('.')) + "@" + std::to_string(screen) +
                      ((GetWindowLong(ux::NodeOf(item)->OwnWindow(), GWL_STYLE) & WS_VISIBLE) ? "" : "(hidden)"));
      gate->Release();
    }
    list->Release();
    return names;
  }
  // The caller owns the returned string and frees it with SysFreeString.
  BSTR GroupPath(const char* name) const {
    return SysAllocStringSjis((GroupFolder::folder->Root() / name).string());
  }

  IUXMngFrame* frames_ = nullptr;
};

struct Record {
  std::string name, path;
};

// A frame set's records, read back from a group file's storage.
std::vector<Record> ReadRecords(IStorage* storage) {
  std::vector<Record> records;
  IStream* contents = nullptr;
  if (storage->OpenStream(u"Contents", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &contents) != S_OK)
    return records;
  int32_t count = 0;
  ULONG read = 0;
  // The stream is a 4-byte count followed by records of 268 bytes, 8 for the name and 260 for the
  // path, so two records take 4 + 2 * 268 = 540 bytes. If nothing can be read the count stays 0.
  contents->Read(&count, 4, &read);
  for (int32_t i = 0; i < count; ++i) {
    char bytes[268] = {};
    // A short read ends the loop, so a count larger than the stream really holds yields only the
    // complete records.
    if (contents->Read(bytes, sizeof bytes, &read) != S_OK || read != sizeof bytes) break;
    // strnlen keeps each text inside its field, because a name or path that fills its field has no
    // terminating zero.
    records.push_back(Record{std::string(bytes, strnlen(bytes, 8)), std::string(bytes + 8, strnlen(bytes + 8, 260))});
  }
  contents->Release();
  return records;
}

// Tests for a storage by opening it. It must be released at once: the open is exclusive, and a
// test may open the same storage again to read it.
bool HasStorage(IStorage* parent, const std::string& name) {
  IStorage* sub = nullptr;
  if (parent->OpenStorage(WideOf(name).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub) !=
      S_OK)
    return false;
  sub->Release();
  return true;
}

// Gives null when the file cannot be opened; otherwise the caller must release it. Until then the
// exclusive mode keeps others from opening the file, which the held-file test uses on purpose.
IStorage* OpenGroup(const fs::path& file) {
  IStorage* root = nullptr;
  StgOpenStorage(WideOf(file.string()).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
  return root;
}

TEST_F(Groups, SwitchingTheVirtualScreenTellsTheMainFrameThenHidesOneSetAndShowsTheOther) {
  std::vector<std::string> seen;
  IUXFrameBase* first = Open("alpha");
  IUXFrameBase* second = Open("beta");
  ASSERT_TRUE(first && second);
  // The handler notes whether alpha is still visible at the moment the message arrives, so the
  // test checks the order of telling and hiding, not just that both happened.
  const HWND main = CreateMessageWindow("zb_eng_group_main", "", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == UXM_GETMDICLIENT) seen.push_back(Visible(first) ? "9144 while shown" : "9144 after hiding");
    return 0;
  });
  frames_->SetMainFrame(main, nullptr);
  frames_->put_VirScreen(2);
  // Compared here, before the later switches can add entries to the list.
  EXPECT_EQ(seen, std::vector<std::string>{"9144 while shown"});
  EXPECT_FALSE(Visible(first));
  EXPECT_FALSE(Visible(second));
  IUXFrameBase* third = Open("gamma");
  ASSERT_TRUE(third);
  LONG screen = 0;
  third->get_Virtual(&screen);
  EXPECT_EQ(screen, 2) << "new frames take the current virtual screen";
  frames_->put_VirScreen(1);
  EXPECT_TRUE(Visible(first));
  EXPECT_TRUE(Visible(second));
  EXPECT_FALSE(Visible(third));
  // The current number again: its frames hide and show once more.
  frames_->put_VirScreen(1);
  EXPECT_TRUE(Visible(first));
  LONG current = 0;
  frames_->get_VirScreen(&current);
  EXPECT_EQ(current, 1);
  // The manager lets go of the window before it is destroyed, and both happen while the locals its
  // handler refers to still exist.
  frames_->SetMainFrame(nullptr, nullptr);
  DestroyWindow(main);
}

TEST_F(Groups, ClearingDestroysTheFramesOfOneOrOfEveryVirtualScreen) {
  Open("alpha");
  frames_->put_VirScreen(2);
  Open("beta");
  Open("gamma");
  frames_->ClearScreen(2);
  PumpGroup();
  // Clearing screen 2 does not switch screens: 2 stays current though empty, so alpha on screen 1
  // is still hidden.
  EXPECT_EQ(OpenFrames(), std::vector<std::string>{"alpha@1(hidden)"});
  frames_->put_VirScreen(1);
  Open("beta");
  frames_->ClearScreen(-1);
  PumpGroup();
  EXPECT_TRUE(OpenFrames().empty());
}

TEST_F(Groups, SavingOneVirtualScreenLeavesOutExcludedAndPathlessFramesButCountsThem) {
  frames_->put_VirScreen(2);
  Open("alpha");
  IUXFrameBase* pathless = Open("beta");
  Open("excluded");
  Open("gamma");
  ASSERT_TRUE(pathless);
  // Emptying the path of an open frame makes it pathless without closing it, so it still takes its
  // place in the numbering.
  BSTR empty = SysAllocStringSjis("");
  pathless->put_FilePath(empty);
  SysFreeString(empty);
  BSTR file = GroupPath("two.grp");
  EXPECT_EQ(frames_->SaveScrGroup(file, 2), S_OK);
  SysFreeString(file);
  IStorage* root = OpenGroup(GroupFolder::folder->Root() / "two.grp");
  ASSERT_NE(root, nullptr);
  const std::vector<Record> records = ReadRecords(root);
  ASSERT_EQ(records.size(), 2u);
  // A record name is "FRM", the virtual screen and a three-digit number. On screen 2 alpha gets
  // 001, beta uses up 002, the excluded frame takes none and gamma gets 003.
  EXPECT_EQ(records[0].name, "FRM2001");
  // The frame was opened by its full path, but the record holds it relative to the program folder.
  EXPECT_EQ(records[0].path, "scr\\alpha.zsx");
  EXPECT_EQ(records[1].name, "FRM2003") << "the pathless frame took number 2, the excluded one none";
  EXPECT_EQ(records[1].path, "scr\\gamma.zsx");
  EXPECT_TRUE(HasStorage(root, "FRM2001"));
  EXPECT_TRUE(HasStorage(root, "FRM2003"));
  EXPECT_FALSE(HasStorage(root, "FRM2002"));
  IStream* all = nullptr;
  // A file of one screen keeps Contents and the frame storages at its root and has no list of
  // screens.
  EXPECT_NE(root->OpenStream(u"AllVirtualScreen", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &all), S_OK);
  root->Release();
}

TEST_F(Groups, SavingEveryVirtualScreenListsTheScreensInOrderOfFirstAppearance) {
  frames_->put_VirScreen(3);
  Open("alpha");
  frames_->put_VirScreen(2);
  Open("excluded");
  frames_->put_VirScreen(1);
  Open("beta");
  Open("gamma");
  BSTR file = GroupPath("all.grp");
  // Screen number 0 asks for every virtual screen, unlike the enumeration and ClearScreen, where
  // the tests pass -1.
  EXPECT_EQ(frames_->SaveScrGroup(file, 0), S_OK);
  SysFreeString(file);
  IStorage* root = OpenGroup(GroupFolder::folder->Root() / "all.grp");
  ASSERT_NE(root, nullptr);
  IStream* all = nullptr;
  ASSERT_EQ(root->OpenStream(u"AllVirtualScreen", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &all), S_OK);
  // Room for one number more than expected, so a surplus entry would show as 16 bytes read instead
  // of 3 * 4 = 12.
  int32_t numbers[4] = {};
  ULONG read = 0;
  all->Read(numbers, sizeof numbers, &read);
  all->Release();
  EXPECT_EQ(read, 12u);
  // The list follows neither the numbers nor the order of opening: alpha on screen 3 was opened
  // before the excluded frame on screen 2. A number can also be listed without having a storage,
  // as 2 is here.
  EXPECT_EQ(numbers[0], 2);
  EXPECT_EQ(numbers[1], 3) << "screen 3's frame was activated before screen 1's";
  EXPECT_EQ(numbers[2], 1);
  EXPECT_FALSE(HasStorage(root, "VirtualScreen_2")) << "screen 2 holds only an excluded frame";
  ASSERT_TRUE(HasStorage(root, "VirtualScreen_3"));
  IStorage* one = nullptr;
  ASSERT_EQ(root->OpenStorage(u"VirtualScreen_1", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &one),
            S_OK);
  const std::vector<Record> records = ReadRecords(one);
  ASSERT_EQ(records.size(), 2u);
  // Numbers start again on each screen: alpha was opened earlier on screen 3, yet beta is 001
  // here.
  EXPECT_EQ(records[0].name, "FRM1001");
  EXPECT_EQ(records[1].name, "FRM1002");
  one->Release();
  root->Release();
}

TEST_F(Groups, AGroupFileThatCannotBeCreatedIsReportedAndAnOldOneStays) {
  Open("alpha");
  BSTR nowhere = SysAllocStringSjis((GroupFolder::folder->Root() / "missing" / "folder" / "x.grp").string());
  EXPECT_EQ(frames_->SaveScrGroup(nowhere, 1), 29);
  SysFreeString(nowhere);
  // A group file held by someone else cannot be replaced: the old stays.
  BSTR file = GroupPath("held.grp");
  ASSERT_EQ(frames_->SaveScrGroup(file, 1), S_OK);
  const auto before = fs::file_size(GroupFolder::folder->Root() / "held.grp");
  IStorage* holder = OpenGroup(GroupFolder::folder->Root() / "held.grp");
  ASSERT_NE(holder, nullptr);
  // A second frame makes the group differ from the saved one, so a replaced file would be likely
  // to change size.
  Open("beta");
  EXPECT_EQ(frames_->SaveScrGroup(file, 1), 29);
  holder->Release();
  EXPECT_EQ(fs::file_size(GroupFolder::folder->Root() / "held.grp"), before);
  SysFreeString(file);
}

TEST_F(Groups, LoadingReopensEveryRecordedScreenWithItsStateOnItsVirtualScreen) {
  uxtest::Lines().clear();
  ux::BindTraceFunction(&uxtest::CaptureLog);
  IUXFrameBase* alpha = Open("alpha");
  ASSERT_TRUE(alpha);
  BSTR changed = SysAllocStringSjis("saved");
  // The value differs from the "alpha" in the screen file, so finding it after loading shows that
  // it came from the group.
  alpha->put_Value(changed);
  SysFreeString(changed);
  frames_->put_VirScreen(2);
  Open("beta");
  BSTR file = GroupPath("reopen.grp");
  ASSERT_EQ(frames_->SaveScrGroup(file, 0), S_OK);
  frames_->ClearScreen(-1);
  PumpGroup();
  // A frame already on screen 1 goes when the group's screen 1 loads.
  frames_->put_VirScreen(1);
  Open("gamma");
  frames_->put_VirScreen(2);
  EXPECT_EQ(frames_->LoadScrGroup(file), S_OK);
  SysFreeString(file);
  PumpGroup();
  // The load replaces gamma on screen 1, puts each frame back on its recorded screen and leaves
  // screen 2 current, so alpha returns hidden.
  EXPECT_EQ(OpenFrames(), (std::vector<std::string>{"alpha@1(hidden)", "beta@2"}));
  IEnumUnknown* list = nullptr;
  ASSERT_EQ(frames_->GetFrameEnum(1, 100, &list, nullptr), S_OK);
  IUnknown* item = nullptr;
  ASSERT_EQ(list->Next(1, &item, nullptr), S_OK);
  IUXControl* reopened = ux::Query<IUXControl>(item, IID_IUXControl);
  BSTR value = nullptr;
  reopened->get_Value(&value);
  EXPECT_EQ(SjisFromBSTR(value), "saved") << "the frame's state comes from the group";
  SysFreeString(value);
  reopened->Release();
  item->Release();
  list->Release();
  bool started = false, ended = false;
  // Neither text contains the other, because "OK" stands before the full stop in the second, so
  // one line cannot set both flags.
  for (const std::string& line : uxtest::Lines()) {
    started = started || line.find("=== Load screen group(1:ea). (path:") != std::string::npos;
    ended = ended || line.find("=== Load screen group(1:ea) OK. (path:") != std::string::npos;
  }
  EXPECT_TRUE(started && ended);
  ux::BindTraceFunction(nullptr);
}

TEST_F(Groups, ASingleScreenGroupLoadsIntoTheCurrentVirtualScreen) {
  frames_->put_VirScreen(1);
  Open("alpha");
  Open("beta");
  BSTR file = GroupPath("single.grp");
  ASSERT_EQ(frames_->SaveScrGroup(file, 1), S_OK);
  frames_->put_VirScreen(2);
  EXPECT_EQ(frames_->LoadScrGroup(file), S_OK);
  SysFreeString(file);
  PumpGroup();
  // The records were made on screen 1, but the current screen decides where they open. The two
  // originals stay, since only screen 2 is loaded.
  EXPECT_EQ(OpenFrames(), (std::vector<std::string>{"alpha@1(hidden)", "beta@1(hidden)", "alpha@2", "beta@2"}));
}

TEST_F(Groups, AHookCancelStopsTheFrameSetAndTheTradingScreenOpensOnce) {
  frames_->put_VirScreen(1);
  Open("alpha");
  Open("cancel");  // the hook cancels only loads: CreateFrame fails, nothing opens
  EXPECT_EQ(OpenFrames(), std::vector<std::string>{"alpha@1"});
  // A group recording alpha, the cancelled screen and beta, written by hand.
  const fs::path path = GroupFolder::folder->Root() / "hooked.grp";
  {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(WideOf(path.string()).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                               &root),
              S_OK);
    IStream* contents = nullptr;
    root->CreateStream(u"Contents", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &contents);
    // Written by hand because saving would not produce this list: a frame without a path is left
    // out, and the cancelled screen never opens.
    const char* files[] = {"scr\\FXVMT02F2610.zsx", "", "scr\\alpha.zsx", "scr\\cancel.zsx", "scr\\beta.zsx"};
    int32_t count = 5;
    ULONG done = 0;
    contents->Write(&count, 4, &done);
    for (int i = 0; i < 5; ++i) {
      char bytes[268] = {};
      std::snprintf(bytes, 8, "FRM1%03d", i + 1);
      // At most 259 bytes are copied into the 260-byte path field, so the last byte of the zeroed
      // record still ends the text.
      std::strncpy(bytes + 8, files[i], 259);
      contents->Write(bytes, sizeof bytes, &done);
    }
    contents->Release();
    // The records get no storages of their own, and the load is still expected to return S_OK. The
    // root is released after the commit because its exclusive hold would keep LoadScrGroup from
    // opening the file.
    root->Commit(STGC_OVERWRITE);
    root->Release();
  }
  BSTR file = SysAllocStringSjis(path.string());
  // The trading screen is open elsewhere: it is skipped and the flag set.
  const HWND trading = CreateMessageWindow("zb_eng_group_at", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    return 0;
  });
  Set_OpenATWnd(trading);
  frames_->put_VirScreen(3);
  EXPECT_EQ(frames_->LoadScrGroup(file), S_OK);
  PumpGroup();
  EXPECT_EQ(OpenFrames(), (std::vector<std::string>{"alpha@1(hidden)", "alpha@3"}))
      << "the record with an empty path is skipped, the cancel stops the set before beta";
  EXPECT_EQ(Get_ATGrpFlag(), 1);
  // Not open: it loads like any other, on the virtual screen of the set.
  Set_OpenATWnd(nullptr);
  // A fresh screen keeps this load apart from the first: alpha@3 stays, hidden, and the new frames
  // carry number 4.
  frames_->put_VirScreen(4);
  EXPECT_EQ(frames_->LoadScrGroup(file), S_OK);
  PumpGroup();
  EXPECT_EQ(Get_ATVirScrNo(), 4);
  EXPECT_EQ(OpenFrames(), (std::vector<std::string>{"alpha@1(hidden)", "alpha@3(hidden)", "FXVMT02F2610@4", "alpha@4"}));
  SysFreeString(file);
  DestroyWindow(trading);
}

// The text of the engine's message box that a modal loop runs ("Message"
// of its screen); empty for any other loop.
std::string BoxText(IUXMngFrame* frames, const platform::mfc::ModalLoop& loop) {
  // Matches the loop's window to an engine frame by its handle, then asks that frame for its
  // "Message" control. The text also stays empty when no frame matches or the control is not
  // found.
  std::string text;
  IEnumUnknown* bases = nullptr;
  if (loop.kind != platform::mfc::ModalLoop::Dialog || !loop.window || frames->GetFrameBaseEnum(&bases) != S_OK) return text;
  for (IUnknown* base = nullptr; bases->Next(1, &base, nullptr) == S_OK; base->Release()) {
    // Skipping with continue still runs the loop's step, so the frame passed over is released too.
    if (ux::NodeOf(base)->OwnWindow() != loop.window->m_hWnd) continue;
    IUXControl* screen = ux::Query<IUXControl>(base, IID_IUXControl);
    BSTR name = SysAllocStringSjis("Message");
    IUnknown* found = nullptr;
    screen->GetCtrl(name, &found);
    SysFreeString(name);
    if (IUXControl* message = ux::Query<IUXControl>(found, IID_IUXControl)) {
      BSTR value = nullptr;
      message->get_Text(&value);
      text = SjisFromBSTR(value);
      SysFreeString(value);
      message->Release();
    }
    if (found) found->Release();
    screen->Release();
  }
  bases->Release();
  return text;
}

// A group file that is there but cannot be read whole is refused with a
// box naming it before any screen closes; a missing one opens nothing and
// says nothing.
TEST_F(Groups, DamagedTruncatedOrForeignGroupFilesAreRefusedBeforeAnyScreenCloses) {
  Open("alpha");
  BSTR file = GroupPath("good.grp");
  ASSERT_EQ(frames_->SaveScrGroup(file, 0), S_OK);
  SysFreeString(file);
  const fs::path root = GroupFolder::folder->Root();
  const std::string good = GroupFolder::folder->Read("good.grp");
  GroupFolder::folder->Write("foreign.grp", "not a compound file at all");
  // Half of a good file still begins with the compound file signature, so it gets further than the
  // foreign text before it proves incomplete.
  GroupFolder::folder->Write("truncated.grp", good.substr(0, good.size() / 2));
  // A list naming screens whose storages are missing, and one whose
  // frame set's record state is missing.
  {
    IStorage* made = nullptr;
    ASSERT_EQ(StgCreateDocfile(WideOf((root / "missing.grp").string()).c_str(),
                               STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &made),
              S_OK);
    IStream* all = nullptr;
    made->CreateStream(u"AllVirtualScreen", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &all);
    // Of the four listed screens only 6 gets a storage below.
    const int32_t list[] = {3, 5, 6, 7};
    ULONG done = 0;
    all->Write(list, sizeof list, &done);
    all->Release();
    IStorage* six = nullptr;
    made->CreateStorage(u"VirtualScreen_6", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &six);
    IStream* contents = nullptr;
    six->CreateStream(u"Contents", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &contents);
    // One record follows, so the stream ends after 4 + 268 = 272 bytes where three records would
    // need 808.
    const int32_t count = 3;  // more records than the stream holds
    contents->Write(&count, 4, &done);
    char bytes[268] = {};
    std::strcpy(bytes, "FRM6001");
    std::strcpy(bytes + 8, "scr\\gamma.zsx");
    contents->Write(bytes, sizeof bytes, &done);
    contents->Release();
    six->Release();
    made->Commit(STGC_OVERWRITE);
    made->Release();
  }
  std::vector<std::string> boxes;
  // The box's text has to be read inside the hook, while its window exists. Returning IDOK then
  // answers the box, so the test does not wait for a user.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    boxes.push_back(BoxText(frames_, loop));
    return IDOK;
  });
  struct Case {
    const char* name;
    HRESULT result;
    bool box;
  } cases[] = {{"foreign.grp", S_FALSE, true},
               {"truncated.grp", S_FALSE, true},
               {"missing.grp", S_FALSE, true},
               {"absent.grp", S_OK, false}};
  for (const Case& c : cases) {
    boxes.clear();
    BSTR path = GroupPath(c.name);
    EXPECT_EQ(frames_->LoadScrGroup(path), c.result) << c.name;
    SysFreeString(path);
    PumpGroup();
    // An assertion that stops the test, because boxes[0] is read next and must exist.
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << c.name;
    if (c.box) {
      EXPECT_NE(boxes[0].find(c.name), std::string::npos) << c.name << ": " << boxes[0];
    }
    EXPECT_EQ(OpenFrames(), std::vector<std::string>{"alpha@1"}) << c.name << ": no screen closed or opened";
  }
  // The hook refers to the local list of boxes, so it is removed before the test returns.
  platform::mfc::SetModalHook(nullptr);
}

}  // namespace

// Lends the group tests' folder to other tests of the program. It may be called only between the
// environment's SetUp and TearDown, as it dereferences the pointer unchecked.
uxtest::ProgramFolder& uxtest::DockHome() { return *GroupFolder::folder; }
