// The frame's customisation sheet and its pages.
#include "QNCustomizeSheet.h"

#include "MainFrm.h"
#include "QNChildFrm.h"
#include "QNToolBar.h"
#include "platform/mfc/app.h"

// Adapts the library's customisation sheet to the frame: the sheet swaps the stock toolbars and
// commands pages for its own. The toolbars page and the toolbar menu share ShowFrameToolbar and
// FrameClaimsToolbar, so both switch bars the same way and apply the same test to built-in ones.
IMPLEMENT_DYNCREATE(CQNCustomizeToolbarsPage, CXTPCustomizeToolbarsPage)
IMPLEMENT_DYNAMIC(CQNCustomizeKeyboardPage, CXTPCustomizeKeyboardPage)
IMPLEMENT_DYNAMIC(CQNCustomizeSheet, CXTPCustomizeSheet)

void ShowFrameToolbar(CXTPCommandBars* bars, CXTPToolBar* bar, BOOL show) {
  if (!bar) return;
  bar->SetVisible(show);
  if (auto* frameBar = dynamic_cast<CQNToolBar*>(bar)) frameBar->SetVisibleEx(TRUE);
  // The layout is recalculated last, once the bar's visibility has changed.
  if (bars) bars->RecalcFrameLayout();
}

BOOL FrameClaimsToolbar(UINT id) {
  auto* frame = dynamic_cast<CQNMainFrame*>(AfxGetMainWnd());
  if (!frame) return FALSE;
  CQNChildFrm* child = frame->GetActiveChildWnd();
  // Either claim is enough, and a frame or child without a window is not asked.
  return (frame->m_hWnd && frame->HasResourceID(id)) || (child && child->m_hWnd && child->HasResourceID(id));
}

BOOL CQNCustomizeToolbarsPage::IsToolbarListed(const CXTPToolBar* bar) const {
  // Bars that are not built in are listed without any claim.
  return !bar->IsBuiltIn() || FrameClaimsToolbar(bar->GetBarID());
}

void CQNCustomizeToolbarsPage::ShowToolbar(CXTPToolBar* bar, BOOL show) { ShowFrameToolbar(GetCommandBars(), bar, show); }

void CQNCustomizeToolbarsPage::OnResetToolbar() {
  CXTPToolBar* bar = GetSelectedToolbar();
  if (bar && bar->IsBuiltIn()) RefreshToolbarsList();
}

void CQNCustomizeKeyboardPage::OnResetAll() {
  CFrameWnd* frame = GetFrame();
  // A frame without a help ID ends here, before the user is asked anything.
  if (!frame || !frame->m_nIDHelp) return;
  if (MessageBox(platform::toolkit::ToolkitString(XTP_IDS_CONFIRM_KEYBOARD).c_str(),
                 platform::toolkit::ToolkitString(XTP_IDS_CUSTOMIZE).c_str(), MB_ICONWARNING | MB_YESNO) != IDYES)
    return;
  if (frame->m_hAccelTable) {
    DestroyAcceleratorTable(frame->m_hAccelTable);
    frame->m_hAccelTable = nullptr;
  }
  RefreshKeys();
}

CQNCustomizeSheet::CQNCustomizeSheet(CXTPCommandBars* bars, CWnd* parent)
    : CXTPCustomizeSheet(bars, parent),
      toolbars_(std::make_unique<CQNCustomizeToolbarsPage>()),
      commands_(std::make_unique<CXTPCustomizeCommandsPage>()) {
  // The stock pages go first, so that the sheet does not show both versions.
  RemovePage(GetOwnToolbarsPage());
  RemovePage(GetOwnCommandsPage());
  AddPage(toolbars_.get());
  AddPage(commands_.get());
}

CQNCustomizeSheet::~CQNCustomizeSheet() {
  // The sheet holds plain pointers to these pages. They are taken out here because the members are
  // freed after this body but before the base class destructor runs.
  RemovePage(toolbars_.get());
  RemovePage(commands_.get());
}

void CQNCustomizeSheet::OnHelp() {
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->OpenWebAddress(CMainFrame::GetManualUrl());
}
