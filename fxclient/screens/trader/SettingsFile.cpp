// The settings text: the keys of each element in the order they are
// written, the escaping of values and the reading back.
#include "SettingsFile.h"

#include <cstdio>
#include <cstring>

#include "platform/sjis_bytes.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ComXML.h"
#include "zb_utl/ZBConfig.h"

namespace {

struct Element {
  const char* name;
  std::vector<std::string> keys;
};

std::vector<std::string> AppKeys() {
  std::vector<std::string> keys{"OpnScrTp", "OpnScrName", "ApplyAllScr"};
  for (const char* base : {"UseDisplay", "UseAlarm", "AlarmName", "AlarmPath"})
    for (int i = 1; i <= 4; ++i) keys.push_back(base + std::to_string(i));
  return keys;
}

const std::vector<Element>& Elements() {
  static const std::vector<Element> elements{
      {"AppCfg", AppKeys()},
      {"TradeCFG",
       {"MK", "Symbol", "Amount", "Slippage", "Side", "OpenClose", "Expire", "ExpDay", "Pattern", "SLimit", "SStop",
        "MLimit", "MStop", "LLimit", "LStop", "CFM", "TIME"}},
      {"CodeCfg", {"HideCodeList", "SortCodeList"}},
  };
  return elements;
}

// Entities for the XML characters and a doubled backslash, which the
// reader takes as an escape; a Shift-JIS trail byte that happens to be
// 0x5C stays as it is, as the reader keeps double-byte characters whole.
std::string Escaped(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (platform::IsSjisLeadByte(c) && i + 1 < value.size()) {
      out += value[i];
      out += value[++i];
      continue;
    }
    switch (c) {
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\\': out += "\\\\"; break;
      default: out += value[i];
    }
  }
  return out;
}

std::string Unescaped(const std::string& value) {
  static const std::pair<const char*, char> kEntities[] = {{"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  std::string out;
  for (size_t i = 0; i < value.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      const size_t length = std::strlen(entity);
      if (value.compare(i, length, entity) == 0) {
        out += c;
        i += length;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += value[i++];
  }
  return out;
}

std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void Item(std::string& text, const std::string& key, const std::string& value) {
  text += "<item name=\"" + key + "\" value=\"" + Escaped(value) + "\" />";
}

void Item(std::string& text, const std::string& key, int value) {
  text += "<item name=\"" + key + "\" value=\"" + std::to_string(value) + "\" />";
}

}  // namespace

namespace scrtrader {

std::string SettingsText() {
  std::string text = "<AppCfg>";
  _USER_APPCFG* app = nullptr;
  Get_AppConfig(&app);
  _USER_APPCFG none{};
  if (!app) app = &none;
  Item(text, "OpnScrTp", app->nOpnScrTp);
  Item(text, "OpnScrName", Field(app->szOpnScrName, sizeof app->szOpnScrName));
  Item(text, "ApplyAllScr", app->nApplyAllScr);
  for (int i = 0; i < 4; ++i) Item(text, "UseDisplay" + std::to_string(i + 1), app->nUseDisplay[i]);
  for (int i = 0; i < 4; ++i) Item(text, "UseAlarm" + std::to_string(i + 1), app->nUseAlarm[i]);
  for (int i = 0; i < 4; ++i)
    Item(text, "AlarmName" + std::to_string(i + 1), Field(app->szAlarmName[i], sizeof app->szAlarmName[i]));
  for (int i = 0; i < 4; ++i)
    Item(text, "AlarmPath" + std::to_string(i + 1), Field(app->szAlarmPath[i], sizeof app->szAlarmPath[i]));
  text += "</AppCfg><TradeCFG>";
  _TRADE_OPT* trade = nullptr;
  Get_TradeOption(&trade);
  _TRADE_OPT empty{};
  if (!trade) trade = &empty;
  const std::pair<const char*, std::string> fields[] = {
      {"MK", Field(trade->szMarket, sizeof trade->szMarket)},
      {"Symbol", Field(trade->szSymbol, sizeof trade->szSymbol)},
      {"Amount", Field(trade->szAmount, sizeof trade->szAmount)},
      {"Slippage", Field(trade->szSlippage, sizeof trade->szSlippage)},
      {"Side", Field(trade->szSide, sizeof trade->szSide)},
      {"OpenClose", Field(trade->szOpenClose, sizeof trade->szOpenClose)},
      {"Expire", Field(trade->szExpire, sizeof trade->szExpire)},
      {"ExpDay", Field(trade->szExpDay, sizeof trade->szExpDay)},
      {"Pattern", Field(trade->szPattern, sizeof trade->szPattern)},
      {"SLimit", Field(trade->szSLimit, sizeof trade->szSLimit)},
      {"SStop", Field(trade->szSStop, sizeof trade->szSStop)},
      {"MLimit", Field(trade->szMLimit, sizeof trade->szMLimit)},
      {"MStop", Field(trade->szMStop, sizeof trade->szMStop)},
      {"LLimit", Field(trade->szLLimit, sizeof trade->szLLimit)},
      {"LStop", Field(trade->szLStop, sizeof trade->szLStop)},
      {"CFM", Field(trade->szCFM, sizeof trade->szCFM)},
      {"TIME", Field(trade->szTIME, sizeof trade->szTIME)},
  };
  for (const auto& [key, value] : fields) Item(text, key, value);
  text += "</TradeCFG><CodeCfg>";
  char user[16] = {};
  Get_szUserId(user);
  const std::string section = std::string(user) + "_CodeCfg";
  for (const char* key : {"HideCodeList", "SortCodeList"}) Item(text, key, GetCfgValue(section.c_str(), key, "").str());
  text += "</CodeCfg>";
  return text;
}

bool ParseSettingsText(const std::string& text, ParsedSettings* out) {
  CComXML xml;
  if (text.empty() || !xml.parse(text.c_str()) || !xml.getRoot()) return false;
  for (CComNode* element = xml.getRoot(); element; element = element->getNextNode()) {
    const std::string name = std::string(element->getTagName()());
    if (name.empty()) continue;
    const Element* known = nullptr;
    for (const Element& e : Elements())
      if (name == e.name) known = &e;
    if (!known) {
      out->skipped.push_back(name);
      continue;
    }
    for (CComNode* item = element->getChildNode(); item; item = item->getNextNode()) {
      const std::string key = std::string(item->getParam("name")());
      bool listed = false;
      for (const std::string& k : known->keys) listed = listed || k == key;
      if (!listed) {
        out->skipped.push_back(name + "/" + key);
        continue;
      }
      out->taken.push_back({name, key, Unescaped(std::string(item->getParam("value")()))});
    }
  }
  return true;
}

}  // namespace scrtrader
