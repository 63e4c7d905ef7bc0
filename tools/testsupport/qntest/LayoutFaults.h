#pragma once
// What a user sees as a fault of a laid-out window, found by walking its
// visible child windows: a control that reaches past the client area of the
// window it sits on (it shows cut), and a text that does not fit its control
// (a wrapping static whose lines, one height of its font apart, need more
// height than the static has; a static of one line or a push button whose
// text is wider than the control; a check box or radio button whose lines
// need more width or height than it has beside its mark; a push button
// lower than its text where its style draws the label), a list box (or a
// simple combo's list) that shows a part row at its bottom where its style
// asks for whole rows, and controls the user works with lying over each
// other. Each fault is one line naming the control by its id and text.
#include <strings.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

namespace qntest {

namespace layout_faults {

inline QWidget* WidgetOf(HWND control) {
  CWnd* window = CWnd::FromHandle(control);
  return window ? window->GetWidget() : nullptr;
}

inline QString TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  return {};
}

inline std::string Name(HWND control) {
  return "control " + std::to_string(::GetDlgCtrlID(control)) + " \"" + TextOf(WidgetOf(control)).toStdString() + "\"";
}

// The lines a wrapping static draws its text in: each paragraph on its own,
// at least one line each.
inline int WrappedLines(const QString& text, const QFont& font, int width) {
  int lines = 0;
  for (QString paragraph : text.split(u'\n')) {
    if (paragraph.endsWith(u'\r')) paragraph.chop(1);
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++count;
    }
    layout.endLayout();
    lines += std::max(1, count);
  }
  return lines;
}

// A button's text as drawn: "&&" shows one '&', a single '&' marks the
// mnemonic and shows nothing.
inline QString Shown(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') out += text[i];
    else if (i + 1 < text.size() && text[i + 1] == u'&') out += text[++i];
  }
  return out;
}

inline void TextFaults(HWND control, std::vector<std::string>& faults) {
  QWidget* widget = WidgetOf(control);
  if (!widget) return;
  if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty() && label->pixmap().isNull()) {
    const QFontMetrics metrics(label->font());
    const QRect area = label->contentsRect();
    if (!label->wordWrap()) {
      if (metrics.horizontalAdvance(label->text()) > area.width())
        faults.push_back(Name(control) + " is wider than its " + std::to_string(area.width()) + " pixels");
      return;
    }
    const int lines = WrappedLines(label->text(), label->font(), area.width());
    if (lines * std::max(1, metrics.height()) > area.height())
      faults.push_back(Name(control) + " needs " + std::to_string(lines) + " lines, its " +
                       std::to_string(area.height()) + " pixels hold " +
                       std::to_string(area.height() / std::max(1, metrics.height())));
    return;
  }
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (!button || button->text().isEmpty()) return;
  const QFontMetrics metrics(button->font());
  const QString shown = Shown(button->text());
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const bool check = qobject_cast<QCheckBox*>(widget), radio = qobject_cast<QRadioButton*>(widget);
  if (check || radio) {
    // The text beside the mark, each of its lines whole.
    const QRect area = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    const QStringList lines = shown.split(u'\n');
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest > area.width())
      faults.push_back(Name(control) + " needs " + std::to_string(widest) + " pixels beside its mark, it has " +
                       std::to_string(area.width()));
    if (static_cast<int>(lines.size()) * metrics.height() > area.height())
      faults.push_back(Name(control) + " needs " + std::to_string(lines.size()) + " lines, its " +
                       std::to_string(area.height()) + " pixels hold " +
                       std::to_string(area.height() / std::max(1, metrics.height())));
    return;
  }
  // A push button keeps a few pixels of its edge around the text, and needs
  // one line of its font where its style draws the label.
  if (metrics.horizontalAdvance(shown) > button->width() - 4)
    faults.push_back(Name(control) + " is wider than its button");
  // An owner-drawn button draws its text itself.
  if ((static_cast<DWORD>(::GetWindowLongPtrA(control, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW) return;
  const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  if (metrics.height() > inside.height())
    faults.push_back(Name(control) + " is cut: its text is " + std::to_string(metrics.height()) +
                     " pixels high, the button shows " + std::to_string(inside.height()));
}

// A list box without LBS_NOINTEGRALHEIGHT, or the list of a simple combo
// without CBS_NOINTEGRALHEIGHT, whose rows do not fill its inside exactly.
inline void RowFaults(HWND control, std::vector<std::string>& faults) {
  char name[32] = {};
  ::GetClassNameA(control, name, sizeof name);
  const auto styleOf = [](HWND h) { return static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_STYLE)); };
  bool whole;
  if (::strcasecmp(name, "ListBox") == 0)
    whole = !(styleOf(control) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE));
  else if (::strcasecmp(name, "ComboLBox") == 0)
    whole = !(styleOf(::GetParent(control)) & CBS_NOINTEGRALHEIGHT);
  else
    return;
  auto* view = qobject_cast<QAbstractScrollArea*>(WidgetOf(control));
  const int row = static_cast<int>(::SendMessage(control, LB_GETITEMHEIGHT, 0, 0));
  if (!whole || !view || row <= 0) return;
  const int inside = view->viewport()->height();
  if (inside % row != 0)
    faults.push_back(Name(control) + " shows a part row: " + std::to_string(inside) + " pixels for rows " +
                     std::to_string(row) + " high");
}

// A control the user works with: a push button, check box or radio button
// (not a group box), an edit, a combo box, a list box or an up-down.
inline bool Worked(HWND h) {
  char name[32] = {};
  ::GetClassNameA(h, name, sizeof name);
  if (::strcasecmp(name, "Button") == 0)
    return (static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_STYLE)) & BS_TYPEMASK) != BS_GROUPBOX;
  return ::strcasecmp(name, "Edit") == 0 || ::strcasecmp(name, "ComboBox") == 0 || ::strcasecmp(name, "ListBox") == 0 ||
         ::strcasecmp(name, "msctls_updown32") == 0;
}

// A visible child window. A window of its own that the parent owns (a
// dialog it opened) is placed on the screen, not in the parent; a walk of
// its own looks at it.
inline bool ShownInside(HWND h) { return ::IsWindowVisible(h) && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD); }

// Two visible controls of one parent that the user works with, one over a
// part of the other (controls that touch do not overlap).
inline void OverlapFaults(HWND parent, std::vector<std::string>& faults) {
  std::vector<std::pair<HWND, RECT>> shown;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!ShownInside(child) || !Worked(child)) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    for (const auto& [other, o] : shown)
      if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
        faults.push_back(Name(child) + " overlaps " + Name(other));
    shown.emplace_back(child, r);
  }
}

inline void Walk(HWND parent, std::vector<std::string>& faults) {
  OverlapFaults(parent, faults);
  RECT client{};
  ::GetClientRect(parent, &client);
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!ShownInside(child)) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::MapWindowPoints(nullptr, parent, corners, 2);
    if (corners[0].x < client.left || corners[0].y < client.top || corners[1].x > client.right ||
        corners[1].y > client.bottom)
      faults.push_back(Name(child) + " at (" + std::to_string(corners[0].x) + ", " + std::to_string(corners[0].y) +
                       ", " + std::to_string(corners[1].x) + ", " + std::to_string(corners[1].y) +
                       ") leaves its parent's client area (" + std::to_string(client.right) + " x " +
                       std::to_string(client.bottom) + ")");
    TextFaults(child, faults);
    RowFaults(child, faults);
    Walk(child, faults);
  }
}

}  // namespace layout_faults

inline std::vector<std::string> LayoutFaults(CWnd& window) {
  std::vector<std::string> faults;
  layout_faults::Walk(window.m_hWnd, faults);
  return faults;
}

}  // namespace qntest
