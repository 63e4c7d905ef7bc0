// The chart screen's document template "ChartDoc": its document, child
// frame and the template made from the chart module's own resources.
#include "QCChartDoc.h"

#include "QCChartDlg.h"
#include "QNLog.h"
#include "platform/mfc/rc.h"

IMPLEMENT_DYNCREATE(CChartDocument, CQNDocument)
BEGIN_MESSAGE_MAP(CChartDocument, CQNDocument)
END_MESSAGE_MAP()

CChartDocument::~CChartDocument() = default;

void CChartDocument::SetTitle(const char* title) {
  if (!titled_) {
    titled_ = true;
    if (!g_strPendingTitle.IsEmpty()) {
      const CString label = g_strPendingTitle;
      g_strPendingTitle.Empty();
      CQNDocument::SetTitle(label);
      return;
    }
  }
  CQNDocument::SetTitle(title);
}

// The execute notification of a command-bar control.
constexpr UINT kControlExecuted = 100;

IMPLEMENT_DYNCREATE(CChartChildFrm, CQNChildFrm)
BEGIN_MESSAGE_MAP(CChartChildFrm, CQNChildFrm)
ON_WM_SYSCOMMAND()
ON_NOTIFY(kControlExecuted, 34130, OnChangeControl)
ON_NOTIFY(kControlExecuted, 34129, OnChangeControl)
ON_NOTIFY(kControlExecuted, 34140, OnChangeControl)
ON_NOTIFY(kControlExecuted, 35044, OnChangeControl)
END_MESSAGE_MAP()

CChartChildFrm::~CChartChildFrm() = default;

BOOL CChartChildFrm::HasResourceID(UINT toolbarId) { return toolbarId >= 1151 && toolbarId <= 1155; }

void CChartChildFrm::OnSysCommand(UINT id, LPARAM lParam) {
  // Only the close box (and the system menu's close) asks; a close the
  // program sends itself is not confirmed.
  if ((id & 0xFFF0) == SC_CLOSE) {
    auto* screen = m_pScreen && m_pScreen->m_hWnd ? dynamic_cast<CQCChartDlg*>(m_pScreen) : nullptr;
    if (screen && screen->m_bInitDone && FShowIdMsg("", 0x24, "MCTW_DELETECONFIRM") != IDYES) return;
  }
  CQNChildFrm::OnSysCommand(id, lParam);
}

CMultiDocTemplate* CQCChartDlg::InitDocTemplate() {
  return new CMyMultiDocTemplate(AfxModuleHandle("QCChart"), 1151, RUNTIME_CLASS(CChartDocument),
                                 RUNTIME_CLASS(CChartChildFrm), RUNTIME_CLASS(CQnView));
}
