// The chart library's eighteen cursors, drawn here and entered as cursor
// resources of the library when it loads. Each is a 32 x 32 picture on a
// transparent ground whose texts "HotX" and "HotY" name its hot spot.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <vector>

#include "QuorvChartWnd.h"
#include "platform/resource.h"

namespace {

using Shape = std::function<void(QPainter&)>;

// A resource id, the hot spot in pixels and the function that paints the picture. The hot spot
// must fit the drawing: 0, 0 for the arrow's tip and 15, 15 for pictures centred on the square.
struct CursorPicture {
  UINT id;
  int hotX, hotY;
  Shape draw;
};

QPen Ink(double width = 1, QColor colour = Qt::black) {
  return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// The plain arrow with its tip at (0, 0).
void Arrow(QPainter& p) {
  QPainterPath path;
  path.moveTo(0.5, 0.5);
  path.lineTo(0.5, 16.5);
  path.lineTo(4.5, 12.5);
  path.lineTo(7.5, 19.5);
  path.lineTo(10, 18.5);
  path.lineTo(7, 11.5);
  path.lineTo(12.5, 11.5);
  path.closeSubpath();
  p.setPen(Ink());
  p.setBrush(Qt::white);
  p.drawPath(path);
}

// x and y shift the whole drawing; the pencil's point lies at (x, y + 12). Cursor 14029 draws it
// at (0, 19), which puts the point at (0, 31), exactly its hot spot.
void Pencil(QPainter& p, double x, double y) {
  p.save();
  p.translate(x, y);
  p.setPen(Ink());
  p.setBrush(QColor(255, 220, 90));
  p.drawPolygon(QPolygonF({QPointF(0, 10), QPointF(8, 2), QPointF(10, 4), QPointF(2, 12)}));
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({QPointF(0, 10), QPointF(2, 12), QPointF(0, 12)}));
  p.restore();
}

// Leaves its pen set on the painter. Cursor 232 draws its extra stroke with that pen, while 708
// sets a wider one first.
void SmallCross(QPainter& p) {
  p.setPen(Ink());
  p.drawLine(QPointF(15.5, 8.5), QPointF(15.5, 22.5));
  p.drawLine(QPointF(8.5, 15.5), QPointF(22.5, 15.5));
}

// The shaft stops 3 short of both tips so that it ends inside the heads, which are 4 high. Bottom
// must lie well below top or the heads overlap.
void DoubleArrowV(QPainter& p, double x, double top, double bottom) {
  p.setPen(Ink());
  p.setBrush(Qt::black);
  p.drawLine(QPointF(x, top + 3), QPointF(x, bottom - 3));
  p.drawPolygon(QPolygonF({QPointF(x, top), QPointF(x - 3, top + 4), QPointF(x + 3, top + 4)}));
  p.drawPolygon(QPolygonF({QPointF(x, bottom), QPointF(x - 3, bottom - 4), QPointF(x + 3, bottom - 4)}));
}

// Drawn once with arrows up and down; for the other direction the painter is turned, which maps
// (x, y) to (32 - y, x). The upper tip at (15.5, 4) so becomes the right tip at (28, 15.5). Save
// and restore keep the turn from later drawing.
void SplitBar(QPainter& p, bool vertical) {
  p.save();
  if (!vertical) {
    p.translate(32, 0);
    p.rotate(90);
  }
  p.setPen(Ink());
  p.setBrush(Qt::black);
  p.drawRect(QRectF(5.5, 14.5, 21, 3));
  p.drawPolygon(QPolygonF({QPointF(15.5, 4), QPointF(11.5, 10), QPointF(19.5, 10)}));
  p.drawPolygon(QPolygonF({QPointF(15.5, 28), QPointF(11.5, 22), QPointF(19.5, 22)}));
  p.restore();
}

void FourWay(QPainter& p, double cx, double cy) {
  p.setPen(Ink());
  p.setBrush(Qt::black);
  p.drawLine(QPointF(cx - 6, cy), QPointF(cx + 6, cy));
  p.drawLine(QPointF(cx, cy - 6), QPointF(cx, cy + 6));
  p.drawPolygon(QPolygonF({QPointF(cx - 8, cy), QPointF(cx - 5, cy - 3), QPointF(cx - 5, cy + 3)}));
  p.drawPolygon(QPolygonF({QPointF(cx + 8, cy), QPointF(cx + 5, cy - 3), QPointF(cx + 5, cy + 3)}));
  p.drawPolygon(QPolygonF({QPointF(cx, cy - 8), QPointF(cx - 3, cy - 5), QPointF(cx + 3, cy - 5)}));
  p.drawPolygon(QPolygonF({QPointF(cx, cy + 8), QPointF(cx - 3, cy + 5), QPointF(cx + 3, cy + 5)}));
}

// The two squares share the edge at x = 21.5, so they read as one pair of colours beside the
// arrow.
void Palette(QPainter& p, QColor a, QColor b) {
  Arrow(p);
  p.setPen(Ink());
  p.setBrush(a);
  p.drawRect(QRectF(14.5, 16.5, 7, 7));
  p.setBrush(b);
  p.drawRect(QRectF(21.5, 16.5, 7, 7));
}

// Built on the first call, which comes from the constructor of g_chartCursors. As the list is
// complete before that object is, it is destroyed after it, so the object's destructor can still
// walk the list.
const std::vector<CursorPicture>& Pictures() {
  static const std::vector<CursorPicture> pictures = {
      {14016, 0, 0, Arrow},
      {14059, 0, 0,
       [](QPainter& p) {
         Arrow(p);
         p.setPen(Ink());
         p.drawLine(QPointF(16.5, 18.5), QPointF(24.5, 18.5));
         p.drawLine(QPointF(20.5, 14.5), QPointF(20.5, 22.5));
       }},
      {231, 0, 0, [](QPainter& p) { Arrow(p), Pencil(p, 14, 14); }},
      {14034, 0, 0,
       [](QPainter& p) {
         Arrow(p), Pencil(p, 14, 14);
         p.setPen(Ink(2));
         p.drawLine(QPointF(24, 4), QPointF(24, 12));
         p.drawLine(QPointF(20, 8), QPointF(28, 8));
       }},
      {710, 0, 0, [](QPainter& p) { Arrow(p), Pencil(p, 14, 14), DoubleArrowV(p, 27.5, 12, 30); }},
      {232, 15, 15,
       [](QPainter& p) {
         SmallCross(p);
         p.drawLine(QPointF(18.5, 12.5), QPointF(24.5, 6.5));
       }},
      {708, 15, 15,
       [](QPainter& p) {
         SmallCross(p);
         p.setPen(Ink(2));
         p.drawLine(QPointF(19, 21), QPointF(27, 21));
       }},
      {14017, 15, 15,
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(Ink(3, QColor(200, 0, 0)));
         p.setBrush(Qt::white);
         p.drawEllipse(QPointF(15.5, 15.5), 10, 10);
         p.drawLine(QPointF(8.5, 8.5), QPointF(22.5, 22.5));
       }},
      {14018, 0, 0, [](QPainter& p) { Arrow(p), FourWay(p, 21.5, 21.5); }},
      {30981, 15, 15, [](QPainter& p) { SplitBar(p, true); }},
      {30980, 15, 15, [](QPainter& p) { SplitBar(p, false); }},
      {234, 15, 15,
       [](QPainter& p) {
         p.setPen(Ink());
         p.drawLine(QPointF(15.5, 2.5), QPointF(15.5, 28.5));
         p.drawLine(QPointF(2.5, 15.5), QPointF(28.5, 15.5));
         p.setBrush(QColor(255, 224, 189));
         p.drawRoundedRect(QRectF(18.5, 18.5, 9, 10), 3, 3);
         p.drawRect(QRectF(19.5, 13.5, 2, 6));
       }},
      {14023, 0, 0,
       [](QPainter& p) {
         p.setPen(Ink(2));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3, 3, 26, 26));
       }},
      {14028, 15, 15,
       [](QPainter& p) {
         DoubleArrowV(p, 11.5, 3, 29);
         DoubleArrowV(p, 20.5, 3, 29);
       }},
      {14029, 0, 31, [](QPainter& p) { Pencil(p, 0, 19); }},
      {14058, 0, 0,
       [](QPainter& p) {
         Arrow(p);
         // The letter A in strokes (no font exists before the application).
         p.setPen(Ink(2));
         p.drawLine(QPointF(15, 29), QPointF(20.5, 15));
         p.drawLine(QPointF(20.5, 15), QPointF(26, 29));
         p.drawLine(QPointF(17.5, 24), QPointF(23.5, 24));
       }},
      {14033, 0, 0, [](QPainter& p) { Palette(p, QColor(220, 0, 0), QColor(0, 90, 220)); }},
      {14045, 0, 0, [](QPainter& p) { Palette(p, QColor(0, 170, 0), QColor(250, 200, 0)); }},
  };
  return pictures;
}

QByteArray PngOf(const CursorPicture& c) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is given its texts and saved; an image
    // should not be saved while a painter is still active on it.
    QPainter p(&image);
    c.draw(p);
  }
  // A PNG has no field for a hot spot, so it travels as two text entries, written as decimal
  // numbers.
  image.setText("HotX", QString::number(c.hotX));
  image.setText("HotY", QString::number(c.hotY));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Owns the PNG data for as long as the cursors are registered, since RegisterResource gets a
// pointer into it. The destructor's body runs before the member is freed, so the entries are gone
// before their bytes are.
struct ChartCursors {
  std::vector<QByteArray> bytes;
  ChartCursors() {
    bytes.reserve(Pictures().size());
    for (const CursorPicture& c : Pictures()) {
      bytes.push_back(PngOf(c));
      platform::RegisterResource("QuorvChartWnd", "CURSOR", static_cast<int>(c.id), bytes.back().constData(),
                                 static_cast<size_t>(bytes.back().size()));
    }
  }
  ~ChartCursors() {
    for (const CursorPicture& c : Pictures()) platform::UnregisterResource("QuorvChartWnd", "CURSOR", static_cast<int>(c.id));
  }
};
// The one instance: its construction enters the cursors when the library loads, before any window
// can ask for one, and its destruction takes them out at unload.
const ChartCursors g_chartCursors;

}  // namespace

// The ids come in the order of the picture table, which differs from the loading order in
// QNLoadChartCursors. A new cursor needs an entry in both, or QNChartCursor will not find it.
const std::vector<UINT>& QNChartCursorIds() {
  static const std::vector<UINT> ids = [] {
    std::vector<UINT> out;
    for (const CursorPicture& c : Pictures()) out.push_back(c.id);
    return out;
  }();
  return ids;
}

const std::vector<std::pair<UINT, HCURSOR>>& QNLoadChartCursors() {
  // The order in which the first chart window loads them; 30980 and 30981
  // are the split-bar cursors of the window library's splitters.
  static constexpr UINT kOrder[] = {14016, 14059, 231,   710,   14034, 232,   708,   14017, 14018,
                                    30981, 30980, 234,   14023, 14028, 14029, 14058, 14033, 14045};
  // The table lies in the shared state, so the first call fills it and later calls return it as it
  // is. A handle that failed to load stays in the table as it came and is not tried again.
  std::vector<std::pair<UINT, HCURSOR>>& table = SharedChartState().vCursors;
  if (table.empty())
    for (UINT id : kOrder) table.emplace_back(id, LoadCursor("QuorvChartWnd", MAKEINTRESOURCE(id)));
  return table;
}

HCURSOR QNChartCursor(UINT id) {
  // Chosen on every mouse move: a look-up in the shared table.
  for (const auto& [tableId, cursor] : QNLoadChartCursors())
    if (tableId == id) return cursor;
  // An id outside the table gives a null handle, which SetCursor takes as no cursor at all.
  return nullptr;
}
