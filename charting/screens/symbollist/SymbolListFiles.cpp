#include "SymbolListFiles.h"

#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "CodeGrid.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/file.h"
#include "platform/path.h"
#include "platform/sjis_bytes.h"
#include "platform/win.h"

namespace symbollist {

namespace {

constexpr const char* kExtension = "usl";
constexpr const char* kOldMark = "-Old";
constexpr COLORREF kKnownColour = 0, kOldColour = 255;

void ShowText(const CString& text) { FShowStrMsg("", MB_ICONINFORMATION, text.str(), ""); }

void ShowKey(const char* key) {
  const unsigned style = MB_ICONINFORMATION;
  FShowIdMsg("", style, key);
}

// "<key's text><between>[<path>]"
void ShowWithPath(const char* key, const char* between, const CString& path) {
  CString text;
  text.Format("%s%s[%s]", FGetIdMsg(key).c_str(), between, path.GetString());
  ShowText(text);
}

// Writes the bytes into a new file beside the list and moves it into the
// list's place, so a failed write leaves the old list whole.
bool WriteFile(const CString& path, const std::string& bytes) {
  const std::string target = platform::NativePath(path.str());
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = true;
  for (size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) written = false;
    else done += static_cast<size_t>(n);
  }
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (written) ::chmod(temporary.c_str(), 0644);
  if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

// A code without the display mark a loaded unknown code carries (a list
// saved with the mark by an older program has it in the file).
CString WithoutOldMark(CString code) {
  const int mark = static_cast<int>(std::strlen(kOldMark));
  if (code.GetLength() > mark && code.Right(mark) == kOldMark) code = code.Left(code.GetLength() - mark);
  return code;
}

bool ReadFile(const CString& path, std::string* bytes) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return false;
  try {
    char chunk[4096];
    for (UINT n; (n = file.Read(chunk, sizeof chunk)) > 0;) bytes->append(chunk, n);
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
  return true;
}


// A list name becomes one file name in the list folder: no separator, no
// "..", and none of the characters that file names may not hold where the
// lists were made (so such a name fails here as it did there). Shift-JIS
// trail bytes are not characters of their own.
bool UsableName(const CString& name) {
  if (name.IsEmpty() || !platform::IsPlainName(name.str())) return false;
  const std::string& bytes = name.str();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (platform::IsSjisLeadByte(c)) {
      ++i;
      continue;
    }
    if (std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

bool Exists(const std::string& native) { return ::access(native.c_str(), F_OK) == 0; }

}  // namespace

CString ListFolder() {
  CString folder;
  folder.Format("%s%s", FnGetCommonData(OVPATH_HOME).c_str(), "\\user\\");
  return folder;
}

CString ListPath(const CString& name) {
  CString path;
  path.Format("%s%s%s.%s", FnGetCommonData(OVPATH_HOME).c_str(), "\\user\\", name.GetString(), kExtension);
  return path;
}

std::vector<CString> ListNames() {
  platform::MakeFolders(platform::NativePath(ListFolder().str()));
  CString pattern;
  pattern.Format("%s%s*.%s", FnGetCommonData(OVPATH_HOME).c_str(), "\\user\\", kExtension);
  std::vector<CString> names;
  CFileFind finder;
  for (BOOL more = finder.FindFile(pattern); more;) {
    more = finder.FindNextFile();
    if (finder.IsDots() || finder.IsDirectory()) continue;
    const CString name = finder.GetFileName();
    const int extension = static_cast<int>(std::strlen(kExtension)) + 1;
    names.push_back(name.GetLength() > extension ? name.Left(name.GetLength() - extension) : name);
  }
  return names;
}

bool CreateListFile(const CString& name) {
  const CString path = ListPath(name);
  if (UsableName(name) && WriteFile(path, " ")) return true;
  ShowWithPath("MMNI_FAIL_SAVEFILE", "\r\n", path);
  return false;
}

bool LoadListFile(CSpreadSheet& grid, const CString& path) {
  grid.SetMaxRows(0);
  std::string bytes;
  if (!ReadFile(path, &bytes)) {
    ShowWithPath("MQTI_FAIL_FILELOAD", " \r\n", path);
    return false;
  }
  LONG row = 1;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    CString code(bytes.substr(start, end - start));
    start = end + 1;
    code.TrimRight();
    if (code.IsEmpty() || code[0] == ';') continue;
    code = WithoutOldMark(code);
    grid.SetMaxRows(row);
    grid.SetCol(1);
    grid.SetRow(row);
    if (FIsExistSCode(code.str(), "")) {
      screens::PutCellText(grid, 1, row, code);
      grid.SetForeColor(kKnownColour);
    } else {
      screens::PutCellText(grid, 1, row, code + kOldMark);
      grid.SetForeColor(kOldColour);
    }
    ++row;
  }
  return true;
}

bool SaveListFile(CSpreadSheet& grid, const CString& path) {
  std::string bytes;
  for (LONG row = 1; row <= grid.GetMaxRows(); ++row) {
    bytes += WithoutOldMark(screens::CellText(grid, 1, row)).str();
    bytes += '\n';
  }
  if (WriteFile(path, bytes)) return true;
  ShowKey("MMNI_FAIL_SAVEFILE");
  return false;
}

bool RenameListFile(const CString& oldName, const CString& newName) {
  // A rename never replaces another list's file; a new spelling of the same
  // file (letter case only) is taken as spelled.
  const std::string from = platform::NativePath(ListPath(oldName).str());
  const std::string to = platform::NativePath(ListPath(newName).str());
  if (!UsableName(newName) || !Exists(from) || (to != from && Exists(to))) {
    ShowKey("MQTI_FAIL_RENAME");
    return false;
  }
  const std::string spelled =
      platform::JoinPath(platform::NativePath(ListFolder().str()), (newName + "." + kExtension).str());
  if (::rename(from.c_str(), spelled.c_str()) == 0) return true;
  ShowKey("MQTI_FAIL_RENAME");
  return false;
}

bool DeleteListFile(const CString& name) {
  try {
    CFile::Remove(ListPath(name));
    return true;
  } catch (CFileException* e) {
    e->Delete();
  }
  ShowKey("MQTI_FAIL_DELETEFILE");
  return false;
}

}  // namespace symbollist
