#pragma once
// The symbol page of the chart settings dialog (1149): which symbol the
// chart shows (currency pair and side, or a code or name typed into the
// hidden field), at which interval, over which data range, up to which
// last date and with which price scale. Nothing reaches the chart before
// Apply.
#include <string>

#include "QCNumEdit.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;
class CChartTypeSettingPage;
namespace QN2 {
class QnPort;
class OHLCData;
class Indicator;
}  // namespace QN2

class QCCHART_LOCAL CSymbolSettingPage : public CDialog {
 public:
  enum { IDD = 1149 };
  // Upper limits of the range counts: days, weeks, months, years, bars.
  static constexpr int kRangeLimits[5] = {24000, 4000, 1000, 90, 60000};
  static constexpr int kRangeDefaults[5] = {1000, 200, 36, 10, 1000};

  CSymbolSettingPage(CQuorvChartCtrl* chart, QN2::QnPort* port);

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  QN2::QnPort* m_pPort = nullptr;
  // The chart-type page whose styles follow the chosen symbol's period
  // (set by the dialog; may be null).
  CChartTypeSettingPage* m_pChartTypePage = nullptr;
  int m_nOhlcId = 0;
  int m_bInitialized = 0;
  CString m_strOrgCode, m_strOrgName;
  int m_nOrgPeriodType = 0, m_nOrgInterval = 0;
  int m_nOrgRangeType = 0, m_nOrgRangeCount = 0, m_nOrgEndTime = 0;
  // Results of Apply.
  int m_bChanged = 0;
  CString m_strResultName, m_strResultCode;
  int m_nPeriodIndex = 0, m_nPeriodCount = 0;
  CString m_strFilePath;

  CComboBox m_cbSide, m_cbPair;
  CDateTimeCtrl m_dtFrom;
  CQNNumSpin m_spinBars;
  CQNNumEdit m_editBars;
  CDateTimeCtrl m_dtLast;
  CComboBox m_cbInterval;
  CString m_strSymbolText;
  CQNNumSpin m_spinMin, m_spinMax;
  CQNNumEdit m_editMin, m_editMax;
  int m_nScaleType = 0;  // 0 fit screen, 1 fit all data, 2 user-defined
  int m_nRangeType = 0;  // 0 days, 1 weeks, 2 months, 3 years, 4 bars, 5 from a date
  CQNNumSpin m_spinDays, m_spinWeeks, m_spinMonths, m_spinYears;
  CQNNumEdit m_editDays, m_editWeeks, m_editMonths, m_editYears;
  int m_bCloseCenter = 0;
  CString m_strSymbolLabel;
  int m_bSearchByName = 0;
  int m_nSeqId = -1;
  int m_bFileData = 0;
  CStringArray m_arrPeriodNames;
  CStringArray m_arrSpanUnitNames;
  CUIntArray m_arrRangeCounts;
  int m_nSelPeriodIndex = 0, m_nSelPeriodCount = 0;

  // The code the page stands on now (pseudo suffixes turned back); empty
  // when none is chosen.
  std::string GetSelectedSymbolCode();
  // 0 after the page's message when something is wrong.
  int Validate();
  int Apply();

  // Interval list "UserInterval" or another list name; 0 when the file
  // cannot be read (the list stays empty).
  int LoadIntervalList(const char* name);
  void ApplyIntervalToRange();
  void SyncIntervalText();
  void EnableRangeControls(bool enable);
  void LayoutSymbolFields();
  void UpdateChartTypeForSymbol();
  void SyncTickBoxSize();

  // The page's pseudo-symbol display forms and back.
  static CString DisplayToCode(const CString& text);
  static CString NameToDisplay(const CString& name);
  static CString DisplayToName(const CString& text);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override {}
  void OnSymbolTextChanged();
  void OnPairChanged();
  void OnSearch();
  void OnSearchByNameChanged();
  void OnIntervalSelChange();
  void OnRangeTypeChanged();
  void OnRangeFieldFocus(UINT id);
  void OnRangeFieldChanged();
  void OnFromFocus(NMHDR* header, LRESULT* result);
  void OnFromChanged(NMHDR* header, LRESULT* result);
  void OnScaleTypeChanged();
  void OnEditIntervals();
  DECLARE_MESSAGE_MAP()

 private:
  QN2::OHLCData* Series() const;
  QN2::Indicator* PriceIndicator() const;
  CQNNumEdit* RangeEdit(int type);
  CQNNumSpin* RangeSpin(int type);
  void SelectIntervalItem(const CString& text);
  void ReloadIntervalList();
  void FillPairLists();
  // Set while the page writes its own range fields: their change notices
  // then leave the interval text alone.
  BOOL m_bWritingFields = FALSE;
};
