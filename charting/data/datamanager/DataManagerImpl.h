#pragma once
// Private state of the bar data store and its index operations.
#include <string>
#include <vector>

#include "QNDataManager.h"
#include "SqliteDb.h"

namespace QuorvNet {
namespace QNDataManager {

class CDataManagerImpl {
 public:
  explicit CDataManagerImpl(const std::string& home);
  ~CDataManagerImpl();

  bool Ready() const { return indexOpen_ && folderReady_; }
  bool IndexOpen() const { return indexOpen_; }
  const std::string& DataFolder() const { return dataFolder_; }

  // The archive path of a data set, its root folder made when missing;
  // false when the symbol or root cannot stand in a file name.
  bool ArchivePath(const std::string& symbol, const std::string& root, QN2::PeriodType period,
                   std::string& path) const;

  // Index rows (table "DataInfo"). Reads and lists give false or 0 on any
  // error; writes run in one transaction and give false when it failed.
  bool ReadDataInfo(DataInfo& info);
  bool WriteDataInfo(const DataInfo& info);
  bool DeleteDataInfo(const DataInfo& info);
  bool UpdateDataInfoField(const DataInfo& info, int field);
  bool RenameDataSet(const std::string& oldSymbol, QN2::PeriodType period, DataInfo& info, int field);
  // Rows by continuation flag and root (every root when empty); with
  // `period` not null, of that period only.
  int ListDataInfo(std::vector<DataInfo>& out, bool userContsymbol, const QN2::PeriodType* period,
                   const std::string& root);
  // Every row, in the database's order.
  int ListAll(std::vector<DataInfo>& out);
  bool ClearIndex();

 private:
  bool OpenIndex();

  bool indexOpen_ = false;
  bool folderReady_ = false;
  std::string dataFolder_;
  std::string indexPath_;
  SqliteDb db_;
};

int32_t NowSeconds();

}  // namespace QNDataManager
}  // namespace QuorvNet
