#pragma once
// What the crash report program sends: the files of its INI file (or the
// two crash files), the registry keys it exports to text files, the archive
// that packs them, and the mail settings.
#include <memory>
#include <string>
#include <vector>

namespace qncrashreport {

constexpr const char kRemovedListName[] = "REMOVED.TXT";

struct ReportFile {
  std::string path;
  std::string description;
  std::string sizeText;
  std::string type;
  int send = 1;
};

// The size in KB for a listed file: (bytes + 512) / 1024, at least 1,
// grouped by the locale's thousands separator ("," when it has none), then
// " KB ". Empty for a file that is missing, unreadable or empty.
std::string GetFileSizeText(const std::string& path);
// The fields of a list value: split at ',', CR and LF, empty ones skipped.
std::vector<std::string> SplitFields(const std::string& value);

class CrashReport {
 public:
  // The program folder (no trailing separator) and the crashed program's
  // file name.
  CrashReport(std::string folder, std::string program);

  std::string IniPath() const;
  std::string CrashFilePath(const std::string& name) const;
  std::string ProgramPath() const;
  std::string ZipPath() const;
  bool HasIni() const;
  // A value of the INI file, of any length; empty when missing.
  std::string IniValue(const std::string& section, const std::string& key) const;

  void LoadFileList();
  void GetRegistryDetails();
  // Packs the listed files whose send flag is set; the number added. An
  // archive already there is first copied to the first free ".0001" ...
  // ".0999" name. The packed copies carry no password or key (see
  // ReportScrub.h); when something was removed, an entry "REMOVED.TXT"
  // (not counted) lists what.
  int ZipFiles();

  std::vector<std::unique_ptr<ReportFile>>& Files() { return files_; }
  const std::string& ZipPathMade() const { return zipPath_; }
  const std::string& Program() const { return program_; }
  const std::string& Folder() const { return folder_; }

  // Mail settings. Without INI file the sender's name is "Pelmorin Client"
  // and there is no sender's address (so nothing can be sent).
  std::string SenderName() const;
  std::string SenderAddress() const;
  std::string Recipients() const { return IniValue("Email", "SendToAddress"); }
  std::string EmailHost() const { return IniValue("Email", "EmailHost"); }
  std::string EmailUser() const { return IniValue("Email", "EmailUser"); }
  std::string EmailPassword() const { return IniValue("Email", "EmailPassword"); }

 private:
  void Append(const std::string& path, const std::string& description, const std::string& type);
  std::string folder_;
  std::string program_;
  std::string zipPath_;
  std::vector<std::unique_ptr<ReportFile>> files_;
};

}  // namespace qncrashreport
