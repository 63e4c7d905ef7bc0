#pragma once
// The user symbol list files: one file per list, "<home>\user\<name>.usl",
// one code per line (Shift-JIS bytes). Lines are read up to a line feed, a
// carriage return before it allowed; trailing blanks are dropped, and blank
// lines and lines that begin with ";" are skipped. A new list is one space;
// a saved list is the text of every grid row (column 1) and a line feed.
// Each failure is reported with its message box and changes nothing.
#include <vector>

#include "platform/mfc/cstring.h"

class CSpreadSheet;

namespace symbollist {

// "<home>\user\"
CString ListFolder();
// "<home>\user\<name>.usl"; the name is used as given.
CString ListPath(const CString& name);
// The names of the list files (each file name less ".usl"), in the
// order the folder gives them; the folder is made first.
std::vector<CString> ListNames();
// A new list: its file holds one space (an existing file is emptied).
bool CreateListFile(const CString& name);
// Fills column 1 of the grid with the list's codes; a code the symbol
// master does not know shows as "<code>-Old" in red.
bool LoadListFile(CSpreadSheet& grid, const CString& path);
// Writes column 1 of every grid row, each followed by a line feed.
bool SaveListFile(CSpreadSheet& grid, const CString& path);
bool RenameListFile(const CString& oldName, const CString& newName);
bool DeleteListFile(const CString& name);

}  // namespace symbollist
