#pragma once
// The data selection dialog (template 2025): the interval (type and count)
// and the reference period of rows of a board page, passed in and out
// through a key/value map ("SYMBOL", "PERIOD_TYPE", "PERIOD_COUNT",
// "DAYBACK_COUNT", "LAST_DATE").
#include <memory>

#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQNNumEdit;
class CQNNumSpin;

class CDataSelectDlg : public CDialog {
  DECLARE_DYNAMIC(CDataSelectDlg)

 public:
  explicit CDataSelectDlg(CWnd* parent = nullptr);
  ~CDataSelectDlg() override;
  void SetParam(const CString& key, const CString& value) { params_.SetAt(key, value); }
  CString GetParam(const CString& key) const;

  BOOL OnInitDialog() override;
  void OnOK() override;

  static constexpr UINT kTemplate = 2025;
  static constexpr int kSymbolEdit = 1000, kNameLabel = 16000, kCountEdit = 711, kCountSpin = 572,
                       kIntervalList = 1026, kPeriodEdit = 712, kPeriodSpin = 573, kDatePicker = 1028,
                       kDateLabel = 21057;

  // The numeric edits and spins stay inside the board's library; others see
  // them as the plain controls they are.
  CEdit& CountEdit();
  CEdit& PeriodEdit();
  CSpinButtonCtrl& CountSpin();
  CSpinButtonCtrl& PeriodSpin();

  CComboBox intervalList;
  CDateTimeCtrl datePicker;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnIntervalChanged();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CQNNumEdit> countEdit_, periodEdit_;
  std::unique_ptr<CQNNumSpin> countSpin_, periodSpin_;
  CString caption_;
  CMapStringToString params_;
};
