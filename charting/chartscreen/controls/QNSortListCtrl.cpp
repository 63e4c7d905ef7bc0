// The sortable list: rows ordered by one column's texts.
#include <algorithm>

#include "QNDlgControls.h"

IMPLEMENT_DYNAMIC(CSortListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

void CSortListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
  const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  SortColumn(column, column == m_nSortedCol ? !m_bAscending : TRUE);
  *result = 0;
}

// The rows are taken out with their texts, data and state, ordered by the
// column's text (a stable text sort) and put back in that order.
void CSortListCtrl::SortColumn(int column, BOOL ascending) {
  m_nSortedCol = column;
  m_bAscending = ascending;
  struct Row {
    std::vector<CString> texts;
    DWORD_PTR data;
    UINT state;
  };
  const int columns = std::max(1, GetColumnCount());
  std::vector<Row> rows;
  for (int i = 0; i < GetItemCount(); ++i) {
    Row row{{}, GetItemData(i), GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK)};
    for (int c = 0; c < columns; ++c) row.texts.push_back(GetItemText(i, c));
    rows.push_back(std::move(row));
  }
  const size_t key = static_cast<size_t>(std::max(0, column));
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    const int order = key < a.texts.size() && key < b.texts.size() ? a.texts[key].Compare(b.texts[key]) : 0;
    return ascending ? order < 0 : order > 0;
  });
  DeleteAllItems();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int index = InsertItem(static_cast<int>(i), rows[i].texts[0]);
    for (int c = 1; c < columns; ++c) SetItemText(index, c, rows[i].texts[static_cast<size_t>(c)]);
    SetItemData(index, rows[i].data);
    SetItemState(index, rows[i].state, LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
  }
}
