/*
 * Pages are drawn into an off-screen QImage, and the finished image goes to a Printer, which
 * either keeps it for inspection or paints it through QPrinter. CPrinterDC drives the job:
 * StartDoc, then StartPage and EndPage around each page, then EndDoc or AbortDoc. The print dialog
 * settles the printer and keeps the orientation in a DEVMODE, which it applies to the printer
 * before it builds the DC, because the DC reads its metrics on construction. Printers are held by
 * shared_ptr, so the default slot, a dialog and a DC may share one and see each other's change of
 * orientation.
 */
#include "platform/print.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/mfc/app.h"
#include "platform/mfc/modalstate.h"
#include "platform/sjis.h"
#include "platform/win_qt.h"
#include "printchoice.h"

IMPLEMENT_DYNAMIC(CPrinterDC, CDC)
IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CDialog)

namespace platform::print {

// The name is spliced in as Name() returns it, between Shift-JIS texts, so a printer whose name is
// in another encoding has to override this, as QtPrinter does.
std::string Printer::Cause() const {
  return platform::Utf8ToSjis("プリンタ「") + Name() + platform::Utf8ToSjis("」が印刷を受け付けませんでした。");
}

// With a null printer the text is the general sentence alone; otherwise the printer's own cause
// follows on a second line.
std::string FailureText(const Printer* printer) {
  std::string text = platform::Utf8ToSjis("印刷できませんでした。");
  if (printer) text += "\n" + printer->Cause();
  return text;
}

// ---- the picture printer

PicturePrinter::PicturePrinter(PageMetrics metrics, std::string name)
    : metrics_(metrics), name_(std::move(name)) {}

// metrics_ always stays upright and a copy is turned, so asking twice does not turn the page back.
// Each x value changes place with its y value: a printable area of 800 x 1040 at offset 25, 30
// becomes 1040 x 800 at offset 30, 25.
PageMetrics PicturePrinter::Metrics() const {
  if (!landscape_) return metrics_;
  PageMetrics m = metrics_;
  std::swap(m.dpiX, m.dpiY);
  std::swap(m.paperWidth, m.paperHeight);
  std::swap(m.offsetX, m.offsetY);
  std::swap(m.width, m.height);
  return m;
}

// Accepted at any time, even between the pages of a job, where QtPrinter refuses a change.
bool PicturePrinter::SetLandscape(bool landscape) {
  landscape_ = landscape;
  return true;
}

// A refusal comes before anything is cleared, so the pages and name of the job before it remain.
bool PicturePrinter::StartDoc(const std::string& name) {
  if (failStep_ == AtStartDoc) return false;
  pages.clear();
  docName = name;
  ended = aborted = false;
  ++jobs;
  return true;
}

// Pages count from 1 and pages holds the finished ones, so size + 1 is the page about to start:
// with failPage_ 2 the refusal comes once one page is stored.
bool PicturePrinter::StartPage() {
  return !(failStep_ == AtStartPage && static_cast<int>(pages.size()) + 1 == failPage_);
}

// A refused page is not stored, so the count stands still and the next attempt has the same page
// number. The deep copy makes the stored page independent of the buffer the caller draws in.
bool PicturePrinter::EndPage(const QImage& page) {
  if (failStep_ == AtEndPage && static_cast<int>(pages.size()) + 1 == failPage_) return false;
  pages.push_back(page.copy());
  return true;
}

bool PicturePrinter::EndDoc() {
  if (failStep_ == AtEndDoc) return false;
  ended = true;
  return true;
}

void PicturePrinter::AbortDoc() { aborted = true; }

// ---- printers of Qt

namespace {
// Pages are drawn no finer than this; a finer printer gets them scaled.
constexpr int kMaxRasterDpi = 300;
}  // namespace

// Lives exactly as long as a job is open: a non-null job_ is what the other methods test to know
// that one is running.
struct QtPrinter::Job {
  QPainter painter;
  // QPainter::begin opens the first page itself, so newPage is needed only from the second page
  // on; calling it for the first would put out a blank sheet.
  bool firstPage = true;
};

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
// The painter must stop before the QPrinter it paints on is destroyed, so a job left open is
// aborted here while both still exist.
QtPrinter::~QtPrinter() {
  if (job_) AbortDoc();
}

// The dpi given is the device's; Metrics() reports it only up to kMaxRasterDpi. At 100 dpi an A4
// sheet is 827 pixels wide, and a margin of 25 on each side leaves 777 to draw on.
std::shared_ptr<QtPrinter> QtPrinter::Pdf(const std::string& path, int dpi) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setResolution(dpi);
  printer->setPageSize(QPageSize(QPageSize::A4));
  // A quarter inch all round that is not printed, as on a paper printer:
  // page layouts put their header and footer into the unprinted edge.
  printer->setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
  return std::make_shared<QtPrinter>(std::move(printer));
}

// An empty name asks for the default printer. If there is none, or the name is unknown, the result
// is not null but a PDF printer without a file name, for which Cause() reports that no file was
// given.
std::shared_ptr<QtPrinter> QtPrinter::System(const std::string& name) {
  QPrinterInfo info = name.empty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(QString::fromStdString(name));
  if (info.isNull()) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return std::make_shared<QtPrinter>(std::move(printer));
  }
  return std::make_shared<QtPrinter>(std::make_unique<QPrinter>(info, QPrinter::HighResolution));
}

// For PDF output the file path stands in for the name, so it is empty until a file is set.
std::string QtPrinter::Name() const {
  if (printer_->outputFormat() == QPrinter::PdfFormat) return printer_->outputFileName().toStdString();
  return printer_->printerName().toStdString();
}

// All sizes are in pixels of the page raster, not of the device: a 600 dpi printer reports 300
// dpi, and EndPage stretches the image to fit. Rects are taken in inches and each value is rounded
// by itself, so A4 at 300 dpi is 8.27 inches, or 2480 pixels, wide.
PageMetrics QtPrinter::Metrics() const {
  PageMetrics m;
  int dpi = std::min(printer_->resolution(), kMaxRasterDpi);
  QRectF paper = printer_->paperRect(QPrinter::Inch);
  QRectF page = printer_->pageRect(QPrinter::Inch);
  auto px = [dpi](qreal inches) { return static_cast<int>(std::lround(inches * dpi)); };
  m.dpiX = m.dpiY = dpi;
  m.paperWidth = px(paper.width());
  m.paperHeight = px(paper.height());
  // The distance from the sheet's edge to the printable area, which page layouts need to place
  // things relative to the paper.
  m.offsetX = px(page.left() - paper.left());
  m.offsetY = px(page.top() - paper.top());
  m.width = px(page.width());
  m.height = px(page.height());
  return m;
}

// One job at a time. If the painter cannot begin, for example on a file that cannot be written,
// the job is dropped again, so that job_ is set only while its painter is active.
bool QtPrinter::StartDoc(const std::string& docName) {
  if (job_) return false;
  printer_->setDocName(platform::FromSjis(docName));
  job_ = std::make_unique<Job>();
  if (!job_->painter.begin(printer_.get())) {
    job_.reset();
    return false;
  }
  return true;
}

bool QtPrinter::EndPage(const QImage& page) {
  if (!job_) return false;
  if (!job_->firstPage && !printer_->newPage()) return false;
  job_->firstPage = false;
  // The painter's origin is the top left of the printable area.
  QRectF area = printer_->pageRect(QPrinter::DevicePixel);
  // Scales the raster to the printable area in device pixels: a 300 dpi image is drawn at twice
  // its size on a 600 dpi printer.
  job_->painter.drawImage(QRectF(0, 0, area.width(), area.height()), page);
  return true;
}

// The job is closed even when the painter reports a failure, so a new StartDoc is possible
// afterwards.
bool QtPrinter::EndDoc() {
  if (!job_) return false;
  bool ok = job_->painter.end();
  job_.reset();
  return ok;
}

// abort() has to come before the painter ends, since ending the painter is what completes the
// document.
void QtPrinter::AbortDoc() {
  if (!job_) return;
  printer_->abort();
  job_->painter.end();
  job_.reset();
}

// Asks Qt for the names and converts them to Shift-JIS here instead of using Name(), whose
// toStdString yields UTF-8.
std::string QtPrinter::Cause() const {
  if (printer_->outputFormat() != QPrinter::PdfFormat)
    return platform::Utf8ToSjis("プリンタ「") + platform::ToSjis(printer_->printerName()) +
           platform::Utf8ToSjis("」が印刷を受け付けませんでした。");
  const QString file = printer_->outputFileName();
  if (file.isEmpty()) return platform::Utf8ToSjis("印刷先のファイルが指定されていません。");
  return platform::Utf8ToSjis("ファイル「") + platform::ToSjis(file) + platform::Utf8ToSjis("」に書き込めません。");
}

// The orientation is fixed while a job runs: asking for the present one succeeds, asking for the
// other returns false, and CPrinterDC::ResetDC passes that refusal on.
bool QtPrinter::SetLandscape(bool landscape) {
  if (job_) return landscape == Landscape();
  return printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool QtPrinter::Landscape() const { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

namespace {
// A static inside a function is built on first use, so the slot works no matter how early it is
// asked for.
std::shared_ptr<Printer>& Selected() {
  static std::shared_ptr<Printer> printer;
  return printer;
}
}  // namespace

void SetDefaultPrinter(std::shared_ptr<Printer> printer) { Selected() = std::move(printer); }

// The system printer is looked up on the first call and then kept, so later callers get the same
// object with any orientation left on it. Setting the default to null makes the next call look it
// up anew.
std::shared_ptr<Printer> DefaultPrinter() {
  if (!Selected()) Selected() = QtPrinter::System();
  return Selected();
}

}  // namespace platform::print

// ---- the printer DC

CPrinterDC::CPrinterDC(std::shared_ptr<platform::print::Printer> printer) : printer_(std::move(printer)) {
  m_bPrinting = TRUE;
  // Also creates the page image, so a caller can measure and draw before StartDoc.
  TakeMetrics();
}

// Ends by replacing the page, since its size follows the metrics; whatever was drawn on it is
// lost. Without a printer the metrics are the default ones.
void CPrinterDC::TakeMetrics() {
  metrics_ = printer_ ? printer_->Metrics() : platform::print::PageMetrics{};
  SetDeviceCaps(LOGPIXELSX, metrics_.dpiX);
  SetDeviceCaps(LOGPIXELSY, metrics_.dpiY);
  SetDeviceCaps(HORZRES, metrics_.width);
  SetDeviceCaps(VERTRES, metrics_.height);
  SetDeviceCaps(PHYSICALWIDTH, metrics_.paperWidth);
  SetDeviceCaps(PHYSICALHEIGHT, metrics_.paperHeight);
  SetDeviceCaps(PHYSICALOFFSETX, metrics_.offsetX);
  SetDeviceCaps(PHYSICALOFFSETY, metrics_.offsetY);
  ClearPage();
}

// Refused inside a page, because taking the metrics would wipe what is drawn there. When the
// printer refuses the orientation, the DC keeps its metrics and page. A mode without
// DM_ORIENTATION leaves the orientation but still gives a fresh page.
BOOL CPrinterDC::ResetDC(const DEVMODE* mode) {
  if (!mode || inPage_) return FALSE;
  if (printer_ && (mode->dmFields & DM_ORIENTATION) &&
      !printer_->SetLandscape(mode->dmOrientation == DMORIENT_LANDSCAPE))
    return FALSE;
  TakeMetrics();
  return TRUE;
}

CPrinterDC::~CPrinterDC() {
  if (inDoc_) AbortDoc();
  End();
}

// End() comes first here, as it comes ahead of handing over the page in EndPage and of destroying
// it in the destructor. The size is at least 1 x 1, because a QImage of zero size is null and
// cannot be painted on. The fill is needed since a new QImage holds undefined pixels.
void CPrinterDC::ClearPage() {
  End();
  page_ = QImage(std::max(1, metrics_.width), std::max(1, metrics_.height), QImage::Format_RGB32);
  page_.fill(Qt::white);
  AttachImage(&page_);
}

// Success is the running number of the job, counted only when the printer accepts it. A missing
// info or name is passed on as an empty name.
int CPrinterDC::StartDoc(const DOCINFO* info) {
  if (inDoc_ || !printer_) return SP_ERROR;
  if (!printer_->StartDoc(info && info->lpszDocName ? info->lpszDocName : "")) return SP_ERROR;
  inDoc_ = true;
  return ++jobs_;
}

// The printer is asked first; only an accepted page gets a clean image, in the size that a ResetDC
// since the last page may have set.
int CPrinterDC::StartPage() {
  if (!inDoc_ || !printer_->StartPage()) return SP_ERROR;
  ClearPage();
  inPage_ = true;
  return 1;
}

// inPage_ is cleared even when the printer refuses the page, so ResetDC works again afterwards.
int CPrinterDC::EndPage() {
  End();
  inPage_ = false;
  if (!inDoc_ || !printer_->EndPage(page_)) return SP_ERROR;
  return 1;
}

// The document counts as over before the printer answers, so after a refusal the destructor does
// not abort it a second time.
int CPrinterDC::EndDoc() {
  if (!inDoc_) return SP_ERROR;
  inDoc_ = false;
  return printer_->EndDoc() ? 1 : SP_ERROR;
}

int CPrinterDC::AbortDoc() {
  if (!inDoc_) return SP_ERROR;
  inDoc_ = false;
  inPage_ = false;
  printer_->AbortDoc();
  return 1;
}

// Null for an ordinary DC as well as for a null handle, so callers can use it to test for a
// printer DC.
CPrinterDC* CPrinterDC::FromHandle(HDC hdc) { return hdc ? dynamic_cast<CPrinterDC*>(CDC::FromHandle(hdc)) : nullptr; }

// ---- the print dialog

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : m_bPrintSetupOnly(printSetupOnly) {
  m_pParentWnd = parent;
  m_pd.lStructSize = sizeof(PRINTDLG);
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() = default;

// Starts again from the printer's present state on each call but reuses the allocation, so
// m_pd.hDevMode keeps pointing at the same block, which devMode_ owns. A long printer name is cut
// to fit. Without a printer dmFields stays 0.
void CPrintDialog::MakeDevMode() {
  if (!devMode_) devMode_ = std::make_unique<DEVMODE>();
  *devMode_ = DEVMODE{};
  if (printer_) {
    std::snprintf(devMode_->dmDeviceName, sizeof devMode_->dmDeviceName, "%s", printer_->Name().c_str());
    devMode_->dmFields = DM_ORIENTATION;
    devMode_->dmOrientation = printer_->Landscape() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  }
  m_pd.hDevMode = devMode_.get();
}

// Keeps a DC that exists already; DoModal and GetDefaults clear hDC beforehand to get a new one.
// The orientation must reach the printer before the DC is built, or the DC would take the metrics
// of the unturned page.
void CPrintDialog::MakeDC() {
  if (m_pd.hDC || !printer_) return;
  // The chosen printer prints as the device mode says.
  if (devMode_ && (devMode_->dmFields & DM_ORIENTATION))
    printer_->SetLandscape(devMode_->dmOrientation == DMORIENT_LANDSCAPE);
  dc_ = std::make_unique<CPrinterDC>(printer_);
  m_pd.hDC = dc_.get();
}

CString CPrintDialog::GetDeviceName() const {
  return printer_ ? CString(printer_->Name()) : CString();
}

// Takes the default printer even if another was set before, where DoModal keeps the one it has.
BOOL CPrintDialog::GetDefaults() {
  m_pd.hDC = nullptr;
  dc_.reset();
  printer_ = platform::print::DefaultPrinter();
  MakeDevMode();
  if (!printer_) return FALSE;
  MakeDC();
  return TRUE;
}

// The order matters: the device mode is built first so that an overriding OnInitDialog can change
// it, and then the printer is turned to match what is shown. After a cancel hDC stays null.
INT_PTR CPrintDialog::DoModal() {
  m_pd.hDC = nullptr;
  dc_.reset();
  if (!printer_) printer_ = platform::print::DefaultPrinter();
  MakeDevMode();
  OnInitDialog();
  // What the initialisation set shows in the dialog.
  if (printer_ && (devMode_->dmFields & DM_ORIENTATION))
    printer_->SetLandscape(devMode_->dmOrientation == DMORIENT_LANDSCAPE);
  std::shared_ptr<platform::print::Printer> shown = printer_;
  INT_PTR result = IDCANCEL;
  {
    platform::mfc::ModalStateScope parent(m_pParentWnd);
    platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::PrintDialog, this, nullptr, {0, 0}, nullptr, this};
    // A hook's answer replaces the dialog altogether; with no answer the program's own dialog
    // runs.
    std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop);
    result = answer ? *answer : (RunDialog() ? IDOK : IDCANCEL);
  }
  if (result != IDOK) return IDCANCEL;
  // Unless a page range was asked for, the range is the whole document: with nMinPage 1 and
  // nMaxPage 5 it becomes 1 to 5, whatever stood there before.
  if (!(m_pd.Flags & PD_PAGENUMS)) {
    m_pd.nFromPage = m_pd.nMinPage;
    m_pd.nToPage = m_pd.nMaxPage;
  }
  // Another printer keeps the orientation chosen; its name is the new one.
  if (printer_ != shown && printer_)
    std::snprintf(devMode_->dmDeviceName, sizeof devMode_->dmDeviceName, "%s", printer_->Name().c_str());
  MakeDC();
  return IDOK;
}

bool CPrintDialog::RunDialog() {
  // The program's own dialog: each OK makes a fresh printer, so a job that
  // failed leaves nothing behind for the next, and a file is printed into
  // only when the user named it in this dialog.
  platform::print::PrintChoice chosen;
  const bool landscape = devMode_ && (devMode_->dmFields & DM_ORIENTATION) && devMode_->dmOrientation == DMORIENT_LANDSCAPE;
  if (!platform::print::AskPrintChoice(m_pParentWnd, printer_.get(), landscape, &chosen)) return false;
  printer_ = chosen.printer;
  // The choice goes into the device mode only; MakeDC turns the new printer by it, and does so
  // only when this flag is set.
  devMode_->dmFields |= DM_ORIENTATION;
  devMode_->dmOrientation = chosen.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  return true;
}

// ---- the page-setup dialog

CPageSetupDialog::CPageSetupDialog(DWORD flags, CWnd* parent) {
  m_pParentWnd = parent;
  m_psd.lStructSize = sizeof(PAGESETUPDLG);
  m_psd.Flags = flags;
  // A4 upright until the caller says otherwise.
  m_psd.ptPaperSize = POINT{8267, 11692};
}

CPageSetupDialog::~CPageSetupDialog() = default;

// Either pointer may be null when the caller does not want that rectangle.
void CPageSetupDialog::GetMargins(RECT* margins, RECT* minMargins) const {
  if (margins) *margins = m_psd.rtMargin;
  if (minMargins) *minMargins = m_psd.rtMinMargin;
}

INT_PTR CPageSetupDialog::DoModal() {
  // The dialog's own copy of the caller's device mode; the paper lies as
  // its orientation says.
  const DEVMODE given = m_psd.hDevMode ? *static_cast<const DEVMODE*>(m_psd.hDevMode) : DEVMODE{};
  // The copy in given is made before this assignment, because on a second run hDevMode may point
  // at the very block that is freed here.
  devMode_ = std::make_unique<DEVMODE>(given);
  m_psd.hDevMode = devMode_.get();
  if (devMode_->dmFields & DM_ORIENTATION) {
    POINT& paper = m_psd.ptPaperSize;
    const bool landscape = devMode_->dmOrientation == DMORIENT_LANDSCAPE;
    // Swaps only when the shape disagrees with the orientation: 8267 x 11692 asked for as
    // landscape becomes 11692 x 8267, and a further run leaves it so.
    if ((paper.x > paper.y) != landscape) std::swap(paper.x, paper.y);
  }
  // Without PSD_MARGINS the caller's margins are ignored and one inch is used on each side.
  if (!(m_psd.Flags & PSD_MARGINS)) m_psd.rtMargin = RECT{1000, 1000, 1000, 1000};
  platform::mfc::ModalStateScope parent(m_pParentWnd);
  platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::PageSetupDialog, this, nullptr, {0, 0}, nullptr, this};
  std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop);
  const INT_PTR result = answer ? *answer : (RunQtDialog() ? IDOK : IDCANCEL);
  return result == IDOK ? IDOK : IDCANCEL;
}

// The printer made here only carries the page layout into Qt's dialog and back. Nothing in m_psd
// or the device mode is written unless the dialog is accepted.
bool CPageSetupDialog::RunQtDialog() {
  std::shared_ptr<platform::print::QtPrinter> qt = platform::print::QtPrinter::System();
  const POINT paper = m_psd.ptPaperSize;
  const bool landscape = paper.x > paper.y;
  // Qt wants the sheet upright with the orientation given separately, so 11692 x 8267 thousandths
  // of an inch goes in as 8.267 x 11.692 inches, landscape.
  const QSizeF upright(std::min(paper.x, paper.y) / 1000.0, std::max(paper.x, paper.y) / 1000.0);
  const RECT& m = m_psd.rtMargin;
  const QPageLayout layout(QPageSize(upright, QPageSize::Inch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(m.left / 1000.0, m.top / 1000.0, m.right / 1000.0, m.bottom / 1000.0),
                           QPageLayout::Inch);
  qt->Device().setPageLayout(layout);
  // Over the window it was asked from, which it belongs to; modal, it
  // offers close alone on its caption.
  QWidget* owner = m_pParentWnd && m_pParentWnd->GetSafeHwnd() ? m_pParentWnd->GetWidget() : nullptr;
  QPageSetupDialog dialog(&qt->Device(), owner ? owner->window() : nullptr);
  platform::MakeCloseAloneDialog(&dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QPageLayout chosen = qt->Device().pageLayout();
  // The full rectangle has the orientation applied, so a landscape choice comes back with x
  // greater than y, the form in which DoModal and this method read it.
  const QRectF full = chosen.fullRect(QPageLayout::Inch);
  m_psd.ptPaperSize = POINT{static_cast<LONG>(std::lround(full.width() * 1000)),
                            static_cast<LONG>(std::lround(full.height() * 1000))};
  const QMarginsF margins = chosen.margins(QPageLayout::Inch);
  m_psd.rtMargin = RECT{static_cast<LONG>(std::lround(margins.left() * 1000)),
                        static_cast<LONG>(std::lround(margins.top() * 1000)),
                        static_cast<LONG>(std::lround(margins.right() * 1000)),
                        static_cast<LONG>(std::lround(margins.bottom() * 1000))};
  devMode_->dmFields |= DM_ORIENTATION;
  devMode_->dmOrientation = chosen.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  std::snprintf(devMode_->dmDeviceName, sizeof devMode_->dmDeviceName, "%s", qt->Name().c_str());
  return true;
}

// ---- the print information

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  // Until a caller sets a real last page, the maximum is 65535, the largest 16-bit number.
  SetMinPage(1);
  SetMaxPage(0xFFFF);
}

// The dialog is owned here, and the DC it made goes with it.
CPrintInfo::~CPrintInfo() { delete m_pPD; }
