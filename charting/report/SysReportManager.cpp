// The report manager: the one report dialog, made hidden at the first
// ShowReport and handed every later run.
#include "SysReportManager.h"

#include <new>

#include <QCoreApplication>
#include <QMetaObject>

#include "Q2SystemRptDlg.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"

CSysReportManager* CSysReportManager::sm_pInstance = nullptr;
int CSysReportManager::updates_ = 0;

// Returns null when memory runs out, because the allocation does not throw.
CSysReportManager* CSysReportManager::GetInstance() {
  if (!sm_pInstance) sm_pInstance = new (std::nothrow) CSysReportManager;
  return sm_pInstance;
}

void CSysReportManager::DestroyInstance() {
  CSysReportManager* manager = sm_pInstance;
  if (!manager) return;
  // Cleared before the delete, so nothing that runs during destruction can reach the dying manager
  // through the pointer.
  sm_pInstance = nullptr;
  delete manager;
}

void CSysReportManager::DestroyInstanceLater() {
  CSysReportManager* manager = sm_pInstance;
  if (!manager) return;
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no event loop to queue the call in, so the manager goes
  // at once.
  if (!app) {
    DestroyInstance();
    return;
  }
  // Only the manager that asked goes: a report opened again meanwhile stays.
  QMetaObject::invokeMethod(
      app, [manager] {
        // The captured pointer is only compared, not followed, since the manager may already be
        // gone by then.
        if (sm_pInstance == manager) DestroyInstance();
      },
      Qt::QueuedConnection);
}

CSysReportManager::~CSysReportManager() {
  if (dialog_) {
    CQ2SystemRptDlg* dialog = dialog_;
    // Cleared first, so IsInitialized answers false while the window is being destroyed. The
    // window goes before its object.
    dialog_ = nullptr;
    if (dialog->GetSafeHwnd()) dialog->DestroyWindow();
    delete dialog;
  }
}

bool CSysReportManager::Initialize() {
  // A dialog whose window could not be made is replaced.
  delete dialog_;
  dialog_ = nullptr;
  AfxResourceModule module("Q2SystemRpt", 0);
  dialog_ = new CQ2SystemRptDlg(nullptr);
  CWnd* owner = AfxGetMainWnd();
  dialog_->Create(CQ2SystemRptDlg::IDD, owner);
  // True does not say that the window exists; IsInitialized tells that.
  return true;
}

bool CSysReportManager::IsInitialized() const { return dialog_ && dialog_->GetSafeHwnd(); }

void CSysReportManager::ShowReport(QN2::Strategy* strategy, QN2::OHLCData* series) {
  CSysReportManager* self = sm_pInstance ? sm_pInstance : this;
  if (!self->IsInitialized()) self->Initialize();
  self->ShowReportImp(strategy, series);
}

// Unlike ShowReport, this does not create the dialog, so it does nothing until a report has been
// opened.
void CSysReportManager::UpdateReport(QN2::Strategy* strategy, QN2::OHLCData* series) {
  CSysReportManager* self = sm_pInstance ? sm_pInstance : this;
  if (!self->IsInitialized()) return;
  self->ShowReportImp(strategy, series);
}

void CSysReportManager::ShowReportImp(QN2::Strategy* strategy, QN2::OHLCData* series) {
  ++updates_;
  if (IsInitialized()) dialog_->SetReport(strategy, series);
  // Both pointers are kept without ownership; the destructor does not delete them.
  strategy_ = strategy;
  series_ = series;
}

void ReportModuleDetach() { CSysReportManager::DestroyInstance(); }
