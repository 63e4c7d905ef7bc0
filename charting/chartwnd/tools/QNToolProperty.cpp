// The settings of the tool base: the exchange with the property window
// through the main property's parameter map, the settings text of chart
// templates and workspaces, and the defaults of a tool kind in the chart
// profile.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Indicator.h"
#include "QNChart.h"
#include "QNMainProp.h"
#include "QNToolBase.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

using ParamMap = std::map<std::string, std::string>;

// Takes long long so that flags, counts and time values all go through one function.
std::string Int(long long v) { return std::to_string(v); }
// "%f" keeps six decimals, so 1.23456789 comes back from the map as 1.234568. The buffer holds
// even the largest double, which needs 309 digits before the point.
std::string Dbl(double v) {
  char text[512];
  std::snprintf(text, sizeof text, "%f", v);
  return text;
}
// operator[] adds a missing key with an empty text, which reads as 0. A reader cannot tell a
// missing entry from a real zero, so the map has to be filled before it is read.
int ReadInt(ParamMap& m, const char* key) { return std::atoi(m[key].c_str()); }
double ReadDbl(ParamMap& m, const char* key) { return std::atof(m[key].c_str()); }

// The text and price-label tools keep their font under the TRENDSTRING keys.
bool StringFontKeys(int type) { return type == 106 || type == 120; }

// The key names of one font. FontKeysOf fills the struct by position, so the order of the members
// must match its two lists.
struct FontKeys {
  const char *name, *size, *color, *bold, *italic, *underline;
};
// The single place that picks the key set; SetParamForProperty and LoadPropertyFromParam both use
// it, so a font is read back under the keys it was written to.
FontKeys FontKeysOf(int type) {
  if (StringFontKeys(type))
    return {"TRENDSTRING_FONTNAME", "TRENDSTRING_FONTSIZE", "TRENDSTRING_FONTCOLOR", "TRENDSTRING_FONTISBOLD",
            "TRENDSTRING_FONTISITALIC", "TRENDSTRING_FONTISUNDERLINE"};
  // The underline key is spelled without its leading T everywhere.
  return {"TRENDLINE_FONTNAME", "TRENDLINE_FONTSIZE", "TRENDLINE_FONTCOLOR", "TRENDLINE_FONTISBOLD",
          "TRENDLINE_FONTISITALIC", "RENDLINE_FONTISUNDERLINE"};
}

// One profile section for each tool type: type 106 gives "SECTION_TRENDLINE106". InitProperty and
// SaveProperty meet through this name.
std::string Section(int type) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%d", "SECTION_TRENDLINE", type);
  return text;
}

// Stands after every key and every value of the settings text; the Format functions and
// SetPropertyText must use the same one.
const char* const kSep = QN_SETTINGS_SEPARATOR;

}  // namespace

// Puts the state of the tool into the shared map as text, where LoadPropertyFromParam and
// SaveProperty find it. The map belongs to the main property, not to the tool, so a second tool
// that calls this overwrites the entries of the first.
void CQNToolBase::SetParamForProperty() {
  if (!m_pMainProp) return;
  ParamMap& m = m_pMainProp->m_mapParam;
  m["PROPTYPE"] = "PROPTYPE_TRENDLINE";
  // Tool type, title and order line key go outwards only; LoadPropertyFromParam does not read them
  // back.
  m["TRENDLINE_TOOLTYPE"] = Int(m_nToolType);
  m["TRENDLINE_TITLE"] = m_strTitle.GetString();
  m["TRENDLINE_ORDERLINEKEY"] = Int(m_nOrderLineKey);
  m["TRENDLINE_ISMAGNET"] = Int(m_bIsMagnet);
  m["TRENDLINE_WIDTH"] = Int(m_nWidth);
  m["TRENDLINE_STYLE"] = Int(m_nStyle);
  // Colours travel as signed numbers. The cast back in LoadPropertyFromParam restores every bit,
  // even for a value that turns negative here.
  m["TRENDLINE_OUTLINECOLOR"] = Int(static_cast<int>(m_crOutline));
  m["TRENDLINE_INCOLOR"] = Int(static_cast<int>(m_crIn));
  m["TRENDLINE_ALLIOTWAVETYPE"] = Int(m_nAlliotWaveType);
  m["TRENDLINE_ALLIOT5UPTYPE"] = Int(m_nAlliot5UpType);
  m["TRENDLINE_ISOUTLINE"] = Int(m_bIsOutline);
  m["TRENDLINE_ISSHOWPOSLINE"] = Int(m_bIsShowPosLine);
  m["TRENDLINE_ISBACKGROUND"] = Int(m_bIsBackground);
  m["TRENDLINE_AUTOCONVPREVCNT"] = Int(m_nAutoConvPrevCnt);
  m["TRENDLINE_AUTOCONVNEXTCNT"] = Int(m_nAutoConvNextCnt);
  m["TRENDLINE_FIGURETYPE"] = Int(m_nFigureType);
  m["TRENDLINE_FIGURESIZE"] = Int(m_nFigureSize);
  m["TRENDLINE_ISSHOWPOINTDATA"] = Int(m_bIsShowPointData);
  m["TRENDLINE_ISSHOWNAME"] = Int(m_bIsShowName);
  m["TRENDLINE_ISLEFTEXTEND"] = Int(m_bIsLeftExtend);
  m["TRENDLINE_ISRIGHTEXTEND"] = Int(m_bIsRightExtend);
  m["TRENDLINE_VALUESTART"] = Dbl(m_dYStart);
  m["TRENDLINE_VALUEMID"] = Dbl(m_dYMid);
  m["TRENDLINE_VALUEEXTRA"] = Dbl(m_dYExtra);
  m["TRENDLINE_VALUEEND"] = Dbl(m_dYEnd);
  // The map holds slot numbers for these anchors, not times. An anchor without a slot is written
  // as INT_MIN, which the range check in LoadPropertyFromParam turns away.
  m["TRENDLINE_XPOSSTART"] = Int(AnchorSlot(*this, kStart));
  m["TRENDLINE_XPOSMID"] = Int(AnchorSlot(*this, kMid));
  m["TRENDLINE_XPOSEXTRA"] = Int(AnchorSlot(*this, kExtra));
  const BOOL noTime = HasNoTimeAxis(*this);
  m["TRENDLINE_FORXVOLUME"] = noTime ? "1" : "0";
  // Without a time axis m_timetXEnd is a plain number and goes out as it is; with one, the slot is
  // written. LoadPropertyFromParam makes the same choice through HasNoTimeAxis, so both must see
  // the same kind of axis.
  m["TRENDLINE_XPOSEND"] = noTime ? Int(m_timetXEnd) : Int(AnchorSlot(*this, kEnd));
  m["TRENDLINE_ISUSESTARTTIME"] = Int(m_bIsUseStartTime);
  m["TRENDLINE_ISUSEMIDTIME"] = Int(m_bIsUseMidTime);
  m["TRENDLINE_ISUSEEXTRATIME"] = Int(m_bIsUseExtraTime);
  m["TRENDLINE_ISUSEENDTIME"] = Int(m_bIsUseEndTime);
  m["TRENDLINE_ISUSESTARTVALUE"] = Int(m_bIsUseStartValue);
  m["TRENDLINE_ISUSEMIDVALUE"] = Int(m_bIsUseMidValue);
  m["TRENDLINE_ISUSEEXTRAVALUE"] = Int(m_bIsUseExtraValue);
  m["TRENDLINE_ISUSEENDVALUE"] = Int(m_bIsUseEndValue);
  m["TRENDLINE_ISUSEALERT"] = Int(m_bIsUseAlert);
  m["TRENDLINE_ISUSEPOINTDATA"] = Int(m_bIsUsePointData);
  m["TRENDLINE_ISUSELEDTEXTEND"] = Int(m_bIsUseLeftExtend);
  m["TRENDLINE_ISSHOWDEGREE"] = Int(m_bIsShowDegree);
  m["TRENDLINE_ISUSEDEGREE"] = Int(m_bIsUseDegree);
  m["TRENDLINE_ISUSERIGHTEXTEND"] = Int(m_bIsUseRightExtend);
  m["TRENDLINE_ISUSEALLEXTEND"] = Int(m_bIsUseAllExtend);
  // A tool without a chart or indicator reports 0 as its owner.
  const int ohlcId = m_pchartBase && m_pchartBase->m_pIndicator ? m_pchartBase->m_pIndicator->GetOhlcId() : 0;
  m["TRENDLINE_OWNEROHLCID"] = Int(ohlcId);
  m["TRENDLINE_VALUEINDEX"] = Int(m_nValueIndex);
  m["TRENDLINE_CALCUPARAM"] = Dbl(m_dCalcuParam);
  m["TRENDLINE_CALCUINDEX"] = Int(m_nCalcuIndex);
  m["TRENDLINE_ISUSEALLAREA"] = "0";
  m["TRENDLINE_ISAPPLYALLAREA"] = Int(m_bIsApplyAllArea);
  m["TRENDLINE_ISUSEBACKGROUND"] = Int(m_bIsUseBackground);
  m["TRENDLINE_ALERTENABLE"] = Int(m_bAlertEnable);
  m["TRENDLINE_ALERTAUDIOFILE"] = m_strAlertAudioFile.GetString();
  m["TRENDLINE_ALERTAVERYTICK"] = Int(m_bAlertEveryTick);
  m["TRENDLINE_ALERTAUDIONOTIFY"] = Int(m_bAlertAudioNotify);
  m["TRENDLINE_ALERTVISUALNOTIFY"] = Int(m_bAlertVisualNotify);
  m["TRENDLINE_ALERTVISUALPOPUP"] = Int(m_bAlertVisualPopup);
  m["TRENDLINE_ALERTHITINVALID"] = Int(m_bAlertHitInvalid);
  // The font comes from m_font, the one in use, while LoadPropertyFromParam writes it to
  // m_fontDefault first and copies it over.
  const FontKeys k = FontKeysOf(m_nToolType);
  m[k.name] = m_font.m_strFaceName.GetString();
  m[k.size] = Int(m_font.m_nPointSize);
  m[k.color] = Int(static_cast<int>(m_font.m_crColor));
  m[k.bold] = Int(m_font.m_bBold);
  m[k.italic] = Int(m_font.m_bItalic);
  m[k.underline] = Int(m_font.m_bUnderline);
}

// The way back from the map. Every member named here is overwritten, also with 0 where the map has
// no entry, so SetParamForProperty has to fill the map for this same tool beforehand.
void CQNToolBase::LoadPropertyFromParam() {
  if (!m_pMainProp) return;
  ParamMap& m = m_pMainProp->m_mapParam;
  m_nWidth = ReadInt(m, "TRENDLINE_WIDTH");
  m_bIsMagnet = ReadInt(m, "TRENDLINE_ISMAGNET");
  m_nStyle = ReadInt(m, "TRENDLINE_STYLE");
  m_crOutline = static_cast<COLORREF>(ReadInt(m, "TRENDLINE_OUTLINECOLOR"));
  m_crIn = static_cast<COLORREF>(ReadInt(m, "TRENDLINE_INCOLOR"));
  m_nAlliotWaveType = ReadInt(m, "TRENDLINE_ALLIOTWAVETYPE");
  m_nAlliot5UpType = ReadInt(m, "TRENDLINE_ALLIOT5UPTYPE");
  m_bIsOutline = ReadInt(m, "TRENDLINE_ISOUTLINE");
  m_bIsShowPosLine = ReadInt(m, "TRENDLINE_ISSHOWPOSLINE");
  m_bIsBackground = ReadInt(m, "TRENDLINE_ISBACKGROUND");
  m_bIsApplyAllArea = ReadInt(m, "TRENDLINE_ISAPPLYALLAREA");
  m_nAutoConvPrevCnt = ReadInt(m, "TRENDLINE_AUTOCONVPREVCNT");
  m_nAutoConvNextCnt = ReadInt(m, "TRENDLINE_AUTOCONVNEXTCNT");
  m_nFigureType = ReadInt(m, "TRENDLINE_FIGURETYPE");
  m_nFigureSize = ReadInt(m, "TRENDLINE_FIGURESIZE");
  m_bIsShowPointData = ReadInt(m, "TRENDLINE_ISSHOWPOINTDATA");
  m_bIsShowName = ReadInt(m, "TRENDLINE_ISSHOWNAME");
  m_bIsLeftExtend = ReadInt(m, "TRENDLINE_ISLEFTEXTEND");
  m_bIsRightExtend = ReadInt(m, "TRENDLINE_ISRIGHTEXTEND");
  m_dYStart = ReadDbl(m, "TRENDLINE_VALUESTART");
  m_dYMid = ReadDbl(m, "TRENDLINE_VALUEMID");
  m_dYExtra = ReadDbl(m, "TRENDLINE_VALUEEXTRA");
  m_dYEnd = ReadDbl(m, "TRENDLINE_VALUEEND");
  // Slots are taken only from 0 to n - 1. Anything else, such as the INT_MIN of an anchor without
  // a slot, leaves the anchor where it was.
  const int n = SlotCount(*this);
  // The position in this list is the anchor index handed to SetAnchorSlot: 0 start, 1 mid, 2
  // extra. The end is handled apart because its entry may hold a number instead of a slot.
  const char* xKeys[] = {"TRENDLINE_XPOSSTART", "TRENDLINE_XPOSMID", "TRENDLINE_XPOSEXTRA"};
  for (int k = 0; k < 3; ++k) {
    const int x = ReadInt(m, xKeys[k]);
    if (x >= 0 && x < n) SetAnchorSlot(*this, k, x);
  }
  const int xEnd = ReadInt(m, "TRENDLINE_XPOSEND");
  if (HasNoTimeAxis(*this)) {
    // Here the entry is the plain number that SetParamForProperty wrote, so the slot range does
    // not apply.
    m_timetXEnd = xEnd;
  } else if (xEnd >= 0 && xEnd < n) {
    // The end now lies on an existing slot, so its time and tick index describe it and the right
    // index goes back to 0.
    m_nBTRightIndexEnd = 0;
    m_timetXEnd = m_pMainProp->m_vtXAxisTime[static_cast<size_t>(xEnd)];
    m_nTickIndexEnd = m_pMainProp->GetSameTimeCount(xEnd);
  }
  m_bIsUseStartTime = ReadInt(m, "TRENDLINE_ISUSESTARTTIME");
  m_bIsUseMidTime = ReadInt(m, "TRENDLINE_ISUSEMIDTIME");
  m_bIsUseExtraTime = ReadInt(m, "TRENDLINE_ISUSEEXTRATIME");
  m_bIsUseEndTime = ReadInt(m, "TRENDLINE_ISUSEENDTIME");
  m_bIsUseStartValue = ReadInt(m, "TRENDLINE_ISUSESTARTVALUE");
  m_bIsUseMidValue = ReadInt(m, "TRENDLINE_ISUSEMIDVALUE");
  m_bIsUseExtraValue = ReadInt(m, "TRENDLINE_ISUSEEXTRAVALUE");
  m_bIsUseEndValue = ReadInt(m, "TRENDLINE_ISUSEENDVALUE");
  m_nValueIndex = ReadInt(m, "TRENDLINE_VALUEINDEX");
  m_dCalcuParam = ReadDbl(m, "TRENDLINE_CALCUPARAM");
  m_nCalcuIndex = ReadInt(m, "TRENDLINE_CALCUINDEX");
  m_bIsShowDegree = ReadInt(m, "TRENDLINE_ISSHOWDEGREE");
  const FontKeys k = FontKeysOf(m_nToolType);
  // The default font is set first and then copied, so m_fontDefault and m_font agree in all six
  // fields afterwards.
  m_fontDefault.m_strFaceName = m[k.name].c_str();
  m_fontDefault.m_nPointSize = ReadInt(m, k.size);
  m_fontDefault.m_crColor = static_cast<COLORREF>(ReadInt(m, k.color));
  m_fontDefault.m_bBold = ReadInt(m, k.bold);
  m_fontDefault.m_bItalic = ReadInt(m, k.italic);
  m_fontDefault.m_bUnderline = ReadInt(m, k.underline);
  CopyDefaultFont(*this);
  m_bAlertEnable = ReadInt(m, "TRENDLINE_ALERTENABLE");
  m_bAlertEveryTick = ReadInt(m, "TRENDLINE_ALERTAVERYTICK");
  m_bAlertAudioNotify = ReadInt(m, "TRENDLINE_ALERTAUDIONOTIFY");
  m_bAlertVisualNotify = ReadInt(m, "TRENDLINE_ALERTVISUALNOTIFY");
  m_bAlertVisualPopup = ReadInt(m, "TRENDLINE_ALERTVISUALPOPUP");
  m_bAlertHitInvalid = ReadInt(m, "TRENDLINE_ALERTHITINVALID");
  m_strAlertAudioFile = m["TRENDLINE_ALERTAUDIOFILE"].c_str();
}

// Loads the defaults of the tool type from the chart profile. It uses no map and needs no main
// property. What the profile lacks keeps the value the member already has, so the constructor's
// settings remain as a fallback. The use flags and the tool type must be set before the call,
// since they decide what is read and from which section.
void CQNToolBase::InitProperty() {
  const std::string section = Section(m_nToolType);
  auto text = [&](const char* key) { return GetChartProfileString(section, key); };
  // A value is taken only when the profile holds a text for it.
  auto number = [&](const char* key, auto& member) { ProfileNumber(section, key, member); };
  // Only types 106 and 120 have a font in the profile; SaveProperty writes one for the same two.
  if (StringFontKeys(m_nToolType)) {
    const std::string face = text("TRENDSTRING_FONTNAME");
    // An empty text counts as no entry and must not wipe the face name.
    if (!face.empty()) m_fontDefault.m_strFaceName = face.c_str();
    number("TRENDSTRING_FONTISBOLD", m_fontDefault.m_bBold);
    number("TRENDSTRING_FONTISITALIC", m_fontDefault.m_bItalic);
    number("TRENDSTRING_FONTISUNDERLINE", m_fontDefault.m_bUnderline);
    number("TRENDSTRING_FONTSIZE", m_fontDefault.m_nPointSize);
    number("TRENDSTRING_FONTCOLOR", m_fontDefault.m_crColor);
  }
  // An option the tool does not offer is not read, though SaveProperty writes its key for every
  // type. The price label, for example, skips both extensions.
  if (m_bIsUsePointData) number("TRENDLINE_ISSHOWPOINTDATA", m_bIsShowPointData);
  if (m_bIsUseDegree) number("TRENDLINE_ISSHOWDEGREE", m_bIsShowDegree);
  number("TRENDLINE_ISMAGNET", m_bIsMagnet);
  if (m_bIsUseLeftExtend) number("TRENDLINE_ISLEFTEXTEND", m_bIsLeftExtend);
  if (m_bIsUseRightExtend) number("TRENDLINE_ISRIGHTEXTEND", m_bIsRightExtend);
  number("TRENDLINE_WIDTH", m_nWidth);
  number("TRENDLINE_STYLE", m_nStyle);
  number("TRENDLINE_OUTLINECOLOR", m_crOutline);
  number("TRENDLINE_ISBACKGROUND", m_bIsBackground);
  number("TRENDLINE_ISOUTLINE", m_bIsOutline);
  number("TRENDLINE_ISSHOWPOSLINE", m_bIsShowPosLine);
  number("TRENDLINE_INCOLOR", m_crIn);
  number("TRENDLINE_ALERTENABLE", m_bAlertEnable);
  number("TRENDLINE_ALERTAVERYTICK", m_bAlertEveryTick);
  number("TRENDLINE_ALERTAUDIONOTIFY", m_bAlertAudioNotify);
  number("TRENDLINE_ALERTVISUALNOTIFY", m_bAlertVisualNotify);
  number("TRENDLINE_ALERTVISUALPOPUP", m_bAlertVisualPopup);
  number("TRENDLINE_ALERTHITINVALID", m_bAlertHitInvalid);
  const std::string audio = text("TRENDLINE_ALERTAUDIOFILE");
  if (!audio.empty()) m_strAlertAudioFile = audio.c_str();
  // Runs for every type, also when no font was read, and so replaces the font in m_font. Settings
  // from SetPropertyText must be applied after this call, or their font is lost.
  CopyDefaultFont(*this);
}

// Stores the settings as defaults for the tool type. The values come from the parameter map and
// not from the members, so the map must already hold this tool's data.
void CQNToolBase::SaveProperty() {
  if (!m_pMainProp) return;
  ParamMap& m = m_pMainProp->m_mapParam;
  const std::string section = Section(m_nToolType);
  // A key missing from the map is written as an empty text, which InitProperty treats as no entry.
  auto write = [&](const char* key) { WriteChartProfileString(section, key, m[key]); };
  if (StringFontKeys(m_nToolType))
    for (const char* key : {"TRENDSTRING_FONTNAME", "TRENDSTRING_FONTISBOLD", "TRENDSTRING_FONTISITALIC",
                            "TRENDSTRING_FONTISUNDERLINE", "TRENDSTRING_FONTSIZE", "TRENDSTRING_FONTCOLOR"})
      write(key);
  // Anchors, texts and levels are left out: they belong to a single drawing and not to the
  // defaults of its kind.
  for (const char* key : {"TRENDLINE_ISSHOWPOINTDATA", "TRENDLINE_ISSHOWDEGREE", "TRENDLINE_ISMAGNET",
                          "TRENDLINE_ISLEFTEXTEND", "TRENDLINE_ISRIGHTEXTEND", "TRENDLINE_WIDTH", "TRENDLINE_STYLE",
                          "TRENDLINE_OUTLINECOLOR", "TRENDLINE_ISBACKGROUND", "TRENDLINE_ISOUTLINE",
                          "TRENDLINE_ISSHOWPOSLINE", "TRENDLINE_INCOLOR"})
    write(key);
}

// ---- settings text ----

CString CQNToolBase::FormatIntItem(int key, int value) {
  CString s;
  // Key and value both end with the separator, so items can be joined without further glue and
  // split again in pairs.
  s.Format("%d%s%d%s", key, kSep, value, kSep);
  return s;
}

CString CQNToolBase::FormatLongItem(int key, long value) {
  CString s;
  // "%ld" must match the long argument, as Format cannot check the types it is given.
  s.Format("%d%s%ld%s", key, kSep, value, kSep);
  return s;
}

CString CQNToolBase::FormatDoubleItem(int key, double value) {
  CString s;
  // Six decimals, as in Dbl; smaller digits do not survive the settings text.
  s.Format("%d%s%f%s", key, kSep, value, kSep);
  return s;
}

CString CQNToolBase::FormatStringItem(int key, const CString& value) {
  CString s;
  s.Format("%d%s%s%s", key, kSep, value.GetString(), kSep);
  return s;
}

// Writes the tool as a row of key and value pairs for SetPropertyText. The order of the items is
// free, since each carries its key, but a key must keep its meaning on both sides: a new setting
// needs a line here and a branch there.
CString CQNToolBase::GetPropertyText() {
  CString s;
  s += FormatIntItem(0, m_nToolID);
  s += FormatIntItem(1, m_nToolType);
  s += FormatIntItem(2, m_nFigureType);
  s += FormatStringItem(3, m_strText);
  s += FormatIntItem(4, m_bIsShowPointData);
  s += FormatIntItem(9, m_bIsMagnet);
  s += FormatIntItem(7, m_bIsShowName);
  s += FormatIntItem(8, m_bIsShowDegree);
  s += FormatIntItem(5, m_bIsLeftExtend);
  s += FormatIntItem(6, m_bIsRightExtend);
  for (int key : {150, 151, 152, 153, 154, 155}) {
    // The order follows the keys: 152 picks flags[2], the audio notification, as case 152 does in
    // SetPropertyText.
    const BOOL flags[] = {m_bAlertEnable,       m_bAlertEveryTick,   m_bAlertAudioNotify,
                          m_bAlertVisualNotify, m_bAlertVisualPopup, m_bAlertHitInvalid};
    s += FormatIntItem(key, flags[key - 150]);
  }
  // Anchor k owns the keys 20 + 2k (time), 21 + 2k (value), 28 + k (tick) and 32 + k (right). For
  // k = 1 these are 22, 23, 29 and 33.
  for (int k = 0; k < 4; ++k) {
    AnchorRef a = Anchor(*this, k);
    // Parts the tool does not use are left out, and reading then leaves those members unchanged.
    if (a.useTime) {
      s += FormatLongItem(20 + 2 * k, static_cast<long>(a.time));
      s += FormatIntItem(28 + k, a.tick);
      s += FormatIntItem(32 + k, a.right);
    }
    if (a.useValue) s += FormatDoubleItem(21 + 2 * k, a.value);
  }
  s += FormatIntItem(40, m_nToolParam);
  s += FormatIntItem(41, m_bIsDerivedMode);
  s += FormatIntItem(42, m_nPriceStyle);
  s += FormatIntItem(43, m_nValueIndex);
  s += FormatDoubleItem(44, m_dCalcuParam);
  s += FormatIntItem(45, m_nCalcuIndex);
  // The font in use is stored, not m_fontDefault.
  s += FormatStringItem(60, m_font.m_strFaceName);
  s += FormatIntItem(61, m_font.m_nPointSize);
  s += FormatIntItem(62, m_font.m_bBold);
  s += FormatIntItem(63, m_font.m_bItalic);
  s += FormatIntItem(64, m_font.m_bUnderline);
  s += FormatIntItem(65, static_cast<int>(m_font.m_crColor));
  s += FormatIntItem(80, m_nAlliotWaveType);
  s += FormatIntItem(81, m_nAlliot5UpType);
  s += FormatIntItem(82, m_nAutoConvPrevCnt);
  s += FormatIntItem(83, m_nAutoConvNextCnt);
  s += FormatIntItem(100, m_bIsOutline);
  s += FormatIntItem(107, m_bIsShowPosLine);
  s += FormatIntItem(101, m_bIsBackground);
  s += FormatIntItem(102, m_nWidth);
  s += FormatIntItem(103, m_nFigureSize);
  s += FormatIntItem(104, m_nStyle);
  s += FormatIntItem(105, static_cast<int>(m_crOutline));
  s += FormatIntItem(106, static_cast<int>(m_crIn));
  s += FormatIntItem(120, m_bIsApplyAllArea);
  s += FormatIntItem(121, m_nSelectedInterval);
  s += FormatIntItem(122, m_nIntervalParam);
  s += FormatIntItem(271, m_nAlertLineLimit);
  s += FormatLongItem(272, m_lExtraParam);
  s += FormatIntItem(273, m_nMarkSize);
  // Keys and indices do not run in step here: 142, 143 and 144 stand for the elements 4, 5 and 0.
  // SetPropertyText repeats this mapping.
  s += FormatIntItem(140, m_nLevelParam1);
  s += FormatIntItem(141, m_nLevelParam2);
  s += FormatIntItem(142, m_anRateParam[4]);
  s += FormatIntItem(143, m_anRateParam[5]);
  s += FormatIntItem(144, m_anRateParam[0]);
  // Seven entries for each fixed array, with the index in the last digit of the key; the ranges in
  // SetPropertyText end at 6 to match.
  for (int i = 0; i < 7; ++i) s += FormatIntItem(500 + i, m_anSet500[i]);
  for (int i = 0; i < 7; ++i) s += FormatIntItem(600 + i, m_anSet600[i]);
  for (int i = 0; i < 7; ++i) s += FormatIntItem(700 + i, m_anSet700[i]);
  for (int i = 0; i < 7; ++i) s += FormatIntItem(800 + i, m_anSet800[i]);
  for (int i = 0; i < 7; ++i) s += FormatDoubleItem(900 + i, m_adSet900[i]);
  // Each level spreads over four ranges: level 2 has its colour under 1002, its width under 1102,
  // its show flag under 1202 and its rate under 1302.
  for (size_t i = 0; i < m_vRateLine.size(); ++i) {
    const QNRateLine& level = m_vRateLine[i];
    const int n = static_cast<int>(i);
    s += FormatIntItem(1000 + n, static_cast<int>(level.m_crColor));
    s += FormatIntItem(1100 + n, level.m_nWidth);
    s += FormatIntItem(1200 + n, level.m_bShow);
    s += FormatDoubleItem(1300 + n, level.m_dRate);
  }
  s += FormatStringItem(156, m_strAlertAudioFile);
  return s;
}

// Reads the pairs one by one and sets the member that belongs to each key. Members whose key does
// not occur keep their value, so a shorter text is applied on top of the present state.
void CQNToolBase::SetPropertyText(CString text) {
  std::string rest = text.GetString();
  while (true) {
    // Each call takes the next piece off rest, so two calls make one pair.
    const std::string keyText = ExtractToken(rest, kSep);
    // An empty key ends the reading, which is also how the end of the text shows. An empty value
    // does not: it simply clears a string such as m_strText.
    if (keyText.empty()) break;
    const std::string value = ExtractToken(rest, kSep);
    const int key = std::atoi(keyText.c_str());
    // The value is read as a whole number and as a double up front, and each branch takes the form
    // it needs. Text that is no number gives 0 in both.
    const int i = std::atoi(value.c_str());
    const double d = std::atof(value.c_str());
    // Keys of the fixed arrays and of the level set address an entry by
    // their last digits; one beyond them is ignored.
    const int levels = static_cast<int>(m_vRateLine.size());
    // The ranges are tested before the single keys; a key in none of them goes on to the switch.
    if (key >= 500 && key <= 506) {
      m_anSet500[key - 500] = i;
    } else if (key >= 600 && key <= 606) {
      m_anSet600[key - 600] = i;
    } else if (key >= 700 && key <= 706) {
      m_anSet700[key - 700] = i;
    } else if (key >= 800 && key <= 806) {
      m_anSet800[key - 800] = i;
    } else if (key >= 900 && key <= 906) {
      m_adSet900[key - 900] = d;
    } else if (key >= 1000 && key < 1000 + levels && key < 1100) {
      // The text cannot add levels: m_vRateLine must have its size before the call. With five
      // levels 1004 is taken and 1005 ignored. The limit at the next hundred keeps one range from
      // running into the next.
      m_vRateLine[static_cast<size_t>(key - 1000)].m_crColor = static_cast<COLORREF>(i);
    } else if (key >= 1100 && key < 1100 + levels && key < 1200) {
      m_vRateLine[static_cast<size_t>(key - 1100)].m_nWidth = i;
    } else if (key >= 1200 && key < 1200 + levels && key < 1300) {
      m_vRateLine[static_cast<size_t>(key - 1200)].m_bShow = i;
    } else if (key >= 1300 && key < 1300 + levels && key < 1400) {
      m_vRateLine[static_cast<size_t>(key - 1300)].m_dRate = d;
    } else if (key >= 20 && key <= 35) {
      // Turns the key back into the anchor index: 23 gives (23 - 20) / 2 = 1, 30 gives 2 and 35
      // gives 3.
      const int which = key < 28 ? (key - 20) / 2 : key < 32 ? key - 28 : key - 32;
      AnchorRef a = Anchor(*this, which);
      // Below 28 an even key is a time and an odd one a value, so 22 and 23 are the time and value
      // of anchor 1.
      if (key < 28 && (key - 20) % 2 == 0) a.time = static_cast<time_t>(std::atol(value.c_str()));
      else if (key < 28) a.value = d;
      else if (key < 32) a.tick = i;
      else a.right = i;
    } else {
      switch (key) {
        case 0: m_nToolID = i; break;
        // The type also selects the font keys and the profile section, so later calls of the
        // property functions follow the value read here.
        case 1: m_nToolType = i; break;
        case 2: m_nFigureType = i; break;
        case 3: m_strText = value.c_str(); break;
        case 4: m_bIsShowPointData = i; break;
        case 5: m_bIsLeftExtend = i; break;
        case 6: m_bIsRightExtend = i; break;
        case 7: m_bIsShowName = i; break;
        case 8: m_bIsShowDegree = i; break;
        case 9: m_bIsMagnet = i; break;
        case 40: m_nToolParam = i; break;
        case 41: m_bIsDerivedMode = i; break;
        case 42: m_nPriceStyle = i; break;
        case 43: m_nValueIndex = i; break;
        case 44: m_dCalcuParam = d; break;
        case 45: m_nCalcuIndex = i; break;
        // Sets m_font directly and leaves m_fontDefault alone, so a later CopyDefaultFont would
        // undo it.
        case 60: m_font.m_strFaceName = value.c_str(); break;
        case 61: m_font.m_nPointSize = i; break;
        case 62: m_font.m_bBold = i; break;
        case 63: m_font.m_bItalic = i; break;
        case 64: m_font.m_bUnderline = i; break;
        case 65: m_font.m_crColor = static_cast<COLORREF>(i); break;
        case 80: m_nAlliotWaveType = i; break;
        case 81: m_nAlliot5UpType = i; break;
        case 82: m_nAutoConvPrevCnt = i; break;
        case 83: m_nAutoConvNextCnt = i; break;
        case 100: m_bIsOutline = i; break;
        case 101: m_bIsBackground = i; break;
        case 102: m_nWidth = i; break;
        case 103: m_nFigureSize = i; break;
        case 104: m_nStyle = i; break;
        case 105: m_crOutline = static_cast<COLORREF>(i); break;
        case 106: m_crIn = static_cast<COLORREF>(i); break;
        case 107: m_bIsShowPosLine = i; break;
        case 120: m_bIsApplyAllArea = i; break;
        case 121: m_nSelectedInterval = i; break;
        case 122: m_nIntervalParam = i; break;
        case 140: m_nLevelParam1 = i; break;
        case 141: m_nLevelParam2 = i; break;
        // The same uneven mapping as in GetPropertyText: 142 to 144 go to the elements 4, 5 and 0.
        case 142: m_anRateParam[4] = i; break;
        case 143: m_anRateParam[5] = i; break;
        case 144: m_anRateParam[0] = i; break;
        case 150: m_bAlertEnable = i; break;
        case 151: m_bAlertEveryTick = i; break;
        case 152: m_bAlertAudioNotify = i; break;
        case 153: m_bAlertVisualNotify = i; break;
        case 154: m_bAlertVisualPopup = i; break;
        case 155: m_bAlertHitInvalid = i; break;
        case 156: m_strAlertAudioFile = value.c_str(); break;
        case 271: m_nAlertLineLimit = i; break;
        case 272: m_lExtraParam = std::atol(value.c_str()); break;
        case 273: m_nMarkSize = i; break;
        default: break;  // not a key of the settings text
      }
    }
  }
}

namespace qntool {

// Copies the six fields that the property keys cover, one by one, so anything else m_font may hold
// stays untouched. LoadPropertyFromParam and InitProperty call it as soon as m_fontDefault is
// complete.
void CopyDefaultFont(CQNToolBase& t) {
  t.m_font.m_strFaceName = t.m_fontDefault.m_strFaceName;
  t.m_font.m_nPointSize = t.m_fontDefault.m_nPointSize;
  t.m_font.m_crColor = t.m_fontDefault.m_crColor;
  t.m_font.m_bBold = t.m_fontDefault.m_bBold;
  t.m_font.m_bItalic = t.m_fontDefault.m_bItalic;
  t.m_font.m_bUnderline = t.m_fontDefault.m_bUnderline;
}

}  // namespace qntool
