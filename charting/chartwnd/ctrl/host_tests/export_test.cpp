// The chart's contents as text, bitmap, metafile and printed page: the CSV
// file's line ends, the clipboard read back, the BMP read by Qt, the EMF
// read by a reader of the format, a page on a
// 300-dpi picture printer with both header layouts, the print job through
// the print dialog, and the window as before afterwards.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <fstream>
#include <sstream>

#include "HostFixture.h"
#include "MenuSpy.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "platform/mfc/clipboard.h"
#include "platform/emf.h"
#include "platform/print.h"
#include "qntest/EmfFile.h"

namespace hosttest {
namespace {

// Binary mode keeps "\r\n" as two bytes, which the line-end comparison depends on. A file that
// cannot be opened yields an empty string.
std::string ReadFile(const ctrltest::fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The state printing must leave as it found it.
struct ViewState {
  CRect rect;
  double width;
  int scale;
  // The bar width is compared exactly, so printing has to put back the same double; a recomputed
  // value that differs in the last bit would fail.
  bool operator==(const ViewState& o) const { return rect == o.rect && width == o.width && scale == o.scale; }
};

// Collects the text of each message box in boxes_ and answers it with IDOK, so a failing export
// neither waits for a user nor goes unnoticed.
class Export : public HostFixture {
 protected:
  ViewState State() const { return {Wnd()->m_objProp.m_rcChart, Wnd()->m_objProp.m_dOneBarWidth, Wnd()->m_objProp.m_nPrintScale}; }
  std::vector<std::string> boxes_;
  platform::MessageBoxHook oldBox_;
  void SetUp() override {
    HostFixture::SetUp();
    oldBox_ = platform::SetMessageBoxHook(
        [this](HWND, const std::string& text, const std::string&, UINT) { boxes_.push_back(text); return IDOK; });
  }
  void TearDown() override {
    // The hook holds `this`, so it is taken out before the base fixture is torn down.
    platform::SetMessageBoxHook(oldBox_);
    HostFixture::TearDown();
  }
};

TEST_F(Export, TheCsvFileEndsEveryLineWithCrLfAndTheClipboardWithLf) {
  MakeChart(12, 800, 500, false);
  const std::string text = Wnd()->m_objProp.GetDataText().str();
  ASSERT_FALSE(text.empty());
  const auto path = dir_ / "bars.csv";
  EXPECT_EQ(chart_->ExportToFile(0, CString(path.string()), 0, 0), 1);
  const std::string file = ReadFile(path);
  std::string expected;
  // Byte by byte, each "\n" becomes "\r\n" and the rest stays: "a,\nb" is expected as "a,\r\nb".
  for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(file, expected);
  // One header of six columns and one line per bar, each ending ",\r\n".
  size_t lines = 0;
  // Steps over the three bytes of each match. Twelve bars and the header give 13.
  for (size_t at = 0; (at = file.find(",\r\n", at)) != std::string::npos; at += 3) ++lines;
  EXPECT_EQ(lines, 13u);
  // Counts commas up to the first "\r", the end of the header. The last column has a trailing
  // comma too, hence six and not five.
  EXPECT_EQ(std::count(file.begin(), file.begin() + static_cast<long>(file.find('\r')), ','), 6);

  EXPECT_EQ(chart_->CopyToClipboard(0), 1);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  // The block belongs to the clipboard: it is copied while locked and the clipboard is open, and
  // it is not freed here.
  HANDLE block = ::GetClipboardData(CF_TEXT);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block))), text);
  GlobalUnlock(block);
  ::CloseClipboard();
}

TEST_F(Export, AFileThatCannotBeWrittenIsReportedAndTheSaveOpensNothing) {
  MakeChart(12, 800, 500, false);
  const auto path = dir_ / "no such folder" / "bars.csv";
  EXPECT_EQ(chart_->ExportToFile(0, CString(path.string()), 0, 0), 0);
  EXPECT_EQ(chart_->ExportToFile(1, CString(path.string()), 0, 0), 0);
  EXPECT_EQ(chart_->ExportToFile(2, CString((dir_ / "no such folder" / "chart.emf").string()), 0, 0), 0);
  EXPECT_EQ(chart_->ExportToFile(2, CString(dir_.string()), 0, 0), 0);  // a folder
  EXPECT_EQ(chart_->ExportToFile(3, CString((dir_ / "chart.x").string()), 0, 0), 0);  // no such kind
  EXPECT_FALSE(ctrltest::fs::exists(dir_ / "chart.x"));
  // The save command: the chosen path cannot be written, so an error shows
  // and the shell opens nothing.
  std::vector<std::string> opened;
  auto oldShell = platform::mfc::SetShellHook([&](const CString&, const CString& target, const CString&) {
    opened.push_back(target.str());
    return TRUE;
  });
  MenuSpy spy;
  // The hook captures `chosen` by reference, so assigning a new path later changes what the second
  // save command picks without a new hook.
  std::string chosen = path.string();
  spy.onOther = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::FileDialog) return IDCANCEL;
    EXPECT_EQ(loop.fileDialog->m_strDefExt, "csv");
    loop.fileDialog->SetPathName(chosen.c_str());
    return IDOK;
  };
  Wnd()->OnToolBarCommand(614);
  EXPECT_TRUE(opened.empty());
  // boxes_ was not cleared before the command, so the count of one also shows that the direct
  // ExportToFile failures above put up no box.
  ASSERT_EQ(boxes_.size(), 1u);
  chosen = (dir_ / "bars.csv").string();
  Wnd()->OnToolBarCommand(614);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], chosen);
  platform::mfc::SetShellHook(oldShell);
}

TEST_F(Export, TheBitmapFileAndTheClipboardBitmapShowTheChart) {
  MakeChart(80, 640, 400, true);
  Picture();
  const auto path = dir_ / "chart.bmp";
  ASSERT_EQ(chart_->ExportToFile(1, CString(path.string()), 0, 0), 1);
  QImage image(QString::fromStdString(path.string()));
  ASSERT_FALSE(image.isNull());
  const CRect rect = Wnd()->m_objProp.m_rcChart;
  EXPECT_EQ(image.width(), rect.Width());
  EXPECT_EQ(image.height(), rect.Height());
  // The picture is the chart: as many non-background pixels as on screen.
  const QImage screen = Picture().copy(0, 0, rect.Width(), rect.Height()).convertToFormat(QImage::Format_RGB32);
  const QImage file = image.convertToFormat(QImage::Format_RGB32);
  int same = 0, total = 0;
  // Compares every third pixel both ways and asks for more than 95 percent equal. A picture of 640
  // by 400 would give 214 * 134 = 28676 samples, of which more than 27242 must match.
  for (int y = 0; y < file.height(); y += 3)
    for (int x = 0; x < file.width(); x += 3, ++total) same += file.pixel(x, y) == screen.pixel(x, y);
  EXPECT_GT(same, total * 95 / 100);
  Keep(file, "host_export.png");

  EXPECT_EQ(chart_->CopyToClipboard(1), 1);
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.width(), rect.Width());
}

TEST_F(Export, TheMetafileFileAndTheClipboardMetafileHoldTheChart) {
  MakeChart(80, 640, 400, true);
  const QImage screen = Picture().convertToFormat(QImage::Format_RGB32);
  const auto path = dir_ / "chart.emf";
  ASSERT_EQ(chart_->ExportToFile(2, CString(path.string()), 0, 0), 1);
  const qntest::EmfFile f = qntest::ReadEmf(ReadFile(path));
  ASSERT_TRUE(f.ok) << f.problem;
  EXPECT_EQ(f.fileSize, ctrltest::fs::file_size(path));
  // The explicit length of 7 keeps the two closing nulls, which a plain literal conversion would
  // drop.
  EXPECT_EQ(f.description, std::u16string(u"Chart\0\0", 7));
  ASSERT_EQ(f.pictures.size(), 1u);
  const qntest::EmfPicture& p = f.pictures[0];
  // The picture is the chart where it lies in the window: the bounds are
  // the drawn part of the client area, the pixels those on screen.
  const CRect rect = Wnd()->m_objProp.m_rcChart;
  EXPECT_EQ(f.bounds.left, p.x);
  EXPECT_EQ(f.bounds.top, p.y);
  // The bounds include their last pixel, hence the + 1: left 0 and right 99 make a width of 100.
  EXPECT_EQ(f.bounds.right - f.bounds.left + 1, p.image.width());
  EXPECT_EQ(f.bounds.bottom - f.bounds.top + 1, p.image.height());
  EXPECT_LE(f.bounds.right, rect.right);
  EXPECT_GE(p.image.width(), rect.Width() * 9 / 10);
  EXPECT_GE(p.image.height(), rect.Height() * 9 / 10);
  // The frame is in hundredths of a millimetre at 96 dpi, rounded to nearest by the 48 and
  // inclusive like the bounds. For right = 639: (640 * 2540 + 48) / 96 = 16933, less 1 is 16932.
  EXPECT_EQ(f.frame.right, (int64_t{f.bounds.right + 1} * 2540 + 48) / 96 - 1);
  int same = 0, total = 0;
  for (int y = 0; y < p.image.height(); y += 3)
    for (int x = 0; x < p.image.width(); x += 3, ++total) same += p.image.pixel(x, y) == screen.pixel(p.x + x, p.y + y);
  EXPECT_GT(same, total * 95 / 100);
  Keep(p.image, "host_export_emf.png");
  EXPECT_TRUE(State().rect == rect);

  EXPECT_EQ(chart_->CopyToClipboard(2), 1);
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_ENHMETAFILE));
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE copied = ::GetClipboardData(CF_ENHMETAFILE);
  ASSERT_NE(copied, nullptr);
  // With no buffer the call only returns the size needed; the second call fills the string. Both
  // must come before CloseClipboard, as the handle is the clipboard's.
  std::string bytes(GetEnhMetaFileBits(static_cast<HENHMETAFILE>(copied), 0, nullptr), '\0');
  GetEnhMetaFileBits(static_cast<HENHMETAFILE>(copied), static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
  ::CloseClipboard();
  const qntest::EmfFile c = qntest::ReadEmf(bytes);
  ASSERT_TRUE(c.ok) << c.problem;
  ASSERT_EQ(c.pictures.size(), 1u);
  EXPECT_EQ(c.pictures[0].image, p.image) << "the same picture as the file";
}

TEST_F(Export, APageOnAPicturePrinterWithBothHeaders) {
  MakeChart(120, 800, 500, true);
  Picture();
  const ViewState before = State();
  auto printer = std::make_shared<platform::print::PicturePrinter>();
  CPrinterDC dc(printer);
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "page";
  ASSERT_GT(dc.StartDoc(&info), 0);
  ASSERT_GT(dc.StartPage(), 0);
  chart_->SetPrintTitle("Weekly review");
  chart_->SetPrintTitleShow(TRUE);
  chart_->DrawPrintPage(&dc);
  EXPECT_TRUE(State() == before);
  // A deep copy taken before EndPage, so the checks below do not depend on what the device context
  // does with its page afterwards.
  const QImage page = dc.Page().copy();
  dc.EndPage();
  dc.EndDoc();
  ASSERT_EQ(printer->pages.size(), 1u);
  Keep(page, "host_page.png");
  // Ink in the header band and over the chart area.
  auto inked = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; y += 4)
      for (int x = 0; x < page.width(); x += 4) n += qGray(page.pixel(x, y)) < 128;
    return n;
  };
  // Whole pixels per millimetre: 3000 / 254 gives 11. The header band then starts at row 1.5 * 5 *
  // 11 = 82 after truncation and is searched for 300 rows.
  const int ppm = 300 * 10 / 254;
  EXPECT_GT(inked(static_cast<int>(1.5 * 5 * ppm), static_cast<int>(1.5 * 5 * ppm) + 300), 20);
  EXPECT_GT(inked(page.height() / 3, page.height() * 2 / 3), 200);

  // The print job through the dialog, header layout 1.
  MenuSpy spy;
  int dialogs = 0;
  spy.onOther = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::PrintDialog) return IDCANCEL;
    ++dialogs;
    static_cast<CPrintDialog*>(loop.printDialog)->SetPrinter(printer);
    return IDOK;
  };
  chart_->PrintChart(1);
  EXPECT_EQ(dialogs, 1);
  // The page drawn directly above was the first job, this is the second. `pages` still holds one
  // page, so it covers the latest job only.
  EXPECT_EQ(printer->jobs, 2);
  EXPECT_TRUE(printer->ended);
  EXPECT_EQ(printer->docName, "Chart Print : " + data_->GetSymbolName());
  ASSERT_EQ(printer->pages.size(), 1u);
  Keep(printer->pages[0], "host_print.png");
  EXPECT_TRUE(State() == before);
  // A printer failing at the page end aborts the job.
  printer->FailAt(platform::print::PicturePrinter::AtEndPage);
  chart_->PrintChart(0);
  EXPECT_TRUE(printer->aborted);
  EXPECT_TRUE(State() == before);
  // Cancelled: nothing printed; no printer: message 61346.
  spy.onOther = [](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; };
  chart_->PrintChart(0);
  // Three jobs are the direct page, the dialog print and the aborted one; the cancelled dialog
  // adds none.
  EXPECT_EQ(printer->jobs, 3);
  spy.onOther = [](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    // The dialog is accepted but hands over no printer, which is a different path from cancelling
    // it.
    static_cast<CPrintDialog*>(loop.printDialog)->SetPrinter(nullptr);
    return IDOK;
  };
  boxes_.clear();
  chart_->PrintChart(0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], LoadResString(61346));
}

TEST_F(Export, NoBarsNoPage) {
  // Created without MakeChart, so the chart has no bars. Drawing a page and printing each put up
  // one message, and no job reaches the printer.
  chart_ = CreateQuorvChartWnd(parent_.get());
  auto printer = std::make_shared<platform::print::PicturePrinter>();
  CPrinterDC dc(printer);
  chart_->DrawPrintPage(&dc);
  chart_->PrintChart(0);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], LoadResString(61332));
  EXPECT_EQ(printer->jobs, 0);
}

}  // namespace
}  // namespace hosttest
