/*
 * Loads a picture from a file or from memory, keeps it as one opaque image and draws it stretched
 * into a given rectangle.
 */
#include "QNPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/path.h"

CQNPicture::CQNPicture() = default;
CQNPicture::~CQNPicture() = default;

BOOL CQNPicture::LoadPictureFile(const std::string& path) {
  ReleasePicture();
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  if (!in) return FALSE;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return FALSE;
  return LoadFromBuffer(bytes.data(), bytes.size());
}

BOOL CQNPicture::LoadFromBuffer(const void* bytes, size_t length) {
  // The old picture goes first, so a failed load leaves none and the draw and size calls then
  // return FALSE and 0 x 0.
  ReleasePicture();
  if (!bytes || length == 0) return FALSE;
  QByteArray data(static_cast<const char*>(bytes), static_cast<qsizetype>(length));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return FALSE;
  // RGB32 has no alpha channel, so the picture covers its whole rectangle when drawn.
  picture_ = std::make_unique<QImage>(image.convertToFormat(QImage::Format_RGB32));
  return TRUE;
}

BOOL CQNPicture::DrawPicture(CDC* dc, int x, int y, int width, int height) {
  if (!picture_ || !dc) return FALSE;
  QPainter* p = dc->Painter();
  if (!p) return FALSE;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(QRect(x, y, width, height), *picture_);
  return TRUE;
}

SIZE CQNPicture::GetSizeInPixels(CDC* dc) const {
  if (!picture_) return SIZE{0, 0};
  // The picture's size in hundredths of a millimetre, at the DC's resolution.
  auto himetric = [](int pixels, int dotsPerMeter) {
    // An image without a resolution counts as 3780 dots per metre, about 96 per inch.
    return std::llround(pixels * 100000.0 / (dotsPerMeter > 0 ? dotsPerMeter : 3780));
  };
  const long long w = himetric(picture_->width(), picture_->dotsPerMeterX());
  const long long h = himetric(picture_->height(), picture_->dotsPerMeterY());
  const int dx = dc ? dc->GetDeviceCaps(LOGPIXELSX) : 96, dy = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // An inch is 2540 units, and adding 1270 rounds to the nearest pixel. A picture 96 wide at 3780
  // gives 2540 units: 96 pixels at 96 dpi, 600 at 600 dpi.
  return SIZE{static_cast<LONG>((w * dx + 1270) / 2540), static_cast<LONG>((h * dy + 1270) / 2540)};
}

void CQNPicture::ReleasePicture() { picture_.reset(); }
