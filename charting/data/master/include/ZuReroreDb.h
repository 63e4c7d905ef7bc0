#pragma once
// ZuReroreDb: the symbol master database "zurerore.db" (the local copy of
// the market-data service's reference tables) and the symbol table built
// from it. The feed and the query manager each own one object; it is used
// on its owner's thread only.
//
// Loads of downloaded tables throw QN2Error and change nothing when they
// fail; every lookup reports failure by its result (false, an empty text or
// list, a default record) and throws nothing. Every code, name, date and
// filter value reaches SQL as a bound parameter.
#include <commoncpp/commoncpp.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "OHLCData.h"
#include "SqliteDb.h"

class QLLog;

// One tradable reference code with its sessions and its exchange's times.
struct SymbolRecord {
  std::string refCode;
  std::string symbolCode;
  int tradeType = 0;  // 1 ITAYOSE, 2 ZARABA, 3 SPOT (no delivery months), 4 OPTION
  int priceScale = 0;
  int tickFlag = 0;
  int contDataFlag = 0;  // 1 continuous follows the nearest month, 9 the farthest
  int minMove = 0;
  std::vector<std::pair<int, int>> sessions;  // hhmmss (start, end), at most two
  std::string name;
  std::string rateScale;
  int dailyStartTime = 0;
  std::string slideDateFlag;
  int gmtOffset = 0;  // hours
  int daylightSavingFlag = 0;
  std::vector<std::pair<long, long>> daylightPeriods;  // YYYYMMDD pairs
};

// Column of refcode that a master index names; empty for indexes without one.
std::string MasterIndexToColumn(int index);
// "%04d%02d%02d" of the date.
std::string DateToText(const ost::Date& date);

class ZuReroreDb {
 public:
  // The feed names symbols by NameJP, the query manager by NameEN.
  enum class Names { Japanese, English };
  explicit ZuReroreDb(Names names = Names::Japanese);
  ZuReroreDb(const ZuReroreDb&) = delete;
  ZuReroreDb& operator=(const ZuReroreDb&) = delete;

  // ---- file and loads ------------------------------------------------------
  void Open(const char* path);
  void SetLogger(QLLog* logger) { logger_ = logger; }
  void Close();
  // Cleans the records' fields, replaces them into the table in one
  // transaction and writes the table's control records. Each record holds
  // the server's fields with the update stamp last (category and cmtype
  // carry none). Throws QN2Error; a failed load leaves table and stamps.
  void LoadTable(const std::string& table, std::vector<std::vector<std::string>>& records, bool clear);
  std::string GetLastUpdatedTime(const std::string& table);
  void SetLastUpdated(const std::string& table, const std::string& code, const std::string& time);

  // ---- symbol table --------------------------------------------------------
  void LoadSymbolTable();
  const SymbolRecord& GetSymbolRecord(const std::string& refCode);
  const SymbolRecord& GetSymbolRecordBySymbolCode(const std::string& symbolCode);
  bool GetRefcodeOfSymbol(const std::string& symbolCode, std::string& refCode) const;
  bool GetSymbolCodeOfRefcode(const std::string& refCode, std::string& symbolCode) const;
  int GetPriceScale(const std::string& refCode);
  int GetTradeType(const std::string& refCode);
  int GetDailyStartTime(const std::string& refCode);
  int GetRateScaleFactor(const std::string& refCode);
  bool FindByName(const std::string& name, std::string& refCode, std::string& symbolCode) const;
  void SetCurrentDate(const std::string& refCode, int64_t seconds);
  int64_t GetCurrentDate(const std::string& refCode) const;
  // The latest server time, used for codes without a date of their own.
  void SetDefaultCurrentDate(int64_t seconds) { defaultCurrentDate_ = seconds; }
  int64_t GetSymbolCurrentDate(const std::string& symbolCode);

  // ---- query codes, delivery months, session dates -------------------------
  std::string MakeQueryCode(const std::string& symbolCode);
  bool ResolvePositionalSymbol(std::string& symbolCode);
  std::string QueryCodeToSymbolCode(const std::string& queryCode) const;
  void GetCurrentDeliveryMonths(const std::string& refCode, int64_t seconds, std::vector<std::string>& months);
  ost::Date GetFirstSessionDate(const std::string& queryCode);
  ost::Date GetLastSessionDate(const std::string& queryCode);
  bool IsTradingOnDate(const std::string& queryCode, int64_t seconds);
  bool IsContractExpired(const std::string& symbolCode, int64_t seconds);
  std::vector<int> GetSessionTimes(const std::string& refCode);
  bool IsTradeTypeOne(const std::string& refCode);

  // ---- master fields (the feed) --------------------------------------------
  std::string QueryMasterField(const std::string& symbolCode, int index);
  std::string GetMasterFieldOfQueryCode(const std::string& queryCode, int index);
  std::string GetRefcodesMasterField() const;
  void QueryMasterListWithFilter(int index, int filterIndex, const std::string& value,
                                 std::vector<std::string>& list);
  std::string GetRefcodeColumn(const std::string& refCode, const std::string& column);
  double GetPriceRate(const std::string& refCode, const std::string& month, const std::string& date, int type);
  void FillSymbolInfo(const std::string& symbolCode, int64_t seconds, QN2::SymbolInfo& info);
  // Appends {NameJP, DataAttributeFlag, UserAccessFlag} per exchange; a
  // database error reaches the caller as QN2Error.
  void GetExchangeList(std::vector<std::vector<std::string>>& rows);

  // ---- symbol kinds, validity and names (the feed) -------------------------
  int GetSymbolKind(const std::string& symbolCode, std::string& resolved);
  int GetSymbolKindOnly(const std::string& symbolCode);
  std::string NormaliseSymbol(const std::string& symbolCode);
  bool ResolveContinuousSymbol(std::string& symbolCode);
  bool ResolveUserContinuation(std::string& symbolCode, std::string& name, bool& autoUpdate);
  bool ResolveUserContinuation(std::string& symbolCode);
  bool HasUserMinuteData(const std::string& symbolCode);
  bool IsTradableSymbol(const std::string& symbolCode);
  bool GetExpressionSymbols(const std::string& expression, std::vector<std::string>* symbols = nullptr);
  bool IsKnownComponent(const std::string& symbolCode);
  bool IsValidSymbol(const std::string& symbolCode);
  std::string GetDataAttributeFlag(const std::string& refCode);
  bool ResolveName(std::string name, std::string& symbolCode, std::string& suffix, int& position);
  std::string QuerySymbolWithName(const std::string& name);
  std::string QueryBankiriSymbolWithName(const std::string& name);

  // ---- maintenance (the feed) ----------------------------------------------
  // Option codes ("8...") take the symbol code of the code that shares their
  // characters 2-8; a database error reaches the caller as QN2Error.
  void RefreshOptionSymbolCodes();
  void SetLatestLoginTime(const std::string& time);
  void ClearControlFile();
  void ClearMasterTables();

 private:
  std::vector<std::string> Column(const char* sql, const std::vector<std::string>& values);
  std::vector<std::vector<std::string>> Rows(const char* sql, const std::vector<std::string>& values);
  ost::Date SessionDate(const char* column, const std::string& queryCode, std::map<std::string, ost::Date>& cache);
  void Log(const std::string& text);

  Names names_;
  SqliteDb db_;
  QLLog* logger_ = nullptr;
  std::string latestLoginTime_;
  std::map<std::string, SymbolRecord> records_;
  std::map<std::string, std::string> symbolCodes_;  // symbol code -> reference code
  std::map<std::string, std::string> nameMap_;      // name -> reference code
  std::map<int, std::string> positions_;            // load position -> name
  std::map<std::string, int64_t> currentDates_;
  int64_t defaultCurrentDate_ = 0;
  std::map<std::string, ost::Date> firstSessionDates_;
  std::map<std::string, ost::Date> lastSessionDates_;
};
