// The board library's drawn pictures, entered as its resources when it
// loads: the drag cursors of a page (icons 2037 columns, 2038 rows: 32 x 32
// on a transparent ground, their hot spot the centre) and the sheets of
// the print setup dialog (bitmaps 2047 portrait, 2046 landscape, on the
// dialog's face colour).
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <vector>

#include "QuoteModel.h"
#include "platform/resource.h"

namespace {

struct Picture {
  const char* type;  // "ICON" (PNG bytes) or "BITMAP" (BMP bytes)
  int id;
  int width, height;
  std::function<void(QPainter&)> draw;
};

const QColor kFace(239, 239, 239);

QPen Ink(QColor colour = Qt::black, double width = 1) {
  return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// A double arrow across the centre of a 32 x 32 picture, along x (columns)
// or y (rows), over the bar of the dragged block: black on a white rim so
// that it shows on the grid's cells and on its grey headers alike.
void DragArrows(QPainter& p, bool columns) {
  if (!columns) {
    p.translate(32, 0);
    p.rotate(90);
  }
  QPainterPath bar;
  bar.addRect(QRectF(12.5, 6.5, 7, 19));
  QPainterPath arrows;
  arrows.moveTo(1.5, 16);
  arrows.lineTo(8.5, 9.5);
  arrows.lineTo(8.5, 22.5);
  arrows.closeSubpath();
  arrows.moveTo(30.5, 16);
  arrows.lineTo(23.5, 9.5);
  arrows.lineTo(23.5, 22.5);
  arrows.closeSubpath();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Ink(Qt::white, 3));
  p.setBrush(Qt::white);
  p.drawPath(bar);
  p.drawPath(arrows);
  p.setPen(Ink());
  p.setBrush(QColor(0, 0, 128));
  p.drawPath(bar);
  p.setBrush(Qt::black);
  p.drawPath(arrows);
  // The bar's lines: the cells of the dragged column (row).
  p.setPen(Ink(Qt::white));
  for (double y : {12.5, 19.5}) p.drawLine(QPointF(13.5, y), QPointF(18.5, y));
}

// A sheet of paper with a turned corner and lines of print, inside `r`.
void Sheet(QPainter& p, QRectF r) {
  const double fold = std::min(r.width(), r.height()) / 4;
  QPainterPath sheet;
  sheet.moveTo(r.left(), r.top());
  sheet.lineTo(r.right() - fold, r.top());
  sheet.lineTo(r.right(), r.top() + fold);
  sheet.lineTo(r.right(), r.bottom());
  sheet.lineTo(r.left(), r.bottom());
  sheet.closeSubpath();
  p.setPen(Ink());
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.setBrush(QColor(200, 200, 200));
  p.drawPolygon(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                           QPointF(r.right(), r.top() + fold)}));
  p.setPen(Ink(QColor(0, 0, 160)));
  for (double y = r.top() + fold + 3; y < r.bottom() - 2; y += 3)
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> pictures = {
      {"ICON", kQuoteColumnDragIcon, 32, 32, [](QPainter& p) { DragArrows(p, true); }},
      {"ICON", kQuoteRowDragIcon, 32, 32, [](QPainter& p) { DragArrows(p, false); }},
      {"BITMAP", kQuotePortraitSheet, 26, 40, [](QPainter& p) { Sheet(p, QRectF(3.5, 2.5, 19, 35)); }},
      {"BITMAP", kQuoteLandscapeSheet, 33, 33, [](QPainter& p) { Sheet(p, QRectF(1.5, 7.5, 29, 19)); }},
  };
  return pictures;
}

QByteArray BytesOf(const Picture& picture) {
  const bool icon = std::string_view(picture.type) == "ICON";
  QImage image(picture.width, picture.height, icon ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(icon ? QColor(Qt::transparent) : kFace);
  {
    QPainter p(&image);
    picture.draw(p);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, icon ? "PNG" : "BMP");
  return bytes;
}

struct QuotePictures {
  std::vector<QByteArray> bytes;
  QuotePictures() {
    bytes.reserve(Pictures().size());
    for (const Picture& picture : Pictures()) {
      bytes.push_back(BytesOf(picture));
      platform::RegisterResource("QTQuote", picture.type, picture.id, bytes.back().constData(),
                                 static_cast<size_t>(bytes.back().size()));
    }
  }
  ~QuotePictures() {
    for (const Picture& picture : Pictures()) platform::UnregisterResource("QTQuote", picture.type, picture.id);
  }
};
const QuotePictures g_quotePictures;

}  // namespace
