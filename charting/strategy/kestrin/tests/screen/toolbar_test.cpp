// The strategy tool bar on the real store: Save, overwrite, Save As,
// Delete, New, list changes with unsaved edits, the last strategy restored,
// automatic ordering on, names added by the main window, and what reaches
// the main window (registration, the editor record and its broadcast).
#include <chrono>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include <QWidget>

#include "StoredStrategy.h"
#include "StrategyBarDlg.h"
#include "StrategyNameDlg.h"
#include "WizardFixture.h"
#include "platform/mfc/rc.h"
#include "platform/profile.h"
#include "qntest/PeerProcess.h"

namespace {

using kestrintest::WizardTest;

// Works the bar against a real store. The base fixture stands in for its surroundings: document_
// holds the trees, page_ records the messages sent to the wizard page, frame_ what reaches the
// main window, and answer_ replies to message boxes. The bar is made by Open and not by SetUp, so
// a test can first fill the store or the profile.
class ToolBarTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // Answers each name dialog from the front of names_. The counter and the enabled state are
    // recorded before anything can return, so cancelled dialogs count too. If the bar refuses a
    // name and asks again, the hook simply runs again with the next one.
    previousModal_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      ++asked_;
      hostEnabledWhileAsked_.push_back(host_.IsWindowEnabled() != FALSE);
      CWnd* edit = loop.window->GetDlgItem(CStrategyNameDlg::IDC_NAME);
      // With no answer left the dialog is cancelled, so an unexpected one shows up in asked_ and
      // does not leave the test waiting.
      if (names_.empty() || !edit) return IDCANCEL;
      const std::string name = names_.front();
      names_.pop_front();
      CString shown;
      edit->GetWindowText(shown);
      // Recorded even when the answer is "", since a cancelled dialog has also offered a name.
      offered_.push_back(shown.GetString());
      if (name.empty()) return IDCANCEL;
      edit->SetWindowText(name.c_str());
      loop.window->SendMessage(WM_COMMAND, IDOK, 0);
      return std::nullopt;
    });
  }
  void TearDown() override {
    // A test may never have called Open, or may have destroyed the window itself, so both are
    // checked. The hook is put back only afterwards and stays in place while the bar closes.
    if (bar_) {
      if (::IsWindow(bar_->m_hWnd)) bar_->DestroyWindow();
      bar_.reset();
    }
    platform::mfc::SetModalHook(previousModal_);
    WizardTest::TearDown();
  }

  // A stored row of another kind of program: no wizard data.
  void StoreForeignRow(const std::string& id) {
    // The row is given all fifteen fields, the number a stored strategy reads back with, and the
    // "msi" that the announced records carry too.
    QN2::FileManager::GetInstance()->InsertFile({id, "msi", "t", "", "", "", "", "", "", "", "", "1", "0", "0", "x"});
  }
  void Open() {
    // Covers the creation below, which looks up the dialog template in this module.
    AfxResourceModule scope("Kestrin", 0);
    bar_ = std::make_unique<CStrategyBarDlg>(&host_, &page_);
    ASSERT_TRUE(bar_->Create(CStrategyBarDlg::IDD, &host_));
    bar_->ShowWindow(SW_SHOW);
  }
  CComboBox& List() { return *static_cast<CComboBox*>(bar_->GetDlgItem(CStrategyBarDlg::IDC_STRATEGY)); }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (int i = 0; i < List().GetCount(); ++i) {
      CString text;
      List().GetLBText(i, text);
      items.emplace_back(text.GetString());
    }
    return items;
  }
  std::string Selected() {
    const int i = List().GetCurSel();
    // No selection is reported as an empty name, which tests compare with "".
    if (i < 0) return "";
    CString text;
    List().GetLBText(i, text);
    return text.GetString();
  }
  void Choose(const std::string& name) {
    // The search starts at the top, covers the whole list and ignores case. A name that is not
    // listed gives -1, which clears the selection. The change is then reported by hand, because
    // SetCurSel sends nothing.
    List().SetCurSel(List().FindStringExact(-1, name.c_str()));
    bar_->SendMessage(WM_COMMAND, MAKEWPARAM(CStrategyBarDlg::IDC_STRATEGY, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(List().m_hWnd));
  }
  void Click(UINT id) { bar_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  bool SaveEnabled() { return bar_->GetDlgItem(CStrategyBarDlg::IDC_SAVE)->IsWindowEnabled(); }
  // Saves the document under a new name through New and Save.
  void SaveAsNew(const std::string& name) {
    names_.push_back(name);
    Click(CStrategyBarDlg::IDC_NEW);
    FillDocument();
    Click(CStrategyBarDlg::IDC_SAVE);
  }

  std::unique_ptr<CStrategyBarDlg> bar_;
  std::deque<std::string> names_;  // the name dialog's answers; "" cancels
  std::vector<std::string> offered_;
  int asked_ = 0;
  std::vector<bool> hostEnabledWhileAsked_;  // the bar's window, as each name dialog ran
  platform::mfc::ModalHook previousModal_;
};

TEST_F(ToolBarTest, OpensWithTheStoredWizardStrategiesAndRegistersWithTheMainWindow) {
  // The comma expression fills the document first and then passes it on. Beta is stored before
  // Alpha, so the expected list also shows that the names are sorted.
  ASSERT_EQ(StoreWizardStrategy((FillDocument(), document_), "Beta", "d", ""), 1);
  ASSERT_EQ(StoreWizardStrategy(document_, "Alpha", "d", ""), 1);
  StoreForeignRow("Foreign");
  Open();
  EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_FALSE(Stored("Foreign").empty());  // left in the store
  ASSERT_EQ(frame_.bars.size(), 1u);
  EXPECT_EQ(frame_.bars[0], reinterpret_cast<WPARAM>(bar_.get()));
  EXPECT_FALSE(bar_->GetDlgItem(IDOK)->IsWindowVisible());
  EXPECT_FALSE(bar_->GetDlgItem(IDOK)->IsWindowEnabled());
  EXPECT_FALSE(bar_->GetDlgItem(21107)->IsWindowVisible());
  bar_->DestroyWindow();
  ASSERT_EQ(frame_.bars.size(), 2u);
  // Destroying the bar tells the main window 0 in place of its address, so no pointer to a closed
  // bar is kept there.
  EXPECT_EQ(frame_.bars[1], 0u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ToolBarTest, NewStartsAnEmptyStrategyListedButNotStored) {
  Open();
  // Gives New something to remove; with trees that were empty from the start the check below would
  // prove nothing.
  document_.roots[1].AddChild(Operator("AND", 1));
  names_ = {"MA_Cross 5/25"};
  Click(CStrategyBarDlg::IDC_NEW);
  EXPECT_EQ(Items(), (std::vector<std::string>{"MA_Cross 5/25"}));
  EXPECT_EQ(Selected(), "MA_Cross 5/25");
  EXPECT_EQ(bar_->NewNameFlag(), 1);
  EXPECT_TRUE(document_.roots[1].Children().empty());
  EXPECT_EQ(page_.messages, (std::vector<UINT>{kestrin::UM_RESHOW_STRATEGY}));
  EXPECT_TRUE(Stored("MA_Cross 5/25").empty());
  EXPECT_TRUE(SaveEnabled());
  EXPECT_EQ(offered_, (std::vector<std::string>{""}));
}

// The hyphen makes the first name illegal, and "taken" collides with the stored "Taken", so names
// are compared without case. Each refusal shows one box and asks again; the empty answer ends it
// after three dialogs and two boxes.
TEST_F(ToolBarTest, NewAsksAgainAfterAnIllegalOrStoredNameAndStopsOnCancel) {
  ASSERT_EQ(StoreWizardStrategy((FillDocument(), document_), "Taken", "d", ""), 1);
  Open();
  names_ = {"bad-name", "taken", ""};
  Click(CStrategyBarDlg::IDC_NEW);
  EXPECT_EQ(asked_, 3);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], qnlog::FillMessageText(Text("MEDU_MBOX_ILLEGALNAME_INDI"), {" %$<>=&()/"}));
  EXPECT_EQ(boxes_[1], Text("MWZM_EXIST"));
  EXPECT_EQ(captions_[0], Text("MWZT_CAPTION"));
  EXPECT_EQ(Items(), (std::vector<std::string>{"Taken"}));
  EXPECT_TRUE(bar_->CurrentName().IsEmpty());
}

TEST_F(ToolBarTest, SaveStoresTheRowAnnouncesItAndSelectsTheName) {
  Open();
  SaveAsNew("RSI Trend");
  const auto row = Stored("RSI Trend");
  // Asserted before the row is indexed, because a missing row comes back empty.
  ASSERT_EQ(row.size(), 15u);
  EXPECT_EQ(row[QN2::FD_PROTOTYPE], document_.GetDocumentText());
  EXPECT_EQ(boxes_, (std::vector<std::string>{Text("MWZM_STORED")}));
  EXPECT_EQ(Selected(), "RSI Trend");
  EXPECT_EQ(bar_->NewNameFlag(), 0);
  EXPECT_EQ(kestrin::ModifiedFlag(), 0);
  // The record reaches the main window only once the events have run, so it cannot be checked
  // straight after the click. The 1 in it marks a stored strategy; a deletion sends 2.
  Pump();
  EXPECT_EQ(frame_.records, (std::vector<std::string>{"msi|RSI Trend|1||"}));
}

TEST_F(ToolBarTest, SavingOverAStoredStrategyAsksAndCancelStoresNothing) {
  Open();
  SaveAsNew("Mine");
  const std::string before = Stored("Mine")[QN2::FD_PROTOTYPE];
  // Changes the document text, without which the stored row would look the same whether or not
  // Save had written it.
  document_.roots[2].AddChild(Operator("AND", 2))->AddChild(Signal("\x83\x49\x83\x56\x83\x8C\x81\x5B\x83\x5E\x81\x5B", 2));
  boxes_.clear();
  answer_ = IDCANCEL;
  Click(CStrategyBarDlg::IDC_SAVE);
  EXPECT_EQ(boxes_, (std::vector<std::string>{Text("MWZM_DOOVERWRITE")}));
  EXPECT_EQ(types_.back(), static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(Stored("Mine")[QN2::FD_PROTOTYPE], before);
  answer_ = IDOK;
  Click(CStrategyBarDlg::IDC_SAVE);
  EXPECT_EQ(Stored("Mine")[QN2::FD_PROTOTYPE], document_.GetDocumentText());
  EXPECT_EQ(Items(), (std::vector<std::string>{"Mine"}));
}

TEST_F(ToolBarTest, SaveAsStoresUnderTheNewNameAndAsksAgainForAnExistingOne) {
  Open();
  SaveAsNew("First");
  boxes_.clear();
  // "first" differs from the stored name only in case and is refused, so a second dialog follows.
  // That one offers the current name "First" again and not the refused spelling.
  names_ = {"first", "Second"};
  Click(CStrategyBarDlg::IDC_SAVEAS);
  EXPECT_EQ(offered_.back(), "First");
  EXPECT_EQ(boxes_, (std::vector<std::string>{Text("MWZM_EXIST")}));
  EXPECT_FALSE(Stored("Second").empty());
  // Save As adds a row and leaves the one it started from in place.
  EXPECT_FALSE(Stored("First").empty());
  EXPECT_EQ(Items(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(Selected(), "Second");
  EXPECT_STREQ(bar_->CurrentName().GetString(), "Second");
  Pump();
  ASSERT_FALSE(frame_.records.empty());
  EXPECT_EQ(frame_.records.back(), "msi|Second|1||");
}

// While the name dialog is open, the window that holds the bar takes no
// click: a second New, Save or Save As cannot open a second dialog over it.
TEST_F(ToolBarTest, TheNameDialogKeepsTheBarsWindowFromTakingInputWhileItRuns) {
  Open();
  names_ = {"First"};
  Click(CStrategyBarDlg::IDC_NEW);
  FillDocument();
  Click(CStrategyBarDlg::IDC_SAVE);
  names_ = {"Second"};
  Click(CStrategyBarDlg::IDC_SAVEAS);
  // New and Save As each ask once. The Save between them has its name already and opens no dialog,
  // so a third entry would mean that it asked.
  ASSERT_EQ(hostEnabledWhileAsked_.size(), 2u);
  EXPECT_EQ(hostEnabledWhileAsked_, (std::vector<bool>{false, false})) << "New, then Save As";
  EXPECT_TRUE(host_.IsWindowEnabled()) << "enabled again after the dialog";
  EXPECT_EQ(Items(), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(ToolBarTest, DeleteRemovesTheStrategyEverywhereWithoutAQuestion) {
  Open();
  SaveAsNew("Gone");
  boxes_.clear();
  // New has already sent a message to the page; it is removed so that only the one from Delete is
  // compared.
  page_.messages.clear();
  Click(CStrategyBarDlg::IDC_DELETE);
  EXPECT_TRUE(Stored("Gone").empty());
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(page_.messages, (std::vector<UINT>{kestrin::UM_CLEAR_STRATEGY}));
  EXPECT_EQ(boxes_, (std::vector<std::string>{Text("MWZM_DELETED")}));
  EXPECT_TRUE(bar_->CurrentName().IsEmpty());
  EXPECT_FALSE(SaveEnabled());
  Pump();
  ASSERT_FALSE(frame_.records.empty());
  EXPECT_EQ(frame_.records.back(), "msi|Gone|2||");
}

TEST_F(ToolBarTest, AutomaticOrderingRefusesSaveSaveAsAndDelete) {
  Open();
  SaveAsNew("Kept");
  Pump();
  // Copied after pumping, so the comparison at the end shows that none of the three refused
  // actions announced anything.
  const std::vector<std::string> records = frame_.records;
  boxes_.clear();
  frame_.autoOrder = 1;
  const std::string before = Stored("Kept")[QN2::FD_PROTOTYPE];
  document_.roots[2].AddChild(Operator("AND", 2));
  // Save asks about overwriting before it looks at automatic ordering, so the question must be
  // answered with OK for the refusal to be reached. That makes four boxes: one question and three
  // refusals.
  answer_ = IDOK;
  Click(CStrategyBarDlg::IDC_SAVE);       // asks about overwriting first
  names_ = {"Other"};
  Click(CStrategyBarDlg::IDC_SAVEAS);
  Click(CStrategyBarDlg::IDC_DELETE);
  const std::string refused = Text("MSBU_ERROR_AUTOORDER");
  EXPECT_EQ(boxes_, (std::vector<std::string>{Text("MWZM_DOOVERWRITE"), refused, refused, refused}));
  EXPECT_NE(captions_.back(), Text("MWZT_CAPTION"));  // the application's box
  EXPECT_EQ(Stored("Kept")[QN2::FD_PROTOTYPE], before);
  EXPECT_TRUE(Stored("Other").empty());
  // The queued "Other" is still waiting, so Save As was refused before any name dialog opened.
  EXPECT_EQ(names_.size(), 1u);  // Save As asked no name
  Pump();
  EXPECT_EQ(frame_.records, records);
}

TEST_F(ToolBarTest, ChangingTheListWithUnsavedEditsAsks) {
  Open();
  SaveAsNew("One");
  SaveAsNew("Two");
  struct Case {
    const char* name;
    int answer;
    const char* selectedAfter;
    bool storedChange;
  } cases[] = {
      {"Cancel keeps the strategy", IDCANCEL, "Two", false},
      {"No drops the edits", IDNO, "One", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose("Two");
    document_.roots[3].AddChild(Operator("AND", 3));
    // The operator was added directly to the document and not through a page, so the flag that
    // marks unsaved edits is set by hand.
    kestrin::ModifiedFlag() = 1;
    // Emptied after "Two" has been chosen, so the single box expected belongs to the change to
    // "One".
    boxes_.clear();
    answer_ = c.answer;
    Choose("One");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], qnlog::FillMessageText(Text("MWZM_SAVE"), {"\"Two\""}));
    EXPECT_EQ(types_.back(), static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(Selected(), c.selectedAfter);
  }
  // Yes stores the edits and selects the stored name again.
  Choose("Two");
  document_.roots[3].AddChild(Operator("AND", 3));
  // Taken before the list changes, as the document may be loaded anew after the save.
  const std::string edited = document_.GetDocumentText();
  kestrin::ModifiedFlag() = 1;
  answer_ = IDYES;
  Choose("One");
  EXPECT_EQ(Stored("Two")[QN2::FD_PROTOTYPE], edited);
  EXPECT_EQ(Selected(), "Two");
  EXPECT_STREQ(bar_->CurrentName().GetString(), "Two");
}

// A name from New alone is no edit, so nothing is asked. Its entry has no row in the store behind
// it and leaves the list when another strategy is chosen.
TEST_F(ToolBarTest, ANewNameLeftWithoutEditsDisappearsWithoutAQuestion) {
  Open();
  SaveAsNew("Stored");
  names_ = {"Unsaved"};
  Click(CStrategyBarDlg::IDC_NEW);
  boxes_.clear();
  Choose("Stored");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Items(), (std::vector<std::string>{"Stored"}));
  EXPECT_STREQ(bar_->CurrentName().GetString(), "Stored");
}

// Restoring has two steps: the name is selected at once, but the trees are loaded only when the
// timer arrives. The profile holds "LAST" while the store has "Last", so the lookup ignores case
// and the list shows the stored spelling.
TEST_F(ToolBarTest, TheLastStrategyIsSelectedAndLoadedWhenTheTimerFires) {
  ASSERT_EQ(StoreWizardStrategy((FillDocument(), document_), "Last", "d", ""), 1);
  const std::string text = document_.GetDocumentText();
  // Emptied so that anything found in the trees later must have been loaded from the store.
  document_.ClearAll();
  WritePrivateProfileStringA("Tamsel", "LastStrategy", "LAST", (dir_ / "Tamsel.ini").c_str());
  Open();
  bar_->RestoreLastStrategy();
  EXPECT_EQ(Selected(), "Last");
  ASSERT_EQ(timers_.size(), 1u);
  EXPECT_EQ(timers_[0].id, CStrategyBarDlg::kRestoreTimer);
  EXPECT_EQ(timers_[0].ms, 500u);
  EXPECT_TRUE(document_.roots[0].Children().empty());
  // The fixture only records timers, so the test delivers the message itself. The timer is then
  // killed, so it runs once.
  bar_->SendMessage(WM_TIMER, CStrategyBarDlg::kRestoreTimer, 0);
  ASSERT_EQ(killed_.size(), 1u);
  // The stored text is restored into a second object and written out again, so both sides of the
  // comparison have gone through the same conversion.
  StrategySections restored;
  ASSERT_EQ(restored.RestoreDocumentText(text), 1);
  EXPECT_EQ(document_.GetDocumentText(), restored.GetDocumentText());
  ASSERT_EQ(document_.roots[0].Children().size(), 1u);
  EXPECT_EQ(document_.roots[0].Children()[0]->Children().size(), 1u);
  EXPECT_EQ(page_.messages, (std::vector<UINT>{kestrin::UM_RESHOW_STRATEGY}));
  EXPECT_TRUE(SaveEnabled());
  // Closing remembers the name shown.
  bar_->DestroyWindow();
  char last[255] = "";
  GetPrivateProfileStringA("Tamsel", "LastStrategy", "", last, sizeof last, (dir_ / "Tamsel.ini").c_str());
  EXPECT_STREQ(last, "Last");
}

TEST_F(ToolBarTest, ALastStrategyNoLongerStoredLoadsNothing) {
  WritePrivateProfileStringA("Tamsel", "LastStrategy", "Gone", (dir_ / "Tamsel.ini").c_str());
  Open();
  bar_->RestoreLastStrategy();
  EXPECT_EQ(Selected(), "");
  // The timer message is sent even though no name was found, to show that it then loads nothing
  // and reports nothing to the page.
  bar_->SendMessage(WM_TIMER, CStrategyBarDlg::kRestoreTimer, 0);
  EXPECT_FALSE(SaveEnabled());
  EXPECT_TRUE(page_.messages.empty());
  EXPECT_TRUE(bar_->CurrentName().IsEmpty());
}

TEST_F(ToolBarTest, AStoreErrorWhileLoadingShowsItsTextAndLeavesTheTreesEmpty) {
  ASSERT_EQ(StoreWizardStrategy((FillDocument(), document_), "Broken", "d", ""), 1);
  Open();
  // Dropped after Open, which still needs the table to list the names; the choice that follows is
  // then the first to meet the error.
  kestrintest::Exec((dir_ / "usrdata2.db").string(), "drop table files");
  Choose("Broken");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_FALSE(boxes_[0].empty());
  // The document was filled at the start of the test, so empty roots show that a failed load does
  // not leave earlier trees standing.
  EXPECT_TRUE(document_.roots[0].Children().empty());
  EXPECT_FALSE(SaveEnabled());
}

TEST_F(ToolBarTest, NamesFromTheMainWindowAreAddedOnlyWhileTheBarIsShown) {
  Open();
  CString name("Imported");
  bar_->ShowWindow(SW_HIDE);
  EXPECT_EQ(bar_->SendMessage(kestrin::UM_ADD_STRATEGY_NAME, reinterpret_cast<WPARAM>(&name), 0), 0);
  EXPECT_TRUE(Items().empty());
  bar_->ShowWindow(SW_SHOW);
  // A child window counts as visible only if its parent is shown too, so the host is shown as
  // well.
  host_.ShowWindow(SW_SHOW);
  EXPECT_EQ(bar_->SendMessage(kestrin::UM_ADD_STRATEGY_NAME, reinterpret_cast<WPARAM>(&name), 0), 0);
  // The same name is added a second time without a check for duplicates. The results are 0 and
  // then 1, so a 0 alone does not tell a first entry from the refusal while the bar was hidden.
  EXPECT_EQ(bar_->SendMessage(kestrin::UM_ADD_STRATEGY_NAME, reinterpret_cast<WPARAM>(&name), 0), 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Imported", "Imported"}));
}

TEST_F(ToolBarTest, GetStrategyNameRunsNewWhenThereIsNoName) {
  Open();
  names_ = {"Fresh"};
  CString name;
  bar_->GetStrategyName(name);
  EXPECT_STREQ(name.GetString(), "Fresh");
  // The second call finds the name that the first one made, so the count of dialogs stays at 1.
  bar_->GetStrategyName(name);
  EXPECT_EQ(asked_, 1);
}

TEST_F(ToolBarTest, LooksLikeAToolBar) {
  Open();
  SaveAsNew("RSI Trend");
  ::MoveWindow(host_.m_hWnd, 0, 0, 700, 40, TRUE);
  ::MoveWindow(bar_->m_hWnd, 0, 0, 700, 34, TRUE);
  Pump();
  Keep(bar_->GetWidget()->grab().toImage(), "toolbar.png");
}

// tools/editorpeer: another process that reads the block on the broadcast.
class EditorPeer : public qntest::PeerProcess {
 public:
  // The constructor waits for the peer's first line and accepts it only if it begins with "HWND ",
  // so a peer that fails to start is known before the test goes on.
  EditorPeer() : PeerProcess("editorpeer", std::chrono::seconds(20)) { started_ = NextLine().rfind("HWND ", 0) == 0; }
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

TEST_F(ToolBarTest, AnotherProcessReadsTheRecordOnTheBroadcast) {
  // Started before anything is saved, because a broadcast reaches only windows that already exist.
  EditorPeer peer;
  ASSERT_TRUE(peer.Started());
  Open();
  SaveAsNew("Seen Elsewhere");
  EXPECT_TRUE(peer.Expect("VERIFIED msi|Seen Elsewhere|1||"));
  Click(CStrategyBarDlg::IDC_DELETE);
  EXPECT_TRUE(peer.Expect("VERIFIED msi|Seen Elsewhere|2||"));
  peer.Command("quit");
}

// A peer that quit as asked has left its input without a reader: the next
// command (the peer's end asks again) fails instead of ending this process
// by SIGPIPE.
TEST_F(ToolBarTest, ACommandToAPeerThatHasQuitFailsWithoutEndingTheTest) {
  EditorPeer peer;
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(peer.Command("quit"));
  siginfo_t info{};
  // Waits until the peer has really ended, since until then its input might still have a reader.
  // WNOWAIT leaves the exit status to be collected later.
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(peer.pid()), &info, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(peer.Command("quit"));
  // 131072 bytes are more than the 65536 a Linux pipe holds by default, so a long command is tried
  // as well as a short one.
  EXPECT_FALSE(peer.Command(std::string(1 << 17, 'x')));
}

}  // namespace
