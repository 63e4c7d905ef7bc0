/*
 * Keeps configuration values as sections of key/value items in two lists, one read from the system
 * files and one from the user file. Load fills both through Merge, and the getters go through
 * Find, which asks the user list first. The setters change the user list alone and call Changed,
 * whose timer runs WriteConfig from the message loop. WriteConfig turns the user list into text
 * with Format, enciphers it when Load found the switch on, and replaces the user file.
 */
#include "MngCfg.h"

#include <cstdlib>
#include <cstring>

#include "EncModule.h"
#include "EngineHelpers.h"
#include "platform/path.h"
#include "platform/win.h"
#include "platform/sjis_bytes.h"
#include "zb_utl/ComXML.h"

namespace {

constexpr const char* kSystemIni = "sys\\system.ini";
constexpr const char* kSystemCfg = "sys\\syscfg.cfg";
constexpr const char* kUserCfg = "usr\\usrcfg.cfg";

bool Same(const std::string& a, const char* b) { return platform::SameNameIgnoringCase(a, b ? b : ""); }

// The return type follows the list, so a const list gives a const pointer. It points into the
// vector: adding or erasing a section can make it invalid.
template <class List>
auto FindSection(List& list, const char* name) -> decltype(&list.front()) {
  for (auto& section : list)
    if (Same(section.name, name)) return &section;
  return nullptr;
}

// Quotes and backslashes are written with the escapes the reader undoes,
// so every value reads back as it was set. The reader takes the byte after
// one with the high bit set as it is, so that byte is copied as it is too.
std::string Escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) & 0x80) {
      out += c;
      // In Shift-JIS this second byte can be 0x5C, the code of a backslash: the pair 0x83 0x5C
      // goes out unchanged, while a lone 0x5C is doubled.
      if (i + 1 < text.size()) out += text[++i];
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

HRESULT CUXMngCfg::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* manager = new CUXMngCfg;
  manager->Load();
  *object = manager;
  return S_OK;
}

CUXMngCfg::~CUXMngCfg() {
  // The window's handler captured this object, so the window must not outlive it.
  if (writer_) DestroyWindow(writer_);
}

void CUXMngCfg::Changed() {
  dirty_ = true;
  if (!writer_)
    writer_ = CreateMessageWindow("UXMngCfgWriter", "", [this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg != WM_TIMER) return 0;
      // A timer repeats until it is killed. Clearing writeDue_ lets the next change start a new
      // one.
      KillTimer(writer_, 1);
      writeDue_ = false;
      if (dirty_) WriteConfig();
      return 0;
    });
  // A running timer is not restarted: changes at 0 ms and 150 ms are both written at about 200 ms,
  // and steady changes cannot put the write off.
  if (writer_ && !writeDue_) writeDue_ = SetTimer(writer_, 1, kWriteDelayMs, nullptr) != 0;
}

HRESULT CUXMngCfg::QueryInterface(const IID& iid, void** object) {
  return ux::QueryDual(static_cast<IUXMngCfg*>(this), IID_IUXMngCfg, iid, object);
}

HRESULT CUXMngCfg::Load() {
  // Merge keeps the first value of a key, so without this a second load would keep the old values.
  UnLoad();
  const std::string folder = ux::GetModulePath();
  std::string path = folder + kSystemIni;
  LogTrace("Load system config(path:%s)", path.c_str());
  Merge(path.c_str(), &system_);
  LogTrace("Load complate system config");

  // The cipher switch and the entry-point names are honoured only in
  // system.ini: nothing else is read yet. A load again follows the switch
  // as it is now (settings that turned it off are read and written in the
  // clear); entry points once bound stay bound.
  enciphered_ = false;
  if (const std::string* useEnc = Find("PRODUCT", "Use-Enc"); useEnc && Same(*useEnc, "true")) {
    enciphered_ = true;
    const std::string* encipher = Find("HandlerPtr", "XmlEncryptFunction");
    const std::string* decipher = Find("HandlerPtr", "XmlDecryptFunction");
    ux::SetCipherEntryPoints(encipher ? encipher->c_str() : "", decipher ? decipher->c_str() : "");
  }

  path = folder + kSystemCfg;
  LogTrace("Load sys config-manager (path:%s)", path.c_str());
  Merge(path.c_str(), &system_, enciphered_);
  LogTrace("Load complate sys config-manager");

  path = folder + kUserCfg;
  LogTrace("Load user config-manager (path:%s)", path.c_str());
  Merge(path.c_str(), &user_, enciphered_);
  LogTrace("Load complate user config-manager");
  return S_OK;
}

void CUXMngCfg::Merge(const char* path, List* list, bool enciphered) {
  CComXML_AES xml;
  // A damaged file gives the sections read before the fault.
  if (enciphered)
    xml.loadXML_AES(path);
  else
    xml.loadXML(path);
  for (CComNode* node = xml.getRoot(); node; node = node->getNextNode()) {
    if (node->getTagName().compNoCase("section") != 0) continue;
    const std::string name = node->getParam("name")();
    Section* section = FindSection(*list, name.c_str());
    if (section) {
      LogWarning("exist section(%s).", name.c_str());
    } else {
      list->push_back(Section{name, {}});
      section = &list->back();
    }
    for (CComNode* child = node->getChildNode(); child; child = child->getNextNode()) {
      if (child->getTagName().compNoCase("item") != 0) continue;
      const std::string key = child->getParam("key")();
      bool exists = false;
      // The check covers items from earlier files too: system.ini and syscfg.cfg share system_, so
      // for a key in both the value of system.ini, read first, stays.
      for (const Item& item : section->items) exists = exists || Same(item.key, key.c_str());
      if (exists) {
        LogWarning("exist section and key.(KEY:%s).", key.c_str());
        continue;
      }
      section->items.push_back(Item{key, child->getParam("value")()});
    }
  }
}

HRESULT CUXMngCfg::UnLoad() {
  system_.clear();
  user_.clear();
  return S_OK;
}

const std::string* CUXMngCfg::Find(const char* section, const char* key) const {
  // The first list that has the section answers alone: once the user list has it, a key missing
  // there is not looked for in the system list. The result points into the list and holds only
  // until the list changes.
  const Section* found = FindSection(user_, section);
  if (!found) found = FindSection(system_, section);
  if (!found) return nullptr;
  for (const Item& item : found->items)
    if (Same(item.key, key)) return &item.value;
  return nullptr;
}

HRESULT CUXMngCfg::GetCfgValue(char* szSec, char* szKey, LONG* pVal) {
  // The number is read as far as it goes: "12px" gives 12, and text without a number gives 0,
  // still with S_OK.
  const std::string* value = Find(szSec, szKey);
  if (!value || !pVal) return S_FALSE;
  *pVal = static_cast<LONG>(std::strtol(value->c_str(), nullptr, 10));
  return S_OK;
}

HRESULT CUXMngCfg::GetCfgString(char* szSec, char* szKey, BSTR* szVal) {
  const std::string* value = Find(szSec, szKey);
  if (!value || !szVal) return S_FALSE;
  *szVal = SysAllocStringSjis(*value);
  return S_OK;
}

// Finds the item or adds it with an empty value, so the result is not null. The pointer must be
// used at once, since a later push_back may move the items.
CUXMngCfg::Item* CUXMngCfg::UserItem(const char* section, const char* key) {
  Section* found = FindSection(user_, section);
  if (!found) {
    user_.push_back(Section{section ? section : "", {}});
    found = &user_.back();
  }
  for (Item& item : found->items)
    if (Same(item.key, key)) return &item;
  found->items.push_back(Item{key ? key : "", ""});
  return &found->items.back();
}

HRESULT CUXMngCfg::SetCfgValue(char* szSec, char* szKey, LONG nVal) {
  return SetCfgString(szSec, szKey, std::to_string(nVal).data());
}

HRESULT CUXMngCfg::SetCfgString(char* szSec, char* szKey, char* szVal) {
  const std::string value = szVal ? szVal : "";
  // Setting a value the user list already holds changes nothing to write.
  if (const Section* section = FindSection(user_, szSec))
    for (const Item& item : section->items)
      if (Same(item.key, szKey) && item.value == value) return S_OK;
  UserItem(szSec, szKey)->value = value;
  Changed();
  return S_OK;
}

HRESULT CUXMngCfg::DeleteSection(char* szSec) {
  for (List* list : {&user_, &system_}) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (!Same(it->name, szSec)) continue;
      // The erase makes the iterator invalid, so the loop has to be left. One match per list is
      // enough, because Merge and UserItem reuse a section that exists.
      list->erase(it);
      // Only the user list goes to disk, so a section that the system files hold is back after the
      // next Load.
      if (list == &user_) Changed();
      break;
    }
  }
  return S_OK;
}

std::string CUXMngCfg::Format(const List& list) {
  std::string text;
  for (const Section& section : list) {
    text += "<section name=\"" + Escaped(section.name) + "\">\n";
    for (const Item& item : section.items)
      text += "\t<item key=\"" + Escaped(item.key) + "\"\t\t\t\tvalue=\"" + Escaped(item.value) + "\"/>\n";
    text += "</section>\n\n";
  }
  return text;
}

HRESULT CUXMngCfg::WriteConfig() {
  dirty_ = false;
  const std::string path = ux::GetModulePath() + kUserCfg;
  std::string bytes = Format(user_);
  const bool ciphered = !enciphered_ || ux::EncipherText(std::string(bytes), &bytes);
  // A new file renamed over the old one: a failed write keeps the old file.
  if (!ciphered || !platform::ReplaceFileContents(platform::NativePath(path), bytes, 0600)) {
    LogError("file write failed. (%s). %s", path.c_str(), ux::GetLastErrorText().c_str());
    return S_FALSE;
  }
  return S_OK;
}
