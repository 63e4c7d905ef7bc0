// Static controls (class "Static"): texts, frames and pictures, and the
// CStatic wrapper.
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

#include "controlhelpers.h"
#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace platform::mfc {

namespace {

// A picture static's text "#<number>" names a bitmap resource of the
// current resource source, shown as the control is made (a template's
// picture); any other text shows nothing.
void ShowNamedBitmap(QLabel* label, const std::string& name) {
  if (name.size() < 2 || name[0] != '#' || name.find_first_not_of("0123456789", 1) != std::string::npos ||
      name.size() > 6)
    return;
  const HINSTANCE module = AfxGetResourceHandle();
  const platform::ResourceBytes bytes =
      platform::FindResource(module ? module : "", "BITMAP", std::stoi(name.substr(1)));
  if (bytes.empty()) return;
  if (HBITMAP bitmap = platform::LoadDIB(bytes.data, bytes.size)) {
    label->setPixmap(QPixmap::fromImage(platform::BitmapImage(bitmap)));
    DeleteObject(bitmap);
  }
}

// A text static that wraps its text puts its lines one height of its own
// font apart, as the templates' sizes expect (a static 16 units tall holds
// two lines). Qt's label spaces each line by the tallest face on it, and the
// face that draws the Japanese glyphs here is far taller than the dialog's
// face: a two-line note showed one line and a half.
class StaticText : public Bridged<QLabel> {
 public:
  using Bridged::Bridged;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (peer && peer->alive && peer->Paint(this)) return;
    if (!wordWrap() || text().isEmpty() || !pixmap().isNull()) {
      QLabel::paintEvent(e);
      return;
    }
    QPainter p(this);
    drawFrame(&p);
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    const int step = std::max(1, metrics.height());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    // Each paragraph of the text is laid out on its own; its lines are
    // placed on baselines one step apart.
    struct Placed {
      std::unique_ptr<QTextLayout> layout;
      int lines = 0;
    };
    std::vector<Placed> paragraphs;
    int total = 0;
    for (QString paragraph : text().split(u'\n')) {
      if (paragraph.endsWith(u'\r')) paragraph.chop(1);
      Placed placed{std::make_unique<QTextLayout>(paragraph, font()), 0};
      placed.layout->setTextOption(option);
      placed.layout->beginLayout();
      for (QTextLine line = placed.layout->createLine(); line.isValid(); line = placed.layout->createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, (total + placed.lines) * step + metrics.ascent() - line.ascent()));
        ++placed.lines;
      }
      placed.layout->endLayout();
      total += std::max(1, placed.lines);
      paragraphs.push_back(std::move(placed));
    }
    int top = area.top();
    if (alignment() & Qt::AlignVCenter) top += (area.height() - total * step) / 2;
    p.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    for (const Placed& placed : paragraphs) placed.layout->draw(&p, QPointF(area.left(), top));
  }
};

}  // namespace

QWidget* MakeStatic(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  DWORD type = static_cast<DWORD>(cs.style) & SS_TYPEMASK;
  auto* label = MakeBridged<StaticText>(h, parent, peer);
  label->setTextFormat(Qt::PlainText);
  Qt::Alignment align = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
  align |= (cs.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
  label->setAlignment(align);
  label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
  if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME || type == SS_BLACKFRAME ||
      type == SS_GRAYFRAME || type == SS_WHITEFRAME)
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  if (cs.style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bool prefix = !(cs.style & SS_NOPREFIX);
  (*peer)->onText = [h, label, prefix, type](const std::string& t) {
    if (type == SS_BITMAP) ShowNamedBitmap(label, t);
    if (type == SS_ICON || type == SS_BITMAP) return;
    label->setText(WithoutPrefix(FromWindowBytes(h, t), prefix));
  };
  return label;
}

LRESULT StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONUP:
      if (StyleOf(h) & SS_NOTIFY) Notify(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(h) & SS_NOTIFY) Notify(h, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT: ApplyFont(WidgetOf<QLabel>(h), wp); return 0;
    case 0x0172: {  // STM_SETIMAGE
      auto* label = WidgetOf<QLabel>(h);
      if (label) label->setPixmap(QPixmap::fromImage(platform::BitmapImage(reinterpret_cast<HBITMAP>(lp))));
      return 0;
    }
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace platform::mfc

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Static", text, style, rect, parent, id);
}
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  SendMessage(0x0172, 0, reinterpret_cast<LPARAM>(bitmap));
  return nullptr;
}
HBITMAP CStatic::GetBitmap() const { return nullptr; }
