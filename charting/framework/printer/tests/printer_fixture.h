#pragma once
// What the printer tests share: an application with a main frame, a window
// that paints itself in one colour, and a print dialog answered by a hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

#include "QNPrinter.h"
#include "platform/mfc/app.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/styles.h"
#include "platform/print.h"

namespace printer_test {

using platform::print::PageMetrics;
using platform::print::PicturePrinter;

// A pop-up window filled with one colour.
class ColourWindow : public CWnd {
 public:
  explicit ColourWindow(COLORREF colour) : colour_(colour) {}
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, colour_);
  }
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF colour_;
};

// Pages of 8 x 10 inches at 100 pixels per inch, printable area inset by
// 20 and 30 pixels.
inline PageMetrics TestPage(int dpi = 100) {
  PageMetrics m;
  m.dpiX = m.dpiY = dpi;
  m.paperWidth = 8 * dpi, m.paperHeight = 10 * dpi;
  m.offsetX = 20 * dpi / 100, m.offsetY = 30 * dpi / 100;
  m.width = m.paperWidth - 2 * m.offsetX, m.height = m.paperHeight - 2 * m.offsetY;
  return m;
}

class PrinterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    if (!AfxGetApp()) app_ = std::make_unique<CWinApp>("QNPrinter_tests");
    printer_ = std::make_shared<PicturePrinter>(TestPage());
    platform::print::SetDefaultPrinter(printer_);
    AnswerDialog(IDOK);
  }
  void TearDown() override {
    platform::mfc::SetModalHook(nullptr);
    platform::SetMessageBoxHook(nullptr);
    platform::print::SetDefaultPrinter(nullptr);
    if (window_ && ::IsWindow(window_->m_hWnd)) window_->DestroyWindow();
    window_.reset();
    QApplication::processEvents();
  }

  // Answers the print dialog: IDOK with the dialog's range, or the range
  // given (0: leave it).
  void AnswerDialog(INT_PTR answer, int from = 0, int to = 0) {
    platform::mfc::SetModalHook([this, answer, from, to](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::PrintDialog) return std::nullopt;
      auto* dialog = static_cast<CPrintDialog*>(loop.printDialog);
      ++dialogs_;
      dialogMin_ = dialog->m_pd.nMinPage;
      dialogMax_ = dialog->m_pd.nMaxPage;
      if (from) dialog->m_pd.nFromPage = static_cast<WORD>(from);
      if (to) dialog->m_pd.nToPage = static_cast<WORD>(to);
      if (onDialog_) onDialog_(*dialog);
      return answer;
    });
  }

  CWnd* Window(COLORREF colour, int width, int height) {
    if (window_ && ::IsWindow(window_->m_hWnd)) window_->DestroyWindow();
    window_ = std::make_unique<ColourWindow>(colour);
    window_->CreateEx(0, nullptr, "Printed", WS_POPUP | WS_VISIBLE, 10, 10, width, height, nullptr, nullptr);
    window_->UpdateWindow();
    QApplication::processEvents();
    return window_.get();
  }

  std::unique_ptr<CWinApp> app_;
  std::shared_ptr<PicturePrinter> printer_;
  std::unique_ptr<ColourWindow> window_;
  std::function<void(CPrintDialog&)> onDialog_;
  int dialogs_ = 0;
  int dialogMin_ = 0, dialogMax_ = 0;
};

// The bounding box of the pixels of a colour (within a tolerance).
inline QRect FindColour(const QImage& image, QRgb colour, int tolerance = 40) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
          std::abs(qBlue(p) - qBlue(colour)) <= tolerance) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
      }
    }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace printer_test
