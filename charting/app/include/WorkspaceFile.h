#pragma once
// Workspace files (".qws"): the workspace name and, for every screen window,
// the screen's menu code, its own workspace data and its frame's placement;
// and the tab state file "WorkspaceState.Dat" listing the open workspace
// files. Both use the window library's archive encodings (little-endian
// integers, length-prefixed Japanese-code-page strings).
#include <memory>
#include <vector>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/file.h"
#include "platform/window.h"

class CWorkspaceTabCtrl;

// A collection count: 2 bytes below 0xFFFF, else 0xFFFF and 4 bytes.
void WriteArchiveCount(CArchive& ar, DWORD count);
DWORD ReadArchiveCount(CArchive& ar);
// A string map: its count, then each key and value.
void WriteStringMap(CArchive& ar, const CMapStringToString& map);
void ReadStringMap(CArchive& ar, CMapStringToString& map);

struct WorkspaceWindowRecord {
  WorkspaceWindowRecord() { placement.length = sizeof(WINDOWPLACEMENT); }
  CString screenCode;
  CMapStringToString workspaceData;
  WINDOWPLACEMENT placement{};
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

class CWorkspaceFile {
 public:
  // Reads the file; with headerOnly, only the version and reserved word.
  // File and archive exceptions propagate, also for a damaged file (a
  // record count beyond the bytes left, bytes after the last field).
  void Read(const char* path, BOOL headerOnly);

  double version = 1.0;
  int reserved = 0;
  CString name;
  std::vector<std::unique_ptr<WorkspaceWindowRecord>> records;
  RECT clientRect{};
};

// A workspace file the program cannot use; thrown by pointer, deleted by
// whoever catches it. Its text is a string resource, loaded when first asked.
class CWorkspaceException : public CException {
 public:
  explicit CWorkspaceException(UINT stringId) : stringId_(stringId) {}
  BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) const override;

 private:
  UINT stringId_;
  mutable char message_[1024] = {};
  mutable BOOL loaded_ = FALSE;
  mutable BOOL hasMessage_ = FALSE;
};

// 1 when the file is one this program can open: its header's version is
// current and the whole file reads without damage. With report, a wrong
// version or a damaged file is said in a message box (a file that cannot be
// opened always is); no exception leaves it.
int ValidateWorkspaceFile(const char* path, int report);

// The open workspace files and the current one, written when the main
// window closes and read at the next start.
class CWorkspaceState {
 public:
  explicit CWorkspaceState(const CString& path) : path(path) {}
  // 1 when the file was read, its version is "1.0" and it lists a current
  // workspace and at least one path. A damaged file is said in a message
  // box and leaves paths and current as they were.
  int LoadState();
  // 1 when the file was written with the tab bar's paths and current path.
  int SaveState(const CWorkspaceTabCtrl& tabs);

  CString path;
  CString current;
  CStringList paths;
};

// Writes a workspace file: header, records and the client rectangle.
void WriteWorkspaceFile(CArchive& ar, const CString& name, const std::vector<const WorkspaceWindowRecord*>& records,
                        const RECT& clientRect);
// Puts a workspace file at path whole (the old file stays when writing
// fails or is cut short by a crash); 1 when it was written.
int SaveWorkspaceFile(const char* path, const CString& name, const std::vector<const WorkspaceWindowRecord*>& records,
                      const RECT& clientRect);

// Tells the user that the file at path is damaged and was not read.
void ReportDamagedFile(const char* path);

// The application's recent workspace files (its recent-file list: profile
// section "Recent File List", values "File1" to "File4", the newest first).
// A path is added only when it is a workspace file of a version this program
// opens (the application's AddToRecentFileList).
void AddWorkspaceToRecentFiles(const char* path);
CString RecentWorkspaceFile(int index);
void RemoveRecentWorkspaceFile(int index);
