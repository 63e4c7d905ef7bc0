#pragma once
// QNWinIF: screens and the registry of live screens.
//
// A screen library exports DlgDllLoad (extern "C", DlgDllLoadFn), which
// makes its screen, a CQNBaseDlg. FCreateWndObject loads the library by its
// Windows name through the platform loader, calls DlgDllLoad and enters the
// new screen in the registry; FGetWndObject finds a live screen by the name
// of its library. A screen leaves the registry when it is destroyed.
#include <map>
#include <string>

#include "platform/win.h"

using CMapStringToString = std::map<std::string, std::string>;

class CQNBaseDlg {
 public:
  CQNBaseDlg();
  virtual ~CQNBaseDlg();
  CQNBaseDlg(const CQNBaseDlg&) = delete;
  CQNBaseDlg& operator=(const CQNBaseDlg&) = delete;

  // Screen-specific calls of other libraries; the base does nothing.
  virtual int CallFunction(int code, std::string text, int kind, unsigned value, long extra);
  // Brings the screen to the front; the base has nothing to show.
  virtual void ActivateScreen();

  // Whether the user may close the screen (0: may not).
  void Closable(int closable) { closable_ = closable; }
  int Closable() const { return closable_; }

  int MultiCreatable() const { return multiCreatable_; }
  const std::string& DllName() const { return dllName_; }

 private:
  friend CQNBaseDlg* FCreateWndObject(std::string, HWND, unsigned, CMapStringToString*, int, unsigned);
  int closable_ = 1;
  int multiCreatable_ = 0;
  std::string dllName_;  // trimmed and upper-cased
};

// The export of every screen library: parent, create mode (1-5), initial
// values (key "DllNameKey" holds the library's name) and an extra value.
extern "C" {
typedef CQNBaseDlg* (*DlgDllLoadFn)(HWND parent, unsigned mode, CMapStringToString* values, unsigned extra);
}

// The live screen made from that library (name trimmed on the right and
// compared without case), or null.
CQNBaseDlg* FGetWndObject(std::string dllName);
// Returns the live screen of the library when multi is 0 and one exists
// (activated); otherwise loads the library and makes a new screen. Null for
// an empty name, a library that cannot be loaded or has no DlgDllLoad, or a
// DlgDllLoad that makes nothing.
CQNBaseDlg* FCreateWndObject(std::string dllName, HWND parent, unsigned mode, CMapStringToString* values,
                             int multi, unsigned extra);
