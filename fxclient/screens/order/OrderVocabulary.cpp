// The order vocabulary of the order screens: the shown texts of the order
// attributes' codes and back, the classification of an order by method and
// type, the pairing of query and real-time transaction codes, pip scaling,
// and the screen's own snapshot of the user's trade options.
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrorder/OrderExports.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

struct CodeText {
  const char* code;
  const char* text;
};

// First-character tables.
constexpr CodeText kMarkets[] = {{"1", "\x91\xE5\x8F\xD8"}, {"2", "OTC"}};
constexpr CodeText kSides[] = {{"1", "\x94\x83"}, {"2", "\x94\x84"}};
constexpr CodeText kOpenClose[] = {{"1", "\x90V\x8BK"}, {"2", "\x8C\x88\x8D\xCF"}, {"3", "FIFO"}, {"4", "\x93\xFA\x8Cv\x82\xE8""FIFO"}};
constexpr CodeText kExpire[] = {{"1", "DAY"}, {"2", "WEEK"}, {"3", "GTC"}, {"4", "FAK"}, {"A", "FAK"},
                                {"5", "FOK"}, {"O", "FOK"}, {"8", "GTD"}};
constexpr const char* kStopText = "\x83X\x83g\x83""b\x83v";
constexpr const char* kReverseStopText = "\x8Bt\x8Ew\x92l";
constexpr const char* kStopLimitText = "\x83X\x83g\x83""b\x83v\x83\x8A\x83~\x83""b\x83g";
constexpr CodeText kTypes[] = {{"0", "\x8Ew\x92\xE8\x82\xC8\x82\xB5"}, {"1", "\x90\xAC\x8Ds"}, {"2", "\x8Ew\x92l"}, {"3", kStopText},
                               {"4", kStopLimitText}, {"5", "\x83x\x83X\x83g\x83\x8C\x81[\x83g"}, {"6", "\x83\x8A\x83~\x83""e\x83""b\x83h\x83}\x81[\x83P\x83""b\x83g"},
                               {"7", "\x8Ew\x90\xAC"}, {"8", "FAS"}, {"9", "\x83g\x83\x8C\x81[\x83\x8B"}};
// Numeric tables.
constexpr CodeText kMethods[] = {{"1", "\x92\xCA\x8F\xED"}, {"2", "\x83X\x83g\x83\x8A\x81[\x83~\x83\x93\x83O"}, {"3", "OCO"}, {"11", "OCO"},
                                 {"4", "IFD"}, {"5", "IFD-OCO"}, {"13", "IFD-OCO"}, {"7", "IFD-STR"},
                                 {"8", "IFO-STR"}};
constexpr CodeText kStatuses[] = {
    {"1", "\x8E\xF3\x95t\x8D\xCF"}, {"2", "\x92\x8D\x95\xB6\x92\x86"}, {"3", "\x92\x8D\x95\xB6\x8D\xCF"}, {"4", "\x88\xEA\x95\x94\x96\xF1\x92\xE8"}, {"5", "\x96\xF1\x92\xE8\x8D\xCF"},
    {"6", "\x92\xF9\x90\xB3\x92\x86"}, {"7", "\x8E\xE6\x8F\xC1\x92\x86"}, {"8", "\x8E\xE6\x8F\xC1\x8D\xCF"}, {"9", "\x91\xD2\x8B@\x92\x86"}, {"10", "\x8E\xB8\x8C\xF8"},
    {"11", "\x8B\x91\x94\xDB"}, {"12", "\x96\xF1\x92\xE8\x8E\xE6\x8F\xC1\x8D\xCF"}, {"13", "\x95s\x8Fo\x97\x88"}, {"14", "\x92\xF9\x90\xB3\x8E\xF3\x95t\x8D\xCF"}, {"15", "\x8E\xE6\x8F\xC1\x8E\xF3\x95t\x8D\xCF"},
    {"16", "\x8Ew\x92l\x91\xD2\x8B@\x92\x86"}};
// The reverse of the method table: the first code of each text.
constexpr CodeText kMethodCodes[] = {{"1", "\x92\xCA\x8F\xED"}, {"2", "\x83X\x83g\x83\x8A\x81[\x83~\x83\x93\x83O"}, {"3", "OCO"}, {"4", "IFD"},
                                     {"5", "IFD-OCO"}};

template <size_t N>
const char* ByFirstChar(const CodeText (&table)[N], char c) {
  for (const CodeText& entry : table)
    if (entry.code[0] == c) return entry.text;
  return nullptr;
}

template <size_t N>
const char* ByNumber(const CodeText (&table)[N], int value) {
  for (const CodeText& entry : table)
    if (std::atoi(entry.code) == value) return entry.text;
  return nullptr;
}

template <size_t N>
const char* CodeOf(const CodeText (&table)[N], const char* text) {
  for (const CodeText& entry : table)
    if (std::strcmp(entry.text, text) == 0) return entry.code;
  return nullptr;
}

// Thousands separators into a copy of the first 50 characters.
std::string WithCommas(const char* code) {
  char copy[128] = {};
  std::strncpy(copy, code, 50);
  ApplyComma(copy);
  return copy;
}

constexpr char kTradeOptionControl[] = "ctlTRDOption";

// The snapshot held by a ctlTRDOption control, or null.
_TRADE_OPT* SnapshotOf(IUXControl* control) {
  if (!control) return nullptr;
  void* data = nullptr;
  control->get_UsrData(&data);
  return static_cast<_TRADE_OPT*>(data);
}


}  // namespace

SCRORDER_EXPORT BSTR GetOrdText(int kind, const char* code) {
  if (!code) return SysAllocStringSjis("");
  const char* text = nullptr;
  switch (kind) {
    case ORD_METHOD:
      text = ByNumber(kMethods, std::atoi(code));
      break;
    case ORD_MARKET:
      text = ByFirstChar(kMarkets, code[0]);
      break;
    case ORD_TYPE:
      text = ByFirstChar(kTypes, code[0]);
      if (code[0] == '3' && GetCfgInt("PRODUCT", "Site-Code", 0) == 8) text = kReverseStopText;
      break;
    case ORD_SIDE:
      text = ByFirstChar(kSides, code[0]);
      break;
    case ORD_OPENCLOSE:
      text = ByFirstChar(kOpenClose, code[0]);
      break;
    case ORD_EXPIRE:
      text = ByFirstChar(kExpire, code[0]);
      break;
    case ORD_STATUS:
      if (!code[0]) return nullptr;
      text = ByNumber(kStatuses, _StrToInt(code, static_cast<int>(std::strlen(code))));
      break;
    case ORD_NUMBER:
    case ORD_PRICE:
      return SysAllocStringSjis(WithCommas(code));
    case ORD_NUMBER_ZERO_BLANK: {
      const size_t length = strnlen(code, 50);
      if (_StrToInt(code, static_cast<int>(length)) == 0) return SysAllocStringSjis("");
      return SysAllocStringSjis(WithCommas(code));
    }
    default:
      break;
  }
  return SysAllocStringSjis(text ? text : code);
}

SCRORDER_EXPORT int GetOrdCode(int kind, const char* text, char* out) {
  if (!text || !out) return 0;
  const char* code = nullptr;
  switch (kind) {
    case ORD_FREE:
      std::strcpy(out, text);
      return 1;
    case ORD_METHOD:
      if (std::strstr(text, "IFD-OCO"))
        code = "5";
      else if (std::strstr(text, "IFD"))
        code = "4";
      else
        code = CodeOf(kMethodCodes, text);
      break;
    case ORD_MARKET:
      code = CodeOf(kMarkets, text);
      break;
    case ORD_TYPE:
      code = std::strstr(text, kStopLimitText) ? "4" : CodeOf(kTypes, text);
      break;
    case ORD_SIDE:
      code = CodeOf(kSides, text);
      break;
    case ORD_OPENCLOSE:
      code = CodeOf(kOpenClose, text);
      break;
    case ORD_STATUS:
      code = CodeOf(kStatuses, text);
      break;
    default:
      return 0;
  }
  if (code) std::strcpy(out, code);
  return 1;
}

SCRORDER_EXPORT int VerifyOrdType(const char*, const char* method, const char* type, const char* pattern) {
  if (!pattern) return 0;
  const size_t length = std::strlen(pattern);
  const char methodChar = method ? method[0] : '\0';
  const char typeChar = type ? type[0] : '\0';
  const char wantMethod = length > 1 ? pattern[1] : '\0';
  const char wantType = length > 2 ? pattern[2] : '\0';
  return methodChar == wantMethod && typeChar == wantType ? 1 : 0;
}

SCRORDER_EXPORT int IsSameTR(int first, int second) {
  if (first == second) return 1;
  static constexpr int kTwins[][2] = {{2704, 2904}, {2709, 2909}, {7451, 7461}, {7452, 7462}};
  for (const auto& twin : kTwins)
    if (first == twin[0] && second == twin[1]) return 1;
  return 0;
}

SCRORDER_EXPORT int GetPipp(char mode, int pips) { return mode == '2' ? pips * 10 : pips; }

SCRORDER_EXPORT int get_TradeOpt(IUXControl* control, _TRADE_OPT** out) {
  if (!control) return 0;
  _TRADE_OPT* found = nullptr;
  IUXControl* own = scrorder::Named(control, kTradeOptionControl);
  if (own) {
    found = SnapshotOf(own);
    own->Release();
  }
  zb_ctl::Held<IUXGateWay> gate;
  if (!found && control->GetGateCtrl(&gate) == S_OK && gate) {
    IUXControl* inGate = scrorder::Named(gate.p, kTradeOptionControl);
    if (inGate) {
      found = SnapshotOf(inGate);
      inGate->Release();
    }
    zb_ctl::Held<IUXGateWay> parent;
    if (!found && gate->GetParentGate(&parent) == S_OK && parent) {
      IUXControl* inParent = scrorder::Named(parent.p, kTradeOptionControl);
      if (inParent) {
        found = SnapshotOf(inParent);
        inParent->Release();
      }
    }
  }
  if (!found) return 0;
  if (out) *out = found;
  return 1;
}

SCRORDER_EXPORT int OnCreateCtlTRDOption(IUXControl* control) {
  if (!control) return 1;
  auto* snapshot = static_cast<_TRADE_OPT*>(std::calloc(1, sizeof(_TRADE_OPT)));
  if (!snapshot) return 1;
  _TRADE_OPT* store = nullptr;
  if (Get_TradeOption(&store) && store) std::memcpy(snapshot, store, sizeof(_TRADE_OPT));
  void* old = nullptr;
  control->get_UsrData(&old);
  std::free(old);
  control->put_UsrData(snapshot);
  return 1;
}

// One body for the trade-option and current-price hosts: both hold a plain
// record of their own.
SCRORDER_EXPORT int OnDestroyCtlTRDOption(IUXControl* control) {
  if (!control) return 1;
  void* data = nullptr;
  control->get_UsrData(&data);
  std::free(data);
  control->put_UsrData(nullptr);
  return 1;
}
SCRORDER_EXPORT int OnDestroyCtlPrice(IUXControl* control) { return OnDestroyCtlTRDOption(control); }

// The screen's current price: empty until the first rate arrives.
SCRORDER_EXPORT int OnCreateCtlPrice(IUXControl* control) {
  if (!control) return 1;
  void* old = nullptr;
  control->get_UsrData(&old);
  std::free(old);
  control->put_UsrData(std::calloc(1, 53));
  return 1;
}
