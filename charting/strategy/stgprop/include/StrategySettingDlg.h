#pragma once
// The strategy settings dialog: the ordered signal list of a chart's
// strategy with its switches and kinds, Add, Delete, Up, Down, the signal
// settings and the trading options. It edits a private copy of the chart
// strategy and writes it back only on OK.
#include <string>
#include <vector>

#include "IndiManager.h"
#include "OHLCData.h"
#include "StgPropDialog.h"
#include "Strategy.h"
#include "XListCtrl.h"
#include "platform/mfc/coll.h"

class STGPROP_LOCAL CStrategySettingDlg : public CStgPropDialog {
 public:
  enum {
    IDD = 5014,
    IDC_LIST = 5055,
    IDC_ADD = 5050,
    IDC_DELETE = 5049,
    IDC_UP = 5097,
    IDC_DOWN = 5098,
    IDC_SIGNAL = 5048,
    IDC_OPTIONS = 5053,
    IDC_OK = 5073,
    IDC_HELP = 5047,
    IDC_SEPARATOR = 5103,
    IDC_UNUSED_COMBO = 5046,
    IDC_UNUSED_LABEL = 5045,
  };
  enum { COL_NAME = 0, COL_STATUS = 1, COL_LE = 2, COL_LX = 3, COL_SE = 4, COL_SX = 5 };

  CStrategySettingDlg(CWnd* parent, QN2::Strategy* chartStrategy, QN2::OHLCData* chartSeries, int mode);
  ~CStrategySettingDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The steps of the dialog, open to the tests of the library.
  void InitColumns();
  void CopyChartStrategy();
  void FillSignalList();
  void OnStatusChanged(int row, int column);
  void ApplyListToStrategy();
  void ShowMenuSystemStrategy(bool setup);
  void RefreshAndSelect(int row);
  void UpdateMoveButtons();
  void OnAdd();
  void OnDelete();
  void OnUp();
  void OnDown();
  void OnSignalSettings();
  void OnOptions();
  void OnApply();

  CXListCtrl& List() { return m_list; }
  QN2::Strategy* WorkingStrategy() const { return m_pWorking; }
  bool InsertMode() const { return m_bInsertMode; }
  const CString& OffText() const { return m_astrStatus[1]; }
  const CString& OnText() const { return m_astrStatus[0]; }

 protected:
  // Opens the add-strategy dialog; IDOK with the chosen class and ids.
  virtual INT_PTR RunAddDialog(CString& cls, std::vector<std::string>& ids);
  void SeedTradeProp(QN2::TradeProp& prop) const;
  int SelectedRow() const;
  LRESULT OnComboSelection(WPARAM row, LPARAM column);
  void OnListClick(NMHDR*, LRESULT* result);
  void OnListDoubleClick(NMHDR*, LRESULT* result);
  void OnListFocus(NMHDR*, LRESULT* result);
  void OnHelp();
  void OnCancelButton();
  DECLARE_MESSAGE_MAP()

  CXListCtrl m_list;
  CString m_strCaption;
  bool m_bInsertMode;
  QN2::Strategy* m_pChartStrategy;
  QN2::Strategy* m_pWorking = nullptr;
  QN2::OHLCData* m_pChartSeries;
  QN2::IndiManager* m_pIndiManager;
  CStringArray m_astrStatus;
  std::vector<std::string> m_ids;
  CImageList m_headerImages;
};

// Reads the formula row of (id, cls) from the store: empty when there is none.
STGPROP_LOCAL std::vector<std::string> ReadFormulaRow(const std::string& id, const std::string& cls);
// The attribute bits of a formula row (its attrset column).
STGPROP_LOCAL int RowAttrSet(const std::vector<std::string>& row);
STGPROP_LOCAL bool RowVerified(const std::vector<std::string>& row);
// Kind bits 0x20, 0x40, 0x80, 0x100 by kind 0..3.
inline constexpr int kKindBits[4] = {0x20, 0x40, 0x80, 0x100};
// Asks the application's main window whether automatic ordering is on.
STGPROP_LOCAL bool AutomaticOrderingOn();
