/*
 * Places news marks and pattern matches on the price chart and paints the patterns. Both find the
 * price data through MarkPriceOf and convert values and bar indices to pixels through MarkAxes,
 * which has to be set successfully before use. CDONews works out the row of a mark and builds the
 * tip for the bar under the mouse. CDOPattern holds one CPatternData per bar; Draw picks between
 * coloured line segments (DrawImage) and a pair of triangles (DrawSimbol), and both paint the
 * entries chosen by PatternScan.
 */
#include "NewsPattern.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "PriceBar.h"
#include "SaveText.h"
#include "platform/mfc/dc.h"

namespace {

// The chart's price data: the object's own reference chain first, else the
// chart window's.
CDOPriceBar* MarkPriceOf(CDrawObj* obj, _ST_DRAW_PARAM* param) {
  // The walk ends at the first object without a reference, so the references must not form a ring.
  for (CDrawObj* ref = obj->GetDORef(); ref; ref = ref->GetDORef())
    if (auto* price = dynamic_cast<CDOPriceBar*>(ref)) return price;
  CGateWnd* gate = param ? GateOf(param->pWnd) : nullptr;
  return gate ? dynamic_cast<CDOPriceBar*>(gate->GetPriceObj()) : nullptr;
}

int FlagWord(int* flag) { return flag ? *flag : 0; }

// The pixel row of a value on the draw parameters' (or the object's) axis.
struct MarkAxes {
  CAxisUnitX* x = nullptr;
  CAxisUnitY* y = nullptr;
  int log = 0, rev = 0;

  bool Set(CDrawObj* obj, CDOPriceBar* price, _ST_DRAW_PARAM* param) {
    if (!param || !param->pRect) return false;
    x = dynamic_cast<CAxisUnitX*>(param->pAxisX);
    y = dynamic_cast<CAxisUnitY*>(param->pAxisY ? param->pAxisY : obj->GetAxisY());
    // The price's axis is the last resort, after the paint's and the object's own.
    if (!y && price) y = dynamic_cast<CAxisUnitY*>(price->GetAxisY());
    // The log and reverse flags are those of the price when there is one, so that marks land on
    // the same rows as the bars they belong to.
    CDrawObj* flags = price ? static_cast<CDrawObj*>(price) : obj;
    log = FlagWord(flags->GetUseLogFlag());
    rev = FlagWord(flags->GetUseRevFlag());
    return x && y;
  }
  int Row(_ST_DRAW_PARAM* p, double v) const {
    return y->GetData2PixelEx(p->pWnd, *p->pRect, y->m_dDrawMin, v, p->pRect->Height(), log, rev) + p->nOffsetY;
  }
  int Column(_ST_DRAW_PARAM* p, int dataIndex, int shift) const {
    int l = 0, r = 0;
    // The last argument 1 turns a data index into a screen position; GetTipText and PatternScan
    // pass 0 for the opposite way.
    return x->GetIndex2Pixel(p->pWnd, p->nStart, p->pRect->left, EC_GetDataZScr(dataIndex, p->nIdxOffset, shift, 1),
                             l, r);
  }
};

}  // namespace

// ---- news

CPropNews::~CPropNews() = default;
CDONews::~CDONews() { ReleaseDrawObj(); }

bool CDONews::MarkRow(_ST_DRAW_PARAM* param, int bar, int& y, int& direction) {
  CDOPriceBar* price = MarkPriceOf(this, param);
  MarkAxes axes;
  if (!price || !axes.Set(this, price, param)) return false;
  const _ST_DODPB* record = price->Bar(bar);
  if (!record) return false;
  const double high = record->dValue[PRICE_HIGH], low = record->dValue[PRICE_LOW];
  CGateWnd* gate = GateOf(param->pWnd);
  const int span = gate && gate->GetCtrlCfg() ? gate->GetCtrlCfg()->m_nBarSpan : 1;
  // The mark goes where there is more room: above the high, or below the low.
  const bool above = (low - axes.y->m_dDrawMin) <= (axes.y->m_dDrawMax - high);
  direction = above ? 1 : -1;
  // Pixel rows grow downwards, so direction 1 moves the mark up by span + 4 and direction -1 moves
  // it down by as much.
  y = axes.Row(param, above ? high : low) - direction * (span + 4);
  return true;
}

std::string CDONews::GetTipText(_ST_DRAW_PARAM* param, CDrawObj*, CPoint point) {
  MarkAxes axes;
  CDOPriceBar* price = MarkPriceOf(this, param);
  if (!price || !axes.Set(this, price, param)) return {};
  int pos = 0;
  if (!axes.x->GetPos2Index(param->pWnd, param->nStart, param->pRect->left, point.x, pos, 0, 0)) return {};
  const int bar = EC_GetDataZScr(pos, param->nIdxOffset, GetExtraDiff(), 0);
  // The shift can lead to a bar outside the data, so the index is checked against the news list
  // and the price bars alike; the record read further down relies on this.
  if (bar < 0 || bar >= static_cast<int>(m_arrBars.size()) || !price->Bar(bar)) return {};
  const auto& news = m_arrBars[static_cast<size_t>(bar)].arrNews;
  if (news.empty()) return {};
  int y = 0, direction = 0;
  if (!MarkRow(param, bar, y, direction)) return {};
  CGateWnd* gate = GateOf(param->pWnd);
  const int span = gate && gate->GetCtrlCfg() ? gate->GetCtrlCfg()->m_nBarSpan : 1;
  // The tip answers within span pixels of the mark's row: at row 200 with a span of 5, from 195 to
  // 205.
  if (point.y < y - span || point.y > y + span) return {};
  const _ST_DODPB* record = price->Bar(bar);
  char line[64];
  // Dates are stored less 19000000, so 1240315 is shown as 20240315.
  std::snprintf(line, sizeof line, "Date : %d\n", static_cast<int>(record->dValue[PRICE_DATE]) + 19000000);
  std::string text = line;
  std::snprintf(line, sizeof line, "Time : %d\n", static_cast<int>(record->dValue[PRICE_TIME]));
  text += line;
  for (size_t i = 0; i < news.size(); ++i) {
    std::snprintf(line, sizeof line, " %d [ ", static_cast<int>(i + 1));
    // The title is joined as a string and does not pass through the 64-character buffer, so its
    // length does not matter.
    text += line + news[i].strTitle + "\n";
  }
  return text;
}

// ---- pattern records

CPatternResult::~CPatternResult() = default;

// Each entry owns its result list, so the list is copied and not shared; two entries with one
// pointer would both delete it. A vector already there is reused, and an empty source frees it.
// Fields added to the entry have to be added here.
CPatternData& CPatternData::operator=(const CPatternData& other) {
  if (this == &other) return *this;
  nFlag = other.nFlag;
  nBar = other.nBar;
  nEndBar = other.nEndBar;
  dRatio = other.dRatio;
  dPrice = other.dPrice;
  dUnread = other.dUnread;
  clr = other.clr;
  if (other.pResults) {
    if (pResults)
      *pResults = *other.pResults;
    else
      pResults = new std::vector<CPatternResult>(*other.pResults);
  } else {
    delete pResults;
    pResults = nullptr;
  }
  return *this;
}

CPatternData::~CPatternData() { delete pResults; }

CPropPattern::~CPropPattern() = default;

std::string CPropPattern::GetSaveData(void*, int indent) {
  _ST_SINGLESTYLE* single = GetSingleSty();
  _ST_FLAGSTYLE* flag = GetFlagStyle();
  if (!single && !flag) return {};
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  const std::string pre = "\r\n" + tabs + "\t";
  std::string text = tabs + GetSecStartStr("PROP");
  text += GetPropStr(pre, "draw", single->draw);
  text += GetPropStr(pre, "style", single->style);
  text += GetPropStr(pre, "weight", single->weight);
  text += GetPropClr(pre, "clr", single->clr);
  // The two extra colours are saved only while they are in use.
  if (single->useSB) {
    text += GetPropClr(pre, "clrSBUp", single->clrSBUp);
    text += GetPropClr(pre, "clrSBDn", single->clrSBDn);
  }
  // Only departures from the defaults are written: "ignore" when set, then either "valid-show" or
  // "show" when off. An invalid show hides the state of show itself, so the two never appear
  // together.
  if (flag) {
    if (flag->ignore) text += GetPropStr(pre, "ignore", 1);
    if (!flag->showValid)
      text += GetPropStr(pre, "valid-show", 0);
    else if (!flag->show)
      text += GetPropStr(pre, "show", 0);
  }
  return text + GetSecEndStr();
}

// ---- pattern object

// Drawn only through its own Draw: no plot style of the single family.
CDOPattern::CDOPattern() { m_nDrawStyle = -1; }
CDOPattern::~CDOPattern() { ReleaseDrawObj(); }

CPropObj* CDOPattern::CreatePropObj() {
  auto* prop = new CPropPattern;
  prop->m_pFlag = new _ST_FLAGSTYLE;
  prop->m_pFlag->showValid = 1;
  prop->m_pFlag->show = 1;
  prop->m_pFlag->percentValid = 1;
  prop->m_pFlag->percent = 1;
  // This only permits the image form; Draw also needs the image flag itself to be on.
  prop->m_pFlag->imageValid = 1;
  return prop;
}

void CDOPattern::RemoveData(const std::vector<CPatternData>* from) {
  // Clearing comes first below, so being handed its own list would otherwise empty the source
  // before the copy. A null pointer just empties the data.
  if (from == &m_arrData) return;
  m_arrData.clear();
  if (from) m_arrData = *from;
}

CDOPattern& CDOPattern::operator=(const CDOPattern& other) {
  if (this == &other) return *this;
  CDOPlot::operator=(other);
  RemoveData(&other.m_arrData);
  return *this;
}

// A negative size counts as 0; shrinking drops the entries at the end together with their results.
void CDOPattern::SetSize(int size) { m_arrData.resize(static_cast<size_t>(std::max(size, 0))); }

void CDOPattern::CalcMinMax(int start, int count, _ST_SCALEINFO* info, int) {
  if (!info) return;
  ResetScaleInfo(*info);
  const int n = static_cast<int>(m_arrData.size());
  // The first pass covers all entries and fills dMax and dMin; the second covers the requested
  // window and fills dMax2 and dMin2. The comparisons are strict, so among equal prices the
  // earliest index is kept.
  for (int i = 0; i < n; ++i) {
    const double v = m_arrData[static_cast<size_t>(i)].dPrice;
    if (v > info->dMax) info->dMax = v, info->nMaxIdx = i;
    if (v < info->dMin) info->dMin = v, info->nMinIdx = i;
  }
  // The window is cut to the data: start -3 and count 10 leave entries 0 to 6.
  const int last = std::min(n, start + count);
  for (int i = std::max(start, 0); i < last; ++i) {
    const double v = m_arrData[static_cast<size_t>(i)].dPrice;
    if (v > info->dMax2) info->dMax2 = v, info->nMax2Idx = i;
    if (v < info->dMin2) info->dMin2 = v, info->nMin2Idx = i;
  }
}

void CDOPattern::CalcMinMaxEx(int first, int count, int, _ST_SCALEINFO* info, int flag) {
  const int index = EC_GetDataZScr(first, 0, GetExtraDiff(), 0);
  // When the window lies past the last entry, info is not even reset and keeps what the caller had
  // in it.
  if (index + count >= 0 && index < GetDataSize()) CalcMinMax(std::max(index, 0), count, info, flag);
}

int CDOPattern::Draw(_ST_DRAW_PARAM* param) {
  // A paint meant for another object is declined with 0.
  if (!param || param->pObj != this) return 0;
  const _ST_FLAGSTYLE* flag = GetFlagStyle();
  if (flag) {
    if (IsHidden()) return 0;
    if (flag->imageValid && flag->image) return DrawImage(param);
  }
  return DrawSimbol(param);
}

namespace {

// The range of entries a paint goes through: from one match before the
// visible bars (the latest whose end lies before them) to the last visible.
void PatternScan(const std::vector<CPatternData>& data, _ST_DRAW_PARAM* p, int shift, int& from, int& to) {
  const int n = static_cast<int>(data.size());
  const int first = EC_GetDataZScr(p->nStart, p->nIdxOffset, shift, 0);
  from = 0;
  // With 100 as first visible bar and matches at 80 (ending at 90) and 95 (ending at 110), the
  // search passes 95 and stops at 80, so the match that reaches into view from 95 is painted. If
  // none ends before the view, the scan starts at 0. The min keeps the index inside the data when
  // the view lies beyond it.
  for (int i = std::min(first, n) - 1; i >= 0; --i)
    if ((data[static_cast<size_t>(i)].nFlag & 1) && data[static_cast<size_t>(i)].nEndBar < first) {
      from = i;
      break;
    }
  // Without visible bars this is first - 1.
  to = std::min(n - 1, first + std::max(p->nCount, 0) - 1);
}

// Keeps the pen, font, text colour and background mode of a DC.
class PatternDCKeep {
 public:
  explicit PatternDCKeep(CDC* dc) : dc_(dc), pen_(dc->GetCurrentPen()), font_(dc->GetCurrentFont()) {
    // The 0 serves to learn the old colour; the painters set their own before writing text.
    colour_ = dc->SetTextColor(0);
    mode_ = dc->SetBkMode(TRANSPARENT);
  }
  ~PatternDCKeep() {
    dc_->SelectObject(pen_);
    if (font_) dc_->SelectObject(font_);
    dc_->SetTextColor(colour_);
    dc_->SetBkMode(mode_);
  }
  // A copy would put the old state back a second time, possibly in the middle of a paint.
  PatternDCKeep(const PatternDCKeep&) = delete;
  PatternDCKeep& operator=(const PatternDCKeep&) = delete;

 private:
  CDC* dc_;
  CPen* pen_;
  CFont* font_;
  COLORREF colour_ = 0;
  int mode_ = 0;
};

CFont* PatternFont(CDrawObj* obj, _ST_DRAW_PARAM* p) {
  _ST_FONTSTYLE* fs = obj->GetFontStyle();
  if (fs && fs->font) return fs->font;
  CGateWnd* gate = GateOf(p->pWnd);
  // May be null; the painters then keep the font already in the DC.
  return gate ? gate->GetSysFont() : nullptr;
}

void CentredText(CDC* dc, const std::string& text, CRect rect) {
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

}  // namespace

int CDOPattern::DrawImage(_ST_DRAW_PARAM* param) {
  if (!param || param->pObj != this || m_arrData.empty() || IsHidden() || !param->pDC) return 1;
  CDOPriceBar* price = MarkPriceOf(this, param);
  MarkAxes axes;
  // A missing price is allowed here, since rows come from the values in the results; DrawSimbol
  // reads the bars and needs it.
  if (!axes.Set(this, price, param)) return 1;
  CDC* dc = param->pDC;
  PatternDCKeep keep(dc);
  const bool selected = GetDrawStatus() != 0;
  const _ST_SINGLESTYLE* single = GetSingleSty();
  const int style = single ? single->style : 0, weight = single ? single->weight : 1;
  CFont* font = PatternFont(this, param);
  if (font) dc->SelectObject(font);
  const _ST_FLAGSTYLE* flag = GetFlagStyle();
  const bool percent = flag && flag->percentValid && flag->percent;
  int from = 0, to = -1;
  PatternScan(m_arrData, param, GetExtraDiff(), from, to);
  for (int b = from; b <= to; ++b) {
    const CPatternData& e = m_arrData[static_cast<size_t>(b)];
    // Entries without the match bit are just empty bars. An empty list is skipped too, because
    // front() is read below.
    if (!(e.nFlag & 1) || !e.pResults || e.pResults->empty()) continue;
    const int x0 = axes.Column(param, b, GetExtraDiff());
    // The pixel distance from the start bar to the end bar, which the segments share out among
    // themselves.
    const int width = axes.Column(param, e.nEndBar, GetExtraDiff()) - x0;
    const int y0 = axes.Row(param, e.pResults->front().dStart);
    CPen first(style, weight, selected ? 0xC8C8C8 : SingleColour());
    dc->SelectObject(&first);
    dc->MoveTo(x0, y0);
    if (percent) {
      char text[48];
      std::snprintf(text, sizeof text, "%.2f%%", e.dRatio * 100);
      const CSize size = dc->GetTextExtent(text, static_cast<int>(std::char_traits<char>::length(text)));
      // The label stands above the start point, one and a half text heights tall: with y0 at 100
      // and a height of 12 it spans 82 to 100, and 79 to 103 after the widening by 3.
      CRect box(x0, y0 - size.cy * 3 / 2, x0 + size.cx, y0);
      box.InflateRect(3, 3);
      dc->SetTextColor(selected ? 0xC8C8C8 : e.clr);
      CentredText(dc, text, box);
    }
    // Kept as a double so that rounding does not add up from segment to segment.
    double x = x0;
    for (const CPatternResult& r : *e.pResults) {
      CPen pen(style, weight, selected ? 0xC8C8C8 : r.clr);
      dc->SelectObject(&pen);
      // dLength is a share of the width: 0.25 of 80 pixels moves the line on by 20. Shares adding
      // up to 1 bring the last segment to the end bar.
      const double x1 = x + width * r.dLength;
      dc->MoveTo(static_cast<int>(x), axes.Row(param, r.dStart));
      dc->LineTo(static_cast<int>(x1), axes.Row(param, r.dEnd));
      x = x1;
      // The segment's pen is destroyed at the end of this pass, so it is taken out of the DC
      // first.
      dc->SelectObject(&first);
    }
  }
  return 1;
}

int CDOPattern::DrawSimbol(_ST_DRAW_PARAM* param) {
  if (!param || param->pObj != this || m_arrData.empty() || IsHidden() || !param->pDC) return 1;
  CDOPriceBar* price = MarkPriceOf(this, param);
  MarkAxes axes;
  if (!price || !axes.Set(this, price, param) || price->GetDataSize() <= 0) return 1;
  CDC* dc = param->pDC;
  PatternDCKeep keep(dc);
  const bool selected = GetDrawStatus() != 0;
  CPen pen(PS_SOLID, 1, selected ? 0xC8C8C8 : SingleColour());
  dc->SelectObject(&pen);
  CFont* font = PatternFont(this, param);
  if (font) dc->SelectObject(font);
  const _ST_FLAGSTYLE* flag = GetFlagStyle();
  const bool percent = flag && flag->percentValid && flag->percent;
  const int lastBar = price->GetDataSize() - 1;
  CGateWnd* gate = GateOf(param->pWnd);
  const CSize ch = gate ? gate->GetCharSize() : CSize(8, 13);
  int from = 0, to = -1;
  PatternScan(m_arrData, param, GetExtraDiff(), from, to);
  for (int b = from; b <= to; ++b) {
    const CPatternData& e = m_arrData[static_cast<size_t>(b)];
    if (!(e.nFlag & 1) || !e.pResults) continue;
    // A match may end beyond the price data, so its end is drawn at the last bar there is.
    const int end = std::clamp(e.nEndBar, 0, lastBar);
    const _ST_DODPB* startBar = price->Bar(b);
    const _ST_DODPB* endBar = price->Bar(end);
    if (!startBar || !endBar) continue;
    const DWORD colour = selected ? 0xC8C8C8 : e.clr;
    // The start above the bar's upper end, the end below its lower end.
    const int sx = axes.Column(param, b, GetExtraDiff()), ex = axes.Column(param, end, GetExtraDiff());
    // On a reversed axis the high has the larger row, so the upper end is found by comparing both
    // rows, and the lower end likewise.
    const int sTop = std::min(axes.Row(param, startBar->dValue[PRICE_HIGH]), axes.Row(param, startBar->dValue[PRICE_LOW]));
    const int eBottom = std::max(axes.Row(param, endBar->dValue[PRICE_HIGH]), axes.Row(param, endBar->dValue[PRICE_LOW]));
    // The returned rows are the starting points for the labels, which keeps the texts clear of the
    // triangles.
    const int above = LDUF_DrawUpDnTri(dc, CPoint(sx, sTop), colour, 1, 3, 1, 2);
    const int below = LDUF_DrawUpDnTri(dc, CPoint(ex, eBottom), colour, 0, 3, 1, 2);
    if (!percent) continue;
    char text[64];
    // The index of the start bar follows the ratio, so 0.873 at bar 120 reads "87.30%[120]" and
    // both ends can be matched to each other.
    std::snprintf(text, sizeof text, "%.2f%%[%d]", e.dRatio * 100, b);
    const CSize size = dc->GetTextExtent(text, static_cast<int>(std::char_traits<char>::length(text)));
    dc->SetTextColor(colour);
    // Half a character's height is left free over the triangle: with above at 100, a character
    // height of 13 and a text height of 12, the box runs from 76 to 94 before it is widened.
    CRect up(sx - size.cx / 2, above - ch.cy / 2 - size.cy * 3 / 2, sx + size.cx / 2, above - ch.cy / 2);
    up.InflateRect(3, 3);
    CentredText(dc, text, up);
    // The mirror image of the upper label, measured downwards from the lower triangle.
    CRect down(ex - size.cx / 2, below + ch.cy / 2, ex + size.cx / 2, below + ch.cy / 2 + size.cy * 3 / 2);
    down.InflateRect(3, 3);
    CentredText(dc, text, down);
  }
  return 1;
}
