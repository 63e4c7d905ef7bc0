// Edit controls (class "Edit"): single-line and multi-line edits, what
// they let the user type, and the CEdit wrapper.
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include "commctrlhelpers.h"
#include "controlhelpers.h"
#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace platform::mfc {

namespace {

constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;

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

// The character a password edit shows for each one typed (EM_SETPASSWORDCHAR).
class PasswordStyle : public QProxyStyle {
 public:
  explicit PasswordStyle(QChar mask) : mask_(mask) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

 private:
  QChar mask_;
};

// A single-line edit that asks its parent for its colours before it paints,
// as the system's edit does: WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC while it
// is read-only or disabled. The answer's brush fills the background and the
// text colour set in the device context draws the text.
// The line is placed so that its glyphs show whole where the edit is lower
// than the font's line: Qt centres the font's whole line box in the edit's
// inside and clips it there, and the line box of a CJK font is mostly room
// above its glyphs, so in a dialog's short edit the glyphs' bottoms (the
// whole descent of a Latin "g") were cut off while the room above stayed.
// There the glyphs' own height is centred in the edit instead. An edit
// that shows its glyphs whole at Qt's place keeps it.
class ColouredEdit : public Bridged<QLineEdit> {
 public:
  using Bridged<QLineEdit>::Bridged;
  HWND window = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    AskColours();
    Bridged<QLineEdit>::paintEvent(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    Bridged<QLineEdit>::resizeEvent(e);
    PlaceLine();
  }
  void changeEvent(QEvent* e) override {
    Bridged<QLineEdit>::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) PlaceLine();
  }

 private:
  // The vertical text margins that put the line where its glyphs show: none
  // where Qt's own place shows them; else margins (negative ones widen the
  // box the line is drawn and clipped in) that make the box exactly the
  // line's, with the glyphs' extent centred in the edit's inside. The
  // horizontal margins (EM_SETMARGINS) stay.
  void PlaceLine() {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const QFontMetrics metrics = fontMetrics();
    // The glyphs' extent from the baseline: a Latin capital and descender
    // and an ideograph.
    const QRect glyphs = metrics.tightBoundingRect(QStringLiteral("Hg")) |
                         metrics.tightBoundingRect(QString(QChar(0x6F22)));
    const int line = metrics.height();
    // Qt's place of the line's top (QLineEdit centres the line box).
    const int qtTop = inside.top() + (inside.height() - line + 1) / 2;
    const int qtBaseline = qtTop + metrics.ascent();
    int top = 0, bottom = 0;
    if (qtBaseline + glyphs.top() < inside.top() || qtBaseline + glyphs.bottom() > inside.bottom()) {
      const int baseline = (inside.top() + inside.bottom()) / 2 - (glyphs.top() + glyphs.bottom()) / 2;
      const int lineTop = baseline - metrics.ascent();
      top = lineTop - inside.top();
      bottom = inside.bottom() - (lineTop + line - 1);
    }
    const QMargins now = textMargins();
    if (now.top() != top || now.bottom() != bottom) setTextMargins(now.left(), top, now.right(), bottom);
  }
  void AskColours() {
    HWND parent = window ? ::GetParent(window) : nullptr;
    if (!parent) return;
    CDC dc;
    constexpr COLORREF kUnset = 0xFF000000;
    dc.SetTextColor(kUnset);
    const UINT message = (isReadOnly() || !isEnabled()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessage(parent, message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(window)));
    QPalette colours = palette();
    if (CBrush* b = brush ? CBrush::FromHandle(brush) : nullptr; b && !b->m_null) {
      colours.setColor(QPalette::Base, QC(b->m_color));
      colours.setColor(QPalette::Window, QC(b->m_color));
    }
    if (dc.GetTextColor() != kUnset) colours.setColor(QPalette::Text, QC(dc.GetTextColor()));
    // As the system's edit, a selection shows only while the edit has the
    // focus unless its style keeps it: without the focus it is drawn in the
    // edit's own colours (the selection itself stays).
    const QPalette standard = QApplication::palette(this);
    const bool hidden = !hasFocus() && !(::GetWindowLongPtrA(window, GWL_STYLE) & ES_NOHIDESEL);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      colours.setColor(group, QPalette::Highlight,
                       hidden ? colours.color(group, QPalette::Base) : standard.color(group, QPalette::Highlight));
      colours.setColor(group, QPalette::HighlightedText, hidden ? colours.color(group, QPalette::Text)
                                                                : standard.color(group, QPalette::HighlightedText));
    }
    // Only a change is applied: a new palette paints again.
    if (colours != palette()) setPalette(colours);
  }
};

// Where a one-line edit draws its text, in its client coordinates: its
// inside less its text margins and the line's own margin at each side.
QRect LineTextArea(const QLineEdit* line) {
  QStyleOptionFrame panel;
  panel.initFrom(line);
  panel.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, line) : 0;
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  panel.features = QStyleOptionFrame::None;
  constexpr int kLineMargin = 2;  // QLineEdit's, between its text margins and the text
  const QRect inside =
      line->style()->subElementRect(QStyle::SE_LineEditContents, &panel, line).marginsRemoved(line->textMargins());
  return inside.adjusted(kLineMargin, 0, -kLineMargin, 0);
}

}  // namespace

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
  Bridged<QLineEdit>* e = t_adoptEdit;
  if (e) {
    e = AdoptOrMakeBridged(t_adoptEdit, h, parent, peer);
  } else {
    auto* coloured = MakeBridged<ColouredEdit>(h, parent, peer);
    coloured->window = h;
    e = coloured;
  }
  e->setReadOnly(style & ES_READONLY);
  if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
  e->setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
  e->setValidator(new TypingValidator(h, style & ES_NUMBER, e));
  e->setFrame(style & WS_BORDER);
  (*peer)->onText = [h, e](const std::string& t) {
    QString s = FromWindowBytes(h, t);
    if (e->text() == s) return;
    // A text the program sets is no modification of the user's.
    e->setProperty("qnSetting", true);
    e->setText(s);
    e->setProperty("qnSetting", false);
  };
  QObject::connect(e, &QLineEdit::textChanged, e, [h, e, style](const QString& text) {
    if (style & ES_UPPERCASE && text != text.toUpper()) {
      e->setText(text.toUpper());
      return;
    }
    platform::NoteWindowText(h, ToWindowBytes(h, text));
    e->setProperty("qnModified", !e->property("qnSetting").toBool());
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
        SelectInLine(line, start, end);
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
      if (line) {
        line->setEchoMode(wp ? QLineEdit::Password : QLineEdit::Normal);
        if (wp) {
          // The mask is the byte's character of the window's code page.
          const char mask[2] = {static_cast<char>(wp), 0};
          const QString text = FromWindowBytes(h, mask);
          auto* style = new PasswordStyle(text.isEmpty() ? QChar(u'*') : text[0]);
          style->setParent(line);
          line->setStyle(style);
        }
      }
      return 0;
    case EM_GETPASSWORDCHAR:
      if (!line || line->echoMode() != QLineEdit::Password) return 0;
      return line->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, line);
    case EM_GETLINECOUNT: return multi ? multi->document()->blockCount() : 1;
    case EM_SCROLLCARET:
      if (multi) multi->ensureCursorVisible();
      return TRUE;
    case EM_SETMARGINS:
      // The vertical margins are the line's place (ColouredEdit).
      if (line) {
        const QMargins now = line->textMargins();
        line->setTextMargins(LOWORD(lp), now.top(), HIWORD(lp), now.bottom());
      }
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
    case WM_SETFONT:
      ApplyFont(w, wp);
      return 0;
    case WM_GETFONT: return FontAnswer(w);
    case EM_GETRECT: {
      // The formatting rectangle: where the text is drawn.
      auto* out = reinterpret_cast<RECT*>(lp);
      if (!out || !w) return 0;
      const QRect area = line ? LineTextArea(line) : multi->viewport()->geometry();
      *out = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
      return 0;
    }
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

namespace {

// ---- combo boxes and list boxes

}  // namespace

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
