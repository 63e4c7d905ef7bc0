#pragma once
// QNPrinter: printing and print preview for every screen.
//
// A printer job lays the page out as a grid of character cells of its
// device (CPrintData): a column is an average character width of the
// normal font, a line its line height, and the text area sits inside the
// margins. Every page gets a header (the document title and a rule above
// the text area) and a footer (a rule, "Page " n/m at the left and the date
// at the right). CPrinterWindow prints a snapshot of a window on one page;
// CPrinterText (PrinterText.h) prints a paginated text document. Preview
// shows the same pages in a frame of its own before they are printed.
//
// The library never returns error codes: every failure is thrown as a
// CPrinterException; a cancelled print dialog is no failure. Everything
// runs on the user-interface thread; the character metrics are shared by
// all jobs, so one job is laid out and drawn at a time.
#include "platform/mfc/dc.h"
#include "platform/mfc/doc.h"
#include "platform/print.h"

class CPrintInfo;

namespace QuorvNet::QNPrinter {

class CPrinterBase;

class CPrinterException {
 public:
  enum PrintResult : unsigned {
    PRINTER_DC_CREATE = 1,
    PRINTER_DC_SELECT,
    PRINTER_DC_DEL,
    PRINTER_DBB_CREATE,
    PRINTER_DBB_COPY,
    PRINTER_DBB_DEL,
    PRINTER_CLIP_OPEN,
    PRINTER_CLIP_RAZ,
    PRINTER_CLIP_COPY,
    PRINTER_CLIP_CLOSE,
    PRINTER_DIB_NEW,
    PRINTER_DIB_CREATE,
    PRINTER_DIB_COPY,
    PRINTER_CTX_RECUP,
    PRINTER_CTX_ATTACH,
    PRINTER_NO_TEMPLATE,
    PRINTER_NO_FRAME,
    PRINTER_NO_WND,
    PRINTER_DOC_EMPTY,
    PRINTER_MEMORY,
    PRINTER_FONT_CREATE,
    PRINTER_DYNAMIC_ELT,
  };
  CPrinterException(const char* path = nullptr, const char* function = nullptr, UINT line = 0,
                    PrintResult code = PrintResult(0));
  virtual ~CPrinterException();
  CPrinterException(const CPrinterException& other);
  CPrinterException& operator=(const CPrinterException& other);
  void Init(const char* path, const char* function, UINT line, PrintResult code);

  PrintResult GetError() const { return m_code; }
  CString GetErrorMsg() const { return GetErrorMsg(m_code); }
  // The code's name; "%lu : NO PRINT ERROR " for any other code.
  static CString GetErrorMsg(PrintResult code);
  const CString& GetModule() const { return m_module; }
  const CString& GetFunction() const { return m_function; }
  UINT GetLine() const { return m_line; }
  // What follows the last backslash of a path (the whole path without one).
  static CString GetShortName(const char* path);

 private:
  CString m_module;
  CString m_function;
  UINT m_line = 0;
  PrintResult m_code = PrintResult(0);
};

// The page layout of a job.
struct CPrintData {
  CPrintData();
  ~CPrintData();
  CPrintData(const CPrintData&) = delete;
  CPrintData& operator=(const CPrintData&) = delete;

  // Lays the page out for the device context (fonts, character metrics,
  // text area); the printer makes the fonts.
  void PreparePrinting(CPrinterBase* printer, CDC* dc, CPrintInfo* info);
  // Draws the text at a character column and line of the text area with the
  // DC's font and alignment; lines above 0 (the header) and past the last
  // line (the footer) are allowed.
  static void LineOutput(CDC* dc, int column, int line, const CString& text);

  int m_nPoliceSize = 10;
  CFont m_NormalFont;
  CFont m_BoldFont;
  int m_nTextWidth = 0;
  int m_nTextHeight = 0;
  int m_nLeftMargin = 0;
  int m_nRightMargin = 0;
  int m_nTopMargin = 0;
  int m_nBottomMargin = 0;  // in character widths, not lines
  int m_nCharsPerLine = 0;
  int m_nLinesPerPage = 0;
  int m_nLabelColumn = 0;
  int m_nValueColumn = 0;
  int m_nLabelWidth = 0;
  int m_nValueWidth = 0;
  int m_nCenterColumn = 0;
  int m_nLineSampleWidth = 0;

  // Shared by every job: the last layout sets them.
  static int cxChar;
  static int cyChar;
  static int cxOffset;
  static int cyOffset;
};

struct IPrinter {
  virtual ~IPrinter() = default;
  virtual void Print() = 0;
  virtual void Preview() = 0;
  virtual void SetWindow(CWnd* window) = 0;
  virtual void SetTitleDoc(const char* title) = 0;
  virtual void SetMinPage(int page) = 0;
  virtual void SetMaxPage(int page) = 0;
  virtual void SetPoliceSize(int points) = 0;
  virtual void SetMargins(int left, int top, int right, int bottom) = 0;
  virtual CWnd* GetWindow() const = 0;
  virtual const char* GetTitleDoc() const = 0;
  virtual CString GetPage(CPrintInfo* info) = 0;
  virtual CString GetDate() = 0;
  virtual CPrintData* GetPrintData() = 0;
};

class CPrinterBase : public IPrinter {
 public:
  ~CPrinterBase() override;
  CPrinterBase(const CPrinterBase&) = delete;
  CPrinterBase& operator=(const CPrinterBase&) = delete;

  // Runs a print job: the print dialog, then every page of the range.
  void Print() override;
  // Opens the print preview; it runs in the application's message loop
  // after this returns.
  void Preview() override;
  void SetWindow(CWnd* window) override { m_pWnd = window; }
  void SetTitleDoc(const char* title) override { m_strTitle = title ? title : ""; }
  void SetMinPage(int page) override { m_nMinPage = page; }
  void SetMaxPage(int page) override { m_nMaxPage = page; }
  void SetPoliceSize(int points) override { GetPrintData()->m_nPoliceSize = points; }
  void SetMargins(int left, int top, int right, int bottom) override;
  CWnd* GetWindow() const override { return m_pWnd; }
  const char* GetTitleDoc() const override { return m_strTitle; }
  // "current/last": the last page is the print dialog's maximum, or the
  // current page when there is no maximum (65535).
  CString GetPage(CPrintInfo* info) override;
  // Today as "year month day" without leading zeros.
  CString GetDate() override;
  CPrintData* GetPrintData() override { return &m_PrintData; }
  // The recorded error of a preview page (code 0: none).
  const CPrinterException& GetLastError() const { return m_LastError; }
  CSingleDocTemplate* GetPageTemplate() const { return m_pTemplate; }

 protected:
  explicit CPrinterBase(UINT templateId);
  friend struct CPrintData;
  friend class CPrinterView;
  friend class CPreviewViewEx;

  virtual void InitFont(CFont* font, CDC* dc, int points, int weight);
  virtual void SetPrintFromPreview(bool fromPreview) { m_bPrintFromPreview = fromPreview; }
  virtual int OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) { DoBeginPrinting(dc, info); }
  virtual void OnPrint(CDC* dc, CPrintInfo* info) { DoPrint(dc, info); }
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) { DoEndPrinting(dc, info); }
  virtual int DoPreparePrinting(CPrintInfo* info) = 0;
  virtual void DoBeginPrinting(CDC* dc, CPrintInfo* info) = 0;
  virtual void DoPrint(CDC* dc, CPrintInfo* info) = 0;
  virtual void DoEndPrinting(CDC* dc, CPrintInfo* info) = 0;

  // A job of the single page 1 (the printer's and the dialog's range).
  int PrepareOnePage(CPrintInfo* info);
  void PrintPageHeader(CDC* dc, CPrintInfo* info);
  void PrintPageFooter(CDC* dc, CPrintInfo* info);

 private:
  int GetMinPage() const { return m_nMinPage; }
  int GetMaxPage() const { return m_nMaxPage; }

  int m_nMinPage = 0;
  int m_nMaxPage = 0;
  CWnd* m_pWnd = nullptr;
  CString m_strTitle;
  CSingleDocTemplate* m_pTemplate = nullptr;  // owned by the application once made
  UINT m_nTemplateId;
  CPrinterException m_LastError;
  CPrintData m_PrintData;
  bool m_bPrintFromPreview = false;
};

// Prints what a window shows: a snapshot taken when the job begins, on
// one page, enlarged by the ratio of the two resolutions and centred in
// the text area.
class CPrinterWindow : public CPrinterBase {
 public:
  explicit CPrinterWindow(UINT templateId = 128);
  ~CPrinterWindow() override;
  // Puts a snapshot of the printer's window on the clipboard (as a device
  // bitmap), after repainting `other`.
  void CopyToClipBoard(CWnd* other) const;

 protected:
  int DoPreparePrinting(CPrintInfo* info) override;
  void DoBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void DoPrint(CDC* dc, CPrintInfo* info) override;
  void DoEndPrinting(CDC* dc, CPrintInfo* info) override;
  void PrintPage(CDC* dc, CPrintInfo* info);

 private:
  CDC m_MemDC;
  CBitmap m_Bitmap;
  BYTE* m_pBits = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  BITMAPINFO m_Header{};
  bool m_bCaptured = false;
};

// The preview's tool bar captions (string ids 3001 to 3007 of this
// library, in the platform's resource language) given to the bar's
// controls in order: Print, Next Page, Prev Page, then, stepping over one
// control with an empty caption, Two Page, Zoom In, Zoom Out, Close.
void LabelPreviewBar(CWnd* bar);

}  // namespace QuorvNet::QNPrinter
