#pragma once
// The compiler's message database "compiler_msg2.db": message texts by key.
#include <sqlite3.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace QLC {

class CompilerMsgDB {
 public:
  CompilerMsgDB() = default;
  ~CompilerMsgDB();
  CompilerMsgDB(const CompilerMsgDB&) = delete;
  CompilerMsgDB& operator=(const CompilerMsgDB&) = delete;

  // Opens the file read-only; throws MSGDBError "cannot initialize: %s\n".
  void Open(const std::string& path);
  // The text stored for the key, or the key itself when there is no row.
  std::string GetMessage(const std::string& key);

 private:
  sqlite3* m_db = nullptr;
  std::vector<std::string> m_vecResult;
  // The texts read so far: the file is open read-only, and a source with
  // an error on every line asks for the same few keys many times.
  std::unordered_map<std::string, std::string> m_texts;
};

// The process-wide database, opened on first use; a failed open keeps no
// object, so the next call tries again.
CompilerMsgDB* GetCompilerMsgDB();
void ReleaseCompilerMsgDB();
void SetCompilerMsgFolder(const char* folder);
// The message text of a key through the process-wide database.
std::string GetCompilerMessage(const std::string& key);

}  // namespace QLC
