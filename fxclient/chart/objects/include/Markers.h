#pragma once
// Order and position markers: the records the FX chart screen sends for
// each order leg and position, the marker objects that hold them on the
// price data, the comment boxes beside them, and the requests a marker
// hands back to the host. The markers never place an order themselves:
// every request becomes a notification of the chart window.
#include <cstddef>
#include <string>

#include "LineStudy.h"
#include "NeutralObj.h"
#include "PropObj.h"
#include "StyleRecords.h"

class CGateWnd;

// ---- records exchanged with the FX chart screen (fixed layout)

// One order leg (SEF_OrderCmd 1 and 80).
struct _ST_OEP_ORDER {
  // 0 side ("売"/"買"), 1 price of leg 0, 2 price of leg 1, 3 and 4 two
  // quantities (the comment shows 3 minus 4), 7 cancel allowed, 8 amend
  // allowed ("0" = no); the others are the screen's own.
  std::string strText[27];
  std::string strExtra;  // the screen's; never copied
  int nWord0 = 0;
  int nWord1 = 0;
  int nQty = 0;
  int nSide = 0;  // bit of value 2: the right-hand icon pens
  int nDate = 0;
  int nTime = 0;
  double dPrice[3] = {0, 0, 0};
  double dNewPrice[3] = {0, 0, 0};  // written by an amend request
  int nLeg = 0;
  int nWord2 = 0;
};

// One position (SEF_OrderCmd 21 and 90).
struct _ST_OEP_POSIT {
  // 0 side, 1 price, 2 quantity, 3 a further text of the comment.
  std::string strText[20];
  std::string strExtra;  // the screen's; never copied
  int nHostWord = 0;     // the screen's; never copied
  int nWord0 = 0;
  int nWord1 = 0;
  int nQty = 0;
  int nSide = 0;
  int nDate = 0;
  int nTime = 0;
  double dPrice = 0;
  int nWord2[4] = {0, 0, 0, 0};
};

// The pending order request the host reads with SEF_OrderCmd 80.
struct _ST_OEP_ORDER_REQ {
  int nCode = 0;  // 81 new at a price, 82 amend, 83 cancel, 84 other
  int nSide = 0;
  int nValue = 0;
  int nLeg = 0;
  double dPrice = 0;
  std::string strSymbol;
  _ST_OEP_ORDER order;
};

// The pending position request the host reads with SEF_OrderCmd 90.
struct _ST_OEP_POSIT_REQ {
  int nCode = 0;  // 91 settle
  _ST_OEP_POSIT posit;
};

// The host builds these records from the same layout.
static_assert(offsetof(_ST_OEP_ORDER, strExtra) == 27 * sizeof(std::string));
static_assert(offsetof(_ST_OEP_ORDER, nWord0) == 28 * sizeof(std::string));
static_assert(offsetof(_ST_OEP_ORDER, dPrice) == offsetof(_ST_OEP_ORDER, nWord0) + 6 * sizeof(int));
static_assert(offsetof(_ST_OEP_ORDER, nLeg) == offsetof(_ST_OEP_ORDER, dPrice) + 6 * sizeof(double));
static_assert(offsetof(_ST_OEP_POSIT, nHostWord) == 21 * sizeof(std::string));
static_assert(offsetof(_ST_OEP_POSIT, dPrice) == offsetof(_ST_OEP_POSIT, nHostWord) + 8 * sizeof(int));

// Texts and the fields from the first unread int on; the extra string
// (and a position's host word) stay the target's.
void OEP_CopyRecord(_ST_OEP_ORDER& to, const _ST_OEP_ORDER& from);
void OEP_CopyRecord(_ST_OEP_POSIT& to, const _ST_OEP_POSIT& from);

// ---- event and menu records of the object event operations

// What the chart window hands an object's event operation.
struct _ST_OBJ_EVENT {
  CWnd* pWnd = nullptr;      // the chart window
  CDrawObj* pObj = nullptr;  // the object hit
  int nKind = -1;            // 0 left press, 1 left release, 2 move, 3 right press, 5 menu command
  int nValue = 0;            // the menu item's command number
  int x = 0;
  int y = 0;
  int nKeyFlags = 0;
  int nReserved[4] = {0, 0, 0, 0};
};

// An object menu asked of the chart window (CIWnd::ShowUserMenu).
struct _ST_OBJ_MENU {
  CDrawObj* pObj = nullptr;
  int nKind = 1;
  int nMenu = 1;
  int x = 0;
  int y = 0;
  int nMask = 0;  // items whose mask shares a bit are left out
};

// ---- comment

// A chart object without data.
class CDOEmpty : public KvcNeutralObj<CDrawObj> {
 public:
  CDOEmpty() = default;
  ~CDOEmpty() override;
  using CDrawObj::operator=;
  int GetDataSize() override { return 1; }
  virtual CDOEmpty& operator=(const CDOEmpty& other);

 protected:
  CPropObj* CreatePropObj() override;
};

class CPropComment : public CPropObj {
 public:
  CPropComment();
  ~CPropComment() override;
  CPropComment(const CPropComment&) = delete;

  void SetUserMMVal(_ST_MINMAX_VAL*) override {}
  _ST_SINGLESTYLE* GetSingleSty() override { return nullptr; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return nullptr; }
  _ST_BARSTYLE* GetBarStyle() override { return nullptr; }
  _ST_PENSTYLE* GetPenStyle() override { return &m_pen; }
  _ST_FILLSTYLE* GetFillStyle() override { return m_pFill; }
  std::string GetSaveData(void*, int) override { return {}; }
  CStyleObj* GetStyle() override { return nullptr; }
  _ST_SEQ_STYLE* GetSequence() override { return nullptr; }
  _ST_FONTSTYLE* GetFontStyle() override { return m_pFont; }
  _ST_EXTEND_STYLE* GetExtendStyle() override { return nullptr; }
  _ST_FLAGSTYLE* GetFlagStyle() override { return nullptr; }
  int* GetCalcValPos() override { return nullptr; }
  int* GetPowerUnit() override { return nullptr; }
  int* GetDivide() override { return nullptr; }
  double* GetHDiffUp() override { return nullptr; }
  CArray<DWORD, DWORD>* GetIndexCLR() override { return nullptr; }
  using CPropObj::operator=;
  virtual CPropComment& operator=(const CPropComment& other);

  _ST_PENSTYLE m_pen{0, 1, 0x0000FF};
  _ST_FILLSTYLE* m_pFill = nullptr;  // owned
  _ST_FONTSTYLE* m_pFont = nullptr;  // owned
};

class CDOComment : public CDOEmpty {
 public:
  CDOComment() = default;
  ~CDOComment() override;
  using CDOEmpty::operator=;

  int CanIMovable() override { return 1; }
  int DoIDrawWithPar() override { return 1; }
  int CheckType(int kind, int code, int flag) override;
  int Draw(_ST_DRAW_PARAM* param) override { return DrawV2(param); }
  int EventLBtnDn(void* gate, void* event) override;
  int EventRBtnDn(void* gate, void* event) override;
  int EventMouseMove(void* gate, void* event) override;
  int EventCommand(void* gate, void* event) override;
  virtual CDOComment& operator=(const CDOComment& other);
  // Places the box beside its owner's price line (once, at creation).
  virtual int SelfAdjust(_ST_DRAW_PARAM* param);
  // Moves the box by the draw parameters' move distance.
  virtual int MoveObj(_ST_DRAW_PARAM* param);

  // Keeps [left, right] within the area, a character width inside.
  void ReCalcLimitArea(const CRect& area, int charWidth);
  // 0 (nothing to draw) when the box cannot lie in the area at price y.
  int AdjustRect(const CRect& area, int charWidth, int y);
  void DrawGuideLine(CDC* dc);
  void DrawGuideLineEx(CDC* dc, CPoint point, DWORD colour, int thick, int useAnchorX);
  void DrawCommentBox(CDC* dc, const CRect& rect, int selected, DWORD colour, int highlight);
  void DrawRefData(CDC* dc, const std::string& text, const CRect& rect);
  int DrawV1(_ST_DRAW_PARAM* param);
  int DrawV2(_ST_DRAW_PARAM* param);

  // The y of the owner's price line; false without an owner's price.
  bool PriceY(_ST_DRAW_PARAM* param, int& y) const;
  const CRect& Box() const { return m_rcBox; }
  int Offset() const { return m_nOffset; }
  CPoint GuideStart() const { return m_ptGuide0; }
  CPoint GuideEnd() const { return m_ptGuide1; }
  void SetText(const std::string& text) { m_strText = text; }

 protected:
  CPropObj* CreatePropObj() override { return new CPropComment; }

  CPoint m_ptMouse;
  CPoint m_ptGuide0;
  CPoint m_ptGuide1;
  int m_nOffset = 0;
  int m_nPriceY = 0;
  CRect m_rcBox{0, 0, 0, 0};
  std::string m_strText;
  std::string m_strUnused;
};

// ---- markers

class CDOBLPack : public KvcNeutralObj<CDrawObj> {
 public:
  CDOBLPack() = default;
  ~CDOBLPack() override;
  using CDrawObj::operator=;

  CDrawObj* Clone() override;
  int GetBaseLineData(double*) override { return 0; }
  int GetDefaultData(double* out) override;
  virtual CDOBLPack& operator=(const CDOBLPack& other);

  // The units (owned).
  CArray<CDrawObj*, CDrawObj*>& Units() { return m_arrUnit; }
  void AddUnit(CDrawObj* unit) { m_arrUnit.Add(unit); }

 protected:
  CPropObj* CreatePropObj() override;
  void Release();

  CArray<CDrawObj*, CDrawObj*> m_arrUnit;
};

class CDOOrder : public CDOBLPack {
 public:
  using CDOBLPack::operator=;
  CDrawObj* Clone() override;
  int Draw(_ST_DRAW_PARAM* param) override;
};

class CDOPosit : public CDOBLPack {
 public:
  using CDOBLPack::operator=;
  CDrawObj* Clone() override;
  int Draw(_ST_DRAW_PARAM* param) override;
};

class CDOOrderFX1 : public CDOOrder {
 public:
  CDOOrderFX1() = default;
  explicit CDOOrderFX1(const _ST_OEP_ORDER& record) { OEP_CopyRecord(m_rec, record); }
  using CDOOrder::operator=;

  std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) override;
  int Draw(_ST_DRAW_PARAM* param) override { return CDOOrder::Draw(param); }
  std::string GetCommentData() override;
  void* GetBaseData() override { return &m_rec; }
  int GetDefaultData(double* out) override;
  int EventLBtnUp(void* gate, void* event) override;
  int EventRBtnDn(void* gate, void* event) override;
  int EventCommand(void* gate, void* event) override;
  virtual int IsCorrectable();
  virtual int IsCancelable();

  _ST_OEP_ORDER& Record() { return m_rec; }
  // The leg this marker stands for, 0 for a leg outside 0-2.
  int Leg() const { return m_rec.nLeg >= 0 && m_rec.nLeg <= 2 ? m_rec.nLeg : 0; }
  // Bits the menu leaves out: 2 no cancel, 1 no amend; 0 for a null mask.
  int SetAbleMask(int* mask);

  int m_nPenSet = 0;

 protected:
  CDrawObj* CreateComment() override;

  _ST_OEP_ORDER m_rec;
};

class CDOPositFX1 : public CDOPosit {
 public:
  CDOPositFX1() = default;
  explicit CDOPositFX1(const _ST_OEP_POSIT& record) { OEP_CopyRecord(m_rec, record); }
  using CDOPosit::operator=;

  std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) override;
  int Draw(_ST_DRAW_PARAM* param) override { return CDOPosit::Draw(param); }
  std::string GetCommentData() override;
  void* GetBaseData() override { return &m_rec; }
  int GetDefaultData(double* out) override;
  int EventLBtnUp(void*, void*) override { return 1; }
  int EventRBtnDn(void* gate, void* event) override;

  _ST_OEP_POSIT& Record() { return m_rec; }

  int m_nPenSet = 0;

 protected:
  CDrawObj* CreateComment() override;

  _ST_OEP_POSIT m_rec;
};

// ---- the markers' price lines

// An order leg's line: dragged to a new price it asks for an amendment
// and goes back to the order's price until the host sends the order again.
class CDOOrderUnit : public CDOLS1PHorz {
 public:
  CDOOrderUnit();
  using CDOLS1PHorz::operator=;

  CDrawObj* Clone() override;
  std::string GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) override { return {}; }
  void* SetSelRawData(void* record, double value) override;
  using CDOLS1PHorz::SetSelRawData;
  void ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  int CanICreateDummy(unsigned flags) override { return (flags & 8) ? 0 : 1; }
  void DrawLastData(_ST_DRAW_PARAM* param, int flag) override;
  void SetDrawOnlyFlag(int flag) override;
  int AddNextData(_ST_DRAW_PARAM* param, int date, int time, double value) override;
  void SetShowState(int state) override;
  int EventLBtnUp(void* gate, void* event) override;
  int EventRBtnDn(void*, void*) override { return 1; }
  int EventCommand(void*, void*) override { return 1; }

  // The point as the line was placed.
  _ST_DODLS m_ptSaved;
};

// A position's line: never dragged.
class CDOPositUnit : public CDOLS1PHorz {
 public:
  CDOPositUnit();
  using CDOLS1PHorz::operator=;

  CDrawObj* Clone() override;
  std::string GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) override { return {}; }
  void ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  int CanICreateDummy(unsigned) override { return 0; }
  int CanIHitTest(int x) override { return x ? 1 : 0; }
  void DrawLastData(_ST_DRAW_PARAM* param, int flag) override;
  void SetDrawOnlyFlag(int flag) override;
  int AddNextData(_ST_DRAW_PARAM* param, int date, int time, double value) override;
  void SetShowState(int state) override;
  int EventLBtnUp(void* gate, void* event) override;
  int EventLBtnDn(void* gate, void* event) override;
  int EventRBtnDn(void*, void*) override { return 1; }
  int EventCommand(void*, void*) override { return 1; }

  _ST_DODLS m_ptSaved;
};

// The base, order and position lines (late pass).
void LDLSF_DrawBaseLine(_ST_DRAW_PARAM* param);
void LDLSF_DrawOrderUnit(_ST_DRAW_PARAM* param);
void LDLSF_DrawPositUnit(_ST_DRAW_PARAM* param);

// The order and position icons (draw kinds 5 and 6).
void LDOF_DrawOrder(_ST_DRAW_PARAM* param);
void LDOF_DrawPosit(_ST_DRAW_PARAM* param);

// A quantity text as a number: commas dropped, 0 for anything that is not
// a whole number that fits a long.
long OEP_QuantityOf(const std::string& text);
