#pragma once
// Line studies: the drawing tools a user places on a chart. A study keeps a
// short list of anchor points, each tied to a bar (date, time, tick
// sequence) and a price, and shares with every other study the mouse
// mapping, hit tests, drags, snapping, the tip text, the property dialog
// and the save text. Three families derive from CDOLS: one point
// (CDOLS1P), two points (CDOLS2P) and three points (CDOLS2PO).
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "DrawObj.h"
#include "PropObj.h"

class CAxisUnitX;
class CAxisUnitY;
class CDOPriceBar;
class CXmlNode;

// One anchor point.
struct _ST_DODLS {
  int flag = 1;  // 1 placed by the mouse, 2 a Gann slope point, 5 the screen handle of an angle line
  double date = 0;
  double time = 0;
  double value = 0;
  std::string text;
  int seq = 0;  // tick sequence; the angle line's handle keeps its x pixel here
};

// The drawing styles of a line study: a pen always, the other records only
// where the study creates them.
class CPropLS : public CPropObj {
 public:
  CPropLS();
  CPropLS(const CPropLS& other) : CPropLS() { *this = other; }
  ~CPropLS() override;

  void SetUserMMVal(_ST_MINMAX_VAL*) override {}
  _ST_SINGLESTYLE* GetSingleSty() override { return nullptr; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return nullptr; }
  _ST_BARSTYLE* GetBarStyle() override { return nullptr; }
  _ST_PENSTYLE* GetPenStyle() override { return &m_stPen; }
  _ST_FILLSTYLE* GetFillStyle() override { return m_pFill; }
  std::string GetSaveData(void* gate, int indent) override;
  CStyleObj* GetStyle() override { return nullptr; }
  _ST_SEQ_STYLE* GetSequence() override { return m_pSeq; }
  _ST_FONTSTYLE* GetFontStyle() override { return m_pFont; }
  _ST_EXTEND_STYLE* GetExtendStyle() override { return m_pExtend; }
  _ST_FLAGSTYLE* GetFlagStyle() override { return m_pFlag; }
  int* GetCalcValPos() override { return m_nCalcValPos >= 0 ? &m_nCalcValPos : nullptr; }
  int* GetPowerUnit() override { return m_nPowerUnit > 0 ? &m_nPowerUnit : nullptr; }
  int* GetDivide() override { return nullptr; }
  double* GetHDiffUp() override { return nullptr; }
  CArray<DWORD, DWORD>* GetIndexCLR() override { return nullptr; }
  int* GetSizeProp() override { return m_nSize >= 0 && m_nSize <= 2 ? &m_nSize : nullptr; }
  void LoadUserData(void* node) override;
  virtual CPropLS& operator=(const CPropLS& other);

  // The optional records, made with the defaults the studies give them.
  _ST_FILLSTYLE* AddFill();
  _ST_EXTEND_STYLE* AddExtend();
  _ST_FLAGSTYLE* AddFlag();
  _ST_SEQ_STYLE* AddSequence();
  _ST_FONTSTYLE* AddFont();

  _ST_PENSTYLE m_stPen;
  _ST_FILLSTYLE* m_pFill = nullptr;
  _ST_EXTEND_STYLE* m_pExtend = nullptr;
  _ST_FLAGSTYLE* m_pFlag = nullptr;
  _ST_SEQ_STYLE* m_pSeq = nullptr;
  int m_nCalcValPos = -1;  // "CALCVALPOS"
  int m_nPowerUnit = -1;   // "POWERUNIT"
  _ST_FONTSTYLE* m_pFont = nullptr;
  int m_nSize = -1;  // "SIZEPROP"
};

// A line-study property object that writes nothing.
class CPropLSFR : public CPropLS {
 public:
  CPropLSFR() = default;
  CPropLSFR(const CPropLSFR& other) : CPropLS() { *this = other; }
  std::string GetSaveData(void*, int) override { return {}; }
  virtual CPropLSFR& operator=(const CPropLSFR& other) {
    CPropLS::operator=(other);
    return *this;
  }
  using CPropLS::operator=;
};

class CDOLS : public CDrawObj {
 public:
  CDOLS();
  ~CDOLS() override;
  CDOLS(const CDOLS&) = delete;

  CDrawObj* Clone() override { return nullptr; }
  std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) override;
  void GetScaleInfo(_ST_SCALEINFO*) override {}
  void CalcMinMax(int, int, _ST_SCALEINFO*, int) override {}
  void CalcMinMax(int, int, int) override {}
  void* GetSelRawData() override { return SelPoint(); }
  void* FreeSelRawData() override {
    m_nSel = -1;
    return nullptr;
  }
  void* SetSelRawData(void* record, double tolerance) override;
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override;
  void ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  int CanNextProc(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override { return 0; }
  int CanICreateDummy(unsigned) override { return 1; }
  int CanIMovable() override { return 1; }
  CDrawObj& operator=(const CDrawObj& other) override;
  int GetDataSize() override { return static_cast<int>(m_arrPoint.size()); }
  int GetDefaultData(double* out) override;
  void GetTitle(std::string& title) override { title = m_strName; }
  void LoadUserData(void* node) override;
  void LoadUserLSData(void* node) override;
  std::string GetSaveData(void* gate, int indent) override;
  std::string GetSaveLSData(void* gate, int indent) override;
  void SaveDefault(void* gate) override;
  void SetSystem() override { m_nSystem = 1; }
  int* GetSystem() override { return &m_nSystem; }
  int EventDblClk(void* gate, void* event) override;

  // ---- operations the studies add
  virtual CDOLS& operator=(const CDOLS& other);
  // Ends an edit: the draw status goes back to 0 and, with snapping on,
  // every point takes its bar's close. Null.
  virtual void* EndLSProp(void* gate);

  int GetLimitCount() const { return m_nLimit; }
  int GetOrigin() const { return m_nOrigin; }
  int GetAnchorIndex() const { return m_nAnchorIdx; }
  // The bar a point at bar `b` moves to when the mouse goes from the anchor
  // bar to bar `g`, in 64 bits and held to the int range: an anchor never
  // taken, or damaged bars, give a bar no price object has, never an
  // overflow.
  static int ShiftedBar(int g, int b, int anchor) {
    const long long moved = static_cast<long long>(g) + b - anchor;
    return static_cast<int>(std::clamp<long long>(moved, INT_MIN, INT_MAX));
  }
  double GetAnchorPrice() const { return m_dAnchorPrice; }
  std::vector<_ST_DODLS>& Points() { return m_arrPoint; }
  const std::vector<_ST_DODLS>& Points() const { return m_arrPoint; }
  _ST_DODLS* SelPoint() { return m_nSel >= 0 && m_nSel < GetDataSize() ? &m_arrPoint[m_nSel] : nullptr; }
  int SelIndex() const { return m_nSel; }
  // The study's "global" field: bits 12-15 of its code.
  int GlobalField() const { return static_cast<int>((m_dwType >> 12) & 0xF); }
  // 1 when the snap target accepts the bar and the extend style's snap
  // valid and snap are both set.
  int CanSnap(_ST_DRAW_PARAM* param, int index) const;
  // The decimals a point's price is written with (the price object's, at
  // least two).
  int SaveDecimals() const;

  // ---- the mapping between the mouse, bars and points
  // The price object the study's bars belong to: its reference when that
  // is the price object, else the chart window's.
  CDOPriceBar* PriceOf(_ST_DRAW_PARAM* param) const;
  // The data index under x; false when x is not over a bar position.
  bool MouseToIndex(_ST_DRAW_PARAM* param, CAxisUnit* x, int px, int& index) const;
  double MouseToPrice(_ST_DRAW_PARAM* param, CAxisUnit* y, int py) const;
  // The bar index of a point; false when its bar cannot be found.
  bool PointIndex(_ST_DRAW_PARAM* param, const _ST_DODLS& pt, int& index) const;
  // The x pixel of a data index.
  int IndexToX(_ST_DRAW_PARAM* param, CAxisUnit* x, int index) const;
  // The y pixel of a price, the vertical offset included.
  int PriceToY(_ST_DRAW_PARAM* param, CAxisUnit* y, double price) const;
  // Sets the point's date, time and sequence to the bar's; false when the
  // bar cannot be converted.
  bool SetPointBar(_ST_DRAW_PARAM* param, _ST_DODLS& pt, int index) const;
  // Appends a point of the bar and price under the mouse (snapped when
  // `snap`); false when there is no price object.
  bool AddMousePoint(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int flag, bool alwaysSnap);
  // Sets the anchor index and price from the mouse.
  void SetAnchor(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point);
  // The CDOLS drag with snapping forced (`alwaysSnap`) or by the extend
  // style.
  void DragPoints(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, bool alwaysSnap);
  // The bar hit of the channels: the first point whose bar's x is within
  // the tolerance, the price not looked at.
  void* BarHit(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance, bool reproc);
  // The first point of the same bar (the sequence compared when `withSeq`).
  void* BarMatch(void* record, bool withSeq);
  // The earliest of the first limit-count points into the origin index.
  int CalcOrigin();
  // One click of a study placed point by point: a point while fewer than
  // the limit count exist; 1 while more are needed, else 0 (after
  // ReprocData when `reproc`).
  int PlaceNextPoint(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, bool reproc);

 protected:
  CPropObj* CreatePropObj() override { return new CPropLS; }
  CPropLS* Prop() const { return static_cast<CPropLS*>(m_pProp); }

  std::vector<_ST_DODLS> m_arrPoint;
  int m_nOrigin = -1;
  int m_nSel = -1;  // the point being dragged; -1 the whole study
  int m_nAnchorIdx = -2147483647;
  double m_dAnchorPrice = -1.7976931348623157e308;
  int m_nLimit = 0;
  int m_nSystem = 0;
};

// ---- one-point studies

class CDOLS1P : public CDOLS {
 public:
  CDOLS1P() { m_nLimit = 1; }
  int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  virtual CDOLS1P& operator=(const CDOLS1P& other) {
    CDOLS::operator=(other);
    return *this;
  }
  using CDOLS::operator=;
};

class CDOLS1PHorz : public CDOLS1P {
 public:
  CDrawObj* Clone() override;
  void* SetSelRawData(void* record, double tolerance) override;
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override;
  using CDOLS1P::operator=;
};

class CDOLS1PVert : public CDOLS1P {
 public:
  CDrawObj* Clone() override;
  void* SetSelRawData(void* record, double tolerance) override;
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override;
  int DrawOnHover(_ST_DRAW_PARAM* param) override;
  using CDOLS1P::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS1PFTZ : public CDOLS1PVert {
 public:
  CDrawObj* Clone() override;
  int DrawOnHover(_ST_DRAW_PARAM*) override { return 0; }
  using CDOLS1P::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS1PText : public CDOLS1P {
 public:
  CDrawObj* Clone() override;
  int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  void* SetSelRawData(void* record, double tolerance) override { return CDOLS::SetSelRawData(record, tolerance); }
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override;
  void ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  void SetStringData(int index, const std::string& text) override;
  std::string GetSaveExtra(void* gate, int indent) override;
  void LoadUserExtra(void* node) override;
  CDOLS& operator=(const CDOLS& other) override;
  using CDOLS1P::operator=;

  int m_nAnchorX = -1;
  int m_nAnchorY = -1;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS1PSymbol : public CDOLS1P {
 public:
  CDrawObj* Clone() override;
  std::string GetSaveExtra(void* gate, int indent) override;
  void LoadUserExtra(void* node) override;
  CDOLS& operator=(const CDOLS& other) override;
  using CDOLS1P::operator=;

  std::string m_strSymbol = "0";
  std::string m_strSymbol2;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS1PGann : public CDOLS1P {
 public:
  int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  void ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  int CalcExtraData(_ST_DRAW_PARAM* param) override;
  void* EndLSProp(void* gate) override;
  std::string GetSaveExtra(void* gate, int indent) override;
  void LoadUserExtra(void* node) override;
  CDOLS& operator=(const CDOLS& other) override;
  using CDOLS1P::operator=;

  double m_dRise = 0.0;
  int m_nRun = 40;
};

class CDOLS1PGL : public CDOLS1PGann {
 public:
  CDrawObj* Clone() override;
  using CDOLS1PGann::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS1PGF : public CDOLS1PGann {
 public:
  CDrawObj* Clone() override;
  using CDOLS1PGann::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS1PGG : public CDOLS1PGann {
 public:
  CDrawObj* Clone() override;
  using CDOLS1PGann::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

// ---- two-point studies

class CDOLS2P : public CDOLS {
 public:
  CDOLS2P() { m_nLimit = 2; }
  int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  virtual CDOLS2P& operator=(const CDOLS2P& other) {
    CDOLS::operator=(other);
    return *this;
  }
  using CDOLS::operator=;
};

// A two-point class with no behaviour of its own beyond its properties.
#define KVC_LS2P_CLASS(Name)                    \
  class Name : public CDOLS2P {                 \
   public:                                      \
    CDrawObj* Clone() override;                 \
    using CDOLS2P::operator=;                   \
                                                \
   protected:                                   \
    CPropObj* CreatePropObj() override;         \
  };

KVC_LS2P_CLASS(CDOLS2PTL)
KVC_LS2P_CLASS(CDOLS2PRECT)
KVC_LS2P_CLASS(CDOLS2PEllipse)
KVC_LS2P_CLASS(CDOLS2PFR)
#undef KVC_LS2P_CLASS

// The channels: hit by bar, matched by bar, computed on a price column.
class CDOLS2PChannel : public CDOLS2P {
 public:
  void* SetSelRawData(void* record, double) override { return BarMatch(record, true); }
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override {
    return BarHit(param, x, y, point, tolerance, true);
  }
  using CDOLS2P::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS2PLRL : public CDOLS2PChannel {
 public:
  CDrawObj* Clone() override;
  void* SetSelRawData(void* record, double) override { return BarMatch(record, false); }
  using CDOLS2PChannel::SetSelRawData;
  using CDOLS2P::operator=;
};

class CDOLS2PRRC : public CDOLS2PChannel {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;
};

class CDOLS2PSEC : public CDOLS2PChannel {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS2PSDC : public CDOLS2PSEC {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;
};

// Studies of the price object only, hit and matched by bar.
class CDOLS2PQL : public CDOLS2P {
 public:
  CDrawObj* Clone() override;
  void* SetSelRawData(void* record, double) override { return BarMatch(record, true); }
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override {
    return BarHit(param, x, y, point, tolerance, false);
  }
  int CanAdjustType(int type) override { return (static_cast<unsigned>(type) >> 16) ? 0 : 1; }
  using CDOLS2P::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS2PTrL : public CDOLS2PQL {
 public:
  CDrawObj* Clone() override;
  void* SetSelRawData(void* record, double tolerance) override { return CDOLS2PQL::SetSelRawData(record, tolerance); }
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override {
    return BarHit(param, x, y, point, tolerance, true);
  }
  std::string GetSaveExtra(void* gate, int indent) override;
  void LoadUserExtra(void* node) override;
  CDOLS& operator=(const CDOLS& other) override;
  using CDOLS2P::operator=;

  int m_nMethod = 0;  // "trl_method"
};

class CDOLS2PTLBA : public CDOLS2P {
 public:
  CDrawObj* Clone() override;
  int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  void* SetSelRawData(void* record, double) override { return BarMatch(record, true); }
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override;
  void ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  int CalcExtraData(_ST_DRAW_PARAM* param) override;
  std::string GetSaveExtra(void* gate, int indent) override;
  void LoadUserExtra(void* node) override;
  CDOLS& operator=(const CDOLS& other) override;
  using CDOLS2P::operator=;
  // The end of the line on the screen from the anchor's position; with
  // `write` the handle point takes the price and x of that end.
  CPoint CalcSpecData(void* gate, CPoint anchor, const CRect& rect, CAxisUnit* y, int log, int rev, int write,
                      int offsetY = 0);

  double m_dAngle = 0.0;
  double m_dRadius = 0.0;
  int m_nHandle = 1;

 protected:
  CPropObj* CreatePropObj() override;
};

// The fans and arcs keep their earliest point as origin.
class CDOLS2POrigin : public CDOLS2P {
 public:
  int ReprocData() override { return CalcOrigin(); }
  using CDOLS2P::operator=;
};

class CDOLS2PSRF : public CDOLS2POrigin {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;
};
class CDOLS2PSRA : public CDOLS2POrigin {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;
};
class CDOLS2PFF : public CDOLS2POrigin {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;
};
// Complete, but no code creates it.
class CDOLS2PFA : public CDOLS2P {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;
};

// The calculators: price object only, always on bar closes.
class CDOLS2PDay : public CDOLS2P {
 public:
  int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  void* SetSelRawData(void* record, double) override { return BarMatch(record, true); }
  void* SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) override {
    return BarHit(param, x, y, point, tolerance, true);
  }
  void ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override {
    DragPoints(param, x, y, point, true);
  }
  int CanAdjustType(int type) override { return (static_cast<unsigned>(type) >> 16) ? 0 : 1; }
  int ReprocData() override { return 1; }
  using CDOLS2P::operator=;
};
class CDOLS2PDayCalc : public CDOLS2PDay {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;
};
class CDOLS2PRetRCalc : public CDOLS2PDay {
 public:
  CDrawObj* Clone() override;
  using CDOLS2P::operator=;
};

// ---- three-point studies

class CDOLS2PO : public CDOLS {
 public:
  using CDOLS::operator=;
};

class CDOLS2POTA : public CDOLS2PO {
 public:
  CDOLS2POTA() { m_nLimit = 3; }
  CDrawObj* Clone() override;
  int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  using CDOLS::operator=;

 protected:
  CPropObj* CreatePropObj() override;
};

class CDOLS2POAP : public CDOLS2PO {
 public:
  CDOLS2POAP() { m_nLimit = 3; }
  CDrawObj* Clone() override;
  int CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) override;
  int ReprocData() override { return CalcOrigin(); }
  using CDOLS::operator=;
};

// A new line study of the code with its type word, draw style and display
// name; null for a code without a study.
CDrawObj* EC_CreateLineStudy(int code);
