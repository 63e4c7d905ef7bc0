#pragma once
// Owner-drawn controls shared by the chart module's settings dialogs: the
// line-style, line-width and font-name combos, the captioned bevel line,
// the check-box group frame, the splitter bar and the sortable list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/fontface.h"

class QRubberBand;

// A combo whose items carry the chart's line-style codes as item data and
// draw a miniature of the style.
class CLineStyleCombo : public CComboBox {
  DECLARE_DYNAMIC(CLineStyleCombo)
 public:
  int AddItem(int code, const char* text);
  // The first item of that code; code 12 selects the item of code 9. No
  // match leaves the selection as it is.
  void SelectStyle(int code);
  // Item data of the selection, -1 when nothing is selected.
  int GetSelectedData() const;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // Draws the miniature of a style code into the sample rectangle.
  static void DrawSample(CDC* dc, int code, const CRect& sample);

  int m_bShowText = 0;
  int m_bShowSample = 1;
};

// Five items; index i stands for a line width of i + 1 pixels.
class CLineWidthCombo : public CComboBox {
  DECLARE_DYNAMIC(CLineWidthCombo)
 public:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

// A thin bar the user drags to resize the windows beside it; it tells its
// owner (or parent) the moved distance with WM_NOTIFY code 1025.
class CSplitterBar : public CStatic {
  DECLARE_DYNAMIC(CSplitterBar)
 public:
  CSplitterBar();
  ~CSplitterBar() override;
  static constexpr UINT kMovedCode = 1025;
  struct Notice {
    NMHDR header;
    int32_t delta;
  };

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int SetOrientation(int orientation);
  int Orientation() const { return m_nOrientation; }
  void SetRange(int minimum, int maximum);
  void SetRangeAround(int before, int after, int centre);
  int Minimum() const { return m_nMinimum; }
  int Maximum() const { return m_nMaximum; }
  bool IsDragging() const { return m_bDragging != 0; }
  // The tracker's band over the parent while dragging (null otherwise).
  QRubberBand* Tracker() const { return m_pTracker.get(); }
  // side 1: the window's right edge moves by +delta; side 2: its left edge by -delta.
  static void ChangeWidth(CWnd* window, int delta, int side);

 protected:
  void OnPaint();
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void DrawTracker();
  std::unique_ptr<QRubberBand> m_pTracker;
  int m_bDragging = 0;
  int m_nOrientation = 1;
  int m_nTrackerX = 0, m_nTrackerY = 0;
  int m_nMinimum = 0, m_nMaximum = 0;
  int m_nStart = 0;
};

// The installed font families by name and character set; the enumeration
// goes through a seam tests replace.
class CFontNameCombo : public CComboBox {
  DECLARE_DYNAMIC(CFontNameCombo)
 public:
  struct Face {
    std::string name;
    int charset;
  };
  using Enumerator = std::function<std::vector<Face>()>;
  static Enumerator SetEnumerator(Enumerator enumerator);
  static std::vector<Face> InstalledFaces();

  void FillFonts(int allCharsets, int charset);
  CString GetSelectedFont() const;
  // Shows the stored face `face`: its entry (with `byPrefix`, else the
  // first that begins with it); where none is (the face is not installed
  // here), the face its text is drawn with in its place, added when the
  // list lacks it. The index shown; CB_ERR for an empty face.
  int ShowStoredFace(const CString& face, bool byPrefix);
  // The face to store: the stored face while the face drawn in its place
  // is still chosen, else the chosen face (empty when none is).
  CString FaceToStore() const;
  // The installed face that text of `face` is drawn with: `face` itself
  // where it is installed, else the face the desktop puts in its place.
  static CString DrawnFace(const CString& face);
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  CString m_strFaceName;  // shown after filling (`ShowStoredFace`)
  int m_nCharset = 1;
  int m_bAllCharsets = 0;

 protected:
  LRESULT OnFontChange(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CStoredFontFace m_storedFace;
};

// A separator line with an optional caption, drawn etched; "~" at the start
// of a vertical line's caption turns the text the other way.
class CQNBevelLine : public CStatic {
  DECLARE_DYNAMIC(CQNBevelLine)
 public:
  BYTE m_bSunken = 1;
  // Where the caption goes on the line (angle 0, 90 or 270); the caption
  // comes back padded with the blanks of its alignment and without "~".
  static CRect CaptionRect(const CRect& client, DWORD style, CString& caption, CSize (*measure)(const CString&, void*),
                           void* context, int* angle);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT OnEnable(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// A group frame whose caption becomes a check box (id 310) that enables or
// disables the controls inside the frame.
class CCheckStatic : public CStatic {
  DECLARE_DYNAMIC(CCheckStatic)
 public:
  static constexpr UINT kCheckId = 310;
  void SetCheckValue(int state) { m_nCheck = state; }
  BOOL CreateCheckButton(int collect);
  void SetCheck(int state);
  int GetCheck() const { return m_nCheck; }
  CButton& CheckBox() { return m_wndCheck; }

  CArray<int, int> m_aIds;          // explicit members; empty: the controls inside the frame
  CArray<int, int> m_aCollectedIds;  // the tab order walked back from the frame

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void EnableMembers(int state);

 private:
  int m_nCheck = 1;
  CButton m_wndCheck;
  CRect m_rcFrame;
};

// A report list that sorts its rows by a column's texts when asked.
class CSortListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CSortListCtrl)
 public:
  // Records the column and direction and sorts the rows by that column.
  virtual void SortColumn(int column, BOOL ascending);
  int SortedColumn() const { return m_nSortedCol; }
  BOOL SortAscending() const { return m_bAscending; }

 protected:
  void OnColumnClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nSortedCol = -1;
  BOOL m_bAscending = TRUE;
};
