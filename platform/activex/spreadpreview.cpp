// The print preview of a spreadsheet control: the sheet prints onto a
// picture printer, and the pictures are drawn as the view type says.
#include "platform/activex/spreadpreview.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "platform/activex/spreadsheet.h"
#include "platform/print.h"

// Prints a spreadsheet into a set of pictures and paints those pictures, scaled, in a child widget
// laid over the control's window. Create makes that child, which holds the state: pages, view
// type, percentage, grid of columns and rows, current page and sink. The methods of CSpreadPreview
// look it up on each call, so before a successful Create setters do nothing and getters give fixed
// defaults. SetSheetWindow fills the pages once; later changes to the sheet show only after it is
// called again.
IMPLEMENT_DYNCREATE(CSpreadPreview, CWnd)

namespace {

constexpr int kDpi = 96;
constexpr int kGap = 10;

class PreviewWidget : public QWidget {
 public:
  explicit PreviewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("QNSpreadPreview");
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    setAutoFillBackground(false);
  }
  // Keeps the preview as large as its parent. Returning false lets the parent still handle the
  // event itself.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  SHORT PagesPerScreen() const { return viewType == 5 ? SHORT(std::max(1, columns * rows)) : SHORT(1); }
  // Asking for the page already shown, after clamping, neither repaints nor calls the sink. The
  // new page is stored before the call, so a sink that reads GetCurrentPage sees it.
  void SetPage(LONG page) {
    const LONG last = std::max<LONG>(1, LONG(pages.size()));
    page = std::clamp<LONG>(page, 1, last);
    if (page == current) return;
    current = page;
    update();
    if (sink) sink(current);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (pages.empty()) return;
    const int across = viewType == 5 ? std::max(1, columns) : 1, down = viewType == 5 ? std::max(1, rows) : 1;
    const QSize page = pages.front().size();
    // Each page gets an equal share of the window after the gaps. In view type 3 a window 417 wide
    // leaves 417 - 20 = 397, so a 794 wide page is drawn at scale 0.5.
    const double cellW = double(width() - kGap * (across + 1)) / across;
    const double cellH = double(height() - kGap * (down + 1)) / down;
    double scale = 1.0;
    switch (viewType) {
      case 2: scale = std::max<SHORT>(1, percent) / 100.0; break;
      case 3: scale = cellW / page.width(); break;
      case 4: scale = cellH / page.height(); break;
      // Whole page, several pages and unknown view types use the smaller scale, so that both
      // dimensions fit.
      default: scale = std::min(cellW / page.width(), cellH / page.height()); break;
    }
    // A window smaller than its gaps gives a negative cell size; the floor keeps the scale
    // positive.
    scale = std::max(scale, 0.01);
    const int w = int(page.width() * scale), h = int(page.height() * scale);
    for (int r = 0; r < down; ++r)
      for (int c = 0; c < across; ++c) {
        // Pages run left to right, then down. With current 3 and two across, the second row starts
        // at index 4, the fifth page.
        const size_t index = size_t(current - 1 + r * across + c);
        if (index >= pages.size()) return;
        const QRect target(kGap + c * (w + kGap), kGap + r * (h + kGap), w, h);
        p.fillRect(target.translated(3, 3), QColor(64, 64, 64));
        p.drawImage(target, pages[index]);
        p.setPen(Qt::black);
        p.drawRect(target.adjusted(0, 0, -1, -1));
      }
  }

  std::vector<QImage> pages;
  LONG viewType = 2, zoomState = 0, current = 1;
  SHORT percent = 100;
  int columns = 1, rows = 1;
  std::function<void(LONG)> sink;
};

// Finds the preview by its object name, which must match the one set in the constructor; null when
// there is none.
PreviewWidget* Widget(const CWnd* wnd) {
  QWidget* w = wnd ? wnd->GetWidget() : nullptr;
  return w ? w->findChild<PreviewWidget*>("QNSpreadPreview", Qt::FindDirectChildrenOnly) : nullptr;
}

// Pages returns a reference, so the empty result has to outlive the call.
const std::vector<QImage> kNoPages;

}  // namespace

BOOL CSpreadPreview::Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("AfxWnd", windowName, style, rect, parent, id)) return FALSE;
  if (QWidget* w = GetWidget()) {
    (new PreviewWidget(w))->show();
    return TRUE;
  }
  DestroyWindow();
  return FALSE;
}

void CSpreadPreview::SetSheetWindow(LONG_PTR window) {
  PreviewWidget* preview = Widget(this);
  if (!preview) return;
  // Cleared first, so a handle that leads to no grid leaves an empty preview.
  preview->pages.clear();
  auto* sheet = dynamic_cast<CSpreadSheet*>(CWnd::FromHandle(reinterpret_cast<HWND>(window)));
  platform::activex::SpreadGrid* grid = sheet ? sheet->Grid() : nullptr;
  if (grid) {
    platform::print::PageMetrics m;
    m.dpiX = m.dpiY = kDpi;
    m.paperWidth = m.width = 794;    // A4
    m.paperHeight = m.height = 1123;
    if (grid->Print().orientation == 2) {
      std::swap(m.paperWidth, m.paperHeight);
      std::swap(m.width, m.height);
    }
    auto printer = std::make_shared<platform::print::PicturePrinter>(m, "Preview");
    CPrinterDC dc(printer);
    // The printer DC lives only in this block, so the grid gets its earlier DC back before that
    // one is destroyed.
    const LONG_PTR previous = grid->GetPrintDC();
    grid->SetPrintDC(reinterpret_cast<LONG_PTR>(dc.GetSafeHdc()));
    grid->PrintSheet();
    grid->SetPrintDC(previous);
    preview->pages = printer->pages;
  }
  // A shorter printout pulls the page back: page 7 of a sheet that now has 3 becomes 3, and with
  // no pages it is 1.
  preview->current = std::clamp<LONG>(preview->current, 1, std::max<LONG>(1, LONG(preview->pages.size())));
  preview->update();
}

void CSpreadPreview::SetViewType(LONG type) {
  if (PreviewWidget* p = Widget(this)) {
    p->viewType = type;
    p->update();
  }
}
LONG CSpreadPreview::GetViewType() const { return Widget(this) ? Widget(this)->viewType : 0; }
void CSpreadPreview::SetViewPercent(SHORT percent) {
  if (PreviewWidget* p = Widget(this)) {
    p->percent = percent;
    p->update();
  }
}
SHORT CSpreadPreview::GetViewPercent() const { return Widget(this) ? Widget(this)->percent : SHORT(0); }
void CSpreadPreview::SetMultiPageColumns(SHORT columns) {
  if (PreviewWidget* p = Widget(this)) {
    p->columns = std::max<SHORT>(1, columns);
    p->update();
  }
}
void CSpreadPreview::SetMultiPageRows(SHORT rows) {
  if (PreviewWidget* p = Widget(this)) {
    p->rows = std::max<SHORT>(1, rows);
    p->update();
  }
}
void CSpreadPreview::SetZoomState(LONG state) {
  if (PreviewWidget* p = Widget(this)) p->zoomState = state;
}
LONG CSpreadPreview::GetZoomState() const { return Widget(this) ? Widget(this)->zoomState : 0; }
LONG CSpreadPreview::GetCurrentPage() const { return Widget(this) ? Widget(this)->current : 0; }
void CSpreadPreview::SetCurrentPage(LONG page) {
  if (PreviewWidget* p = Widget(this)) p->SetPage(page);
}
SHORT CSpreadPreview::GetPagesPerScreen() const { return Widget(this) ? Widget(this)->PagesPerScreen() : SHORT(1); }
const std::vector<QImage>& CSpreadPreview::Pages() const { return Widget(this) ? Widget(this)->pages : kNoPages; }
void CSpreadPreview::SetPageChangeSink(std::function<void(LONG)> sink) {
  // The sink is kept in the preview widget, so one set before Create is dropped.
  if (PreviewWidget* p = Widget(this)) p->sink = std::move(sink);
}
