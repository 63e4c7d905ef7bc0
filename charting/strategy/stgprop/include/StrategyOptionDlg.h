#pragma once
// The strategy options dialog: the trade properties of the working strategy
// (bars back, report decimals, multiplier, pyramiding, sound, costs,
// capital, trade size) through range-checked numeric fields.
#include <map>

#include "NumEdit.h"
#include "OHLCData.h"
#include "StgPropDialog.h"
#include "Strategy.h"
#include "TradeProp.h"

class STGPROP_LOCAL CStrategyOptionDlg : public CStgPropDialog {
 public:
  enum {
    IDD = 5012,
    IDC_MAXBARSBACK = 5041,
    IDC_DEC_PROFIT = 5049,
    IDC_DEC_PRICE = 5051,
    IDC_DEC_VALUE = 5052,
    IDC_MULTIPLIER = 5050,
    IDC_RESET_MULTIPLIER = 5085,
    IDC_PYRAMID = 5025,
    IDC_PYRAMID_COUNT = 5026,
    IDC_SOUND = 4299,
    IDC_SOUND_LIST = 4298,
    IDC_SOUND_ADD = 4296,
    IDC_SOUND_DELETE = 4300,
    IDC_SOUND_TEST = 4297,
    IDC_COMMISSION = 5029,
    IDC_COMMISSION_UNIT = 5033,
    IDC_SLIPPAGE = 5030,
    IDC_SLIPPAGE_UNIT = 5034,
    IDC_CAPITAL = 5031,
    IDC_INTEREST = 5032,
    IDC_MARGIN = 5046,
    IDC_QUANTITY = 5114,
    IDC_QUANTITY_UNIT = 5113,
    IDC_DEC_OPTIMISATION = 5048,
    IDC_QUANTITY2 = 5044,
    IDC_AMOUNT = 5045,
    IDC_ANALYSIS_MINUTES = 5040,
    IDC_PYRAMID_KIND1 = 5027,
    IDC_PYRAMID_KIND2 = 5028,
    IDC_ANALYSIS0 = 5035,
    IDC_ANALYSIS1 = 5036,
    IDC_BARKIND0 = 5037,
    IDC_BARKIND1 = 5038,
    IDC_BARKIND2 = 5039,
    IDC_SIZEMODE0 = 5042,
    IDC_SIZEMODE1 = 5043,
    IDC_ALERT_ORDER = 5104,
    IDC_SEND_MAIL = 5111,
    IDC_HELP = 5024,
    IDC_OK = 5084,
  };

  CStrategyOptionDlg(CWnd* parent, QN2::Strategy* strategy, QN2::OHLCData* series);

  BOOL OnInitDialog() override;
  void OnOK() override;

  void InitControls();
  void LoadTradeProp();
  // FALSE when a value was refused (the dialog stays open).
  BOOL SaveTradeProp();
  BOOL CheckAnalysisMinutes();
  CQNNumEdit* Field(int id);
  // The sound file of a sound name in the home's sound folder.
  static CString SoundPath(const CString& name);
  static CString SoundFolder();

 protected:
  void OnApply();
  void OnPyramid();
  void OnResetMultiplier();
  void OnSound();
  void OnSoundAdd();
  void OnSoundDelete();
  void OnSoundTest();
  void OnMultiplierKillFocus();
  void OnAnalysisMode();
  void OnHelp();
  void OnCancelButton();
  DECLARE_MESSAGE_MAP()

  QN2::Strategy* m_pStrategy;
  QN2::OHLCData* m_pSeries;
  std::map<int, CQNNumEdit> m_fields;
  CComboBox m_soundList, m_commissionUnit, m_slippageUnit;
  int m_nSound = 0;
};

// The quantity-unit label: "1,000", "10,000" or "100,000" (any other unit).
STGPROP_LOCAL const char* QuantityUnitLabel(int unit);
