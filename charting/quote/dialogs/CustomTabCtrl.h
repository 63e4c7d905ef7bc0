#pragma once
// CCustomTabCtrl: the strip of page tabs along the bottom of the quote
// board. Overlapping trapezoid tabs with the selected one in front, scroll
// buttons at the left end that repeat while held, notifications to the
// parent with NMTABSTRIP, and in-place editing of the selected label.
//
// The held-button repeat steps on the strip's tick source (milliseconds);
// it defaults to the steady clock and tests set one of their own, so the
// repeat never depends on how fast a machine runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

// Styles (low word of the window style).
constexpr DWORD TSS_EQUALWIDTH = 0x01, TSS_ENDBUTTONS = 0x02, TSS_HIDEIDLEBUTTONS = 0x04, TSS_MULTIMARK = 0x10,
                TSS_RENAMEABLE = 0x20;

// Notification codes.
constexpr UINT TSN_CLICK = 1, TSN_RIGHTCLICK = 2, TSN_SELECT = 3, TSN_MARKCHANGE = 4, TSN_LABELCOMMIT = 7,
               TSN_NOMEMORY = 8;

// Hit codes besides tab indexes.
constexpr int TSHT_FIRST = -1, TSHT_PREV = -2, TSHT_NEXT = -3, TSHT_LAST = -4, TSHT_NOWHERE = -5;

// What the strip tells its parent with WM_NOTIFY.
struct NMTABSTRIP {
  NMHDR hdr;
  int item;       // tab index or hit code
  char text[32];  // the label, zero-terminated (cut to 31 bytes)
  DWORD data;
  RECT labelRect;
  POINT point;  // client coordinates, or 0, 0
  int selected;
  int marked;
};

struct CTabStripItem {
  CTabStripItem(const CString& label, DWORD value) : text(label), data(value) {}
  CString text;
  DWORD data = 0;
  CRect tabRect;
  CRect labelRect;
  CRgn region;
  BYTE shape = 0;  // 0 hidden, 1 selected sliver, 2 sliver, 3 whole, 4 under its right neighbour
  bool selected = false;
  bool marked = false;
  bool markChanged = false;
};

class CCustomTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CCustomTabCtrl)

 public:
  using TickSource = std::function<DWORD()>;

  CCustomTabCtrl();
  ~CCustomTabCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // -2 index out of range, -7 label over 29 bytes, -1 out of memory.
  int InsertItem(int index, const CString& label, DWORD data = 0);
  int DeleteItem(int index);
  int SetCurSel(int index);
  int GetCurSel() const { return curSel_; }
  int GetItemCount() const { return int(items_.size()); }
  int GetItemText(int index, CString& label) const;
  int SetItemText(int index, const CString& label);
  void SetStripFont(const LOGFONT* font, BOOL redraw);
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  // Edits the selected tab's label in place; returns when the edit is over.
  int EditLabel(int index, BOOL notify);
  int RenameItem(int index) { return EditLabel(index, FALSE); }

  // The parts of the strip the owner, the painting and the tests read.
  int HitTest(int x, int y) const;
  const CTabStripItem& Item(int index) const { return *items_.at(size_t(index)); }
  int FirstVisible() const { return firstVisible_; }
  // 0 hidden, 1 normal, 2 hot, 3 pressed; of the button with that hit code.
  int ButtonState(int hit) const;
  int PressedCode() const { return pressedCode_; }
  CEdit* Editor() const { return editor_.get(); }
  // Draws the whole strip into `dc` at the client size.
  void DrawStrip(CDC* dc, const CRect& client);
  void SetTickSource(TickSource ticks) { ticks_ = std::move(ticks); }

  static constexpr UINT kRepeatTimer = 1;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnTimer(UINT_PTR id);
  LRESULT OnThemeChanged(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

 private:
  enum Mode { kBack = 0, kForward = 1, kShow = 2, kFill = 3, kFirst = 4, kLast = 5, kEditing = 6 };
  int ClientWidth() const;
  int ClientHeight() const;
  int ButtonCount() const;
  int ButtonAreaWidth() const;
  int MeasureTabs();
  void PlaceTabs(int offset);
  void Replace();
  void MakeRegion(CTabStripItem& item) const;
  void UpdateLayout(int mode, int index);
  LRESULT NotifyParent(UINT code, int item, int x, int y);
  int SelectItem(int index, bool byMouse, bool ctrl);
  int MarkItem(int index, bool byMouse, bool ctrl);
  int PressAt(UINT flags, CPoint point);
  void StopButtons();
  CRect ButtonHitRect(int hit) const;
  static int ModeOfButton(int hit);
  void DrawTab(CDC* dc, CTabStripItem& item, CFont* font);
  void DrawGlyph(CDC* dc, int glyph, int x, int y, COLORREF color);
  // In-place editing (label editing file).
  int LabelHeight(const CString& text);
  CRect EditorRect(const CTabStripItem& item, int textHeight) const;
  void PositionEditor(int offset, int index);
  bool CommitEdit(int index, const CString& saved);
  void OnEditorUpdate();
  DWORD Now() const;

  std::vector<std::unique_ptr<CTabStripItem>> items_;
  int curSel_ = -1;
  int firstVisible_ = 0;
  int buttonState_[4] = {0, 0, 0, 0};
  int pressedCode_ = TSHT_NOWHERE;
  DWORD lastRepeatTick_ = 0;
  CFont normalFont_;
  CFont boldFont_;
  CBitmap glyphBitmap_;
  std::unique_ptr<CEdit> editor_;
  TickSource ticks_;
  // Cleared by the destructor, so that an edit loop still on the stack
  // ends without touching the strip.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
