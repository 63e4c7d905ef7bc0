/*
 * Saves and restores the property groups of a chart object as XML elements, and manages the font
 * and axis data that those properties own. A save method asks a getter for one style struct and
 * turns it into one element through Group; the load method of the same suffix asks the same getter
 * and overwrites the fields whose attributes are there. A null from the getter means the object
 * lacks that group, so nothing is written or read. The attribute names form the contract between
 * the two halves and have to change in both.
 */
#include "PropObj.h"

#include <cstring>

#include "GuiFont.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/mfc/dc.h"

// ---- _ST_FONTSTYLE ----

_ST_FONTSTYLE::_ST_FONTSTYLE(const _ST_FONTSTYLE& other) : clr(other.clr) {
  // A source without a font passes on only its colour. Otherwise the copy builds a CFont of its
  // own from the LOGFONT, because two owners of one CFont would both delete it in their
  // destructors.
  if (!other.font) return;
  LOGFONT lf{};
  other.font->GetLogFont(&lf);
  SetFont(&lf);
}

_ST_FONTSTYLE& _ST_FONTSTYLE::operator=(const _ST_FONTSTYLE& other) {
  if (this == &other) return *this;
  clr = other.clr;
  // The target gives up its own font too, so that it ends up without one like the source.
  if (!other.font) {
    delete font;
    font = nullptr;
    return *this;
  }
  LOGFONT lf{};
  other.font->GetLogFont(&lf);
  SetFont(&lf);
  return *this;
}

_ST_FONTSTYLE::~_ST_FONTSTYLE() { delete font; }

// Replaces the owned font; a null argument selects the default GUI font. The old font is deleted
// before the new one is made, so after a failed creation font stays null. GetSaveDataOS and the
// copy code test for that state.
void _ST_FONTSTYLE::SetFont(const LOGFONT* from) {
  delete font;
  font = nullptr;
  LOGFONT lf{};
  if (from) {
    lf = *from;
  } else {
    lf = kvc::DefaultGuiLogFont();
  }
  auto* made = new CFont;
  if (!made->CreateFontIndirect(&lf)) {
    delete made;
    return;
  }
  font = made;
}

// ---- group layout ----

namespace {

// The group element: indent tabs, "<" tag TAB, each attribute on a line of
// its own one tab deeper, "/>" CR LF.
class Group {
 public:
  // A negative indent counts as 0. With tag PENSTYLE and indent 1 the text starts with one tab and
  // the tag, and each attribute then begins on a new line after two tabs.
  Group(const char* tag, int indent)
      : tabs_(indent > 0 ? indent : 0, '\t'), prefix_("\r\n" + tabs_ + '\t'), text_(tabs_ + GetSecStartStr(tag)) {}
  // Returning the group lets the calls be chained; the attributes appear in the file in the order
  // of the calls.
  Group& Int(const char* key, int value) {
    text_ += GetPropStr(prefix_, key, value);
    return *this;
  }
  Group& Colour(const char* key, DWORD value) {
    text_ += GetPropClr(prefix_, key, value);
    return *this;
  }
  Group& Real(const char* key, double value, int decimals) {
    text_ += GetPropStr(prefix_, key, value, decimals);
    return *this;
  }
  Group& Text(const char* key, const std::string& value) {
    text_ += GetPropStr(prefix_, key, value);
    return *this;
  }
  // Closes the element in the returned copy only; text_ itself stays open.
  std::string End() { return text_ + GetSecEndStr(); }

 private:
  // Members are initialised in the order declared here. prefix_ and text_ are both built from
  // tabs_, so tabs_ has to stay first.
  std::string tabs_;
  std::string prefix_;
  std::string text_;
};

// The cast checks nothing: the void pointer handed to the load methods must really point to a
// CXmlNode.
CXmlNode* Node(void* node) { return static_cast<CXmlNode*>(node); }

// Reads `key` into `field` when the attribute is present and not empty.
template <class T>
void Read(CXmlNode* node, const char* key, T& field) {
  // The type of the field picks the GetTransData overload and so the way the text is parsed: an
  // int also takes the words true and false, a DWORD is read as a colour, a double goes through
  // atof. Changing a field's type in its struct therefore changes which texts it accepts.
  GetTransData(field, node->GetParam(key));
}

// Serves the groups that consist of one int, which is stored under the attribute name "value" that
// ReadSingleValue looks for.
std::string SingleValue(const char* tag, int* value, int indent) {
  if (!value) return {};
  return Group(tag, indent).Int("value", *value).End();
}

void ReadSingleValue(void* node, int* value) {
  if (node && value) Read(Node(node), "value", *value);
}

}  // namespace

CPropObj::~CPropObj() = default;

std::string CPropObj::GetSaveDataSP(void*, int indent) { return SingleValue("SIZEPROP", GetSizeProp(), indent); }
std::string CPropObj::GetSaveDataCVP(void*, int indent) {
  return SingleValue("CALCVALPOS", GetCalcValPos(), indent);
}
std::string CPropObj::GetSaveDataPU(void*, int indent) { return SingleValue("POWERUNIT", GetPowerUnit(), indent); }
// The single style travels as attributes of the subclass's own element.
std::string CPropObj::GetSaveDataLS(void*, int) { return {}; }

std::string CPropObj::GetSaveDataBS(void*, int indent) {
  const _ST_BARSTYLE* bs = GetBarStyle();
  if (!bs) return {};
  return Group("BARSTYLE", indent)
      .Colour("bs_clrUL", bs->clrUL)
      .Colour("bs_clrUBG", bs->clrUBG)
      .Colour("bs_clrDL", bs->clrDL)
      .Colour("bs_clrDBG", bs->clrDBG)
      .Int("bs_pstyle", bs->pstyle)
      .Int("bs_pweight", bs->pweight)
      .Int("bs_useDBG", bs->useDBG)
      .Int("bs_useUBG", bs->useUBG)
      .End();
}

std::string CPropObj::GetSaveDataPS(void*, int indent) {
  const _ST_PENSTYLE* ps = GetPenStyle();
  if (!ps) return {};
  return Group("PENSTYLE", indent).Int("style", ps->style).Int("weight", ps->weight).Colour("clr", ps->clr).End();
}

// fill and clr go out only when valid is set; otherwise the element has no attributes.
// LoadUserDataFS tests the same flag on the struct it fills.
std::string CPropObj::GetSaveDataFS(void*, int indent) {
  const _ST_FILLSTYLE* fs = GetFillStyle();
  if (!fs) return {};
  Group group("FILLSTYLE", indent);
  if (fs->valid) group.Int("fill", fs->fill).Colour("clr", fs->clr);
  return group.End();
}

std::string CPropObj::GetSaveDataSS(void*, int indent) {
  const _ST_SEQ_STYLE* ss = GetSequence();
  if (!ss) return {};
  Group group("SEQUENCE", indent);
  if (ss->showValid && ss->show) group.Int("show_u", 1);
  return group.End();
}

std::string CPropObj::GetSaveDataOS(void*, int indent) {
  const _ST_FONTSTYLE* os = GetFontStyle();
  if (!os || !os->font) return {};
  LOGFONT lf{};
  os->font->GetLogFont(&lf);
  // lfFaceName is a fixed array, so strnlen limits the string to the array even if no terminator
  // is found in it.
  return Group("FONTSTYLE", indent)
      .Colour("clr", os->clr)
      .Int("lfHeight", lf.lfHeight)
      .Int("lfWidth", lf.lfWidth)
      .Int("lfEscapement", lf.lfEscapement)
      .Int("lfOrientation", lf.lfOrientation)
      .Int("lfWeight", lf.lfWeight)
      .Int("lfItalic", lf.lfItalic)
      .Int("lfUnderline", lf.lfUnderline)
      .Int("lfStrikeOut", lf.lfStrikeOut)
      .Int("lfCharSet", lf.lfCharSet)
      .Int("lfOutPrecision", lf.lfOutPrecision)
      .Int("lfClipPrecision", lf.lfClipPrecision)
      .Int("lfQuality", lf.lfQuality)
      .Int("lfPitchAndFamily", lf.lfPitchAndFamily)
      .Text("lfFaceName", std::string(lf.lfFaceName, ::strnlen(lf.lfFaceName, sizeof lf.lfFaceName)))
      .End();
}

// Each field has its own valid flag and is written only when that is set. A field set to 0 can
// thus be told in the file from one that was not set at all.
std::string CPropObj::GetSaveDataES(void*, int indent) {
  const _ST_EXTEND_STYLE* es = GetExtendStyle();
  if (!es) return {};
  Group group("EXTENDSTYLE", indent);
  if (es->lextValid) group.Int("lext_u", es->lext);
  if (es->rextValid) group.Int("rext_u", es->rext);
  if (es->snapValid) group.Int("snap_u", es->snap);
  return group.End();
}

std::string CPropObj::GetSaveDataGS(void*, int indent) {
  const _ST_FLAGSTYLE* gs = GetFlagStyle();
  if (!gs) return {};
  Group group("FLAGSTYLE", indent);
  if (gs->globalValid) group.Int("global_u", gs->global);
  if (gs->anchorValid) group.Int("anchor_u", gs->anchor);
  if (gs->showValid) group.Int("show_u", gs->show);
  if (gs->uptextValid) group.Int("uptext_u", gs->uptext);
  return group.End();
}

std::string CPropObj::GetSaveDataLF(void*, int indent) { return SingleValue("USELOGFLAG", GetUseLogFlag(), indent); }
std::string CPropObj::GetSaveDataRF(void*, int indent) { return SingleValue("USEREVFLAG", GetUseRevFlag(), indent); }

// The limits are stored with two decimals, so a userMax of 1.2345 is written as 1.23 and loaded as
// 1.23.
std::string CPropObj::GetSaveDataUM(void*, int indent) {
  const _ST_MINMAX_VAL* um = GetUserMMVal();
  if (!um) return {};
  return Group("USERMINMAX", indent)
      .Int("userType", um->userType)
      .Real("userMax", um->userMax, 2)
      .Real("userMin", um->userMin, 2)
      .End();
}

void CPropObj::LoadUserDataSP(void* node) { ReadSingleValue(node, GetSizeProp()); }
void CPropObj::LoadUserDataCVP(void* node) { ReadSingleValue(node, GetCalcValPos()); }
void CPropObj::LoadUserDataPU(void* node) { ReadSingleValue(node, GetPowerUnit()); }

void CPropObj::LoadUserDataLS(void* node) {
  _ST_SINGLESTYLE* ls = GetSingleSty();
  if (!node || !ls) return;
  CXmlNode* n = Node(node);
  Read(n, "draw", ls->draw);
  Read(n, "style", ls->style);
  Read(n, "weight", ls->weight);
  Read(n, "clr", ls->clr);
  Read(n, "alpha", ls->alpha);
  // useSB is not read from the element: the value already in the struct decides whether the two
  // extra colours are looked up.
  if (!ls->useSB) return;
  Read(n, "clrSBUp", ls->clrSBUp);
  Read(n, "clrSBDn", ls->clrSBDn);
}

void CPropObj::LoadUserDataBS(void* node) {
  _ST_BARSTYLE* bs = GetBarStyle();
  if (!node || !bs) return;
  CXmlNode* n = Node(node);
  Read(n, "bs_clrUL", bs->clrUL);
  Read(n, "bs_clrUBG", bs->clrUBG);
  Read(n, "bs_clrDL", bs->clrDL);
  Read(n, "bs_clrDBG", bs->clrDBG);
  Read(n, "bs_pstyle", bs->pstyle);
  Read(n, "bs_pweight", bs->pweight);
  Read(n, "bs_useDBG", bs->useDBG);
  Read(n, "bs_useUBG", bs->useUBG);
}

void CPropObj::LoadUserDataPS(void* node) {
  _ST_PENSTYLE* ps = GetPenStyle();
  if (!node || !ps) return;
  Read(Node(node), "style", ps->style);
  Read(Node(node), "weight", ps->weight);
  Read(Node(node), "clr", ps->clr);
}

void CPropObj::LoadUserDataFS(void* node) {
  _ST_FILLSTYLE* fs = GetFillStyle();
  // Without valid the struct is left alone even when the element does carry the attributes.
  if (!node || !fs || !fs->valid) return;
  Read(Node(node), "fill", fs->fill);
  Read(Node(node), "clr", fs->clr);
}

void CPropObj::LoadUserDataSS(void* node) {
  _ST_SEQ_STYLE* ss = GetSequence();
  if (node && ss) Read(Node(node), "show_u", ss->show);
}

void CPropObj::LoadUserDataOS(void* node) {
  _ST_FONTSTYLE* os = GetFontStyle();
  if (!node || !os) return;
  CXmlNode* n = Node(node);
  // Fields missing from the element start from the current font.
  LOGFONT lf{};
  if (os->font) os->font->GetLogFont(&lf);
  // The byte fields go through an int, so "true" and "false" work for them as well. Starting from
  // the current field keeps it when the attribute is missing. The cast keeps the low byte, so 256
  // would become 0.
  const auto readByte = [&](const char* key, BYTE& field) {
    int v = field;
    Read(n, key, v);
    field = static_cast<BYTE>(v);
  };
  Read(n, "lfHeight", lf.lfHeight);
  Read(n, "lfWidth", lf.lfWidth);
  Read(n, "lfEscapement", lf.lfEscapement);
  Read(n, "lfOrientation", lf.lfOrientation);
  Read(n, "lfWeight", lf.lfWeight);
  readByte("lfItalic", lf.lfItalic);
  readByte("lfUnderline", lf.lfUnderline);
  readByte("lfStrikeOut", lf.lfStrikeOut);
  readByte("lfCharSet", lf.lfCharSet);
  readByte("lfOutPrecision", lf.lfOutPrecision);
  readByte("lfClipPrecision", lf.lfClipPrecision);
  readByte("lfQuality", lf.lfQuality);
  readByte("lfPitchAndFamily", lf.lfPitchAndFamily);
  const std::string face = n->GetParam("lfFaceName");
  if (!face.empty()) {
    // One byte is reserved for the terminator: with a 32-byte array at most 31 bytes of the name
    // are copied, and a longer name is cut.
    const size_t len = face.size() < sizeof lf.lfFaceName - 1 ? face.size() : sizeof lf.lfFaceName - 1;
    std::memcpy(lf.lfFaceName, face.data(), len);
    lf.lfFaceName[len] = '\0';
  }
  Read(n, "clr", os->clr);
  // A CFont is created whole from a LOGFONT, so this comes last, once all fields are gathered. If
  // there was no font before, fields missing from the element are 0 here.
  os->SetFont(&lf);
}

// Only the values are loaded; the valid flags that GetSaveDataES tests are not changed here.
void CPropObj::LoadUserDataES(void* node) {
  _ST_EXTEND_STYLE* es = GetExtendStyle();
  if (!node || !es) return;
  Read(Node(node), "lext_u", es->lext);
  Read(Node(node), "rext_u", es->rext);
  Read(Node(node), "snap_u", es->snap);
}

// As with the extend style, the valid flags stay as they are. CDOSeries::IsPlotVisible reads
// showValid together with show, so show counts only where showValid is set.
void CPropObj::LoadUserDataGS(void* node) {
  _ST_FLAGSTYLE* gs = GetFlagStyle();
  if (!node || !gs) return;
  Read(Node(node), "global_u", gs->global);
  Read(Node(node), "anchor_u", gs->anchor);
  Read(Node(node), "show_u", gs->show);
  Read(Node(node), "uptext_u", gs->uptext);
}

void CPropObj::LoadUserDataLF(void* node) { ReadSingleValue(node, GetUseLogFlag()); }
void CPropObj::LoadUserDataRF(void* node) { ReadSingleValue(node, GetUseRevFlag()); }

void CPropObj::LoadUserDataUM(void* node) {
  _ST_MINMAX_VAL* um = GetUserMMVal();
  if (!node || !um) return;
  Read(Node(node), "userType", um->userType);
  Read(Node(node), "userMax", um->userMax);
  Read(Node(node), "userMin", um->userMin);
}

// ---- CPropSeries ----

CPropSeries::~CPropSeries() { delete m_pAxisInfo; }

CPropSeries& CPropSeries::operator=(const CPropSeries& other) {
  if (this == &other) return *this;
  // The fields are copied one by one. A new field has to be added here by hand, or
  // CDOSeries::CopyProperty will leave it unchanged in the target.
  m_stUserMM = other.m_stUserMM;
  m_dHDiffUp = other.m_dHDiffUp;
  m_nReserved = other.m_nReserved;
  m_nRevFlag = other.m_nRevFlag;
  // A source without axis info leaves the target's own in place.
  if (!other.m_pAxisInfo) return *this;
  // The struct is allocated once and then overwritten by value, so this assignment never makes two
  // series share an object that both destructors would delete.
  if (!m_pAxisInfo) m_pAxisInfo = new _ST_AXIS_INFO{};
  *m_pAxisInfo = *other.m_pAxisInfo;
  return *this;
}
