#pragma once
// Saving a user file whole through an archive, and archives over bytes in
// memory.
#include <functional>
#include <string>

#include "platform/mfc/file.h"

// Writes a user file whole: `write` fills an archive in memory, and the
// bytes then replace the file at `path` through a temporary file beside it
// that is synced and renamed over the old one, so a crash at any moment
// leaves the old file or the new one. FALSE, with the old file left as it
// was, when `write` throws or the file cannot be replaced.
BOOL WriteArchiveFile(const char* path, const std::function<void(CArchive&)>& write, unsigned mode = 0644);

// An archive written into `bytes` (replaced only on success); FALSE when
// `write` throws.
BOOL WriteArchiveBytes(std::string& bytes, const std::function<void(CArchive&)>& write);
// An archive read from `bytes`; FALSE when `read` throws (running past the
// end of the bytes throws as a file's end does).
BOOL ReadArchiveBytes(const std::string& bytes, const std::function<void(CArchive&)>& read);
