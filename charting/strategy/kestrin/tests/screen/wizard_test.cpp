// The wizard screen with its three pages on the real store: layout and
// start, the selection page's commands and section rules, closing with
// unsaved edits, a strategy built through the screen, stored and compiled,
// and the library opened through the window framework.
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
#include "platform/mfc/rc.h"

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
