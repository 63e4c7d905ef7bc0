#pragma once
// Views that print, and the standard print preview.
//
// A CPrintView prints through four hooks (prepare, begin, print a page,
// end). DoPrintPreview runs them for a preview inside the application's
// main frame: the view to print is hidden, a preview view takes its pane
// with a tool bar along its top (print, next page, previous page, one or
// two pages, zoom in, zoom out, close), and each page shown is drawn by the
// hook OnPrint on a printer DC that imitates the default printer's pixels,
// then scaled to the screen. Closing ends the job (OnEndPrinting) and
// OnEndPrintPreview gives the pane back to the view that was printed.
//
// The preview view's commands may be sent to it as WM_COMMAND (what its
// tool bar buttons do, posted, so that a click may close the preview).
#include <map>
#include <memory>

#include "platform/mfc/controls.h"
#include "platform/mfc/doc.h"
#include "platform/print.h"

constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300, AFX_ID_PREVIEW_NUMPAGE = 0xE301, AFX_ID_PREVIEW_NEXT = 0xE302,
               AFX_ID_PREVIEW_PREV = 0xE303, AFX_ID_PREVIEW_PRINT = 0xE304, AFX_ID_PREVIEW_ZOOMIN = 0xE305,
               AFX_ID_PREVIEW_ZOOMOUT = 0xE306;
// The standard preview tool bar (the only one there is), its window id, the
// id the printed view's pane takes while the preview shows, and the message
// shown when a command cannot run.
constexpr UINT AFX_IDD_PREVIEW_TOOLBAR = 30723, AFX_IDW_PREVIEW_BAR = 0xE802, AFX_IDW_PANE_SAVE = 0xEA21,
               AFX_IDP_COMMAND_FAILURE = 0xF109;

class CPreviewView;

struct CPrintPreviewState {
  HWND hWndFocus = nullptr;
};

class CPrintView : public CView {
  DECLARE_DYNAMIC(CPrintView)
 public:
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) { (void)dc, (void)info; }
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info) { (void)dc, (void)info; }
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) { (void)dc, (void)info; }
  // Ends the job (OnEndPrinting), destroys the preview view and gives the
  // pane back to this view.
  virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view);

  // The standard preparation: a preview takes the default printer and shows
  // no dialog; a print job runs the print dialog. FALSE without a printer
  // or when the dialog is cancelled.
  BOOL DoPreparePrinting(CPrintInfo* info);
  // Starts a preview of printView in the application's main frame with a
  // preview view of the class; the preview owns the state from then on. FALSE when it cannot start (no frame, no
  // such tool bar); TRUE also when the preparation failed and the preview
  // closed at once.
  BOOL DoPrintPreview(UINT toolBarId, CPrintView* printView, CRuntimeClass* previewViewClass,
                      CPrintPreviewState* state);

 protected:
  // Steps of DoPrintPreview that a view may add to: the preview view was
  // made (no window yet); its tool bar was made.
  virtual void OnPreviewViewMade(CPreviewView* view) { (void)view; }
  virtual void OnPreviewBarMade(CWnd* bar) { (void)bar; }
};

class CPreviewView : public CView {
  DECLARE_DYNCREATE(CPreviewView)
 public:
  CPreviewView();
  ~CPreviewView() override;
  enum Zoom { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

  // Runs the view's preparation and beginning; FALSE when either fails.
  BOOL SetPrintView(CPrintView* view);
  // The page as the printer would print it (drawn once, then kept).
  QImage PagePicture(UINT page);
  CWnd* GetToolBar() const { return m_pToolBar.get(); }
  CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo.get(); }
  CPrinterDC* GetPreviewDC() const { return m_pPreviewDC.get(); }
  UINT CurrentPage() const { return m_nCurrentPage; }
  UINT PagesShown() const { return m_nPages; }
  int ZoomState() const { return m_nZoomState; }

  CPrintView* m_pPrintView = nullptr;
  CPrintView* m_pOrigView = nullptr;
  CPrintPreviewState* m_pPreviewState = nullptr;

  DECLARE_MESSAGE_MAP()
 protected:
  friend class CPrintView;
  BOOL CreateToolBar(UINT toolBarId);
  void UpdateToolBar();
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPreviewClose();
  void OnPreviewPrint();
  void OnNextPage();
  void OnPrevPage();
  void OnNumPageChange();
  void OnZoomIn();
  void OnZoomOut();

  std::unique_ptr<CWnd> m_pToolBar;
  std::vector<std::unique_ptr<CButton>> m_buttons;
  std::unique_ptr<CPrintInfo> m_pPreviewInfo;
  std::unique_ptr<CPrinterDC> m_pPreviewDC;
  std::map<UINT, QImage> m_pictures;
  UINT m_nCurrentPage = 1;
  UINT m_nPages = 1;
  int m_nZoomState = ZOOM_OUT;
};
