/*
 * Keeps the wizard's shared state in function-local statics, created on first use; the accessors
 * returning references serve for both reading and assigning.
 */
#include "KestrinState.h"

#include "platform/win.h"

namespace kestrin {

CString& Caption() {
  static CString caption;
  return caption;
}

int& ModifiedFlag() {
  static int modified = 0;
  return modified;
}

StrategySections*& Document() {
  static StrategySections* document = nullptr;
  return document;
}

// Registering the same name gives the same number in every process of the session.
UINT VerifiedListMessage() {
  static const UINT message = ::RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR");
  return message;
}

int WizardBox(HWND owner, const CString& text, UINT type) { return ::MessageBoxA(owner, text, Caption(), type); }

}  // namespace kestrin
