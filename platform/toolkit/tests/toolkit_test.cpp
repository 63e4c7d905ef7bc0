#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "platform/mfc/app.h"
#include "platform/toolkit/commandbars.h"
#include "platform/toolkit/customize.h"
#include "platform/toolkit/docking.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/widgets.h"
#include "qntest/QtApplication.h"

namespace {

constexpr UINT kWmCommand = 0x0111;
constexpr UINT kWmNotify = 0x004E;
constexpr const char* kModule = "ToolkitTests";

const auto* const g_application = qntest::InstallQtApplication();

// Resource bytes live as long as the test program.
std::vector<std::string>& Keep() {
  static std::vector<std::string> keep;
  return keep;
}

void Register(const char* type, int id, std::string bytes) {
  Keep().push_back(std::move(bytes));
  platform::RegisterResource(kModule, type, id, Keep().back().data(), Keep().back().size());
}

std::map<UINT, platform::toolkit::ToolbarResource>& Toolbars() {
  static std::map<UINT, platform::toolkit::ToolbarResource> toolbars;
  return toolbars;
}

bool FindToolbar(UINT id, platform::toolkit::ToolbarResource* out) {
  auto it = Toolbars().find(id);
  if (it == Toolbars().end()) return false;
  *out = it->second;
  return true;
}

// A strip of solid squares (one colour each) on a magenta background
// corner, written as a BMP file.
std::string StripBytes(int size, const std::vector<QColor>& colours) {
  QImage image(size * int(colours.size()), size, QImage::Format_RGB32);
  for (size_t i = 0; i < colours.size(); ++i) {
    QPainter p(&image);
    p.fillRect(int(i) * size, 0, size, size, colours[i]);
    p.fillRect(int(i) * size, 0, 2, 2, QColor(255, 0, 255));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

std::string Utf8(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// The window that receives the toolkit's commands and notifications.
struct Owner {
  Owner() {
    hwnd = CreateMessageWindow("ToolkitOwner", "", [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == kWmCommand) commands.push_back(UINT(w & 0xFFFF));
      if (msg == kWmNotify) {
        auto* notice = reinterpret_cast<XTP_NMCONTROL*>(l);
        notices.push_back({notice->hdr.code, int(notice->hdr.idFrom), int(w), notice->pControl});
      }
      if (msg == WM_XTP_BEFORECREATECONTROL) {
        auto* create = reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(l);
        auto it = supply.find(create->nID);
        if (it == supply.end()) return FALSE;
        create->pControl = it->second ? it->second() : nullptr;
        return TRUE;
      }
      if (msg == XTPWM_DOCKINGPANE_NOTIFY) {
        paneNotices.push_back(int(w));
        if (w == XTP_DPN_SHOWWINDOW) {
          auto* pane = reinterpret_cast<CXTPDockingPane*>(l);
          if (!pane->GetChild()) pane->Attach(new QLabel("pane child"));
          return TRUE;
        }
        if (w == XTP_DPN_ACTION) {
          auto* action = reinterpret_cast<XTP_DOCKINGPANE_ACTION*>(l);
          if (action->dockDirection == xtpPaneDockTop || action->dockDirection == xtpPaneDockBottom)
            action->bCancel = TRUE;
          return TRUE;
        }
      }
      if (msg == XTWM_OUTBAR_NOTIFY) {
        auto* info = reinterpret_cast<XT_OUTBAR_INFO*>(l);
        outbar.emplace_back(int(w), info->nIndex);
      }
      return 0;
    });
  }
  ~Owner() { DestroyWindow(hwnd); }
  HWND hwnd;
  std::vector<UINT> commands;
  struct Notice {
    UINT code;
    int id, wParam;
    CXTPControl* control;
    bool operator==(const Notice&) const = default;
  };
  std::vector<Notice> notices;
  std::vector<int> paneNotices;
  std::vector<std::pair<int, int>> outbar;
  // Controls the owner supplies for ids (a null factory vetoes the id).
  std::map<int, std::function<CXTPControl*()>> supply;
};

class Toolkit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::toolkit::SetResourceModules({kModule});
    platform::toolkit::SetStringLookup([](UINT id) -> std::string {
      static const std::map<UINT, std::string> strings{
          {100, "Open a file\nOpen"}, {101, "Save the file\nSave"}, {102, "Print it\nPrint"}, {103, "Help"}};
      auto it = strings.find(id);
      return it == strings.end() ? std::string() : it->second;
    });
    platform::toolkit::SetToolbarLookup(FindToolbar);
    Toolbars()[300] = {16, 16, {100, 0, 101, 102}};
    Register(platform::toolkit::kBitmapType, 300, StripBytes(16, {Qt::red, Qt::green, Qt::blue}));
    Toolbars()[301] = {24, 24, {103}};
    Register(platform::toolkit::kBitmapType, 301, StripBytes(24, {Qt::yellow}));
    Toolbars()[302] = {16, 16, {103}};  // no bitmap
    Register(platform::toolkit::kBitmapType, 207, StripBytes(32, {Qt::darkCyan, Qt::darkMagenta}));
  }
  void SetUp() override {
    // One store per process: CTest runs the cases of this program at once.
    registry = std::filesystem::path(testing::TempDir()) / ("toolkit_registry_" + std::to_string(::getpid()));
    std::filesystem::remove(registry);
    setenv("QN_REGISTRY_FILE", registry.c_str(), 1);
    frame.resize(700, 420);
    bars.AttachFrame(&frame, owner.hwnd);
  }
  void TearDown() override {
    unsetenv("QN_REGISTRY_FILE");
    std::filesystem::remove(registry);
    std::filesystem::remove(registry.string() + ".lock");
  }

  // The bar's control of the id becomes a combo box with one entry, chosen.
  void SupplyBox(UINT id, BOOL editable, int width, const std::string& entry) {
    owner.supply[id] = [editable, width, entry] {
      auto* box = new CXTPControlComboBox;
      box->SetDropDownListStyle(editable);
      box->SetWidth(width);
      box->AddString(entry);
      box->SetCurSel(0);
      return box;
    };
  }

  QToolButton* ButtonOf(CXTPToolBar* bar, int id) {
    auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
    CXTPControl* control = bar->GetControls()->FindControl(id);
    if (!control || !control->GetAction()) return nullptr;
    return qobject_cast<QToolButton*>(toolbar->widgetForAction(control->GetAction()));
  }

  std::filesystem::path registry;
  Owner owner;
  QMainWindow frame;
  CXTPCommandBars bars;
};

TEST_F(Toolkit, ToolbarResourceGivesButtonsGroupsAndIcons) {
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  CXTPControls* controls = bar->GetControls();
  ASSERT_EQ(controls->GetCount(), 3);
  EXPECT_EQ(controls->GetAt(0)->GetID(), 100);
  EXPECT_FALSE(controls->GetAt(0)->GetBeginGroup());
  EXPECT_TRUE(controls->GetAt(1)->GetBeginGroup()) << "the 0 id starts a group";
  EXPECT_EQ(controls->GetAt(1)->GetCaption(), "Save") << "caption is the tip of the id's string";
  EXPECT_EQ(controls->GetAt(2)->GetAction()->text(), "Print") << "the last button shows its caption too";
  ASSERT_NE(bar->GetOriginalControls(), nullptr);
  EXPECT_EQ(bar->GetOriginalControls()->GetCount(), 3);
  EXPECT_EQ(bar->GetIconWidth(), 16);
  QImage save = bars.GetImageManager()->GetImage(101);
  ASSERT_FALSE(save.isNull());
  EXPECT_EQ(save.pixelColor(8, 8), QColor(Qt::green)) << "the second image belongs to the second button";
  EXPECT_EQ(save.pixelColor(0, 0).alpha(), 0) << "magenta is transparent";

  CXTPToolBar* big = bars.Add("Help", xtpBarLeft);
  ASSERT_TRUE(big->LoadToolBar(301));
  EXPECT_EQ(big->GetIconWidth(), 24);
  EXPECT_EQ(big->GetIconHeight(), 24);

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
  bar->GetControls()->Add(xtpControlSplitButtonPopup, 100);
  bar->GetControls()->Add(xtpControlButton, 103);  // no icon: its caption shows
  CXTPToolBar* big = bars.Add("Help", xtpBarTop);
  ASSERT_TRUE(big->LoadToolBar(301));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  auto check = [&](const char* when, int icon) {
    SCOPED_TRACE(when);
    QApplication::processEvents();
    QToolButton* save = ButtonOf(bar, 101);
    QToolButton* print = ButtonOf(bar, 102);
    ASSERT_TRUE(save && print);
    EXPECT_EQ(ButtonOf(bar, 100)->width(), icon + 7);
    EXPECT_EQ(save->width(), icon + 7);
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
  toolbar->setStyleSheet(QStringLiteral("QToolBar{background:#d4d0c8}"));
  check("after a change of style", 16);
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
  owner.supply[102] = nullptr;
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  CXTPControls* controls = bar->GetControls();
  ASSERT_EQ(controls->GetCount(), 2);
  EXPECT_EQ(controls->GetAt(1)->GetType(), xtpControlComboBox);
  EXPECT_EQ(controls->GetAt(1)->GetID(), 101);
  EXPECT_EQ(controls->FindControl(102), nullptr) << "vetoed";

  frame.show();
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  int shown = int(toolbar->actions().size());
  controls->GetAt(0)->SetHideFlag(xtpHideCustomize, TRUE);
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
  QCoreApplication::processEvents();
  EXPECT_EQ(owner.commands, (std::vector<UINT>{100, 102}));
  EXPECT_TRUE(bar->GetControls()->FindControl(100)->GetAction()->isChecked()) << "a click leaves the check to update";
}

// A placeholder that lists entries after itself each time its pop-up
// opens, as window lists and recent-file lists do.
struct ListPlaceholder : CXTPControlButton {
  void OnCalcDynamicSize(DWORD) override {
    CXTPControls* controls = GetControls();
    while (CXTPControl* next = controls->GetAt(GetIndex() + 1)) {
      if (next->GetID() < 500 || next->GetID() > 599) break;
      controls->Remove(next);
    }
    SetHideFlag(xtpHideGeneric, TRUE);
    for (int i = 0; i < entries; ++i)
      controls->Add(xtpControlButton, 500 + i, {}, GetIndex() + 1 + i)->SetCaption("entry");
  }
  int entries = 2;
};

TEST_F(Toolkit, MenuBarFromLoaderWithDynamicPopup) {
  ListPlaceholder* placeholder = nullptr;
  CXTPCommandBars::SetMenuLoader([&](UINT id, CXTPControls* into) {
    if (id != 100) return false;
    auto* file = static_cast<CXTPControlPopup*>(into->Add(xtpControlPopup, 0));
    file->SetCaption("&File");
    CXTPControls* items = file->GetCommandBar()->GetControls();
    items->AddFromId(100);
    placeholder = static_cast<ListPlaceholder*>(items->Add(new ListPlaceholder, 33103));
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
  for (int round = 0; round < 2; ++round) {
    popup->PrepareToShow();
    EXPECT_EQ(popup->GetControls()->GetCount(), 5) << "no duplicates after round " << round;
  }
  QMenu* qmenu = popup->GetMenu();
  QStringList texts;
  for (QAction* action : qmenu->actions()) texts << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(texts, (QStringList{"Open", "entry", "entry", "-", ""})) << texts.join('|').toStdString();
  placeholder->entries = 0;
  popup->PrepareToShow();
  EXPECT_EQ(popup->GetControls()->GetCount(), 3);
  CXTPCommandBars::SetMenuLoader({});
}

TEST_F(Toolkit, ToolbarsPopupListsCloseableBarsAndToggles) {
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  standard->LoadToolBar(300);
  CXTPToolBar* help = bars.Add("Help", xtpBarTop);
  help->LoadToolBar(302, FALSE);
  help->SetCloseable(FALSE);
  std::unique_ptr<CXTPPopupBar> popup(bars.GetToolbarsPopup());
  ASSERT_EQ(popup->GetControls()->GetCount(), 1);
  CXTPControl* toggle = popup->GetControls()->GetAt(0);
  EXPECT_EQ(toggle->GetCaption(), "Standard");
  EXPECT_TRUE(toggle->GetChecked());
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
  frame.addToolBar(Qt::LeftToolBarArea, static_cast<QToolBar*>(help->GetWidget()));
  standard->SetVisible(FALSE);
  ASSERT_TRUE(bars.SaveBarState("CommandBarsLayouts\\1.10\\CommandBars"));

  frame.addToolBar(Qt::TopToolBarArea, static_cast<QToolBar*>(help->GetWidget()));
  standard->SetVisible(TRUE);
  ASSERT_TRUE(bars.LoadBarState("CommandBarsLayouts\\1.10\\CommandBars"));
  EXPECT_EQ(frame.toolBarArea(static_cast<QToolBar*>(help->GetWidget())), Qt::LeftToolBarArea);
  EXPECT_FALSE(standard->IsVisible());

  CXTPWindowPos pos;
  frame.setGeometry(40, 50, 640, 400);
  ASSERT_TRUE(pos.SaveWindowPos(&frame));
  frame.setGeometry(0, 0, 300, 200);
  ASSERT_TRUE(pos.LoadWindowPos(&frame));
  EXPECT_EQ(frame.geometry().size(), QSize(640, 400));
  EXPECT_EQ(pos.ShowCommand(), 1);
}

// The titles of the shown bars of an area, row by row (column by column
// at a side), in the order the frame's layout placed them.
std::vector<std::string> Rows(const CXTPCommandBars& bars, Qt::ToolBarArea area) {
  std::map<std::pair<int, int>, std::string> at;  // (row, place in row) -> title
  const bool across = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
  for (int i = 0; i < bars.GetCount(); ++i) {
    CXTPToolBar* bar = bars.GetAt(i);
    auto* widget = static_cast<QToolBar*>(bar->PeekWidget());
    if (!widget || widget->isHidden() || bars.GetFrame()->toolBarArea(widget) != area) continue;
    RECT r;
    bar->GetWindowRect(&r);
    at[across ? std::pair(int(r.top), int(r.left)) : std::pair(int(r.left), int(r.top))] = bar->GetTitle();
  }
  std::vector<std::string> rows;
  int row = -1;
  for (const auto& [place, title] : at) {
    if (place.first != row) rows.emplace_back();
    row = place.first;
    rows.back() += (rows.back().empty() ? "" : " ") + title;
  }
  return rows;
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
  ASSERT_EQ(Rows(bars, Qt::TopToolBarArea), std::vector<std::string>{"A B C D"}) << "the frame is not shown yet";
  // Beside a bar of a row: its rectangle moved right by its width; beside
  // a bar of a side: moved down by its height.
  auto beside = [&](const char* what, const char* reference) {
    bars.RecalcFrameLayout();
    RECT r;
    bar[reference]->GetWindowRect(&r);
    const bool side = bar[reference]->GetPosition() == xtpBarLeft || bar[reference]->GetPosition() == xtpBarRight;
    const int dx = side ? 0 : r.right - r.left;
    const int dy = side ? r.bottom - r.top : 0;
    RECT moved{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    return bars.DockCommandBar(bar[what], &moved, bar[reference]->GetPosition());
  };
  EXPECT_TRUE(beside("D", "A"));
  EXPECT_EQ(Rows(bars, Qt::TopToolBarArea), std::vector<std::string>{"A D B C"});
  EXPECT_TRUE(beside("A", "C")) << "to the row's end";
  EXPECT_EQ(Rows(bars, Qt::TopToolBarArea), std::vector<std::string>{"D B C A"});
  EXPECT_TRUE(beside("L3", "L1"));
  EXPECT_EQ(Rows(bars, Qt::LeftToolBarArea), std::vector<std::string>{"L1 L3 L2"});
  EXPECT_TRUE(beside("B", "L3")) << "from a row into a column";
  EXPECT_EQ(bar["B"]->GetPosition(), xtpBarLeft);
  EXPECT_EQ(Rows(bars, Qt::LeftToolBarArea), std::vector<std::string>{"L1 L3 B L2"});
  EXPECT_EQ(Rows(bars, Qt::TopToolBarArea), std::vector<std::string>{"D C A"});

  // Below every row: a new row of its own.
  RECT below;
  bar["D"]->GetWindowRect(&below);
  below.top += 200;
  below.bottom += 200;
  EXPECT_TRUE(bars.DockCommandBar(bar["A"], &below, xtpBarTop));
  EXPECT_EQ(Rows(bars, Qt::TopToolBarArea), (std::vector<std::string>{"D C", "A"}));

  // A hidden bar is placed but stays hidden.
  bar["C"]->SetVisible(FALSE);
  EXPECT_TRUE(beside("C", "D"));
  EXPECT_TRUE(bar["C"]->PeekWidget()->isHidden());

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
  ASSERT_FALSE(panes.InstallDockingPanes(nullptr, owner.hwnd));
  ASSERT_TRUE(panes.InstallDockingPanes(&frame, owner.hwnd));
  EXPECT_FALSE(panes.LoadState("DockingPanes_1.10"));
  CXTPDockingPane* pane = panes.CreatePane(432, QRect(0, 0, 100, 120), xtpPaneDockLeft);
  ASSERT_NE(pane, nullptr);
  pane->SetTitle("Shortcuts");
  EXPECT_EQ(owner.paneNotices, (std::vector<int>{1})) << "asked for the child before showing";
  ASSERT_NE(pane->GetChild(), nullptr);
  EXPECT_EQ(frame.dockWidgetArea(pane->GetDockWidget()), Qt::LeftDockWidgetArea);

  // The user drags it to the top: the owner refuses and it goes back.
  frame.addDockWidget(Qt::TopDockWidgetArea, pane->GetDockWidget());
  EXPECT_EQ(frame.dockWidgetArea(pane->GetDockWidget()), Qt::LeftDockWidgetArea);
  frame.addDockWidget(Qt::RightDockWidgetArea, pane->GetDockWidget());
  EXPECT_EQ(pane->GetDirection(), xtpPaneDockRight);

  panes.FloatPane(pane, QRect(10, 10, 150, 200));
  EXPECT_TRUE(pane->IsFloating());
  ASSERT_TRUE(panes.SaveState("DockingPanes_1.10"));

  QMainWindow other;
  CXTPDockingPaneManager restored;
  restored.InstallDockingPanes(&other, owner.hwnd);
  ASSERT_TRUE(restored.LoadState("DockingPanes_1.10"));
  CXTPDockingPane* back = restored.FindPane(432);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTitle(), "Shortcuts");
  EXPECT_TRUE(back->IsFloating());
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
  BOOL OnCreate() override {
    static const UINT indicators[] = {0};
    if (!SetIndicators(indicators, 1)) return FALSE;
    if (!alert.Create(Utf8("アラート"), GetWidget(), 33032)) return FALSE;
    alert.SetClickHandler([this](UINT id) { OnCommand(id); });
    int cx = 0, cy = 0;
    alert.GetTextExtent(alert.GetWindowText(), &cx, &cy);
    AddIndicator(33032, 1);
    SetPaneWidth(CommandToIndex(33032), cx + alert.GetBorderGap());
    FindPane(33032)->SetControl(alert.GetWidget());
    FindPane(33032)->SetCustomizationVisible(FALSE);
    AddIndicator(33031, 2);
    SetPaneText(CommandToIndex(33031), "2026/12/27 05:00:00");
    SetMinHeight(cy + 2 * alert.GetBorderGap());
    return !fail;
  }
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
  QTest::mouseClick(status.alert.GetWidget(), Qt::LeftButton);
  EXPECT_EQ(status.commands, (std::vector<UINT>{33032}));
  EXPECT_EQ(owner.commands, (std::vector<UINT>{33032}));
}

// The outlook bar's large icons: the 32-pixel images of bitmap 207.
HIMAGELIST LargeIcons() {
  HIMAGELIST large = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 2, 0);
  platform::ResourceBytes bytes = platform::toolkit::FindChainResource(platform::toolkit::kBitmapType, 207);
  HBITMAP bitmap = platform::LoadDIB(bytes.data, bytes.size);
  ImageList_AddMasked(large, bitmap, RGB(255, 0, 255));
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
  EXPECT_EQ(outbar.GetItemData(1), 8u);

  outbar.GetWidget()->resize(110, 300);
  outbar.GetWidget()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(outbar.GetWidget()));
  auto* list = outbar.GetWidget()->findChild<QListWidget*>("Items");
  ASSERT_NE(list, nullptr);
  QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  QCoreApplication::processEvents();
  EXPECT_EQ(owner.outbar, (std::vector<std::pair<int, int>>{{int(OBN_XT_ITEMCLICK), 1}}));

  outbar.SetSelFolder(tools);
  EXPECT_EQ(outbar.GetItemData(0), 9u);
  outbar.RemoveAllItems(tools);
  outbar.RemoveFolder(tools);
  EXPECT_EQ(outbar.GetFolderCount(), 1);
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
      const QRect label = metrics.boundingRect(QRect(0, 0, cell.width() - 6, 1000),
                                               Qt::AlignHCenter | Qt::TextWordWrap, text);
      EXPECT_LE(label.width(), cell.width()) << text.toStdString();
      EXPECT_GE(cell.height(), list->iconSize().height() + label.height()) << text.toStdString();
      EXPECT_LE(cell.right(), list->viewport()->width()) << text.toStdString();
      EXPECT_GE(cell.top(), bottom) << text.toStdString() << " overlaps the cell above";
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
  tabs.SetSelChangeHandler([&](int index) { changes.push_back(index); });
  EXPECT_EQ(tabs.SetCurSel(1), 0);
  EXPECT_EQ(tabs.GetCurSel(), 1);
  EXPECT_EQ(tabs.GetItemText(1), Utf8("ワークスペース2"));
  EXPECT_EQ(tabs.GetItemData(1), 42u);
  EXPECT_FALSE(tabs.DeleteItem(5));
  EXPECT_TRUE(tabs.DeleteItem(0));
  EXPECT_EQ(tabs.GetItemCount(), 1);
  EXPECT_EQ(changes.front(), 1);
}

TEST_F(Toolkit, ClonedToolbarKeepsControlsAndIds) {
  CXTPToolBar* bar = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(bar->LoadToolBar(300));
  std::unique_ptr<CXTPCommandBar> copy(bar->Clone(TRUE));
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CXTPToolBar)));
  EXPECT_EQ(copy->GetBarID(), 300u);
  ASSERT_EQ(copy->GetControls()->GetCount(), 3);
  EXPECT_TRUE(copy->GetControls()->GetAt(1)->GetBeginGroup());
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
  emit box->activated(1);  // the user chose the second entry
  bar->GetControls()->FindControl(100)->OnExecute();
  edit->OnExecute();
  using Notice = Owner::Notice;
  EXPECT_EQ(owner.notices, (std::vector<Notice>{{100, 101, 101, combo}, {100, 555, 555, edit}}));
  EXPECT_EQ(owner.commands, (std::vector<UINT>{101, 100, 555}));
  EXPECT_EQ(static_cast<CXTPControlComboBox*>(combo)->GetCurSel(), 1);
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
  const Case cases[] = {
      {0, 0, {"X", "A", "B", "C"}, 2},  {1, 1, {"A", "X", "B", "C"}, 2}, {2, 2, {"A", "B", "X", "C"}, 1},
      {3, 3, {"A", "B", "C", "X"}, 1},  {-1, 3, {"A", "B", "C", "X"}, 1}, {9, 3, {"A", "B", "C", "X"}, 1},
      {-2, -1, {"A", "B", "C"}, 1},
  };
  for (const Case& c : cases) {
    CXTPControlComboBox combo;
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
  auto field = [&] {
    auto* box = qobject_cast<QComboBox*>(toolbar->widgetForAction(control->GetAction()));
    return box ? box->lineEdit() : nullptr;
  };
  ASSERT_NE(field(), nullptr);
  EXPECT_EQ(field()->text(), platform::FromSjis(text));
  EXPECT_EQ(field()->cursorPosition(), 0) << "the box is made with its entry";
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
    const int arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).left();
    const QImage picture = box->grab().toImage();
    int first = picture.width(), last = -1;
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
  EXPECT_EQ(narrow, wide);
}

// Without look-ups of its own the toolkit reads the layer's resource
// scripts: toolbars, menus and string tables.
TEST_F(Toolkit, ToolbarsMenusAndCaptionsFromResourceScripts) {
  Register("RC", 1, "#define IDR_SCRIPT 400\n");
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
  platform::toolkit::SetToolbarLookup(nullptr);
  platform::toolkit::SetStringLookup(nullptr);
  CXTPCommandBars::SetMenuLoader({});
  CXTPToolBar* bar = bars.Add("Script", xtpBarTop);
  EXPECT_TRUE(bar->LoadToolBar(400, FALSE));
  ASSERT_EQ(bar->GetControls()->GetCount(), 2);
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
  EXPECT_TRUE(items->GetAt(1)->GetBeginGroup());
  EXPECT_FALSE(items->GetAt(1)->GetEnabled());
  EXPECT_EQ(bars.SetMenu("Main", 402), nullptr) << "no such menu";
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
  for (auto* button : frame.findChildren<QToolButton*>())
    if (button->defaultAction() && button->defaultAction()->data().toInt() == 100) open = button;
  ASSERT_NE(open, nullptr);
  QPoint at = open->mapTo(&frame, open->rect().center());
  EXPECT_EQ(picture.pixelColor(at * picture.devicePixelRatio()), QColor(Qt::red));
  CXTPCommandBars::SetMenuLoader({});
  ImageList_Destroy(large);
}


// ---- customisation ----

// A control that may go only onto pop-up bars.
class PopupOnly : public CXTPControlButton {
 public:
  DROPEFFECT OnCustomizeDragOver(CXTPCommandBar* target, BOOL copy) const override {
    if (!target || target->GetType() != xtpBarTypePopup) return DROPEFFECT_NONE;
    return CXTPControlButton::OnCustomizeDragOver(target, copy);
  }
};

std::vector<int> IdsOf(const CXTPCommandBar* bar) {
  std::vector<int> ids;
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i) ids.push_back(bar->GetControls()->GetAt(i)->GetID());
  return ids;
}

// ---- the toolbars of the user across runs ----

// A control of a class that cannot be made by name.
class Unmakeable : public CXTPControlButton {
  DECLARE_DYNAMIC(Unmakeable)
};
IMPLEMENT_DYNAMIC(Unmakeable, CXTPControlButton)

constexpr const char* kBarsKey = "CommandBarsLayouts\\1.10\\CommandBars";

// A value of the saved bar state written over (a damaged record).
void Overwrite(const char* name, const std::string& bytes) {
  ASSERT_TRUE(platform::toolkit::WriteLayoutValue(kBarsKey, name, bytes));
}

void MakeStandardBar(CXTPCommandBars& bars) { bars.Add("Standard", xtpBarTop)->LoadToolBar(300); }

// The next run of the program: a frame of its own with the built-in bars
// the application makes (by default the standard bar).
struct NextRun {
  explicit NextRun(const std::function<void(CXTPCommandBars&)>& make = MakeStandardBar) {
    frame.resize(700, 420);
    bars.AttachFrame(&frame, owner.hwnd);
    make(bars);
    frame.show();
  }
  // Loads the state; the error output it wrote.
  std::string Load() {
    testing::internal::CaptureStderr();
    loaded = bars.LoadBarState(kBarsKey);
    return testing::internal::GetCapturedStderr();
  }
  std::vector<UINT> UserBars() const {
    std::vector<UINT> ids;
    for (int i = 0; i < bars.GetCount(); ++i)
      if (!bars.GetAt(i)->IsBuiltIn()) ids.push_back(bars.GetAt(i)->GetBarID());
    return ids;
  }
  Owner owner;
  QMainWindow frame;
  CXTPCommandBars bars;
  BOOL loaded = FALSE;
};

TEST_F(Toolkit, UserToolbarsAreKeptWithTheBarState) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  bars.Add("Standard", xtpBarTop)->LoadToolBar(300);
  CXTPToolBar* mine = bars.AddCustomBar(Utf8("私のバー"), XTP_ID_CUSTOM_TOOLBAR);
  mine->GetControls()->AddFromId(101);
  auto* popup = static_cast<CXTPControlPopup*>(mine->GetControls()->Add(xtpControlPopup, 0));
  popup->SetCaption("&More");
  popup->GetCommandBar()->GetControls()->AddFromId(102)->SetBeginGroup(TRUE);
  CXTPControl* recent = mine->GetControls()->Add(new CXTPControlRecentFileList, 57616);
  recent->SetCaption("Recent");
  recent->SetBeginGroup(TRUE);
  recent->SetTag(7);
  mine->GetControls()->Add(xtpControlButton, 57617, {}, -1, TRUE)->SetCaption("built as it opens");
  mine->GetControls()->Add(new Unmakeable, 104)->SetCaption("gone");
  CXTPToolBar* hidden = bars.AddCustomBar("Hidden", XTP_ID_CUSTOM_TOOLBAR + 1);
  hidden->GetControls()->AddFromId(100);
  hidden->SetVisible(FALSE);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  frame.addToolBar(Qt::LeftToolBarArea, static_cast<QToolBar*>(mine->GetWidget()));
  ASSERT_TRUE(bars.SaveBarState(kBarsKey));

  NextRun next;
  const std::string log = next.Load();
  ASSERT_TRUE(next.loaded);
  EXPECT_NE(log.find("Unmakeable"), std::string::npos) << log;
  EXPECT_EQ(next.UserBars(), (std::vector<UINT>{XTP_ID_CUSTOM_TOOLBAR, XTP_ID_CUSTOM_TOOLBAR + 1}));
  CXTPToolBar* again = next.bars.GetToolBar(XTP_ID_CUSTOM_TOOLBAR);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetTitle(), Utf8("私のバー"));
  EXPECT_TRUE(again->IsVisible());
  EXPECT_EQ(next.frame.toolBarArea(static_cast<QToolBar*>(again->GetWidget())), Qt::LeftToolBarArea);
  EXPECT_EQ(IdsOf(again), (std::vector<int>{101, 0, 57616})) << "no temporary control, none of an unknown class";
  auto* popupAgain = dynamic_cast<CXTPControlPopup*>(again->GetControls()->GetAt(1));
  ASSERT_NE(popupAgain, nullptr);
  EXPECT_EQ(popupAgain->GetCaption(), "&More");
  EXPECT_EQ(IdsOf(popupAgain->GetCommandBar()), std::vector<int>{102});
  EXPECT_TRUE(popupAgain->GetCommandBar()->GetControls()->GetAt(0)->GetBeginGroup());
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
  EXPECT_EQ(next.bars.GetCount(), 3);
  EXPECT_EQ(IdsOf(again), (std::vector<int>{101, 0, 57616}));
}

TEST_F(Toolkit, ADamagedUserToolbarRecordIsSkippedWithALogLine) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  bars.AddCustomBar("One", XTP_ID_CUSTOM_TOOLBAR)->GetControls()->AddFromId(100);
  bars.AddCustomBar("Two", XTP_ID_CUSTOM_TOOLBAR + 1)->GetControls()->AddFromId(101);
  bars.AddCustomBar("Far", 0xF100)->GetControls()->AddFromId(102);  // not a user toolbar's id
  frame.show();
  ASSERT_TRUE(bars.SaveBarState(kBarsKey));
  std::string one;
  ASSERT_TRUE(platform::toolkit::ReadLayoutValue(kBarsKey, "UserBar0", &one));
  // magic, version, id, title (length and "One"), visible, position: the control count follows.
  constexpr size_t kCountAt = 4 + 4 + 4 + 4 + 3 + 1 + 4;
  ASSERT_GT(one.size(), kCountAt + 4);
  const UINT first = XTP_ID_CUSTOM_TOOLBAR, second = XTP_ID_CUSTOM_TOOLBAR + 1;
  const struct {
    const char* what;
    std::function<void()> damage;
    std::vector<UINT> loaded;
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
         std::string bad = one;
         bad.replace(kCountAt, 4, "\xFF\xFF\xFF\xFF");
         Overwrite("UserBar0", bad);
       },
       {second}, "record 0 skipped: its controls are damaged"},
      {"a record missing", [&] { Overwrite("UserBars", std::string("\0\0\0\4", 4)); }, {first, second},
       "record 3 skipped: missing"},
      {"the count damaged", [&] { Overwrite("UserBars", "x"); }, {}, "the count of user toolbars is damaged"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(bars.SaveBarState(kBarsKey)) << c.what;
    c.damage();
    NextRun next;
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
  CXTPCommandBars::SetMenuLoader([](UINT, CXTPControls* into) {
    auto* file = static_cast<CXTPControlPopup*>(into->Add(xtpControlPopup, 0));
    file->SetCaption("&File");
    file->GetCommandBar()->GetControls()->Add(xtpControlButton, 600)->SetCaption("Exit");
    return true;
  });
  bars.SetMenu("Menu", 100);
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  standard->LoadToolBar(300);
  auto* box = static_cast<CXTPControlComboBox*>(standard->GetControls()->Add(xtpControlComboBox, 500));
  box->AddString("one");
  box->AddString("two");
  box->SetWidth(140);
  standard->CreateOriginalControls();
  bars.Add("Help", xtpBarTop)->LoadToolBar(302, FALSE);
}

std::vector<int> FileIds(const CXTPCommandBars& bars) {
  return IdsOf(static_cast<CXTPControlPopup*>(bars.GetMenuBar()->GetControls()->GetAt(0))->GetCommandBar());
}

TEST_F(Toolkit, ChangesToTheBuiltInBarsAreKeptAcrossRunsUntilReset) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  MakeApplicationBars(bars);
  CXTPToolBar* standard = bars.GetToolBar(300);
  CXTPToolBar* help = bars.GetToolBar(302);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_FALSE(bars.LoadBarState(kBarsKey)) << "the first run: nothing saved";
  bars.SetCustomizeMode(TRUE);
  auto* file = static_cast<CXTPControlPopup*>(bars.GetMenuBar()->GetControls()->GetAt(0));
  ASSERT_TRUE(bars.CustomizeDrop(standard->GetControls()->FindControl(100), standard, -1, FALSE));  // moved
  ASSERT_TRUE(bars.CustomizeDrop(help->GetControls()->FindControl(103), standard, 0, TRUE));        // copied
  ASSERT_TRUE(bars.CustomizeDrop(standard->GetControls()->FindControl(101), file->GetCommandBar(), 0, FALSE));
  ASSERT_TRUE(bars.CustomizeRemove(file->GetCommandBar()->GetControls()->FindControl(600)));
  ASSERT_NE(bars.CustomizeAddCommand(104, "Extra", standard, 1), nullptr);
  standard->GetControls()->FindControl(102)->SetHideFlag(xtpHideCustomize, TRUE);
  bars.SetCustomizeMode(FALSE);
  const std::vector<int> changed{103, 104, 102, 500, 100};
  ASSERT_EQ(IdsOf(standard), changed);
  ASSERT_EQ(FileIds(bars), std::vector<int>{101});
  EXPECT_TRUE(standard->IsCustomized());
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
    CXTPControls* controls = again->GetControls();
    EXPECT_EQ(controls->GetAt(1)->GetCaption(), "Extra");
    EXPECT_FALSE(controls->GetAt(2)->IsVisible()) << "hidden by the user";
    EXPECT_EQ(controls->GetAt(2)->GetHideFlags(), xtpHideCustomize);
    EXPECT_FALSE(controls->GetAt(4)->GetBeginGroup());
    auto* box = dynamic_cast<CXTPControlComboBox*>(controls->GetAt(3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCount(), 2) << "the application's box, with its entries";
    EXPECT_EQ(box->GetLBText(1), "two");
    EXPECT_EQ(box->GetWidth(), 140);
    EXPECT_EQ(box->GetCommandBars(), &next.bars);
    auto* toolbar = static_cast<QToolBar*>(again->GetWidget());
    EXPECT_EQ(toolbar->actions().size(), 4) << "the shown controls (102 hidden), no group line";
    // Loaded again: nothing doubled.
    next.Load();
    EXPECT_EQ(IdsOf(again), changed);
    EXPECT_EQ(FileIds(next.bars), std::vector<int>{101});
    // Reset: the application's own controls, and the stored change goes.
    ASSERT_TRUE(again->ResetToOriginal());
    EXPECT_EQ(IdsOf(again), (std::vector<int>{100, 101, 102, 500}));
    EXPECT_TRUE(again->GetControls()->GetAt(1)->GetBeginGroup());
    EXPECT_FALSE(again->IsCustomized());
    ASSERT_TRUE(next.bars.GetMenuBar()->ResetToOriginal()) << "the menu as the application made it";
    EXPECT_EQ(FileIds(next.bars), std::vector<int>{600});
  }
  NextRun third(MakeApplicationBars);
  const std::string log = third.Load();
  EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
  EXPECT_EQ(IdsOf(third.bars.GetToolBar(300)), (std::vector<int>{100, 101, 102, 500})) << "the reset dropped it";
  EXPECT_EQ(FileIds(third.bars), std::vector<int>{600});
  CXTPCommandBars::SetMenuLoader({});
}

TEST_F(Toolkit, ADamagedRecordOfAChangedBarIsSkippedWithALogLine) {
  platform::toolkit::SetRegistryRoot("Software\\Tests\\Toolkit");
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  standard->LoadToolBar(300);
  standard->GetControls()->Add(new Unmakeable, 104)->SetCaption("gone");
  standard->CreateOriginalControls();
  frame.show();
  bars.SetCustomizeMode(TRUE);
  ASSERT_TRUE(bars.CustomizeRemove(standard->GetControls()->FindControl(101)));
  bars.SetCustomizeMode(FALSE);
  ASSERT_TRUE(bars.SaveBarState(kBarsKey));
  std::string record;
  ASSERT_TRUE(platform::toolkit::ReadLayoutValue(kBarsKey, "CustomizedBar0", &record));
  // magic, version, id, title (length and "Standard"), visible, position: the control count follows.
  constexpr size_t kIdAt = 4 + 4, kCountAt = 4 + 4 + 4 + 4 + 8 + 1 + 4;
  ASSERT_GT(record.size(), kCountAt + 4);
  auto replaced = [&record](size_t at, const std::string& bytes) { return std::string(record).replace(at, 4, bytes); };
  const std::vector<int> application{100, 101, 102}, kept{100, 102};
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
    EXPECT_EQ(next.bars.GetToolBar(300)->IsCustomized(), c.loaded == kept ? TRUE : FALSE) << c.what;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
  }
}

TEST_F(Toolkit, CustomizeModeHoldsCommandsBackAndDropsAskTheControl) {
  CXTPToolBar* standard = bars.Add("Standard", xtpBarTop);
  ASSERT_TRUE(standard->LoadToolBar(300));
  CXTPToolBar* help = bars.Add("Help", xtpBarTop);
  ASSERT_TRUE(help->LoadToolBar(302, FALSE));
  std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(&bars));
  CXTPControl* open = standard->GetControls()->FindControl(100);
  EXPECT_FALSE(bars.CustomizeDrop(open, help, 0, FALSE)) << "only in customise mode";

  bars.SetCustomizeMode(TRUE);
  EXPECT_TRUE(standard->IsCustomizeMode());
  open->OnExecute();
  EXPECT_TRUE(owner.commands.empty()) << "a click in customise mode runs nothing";

  auto* only = static_cast<PopupOnly*>(help->GetControls()->Add(new PopupOnly, 700));
  const struct {
    const char* what;
    std::function<CXTPControl*()> control;
    CXTPCommandBar* target;
    int before;
    BOOL copy;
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
  EXPECT_TRUE(bars.CustomizeDrop(only, popup.get(), -1, FALSE)) << "a pop-up bar takes it";
  EXPECT_EQ(IdsOf(popup.get()), std::vector<int>{700});
  EXPECT_EQ(IdsOf(help), (std::vector<int>{100, 103}));
  standard->EnableCustomization(FALSE);
  EXPECT_FALSE(bars.CustomizeDrop(help->GetControls()->GetAt(0), standard, 0, TRUE)) << "a bar closed to customising";

  bars.SetCustomizeMode(FALSE);
  standard->GetControls()->FindControl(101)->OnExecute();
  EXPECT_EQ(owner.commands, std::vector<UINT>{101});
}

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
    help->SetCloseable(FALSE);
    frame.show();
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT style) {
      questions.push_back(text);
      styles.push_back(style);
      return answer;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    platform::mfc::SetModalHook({});
    CXTPCommandBars::SetMenuLoader({});
    Toolkit::TearDown();
  }
  // Runs the sheet; `drive` acts on it inside its modal loop, and
  // `name` answers a new-toolbar dialog (empty: Cancel).
  void Run(CXTPCustomizeSheet& sheet, const std::function<void(CXTPCustomizeSheet&)>& drive) {
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (auto* named = dynamic_cast<CXTPNewToolbarDlg*>(loop.window)) {
        offered.push_back(named->m_strToolbar.GetString());
        while (!names.empty() && named->IsWindowVisible()) {
          named->SetDlgItemText(XTP_IDC_EDIT_TOOLBARNAME, names.front().c_str());
          names.erase(names.begin());
          ClickButton(named, IDOK);
        }
        return IDCANCEL;  // still open: cancelled
      }
      if (loop.window != &sheet) return IDCANCEL;
      drive(sheet);
      return IDCANCEL;
    });
    sheet.DoModal();
  }
  static void ClickButton(CWnd* dialog, int id) {
    CWnd* button = dialog->GetDlgItem(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
  }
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
  static void Select(CXTPCustomizeToolbarsPage* page, int row) {
    Tree(page)->setCurrentItem(Tree(page)->topLevelItem(row));
    Pump();
  }
  // As the user clicks the row's check.
  static void SetCheck(CXTPCustomizeToolbarsPage* page, int row, bool checked) {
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
  std::vector<std::string> names, offered, questions;
  std::vector<UINT> styles;
  int answer = IDOK;
};

TEST_F(CustomizeSheet, ToolbarsPageListsChecksAndManagesToolbars) {
  CXTPCustomizeSheet sheet(&bars);
  bool ran = false;
  Run(sheet, [&](CXTPCustomizeSheet& s) {
    ran = true;
    EXPECT_TRUE(bars.IsCustomizeMode());
    ASSERT_EQ(s.GetPageCount(), 2);
    EXPECT_EQ(s.Tabs().GetItemCount(), 2);
    CXTPCustomizeToolbarsPage* page = s.GetToolbarsPage();
    ASSERT_EQ(page, s.GetPage(0));
    EXPECT_EQ(s.GetCommandsPage(), s.GetPage(1));
    using Rows = std::vector<std::pair<std::string, BOOL>>;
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
    EXPECT_EQ(CustomizeSheet::Rows(page), (Rows{{"Menu", TRUE}, {"Standard", TRUE}, {"Help", TRUE}}));
    EXPECT_TRUE(bars.GetMenuBar()->IsVisible());
    EXPECT_TRUE(help->IsVisible());

    // Built-in bars: Reset only; Reset brings the original buttons back.
    Select(page, 1);
    EXPECT_FALSE(Enabled(page, XTP_IDC_BUTTON_RENAME));
    EXPECT_FALSE(Enabled(page, XTP_IDC_BUTTON_DELETE));
    EXPECT_TRUE(Enabled(page, XTP_IDC_BUTTON_RESET));
    standard->GetControls()->Remove(0);
    ClickButton(page, XTP_IDC_BUTTON_RESET);
    EXPECT_EQ(IdsOf(standard), (std::vector<int>{100, 101, 102}));
    ClickButton(page, XTP_IDC_BUTTON_DELETE);
    EXPECT_TRUE(questions.empty()) << "a built-in toolbar is not deleted";
    EXPECT_EQ(bars.GetCount(), 3);

    // New: a cancelled dialog adds nothing; a blank name keeps the dialog;
    // a name makes a toolbar of the user's with a free id.
    ClickButton(page, XTP_IDC_BUTTON_NEW);
    EXPECT_EQ(bars.GetCount(), 3);
    names = {"   ", "Mine"};
    ClickButton(page, XTP_IDC_BUTTON_NEW);
    ASSERT_EQ(bars.GetCount(), 4);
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
    EXPECT_EQ(bars.GetAt(4)->GetBarID(), XTP_ID_CUSTOM_TOOLBAR + 1);

    // A toolbar of the user's: renamed, then deleted after the question.
    Select(page, 3);
    EXPECT_TRUE(Enabled(page, XTP_IDC_BUTTON_RENAME));
    EXPECT_TRUE(Enabled(page, XTP_IDC_BUTTON_DELETE));
    EXPECT_FALSE(Enabled(page, XTP_IDC_BUTTON_RESET));
    names = {"Renamed"};
    ClickButton(page, XTP_IDC_BUTTON_RENAME);
    EXPECT_EQ(mine->GetTitle(), "Renamed");
    EXPECT_EQ(offered.back(), "Mine") << "the rename offers the title";
    EXPECT_EQ(page->GetSelectedToolbar(), mine) << "the selection survives the refresh";
    answer = IDCANCEL;
    ClickButton(page, XTP_IDC_BUTTON_DELETE);
    EXPECT_EQ(bars.GetCount(), 5);
    answer = IDOK;
    ClickButton(page, XTP_IDC_BUTTON_DELETE);
    EXPECT_EQ(bars.GetCount(), 4);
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
  void OnHelp() override { ++helps; }
  int helps = 0;
};

TEST_F(CustomizeSheet, CommandsOptionsAndKeyboardPages) {
  HelpCountingSheet sheet(&bars);
  CXTPCustomizeOptionsPage options;
  CXTPCustomizeKeyboardPage keyboard;
  sheet.AddPage(&keyboard);
  sheet.AddPage(&options);
  CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 600, "&Open\tCtrl+O");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  menu.AppendMenu(MF_STRING, 601, "Save && close");
  EXPECT_TRUE(commands->AddCategory("&File", &menu));
  EXPECT_FALSE(commands->AddCategory("None", static_cast<CMenu*>(nullptr))) << "a missing menu is refused";
  EXPECT_TRUE(commands->AddCategory("Standard", standard->GetControls()));
  commands->InsertAllCommandsCategory();
  ASSERT_EQ(commands->Categories().size(), 3u);
  EXPECT_EQ(commands->Categories()[2].title, Utf8("すべてのコマンド"));
  std::vector<int> all;
  for (const auto& command : commands->Categories()[2].commands) all.push_back(command.id);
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
    EXPECT_EQ(categories, (std::vector<std::string>{"File", "Standard", Utf8("すべてのコマンド")}));
    for (int i = 0; i < commands->CommandList().GetCount(); ++i) {
      CString text;
      commands->CommandList().GetText(i, text);
      listed.push_back(text.GetString());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Open", "Save & close"}));
    SavePicture(s, "commands");

    // Keyboard: without a frame there are no keys and nothing to reset.
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_EQ(keyboard.CategoryBox().GetCount(), 1);
    EXPECT_EQ(keyboard.CommandList().GetCount(), 2);
    EXPECT_EQ(keyboard.KeyList().GetCount(), 0);
    EXPECT_FALSE(Enabled(&keyboard, XTP_IDC_BUTTON_RESETALL));
    SavePicture(s, "keyboard");

    // Options: the checks show the bars' options and set them as clicked.
    ASSERT_TRUE(s.SetActivePage(3));
    EXPECT_EQ(options.IsDlgButtonChecked(XTP_IDC_CHECK_SCREENTIPS), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(options.IsDlgButtonChecked(XTP_IDC_CHECK_LARGEICONS), static_cast<UINT>(BST_UNCHECKED));
    QTest::mouseClick(options.GetDlgItem(XTP_IDC_CHECK_LARGEICONS)->GetWidget(), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(options.GetDlgItem(XTP_IDC_CHECK_SCREENTIPS)->GetWidget(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(bars.GetCommandBarsOptions()->bLargeIcons);
    EXPECT_FALSE(bars.GetCommandBarsOptions()->bToolBarScreenTips);
    EXPECT_EQ(static_cast<QToolBar*>(standard->GetWidget())->iconSize(), QSize(32, 32));
    SavePicture(s, "options");
    QTest::keyClick(options.GetDlgItem(XTP_IDC_CHECK_SCREENTIPS)->GetWidget(), Qt::Key_F1);
  });
  EXPECT_EQ(sheet.helps, 1) << "F1 asks for help";
  EXPECT_EQ(static_cast<QToolBar*>(help->GetWidget())->iconSize(), QSize(32, 32));
  bars.GetCommandBarsOptions()->bLargeIcons = FALSE;
  bars.ApplyOptions();
  EXPECT_EQ(static_cast<QToolBar*>(standard->GetWidget())->iconSize(), QSize(16, 16));
  menu.DestroyMenu();
}


// ---- the recent-file list control ----

// Shows a list of the test's own.
class TestRecentList : public CXTPControlRecentFileList {
 public:
  CRecentFileList* GetRecentFileList() override { return list; }
  CRecentFileList* list = nullptr;
};

std::vector<std::string> VisibleCaptions(const CXTPCommandBar* bar) {
  std::vector<std::string> captions;
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
    if (bar->GetControls()->GetAt(i)->IsVisible()) captions.push_back(bar->GetControls()->GetAt(i)->GetCaption());
  return captions;
}

TEST_F(Toolkit, RecentFileListNumbersEntriesAndRebuildsOnEveryOpening) {
  char folder[4096];
  ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
  CRecentFileList files(0, "Recent File List", "File%d", 12);
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j&k", "\x95\x5C", "l"};
  for (int i = 0; i < 12; ++i) files[i] = (std::string(folder) + "/" + names[i] + ".qws").c_str();
  std::unique_ptr<CXTPPopupBar> popup(CXTPPopupBar::CreatePopupBar(&bars));
  popup->GetControls()->Add(xtpControlButton, 100)->SetCaption("Open");
  auto* recent = static_cast<TestRecentList*>(popup->GetControls()->Add(new TestRecentList, 57616));
  popup->GetControls()->Add(xtpControlButton, 101)->SetCaption("Save");
  recent->list = &files;
  const std::vector<std::string> expected = {"Open", "&1 a.qws", "&2 b.qws", "&3 c.qws", "&4 d.qws", "&5 e.qws",
                                             "&6 f.qws", "&7 g.qws", "&8 h.qws", "&9 i.qws", "&0 j&&k.qws",
                                             "&1 \x95\x5C.qws", "&2 l.qws", "Save"};
  for (int opening = 0; opening < 2; ++opening) {
    popup->PrepareToShow();
    EXPECT_EQ(VisibleCaptions(popup.get()), expected) << "opening " << opening;
  }
  EXPECT_FALSE(recent->IsVisible());
  CXTPControl* first = popup->GetControls()->GetAt(2);
  EXPECT_EQ(first->GetID(), 57616);
  EXPECT_TRUE(first->GetBeginGroup()) << "the list is not first in its bar";
  EXPECT_TRUE(first->IsTemporary());
  EXPECT_TRUE(first->GetFlags() & xtpFlagManualUpdate);
  EXPECT_EQ(popup->GetControls()->GetAt(13)->GetID(), 57616 + 11);

  // Fewer entries: the rest go; the command after the list stays.
  files[3] = "";
  popup->PrepareToShow();
  EXPECT_EQ(VisibleCaptions(popup.get()), (std::vector<std::string>{"Open", "&1 a.qws", "&2 b.qws", "&3 c.qws", "Save"}));
  // Customise mode: the control alone, shown and enabled.
  bars.SetCustomizeMode(TRUE);
  popup->PrepareToShow();
  EXPECT_EQ(VisibleCaptions(popup.get()), (std::vector<std::string>{"Open", "", "Save"}));
  EXPECT_TRUE(recent->GetEnabled());
  bars.SetCustomizeMode(FALSE);
  // An empty list hides and disables the control.
  files[0] = "";
  popup->PrepareToShow();
  EXPECT_EQ(VisibleCaptions(popup.get()), (std::vector<std::string>{"Open", "Save"}));
  EXPECT_FALSE(recent->GetEnabled());
  // Without a list nothing happens at all, not even the removal.
  popup->GetControls()->Add(xtpControlButton, 57617, {}, 2)->SetCaption("kept");
  recent->list = nullptr;
  popup->PrepareToShow();
  EXPECT_EQ(popup->GetControls()->GetAt(2)->GetCaption(), "kept");
  // A copy is a recent-file list too.
  std::unique_ptr<CXTPControl> copy(recent->CXTPControlRecentFileList::Clone(FALSE));
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CXTPControlRecentFileList)));
}

// ---- dragging in customise mode ----

// The mouse as Qt delivers it: the pressed widget holds the mouse until the
// release, so moves and the release go to it (with global positions).
void SendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, buttons, mods);
  QApplication::sendEvent(to, &event);
}

class CustomizeDrags : public CustomizeSheet {
 protected:
  void SetUp() override {
    CustomizeSheet::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    bars.SetCustomizeMode(TRUE);
    Pump();
  }
  void TearDown() override {
    bars.SetCustomizeMode(FALSE);
    CustomizeSheet::TearDown();
  }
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
    const QPoint target = from->mapFromGlobal(over->mapToGlobal(to));
    SendMouse(from, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    SendMouse(from, QEvent::MouseMove, (at + target) / 2, Qt::LeftButton, mods);
    SendMouse(from, QEvent::MouseMove, target, Qt::LeftButton, mods);
    if (escape) QTest::keyClick(from, Qt::Key_Escape);
    SendMouse(from, QEvent::MouseButtonRelease, target, Qt::NoButton, mods);
    Pump();
  }
  static QPoint Left(QWidget* w) { return QPoint(2, w->height() / 2); }
  static QPoint Right(QWidget* w) { return QPoint(w->width() - 2, w->height() / 2); }
};

TEST_F(CustomizeDrags, ControlsMoveAndCopyBetweenBarsAndGoWhenDroppedOffThem) {
  auto* only = static_cast<PopupOnly*>(help->GetControls()->Add(new PopupOnly, 700));
  only->SetCaption("only");
  Pump();
  QWidget* central = new QWidget;
  frame.setCentralWidget(central);
  bars.RecalcFrameLayout();
  Pump();
  const struct {
    const char* what;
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
  Drag(Button(standard, 102), QPoint(5, 5), menu, QPoint(openRect.center().x(), openRect.top() + 1));
  EXPECT_EQ(IdsOf(file->GetCommandBar()), (std::vector<int>{102, 600}));
  EXPECT_EQ(IdsOf(standard), std::vector<int>{101});
  QImage picture = frame.grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(std::string(QN_BIN_DIR) + "/toolkit_customize_drags.png")));
  menu->hide();
  // Out of customise mode a press is a click again.
  bars.SetCustomizeMode(FALSE);
  Pump();
  QTest::mouseClick(Button(help, 103), Qt::LeftButton);
  Pump();
  EXPECT_EQ(owner.commands, std::vector<UINT>{103});
}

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
      Drag(list->viewport(), item.center(), over, at);
    };
    const int second = static_cast<int>(commands->CommandList().GetItemData(1));
    drag(1, Button(help, 103), Left(Button(help, 103)));
    EXPECT_EQ(IdsOf(help), (std::vector<int>{second, 103})) << "the command before the control under the mouse";
    EXPECT_EQ(IdsOf(standard), (std::vector<int>{100, 101, 102})) << "a command is copied";
    drag(0, s.GetWidget(), QPoint(s.GetWidget()->width() - 5, s.GetWidget()->height() - 5));
    EXPECT_EQ(IdsOf(help), (std::vector<int>{second, 103})) << "dropped off every bar: nothing";
    commands->SelectCategory(1);
    Pump();
    ASSERT_EQ(list->count(), 1);
    drag(0, Button(help, 103), Right(Button(help, 103)));
    EXPECT_EQ(IdsOf(help), (std::vector<int>{second, 103})) << "the owner's control refuses a toolbar";
    SavePicture(s, "commands_drag");
  });
}

// The frame is disabled while the modal sheet runs; the user's mouse
// reaches the bars through the frame's window all the same.
TEST_F(CustomizeDrags, TheMouseOfTheFramesWindowDragsWhileTheSheetDisablesIt) {
  frame.setEnabled(false);
  QWindow* window = frame.windowHandle();
  ASSERT_NE(window, nullptr);
  const QPoint from = Button(standard, 100)->mapTo(&frame, QPoint(5, 5));
  const QPoint to = Button(help, 103)->mapTo(&frame, Left(Button(help, 103)));
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QTest::mouseMove(window, (from + to) / 2);
  QTest::mouseMove(window, to);
  QTest::mouseRelease(window, Qt::LeftButton, {}, to);
  Pump();
  frame.setEnabled(true);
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
  ASSERT_EQ(helpBar->orientation(), Qt::Vertical);
  QMenu* menu = file->GetCommandBar()->GetMenu();
  menu->popup(frame.mapToGlobal(QPoint(400, 200)));
  Pump();
  ASSERT_TRUE(menu->isVisible());
  auto* standardBar = static_cast<QToolBar*>(standard->GetWidget());
  auto entry = [&](int id) {
    return menu->actionGeometry(file->GetCommandBar()->GetControls()->FindControl(id)->GetAction());
  };

  // Every pixel of the rectangle of the widget's picture is black.
  auto black = [](QWidget* widget, QRect part) {
    const QImage picture = widget->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    for (int y = part.top(); y <= part.bottom(); ++y)
      for (int x = part.left(); x <= part.right(); ++x)
        if (picture.pixelColor(QPointF(x * ratio, y * ratio).toPoint()) != QColor(Qt::black)) return false;
    return !part.isEmpty();
  };
  // The marker's middle part: a column at x of a horizontal bar's control
  // rectangle, a row at y of a vertical bar's or a menu's.
  auto column = [](const QRect& r, int x) { return QRect(x, r.top() + 3, 1, r.height() - 6); };
  auto row = [](const QRect& r, int y) { return QRect(r.left() + 3, y, r.width() - 6, 1); };

  QWidget* source = Button(standard, 100);
  ASSERT_NE(source, nullptr);
  auto over = [&](QWidget* widget, QPoint at) {
    SendMouse(source, QEvent::MouseMove, source->mapFromGlobal(widget->mapToGlobal(at)), Qt::LeftButton);
    Pump();
  };
  const QRect b101 = Button(standard, 101)->geometry(), b102 = Button(standard, 102)->geometry();
  const QRect b103 = Button(help, 103)->geometry();
  ASSERT_FALSE(black(standardBar, column(b101, b101.left()))) << "no marker before the drag";
  SendMouse(source, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
  const struct {
    const char* what;
    QWidget* widget;
    QPoint at;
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
    EXPECT_EQ(c.shows && black(c.shows, c.line), c.shows != nullptr) << c.what;
    // Only one marker: the other places show none.
    EXPECT_FALSE(c.shows != standardBar && black(standardBar, column(b101, b101.left()))) << c.what;
    EXPECT_FALSE(c.shows != helpBar && black(helpBar, row(b103, b103.top()))) << c.what;
    EXPECT_FALSE(c.shows != menu && black(menu, row(entry(601), entry(601).top()))) << c.what;
    if (!c.picture) continue;
    QWidget* shown = c.shows == menu ? static_cast<QWidget*>(menu) : &frame;
    const std::string path = std::string(QN_BIN_DIR) + "/toolkit_customize_" + c.picture + ".png";
    EXPECT_TRUE(shown->grab().save(QString::fromStdString(path))) << path;
  }
  // Escape ends the drag and takes the marker away.
  QTest::keyClick(source, Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(bars.IsCustomizeDragging());
  EXPECT_FALSE(black(standardBar, column(b101, b101.left()))) << "Escape";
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
  EXPECT_TRUE(bars.IsCustomizeDragging());
  EXPECT_FALSE(black(standardBar, column(b101, b101.left()))) << "refused";
  SendMouse(refused, QEvent::MouseButtonRelease, onStandard, Qt::NoButton);
  Pump();
  Drag(Button(standard, 100), QPoint(5, 5), Button(standard, 102), Right(Button(standard, 102)));
  EXPECT_EQ(IdsOf(standard), (std::vector<int>{101, 102, 100}));
  const QRect last = Button(standard, 100)->geometry();
  EXPECT_FALSE(black(standardBar, column(last, last.right()))) << "dropped";
  EXPECT_FALSE(black(standardBar, column(last, last.left()))) << "dropped";
}

}  // namespace
