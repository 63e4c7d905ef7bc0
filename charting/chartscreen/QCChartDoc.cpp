// The chart screen's document template "ChartDoc": its document, child
// frame and the template made from the chart module's own resources.
#include "QCChartDoc.h"

#include "QCChartDlg.h"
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

IMPLEMENT_DYNCREATE(CChartChildFrm, CQNChildFrm)
BEGIN_MESSAGE_MAP(CChartChildFrm, CQNChildFrm)
END_MESSAGE_MAP()

CChartChildFrm::~CChartChildFrm() = default;

CMultiDocTemplate* CQCChartDlg::InitDocTemplate() {
  return new CMyMultiDocTemplate(AfxModuleHandle("QCChart"), 1151, RUNTIME_CLASS(CChartDocument),
                                 RUNTIME_CLASS(CChartChildFrm), RUNTIME_CLASS(CQnView));
}
