// The chart control's model, its window and the wrappers of CTChart.
#include "platform/activex/chart.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace platform::activex {

// Holds a chart's content and shows it, either in a child widget laid over a window or in an image
// made on request. Both routes go through PaintWithCanvas, which draws the cached picture, lets
// the after-draw handler paint over it and puts the zoom rectangle on top. Mouse input goes to the
// control's zoom first and to the event handler second. The wrappers at the end hold pointers into
// the model, or a control and a series index, and do nothing or return a default when there is
// nothing behind them.
QImage PaintChart(const ChartControl& chart, int width, int height);
QImage PaintFlatChart(const ChartControl& chart, int width, int height);
bool IsFlatChart(const ChartControl& chart);

namespace {
// The picture at a size, then the after-draw event with the canvas on it.
void PaintWithCanvas(const ChartControl& chart, QPainter& p, int width, int height) {
  // Set before drawing, because Mapping() uses the stored size: a handler that converts values to
  // pixels gets positions for this picture.
  chart.SetSize(width, height);
  p.drawImage(0, 0, chart.Picture(width, height));
  auto& mutableChart = const_cast<ChartControl&>(chart);
  // Saved and put back, so a handler that renders the chart again while drawing finds its own
  // painter in place afterwards.
  QPainter* was = mutableChart.canvasPainter;
  mutableChart.canvasPainter = &p;
  chart.Fire({kChartAfterDraw, 0, 0, 0, 0});
  mutableChart.canvasPainter = was;
  int left = 0, top = 0, right = 0, bottom = 0;
  // Drawn over the picture and not into it: a drag leaves content_ alone, so each mouse move can
  // reuse the cached picture.
  if (chart.ZoomRectangle(left, top, right, bottom)) {
    p.save();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(left, top, right - left, bottom - top);
    p.restore();
  }
}

LONG ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return kChartLeftButton;
    case Qt::RightButton: return kChartRightButton;
    case Qt::MiddleButton: return kChartMiddleButton;
    // Other buttons become 0, which never starts a zoom, since ZoomPress rejects 0 before
    // comparing buttons.
    default: return 0;
  }
}

LONG ShiftOf(Qt::KeyboardModifiers m) {
  // One bit per key, so Shift with Alt gives 1 | 4 = 5.
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

namespace {

// The control's widget: fills the window and paints the control.
class ChartHost : public QWidget {
 public:
  ChartHost(QWidget* parent, std::unique_ptr<ChartControl> control) : QWidget(parent), control(std::move(control)) {
    // ChartControl::Of finds the host by this name.
    setObjectName("QNChartControl");
    // A child widget is not told of its parent's resizing, so the host watches the parent's
    // events.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
      // Done here as well as in painting, so conversions made between the resize and the next
      // painting use the new size.
      control->SetSize(width(), height());
    }
    // False passes the event on, so the parent still handles its own resize.
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PaintWithCanvas(*control, p, width(), height());
  }
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint at = e->position().toPoint();
    // Before the event, so a handler that calls UndoZoom on the press also ends the drag just
    // begun.
    control->ZoomPress(ButtonOf(e->button()), at.x(), at.y());
    control->Fire({kChartMouseDown, ButtonOf(e->button()), ShiftOf(e->modifiers()), at.x(), at.y()});
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint at = e->position().toPoint();
    control->ZoomMove(at.x(), at.y());
    control->Fire({kChartMouseMove, 0, ShiftOf(e->modifiers()), at.x(), at.y()});
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint at = e->position().toPoint();
    // The zoom is settled first, so the handler already sees the new ranges.
    control->ZoomRelease(ButtonOf(e->button()), at.x(), at.y());
    control->Fire({kChartMouseUp, ButtonOf(e->button()), ShiftOf(e->modifiers()), at.x(), at.y()});
  }
  // Owned here, and the host belongs to its parent widget: pointers from Install and Of are valid
  // only while that widget lives.
  std::unique_ptr<ChartControl> control;
};

}  // namespace

// Puts a control on the window, or returns the one already there, so a repeated call neither
// stacks hosts nor loses content. Null when the window has no widget.
ChartControl* ChartControl::Install(CWnd* wnd) {
  QWidget* w = wnd ? wnd->GetWidget() : nullptr;
  if (!w) return nullptr;
  if (ChartControl* existing = Of(wnd)) return existing;
  auto* host = new ChartHost(w, std::make_unique<ChartControl>());
  host->control->view_ = host;
  host->control->SetSize(host->width(), host->height());
  // Qt keeps a child added to an already visible parent hidden until it is shown.
  host->show();
  return host->control.get();
}

ChartControl* ChartControl::Of(const CWnd* wnd) {
  QWidget* w = wnd ? wnd->GetWidget() : nullptr;
  if (!w) return nullptr;
  // Direct children only, so a chart in a nested window is not taken for this one's. The cast
  // relies on the name alone: no other kind of direct child may carry it.
  auto* host = static_cast<ChartHost*>(w->findChild<QWidget*>("QNChartControl", Qt::FindDirectChildrenOnly));
  return host ? host->control.get() : nullptr;
}

QWidget* ChartControl::View() const { return view_; }

LONG ChartControl::AddSeries(LONG kind) {
  ChartSeriesModel s;
  s.kind = kind;
  content_.series.push_back(std::move(s));
  Repaint();
  return static_cast<LONG>(content_.series.size()) - 1;
}

void ChartControl::RemoveAllSeries() {
  content_.series.clear();
  Repaint();
}

// Null outside 0..SeriesCount() - 1; with two series, both -1 and 2 give null. The series wrappers
// rely on this to detect a missing series.
ChartSeriesModel* ChartControl::Series(LONG index) {
  return index >= 0 && index < SeriesCount() ? &content_.series[static_cast<std::size_t>(index)] : nullptr;
}

const ChartSeriesModel* ChartControl::Series(LONG index) const {
  return index >= 0 && index < SeriesCount() ? &content_.series[static_cast<std::size_t>(index)] : nullptr;
}

const ChartAxisModel* ChartControl::FindAxis(LONG id) const {
  // A lookup that adds no entry; painting takes its defaults for a null axis.
  auto it = content_.axes.find(id);
  return it == content_.axes.end() ? nullptr : &it->second;
}

void ChartControl::Repaint() {
  // update() only schedules a painting, and Qt merges repeated requests, so adding many points in
  // a loop does not paint once per point.
  if (view_) view_->update();
}

QImage ChartControl::Picture(int width, int height) const {
  width = std::max(1, width);
  height = std::max(1, height);
  // Reused only at the same size and with equal content, so changes to content_ need no flag to be
  // noticed here.
  if (picture_ && picture_->width() == width && picture_->height() == height && shown_ == content_) return *picture_;
  // Charts without series count as not flat and go to PaintChart, as do those with a surface,
  // contour or 3D point series.
  picture_ = std::make_unique<QImage>(IsFlatChart(*this) ? PaintFlatChart(*this, width, height)
                                                         : PaintChart(*this, width, height));
  shown_ = content_;
  return *picture_;
}

// Needs no widget. The image is not filled first, because the picture drawn into it has the same
// size and covers it.
QImage ChartControl::Render(int width, int height) const {
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  QPainter p(&image);
  PaintWithCanvas(*this, p, image.width(), image.height());
  return image;
}

// ---- wrappers

void CTChartFont::SetName(const char* name) {
  if (font_) font_->name = name ? name : "";
}
CString CTChartFont::GetName() const { return font_ ? CString(font_->name.c_str()) : CString(); }
void CTChartFont::SetColor(LONG colour) {
  if (font_) font_->colour = colour;
}
void CTChartFont::SetCharset(SHORT charset) {
  if (font_) font_->charset = charset;
}
SHORT CTChartFont::GetCharset() const { return font_ ? font_->charset : 0; }

CString CTChartStrings::GetItem(LONG line) const {
  if (!lines_ || line < 0 || line >= static_cast<LONG>(lines_->size())) return CString();
  return CString((*lines_)[static_cast<std::size_t>(line)].c_str());
}
void CTChartStrings::SetItem(LONG line, const char* text) {
  if (!lines_ || line < 0) return;
  if (line >= static_cast<LONG>(lines_->size())) lines_->resize(static_cast<std::size_t>(line) + 1);
  (*lines_)[static_cast<std::size_t>(line)] = text ? text : "";
}

void CTChartAxisTitle::SetCaption(const char* text) {
  if (axis_) axis_->title = text ? text : "";
}
CString CTChartAxisTitle::GetCaption() const { return axis_ ? CString(axis_->title.c_str()) : CString(); }
void CTChartAxisTitle::SetOption(LONG id, LONG value) {
  if (axis_) axis_->titleOptions[id] = value;
}

void CTChartAxis::SetIncrement(double step) {
  if (axis_) axis_->increment = step;
}
double CTChartAxis::GetIncrement() const { return axis_ ? axis_->increment : 0; }

// Looked up on each call instead of kept, so a wrapper whose series was removed gets null and not
// a stale pointer.
ChartSeriesModel* CTChart3DSeries::Model() const { return control_ ? control_->Series(index_) : nullptr; }
LONG CTChart3DSeries::AddXYZ(double x, double y, double z, const char* label, COLORREF colour) {
  ChartSeriesModel* s = Model();
  if (!s) return -1;
  s->points.push_back({x, y, z, label ? label : "", colour});
  control_->Repaint();
  return static_cast<LONG>(s->points.size()) - 1;
}
void CTChart3DSeries::SetOption(LONG id, LONG value) {
  if (ChartSeriesModel* s = Model()) s->options[id] = value;
}
LONG CTChart3DSeries::GetOption(LONG id) const {
  const ChartSeriesModel* s = Model();
  if (!s) return 0;
  // Reading an unset option gives 0 and stores nothing, so it looks the same as an option set to
  // 0.
  auto it = s->options.find(id);
  return it == s->options.end() ? 0 : it->second;
}
void CTChart3DSeries::SetWireFrame(BOOL on) {
  if (ChartSeriesModel* s = Model()) s->wireFrame = on;
}
BOOL CTChart3DSeries::GetWireFrame() const {
  const ChartSeriesModel* s = Model();
  return s ? s->wireFrame : FALSE;
}

ChartSeriesModel* CTChartSeries::Model() const { return control_ ? control_->Series(index_) : nullptr; }
void CTChartSeries::SetActive(BOOL on) {
  if (ChartSeriesModel* s = Model()) {
    s->active = on;
    control_->Repaint();
  }
}
BOOL CTChartSeries::GetActive() const {
  const ChartSeriesModel* s = Model();
  return s ? s->active : FALSE;
}
void CTChartSeries::SetColor(COLORREF colour) {
  // Flat painting gives this colour to points carrying kChartNoColour, including those added
  // earlier.
  if (ChartSeriesModel* s = Model()) s->colour = colour;
}
LONG CTChartSeries::GetCount() const {
  const ChartSeriesModel* s = Model();
  return s ? static_cast<LONG>(s->points.size()) : 0;
}
void CTChartSeries::SetTitle(const char* title) {
  if (ChartSeriesModel* s = Model()) s->title = title ? title : "";
}
CString CTChartSeries::GetTitle() const {
  const ChartSeriesModel* s = Model();
  return s ? CString(s->title.c_str()) : CString();
}
void CTChartSeries::SetVerticalAxis(LONG axis) {
  // The flat plot takes 1 as the right axis and any other value as the left.
  if (ChartSeriesModel* s = Model()) s->verticalAxis = axis;
}
LONG CTChartSeries::AddXY(double x, double y, const char* label, COLORREF colour) {
  ChartSeriesModel* s = Model();
  if (!s) return -1;
  s->points.push_back({x, y, 0, label ? label : "", colour});
  // Taken before Recompute runs, so it is the index of the point just added.
  const LONG added = static_cast<LONG>(s->points.size()) - 1;
  control_->Recompute(index_);
  control_->Repaint();
  return added;
}
void CTChartSeries::Clear() {
  if (ChartSeriesModel* s = Model()) {
    s->points.clear();
    // The zoomed ranges were chosen on the old values; dropping them affects the whole chart, not
    // just this series.
    control_->UndoZoom();
    control_->Recompute(index_);
    control_->Repaint();
  }
}

}  // namespace platform::activex

using platform::activex::ChartControl;

IMPLEMENT_DYNCREATE(CTChart, CWnd)

BOOL CTChart::Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("AfxWnd", windowName, style, rect, parent, id)) return FALSE;
  if (ChartControl::Install(this)) return TRUE;
  // The window exists by now, so it is taken down again: a failed Create leaves none behind.
  DestroyWindow();
  return FALSE;
}

BOOL CTChart::AttachDlgItem(UINT id, CWnd* parent) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  return ChartControl::Install(this) ? TRUE : FALSE;
}

platform::activex::CTChartSeries CTChart::GetSeries(LONG index) const {
  // The index is not checked here; a bad one shows only when the wrapper is used, as default
  // results.
  return platform::activex::CTChartSeries(Control(), index);
}

LONG CTChart::GetSeriesCount() const {
  ChartControl* c = Control();
  return c ? c->SeriesCount() : 0;
}

platform::activex::CTChartTitles CTChart::GetHeader() const {
  ChartControl* c = Control();
  // The wrapper points at the control's own lines and font, so edits reach the chart directly and
  // it must not outlive the control.
  return c ? platform::activex::CTChartTitles(&c->HeaderLines(), &c->HeaderFont()) : platform::activex::CTChartTitles();
}

platform::activex::CTChartTitles CTChart::GetFooter() const {
  ChartControl* c = Control();
  return c ? platform::activex::CTChartTitles(&c->FooterLines(), &c->FooterFont()) : platform::activex::CTChartTitles();
}

LONG CTChart::AddSeries(LONG kind) {
  ChartControl* c = Control();
  // -1 and not 0, which is the index of the first series.
  return c ? c->AddSeries(kind) : -1;
}

void CTChart::RemoveAllSeries() {
  if (ChartControl* c = Control()) c->RemoveAllSeries();
}

void CTChart::Repaint() {
  if (ChartControl* c = Control()) c->Repaint();
}

void CTChart::SetNoteText(LONG item, const char* text) {
  if (ChartControl* c = Control()) {
    // Adds the item or replaces its text; null text leaves an empty entry and does not remove it.
    c->Notes()[item] = text ? text : "";
    c->Repaint();
  }
}

void CTChart::SetLegendVisible(BOOL on) {
  if (ChartControl* c = Control()) {
    c->SetLegendVisible(on);
    c->Repaint();
  }
}

void CTChart::SetZoomButton(LONG button) {
  // With 0, ZoomPress ignores every button, which turns zooming by dragging off.
  if (ChartControl* c = Control()) c->SetZoomButton(button);
}

void CTChart::UndoZoom() {
  if (ChartControl* c = Control()) c->UndoZoom();
}

void CTChart::SetEventHandler(std::function<void(const platform::activex::ChartEvent&)> handler) {
  // Replaces the previous handler. Without a control the handler is dropped, so call this after
  // Create or AttachDlgItem has succeeded.
  if (ChartControl* c = Control()) c->onEvent = std::move(handler);
}

void CTChart::SetView3D(BOOL on) {
  if (ChartControl* c = Control()) {
    c->SetView3D(on);
    c->Repaint();
  }
}
