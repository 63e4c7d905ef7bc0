#pragma once
// CQNBaseDlg: the base class of every screen.
//
// A screen carries a parameter map (what its library receives at creation
// and what the shell stores in workspace files) with a baseline that tells
// whether the screen changed since it was last saved, the name of its
// library, its create mode and the virtual operations through which the
// shell and the host frames talk to any screen without knowing its class.
// Its state lives in a private object (CQNBaseDlgImp).
#include <memory>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"

class CQNBaseDlgImp;
class CWnd;
class CMenu;
class CMultiDocTemplate;
class CXTPControl;
class CXTPControlButton;
class CXTPControlPopup;

class CQNBaseDlg : public CObject {
  DECLARE_DYNAMIC(CQNBaseDlg)

 public:
  explicit CQNBaseDlg(UINT templateId = 0, CWnd* parent = nullptr);
  CQNBaseDlg(const char* templateName, CWnd* parent);
  ~CQNBaseDlg() override;
  CQNBaseDlg(const CQNBaseDlg&) = delete;
  CQNBaseDlg& operator=(const CQNBaseDlg&) = delete;

  // Takes the init map (may be null) as current and baseline parameters,
  // "DllNameKey" giving the library name, and keeps mode and show command.
  BOOL CreateWnd(UINT createMode, CMapStringToString* initMap, UINT showCommand, CString name = CString());
  // Closes the screen as its create mode says; mode 1 (and any unknown
  // mode) shows "BaseDlg() window is not callable BaseDlg() methods: "
  // with the library name and returns FALSE.
  virtual BOOL CloseWindow();

  int CreateMode() const;
  CString DllName() const;
  void MultiCreatable(BOOL multi);
  BOOL MultiCreatable() const;
  void Closable(BOOL closable);
  BOOL Closable() const;
  // The frame that hosts the screen (null in create modes 1 and 3).
  CWnd* OwnerWindow() const;

  void SetFrmTitle(const CString& title);
  CString GetFrmTitle() const;

  void SetParam(const CString& key, const CString& value);
  CString GetParam(const CString& key) const;
  // OnSaveWorkspaceData, then every current value that differs from its
  // baseline becomes the baseline; the current map is returned.
  CMapStringToString& GetWorkspaceData();
  BOOL IsModified() const;

  void TrCode(const CString& code);
  CString TrCode() const;
  void LastChangedSymbol(const CString& symbol);
  CString LastChangedSymbol() const;
  CString LinkButtonData() const { return CString(); }
  void LinkButtonData(const CString&) {}
  void SetMsgTargetWnd(CWnd* target);

  BOOL GetToolMenu(CMenu* menu) { return DoGetToolMenu(menu); }
  BOOL GetToolMenu(CXTPControlButton* button) { return DoGetToolMenu(button); }
  BOOL GetPopupMenu(CXTPControlPopup* popup, UINT id) { return DoGetPopupMenu(popup, id); }
  void Refresh() { DoRefresh(); }
  BOOL ShowHelp() { return DoHelp_(); }

  // CallFunction with the same arguments on every live screen, in list
  // order; a screen that goes away during the walk is not called.
  static void BrodcastMsg(int code, CString text, int value, UINT extra, LPARAM data);

  virtual BOOL IsChartWithStrategy() { return FALSE; }
  virtual BOOL CallFunction(int code, CString text, int value, UINT extra, LPARAM data);
  virtual void DoChangedControl(CXTPControl*) {}
  virtual void OnSaveWorkspaceData() {}
  virtual void ListenChangeSymbol(CString) {}
  virtual CMultiDocTemplate* InitDocTemplate() { return nullptr; }
  virtual BOOL IsNeedSymbolLinkButton_() { return TRUE; }
  virtual BOOL DoHelp_() { return FALSE; }
  virtual BOOL UsePrintService() { return TRUE; }
  virtual void DoRefresh() {}
  virtual BOOL DoGetToolMenu(CMenu*) { return FALSE; }
  virtual BOOL DoGetToolMenu(CXTPControlButton*) { return FALSE; }
  virtual BOOL DoGetPopupMenu(CXTPControlPopup*, UINT) { return FALSE; }
  virtual BOOL Print() { return FALSE; }

 protected:
  void NotifyChangeSymbol(CString) {}
  void EnablePopupMenu(BOOL) {}

 private:
  friend CQNBaseDlg* FCreateWndObject(CString, CWnd*, UINT, CMapStringToString*, int, UINT);
  // What the registry does for a live screen it hands out again: a
  // minimised host is restored, any other host gets the focus.
  void ActivateHost();
  void SetDllName(const CString& name);
  std::unique_ptr<CQNBaseDlgImp> imp_;
};
