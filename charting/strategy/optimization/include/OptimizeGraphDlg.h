#pragma once
// COptimizeGraphDlg: the results of the report drawn over two parameters
// (the horizontal and the depth axis) with one performance figure as the
// height; every other parameter is held at the value chosen on the
// fixed-value page (CFixedValuePage), so the chart shows one slice. The
// dialog reads its data from the report's grid and the per-row steps and
// varied flags that the run recorded on the screen.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/activex/chart.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class COptimizeGraphDlg;

class CFixedValuePage : public CDialog {
 public:
  enum { IDD = 1015, kLabelId = 4000, kComboId = 2000 };
  struct Entry {
    std::string key;
    std::vector<std::string> values;  // distinct, in order of first appearance
  };
  explicit CFixedValuePage(COptimizeGraphDlg* owner);
  ~CFixedValuePage() override;

  void AddEntry(const std::string& key, std::vector<std::string> values);
  void RemoveEntry(const std::string& key);
  // Places at most three entries from the scroll position on, sorted by key.
  void Layout();
  const std::vector<Entry>& Entries() const { return m_entries; }
  std::string Chosen(const std::string& key) const;
  int ScrollPos() const { return m_nScroll; }
  void LineUp();
  void LineDown();
  // The controls placed by the last layout (label, combo) per entry index.
  CComboBox* Combo(int entry) const;
  CStatic* Label(int entry) const;
  BOOL ScrollBarShown() const { return m_bScrollBar; }

 protected:
  void OnComboChange(UINT id);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  DECLARE_MESSAGE_MAP()

 private:
  COptimizeGraphDlg* m_pOwner;
  std::vector<Entry> m_entries;
  std::map<std::string, std::string> m_chosen;
  std::map<int, std::unique_ptr<CStatic>> m_labels;
  std::map<int, std::unique_ptr<CComboBox>> m_combos;
  int m_nScroll = 1;
  BOOL m_bScrollBar = FALSE;
};

class COptimizeGraphDlg : public CDialog {
 public:
  enum {
    IDD = 1011,
    IDC_CHART = 1012,
    IDC_HORIZONTAL = 1013,
    IDC_VERTICAL = 1014,
    IDC_DEPTH = 1015,
    IDC_CONTOUR = 1016,
    IDC_STYLE = 1017,
    IDC_PAGE = 1018,
    IDC_CHART2 = 1019,
    IDC_QUALITY = 1020,
  };
  COptimizeGraphDlg(CSpreadSheet& report, int params, const std::vector<double>& steps,
                    const std::vector<bool>& varied, CWnd* parent);
  ~COptimizeGraphDlg() override;

  BOOL OnInitDialog() override;
  void StyleAvailability();
  void ApplyStyle(int style);
  void Rebuild();
  void ChangeAxis(CComboBox& combo, int previous);
  // The combos' handlers.
  void OnStyleChange();
  void OnContourClick();
  void OnHorizontalChange();
  void OnVerticalChange();
  void OnDepthChange();

  CTChart& Chart() { return m_chart; }
  CTChart& Chart2() { return m_chart2; }
  CFixedValuePage& Page() { return *m_pPage; }
  CComboBox& Combo(int id) { return *static_cast<CComboBox*>(GetDlgItem(id)); }
  // The key of parameter column c (1..P): its name, with the group number
  // in front ("%d_%s") when it has one.
  std::string KeyOf(int col) const;

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::string> DistinctValues(int col) const;
  void AxisChanged(int id, int* selection, std::string* key);
  std::string ComboText(int id);

  CSpreadSheet& m_report;
  int m_nParams;
  const std::vector<double>& m_steps;
  const std::vector<bool>& m_varied;
  CTChart m_chart, m_chart2;
  std::unique_ptr<CFixedValuePage> m_pPage;
  int m_nHorizontal = 0, m_nVertical = 0, m_nStyle = 0;
  BOOL m_bContour = FALSE;
  std::string m_strHorizontalKey, m_strVerticalKey;
  std::map<int, int> m_groups;
  std::map<int, std::string> m_keys;
};
