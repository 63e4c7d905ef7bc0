// The print preview: a frame of its own, made the application's main
// window while it shows, with a preview view that draws the printer's pages
// through the printer's own hooks.
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "printview.h"

namespace QuorvNet::QNPrinter {
namespace {

constexpr const char* kModule = "PrinterBase";
constexpr const char* kLibrary = "QNPrinter";

// The preview frame's view: the pane that the preview takes over.
CWnd* PreviewPane() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)) : nullptr;
}

void ClosePreview() {
  if (CWnd* pane = PreviewPane()) pane->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
}

void GiveBackMainWindow(CWnd* saved) {
  if (!saved || !::IsWindow(saved->m_hWnd)) return;
  saved->EnableWindow(TRUE);
  saved->ShowWindow(SW_SHOW);
  if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = saved;
}

}  // namespace

void CPrinterBase::Preview() {
  if (!m_pWnd) QN_PRINTER_RAISE(PRINTER_NO_WND, "Preview");
  CWinApp* app = AfxGetApp();
  if (!app) QN_PRINTER_RAISE(PRINTER_NO_TEMPLATE, "Preview");  // no application to hold the template
  // A page that failed in an earlier preview does not fail this one.
  m_LastError = CPrinterException();
  WaitCursor wait;
  CWnd* saved = app->m_pMainWnd;
  if (!m_pTemplate) {
    m_pTemplate = new CSingleDocTemplate(m_nTemplateId, nullptr, RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CPrinterView));
    app->AddDocTemplate(m_pTemplate);
  }
  CFrameWnd* frame = m_pTemplate->CreateNewFrame(nullptr, nullptr);
  if (!frame) QN_PRINTER_RAISE(PRINTER_NO_FRAME, "Preview");
  m_bPrintFromPreview = false;
  m_pTemplate->InitialUpdateFrame(frame, nullptr, FALSE);
  auto* view = dynamic_cast<CPrinterView*>(frame->GetActiveView());
  if (!view) {
    frame->DestroyWindow();
    QN_PRINTER_RAISE(PRINTER_NO_FRAME, "Preview");
  }
  view->m_pWnd = m_pWnd;
  view->m_pSavedMain = saved;
  view->m_pPrinter = this;
  app->m_pMainWnd = frame;
  frame->SetWindowText(m_strTitle);
  m_pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  view->OnFilePrintPreview();
  if (m_LastError.GetError() != 0) throw CPrinterException(m_LastError);
}

// ---- the preview frame's view

IMPLEMENT_DYNCREATE(CPrinterView, CPrintView)

BEGIN_MESSAGE_MAP(CPrinterView, CPrintView)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

void CPrinterView::OnFilePrintPreview() {
  auto* state = new CPrintPreviewState;
  CPrinterBase* printer = m_pPrinter;
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewViewEx), state)) {
    CString text;
    if (!text.LoadString(AFX_IDP_COMMAND_FAILURE)) text = "Command failed.";
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    delete state;
    return;
  }
  // A page failed while the preview first drew it: the preview closes.
  if (printer && printer->m_LastError.GetError() != 0) ClosePreview();
}

void CPrinterView::OnPreviewViewMade(CPreviewView* view) {
  if (auto* ex = dynamic_cast<CPreviewViewEx*>(view)) ex->m_pPrinter = m_pPrinter;
}

void CPrinterView::OnPreviewBarMade(CWnd* bar) { LabelPreviewBar(bar); }

void CPrinterView::AbandonPreview() {
  CWnd* saved = m_pSavedMain;
  ClosePreview();  // ends the preview: this view and its frame are gone afterwards
  GiveBackMainWindow(saved);
}

BOOL CPrinterView::OnPreparePrinting(CPrintInfo* info) {
  try {
    m_pPrinter->OnPreparePrinting(info);
  } catch (const CPrinterException&) {
    AbandonPreview();
    throw;
  }
  return DoPreparePrinting(info);
}

void CPrinterView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  try {
    m_pPrinter->OnBeginPrinting(dc, info);
  } catch (const CPrinterException&) {
    AbandonPreview();
    throw;
  }
  if (m_pSavedMain && ::IsWindow(m_pSavedMain->m_hWnd)) {
    m_pSavedMain->ShowWindow(SW_HIDE);
    m_pSavedMain->EnableWindow(FALSE);
  }
  if (CWnd* main = AfxGetMainWnd()) main->ShowWindow(SW_SHOWMAXIMIZED);
}

void CPrinterView::OnPrint(CDC* dc, CPrintInfo* info) {
  try {
    m_pPrinter->OnPrint(dc, info);
  } catch (const CPrinterException& e) {
    m_pPrinter->m_LastError = e;
  }
}

void CPrinterView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  try {
    m_pPrinter->OnEndPrinting(dc, info);
  } catch (const CPrinterException&) {
  }
}

void CPrinterView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) {
  CFrameWnd* frame = GetParentFrame();
  CWnd* saved = m_pSavedMain;
  CPrintView::OnEndPrintPreview(dc, info, point, view);
  GiveBackMainWindow(saved);
  if (frame) frame->DestroyWindow();  // this view goes with it
}

// ---- the preview view

IMPLEMENT_DYNCREATE(CPreviewViewEx, CPreviewView)

BEGIN_MESSAGE_MAP(CPreviewViewEx, CPreviewView)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrintFromPrinter)
END_MESSAGE_MAP()

void CPreviewViewEx::OnPreviewPrintFromPrinter() {
  if (m_pPrinter) m_pPrinter->SetPrintFromPreview(true);
  OnPreviewPrint();
}

// ---- the tool bar's captions

void LabelPreviewBar(CWnd* bar) {
  if (!bar) return;
  AfxResourceModule scope(AfxModuleHandle(kLibrary));
  CWnd* control = bar->GetWindow(GW_CHILD);
  auto give = [&control](UINT id) {
    if (!control) return;
    CString caption;
    caption.LoadString(id);
    control->SetWindowText(caption);
    control = control->GetWindow(GW_HWNDNEXT);
  };
  give(3001);
  give(3004);
  give(3005);
  if (control) {
    CString caption;
    control->GetWindowText(caption);
    if (caption.IsEmpty()) control = control->GetWindow(GW_HWNDNEXT);
  }
  give(3006);
  give(3002);
  give(3003);
  give(3007);
}

}  // namespace QuorvNet::QNPrinter
