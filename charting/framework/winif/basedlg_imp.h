#pragma once
// The state of a screen (CQNBaseDlg keeps it in this object).
#include <memory>

#include "QNBaseDlg.h"
#include "QNLayoutCtrl.h"
#include "QNWinIFManager.h"

class CQNBaseDlgImp {
 public:
  explicit CQNBaseDlgImp(CQNBaseDlg* owner)
      : screen(owner), current(10), baseline(10), layout(std::make_unique<CQNLayoutCtrlList>(owner)) {}
  virtual ~CQNBaseDlgImp() {
    current.RemoveAll();
    // Every entry goes: a screen entered twice must not stay behind in the
    // list once it is deleted.
    while (FUnRegWindow(screen)) {
    }
  }

  // OnSaveWorkspaceData, then the values that differ from the baseline
  // become the baseline; true when there was one.
  bool Refresh() {
    screen->OnSaveWorkspaceData();
    bool modified = false;
    for (POSITION pos = current.GetStartPosition(); pos;) {
      CString key, value, saved;
      current.GetNextAssoc(pos, key, value);
      if (!baseline.Lookup(key, saved)) baseline.SetAt(key, "");
      if (saved.Compare(value) == 0) continue;
      baseline.SetAt(key, value);
      modified = true;
    }
    return modified;
  }

  CQNBaseDlg* screen;
  HINSTANCE savedResource = nullptr;
  BOOL closable = TRUE;
  CMapStringToString current;
  CMapStringToString baseline;
  UINT showCommand = 0;
  int baseWidth = 0;
  int baseHeight = 0;
  std::unique_ptr<CQNLayoutCtrlList> layout;
  CString frameTitle;
  CString dllName;
  int createMode = 2;
  CString trCode;
  CString lastChangedSymbol;
  CWnd* view = nullptr;
  CMultiDocTemplate* docTemplate = nullptr;
  CWnd* messageTarget = nullptr;
  CWnd* host = nullptr;
  BOOL multiCreatable = TRUE;
};
