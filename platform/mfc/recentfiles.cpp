// The recent-file list of the application.
#include <algorithm>

#include "platform/mfc/app.h"
#include "platform/sjis_bytes.h"

// Holds a fixed number of path slots, newest first, with empty strings for unused ones, and moves
// them to and from the application's profile. The slot count is set here, a negative size counting
// as zero, and Add and Remove both preserve it. ReadList and WriteList do nothing without an
// application object.
CRecentFileList::CRecentFileList(UINT start, const char* section, const char* entryFormat, int size)
    : m_nStart(start),
      m_strSectionName(section ? section : ""),
      m_strEntryFormat(entryFormat ? entryFormat : ""),
      m_arrNames(static_cast<size_t>(std::max(size, 0))) {}

void CRecentFileList::Add(const char* path) {
  if (!path || !*path || m_arrNames.empty()) return;
  const CString added(path);
  // Where it stood (or the last entry) makes room at the top.
  size_t at = m_arrNames.size() - 1;
  for (size_t i = 0; i < m_arrNames.size(); ++i)
    if (m_arrNames[i].CompareNoCase(added) == 0) {
      at = i;
      break;
    }
  // Shifts only the entries above the freed slot. With a, b, c, d, adding C gives C, a, b, d,
  // while adding e gives e, a, b, c and drops d.
  for (size_t i = at; i > 0; --i) m_arrNames[i] = m_arrNames[i - 1];
  m_arrNames[0] = added;
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_arrNames.erase(m_arrNames.begin() + index);
  // An empty slot at the end makes up for the erased one, keeping the size constant.
  m_arrNames.emplace_back();
}

void CRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < GetSize(); ++i) {
    CString entry;
    // Profile entries count from 1, so a format of "File%d" stores slot 0 as File1.
    entry.Format(m_strEntryFormat, i + 1);
    m_arrNames[static_cast<size_t>(i)] = app->GetProfileString(m_strSectionName, entry, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < GetSize(); ++i) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    app->WriteProfileString(m_strSectionName, entry, m_arrNames[static_cast<size_t>(i)]);
  }
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index, const char* currentDir, int currentDirLength) const {
  if (index < 0 || index >= GetSize() || m_arrNames[static_cast<size_t>(index)].IsEmpty()) return FALSE;
  const std::string path = m_arrNames[static_cast<size_t>(index)].GetString();
  auto slash = [](char c) { return c == '/' || c == '\\'; };
  // A separator outside double-byte characters (whose second byte may be
  // a backslash).
  auto hasSeparator = [&](std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (platform::IsSjisLeadByte(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      if (slash(text[i])) return true;
    }
    return false;
  };
  std::string shown = path;
  if (currentDir && currentDirLength > 0 && static_cast<size_t>(currentDirLength) <= path.size()) {
    // The folder is cut off only if a bare file name remains. With "C:\data\" and length 8,
    // "C:/data/a.txt" shows as "a.txt", but "C:\data\sub\a.txt" stays whole. Letters must match in
    // case.
    const std::string folder(currentDir, static_cast<size_t>(currentDirLength));
    bool same = true;
    for (size_t i = 0; same && i < folder.size(); ++i)
      same = slash(folder[i]) ? slash(path[i]) : folder[i] == path[i];
    const std::string rest = path.substr(folder.size());
    if (same && !rest.empty() && !hasSeparator(rest)) shown = rest;
  }
  name = shown.c_str();
  return TRUE;
}
