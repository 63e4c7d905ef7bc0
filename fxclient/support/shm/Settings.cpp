#include <cstring>
#include <string>

#include "Store.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_shm::CopyField;
using zb_shm::FieldText;

constexpr LONG kRouteAllScreens = 101, kRouteDefault = 100;
const char* const kAlarmNames[4] = {"pre-alert.wav", "alert.wav", "loss-cut.wav", "inform.wav"};

std::string Section(const char* suffix) { return zb_shm::UserId() + suffix; }

std::string Numbered(const char* key, int n) { return key + std::to_string(n); }

template <size_t N>
void ReadField(char (&field)[N], const std::string& section, const char* key, const char* defaultValue) {
  CopyField(field, N, GetCfgValue(section.c_str(), key, defaultValue).str());
}

template <size_t N>
void WriteField(const char (&field)[N], const std::string& section, const char* key) {
  SetCfgValue(section.c_str(), key, FieldText(field, N).c_str());
}

// The frame manager spreads messages to every screen (101) or as usual (100).
void SetRouteType(LONG type) {
  IUXMngFrame* frames = nullptr;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK ||
      !frames)
    return;
  frames->put_MsgRouteType(type);
  frames->Release();
}

// The trade options' text fields with their keys and defaults ("MK" is
// written only; loading takes the market from "PRODUCT").
struct TradeField {
  const char* key;
  size_t offset, width;
  const char* defaultValue;
};
#define QN_TRADE(key, field, value) {key, offsetof(_TRADE_OPT, field), sizeof(_TRADE_OPT::field), value}
const TradeField kTradeFields[] = {
    QN_TRADE("Amount", szAmount, "1"),     QN_TRADE("Slippage", szSlippage, "0"), QN_TRADE("Side", szSide, "1"),
    QN_TRADE("OpenClose", szOpenClose, "1"), QN_TRADE("Expire", szExpire, "3"),   QN_TRADE("ExpDay", szExpDay, ""),
    QN_TRADE("Pattern", szPattern, "0"),   QN_TRADE("SLimit", szSLimit, "50"),    QN_TRADE("SStop", szSStop, "25"),
    QN_TRADE("MLimit", szMLimit, "100"),   QN_TRADE("MStop", szMStop, "50"),      QN_TRADE("LLimit", szLLimit, "200"),
    QN_TRADE("LStop", szLStop, "100"),     QN_TRADE("CFM", szCFM, "1"),           QN_TRADE("TIME", szTIME, " "),
};
#undef QN_TRADE

// The stored strategy names as one text.
std::string StrategyNames() { return GetCfgValue(Section("_StrategyNames").c_str(), "StrategyName", "").str(); }
void StoreStrategyNames(const std::string& names) {
  SetCfgValue(Section("_StrategyNames").c_str(), "StrategyName", names.c_str());
}

}  // namespace

// ---- application configuration ----

int Load_AppConfig() {
  _USER_APPCFG& cfg = zb_shm::Store().m_appCfg;
  const std::string section = Section("_AppCfg");
  const char* s = section.c_str();
  cfg.nOpnScrTp = GetCfgInt(s, "OpnScrTp", 1);
  ReadField(cfg.szOpnScrName, section, "OpnScrName", "");
  cfg.nApplyAllScr = GetCfgInt(s, "ApplyAllScr", 1);
  const std::string sounds = GetCurrentPath().str() + "Res\\wav\\";
  for (int i = 0; i < 4; ++i) {
    cfg.nUseAlarm[i] = GetCfgInt(s, Numbered("UseAlarm", i + 1).c_str(), 1);
    cfg.nUseDisplay[i] = GetCfgInt(s, Numbered("UseDisplay", i + 1).c_str(), 1);
    ReadField(cfg.szAlarmName[i], section, Numbered("AlarmName", i + 1).c_str(), kAlarmNames[i]);
    ReadField(cfg.szAlarmPath[i], section, Numbered("AlarmPath", i + 1).c_str(), (sounds + kAlarmNames[i]).c_str());
  }
  SetRouteType(cfg.nApplyAllScr == 2 ? kRouteAllScreens : kRouteDefault);
  return 1;
}

int Save_AppConfig() {
  const _USER_APPCFG& cfg = zb_shm::Store().m_appCfg;
  const std::string section = Section("_AppCfg");
  const char* s = section.c_str();
  SetCfgInt(s, "OpnScrTp", cfg.nOpnScrTp);
  WriteField(cfg.szOpnScrName, section, "OpnScrName");
  SetCfgInt(s, "ApplyAllScr", cfg.nApplyAllScr);
  for (int i = 0; i < 4; ++i) {
    SetCfgInt(s, Numbered("UseAlarm", i + 1).c_str(), cfg.nUseAlarm[i]);
    SetCfgInt(s, Numbered("UseDisplay", i + 1).c_str(), cfg.nUseDisplay[i]);
    WriteField(cfg.szAlarmName[i], section, Numbered("AlarmName", i + 1).c_str());
    WriteField(cfg.szAlarmPath[i], section, Numbered("AlarmPath", i + 1).c_str());
  }
  return 1;
}

int Get_AppConfig(_USER_APPCFG** out) { return zb_shm::Store().Get_AppConfig(out); }

// ---- default order options ----

int Load_TradeOption() {
  _TRADE_OPT& opt = zb_shm::Store().m_tradeOpt;
  std::memset(&opt, 0, sizeof opt);
  const std::string section = Section("_TradeCFG");
  ReadField(opt.szMarket, "PRODUCT", "MARKET", "3");
  const auto& master = zb_shm::Store().m_vxCode;
  ReadField(opt.szSymbol, section, "Symbol", master.empty() ? "" : master.front().szCode);
  auto* bytes = reinterpret_cast<char*>(&opt);
  for (const TradeField& field : kTradeFields)
    CopyField(bytes + field.offset, field.width,
              GetCfgValue(section.c_str(), field.key, field.defaultValue).str());
  return 1;
}

int Save_TradeOption() {
  const _TRADE_OPT& opt = zb_shm::Store().m_tradeOpt;
  const std::string section = Section("_TradeCFG");
  WriteField(opt.szMarket, section, "MK");
  WriteField(opt.szSymbol, section, "Symbol");
  const auto* bytes = reinterpret_cast<const char*>(&opt);
  for (const TradeField& field : kTradeFields)
    SetCfgValue(section.c_str(), field.key, FieldText(bytes + field.offset, field.width).c_str());
  return 1;
}

int Set_TradeOption(const _TRADE_OPT* record) { return zb_shm::Store().Set_TradeOption(record); }

int Get_TradeOption(_TRADE_OPT** out) { return zb_shm::Store().Get_TradeOption(out); }

// ---- automatic-trading options and strategy names ----

int OnLoad_AutoTradeOptions(const char* strategy, _AUTOTRADE_OPT* out) {
  if (!out) return 1;
  const std::string section = Section("_AutoTradeCFG_") + (strategy ? strategy : "");
  ReadField(out->szRevSigStat, section, "RevSigStat", "0");
  ReadField(out->szRevSigSec, section, "RevSigSec", "");
  ReadField(out->szSigStat, section, "SigStat", "0");
  ReadField(out->szSigSec, section, "SigSec", "");
  return 1;
}

int OnSave_AutoTradeOptions(_AUTOTRADE_OPT record, const char* strategy) {
  const std::string section = Section("_AutoTradeCFG_") + (strategy ? strategy : "");
  WriteField(record.szRevSigStat, section, "RevSigStat");
  WriteField(record.szRevSigSec, section, "RevSigSec");
  WriteField(record.szSigStat, section, "SigStat");
  WriteField(record.szSigSec, section, "SigSec");
  return 1;
}

int OnLoad_StrategyName(std::vector<_STRATEGY_NAME>* names) {
  if (!names) return 1;
  for (const std::string& name : zb_shm::SplitText(StrategyNames(), '|')) {
    _STRATEGY_NAME record{};
    std::memcpy(record.szName, name.data(), std::min<size_t>(name.size(), 100));
    names->push_back(record);
  }
  return 1;
}

int OnSave_StrategyName(const char* name) {
  if (!name) return 1;
  const std::string names = StrategyNames();
  StoreStrategyNames(names.empty() ? std::string(name) : names + "|" + name);
  return 1;
}

int OnDelete_StrategyName(const char* name) {
  if (!name) return 1;
  std::string names = StrategyNames();
  // Entries and the separators between them, double-byte characters kept whole.
  std::vector<std::pair<size_t, size_t>> entries;  // start, length
  size_t start = 0;
  for (size_t i = 0; i <= names.size(); ++i) {
    if (i < names.size() && platform::IsSjisLeadByte(static_cast<unsigned char>(names[i])) && i + 1 < names.size()) {
      ++i;
      continue;
    }
    if (i == names.size() || names[i] == '|') {
      entries.emplace_back(start, i - start);
      start = i + 1;
    }
  }
  for (size_t e = 0; e < entries.size(); ++e) {
    const auto [at, length] = entries[e];
    if (names.compare(at, length, name) != 0) continue;
    if (e + 1 < entries.size())
      names.erase(at, length + 1);
    else if (e > 0)
      names.erase(at - 1, length + 1);
    else
      names.erase(at, length);
    break;
  }
  StoreStrategyNames(names);
  return 1;
}

// ---- symbol lists ----

int ConvertCodeList() {
  const std::string section = Section("_CodeCfg");
  const std::string old = GetCfgValue(section.c_str(), "CodeList", "").str();
  if (old.empty()) return 1;
  std::vector<char> others(2048, '\0');
  Get_OtherCodeList(old.c_str(), others.data());
  SetCfgValue(section.c_str(), "HideCodeList", others.data());
  SetCfgValue(section.c_str(), "SortCodeList", old.c_str());
  SetCfgValue(section.c_str(), "CodeList", "");
  return 1;
}
