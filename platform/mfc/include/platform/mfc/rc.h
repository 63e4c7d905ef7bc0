#pragma once
// Resources of a module: dialog templates, menus, accelerators, string
// tables, toolbars (written as resource scripts) and bitmaps/icons (binary).
//
// A library keeps its scripts UTF-8 in its source folder, embeds them with
// qn_embed_file and registers them as type "RC" with ids 1, 2, 3 ... under
// its module name (QN_REGISTER_RESOURCE); the layer reads them in id order
// (so a header of #defines registered as 1 serves the script registered as
// 2) and turns every text into Shift-JIS (into CP949 under LANGUAGE
// LANG_KOREAN). Bitmaps and icons are registered
// binary under type "BITMAP" / "ICON" with their numeric ids.
//
// Script format (a subset of the classic resource compiler's):
//   // and /* */ comments; lines starting with '#' other than #define are ignored
//   #define IDD_ORDER 101              names usable in later lines (any script of the module)
//   LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT   language of the resources that follow
//   IDD_ORDER DIALOGEX 0, 0, 220, 120  (DIALOG is the same)
//   STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//   EXSTYLE WS_EX_TOOLWINDOW
//   CAPTION "Order"
//   FONT 9, "MS UI Gothic"             point size and face: dialog units come from it
//   MENU IDR_ORDER
//   BEGIN                              ({ } also work)
//     LTEXT "Symbol:", IDC_STATIC, 7, 9, 40, 8      text, id, x, y, cx, cy [, style [, exstyle]]
//     EDITTEXT IDC_SYMBOL, 50, 7, 80, 12, ES_AUTOHSCROLL   id, x, y, cx, cy [, style [, exstyle]]
//     CONTROL "", IDC_LIST, "SysListView32", LVS_REPORT | WS_BORDER | WS_TABSTOP, 7, 24, 206, 70
//     DEFPUSHBUTTON "OK", IDOK, 110, 100, 50, 14
//   END
// Text-first statements: LTEXT CTEXT RTEXT PUSHBUTTON DEFPUSHBUTTON GROUPBOX
// CHECKBOX AUTOCHECKBOX RADIOBUTTON AUTORADIOBUTTON STATE3 AUTO3STATE ICON;
// id-first: EDITTEXT COMBOBOX LISTBOX SCROLLBAR. Each adds its usual class
// and default style (WS_CHILD | WS_VISIBLE always; NOT WS_TABSTOP removes a
// default bit). Control classes: "Button" "Edit" "Static" "ComboBox"
// "ListBox" "ScrollBar" "SysListView32" "SysTreeView32" "SysTabControl32"
// "msctls_updown32" "msctls_trackbar32" "msctls_progress32"
// "SysDateTimePick32" "SysHeader32" "RichEdit20A", or a class registered
// with the layer.
//   IDR_MAIN MENU
//   BEGIN
//     POPUP "&File"
//     BEGIN
//       MENUITEM "&Open...\tCtrl+O", ID_FILE_OPEN
//       MENUITEM SEPARATOR
//       MENUITEM "E&xit", ID_APP_EXIT, GRAYED      (also CHECKED, MENUBREAK, HELP)
//     END
//   END
//   IDR_MAIN ACCELERATORS
//   BEGIN
//     "O", ID_FILE_OPEN, VIRTKEY, CONTROL          (also SHIFT, ALT, NOINVERT)
//     VK_F1, ID_HELP, VIRTKEY
//     "^C", ID_EDIT_COPY                           (a control character)
//   END
//   STRINGTABLE                                    (LANGUAGE x, y may follow)
//   BEGIN
//     IDS_READY "Ready"                            ("" is a quote; \t \n \\ \" escapes)
//   END
//   IDR_MAIN TOOLBAR 16, 15                        button size; BITMAP IDR_MAIN holds the faces
//   BEGIN
//     BUTTON ID_FILE_OPEN
//     SEPARATOR
//   END
// Numbers: decimal or 0x hex; expressions join names and numbers with | + -.
// A script that does not parse is reported on stderr with its line; what
// was read before the fault stays usable.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"

using LANGID = WORD;
constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(LANGID lang) { return lang & 0x3FF; }
constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_JAPANESE = 0x11;
constexpr WORD LANG_KOREAN = 0x12;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;

// Accelerator flags and entries.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// Menu item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;

namespace platform::mfc {

struct DialogItemTemplate {
  CString className;
  CString text;
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  CString caption;
  CString className;
  int menuId = 0;
  int pointSize = 0;  // 0: the system font
  CString faceName;
  // The language in force at the template: a Korean dialog keeps its
  // texts in CP949 (its windows convert with that code page).
  LANGID language = 0;
  std::vector<DialogItemTemplate> items;
};

struct MenuTemplateItem {
  CString text;
  UINT id = 0;
  UINT flags = 0;  // MF_*; MF_POPUP items have children
  std::vector<MenuTemplateItem> children;
};

struct ToolbarTemplate {
  int id = 0;
  int width = 16, height = 15;
  std::vector<UINT> commands;  // 0 for a separator
};

// Everything the scripts of one module declare.
struct ModuleResources {
  std::map<int, DialogTemplate> dialogs;
  std::map<int, std::vector<MenuTemplateItem>> menus;
  std::map<int, std::vector<ACCEL>> accelerators;
  std::map<int, ToolbarTemplate> toolbars;
  std::map<LANGID, std::map<UINT, CString>> strings;
  std::map<std::string, long> defines;
};

// The parsed scripts of the module (read once, again when they were
// registered anew); null when it registered none.
std::shared_ptr<const ModuleResources> ResourcesOf(const char* module);
// Parses one script into `into` (for tests and tools); false on a fault,
// with `error` saying where.
bool ParseResourceScript(std::string_view utf8, ModuleResources& into, std::string* error = nullptr);

// The language LoadString prefers (default Japanese); a module's strings of
// another language are used when it has none in this one.
LANGID ResourceLanguage();
void SetResourceLanguage(LANGID lang);

const DialogTemplate* FindDialogTemplate(const char* module, int id);
const std::vector<MenuTemplateItem>* FindMenuTemplate(const char* module, int id);
const std::vector<ACCEL>* FindAcceleratorTable(const char* module, int id);
const ToolbarTemplate* FindToolbarTemplate(const char* module, int id);
// FALSE when the module has no string of that id.
BOOL FindString(const char* module, UINT id, CString& out);

}  // namespace platform::mfc

// The current resource module: the module whose resources LoadString,
// dialog templates, menus and toolbars come from. A library makes itself
// current around the load of its own resources (AfxResourceModule scope).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
// The one handle of a module name (names match case-insensitively).
HINSTANCE AfxModuleHandle(const char* module);
BOOL AfxLoadString(UINT id, char* buffer, UINT size);

// Makes a module current for its lifetime and restores the previous one.
class AfxResourceModule {
 public:
  explicit AfxResourceModule(HINSTANCE module) : previous_(AfxGetResourceHandle()) { AfxSetResourceHandle(module); }
  explicit AfxResourceModule(const char* module, int) : AfxResourceModule(AfxModuleHandle(module)) {}
  ~AfxResourceModule() { AfxSetResourceHandle(previous_); }
  AfxResourceModule(const AfxResourceModule&) = delete;
  AfxResourceModule& operator=(const AfxResourceModule&) = delete;

 private:
  HINSTANCE previous_;
};
