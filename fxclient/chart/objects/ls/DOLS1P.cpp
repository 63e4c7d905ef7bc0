// The one-point line studies: horizontal and vertical lines, the Fibonacci
// time zone, text, symbol and the three Gann studies.
#include "AxisUnit.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "LSClone.h"
#include "LineStudy.h"
#include "NumHelpers.h"
#include "PriceBar.h"
#include "SaveText.h"
#include "XmlPack.h"

// Returns 1 while more points are wanted and 0 once the study is complete. With a limit of 2 the
// first click returns 1 and the second 0; a further call adds nothing. Recalculation waits for the
// last point, as an incomplete study has no full shape.
int CDOLS::PlaceNextPoint(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, bool reproc) {
  if (GetDataSize() >= m_nLimit) return 0;
  AddMousePoint(param, x, y, point, 1, false);
  if (GetDataSize() < m_nLimit) return 1;
  if (reproc) ReprocData();
  return 0;
}

int CDOLS1P::CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  return PlaceNextPoint(param, x, y, point, true);
}

// ---- horizontal line: hit and matched by its price

CDrawObj* CDOLS1PHorz::Clone() { return kvcls::CloneAs(this); }

// The line has the same price at every bar, so date and time are ignored and only the value is
// compared, both ends of the tolerance included.
void* CDOLS1PHorz::SetSelRawData(void* record, double tolerance) {
  m_nSel = -1;
  const auto* data = static_cast<const _ST_DODLS*>(record);
  if (!data) return nullptr;
  for (size_t i = 0; i < m_arrPoint.size(); ++i)
    if (data->value >= m_arrPoint[i].value - tolerance && data->value <= m_arrPoint[i].value + tolerance) {
      m_nSel = static_cast<int>(i);
      return SelPoint();
    }
  return nullptr;
}

// Tests the vertical distance to the first point alone; the mouse may be at any bar. Only the
// anchor price is refreshed, the anchor bar stays as last set.
void* CDOLS1PHorz::SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) {
  m_nSel = -1;
  if (m_arrPoint.empty()) return nullptr;
  const int py = PriceToY(param, y, m_arrPoint[0].value);
  if (point.y >= py - tolerance && point.y <= py + tolerance) m_nSel = 0;
  (void)x;
  m_dAnchorPrice = MouseToPrice(param, y, point.y);
  ReprocData();
  return SelPoint();
}

// ---- vertical line and time zone: hit and matched by their bar

CDrawObj* CDOLS1PVert::Clone() { return kvcls::CloneAs(this); }

CPropObj* CDOLS1PVert::CreatePropObj() {
  auto* prop = new CPropLS;
  // The global flag is marked as applying to this study and starts switched on.
  _ST_FLAGSTYLE* flag = prop->AddFlag();
  flag->globalValid = 1;
  flag->global = 1;
  return prop;
}

// The line stands on a bar and spans all prices, so the bar must match exactly and neither value
// nor tolerance takes part.
void* CDOLS1PVert::SetSelRawData(void* record, double) {
  m_nSel = -1;
  const auto* data = static_cast<const _ST_DODLS*>(record);
  if (!data) return nullptr;
  for (size_t i = 0; i < m_arrPoint.size(); ++i) {
    const _ST_DODLS& pt = m_arrPoint[i];
    if (pt.date == data->date && pt.time == data->time && pt.seq == data->seq) {
      m_nSel = static_cast<int>(i);
      return SelPoint();
    }
  }
  return nullptr;
}

void* CDOLS1PVert::SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) {
  m_nSel = -1;
  if (m_arrPoint.empty()) return nullptr;
  int index = 0;
  // When the bar cannot be found the line cannot be hit, yet the anchor is still set below so that
  // a following drag starts from this mouse position.
  if (PointIndex(param, m_arrPoint[0], index)) {
    const int px = IndexToX(param, x, index);
    if (point.x >= px - tolerance && point.x <= px + tolerance) m_nSel = 0;
  }
  SetAnchor(param, x, y, point);
  ReprocData();
  return SelPoint();
}

CDrawObj* CDOLS1PFTZ::Clone() { return kvcls::CloneAs(this); }

CPropObj* CDOLS1PFTZ::CreatePropObj() {
  // Starts from the vertical line's properties so that the global flag is there too. The downcast
  // holds because that method creates a CPropLS.
  auto* prop = static_cast<CPropLS*>(CDOLS1PVert::CreatePropObj());
  _ST_SEQ_STYLE* seq = prop->AddSequence();
  seq->name = "Fibonacci Sequence";
  seq->interval = 1;
  GetFibonacci(&seq->values, 610);
  // A second copy keeps the starting values when the first is edited. It must come after the fill,
  // or the defaults would be empty.
  seq->defaults = seq->values;
  return prop;
}

// ---- text: pinned to the screen or tied to its bar and price

CDrawObj* CDOLS1PText::Clone() { return kvcls::CloneAs(this); }

CPropObj* CDOLS1PText::CreatePropObj() {
  auto* prop = new CPropLS;
  _ST_FLAGSTYLE* flag = prop->AddFlag();
  // Anchor 1 ties the text to its bar and price, which is how it starts; 0 pins it to its pixel
  // position.
  flag->anchorValid = 1;
  flag->anchor = 1;
  prop->AddFill();
  prop->AddFont();
  return prop;
}

CDOLS& CDOLS1PText::operator=(const CDOLS& other) {
  CDOLS::operator=(other);
  // A source of another study kind has no pixel position, so the one here is kept.
  if (const auto* text = dynamic_cast<const CDOLS1PText*>(&other)) {
    m_nAnchorX = text->m_nAnchorX;
    m_nAnchorY = text->m_nAnchorY;
  }
  return *this;
}

// Once the text is placed, further calls return before the pixel position is overwritten. It is
// taken from the mouse itself, so snapping changes the price of the point but not these pixels.
int CDOLS1PText::CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  if (!m_arrPoint.empty()) return 0;
  m_nAnchorX = point.x;
  m_nAnchorY = point.y;
  return PlaceNextPoint(param, x, y, point, true);
}

// Which side is the master depends on the anchor flag: a pinned text derives its point from the
// pixel position, a tied one derives the pixel position from its point. Either way both agree
// afterwards, provided the bar could be found.
void* CDOLS1PText::SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) {
  m_nSel = -1;
  if (m_arrPoint.empty()) return nullptr;
  const _ST_FLAGSTYLE* flag = GetFlagStyle();
  _ST_DODLS& pt = m_arrPoint[0];
  if (flag && flag->anchorValid && flag->anchor == 0) {
    // Pinned: the point follows the pixel position it is shown at.
    int index = 0;
    // The price is taken only once the bar is set, so the point never gets a new price on an old
    // bar. The mouse is not compared here; the point is selected whenever its bar is found.
    if (MouseToIndex(param, x, m_nAnchorX, index) && SetPointBar(param, pt, index)) {
      pt.value = MouseToPrice(param, y, m_nAnchorY);
      m_nSel = 0;
      SetSelStatus(3);
    }
  } else {
    int index = 0;
    if (PointIndex(param, pt, index)) {
      // The chart may have scrolled or been rescaled since the last call, so the pixels are worked
      // out again before the mouse is tested against them.
      m_nAnchorX = IndexToX(param, x, index);
      m_nAnchorY = PriceToY(param, y, pt.value);
      if (point.x >= m_nAnchorX - tolerance && point.x < m_nAnchorX + tolerance && point.y >= m_nAnchorY - tolerance &&
          point.y < m_nAnchorY + tolerance) {
        m_nSel = 0;
        SetSelStatus(3);
      }
    }
  }
  SetAnchor(param, x, y, point);
  ReprocData();
  return SelPoint();
}

// Replaces the shared drag because the pixel position has to move along with the point. It does
// not snap to another object.
void CDOLS1PText::ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  int g = 0;
  if (m_arrPoint.empty() || !MouseToIndex(param, x, point.x, g)) return;
  const double price = MouseToPrice(param, y, point.y);
  _ST_DODLS& pt = m_arrPoint[0];
  // Ends up as the bar the point really lands on: the mouse's bar for a selected point, the
  // shifted bar when the text moves by distance.
  int bar = g;
  if (SelPoint()) {
    pt.value = price;
    SetPointBar(param, pt, g);
  } else {
    // Moves by the mouse's change in price: with the anchor at 50, the mouse at 52 and the point
    // at 48, the point goes to 50.
    pt.value += price - m_dAnchorPrice;
    int b = 0;
    if (PointIndex(param, pt, b)) {
      bar = ShiftedBar(g, b, m_nAnchorIdx);
      SetPointBar(param, pt, bar);
    }
  }
  // Must follow the change of bar and value above, or the pixels would show the previous place.
  m_nAnchorX = IndexToX(param, x, bar);
  m_nAnchorY = PriceToY(param, y, pt.value);
  m_nAnchorIdx = g;
  m_dAnchorPrice = price;
  ReprocData();
}

// An index outside the points is ignored. The text lives in the point, so it is saved with the
// point's other values.
void CDOLS1PText::SetStringData(int index, const std::string& text) {
  if (index >= 0 && index < GetDataSize()) m_arrPoint[index].text = text;
}

// The pixel position is saved apart from the points because a pinned text takes its place from it.
std::string CDOLS1PText::GetSaveExtra(void*, int indent) {
  kvcls::ExtraWriter extra(indent);
  extra.Int("anchor_x", m_nAnchorX).Int("anchor_y", m_nAnchorY);
  return extra.End();
}

void CDOLS1PText::LoadUserExtra(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  if (!element) return;
  GetTransData(m_nAnchorX, element->GetParam("anchor_x"));
  GetTransData(m_nAnchorY, element->GetParam("anchor_y"));
}

// ---- symbol

CDrawObj* CDOLS1PSymbol::Clone() { return kvcls::CloneAs(this); }

CPropObj* CDOLS1PSymbol::CreatePropObj() {
  auto* prop = new CPropLS;
  prop->AddFont();
  _ST_FLAGSTYLE* flag = prop->AddFlag();
  flag->uptextValid = 1;
  flag->uptext = 0;
  prop->m_nSize = 0;
  return prop;
}

CDOLS& CDOLS1PSymbol::operator=(const CDOLS& other) {
  CDOLS::operator=(other);
  if (const auto* symbol = dynamic_cast<const CDOLS1PSymbol*>(&other)) {
    m_strSymbol = symbol->m_strSymbol;
    m_strSymbol2 = symbol->m_strSymbol2;
  }
  return *this;
}

std::string CDOLS1PSymbol::GetSaveExtra(void*, int indent) {
  // Without a symbol no extra element is written, and the loader in turn keeps its present symbol
  // when the code is missing or empty.
  if (m_strSymbol.empty()) return {};
  kvcls::ExtraWriter extra(indent);
  extra.Text("symbol_code", m_strSymbol);
  return extra.End();
}

void CDOLS1PSymbol::LoadUserExtra(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  if (!element) return;
  const std::string code = element->GetParam("symbol_code");
  if (!code.empty()) m_strSymbol = code;
}

// ---- Gann studies: an anchor and a slope point run bars on, rise up

CDOLS& CDOLS1PGann::operator=(const CDOLS& other) {
  CDOLS::operator=(other);
  if (const auto* gann = dynamic_cast<const CDOLS1PGann*>(&other)) {
    m_dRise = gann->m_dRise;
    m_nRun = gann->m_nRun;
  }
  return *this;
}

// One click completes the study: the anchor is placed, then the slope point is calculated. The
// result is 0 in each case, so no second click is asked for.
int CDOLS1PGann::CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  const int result = CDOLS1P::CanNextProc(param, x, y, point);
  if (result == 0 && param) {
    // CalcExtraData takes its axes from the parameters alone, so axes passed separately are put
    // into a copy and the caller's parameters stay unchanged.
    _ST_DRAW_PARAM copy;
    copy.CopyFrom(*param);
    if (x) copy.pAxisX = x;
    if (y) copy.pAxisY = y;
    CalcExtraData(&copy);
  }
  return 0;
}

// Keeps the slope point at the anchor plus run and rise. With the anchor at bar 40 and 100, a run
// of 10 and a rise of 5, it lies at bar 50 and 105. An existing slope point is moved there;
// otherwise one is created. Returns 0 when either bar cannot be found.
int CDOLS1PGann::CalcExtraData(_ST_DRAW_PARAM* param) {
  int b = 0;
  if (m_arrPoint.empty() || !PointIndex(param, m_arrPoint[0], b)) return 0;
  const int f = b + m_nRun;
  if (GetDataSize() >= 2) {
    _ST_DODLS& slope = m_arrPoint[1];
    slope.seq = 0;
    if (!SetPointBar(param, slope, f)) return 0;
    slope.value = m_arrPoint[0].value + m_dRise;
    return 1;
  }
  auto* ax = dynamic_cast<CAxisUnitX*>(param ? param->pAxisX : nullptr);
  auto* ay = dynamic_cast<CAxisUnitY*>(param ? param->pAxisY : nullptr);
  if (ax && ay) {
    const int log = m_pRef && m_pRef->GetUseLogFlag() ? *m_pRef->GetUseLogFlag() : 0;
    // The first rise is the data value of as many pixels upwards as the run takes sideways, so the
    // line starts out at 45 degrees on the screen. Without both axes m_dRise keeps its value.
    const int width = ax->GetOffset2Pixel(param->pWnd, m_nRun);
    m_dRise = ay->GetRawDataEx(ay->GetPixel2DataEx(param->pWnd, width, 0, log), log);
  }
  _ST_DODLS slope;
  // Flag 2 marks the slope point; ChangeRawData uses it to tell this point from the anchor.
  slope.flag = 2;
  if (!SetPointBar(param, slope, f)) return 0;
  slope.value = m_arrPoint[0].value + m_dRise;
  m_arrPoint.push_back(slope);
  return 1;
}

// Dragging the slope point changes the slope; any other drag moves the whole study and keeps run
// and rise.
void CDOLS1PGann::ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  int g = 0;
  if (m_arrPoint.empty() || !MouseToIndex(param, x, point.x, g)) return;
  const double price = MouseToPrice(param, y, point.y);
  _ST_DODLS* sel = SelPoint();
  if (sel && sel->flag == 2) {
    int a = 0;
    // Run and rise are measured afresh from the anchor: bar 40 and 100 against a mouse at bar 52
    // and 110 give 12 and 10. A mouse left of the anchor gives a negative run.
    if (PointIndex(param, m_arrPoint[0], a)) m_nRun = g - a;
    m_dRise = price - m_arrPoint[0].value;
    sel->value = price;
    SetPointBar(param, *sel, g);
  } else if (CanSnap(param, g)) {
    _ST_DODLS& anchor = m_arrPoint[0];
    int b0 = 0;
    double change = 0;
    int shift = 0;
    // Only the anchor snaps; its shift in bars and price is then applied to the rest. An anchor
    // going from bar 20 at 50 to bar 23 with close 53 takes a slope point at bar 30 and 60 to bar
    // 33 and 63. If the anchor's bar is not found, both shifts stay 0.
    if (PointIndex(param, anchor, b0)) {
      const int moved = ShiftedBar(g, b0, m_nAnchorIdx);
      shift = moved - b0;
      SetPointBar(param, anchor, moved);
      const double close = param->pObj->GetIndexValue(moved, PRICE_CLOSE, anchor.value);
      // The change has to be taken before the anchor's value is overwritten.
      change = close - anchor.value;
      anchor.value = close;
    }
    for (size_t i = 1; i < m_arrPoint.size(); ++i) {
      int b = 0;
      if (PointIndex(param, m_arrPoint[i], b)) SetPointBar(param, m_arrPoint[i], b + shift);
      m_arrPoint[i].value += change;
    }
  } else {
    for (_ST_DODLS& pt : m_arrPoint) {
      pt.value += price - m_dAnchorPrice;
      int b = 0;
      if (PointIndex(param, pt, b)) SetPointBar(param, pt, ShiftedBar(g, b, m_nAnchorIdx));
    }
  }
  m_nAnchorIdx = g;
  // Stores the mouse's price even after a snap, where DragPoints stores the close.
  m_dAnchorPrice = price;
  ReprocData();
}

// Unlike the base version, which snaps each point by itself, this one snaps the anchor and gives
// all points the same change, so the distance between them still equals m_dRise.
void* CDOLS1PGann::EndLSProp(void* gate) {
  auto* g = dynamic_cast<CGateWnd*>(static_cast<CWnd*>(static_cast<CIWnd*>(gate)));
  _ST_DRAW_PARAM param;
  if (!g || !g->GetObjDrawParam(this, param) || m_arrPoint.empty()) return nullptr;
  _ST_DODLS& anchor = m_arrPoint[0];
  int b = 0;
  // Without the anchor's bar there is nothing to snap to: no change.
  if (!PointIndex(&param, anchor, b) || !CanSnap(&param, b)) return nullptr;
  const double close = param.pObj->GetIndexValue(b, PRICE_CLOSE, anchor.value);
  const double change = close - anchor.value;
  for (_ST_DODLS& pt : m_arrPoint) pt.value += change;
  return nullptr;
}

// Run and rise are saved beside the points because CalcExtraData rebuilds the slope point from
// them.
std::string CDOLS1PGann::GetSaveExtra(void*, int indent) {
  kvcls::ExtraWriter extra(indent);
  extra.Real("gann_rise", m_dRise, 2).Int("gann_run", m_nRun);
  return extra.End();
}

void CDOLS1PGann::LoadUserExtra(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  if (!element) return;
  GetTransData(m_dRise, element->GetParam("gann_rise"));
  GetTransData(m_nRun, element->GetParam("gann_run"));
}

CDrawObj* CDOLS1PGL::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS1PGF::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS1PGG::Clone() { return kvcls::CloneAs(this); }

CPropObj* CDOLS1PGL::CreatePropObj() {
  auto* prop = new CPropLS;
  // Only marks the right extension as applying to this study; whether it is on is not set here.
  prop->AddExtend()->rextValid = 1;
  return prop;
}
CPropObj* CDOLS1PGF::CreatePropObj() {
  auto* prop = new CPropLS;
  prop->AddExtend()->rextValid = 1;
  return prop;
}
CPropObj* CDOLS1PGG::CreatePropObj() {
  auto* prop = new CPropLS;
  // Adds the extension record without marking either side as applying.
  prop->AddExtend();
  return prop;
}
