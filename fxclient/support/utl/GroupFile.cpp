// Reading a screen-group file through once without opening anything: the
// counts of "AllVirtualScreen" and of each "Contents" against the stream
// sizes, the storages the list names, and each record's screen path.
#include "zb_utl/GroupFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "EngineManager.h"
#include "platform/sjis.h"
#include "platform/storage.h"

namespace {

constexpr DWORD kOpenMode = STGM_READ | STGM_SHARE_DENY_WRITE;
// A record is 8 leading bytes followed by a path field of 260 bytes.
constexpr ULONGLONG kRecordSize = 268;

std::u16string Wide(const std::string& sjis) {
  BSTR wide = SysAllocStringSjis(sjis);
  std::u16string text(wide ? wide : u"", wide ? SysStringLen(wide) : 0);
  SysFreeString(wide);
  return text;
}

// A failed Stat counts as size 0, which fails the callers' checks, since each asks for at least 4
// bytes.
ULONGLONG SizeOf(IStream* stream) {
  STATSTG stat;
  if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK) return 0;
  return stat.cbSize.QuadPart;
}

bool ReadWhole(IStream* stream, void* data, ULONG size) {
  ULONG read = 0;
  return stream->Read(data, size, &read) == S_OK && read == size;
}

// A stored screen path: relative, without "..", a ".zsx" under "scr".
bool SoundScreenPath(const char* path) {
  // The path may fill its 260 bytes without a terminator, so the length is bounded here.
  const std::string text(path, strnlen(path, kRecordSize - 8));
  if (text.empty()) return true;  // a frame without a screen file: skipped on load
  if (text[0] == '\\' || text[0] == '/' || text.find(':') != std::string::npos) return false;
  // In Shift-JIS the second byte of a character can equal an ASCII letter or a backslash; in UTF-8
  // it cannot, so the folder and the ending are compared on the converted text.
  const std::string slashed = platform::SjisToUtf8(text);
  // Two points in a row are refused anywhere, so "scr\a..b.zsx" fails as well.
  if (slashed.find("..") != std::string::npos) return false;
  // Eight is the length of "scr\" and ".zsx" together; the minimum also keeps the substr below in
  // range.
  if (slashed.size() < 8 || (slashed.compare(0, 4, "scr\\") != 0 && slashed.compare(0, 4, "SCR\\") != 0 &&
                             slashed.compare(0, 4, "Scr\\") != 0))
    return false;
  const std::string tail = slashed.substr(slashed.size() - 4);
  return tail == ".zsx" || tail == ".ZSX";
}

bool SoundFrameSet(IStorage* storage) {
  zb_utl::Held<IStream> contents;
  if (storage->OpenStream(u"Contents", nullptr, kOpenMode, 0, contents.out()) != S_OK || !contents.p) return false;
  int32_t count = 0;
  if (!ReadWhole(contents.p, &count, sizeof count) || count < 0) return false;
  // The count is widened before it is multiplied, so a huge one cannot wrap. Three records need 4
  // + 3 * 268 = 808 bytes; bytes beyond the records are accepted.
  if (4 + static_cast<ULONGLONG>(count) * kRecordSize > SizeOf(contents.p)) return false;
  for (int32_t i = 0; i < count; ++i) {
    char record[kRecordSize];
    if (!ReadWhole(contents.p, record, sizeof record)) return false;
    if (!SoundScreenPath(record + 8)) return false;
  }
  return true;
}

bool SoundGroup(const std::string& path) {
  zb_utl::Held<IStorage> root;
  if (StgOpenStorage(Wide(path).c_str(), nullptr, kOpenMode, nullptr, 0, root.out()) != S_OK || !root.p) return false;
  zb_utl::Held<IStream> all;
  // Without the list, the root itself is checked as a single frame set.
  if (root.p->OpenStream(u"AllVirtualScreen", nullptr, kOpenMode, 0, all.out()) != S_OK || !all.p)
    return SoundFrameSet(root.p);
  int32_t count = 0;
  if (!ReadWhole(all.p, &count, sizeof count) || count < 0) return false;
  if (4 + static_cast<ULONGLONG>(count) * 4 > SizeOf(all.p)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t screen = 0;
    if (!ReadWhole(all.p, &screen, sizeof screen)) return false;
    char name[32];
    // A listed 3 names the storage "VirtualScreen_3"; if that cannot be opened, the whole group
    // fails.
    std::snprintf(name, sizeof name, "VirtualScreen_%d", static_cast<int>(screen));
    zb_utl::Held<IStorage> set;
    if (root.p->OpenStorage(Wide(name).c_str(), nullptr, kOpenMode, nullptr, 0, set.out()) != S_OK || !set.p)
      return false;
    if (!SoundFrameSet(set.p)) return false;
  }
  return true;
}

}  // namespace

namespace zb_utl {

// An empty result means the group passed. Otherwise the text is Shift-JIS, with the path, also
// taken as Shift-JIS, on its second line.
std::string GroupFileFault(const std::string& path) {
  if (SoundGroup(path)) return {};
  return platform::Utf8ToSjis("画面グループのファイルを開けません。壊れているか、画面グループのファイルではありません。\n") +
         path;
}

}  // namespace zb_utl
