// Drag and drop inside the process: a data source's drag reaches the drop
// targets of the windows it moves over as Qt's drag events, and blocks of
// registered formats reach them only from the drag this process runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include <cstring>
#include <string>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/oledrop.h"
#include "platform/mfc/wnd.h"
#include "../qtpeer.h"

namespace {

// Registered once for the whole process; the sources offer their block and the targets look for it
// under this same number.
const UINT kPointers = RegisterClipboardFormatA("OLEDROP_TEST_POINTERS");

// Copies the bytes into a new movable block. The tests pass it on to a data source or data object
// and do not free it themselves.
HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// Reads a format back as a string, with "(none)" when the data object has no such block. Text is
// cut at its first null, since the block holds the terminator too; other formats keep their full
// size, nulls included.
std::string BlockText(COleDataObject* data, UINT format) {
  HGLOBAL block = data->GetGlobalData(format);
  if (!block) return "(none)";
  std::string s(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
  GlobalUnlock(block);
  if (format == CF_TEXT) s = s.c_str();
  return s;
}

// A drop target that writes down what it is asked and answers `effect`
// (or copy/move by Ctrl when `byKeys`).
class RecordingTarget : public COleDropTarget {
 public:
  DROPEFFECT effect = DROPEFFECT_COPY;
  bool byKeys = false;
  BOOL takes = TRUE;
  // The calls in the order they came; the fields below hold only what the latest enter, over or
  // drop brought.
  std::vector<std::string> seen;
  std::string text, pointers;
  BOOL trusted = FALSE;
  DWORD keys = 0;
  CPoint last{-1, -1};
  // Read inside OnDrop, because the pointer stands at the drop point only during that call.
  POINT cursorAtDrop{-1, -1};

  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override {
    Note("enter", data, keyState, point);
    return Answer(keyState);
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override {
    Note("over", data, keyState, point);
    return Answer(keyState);
  }
  // OnDrop is given no key state, so the one from the last move is noted again. The effect goes
  // into the entry as a number: a copy reads "drop 1".
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT dropped, CPoint point) override {
    Note("drop " + std::to_string(dropped), data, keys, point);
    GetCursorPos(&cursorAtDrop);
    return takes;
  }
  // Leaving brings no data object, so what the last move noted stays.
  void OnDragLeave(CWnd*) override { seen.push_back("leave"); }

 private:
  // With byKeys the answer follows Ctrl alone and `effect` is not looked at.
  DROPEFFECT Answer(DWORD keyState) const {
    if (byKeys) return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return effect;
  }
  void Note(const std::string& what, COleDataObject* data, DWORD keyState, CPoint point) {
    seen.push_back(what);
    text = BlockText(data, CF_TEXT);
    pointers = BlockText(data, kPointers);
    trusted = data->IsFromRunningDrag();
    keys = keyState;
    last = point;
  }
};

// One frame with three children side by side: a_ has no drop target, b_ has one that takes copies
// and holds the child inner_, and c_ has one that refuses. Each test plays the mouse through a
// drag hook that DoDragDrop runs.
class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(frame_.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(a_.Create(nullptr, "a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &frame_, 101));
    ASSERT_TRUE(b_.Create(nullptr, "b", WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), &frame_, 102));
    ASSERT_TRUE(c_.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(200, 0, 300, 100), &frame_, 103));
    ASSERT_TRUE(inner_.Create(nullptr, "inner", WS_CHILD | WS_VISIBLE, CRect(10, 20, 50, 60), &b_, 104));
    // A target can be registered only for a window that exists, so this follows the Create calls.
    ASSERT_TRUE(targetB_.Register(&b_));
    ASSERT_TRUE(targetC_.Register(&c_));
    targetC_.effect = DROPEFFECT_NONE;
    mfctest::Pump();
  }
  // The hooks capture the tests' local variables by reference, so none may stay set once its test
  // has returned.
  void TearDown() override { platform::mfc::SetDragHook(nullptr); }

  // A source offering text and a block of the registered format.
  void Offer(COleDataSource& source) {
    // Six bytes: the five characters and the terminating null.
    source.CacheGlobalData(CF_TEXT, Block("7203|", 6));
    source.CacheGlobalData(kPointers, Block("\x01\x02\x03\x04", 4));
  }

  // Members go in reverse order: the targets first, then inner_, the other children and at last
  // the frame.
  CWnd frame_, a_, b_, c_, inner_;
  RecordingTarget targetB_, targetC_;
};

// The hook goes over a window without target, a refusing one and a taking one, and then drops. The
// source must be known as the running one inside the hook and no longer afterwards.
TEST_F(DragTest, TheDragVisitsTargetsAndDropsWhereItEnds) {
  COleDataSource source;
  Offer(source);
  std::vector<DROPEFFECT> moves;
  platform::mfc::SetDragHook([&] {
    EXPECT_EQ(platform::mfc::RunningDragSource(), &source);
    moves.push_back(platform::mfc::DragMoveTo(a_.m_hWnd, CPoint(5, 5)));      // no target
    moves.push_back(platform::mfc::DragMoveTo(c_.m_hWnd, CPoint(5, 5)));      // refuses
    moves.push_back(platform::mfc::DragMoveTo(b_.m_hWnd, CPoint(30, 40)));    // takes
    moves.push_back(platform::mfc::DragMoveTo(b_.m_hWnd, CPoint(31, 41)));
    platform::mfc::DragDropHere();
  });
  // DoDragDrop returns only after the hook has finished, with the effect of the drop; the vectors
  // filled in the hook are complete by then.
  EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
  EXPECT_EQ(moves, (std::vector<DROPEFFECT>{DROPEFFECT_NONE, DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_COPY}));
  // The first move into a window brings both "enter" and "over", each later one only "over". A
  // refusing target is still asked, and is told when the drag leaves for b_.
  EXPECT_EQ(targetC_.seen, (std::vector<std::string>{"enter", "over", "leave"}));
  EXPECT_EQ(targetB_.seen, (std::vector<std::string>{"enter", "over", "over", "drop 1"}));
  EXPECT_EQ(targetB_.last, CPoint(31, 41));
  EXPECT_EQ(targetB_.text, "7203|");
  EXPECT_EQ(targetB_.pointers, std::string("\x01\x02\x03\x04", 4));
  EXPECT_TRUE(targetB_.trusted);
  EXPECT_EQ(platform::mfc::RunningDragSource(), nullptr);
}

// The target asks where the pointer is as it takes the drop (to find what
// lies under it): there, where the drag was let go, also when the drag was
// replayed and the display's pointer stayed elsewhere; afterwards the
// pointer is the display's again.
TEST_F(DragTest, ThePointerIsWhereTheDropCameDownWhileTheTargetTakesIt) {
  COleDataSource source;
  Offer(source);
  // A place away from the drop point, so the two positions cannot be mistaken for each other.
  SetCursorPos(390, 290);
  platform::mfc::SetDragHook([&] {
    platform::mfc::DragMoveTo(b_.m_hWnd, CPoint(31, 41));
    platform::mfc::DragDropHere();
  });
  EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_COPY);
  POINT dropped{31, 41};
  // The drop point is in b_'s client coordinates while GetCursorPos answers in screen coordinates.
  ClientToScreen(b_.m_hWnd, &dropped);
  EXPECT_EQ(targetB_.cursorAtDrop.x, dropped.x);
  EXPECT_EQ(targetB_.cursorAtDrop.y, dropped.y);
  POINT after{};
  GetCursorPos(&after);
  EXPECT_EQ(after.x, 390);
  EXPECT_EQ(after.y, 290);
}

// Each ending must return DROPEFFECT_NONE, but the target's log tells them apart: a hook that
// returns without DragDropHere cancels the drag, and the target gets "leave" instead of a drop.
TEST_F(DragTest, EndingsThatTakeNothing) {
  struct Case {
    const char* name;
    std::function<void()> mouse;
    // What OnDrop returns. FALSE turns a drop that was delivered, with "drop 1" in the log, into
    // no effect for the source.
    BOOL takes;
    std::vector<std::string> seenByB;
  } cases[] = {
      {"cancelled over a target", [&] { platform::mfc::DragMoveTo(b_.m_hWnd, CPoint(5, 5)); }, TRUE,
       {"enter", "over", "leave"}},
      {"dropped on a window without target", [&] {
         platform::mfc::DragMoveTo(b_.m_hWnd, CPoint(5, 5));
         platform::mfc::DragMoveTo(a_.m_hWnd, CPoint(5, 5));
         platform::mfc::DragDropHere();
       }, TRUE, {"enter", "over", "leave"}},
      {"dropped on a refusing target", [&] {
         platform::mfc::DragMoveTo(c_.m_hWnd, CPoint(5, 5));
         platform::mfc::DragDropHere();
       }, TRUE, {}},
      {"the target's drop fails", [&] {
         platform::mfc::DragMoveTo(b_.m_hWnd, CPoint(5, 5));
         platform::mfc::DragDropHere();
       }, FALSE, {"enter", "over", "drop 1"}},
      {"the mouse never moves", [] {}, TRUE, {}},
  };
  for (Case& c : cases) {
    // The same target serves all the cases, so its log and its answer are set anew for each.
    targetB_.seen.clear();
    targetB_.takes = c.takes;
    COleDataSource source;
    Offer(source);
    platform::mfc::SetDragHook(c.mouse);
    EXPECT_EQ(source.DoDragDrop(), DROPEFFECT_NONE) << c.name;
    EXPECT_EQ(targetB_.seen, c.seenByB) << c.name;
  }
}

TEST_F(DragTest, AChildWithoutTargetPassesTheDragToTheWindowAbove) {
  COleDataSource source;
  Offer(source);
  targetB_.byKeys = true;
  DROPEFFECT plain = 0, withCtrl = 0;
  platform::mfc::SetDragHook([&] {
    // No keys are named in this call, and the target must not see Ctrl; the next call holds it at
    // the same point, so only the keys can change the answer.
    plain = platform::mfc::DragMoveTo(inner_.m_hWnd, CPoint(1, 2));
    withCtrl = platform::mfc::DragMoveTo(inner_.m_hWnd, CPoint(1, 2), MK_LBUTTON | MK_CONTROL);
    platform::mfc::DragDropHere();
  });
  EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
  EXPECT_EQ(plain, DROPEFFECT_MOVE);
  EXPECT_EQ(withCtrl, DROPEFFECT_COPY);
  // inner_ stands at 10, 20 in b_, so its point 1, 2 arrives as 11, 22: the target gets points in
  // its own window, not in the child under the mouse.
  EXPECT_EQ(targetB_.last, CPoint(11, 22));  // inner's point in b
  EXPECT_TRUE(targetB_.keys & MK_CONTROL);
}

TEST_F(DragTest, AnEffectTheDragDoesNotAllowIsNoDrop) {
  COleDataSource source;
  Offer(source);
  // The target answers move but the source below allows only copy, so no effect is left in common
  // and the drop does nothing.
  targetB_.effect = DROPEFFECT_MOVE;
  // Starts at 1, which is copy, so that DROPEFFECT_NONE can only come from the hook's move.
  DROPEFFECT over = 1;
  platform::mfc::SetDragHook([&] {
    over = platform::mfc::DragMoveTo(b_.m_hWnd, CPoint(5, 5));
    platform::mfc::DragDropHere();
  });
  EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_EQ(over, DROPEFFECT_NONE);
}

TEST_F(DragTest, OneDragAtATimeAndNoneWithoutData) {
  COleDataSource empty;
  EXPECT_EQ(empty.DoDragDrop(), DROPEFFECT_NONE);
  COleDataSource outer, inner;
  Offer(outer);
  Offer(inner);
  DROPEFFECT nested = 1;
  // The hook runs while the outer drag is under way, so this second drag must be turned down at
  // once. The hook moves nothing, so the outer drag ends without effect too.
  platform::mfc::SetDragHook([&] { nested = inner.DoDragDrop(); });
  EXPECT_EQ(outer.DoDragDrop(), DROPEFFECT_NONE);
  EXPECT_EQ(nested, DROPEFFECT_NONE);
}

// Drags that are not this process's running drag: text only.
TEST_F(DragTest, ForeignDragsCarryTextButNoBlocks) {
  // The events go straight to the window's Qt widget with no DoDragDrop running, as a drag from
  // elsewhere would arrive.
  QWidget* widget = platform::mfc::PeerOf(b_.m_hWnd)->widget;
  ASSERT_TRUE(widget->acceptDrops());
  struct Case {
    const char* name;
    QByteArray mark;  // empty: none
  } cases[] = {{"no mark", {}}, {"another process's mark", "0123456789abcdef-1"}};
  for (const Case& c : cases) {
    QMimeData mime;
    mime.setText("7203|");
    // The block is there under the registered format's name, so "(none)" below shows that it was
    // withheld, not that it was absent.
    mime.setData("application/x-qn-OLEDROP_TEST_POINTERS", QByteArray("\x01\x02\x03\x04", 4));
    if (!c.mark.isEmpty()) mime.setData("application/x-qn-drag-mark", c.mark);
    // A drag enters before it drops, so the enter event is sent first.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted()) << c.name;
    EXPECT_EQ(targetB_.text, "7203|") << c.name;
    EXPECT_EQ(targetB_.pointers, "(none)") << c.name;
    EXPECT_FALSE(targetB_.trusted) << c.name;
  }
  // A revoked window no longer takes drops.
  targetB_.Revoke();
  // Registering had turned acceptDrops on, as checked at the start of the test; Revoke turns it
  // off again.
  EXPECT_FALSE(widget->acceptDrops());
}

// A drop target's data object made by hand is never the running drag's.
TEST(DragData, AHandMadeObjectIsNotTrusted) {
  COleDataObject data;
  data.SetGlobalData(kPointers, Block("\x01", 1));
  EXPECT_FALSE(data.IsFromRunningDrag());
  EXPECT_TRUE(data.IsDataAvailable(kPointers));
  // Only the formats that were set are reported as available.
  EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
}

}  // namespace
