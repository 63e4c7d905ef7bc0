#pragma once
// Printing: printers, printer device contexts, the print dialog and the
// print information of a job.
//
// A printer DC (CPrinterDC) draws one page at a time into a picture of the
// printer's own pixels: GetDeviceCaps answers the printer's resolution,
// printable area (HORZRES x VERTRES, the picture's size, 0,0 at its top
// left) and where that area lies on the paper (PHYSICALOFFSETX/Y). EndPage
// hands the finished picture to the printer. Printers are a Qt printer (a
// system printer or a PDF file) and a picture printer that keeps the pages
// as images (tests; the preview draws on the same kind of DC).
//
// Printers print in portrait (their pages as they come) or landscape (the
// page turned: width and height, resolutions and offsets swapped). A
// device mode (DEVMODE) names a printer and its orientation: the print
// dialog keeps one for its printer, and a printer DC takes another with
// ResetDC between pages.
//
// CPrintDialog::DoModal makes the dialog's device mode from its printer,
// runs OnInitDialog (where a derived dialog may preset the device mode),
// then asks the modal hook (ModalLoop::PrintDialog with the dialog): the
// hook may choose the printer (SetPrinter), change the device mode, set the
// page range in m_pd and answer IDOK or IDCANCEL. Without a hook the
// program's print dialog runs (a dialog window, "印刷"): a printer of the
// system or a PDF file (asked before an existing file is overwritten) and
// the orientation. After IDOK the chosen printer, a fresh one for each
// job, prints in the device mode's orientation. While either
// dialog runs, its parent window is in its modal state (modalstate.h).
// Everything runs on the user-interface thread.
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"

class QPrinter;

namespace platform::print {

// What a printer's pages are, in its device pixels.
struct PageMetrics {
  int dpiX = 300, dpiY = 300;
  int paperWidth = 2480, paperHeight = 3508;  // A4 at 300 dpi
  int offsetX = 0, offsetY = 0;               // top left of the printable area on the paper
  int width = 2480, height = 3508;            // the printable area
};

class Printer {
 public:
  virtual ~Printer() = default;
  virtual std::string Name() const = 0;
  virtual PageMetrics Metrics() const = 0;
  // Each answers false when the printer refuses.
  virtual bool StartDoc(const std::string& docName) = 0;
  virtual bool StartPage() { return true; }
  virtual bool EndPage(const QImage& page) = 0;
  virtual bool EndDoc() = 0;
  virtual void AbortDoc() = 0;
  // The orientation of the pages to come; false when the printer cannot
  // turn them now (a printer of Qt inside a job). A printer that cannot turn its pages
  // prints portrait only.
  virtual bool SetLandscape(bool landscape) { return !landscape; }
  virtual bool Landscape() const { return false; }
  // Why the printer refused (Shift-JIS, one sentence for the user).
  virtual std::string Cause() const;
};

// What tells the user that a job on the printer failed, and why.
std::string FailureText(const Printer* printer);

// Keeps the pages of its jobs as pictures; can be told to refuse a step.
class PicturePrinter : public Printer {
 public:
  enum Step { Never, AtStartDoc, AtStartPage, AtEndPage, AtEndDoc };
  explicit PicturePrinter(PageMetrics metrics = {}, std::string name = "Picture printer");
  std::string Name() const override { return name_; }
  // The metrics given, or turned in landscape (also between the pages of
  // a job).
  PageMetrics Metrics() const override;
  bool SetLandscape(bool landscape) override;
  bool Landscape() const override { return landscape_; }
  bool StartDoc(const std::string& docName) override;
  bool StartPage() override;
  bool EndPage(const QImage& page) override;
  bool EndDoc() override;
  void AbortDoc() override;
  // Refuse `step` of the job's page `page` (1 = the first page).
  void FailAt(Step step, int page = 1) {
    failStep_ = step;
    failPage_ = page;
  }

  std::vector<QImage> pages;  // of the current or last job
  std::string docName;
  int jobs = 0;               // documents started
  bool ended = false, aborted = false;

 private:
  PageMetrics metrics_;
  std::string name_;
  bool landscape_ = false;
  Step failStep_ = Never;
  int failPage_ = 1;
};

// A printer of Qt: a system printer or a PDF file. Pages are drawn at no
// more than 300 pixels per inch and scaled onto the printer's page.
class QtPrinter : public Printer {
 public:
  explicit QtPrinter(std::unique_ptr<QPrinter> printer);
  ~QtPrinter() override;
  // A4 pages into the PDF file at path, a quarter inch of each edge not
  // printed.
  static std::shared_ptr<QtPrinter> Pdf(const std::string& path, int dpi = 300);
  // The system's printer of that name (its default printer for an empty
  // name); without system printers, a PDF printer with no file yet.
  static std::shared_ptr<QtPrinter> System(const std::string& name = std::string());
  std::string Name() const override;
  PageMetrics Metrics() const override;
  bool StartDoc(const std::string& docName) override;
  bool EndPage(const QImage& page) override;
  bool EndDoc() override;
  void AbortDoc() override;
  bool SetLandscape(bool landscape) override;
  bool Landscape() const override;
  std::string Cause() const override;
  QPrinter& Device() { return *printer_; }

 private:
  struct Job;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<Job> job_;
};

// The application's printer selection: where jobs go and what a preview
// imitates when no dialog chose another printer. Starts as the system's
// default printer.
void SetDefaultPrinter(std::shared_ptr<Printer> printer);
std::shared_ptr<Printer> DefaultPrinter();

}  // namespace platform::print

// A printer and how it prints (the fields the layer uses).
constexpr short DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
constexpr DWORD DM_ORIENTATION = 0x1;
struct DEVMODE {
  char dmDeviceName[32];  // the printer's name, cut to 31 bytes
  DWORD dmFields;         // DM_ORIENTATION
  short dmOrientation;    // DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
};

struct DOCINFO {
  int cbSize;
  const char* lpszDocName;
  const char* lpszOutput;
  const char* lpszDatatype;
  DWORD fwType;
};
constexpr int SP_ERROR = -1;

// A device context of a printer (see the top of this file).
class CPrinterDC : public CDC {
  DECLARE_DYNAMIC(CPrinterDC)
 public:
  explicit CPrinterDC(std::shared_ptr<platform::print::Printer> printer);
  ~CPrinterDC() override;
  // The job number (positive), or SP_ERROR when the printer refuses.
  int StartDoc(const DOCINFO* info);
  // Positive on success, SP_ERROR when the printer refuses.
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  // A fresh white page to draw on without a job (a preview's page).
  void ClearPage();
  // Prints the next pages in the device mode's orientation: the device
  // capabilities and the page follow. FALSE inside a page or when the
  // printer cannot turn its pages.
  BOOL ResetDC(const DEVMODE* mode);
  QImage& Page() { return page_; }
  platform::print::Printer* GetPrinter() const { return printer_.get(); }
  // The printer DC behind a handle; null for any other DC.
  static CPrinterDC* FromHandle(HDC hdc);

 private:
  std::shared_ptr<platform::print::Printer> printer_;
  platform::print::PageMetrics metrics_;
  QImage page_;
  bool inDoc_ = false;
  bool inPage_ = false;
  int jobs_ = 0;
  void TakeMetrics();
};

constexpr DWORD PD_ALLPAGES = 0x0, PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4,
                PD_NOPAGENUMS = 0x8, PD_PRINTSETUP = 0x40, PD_RETURNDC = 0x100, PD_USEDEVMODECOPIES = 0x40000,
                PD_HIDEPRINTTOFILE = 0x100000;

struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  void* hDevMode;
  void* hDevNames;
  HDC hDC;  // the printer DC after IDOK (a hook may set another)
  DWORD Flags;
  WORD nFromPage, nToPage, nMinPage, nMaxPage, nCopies;
};

class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parent = nullptr);
  ~CPrintDialog() override;
  // IDOK or IDCANCEL. After IDOK m_pd.hDC is a DC of the chosen printer
  // (owned by the dialog); with no printer chosen it stays null.
  INT_PTR DoModal() override;
  // Runs before the dialog shows; the dialog has no window of its own, so
  // no data is exchanged. TRUE.
  BOOL OnInitDialog() override { return TRUE; }
  // The default printer with its device mode and, after TRUE, a DC of it
  // in m_pd.hDC, without showing anything; FALSE without a printer.
  BOOL GetDefaults();
  // The device mode of the dialog's printer (owned by the dialog; null
  // before DoModal or GetDefaults).
  DEVMODE* GetDevMode() const { return static_cast<DEVMODE*>(m_pd.hDevMode); }
  CString GetDeviceName() const;
  HDC GetPrinterDC() const { return m_pd.hDC; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  void SetPrinter(std::shared_ptr<platform::print::Printer> printer) { printer_ = std::move(printer); }
  std::shared_ptr<platform::print::Printer> GetPrinter() const { return printer_; }

  PRINTDLG m_pd{};
  BOOL m_bPrintSetupOnly;

 private:
  bool RunDialog();
  void MakeDevMode();
  void MakeDC();
  std::shared_ptr<platform::print::Printer> printer_;
  std::unique_ptr<CPrinterDC> dc_;
  std::unique_ptr<DEVMODE> devMode_;
};

constexpr DWORD PSD_MARGINS = 0x2, PSD_INTHOUSANDTHSOFINCHES = 0x4, PSD_DISABLEPRINTER = 0x20;

// Paper sizes and margins in thousandths of an inch (the page as it lies:
// a landscape page is wider than high).
struct PAGESETUPDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  void* hDevMode;   // DEVMODE: the printer and its orientation
  void* hDevNames;
  DWORD Flags;      // PSD_MARGINS: rtMargin holds the margins to show first
  POINT ptPaperSize;
  RECT rtMinMargin;
  RECT rtMargin;
};

// The page-setup dialog: paper size, orientation and margins. DoModal
// starts from m_psd (a device mode given in hDevMode is copied; its
// orientation turns the paper) and asks the modal hook
// (ModalLoop::PageSetupDialog with the dialog as printDialog), which may
// change m_psd and the device mode and answer IDOK or IDCANCEL; without a
// hook Qt's page-setup dialog runs on a printer of the system. After IDOK
// m_psd.hDevMode is the dialog's own device mode (owned by the dialog).
class CPageSetupDialog : public CDialog {
  DECLARE_DYNAMIC(CPageSetupDialog)
 public:
  explicit CPageSetupDialog(DWORD flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES, CWnd* parent = nullptr);
  ~CPageSetupDialog() override;
  INT_PTR DoModal() override;
  CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
  void GetMargins(RECT* margins, RECT* minMargins) const;
  DEVMODE* GetDevMode() const { return static_cast<DEVMODE*>(m_psd.hDevMode); }

  PAGESETUPDLG m_psd{};

 private:
  bool RunQtDialog();
  std::unique_ptr<DEVMODE> devMode_;
};

// What a print job or a preview tells its drawing code.
class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;
  void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
  void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  UINT GetToPage() const { return m_pPD->m_pd.nToPage; }

  CPrintDialog* m_pPD;  // owned; its nMaxPage starts at 65535 (no maximum)
  BOOL m_bDirect = FALSE;
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  void* m_lpUserData = nullptr;
  CRect m_rectDraw;
};
