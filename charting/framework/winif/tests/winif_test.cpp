/*
 * Tests the registry of screens that FCreateWndObject fills from libraries, and the helpers around
 * it: folder names and settings of the manager, accelerator merging, menu copies and registered
 * messages. Screens come from a probe library whose shared record shows what they were called
 * with. The screen tests go through a fixture that tracks open screens, closes the leftovers and
 * then requires an empty registry. The manager is a single instance that outlives each test, so
 * its tests set the home path anew and put switches back.
 */
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QNWinIF.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"
#include "platform/toolkit/commandbars.h"
#include "probe_session.h"

namespace {

// Holds the rule that a screen is listed in opened exactly as long as the fixture has to close it.
// Open adds it, Dispose removes and closes it, and a test that lets a screen go by another route
// must call Forget first, or TearDown would use a deleted pointer.
class ScreenRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    record = LoadProbeLibrary(&module);
    ASSERT_NE(record, nullptr);
    // Emptied so that a test does not see calls or a save value from an earlier one.
    record->calls.clear();
    record->saveValue.Empty();
  }
  void TearDown() override {
    // Walks a copy of the list, because Dispose erases from opened while the loop runs.
    for (CQNBaseDlg* screen : std::vector<CQNBaseDlg*>(opened)) Dispose(screen);
    EXPECT_EQ(FGetWinIFList()->GetCount(), 0) << "every screen left the registry";
    // Unloaded last: screens created from the library must be gone before its code is.
    platform::FreeModule(module);
  }
  CQNBaseDlg* Open(const char* name, UINT mode, CMapStringToString* map = nullptr, int multi = 1) {
    CQNBaseDlg* screen = FCreateWndObject(name, nullptr, mode, map, multi, 0);
    // A reused screen comes back as the same pointer; listing it twice would dispose of it twice.
    // A failed creation returns null and is not listed.
    if (screen && std::find(opened.begin(), opened.end(), screen) == opened.end()) opened.push_back(screen);
    return screen;
  }
  void Forget(CQNBaseDlg* screen) { std::erase(opened, screen); }
  // Closes a screen as its host does; an embedded screen is destroyed and
  // deleted by its owner.
  void Dispose(CQNBaseDlg* screen) {
    Forget(screen);
    // The mode is read while the screen is alive. Outside mode 1 CloseWindow also leads to
    // deletion, so the pointer must not be used after it, whereas mode 1 needs the explicit
    // delete.
    if (screen->CreateMode() != 1) {
      screen->CloseWindow();
      return;
    }
    screen->DestroyWindow();
    delete screen;
  }

  platform::ModuleHandle module = nullptr;
  ProbeRecord* record = nullptr;
  std::vector<CQNBaseDlg*> opened;
  MessageBoxRecorder recorder;
  // A reference into recorder, which therefore has to be declared before it.
  std::vector<std::string>& boxes = recorder.texts;
};

TEST_F(ScreenRegistry, NamesAreTrimmedOnTheRightAndUpperCased) {
  CMapStringToString values{{"Symbol", "USDJPY"}};
  CQNBaseDlg* screen = Open("WinIFProbe.dll", 4, &values, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(record->mode, 4u);
  CString name;
  ASSERT_TRUE(values.Lookup("DllNameKey", name)) << "the caller's map gets the key";
  EXPECT_EQ(name, "WINIFPROBE.DLL");
  EXPECT_EQ(screen->DllName(), "WINIFPROBE.DLL");
  EXPECT_EQ(screen->GetParam("Symbol"), "USDJPY");
  EXPECT_EQ(screen->GetParam("DllNameKey"), "WINIFPROBE.DLL") << "the key stays a parameter";
  EXPECT_FALSE(screen->MultiCreatable());

  // Trailing spaces and tabs are dropped and case is ignored, but a leading space or a lacking
  // ".dll" makes it another name.
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"WinIFProbe.dll", true}, {"winifprobe.DLL  ", true}, {"WINIFPROBE.DLL\t", true},
      {" WinIFProbe.dll", false}, {"WinIFProbe", false},  {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FGetWndObject(c.name) == screen, c.found) << "'" << c.name << "'";
}

TEST_F(ScreenRegistry, ReuseCloneAndCreateModeOne) {
  CQNBaseDlg* first = Open("WinIFProbe.dll", 4, nullptr, 0);
  ASSERT_NE(first, nullptr);
  CMapStringToString empty;
  EXPECT_EQ(Open("WINIFPROBE.DLL", 4, nullptr, 0), first) << "not multi-creatable: the live screen";
  // The flag of this call decides: with multi 1 a second screen is created although the first,
  // opened with 0, is still live.
  CQNBaseDlg* second = Open("WinIFProbe.dll", 4, nullptr, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(record->values.GetCount(), 1) << "a null map becomes a map with only DllNameKey";
  EXPECT_EQ(FGetWndObject("WinIFProbe.dll"), first) << "the first registered is found";

  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  // Called directly because Open passes no parent. The screen is then listed by hand so that
  // TearDown still closes it if a check fails.
  CQNBaseDlg* embedded = FCreateWndObject("WinIFProbe.dll", &parent, 1, nullptr, 1, 0);
  if (embedded) opened.push_back(embedded);
  ASSERT_NE(embedded, nullptr);
  // With both mode 4 screens gone, the embedded one is the only screen left under this name, so
  // the null result below shows that the lookup skips mode 1.
  Dispose(first);
  Dispose(second);
  EXPECT_EQ(FGetWndObject("WinIFProbe.dll"), nullptr) << "a create-mode-1 screen is never found";
  CQNBaseDlg* fresh = Open("WinIFProbe.dll", 4, nullptr, 0);
  EXPECT_NE(fresh, embedded) << "nor reused";

  // FDestroyWndObject reaches every mode: mode 1 refuses with the message.
  Forget(fresh);
  // Two screens match here. The mode 4 one is closed and deleted, hence the Forget before; the
  // embedded one produces the single message box and stays alive, so it is disposed of afterwards.
  FDestroyWndObject("winifprobe.dll ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "BaseDlg() window is not callable BaseDlg() methods: WINIFPROBE.DLL");
  Dispose(embedded);
}

TEST_F(ScreenRegistry, RefusesWhatCannotBeAScreenAndKeepsNothing) {
  CMapStringToString fail{{"Fail", "1"}};
  CMapStringToString thrown{{"Throw", "1"}};
  // Covers blank names, a library that does not exist, one without the entry point, a name
  // containing a path, and a screen that reports failure through its parameters. Each must return
  // null and leave the registry at 0.
  struct Case {
    const char* name;
    CMapStringToString* map;
  } cases[] = {
      {"", nullptr},          {"   ", nullptr},         {"NoSuchScreen.dll", nullptr}, {"WinIFNoEntry.dll", nullptr},
      {"../bin/WinIFProbe.dll", nullptr}, {"WinIFProbe.dll", &fail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.name, 4, c.map), nullptr) << c.name;
    EXPECT_EQ(FGetWinIFList()->GetCount(), 0) << c.name;
  }
  // The exception reaches the caller, and the registry must still be empty afterwards. Open never
  // gets to its push_back, so the fixture has nothing to close.
  EXPECT_THROW(Open("WinIFProbe.dll", 4, &thrown), std::runtime_error);
  EXPECT_EQ(FGetWinIFList()->GetCount(), 0);
  EXPECT_EQ(Open("WinIFProbe.dll", 9), nullptr) << "unknown create mode";
}

TEST_F(ScreenRegistry, UnregisterAndDoubleEntries) {
  CQNBaseDlg* screen = Open("WinIFProbe.dll", 4);
  ASSERT_NE(screen, nullptr);
  // Never registered, so removing it must return FALSE and leave the count at 1.
  CQNBaseDlg stranger;
  EXPECT_FALSE(FUnRegWindow(&stranger));
  EXPECT_EQ(FGetWinIFList()->GetCount(), 1);
  // Registration does not look for duplicates: the count goes from 1 to 2, and one FUnRegWindow
  // takes it back to 1.
  FRegWindow(screen);
  EXPECT_EQ(FGetWinIFList()->GetCount(), 2);
  EXPECT_TRUE(FUnRegWindow(screen)) << "removes the first entry only";
  EXPECT_EQ(FGetWinIFList()->GetCount(), 1);
  // Back to two entries, so the 0 after Dispose shows that deletion removes all entries of a
  // screen, unlike the single FUnRegWindow above.
  FRegWindow(screen);
  Dispose(screen);
  EXPECT_EQ(FGetWinIFList()->GetCount(), 0) << "a deleted screen leaves no entry behind";

  // A modal screen entered twice is closed (and deleted) once.
  CQNBaseDlg* modal = Open("WinIFProbe.dll", 3);
  ASSERT_NE(modal, nullptr);
  FRegWindow(modal);
  // FDestroyWndObject deletes the screen, so the fixture must let go of it first.
  Forget(modal);
  EXPECT_TRUE(FDestroyWndObject("WinIFProbe.dll"));
  EXPECT_EQ(FGetWinIFList()->GetCount(), 0);
}

TEST_F(ScreenRegistry, BroadcastSurvivesAScreenThatClosesItself) {
  CQNBaseDlg* a = Open("WinIFProbe.dll", 4);
  CQNBaseDlg* modal = Open("WinIFProbe.dll", 3);
  CQNBaseDlg* b = Open("WinIFProbe.dll", 4);
  ASSERT_TRUE(a && modal && b);
  record->calls.clear();
  CQNBaseDlg::BrodcastMsg(8, "", 0, 0, 0);
  // One call per screen, the modal one included.
  EXPECT_EQ(record->calls, (std::vector<int>{8, 8, 8}));
  // Each screen closes itself when it is called ("close").
  for (CQNBaseDlg* screen : {a, modal, b}) Forget(screen);
  record->calls.clear();
  CQNBaseDlg::BrodcastMsg(7, "close", 0, 0, 0);
  // Three calls although the registry shrinks after each one: the broadcast must neither skip a
  // screen nor touch one that is gone.
  EXPECT_EQ(record->calls, (std::vector<int>{7, 7, 7}));
  EXPECT_EQ(FGetWinIFList()->GetCount(), 0);
}

TEST_F(ScreenRegistry, ParametersAndTheModifiedFlag) {
  CMapStringToString values{{"Symbol", "USDJPY"}, {"Period", "5"}};
  CQNBaseDlg* screen = Open("WinIFProbe.dll", 4, &values);
  ASSERT_NE(screen, nullptr);
  // IsModified compares the values with a baseline and then moves the baseline. In step 1 EURJPY
  // differs from USDJPY and gives true; step 2 asks again without a change and gives false. Values
  // written while saving count too: "kept" is new in step 6 and already known in step 7.
  struct Step {
    const char* key;    // null: no SetParam
    const char* value;
    const char* saved;  // what OnSaveWorkspaceData writes (empty: nothing)
    bool modified;
  } steps[] = {
      {nullptr, nullptr, "", false},      // a new screen is not modified
      {"Symbol", "EURJPY", "", true},     // a changed value
      {nullptr, nullptr, "", false},      // reported once
      {"Symbol", "EURJPY", "", false},    // the same value again
      {"Fresh", "", "", false},           // a new key with an empty value equals the empty baseline
      {"Fresh", "x", "", true},
      {nullptr, nullptr, "kept", true},   // written while saving
      {nullptr, nullptr, "kept", false},
  };
  int i = 0;
  for (const Step& s : steps) {
    if (s.key) screen->SetParam(s.key, s.value);
    // Set before IsModified, because that call makes the screen save its data and so picks up this
    // value.
    record->saveValue = s.saved;
    EXPECT_EQ(screen->IsModified() != FALSE, s.modified) << "step " << i;
    ++i;
  }
  // Reading an unknown key gives an empty string and must not add the key, or the count below
  // would be 6.
  EXPECT_EQ(screen->GetParam("Never"), "");
  CMapStringToString& data = screen->GetWorkspaceData();
  // The same map is handed out each time, so a caller holds a reference to the screen's own data,
  // not a copy.
  EXPECT_EQ(&data, &screen->GetWorkspaceData());
  EXPECT_EQ(data.GetCount(), 5);  // Symbol, Period, DllNameKey, Fresh, Saved
}

class Manager : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time out of each other's folders.
    home = std::filesystem::path(testing::TempDir()) / ("winif_home_" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    CQNWinIFManager::Instance()->HomePathName(home.c_str());
  }
  void TearDown() override { std::filesystem::remove_all(home); }
  std::filesystem::path home;
};

TEST_F(Manager, FolderNamesAndWhatTheyCreate) {
  CQNWinIFManager* m = CQNWinIFManager::Instance();
  EXPECT_EQ(m, CQNWinIFManager::Instance());
  CString h = home.c_str();
  // The name is returned even when the folder cannot be made. Names use backslashes, while the
  // checks on disk look for real nested folders.
  EXPECT_EQ(m->PathName_Data_Ticker(), h + "\\Data\\Ticker");
  EXPECT_FALSE(std::filesystem::exists(home / "Data")) << "no parent is made";
  // The first User row starts without a User folder, so that call has to make both User and State.
  // Data\Ticker differs: it is made only once Data exists.
  struct Case {
    CString (CQNWinIFManager::*path)() const;
    const char* suffix;
    const char* created;  // null: nothing made
  } cases[] = {
      {&CQNWinIFManager::PathName_Bin, "\\Bin", nullptr},
      {&CQNWinIFManager::PathName_Data, "\\Data", nullptr},
      {&CQNWinIFManager::PathName_Help, "\\Help", "Help"},
      {&CQNWinIFManager::PathName_User_State, "\\User\\State", "User/State"},
      {&CQNWinIFManager::PathName_User_Workspace, "\\User\\Workspace", "User/Workspace"},
      {&CQNWinIFManager::PathName_User_Ticker, "\\User\\Ticker", "User/Ticker"},
      {&CQNWinIFManager::PathName_User_Image, "\\User\\Image", "User/Image"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((m->*c.path)(), h + c.suffix) << c.suffix;
    if (c.created) {
      EXPECT_TRUE(std::filesystem::is_directory(home / c.created)) << c.suffix;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(home / "Bin"));
  std::filesystem::create_directories(home / "Data");
  // The same call as at the start, now with Data in place, creates the folder.
  m->PathName_Data_Ticker();
  EXPECT_TRUE(std::filesystem::is_directory(home / "Data" / "Ticker"));
}

TEST_F(Manager, SettingsAndTemplateTable) {
  CQNWinIFManager* m = CQNWinIFManager::Instance();
  m->ProgrameName("OskavinPRO");
  m->InitialWebSite("http://127.0.0.1/");
  EXPECT_EQ(m->ProgrameName(), "OskavinPRO");
  EXPECT_EQ(m->InitialWebSite(), "http://127.0.0.1/");
  EXPECT_TRUE(m->TitleBarVisible());
  m->TitleBarVisible(FALSE);
  EXPECT_FALSE(m->TitleBarVisible());
  // Put back to TRUE because the manager instance is shared with later tests.
  m->TitleBarVisible(TRUE);
  // Returns the previous setting: TRUE at first, then the FALSE just set. The second call also
  // restores the starting state.
  EXPECT_TRUE(m->SetAnimation(FALSE));
  EXPECT_FALSE(m->SetAnimation(TRUE));

  // Bare addresses that are only stored and compared here; no template exists behind them, so they
  // must not be dereferenced.
  auto* first = reinterpret_cast<CMultiDocTemplate*>(uintptr_t{0x10});
  auto* second = reinterpret_cast<CMultiDocTemplate*>(uintptr_t{0x20});
  CMultiDocTemplate* found = second;
  EXPECT_FALSE(m->IsLoadedDocTemplateDllName("QNCHART.DLL", found));
  EXPECT_EQ(found, second) << "unchanged when missing";
  m->AddDllNameToDockTemplate("QNCHART.DLL", first);
  m->AddDllNameToDockTemplate("QNCHART.DLL", second);
  EXPECT_TRUE(m->IsLoadedDocTemplateDllName("QNCHART.DLL", found));
  EXPECT_EQ(found, second) << "the later entry replaces the earlier";
  // Unlike screen names, which are upper-cased, keys of this table have to be passed in the same
  // case as they were added.
  EXPECT_FALSE(m->IsLoadedDocTemplateDllName("qnchart.dll", found)) << "names compare byte by byte";
}

TEST(Accelerators, MergeAppendsAndOldEntriesWin) {
  ACCEL old[] = {{FVIRTKEY | FCONTROL, 'R', 100}};
  ACCEL added[] = {{FVIRTKEY | FCONTROL, 'R', 200}, {FVIRTKEY, 0x70, 201}};
  HACCEL addedTable = CreateAcceleratorTableA(added, 2);
  HACCEL table = nullptr;
  // The copy is independent: destroying table below leaves addedTable usable for the next merge,
  // and both have to be destroyed.
  ASSERT_TRUE(FMergeAccelerator(table, addedTable)) << "a null table takes a copy";
  // With a null buffer the call copies nothing and returns the number of entries.
  EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 2);
  DestroyAcceleratorTable(table);
  table = CreateAcceleratorTableA(old, 1);
  ASSERT_TRUE(FMergeAccelerator(table, addedTable));
  ACCEL merged[3];
  // One old entry and two added ones make 3, in the order 100, 200, 201. Ctrl+R is in there twice,
  // and the search from the front finds 100.
  ASSERT_EQ(CopyAcceleratorTableA(table, merged, 3), 3);
  EXPECT_EQ(merged[0].cmd, 100) << "the old entry comes first and wins";
  EXPECT_EQ(merged[2].cmd, 201);
  // A refused merge must leave the caller's handle as it was, since the test still destroys it
  // below.
  HACCEL kept = table;
  EXPECT_FALSE(FMergeAccelerator(table, nullptr)) << "nothing to add";
  EXPECT_EQ(table, kept);
  DestroyAcceleratorTable(table);
  DestroyAcceleratorTable(addedTable);
}

TEST(MenuCopies, IntoAButtonsBarAndIntoAnotherMenu) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_CHECKED, 33164, "Import");
  menu.AppendMenu(MF_STRING | MF_GRAYED, 33165, "Export");
  std::unique_ptr<CXTPPopupBar> bar(CXTPPopupBar::CreatePopupBar(nullptr));
  auto* button = static_cast<CXTPControlButton*>(bar->GetControls()->Add(xtpControlButton, 33155));
  CQNWinIFManager* m = CQNWinIFManager::Instance();
  // A null menu is refused and adds nothing; otherwise the count of 3 below would not hold.
  EXPECT_FALSE(m->LoadMenuA(button, nullptr));
  ASSERT_TRUE(m->LoadMenuA(button, &menu));
  CXTPControls* controls = bar->GetControls();
  // The button itself plus two items. The separator becomes no control of its own but sets the
  // begin-group flag on the next item, Import. Checked and grayed states carry over.
  ASSERT_EQ(controls->GetCount(), 3);
  EXPECT_EQ(controls->GetAt(1)->GetCaption(), "Import");
  EXPECT_TRUE(controls->GetAt(1)->GetBeginGroup());
  EXPECT_TRUE(controls->GetAt(1)->GetChecked());
  EXPECT_FALSE(controls->GetAt(2)->GetBeginGroup());
  EXPECT_FALSE(controls->GetAt(2)->GetEnabled());

  CMenu target;
  ASSERT_TRUE(target.CreatePopupMenu());
  ASSERT_TRUE(m->LoadMenuA(&target, &menu));
  // In a plain menu the separator stays an item, so the same source gives 3 entries here without a
  // button.
  EXPECT_EQ(target.GetMenuItemCount(), 3u);
  CString text;
  target.GetMenuString(33165, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Export");
}

TEST(RegisteredMessages, OneNumberPerName) {
  EXPECT_EQ(qnwinif::FrameActiveMessage(), RegisterWindowMessageA("FRAME_ACTIVE"));
  EXPECT_EQ(qnwinif::CallScreenWndMessage(), RegisterWindowMessageA("CallScreenWnd"));
  EXPECT_NE(qnwinif::ClickPinButtonMessage(), qnwinif::ClickHelpButtonMessage());
  // RegisterWindowMessage hands out numbers from 0xC000 up and returns the same number for the
  // same name, which is why the comparisons above hold. A smaller value would mean that
  // registration failed.
  EXPECT_GE(qnwinif::NotifyChangeSymbolMessage(), 0xC000u);
}

}  // namespace
