#include "Store.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/sjis_bytes.h"
#include "zb_enc/ZBEnc.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

constexpr int kMasterRecord = 108;  // bytes of a master record, then one separator
constexpr size_t kOtherCodesBytes = 2048;
constexpr size_t kListBytes = 2047;

CKKStore g_store;
CTimeInfo g_timeInfo;
std::vector<_SIGNAL_DETAILS> g_signals;
std::vector<CSemi24HoursListener*> g_listeners;

// Record offset and width of each master field, and its field in _ST_FXCODE.
struct MasterField {
  int offset, width;
  size_t target;
};
constexpr MasterField kMasterFields[] = {
    {0, 1, offsetof(_ST_FXCODE, szMarketDivision)}, {1, 7, offsetof(_ST_FXCODE, szCode)},
    {8, 5, offsetof(_ST_FXCODE, szField8)},         {13, 4, offsetof(_ST_FXCODE, szSymbolNum)},
    {17, 1, offsetof(_ST_FXCODE, szDecPoint)},      {18, 1, offsetof(_ST_FXCODE, szField18)},
    {19, 1, offsetof(_ST_FXCODE, szSessionKind)},   {20, 8, offsetof(_ST_FXCODE, szPrcUnit)},
    {28, 16, offsetof(_ST_FXCODE, szDigits)},       {44, 8, offsetof(_ST_FXCODE, szField44)},
    {52, 16, offsetof(_ST_FXCODE, szField52)},      {68, 8, offsetof(_ST_FXCODE, szField68)},
    {76, 16, offsetof(_ST_FXCODE, szField76)},      {92, 8, offsetof(_ST_FXCODE, szField92)},
    {100, 8, offsetof(_ST_FXCODE, szTradeUnit)},
};

std::string ControlKey(const std::string& code) {
  std::string key = code;
  if (code.find('_') != std::string::npos) return "m_" + code;
  if (code.find('*') != std::string::npos) {
    std::replace(key.begin(), key.end(), '*', '_');
    return "l_" + key;
  }
  std::replace(key.begin(), key.end(), '/', '_');
  return key;
}

_ST_FXCODE MasterRecord(const char* record) {
  _ST_FXCODE code{};
  auto* bytes = reinterpret_cast<char*>(&code);
  for (const MasterField& field : kMasterFields) std::memcpy(bytes + field.target, record + field.offset, field.width);
  const std::string text = code.szCode;
  zb_shm::CopyField(code.szDisplayName, sizeof code.szDisplayName, GetCfgValue("STR_CODE", text.c_str(), text.c_str()).str());
  zb_shm::CopyField(code.szCtrlKey, sizeof code.szCtrlKey, ControlKey(text));
  return code;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first record of the division whose code `matches`; null without one.
template <class Match>
const _ST_FXCODE* FindCode(char division, const char* key, Match matches) {
  if (division == 0 || !key) return nullptr;
  for (const _ST_FXCODE& code : g_store.m_vxCode)
    if (code.szMarketDivision[0] == division && matches(code)) return &code;
  return nullptr;
}

bool CodeBegins(const _ST_FXCODE& record, const char* code) {
  return std::strncmp(record.szCode, code, std::strlen(code)) == 0;
}

template <class Read>
int LookUpByCode(char division, const char* code, int* out, Read read) {
  const _ST_FXCODE* found = FindCode(division, code, [&](const _ST_FXCODE& r) { return CodeBegins(r, code); });
  if (found && out) *out = read(*found);
  return 1;
}

int DecimalPlaces(const _ST_FXCODE& code) { return _StrToInt(code.szDecPoint, 2); }

}  // namespace

namespace zb_shm {

CKKStore& Store() { return g_store; }
CTimeInfo& TimeInfo() { return g_timeInfo; }

std::string UserId() { return FieldText(g_store.m_loginInfo.szUserId, sizeof g_store.m_loginInfo.szUserId); }

void CopyField(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

std::string FieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t i = 0; i < text.size(); ++i) {
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      piece += text[i];
      piece += text[++i];
      continue;
    }
    if (text[i] != separator) {
      piece += text[i];
      continue;
    }
    if (!piece.empty()) pieces.push_back(piece);
    piece.clear();
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace zb_shm

// ---- the store object ----

CKKStore::CKKStore()
    : m_appCfg{}, m_szProcPath{}, m_szInputID{}, m_szInputPass{}, m_bRestart(0), m_hSTWnd(nullptr),
      m_hATWnd(nullptr), m_bATOperation(0), m_bPlayMode(0), m_nATGrpFlag(0), m_nATVirScrNo(0) {
  std::memset(&m_loginInfo, 0, sizeof m_loginInfo);
  std::memset(&m_tradeOpt, 0, sizeof m_tradeOpt);
}

int CKKStore::Set_LoginInfo(const void* record) {
  std::memset(&m_loginInfo, 0, sizeof m_loginInfo);
  if (record) std::memcpy(&m_loginInfo, record, sizeof m_loginInfo);
  return 1;
}

int CKKStore::Get_LoginInfo(void* out) const {
  if (out) std::memcpy(out, &m_loginInfo, sizeof m_loginInfo);
  return 1;
}

int CKKStore::Get_nMarketDivision(char* out) const {
  if (out) std::memcpy(out, m_loginInfo.szMarketDivision, sizeof m_loginInfo.szMarketDivision);
  return 1;
}

int CKKStore::Set_TradeOption(const _TRADE_OPT* record) {
  std::memset(&m_tradeOpt, 0, sizeof m_tradeOpt);
  if (record) std::memcpy(&m_tradeOpt, record, sizeof m_tradeOpt);
  return 1;
}

int CKKStore::Get_TradeOption(_TRADE_OPT** out) {
  if (out) *out = &m_tradeOpt;
  return 1;
}

int CKKStore::Get_AppConfig(_USER_APPCFG** out) {
  if (out) *out = &m_appCfg;
  return 1;
}

// A digit starts a record; any other byte skips to the next line feed. A
// record cut short by the end of the buffer is not read.
int CKKStore::LoadMasterFile(const char* data, int length) {
  if (!data) return 1;
  bool skipping = false;
  for (int at = 0; at < length;) {
    if (skipping) {
      skipping = data[at++] != '\n';
      continue;
    }
    if (!IsDigit(data[at])) {
      skipping = true;
      continue;
    }
    if (length - at < kMasterRecord) break;
    m_vxCode.push_back(MasterRecord(data + at));
    at += kMasterRecord + 1;
  }
  return 1;
}

// ---- window handles and flags ----

int Set_hSTWnd(HWND hwnd) {
  g_store.Set_hSTWnd(hwnd);
  return 1;
}
HWND Get_hSTWnd() { return g_store.Get_hSTWnd(); }

namespace {
int g_stProcess = 0;  // UI thread only, as the rest of the store
}  // namespace

void Set_STProcess(int pid) { g_stProcess = pid; }
int Get_STProcess() { return g_stProcess; }
void Set_OpenATWnd(HWND hwnd) { g_store.Set_hATWnd(hwnd); }
HWND Get_OpenATWnd() { return g_store.Get_hATWnd(); }
void Set_ATOperation(int on) { g_store.Set_bATOperation(on); }
int Get_ATOperation() { return g_store.Get_bATOperation(); }
void Set_PlayMode(int mode) { g_store.Set_bPlayMode(mode); }
int Get_PlayMode() { return g_store.Get_bPlayMode(); }
void Set_ATGrpFlag(int flag) { g_store.Set_ATGrpFlag(flag); }
int Get_ATGrpFlag() { return g_store.Get_ATGrpFlag(); }
void Set_ATVirScrNo(int number) { g_store.Set_ATVirScrNo(number); }
int Get_ATVirScrNo() { return g_store.Get_ATVirScrNo(); }
void Set_bRestart(int restart) { g_store.Set_bRestart(restart); }
int Get_bRestart() { return g_store.Get_bRestart(); }

// ---- login record ----

namespace {

int CopyOut(char* out, const char* field, size_t width) {
  if (out) std::memcpy(out, field, width);
  return 1;
}

int CopyIn(char* field, size_t width, const char* text) {
  std::memset(field, 0, width);
  if (text) std::memcpy(field, text, strnlen(text, width));
  return 1;
}

}  // namespace

int Set_LoginInfo(const void* record) { return g_store.Set_LoginInfo(record); }
int Get_LoginInfo(void* out) { return g_store.Get_LoginInfo(out); }
int Set_szSessionId(const char* text) {
  return CopyIn(g_store.m_loginInfo.szSessionID, sizeof g_store.m_loginInfo.szSessionID, text);
}
int Set_szPrivateIP(const char* text) {
  return CopyIn(g_store.m_loginInfo.szPrivateIP, sizeof g_store.m_loginInfo.szPrivateIP, text);
}
#define QN_LOGIN_GETTER(name, field) \
  int name(char* out) { return CopyOut(out, g_store.m_loginInfo.field, sizeof g_store.m_loginInfo.field); }
QN_LOGIN_GETTER(Get_szUserId, szUserId)
QN_LOGIN_GETTER(Get_szIpAddress, szIpAddress)
QN_LOGIN_GETTER(Get_szPrivateIP, szPrivateIP)
QN_LOGIN_GETTER(Get_szOperationId, szOperationId)
QN_LOGIN_GETTER(Get_szSessionID, szSessionID)
QN_LOGIN_GETTER(Get_accountId, szAccountId)
#undef QN_LOGIN_GETTER

// ---- process path and credentials ----

void Set_ProcPath(const char* path) { zb_shm::CopyField(g_store.m_szProcPath, sizeof g_store.m_szProcPath, path ? path : ""); }
void Set_InputID(const char* id) { zb_shm::CopyField(g_store.m_szInputID, sizeof g_store.m_szInputID, id ? id : ""); }
void Set_InputPass(const char* password) {
  zb_shm::CopyField(g_store.m_szInputPass, sizeof g_store.m_szInputPass, password ? password : "");
}
void Get_ProcPath(char* out) {
  if (out) std::strcpy(out, g_store.m_szProcPath);
}
void Get_InputID(char* out) {
  if (out) std::strcpy(out, g_store.m_szInputID);
}
void Get_InputPass(char* out) {
  if (out) std::strcpy(out, g_store.m_szInputPass);
}

// ---- symbol master ----

namespace {
std::atomic<int> g_masterGeneration{0};
}  // namespace

int zb_shm::MasterGeneration() { return g_masterGeneration; }

int Set_MasterFile(const char* data, int length) {
  ++g_masterGeneration;
  g_store.LoadMasterFile(data, length);
  ConvertCodeList();
  return Set_VxCodePtrEx();
}

int Get_VxCodePtr(std::vector<_ST_FXCODE>** out) {
  if (out) *out = &g_store.m_vxCode;
  return 1;
}

int Get_VxCodePtrEx(std::vector<_ST_FXCODE>** out) {
  if (out) *out = &g_store.m_vxCodeEx;
  return 1;
}

std::vector<_ST_FXCODE> zb_shm::EachCodeOnce(const std::vector<_ST_FXCODE>& codes) {
  std::vector<_ST_FXCODE> once;
  for (const _ST_FXCODE& code : codes) {
    const auto same = [&](const _ST_FXCODE& c) { return std::strncmp(c.szCode, code.szCode, sizeof code.szCode) == 0; };
    if (std::none_of(once.begin(), once.end(), same)) once.push_back(code);
  }
  return once;
}

std::string zb_shm::OtherCodeList(const std::string& list) {
  const std::vector<std::string> named = zb_shm::SplitText(list, ';');
  std::string others;
  for (const _ST_FXCODE& code : g_store.m_vxCode) {
    const std::string entry = std::string(code.szMarketDivision) + "|" + code.szCode;
    if (std::none_of(named.begin(), named.end(), [&](const std::string& n) { return zb_shm::SameIgnoringCase(n, entry); }))
      others += entry + ";";
  }
  if (!others.empty()) others.pop_back();
  return others;
}

int Get_OtherCodeList(const char* list, char* out) {
  if (!out) return 0;
  const std::string others = zb_shm::OtherCodeList(list ? std::string(list, strnlen(list, kListBytes)) : "");
  const size_t held = strnlen(out, kOtherCodesBytes - 1);
  const size_t room = kOtherCodesBytes - 1 - held;
  std::memcpy(out + held, others.data(), std::min(room, others.size()));
  out[held + std::min(room, others.size())] = '\0';
  return 1;
}

int isExistCode(const std::vector<std::string>& array, const char* text) {
  if (!text) return -1;
  for (size_t i = 0; i < array.size(); ++i)
    if (zb_shm::SameIgnoringCase(array[i], text)) return static_cast<int>(i);
  return -1;
}

int Set_VxCodePtrEx() {
  g_store.m_vxCodeEx.clear();
  const std::string section = zb_shm::UserId() + "_CodeCfg";
  const std::string hidden = GetCfgValue(section.c_str(), "HideCodeList", "").str();
  std::string sorted = GetCfgValue(section.c_str(), "SortCodeList", "").str();
  // The hidden list is read whole: a long one cut short would bring its
  // last pairs back into the shown list.
  std::vector<std::string> rest = zb_shm::SplitText(zb_shm::OtherCodeList(hidden), ';');
  for (const std::string& entry : zb_shm::SplitText(sorted, ';')) {
    auto found = std::find_if(rest.begin(), rest.end(), [&](const std::string& r) { return zb_shm::SameIgnoringCase(r, entry); });
    if (found != rest.end()) rest.erase(found);
  }
  for (const std::string& entry : rest) sorted += ";" + entry;
  if (sorted.empty()) {
    g_store.m_vxCodeEx = g_store.m_vxCode;
    return 1;
  }
  for (const std::string& entry : zb_shm::SplitText(sorted, ';')) {
    if (entry.size() < 4) break;
    _ST_FXCODE* code = nullptr;
    Get_IssueInfoByCode(entry[0], entry.c_str() + 2, &code);
    if (code) g_store.m_vxCodeEx.push_back(*code);
  }
  return 1;
}

// ---- lookups ----

int Get_SymbolCodeByNum(char division, int number, char* out) {
  if (number == 0) return 1;
  const _ST_FXCODE* found =
      FindCode(division, "", [&](const _ST_FXCODE& r) { return _StrToInt(r.szSymbolNum, 5) == number; });
  if (found && out) std::memcpy(out, found->szCode, sizeof found->szCode);
  return 1;
}

int Get_SymbolNumByCode(char division, const char* code, int* out) {
  return LookUpByCode(division, code, out, [](const _ST_FXCODE& r) { return _StrToInt(r.szSymbolNum, 5); });
}

int Get_DecPointByCode(char division, const char* code, int* out) {
  return LookUpByCode(division, code, out, DecimalPlaces);
}

int Get_PrcUnitByCode(char division, const char* code, int* out) {
  return LookUpByCode(division, code, out, [](const _ST_FXCODE& r) { return _StrToInt(r.szPrcUnit, 9); });
}

int Get_IntPointByCode(char division, const char* code, int* out) {
  return LookUpByCode(division, code, out, [](const _ST_FXCODE& r) {
    std::string digits = zb_shm::FieldText(r.szDigits, sizeof r.szDigits);
    digits.erase(0, digits.find_first_not_of(' '));
    digits.erase(digits.find_last_not_of(' ') + 1);
    return static_cast<int>(digits.size()) - DecimalPlaces(r);
  });
}

int Get_TradeUnitByCode(char division, const char* code, int* out) {
  return LookUpByCode(division, code, out, [](const _ST_FXCODE& r) { return _StrToInt(r.szTradeUnit, 9); });
}

int Get_SymbolNameByCode(char division, const char* code, char* out) {
  if (division == 0 || !code || !out) return 1;
  const _ST_FXCODE* found = FindCode(division, code, [&](const _ST_FXCODE& r) { return CodeBegins(r, code); });
  if (found)
    std::strcpy(out, found->szDisplayName);
  else
    std::strcpy(out, code);
  return 1;
}

int Get_SymbolCodeByName(char division, const char* name, char* out) {
  const _ST_FXCODE* found = FindCode(division, name, [&](const _ST_FXCODE& r) {
    return std::strncmp(r.szDisplayName, name, std::strlen(name)) == 0;
  });
  if (found && out) std::strcpy(out, found->szCode);
  return 1;
}

int Get_IssueInfoByCode(char division, const char* code, _ST_FXCODE** out) {
  const _ST_FXCODE* found =
      FindCode(division, code, [&](const _ST_FXCODE& r) { return zb_shm::SameIgnoringCase(r.szCode, code); });
  if (found && out) *out = const_cast<_ST_FXCODE*>(found);
  return 1;
}

// ---- session times ----

CTimeInfo::CTimeInfo() : m_nMode(1), m_info{} {
  const tagSESSIONTIME initial = {{64500, 64500, 70000, 300000}};
  m_info.session[0] = m_info.session[1] = initial;
  for (tagSESSIONTIME& more : m_more) more = initial;
}

int CTimeInfo::SetTimeInfo(const void* data, int length) {
  if (!data) return 0;
  if (length == static_cast<int>(sizeof m_info)) {
    std::memcpy(&m_info, data, sizeof m_info);
    return 1;
  }
  if (length != 24) return 0;
  std::memcpy(&m_info, data, 8);
  std::memcpy(&m_info.session[0], static_cast<const char*>(data) + 8, sizeof(tagSESSIONTIME));
  m_info.session[1] = m_info.session[0];
  return 1;
}

// Two ints, a count n and n sessions of four ints; sessions past what the
// data holds are not read.
int CTimeInfo::DoForTr2x13(const void* data, int length) {
  if (!data || length < 12) return 0;
  const auto* bytes = static_cast<const char*>(data);
  std::memcpy(&m_info, bytes, 8);
  int32_t count = 0;
  std::memcpy(&count, bytes + 8, 4);
  const int held = (length - 12) / static_cast<int>(sizeof(tagSESSIONTIME));
  count = std::min(count, held);
  tagSESSIONTIME* targets[] = {&m_info.session[0], &m_info.session[1], &m_more[0], &m_more[1], &m_more[2]};
  for (int i = 0; i < count && i < 5; ++i) std::memcpy(targets[i], bytes + 12 + 16 * i, sizeof(tagSESSIONTIME));
  return 1;
}

tagTIMEINFO* CTimeInfo::GetTimeInfoEx(const char* key, int* out, int* mode) {
  if (!out || !key || !*key) return nullptr;
  if (mode) *mode = m_nMode;
  const tagSESSIONTIME* chosen = &m_info.session[0];
  if (key[0] == '2') chosen = &m_info.session[1];
  if (key[0] >= '3' && key[0] <= '5') chosen = &m_more[key[0] - '3'];
  std::memcpy(out, chosen->nTime, sizeof chosen->nTime);
  return &m_info;
}

int CTimeInfo::ResetTimeInfo(const tagTIMEINFO* info) {
  if (!info) return 0;
  m_info.nDate = info->nDate;
  m_info.session[0].nTime[2] = info->session[0].nTime[2];
  m_info.session[0].nTime[3] = info->session[0].nTime[3];
  DidUpdatedMarketSignalForSemi24Hours(m_info.session[0].nTime[3] < 0, &m_info);
  return 1;
}

int Set_TimeInfo(const void* data, int length) { return g_timeInfo.SetTimeInfo(data, length); }

int Set_TimeInfoEx(int code, const void* data, int length) {
  if (!data) return 0;
  if (code == 2713 || code == 2913) return g_timeInfo.DoForTr2x13(data, length);
  return g_timeInfo.SetTimeInfo(data, length);
}

int Reset_TimeInfo(const tagTIMEINFO* info) { return g_timeInfo.ResetTimeInfo(info); }

tagTIMEINFO* Get_TimeInfo(int* mode) {
  if (mode) *mode = g_timeInfo.m_nMode;
  return &g_timeInfo.m_info;
}

tagTIMEINFO* Get_TimeInfoEx(const char* key, int* out, int* mode) { return g_timeInfo.GetTimeInfoEx(key, out, mode); }

// ---- semi-24-hour listeners ----

int Reg_ChartKeyForSemi24Hours(CSemi24HoursListener* listener) {
  if (!listener || std::find(g_listeners.begin(), g_listeners.end(), listener) != g_listeners.end()) return 0;
  g_listeners.push_back(listener);
  return 1;
}

int Rem_ChartKeyForSemi24Hours(CSemi24HoursListener* listener) {
  auto found = std::find(g_listeners.begin(), g_listeners.end(), listener);
  if (found == g_listeners.end()) return 0;
  g_listeners.erase(found);
  return 1;
}

int DidUpdatedMarketSignalForSemi24Hours(int closed, tagTIMEINFO* info) {
  // A listener may remove itself while it is told; walk a copy.
  const std::vector<CSemi24HoursListener*> listeners = g_listeners;
  for (CSemi24HoursListener* listener : listeners) {
    if (closed)
      listener->OnSemi24HoursClosed(info);
    else
      listener->OnSemi24HoursOpened(info);
  }
  return 0;
}

// ---- order signals ----

int OnPushSignalDetails(const void* record) {
  if (!record) return 0;
  _SIGNAL_DETAILS copy;
  std::memcpy(copy.bytes, record, sizeof copy.bytes);
  g_signals.push_back(copy);
  return 1;
}

void* OnGetSignalDetails() { return g_signals.empty() ? nullptr : g_signals.front().bytes; }

int OnPopSignalDetails() {
  if (g_signals.empty()) return 0;
  g_signals.erase(g_signals.begin());
  return 1;
}

// ---- user folder ----

int Get_UserDir(char* out, int size) {
  if (!out || size <= 0) return 0;
  const std::string account =
      zb_shm::FieldText(g_store.m_loginInfo.szAccountId, sizeof g_store.m_loginInfo.szAccountId);
  std::vector<char> block((account.size() + 15) / 16 * 16 + 16, '\0');
  std::memcpy(block.data(), account.data(), account.size());
  if (AES_Encrypt(nullptr, 0, block.data(), static_cast<int>(account.size())) < 0) return 0;
  std::string hex;
  char digits[3];
  for (size_t i = 0; i < block.size() && block[i] != '\0'; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(block[i]));
    hex += digits;
  }
  if (hex.empty()) return 0;
  std::snprintf(out, static_cast<size_t>(size), "%s\\%s", (GetCurrentPath().str() + "Usr").c_str(), hex.c_str());
  return 1;
}
