/*
 * Implements a chart series, which owns its plots, line study packs, chains, parameters and base
 * lines, and mostly works by passing calls on to the plots and combining their answers.
 * ForVisiblePlots limits such a pass to plots whose flags allow showing. The value range is
 * gathered in m_stScale; a pass without reset is then widened by the range kept in m_stSavedScale.
 * Parameters are held as text and converted on request by TransData. A double click runs the
 * settings dialog, then recomputes the data and asks for a redraw.
 */
#include "Series.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "LSPack.h"
#include "MsgFormat.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/mfc/dc.h"

namespace {

bool SeriesElementIs(const CXmlNode* node, const char* tag) { return node && strcasecmp(node->GetTagName().c_str(), tag) == 0; }

// The lower bound matters: a negative count cast to size_t would ask for an enormous string.
std::string SeriesTabs(int n) { return std::string(static_cast<size_t>(std::clamp(n, 0, 64)), '\t'); }

// Sets the extremes to 0 and the indices to -1, which is no valid bar position. CalcMinMax starts
// from this state, whereas CalcMinMaxEx starts from ResetScaleInfo.
void ZeroScale(_ST_SCALEINFO& info) {
  info.dMax = info.dMin = info.dZero1 = info.dMax2 = info.dMin2 = info.dZero2 = 0;
  info.nMaxIdx = info.nMinIdx = info.nMax2Idx = info.nMin2Idx = -1;
}

// The stricter rule of the debug report: drawn and explicitly shown.
bool IsPlotReported(CDrawObj* plot) {
  const _ST_FLAGSTYLE* flag = plot->GetFlagStyle();
  // Differs from IsPlotVisible for a plot whose showValid is not set: that one is drawn but not
  // reported.
  return !flag || (!flag->ignore && flag->showValid && flag->show);
}

}  // namespace

// ---- CParamObj

CParamObj::CParamObj() : m_strWarn("Valid value is %s ~ %s.") { EC_GetMsg("W-00016", &m_strWarn); }
CParamObj::~CParamObj() = default;

// ---- CDOSeries

CDOSeries::CDOSeries() {
  // The packs live as long as the series, which is why BeLSObj, RemLSAll and GetSaveLSData use
  // them without a null test.
  for (CDOLSPack*& pack : m_pLSPack) pack = new CDOLSPack;
  ResetScaleInfo(m_stSavedScale);
  ResetScaleInfo(m_stScale);
}

// Plots taken in by AddPlot and objects that became the head of a chain are deleted here, so the
// code that handed them over must not delete them. Of each chain the series holds just the head.
CDOSeries::~CDOSeries() {
  for (CDOLSPack* pack : m_pLSPack) delete pack;
  delete m_pChainL;
  delete m_pChainR;
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list) delete plot;
  for (CParamObj* param : m_arrParam) delete param;
  for (_ST_BASELINE* line : m_arrBaseLine) delete line;
}

CPropObj* CDOSeries::CreatePropObj() { return new CPropSeries; }

// The result points into the property object and is null when there is none, so callers test it
// before reading.
int* CDOSeries::GetUseLogFlag() { return m_pProp ? m_pProp->GetUseLogFlag() : nullptr; }
int* CDOSeries::GetUseRevFlag() { return m_pProp ? m_pProp->GetUseRevFlag() : nullptr; }

// A plot without a flag struct is visible. With one, ignore hides it in any case, and show is
// consulted only when showValid is set; otherwise the plot counts as shown.
bool CDOSeries::IsPlotVisible(CDrawObj* plot) {
  if (!plot) return false;
  const _ST_FLAGSTYLE* flag = plot->GetFlagStyle();
  return !flag || (!flag->ignore && (!flag->showValid || flag->show));
}

// Goes through the lists by type code and through each list in the order of adding, which fixes
// the order of the plots in displays and popups. The visitor must not add or remove plots, as the
// lists are being iterated.
template <class Visit>
void CDOSeries::ForVisiblePlots(Visit visit) {
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list)
      if (IsPlotVisible(plot)) visit(plot);
}

// The low 16 bits of the type choose the list: 0x20005 goes to list 5. On true the series owns the
// plot; on false it has not been stored and stays with the caller.
bool CDOSeries::AddPlot(CDrawObj* plot) {
  if (!plot) return false;
  const int code = plot->GetType() & 0xFFFF;
  if (code < 0 || code >= kPlotLists) return false;
  plot->SetDORef(this);
  m_arrPlot[code].Add(plot);
  return true;
}

// ---- scales

void CDOSeries::GetScaleInfo(_ST_SCALEINFO* info) {
  if (info) *info = m_stScale;
}

void CDOSeries::ResetMinMax() {
  ResetScaleInfo(m_stScale);
  m_stSavedScale = m_stScale;
}

// Returns 1 when there are no data, and the callers then leave m_stScale as it was. With keep set,
// that old scale also becomes the saved one, so later merges start from it.
int CDOSeries::NoDataScale(int count, int keep) {
  if (count >= 1) return 0;
  if (keep) m_stSavedScale = m_stScale;
  return 1;
}

// Widens the current range to take in the saved one, and each index moves along with its extreme.
// A current range of 90 to 110 and a saved one of 95 to 120 give 90 to 120, with the maximum's
// index from the saved scale. On equal values the current index stays.
void CDOSeries::MergeSaved() {
  _ST_SCALEINFO& c = m_stScale;
  const _ST_SCALEINFO& s = m_stSavedScale;
  if (c.dMax < s.dMax) c.dMax = s.dMax, c.nMaxIdx = s.nMaxIdx;
  if (c.dMin > s.dMin) c.dMin = s.dMin, c.nMinIdx = s.nMinIdx;
  if (c.dMax2 < s.dMax2) c.dMax2 = s.dMax2, c.nMax2Idx = s.nMax2Idx;
  if (c.dMin2 > s.dMin2) c.dMin2 = s.dMin2, c.nMin2Idx = s.nMin2Idx;
}

void CDOSeries::CalcMinMax(int first, int last, int reset) {
  if (NoDataScale(GetDataSize(), reset)) return;
  ZeroScale(m_stScale);
  CalcMinMax(first, last, &m_stScale, reset);
  // A pass with reset sets a new saved range. A pass without it merges that range into its own
  // result but does not store the outcome, so repeated passes without reset do not add up.
  if (reset) m_stSavedScale = m_stScale;
  else MergeSaved();
}

void CDOSeries::CalcMinMaxEx(int a, int b, int c, int reset) {
  if (NoDataScale(GetDataSize(), reset)) return;
  ResetScaleInfo(m_stScale);
  CalcMinMaxEx(a, b, c, &m_stScale, reset);
  if (reset) m_stSavedScale = m_stScale;
  else MergeSaved();
}

void CDOSeries::CalcMinMax(int first, int last, _ST_SCALEINFO*, int flag) {
  // The visible plots and then both chains get the same m_stScale to work on. Hidden plots are not
  // asked, so they take no part in the range.
  ForVisiblePlots([&](CDrawObj* plot) { plot->CalcMinMax(first, last, &m_stScale, flag); });
  if (m_pChainL) m_pChainL->CalcMinMax(first, last, &m_stScale, flag);
  if (m_pChainR) m_pChainR->CalcMinMax(first, last, &m_stScale, flag);
}

void CDOSeries::CalcMinMaxEx(int a, int b, int c, _ST_SCALEINFO*, int flag) {
  ForVisiblePlots([&](CDrawObj* plot) { plot->CalcMinMaxEx(a, b, c, &m_stScale, flag); });
  if (m_pChainL) m_pChainL->CalcMinMaxEx(a, b, c, &m_stScale, flag);
  if (m_pChainR) m_pChainR->CalcMinMaxEx(a, b, c, &m_stScale, flag);
}

// The longest plot decides, and hidden plots count too. Without plots the size is 0, which
// NoDataScale treats as no data.
int CDOSeries::GetDataSize() {
  int size = 0;
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list) size = std::max(size, plot->GetDataSize());
  return size;
}

void CDOSeries::Clean() {
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list) plot->Clean();
}

CAxisUnit* CDOSeries::GetFitAxisY() {
  // The order of the tests is a priority: a series holding both PLOT_REVC and PLOT_PNF plots gets
  // kind 7, and one with neither gets 0.
  const int kind = !m_arrPlot[PLOT_REVC].IsEmpty() ? 7 : (!m_arrPlot[PLOT_PNF].IsEmpty() ? 6 : 0);
  return SF_CreateAxisY(kind);
}

// ---- properties

void CDOSeries::CopyProperty(CPropObj* prop) {
  // The casts act as a filter: unless both sides are CPropSeries, nothing is copied.
  auto* from = dynamic_cast<CPropSeries*>(prop);
  auto* to = dynamic_cast<CPropSeries*>(m_pProp);
  if (from && to && from != to) *to = *from;
}

void CDOSeries::CopyProperty(CDrawObj* obj) {
  auto* other = dynamic_cast<CDOSeries*>(obj);
  // Copies only between series of the same type, when this one has extra id 9 and both hold a
  // PLOT_REVC plot. The properties of the first such plot are copied, followed by those of the
  // series itself.
  if (!other || other->GetType() != GetType() || m_nExtraId != 9) return;
  if (m_arrPlot[PLOT_REVC].IsEmpty() || other->m_arrPlot[PLOT_REVC].IsEmpty()) return;
  auto* mine = dynamic_cast<CPropPlot*>(m_arrPlot[PLOT_REVC][0]->GetPropObj());
  auto* theirs = dynamic_cast<CPropPlot*>(other->m_arrPlot[PLOT_REVC][0]->GetPropObj());
  if (mine && theirs) *mine = *theirs;
  CopyProperty(other->GetPropObj());
}

// ---- parameters

CParamObj* CDOSeries::GetParam(const std::string& name) {
  // Names match without regard to case, and the first match wins if a name occurs twice. The
  // result still belongs to the series.
  for (CParamObj* param : m_arrParam)
    if (param && strcasecmp(param->m_strName.c_str(), name.c_str()) == 0) return param;
  return nullptr;
}

void CDOSeries::SetParamDef(const std::string& name, const std::string& text) {
  // Empty text restores the default; an unknown name is ignored.
  if (CParamObj* param = GetParam(name)) param->m_strValue = text.empty() ? param->m_strDefault : text;
}

int CDOSeries::TransData(const std::string& name, void* out) { return TransData(GetParam(name), out); }

int CDOSeries::TransData(CParamObj* param, void* out) {
  if (!param) return 0;
  // The default is stored as the value, not just used for this call, so GetSaveDataParam will
  // write it as the value afterwards.
  if (param->m_strValue.empty()) param->m_strValue = param->m_strDefault;
  return TransData(param->m_nType, param->m_strValue.c_str(), out);
}

// out has no type, so the caller must pass storage that fits the type number: an int for 0, 1, 8
// and 10, a double for 2, an int64_t for 4 and 5, a std::string for 7. Type 9 reports success but
// leaves out untouched. A result of 1 says that the type is known, not that the text was a number:
// for type 0, "abc" gives 0 and still returns 1.
int CDOSeries::TransData(int type, const char* text, void* out) {
  if (!out || !text) return 0;
  switch (type) {
    case 0:
    case 1:
    case 8: *static_cast<int*>(out) = std::atoi(text); return 1;
    case 2: *static_cast<double*>(out) = std::atof(text); return 1;
    case 4:
    case 5: *static_cast<int64_t*>(out) = static_cast<int64_t>(std::atoi(text)); return 1;
    case 6: std::strcpy(static_cast<char*>(out), text); return 1;
    case 7: *static_cast<std::string*>(out) = text; return 1;
    case 9: return 1;
    case 10: *static_cast<int*>(out) = GetPriceType(text); return 1;
    default: return 0;
  }
}

double CDOSeries::GetPriceVal(const std::string& word, double open, double high, double low, double close,
                              double volume, double amount) {
  return EC_GetPriceVal(word, open, high, low, close, volume, amount);
}

double CDOSeries::GetPriceVal(int type, double open, double high, double low, double close, double volume,
                              double amount) {
  return EC_GetPriceVal(type, open, high, low, close, volume, amount);
}

int CDOSeries::GetPriceType(std::string word) { return EC_GetPriceType(std::move(word)); }

int CDOSeries::VerifyParam(HWND__* owner, void* param, double value, std::string* message) {
  auto* p = static_cast<CParamObj*>(param);
  if (!p) return 0;
  if (!p->m_nCheck) return 1;
  const double min = std::atof(p->m_strMin.c_str());
  const double max = std::atof(p->m_strMax.c_str());
  // The bounds belong to the range: with 1 and 100 as limits, 1 and 100 pass and 101 does not.
  if (!(value < min) && !(value > max)) return 1;
  // Without a message string the check is silent: the caller gets 0 and no error box appears.
  if (!message) return 0;
  // The warning comes from the definition file: only a format asking for
  // the two texts is filled in.
  std::string format = p->m_strWarn;
  // Any other set of conversions would make snprintf read arguments of the wrong type or ones that
  // were not passed.
  if (kvc::Conversions(format) != "ss") format = "Valid value is %s ~ %s.";
  char buf[1024];
  std::snprintf(buf, sizeof buf, format.c_str(), p->m_strMin.c_str(), p->m_strMax.c_str());
  *message = buf;
  if (!message->empty()) {
    _ST_MSG_EX msg;
    msg.textId = "W-99000";
    msg.text = *message;
    msg.caption = "Error";
    msg.type = 48;
    msg.owner = owner;
    SF_CallErrorMsg2(&msg);
  }
  return 0;
}

// ---- line studies and chains

int CDOSeries::BeLSObj(CDrawObj* obj, int& group) {
  // An object whose low 12 bits of type exceed 31 is turned away before any pack is asked. group
  // is written only on a hit, so it must not be read after a return of 0.
  if (!obj || (obj->GetType() & 0xFFF) > 31) return 0;
  for (int g = 0; g < 3; ++g) {
    CArray<CDrawObj*, CDrawObj*>* list = m_pLSPack[g]->ListOf(obj);
    if (!list) continue;
    // The comma expression below stores the pack index in group and then returns 1.
    for (CDrawObj* study : *list)
      if (study == obj) return group = g, 1;
  }
  return 0;
}

void CDOSeries::AddLS(int group, CDrawObj* obj) {
  // A group without a pack adds nothing, and the caller is not told.
  if (CDOLSPack* pack = GetLSPack(group)) pack->AddLS(obj);
}

int CDOSeries::RemLS(int group, CDrawObj* obj) {
  CDOLSPack* pack = GetLSPack(group);
  return pack ? pack->RemLS(obj) : 0;
}

int CDOSeries::RemLSAll() {
  for (CDOLSPack* pack : m_pLSPack) pack->Clean();
  return 1;
}

// The first object becomes the head of the left chain. Later ones are handed to the head's AddRS,
// so this chain also grows through AddRS and not through AddLC.
CDrawObj* CDOSeries::AddLC(CDrawObj* obj) {
  if (!m_pChainL) m_pChainL = obj;
  else m_pChainL->AddRS(obj);
  return obj;
}

CDrawObj* CDOSeries::AddRS(CDrawObj* obj) {
  if (!m_pChainR) m_pChainR = obj;
  else m_pChainR->AddRS(obj);
  return obj;
}

// ---- texts

void CDOSeries::GetTitle(std::string& title) { title = kvc::FormatMessage("D-00002", "< %s >", GetName().c_str()); }

std::string CDOSeries::GetDebugReport(CDrawObj* obj) {
  std::string text = " < " + GetName() + " >\n";
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list)
      if (IsPlotReported(plot)) text += plot->GetDebugReport(obj);
  return text;
}

std::string CDOSeries::GetDataWithHTML(int bar, int flag) {
  auto line = [](int tabs, const std::string& text) { return SeriesTabs(tabs) + text + "\n"; };
  std::string text = line(0, "<td>") + line(1, "<table nowrap bgColor=\"green\">") + line(2, "<tr bgColor=\"white\">") +
                     line(3, "<td colspan=7 align=center >指標名 : " + GetName() + "</td>") + line(2, "</tr>") +
                     line(2, "<tr bgColor=\"white\">") + line(3, "<td cellspacing=0>") +
                     line(4, "<table cellspacing=1 bgColor=\"green\">") + line(5, "<tr bgColor=\"white\">");
  // The plots add their output inside the row opened above. The return then closes row, tables and
  // cell in reverse order, so a tag added on one side needs its partner on the other.
  ForVisiblePlots([&](CDrawObj* plot) { text += plot->GetDataWithHTML(bar, flag); });
  return text + line(5, "</tr>") + line(4, "</table>") + line(3, "</td>") + line(2, "</tr>") + line(1, "</table>") +
         line(0, "</td>");
}

CPoint CDOSeries::DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD colour, int flag) {
  if (!param || !param->pDC) return point;
  CDC* dc = param->pDC;
  auto* gate = dynamic_cast<CGateWnd*>(param->pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  const int startX = point.x;
  // Without a gate window or its settings, both the title and the values are shown.
  if (!cfg || cfg->m_bSNShow) {
    std::string title;
    GetTitle(title);
    // The title takes the text colour the legend chose.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const CSize size = dc->GetTextExtent(title.c_str(), static_cast<int>(title.size()));
    CRect box(point.x, point.y, point.x + size.cx + 1, point.y + size.cy);
    dc->DrawText(title.c_str(), static_cast<int>(title.size()), &box,
                 DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    // Moves past the title so that the first plot continues on the same row; without a title the
    // plots start at the given point.
    point.x += size.cx + kvc::DisplaySpacing(param) / 2;
  }
  if (!cfg || cfg->m_bSVShow)
    ForVisiblePlots([&](CDrawObj* plot) { point = plot->DrawDisplay(param, point, colour, flag); });
  CFont* font = gate ? gate->GetSysFont() : nullptr;
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  // The row height is measured in the system font, which is selected just for this and then put
  // back. Starting at x 10 with the plots ending at y 20 and a height of 14, the caller gets (10,
  // 34) for its next row.
  const int h = dc->GetTextExtent("H", 1).cy;
  if (old) dc->SelectObject(old);
  return CPoint(startX, point.y + h);
}

CPoint CDOSeries::DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int flag) {
  if (!param || !param->pWnd) return point;
  // The point is threaded through every step: separator, title and each plot take the place the
  // step before returned.
  point = kvc::DrawPopupLine(param, point, kvc::Message("G-00001", "========================="), 0);
  std::string title;
  GetTitle(title);
  point = kvc::DrawPopupLine(param, point, title, 0);
  ForVisiblePlots([&](CDrawObj* plot) { point = plot->DrawPopup(param, point, flag); });
  return point;
}

// Gives the same sequence as DrawPopup, but as rows added through param instead of text placed at
// a point.
int CDOSeries::GetDWData(_ST_DRAW_PARAM* param, int flag) {
  kvc::AddDWRow(param, kvc::Message("G-00001", "========================="), 0);
  std::string title;
  GetTitle(title);
  kvc::AddDWRow(param, title, 0);
  ForVisiblePlots([&](CDrawObj* plot) { plot->GetDWData(param, flag); });
  return 1;
}

// ---- drawing: the base lines; the plots are drawn as objects of their own

int CDOSeries::Draw(_ST_DRAW_PARAM* param) {
  if (!param || !param->pDC || !param->pRect) return 1;
  // An axis supplied with the parameters takes precedence over the one of the series. Without
  // either there is no way to turn a value into a pixel, so nothing is drawn, though the result is
  // still 1.
  auto* axis = dynamic_cast<CAxisUnitY*>(param->pAxisY ? param->pAxisY : GetAxisY());
  if (!axis) return 1;
  CDC* dc = param->pDC;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const int* log = GetUseLogFlag();
  const int* rev = GetUseRevFlag();
  const CRect& r = *param->pRect;
  for (const _ST_BASELINE* line : m_arrBaseLine) {
    // Missing log or reverse flags count as 0. The base line goes through the axis conversion with
    // the same flags as the series, and nOffsetY shifts the result.
    const int y = axis->GetData2PixelEx(param->pWnd, r, axis->m_dDrawMin, line->value, r.Height(), log ? *log : 0,
                                        rev ? *rev : 0) +
                  param->nOffsetY;
    CPen pen(line->style, line->weight, ::GetColor(line->clr));
    CPen* oldPen = dc->SelectObject(&pen);
    // Starts one pixel inside the left edge; LineTo leaves out its end point, so the pixel at
    // r.right is not drawn.
    dc->MoveTo(r.left + 1, y);
    dc->LineTo(r.right, y);
    // The old pen has to go back before pen is destroyed at the end of this pass, since a GDI
    // object must not be deleted while it is selected.
    dc->SelectObject(oldPen);
  }
  dc->SetBkMode(oldMode);
  return 1;
}

// ---- save text

std::string CDOSeries::GetSaveDataPlot(void* gate, int indent) {
  // Hidden plots are written as well, so hiding a plot does not drop it from the saved text.
  std::string text;
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list) text += plot->GetSaveData(gate, indent);
  return text;
}

std::string CDOSeries::GetSaveDataBL(void*, int indent) {
  std::string text;
  for (const _ST_BASELINE* line : m_arrBaseLine) {
    text += SeriesTabs(indent) + GetSecStartStr("BASELINE");
    text += GetPropStr("", "name", line->name);
    // Stored with two decimals: a line at 101.256 is written as 101.26.
    text += GetPropStr("", "value", line->value, 2);
    text += GetPropStr("", "style", line->style);
    text += GetPropStr("", "weight", line->weight);
    text += GetPropClr("", "clr", line->clr);
    text += GetSecEndStr();
  }
  return text;
}

std::string CDOSeries::GetSaveDataParam(void*, int indent) {
  if (m_arrParam.IsEmpty()) return {};
  // GetSecStartStr leaves the tag open. The ">" completes it because this element has children,
  // whereas the VALUE elements below carry attributes only and end with "/>".
  std::string text = SeriesTabs(indent) + GetSecStartStr("PARAM") + ">\n";
  for (const CParamObj* p : m_arrParam) {
    text += SeriesTabs(indent + 1) + GetSecStartStr("VALUE");
    text += GetPropStr("", "name", p->m_strName);
    text += GetPropStr("", "alias", p->m_strAlias);
    text += GetPropStr("", "dtype", p->m_nType);
    text += GetPropStr("", "default", p->m_strDefault);
    text += GetPropStr("", "value", p->m_strValue);
    text += GetPropStr("", "cvuse", p->m_nCheck);
    text += GetPropStr("", "cvmin", p->m_strMin);
    text += GetPropStr("", "cvmax", p->m_strMax);
    text += GetPropStr("", "cvwarn", p->m_strWarn);
    text += GetSecEndStr();
  }
  return text + SeriesTabs(indent) + GetSecEndStr("PARAM");
}

std::string CDOSeries::GetSaveData(void* gate, int indent) {
  std::string text = SeriesTabs(indent) + GetSecStartStr("SERIES");
  text += GetPropStr("", "type", GetType() & 0xFFFF);
  text += GetPropStr("", "name", GetName());
  text += GetPropStr("", "didx", m_nDataIndex);
  text += GetPropStr("", "group-id", m_nGroupId);
  // The shift is written with its sign turned: an m_nShift of 3 is saved as -3, and 0 is left out.
  if (m_nShift != 0) text += GetPropStr("", "shift", -m_nShift);
  text += GetPropHex("", "extra-id", m_nExtraId);
  // m_dwShare packs two numbers: 0x00020005 is written as ins-dir 2 and share 5.
  text += GetPropStr("", "ins-dir", static_cast<int>(m_dwShare >> 16));
  text += GetPropStr("", "share", static_cast<int>(m_dwShare & 0xFFFF));
  text += GetPropStr("", "point", m_nDecimals);
  // Both flags are optional: a series without the property gets no attribute, which differs from
  // one saved as 0.
  if (const int* rev = GetUseRevFlag()) text += GetPropStr("", "reverse", *rev);
  if (const int* log = GetUseLogFlag()) text += GetPropStr("", "log", *log);
  text += ">\n";
  text += GetSaveDataBL(gate, indent + 1);
  text += GetSaveDataParam(gate, indent + 1);
  text += GetSaveDataPlot(gate, indent + 1);
  return text + SeriesTabs(indent) + GetSecEndStr("SERIES");
}

// Only the line studies of pack 0 are written, although BeLSObj searches three packs.
std::string CDOSeries::GetSaveLSData(void* gate, int indent) { return m_pLSPack[0]->GetSaveLSInfo(gate, indent); }

void CDOSeries::LoadUserData(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  if (!SeriesElementIs(element, "DOBJ")) return;
  // The current values are loaded first, so a missing attribute keeps them. They go through int
  // because the DWORD overload of GetTransData would read the text as a colour. Here "ashare"
  // carries the whole of m_dwShare, unlike "share" in GetSaveData, which holds the low 16 bits.
  int type = static_cast<int>(m_dwType), share = static_cast<int>(m_dwShare);
  GetTransData(type, element->GetParam("type"));
  GetTransData(share, element->GetParam("ashare"));
  m_dwType = static_cast<uint32_t>(type);
  m_dwShare = static_cast<uint32_t>(share);
}

void CDOSeries::SaveDefault(void* gate) {
  std::string key;
  // Nothing is stored when no key is found for this type and extra id.
  if (EC_GetUSFInfo(GetType() & 0xFFFF, m_nExtraId, &key)) EC_SetUSFData(GetSaveData(gate, 0), key);
}

void CDOSeries::SetUserData(void* gate, void* root) {
  auto* tree = static_cast<CXmlNode*>(root);
  if (!tree) return;
  // root may be the SERIES element itself or a tree in which it is looked up by name. In the
  // direct test the tag ignores case, but the name has to match exactly.
  CXmlNode* series = SeriesElementIs(tree, "SERIES") && tree->GetParam("name") == GetName()
                         ? tree
                         : tree->FindKeyNode("SERIES", st_Property{"name", GetName()});
  if (!series) return;
  for (auto& list : m_arrPlot)
    for (CDrawObj* plot : list)
      if (CXmlNode* single = series->FindKeyNode("SINGLE", st_Property{"name", plot->GetName()}))
        plot->SetUserData(gate, single);
}

// ---- the double click: the series dialog, then a recomputation

namespace {
// The type is local to this file, so SF_AskSeries cannot name it and the compiler cannot check
// that both sides agree. The order and types of the fields are a contract with that function.
struct SeriesRequest {
  int first = 1;
  int second = 0;
  int layout = 0;
  int fourth = -1;
  int share = 0;
};
}  // namespace

// Returns 0 when the settings were applied and the data recomputed, -1 when the dialog failed or
// the window no longer holds the series, and otherwise the dialog's own answer.
int CDOSeries::EventDblClk(void* gate, void*) {
  auto* wnd = static_cast<CGateWnd*>(gate);
  SeriesRequest request;
  request.share = static_cast<int>(m_dwShare);
  int answer = -1;
  try {
    answer = SF_AskSeries(wnd, GetType(), this, &request);
  } catch (...) {
    return -1;
  }
  if (answer < 0 && !SF_GetPropModule()) return -1;
  // The dialog may have dropped the series: it is then not touched again.
  if (!wnd || !wnd->HoldsSeries(this)) return -1;
  if (answer != 0) return answer;
  // request.share was filled from m_dwShare before the dialog, so a difference now means that the
  // share changed and the window has to be laid out anew before the data are processed.
  if (request.share != static_cast<int>(m_dwShare)) wnd->RelayoutSeries(this);
  int first = 0, last = 0, count = 0;
  wnd->GetDataRange(first, last, count);
  // An exception from ProcData ends here, so the recomputation and the redraw below still take
  // place.
  try {
    ProcData(first, last, count);
  } catch (...) {
  }
  wnd->Recompute(7, 1, 1);
  wnd->RequestRedraw(0);
  return 0;
}
