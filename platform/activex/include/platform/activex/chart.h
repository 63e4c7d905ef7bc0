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
// box (or, with the 3-D view off, seen from above), 19 points. Other kinds
// are kept with their points but not drawn yet.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"
#include "platform/wintypes.h"

class QImage;
class QWidget;

namespace platform::activex {

constexpr COLORREF kChartNoColour = 0x20000000;
enum ChartSeriesKind : LONG { kChartLine = 0, kChartSurface = 13, kChartContour = 17, kChartPoint3D = 19 };
enum ChartAxisId : LONG { kAxisLeft = 1, kAxisRight = 2, kAxisTop = 3, kAxisBottom = 4, kAxisDepth = 5 };

struct ChartPoint {
  double x = 0, y = 0, z = 0;
  std::string label;
  COLORREF colour = kChartNoColour;
};

struct ChartFontSpec {
  std::string name;
  SHORT charset = 1;
  LONG colour = 0;
};

struct ChartAxisModel {
  double increment = 0;  // 0: the control's own
  std::string title;
  ChartFontSpec titleFont;
  ChartFontSpec labelFont;
  std::map<LONG, LONG> titleOptions;  // the title's numbered settings, as put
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
  LONG SeriesCount() const { return static_cast<LONG>(series_.size()); }
  ChartSeriesModel* Series(LONG index);
  const ChartSeriesModel* Series(LONG index) const;
  ChartAxisModel& Axis(LONG id) { return axes_[id]; }
  const ChartAxisModel* FindAxis(LONG id) const;
  std::vector<std::string>& HeaderLines() { return header_; }
  const std::vector<std::string>& HeaderLines() const { return header_; }
  std::vector<std::string>& FooterLines() { return footer_; }
  ChartFontSpec& HeaderFont() { return headerFont_; }
  const ChartFontSpec& HeaderFont() const { return headerFont_; }
  ChartFontSpec& FooterFont() { return footerFont_; }
  // Free texts shown in the plot's top-right corner, by item.
  std::map<LONG, std::string>& Notes() { return notes_; }
  const std::map<LONG, std::string>& Notes() const { return notes_; }
  // 3-D box (TRUE) or the view from above (FALSE).
  void SetView3D(BOOL on) { view3D_ = on; }
  BOOL GetView3D() const { return view3D_; }
  void SetBackColor(COLORREF c) { back_ = c; }
  COLORREF GetBackColor() const { return back_; }
  void Repaint();

  // The picture of the control at a size.
  QImage Render(int width, int height) const;

 private:
  std::vector<ChartSeriesModel> series_;
  std::map<LONG, ChartAxisModel> axes_;
  std::vector<std::string> header_, footer_;
  ChartFontSpec headerFont_, footerFont_;
  std::map<LONG, std::string> notes_;
  BOOL view3D_ = TRUE;
  COLORREF back_ = 0x00FFFFFF;
  QWidget* view_ = nullptr;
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

class CTChartAxis {
 public:
  explicit CTChartAxis(ChartAxisModel* axis = nullptr) : axis_(axis) {}
  void SetIncrement(double step);
  double GetIncrement() const;
  CTChartAxisTitle GetTitle() const { return CTChartAxisTitle(axis_); }
  CTChartFont GetLabelsFont() const { return CTChartFont(axis_ ? &axis_->labelFont : nullptr); }

 private:
  ChartAxisModel* axis_;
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
  CTChartAxis Get(LONG id) const { return CTChartAxis(control_ ? &control_->Axis(id) : nullptr); }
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
  // Adds a series of a kind; its index.
  LONG AddSeries(LONG kind);
  void RemoveAllSeries();
  void Repaint();
  // A free text of the plot (the optimisation graph's figure name).
  void SetNoteText(LONG item, const char* text);
  void SetView3D(BOOL on);
};
