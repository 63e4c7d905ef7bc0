#pragma once
// The column chooser (template 2005, "表示項目の設定"): which basic and
// indicator columns a page shows and in which order. It edits a copy of
// the page's rows; on OK the copy is the page's new column set.
#include <vector>

#include "QuoteModel.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CColumnSelectDlg : public CDialog {
  DECLARE_DYNAMIC(CColumnSelectDlg)

 public:
  explicit CColumnSelectDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  static constexpr UINT kTemplate = 2005;
  static constexpr int kKindBox = 23026, kAvailable = 23027, kSelected = 23028, kAdd = 10, kRemove = 1015,
                       kUp = 1016, kDown = 1037, kOk = 21008, kCancel = 21009, kHelp = 35100;
  static constexpr int kIndicatorLimit = 10;

  void Add();
  void Remove();
  void Move(bool up);
  void FillAvailable(int hint);

  std::vector<QuoteRowInfo> rows;
  int indicatorCount = 0;
  CComboBox kindBox;
  CListCtrl available, selected;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnKindChanged() { FillAvailable(0); }
  void OnOkButton() { EndDialog(IDOK); }
  void OnCancelButton() { EndDialog(IDCANCEL); }
  void OnAvailableDblClk(NMHDR*, LRESULT* result) { Add(), *result = 0; }
  void OnSelectedDblClk(NMHDR*, LRESULT* result) { Remove(), *result = 0; }
  void OnUpButton() { Move(true); }
  void OnDownButton() { Move(false); }
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  bool OnPage(const CString& name, const CString& kind) const;
  void RemoveColumn(size_t index);
  void Renumber(const CString& name, const CString& kind);
  void SortRows();
  int SelectedEntry() const;
  CString indicatorKind_;
  CStringArray basicNames_, indicatorNames_;
};
