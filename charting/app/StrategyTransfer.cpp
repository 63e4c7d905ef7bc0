// The export and import runs of strategies between the formula store and a
// strategy file, reported step by step to the main window's progress
// window.
#include <cstring>

#include "AesCipher.h"
#include "FileManager.h"
#include "MainFrm.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "QnCommLirk.h"
#include "StrategyExchange.h"
#include "StrategyExchangeDlgs.h"
#include "platform/mfc/app.h"

namespace {

using QNE2::DBError;

constexpr unsigned kPlain = 0, kErrorIcon = 16;
// The store's own version when it has none readable.
constexpr const char* kDefaultStoreVersion = "1.0.0";

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  // With no main window this is null, and the callers skip their message.
  return main ? main->GetSafeHwnd() : nullptr;
}

void ShowText(const std::string& text, unsigned style) { FShowStrMsg("", style, text, ""); }
void ShowKey(const char* key) { ShowText(FGetIdMsg(key), kPlain); }

// The progress window formats its line again, so every "%" is doubled.
std::string DoublePercents(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    // For example, "50% done" becomes "50%% done", which formats back to a single sign.
    if (c == '%') out += '%';
  }
  return out;
}

// Overwrites the bytes of a clear password before the text goes away.
void Wipe(std::string& text) {
  // Writing through a volatile pointer keeps the compiler from dropping stores to a text that is
  // about to be cleared.
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
  text.clear();
}

// The three protected columns, in the order they are enciphered and
// deciphered.
constexpr QN2::PropFieldType kProtected[] = {QN2::FD_PASSWORD, QN2::FD_EXPR, QN2::FD_PROTOTYPE};

}  // namespace

CStrategyTransfer& CStrategyTransfer::Instance() {
  // The object is created at the first call and never deleted, so no destructor runs for it at
  // program exit.
  static CStrategyTransfer* transfer = new CStrategyTransfer();
  return *transfer;
}

bool CStrategyTransfer::ReportProgress(const std::string& pattern, size_t index) {
  // The class texts may be fewer than the names; a missing one is shown as empty.
  const std::string line = qnlog::FillMessageText(pattern, {names_[index], classTexts_.size() > index
                                                                               ? classTexts_[index]
                                                                               : std::string()});
  CString text(DoublePercents(line).c_str());
  HWND main = MainWindow();
  if (!main) return true;
  // The window receives a pointer to a local text, which works because SendMessage returns only
  // after the message is handled; a posted message would outlive it. A negative answer makes both
  // runs stop, and without a window the run goes on.
  return ::SendMessage(main, WM_QN_TRANSFER_PROGRESS, 1, reinterpret_cast<LPARAM>(&text)) >= 0;
}

// ---- export

int CStrategyTransfer::Export(const std::string& path) {
  CStrategyFileDb& file = CStrategyFileDb::Instance();
  bool opened = true;
  try {
    // With create set, the catalogue writes a new or writable file through a temporary copy, so
    // the target path does not change while rows are added.
    file.Open(path, true);
  } catch (const DBError&) {
    ShowKey("MEDE_EXPORT_INUSE");
    // The run does not return here: the progress window must still be ended and automatic ordering
    // released.
    opened = false;
  }
  const std::string pattern = FGetIdMsg("MEDD_EXPORT_PROGRESSMSG");
  error_ = false;
  if (opened) {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (!ReportProgress(pattern, i)) break;
      const int result = ExportOne(names_[i], kStrategyCode);
      // -2 means the strategy file refused the row, so the run ends. -1 means this strategy could
      // not be read from the store or enciphered; the others are still tried, but the end message
      // is withheld.
      if (result == -2) {
        error_ = true;
        break;
      }
      if (result < 0) error_ = true;
    }
    try {
      // Closing puts the temporary copy in place of the target file. It also runs after an early
      // stop, so the rows written so far are kept.
      file.Close();
    } catch (const DBError& e) {
      ShowText(e.what(), kErrorIcon);
    }
  }
  // Code 2 ends the progress that code 1 reported, and is sent even if the file never opened.
  if (HWND main = MainWindow()) ::SendMessage(main, WM_QN_TRANSFER_PROGRESS, 2, 0);
  FCannotAutoOrder(0);
  if (opened && !error_) FShowIdMsg("", MB_OK, "MEDD_EXPORT_ENDMSG");
  return 1;
}

int CStrategyTransfer::ExportOne(const std::string& name, const std::string& cls) {
  std::vector<std::string> row;
  try {
    row = QN2::FileManager::GetInstance()->GetFile(name, cls, 0, true);
    if (row.size() < CStrategyFileDb::kColumnCount) return 1;
    // InsertRow refuses a row of any other width, so extra columns from the store are cut off.
    row.resize(CStrategyFileDb::kColumnCount);
    // The store hands the password out in its stored form, which is the
    // file's enciphered form already; the source and prototype are clear.
    for (QN2::PropFieldType field : {QN2::FD_EXPR, QN2::FD_PROTOTYPE})
      if (!row[field].empty()) row[field] = EncryptWithBuiltInKey(row[field]);
  } catch (const std::exception& e) {
    ShowText(e.what(), kErrorIcon);
    return -1;
  }
  try {
    // A row whose id and class are already in the file is left as it is, without an error, so
    // adding to a file does not replace its strategies.
    CStrategyFileDb::Instance().InsertRow(row);
  } catch (const DBError&) {
    ShowText(FGetIdMsg("MEDE_EXPORT_READONLY"), kErrorIcon);
    return -2;
  } catch (const std::exception& e) {
    ShowText(e.what(), kErrorIcon);
  }
  return 1;
}

int CStrategyTransfer::CheckAppendVersion(const std::string& path) {
  std::string storeVersion;
  try {
    // A version that cannot be read is treated like an empty one, and the default below takes its
    // place.
    storeVersion = QN2::FileManager::GetInstance()->GetControlInfo("version");
  } catch (const QN2::QN2Error&) {
  }
  if (storeVersion.empty()) storeVersion = kDefaultStoreVersion;
  std::string fileVersion;
  CStrategyFileDb& file = CStrategyFileDb::Instance();
  try {
    // Without create the file is opened in place and no temporary copy is made. A missing file is
    // not created; the query on the next line throws instead.
    file.Open(path, false);
    fileVersion = file.GetControlValue("version");
    file.Close();
  } catch (const DBError& e) {
    try {
      // The failure may have left the connection open. An error from this second close is ignored,
      // because the first one is what gets reported.
      file.Close();
    } catch (const DBError&) {
    }
    // The word comes from the catalogue's page check or from SQLite's own message, and separates a
    // damaged file from one that cannot be opened or read.
    ShowKey(std::strstr(e.what(), "malformed") ? "MEDU_IMPORT_ILLEGALFILE2" : "MEDE_EXPORT_INUSE");
    return -1;
  }
  // The versions are compared as text: equal gives 9, "1.0.0" in the file against "1.2.0" in the
  // store gives 1, and the reverse gives -1.
  if (fileVersion == storeVersion) return 9;
  // Byte order, a common prefix putting the shorter first.
  return std::lexicographical_compare(fileVersion.begin(), fileVersion.end(), storeVersion.begin(),
                                      storeVersion.end(),
                                      [](char a, char b) {
                                        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
                                      })
             ? 1
             : -1;
}

// ---- import

int CStrategyTransfer::Import() {
  // The "to all" answers hold for one run only, so they are cleared before the first strategy.
  yesToAll_ = noToAll_ = error_ = false;
  const std::string pattern = FGetIdMsg("MEDU_IMPORT_PROGRESSMSG");
  int succeeded = 0;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (!ReportProgress(pattern, i)) break;
    const int result = ImportOne(names_[i], i < classTexts_.size() ? classTexts_[i] : std::string());
    // Zero comes only from a same-name question that was not answered, and it ends the whole run.
    // A strategy the user chose not to overwrite returns 1 and is counted as well.
    if (result == 0) break;
    if (result >= 1) ++succeeded;
  }
  if (HWND main = MainWindow()) ::SendMessage(main, WM_QN_TRANSFER_PROGRESS, 2, 0);
  FCannotAutoOrder(0);
  if (!error_) FShowIdMsg("", MB_OK, "MEDD_IMPORT_ENDMSG");
  try {
    // The connection has been open since the import dialog read the file, and can be closed only
    // after the last strategy is read.
    CStrategyFileDb::Instance().Close();
  } catch (const DBError& e) {
    ShowText(e.what(), kErrorIcon);
  }
  return succeeded;
}

int CStrategyTransfer::ImportOne(const std::string& name, const std::string& classText) {
  std::vector<std::string> row;
  try {
    // The row is copied out of the catalogue's buffer, so deciphering it below does not alter that
    // buffer.
    row = CStrategyFileDb::Instance().SelectRow(name, kStrategyCode);
  } catch (const DBError& e) {
    ShowText(e.what(), kErrorIcon);
    return -1;
  } catch (const std::exception&) {
    return -1;
  }
  // SelectRow returns an empty row when the file holds no such strategy.
  if (row.size() < CStrategyFileDb::kColumnCount) {
    FShowIdMsg("", MB_OK | kErrorIcon, "MEDE_IMPORT_NO_FILE", name);
    return -1;
  }
  row.resize(CStrategyFileDb::kColumnCount);
  // A value that does not decipher stops the deciphering: it and the ones
  // after it stay as the file has them.
  try {
    for (QN2::PropFieldType field : kProtected)
      if (!row[field].empty()) row[field] = DecryptWithBuiltInKey(row[field]);
  } catch (const std::exception&) {
  }
  int result = 1;
  try {
    QN2::FileManager* store = QN2::FileManager::GetInstance();
    // The store's answer counts as an existing strategy only if it has the full number of columns.
    const bool exists = store->GetFile(name, kStrategyCode, 0, true).size() >= CStrategyFileDb::kColumnCount;
    if (!exists) {
      store->InsertFile(row);
      if (HWND main = MainWindow()) {
        // The window gets the address of this local text, so the message has to be sent, not
        // posted.
        CString shown(name.c_str());
        ::SendMessage(main, WM_QN_TRANSFER_NOTICE, reinterpret_cast<WPARAM>(&shown), 0);
      }
      FStrLog(2, "Strategy", "(Import Add)name(%s) - %s", name.c_str(), row[QN2::FD_PROTOTYPE].c_str());
      FStgAdd(name);
    } else if (yesToAll_) {
      Overwrite(row);
    } else if (!noToAll_) {
      CImportSameNameDlg question(name, classText, AfxGetMainWnd());
      if (question.DoModal() != IDOK) {
        result = 0;
      } else if (question.m_nOverwrite) {
        // The answer is stored before the update, so "yes to all" still holds for the next
        // strategies if this update throws.
        yesToAll_ = question.m_nAll != 0;
        Overwrite(row);
      } else {
        noToAll_ = question.m_nAll != 0;
      }
    }
  } catch (const QN2::QN2Error& e) {
    ShowText(e.what(), kErrorIcon);
    // The import goes on with the next strategy, but the end message is withheld.
    error_ = true;
    result = -1;
  }
  // The row may still hold the password in clear after the store has been called, whether the
  // strategy was added, updated, declined or failed with a store error.
  Wipe(row[QN2::FD_PASSWORD]);
  return result;
}

void CStrategyTransfer::Overwrite(const std::vector<std::string>& row) {
  const std::string& name = row[QN2::FD_ID];
  // The store is updated first, so whoever reacts to the notice finds the new content. If the
  // update throws, nothing is logged or announced.
  QN2::FileManager::GetInstance()->UpdateFile(row);
  FStrLog(2, "Strategy", "(Import Update)name(%s) - %s", name.c_str(), row[QN2::FD_PROTOTYPE].c_str());
  // The notice is the record the formula editor writes for a formula it
  // changed: code, name, "1". Readers look at it when the broadcast comes.
  if (WriteEditorNotice(std::string(kStrategyCode) + "|" + name + "|1||") < 0)
    FStrLog(0, "Strategy", "(Import Update)name(%s) - the editor notice could not be written", name.c_str());
  // Registering the name gives the same message number in every program that registers it; the
  // static keeps it after the first call.
  static const UINT verified = RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR");
  ::PostMessage(HWND_BROADCAST, verified, 1, 0);
}

int CStrategyTransfer::WriteEditorNotice(const std::string& text) { return editorNotice_.WriteSharedMemory(text); }
