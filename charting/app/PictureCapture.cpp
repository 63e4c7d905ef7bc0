// Window pictures and their BMP and JPEG files.
#include "PictureCapture.h"

#include "QNImage.h"

CPictureCapture* CPictureCapture::Instance() {
  static CProcessLocal<CPictureCapture> capture;
  return capture.GetData();
}

CGdiObject* CPictureCapture::CaptureWindowBitmap(CWnd* window, CDC* memory, CBitmap* bitmap, RECT* rect) {
  if (!window || !window->m_hWnd || !memory || !bitmap || !rect) return nullptr;
  window->GetWindowRect(rect);
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return nullptr;
  CWindowDC source(window);
  if (!bitmap->CreateCompatibleBitmap(&source, width, height)) return nullptr;
  if (!memory->GetSafeHdc() && !memory->CreateCompatibleDC(&source)) {
    bitmap->DeleteObject();
    return nullptr;
  }
  CGdiObject* previous = memory->SelectObject(bitmap);
  memory->BitBlt(0, 0, width, height, &source, 0, 0, SRCCOPY);
  return previous;
}

template <typename Image>
int CPictureCapture::Save(CWnd* window, CBitmap* bitmap, const char* path) {
  if (!window || !bitmap || !bitmap->GetSafeHandle() || !path) return 0;
  CWindowDC dc(window);
  Image image;
  if (!image.CreateFromBitmap(&dc, bitmap)) return 0;
  return image.SaveImage(path) ? 1 : 0;
}

int CPictureCapture::SaveWindowAsBmp(CWnd* window, CBitmap* bitmap, const char* path) {
  return Save<QuorvNet::QNImage::CQNDib>(window, bitmap, path);
}

int CPictureCapture::SaveWindowAsJpeg(CWnd* window, CBitmap* bitmap, const char* path) {
  return Save<QuorvNet::QNImage::CQNJpeg>(window, bitmap, path);
}
