#pragma once
// Secrets kept out of a crash report. The report leaves the machine by
// mail, so no password or key of the user may travel in it, in the clear
// or enciphered, whatever cipher enciphered it: a value whose name names a
// secret is never copied (only its name, with "(removed)"), and the texts
// such values hold are masked wherever else they turn up in a collected
// file. Every removal is noted, so the report can say what it left out.
#include <string>
#include <vector>

#include "platform/registry.h"

namespace qncrashreport {

constexpr const char kRemovedMark[] = "(removed)";

// True for the names under which passwords and keys are kept ("passwd",
// "proxyPW", "EmailPassword", "usercode", "ApiKey", "secret", ...), in any
// case.
bool IsSecretName(const std::string& name);

class ReportScrubber {
 public:
  // Notes every secret value under `subKey` of the current user's hive:
  // its stored text and, when it deciphers with the program's built-in
  // key, its clear text.
  void CollectRegistrySecrets(const std::string& subKey);
  // A text to mask wherever it appears; texts shorter than 4 bytes are
  // left to the removal by name.
  void AddSecret(const std::string& text);

  // The bytes of `file` (its name for the notes) with every known secret
  // masked by as many '*' (so a binary file keeps its layout) and, in a
  // text file, the value of every "name=value" line whose name names a
  // secret replaced by "(removed)".
  std::string Scrub(const std::string& fileName, const std::string& bytes);

  // One line per removal: the file and what was removed there.
  const std::vector<std::string>& Removed() const { return removed_; }
  void ClearRemoved() { removed_.clear(); }

 private:
  std::vector<std::string> secrets_;
  std::vector<std::string> removed_;
};

}  // namespace qncrashreport
