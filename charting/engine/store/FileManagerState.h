#pragma once
// State of the formula store and the one routine that runs its statements.
#include <sqlite3.h>

#include <string>
#include <vector>

namespace QN2 {

enum class Collect { kNothing, kAllColumns, kFirstColumn, kRows };

struct FileManagerState {
  sqlite3* systemDb = nullptr;
  sqlite3* userDb = nullptr;
  sqlite3* messageDb = nullptr;
  std::string dataPath;
  std::vector<std::string> results;
  std::vector<std::vector<std::string>> rows;
  // The list GetField returns for protected fields.
  std::vector<std::string> fieldValues;

  ~FileManagerState() { CloseAll(); }
  void CloseAll();

  // Empties both lists, builds the statement with sqlite3_vmprintf (values
  // go in through %q) and runs it on the connection. Throws "db was not
  // inited" for a closed connection and "Sqlite Error: %s (%s)" on failure.
  void RunQuery(sqlite3* db, Collect collect, const char* format, ...);
  // The first collected value, or "".
  std::string FirstResult() const { return results.empty() ? std::string() : results.front(); }
};

// One change of several statements on a connection: rolled back when the
// scope is left before Commit, so a failure part way loses nothing.
// Nests, as SQLite savepoints do.
class StoreChange {
 public:
  StoreChange(FileManagerState& state, sqlite3* db);
  ~StoreChange();
  StoreChange(const StoreChange&) = delete;
  StoreChange& operator=(const StoreChange&) = delete;
  void Commit();

 private:
  FileManagerState& state_;
  sqlite3* db_;
  bool outermost_;  // started the transaction
  bool open_ = true;
};

// "%Y%m%d" of the local date.
std::string TodayText();

}  // namespace QN2
