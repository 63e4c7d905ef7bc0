#pragma once
// Pictures of windows and their files: a window's image copied into a
// bitmap held by a memory device context, and the bitmap written as a BMP
// or JPEG file through QNImage.
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

class CScreenCapture {
 public:
  static CScreenCapture* Instance();

  // Sets rect to the window's screen rectangle, makes a bitmap of that size
  // compatible with the window's own device context (the whole window) and
  // a memory device context holding it, and copies the window's image into
  // it. The bitmap the memory device context held before (which may be
  // none); nothing is copied, and the bitmap stays without a handle, when
  // either cannot be made.
  CGdiObject* CaptureWindow(CWnd* window, CDC* memory, CBitmap* bitmap, RECT* rect);
  // The bitmap as a device-independent image (through a device context of
  // window) written to path; nonzero when written.
  int SaveAsBmp(CWnd* window, CBitmap* bitmap, const char* path);
  int SaveAsJpeg(CWnd* window, CBitmap* bitmap, const char* path);

 private:
  CScreenCapture() = default;
  template <typename Image>
  int Save(CWnd* window, CBitmap* bitmap, const char* path);
};
