#pragma once
// A folder's files as the system lists them ("*.*"): every entry but "."
// and "..", the files of sub-folders joined in, links never followed (a
// link to a folder could make the walk endless or lead out of the folder),
// unreadable entries skipped, and sub-folders entered to a bounded depth.
// Paths are Windows paths; every one goes through NativePath.
#include <string>
#include <vector>

namespace platform {

struct FolderFile {
  std::string folder;  // the folder holding it, as given, with its separator
  std::string name;    // the file name
};

// The files below `folder` (its own first, then each sub-folder's) down to
// `depth` levels of sub-folders. A folder that cannot be opened lists
// nothing. Names come in the folder's order.
std::vector<FolderFile> ListFolderFiles(const std::string& folder, int depth = 8);

bool PathExists(const std::string& path);
// Renames a file within the system's folders: false, with nothing
// changed, when the source is missing, the target exists or the rename
// fails.
bool RenameFile(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);

}  // namespace platform
