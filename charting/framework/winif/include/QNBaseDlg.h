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
#include "platform/mfc/dialog.h"

class CQNBaseDlgImp;
class CQNLayoutCtrlList;
class CMenu;
class CCmdUI;
class CDC;
class CPrintInfo;
class CMultiDocTemplate;
class CXTPControl;
class CXTPControlButton;
class CXTPControlPopup;

class CQNBaseDlg : public CDialog {
  DECLARE_DYNAMIC(CQNBaseDlg)

 public:
  explicit CQNBaseDlg(UINT templateId = 0, CWnd* parent = nullptr);
  CQNBaseDlg(const char* templateName, CWnd* parent);
  ~CQNBaseDlg() override;
  CQNBaseDlg(const CQNBaseDlg&) = delete;
  CQNBaseDlg& operator=(const CQNBaseDlg&) = delete;

  // Takes the init map (may be null) as current and baseline parameters,
  // "DllNameKey" giving the library name, and creates the dialog in the
  // host of the create mode: 1 its parent, 2 a new MDI child frame, 3
  // nothing (ShowModalDlg runs it), 4 a new pop-up frame, 5 the view of a
  // document of the screen's template. The template comes from the screen
  // library's own resources. FALSE when a host or the dialog cannot be made.
  BOOL CreateWnd(UINT createMode, CMapStringToString* initMap, UINT showCommand, CString name = CString());
  // DoModal with the screen library's resources (-1: no dialog).
  INT_PTR ShowModalDlg();
  BOOL DestroyWindow() override;
  void ShowWnd(BOOL show);
  void ActiveWindow();
  BOOL Visible() const;
  // Another screen of the same library, from this one's parameters (or,
  // for a library that is not multi-creatable, the live one).
  CQNBaseDlg* Clone();
  CMultiDocTemplate* GetDocTemplate() const;
  // Closes the screen as its create mode says; mode 1 (and any unknown
  // mode) shows "BaseDlg() window is not callable BaseDlg() methods: "
  // with the library name and returns FALSE.
  BOOL CloseWindow();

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
  CString WorkspaceTitle() const;
  // The host frame showed or hid its caption; nothing here.
  virtual void OnChangedOwnerTitleBarVisible(BOOL) {}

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
  // The symbol-link group as decimal text: "0"-"13" colour groups whose
  // screens follow one another's symbol, "14" a listener that follows every
  // colour group and tells none, "15" not linked (a new screen's group).
  // Any other text leaves the group as it is.
  CString LinkButtonData() const;
  void LinkButtonData(const CString& group);
  void SetMsgTargetWnd(CWnd* target);

  void AddLayoutCtrl(UINT controlId, const float& left, const float& top, const float& right, const float& bottom);
  // 0 free, 1 fixed at the design size, 2 no smaller, 3 no larger; in
  // create modes 2, 4 and 5 on the host frame.
  void SetHResizeLimit(int mode);
  void SetVResizeLimit(int mode);

  BOOL GetToolMenu(CMenu* menu) { return DoGetToolMenu(menu); }
  BOOL GetToolMenu(CXTPControlButton* button) { return DoGetToolMenu(button); }
  BOOL GetPopupMenu(CXTPControlPopup* popup, UINT id) { return DoGetPopupMenu(popup, id); }
  void Refresh() { DoRefresh(); }
  BOOL ShowHelp() { return DoHelp_(); }

  // CallFunction with the same arguments on every live screen, in list
  // order; a screen that goes away during the walk is not called.
  static void BrodcastMsg(int code, CString text, int value, UINT extra, LPARAM data);
  // Copies the window's image (the whole window with its frame, or only the
  // client area) to the clipboard as CF_BITMAP; the window's parent owns the
  // clipboard while it is open.
  static void CaptureWindowToClipboard(CWnd* window, BOOL wholeWindow);

  // Derived screens call this first from their own OnInitDialog.
  BOOL OnInitDialog() override;
  // Keys: Esc in a multi-line edit cancels; Tab is left to normal dispatch
  // except in create modes 3 and 4, where the dialog handles it.
  BOOL PreTranslateMessage(MSG* msg) override;

  virtual BOOL IsChartWithStrategy() { return FALSE; }
  virtual BOOL CallFunction(int code, CString text, int value, UINT extra, LPARAM data);
  virtual void DoChangedControl(CXTPControl*) {}
  virtual void OnSaveWorkspaceData() {}
  // The form of a workspace parameter that the change test compares: a
  // screen whose saved values carry what it works out for itself (not what
  // the user set) leaves that out here, so that it alone reads as no change.
  virtual CString ComparedParam(const CString& /*key*/, const CString& value) const { return value; }
  virtual void ListenChangeSymbol(CString) {}
  virtual CMultiDocTemplate* InitDocTemplate() { return nullptr; }
  virtual BOOL IsNeedSymbolLinkButton_() { return TRUE; }
  virtual BOOL DoHelp_() { return FALSE; }
  virtual BOOL UsePrintService() { return TRUE; }
  // Print and preview through the screen's print service, titled from the
  // view's document (mode 5) or the nearest parent frame; nothing when
  // UsePrintService is FALSE. Errors reach the caller as CPrinterException.
  virtual void DoFilePrint();
  virtual void DoUpdateFilePrint(CCmdUI* ui);
  virtual void DoFilePrintPreview();
  virtual void DoUpdateFilePrintPreview(CCmdUI* ui);
  // The print service's job steps; these defaults print an image of the
  // screen's window on one page.
  virtual BOOL DoPreparePrinting(CPrintInfo* info);
  virtual void DoBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void DoPrint(CDC* dc, CPrintInfo* info);
  virtual void DoEndPrinting(CDC* dc, CPrintInfo* info);
  virtual void DoRefresh() {}
  virtual BOOL DoGetToolMenu(CMenu*) { return FALSE; }
  virtual BOOL DoGetToolMenu(CXTPControlButton*) { return FALSE; }
  virtual BOOL DoGetPopupMenu(CXTPControlPopup*, UINT) { return FALSE; }
  virtual BOOL Print() { return FALSE; }

 protected:
  // Keeps the code as the last changed symbol and, in a colour group,
  // sends "WINIF_NotifyChangeSymbol" (this screen, its group) to the main
  // window, which passes the code to the other screens.
  void NotifyChangeSymbol(CString code);
  void EnablePopupMenu(BOOL) {}
  void DoDataExchange(CDataExchange*) override {}

  void OnSize(UINT type, int cx, int cy);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  // The print commands show a print error in a message box; none leaves them.
  void OnFilePrint();
  void OnUpdateFilePrint(CCmdUI* ui) { DoUpdateFilePrint(ui); }
  void OnFilePrintPreview();
  void OnUpdateFilePrintPreview(CCmdUI* ui) { DoUpdateFilePrintPreview(ui); }
  LRESULT OnFrameActive(WPARAM wParam, LPARAM lParam);
  LRESULT OnClickScreenCopyButton(WPARAM wParam, LPARAM lParam);
  LRESULT OnClickPinButton(WPARAM wParam, LPARAM lParam);
  LRESULT OnClickHelpButton(WPARAM wParam, LPARAM lParam);
  // "WINIF_ListenChangeSymbol" (0, group of the sender): ListenChangeSymbol
  // with the last changed symbol when the group is this screen's or this
  // screen is a listener; 1 then, else 0.
  LRESULT OnListenChangeSymbol(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CQNWindow;
  friend class CQNChildFrm;
  BOOL CreateDialogIn(CWnd* parent);
  // The parts that depend on the kind of host (hosts.cpp).
  BOOL CreateHostedFrame(UINT createMode);
  BOOL CreateDocTemplateScreen();
  void SizeHost();
  void CloneFrameSize(CQNBaseDlg* copy);
  void SetResizeLimit(int mode, bool horizontal);
  friend CQNBaseDlg* FCreateWndObject(CString, CWnd*, UINT, CMapStringToString*, int, UINT);
  // What the registry does for a live screen it hands out again: a
  // minimised host is restored, any other host gets the focus.
  void ActivateHost();
  void SetDllName(const CString& name);
  CString PrintTitle() const;
  std::unique_ptr<CQNBaseDlgImp> imp_;
};
