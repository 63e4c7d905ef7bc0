// The position page: the tool's points as the x axis writes them, steps
// within the tool's series, the value edits and the display options.
#include "DrawPropPages.h"

#include <cstdio>
#include <cstdlib>

#include "ChartScreenUtil.h"
#include "DrawToolCommon.h"
#include "OHLCData.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"

namespace {
// The enable table, the point table, the data exchange and the message map address the controls
// through these numbers, so each must match the dialog template. The ids run in the order start,
// mid, end within every group, but the tables below list the end point before the mid point, so
// pair by name and not by position.
constexpr int kStartLabel = 4119, kMidLabel = 4120, kEndLabel = 4121;
constexpr int kStartPos = 4107, kMidPos = 4108, kEndPos = 4109;
constexpr int kStartValue = 4110, kMidValue = 4111, kEndValue = 4112;
constexpr int kStartPosSpin = 4113, kMidPosSpin = 4114, kEndPosSpin = 4115;
constexpr int kStartValueSpin = 4116, kMidValueSpin = 4117, kEndValueSpin = 4118;
constexpr int kLeftExtend = 4102, kRightExtend = 4103, kShowDegree = 4104, kShowPoint = 4105, kMagnet = 4106;
constexpr int kStepRange = 32767;

// Looks the series up by the id stored with the tool on each call, so no series pointer is kept
// between steps. The result is null without a chart, and the callers below also test for a chart
// that lacks the series.
QN2::OHLCData* ToolSeries(CQuorvChartCtrl* chart) {
  return chart ? chart->GetOHLCData(drawdlg::IntParam(chart, "TRENDLINE_OWNEROHLCID")) : nullptr;
}
}  // namespace

// The page sits inside a parent window, so a cancel raised in it, such as Esc, is passed on as the
// parent's own IDCANCEL. The base class handler would end just the page and leave the parent open.
void CDrawPropPageBase::OnCancel() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

BEGIN_MESSAGE_MAP(CDrawPropPositionDlg, CDrawPropPageBase)
  ON_NOTIFY(UDN_DELTAPOS, kStartPosSpin, OnStartStep)
  ON_NOTIFY(UDN_DELTAPOS, kMidPosSpin, OnMidStep)
  ON_NOTIFY(UDN_DELTAPOS, kEndPosSpin, OnEndStep)
END_MESSAGE_MAP()

CDrawPropPositionDlg::CDrawPropPositionDlg(CWnd* parent) : CDrawPropPageBase(IDD, parent) {}

// Runs in both directions: UpdateData(TRUE) copies the checks and position texts into the members,
// UpdateData(FALSE) copies them back. The value edits and spins are bound as controls without a
// text transfer, so a round trip in Step does not touch a value being typed.
void CDrawPropPositionDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kStartPosSpin, m_spinStartPos);
  DDX_Control(dx, kMidPosSpin, m_spinMidPos);
  DDX_Control(dx, kEndPosSpin, m_spinEndPos);
  DDX_Control(dx, kStartValue, m_editStartValue);
  DDX_Control(dx, kMidValue, m_editMidValue);
  DDX_Control(dx, kEndValue, m_editEndValue);
  DDX_Control(dx, kStartValueSpin, m_spinStartValue);
  DDX_Control(dx, kMidValueSpin, m_spinMidValue);
  DDX_Control(dx, kEndValueSpin, m_spinEndValue);
  DDX_Check(dx, kLeftExtend, m_bLeftExtend);
  DDX_Check(dx, kRightExtend, m_bRightExtend);
  DDX_Check(dx, kShowPoint, m_bShowPointData);
  DDX_Check(dx, kMagnet, m_bMagnet);
  DDX_Check(dx, kShowDegree, m_bShowDegree);
  DDX_Text(dx, kStartPos, m_strStartPos);
  DDX_Text(dx, kMidPos, m_strMidPos);
  DDX_Text(dx, kEndPos, m_strEndPos);
}

// Fills the page from the chart's parameters. The base call comes first because it runs the data
// exchange that attaches the control members used below; the check flags and position texts reach
// the screen with the UpdateData(FALSE) near the end.
BOOL CDrawPropPositionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  using drawdlg::IntParam;
  using drawdlg::RealParam;
  CQuorvChartCtrl* chart = m_pChartCtrl;
  // The ISUSE flags say which inputs the tool offers, while the ISSHOW and IS...EXTEND keys read
  // further down hold the current settings.
  const bool startTime = IntParam(chart, "TRENDLINE_ISUSESTARTTIME") != 0;
  const bool startValue = IntParam(chart, "TRENDLINE_ISUSESTARTVALUE") != 0;
  const bool midTime = IntParam(chart, "TRENDLINE_ISUSEMIDTIME") != 0;
  const bool midValue = IntParam(chart, "TRENDLINE_ISUSEMIDVALUE") != 0;
  const bool endTime = IntParam(chart, "TRENDLINE_ISUSEENDTIME") != 0;
  const bool endValue = IntParam(chart, "TRENDLINE_ISUSEENDVALUE") != 0;
  const bool pointData = IntParam(chart, "TRENDLINE_ISUSEPOINTDATA") != 0;
  const bool left = IntParam(chart, "TRENDLINE_ISUSELEDTEXTEND") != 0;
  const bool right = IntParam(chart, "TRENDLINE_ISUSERIGHTEXTEND") != 0;
  const bool both = IntParam(chart, "TRENDLINE_ISUSEALLEXTEND") != 0;
  const bool degree = IntParam(chart, "TRENDLINE_ISUSEDEGREE") != 0;

  // A point's label stays enabled while at least one of its two inputs is offered. With startTime
  // on and startValue off, the start label, position edit and its spin are enabled, and the value
  // edit and its spin are greyed.
  const struct {
    int id;
    bool on;
  } enables[] = {{kStartLabel, startTime || startValue}, {kStartPos, startTime}, {kStartPosSpin, startTime},
                 {kStartValue, startValue}, {kStartValueSpin, startValue}, {kMidLabel, midTime || midValue},
                 {kMidPos, midTime}, {kMidPosSpin, midTime}, {kMidValue, midValue}, {kMidValueSpin, midValue},
                 {kEndLabel, endTime || endValue}, {kEndPos, endTime}, {kEndPosSpin, endTime},
                 {kEndValue, endValue}, {kEndValueSpin, endValue}, {kShowDegree, degree},
                 {kShowPoint, pointData}, {kLeftExtend, left || both}, {kRightExtend, right}};
  for (const auto& e : enables) drawdlg::EnableItem(this, e.id, e.on);
  // A tool that extends both ways at once uses the left check for it, under another caption. The
  // right check still follows its own flag.
  if (both)
    if (CWnd* check = GetDlgItem(kLeftExtend)) check->SetWindowText(FGetIdMsg("MCTT_DRAWALLEXTEND").c_str());

  m_bShowPointData = IntParam(chart, "TRENDLINE_ISSHOWPOINTDATA");
  m_bLeftExtend = IntParam(chart, "TRENDLINE_ISLEFTEXTEND");
  m_bRightExtend = IntParam(chart, "TRENDLINE_ISRIGHTEXTEND");
  m_bShowDegree = IntParam(chart, "TRENDLINE_ISSHOWDEGREE");

  QN2::OHLCData* series = ToolSeries(chart);
  // Step writes its texts with this period and interval. Without a series they keep their earlier
  // values, and Step returns before it would use them on a time axis.
  if (series) {
    m_nPeriodType = series->GetPeriodType();
    m_nInterval = series->GetInterval();
  }
  const double xStart = RealParam(chart, "TRENDLINE_XPOSSTART");
  const double xEnd = RealParam(chart, "TRENDLINE_XPOSEND");
  const double xMid = RealParam(chart, "TRENDLINE_XPOSMID");
  const double yStart = RealParam(chart, "TRENDLINE_VALUESTART");
  const double yEnd = RealParam(chart, "TRENDLINE_VALUEEND");
  const double yMid = RealParam(chart, "TRENDLINE_VALUEMID");
  const bool volumeAxis = IntParam(chart, "TRENDLINE_FORXVOLUME") != 0;

  // The spins step by +1 on the up arrow and -1 on the down arrow.
  for (CSpinButtonCtrl* spin : {&m_spinStartPos, &m_spinEndPos, &m_spinMidPos}) spin->SetRange32(-kStepRange, kStepRange);
  // Ties each point's flag, coordinate, edit, spin and text member together, so the loop handles
  // the three points alike. A point that isn't offered keeps its text member as it was.
  const struct {
    bool offered;
    double x;
    int edit;
    CSpinButtonCtrl* spin;
    CString* text;
  } points[] = {{startTime, xStart, kStartPos, &m_spinStartPos, &m_strStartPos},
                {endTime, xEnd, kEndPos, &m_spinEndPos, &m_strEndPos},
                {midTime, xMid, kMidPos, &m_spinMidPos, &m_strMidPos}};
  for (const auto& p : points) {
    if (!p.offered) continue;
    // Along a volume axis the coordinate is a plain number: the edit becomes writable and shows it
    // without its fraction, so 1500.9 reads "1500". Along a time axis the coordinate is a bar
    // index, shown as the text the axis gives for that bar.
    if (volumeAxis) {
      if (CWnd* edit = GetDlgItem(p.edit)) edit->SendMessage(EM_SETREADONLY, FALSE, 0);
      p.text->Format("%ld", static_cast<long>(p.x));
    } else if (series) {
      *p.text = chart->GetXAxisTimeText(static_cast<int>(p.x), m_nPeriodType, m_nInterval);
    } else {
      // The chart lacks the tool's series: no bar times and nothing to step in.
      p.spin->EnableWindow(FALSE);
    }
  }

  const struct {
    CQNNumEdit* edit;
    CQNNumSpin* spin;
    bool offered;
    double value;
  } values[] = {{&m_editStartValue, &m_spinStartValue, startValue, yStart},
                {&m_editEndValue, &m_spinEndValue, endValue, yEnd},
                {&m_editMidValue, &m_spinMidValue, midValue, yMid}};
  // The first loop prepares each value pair, offered or not; the second sets a position just for
  // the offered ones, so the others stay at their reset state. SetBuddy has to come before the
  // position calls, which work on the linked pair.
  for (const auto& v : values) {
    v.edit->m_bAllowNegative = 1;
    v.edit->m_dDecimals = 6;
    v.edit->m_bFixedFormat = 1;
    v.spin->SetBuddy(v.edit);
    v.spin->ResetPos();
  }
  for (const auto& v : values)
    if (v.offered) v.spin->SetPos(v.value);

  m_bMagnet = IntParam(chart, "TRENDLINE_ISMAGNET");
  // The bar indexes Step counts from on a time axis. The cast drops the fraction, so 12.7 starts
  // at bar 12.
  m_nStartIndex = static_cast<int>(xStart);
  m_nMidIndex = static_cast<int>(xMid);
  m_nEndIndex = static_cast<int>(xEnd);
  // The check shows the stored flag even for a tool type without magnet support; it is then
  // greyed.
  drawdlg::EnableItem(this, kMagnet, qcchart::ToolSupportsMagnet(IntParam(chart, "TRENDLINE_TOOLTYPE")) != 0);
  UpdateData(FALSE);
  return TRUE;
}

// Moves one point by delta. index and text are references to the members of the same point, so the
// caller must pass a matching pair. The new position stays in the page's members and controls; no
// chart parameter is written here.
void CDrawPropPositionDlg::Step(int& index, CString& text, int delta) {
  // What the user typed or ticked since stays.
  UpdateData(TRUE);
  // On a volume axis the text itself is the position and index is left alone: "1500" with a delta
  // of 1 becomes "1501", counted from what was last typed. A text that doesn't begin with a number
  // counts as 0.
  if (drawdlg::IntParam(m_pChartCtrl, "TRENDLINE_FORXVOLUME")) {
    text.Format("%ld", std::atol(text) + delta);
  } else {
    QN2::OHLCData* series = ToolSeries(m_pChartCtrl);
    const int next = index + delta;
    // A step beyond either end of the series changes nothing. With 200 bars, index 199 plus 1
    // gives 200 and is refused, as is index 0 minus 1. The test comes before index is assigned, so
    // index stays a valid bar after a refused step.
    if (!series || next < 0 || next >= series->GetLength()) return;
    index = next;
    text = m_pChartCtrl->GetXAxisTimeText(next, m_nPeriodType, m_nInterval);
  }
  UpdateData(FALSE);
}

// iDelta is the change the spin proposes, and a result of 0 lets the spin accept it. The spin's
// own position is never read; the index or the text carries the state.
void CDrawPropPositionDlg::OnStartStep(NMHDR* header, LRESULT* result) {
  Step(m_nStartIndex, m_strStartPos, reinterpret_cast<NMUPDOWN*>(header)->iDelta);
  *result = 0;
}

void CDrawPropPositionDlg::OnMidStep(NMHDR* header, LRESULT* result) {
  Step(m_nMidIndex, m_strMidPos, reinterpret_cast<NMUPDOWN*>(header)->iDelta);
  *result = 0;
}

void CDrawPropPositionDlg::OnEndStep(NMHDR* header, LRESULT* result) {
  Step(m_nEndIndex, m_strEndPos, reinterpret_cast<NMUPDOWN*>(header)->iDelta);
  *result = 0;
}
