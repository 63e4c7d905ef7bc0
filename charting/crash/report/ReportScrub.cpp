#include "ReportScrub.h"

#include <algorithm>
#include <cstring>

#include "AesCipher.h"
#include "RegistryExport.h"

namespace qncrashreport {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\"");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\"");
  return text.substr(first, last - first + 1);
}

// The value of every "name=value" line whose name names a secret becomes
// the removal mark; each such name is noted.
std::string ScrubNamedLines(const std::string& fileName, const std::string& text, std::vector<std::string>& removed) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    size_t lineEnd = end;
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    const std::string line = text.substr(start, lineEnd - start);
    const size_t equals = line.find('=');
    const std::string name = equals == std::string::npos ? std::string() : Trimmed(line.substr(0, equals));
    const std::string value = equals == std::string::npos ? std::string() : Trimmed(line.substr(equals + 1));
    if (!name.empty() && !value.empty() && value != kRemovedMark && IsSecretName(name)) {
      out += line.substr(0, equals + 1);
      out += kRemovedMark;
      removed.push_back(fileName + ": " + name);
    } else {
      out += line;
    }
    out.append(text, lineEnd, next - lineEnd);
    start = next;
  }
  return out;
}

}  // namespace

bool IsSecretName(const std::string& name) {
  const std::string lower = Lower(name);
  static const char* const kParts[] = {"pass", "pwd", "secret", "token", "credential", "usercode", "cipher"};
  for (const char* part : kParts)
    if (lower.find(part) != std::string::npos) return true;
  return lower == "pw" || EndsWith(lower, "_pw") || EndsWith(name, "PW") || lower == "key" || EndsWith(lower, "_key") ||
         EndsWith(lower, "apikey") || EndsWith(lower, "privatekey");
}

void ReportScrubber::AddSecret(const std::string& text) {
  if (text.size() < 4 || std::find(secrets_.begin(), secrets_.end(), text) != secrets_.end()) return;
  secrets_.push_back(text);
  // Longer texts first, so a secret holding another is masked whole.
  std::stable_sort(secrets_.begin(), secrets_.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void ReportScrubber::CollectRegistrySecrets(const std::string& subKey) {
  WalkRegistryKey(
      "HKEY_CURRENT_USER", HKEY_CURRENT_USER, subKey, [](const std::string&) {},
      [this](const std::string&, const std::string& name, DWORD type, const BYTE* data, DWORD size) {
        if (!IsSecretName(name) || size == 0) return true;
        std::string stored(reinterpret_cast<const char*>(data), size);
        if (type == REG_SZ || type == REG_EXPAND_SZ) stored = stored.c_str();
        AddSecret(stored);
        try {
          AddSecret(DecryptWithBuiltInKey(stored));
        } catch (...) {
          // Not enciphered with the built-in key: the stored text is all.
        }
        return true;
      });
}

std::string ReportScrubber::Scrub(const std::string& fileName, const std::string& bytes) {
  std::string out = bytes;
  for (const std::string& secret : secrets_) {
    bool found = false;
    for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + secret.size())) {
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), secret.size(), '*');
      found = true;
    }
    if (found) removed_.push_back(fileName + ": a stored password or key");
  }
  if (out.find('\0') == std::string::npos) out = ScrubNamedLines(fileName, out, removed_);
  return out;
}

}  // namespace qncrashreport
