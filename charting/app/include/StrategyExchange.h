#pragma once
// Strategy exchange between installations: the strategy file (an SQLite
// database with a copy of formula rows and a control table), the catalogue
// through which the exporter, the importer and their dialogs read and
// write it, and the processor that runs an export or an import once a
// dialog has collected the user's choice.
//
// File rows keep the fifteen columns of the formula store's rows in the
// same order. In the file, password, expr and prototype are enciphered
// with the built-in cipher key whenever they are not empty.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "QLTransManager.h"

struct sqlite3;

namespace platform {
class ReplacementFile;
}  // namespace platform

namespace QNE2 {

// A failure of the strategy file; what() is the text callers show or test.
class DBError : public std::exception {
 public:
  explicit DBError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace QNE2

// The one strategy file open in the process.
class CStrategyFileDb {
 public:
  using Texts = std::vector<std::string>;
  using Rows = std::vector<Texts>;
  static constexpr size_t kColumnCount = 15;

  static CStrategyFileDb& Instance();

  // Closes the open file, then opens path. 1 when the file existed or was
  // made (create: with its two tables and the version row); -1 when it is
  // missing and create is false (nothing is open then). Throws DBError.
  // With create the rows go to a copy of the file beside it, which Close
  // puts in the file's place whole: a crash while exporting leaves the file
  // as it was (a file the user may not write is opened itself, so that
  // writing it fails as before).
  int Open(const std::string& path, bool create);
  // Closes the open file, if any; an export's copy then replaces the file
  // (DBError when it cannot, the file staying as it was).
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Fifteen texts in column order. A row whose id and cls stand in the file
  // already is left as it is.
  void InsertRow(const Texts& values);
  // The reads below first check the whole file once: a damaged file throws
  // DBError ("... malformed") and gives no row.
  // Every row ordered by cls; condition is a clause the program itself
  // writes (never user text), put before the ordering.
  const Rows& SelectRows(const std::string& condition);
  // The fifteen texts of the row with that id and cls (exact), or nothing.
  const Texts& SelectRow(const std::string& id, const std::string& cls);
  // The control value of key, or "".
  std::string GetControlValue(const std::string& key);

  CStrategyFileDb(const CStrategyFileDb&) = delete;
  CStrategyFileDb& operator=(const CStrategyFileDb&) = delete;

 private:
  CStrategyFileDb();
  ~CStrategyFileDb();
  void RequireOpen() const;
  // Throws DBError when the open file is damaged (checked once a file).
  void RequireWhole();

  sqlite3* db_ = nullptr;
  bool checked_ = false;
  std::unique_ptr<platform::ReplacementFile> replacement_;  // an export's copy
  Texts values_;
  Rows rows_;
};

// Runs exports and imports; the dialogs hand it their choice.
class CStrategyTransfer {
 public:
  // The module-type code of strategy rows, the only ones exchanged.
  static constexpr const char* kStrategyCode = "msi";

  static CStrategyTransfer& Instance();
  virtual ~CStrategyTransfer() = default;

  void SetNames(const std::vector<std::string>& names) { names_ = names; }
  void SetClassTexts(const std::vector<std::string>& texts) { classTexts_ = texts; }
  void SetFilePath(const std::string& path) { filePath_ = path; }
  const std::vector<std::string>& GetNames() const { return names_; }
  const std::vector<std::string>& GetClassTexts() const { return classTexts_; }
  const std::string& GetFilePath() const { return filePath_; }
  bool HadError() const { return error_; }

  // Export into path; always 1.
  int Export(const std::string& path);
  // 1 written or nothing to write, -1 the store failed, -2 the file failed.
  int ExportOne(const std::string& name, const std::string& cls);
  // 9 same version as the store, 1 older, -1 newer or unreadable.
  int CheckAppendVersion(const std::string& path);

  // Import from the open strategy file; the number of strategies that
  // ended without error.
  int Import();
  // 1 added, overwritten or skipped; 0 the user cancelled; -1 an error.
  int ImportOne(const std::string& name, const std::string& classText);
  // 1 when the text is in the editor's shared memory, -1 otherwise.
  int WriteEditorNotice(const std::string& text);

  CStrategyTransfer(const CStrategyTransfer&) = delete;
  CStrategyTransfer& operator=(const CStrategyTransfer&) = delete;

 protected:
  CStrategyTransfer() = default;

 private:
  // Sends one progress line (with every "%" doubled) to the main window;
  // false when the user cancelled.
  bool ReportProgress(const std::string& pattern, size_t index);
  void Overwrite(const std::vector<std::string>& row);

  bool error_ = false;
  bool noToAll_ = false;
  bool yesToAll_ = false;
  std::vector<std::string> names_;
  std::vector<std::string> classTexts_;
  std::string filePath_;
  // Keeps the block of the last notice alive for its readers.
  CQLEditorLink editorNotice_;
};

// "YYYYMMDD" shown as "YYYY-MM-DD"; an empty date as " - ".
std::string ShownStrategyDate(const std::string& date);
