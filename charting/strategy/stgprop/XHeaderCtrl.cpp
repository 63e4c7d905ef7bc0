/*
 * Draws the header strip of a list by hand. A filter on the header view's viewport catches paint
 * events, lets the header object render into an off-screen image and copies that to the screen.
 * The columns are read from the list again on every paint, so no copy of their texts or widths has
 * to be kept in step, while image numbers and system colours are stored between paints.
 */
#include "XHeaderCtrl.h"

#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

#include "platform/mfc/dc.h"

namespace {

// Paints the list's header strip through the header object.
class HeaderPainter : public QObject {
 public:
  // The view is the QObject parent and deletes the filter with itself; header is a borrowed
  // pointer that must stay valid while the view can paint.
  HeaderPainter(CXHeaderCtrl* header, QHeaderView* view) : QObject(view), header_(header), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_->viewport() || event->type() != QEvent::Paint) return false;
    const QRect area = view_->viewport()->rect();
    // The new image has undefined pixels; Paint covers them because it first fills the whole clip,
    // here equal to the client area.
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    {
      CDC dc;
      dc.AttachImage(&image);
      const RECT client{0, 0, area.width(), area.height()};
      header_->Paint(&dc, client, client);
      dc.AttachImage(nullptr);
    }
    QPainter painter(view_->viewport());
    painter.drawImage(0, 0, image);
    // Ends the event here, so the header view does not paint its own look over the image.
    return true;
  }

 private:
  CXHeaderCtrl* header_;
  QHeaderView* view_;
};

}  // namespace

CXHeaderCtrl::CXHeaderCtrl() { OnSysColorChange(); }

void CXHeaderCtrl::OnSysColorChange() {
  m_cr3DHighLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_cr3DShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_cr3DFace = ::GetSysColor(COLOR_BTNFACE);
  m_crBtnText = ::GetSysColor(COLOR_BTNTEXT);
}

void CXHeaderCtrl::SubclassListHeader(CListCtrl* list) {
  if (m_pList == list) return;
  m_pList = list;
  // m_pList is already set, so a list without a tree widget still supplies columns to Items but
  // gets no filter.
  auto* tree = list ? qobject_cast<QTreeWidget*>(list->GetWidget()) : nullptr;
  if (!tree) return;
  tree->header()->viewport()->installEventFilter(new HeaderPainter(this, tree->header()));
}

int CXHeaderCtrl::HeaderHeight() const {
  auto* tree = m_pList ? qobject_cast<QTreeWidget*>(m_pList->GetWidget()) : nullptr;
  return tree ? tree->header()->height() : 0;
}

void CXHeaderCtrl::SetImageList(CImageList* images) {
  m_pImageList = images;
  m_nImageWidth = m_nImageHeight = 0;
  if (images && images->GetSafeHandle() && images->GetImageCount() > 0) images->GetIconSize(&m_nImageWidth, &m_nImageHeight);
}

void CXHeaderCtrl::SetItemImage(int item, int image) {
  if (item < 0) return;
  // SetItemImage(3, 5) on an empty vector grows it to four entries; 0 to 2 hold 0, which DrawItem
  // takes as no image.
  if (static_cast<int>(m_images.size()) <= item) m_images.resize(static_cast<size_t>(item) + 1, 0);
  m_images[static_cast<size_t>(item)] = image;
}

std::vector<XHeaderItem> CXHeaderCtrl::Items() const {
  std::vector<XHeaderItem> items;
  if (!m_pList || !m_pList->m_hWnd) return items;
  for (int c = 0;; ++c) {
    // One byte more than the 80 passed on, and zeroed, so a text that fills the buffer still ends
    // in a null.
    char text[81] = {};
    LVCOLUMN info{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, 0, 0, text, 80, 0};
    if (!m_pList->GetColumn(c, &info)) break;
    XHeaderItem item;
    item.text = text;
    item.width = m_pList->GetColumnWidth(c);
    item.format = info.fmt & 3;
    item.image = c < static_cast<int>(m_images.size()) ? m_images[static_cast<size_t>(c)] : 0;
    items.push_back(item);
  }
  return items;
}

void CXHeaderCtrl::Paint(CDC* target, const RECT& client, const RECT& clip) {
  CDC memory;
  CBitmap bitmap;
  CDC* dc = target;
  const int width = clip.right - clip.left, height = clip.bottom - clip.top;
  if (m_bDoubleBuffer && width > 0 && height > 0 && memory.CreateCompatibleDC(target) &&
      bitmap.CreateCompatibleBitmap(target, width, height)) {
    memory.SelectObject(&bitmap);
    // Shifts the origin so that drawing keeps using client coordinates: with clip.left 40, x 40
    // lands on bitmap pixel 0.
    memory.SetWindowOrg(clip.left, clip.top);
    dc = &memory;
  }
  dc->FillSolidRect(&clip, m_cr3DFace);
  CFont* previousFont = nullptr;
  if (m_pList && m_pList->GetFont()) previousFont = dc->SelectObject(m_pList->GetFont());
  dc->SetBkColor(m_cr3DFace);
  dc->SetTextColor(m_crBtnText);
  const std::vector<XHeaderItem> items = Items();
  int left = client.left, total = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const XHeaderItem& item = items[i];
    RECT rect{left, client.top, left + item.width, client.bottom};
    if (item.ownerDraw) {
      DrawOwnerItem(dc, rect, item);
    } else {
      RECT inner{rect.left + m_nSpacing, rect.top, rect.right - m_nSpacing, rect.bottom};
      DrawItem(dc, inner, item);
    }
    if (i + 1 < items.size()) {
      CPen shadow(PS_SOLID, 1, m_cr3DShadow), light(PS_SOLID, 1, m_cr3DHighLight);
      CPen* old = dc->SelectObject(&shadow);
      // For an item from 0 to 100 the dark line is at x 99 and the light one at x 100, which reads
      // as a groove.
      dc->MoveTo(rect.right - 1, rect.top + 2);
      dc->LineTo(rect.right - 1, rect.bottom - 2);
      dc->SelectObject(&light);
      dc->MoveTo(rect.right, rect.top + 2);
      dc->LineTo(rect.right, rect.bottom - 2);
      dc->SelectObject(old);
    }
    left += item.width;
    total += item.width;
  }
  if (total > 0) dc->Draw3dRect(client.left, client.top, total, client.bottom - client.top, m_cr3DHighLight, m_cr3DShadow);
  if (previousFont) dc->SelectObject(previousFont);
  if (dc == &memory) target->BitBlt(clip.left, clip.top, width, height, &memory, clip.left, clip.top, SRCCOPY);
}

// rect is a copy that shrinks as parts are placed: the image takes space at the left, the bitmap
// at the right, and the text is centred in what remains.
void CXHeaderCtrl::DrawItem(CDC* dc, RECT rect, const XHeaderItem& item) {
  if (item.image != 0 && m_pImageList && m_pImageList->GetSafeHandle() && rect.right > rect.left) {
    const int y = rect.top + ((rect.bottom - rect.top) - m_nImageHeight) / 2;
    m_pImageList->Draw(dc, item.image, CPoint(rect.left, y), 0);
    rect.left += m_nImageWidth + m_nSpacing;
  }
  if (item.bitmap) {
    BITMAP info{};
    CBitmap bitmap;
    bitmap.Attach(item.bitmap);
    if (bitmap.GetBitmap(&info) && rect.right - rect.left >= info.bmWidth) {
      CDC source;
      source.CreateCompatibleDC(dc);
      CBitmap* old = source.SelectObject(&bitmap);
      dc->BitBlt(rect.right - info.bmWidth, rect.top + ((rect.bottom - rect.top) - info.bmHeight) / 2, info.bmWidth,
                 info.bmHeight, &source, 0, 0, SRCCOPY);
      source.SelectObject(old);
      rect.right -= info.bmWidth + m_nSpacing;
    }
    // Gives the borrowed handle back, otherwise the local CBitmap would delete it on leaving the
    // block.
    bitmap.Detach();
  }
  dc->SetTextColor(RGB(0, 0, 255));
  if (rect.right > rect.left && !item.text.IsEmpty()) {
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(item.text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
}
