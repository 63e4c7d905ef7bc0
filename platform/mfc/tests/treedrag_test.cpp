// The tree control's parts for dragging items: hit test, drop highlight,
// the begin-drag notification, the item's drag image and the drag image
// shown over the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "mfc_test_support.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

namespace {

// A parent that keeps the tree's begin-drag notifications.
class DragParent : public CWnd {
 public:
  // One entry for each begin-drag notification: the item and the drag point, in the tree's client
  // coordinates.
  std::vector<std::pair<HTREEITEM, POINT>> begun;

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    // Notifications begin with the same header, so hdr.code can be read whatever was sent; itemNew
    // and ptDrag are read only once the code is TVN_BEGINDRAG.
    auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
    if (nm->hdr.code == TVN_BEGINDRAG) {
      begun.emplace_back(nm->itemNew.hItem, nm->ptDrag);
      *result = 0;
      return TRUE;
    }
    return FALSE;
  }
};

class TreeDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    ASSERT_TRUE(tree_.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(10, 10, 210, 210), &parent_, 7));
    group_ = tree_.InsertItem("AND");
    first_ = tree_.InsertItem("first signal", group_);
    second_ = tree_.InsertItem("second", group_);
    // The children need visible rows, since the tests measure and press them.
    tree_.Expand(group_, TVE_EXPAND);
    mfctest::Pump();
  }
  // The drag belongs to CImageList as a whole and not to one object, so a test that stops halfway
  // would leave its drag to the next one.
  void TearDown() override { CImageList::EndDrag(); }

  QTreeWidget* View() { return qobject_cast<QTreeWidget*>(tree_.GetWidget()); }
  // With textOnly the rectangle covers just the item's text, otherwise its whole row; both are in
  // the tree's client coordinates.
  CRect Rect(HTREEITEM item, BOOL textOnly) {
    CRect r;
    EXPECT_TRUE(tree_.GetItemRect(item, &r, textOnly));
    return r;
  }

  DragParent parent_;
  CTreeCtrl tree_;
  HTREEITEM group_ = nullptr, first_ = nullptr, second_ = nullptr;
};

TEST_F(TreeDragTest, HitTestTellsTheItemAndWhereOnIt) {
  const CRect text = Rect(first_, TRUE), row = Rect(first_, FALSE);
  ASSERT_FALSE(text.IsRectEmpty());
  EXPECT_LE(row.left, text.left);
  EXPECT_GT(text.Width(), 20);
  CRect client;
  tree_.GetClientRect(&client);
  // The points come from measured rectangles, so font and row height do not matter. Outside the
  // tree the flags combine: (-2, bottom + 3) is both left of it and below it and expects both
  // bits, while (5, -4) is only above.
  struct Case {
    const char* name;
    CPoint point;
    HTREEITEM item;
    UINT flags;
  } cases[] = {
      {"on the text", CPoint(text.left + text.Width() / 2, text.CenterPoint().y), first_, TVHT_ONITEMLABEL},
      {"right of the text", CPoint(text.right + 20, text.CenterPoint().y), first_, TVHT_ONITEMRIGHT},
      {"in the indent", CPoint(text.left - 3, text.CenterPoint().y), first_, TVHT_ONITEMINDENT},
      {"the second row", CPoint(text.left + 5, Rect(second_, TRUE).CenterPoint().y), second_, TVHT_ONITEMLABEL},
      {"below every item", CPoint(text.left + 5, client.bottom - 5), nullptr, TVHT_NOWHERE},
      {"above the tree", CPoint(5, -4), nullptr, TVHT_ABOVE},
      {"left and below", CPoint(-2, client.bottom + 3), nullptr, TVHT_BELOW | TVHT_TOLEFT},
      {"right of the tree", CPoint(client.right + 1, 5), nullptr, TVHT_TORIGHT},
  };
  for (const Case& c : cases) {
    UINT flags = 0;
    EXPECT_EQ(tree_.HitTest(c.point, &flags), c.item) << c.name;
    // The whole value is compared, so an extra bit fails as well as a missing one.
    EXPECT_EQ(flags, c.flags) << c.name;
  }
  CRect gone;
  EXPECT_FALSE(tree_.GetItemRect(nullptr, &gone, TRUE));
}

TEST_F(TreeDragTest, OneDropHighlightDrawnAndKeptOffDeletedItems) {
  EXPECT_EQ(tree_.GetDropHilightItem(), nullptr);
  ASSERT_TRUE(tree_.SelectDropTarget(second_));
  EXPECT_EQ(tree_.GetDropHilightItem(), second_);
  EXPECT_EQ(tree_.GetItemState(second_, TVIS_DROPHILITED), TVIS_DROPHILITED);
  EXPECT_EQ(tree_.GetItemState(first_, TVIS_DROPHILITED), 0u);
  EXPECT_NE(tree_.GetSelectedItem(), second_);  // the highlight is not the selection
  // Drawn in the highlight colour.
  const QImage picture = mfctest::Picture(tree_.GetWidget());
  const CRect r = Rect(second_, TRUE);
  const QColor highlight = View()->palette().color(QPalette::Active, QPalette::Highlight);
  int marked = 0;
  // Counts highlight pixels along one line near the top of the text's rectangle. More than a third
  // of the width must match, so with 60 pixels at least 21; the rest leaves room for glyphs and
  // edges.
  for (int x = r.left; x < r.right; ++x) marked += picture.pixelColor(x, r.top + 1) == highlight;
  EXPECT_GT(marked, r.Width() / 3);
  mfctest::Keep(picture, "tree_drop_highlight.png");
  // Moving it clears the old one; null removes it.
  tree_.SelectDropTarget(first_);
  EXPECT_EQ(tree_.GetItemState(second_, TVIS_DROPHILITED), 0u);
  EXPECT_EQ(tree_.GetDropHilightItem(), first_);
  tree_.SelectDropTarget(nullptr);
  EXPECT_EQ(tree_.GetDropHilightItem(), nullptr);
  tree_.SelectDropTarget(second_);
  tree_.DeleteItem(second_);
  EXPECT_EQ(tree_.GetDropHilightItem(), nullptr);
  // Also when its group goes, or everything: a new item made in its place is no drop target.
  tree_.SelectDropTarget(first_);
  tree_.DeleteItem(group_);
  EXPECT_EQ(tree_.GetDropHilightItem(), nullptr);
  // A new item may get the address of a deleted one, and a remembered old handle would then look
  // like a live drop target. That depends on the allocator, hence the repeated rounds.
  for (int i = 0; i < 20; ++i) {
    HTREEITEM item = tree_.InsertItem("again");
    tree_.SelectDropTarget(item);
    tree_.DeleteAllItems();
    for (int k = 0; k < 3; ++k) tree_.InsertItem("new");
    ASSERT_EQ(tree_.GetDropHilightItem(), nullptr) << i;
    tree_.DeleteAllItems();
  }
  // The old handles went with their items, so both members are filled again before use.
  group_ = tree_.InsertItem("AND");
  first_ = tree_.InsertItem("first signal", group_);
  tree_.SelectDropTarget(first_);  // no trace of the deleted item is touched
  EXPECT_EQ(tree_.GetDropHilightItem(), first_);
}

TEST_F(TreeDragTest, PressingAndMovingAnItemStartsADrag) {
  QWidget* viewport = View()->viewport();
  const CRect r = Rect(first_, TRUE);
  // Item rectangles are in the tree widget's coordinates, but mouse events go to its viewport, so
  // the point is converted.
  const QPoint at = viewport->mapFrom(View(), QPoint(r.left + 8, r.CenterPoint().y));
  // The held buttons are passed in explicitly, because the drag depends on them; the event's own
  // button is none, as for any move.
  auto move = [&](QPoint to, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
  };
  // Just past Qt's threshold for a drag: with a distance of 10 the move is 12 pixels.
  const int far = QApplication::startDragDistance() + 2;
  // A small move is no drag; a move without the button is none either.
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
  move(at + QPoint(1, 0), Qt::LeftButton);
  EXPECT_TRUE(parent_.begun.empty());
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at + QPoint(1, 0));
  move(at + QPoint(far, 0), Qt::NoButton);
  EXPECT_TRUE(parent_.begun.empty());
  // Far enough with the button held: one notification for the pressed item.
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
  move(at + QPoint(far, 0), Qt::LeftButton);
  // Still the same press: a second move past the threshold must not notify again.
  move(at + QPoint(far + 5, 0), Qt::LeftButton);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at + QPoint(far + 5, 0));
  ASSERT_EQ(parent_.begun.size(), 1u);
  EXPECT_EQ(parent_.begun[0].first, first_);
  // The reported point is where the button went down, not where the move passed the threshold, and
  // it is back in the tree's coordinates.
  EXPECT_EQ(parent_.begun[0].second.x, r.left + 8);
  EXPECT_EQ(parent_.begun[0].second.y, r.CenterPoint().y);
  // Pressing where there is no item drags nothing.
  CRect client;
  tree_.GetClientRect(&client);
  const QPoint empty = viewport->mapFrom(View(), QPoint(20, client.bottom - 6));
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, empty);
  move(empty + QPoint(far, 0), Qt::LeftButton);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, empty + QPoint(far, 0));
  // Still the one entry from the drag before.
  EXPECT_EQ(parent_.begun.size(), 1u);
}

TEST_F(TreeDragTest, TheDragImageShowsTheItemAndFollowsTheMouse) {
  // The caller owns the returned image list, so the unique_ptr deletes it.
  std::unique_ptr<CImageList> image(tree_.CreateDragImage(first_));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(tree_.CreateDragImage(nullptr), nullptr);
  int cx = 0, cy = 0;
  image->GetIconSize(&cx, &cy);
  // The image is as large as the item's text alone, without indent or expand button.
  EXPECT_EQ(cx, Rect(first_, TRUE).Width());
  EXPECT_EQ(cy, Rect(first_, TRUE).Height());
  const QImage picture = platform::ImageListImage(*image, 0);
  const QColor base = View()->palette().color(QPalette::Base);
  // Counts pixels that differ from the background; an empty picture would give 0.
  int ink = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ink += picture.pixelColor(x, y) != base;
  EXPECT_GT(ink, 20);  // the text is drawn
  mfctest::Keep(picture, "tree_drag_image.png");

  POINT topLeft{}, hot{};
  EXPECT_EQ(CImageList::GetDragImage(&topLeft, &hot), nullptr);
  EXPECT_FALSE(CImageList::DragMove(CPoint(1, 1)));  // no drag begun
  // (5, 4) is the hot spot, the point of the image that stays under the mouse. The top left corner
  // is the mouse less this: (100, 80) gives (95, 76), and the later move to (150, 90) gives (145,
  // 86).
  ASSERT_TRUE(image->BeginDrag(0, CPoint(5, 4)));
  ASSERT_TRUE(CImageList::DragEnter(nullptr, CPoint(100, 80)));
  EXPECT_EQ(CImageList::GetDragImage(&topLeft, &hot), image->GetSafeHandle());
  EXPECT_EQ(topLeft.x, 95);
  EXPECT_EQ(topLeft.y, 76);
  EXPECT_EQ(hot.x, 5);
  CImageList::DragMove(CPoint(150, 90));
  CImageList::GetDragImage(&topLeft, nullptr);
  EXPECT_EQ(topLeft.x, 145);
  EXPECT_EQ(topLeft.y, 86);
  // Hiding does not end the drag: GetDragImage gives null while the image is hidden, and the image
  // again once it is shown.
  CImageList::DragShowNolock(FALSE);
  EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
  CImageList::DragShowNolock(TRUE);
  EXPECT_NE(CImageList::GetDragImage(nullptr, nullptr), nullptr);
  CImageList::DragLeave(nullptr);
  EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
  // DragLeave only took the image off the screen; after EndDrag there is no drag left, so entering
  // again fails.
  CImageList::EndDrag();
  EXPECT_FALSE(CImageList::DragEnter(nullptr, CPoint(0, 0)));
}

}  // namespace
