#pragma once
// The colour button of the chart module's settings dialogs: a push button
// showing the colour in a sunken well with a drop-arrow box; a click opens
// CColorPopup, a borderless window of 40 named swatches and a custom cell
// that opens the standard colour dialog. The popup tells the picker, and
// the picker tells its parent, through the CPN_ messages (always sent).
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

constexpr UINT CPN_SELCHANGE = WM_USER + 1001;
constexpr UINT CPN_DROPDOWN = WM_USER + 1002;
constexpr UINT CPN_CLOSEUP = WM_USER + 1003;
constexpr UINT CPN_SELENDOK = WM_USER + 1004;
constexpr UINT CPN_SELENDCANCEL = WM_USER + 1005;

class CQNCrPicker : public CButton {
  DECLARE_DYNCREATE(CQNCrPicker)
 public:
  CQNCrPicker();

  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return m_crColour; }
  // Geometry after subclassing or creation: the arrow box and the height.
  void SetWindowSize();
  const CRect& ArrowRect() const { return m_rcArrow; }

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PreSubclassWindow() override;

  COLORREF m_crColour;

 protected:
  int OnCreate(LPCREATESTRUCT create);
  BOOL OnClicked();
  LRESULT OnSelEndOK(WPARAM colour, LPARAM);
  LRESULT OnSelEndCancel(WPARAM colour, LPARAM);
  LRESULT OnSelChange(WPARAM colour, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CRect m_rcArrow;
};

// The swatch popup; created on the heap by the picker, deletes itself when
// its window is gone.
class CColorPopup : public CWnd {
 public:
  static constexpr int kColourCount = 40;
  static constexpr int kColumns = 8;
  struct Swatch {
    COLORREF colour;
    const char* name;
  };
  static const Swatch kSwatches[kColourCount];

  CColorPopup(CPoint where, COLORREF colour, CWnd* owner, UINT id, const char* customCaption);

  BOOL Create(CPoint where, COLORREF colour, CWnd* owner, const char* customCaption);
  BOOL GetCellRect(int row, int column, RECT* rect) const;
  void ChangeSelection(int row, int column);
  void EndSelection(UINT message);
  void DrawCell(CDC* dc, int row, int column);

  int Rows() const { return m_nNumRows; }
  int BoxSize() const { return m_nBoxSize; }
  int Margin() const { return m_nMargin; }
  int SelectedRow() const { return m_nCurrentRow; }
  int SelectedColumn() const { return m_nCurrentCol; }
  COLORREF CurrentColour() const { return m_crColour; }
  const CRect& CustomRect() const { return m_rcCustom; }

  void PostNcDestroy() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  void SetWindowSize();
  void SetToolTip(const char* name);
  bool IsCustom(int row, int column) const { return row == -2 && column == -2; }

  int m_nNumColours = kColourCount;
  int m_nNumColumns = kColumns;
  int m_nNumRows = 5;
  int m_nBoxSize = 18;
  int m_nMargin = 2;
  int m_nCurrentRow = -1, m_nCurrentCol = -1;
  int m_bHasCustom = 0;
  CString m_strCustomText = "More...";
  CRect m_rcCustom, m_rcWindow;
  COLORREF m_crInitialColour = 0, m_crColour = 0;
  CWnd* m_pParent = nullptr;
};

void DDX_ColorPicker(CDataExchange* dx, int id, COLORREF& colour);

// The standard colour dialog (fully opened) the custom cell asks, over the
// window of `owner` (the picker), once the palette left the screen; a hook
// set answers it in its place (tests answer it so).
namespace qcchart {
using ColourDialogHook = std::function<bool(CWnd* owner, COLORREF& colour)>;
ColourDialogHook SetColourDialogHook(ColourDialogHook hook);
bool RunColourDialog(CWnd* owner, CWnd* palette, COLORREF& colour);
}  // namespace qcchart
