#pragma once
// The drawing record every chart object is drawn and hit-tested through,
// and the dispatcher that picks a drawing function by the object's kind
// and draw style. The caller owns the record and everything it points to.
#include <string>

#include "platform/mfc/coll.h"
#include "platform/mfc/geometry.h"
#include "platform/wintypes.h"

class CAxisUnit;
class CDC;
class CDrawObj;
class CWnd;

// One data-window row.
struct _ST_DW_DATA {
  std::string m_strText;
  COLORREF m_clrText = 0;
};

// "Unset" in a pixel or index coordinate; tests take any value below
// -0x7FFFFFFE for it.
constexpr int kNoPos = static_cast<int>(0x80000001u);

// Pass flags.
enum : unsigned {
  DPF_NORMAL = 0,
  DPF_COMMENTS = 2,
  DPF_MARKERS = 4,
  DPF_LATE = 8,
  DPF_OVERLAY = 0x30000000,
};

struct _ST_DRAW_PARAM {
  _ST_DRAW_PARAM();
  ~_ST_DRAW_PARAM();
  _ST_DRAW_PARAM(const _ST_DRAW_PARAM&) = delete;
  _ST_DRAW_PARAM& operator=(const _ST_DRAW_PARAM&) = delete;
  // Member by member, the row array included (nested passes).
  void CopyFrom(const _ST_DRAW_PARAM& other);

  CWnd* pWnd = nullptr;
  CDC* pDC = nullptr;
  CRect* pRect = nullptr;
  CAxisUnit* pAxisX = nullptr;
  CAxisUnit* pAxisY = nullptr;  // null: the object's own value axis
  CDrawObj* pObj = nullptr;
  int nKind = -1;
  int nStyle = -1;
  int nStart = -1;
  int nCount = -1;
  int nDataSize = -1;
  CRect rcText;
  HWND hWnd = nullptr;
  int bHitTest = 0;
  int nHitType = 0;
  int nExtraPos = 0;
  int nIdxOffset = 0;
  int nLayoutAux = 0;
  CPoint ptMove;
  int nCrossX = 0;
  int nCrossIdx = 0;
  CPoint ptMouse{kNoPos, kNoPos};
  int nCrossOpt = 0;
  unsigned nFlags = 0;
  CArray<_ST_DW_DATA, _ST_DW_DATA&> arrDWData;
  int bCollectDW = 1;
  CPoint ptIcon{0, 0};
  int nHitMargin = 0;
  void* pEditNode = nullptr;
  CDrawObj* pEditObj = nullptr;
  int bIconPass = 0;
  int bHover = 0;
  int nOffsetY = 0;
};

using GDF_DrawFunc = void (*)(_ST_DRAW_PARAM*);

// The family function of nKind; nothing for kinds outside 0-6.
void GDF_Draw(_ST_DRAW_PARAM* param);
// The family function of a kind; null for 7 and outside 0-7.
GDF_DrawFunc GDF_GetDrawFunc(int kind);
void GDF_DrawPrice(_ST_DRAW_PARAM* param);
void GDF_DrawSeries(_ST_DRAW_PARAM* param);
void GDF_DrawSingle(_ST_DRAW_PARAM* param);
void GDF_DrawLS(_ST_DRAW_PARAM* param);
void GDF_DrawSpec(_ST_DRAW_PARAM* param);
void GDF_DrawOrder(_ST_DRAW_PARAM* param);
void GDF_DrawPosit(_ST_DRAW_PARAM* param);
// The plot kinds (kind 2, by draw style) and a series' base lines.
void LDGF_DrawPlotLine(_ST_DRAW_PARAM* param);      // 0 line, histogram or circles
void LDGF_DrawSimpleBar(_ST_DRAW_PARAM* param);     // 1 bars, boxes or a band
void LDGF_DrawNews(_ST_DRAW_PARAM* param);          // 3 draws nothing
void LDGF_DrawKagi(_ST_DRAW_PARAM* param);          // 5
void LDGF_DrawPnF(_ST_DRAW_PARAM* param);           // 7 point and figure
void LDGF_DrawTLB(_ST_DRAW_PARAM* param);           // 8 three-line break
void LDGF_DrawRevC(_ST_DRAW_PARAM* param);          // 9 price-volume curve
void LDGF_DrawSideBar(_ST_DRAW_PARAM* param);       // 10 volume at price
void LDGF_DrawPlotBaseLine(_ST_DRAW_PARAM* param);  // 11
void LDRF_DrawSeries(_ST_DRAW_PARAM* param);
// Special objects are not drawn.
void LDSF_DrawRevC(_ST_DRAW_PARAM* param);

// The price styles.
void LDPF_DrawPriceBar(_ST_DRAW_PARAM* param);   // 0 candlesticks
void LDPF_DrawPriceLine(_ST_DRAW_PARAM* param);  // 1 close line
void LDPF_DrawPBarHLC(_ST_DRAW_PARAM* param);    // 2 high-low-close
void LDPF_DrawPBarOHLC(_ST_DRAW_PARAM* param);   // 3 open-high-low-close
void LDPF_DrawTMDayBL(_ST_DRAW_PARAM* param);    // 8 day boundary lines
void LDPF_DrawMultiLine(_ST_DRAW_PARAM* param);  // 9 draws nothing
void LDPF_DrawPBarAvg(_ST_DRAW_PARAM* param);    // 10 average bars
