#pragma once
// The base of every chart object: price data, indicator series, plots,
// line studies, order and position markers, comments and news marks.
//
// The plug-ins derive from this class and are built against this header,
// so the order of the virtual operations below is an interface between
// deliverables: new operations go nowhere but where the order says. Eleven
// operations have no body here; every concrete class supplies them.
#include <cstdint>
#include <string>

#include "PropObj.h"
#include "StyleRecords.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/geometry.h"

class CAxisUnit;
class CDC;
class CIWnd;
class CWnd;
class PriceBars;
struct HWND__;
struct _ST_DODPB;
struct _ST_DODPRICE;
struct _ST_DRAW_PARAM;
struct _ST_SCALEINFO;
struct tagEDBase;

class CDrawObj {
 public:
  CDrawObj() = default;
  CDrawObj(const CDrawObj&) = delete;

  // Replaces the property object by CreatePropObj() and, with a comment,
  // both comment pointers by CreateComment(). Every creator calls it right
  // after construction and after writing the type word and draw style.
  void InitDrawObj(int withComment);
  CDrawObj* GetDORef() const { return m_pRef; }
  // The value axis the layout links the object to (not owned).
  void SetAxisY(CAxisUnit* axis) { m_pAxisY = axis; }
  void SetDORef(CDrawObj* ref) { m_pRef = ref; }
  CDrawObj* GetDOComment() { return m_pComment; }
  CDrawObj* SetDOComment(CDrawObj* comment) { return m_pComment = comment; }
  // Low half of the status word: the selection state the draw functions
  // colour by; high half: the hover flag.
  int GetDrawStatus() const { return static_cast<int>(m_dwStatus & 0xFFFF); }
  void SetDrawStatus(int status) { m_dwStatus = (m_dwStatus & 0xFFFF0000u) | (static_cast<uint32_t>(status) & 0xFFFF); }
  int IsHover() const { return static_cast<int>(m_dwStatus >> 16); }
  // The hover half of the status word; the selection half stays.
  void SetHover(int flag) { m_dwStatus = (m_dwStatus & 0xFFFFu) | (static_cast<uint32_t>(flag) << 16); }
  int GetExtraDiff() const { return m_nShift; }
  // A series' price series: its index in the chart's price list (0 the
  // chart's own). A series whose price series is not there yet waits for
  // it; the user data stays the panel the series was last placed in.
  int GetTargetIndex() const { return m_nTargetIndex; }
  void SetTargetIndex(int index) { m_nTargetIndex = index; }
  // The bar index the object keeps ("didx").
  int GetDataIndex() const { return m_nDataIndex; }
  void SetDataIndex(int index) { m_nDataIndex = index; }
  void SetUserMMVal(_ST_MINMAX_VAL* value);

  // The records of the property object; null without one or without the
  // style.
  _ST_SINGLESTYLE* GetSingleSty() const;
  _ST_MINMAX_VAL* GetUserMMVal() const;
  _ST_PENSTYLE* GetPenStyle() const;
  _ST_FILLSTYLE* GetFillStyle() const;
  _ST_BARSTYLE* GetBarStyle() const;
  _ST_SEQ_STYLE* GetSequence() const;
  _ST_FONTSTYLE* GetFontStyle() const;
  _ST_EXTEND_STYLE* GetExtendStyle() const;
  _ST_FLAGSTYLE* GetFlagStyle() const;
  int* GetCalcValPos() const;
  int* GetSizeProp() const;
  int* GetPowerUnit() const;
  int* GetDivide() const;
  double* GetHDiffUp() const;
  CArray<DWORD, DWORD>* GetIndexCLR() const;
  _ST_AXIS_INFO* GetAxisInfo() const;
  int* GetUseLogFlag() const;
  int* GetUseRevFlag() const;
  CPropObj* GetPropObj() const { return m_pProp; }
  int GetType() const { return static_cast<int>(m_dwType); }
  void SetType(int kind, int code) { m_dwType = (static_cast<uint32_t>(kind) << 16) | (static_cast<uint32_t>(code) & 0xFFFF); }
  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& name) { m_strName = name; }

  // ---- virtual operations, in their binding order ----
  virtual ~CDrawObj();
  virtual int* GetUseLogFlag();
  virtual int* GetUseRevFlag();
  virtual CDrawObj* Clone() = 0;
  virtual std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) = 0;
  virtual void GetScaleInfo(_ST_SCALEINFO* info) = 0;
  virtual void CalcMinMax(int first, int last, _ST_SCALEINFO* info, int flag) = 0;
  virtual void CalcMinMax(int first, int last, int flag) = 0;
  virtual void* GetSelRawData() = 0;
  virtual void* FreeSelRawData() = 0;
  virtual void* SetSelRawData(void* record, double value) = 0;
  virtual void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int flag) = 0;
  virtual void ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) = 0;
  virtual int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) = 0;
  virtual int CanICreateDummy(unsigned kind) { return (void)kind, 0; }
  virtual int CanIMovable() { return 0; }
  virtual int CanIHitTest(int flag) { return (void)flag, 1; }
  virtual int DoIDrawWithPar() { return 0; }
  virtual int CheckType(int kind, int code, int unused);
  virtual CDrawObj& operator=(const CDrawObj& other);
  virtual std::string GetDebugReport(CDrawObj* obj) { return (void)obj, std::string(); }
  virtual int Trans2Excel(CWnd* owner, int a, int b, int& row, int c, void* sheet, int d, int& e);
  virtual int DoYouLinkMe(CDrawObj* obj) { return obj && obj == m_pRef; }
  virtual int CanIDraw();
  virtual void SetOffMinus(int value) { (void)value; }
  virtual int* GetForceZero() { return nullptr; }
  virtual CAxisUnit* GetFitAxisY() { return nullptr; }
  virtual int GetPointVal();
  virtual int SetPointVal(int decimals) { return m_nDecimals = decimals; }
  // The object's own decimals as set, -1 when it takes its reference's.
  int GetOwnPointVal() const { return m_nDecimals; }
  virtual int GetDataSize() { return 0; }
  virtual void SetSize(int size) { (void)size; }
  virtual int GetPriceInfo(_ST_DODPRICE** info) { return (void)info, 0; }
  virtual int GetPriceDatas(int kind, PriceBars** bars);
  virtual int GetPriceData(int index, int field, int kind, double& value);
  virtual _ST_DODPB* GetPriceData(int index, int kind);
  virtual int ClearData(int a, int b) { return (void)a, (void)b, 1; }
  virtual int Draw(_ST_DRAW_PARAM* param) { return (void)param, 0; }
  virtual int DrawOnHover(_ST_DRAW_PARAM* param) { return (void)param, 0; }
  virtual CPoint DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD colour, int flag);
  virtual CPoint DrawDisplay(void* context, CDC* dc, CPoint point, DWORD colour, int flag);
  virtual CPoint DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int flag);
  virtual void DrawLastData(_ST_DRAW_PARAM* param, int flag) { (void)param, (void)flag; }
  virtual int GetDWData(_ST_DRAW_PARAM* param, int flag) { return (void)param, (void)flag, 1; }
  virtual int CanAdjustType(int type) { return (void)type, 1; }
  virtual void Clean() {}
  virtual CDrawObj* IsLSObj(CDrawObj* obj) { return (void)obj, nullptr; }
  virtual std::string GetCommentData() { return {}; }
  virtual void* GetBaseData() { return nullptr; }
  virtual int GetBaseLineData(double* values) { return (void)values, 0; }
  virtual int GetDefaultData(double* values) { return (void)values, 0; }
  virtual void SetDrawOnlyFlag(int flag) { m_nDrawOnly = flag; }
  int GetDrawOnlyFlag() const { return m_nDrawOnly; }
  // The placement word: the last drop zone in the low half, a new panel
  // on top in the high half.
  uint32_t GetPlaceWord() const { return m_dwShare; }
  void SetPlaceWord(uint32_t word) { m_dwShare = word; }
  // Takes the data of `other` (a copy of this object) while keeping the
  // place in the chart: its unit, its shown comment, its draw status and
  // draw-only flag. Undoes a drag from the copy taken at its start.
  void TakeDataOf(const CDrawObj& other);
  virtual CAxisUnit* GetAxisY();
  virtual intptr_t ResetUserData();
  virtual int AddNextData(_ST_DRAW_PARAM* param, int a, int b, double value);
  virtual void CopyProperty(CPropObj* prop) { (void)prop; }
  virtual void CopyProperty(CDrawObj* obj) { (void)obj; }
  virtual std::string GetDisplay() { return {}; }
  virtual void GetTitle(std::string& title) { (void)title; }
  virtual std::string GetDataWithHTML(int a, int b) { return (void)a, (void)b, std::string(); }
  virtual int GetDataInEDType(int a, int b, tagEDBase* record) { return (void)a, (void)b, (void)record, 0; }
  virtual void LoadUserData(void* node) { (void)node; }
  virtual void LoadUserLSData(void* node) { (void)node; }
  virtual void LoadUserExtra(void* node) { (void)node; }
  virtual std::string GetSaveData(void* gate, int indent) { return (void)gate, (void)indent, std::string(); }
  virtual std::string GetSaveExtra(void* gate, int indent) { return (void)gate, (void)indent, std::string(); }
  virtual std::string GetSaveLSData(void* gate, int indent) { return (void)gate, (void)indent, std::string(); }
  // Pointer-wide: plug-ins keep more than an index here.
  virtual void SetUserData(intptr_t value) { m_nUserData = value; }
  virtual void SetUserData(void* a, void* b) { (void)a, (void)b; }
  virtual void SaveDefault(void* record) { (void)record; }
  virtual int CalcExtraData(_ST_DRAW_PARAM* param) { return (void)param, 0; }
  virtual int GetLastData(int a, int b, void** record) { return (void)a, (void)b, (void)record, 0; }
  virtual double GetLastData(int a, int b) { return (void)a, (void)b, 0.0; }
  virtual DWORD GetColor() { return 0; }
  virtual int GetFirstData(int a, int b, void** record) { return (void)a, (void)b, (void)record, 0; }
  virtual int GetLastDataIndex(int* index, int a) { return (void)index, (void)a, 0; }
  virtual void ResetMinMax() {}
  virtual void CalcMinMaxEx(int a, int b, int c, _ST_SCALEINFO* info, int d);
  virtual void CalcMinMaxEx(int a, int b, int c, int d) { (void)a, (void)b, (void)c, (void)d; }
  virtual int ReprocData() { return 0; }
  virtual void SetStringData(int index, const std::string& text) { (void)index, (void)text; }
  virtual void SetSystem() {}
  virtual int* GetSystem() { return nullptr; }
  virtual int BeLSObj(CDrawObj* obj, int& group) { return (void)obj, (void)group, 0; }
  virtual void AddLS(int group, CDrawObj* obj) { (void)group, (void)obj; }
  virtual int RemLS(int group, CDrawObj* obj) { return (void)group, (void)obj, 0; }
  virtual int RemLSAll() { return 0; }
  virtual CDrawObj* AddLC(CDrawObj* obj) { return (void)obj, nullptr; }
  virtual CDrawObj* AddRS(CDrawObj* obj) { return (void)obj, nullptr; }
  virtual void SetRefData(CArray<CDrawObj*, CDrawObj*>* refs) { (void)refs; }
  virtual void* GetParams() { return nullptr; }
  virtual int CalcMA(double& a, double& b, int& c, int d, int e, int f, int g);
  virtual int FindValidIdx(int& index, int a, int b) { return (void)index, (void)a, (void)b, 0; }
  virtual double GetIndexValue(int index, int a, double value) { return (void)index, (void)a, value; }
  virtual int IsValidIndex(int index) { return (void)index, 0; }
  virtual void ResetASType() {}

 protected:
  virtual CDrawObj* CreateComment() { return nullptr; }
  virtual CPropObj* CreatePropObj() { return nullptr; }

 public:
  virtual int NoDataScale(int a, int b) { return (void)a, (void)b, 0; }
  virtual int GetParamList(const char* name, void* list) { return (void)name, (void)list, 0; }
  virtual int VerifyParam(HWND__* owner, void* param, double value, std::string* message);
  virtual void SetExtraID(int id) { m_nExtraId = id; }
  virtual int GetExtraID() { return m_nExtraId; }
  virtual void SetGate(CIWnd* gate) { m_pGate = gate; }
  virtual CIWnd* GetGate() { return m_pGate; }
  virtual void SetDrawStyle(int style) { m_nDrawStyle = style; }
  virtual int GetDrawStyle() { return m_nDrawStyle; }
  virtual void SetPropA(int value) { m_nPropA = value; }
  virtual int GetPropA() { return m_nPropA; }
  virtual void SetShowState(int state) { m_nShow = state; }
  virtual int GetShowState() { return m_nShow; }
  virtual void SetCopyable(int copyable) { m_nCopyable = copyable; }
  virtual int GetCopyable() { return m_nCopyable; }
  virtual void SetSelStatus(int status) { m_dwStatus = static_cast<uint32_t>(status); }
  virtual int GetSelStatus() { return static_cast<int>(m_dwStatus); }
  virtual intptr_t GetUserData() { return m_nUserData; }
  virtual int EventDblClk(void* gate, void* event) { return (void)gate, (void)event, 0; }
  virtual int EventLBtnUp(void* gate, void* event) { return (void)gate, (void)event, 0; }
  virtual int EventLBtnDn(void* gate, void* event) { return (void)gate, (void)event, 0; }
  virtual int EventRBtnDn(void* gate, void* event) { return (void)gate, (void)event, 0; }
  virtual int EventMouseMove(void* gate, void* event) { return (void)gate, (void)event, 0; }
  virtual int EventCommand(void* gate, void* event) { return (void)gate, (void)event, 0; }

 protected:
  virtual void AddPageClrNDisp(void* sheet) { (void)sheet; }

  // Deletes the property object (after its Release) and the own comment.
  void ReleaseDrawObj();
  // ORs the flag into the high half of the status word.

  CDrawObj* m_pRef = nullptr;         // attached to; not owned
  CDrawObj* m_pOwnComment = nullptr;  // owned
  CDrawObj* m_pComment = nullptr;     // shown; not owned
  int m_nWord4 = 0;
  int m_nExtraId = -1;
  CIWnd* m_pGate = nullptr;
  int m_nDrawStyle = 0;
  int m_nPropA = 0;
  int m_nShow = 1;
  int m_nCopyable = 0;
  uint32_t m_dwStatus = 0;
  intptr_t m_nUserData = -1;
  uint32_t m_dwType = 0;    // kind << 16 | code
  int m_nDataIndex = -1;    // "didx"
  uint32_t m_dwShare = 0;   // sharing mode | insertion direction << 16
  int m_nDecimals = -1;     // -1: the reference object's
  int m_nWord17 = 0;
  int m_nWord18 = 0;
  int m_nDrawOnly = 0;
  std::string m_strName;
  CAxisUnit* m_pAxisY = nullptr;  // not owned
  CPropObj* m_pProp = nullptr;    // owned
  void* m_pChartUnit = nullptr;   // not owned
  int m_nWordA = 0;
  int m_nWordB = 0;
  int m_nWordC = 0;
  int m_nShift = 0;  // bars, negated
  int m_nTargetIndex = 0;
};
