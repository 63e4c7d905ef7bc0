#pragma once
// Indicator series: the base every indicator engine derives its series
// from. The engine computes the values through `IDataProc`; the base keeps
// the named parameters, the horizontal base lines, the plots by plot code,
// the attached line studies and the scale cache, and gives the series its
// legend, pop-up, data-window rows, HTML, debug and save texts, its user
// default style and its double click. The order of the virtual operations
// is an interface: the engines are built against this header.
#include <cstdint>
#include <string>

#include "DrawObj.h"
#include "PriceBar.h"
#include "platform/mfc/coll.h"

class CDOLSPack;

// The data operations an engine implements, in this slot order.
class IDataProc {
 public:
  IDataProc() = default;
  IDataProc(const IDataProc&) {}
  IDataProc& operator=(const IDataProc&) { return *this; }
  // Recomputes the whole series over the control's data range.
  virtual int ProcData(int first, int last, int count) = 0;
  // Processes the data added since the last call.
  virtual int ProcNextData(int first, int last, int count) = 0;
  // Rebuilds the series from scratch.
  virtual int ProcInit() = 0;
  // Recomputes up to a new data count.
  virtual int ProcDataTo(int count) = 0;

 protected:
  ~IDataProc() = default;
};

// One indicator parameter; values are kept as texts.
class CParamObj {
 public:
  CParamObj();
  CParamObj(const CParamObj&) = default;
  CParamObj& operator=(const CParamObj&) = default;
  virtual ~CParamObj();

  std::string m_strName;     // "name", looked up without regard to case
  std::string m_strAlias;    // "alias"
  int m_nType = 0;           // "dtype", the TransData type code
  std::string m_strDefault;  // "default"
  std::string m_strValue;    // "value"; empty: the default applies
  int m_nCheck = 0;          // "cvuse"
  std::string m_strMin;      // "cvmin"
  std::string m_strMax;      // "cvmax"
  std::string m_strWarn;     // "cvwarn": two "%s" for min and max
};

struct _ST_BASELINE {
  std::string name;
  double value = 0;
  int style = 0;
  int weight = 1;
  DWORD clr = 0;
};

class CDOSeries : public CDrawObj, public IDataProc {
 public:
  static constexpr int kPlotLists = 15;

  CDOSeries();
  ~CDOSeries() override;
  using CDrawObj::operator=;

  // ---- the chart object's operations
  int* GetUseLogFlag() override;
  int* GetUseRevFlag() override;
  CDrawObj* Clone() override { return nullptr; }
  std::string GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) override { return {}; }
  void GetScaleInfo(_ST_SCALEINFO* info) override;
  void CalcMinMax(int first, int last, _ST_SCALEINFO* info, int flag) override;
  void CalcMinMax(int first, int last, int reset) override;
  void* GetSelRawData() override { return nullptr; }
  void* FreeSelRawData() override { return nullptr; }
  void* SetSelRawData(void*, double) override { return nullptr; }
  void* SetSelRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint, int) override { return nullptr; }
  void ChangeRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override {}
  int CanNextProc(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override { return 1; }
  std::string GetDebugReport(CDrawObj* obj) override;
  CAxisUnit* GetFitAxisY() override;
  int GetDataSize() override;
  int Draw(_ST_DRAW_PARAM* param) override;
  CPoint DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD colour, int flag) override;
  using CDrawObj::DrawDisplay;
  CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int flag) override;
  int GetDWData(_ST_DRAW_PARAM* param, int flag) override;
  void Clean() override;
  void CopyProperty(CPropObj* prop) override;
  void CopyProperty(CDrawObj* obj) override;
  void GetTitle(std::string& title) override;
  std::string GetDataWithHTML(int bar, int flag) override;
  void LoadUserData(void* node) override;
  std::string GetSaveData(void* gate, int indent) override;
  std::string GetSaveLSData(void* gate, int indent) override;
  void SetUserData(void* gate, void* root) override;
  using CDrawObj::SetUserData;
  void SaveDefault(void* gate) override;
  void ResetMinMax() override;
  void CalcMinMaxEx(int a, int b, int c, _ST_SCALEINFO* info, int flag) override;
  void CalcMinMaxEx(int a, int b, int c, int reset) override;
  int BeLSObj(CDrawObj* obj, int& group) override;
  void AddLS(int group, CDrawObj* obj) override;
  int RemLS(int group, CDrawObj* obj) override;
  int RemLSAll() override;
  CDrawObj* AddLC(CDrawObj* obj) override;
  CDrawObj* AddRS(CDrawObj* obj) override;
  void SetRefData(CArray<CDrawObj*, CDrawObj*>* refs) override { m_pRefData = refs; }
  void* GetParams() override { return &m_arrParam; }
  void ResetASType() override { m_dwShare = 4; }
  int NoDataScale(int count, int keep) override;
  int VerifyParam(HWND__* owner, void* param, double value, std::string* message) override;
  int EventDblClk(void* gate, void* event) override;

 protected:
  CPropObj* CreatePropObj() override;

 public:
  // ---- the series' own operations, in this order
  virtual int LoadData(void* node) { return (void)node, 0; }
  virtual std::string GetSaveDataPlot(void* gate, int indent);
  virtual std::string GetSaveDataBL(void* gate, int indent);
  virtual std::string GetSaveDataParam(void* gate, int indent);
  virtual double GetPriceVal(const std::string& word, double open, double high, double low, double close,
                             double volume, double amount);
  virtual double GetPriceVal(int type, double open, double high, double low, double close, double volume,
                             double amount);
  virtual int GetPriceType(std::string word);
  virtual CParamObj* GetParam(const std::string& name);
  virtual int TransData(const std::string& name, void* out);
  virtual int TransData(CParamObj* param, void* out);
  virtual int TransData(int type, const char* text, void* out);

  // Sets the named parameter's value, or its default for an empty text.
  void SetParamDef(const std::string& name, const std::string& text);
  // Adds a plot to the list of its plot code (owned); false for a code
  // outside the lists.
  bool AddPlot(CDrawObj* plot);
  CArray<CDrawObj*, CDrawObj*>& Plots(int code) { return m_arrPlot[code]; }
  CDOLSPack* GetLSPack(int group) const { return group >= 0 && group < 3 ? m_pLSPack[group] : nullptr; }
  // Whether a plot counts for the scale, legend and texts.
  static bool IsPlotVisible(CDrawObj* plot);
  int GetShareWord() const { return static_cast<int>(m_dwShare); }
  void SetShareWord(int share) { m_dwShare = static_cast<uint32_t>(share); }
  int GetGroupId() const { return m_nGroupId; }
  void SetGroupId(int id) { m_nGroupId = id; }
  void SetShift(int bars) { m_nShift = -bars; }

  CArray<CParamObj*, CParamObj*> m_arrParam;
  CArray<CDrawObj*, CDrawObj*> m_arrPlot[kPlotLists];
  CDOLSPack* m_pLSPack[3] = {nullptr, nullptr, nullptr};
  CDrawObj* m_pChainL = nullptr;  // owned
  CDrawObj* m_pChainR = nullptr;  // owned
  void* m_pWord = nullptr;
  CArray<CDrawObj*, CDrawObj*>* m_pRefData = nullptr;  // not owned
  CArray<_ST_BASELINE*, _ST_BASELINE*> m_arrBaseLine;   // owned
  _ST_SCALEINFO m_stSavedScale;
  _ST_SCALEINFO m_stScale;
  int m_nGroupId = 0;
  int m_nWordE = -1;

 private:
  template <class Visit>
  void ForVisiblePlots(Visit visit);
  void MergeSaved();
};
