// The pictures of the chart's small controls, drawn here and entered as
// bitmap resources of the library when it loads: the tool-bar strip's
// images (bitmap 14057: seven 16 x 16 images side by side) and the
// pictograms of the picker (bitmap 6078: 16 x 16 pictures side by side).
// Both stand on magenta, the colour their image lists mask.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <vector>

#include "QNControlBitmaps.h"
#include "platform/resource.h"

namespace {

using Painter = std::function<void(QPainter&)>;

// No antialiasing is switched on, so an outline does not blend with this colour and every pixel a
// picture leaves untouched keeps the exact mask value.
constexpr QRgb kMagenta = 0xFFFF00FF;

// Paints the cells side by side and returns the strip as a complete BMP file in memory. Cell i has
// its origin at x = 16 * i, so the seven tool-bar images give a strip 112 pixels wide and the last
// one starts at 96. No clipping is set: a painter must keep inside its own 16 x 16 square or it
// draws into its neighbour.
QByteArray BmpOf(const std::vector<Painter>& cells) {
  QImage strip(16 * static_cast<int>(cells.size()), 16, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the strip has to be filled before anything is drawn.
  strip.fill(kMagenta);
  {
    // The painter lives in its own block so that it has finished with the strip before the image
    // is saved.
    QPainter p(&strip);
    for (size_t i = 0; i < cells.size(); ++i) {
      // Saving and restoring undoes the shift as well as the pen and brush. The circle, square and
      // triangle set no brush and come out hollow only because the brush of the picture before
      // them is dropped here.
      p.save();
      p.translate(16.0 * static_cast<double>(i), 0);
      cells[i](p);
      p.restore();
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  strip.save(&buffer, "BMP");
  return bytes;
}

// Mitred joins keep the corners of thick outlines, such as the triangle's, pointed.
QPen Pen(QColor c, double w = 1) { return QPen(c, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

// The horizontal bar is drawn for both variants and the vertical one only for plus, so one drawing
// gives the plus and the minus lens. The lens is filled with white; without a brush it would stay
// magenta and be masked out.
void Magnifier(QPainter& p, bool plus) {
  p.setPen(Pen(Qt::black));
  p.setBrush(Qt::white);
  p.drawEllipse(QRect(1, 1, 9, 9));
  p.setPen(Pen(Qt::black, 2));
  p.drawLine(9, 9, 14, 14);
  p.setPen(Pen(Qt::black));
  p.drawLine(3, 5, 8, 5);
  if (plus) p.drawLine(5, 3, 5, 8);
}

// A triangular head and a 6 x 4 shaft that meet at x = 8. With no pen the shapes are pure fills:
// the left arrow has its tip at x = 2 and its shaft on columns 8 to 13, the right one is turned
// the other way round.
void Arrow(QPainter& p, bool left) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 128));
  const QPolygon head = left ? QPolygon({QPoint(2, 8), QPoint(8, 2), QPoint(8, 14)})
                             : QPolygon({QPoint(14, 8), QPoint(8, 2), QPoint(8, 14)});
  p.drawPolygon(head);
  p.drawRect(left ? QRect(8, 6, 6, 4) : QRect(2, 6, 6, 4));
}

// Two axes with arrow tips and a turning arrow: the axes follow new data.
void AutoAxes(QPainter& p) {
  p.setPen(Pen(Qt::black));
  p.drawLine(2, 1, 2, 13);
  p.drawLine(2, 13, 14, 13);
  p.drawLine(1, 3, 2, 1), p.drawLine(3, 3, 2, 1);
  p.drawLine(12, 12, 14, 13), p.drawLine(12, 14, 14, 13);
  p.setPen(Pen(QColor(0, 128, 0)));
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this one
  // runs from 30 to 300 degrees, leaving the gap on the right side.
  p.drawArc(QRect(5, 3, 7, 7), 30 * 16, 270 * 16);
  p.setBrush(QColor(0, 128, 0));
  p.drawPolygon(QPolygon({QPoint(10, 2), QPoint(13, 4), QPoint(10, 6)}));
}

// The position in this list is the image's index in bitmap 14057: 0 is the lens with the plus, 6
// the axes. An image inserted in the middle shifts the indices after it. The list is built on the
// first call, so it is ready when g_controlBitmaps asks for it during static initialisation.
const std::vector<Painter>& ToolBarImages() {
  static const std::vector<Painter> images = {
      [](QPainter& p) { Magnifier(p, true); },
      [](QPainter& p) { Magnifier(p, false); },
      [](QPainter& p) { Arrow(p, true); },
      [](QPainter& p) { Arrow(p, false); },
      [](QPainter& p) {  // cross-hair
        p.setPen(Pen(Qt::black));
        p.drawLine(8, 1, 8, 14), p.drawLine(1, 8, 14, 8);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(4, 4, 8, 8));
      },
      [](QPainter& p) {  // grid
        p.setPen(Pen(QColor(96, 96, 96)));
        // k takes the values 2, 6, 10 and 14, which gives four lines in each direction.
        for (int k = 2; k <= 14; k += 4) p.drawLine(k, 2, k, 14), p.drawLine(2, k, 14, k);
      },
      AutoAxes,
  };
  return images;
}

// A round face, smiling or sad.
void Face(QPainter& p, QColor colour, bool smiling) {
  p.setPen(Pen(Qt::black));
  p.setBrush(colour);
  p.drawEllipse(QRect(1, 1, 13, 13));
  p.drawPoint(5, 5), p.drawPoint(10, 5);
  p.setBrush(Qt::NoBrush);
  // Both mouths span 140 degrees. The smile runs from 200 to 340 degrees through the bottom of its
  // ellipse, the sad mouth from 20 to 160 through the top, in a box set 4 pixels lower.
  if (smiling)
    p.drawArc(QRect(4, 5, 8, 6), 200 * 16, 140 * 16);
  else
    p.drawArc(QRect(4, 9, 8, 6), 20 * 16, 140 * 16);
}

// Corners alternate between the outer radius r1 and the inner radius r2, so a star of n points has
// 2 * n corners. The angle starts at -90 degrees, which is straight up because y grows downwards.
// For Star(8, 8.5, 7.5, 3, 5) the first corner is (8, 1) and each next one is 36 degrees further
// on.
QPolygonF Star(double cx, double cy, double r1, double r2, int points) {
  QPolygonF s;
  for (int i = 0; i < points * 2; ++i) {
    const double a = M_PI / points * i - M_PI / 2, r = i % 2 ? r2 : r1;
    s << QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return s;
}

// As with the tool-bar images, the position in the list is the picture's index in its bitmap, and
// it is also the index the picker sends to the chart. Append new pictures at the end to keep the
// existing indices.
const std::vector<Painter>& Pictograms() {
  static const std::vector<Painter> pictures = {
      [](QPainter& p) { Face(p, QColor(255, 220, 0), true); },
      [](QPainter& p) { Face(p, QColor(120, 170, 255), false); },
      [](QPainter& p) {  // star
        p.setPen(Pen(QColor(160, 110, 0)));
        p.setBrush(QColor(255, 200, 0));
        p.drawPolygon(Star(8, 8.5, 7.5, 3, 5));
      },
      [](QPainter& p) {  // heart
        QPainterPath h;
        // Two mirrored curves run from the lower tip to the notch at (8, 4) and back. Their
        // control points lie outside the cell, at x = -2 and 18, but the curves themselves stay
        // between about 2 and 14.
        h.moveTo(8, 14);
        h.cubicTo(-2, 7, 3, -1, 8, 4);
        h.cubicTo(13, -1, 18, 7, 8, 14);
        p.fillPath(h, QColor(220, 0, 40));
      },
      [](QPainter& p) {  // up arrow
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 0, 0));
        p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 8), QPoint(11, 8), QPoint(11, 15), QPoint(5, 15),
                                QPoint(5, 8), QPoint(1, 8)}));
      },
      [](QPainter& p) {  // down arrow
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 220));
        p.drawPolygon(QPolygon({QPoint(8, 15), QPoint(15, 8), QPoint(11, 8), QPoint(11, 1), QPoint(5, 1),
                                QPoint(5, 8), QPoint(1, 8)}));
      },
      [](QPainter& p) {  // check mark
        p.setPen(Pen(QColor(0, 150, 0), 3));
        p.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 12), QPoint(14, 3)}));
      },
      [](QPainter& p) {  // cross
        p.setPen(Pen(QColor(200, 0, 0), 3));
        p.drawLine(3, 3, 13, 13), p.drawLine(13, 3, 3, 13);
      },
      [](QPainter& p) {  // exclamation mark
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 128, 0));
        p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 14), QPoint(1, 14)}));
        p.setBrush(Qt::black);
        p.drawRect(7, 5, 2, 5), p.drawRect(7, 11, 2, 2);
      },
      [](QPainter& p) {  // flag
        p.setPen(Pen(Qt::black));
        p.drawLine(3, 1, 3, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 0, 0));
        p.drawRect(4, 2, 10, 6);
      },
      [](QPainter& p) {  // sun
        p.setPen(Pen(QColor(255, 140, 0)));
        // Eight rays, 45 degrees apart, reach from radius 5 to 7.5; the disc drawn afterwards has
        // radius 3.5, so a gap stays between them.
        for (int i = 0; i < 8; ++i) {
          const double a = M_PI / 4 * i;
          p.drawLine(QPointF(8 + 5 * std::cos(a), 8 + 5 * std::sin(a)), QPointF(8 + 7.5 * std::cos(a), 8 + 7.5 * std::sin(a)));
        }
        p.setBrush(QColor(255, 200, 0));
        p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
      },
      [](QPainter& p) {  // cloud
        p.setPen(Pen(QColor(110, 110, 110)));
        p.setBrush(QColor(225, 225, 225));
        QPainterPath c;
        c.addEllipse(QPointF(5, 10), 4, 3.5);
        c.addEllipse(QPointF(9, 7), 4.5, 4.5);
        c.addEllipse(QPointF(12, 10), 3.5, 3.5);
        // Merging the three ellipses leaves one outer outline. Unmerged, the pen would also trace
        // the arcs inside the cloud, and the path's odd-even fill would leave holes where two
        // ellipses overlap.
        p.drawPath(c.simplified());
      },
      [](QPainter& p) {  // lightning
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 200, 0));
        p.drawPolygon(QPolygon({QPoint(9, 0), QPoint(3, 9), QPoint(7, 9), QPoint(5, 15), QPoint(13, 5),
                                QPoint(9, 5), QPoint(11, 0)}));
      },
      [](QPainter& p) {  // circle
        p.setPen(Pen(QColor(0, 100, 200), 2));
        p.drawEllipse(QPointF(8, 8), 6, 6);
      },
      [](QPainter& p) {  // square
        p.setPen(Pen(QColor(0, 120, 0), 2));
        p.drawRect(3, 3, 10, 10);
      },
      [](QPainter& p) {  // triangle
        p.setPen(Pen(QColor(150, 0, 150), 2));
        p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 13), QPoint(2, 13)}));
      },
      [](QPainter& p) {  // diamond
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 160, 160));
        p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 8), QPoint(8, 15), QPoint(1, 8)}));
      },
      [](QPainter& p) {  // coin
        p.setPen(Pen(QColor(150, 110, 0)));
        p.setBrush(QColor(240, 190, 40));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.drawLine(QPointF(8, 4), QPointF(8, 12));
      },
      [](QPainter& p) {  // bell
        p.setPen(Pen(QColor(120, 90, 0)));
        p.setBrush(QColor(230, 180, 30));
        QPainterPath b;
        b.moveTo(2, 12);
        b.cubicTo(5, 10, 3, 2, 8, 2);
        b.cubicTo(13, 2, 11, 10, 14, 12);
        b.closeSubpath();
        p.drawPath(b);
        p.drawEllipse(QPointF(8, 13.5), 1.5, 1.5);
      },
      [](QPainter& p) {  // pin
        p.setPen(Pen(Qt::black));
        p.drawLine(QPointF(8, 8), QPointF(8, 15));
        p.setBrush(QColor(230, 0, 0));
        p.drawEllipse(QPointF(8, 5), 4, 4);
      },
  };
  return pictures;
}

// Ties the registration to the lifetime of the image data. Both arrays are filled before the
// constructor body passes their addresses on, and the destructor body unregisters them before the
// members are freed, so a registered address does not outlive its bytes.
struct ControlBitmaps {
  QByteArray toolBar = BmpOf(ToolBarImages());
  QByteArray pictograms = BmpOf(Pictograms());
  ControlBitmaps() {
    platform::RegisterResource("QuorvChartWnd", "BITMAP", QN_IDB_TOOLBAR_IMAGES, toolBar.constData(),
                               static_cast<size_t>(toolBar.size()));
    platform::RegisterResource("QuorvChartWnd", "BITMAP", QN_IDB_PICTOGRAMS, pictograms.constData(),
                               static_cast<size_t>(pictograms.size()));
  }
  ~ControlBitmaps() {
    platform::UnregisterResource("QuorvChartWnd", "BITMAP", QN_IDB_TOOLBAR_IMAGES);
    platform::UnregisterResource("QuorvChartWnd", "BITMAP", QN_IDB_PICTOGRAMS);
  }
};
// Construction happens during static initialisation, possibly before a QGuiApplication exists. The
// pictures therefore have to stay plain shapes on a QImage: text or pixmaps would need the
// application object.
const ControlBitmaps g_controlBitmaps;

}  // namespace

// Taken from the list the bitmap is painted from, so the count and the strip's width agree: 20
// pictures, 320 pixels.
int QNPictogramCount() { return static_cast<int>(Pictograms().size()); }
