#pragma once
// The state of a screen (CQNBaseDlg keeps it in this object).
#include <memory>

#include "QNBaseDlg.h"
#include "QNLayoutCtrl.h"
#include "QNPrinter.h"
#include "QNWinIFManager.h"

// A window printer that remembers its screen: its four job steps are the
// screen's, whose defaults are this printer's own window steps.
class CScreenPrinterWindow : public QuorvNet::QNPrinter::CPrinterWindow {
 public:
  // The preview frame's menu and icon (1087) are the framework library's.
  static constexpr UINT kPageTemplate = 1087;
  explicit CScreenPrinterWindow(CQNBaseDlg* screen) : CPrinterWindow(kPageTemplate), screen_(screen) {
    SetWindow(screen);
  }
  BOOL WindowPreparePrinting(CPrintInfo* info) { return CPrinterWindow::DoPreparePrinting(info); }
  void WindowBeginPrinting(CDC* dc, CPrintInfo* info) { CPrinterWindow::DoBeginPrinting(dc, info); }
  void WindowPrint(CDC* dc, CPrintInfo* info) { CPrinterWindow::DoPrint(dc, info); }
  void WindowEndPrinting(CDC* dc, CPrintInfo* info) { CPrinterWindow::DoEndPrinting(dc, info); }

 protected:
  // The pages the screen gives the print information (a chart sets its one
  // page there) are the job's: without them the job would print no page.
  int DoPreparePrinting(CPrintInfo* info) override {
    const BOOL prepared = screen_->DoPreparePrinting(info);
    const UINT first = info->GetMinPage(), last = info->GetMaxPage();
    if (prepared && first >= 1 && last >= first && last < 0xFFFF) {
      SetMinPage(static_cast<int>(first));
      SetMaxPage(static_cast<int>(last));
    }
    return prepared;
  }
  void DoBeginPrinting(CDC* dc, CPrintInfo* info) override { screen_->DoBeginPrinting(dc, info); }
  void DoPrint(CDC* dc, CPrintInfo* info) override { screen_->DoPrint(dc, info); }
  void DoEndPrinting(CDC* dc, CPrintInfo* info) override { screen_->DoEndPrinting(dc, info); }

 private:
  CQNBaseDlg* screen_;
};

class CQNBaseDlgImp {
 public:
  explicit CQNBaseDlgImp(CQNBaseDlg* owner)
      : screen(owner),
        current(10),
        baseline(10),
        layout(std::make_unique<CQNLayoutCtrlList>(owner)),
        printer(std::make_unique<CScreenPrinterWindow>(owner)) {}
  virtual ~CQNBaseDlgImp() {
    current.RemoveAll();
    // Every entry goes: a screen entered twice must not stay behind in the
    // list once it is deleted.
    while (FUnRegWindow(screen)) {
    }
  }

  // OnSaveWorkspaceData, then the values that differ from the baseline (as
  // the screen compares them) become the baseline; true when there was one.
  bool Refresh() {
    screen->OnSaveWorkspaceData();
    bool modified = false;
    for (POSITION pos = current.GetStartPosition(); pos;) {
      CString key, value, saved;
      current.GetNextAssoc(pos, key, value);
      if (!baseline.Lookup(key, saved)) baseline.SetAt(key, "");
      if (screen->ComparedParam(key, saved).Compare(screen->ComparedParam(key, value)) == 0) continue;
      baseline.SetAt(key, value);
      modified = true;
    }
    return modified;
  }

  CQNBaseDlg* screen;
  HINSTANCE savedResource = nullptr;
  BOOL closable = TRUE;
  CMapStringToString current;
  CMapStringToString baseline;
  UINT showCommand = 0;
  int baseWidth = 0;
  int baseHeight = 0;
  std::unique_ptr<CQNLayoutCtrlList> layout;
  CString frameTitle;
  CString dllName;
  int createMode = 2;
  CString trCode;
  CString lastChangedSymbol;
  int linkGroup = 15;  // not linked
  CWnd* view = nullptr;
  CMultiDocTemplate* docTemplate = nullptr;
  CWnd* messageTarget = nullptr;
  CWnd* host = nullptr;
  BOOL multiCreatable = TRUE;
  std::unique_ptr<CScreenPrinterWindow> printer;  // the print service
};
