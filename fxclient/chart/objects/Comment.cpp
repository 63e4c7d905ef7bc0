/*
 * Places and draws a text box on a chart for the object behind m_pRef, with a guide line from the
 * box to that object's price. SelfAdjust picks the first position and stores the distance between
 * box centre and price row in m_nOffset; dragging goes through MoveObj, which renews it. DrawV2
 * asks PriceY for the current row, rebuilds the box from that distance and clamps it with
 * AdjustRect, so the box follows the price. Right clicks and commands are passed on to the owner.
 */
#include <algorithm>
#include <cmath>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "DrawHelpers.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "Markers.h"
#include "Plot.h"
#include "platform/mfc/dc.h"

// ---- the object without data

CDOEmpty::~CDOEmpty() { ReleaseDrawObj(); }

CPropObj* CDOEmpty::CreatePropObj() { return new CPropEmpty; }

CDOEmpty& CDOEmpty::operator=(const CDOEmpty& other) {
  CDrawObj::operator=(other);
  return *this;
}

// ---- property object

CPropComment::CPropComment() {
  m_pFill = new _ST_FILLSTYLE{1, 0, 0xFFFFFF, 110.0};
  m_pFont = new _ST_FONTSTYLE;
  m_pFont->clr = 0x0000FF;
}

CPropComment::~CPropComment() {
  delete m_pFill;
  delete m_pFont;
}

// Copies the styles by value into this object's own allocations, so no two objects delete the same
// style. A style that is null in the source leaves the one here as it was.
CPropComment& CPropComment::operator=(const CPropComment& other) {
  if (this == &other) return *this;
  if (other.m_pFill) {
    if (!m_pFill) m_pFill = new _ST_FILLSTYLE;
    *m_pFill = *other.m_pFill;
  }
  if (other.m_pFont) {
    if (!m_pFont) m_pFont = new _ST_FONTSTYLE;
    *m_pFont = *other.m_pFont;
  }
  return *this;
}

// ---- comment

namespace {

// Keeps the pen, brush, font and text colour of a DC across a drawing.
class CommentDCKeep {
 public:
  // Must be built before the drawing code selects its own pen and brush, because the constructor
  // records what is selected at that moment.
  explicit CommentDCKeep(CDC* dc)
      : dc_(dc), pen_(dc->GetCurrentPen()), brush_(dc->GetCurrentBrush()), font_(dc->GetCurrentFont()) {}
  ~CommentDCKeep() {
    dc_->SelectObject(pen_);
    dc_->SelectObject(brush_);
    if (font_) dc_->SelectObject(font_);
  }
  CommentDCKeep(const CommentDCKeep&) = delete;
  CommentDCKeep& operator=(const CommentDCKeep&) = delete;

 private:
  CDC* dc_;
  CPen* pen_;
  CBrush* brush_;
  CFont* font_;
};

// The guide starts 30 percent into the box, at least one pixel from its left edge: a box at 100
// with width 85 gives 0.3 * 85 = 25.5, cut to 25, so x is 125.
int AnchorX(const CRect& box) { return box.left + std::max(1, static_cast<int>(0.3 * box.Width())); }

int FlagOf(int* flag) { return flag ? *flag : 0; }

// A box placed by the chart that would run past the area's right edge (a
// long position text in a narrow chart) ends at that edge instead, where
// the area is wide enough for it: the axis beside the area would cover
// its end.
void EndInside(CRect& box, const CRect& area) {
  if (box.right > area.right && box.Width() <= area.Width()) box.OffsetRect(area.right - box.right, 0);
}

}  // namespace

CDOComment::~CDOComment() = default;

CDOComment& CDOComment::operator=(const CDOComment& other) {
  if (this == &other) return *this;
  CDOEmpty::operator=(other);
  m_ptGuide0 = other.m_ptGuide0;
  m_ptGuide1 = other.m_ptGuide1;
  m_rcBox = other.m_rcBox;
  m_strText = other.m_strText;
  return *this;
}

// With flag 0 the comment answers with the type of its owner; a nonzero flag tests the type of the
// comment itself.
int CDOComment::CheckType(int kind, int code, int flag) {
  if (flag == 0 && m_pRef) return m_pRef->CheckType(kind, code, 0);
  return CDrawObj::CheckType(kind, code, flag);
}

// An axis in param wins over the owner's. The result is false, with y untouched, for want of an
// owner, an area, a value or a Y axis.
bool CDOComment::PriceY(_ST_DRAW_PARAM* param, int& y) const {
  double value = 0;
  if (!m_pRef || !param || !param->pRect || !m_pRef->GetDefaultData(&value)) return false;
  auto* axis = dynamic_cast<CAxisUnitY*>(param->pAxisY ? param->pAxisY : m_pRef->GetAxisY());
  if (!axis) return false;
  CDrawObj* price = m_pRef->GetDORef();
  const int log = price ? FlagOf(price->GetUseLogFlag()) : 0;
  const int rev = price ? FlagOf(price->GetUseRevFlag()) : 0;
  const CRect& r = *param->pRect;
  y = axis->GetData2PixelEx(param->pWnd, r, axis->m_dDrawMin, value, r.Height(), log, rev) + param->nOffsetY;
  return true;
}

// The box may hang over either side as long as one character width stays in the area. With area 0
// to 400, charWidth 8 and a box 100 wide, left 500 becomes 392 and left -200 becomes -92, which
// puts the right edge at 8.
void CDOComment::ReCalcLimitArea(const CRect& area, int charWidth) {
  const int width = m_rcBox.Width();
  if (m_rcBox.left > area.right - charWidth)
    m_rcBox.left = area.right - charWidth;
  else if (m_rcBox.left + width < area.left + charWidth)
    m_rcBox.left = area.left + charWidth - width;
  m_rcBox.right = m_rcBox.left + width;
}

int CDOComment::SelfAdjust(_ST_DRAW_PARAM* param) {
  if (!param || !param->pRect) return 0;
  CGateWnd* gate = GateOf(param->pWnd);
  const CRect area = *param->pRect;
  const CSize ch = gate ? gate->GetCharSize() : CSize(8, 13);
  // 1: the text as one line, widened by a pixel above and below.
  CDC measure;
  measure.CreateCompatibleDC(nullptr);
  _ST_FONTSTYLE* fs = GetFontStyle();
  CFont* font = fs && fs->font ? fs->font : (gate ? gate->GetSysFont() : nullptr);
  CFont* old = font ? measure.SelectObject(font) : nullptr;
  CRect own(0, 0, 0, 0), owner(0, 0, 0, 0);
  if (m_pRef) {
    const std::string text = m_pRef->GetCommentData();
    measure.DrawText(text.c_str(), static_cast<int>(text.size()), &owner, DT_CALCRECT | DT_SINGLELINE);
  } else {
    measure.DrawText(m_strText.c_str(), static_cast<int>(m_strText.size()), &own, DT_CALCRECT | DT_SINGLELINE);
  }
  if (old) measure.SelectObject(old);
  (m_pRef ? owner : own).InflateRect(0, 1);
  const int width = std::max(own.Width(), owner.Width()) + 6;
  const int height = own.Height() + owner.Height();
  // 2: a third into the area, kept inside it.
  m_rcBox.left = area.left + (area.right - area.left) / 3;
  m_rcBox.right = m_rcBox.left + width;
  ReCalcLimitArea(area, ch.cx);
  EndInside(m_rcBox, area);
  // 3: a character height above the price line, below it without room.
  double value = 0;
  int g = 0;
  const bool hasPrice = m_pRef && m_pRef->GetDefaultData(&value) && PriceY(param, g);
  if (!hasPrice) g = area.top + (area.bottom - area.top) / 3;
  // With g 200, character height 13 and box height 15 the top is 200 - 13 - 15 = 172; with g 10
  // the box goes below the line, at 23.
  m_rcBox.top = g - height < 0 ? g + ch.cy : g - ch.cy - height;
  // 4: boxes at one price fan out, orders and positions apart.
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  const int kind = dynamic_cast<CDOOrder*>(m_pRef) ? 0 : dynamic_cast<CDOPosit*>(m_pRef) ? 1 : -1;
  if (cfg && cfg->m_sys.reAdjustCommentPosition && hasPrice && kind >= 0) {
    const double scaled = value * std::pow(10.0, m_pRef->GetPointVal());
    // The key is the price in its smallest decimal unit: 150.25 with two decimals gives 15025. The
    // range test comes first because converting a double that does not fit an int is undefined.
    const int key = std::fabs(scaled) < 2147483647.0 ? static_cast<int>(scaled) : 0;
    std::pair<int, int> last;
    // A corner already known for this key puts the box 5 pixels right of it and 5 up, or left and
    // down where the area ends. A last corner of 120, 80 in an area from 0, 0 to 400, 300 gives
    // 125, 75. Afterwards this box's own corner is handed over under the same key.
    if (gate->SetMarkerInfo(kind, key, 0, &last)) {
      m_rcBox.left = last.first + 5 < area.right ? last.first + 5 : last.first - 5;
      m_rcBox.right = m_rcBox.left + width;
      m_rcBox.top = last.second - 5 > area.top ? last.second - 5 : last.second + 5;
      EndInside(m_rcBox, area);
    }
    std::pair<int, int> mine(m_rcBox.left, m_rcBox.top);
    gate->SetMarkerInfo(kind, key, 1, &mine);
  }
  // 5: the guide from the box down (or up) to the price line.
  m_rcBox.bottom = m_rcBox.top + height;
  const int x = AnchorX(m_rcBox), cy = (m_rcBox.top + m_rcBox.bottom) / 2;
  m_ptGuide0 = CPoint(x, cy);
  m_ptGuide1 = CPoint(x, g);
  // DrawV2 rebuilds the box from this signed distance: centre 179 and price row 200 give -21,
  // negative while the box is above the line.
  m_nOffset = cy - g;
  m_nPriceY = g;
  return 1;
}

// Drags the box but not the price end of the guide, whose y stays on the price row. The new
// distance goes into m_nOffset, otherwise the next DrawV2 would put the box back at its old
// height.
int CDOComment::MoveObj(_ST_DRAW_PARAM* param) {
  if (!param) return 0;
  m_rcBox.OffsetRect(param->ptMove.x, param->ptMove.y);
  const int x = AnchorX(m_rcBox), cy = (m_rcBox.top + m_rcBox.bottom) / 2;
  m_ptGuide0 = CPoint(x, cy);
  m_ptGuide1.x = x;
  m_nOffset = cy - m_ptGuide1.y;
  return 1;
}

// Returns 0 when the box is larger than the area or the price row lies outside it, and DrawV2 then
// draws nothing. Vertically the whole box is kept inside. m_nOffset is not changed, so a box
// pushed in by an edge regains its distance once the price row leaves room.
int CDOComment::AdjustRect(const CRect& area, int charWidth, int y) {
  if (area.Height() < m_rcBox.Height() || area.Width() < m_rcBox.Width() || y < area.top || y > area.bottom)
    return 0;
  if (m_rcBox.top < area.top)
    m_rcBox.OffsetRect(0, area.top - m_rcBox.top);
  else if (m_rcBox.bottom > area.bottom)
    m_rcBox.OffsetRect(0, area.bottom - m_rcBox.bottom);
  ReCalcLimitArea(area, charWidth);
  const int x = AnchorX(m_rcBox);
  m_ptGuide0 = CPoint(x, (m_rcBox.top + m_rcBox.bottom) / 2);
  m_ptGuide1 = CPoint(x, y);
  return 1;
}

void CDOComment::DrawGuideLine(CDC* dc) {
  if (!dc) return;
  dc->MoveTo(m_ptGuide0);
  dc->LineTo(m_ptGuide1);
  dc->Ellipse(m_ptGuide1.x - 2, m_ptGuide1.y - 2, m_ptGuide1.x + 3, m_ptGuide1.y + 3);
}

// The start is point.y plus m_nOffset, not the stored m_ptGuide0.y, so the guide can be drawn for
// a price row other than the stored one.
void CDOComment::DrawGuideLineEx(CDC* dc, CPoint point, DWORD colour, int thick, int useAnchorX) {
  if (!dc) return;
  CommentDCKeep keep(dc);
  CPen pen(PS_SOLID, thick ? 3 : 1, colour);
  CBrush brush(colour);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  const int x = useAnchorX ? m_ptGuide1.x : point.x;
  dc->MoveTo(m_ptGuide0.x, point.y + m_nOffset);
  dc->LineTo(x, point.y);
  dc->Ellipse(x - 2, point.y - 2, x + 3, point.y + 3);
}

void CDOComment::DrawCommentBox(CDC* dc, const CRect& rect, int, DWORD colour, int highlight) {
  if (!dc) return;
  if (highlight)
    LDUF_DrawGradRect(dc, rect, colour, 0x646464, 0);
  else
    dc->Rectangle(&rect);
}

void CDOComment::DrawRefData(CDC* dc, const std::string& text, const CRect& rect) {
  if (!dc) return;
  CRect r = rect;
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// Fits the right edge to the current text first, since DrawV2 keeps the stored width.
int CDOComment::DrawV1(_ST_DRAW_PARAM* param) {
  if (!param || !param->pDC) return 0;
  if (m_pRef) {
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    CGateWnd* gate = GateOf(param->pWnd);
    _ST_FONTSTYLE* fs = GetFontStyle();
    CFont* font = fs && fs->font ? fs->font : (gate ? gate->GetSysFont() : nullptr);
    CFont* old = font ? measure.SelectObject(font) : nullptr;
    const std::string text = m_pRef->GetCommentData();
    CRect r(0, 0, 0, 0);
    measure.DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    if (old) measure.SelectObject(old);
    m_rcBox.right = m_rcBox.left + r.Width() + 6;
  }
  const int offset = m_nOffset;
  const CRect keep = m_rcBox;
  const int result = DrawV2(param);
  // The earlier variant leaves the box where it was stored.
  m_rcBox.top = keep.top;
  m_rcBox.bottom = keep.bottom;
  m_nOffset = offset;
  return result;
}

// Returns 0 only without param or when drawing is not allowed; a missing owner, price or DC ends
// with 1 and nothing drawn.
int CDOComment::DrawV2(_ST_DRAW_PARAM* param) {
  if (!param || !CanIDraw()) return 0;
  double value = 0;
  if (!m_pRef || !m_pRef->GetDefaultData(&value)) return 1;
  int y = 0;
  if (!PriceY(param, y) || !param->pDC || !param->pRect) return 1;
  m_nPriceY = y;
  const int height = m_rcBox.Height();
  // Halving the height mirrors the centre taken in SelfAdjust: row 200, offset -21 and height 15
  // give 200 - 21 - 7 = 172, the same top as there.
  m_rcBox.top = y + m_nOffset - height / 2;
  m_rcBox.bottom = m_rcBox.top + height;
  CGateWnd* gate = GateOf(param->pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  const CSize ch = gate ? gate->GetCharSize() : CSize(8, 13);
  if (!AdjustRect(*param->pRect, ch.cx, y)) return 1;
  CDC* dc = param->pDC;
  CommentDCKeep keep(dc);
  DWORD penColour = cfg ? cfg->m_clrCommentGuide : 0x969696;
  LDUF_GetSelColor(GetDrawStatus(), penColour);
  _ST_FILLSTYLE* fill = GetFillStyle();
  DWORD fillColour = fill ? fill->clr : 0xFFFFFF;
  LDUF_GetSelColor(GetDrawStatus(), fillColour);
  CPen pen(PS_SOLID, 1, penColour);
  CBrush brush(fillColour);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  _ST_FONTSTYLE* fs = GetFontStyle();
  CFont* font = fs && fs->font ? fs->font : (gate ? gate->GetSysFont() : nullptr);
  if (font) dc->SelectObject(font);
  const COLORREF oldText = dc->SetTextColor(fs ? fs->clr : 0);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The guide starts at the centre of the box, so it is drawn first and the box covers its inner
  // part.
  if ((!cfg || !cfg->m_sys.useDrawWithParent) && !param->bHitTest) DrawGuideLine(dc);
  DrawCommentBox(dc, m_rcBox, GetDrawStatus(), fillColour, param->bHover);
  DrawRefData(dc, m_pRef->GetCommentData(), m_rcBox);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  return 1;
}

int CDOComment::EventLBtnDn(void*, void* event) {
  auto* record = static_cast<_ST_OBJ_EVENT*>(event);
  if (!record) return 0;
  m_ptMouse = CPoint(record->x, record->y);
  return 1;
}

// Moves by the distance since the last event and then stores the new point; without that last step
// each move would add the whole drag again.
int CDOComment::EventMouseMove(void* gate, void* event) {
  auto* record = static_cast<_ST_OBJ_EVENT*>(event);
  if (!record) return 0;
  _ST_DRAW_PARAM param;
  param.pWnd = static_cast<CWnd*>(static_cast<CGateWnd*>(gate));
  param.ptMove = CPoint(record->x - m_ptMouse.x, record->y - m_ptMouse.y);
  MoveObj(&param);
  m_ptMouse = CPoint(record->x, record->y);
  return 1;
}

int CDOComment::EventRBtnDn(void* gate, void* event) {
  if (!event) return 0;
  return m_pRef ? m_pRef->EventRBtnDn(gate, event) : 1;
}

int CDOComment::EventCommand(void* gate, void* event) {
  if (!event) return 0;
  return m_pRef ? m_pRef->EventCommand(gate, event) : 1;
}
