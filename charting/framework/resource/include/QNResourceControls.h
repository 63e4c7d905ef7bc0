#pragma once
// The controls of the library's toolbars that are more than buttons: the
// interval, symbol and address boxes and the indicator-template button
// whose pop-up the active screen fills.
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/toolkit/commandbars.h"

// Registry sections (below the application's key) of the histories.
inline constexpr const char* kSymbolHistorySection = "ChartComboSymbols";
inline constexpr const char* kUrlHistorySection = "HistoryURLs";
// The symbol history keeps the most recent symbols, most recent first.
inline constexpr int kSymbolHistoryLimit = 20;
// The address history keeps the most recent addresses, oldest first.
inline constexpr int kUrlHistoryLimit = 50;

// The entry text of one line of an interval file ("unit|count|amount|unit"),
// empty for a comment or blank line.
std::string IntervalEntry(const std::string& line);

class CQNChartPeriodCombo : public CXTPControlComboBox {
  DECLARE_DYNCREATE(CQNChartPeriodCombo)

 public:
  // Fills the list from the user's interval file, else from the data
  // folder's; the list stays empty when neither opens.
  void FillIntervals();

 private:
  BOOL ReadIntervals(const CString& path);
};

class CQNChartSymbolCombo : public CXTPControlComboBox {
  DECLARE_DYNCREATE(CQNChartSymbolCombo)

 public:
  // The list from the symbol history.
  void FillSymbols();
  // Records a non-blank symbol and passes the execute on; a blank one
  // does nothing.
  void OnExecute() override;
};

class CQNWebBrowserCombo : public CXTPControlComboBox {
  DECLARE_DYNCREATE(CQNWebBrowserCombo)

 public:
  // The list from the address history, each time it opens.
  void OnDropDown() override;
  // Records a non-blank address that is not in the history yet and passes
  // the execute on; a blank one does nothing.
  void OnExecute() override;
};

class CQNCtrlIndiTemplatePopup : public CXTPControlPopup {
  DECLARE_DYNCREATE(CQNCtrlIndiTemplatePopup)

 public:
  CQNCtrlIndiTemplatePopup() : CXTPControlPopup(xtpControlButtonPopup) {}
  // The screen of the active child frame fills the pop-up.
  BOOL OnSetPopup(BOOL popup) override;
  void OnCalcDynamicSize(DWORD) override {}
  CXTPControl* Clone(BOOL recursive) const override;
};
