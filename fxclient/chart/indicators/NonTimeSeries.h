#pragma once
// The non-time series: chains of records that grow only when the price
// moves far enough (Kagi and three-line-break lines) and the reversal
// cycle's moving averages of close and volume. Each record keeps the index of the
// reference bar that made or last moved it.
#include <deque>
#include <memory>

#include "NonTime.h"
#include "Series.h"

class CDOSNonTime : public CDOSeries {
 public:
  explicit CDOSNonTime(int mainPlotKind);
  ~CDOSNonTime() override;

  int LoadData(void* node) override;
  int GetDataSize() override;
  void SetSize(int count) override;
  void ResetMinMax() override;
  void CalcMinMax(int start, int count, int reset) override;
  using CDOSeries::CalcMinMax;

  // IDataProc: refresh reloads, append resizes.
  int ProcData(int first, int last, int count) override;
  int ProcNextData(int x, int count, int y) override;
  int ProcInit() override;
  int ProcDataTo(int count) override;

  // ---- the operations the non-time series add, in this order
  virtual int Calculate(int line, int start, int end, int full);
  virtual void ClampPeriod();
  virtual void CheckParams();
  virtual void LoadBaseParams(int price, int period, int method);
  virtual int CalculateAll();
  virtual void FindFirstValid(int reset);

  int m_nMinPeriod = 1;
  int m_nMaxPeriod = 25;
  int m_nMinLines = 1;
  int m_nPrice = 5;
  int m_nPeriod = 1;
  int m_nMethod = 5;
  int m_nFirstValid = 0;
  int m_nMainPlotKind;

 protected:
  // The class's reload and resize, run with errors of the data caught.
  virtual int Reload();
  virtual int Resize(int count);
  int MainPlotCount() const { return static_cast<int>(m_arrPlot[m_nMainPlotKind].GetSize()); }
  CDrawObj* MainPlot() const { return MainPlotCount() ? m_arrPlot[m_nMainPlotKind][0] : nullptr; }
  // The reference series picked by the data index, or null.
  CDrawObj* PickReference();
  // The checks of every reload: clean, main plot, reference with bars.
  CDrawObj* CleanAndPick();
  // Those checks, then the parameters read (price and method 5, `period`
  // by default): null unless the reference holds a period of bars.
  CDrawObj* CleanAndLoad(int period);
  // The resize of a series built bar by bar up to `next`: the count of
  // `next` again works its last bar out anew (nothing where `prepareLast`
  // cannot undo it), a larger one goes on after `grown`, a smaller one is
  // refused.
  template <class PrepareLast, class Grown>
  int ResizeStepped(int count, const int& next, PrepareLast prepareLast, Grown grown);
  PriceBars* Bars();
  double ReadDoubleParam(const char* name, double& value);
  template <class Body>
  int Guarded(const char* what, Body body);
};

class CDOSNTKagi : public CDOSNonTime {
 public:
  CDOSNTKagi();
  ~CDOSNTKagi() override;

  void Clean() override;
  int GetParamList(const char* name, void* list) override;
  int Calculate(int line, int start, int end, int full) override;
  void LoadBaseParams(int price, int period, int method) override;
  virtual int PrepareLastBar(int count);

  int m_nNextBar = 0;
  int m_nCurIndex = 0;
  int m_nDirection = 0;
  _ST_DODKAGI m_stStart;
  _ST_DODKAGI* m_pCur = nullptr;
  double m_dReturn = 1000.0;
  int m_nRetMethod = 1;

 protected:
  int Reload() override;
  int Resize(int count) override;

 private:
  // What a bar can change of the current line: its values, and prices
  // appended to its list (never others changed), so the list's length is
  // kept rather than a copy of the line, and a bar costs the same however
  // long its line has grown.
  struct Snapshot {
    double top = 0, bottom = 0, turn = 0;
    unsigned kinds = 0;
    int nTurn = 0, dir = 0, bar = -1;
    INT_PTR prices = 0;
    void Take(const _ST_DODKAGI& line);
    void Restore(_ST_DODKAGI& line) const;
  };
  struct Undo {
    int direction = 0;
    int appended = 0;
    // The bar set the start record: undoing it forgets the start.
    int start = 0;
    // A current line was recorded.
    int recorded = 0;
    Snapshot line;
  } m_undo;
  void ClearUndo();
  void Record(int appended);
  CDOKagi* Kagi();
  int ReversalTest(double x, int& sign) const;
  // One bar's step, on the Kagi plot of the pass.
  void StepStart(CDOKagi* kagi, double x, int bar);
  void StepUp(CDOKagi* kagi, double x, int bar);
  void StepDown(CDOKagi* kagi, double x, int bar);
  void CalcKagi(int end);
  _ST_DODKAGI* Previous(CDOKagi* kagi);
  // Only the last bar of a pass can be undone, so only its step records
  // what it changes: each bar's step overwrites the whole record.
  bool m_bRecord = true;
};

class CDOSNTTLB : public CDOSNonTime {
 public:
  CDOSNTTLB();
  ~CDOSNTTLB() override;

  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  virtual int PrepareLastBar(int count);

  std::deque<std::unique_ptr<_ST_DODTLB>> m_arWindow;
  int m_nNextBar = 0;
  int m_nCurIndex = 0;
  int m_nDirection = 0;
  _ST_DODTLB m_stStartLine;
  std::unique_ptr<_ST_DODTLB> m_pDropped;

 protected:
  int Reload() override;
  int Resize(int count) override;

 private:
  CDOTLB* Lines();
  void PushLine(const _ST_DODTLB& line);
  _ST_DODTLB* PopLine();
  void CalcTLB(int end);
};

class CDOSNTRevC : public CDOSNonTime {
 public:
  CDOSNTRevC();
  int Calculate(int line, int start, int end, int full) override;

 protected:
  int Reload() override;
  int Resize(int count) override;

 private:
  // The records [from, end) and the scale over the records written; false
  // without the cycle's plot or bars. kAppend: a reload's, the records
  // emptied before and `end` records after.
  template <bool kAppend>
  bool Cycle(int from, int end);
};

class CDOSNTPnF : public CDOSNonTime {
 public:
  CDOSNTPnF();
  ~CDOSNTPnF() override;

  void Clean() override;
  int GetParamList(const char* name, void* list) override;
  int Calculate(int line, int start, int end, int full) override;
  void LoadBaseParams(int price, int period, int method) override;
  virtual int PrepareLastBar(int count);

  int m_nNextBar = 0;
  int m_nCurIndex = 0;
  int m_nDirection = 0;
  _ST_DODPNF* m_pCur = nullptr;
  double m_dBoxSize = 100.0;
  double m_dReversal = 3.0;
  int m_nRevMethod = 1;
  int m_bBoxReady = 0;
  double m_dBox = 100.0;

 protected:
  CPropObj* CreatePropObj() override;
  int Reload() override;
  int Resize(int count) override;

 private:
  // What a bar can change of the current column: its values, and prices
  // and boxes appended to its lists (never others changed), so the lists'
  // lengths are kept rather than a copy of the column.
  struct Snapshot {
    int dir = 0, bar = -1;
    double last = 0;
    INT_PTR prices = 0, boxes = 0;
    void Take(const _ST_DODPNF& column);
    void Restore(_ST_DODPNF& column) const;
  };
  struct Undo {
    int direction = 0;
    int appended = 0;
    // A current column was recorded.
    int recorded = 0;
    Snapshot column;
  } m_undo;
  CDOPnF* Columns();
  void Record(int appended);
  void SetBox(double box);
  void CalcPercentBox();
  void AddBoxes(double x, bool rising);
  // One bar's step, on the point-and-figure plot of the pass.
  void StartColumn(CDOPnF* columns, double x, int bar);
  void StepColumn(CDOPnF* columns, double x, int bar);
  // A new current column, empty, after the others.
  _ST_DODPNF& NewColumn(CDOPnF* columns);
  void CalcPnF(int end);
  // As Kagi's: only the last bar of a pass records its undo.
  bool m_bRecord = true;
};
