#pragma once
// The print preview of a spreadsheet control (CSpreadPreview): it shows the
// pages the sheet would print, by percentage, page width, page height,
// whole page or several pages at once, and tells of a change of the page
// shown. Pages are rendered when the sheet is bound (SetSheetWindow), at
// 96 dots per inch on A4 paper in the sheet's print orientation.
#include <QImage>

#include <functional>
#include <vector>

#include "platform/mfc/wnd.h"

class CSpreadPreview : public CWnd {
  DECLARE_DYNCREATE(CSpreadPreview)

 public:
  CSpreadPreview() = default;
  BOOL Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The window of the CSpreadSheet to preview; its pages are rendered now.
  void SetSheetWindow(LONG_PTR window);
  // 0 whole page, 2 percentage, 3 page width, 4 page height, 5 several pages.
  void SetViewType(LONG type);
  LONG GetViewType() const;
  void SetViewPercent(SHORT percent);
  SHORT GetViewPercent() const;
  void SetMultiPageColumns(SHORT columns);
  void SetMultiPageRows(SHORT rows);
  void SetZoomState(LONG state);
  LONG GetZoomState() const;
  // The first page shown, 1-based, kept within the printout.
  LONG GetCurrentPage() const;
  void SetCurrentPage(LONG page);
  // The pages shown at once: columns x rows of view type 5, else 1.
  SHORT GetPagesPerScreen() const;
  // The rendered pages of the bound sheet.
  const std::vector<QImage>& Pages() const;
  // Told the new first page whenever it changes.
  void SetPageChangeSink(std::function<void(LONG page)> sink);
};
