#pragma once
// Windows of the chart's small controls on Qt offscreen: a parent that
// records the messages its controls send, pictures of a window for a look.
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cursor.h"
#include "platform/win.h"

namespace ctrltest {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A plain top-level window that notes every message of the given numbers.
class Recorder : public CWnd {
 public:
  std::vector<UINT> watched;
  std::vector<Received> got;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    for (UINT w : watched)
      if (w == message) got.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int Count(UINT message) const {
    int n = 0;
    for (const Received& r : got) n += r.message == message;
    return n;
  }
};

// Serves what is posted to this thread's windows.
inline void Pump() {
  QApplication::processEvents();
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// The window as it shows on screen, child controls included.
inline QImage Picture(CWnd& wnd) {
  Pump();
  return wnd.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Writes the picture when QN_CTRL_PNG names a folder (for looking at it).
inline void Keep(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("QN_CTRL_PNG")) image.save(QString(dir) + "/" + name + ".png");
}

inline COLORREF Colour(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

inline CRect ScreenRect(const CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  return r;
}

// A window's rectangle in its parent's client coordinates.
inline CRect RectInParent(const CWnd& wnd) {
  CRect r = ScreenRect(wnd);
  wnd.GetParent()->ScreenToClient(&r);
  return r;
}

inline LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace ctrltest
