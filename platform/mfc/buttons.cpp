// Buttons (class "Button"): push, owner-drawn, check and radio buttons,
// group boxes, and the CButton wrapper.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QTextLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <vector>

#include "controlhelpers.h"
#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace platform::mfc {

namespace {

class OwnerDrawButton : public Bridged<QPushButton> {
 public:
  using Bridged::Bridged;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!peer || !peer->alive) return;
    QImage& image = peer->BackBuffer();
    CDC dc;
    dc.AttachImage(&image);
    HWND h = peer->hwnd;
    UINT state = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(::GetDlgCtrlID(h)), 0, ODA_DRAWENTIRE, state, h, &dc,
                       RECT{0, 0, width(), height()}, 0};
    ::SendMessage(::GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    dc.AttachImage(nullptr);
    QPainter p(this);
    p.drawImage(0, 0, image);
  }
};

// Buttons measure as the templates' sizes expect. A check box's or radio
// button's mark is 13 pixels square with its text 3 pixels after it, as on
// Windows; the application style's larger mark and gap put a text that
// fills its box past the box's right edge. A push button too low for a line
// of its font inside its frame (a template's 8-unit button is one font
// height) shows its label over the whole button, the frame under it, as
// Windows draws it, instead of in the frame's inside.
class ButtonStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight: return 13;
      // The style counts a check box's gap from the mark's last pixel and a
      // radio button's from the pixel after it.
      case PM_CheckBoxLabelSpacing: return 4;
      case PM_RadioButtonLabelSpacing: return 3;
      default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
    QRect r = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_PushButtonContents && option && r.height() < option->fontMetrics.height()) {
      r.setTop(option->rect.top());
      r.setBottom(option->rect.bottom());
    }
    return r;
  }
};

// One style for the buttons of the application, owned by it.
QStyle* TheButtonStyle() {
  static QPointer<ButtonStyle> style;
  if (!style) {
    style = new ButtonStyle;
    style->setParent(qApp);
  }
  return style;
}

// A push button whose label the style places over the whole button (see
// ButtonStyle) draws its bevel, then its text on one line of its own font
// centred in the button, as Windows centres the font's cell; the
// application style would centre the taller line the Japanese face makes
// and clip it to the frame's inside.
class PushButton : public Bridged<QPushButton> {
 public:
  using Bridged::Bridged;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (peer && peer->alive && peer->Paint(this)) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    // The inside of the frame is always lower than the button: a label as
    // high as the button is one the style placed over the frame.
    const QRect label = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (label.height() < height() || !option.icon.isNull()) {
      QPushButton::paintEvent(e);
      return;
    }
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    DrawLabel(painter, label);
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }

 private:
  // The text without its mnemonic marks, the mnemonic underlined where the
  // style shows mnemonics.
  void DrawLabel(QPainter& painter, const QRect& area) const {
    int mnemonic = -1;
    QTextLayout layout(WithoutPrefix(text(), true, &mnemonic), font());
    if (mnemonic >= 0 && style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)) {
      QTextLayout::FormatRange underline;
      underline.start = mnemonic;
      underline.length = 1;
      underline.format.setFontUnderline(true);
      layout.setFormats({underline});
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    const QFontMetrics metrics(font());
    const qreal left = area.left() + (area.width() - line.naturalTextWidth()) / 2;
    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::ButtonText));
    layout.draw(&painter, QPointF(left, baseline - line.ascent()));
  }
};

// A check box or radio button takes a click anywhere in its window, as on
// Windows; the style's own takes it only on the mark and the text's extent.
template <class Base>
class MarkButton : public Bridged<Base> {
 public:
  using Bridged<Base>::Bridged;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

void UncheckGroup(HWND h) {
  // The other auto radio buttons of the group lose their check.
  HWND parent = ::GetParent(h);
  std::vector<HWND> all;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  auto at = std::find(all.begin(), all.end(), h) - all.begin();
  long first = at, last = at;
  while (first > 0 && !(StyleOf(all[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  while (last + 1 < static_cast<long>(all.size()) && !(StyleOf(all[static_cast<size_t>(last + 1)]) & WS_GROUP)) ++last;
  for (long i = first; i <= last; ++i) {
    HWND c = all[static_cast<size_t>(i)];
    if (c != h && (StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      if (auto* b = WidgetOf<QAbstractButton>(c)) b->setChecked(false);
  }
}

}  // namespace

QWidget* MakeButton(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  DWORD type = static_cast<DWORD>(cs.style) & BS_TYPEMASK;
  QAbstractButton* button = nullptr;
  QWidget* w = nullptr;
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* c = MakeBridged<MarkButton<QCheckBox>>(h, parent, peer);
      c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      button = c;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* r = MakeBridged<MarkButton<QRadioButton>>(h, parent, peer);
      r->setAutoExclusive(false);
      button = r;
      break;
    }
    case BS_GROUPBOX: {
      auto* g = MakeBridged<Bridged<QGroupBox>>(h, parent, peer);
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      // The group box's title reads '&' as the mnemonic mark and "&&" as
      // one '&', as the window text does: it takes the text as it is.
      (*peer)->onText = [h, g](const std::string& t) { g->setTitle(FromWindowBytes(h, t)); };
      w = g;
      break;
    }
    case BS_OWNERDRAW: button = MakeBridged<OwnerDrawButton>(h, parent, peer); break;
    default: {
      auto* p = MakeBridged<PushButton>(h, parent, peer);
      p->setAutoDefault(false);
      p->setDefault(type == BS_DEFPUSHBUTTON);
      button = p;
    }
  }
  if (button) {
    button->setStyle(TheButtonStyle());
    button->setFocusPolicy((cs.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    (*peer)->onText = [h, button](const std::string& t) {
      QString s = FromWindowBytes(h, t);
      // '&' marks the mnemonic for Qt as it does for the resource scripts.
      button->setText(s);
    };
    QObject::connect(button, &QAbstractButton::clicked, button, [h, button, type] {
      if (type == BS_CHECKBOX || type == BS_3STATE || type == BS_RADIOBUTTON) {
        // Only the application changes a non-automatic button's check.
        QSignalBlocker block(button);
        button->setChecked(!button->isChecked());
      }
      if (type == BS_AUTORADIOBUTTON) {
        QSignalBlocker block(button);
        button->setChecked(true);
        UncheckGroup(h);
      }
      Notify(h, BN_CLICKED);
    });
    w = button;
  }
  return w;
}

LRESULT ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* b = WidgetOf<QAbstractButton>(h);
  DWORD type = StyleOf(h) & BS_TYPEMASK;
  switch (msg) {
    case BM_GETCHECK: {
      auto* c = qobject_cast<QCheckBox*>(b);
      if (c && c->isTristate()) return c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : c->isChecked();
      return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }
    case BM_SETCHECK:
      if (auto* c = qobject_cast<QCheckBox*>(b); c && wp == BST_INDETERMINATE) c->setCheckState(Qt::PartiallyChecked);
      else if (b && b->isCheckable()) b->setChecked(wp == BST_CHECKED);
      return 0;
    case BM_GETSTATE:
      return b ? ((b->isCheckable() && b->isChecked() ? BST_CHECKED : 0) | (b->isDown() ? BST_PUSHED : 0) |
                  (b->hasFocus() ? BST_FOCUS : 0))
               : 0;
    case BM_SETSTATE:
      if (b) b->setDown(wp != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = (StyleOf(h) & ~BS_TYPEMASK) | (static_cast<DWORD>(wp) & BS_TYPEMASK);
      ::SetWindowLongPtrA(h, GWL_STYLE, style);
      if (auto* p = qobject_cast<QPushButton*>(b)) p->setDefault((wp & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      return 0;
    }
    case BM_CLICK:
      if (b && b->isEnabled()) b->click();
      return 0;
    case WM_GETDLGCODE:
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_SETFONT: ApplyFont(b ? static_cast<QWidget*>(b) : (PeerOf(h) ? PeerOf(h)->widget.data() : nullptr), wp); return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(h) & BS_NOTIFY) Notify(h, BN_DOUBLECLICKED);
      return LayerDefault(h, msg, wp, lp);
    default: return LayerDefault(h, msg, wp, lp);
  }
}

namespace {

// ---- statics

}  // namespace

}  // namespace platform::mfc

BOOL CButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Button", text, style, rect, parent, id);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}
