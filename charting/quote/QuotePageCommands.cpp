// A page's context menu, its own page commands (save, delete, rename,
// larger and smaller text) and the sorting of its symbol groups.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <algorithm>

#include "QNLog.h"
#include "QuoteModel.h"
#include "platform/mfc/menu.h"

namespace {

// An id of 0 is used for entries that only open a submenu; the key is turned into text when the
// menu is filled.
QuoteMenuItem Item(UINT id, const char* key, bool separatorBefore = false) {
  QuoteMenuItem item;
  item.id = id;
  item.key = key;
  item.separatorBefore = separatorBefore;
  return item;
}

}  // namespace

// Builds the menu as plain data, from both the clicked cell and the grid's first selection;
// OnGridRightButtonUp turns the list into a real menu.
std::vector<QuoteMenuItem> CQuoteDlg::ContextMenuItems(LONG column, LONG row) const {
  std::vector<QuoteMenuItem> items;
  const auto* g = grid.Grid();
  LONG c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (g) g->GetSelection(0, &c1, &r1, &c2, &r2);
  items.push_back(Item(35006, "MQTT_MENU_PAGE_ENV"));
  QuoteMenuItem cell = Item(35010, "MQTT_CFM_CAP_TITLE");
  // Available from column 2 on, with the selection within one column. Whole rows also pass, having
  // -1 for both columns; the sum of -4 is the whole grid selected, with all four bounds at -1.
  cell.grayed = !(column >= 2 && c1 == c2 && c1 + r1 + c2 + r2 != -4);
  items.push_back(cell);
  items.push_back(Item(35011, "MQTT_MENU_ADD_COLUMN"));
  const bool onRow = row != -1;
  // Columns of -1 with real row numbers mean that whole rows are selected.
  if (onRow && c1 == -1 && c2 == -1 && r1 > 0 && r2 > 0) {
    items.push_back(Item(35013, "MQTT_MENU_INSERT_ROW", true));
    items.push_back(Item(35019, "MQTT_MENU_DELETE_ROW"));
    items.push_back(Item(35029, "MQTT_MENU_COPY_ROW", true));
    items.push_back(Item(35031, "MQTT_MENU_PASTE_ROW"));
  }
  if (onRow && column == 1) {
    items.push_back(Item(35007, "MQTT_MENU_ADDSYMBOL", true));
    items.push_back(Item(35012, "MQTT_MENU_DRAW_CHART", true));
    if (c1 == 1 && c2 == 1) {
      items.push_back(Item(35039, "MQTT_CLIPBOARD_CUT", true));
      items.push_back(Item(35016, "MQTT_CLIPBOARD_COPY"));
      items.push_back(Item(35040, "MQTT_CLIPBOARD_PASTE"));
    }
  }
  LONG anchor = 0, anchorRow = 0, width = 0, height = 0;
  // The selected column may be any one under a spanned header; the anchor is the span's first
  // column, from which the lines are counted.
  if (g && c1 > 1 && c1 == c2 && g->GetCellSpan(c1, -1000, &anchor, &anchorRow, &width, &height) != 0 &&
      width > 1) {
    QuoteMenuItem lines = Item(0, "MQTT_MENU_INDICATOR_SHOWHIDE", true);
    int shown = 0;
    for (LONG j = 0; j < width; ++j)
      if (!g->IsColumnHidden(anchor + j)) ++shown;
    for (LONG j = 0; j < width; ++j) {
      QuoteMenuItem line;
      // The id is 50 plus the line's offset from the anchor, so the third line has 52.
      line.id = UINT(50 + j);
      line.text = CellText(anchor + j, -999);
      line.checked = !g->IsColumnHidden(anchor + j);
      // The last line still showing is grayed, so the menu can't hide a whole indicator. With
      // three lines and two hidden, the third is checked and grayed.
      line.grayed = line.checked && shown == 1;
      lines.children.push_back(line);
    }
    items.push_back(lines);
  }
  items.push_back(Item(35014, "MQTT_MENU_DEFAULT_PAGE", true));
  QuoteMenuItem dde = Item(0, "MQTT_MENU_DDE", true);
  dde.children = {Item(35037, "MQTT_MENU_COPY_AS_DDE_LINK"), Item(35038, "MQTT_MENU_COPY_AS_DDE_WITH_HEADER"),
                  Item(35041, "MQTT_MENU_COPY_AS_CLIPBOARD_COPY")};
  items.push_back(dde);
  items.push_back(Item(35015, "MQTT_MENU_SAVE_TEMPLATE", true));
  items.push_back(Item(35017, "MQTT_MENU_APPLY_TEMPLATE"));
  return items;
}

// The page's own handlers come first, then the parent board gets what they left. A non-null
// pHandlerInfo only asks who would handle the command, so such a query must not end an edit.
BOOL CQuoteDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  // A command from the page's menu or its picker button: a code still being
  // edited (the double-clicked one beside the button) takes what was typed
  // first, as the focus going to the menu or button would have it.
  if (nCode == CN_COMMAND && !pHandlerInfo) EndCellEdit();
  if (CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Only ids 35005 to 35031 go on to the board; the clipboard commands from 35037 up stop at the
  // page.
  if (nCode != CN_COMMAND || nID < 35005 || nID > 35031) return FALSE;
  CWnd* board = GetParent();
  return board && board->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CQuoteDlg::OnGridRightButtonUp(LONG x, LONG y) {
  if (!grid.m_hWnd) return;
  LONG column = -1, row = -1;
  grid.Grid()->GetCellFromScreenCoord(&column, &row, x, y);
  // A header press may have switched block selection off for a drag; this puts it back even when
  // no menu follows.
  grid.Grid()->SetSelectBlockOptions(15);
  if (!IsPageReady()) {
    ResetDrag();
    return;
  }
  const std::vector<QuoteMenuItem> items = ContextMenuItems(column, row);
  // A pop-up belongs to the menu it is appended to, which destroys it.
  auto fill = [&](CMenu& menu, const std::vector<QuoteMenuItem>& list, auto& self) -> void {
    for (const QuoteMenuItem& item : list) {
      if (item.separatorBefore) menu.AppendMenu(MF_SEPARATOR);
      const CString text = item.key ? CString(FGetIdMsg(item.key)) : item.text;
      UINT flags = (item.grayed ? MF_GRAYED : 0) | (item.checked ? MF_CHECKED : 0);
      if (!item.children.empty()) {
        CMenu popup;
        popup.CreatePopupMenu();
        // A lambda can't name itself, so it is handed itself as an argument to fill submenus of
        // any depth.
        self(popup, item.children, self);
        menu.AppendMenu(flags | MF_POPUP, UINT_PTR(popup.m_hMenu), text);
        // Without this the local CMenu would destroy the pop-up at the end of its scope, while the
        // parent menu still uses it.
        popup.Detach();
      } else {
        menu.AppendMenu(flags | MF_STRING, item.id, text);
      }
    }
  };
  CMenu menu;
  menu.CreatePopupMenu();
  fill(menu, items, fill);
  CPoint point(x, y);
  // The click comes in the grid's client coordinates, but TrackPopupMenu wants screen ones.
  grid.ClientToScreen(&point);
  menu.TrackPopupMenu(TPM_LEFTBUTTON, point.x, point.y, this);
  menu.DestroyMenu();
}

// The name is kept in three places, the page, its settings and the board's tab, which must change
// together.
void CQuoteDlg::RenamePage(const CString& name) {
  pageFileName = name;
  settings.name = name;
  if (ownerBoard) ownerBoard->RenameCurrentTab(name);
}

void CQuoteDlg::OnSavePageFile() {
  if (!ConfirmPageName(pageFileName)) return;
  // The stored form is replaced only after a successful save, so it keeps standing for what was
  // last written.
  if (SaveQuotePage("PAGE", pageFileName, settings, rows)) storedForm = StoredForm(settings, rows);
  RenamePage(pageFileName);
}

void CQuoteDlg::OnDeletePageFile() { DeleteQuotePage("PAGE", pageFileName); }

// Only the sign of step counts: each call moves the first two fonts by one, within 7 and 72. With
// sizes 72 and 8, a step up leaves the first and makes the second 9. If neither can move, fonts
// and row heights are left alone.
void CQuoteDlg::ChangeTextSize(int step) {
  bool changed = false;
  for (size_t f = 0; f < 2 && f < settings.fonts.size(); ++f) {
    double& size = settings.fonts[f].size;
    if (step > 0 && size < 72) {
      size += 1;
      changed = true;
    } else if (step < 0 && size > 7) {
      size -= 1;
      changed = true;
    }
  }
  if (!changed) return;
  ApplyFonts(1);
  StoreRowHeights();
}

// Sorts each run of symbol rows by itself, so text and empty rows stay in place as dividers. The
// grid does the sorting and the page's rows are then put in the same order. A nonzero single sorts
// by the given column; otherwise the saved keys are used, and only on a ready page set to stay
// sorted. Returns -1 when refused.
int CQuoteDlg::SortGroups(int column, int direction, int single) {
  if (!grid.m_hWnd) return -1;
  if (single) EndCellEdit();
  if (!single && (closing || !settings.sort.keepSorted || !IsPageReady())) return -1;
  const int count = int(rows.size());
  // Each grid row is tagged with its 0-based index in rows; the tags travel with the sort and tell
  // the new order afterwards.
  for (int i = 1; i <= count; ++i) grid.Grid()->SetRowItemData(i, i - 1);
  auto* g = grid.Grid();
  auto invalid = [this](int gridRow) { return rows[size_t(gridRow - 1)].invalidSymbol != 0; };
  int c = 1;
  for (;;) {
    while (c < count && invalid(c)) ++c;
    if (c >= count) break;
    // The group ends before the next text or empty row above the last row,
    // or with the last row.
    int last = c + 1;
    while (last < count && !invalid(last)) ++last;
    // With five rows and a text row at 3, the first pass sorts rows 1 to 2 and the second 4 to 5.
    if (last < count) --last;
    // All eight keys are cleared first, or keys left from an earlier sort would still take part.
    for (SHORT k = 1; k <= 8; ++k) g->SetSortKeyOrder(k, 0);
    if (single) {
      g->SetSortKey(1, column);
      g->SetSortKeyOrder(1, direction);
    } else {
      for (size_t k = 0; k < settings.sort.keys.size() && k < 8; ++k) {
        g->SetSortKey(SHORT(k + 1), FindColumnByKey(settings.sort.keys[k].caption));
        g->SetSortKeyOrder(SHORT(k + 1), settings.sort.keys[k].ascending ? 1 : 2);
      }
    }
    g->Sort(-1, c, -1, last, 0);
    c = last + 1;
  }
  std::vector<QuoteRowInfo> sorted;
  sorted.reserve(rows.size());
  for (int i = 1; i <= count; ++i) {
    const LONG old = g->GetRowItemData(i);
    // A tag outside the range falls back to the row at the same position, so the index stays
    // valid.
    sorted.push_back(rows[size_t(old >= 0 && old < count ? old : i - 1)]);
  }
  for (QuoteRowInfo& row : rows)
    if (row.series) {
      // The series must be unbound from the port before it is deleted, or the port would keep a
      // binding to freed memory.
      if (port) port->UnbindOHLCData(row.series, -1, false);
      delete row.series;
      row.series = nullptr;
    }
  // These rows are copies made before the deletion and still hold the old pointers, so they are
  // cleared before they become the page's rows.
  for (QuoteRowInfo& row : sorted) row.series = nullptr;
  rows = std::move(sorted);
  return 1;
}

LRESULT CQuoteDlg::OnSortGroupMessage(WPARAM column, LPARAM) {
  // Flips between ascending, 1, and descending, 2; any value other than 1 turns to ascending.
  sortOrder = sortOrder == 1 ? 2 : 1;
  SortGroups(int(column), sortOrder, 1);
  return 1;
}
