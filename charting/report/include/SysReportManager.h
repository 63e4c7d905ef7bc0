#pragma once
// CSysReportManager: the process-wide owner of the one performance report
// dialog. GetInstance before every use: closing the report destroys the
// singleton. ShowReport opens (creating the dialog when needed) and shows
// the strategy's report on the series; UpdateReport refreshes an open
// report and does nothing while no report dialog exists.
namespace QN2 {
class Strategy;
class OHLCData;
}  // namespace QN2

class CQ2SystemRptDlg;

class CSysReportManager {
 public:
  static CSysReportManager* GetInstance();
  // Deletes the singleton (and with it the dialog); harmless when none.
  static void DestroyInstance();
  // DestroyInstance once the current message handler has returned (the
  // dialog's close runs inside the dialog the manager deletes).
  static void DestroyInstanceLater();
  virtual ~CSysReportManager();
  CSysReportManager(const CSysReportManager&) = delete;
  CSysReportManager& operator=(const CSysReportManager&) = delete;

  void ShowReport(QN2::Strategy* strategy, QN2::OHLCData* series);
  void UpdateReport(QN2::Strategy* strategy, QN2::OHLCData* series);
  QN2::Strategy* GetCurrentSignal() const { return strategy_; }
  QN2::Strategy* GetCurrentStrategy() const { return strategy_; }
  // The series of the last ShowReport or UpdateReport call.
  QN2::OHLCData* GetCurrentSeries() const { return series_; }
  // Refreshes handed to the dialog since start.
  int UpdateCount() const { return updates_; }
  CQ2SystemRptDlg* GetDialog() const { return dialog_; }

  static CSysReportManager* sm_pInstance;

 private:
  CSysReportManager() = default;
  bool Initialize();
  bool IsInitialized() const;
  void ShowReportImp(QN2::Strategy* strategy, QN2::OHLCData* series);

  CQ2SystemRptDlg* dialog_ = nullptr;
  QN2::Strategy* strategy_ = nullptr;
  QN2::OHLCData* series_ = nullptr;
  static int updates_;
};

// The library's unload step (also at the end of the process): the open
// report, its dialog window and the dialog go while the library's
// resources are still registered; its resource registrations end after.
void ReportModuleDetach();
