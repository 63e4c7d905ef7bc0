/*
 * Ties documents, the views that draw them and the templates that create them into one ownership
 * and command chain. A template builds a document, then a frame whose creation context carries
 * that document to the new view, which registers itself in OnCreate. From then on view, document
 * and template hold pointers to each other, and each destructor here clears the pointers that
 * would otherwise dangle. Removing the last view closes an auto-delete document, so teardown order
 * matters throughout. Commands travel the same chain, from view to document to template.
 */
#include "platform/mfc/doc.h"

#include "platform/mfc/app.h"
#include "platform/mfc/archivefile.h"
#include "platform/mfc/dc.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

// ---- views

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;
// Unregistering here can remove the document's last view, which may close and delete the document.
// m_pDocument is null if the document went first.
CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
  cs.style |= WS_CLIPSIBLINGS;
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The creation parameter is the context CreateNewFrame filled in. Without a context or a current
  // document the view is created unattached, and m_pDocument is not set here.
  if (auto* context = static_cast<CCreateContext*>(cs->lpCreateParams); context && context->m_pCurrentDoc)
    context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // The frame must stop pointing at this view before its window is gone. Another active view is
  // left alone.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  Default();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd*, UINT, UINT) {
  if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this);
  return 1;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

// The first update has no sender and no hint, so a view that overrides only OnUpdate also gets its
// initial refresh through it.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }
void CView::OnActivateView(BOOL activate, CView*, CView*) {
  if (activate && ::IsWindow(m_hWnd)) SetFocus();
}

// The view's own handlers win; only an unhandled command goes on to the document, which in turn
// tries its template.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- documents

CDocument::CDocument() = default;
CDocument::~CDocument() {
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
  // Views may outlive the document. With their pointer cleared, ~CView does not call RemoveView on
  // a destroyed object.
  for (POSITION p = m_viewList.GetHeadPosition(); p;) static_cast<CView*>(m_viewList.GetNext(p))->m_pDocument = nullptr;
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title;
  for (POSITION p = GetFirstViewPosition(); p;)
    if (CFrameWnd* f = GetNextView(p)->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const char* path, BOOL) {
  m_strPathName = path;
  CString title = m_strPathName;
  // The later of the two separators wins: in "C:\docs/a.txt" they are at 2 and 7, so the title is
  // "a.txt". With neither present cut is -1, and Mid(0) keeps the whole name.
  int cut = std::max(title.ReverseFind('\\'), title.ReverseFind('/'));
  SetTitle(title.Mid(cut + 1));
}

void CDocument::AddView(CView* view) {
  // A view already listed is ignored, so RemoveView needs to take out only one entry.
  if (!view || m_viewList.Find(view)) return;
  m_viewList.AddTail(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  POSITION p = m_viewList.Find(view);
  if (!p) return;
  m_viewList.RemoveAt(p);
  view->m_pDocument = nullptr;
  // Must stay the last statement: with the list now empty this can run OnCloseDocument and delete
  // the document. The view's back pointer is cleared beforehand for the same reason.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // A document whose last view went is closed.
  if (m_viewList.IsEmpty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  for (POSITION p = GetFirstViewPosition(); p;) {
    CView* v = GetNextView(p);
    // The sender is skipped because it already shows its own change; a null sender reaches every
    // view. GetNextView has already moved p on, so the loop no longer needs the current entry.
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* path) {
  CFile file;
  // Opening comes before DeleteContents, so a file that cannot be opened leaves the current
  // contents untouched.
  if (!file.Open(path, CFile::modeRead)) return FALSE;
  DeleteContents();
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
  } catch (CException* e) {
    e->Delete();
    // A load that throws midway may have filled in part of the document, so that part is dropped
    // and the caller sees an empty document and FALSE.
    DeleteContents();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* path) {
  // Written whole beside the old file and renamed over it: a crash while
  // saving leaves the old document or the new one.
  const BOOL saved = WriteArchiveFile(path, [this](CArchive& ar) {
    ar.m_pDocument = this;
    Serialize(ar);
  }, 0644);
  // After a failed write the modified flag stays as it was, so the changes still count as unsaved.
  if (!saved) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // the views going must not close it again
  // Frames are collected first because destroying one removes views from the list being walked.
  std::vector<CFrameWnd*> frames;
  for (POSITION p = GetFirstViewPosition(); p;)
    if (CFrameWnd* f = GetNextView(p)->GetParentFrame()) frames.push_back(f);
  for (CFrameWnd* f : frames)
    if (::IsWindow(f->m_hWnd)) {
      PreCloseFrame(f);
      f->DestroyWindow();
    }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // Nothing may touch the object after this. The destructor also takes the document off its
  // template.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- templates

CDocTemplate::CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
  m_hModule = AfxGetResourceHandle();
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// Picks one newline-separated field, counted from 0. For "Main\nDoc\nText" and index 1, the first
// pass cuts at 4 and leaves "Doc\nText", the second cuts at 3 and yields "Doc". Index 3 runs out
// of newlines and returns FALSE with text empty; a field that exists but is empty returns TRUE, so
// callers check for both.
BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
  text.Empty();
  int pos = 0;
  CString rest = m_strDocStrings;
  for (int i = 0; i <= index; ++i) {
    int cut = rest.Find('\n');
    CString part = cut < 0 ? rest : rest.Left(cut);
    if (i == index) {
      text = part;
      return TRUE;
    }
    if (cut < 0) return FALSE;
    rest = rest.Mid(cut + 1);
    ++pos;
  }
  return FALSE;
}

// The base class keeps only the back pointer; derived templates call this and add their own record
// of the document.
void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* doc) { doc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  auto* doc = dynamic_cast<CDocument*>(made);
  if (!doc) {
    // The class made an object that is not a CDocument, or nothing at all; deleting null is
    // harmless.
    delete made;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(made);
  if (!frame) {
    delete made;
    return nullptr;
  }
  // Resources are looked up in the module recorded by LoadTemplate, or in the current one if none
  // was recorded, until this function returns.
  AfxResourceModule scope(m_hModule ? m_hModule : AfxGetResourceHandle());
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    // A frame that never made its window is deleted here.
    if (!frame->m_hWnd) delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing can delete a document and unlink it from the template, so the walk is finished before
  // the first close.
  std::vector<CDocument*> docs;
  for (POSITION p = GetFirstDocPosition(); p;) docs.push_back(GetNextDoc(p));
  for (CDocument* d : docs) d->OnCloseDocument();
}

BOOL CDocTemplate::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CMultiDocTemplate::CMultiDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                                     CRuntimeClass* viewClass)
    : CDocTemplate(idResource, docClass, frameClass, viewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  if (m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
  // Documents that outlive the template must not call RemoveDocument on it from their destructor.
  for (POSITION p = m_docList.GetHeadPosition(); p;) static_cast<CDocument*>(m_docList.GetNext(p))->m_pDocTemplate = nullptr;
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  // The guards let LoadTemplate run again without loading a second menu or accelerator table.
  if (!m_hMenuShared && m_menu.LoadMenu(m_nIDResource)) m_hMenuShared = m_menu.m_hMenu;
  if (!m_hAccelTable) m_hAccelTable = LoadAccelerators(AfxGetResourceHandle(), m_nIDResource);
}

void CMultiDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_docList.AddTail(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  if (POSITION p = m_docList.Find(doc)) m_docList.RemoveAt(p);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  CString title;
  // The counter rises before use: from 2, a template without a document name gives "Untitled3".
  // Numbers are not reused when documents close.
  title.Format("%s%d", name, ++m_nUntitledCount);
  doc->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // a failing frame must not delete the document under us
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    // Auto-delete was held off while the frame was made, so the document still exists here and is
    // freed exactly once.
    delete doc;
    return nullptr;
  }
  if (!path) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();
      return nullptr;
    }
  } else if (!doc->OnOpenDocument(path)) {
    // No delete of the document here: once its last view is removed, OnChangedViewList closes it
    // if auto-delete is on.
    frame->DestroyWindow();
    return nullptr;
  } else {
    // Set only after a successful load; this also derives the title from the file name.
    doc->SetPathName(path);
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                                       CRuntimeClass* viewClass)
    : CDocTemplate(idResource, docClass, frameClass, viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

// The one document's position is the document itself.
POSITION CSingleDocTemplate::GetFirstDocPosition() const { return reinterpret_cast<POSITION>(m_pOnlyDoc); }

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& pos) const {
  CDocument* doc = reinterpret_cast<CDocument*>(pos);
  // Ends the caller's loop after one document.
  pos = nullptr;
  return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  // Compared first, so removing some other document does not forget the current one.
  if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  if (m_pOnlyDoc) {
    // If SaveModified returns FALSE, the open document stays as it is and nothing new is created.
    if (!m_pOnlyDoc->SaveModified()) return nullptr;
    m_pOnlyDoc->OnCloseDocument();
  }
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  if (!frame) {
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  // True means failure on either branch. Without a path, the comma operator sets the default title
  // first and then tests OnNewDocument.
  if (path ? !doc->OnOpenDocument(path) : (SetDefaultTitle(doc), !doc->OnNewDocument())) {
    frame->DestroyWindow();
    return nullptr;
  }
  if (path) doc->SetPathName(path);
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  doc->SetTitle(name);
}
