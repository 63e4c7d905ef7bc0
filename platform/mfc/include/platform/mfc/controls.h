/*
 * Defines the message numbers, shared structs and wrapper classes through which code drives the
 * standard controls. An inline wrapper packs its arguments into wParam and lParam, sends one
 * message and casts the LRESULT back to the type the caller wants. The wrapper classes add no data
 * fields, so text, items, selection and range are asked for again on each call. Drawing runs the
 * other way: a WM_DRAWITEM sent to the parent is reflected to the control's OnChildNotify, which
 * leads to the virtual DrawItem. Create, or attaching to an existing window, has to come before
 * the other calls.
 */
#pragma once
// The standard controls: each a window of a predefined class ("Button",
// "Edit", "Static", "ComboBox", "ListBox", "ScrollBar" ...) over a Qt
// widget, answering the classic control messages and sending the classic
// notifications (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, LBN_SELCHANGE ...)
// to its parent as WM_COMMAND. The classes below are thin wrappers that
// send those messages, so a control made by a dialog template works the
// same whether or not an object is attached to it.
#include "platform/mfc/wnd.h"

// Button, edit, combo box, list box and scroll-bar messages.
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
               BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
// The first three are values of the check state, while BST_PUSHED and BST_FOCUS are bits added to
// it in a button's state. A state of 5 is therefore checked and pushed, so test it with a mask and
// not with ==.
constexpr int BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4, BST_FOCUS = 8;
// EM_LIMITTEXT and EM_SETLIMITTEXT are the same number, so a switch can have a case for only one
// of them.
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8,
               EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA, EM_REPLACESEL = 0x00C2, EM_LIMITTEXT = 0x00C5,
               EM_SETLIMITTEXT = 0x00C5, EM_SETPASSWORDCHAR = 0x00CC, EM_SETREADONLY = 0x00CF,
               EM_SETMARGINS = 0x00D3, EM_GETLIMITTEXT = 0x00D5;
constexpr UINT CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142, CB_ADDSTRING = 0x0143,
               CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148,
               CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B,
               CB_FINDSTRING = 0x014C, CB_SELECTSTRING = 0x014D, CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F,
               CB_GETITEMDATA = 0x0150, CB_SETITEMDATA = 0x0151, CB_SETITEMHEIGHT = 0x0153,
               CB_SETEXTENDEDUI = 0x0155, CB_GETDROPPEDSTATE = 0x0157, CB_FINDSTRINGEXACT = 0x0158;
// The list box numbers are not the combo box ones plus an offset: GETCOUNT is 3 above ADDSTRING
// for combos but 11 above it here. Code shared by both controls has to map each message
// separately.
constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182,
               LB_RESETCONTENT = 0x0184, LB_SETSEL = 0x0185, LB_SETCURSEL = 0x0186, LB_GETSEL = 0x0187,
               LB_GETCURSEL = 0x0188, LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B,
               LB_SELECTSTRING = 0x018C, LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F,
               LB_GETSELCOUNT = 0x0190, LB_GETSELITEMS = 0x0191, LB_SETTOPINDEX = 0x0197,
               LB_GETITEMRECT = 0x0198, LB_GETITEMDATA = 0x0199, LB_SETITEMDATA = 0x019A,
               LB_SETITEMHEIGHT = 0x01A0, LB_GETITEMHEIGHT = 0x01A1, LB_FINDSTRINGEXACT = 0x01A2;
// Index 0 is a valid item, so results must be compared with -1 and not tested for zero. The casts
// to int in the wrappers keep the -1.
constexpr LRESULT CB_ERR = -1, LB_ERR = -1;
constexpr UINT SBM_SETPOS = 0x00E0, SBM_GETPOS = 0x00E1, SBM_SETRANGE = 0x00E2, SBM_GETRANGE = 0x00E3,
               SBM_SETSCROLLINFO = 0x00E9, SBM_GETSCROLLINFO = 0x00EA;
// The full state of a scroll bar: range, page (the visible part), the
// position and, while the thumb is dragged, the tracking position. The
// position runs from nMin to nMax - nPage + 1.
struct SCROLLINFO {
  UINT cbSize;
  // SIF_ bits that say which of the fields below take part in a call.
  UINT fMask;
  int nMin;
  int nMax;
  // Unsigned, unlike the positions. 0 means no page, and the bar can then reach nMax itself.
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
// SIF_ALL is 0x17: it leaves out SIF_DISABLENOSCROLL, which is an option and not a field to
// transfer.
constexpr UINT SIF_RANGE = 0x0001, SIF_PAGE = 0x0002, SIF_POS = 0x0004, SIF_DISABLENOSCROLL = 0x0008,
               SIF_TRACKPOS = 0x0010, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// These are plain selectors, not bits: SB_HORZ is 0, so it cannot be tested with a mask.
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// Horizontal and vertical names share their numbers, so a switch can list only one of each pair.
// The direction has to come from the message that carries the code.
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
               SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6,
               SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;

// Owner drawing.
constexpr UINT ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4;
// Bits that can be combined in itemState: 17 is an item both selected and focused.
constexpr UINT ODS_SELECTED = 1, ODS_GRAYED = 2, ODS_DISABLED = 4, ODS_CHECKED = 8, ODS_FOCUS = 16;
// The item drawn is the selection field of a closed drop-down list.
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  // Pointer-sized, so it can carry a value stored with SetItemData, including an object's address.
  ULONG_PTR itemData;
};
// Unlike DRAWITEMSTRUCT it carries no window handle, so a handler tells controls apart by CtlType
// and CtlID. The handler answers by writing the size into the struct.
struct MEASUREITEMSTRUCT {
  UINT CtlType, CtlID, itemID, itemWidth, itemHeight;
  ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  // Statics that are never looked up can share the default id; give a label its own id if code
  // must find it later.
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
  // Keeps the low 16 bits, where the button's own style lies, and drops the general window bits:
  // 0x50010003 gives 0x0003.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  // SendMessage returns only after the button has handled the message, so code after Click must
  // expect the parent's click handler to have run already.
  void Click() { SendMessage(BM_CLICK); }
  // Owner-drawn buttons paint here (reflected WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  // An override in a derived class should pass on what it does not handle, or DrawItem is no
  // longer reached.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The cast keeps a start of -1 as all one bits, and end travels signed. That matters because the
  // classic message takes 0 and -1 as the whole text.
  void SetSel(int start, int end, BOOL noScroll = FALSE) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); (void)noScroll; }
  void GetSel(int& start, int& end) const;
  // The text goes as a bare pointer and need only stay valid until the call returns.
  void ReplaceSel(const char* text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
  void SetLimitText(UINT max) { SendMessage(EM_LIMITTEXT, max); }
  // Sends the same message as SetLimitText. In the classic message 0 asks for the largest limit,
  // not for an edit that takes no text.
  void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
  // Going through unsigned char stops sign extension: where char is signed, byte 0xA5 is -91 and
  // would otherwise fill the upper bytes of wParam with ones.
  void SetPasswordChar(char c) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(c)); }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  // Left goes in the low word and right in the high word, so margins 4 and 6 travel as 0x00060004.
  // Each is cut to 16 bits.
  void SetMargins(UINT left, UINT right) { SendMessage(EM_SETMARGINS, 3, MAKELONG(static_cast<WORD>(left), static_cast<WORD>(right))); }
  // Deletes the selected text only, and unlike Cut leaves the clipboard alone.
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Returns the new item's index. In a sorted combo that need not be the last one, so use this
  // result, not GetCount() - 1, when setting item data.
  int AddString(const char* text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int InsertString(int index, const char* text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  void GetLBText(int index, CString& text) const;
  // Excludes the terminator, so a buffer for a direct CB_GETLBTEXT needs one byte more. Rule out
  // CB_ERR before using the result as a size.
  int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
  // By the classic rule this matches a prefix and begins after start: 2 looks at item 3 first, and
  // -1 begins at the top.
  int FindString(int start, const char* text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  int FindStringExact(int start, const char* text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // Searches as FindString does but also selects the match, which is why it is not const.
  int SelectString(int start, const char* text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // A failed call comes back as all one bits, the same as a stored -1, so check the index first if
  // -1 can be real data.
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  // Only the address is handed over. These wrappers never delete the object, so its owner must
  // free it, fetching the pointer before the item is removed.
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  // Unlike CEdit::SetSel, both ends share lParam as 16-bit halves: 2 and 5 become 0x00050002, and
  // an end of -1 becomes 0xFFFF.
  BOOL SetEditSel(int start, int end) { return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)))); }
  BOOL LimitText(int max) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max))); }
  int SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height)); }
  int SetExtendedUI(BOOL extended = TRUE) { return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, extended)); }
  // An owner-drawn combo whose class overrides DrawItem draws its items
  // there (reflected WM_DRAWITEM); with this one the parent draws them.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// GetCurSel and SetCurSel suit single-selection lists; GetSel, SetSel, GetSelCount and GetSelItems
// are meant for multiple selection. Indexes shift when an item is inserted or deleted before them,
// so do not keep them across such calls.
class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(const char* text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int InsertString(int index, const char* text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
  // The flag goes in wParam and the index in lParam, the reverse of the other index messages here.
  int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  // The caller supplies room for max ints; GetSelCount gives the size to allocate. Use only as
  // many entries as the result says, after ruling out LB_ERR.
  int GetSelItems(int max, int* items) const {
    return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(items)));
  }
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
  int FindString(int start, const char* text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  int FindStringExact(int start, const char* text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  int SelectString(int start, const char* text) {
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
  int GetItemRect(int index, RECT* rect) const {
    return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  int GetItemHeight(int index) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
  int SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), height)); }
  // An owner-drawn list (a simple combo's list) whose class overrides
  // DrawItem draws its items there (reflected WM_DRAWITEM); with this one
  // the WM_DRAWITEM goes on as before.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
  int SetScrollPos(int pos, BOOL redraw = TRUE) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos), redraw)); }
  // The cast sign-extends, so a negative minimum such as -10 can be recovered by casting wParam
  // back to int.
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) { SendMessage(SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos); (void)redraw; }
  // Both results come back through pointers carried in the message, so both variables must live
  // until it returns.
  void GetScrollRange(int* minPos, int* maxPos) const {
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
  }
  // Sets the parts fMask names; TRUE when the bar took them.
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) {
    return static_cast<BOOL>(SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
  }
  // Fills the parts fMask names (all of them for SIF_ALL).
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const {
    if (!info) return FALSE;
    // Overwrites any mask the caller left in the struct, so choose the fields through the mask
    // argument. cbSize is not touched.
    info->fMask = mask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  }
  int GetScrollLimit() const {
    // Zeros everything first because the result of GetScrollInfo is not checked: if nothing is
    // filled in, the limit is 0.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(&info);
    // With nMax 100 and nPage 10 the last position is 91, where the page shows 91 to 100. A page
    // of 0 is handled apart, or the limit would be 101. Casting before subtracting keeps the sum
    // signed for a negative nMax.
    return info.nMax - (info.nPage ? static_cast<int>(info.nPage) - 1 : 0);
  }
};
