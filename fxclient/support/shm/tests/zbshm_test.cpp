#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UtlEngine.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_enc/ZBEnc.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

// Display names in Shift-JIS, as the installation ships them.
constexpr char kUsdJpyName[] = "\x95\xc4\x83\x68\x83\x8b/\x89\x7e";
constexpr char kEurUsdName[] = "\x83\x86\x81\x5b\x83\x8d/\x95\xc4\x83\x68\x83\x8b";

[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("STR_CODE", {{"USD/JPY", kUsdJpyName}, {"EUR/USD", kEurUsdName}}) +
    utltest::Section("PRODUCT", {{"MARKET", "2"}})));

// One 108-byte master record and its separator.
std::string Record(char division, const std::string& code, const char* number, char decimals, char kind,
                   const char* unit, const char* digits, const char* tradeUnit) {
  std::string r(108, ' ');
  auto put = [&](size_t at, const std::string& text) { r.replace(at, text.size(), text); };
  r[0] = division;
  put(1, code);
  put(13, number);
  r[17] = decimals;
  r[19] = kind;
  put(20, unit);
  put(28, digits);
  put(100, tradeUnit);
  return r + "\n";
}

std::string Master() {
  return "HEADER LINE OF THE MASTER\n" + Record('2', "USD/JPY", "0001", '3', '1', "00000001", "   123.456", "00010000") +
         Record('2', "EUR/USD", "0002", '5', '2', "00000010", "1.23456", "00001000") +
         Record('3', "USD/JPY", "0011", '2', '1', "00000005", "12345.67", "00000100") +
         Record('2', "EUR*JPY", "0003", '3', '3', "00000001", "123.456", "00010000") +
         Record('2', "GBP_JPY", "0004", '3', '4', "00000001", "123.456", "00010000") + "2short";
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    master->clear();
    _ST_LOGININFO login{};
    std::memcpy(login.szUserId, "user1", 5);
    std::memcpy(login.szAccountId, "ACC123456789", 12);
    Set_LoginInfo(&login);
    DeleteSection("user1_CodeCfg");
  }
  static std::vector<std::string> Codes(bool visible) {
    std::vector<_ST_FXCODE>* codes = nullptr;
    visible ? Get_VxCodePtrEx(&codes) : Get_VxCodePtr(&codes);
    std::vector<std::string> names;
    for (const _ST_FXCODE& c : *codes) names.push_back(std::string(c.szMarketDivision) + "|" + c.szCode);
    return names;
  }
  static void LoadMaster() {
    const std::string master = Master();
    Set_MasterFile(master.data(), static_cast<int>(master.size()));
  }
};

TEST_F(StoreTest, MasterRecordsSkipLinesThatDoNotStartWithADigit) {
  LoadMaster();
  EXPECT_EQ(Codes(false),
            (std::vector<std::string>{"2|USD/JPY", "2|EUR/USD", "3|USD/JPY", "2|EUR*JPY", "2|GBP_JPY"}))
      << "the header is skipped and the record cut short by the end is not read";
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  const _ST_FXCODE& first = (*master)[0];
  EXPECT_STREQ(first.szSymbolNum, "0001");
  EXPECT_STREQ(first.szPrcUnit, "00000001");
  EXPECT_STREQ(first.szTradeUnit, "00010000");
  EXPECT_STREQ(first.szSessionKind, "1");
  struct Key {
    size_t index;
    const char* key;
    const char* name;
  } keys[] = {{0, "USD_JPY", kUsdJpyName}, {1, "EUR_USD", kEurUsdName}, {3, "l_EUR_JPY", "EUR*JPY"},
              {4, "m_GBP_JPY", "GBP_JPY"}};
  for (const Key& k : keys) {
    EXPECT_STREQ((*master)[k.index].szCtrlKey, k.key) << k.index;
    EXPECT_STREQ((*master)[k.index].szDisplayName, k.name) << k.index;
  }
  LoadMaster();
  EXPECT_EQ(Codes(false).size(), 10u) << "a second master is appended";
}

TEST_F(StoreTest, LookupsFindTheFirstMatchOfTheDivision) {
  LoadMaster();
  struct Case {
    char division;
    const char* code;
    int decimals, unit, integer, trade, number;
  } cases[] = {
      {'2', "USD/JPY", 3, 1, 4, 10000, 1},  // "   123.456" trimmed is 7 long, less 3 decimals
      {'3', "USD/JPY", 2, 5, 6, 100, 11},
      {'2', "EUR", 5, 10, 2, 1000, 2},  // a code is matched by its beginning
      {'2', "XXX", -1, -1, -1, -1, -1},
      {'4', "USD/JPY", -1, -1, -1, -1, -1},
      {0, "USD/JPY", -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    int decimals = -1, unit = -1, integer = -1, trade = -1, number = -1;
    EXPECT_EQ(Get_DecPointByCode(c.division, c.code, &decimals), 1);
    Get_PrcUnitByCode(c.division, c.code, &unit);
    Get_IntPointByCode(c.division, c.code, &integer);
    Get_TradeUnitByCode(c.division, c.code, &trade);
    Get_SymbolNumByCode(c.division, c.code, &number);
    EXPECT_EQ(decimals, c.decimals) << c.division << c.code;
    EXPECT_EQ(unit, c.unit) << c.division << c.code;
    EXPECT_EQ(integer, c.integer) << c.division << c.code;
    EXPECT_EQ(trade, c.trade) << c.division << c.code;
    EXPECT_EQ(number, c.number) << c.division << c.code;
  }
  int untouched = 7;
  Get_DecPointByCode('2', nullptr, &untouched);
  EXPECT_EQ(untouched, 7);

  char name[64] = {};
  Get_SymbolNameByCode('2', "USD/JPY", name);
  EXPECT_STREQ(name, kUsdJpyName);
  Get_SymbolNameByCode('2', "NZD/JPY", name);
  EXPECT_STREQ(name, "NZD/JPY") << "an unknown code names itself";
  char code[9] = {};
  Get_SymbolCodeByNum('3', 11, code);
  EXPECT_STREQ(code, "USD/JPY");
  std::strcpy(code, "same");
  Get_SymbolCodeByNum('2', 0, code);
  Get_SymbolCodeByNum('2', 99, code);
  EXPECT_STREQ(code, "same");
  Get_SymbolCodeByName('2', "\x83\x86\x81\x5b\x83\x8d", code);
  EXPECT_STREQ(code, "EUR/USD");
  _ST_FXCODE* record = nullptr;
  Get_IssueInfoByCode('2', "usd/jpy", &record);
  ASSERT_NE(record, nullptr) << "codes compare ignoring case";
  EXPECT_STREQ(record->szSymbolNum, "0001");
  record = nullptr;
  Get_IssueInfoByCode('2', "USD", &record);
  EXPECT_EQ(record, nullptr) << "the whole code must match";
  EXPECT_EQ(isExistCode({"a|B", "2|usd/jpy"}, "2|USD/JPY"), 1);
  EXPECT_EQ(isExistCode({"a"}, "b"), -1);
}

TEST_F(StoreTest, VisibleListShowsTheOrderThenTheRestWithoutTheHidden) {
  struct Case {
    const char* hidden;
    const char* sorted;
    std::vector<std::string> visible;
  } cases[] = {
      {"", "", {"2|USD/JPY", "2|EUR/USD", "3|USD/JPY", "2|EUR*JPY", "2|GBP_JPY"}},
      {"2|USD/JPY;2|EUR/USD;3|USD/JPY;2|EUR*JPY;2|GBP_JPY", "",
       {"2|USD/JPY", "2|EUR/USD", "3|USD/JPY", "2|EUR*JPY", "2|GBP_JPY"}},
      {"2|EUR/USD", "3|USD/JPY;2|GBP_JPY", {"3|USD/JPY", "2|GBP_JPY", "2|USD/JPY", "2|EUR*JPY"}},
      {"2|eur/usd;3|USD/JPY", "", {"2|USD/JPY", "2|EUR*JPY", "2|GBP_JPY"}},
      {"", "2|GBP_JPY;2|EUR/USD;2|;2|USD/JPY", {"2|GBP_JPY", "2|EUR/USD"}},  // a short entry ends the walk
      {"", "2|NOPE;2|EUR/USD", {"2|EUR/USD", "2|USD/JPY", "3|USD/JPY", "2|EUR*JPY", "2|GBP_JPY"}},
  };
  for (const Case& c : cases) {
    SetCfgValue("user1_CodeCfg", "HideCodeList", c.hidden);
    SetCfgValue("user1_CodeCfg", "SortCodeList", c.sorted);
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    master->clear();
    LoadMaster();
    EXPECT_EQ(Codes(true), c.visible) << "hidden \"" << c.hidden << "\" sorted \"" << c.sorted << "\"";
  }
}

TEST_F(StoreTest, AnOldCodeListBecomesTheOrderedAndHiddenLists) {
  SetCfgValue("user1_CodeCfg", "CodeList", "2|EUR/USD;2|USD/JPY");
  LoadMaster();
  EXPECT_EQ(GetCfgValue("user1_CodeCfg", "CodeList", "x").str(), "");
  EXPECT_EQ(GetCfgValue("user1_CodeCfg", "SortCodeList", "").str(), "2|EUR/USD;2|USD/JPY");
  EXPECT_EQ(GetCfgValue("user1_CodeCfg", "HideCodeList", "").str(), "3|USD/JPY;2|EUR*JPY;2|GBP_JPY");
  EXPECT_EQ(Codes(true), (std::vector<std::string>{"2|EUR/USD", "2|USD/JPY"}));
  char others[2048] = "kept;";
  Get_OtherCodeList("2|USD/JPY;3|usd/jpy", others);
  EXPECT_STREQ(others, "kept;2|EUR/USD;2|EUR*JPY;2|GBP_JPY") << "appended, the last ';' removed";
}

TEST(Store, LoginRecordAndCredentials) {
  _ST_LOGININFO login{};
  std::memset(&login, 'z', sizeof login);
  std::memcpy(login.szUserId, "abcdefghi", 9);
  Set_LoginInfo(&login);
  char id[10] = {};
  Get_szUserId(id);
  EXPECT_STREQ(id, "abcdefghi") << "the full width, no terminator added";
  Set_szSessionId("session-1");
  char session[86] = {};
  Get_szSessionID(session);
  EXPECT_STREQ(session, "session-1");
  Set_szPrivateIP("192.168.1.2");
  char ip[17] = {};
  Get_szPrivateIP(ip);
  EXPECT_STREQ(ip, "192.168.1.2");
  char whole[250];
  Get_LoginInfo(whole);
  EXPECT_EQ(whole[227], 'z') << "every byte of the record is kept";

  Set_InputID("longer-than-eight");
  Set_InputPass("a-password-longer-than-16");
  Set_ProcPath(std::string(300, 'p').c_str());
  char out[400];
  Get_InputID(out);
  EXPECT_STREQ(out, "longer-t");
  Get_InputPass(out);
  EXPECT_STREQ(out, "a-password-longe");
  Get_ProcPath(out);
  EXPECT_EQ(std::string(out), std::string(260, 'p'));

  Set_hSTWnd(reinterpret_cast<HWND>(0x1234));
  Set_ATOperation(1);
  Set_bRestart(1);
  EXPECT_EQ(Get_hSTWnd(), reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(Get_ATOperation(), 1);
  EXPECT_EQ(Get_bRestart(), 1);
  Set_hSTWnd(nullptr);
  Set_ATOperation(0);
  Set_bRestart(0);
}

TEST(Store, SessionTimes) {
  int mode = 0;
  tagTIMEINFO* info = Get_TimeInfo(&mode);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(info->session[0].nTime[3], 300000);
  int times[4] = {};
  EXPECT_EQ(Get_TimeInfoEx("", times, &mode), nullptr);
  EXPECT_EQ(Get_TimeInfoEx("4", times, &mode), info);
  EXPECT_EQ(times[2], 70000) << "initial session 4";

  const int32_t one[6] = {9, 20240105, 80000, 90000, 100000, 260000};
  EXPECT_EQ(Set_TimeInfo(one, 24), 1);
  EXPECT_EQ(info->nDate, 20240105);
  EXPECT_EQ(info->session[1].nTime[3], 260000) << "length 24 copies session 1 into session 2";
  EXPECT_EQ(Set_TimeInfo(one, 30), 0);
  EXPECT_EQ(Set_TimeInfo(nullptr, 24), 0);

  const int32_t many[3 + 4 * 6] = {1, 20240106, 6, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                   4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
  Set_TimeInfoEx(2713, many, sizeof many);
  EXPECT_EQ(info->nDate, 20240106);
  Get_TimeInfoEx("2", times, nullptr);
  EXPECT_EQ(times[0], 2);
  Get_TimeInfoEx("5", times, nullptr);
  EXPECT_EQ(times[0], 5) << "at most three sessions after the second";
  Get_TimeInfoEx("x", times, nullptr);
  EXPECT_EQ(times[0], 1);
  const int32_t shortData[3 + 4] = {1, 20240107, 3, 7, 7, 7, 7};
  Set_TimeInfoEx(2913, shortData, sizeof shortData);
  Get_TimeInfoEx("2", times, nullptr);
  EXPECT_EQ(times[0], 2) << "sessions the data does not hold are not read";
  EXPECT_EQ(Set_TimeInfoEx(2713, nullptr, 100), 0);
}

struct Listener : CSemi24HoursListener {
  std::vector<std::string>* calls;
  std::string name;
  Listener(std::vector<std::string>* c, std::string n) : calls(c), name(std::move(n)) {}
  void OnSemi24HoursClosed(tagTIMEINFO*) override { calls->push_back(name + " closed"); }
  void OnSemi24HoursOpened(tagTIMEINFO*) override { calls->push_back(name + " opened"); }
};

TEST(Store, ListenersHearSessionChangesInOrder) {
  std::vector<std::string> calls;
  Listener a(&calls, "a"), b(&calls, "b");
  EXPECT_EQ(Reg_ChartKeyForSemi24Hours(&a), 1);
  EXPECT_EQ(Reg_ChartKeyForSemi24Hours(&a), 0);
  EXPECT_EQ(Reg_ChartKeyForSemi24Hours(&b), 1);
  tagTIMEINFO update{};
  update.nDate = 20240110;
  update.session[0].nTime[2] = 70000;
  update.session[0].nTime[3] = -1;
  EXPECT_EQ(Reset_TimeInfo(&update), 1);
  update.session[0].nTime[3] = 280000;
  Reset_TimeInfo(&update);
  EXPECT_EQ(calls, (std::vector<std::string>{"a closed", "b closed", "a opened", "b opened"}));
  EXPECT_EQ(Get_TimeInfo(nullptr)->nDate, 20240110);
  EXPECT_EQ(Reset_TimeInfo(nullptr), 0);
  EXPECT_EQ(Rem_ChartKeyForSemi24Hours(&a), 1);
  EXPECT_EQ(Rem_ChartKeyForSemi24Hours(&a), 0);
  EXPECT_EQ(Rem_ChartKeyForSemi24Hours(&b), 1);
}

TEST(Store, SignalsQueueOldestFirst) {
  EXPECT_EQ(OnPopSignalDetails(), 0);
  EXPECT_EQ(OnGetSignalDetails(), nullptr);
  std::vector<unsigned char> a(kSignalDetailsBytes, 'A'), b(kSignalDetailsBytes, 'B');
  b.back() = 'b';
  OnPushSignalDetails(a.data());
  OnPushSignalDetails(b.data());
  EXPECT_EQ(std::memcmp(OnGetSignalDetails(), a.data(), kSignalDetailsBytes), 0);
  EXPECT_EQ(OnPopSignalDetails(), 1);
  EXPECT_EQ(std::memcmp(OnGetSignalDetails(), b.data(), kSignalDetailsBytes), 0) << "the whole record is kept";
  EXPECT_EQ(OnPopSignalDetails(), 1);
  EXPECT_EQ(OnPopSignalDetails(), 0);
}

// The hexadecimal folder name of an account as the store forms it.
std::string HexName(const std::string& account) {
  std::vector<char> block(32, '\0');
  std::memcpy(block.data(), account.data(), account.size());
  AES_Encrypt(nullptr, 0, block.data(), static_cast<int>(account.size()));
  std::string hex;
  for (char c : block) {
    if (!c) break;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex;
}

TEST(Store, UserFolderNamesTheEncipheredAccount) {
  _ST_LOGININFO login{};
  std::memcpy(login.szAccountId, "ACC123456789", 12);
  Set_LoginInfo(&login);
  char out[512] = {};
  ASSERT_EQ(Get_UserDir(out, sizeof out), 1);
  const std::string expected = utltest::LoadedEngine::Folder().string() + "\\Usr\\" + HexName("ACC123456789");
  EXPECT_EQ(std::string(out), expected);
  EXPECT_EQ(std::string(out).size(), expected.size());
  char small[8] = {};
  EXPECT_EQ(Get_UserDir(small, sizeof small), 1);
  EXPECT_EQ(std::string(small), expected.substr(0, 7)) << "written within the given size";

  Set_LoginInfo(&(login = _ST_LOGININFO{}));
  EXPECT_EQ(Get_UserDir(out, sizeof out), 0) << "no account, no name";
  // An account whose first enciphered byte is zero names nothing.
  for (int i = 0; i < 100000; ++i) {
    const std::string account = "A" + std::to_string(i);
    if (!HexName(account).empty()) continue;
    std::memcpy(login.szAccountId, account.data(), account.size());
    Set_LoginInfo(&login);
    EXPECT_EQ(Get_UserDir(out, sizeof out), 0) << account;
    break;
  }
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _ST_LOGININFO login{};
    std::memcpy(login.szUserId, "trader", 6);
    Set_LoginInfo(&login);
    for (const char* section : {"trader_AppCfg", "trader_TradeCFG", "trader_StrategyNames", "trader_AutoTradeCFG_s1"})
      DeleteSection(section);
  }
  static LONG RouteType() {
    IUXMngFrame* frames = nullptr;
    CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                     reinterpret_cast<void**>(&frames));
    LONG type = 0;
    frames->get_MsgRouteType(&type);
    frames->Release();
    return type;
  }
};

TEST_F(SettingsTest, AppConfigDefaultsAndRouteType) {
  EXPECT_EQ(Load_AppConfig(), 1);
  _USER_APPCFG* cfg = nullptr;
  Get_AppConfig(&cfg);
  // The record is packed: its ints are read by value, never bound by reference.
  EXPECT_EQ(int{cfg->nOpnScrTp}, 1);
  EXPECT_EQ(int{cfg->nApplyAllScr}, 1);
  const char* names[] = {"pre-alert.wav", "alert.wav", "loss-cut.wav", "inform.wav"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(int{cfg->nUseAlarm[i]}, 1);
    EXPECT_EQ(int{cfg->nUseDisplay[i]}, 1);
    EXPECT_STREQ(cfg->szAlarmName[i], names[i]);
    EXPECT_EQ(std::string(cfg->szAlarmPath[i]), utltest::LoadedEngine::Folder().string() + "\\Res\\wav\\" + names[i]);
  }
  EXPECT_EQ(RouteType(), 100);
  struct Case {
    int apply;
    LONG route;
  } cases[] = {{2, 101}, {0, 100}, {1, 100}};
  for (const Case& c : cases) {
    SetCfgInt("trader_AppCfg", "ApplyAllScr", c.apply);
    Load_AppConfig();
    EXPECT_EQ(RouteType(), c.route) << "ApplyAllScr " << c.apply;
  }
  SetCfgValue("trader_AppCfg", "OpnScrName", std::string(300, 'n').c_str());
  Load_AppConfig();
  EXPECT_EQ(std::string(cfg->szOpnScrName), std::string(124, 'n')) << "cut to the field";
  cfg->nUseAlarm[2] = 0;
  std::strcpy(cfg->szAlarmName[2], "mine.wav");
  Save_AppConfig();
  EXPECT_EQ(GetCfgInt("trader_AppCfg", "UseAlarm3", 1), 0);
  EXPECT_EQ(GetCfgValue("trader_AppCfg", "AlarmName3", "").str(), "mine.wav");
}

TEST_F(SettingsTest, TradeOptionsLoadTheMarketAndSaveItAsMK) {
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  master->clear();
  Load_TradeOption();
  _TRADE_OPT* opt = nullptr;
  Get_TradeOption(&opt);
  EXPECT_STREQ(opt->szMarket, "2") << "PRODUCT/MARKET";
  EXPECT_STREQ(opt->szSymbol, "") << "no master, no symbol";
  EXPECT_STREQ(opt->szAmount, "1");
  EXPECT_STREQ(opt->szExpire, "3");
  EXPECT_STREQ(opt->szMLimit, "100");
  EXPECT_STREQ(opt->szLStop, "100");
  EXPECT_STREQ(opt->szTIME, " ");
  const std::string masterFile = Master();
  Set_MasterFile(masterFile.data(), static_cast<int>(masterFile.size()));
  Load_TradeOption();
  EXPECT_STREQ(opt->szSymbol, "USD/JPY") << "the first master code";

  _TRADE_OPT mine{};
  std::strcpy(mine.szMarket, "9");
  std::strcpy(mine.szSymbol, "EUR/USD");
  std::memcpy(mine.szSLimit, "1234", 4);  // fills its field without a terminator
  Set_TradeOption(&mine);
  Save_TradeOption();
  EXPECT_EQ(GetCfgValue("trader_TradeCFG", "MK", "").str(), "9");
  EXPECT_EQ(GetCfgValue("trader_TradeCFG", "SLimit", "").str(), "1234");
  SetCfgValue("trader_TradeCFG", "Amount", "12345678901234");
  Load_TradeOption();
  EXPECT_STREQ(opt->szMarket, "2") << "loading ignores MK";
  EXPECT_STREQ(opt->szSymbol, "EUR/USD");
  EXPECT_STREQ(opt->szAmount, "123456789") << "cut to the field";
}

TEST_F(SettingsTest, StrategyNamesAndTheirOptions) {
  struct Case {
    const char* stored;
    const char* deleted;
    const char* left;
  } cases[] = {
      {"one|two|three", "two", "one|three"},  {"one|two|three", "three", "one|two"},
      {"one|two|three", "one", "two|three"},  {"one|two|three", "hree", "one|two|three"},
      {"one|two|three", "TWO", "one|two|three"}, {"only", "only", ""},
      {"\x90\xed\x97\xaa|\x95\x5c\x8e\xa6", "\x95\x5c\x8e\xa6", "\x90\xed\x97\xaa"},  // Shift-JIS names
  };
  for (const Case& c : cases) {
    SetCfgValue("trader_StrategyNames", "StrategyName", c.stored);
    OnDelete_StrategyName(c.deleted);
    EXPECT_EQ(GetCfgValue("trader_StrategyNames", "StrategyName", "x").str(), c.left)
        << "deleting " << c.deleted << " from " << c.stored;
  }
  DeleteSection("trader_StrategyNames");
  OnSave_StrategyName("first");
  OnSave_StrategyName("second");
  OnSave_StrategyName(nullptr);
  EXPECT_EQ(GetCfgValue("trader_StrategyNames", "StrategyName", "").str(), "first|second");
  // The '|' byte of the double-byte "\x83\x7C" is its second byte, not a
  // separator; empty pieces are skipped; a name is cut to 100 bytes.
  SetCfgValue("trader_StrategyNames", "StrategyName", ("||a|\x83\x7C" "b|" + std::string(120, 'x')).c_str());
  std::vector<_STRATEGY_NAME> names;
  OnLoad_StrategyName(&names);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_STREQ(names[0].szName, "a");
  EXPECT_STREQ(names[1].szName, "\x83\x7C" "b");
  EXPECT_EQ(std::string(names[2].szName), std::string(100, 'x'));
  OnLoad_StrategyName(nullptr);

  _AUTOTRADE_OPT options{};
  std::memset(&options, 'q', sizeof options);
  OnLoad_AutoTradeOptions("s1", &options);
  EXPECT_STREQ(options.szRevSigStat, "0");
  EXPECT_STREQ(options.szSigSec, "");
  std::memcpy(options.szSigSec, "1234", 4);
  std::strcpy(options.szSigStat, "1");
  OnSave_AutoTradeOptions(options, "s1");
  EXPECT_EQ(GetCfgValue("trader_AutoTradeCFG_s1", "SigSec", "").str(), "1234");
  EXPECT_EQ(GetCfgValue("trader_AutoTradeCFG_s1", "SigStat", "").str(), "1");
  OnLoad_AutoTradeOptions("s1", nullptr);
}

TEST(Store, CopiesCarryEveryField) {
  CKKStore a;
  a.Set_bRestart(5);
  a.m_vxCode.push_back(_ST_FXCODE{});
  std::strcpy(a.m_vxCode[0].szCode, "USD/JPY");
  std::memcpy(a.m_loginInfo.szUserId, "u", 1);
  CKKStore b(a);
  EXPECT_EQ(b.Get_bRestart(), 5);
  ASSERT_EQ(b.m_vxCode.size(), 1u);
  EXPECT_STREQ(b.m_vxCode[0].szCode, "USD/JPY");
  EXPECT_EQ(b.m_loginInfo.szUserId[0], 'u');
  CTimeInfo t;
  t.m_info.nDate = 3;
  CTimeInfo u = t;
  EXPECT_EQ(u.m_info.nDate, 3);
  EXPECT_EQ(u.m_more[2].nTime[3], 300000);
}

}  // namespace
