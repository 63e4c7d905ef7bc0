// Document-template screens.
#include "QNChildFrm.h"
#include "QNDocTemplate.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "basedlg_imp.h"

// Builds screens that live in an MFC document, view and frame, with resources taken from the
// screen's own library. CreateDocTemplateScreen finds or makes the library's template, opens an
// invisible document from it, creates the dialog inside the first view and hands it to the frame.
// From then on the view passes its focus to the dialog.
IMPLEMENT_DYNAMIC(CMyMultiDocTemplate, CMultiDocTemplate)
IMPLEMENT_DYNCREATE(CQNDocument, CDocument)
IMPLEMENT_DYNCREATE(CQnView, CView)

namespace {
constexpr UINT kUntitled = 61443;  // the window-class layer's untitled text
}  // namespace

CMyMultiDocTemplate::CMyMultiDocTemplate(HINSTANCE screenLibrary, UINT resourceId, CRuntimeClass* documentClass,
                                         CRuntimeClass* frameClass, CRuntimeClass* viewClass)
    : CMultiDocTemplate(resourceId, documentClass, frameClass, viewClass),
      library_(screenLibrary),
      resourceId_(resourceId) {}

CMyMultiDocTemplate::~CMyMultiDocTemplate() = default;

void CMyMultiDocTemplate::LoadTemplate() {
  AfxResourceModule scope(library_);
  CMultiDocTemplate::LoadTemplate();
}

CDocument* CMyMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  // Opening a document creates its frame and view, which load resources too, so the library's
  // module must be in force here as well as in LoadTemplate.
  AfxResourceModule scope(library_);
  return CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
}

void CMyMultiDocTemplate::SetDefaultTitle(CDocument* document) {
  CString title;
  // The title falls back in steps: the template's document name, then the untitled text from the
  // resources, then a literal, so it never ends up empty.
  if (!GetDocString(title, docName) || title.IsEmpty()) {
    title.LoadString(kUntitled);
    if (title.IsEmpty()) title = "Untitled";
  }
  document->SetTitle(title);
}

CString CMyMultiDocTemplate::GetDocClass() const {
  return m_pDocClass ? CString(m_pDocClass->m_lpszClassName) : CString();
}

CQNDocument::~CQNDocument() = default;

// The first title that is not empty becomes a fixed prefix. Setting "A", "B" and "C" in turn gives
// "A", "A - B" and "A - C". Null counts as empty.
void CQNDocument::SetTitle(const char* title) {
  CString text;
  if (!prefix_.IsEmpty()) {
    text.Format("%s - %s", prefix_.GetString(), title ? title : "");
  } else {
    text.Format("%s", title ? title : "");
    prefix_ = text;
  }
  CDocument::SetTitle(text);
}

BEGIN_MESSAGE_MAP(CQnView, CView)
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CQnView::~CQnView() = default;

// The screen covers the view: nothing of it is erased.
BOOL CQnView::OnEraseBkgnd(CDC*) { return TRUE; }

void CQnView::OnSetFocus(CWnd*) {
  Default();
  auto* frame = DYNAMIC_DOWNCAST(CQNChildFrm, GetParentFrame());
  // The view can get the focus before the dialog's window exists, hence the check of the handle.
  if (frame && frame->GetScreen() && frame->GetScreen()->m_hWnd) frame->GetScreen()->SetFocus();
}

// Create mode 5: the screen library's template (made once per library),
// a new invisible document, and the dialog as a child of its first view.
namespace {

// Whether the application still holds the template: the library's entry
// outlives an application object that deleted its templates with itself.
bool HeldByApplication(const CWinApp& app, const CDocTemplate* docTemplate) {
  // The pointer is only compared and never dereferenced, so it may refer to a template that is
  // already deleted.
  for (POSITION pos = app.m_pDocManager->GetFirstDocTemplatePosition(); pos;)
    if (app.m_pDocManager->GetNextDocTemplate(pos) == docTemplate) return true;
  return false;
}

}  // namespace

BOOL CQNBaseDlg::CreateDocTemplateScreen() {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pDocManager) return FALSE;
  CMultiDocTemplate* docTemplate = nullptr;
  CQNWinIFManager* manager = CQNWinIFManager::Instance();
  bool made = false;
  // A registered template is reused only while the application still holds it; otherwise a new one
  // is made and replaces the pointer.
  if (!manager->IsLoadedDocTemplateDllName(imp_->dllName, docTemplate) || !HeldByApplication(*app, docTemplate)) {
    docTemplate = InitDocTemplate();
    if (docTemplate) {
      manager->AddDllNameToDockTemplate(imp_->dllName, docTemplate);
      app->AddDocTemplate(docTemplate);
      if (auto* main = DYNAMIC_DOWNCAST(CQNMainFrame, AfxGetMainWnd()))
        main->ModifyChildFrameMenu(CMenu::FromHandle(docTemplate->m_hMenuShared));
      made = true;
    }
  }
  if (!docTemplate) return FALSE;
  imp_->docTemplate = docTemplate;
  CDocument* document = docTemplate->OpenDocumentFile(nullptr, FALSE);
  if (!document) return FALSE;
  POSITION pos = document->GetFirstViewPosition();
  CView* view = pos ? document->GetNextView(pos) : nullptr;
  if (!view) return FALSE;
  imp_->view = view;
  auto* frame = DYNAMIC_DOWNCAST(CQNChildFrm, view->GetParentFrame());
  imp_->host = view->GetParentFrame();
  // Accelerators are merged only for a newly made template, so a library's second screen does not
  // merge them again. This has to wait for the document, whose frame holds the table.
  if (made && frame)
    if (auto* main = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd())) FMergeAccelerator(frame->m_hAccelTable, main->m_hAccelTable);
  if (!CreateDialogIn(view)) return FALSE;
  // The frame gets the screen only after the dialog has been created, so a failed creation leaves
  // no screen attached to it.
  if (frame) frame->SetScreen(this, TRUE);
  OnChangedOwnerTitleBarVisible(manager->TitleBarVisible());
  return TRUE;
}
