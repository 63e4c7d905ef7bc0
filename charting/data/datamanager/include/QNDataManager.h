#pragma once
// QNDataManager: the user bar data store. Each data set (the bars or ticks
// of one symbol and period) is one password-protected zip archive
// "v1_1_<symbol>_<period>.DMZ" holding the entry "DataManager.DMF" with the
// records back to back, in the folder User/DataManager/<root symbol> under
// the home folder, plus one row of the index User/DataManager.DB (SQLite,
// table "DataInfo").
//
// The home folder is ProgramHomeFolder() ($QN_HOME, else the parent of the
// executable's folder). The archive password is the setting
// $QN_ARCHIVE_PASSWORD, by default the one the stored archives were written
// with. Nothing throws to callers: failures are false, 0 or an empty
// result. A symbol or root symbol that could not stand as a file name
// (separators, "..", control characters) is refused. Used on one thread.
#include <cstdint>
#include <string>
#include <vector>

#include "OHLCData.h"

namespace QuorvNet {
namespace QNDataManager {

// What SetDataInfo changes.
enum DataInfoField : int {
  DIF_SYMBOL = 0,  // renames the data set
  DIF_ROOTSYMBOL = 1,
  DIF_SYMBOLDESC = 2,
  DIF_SYMBOLNAME = 3,
  DIF_USERCONTSYMBOL = 4,
  DIF_DELMONTH = 5,
  DIF_TARGETDAY = 6,
  DIF_AUTOUPDATE = 7,
  DIF_AUTOROLLOVER = 8,
  DIF_CREATEMINDATA = 9,
  DIF_DATEOFCREATION = 10,
  DIF_ALL = 11,  // the ten descriptive fields; renames when the symbol differs
};

// One index row.
struct DataInfo {
  std::string symbol;
  std::string rootsymbol;
  std::string symbolDesc;
  std::string symbolName;
  std::string delmonth;
  bool userContsymbol = false;
  int targetday = 0;
  bool autoUpdate = false;
  bool autoRollover = false;
  bool createMindata = false;
  int dateofcreation = 0;
  QN2::PeriodType period = static_cast<QN2::PeriodType>(0);
  int32_t starttime = 0;  // time of the first stored record
  int32_t endtime = 0;    // time of the last stored record
  int count = 0;
  int32_t lastupdated = 0;  // when the records were last stored, erased or renamed

  DataInfo() = default;
  DataInfo(const DataInfo& other) = default;  // every field
  // Only the strings and the six descriptive scalars: the target keeps its
  // period, range, count and lastupdated (a renamed data set keeps its
  // archive's range).
  DataInfo& operator=(const DataInfo& other);
};

class CDataManagerImpl;

class CDataManager {
 public:
  static CDataManager* Instance();
  static void Finalize();

  bool GetDataInfo(const char* symbol, QN2::PeriodType period, DataInfo& info) const;
  bool SetDataInfo(const char* symbol, QN2::PeriodType period, DataInfo& info, DataInfoField field) const;
  int GetSymbolListByRoot(std::vector<std::string>& symbols, const std::string& root) const;
  int GetDataInfoListByRoot(std::vector<DataInfo>& infos, const std::string& root) const;
  int GetDataInfoListByRoot(std::vector<DataInfo>& infos, bool userContsymbol, const std::string& root) const;

  // Replaces the data set's records and its whole row (descriptive fields
  // back to their defaults); an empty vector does nothing.
  void StoreBars(const char* symbol, const char* root, QN2::PeriodType period,
                 const std::vector<QN2::QnCandleData>& bars) const;
  void StoreBars(const char* symbol, const char* root, QN2::PeriodType period,
                 const std::vector<QN2::QnTickData>& ticks) const;
  // from, to, count all 0: every record; count 0: from <= time <= to;
  // count > 0: the first count from `from`; count < 0: the last -count up
  // to `to`.
  void RetrieveBars(const char* symbol, QN2::PeriodType period, int32_t from, int32_t to, int count,
                    std::vector<QN2::QnCandleData>& bars) const;
  void RetrieveBars(const char* symbol, QN2::PeriodType period, int32_t from, int32_t to, int count,
                    std::vector<QN2::QnTickData>& ticks) const;
  // Removes what RetrieveBars would pick with the same arguments.
  void DeleteData(const char* symbol, QN2::PeriodType period, int32_t from, int32_t to, int count) const;
  void RemoveData(const char* symbol, QN2::PeriodType period) const;
  // Removes the history data sets (not continuation symbols) of a root
  // symbol (every root when empty) and period.
  bool RemoveHistoryData(const char* root, QN2::PeriodType period) const;
  void ClearAllData();
  bool CheckFiles();

 private:
  CDataManager();
  virtual ~CDataManager();
  CDataManager(const CDataManager&) = delete;
  CDataManager& operator=(const CDataManager&) = delete;

  static CDataManager* s_pInstance;
  CDataManagerImpl* m_pImpl;
};

}  // namespace QNDataManager
}  // namespace QuorvNet
