// The unit state's save texts: its own file and its part of a
// multi-chart file, and reading them back.
#include <cstdlib>

#include "platform/mfc/cstring.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ComXML.h"

namespace {

// Turns a unit's state into CTRLINFO text, with one CALL element for the main condition and one
// for each sub-unit saved, and reads it back. The host wraps that text in a SAVE element carrying
// a key, and loading finds the element again by the same key: "direct" for a chart file of its
// own, "save" plus the save key for a part of a multi-chart file. Both loads meet in LoadSaved,
// where the host loads its own data before ReadCtrlInfo fills the working unit. An attribute
// renamed in a Build method must be renamed in ReadCtrlInfo too.
constexpr const char* kLineEnd = "\r\n";

// A negative count gives no tabs; cast straight to size_t it would ask for a huge string.
std::string Tabs(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), '\t'); }

// The tag is left open for attributes; the caller ends it with EmptyEnd() or with ">" when
// children follow.
std::string OpenTag(const char* tag) { return std::string("<") + tag + "\t"; }
std::string EmptyEnd() { return std::string("/>") + kLineEnd; }
std::string CloseTag(const char* tag) { return std::string("</") + tag + ">" + kLineEnd; }
// Each attribute on a line of its own below an element at indentation n.
std::string Lead(int n) { return kLineEnd + Tabs(n) + "\t"; }

// The value is escaped here, so callers pass it raw; the name goes in as it is. With Lead(2) an
// attribute starts on a new line after four tabs: two for the element, one from Lead and one added
// here.
std::string AttrText(const std::string& lead, const std::string& name, const std::string& value) {
  return lead + "\t" + name + "\t=\"" + scrchart::EscapeAttribute(value) + "\"\t";
}
std::string AttrInt(const std::string& lead, const std::string& name, int value) {
  return AttrText(lead, name, std::to_string(value));
}

// A number attribute into `field`: absent or empty keeps it.
void ReadNumber(const CComNode* node, const char* name, int* field) {
  scrchart::ParseIntText(node->getParam(name).getData(), field);
}

// The saved code when the session store lists it, else the list's first.
std::string ListedCode(const std::string& exchange, const std::string& saved) {
  const std::string code = scrchart::FindSymbolCode(exchange.c_str(), saved.c_str());
  // A replaced code does not stop the load; the log keeps the saved one.
  if (code != saved)
    WriteLog(1, "ChartUnit", "ListedCode", __LINE__, "saved symbol [%s] is not listed: [%s] instead", saved.c_str(),
             code.c_str());
  return code;
}

// `format` must hold exactly one %s, for `text`. __LINE__ gives this helper's line, so `function`
// is what tells where the message came from.
void Log(int level, const char* function, const char* format, const char* text) {
  WriteLog(level, "ChartUnit", function, __LINE__, format, text);
}

}  // namespace

// The save-key "base" sets this CALL apart from the sub-units' numbered ones, and ReadCtrlInfo
// looks it up by that.
std::string CChartCodeCtrl::BuildMainCall(int n, const _ST_CRT_UNIT& unit) const {
  const _ST_CRT_CF& c = unit.main;
  const std::string lead = Lead(n);
  std::string text = Tabs(n) + OpenTag("CALL");
  text += AttrText(lead, "save-key", "base");
  text += AttrInt(lead, "data-idx", c.dataIndex);
  text += AttrInt(lead, "exchange", c.exchange);
  text += AttrInt(lead, "market", c.market);
  text += AttrInt(lead, "time-type", c.timeType);
  text += AttrInt(lead, "bar-count", c.barCount);
  text += AttrText(lead, "symbol-code", c.symbolCode);
  text += AttrText(lead, "symbol-extra", c.symbolExtra);
  text += AttrInt(lead, "time-1st", c.startDate);
  text += AttrInt(lead, "time-2nd", c.endDate);
  text += AttrInt(lead, "call-type", c.callType);
  text += AttrInt(lead, "price-type-use", PriceTypeOf(c));
  text += AttrInt(lead, "price-type-1st", c.priceType1st);
  text += AttrInt(lead, "price-type-2nd", c.priceType2nd);
  text += AttrInt(lead, "chart-shape", c.chartShape);
  // Writes gap00 to gap06, one for each period; the loop in ReadCtrlInfo must keep the same count
  // and name format.
  for (int i = 0; i < 7; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "gap%02d", i);
    text += AttrInt(lead, name, c.timeGap[i]);
  }
  text += AttrInt(lead, "modified-price", c.modifiedPrice);
  return text + EmptyEnd();
}

// The index becomes the save-key, so the entry at position 2 is saved as "2" and goes back to
// position 2 on loading.
std::string CChartCodeCtrl::BuildSubUnitCall(int n, int index, const _ST_CRTCTRL_PACK& entry) const {
  const _ST_CRT_CF& c = entry.condition;
  const std::string lead = Lead(n);
  std::string text = Tabs(n) + OpenTag("CALL");
  text += AttrInt(lead, "save-key", index);
  // An entry without a symbol is saved as unused, whatever its flag says.
  text += AttrInt(lead, "use", c.symbolCode.empty() ? 0 : entry.use);
  text += AttrInt(lead, "price-type-use", PriceTypeOf(c));
  text += AttrInt(lead, "price-type-1st", c.priceType1st);
  text += AttrInt(lead, "price-type-2nd", c.priceType2nd);
  text += AttrText(lead, "symbol-code", c.symbolCode);
  return text + EmptyEnd();
}

// `name` comes without an extension, as ".psf" is added on writing, while LoadFromFile expects the
// full file name. Returns 1 only when the file has been written.
int CChartCodeCtrl::SaveToFile(const char* name) {
  if (!Host() || !name || !name[0] || m_strUserDir.empty()) return 0;
  const int version = Host()->GetSaveLoadVersion();
  std::string text = "\t" + OpenTag("CTRLINFO") + AttrInt(Lead(1), "version", version) + ">\n";
  text += BuildMainCall(2, m_current);
  for (size_t i = 0; i < m_current.entries.size(); ++i)
    text += BuildSubUnitCall(2, static_cast<int>(i), m_current.entries[i]);
  text += "\t" + CloseTag("CTRLINFO");
  scrchart::MakeDirectoryPath(m_strUserDir);
  // Nothing is put between the two parts, so m_strUserDir must end with a separator.
  const std::string folder = m_strUserDir + "cef\\";
  scrchart::MakeDirectoryPath(folder);
  // The chart library gives the whole SAVE element; it is written beside
  // the old file and renamed over it, so a failed write keeps the old one.
  CString saved;
  if (!Host()->SaveUserDataEx(&saved, folder.c_str(), name, "direct", text.c_str(), 0, 1) || saved.IsEmpty()) {
    Log(0, "CChartCodeCtrl::SaveToFile", "Fail! no save text for [%s]", name);
    return 0;
  }
  std::string file = static_cast<const char*>(saved);
  // The element may come with a line end in front; it is dropped so that the file starts with the
  // text itself.
  if (file.compare(0, 2, kLineEnd) == 0) file.erase(0, 2);
  if (!scrchart::WriteTextFile(folder + name + ".psf", file)) {
    Log(0, "CChartCodeCtrl::SaveToFile", "Fail! cannot write [%s]", name);
    return 0;
  }
  return 1;
}

// Gives the unit's SAVE element back in m->text for the caller to place, or with toFile set writes
// it to m->path inside a SAVEROOT of its own.
int CChartCodeCtrl::SaveUnit(UnitMsg* m) {
  if (!m) return 0;
  // The depth only sets the indentation: a depth of 0 or less gives d = 1, so CTRLINFO stands at
  // two tabs and its CALLs at three.
  const int d = (m->depth > 0 ? m->depth : 0) + 1;
  std::string unit;
  if (Host()) {
    const int version = Host()->GetSaveLoadVersion();
    std::string text = Tabs(d + 1) + OpenTag("CTRLINFO") + AttrInt("", "version", version) + ">\n";
    text += BuildMainCall(d + 2, m_current);
    // Sub-units are written for version 0 only; for other versions ReadCtrlInfo resets the entries
    // instead of reading them.
    if (version == 0)
      for (size_t i = 0; i < m_current.entries.size(); ++i)
        text += BuildSubUnitCall(d + 2, static_cast<int>(i), m_current.entries[i]);
    text += Tabs(d + 1) + CloseTag("CTRLINFO");
    CString saved;
    const std::string key = "save" + m->saveKey;
    Host()->SaveUserDataEx(&saved, "", "", key.c_str(), text.c_str(), d, 0);
    unit = static_cast<const char*>(saved);
  }
  if (!m->toFile) {
    m->text = unit;
    return 1;
  }
  // The unit's element goes in as a child of SAVEROOT, after an empty SELECTINFO, so that
  // LoadSaved can find it by key from the root.
  const std::string file = OpenTag("SAVEROOT") + ">\n" + "\t" + OpenTag("SELECTINFO") + EmptyEnd() + unit +
                           CloseTag("SAVEROOT");
  scrchart::MakeDirectoryPath(m->folder);
  if (!scrchart::WriteTextFile(m->path, file)) {
    Log(0, "CChartCodeCtrl::SaveUnit", "Fail! cannot write [%s]", m->path.c_str());
    return 0;
  }
  return 1;
}

// The name must carry its extension, as in "a.psf" for a chart saved as "a".
int CChartCodeCtrl::LoadFromFile(const char* name) {
  if (!name || !name[0] || m_strUserDir.empty()) return 0;
  return LoadSaved(m_strUserDir + "cef\\" + name, "direct");
}

// The key must be built as in SaveUnit: a saveKey of "2" looks for the SAVE element "save2".
int CChartCodeCtrl::LoadUnit(UnitMsg* m) {
  if (!m) return 0;
  return LoadSaved(m->path, "save" + m->saveKey);
}

// Returns 0 when the file cannot be read or holds no CTRLINFO under `key`. A 1 says that it was
// found; the working unit is filled only when the host's own load succeeds as well.
int CChartCodeCtrl::LoadSaved(const std::string& path, const std::string& key) {
  if (!m_pXml || !Host() || path.empty()) return 0;
  if (!m_pXml->loadXML(path.c_str()) || !m_pXml->getRoot()) return 0;
  _ST_KEYVAL pair;
  pair.key = CComStr("key");
  pair.val = CComStr(key.c_str());
  // A multi-chart file can hold several SAVE elements, so the key decides which one is read.
  CComNode* save = m_pXml->getRoot()->findKeyNode("SAVE", pair);
  CComNode* first = save ? save->getChildNode() : nullptr;
  CComNode* info = first ? first->findKeyNode("CTRLINFO") : nullptr;
  if (!info) return 0;
  // The host loads first, since ReadCtrlInfo ends by applying the units.
  if (Host()->LoadData(0, path.c_str(), "key", key.c_str())) ReadCtrlInfo(info, &m_current);
  return 1;
}

// Works on a copy of the main condition and stores it only once the base CALL is found, so an
// early return leaves the unit as it was.
int CChartCodeCtrl::ReadCtrlInfo(CComNode* ctrlInfo, _ST_CRT_UNIT* unit) {
  if (!ctrlInfo || !unit) return 0;
  // A file without a version counts as version 0, whose sub-units are read.
  int version = 0;
  ReadNumber(ctrlInfo, "version", &version);
  CComNode* first = ctrlInfo->getChildNode();
  if (!first) return 0;
  _ST_KEYVAL base;
  base.key = CComStr("save-key");
  base.val = CComStr("base");
  CComNode* call = first->findKeyNode("CALL", base);
  if (!call) return 0;
  // The file holds no price point, nor the other fields only the page's
  // inputs give: the working copy takes them from the inputs first. A
  // chart restored before its first request (every tab of a saved
  // multi-chart set) would otherwise write the blank record's 0 into its
  // digits and draw its prices unscaled.
  _ST_CRT_CF c = unit->main;
  scrchart::ForEachChildControl(unit->container,
                                [&](IUXControl* control) { scrchart::TransferItem(control, &c, 0); });
  ReadNumber(call, "data-idx", &c.dataIndex);
  const std::string exchangeText = call->getParam("exchange").getData();
  ReadNumber(call, "exchange", &c.exchange);
  ReadNumber(call, "market", &c.market);
  ReadNumber(call, "time-type", &c.timeType);
  ReadNumber(call, "bar-count", &c.barCount);
  // The symbol is checked against the list of the saved exchange, so the code used may differ from
  // the one in the file.
  c.symbolCode = ListedCode(exchangeText, call->getParam("symbol-code").getData());
  c.symbolExtra = call->getParam("symbol-extra").getData();
  ReadNumber(call, "time-1st", &c.startDate);
  ReadNumber(call, "time-2nd", &c.endDate);
  // The working end date starts out from the same saved value as the end date.
  ReadNumber(call, "time-2nd", &c.workingEndDate);
  ReadNumber(call, "call-type", &c.callType);
  ReadNumber(call, "chart-shape", &c.chartShape);
  for (int i = 0; i < 7; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "gap%02d", i);
    ReadNumber(call, name, &c.timeGap[i]);
  }
  ReadNumber(call, "price-type-use", &c.priceTypeUse);
  ReadNumber(call, "price-type-1st", &c.priceType1st);
  ReadNumber(call, "price-type-2nd", &c.priceType2nd);
  // Cleared first, unlike the other numbers: a file without this attribute gives 0, not the value
  // taken from the inputs.
  c.modifiedPrice = 0;
  ReadNumber(call, "modified-price", &c.modifiedPrice);
  // Must come before the sub-units are read, as they take their exchange from unit->main.
  unit->main = c;
  if (version != 0) {
    // No sub-unit is taken from such a file, so entries left from the previous chart are cleared;
    // a removalOrder of -1 goes with an entry that is not removed.
    for (_ST_CRTCTRL_PACK& entry : unit->entries) {
      entry.use = 0;
      entry.removed = 0;
      entry.removalOrder = -1;
      ResetCondition(&entry.condition);
    }
  } else {
    // A sub-unit's CALL has no exchange of its own, so its symbol is looked up under the main
    // one's.
    const std::string exchange = std::to_string(unit->main.exchange);
    for (size_t i = 0; i < unit->entries.size(); ++i) {
      _ST_KEYVAL key;
      key.key = CComStr("save-key");
      key.val = CComStr(std::to_string(i).c_str());
      CComNode* sub = first->findKeyNode("CALL", key);
      // An entry with no CALL in the file keeps its present state.
      if (!sub) continue;
      _ST_CRTCTRL_PACK& entry = unit->entries[i];
      ReadNumber(sub, "use", &entry.use);
      ReadNumber(sub, "price-type-use", &entry.condition.priceTypeUse);
      ReadNumber(sub, "price-type-1st", &entry.condition.priceType1st);
      ReadNumber(sub, "price-type-2nd", &entry.condition.priceType2nd);
      entry.condition.symbolCode = ListedCode(exchange, sub->getParam("symbol-code").getData());
    }
    // Runs after the loop, when both the main condition and the entries hold their loaded values.
    scrchart::CopyMainToSubUnits(unit);
    RefreshAllUnits(unit);
  }
  // Both versions end here, so the reset entries are applied just like the loaded ones.
  ApplyUnits(unit);
  return 1;
}
