#pragma once
// Pictures of windows and their files: a window's image copied into a
// bitmap held by a memory device context, and the bitmap written as a BMP
// or JPEG file through QNImage. One object per process.
#include "platform/mfc/dc.h"
#include "platform/mfc/processlocal.h"
#include "platform/mfc/wnd.h"

class CPictureCapture : public CNoTrackObject {
 public:
  static CPictureCapture* Instance();
  ~CPictureCapture() override = default;

  // Sets rect to the window's screen rectangle, makes a bitmap of that size
  // compatible with the window's own device context (the whole window) and
  // a memory device context holding it, and copies the window's image into
  // it. The object the memory device context held before (which may be
  // none); nothing is copied, and the bitmap stays without a handle, when
  // either cannot be made.
  CGdiObject* CaptureWindowBitmap(CWnd* window, CDC* memory, CBitmap* bitmap, RECT* rect);
  // The bitmap as a device-independent image (through a device context of
  // the whole window) written to path; nonzero when written.
  int SaveWindowAsBmp(CWnd* window, CBitmap* bitmap, const char* path);
  int SaveWindowAsJpeg(CWnd* window, CBitmap* bitmap, const char* path);

 private:
  friend class CProcessLocal<CPictureCapture>;
  CPictureCapture() = default;
  template <typename Image>
  int Save(CWnd* window, CBitmap* bitmap, const char* path);
};
