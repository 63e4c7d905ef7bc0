#pragma once
// The plots of charts whose X axis is not time: Kagi, point and figure,
// three-line break, the reversal cycle, and the simple bar (two values a
// bar). They keep one record per X position that their producer writes;
// they scale, copy (deep), describe and show them but compute nothing.
#include <string>

#include "Plot.h"
#include "platform/mfc/coll.h"

// One Kagi line segment.
struct _ST_DODKAGI {
  double dTop = 0;
  double dBottom = 0;
  // Low 16 bits: the line kind where the segment starts, high 16 bits: the
  // kind where it ends (0 or 1).
  unsigned nKinds = 0;
  int nTurn = 0;  // 1 when the kind changes within the segment
  double dTurn = 0;
  int nDir = 0;  // 0 rising, 1 falling
  CArray<double, double> arrPrices;
  int nBar = -1;
};

// One box of a point-and-figure column.
struct _ST_DODPNF_SUB {
  double dTop = 0;
  double dBottom = 0;
};

// One point-and-figure column; its boxes from the bottom up when rising,
// from the top down when falling.
struct _ST_DODPNF {
  int nDir = 0;  // > 0 rising (X), otherwise falling (O)
  CArray<double, double> arrPrices;
  double dLast = 0;
  CArray<_ST_DODPNF_SUB, const _ST_DODPNF_SUB&> arrBoxes;
  int nBar = -1;
};

// One three-line-break line.
struct _ST_DODTLB {
  int nDir = 1;  // 1 rising, 0 falling
  double dTop = 0;
  double dBottom = 0;
  int nBar = -1;
};

// One reversal-cycle point (one per price bar).
struct _ST_DODREVCYCLE {
  double dBar = 0;
  double dCloseAvg = 0;
  double dVolumeAvg = 0;
};

// One simple bar: drawn between the two values.
struct _ST_DODSB {
  int nFlag = 0;  // bit 0: holds values
  double dValue1 = 0;
  double dValue2 = 0;
};

class CPropKagi : public CPropPlot4NT {
 public:
  CPropKagi();
  CPropKagi(const CPropKagi&) = default;
  ~CPropKagi() override;
  CPropKagi& operator=(const CPropKagi&) = default;
};

class CPropPnF : public CPropPlot4NT {
 public:
  CPropPnF();
  CPropPnF(const CPropPnF&) = default;
  ~CPropPnF() override;
  CPropPnF& operator=(const CPropPnF&) = default;
};

class CPropRevC : public CPropPlot4NT {
 public:
  CPropRevC() = default;
  CPropRevC(const CPropRevC&) = default;
  ~CPropRevC() override;
  CPropRevC& operator=(const CPropRevC&) = default;
};

class CPropTLB : public CPropPlot4NT {
 public:
  CPropTLB();
  CPropTLB(const CPropTLB&) = default;
  ~CPropTLB() override;
  CPropTLB& operator=(const CPropTLB&) = default;
};

class CPropSimpleBar : public CPropPlotLine {
 public:
  CPropSimpleBar();
  CPropSimpleBar(const CPropSimpleBar&) = default;
  ~CPropSimpleBar() override;
  CPropSimpleBar& operator=(const CPropSimpleBar&) = default;
};

// The common part of the five: one growable record array, owned.
template <class Record>
class CDONonTime : public CDOPlot {
 public:
  using CDOPlot::operator=;

  int GetDataSize() override { return static_cast<int>(m_arrData.GetSize()); }
  void SetSize(int size) override { m_arrData.SetSize(size < 0 ? 0 : size); }
  // The records go; their room stays for the next computation, which
  // builds about as many again.
  void Clean() override { m_arrData.RemoveAll(); }
  void CopyProperty(CPropObj* prop) override;
  using CDOPlot::CopyProperty;

  // The record at an index, null outside the records.
  Record* At(int index) {
    return index >= 0 && index < m_arrData.GetSize() ? &m_arrData[index] : nullptr;
  }

  int m_nWord = 0;
  CArray<Record, const Record&> m_arrData;

 protected:
  // Copies the plot part, the word and every record (deep).
  void CopyRecords(const CDONonTime& other) {
    if (this == &other) return;
    CDOPlot::operator=(other);
    m_nWord = other.m_nWord;
    m_arrData.RemoveAll();
    m_arrData.SetSize(other.m_arrData.GetSize());
    for (INT_PTR i = 0; i < other.m_arrData.GetSize(); ++i) m_arrData[i] = other.m_arrData[i];
  }
  // The previous (forward 0) or next record index: 1 and `out` set, else 0.
  int NeighbourIdx(int& out, int index, int forward) const;
};

class CDOKagi : public CDONonTime<_ST_DODKAGI> {
 public:
  CDOKagi() = default;
  ~CDOKagi() override;
  using CDOPlot::operator=;

  void CalcMinMax(int first, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  std::string GetDebugReport(CDrawObj* obj) override;
  void CalcMinMaxEx(int a, int b, int, _ST_SCALEINFO* info, int d) override { CalcMinMax(a, b, info, d); }
  using CDOPlot::CalcMinMaxEx;
  int FindValidIdx(int& out, int index, int forward) override { return NeighbourIdx(out, index, forward); }

  virtual CDOKagi& operator=(const CDOKagi& other) {
    CopyRecords(other);
    return *this;
  }

 protected:
  CPropObj* CreatePropObj() override { return new CPropKagi; }
};

class CDOPnF : public CDONonTime<_ST_DODPNF> {
 public:
  CDOPnF() = default;
  ~CDOPnF() override;
  using CDOPlot::operator=;

  void CalcMinMax(int first, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  int GetDWData(_ST_DRAW_PARAM*, int) override { return 0; }
  void CalcMinMaxEx(int a, int b, int, _ST_SCALEINFO* info, int d) override { CalcMinMax(a, b, info, d); }
  using CDOPlot::CalcMinMaxEx;
  int FindValidIdx(int& out, int index, int forward) override { return NeighbourIdx(out, index, forward); }

  virtual CDOPnF& operator=(const CDOPnF& other) {
    CopyRecords(other);
    return *this;
  }

  // The highest and lowest box edge of a column; false for a column
  // without boxes.
  static bool ColumnRange(const _ST_DODPNF& column, double& top, double& bottom);

 protected:
  CPropObj* CreatePropObj() override { return new CPropPnF; }
};

class CDORevC : public CDONonTime<_ST_DODREVCYCLE> {
 public:
  CDORevC() = default;
  ~CDORevC() override;
  using CDOPlot::operator=;

  void CalcMinMax(int first, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) override;
  int GetDWData(_ST_DRAW_PARAM* param, int bar) override;
  void CalcMinMaxEx(int a, int b, int, _ST_SCALEINFO* info, int d) override { CalcMinMax(a, b, info, d); }
  using CDOPlot::CalcMinMaxEx;

  virtual CDORevC& operator=(const CDORevC& other) {
    CopyRecords(other);
    return *this;
  }

  // "[ name : Close MA .. , Volume MA .. ]"; empty outside the records.
  std::string PointText(int index);

 protected:
  CPropObj* CreatePropObj() override { return new CPropRevC; }
};

class CDOTLB : public CDONonTime<_ST_DODTLB> {
 public:
  CDOTLB() = default;
  ~CDOTLB() override;
  using CDOPlot::operator=;

  void CalcMinMax(int first, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  std::string GetDebugReport(CDrawObj* obj) override;
  void CalcMinMaxEx(int a, int b, int, _ST_SCALEINFO* info, int d) override { CalcMinMax(a, b, info, d); }
  using CDOPlot::CalcMinMaxEx;

  virtual CDOTLB& operator=(const CDOTLB& other) {
    CopyRecords(other);
    return *this;
  }

 protected:
  CPropObj* CreatePropObj() override { return new CPropTLB; }
};

class CDOSimpleBar : public CDONonTime<_ST_DODSB> {
 public:
  CDOSimpleBar() = default;
  ~CDOSimpleBar() override;
  using CDOPlot::operator=;

  std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) override;
  void CalcMinMax(int first, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  CPoint DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD colour, int bar) override;
  using CDOPlot::DrawDisplay;
  CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) override;
  int GetDWData(_ST_DRAW_PARAM* param, int bar) override;
  // The simple bar keeps its own property settings.
  void CopyProperty(CPropObj*) override {}
  using CDOPlot::CopyProperty;
  void SetUserData(void* gate, void* element) override;
  using CDOPlot::SetUserData;
  void CalcMinMaxEx(int screenFirst, int count, int firstVisible, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMaxEx;
  int FindValidIdx(int& out, int index, int forward) override;

  virtual CDOSimpleBar& operator=(const CDOSimpleBar& other) {
    CopyRecords(other);
    return *this;
  }

  // The record index of a screen bar under the object's shift.
  int DataIndex(int bar) const;
  // "[ name : Data 1 .. , Data 2 .. ]" with the values as given.
  std::string BarText(const std::string& value1, const std::string& value2);

 protected:
  CPropObj* CreatePropObj() override;
};
