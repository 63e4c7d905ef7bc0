#pragma once
// What every part of the command-bar toolkit shares: its window messages,
// where it finds resources and where it keeps layouts.
//
// The toolkit's bars are Qt widgets placed in a QMainWindow. They talk to
// the window-class layer only through window handles of platform/win: a
// command goes to the owner window as WM_COMMAND, and the toolkit's
// notifications (create a control, docking-pane events, outlook-bar
// clicks) are sent to the owner window with a pointer to a record that
// lives for the duration of the send. Text is Shift-JIS bytes; it becomes
// Qt text only inside the toolkit, through platform/sjis.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resource.h"
#include "platform/win.h"
#include "platform/wintypes.h"

// Sent to the command bars' owner before a control is made from an id;
// lParam points to an XTP_COMMANDBARS_CREATECONTROL, the answer is TRUE
// when the owner supplied (or vetoed) the control.
constexpr UINT WM_XTP_BEFORECREATECONTROL = 0x285E;
// Docking-pane notifications to the manager's owner: wParam a code below,
// lParam its record.
constexpr UINT XTPWM_DOCKINGPANE_NOTIFY = 0x2AAD;
// Outlook-bar notifications to the bar's owner: wParam a code below,
// lParam points to an XT_OUTBAR_INFO.
constexpr UINT XTWM_OUTBAR_NOTIFY = 0x273B;

namespace platform::toolkit {

// Resources are looked up by type and id in the modules of the resource
// chain, first match wins: the window-class layer's current resource
// module, the program's module, then the modules given to
// SetResourceModules. A null chain restores that one.
using ResourceChain = std::vector<std::string> (*)();
void SetResourceChain(ResourceChain chain);
void SetResourceModules(std::vector<std::string> modules);
ResourceBytes FindChainResource(std::string_view type, int id);
std::vector<std::string> ChainModules();

// Resource type names of binary resources.
inline constexpr const char* kBitmapType = "BITMAP";
inline constexpr const char* kIconType = "ICON";

// The application's registry key below HKEY_CURRENT_USER (as
// "Software\\<company>\\<program>"); layouts are stored in subkeys of it.
void SetRegistryRoot(std::string key);
std::string RegistryRoot();
// Toolbar resources (button size and command ids, 0 for a separator) come
// from the window-class layer's resource scripts of the chain; a test may
// put its own look-up in place (null restores the scripts). False when no
// toolbar of the id exists.
struct ToolbarResource {
  int width = 16;
  int height = 15;
  std::vector<UINT> ids;
};
using ToolbarLookup = bool (*)(UINT id, ToolbarResource* out);
void SetToolbarLookup(ToolbarLookup lookup);
bool FindToolbarResource(UINT id, ToolbarResource* out);

// Texts of command ids (the string resource: status prompt, then "\n" and
// the tool tip), from the string tables of the chain unless a look-up is
// put in place (null restores the tables).
using StringLookup = std::string (*)(UINT id);
void SetStringLookup(StringLookup lookup);
std::string LookupString(UINT id);

// A binary value of a subkey of the application's key; false when absent.
bool WriteLayoutValue(std::string_view subKey, std::string_view value, const std::string& bytes);
bool ReadLayoutValue(std::string_view subKey, std::string_view value, std::string* bytes);

}  // namespace platform::toolkit
