#pragma once
// The interval list editor (dialog 1631): edits the entries of the user's
// interval list (interval period and count, data range count and unit) in
// a working list and writes "UserInterval.dat" on Apply. The openers run it
// without an owner and read the list file again after IDOK.
#include "QCNumEdit.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class QCCHART_LOCAL CIntervalListDlg : public CDialog {
 public:
  enum { IDD = 1631 };
  explicit CIntervalListDlg(CWnd* parent = nullptr);

  // Set by the opener before the run; after IDOK the selected entry's.
  int m_nIntervalCount = 0;
  int m_nRangeCount = 0;
  CString m_strPeriodName;

  // Reads the list of that name into the working list (the first row
  // selected); 0 when the file cannot be opened (the list stays empty).
  int LoadList(const char* name);
  // Writes the working list to the user's file; FALSE (after the message)
  // when it cannot.
  BOOL SaveList();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}

  void OnSelchangePeriod();
  void OnSelchangeUnit();
  void OnKillfocusRange();
  void OnAdd();
  void OnModify();
  void OnUp();
  void OnDown();
  void OnDelete();
  void OnRestoreDefault();
  void OnApply();
  void OnCancelButton();
  void OnHelpButton();
  void OnListClick(NMHDR* header, LRESULT* result);
  void OnListChanged(NMHDR* header, LRESULT* result);
  void OnListDoubleClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  int SelectedRow() const;
  void SelectRow(int row);
  void InsertRow(int index, const CString& period, const CString& range);
  void ShowSelectedEntry();
  // Splits a row into count, period name, range count and unit name.
  void SplitRow(int row, CString& count, CString& name, CString& rangeCount, CString& unitName) const;
  BOOL BuildEntry(CString& period, CString& range);
  BOOL HasRow(const CString& period, const CString& range) const;
  void ApplyRangeUnitRule();

 public:
  CComboBox m_cbPeriod;
  CComboBox m_cbUnit;
  CQNNumEdit m_edInterval;
  CQNNumEdit m_edRange;
  CQNNumSpin m_spInterval;
  CQNNumSpin m_spRange;
  CListCtrl m_list;
  CStringArray m_astrPeriodNames;
  CStringArray m_astrUnitNames;
};
