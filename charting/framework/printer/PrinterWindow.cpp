// Printing a snapshot of a window on one page, and copying it to the
// clipboard.
#include <new>

#include "platform/mfc/clipboard.h"
#include "printview.h"

namespace QuorvNet::QNPrinter {
namespace {
constexpr const char* kModule = "PrinterWindow";
}  // namespace

CPrinterWindow::CPrinterWindow(UINT templateId) : CPrinterBase(templateId) {}

CPrinterWindow::~CPrinterWindow() {
  m_Bitmap.DeleteObject();
  delete[] m_pBits;
}

int CPrinterWindow::DoPreparePrinting(CPrintInfo* info) { return PrepareOnePage(info); }

void CPrinterWindow::DoBeginPrinting(CDC* dc, CPrintInfo* info) {
  GetPrintData()->PreparePrinting(this, dc, info);
  m_bCaptured = true;
  delete[] m_pBits;
  m_pBits = nullptr;
  try {
    CWnd* window = GetWindow();
    CWindowDC windowDC(window);
    CRect rect;
    window->GetWindowRect(&rect);
    window->ScreenToClient(&rect);
    m_nWidth = rect.Width();
    m_nHeight = rect.Height();
    if (!m_MemDC.CreateCompatibleDC(&windowDC)) QN_PRINTER_RAISE(PRINTER_DC_CREATE, "OnBeginPrinting");
    if (!m_Bitmap.CreateCompatibleBitmap(&windowDC, m_nWidth, m_nHeight))
      QN_PRINTER_RAISE(PRINTER_DBB_CREATE, "OnBeginPrinting");
    m_MemDC.SelectObject(&m_Bitmap);
    if (!m_MemDC.Painter()) QN_PRINTER_RAISE(PRINTER_DC_SELECT, "OnBeginPrinting");
    // The whole window, its frame included: the window DC's origin is the
    // window's top left corner.
    if (!m_MemDC.BitBlt(0, 0, m_nWidth, m_nHeight, &windowDC, 0, 0, SRCCOPY))
      QN_PRINTER_RAISE(PRINTER_DBB_COPY, "OnBeginPrinting");

    const uint32_t rowBytes = (static_cast<uint32_t>(m_nWidth) * 3 + 3) & ~3u;
    const uint32_t size = rowBytes * static_cast<uint32_t>(m_nHeight);
    m_pBits = new (std::nothrow) BYTE[size ? size : 1];
    if (!m_pBits) QN_PRINTER_RAISE(PRINTER_DIB_NEW, "OnBeginPrinting");
    m_Header = BITMAPINFO{};
    m_Header.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), m_nWidth, m_nHeight, 1, 24, BI_RGB, size, 0, 0,
                                          0, 0};
    if (GetDIBits(windowDC.GetSafeHdc(), m_Bitmap, 0, static_cast<UINT>(m_nHeight), m_pBits, &m_Header,
                  DIB_RGB_COLORS) == 0)
      QN_PRINTER_RAISE(PRINTER_DIB_CREATE, "OnBeginPrinting");
    // The memory DC goes first: it draws on the bitmap's pixels.
    if (!m_MemDC.DeleteDC()) QN_PRINTER_RAISE(PRINTER_DC_DEL, "OnBeginPrinting");
    if (!m_Bitmap.DeleteObject()) QN_PRINTER_RAISE(PRINTER_DBB_DEL, "OnBeginPrinting");
    m_Bitmap.Detach();
  } catch (const CPrinterException&) {
    m_MemDC.DeleteDC();
    m_Bitmap.DeleteObject();
    m_Bitmap.Detach();
    m_bCaptured = false;
    throw;
  }
}

void CPrinterWindow::DoPrint(CDC* dc, CPrintInfo* info) {
  PrintPageHeader(dc, info);
  PrintPage(dc, info);
  PrintPageFooter(dc, info);
}

void CPrinterWindow::PrintPage(CDC* dc, CPrintInfo*) {
  if (!m_bCaptured || !m_pBits) return;
  CWindowDC screen(GetWindow());
  const int sx = screen.GetDeviceCaps(LOGPIXELSX), sy = screen.GetDeviceCaps(LOGPIXELSY);
  const int dx = dc->GetDeviceCaps(LOGPIXELSX), dy = dc->GetDeviceCaps(LOGPIXELSY);
  // Never below 1: the larger resolution over the smaller one.
  const float fx = sx >= dx ? static_cast<float>(sx) / dx : static_cast<float>(dx) / sx;
  const float fy = sy >= dy ? static_cast<float>(sy) / dy : static_cast<float>(dy) / sy;
  const int width = static_cast<int>(m_nWidth * fx), height = static_cast<int>(m_nHeight * fy);
  const CPrintData* data = GetPrintData();
  const int left = (data->m_nTextWidth - width) / 2 + CPrintData::cxOffset;
  const int top = (data->m_nTextHeight - height) / 2 + CPrintData::cyOffset;
  if (StretchDIBits(dc->GetSafeHdc(), left, top, width, height, 0, 0, m_nWidth, m_nHeight, m_pBits, &m_Header,
                    DIB_RGB_COLORS, SRCCOPY) == 0)
    QN_PRINTER_RAISE(PRINTER_DIB_COPY, "OnPrint");
}

void CPrinterWindow::DoEndPrinting(CDC*, CPrintInfo*) {
  delete[] m_pBits;
  m_pBits = nullptr;
}

void CPrinterWindow::CopyToClipBoard(CWnd* other) const {
  if (other) other->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  CWnd* window = GetWindow();
  if (!window) QN_PRINTER_RAISE(PRINTER_NO_WND, "CopyToClipBoard");
  CClientDC clientDC(window);
  CRect rect;
  window->GetWindowRect(&rect);
  window->ScreenToClient(&rect);
  CDC memory;
  CBitmap bitmap;
  try {
    if (!memory.CreateCompatibleDC(&clientDC)) QN_PRINTER_RAISE(PRINTER_DC_CREATE, "CopyToClipBoard");
    if (!bitmap.CreateCompatibleBitmap(&clientDC, rect.Width(), rect.Height()))
      QN_PRINTER_RAISE(PRINTER_DBB_CREATE, "CopyToClipBoard");
    memory.SelectObject(&bitmap);
    if (!memory.Painter()) QN_PRINTER_RAISE(PRINTER_DC_SELECT, "CopyToClipBoard");
    if (!memory.BitBlt(0, 0, rect.Width(), rect.Height(), &clientDC, 0, 0, SRCCOPY))
      QN_PRINTER_RAISE(PRINTER_DBB_COPY, "CopyToClipBoard");
    memory.DeleteDC();  // before the clipboard takes the bitmap's pixels
    if (!OpenClipboard(window->m_hWnd)) QN_PRINTER_RAISE(PRINTER_CLIP_OPEN, "CopyToClipBoard");
    if (!EmptyClipboard()) {
      CloseClipboard();
      QN_PRINTER_RAISE(PRINTER_CLIP_RAZ, "CopyToClipBoard");
    }
    if (!SetClipboardData(CF_BITMAP, bitmap.m_hObject)) {
      CloseClipboard();
      QN_PRINTER_RAISE(PRINTER_CLIP_COPY, "CopyToClipBoard");
    }
    bitmap.Detach();  // the clipboard owns it now
    if (!CloseClipboard()) QN_PRINTER_RAISE(PRINTER_CLIP_CLOSE, "CopyToClipBoard");
  } catch (const CPrinterException&) {
    memory.DeleteDC();
    bitmap.DeleteObject();
    throw;
  }
}

}  // namespace QuorvNet::QNPrinter
