// The standard controls: widgets, class procedures and notifications.
#include "platform/mfc/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace platform::mfc {
namespace {

DWORD StyleOf(HWND h) { return static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_STYLE)); }
QString Q(const char* sjis) { return FromSjis(sjis ? sjis : ""); }
QString Q(LPARAM sjis) { return Q(reinterpret_cast<const char*>(sjis)); }

// WM_COMMAND with the control's id and the code, to its parent.
void Notify(HWND h, UINT code) {
  HWND parent = ::GetParent(h);
  if (parent) ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(h)), static_cast<WORD>(code)),
                            reinterpret_cast<LPARAM>(h));
}

template <class W>
W* WidgetOf(HWND h) {
  WidgetPeer* p = PeerOf(h);
  return p ? qobject_cast<W*>(p->widget.data()) : nullptr;
}

// Copies a text into a caller's buffer (GETTEXT-style); the length.
LRESULT CopyOut(const std::string& text, LPARAM buffer, size_t room = std::string::npos) {
  if (!buffer) return static_cast<LRESULT>(text.size());
  size_t n = std::min(text.size(), room == std::string::npos ? text.size() : room - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = 0;
  return static_cast<LRESULT>(n);
}

// The text shown for one with mnemonic marks: "&&" shows one '&', a single
// '&' shows nothing and marks the next character, whose place goes to
// `mnemonic` (-1: none).
QString WithoutPrefix(const QString& s, bool prefix, int* mnemonic = nullptr) {
  if (mnemonic) *mnemonic = -1;
  if (!prefix) return s;
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size() && s[i + 1] == u'&') {
      out += u'&';
      ++i;
    } else if (s[i] != u'&') {
      out += s[i];
    } else if (mnemonic && *mnemonic < 0 && i + 1 < s.size()) {
      *mnemonic = static_cast<int>(out.size());
    }
  }
  return out;
}

void ApplyFont(QWidget* w, WPARAM font) {
  if (auto* f = reinterpret_cast<CFont*>(font); f && w) w->setFont(f->Font());
}

// ---- buttons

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

// ---- statics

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

// ---- edits

// The edit a combo box is making as its child window (its own line edit).
thread_local Bridged<QLineEdit>* t_adoptEdit = nullptr;

struct EditState {
  bool modified = false;
};

// What a single-line edit lets the user type: digits only with ES_NUMBER,
// and no more bytes than its limit (EM_LIMITTEXT). A keystroke that would
// break either is refused whole; texts the program sets are not checked.
class TypingValidator : public QValidator {
 public:
  TypingValidator(HWND h, bool digitsOnly, QLineEdit* edit) : QValidator(edit), h_(h), digits_(digitsOnly), edit_(edit) {}
  State validate(QString& input, int&) const override {
    if (digits_)
      for (QChar c : input)
        if (c < u'0' || c > u'9') return Invalid;
    int limit = edit_->property("qnLimit").toInt();
    if (limit > 0 && static_cast<int>(ToWindowBytes(h_, input).size()) > limit) return Invalid;
    return Acceptable;
  }

 private:
  HWND h_;
  bool digits_;
  QLineEdit* edit_;
};

QWidget* MakeEdit(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  DWORD style = static_cast<DWORD>(cs.style);
  if (style & ES_MULTILINE) {
    auto* e = MakeBridged<Bridged<QPlainTextEdit>>(h, parent, peer);
    e->setReadOnly(style & ES_READONLY);
    e->setLineWrapMode((style & ES_AUTOHSCROLL) && !(style & WS_VSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(true);
    // Scroll bars only with their styles, and a classic edit's narrow margin.
    e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->document()->setDocumentMargin(1);
    (*peer)->onText = [h, e](const std::string& t) {
      if (ToWindowBytes(h, e->toPlainText()) != t) e->setPlainText(FromWindowBytes(h, t));
    };
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [h, e] {
      std::string now = ToWindowBytes(h, e->toPlainText());
      char probe[2];
      (void)probe;
      platform::NoteWindowText(h, now);
      e->setProperty("qnModified", true);
      Notify(h, EN_CHANGE);
    });
    return e;
  }
  auto* e = AdoptOrMakeBridged(t_adoptEdit, h, parent, peer);
  e->setReadOnly(style & ES_READONLY);
  if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
  e->setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
  e->setValidator(new TypingValidator(h, style & ES_NUMBER, e));
  e->setFrame(style & WS_BORDER);
  (*peer)->onText = [h, e](const std::string& t) {
    QString s = FromWindowBytes(h, t);
    if (e->text() != s) e->setText(s);
  };
  QObject::connect(e, &QLineEdit::textChanged, e, [h, e, style](const QString& text) {
    if (style & ES_UPPERCASE && text != text.toUpper()) {
      e->setText(text.toUpper());
      return;
    }
    platform::NoteWindowText(h, ToWindowBytes(h, text));
    e->setProperty("qnModified", true);
    // As the system's edit control: EN_UPDATE before the new text shows,
    // then EN_CHANGE.
    Notify(h, EN_UPDATE);
    Notify(h, EN_CHANGE);
  });
  return e;
}

LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* line = WidgetOf<QLineEdit>(h);
  auto* multi = WidgetOf<QPlainTextEdit>(h);
  QWidget* w = line ? static_cast<QWidget*>(line) : multi;
  switch (msg) {
    case EM_SETSEL: {
      int start = static_cast<int>(wp), end = static_cast<int>(lp);
      if (line) {
        int len = static_cast<int>(line->text().size());
        if (start < 0) {
          line->deselect();
          return 0;
        }
        if (end < 0 || end > len) end = len;
        line->setSelection(start, end - start);
      } else if (multi) {
        QTextCursor c = multi->textCursor();
        int len = static_cast<int>(multi->toPlainText().size());
        c.setPosition(std::clamp(start, 0, len));
        c.setPosition(end < 0 ? len : std::clamp(end, 0, len), QTextCursor::KeepAnchor);
        multi->setTextCursor(c);
      }
      return 0;
    }
    case EM_GETSEL: {
      int start = 0, end = 0;
      if (line) {
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        end = line->hasSelectedText() ? start + static_cast<int>(line->selectedText().size()) : start;
      } else if (multi) {
        start = multi->textCursor().selectionStart();
        end = multi->textCursor().selectionEnd();
      }
      if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(start);
      if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(end);
      return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_REPLACESEL:
      if (line) line->insert(Q(lp));
      else if (multi) multi->insertPlainText(Q(lp));
      return 0;
    case EM_LIMITTEXT:
      // The limit holds for typing, not for texts the program sets.
      if (w) w->setProperty("qnLimit", wp ? static_cast<int>(wp) : 0);
      return 0;
    case EM_GETLIMITTEXT: {
      int limit = w ? w->property("qnLimit").toInt() : 0;
      return limit ? limit : 0x7FFFFFFE;
    }
    case EM_SETREADONLY:
      if (line) line->setReadOnly(wp);
      if (multi) multi->setReadOnly(wp);
      ::SetWindowLongPtrA(h, GWL_STYLE, wp ? (StyleOf(h) | ES_READONLY) : (StyleOf(h) & ~ES_READONLY));
      return TRUE;
    case EM_GETMODIFY: return w && w->property("qnModified").toBool();
    case EM_SETMODIFY:
      if (w) w->setProperty("qnModified", wp != 0);
      return 0;
    case EM_SETPASSWORDCHAR:
      if (line) line->setEchoMode(wp ? QLineEdit::Password : QLineEdit::Normal);
      return 0;
    case EM_GETLINECOUNT: return multi ? multi->document()->blockCount() : 1;
    case EM_SCROLLCARET:
      if (multi) multi->ensureCursorVisible();
      return TRUE;
    case EM_SETMARGINS:
      if (line) line->setTextMargins(LOWORD(lp), 0, HIWORD(lp), 0);
      return 0;
    case WM_CUT:
      if (line) line->cut();
      if (multi) multi->cut();
      return 0;
    case WM_COPY:
      if (line) line->copy();
      if (multi) multi->copy();
      return 0;
    case WM_PASTE:
      if (line) line->paste();
      if (multi) multi->paste();
      return 0;
    case WM_CLEAR:
      if (line) line->del();
      if (multi) multi->textCursor().removeSelectedText();
      return 0;
    case WM_UNDO:
      if (line) line->undo();
      if (multi) multi->undo();
      return TRUE;
    case WM_SETFONT: ApplyFont(w, wp); return 0;
    case WM_SETFOCUS:
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(h, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* m = reinterpret_cast<const MSG*>(lp);
      if (multi && m && m->message == WM_KEYDOWN) {
        // A multi-line edit keeps Esc, and Enter when it wants returns.
        if (m->wParam == VK_ESCAPE || m->wParam == VK_CANCEL) code |= DLGC_WANTMESSAGE;
        if (m->wParam == VK_RETURN && (StyleOf(h) & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- combo boxes and list boxes

// An editable combo box (simple or drop-down) has its edit as child window
// 1001 of class "Edit"; a simple one has its list as child window 1000 of
// class "ComboLBox" below the edit, answering the list-box messages over
// the combo's items. Both can be subclassed: their messages (keys, paint,
// an owner-drawn list's WM_DRAWITEM, which goes to the combo) reach the
// subclass first.

constexpr int kDataRole = Qt::UserRole + 1;

int SortedRow(const QStringList& items, const QString& s) {
  return static_cast<int>(std::lower_bound(items.begin(), items.end(), s, [](const QString& a, const QString& b) {
                            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                          }) - items.begin());
}

// Prefix or exact match after `after` (-1 the whole list), wrapping, case-insensitive.
int FindItem(const QStringList& items, int after, const QString& text, bool exact) {
  int n = static_cast<int>(items.size());
  for (int k = 1; k <= n; ++k) {
    int i = (after + k) % n;
    if (i < 0) i += n;
    const QString& item = items[i];
    if (exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

QStringList ComboItems(QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

constexpr UINT kGetItemHeight = 0x0154;  // CB_GETITEMHEIGHT

bool OwnerDrawnCombo(HWND h) { return (StyleOf(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// One item of an owner-drawn combo or list, drawn by the parent of `h`
// (WM_DRAWITEM) on a picture of the item's size; `dataMsg` reads the
// item's data from `h`.
void DrawOwnerItem(HWND h, UINT type, UINT dataMsg, QPainter* painter, const QRect& where, int item, UINT state) {
  if (where.isEmpty()) return;
  QImage image(where.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(GetRValue(::GetSysColor(COLOR_WINDOW)), GetGValue(::GetSysColor(COLOR_WINDOW)),
                    GetBValue(::GetSysColor(COLOR_WINDOW))));
  {
    CDC dc;
    dc.AttachImage(&image);
    dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
    DRAWITEMSTRUCT dis{type, id, static_cast<UINT>(item), ODA_DRAWENTIRE, state, h, &dc,
                       RECT{0, 0, where.width(), where.height()},
                       static_cast<ULONG_PTR>(::SendMessage(h, dataMsg, static_cast<WPARAM>(item), 0))};
    ::SendMessage(::GetParent(h), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
    dc.AttachImage(nullptr);
  }
  painter->drawImage(where.topLeft(), image);
}

void DrawComboItem(HWND h, QPainter* painter, const QRect& where, int item, UINT state) {
  DrawOwnerItem(h, ODT_COMBOBOX, CB_GETITEMDATA, painter, where, item, state);
}

class OwnerDrawnComboItems : public QStyledItemDelegate {
 public:
  OwnerDrawnComboItems(HWND h, QObject* parent) : QStyledItemDelegate(parent), h_(h) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!::IsWindow(h_)) return;
    const bool lit = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    DrawComboItem(h_, painter, option.rect, index.row(), lit ? ODS_SELECTED : 0);
  }
  // The list's items are as high as the combo was told (CB_SETITEMHEIGHT).
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QVariant height = parent() ? parent()->property("qnItemHeight") : QVariant();
    if (height.isValid() && height.toInt() > 0) size.setHeight(height.toInt());
    return size;
  }

 private:
  HWND h_;
};

// The list of a simple combo box: a window of its own (class "ComboLBox")
// over the combo's items. Its viewport is where the window paints.
class ComboListView : public Bridged<QListView> {
 public:
  using Bridged::Bridged;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!peer || !peer->alive || !peer->Paint(viewport())) QListView::paintEvent(e);
  }
};

thread_local ComboListView* t_adoptList = nullptr;

// What a combo's list rows have beside its font's height (a list box's
// rows are its font's height).
constexpr int kComboItemExtra = 2;

// The height of every row of a list: what the program set on `w`
// (LB_SETITEMHEIGHT, CB_SETITEMHEIGHT), else its font's height and `extra`.
// One height for all rows: Qt would make a row of Japanese text, drawn in a
// fallback font, higher than a row of Latin text.
int ItemHeightOf(const QWidget* w, int extra) {
  const QVariant set = w->property("qnItemHeight");
  return set.isValid() && set.toInt() > 0 ? set.toInt() : QFontMetrics(w->font()).height() + extra;
}

// The rows of a list box, or of a simple combo's list: as high as the list
// (or combo) `source` says.
class SizedListItems : public QStyledItemDelegate {
 public:
  SizedListItems(QWidget* source, int extra, QObject* parent)
      : QStyledItemDelegate(parent), source_(source), extra_(extra) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (source_) size.setHeight(ItemHeightOf(source_, extra_));
    return size;
  }

 private:
  QPointer<QWidget> source_;
  int extra_;
};

// The height nearest to `height`, not above it, at which a list with
// `frame` pixels of edge and rows `row` high shows only whole rows; the
// height itself when not one row fits.
int WholeRowsHeight(int height, int frame, int row) {
  const int rows = row > 0 ? (height - frame) / row : 0;
  return rows >= 1 ? frame + rows * row : height;
}

// The height at which a list (or simple combo, its list below a field
// `field` high) `w` shows whole rows, for a size change to `pos`. The
// height asked for is kept, so that rows fitted anew (another font, another
// row height) fit into it, not into the last fitted height.
int FittedHeight(QWidget* w, const WINDOWPOS& pos, int field, int frame, int row) {
  w->setProperty("qnAskedHeight", pos.cy);
  const int top = std::min(pos.cy, field);
  return top + WholeRowsHeight(pos.cy - top, frame, row);
}

// Sizes a list (or simple combo) anew at the height last asked for, for its
// WM_WINDOWPOSCHANGING to fit it to its rows.
void Refit(HWND h, const QWidget* w) {
  RECT r{};
  ::GetWindowRect(h, &r);
  const QVariant asked = w->property("qnAskedHeight");
  ::SetWindowPos(h, nullptr, 0, 0, r.right - r.left, asked.isValid() ? asked.toInt() : r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The items of an owner-drawn simple combo's list, drawn through the list
// window: its WM_DRAWITEM goes to the combo, whose default passes it on to
// the combo's parent as the combo's own item.
class OwnerDrawnListItems : public SizedListItems {
 public:
  OwnerDrawnListItems(HWND list, QWidget* combo, QObject* parent)
      : SizedListItems(combo, kComboItemExtra, parent), h_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!::IsWindow(h_)) return;
    const UINT state = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                       ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0);
    DrawOwnerItem(h_, ODT_LISTBOX, LB_GETITEMDATA, painter, option.rect, index.row(), state);
  }

 private:
  HWND h_;
};

// Tells the parent when the list drops down and when it closes up. The
// close-up is posted: Qt closes the list before it takes the clicked item,
// and the parent must see the new selection. An owner-drawn drop-down list
// has its parent draw the chosen item in the closed box too.
// An editable combo's line edit is its child window 1001 (class "Edit");
// a simple combo shows its list below the edit as child window 1000.
class ComboWidget : public Bridged<QComboBox> {
 public:
  using Bridged::Bridged;
  bool simple = false;
  int fieldHeight = 0;  // a simple combo's edit height (0: the edit's own)
  HWND editWindow = nullptr;
  HWND listWindow = nullptr;
  QPointer<ComboListView> list;

  int FieldHeight() const {
    if (fieldHeight > 0) return fieldHeight;
    return lineEdit() ? lineEdit()->sizeHint().height() : fontMetrics().height() + 6;
  }
  // Where the line edit stands: a simple combo's top rows, else the field
  // the style gives a drop-down's edit.
  QRect EditRect() const {
    if (simple) return QRect(0, 0, width(), std::min(height(), FieldHeight()));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  }
  void PlaceChildren() {
    if (!simple) return;
    if (QLineEdit* edit = lineEdit(); edit && edit->geometry() != EditRect()) edit->setGeometry(EditRect());
    const int top = std::min(height(), FieldHeight());
    if (listWindow && ::IsWindow(listWindow)) ::MoveWindow(listWindow, 0, top, width(), height() - top, TRUE);
  }
  // The focus entering the combo or its children, or leaving them for
  // another window (the new focus is set when the old one hears of it).
  void NoteFocus(bool in) {
    if (!peer || !peer->alive || focusNoted == in) return;
    if (!in) {
      HWND now = ::GetFocus();
      if (now && (now == peer->hwnd || now == editWindow || now == listWindow)) return;
    }
    focusNoted = in;
    Notify(peer->hwnd, in ? CBN_SETFOCUS : CBN_KILLFOCUS);
  }
  bool focusNoted = false;
  // The list shows the combo's current item.
  void SyncList() {
    if (!list) return;
    list->setProperty("qnProgram", true);
    const int row = currentIndex();
    if (row < 0) {
      list->clearSelection();
      list->setCurrentIndex(QModelIndex());
    } else if (list->currentIndex().row() != row || !list->selectionModel()->isRowSelected(row, QModelIndex())) {
      list->setCurrentIndex(model()->index(row, 0));
    }
    list->setProperty("qnProgram", false);
  }

 protected:
  bool event(QEvent* e) override {
    // Keys typed into the edit went to the edit window already; those the
    // line edit leaves come up here and go on to Qt's handling only.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && editWindow &&
        ::IsWindow(editWindow) && lineEdit() && lineEdit()->hasFocus())
      return QComboBox::event(e);
    return Bridged::event(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    Bridged::resizeEvent(e);
    PlaceChildren();
  }
  void paintEvent(QPaintEvent* e) override {
    if (simple) return;  // the edit and the list draw themselves
    if (!peer || !peer->alive || isEditable() || !OwnerDrawnCombo(peer->hwnd)) {
      Bridged::paintEvent(e);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0)
      DrawComboItem(peer->hwnd, &painter, field, currentIndex(), ODS_COMBOBOXEDIT | (hasFocus() ? ODS_FOCUS : 0));
  }

 public:
  void showPopup() override {
    if (simple) return;  // its list is always shown
    if (peer && peer->alive) Notify(peer->hwnd, CBN_DROPDOWN);
    Bridged::showPopup();
  }
  void hidePopup() override {
    if (simple) return;
    const bool shown = view() && view()->window()->isVisible();
    Bridged::hidePopup();
    if (!shown || !peer || !peer->alive) return;
    HWND h = peer->hwnd;
    if (HWND parent = ::GetParent(h))
      ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(h)), static_cast<WORD>(CBN_CLOSEUP)),
                    reinterpret_cast<LPARAM>(h));
  }
};

// Keeps a simple combo's line edit in its top rows: the combo box places
// its edit over its whole field whenever it lays itself out.
class KeepEditPlaced : public QObject {
 public:
  explicit KeepEditPlaced(ComboWidget* combo) : QObject(combo), combo_(combo) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && watched == combo_->lineEdit() &&
        combo_->lineEdit()->geometry() != combo_->EditRect())
      QMetaObject::invokeMethod(combo_, [c = QPointer<ComboWidget>(combo_)] {
        if (c) c->PlaceChildren();
      }, Qt::QueuedConnection);
    return false;
  }

 private:
  ComboWidget* combo_;
};

QWidget* MakeCombo(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* c = MakeBridged<ComboWidget>(h, parent, peer);
  DWORD type = static_cast<DWORD>(cs.style) & 3;
  c->simple = type == CBS_SIMPLE;
  c->setEditable(type != CBS_DROPDOWNLIST);
  // The edit becomes a window of its own when the combo is created.
  if (c->isEditable()) c->setLineEdit(new Bridged<QLineEdit>(c));
  if (cs.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
    c->setItemDelegate(new OwnerDrawnComboItems(h, c));
  else if (type == CBS_DROPDOWN)
    // The dropped list of an editable combo shows rows of one height, so
    // that it shows whole rows wherever it is scrolled to (a drop-down
    // list's rows are the style's menu rows, all of one height already).
    c->setItemDelegate(new SizedListItems(c, kComboItemExtra, c));
  c->setInsertPolicy(QComboBox::NoInsert);
  if (c->simple) {
    c->lineEdit()->installEventFilter(new KeepEditPlaced(c));
    c->list = new ComboListView(c);
    c->list->setModel(c->model());
    c->list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c->list->setSelectionMode(QAbstractItemView::SingleSelection);
    c->list->setUniformItemSizes(true);
    c->list->setFocusPolicy(Qt::NoFocus);
    c->list->setItemDelegate(new SizedListItems(c, kComboItemExtra, c->list));
    // A click in the list chooses the item, as the user's choice.
    QObject::connect(c->list->selectionModel(), &QItemSelectionModel::currentChanged, c,
                     [h, c](const QModelIndex& now, const QModelIndex&) {
                       if (!c->list || c->list->property("qnProgram").toBool() || !now.isValid()) return;
                       if (now.row() == c->currentIndex()) return;
                       c->setCurrentIndex(now.row());
                       platform::NoteWindowText(h, ToSjis(c->currentText()));
                       Notify(h, CBN_SELCHANGE);
                     });
    QObject::connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), c, [c](int) { c->SyncList(); });
  } else {
    c->setMaximumHeight(std::max(20, c->sizeHint().height()));
  }
  (*peer)->onText = [c](const std::string& t) {
    if (c->isEditable()) c->setEditText(FromSjis(t));
  };
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [h, c](int) {
    platform::NoteWindowText(h, ToSjis(c->currentText()));
    Notify(h, CBN_SELCHANGE);
    Notify(h, CBN_SELENDOK);
  });
  QObject::connect(c, &QComboBox::currentTextChanged, c, [h](const QString& t) { platform::NoteWindowText(h, ToSjis(t)); });
  if (c->isEditable())
    QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [h](const QString&) {
      Notify(h, CBN_EDITUPDATE);
      Notify(h, CBN_EDITCHANGE);
    });
  return c;
}

constexpr int kComboEditId = 1001, kComboListId = 1000;

// A created combo makes its children: the edit window over its own line
// edit (first child, so GW_CHILD finds it) and a simple combo's list.
void MakeComboChildren(HWND h, ComboWidget* c) {
  if (!c->isEditable()) return;
  auto* edit = static_cast<Bridged<QLineEdit>*>(c->lineEdit());
  const QRect field = c->EditRect();
  edit->setGeometry(field);
  const DWORD comboStyle = StyleOf(h);
  const DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (c->simple ? WS_BORDER : 0) |
                          ((comboStyle & CBS_UPPERCASE) ? ES_UPPERCASE : 0);
  t_adoptEdit = edit;
  const std::string text = ToSjis(c->currentText());
  c->editWindow = ::CreateWindowExA(0, "Edit", text.c_str(), editStyle, field.x(), field.y(), field.width(),
                                    field.height(), h, reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboEditId)),
                                    nullptr, nullptr);
  t_adoptEdit = nullptr;
  if (!c->simple || !c->list) return;
  const int top = std::min(c->height(), c->FieldHeight());
  t_adoptList = c->list;
  c->listWindow = ::CreateWindowExA(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, top,
                                    c->width(), c->height() - top, h,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboListId)), nullptr, nullptr);
  t_adoptList = nullptr;
  if (c->listWindow && (comboStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)))
    c->list->setItemDelegate(new OwnerDrawnListItems(c->listWindow, c, c->list));
  c->SyncList();
}

QWidget* MakeComboList(HWND h, const CREATESTRUCTA&, QWidget* parent, WidgetPeer** peer) {
  auto* l = AdoptOrMakeBridged(t_adoptList, h, parent, peer);
  (*peer)->client = l->viewport();
  return l;
}

LRESULT ComboMessage(HWND h, QComboBox* c, UINT msg, WPARAM wp, LPARAM lp);

LRESULT ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* c = WidgetOf<QComboBox>(h);
  if (!c) return LayerDefault(h, msg, wp, lp);
  auto* combo = dynamic_cast<ComboWidget*>(c);
  switch (msg) {
    case WM_CREATE: {
      if (combo) MakeComboChildren(h, combo);
      const LRESULT created = LayerDefault(h, msg, wp, lp);
      if (combo && combo->simple) Refit(h, c);
      return created;
    }
    case WM_WINDOWPOSCHANGING:
      // A simple combo shows whole rows in its list unless its style says
      // otherwise: its height shrinks to them.
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
          pos && !(pos->flags & SWP_NOSIZE) && combo && combo->simple && combo->list &&
          !(StyleOf(h) & CBS_NOINTEGRALHEIGHT)) {
        pos->cy = FittedHeight(c, *pos, combo->FieldHeight(), 2 * combo->list->frameWidth(),
                               ItemHeightOf(c, kComboItemExtra));
      }
      return LayerDefault(h, msg, wp, lp);
    case WM_COMMAND:
      // The edit's focus is the combo's.
      if (combo && reinterpret_cast<HWND>(lp) == combo->editWindow && lp) {
        if (HIWORD(wp) == EN_SETFOCUS) combo->NoteFocus(true);
        if (HIWORD(wp) == EN_KILLFOCUS) combo->NoteFocus(false);
        return 0;
      }
      return LayerDefault(h, msg, wp, lp);
    case WM_DRAWITEM: {
      // An item of the list, not drawn by the combo's own handler: its
      // parent draws it as the combo's item.
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (!combo || !item || item->hwndItem != combo->listWindow) return LayerDefault(h, msg, wp, lp);
      DRAWITEMSTRUCT own = *item;
      own.CtlType = ODT_COMBOBOX;
      own.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
      own.hwndItem = h;
      return ::SendMessage(::GetParent(h), WM_DRAWITEM, own.CtlID, reinterpret_cast<LPARAM>(&own));
    }
    case WM_SETFOCUS:
      if (!combo) return 0;
      combo->NoteFocus(true);
      if (combo->editWindow && ::IsWindow(combo->editWindow)) ::SetFocus(combo->editWindow);
      return 0;
    case WM_KILLFOCUS:
      if (combo) combo->NoteFocus(false);
      return 0;
    default: break;
  }
  const LRESULT result = ComboMessage(h, c, msg, wp, lp);
  if (combo && combo->simple && msg >= CB_GETEDITSEL && msg <= CB_FINDSTRINGEXACT) combo->SyncList();
  return result;
}

LRESULT ComboMessage(HWND h, QComboBox* c, UINT msg, WPARAM wp, LPARAM lp) {
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  bool sorted = StyleOf(h) & CBS_SORT;
  switch (msg) {
    case CB_ADDSTRING: {
      QString s = Q(lp);
      int row = sorted ? SortedRow(ComboItems(c), s) : c->count();
      QSignalBlocker block(c);
      c->insertItem(row, s);
      if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
      return row;
    }
    case CB_INSERTSTRING: {
      QSignalBlocker block(c);
      int row = index < 0 || index > c->count() ? c->count() : index;
      c->insertItem(row, Q(lp));
      if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
      return row;
    }
    case CB_DELETESTRING:
      if (index < 0 || index >= c->count()) return CB_ERR;
      c->removeItem(index);
      return c->count();
    case CB_RESETCONTENT: {
      QSignalBlocker block(c);
      c->clear();
      return 0;
    }
    case CB_GETCOUNT: return c->count();
    case CB_GETCURSEL: return c->currentIndex();
    case CB_SETCURSEL: {
      QSignalBlocker block(c);
      if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
        platform::NoteWindowText(h, "");
        return CB_ERR;
      }
      c->setCurrentIndex(index);
      platform::NoteWindowText(h, ToSjis(c->currentText()));
      return index;
    }
    case CB_GETLBTEXT:
      if (index < 0 || index >= c->count()) return CB_ERR;
      return CopyOut(ToSjis(c->itemText(index)), lp);
    case CB_GETLBTEXTLEN:
      if (index < 0 || index >= c->count()) return CB_ERR;
      return static_cast<LRESULT>(ToSjis(c->itemText(index)).size());
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: return FindItem(ComboItems(c), index, Q(lp), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int found = FindItem(ComboItems(c), index, Q(lp), false);
      if (found >= 0) ComboProc(h, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
      return found;
    }
    case CB_GETITEMDATA:
      if (index < 0 || index >= c->count()) return CB_ERR;
      return static_cast<LRESULT>(c->itemData(index, kDataRole).toLongLong());
    case CB_SETITEMDATA:
      if (index < 0 || index >= c->count()) return CB_ERR;
      c->setItemData(index, QVariant::fromValue<qlonglong>(lp), kDataRole);
      return 0;
    case CB_SHOWDROPDOWN:
      if (wp) c->showPopup();
      else c->hidePopup();
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->view() && c->view()->isVisible();
    case CB_LIMITTEXT:
      if (c->lineEdit()) c->lineEdit()->setMaxLength(wp ? static_cast<int>(wp) : 32767);
      return TRUE;
    case CB_SETEDITSEL:
      if (c->lineEdit()) c->lineEdit()->setSelection(static_cast<SHORT>(LOWORD(lp)), HIWORD(lp) - LOWORD(lp));
      return TRUE;
    case CB_SETITEMHEIGHT:
      // The list items' height; the selection field (-1) is a simple combo's
      // edit (a drop-down keeps the widget's).
      if (static_cast<int>(lp) <= 0) return 0;
      if (static_cast<int>(wp) < 0) {
        if (auto* combo = dynamic_cast<ComboWidget*>(c); combo && combo->simple) {
          combo->fieldHeight = static_cast<int>(lp);
          combo->PlaceChildren();
          Refit(h, c);
        }
        return 0;
      }
      c->setProperty("qnItemHeight", static_cast<int>(lp));
      if (auto* combo = dynamic_cast<ComboWidget*>(c); combo && combo->list) {
        combo->list->doItemsLayout();
        Refit(h, c);
      }
      return 0;
    case kGetItemHeight: {
      if (static_cast<int>(wp) < 0) {
        auto* combo = dynamic_cast<ComboWidget*>(c);
        return combo && combo->simple ? std::min(c->height(), combo->FieldHeight()) : c->height();
      }
      return ItemHeightOf(c, kComboItemExtra);
    }
    case CB_SETEXTENDEDUI: return 0;
    case WM_SETFONT:
      ApplyFont(c, wp);
      if (auto* combo = dynamic_cast<ComboWidget*>(c); combo && combo->simple) Refit(h, c);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | (c->isEditable() ? DLGC_WANTCHARS | DLGC_HASSETSEL : 0);
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// The list window of a simple combo answers the list-box messages over the
// combo's items; choosing an item there makes it the combo's selection
// and leaves the edit's text as it is.
LRESULT ComboListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HWND comboWindow = ::GetParent(h);
  auto* combo = dynamic_cast<ComboWidget*>(WidgetOf<QComboBox>(comboWindow));
  if (!combo || combo->listWindow != h || !combo->list) return LayerDefault(h, msg, wp, lp);
  const int index = static_cast<int>(static_cast<intptr_t>(wp));
  auto forward = [&](UINT cb) { return ComboProc(comboWindow, cb, wp, lp); };
  switch (msg) {
    case LB_ADDSTRING: return forward(CB_ADDSTRING);
    case LB_INSERTSTRING: return forward(CB_INSERTSTRING);
    case LB_DELETESTRING: return forward(CB_DELETESTRING);
    case LB_RESETCONTENT: return forward(CB_RESETCONTENT);
    case LB_GETCOUNT: return forward(CB_GETCOUNT);
    case LB_GETCURSEL: return forward(CB_GETCURSEL);
    case LB_GETTEXT: return forward(CB_GETLBTEXT);
    case LB_GETTEXTLEN: return forward(CB_GETLBTEXTLEN);
    case LB_GETITEMDATA: return forward(CB_GETITEMDATA);
    case LB_SETITEMDATA: return forward(CB_SETITEMDATA);
    case LB_FINDSTRING: return forward(CB_FINDSTRING);
    case LB_FINDSTRINGEXACT: return forward(CB_FINDSTRINGEXACT);
    case LB_SETITEMHEIGHT: return index < 0 ? 0 : forward(CB_SETITEMHEIGHT);
    case LB_GETITEMHEIGHT: return ComboProc(comboWindow, kGetItemHeight, 0, 0);
    case LB_SETCURSEL: {
      if (index < -1 || index >= combo->count()) return LB_ERR;
      if (index != combo->currentIndex()) {
        QLineEdit* edit = combo->lineEdit();
        const QString typed = edit ? edit->text() : QString();
        const int cursor = edit ? edit->cursorPosition() : 0;
        QSignalBlocker blockCombo(combo);
        std::optional<QSignalBlocker> blockEdit;
        if (edit) blockEdit.emplace(edit);
        combo->setCurrentIndex(index);
        if (edit && edit->text() != typed) {
          edit->setText(typed);
          edit->setCursorPosition(cursor);
        }
      }
      combo->SyncList();
      return index;
    }
    case LB_GETTOPINDEX: {
      const QModelIndex top = combo->list->indexAt(QPoint(2, 2));
      return top.isValid() ? top.row() : 0;
    }
    case LB_SETTOPINDEX:
      if (index >= 0 && index < combo->count())
        combo->list->scrollTo(combo->model()->index(index, 0), QAbstractItemView::PositionAtTop);
      return 0;
    case LB_GETITEMRECT: {
      if (index < 0 || index >= combo->count() || !lp) return LB_ERR;
      const QRect r = combo->list->visualRect(combo->model()->index(index, 0));
      *reinterpret_cast<RECT*>(lp) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      return 0;
    }
    case WM_SETFONT: ApplyFont(combo->list, wp); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

QStringList ListItems(QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

QWidget* MakeList(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* l = MakeBridged<Bridged<QListWidget>>(h, parent, peer);
  DWORD style = static_cast<DWORD>(cs.style);
  l->setSelectionMode((style & LBS_NOSEL)         ? QAbstractItemView::NoSelection
                      : (style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                      : (style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
  l->setFrameStyle((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  // Rows one height, from the list's font; no horizontal scroll bar unless
  // the style asks for one.
  l->setItemDelegate(new SizedListItems(l, 0, l));
  if (!(style & WS_HSCROLL)) l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, [h, l] {
    if (l->property("qnProgram").toBool()) return;
    if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_SELCHANGE);
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h](QListWidgetItem*) {
    if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_DBLCLK);
  });
  return l;
}

LRESULT ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* l = WidgetOf<QListWidget>(h);
  if (!l) return LayerDefault(h, msg, wp, lp);
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  bool sorted = StyleOf(h) & LBS_SORT;
  // Selections the program makes send no notification.
  struct Quiet {
    QListWidget* l;
    explicit Quiet(QListWidget* w) : l(w) { l->setProperty("qnProgram", true); }
    ~Quiet() { l->setProperty("qnProgram", false); }
  };
  switch (msg) {
    case LB_ADDSTRING: {
      QString s = Q(lp);
      int row = sorted ? SortedRow(ListItems(l), s) : l->count();
      l->insertItem(row, s);
      return row;
    }
    case LB_INSERTSTRING: {
      int row = index < 0 || index > l->count() ? l->count() : index;
      l->insertItem(row, Q(lp));
      return row;
    }
    case LB_DELETESTRING:
      if (index < 0 || index >= l->count()) return LB_ERR;
      delete l->takeItem(index);
      return l->count();
    case LB_RESETCONTENT: {
      Quiet q(l);
      l->clear();
      return 0;
    }
    case LB_GETCOUNT: return l->count();
    case LB_GETCURSEL: {
      if (l->selectionMode() != QAbstractItemView::SingleSelection) return l->currentRow();
      auto sel = l->selectedItems();
      return sel.isEmpty() ? LB_ERR : l->row(sel.front());
    }
    case LB_SETCURSEL: {
      Quiet q(l);
      if (index < 0 || index >= l->count()) {
        l->clearSelection();
        return index == -1 ? 0 : LB_ERR;
      }
      l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      return index;
    }
    case LB_GETSEL: return index >= 0 && index < l->count() && l->item(index)->isSelected();
    case LB_SETSEL: {
      Quiet q(l);
      int row = static_cast<int>(lp);
      for (int i = 0; i < l->count(); ++i)
        if (row == -1 || i == row) l->item(i)->setSelected(wp != 0);
      return 0;
    }
    case LB_GETSELCOUNT: return static_cast<LRESULT>(l->selectedItems().size());
    case LB_GETSELITEMS: {
      int n = 0;
      for (int i = 0; i < l->count() && n < index; ++i)
        if (l->item(i)->isSelected()) reinterpret_cast<int*>(lp)[n++] = i;
      return n;
    }
    case LB_GETTEXT:
      if (index < 0 || index >= l->count()) return LB_ERR;
      return CopyOut(ToSjis(l->item(index)->text()), lp);
    case LB_GETTEXTLEN:
      if (index < 0 || index >= l->count()) return LB_ERR;
      return static_cast<LRESULT>(ToSjis(l->item(index)->text()).size());
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return FindItem(ListItems(l), index, Q(lp), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int found = FindItem(ListItems(l), index, Q(lp), false);
      if (found >= 0) ListProc(h, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      return found;
    }
    case LB_GETITEMDATA:
      if (index < 0 || index >= l->count()) return LB_ERR;
      return static_cast<LRESULT>(l->item(index)->data(kDataRole).toLongLong());
    case LB_SETITEMDATA:
      if (index < 0 || index >= l->count()) return LB_ERR;
      l->item(index)->setData(kDataRole, QVariant::fromValue<qlonglong>(lp));
      return 0;
    case LB_GETTOPINDEX: {
      QListWidgetItem* top = l->itemAt(2, 2);
      return top ? l->row(top) : 0;
    }
    case LB_SETTOPINDEX:
      if (index >= 0 && index < l->count()) l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
      return 0;
    case LB_GETITEMRECT: {
      if (index < 0 || index >= l->count() || !lp) return LB_ERR;
      QRect r = l->visualItemRect(l->item(index));
      *reinterpret_cast<RECT*>(lp) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      return 0;
    }
    case LB_GETITEMHEIGHT: return ItemHeightOf(l, 0);
    case LB_SETITEMHEIGHT:
      if (static_cast<int>(lp) <= 0 || static_cast<int>(lp) > 255) return LB_ERR;
      l->setProperty("qnItemHeight", static_cast<int>(lp));
      l->doItemsLayout();
      Refit(h, l);
      return 0;
    case WM_SETFONT:
      ApplyFont(l, wp);
      l->doItemsLayout();
      Refit(h, l);
      return 0;
    case WM_CREATE: {
      const LRESULT created = LayerDefault(h, msg, wp, lp);
      Refit(h, l);
      return created;
    }
    case WM_WINDOWPOSCHANGING:
      // A list box shows whole rows unless its style says otherwise: its
      // height shrinks to them.
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
          pos && !(pos->flags & SWP_NOSIZE) && !(StyleOf(h) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)))
        pos->cy = FittedHeight(l, *pos, 0, 2 * l->frameWidth(), ItemHeightOf(l, 0));
      return LayerDefault(h, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- scroll bars

}  // namespace

void ForwardScrolling(HWND h, QAbstractSlider* s, bool vertical) {
  // The scroll-bar and track-bar codes are the same numbers.
  QObject::connect(s, &QAbstractSlider::actionTriggered, s, [h, s, vertical](int action) {
    UINT code;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
      default: return;
    }
    ::SendMessage(::GetParent(h), vertical ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(s->sliderPosition())), reinterpret_cast<LPARAM>(h));
  });
}

namespace {

QWidget* MakeScrollBar(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* s = MakeBridged<Bridged<QScrollBar>>(h, parent, peer);
  bool vertical = cs.style & SBS_VERT;
  s->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  s->setRange(0, 100);
  ForwardScrolling(h, s, vertical);
  return s;
}

// The bar's range as a window sees it (maximum and page kept beside Qt's
// range, whose maximum is the last position: maximum - page + 1).
int ScrollMax(const QScrollBar* s) {
  QVariant max = s->property("qnMax");
  return max.isValid() ? max.toInt() : s->maximum();
}

void ApplyScrollRange(QScrollBar* s) {
  const int page = s->property("qnPage").toInt();
  const int last = std::max(s->minimum(), ScrollMax(s) - (page > 0 ? page - 1 : 0));
  s->setMaximum(last);
  if (page > 0) s->setPageStep(page);
}

LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = WidgetOf<QScrollBar>(h);
  if (!s) return LayerDefault(h, msg, wp, lp);
  switch (msg) {
    case SBM_SETPOS: {
      int old = s->value();
      QSignalBlocker block(s);
      s->setValue(static_cast<int>(wp));
      return old;
    }
    case SBM_GETPOS: return s->value();
    case SBM_SETRANGE: {
      QSignalBlocker block(s);
      s->setProperty("qnMax", static_cast<int>(lp));
      ApplyScrollRange(s);
      s->setMinimum(static_cast<int>(wp));
      ApplyScrollRange(s);
      return 0;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = s->minimum();
      if (lp) *reinterpret_cast<int*>(lp) = ScrollMax(s);
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* info = reinterpret_cast<const SCROLLINFO*>(lp);
      if (!info) return FALSE;
      QSignalBlocker block(s);
      if (info->fMask & SIF_RANGE) {
        s->setProperty("qnMax", info->nMax);
        s->setMinimum(info->nMin);
      }
      if (info->fMask & SIF_PAGE) s->setProperty("qnPage", static_cast<int>(info->nPage));
      ApplyScrollRange(s);
      if (info->fMask & SIF_POS) s->setValue(info->nPos);
      return s->value();
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lp);
      if (!info) return FALSE;
      if (info->fMask & SIF_RANGE) info->nMin = s->minimum(), info->nMax = ScrollMax(s);
      if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->property("qnPage").toInt());
      if (info->fMask & SIF_POS) info->nPos = s->value();
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->sliderPosition();
      return TRUE;
    }
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- dialogs

LRESULT DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE: ::SendMessage(h, WM_COMMAND, IDCANCEL, 0); return 0;
    case WM_GETDLGCODE: return 0;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace

void RegisterControlClasses() {
  RegisterLayerClass("Button", &ButtonProc, &MakeButton);
  RegisterLayerClass("Static", &StaticProc, &MakeStatic);
  RegisterLayerClass("Edit", &EditProc, &MakeEdit);
  RegisterLayerClass("ComboBox", &ComboProc, &MakeCombo);
  RegisterLayerClass("ComboLBox", &ComboListProc, &MakeComboList);
  RegisterLayerClass("ListBox", &ListProc, &MakeList);
  RegisterLayerClass("ScrollBar", &ScrollBarProc, &MakeScrollBar);
  RegisterLayerClass("#32770", &DialogProc, nullptr);
  RegisterCommonControls();
}

}  // namespace platform::mfc

// ---- the wrappers

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Static", text, style, rect, parent, id);
}
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  SendMessage(0x0172, 0, reinterpret_cast<LPARAM>(bitmap));
  return nullptr;
}
HBITMAP CStatic::GetBitmap() const { return nullptr; }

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

namespace platform::mfc {

namespace {
// Set by the layer's own DrawItem during a reflected WM_DRAWITEM.
thread_local bool t_drawItemLeft = false;
}  // namespace

void LeaveDrawItemToParent() { t_drawItemLeft = true; }

ReflectedDrawCall::ReflectedDrawCall() : outer_(t_drawItemLeft) { t_drawItemLeft = false; }
ReflectedDrawCall::~ReflectedDrawCall() { t_drawItemLeft = outer_; }
bool ReflectedDrawCall::Drawn() const { return !t_drawItemLeft; }

}  // namespace platform::mfc

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Edit", nullptr, style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ComboBox", nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
  int n = GetLBTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBufferSetLength(n)));
  text.ReleaseBuffer(n);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) { platform::mfc::LeaveDrawItemToParent(); }

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM && platform::mfc::ReflectDrawItem(*this, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) { platform::mfc::LeaveDrawItemToParent(); }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM && platform::mfc::ReflectDrawItem(*this, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ListBox", nullptr, style, rect, parent, id);
}

void CListBox::GetText(int index, CString& text) const {
  int n = GetTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBufferSetLength(n)));
  text.ReleaseBuffer(n);
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ScrollBar", nullptr, style, rect, parent, id);
}
