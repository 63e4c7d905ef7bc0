#pragma once
// The view of the preview frame and the preview view that prints through
// the printer whose pages it shows.
#include "QNPrinter.h"
#include "platform/print/preview.h"

namespace QuorvNet::QNPrinter {

// Raises a CPrinterException of this source unit (kModule) at this line.
#define QN_PRINTER_RAISE(code, function) \
  throw CPrinterException(kModule, function, __LINE__, CPrinterException::code)

// The application's wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

class CPrinterView : public CPrintView {
  DECLARE_DYNCREATE(CPrinterView)
 public:
  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;
  // The preview command: starts the preview in the preview frame.
  void OnFilePrintPreview();

  CWnd* m_pWnd = nullptr;
  CPrinterBase* m_pPrinter = nullptr;
  CWnd* m_pSavedMain = nullptr;

  DECLARE_MESSAGE_MAP()
 protected:
  void OnPreviewViewMade(CPreviewView* view) override;
  void OnPreviewBarMade(CWnd* bar) override;

 private:
  // A hook of the printer failed while the preview starts: the preview
  // closes (destroying this view) and the saved main window comes back.
  void AbandonPreview();
};

class CPreviewViewEx : public CPreviewView {
  DECLARE_DYNCREATE(CPreviewViewEx)
 public:
  CPrinterBase* m_pPrinter = nullptr;
  DECLARE_MESSAGE_MAP()
 protected:
  void OnPreviewPrintFromPrinter();
};

}  // namespace QuorvNet::QNPrinter
