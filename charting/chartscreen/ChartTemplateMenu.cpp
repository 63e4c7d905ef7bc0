// The chart screen's indicator-template pop-up and its buttons, the
// template commands, the tool menu, printing, and the queue that adds
// chosen indicators one per timer tick.
#include <algorithm>
#include <cctype>
#include <string>

#include "ChartScreenUtil.h"
#include "ChartTemplateIO.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QNControlIndiTmplButton.h"
#include "QNLog.h"
#include "QNWinIFManager.h"
#include "TemplateDlgs.h"
#include "platform/mfc/app.h"
#include "platform/mfc/file.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/waitcursor.h"
#include "platform/path.h"
#include "platform/print.h"

namespace {

constexpr UINT kQueueTimer = 1000;
constexpr UINT kQueuePeriod = 300;
constexpr UINT kTemplateButton = 34078, kAddTemplates = 34229;
constexpr UINT kAddTemplatesCaption = 34315;
constexpr UINT kToolMenu = 1155;
// At most this many template files become buttons; the entry for adding templates comes on top of
// them.
constexpr size_t kMaxTemplateButtons = 15;
// Module type of the indicators the queue adds.
constexpr int kQueueModule = 6;

bool IsPriceTitle(const std::string& title) {
  static const std::string kPrice = "ohlc";
  // Comparing the sizes first keeps std::equal within both strings. The cast is needed because
  // tolower is undefined for negative char values.
  return title.size() == kPrice.size() && std::equal(title.begin(), title.end(), kPrice.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

// ---- the template button

IMPLEMENT_DYNCREATE(CQNControlIndiTmplButton, CXTPControlButton)

void CQNControlIndiTmplButton::OnExecute() {
  // The caption is the template's name. The button that opens the template list is made without an
  // owner, so it skips this and runs only the base class.
  if (m_pOwner) m_pOwner->ApplyIndicatorTemplate(GetCaption().c_str());
  CXTPControlButton::OnExecute();
}

void CQNControlIndiTmplButton::Copy(const CXTPControl* from, BOOL recursive) { CXTPControlButton::Copy(from, recursive); }

CXTPControl* CQNControlIndiTmplButton::Clone(BOOL recursive) const {
  auto* copy = new CQNControlIndiTmplButton;
  copy->Copy(this, recursive);
  return copy;
}

// ---- templates

void CQCChartDlg::ApplyIndicatorTemplate(CString name) {
  if (!m_pChart) return;
  // A template that cannot be read (or whose name is no plain file name)
  // leaves the chart's indicators and strategy as they are, and says so.
  CFile probe;
  // The name is tested before a path is built from it, and the trial open must succeed before
  // anything on the chart is removed.
  if (!platform::IsPlainName(name.GetString()) || !probe.Open(qcchart::UserTemplatePath(name), CFile::modeRead)) {
    FShowIdMsg("", MB_ICONERROR, "MCTW_TEMPLATENOTOPENED", name.GetString());
    return;
  }
  // The trial handle is closed before LoadTemplate gets the same path.
  probe.Close();
  m_pChart->RemoveIndicator(-1);
  m_pChart->RemoveStrategy();
  CWaitCursor wait;
  CChartTemplateIO io(this);
  io.m_pChartCtrl = m_pChart;
  io.LoadTemplate(qcchart::UserTemplatePath(name), kTemplateScopeIndicators);
  m_pChart->Redraw(1);
}

// In add mode the chosen templates join the indicators already on the chart; nothing is removed
// first, unlike ApplyIndicatorTemplate. Without addMode the dialog does all the work and the
// method ends with it.
void CQCChartDlg::RunTemplateManager(BOOL addMode) {
  if (!m_pChart) return;
  AfxResourceModule scope("QCChart", 0);
  CTemplateManagerDlg dialog;
  dialog.m_pChartCtrl = m_pChart;
  dialog.m_bAddMode = addMode;
  if (dialog.DoModal() != IDOK || !addMode) return;
  for (const CString& path : dialog.m_astrChosenFiles) {
    CWaitCursor wait;
    CChartTemplateIO io(this);
    io.m_pChartCtrl = m_pChart;
    io.LoadTemplate(path, kTemplateScopeIndicators);
  }
  // Runs once after the last file, so choosing several templates costs one calculation here.
  ExecuteFormulas(0);
  m_pChart->Redraw(1);
}

void CQCChartDlg::SaveIndicatorTemplate() {
  if (!m_pChart) return;
  // The scope must last until DoModal returns, so that the dialog is built from the QCChart
  // resources.
  AfxResourceModule scope("QCChart", 0);
  CSaveTemplateDlg dialog;
  dialog.m_pChartCtrl = m_pChart;
  dialog.DoModal();
}

BOOL CQCChartDlg::DoGetPopupMenu(CXTPControlPopup* popup, UINT) {
  if (!popup || !popup->GetCommandBar()) return FALSE;
  CXTPControls* controls = popup->GetCommandBar()->GetControls();
  // The menu is rebuilt at each request, so templates saved or deleted since the last time show up
  // correctly.
  controls->RemoveAll();
  for (const qcchart::TemplateFile& file : qcchart::UserTemplateFiles(kMaxTemplateButtons)) {
    auto* button = new CQNControlIndiTmplButton;
    button->m_pOwner = this;
    // All template buttons share one command id; what tells them apart is the caption, which
    // OnExecute reads.
    controls->Add(button, kTemplateButton);
    button->SetCaption(file.title.GetString());
  }
  auto* add = new CQNControlIndiTmplButton;
  controls->Add(add, kAddTemplates);
  CString caption;
  caption.Format("%s ...", qcchart::LoadResourceText(kAddTemplatesCaption).GetString());
  add->SetCaption(caption.GetString());
  add->SetBeginGroup(TRUE);
  return TRUE;
}

// ---- tool menu and printing

BOOL CQCChartDlg::DoGetToolMenu(CMenu* menu) {
  AfxResourceModule scope("QCChart", 0);
  CMenu source;
  // `source` owns the loaded menu and dies with this call, so the entries must be taken over by
  // LoadMenuA before the return. The overload for a button follows the same pattern.
  if (!source.LoadMenu(kToolMenu) || !source.GetSubMenu(0)) return FALSE;
  return CQNWinIFManager::Instance()->LoadMenuA(menu, source.GetSubMenu(0));
}

BOOL CQCChartDlg::DoGetToolMenu(CXTPControlButton* button) {
  AfxResourceModule scope("QCChart", 0);
  CMenu source;
  if (!source.LoadMenu(kToolMenu) || !source.GetSubMenu(0)) return FALSE;
  return CQNWinIFManager::Instance()->LoadMenuA(button, source.GetSubMenu(0));
}

BOOL CQCChartDlg::DoPreparePrinting(CPrintInfo* info) {
  // A chart prints on one page.
  info->SetMinPage(1);
  info->SetMaxPage(1);
  return TRUE;
}

void CQCChartDlg::DoBeginPrinting(CDC*, CPrintInfo*) {}

// The page information is ignored because DoPreparePrinting limits the job to a single page.
void CQCChartDlg::DoPrint(CDC* dc, CPrintInfo*) {
  if (m_pChart) m_pChart->DrawPrintPage(dc);
}

void CQCChartDlg::DoEndPrinting(CDC*, CPrintInfo*) {}

// ---- the indicator queue

int CQCChartDlg::HasNonPriceIndicator() {
  if (!m_pChart) return 0;
  for (QN2::Indicator* indicator : m_pChart->GetIndiManager()->GetIndicatorList()) {
    if (!indicator->IsFailed() && !IsPriceTitle(indicator->GetTitle())) return 1;
  }
  return 0;
}

void CQCChartDlg::OnTimer(UINT_PTR id) {
  if (id != kQueueTimer) {
    CQNBaseDlg::OnTimer(id);
    return;
  }
  // The timer is used as a one-shot: it stops first, so no further tick can start a second add
  // while the property window is open, and it is set again below if names remain.
  KillTimer(kQueueTimer);
  if (m_PendingIndicators.empty() || !m_pChart) return;
  CWaitCursor wait;
  const CString name = m_PendingIndicators.front();
  // The name leaves the queue before it is added, so an indicator that cannot be added is not
  // tried again on each tick.
  m_PendingIndicators.erase(m_PendingIndicators.begin());
  const int seq = AddIndicatorByName(name, kQueueModule);
  // The property window opens only for an indicator that was really added. Otherwise the answer
  // counts as 1, and a failed add does not hold up the rest of the queue.
  const int answer = m_nShowPropertyAfterAdd && seq >= 0 ? m_pChart->CallIndiPropertyWnd(seq) : 1;
  if (answer == 0) {
    // Cancelled: that indicator goes, the others wait for the next start.
    m_pChart->RemoveIndicator(seq);
    // Returning before SetTimer is what stops the queue; the remaining names stay in
    // m_PendingIndicators.
    return;
  }
  m_pChart->Redraw(1);
  if (!m_PendingIndicators.empty()) SetTimer(kQueueTimer, kQueuePeriod, nullptr);
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  const std::vector<QN2::Indicator*>& list = m_pChart->GetIndiManager()->GetIndicatorList();
  // The rest only writes the log entry, which is made only for a chart with a strategy.
  if (!strategy || list.empty()) return;
  QN2::Indicator* last = list.back();
  std::string values;
  for (const std::string& param : last->GetIndiParamNameList(1)) {
    // Joins the parameter values with commas, for example "14, 3".
    if (!values.empty()) values += ", ";
    values += last->GetIndiParam(param, 1);
  }
  FStrLog(2, "Chart", "Add indicator(%lu): %s(%s), ", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)),
          last->GetTitle().c_str(), values.c_str());
}
