#pragma once
// The chart control and its wrapper CTChart with the wrappers of its
// sub-objects (axes, axis titles, titles and their text lines, fonts,
// series and the three-dimensional series parts).
//
// The control (ChartControl) lives in a window's widget like the grid: a
// screen places a window through its dialog template, attaches a CTChart
// and installs the control (CTChart::Create does both). Each wrapper holds
// the control and the address of its sub-object and is returned by value
// from the getter that reaches it, so callers chain getters:
//   chart.GetAxis().GetBottom().GetTitle().SetCaption("...");
// With no control in the window an operation does nothing and reads give
// 0, FALSE or empty. Series are addressed by index from 0; colours are
// 0x00BBGGRR, kChartNoColour (0x20000000) taking the series colour.
//
// Painting: the three-dimensional kinds are drawn here with QPainter in a
// fixed oblique projection (x to the right, the value upward, depth up and
// to the right): 13 a surface over the (x, z) grid of its points, filled or
// as a wire frame, 17 a contour map of the same grid on the floor of the
// box (or, with the 3-D view off, seen from above), 19 points. A chart
// whose series are all two-dimensional is drawn on a flat plot, on Qt Charts
// (chart2d.cpp), whose axes also give the series' value/pixel conversions:
// 0 lines, 1 bars (stacked, bar width in per cent, per-point colours,
// gradient; the bars of a series stand on the steps of its smallest x
// spacing, and bar series that are not stacked stand side by side in each
// place, as Qt Charts groups them), 3 areas filled from the zero line, 4 points (square, circle,
// triangle, downward triangle); 11 candles are kept but not drawn. The flat
// plot has a left and a right value axis, a bottom axis with the point
// labels, the header, the axis titles and an optional legend at the bottom.
//
// After each painting the control sends its after-draw event (1), during
// which the canvas (CTChartCanvas) draws over the picture; mouse presses,
// moves and releases on the control go out as events 19, 20 and 21.
//
// Zoom (flat charts, when a zoom button is set): dragging with that button
// draws a dotted rectangle; let go to the right of and below the press, the
// axes show only the values inside it; let go to the left of or above the
// press, the zoom is undone. Emptying a series undoes it too, so a graph
// drawn afresh shows all its points.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"
#include "platform/wintypes.h"

class QImage;
class QPainter;
class QWidget;

namespace platform::activex {

class FlatPlot;

// A value as the charts' axes label it: plain digits, as a trader reads a
// net profit (74454700, not 7.44547e+07), with the fewest decimals, up to
// six, that give it back.
std::string ChartNumber(double v);

constexpr COLORREF kChartNoColour = 0x20000000;
enum ChartSeriesKind : LONG {
  kChartLine = 0,
  kChartBar = 1,
  kChartArea = 3,
  kChartPoint = 4,
  kChartCandle = 11,
  kChartSurface = 13,
  kChartContour = 17,
  kChartPoint3D = 19
};
enum ChartPointerStyle : LONG { kPointerSquare = 0, kPointerCircle = 1, kPointerTriangle = 2, kPointerDownTriangle = 3 };
// The control's events, by dispatch id.
enum ChartEventId : LONG { kChartAfterDraw = 1, kChartMouseDown = 19, kChartMouseMove = 20, kChartMouseUp = 21 };
// Mouse buttons of the mouse events.
enum ChartMouseButton : LONG { kChartLeftButton = 1, kChartRightButton = 2, kChartMiddleButton = 4 };
enum ChartAxisId : LONG { kAxisLeft = 1, kAxisRight = 2, kAxisTop = 3, kAxisBottom = 4, kAxisDepth = 5 };

struct ChartPoint {
  double x = 0, y = 0, z = 0;
  std::string label;
  COLORREF colour = kChartNoColour;
  bool operator==(const ChartPoint&) const = default;
};

struct ChartFontSpec {
  std::string name;
  SHORT charset = 1;
  LONG colour = 0;
  bool operator==(const ChartFontSpec&) const = default;
};

struct ChartAxisModel {
  double increment = 0;  // 0: the control's own
  std::string title;
  ChartFontSpec titleFont;
  ChartFontSpec labelFont;
  std::map<LONG, LONG> titleOptions;  // the title's numbered settings, as put
  BOOL gridVisible = TRUE;             // the grid lines of the axis's pen
  bool operator==(const ChartAxisModel&) const = default;
};

struct ChartPenSpec {
  COLORREF colour = 0;
  LONG width = 1;
  LONG style = 0;  // 0 solid, any other dashed
  BOOL visible = TRUE;
  bool operator==(const ChartPenSpec&) const = default;
};

struct ChartBrushSpec {
  COLORREF colour = 0x00FFFFFF;
  LONG style = 0;  // 1 fills with the colour, any other leaves the inside clear
};

// A series computed from another: the moving average of the source's y
// values over `period` points, one point per source point from the
// period's last on (x of that source point).
struct ChartFunctionModel {
  LONG source = -1;  // index of the source series; -1: no function
  double period = 5;
  int updating = 0;  // BeginUpdate depth: no recomputing meanwhile
  bool operator==(const ChartFunctionModel&) const = default;
};

struct ChartEvent {
  LONG id = 0;
  LONG button = 0;  // ChartMouseButton of down and up
  LONG shift = 0;   // 1 shift, 2 control, 4 alt
  LONG x = 0, y = 0;
};

struct ChartSeriesModel {
  LONG kind = kChartLine;
  BOOL active = TRUE;
  COLORREF colour = 0x00B36B1F;
  std::string title;
  LONG verticalAxis = 0;
  std::vector<ChartPoint> points;
  BOOL wireFrame = FALSE;
  // Numbered settings of the series' three-dimensional part, as put
  // (313, 11, and 4 of its pointer object kept as 4004).
  std::map<LONG, LONG> options;
  // Two-dimensional kinds.
  LONG pointerStyle = kPointerSquare;
  LONG pointerSize = 4;  // half the pointer's width in pixels
  BOOL pointerVisible = FALSE;
  ChartPenSpec linePen{kChartNoColour, 1, 0, TRUE};  // kChartNoColour: the series colour
  BOOL showInLegend = TRUE;
  BOOL stacked = FALSE;
  LONG barWidthPercent = 70;
  BOOL colorEach = FALSE;
  BOOL gradient = FALSE;
  ChartFunctionModel function;
  bool operator==(const ChartSeriesModel&) const = default;
};

// Where a flat chart puts its plot at a size, and its value ranges.
struct ChartMapping {
  int left = 0, top = 0, right = 0, bottom = 0;  // the plot area in client pixels
  double xLo = 0, xHi = 1;                       // bottom axis
  double yLo[2] = {0, 0}, yHi[2] = {1, 1};       // left (0) and right (1) axes
  double xPad = 0;                               // pixels kept inside the plot at both ends
  double yPad = 0;                               // the same at the top and bottom
  int legendTop = 0;                             // the legend row (0: none)
  double X(double v) const;
  double Y(double v, int axis) const;
  double XValue(double pixel) const;
  double YValue(double pixel, int axis) const;
};

class ChartControl {
 public:
  ChartControl();
  ~ChartControl();
  ChartControl(const ChartControl&) = delete;
  ChartControl& operator=(const ChartControl&) = delete;

  // Makes the control's view inside a window's widget; the window owns the
  // control from then on.
  static ChartControl* Install(CWnd* wnd);
  static ChartControl* Of(const CWnd* wnd);
  QWidget* View() const;

  LONG AddSeries(LONG kind);
  void RemoveAllSeries();
  LONG SeriesCount() const { return static_cast<LONG>(content_.series.size()); }
  ChartSeriesModel* Series(LONG index);
  const ChartSeriesModel* Series(LONG index) const;
  ChartAxisModel& Axis(LONG id) { return content_.axes[id]; }
  const ChartAxisModel* FindAxis(LONG id) const;
  std::vector<std::string>& HeaderLines() { return content_.header; }
  const std::vector<std::string>& HeaderLines() const { return content_.header; }
  std::vector<std::string>& FooterLines() { return content_.footer; }
  ChartFontSpec& HeaderFont() { return content_.headerFont; }
  const ChartFontSpec& HeaderFont() const { return content_.headerFont; }
  ChartFontSpec& FooterFont() { return content_.footerFont; }
  // Free texts shown in the plot's top-right corner, by item.
  std::map<LONG, std::string>& Notes() { return content_.notes; }
  const std::map<LONG, std::string>& Notes() const { return content_.notes; }
  // 3-D box (TRUE) or the view from above (FALSE).
  void SetView3D(BOOL on) { content_.view3D = on; }
  BOOL GetView3D() const { return content_.view3D; }
  void SetBackColor(COLORREF c) { content_.back = c; }
  COLORREF GetBackColor() const { return content_.back; }
  void Repaint();

  // The picture of the control at a size (the after-draw event included).
  QImage Render(int width, int height) const;
  // The chart's own picture at a size, without what is drawn over it. The
  // picture painted last is kept and given again while the size and all
  // that it shows (series and their points, axes, titles, fonts, colours,
  // legend, zoom) are as they were then, so that a repaint for the canvas
  // alone (a read-out following the mouse) paints only the canvas.
  QImage Picture(int width, int height) const;

  // Flat charts: the legend and the plot mapping at the size painted last.
  void SetLegendVisible(BOOL on) { content_.legendVisible = on; }
  BOOL GetLegendVisible() const { return content_.legendVisible; }
  ChartMapping Mapping() const;
  ChartMapping MappingAt(int width, int height) const;
  // Value to client pixel and back on the flat plot at the size painted
  // last (axis 0 the left, 1 the right), read from the plot that paints it.
  double PixelOfX(double value) const;
  double PixelOfY(double value, int axis) const;
  double XOfPixel(double pixel) const;
  double YOfPixel(double pixel, int axis) const;
  // The plot on Qt Charts that paints flat charts.
  FlatPlot& Plot() const;
  void SetSize(int width, int height) const { width_ = std::max(1, width), height_ = std::max(1, height); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Recomputes every series that is a function of `source` (all when -1).
  void Recompute(LONG source = -1);

  // Zoom: the button that draws the zoom rectangle (a ChartMouseButton; 0
  // none, the start), whether the axes are zoomed, and undoing it.
  void SetZoomButton(LONG button) { zoomButton_ = button; }
  LONG GetZoomButton() const { return zoomButton_; }
  BOOL IsZoomed() const { return content_.zoom.on ? TRUE : FALSE; }
  void UndoZoom();
  // The mouse on the control's view (client pixels): the zoom drag.
  void ZoomPress(LONG button, int x, int y);
  void ZoomMove(int x, int y);
  void ZoomRelease(LONG button, int x, int y);
  // The rectangle being dragged (empty when none), for painting.
  bool ZoomRectangle(int& left, int& top, int& right, int& bottom) const;

  // Events: the handler gets after-draw and the mouse events.
  std::function<void(const ChartEvent&)> onEvent;
  void Fire(const ChartEvent& e) const;
  // The canvas: state and the painter of the running after-draw event.
  ChartPenSpec canvasPen;
  ChartBrushSpec canvasBrush;
  ChartFontSpec canvasFont;
  LONG canvasOption16 = 0;
  QPainter* canvasPainter = nullptr;
  double canvasX = 0, canvasY = 0;
  // Print job title of the printer object.
  std::string printTitle;

 private:
  struct Zoom {
    bool on = false;
    double xLo = 0, xHi = 1;
    double yLo[2] = {0, 0}, yHi[2] = {1, 1};
    bool operator==(const Zoom&) const = default;
  };
  // Everything the chart's picture shows, in one place: callers change it
  // through the references and pointers handed out above, so a kept
  // picture is checked against a copy of what it showed.
  struct Content {
    std::vector<ChartSeriesModel> series;
    std::map<LONG, ChartAxisModel> axes;
    std::vector<std::string> header, footer;
    ChartFontSpec headerFont, footerFont;
    std::map<LONG, std::string> notes;
    BOOL view3D = TRUE;
    COLORREF back = 0x00FFFFFF;
    BOOL legendVisible = FALSE;
    Zoom zoom;
    bool operator==(const Content&) const = default;
  };
  Content content_;
  // The picture painted last, its size and what it showed.
  mutable std::unique_ptr<QImage> picture_;
  mutable Content shown_;
  QWidget* view_ = nullptr;
  mutable std::unique_ptr<FlatPlot> plot_;
  mutable int width_ = 400, height_ = 300;
  LONG zoomButton_ = 0;
  bool zoomDragging_ = false;
  int zoomFromX_ = 0, zoomFromY_ = 0, zoomToX_ = 0, zoomToY_ = 0;
};

// Sub-object wrappers: the control and what they address in it.
class CTChartFont {
 public:
  explicit CTChartFont(ChartFontSpec* font = nullptr) : font_(font) {}
  void SetName(const char* name);
  CString GetName() const;
  void SetColor(LONG colour);
  void SetCharset(SHORT charset);
  SHORT GetCharset() const;

 private:
  ChartFontSpec* font_;
};
using CTChartTitlesFont = CTChartFont;

class CTChartStrings {
 public:
  explicit CTChartStrings(std::vector<std::string>* lines = nullptr) : lines_(lines) {}
  CString GetItem(LONG line) const;
  void SetItem(LONG line, const char* text);

 private:
  std::vector<std::string>* lines_;
};

class CTChartTitles {
 public:
  CTChartTitles(std::vector<std::string>* lines = nullptr, ChartFontSpec* font = nullptr) : lines_(lines), font_(font) {}
  CTChartStrings GetText() const { return CTChartStrings(lines_); }
  CTChartTitlesFont GetFont() const { return CTChartTitlesFont(font_); }

 private:
  std::vector<std::string>* lines_;
  ChartFontSpec* font_;
};

class CTChartAxisTitle {
 public:
  explicit CTChartAxisTitle(ChartAxisModel* axis = nullptr) : axis_(axis) {}
  void SetCaption(const char* text);
  CString GetCaption() const;
  CTChartFont GetFont() const { return CTChartFont(axis_ ? &axis_->titleFont : nullptr); }
  // Numbered settings of the title (4: the optimisation graph's left title).
  void SetOption(LONG id, LONG value);

 private:
  ChartAxisModel* axis_;
};

class CTChartPen {
 public:
  explicit CTChartPen(ChartPenSpec* pen = nullptr) : pen_(pen) {}
  void SetColor(LONG colour);
  void SetWidth(LONG width);
  void SetStyle(LONG style);
  void SetVisible(BOOL on);
  BOOL GetVisible() const;

 private:
  ChartPenSpec* pen_;
};

class CTChartBrush {
 public:
  explicit CTChartBrush(ChartBrushSpec* brush = nullptr) : brush_(brush) {}
  void SetColor(LONG colour);
  void SetStyle(LONG style);

 private:
  ChartBrushSpec* brush_;
};

// The grid pen of an axis: only its visibility.
class CTChartGridPen {
 public:
  explicit CTChartGridPen(ChartAxisModel* axis = nullptr) : axis_(axis) {}
  void SetVisible(BOOL on);
  BOOL GetVisible() const;

 private:
  ChartAxisModel* axis_;
};

class CTChartAxis {
 public:
  explicit CTChartAxis(ChartAxisModel* axis = nullptr, const ChartControl* control = nullptr, LONG id = 0)
      : axis_(axis), control_(control), id_(id) {}
  void SetIncrement(double step);
  double GetIncrement() const;
  CTChartAxisTitle GetTitle() const { return CTChartAxisTitle(axis_); }
  CTChartFont GetLabelsFont() const { return CTChartFont(axis_ ? &axis_->labelFont : nullptr); }
  CTChartGridPen GetGridPen() const { return CTChartGridPen(axis_); }
  // Client pixels of the axis on a flat chart: x of the left and right
  // axes, y of the top and bottom axes (the plot area's edges).
  LONG GetPosition() const;

 private:
  ChartAxisModel* axis_;
  const ChartControl* control_;
  LONG id_;
};

// Drawing over the chart during its after-draw event (outside it nothing
// is drawn). Coordinates are client pixels.
class CTChartCanvas {
 public:
  explicit CTChartCanvas(ChartControl* control = nullptr) : control_(control) {}
  CTChartPen GetPen() const { return CTChartPen(control_ ? &control_->canvasPen : nullptr); }
  CTChartBrush GetBrush() const { return CTChartBrush(control_ ? &control_->canvasBrush : nullptr); }
  CTChartFont GetFont() const { return CTChartFont(control_ ? &control_->canvasFont : nullptr); }
  void SetOption16(LONG value);
  void MoveTo(LONG x, LONG y);
  void LineTo(LONG x, LONG y);
  void Rectangle(LONG left, LONG top, LONG right, LONG bottom);
  void TextOut(LONG x, LONG y, const char* text);

 private:
  ChartControl* control_;
};

class CTChartValueList {
 public:
  CTChartValueList(const ChartControl* control = nullptr, LONG index = -1) : control_(control), index_(index) {}
  // The y value of a point; 0 outside the points.
  double GetValue(LONG point) const;

 private:
  const ChartControl* control_;
  LONG index_;
};

class CTChartFunction {
 public:
  CTChartFunction(ChartControl* control = nullptr, LONG index = -1) : control_(control), index_(index) {}
  void SetPeriod(double period);
  double GetPeriod() const;
  void BeginUpdate();
  void EndUpdate();

 private:
  ChartFunctionModel* Model() const;
  ChartControl* control_;
  LONG index_;
};

class CTChartPrinter {
 public:
  explicit CTChartPrinter(ChartControl* control = nullptr) : control_(control) {}
  void SetTitle(const char* title);
  // Prints the chart on one page of the printer the print dialog chose,
  // the job named by the title; a refusing printer is told in a box.
  void Print();

 private:
  ChartControl* control_;
};

class CTChartExport {
 public:
  explicit CTChartExport(ChartControl* control = nullptr) : control_(control) {}
  // Asks for a file (save-file dialog: PNG, BMP or JPEG) and saves the
  // chart's picture in the format of the chosen name's extension.
  void ShowExport();

 private:
  ChartControl* control_;
};

class CTChartAxes {
 public:
  explicit CTChartAxes(ChartControl* control = nullptr) : control_(control) {}
  CTChartAxis GetLeft() const { return Get(kAxisLeft); }
  CTChartAxis GetRight() const { return Get(kAxisRight); }
  CTChartAxis GetTop() const { return Get(kAxisTop); }
  CTChartAxis GetBottom() const { return Get(kAxisBottom); }
  CTChartAxis GetDepth() const { return Get(kAxisDepth); }

 private:
  CTChartAxis Get(LONG id) const { return CTChartAxis(control_ ? &control_->Axis(id) : nullptr, control_, id); }
  ChartControl* control_;
};

// The three-dimensional part of a series (surface 18, contour 8, points 70).
class CTChart3DSeries {
 public:
  CTChart3DSeries(ChartControl* control = nullptr, LONG index = -1) : control_(control), index_(index) {}
  LONG AddXYZ(double x, double y, double z, const char* label, COLORREF colour);
  void SetOption(LONG id, LONG value);
  LONG GetOption(LONG id) const;
  void SetWireFrame(BOOL on);
  BOOL GetWireFrame() const;
  // Setting 4 of the part's pointer object (the points' own switch).
  void SetPointerOption4(LONG value) { SetOption(4004, value); }

 private:
  ChartSeriesModel* Model() const;
  ChartControl* control_;
  LONG index_;
};

class CTChartSeries {
 public:
  CTChartSeries(ChartControl* control = nullptr, LONG index = -1) : control_(control), index_(index) {}
  void SetActive(BOOL on);
  BOOL GetActive() const;
  void SetColor(COLORREF colour);
  LONG GetCount() const;
  void SetTitle(const char* title);
  CString GetTitle() const;
  void SetVerticalAxis(LONG axis);
  LONG AddXY(double x, double y, const char* label, COLORREF colour);
  void Clear();
  CTChartValueList GetValueList() const { return CTChartValueList(control_, index_); }
  CTChartFunction GetFunction() const { return CTChartFunction(control_, index_); }
  CString GetPointLabel(LONG point) const;
  // Pixel mapping of the series' axes at the size painted last.
  double XScreenToValue(LONG x) const;
  LONG CalcXPosValue(double value) const;
  LONG CalcYPosValue(double value) const;
  // Design settings of the two-dimensional kinds.
  void SetPointer(LONG style, LONG size, BOOL visible);
  void SetLinePen(COLORREF colour, LONG width, BOOL visible);
  void SetShowInLegend(BOOL on);
  void SetBarStyle(BOOL stacked, LONG widthPercent, BOOL colorEach, BOOL gradient);
  // Makes the series the moving average of series `source` over `period` points.
  void SetMovingAverageOf(LONG source, double period);
  CTChart3DSeries GetAsSurface() const { return CTChart3DSeries(control_, index_); }
  CTChart3DSeries GetAsContour() const { return CTChart3DSeries(control_, index_); }
  CTChart3DSeries GetAsPoint3D() const { return CTChart3DSeries(control_, index_); }

 private:
  ChartSeriesModel* Model() const;
  ChartControl* control_;
  LONG index_;
};

}  // namespace platform::activex

class CTChart : public CWnd {
  DECLARE_DYNCREATE(CTChart)

 public:
  CTChart() = default;
  // Makes the control's window and the control in it.
  BOOL Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Attaches to a dialog's placeholder window and installs the control in it.
  BOOL AttachDlgItem(UINT id, CWnd* parent);
  platform::activex::ChartControl* Control() const { return platform::activex::ChartControl::Of(this); }

  platform::activex::CTChartAxes GetAxis() const { return platform::activex::CTChartAxes(Control()); }
  platform::activex::CTChartSeries GetSeries(LONG index) const;
  LONG GetSeriesCount() const;
  platform::activex::CTChartTitles GetHeader() const;
  platform::activex::CTChartTitles GetFooter() const;
  platform::activex::CTChartCanvas GetCanvas() const { return platform::activex::CTChartCanvas(Control()); }
  platform::activex::CTChartPrinter GetPrinter() const { return platform::activex::CTChartPrinter(Control()); }
  platform::activex::CTChartExport GetExport() const { return platform::activex::CTChartExport(Control()); }
  void SetLegendVisible(BOOL on);
  // The mouse button that zooms (0: none) and undoing a zoom.
  void SetZoomButton(LONG button);
  void UndoZoom();
  // The control's events go to the handler (see ChartEvent).
  void SetEventHandler(std::function<void(const platform::activex::ChartEvent&)> handler);
  // Adds a series of a kind; its index.
  LONG AddSeries(LONG kind);
  void RemoveAllSeries();
  void Repaint();
  // A free text of the plot (the optimisation graph's figure name).
  void SetNoteText(LONG item, const char* text);
  void SetView3D(BOOL on);
};
