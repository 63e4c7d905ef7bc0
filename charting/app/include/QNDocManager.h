#pragma once
// The application's document manager: opens a new document from the
// template whose document class carries a given name.
#include "platform/mfc/app.h"
#include "platform/mfc/cstring.h"

class CMyMultiDocTemplate;

class CQNDocManager : public CDocManager {
 public:
  // A new untitled document of the first template whose document class is
  // named `docClass` (byte for byte), its frame shown; null when none.
  CMyMultiDocTemplate* OpenNewDocumentOfClass(const CString& docClass);
};
