// A board page saved as an Excel file and printed, with the page name as
// the file name, the print job and the header title.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include "QNLog.h"
#include "platform/mfc/clipboard.h"
#include "platform/print.h"

void CQuoteDlg::ExportToExcelFile() {
  if (pageFileName.IsEmpty() || !grid.m_hWnd) return;
  // The export writes an Excel 2007 workbook: the name and the filter say so.
  CFileDialog dialog(FALSE, "xlsx", pageFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Excel(*.xlsx)|*.xlsx||");
  if (dialog.DoModal() != IDOK) return;
  // A file that could not be written is told (the grid gives no message).
  if (!grid.ExportToExcel(dialog.GetPathName(), "Sheet1", ""))
    FShowIdMsg("", MB_ICONINFORMATION, "MQTI_FAIL_EXPORT", dialog.GetPathName().str());
}

CString CQuoteDlg::PrintHeaderText() const {
  return "/fn\"" + printText + "\"/fz\"18\"/fb1/fi0/fu1/fk0/fs1/c" + pageFileName + "/n/n/f0";
}

void CQuoteDlg::PrintPage() {
  if (!grid.m_hWnd) return;
  grid.SetPrintOption85(pageFileName);
  grid.SetPrintHeader(PrintHeaderText());
  grid.SetPrintFooter("/rPage #/p");
  grid.SetPrintOption81(TRUE);   // border
  grid.SetPrintOption79(TRUE);   // column headers
  grid.SetPrintOption80(TRUE);   // row headers
  grid.SetPrintOption83(TRUE);   // colour
  grid.SetPrintOption92(TRUE);   // grid lines
  grid.SetPrintOption94(0);      // all pages
  grid.SetPrintOption95(TRUE);   // the used data area only
  grid.SetPrintOption282(TRUE);
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                      this);
  if (dialog.DoModal() != IDOK || !dialog.GetPrinterDC()) return;
  grid.SetPrintDC(reinterpret_cast<LONG_PTR>(dialog.GetPrinterDC()));
  // A printer that refuses the job is told (the grid gives no message).
  if (!grid.Grid()->PrintSheet()) FShowIdMsg("", MB_ICONINFORMATION, "MQTI_FAIL_PRINT");
  grid.SetPrintDC(0);
}
