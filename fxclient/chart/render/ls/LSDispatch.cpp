// The line-study family: the draw function of each study code. Every
// function ends its drawing when a point's array or mapping fails, so no
// error leaves the paint.
#include <exception>
#include <iterator>

#include "LSView.h"
#include "Markers.h"

namespace {

struct LsRow {
  int code;
  GDF_DrawFunc draw;
};

constexpr LsRow kLsRows[] = {
    {2, LDLSF_DrawHorz},         {4, LDLSF_DrawTrendLine},  {5, LDLSF_DrawEllipse},    {6, LDLSF_DrawRectangle},
    {7, LDLSF_DrawTriangle},     {8, LDLSF_DrawSymbol},     {9, LDLSF_DrawText},       {10, LDLSF_DrawSRF},
    {11, LDLSF_DrawSRA},         {12, LDLSF_DrawAndrewsPF}, {13, LDLSF_DrawFA},        {14, LDLSF_DrawFF},
    {15, LDLSF_DrawFR},          {17, LDLSF_DrawGL},        {18, LDLSF_DrawGF},        {19, LDLSF_DrawGG},
    {20, LDLSF_DrawTLBA},        {21, LDLSF_DrawQL},        {22, LDLSF_DrawTrL},       {23, LDLSF_DrawLRL},
    {24, LDLSF_DrawRRC},         {25, LDLSF_DrawSEC},       {26, LDLSF_DrawSDC},       {27, LDLSF_DrawDayCalc},
    {28, LDLSF_DrawRetRCalc},    {0x1003, LDLSF_DrawVert},  {0x1010, LDLSF_DrawFTZ},   {0x900, LDLSF_DrawBaseLine},
    {0x901, LDLSF_DrawOrderUnit}, {0x902, LDLSF_DrawPositUnit},
};

}  // namespace

void GDF_DrawLS(_ST_DRAW_PARAM* param) {
  if (!param) return;
  for (const LsRow& row : kLsRows)
    if (row.code == param->nStyle) {
      try {
        row.draw(param);
      } catch (const std::exception&) {
        // A study whose data cannot be drawn is left out of this paint.
      }
      return;
    }
}
