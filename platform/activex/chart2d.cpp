// Flat charts of the chart control: the plot mapping (where the plot sits
// and the ranges of its axes), the zoom, and the plot on Qt Charts that
// paints lines, bars, areas and points with their axes, titles and legend
// and gives the series their value/pixel conversions.
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/activex/chart.h"
#include "platform/sjis.h"

namespace platform::activex {

bool IsFlatChart(const ChartControl& chart) {
  if (chart.SeriesCount() == 0) return false;
  for (LONG i = 0; i < chart.SeriesCount(); ++i) {
    const LONG kind = chart.Series(i)->kind;
    if (kind == kChartSurface || kind == kChartContour || kind == kChartPoint3D) return false;
  }
  return true;
}

namespace {

QColor Colour(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QColor PointColour(const ChartSeriesModel& s, const ChartPoint& p) {
  return Colour(p.colour == kChartNoColour ? s.colour : p.colour);
}

// A step of 1, 2 or 5 times a power of ten giving about `count` steps.
double NiceStep(double span, int count) {
  if (!(span > 0)) return 1;
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power * (1 + 1e-9)) return m * power;
  return 10 * power;
}

// The range widened to whole steps; a single value gets one step around it.
void NiceRange(double& lo, double& hi, int count) {
  if (hi - lo < 1e-12) {
    const double d = std::fabs(lo) > 1e-12 ? std::fabs(lo) * 0.1 : 1.0;
    lo -= d;
    hi += d;
  }
  const double step = NiceStep(hi - lo, count);
  lo = std::floor(lo / step + 1e-9) * step;
  hi = std::ceil(hi / step - 1e-9) * step;
}

QString Number(double v) { return QString::fromStdString(ChartNumber(v)); }

QFont FontOf(const ChartFontSpec& spec, int points, bool bold = false) {
  QFont f = spec.name.empty() ? QFont() : QFont(platform::FromSjis(spec.name));
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

// The point size of the axes' titles and labels.
constexpr int kAxisPoints = 8;

QFont TitleFont(const ChartAxisModel* axis) { return FontOf(axis ? axis->titleFont : ChartFontSpec(), kAxisPoints); }
QFont LabelFont(const ChartAxisModel* axis) { return FontOf(axis ? axis->labelFont : ChartFontSpec(), kAxisPoints); }

// The labels of a value axis: a number at every whole step of lo..hi.
std::vector<std::pair<double, QString>> ValueLabels(double lo, double hi) {
  const double step = NiceStep(hi - lo, 6);
  std::vector<std::pair<double, QString>> labels;
  for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-6; v += step) labels.emplace_back(v, Number(v));
  return labels;
}

// Across a value axis, from the plot's edge outward, measured with the
// axis's fonts: the tick and the gap before the labels, the widest label,
// the gap before the title, the title (drawn turned: its line height
// across) and the room left outside it.
struct AxisRoom {
  static constexpr int kBeforeLabels = 8, kBeforeTitle = 6, kOutside = 6;
  int labels = 0;  // the widest label's width
  int title = 0;   // the title's line height; 0 without a title
  int TitleFrom() const { return kBeforeLabels + labels + kBeforeTitle; }
  int Total() const { return title > 0 ? TitleFrom() + title + kOutside : kBeforeLabels + labels + kOutside; }
};

AxisRoom RoomOf(const ChartAxisModel* axis, double lo, double hi) {
  AxisRoom room;
  const QFontMetrics labels(LabelFont(axis));
  for (const auto& label : ValueLabels(lo, hi)) room.labels = std::max(room.labels, labels.horizontalAdvance(label.second));
  if (axis && !axis->title.empty()) room.title = QFontMetrics(TitleFont(axis)).height();
  return room;
}

bool HasRightAxis(const ChartControl& chart) {
  for (LONG i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeriesModel* s = chart.Series(i);
    if (s->active && s->verticalAxis == 1 && !s->points.empty()) return true;
  }
  return false;
}

// Legend entries: active series with points that are meant for the legend.
std::vector<const ChartSeriesModel*> LegendEntries(const ChartControl& chart) {
  std::vector<const ChartSeriesModel*> entries;
  if (!chart.GetLegendVisible()) return entries;
  for (LONG i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeriesModel* s = chart.Series(i);
    if (s->active && s->showInLegend && s->kind != kChartCandle) entries.push_back(s);
  }
  return entries;
}

// Per x of the stacked bars: the sums above and below zero so far.
struct Stack {
  std::map<double, double> up, down;
  double Base(double x, double y) const {
    const auto& m = y >= 0 ? up : down;
    auto it = m.find(x);
    return it == m.end() ? 0.0 : it->second;
  }
  void Add(double x, double y) { (y >= 0 ? up : down)[x] += y; }
};

// The distance between neighbouring x values of a series (1 when fewer
// than two points).
double Spacing(const ChartSeriesModel& s) {
  std::vector<double> xs;
  for (const ChartPoint& p : s.points) xs.push_back(p.x);
  std::sort(xs.begin(), xs.end());
  double best = 0;
  for (std::size_t i = 1; i < xs.size(); ++i) {
    const double d = xs[i] - xs[i - 1];
    if (d > 1e-12 && (best == 0 || d < best)) best = d;
  }
  return best > 0 ? best : 1.0;
}

}  // namespace

double ChartMapping::X(double v) const {
  const double w = right - left - 2 * xPad;
  return left + xPad + (xHi > xLo ? (v - xLo) / (xHi - xLo) * w : w / 2);
}

double ChartMapping::Y(double v, int axis) const {
  const int a = axis == 1 ? 1 : 0;
  const double h = bottom - top - 2 * yPad;
  return bottom - yPad - (yHi[a] > yLo[a] ? (v - yLo[a]) / (yHi[a] - yLo[a]) * h : h / 2);
}

double ChartMapping::XValue(double pixel) const {
  const double w = right - left - 2 * xPad;
  if (!(w > 0) || !(xHi > xLo)) return xLo;
  return xLo + (pixel - left - xPad) / w * (xHi - xLo);
}

double ChartMapping::YValue(double pixel, int axis) const {
  const int a = axis == 1 ? 1 : 0;
  const double h = bottom - top - 2 * yPad;
  if (!(h > 0) || !(yHi[a] > yLo[a])) return yLo[a];
  return yLo[a] + (bottom - yPad - pixel) / h * (yHi[a] - yLo[a]);
}

ChartMapping ChartControl::Mapping() const { return MappingAt(width_, height_); }

void ChartControl::UndoZoom() {
  content_.zoom.on = false;
  zoomDragging_ = false;
  Repaint();
}

void ChartControl::ZoomPress(LONG button, int x, int y) {
  if (zoomButton_ == 0 || button != zoomButton_) return;
  zoomDragging_ = true;
  zoomFromX_ = zoomToX_ = x;
  zoomFromY_ = zoomToY_ = y;
}

void ChartControl::ZoomMove(int x, int y) {
  if (!zoomDragging_) return;
  zoomToX_ = x;
  zoomToY_ = y;
  Repaint();
}

void ChartControl::ZoomRelease(LONG button, int x, int y) {
  if (!zoomDragging_ || button != zoomButton_) return;
  zoomDragging_ = false;
  zoomToX_ = x;
  zoomToY_ = y;
  const int dx = zoomToX_ - zoomFromX_, dy = zoomToY_ - zoomFromY_;
  if (dx < 0 || dy < 0) {
    // Toward the upper left: all the values again.
    UndoZoom();
    return;
  }
  // A click, or a line without height or width, zooms nothing.
  if (dx < 2 || dy < 2 || !IsFlatChart(*this)) {
    Repaint();
    return;
  }
  const ChartMapping m = Mapping();
  auto clampX = [&](int v) { return std::clamp(v, m.left, m.right); };
  auto clampY = [&](int v) { return std::clamp(v, m.top, m.bottom); };
  const int left = clampX(zoomFromX_), right = clampX(zoomToX_), top = clampY(zoomFromY_), bottom = clampY(zoomToY_);
  if (right - left < 2 || bottom - top < 2) {
    Repaint();
    return;
  }
  Zoom z;
  z.on = true;
  z.xLo = XOfPixel(left);
  z.xHi = XOfPixel(right);
  for (int a = 0; a < 2; ++a) {
    z.yLo[a] = YOfPixel(bottom, a);
    z.yHi[a] = YOfPixel(top, a);
  }
  content_.zoom = z;
  Repaint();
}

bool ChartControl::ZoomRectangle(int& left, int& top, int& right, int& bottom) const {
  if (!zoomDragging_) return false;
  left = std::min(zoomFromX_, zoomToX_);
  right = std::max(zoomFromX_, zoomToX_);
  top = std::min(zoomFromY_, zoomToY_);
  bottom = std::max(zoomFromY_, zoomToY_);
  return right > left || bottom > top;
}

ChartMapping ChartControl::MappingAt(int width, int height) const {
  ChartMapping m;
  const bool header = !content_.header.empty() && !content_.header[0].empty();
  m.top = header ? 34 : 14;
  int bottom = height - 48;
  if (!LegendEntries(*this).empty()) {
    m.legendTop = height - 24;
    bottom -= 22;
  }
  m.bottom = bottom;
  if (m.bottom < m.top + 10) m.bottom = m.top + 10;

  bool xSeen = false, bars = false;
  bool ySeen[2] = {false, false};
  double barHalf = 0.5;
  auto addX = [&](double x) {
    if (!xSeen) m.xLo = m.xHi = x, xSeen = true;
    m.xLo = std::min(m.xLo, x);
    m.xHi = std::max(m.xHi, x);
  };
  auto addY = [&](int a, double y) {
    if (!ySeen[a]) m.yLo[a] = m.yHi[a] = y, ySeen[a] = true;
    m.yLo[a] = std::min(m.yLo[a], y);
    m.yHi[a] = std::max(m.yHi[a], y);
  };
  Stack stack;
  for (LONG i = 0; i < SeriesCount(); ++i) {
    const ChartSeriesModel& s = content_.series[static_cast<std::size_t>(i)];
    if (!s.active || s.points.empty() || s.kind == kChartCandle) continue;
    const int a = s.verticalAxis == 1 ? 1 : 0;
    if (s.kind == kChartBar) {
      bars = true;
      barHalf = std::min(barHalf, Spacing(s) / 2);
    }
    if (s.kind == kChartBar || s.kind == kChartArea) addY(a, 0);
    for (const ChartPoint& p : s.points) {
      addX(p.x);
      if (s.kind == kChartBar && s.stacked) {
        const double base = stack.Base(p.x, p.y);
        addY(a, base + p.y);
        stack.Add(p.x, p.y);
      } else {
        addY(a, p.y);
      }
    }
  }
  if (!xSeen) m.xLo = 0, m.xHi = 1;
  if (bars) {
    m.xLo -= barHalf;
    m.xHi += barHalf;
  } else {
    // Pointers at the ends of the ranges stay whole inside the plot.
    m.xPad = 8;
    m.yPad = 8;
  }
  if (m.xHi - m.xLo < 1e-12) m.xLo -= 1, m.xHi += 1;
  for (int a = 0; a < 2; ++a) NiceRange(m.yLo[a], m.yHi[a], 6);
  if (const Zoom& zoom = content_.zoom; zoom.on) {
    // The zoomed ranges fill the plot edge to edge.
    m.xLo = zoom.xLo;
    m.xHi = zoom.xHi;
    for (int a = 0; a < 2; ++a) m.yLo[a] = zoom.yLo[a], m.yHi[a] = zoom.yHi[a];
    m.xPad = m.yPad = 0;
  }
  // The value axes take the room their labels and titles need; without a
  // right axis the last label of the bottom axis still has room.
  m.left = RoomOf(FindAxis(kAxisLeft), m.yLo[0], m.yHi[0]).Total();
  m.right = width - (HasRightAxis(*this) ? RoomOf(FindAxis(kAxisRight), m.yLo[1], m.yHi[1]).Total() : 20);
  if (m.right < m.left + 10) m.right = m.left + 10;
  return m;
}


// ---- the plot on Qt Charts

namespace {

constexpr QRgb kWall = qRgb(255, 255, 255), kFrame = qRgb(128, 128, 128), kGrid = qRgb(224, 224, 224),
               kLabels = qRgb(96, 96, 96);

// The range an axis spans edge to edge so that lo..hi sits `pad` pixels
// inside both ends of a plot `pixels` wide.
std::pair<double, double> PaddedRange(double lo, double hi, double pixels, double pad) {
  const double inner = std::max(1.0, pixels - 2 * pad);
  const double perPixel = (hi - lo) / inner;
  return {lo - pad * perPixel, hi + pad * perPixel};
}

bool SameMapping(const ChartMapping& a, const ChartMapping& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.xLo == b.xLo &&
         a.xHi == b.xHi && a.yLo[0] == b.yLo[0] && a.yHi[0] == b.yHi[0] && a.yLo[1] == b.yLo[1] &&
         a.yHi[1] == b.yHi[1] && a.xPad == b.xPad && a.yPad == b.yPad;
}

// Qt Charts keeps one label per text on a category axis; repeated texts
// (two trades closed on one day) get zero-width spaces so each keeps its place.
class UniqueLabels {
 public:
  QString operator()(const QString& text) {
    const int seen = seen_[text]++;
    return seen == 0 ? text : text + QString(seen, QChar(0x200B));
  }

 private:
  std::map<QString, int> seen_;
};

// The category axis with a label at each of the values, ticks and grid
// lines there too.
void LabelAt(QCategoryAxis* axis, double lo, double hi, const std::vector<std::pair<double, QString>>& labels) {
  for (const QString& old : axis->categoriesLabels()) axis->remove(old);
  axis->setStartValue(lo);
  UniqueLabels unique;
  for (const auto& [value, text] : labels) axis->append(unique(text), value);
  axis->setRange(lo, hi);
}

// A pointer as the scatter series' marker: the fill with a darker border, in
// a square image of `side` pixels centred on the point.
QImage PointerImage(LONG style, double r, const QColor& fill, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setBrush(fill);
  p.setPen(QPen(fill.darker(150), 1));
  const QPointF c(side / 2.0, side / 2.0);
  switch (style) {
    case kPointerCircle:
      p.setRenderHint(QPainter::Antialiasing, true);
      p.drawEllipse(c, r, r);
      break;
    case kPointerTriangle: p.drawPolygon(QPolygonF({c + QPointF(0, -r), c + QPointF(r, r), c + QPointF(-r, r)})); break;
    case kPointerDownTriangle:
      p.drawPolygon(QPolygonF({c + QPointF(0, r), c + QPointF(r, -r), c + QPointF(-r, -r)}));
      break;
    default: p.drawRect(QRectF(c - QPointF(r, r), c + QPointF(r, r))); break;
  }
  return image;
}

}  // namespace

// One Qt Charts chart per control, in a scene of its own, kept between
// paintings: painting puts the series on it, and the value/pixel
// conversions of the series read its axes, so both agree to the pixel.
// The plot area and the axis ranges come from the control's mapping; the
// chart draws the grid, the axes with their labels and titles, the header,
// the legend and the series over the plot's wall. Series of the control
// that Qt Charts cannot draw as one series become several: points of each
// colour are a scatter series, each colour of a bar series is a bar set.
class FlatPlot {
 public:
  FlatPlot() : chart_(new QChart) {
    scene_.addItem(chart_);
    chart_->setBackgroundRoundness(0);
    chart_->setDropShadowEnabled(false);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    // The plot's wall, grid, frame and ticks lie under the chart, which
    // draws no background, axis lines or grid of its own: Qt Charts places
    // its plot-area background only in a layout of its own making, and it
    // draws its axis lines a pixel beside the plot's edge and its lines on
    // whole pixel coordinates, which antialiasing smears over two pixels.
    // Here each line lies on the middle of one pixel row or column.
    chart_->setBackgroundVisible(false);
    chart_->setPlotAreaBackgroundVisible(false);
    wall_ = scene_.addRect(QRectF(), Qt::NoPen, QColor(kWall));
    wall_->setZValue(-1);
    // Flat ends: a line stops where it is told to, off the frame.
    grid_ = scene_.addPath(QPainterPath(), QPen(QColor(kGrid), 1, Qt::SolidLine, Qt::FlatCap));
    grid_->setZValue(-0.9);
    frame_ = scene_.addPath(QPainterPath(), QPen(QColor(kFrame), 1, Qt::SolidLine, Qt::FlatCap));
    frame_->setZValue(-0.8);
    ticks_ = scene_.addPath(QPainterPath(), QPen(QColor(kLabels), 1, Qt::SolidLine, Qt::FlatCap));
    ticks_->setZValue(-0.8);
    for (QGraphicsSimpleTextItem*& title : sideTitles_) {
      title = scene_.addSimpleText(QString());
      title->setBrush(Qt::black);
      title->setRotation(-90);  // reading upward
    }
    QLegend* legend = chart_->legend();
    legend->setAlignment(Qt::AlignBottom);
    legend->setMarkerShape(QLegend::MarkerShapeRectangle);
    legend->setBackgroundVisible(false);
    legend->setLabelColor(Qt::black);
    for (QCategoryAxis*& axis : axes_) {
      axis = new QCategoryAxis;
      axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
      axis->setLineVisible(false);
      axis->setGridLineVisible(false);
      axis->setLabelsColor(QColor(kLabels));
      axis->setTitleBrush(Qt::black);
      axis->setTruncateLabels(false);
    }
    chart_->addAxis(axes_[kBottom], Qt::AlignBottom);
    chart_->addAxis(axes_[kLeft], Qt::AlignLeft);
    chart_->addAxis(axes_[kRight], Qt::AlignRight);
    // A series without points on each value axis: the conversions' handle.
    for (int a = 0; a < 2; ++a) {
      anchors_[a] = new QLineSeries;
      Attach(anchors_[a], a);
    }
  }

  // Value to client pixel and back on a value axis (0 left, 1 right).
  QPointF Position(const ChartMapping& m, double x, double y, int axis) {
    Fit(m);
    return chart_->mapToPosition(QPointF(x, y), anchors_[axis == 1 ? 1 : 0]);
  }
  QPointF Value(const ChartMapping& m, double x, double y, int axis) {
    Fit(m);
    return chart_->mapToValue(QPointF(x, y), anchors_[axis == 1 ? 1 : 0]);
  }

  QImage Paint(const ChartControl& chart, int width, int height) {
    const ChartMapping m = chart.MappingAt(width, height);
    Clear();
    Header(chart);
    // Hidden, the right axis still maps for the conversions.
    axes_[kRight]->setVisible(HasRightAxis(chart));
    ValueAxis(m, 0, chart.FindAxis(kAxisLeft));
    ValueAxis(m, 1, chart.FindAxis(kAxisRight));
    BottomAxis(chart, m);
    AddLegendEntries(chart);
    // The header and the legend take their places in a layout of Qt Charts'
    // own; then the plot goes where the control's mapping puts it. The
    // series come last: each change of the plot's place or ranges lays out
    // every point of every series again.
    chart_->resize(width, height);
    chart_->setPlotArea(QRectF());
    Relayout();
    fitted_ = false;
    Fit(m);
    Rules(m, HasRightAxis(chart));
    Bars(chart);
    for (LONG i = 0; i < chart.SeriesCount(); ++i) {
      const ChartSeriesModel* s = chart.Series(i);
      if (!s->active || s->points.empty()) continue;
      switch (s->kind) {
        case kChartArea: Area(*s); break;
        case kChartLine: Line(*s); break;
        case kChartPoint: Pointers(*s); break;
        default: break;
      }
    }
    Legend(chart);
    chart_->legend()->layout()->invalidate();
    chart_->legend()->layout()->activate();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Colour(chart.GetBackColor()));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    scene_.setSceneRect(0, 0, width, height);
    scene_.render(&p, QRectF(0, 0, width, height), QRectF(0, 0, width, height));
    return image;
  }

 private:
  enum { kLeft = 0, kRight = 1, kBottom = 2 };

  void Attach(QAbstractSeries* series, int axis) {
    chart_->addSeries(series);
    series->attachAxis(axes_[kBottom]);
    series->attachAxis(axes_[axis == 1 ? kRight : kLeft]);
  }

  // Puts the plot area and the axis ranges of a mapping on the chart.
  void Fit(const ChartMapping& m) {
    if (fitted_ && SameMapping(m, fitted_mapping_)) return;
    const double w = m.right - m.left, h = m.bottom - m.top;
    const auto [xLo, xHi] = PaddedRange(m.xLo, m.xHi, w, m.xPad);
    axes_[kBottom]->setRange(xLo, xHi);
    for (int a = 0; a < 2; ++a) {
      const auto [lo, hi] = PaddedRange(m.yLo[a], m.yHi[a], h, m.yPad);
      axes_[a]->setRange(lo, hi);
    }
    for (auto& [axis, grid] : barAxes_) {
      const auto [lo, hi] = grid.Index(xLo, xHi);
      axis->setRange(lo, hi);
    }
    chart_->setPlotArea(QRectF(m.left, m.top, w, h));
    Relayout();
    // The wall covers the pixels from the left edge to the right one, and
    // the frame lies on them: four edges half a pixel in, each whole to the
    // corner pixels (a drawn rectangle's corners come out lighter).
    wall_->setRect(QRectF(m.left, m.top, w + 1, h + 1));
    QPainterPath frame;
    for (const double y : {m.top + 0.5, m.bottom + 0.5}) {
      frame.moveTo(m.left, y);
      frame.lineTo(m.right + 1, y);
    }
    for (const double x : {m.left + 0.5, m.right + 0.5}) {
      frame.moveTo(x, m.top);
      frame.lineTo(x, m.bottom + 1);
    }
    frame_->setPath(frame);
    fitted_mapping_ = m;
    fitted_ = true;
  }

  // The labels of an axis, whose values get the ticks.
  void Label(int a, double lo, double hi, const std::vector<std::pair<double, QString>>& labels) {
    LabelAt(axes_[a], lo, hi, labels);
    tickValues_[a].clear();
    for (const auto& label : labels) tickValues_[a].push_back(label.first);
  }

  // The grid across the plot at the left axis's labels and a tick of 4
  // pixels outside the frame at each label, on the pixel where the
  // series' conversions put the value.
  void Rules(const ChartMapping& m, bool right) {
    QPainterPath grid, ticks;
    auto pixelOf = [&](double v, int axis) {
      const QPointF at = axis == kBottom ? chart_->mapToPosition(QPointF(v, 0), anchors_[0])
                                         : chart_->mapToPosition(QPointF(0, v), anchors_[axis]);
      return std::lround(axis == kBottom ? at.x() : at.y()) + 0.5;
    };
    auto line = [](QPainterPath& path, double x1, double y1, double x2, double y2) {
      path.moveTo(x1, y1);
      path.lineTo(x2, y2);
    };
    for (double v : tickValues_[kLeft]) {
      const double y = pixelOf(v, kLeft);
      if (y < m.top || y > m.bottom + 1) continue;
      if (gridShown_ && y > m.top + 1 && y < m.bottom) line(grid, m.left + 1, y, m.right, y);
      line(ticks, m.left - 4, y, m.left, y);
    }
    for (double v : right ? tickValues_[kRight] : std::vector<double>()) {
      const double y = pixelOf(v, kRight);
      if (y >= m.top && y <= m.bottom + 1) line(ticks, m.right + 1, y, m.right + 5, y);
    }
    for (double v : tickValues_[kBottom]) {
      const double x = pixelOf(v, kBottom);
      if (x >= m.left && x <= m.right + 1) line(ticks, x, m.bottom + 1, x, m.bottom + 5);
    }
    grid_->setPath(grid);
    ticks_->setPath(ticks);
  }

  // Qt lays out on posted events; a picture is wanted now. The legend
  // first, since the chart's layout reads its size.
  void Relayout() {
    chart_->legend()->layout()->invalidate();
    chart_->legend()->layout()->activate();
    chart_->layout()->invalidate();
    chart_->layout()->activate();
  }

  void Clear() {
    for (QAbstractSeries* s : series_) {
      chart_->removeSeries(s);
      delete s;
    }
    series_.clear();
    entries_.clear();
    for (auto& [axis, grid] : barAxes_) {
      chart_->removeAxis(axis);
      delete axis;
    }
    barAxes_.clear();
  }

  void Add(QAbstractSeries* series, const ChartSeriesModel& s) {
    Attach(series, s.verticalAxis == 1 ? 1 : 0);
    series_.push_back(series);
  }

  void Header(const ChartControl& chart) {
    const bool header = !chart.HeaderLines().empty() && !chart.HeaderLines()[0].empty();
    chart_->setTitle(header ? platform::FromSjis(chart.HeaderLines()[0]) : QString());
    chart_->setTitleFont(FontOf(chart.HeaderFont(), 10, true));
    chart_->setTitleBrush(Qt::black);
  }

  static void Title(QCategoryAxis* axis, const ChartAxisModel* model) {
    const bool titled = model && !model->title.empty();
    axis->setTitleVisible(titled);
    axis->setTitleText(titled ? platform::FromSjis(model->title) : QString());
    axis->setTitleFont(TitleFont(model));
    axis->setLabelsFont(LabelFont(model));
  }

  // A value axis: a label at every whole step of its range, and its title
  // turned beside the labels, where the mapping made room for it (Qt
  // Charts cuts a turned title of the right axis off at its top).
  void ValueAxis(const ChartMapping& m, int a, const ChartAxisModel* model) {
    QCategoryAxis* axis = axes_[a];
    Title(axis, model);
    axis->setTitleVisible(false);
    SideTitle(m, a, model);
    if (a == 0) gridShown_ = !model || model->gridVisible;
    const auto [lo, hi] = PaddedRange(m.yLo[a], m.yHi[a], m.bottom - m.top, m.yPad);
    Label(a, lo, hi, ValueLabels(m.yLo[a], m.yHi[a]));
  }

  void SideTitle(const ChartMapping& m, int a, const ChartAxisModel* model) {
    QGraphicsSimpleTextItem* title = sideTitles_[a];
    const AxisRoom room = RoomOf(model, m.yLo[a], m.yHi[a]);
    title->setVisible(room.title > 0 && (a == kLeft || axes_[kRight]->isVisible()));
    if (!title->isVisible()) return;
    title->setFont(TitleFont(model));
    title->setText(platform::FromSjis(model->title));
    const qreal length = title->boundingRect().width(), middle = (m.top + m.bottom) / 2.0;
    // Turned, the text's line runs up the axis and its height lies across,
    // from the item's place rightward; on whole pixels, as level titles.
    const int x = a == kLeft ? m.left - room.TitleFrom() - room.title : m.right + room.TitleFrom();
    title->setPos(x, std::round(middle + length / 2));
  }

  // The bottom axis: point labels of the first active series that has them
  // (a label that would overlap the one before is left out), else numbers
  // at whole steps.
  void BottomAxis(const ChartControl& chart, const ChartMapping& m) {
    QCategoryAxis* axis = axes_[kBottom];
    const ChartAxisModel* model = chart.FindAxis(kAxisBottom);
    Title(axis, model);
    const ChartSeriesModel* labelled = nullptr;
    for (LONG i = 0; i < chart.SeriesCount() && !labelled; ++i) {
      const ChartSeriesModel* s = chart.Series(i);
      if (!s->active) continue;
      for (const ChartPoint& pt : s->points)
        if (!pt.label.empty()) {
          labelled = s;
          break;
        }
    }
    std::vector<std::pair<double, QString>> labels;
    if (labelled) {
      const QFontMetrics fm(axis->labelsFont());
      double lastRight = -1e9, lastValue = -1e300;
      for (const ChartPoint& pt : labelled->points) {
        if (pt.label.empty() || pt.x <= lastValue) continue;
        const QString text = platform::FromSjis(pt.label);
        const double x = m.X(pt.x);
        const int half = fm.horizontalAdvance(text) / 2 + 3;
        if (x - half < lastRight) continue;
        labels.emplace_back(pt.x, text);
        lastRight = x + half;
        lastValue = pt.x;
      }
    } else {
      double step = NiceStep(m.xHi - m.xLo, 8);
      if (step < 1 && m.xHi - m.xLo >= 1) step = 1;
      for (double v = std::ceil(m.xLo / step - 1e-9) * step; v <= m.xHi + step * 1e-6; v += step)
        labels.emplace_back(v, Number(v));
    }
    const auto [lo, hi] = PaddedRange(m.xLo, m.xHi, m.right - m.left, m.xPad);
    Label(kBottom, lo, hi, labels);
  }

  // Where bars stand: Qt Charts puts bar k of a set at k on its own axis,
  // so each bar series has a hidden axis counting steps (the smallest
  // spacing of its x values) from its first x.
  struct BarGrid {
    double first = 0, step = 1;
    std::pair<double, double> Index(double lo, double hi) const { return {(lo - first) / step, (hi - first) / step}; }
    int Of(double x) const { return static_cast<int>(std::lround((x - first) / step)); }
  };

  // The bar series of the chart: every stacked one on one Qt stacked series
  // (its sets stack in the order of the series, above and below zero
  // apart, as the control stacks), each other one on a series of its own.
  void Bars(const ChartControl& chart) {
    std::vector<std::vector<const ChartSeriesModel*>> groups;
    std::size_t stacked = SIZE_MAX;
    for (LONG i = 0; i < chart.SeriesCount(); ++i) {
      const ChartSeriesModel* s = chart.Series(i);
      if (!s->active || s->points.empty() || s->kind != kChartBar) continue;
      if (!s->stacked) {
        groups.push_back({s});
        continue;
      }
      if (stacked == SIZE_MAX) {
        stacked = groups.size();
        groups.emplace_back();
      }
      groups[stacked].push_back(s);
    }
    for (const auto& group : groups) BarGroup(group);
  }

  void BarGroup(const std::vector<const ChartSeriesModel*>& group) {
    BarGrid grid;
    grid.first = group.front()->points.front().x;
    grid.step = 0;
    for (const ChartSeriesModel* s : group) {
      const double spacing = Spacing(*s);
      grid.step = grid.step == 0 ? spacing : std::min(grid.step, spacing);
      for (const ChartPoint& pt : s->points) grid.first = std::min(grid.first, pt.x);
    }
    int count = 0;
    for (const ChartSeriesModel* s : group)
      for (const ChartPoint& pt : s->points) count = std::max(count, grid.Of(pt.x) + 1);
    const ChartSeriesModel& first = *group.front();
    auto* bars = new QStackedBarSeries;
    bars->setBarWidth(Spacing(first) / grid.step * first.barWidthPercent / 100.0);
    // Each colour and direction of a series is a set of its own.
    for (const ChartSeriesModel* s : group) {
      std::map<std::pair<QRgb, bool>, QBarSet*> sets;
      for (const ChartPoint& pt : s->points) {
        const QColor c = PointColour(*s, pt);
        const bool up = pt.y >= 0;
        QBarSet*& set = sets[{c.rgb(), up}];
        if (!set) {
          set = new QBarSet(platform::FromSjis(s->title));
          for (int k = 0; k < count; ++k) set->append(0);
          set->setPen(Qt::NoPen);
          set->setBrush(BarBrush(*s, c, up));
          bars->append(set);
        }
        const int k = grid.Of(pt.x);
        set->replace(k, set->at(k) + pt.y);
      }
    }
    auto* axis = new QValueAxis;
    axis->setVisible(false);
    const auto [lo, hi] = grid.Index(axes_[kBottom]->min(), axes_[kBottom]->max());
    axis->setRange(lo, hi);
    chart_->addAxis(axis, Qt::AlignBottom);
    chart_->addSeries(bars);
    bars->attachAxis(axis);
    bars->attachAxis(axes_[first.verticalAxis == 1 ? kRight : kLeft]);
    series_.push_back(bars);
    barAxes_.emplace_back(axis, grid);
  }

  // Lighter at the bar's far end, the full colour at its base.
  static QBrush BarBrush(const ChartSeriesModel& s, const QColor& c, bool up) {
    if (!s.gradient) return c;
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(up ? 0 : 1, c.lighter(150));
    g.setColorAt(up ? 1 : 0, c);
    return g;
  }

  void Area(const ChartSeriesModel& s) {
    std::vector<const ChartPoint*> pts;
    for (const ChartPoint& pt : s.points) pts.push_back(&pt);
    std::stable_sort(pts.begin(), pts.end(), [](auto* l, auto* r) { return l->x < r->x; });
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    for (const ChartPoint* pt : pts) {
      upper->append(pt->x, pt->y);
      lower->append(pt->x, 0);
    }
    auto* area = new QAreaSeries(upper, lower);
    upper->setParent(area);
    lower->setParent(area);
    area->setBrush(Colour(s.colour));
    area->setPen(QPen(Colour(s.colour).darker(130), 1));
    Add(area, s);
  }

  void Line(const ChartSeriesModel& s) {
    if (s.linePen.visible && s.points.size() > 1) {
      const COLORREF c = s.linePen.colour == kChartNoColour ? s.colour : s.linePen.colour;
      QPen pen(Colour(c), std::max<LONG>(1, s.linePen.width));
      if (s.linePen.style != 0) pen.setStyle(Qt::DashLine);
      auto* line = new QLineSeries;
      line->setPen(pen);
      for (const ChartPoint& pt : s.points) line->append(pt.x, pt.y);
      Add(line, s);
    }
    if (s.pointerVisible) Pointers(s);
  }

  // Points of each colour are one scatter series, filled before it joins
  // the chart (a point added after lays the whole series out again).
  void Pointers(const ChartSeriesModel& s) {
    const double r = std::max<LONG>(1, s.pointerSize);
    const int side = 2 * static_cast<int>(std::ceil(r)) + 3;
    std::vector<std::pair<QColor, QList<QPointF>>> byColour;
    for (const ChartPoint& pt : s.points) {
      const QColor fill = PointColour(s, pt);
      auto it = std::find_if(byColour.begin(), byColour.end(), [&](const auto& e) { return e.first == fill; });
      if (it == byColour.end()) it = byColour.insert(byColour.end(), {fill, {}});
      it->second.append(QPointF(pt.x, pt.y));
    }
    for (const auto& [fill, points] : byColour) {
      auto* series = new QScatterSeries;
      series->setMarkerSize(side);
      series->setLightMarker(PointerImage(s.pointerStyle, r, fill, side));
      series->setColor(fill);
      series->append(points);
      Add(series, s);
    }
  }

  // The legend's entries: a series without points for each, its marker a
  // swatch of the series' colour.
  void AddLegendEntries(const ChartControl& chart) {
    for (const ChartSeriesModel* s : LegendEntries(chart)) {
      const COLORREF c = s->kind == kChartLine && s->linePen.colour != kChartNoColour ? s->linePen.colour : s->colour;
      auto* entry = new QScatterSeries;
      entry->setName(platform::FromSjis(s->title));
      entry->setMarkerSize(16);
      QImage swatch(16, 16, QImage::Format_ARGB32_Premultiplied);
      swatch.fill(Qt::transparent);
      QPainter(&swatch).fillRect(QRect(0, 4, 16, 9), Colour(c));
      entry->setLightMarker(swatch);
      Add(entry, *s);
      entries_.insert(entry);
    }
    Legend(chart);
  }

  // Only the entries' markers show.
  void Legend(const ChartControl& chart) {
    QLegend* legend = chart_->legend();
    legend->setVisible(!LegendEntries(chart).empty());
    legend->setFont(FontOf(ChartFontSpec(), 8));
    for (QLegendMarker* marker : legend->markers()) {
      const bool entry = entries_.count(marker->series()) > 0;
      marker->setVisible(entry);
      if (entry) marker->setShape(QLegend::MarkerShapeFromSeries);
    }
  }

  QGraphicsScene scene_;
  QChart* chart_;  // owned by the scene
  QCategoryAxis* axes_[3] = {};
  // Owned by the scene: the plot's wall, its grid, frame and the ticks.
  QGraphicsRectItem* wall_ = nullptr;
  QGraphicsPathItem* grid_ = nullptr;
  QGraphicsPathItem* frame_ = nullptr;
  QGraphicsPathItem* ticks_ = nullptr;
  QGraphicsSimpleTextItem* sideTitles_[2] = {};  // the value axes' titles, turned
  bool gridShown_ = true;
  std::vector<double> tickValues_[3];  // the labelled values of each axis
  QLineSeries* anchors_[2] = {};
  std::vector<QAbstractSeries*> series_;
  std::vector<std::pair<QValueAxis*, BarGrid>> barAxes_;
  std::set<const QAbstractSeries*> entries_;  // the legend's
  ChartMapping fitted_mapping_;
  bool fitted_ = false;
};

ChartControl::ChartControl() = default;
ChartControl::~ChartControl() = default;

FlatPlot& ChartControl::Plot() const {
  if (!plot_) plot_ = std::make_unique<FlatPlot>();
  return *plot_;
}

double ChartControl::PixelOfX(double value) const { return Plot().Position(Mapping(), value, 0, 0).x(); }
double ChartControl::PixelOfY(double value, int axis) const { return Plot().Position(Mapping(), 0, value, axis).y(); }
double ChartControl::XOfPixel(double pixel) const { return Plot().Value(Mapping(), pixel, 0, 0).x(); }
double ChartControl::YOfPixel(double pixel, int axis) const { return Plot().Value(Mapping(), 0, pixel, axis).y(); }

QImage PaintFlatChart(const ChartControl& chart, int width, int height) {
  return chart.Plot().Paint(chart, std::max(1, width), std::max(1, height));
}

}  // namespace platform::activex
