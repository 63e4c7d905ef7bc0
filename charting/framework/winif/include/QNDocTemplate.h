#pragma once
// Document-template screens (create mode 5): a template that loads its
// menu, accelerators, frame and view from the screen library that made it,
// a document whose first title stays in front of later ones, and a view
// that draws nothing and gives the focus to its screen.
#include "platform/mfc/app.h"
#include "platform/mfc/doc.h"

class CMyMultiDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CMyMultiDocTemplate)

 public:
  CMyMultiDocTemplate(HINSTANCE screenLibrary, UINT resourceId, CRuntimeClass* documentClass,
                      CRuntimeClass* frameClass, CRuntimeClass* viewClass);
  ~CMyMultiDocTemplate() override;
  void LoadTemplate() override;
  CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
  // The document name of the template's document string, or the untitled
  // text; no number is added.
  void SetDefaultTitle(CDocument* document) override;
  CString GetDocClass() const;

 private:
  HINSTANCE library_;
  UINT resourceId_;
};

class CQNDocument : public CDocument {
  DECLARE_DYNCREATE(CQNDocument)

 public:
  ~CQNDocument() override;
  // The first title is kept: later ones show as "first - later".
  void SetTitle(const char* title) override;
  BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
  void Serialize(CArchive&) override {}

 protected:
  CQNDocument() = default;

 private:
  CString prefix_;
};

class CQnView : public CView {
  DECLARE_DYNCREATE(CQnView)

 public:
  ~CQnView() override;
  void OnDraw(CDC*) override {}

 protected:
  CQnView() = default;
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSetFocus(CWnd* old);
  DECLARE_MESSAGE_MAP()
};
