#pragma once
// Helpers shared by the sources of the common controls (list and tree
// views, tabs, spins, sliders, progress bars, date pickers) beside those
// of all controls: the roles their items keep, notifications, and the class
// procedures and widget makers that RegisterCommonControls registers.
#include <QColor>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>

#include "controlhelpers.h"
#include "platform/mfc/commctrl.h"
#include "platform/sjis.h"
#include "qtpeer.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace platform::mfc {

// What list and tree items keep besides their text.
constexpr int kData = Qt::UserRole + 1;
constexpr int kState = Qt::UserRole + 2;
constexpr int kImage = Qt::UserRole + 3;
constexpr int kSelectedImage = Qt::UserRole + 4;

inline QColor QC(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// WM_NOTIFY to the parent with the header filled in; the parent's answer.
inline LRESULT SendNotify(HWND h, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = h;
  hdr->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(h));
  hdr->code = code;
  return ::SendMessage(::GetParent(h), WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

inline void CopyText(const QString& text, char* out, int room) {
  if (!out || room <= 0) return;
  std::string s = ToSjis(text);
  size_t n = std::min(s.size(), static_cast<size_t>(room - 1));
  std::memcpy(out, s.data(), n);
  out[n] = 0;
}

// A wrapper's Create: a window of the control's class.
inline BOOL MakeControl(CWnd* w, const char* cls, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return w->CWnd::Create(cls, nullptr, style, rect, parent, id);
}

// The icon of a tree item from the tree's image list and the item's
// (selected) image.
void ApplyTreeIcon(QTreeWidget* t, QTreeWidgetItem* it);

// WM_SETFONT and WM_GETFONT of a list or tree view: its rows and header
// are drawn in the font set (the view repaints when asked to), and the font
// set last is the one it answers.
LRESULT ViewFontMessage(QTreeWidget* t, UINT msg, WPARAM wp, LPARAM lp);

LRESULT ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeListView(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);
LRESULT TreeViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
QWidget* MakeTreeView(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);

}  // namespace platform::mfc
