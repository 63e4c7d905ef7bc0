// Customising the frame's command bars: the toolbars, command and keyboard
// pages, drop-downs in customise mode, and the bars kept for the next frame.
#include "CommandsFixture.h"

using namespace shelltest;

namespace {

// The customisation sheet of the frame, answered by `drive` inside its loop;
// new-toolbar dialogs take the names in turn (none left: Cancel).
class ShellCustomize : public ShellCommandsWithWindows {
 protected:
  // Opens the sheet through its command and answers each modal loop from a hook, as there is no
  // user to click. The sheet has closed by the time this returns, so checks on its pages belong
  // inside drive; questions and sheets keep what happened for checks afterwards.
  void RunSheet(const std::function<void(CQNCustomizeSheet&)>& drive) {
    // Each message box is recorded and answered with the current value of answer, so drive can
    // change the reply between two clicks.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT style) {
      questions.emplace_back(text, style);
      return answer;
    });
    platform::mfc::SetModalHook([&, this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // The New button opens this dialog inside the sheet's loop, so the hook is entered again
      // while drive still runs. Without this branch the dialog would be cancelled like any other
      // window that is not the sheet.
      if (auto* named = dynamic_cast<CXTPNewToolbarDlg*>(loop.window)) {
        if (!newToolbarPicture.empty()) {
          named->GetWidget()->grab().save(QString::fromStdString(newToolbarPicture));
          newToolbarPicture.clear();
        }
        if (names.empty()) return IDCANCEL;
        named->SetDlgItemText(XTP_IDC_EDIT_TOOLBARNAME, names.front().c_str());
        names.erase(names.begin());
        // The name has to be in the edit field before OK is clicked. The OK counts although the
        // hook then returns IDCANCEL: the toolbars page test finds its new toolbar made.
        Click(*named, IDOK);
        return IDCANCEL;
      }
      auto* sheet = dynamic_cast<CQNCustomizeSheet*>(loop.window);
      if (!sheet) return IDCANCEL;
      // If the sheet did not open, drive and its checks would be skipped without a failure; a test
      // can tell by this count.
      ++sheets;
      drive(*sheet);
      return IDCANCEL;
    });
    Command(35001);
    // The hook refers to drive, which is valid during this call, so it is taken away before
    // returning.
    platform::mfc::SetModalHook({});
  }
  // A row's item data is the bar's index in the command bars, not its identifier, so each row is
  // resolved through GetAt. The result keeps the order of the rows, which RowOf relies on.
  static std::vector<UINT> ListedIds(CXTPCustomizeToolbarsPage* page, CXTPCommandBars* bars) {
    std::vector<UINT> ids;
    for (int i = 0; i < page->List().GetItemCount(); ++i)
      ids.push_back(bars->GetAt(static_cast<int>(page->List().GetItemData(i)))->GetBarID());
    return ids;
  }
  static QTreeWidget* Tree(CXTPCustomizeToolbarsPage* page) {
    return qobject_cast<QTreeWidget*>(page->List().GetWidget());
  }
  // Gives -1 for a bar that is not listed. A row is a position and can go stale when the list
  // changes, so the tests look it up again after a change instead of keeping it.
  static int RowOf(CXTPCustomizeToolbarsPage* page, CXTPCommandBars* bars, UINT id) {
    const std::vector<UINT> ids = ListedIds(page, bars);
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
  }
  // The condition is never true, so PumpUntil handles events for the whole 20 ms, which gives the
  // page time to react to the new selection.
  static void Select(CXTPCustomizeToolbarsPage* page, int row) {
    Tree(page)->setCurrentItem(Tree(page)->topLevelItem(row));
    PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  }
  // As the user clicks the row's check.
  static void SetCheck(CXTPCustomizeToolbarsPage* page, int row, bool checked) {
    Tree(page)->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  }
  static std::vector<std::string> Titles(const CXTPCustomizeCategoryPage* page) {
    std::vector<std::string> titles;
    for (const auto& category : page->Categories()) titles.push_back(category.title);
    return titles;
  }
  // Saves a picture in the folder above QN_BIN_DIR for a person to look at; a failed save does not
  // fail the test.
  static void Picture(CWnd& window, const char* name) {
    window.GetWidget()->grab().save(
        QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / (std::string("OskavinPRO_customize_") + name + ".png")).string()));
  }
  std::vector<std::string> names;
  std::vector<std::pair<std::string, UINT>> questions;
  std::string newToolbarPicture;
  // IDOK agrees to the delete question; a test that meets a Yes/No question sets its own value
  // first.
  int answer = IDOK;
  int sheets = 0;
};

}  // namespace

TEST_F(ShellCustomize, ToolbarsPageListsClaimedAndOwnToolbars) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  EXPECT_TRUE(UpdateOf(35001).enabled);
  CXTPToolBar* standard = bars->GetToolBar(257);
  ASSERT_NE(standard, nullptr);
  const int standardButtons = standard->GetControls()->GetCount();
  RunSheet([&](CQNCustomizeSheet& sheet) {
    EXPECT_TRUE(bars->IsCustomizeMode());
    ASSERT_EQ(sheet.GetPageCount(), 4);
    auto* page = dynamic_cast<CQNCustomizeToolbarsPage*>(sheet.GetPage(0));
    ASSERT_NE(page, nullptr);
    // The frame puts pages of its own in the first two places, so the sheet's built-in ones must
    // not be found there, and GetCommandsPage has to give the replacement.
    EXPECT_NE(sheet.GetPage(0), sheet.GetOwnToolbarsPage());
    EXPECT_NE(sheet.GetPage(1), sheet.GetOwnCommandsPage());
    EXPECT_EQ(sheet.GetCommandsPage(), sheet.GetPage(1));
    EXPECT_NE(dynamic_cast<CQNCustomizeKeyboardPage*>(sheet.GetPage(2)), nullptr);
    EXPECT_NE(dynamic_cast<CXTPCustomizeOptionsPage*>(sheet.GetPage(3)), nullptr);
    EXPECT_FALSE(sheet.GetDlgItem(XTP_IDC_SHEET_HELP)->IsWindowVisible());
    // Without windows the Window toolbar is not claimed and not listed.
    std::vector<UINT> ids = ListedIds(page, bars);
    // Each listed bar must be claimed by the frame; the ids named next show that the list is not
    // simply empty.
    for (UINT id : ids) EXPECT_TRUE(FrameClaimsToolbar(id)) << id;
    for (UINT id : {257u, 260u, 268u}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 262u), ids.end());
    Picture(sheet, "toolbars");

    // A check hides and shows a toolbar the frame holds.
    const int row = RowOf(page, bars, 257);
    SetCheck(page, row, false);
    EXPECT_FALSE(standard->IsVisible());
    EXPECT_FALSE(page->List().GetCheck(RowOf(page, bars, 257)));
    SetCheck(page, RowOf(page, bars, 257), true);
    EXPECT_TRUE(standard->IsVisible());

    // Built-in: Reset refreshes only, Delete does nothing.
    Select(page, RowOf(page, bars, 257));
    // One button is taken out so that a real reset would show as a change of the count. It stays
    // at standardButtons - 1, so Reset does not restore the buttons of a built-in bar.
    standard->GetControls()->Remove(0);
    Click(*page, XTP_IDC_BUTTON_RESET);
    EXPECT_EQ(standard->GetControls()->GetCount(), standardButtons - 1) << "reset changes nothing";
    EXPECT_EQ(page->GetSelectedToolbar(), standard);
    // Called directly, so that the handler itself is tested whatever the state of its button; it
    // must return without a question and leave bar 257 in place.
    page->OnDeleteToolbar();
    EXPECT_TRUE(questions.empty());
    EXPECT_NE(bars->GetToolBar(257), nullptr);

    // A toolbar of the user's is listed although no frame claims it.
    newToolbarPicture = (fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_customize_newtoolbar.png").string();
    // The name must be waiting before the click, because the dialog opens and is answered inside
    // it. The new bar gets the identifier XTP_ID_CUSTOM_TOOLBAR.
    names = {Sjis("私のツール").GetString()};
    Click(*page, XTP_IDC_BUTTON_NEW);
    CXTPToolBar* mine = bars->GetToolBar(XTP_ID_CUSTOM_TOOLBAR);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(FrameClaimsToolbar(XTP_ID_CUSTOM_TOOLBAR));
    ASSERT_GE(RowOf(page, bars, XTP_ID_CUSTOM_TOOLBAR), 0);
    Select(page, RowOf(page, bars, XTP_ID_CUSTOM_TOOLBAR));
    Click(*page, XTP_IDC_BUTTON_DELETE);
    ASSERT_EQ(questions.size(), 1u);
    CString expected;
    expected.Format(platform::toolkit::ToolkitString(XTP_IDS_CONFIRM_DELETE).c_str(), Sjis("私のツール").GetString());
    EXPECT_EQ(questions[0].first, expected.GetString());
    EXPECT_EQ(questions[0].second, static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_EQ(bars->GetToolBar(XTP_ID_CUSTOM_TOOLBAR), nullptr);
    EXPECT_EQ(RowOf(page, bars, XTP_ID_CUSTOM_TOOLBAR), -1);
  });
  EXPECT_EQ(sheets, 1);
  // The mode lasts as long as the sheet: it was on inside RunSheet and must be off once the sheet
  // has closed.
  EXPECT_FALSE(bars->IsCustomizeMode());
  // With a window the Window toolbar is listed too.
  ASSERT_NE(OpenProbe(), nullptr);
  RunSheet([&](CQNCustomizeSheet& sheet) {
    auto* page = dynamic_cast<CQNCustomizeToolbarsPage*>(sheet.GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_GE(RowOf(page, bars, 262), 0);
  });
  frame->WorkspaceTabs().CloseCurrentWindows();
}

TEST_F(ShellCustomize, CommandAndKeyboardCategoriesResetAllAndHelp) {
  // A key for the screen lock, in place of the frame's table.
  if (frame->m_hAccelTable) DestroyAcceleratorTable(frame->m_hAccelTable);
  // Two keys for one command, so that the key list has to show more than one entry, in the order
  // of the table.
  const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'L', 33114}, {FVIRTKEY, VK_F12, 33114}};
  frame->m_hAccelTable = CreateAcceleratorTableA(keys, 2);
  std::vector<std::string> opened;
  // Notes what would be opened and answers TRUE, so that the caller sees a success.
  platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
    if (verb == "open") opened.push_back(target.GetString());
    return TRUE;
  });
  CString label;
  CQNMenuConfig::Instance()->GetGroupItemField(9200, CQNMenuConfig::kGroupLabel, label);
  const std::vector<std::string> menus = {Sjis("ファイル").GetString(), Sjis("表示").GetString(), Sjis("ツール").GetString(),
                                          Sjis("ウィンドウ").GetString(), Sjis("ヘルプ").GetString()};
  RunSheet([&](CQNCustomizeSheet& sheet) {
    auto* commands = sheet.GetCommandsPage();
    auto* keyboard = dynamic_cast<CQNCustomizeKeyboardPage*>(sheet.GetPage(2));
    ASSERT_NE(commands, nullptr);
    ASSERT_NE(keyboard, nullptr);
    // The commands page has a category of all commands after the five menus; the keyboard page has
    // the menus alone.
    std::vector<std::string> withAll = menus;
    withAll.push_back(platform::toolkit::ToolkitString(XTP_IDS_ALL_COMMANDS));
    EXPECT_EQ(Titles(commands), withAll);
    EXPECT_EQ(Titles(keyboard), menus);
    // The tools category: the tool screen, then Import and Export.
    const auto& tools = commands->Categories()[2].commands;
    ASSERT_GE(tools.size(), 3u);
    EXPECT_EQ(tools[0].caption, label.GetString());
    EXPECT_EQ(tools[1].id, 33164);
    EXPECT_EQ(tools[2].id, 33165);
    // The all-commands category holds each command once.
    std::vector<int> all;
    // std::unique finds equal neighbours only, so the ids are sorted first; if it then returns the
    // old end, there was no duplicate. The sort works on a copy.
    for (const auto& command : commands->Categories().back().commands) all.push_back(command.id);
    std::vector<int> unique = all;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    EXPECT_NE(std::find(all.begin(), all.end(), 33114), all.end());
    ASSERT_TRUE(sheet.SetActivePage(1));
    Picture(sheet, "commands");

    // The keys of the screen lock (File), then Reset All: No keeps them,
    // Yes leaves the frame without a table.
    ASSERT_TRUE(sheet.SetActivePage(2));
    keyboard->SelectCategory(0);
    int lock = -1;
    for (int i = 0; i < keyboard->CommandList().GetCount(); ++i)
      if (keyboard->CommandList().GetItemData(i) == 33114) lock = i;
    ASSERT_GE(lock, 0);
    keyboard->CommandList().SetCurSel(lock);
    // SetCurSel sends no selection notice, so the key list has to be refreshed by hand.
    keyboard->RefreshKeys();
    std::vector<std::string> shown;
    for (int i = 0; i < keyboard->KeyList().GetCount(); ++i) {
      CString text;
      keyboard->KeyList().GetText(i, text);
      shown.push_back(text.GetString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Ctrl+L", "F12"}));
    Picture(sheet, "keyboard");
    // Reset All asks on each click. No leaves the table and the key list as they are; Yes sets the
    // frame's handle to null and empties the list, so code that uses m_hAccelTable has to expect
    // null.
    answer = IDNO;
    Click(*keyboard, XTP_IDC_BUTTON_RESETALL);
    EXPECT_NE(frame->m_hAccelTable, nullptr);
    EXPECT_EQ(keyboard->KeyList().GetCount(), 2);
    answer = IDYES;
    Click(*keyboard, XTP_IDC_BUTTON_RESETALL);
    EXPECT_EQ(frame->m_hAccelTable, nullptr);
    EXPECT_EQ(keyboard->KeyList().GetCount(), 0);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].first, platform::toolkit::ToolkitString(XTP_IDS_CONFIRM_KEYBOARD));
    EXPECT_EQ(questions[0].second, static_cast<UINT>(MB_ICONWARNING | MB_YESNO));

    ASSERT_TRUE(sheet.SetActivePage(3));
    Picture(sheet, "options");
    // F1: the online manual.
    QTest::keyClick(keyboard->CommandList().GetWidget(), Qt::Key_F1);
  });
  // The F1 press goes to the command list of the keyboard page while the options page is the
  // active one. One entry means that it opened the manual once and that nothing else in the run
  // opened a target.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], CMainFrame::GetManualUrl().GetString());
}

TEST_F(ShellCommands, DropDownsInCustomiseModeShowThemselvesAndGoOnlyIntoMenus) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  CXTPToolBar* standard = bars->GetToolBar(257);
  ASSERT_NE(standard, nullptr);
  // Each of these controls is a placeholder that fills its pop-up with a list when the pop-up
  // opens. Two of them copy as themselves, while 33155 copies as a plain button.
  const struct {
    UINT id;
    CRuntimeClass* kind;
    CRuntimeClass* copyKind;  // what a copy is
  } cases[] = {
      {33103, RUNTIME_CLASS(CQNControlNewWindowList), RUNTIME_CLASS(CQNControlNewWindowList)},
      {33155, RUNTIME_CLASS(CQNControlToolButtons), RUNTIME_CLASS(CXTPControlButton)},
      {59392, RUNTIME_CLASS(CQNControlToolbarList), RUNTIME_CLASS(CQNControlToolbarList)},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(bars));
    std::unique_ptr<CXTPPopupBar> other(CXTPPopupBar::CreatePopupBar(bars));
    CXTPControl* placeholder = popup->GetControls()->AddFromId(static_cast<int>(c.id));
    ASSERT_NE(placeholder, nullptr) << c.id;
    ASSERT_TRUE(placeholder->IsKindOf(c.kind)) << c.id;
    // Opening adds the entries of the list beside the placeholder and hides it. Opening again in
    // customise mode takes them out, so that the placeholder is the one control left to drag.
    popup->PrepareToShow();
    ASSERT_GT(popup->GetControls()->GetCount(), 1) << c.id << ": the list";
    EXPECT_FALSE(placeholder->IsVisible());

    bars->SetCustomizeMode(TRUE);
    popup->PrepareToShow();
    EXPECT_EQ(popup->GetControls()->GetCount(), 1) << c.id << ": the placeholder alone";
    EXPECT_TRUE(placeholder->IsVisible()) << c.id;
    // The last argument asks for a copy. The toolbar refuses a move and the menu bar a copy, while
    // another pop-up takes the move.
    EXPECT_EQ(placeholder->OnCustomizeDragOver(standard, FALSE), DROPEFFECT_NONE) << c.id;
    EXPECT_EQ(placeholder->OnCustomizeDragOver(bars->GetMenuBar(), TRUE), DROPEFFECT_NONE) << c.id;
    EXPECT_EQ(placeholder->OnCustomizeDragOver(other.get(), FALSE), DROPEFFECT_MOVE) << c.id;
    const int buttons = standard->GetControls()->GetCount();
    // The drop itself must refuse too, not just the answer while dragging, and it must add nothing
    // to the bar.
    EXPECT_FALSE(bars->CustomizeDrop(placeholder, standard, 0, TRUE)) << c.id;
    EXPECT_EQ(standard->GetControls()->GetCount(), buttons);
    ASSERT_TRUE(bars->CustomizeDrop(placeholder, other.get(), -1, TRUE)) << c.id;
    ASSERT_EQ(other->GetControls()->GetCount(), 1);
    EXPECT_TRUE(other->GetControls()->GetAt(0)->IsKindOf(c.copyKind)) << c.id;
    // IsKindOf also accepts derived classes, so the exact class is compared as well: a copy of
    // 33155 must be a CXTPControlButton itself.
    EXPECT_EQ(other->GetControls()->GetAt(0)->GetRuntimeClass(), c.copyKind) << c.id;
    // The move goes in before the copy, so other now holds the moved control at 0 and the copy at
    // 1, and popup is left empty.
    ASSERT_TRUE(bars->CustomizeDrop(placeholder, other.get(), 0, FALSE)) << c.id << ": moved";
    EXPECT_EQ(popup->GetControls()->GetCount(), 0);
    ASSERT_EQ(other->GetControls()->GetCount(), 2);
    CXTPControl* moved = other->GetControls()->GetAt(0);
    EXPECT_TRUE(moved->IsKindOf(c.kind)) << c.id;

    // Out of the mode the moved placeholder lists again, once.
    bars->SetCustomizeMode(FALSE);
    // The copy is removed so that the entries counted below come from the moved control. Opening
    // twice checks that the placeholder stays hidden the second time too.
    other->GetControls()->Remove(1);
    other->PrepareToShow();
    other->PrepareToShow();
    EXPECT_FALSE(moved->IsVisible());
    EXPECT_GT(other->GetControls()->GetCount(), 1) << c.id;
  }
}

// A toolbar the user made, with a New Window drop-down in one of its
// pop-ups, comes back from the saved bars with the frame's own control.
TEST_F(ShellCommands, AUserToolbarComesBackWithItsDropDown) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  CXTPToolBar* mine = bars->AddCustomBar("Mine", XTP_ID_CUSTOM_TOOLBAR);
  auto* popup = static_cast<CXTPControlPopup*>(mine->GetControls()->Add(xtpControlPopup, 0));
  popup->SetCaption("Screens");
  ASSERT_NE(popup->GetCommandBar()->GetControls()->AddFromId(33103), nullptr);
  // Counted with the user's bar in place. As the bar is removed before the load, an equal count
  // afterwards shows that the load made it again.
  const int before = bars->GetCount();
  frame->SaveCommandBars("Test\\Bars");
  bars->Remove(mine);
  frame->LoadCommandBars("Test\\Bars");
  ASSERT_EQ(bars->GetCount(), before);
  CXTPToolBar* again = bars->GetToolBar(XTP_ID_CUSTOM_TOOLBAR);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsBuiltIn());
  EXPECT_EQ(again->GetTitle(), "Mine");
  auto* popupAgain = dynamic_cast<CXTPControlPopup*>(again->GetControls()->GetAt(0));
  ASSERT_NE(popupAgain, nullptr);
  CXTPPopupBar* list = popupAgain->GetCommandBar();
  ASSERT_EQ(list->GetControls()->GetCount(), 1);
  EXPECT_EQ(list->GetControls()->GetAt(0)->GetRuntimeClass(), RUNTIME_CLASS(CQNControlNewWindowList));
  list->PrepareToShow();
  int listed = 0;
  // Counting visible controls leaves out the hidden placeholder, so the sum is the number of
  // screens.
  for (int i = 0; i < list->GetControls()->GetCount(); ++i) listed += list->GetControls()->GetAt(i)->IsVisible() ? 1 : 0;
  EXPECT_EQ(listed, 4) << "it lists the four screens as it opens";
}

// The user's changes to the frame's own toolbars come back in the next
// frame, which makes its bars and loads the saved ones as it first shows; a
// bar the user left alone stays as the frame makes it.
TEST_F(ShellCommands, ChangesToTheFramesToolbarsComeBackInTheNextFrame) {
  // The order of the ids is part of each comparison; a missing bar gives an empty list instead of
  // a crash.
  auto ids = [](const CXTPToolBar* bar) {
    std::vector<int> list;
    for (int i = 0; bar && i < bar->GetControls()->GetCount(); ++i)
      list.push_back(bar->GetControls()->GetAt(i)->GetID());
    return list;
  };
  CXTPCommandBars* bars = frame->GetCommandBars();
  CXTPToolBar* standard = bars->GetToolBar(257);
  CXTPToolBar* help = bars->GetToolBar(268);
  CXTPToolBar* view = bars->GetToolBar(260);
  ASSERT_TRUE(standard && help && view);
  ASSERT_GE(standard->GetControls()->GetCount(), 3);
  const std::vector<int> made = ids(standard), helpMade = ids(help), viewMade = ids(view);
  bars->SetCustomizeMode(TRUE);
  // Take a, b, c as the first controls of the standard bar and v as the first of the view bar. The
  // move gives b, c, ..., a; the copy at 1 gives b, v, c, ..., a; the removal at 2 takes c out.
  // One bar thus gets a move, a copy and a removal.
  ASSERT_TRUE(bars->CustomizeDrop(standard->GetControls()->GetAt(0), standard, -1, FALSE));
  ASSERT_TRUE(bars->CustomizeDrop(view->GetControls()->GetAt(0), standard, 1, TRUE));
  ASSERT_TRUE(bars->CustomizeRemove(standard->GetControls()->GetAt(2)));
  bars->SetCustomizeMode(FALSE);
  const std::vector<int> changed = ids(standard);
  // Without a real change the comparison after the reload would prove nothing.
  ASSERT_NE(changed, made);
  // The name must be the one from which the next frame loads its bars, since this test does not
  // call LoadCommandBars itself.
  frame->SaveCommandBars("CommandBarsLayouts\\1.10\\CommandBars");

  frame->DestroyWindow();  // the frame deletes itself as its window goes
  frame = new CMainFrame;
  app->m_pMainWnd = frame;
  ASSERT_TRUE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW));
  frame->ShowWindowEX(SW_SHOWNORMAL);
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  // The earlier bar pointers belong to the destroyed frame, so the bars are fetched anew; the
  // orders to compare with were kept as plain numbers.
  bars = frame->GetCommandBars();
  ASSERT_NE(bars->GetToolBar(257), nullptr);
  EXPECT_EQ(ids(bars->GetToolBar(257)), changed) << "the same controls in the same order";
  EXPECT_TRUE(bars->GetToolBar(257)->IsCustomized());
  EXPECT_EQ(ids(bars->GetToolBar(260)), viewMade) << "a copy leaves its bar as the frame makes it";
  EXPECT_FALSE(bars->GetToolBar(260)->IsCustomized());
  EXPECT_EQ(ids(bars->GetToolBar(268)), helpMade);
  // The frame's own controls of the bar: the ones it made for their ids.
  for (int i = 0; i < bars->GetToolBar(257)->GetControls()->GetCount(); ++i)
    EXPECT_EQ(bars->GetToolBar(257)->GetControls()->GetAt(i)->GetCommandBars(), bars) << i;
  const fs::path picture = fs::path(QN_BIN_DIR).parent_path() / "OskavinPRO_customized_toolbar.png";
  EXPECT_TRUE(Widget()->grab().save(QString::fromStdString(picture.string())));
}

TEST_F(ShellCommands, RecentWorkspaceListCaptionsAndCustomiseMode) {
  CXTPCommandBars* bars = frame->GetCommandBars();
  std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(bars));
  std::unique_ptr<CXTPPopupBar> other(CXTPPopupBar::CreatePopupBar(bars));
  CXTPControl* placeholder = popup->GetControls()->AddFromId(57616);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_TRUE(placeholder->IsKindOf(RUNTIME_CLASS(CQNControlRecentWorkspaceList)));
  ASSERT_NE(app->m_pRecentFileList, nullptr);
  EXPECT_EQ(app->m_pRecentFileList->GetSize(), 4);
  // Only a workspace file joins the list; an empty list shows nothing.
  app->AddToRecentFileList((home->root / "none.qws").c_str());
  EXPECT_TRUE((*app->m_pRecentFileList)[0].IsEmpty());
  popup->PrepareToShow();
  EXPECT_FALSE(placeholder->IsVisible());
  EXPECT_EQ(popup->GetControls()->GetCount(), 1);

  // A longer list than the application keeps: numbers 1 to 9, then 0, 1, 2;
  // an ampersand of a name stays one.
  CRecentFileList longer(0, "Recent File List", "File%d", 12);
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) {
    CString path;
    path.Format("/data/R&D %02d.qws", i);
    longer[i] = path;
    CString caption;
    // The number is (i + 1) % 10: i = 8 gives 9, i = 9 gives 0 and i = 10 gives 1 again. The
    // ampersand of the name is doubled, as a single one would mark a shortcut letter.
    caption.Format("&%d /data/R&&D %02d.qws", (i + 1) % 10, i);
    expected.push_back(caption.GetString());
  }
  // The longer list lives on this test's stack, so the application's own list is kept here and put
  // back at the end.
  CRecentFileList* own = app->m_pRecentFileList;
  app->m_pRecentFileList = &longer;
  // The second opening must replace the entries of the first, not add twelve more.
  for (int opening = 0; opening < 2; ++opening) {
    popup->PrepareToShow();
    std::vector<std::string> captions;
    for (int i = 1; i < popup->GetControls()->GetCount(); ++i) {
      captions.push_back(popup->GetControls()->GetAt(i)->GetCaption());
      // Entry 1 has the placeholder's own id, 57616, and entry 12 has 57627.
      EXPECT_EQ(popup->GetControls()->GetAt(i)->GetID(), 57616 + i - 1);
    }
    EXPECT_EQ(captions, expected) << "opening " << opening;
  }
  EXPECT_FALSE(placeholder->IsVisible());
  EXPECT_FALSE(popup->GetControls()->GetAt(1)->GetBeginGroup()) << "the placeholder is first in its bar";

  // Customise mode: the placeholder alone, only into menus, copied as itself.
  bars->SetCustomizeMode(TRUE);
  popup->PrepareToShow();
  EXPECT_EQ(popup->GetControls()->GetCount(), 1);
  EXPECT_TRUE(placeholder->IsVisible());
  EXPECT_EQ(placeholder->OnCustomizeDragOver(bars->GetToolBar(257), FALSE), DROPEFFECT_NONE);
  EXPECT_EQ(placeholder->OnCustomizeDragOver(other.get(), TRUE), DROPEFFECT_COPY);
  ASSERT_TRUE(bars->CustomizeDrop(placeholder, other.get(), -1, TRUE));
  EXPECT_EQ(other->GetControls()->GetAt(0)->GetRuntimeClass(), RUNTIME_CLASS(CQNControlRecentWorkspaceList));
  bars->SetCustomizeMode(FALSE);
  app->m_pRecentFileList = own;
}
