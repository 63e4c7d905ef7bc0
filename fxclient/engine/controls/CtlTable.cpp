/*
 * Lays out a matrix of cell records, each holding a control and its site in the table's container.
 * The cells of row 0 carry the column widths and hidden flags, those of column 0 the row heights,
 * and LayoutCells turns these into site positions. Loading creates the cells first, then applies
 * the items with layout switched off; later changes of size, span, order or visibility edit the
 * records and lay out again. Positions covered by a span share the control of the span's head, so
 * dropping, painting and hit testing treat them apart from ordinary cells.
 */
#include "CtlTable.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "EngineHelpers.h"
#include "SiteObj.h"
#include "platform/mfc/dc.h"
#include "zb_eng/IUXMngFrame.h"

template <>
const IID& CUXControlImpl<IUXCtlTable>::InterfaceId() {
  return IID_IUXCtlTable;
}

namespace {

using ux::Query;
using ux::Width;
using ux::Height;
using ux::Inside;

}  // namespace

HRESULT CUXCtlTable::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXCtlTable*>(new CUXCtlTable);
  return S_OK;
}

CUXCtlTable::CUXCtlTable() {
  BSTR gdi = SysAllocStringSjis("table");
  put_GDI(gdi);
  SysFreeString(gdi);
}

// The cells go before the event fires, so a handler finds the table already empty.
CUXCtlTable::~CUXCtlTable() {
  DestroyCells();
  Fire(ux::kEventDestroy, {});
}

// ------------------------------------------------------------ the grid ----

CUXCtlTable::st_tbl_cell* CUXCtlTable::At(LONG row, LONG col) const {
  if (row < 0 || col < 0 || row >= static_cast<LONG>(m_ppCells.size())) return nullptr;
  const Row& r = m_ppCells[static_cast<size_t>(row)];
  if (col >= static_cast<LONG>(r.size())) return nullptr;
  return r[static_cast<size_t>(col)].get();
}

const CUXCtlTable::st_tbl_cell* CUXCtlTable::Position(LONG row, LONG col) const { return At(row, col); }

// True for a position inside a span that is not its head. In a block of two by two only the top
// left cell passes as uncovered, so the shared control is painted once.
bool CUXCtlTable::Covered(const st_tbl_cell& cell) {
  return ((cell.nFlags & TCF_INROWSPAN) && !(cell.nFlags & TCF_ROWSPANHEAD)) ||
         ((cell.nFlags & TCF_INCOLSPAN) && !(cell.nFlags & TCF_COLSPANHEAD));
}

IUXControl* CUXCtlTable::ControlAt(LONG row, LONG col) const {
  const st_tbl_cell* cell = At(row, col);
  if (!cell || !cell->pControl) return nullptr;
  if (auto* node = ux::NodeOf(cell->pControl)) return node->Control();
  return nullptr;
}

// A control may be shown by several positions of a span, each with its own reference to control
// and site. The site destroys its child only when no other position shows the control; otherwise
// just this cell's references go. Both pointers end as null, so a second call does nothing.
void CUXCtlTable::DropControl(st_tbl_cell& cell) {
  if (!cell.pControl) return;
  bool shown = false;
  for (const Row& row : m_ppCells)
    for (const auto& other : row) shown = shown || (other.get() != &cell && other && other->pControl == cell.pControl);
  if (!shown && cell.pSite) cell.pSite->DestroyChild();
  if (cell.pSite) cell.pSite->Release();
  cell.pControl->Release();
  cell.pSite = nullptr;
  cell.pControl = nullptr;
}

// Makes a covered position share the head's control. The early return keeps a repeated span from
// dropping a control that is already shared; otherwise the position's own control is dropped
// before the head's pointers are taken, with a reference added to each.
void CUXCtlTable::TakeControl(st_tbl_cell& cell, const st_tbl_cell& head) {
  if (&cell == &head || cell.pControl == head.pControl) return;
  DropControl(cell);
  cell.pControl = head.pControl;
  cell.pSite = head.pSite;
  if (cell.pControl) cell.pControl->AddRef();
  if (cell.pSite) cell.pSite->AddRef();
}

// The cell controls leave with their records: a rebuilt grid shows only
// its own cells.
void CUXCtlTable::DestroyCells() {
  for (Row& row : m_ppCells)
    for (auto& cell : row)
      if (cell) DropControl(*cell);
  m_ppCells.clear();
  m_nRows = m_nCols = 0;
}

// Rebuilds the whole matrix, so contents, spans and sizes of the former cells are lost. The counts
// are stored even when one of them is 0: put_Rows(3) on an empty table makes no cell, and a
// following put_Columns(4) then builds all twelve.
HRESULT CUXCtlTable::CreateTbl(LONG nRow, LONG nCol) {
  DestroyCells();
  m_nRows = nRow;
  m_nCols = nCol;
  if (nRow <= 0 || nCol <= 0) return S_OK;
  const BOOL layout = m_bLayoutOn;
  // LayoutCells returns at once while this is 0, so nothing is laid out over a half-built matrix;
  // the former value comes back at the end.
  m_bLayoutOn = 0;
  m_ppCells.resize(static_cast<size_t>(nRow));
  for (Row& row : m_ppCells) {
    row.resize(static_cast<size_t>(nCol));
    for (auto& cell : row) {
      cell = std::make_unique<st_tbl_cell>();
      char tag[] = "cell";
      IOleObject* control = nullptr;
      // If no control can be made the record stays in the matrix without one, which is why the
      // other methods test pControl and pSite.
      if (ContainerSide()->CreateObjectEx(tag, nullptr, 0, 0, 0, 0, &control) != S_OK || !control) continue;
      cell->pControl = control;
      IOleClientSite* client = nullptr;
      if (control->GetClientSite(&client) == S_OK && client) {
        cell->pSite = Query<IUXSiteObject>(client, IID_IUXSiteObject);
        client->Release();
      }
      if (m_bstrCellGDI.Get())
        if (auto* c = Query<IUXControl>(control, IID_IUXControl)) {
          c->put_GDI(m_bstrCellGDI.Get());
          c->Release();
        }
    }
  }
  m_bLayoutOn = layout;
  return S_OK;
}

// ----------------------------------------------------------- properties ----

HRESULT CUXCtlTable::get_Rows(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_nRows;
  return S_OK;
}

HRESULT CUXCtlTable::put_Rows(LONG value) { return CreateTbl(value < 1 ? 0 : value, m_nCols); }

HRESULT CUXCtlTable::get_Columns(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_nCols;
  return S_OK;
}

HRESULT CUXCtlTable::put_Columns(LONG value) { return CreateTbl(m_nRows, value < 1 ? 0 : value); }

HRESULT CUXCtlTable::get_AutoResize(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_bAutoResize;
  return S_OK;
}

HRESULT CUXCtlTable::put_AutoResize(VARIANT_BOOL value) {
  m_bAutoResize = value;
  return S_OK;
}

// -------------------------------------------------------------- layout ----

POINT CUXCtlTable::OwnScrollOffset() const {
  POINT offset{0, 0};
  if (IUXSiteObject* site = Site()) site->GetScrollOffset(&offset);
  return offset;
}

// A hidden table is not laid out. The stored pinned edge is passed on, so scrolled cells stay cut
// there after the table has moved or changed size.
HRESULT CUXCtlTable::LayoutChildren(const RECT* clip) {
  if (!(state_ & NST_VISIBLE)) return S_OK;
  if (style_ & (NCS_VSCROLL | NCS_HSCROLL | NCS_AUTOVSCROLL | NCS_AUTOHSCROLL)) CalcScrollBar();
  OnRectChanged();
  LayoutCells(clip, m_nFixedExtent);
  return S_OK;
}

void CUXCtlTable::LayoutCells(const RECT* clip, LONG fixedEdge) {
  if (!m_bLayoutOn || m_ppCells.empty()) return;
  const RECT inner = InnerRect();
  // The share of a column or row that has no fixed size, and the pixels
  // left over, which the first such columns or rows take one each.
  struct Unit {
    LONG size = 0, remainder = 0;
  };
  // Inner width 100, four columns, one of them fixed at 30: 70 pixels remain for three columns, so
  // size is 23 and remainder 1, giving 24, 23 and 23. With no space left or no flexible column
  // both values stay 0.
  auto unit = [](LONG space, LONG count, LONG hidden, LONG fixed, LONG fixedSum) {
    Unit u;
    const LONG avail = space - fixedSum, n = count - hidden - fixed;
    if (avail <= 0 || n <= 0) return u;
    u.size = avail / n;
    u.remainder = avail - n * u.size;
    return u;
  };
  LONG hidden = 0, fixed = 0, fixedSum = 0;
  for (LONG c = 0; c < m_nCols; ++c) {
    // Only row 0 is asked about columns, and below only column 0 about rows; flags or sizes set on
    // other cells do not steer the layout.
    const st_tbl_cell& head = *At(0, c);
    if (head.nFlags & TCF_COLHIDDEN) {
      ++hidden;
    } else if (head.nFlags & TCF_FIXWIDTH) {
      ++fixed;
      fixedSum += head.nWidth;
    }
  }
  const Unit column = unit(Width(inner), m_nCols, hidden, fixed, fixedSum);
  hidden = fixed = fixedSum = 0;
  for (LONG r = 0; r < m_nRows; ++r) {
    const st_tbl_cell& head = *At(r, 0);
    if (head.nFlags & TCF_ROWHIDDEN) {
      ++hidden;
    } else if (head.nFlags & TCF_FIXHEIGHT) {
      ++fixed;
      fixedSum += head.nHeight;
    }
  }
  const Unit row = unit(Height(inner), m_nRows, hidden, fixed, fixedSum);

  LONG y = 0, rowRemainder = row.remainder;
  for (LONG r = 0; r < m_nRows; ++r) {
    st_tbl_cell& rowHead = *At(r, 0);
    if (rowHead.nFlags & TCF_ROWHIDDEN) continue;
    LONG bottom = 0;
    if (rowHead.nFlags & TCF_FIXHEIGHT) {
      bottom = y + rowHead.nHeight;
    } else {
      rowHead.nHeight = row.size;
      bottom = y + row.size + (rowRemainder > 0 ? 1 : 0);
      if (rowRemainder > 0) --rowRemainder;
    }
    LONG x = 0, columnRemainder = column.remainder, shown = 0;
    for (LONG c = 0; c < m_nCols; ++c) {
      st_tbl_cell& columnHead = *At(0, c);
      if (columnHead.nFlags & TCF_COLHIDDEN) continue;
      // Counts visible columns only, so a hidden column does not use up one of the pinned places.
      const bool pinned = shown++ < m_nFixedCols;
      LONG right = 0;
      if (columnHead.nFlags & TCF_FIXWIDTH) {
        right = x + columnHead.nWidth;
      } else {
        columnHead.nWidth = column.size;
        right = x + column.size + (columnRemainder > 0 ? 1 : 0);
        if (columnRemainder > 0) --columnRemainder;
      }
      st_tbl_cell& cell = *At(r, c);
      RECT site{};
      if (cell.pSite) cell.pSite->GetSiteRect(&site);
      // A covered position moves the shared control again, from the head's left edge to its own
      // right edge, so the control grows column by column. With widths 50 and 60 the head is
      // placed from 0 to 50, then the covered cell sets it from 0 to 110. The next line does the
      // same for rows with the top edge.
      if ((cell.nFlags & TCF_INCOLSPAN) && !(cell.nFlags & TCF_COLSPANHEAD)) x = site.left - inner.left;
      const LONG top = (cell.nFlags & TCF_INROWSPAN) && !(cell.nFlags & TCF_ROWSPANHEAD) ? site.top - inner.top : y;
      if (cell.pSite) {
        // A scrolled position that starts left of the pinned edge is cut
        // there; the pinned ones keep the table's clip.
        RECT edge{};
        const RECT* cellClip = clip;
        if (clip && fixedEdge != 0 && !pinned && inner.left + x < fixedEdge) {
          edge = *clip;
          edge.left = fixedEdge;
          cellClip = &edge;
        }
        cell.pSite->MoveChild(x, top, right - x, bottom - top, const_cast<RECT*>(cellClip));
      }
      // Set from right, not from x plus a width, because x may just have been moved back to the
      // head of a span.
      x = right;
    }
    y = bottom;
  }
  Repaint();
}

// Widens fixed columns to the extra room their cells ask for and returns how much the table then
// lacks. Hidden columns and those without a fixed width are passed over.
SIZE CUXCtlTable::FitPlacedChildren(SIZE ownGrow) {
  bool changed = false;
  LONG total = 0, designedTotal = 0;
  for (LONG c = 0; c < m_nCols && !m_ppCells.empty(); ++c) {
    st_tbl_cell& head = *At(0, c);
    if (head.nFlags & TCF_COLHIDDEN) continue;
    // A column without a width of its own shares what the fixed ones leave.
    if (!(head.nFlags & TCF_FIXWIDTH)) continue;
    // A cell spanning columns asks none of them alone.
    const auto alone = [&](LONG r) -> CUXSiteObj* {
      const st_tbl_cell& cell = *At(r, c);
      return cell.pSite && !(cell.nFlags & (TCF_INCOLSPAN | TCF_COLSPANHEAD)) ? static_cast<CUXSiteObj*>(cell.pSite)
                                                                               : nullptr;
    };
    LONG extra = 0;
    // With a lead table the additions are copied from its columns instead of being measured, so
    // both tables widen the same columns by the same amount.
    if (fitLead_) {
      if (c < fitLead_->m_nCols && !fitLead_->m_ppCells.empty()) extra = fitLead_->At(0, c)->nFitAdded;
    } else {
      for (LONG r = 0; r < m_nRows; ++r) {
        const CUXSiteObj* site = alone(r);
        ux::ControlNode* node = site ? site->Node() : nullptr;
        if (node && !node->OwnWindow()) extra = std::max(extra, node->FitWant().cx);
      }
    }
    // The addition is kept apart from the designed width, so repeated calls do not add up: a
    // column of 80 asking 12 becomes 92, and if it later asks 5 it becomes 85, not 97.
    const LONG designed = head.nWidth - head.nFitAdded;
    if (extra != head.nFitAdded) {
      head.nWidth = designed + extra;
      head.nFitAdded = extra;
      changed = true;
      // The cells measure their texts against the column's own width.
      for (LONG r = 0; r < m_nRows; ++r)
        if (CUXSiteObj* site = alone(r)) site->fitGrow.cx = extra;
    }
    total += head.nWidth;
    designedTotal += designed;
  }
  if (changed) LayoutCells(nullptr, m_nFixedExtent);
  // Only growth caused by texts is asked for, not an overflow that the designed widths already
  // had. With 200 designed and 230 after fitting, an inner width of 220 and an own growth of 10
  // leave 210 and return 20; an inner width of 150 counts as 200 and returns 30.
  const LONG room = std::max(ux::Width(InnerRect()) - ownGrow.cx, designedTotal);
  return SIZE{std::max<LONG>(0, total - room), 0};
}

HRESULT CUXCtlTable::RecalcLayer() {
  LayoutCells(nullptr, 0);
  return S_OK;
}

// The position comes from the site when there is one; the table's own rectangle is the fallback.
// Only the size and the clip change.
void CUXCtlTable::MoveSelf(LONG width, LONG height, const RECT& clip) {
  POINT pos{rect_.left, rect_.top};
  if (IUXSiteObject* site = Site()) site->GetPos(&pos);
  RECT copy = clip;
  Move(pos.x, pos.y, width, height, &copy);
}

// ------------------------------------------------------------- spans ----

HRESULT CUXCtlTable::Colspan(LONG nRow, LONG nCol, LONG nCnt) {
  if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols || nCol + nCnt - 1 < 0 ||
      nCol + nCnt - 1 >= m_nCols || !At(nRow, nCol))
    return S_OK;
  st_tbl_cell& head = *At(nRow, nCol);
  // A cell already inside a column span keeps its role, so a covered cell does not turn into a
  // second head.
  if (!(head.nFlags & TCF_INCOLSPAN)) head.nFlags |= TCF_INCOLSPAN | TCF_COLSPANHEAD;
  head.nColspan = nCnt;
  LONG rows = 1, start = nRow, marks = TCF_INCOLSPAN;
  if (head.nFlags & TCF_INROWSPAN) {
    start = nRow;
    while (start > 0 && !(At(start, nCol)->nFlags & TCF_ROWSPANHEAD)) --start;
    // A covered position may be given as well as the head, so the count is read from the head
    // found by walking up; the max treats a missing count as one row.
    rows = std::max<LONG>(At(start, nCol)->nRowspan, 1);
    marks |= TCF_INROWSPAN;
  }
  for (LONG r = start; r < std::min(start + rows, m_nRows); ++r)
    for (LONG c = nCol + 1; c <= nCol + nCnt - 1; ++c) {
      st_tbl_cell& cell = *At(r, c);
      cell.nFlags |= marks;
      cell.nColspan = nCnt;
      cell.nRowspan = rows;
      TakeControl(cell, head);
    }
  LayoutCells(nullptr, 0);
  return S_OK;
}

// The counterpart of Colspan: the rows below are covered over the full width of a column span the
// cell belongs to. Three rows starting at row 1 need row 3 to exist, otherwise nothing changes.
HRESULT CUXCtlTable::Rowspan(LONG nRow, LONG nCol, LONG nCnt) {
  if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols || nRow + nCnt - 1 < 0 ||
      nRow + nCnt - 1 >= m_nRows || !At(nRow, nCol))
    return S_OK;
  st_tbl_cell& head = *At(nRow, nCol);
  if (!(head.nFlags & TCF_INROWSPAN)) head.nFlags |= TCF_INROWSPAN | TCF_ROWSPANHEAD;
  head.nRowspan = nCnt;
  LONG cols = 1, start = nCol, marks = TCF_INROWSPAN;
  if (head.nFlags & TCF_INCOLSPAN) {
    while (start > 0 && !(At(nRow, start)->nFlags & TCF_COLSPANHEAD)) --start;
    cols = std::max<LONG>(At(nRow, start)->nColspan, 1);
    marks |= TCF_INCOLSPAN;
  }
  for (LONG r = nRow + 1; r <= nRow + nCnt - 1; ++r)
    for (LONG c = start; c < std::min(start + cols, m_nCols); ++c) {
      st_tbl_cell& cell = *At(r, c);
      cell.nFlags |= marks;
      cell.nColspan = cols;
      cell.nRowspan = nCnt;
      TakeControl(cell, head);
    }
  LayoutCells(nullptr, 0);
  return S_OK;
}

// --------------------------------------------------------------- sizes ----

HRESULT CUXCtlTable::ColumnWidth(LONG nCol, LONG nWidth) {
  if (m_nRows <= 0 || nCol < 0 || nCol >= m_nCols) return S_FALSE;
  st_tbl_cell& head = *At(0, nCol);
  head.nFlags |= TCF_FIXWIDTH;
  head.nWidth = nWidth;
  // The given width counts as the designed one from now on; a leftover addition would be
  // subtracted from it by the next FitPlacedChildren.
  head.nFitAdded = 0;
  RECT r{};
  if (head.pSite) head.pSite->GetSiteRect(&r);
  if (head.nFlags & (TCF_ROWHIDDEN | TCF_COLHIDDEN)) {
    // A hidden column is not laid out, so only its site gets the new size; the column appears with
    // it when shown again.
    if (head.pSite) head.pSite->MoveChild(0, 0, nWidth, Height(r), nullptr);
    return S_OK;
  }
  if (m_bAutoResize && (state_ & NST_CREATED)) {
    const LONG delta = nWidth - Width(r);
    if (delta != 0) {
      RECT clip = rect_;
      clip.right += delta;
      MoveSelf(Width(rect_) + delta, Height(rect_), clip);
    }
  }
  RECT own = rect_;
  LayoutCells(&own, 0);
  return S_OK;
}

// Fixes the height in the cell of column 0. Unlike ColumnWidth it leaves the size of the table
// alone, so rows without a fixed height share what remains.
HRESULT CUXCtlTable::RowHeight(LONG nRow, LONG nHeight) {
  if (nRow < 0 || nRow >= m_nRows || m_nCols <= 0) return S_FALSE;
  st_tbl_cell& head = *At(nRow, 0);
  head.nFlags |= TCF_FIXHEIGHT;
  head.nHeight = nHeight;
  if (head.nFlags & (TCF_ROWHIDDEN | TCF_COLHIDDEN)) {
    RECT r{};
    if (head.pSite) {
      head.pSite->GetSiteRect(&r);
      head.pSite->MoveChild(0, 0, Width(r), nHeight, nullptr);
    }
    return S_OK;
  }
  RECT own = rect_;
  LayoutCells(&own, 0);
  return S_OK;
}

HRESULT CUXCtlTable::GetColumnWidth(LONG nCol, LONG* pWidth) {
  if (m_nRows <= 0 || nCol < 0 || nCol >= m_nCols || !pWidth) return S_FALSE;
  const st_tbl_cell& head = *At(0, nCol);
  if (head.nFlags & TCF_FIXWIDTH) {
    *pWidth = head.nWidth;
    return S_OK;
  }
  // A flexible column is measured at its site, which includes the leftover pixel the layout may
  // have given it; nWidth holds the share without that pixel.
  RECT r{};
  if (head.pSite) head.pSite->GetSiteRect(&r);
  *pWidth = Width(r);
  return S_OK;
}

HRESULT CUXCtlTable::GetRowHeight(LONG nRow, LONG* pHeight) {
  if (nRow < 0 || nRow >= m_nRows || m_nCols <= 0 || !pHeight) return S_FALSE;
  RECT r{};
  if (const st_tbl_cell& head = *At(nRow, 0); head.pSite) head.pSite->GetSiteRect(&r);
  *pHeight = Height(r);
  return S_OK;
}

// ----------------------------------------------------------- positions ----

HRESULT CUXCtlTable::GetCell(LONG nRow, LONG nCol, IUnknown** punk) {
  if (!punk) return E_POINTER;
  *punk = nullptr;
  const st_tbl_cell* cell = At(nRow, nCol);
  if (!cell || !cell->pControl) return S_FALSE;
  return cell->pControl->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(punk));
}

HRESULT CUXCtlTable::ChangeControl(LONG nRow, LONG nCol, BSTR bsCtl) {
  st_tbl_cell* cell = At(nRow, nCol);
  if (!cell || !cell->pControl) return S_FALSE;
  std::string tag = SjisFromBSTR(bsCtl);
  IOleObject* old = cell->pControl;
  // The extra reference keeps the old object alive until the end. Without it the new control could
  // be created at the same address, and the comparison below would match the wrong cells.
  old->AddRef();
  DropControl(*cell);
  IOleObject* made = nullptr;
  // The old control has already been dropped here, so after a failure the position stays without a
  // control.
  if (ContainerSide()->CreateObjectEx(tag.data(), nullptr, 0, 0, 0, 0, &made) != S_OK || !made) {
    old->Release();
    return S_FALSE;
  }
  cell->pControl = made;
  if (m_bstrCellGDI.Get())
    if (auto* c = Query<IUXControl>(made, IID_IUXControl)) {
      c->put_GDI(m_bstrCellGDI.Get());
      c->Release();
    }
  IOleClientSite* client = nullptr;
  HRESULT hr = S_FALSE;
  if (made->GetClientSite(&client) == S_OK && client) {
    hr = client->QueryInterface(IID_IUXSiteObject, reinterpret_cast<void**>(&cell->pSite));
    client->Release();
  }
  // The positions a span head covers show the head's new control.
  for (Row& row : m_ppCells)
    for (auto& other : row)
      if (other && other->pControl == old) {
        other->pControl->Release();
        if (other->pSite) other->pSite->Release();
        other->pControl = nullptr;
        other->pSite = nullptr;
        TakeControl(*other, *cell);
      }
  old->Release();
  return hr;
}

// Hides or shows one row; a row number out of range is ignored with S_OK. With auto-resize the
// table shrinks or grows by the row's height, but only on a real change, so hiding a row twice
// does not shrink the table twice.
HRESULT CUXCtlTable::RowHide(LONG nRow, VARIANT_BOOL bHide) {
  if (m_ppCells.empty() || nRow < 0 || nRow >= m_nRows || m_nCols <= 0) return S_OK;
  const bool hidden = At(nRow, 0)->nFlags & TCF_ROWHIDDEN;
  LONG delta = 0;
  if (m_bAutoResize) {
    RECT r{};
    if (IUXControl* first = ControlAt(nRow, 0)) first->GetCtrlRect(&r);
    if (bHide && !hidden) delta = -Height(r);
    if (!bHide && hidden) delta = Height(r);
  }
  for (LONG c = 0; c < m_nCols; ++c) {
    st_tbl_cell& cell = *At(nRow, c);
    IUXControl* control = ControlAt(nRow, c);
    if (bHide) {
      // The flag goes on every cell of the row, since MoveColumn and SetColumnsInfo may bring
      // another cell to column 0, where the layout looks for it.
      cell.nFlags |= TCF_ROWHIDDEN;
      if (control) control->ShowControl(VARIANT_FALSE);
    } else {
      cell.nFlags &= ~TCF_ROWHIDDEN;
      // A cell can be hidden through its row and through its column, and it appears only when
      // neither flag is left.
      if (control && !(cell.nFlags & TCF_COLHIDDEN)) control->ShowControl(VARIANT_TRUE);
    }
  }
  if (delta == 0) {
    RECT own = rect_;
    LayoutCells(&own, 0);
  } else {
    RECT clip = rect_;
    clip.bottom += delta;
    MoveSelf(Width(rect_), Height(rect_) + delta, clip);
  }
  return S_OK;
}

// Works as RowHide does, along the other axis: the layout reads the flag in row 0, yet each cell
// of the column carries it, and auto-resize changes the table's width.
HRESULT CUXCtlTable::ColumnHide(LONG nCol, VARIANT_BOOL bHide) {
  if (m_ppCells.empty() || m_nRows <= 0 || nCol < 0 || nCol >= m_nCols) return S_OK;
  const bool hidden = At(0, nCol)->nFlags & TCF_COLHIDDEN;
  LONG delta = 0;
  if (m_bAutoResize) {
    RECT r{};
    if (IUXControl* first = ControlAt(0, nCol)) first->GetCtrlRect(&r);
    if (bHide && !hidden) delta = -Width(r);
    if (!bHide && hidden) delta = Width(r);
  }
  for (LONG r = 0; r < m_nRows; ++r) {
    st_tbl_cell& cell = *At(r, nCol);
    IUXControl* control = ControlAt(r, nCol);
    if (bHide) {
      cell.nFlags |= TCF_COLHIDDEN;
      if (control) control->ShowControl(VARIANT_FALSE);
    } else {
      cell.nFlags &= ~TCF_COLHIDDEN;
      if (control && !(cell.nFlags & TCF_ROWHIDDEN)) control->ShowControl(VARIANT_TRUE);
    }
  }
  if (delta == 0) {
    RECT own = rect_;
    LayoutCells(&own, 0);
  } else {
    RECT clip = rect_;
    clip.right += delta;
    MoveSelf(Width(rect_) + delta, Height(rect_), clip);
  }
  return S_OK;
}

// ----------------------------------------------------------- selection ----

void CUXCtlTable::HitTestCell(POINT p, LONG* row, LONG* col) const {
  *row = *col = -1;
  const LONG y = p.y - rect_.top;
  LONG s = 0;
  for (LONG r = 0; r < m_nRows && !m_ppCells.empty(); ++r) {
    const st_tbl_cell& head = *At(r, 0);
    if (head.nFlags & TCF_ROWHIDDEN) continue;
    // Both edges count and the first match wins, so a shared edge belongs to the upper row: with
    // two rows of 20 pixels, y 20 is row 0 and y 21 is row 1.
    if (s <= y && y <= s + head.nHeight) {
      *row = r;
      break;
    }
    s += head.nHeight;
  }
  if (*row < 0) return;
  const LONG origin = rect_.left + OwnScrollOffset().x;
  LONG w0 = 0;
  for (LONG c = 0; c < m_nCols; ++c) {
    const st_tbl_cell& cell = *At(*row, c);
    // Covered columns are skipped because the head's control already spans their area, so a hit
    // there gives the head's column.
    if ((cell.nFlags & TCF_INCOLSPAN) && !(cell.nFlags & TCF_COLSPANHEAD)) continue;
    IUXControl* control = ControlAt(*row, c);
    if (!control || control->IsState(NST_VISIBLE) != S_OK) continue;
    RECT rc{};
    control->GetCtrlRect(&rc);
    // Pinned columns are found by adding up widths from the table's scrolled origin, the others by
    // the rectangle of their own control. Pinned ones come first in the loop and so win where a
    // scrolled column lies beneath them.
    if (c < m_nFixedCols) {
      if (origin + w0 <= p.x && p.x < origin + w0 + Width(rc)) {
        *col = c;
        return;
      }
      w0 += Width(rc);
    } else if (rc.right >= w0 && p.x > w0 && Inside(rc, p)) {
      *col = c;
      return;
    }
  }
}

HRESULT CUXCtlTable::GetSelectPos(LONG* pRow, LONG* pCol) {
  if (pRow) *pRow = m_nSelRow;
  if (pCol) *pCol = m_nSelCol;
  return S_OK;
}

HRESULT CUXCtlTable::QuerySelectPos(POINT ps, LONG* pRow, LONG* pCol) {
  LONG row = -1, col = -1;
  HitTestCell(ps, &row, &col);
  if (pRow) *pRow = row;
  if (pCol) *pCol = col;
  return S_OK;
}

// ------------------------------------------------------------- columns ----

HRESULT CUXCtlTable::RestoreFixedColumn(LONG nFixedCnt, LONG nMovePos, VARIANT_BOOL bUpdateAll) {
  if (!bUpdateAll && (nFixedCnt <= 0 || nFixedCnt > m_nCols)) return S_FALSE;
  m_nFixedExtent = 0;
  m_nFixedCols = nFixedCnt;
  // A full update also visits the columns after the pinned ones, so that a column pinned before
  // gets its offset set back to 0.
  const LONG limit = bUpdateAll ? m_nCols : nFixedCnt;
  LONG sum = 0;
  for (LONG r = 0; r < m_nRows && !m_ppCells.empty(); ++r) {
    LONG count = 0;
    for (LONG c = 0; c < m_nCols && count < limit; ++c) {
      IUXControl* control = ControlAt(r, c);
      if (!control || control->IsState(NST_VISIBLE) != S_OK) continue;
      IUXSiteObject* site = At(r, c)->pSite;
      if (count < nFixedCnt) {
        if (site) site->SetScrollOffset(-nMovePos, 0);
        RECT rc{};
        control->GetCtrlRect(&rc);
        sum += Width(rc);
      } else if (site) {
        site->SetScrollOffset(0, 0);
      }
      ++count;
    }
  }
  m_nFixedExtent = rect_.left + nMovePos + sum;
  RECT own = rect_;
  LayoutCells(&own, m_nFixedExtent);
  return S_OK;
}

// nColBefore is the place in front of which the column lands, and the number of columns means the
// end. From A B C D, moving 0 before 3 gives B C A D, and moving 3 before 1 gives A D B C.
HRESULT CUXCtlTable::MoveColumn(LONG nColTarget, LONG nColBefore) {
  const LONG s = nColTarget, e = nColBefore;
  if (s < 0 || s >= m_nCols || e < 0 || e > m_nCols) return S_FALSE;
  auto offset = [](const st_tbl_cell& cell) {
    POINT p{0, 0};
    if (cell.pSite) cell.pSite->GetScrollOffset(&p);
    return p;
  };
  auto setOffset = [](st_tbl_cell& cell, POINT p) {
    if (cell.pSite) cell.pSite->SetScrollOffset(p.x, p.y);
  };
  for (Row& row : m_ppCells) {
    auto at = [&row](LONG i) -> std::unique_ptr<st_tbl_cell>& { return row[static_cast<size_t>(i)]; };
    // A scroll offset belongs to a place, pinned or scrolled, and not to the column that moves.
    // The offsets are therefore read before any cell is moved and then handed to the cells that
    // arrive.
    const POINT movedOffset = offset(*at(s));
    if (s < e) {
      const POINT last = offset(*at(e - 1));
      std::unique_ptr<st_tbl_cell> moved = std::move(at(s));
      for (LONG i = s + 1; i <= e - 1; ++i) {
        at(i - 1) = std::move(at(i));
        // A place this far left being pinned means that the moved column started from a pinned
        // place too, so its old offset fits the cell that slides in.
        if (i - 1 < m_nFixedCols) setOffset(*at(i - 1), movedOffset);
      }
      at(e - 1) = std::move(moved);
      setOffset(*at(e - 1), last);
    } else {
      const POINT first = offset(*at(e));
      std::unique_ptr<st_tbl_cell> moved = std::move(at(s));
      for (LONG i = s - 1; i >= e; --i) {
        at(i + 1) = std::move(at(i));
        // Here the cells slide right. One that lands past the pinned places takes the offset of
        // the moved column, which came from the scrolled part.
        if (i + 1 >= m_nFixedCols) setOffset(*at(i + 1), movedOffset);
      }
      at(e) = std::move(moved);
      setOffset(*at(e), first);
    }
  }
  LayoutCells(nullptr, 0);
  return S_OK;
}

// A column array names every column once: a record of another table or a
// damaged saved layout changes nothing.
bool CUXCtlTable::ValidColumnArray(LONG count, const st_grid_column* columns) const {
  if (!columns || count != m_nCols) return false;
  std::vector<bool> seen(static_cast<size_t>(std::max<LONG>(count, 0)), false);
  for (LONG j = 0; j < count; ++j) {
    const LONG index = columns[j].loadIndex;
    if (index < 0 || index >= count || seen[static_cast<size_t>(index)]) return false;
    seen[static_cast<size_t>(index)] = true;
  }
  return true;
}

// Place j receives the cell with loadIndex j names: 2,0,1 turns A B C into C A B. The cells must
// stand in load order before the call, as a second call would reorder the result of the first.
// Nothing is laid out here, so the caller does that afterwards.
HRESULT CUXCtlTable::SetColumnsInfo(LONG nColumnCnt, const st_grid_column* pColArr) {
  if (!ValidColumnArray(nColumnCnt, pColArr)) return S_FALSE;
  for (Row& row : m_ppCells) {
    Row old = std::move(row);
    row.resize(old.size());
    for (LONG j = 0; j < nColumnCnt; ++j)
      row[static_cast<size_t>(j)] = std::move(old[static_cast<size_t>(pColArr[j].loadIndex)]);
  }
  return S_OK;
}

// The inverse of SetColumnsInfo: given the same array it takes C A B back to A B C, again without
// a layout.
HRESULT CUXCtlTable::ResetColumnsInfo(LONG nColumnCnt, const st_grid_column* pColArr) {
  if (!ValidColumnArray(nColumnCnt, pColArr)) return S_FALSE;
  for (Row& row : m_ppCells) {
    Row old = std::move(row);
    row.resize(old.size());
    for (LONG j = 0; j < nColumnCnt; ++j)
      row[static_cast<size_t>(pColArr[j].loadIndex)] = std::move(old[static_cast<size_t>(j)]);
  }
  return S_OK;
}

// ------------------------------------------------------------- loading ----

HRESULT CUXCtlTable::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (CUXControlImpl<IUXCtlTable>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  if (!pszKey) return S_FALSE;
  const std::string key = pszKey;
  const char* value = pszVal ? pszVal : "";
  // The row and column counts are only remembered here; the cells are made in OnLoadComplete, once
  // the attributes have been read.
  if (platform::SameNameIgnoringCase(key, "row")) return m_nLoadRows = std::atoi(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "col")) return m_nLoadCols = std::atoi(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "cell-gdi")) {
    BSTR wide = SysAllocStringSjis(value);
    m_bstrCellGDI.Set(wide);
    SysFreeString(wide);
    return S_OK;
  }
  if (platform::SameNameIgnoringCase(key, "auto-resize")) {
    m_bAutoResize = platform::SameNameIgnoringCase(value, "true") ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  return S_FALSE;
}

HRESULT CUXCtlTable::OnLoadComplete(CComNode* element) {
  // Spans and sizes of the items call LayoutCells each time, which returns at once while this is
  // 0. The first real layout follows later, for a visible table in OnCreate.
  m_bLayoutOn = 0;
  CreateTbl(m_nLoadRows, m_nLoadCols);
  if (element)
    for (CComNode* child = element->getChildNode(); child; child = child->getNextNode()) LoadTblItem(child);
  m_bLayoutOn = 1;
  return S_OK;
}

void CUXCtlTable::LoadTblItem(CComNode* item) {
  if (item->getTagName().compNoCase("item") != 0) return;
  auto param = [item](const char* key) { return ux::AttributeValue(item->getParam(key)()); };
  const std::string position = param("cell");
  const size_t comma = position.find(',');
  // A position reads "row,column" from 0, so "1,2" is the third cell of the second row. Without a
  // comma, or with nothing before it, the item is skipped.
  if (comma == std::string::npos || comma == 0) return;
  const LONG row = std::atoi(position.substr(0, comma).c_str());
  const LONG col = std::atoi(position.substr(comma + 1).c_str());
  if (!At(row, col) || !At(row, col)->pControl) return;
  if (const std::string tag = param("control"); !tag.empty()) {
    BSTR wide = SysAllocStringSjis(tag);
    // The control is exchanged before the item is loaded, so the attributes reach the new control
    // and not the one being dropped.
    const HRESULT hr = ChangeControl(row, col, wide);
    SysFreeString(wide);
    if (hr != S_OK) {
      LogError("control change fail. (%s)", tag.c_str());
      return;
    }
  }
  IUXControl* control = ControlAt(row, col);
  if (!control) return;
  control->LoadXml(item, 1);
  if (const std::string name = param("name"); !name.empty() && At(row, col)->pSite) {
    BSTR wide = SysAllocStringSjis(name);
    At(row, col)->pSite->put_Name(wide);
    SysFreeString(wide);
  }
  // A missing or zero count means no span. ColumnWidth and RowHeight below act on the whole column
  // or row, so when several items give a size for the same one, the last counts.
  if (const LONG colspan = std::atoi(param("colspan").c_str())) Colspan(row, col, colspan);
  if (const LONG rowspan = std::atoi(param("rowspan").c_str())) Rowspan(row, col, rowspan);
  if (const std::string width = param("width"); !width.empty()) ColumnWidth(col, std::atoi(width.c_str()));
  if (const std::string height = param("height"); !height.empty()) RowHeight(row, std::atoi(height.c_str()));
  if (!item->getChildNode()) return;
  auto* inner = Query<IUXContainer>(control, IID_IUXContainer);
  if (!inner) return;
  if (IUXMngFrame* frames = ux::FrameManager()) {
    frames->LoadLibEx(item->getChildNode(), inner, nullptr, nullptr);
    frames->Release();
  }
  inner->Release();
}

// "table[row,col]": the control at that position.
HRESULT CUXCtlTable::SubQuery(BSTR bsName, IUnknown** ppunk) {
  if (!ppunk) return S_FALSE;
  *ppunk = nullptr;
  std::string text = SjisFromBSTR(bsName);
  // Only the part after the opening bracket is expected: "1,2]" finds row 1, column 2. A further
  // comma ends the column number, and what follows it is ignored.
  if (text.empty() || text.back() != ']') return S_FALSE;
  text.pop_back();
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return S_FALSE;
  const std::string rest = text.substr(comma + 1);
  const LONG row = std::atoi(text.substr(0, comma).c_str());
  const LONG col = std::atoi(rest.substr(0, rest.find(',')).c_str());
  return GetCell(row, col, ppunk);
}

// A second call is refused with S_FALSE. The cells get their places before the common creation
// runs.
HRESULT CUXCtlTable::OnCreate() {
  if (state_ & NST_CREATED) return S_FALSE;
  LayoutChildren(nullptr);
  return CUXControlImpl<IUXCtlTable>::OnCreate();
}

// -------------------------------------------------------------- drawing ----

void CUXCtlTable::DrawTree(HDC dc) {
  if (!(state_ & NST_VISIBLE)) return;
  CDC* cdc = CDC::FromHandle(dc);
  const RECT bounds = HostRect();
  if (!cdc->RectVisible(&bounds)) return;
  const int outer = cdc->SaveDC();
  cdc->IntersectClipRect(&bounds);
  if (!DrawnByPreviewHandler(dc, bounds)) DrawSelf(dc, bounds);
  const RECT inner = InnerRect();
  cdc->IntersectClipRect(&inner);
  // Each position within the clip its layout gave it.
  auto draw = [&](LONG r, LONG c) {
    const st_tbl_cell* cell = At(r, c);
    if (!cell || !cell->pControl || Covered(*cell)) return;
    ux::ControlNode* node = ux::NodeOf(cell->pControl);
    if (!node) return;
    RECT clip = node->HostRect();
    // A windowless cell outside what is being painted draws nothing: a row
    // repainted for one changed price skips its other cells here.
    if (!node->OwnWindow() && !cdc->RectVisible(&clip)) return;
    if (auto* site = Query<IOleInPlaceSite>(cell->pSite, IID_IOleInPlaceSite)) {
      RECT pos{};
      site->GetWindowContext(nullptr, nullptr, &pos, &clip, nullptr);
      site->Release();
    }
    // Saved for each cell, since IntersectClipRect can only narrow the region and the next cell
    // would otherwise be cut to this one.
    const int saved = cdc->SaveDC();
    cdc->IntersectClipRect(&clip);
    node->DrawTree(dc);
    cdc->RestoreDC(saved);
  };
  // The scrolled columns first, the pinned ones over them.
  const LONG pinned = std::clamp<LONG>(m_nFixedCols, 0, std::max<LONG>(m_nCols, 0));
  for (LONG r = m_nRows - 1; r >= 0; --r)
    for (LONG c = m_nCols - 1; c >= pinned; --c) draw(r, c);
  for (LONG r = m_nRows - 1; r >= 0; --r)
    for (LONG c = pinned - 1; c >= 0; --c) draw(r, c);
  cdc->RestoreDC(outer);
}

// ---------------------------------------------------------------- mouse ----

LRESULT CUXCtlTable::OnMouseMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Tells ProcessWindowlessMessage that the message came through to the table's own mouse handling
  // instead of ending in a cell.
  m_bOwnMouse = true;
  return CUXControlImpl<IUXCtlTable>::OnMouseMessage(hwnd, msg, wParam, lParam);
}

// Lets the common handling run first, then fires the table's mouse events itself for messages that
// did not reach OnMouseMessage. A press taken by a cell thus still counts as one on the table, and
// no event is fired here for a message the table handled itself.
bool CUXCtlTable::ProcessWindowlessMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!(state_ & NST_VISIBLE)) return CUXControlImpl<IUXCtlTable>::ProcessWindowlessMessage(hwnd, msg, wParam, lParam, result);
  AddRef();  // a click handler may close the screen
  m_bOwnMouse = false;
  const bool taken = CUXControlImpl<IUXCtlTable>::ProcessWindowlessMessage(hwnd, msg, wParam, lParam, result);
  // Copied and cleared right after the call, before the events below can run a handler that sends
  // further messages.
  const bool fired = m_bOwnMouse;
  m_bOwnMouse = false;
  const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  const intptr_t shift = ux::ShiftMask();
  struct Event {
    UINT msg;
    DISPID dispid;
    intptr_t button;
  };
  static constexpr Event kEvents[] = {{WM_LBUTTONDOWN, ux::kEventLBtnDown, 1}, {WM_LBUTTONUP, ux::kEventLBtnUp, 1},
                                      {WM_LBUTTONDBLCLK, ux::kEventDblClick, 1}, {WM_RBUTTONDOWN, ux::kEventRBtnDown, 2},
                                      {WM_RBUTTONUP, ux::kEventRBtnUp, 2},       {WM_RBUTTONDBLCLK, ux::kEventDblClick, 2}};
  // The pressed cell is stored before the event below fires, so its handler can read the position
  // with GetSelectPos. A press beside the cells stores -1.
  if (msg == WM_LBUTTONDOWN) HitTestCell(p, &m_nSelRow, &m_nSelCol);
  for (const Event& e : kEvents)
    if (e.msg == msg && !fired) Fire(e.dispid, {e.button, shift, p.x, p.y});
  if (msg == WM_MOUSEWHEEL && !fired)
    Fire(ux::kEventMouseWheel, {static_cast<SHORT>(HIWORD(wParam)) / 120, static_cast<intptr_t>(LOWORD(wParam)), p.x, p.y});
  // Must come last, as it may drop the final reference; after it only the local result is used.
  Release();
  return taken;
}
