// Customising the command bars, and the bars of the user and their
// changes kept across runs.
#include "toolkit_fixture.h"

namespace {

using namespace toolkit_test;

// ---- customisation ----

// A control that may go only onto pop-up bars.
class PopupOnly : public CXTPControlButton {
 public:
  // A missing target and a bar of another type are refused before the base class is asked. Only
  // drops ask this question: the tests below put such a control on a toolbar directly with Add.
  DROPEFFECT OnCustomizeDragOver(CXTPCommandBar* target, BOOL copy) const override {
    if (!target || target->GetType() != xtpBarTypePopup) return DROPEFFECT_NONE;
    return CXTPControlButton::OnCustomizeDragOver(target, copy);
  }
};

// Lists the ids in bar order, with hidden controls included. Pop-ups are added with id 0 in these
// tests, so a 0 in an expected list stands for a pop-up.
std::vector<int> IdsOf(const CXTPCommandBar* bar) {
  std::vector<int> ids;
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i) ids.push_back(bar->GetControls()->GetAt(i)->GetID());
  return ids;
}

// ---- the toolbars of the user across runs ----

// A control of a class that cannot be made by name.
class Unmakeable : public CXTPControlButton {
  // DECLARE_DYNAMIC gives the class a run-time name but no way to create an object from it. A
  // saved bar can therefore name this class, while loading has to leave the control out.
  DECLARE_DYNAMIC(Unmakeable)
};
IMPLEMENT_DYNAMIC(Unmakeable, CXTPControlButton)

constexpr const char* kBarsKey = "CommandBarsLayouts\\1.10\\CommandBars";

// A value of the saved bar state written over (a damaged record).
void Overwrite(const char* name, const std::string& bytes) {
  // The ASSERT leaves only this helper. A failed write marks the test as failed, but the calling
  // test runs on.
  ASSERT_TRUE(platform::toolkit::WriteLayoutValue(kBarsKey, name, bytes));
}

void MakeStandardBar(CXTPCommandBars& bars) { bars.Add("Standard", xtpBarTop)->LoadToolBar(300); }

// The next run of the program: a frame of its own with the built-in bars
// the application makes (by default the standard bar).
struct NextRun {
  // The bars are made before Load is called, because the saved changes of a built-in bar are
  // applied to a bar that already exists with the same id.
  explicit NextRun(const std::function<void(CXTPCommandBars&)>& make = MakeStandardBar) {
    frame.resize(700, 420);
    bars.AttachFrame(&frame, owner.hwnd);
    make(bars);
    frame.show();
  }
  // Loads the state; the error output it wrote.
  std::string Load() {
    // The capture covers just the load, so the returned text holds the log lines of that call. It
    // has to be closed before the function returns, since a second capture cannot start while one
    // is open.
    testing::internal::CaptureStderr();
    loaded = bars.LoadBarState(kBarsKey);
    return testing::internal::GetCapturedStderr();
  }
  // Gives the ids in the manager's order, which the tests compare with the order in which the bars
  // were saved.
  std::vector<UINT> UserBars() const {
    std::vector<UINT> ids;
    for (int i = 0; i < bars.GetCount(); ++i)
      if (!bars.GetAt(i)->IsBuiltIn()) ids.push_back(bars.GetAt(i)->GetBarID());
    return ids;
  }
  // Members are destroyed in reverse order, so the bars go before the frame they are attached to,
  // and the frame before the owner whose window it was given.
  Owner owner;
  QMainWindow frame;
  CXTPCommandBars bars;
  BOOL loaded = FALSE;
};

// Builds one toolbar with a sample of what can be stored (a plain button, a pop-up with a child, a
// special control class) and of what cannot, saves it, and compares what a second manager reads
// back. The two runs live in one process and share the saved state only.
TEST_F(Toolkit, UserToolbarsAreKeptWithTheBarState) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  bars.Add("Standard", xtpBarTop)->LoadToolBar(300);
  CXTPToolBar* mine = bars.AddCustomBar(Utf8("私のバー"), XTP_ID_CUSTOM_TOOLBAR);
  mine->GetControls()->AddFromId(101);
  auto* popup = static_cast<CXTPControlPopup*>(mine->GetControls()->Add(xtpControlPopup, 0));
  popup->SetCaption("&More");
  popup->GetCommandBar()->GetControls()->AddFromId(102)->SetBeginGroup(TRUE);
  // A control of a class of its own shows that the record keeps the class: a plain button with id
  // 57616 would fail the IsKindOf check further down.
  CXTPControl* recent = mine->GetControls()->Add(new CXTPControlRecentFileList, 57616);
  recent->SetCaption("Recent");
  recent->SetBeginGroup(TRUE);
  recent->SetTag(7);
  // The last argument makes this control temporary, so it must be missing after the load even
  // though its class could be made again.
  mine->GetControls()->Add(xtpControlButton, 57617, {}, -1, TRUE)->SetCaption("built as it opens");
  // This one is lost for the other reason: it is written with its class name, and the load cannot
  // create that class.
  mine->GetControls()->Add(new Unmakeable, 104)->SetCaption("gone");
  CXTPToolBar* hidden = bars.AddCustomBar("Hidden", XTP_ID_CUSTOM_TOOLBAR + 1);
  hidden->GetControls()->AddFromId(100);
  // Hidden before the save, so that the visible flag is stored once as set and once as cleared.
  hidden->SetVisible(FALSE);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // Moves the bar away from the top, where the next run's standard bar sits, so that the area
  // check after the load cannot pass by default.
  frame.addToolBar(Qt::LeftToolBarArea, static_cast<QToolBar*>(mine->GetWidget()));
  ASSERT_TRUE(bars.SaveBarState(kBarsKey));

  NextRun next;
  const std::string log = next.Load();
  ASSERT_TRUE(next.loaded);
  // Leaving a control out must not be silent: the log has to name the class that could not be
  // made.
  EXPECT_NE(log.find("Unmakeable"), std::string::npos) << log;
  EXPECT_EQ(next.UserBars(), (std::vector<UINT>{XTP_ID_CUSTOM_TOOLBAR, XTP_ID_CUSTOM_TOOLBAR + 1}));
  CXTPToolBar* again = next.bars.GetToolBar(XTP_ID_CUSTOM_TOOLBAR);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetTitle(), Utf8("私のバー"));
  EXPECT_TRUE(again->IsVisible());
  EXPECT_EQ(next.frame.toolBarArea(static_cast<QToolBar*>(again->GetWidget())), Qt::LeftToolBarArea);
  // Five controls were added: 101, 0, 57616, 57617 and 104. The temporary 57617 and the unmakeable
  // 104 are gone, and the others keep their order.
  EXPECT_EQ(IdsOf(again), (std::vector<int>{101, 0, 57616})) << "no temporary control, none of an unknown class";
  auto* popupAgain = dynamic_cast<CXTPControlPopup*>(again->GetControls()->GetAt(1));
  ASSERT_NE(popupAgain, nullptr);
  EXPECT_EQ(popupAgain->GetCaption(), "&More");
  EXPECT_EQ(IdsOf(popupAgain->GetCommandBar()), std::vector<int>{102});
  EXPECT_TRUE(popupAgain->GetCommandBar()->GetControls()->GetAt(0)->GetBeginGroup());
  // The child bar must belong to the manager that loaded it, not only exist, or its commands would
  // have no bars to go through.
  EXPECT_EQ(popupAgain->GetCommandBar()->GetCommandBars(), &next.bars);
  CXTPControl* recentAgain = again->GetControls()->GetAt(2);
  EXPECT_TRUE(recentAgain->IsKindOf(RUNTIME_CLASS(CXTPControlRecentFileList)));
  EXPECT_EQ(recentAgain->GetCaption(), "Recent");
  EXPECT_TRUE(recentAgain->GetBeginGroup());
  EXPECT_EQ(recentAgain->GetTag(), 7u);
  CXTPToolBar* hiddenAgain = next.bars.GetToolBar(XTP_ID_CUSTOM_TOOLBAR + 1);
  ASSERT_NE(hiddenAgain, nullptr);
  EXPECT_FALSE(hiddenAgain->IsVisible());
  EXPECT_EQ(IdsOf(hiddenAgain), std::vector<int>{100});
  // Loaded again: the same bars, not doubled.
  next.Load();
  // Three bars are the built-in standard bar and the two of the user.
  EXPECT_EQ(next.bars.GetCount(), 3);
  // The pointer from the first load is used again, so loading twice must refill the existing bar
  // object and not replace it.
  EXPECT_EQ(IdsOf(again), (std::vector<int>{101, 0, 57616}));
}

// Damages one stored value at a time and loads it in a new run. The rule under test is that a bad
// record costs only itself: the other records and the layout still load, and the log says which
// record was dropped and why.
TEST_F(Toolkit, ADamagedUserToolbarRecordIsSkippedWithALogLine) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  bars.AddCustomBar("One", XTP_ID_CUSTOM_TOOLBAR)->GetControls()->AddFromId(100);
  bars.AddCustomBar("Two", XTP_ID_CUSTOM_TOOLBAR + 1)->GetControls()->AddFromId(101);
  // This bar can be added and saved like the others; its id is refused at loading. Record 2 is
  // therefore skipped even in the undamaged case.
  bars.AddCustomBar("Far", 0xF100)->GetControls()->AddFromId(102);  // not a user toolbar's id
  frame.show();
  ASSERT_TRUE(bars.SaveBarState(kBarsKey));
  std::string one;
  // Keeps an undamaged copy of record 0, from which the cases below build their damaged versions.
  ASSERT_TRUE(platform::toolkit::ReadLayoutValue(kBarsKey, "UserBar0", &one));
  // magic, version, id, title (length and "One"), visible, position: the control count follows.
  constexpr size_t kCountAt = 4 + 4 + 4 + 4 + 3 + 1 + 4;
  // The sum gives 24, so the control count takes bytes 24 to 27. The check makes sure that
  // controls follow it, or the cuts and replacements below would hit something else.
  ASSERT_GT(one.size(), kCountAt + 4);
  const UINT first = XTP_ID_CUSTOM_TOOLBAR, second = XTP_ID_CUSTOM_TOOLBAR + 1;
  // The cuts are placed by the record's layout. With four bytes each for magic, version and id,
  // the title length takes bytes 12 to 15, so the first 14 bytes end in the middle of that length.
  // Cutting three bytes from the end leaves the head whole and breaks the controls.
  const struct {
    const char* what;
    std::function<void()> damage;
    // The ids of the user's bars that must still be there, in order. With UserBar0 damaged this is
    // the second one alone; with the count itself damaged it is empty.
    std::vector<UINT> loaded;
    // A part of the log that must occur. Other lines may stand beside it, since the record with
    // the foreign id is reported too.
    const char* logged;
  } cases[] = {
      {"as saved", [] {}, {first, second}, "record 2 skipped: not a user toolbar's id"},
      {"not a record", [&] { Overwrite("UserBar0", "garbage"); }, {second}, "record 0 skipped: not a toolbar record"},
      {"cut in its head", [&] { Overwrite("UserBar0", one.substr(0, 14)); }, {second}, "record 0 skipped: cut short"},
      {"cut in its controls", [&] { Overwrite("UserBar0", one.substr(0, one.size() - 3)); }, {second},
       "record 0 skipped: its controls are damaged"},
      {"bytes after it", [&] { Overwrite("UserBar0", one + "xx"); }, {second},
       "record 0 skipped: its controls are damaged"},
      {"a control count past every bound",
       [&] {
         // Works on a copy, because the case after this one and the next save rely on the original
         // bytes being untouched.
         std::string bad = one;
         // Sets the four count bytes to their highest value. The loader has to reject the count
         // against the bytes really left and must not try to read or reserve that many controls.
         bad.replace(kCountAt, 4, "\xFF\xFF\xFF\xFF");
         Overwrite("UserBar0", bad);
       },
       {second}, "record 0 skipped: its controls are damaged"},
      {"a record missing", [&] { Overwrite("UserBars", std::string("\0\0\0\4", 4)); }, {first, second},
       "record 3 skipped: missing"},
      {"the count damaged", [&] { Overwrite("UserBars", "x"); }, {}, "the count of user toolbars is damaged"},
  };
  for (const auto& c : cases) {
    // Saving again rewrites the values, so the damage of the case before does not reach this one.
    ASSERT_TRUE(bars.SaveBarState(kBarsKey)) << c.what;
    c.damage();
    NextRun next;
    // The count record is damaged in two ways. A stored 4 with three records makes record 3
    // missing while the earlier ones load; a single byte is no count at all, so no user bar loads.
    const std::string log = next.Load();
    EXPECT_TRUE(next.loaded) << c.what << ": the layout still loads";
    EXPECT_EQ(next.UserBars(), c.loaded) << c.what;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
  }
}

// ---- the user's changes to the built-in bars across runs ----

// The bars the application makes in every run: a menu with a File pop-up,
// the standard bar (300: 100, group 101, 102) with a box the application
// fills, and the help bar (302: 103).
void MakeApplicationBars(CXTPCommandBars& bars) {
  // The loader is static and serves every manager in the process, so the test that uses these bars
  // has to clear it at its end. It is in place before SetMenu so that the menu can be filled from
  // it.
  CXTPCommandBars::SetMenuLoader([](UINT, CXTPControls* into) {
    auto* file = static_cast<CXTPControlPopup*>(into->Add(xtpControlPopup, 0));
    file->SetCaption("&File");
    file->GetCommandBar()->GetControls()->Add(xtpControlButton, 600)->SetCaption("Exit");
    return true;
  });
  bars.SetMenu("Menu", 100);
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  // The bar takes the resource's number as its id, which is why GetToolBar(300) finds it later.
  standard->LoadToolBar(300);
  auto* box = static_cast<CXTPControlComboBox*>(standard->GetControls()->Add(xtpControlComboBox, 500));
  box->AddString("one");
  box->AddString("two");
  box->SetWidth(140);
  // Called after the box is filled, so that the original set includes it. ResetToOriginal is
  // expected to give back 100, 101, 102 and 500, not just the three buttons of the resource.
  standard->CreateOriginalControls();
  bars.Add("Help", xtpBarTop)->LoadToolBar(302, FALSE);
}

// Relies on the File pop-up being the menu bar's first control. The cast is unchecked, so a test
// that moves another control there must not use this helper.
std::vector<int> FileIds(const CXTPCommandBars& bars) {
  return IdsOf(static_cast<CXTPControlPopup*>(bars.GetMenuBar()->GetControls()->GetAt(0))->GetCommandBar());
}

// Goes through three runs: the first changes and saves the bars, the second loads them and resets
// them, and the third must see the application's bars as if nothing had been changed.
TEST_F(Toolkit, ChangesToTheBuiltInBarsAreKeptAcrossRunsUntilReset) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  MakeApplicationBars(bars);
  CXTPToolBar* standard = bars.GetToolBar(300);
  CXTPToolBar* help = bars.GetToolBar(302);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // Without stored values the load reports FALSE. This needs a store with nothing left over from
  // other tests.
  EXPECT_FALSE(bars.LoadBarState(kBarsKey)) << "the first run: nothing saved";
  // CustomizeDrop refuses its work outside this mode, so the mode is on for the whole group of
  // changes.
  bars.SetCustomizeMode(TRUE);
  auto* file = static_cast<CXTPControlPopup*>(bars.GetMenuBar()->GetControls()->GetAt(0));
  // The standard bar starts as 100, 101, 102, 500. Moving 100 to the end gives 101, 102, 500, 100;
  // copying 103 to the front gives 103, 101, 102, 500, 100; moving 101 into File leaves 103, 102,
  // 500, 100; and adding 104 at index 1 gives the list checked below.
  ASSERT_TRUE(bars.CustomizeDrop(standard->GetControls()->FindControl(100), standard, -1, FALSE));  // moved
  ASSERT_TRUE(bars.CustomizeDrop(help->GetControls()->FindControl(103), standard, 0, TRUE));        // copied
  ASSERT_TRUE(bars.CustomizeDrop(standard->GetControls()->FindControl(101), file->GetCommandBar(), 0, FALSE));
  ASSERT_TRUE(bars.CustomizeRemove(file->GetCommandBar()->GetControls()->FindControl(600)));
  ASSERT_NE(bars.CustomizeAddCommand(104, "Extra", standard, 1), nullptr);
  // Hiding keeps the control in the list, so 102 still appears among the changed ids while its
  // button is not shown.
  standard->GetControls()->FindControl(102)->SetHideFlag(xtpHideCustomize, TRUE);
  bars.SetCustomizeMode(FALSE);
  const std::vector<int> changed{103, 104, 102, 500, 100};
  ASSERT_EQ(IdsOf(standard), changed);
  ASSERT_EQ(FileIds(bars), std::vector<int>{101});
  EXPECT_TRUE(standard->IsCustomized());
  // The menu bar's own list still holds just File, so the flag has to come from a change one level
  // down.
  EXPECT_TRUE(bars.GetMenuBar()->IsCustomized()) << "changed inside its pop-up";
  EXPECT_FALSE(help->IsCustomized()) << "a copy leaves its bar as it was";
  ASSERT_TRUE(bars.SaveBarState(kBarsKey));

  {
    // The application's own help bar has grown since: a bar the user never
    // changed stays as the application makes it.
    NextRun next([](CXTPCommandBars& b) {
      MakeApplicationBars(b);
      b.GetToolBar(302)->GetControls()->AddFromId(100);
    });
    const std::string log = next.Load();
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
    ASSERT_TRUE(next.loaded);
    CXTPToolBar* again = next.bars.GetToolBar(300);
    EXPECT_EQ(IdsOf(again), changed) << "the same controls in the same order";
    EXPECT_TRUE(again->IsCustomized());
    EXPECT_EQ(FileIds(next.bars), std::vector<int>{101});
    EXPECT_EQ(IdsOf(next.bars.GetToolBar(302)), (std::vector<int>{103, 100}));
    EXPECT_FALSE(next.bars.GetToolBar(302)->IsCustomized());
    // The indexes below follow the changed order: 0 is 103, 1 is 104, 2 is 102, 3 is 500 and 4 is
    // 100.
    CXTPControls* controls = again->GetControls();
    EXPECT_EQ(controls->GetAt(1)->GetCaption(), "Extra");
    EXPECT_FALSE(controls->GetAt(2)->IsVisible()) << "hidden by the user";
    EXPECT_EQ(controls->GetAt(2)->GetHideFlags(), xtpHideCustomize);
    EXPECT_FALSE(controls->GetAt(4)->GetBeginGroup());
    auto* box = dynamic_cast<CXTPControlComboBox*>(controls->GetAt(3));
    ASSERT_NE(box, nullptr);
    // The entries and the width are set by the application's code in this run. Finding them proves
    // that the load moved the existing box into place and did not make an empty one from the
    // record.
    EXPECT_EQ(box->GetCount(), 2) << "the application's box, with its entries";
    EXPECT_EQ(box->GetLBText(1), "two");
    EXPECT_EQ(box->GetWidth(), 140);
    EXPECT_EQ(box->GetCommandBars(), &next.bars);
    auto* toolbar = static_cast<QToolBar*>(again->GetWidget());
    // Five controls less the hidden one leave four actions. A group line would count as a fifth,
    // but 101, which began the group, has moved into the File menu.
    EXPECT_EQ(toolbar->actions().size(), 4) << "the shown controls (102 hidden), no group line";
    // Loaded again: nothing doubled.
    next.Load();
    // The second load starts from bars that are already changed, so it must not add 103 and 104
    // again.
    EXPECT_EQ(IdsOf(again), changed);
    EXPECT_EQ(FileIds(next.bars), std::vector<int>{101});
    // Reset: the application's own controls, and the stored change goes.
    ASSERT_TRUE(again->ResetToOriginal());
    EXPECT_EQ(IdsOf(again), (std::vector<int>{100, 101, 102, 500}));
    // The group flag belongs to the original state as well, so 101 begins its group again once it
    // is back at index 1.
    EXPECT_TRUE(again->GetControls()->GetAt(1)->GetBeginGroup());
    EXPECT_FALSE(again->IsCustomized());
    ASSERT_TRUE(next.bars.GetMenuBar()->ResetToOriginal()) << "the menu as the application made it";
    EXPECT_EQ(FileIds(next.bars), std::vector<int>{600});
  }
  // Nothing calls SaveBarState after the resets, so this run can show the original bars only if
  // the stored changes were dropped without a new save.
  NextRun third(MakeApplicationBars);
  const std::string log = third.Load();
  EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
  EXPECT_EQ(IdsOf(third.bars.GetToolBar(300)), (std::vector<int>{100, 101, 102, 500})) << "the reset dropped it";
  EXPECT_EQ(FileIds(third.bars), std::vector<int>{600});
  // Clears the static loader, so that later tests do not get this menu.
  CXTPCommandBars::SetMenuLoader({});
}

// The counterpart for built-in bars. A damaged record must leave the bar as the application makes
// it, and one that can be read must apply the user's change.
TEST_F(Toolkit, ADamagedRecordOfAChangedBarIsSkippedWithALogLine) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  standard->LoadToolBar(300);
  // Added before the original set is taken, so the control counts as the application's own. It is
  // stored with the changed bar and reported by name when the record is read.
  standard->GetControls()->Add(new Unmakeable, 104)->SetCaption("gone");
  standard->CreateOriginalControls();
  frame.show();
  bars.SetCustomizeMode(TRUE);
  // One removed button is the user's whole change, so a record that was applied can be told from
  // one that was skipped by whether 101 is there.
  ASSERT_TRUE(bars.CustomizeRemove(standard->GetControls()->FindControl(101)));
  bars.SetCustomizeMode(FALSE);
  ASSERT_TRUE(bars.SaveBarState(kBarsKey));
  std::string record;
  ASSERT_TRUE(platform::toolkit::ReadLayoutValue(kBarsKey, "CustomizedBar0", &record));
  // magic, version, id, title (length and "Standard"), visible, position: the control count follows.
  constexpr size_t kIdAt = 4 + 4, kCountAt = 4 + 4 + 4 + 4 + 8 + 1 + 4;
  // The title takes eight bytes here in place of three, so the count moves to byte 29 and the id
  // stays at byte 8.
  ASSERT_GT(record.size(), kCountAt + 4);
  // Returns a changed copy with exactly four bytes exchanged. The lambda's result type is deduced
  // as a plain string, so it does not refer to the temporary that replace works on.
  auto replaced = [&record](size_t at, const std::string& bytes) { return std::string(record).replace(at, 4, bytes); };
  // The first list is what the next run's standard bar holds without a record, the second what it
  // holds after the record has removed 101.
  const std::vector<int> application{100, 101, 102}, kept{100, 102};
  // Strings with zero bytes are built with an explicit length of 4, because a plain literal would
  // end at its first zero. A stored count of 2 with one record lets record 0 load and reports
  // record 1 as missing.
  const struct {
    const char* what;
    std::function<void()> damage;
    std::vector<int> loaded;
    const char* logged;
  } cases[] = {
      {"as saved", [] {}, kept, "customised toolbar record 0 skipped: a control of unknown class Unmakeable left out"},
      {"not a record", [&] { Overwrite("CustomizedBar0", "garbage"); }, application,
       "customised toolbar record 0 skipped: not a toolbar record"},
      {"cut in its head", [&] { Overwrite("CustomizedBar0", record.substr(0, 14)); }, application,
       "customised toolbar record 0 skipped: cut short"},
      {"cut in its controls", [&] { Overwrite("CustomizedBar0", record.substr(0, record.size() - 3)); },
       application,
       "customised toolbar record 0 skipped: its controls are damaged"},
      {"bytes after it", [&] { Overwrite("CustomizedBar0", record + "xx"); }, application,
       "customised toolbar record 0 skipped: its controls are damaged"},
      {"a control count past every bound",
       [&] { Overwrite("CustomizedBar0", replaced(kCountAt, "\xFF\xFF\xFF\xFF")); }, application,
       "customised toolbar record 0 skipped: its controls are damaged"},
      {"a bar the application does not make",
       [&] { Overwrite("CustomizedBar0", replaced(kIdAt, std::string("\0\0\x09\x99", 4))); }, application,
       "customised toolbar record 0 skipped: no built-in toolbar has its id"},
      {"the id of a user's toolbar",
       [&] { Overwrite("CustomizedBar0", replaced(kIdAt, std::string("\0\0\xE9\0", 4))); }, application,
       "customised toolbar record 0 skipped: no built-in toolbar has its id"},
      {"a record missing", [&] { Overwrite("CustomizedBars", std::string("\0\0\0\2", 4)); }, kept,
       "customised toolbar record 1 skipped: missing"},
      {"the count damaged", [&] { Overwrite("CustomizedBars", "x"); }, application,
       "the count of customised toolbars is damaged"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(bars.SaveBarState(kBarsKey)) << c.what;
    c.damage();
    NextRun next;
    const std::string log = next.Load();
    EXPECT_TRUE(next.loaded) << c.what << ": the layout still loads";
    EXPECT_EQ(IdsOf(next.bars.GetToolBar(300)), c.loaded) << c.what;
    // The flag must agree with the controls: a bar counts as customised just when its record was
    // applied. The choice of TRUE or FALSE gives the comparison the same BOOL type on both sides.
    EXPECT_EQ(next.bars.GetToolBar(300)->IsCustomized(), c.loaded == kept ? TRUE : FALSE) << c.what;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
  }
}

// Drives the drop call directly, without mouse events, so a failure here lies in the rules for
// drops and not in the tracking of the drag.
TEST_F(Toolkit, CustomizeModeHoldsCommandsBackAndDropsAskTheControl) {
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(standard->LoadToolBar(300));
  CXTPToolBar* help = bars.Add("Help", xtpBarTop);
  ASSERT_TRUE(help->LoadToolBar(302, FALSE));
  // The test owns this bar. As a local it goes before the fixture's manager, to which it was given
  // a pointer.
  std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(&bars));
  CXTPControl* open = standard->GetControls()->FindControl(100);
  EXPECT_FALSE(bars.CustomizeDrop(open, help, 0, FALSE)) << "only in customise mode";

  bars.SetCustomizeMode(TRUE);
  EXPECT_TRUE(standard->IsCustomizeMode());
  // The same call sends the command once the mode is off, as the end of the test shows for 101.
  open->OnExecute();
  EXPECT_TRUE(owner.commands.empty()) << "a click in customise mode runs nothing";

  auto* only = static_cast<PopupOnly*>(help->GetControls()->Add(new PopupOnly, 700));
  // The cases build on each other: each starts from the bars that the one before it left. A new
  // case in the middle changes the expected lists of those after it.
  const struct {
    const char* what;
    // A function and not a pointer, so the control is looked up when its case runs, after the
    // earlier moves.
    std::function<CXTPControl*()> control;
    CXTPCommandBar* target;
    // The index counts the target's controls before the dragged one is taken out. Moving 101 in
    // 101, 102, 103 to index 3 therefore puts it at the end, and -1 always means the end.
    int before;
    BOOL copy;
    // Dropping a control where it already is counts as accepted although nothing moves; a refusal
    // and a missing control give FALSE.
    BOOL accepted;
    std::vector<int> standard, help;
  } cases[] = {
      {"moved to another bar", [&] { return standard->GetControls()->FindControl(100); }, help, 0, FALSE, TRUE,
       {101, 102}, {100, 103, 700}},
      {"copied to the end", [&] { return help->GetControls()->FindControl(103); }, standard, -1, TRUE, TRUE,
       {101, 102, 103}, {100, 103, 700}},
      {"moved within its bar", [&] { return standard->GetControls()->FindControl(101); }, standard, 3, FALSE, TRUE,
       {102, 103, 101}, {100, 103, 700}},
      {"dropped where it is", [&] { return standard->GetControls()->FindControl(102); }, standard, 0, FALSE, TRUE,
       {102, 103, 101}, {100, 103, 700}},
      {"refused by the control", [&] { return static_cast<CXTPControl*>(only); }, standard, 0, FALSE, FALSE,
       {102, 103, 101}, {100, 103, 700}},
      {"no control", [] { return static_cast<CXTPControl*>(nullptr); }, standard, 0, FALSE, FALSE,
       {102, 103, 101}, {100, 103, 700}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bars.CustomizeDrop(c.control(), c.target, c.before, c.copy), c.accepted) << c.what;
    EXPECT_EQ(IdsOf(standard), c.standard) << c.what;
    EXPECT_EQ(IdsOf(help), c.help) << c.what;
  }
  // The control that the standard bar could not take moves off the help bar here, so the earlier
  // refusal came from the target's type and not from the control's state.
  EXPECT_TRUE(bars.CustomizeDrop(only, popup.get(), -1, FALSE)) << "a pop-up bar takes it";
  EXPECT_EQ(IdsOf(popup.get()), std::vector<int>{700});
  EXPECT_EQ(IdsOf(help), (std::vector<int>{100, 103}));
  // Closes one bar while the mode stays on, so the refusal below is the bar's own and not that of
  // the mode.
  standard->EnableCustomization(FALSE);
  EXPECT_FALSE(bars.CustomizeDrop(help->GetControls()->GetAt(0), standard, 0, TRUE)) << "a bar closed to customising";

  bars.SetCustomizeMode(FALSE);
  standard->GetControls()->FindControl(101)->OnExecute();
  // The list holds one command in total, so neither the earlier click nor any of the drops sent
  // one.
  EXPECT_EQ(owner.commands, std::vector<UINT>{101});
}

// Fixture for the customise dialog. It makes a menu and two toolbars, answers message boxes and
// modal loops through hooks so that no test waits for a person, and gives the tests helpers that
// act on the page's real widgets.
class CustomizeSheet : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    CXTPCommandBars::SetMenuLoader([](UINT, CXTPControls* into) {
      into->Add(xtpControlPopup, 0)->SetCaption("&File");
      return true;
    });
    bars.SetMenu("Menu", 100);
    standard = bars.Add("Standard", xtpBarTop);
    standard->LoadToolBar(300);
    help = bars.Add("Help", xtpBarTop);
    help->LoadToolBar(302, FALSE);
    // Makes the help bar the example of a toolbar whose check on the toolbars page cannot be
    // cleared.
    help->SetCloseable(FALSE);
    frame.show();
    // Keeps the text and style of each question and replies with the answer set at that moment, so
    // a test can change its reply between two clicks. The hook uses this fixture, so TearDown has
    // to remove it.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT style) {
      questions.push_back(text);
      styles.push_back(style);
      return answer;
    });
  }
  // The hooks hold references to the fixture and to the arguments of Run, and the loader is
  // static. They are taken away before the base class ends, so nothing that runs later can call
  // into them.
  void TearDown() override {
    platform::SetMessageBoxHook({});
    platform::mfc::SetModalHook({});
    CXTPCommandBars::SetMenuLoader({});
    Toolkit::TearDown();
  }
  // Runs the sheet; `drive` acts on it inside its modal loop, and
  // `name` answers a new-toolbar dialog (empty: Cancel).
  void Run(CXTPCustomizeSheet& sheet, const std::function<void(CXTPCustomizeSheet&)>& drive) {
    // Entered again for a nested loop: while drive clicks New inside the sheet's loop, the name
    // dialog starts its own and arrives here as another window.
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (auto* named = dynamic_cast<CXTPNewToolbarDlg*>(loop.window)) {
        // Recorded before anything is typed, so it holds the name the dialog proposes. A dialog
        // that is cancelled at once is recorded too.
        offered.push_back(named->m_strToolbar.GetString());
        // Types the queued names one after the other as long as the dialog stays open. With a
        // blank name and then Mine, the first OK leaves the dialog standing and the second closes
        // it. An empty queue cancels the dialog without typing.
        while (!names.empty() && named->IsWindowVisible()) {
          named->SetDlgItemText(XTP_IDC_EDIT_TOOLBARNAME, names.front().c_str());
          names.erase(names.begin());
          ClickButton(named, IDOK);
        }
        return IDCANCEL;  // still open: cancelled
      }
      // Any other modal window is cancelled, so an unexpected one cannot stop the test.
      if (loop.window != &sheet) return IDCANCEL;
      drive(sheet);
      return IDCANCEL;
    });
    sheet.DoModal();
  }
  // Clicks the real widget, so a disabled button ignores it just as it would ignore the user.
  static void ClickButton(CWnd* dialog, int id) {
    CWnd* button = dialog->GetDlgItem(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
  }
  // Handling a message can post a Qt event and the other way round, so the two queues are emptied
  // in turn for several rounds.
  static void Pump() {
    for (int i = 0; i < 5; ++i) {
      platform::PumpThreadMessages();
      QCoreApplication::processEvents();
    }
  }
  // The rows of the toolbars page: title and check.
  static std::vector<std::pair<std::string, BOOL>> Rows(CXTPCustomizeToolbarsPage* page) {
    std::vector<std::pair<std::string, BOOL>> rows;
    for (int i = 0; i < page->List().GetItemCount(); ++i)
      rows.emplace_back(page->List().GetItemText(i, 0).GetString(), page->List().GetCheck(i));
    return rows;
  }
  static QTreeWidget* Tree(CXTPCustomizeToolbarsPage* page) {
    return qobject_cast<QTreeWidget*>(page->List().GetWidget());
  }
  // The page has to hear of the new selection before its buttons are checked or clicked, hence the
  // pump.
  static void Select(CXTPCustomizeToolbarsPage* page, int row) {
    Tree(page)->setCurrentItem(Tree(page)->topLevelItem(row));
    Pump();
  }
  // As the user clicks the row's check.
  static void SetCheck(CXTPCustomizeToolbarsPage* page, int row, bool checked) {
    // The page may answer by putting the old state back, so callers read the rows again and do not
    // assume that the check stayed.
    Tree(page)->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    Pump();
  }
  static BOOL Enabled(CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowEnabled(); }
  void SavePicture(CXTPCustomizeSheet& sheet, const char* name) {
    QImage picture = sheet.GetWidget()->grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString(std::string(QN_BIN_DIR) + "/toolkit_customize_" + name + ".png")));
  }

  CXTPToolBar* standard = nullptr;
  CXTPToolBar* help = nullptr;
  // The names are used up from the front by the dialog hook, while the other two lists only grow
  // during a test.
  std::vector<std::string> names, offered, questions;
  std::vector<UINT> styles;
  int answer = IDOK;
};

// Works through the toolbars page in one run of the sheet. The steps depend on each other: row
// numbers, bar counts and ids carry over from one block to the next.
TEST_F(CustomizeSheet, ToolbarsPageListsChecksAndManagesToolbars) {
  CXTPCustomizeSheet sheet(&bars);
  bool ran = false;
  Run(sheet, [&](CXTPCustomizeSheet& s) {
    // The checks inside this function run only if the modal hook calls it. Without the flag, a
    // sheet that never opened would pass.
    ran = true;
    EXPECT_TRUE(bars.IsCustomizeMode());
    ASSERT_EQ(s.GetPageCount(), 2);
    EXPECT_EQ(s.Tabs().GetItemCount(), 2);
    CXTPCustomizeToolbarsPage* page = s.GetToolbarsPage();
    ASSERT_EQ(page, s.GetPage(0));
    EXPECT_EQ(s.GetCommandsPage(), s.GetPage(1));
    using Rows = std::vector<std::pair<std::string, BOOL>>;
    // The local alias hides the fixture's function of the same name, so calls to the function need
    // the class name in front.
    EXPECT_EQ(CustomizeSheet::Rows(page), (Rows{{"Menu", TRUE}, {"Standard", TRUE}, {"Help", TRUE}}));
    SavePicture(s, "toolbars");

    // Checks: a toolbar hides and shows; the menu bar and a bar that cannot
    // close keep theirs.
    SetCheck(page, 1, false);
    EXPECT_FALSE(standard->IsVisible());
    SetCheck(page, 1, true);
    EXPECT_TRUE(standard->IsVisible());
    SetCheck(page, 0, false);
    SetCheck(page, 2, false);
    // The checks of rows 0 and 2 were cleared above and must be back, while the bars behind them
    // stayed visible.
    EXPECT_EQ(CustomizeSheet::Rows(page), (Rows{{"Menu", TRUE}, {"Standard", TRUE}, {"Help", TRUE}}));
    EXPECT_TRUE(bars.GetMenuBar()->IsVisible());
    EXPECT_TRUE(help->IsVisible());

    // Built-in bars: Reset only; Reset brings the original buttons back.
    Select(page, 1);
    EXPECT_FALSE(Enabled(page, XTP_IDC_BUTTON_RENAME));
    EXPECT_FALSE(Enabled(page, XTP_IDC_BUTTON_DELETE));
    EXPECT_TRUE(Enabled(page, XTP_IDC_BUTTON_RESET));
    // Takes button 100 away behind the page's back, so that Reset has something to restore.
    standard->GetControls()->Remove(0);
    ClickButton(page, XTP_IDC_BUTTON_RESET);
    EXPECT_EQ(IdsOf(standard), (std::vector<int>{100, 101, 102}));
    ClickButton(page, XTP_IDC_BUTTON_DELETE);
    // The button is disabled for this row, so the click must not even raise the question.
    EXPECT_TRUE(questions.empty()) << "a built-in toolbar is not deleted";
    EXPECT_EQ(bars.GetCount(), 3);

    // New: a cancelled dialog adds nothing; a blank name keeps the dialog;
    // a name makes a toolbar of the user's with a free id.
    ClickButton(page, XTP_IDC_BUTTON_NEW);
    // No name is queued, so the hook cancelled the dialog at once.
    EXPECT_EQ(bars.GetCount(), 3);
    names = {"   ", "Mine"};
    ClickButton(page, XTP_IDC_BUTTON_NEW);
    ASSERT_EQ(bars.GetCount(), 4);
    // Two dialogs so far: the cancelled one and the one that refused a blank name before it took
    // Mine. The proposed name still carries the number 1, so the cancelled dialog used none up.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], Utf8("ユーザー設定 1"));
    CXTPToolBar* mine = bars.GetAt(3);
    EXPECT_EQ(mine->GetTitle(), "Mine");
    EXPECT_FALSE(mine->IsBuiltIn());
    EXPECT_EQ(mine->GetBarID(), XTP_ID_CUSTOM_TOOLBAR);
    EXPECT_EQ(CustomizeSheet::Rows(page).back(), (std::pair<std::string, BOOL>{"Mine", TRUE}));
    names = {"Second"};
    ClickButton(page, XTP_IDC_BUTTON_NEW);
    ASSERT_EQ(bars.GetCount(), 5);
    // The first id is taken by Mine, so the next free one is a step higher.
    EXPECT_EQ(bars.GetAt(4)->GetBarID(), XTP_ID_CUSTOM_TOOLBAR + 1);

    // A toolbar of the user's: renamed, then deleted after the question.
    Select(page, 3);
    EXPECT_TRUE(Enabled(page, XTP_IDC_BUTTON_RENAME));
    EXPECT_TRUE(Enabled(page, XTP_IDC_BUTTON_DELETE));
    EXPECT_FALSE(Enabled(page, XTP_IDC_BUTTON_RESET));
    // Renaming opens the same class of dialog as New, so the same queue answers it.
    names = {"Renamed"};
    ClickButton(page, XTP_IDC_BUTTON_RENAME);
    EXPECT_EQ(mine->GetTitle(), "Renamed");
    EXPECT_EQ(offered.back(), "Mine") << "the rename offers the title";
    EXPECT_EQ(page->GetSelectedToolbar(), mine) << "the selection survives the refresh";
    // The same button is clicked twice with different answers: Cancel must leave five bars, OK
    // must leave four.
    answer = IDCANCEL;
    ClickButton(page, XTP_IDC_BUTTON_DELETE);
    EXPECT_EQ(bars.GetCount(), 5);
    answer = IDOK;
    ClickButton(page, XTP_IDC_BUTTON_DELETE);
    EXPECT_EQ(bars.GetCount(), 4);
    // Two clicks on Delete for the user's bar gave two questions; the click on the built-in bar
    // added none.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], Utf8("'Renamed' ツールバーを削除しますか?"));
    EXPECT_EQ(styles[0], static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_EQ(CustomizeSheet::Rows(page).size(), 4u);
  });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(bars.IsCustomizeMode()) << "the mode ends with the sheet";
}

// Counts the help requests of the sheet.
class HelpCountingSheet : public CXTPCustomizeSheet {
 public:
  using CXTPCustomizeSheet::CXTPCustomizeSheet;
  // Replaces the base behaviour entirely, so a request is counted and no help opens.
  void OnHelp() override { ++helps; }
  int helps = 0;
};

// Fills the commands and keyboard pages before the sheet runs, then visits the pages inside its
// loop. Added pages follow the two built-in ones, so keyboard is page 2 and options is page 3.
TEST_F(CustomizeSheet, CommandsOptionsAndKeyboardPages) {
  HelpCountingSheet sheet(&bars);
  CXTPCustomizeOptionsPage options;
  CXTPCustomizeKeyboardPage keyboard;
  sheet.AddPage(&keyboard);
  sheet.AddPage(&options);
  CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // The menu holds the awkward cases: a shortcut after a tab, a separator and a doubled ampersand.
  // The lists must show Open and Save & close and have no row for the separator.
  menu.AppendMenu(MF_STRING, 600, "&Open\tCtrl+O");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  menu.AppendMenu(MF_STRING, 601, "Save && close");
  EXPECT_TRUE(commands->AddCategory("&File", &menu));
  // The cast picks the overload for menus; a bare null pointer would fit the one for controls as
  // well.
  EXPECT_FALSE(commands->AddCategory("None", static_cast<CMenu*>(nullptr))) << "a missing menu is refused";
  EXPECT_TRUE(commands->AddCategory("Standard", standard->GetControls()));
  // Called after both categories are there, since it collects the commands they hold.
  commands->InsertAllCommandsCategory();
  ASSERT_EQ(commands->Categories().size(), 3u);
  EXPECT_EQ(commands->Categories()[2].title, Utf8("すべてのコマンド"));
  std::vector<int> all;
  for (const auto& command : commands->Categories()[2].commands) all.push_back(command.id);
  // The two commands of the File menu stand at the two ends with the toolbar's between them, so
  // the list is neither grouped by category nor sorted by id.
  EXPECT_EQ(all, (std::vector<int>{600, 100, 102, 101, 601})) << "each once, by caption";
  EXPECT_TRUE(keyboard.AddCategory("&File", &menu));
  sheet.ShowHelpButton(FALSE);
  Run(sheet, [&](CXTPCustomizeSheet& s) {
    EXPECT_FALSE(s.GetDlgItem(XTP_IDC_SHEET_HELP)->IsWindowVisible());
    ASSERT_EQ(s.GetPageCount(), 4);
    ASSERT_TRUE(s.SetActivePage(1));
    std::vector<std::string> categories, listed;
    for (int i = 0; i < commands->CategoryList().GetCount(); ++i) {
      CString text;
      commands->CategoryList().GetText(i, text);
      categories.push_back(text.GetString());
    }
    // The category keeps its title as &File, but the list shows it without the ampersand.
    EXPECT_EQ(categories, (std::vector<std::string>{"File", "Standard", Utf8("すべてのコマンド")}));
    for (int i = 0; i < commands->CommandList().GetCount(); ++i) {
      CString text;
      commands->CommandList().GetText(i, text);
      listed.push_back(text.GetString());
    }
    // No category was chosen, so this is the first one's content.
    EXPECT_EQ(listed, (std::vector<std::string>{"Open", "Save & close"}));
    SavePicture(s, "commands");

    // Keyboard: without a frame there are no keys and nothing to reset.
    ASSERT_TRUE(s.SetActivePage(2));
    // The keyboard page has its own categories: the three of the commands page do not appear here,
    // only the one added to it.
    EXPECT_EQ(keyboard.CategoryBox().GetCount(), 1);
    EXPECT_EQ(keyboard.CommandList().GetCount(), 2);
    EXPECT_EQ(keyboard.KeyList().GetCount(), 0);
    EXPECT_FALSE(Enabled(&keyboard, XTP_IDC_BUTTON_RESETALL));
    SavePicture(s, "keyboard");

    // Options: the checks show the bars' options and set them as clicked.
    ASSERT_TRUE(s.SetActivePage(3));
    EXPECT_EQ(options.IsDlgButtonChecked(XTP_IDC_CHECK_SCREENTIPS), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(options.IsDlgButtonChecked(XTP_IDC_CHECK_LARGEICONS), static_cast<UINT>(BST_UNCHECKED));
    // Clicks near the left edge, where the check box and its label are, and not in the middle of a
    // control that may be much wider.
    QTest::mouseClick(options.GetDlgItem(XTP_IDC_CHECK_LARGEICONS)->GetWidget(), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(options.GetDlgItem(XTP_IDC_CHECK_SCREENTIPS)->GetWidget(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(bars.GetCommandBarsOptions()->bLargeIcons);
    EXPECT_FALSE(bars.GetCommandBarsOptions()->bToolBarScreenTips);
    // The new icon size reaches the toolbar while the sheet is still open, so the options apply on
    // the click and do not wait for the sheet to close.
    EXPECT_EQ(static_cast<QToolBar*>(standard->GetWidget())->iconSize(), QSize(32, 32));
    SavePicture(s, "options");
    // The key goes to a control on the page, so the request has to travel from there up to the
    // sheet.
    QTest::keyClick(options.GetDlgItem(XTP_IDC_CHECK_SCREENTIPS)->GetWidget(), Qt::Key_F1);
  });
  EXPECT_EQ(sheet.helps, 1) << "F1 asks for help";
  EXPECT_EQ(static_cast<QToolBar*>(help->GetWidget())->iconSize(), QSize(32, 32));
  bars.GetCommandBarsOptions()->bLargeIcons = FALSE;
  // The field above was written directly, without the page, so this call carries it to the
  // toolbars.
  bars.ApplyOptions();
  EXPECT_EQ(static_cast<QToolBar*>(standard->GetWidget())->iconSize(), QSize(16, 16));
  menu.DestroyMenu();
}

// ---- dragging in customise mode ----

// The mouse as Qt delivers it: the pressed widget holds the mouse until the
// release, so moves and the release go to it (with global positions).
void SendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
  // Qt move events name no single button; the held ones are in the buttons argument. A press or
  // release names the button that changed.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, buttons, mods);
  QApplication::sendEvent(to, &event);
}

// Adds a shown frame in customise mode to the bars of the base fixture, and a drag made of single
// mouse events. The mode is turned on by hand here, so the tests can drag without an open sheet.
class CustomizeDrags : public CustomizeSheet {
 protected:
  void SetUp() override {
    CustomizeSheet::SetUp();
    // The drags aim at real positions, which are only settled once the frame is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    bars.SetCustomizeMode(TRUE);
    Pump();
  }
  void TearDown() override {
    bars.SetCustomizeMode(FALSE);
    CustomizeSheet::TearDown();
  }
  // Gives null for a control that is not on the bar or has no action. Drag checks for that before
  // it uses the widget.
  QWidget* Button(CXTPCommandBar* bar, int id) {
    CXTPControl* control = bar->GetControls()->FindControl(id);
    if (!control || !control->GetAction()) return nullptr;
    return static_cast<QToolBar*>(bar->GetWidget())->widgetForAction(control->GetAction());
  }
  // Presses at a point of one widget, moves over a point of another (or of
  // the frame) and releases there.
  void Drag(QWidget* from, QPoint at, QWidget* over, QPoint to, Qt::KeyboardModifiers mods = {}, bool escape = false) {
    ASSERT_NE(from, nullptr);
    ASSERT_NE(over, nullptr);
    // The pressed widget receives the events throughout, so the goal is turned into its
    // coordinates and usually lies outside it.
    const QPoint target = from->mapFromGlobal(over->mapToGlobal(to));
    SendMouse(from, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    // The halfway move lets the drag begin before the goal is reached, so the last move is handled
    // as part of a running drag.
    SendMouse(from, QEvent::MouseMove, (at + target) / 2, Qt::LeftButton, mods);
    SendMouse(from, QEvent::MouseMove, target, Qt::LeftButton, mods);
    // Comes between the last move and the release, so the release that follows must no longer drop
    // anything.
    if (escape) QTest::keyClick(from, Qt::Key_Escape);
    SendMouse(from, QEvent::MouseButtonRelease, target, Qt::NoButton, mods);
    Pump();
  }
  // Two pixels inside the left or right edge: the near side puts the control before the one under
  // the mouse, the far side after it.
  static QPoint Left(QWidget* w) { return QPoint(2, w->height() / 2); }
  static QPoint Right(QWidget* w) { return QPoint(w->width() - 2, w->height() / 2); }
};

// Repeats the rules for drops with real mouse events. Like the table for direct drops, the cases
// run in order on the same two bars.
TEST_F(CustomizeDrags, ControlsMoveAndCopyBetweenBarsAndGoWhenDroppedOffThem) {
  auto* only = static_cast<PopupOnly*>(help->GetControls()->Add(new PopupOnly, 700));
  only->SetCaption("only");
  Pump();
  // An empty centre gives the drags a place that belongs to the frame but to no bar.
  QWidget* central = new QWidget;
  frame.setCentralWidget(central);
  bars.RecalcFrameLayout();
  Pump();
  const struct {
    const char* what;
    // The buttons are looked up inside the function, because an earlier case may have moved or
    // replaced them.
    std::function<void()> drag;
    std::vector<int> standard, help;
  } cases[] = {
      {"moved onto another bar, before the control there",
       [&] { Drag(Button(standard, 100), QPoint(5, 5), Button(help, 103), Left(Button(help, 103))); },
       {101, 102}, {100, 103, 700}},
      {"copied with Ctrl to the end of a bar",
       [&] {
         Drag(Button(help, 103), QPoint(5, 5), Button(standard, 102), Right(Button(standard, 102)), Qt::ControlModifier);
       },
       {101, 102, 103}, {100, 103, 700}},
      {"moved within its bar",
       [&] { Drag(Button(standard, 101), QPoint(5, 5), Button(standard, 103), Right(Button(standard, 103))); },
       {102, 103, 101}, {100, 103, 700}},
      {"dropped off every bar: deleted",
       [&] { Drag(Button(standard, 103), QPoint(5, 5), central, central->rect().center()); },
       {102, 101}, {100, 103, 700}},
      {"a copy dropped off every bar goes nowhere",
       [&] { Drag(Button(standard, 101), QPoint(5, 5), central, central->rect().center(), Qt::ControlModifier); },
       {102, 101}, {100, 103, 700}},
      {"Escape cancels",
       [&] { Drag(Button(standard, 101), QPoint(5, 5), central, central->rect().center(), {}, true); },
       {102, 101}, {100, 103, 700}},
      {"a click is no drag",
       [&] { Drag(Button(standard, 101), QPoint(5, 5), Button(standard, 101), QPoint(6, 5)); },
       {102, 101}, {100, 103, 700}},
      {"refused by the control",
       [&] { Drag(Button(help, 700), QPoint(5, 5), Button(standard, 102), Left(Button(standard, 102))); },
       {102, 101}, {100, 103, 700}},
  };
  for (const auto& c : cases) {
    // The move from (5, 5) to (6, 5) in the click case is a single pixel, too short to start a
    // drag. It must leave the bars alone and, in this mode, send no command.
    c.drag();
    EXPECT_EQ(IdsOf(standard), c.standard) << c.what;
    EXPECT_EQ(IdsOf(help), c.help) << c.what;
  }
  EXPECT_TRUE(owner.commands.empty()) << "nothing ran in customise mode";
  EXPECT_FALSE(bars.IsCustomizeDragging());
  // Into a pop-up: a click opens the menu's bar, and a control dragged
  // onto it goes before the entry under the mouse.
  auto* file = static_cast<CXTPControlPopup*>(bars.GetMenuBar()->GetControls()->GetAt(0));
  file->GetCommandBar()->GetControls()->Add(xtpControlButton, 600)->SetCaption("Open");
  auto* menubar = static_cast<QMenuBar*>(bars.GetMenuBar()->GetWidget());
  const QPoint onFile = menubar->actionGeometry(file->GetAction()).center();
  SendMouse(menubar, QEvent::MouseButtonPress, onFile, Qt::LeftButton);
  SendMouse(menubar, QEvent::MouseButtonRelease, onFile, Qt::NoButton);
  Pump();
  QMenu* menu = file->GetCommandBar()->GetMenu();
  ASSERT_TRUE(menu->isVisible());
  CXTPControl* open = file->GetCommandBar()->GetControls()->FindControl(600);
  const QRect openRect = menu->actionGeometry(open->GetAction());
  // One pixel below the entry's top edge is in its upper half, so 102 goes before 600.
  Drag(Button(standard, 102), QPoint(5, 5), menu, QPoint(openRect.center().x(), openRect.top() + 1));
  EXPECT_EQ(IdsOf(file->GetCommandBar()), (std::vector<int>{102, 600}));
  // The standard bar was down to 102 and 101, so one control is left after this move.
  EXPECT_EQ(IdsOf(standard), std::vector<int>{101});
  QImage picture = frame.grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(std::string(QN_BIN_DIR) + "/toolkit_customize_drags.png")));
  menu->hide();
  // Out of customise mode a press is a click again.
  bars.SetCustomizeMode(FALSE);
  Pump();
  QTest::mouseClick(Button(help, 103), Qt::LeftButton);
  Pump();
  // One command in total: the click after the mode ended. The menu opened and the drags made
  // before it sent nothing.
  EXPECT_EQ(owner.commands, std::vector<UINT>{103});
}

// Drags rows of the commands page's list. Unlike a control dragged from a bar, a row makes a new
// control, so its source never changes, and a miss deletes nothing.
TEST_F(CustomizeDrags, CommandsDragFromTheCommandsPageOntoBars) {
  CXTPCustomizeSheet sheet(&bars);
  CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
  ASSERT_TRUE(commands->AddCategory("Standard", standard->GetControls()));
  // The owner makes its own control for 700, one that only menus take.
  owner.supply[700] = [] { return new PopupOnly; };
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 700, "Only in menus");
  ASSERT_TRUE(commands->AddCategory("Menus", &menu));
  Run(sheet, [&](CXTPCustomizeSheet& s) {
    ASSERT_TRUE(s.SetActivePage(1));
    Pump();
    auto* list = qobject_cast<QListWidget*>(commands->CommandList().GetWidget());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    auto drag = [&](int row, QWidget* over, QPoint at) {
      const QRect item = list->visualItemRect(list->item(row));
      // The press goes to the list's viewport, the widget that receives a list's mouse events and
      // whose coordinates the item rectangle uses.
      Drag(list->viewport(), item.center(), over, at);
    };
    // Read from the row and not assumed, so the test does not depend on the order of the commands
    // in the list.
    const int second = static_cast<int>(commands->CommandList().GetItemData(1));
    drag(1, Button(help, 103), Left(Button(help, 103)));
    EXPECT_EQ(IdsOf(help), (std::vector<int>{second, 103})) << "the command before the control under the mouse";
    EXPECT_EQ(IdsOf(standard), (std::vector<int>{100, 101, 102})) << "a command is copied";
    // The corner of the sheet itself is a goal that belongs to no bar.
    drag(0, s.GetWidget(), QPoint(s.GetWidget()->width() - 5, s.GetWidget()->height() - 5));
    EXPECT_EQ(IdsOf(help), (std::vector<int>{second, 103})) << "dropped off every bar: nothing";
    // The list is filled anew with the single command of the Menus category, so row 0 now means
    // 700.
    commands->SelectCategory(1);
    Pump();
    ASSERT_EQ(list->count(), 1);
    drag(0, Button(help, 103), Right(Button(help, 103)));
    // The refusal has to come from the control that the owner supplied for this command; an
    // ordinary button would have been accepted here.
    EXPECT_EQ(IdsOf(help), (std::vector<int>{second, 103})) << "the owner's control refuses a toolbar";
    SavePicture(s, "commands_drag");
  });
}

// The frame is disabled while the modal sheet runs; the user's mouse
// reaches the bars through the frame's window all the same.
TEST_F(CustomizeDrags, TheMouseOfTheFramesWindowDragsWhileTheSheetDisablesIt) {
  // Stands in for the running sheet. Qt does not deliver mouse events to disabled widgets, so the
  // drag can work only if the bars listen at the window.
  frame.setEnabled(false);
  QWindow* window = frame.windowHandle();
  ASSERT_NE(window, nullptr);
  // The events go to the window, so both points are expressed in the frame's coordinates and not
  // in those of a button.
  const QPoint from = Button(standard, 100)->mapTo(&frame, QPoint(5, 5));
  const QPoint to = Button(help, 103)->mapTo(&frame, Left(Button(help, 103)));
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QTest::mouseMove(window, (from + to) / 2);
  QTest::mouseMove(window, to);
  QTest::mouseRelease(window, Qt::LeftButton, {}, to);
  Pump();
  frame.setEnabled(true);
  // The same result as an ordinary drag: 100 has left the standard bar and stands before 103.
  EXPECT_EQ(IdsOf(standard), (std::vector<int>{101, 102}));
  EXPECT_EQ(IdsOf(help), (std::vector<int>{100, 103}));
}

// The insertion marker while a control is dragged in customise mode: a
// black line where the control would go, across a horizontal bar's
// controls and along a vertical bar's or a menu's entries.
TEST_F(CustomizeDrags, AnInsertionMarkerShowsWhereTheControlWouldGo) {
  auto* only = static_cast<PopupOnly*>(help->GetControls()->Add(new PopupOnly, 700));
  only->SetCaption("only");
  QWidget* central = new QWidget;
  frame.setCentralWidget(central);
  auto* helpBar = static_cast<QToolBar*>(help->GetWidget());
  frame.addToolBar(Qt::LeftToolBarArea, helpBar);
  auto* file = static_cast<CXTPControlPopup*>(bars.GetMenuBar()->GetControls()->GetAt(0));
  file->GetCommandBar()->GetControls()->Add(xtpControlButton, 600)->SetCaption("Open");
  file->GetCommandBar()->GetControls()->Add(xtpControlButton, 601)->SetCaption("Close");
  bars.RecalcFrameLayout();
  Pump();
  // The marker's direction follows the bar's orientation, so the vertical cases would test nothing
  // if the bar had stayed horizontal.
  ASSERT_EQ(helpBar->orientation(), Qt::Vertical);
  QMenu* menu = file->GetCommandBar()->GetMenu();
  menu->popup(frame.mapToGlobal(QPoint(400, 200)));
  Pump();
  ASSERT_TRUE(menu->isVisible());
  auto* standardBar = static_cast<QToolBar*>(standard->GetWidget());
  // Reads the geometry at each call, which works only while the menu is laid out; it is opened
  // above for that reason.
  auto entry = [&](int id) {
    return menu->actionGeometry(file->GetCommandBar()->GetControls()->FindControl(id)->GetAction());
  };

  // Every pixel of the rectangle of the widget's picture is black.
  auto black = [](QWidget* widget, QRect part) {
    const QImage picture = widget->grab().toImage();
    // The picture is in device pixels and the rectangle in widget units. At a ratio of 2, the
    // widget's pixel 10 is looked up at 20.
    const qreal ratio = picture.devicePixelRatio();
    for (int y = part.top(); y <= part.bottom(); ++y)
      for (int x = part.left(); x <= part.right(); ++x)
        if (picture.pixelColor(QPointF(x * ratio, y * ratio).toPoint()) != QColor(Qt::black)) return false;
    // An empty rectangle has no pixel that could fail, so it must not count as black.
    return !part.isEmpty();
  };
  // The marker's middle part: a column at x of a horizontal bar's control
  // rectangle, a row at y of a vertical bar's or a menu's.
  auto column = [](const QRect& r, int x) { return QRect(x, r.top() + 3, 1, r.height() - 6); };
  // Three units are left off at each end, so the shape of the marker's ends does not matter: an
  // entry 80 wide is tested over 74.
  auto row = [](const QRect& r, int y) { return QRect(r.left() + 3, y, r.width() - 6, 1); };

  QWidget* source = Button(standard, 100);
  ASSERT_NE(source, nullptr);
  auto over = [&](QWidget* widget, QPoint at) {
    // Moves go to the button that was pressed, whichever widget the mouse is over, as in a real
    // drag.
    SendMouse(source, QEvent::MouseMove, source->mapFromGlobal(widget->mapToGlobal(at)), Qt::LeftButton);
    Pump();
  };
  // Taken once before the drag and used for the whole table, so the marker must be painted over
  // the controls without shifting them.
  const QRect b101 = Button(standard, 101)->geometry(), b102 = Button(standard, 102)->geometry();
  const QRect b103 = Button(help, 103)->geometry();
  // The baseline: if this column were black anyway, the checks below would prove nothing.
  ASSERT_FALSE(black(standardBar, column(b101, b101.left()))) << "no marker before the drag";
  // One press serves the whole table. The button stays down through all the cases and is released
  // only after Escape.
  SendMouse(source, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
  const struct {
    const char* what;
    QWidget* widget;
    QPoint at;
    // The widget that must show the marker, or null when none may show it.
    QWidget* shows;
    QRect line;  // empty: no marker anywhere
    const char* picture = nullptr;  // saved as it shows
  } cases[] = {
      {"before the control under the mouse", standardBar, QPoint(b101.left() + 3, b101.center().y()), standardBar,
       column(b101, b101.left()), "marker"},
      {"after the last control", standardBar, QPoint(b102.right() - 2, b102.center().y()), standardBar,
       column(b102, b102.right())},
      {"a vertical bar: across it", helpBar, QPoint(b103.center().x(), b103.top() + 3), helpBar, row(b103, b103.top()),
       "marker_vertical"},
      {"a menu: before the entry", menu, QPoint(entry(601).center().x(), entry(601).top() + 2), menu,
       row(entry(601), entry(601).top()), "marker_menu"},
      {"a menu: after its last entry", menu, QPoint(entry(601).center().x(), entry(601).bottom() - 1), menu,
       row(entry(601), entry(601).bottom())},
      {"off every bar: gone", central, central->rect().center(), nullptr, {}},
      {"back on a bar", standardBar, QPoint(b101.left() + 3, b101.center().y()), standardBar,
       column(b101, b101.left())},
  };
  for (const auto& c : cases) {
    over(c.widget, c.at);
    EXPECT_TRUE(bars.IsCustomizeDragging()) << c.what;
    // With no widget expected, the left side is false without a look at any picture, and so is the
    // right side.
    EXPECT_EQ(c.shows && black(c.shows, c.line), c.shows != nullptr) << c.what;
    // Only one marker: the other places show none.
    EXPECT_FALSE(c.shows != standardBar && black(standardBar, column(b101, b101.left()))) << c.what;
    EXPECT_FALSE(c.shows != helpBar && black(helpBar, row(b103, b103.top()))) << c.what;
    EXPECT_FALSE(c.shows != menu && black(menu, row(entry(601), entry(601).top()))) << c.what;
    if (!c.picture) continue;
    // The menu is a window of its own and would be missing from a picture of the frame.
    QWidget* shown = c.shows == menu ? static_cast<QWidget*>(menu) : &frame;
    const std::string path = std::string(QN_BIN_DIR) + "/toolkit_customize_" + c.picture + ".png";
    EXPECT_TRUE(shown->grab().save(QString::fromStdString(path))) << path;
  }
  // Escape ends the drag and takes the marker away.
  QTest::keyClick(source, Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(bars.IsCustomizeDragging());
  EXPECT_FALSE(black(standardBar, column(b101, b101.left()))) << "Escape";
  // The button is still down after Escape. Releasing it here ends the press, so the next drag
  // starts afresh.
  SendMouse(source, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
  Pump();
  menu->hide();

  // A bar that refuses the control shows none; the drop takes it away.
  QWidget* refused = Button(help, 700);
  const QPoint onStandard =
      refused->mapFromGlobal(standardBar->mapToGlobal(QPoint(b101.left() + 3, b101.center().y())));
  SendMouse(refused, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
  SendMouse(refused, QEvent::MouseMove, onStandard, Qt::LeftButton);
  Pump();
  // The drag goes on over a bar that refuses the control; only the marker is missing.
  EXPECT_TRUE(bars.IsCustomizeDragging());
  EXPECT_FALSE(black(standardBar, column(b101, b101.left()))) << "refused";
  SendMouse(refused, QEvent::MouseButtonRelease, onStandard, Qt::NoButton);
  Pump();
  Drag(Button(standard, 100), QPoint(5, 5), Button(standard, 102), Right(Button(standard, 102)));
  // Starts from 100, 101, 102, so this also shows that neither the cancelled drag nor the refused
  // one changed the bar.
  EXPECT_EQ(IdsOf(standard), (std::vector<int>{101, 102, 100}));
  // Measured again, because the button now stands at the end of the bar. Both of its edges are
  // checked, as a marker could have stayed on either.
  const QRect last = Button(standard, 100)->geometry();
  EXPECT_FALSE(black(standardBar, column(last, last.right()))) << "dropped";
  EXPECT_FALSE(black(standardBar, column(last, last.left()))) << "dropped";
}

}  // namespace
