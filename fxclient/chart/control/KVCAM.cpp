/*
 * Holds the chart client's shared configuration behind one counted instance: messages, menus,
 * chart types, groups, trading times, line-study templates, colours and plug-in modules. XML files
 * come in through the load methods, which either keep the parsed pack for later lookups or turn
 * its contents into arrays and maps. A line study is cloned from its template, or made by the
 * factory, and then gets the user's saved settings laid over it. Plug-ins are called by
 * entry-point name, with a fixed failure value when the call cannot be made. GetInstance and
 * ReleaseInstance must pair up, since the last release deletes all of it.
 */
#include "KVCAM.h"

#include <strings.h>

#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <memory>

#include "DrawObj.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/loader.h"

// Null while no reference is held: GetInstance creates the object, and the release that brings the
// count to zero deletes it and clears this pointer.
CKVCAM* g_pKVCAM = nullptr;

namespace {

int g_nAMRefs = 0;
int g_nNextCtrlID = 300;

// A null node gives false, and callers lean on that: ParseLSCfg and LoadULF pass a first child
// without testing it. Case is ignored, so "data" matches "DATA".
bool NameIs(const CXmlNode* node, const char* name) {
  return node && strcasecmp(node->GetTagName().c_str(), name) == 0;
}

// The initial value stays when the attribute is absent or empty, so it acts as the default. The
// node itself must not be null.
int IntParam(const CXmlNode* node, const char* key, int initial = 0) {
  int value = initial;
  GetTransData(value, node->GetParam(key));
  return value;
}

// The root's children of a loaded pack, or null.
CXmlNode* FirstChild(CXmlPack* pack) {
  CXmlNode* root = pack ? pack->GetRoot() : nullptr;
  return root ? root->GetChildNode() : nullptr;
}

// Loads a definition file into its pack: made on first use; with the pack
// there and no reload, 0 and nothing read.
int LoadPack(CXmlPack*& pack, const char* path, int reload) {
  // The pack stays allocated whatever LoadXML returned, so after a failed first load a call
  // without reload still ends here.
  if (pack && !reload) return 0;
  if (!pack) pack = new CXmlPack;
  return pack->LoadXML(path ? path : "");
}

// Calls a plug-in's entry point by name: the failure value when the module
// or the entry point is missing, or when the call throws.
template <class Result, class... Args>
Result CallEntry(void* module, const std::string& name, Result failure, Args... args) {
  if (!module || name.empty()) return failure;
  using Entry = Result (*)(Args...);
  // Nothing checks the signature: the template arguments must match the exported function exactly,
  // which is why a change to a caller's type list is a change to the plug-in interface.
  auto entry = reinterpret_cast<Entry>(platform::FindExport(module, name.c_str()));
  if (!entry) return failure;
  try {
    return entry(args...);
  } catch (...) {
    // A plug-in may return this same value itself, so the caller cannot tell a failed call from
    // such an answer.
    return failure;
  }
}

// Replaces a held module by the one of that name (an empty name keeps it).
// The new one is loaded before the old one goes: naming the held module
// again (each chart reads the same settings, the configuration dialog's
// sample chart too) must not unload it, its dialog may be running and would
// come back with its state reset.
void LoadNamed(void*& module, const char* name) {
  if (!name || !*name) return;
  void* next = platform::LoadModule(name);
  platform::FreeModule(module);
  module = next;
}

struct NamedColour {
  const char* name;
  // Red is the high byte here, the reverse of COLORREF, so the value cannot be used as a COLORREF
  // directly.
  unsigned rgb;  // 0xRRGGBB
};

// The named colours in the order they are fetched by position.
constexpr NamedColour kColours[] = {
    {"RED", 0xFF0000}, {"CRIMSON", 0xDC143C}, {"FIREBRICK", 0xB22222}, {"MAROON", 0x800000},
    {"DARKRED", 0x8B0000}, {"BROWN", 0xA52A2A}, {"SIENNA", 0xA0522D}, {"SADDLEBROWN", 0x8B4513},
    {"INDIANRED", 0xCD5C5C}, {"ROSYBROWN", 0xBC8F8F}, {"LIGHTCORAL", 0xF08080}, {"SALMON", 0xFA8072},
    {"DARKSALMON", 0xE9967A}, {"CORAL", 0xFF7F50}, {"TOMATO", 0xFF6347}, {"SANDYBROWN", 0xF4A460},
    {"LIGHTSALMON", 0xFFA07A}, {"PERU", 0xCD853F}, {"CHOCOLATE", 0xD2691E}, {"ORANGERED", 0xFF4500},
    {"ORANGE", 0xFFA500}, {"DARKORANGE", 0xFF8C00}, {"TAN", 0xD2B48C}, {"PEACHPUFF", 0xFFDAB9},
    {"BISQUE", 0xFFE4C4}, {"MOCCASIN", 0xFFE4B5}, {"NAVAJOWHITE", 0xFFDEAD}, {"WHEAT", 0xF5DEB3},
    {"BURLYWOOD", 0xDEB887}, {"DARKGOLDENROD", 0xB8860B}, {"GOLDENROD", 0xDAA520}, {"GOLD", 0xFFD700},
    {"YELLOW", 0xFFFF00}, {"LIGHTGOLDENRODYELLOW", 0xFAFAD2}, {"PALEGOLDENROD", 0xEEE8AA}, {"KHAKI", 0xF0E68C},
    {"DARKKHAKI", 0xBDB76B}, {"LAWNGREEN", 0x7CFC00}, {"GREENYELLOW", 0xADFF2F}, {"CHARTREUSE", 0x7FFF00},
    {"LIME", 0x00FF00}, {"LIMEGREEN", 0x32CD32}, {"YELLOWGREEN", 0x9ACD32}, {"OLIVE", 0x808000},
    {"OLIVEDRAB", 0x6B8E23}, {"DARKOLIVEGREEN", 0x556B2F}, {"FORESTGREEN", 0x228B22}, {"DARKGREEN", 0x006400},
    {"GREEN", 0x008000}, {"SEAGREEN", 0x2E8B57}, {"MEDIUMSEAGREEN", 0x3CB371}, {"DARKSEAGREEN", 0x8FBC8F},
    {"LIGHTGREEN", 0x90EE90}, {"PALEGREEN", 0x98FB98}, {"SPRINGGREEN", 0x00FF7F},
    {"MEDIUMSPRINGGREEN", 0x00FA9A}, {"TEAL", 0x008080}, {"DARKCYAN", 0x008B8B}, {"LIGHTSEAGREEN", 0x20B2AA},
    {"MEDIUMAQUAMARINE", 0x66CDAA}, {"CADETBLUE", 0x5F9EA0}, {"STEELBLUE", 0x4682B4}, {"AQUAMARINE", 0x7FFFD4},
    {"POWDERBLUE", 0xB0E0E6}, {"PALETURQUOISE", 0xAFEEEE}, {"LIGHTBLUE", 0xADD8E6},
    {"LIGHTSTEELBLUE", 0xB0C4DE}, {"SKYBLUE", 0x87CEEB}, {"LIGHTSKYBLUE", 0x87CEFA},
    {"MEDIUMTURQUOISE", 0x48D1CC}, {"TURQUOISE", 0x40E0D0}, {"DARKTURQUOISE", 0x00CED1}, {"AQUA", 0x00FFFF},
    {"CYAN", 0x00FFFF}, {"DEEPSKYBLUE", 0x00BFFF}, {"DODGERBLUE", 0x1E90FF}, {"CORNFLOWERBLUE", 0x6495ED},
    {"ROYALBLUE", 0x4169E1}, {"BLUE", 0x0000FF}, {"MEDIUMBLUE", 0x0000CD}, {"NAVY", 0x000080},
    {"DARKBLUE", 0x00008B}, {"MIDNIGHTBLUE", 0x191970}, {"DARKSLATEBLUE", 0x483D8B}, {"SLATEBLUE", 0x6A5ACD},
    {"MEDIUMSLATEBLUE", 0x7B68EE}, {"MEDIUMPURPLE", 0x9370DB}, {"DARKORCHID", 0x9932CC},
    {"DARKVIOLET", 0x9400D3}, {"BLUEVIOLET", 0x8A2BE2}, {"MEDIUMORCHID", 0xBA55D3}, {"PLUM", 0xDDA0DD},
    {"LAVENDER", 0xE6E6FA}, {"THISTLE", 0xD8BFD8}, {"ORCHID", 0xDA70D6}, {"VIOLET", 0xEE82EE},
    {"INDIGO", 0x4B0082}, {"DARKMAGENTA", 0x8B008B}, {"PURPLE", 0x800080}, {"MEDIUMVIOLETRED", 0xC71585},
    {"DEEPPINK", 0xFF1493}, {"FUCHSIA", 0xFF00FF}, {"MAGENTA", 0xFF00FF}, {"HOTPINK", 0xFF69B4},
    {"PALEVIOLETRED", 0xDB7093}, {"LIGHTPINK", 0xFFB6C1}, {"PINK", 0xFFC0CB}, {"MISTYROSE", 0xFFE4E1},
    {"BLANCHEDALMOND", 0xFFEBCD}, {"LIGHTYELLOW", 0xFFFFE0}, {"CORNSILK", 0xFFF8DC},
    {"ANTIQUEWHITE", 0xFAEBD7}, {"PAPAYAWHIP", 0xFFEFD5}, {"LEMONCHIFFON", 0xFFFACD}, {"BEIGE", 0xF5F5DC},
    {"LINEN", 0xFAF0E6}, {"OLDLACE", 0xFDF5E6}, {"LIGHTCYAN", 0xE0FFFF}, {"ALICEBLUE", 0xF0F8FF},
    {"WHITESMOKE", 0xF5F5F5}, {"LAVENDERBLUSH", 0xFFF0F5}, {"FLORALWHITE", 0xFFFAF0}, {"MINTCREAM", 0xF5FFFA},
    {"GHOSTWHITE", 0xF8F8FF}, {"HONEYDEW", 0xF0FFF0}, {"SEASHELL", 0xFFF5EE}, {"IVORY", 0xFFFFF0},
    {"AZURE", 0xF0FFFF}, {"SNOW", 0xFFFAFA}, {"WHITE", 0xFFFFFF}, {"GAINSBORO", 0xDCDCDC},
    {"LIGHTGREY", 0xD3D3D3}, {"SILVER", 0xC0C0C0}, {"DARKGRAY", 0xA9A9A9}, {"LIGHTSLATEGRAY", 0x778899},
    {"SLATEGRAY", 0x708090}, {"GRAY", 0x808080}, {"DIMGRAY", 0x696969}, {"DARKSLATEGRAY", 0x2F4F4F},
    {"BLACK", 0x000000},
};
// The count is also the wrap length in GetIndexColor, so adding or dropping an entry changes which
// colour a large index gets; this stops the build when that happens.
static_assert(sizeof(kColours) / sizeof(kColours[0]) == 140);

}  // namespace

CKVCAM* CKVCAM::GetInstance() {
  if (!g_pKVCAM) g_pKVCAM = new CKVCAM;
  // The call that creates the object counts as well, so its caller owes a release like the others.
  ++g_nAMRefs;
  return g_pKVCAM;
}

void CKVCAM::ReleaseInstance() {
  // With two holders the first release goes from 2 to 1 and returns; the second reaches 0 and
  // deletes. One release too many gives -1, which is put back to 0 so that the next GetInstance
  // counts correctly; the delete then meets a null pointer and does nothing.
  if (--g_nAMRefs >= 1) return;
  g_nAMRefs = 0;
  delete g_pKVCAM;
  g_pKVCAM = nullptr;
}

// The first call gives 300, the next 301; numbers are not handed back for reuse.
int GetNextCtrlID() { return g_nNextCtrlID++; }

CKVCAM::CKVCAM() { InitColorTable(); }

CKVCAM::~CKVCAM() {
  platform::FreeModule(m_hPropModule);
  platform::FreeModule(m_hAxisModule);
  // Templates and time tables are raw pointers inside maps, so clearing the maps alone would leak
  // the objects.
  FreeTemplates();
  FreeTime();
  m_arrGroup.RemoveAll();
  delete m_pLSPack;
  delete m_pMsgPack;
  delete m_pChartPack;
  delete m_pMenuPack;
  m_arrColor.RemoveAll();
  platform::FreeModule(m_hMsgExtModule);
}

void CKVCAM::InitColorTable() {
  m_arrColor.RemoveAll();
  for (const NamedColour& c : kColours) {
    // ORANGE, 0xFFA500, splits into red 0xFF, green 0xA5 and blue 0x00, which RGB packs as
    // 0x00A5FF.
    _ST_COLOR_INFO info{c.name, RGB((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF)};
    m_arrColor.Add(info);
  }
}

COLORREF CKVCAM::GetIndexColor(int index) const {
  const INT_PTR count = m_arrColor.GetSize();
  if (count == 0) return 0;
  // With 140 colours, index 140 is RED again and 141 is CRIMSON. Negative indexes are caught
  // first, because % would keep their sign and point before the array.
  return m_arrColor[index < 0 ? 0 : index % count].clr;
}

// ---- messages

int CKVCAM::LoadMsg(const char* path, int reload) {
  const int result = LoadPack(m_pMsgPack, path, reload);
  // Makes the next CallErrorMsg read the extension's function name from the new root. A module
  // already held is kept.
  if (reload) m_bMsgExtTried = false;
  return result;
}

namespace {

CXmlNode* MessageNode(CXmlPack* pack, const char* id) {
  CXmlNode* root = pack && id ? pack->GetRoot() : nullptr;
  return root ? root->FindKeyNode(id) : nullptr;
}

}  // namespace

// On failure the text is left as it was, so a caller can fill in a default first. A message with
// an empty "disp" counts as not found.
int CKVCAM::GetMsg(const char* id, std::string* text) {
  if (!text) return 0;
  CXmlNode* node = MessageNode(m_pMsgPack, id);
  if (!node) return 0;
  const std::string disp = node->GetParam("disp");
  if (disp.empty()) return 0;
  *text = disp;
  return 1;
}

// The key marks a message that the extension module handles; CallErrorMsg passes on no message
// without one.
int CKVCAM::GetExtraMsgID(const char* id, std::string* out) {
  if (!out) return 0;
  CXmlNode* node = MessageNode(m_pMsgPack, id);
  if (!node) return 0;
  const std::string key = node->GetParam("extra-key");
  if (key.empty()) return 0;
  *out = key;
  return 1;
}

void* CKVCAM::CallErrorMsg(const char* id, const char* text, void* value) {
  if (!m_pMsgPack || !id || !m_pMsgPack->GetRoot()) return nullptr;
  if (!m_bMsgExtTried) {
    // Set before the attempt, so a module that is not configured or does not load is not tried
    // again for each message; LoadMsg with reload clears it.
    m_bMsgExtTried = true;
    CXmlNode* root = m_pMsgPack->GetRoot();
    const std::string module = root->GetParam("extra-module1");
    m_strMsgExtFunction = root->GetParam("extra-function1");
    if (!module.empty() && !m_hMsgExtModule) m_hMsgExtModule = platform::LoadModule(module);
  }
  if (!m_hMsgExtModule) return nullptr;
  std::string key;
  if (!GetExtraMsgID(id, &key)) return nullptr;
  // The types are spelled out because they define the entry point's signature, and a bare nullptr
  // could not be deduced as void*. The key string lives until the call returns, so the plug-in
  // must not keep its pointer.
  return CallEntry<void*, const char*, const char*, void*>(m_hMsgExtModule, m_strMsgExtFunction, nullptr,
                                                           key.c_str(), text, value);
}

// ---- menus, chart types and groups

int CKVCAM::LoadMenuData(const char* path, int reload) { return LoadPack(m_pMenuPack, path, reload); }

int CKVCAM::GetMenuItem(const char* id, CXmlNode** out) {
  CXmlNode* root = m_pMenuPack ? m_pMenuPack->GetRoot() : nullptr;
  if (!root || !out || !id) return 0;
  // The node found belongs to the menu pack; the caller must not delete it.
  CXmlNode* node = root->FindKeyNode("Menu", st_Property{"id", id});
  if (!node) return 0;
  *out = node;
  return 1;
}

int CKVCAM::LoadChartType(const char* path, int reload) { return LoadPack(m_pChartPack, path, reload); }

void CKVCAM::FillChartList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list) {
  CXmlNode* child = FirstChild(m_pChartPack);
  // The list is emptied only once there is something to read, so without loaded chart types the
  // caller's entries stay.
  if (!list || !child) return;
  list->RemoveAll();
  for (; child; child = child->GetNextNode()) {
    if (!NameIs(child, "DATA")) continue;
    _ST_VALUE_INFO info;
    info.nCenter = IntParam(child, "key");
    info.strText = child->GetParam("name").c_str();
    list->Add(info);
  }
}

int CKVCAM::LoadGroup(const char* path, int reload) {
  if (m_bGroupLoaded && !reload) return 1;
  CXmlPack pack;
  // Everything is checked before the old groups are dropped: a failed reload keeps them and
  // returns 1, while a failed first load returns 0.
  if (!pack.LoadXML(path ? path : "") || !FirstChild(&pack)) return m_bGroupLoaded;
  m_arrGroup.RemoveAll();
  for (CXmlNode* child = FirstChild(&pack); child; child = child->GetNextNode()) {
    if (!NameIs(child, "DATA")) continue;
    _ST_VALUE_INFO info;
    info.nCenter = IntParam(child, "key");
    info.strText = child->GetParam("disp").c_str();
    m_arrGroup.Add(info);
  }
  // The pack is local and ends with this call; from here on m_arrGroup is the source for
  // GetGroupList.
  m_bGroupLoaded = 1;
  return 1;
}

void CKVCAM::GetGroupList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list) {
  if (!list) return;
  list->RemoveAll();
  for (INT_PTR i = 0; i < m_arrGroup.GetSize(); ++i) list->Add(m_arrGroup[i]);
}

// ---- trading times

int CKVCAM::LoadTime(const char* path, int reload) {
  if (m_bTimeLoaded && !reload) return 0;
  CXmlPack pack;
  if (!pack.LoadXML(path ? path : "")) return 0;
  if (CXmlNode* first = FirstChild(&pack)) {
    // Old tables go only after the new file has loaded and has content. Pointers handed out by
    // GetTime before a reload are invalid from here.
    FreeTime();
    ParseTime(first);
    m_bTimeLoaded = 1;
  }
  return 0;
}

// The pack stays owned by this object and is null for an exchange that was not loaded. Callers
// must not delete it or hold it across a reload.
_ST_CRT_TB_PACK* CKVCAM::GetTime(int exchange) const {
  auto found = m_mapTime.find(exchange);
  return found == m_mapTime.end() ? nullptr : found->second;
}

void CKVCAM::FreeTime() {
  for (auto& [exchange, pack] : m_mapTime) {
    // The tables are deleted before the pack that points to them; slots without a market are null,
    // and deleting null does nothing.
    for (auto* table : pack->tables) delete table;
    delete pack;
  }
  m_mapTime.clear();
}

namespace {

// The minute after t in HHMM form: minute 60 rolls over to the next hour.
int NextMinute(int t) {
  // Times are decimal HHMM: 959 becomes 960, whose last two digits reach 60, so the result is
  // 1000. Midnight does not wrap: 2359 gives 2400, then 2401, so times keep rising across days and
  // the loop in AddMinutes can compare them directly.
  ++t;
  if (t % 100 >= 60) t = (t / 100 + 1) * 100;
  return t;
}

// The minutes from `from` to `to`: the first maps to `firstLimit`, the last
// to `lastLimit`, the others to themselves; when both are one minute the
// rule of `lastFirst` says which limit it takes.
void AddMinutes(CArray<_ST_CRT_TB, _ST_CRT_TB>& table, int from, int to, int firstLimit, int lastLimit,
                bool lastFirst) {
  // At most two days of minutes: a damaged file must not make an endless
  // or enormous run.
  for (int t = from, steps = 0; t <= to && steps < 2 * 24 * 60; t = NextMinute(t), ++steps) {
    _ST_CRT_TB record;
    record.time = t;
    // For 930 to 932 with limits 925 and 935, time 930 gets 925, 931 gets 931 and 932 gets 935.
    // The order of the tests matters only when both ends are the same minute. A start after the
    // end adds no records.
    if (lastFirst)
      record.limit = t == to ? lastLimit : t == from ? firstLimit : t;
    else
      record.limit = t == from ? firstLimit : t == to ? lastLimit : t;
    table.Add(record);
  }
}

}  // namespace

void CKVCAM::ParseTime(CXmlNode* first) {
  for (CXmlNode* exchange = first; exchange; exchange = exchange->GetNextNode()) {
    if (!NameIs(exchange, "EXCHANGE")) continue;
    auto id = m_mapDecode.find(exchange->GetParam("id"));
    // Ids are translated to numbers through m_mapDecode, and an exchange it does not know is
    // skipped with all its markets.
    if (id == m_mapDecode.end()) continue;
    auto pack = std::make_unique<_ST_CRT_TB_PACK>();
    for (CXmlNode* market = exchange->GetChildNode(); market; market = market->GetNextNode()) {
      if (!NameIs(market, "MARKET")) continue;
      auto number = m_mapDecode.find(market->GetParam("id"));
      // The number indexes the pack's tables, so anything outside 0 to 4 must be dropped here.
      if (number == m_mapDecode.end() || number->second < 0 || number->second > 4) continue;
      int startLimit = 0, start = 0, breakBegin = 0, breakStop = 0, endLimit = 0, end = 0;
      bool hasStart = false, hasBreak = false, hasEnd = false;
      for (CXmlNode* e = market->GetChildNode(); e; e = e->GetNextNode()) {
        if (NameIs(e, "START")) {
          startLimit = IntParam(e, "limit");
          start = IntParam(e, "time");
          hasStart = true;
        } else if (NameIs(e, "BREAK")) {
          breakBegin = IntParam(e, "begin");
          breakStop = IntParam(e, "stop");
          hasBreak = true;
        } else if (NameIs(e, "END")) {
          endLimit = IntParam(e, "limit");
          end = IntParam(e, "time");
          hasEnd = true;
        }
      }
      // START and END are both required, in whatever order they appear; a market lacking one gets
      // no table, while BREAK is optional.
      if (!hasStart || !hasEnd) continue;
      auto* table = new CArray<_ST_CRT_TB, _ST_CRT_TB>;
      if (hasBreak) {
        // With a break, two runs go into one table and the minutes between them get no record. If
        // the first run is a single minute, the start limit wins.
        AddMinutes(*table, start, breakBegin, startLimit, breakStop - 1, false);
        // The reopening minute maps to itself. Here the end limit wins when the second run is a
        // single minute.
        AddMinutes(*table, breakStop, end, breakStop, endLimit, true);
      } else {
        AddMinutes(*table, start, end, startLimit, endLimit, false);
      }
      // A market listed twice in one exchange keeps its last table; the earlier one is freed here.
      delete pack->tables[number->second];
      pack->tables[number->second] = table;
    }
    // The same holds for a repeated exchange id: the later pack replaces the earlier one as a
    // whole, and its markets are not merged.
    if (auto old = m_mapTime.find(id->second); old != m_mapTime.end()) {
      for (auto* table : old->second->tables) delete table;
      delete old->second;
    }
    // Ownership moves from the unique_ptr to the map, which FreeTime empties.
    m_mapTime[id->second] = pack.release();
  }
}

// ---- line studies

int CKVCAM::LoadLSEx(const char* path, const char* userFolder, const char* extension) {
  // Taken even when the definitions are already loaded, so a later call can still redirect the
  // user files.
  m_strULFFolder = userFolder ? userFolder : "";
  m_strULFExt = extension ? extension : "";
  return LoadLS(path);
}

int CKVCAM::LoadLS(const char* path) {
  // A successful load is final, with no reload as for the other files. A failed one leaves the
  // flag clear, so the next call tries again.
  if (m_bLSLoaded) return 0;
  if (!m_pLSPack) m_pLSPack = new CXmlPack;
  m_bLSLoaded = m_pLSPack->LoadXML(path ? path : "");
  if (m_bLSLoaded)
    if (CXmlNode* first = FirstChild(m_pLSPack)) {
      FreeTemplates();
      ParseLSCfg(first);
    }
  return 0;
}

void CKVCAM::FreeTemplates() {
  for (auto& [style, object] : m_mapLSTemplate) delete object;
  m_mapLSTemplate.clear();
}

namespace {

// Each attribute into its field; an absent or empty one keeps the field.
void ReadInts(const CXmlNode* e, std::initializer_list<std::pair<const char*, int*>> fields) {
  for (const auto& [key, field] : fields) GetTransData(*field, e->GetParam(key));
}

// The PROP children of a line-study definition into the object's records.
void ApplyLSProp(CDrawObj* obj, CXmlNode* prop) {
  for (CXmlNode* e = prop->GetChildNode(); e; e = e->GetNextNode()) {
    if (NameIs(e, "PENSTYLE")) {
      // Here and below, a null record means that this kind of study lacks the property, and the
      // element is passed over.
      if (_ST_PENSTYLE* pen = obj->GetPenStyle()) {
        ReadInts(e, {{"style", &pen->style}, {"weight", &pen->weight}});
        GetTransData(pen->clr, e->GetParam("clr"));
      }
    } else if (NameIs(e, "FILLSTYLE")) {
      if (_ST_FILLSTYLE* fill = obj->GetFillStyle()) {
        ReadInts(e, {{"valid", &fill->valid}, {"fill", &fill->fill}});
        GetTransData(fill->clr, e->GetParam("clr"));
        GetTransData(fill->alpha, e->GetParam("alpha"));
      }
    } else if (NameIs(e, "EXTENDSTYLE")) {
      if (_ST_EXTEND_STYLE* ext = obj->GetExtendStyle())
        ReadInts(e, {{"lext_v", &ext->lextValid}, {"lext_u", &ext->lext}, {"rext_v", &ext->rextValid},
                     {"rext_u", &ext->rext}, {"snap_v", &ext->snapValid}, {"snap_u", &ext->snap}});
    } else if (NameIs(e, "FLAGSTYLE")) {
      if (_ST_FLAGSTYLE* flag = obj->GetFlagStyle())
        ReadInts(e, {{"ignore", &flag->ignore}, {"global_v", &flag->globalValid}, {"global_u", &flag->global},
                     {"anchor_v", &flag->anchorValid}, {"anchor_u", &flag->anchor}, {"show_v", &flag->showValid},
                     {"show_u", &flag->show}});
    } else if (NameIs(e, "CALCVALPOS")) {
      if (int* pos = obj->GetCalcValPos()) {
        const std::string value = e->GetParam("val");
        // A leading # marks a price position by name, and the rest goes to EC_GetPricePosition;
        // other values, a lone # among them, are read as a number.
        if (value.size() >= 2 && value[0] == '#')
          *pos = EC_GetPricePosition(value.substr(1));
        else
          GetTransData(*pos, value);
      }
    } else if (NameIs(e, "POWERUNIT")) {
      if (int* unit = obj->GetPowerUnit()) GetTransData(*unit, e->GetParam("val"));
    } else if (NameIs(e, "SIZEPROP")) {
      if (int* size = obj->GetSizeProp()) GetTransData(*size, e->GetParam("val"));
    } else if (NameIs(e, "SEQUENCE")) {
      if (_ST_SEQ_STYLE* seq = obj->GetSequence()) {
        ReadInts(e, {{"show_v", &seq->showValid}, {"show_u", &seq->show}, {"int", &seq->interval}});
        // An empty text keeps the one the object was created with, as ReadInts does for numbers.
        for (auto [key, field] : {std::pair{"name", &seq->name}, {"exp", &seq->exp}, {"note", &seq->note}})
          if (std::string v = e->GetParam(key); !v.empty()) *field = v;
      }
    }
  }
}

}  // namespace

void CKVCAM::ParseLSCfg(CXmlNode* first) {
  for (CXmlNode* def = first; def; def = def->GetNextNode()) {
    if (!NameIs(def, "DOBJ")) continue;
    const int code = IntParam(def, "id");
    bool known = false;
    // The first definition of a code wins: a later one is skipped before an object is made for it.
    for (const auto& [style, object] : m_mapLSTemplate) known = known || object->GetDrawStyle() == code;
    if (known) continue;
    CDrawObj* obj = EC_CreateDrawObj(3, code);
    if (!obj) continue;
    obj->SetName(def->GetParam("name"));
    // The object's own setting is the default, so a definition without the attribute changes
    // nothing.
    obj->SetCopyable(IntParam(def, "copyable", obj->GetCopyable()));
    // Only the first child is looked at, so PROP must come first in the definition.
    if (CXmlNode* prop = def->GetChildNode(); NameIs(prop, "PROP")) ApplyLSProp(obj, prop);
    const int style = obj->GetDrawStyle();
    // The check above compares the code from the file, this one the style the object reports.
    // Should the two differ and the key be taken, the older template is freed before its slot is
    // overwritten.
    if (auto old = m_mapLSTemplate.find(style); old != m_mapLSTemplate.end()) delete old->second;
    m_mapLSTemplate[style] = obj;
  }
}

// Adds to the list without emptying it, unlike FillChartList and GetGroupList, and puts the code
// in nHalf rather than nCenter.
int CKVCAM::GetLSList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list) {
  if (!m_bLSLoaded || !list) return 0;
  for (const auto& [style, object] : m_mapLSTemplate) {
    _ST_VALUE_INFO info;
    info.nHalf = style;
    info.strText = object->GetName().c_str();
    list->Add(info);
  }
  return 1;
}

CDrawObj* CKVCAM::CreateLS(int code) {
  CDrawObj* obj = nullptr;
  // A clone leaves the shared template untouched by later edits to the study. Without loaded
  // definitions, or for a code they lack, the plain factory object serves instead.
  if (m_bLSLoaded)
    if (auto found = m_mapLSTemplate.find(code); found != m_mapLSTemplate.end()) obj = found->second->Clone();
  if (!obj) obj = EC_CreateDrawObj(3, code);
  if (!obj) return nullptr;
  CXmlPack pack;
  // Applied last, so the user's saved settings override the template's. The result is not kept
  // here; it is the caller's to release.
  if (CXmlNode* prop = LoadULF(code | 0x30000, pack))
    if (CPropObj* props = obj->GetPropObj()) props->LoadUserData(prop);
  return obj;
}

std::string CKVCAM::GetULFPath(int code) const {
  // The range test uses the low 12 bits, the file name the low 16: 0x30005 passes as 5 and gives
  // "LS5", while 0x3001E is 30 and gives an empty path. No separator is added, so the folder must
  // end with one.
  const int study = code & 0xFFF;
  if (m_strULFFolder.empty() || study < 2 || study > 29) return {};
  return m_strULFFolder + "LS" + std::to_string(code & 0xFFFF) + m_strULFExt;
}

// The returned node lives inside the caller's pack, so the pack must outlive its use.
CXmlNode* CKVCAM::LoadULF(int code, CXmlPack& pack) const {
  const std::string path = GetULFPath(code);
  if (path.empty() || !pack.LoadXML(path)) return nullptr;
  CXmlNode* root = pack.GetRoot();
  // A file is accepted only if its id matches the study: for 0x30005 that is 5. A missing id reads
  // as -1, which the masked code can never equal.
  if (!NameIs(root, "LSOBJ") || IntParam(root, "id", -1) != (code & 0xFFFF)) return nullptr;
  CXmlNode* prop = root->GetChildNode();
  return NameIs(prop, "PROP") ? prop : nullptr;
}

void CKVCAM::SetULFData(int code, const char* text) {
  const std::string path = GetULFPath(code);
  // A study without a user file, or a null text, is dropped without any report to the caller.
  if (path.empty() || !text) return;
  WriteFileEx(m_strULFFolder.c_str(), path.c_str(), text, 0);
}

// ---- plug-in modules

void CKVCAM::SetPropInfo(const char* module, const char* runFunction) {
  LoadNamed(m_hPropModule, module);
  // An empty name keeps the previous function, in step with LoadNamed, which keeps the module.
  if (runFunction && *runFunction) m_strPropRun = runFunction;
}

// Gives -1 when no property module is held, the function is not set or found, or the call throws.
int CKVCAM::ShowConfig(void* window, void* data) {
  return CallEntry<int, void*, void*>(m_hPropModule, m_strPropRun, -1, window, data);
}

// Reaches any entry point of the property module that takes one pointer and returns int; a null
// name ends as -1.
int CKVCAM::AskProp(const char* entry, void* request) {
  return CallEntry<int, void*>(m_hPropModule, entry ? entry : "", -1, request);
}

void CKVCAM::SetAxisInfo(const char* module, const char* xFactory, const char* yFactory) {
  LoadNamed(m_hAxisModule, module);
  // Unlike SetPropInfo, an empty name clears the factory while the module stays, and
  // AskAxisFactory then gives null for that axis.
  m_strAxisX = xFactory ? xFactory : "";
  m_strAxisY = yFactory ? yFactory : "";
}

void* CKVCAM::AskAxisFactory(bool x, int kind) {
  return CallEntry<void*, int, int>(m_hAxisModule, x ? m_strAxisX : m_strAxisY, nullptr, kind, 0);
}
