#pragma once
// The base of every drawing tool: the persistent settings of a tool
// (CQNToolProp) and the interaction state with the fixed table of virtual
// operations through which the chart window and the chart model drive any
// tool without knowing its class (CQNToolBase). The chart whose tool list
// holds a tool owns it and deletes it through the virtual destructor.
#include <ctime>
#include <map>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"

class CDC;
class CBitmap;
class CQNMainProp;
class CQNChart;
class CQNChartArea;

// Draw types and hit parts of a tool.
constexpr int C_TOOL_DRAW_NORMAL = 0, C_TOOL_DRAW_CREATE = 1, C_TOOL_DRAW_MOVE = 2;
constexpr int C_TOOL_HIT_NONE = 0, C_TOOL_HIT_START = 1, C_TOOL_HIT_MID = 2, C_TOOL_HIT_END = 3,
              C_TOOL_HIT_BODY = 4, C_TOOL_HIT_EXTRA = 8;

// An equal-value span of the Ichimoku base-line tool: its two bars (time,
// tick index, bars-to-right offset and value) and whether it is projected
// from the base point.
struct QNIntervalRecord {
  time_t m_tTimeA = -1;
  int m_nTickIndexA = 0, m_nBTRightIndexA = 0;
  double m_dValueA = 0.0;
  time_t m_tTimeB = -1;
  int m_nTickIndexB = 0, m_nBTRightIndexB = 0;
  double m_dValueB = 0.0;
  BOOL m_bShow = FALSE;
};

// A level line of the Fibonacci and Gann tools.
struct QNRateLine {
  BOOL m_bShow = TRUE;
  double m_dRate = 0.0;
  COLORREF m_crColor = 0;
  int m_nWidth = 1;
  int m_nStyle = 0;  // GDI pen style
};

// A font of a tool's default style.
struct QNToolDefaultFont {
  CString m_strFaceName;
  int m_nPointSize = 9;
  BOOL m_bBold = FALSE;
  BOOL m_bItalic = FALSE;
  BOOL m_bUnderline = FALSE;
  COLORREF m_crColor = 255;
};

// The font a tool writes its texts in.
struct QNToolFont {
  CString m_strFaceName;
  int m_nPointSize = 9;
  COLORREF m_crColor = 255;
  BOOL m_bBold = FALSE;
  BOOL m_bItalic = FALSE;
  BOOL m_bUnderline = FALSE;
  QNToolFont& operator=(const QNToolFont& other) = default;
};

// A record of an alert hit.
struct QNToolLine {
  int m_nDataIndex = 0;
  time_t m_tTime = 0;
  double m_dPrice = 0.0;
  double m_dLineValue = 0.0;
  int m_nDirection = 0;
  CString m_strMessage;
  int m_nSeqId = 0;
};

// A clicked anchor of the multi-click tools.
struct QNToolPoint {
  time_t m_tTime = -1;
  int m_nBTRightIndex = 0;
  int m_nTickIndex = 0;
  double m_dValue = 0.0;
};

class CQNToolProp : public CObject {
 public:
  CQNToolProp();
  ~CQNToolProp() override;
  CQNToolProp(const CQNToolProp& other) = delete;
  CQNToolProp& operator=(const CQNToolProp& other);

  CQNMainProp* m_pMainProp = nullptr;
  int m_nToolID = 0;
  CQNChart* m_pchartBase = nullptr;
  std::vector<QNIntervalRecord> m_vIntervalRecord;
  int m_nToolType = 0;
  int m_nFigureType = -1;  // none: the tool draws a line, not a figure
  CString m_strTitle;
  CString m_strText;
  BOOL m_bIsMagnet = TRUE;
  BOOL m_bIsShowPointData = FALSE;
  BOOL m_bIsShowName = FALSE;
  BOOL m_bIsLeftExtend = FALSE;
  BOOL m_bIsRightExtend = FALSE;
  int m_nStartPosPeriodType = 7, m_nEndPosPeriodType = 7, m_nMidPosPeriodType = 7, m_nExtraPosPeriodType = 7;
  time_t m_timetXStart = -1;
  int m_nTickIndexStart = 0, m_nBTRightIndexStart = 0;
  double m_dYStart = 0.0;
  time_t m_timetXMid = -1;
  int m_nTickIndexMid = 0, m_nBTRightIndexMid = 0;
  double m_dYMid = 0.0;
  time_t m_timetXExtra = -1;
  int m_nTickIndexExtra = 0, m_nBTRightIndexExtra = 0;
  double m_dYExtra = 0.0;
  time_t m_timetXEnd = -1;
  int m_nTickIndexEnd = 0, m_nBTRightIndexEnd = 0;
  double m_dYEnd = 0.0;
  int m_nToolParam = 0;
  BOOL m_bIsDerivedMode = FALSE;
  int m_nPriceStyle = -1;
  int m_nValueIndex = 0;
  double m_dCalcuParam = 2.0;
  int m_nCalcuIndex = 0;
  QNToolDefaultFont m_fontDefault;
  int m_nAlliotWaveType = 1;
  int m_nAlliot5UpType = 0;
  int m_nAutoConvPrevCnt = 0, m_nAutoConvNextCnt = 0;
  BOOL m_bIsShowPosLine = TRUE;
  BOOL m_bIsOutline = FALSE;
  BOOL m_bIsBackground = FALSE;
  int m_nWidth = 1;
  int m_nFigureSize = 2;
  int m_nStyle = 0;
  COLORREF m_crOutline = 0;
  COLORREF m_crIn = 0xFFFFFF;
  std::vector<QNRateLine> m_vRateLine;
  int m_anRateParam[8] = {};
  BOOL m_bIsUseAlert = FALSE;
  BOOL m_bAlertEnable = FALSE;
  BOOL m_bAlertEveryTick = TRUE;
  BOOL m_bAlertAudioNotify = FALSE;
  BOOL m_bAlertVisualNotify = FALSE;
  BOOL m_bAlertVisualPopup = FALSE;
  BOOL m_bAlertHitInvalid = FALSE;
  CString m_strAlertAudioFile;
  BOOL m_bIsUseStartTime = FALSE, m_bIsUseMidTime = FALSE, m_bIsUseExtraTime = FALSE, m_bIsUseEndTime = FALSE;
  BOOL m_bIsUseStartValue = FALSE, m_bIsUseMidValue = FALSE, m_bIsUseExtraValue = FALSE, m_bIsUseEndValue = FALSE;
  BOOL m_bIsUsePointData = FALSE, m_bIsUseLeftExtend = FALSE, m_bIsUseRightExtend = FALSE, m_bIsUseAllExtend = FALSE;
  BOOL m_bIsShowDegree = FALSE;
  BOOL m_bIsUseDegree = FALSE;
  BOOL m_bIsUseBackground = FALSE;
  BOOL m_bIsApplyAllArea = FALSE;
  int m_nSelectedInterval = -1;
  int m_nIntervalParam = 0;
};

class CQNToolBase : public CQNToolProp {
 public:
  explicit CQNToolBase(int nToolType);
  CQNToolBase();
  ~CQNToolBase() override;

  void CopyFrom(const CQNToolBase* pSrc);

  // The settings text of the tool (items "key`$&value`$&") and its reader.
  CString GetPropertyText();
  void SetPropertyText(CString text);
  static CString FormatIntItem(int key, int value);
  static CString FormatLongItem(int key, long value);
  static CString FormatDoubleItem(int key, double value);
  static CString FormatStringItem(int key, const CString& value);
  // The property window round: the parameter map is filled, its page kind
  // set ("0" base, "1" text, ...), the owner asked; on OK the map is read
  // back and the kind's defaults saved.
  BOOL RunPropertyWindow(const char* propType);
  // The first half of the round: the map filled and the owner asked; TRUE
  // when it answered OK. FALSE without a notification window.
  BOOL AskPropertyWindow(const char* propType);

  // ---- slots 5 to 53, after CObject's own ----
  virtual void SetParamForProperty();
  virtual void LoadPropertyFromParam();
  virtual void SetStartPoint(CPoint pt, BOOL bNoMagnet);
  virtual void SetStartPoint(CPoint pt, double dValue, BOOL bNoMagnet);
  virtual void SetStartValue(int nXIndex, double dValue);
  virtual void SetMidPoint(CPoint pt, BOOL bNoMagnet);
  virtual void SetMidPoint(CPoint pt, double dValue, BOOL bNoMagnet);
  virtual void SetMidValue(int nXIndex, double dValue);
  virtual void SetExtraPoint(CPoint pt, BOOL bNoMagnet);
  virtual void SetExtraPoint(CPoint pt, double dValue, BOOL bNoMagnet);
  virtual void SetExtraValue(int nXIndex, double dValue);
  virtual void SetEndPoint(CPoint pt, BOOL bNoMagnet);
  virtual void SetEndPoint(CPoint pt, double dValue, BOOL bNoMagnet);
  virtual void SetEndValue(int nXIndex, double dValue);
  virtual void SetLastPoint(CPoint pt);
  virtual int MoveDrawPoint(CPoint pt);
  virtual int MoveDrawPointForNormal(CPoint pt);
  virtual int MoveDrawPointForNoTimeAxis(CPoint pt);
  virtual BOOL CorrectForMoveDrawPoint();
  virtual BOOL EndDrawPoint();
  virtual void SetMoveStartPoint(CPoint pt);
  virtual BOOL IsValidSize();
  virtual double GetValueWithXPos(int nXIndex);
  virtual BOOL ReDraw(CDC* pDC, int nFlag);
  virtual void RestoreBackground(CDC* pDC, CBitmap* pBack);
  virtual void ReDrawInArea(CDC* pDC, CQNChartArea* pArea);
  virtual int ShiftYPoint(int nPixels);
  virtual int ShiftYStartPoint(int nPixels);
  virtual int ShiftYEndPoint(int nPixels);
  virtual int ShiftYMidPoint(int nPixels);
  virtual int ShiftYExtraPoint(int nPixels);
  virtual int HitTest(CPoint pt);
  virtual void BeginEdit();
  virtual BOOL ShowProperty();
  virtual void EndEdit();
  virtual void Recalculate();
  virtual void AddPoint(CPoint pt);
  virtual void DeletePoint(int nKey);
  virtual BOOL CompleteDrawPoints();
  virtual BOOL HitTestInArea(CQNChartArea* pArea, CPoint pt);
  virtual int HitTestIntervalPoint(CPoint pt);
  virtual void SetIntervalValueBySpan(int nSpan, int nValue);
  virtual void SetIntervalValue(int nIndex, int nValue);
  virtual void RemoveInterval(int nIndex);
  virtual void RecalcuIntervalPoints();
  virtual BOOL MoveByKey(UINT nChar);
  virtual void CheckAlert(double dValue, time_t tNow);
  virtual void SaveProperty();
  // SaveProperty in one write of the user's chart settings file: a crash
  // while saving leaves the kind's old defaults or the new ones, whole.
  void SaveDefaultProperty();
  virtual void InitProperty();

  CString m_strSymbolCode;
  BOOL m_bIsDrawn = TRUE;
  int m_nLevelParam1 = 0, m_nLevelParam2 = 0;
  BOOL m_bIsMoving = FALSE;
  CRect m_rcBox;
  QNToolFont m_font;
  int m_nOrderLineKey = -1;
  int m_nToolState = 0;
  time_t m_timetOldXStart = -1;
  int m_nOldTickIndexStart = 0, m_nOldBTRightIndexStart = 0;
  double m_dOldYStart = 0.0;
  time_t m_timetOldXMid = -1;
  int m_nOldTickIndexMid = 0, m_nOldBTRightIndexMid = 0;
  double m_dOldYMid = 0.0;
  time_t m_timetOldXExtra = -1;
  int m_nOldTickIndexExtra = 0, m_nOldBTRightIndexExtra = 0;
  double m_dOldYExtra = 0.0;
  time_t m_timetOldXEnd = -1;
  int m_nOldTickIndexEnd = 0, m_nOldBTRightIndexEnd = 0;
  double m_dOldYEnd = 0.0;
  int m_nOldStartPosPeriodType = 7, m_nOldEndPosPeriodType = 7, m_nOldMidPosPeriodType = 7,
      m_nOldExtraPosPeriodType = 7;
  struct Spare {
    int n = -1;
    double d = 0.0;
  } m_anSpare[3];
  CPoint m_ptMoveStart;
  int m_nDrawType = C_TOOL_DRAW_NORMAL;
  int m_nHitPart = C_TOOL_HIT_NONE;
  long m_lExtraParam = 0;
  int m_nMarkSize = 13;
  int m_anSet600[7] = {1, 0, 1, 0, 1, 0, 0};
  int m_anSet500[7] = {1, 1, 1, 1, 1, 1, 1};
  int m_anSet700[7] = {10, 10, 10, 10, 10, 10, 10};
  int m_anSet800[7] = {10, 10, 10, 10, 10, 10, 10};
  double m_adSet900[7] = {};
  int m_nAlertLineLimit = 1;
  BOOL m_bIsAlertOn = TRUE;
  std::vector<QNToolLine> m_vAlertLine;
  std::vector<QNToolPoint> m_vPoint;
  std::map<int, double> m_mapInterval;  // interval points of the Ichimoku base line: slot -> value
  std::vector<std::vector<double>> m_vAutoLine;  // swing points of the auto line (140)
  BOOL m_bIsCopyable = TRUE;
  BOOL m_bIsCopy = FALSE;
  BOOL m_bIsSelected = FALSE;
  CPoint m_ptStart{-1, -1}, m_ptMid{-1, -1}, m_ptEnd{-1, -1};
  std::vector<CRect> m_vBackRect;
  int m_nToolExtra = 0;
};
