// Workspace files and the tab state file.
#include "WorkspaceFile.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include "OrvaneApp.h"
#include "QNLog.h"
#include "WorkspaceTabCtrl.h"
#include "platform/mfc/archivefile.h"

namespace {
// Reads and writes workspace files, which hold a version, a name, one record per window and the
// client rectangle, and the smaller file that remembers the open tabs. Each reader takes the
// fields in exactly the order its writer puts them, so the two must change together. Counts are
// checked against the bytes left before any loop, and leftover bytes count as damage; both raise
// archive exceptions. Validation turns these into a message and a 0 result, and reads the whole
// file once before it is accepted. The tab state is read into temporaries, so a damaged file
// leaves the present lists alone.
constexpr const char* kVersion = "1.5";
constexpr const char* kStateVersion = "1.0";
constexpr UINT kBadVersionText = 246;
constexpr int kBuffer = 4096;
// The smallest record is an empty code (one length byte), an empty map (a two-byte count) and the
// placement. With a 44-byte WINDOWPLACEMENT that is 47, so 100 bytes left allow a count of 2 at
// most.
constexpr ULONGLONG kMinRecord = 1 + 2 + sizeof(WINDOWPLACEMENT);
constexpr UINT kSetMinPosition = 0x0001;  // restore the minimised position too

// The minimised, minimise and minimised-without-activation show commands.
bool ShowsMinimised(UINT show) { return show == 2 || show == 6 || show == 7; }

// Must read the fields in the order WritePlacement writes them; the archive holds no field names
// that would reveal a mismatch.
void ReadPlacement(CArchive& ar, WINDOWPLACEMENT& p) {
  ar >> p.length >> p.flags >> p.showCmd;
  ar >> p.ptMinPosition.x >> p.ptMinPosition.y >> p.ptMaxPosition.x >> p.ptMaxPosition.y;
  ar >> p.rcNormalPosition.left >> p.rcNormalPosition.top >> p.rcNormalPosition.right >> p.rcNormalPosition.bottom;
}

void WritePlacement(CArchive& ar, const WINDOWPLACEMENT& p) {
  ar << p.length << p.flags << p.showCmd;
  ar << static_cast<int>(p.ptMinPosition.x) << static_cast<int>(p.ptMinPosition.y)
     << static_cast<int>(p.ptMaxPosition.x) << static_cast<int>(p.ptMaxPosition.y);
  ar << static_cast<int>(p.rcNormalPosition.left) << static_cast<int>(p.rcNormalPosition.top)
     << static_cast<int>(p.rcNormalPosition.right) << static_cast<int>(p.rcNormalPosition.bottom);
}

void ReadRect(CArchive& ar, RECT& r) { ar >> r.left >> r.top >> r.right >> r.bottom; }
void WriteRect(CArchive& ar, const RECT& r) {
  ar << static_cast<int>(r.left) << static_cast<int>(r.top) << static_cast<int>(r.right) << static_cast<int>(r.bottom);
}
}  // namespace

// 0xFFFF in the short form marks that a longer count follows. So 65534 takes two bytes, while
// 65535 is written as the mark and then a four-byte value.
void WriteArchiveCount(CArchive& ar, DWORD count) {
  if (count < 0xFFFF) {
    ar << static_cast<WORD>(count);
    return;
  }
  ar << static_cast<WORD>(0xFFFF) << static_cast<UINT>(count);
}

DWORD ReadArchiveCount(CArchive& ar) {
  WORD small = 0;
  ar >> small;
  // Anything but the mark is the count itself; the mark means the real count is in the next four
  // bytes.
  if (small != 0xFFFF) return small;
  UINT large = 0;
  ar >> large;
  return large;
}

void WriteStringMap(CArchive& ar, const CMapStringToString& map) {
  WriteArchiveCount(ar, static_cast<DWORD>(map.GetCount()));
  for (POSITION pos = map.GetStartPosition(); pos;) {
    CString key, value;
    map.GetNextAssoc(pos, key, value);
    ar << key << value;
  }
}

// Adds to what the map already holds, and a key that occurs twice keeps its later value. The count
// is checked first: 10 pairs with 15 bytes left exceed 15 / 2 = 7 and throw.
void ReadStringMap(CArchive& ar, CMapStringToString& map) {
  const DWORD count = ReadArchiveCount(ar);
  // Each pair takes at least two length bytes: a count beyond what is left
  // is a damaged file, not a reason to loop for long.
  if (count > ar.GetBytesLeft() / 2) AfxThrowArchiveException(CArchiveException::endOfFile);
  for (DWORD i = 0; i < count; ++i) {
    CString key, value;
    ar >> key >> value;
    map.SetAt(key, value);
  }
}

void CWorkspaceFile::Read(const char* path, BOOL headerOnly) {
  CFile file;
  // On a failed open the exception is thrown and the catcher must delete it; after a successful
  // open it is released here.
  CFileException* error = new CFileException;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary, error)) throw error;
  error->Delete();
  CArchive ar(&file, CArchive::load, kBuffer);
  CString versionText;
  ar >> versionText;
  // Text that is not a number gives 0, which ValidateWorkspaceFile refuses as too old.
  version = std::atof(versionText.GetString());
  UINT word = 0;
  ar >> word;
  reserved = static_cast<int>(word);
  // A header-only read leaves the name, the records and the client rectangle untouched.
  if (headerOnly) return;
  int count = 0;
  ar >> name >> count;
  // A record takes at least its code's length byte, the map's count and the
  // placement: a count beyond what is left is a damaged file.
  if (count < 0 || static_cast<ULONGLONG>(count) > ar.GetBytesLeft() / kMinRecord)
    AfxThrowArchiveException(CArchiveException::badIndex);
  // Records are appended as they are read, so the object should be a fresh one, and after an
  // exception it may hold part of the file.
  for (int i = 0; i < count; ++i) {
    auto record = std::make_unique<WorkspaceWindowRecord>();
    ar >> record->screenCode;
    ReadStringMap(ar, record->workspaceData);
    ReadPlacement(ar, record->placement);
    // Without this flag, restoring the placement would ignore the saved minimised position. A
    // showCmd of 2, 6 or 7 gets it.
    if (ShowsMinimised(record->placement.showCmd)) record->placement.flags |= kSetMinPosition;
    records.push_back(std::move(record));
  }
  // Files of version 1.0 and below end after the records and have no rectangle to read.
  if (version > 1.0) ReadRect(ar, clientRect);
  // Bytes after the last field: the file was damaged, not written by us.
  if (ar.GetBytesLeft() != 0) AfxThrowArchiveException(CArchiveException::badIndex);
}

BOOL CWorkspaceException::GetErrorMessage(char* buffer, UINT size, UINT*) const {
  // The resource text is loaded on the first call and kept, so later calls only copy it.
  if (!loaded_) {
    const CString text = LoadResourceString(stringId_);
    std::strncpy(message_, text.GetString(), sizeof message_ - 1);
    hasMessage_ = !text.IsEmpty();
    loaded_ = TRUE;
  }
  if (buffer && size > 0) {
    std::strncpy(buffer, message_, size - 1);
    // strncpy adds no terminator when the text fills the space. A buffer of 8 gets up to 7
    // characters and this zero.
    buffer[size - 1] = '\0';
  }
  return hasMessage_;
}

int ValidateWorkspaceFile(const char* path, int report) {
  try {
    CWorkspaceFile file;
    // The header alone is read first, so an older file gets the version message and not the one
    // for damage.
    file.Read(path, TRUE);
    if (file.version < 1.5) throw new CWorkspaceException(kBadVersionText);
    // The whole file is read once before it is opened: damage anywhere in
    // it is refused here with the damaged-file message, before a screen of
    // it is made.
    CWorkspaceFile whole;
    whole.Read(path, FALSE);
  } catch (CWorkspaceException* e) {
    if (report) e->ReportError(MB_OK);
    e->Delete();
    return 0;
  } catch (CFileException* e) {
    e->ReportError();
    e->Delete();
    return 0;
  } catch (CException* e) {
    // Cut short or damaged.
    e->Delete();
    if (report) ReportDamagedFile(path);
    return 0;
  } catch (const std::exception&) {
    // A length in the file beyond any memory.
    if (report) ReportDamagedFile(path);
    return 0;
  }
  return 1;
}

// ---- the tab state file

int CWorkspaceState::LoadState() {
  // A missing file, one that does not open or one of another version returns 0 without a message;
  // only damage is reported.
  if (!CFileFind().FindFile(path)) return 0;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return 0;
  CStringList read;
  CString readCurrent;
  try {
    CArchive ar(&file, CArchive::load, kBuffer);
    CString version;
    ar >> version;
    if (std::strcmp(version.GetString(), kStateVersion) != 0) return 0;
    const DWORD count = ReadArchiveCount(ar);
    // Even an empty string takes one length byte, so a count above the bytes left cannot be true.
    if (count > ar.GetBytesLeft()) AfxThrowArchiveException(CArchiveException::badIndex);
    for (DWORD i = 0; i < count; ++i) {
      CString entry;
      ar >> entry;
      read.AddTail(entry);
    }
    ar >> readCurrent;
    if (ar.GetBytesLeft() != 0) AfxThrowArchiveException(CArchiveException::badIndex);
  } catch (CException* e) {
    e->Delete();
    // The lists read so far are not used: the tabs open as they were.
    ReportDamagedFile(path);
    return 0;
  }
  // The members are replaced only now, when the whole file has been read without error.
  paths.RemoveAll();
  paths.AddTail(&read);
  current = readCurrent;
  // A state is usable only with at least one path and a current one. The members have been
  // replaced even when this gives 0.
  return !paths.IsEmpty() && !current.IsEmpty() ? 1 : 0;
}

int CWorkspaceState::SaveState(const CWorkspaceTabCtrl& tabs) {
  // Refreshes the members from the tabs before writing, so they match the tabs even if the write
  // fails.
  tabs.GetPathList(paths);
  tabs.GetCurrentPath(current);
  return WriteArchiveFile(path, [&](CArchive& ar) {
    ar << CString(kStateVersion);
    WriteArchiveCount(ar, static_cast<DWORD>(paths.GetCount()));
    for (POSITION pos = paths.GetHeadPosition(); pos;) ar << paths.GetNext(pos);
    ar << current;
  }) ? 1 : 0;
}

// ---- writing a workspace

void WriteWorkspaceFile(CArchive& ar, const CString& name, const std::vector<const WorkspaceWindowRecord*>& records,
                        const RECT& clientRect) {
  // The zero fills the word that Read stores in reserved. The record count is an int here, not the
  // short count form used for maps.
  ar << CString(kVersion) << static_cast<UINT>(0) << name << static_cast<int>(records.size());
  for (const WorkspaceWindowRecord* r : records) {
    ar << r->screenCode;
    WriteStringMap(ar, r->workspaceData);
    WritePlacement(ar, r->placement);
  }
  // Written in every file, since kVersion is above the 1.0 that Read tests for the rectangle.
  WriteRect(ar, clientRect);
}

int SaveWorkspaceFile(const char* path, const CString& name, const std::vector<const WorkspaceWindowRecord*>& records,
                      const RECT& clientRect) {
  return WriteArchiveFile(path, [&](CArchive& ar) { WriteWorkspaceFile(ar, name, records, clientRect); }) ? 1 : 0;
}

void ReportDamagedFile(const char* path) { FShowIdMsg("", 16, "RAZU_FILE_DAMAGED", path ? path : ""); }

// ---- recent workspace files

namespace {
CRecentFileList* RecentList() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pRecentFileList : nullptr;
}
}  // namespace

void AddWorkspaceToRecentFiles(const char* path) {
  if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
}

CString RecentWorkspaceFile(int index) {
  CRecentFileList* list = RecentList();
  // No application, no list or an index out of range gives an empty string.
  return list && index >= 0 && index < list->GetSize() ? (*list)[index] : CString();
}

void RemoveRecentWorkspaceFile(int index) {
  CRecentFileList* list = RecentList();
  if (!list || index < 0 || index >= list->GetSize()) return;
  list->Remove(index);
  // The list is stored at once, so the removed entry does not return at the next start. Later
  // entries move up by one, so indexes taken before the call no longer fit.
  list->WriteList();
}
