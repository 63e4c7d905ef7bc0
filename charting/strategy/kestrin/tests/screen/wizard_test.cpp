// The wizard screen with its three pages on the real store: layout and
// start, the selection page's commands and section rules, closing with
// unsaved edits, a strategy built through the screen, stored and compiled,
// and the library opened through the window framework.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <deque>
#include <string>
#include <vector>

#include "../KestrinCompile.h"
#include "MainDlg.h"
#include "QNWinIFManager.h"
#include "SignalSettingDlg.h"
#include "StrategyBarDlg.h"
#include "StrategyDlg.h"
#include "StrategyNameDlg.h"
#include "WizardFixture.h"
#include "platform/loader.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/rc.h"
#include "qntest/LayoutFaults.h"

namespace {

using kestrintest::WizardTest;

class WizardScreenTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    kestrin::Document() = nullptr;
    previousModal_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      CWnd* edit = loop.window->GetDlgItem(CStrategyNameDlg::IDC_NAME);
      if (names_.empty() || !edit) return IDCANCEL;
      const std::string name = names_.front();
      names_.pop_front();
      if (name.empty()) return IDCANCEL;
      edit->SetWindowText(name.c_str());
      loop.window->SendMessage(WM_COMMAND, IDOK, 0);
      return std::nullopt;
    });
    {
      // As the window framework hands the screen its library's name.
      CMapStringToString init;
      init.SetAt("DllNameKey", "Kestrin.dll");
      screen_ = new CMainDlg(nullptr);
      ASSERT_TRUE(screen_->CreateWnd(4, &init, SW_SHOW));
    }
    page_ = screen_->SelectionPage();
    // The page's start: section LE, then the first category.
    page_->SendMessage(WM_TIMER, CStrategyDlg::kStartTimer, 0);
    Pump();
  }
  void TearDown() override {
    if (screen_) {
      screen_->CloseWindow();
      Pump();
    }
    platform::mfc::SetModalHook(previousModal_);
    WizardTest::TearDown();
  }

  void Notify(CWnd& control, UINT code) {
    NMHDR header{control.m_hWnd, static_cast<UINT_PTR>(control.GetDlgCtrlID()), code};
    page_->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }
  void ChooseSection(int section) {
    page_->SectionTabs().SetCurSel(section);
    Notify(page_->SectionTabs(), TCN_SELCHANGE);
  }
  void ChooseCategory(const char* key) {
    const std::vector<std::string>& categories = SignalCatalogue::Instance()->categories;
    for (size_t i = 0; i < categories.size(); ++i)
      if (categories[i] == FGetIdMsg(key)) page_->CategoryTabs().SetCurSel(static_cast<int>(i));
    Notify(page_->CategoryTabs(), TCN_SELCHANGE);
  }
  // Selects the signal of that name in the available tree.
  void ChooseSignal(const std::string& name) {
    CTreeCtrl& tree = page_->IndexTree();
    for (HTREEITEM header = tree.GetRootItem(); header; header = tree.GetNextSiblingItem(header))
      for (HTREEITEM item = tree.GetChildItem(header); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item).GetString() == name) {
          tree.SelectItem(item);
          return;
        }
    ADD_FAILURE() << "no signal " << name;
  }
  void Click(UINT id) { page_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  bool Enabled(UINT id) { return page_->GetDlgItem(id)->IsWindowEnabled(); }
  StrategySections& Doc() { return screen_->Document(); }
  static std::vector<std::string> Names(const StrategyNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.Children()) names.push_back(child->signalName);
    return names;
  }
  std::string Title() {
    CString text;
    screen_->SettingsHost()->Title().GetWindowText(text);
    return text.GetString();
  }
  static std::string Rsi() { return "RSI" + FGetIdMsg("MWZT_TREND").insert(0, "\x82\xCC"); }  // RSIのトレンド

  // Drags: the user presses an item of a tree and moves it far enough for
  // the tree to start a drag; then the page, which has the mouse, gets the
  // moves and the release at page points.
  void PressAndMove(CTreeCtrl& tree, HTREEITEM item) {
    auto* view = qobject_cast<QTreeWidget*>(tree.GetWidget());
    ASSERT_NE(view, nullptr);
    CRect r;
    ASSERT_TRUE(tree.GetItemRect(item, &r, TRUE));
    pressed_ = view->viewport();
    pressAt_ = pressed_->mapFrom(view, QPoint(r.left + 6, r.CenterPoint().y));
    QTest::mousePress(pressed_, Qt::LeftButton, Qt::NoModifier, pressAt_);
    const QPointF to = pressAt_ + QPoint(QApplication::startDragDistance() + 3, 0);
    QMouseEvent move(QEvent::MouseMove, to, pressed_->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pressed_, &move);
  }
  CPoint OverItem(CTreeCtrl& tree, HTREEITEM item) {
    CRect r;
    tree.GetItemRect(item, &r, TRUE);
    CPoint p(r.left + 4, r.CenterPoint().y);
    tree.ClientToScreen(&p);
    page_->ScreenToClient(&p);
    return p;
  }
  CPoint BelowItems(CTreeCtrl& tree) {
    CRect client;
    tree.GetClientRect(&client);
    CPoint p(client.left + 10, client.bottom - 4);
    tree.ClientToScreen(&p);
    page_->ScreenToClient(&p);
    return p;
  }
  void MoveTo(CPoint p) { page_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
  void Release(CPoint p) {
    page_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    if (pressed_) QTest::mouseRelease(pressed_, Qt::LeftButton, Qt::NoModifier, pressAt_);
    pressed_ = nullptr;
  }
  void DragTo(CTreeCtrl& from, HTREEITEM item, CTreeCtrl& onto, HTREEITEM target) {
    PressAndMove(from, item);
    const CPoint at = OverItem(onto, target);
    MoveTo(at);
    Release(at);
  }
  static bool NoDropCursor() { return ::GetCursor() == ::LoadCursor(nullptr, IDC_NO); }
  HTREEITEM ItemOf(const StrategyNode& node) { return static_cast<HTREEITEM>(node.treeItem); }

  QWidget* pressed_ = nullptr;
  QPoint pressAt_;
  CMainDlg* screen_ = nullptr;
  CStrategyDlg* page_ = nullptr;
  std::deque<std::string> names_;
  platform::mfc::ModalHook previousModal_;
};

TEST_F(WizardScreenTest, OpensWithThePagesStackedAndTheFirstCategoryShown) {
  CWnd* frame = screen_->GetParent();
  ASSERT_NE(frame, nullptr);
  CString caption;
  frame->GetWindowText(caption);
  EXPECT_EQ(std::string(caption.GetString()), Text("MWZT_CAPTION"));
  CRect bar, page, settings;
  screen_->ToolBar()->GetWindowRect(&bar);
  screen_->SelectionPage()->GetWindowRect(&page);
  screen_->SettingsHost()->GetWindowRect(&settings);
  EXPECT_EQ(bar.bottom, page.top);
  EXPECT_EQ(page.bottom, settings.top);
  EXPECT_EQ(bar.Width(), page.Width());
  EXPECT_EQ(kestrin::Document(), &Doc());
  ASSERT_FALSE(frame_.bars.empty());
  // The tool bar's restore timer and the page's start timer.
  bool restore = false, start = false;
  for (const auto& t : timers_) {
    restore |= t.id == CStrategyBarDlg::kRestoreTimer && t.ms == 500;
    start |= t.id == CStrategyDlg::kStartTimer && t.ms == 150;
  }
  EXPECT_TRUE(restore);
  EXPECT_TRUE(start);
  EXPECT_EQ(page_->CategoryTabs().GetItemCount(), static_cast<int>(SignalCatalogue::Instance()->categories.size()));
  EXPECT_EQ(page_->SectionTabs().GetItemCount(), 4);
  // Every section starts with one top-level AND group.
  EXPECT_EQ(Names(Doc().roots[0]), (std::vector<std::string>{"AND"}));
  // The first signal of the first category is selected and shown.
  EXPECT_EQ(Title(), page_->ScratchNode().signalName);
  EXPECT_TRUE(Enabled(CStrategyDlg::IDC_ADD));
  // Every control of the three pages shows whole at the screen's own size.
  for (const std::string& fault : qntest::LayoutFaults(*screen_)) ADD_FAILURE() << fault;
  ::MoveWindow(frame->m_hWnd, 0, 0, 820, 560, TRUE);
  Pump();
  Keep(frame->GetWidget()->grab().toImage(), "wizard.png");
}

TEST_F(WizardScreenTest, AddAsksForANameFirstAndAppendsAtTheGroup) {
  ChooseSignal(Rsi());
  names_ = {"Built"};
  Click(CStrategyDlg::IDC_ADD);
  EXPECT_STREQ(screen_->ToolBar()->CurrentName().GetString(), "Built");
  ASSERT_EQ(Doc().roots[0].Children().size(), 1u);
  EXPECT_EQ(Names(*Doc().roots[0].Children()[0]), (std::vector<std::string>{Rsi()}));
  EXPECT_EQ(kestrin::ModifiedFlag(), 1);
  // The settings shown are those of the strategy's new node.
  EXPECT_EQ(Title(), Rsi());
  // A signal selected: the next one goes to the end of its group.
  ChooseSignal(Rsi());
  Click(CStrategyDlg::IDC_ADD);
  EXPECT_EQ(Doc().roots[0].Children()[0]->Children().size(), 2u);
  EXPECT_TRUE(names_.empty());
}

TEST_F(WizardScreenTest, ManagementSignalsGoOnlyToTheExitManagementTree) {
  names_ = {"Exits"};
  ChooseCategory("MWZT_CATEGORY_MONEY_MANAGEMENT");
  EXPECT_FALSE(Enabled(CStrategyDlg::IDC_ADD));  // LE is an entry section
  boxes_.clear();
  Click(CStrategyDlg::IDC_ADD);
  EXPECT_EQ(boxes_, (std::vector<std::string>{Text("MWZM_NOTUSE_TIMEMONEY")}));
  ChooseSection(1);
  EXPECT_TRUE(page_->ManagementTree().IsWindowVisible());
  EXPECT_EQ(Names(Doc().roots[4]), (std::vector<std::string>{"OR"}));
  ChooseCategory("MWZT_CATEGORY_MONEY_MANAGEMENT");
  Click(CStrategyDlg::IDC_ADD);
  ASSERT_EQ(Doc().roots[4].Children().size(), 1u);
  EXPECT_EQ(Doc().roots[4].Children()[0]->Children().size(), 1u);
  EXPECT_EQ(Names(Doc().roots[1]), (std::vector<std::string>{"AND"}));  // the signal tree is untouched
  // A position signal is not taken by an exit section.
  ChooseCategory("MWZT_CATEGORY_POSITION_MANAGEMENT");
  EXPECT_FALSE(Enabled(CStrategyDlg::IDC_ADD));
  Click(CStrategyDlg::IDC_ADD);
  EXPECT_TRUE(Doc().roots[1].Children()[0]->Children().empty());
  ChooseSection(0);
  EXPECT_FALSE(page_->ManagementTree().IsWindowVisible());
}

TEST_F(WizardScreenTest, DeleteLeavesTheTopLevelGroupAndResetsTheSettings) {
  names_ = {"Del"};
  ChooseSignal(Rsi());
  Click(CStrategyDlg::IDC_ADD);
  Click(CStrategyDlg::IDC_ADD);
  CTreeCtrl& tree = page_->StrategyTree();
  HTREEITEM group = tree.GetRootItem();
  tree.SelectItem(group);
  Click(CStrategyDlg::IDC_DELETE);
  EXPECT_EQ(Doc().roots[0].Children().size(), 1u);
  EXPECT_EQ(Title(), "");
  HTREEITEM second = tree.GetNextSiblingItem(tree.GetChildItem(group));
  tree.SelectItem(second);
  Click(CStrategyDlg::IDC_DELETE);
  EXPECT_EQ(Doc().roots[0].Children()[0]->Children().size(), 1u);
  EXPECT_EQ(tree.GetSelectedItem(), tree.GetChildItem(group));
}

TEST_F(WizardScreenTest, OperatorsGroupAndToggle) {
  names_ = {"Ops"};
  ChooseSignal(Rsi());
  Click(CStrategyDlg::IDC_ADD);
  Click(CStrategyDlg::IDC_OR);  // appended to the selected signal's group
  StrategyNode& top = *Doc().roots[0].Children()[0];
  EXPECT_EQ(Names(top), (std::vector<std::string>{Rsi(), "OR"}));
  // Toggling a signal flips its group.
  CTreeCtrl& tree = page_->StrategyTree();
  tree.SelectItem(tree.GetChildItem(tree.GetRootItem()));
  Click(CStrategyDlg::IDC_TOGGLE);
  EXPECT_EQ(top.category, "OR");
  EXPECT_EQ(std::string(tree.GetItemText(tree.GetRootItem()).GetString()), "OR");
  // Init empties everything and starts LE again with one AND group.
  ChooseSection(2);
  Click(CStrategyDlg::IDC_INIT);
  EXPECT_EQ(page_->CurrentSection(), 0);
  EXPECT_EQ(Names(Doc().roots[0]), (std::vector<std::string>{"AND"}));
  for (int s = 1; s < 6; ++s) EXPECT_TRUE(Doc().roots[s].Children().empty()) << s;
}

TEST_F(WizardScreenTest, ClosingWithUnsavedEditsAsks) {
  names_ = {"Unsaved"};
  ChooseSignal(Rsi());
  Click(CStrategyDlg::IDC_ADD);
  HWND frame = screen_->GetParent()->m_hWnd;
  answer_ = IDCANCEL;
  screen_->SendMessage(WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(::IsWindow(frame));
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back(), qnlog::FillMessageText(Text("MWZM_SAVE"), {"\"Unsaved\""}));
  answer_ = IDNO;
  screen_->SendMessage(WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(::IsWindow(frame));
  screen_ = nullptr;  // the framework freed it with its window
  EXPECT_TRUE(Stored("Unsaved").empty());
}

TEST_F(WizardScreenTest, ASignalDroppedFromTheListLandsAtTheHighlightedItem) {
  const std::string first = page_->ScratchNode().signalName;  // the category's first signal
  names_ = {"Dragged"};
  ChooseSignal(Rsi());
  CTreeCtrl& index = page_->IndexTree();
  CTreeCtrl& tree = page_->StrategyTree();
  HTREEITEM group = tree.GetRootItem();
  PressAndMove(index, index.GetSelectedItem());
  ASSERT_TRUE(page_->DraggingFromIndex());
  EXPECT_NE(CImageList::GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), page_);
  // Over no item: no drop and the no-drop cursor.
  MoveTo(BelowItems(tree));
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
  EXPECT_TRUE(NoDropCursor());
  // Over the group: it is the drop target.
  MoveTo(OverItem(tree, group));
  EXPECT_EQ(tree.GetDropHilightItem(), group);
  EXPECT_FALSE(NoDropCursor());
  Keep(screen_->GetParent()->GetWidget()->grab().toImage(), "wizard_drag.png");
  Release(OverItem(tree, group));
  EXPECT_FALSE(page_->DraggingFromIndex());
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
  EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  ASSERT_EQ(Doc().roots[0].Children().size(), 1u);
  StrategyNode& top = *Doc().roots[0].Children()[0];
  ASSERT_EQ(Names(top), (std::vector<std::string>{Rsi()}));
  EXPECT_EQ(kestrin::ModifiedFlag(), 1);
  // Dropped on a signal: right after it; on the group: its first member.
  ChooseSignal(first);
  DragTo(index, index.GetSelectedItem(), tree, ItemOf(*top.Children()[0]));
  ASSERT_EQ(Names(top), (std::vector<std::string>{Rsi(), first}));
  ChooseSignal(first);
  DragTo(index, index.GetSelectedItem(), tree, tree.GetRootItem());  // the tree was built again for the new name
  EXPECT_EQ(Names(top), (std::vector<std::string>{first, Rsi(), first}));
  // Released over no item: nothing is added.
  ChooseSignal(Rsi());
  PressAndMove(index, index.GetSelectedItem());
  MoveTo(BelowItems(tree));
  Release(BelowItems(tree));
  EXPECT_EQ(top.Children().size(), 3u);
  // A category header is no signal and starts no drag.
  PressAndMove(index, index.GetRootItem());
  EXPECT_FALSE(page_->DraggingFromIndex());
  Release(BelowItems(tree));
  EXPECT_TRUE(names_.empty());
}

TEST_F(WizardScreenTest, SignalsMoveInsideTheStrategyTree) {
  const std::string first = page_->ScratchNode().signalName;
  names_ = {"Moves"};
  ChooseSignal(Rsi());
  Click(CStrategyDlg::IDC_ADD);
  ChooseSignal(first);
  Click(CStrategyDlg::IDC_ADD);
  StrategyNode& top = *Doc().roots[0].Children()[0];
  ASSERT_EQ(Names(top), (std::vector<std::string>{Rsi(), first}));
  CTreeCtrl& tree = page_->StrategyTree();
  kestrin::ModifiedFlag() = 0;
  // The RSI dropped on the other signal goes after it.
  DragTo(tree, ItemOf(*top.Children()[0]), tree, ItemOf(*top.Children()[1]));
  EXPECT_FALSE(page_->DraggingInStrategy());
  ASSERT_EQ(Names(top), (std::vector<std::string>{first, Rsi()}));
  EXPECT_EQ(page_->CurrentNode(), top.Children()[1].get());
  EXPECT_EQ(tree.GetSelectedItem(), ItemOf(*top.Children()[1]));
  EXPECT_EQ(kestrin::ModifiedFlag(), 1);
  // Onto the group: first member; onto itself: nothing moves.
  DragTo(tree, ItemOf(*top.Children()[1]), tree, tree.GetRootItem());
  EXPECT_EQ(Names(top), (std::vector<std::string>{Rsi(), first}));
  kestrin::ModifiedFlag() = 0;
  DragTo(tree, ItemOf(*top.Children()[0]), tree, ItemOf(*top.Children()[0]));
  EXPECT_EQ(Names(top), (std::vector<std::string>{Rsi(), first}));
  EXPECT_EQ(kestrin::ModifiedFlag(), 0);
  // The top-level group is never dragged.
  PressAndMove(tree, tree.GetRootItem());
  EXPECT_FALSE(page_->DraggingInStrategy());
  Release(BelowItems(tree));
  // Cancel mode ends a drag without dropping.
  PressAndMove(tree, ItemOf(*top.Children()[0]));
  ASSERT_TRUE(page_->DraggingInStrategy());
  MoveTo(OverItem(tree, ItemOf(*top.Children()[1])));
  page_->SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(page_->DraggingInStrategy());
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
  Release(BelowItems(tree));
  EXPECT_EQ(Names(top), (std::vector<std::string>{Rsi(), first}));
}

TEST_F(WizardScreenTest, ExitSectionsTakeDraggedManagementSignalsOnlyInTheirOwnTree) {
  names_ = {"Exit drags"};
  ChooseSection(1);
  CTreeCtrl& index = page_->IndexTree();
  CTreeCtrl& tree = page_->StrategyTree();
  CTreeCtrl& management = page_->ManagementTree();
  // A position signal finds no tree in an exit section.
  ChooseCategory("MWZT_CATEGORY_POSITION_MANAGEMENT");
  PressAndMove(index, index.GetSelectedItem());
  ASSERT_TRUE(page_->DraggingFromIndex());
  MoveTo(OverItem(tree, tree.GetRootItem()));
  EXPECT_TRUE(NoDropCursor());
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
  Release(OverItem(tree, tree.GetRootItem()));
  EXPECT_TRUE(Doc().roots[1].Children()[0]->Children().empty());
  // A money management signal is dropped on the management tree's group.
  ChooseCategory("MWZT_CATEGORY_MONEY_MANAGEMENT");
  PressAndMove(index, index.GetSelectedItem());
  MoveTo(OverItem(tree, tree.GetRootItem()));
  EXPECT_TRUE(NoDropCursor());  // not the signal tree
  MoveTo(OverItem(management, management.GetRootItem()));
  EXPECT_EQ(management.GetDropHilightItem(), management.GetRootItem());
  Release(OverItem(management, management.GetRootItem()));
  ASSERT_EQ(Doc().roots[4].Children().size(), 1u);
  EXPECT_EQ(Doc().roots[4].Children()[0]->Children().size(), 1u);
  EXPECT_TRUE(Doc().roots[1].Children()[0]->Children().empty());
}

TEST_F(WizardScreenTest, TheFramesCloseBoxAsksAboutUnsavedEditsToo) {
  names_ = {"Boxed"};
  ChooseSignal(Rsi());
  Click(CStrategyDlg::IDC_ADD);
  HWND frame = screen_->GetParent()->m_hWnd;
  answer_ = IDCANCEL;
  boxes_.clear();
  ::SendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_TRUE(::IsWindow(frame));
  EXPECT_EQ(boxes_, (std::vector<std::string>{qnlog::FillMessageText(Text("MWZM_SAVE"), {"\"Boxed\""})}));
  answer_ = IDNO;
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(::IsWindow(frame));
  screen_ = nullptr;
  EXPECT_TRUE(Stored("Boxed").empty());
}

TEST_F(WizardScreenTest, AStrategyBuiltThroughTheScreenIsStoredAndCompiles) {
  names_ = {"Screen Built"};
  ChooseSignal(Rsi());
  Click(CStrategyDlg::IDC_ADD);
  // Its period set on the parameter page before storing.
  screen_->SettingsHost()->ParamPage()->Edit(0).SetValue(9);
  ChooseSection(1);
  ChooseCategory("MWZT_CATEGORY_TIME_MANAGEMENT");
  Click(CStrategyDlg::IDC_ADD);
  ChooseSection(2);
  ChooseCategory("MWZT_CATEGORY_PRICE");
  Click(CStrategyDlg::IDC_ADD);
  screen_->ToolBar()->SendMessage(WM_COMMAND, MAKEWPARAM(CStrategyBarDlg::IDC_SAVE, BN_CLICKED), 0);
  const auto row = Stored("Screen Built");
  ASSERT_EQ(row.size(), 15u);
  EXPECT_NE(row[QN2::FD_EXPR].find("RSI(Close, 9)"), std::string::npos) << row[QN2::FD_EXPR];
  const std::string folder = dir_.string();
  kestrintest::Exec(folder + "/compiler_msg2.db", "create table if not exists message(key text, value text)");
  init_qn2_compiler(folder.c_str());
  kestrintest::LoadShippedCatalogues();
  EXPECT_EQ(kestrintest::CompileStrategy(row[QN2::FD_EXPR]), "") << row[QN2::FD_EXPR];
  shutdown_qn2_compiler();
}

TEST_F(WizardScreenTest, TheFrameworkOpensOneWizardThroughTheLibrary) {
  CQNBaseDlg* first = FCreateWndObject("Kestrin.dll", nullptr, 4, nullptr, 0, 5);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(::IsWindow(first->m_hWnd));
  EXPECT_EQ(FGetWndObject("Kestrin.dll"), first);
  EXPECT_EQ(FCreateWndObject("Kestrin.dll", nullptr, 4, nullptr, 0, 5), first);
  first->CloseWindow();
  Pump();
}

// The wizard's own builds of the numeric edit and the label (and its
// screens) stay inside the library: another library's classes of the same
// names never bind to them.
TEST(KestrinLibrary, ExportsTheEntryAndKeepsItsOwnClassesInside) {
  platform::ModuleHandle module = platform::LoadModule("Kestrin.dll");
  ASSERT_TRUE(module);
  EXPECT_NE(platform::FindExport(module, "DlgDllLoad"), nullptr);
  EXPECT_NE(platform::FindExport(module, "_ZN15SignalCatalogue8InstanceEv"), nullptr);  // the model is not hidden
  for (const char* symbol : {"_ZTV10CQNNumEdit", "_ZTI10CQNNumEdit", "_ZN10CQNNumEdit9StepValueEi", "_ZTV6CLabel",
                             "_ZTI6CLabel", "_ZTV8CMainDlg", "_ZTV15CStrategyBarDlg"})
    EXPECT_EQ(platform::FindExport(module, symbol), nullptr) << symbol;
}

}  // namespace
