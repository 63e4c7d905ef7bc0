/*
 * Records drawing calls in an off-screen image and turns that image into an enhanced metafile
 * holding one raster. CreateEnhanced attaches a transparent canvas to the DC, drawing lands on it,
 * and CloseEnhanced detaches it, cuts out the frame or the drawn part and encodes that. A non-null
 * canvas_ means a recording is open: a second CreateEnhanced then fails, and CloseEnhanced without
 * one returns null.
 */
#include "platform/mfc/metafile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "platform/sjis.h"

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

CMetaFileDC::CMetaFileDC() = default;

CMetaFileDC::~CMetaFileDC() {
  // A recording still open is finished here, so a named file is still written; just the handle is
  // dropped.
  if (canvas_) DeleteEnhMetaFile(CloseEnhanced());
}

BOOL CMetaFileDC::CreateEnhanced(CDC* reference, const char* fileName, const RECT* bounds, const char* description) {
  if (canvas_) return FALSE;
  QSize size;
  if (reference && reference->Image() && !reference->Image()->isNull()) {
    size = reference->Image()->size();
  } else if (QGuiApplication::primaryScreen()) {
    size = QGuiApplication::primaryScreen()->geometry().size();
  }
  if (size.isEmpty()) size = QSize(1024, 768);
  dpiX_ = reference ? reference->GetDeviceCaps(LOGPIXELSX) : 96;
  dpiY_ = reference ? reference->GetDeviceCaps(LOGPIXELSY) : 96;
  framed_ = bounds != nullptr;
  if (bounds) {
    // Bounds are in hundredths of a millimetre, 2540 to the inch: right = 2540 at 96 dpi is pixel
    // 96, so the canvas must be at least 97 wide. The 64-bit product keeps large bounds from
    // overflowing.
    frame_ = RECTL{bounds->left, bounds->top, bounds->right, bounds->bottom};
    // The frame decides the picture's size.
    size = size.expandedTo(QSize(static_cast<int>(int64_t{bounds->right} * dpiX_ / 2540) + 1,
                                 static_cast<int>(int64_t{bounds->bottom} * dpiY_ / 2540) + 1));
  }
  // Transparent until drawn on: the drawn part is what the metafile holds.
  canvas_ = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
  canvas_->fill(Qt::transparent);
  AttachImage(canvas_.get());
  SetDeviceCaps(LOGPIXELSX, dpiX_);
  SetDeviceCaps(LOGPIXELSY, dpiY_);
  file_ = fileName ? fileName : "";
  description_ = description ? description : "";
  return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced() {
  if (!canvas_) return nullptr;
  // The DC must let go of the image before the local owner frees it on return.
  AttachImage(nullptr);
  std::unique_ptr<QImage> canvas = std::move(canvas_);
  QRect drawn;
  if (framed_) {
    drawn = QRect(QPoint(static_cast<int>(int64_t{frame_.left} * dpiX_ / 2540), static_cast<int>(int64_t{frame_.top} * dpiY_ / 2540)),
                  QPoint(static_cast<int>(int64_t{frame_.right} * dpiX_ / 2540), static_cast<int>(int64_t{frame_.bottom} * dpiY_ / 2540)));
  } else {
    // The box starts inside out, so the first pixel with any alpha sets all four edges. Pixels at
    // (3,5) and (10,7) give an inclusive box 8 wide and 3 high.
    int left = canvas->width(), top = canvas->height(), right = -1, bottom = -1;
    for (int y = 0; y < canvas->height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(canvas->constScanLine(y));
      for (int x = 0; x < canvas->width(); ++x)
        if (qAlpha(row[x])) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    }
    // Nothing drawn: the whole surface, blank.
    drawn = right < 0 ? canvas->rect() : QRect(QPoint(left, top), QPoint(right, bottom));
  }
  drawn = drawn.intersected(canvas->rect());
  if (drawn.isEmpty()) return nullptr;
  // RGB32 has no alpha, so undrawn pixels take the white filled in here.
  QImage picture(drawn.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, 0), *canvas, drawn);
  }
  platform::EmfRaster raster;
  raster.width = picture.width();
  raster.height = picture.height();
  // The raster borrows the picture's pixels, so picture must outlive the encoding.
  raster.pixels = picture.constBits();
  raster.stride = static_cast<int>(picture.bytesPerLine());
  raster.left = drawn.left();
  raster.top = drawn.top();
  raster.dpiX = dpiX_;
  raster.dpiY = dpiY_;
  raster.deviceWidth = canvas->width();
  raster.deviceHeight = canvas->height();
  raster.frame = framed_ ? &frame_ : nullptr;
  raster.description = platform::FromSjis(description_).toStdU16String();
  const std::vector<uint8_t> bytes = platform::EncodeRasterEmf(raster);
  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  // The caller owns the returned handle. With a file name it is the handle of the copy on disk,
  // and the one in memory is deleted.
  if (!metafile || file_.empty()) return metafile;
  HENHMETAFILE written = CopyEnhMetaFileA(metafile, file_.c_str());
  DeleteEnhMetaFile(metafile);
  return written;
}
