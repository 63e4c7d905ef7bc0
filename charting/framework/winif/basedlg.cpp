// The screen base class.
#include <memory>
#include <string>

#include "QNLayoutCtrl.h"
#include "QNWinIF.h"
#include "basedlg_imp.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/doc.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/rc.h"
#include "platform/win.h"
#include "qnwindow.h"

// Carries a screen through its life. CreateWnd stores the parameters and builds the dialog by
// create mode: as a plain child, in a pop-up or in a hosted frame; CloseWindow ends it by the
// route that fits the mode. The state lives in imp_, where the current parameters stand beside the
// baseline they started from, and Clone builds a second screen from them. During creation the
// screen library is the resource module, and the caller's module must come back afterwards.
// Printing, symbol links and key handling end in methods that a derived screen can replace.
IMPLEMENT_DYNAMIC(CQNBaseDlg, CDialog)

namespace {

constexpr UINT kIdFilePrint = 57607;
constexpr UINT kIdFilePrintPreview = 57609;
constexpr WPARAM kVkCancel = 0x03, kVkTab = 0x09, kVkEscape = 0x1B;
// Symbol-link groups: 0-13 colours, 14 the listener, 15 not linked.
constexpr int kLastColourGroup = 13, kListenerGroup = 14, kNotLinked = 15;

// The module whose resources a screen's dialog comes from: its library's
// name without the ".DLL" ending.
CString ModuleOf(const CString& dllName) {
  // "QNWebBrowser.dll" gives "QNWebBrowser", in upper or lower case alike. A name with another
  // ending stays whole, and so does one whose only dot is its first character.
  CString module = dllName;
  int dot = module.ReverseFind('.');
  if (dot > 0) {
    CString ending = module.Mid(dot);
    if (ending.CompareNoCase(".dll") == 0 || ending.CompareNoCase(".ocx") == 0) module = module.Left(dot);
  }
  return module;
}

}  // namespace


CQNBaseDlg::CQNBaseDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), imp_(std::make_unique<CQNBaseDlgImp>(this)) {}
CQNBaseDlg::CQNBaseDlg(const char* templateName, CWnd* parent)
    : CDialog(templateName, parent), imp_(std::make_unique<CQNBaseDlgImp>(this)) {}
// Defined here because unique_ptr needs the complete CQNBaseDlgImp type where the destructor is
// compiled.
CQNBaseDlg::~CQNBaseDlg() = default;

BEGIN_MESSAGE_MAP(CQNBaseDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_COMMAND(kIdFilePrint, OnFilePrint)
  ON_UPDATE_COMMAND_UI(kIdFilePrint, OnUpdateFilePrint)
  ON_COMMAND(kIdFilePrintPreview, OnFilePrintPreview)
  ON_UPDATE_COMMAND_UI(kIdFilePrintPreview, OnUpdateFilePrintPreview)
  ON_REGISTERED_MESSAGE(qnwinif::detail::frameActive, OnFrameActive)
  ON_REGISTERED_MESSAGE(qnwinif::detail::clickScreencopyButton, OnClickScreenCopyButton)
  ON_REGISTERED_MESSAGE(qnwinif::detail::clickPinButton, OnClickPinButton)
  ON_REGISTERED_MESSAGE(qnwinif::detail::clickHelpButton, OnClickHelpButton)
  ON_REGISTERED_MESSAGE(qnwinif::detail::listenChangeSymbol, OnListenChangeSymbol)
END_MESSAGE_MAP()

// The dialog is made while the screen library is the resource module; the
// saved module comes back in OnInitDialog, or here when creation failed.
BOOL CQNBaseDlg::CreateDialogIn(CWnd* parent) {
  imp_->savedResource = AfxGetResourceHandle();
  AfxSetResourceHandle(AfxModuleHandle(ModuleOf(imp_->dllName)));
  // The two constructors fill either the name or the number of the template; a name is used when
  // there is one.
  BOOL created = m_lpszTemplateName ? CDialog::Create(m_lpszTemplateName, parent)
                                    : CDialog::Create(m_nTemplateId, parent);
  if (imp_->savedResource) {
    AfxSetResourceHandle(imp_->savedResource);
    imp_->savedResource = nullptr;
  }
  return created;
}

// Mode 1 makes a plain child and mode 3 makes no window yet, which ShowModalDlg does later; both
// return before the activation call at the end. Mode 4 gets a pop-up, and other modes go to
// CreateHostedFrame.
BOOL CQNBaseDlg::CreateWnd(UINT createMode, CMapStringToString* initMap, UINT showCommand, CString) {
  imp_->current.RemoveAll();
  imp_->baseline.RemoveAll();
  if (initMap) {
    for (POSITION pos = initMap->GetStartPosition(); pos;) {
      CString key, value;
      initMap->GetNextAssoc(pos, key, value);
      // The library name has to be known before any window is made, since CreateDialogIn finds the
      // dialog's resources by it.
      if (key == "DllNameKey") imp_->dllName = value;
      imp_->current.SetAt(key, value);
      // Both maps start out equal; SetParam later changes only the current one.
      imp_->baseline.SetAt(key, value);
    }
  }
  // Stored before any window exists, because OnInitDialog runs during creation and reads both
  // values.
  imp_->createMode = static_cast<int>(createMode);
  imp_->showCommand = showCommand;
  switch (createMode) {
    case 1:
      return CreateDialogIn(m_pParentWnd);
    case 3:
      return TRUE;
    case 4: {
      auto* popup = new CQNWindow;
      if (!popup->Create(this, m_pParentWnd)) {
        // The pop-up has no window at this point, so it is deleted directly; after a successful
        // Create it goes through DestroyWindow instead.
        delete popup;
        return FALSE;
      }
      if (!imp_->frameTitle.IsEmpty()) popup->SetWindowText(imp_->frameTitle);
      // Set before the dialog is created, because OnInitDialog sizes and shows the host. If
      // creation fails it is cleared first, so that imp_ does not keep a pointer to a destroyed
      // window.
      imp_->host = popup;
      if (!CreateDialogIn(popup)) {
        imp_->host = nullptr;
        popup->DestroyWindow();
        return FALSE;
      }
      popup->SetScreen(this, TRUE);
      OnChangedOwnerTitleBarVisible(CQNWinIFManager::Instance()->TitleBarVisible());
      break;
    }
    default:
      if (!CreateHostedFrame(createMode)) return FALSE;
      break;
  }
  OnFrameActive(1, 0);
  return TRUE;
}

// The modal half of mode 3. OnInitDialog normally restores the module while DoModal runs; the
// check afterwards covers a dialog that never got that far.
INT_PTR CQNBaseDlg::ShowModalDlg() {
  imp_->savedResource = AfxGetResourceHandle();
  AfxSetResourceHandle(AfxModuleHandle(ModuleOf(imp_->dllName)));
  INT_PTR result = DoModal();
  if (imp_->savedResource) {
    AfxSetResourceHandle(imp_->savedResource);
    imp_->savedResource = nullptr;
  }
  return result;
}

BOOL CQNBaseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Restored first, so the rest of the initialisation, a derived screen's part included, runs with
  // the caller's resources. A screen that loads its own strings later must select its library
  // again.
  if (imp_->savedResource) {
    AfxSetResourceHandle(imp_->savedResource);
    imp_->savedResource = nullptr;
  }
  int mode = imp_->createMode;
  if (mode == 2 || mode == 4 || mode == 5) {
    RECT window;
    GetWindowRect(&window);
    // The size from the template is the reference for the layout and the smallest size in
    // OnGetMinMaxInfo. It is measured before SizeHost, which may change it.
    imp_->baseWidth = window.right - window.left;
    imp_->baseHeight = window.bottom - window.top;
    imp_->layout->SetClientBaseSize(imp_->baseWidth, imp_->baseHeight);
    SizeHost();
  }
  // With SW_HIDE, which is 0 and what Clone passes, host and dialog both stay hidden until
  // ShowWnd.
  if (imp_->host) imp_->host->ShowWindow(static_cast<int>(imp_->showCommand));
  ShowWindow(static_cast<int>(imp_->showCommand));
  return TRUE;
}

BOOL CQNBaseDlg::DestroyWindow() { return CWnd::DestroyWindow(); }

// TRUE means that the request was passed on, even when there was no host. Modes 2 and 5 send
// WM_CLOSE so that the frame runs its own closing steps; mode 4 destroys the pop-up directly. Mode
// 1 has no route here: it shows a message and returns FALSE.
BOOL CQNBaseDlg::CloseWindow() {
  switch (imp_->createMode) {
    case 2:
    case 5:
      if (imp_->host) imp_->host->SendMessage(WM_CLOSE);
      return TRUE;
    case 3:
      if (m_hWnd) DestroyWindow();
      // The screen must have been made with new, and the caller must not use its pointer after
      // this call.
      delete this;
      return TRUE;
    case 4:
      if (imp_->host) imp_->host->DestroyWindow();
      return TRUE;
    default: {
      CString text = "BaseDlg() window is not callable BaseDlg() methods: ";
      text += imp_->dllName;
      MessageBoxA(nullptr, text, "", MB_OK);
      return FALSE;
    }
  }
}

void CQNBaseDlg::ShowWnd(BOOL show) {
  int command = show ? SW_SHOW : SW_HIDE;
  if (imp_->host) {
    // A title given while the pop-up was hidden is its caption once shown
    // (a screen is told its subject before it is shown: without it the
    // window would stand there without a title).
    if (show && imp_->createMode == 4 && !imp_->frameTitle.IsEmpty()) {
      CString caption;
      imp_->host->GetWindowText(caption);
      if (caption != imp_->frameTitle) imp_->host->SetWindowText(imp_->frameTitle);
    }
    imp_->host->ShowWindow(command);
    // The parent of an MDI child is the MDI client window, which brings the given child to the
    // front.
    if (show && (imp_->createMode == 2 || imp_->createMode == 5) && imp_->host->GetParent())
      imp_->host->GetParent()->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(imp_->host->m_hWnd));
  }
  // A mode 3 screen has no window before ShowModalDlg, so there is nothing to show yet.
  if (!m_hWnd) return;
  ShowWindow(command);
  Invalidate(TRUE);
}

void CQNBaseDlg::ActiveWindow() {
  if (imp_->host) imp_->host->SetFocus();
}

BOOL CQNBaseDlg::Visible() const {
  // Looks at the style bits of the screen and its host only; a hidden window further up does not
  // count.
  if (!m_hWnd || !(GetStyle() & WS_VISIBLE)) return FALSE;
  return !imp_->host || (imp_->host->GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
}

CQNBaseDlg* CQNBaseDlg::Clone() {
  CWnd* main = AfxGetMainWnd();
  // The last argument creates the copy hidden. It gets its message target, code and frame size
  // first and is shown only then, so the user does not see it change size. GetWorkspaceData
  // refreshes the parameters, so the copy starts from the present state.
  CQNBaseDlg* copy = FCreateWndObject(DllName(), main, static_cast<UINT>(CreateMode()), &GetWorkspaceData(),
                                      MultiCreatable(), 0);
  // A null result or a screen without a window is returned as it is; a caller that needs a live
  // window has to check.
  if (!copy || !copy->m_hWnd) return copy;
  copy->SetMsgTargetWnd(main);
  copy->TrCode(TrCode());
  CloneFrameSize(copy);
  copy->ShowWnd(TRUE);
  if (copy->OwnerWindow() && copy->OwnerWindow()->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
    copy->OwnerWindow()->SendMessage(WM_CHILDACTIVATE);
  return copy;
}

CMultiDocTemplate* CQNBaseDlg::GetDocTemplate() const { return imp_->createMode == 5 ? imp_->docTemplate : nullptr; }

// Brings a live screen to the user: a minimised host is restored, any
// other host gets the focus.
void CQNBaseDlg::ActivateHost() {
  int mode = imp_->createMode;
  // The other modes have no host window of their own to bring forward.
  if (mode != 2 && mode != 4 && mode != 5) return;
  CWnd* host = OwnerWindow();
  if (!host) return;
  if (host->IsIconic())
    host->ShowWindow(SW_RESTORE);
  else
    host->SetFocus();
}

void CQNBaseDlg::AddLayoutCtrl(UINT controlId, const float& left, const float& top, const float& right,
                               const float& bottom) {
  imp_->layout->AddControl(controlId, left, top, right, bottom);
}

void CQNBaseDlg::OnSize(UINT type, int cx, int cy) {
  Default();
  // A minimised window reports a size of 0 by 0, which would collapse the controls.
  if (type != SIZE_MINIMIZED) imp_->layout->RePositionControls(cx, cy);
}

void CQNBaseDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  Default();
  info->ptMinTrackSize.x = imp_->baseWidth;
  info->ptMinTrackSize.y = imp_->baseHeight;
}

// ---- printing

CString CQNBaseDlg::PrintTitle() const {
  // In mode 5 the printout carries the document's title, which a screen can change as it works; in
  // other modes it carries the frame's caption.
  if (imp_->createMode == 5) {
    auto* view = dynamic_cast<CView*>(imp_->view);
    return view && view->GetDocument() ? view->GetDocument()->GetTitle() : CString();
  }
  CString title;
  if (CFrameWnd* frame = GetParentFrame()) frame->GetWindowText(title);
  return title;
}

void CQNBaseDlg::DoFilePrint() {
  // Without a print service the call does nothing and shows nothing. DoUpdateFilePrint tests the
  // same condition, so the command is disabled in that case.
  if (!UsePrintService()) return;
  imp_->printer->SetTitleDoc(PrintTitle());
  imp_->printer->Print();
}

void CQNBaseDlg::DoFilePrintPreview() {
  if (!UsePrintService()) return;
  imp_->printer->SetTitleDoc(PrintTitle());
  // The preview frame's resources are this library's.
  AfxResourceModule scope(AfxModuleHandle("QNWinIF"));
  imp_->printer->Preview();
}

BOOL CQNBaseDlg::DoPreparePrinting(CPrintInfo* info) { return imp_->printer->WindowPreparePrinting(info); }
void CQNBaseDlg::DoBeginPrinting(CDC* dc, CPrintInfo* info) { imp_->printer->WindowBeginPrinting(dc, info); }
void CQNBaseDlg::DoPrint(CDC* dc, CPrintInfo* info) { imp_->printer->WindowPrint(dc, info); }
void CQNBaseDlg::DoEndPrinting(CDC* dc, CPrintInfo* info) { imp_->printer->WindowEndPrinting(dc, info); }

namespace {
void ShowPrintError(const QuorvNet::QNPrinter::CPrinterException& e) { AfxMessageBox(e.GetErrorMsg(), MB_OK | MB_ICONERROR); }
}  // namespace

// Printer exceptions from DoFilePrint, overridden or not, end here as a message box, so they do
// not escape through the message loop.
void CQNBaseDlg::OnFilePrint() {
  try {
    DoFilePrint();
  } catch (const QuorvNet::QNPrinter::CPrinterException& e) {
    ShowPrintError(e);
  }
}

void CQNBaseDlg::OnFilePrintPreview() {
  try {
    DoFilePrintPreview();
  } catch (const QuorvNet::QNPrinter::CPrinterException& e) {
    ShowPrintError(e);
  }
}

void CQNBaseDlg::DoUpdateFilePrint(CCmdUI* ui) { ui->Enable(Visible() && UsePrintService()); }
void CQNBaseDlg::DoUpdateFilePrintPreview(CCmdUI* ui) { DoUpdateFilePrint(ui); }

LRESULT CQNBaseDlg::OnFrameActive(WPARAM wParam, LPARAM) {
  // The active state travels as the fourth argument. The base CallFunction ignores it and returns
  // FALSE, so only a screen that overrides it reacts.
  CallFunction(11, "", 0, static_cast<UINT>(wParam), 0);
  return 0;
}

LRESULT CQNBaseDlg::OnClickScreenCopyButton(WPARAM, LPARAM) { return Clone() ? 1 : 0; }

LRESULT CQNBaseDlg::OnClickPinButton(WPARAM wParam, LPARAM) {
  // Only the stacking order changes: the flags make the zero position and size count for nothing.
  if (CWnd* host = OwnerWindow())
    host->SetWindowPos(CWnd::FromHandle(wParam ? HWND_TOPMOST : HWND_NOTOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 1;
}

LRESULT CQNBaseDlg::OnClickHelpButton(WPARAM, LPARAM) {
  DoHelp_();
  return 1;
}

// A screen in group 3 accepts a change from group 3 and ignores one from 5. The listener group 14
// accepts 0 to 13, and 15 accepts none. The message brings no symbol, so LastChangedSymbol must be
// set on this screen before it is sent.
LRESULT CQNBaseDlg::OnListenChangeSymbol(WPARAM, LPARAM group) {
  const int own = imp_->linkGroup;
  if (own == kNotLinked || group < 0 || group > kLastColourGroup) return 0;
  if (own != kListenerGroup && own != group) return 0;
  ListenChangeSymbol(LastChangedSymbol());
  return 1;
}

CString CQNBaseDlg::LinkButtonData() const {
  CString text;
  text.Format("%d", imp_->linkGroup);
  return text;
}

void CQNBaseDlg::LinkButtonData(const CString& group) {
  const std::string text = group.GetString();
  // At most two digits are let through, so stoi can neither throw nor overflow. "7" and "15" are
  // taken over; "", "-1", "abc" and "16" leave the group unchanged.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return;
  const int value = std::stoi(text);
  if (value <= kNotLinked) imp_->linkGroup = value;
}

void CQNBaseDlg::NotifyChangeSymbol(CString code) {
  // The symbol is remembered even if it is not passed on. A listener and an unlinked screen stop
  // at the check below: a listener receives changes but sends none.
  LastChangedSymbol(code);
  const int group = imp_->linkGroup;
  if (group < 0 || group > kLastColourGroup) return;
  // The sender goes along in wParam, so the receiver can tell which screen the change came from.
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
    main->SendMessage(qnwinif::NotifyChangeSymbolMessage(), reinterpret_cast<WPARAM>(this), group);
}

BOOL CQNBaseDlg::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  if (msg->message == WM_KEYDOWN && (msg->wParam == kVkEscape || msg->wParam == kVkCancel)) {
    CWnd* target = CWnd::FromHandle(msg->hwnd);
    // A multi-line edit handles Esc itself, so the dialog would not see a cancel; it is sent by
    // hand. The class name is checked too, because the same style bit means something else for
    // other controls. A disabled Cancel button prevents the command, a missing one does not.
    if (target && (target->GetStyle() & ES_MULTILINE) && target->GetClassName().CompareNoCase("Edit") == 0) {
      CWnd* cancel = GetDlgItem(IDCANCEL);
      if (!cancel || cancel->IsWindowEnabled()) {
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
      }
    }
  }
  bool keyboard = msg->message >= 0x100 && msg->message <= 0x108;
  // The range ends at the middle button's double click. The wheel and the X buttons lie above it
  // and are not given to IsDialogMessage.
  bool mouse = msg->message >= 0x200 && msg->message <= 0x209;
  if (!keyboard && !mouse) return FALSE;
  int mode = imp_->createMode;
  // Outside modes 3 and 4 Tab is not used to move between controls; the key goes on to the focused
  // window.
  if (mode != 3 && mode != 4 && msg->message == WM_KEYDOWN && msg->wParam == kVkTab) return FALSE;
  return IsDialogMessage(msg);
}

void CQNBaseDlg::SetDllName(const CString& name) { imp_->dllName = name; }

int CQNBaseDlg::CreateMode() const { return imp_->createMode; }
CString CQNBaseDlg::DllName() const { return imp_->dllName; }
void CQNBaseDlg::MultiCreatable(BOOL multi) { imp_->multiCreatable = multi; }
BOOL CQNBaseDlg::MultiCreatable() const { return imp_->multiCreatable; }
void CQNBaseDlg::Closable(BOOL closable) { imp_->closable = closable; }
BOOL CQNBaseDlg::Closable() const { return imp_->closable; }
CWnd* CQNBaseDlg::OwnerWindow() const { return imp_->host; }

void CQNBaseDlg::SetHResizeLimit(int mode) { SetResizeLimit(mode, true); }
void CQNBaseDlg::SetVResizeLimit(int mode) { SetResizeLimit(mode, false); }

CString CQNBaseDlg::GetFrmTitle() const { return imp_->frameTitle; }

void CQNBaseDlg::SetParam(const CString& key, const CString& value) { imp_->current.SetAt(key, value); }

CString CQNBaseDlg::GetParam(const CString& key) const {
  CString value;
  // A failed lookup leaves value empty, so a missing key and an empty value look the same to the
  // caller. The browser screen relies on this when it chooses its start page.
  imp_->current.Lookup(key, value);
  return value;
}

// Returns the live map, not a copy: a later SetParam shows through the reference, which is valid
// only as long as the screen exists.
CMapStringToString& CQNBaseDlg::GetWorkspaceData() {
  imp_->Refresh();
  return imp_->current;
}

// The answer is the result of Refresh, so asking also brings the parameters up to date.
BOOL CQNBaseDlg::IsModified() const { return imp_->Refresh() ? TRUE : FALSE; }

void CQNBaseDlg::TrCode(const CString& code) { imp_->trCode = code; }
CString CQNBaseDlg::TrCode() const { return imp_->trCode; }
void CQNBaseDlg::LastChangedSymbol(const CString& symbol) { imp_->lastChangedSymbol = symbol; }
CString CQNBaseDlg::LastChangedSymbol() const { return imp_->lastChangedSymbol; }
void CQNBaseDlg::SetMsgTargetWnd(CWnd* target) { imp_->messageTarget = target; }

BOOL CQNBaseDlg::CallFunction(int, CString, int, UINT, LPARAM) { return FALSE; }

void CQNBaseDlg::CaptureWindowToClipboard(CWnd* window, BOOL wholeWindow) {
  if (!window || !window->GetSafeHwnd()) return;
  std::unique_ptr<CClientDC> source(wholeWindow ? new CWindowDC(window) : new CClientDC(window));
  CRect rect;
  if (wholeWindow) {
    // The rectangle is in screen coordinates, but only its width and height are used; copying
    // starts at 0,0 of the chosen device context.
    window->GetWindowRect(&rect);
  } else {
    window->GetClientRect(&rect);
  }
  CDC memory;
  memory.CreateCompatibleDC(source.get());
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(source.get(), rect.Width(), rect.Height());
  CGdiObject* old = memory.SelectObject(&bitmap);
  memory.BitBlt(0, 0, rect.Width(), rect.Height(), source.get(), 0, 0, SRCCOPY);
  // The bitmap has to leave the memory context before it is handed over, since a selected bitmap
  // cannot be used elsewhere.
  memory.SelectObject(old);
  CWnd* owner = window->GetParent();
  // If the clipboard cannot be opened, the bitmap is never detached and its object frees it on
  // return.
  if (OpenClipboard(owner ? owner->m_hWnd : nullptr)) {
    EmptyClipboard();
    // The clipboard takes the bitmap over; it is not deleted here.
    SetClipboardData(CF_BITMAP, bitmap.Detach());
    CloseClipboard();
  }
}
