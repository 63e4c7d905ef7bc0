#pragma once
// Menus and accelerators.
//
// A menu (HMENU) holds items (text, command id, MF_* state) and pop-ups;
// it is loaded from the current resource module's MENU resources.
// TrackPopupMenu sends WM_INITMENUPOPUP to its owner (frames run the
// update handlers there), then asks the modal hook (app.h) for the choice;
// without a hook a QMenu is shown. The chosen command is returned with
// TPM_RETURNCMD, otherwise sent to the owner as WM_COMMAND.
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"

constexpr UINT TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000, TPM_CENTERALIGN = 0x0004,
               TPM_RIGHTALIGN = 0x0008, TPM_TOPALIGN = 0x0000, TPM_VCENTERALIGN = 0x0010, TPM_BOTTOMALIGN = 0x0020,
               TPM_NONOTIFY = 0x0080, TPM_RETURNCMD = 0x0100;
constexpr UINT MF_UNHILITE = 0x0000, MF_HILITE = 0x0080, MF_DEFAULT = 0x1000, MF_BITMAP = 0x0004,
               MF_RIGHTJUSTIFY = 0x4000;

struct HACCEL__;
using HACCEL = HACCEL__*;
// Accelerator tables: entries in order, the first matching entry wins.
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries; with a null array returns the number of entries.
int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count);
// From the current resource module; null when missing.
HACCEL LoadAccelerators(HINSTANCE module, UINT id);
// A key message (WM_KEYDOWN/WM_SYSKEYDOWN, or WM_CHAR for ASCII entries)
// matching an entry is sent to the window as WM_COMMAND (high word 1).
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)
 public:
  CMenu();
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return QnSafeMember(this, &CMenu::m_hMenu); }
  static CMenu* FromHandle(HMENU menu);
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT id);  // FALSE when the resource module has no such menu
  BOOL DestroyMenu();

  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int pos) const;  // -1 for a pop-up, 0 for a separator
  UINT GetMenuState(UINT idOrPos, UINT flags) const;  // -1 when there is no such item
  int GetMenuString(UINT idOrPos, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int pos) const;
  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  BOOL RemoveMenu(UINT pos, UINT flags);
  BOOL DeleteMenu(UINT pos, UINT flags);
  UINT EnableMenuItem(UINT idOrPos, UINT enable);  // the previous state, -1 for no item
  UINT CheckMenuItem(UINT idOrPos, UINT check);
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
  BOOL SetDefaultItem(UINT item, BOOL byPos = FALSE);
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* = nullptr);

 private:
  bool owned_ = false;
};

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace platform::mfc {
// A text as a menu item shows it: every "&" doubled; a double-byte
// character is copied whole (its trail byte may look like one).
std::string MenuItemText(const char* text);
}  // namespace platform::mfc
