/*
 * Routes a draw request to the function that paints it, and copies the request's parameters.
 * GDF_Draw picks a family by nKind; the price and single families then pick a painter by nStyle
 * from a table of StyleRow, while the others hand over to one function. A request therefore passes
 * through at most two lookups, and an unknown kind or style ends quietly with nothing drawn.
 */
#include "DrawParam.h"

#include "Markers.h"

#include <iterator>


_ST_DRAW_PARAM::_ST_DRAW_PARAM() = default;
_ST_DRAW_PARAM::~_ST_DRAW_PARAM() = default;

// The fields are assigned one by one, so a field added to the struct must be added here too, or
// the target keeps its old value.
void _ST_DRAW_PARAM::CopyFrom(const _ST_DRAW_PARAM& o) {
  pWnd = o.pWnd;
  pDC = o.pDC;
  pRect = o.pRect;
  pAxisX = o.pAxisX;
  pAxisY = o.pAxisY;
  pObj = o.pObj;
  nKind = o.nKind;
  nStyle = o.nStyle;
  nStart = o.nStart;
  nCount = o.nCount;
  nDataSize = o.nDataSize;
  rcText = o.rcText;
  hWnd = o.hWnd;
  bHitTest = o.bHitTest;
  nHitType = o.nHitType;
  nExtraPos = o.nExtraPos;
  nIdxOffset = o.nIdxOffset;
  nLayoutAux = o.nLayoutAux;
  ptMove = o.ptMove;
  nCrossX = o.nCrossX;
  nCrossIdx = o.nCrossIdx;
  ptMouse = o.ptMouse;
  nCrossOpt = o.nCrossOpt;
  nFlags = o.nFlags;
  arrDWData.Copy(o.arrDWData);
  bCollectDW = o.bCollectDW;
  ptIcon = o.ptIcon;
  nHitMargin = o.nHitMargin;
  pEditNode = o.pEditNode;
  pEditObj = o.pEditObj;
  bIconPass = o.bIconPass;
  bHover = o.bHover;
  nOffsetY = o.nOffsetY;
}

namespace {

// The family functions by kind; comments (7) draw themselves.
constexpr GDF_DrawFunc kFamilies[8] = {GDF_DrawPrice, GDF_DrawSeries, GDF_DrawSingle, GDF_DrawLS,
                                       GDF_DrawSpec,  GDF_DrawOrder,  GDF_DrawPosit,  nullptr};

struct StyleRow {
  int style;
  GDF_DrawFunc draw;
};

constexpr StyleRow kPriceStyles[] = {
    {0, LDPF_DrawPriceBar},  {1, LDPF_DrawPriceLine}, {2, LDPF_DrawPBarHLC},  {3, LDPF_DrawPBarOHLC},
    {8, LDPF_DrawTMDayBL},   {9, LDPF_DrawMultiLine}, {10, LDPF_DrawPBarAvg},
};

template <size_t N>
void DrawByStyle(const StyleRow (&table)[N], _ST_DRAW_PARAM* param) {
  // Styles are searched by value, not used as an index, because the numbering has gaps: in
  // kPriceStyles 3 is followed by 8, so an nStyle of 4 matches no row.
  for (const StyleRow& row : table)
    if (row.style == param->nStyle) {
      row.draw(param);
      return;
    }
}

}  // namespace

GDF_DrawFunc GDF_GetDrawFunc(int kind) {
  // A negative kind becomes a huge unsigned number, so one comparison rejects both ends: -1 turns
  // into 4294967295 and fails against 8. Kind 7 passes but yields nullptr, which GDF_Draw treats
  // like an unknown kind.
  const auto k = static_cast<unsigned>(kind);
  return k < std::size(kFamilies) ? kFamilies[k] : nullptr;
}

void GDF_Draw(_ST_DRAW_PARAM* param) {
  if (!param) return;
  if (GDF_DrawFunc draw = GDF_GetDrawFunc(param->nKind)) draw(param);
}

void GDF_DrawPrice(_ST_DRAW_PARAM* param) {
  if (param) DrawByStyle(kPriceStyles, param);
}

constexpr StyleRow kPlotStyles[] = {
    {0, LDGF_DrawPlotLine}, {1, LDGF_DrawSimpleBar}, {3, LDGF_DrawNews},      {5, LDGF_DrawKagi},
    {7, LDGF_DrawPnF},      {8, LDGF_DrawTLB},       {9, LDGF_DrawRevC},      {10, LDGF_DrawSideBar},
    {11, LDGF_DrawPlotBaseLine},
};

// A series draws its base lines; its plots hang below its unit in the
// chart's tree and are drawn as objects of their own.
void GDF_DrawSeries(_ST_DRAW_PARAM* param) { LDRF_DrawSeries(param); }

void GDF_DrawSingle(_ST_DRAW_PARAM* param) {
  if (param) DrawByStyle(kPlotStyles, param);
}

void GDF_DrawOrder(_ST_DRAW_PARAM* param) { LDOF_DrawOrder(param); }
void GDF_DrawPosit(_ST_DRAW_PARAM* param) { LDOF_DrawPosit(param); }

void GDF_DrawSpec(_ST_DRAW_PARAM* param) {
  if (param && param->nStart < param->nDataSize) LDSF_DrawRevC(param);
}

void LDSF_DrawRevC(_ST_DRAW_PARAM*) {}
void LDPF_DrawMultiLine(_ST_DRAW_PARAM*) {}
