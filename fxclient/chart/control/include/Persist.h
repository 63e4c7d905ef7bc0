#pragma once
// The chart's save text: the SAVE block that wraps the store's and the
// layout's sections, the files it is written to and the search that finds
// a block again by one of its attributes.
#include <string>

class CGateWnd;
class CString;
class CXmlNode;

namespace kvc {

// The CHARTINFO element at `indent` tabs: the store's sections, then the
// layout's (which begin with the settings' CONFIG), both at indent + 1.
std::string BuildChartInfo(CGateWnd* gate, int indent, int flags);
// The SAVE element at `indent` tabs with the attribute key, the host's head
// text unchanged after the first line, then the CHARTINFO element.
std::string BuildSaveText(CGateWnd* gate, int indent, const std::string& key, const std::string& head, int flags);

// With `out` the text, led by CR LF, goes there; otherwise to folder + file
// + the symbol extension. 1 written, 0 when the file cannot be written (the
// old file stays whole).
int SaveUserDataEx(CGateWnd* gate, CString* out, const char* folder, const char* file, const char* key,
                   const char* head, int indent, int flags);
// user folder + user folder entry + file + the symbol extension.
int SaveUserData(CGateWnd* gate, const char* file, const char* key, int flags);
// Finds the SAVE block (in the file, cached by the chart window, or the
// node given) and hands it to the settings; 1 when a block was read.
int ExLoadData(CGateWnd* gate, int fromFile, CXmlNode* node, const char* file, const char* attribute,
               const char* value);

}  // namespace kvc
