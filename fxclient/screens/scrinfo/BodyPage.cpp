// Page files of the body views and the news vendor's legal footer.
#include "BodyPage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/com/oleinplace.h"
#include "platform/path.h"
#include "zb_utl/ZBConfig.h"

namespace scrinfo {

namespace {

// The vendor of news vendor id "2", whose bodies end with its notice.
constexpr const char* kVendorSite = "https://www.arkwell-news.example/";
constexpr const char* kVendorLogo = "res\\NewsVendorLogo.svg";

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The page file opened for writing, never through a link: rewritten as a
// new file, or appended to the file that is there (made new when none is).
int OpenPage(const std::string& path, bool append) {
  constexpr int kNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  if (append) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    return ::open(path.c_str(), kNew, 0600);
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return -1;
    ::unlink(path.c_str());
  }
  return ::open(path.c_str(), kNew, 0600);
}

// A file's bytes as a data address, so the page shows it without reaching
// any file but its own.
std::string DataAddress(const std::string& type, const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "data:" + type + ",";
  for (const unsigned char c : bytes) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
        c == '-' || c == '=' || c == ':' || c == '/') {
      out += static_cast<char>(c);
      continue;
    }
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::string LogoAddress() {
  const std::string path = platform::NativePath(std::string(static_cast<const char*>(GetCurrentPath())) + kVendorLogo);
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DataAddress("image/svg+xml", bytes);
}

}  // namespace

std::string PageFolder() {
  const std::string folder = platform::UserRuntimeFolder("fxpages");
  return folder.empty() ? folder : folder + "/";
}

std::string PageFileOf(IWebBrowser2* browser) {
  const std::string folder = PageFolder();
  if (folder.empty()) return folder;
  char name[64];
  std::snprintf(name, sizeof name, "web_%p.html", static_cast<void*>(browser));
  return folder + name;
}

bool WriteBrowserPage(IWebBrowser2* browser, const std::string& html, bool append) {
  if (!browser) return false;
  const std::string path = PageFileOf(browser);
  if (path.empty()) return false;
  const int fd = OpenPage(path, append);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, html);
  ::close(fd);
  if (!written) return false;
  VARIANT url;
  VariantInit(&url);
  url.vt = VT_BSTR;
  url.bstrVal = SysAllocStringSjis("file://" + path);
  browser->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
  VariantClear(&url);
  if (html.empty()) return true;
  IOleObject* object = nullptr;
  if (browser->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)) == S_OK && object) {
    IOleClientSite* site = nullptr;
    object->GetClientSite(&site);
    object->DoVerb(OLEIVERB_UIACTIVATE_BROWSER, nullptr, site, 0, nullptr, nullptr);
    if (site) site->Release();
    object->Release();
  }
  return true;
}

void RemoveBrowserPage(IWebBrowser2* browser) {
  const std::string path = PageFileOf(browser);
  if (!path.empty()) ::unlink(path.c_str());
}

std::string LineBreaksAsHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\n')
      out += "<BR>";
    else
      out += c;
  }
  return out;
}

std::string NewsLegalNotice() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char rights[160];
  std::snprintf(rights, sizeof rights, "Copyright %04d Arkwell Newswire Ltd. All rights reserved.<br /><br />",
                utc.tm_year + 1900);
  std::string html = "<div style=\"background-color:'d2d6e8'\"><h5>\x83\x8a\x81\x5b\x83\x4b\x83\x8b\x81\x45"
                     "\x83\x6d\x81\x5b\x83\x65\x83\x42\x83\x58</h5>";
  html += rights;
  static const char* const kTerms[8] = {
      "The news on this page is provided by Arkwell Newswire for your information only. ",
      "It is not an offer or a solicitation to buy or sell any currency or instrument. ",
      "Arkwell Newswire takes care that the news is accurate, ",
      "but does not warrant that it is complete, accurate or timely, ",
      "and is not liable for decisions taken on it. ",
      "The news may not be copied, passed on or published without permission. ",
      "The full terms are on <a href=\"https://www.arkwell-news.example/terms\" target=\"_blank\">Arkwell Newswire's site</a>. ",
      "Prices in the news are indications only.</div>",
  };
  for (const char* piece : kTerms) html += piece;
  html += "<a href=\"";
  html += kVendorSite;
  html += "\" target=\"_blank\"><img border=\"0\" src=\"" + LogoAddress() + "\" alt=\"Arkwell Newswire\"></a>";
  return html;
}

}  // namespace scrinfo
