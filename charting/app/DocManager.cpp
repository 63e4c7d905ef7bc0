/*
 * Opens a new document from the first template whose document class equals the given name; returns
 * that template, or null without a match.
 */
#include "QNDocManager.h"

#include "QNDocTemplate.h"

CMyMultiDocTemplate* CQNDocManager::OpenNewDocumentOfClass(const CString& docClass) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    auto* docTemplate = dynamic_cast<CMyMultiDocTemplate*>(GetNextDocTemplate(pos));
    if (!docTemplate || docTemplate->GetDocClass() != docClass) continue;
    docTemplate->OpenDocumentFile(nullptr, TRUE);
    return docTemplate;
  }
  return nullptr;
}
