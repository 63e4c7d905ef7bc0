#pragma once
// The formula store: the one access point to the formula databases of the
// data folder, a process-wide singleton over three SQLite connections.
//   system database  "sysdata2.db"  text records, function catalogues, EL word
//                                    map, function dictionary (read only)
//   user database    "usrdata2.db"  formula rows (`files`), factory copies of
//                                    built-in rows (`files_def`), indicator
//                                    groups, settings, control values
//   message database "msgdata2.db"  message tables
// Protected fields of a row (password, expr) are stored enciphered with the
// utility library's built-in cipher key. The store hands out the source of a
// protected formula deciphered, but its password only in the stored form:
// CheckPassword tells whether a text the user typed is the password.
//
// Lists come back by reference to the store's own lists: they stay valid
// only until the store runs its next statement, so callers copy what they
// keep. Every failure throws QN2Error ("db was not inited", "Sqlite Error:
// %s (%s)", ...). Values are quoted into the statements, never spliced.
#include <memory>
#include <string>
#include <vector>

#include "FormulaRow.h"

namespace QN2 {

struct FileManagerState;

class FileManager {
 public:
  using Texts = std::vector<std::string>;
  using Rows = std::vector<std::vector<std::string>>;

  // The singleton, created on first use without connections.
  static FileManager* GetInstance();
  // Replaces the singleton and opens the three databases: a null name means
  // folder + "/" + the default name, an empty name opens nothing. A missing
  // file is not created; it throws the message of that database.
  static void Initialize(const std::string& folder, const char* systemFile, const char* userFile,
                         const char* messageFile);
  // Close, then delete the singleton.
  static void Shutdown();
  static const char* getDataPath();
  void Close();

  // Formula rows (table `files` of the user database). Ids match without
  // regard to letter case, cls exactly.
  // Fifteen values per matching row. preferFactory returns the factory copy
  // of a changed built-in row; decipher deciphers the first row's source
  // (its password stays in the stored form).
  const Texts& GetFile(const std::string& id, const std::string& cls, int preferFactory, bool decipher);
  // Saving enciphers a plain password and the source with it; a protected
  // field already in its stored form (as read) is written unchanged.
  void SaveFile(const FormulaRow& row);    // replace, enciphering
  void InsertFile(const FormulaRow& row);  // insert, enciphering
  void UpdateFile(const FormulaRow& row);  // delete then insert, as one change
  void ImportFile(const FormulaRow& row);  // as UpdateFile, the row already enciphered
  // Sets one column and the date (today, "%Y%m%d"); a built-in row gets its
  // factory copy first. A field outside 0..14 throws "INVARG at GetFdTypeStr".
  // FD_PASSWORD takes the new password in clear ("" clears it) or a stored
  // form; FD_EXPR the plain source.
  void UpdateField(const std::string& id, const std::string& cls, PropFieldType field, const std::string& value);
  void DelFile(const std::string& id, const std::string& cls);
  // Brings a built-in row back from its factory copy.
  void RestoreFile(const std::string& id, const std::string& cls);
  void CopySystemFile(const std::string& id, const std::string& cls, const std::string& newId);
  // One column of the matching rows. For the protected fields: a list of
  // its own with the first row's value when not empty; expr deciphered, the
  // password in its stored form.
  const Texts& GetField(const std::string& id, const std::string& cls, PropFieldType field);
  // True when the first matching row exists and its password is the
  // candidate; a row without a password has the empty one. The comparison
  // takes the same time wherever the texts differ.
  bool CheckPassword(const std::string& id, const std::string& cls, const std::string& candidate);
  // Ids of one module type; readOnly 1 keeps read-only rows, 2 the others.
  const Texts& GetList(const std::string& cls);
  const Texts& GetList(const std::string& cls, int readOnly);
  // "select * from files " + clause: the clause is SQL text of the caller,
  // who quotes the values in it.
  const Rows& GetFileList(const std::string& clause);
  // Id and cls of every user function, indicator and signal.
  const Rows& GetNotVerifiedList();
  // Ids of the verified rows of one module type.
  const Texts& GetVerifiedList(const std::string& cls);
  // Prototype of the system strategy of exactly this id, or "".
  std::string GetProtoType(const std::string& id);

  // Text records, catalogues and dictionary (system database).
  const Texts& GetTextKeys();
  std::string GetTextRecord(const std::string& key);
  Texts GetDefaultLineProperties();
  std::string GetDefaultPlotPointProperty();
  std::string GetDefaultPlotBarProperty();
  std::string GetDefaultPlotTrendProperty();
  Texts GetDefaultSignalProperties();
  const Texts& BFuncNames();
  const Texts& BFuncPrototypes();
  const Texts& UFuncPrototypes();  // verified user functions (user database)
  const Rows& GetELReservedWords();
  const Texts& GetUserDataList();
  const Texts& GetCategory(const std::string& table);
  const Texts& GetItems(const std::string& category, const std::string& table);
  const Texts& GetItemInfo(const std::string& category, const std::string& name, const std::string& table);
  // Rows whose name contains the text; '%' and '_' in it act as wildcards.
  const Rows& FindItem(const std::string& text, const std::string& table);

  // Display properties of an indicator: "LINE_" entries and the others.
  void LoadIndiProperty(const std::string& id, const std::string& cls, Texts& lines, Texts& others);
  void SaveIndiProperty(const std::string& id, const std::string& cls, const Texts& lines, const Texts& others);
  // Merges fresh default properties into the stored ones, keeping the
  // user's display settings of lines whose kind did not change.
  void UpdateIndiProperty(const std::string& id, const std::string& cls, const Texts& newLines,
                          const Texts& newOthers);

  // Indicator groups, settings and control values (user database).
  const Rows& GetIndiGroupList();
  const Texts& LoadIndiGroup(const std::string& key);
  void SaveIndiGroup(const std::string& key, const std::string& desc, const std::string& value);
  void DelIndiGroup(const std::string& key);
  std::string GetINIField(const std::string& category, const std::string& name);
  void SetINIField(const std::string& category, const std::string& name, const std::string& value);
  std::string GetControlInfo(const std::string& key);

  // First value of the key in a message table; "Unknown msg key:%s" when
  // there is none.
  std::string GetMsg(const std::string& key, const std::string& table);

  // Shares the other object's state.
  FileManager& operator=(const FileManager& other);

 private:
  FileManager();
  ~FileManager();
  FileManager(const FileManager&) = delete;

  void WriteRow(const char* verb, const FormulaRow& row, bool encipher);
  void ReplaceRow(const FormulaRow& row, bool encipher);
  void SaveFactoryCopy(const std::string& id, const std::string& cls);
  void RestoreFactoryCopy(const std::string& id, const std::string& cls);
  bool HasFactoryCopy(const std::string& id, const std::string& cls);

  std::shared_ptr<FileManagerState> state_;
};

}  // namespace QN2
