#pragma once
// The "Data Window": one floating tool window for the process that lists
// coloured rows (the values of the price data and the series under the
// mouse) for the chart control that feeds it.
#include "DrawParam.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

class CGateWnd;

class CDataWnd : public CWnd {
 public:
  CDataWnd() = default;
  ~CDataWnd() override;

  // Makes the window (top-most tool window, 100, 100 to 350, 600 on the
  // desktop): true when it exists afterwards.
  bool Make();
  // In a mode other than 0: the rows become the record's, the scroll ranges
  // follow and the window repaints. Mode 0 changes nothing.
  void Update(const _ST_DRAW_PARAM* record);
  CSize GetCharSize();
  CFont* GetFont() { return &m_font; }
  int GetRowCount() const { return static_cast<int>(m_arrRows.GetSize()); }
  const _ST_DW_DATA& Row(int i) const { return m_arrRows[i]; }
  // The longest row in characters.
  int LongestRow() const;

  CFont m_font;
  HWND m_hCtrl = nullptr;
  CGateWnd* m_pOwner = nullptr;
  CDC* m_pDC = nullptr;
  CWnd* m_pChild = nullptr;
  int m_nMode = 0;
  int m_nHPos = 0;
  int m_nVPos = 0;
  CArray<_ST_DW_DATA, _ST_DW_DATA&> m_arrRows;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void UpdateScrollRanges();
  void Scroll(int bar, int code, int pos);
};

namespace kvc {
// The data window of the process (null when none).
CDataWnd* DataWnd();
// Shows the data window, making it when needed: its handle, or null.
HWND ShowDataWnd(CGateWnd* owner, int mode);
// Deletes the data window when the chart window owns it.
void HideDataWnd(CGateWnd* owner);
// The rows of the objects at the bar under the point, into the data window
// when it exists and lists rows; a chart with a bar there becomes the
// window's current chart.
void FeedDataWnd(CGateWnd* gate, CPoint point);
}  // namespace kvc
