#pragma once
// The FX client's session store: one store per process (plain process
// memory, shared with no other process) holding the login record, the
// credentials and process path handed over at start-up, the window handles
// and flags of the automatic-trading screens, the FX symbol master with its
// lookups and the user's visible list, the market session times, the queue
// of order signals from the strategy-charting application, the listeners
// of semi-24-hour session changes and the per-user folder; and the per-user
// settings sections kept in the engine's configuration. Every caller runs
// on the client's UI thread; nothing is locked.
//
// Records that cross libraries are fixed layouts, checked below. Texts are
// Shift-JIS bytes, NUL-padded; a text longer than its field is cut to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

#pragma pack(push, 1)

// The login reply's record (no terminator inside a full field).
struct _ST_LOGININFO {
  char szUserId[9];
  char szIpAddress[16];
  char szPrivateIP[16];
  char szMarketDivision[2];
  char szOperationId[10];
  char szSessionID[85];
  char szAccountId[12];
  char szReplyFields[45];  // further login-reply fields, kept as received
  char szPrevLoginTime[55];
};
static_assert(sizeof(_ST_LOGININFO) == 250);
static_assert(offsetof(_ST_LOGININFO, szPrivateIP) == 25 && offsetof(_ST_LOGININFO, szSessionID) == 53);
static_assert(offsetof(_ST_LOGININFO, szAccountId) == 138 && offsetof(_ST_LOGININFO, szPrevLoginTime) == 195);

// One symbol of the master, each field one byte wider than in the master
// file for its terminator. The further fields are carried for the screens.
struct _ST_FXCODE {
  char szMarketDivision[2];
  char szCode[8];
  char szField8[6];
  char szSymbolNum[5];
  char szDecPoint[2];
  char szField18[2];
  char szSessionKind[2];
  char szPrcUnit[9];
  char szDigits[17];
  char szField44[9];
  char szField52[17];
  char szField68[9];
  char szField76[17];
  char szField92[9];
  char szTradeUnit[9];
  char szCtrlKey[50];
  char szDisplayName[50];
};
static_assert(sizeof(_ST_FXCODE) == 223);
static_assert(offsetof(_ST_FXCODE, szSymbolNum) == 16 && offsetof(_ST_FXCODE, szDecPoint) == 21);
static_assert(offsetof(_ST_FXCODE, szSessionKind) == 25 && offsetof(_ST_FXCODE, szPrcUnit) == 27);
static_assert(offsetof(_ST_FXCODE, szDigits) == 36 && offsetof(_ST_FXCODE, szField92) == 105);
static_assert(offsetof(_ST_FXCODE, szTradeUnit) == 114 && offsetof(_ST_FXCODE, szCtrlKey) == 123);
static_assert(offsetof(_ST_FXCODE, szDisplayName) == 173);

// The user's default order options.
struct _TRADE_OPT {
  char szMarket[2];
  char szSymbol[10];
  char szAmount[10];
  char szSlippage[10];
  char szSide[2];
  char szOpenClose[2];
  char szExpire[3];
  char szExpDay[3];
  char szPattern[2];
  char szSLimit[4];
  char szSStop[4];
  char szMLimit[4];
  char szMStop[4];
  char szLLimit[4];
  char szLStop[4];
  char szCFM[2];
  char szTIME[100];
};
static_assert(sizeof(_TRADE_OPT) == 170);
static_assert(offsetof(_TRADE_OPT, szSide) == 32 && offsetof(_TRADE_OPT, szPattern) == 42);
static_assert(offsetof(_TRADE_OPT, szCFM) == 68 && offsetof(_TRADE_OPT, szTIME) == 70);

// The user's application settings.
struct _USER_APPCFG {
  int32_t nOpnScrTp;
  char szOpnScrName[125];
  int32_t nApplyAllScr;
  int32_t nUseAlarm[4];
  int32_t nUseDisplay[4];
  char szAlarmName[4][125];
  char szAlarmPath[4][225];
};
static_assert(sizeof(_USER_APPCFG) == 1565);
static_assert(offsetof(_USER_APPCFG, nApplyAllScr) == 129 && offsetof(_USER_APPCFG, nUseAlarm) == 133);
static_assert(offsetof(_USER_APPCFG, nUseDisplay) == 149 && offsetof(_USER_APPCFG, szAlarmName) == 165);
static_assert(offsetof(_USER_APPCFG, szAlarmPath) == 665);

// The automatic-trading options of one strategy (the caller's record).
struct _AUTOTRADE_OPT {
  char szRevSigStat[2];
  char szRevSigSec[4];
  char szSigStat[2];
  char szSigSec[4];
};
static_assert(sizeof(_AUTOTRADE_OPT) == 12);
static_assert(offsetof(_AUTOTRADE_OPT, szRevSigSec) == 2 && offsetof(_AUTOTRADE_OPT, szSigStat) == 6);
static_assert(offsetof(_AUTOTRADE_OPT, szSigSec) == 8);

// One stored strategy name (the caller's vector element).
struct _STRATEGY_NAME {
  char szName[105];
};
static_assert(sizeof(_STRATEGY_NAME) == 105);

// Session times: HHMMSS on a clock that runs past 24 hours.
struct tagSESSIONTIME {
  int32_t nTime[4];
};
struct tagTIMEINFO {
  int32_t nInfo;
  int32_t nDate;
  tagSESSIONTIME session[2];
};
static_assert(sizeof(tagTIMEINFO) == 40 && offsetof(tagTIMEINFO, session) == 8);

// The order-signal record the strategy-charting application sends to the
// client's main window; the store queues it whole and reads none of its
// fields.
inline constexpr size_t kSignalDetailsBytes = 1308;
struct _SIGNAL_DETAILS {
  unsigned char bytes[kSignalDetailsBytes];
};
static_assert(sizeof(_SIGNAL_DETAILS) == 1308);

#pragma pack(pop)

class CTimeInfo {
 public:
  CTimeInfo();
  int SetTimeInfo(const void* data, int length);
  int DoForTr2x13(const void* data, int length);
  tagTIMEINFO* GetTimeInfoEx(const char* key, int* out, int* mode);
  int ResetTimeInfo(const tagTIMEINFO* info);

  int32_t m_nMode;
  tagTIMEINFO m_info;
  tagSESSIONTIME m_more[3];  // sessions 3 to 5
};
static_assert(sizeof(CTimeInfo) == 92);

// A chart screens' multi-chart manager, told when the semi-24-hour session
// closes (first operation) or opens (second).
class CSemi24HoursListener {
 public:
  virtual void OnSemi24HoursClosed(tagTIMEINFO* info) = 0;
  virtual void OnSemi24HoursOpened(tagTIMEINFO* info) = 0;

 protected:
  ~CSemi24HoursListener() = default;
};

class CKKStore {
 public:
  CKKStore();
  ~CKKStore() = default;
  CKKStore(const CKKStore&) = default;
  CKKStore& operator=(const CKKStore&) = default;

  void Set_hSTWnd(HWND hwnd) { m_hSTWnd = hwnd; }
  HWND Get_hSTWnd() const { return m_hSTWnd; }
  void Set_hATWnd(HWND hwnd) { m_hATWnd = hwnd; }
  HWND Get_hATWnd() const { return m_hATWnd; }
  void Set_bATOperation(int on) { m_bATOperation = on; }
  int Get_bATOperation() const { return m_bATOperation; }
  void Set_bPlayMode(int mode) { m_bPlayMode = mode; }
  int Get_bPlayMode() const { return m_bPlayMode; }
  void Set_ATGrpFlag(int flag) { m_nATGrpFlag = flag; }
  int Get_ATGrpFlag() const { return m_nATGrpFlag; }
  void Set_ATVirScrNo(int number) { m_nATVirScrNo = number; }
  int Get_ATVirScrNo() const { return m_nATVirScrNo; }
  void Set_bRestart(int restart) { m_bRestart = restart; }
  int Get_bRestart() const { return m_bRestart; }

  int Set_LoginInfo(const void* record);
  int Get_LoginInfo(void* out) const;
  int Get_nMarketDivision(char* out) const;
  int Set_TradeOption(const _TRADE_OPT* record);
  int Get_TradeOption(_TRADE_OPT** out);
  int Get_AppConfig(_USER_APPCFG** out);
  // Appends the records of a master buffer; the vector is not cleared.
  int LoadMasterFile(const char* data, int length);

  _ST_LOGININFO m_loginInfo;
  _TRADE_OPT m_tradeOpt;
  _USER_APPCFG m_appCfg;
  char m_szProcPath[261];
  char m_szInputID[9];
  char m_szInputPass[17];
  int m_bRestart;
  std::vector<_ST_FXCODE> m_vxCode;
  std::vector<_ST_FXCODE> m_vxCodeEx;
  HWND m_hSTWnd;
  HWND m_hATWnd;
  int m_bATOperation;
  int m_bPlayMode;
  int m_nATGrpFlag;
  int m_nATVirScrNo;
};

// Window handles and flags.
int Set_hSTWnd(HWND hwnd);
HWND Get_hSTWnd();
// The process id of the strategy-charting application this client started
// (0 while none runs): its link messages are the only ones heard.
void Set_STProcess(int pid);
int Get_STProcess();
// Posted (in-process only) to the main window when that application's
// process has ended; wParam its process id.
constexpr UINT kStrategyAppEndedMessage = 0x2079;
// The main window hands that end on to the open trading screen: its
// message 9145 with this lParam, wParam the process id.
constexpr intptr_t kStrategyAppEndedNotice = 9998;
void Set_OpenATWnd(HWND hwnd);
HWND Get_OpenATWnd();
void Set_ATOperation(int on);
int Get_ATOperation();
void Set_PlayMode(int mode);
int Get_PlayMode();
void Set_ATGrpFlag(int flag);
int Get_ATGrpFlag();
void Set_ATVirScrNo(int number);
int Get_ATVirScrNo();
void Set_bRestart(int restart);
int Get_bRestart();

// The login record; getters copy exactly the field's width.
int Set_LoginInfo(const void* record);
int Get_LoginInfo(void* out);
int Set_szSessionId(const char* text);
int Set_szPrivateIP(const char* text);
int Get_szUserId(char* out);
int Get_szIpAddress(char* out);
int Get_szPrivateIP(char* out);
int Get_szOperationId(char* out);
int Get_szSessionID(char* out);
int Get_accountId(char* out);

// Process path and credentials; texts longer than their field (260, 8 and
// 16 characters) are cut to it. The password is never logged or written.
void Set_ProcPath(const char* path);
void Set_InputID(const char* id);
void Set_InputPass(const char* password);
void Get_ProcPath(char* out);
void Get_InputID(char* out);
void Get_InputPass(char* out);

// The symbol master and the user's visible list.
int Set_MasterFile(const char* data, int length);
int Get_VxCodePtr(std::vector<_ST_FXCODE>** out);
int Get_VxCodePtrEx(std::vector<_ST_FXCODE>** out);
int Set_VxCodePtrEx();
// Appends to `out` (which holds up to 2048 bytes) the "division|code"
// entries of the master that `list` (';'-separated) does not name.
int Get_OtherCodeList(const char* list, char* out);
namespace zb_shm {
// The same entries joined by ';' without a length limit (the shown-pair
// settings store the hidden list whole, however many pairs the master has).
std::string OtherCodeList(const std::string& list);
// The records with each pair code once, the first of each in their order:
// a master may list a pair under two market divisions (the VMOTC edition's
// OTC market and the exchange its chart draws), and a list of pairs names
// each pair once.
std::vector<_ST_FXCODE> EachCodeOnce(const std::vector<_ST_FXCODE>& codes);
// A count that moves on each time a master is loaded (Set_MasterFile):
// what a screen worked out from the master it saw is stale once it moved.
int MasterGeneration();
}  // namespace zb_shm
int isExistCode(const std::vector<std::string>& array, const char* text);

// Lookups by market division and key: the first match of the master, in
// order; the output is left as it was when nothing matches.
int Get_SymbolCodeByNum(char division, int number, char* out);
int Get_SymbolNumByCode(char division, const char* code, int* out);
int Get_DecPointByCode(char division, const char* code, int* out);
int Get_PrcUnitByCode(char division, const char* code, int* out);
int Get_IntPointByCode(char division, const char* code, int* out);
int Get_TradeUnitByCode(char division, const char* code, int* out);
int Get_SymbolNameByCode(char division, const char* code, char* out);
int Get_SymbolCodeByName(char division, const char* name, char* out);
int Get_IssueInfoByCode(char division, const char* code, _ST_FXCODE** out);

// Market session times.
int Set_TimeInfo(const void* data, int length);
int Set_TimeInfoEx(int code, const void* data, int length);
int Reset_TimeInfo(const tagTIMEINFO* info);
tagTIMEINFO* Get_TimeInfo(int* mode);
tagTIMEINFO* Get_TimeInfoEx(const char* key, int* out, int* mode);

// Semi-24-hour listeners.
int Reg_ChartKeyForSemi24Hours(CSemi24HoursListener* listener);
int Rem_ChartKeyForSemi24Hours(CSemi24HoursListener* listener);
int DidUpdatedMarketSignalForSemi24Hours(int closed, tagTIMEINFO* info);

// Order signals, oldest first.
int OnPushSignalDetails(const void* record);
void* OnGetSignalDetails();
int OnPopSignalDetails();

// "<program folder>Usr\<hex of the enciphered account id>"; 0 when no
// name can be formed.
int Get_UserDir(char* out, int size);

// Per-user settings sections ("<user id>_AppCfg" and the others).
int Load_AppConfig();
int Save_AppConfig();
int Get_AppConfig(_USER_APPCFG** out);
int Load_TradeOption();
int Save_TradeOption();
int Set_TradeOption(const _TRADE_OPT* record);
int Get_TradeOption(_TRADE_OPT** out);
int OnLoad_AutoTradeOptions(const char* strategy, _AUTOTRADE_OPT* out);
int OnSave_AutoTradeOptions(_AUTOTRADE_OPT record, const char* strategy);
int OnLoad_StrategyName(std::vector<_STRATEGY_NAME>* names);
int OnSave_StrategyName(const char* name);
int OnDelete_StrategyName(const char* name);
int ConvertCodeList();
