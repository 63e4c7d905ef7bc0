// The command bars, panes, status bar, boxes and frames of the toolkit.
#include "toolkit_fixture.h"

#include <QAbstractItemView>

namespace {

using namespace toolkit_test;

TEST_F(Toolkit, ToolbarResourceGivesButtonsGroupsAndIcons) {
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  CXTPControls* controls = bar->GetControls();
  // The resource lists four entries, {100, 0, 101, 102}; the 0 makes no control but sets the group
  // mark of 101.
  ASSERT_EQ(controls->GetCount(), 3);
  EXPECT_EQ(controls->GetAt(0)->GetID(), 100);
  EXPECT_FALSE(controls->GetAt(0)->GetBeginGroup());
  EXPECT_TRUE(controls->GetAt(1)->GetBeginGroup()) << "the 0 id starts a group";
  EXPECT_EQ(controls->GetAt(1)->GetCaption(), "Save") << "caption is the tip of the id's string";
  EXPECT_EQ(controls->GetAt(2)->GetAction()->text(), "Print") << "the last button shows its caption too";
  ASSERT_NE(bar->GetOriginalControls(), nullptr);
  EXPECT_EQ(bar->GetOriginalControls()->GetCount(), 3);
  EXPECT_EQ(bar->GetIconWidth(), 16);
  // Icons are kept in the image manager of the command bars and found by command id, so the bar
  // itself is not asked.
  QImage save = bars.GetImageManager()->GetImage(101);
  ASSERT_FALSE(save.isNull());
  EXPECT_EQ(save.pixelColor(8, 8), QColor(Qt::green)) << "the second image belongs to the second button";
  // StripBytes paints a magenta corner of 2 by 2 pixels on each square, which makes (0, 0) the
  // masked pixel and (8, 8) a coloured one.
  EXPECT_EQ(save.pixelColor(0, 0).alpha(), 0) << "magenta is transparent";

  CXTPToolBar* big = bars.Add("Help", xtpBarLeft);
  ASSERT_TRUE(big->LoadToolBar(301));
  EXPECT_EQ(big->GetIconWidth(), 24);
  EXPECT_EQ(big->GetIconHeight(), 24);

  // A failed load does not mean an empty bar: with the bitmap missing, the one button of 302 has
  // been made although LoadToolBar returns FALSE. Only a complete load sets the original controls.
  struct Case {
    UINT id;
    BOOL icons;
    BOOL loads;
    int controls;
    bool original;
  } cases[] = {
      {999, TRUE, FALSE, 0, false},  // no resource
      {302, FALSE, TRUE, 1, true},   // no bitmap asked for
      {302, TRUE, FALSE, 1, false},  // bitmap missing: buttons, not original
  };
  for (const Case& c : cases) {
    // Each case gets a bar of its own, since a load into a used bar would mix its controls with
    // the earlier ones in the count.
    CXTPToolBar* other = bars.Add("Other", xtpBarTop);
    EXPECT_EQ(other->LoadToolBar(c.id, c.icons), c.loads) << c.id;
    EXPECT_EQ(other->GetControls()->GetCount(), c.controls) << c.id;
    EXPECT_EQ(other->GetOriginalControls() != nullptr, c.original) << c.id;
  }
}

// The buttons take the room the bars were laid out for: each is its icon
// and 7 pixels of edge wide, next to the one before it, at any icon size and
// after a change of style; buttons with an arrow or a text keep their room.
TEST_F(Toolkit, ButtonsAreTheirIconAndEdgeWideWithoutRoomBetween) {
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  // This button shares id 100 with the first button of the resource, so a search by id alone
  // cannot tell them apart; the check below looks for the one whose action has a menu.
  bar->GetControls()->Add(xtpControlSplitButtonPopup, 100);
  bar->GetControls()->Add(xtpControlButton, 103);  // no icon: its caption shows
  CXTPToolBar* big = bars.Add("Help", xtpBarTop);
  ASSERT_TRUE(big->LoadToolBar(301));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  // An ASSERT inside the lambda leaves only the lambda, which is why it returns nothing; the trace
  // names the round that failed.
  auto check = [&](const char* when, int icon) {
    SCOPED_TRACE(when);
    // Lets Qt carry out pending layout and style work before widths are read.
    QApplication::processEvents();
    QToolButton* save = ButtonOf(bar, 101);
    QToolButton* print = ButtonOf(bar, 102);
    ASSERT_TRUE(save && print);
    EXPECT_EQ(ButtonOf(bar, 100)->width(), icon + 7);
    EXPECT_EQ(save->width(), icon + 7);
    // QRect::right() is the last column inside the rectangle: a button 23 wide at 10 ends at 32,
    // and its neighbour starts at 33.
    EXPECT_EQ(print->geometry().left(), save->geometry().right() + 1) << "no room between buttons";
    QToolButton* split = nullptr;
    for (QToolButton* b : toolbar->findChildren<QToolButton*>())
      if (b->defaultAction() && b->defaultAction()->menu() && b->defaultAction()->data().toInt() == 100) split = b;
    ASSERT_NE(split, nullptr);
    EXPECT_GT(split->width(), icon + 7 + 4) << "the split button keeps its arrow";
    QToolButton* text = ButtonOf(bar, 103);
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text())) << "the caption keeps its room";
  };
  check("small icons", 16);
  EXPECT_EQ(ButtonOf(big, 103)->width(), 24 + 7);
  // A style sheet makes Qt polish the bar and its children again, which would bring back the
  // style's own margins if the widths were set only once.
  toolbar->setStyleSheet(QStringLiteral("QToolBar{background:#d4d0c8}"));
  check("after a change of style", 16);
  // The option has no effect on the widths until ApplyOptions. It doubles the icons and leaves the
  // edge at 7: 16 becomes 32, so 39 wide, and 24 becomes 48, so 55 wide.
  bars.GetCommandBarsOptions()->bLargeIcons = TRUE;
  bars.ApplyOptions();
  check("large icons", 32);
  EXPECT_EQ(ButtonOf(big, 103)->width(), 48 + 7);
}

TEST_F(Toolkit, OwnerSuppliesOrVetoesControlsAndHiddenOnesStayOut) {
  owner.supply[101] = [] {
    auto* combo = new CXTPControlComboBox;
    combo->AddString("USDJPY");
    return combo;
  };
  // Assigning nullptr stores an empty function under 102, which the Owner treats as a veto;
  // without an entry the toolkit would make its usual button.
  owner.supply[102] = nullptr;
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  CXTPControls* controls = bar->GetControls();
  ASSERT_EQ(controls->GetCount(), 2);
  EXPECT_EQ(controls->GetAt(1)->GetType(), xtpControlComboBox);
  // The supplied control was made without an id; loading gave it the id of the resource entry it
  // stands for.
  EXPECT_EQ(controls->GetAt(1)->GetID(), 101);
  EXPECT_EQ(controls->FindControl(102), nullptr) << "vetoed";

  frame.show();
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  int shown = int(toolbar->actions().size());
  controls->GetAt(0)->SetHideFlag(xtpHideCustomize, TRUE);
  // With 100 hidden, 101 is the first control shown and needs no separator before it, so two
  // actions go: the button and the separator. Clearing the same flag brings both back.
  EXPECT_EQ(int(toolbar->actions().size()), shown - 2)
      << "a hidden control leaves the widget, and the group mark before the next one with it";
  EXPECT_EQ(controls->GetCount(), 2) << "but stays among the controls";
  controls->GetAt(0)->SetHideFlag(xtpHideCustomize, FALSE);
  EXPECT_EQ(int(toolbar->actions().size()), shown);
}

TEST_F(Toolkit, ClicksBecomeCommandsAndUpdateSetsState) {
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  bar->GetControls()->FindControl(102)->SetFlags(xtpFlagManualUpdate);
  // The handler is called for each control that takes part in the update: it disables 101 alone
  // and checks 100 alone, so that both states can be told from their defaults.
  bars.SetUpdateHandler([](CXTPControl& control) {
    control.SetEnabled(control.GetID() != 101);
    control.SetChecked(control.GetID() == 100);
  });
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  bars.UpdateCommandBars();
  EXPECT_FALSE(bar->GetControls()->FindControl(101)->GetAction()->isEnabled());
  EXPECT_TRUE(bar->GetControls()->FindControl(100)->GetAction()->isChecked());
  EXPECT_TRUE(bar->GetControls()->FindControl(102)->GetEnabled()) << "manual update is left alone";

  QTest::mouseClick(ButtonOf(bar, 100), Qt::LeftButton);
  QTest::mouseClick(ButtonOf(bar, 101), Qt::LeftButton);  // disabled: nothing
  QTest::mouseClick(ButtonOf(bar, 102), Qt::LeftButton);
  // Runs events still waiting, so that commands the clicks posted have reached the owner before
  // they are compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(owner.commands, (std::vector<UINT>{100, 102}));
  // Qt flips a checkable action when it is clicked. The update had checked 100, so after the click
  // the check must have been put back.
  EXPECT_TRUE(bar->GetControls()->FindControl(100)->GetAction()->isChecked()) << "a click leaves the check to update";
}

// A placeholder that lists entries after itself each time its pop-up
// opens, as window lists and recent-file lists do.
struct ListPlaceholder : CXTPControlButton {
  void OnCalcDynamicSize(DWORD) override {
    CXTPControls* controls = GetControls();
    // Looks at the place right after the placeholder on each turn, because Remove moves the later
    // controls up by one. The loop ends at the first id outside 500 to 599 or, with a null
    // control, at the end of the bar.
    while (CXTPControl* next = controls->GetAt(GetIndex() + 1)) {
      if (next->GetID() < 500 || next->GetID() > 599) break;
      controls->Remove(next);
    }
    // The placeholder only marks the position of the list, so it hides itself and leaves its
    // entries to be seen.
    SetHideFlag(xtpHideGeneric, TRUE);
    // Adding i to the position keeps the entries in order: with the placeholder at index 1, ids
    // 500 and 501 go to indexes 2 and 3, ahead of the command that followed it.
    for (int i = 0; i < entries; ++i)
      controls->Add(xtpControlButton, 500 + i, {}, GetIndex() + 1 + i)->SetCaption("entry");
  }
  int entries = 2;
};

TEST_F(Toolkit, MenuBarFromLoaderWithDynamicPopup) {
  ListPlaceholder* placeholder = nullptr;
  // The loader is static and captures locals of this case by reference, so it has to be replaced
  // before the case ends; the last line does that.
  CXTPCommandBars::SetMenuLoader([&](UINT id, CXTPControls* into) {
    if (id != 100) return false;
    auto* file = static_cast<CXTPControlPopup*>(into->Add(xtpControlPopup, 0));
    file->SetCaption("&File");
    CXTPControls* items = file->GetCommandBar()->GetControls();
    items->AddFromId(100);
    placeholder = static_cast<ListPlaceholder*>(items->Add(new ListPlaceholder, 33103));
    // No string is registered for this id, so its caption is empty; that is the "" at the end of
    // the expected texts.
    items->Add(xtpControlButton, 57665)->SetBeginGroup(TRUE);
    return true;
  });
  EXPECT_EQ(bars.SetMenu("Main", 999), nullptr) << "the loader refuses";
  CXTPMenuBar* menu = bars.SetMenu(Utf8("メインメニュー"), 100);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(bars.GetMenuBar(), menu);
  EXPECT_EQ(frame.menuBar(), menu->GetWidget());
  auto* file = static_cast<CXTPControlPopup*>(menu->GetControls()->GetAt(0));
  CXTPPopupBar* popup = file->GetCommandBar();
  EXPECT_EQ(popup->GetCommandBars(), &bars);
  // The first opening adds the two entries, the second has to remove them before adding them
  // again. The five controls are Open, the hidden placeholder, two entries and 57665.
  for (int round = 0; round < 2; ++round) {
    popup->PrepareToShow();
    EXPECT_EQ(popup->GetControls()->GetCount(), 5) << "no duplicates after round " << round;
  }
  QMenu* qmenu = popup->GetMenu();
  QStringList texts;
  for (QAction* action : qmenu->actions()) texts << (action->isSeparator() ? "-" : action->text());
  // The Qt menu leaves out the hidden placeholder and turns the group mark of 57665 into a
  // separator action, so five controls also give five actions, but not the same five.
  EXPECT_EQ(texts, (QStringList{"Open", "entry", "entry", "-", ""})) << texts.join('|').toStdString();
  placeholder->entries = 0;
  popup->PrepareToShow();
  // With no entries left, Open, the placeholder and 57665 remain: the old entries are removed even
  // when none replace them.
  EXPECT_EQ(popup->GetControls()->GetCount(), 3);
  CXTPCommandBars::SetMenuLoader({});
}

TEST_F(Toolkit, ToolbarsPopupListsCloseableBarsAndToggles) {
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  standard->LoadToolBar(300);
  CXTPToolBar* help = bars.Add("Help", xtpBarTop);
  help->LoadToolBar(302, FALSE);
  help->SetCloseable(FALSE);
  // The pop-up is made for the caller, who owns it; the unique_ptr deletes it at the end of the
  // case.
  std::unique_ptr<CXTPPopupBar> popup(bars.GetToolbarsPopup());
  ASSERT_EQ(popup->GetControls()->GetCount(), 1);
  CXTPControl* toggle = popup->GetControls()->GetAt(0);
  EXPECT_EQ(toggle->GetCaption(), "Standard");
  EXPECT_TRUE(toggle->GetChecked());
  // Executing the entry works on the bar itself: the entry was checked because the bar was
  // visible, so one execution hides it.
  toggle->OnExecute();
  EXPECT_FALSE(standard->IsVisible());
}

TEST_F(Toolkit, BarLayoutSurvivesInTheRegistry) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  standard->LoadToolBar(300);
  CXTPToolBar* help = bars.Add("Help", xtpBarTop);
  help->LoadToolBar(301);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_FALSE(bars.LoadBarState("CommandBarsLayouts\\1.10\\CommandBars")) << "nothing saved yet";
  // Moved through Qt, as a drag by the user would do, and not through the toolkit. Saving
  // therefore has to read the area from the frame, not from the position given to Add.
  frame.addToolBar(Qt::LeftToolBarArea, static_cast<QToolBar*>(help->GetWidget()));
  standard->SetVisible(FALSE);
  ASSERT_TRUE(bars.SaveBarState("CommandBarsLayouts\\1.10\\CommandBars"));

  // Both changes are undone before loading; otherwise the expectations below would hold even if
  // LoadBarState did nothing.
  frame.addToolBar(Qt::TopToolBarArea, static_cast<QToolBar*>(help->GetWidget()));
  standard->SetVisible(TRUE);
  ASSERT_TRUE(bars.LoadBarState("CommandBarsLayouts\\1.10\\CommandBars"));
  EXPECT_EQ(frame.toolBarArea(static_cast<QToolBar*>(help->GetWidget())), Qt::LeftToolBarArea);
  EXPECT_FALSE(standard->IsVisible());

  CXTPWindowPos pos;
  frame.setGeometry(40, 50, 640, 400);
  ASSERT_TRUE(pos.SaveWindowPos(&frame));
  // A different size, so that 640 by 400 can only come from the saved position.
  frame.setGeometry(0, 0, 300, 200);
  ASSERT_TRUE(pos.LoadWindowPos(&frame));
  EXPECT_EQ(frame.geometry().size(), QSize(640, 400));
  EXPECT_EQ(pos.ShowCommand(), 1);
}

TEST_F(Toolkit, DockCommandBarPutsABarBesideAReference) {
  std::map<std::string, CXTPToolBar*> bar;
  for (const char* title : {"A", "B", "C", "D"}) {
    bar[title] = bars.Add(title, xtpBarTop);
    bar[title]->LoadToolBar(300);
  }
  for (const char* title : {"L1", "L2", "L3"}) {
    bar[title] = bars.Add(title, xtpBarLeft);
    bar[title]->LoadToolBar(301);
  }
  bars.RecalcFrameLayout();
  // RecalcFrameLayout has to place the bars without a visible window, since the rectangles used
  // from here on are read from that layout.
  ASSERT_EQ(Rows(bars, Qt::TopToolBarArea), std::vector<std::string>{"A B C D"}) << "the frame is not shown yet";
  // Beside a bar of a row: its rectangle moved right by its width; beside
  // a bar of a side: moved down by its height.
  auto beside = [&](const char* what, const char* reference) {
    // The previous docking moved the bars, so the layout is brought up to date before the
    // reference's rectangle is read.
    bars.RecalcFrameLayout();
    RECT r;
    bar[reference]->GetWindowRect(&r);
    const bool side = bar[reference]->GetPosition() == xtpBarLeft || bar[reference]->GetPosition() == xtpBarRight;
    const int dx = side ? 0 : r.right - r.left;
    const int dy = side ? r.bottom - r.top : 0;
    // The rectangle has the size of the reference, not of the bar being moved. A reference from 0
    // to 80 in a row gives 80 to 160, which is where its right neighbour begins.
    RECT moved{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    return bars.DockCommandBar(bar[what], &moved, bar[reference]->GetPosition());
  };
  // The rectangle right of A lies where B starts, so D is put before B and the bars behind it move
  // along.
  EXPECT_TRUE(beside("D", "A"));
  EXPECT_EQ(Rows(bars, Qt::TopToolBarArea), std::vector<std::string>{"A D B C"});
  EXPECT_TRUE(beside("A", "C")) << "to the row's end";
  EXPECT_EQ(Rows(bars, Qt::TopToolBarArea), std::vector<std::string>{"D B C A"});
  EXPECT_TRUE(beside("L3", "L1"));
  EXPECT_EQ(Rows(bars, Qt::LeftToolBarArea), std::vector<std::string>{"L1 L3 L2"});
  EXPECT_TRUE(beside("B", "L3")) << "from a row into a column";
  // The position passed to DockCommandBar is that of the reference, so B leaves the top row and
  // takes the side of L3.
  EXPECT_EQ(bar["B"]->GetPosition(), xtpBarLeft);
  EXPECT_EQ(Rows(bars, Qt::LeftToolBarArea), std::vector<std::string>{"L1 L3 B L2"});
  EXPECT_EQ(Rows(bars, Qt::TopToolBarArea), std::vector<std::string>{"D C A"});

  // Below every row: a new row of its own.
  RECT below;
  bar["D"]->GetWindowRect(&below);
  // Two hundred pixels down lies beyond the rows in the top area. The bar then gets a new row,
  // where a rectangle within a row would have put it among that row's bars.
  below.top += 200;
  below.bottom += 200;
  EXPECT_TRUE(bars.DockCommandBar(bar["A"], &below, xtpBarTop));
  EXPECT_EQ(Rows(bars, Qt::TopToolBarArea), (std::vector<std::string>{"D C", "A"}));

  // A hidden bar is placed but stays hidden.
  bar["C"]->SetVisible(FALSE);
  // C has to report success and take its new place without being shown by the docking.
  EXPECT_TRUE(beside("C", "D"));
  EXPECT_TRUE(bar["C"]->PeekWidget()->isHidden());

  // Refused input returns FALSE: a null bar, a null rectangle, a floating position, and last a set
  // of bars that was never attached to a frame.
  EXPECT_FALSE(bars.DockCommandBar(nullptr, &below, xtpBarTop));
  EXPECT_FALSE(bars.DockCommandBar(bar["A"], nullptr, xtpBarTop));
  EXPECT_FALSE(bars.DockCommandBar(bar["A"], &below, xtpBarFloating));
  CXTPCommandBars loose;
  CXTPToolBar* unplaced = loose.Add("loose", xtpBarTop);
  EXPECT_FALSE(loose.DockCommandBar(unplaced, &below, xtpBarTop)) << "no frame";
}

TEST_F(Toolkit, DockingPanesAttachOnShowRefuseTopAndKeepLayout) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  CXTPDockingPaneManager panes;
  // A refused installation leaves the manager usable: the next line installs the same object on a
  // real frame.
  ASSERT_FALSE(panes.InstallDockingPanes(nullptr, owner.hwnd));
  ASSERT_TRUE(panes.InstallDockingPanes(&frame, owner.hwnd));
  EXPECT_FALSE(panes.LoadState("DockingPanes_1.10"));
  CXTPDockingPane* pane = panes.CreatePane(432, QRect(0, 0, 100, 120), xtpPaneDockLeft);
  ASSERT_NE(pane, nullptr);
  pane->SetTitle("Shortcuts");
  // The Owner answered this notice by attaching a label, which is why the pane has a child
  // although the case attached none. The frame has not been shown at this point.
  EXPECT_EQ(owner.paneNotices, (std::vector<int>{1})) << "asked for the child before showing";
  ASSERT_NE(pane->GetChild(), nullptr);
  EXPECT_EQ(frame.dockWidgetArea(pane->GetDockWidget()), Qt::LeftDockWidgetArea);

  // The user drags it to the top: the owner refuses and it goes back.
  frame.addDockWidget(Qt::TopDockWidgetArea, pane->GetDockWidget());
  // The Owner sets bCancel for the top and bottom sides. The dock widget had already moved in Qt,
  // so refusing means putting it back to the left.
  EXPECT_EQ(frame.dockWidgetArea(pane->GetDockWidget()), Qt::LeftDockWidgetArea);
  frame.addDockWidget(Qt::RightDockWidgetArea, pane->GetDockWidget());
  EXPECT_EQ(pane->GetDirection(), xtpPaneDockRight);

  panes.FloatPane(pane, QRect(10, 10, 150, 200));
  EXPECT_TRUE(pane->IsFloating());
  ASSERT_TRUE(panes.SaveState("DockingPanes_1.10"));

  // The second frame and manager share nothing with the first but the registry, so the pane, its
  // title and its state below come from what SaveState wrote. The frame is declared first and so
  // outlives its manager.
  QMainWindow other;
  CXTPDockingPaneManager restored;
  restored.InstallDockingPanes(&other, owner.hwnd);
  ASSERT_TRUE(restored.LoadState("DockingPanes_1.10"));
  CXTPDockingPane* back = restored.FindPane(432);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTitle(), "Shortcuts");
  EXPECT_TRUE(back->IsFloating());
  // A floating pane still remembers the side it was last docked at, here the right, not the left
  // it was created with.
  EXPECT_EQ(back->GetDirection(), xtpPaneDockRight);
}

// A docked pane opens at the width it was made with, even when its caption
// needs more: the caption is shortened, the pane is not widened.
TEST_F(Toolkit, APaneOpensAtItsWidthWhateverItsCaption) {
  CXTPDockingPaneManager panes;
  ASSERT_TRUE(panes.InstallDockingPanes(&frame, owner.hwnd));
  CXTPDockingPane* pane = panes.CreatePane(432, QRect(0, 0, 100, 120), xtpPaneDockLeft);
  ASSERT_NE(pane, nullptr);
  pane->SetTitle(Utf8("ショートカットバー"));
  // A central widget takes up the rest of the frame; the dock is then not stretched to fill it and
  // its width can be compared.
  frame.setCentralWidget(new QLabel);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  QApplication::processEvents();
  QDockWidget* dock = pane->GetDockWidget();
  ASSERT_GT(dock->fontMetrics().horizontalAdvance(QString::fromUtf8("ショートカットバー")), 60);
  EXPECT_EQ(dock->width(), 100);
}

// A status bar whose panes are made when it is created.
struct TestStatusBar : CXTPStatusBar {
  // Runs inside Create, when the bar's widget exists and can be the parent of the button.
  // Returning FALSE makes Create fail.
  BOOL OnCreate() override {
    static const UINT indicators[] = {0};
    if (!SetIndicators(indicators, 1)) return FALSE;
    if (!alert.Create(Utf8("アラート"), GetWidget(), 33032)) return FALSE;
    alert.SetClickHandler([this](UINT id) { OnCommand(id); });
    int cx = 0, cy = 0;
    alert.GetTextExtent(alert.GetWindowText(), &cx, &cy);
    // The pane is added before its width is set: CommandToIndex gives -1 for an id without a pane.
    AddIndicator(33032, 1);
    // The pane is as wide as the button's text plus its border gap, so it follows the font instead
    // of a fixed number.
    SetPaneWidth(CommandToIndex(33032), cx + alert.GetBorderGap());
    FindPane(33032)->SetControl(alert.GetWidget());
    FindPane(33032)->SetCustomizationVisible(FALSE);
    AddIndicator(33031, 2);
    SetPaneText(CommandToIndex(33031), "2026/12/27 05:00:00");
    SetMinHeight(cy + 2 * alert.GetBorderGap());
    // The switch is read last, when the panes and the button have been made, so a failing Create
    // has a finished bar to take down again.
    return !fail;
  }
  // Records the id and then calls the base class, which passes the command on to the owner;
  // without that call the owner would hear nothing.
  void OnCommand(UINT id) override {
    commands.push_back(id);
    CXTPStatusBar::OnCommand(id);
  }
  CXTButton alert;
  std::vector<UINT> commands;
  bool fail = false;
};

TEST_F(Toolkit, StatusBarPanesAndTheirButtons) {
  TestStatusBar failing;
  // Set before Create, because OnCreate reads it during that call.
  failing.fail = true;
  EXPECT_FALSE(failing.Create(&frame, owner.hwnd));
  EXPECT_FALSE(failing.IsWindow());

  TestStatusBar status;
  ASSERT_TRUE(status.Create(&frame, owner.hwnd));
  EXPECT_EQ(status.GetPaneCount(), 3);
  EXPECT_EQ(status.CommandToIndex(0), 0);
  EXPECT_EQ(status.CommandToIndex(33032), 1);
  EXPECT_EQ(status.CommandToIndex(33031), 2);
  EXPECT_EQ(status.CommandToIndex(4711), -1);
  EXPECT_EQ(status.GetPaneText(2), "2026/12/27 05:00:00");
  EXPECT_FALSE(status.FindPane(33032)->GetCustomizationVisible());
  EXPECT_GT(status.GetMinHeight(), 0);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // The click goes from the button to its handler, then to OnCommand, which records the id, and
  // through the base class to the owner. The one click is therefore expected in both lists, once
  // in each.
  QTest::mouseClick(status.alert.GetWidget(), Qt::LeftButton);
  EXPECT_EQ(status.commands, (std::vector<UINT>{33032}));
  EXPECT_EQ(owner.commands, (std::vector<UINT>{33032}));
}

// The outlook bar's large icons: the 32-pixel images of bitmap 207.
HIMAGELIST LargeIcons() {
  // Makes room for two images, the number in the strip of 64 by 32. The caller owns the list and
  // destroys it.
  HIMAGELIST large = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 2, 0);
  platform::ResourceBytes bytes = platform::toolkit::FindChainResource(platform::toolkit::kBitmapType, 207);
  HBITMAP bitmap = platform::LoadDIB(bytes.data, bytes.size);
  ImageList_AddMasked(large, bitmap, RGB(255, 0, 255));
  // The image list keeps its own copy of the pixels, so the bitmap can go at once.
  DeleteObject(bitmap);
  return large;
}

TEST_F(Toolkit, OutlookBarFoldersItemsAndClicks) {
  HIMAGELIST large = LargeIcons();

  CXTOutBarCtrl outbar;
  ASSERT_TRUE(outbar.Create(0x340, nullptr, 442, owner.hwnd));
  outbar.SetImageList(large, OBS_XT_LARGEICON);
  int charts = outbar.AddFolder(Utf8("チャート"), 0);
  int tools = outbar.AddFolder("Tools", 0);
  outbar.InsertItem(charts, 0, "Chart", 0, 7);
  outbar.InsertItem(charts, 1, "Quote", 1, 8);
  outbar.InsertItem(tools, 0, "Editor", 0, 9);
  EXPECT_EQ(outbar.GetFolderCount(), 2);
  EXPECT_EQ(outbar.GetItemCount(charts), 2);
  // GetItemData takes no folder and reads the selected one. That is the first folder here, whose
  // second item holds 8; the tools folder has a single item.
  EXPECT_EQ(outbar.GetItemData(1), 8u);

  outbar.GetWidget()->resize(110, 300);
  outbar.GetWidget()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(outbar.GetWidget()));
  auto* list = outbar.GetWidget()->findChild<QListWidget*>("Items");
  ASSERT_NE(list, nullptr);
  // visualItemRect is given in the coordinates of the viewport, so the click is sent to the
  // viewport and not to the list.
  QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  QCoreApplication::processEvents();
  EXPECT_EQ(owner.outbar, (std::vector<std::pair<int, int>>{{int(OBN_XT_ITEMCLICK), 1}}));

  outbar.SetSelFolder(tools);
  // Index 0 now means the tools folder: 9 where the charts folder has 7.
  EXPECT_EQ(outbar.GetItemData(0), 9u);
  outbar.RemoveAllItems(tools);
  outbar.RemoveFolder(tools);
  EXPECT_EQ(outbar.GetFolderCount(), 1);
  // The removed folder was the selected one; the selection falls back to the folder that is left.
  EXPECT_EQ(outbar.GetSelFolder(), 0);
  ImageList_Destroy(large);
}

// A label wider than the bar wraps under its icon instead of ending in an
// ellipsis: every cell holds its icon and its label's wrapped lines, the
// cells lie one under the other within the bar.
TEST_F(Toolkit, OutlookBarLabelsWrapWithinTheBar) {
  HIMAGELIST large = LargeIcons();
  struct Case {
    std::vector<const char*> labels;
  } cases[] = {
      {{"チャート分析", "一目チャート"}},
      {{"チャート分析", "ローソク足パターン", "マーケットスキャナー"}},
      {{"Chart", "Strategy performance report"}},
  };
  for (const Case& c : cases) {
    CXTOutBarCtrl outbar;
    ASSERT_TRUE(outbar.Create(0x340, nullptr, 442, owner.hwnd));
    outbar.SetImageList(large, OBS_XT_LARGEICON);
    const int folder = outbar.AddFolder(Utf8("ツール"), 0);
    // Index -1 appends, so the items keep the order of the labels.
    for (const char* label : c.labels) outbar.InsertItem(folder, -1, Utf8(label), 0, 0);
    outbar.GetWidget()->resize(100, 400);
    outbar.GetWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(outbar.GetWidget()));
    auto* list = outbar.GetWidget()->findChild<QListWidget*>("Items");
    ASSERT_NE(list, nullptr);
    const QFontMetrics metrics(list->font());
    int bottom = 0;
    for (int row = 0; row < list->count(); ++row) {
      const QString text = list->item(row)->text();
      const QRect cell = list->visualItemRect(list->item(row));
      // Measures the label as wrapped text in the width of the cell less 6 pixels. The height of
      // 1000 is only a limit large enough not to cut the lines.
      const QRect label = metrics.boundingRect(QRect(0, 0, cell.width() - 6, 1000),
                                               Qt::AlignHCenter | Qt::TextWordWrap, text);
      EXPECT_LE(label.width(), cell.width()) << text.toStdString();
      EXPECT_GE(cell.height(), list->iconSize().height() + label.height()) << text.toStdString();
      EXPECT_LE(cell.right(), list->viewport()->width()) << text.toStdString();
      EXPECT_GE(cell.top(), bottom) << text.toStdString() << " overlaps the cell above";
      // QRect::bottom() is the last row inside the cell: a cell 60 high at 0 ends at 59, and the
      // next may start at 60.
      bottom = cell.bottom() + 1;
    }
  }
  ImageList_Destroy(large);
}

TEST_F(Toolkit, TabControlSelectsAndNotifies) {
  CXTPTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(&frame, 464));
  std::vector<int> changes;
  tabs.InsertItem(0, "Workspace");
  tabs.InsertItem(1, Utf8("ワークスペース2"));
  tabs.SetItemData(1, 42);
  // Set after the tabs were inserted, so a selection change caused by the first insertion is not
  // recorded.
  tabs.SetSelChangeHandler([&](int index) { changes.push_back(index); });
  // SetCurSel returns the previous selection. It was 0, since the first tab inserted became the
  // current one.
  EXPECT_EQ(tabs.SetCurSel(1), 0);
  EXPECT_EQ(tabs.GetCurSel(), 1);
  EXPECT_EQ(tabs.GetItemText(1), Utf8("ワークスペース2"));
  EXPECT_EQ(tabs.GetItemData(1), 42u);
  EXPECT_FALSE(tabs.DeleteItem(5));
  EXPECT_TRUE(tabs.DeleteItem(0));
  EXPECT_EQ(tabs.GetItemCount(), 1);
  // Looks at the first change only, so whatever deleting a tab reports does not matter here.
  EXPECT_EQ(changes.front(), 1);
}

TEST_F(Toolkit, ClonedToolbarKeepsControlsAndIds) {
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  // The copy belongs to the caller and is on no frame; its id, controls and group marks have to
  // come from the bar it was cloned from.
  std::unique_ptr<CXTPCommandBar> copy(bar->Clone(TRUE));
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CXTPToolBar)));
  EXPECT_EQ(copy->GetBarID(), 300u);
  ASSERT_EQ(copy->GetControls()->GetCount(), 3);
  EXPECT_TRUE(copy->GetControls()->GetAt(1)->GetBeginGroup());
}


// A box's open list is as wide as its longest entry, however narrow the box
// is on the bar, and the box keeps its width.
TEST_F(Toolkit, ABoxsOpenListFitsItsLongestEntry) {
  const QString longest = QString::fromUtf8("1 ティック - 1000 本 (2024/01/02 から)");
  CXTPToolBar* bar = bars.Add("Chart", xtpBarTop);
  auto* combo = static_cast<CXTPControlComboBox*>(bar->GetControls()->Add(xtpControlComboBox, 134));
  combo->SetWidth(135);
  combo->SetDropDownListStyle(TRUE);
  for (const QString& entry : {QString::fromUtf8("1 分足 - 1 日"), longest, QString::fromUtf8("1 日足 - 1 年")})
    combo->AddString(platform::ToSjis(entry));
  combo->SetCurSel(0);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  auto* box = qobject_cast<QComboBox*>(toolbar->widgetForAction(combo->GetAction()));
  ASSERT_NE(box, nullptr);
  box->showPopup();
  QAbstractItemView* list = box->view();
  // The open list lives in a window of its own. Its viewport has its final width only once that
  // window is on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  const int text = list->fontMetrics().horizontalAdvance(longest);
  // Guards the premise: with a font in which the entry fits into 135 pixels, the next check would
  // prove nothing.
  ASSERT_GT(text, 135) << "the entry is wider than the box";
  EXPECT_GE(list->viewport()->width(), text) << "the whole entry shows";
  EXPECT_EQ(box->width(), 135) << "the box keeps its width on the bar";
  box->hidePopup();
}

// A combo or edit box tells the owner which control executed before its
// command; a button sends the command alone.
TEST_F(Toolkit, BoxesNotifyTheOwnerBeforeTheirCommand) {
  owner.supply[101] = [] {
    auto* combo = new CXTPControlComboBox;
    combo->AddString("USDJPY");
    combo->AddString("EURJPY");
    return combo;
  };
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  CXTPControl* edit = bar->GetControls()->Add(xtpControlEdit, 555);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  CXTPControl* combo = bar->GetControls()->FindControl(101);
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  auto* box = qobject_cast<QComboBox*>(toolbar->widgetForAction(combo->GetAction()));
  ASSERT_NE(box, nullptr);
  // Qt emits activated only for a choice by the user, not when the program sets the index, so the
  // signal is sent by hand.
  Q_EMIT box->activated(1);  // the user chose the second entry
  bar->GetControls()->FindControl(100)->OnExecute();
  edit->OnExecute();
  using Notice = Owner::Notice;
  // The leading 100 is the notification code, not the button's id. Button 100 was executed between
  // the two boxes and leaves no notice, only a command.
  EXPECT_EQ(owner.notices, (std::vector<Notice>{{100, 101, 101, combo}, {100, 555, 555, edit}}));
  EXPECT_EQ(owner.commands, (std::vector<UINT>{101, 100, 555}));
  EXPECT_EQ(static_cast<CXTPControlComboBox*>(combo)->GetCurSel(), 1);
}

// A choice in a box's list whose command refills the box (as the chart bar
// refills its lists from the chart) rebuilds the bar while Qt is still
// inside the box's signals: the box stays until they have returned, and the
// bar shows the refilled box.
TEST_F(Toolkit, AChoiceWhoseCommandRebuildsTheBarOutlivesTheBoxSignals) {
  struct Refilling : CXTPControlComboBox {
    void OnExecute() override {
      // The base class runs first and sends the command; AddString then changes the list, and the
      // bar is rebuilt with the key press still on the stack.
      CXTPControlComboBox::OnExecute();
      AddString("CHFJPY");
    }
  };
  owner.supply[101] = [] {
    auto* combo = new Refilling;
    combo->AddString("USDJPY");
    combo->AddString("EURJPY");
    combo->SetCurSel(0);
    return combo;
  };
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  CXTPControl* combo = bar->GetControls()->FindControl(101);
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  auto* box = qobject_cast<QComboBox*>(toolbar->widgetForAction(combo->GetAction()));
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);  // the next entry, chosen at once
  // Lets the work put off until the signals had returned take place, including the removal of the
  // old box.
  QApplication::processEvents();
  EXPECT_EQ(static_cast<CXTPControlComboBox*>(combo)->GetCurSel(), 1);
  EXPECT_EQ(owner.commands, (std::vector<UINT>{101}));
  // The widget is looked up again, since the earlier pointer may belong to the box that was
  // replaced. The new one holds the two first entries and CHFJPY, with the choice still at 1.
  auto* shown = qobject_cast<QComboBox*>(toolbar->widgetForAction(combo->GetAction()));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->count(), 3);
  EXPECT_EQ(shown->currentIndex(), 1);
}

// Each arrow key on a box whose choice rebuilds the bar goes on to the
// rebuilt box: the keyboard stays with the box, so every press moves the
// choice one entry further (and runs its command).
TEST_F(Toolkit, ArrowKeysGoOnToTheRebuiltBox) {
  struct Refilling : CXTPControlComboBox {
    void OnExecute() override {
      CXTPControlComboBox::OnExecute();
      SetEditText(GetLBText(GetCurSel()));  // the bar is rebuilt
    }
  };
  // Both styles are tried because the keyboard can sit in different widgets: an editable box has a
  // line edit that takes the focus.
  for (BOOL editable : {FALSE, TRUE}) {
    owner.supply[101] = [editable] {
      auto* combo = new Refilling;
      combo->SetDropDownListStyle(editable);
      for (const char* pair : {"USDJPY", "EURJPY", "EURUSD", "GBPJPY"}) combo->AddString(pair);
      combo->SetCurSel(0);
      return combo;
    };
    CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
    ASSERT_TRUE(bar->LoadToolBar(300));
    frame.show();
    frame.activateWindow();
    // Qt gives the keyboard focus only within the active window, so being visible is not enough
    // here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* combo = static_cast<CXTPControlComboBox*>(bar->GetControls()->FindControl(101));
    for (int downs : {1, 2, 3}) {
      owner.commands.clear();
      // Goes back to the first entry after the commands were cleared. The exact count below
      // therefore also shows that selecting by program sends no command.
      combo->SetCurSel(0);
      QApplication::processEvents();
      auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
      QWidget* box = toolbar->widgetForAction(combo->GetAction());
      ASSERT_NE(box, nullptr);
      box->setFocus();
      for (int i = 0; i < downs; ++i) {
        // The key goes to whatever has the focus at that moment, as it would for a user. A rebuild
        // that lost the focus leaves none, or sends the next key elsewhere, and the count falls
        // short.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << downs << " keys, editable " << editable;
        QTest::keyClick(focus, Qt::Key_Down);
        QApplication::processEvents();
      }
      // One press is one entry: starting from 0, three presses end at index 3, the last of the
      // four pairs.
      EXPECT_EQ(combo->GetCurSel(), downs) << "editable " << editable;
      EXPECT_EQ(owner.commands, std::vector<UINT>(static_cast<size_t>(downs), 101u)) << "editable " << editable;
    }
    // Takes the bar away so that the round for the other style starts with a fresh bar and a box
    // from its own factory.
    bars.Remove(bar);
  }
}

// Entries put in anywhere keep their values beside them; the selection
// stays on its entry; the shown box lists what the control holds.
TEST_F(Toolkit, ComboEntriesInsertedAndTheirValues) {
  using Items = std::vector<std::string>;
  struct Case {
    int index;
    int placed;
    Items after;
    int selected;  // after selecting "B" first
  };
  // B starts at index 1. X put in at 0 or 1 stands before B and moves the selection to 2; from 2
  // on it stands behind and the selection stays. Both -1 and 9 append at 3, while -2 is refused
  // with -1 and changes nothing.
  const Case cases[] = {
      {0, 0, {"X", "A", "B", "C"}, 2},  {1, 1, {"A", "X", "B", "C"}, 2}, {2, 2, {"A", "B", "X", "C"}, 1},
      {3, 3, {"A", "B", "C", "X"}, 1},  {-1, 3, {"A", "B", "C", "X"}, 1}, {9, 3, {"A", "B", "C", "X"}, 1},
      {-2, -1, {"A", "B", "C"}, 1},
  };
  for (const Case& c : cases) {
    CXTPControlComboBox combo;
    // Each entry gets its own letter as value, so a value that slipped to a neighbour shows up.
    // AddString returns the index that SetItemData needs.
    for (const char* text : {"A", "B", "C"}) combo.SetItemData(combo.AddString(text), text[0]);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.InsertString(c.index, "X"), c.placed) << c.index;
    Items items;
    for (int i = 0; i < combo.GetCount(); ++i) items.push_back(combo.GetLBText(i));
    EXPECT_EQ(items, c.after) << c.index;
    EXPECT_EQ(combo.GetCurSel(), c.selected) << c.index;
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), "B") << c.index;
    for (int i = 0; i < combo.GetCount(); ++i) {
      const std::string& text = items[static_cast<size_t>(i)];
      EXPECT_EQ(combo.GetItemData(i), text == "X" ? 0u : static_cast<DWORD_PTR>(text[0])) << c.index << " " << i;
    }
  }

  CXTPControlComboBox combo;
  // An index without an entry gives -1, converted to the unsigned type of the values; SetItemData
  // reports the same failure as a plain -1 and 0 on success.
  EXPECT_EQ(combo.GetItemData(0), static_cast<DWORD_PTR>(-1)) << "no entry";
  EXPECT_EQ(combo.SetItemData(0, 5), -1);
  combo.AddString("A");
  EXPECT_EQ(combo.SetItemData(1, 5), -1);
  EXPECT_EQ(combo.SetItemData(-1, 5), -1);
  EXPECT_EQ(combo.SetItemData(0, 7), 0);
  std::unique_ptr<CXTPControl> copy(combo.Clone(TRUE));
  EXPECT_EQ(static_cast<CXTPControlComboBox*>(copy.get())->GetItemData(0), 7u) << "a clone keeps the values";
  combo.ResetContent();
  combo.AddString("B");
  // The value 7 stood at index 0 before the reset; finding 0 there shows that the values were
  // dropped together with the texts.
  EXPECT_EQ(combo.GetItemData(0), 0u) << "a new entry after a reset has no value";

  // Shown on a bar, the box shows an inserted first entry.
  owner.supply[101] = [] {
    auto* box = new CXTPControlComboBox;
    box->AddString("USDJPY");
    return box;
  };
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  frame.show();
  auto* control = static_cast<CXTPControlComboBox*>(bar->GetControls()->FindControl(101));
  ASSERT_NE(control, nullptr);
  // The box is already on the shown bar when the entry goes in, so the widget has to follow the
  // control. It is fetched only after the events have run.
  control->InsertString(0, "EURJPY");
  control->SetCurSel(0);
  QCoreApplication::processEvents();
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  auto* box = qobject_cast<QComboBox*>(toolbar->widgetForAction(control->GetAction()));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), "EURJPY");
  EXPECT_EQ(box->currentIndex(), 0);
}
// An editable box too narrow for the text the program puts in shows the
// text's start (the interval box's "ティック足 - 1000 本" read "ィック足 - 1000 本").
TEST_F(Toolkit, AnEditableBoxShowsTheStartOfItsText) {
  const std::string text = platform::Utf8ToSjis("ティック足 - 1000 本 (とても長い周期の名前)");
  SupplyBox(101, TRUE, 60, text);
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  auto* control = static_cast<CXTPControlComboBox*>(bar->GetControls()->FindControl(101));
  ASSERT_NE(control, nullptr);
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  // Asks for the line edit anew each time, since changing the text can replace the box on the bar.
  auto field = [&] {
    auto* box = qobject_cast<QComboBox*>(toolbar->widgetForAction(control->GetAction()));
    return box ? box->lineEdit() : nullptr;
  };
  ASSERT_NE(field(), nullptr);
  EXPECT_EQ(field()->text(), platform::FromSjis(text));
  // A line edit scrolls to keep its cursor in view, so a cursor at 0 is what makes the start of a
  // long text visible.
  EXPECT_EQ(field()->cursorPosition(), 0) << "the box is made with its entry";
  // The added mark makes the text differ from the one shown, so the change cannot be passed over
  // as no change.
  control->SetEditText(text + "!");
  QCoreApplication::processEvents();
  ASSERT_NE(field(), nullptr);
  EXPECT_EQ(field()->text(), platform::FromSjis(text + "!"));
  EXPECT_EQ(field()->cursorPosition(), 0) << "the program changes the text";
}

// A list box just wide enough for its entry shows the entry whole: its
// text reaches as far right as in a box with room to spare ("仲値(MID)"
// lost its ")" in the price-side box of 80 pixels).
TEST_F(Toolkit, AListBoxShowsAnEntryThatFitsBesideItsDropButton) {
  const std::string entry = platform::Utf8ToSjis("仲値(MID)");
  SupplyBox(101, FALSE, 80, entry);
  // The same entry in a box of 200 pixels serves as the measure: there the text has room to spare,
  // so its columns are those of the uncut text.
  SupplyBox(102, FALSE, 200, entry);
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  // The columns of the box's picture, left of its drop button, that hold ink.
  auto inkColumns = [&](int id) {
    auto* box = qobject_cast<QComboBox*>(toolbar->widgetForAction(bar->GetControls()->FindControl(id)->GetAction()));
    EXPECT_NE(box, nullptr);
    if (!box) return std::pair(0, 0);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.rect = box->rect();
    // The style tells where the drop button begins; the search stops there so that the arrow does
    // not count as ink.
    const int arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).left();
    const QImage picture = box->grab().toImage();
    // Without any ink the pair stays (width, -1), with the first above the last, so the check that
    // the last is greater fails instead of comparing two empty pictures.
    int first = picture.width(), last = -1;
    // Three pixels are left out at the left, top and bottom to keep the frame of the box out; a
    // grey value under 100 is taken as text.
    for (int x = 3; x < arrow; ++x)
      for (int y = 3; y < picture.height() - 3; ++y)
        if (qGray(picture.pixel(x, y)) < 100) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    return std::pair(first, last);
  };
  const std::pair<int, int> narrow = inkColumns(101), wide = inkColumns(102);
  EXPECT_GT(wide.second, wide.first);
  // Text cut off in the narrow box would end at an earlier column, and text shifted to fit would
  // start at another one; both make the pairs differ.
  EXPECT_EQ(narrow, wide);
}

// Without look-ups of its own the toolkit reads the layer's resource
// scripts: toolbars, menus and string tables.
TEST_F(Toolkit, ToolbarsMenusAndCaptionsFromResourceScripts) {
  // The name is defined in one script and used in the other, so the scripts have to be read
  // together for the toolbar to get id 400.
  Register("RC", 1, "#define IDR_SCRIPT 400\n");
  // In a raw string \n and \t stay two characters each, as in a script file; reading the script
  // has to turn them into a line break and a tab.
  Register("RC", 2, R"(
#define ID_OPEN 600
#define ID_SAVE 601
IDR_SCRIPT TOOLBAR 24, 24
BEGIN
  BUTTON ID_OPEN
  SEPARATOR
  BUTTON ID_SAVE
END
401 MENU
BEGIN
  POPUP "&File"
  BEGIN
    MENUITEM "&Open\tCtrl+O", ID_OPEN
    MENUITEM SEPARATOR
    MENUITEM "&Save", ID_SAVE, GRAYED
  END
END
STRINGTABLE
BEGIN
  ID_OPEN "Open a file\nOpen"
END
)");
  // The look-ups set for the suite would answer first, so they are taken out to let the scripts be
  // read.
  platform::toolkit::SetToolbarLookup(nullptr);
  platform::toolkit::SetStringLookup(nullptr);
  CXTPCommandBars::SetMenuLoader({});
  CXTPToolBar* bar = bars.Add("Script", xtpBarTop);
  EXPECT_TRUE(bar->LoadToolBar(400, FALSE));
  ASSERT_EQ(bar->GetControls()->GetCount(), 2);
  // The string table separates the long text from the short one by a line break, and the caption
  // is the part after it.
  EXPECT_EQ(bar->GetControls()->GetAt(0)->GetCaption(), "Open");
  EXPECT_TRUE(bar->GetControls()->GetAt(1)->GetBeginGroup());
  CXTPMenuBar* menu = bars.SetMenu("Main", 401);
  ASSERT_NE(menu, nullptr);
  auto* file = dynamic_cast<CXTPControlPopup*>(menu->GetControls()->GetAt(0));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetCaption(), "&File");
  CXTPControls* items = file->GetCommandBar()->GetControls();
  ASSERT_EQ(items->GetCount(), 2);
  EXPECT_EQ(items->GetAt(0)->GetCaption(), "&Open\tCtrl+O");
  // As in a toolbar, the separator is no control of its own: three menu lines give two controls,
  // with the mark on the second.
  EXPECT_TRUE(items->GetAt(1)->GetBeginGroup());
  EXPECT_FALSE(items->GetAt(1)->GetEnabled());
  EXPECT_EQ(bars.SetMenu("Main", 402), nullptr) << "no such menu";
  // Look-ups are shared by the process, and other cases find toolbars 300 to 302 through this one.
  platform::toolkit::SetToolbarLookup(FindToolbar);
}

// The whole frame with its bars, written as a picture to look at.
TEST_F(Toolkit, FramePicture) {
  CXTPCommandBars::SetMenuLoader([](UINT, CXTPControls* into) {
    for (const char* caption : {"ファイル(&F)", "表示(&V)", "ウィンドウ(&W)", "ヘルプ(&H)"})
      into->Add(xtpControlPopup, 0)->SetCaption(Utf8(caption));
    return true;
  });
  bars.SetMenu(Utf8("メインメニュー"), 100);
  bars.Add(Utf8("標準"), xtpBarTop)->LoadToolBar(300);
  bars.Add(Utf8("ヘルプ"), xtpBarTop)->LoadToolBar(301);
  CXTPDockingPaneManager panes;
  // Without an owner window nobody answers the request for a child, so the outlook bar is attached
  // to the pane by hand below.
  panes.InstallDockingPanes(&frame, nullptr);
  CXTOutBarCtrl outbar;
  outbar.Create(0x340, &frame, 442, owner.hwnd);
  HIMAGELIST large = LargeIcons();
  outbar.SetImageList(large, OBS_XT_LARGEICON);
  int folder = outbar.AddFolder(Utf8("チャート"), 0);
  outbar.InsertItem(folder, 0, Utf8("チャート"), 0, 0);
  outbar.InsertItem(folder, 1, Utf8("クォート"), 1, 1);
  outbar.AddFolder(Utf8("ツール"), 0);
  CXTPDockingPane* pane = panes.CreatePane(432, QRect(0, 0, 120, 120), xtpPaneDockLeft);
  pane->SetTitle(Utf8("ショートカットバー"));
  pane->Attach(outbar.GetWidget());
  TestStatusBar status;
  status.Create(&frame, owner.hwnd);
  status.SetPaneText(0, Utf8("レディ"));
  auto* centre = new QLabel;
  centre->setStyleSheet("background:#808080");
  frame.setCentralWidget(centre);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  QImage picture = frame.grab().toImage();
  std::string path = std::string(QN_BIN_DIR) + "/toolkit_frame.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  // The central area is grey, the tool buttons show their colours.
  QToolButton* open = nullptr;
  // Searches the whole frame by the id in the action's data, since this case keeps no pointer to
  // the bar.
  for (auto* button : frame.findChildren<QToolButton*>())
    if (button->defaultAction() && button->defaultAction()->data().toInt() == 100) open = button;
  ASSERT_NE(open, nullptr);
  QPoint at = open->mapTo(&frame, open->rect().center());
  // The grabbed picture is in device pixels while the point is in logical ones: at a ratio of 2,
  // (20, 10) is found at (40, 20). The centre lies in the red square, clear of its magenta corner.
  EXPECT_EQ(picture.pixelColor(at * picture.devicePixelRatio()), QColor(Qt::red));
  CXTPCommandBars::SetMenuLoader({});
  ImageList_Destroy(large);
}

// ---- the recent-file list control ----

// Shows a list of the test's own.
class TestRecentList : public CXTPControlRecentFileList {
 public:
  // Asked for the list when the pop-up is prepared, so the case can change or remove it between
  // two openings.
  CRecentFileList* GetRecentFileList() override { return list; }
  CRecentFileList* list = nullptr;
};

std::vector<std::string> VisibleCaptions(const CXTPCommandBar* bar) {
  std::vector<std::string> captions;
  // Hidden controls are left out, so the result is what a user would read in the open menu.
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
    if (bar->GetControls()->GetAt(i)->IsVisible()) captions.push_back(bar->GetControls()->GetAt(i)->GetCaption());
  return captions;
}

TEST_F(Toolkit, RecentFileListNumbersEntriesAndRebuildsOnEveryOpening) {
  // The entries are placed in the current directory, for which the captions show the bare file
  // name without its path.
  char folder[4096];
  ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
  CRecentFileList files(0, "Recent File List", "File%d", 12);
  // Two names are awkward on purpose: a single & would be taken as the mark of a shortcut key and
  // has to be doubled, and the second byte of \x95\x5C equals a backslash, which must not be read
  // as the end of a folder.
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j&k", "\x95\x5C", "l"};
  for (int i = 0; i < 12; ++i) files[i] = (std::string(folder) + "/" + names[i] + ".qws").c_str();
  std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(&bars));
  popup->GetControls()->Add(xtpControlButton, 100)->SetCaption("Open");
  auto* recent = static_cast<TestRecentList*>(popup->GetControls()->Add(new TestRecentList, 57616));
  popup->GetControls()->Add(xtpControlButton, 101)->SetCaption("Save");
  recent->list = &files;
  // The shortcut is the last digit of the position: the ninth entry has 9, the tenth 0, and the
  // eleventh starts again with 1.
  const std::vector<std::string> expected = {"Open", "&1 a.qws", "&2 b.qws", "&3 c.qws", "&4 d.qws", "&5 e.qws",
                                             "&6 f.qws", "&7 g.qws", "&8 h.qws", "&9 i.qws", "&0 j&&k.qws",
                                             "&1 \x95\x5C.qws", "&2 l.qws", "Save"};
  for (int opening = 0; opening < 2; ++opening) {
    popup->PrepareToShow();
    EXPECT_EQ(VisibleCaptions(popup.get()), expected) << "opening " << opening;
  }
  EXPECT_FALSE(recent->IsVisible());
  // Open is at 0 and the hidden list control at 1, so the first entry is at 2 and the twelfth at
  // 13. The ids count up from the control's own, which the first entry shares.
  CXTPControl* first = popup->GetControls()->GetAt(2);
  EXPECT_EQ(first->GetID(), 57616);
  EXPECT_TRUE(first->GetBeginGroup()) << "the list is not first in its bar";
  EXPECT_TRUE(first->IsTemporary());
  EXPECT_TRUE(first->GetFlags() & xtpFlagManualUpdate);
  EXPECT_EQ(popup->GetControls()->GetAt(13)->GetID(), 57616 + 11);

  // Fewer entries: the rest go; the command after the list stays.
  files[3] = "";
  popup->PrepareToShow();
  // An empty name ends the list: the names after the fourth place are still stored but no longer
  // shown.
  EXPECT_EQ(VisibleCaptions(popup.get()), (std::vector<std::string>{"Open", "&1 a.qws", "&2 b.qws", "&3 c.qws", "Save"}));
  // Customise mode: the control alone, shown and enabled.
  bars.SetCustomizeMode(TRUE);
  popup->PrepareToShow();
  // The empty caption is that of the list control itself, which is otherwise hidden; the entries
  // of the previous opening have been removed.
  EXPECT_EQ(VisibleCaptions(popup.get()), (std::vector<std::string>{"Open", "", "Save"}));
  EXPECT_TRUE(recent->GetEnabled());
  bars.SetCustomizeMode(FALSE);
  // An empty list hides and disables the control.
  files[0] = "";
  popup->PrepareToShow();
  // The first name decides: b and c are still in the list behind it, yet it counts as empty.
  EXPECT_EQ(VisibleCaptions(popup.get()), (std::vector<std::string>{"Open", "Save"}));
  EXPECT_FALSE(recent->GetEnabled());
  // Without a list nothing happens at all, not even the removal.
  popup->GetControls()->Add(xtpControlButton, 57617, {}, 2)->SetCaption("kept");
  // The button just added has the id of a second entry, so an opening with a list would have
  // removed it. Its survival shows that the removal was not reached.
  recent->list = nullptr;
  popup->PrepareToShow();
  EXPECT_EQ(popup->GetControls()->GetAt(2)->GetCaption(), "kept");
  // A copy is a recent-file list too.
  std::unique_ptr<CXTPControl> copy(recent->CXTPControlRecentFileList::Clone(FALSE));
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CXTPControlRecentFileList)));
}

}  // namespace
