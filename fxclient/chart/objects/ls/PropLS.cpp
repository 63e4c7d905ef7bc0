// The line-study property object: a pen always, the fill, extend, flag,
// sequence and font records only where a study makes them.
#include <strings.h>

#include "LineStudy.h"
#include "SaveText.h"
#include "XmlPack.h"

CPropLS::CPropLS() { m_stPen.clr = 255; }

// The object owns its five optional records. Deleting one that was never added does nothing, since
// delete accepts null.
CPropLS::~CPropLS() {
  delete m_pFill;
  delete m_pExtend;
  delete m_pFlag;
  delete m_pFont;
  delete m_pSeq;
}

// The defaults are set only when the record is first made. A later call returns the existing
// record with its values untouched, so loading and copying code can call it freely.
_ST_FILLSTYLE* CPropLS::AddFill() {
  if (!m_pFill) {
    m_pFill = new _ST_FILLSTYLE;
    m_pFill->valid = 1;
    m_pFill->clr = 0xFFFFFF;
    m_pFill->alpha = 110.0;
  }
  return m_pFill;
}

_ST_EXTEND_STYLE* CPropLS::AddExtend() {
  if (!m_pExtend) m_pExtend = new _ST_EXTEND_STYLE;
  return m_pExtend;
}

_ST_FLAGSTYLE* CPropLS::AddFlag() {
  if (!m_pFlag) m_pFlag = new _ST_FLAGSTYLE;
  return m_pFlag;
}

_ST_SEQ_STYLE* CPropLS::AddSequence() {
  if (!m_pSeq) m_pSeq = new _ST_SEQ_STYLE;
  return m_pSeq;
}

_ST_FONTSTYLE* CPropLS::AddFont() {
  if (!m_pFont) m_pFont = new _ST_FONTSTYLE;
  return m_pFont;
}

// Sections are nested one tab deeper than PROP. Their order does not matter to LoadUserData, which
// finds each by its tag.
std::string CPropLS::GetSaveData(void* gate, int indent) {
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  std::string text = tabs + GetSecStartStr("PROP") + ">\n";
  text += GetSaveDataPS(gate, indent + 1);
  text += GetSaveDataFS(gate, indent + 1);
  text += GetSaveDataGS(gate, indent + 1);
  text += GetSaveDataES(gate, indent + 1);
  text += GetSaveDataSS(gate, indent + 1);
  text += GetSaveDataOS(gate, indent + 1);
  text += GetSaveDataCVP(gate, indent + 1);
  text += GetSaveDataPU(gate, indent + 1);
  text += GetSaveDataSP(gate, indent + 1);
  return text + tabs + GetSecEndStr("PROP");
}

void CPropLS::LoadUserData(void* node) {
  auto* prop = static_cast<CXmlNode*>(node);
  if (!prop) return;
  using Reader = void (CPropObj::*)(void*);
  // Pairs each tag with its reader. A new section needs a row here as well as a call in
  // GetSaveData, or it is saved but never read.
  static const struct {
    const char* tag;
    Reader read;
  } kReaders[] = {
      {"BARSTYLE", &CPropObj::LoadUserDataBS},    {"PENSTYLE", &CPropObj::LoadUserDataPS},
      {"CALCVALPOS", &CPropObj::LoadUserDataCVP}, {"POWERUNIT", &CPropObj::LoadUserDataPU},
      {"FILLSTYLE", &CPropObj::LoadUserDataFS},   {"FONTSTYLE", &CPropObj::LoadUserDataOS},
      {"FLAGSTYLE", &CPropObj::LoadUserDataGS},   {"SEQUENCE", &CPropObj::LoadUserDataSS},
      {"EXTENDSTYLE", &CPropObj::LoadUserDataES}, {"SIZEPROP", &CPropObj::LoadUserDataSP},
  };
  for (CXmlNode* child = prop->GetChildNode(); child; child = child->GetNextNode())
    for (const auto& reader : kReaders)
      if (strcasecmp(child->GetTagName().c_str(), reader.tag) == 0) {
        (this->*reader.read)(child);
        // Ends only the search through the table; the next child is still read. A child whose tag
        // has no row is skipped.
        break;
      }
}

// Copies the records' contents, never the pointers: two objects sharing a record would both delete
// it. The Add calls create whatever the target lacks.
CPropLS& CPropLS::operator=(const CPropLS& other) {
  if (this == &other) return *this;
  m_nCalcValPos = other.m_nCalcValPos;
  m_nPowerUnit = other.m_nPowerUnit;
  m_stPen = other.m_stPen;
  m_nSize = other.m_nSize;
  // A record the source lacks leaves the target's as it is.
  if (other.m_pFill) *AddFill() = *other.m_pFill;
  if (other.m_pExtend) *AddExtend() = *other.m_pExtend;
  if (other.m_pFlag) *AddFlag() = *other.m_pFlag;
  if (other.m_pFont) *AddFont() = *other.m_pFont;
  if (other.m_pSeq) *AddSequence() = *other.m_pSeq;
  return *this;
}
