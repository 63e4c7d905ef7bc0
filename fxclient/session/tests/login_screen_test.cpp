// The installation's login and keyboard screens with the library's handlers
// bound by name: the remembered id, the checks before a login, the keys of
// the keyboard screen, and their pictures.
#include <QPainter>

#include <fstream>

#include "ControlScreens.h"
#include "platform/mfc/app.h"
#include "platform/path.h"
#include "platform/win.h"
#include "zb_cim/Manager.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_ctl/TxtSlider.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXWindow.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

extern "C" {
// Declared by hand with C linkage: the symbols carry no parameter types, so the linker would not
// notice a signature here that differs from the library's.
int LogOn_LoadUsr(IUXControl* screen);
int LogOn_SaveUsr(IUXControl* screen);
int OnLogInClick(IUXControl* screen);
int OnPreTransMsg(IUXControl* control, MSG* message);
int ShowVirKeyboard(IUXControl* button);
int ShowVirKeyboard1(IUXControl* button);
int OnKeyPress(IUXControl* button);
int OnShiftKey(IUXControl* control);
int OnCapsKey(IUXControl* control);
int destroyKeyboard();
}

namespace {

namespace fs = std::filesystem;

// The installation with this library and the shared widgets' library
// beside the engine, so that the screen files' "zb_cim::" and "zb_ctl::"
// handlers bind to them.
class LoginFolder : public uxtest::ControlFolder {
 public:
  // The base class goes first, as the links and the added section go into the folder it provides.
  // The section is appended, which keeps the settings already in syscfg.cfg.
  void SetUp() override {
    uxtest::ControlFolder::SetUp();
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libzb_cim.so", Folder().Root() / "libzb_cim.so");
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libzb_ctl.so", Folder().Root() / "libzb_ctl.so");
    // The system group opened at a user's first start.
    std::ofstream(Folder().Root() / "sys" / "syscfg.cfg", std::ios::app)
        << "<section name=\"FILE\">\n\t<item key=\"SysLoad\" value=\"first.grp\"/>\n</section>\n";
  }
};

// GoogleTest owns the environments, sets them up in the order of registration and tears them down
// in reverse. The three definitions run from top to bottom, so the registry store is registered
// ahead of the folder.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new LoginFolder);

// The picture folder of the tests (build/pictures).
fs::path PictureFolder() {
  // The folder is a sibling of the binaries' folder: with QN_BIN_DIR as build/bin the pictures go
  // to build/pictures. Creating it again does no harm.
  const fs::path folder = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  fs::create_directories(folder);
  return folder;
}

// Fixture for one open screen, held in dialog_ with a reference. Tests call the exported handlers
// directly and read the result back from the screen's controls; boxes are answered by a hook, so
// no test waits for a user.
class LoginScreen : public uxtest::ControlScreen {
 protected:
  // The modal hook captures this fixture and must not outlive it. The base class comes last, after
  // the keyboard and the hook are gone.
  void TearDown() override {
    destroyKeyboard();
    platform::mfc::SetModalHook(nullptr);
    uxtest::ControlScreen::TearDown();
  }
  // Opens an installation screen file as the client does.
  IUXFrameBase* OpenFile(const char* relative) {
    // The engine takes the full path as a BSTR. It belongs to this method, which frees it once the
    // frame is created.
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + relative);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXWndDialog* dialog = nullptr;
    // The query adds the reference that dialog_ keeps; the one from CreateFrame is given back on
    // the next line. If the file cannot be opened, dialog_ becomes null and callers see that as
    // the result.
    if (object) object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    if (object) object->Release();
    dialog_ = dialog;
    if (dialog_) Widget()->show();
    QCoreApplication::processEvents();
    return dialog_;
  }
  // Returns a borrowed pointer: the reference is given back at once and dialog_ keeps the screen
  // alive. Callers must not release it, nor use it after dialog_ is released.
  IUXControl* Screen() {
    IUXControl* control = nullptr;
    dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (control) control->Release();
    return control;
  }
  // A missing check box reads as unchecked, so a test expecting false cannot tell the two apart.
  bool Checked(const char* name) {
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (auto* check = Find<IUXCtlCheck>(name, IID_IUXCtlCheck)) check->get_Checked(&checked);
    return checked != VARIANT_FALSE;
  }
  void SetChecked(const char* name, bool checked) {
    // VARIANT_TRUE is -1, not 1, hence the explicit choice instead of passing the bool on.
    if (auto* check = Find<IUXCtlCheck>(name, IID_IUXCtlCheck)) check->put_Checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
  }
  // The boxes the handlers show: their text (UTF-8) and caption; each is
  // answered OK, and the picture of the last is kept with its place.
  std::vector<std::string>& AnswerBoxes() {
    // The hook replaces the box's modal loop: it reads and photographs the box, then its return
    // value becomes the answer. Calling the method again installs the hook anew but keeps the
    // texts gathered so far, so tests clear the list or remember its size.
    platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      QWidget* box = loop.window->GetWidget();
      IUXControl* message = nullptr;
      BSTR name = SysAllocStringSjis("Message");
      IUnknown* found = nullptr;
      // The box is itself a screen of the frame manager; its window handle leads to the root
      // control, and the text is in the control named "Message".
      if (IUXControl* root = BoxRoot(loop.window->GetSafeHwnd())) {
        root->GetCtrl(name, &found);
        root->Release();
      }
      SysFreeString(name);
      if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&message));
      if (found) found->Release();
      // A box without that control still counts, as "?", so the number of boxes stays right.
      boxes_.push_back(message ? Text(message) : std::string("?"));
      if (message) message->Release();
      // Taken while the box is still up; after the return there may be nothing left to grab.
      boxPicture_ = box->grab().toImage();
      boxPlace_ = box->geometry();
      return IDOK;
    });
    return boxes_;
  }
  // The open screen whose window is `window` (any window when null) and
  // that holds a control named `holding` (any when null); a reference.
  static IUXControl* ScreenOf(HWND window, const char* holding = nullptr, HWND* found = nullptr) {
    // Walks the open frames and stops at the first match. The result carries a reference for the
    // caller to release; with no match it is null and `found` is left as it was.
    IUXMngFrame* frames = ux::FrameManager();
    if (!frames) return nullptr;
    IEnumUnknown* bases = nullptr;
    IUXControl* root = nullptr;
    if (frames->GetFrameBaseEnum(&bases) == S_OK && bases) {
      IUnknown* base = nullptr;
      while (!root && bases->Next(1, &base, nullptr) == S_OK && base) {
        IOleWindow* ole = nullptr;
        HWND hwnd = nullptr;
        if (base->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK) {
          ole->GetWindow(&hwnd);
          ole->Release();
        }
        IUXControl* control = nullptr;
        // With a window given, a frame of another window is never asked for its control, so
        // `control` stays null and the walk goes on.
        if (!window || hwnd == window) base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
        IUXControl* inner = nullptr;
        // GetControl gives 0 for a name the screen does not hold. That drops the screen as a
        // candidate together with its reference.
        if (control && holding && !GetControl(control, holding, &inner)) {
          control->Release();
          control = nullptr;
        }
        // Only the presence of the inner control matters, so its reference is returned at once.
        if (inner) inner->Release();
        if (control) {
          // The reference moves to `root` without another AddRef, and the non-null root ends the
          // loop.
          root = control;
          if (found) *found = hwnd;
        }
        base->Release();
      }
      bases->Release();
    }
    frames->Release();
    return root;
  }
  static IUXControl* BoxRoot(HWND window) { return ScreenOf(window); }
  // Gives null for an object that has no window interface, which callers check before they destroy
  // or show the window.
  static HWND WindowOf(IUnknown* object) {
    IOleWindow* ole = nullptr;
    HWND hwnd = nullptr;
    if (object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
      ole->GetWindow(&hwnd);
      ole->Release();
    }
    return hwnd;
  }
  // The status line's ticker, slid to rest on driven timer ticks.
  CTxtSlider* RestedStatus() {
    // The cell carries its ticker in the user data. A missing cell or one without a ticker gives
    // null, which tests assert against before they read the text.
    void* data = nullptr;
    if (IUXControl* cell = Find("cell_MSG")) cell->get_UsrData(&data);
    auto* ticker = static_cast<CTxtSlider*>(data);
    // Timer messages are sent directly, so the slide finishes without waiting for real time. The
    // bound of 10000 ticks keeps a ticker that never rests from hanging the test.
    for (int i = 0; ticker && ticker->IsScrolling() && i < 10000; ++i)
      ::SendMessage(ticker->GetSafeHwnd(), WM_TIMER, CTxtSlider::kSlideTimer, 0);
    return ticker;
  }
  // The text of an edit: what the keys typed.
  std::string Typed(const char* edit) { return Text(Find(edit), true); }
  // A failed assertion leaves just this helper; the calling test is marked as failed but runs on
  // to its next picture.
  void Save(const QImage& image, const char* name) {
    const fs::path file = PictureFolder() / name;
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
  }

  // Grows with each box answered, in the order shown; boxPicture_ and boxPlace_ are overwritten by
  // the latest.
  std::vector<std::string> boxes_;
  QImage boxPicture_;
  // Position on the desktop, not within the login screen, so drawing the two together needs the
  // difference of their corners.
  QRect boxPlace_;
};

// The id is stored in all four cases, so it is SaveUsr alone that decides whether it is shown.
// "true" counts like "TRUE"; "FALSE" and an empty value leave both the check and the entry clear.
TEST_F(LoginScreen, TheRememberedIdIsFilledInOnlyWhenSaved) {
  struct Case {
    const char* saveUsr;
    const char* usrId;
    bool checked;
    const char* shown;
  } cases[] = {
      {"TRUE", "demo0001", true, "demo0001"},
      {"true", "abc", true, "abc"},
      {"FALSE", "demo0001", false, ""},
      {"", "demo0001", false, ""},
  };
  for (const Case& c : cases) {
    // Set before the screen is loaded, as LogOn_LoadUsr fills the controls from these two values.
    SetCfgValue("Login", "SaveUsr", c.saveUsr);
    SetCfgValue("Login", "UsrID", c.usrId);
    ASSERT_NE(OpenFile("scr\\FXLogin.zsx"), nullptr);
    EXPECT_EQ(LogOn_LoadUsr(Screen()), 1);
    EXPECT_EQ(Checked("chkUsr"), c.checked) << c.saveUsr;
    EXPECT_EQ(Text(Find("uid")), c.shown) << c.saveUsr;
    // Each case needs a fresh screen, so the old one is ended and released inside the loop. The
    // null keeps the teardown from touching a released dialog.
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

TEST_F(LoginScreen, SavingTheChoiceWritesTheIdOrClearsIt) {
  ASSERT_NE(OpenFile("scr\\FXLogin.zsx"), nullptr);
  PutText(Find("uid"), "demo0001");
  SetChecked("chkUsr", true);
  EXPECT_EQ(LogOn_SaveUsr(Screen()), 1);
  EXPECT_EQ(std::string(GetCfgValue("Login", "SaveUsr", "")), "TRUE");
  EXPECT_EQ(std::string(GetCfgValue("Login", "UsrID", "")), "demo0001");
  // The entry still holds "demo0001" here, so the stored id is cleared because of the check and
  // not because the entry is empty.
  SetChecked("chkUsr", false);
  EXPECT_EQ(LogOn_SaveUsr(Screen()), 1);
  EXPECT_EQ(std::string(GetCfgValue("Login", "SaveUsr", "")), "FALSE");
  // The default "x" tells an id stored as empty from one that is not stored: a missing value would
  // come back as "x".
  EXPECT_EQ(std::string(GetCfgValue("Login", "UsrID", "x")), "");
}

// Blanks count as nothing entered. Both entries are judged before either alone: a blank id with no
// password gives ERR_0002, a blank id with a password ERR_0003, and an id with a blank password
// ERR_0004.
TEST_F(LoginScreen, EmptyEntriesAreRefusedWithTheirTextAndNoAttempt) {
  ASSERT_NE(OpenFile("scr\\FXLogin.zsx"), nullptr);
  struct Case {
    const char* id;
    const char* password;
    const char* key;
  } cases[] = {
      {"", "", "ERR_0002"},
      {"   ", "", "ERR_0002"},
      {"   ", "fxdemo01", "ERR_0003"},
      {"demo0001", "", "ERR_0004"},
      {"demo0001", "  ", "ERR_0004"},
  };
  for (const Case& c : cases) {
    // The vector is the fixture's own, the same in each round, so it is cleared to make the count
    // below apply to this case.
    std::vector<std::string>& boxes = AnswerBoxes();
    boxes.clear();
    PutText(Find("uid"), c.id, true);
    PutText(Find("pwd"), c.password, true);
    EXPECT_EQ(OnLogInClick(Screen()), 0) << c.key;
    ASSERT_EQ(boxes.size(), 1u) << c.key;
    // Searching at position 0 only is a test for a prefix: the box may show more behind the
    // table's text. The table is in Shift-JIS, the box's text in UTF-8.
    EXPECT_EQ(boxes[0].rfind(platform::SjisToUtf8(std::string(GetString(c.key))), 0), 0u) << c.key << ": " << boxes[0];
    // An empty table text would be a prefix of anything and let the check above pass.
    EXPECT_FALSE(boxes[0].empty()) << c.key << " has its text";
  }
  // Both entered: the session manager's attempt runs (here its disk check
  // stops it with its own box, which still counts as started).
  std::vector<zb_cim::BoxRequest> shown;
  // The session manager reports its boxes through this hook of its own, not through the modal hook
  // that AnswerBoxes installed.
  zb_cim::CManager::Get().SetBoxHook([&](const zb_cim::BoxRequest& box) { shown.push_back(box); });
  // No free space makes the disk check fail, so the attempt ends there and needs no server.
  zb_cim::CManager::Get().SetFreeSpaceForTest(0);
  PutText(Find("uid"), "demo0001", true);
  PutText(Find("pwd"), "fxdemo01", true);
  EXPECT_EQ(OnLogInClick(Screen()), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].key, "ERR_0007");
  // The manager is shared by the whole run; the hook refers to the local `shown`, and the forced
  // free space would stop the logins of later tests.
  zb_cim::CManager::Get().SetBoxHook(nullptr);
  zb_cim::CManager::Get().SetFreeSpaceForTest(-1);
}

// The key and the kind of message decide together: 243 is taken on key down but passes on key up,
// and 229 passes as a character. A null control is given, so the handler has to decide from the
// message alone.
TEST_F(LoginScreen, TheInputMethodKeysDoNothingInTheLoginEdits) {
  struct Case {
    UINT message;
    WPARAM key;
    int taken;
  } cases[] = {{WM_KEYDOWN, 229, 1}, {WM_KEYDOWN, 243, 1}, {WM_KEYDOWN, 244, 1},
               {WM_KEYDOWN, 'A', 0}, {WM_KEYUP, 243, 0},   {WM_CHAR, 229, 0}};
  for (const Case& c : cases) {
    MSG message{nullptr, c.message, c.key, 0};
    EXPECT_EQ(OnPreTransMsg(nullptr, &message), c.taken) << c.message << " " << c.key;
  }
}

// The handlers look controls up by name, so a name changed in a screen file would break them at
// run time without any build error. This test finds such a change.
TEST_F(LoginScreen, TheScreenFilesHoldTheControlsTheHandlersUse) {
  struct Case {
    const char* file;
    std::vector<const char*> controls;
  } cases[] = {
      {"scr\\FXLogin.zsx", {"uid", "pwd", "chkUsr", "btn_OK", "cell_MSG", "btn_KeyUid", "btn_KeyPwd"}},
      {"scr\\FXKeyboard.zsx", {"btn_a", "btn_z", "btn_0", "btn_9", "btn_6", "btn_hypen", "btn_cap", "btn_backslash",
                                "btn_at", "btn_open", "btn_semicolon", "btn_colon", "btn_close", "btn_comma",
                                "btn_dot", "btn_slash", "btn_shift"}},
      {"scr\\FXMain.zsx", {"rdoSdi", "rdoGdi1", "rdoGdi2", "rdoGdi3", "rdoGdi4"}},
  };
  for (const Case& c : cases) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + c.file);
    IUnknown* object = nullptr;
    // Created without being shown and kept out of dialog_, so the loop does its own cleaning up.
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXControl* screen = nullptr;
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
    ASSERT_NE(screen, nullptr) << c.file;
    for (const char* name : c.controls) {
      IUXControl* control = nullptr;
      // An expectation rather than an assertion, so one run reports each missing name. The
      // control's reference is returned straight after.
      EXPECT_EQ(GetControl(screen, name, &control), 1) << c.file << " " << name;
      if (control) control->Release();
    }
    // The window is destroyed while the references still keep the object alive; they are given
    // back afterwards.
    if (HWND window = WindowOf(screen)) DestroyWindow(window);
    screen->Release();
    object->Release();
  }
}

TEST_F(LoginScreen, KeyboardKeysShiftCapsAndTypeIntoTheTarget) {
  ASSERT_NE(OpenFile("scr\\FXLogin.zsx"), nullptr);
  IUXControl* opener = Find("btn_KeyPwd");
  ASSERT_NE(opener, nullptr);
  ShowVirKeyboard1(opener);
  HWND keyboardWindow = nullptr;
  // The keyboard is recognised by its btn_shift, since its window is not known beforehand. The
  // reference obtained is held until the last key has been pressed.
  IUXControl* keyboard = ScreenOf(nullptr, "btn_shift", &keyboardWindow);
  ASSERT_NE(keyboard, nullptr) << "the keyboard screen opened";
  // Looks the key up afresh and returns it borrowed: the keyboard owns its keys, so the result is
  // good while `keyboard` is held. An unknown name gives null.
  auto key = [&](const char* name) {
    IUXControl* found = nullptr;
    GetControl(keyboard, name, &found);
    if (found) found->Release();
    return found;
  };
  auto caption = [&](const char* name) { return Text(key(name)); };
  // Shift changes every character key; caps only the letters.
  OnShiftKey(keyboard);
  EXPECT_EQ(caption("btn_a"), "A");
  EXPECT_EQ(caption("btn_2"), "\"");
  EXPECT_EQ(caption("btn_9"), ")");
  EXPECT_EQ(caption("btn_0"), "~");
  // A single ampersand in a caption marks an access key; doubled, it is shown as one "&".
  EXPECT_EQ(caption("btn_6"), "&&");
  EXPECT_EQ(caption("btn_at"), "`");
  // A second call undoes the first, so the captions of letters, digits and symbols are back before
  // caps is tried.
  OnShiftKey(keyboard);
  EXPECT_EQ(caption("btn_a"), "a");
  EXPECT_EQ(caption("btn_2"), "2");
  EXPECT_EQ(caption("btn_6"), "6");
  OnCapsKey(keyboard);
  EXPECT_EQ(caption("btn_q"), "Q");
  EXPECT_EQ(caption("btn_1"), "1") << "caps leaves the digits";
  EXPECT_EQ(caption("btn_slash"), "/") << "and the symbols";
  OnCapsKey(keyboard);
  EXPECT_EQ(caption("btn_q"), "q");
  // The one-shot shift: the shifted key types, then every key is back.
  IUXCtlCheck* shift = nullptr;
  ASSERT_EQ(GetControl(keyboard, "btn_shift", &shift), 1);
  // The check is set by hand, as a click on the key would do, before the handler runs. The key
  // press then finds the shift on, types the shifted character and clears the check.
  shift->put_Checked(VARIANT_TRUE);
  OnShiftKey(keyboard);
  OnKeyPress(key("btn_2"));
  // Starts as true, so a get_Checked that wrote nothing would fail the test instead of passing it.
  VARIANT_BOOL still = VARIANT_TRUE;
  shift->get_Checked(&still);
  shift->Release();
  EXPECT_EQ(still, VARIANT_FALSE);
  EXPECT_EQ(caption("btn_2"), "2");
  OnKeyPress(key("btn_a"));
  QCoreApplication::processEvents();
  // Both presses in one text: the quote from btn_2 under shift, then a plain "a", which shows that
  // the shift ended after one key.
  EXPECT_EQ(Typed("pwd"), "\"a") << "the keys type into the edit the keyboard was opened for";
  OnKeyPress(key("btn_bs"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Typed("pwd"), "\"") << "the backspace key";
  // Opening it again only brings it back.
  ShowVirKeyboard1(Find("btn_KeyUid"));
  HWND again = nullptr;
  IUXControl* same = ScreenOf(nullptr, "btn_shift", &again);
  EXPECT_EQ(again, keyboardWindow) << "one keyboard screen";
  if (same) same->Release();
  OnKeyPress(key("btn_z"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Typed("uid"), "z") << "now into the login id";
  // From here on the `key` helper must not be used, since it reads through this pointer.
  keyboard->Release();
  // Closed, the keyboard is gone, not left hidden for the rest of the run.
  EXPECT_EQ(destroyKeyboard(), 1);
  // Lets the messages that follow the closing run before the window handle is checked.
  platform::PumpThreadMessages();
  EXPECT_FALSE(IsWindow(keyboardWindow));
}

// The buttons' param names the edit to type into and extra-data the keyboard file to use. The
// handlers return 1 even where nothing opens, so the test has to look for the keyboard itself.
TEST_F(LoginScreen, TheSystemKeyboardButtonOpensTheClientsKeyboardAndAMissingOneNothing) {
  uxtest::ControlFolder::Folder().Write(
      "scr/kbbuttons.zsx",
      "<dialog frame-size=\"0\" width=\"300\" height=\"80\"><edit name=\"uid\" left=\"0\" top=\"0\" width=\"100\" height=\"24\"/>"
      "<button name=\"sys\" left=\"110\" top=\"0\" width=\"60\" height=\"24\" param=\"uid\"/>"
      "<button name=\"missing\" left=\"180\" top=\"0\" width=\"60\" height=\"24\" param=\"uid\" "
      "extra-data=\"scr\\\\nosuch.zsx\"/>"
      "<button name=\"noedit\" left=\"0\" top=\"30\" width=\"60\" height=\"24\" param=\"nosuch\"/></dialog>");
  ASSERT_NE(OpenFile("scr\\kbbuttons.zsx"), nullptr);
  EXPECT_EQ(ShowVirKeyboard1(Find("missing")), 1);
  // The null is also why nothing is released here: ScreenOf hands out a reference only with a
  // screen.
  EXPECT_EQ(ScreenOf(nullptr, "btn_shift"), nullptr) << "a keyboard screen that cannot be read opens nothing";
  EXPECT_EQ(ShowVirKeyboard(Find("noedit")), 1);
  EXPECT_EQ(ScreenOf(nullptr, "btn_shift"), nullptr) << "nor one for an edit that is not there";
  EXPECT_EQ(ShowVirKeyboard(Find("sys")), 1);
  IUXControl* keyboard = ScreenOf(nullptr, "btn_shift");
  EXPECT_NE(keyboard, nullptr) << "no system keyboard program here: the client's keyboard screen opens";
  if (keyboard) keyboard->Release();
  EXPECT_EQ(destroyKeyboard(), 1);
  QCoreApplication::processEvents();
}

// Text for the status line appears with a blank in front, with or without tags. An error goes to a
// box instead and leaves the line empty.
TEST_F(LoginScreen, TheStatusLineShowsTheServersTextWithoutItsTags) {
  ASSERT_NE(OpenFile("scr\\FXLogin.zsx"), nullptr);
  std::vector<std::string>& boxes = AnswerBoxes();
  struct Case {
    const char* value;
    const char* shown;
    const char* box;
  } cases[] = {
      {"<MESSAGE>サーバーに接続しています。</MESSAGE>", " サーバーに接続しています。", nullptr},
      {"<ERRORS><MESSAGE>ログインしました。</MESSAGE></ERRORS>", " ログインしました。", nullptr},
      {"接続を確認しています。", " 接続を確認しています。", nullptr},
      {"<ERROR><CODE>E0101</CODE><MESSAGE>パスワードが違います。</MESSAGE></ERROR>", "",
       "パスワードが違います。"},
  };
  for (const Case& c : cases) {
    // The boxes add up over the cases, so each case is measured against the count before it: one
    // more for the error, none for the others.
    const size_t before = boxes.size();
    PutText(Find("cell_MSG"), c.value, true);
    // The new text has to be worked through by the thread's messages before the ticker and the
    // boxes are read.
    for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
    CTxtSlider* ticker = RestedStatus();
    ASSERT_NE(ticker, nullptr) << "the status line is a message cell";
    EXPECT_EQ(platform::SjisToUtf8(ticker->GetText()), c.shown) << c.value;
    ASSERT_EQ(boxes.size(), before + (c.box ? 1 : 0)) << c.value;
    if (c.box) {
      EXPECT_EQ(boxes.back().rfind(c.box, 0), 0u) << boxes.back();
    }
  }
}

// Writes pictures for a person to look at; nothing is compared with a stored image. The assertions
// cover just what the pictures need, such as an open screen and a box that was really shown.
TEST_F(LoginScreen, Pictures) {
  SetCfgValue("Login", "SaveUsr", "FALSE");
  ASSERT_NE(OpenFile("scr\\FXLogin.zsx"), nullptr);
  QCoreApplication::processEvents();
  Save(Widget()->grab().toImage(), "fx_login_empty.png");

  PutText(Find("uid"), "demo0001", true);
  PutText(Find("pwd"), "fxdemo01", true);
  PutText(Find("cell_MSG"), "<MESSAGE>サーバーに接続しています。しばらくお待ちください。</MESSAGE>", true);
  ASSERT_NE(RestedStatus(), nullptr);
  QCoreApplication::processEvents();
  Save(Widget()->grab().toImage(), "fx_login_status.png");

  PutText(Find("cell_MSG"), "", true);
  // The password stays filled in, so the refusal pictured is the one for a missing id.
  PutText(Find("uid"), "", true);
  AnswerBoxes();
  OnLogInClick(Screen());
  ASSERT_FALSE(boxPicture_.isNull());
  // The box is a window of its own and not part of the screen's grab, so it is painted in. With
  // the box at (250, 200) and the screen at (200, 100) it lands at (50, 100).
  QImage together = Widget()->grab().toImage();
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is saved.
    QPainter painter(&together);
    const QRect screen = Widget()->geometry();
    painter.drawImage(boxPlace_.topLeft() - screen.topLeft(), boxPicture_);
  }
  Save(together, "fx_login_refused.png");

  ShowVirKeyboard1(Find("btn_KeyPwd"));
  HWND keyboardWindow = nullptr;
  IUXControl* keyboard = ScreenOf(nullptr, "btn_shift", &keyboardWindow);
  ASSERT_NE(keyboard, nullptr);
  // The window handle stays usable without this reference, since the keyboard remains open until
  // the teardown destroys it.
  keyboard->Release();
  QCoreApplication::processEvents();
  Save(WidgetOf(keyboardWindow)->grab().toImage(), "fx_keyboard.png");

  // The main screen as the client opens it once logged in.
  BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\FXMain.zsx");
  IUnknown* main = nullptr;
  frames_->CreateFrame(nullptr, path, &main);
  SysFreeString(path);
  ASSERT_NE(main, nullptr);
  // The window comes from the object, as this frame is not the fixture's dialog and Widget() would
  // give the login screen.
  HWND mainWindow = WindowOf(main);
  ASSERT_NE(mainWindow, nullptr);
  WidgetOf(mainWindow)->show();
  QCoreApplication::processEvents();
  Save(WidgetOf(mainWindow)->grab().toImage(), "fx_main.png");
  DestroyWindow(mainWindow);
  main->Release();
}

// The screens the frame manager has open, by file name without its folder.
std::vector<std::string> OpenScreens() {
  std::vector<std::string> names;
  IUXMngFrame* frames = ux::FrameManager();
  IEnumUnknown* list = nullptr;
  if (!frames || frames->GetFrameEnum(-1, 100, &list, nullptr) != S_OK || !list) return names;
  // The release sits in the loop's step, so it also runs for an item skipped by `continue`.
  for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK; item->Release()) {
    IUXGateWay* gate = nullptr;
    if (item->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) continue;
    BSTR path = nullptr;
    gate->get_FilePath(&path);
    const std::string file = SjisFromBSTR(path);
    SysFreeString(path);
    gate->Release();
    // Accepts both kinds of separator. Without one, find_last_of gives npos, and npos + 1 wraps to
    // 0, so the whole name is kept.
    names.push_back(file.substr(file.find_last_of("\\/") + 1));
  }
  list->Release();
  return names;
}

// The start of the main frame opens the start group: the system's at the
// first start of a user, afterwards the one the user's settings choose;
// and a login that carried the notice flag tells the user of notices.
// The login screen while the update fetches its files, and the box that
// stops an update whose download does not match its digest.
TEST_F(LoginScreen, UpdatePictures) {
  SetCfgValue("Login", "SaveUsr", "FALSE");
  ASSERT_NE(OpenFile("scr\\FXLogin.zsx"), nullptr);
  PutText(Find("uid"), "demo0001", true);
  PutText(Find("pwd"), "fxdemo01", true);
  PutText(Find("cell_MSG"), "<MESSAGE>Downloading... (2/3)</MESSAGE>", true);
  CTxtSlider* status = RestedStatus();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(platform::SjisToUtf8(status->GetText()), " Downloading... (2/3)");
  QCoreApplication::processEvents();
  Save(Widget()->grab().toImage(), "fx_login_download.png");

  std::vector<std::string>& boxes = AnswerBoxes();
  const std::string text = static_cast<const char*>(GetString("ERR_9601"));
  ASSERT_FALSE(text.empty()) << "the refusal's text is in STR_CODE";
  // The caption is split in two literals because a hex escape takes in every hex digit that
  // follows: "\x83C" would be read as one escape and swallow the letter C.
  MsgBox(Screen(), text.c_str(), "\x83\x8D\x83O\x83" "C\x83\x93", 16);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(platform::SjisToUtf8(text), 0), 0u) << boxes[0];
  // The box may reach beyond the screen: the picture holds both whole.
  const QRect screen = Widget()->geometry(), both = screen.united(boxPlace_);
  QImage together(both.size(), QImage::Format_ARGB32);
  // A new image has undefined pixels, and the corners covered by neither window would show them.
  together.fill(Qt::darkGray);
  {
    QPainter painter(&together);
    // Both are shifted by the corner of the united area. A screen at (100, 100) of 300 by 200 and
    // a box at (50, 150) of 400 by 120 unite at (50, 100): the screen is drawn at (50, 0), the box
    // at (0, 50).
    painter.drawImage(screen.topLeft() - both.topLeft(), Widget()->grab().toImage());
    painter.drawImage(boxPlace_.topLeft() - both.topLeft(), boxPicture_);
  }
  Save(together, "fx_login_bad_digest.png");
}

// Prepares three group files, each with a screen whose name tells which file was opened, then
// starts the main frame once per case and compares the open screens, the install status and the
// notice box.
TEST_F(LoginScreen, TheMainFrameOpensTheStartGroupAndTellsOfNotices) {
  auto& folder = uxtest::ControlFolder::Folder();
  _ST_LOGININFO login{};
  // The struct was zeroed, so copying the eight characters leaves the remaining bytes of the
  // fields at zero.
  std::memcpy(login.szUserId, "grp00001", 8);
  std::memcpy(login.szAccountId, "A-123456", 8);
  Set_LoginInfo(&login);
  char dir[512] = {};
  // Asked for after the login is set, since the folder belongs to the user logged in.
  ASSERT_TRUE(Get_UserDir(dir, sizeof dir));
  const std::string userDir = dir;
  fs::create_directories(platform::NativePath(userDir + "\\grp"));
  fs::create_directories(platform::NativePath(ux::GetModulePath() + "Sys"));
  // One group file per place, each holding a screen of its own.
  IUXMngFrame* frames = ux::FrameManager();
  ASSERT_NE(frames, nullptr);
  const struct {
    const char* screen;
    std::string group;
  } groups[] = {
      {"start_sys", ux::GetModulePath() + "Sys\\first.grp"},
      {"start_own", userDir + "\\openscr.grp"},
      {"start_named", userDir + "\\grp\\mine.grp"},
  };
  for (const auto& g : groups) {
    const std::string screen = std::string("scr\\") + g.screen + ".zsx";
    folder.Write(std::string("scr/") + g.screen + ".zsx",
                 std::string("<frame name=\"") + g.screen + "\" left=\"10\" top=\"10\" width=\"120\" height=\"90\"/>");
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + screen);
    IUnknown* object = nullptr;
    ASSERT_EQ(frames->CreateFrame(nullptr, path, &object), S_OK) << g.screen;
    SysFreeString(path);
    if (object) object->Release();
    BSTR file = SysAllocStringSjis(g.group);
    // Saving records the screens open at this moment, so one screen must be open and no more.
    EXPECT_EQ(frames->SaveScrGroup(file, 0), S_OK) << g.group;
    SysFreeString(file);
    // Closes the screen again; otherwise the next group would hold it as well. The check below
    // confirms it before the next round.
    frames->ClearScreen(-1);
    platform::PumpThreadMessages();
    ASSERT_EQ(OpenScreens(), std::vector<std::string>{}) << g.screen;
  }
  _USER_APPCFG* settings = nullptr;
  // Gives a pointer to the settings instead of a copy, so the loop below changes what the start of
  // the main frame reads.
  ASSERT_TRUE(Get_AppConfig(&settings) && settings);
  struct Case {
    const char* name;
    int installed;  // the user's InstallStatus before the start
    int openType;   // the settings' start screens: 1 own group, 3 a named group
    int notice;
    std::vector<std::string> opened;
    int installedAfter;
  } cases[] = {
      {"first start", 0, 0, 0, {"start_sys.zsx"}, 1},
      {"own group", 1, 1, 0, {"start_own.zsx"}, 1},
      {"named group", 1, 3, 1, {"start_named.zsx"}, 1},
      {"no group", 1, 0, 1, {}, 1},
  };
  auto& shown = AnswerBoxes();
  // The box shows the text with its closing spaces.
  const std::string notice = "お客様へのお知らせがあります。お知らせ画面でご確認ください。  ";
  for (const Case& c : cases) {
    shown.clear();
    // The section name begins with the user id set above; with another id the start would not see
    // this status.
    SetCfgInt("grp00001_GRPFileInstall", "InstallStatus", c.installed);
    settings->nOpnScrTp = c.openType;
    // Set in each case, although only the named group uses it: it leads to grp\mine.grp in the
    // user's folder. The own group must open start_own in spite of it.
    std::strcpy(settings->szOpnScrName, "mine");
    zb_cim::CManager::Get().SetNoticeFlagForTest(c.notice);
    // Each case gets a main screen of its own, small but with the rdoSdi button.
    ASSERT_NE(Open("main_group",
                   "<dialog frame-size=\"0\" width=\"300\" height=\"60\"><radio name=\"rdoSdi\" left=\"0\" top=\"0\" width=\"90\" "
                   "height=\"20\"/></dialog>"),
              nullptr)
        << c.name;
    IOleInPlaceActiveObject* active = nullptr;
    dialog_->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
    // The manager needs the main frame before the start, and it is taken away again at the end of
    // the round, before the dialog is released.
    frames->SetMainFrame(uxtest::HostOf(dialog_), active);
    EXPECT_EQ(zb_cim::steps::StartMainFrame(), 1) << c.name;
    platform::PumpThreadMessages();
    EXPECT_EQ(OpenScreens(), c.opened) << c.name;
    EXPECT_EQ(GetCfgInt("grp00001_GRPFileInstall", "InstallStatus", 0), c.installedAfter) << c.name;
    // Compares the whole list, so a notice shown twice or one shown without the flag fails too.
    EXPECT_EQ(shown, c.notice ? std::vector<std::string>{notice} : std::vector<std::string>{}) << c.name;
    // The opened screens go first, then the manager's hold on the main frame, and the dialog
    // itself last, so neither manager keeps a window that has gone.
    frames->ClearScreen(-1);
    platform::PumpThreadMessages();
    frames->SetMainFrame(nullptr, nullptr);
    if (active) active->Release();
    zb_cim::CManager::Get().SetMainFrameWindow(nullptr);
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
  // Login and notice flag are shared by the process and would colour the tests that run later.
  zb_cim::CManager::Get().SetNoticeFlagForTest(0);
  Set_LoginInfo(nullptr);
}

}  // namespace
