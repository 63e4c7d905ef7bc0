#pragma once
// What the trader module's sources share: the user's folder, message boxes
// with the module's captions, the error log line, and the helpers of the
// system module that the screens call by name.
#include <string>
#include <vector>

#include "zb_ctl/ScreenLookup.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace scrtrader {

// The logged-in user's folder (Windows path, no trailing backslash), at
// most `limit` characters; empty when no user is logged in.
std::string UserFolder(int limit);
// A control's text properties, as the screen look-ups read and set them.
inline constexpr auto& Property = zb_ctl::ControlText;
inline constexpr auto& PutProperty = zb_ctl::SetControlText;
// The STR_CODE text of a key.
std::string Text(const char* key);
// Shows a message box of the engine over `parent`; the text and caption
// are UTF-8 literals or Shift-JIS texts as marked.
int Show(IUXControl* parent, const std::string& sjisText, const char* utf8Caption, unsigned type);
// Logs a level-3 line of this module.
void LogError(const char* function, const std::string& sjisLine);
// The system module's WindowClose: the screen of `sender` closes.
void CloseScreen(IUXControl* sender);
// The files of `folder` (Windows path) whose names end with `suffix`
// (compared without regard to case), in the order the folder lists them.
std::vector<std::string> FilesEndingWith(const std::string& folder, const std::string& suffix);
// Removes every file of the folder (not its subfolders), then the folder
// when that worked.
void EmptyAndRemoveFolder(const std::string& folder);

}  // namespace scrtrader
