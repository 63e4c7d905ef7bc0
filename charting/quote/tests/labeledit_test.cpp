// In-place label editing: Escape, Return, empty texts, a refusing parent,
// clicks on and off the strip, the length limit, and quitting or
// destroying windows while the editor is open. Each test queues its steps
// before the edit starts; the edit's own loop runs them in order.
#include <QLineEdit>
#include <QTest>

#include "StripFixture.h"

namespace {

QNTEST_QT_APPLICATION();

using striptest::Notice;
using striptest::StripTest;

// RenameItem returns only when the edit is over, so the steps queued by a test must include one
// that ends it, be it a key, a click, a quit or a destroyed window; otherwise the test hangs.
class LabelEdit : public StripTest {
 protected:
  void SetUp() override {
    StripTest::SetUp();
    Fill({"Alpha", "Beta", "Gamma"});
    strip->ModifyStyle(0, TSS_RENAMEABLE);
    strip->SetCurSel(0);
    // Drops whatever filling and selecting may have recorded, so a test can index its own notices
    // from 0.
    sink->notices.clear();
  }
  // Types into the editor as the user would.
  void Type(const char* text) {
    // A fatal assertion leaves only this helper; the step that called it runs on.
    ASSERT_NE(strip->Editor(), nullptr);
    QTest::keyClicks(strip->Editor()->GetWidget(), text);
  }
  // Replaces the whole text in one call, where Type sends one key click per character.
  void SetEditorText(const char* text) {
    ASSERT_NE(strip->Editor(), nullptr);
    strip->Editor()->SetWindowText(text);
  }
  // The key is posted, not sent: the edit's loop takes it from the queue, so it is not handled
  // inside the step that asks for it.
  void Key(UINT vk) {
    ASSERT_NE(strip->Editor(), nullptr);
    strip->Editor()->PostMessage(WM_KEYDOWN, vk, 1);
  }
  std::vector<Notice> Commits() const {
    std::vector<Notice> out;
    for (const Notice& n : sink->notices)
      if (n.code == TSN_LABELCOMMIT) out.push_back(n);
    return out;
  }
  CString Label(int index) const { return strip->Item(index).text; }
};

TEST_F(LabelEdit, RefusedStarts) {
  // Setup fills tabs 0 to 2, so 5 is out of range; each kind of refusal has its own negative code.
  EXPECT_EQ(strip->EditLabel(5, FALSE), -2);
  EXPECT_EQ(strip->EditLabel(1, FALSE), -5) << "only the selected tab";
  // ModifyStyle takes the bits to remove first and the bits to add second, so this call takes the
  // rename style away and the next one restores it.
  strip->ModifyStyle(TSS_RENAMEABLE, 0);
  EXPECT_EQ(strip->EditLabel(0, FALSE), -3);
  strip->ModifyStyle(0, TSS_RENAMEABLE);
  int nested = 0;
  // Runs while the edit started by RenameItem below is open, which is the only time -6 can be
  // seen; the second step then closes that edit.
  sink->PostStep([&] { nested = strip->EditLabel(0, FALSE); });
  sink->PostStep([&] { Key(VK_ESCAPE); });
  EXPECT_EQ(strip->RenameItem(0), 0);
  EXPECT_EQ(nested, -6) << "one edit at a time";
}

TEST_F(LabelEdit, EscapeRestoresTheLabelShownWhileTyping) {
  CString during;
  sink->PostStep([&] { SetEditorText("Renamed"); });
  sink->PostStep([&] {
    // Read before Escape is posted, because once RenameItem returns the label is back to Alpha and
    // the live text can no longer be seen.
    during = Label(0);
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(strip->RenameItem(0), 0);
  EXPECT_EQ(during, CString("Renamed")) << "the tab shows the text as it is typed";
  EXPECT_EQ(Label(0), CString("Alpha"));
  EXPECT_TRUE(Commits().empty());
  EXPECT_EQ(strip->Editor(), nullptr);
}

TEST_F(LabelEdit, ReturnCommits) {
  // An empty text is still a commit, but the tab falls back to its old label: typing "" over Alpha
  // leaves Alpha, and the notice carries Alpha too.
  struct Case {
    const char* typed;
    const char* label;
  } cases[] = {{"Majors", "Majors"}, {"", "Alpha"}};
  for (const Case& c : cases) {
    sink->notices.clear();
    // Without this reset the second case would start from Majors, and its empty text would fall
    // back to that name.
    strip->SetItemText(0, "Alpha");
    sink->PostStep([&] { SetEditorText(c.typed); });
    sink->PostStep([&] { Key(VK_RETURN); });
    EXPECT_EQ(strip->RenameItem(0), 0) << c.typed;
    EXPECT_EQ(Label(0), CString(c.label)) << c.typed;
    EXPECT_EQ(Commits(), (std::vector<Notice>{{TSN_LABELCOMMIT, 0, c.label, {0, 0}}})) << c.typed;
    EXPECT_EQ(strip->Editor(), nullptr);
  }
}

TEST_F(LabelEdit, ARefusingParentKeepsTheEditorOpen) {
  int asked = 0;
  // The && keeps other notices out of the count. The first commit makes asked 1 and answers
  // nonzero, which refuses it; the second makes it 2 and answers 0, which lets it through.
  sink->reply = [&](const NMTABSTRIP& nm) -> LRESULT { return nm.hdr.code == TSN_LABELCOMMIT && ++asked == 1; };
  bool openAfterRefusal = false;
  sink->PostStep([&] { SetEditorText("First"); });
  sink->PostStep([&] { Key(VK_RETURN); });
  sink->PostStep([&] {
    openAfterRefusal = strip->Editor() != nullptr;
    SetEditorText("Second");
  });
  sink->PostStep([&] { Key(VK_RETURN); });
  EXPECT_EQ(strip->RenameItem(0), 0);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Label(0), CString("Second"));
}

TEST_F(LabelEdit, ClicksDuringTheEdit) {
  // On the edited tab: dropped, the edit goes on.
  sink->PostStep([&] { SetEditorText("Kept"); });
  sink->PostStep([&] {
    CPoint p = LabelPoint(0);
    strip->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(p.x, p.y));
  });
  sink->PostStep([&] {
    EXPECT_NE(strip->Editor(), nullptr) << "a click on the edited tab keeps the edit";
    CPoint p = LabelPoint(1);
    strip->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(p.x, p.y));
  });
  EXPECT_EQ(strip->RenameItem(0), 0);
  // The click on another tab committed, then went on to the strip.
  strip->SendMessage(WM_LBUTTONUP, 0, 0);
  // Handles what is still queued after the edit has ended, before the notices are read.
  platform::PumpThreadMessages();
  // The checks below index three entries; notices after the third are left unchecked.
  ASSERT_GE(sink->notices.size(), 3u);
  EXPECT_EQ(sink->notices[0], (Notice{TSN_LABELCOMMIT, 0, "Kept", {0, 0}}));
  EXPECT_EQ(sink->notices[1].code, TSN_CLICK);
  EXPECT_EQ(sink->notices[1].item, 1);
  EXPECT_EQ(sink->notices[2].code, TSN_SELECT);
  EXPECT_EQ(strip->GetCurSel(), 1);

  // Outside the strip: the edit commits and the click does nothing else.
  sink->notices.clear();
  // Forgets the clicks of the first part, so that an empty list below speaks for this click alone.
  sink->mouse.clear();
  sink->PostStep([&] { SetEditorText("Outside"); });
  sink->PostStep([&] { sink->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(150, 40)); });
  // Tab 1 became the selected one through the click above, and only the selected tab can be
  // edited.
  EXPECT_EQ(strip->RenameItem(1), 0);
  platform::PumpThreadMessages();
  EXPECT_EQ(Commits(), (std::vector<Notice>{{TSN_LABELCOMMIT, 1, "Outside", {0, 0}}}));
  EXPECT_TRUE(sink->mouse.empty()) << "the click was dropped";
  EXPECT_EQ(Label(1), CString("Outside"));

  // Right clicks and double clicks are dropped wherever they occur.
  sink->notices.clear();
  sink->PostStep([&] { strip->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(5, 9)); });
  sink->PostStep([&] { Key(VK_ESCAPE); });
  EXPECT_EQ(strip->RenameItem(1), 0);
  // Escape sends no commit either, so an empty list covers both steps.
  EXPECT_TRUE(sink->notices.empty());
}

TEST_F(LabelEdit, ANonClientClickAsksTheParentFirst) {
  int asked = 0;
  sink->reply = [&](const NMTABSTRIP& nm) -> LRESULT { return nm.hdr.code == TSN_LABELCOMMIT && ++asked == 1; };
  sink->PostStep([&] { SetEditorText("Frame"); });
  sink->PostStep([&] { sink->PostMessage(WM_NCLBUTTONDOWN, 2, 0); });
  sink->PostStep([&] {
    EXPECT_NE(strip->Editor(), nullptr) << "a refused commit drops the click";
    // This second click is the one that gets accepted and ends the edit; with the refusal alone
    // the editor would stay open and RenameItem would not return.
    sink->PostMessage(WM_NCLBUTTONDOWN, 2, 0);
  });
  EXPECT_EQ(strip->RenameItem(0), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Commits()[0].text, "Frame") << "the live label";
  EXPECT_EQ(Label(0), CString("Frame"));
}

TEST_F(LabelEdit, TypingStopsAtThirtyCharacters) {
  CString typed;
  sink->PostStep([&] {
    // Empties the editor first, so the five letters of Alpha do not count towards the limit. Of
    // the 36 characters typed, the 26 letters and the digits 0 to 3 remain.
    SetEditorText("");
    Type("abcdefghijklmnopqrstuvwxyz0123456789");
    strip->Editor()->GetWindowText(typed);
    Key(VK_RETURN);
  });
  EXPECT_EQ(strip->RenameItem(0), 0);
  EXPECT_EQ(typed.GetLength(), 30);
  EXPECT_EQ(Label(0), CString("abcdefghijklmnopqrstuvwxyz0123"));
}

TEST_F(LabelEdit, TheStripScrollsWithALongLabelButNotPastIt) {
  for (int i = 3; i < 8; ++i) strip->InsertItem(i, "More");
  // Tab 6 has to be selected before it can be edited; one more tab, number 7, lies behind it.
  strip->SetCurSel(6);
  int before = strip->FirstVisible();
  int during = -1;
  sink->PostStep([&] {
    SetEditorText("A very long page name here!!");
    during = strip->FirstVisible();
    CRect editor;
    strip->Editor()->GetWindowRect(&editor);
    EXPECT_LE(editor.Width(), kWidth);
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(strip->RenameItem(6), 0);
  EXPECT_GE(during, before);
  EXPECT_LE(during, 6) << "never past the edited tab";
}

TEST_F(LabelEdit, DoubleClickSelectsThenEdits) {
  CPoint p = LabelPoint(1);
  bool editing = false;
  // Queued before the double click, because SendMessage returns only after the edit it starts has
  // ended.
  sink->PostStep([&] {
    editing = strip->Editor() != nullptr;
    Key(VK_ESCAPE);
  });
  strip->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(p.x, p.y));
  EXPECT_TRUE(editing);
  EXPECT_EQ(strip->GetCurSel(), 1);
  ASSERT_FALSE(sink->notices.empty());
  EXPECT_EQ(sink->notices[0].code, TSN_SELECT);
  strip->SendMessage(WM_LBUTTONUP, 0, At(p.x, p.y));
}

TEST_F(LabelEdit, QuitEndsTheEditAndIsPostedAgain) {
  sink->PostStep([&] { SetEditorText("Unsaved"); });
  sink->PostStep([] { ::PostQuitMessage(3); });
  EXPECT_EQ(strip->RenameItem(0), 0);
  EXPECT_EQ(Label(0), CString("Alpha"));
  EXPECT_EQ(strip->Editor(), nullptr);
  MSG m{};
  bool quit = false;
  // The edit's loop has already taken the quit message, so finding it here with exit code 3 shows
  // it was posted again. Draining the queue also keeps it from reaching a later test.
  while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) quit = m.wParam == 3;
  EXPECT_TRUE(quit);
}

TEST_F(LabelEdit, DestroyingTheStripOrItsParentEndsTheEdit) {
  sink->PostStep([&] { strip.reset(); });
  // The step empties strip while RenameItem is still running, so the call goes through a plain
  // pointer. That pointer dangles afterwards and must not be used again.
  CCustomTabCtrl* raw = strip.get();
  EXPECT_EQ(raw->RenameItem(0), 0);
  EXPECT_EQ(strip, nullptr);

  strip = std::make_unique<CCustomTabCtrl>();
  ASSERT_TRUE(strip->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), sink.get(), 111));
  strip->ModifyStyle(0, TSS_RENAMEABLE);
  strip->InsertItem(0, "Only");
  strip->SetCurSel(0);
  // Destroying the parent takes the strip's window with it, but the C++ object stays in strip, so
  // its cleared handle can still be checked.
  sink->PostStep([&] { sink->DestroyWindow(); });
  EXPECT_EQ(strip->RenameItem(0), 0);
  EXPECT_EQ(strip->m_hWnd, nullptr);
  EXPECT_EQ(strip->Editor(), nullptr);
}

}  // namespace
