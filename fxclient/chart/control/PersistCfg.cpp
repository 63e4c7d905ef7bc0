// The settings' part of the chart save text: the CONFIG section written by
// GetSaveData and read back, with the CHARTINFO version gate, by
// LoadUserDataFromXml.
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "GateWnd.h"
#include "SaveText.h"
#include "XmlPack.h"

namespace {

// Section tags such as SAVE, SERIESINFO and CONFIG are matched through this without regard to
// case, while ReadSavedConfig compares the CFG_ tags exactly.
bool CfgTagIs(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// A negative depth gives no tabs; cast to size_t unchecked it would turn into a huge length.
std::string CfgTabs(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), '\t'); }

// Every attribute of a subsection stands on a line of its own.
std::string CfgLinePrefix(int indent) { return "\r\n" + CfgTabs(indent) + "\t"; }

// A subsection carries attributes and no children, so it ends with the nameless GetSecEndStr() and
// never gets the ">\n" that GetSaveData puts after CONFIG.
std::string CfgSubsection(int indent, const char* name, const std::string& attributes) {
  return CfgTabs(indent) + GetSecStartStr(name) + attributes + GetSecEndStr();
}

// Ties an attribute name to a settings field through a member pointer. GetSDFlag and
// ReadSavedConfig walk the same table, so a row added once is both written and read.
struct CfgIntKey {
  const char* key;
  int CCtrlCfg::*member;
};

// CFG_FLAG in the order it is written; "y-dir-move" stands where the reader
// takes it, so the free vertical scale survives a save.
const CfgIntKey kCfgFlagKeys[] = {{"dispShow", &CCtrlCfg::m_bDispShow},
                            {"hGridShow", &CCtrlCfg::m_bHGridShow},
                            {"vGridShow", &CCtrlCfg::m_bVGridShow},
                            {"xAxisValShow", &CCtrlCfg::m_bXAxisValShow},
                            {"yAxisValShow", &CCtrlCfg::m_bYAxisValShow},
                            {"endpos", &CCtrlCfg::m_nEndPosMode},
                            {"last-val", &CCtrlCfg::m_bLastVal},
                            {"show-tip", &CCtrlCfg::m_bShowTip},
                            {"sn-show", &CCtrlCfg::m_bSNShow},
                            {"sv-show", &CCtrlCfg::m_bSVShow},
                            {"phl-show", &CCtrlCfg::m_bPHLShow},
                            {"lvyaxis", &CCtrlCfg::m_bLVYAxis},
                            {"tmdaybl", &CCtrlCfg::m_bTMDayBL},
                            {"show-border", &CCtrlCfg::m_bShowBorder},
                            {"apapply", &CCtrlCfg::m_bApApply},
                            {"fpos-series", &CCtrlCfg::m_bFPosSeries},
                            {"y-dir-move", &CCtrlCfg::m_bYDirMove},
                            {"show-order-data", &CCtrlCfg::m_bShowOrderData},
                            {"show-position-data", &CCtrlCfg::m_bShowPositionData}};

// Same scheme as CfgIntKey for DWORD fields, shared by GetSDColor and ReadSavedConfig.
struct CfgColourKey {
  const char* key;
  DWORD CCtrlCfg::*member;
};
const CfgColourKey kCfgColourKeys[] = {
    {"background", &CCtrlCfg::m_clrBackground}, {"text", &CCtrlCfg::m_clrText}, {"border-clr", &CCtrlCfg::m_clrBorder}};

// The key is an owned string because some names are built in a local buffer. The pen points into
// the settings object itself, so reading through it changes the live settings and the list must
// not outlive that object.
struct CfgNamedPen {
  std::string key;
  _ST_PENSTYLE* pen;
};

// The saved pens in the order they are written.
std::vector<CfgNamedPen> CfgSavedPens(CCtrlCfg& cfg) {
  // The user axis pen is saved under the plain name "axis". ReadSavedConfig recognises it by its
  // address, not by this name.
  std::vector<CfgNamedPen> pens = {{"axis", &cfg.m_penAxisUser},  {"grid", &cfg.m_penGrid},
                                {"grid-v", &cfg.m_penGridV},   {"grid-h", &cfg.m_penGridH},
                                {"ruller", &cfg.m_penRuller},  {"border", &cfg.m_penBorder},
                                {"tmbdr", &cfg.m_penTimeBorder}};
  char name[32];
  // The order and position pens come in three left/right pairs numbered from 00: i = 1 gives
  // "odr01left" and "odr01right". These names are the attributes in saved files, so changing the
  // format string would orphan pens that are already saved.
  for (int i = 0; i < 3; ++i) {
    std::snprintf(name, sizeof name, "odr%02dleft", i);
    pens.push_back({name, &cfg.m_penOrderLeft[i]});
    std::snprintf(name, sizeof name, "odr%02dright", i);
    pens.push_back({name, &cfg.m_penOrderRight[i]});
  }
  for (int i = 0; i < 3; ++i) {
    std::snprintf(name, sizeof name, "pos%02dleft", i);
    pens.push_back({name, &cfg.m_penPositLeft[i]});
    std::snprintf(name, sizeof name, "pos%02dright", i);
    pens.push_back({name, &cfg.m_penPositRight[i]});
  }
  return pens;
}

// Pairs the user's axis record with the system's. The writer uses the user record alone; the
// reader hands over both.
struct CfgNamedAxis {
  const char* prefix;
  _ST_CFG_AXIS* user;
  _ST_CFG_AXIS* system;
};

}  // namespace

// The subsections stand one level deeper than CONFIG: with indent 2 they get three tabs, and their
// attributes, through CfgLinePrefix, four. The flags are passed down, but none of the GetSD
// methods uses them.
std::string CCtrlCfg::GetSaveData(int indent, int flags) {
  return CfgTabs(indent) + GetSecStartStr("CONFIG") + ">\n" + GetSDAxis(indent + 1, flags) +
         GetSDPenStyle(indent + 1, flags) + GetSDAreaDiff(indent + 1, flags) + GetSDColor(indent + 1, flags) +
         GetSDFlag(indent + 1, flags) + GetSDNumber(indent + 1, flags) + CfgTabs(indent) + GetSecEndStr("CONFIG");
}

// Axes whose user record is not marked valid (nvalid == 1) are left out. With none valid, CFG_AXIS
// is still written, just without attributes.
std::string CCtrlCfg::GetSDAxis(int indent, int) {
  const CfgNamedAxis axes[] = {{"yl", &m_axisUserLY, &m_axisSysLY},
                            {"yr", &m_axisUserRY, &m_axisSysRY},
                            {"x", &m_axisUserX, &m_axisSysX}};
  std::string text;
  for (const CfgNamedAxis& a : axes)
    if (a.user->nvalid == 1) text += GetPropStr4AX(CfgLinePrefix(indent), a.prefix, *a.user);
  return CfgSubsection(indent, "CFG_AXIS", text);
}

// Writes the whole pen list, the user axis pen included, though a reader with userStyle set skips
// that pen.
std::string CCtrlCfg::GetSDPenStyle(int indent, int) {
  std::string text;
  for (const CfgNamedPen& p : CfgSavedPens(*this)) text += GetPropStr4PS(CfgLinePrefix(indent), p.key, *p.pen);
  return CfgSubsection(indent, "CFG_PENSTYLE", text);
}

std::string CCtrlCfg::GetSDAreaDiff(int indent, int) {
  return CfgSubsection(indent, "CFG_AREADIFF", GetPropStr(CfgLinePrefix(indent), "dRatio", m_hDiff.ratio, 2));
}

std::string CCtrlCfg::GetSDColor(int indent, int) {
  std::string text;
  for (const CfgColourKey& c : kCfgColourKeys) text += GetPropClr(CfgLinePrefix(indent), c.key, this->*c.member);
  return CfgSubsection(indent, "CFG_COLOR", text);
}

std::string CCtrlCfg::GetSDFlag(int indent, int) {
  std::string text;
  for (const CfgIntKey& f : kCfgFlagKeys) text += GetPropStr(CfgLinePrefix(indent), f.key, this->*f.member);
  return CfgSubsection(indent, "CFG_FLAG", text);
}

// These four names are repeated by hand in ReadSavedConfig, since no table links the two sides. A
// new number has to be added in both places.
std::string CCtrlCfg::GetSDNumber(int indent, int) {
  const std::string prefix = CfgLinePrefix(indent);
  return CfgSubsection(indent, "CFG_NUMBER",
                    GetPropStr(prefix, "dispFnt", m_nDispFntSize) + GetPropStr(prefix, "dispExtra", m_nDispExtra) +
                        GetPropStr(prefix, "sbenddiff", m_nSBEndDiff) + GetPropStr(prefix, "font-size", m_nFontSize));
}

// Accepts a SAVE node holding a CHARTINFO and refuses text from a newer format: with
// saveLoadVersion 3, version 3 passes and version 4 returns null. Null tells the caller that
// nothing was applied from the node.
CXmlNode* CCtrlCfg::LoadUserDataFromXml(CXmlNode* node) {
  // Set before any check, so that even a refused load keeps LoadUserDataOnCreate from reading the
  // chart's own file later.
  m_bUserDataRequested = 1;
  if (!node || !CfgTagIs(node->GetTagName(), "SAVE") || !node->GetChildNode()) return nullptr;
  CXmlNode* info = node->GetChildNode()->FindKeyNode("CHARTINFO");
  if (!info) return nullptr;
  int version = 0;
  GetTransData(version, info->GetParam("version"));
  if (version > m_sys.saveLoadVersion) return nullptr;
  return LoadUserDataFromXmlWithVer(info, version);
}

// Settings are applied at once, but the series node and the CHARTINFO node are merely remembered.
// Both are raw pointers into the parsed text, so the pack that holds it must stay loaded until
// they are dropped; ExLoadData clears them before it replaces its pack.
CXmlNode* CCtrlCfg::LoadUserDataFromXmlWithVer(CXmlNode* info, int version) {
  if (!info) return nullptr;
  for (CXmlNode* child = info->GetChildNode(); child; child = child->GetNextNode()) {
    const std::string tag = child->GetTagName();
    if (CfgTagIs(tag, "SERIESINFO")) m_pUserSeries = child;
    else if (CfgTagIs(tag, "NTSERIESINFO")) {
      // The non-time series go straight to the store, and just for version 3. In other versions,
      // or without an owner or a store, the section is passed over.
      if (version == 3 && m_pOwner && m_pOwner->GetBuffer()) m_pOwner->GetBuffer()->LoadNTSeries(child);
    }
    else if (CfgTagIs(tag, "CONFIG")) ReadSavedConfig(child, false);
  }
  m_pLoadNode = info;
  return info;
}

// Shared by the saved chart (userStyle false) and the user style file (true). The two differ in
// which axis records they fill and in whether the user axis pen is read. Subsections are applied
// in file order, and unknown tags are ignored.
void CCtrlCfg::ReadSavedConfig(CXmlNode* config, bool userStyle) {
  for (CXmlNode* n = config->GetChildNode(); n; n = n->GetNextNode()) {
    const std::string tag = n->GetTagName();
    // This test must come before the plain CFG_AXIS branch, which would otherwise catch the user
    // style as well.
    if (tag == "CFG_AXIS" && userStyle) {
      // The user style sets the system records; out of range gives 7 and 0.
      const char* prefixes[] = {"yl", "yr", "x"};
      _ST_CFG_AXIS* records[] = {&m_axisSysLY, &m_axisSysRY, &m_axisSysX};
      for (int i = 0; i < 3; ++i) GetXmlParam4AX(n, prefixes[i], records[i], nullptr);
    } else if (tag == "CFG_AXIS") {
      const CfgNamedAxis axes[] = {{"yl", &m_axisUserLY, &m_axisSysLY},
                                   {"yr", &m_axisUserRY, &m_axisSysRY},
                                   {"x", &m_axisUserX, &m_axisSysX}};
      // The user record must already be valid before the load; values saved for an axis that is
      // not valid now are not read. The system record goes along as the reader's fourth argument.
      for (const CfgNamedAxis& a : axes)
        if (a.user->nvalid == 1) GetXmlParam4AX(n, a.prefix, a.user, a.system);
    } else if (tag == "CFG_PENSTYLE") {
      // The user style leaves the user axis pen to InitUser.
      for (const CfgNamedPen& p : CfgSavedPens(*this))
        if (!userStyle || p.pen != &m_penAxisUser) GetXmlParam4PS(n, p.key, p.pen, nullptr);
    } else if (tag == "CFG_AREADIFF") {
      // Without the attribute the current ratio stays as it is and is not normalized again.
      if (!n->GetParam("dRatio").empty()) {
        GetTransData(m_hDiff.ratio, n->GetParam("dRatio"));
        m_hDiff.ratio = NormalizeHDiffRatio(m_hDiff.ratio);
      }
    } else if (tag == "CFG_COLOR") {
      // Writes through the member pointers straight into the colour fields, using the names
      // GetSDColor saved.
      for (const CfgColourKey& c : kCfgColourKeys) GetTransData(this->*c.member, n->GetParam(c.key));
    } else if (tag == "CFG_FLAG") {
      for (const CfgIntKey& f : kCfgFlagKeys) GetTransData(this->*f.member, n->GetParam(f.key));
    } else if (tag == "CFG_NUMBER") {
      GetTransData(m_nDispFntSize, n->GetParam("dispFnt"));
      GetTransData(m_nDispExtra, n->GetParam("dispExtra"));
      GetTransData(m_nSBEndDiff, n->GetParam("sbenddiff"));
      // 0 to 9 is kept; anything else falls back to 4, so both -1 and 12 become 4.
      if (m_nSBEndDiff < 0 || m_nSBEndDiff > 9) m_nSBEndDiff = 4;
      // Only the number changes here. ExLoadData compares it with the size before the load and
      // calls ApplyFont when they differ.
      GetTransData(m_nFontSize, n->GetParam("font-size"));
    }
  }
}
