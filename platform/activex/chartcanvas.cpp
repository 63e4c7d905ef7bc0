// The chart control's canvas, pens and brushes, the pixel conversions of
// flat charts, the moving-average function, the printer and the export.
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/activex/chart.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/print.h"
#include "platform/sjis.h"

namespace platform::activex {

namespace {
// A COLORREF keeps red in its low byte, then green, then blue, so 0x00FF8000 becomes QColor(0,
// 128, 255).
QColor CanvasColour(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QPen PenOf(const ChartPenSpec& spec) {
  if (!spec.visible) return QPen(Qt::NoPen);
  // A width of zero or less still draws a line one unit wide; hiding a line is the job of the
  // visible flag alone.
  QPen pen(CanvasColour(spec.colour), std::max<LONG>(1, spec.width));
  // Style 0 is solid, and all other values come out as the same dashes.
  if (spec.style != 0) pen.setStyle(Qt::DashLine);
  return pen;
}

QBrush BrushOf(const ChartBrushSpec& spec) {
  // Only style 1 fills; other values leave the inside of a shape untouched.
  return spec.style == 1 ? QBrush(CanvasColour(spec.colour)) : QBrush(Qt::NoBrush);
}
}  // namespace

void ChartControl::Fire(const ChartEvent& e) const {
  if (onEvent) onEvent(e);
}

// Refills the averages fed by the given source series, or all averages when source is negative. It
// makes one pass in list order, so an average of another average sees fresh points only if that
// one stands earlier in the list.
void ChartControl::Recompute(LONG source) {
  for (ChartSeriesModel& s : content_.series) {
    const ChartFunctionModel& f = s.function;
    // A series between BeginUpdate and EndUpdate keeps its old points; the closing EndUpdate calls
    // back here.
    if (f.source < 0 || f.updating > 0 || (source >= 0 && f.source != source)) continue;
    const ChartSeriesModel* from = Series(f.source);
    // Cleared before the checks below, so a missing or too short source leaves an empty average
    // instead of stale points.
    s.points.clear();
    // The period is cut to a whole number of at least 1: 2.7 gives 2, and 0 gives 1, which repeats
    // the source values.
    const auto period = static_cast<std::size_t>(std::max(1.0, std::floor(f.period)));
    if (!from || from->points.size() < period) continue;
    double sum = 0;
    for (std::size_t i = 0; i < from->points.size(); ++i) {
      sum += from->points[i].y;
      // Dropping the value that leaves the window keeps the sum running without adding it up
      // again. With period 3 and values 2, 4, 6, 8 the sum is 12 at the third point and 20 - 2 =
      // 18 at the fourth, giving averages 4 and 6.
      if (i >= period) sum -= from->points[i - period].y;
      // Nothing is stored until the window is full, and each average sits at the x of its newest
      // point, so n source points give n - period + 1.
      if (i + 1 >= period) s.points.push_back({from->points[i].x, sum / static_cast<double>(period), 0, "", kChartNoColour});
    }
  }
}

// ---- canvas

void CTChartPen::SetColor(LONG colour) {
  if (pen_) pen_->colour = static_cast<COLORREF>(colour);
}
void CTChartPen::SetWidth(LONG width) {
  if (pen_) pen_->width = width;
}
void CTChartPen::SetStyle(LONG style) {
  if (pen_) pen_->style = style;
}
void CTChartPen::SetVisible(BOOL on) {
  if (pen_) pen_->visible = on;
}
BOOL CTChartPen::GetVisible() const { return pen_ ? pen_->visible : FALSE; }

void CTChartBrush::SetColor(LONG colour) {
  if (brush_) brush_->colour = static_cast<COLORREF>(colour);
}
void CTChartBrush::SetStyle(LONG style) {
  if (brush_) brush_->style = style;
}

void CTChartGridPen::SetVisible(BOOL on) {
  if (axis_) axis_->gridVisible = on;
}
BOOL CTChartGridPen::GetVisible() const { return axis_ ? axis_->gridVisible : FALSE; }

// Takes a new mapping from the control at each call, so the pixel follows the current layout; an
// unknown axis id gives 0.
LONG CTChartAxis::GetPosition() const {
  if (!control_) return 0;
  const ChartMapping m = control_->Mapping();
  switch (id_) {
    case kAxisLeft: return m.left;
    case kAxisRight: return m.right;
    case kAxisTop: return m.top;
    case kAxisBottom: return m.bottom;
    default: return 0;
  }
}

void CTChartCanvas::SetOption16(LONG value) {
  if (control_) control_->canvasOption16 = value;
}
void CTChartCanvas::MoveTo(LONG x, LONG y) {
  if (!control_) return;
  control_->canvasX = x;
  control_->canvasY = y;
}
void CTChartCanvas::LineTo(LONG x, LONG y) {
  if (!control_) return;
  if (QPainter* p = control_->canvasPainter) {
    p->setPen(PenOf(control_->canvasPen));
    p->drawLine(QPointF(control_->canvasX, control_->canvasY), QPointF(x, y));
  }
  // The position moves even when there is no painter, and the next LineTo starts here, so a chain
  // of calls draws a connected line.
  control_->canvasX = x;
  control_->canvasY = y;
}
void CTChartCanvas::Rectangle(LONG left, LONG top, LONG right, LONG bottom) {
  QPainter* p = control_ ? control_->canvasPainter : nullptr;
  if (!p) return;
  p->setPen(PenOf(control_->canvasPen));
  p->setBrush(BrushOf(control_->canvasBrush));
  // A QRect made from two points includes both corners, hence the - 1: left 10 and right 20 give a
  // width of 10. The outline adds the pen's width to that.
  p->drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
  // The painter is shared with other drawing, which would otherwise inherit this fill.
  p->setBrush(Qt::NoBrush);
}
void CTChartCanvas::TextOut(LONG x, LONG y, const char* text) {
  QPainter* p = control_ ? control_->canvasPainter : nullptr;
  if (!p || !text) return;
  const ChartFontSpec& spec = control_->canvasFont;
  QFont font = spec.name.empty() ? QFont() : QFont(platform::FromSjis(spec.name));
  // Only the name and colour come from the font spec; the size is fixed.
  font.setPointSize(8);
  p->setFont(font);
  p->setPen(CanvasColour(static_cast<COLORREF>(spec.colour)));
  // The text is centred vertically in a box 15 high starting at y, not set on a baseline at y. The
  // large width leaves long text on one line.
  p->drawText(QRect(x, y, 4000, 15), Qt::AlignLeft | Qt::AlignVCenter, platform::FromSjis(text));
}

// ---- series: values, labels and pixels

double CTChartValueList::GetValue(LONG point) const {
  const ChartSeriesModel* s = control_ ? control_->Series(index_) : nullptr;
  // A bad index gives 0, which a caller can't tell from a real value of 0.
  if (!s || point < 0 || point >= static_cast<LONG>(s->points.size())) return 0;
  return s->points[static_cast<std::size_t>(point)].y;
}

CString CTChartSeries::GetPointLabel(LONG point) const {
  const ChartSeriesModel* s = Model();
  if (!s || point < 0 || point >= static_cast<LONG>(s->points.size())) return CString();
  return CString(s->points[static_cast<std::size_t>(point)].label.c_str());
}

double CTChartSeries::XScreenToValue(LONG x) const {
  if (!control_) return 0;
  return control_->XOfPixel(x);
}

LONG CTChartSeries::CalcXPosValue(double value) const {
  if (!control_) return 0;
  return static_cast<LONG>(std::lround(control_->PixelOfX(value)));
}

LONG CTChartSeries::CalcYPosValue(double value) const {
  if (!control_) return 0;
  const ChartSeriesModel* s = Model();
  // Each vertical axis has its own scale, so the series decides which one converts the value;
  // without a series, axis 0 is used.
  return static_cast<LONG>(std::lround(control_->PixelOfY(value, s ? static_cast<int>(s->verticalAxis) : 0)));
}

void CTChartSeries::SetPointer(LONG style, LONG size, BOOL visible) {
  if (ChartSeriesModel* s = Model()) {
    s->pointerStyle = style;
    s->pointerSize = size;
    s->pointerVisible = visible;
  }
}

void CTChartSeries::SetLinePen(COLORREF colour, LONG width, BOOL visible) {
  // Replaces the whole pen, so a dashed line becomes solid again.
  if (ChartSeriesModel* s = Model()) s->linePen = {colour, width, 0, visible};
}

void CTChartSeries::SetShowInLegend(BOOL on) {
  if (ChartSeriesModel* s = Model()) s->showInLegend = on;
}

void CTChartSeries::SetBarStyle(BOOL stacked, LONG widthPercent, BOOL colorEach, BOOL gradient) {
  if (ChartSeriesModel* s = Model()) {
    s->stacked = stacked;
    s->barWidthPercent = widthPercent;
    s->colorEach = colorEach;
    s->gradient = gradient;
  }
}

// A negative source switches the function off: the series keeps its present points, while
// Recompute refreshes the other averages. Unlike SetPeriod, this does not repaint.
void CTChartSeries::SetMovingAverageOf(LONG source, double period) {
  if (ChartSeriesModel* s = Model()) {
    s->function.source = source;
    s->function.period = period;
    control_->Recompute(source);
  }
}

// ---- function

ChartFunctionModel* CTChartFunction::Model() const {
  // A non-null result also proves control_ is set, which is why the callers below use it
  // unchecked.
  ChartSeriesModel* s = control_ ? control_->Series(index_) : nullptr;
  return s ? &s->function : nullptr;
}
void CTChartFunction::SetPeriod(double period) {
  if (ChartFunctionModel* f = Model()) {
    f->period = period;
    // Refreshes all averages that share this source; while an update is open on this one, its new
    // period waits for EndUpdate.
    control_->Recompute(f->source);
    control_->Repaint();
  }
}
double CTChartFunction::GetPeriod() const {
  const ChartFunctionModel* f = Model();
  return f ? f->period : 0;
}
void CTChartFunction::BeginUpdate() {
  if (ChartFunctionModel* f = Model()) ++f->updating;
}
void CTChartFunction::EndUpdate() {
  ChartFunctionModel* f = Model();
  // A surplus EndUpdate is ignored, so the count can't drop below zero and unbalance later pairs.
  if (!f || f->updating == 0) return;
  // Updates nest: after two BeginUpdate calls, only the second EndUpdate recomputes and repaints.
  if (--f->updating == 0) {
    control_->Recompute(f->source);
    control_->Repaint();
  }
}

// ---- printer and export

void CTChartPrinter::SetTitle(const char* title) {
  if (control_) control_->printTitle = title ? title : "";
}

void CTChartPrinter::Print() {
  if (!control_) return;
  // The job goes where the user says in the print dialog, over the window
  // the chart is in: never unasked into the file of an earlier job.
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION,
                      CWnd::GetActiveWindow());
  if (dialog.DoModal() != IDOK || !dialog.GetPrinter()) return;
  std::shared_ptr<platform::print::Printer> printer = dialog.GetPrinter();
  const platform::print::PageMetrics metrics = printer->Metrics();
  // The picture at the size shown last.
  const QImage picture = control_->Render(control_->Width(), control_->Height());
  bool printed = printer->StartDoc(control_->printTitle);
  // Once StartDoc has succeeded, a failed step must abort the job; if StartDoc itself fails there
  // is no job to abort.
  if (printed && !printer->StartPage()) {
    printer->AbortDoc();
    printed = false;
  }
  if (printed) {
    // The picture across the page's width, at the top of the page.
    QImage page(metrics.width, metrics.height, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      // The inner block ends the painter before the page image is handed to EndPage.
      QPainter p(&page);
      // One factor serves both directions to keep the proportions: a picture of 800 by 400 on a
      // page 4000 wide is scaled by 5 to 4000 by 2000. What reaches below the page is cut off.
      const double scale = static_cast<double>(metrics.width) / picture.width();
      p.drawImage(QRectF(0, 0, metrics.width, picture.height() * scale), picture);
    }
    printed = printer->EndPage(page);
    if (printed)
      printed = printer->EndDoc();
    else
      printer->AbortDoc();
  }
  if (!printed) AfxMessageBox(platform::print::FailureText(printer.get()).c_str(), MB_OK | MB_ICONWARNING);
}

void CTChartExport::ShowExport() {
  if (!control_) return;
  CFileDialog dialog(FALSE, "png", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "PNG (*.png)|*.png|Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg||");
  if (dialog.DoModal() != IDOK) return;
  const QString path = QString::fromLocal8Bit(dialog.GetPathName().GetString());
  const QString ext = QFileInfo(path).suffix().toLower();
  // The file name's extension picks the format, not the filter chosen in the dialog: "a.JPG" is
  // written as JPEG, and an unknown extension gets PNG data under the name as typed.
  const char* format = ext == "bmp" ? "BMP" : ext == "jpg" || ext == "jpeg" ? "JPEG" : "PNG";
  control_->Render(control_->Width(), control_->Height()).save(path, format);
}

}  // namespace platform::activex
