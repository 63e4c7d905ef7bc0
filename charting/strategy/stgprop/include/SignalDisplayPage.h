#pragma once
// The signal display page: how each kind of one signal is drawn (arrow and
// tick marks with their colours, the winning and losing trade lines, the
// name), which kinds become the signal's stored defaults ("set as
// initial"), and a small preview chart that shows the effect live. It edits
// the signal only in ApplyToSignal, which its host calls from OK.
#include <memory>

#include "OHLCData.h"
#include "QNCrPicker.h"
#include "SignalCombos.h"
#include "StgPropDialog.h"
#include "SySignal.h"

class CQuorvChartCtrl;


class STGPROP_LOCAL CSignalDisplayPage : public CStgPropDialog {
 public:
  enum {
    IDD = 5017,
    IDC_KIND = 5065,
    IDC_ARROW = 5090,
    IDC_ARROW_COLOR = 5078,
    IDC_TICK = 5091,
    IDC_TICK_COLOR = 5079,
    IDC_SHOW_NAME = 5070,
    IDC_WIN_SHOW = 5059,
    IDC_WIN_STYLE = 5061,
    IDC_WIN_COLOR = 5081,
    IDC_LOSS_SHOW = 5060,
    IDC_LOSS_STYLE = 5063,
    IDC_LOSS_COLOR = 5082,
    IDC_INITIAL = 5080,
    IDC_PREVIEW = 5102,
  };
  static constexpr int kNoKind = 208;

  CSignalDisplayPage(CWnd* parent, QN2::SySignal* signal);
  ~CSignalDisplayPage() override;

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  void ApplyToSignal();
  void SetAllInitialFlags();
  // The kind of a kind text (LE, LX, SE, SX texts in that order), kNoKind for none.
  int KindOfText(const CString& text) const;
  int SelectedKind() const;

  void FillControls();
  void LoadKindControls(int kind);
  void StoreKindControls(int kind);
  void OnKindChanged();
  void OnInitialFlagClicked();
  void OnDisplayChanged();
  void BuildPreview();
  void BuildPreviewTrades();
  static void FillPreviewBars(QN2::OHLCData& series);

  QN2::SignalProperty m_props[4];
  int m_anInitialFlags[4] = {0, 0, 0, 0};
  int m_nCurrentIndex = -1;
  CString m_astrKindTexts[4];
  CQuorvChartCtrl* m_pPreviewChart = nullptr;
  QN2::SySignal* m_pPreviewSignal = nullptr;
  // The preview strategy given to the preview chart (its manager owns it).
  QN2::Strategy* m_pPreviewStrategy = nullptr;
  QN2::SySignal* m_pSignal;

  CComboBox m_kindCombo;
  CSignalSymbolCombo m_arrowCombo, m_tickCombo;
  CLineSampleCombo m_winStyleCombo, m_lossStyleCombo;
  CQNCrPicker m_arrowColor, m_tickColor, m_winColor, m_lossColor;

 protected:
  void EnableTradeLineControls(BOOL enable);
  LRESULT OnColorChanged(WPARAM, LPARAM);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
