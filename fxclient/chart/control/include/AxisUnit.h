#pragma once
// The axes of a chart panel: the common base, the time axis of ordinary
// time charts and the value axes. An axis knows its strip on the screen,
// maps data to pixels and back and draws its strip (ticks, labels, grid
// lines) and the box that follows the cross-hair.
//
// Axis plug-ins derive from these classes through this header, so the
// order of the virtual operations is an interface between deliverables.
#include <cfloat>
#include <string>
#include <vector>

#include "PriceBar.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/geometry.h"

class CCtrlCfg;
class CDC;
class CDrawObj;
class CFont;
class CGateWnd;
class CWnd;
struct _ST_DRAW_PARAM;

// One label of a value axis.
struct CAxisLabel {
  int bMajor = 0;
  int nPos = 0;
  std::string strText;
  double dValue = 0;
};

class CAxisUnit {
 public:
  CAxisUnit();
  virtual ~CAxisUnit();
  CAxisUnit(const CAxisUnit&) = delete;

  // A pixel distance rounded to the nearest int, halves away from zero
  // (moved 1e-12 away from zero first).
  static int dataToPixel(double x);
  // "AxID_%x" of the object's address.
  std::string GetUniqueID() const;
  void SetLoadedID(const std::string& id) { m_strLoadedID = id; }
  int CompareLoadedID(const std::string& id) const;
  double GetZoom() const { return m_dZoom + m_dZoomBase; }
  // The multiplier caption of a ruler unit.
  static std::string GetPStrFromVal(double unit);
  // DrawFunc with the chart's system font selected.
  void Draw(CWnd* wnd, CDC* dc, const CRect& rect, int a1, int a2, int a3, int a4);

  // ---- virtual operations, in their binding order
  virtual void DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int a1, int a2, int a3, int a4);
  virtual void MakeLabel(CWnd* wnd, CDC* dc, const CRect& rect, int offsetY);
  virtual CAxisUnit& operator=(const CAxisUnit& other);
  virtual int PtInRullerArea(CWnd* wnd, int side, const CRect& rect, const CPoint& pt);
  virtual int SetZoom(CCtrlCfg* cfg, double step, int mode);
  virtual CAxisUnit* CheckMatchLoad(int key, CDrawObj* obj, int remove);
  virtual int SetMinMax(CDrawObj* obj);
  virtual void ResetAxis();
  virtual void ResetZoom();
  virtual int IsDrawObj(CDrawObj* obj);
  virtual int If1MoreNDel(CWnd* wnd, CDrawObj* obj);
  virtual int GetData2Pixel(CWnd* wnd, int n, double base, double v, int flag);
  virtual int GetData2Pixel(CWnd* wnd, double v);
  virtual int GetOffset2Pixel(CWnd* wnd, int n);
  virtual double GetPixel2Data(CWnd* wnd, int px, int flag);
  virtual void GetDOTitle(std::string& title);
  virtual int GetDOCount();
  virtual std::string GetSaveData(CWnd* wnd, int depth, int flags);
  virtual int CalcDrawInfo(CWnd* wnd, int height);
  virtual int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra);
  virtual int CalcAxisInfoEx(CWnd* wnd, int width, int halfWidth, int gap, int a, int b);
  virtual int RemEmptyLink();
  virtual void AddDO(CDrawObj* obj);
  virtual CDrawObj* GetDO(int index);
  virtual int GetDiffSize(CWnd* wnd, int n);
  virtual void SetReverse(int on);
  virtual int GetReverse();
  virtual void SetLog(int on);
  virtual int GetLog();
  virtual int HitTest(CWnd* wnd, const CPoint& pt);
  virtual int DrawCross(_ST_DRAW_PARAM* param);

  _ST_SCALEINFO m_scale;
  double m_dDrawMax = -1.0;
  double m_dDrawMin;
  double m_dPxPerUnit = 0;
  int m_nDiffSize = 0;
  int m_nDecimals = 0;
  int m_nMergeCount = 0;
  CArray<int, int> m_arrLinkIdx;
  int m_nExtraHalf = 0;
  CArray<CAxisLabel, const CAxisLabel&> m_arrLabel;
  std::string m_strLoadedID = "AxID_None";
  double m_dZoom = 0;
  double m_dZoomBase = 0;
  int m_bInvalid = 0;

 protected:
  // Clipping back to the control's rectangle (none while it is empty).
  static void RestoreClip(CDC* dc, CCtrlCfg* cfg);
  // A cross-hair box on an axis strip: filled and framed with the ruler
  // pen, the text centred in the settings' text colour, clipped to the
  // strip.
  static void DrawCrossBox(CDC* dc, CCtrlCfg* cfg, const CRect& strip, const CRect& box, const char* text);
};

// The time axis: bars of equal width in a row, labelled with dates and times.
class CAxisUnitX : public CAxisUnit {
 public:
  CAxisUnitX& operator=(const CAxisUnitX& other);
  CAxisUnit& operator=(const CAxisUnit& other) override;

  void DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, int a4) override;
  int GetOffset2Pixel(CWnd* wnd, int n) override;
  int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra) override;
  int CalcAxisInfoEx(CWnd* wnd, int width, int halfWidth, int gap, int a, int b) override;
  int DrawCross(_ST_DRAW_PARAM* param) override;

  // ---- operations added by the time axis
  // Every N-th visible bar labelled.
  virtual void DrawFuncV1(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset);
  // Period starts, never overlapping.
  virtual void DrawFuncV2(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset);
  // Every N-th data index.
  virtual void DrawFuncV3(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset);
  // The bar's centre column; l and r its body's edges.
  virtual int GetIndex2Pixel(CWnd* wnd, int first, int left, int pos, int& l, int& r);
  virtual int GetPos2Index(CWnd* wnd, int first, int left, int x, int& pos, int check, int tol);
  virtual int GetMovePx2Idx(CWnd* wnd, int px, int unused);

  int m_nGap = 0;
  int m_nHalfWidth = 0;
  int m_nPitch = 0;
  int m_nExtraCount = 0;

 private:
  // Shared by the three label layouts; `pick` decides per visible bar.
  struct Pass;
  template <class Pick>
  void DrawLabels(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, Pick pick);
};

// The value axis of a panel: links objects, merges their ranges, maps
// values linearly or logarithmically, upright or reversed.
class CAxisUnitY : public CAxisUnit {
 public:
  CAxisUnit& operator=(const CAxisUnit& other) override;
  void DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int side, int gridFlag, int a3, int offsetY) override;
  void MakeLabel(CWnd* wnd, CDC* dc, const CRect& rect, int offsetY) override;
  int PtInRullerArea(CWnd* wnd, int side, const CRect& rect, const CPoint& pt) override;
  int SetZoom(CCtrlCfg* cfg, double step, int mode) override;
  CAxisUnit* CheckMatchLoad(int key, CDrawObj* obj, int remove) override;
  int SetMinMax(CDrawObj* obj) override;
  void ResetAxis() override;
  int IsDrawObj(CDrawObj* obj) override;
  int If1MoreNDel(CWnd* wnd, CDrawObj* obj) override;
  int GetData2Pixel(CWnd* wnd, double v) override;
  double GetPixel2Data(CWnd* wnd, int px, int flag) override;
  void GetDOTitle(std::string& title) override;
  int GetDOCount() override;
  std::string GetSaveData(CWnd* wnd, int depth, int flags) override;
  int CalcDrawInfo(CWnd* wnd, int height) override;
  int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra) override;
  int RemEmptyLink() override;
  void AddDO(CDrawObj* obj) override;
  CDrawObj* GetDO(int index) override;
  void SetReverse(int on) override { m_bReverse = on; }
  int GetReverse() override { return m_bReverse; }
  void SetLog(int on) override { m_bLog = on; }
  int GetLog() override { return m_bLog; }
  int DrawCross(_ST_DRAW_PARAM* param) override;

  // ---- operations added by the value axis
  virtual CAxisUnitY& operator=(const CAxisUnitY& other);
  virtual CDrawObj* FindLinkObj(CDrawObj* unused);
  virtual int GetData2Pixel(CWnd* wnd, const CRect& r, double base, double v, int n, int unused);
  virtual int GetData2Pos(CWnd* wnd, const CRect& r, double base, double v);
  // The value under the record's mouse point.
  virtual double GetPos2Data(_ST_DRAW_PARAM* param);
  virtual double GetPos2Data(_ST_DRAW_PARAM* param, CPoint pt, CDrawObj* obj);
  virtual double GetRawData(double x);
  virtual double GetRawDataEx(double x, int useLog);
  virtual int GetData2PosEx(CWnd* wnd, const CRect& r, double base, double v, int useLog, int useRev);
  virtual double GetPixel2DataEx(CWnd* wnd, int px, int flag, int useLog);
  virtual int GetData2PixelEx(CWnd* wnd, const CRect& r, double base, double v, int n, int useLog, int useRev);
  virtual int GetData2PixelEx(CWnd* wnd, double v, int useLog);
  virtual void DrawLastValEx(CDC* dc, double v, int decimals, CFont* font, DWORD colour, int side, const CRect& r,
                             CWnd* wnd, int useLog, int useRev);

  // The last-value label of an object in the axis's own mapping.
  void DrawLastVal(CDC* dc, double v, int decimals, CFont* font, DWORD colour, int side, const CRect& r, CWnd* wnd,
                   int offsetY);
  // The value as the labels show it (divided by the ruler unit above 1).
  double TransDispVal(CWnd* wnd, const CRect& r, double v);
  // The decimals the labels show for the range drawn: the most of the
  // linked objects', or more where the tick step needs them. The values
  // of the axis's objects are shown with them, so that a value reads as
  // finely as the labels beside it.
  int ShownDecimals(CWnd* wnd);

  double m_dLogMax = -1.0;
  double m_dLogMin = DBL_MAX;
  double m_dLogPxPerUnit = 0;
  double m_dLogShift = 0;
  CArray<CDrawObj*, CDrawObj*> m_arrDO;
  int m_bReverse = 0;
  int m_bLog = 0;
  // The boxes of the labels the last drawing of each strip showed: a last
  // value's box drawn over the strip afterwards hides each label it
  // overlaps whole, where a part of one would peek out beside it.
  std::vector<CRect> m_vecShownLabels;
  // Where the last drawing of each strip put a last value's box that the
  // boxes beside it pushed off its row: a click on the box is tested where
  // it was drawn.
  struct PlacedLastValue {
    CRect strip;
    int row;
    std::string text;
    int top;
  };
  std::vector<PlacedLastValue> m_vecPlacedLastValues;

  // The last-value boxes drawn into one strip between these two calls are
  // collected, then laid out together and drawn: boxes of values close to
  // each other are pushed apart along the axis so that each one's text can
  // be read, and a box moved off its value points at the value's row.
  static void BeginLastValues();
  static void EndLastValues(CDC* dc);

 protected:
  void InitDrawConfig(int count, int& useLog, int& useRev, int& hasLog, int& hasRev, int useMax);
  // Widens the shown decimals to what the tick step over (max, min) needs.
  void FitDecimalsToStep(CWnd* wnd, double max, double min, const CSize& labelSize, int logHint);
  void InitDrawPosNArea(CCtrlCfg* cfg, const CRect& rect, const CRect& area, CSize charSize, int side, CRect& clip,
                        CPoint& p1, CPoint& p2, CPoint& p3, CPoint& p4, CPoint& p5);
  void GetRullerDataEx(CWnd* wnd, double& unit, double& max, double& min, double& step, double& start, int decimals,
                       const CRect& rect, const CSize& labelSize, int vertical, int logHint);
  void DrawRDText(CDC* dc, const std::string& text, CSize textSize, CSize charSize, CPoint p, const CRect& rect,
                  int side);
  void DrawRDText2(CDC* dc, const std::string& text, CSize textSize, CSize charSize, CPoint p, const CRect& rect,
                   int side, int boxed);
  void DrawMNDText(CDC* dc, const std::string& text, CSize textSize, CSize charSize, const CRect& rect, int side);
  // 1 when a linked object uses the log mapping.
  int AnyObjUsesLog();
  // The log mapping's guard: values at or below -shift are never logged.
  bool LogBlocked(double v) const { return v + m_dLogShift <= 0; }
};

// Point-and-figure value axis: a value axis as it is.
class CAxisUnitYPnF : public CAxisUnitY {
 public:
  virtual CAxisUnitYPnF& operator=(const CAxisUnitYPnF& other);
};

// Reversal-cycle value axis: its range is the whole data.
class CAxisUnitYRevC : public CAxisUnitY {
 public:
  int SetMinMax(CDrawObj* obj) override;
  int CalcDrawInfo(CWnd* wnd, int height) override;
  virtual CAxisUnitYRevC& operator=(const CAxisUnitYRevC& other);
};

// Axis factories: the axis module's factory first, the built-in axes
// otherwise. X kind 0 is the time axis; Y kinds 6 point and figure, 7
// reversal cycle, 4 and above 9 none, others a plain value axis.
CAxisUnit* SF_CreateAxisX(int kind);

// The tops of boxes of the given heights wanted at `tops`, in the same
// order, moved as little as can be so that no two overlap: boxes that
// would meet form a group centred on where its members want to be, kept
// between lo and hi (exclusive) where the group fits.
std::vector<int> SpreadBoxes(const std::vector<int>& tops, const std::vector<int>& heights, int lo, int hi);
CAxisUnit* SF_CreateAxisY(int kind);

