#pragma once
// Helpers shared by the sources of the standard and common controls:
// texts across the Qt boundary, notifications to the parent, and the class
// procedures and widget makers that RegisterControlClasses registers.
#include <QLineEdit>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/sjis.h"
#include "qtpeer.h"

namespace platform::mfc {

inline DWORD StyleOf(HWND h) { return static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_STYLE)); }
inline QString Q(const char* sjis) { return FromSjis(sjis ? sjis : ""); }
inline QString Q(LPARAM sjis) { return Q(reinterpret_cast<const char*>(sjis)); }

// WM_COMMAND with the control's id and the code, to its parent.
inline void Notify(HWND h, UINT code) {
  HWND parent = ::GetParent(h);
  if (parent) ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(h)), static_cast<WORD>(code)),
                            reinterpret_cast<LPARAM>(h));
}

template <class W>
W* WidgetOf(HWND h) {
  WidgetPeer* p = PeerOf(h);
  return p ? qobject_cast<W*>(p->widget.data()) : nullptr;
}

// A selection asked for in a one-line field (EM_SETSEL, CB_SETEDITSEL): a
// start below 0 removes the selection; an end below 0 or past the text
// runs to the end of the text.
inline void SelectInLine(QLineEdit* line, int start, int end) {
  if (start < 0) {
    line->deselect();
    return;
  }
  const int len = static_cast<int>(line->text().size());
  if (end < 0 || end > len) end = len;
  line->setSelection(start, end - start);
}

// Copies a text into a caller's buffer (GETTEXT-style); the length.
inline LRESULT CopyOut(const std::string& text, LPARAM buffer, size_t room = std::string::npos) {
  if (!buffer) return static_cast<LRESULT>(text.size());
  size_t n = std::min(text.size(), room == std::string::npos ? text.size() : room - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = 0;
  return static_cast<LRESULT>(n);
}

// The text shown for one with mnemonic marks: "&&" shows one '&', a single
// '&' shows nothing and marks the next character, whose place goes to
// `mnemonic` (-1: none).
inline QString WithoutPrefix(const QString& s, bool prefix, int* mnemonic = nullptr) {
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

// WM_SETFONT of a control: its text is drawn in the font, and the font is
// the one its WM_GETFONT answers (FontAnswer) until another is set.
inline void ApplyFont(QWidget* w, WPARAM font) {
  if (!w) return;
  if (auto* f = reinterpret_cast<CFont*>(font)) w->setFont(f->Font());
  w->setProperty("qnFont", static_cast<qulonglong>(font));
}

// WM_GETFONT of a control: the font set last, 0 when none was.
inline LRESULT FontAnswer(QWidget* w) { return w ? static_cast<LRESULT>(w->property("qnFont").toULongLong()) : 0; }

// The edit a combo box is making as its child window (its own line edit).
inline thread_local Bridged<QLineEdit>* t_adoptEdit = nullptr;

LRESULT ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeButton(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);
LRESULT StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeStatic(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);
LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeEdit(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);
LRESULT ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeCombo(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);
LRESULT ComboListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeComboList(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);
LRESULT ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeList(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);

}  // namespace platform::mfc
