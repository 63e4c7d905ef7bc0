/*
 * Holds what the chart objects share: type, status, a property object, a comment and m_pRef, the
 * object they refer to. Style getters read the property object made by InitDrawObj and return null
 * while there is none. Axis and decimals come from the object itself if set and otherwise from
 * m_pRef, which can pass the question further along. The object deletes its property object and
 * m_pOwnComment, but not m_pRef.
 */
#include "DrawObj.h"

namespace {
using ColourArray = CArray<DWORD, DWORD>;
}  // namespace

CDrawObj::~CDrawObj() { ReleaseDrawObj(); }

// The pointers are set to null so that a second run finds nothing to delete; this matters because
// the CDOEmpty destructor calls it before the base destructor does. A comment known only through
// m_pComment is not deleted.
void CDrawObj::ReleaseDrawObj() {
  if (m_pProp) {
    m_pProp->Release();
    delete m_pProp;
    m_pProp = nullptr;
  }
  if (m_pOwnComment) {
    delete m_pOwnComment;
    m_pOwnComment = nullptr;
    m_pComment = nullptr;
  }
}

void CDrawObj::InitDrawObj(int withComment) {
  ReleaseDrawObj();
  m_pProp = CreatePropObj();
  if (withComment) m_pOwnComment = m_pComment = CreateComment();
}

void CDrawObj::SetUserMMVal(_ST_MINMAX_VAL* value) {
  if (m_pProp) m_pProp->SetUserMMVal(value);
}

#define KVC_STYLE_ACCESSOR(Type, Name) \
  Type CDrawObj::Name() const { return m_pProp ? m_pProp->Name() : nullptr; }
KVC_STYLE_ACCESSOR(_ST_SINGLESTYLE*, GetSingleSty)
KVC_STYLE_ACCESSOR(_ST_MINMAX_VAL*, GetUserMMVal)
KVC_STYLE_ACCESSOR(_ST_PENSTYLE*, GetPenStyle)
KVC_STYLE_ACCESSOR(_ST_FILLSTYLE*, GetFillStyle)
KVC_STYLE_ACCESSOR(_ST_BARSTYLE*, GetBarStyle)
KVC_STYLE_ACCESSOR(_ST_SEQ_STYLE*, GetSequence)
KVC_STYLE_ACCESSOR(_ST_FONTSTYLE*, GetFontStyle)
KVC_STYLE_ACCESSOR(_ST_EXTEND_STYLE*, GetExtendStyle)
KVC_STYLE_ACCESSOR(_ST_FLAGSTYLE*, GetFlagStyle)
KVC_STYLE_ACCESSOR(int*, GetCalcValPos)
KVC_STYLE_ACCESSOR(int*, GetSizeProp)
KVC_STYLE_ACCESSOR(int*, GetPowerUnit)
KVC_STYLE_ACCESSOR(int*, GetDivide)
KVC_STYLE_ACCESSOR(double*, GetHDiffUp)
KVC_STYLE_ACCESSOR(ColourArray*, GetIndexCLR)
KVC_STYLE_ACCESSOR(_ST_AXIS_INFO*, GetAxisInfo)
KVC_STYLE_ACCESSOR(int*, GetUseLogFlag)
KVC_STYLE_ACCESSOR(int*, GetUseRevFlag)
#undef KVC_STYLE_ACCESSOR

int* CDrawObj::GetUseLogFlag() { return m_pRef ? m_pRef->GetUseLogFlag() : nullptr; }
// Constness decides who answers: the const getter reads this object's property object, while this
// one asks m_pRef.
int* CDrawObj::GetUseRevFlag() { return m_pRef ? m_pRef->GetUseRevFlag() : nullptr; }

// The upper 16 bits of m_dwType hold the kind, the lower 16 the code: 0x00020005 matches kind 2
// with code 5 or with a negative code, which accepts every code.
int CDrawObj::CheckType(int kind, int code, int) {
  if (kind != static_cast<int>(m_dwType >> 16)) return 0;
  return code < 0 || code == static_cast<int>(m_dwType & 0xFFFF) ? 1 : 0;
}

// The property object is left out, so the styles stay those of the target.
CDrawObj& CDrawObj::operator=(const CDrawObj& other) {
  if (this == &other) return *this;
  m_dwType = other.m_dwType;
  m_nPropA = other.m_nPropA;
  m_nDrawStyle = other.m_nDrawStyle;
  m_dwShare = other.m_dwShare;
  m_nDecimals = other.m_nDecimals;
  m_strName = other.m_strName;
  m_pAxisY = other.m_pAxisY;
  m_pRef = other.m_pRef;
  m_nWordA = other.m_nWordA;
  m_nWordB = other.m_nWordB;
  m_pChartUnit = other.m_pChartUnit;
  m_nDrawOnly = other.m_nDrawOnly;
  m_nWord17 = other.m_nWord17;
  m_nShift = other.m_nShift;
  m_nExtraId = other.m_nExtraId;
  m_nDataIndex = other.m_nDataIndex;
  m_dwStatus = other.m_dwStatus;
  m_nUserData = other.m_nUserData;
  m_nWord4 = other.m_nWord4;
  m_nShow = other.m_nShow;
  m_nCopyable = other.m_nCopyable;
  if (m_pOwnComment && other.m_pOwnComment) *m_pOwnComment = *other.m_pOwnComment;
  m_pComment = other.m_pComment;
  m_pGate = other.m_pGate;
  return *this;
}

// Assignment overwrites these four fields, so they are saved first and put back: the object takes
// the data but keeps its own place in the chart, comment pointer and status.
void CDrawObj::TakeDataOf(const CDrawObj& other) {
  if (this == &other) return;
  void* unit = m_pChartUnit;
  CDrawObj* comment = m_pComment;
  const uint32_t status = m_dwStatus;
  const int drawOnly = m_nDrawOnly;
  *this = other;
  m_pChartUnit = unit;
  m_pComment = comment;
  m_dwStatus = status;
  m_nDrawOnly = drawOnly;
}

int CDrawObj::Trans2Excel(CWnd*, int, int, int&, int, void*, int, int&) { return 1; }

int CDrawObj::CanIDraw() { return m_pRef ? m_pRef->CanIDraw() : 1; }

// -1 means no setting of its own and asks m_pRef; other negative values count as 0 decimals.
int CDrawObj::GetPointVal() {
  if (m_nDecimals != -1) return m_nDecimals < 0 ? 0 : m_nDecimals;
  return m_pRef ? m_pRef->GetPointVal() : 0;
}

int CDrawObj::GetPriceDatas(int, PriceBars**) { return 0; }
int CDrawObj::GetPriceData(int, int, int, double&) { return 0; }
_ST_DODPB* CDrawObj::GetPriceData(int, int) { return nullptr; }

// These defaults draw nothing and hand the point back unchanged.
CPoint CDrawObj::DrawDisplay(_ST_DRAW_PARAM*, CPoint point, DWORD, int) { return point; }
CPoint CDrawObj::DrawDisplay(void*, CDC*, CPoint point, DWORD, int) { return point; }
CPoint CDrawObj::DrawPopup(_ST_DRAW_PARAM*, CPoint point, int) { return point; }

CAxisUnit* CDrawObj::GetAxisY() {
  if (m_pAxisY) return m_pAxisY;
  return m_pRef ? m_pRef->GetAxisY() : nullptr;
}

intptr_t CDrawObj::ResetUserData() {
  const intptr_t old = m_nUserData;
  m_nUserData = -1;
  return old;
}

int CDrawObj::AddNextData(_ST_DRAW_PARAM*, int, int, double) { return 0; }
void CDrawObj::CalcMinMaxEx(int, int, int, _ST_SCALEINFO*, int) {}
// Reports success and leaves the reference arguments as they are.
int CDrawObj::CalcMA(double&, double&, int&, int, int, int, int) { return 1; }
int CDrawObj::VerifyParam(HWND__*, void*, double, std::string*) { return 1; }
