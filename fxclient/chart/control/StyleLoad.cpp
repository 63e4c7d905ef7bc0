// The system style text: a CONFIG root whose children each set one group
// of settings, rules applied as each value is read.
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "CtrlCfg.h"
#include "PathRules.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/loader.h"

namespace {

// Ignores case, so tags and keys compared through it may be written in upper or lower case.
bool Is(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

void Int(CXmlNode* n, const char* key, int& v) { GetTransData(v, n->GetParam(key)); }
void Colour(CXmlNode* n, const char* key, DWORD& v) { GetTransData(v, n->GetParam(key)); }
void Real(CXmlNode* n, const char* key, double& v) { GetTransData(v, n->GetParam(key)); }
void Atoi(const std::string& text, int& v) {
  // Empty text keeps the current value, but text that does not start with a number sets it to 0.
  if (!text.empty()) v = std::atoi(text.c_str());
}

// An int read, then replaced by `fallback` when `bad` says so.
template <class T, class Bad>
void Ranged(CXmlNode* n, const char* key, T& v, T fallback, Bad bad) {
  GetTransData(v, n->GetParam(key));
  // Tests the field, not the text, so a bad value already in the field is replaced too if the read
  // leaves it unchanged.
  if (bad(v)) v = fallback;
}

// Finds the axis settings for a key, or null for an unknown one. isX is set in every case, because
// the caller needs it to choose the default font size.
_ST_CFG_AXIS* AxisOf(CCtrlCfg& cfg, const std::string& key, bool& isX) {
  isX = Is(key, "x");
  if (Is(key, "left-y")) return &cfg.m_axisSysLY;
  if (Is(key, "right-y")) return &cfg.m_axisSysRY;
  return isX ? &cfg.m_axisSysX : nullptr;
}

// Maps a style key to the pen it sets, or null if no name fits. The pointer leads into cfg, so the
// caller changes the settings directly.
_ST_PENSTYLE* PenOf(CCtrlCfg& cfg, const std::string& key) {
  struct Named {
    const char* name;
    _ST_PENSTYLE* pen;
  };
  const Named fixed[] = {{"axis", &cfg.m_penAxisSys}, {"normal", &cfg.m_penNormal},  {"grid", &cfg.m_penGrid},
                         {"disp", &cfg.m_penDisp},    {"ruller", &cfg.m_penRuller}, {"border", &cfg.m_penBorder},
                         {"tmbdr", &cfg.m_penTimeBorder}, {"grid-v", &cfg.m_penGridV}, {"grid-h", &cfg.m_penGridH}};
  for (const Named& n : fixed)
    if (Is(key, n.name)) return n.pen;
  struct Indexed {
    const char* format;
    _ST_PENSTYLE* pens;
  };
  const Indexed indexed[] = {{"odr%02dleft", cfg.m_penOrderLeft},
                             {"odr%02dright", cfg.m_penOrderRight},
                             {"pos%02dleft", cfg.m_penPositLeft},
                             {"pos%02dright", cfg.m_penPositRight}};
  for (const Indexed& n : indexed)
    for (int i = 0; i < 3; ++i) {
      char name[32];
      // Builds each name with a two-digit index from 0 to 2: "odr01left" reaches
      // m_penOrderLeft[1], while "odr1left" and "odr03left" match nothing.
      std::snprintf(name, sizeof name, n.format, i);
      if (Is(key, name)) return &n.pens[i];
    }
  return nullptr;
}

// Copies the attributes of one JUSTSYS element into the system settings. An out-of-range value is
// not moved to the nearest limit; it is replaced by the fallback given on its line.
void ReadJustSys(CCtrlCfg& cfg, CXmlNode* n) {
  _ST_CFG_SYSTEM& s = cfg.m_sys;
  Int(n, "ctrl-left", cfg.m_bCtrlLeft);
  Int(n, "ctrl-mini", cfg.m_bCtrlMini);
  // Accepts 2 to 5, so 7 becomes 4 and not 5.
  Ranged(n, "lcthick", s.lcthick, 4, [](int v) { return v < 2 || v > 5; });
  Ranged(n, "lcmin", s.lcmin, 5, [](int v) { return v < 5 || v > 8; });
  // Accepts 0.1 to 0.3; a value of 0.5 becomes 0.25.
  Ranged(n, "ratiopnl", s.ratiopnl, 0.25, [](double v) { return v < 0.1 || v > 0.3; });
  Int(n, "divisormode", s.divisormode);
  Int(n, "zeroline", s.zeroline);
  Int(n, "cmsbmove", s.cmsbmove);
  Int(n, "usediffsys", s.usediffsys);
  Int(n, "show-data", s.showData);
  Int(n, "panel-swap", s.panelSwap);
  Int(n, "can-select", s.canSelect);
  Int(n, "panel-resize", s.panelResize);
  Int(n, "use-symbol", s.useSymbol);
  Int(n, "permit-load", s.permitLoad);
  Int(n, "use-userstyle", s.useUserstyle);
  Int(n, "wheelmove", s.wheelmove);
  // Zero is accepted for the three wheel speeds; only negative values fall back, to 1, 5 and 10.
  Ranged(n, "wheelspeed-n", s.wheelspeedN, 1, [](int v) { return v < 0; });
  Ranged(n, "wheelspeed-m", s.wheelspeedM, 5, [](int v) { return v < 0; });
  Ranged(n, "wheelspeed-h", s.wheelspeedH, 10, [](int v) { return v < 0; });
  Int(n, "use-soli", s.useSoli);
  Int(n, "use-objmenu", s.useObjmenu);
  Int(n, "x-dispver", s.xDispver);
  Ranged(n, "save-load-version", s.saveLoadVersion, 0, [](int v) { return v < 0 || v > 3; });
  Int(n, "use-defprice", s.useDefprice);
  Int(n, "use-defseries", s.useDefseries);
  Int(n, "use-defls", s.useDefls);
  Int(n, "copyls", s.copyls);
  Int(n, "use-crossline", s.useCrossline);
  Int(n, "use-oepmode", s.useOepmode);
  Int(n, "self-popup-draw", s.selfPopupDraw);
  Ranged(n, "draw-speed", s.drawSpeed, 1, [](int v) { return v < 1; });
  Ranged(n, "oep-icon-size", s.oepIconSize, 5, [](int v) { return v < 5; });
  Int(n, "use-icon-mode", s.useIconMode);
  Int(n, "moving-border-option", s.movingBorderOption);
  Int(n, "re-adjust-comment-position", s.reAdjustCommentPosition);
  Int(n, "oep-auto-draw", s.oepAutoDraw);
  Int(n, "use-hover-draw", s.useHoverDraw);
  Ranged(n, "hover-check-speed", s.hoverCheckSpeed, 10, [](int v) { return v < 10; });
  Int(n, "use-draw-with-parent", s.useDrawWithParent);
  Int(n, "use-hittest_reset", s.useHittestReset);
  Int(n, "mouse-screen-moving-check-speed", s.mouseScreenMovingCheckSpeed);
  Int(n, "y-dir-move-mode", s.yDirMoveMode);
  // Has a lower limit only: values under 0.3 become 0.3 and larger ones stay.
  Ranged(n, "mouse-zoom-limit", s.mouseZoomLimit, 0.3, [](double v) { return v < 0.3; });
}

}  // namespace

// Turns a ratio into a step of 0.05 from 0 to 0.25, rounding up. 0.12 becomes 12, then 15, then
// 0.15. Anything beyond two decimals is cut off first, so 0.104 gives 0.10 and 0.004 gives 0.
// Larger ratios such as 0.4 end at 0.25.
double NormalizeHDiffRatio(double r) {
  if (r < 0) return 0;
  int n = static_cast<int>(r * 100);
  n = (n / 5 + (n % 5 != 0)) * 5;
  char text[32];
  // Printing and parsing again yields the same double as the two-decimal text would.
  std::snprintf(text, sizeof text, "%.2f", n / 100.0);
  r = std::atof(text);
  return r < 0 ? 0 : (r > 0.25 ? 0.25 : r);
}

// Reads the children of CONFIG in document order, so a later element overrides an earlier one that
// sets the same field. The result is 1 even if the root is missing or has another name.
int CCtrlCfg::LoadStyle(const std::string& path) {
  m_pStylePack->LoadXML(path);
  CXmlNode* root = m_pStylePack->GetRoot();
  if (root && Is(root->GetTagName(), "CONFIG"))
    for (CXmlNode* child = root->GetChildNode(); child; child = child->GetNextNode()) ReadStyleElement(child);
  // Runs after the last element, and also when no style was read.
  InitUser();
  return 1;
}

// Applies one element to the settings its tag names. Tags not listed here change nothing, and
// fields whose attributes are absent from an attribute loop keep their values.
void CCtrlCfg::ReadStyleElement(CXmlNode* n) {
  const std::string tag = n->GetTagName();
  if (Is(tag, "AXIS")) {
    bool isX = false;
    _ST_CFG_AXIS* axis = AxisOf(*this, n->GetParam("key"), isX);
    if (!axis) return;
    for (const st_Property& p : n->GetParamArr()) {
      // Attribute names on AXIS must match exactly, unlike those of PENSTYLE and BARSTYLE, which
      // ignore case.
      if (p.key == "nvalid") Atoi(p.value, axis->nvalid);
      if (p.key == "nshow") Atoi(p.value, axis->nshow);
      if (p.key == "nfntsize") Atoi(p.value, axis->nfntsize);
      if (p.key == "npxsize") Atoi(p.value, axis->npxsize);
    }
    // Sizes 0 to 10 are kept. Anything else becomes 3 on the X axis and 7 on the two value axes.
    if (axis->nfntsize < 0 || axis->nfntsize > 10) axis->nfntsize = isX ? 3 : 7;
    if (axis->npxsize < 0 || axis->npxsize > 11) axis->npxsize = 0;
  } else if (Is(tag, "PENSTYLE")) {
    _ST_PENSTYLE* pen = PenOf(*this, n->GetParam("key"));
    if (!pen) return;
    for (const st_Property& p : n->GetParamArr()) {
      if (Is(p.key, "nStyle")) Atoi(p.value, pen->style);
      if (Is(p.key, "nWeight")) Atoi(p.value, pen->weight);
      if (Is(p.key, "clr")) GetTransData(pen->clr, p.value);
    }
  } else if (Is(tag, "BARSTYLE")) {
    for (const st_Property& p : n->GetParamArr()) {
      if (Is(p.key, "nPStyle")) Atoi(p.value, m_barStyle.pstyle);
      if (Is(p.key, "nPWeight")) Atoi(p.value, m_barStyle.pweight);
      if (Is(p.key, "clrUL")) GetTransData(m_barStyle.clrUL, p.value);
      if (Is(p.key, "clrUBG")) GetTransData(m_barStyle.clrUBG, p.value);
      if (Is(p.key, "clrDL")) GetTransData(m_barStyle.clrDL, p.value);
      if (Is(p.key, "clrDBG")) GetTransData(m_barStyle.clrDBG, p.value);
      if (Is(p.key, "bUseUBG")) Atoi(p.value, m_barStyle.useUBG);
      if (Is(p.key, "bUseDBG")) Atoi(p.value, m_barStyle.useDBG);
      // The dAlpha attribute is stored in the field named extra.
      if (Is(p.key, "dAlpha")) GetTransData(m_barStyle.extra, p.value);
    }
  } else if (Is(tag, "RULLERINFO")) {
    Int(n, "ratio", m_nRullerRatio);
    Int(n, "small", m_nRullerSmall);
    Real(n, "val", m_dRullerVal);
  } else if (Is(tag, "AXISVAL")) {
    Int(n, "x", m_bXAxisValShow);
    Int(n, "y", m_bYAxisValShow);
  } else if (Is(tag, "BGBASE")) {
    Colour(n, "bg", m_clrBackground);
    Colour(n, "text", m_clrText);
    Colour(n, "border-clr", m_clrBorder);
  } else if (Is(tag, "EXTRAHDIFF")) {
    // Without a ratio the current one stays as it is and is not rounded again.
    if (!n->GetParam("ratio").empty()) {
      Real(n, "ratio", m_hDiff.ratio);
      m_hDiff.ratio = NormalizeHDiffRatio(m_hDiff.ratio);
    }
  } else if (Is(tag, "EXTRAWDIFF")) {
    // The tag is recognised, but its attributes are not read.
    return;
  } else if (Is(tag, "BAR")) {
    Int(n, "gap", m_nBarGap);
    Int(n, "spansize", m_nBarSpan);
  } else if (Is(tag, "ZOOM")) {
    Int(n, "use-calc-zoom", m_bUseCalcZoom);
    Int(n, "zoommin", m_nZoomMin);
    Int(n, "zoommax", m_nZoomMax);
    // Needs all three values above to have been read. In calculated mode a maximum below the
    // minimum, or above 30, becomes 30: minimum 4 with maximum 2 gives 30. In the other mode the
    // maximum is not checked.
    if (m_bUseCalcZoom && (m_nZoomMax < m_nZoomMin || m_nZoomMax > 30)) m_nZoomMax = 30;
    Int(n, "zoomdef", m_nZoomDef);
    Int(n, "zoomfix", m_bZoomFix);
  } else if (Is(tag, "GRID")) {
    const std::string key = n->GetParam("key");
    // The key is compared with its case, so only lower-case "horz" and "vert" select a grid.
    if (key == "horz") {
      Int(n, "nvalid", m_bHGridValid);
      Int(n, "nshow", m_bHGridShow);
    } else if (key == "vert") {
      Int(n, "nvalid", m_bVGridValid);
      Int(n, "nshow", m_bVGridShow);
    }
  } else if (Is(tag, "DISPLAY")) {
    Int(n, "fntsize", m_nDispFntSize);
    Int(n, "extrasize", m_nDispExtra);
    Int(n, "nvalid", m_bDispValid);
    Int(n, "nshow", m_bDispShow);
  } else if (Is(tag, "ETCVAL")) {
    Int(n, "endposmode", m_nEndPosMode);
    // One digit is allowed, 0 to 9; other values become 4.
    Ranged(n, "sbenddiff", m_nSBEndDiff, 4, [](int v) { return v < 0 || v > 9; });
    Int(n, "show-tip", m_bShowTip);
    Int(n, "sn-show", m_bSNShow);
    Int(n, "sv-show", m_bSVShow);
    Int(n, "phl-show", m_bPHLShow);
    Int(n, "lvyaxis", m_bLVYAxis);
    Int(n, "tmdaybl", m_bTMDayBL);
    Int(n, "show-border", m_bShowBorder);
    Int(n, "apapply", m_bApApply);
    Int(n, "show-order-data", m_bShowOrderData);
    Int(n, "show-position-data", m_bShowPositionData);
    Int(n, "fpos-series", m_bFPosSeries);
  } else if (Is(tag, "ICON")) {
    const std::string order = n->GetParam("iOrder"), posit = n->GetParam("iPosit");
    // An empty name, or one that IsPathInside turns down, leaves the current icon handle alone.
    // The two icons are handled separately.
    if (!order.empty() && kvc::IsPathInside(order)) LoadIconA(m_hOrderIcon, order);
    if (!posit.empty() && kvc::IsPathInside(posit)) LoadIconA(m_hPositIcon, posit);
  } else if (Is(tag, "CHART")) {
    Int(n, "style", m_nChartType);
    m_nChartType = 0;
    Ranged(n, "p-style", m_nPStyle, 0, [](int v) { return v != 0 && v != 1; });
    Int(n, "only", m_bOnly);
    Int(n, "default", m_bDefault);
    Int(n, "share", m_bShare);
    Int(n, "objprop", m_bObjProp);
    Int(n, "chartprop", m_bChartProp);
    Int(n, "last-val", m_bLastVal);
    Int(n, "m1p-overlay", m_bM1POverlay);
    Int(n, "del-obj", m_bDelObj);
    Int(n, "font-size", m_nFontSize);
    Int(n, "contLS", m_bContLS);
    Int(n, "fix_style", m_bFixStyle);
    const std::string src = n->GetParam("fix_src");
    // An absent fix_src keeps the earlier path, which the next line can still load.
    if (!src.empty()) m_strFixSrc = src;
    // Loads only when the flag is exactly 1. The path is tested as written in the style, before
    // the base folder is put in front of it.
    if (m_bFixStyle == 1 && kvc::IsPathInside(m_strFixSrc)) LoadFixSeries(m_strBaseDir + m_strFixSrc);
    Int(n, "y-dir-move", m_bYDirMove);
  } else if (Is(tag, "ERRORMSG")) {
    const std::string module = n->GetParam("module"), function = n->GetParam("function");
    // Each name is replaced only when given, so an element may set the function and keep the
    // module.
    if (!module.empty()) m_strErrModule = module;
    if (!function.empty()) m_strErrFunction = function;
    // The old module is released before its handle is overwritten, as it could not be freed
    // afterwards. This happens on each ERRORMSG element, even if the module name is the same.
    if (m_hErrModule) platform::FreeModule(m_hErrModule);
    // Only the program's own folder is searched for the module.
    m_hErrModule = m_strErrModule.empty() ? nullptr : platform::LoadModule(m_strErrModule);
  } else if (Is(tag, "EXDLLINFO")) {
    const std::string file = n->GetParam("file");
    if (!file.empty()) m_strErrorFile = file;
  } else if (Is(tag, "JUSTSYS")) {
    ReadJustSys(*this, n);
  }
}
