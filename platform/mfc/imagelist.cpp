// Image lists: the wrapper of the images kept by the drawing layer, and
// the image dragged over windows.
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <memory>

#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/sjis.h"
#include "commctrlhelpers.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList() { DeleteImageList(); }

// Refuses while a list is held, since overwriting the handle would lose a list nobody destroys.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (m_hImageList) return FALSE;
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

// Cuts the list's images from one bitmap: cx is the width of an image, and the height is the
// bitmap's. A mask colour other than CLR_NONE asks for a masked list.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(bitmapId)) return FALSE;
  CSize size = bitmap.GetBitmapDimension();
  if (!Create(cx, size.cy, ILC_COLOR24 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow)) return FALSE;
  return Add(&bitmap, mask) >= 0;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  return bitmap ? ImageList_AddMasked(m_hImageList, *bitmap, mask) : -1;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return TRUE;
}

// Takes the list over: the destructor destroys it unless Detach gives it back first.
BOOL CImageList::Attach(HIMAGELIST list) {
  if (m_hImageList || !list) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() { return std::exchange(m_hImageList, nullptr); }

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  // One wrapper per handle, kept for the thread; the wrappers let go of
  // their lists before they go.
  struct Wrappers {
    std::map<HIMAGELIST, std::unique_ptr<CImageList>> byHandle;
    // These wrappers do not own their lists. Without the Detach, the destructor of CImageList
    // would destroy lists that belong to others when the thread ends.
    ~Wrappers() {
      for (auto& entry : byHandle) entry.second->Detach();
    }
  };
  if (!list) return nullptr;
  thread_local Wrappers wrappers;
  // The first request for a handle makes an empty slot here, and the reference lets the code below
  // fill it in place.
  std::unique_ptr<CImageList>& wrapper = wrappers.byHandle[list];
  if (!wrapper) {
    wrapper = std::make_unique<CImageList>();
    wrapper->Attach(list);
  }
  return wrapper.get();
}

BOOL CImageList::Draw(CDC* dc, int image, POINT at, UINT) {
  QImage picture = platform::ImageListImage(m_hImageList, image);
  if (picture.isNull() || !dc || !dc->Painter()) return FALSE;
  dc->Painter()->drawImage(at.x, at.y, picture);
  return TRUE;
}

// The drag image: a window of its own over everything, showing one image
// with its hot spot at the point it is moved to.
namespace {

// The state of the one drag, shared by the static drag calls. A non-null list means that a drag
// has begun; shown is null until DragEnter makes the window.
struct DragImage {
  HIMAGELIST list = nullptr;
  QImage image;
  QPoint hotSpot;
  QPoint origin;  // the screen point of the lock window's corner
  QPoint topLeft;
  // Becomes null by itself when the label is destroyed elsewhere, so the tests of it hold.
  QPointer<QLabel> shown;
};
DragImage g_dragImage;

void PlaceDragImage(CPoint point) {
  // With origin (100, 50), point (20, 30) and hot spot (5, 5) the window's corner goes to (115,
  // 75).
  g_dragImage.topLeft = g_dragImage.origin + QPoint(point.x, point.y) - g_dragImage.hotSpot;
  if (g_dragImage.shown) g_dragImage.shown->move(g_dragImage.topLeft);
}

}  // namespace

// Prepares the drag without showing anything; DragEnter makes the window. The image is fetched
// first, so a bad index leaves a running drag as it was.
BOOL CImageList::BeginDrag(int image, CPoint hotSpot) {
  QImage picture = platform::ImageListImage(m_hImageList, image);
  if (picture.isNull()) return FALSE;
  // Must come before the fields are filled, because it resets them all.
  CImageList::EndDrag();
  g_dragImage.list = m_hImageList;
  g_dragImage.image = picture;
  g_dragImage.hotSpot = QPoint(hotSpot.x, hotSpot.y);
  return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point) {
  if (!g_dragImage.list) return FALSE;
  // Without a lock window the origin stays (0, 0) and points count as screen coordinates.
  g_dragImage.origin = QPoint();
  if (lock && lock->GetSafeHwnd()) {
    CRect window;
    lock->GetWindowRect(&window);
    g_dragImage.origin = QPoint(window.left, window.top);
  }
  // A label hidden by DragLeave is used again when the drag enters another window.
  if (!g_dragImage.shown) {
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // The label lies under the pointer, so mouse input has to pass through it to the windows
    // below, and showing it must not take the activation from them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setWindowOpacity(0.7);
    label->setPixmap(QPixmap::fromImage(g_dragImage.image));
    label->resize(g_dragImage.image.size());
    g_dragImage.shown = label;
  }
  // Placed before it is shown, so that it does not appear at its old position first.
  PlaceDragImage(point);
  g_dragImage.shown->show();
  return TRUE;
}

// Also keeps the position up to date while the image is hidden.
BOOL CImageList::DragMove(CPoint point) {
  if (!g_dragImage.list) return FALSE;
  PlaceDragImage(point);
  return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL show) {
  if (!g_dragImage.shown) return FALSE;
  g_dragImage.shown->setVisible(show);
  return TRUE;
}

// Hides the window but keeps the drag; EndDrag is what ends it.
BOOL CImageList::DragLeave(CWnd*) {
  if (g_dragImage.shown) g_dragImage.shown->hide();
  return g_dragImage.list != nullptr;
}

void CImageList::EndDrag() {
  delete g_dragImage.shown.data();
  g_dragImage = DragImage{};
}

// The points are filled in whatever the answer is; the list is returned only while the image is
// visible.
HIMAGELIST CImageList::GetDragImage(POINT* topLeft, POINT* hotSpot) {
  if (topLeft) *topLeft = POINT{g_dragImage.topLeft.x(), g_dragImage.topLeft.y()};
  if (hotSpot) *hotSpot = POINT{g_dragImage.hotSpot.x(), g_dragImage.hotSpot.y()};
  return g_dragImage.shown && g_dragImage.shown->isVisible() ? g_dragImage.list : nullptr;
}
