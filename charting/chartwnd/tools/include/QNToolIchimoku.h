#pragma once
// The Ichimoku tools: the base line with its interval points, base point,
// bar counts and equal-value spans; the numbered point markers of span
// picking; the V, N and E target prices of a three-point swing; and the
// time zones at the Ichimoku counts on both sides of one bar.
#include <map>
#include <vector>

#include "QNToolBase.h"

class CQNToolIchimokuBaseLine : public CQNToolBase {
 public:
  explicit CQNToolIchimokuBaseLine(int nToolType = 302);
  ~CQNToolIchimokuBaseLine() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void AddPoint(CPoint pt) override;
  void DeletePoint(int nKey) override;
  int HitTestIntervalPoint(CPoint pt) override;
  void SetIntervalValueBySpan(int nSpan, int nValue) override;
  void SetIntervalValue(int nIndex, int nValue) override;
  void RemoveInterval(int nIndex) override;
  void RecalcuIntervalPoints() override;

  // The bar count label of an interval point at slot k: the count from the
  // base point (or back from the latest bar r - 1) by the count mode, plus
  // one; 0 when the point gets no label.
  static int CountLabel(int mode, int k, int base, int latest);
  // The bar counts of the marks after, before or back from a bar.
  static const int kMarkCounts[8];

  double m_dPixelPerMMX = 0.0, m_dPixelPerMMY = 0.0;
  std::map<int, CPoint> m_mapDrawPoint;

 private:
  // The slot of a bar of a span (the start anchor's period type).
  int SpanSlot(time_t t, int tick, int right);
};

class CQNToolNumberedPoints : public CQNToolBase {
 public:
  explicit CQNToolNumberedPoints(int nToolType = 305);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
};

class CQNToolTargetPrice : public CQNToolBase {
 public:
  explicit CQNToolTargetPrice(int nToolType = 301);
  int MoveDrawPoint(CPoint pt) override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL ShowProperty() override;
  BOOL CompleteDrawPoints() override;

  // The V, N and E targets of a swing val1 -> val2 -> val3.
  static void Targets(double val1, double val2, double val3, double& v, double& n, double& e);

  CPoint m_ptPoint[6];  // P1, P2, P3, V, N, E of the last drawing
};

class CQNToolIchimokuTimeZone : public CQNToolBase {
 public:
  explicit CQNToolIchimokuTimeZone(int nToolType = 115);
  ~CQNToolIchimokuTimeZone() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;

  std::vector<int> m_vnIntervalPoint;
  std::vector<int> m_vnZoneLine;  // pixel x of every line drawn last
};
