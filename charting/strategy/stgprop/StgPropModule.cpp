/*
 * Holds the library's shared state in one object: the resource handles, the kept dialogs and the
 * text buffer whose address goes to callers and whose content each copy overwrites. Child dialogs
 * run with the library's own resource handle in force, and the previous one is put back
 * afterwards. Texts are cut on whole characters before they reach the buffer.
 */
#include "StgPropModule.h"

#include <cstring>

#include "QNLog.h"
#include "SignalNameDlg.h"
#include "StrategySettingDlg.h"
#include "platform/mfc/dialog.h"
#include "platform/sjis_bytes.h"

namespace stgprop {

ModuleState& State() {
  static ModuleState state;
  return state;
}

HINSTANCE LibraryInstance() {
  ModuleState& s = State();
  if (!s.instance) s.instance = AfxModuleHandle(kModuleName);
  return s.instance;
}

INT_PTR OpenChildDialog(CDialog& child) {
  ModuleState& s = State();
  const HINSTANCE before = AfxGetResourceHandle();
  // Kept in the state so that RestoreSavedResources can undo the switch while the child is still
  // open.
  s.savedResource = before;
  AfxSetResourceHandle(LibraryInstance());
  const INT_PTR result = child.DoModal();
  AfxSetResourceHandle(before);
  return result;
}

void RestoreSavedResources() {
  if (HINSTANCE saved = State().savedResource) AfxSetResourceHandle(saved);
}

// Returns the longest length within room that does not split a two-byte Shift-JIS character. With
// one ASCII byte followed by a two-byte character and room 2, the second step would reach 3, so
// the result is 1.
int CutAtCharacter(const char* text, int length, int room) {
  int p = 0;
  while (p < length) {
    const int width = platform::IsSjisLeadByte(static_cast<unsigned char>(text[p])) && p + 1 < length ? 2 : 1;
    if (p + width > room) break;
    p += width;
  }
  return p;
}

const char* CopyToTextBuffer(const CString& text) {
  ModuleState& s = State();
  std::memset(s.text, 0, sizeof s.text);
  const int n = CutAtCharacter(text.GetString(), text.GetLength(), kTextBufferSize - 1);
  std::memcpy(s.text, text.GetString(), static_cast<size_t>(n));
  return s.text;
}

void DeleteSlotDialogs() {
  ModuleState& s = State();
  if (s.settingsDialog) {
    if (s.settingsDialog->m_hWnd) s.settingsDialog->DestroyWindow();
    delete s.settingsDialog;
    s.settingsDialog = nullptr;
  }
  if (s.nameDialog) {
    if (s.nameDialog->m_hWnd) s.nameDialog->DestroyWindow();
    delete s.nameDialog;
    s.nameDialog = nullptr;
  }
}

CString Msg(const char* key) { return CString(FGetIdMsg(key).c_str()); }

CString LibraryString(UINT id) {
  CString text;
  platform::mfc::FindString(LibraryInstance(), id, text);
  return text;
}

}  // namespace stgprop
