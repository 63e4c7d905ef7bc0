/*
 * Loads the series engines named in a definition file and creates chart series through them. Load
 * opens each engine's module and parses its series file, and ParseSeries registers every usable
 * entry by kind and id; Find then serves the create calls from these maps. The same object holds
 * the word table that turns names such as "_CANDLE" into numbers, and it reads and writes the
 * users' series styles. One counted instance is shared through GetSCEMan and ReleaseSCEMan, and
 * the SF_ functions reach it through a reference of their own. A load must come before series can
 * be created.
 */
#include "SCEMan.h"

#include <strings.h>

#include <cstdlib>
#include <memory>

#include "ObjKinds.h"
#include "PathRules.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/loader.h"

namespace {

struct DecodeWord {
  const char* word;
  int value;
};

// All groups share one map, so each word must be unique while numbers repeat: "_CANDLE", "_FIX"
// and "_DASH" are all 1. The result means something only to a caller that knows which group it
// asked for.
constexpr DecodeWord kDecodeWords[] = {
    // series kinds
    {"_INDICATOR", 0}, {"_CANDLE", 1}, {"_SIGNAL", 2}, {"_STRATEGY", 3}, {"_NONTIME", 4}, {"_ACCUMVOL", 6},
    // unit keys
    {"_FIX", 1}, {"_SPE", 2},
    // plot kinds
    {"_PLOTLINE", 0}, {"_SIMPLEBAR", 1}, {"_CANDLEBAR", 2}, {"_NEWS", 3}, {"_ORDER", 4}, {"_KAGI", 5},
    {"_RENKO", 6}, {"_PNF", 7}, {"_TLB", 8}, {"_REVC", 9}, {"_SIDEBAR", 10},
    // line-plot, simple-bar and accumulated-volume styles
    {"_PL_LINE", 0}, {"_PL_STICK", 1}, {"_PL_POINT", 2}, {"_SB_STICK", 0}, {"_SB_BAR", 1}, {"_SB_FILL", 2},
    {"_AV_BAR", 0}, {"_AV_FILLBAR", 1}, {"_AV_LINE", 2},
    // non-time kinds
    {"_NT_REVC", 0}, {"_NT_TLB", 0}, {"_NT_KAGI", 0}, {"_NT_PNF", 0},
    // value types
    {"_SINT", 0}, {"_UINT", 1}, {"_SDBL", 2}, {"_UDBL", 3}, {"_S64I", 4}, {"_U64I", 5}, {"_CHAR", 6},
    {"_STR", 7}, {"_BOOL", 8}, {"_SSYM", 9}, {"_KEYVAL", 10},
    // placement
    {"_BASE_POS", 0}, {"_LEFT_SHARE", 1}, {"_RIGHT_SHARE", 2}, {"_LEFT_ADD", 3}, {"_RIGHT_ADD", 4},
    {"_BASE_SHARE", 5}, {"_NEW_PANEL", 6},
    // pen styles
    {"_SOLID", 0}, {"_DASH", 1}, {"_DOT", 2}, {"_DASHDOT", 3}, {"_DASHDOTDOT", 4}, {"_NULL", 5},
    // insert direction
    {"_INSDIR_DN", 0}, {"_INSDIR_UP", 1},
};

CSCEMan* g_pMan = nullptr;
int g_nManRefs = 0;

}  // namespace

CSCEMan::CSCEMan() : m_mapDecode(10) {
  // The table size has to be set while the map is still empty.
  m_mapDecode.InitHashTable(17);
  for (const DecodeWord& d : kDecodeWords) m_mapDecode.SetAt(d.word, d.value);
}

// The manager owns both the units and the entries in the maps. Entries point to their units, so
// neither may be used once this has begun.
CSCEMan::~CSCEMan() {
  for (INT_PTR i = 0; i < m_arrUnit.GetSize(); ++i) delete m_arrUnit[i];
  for (auto& map : m_mapById) {
    for (POSITION pos = map.GetStartPosition(); pos;) {
      int id = 0;
      _ST_SCE_SERIES* entry = nullptr;
      map.GetNextAssoc(pos, id, entry);
      delete entry;
    }
  }
}

// On an unknown word the caller's value is left alone, so a default set beforehand survives.
int CSCEMan::GetDecodeInfo(const char* word, int& value) const {
  int found = 0;
  if (!word || !m_mapDecode.Lookup(word, found)) return 0;
  value = found;
  return 1;
}

// Text of two or more characters starting with '_' is looked up and can fail; anything else is
// read as a number and reported as a success.
int CSCEMan::DecodeValue(const std::string& text, int* out) const {
  if (!out) return 0;
  if (text.size() > 1 && text[0] == '_') return GetDecodeInfo(text.c_str(), *out);
  GetTransData(*out, text);
  return 1;
}

int CSCEMan::Load(const std::string& base, const std::string& definition, const std::string& engineDir) {
  m_strBase = base.c_str();
  m_strEngineDir = engineDir.c_str();
  CXmlPack pack;
  pack.LoadXML(base + definition);
  CXmlNode* root = pack.GetRoot();
  // The root decides, not the result of LoadXML. From here on the call returns 1 even if no unit
  // could be kept.
  if (!root) return 0;
  for (CXmlNode* data = root->GetChildNode(); data; data = data->GetNextNode()) {
    if (::strcasecmp(data->GetTagName().c_str(), "DATA") != 0) continue;
    int key = -1;
    DecodeValue(data->GetParam("key"), &key);
    if (key != 1) continue;  // only _FIX units are served
    // Until it is released below, the unit belongs to this pointer, so each continue also closes
    // its module and frees its pack.
    auto unit = std::make_unique<CSCEFixUnit>(this);
    unit->m_nKey = key;
    unit->m_strDll = data->GetParam("dll").c_str();
    unit->m_hModule = platform::LoadModule(unit->m_strDll.GetString());
    if (!unit->m_hModule) continue;
    unit->m_strExec = data->GetParam("f_exec").c_str();
    unit->m_pfnCreate = reinterpret_cast<SCECreateFn>(platform::FindExport(unit->m_hModule, unit->m_strExec.GetString()));
    if (!unit->m_pfnCreate) continue;
    const std::string extra = data->GetParam("extra");
    // The file named by the definition must lie inside the engine folder; any other path drops the
    // unit.
    if (!kvc::IsPathInside(extra) || !unit->Load(base + engineDir + extra)) continue;
    CSCEUnit* kept = unit.release();
    m_arrUnit.Add(kept);
    // Runs after the manager has taken the unit, because the entries store a plain pointer to it.
    // The root is known to exist, since the unit's Load has checked it.
    static_cast<CSCEFixUnit*>(kept)->ParseSeries(static_cast<CSCEFixUnit*>(kept)->m_pPack->GetRoot()->GetChildNode());
  }
  return 1;
}

int CSCEMan::LoadEx(const std::string& base, const std::string& definition, const std::string& engineDir,
                    const std::string& usfDir, const std::string& usfExt) {
  // A second call after a successful load changes nothing, not even the user-style folder. A
  // failed load leaves the mark at 0, so it can be tried again.
  if (m_bLoaded) return 1;
  m_strUSFDir = usfDir.c_str();
  m_strUSFExt = usfExt.c_str();
  m_bLoaded = Load(base, definition, engineDir);
  return m_bLoaded;
}

// True means the map now owns the entry; false leaves it with the caller. The first entry for a
// kind and id wins, and later duplicates are refused.
bool CSCEMan::Register(int kind, _ST_SCE_SERIES* entry) {
  if (kind < 0 || kind >= kKinds || !entry) return false;
  _ST_SCE_SERIES* existing = nullptr;
  if (m_mapById[kind].Lookup(entry->nExtraId, existing)) return false;
  m_mapById[kind].SetAt(entry->nExtraId, entry);
  return true;
}

const _ST_SCE_SERIES* CSCEMan::Find(int kind, int id) const {
  // Ids below 0x10001 are not served: 0x10000 returns null, 0x10001 is looked up.
  if (kind < 0 || kind >= kKinds || id < 0x10001) return nullptr;
  _ST_SCE_SERIES* entry = nullptr;
  if (!m_mapById[kind].Lookup(id, entry) || !entry || !entry->pUnit || !entry->pUnit->m_pfnCreate) return nullptr;
  return entry;
}

int CSCEMan::FindUserStyle(CXmlPack* pack, int kind, int id, CXmlNode** out) const {
  if (!pack || !out) return 0;
  std::string key;
  if (!EC_GetUSFInfo(kind, id, &key)) return 0;
  if (!pack->LoadXML(std::string(m_strUSFDir.GetString()) + key + m_strUSFExt.GetString())) return 0;
  CXmlNode* root = pack->GetRoot();
  if (!root || ::strcasecmp(root->GetTagName().c_str(), "SERIES") != 0) return 0;
  // Starting at -1 makes an unknown type word fail the comparison below. The file must state the
  // very kind and id asked for, or it is ignored.
  int type = -1, extraId = -1;
  DecodeValue(root->GetParam("type"), &type);
  DecodeValue(root->GetParam("extra-id"), &extraId);
  if (type != kind || extraId != id) return 0;
  *out = root;
  return 1;
}

CDrawObj* CSCEMan::Create(int kind, int id, CXmlNode* node, const _ST_SCE_SERIES* entry) {
  // An engine's failure must not leave through the chart's exported calls.
  try {
    // The engine gets the registered name and the address of the decode table, which stays owned
    // by the manager.
    return entry->pUnit->m_pfnCreate(kind, id, entry->strName.GetString(), node, &m_mapDecode);
  } catch (...) {
    return nullptr;
  }
}

CDrawObj* CSCEMan::CreateSeries(int kind, int id, const char*) {
  const _ST_SCE_SERIES* entry = Find(kind, id);
  if (!entry) return nullptr;
  // The user's style is read for this call only: engines keep no pointer
  // into it.
  CXmlPack userStyle;
  CXmlNode* node = nullptr;
  // The user's element replaces the registered one as a whole; the two are not merged. userStyle
  // has to live until Create returns, since node may point into it.
  if (!FindUserStyle(&userStyle, kind, id, &node)) node = entry->pNode;
  return Create(kind, id, node, entry);
}

// Uses the caller's element, else the registered one. The user's style file is not consulted here,
// so a saved chart's own settings stand.
CDrawObj* CSCEMan::CreateSeriesEx(int kind, int id, const char*, CXmlNode* node) {
  const _ST_SCE_SERIES* entry = Find(kind, id);
  if (!entry) return nullptr;
  return Create(kind, id, node ? node : entry->pNode, entry);
}

int CSCEMan::GetSeriesList(int kind, CArray<_ST_VALUE_INFO>* list) const {
  if (!list || kind < 0 || kind >= kKinds) return 0;
  // Appends to the list without clearing it. A kind with no series still returns 1.
  for (POSITION pos = m_mapById[kind].GetStartPosition(); pos;) {
    int id = 0;
    _ST_SCE_SERIES* entry = nullptr;
    m_mapById[kind].GetNextAssoc(pos, id, entry);
    _ST_VALUE_INFO info;
    // The value record is reused as a carrier: kind in nCenter, id in nHalf, group in nSpare.
    info.nCenter = kind;
    info.nHalf = id;
    info.nSpare = entry->nGroupId;
    info.strText = entry->strName;
    list->Add(info);
  }
  return 1;
}

int CSCEMan::SaveUserStyle(const std::string& key, const std::string& text) {
  // The key names one file in the user-style folder, nothing elsewhere.
  if (!kvc::IsPathInside(key)) return 0;
  const std::string folder = m_strUSFDir.GetString();
  // Folder, key and extension are joined just as in FindUserStyle, which reads the file back.
  return WriteFileEx(folder.c_str(), (folder + key + m_strUSFExt.GetString()).c_str(), text, 0);
}

// ---- units ----

CSCEUnit::~CSCEUnit() {
  // The create function points into this module and must not be called after this.
  if (m_hModule) platform::FreeModule(m_hModule);
}

CSCEFixUnit::CSCEFixUnit(CSCEMan* man) : CSCEUnit(man), m_pPack(new CXmlPack) {}

CSCEFixUnit::~CSCEFixUnit() { delete m_pPack; }

int CSCEFixUnit::Load(const std::string& path) {
  if (!m_pPack->LoadXML(path)) return 0;
  // A root without children counts as a failure; the manager relies on this when it parses the
  // first child.
  return m_pPack->GetRoot() && m_pPack->GetRoot()->GetChildNode() ? 1 : 0;
}

// Each entry keeps a pointer to its node, so m_pPack must stay loaded as long as the entries are
// in use.
void CSCEFixUnit::ParseSeries(CXmlNode* first) {
  for (CXmlNode* node = first; node; node = node->GetNextNode()) {
    if (node->GetTagName() != "SERIES") continue;
    auto entry = std::make_unique<_ST_SCE_SERIES>();
    entry->pUnit = this;
    entry->pNode = node;
    GetTransData(entry->nExtraId, node->GetParam("extra-id"));
    GetTransData(entry->nGroupId, node->GetParam("group-id"));
    int kind = -1;
    // The type is looked up as a word only: "_CANDLE" is accepted, while a plain "1" skips the
    // series.
    if (entry->nExtraId < 0 || !m_pMan->GetDecodeInfo(node->GetParam("type").c_str(), kind)) continue;
    entry->strName = node->GetParam("name").c_str();
    // Ownership is given up only if the map took the entry; a refused duplicate is deleted at the
    // end of the pass.
    if (m_pMan->Register(kind, entry.get())) entry.release();
  }
}

// Each call adds a reference that one ReleaseSCEMan call must give back.
CSCEMan* GetSCEMan() {
  if (!g_pMan) g_pMan = new CSCEMan;
  ++g_nManRefs;
  return g_pMan;
}

void ReleaseSCEMan() {
  // The old count is compared: 2 drops to 1 and returns, 1 goes on to delete. A release without a
  // matching get deletes null and sets the count back to 0.
  if (g_nManRefs-- > 1) return;
  delete g_pMan;
  g_pMan = nullptr;
  g_nManRefs = 0;
}

namespace {

// The library's own reference, taken on its first use.
CSCEMan* g_pLibraryMan = nullptr;

// The reference is taken once and kept, so balanced get and release calls elsewhere do not delete
// the manager under the SF_ functions.
CSCEMan* LibraryMan() {
  if (!g_pLibraryMan) g_pLibraryMan = GetSCEMan();
  return g_pLibraryMan;
}

}  // namespace

int SF_GetDecodeInfo(const char* word, int& value) {
  if (!word) return 0;
  if (word[0] == '_' && word[1] != '\0') return LibraryMan()->GetDecodeInfo(word, value);
  // Text that is not a decode word goes through atoi, so "12" gives 12 and text without leading
  // digits gives 0, still reported as a success.
  value = std::atoi(word);
  return 1;
}

void SF_SetUSFData(const char* key, const char* text) {
  if (key && text) LibraryMan()->SaveUserStyle(key, text);
}

int SF_LoadSCEMan(const char* base, const char* definition, const char* engineDir) {
  // Null arguments become empty strings, because a std::string must not be built from a null
  // pointer.
  return LibraryMan()->Load(base ? base : "", definition ? definition : "", engineDir ? engineDir : "");
}

int SF_LoadSCEManEx(const char* base, const char* definition, const char* engineDir, const char* userFolder,
                    const char* extension) {
  return LibraryMan()->LoadEx(base ? base : "", definition ? definition : "", engineDir ? engineDir : "",
                              userFolder ? userFolder : "", extension ? extension : "");
}

CDrawObj* SF_GetSeries(int type, int extraId, const char* name) {
  return LibraryMan()->CreateSeries(type, extraId, name ? name : "");
}

CDrawObj* SF_GetSeriesEx(int type, int extraId, const char* name, CXmlNode* element) {
  return LibraryMan()->CreateSeriesEx(type, extraId, name ? name : "", element);
}

int SF_GetSeriesListOf(int kind, CArray<_ST_VALUE_INFO>* list) { return LibraryMan()->GetSeriesList(kind, list); }

void* SF_GetDecodeTable() { return LibraryMan()->GetDecodeMap(); }
