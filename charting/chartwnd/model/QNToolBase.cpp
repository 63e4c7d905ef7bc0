/*
 * Holds the settings shared by the chart's drawing tools and the default behaviour a tool starts
 * from. CQNToolProp carries the settings and copies them field by field; CQNToolBase adds the
 * working state and builds CopyFrom on that copy. ReDraw resets what belongs to one paint and
 * tries to settle anchors that lie right of the last bar, and RestoreBackground puts back the
 * rectangles noted since. Property editing goes through the main property object's parameter map:
 * the tool fills it, the notify window answers, and the accepted values are loaded and then saved
 * as defaults.
 */
#include "QNToolBase.h"

#include "QNChart.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChartUtil.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"
#include "platform/profile_batch.h"
#include "platform/win.h"

namespace {
constexpr double kNoValue = QN_NOVALUE;
}

CQNToolProp::CQNToolProp() { m_fontDefault.m_strFaceName = GetDefaultGuiFontName().c_str(); }

CQNToolProp::~CQNToolProp() = default;

// The copy is written out by hand, so a new setting must be added here or it will keep the
// target's old value without any warning. CopyFrom relies on this list as well.
CQNToolProp& CQNToolProp::operator=(const CQNToolProp& o) {
  if (this == &o) return *this;
  // The title, the auto line's counts and the degree switch stay the tool's own.
  const CString title = m_strTitle;
  const int prevCnt = m_nAutoConvPrevCnt, nextCnt = m_nAutoConvNextCnt;
  const BOOL useDegree = m_bIsUseDegree;
  CObject::operator=(o);
  // Only the pointers are copied: afterwards both tools refer to the same main property object and
  // the same chart.
  m_pMainProp = o.m_pMainProp;
  m_nToolID = o.m_nToolID;
  m_pchartBase = o.m_pchartBase;
  m_vIntervalRecord = o.m_vIntervalRecord;
  m_nToolType = o.m_nToolType;
  m_nFigureType = o.m_nFigureType;
  m_strText = o.m_strText;
  m_bIsMagnet = o.m_bIsMagnet;
  m_bIsShowPointData = o.m_bIsShowPointData;
  m_bIsShowName = o.m_bIsShowName;
  m_bIsLeftExtend = o.m_bIsLeftExtend;
  m_bIsRightExtend = o.m_bIsRightExtend;
  m_nStartPosPeriodType = o.m_nStartPosPeriodType, m_nEndPosPeriodType = o.m_nEndPosPeriodType;
  m_nMidPosPeriodType = o.m_nMidPosPeriodType, m_nExtraPosPeriodType = o.m_nExtraPosPeriodType;
  m_timetXStart = o.m_timetXStart, m_nTickIndexStart = o.m_nTickIndexStart;
  m_nBTRightIndexStart = o.m_nBTRightIndexStart, m_dYStart = o.m_dYStart;
  m_timetXMid = o.m_timetXMid, m_nTickIndexMid = o.m_nTickIndexMid;
  m_nBTRightIndexMid = o.m_nBTRightIndexMid, m_dYMid = o.m_dYMid;
  m_timetXExtra = o.m_timetXExtra, m_nTickIndexExtra = o.m_nTickIndexExtra;
  m_nBTRightIndexExtra = o.m_nBTRightIndexExtra, m_dYExtra = o.m_dYExtra;
  m_timetXEnd = o.m_timetXEnd, m_nTickIndexEnd = o.m_nTickIndexEnd;
  m_nBTRightIndexEnd = o.m_nBTRightIndexEnd, m_dYEnd = o.m_dYEnd;
  m_nToolParam = o.m_nToolParam;
  m_bIsDerivedMode = o.m_bIsDerivedMode;
  m_nPriceStyle = o.m_nPriceStyle;
  m_nValueIndex = o.m_nValueIndex;
  m_dCalcuParam = o.m_dCalcuParam;
  m_nCalcuIndex = o.m_nCalcuIndex;
  m_fontDefault = o.m_fontDefault;
  m_nAlliotWaveType = o.m_nAlliotWaveType;
  m_nAlliot5UpType = o.m_nAlliot5UpType;
  m_bIsShowPosLine = o.m_bIsShowPosLine;
  m_bIsOutline = o.m_bIsOutline;
  m_bIsBackground = o.m_bIsBackground;
  m_nWidth = o.m_nWidth;
  m_nFigureSize = o.m_nFigureSize;
  m_nStyle = o.m_nStyle;
  m_crOutline = o.m_crOutline;
  m_crIn = o.m_crIn;
  m_vRateLine = o.m_vRateLine;
  for (int i = 0; i < 8; ++i) m_anRateParam[i] = o.m_anRateParam[i];
  m_bIsUseAlert = o.m_bIsUseAlert, m_bAlertEnable = o.m_bAlertEnable, m_bAlertEveryTick = o.m_bAlertEveryTick;
  m_bAlertAudioNotify = o.m_bAlertAudioNotify, m_bAlertVisualNotify = o.m_bAlertVisualNotify;
  m_bAlertVisualPopup = o.m_bAlertVisualPopup, m_bAlertHitInvalid = o.m_bAlertHitInvalid;
  m_strAlertAudioFile = o.m_strAlertAudioFile;
  m_bIsUseStartTime = o.m_bIsUseStartTime, m_bIsUseMidTime = o.m_bIsUseMidTime;
  m_bIsUseExtraTime = o.m_bIsUseExtraTime, m_bIsUseEndTime = o.m_bIsUseEndTime;
  m_bIsUseStartValue = o.m_bIsUseStartValue, m_bIsUseMidValue = o.m_bIsUseMidValue;
  m_bIsUseExtraValue = o.m_bIsUseExtraValue, m_bIsUseEndValue = o.m_bIsUseEndValue;
  m_bIsUsePointData = o.m_bIsUsePointData, m_bIsUseLeftExtend = o.m_bIsUseLeftExtend;
  m_bIsUseRightExtend = o.m_bIsUseRightExtend, m_bIsUseAllExtend = o.m_bIsUseAllExtend;
  m_bIsShowDegree = o.m_bIsShowDegree;
  m_bIsUseBackground = o.m_bIsUseBackground;
  m_bIsApplyAllArea = o.m_bIsApplyAllArea;
  m_nSelectedInterval = o.m_nSelectedInterval;
  m_nIntervalParam = o.m_nIntervalParam;
  m_strTitle = title;
  m_nAutoConvPrevCnt = prevCnt, m_nAutoConvNextCnt = nextCnt;
  m_bIsUseDegree = useDegree;
  return *this;
}

CQNToolBase::CQNToolBase(int nToolType) {
  m_nToolType = nToolType;
  m_font.m_strFaceName = GetDefaultGuiFontName().c_str();
}

CQNToolBase::CQNToolBase() { m_font.m_strFaceName = GetDefaultGuiFontName().c_str(); }

CQNToolBase::~CQNToolBase() = default;

// A null source or the tool itself changes nothing. Since the settings go through CQNToolProp's
// assignment, the target keeps its own title, auto line counts and degree switch here too.
void CQNToolBase::CopyFrom(const CQNToolBase* pSrc) {
  if (!pSrc || pSrc == this) return;
  CQNToolProp::operator=(*pSrc);
  // The fields from here on belong to the working state, which the assignment above does not
  // reach. m_ptStart, m_ptEnd, m_vBackRect and m_bIsDrawn are not copied; ReDraw sets them anew.
  m_rcBox = pSrc->m_rcBox;
  m_nDrawType = pSrc->m_nDrawType;
  m_timetOldXStart = pSrc->m_timetOldXStart, m_nOldTickIndexStart = pSrc->m_nOldTickIndexStart;
  m_nOldBTRightIndexStart = pSrc->m_nOldBTRightIndexStart, m_dOldYStart = pSrc->m_dOldYStart;
  m_timetOldXMid = pSrc->m_timetOldXMid, m_nOldTickIndexMid = pSrc->m_nOldTickIndexMid;
  m_nOldBTRightIndexMid = pSrc->m_nOldBTRightIndexMid, m_dOldYMid = pSrc->m_dOldYMid;
  m_timetOldXExtra = pSrc->m_timetOldXExtra, m_nOldTickIndexExtra = pSrc->m_nOldTickIndexExtra;
  m_nOldBTRightIndexExtra = pSrc->m_nOldBTRightIndexExtra, m_dOldYExtra = pSrc->m_dOldYExtra;
  m_timetOldXEnd = pSrc->m_timetOldXEnd, m_nOldTickIndexEnd = pSrc->m_nOldTickIndexEnd;
  m_nOldBTRightIndexEnd = pSrc->m_nOldBTRightIndexEnd, m_dOldYEnd = pSrc->m_dOldYEnd;
  m_nOldStartPosPeriodType = pSrc->m_nOldStartPosPeriodType, m_nOldEndPosPeriodType = pSrc->m_nOldEndPosPeriodType;
  m_nOldMidPosPeriodType = pSrc->m_nOldMidPosPeriodType, m_nOldExtraPosPeriodType = pSrc->m_nOldExtraPosPeriodType;
  m_ptMoveStart = pSrc->m_ptMoveStart;
  m_nHitPart = pSrc->m_nHitPart;
  m_font = pSrc->m_font;
  m_bIsSelected = pSrc->m_bIsSelected;
}

// Anchors, moves and shifts (tools/QNToolAnchors.cpp), the property
// exchange, settings text and defaults (tools/QNToolProperty.cpp) are the
// tool framework's; the base keeps the calling protocol.
void CQNToolBase::SetStartPoint(CPoint pt, BOOL bNoMagnet) { SetStartPoint(pt, kNoValue, bNoMagnet); }
// The point comes without a value of its own, which kNoValue tells the three-argument form.
void CQNToolBase::SetMidPoint(CPoint pt, BOOL bNoMagnet) { SetMidPoint(pt, kNoValue, bNoMagnet); }
void CQNToolBase::SetExtraPoint(CPoint pt, BOOL bNoMagnet) { SetExtraPoint(pt, kNoValue, bNoMagnet); }
void CQNToolBase::SetEndPoint(CPoint pt, BOOL bNoMagnet) { SetEndPoint(pt, kNoValue, bNoMagnet); }
// The last point is the end point, set with bNoMagnet off.
void CQNToolBase::SetLastPoint(CPoint pt) { SetEndPoint(pt, kNoValue, FALSE); }
// The answers here and in the next two methods are all TRUE, so a tool without rules of its own is
// not held up at these steps.
BOOL CQNToolBase::CorrectForMoveDrawPoint() { return TRUE; }
BOOL CQNToolBase::EndDrawPoint() { return TRUE; }
BOOL CQNToolBase::IsValidSize() { return TRUE; }
double CQNToolBase::GetValueWithXPos(int) { return kNoValue; }

// Draws nothing itself. It leaves the tool in the state from before drawing: points at -1, no
// background rectangles and m_bIsDrawn FALSE.
BOOL CQNToolBase::ReDraw(CDC*, int) {
  m_ptStart = CPoint(-1, -1);
  m_ptEnd = CPoint(-1, -1);
  CQNOhlcProp* series = m_pchartBase ? m_pchartBase->GetOhlcProp() : nullptr;
  if (series && series->m_pOHLCData) m_strSymbolCode = series->m_pOHLCData->GetSymbolCode().c_str();
  // These charts have no time along the x axis, so an anchor's time could not be turned into a
  // slot.
  const bool noTimeAxis = m_pchartBase && (m_pchartBase->IsValueXAxisCurve() || m_pchartBase->IsCorrelationGraph());
  if (m_nDrawType == 0 && m_pMainProp && !noTimeAxis) {
    // Only period is used below; interval is there because the call asks for both.
    int period = 7, interval = 1;
    if (m_pMainProp->GetMaxPeriodOhlcProp(period, interval)) {
      // Anchors placed right of the last bar move onto real bars as data arrives.
      struct Anchor {
        // Each row ties one anchor's fields to the method that sets it, so a single loop serves
        // all four. The values are copied before any setter runs, so what one setter changes
        // cannot disturb the rows after it.
        BOOL use;
        time_t t;
        int tick, right, type;
        double value;
        void (CQNToolBase::*set)(int, double);
      } anchors[] = {
          {m_bIsUseStartTime, m_timetXStart, m_nTickIndexStart, m_nBTRightIndexStart, m_nStartPosPeriodType,
           m_dYStart, &CQNToolBase::SetStartValue},
          {m_bIsUseMidTime, m_timetXMid, m_nTickIndexMid, m_nBTRightIndexMid, m_nMidPosPeriodType, m_dYMid,
           &CQNToolBase::SetMidValue},
          {m_bIsUseExtraTime, m_timetXExtra, m_nTickIndexExtra, m_nBTRightIndexExtra, m_nExtraPosPeriodType,
           m_dYExtra, &CQNToolBase::SetExtraValue},
          {m_bIsUseEndTime, m_timetXEnd, m_nTickIndexEnd, m_nBTRightIndexEnd, m_nEndPosPeriodType, m_dYEnd,
           &CQNToolBase::SetEndValue},
      };
      for (const Anchor& a : anchors) {
        // A count of 0 or less means the anchor is not placed right of the last bar, so it stays
        // as it is.
        if (!a.use || a.right <= 0) continue;
        const int slot = m_pMainProp->GetXIndexWithTime(a.t, a.type, a.tick, a.right);
        // The anchor moves only if a slot was found and it was set in the period now in use. With
        // slot 120 the start anchor becomes SetStartValue(120, m_dYStart): the position changes
        // and the value stays. With a negative slot it waits for a later redraw.
        if (slot >= 0 && a.type == period) (this->*a.set)(slot, a.value);
      }
    }
  }
  // From here until new rectangles are noted, RestoreBackground has nothing to do and returns at
  // once.
  m_vBackRect.clear();
  m_bIsDrawn = FALSE;
  return TRUE;
}

// Each rectangle is copied from the same coordinates in pBack, so the bitmap must be laid out
// exactly like the target DC.
void CQNToolBase::RestoreBackground(CDC* pDC, CBitmap* pBack) {
  if (m_vBackRect.empty() || !pDC || !pBack) return;
  const int mode = pDC->SetBkMode(TRANSPARENT);
  CDC memory;
  memory.CreateCompatibleDC(pDC);
  CBitmap* previous = memory.SelectObject(pBack);
  for (const CRect& r : m_vBackRect) pDC->BitBlt(r.left, r.top, r.Width(), r.Height(), &memory, r.left, r.top, SRCCOPY);
  // The bitmap belongs to the caller and must leave the memory DC before that is deleted; while
  // selected, it could not be selected into another DC.
  memory.SelectObject(previous);
  pDC->SetBkMode(mode);
  memory.DeleteDC();
}

void CQNToolBase::ReDrawInArea(CDC*, CQNChartArea*) {}
int CQNToolBase::HitTest(CPoint) { return 0; }
void CQNToolBase::BeginEdit() {}

BOOL CQNToolBase::ShowProperty() { return RunPropertyWindow("0"); }

// The request travels in m_mapParam and not in the message, whose parameters are both 0, so the
// map must be filled before sending. SendMessage waits for the handler, which means the answer is
// final on return; any result other than 1 counts as a refusal. Without a main property object or
// notify window the answer is FALSE.
BOOL CQNToolBase::AskPropertyWindow(const char* propType) {
  if (!m_pMainProp || !m_pMainProp->m_pNotifyWnd) return FALSE;
  SetParamForProperty();
  m_pMainProp->m_mapParam["TRENDLINE_PROPTYPE"] = propType;
  if (m_nToolType == 102 || m_nToolType == 103) m_pMainProp->m_mapParam["TRENDLINE_ISUSEALLAREA"] = "1";
  // Registering the same text yields the same message number throughout the session, so one
  // registration, kept in a static, is enough.
  static const UINT message = RegisterWindowMessageA("QNCHT_SHOWPROPWINDOW_NOTIFY");
  return m_pMainProp->m_pNotifyWnd->SendMessage(message, 0, 0) == 1;
}

// On a refusal the tool's settings and the stored defaults are left alone. Loading must come
// before saving, or the defaults would receive the values from before the edit.
BOOL CQNToolBase::RunPropertyWindow(const char* propType) {
  if (!AskPropertyWindow(propType)) return FALSE;
  LoadPropertyFromParam();
  SaveDefaultProperty();
  return TRUE;
}

void CQNToolBase::SaveDefaultProperty() {
  // The batch must be open before SaveProperty runs and be committed after it.
  platform::ProfileBatch batch(GetChartUserIniPath().c_str());
  SaveProperty();
  batch.Commit();
}

// The empty bodies here and below let a tool without editing, interval points or alerts take these
// calls with no effect.
void CQNToolBase::EndEdit() {}
void CQNToolBase::Recalculate() {}
void CQNToolBase::DeletePoint(int) {}
BOOL CQNToolBase::CompleteDrawPoints() { return TRUE; }
BOOL CQNToolBase::HitTestInArea(CQNChartArea*, CPoint) { return FALSE; }
int CQNToolBase::HitTestIntervalPoint(CPoint) { return -1; }
void CQNToolBase::SetIntervalValueBySpan(int, int) {}
void CQNToolBase::SetIntervalValue(int, int) {}
void CQNToolBase::RemoveInterval(int) {}
void CQNToolBase::RecalcuIntervalPoints() {}
void CQNToolBase::CheckAlert(double, time_t) {}

