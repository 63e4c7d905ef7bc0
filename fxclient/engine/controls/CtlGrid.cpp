/*
 * Shows a record set as a scrolling list built from one header table and just enough row tables to
 * fill the visible height. Loading keeps the body element as a template, creation subscribes to
 * the record set, and each layout pass adds or removes row tables, pairing each with a virtual
 * record. Scrolling moves no tables through the list: the same virtual records are attached to
 * other buffers. Row numbers in the selection and in hit tests count the header, when there is
 * one, as row 0, while TopRow counts records from 0. Column order, widths and visibility live in
 * m_arrColumns, whose index is the current position, and the bits 1, 2 and 4 of
 * m_ColInfoHead.changed tell which of widths, order and visibility differ from the screen file.
 */
#include "CtlGrid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ControlServices.h"
#include "CtlTable.h"
#include "DataObjects.h"
#include "EngineHelpers.h"
#include "EngineResources.h"
#include "MngGDI.h"
#include "platform/mfc/alphablend.h"
#include "platform/mfc/dc.h"
#include "SiteObj.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"

template <>
const IID& CUXControlImpl<IUXCtlGrid>::InterfaceId() {
  return IID_IUXCtlGrid;
}

namespace {

using ux::Query;
using ux::Width;
using ux::Height;
using ux::Inside;

// The setter comes as a member pointer, so one helper serves Text and GDI alike. The BSTR lives
// just for the call and is freed right after it, which suits setters that keep the text and not
// the pointer.
void PutText(IUXControl* control, HRESULT (IUXControl::*put)(BSTR), const std::string& text) {
  BSTR wide = SysAllocStringSjis(text);
  (control->*put)(wide);
  SysFreeString(wide);
}

std::string TextOf(IUXControl* control) {
  BSTR text = nullptr;
  control->get_Text(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

bool IsTrue(const char* value) { return platform::SameNameIgnoringCase(value ? value : "", "true"); }

// The engine control at a table position; null when there is none.
IUXControl* CellAt(IUXCtlTable* table, LONG row, LONG col) {
  IUnknown* cell = nullptr;
  if (!table || table->GetCell(row, col, &cell) != S_OK || !cell) return nullptr;
  ux::ControlNode* node = ux::NodeOf(cell);
  // The result carries no reference: the one from GetCell is given back here. Callers must not
  // release the control, nor keep it beyond the life of its table.
  cell->Release();
  return node ? node->Control() : nullptr;
}

// A null table counts as zero rows, so loops over a header that may not exist need no test of
// their own.
LONG Rows(IUXCtlTable* table) {
  LONG n = 0;
  if (table) table->get_Rows(&n);
  return n;
}

LONG Cols(IUXCtlTable* table) {
  LONG n = 0;
  if (table) table->get_Columns(&n);
  return n;
}

void SetCursorById(int id) {
  // Id 0 stands for the standard arrow. When no cursor can be loaded, the one now showing stays.
  if (HCURSOR cursor = id ? ux::EngineCursor(id) : LoadCursor(nullptr, IDC_ARROW)) ::SetCursor(cursor);
}

}  // namespace

HRESULT CUXCtlGrid::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXCtlGrid*>(new CUXCtlGrid);
  return S_OK;
}

CUXCtlGrid::CUXCtlGrid() {
  margins_ = RECT{1, 1, 1, 1};
  PutText(this, &IUXControl::put_GDI, "grid");
}

// The grid is emptied before the destroy event, so a handler of that event finds no tables,
// records or record set in it.
CUXCtlGrid::~CUXCtlGrid() {
  ResetGrid();
  Fire(ux::kEventDestroy, {});
}

void CUXCtlGrid::ResetGrid() {
  if (m_pRecordset) {
    // The record set holds a pointer to m_consumer, a member of this grid. It has to be
    // unsubscribed while the grid still exists, or a later notice would go to freed memory.
    if (auto* provider = Query<IUXDataProvider>(m_pRecordset, IID_IUXDataProvider)) {
      provider->RemoveConsumer(&m_consumer);
      provider->Release();
    }
    // The pointer is simply cleared and not released, because OnCreate kept no reference on the
    // record set.
    m_pRecordset = nullptr;
  }
  // The records first: their fields hold the row tables' cells.
  for (IUXDataRecord* record : m_arrVirRecords)
    if (record) record->Release();
  m_arrVirRecords.clear();
  for (IUXCtlTable* table : m_arrRowTables) table->Release();
  m_arrRowTables.clear();
  if (m_pHeaderTbl) m_pHeaderTbl->Release();
  m_pHeaderTbl = nullptr;
  if (m_pColumnMenu) m_pColumnMenu->Release();
  m_pColumnMenu = nullptr;
  delete m_pBodyTemplate;
  m_pBodyTemplate = nullptr;
  m_nFixedCount = m_nRowHeight = m_nRowWidth = m_nHeaderHeight = 0;
}

HRESULT CUXCtlGrid::QueryInterface(const IID& iid, void** object) {
  // The data consumer is a member object of its own, the same one OnCreate registers with the
  // provider, so this interface is answered here and not by the base class.
  if (iid == IID_IUXDataConsumer && object) {
    *object = static_cast<IUXDataConsumer*>(&m_consumer);
    return S_OK;
  }
  return CUXControlImpl<IUXCtlGrid>::QueryInterface(iid, object);
}

// ------------------------------------------------------------ loading ----

HRESULT CUXCtlGrid::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  // A key the base class takes ends here with S_FALSE, although it was used. S_OK therefore means
  // that one of the grid's own keys below matched.
  if (CUXControlImpl<IUXCtlGrid>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  if (!pszKey) return S_FALSE;
  const std::string key = pszKey;
  const char* value = pszVal ? pszVal : "";
  if (platform::SameNameIgnoringCase(key, "recordset")) {
    BSTR wide = SysAllocStringSjis(value);
    m_bstrRecordset.Set(wide);
    SysFreeString(wide);
    return S_OK;
  }
  // Text that is no number reads as 0 and a negative count is raised to 0: "2" pins two columns,
  // "-3" and "abc" pin none. The comma expression assigns first and then returns S_OK.
  if (platform::SameNameIgnoringCase(key, "fix-col")) return m_nFixedCount = std::max(0, std::atoi(value)), S_OK;
  if (platform::SameNameIgnoringCase(key, "select-single")) return m_bSelectSingle = IsTrue(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "select-multi")) return m_bSelectMulti = IsTrue(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "column-resize")) return m_bColumnResize = IsTrue(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "column-order")) return m_bColumnOrder = IsTrue(value), S_OK;
  if (platform::SameNameIgnoringCase(key, "column-menu")) return m_bColumnMenu = IsTrue(value), S_OK;
  return S_FALSE;
}

// Creates a table as a child of the grid and returns it with one reference, which the caller owns.
// That reference comes from the query, and the one on the created object is released here. Null
// means the table could not be made, and callers have to go on without it.
IUXCtlTable* CUXCtlGrid::MakeTable(LONG left, LONG top, LONG width, LONG height) {
  char tag[] = "table";
  IOleObject* made = nullptr;
  if (ContainerSide()->CreateObjectEx(tag, nullptr, left, top, width, height, &made) != S_OK || !made) return nullptr;
  auto* table = Query<IUXCtlTable>(made, IID_IUXCtlTable);
  made->Release();
  // The rows' columns stay under the header's, as wide as fitting the
  // header's texts made them.
  if (auto* row = dynamic_cast<CUXCtlTable*>(table); row && m_pHeaderTbl)
    row->FollowColumnFit(dynamic_cast<CUXCtlTable*>(m_pHeaderTbl));
  return table;
}

HRESULT CUXCtlGrid::OnLoadComplete(CComNode* element) {
  // The count from the screen file is kept apart because the reset item of the column menu returns
  // to it, whatever the user or a saved layout has set since.
  m_nFixedCountDefault = m_nFixedCount;
  if (!element) return S_OK;
  CComNode* body = nullptr;
  for (CComNode* child = element->getChildNode(); child; child = child->getNextNode()) {
    const LONG width = std::atoi(child->getParam("width")()), height = std::atoi(child->getParam("height")());
    // Once a header table exists, further head elements are passed over. Of several body elements
    // the last one wins, together with its width and height.
    if (child->getTagName().compNoCase("head") == 0 && !m_pHeaderTbl) {
      m_pHeaderTbl = MakeTable(0, 0, width, height);
      if (m_pHeaderTbl) {
        m_pHeaderTbl->LoadXml(child, 1);
        m_nHeaderHeight = height;
      }
    } else if (child->getTagName().compNoCase("body") == 0) {
      body = child;
      m_nRowWidth = width;
      m_nRowHeight = height;
    }
  }
  if (!body) return S_OK;
  // The row template leaves the screen's tree (so the screen does not load
  // it as controls); what followed it goes at once. The reader links a
  // node only to its first child and its next sibling, so the element
  // before the template is found from the first child: the elements before
  // it (the header) stay in the tree, which frees them with the screen.
  CComNode* before = nullptr;
  for (CComNode* child = element->getChildNode(); child && child != body; child = child->getNextNode())
    before = child;
  if (before)
    before->setNextNode(nullptr);
  else
    element->setChildNode(nullptr);
  // Both directions of the link are cut before anything is deleted: the template must not be
  // reachable from the nodes freed here, nor may it still point at them.
  CComNode* rest = body->getNextNode();
  body->setNextNode(nullptr);
  body->setPrevNode(nullptr);
  body->setParentNode(nullptr);
  if (rest) {
    rest->setPrevNode(nullptr);
    delete rest;
  }
  // From here on the grid owns the template, no longer the screen's tree. It is freed by ResetGrid
  // or by a later load that brings another body.
  delete m_pBodyTemplate;
  m_pBodyTemplate = body;
  return S_OK;
}

// ----------------------------------------------------------- creation ----

HRESULT CUXCtlGrid::OnCreate() {
  // The created flag makes a second call harmless: without it the grid would subscribe to the
  // record set twice and fire the create event again.
  if (state_ & NST_CREATED) return S_FALSE;
  if (m_bstrRecordset.Get() && SysStringLen(m_bstrRecordset.Get()) > 0) {
    IUnknown* found = nullptr;
    if (GetCtrl(m_bstrRecordset.Get(), &found) == S_OK && found) {
      if (auto* set = Query<IUXDataRecordset>(found, IID_IUXDataRecordset)) {
        m_pRecordset = set;
        // m_pRecordset stays as a borrowed pointer without a reference. Consumer::SetProvider sets
        // it to null when the provider goes away, so code here tests it before each use.
        set->Release();
        if (auto* provider = Query<IUXDataProvider>(set, IID_IUXDataProvider)) {
          provider->AddConsumer(&m_consumer);
          provider->Release();
        }
      }
      found->Release();
    }
    // A missing record set is logged but does not stop the creation: header and rows are still
    // built, and the rows stay without virtual records.
    if (!m_pRecordset) LogError("not found recordset. (%s)", m_bstrRecordset.Sjis().c_str());
  }
  if (m_pHeaderTbl) {
    m_pHeaderTbl->put_AutoResize(VARIANT_TRUE);
    // The list is filled at this point when OnContentStep has restored a saved layout. Order comes
    // before visibility because the index i is a position in the saved order: if the column loaded
    // third was saved first, i = 0 means that column only once the header has been rearranged.
    if (!m_arrColumns.empty()) {
      const LONG count = static_cast<LONG>(m_arrColumns.size());
      m_pHeaderTbl->RecalcLayer();
      if (m_ColInfoHead.changed & 2) m_pHeaderTbl->SetColumnsInfo(count, m_arrColumns.data());
      if (m_ColInfoHead.changed & 4)
        for (LONG i = 0; i < count; ++i)
          if (!m_arrColumns[static_cast<size_t>(i)].visible) m_pHeaderTbl->ColumnHide(i, VARIANT_TRUE);
      // Unlike order and visibility, widths are set after the header's own OnCreate. A position
      // without a header cell is skipped.
      if (m_ColInfoHead.changed & 1) {
        m_pHeaderTbl->OnCreate();
        for (LONG i = 0; i < count; ++i)
          if (CellAt(m_pHeaderTbl, 0, i)) m_pHeaderTbl->ColumnWidth(i, m_arrColumns[static_cast<size_t>(i)].width);
      }
    }
  }
  UpdateGDIState();
  // LayoutChildren makes row tables only when this flag is set, so it has to be set before the
  // rectangle change that starts the layout.
  Modify_State(0, NST_CREATED);
  if (m_pHeaderTbl) m_pHeaderTbl->OnCreate();
  ContainerSide()->OnChangeRect(nullptr);
  if (m_pHeaderTbl && m_nFixedCount > 0) m_pHeaderTbl->RestoreFixedColumn(m_nFixedCount, m_nHScrollPos, VARIANT_TRUE);
  Fire(ux::kEventCreate, {});
  return S_OK;
}

// The row template loaded into a new table, its cells bound to the fields
// of a virtual record over the record the table shows, and the saved
// column layout applied to it.
void CUXCtlGrid::BuildRowTable(IUXCtlTable* table) {
  table->LoadXml(m_pBodyTemplate, 1);
  IUXDataRecord* record = nullptr;
  if (m_pRecordset) {
    // Each row table gets its own virtual record, which takes over the fields of the record set
    // and is later pointed at the bytes of whichever record the row shows.
    record = ux::NewVirtualRecord();
    record->CopyRecord(m_pRecordset);
    for (LONG r = 0; r < Rows(table); ++r)
      for (LONG c = 0; c < Cols(table); ++c) {
        IUXControl* cell = CellAt(table, r, c);
        if (!cell) continue;
        BSTR idx = nullptr;
        cell->get_DataIdx(&idx);
        const std::string text = SjisFromBSTR(idx);
        SysFreeString(idx);
        // A cell may name several fields, separated by semicolons. For "3;7" the first turn takes
        // "3" and sets at to 2, the second takes "7" and sets at to 4, past the length of 3, which
        // ends the loop. Empty, non-numeric and negative parts are skipped.
        for (size_t at = 0; at <= text.size() && !text.empty();) {
          // find gives npos when no semicolon is left, and min turns that into the end of the
          // text, so the last field needs no separator after it.
          const size_t end = std::min(text.find(';', at), text.size());
          const std::string token = text.substr(at, end - at);
          at = end + 1;
          if (token.empty() || (token[0] != '-' && (token[0] < '0' || token[0] > '9'))) continue;
          const LONG field = std::atoi(token.c_str());
          if (field < 0) continue;
          IUXDataBasis* format = nullptr;
          if (record->GetFormat(field, &format) != S_OK || !format) continue;
          auto* provider = Query<IUXDataProvider>(format, IID_IUXDataProvider);
          auto* consumer = Query<IUXDataConsumer>(cell, IID_IUXDataConsumer);
          // The cell is subscribed to the field, so data pushed into the virtual record reaches
          // it. The references taken for this are given back at once, whether or not both sides
          // were found.
          if (provider && consumer) provider->AddConsumer(consumer);
          if (consumer) consumer->Release();
          if (provider) provider->Release();
          format->Release();
        }
      }
  }
  // A null record is stored too, when there is no record set. Entry i of m_arrVirRecords must
  // belong to entry i of m_arrRowTables, since AttachRow uses one index for both.
  m_arrVirRecords.push_back(record);
  // AttachRow looks the table up by the same index, so LayoutChildren must have appended it to
  // m_arrRowTables before calling this method.
  if (record) AttachRow(m_arrVirRecords.size() - 1, TopRow(), 1);
  table->put_AutoResize(VARIANT_TRUE);
  table->OnCreate();
  const LONG count = static_cast<LONG>(m_arrColumns.size());
  if (m_bColumnOrder && (m_ColInfoHead.changed & 2) && count > 0) {
    table->SetColumnsInfo(count, m_arrColumns.data());
    if (!(m_ColInfoHead.changed & (1 | 4))) table->RecalcLayer();
  }
  // A row made while the list is scrolled sideways starts at the current offset. Without this its
  // columns would not stand under those of the header.
  if (ux::ControlNode* node = ux::NodeOf(table); node && node->Site()) node->Site()->SetScrollOffset(m_nHScrollPos, 0);
  if (m_nFixedCount > 0) table->RestoreFixedColumn(m_nFixedCount, m_nHScrollPos, VARIANT_FALSE);
  if (m_bColumnMenu && m_pHeaderTbl && (m_ColInfoHead.changed & 4))
    for (LONG i = 0; i < count; ++i)
      if (!m_arrColumns[static_cast<size_t>(i)].visible) table->ColumnHide(i, VARIANT_TRUE);
  // The widths are read from the header's last row as it is laid out now, not from m_arrColumns,
  // so a new row matches what the user sees.
  if (m_bColumnResize && m_pHeaderTbl && (m_ColInfoHead.changed & 1)) {
    const LONG last = Rows(m_pHeaderTbl) - 1;
    for (LONG i = 0; i < Cols(m_pHeaderTbl); ++i)
      if (IUXControl* cell = CellAt(m_pHeaderTbl, last, i)) {
        RECT r{};
        cell->GetCtrlRect(&r);
        table->ColumnWidth(i, Width(r));
      }
  }
}

void CUXCtlGrid::RemoveTable(IUXCtlTable* table) {
  // The table is told first, then its site destroys it as a child, and the grid's own reference
  // goes last, because both earlier steps still use the pointer.
  table->OnSysNotify(102, 0, 0);
  if (ux::ControlNode* node = ux::NodeOf(table); node && node->Site()) node->Site()->DestroyChild();
  table->Release();
}

// ------------------------------------------------------------- layout ----

HRESULT CUXCtlGrid::LayoutChildren(const RECT* clip) {
  // Making tables and setting scroll bars can lead back here, so m_bLayingOut turns away a nested
  // pass. RefreshBar tests the same flag, which is why it is cleared before the call at the end.
  if (!(state_ & NST_VISIBLE) || m_bLayingOut) return S_OK;
  m_bLayingOut = true;
  OnRectChanged();
  CalcScrollBars();
  RECT inner = InnerRect();
  if ((state_ & NST_CREATED) && m_nRowHeight > 0 && Width(inner) > 0 && Height(inner) > 0) {
    const double height = static_cast<double>(Height(inner) - m_nHeaderHeight);
    // A partly visible row counts as a whole one. With 95 pixels under the header and rows of 20,
    // 4.75 + 0.99 gives 5 after truncation, while exactly 100 pixels also give 5 and not 6. The
    // tables that already exist are subtracted, so a negative result is the number to remove.
    LONG needed = static_cast<LONG>(height / m_nRowHeight + 0.99) - static_cast<LONG>(m_arrRowTables.size());
    LONG top = m_nHeaderHeight + static_cast<LONG>(m_arrRowTables.size()) * m_nRowHeight;
    for (; needed > 0; --needed) {
      IUXCtlTable* table = MakeTable(0, top, m_nRowWidth, m_nRowHeight);
      if (!table) continue;  // the next one goes where this one would have
      m_arrRowTables.push_back(table);
      BuildRowTable(table);
      top += m_nRowHeight;
    }
    // Surplus rows go from the bottom, so the remaining ones keep their index and their record.
    // The test for an empty list ends the loop when the grid has become lower than its header.
    for (; needed < 0 && !m_arrRowTables.empty(); ++needed) {
      IUXCtlTable* table = m_arrRowTables.back();
      m_arrRowTables.pop_back();
      RemoveTable(table);
      if (m_arrVirRecords.size() > m_arrRowTables.size()) {
        // The virtual record goes together with its table, which keeps both lists the same length.
        if (IUXDataRecord* record = m_arrVirRecords.back()) record->Release();
        m_arrVirRecords.pop_back();
      }
    }
  }
  RECT childClip = clip ? RECT{std::max(inner.left, clip->left), std::max(inner.top, clip->top),
                               std::min(inner.right, clip->right), std::min(inner.bottom, clip->bottom)}
                        : inner;
  // The loop walks a copy of the list, so a site that comes or goes during Relayout does not
  // invalidate it.
  const std::vector<IUXSiteObject*> sites = Hosting().sites;
  for (IUXSiteObject* site : sites) site->Relayout(&inner, &childClip);
  m_bLayingOut = false;
  RefreshBar();
  return S_OK;
}

void CUXCtlGrid::RefreshBar() {
  if (m_bLayingOut) return;
  // The count the bars were set for is remembered. Consumer::OnRecordsetData compares it to tell
  // whether a changed record needs the bars to be set again.
  m_nBarRecords = RecordCount();
  if (style_ & (NCS_VSCROLL | NCS_AUTOVSCROLL | NCS_HSCROLL | NCS_AUTOHSCROLL)) CalcScrollBars();
}

bool CUXCtlGrid::NeedsScrollBar(LONG axis, RECT& client, const RECT& content) {
  // For the vertical axis the style alone decides, even when the records would fit. The content
  // rectangle says nothing about the list's length, as tables exist just for the rows in view.
  if (axis == 2) return (style_ & (NCS_VSCROLL | NCS_AUTOVSCROLL)) != 0;
  return ControlNode::NeedsScrollBar(axis, client, content);
}

void CUXCtlGrid::ScrollBarInfo(LONG axis, const RECT& client, const RECT& content, LONG* range, LONG* page,
                               LONG* position) {
  // Vertical figures come from the record count, in pixels. With 100 records, rows of 20, a header
  // of 24 and an inner height of 224 there are 10 tables: the page is 200 and the range 24 + 2000
  // - 224 = 1800. At position 1800 the top record is 90, and the ten rows show 90 to 99.
  if (axis != 2 || !m_pRecordset) return ControlNode::ScrollBarInfo(axis, client, content, range, page, position);
  *page = static_cast<LONG>(m_arrRowTables.size()) * m_nRowHeight;
  *range = m_nHeaderHeight + RecordCount() * m_nRowHeight - Height(InnerRect());
  *position = TopRow() * m_nRowHeight;
}

void CUXCtlGrid::OnScrollInfoSet(LONG axis, IUXCtlScrollBar* bar) {
  // One click on the bar's arrows moves by one whole row.
  if (axis == 2 && m_pRecordset && m_nRowHeight > 0) bar->SetUpDownStep(m_nRowHeight);
}

LONG CUXCtlGrid::RecordCount() const {
  LONG count = 0;
  if (m_pRecordset) m_pRecordset->get_RecordCount(&count);
  return count;
}

// The record shown by the first row table, counted from 0: position 45 with rows of 20 gives 2.
// Before a row height is known the answer is 1, as in OnUpdateScroll.
LONG CUXCtlGrid::TopRow() const { return m_nRowHeight > 0 ? m_nVScrollPos / m_nRowHeight : 1; }

// ------------------------------------------------------------- records ----

void CUXCtlGrid::AttachRow(size_t index, LONG top, LONG pushFlag) {
  // Shows record top + index in one row. A number past the end makes GetRecord fail, and the row
  // is then attached to a null buffer, which empties it instead of leaving the previous record on
  // view. Rows without a virtual record are left alone.
  if (!m_pRecordset || index >= m_arrVirRecords.size() || !m_arrVirRecords[index]) return;
  IUXDataRecord* record = m_arrVirRecords[index];
  unsigned char* buffer = nullptr;
  LONG length = 0;
  if (m_pRecordset->GetRecord(top + static_cast<LONG>(index), &buffer, &length) != S_OK) buffer = nullptr;
  // The virtual record works on the set's own bytes, so the buffer must be attached before the
  // notice below makes the fields pass their values to the cells. pushFlag goes through as the
  // update kind: 0 after a change in place, 1 after scrolling or a removal.
  record->AttachBuffer(buffer);
  if (auto* view = Query<IUXDataConsumer>(record, IID_IUXDataConsumer)) {
    view->OnRecordsetData(m_pRecordset, 0, nullptr, pushFlag);
    view->Release();
  }
  if (index < m_arrRowTables.size()) ShowRowChecks(m_arrRowTables[index], buffer != nullptr);
}

// A row past the last record holds no order or position to tick or act
// on: its check boxes and buttons (cells of their own, or placed in a
// cell) are hidden (they draw nothing and take no click) and come back
// when a record fills the row. One in a column the table hides stays
// hidden.
void CUXCtlGrid::ShowRowChecks(IUXCtlTable* table, bool filled) {
  // The hidden flags of a position are known to CUXCtlTable alone, so a table of another class is
  // left as it is.
  const auto* positions = dynamic_cast<CUXCtlTable*>(table);
  if (!positions) return;
  // Tells whether a control is a check box or a button by asking for the interfaces. The reference
  // is given back at once, since only the answer counts.
  auto acts = [](IUXControl* control) {
    for (const IID* kind : {&IID_IUXCtlCheck, &IID_IUXCtlButton})
      if (auto* found = Query<IUnknown>(control, *kind)) {
        found->Release();
        return true;
      }
    return false;
  };
  auto show = [](IUXControl* control, bool shown) {
    // ShowControl is called just when the state differs, so attaching rows again while scrolling
    // does not toggle controls that are already right.
    if ((control->IsState(NST_VISIBLE) == S_OK) != shown) control->ShowControl(shown ? VARIANT_TRUE : VARIANT_FALSE);
  };
  for (LONG r = 0; r < Rows(table); ++r)
    for (LONG c = 0; c < Cols(table); ++c) {
      IUXControl* cell = CellAt(table, r, c);
      const CUXCtlTable::st_tbl_cell* at = positions->Position(r, c);
      if (!cell || !at) continue;
      const bool shown = filled && !(at->nFlags & (CUXCtlTable::TCF_COLHIDDEN | CUXCtlTable::TCF_ROWHIDDEN));
      if (acts(cell)) {
        show(cell, shown);
        continue;
      }
      // The cell itself stays visible and its direct children are examined, so text beside a check
      // box in the same cell is not affected.
      if (ux::ControlNode* node = ux::NodeOf(cell))
        for (const ux::ControlNode::Child& child : node->Children())
          if (acts(child.node->Control())) show(child.node->Control(), filled);
    }
}

void CUXCtlGrid::AttachAll(LONG pushFlag) {
  const LONG top = TopRow();
  for (size_t i = 0; i < m_arrVirRecords.size(); ++i) AttachRow(i, top, pushFlag);
}

HRESULT CUXCtlGrid::Consumer::SetProvider(IUXDataProvider* pprov) {
  // A provider being set needs nothing more than the base handling. Null is the case that matters:
  // the virtual records still point into the set's memory and have to let go of it.
  ConsumerPart::SetProvider(pprov);
  if (pprov) return S_OK;
  // The record set is gone: its buffers with it.
  grid_->m_pRecordset = nullptr;
  for (IUXDataRecord* record : grid_->m_arrVirRecords)
    if (record) record->AttachBuffer(nullptr);
  return S_OK;
}

HRESULT CUXCtlGrid::Consumer::OnRecordsetData(IUXDataRecordset*, LONG nDataKind, unsigned char* pRecord,
                                              LONG nUpdateKind) {
  CUXCtlGrid& g = *grid_;
  if (!g.m_pRecordset) return S_FALSE;
  // Update kind 3 is a record added on top: the selected records now stand one row lower, and
  // their marks must move before the rows are attached again.
  if (nUpdateKind == 3) g.Remark(1);
  // The selection goes with the rows: a list refilled with fewer records
  // (or none) keeps no mark on a row that holds nothing. Only a whole data
  // set tells the new count; a record added on top only grows the list.
  if (!pRecord && nUpdateKind != 3) g.DropSelectionPastRecords();
  // An emptied list goes back to the top before the bars are set, because their position is worked
  // out from m_nVScrollPos.
  if (g.RecordCount() < 1) g.m_nVScrollPos = 0;
  // A record changed in place (a rate) leaves the bars as they are: the
  // count of records, the rows and the position are the same.
  if (!pRecord || nUpdateKind == 3 || g.RecordCount() != g.m_nBarRecords) g.RefreshBar();
  if (pRecord) {
    // One record changed in place: only the row that shows it.
    const LONG top = g.TopRow();
    // The changed record is found by comparing buffer addresses, not contents. When it is scrolled
    // out of view no row matches and nothing needs to be updated.
    for (size_t i = 0; i < g.m_arrVirRecords.size(); ++i) {
      unsigned char* shown = nullptr;
      LONG length = 0;
      if (g.m_pRecordset->GetRecord(top + static_cast<LONG>(i), &shown, &length) != S_OK || shown != pRecord) continue;
      g.AttachRow(i, top, 0);
      break;
    }
    return S_OK;
  }
  g.AttachAll(nDataKind != 1 ? 1 : 0);
  return S_OK;
}

HRESULT CUXCtlGrid::Consumer::OnRecordRemoved(IUXDataRecordset*, LONG, LONG nRow) {
  CUXCtlGrid& g = *grid_;
  // nRow counts records from 0, whereas the selection counts the header as row 0: with a header,
  // record 4 is selection row 5.
  const LONG row = nRow + (g.HasHeader() ? 1 : 0);
  const LONG top = g.TopRow();
  for (auto it = g.m_arrSelection.begin(); it != g.m_arrSelection.end();) {
    if (it->row == row) {
      g.Mark(g.TableAtIndex(it->displayIndex), false);
      it = g.m_arrSelection.erase(it);
    } else {
      ++it;
    }
  }
  // Marks below the removed row are taken off in a pass of their own, since entries stand in the
  // order they were clicked. With rows 6 and 5 selected in that order and row 4 removed, a single
  // pass would move 6 to 5 and then, handling 5, wipe the mark it had just set.
  for (st_grid_selpos& entry : g.m_arrSelection)
    if (entry.row > row) g.Mark(g.TableAtIndex(entry.displayIndex), false);
  for (st_grid_selpos& entry : g.m_arrSelection) {
    if (entry.row <= row) continue;
    --entry.row;
    entry.displayIndex = entry.row - top;
    g.Mark(g.TableAtIndex(entry.displayIndex), true);
  }
  // The rows below moved up and the removed record's bytes are freed: every
  // row shows its record again.
  if (g.RecordCount() < 1) g.m_nVScrollPos = 0;
  g.RefreshBar();
  g.AttachAll(1);
  return S_OK;
}

// ------------------------------------------------------------ tables ----

IUXCtlTable* CUXCtlGrid::TableAtIndex(LONG index) const {
  // Turns a display index into a row table, with the header taking index 0 when there is one. With
  // record 40 on top, record 42 is row 43, its display index is 3 and its table is entry 2. An
  // index out of view gives null, which Mark accepts.
  if (HasHeader()) --index;
  if (index < 0 || index >= static_cast<LONG>(m_arrRowTables.size())) return nullptr;
  return m_arrRowTables[static_cast<size_t>(index)];
}

IUXCtlTable* CUXCtlGrid::TableShowing(LONG row, LONG top) const { return TableAtIndex(row - top); }

void CUXCtlGrid::ForEachTable(const std::function<void(IUXCtlTable*)>& each, bool header) const {
  // The header comes first, so it already has its new columns when the rows follow. The rows are
  // walked on a copy, because a call on one table may change m_arrRowTables.
  if (header && m_pHeaderTbl) each(m_pHeaderTbl);
  for (IUXCtlTable* table : std::vector<IUXCtlTable*>(m_arrRowTables)) each(table);
}

HRESULT CUXCtlGrid::get_Recordset(BSTR* pVal) {
  if (pVal) m_bstrRecordset.CopyTo(pVal);
  return S_OK;
}

HRESULT CUXCtlGrid::put_Recordset(BSTR value) {
  m_bstrRecordset.Set(value);
  return S_OK;
}

HRESULT CUXCtlGrid::GetRecordsetPtr(IUXDataRecordset** pprs) {
  if (!pprs) return S_FALSE;
  *pprs = m_pRecordset;
  if (!m_pRecordset) return S_FALSE;
  // The caller gets a reference of its own here, although the grid holds none on the set.
  m_pRecordset->AddRef();
  return S_OK;
}

HRESULT CUXCtlGrid::GetRowCtlPtr(LONG nRow, IUXCtlTable** ptbl) { return GetTablePtr(nRow - TopRow(), ptbl); }

HRESULT CUXCtlGrid::GetTablePtr(LONG nRow, IUXCtlTable** ptbl) {
  // nRow is a place on the screen and not a record: with a header, 0 is the header table and 1 the
  // first row table. A table that is found is returned with a reference for the caller to release.
  if (!ptbl) return S_FALSE;
  *ptbl = nullptr;
  if (nRow < 0) return S_FALSE;
  IUXCtlTable* table = nullptr;
  if (HasHeader() && nRow == 0)
    table = m_pHeaderTbl;
  else if (const LONG index = nRow - (HasHeader() ? 1 : 0); index < static_cast<LONG>(m_arrRowTables.size()))
    table = m_arrRowTables[static_cast<size_t>(index)];
  if (!table) return S_FALSE;
  table->AddRef();
  *ptbl = table;
  return S_OK;
}

HRESULT CUXCtlGrid::GetTableCount(LONG* pCnt) {
  if (!pCnt) return S_FALSE;
  *pCnt = (HasHeader() ? 1 : 0) + static_cast<LONG>(m_arrRowTables.size());
  return S_OK;
}

HRESULT CUXCtlGrid::GetHeaderTbl(IUXCtlTable** ptbl) {
  if (!ptbl) return S_FALSE;
  *ptbl = m_pHeaderTbl;
  if (!m_pHeaderTbl) return S_FALSE;
  m_pHeaderTbl->AddRef();
  return S_OK;
}

HRESULT CUXCtlGrid::MoveColumn(LONG nColTarget, LONG nColBefore) {
  // The move reaches the tables only. m_arrColumns is not touched, so a caller that keeps the
  // layout has to change the list itself, as Drop does.
  ForEachTable([&](IUXCtlTable* t) { t->MoveColumn(nColTarget, nColBefore); });
  return S_FALSE;
}

HRESULT CUXCtlGrid::ColumnHide(LONG nCol, VARIANT_BOOL bHide) {
  ForEachTable([&](IUXCtlTable* t) { t->ColumnHide(nCol, bHide); });
  // A column shown again shows its cells: the rows without a record hide
  // their check boxes again.
  if (!bHide && m_pRecordset) {
    const LONG top = TopRow();
    for (size_t i = 0; i < m_arrRowTables.size(); ++i)
      ShowRowChecks(m_arrRowTables[i], top + static_cast<LONG>(i) < RecordCount());
  }
  return S_OK;
}

HRESULT CUXCtlGrid::ColumnWidth(LONG nCol, LONG nWidth) {
  ForEachTable([&](IUXCtlTable* t) { t->ColumnWidth(nCol, nWidth); });
  return S_OK;
}

// ---------------------------------------------------------- selection ----

void CUXCtlGrid::Mark(IUXCtlTable* table, bool on) {
  // Null means that the selected row is scrolled out of view. Its entry in m_arrSelection remains,
  // and the mark is set when the row comes back.
  if (!table) return;
  for (LONG r = 0; r < Rows(table); ++r)
    for (LONG c = 0; c < Cols(table); ++c) {
      IUXControl* cell = CellAt(table, r, c);
      if (!cell) continue;
      // Check boxes are left out because NST_CHECKED is their tick: marking the row would
      // otherwise tick them.
      if (auto* check = Query<IUnknown>(cell, IID_IUXCtlCheck)) {
        check->Release();
        continue;
      }
      if ((cell->IsState(NST_CHECKED) == S_OK) != on)
        on ? cell->Modify_State(0, NST_CHECKED) : cell->Modify_State(NST_CHECKED, 0);
    }
}

// A click on the header, or where no row is, only clears the selection.
void CUXCtlGrid::Select(LONG row) {
  const LONG top = TopRow();
  // The old row is looked up before the list is cleared, as its display index is stored there.
  // Single selection has one entry at most, so the first is enough.
  IUXCtlTable* before = m_arrSelection.empty() ? nullptr : TableAtIndex(m_arrSelection.front().displayIndex);
  IUXCtlTable* now = TableShowing(row, top);
  m_arrSelection.clear();
  // Unmarking comes before marking, so a click on the row already selected leaves it marked.
  Mark(before, false);
  if (row < 0 || (HasHeader() && row == 0)) return;
  m_arrSelection.push_back({row, 0, row - top});
  Mark(now, true);
}

void CUXCtlGrid::Toggle(LONG row) {
  // Used for multiple selection: a row found in the list is unmarked and removed, any other is
  // added at the end. The list therefore stands in click order until EnumSelectPos sorts it.
  if (row < 0 || (HasHeader() && row == 0)) return;
  const LONG top = TopRow();
  for (auto it = m_arrSelection.begin(); it != m_arrSelection.end(); ++it) {
    if (it->row != row) continue;
    Mark(TableAtIndex(it->displayIndex), false);
    m_arrSelection.erase(it);
    return;
  }
  m_arrSelection.push_back({row, 0, row - top});
  Mark(TableShowing(row, top), true);
}

// Every selected row moves by `delta` rows (a record inserted on top).
void CUXCtlGrid::Remark(LONG delta) {
  // All marks are removed before the first is set. With rows 3 and 4 selected and a delta of 1, a
  // single pass would mark 4 for the first entry and then clear it again for the second.
  for (st_grid_selpos& entry : m_arrSelection) Mark(TableAtIndex(entry.displayIndex), false);
  for (st_grid_selpos& entry : m_arrSelection) {
    entry.row += delta;
    entry.displayIndex += delta;
    Mark(TableAtIndex(entry.displayIndex), true);
  }
}

void CUXCtlGrid::DropSelectionPastRecords() {
  // The limit is in selection numbering: five records under a header occupy rows 1 to 5, so the
  // first row to drop is 6.
  const LONG records = RecordCount() + (HasHeader() ? 1 : 0);
  for (auto it = m_arrSelection.begin(); it != m_arrSelection.end();) {
    if (it->row < records) {
      ++it;
      continue;
    }
    Mark(TableAtIndex(it->displayIndex), false);
    it = m_arrSelection.erase(it);
  }
}

HRESULT CUXCtlGrid::SetSelectPos(LONG nRow) {
  // The selection changes only while a record set is bound, and single selection wins when both
  // modes are on. The row number is stored in any case, so GetSelectPos reports it even if nothing
  // was marked.
  if (m_pRecordset) {
    if (m_bSelectSingle)
      Select(nRow);
    else if (m_bSelectMulti)
      Toggle(nRow);
  }
  m_nSelRow = nRow;
  return S_OK;
}

HRESULT CUXCtlGrid::ClearSelectPos() {
  // m_nSelRow is left as it is, so GetSelectPos still answers with the last row pressed or set.
  for (const st_grid_selpos& entry : m_arrSelection) Mark(TableAtIndex(entry.displayIndex), false);
  m_arrSelection.clear();
  return S_OK;
}

HRESULT CUXCtlGrid::EnumSelectPos(VARIANT* pVar) {
  if (!pVar) return E_POINTER;
  // The grid's own list is sorted, not a copy. The array holds row numbers from the top down, with
  // the header counted as row 0, and has no elements when nothing is selected.
  std::stable_sort(m_arrSelection.begin(), m_arrSelection.end(),
                   [](const st_grid_selpos& a, const st_grid_selpos& b) { return a.row < b.row; });
  SAFEARRAY* rows = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(m_arrSelection.size()));
  if (!rows) return E_OUTOFMEMORY;
  for (size_t i = 0; i < m_arrSelection.size(); ++i) {
    const LONG index = static_cast<LONG>(i);
    const int32_t row = m_arrSelection[i].row;
    SafeArrayPutElement(rows, &index, &row);
  }
  // The variant is initialised without freeing what it held, so callers pass an empty one. The
  // array belongs to them afterwards.
  VariantInit(pVar);
  pVar->vt = VT_SAFEARRAY;
  pVar->parray = rows;
  return S_OK;
}

HRESULT CUXCtlGrid::GetSelectPos(LONG* pRow, LONG* pCol) {
  if (pRow) *pRow = m_nSelRow;
  if (pCol) *pCol = m_nSelCol;
  return S_OK;
}

void CUXCtlGrid::HitTest(POINT p, LONG* row, LONG* col) const {
  *row = *col = -1;
  // Takes window coordinates and leaves both answers at -1 where no table lies. The header is
  // tested first, so it wins over a row that the scroll offset has moved partly under it.
  IUXCtlTable* hit = nullptr;
  RECT r{};
  if (m_pHeaderTbl && (m_pHeaderTbl->GetCtrlRect(&r), Inside(r, p))) {
    *row = 0;
    hit = m_pHeaderTbl;
  } else {
    for (size_t i = 0; i < m_arrRowTables.size(); ++i) {
      m_arrRowTables[i]->GetCtrlRect(&r);
      if (!Inside(r, p)) continue;
      *row = TopRow() + static_cast<LONG>(i) + (HasHeader() ? 1 : 0);
      hit = m_arrRowTables[i];
      break;
    }
  }
  if (!hit) return;
  // The table answers with its own inner row, which is thrown away: the grid's row number was
  // found above, and only the column is wanted.
  LONG r0 = -1;
  hit->QuerySelectPos(p, &r0, col);
}

HRESULT CUXCtlGrid::QuerySelectPos(POINT ps, LONG* pRow, LONG* pCol) {
  POINT p = ps;
  // Callers from outside give screen coordinates, whereas HitTest works in those of the host
  // window.
  if (HWND host = HostWindow()) ::ScreenToClient(host, &p);
  LONG row = -1, col = -1;
  HitTest(p, &row, &col);
  if (pRow) *pRow = row;
  if (pCol) *pCol = col;
  return S_OK;
}

// ---------------------------------------------------------- scrolling ----

HRESULT CUXCtlGrid::OnUpdateScroll(LONG nflag, LONG nPos) {
  // Any axis but the vertical one takes the base's pixel scrolling. The pinned columns are then
  // placed again for the new offset in the header and in each row, or they would scroll away with
  // the others.
  if (nflag != 2) {
    const HRESULT hr = UpdateScroll(nflag, nPos);
    if (nPos >= 0 && m_nFixedCount > 0)
      ForEachTable([&](IUXCtlTable* t) { t->RestoreFixedColumn(m_nFixedCount, nPos, VARIANT_FALSE); });
    if (HWND host = HostWindow()) ::UpdateWindow(host);
    return hr;
  }
  if (nPos < 0) return S_OK;
  const LONG newTop = m_nRowHeight > 0 ? nPos / m_nRowHeight : 1;
  m_nVScrollPos = nPos;
  if (m_bSelectSingle || m_bSelectMulti) {
    // The selection is tied to records, not to tables. The marks come off at the old display
    // indexes and go on at the new ones, in two passes, so that one entry does not clear the mark
    // another has just set.
    for (st_grid_selpos& entry : m_arrSelection) Mark(TableAtIndex(entry.displayIndex), false);
    for (st_grid_selpos& entry : m_arrSelection) {
      entry.displayIndex = entry.row - newTop;
      Mark(TableAtIndex(entry.displayIndex), true);
    }
  }
  for (size_t k = 0; k < m_arrVirRecords.size(); ++k) AttachRow(k, newTop, 1);
  // Whole rows in the middle of the list; at its ends the rows shift by
  // the remainder so that the last record shows whole. Back in the middle
  // the shift is undone, so that the first row does not stay half under
  // the header.
  if (m_nRowHeight > 0) {
    // Take 100 records, rows of 20, a header of 24 and an inner height of 230: there are 11 tables
    // and the last position is 1794. The top record is then 89 and the shift 14, so the last row
    // ends at 24 + 220 - 14 = 230, the bottom edge. In the middle, position 50 shows record 2 on
    // top with no shift.
    const bool atEnd = nPos == 0 || newTop + static_cast<LONG>(m_arrRowTables.size()) >= RecordCount();
    const LONG d = atEnd ? nPos % m_nRowHeight : 0;
    RECT inner = InnerRect();
    for (IUXCtlTable* table : m_arrRowTables) {
      ux::ControlNode* node = ux::NodeOf(table);
      IUXSiteObject* site = node ? node->Site() : nullptr;
      if (!site) continue;
      POINT offset{};
      site->GetScrollOffset(&offset);
      // The rows share one vertical shift, so the first table that already has it ends the loop
      // and spares a new layout of the rest.
      if (offset.y == d) break;
      site->SetScrollOffset(offset.x, d);
      site->Relayout(&inner, &inner);
    }
  }
  Repaint();
  if (HWND host = HostWindow()) ::UpdateWindow(host);
  return S_OK;
}

HRESULT CUXCtlGrid::GetScrollPos(LONG nflag, LONG* pPos) {
  // Vertical positions are given in rows and horizontal ones in pixels. SetScrollPos takes the
  // same units and turns row 7 with a height of 20 back into 140.
  if (!pPos) return S_OK;
  *pPos = nflag == 2 ? (m_nRowHeight > 0 ? m_nVScrollPos / m_nRowHeight : 0) : m_nHScrollPos;
  return S_OK;
}

HRESULT CUXCtlGrid::SetScrollPos(LONG nflag, LONG nPos) {
  IUXCtlScrollBar* bar = ScrollBar(nflag == 2 ? 2 : 1);
  if (!bar) return S_FALSE;
  return bar->SetPos(nflag == 2 ? nPos * m_nRowHeight : nPos);
}

HRESULT CUXCtlGrid::OnSysNotify(LONG nflag, LONG wp, LONG lp) {
  ForEachTable([&](IUXCtlTable* t) { t->OnSysNotify(nflag, wp, lp); });
  // A new font size: the tables fitted their texts, the grid follows.
  if (nflag == 101) FitChildrenToText();
  Fire(1110, {nflag, wp, lp});
  return S_OK;
}

SIZE CUXCtlGrid::FitPlacedChildren(SIZE ownGrow) {
  // Widens the header and the rows when the header's texts need more room, then reports how much
  // wider the grid itself should become.
  ux::ControlNode* head = m_pHeaderTbl ? ux::NodeOf(m_pHeaderTbl) : nullptr;
  auto* headSite = head ? static_cast<CUXSiteObj*>(head->Site()) : nullptr;
  if (!headSite) return SIZE{0, 0};
  const LONG extra = head->FitWant().cx;
  // Only the difference to the last pass is applied, so repeated passes do not add up: a wish of
  // 30 widens by 30, the same wish again by 0, and a later wish of 10 narrows by 20.
  const LONG by = extra - m_nRowWidthFitAdded;
  if (by != 0) {
    m_nRowWidthFitAdded = extra;
    m_nRowWidth += by;
    // The header measures its columns against its width less what the fit
    // added; the rows follow its columns.
    headSite->fitGrow.cx = extra;
    ForEachTable([&](IUXCtlTable* table) {
      ux::ControlNode* node = ux::NodeOf(table);
      auto* site = node ? static_cast<CUXSiteObj*>(node->Site()) : nullptr;
      if (!site) return;
      POINT at{};
      RECT r{};
      site->GetPos(&at);
      site->GetSiteRect(&r);
      site->MoveChild(at.x, at.y, Width(r) + by, Height(r), nullptr);
    });
  }
  RECT r{};
  headSite->GetSiteRect(&r);
  POINT at{};
  headSite->GetPos(&at);
  // The room the grid is already gaining is taken off the inner width first. A header at 0 with a
  // width of 330, in an inner width of 320 that includes 20 of growth, asks for 330 - 300 = 30. A
  // header that fits asks for 0, and the height never grows here.
  return SIZE{std::max<LONG>(0, at.x + Width(r) - (Width(InnerRect()) - ownGrow.cx)), 0};
}

// ------------------------------------------------------------ columns ----

void CUXCtlGrid::BuildColumns() {
  // The list is made when it is first needed. One that was restored or built earlier is kept,
  // since it may hold changes by the user.
  if (!m_pHeaderTbl || !m_arrColumns.empty()) return;
  const LONG cols = Cols(m_pHeaderTbl), rows = Rows(m_pHeaderTbl);
  for (LONG i = 0; i < cols; ++i) {
    LONG width = 0;
    if (IUXControl* cell = rows > 0 ? CellAt(m_pHeaderTbl, rows - 1, i) : nullptr) {
      RECT r{};
      cell->GetCtrlRect(&r);
      width = Width(r);
    }
    // At this moment position and load index are the same, and the present width is also the
    // initial one. A column without a cell in the header's last row enters with width 0.
    m_arrColumns.push_back(st_grid_column{width, width, i, 1, {0, 0, 0}});
  }
}

LONG CUXCtlGrid::VisibleUpTo(LONG position) const {
  // Counts shown columns from the left up to and including the position: with the middle one of
  // three hidden, position 2 gives 2. Shown is stored as 1 or -1, so the test is for non-zero.
  LONG n = 0;
  for (LONG i = 0; i <= position && i < static_cast<LONG>(m_arrColumns.size()); ++i)
    n += m_arrColumns[static_cast<size_t>(i)].visible != 0;
  return n;
}

LONG CUXCtlGrid::ListPosition(LONG loadIndex) const {
  // The load index names a column for good, while its place in the list changes when columns are
  // dragged. This finds the current place, or -1 when there is none.
  for (size_t i = 0; i < m_arrColumns.size(); ++i)
    if (m_arrColumns[i].loadIndex == loadIndex) return static_cast<LONG>(i);
  return -1;
}

LONG CUXCtlGrid::LastFixedPosition() const {
  LONG seen = 0;
  // Hidden columns do not use up the pinned count: with two pinned and the second of four columns
  // hidden, the answer is position 2. It is -1 when nothing is pinned or too few columns are
  // shown.
  for (size_t i = 0; i < m_arrColumns.size(); ++i)
    if (m_arrColumns[i].visible && ++seen == m_nFixedCount) return static_cast<LONG>(i);
  return -1;
}

void CUXCtlGrid::ApplyFixed(LONG count) {
  m_nFixedCount = count;
  ForEachTable([&](IUXCtlTable* t) { t->RestoreFixedColumn(count, m_nHScrollPos, VARIANT_TRUE); });
}

// Over the left or right edge of a header cell, within two pixels: the
// column to resize is that cell's, or near its left edge the nearest
// shown, non-empty column to its left.
bool CUXCtlGrid::ResizeBorder(POINT p) {
  // The header table must exist, which OnMove checks before calling.
  RECT header{};
  m_pHeaderTbl->GetCtrlRect(&header);
  if (!Inside(header, p)) return false;
  LONG row = -1, col = -1;
  m_pHeaderTbl->QuerySelectPos(p, &row, &col);
  IUXControl* cell = CellAt(m_pHeaderTbl, row, col);
  if (!cell) return false;
  RECT r{};
  cell->GetCtrlRect(&r);
  // For a cell from 100 to 180, x = 100 gives 2 and counts as the border, 101 gives 3 and does
  // not, and 178 gives 2 and does. The left part is offset by 2, so just the first pixel inside
  // the cell belongs to the neighbour's border.
  const LONG near = std::min(p.x - r.left + 2, r.right - p.x);
  if (near < 0 || near > 2) return false;
  if (std::abs(r.left - p.x) < std::abs(r.right - p.x)) {
    // The search passes over hidden columns and those of no width. At the left edge of the first
    // shown column it finds nothing, and there is no border to drag.
    for (LONG c = col - 1; c >= 0; --c) {
      IUXControl* left = CellAt(m_pHeaderTbl, 0, c);
      LONG width = 0;
      if (!left || left->IsState(NST_VISIBLE) != S_OK || m_pHeaderTbl->GetColumnWidth(c, &width) != S_OK || width <= 0)
        continue;
      m_nResizeColumn = c;
      return true;
    }
    return false;
  }
  m_nResizeColumn = col;
  return true;
}

void CUXCtlGrid::ApplyWidth(LONG x) {
  // The width is worked out from the press and not from the last move, so small steps do not add
  // up to an error. A column of 80 pressed at 200 becomes 30 at x = 150; at x = 100 it would be
  // -20 and is held at 3, so ResizeBorder, which skips columns of no width, can still find it.
  const LONG width = std::max<LONG>(3, x + m_nResizeStartWidth - m_ptPress.x);
  ColumnWidth(m_nResizeColumn, width);
  m_ColInfoHead.changed |= 1;
  BuildColumns();
  if (m_nResizeColumn >= 0 && m_nResizeColumn < static_cast<LONG>(m_arrColumns.size()))
    m_arrColumns[static_cast<size_t>(m_nResizeColumn)].width = width;
  ContainerSide()->OnChangeRect(nullptr);
  Repaint();
}

void CUXCtlGrid::EndDrag() {
  // The dragged column and its pictures belong to a move alone; a resize has none to drop. The
  // flags are cleared last because this test needs them.
  if (m_nDragFlags & kDragging) {
    m_nDragColumn = m_nDragRow = -1;
    DropDragImage();
  }
  SetCursorById(0);
  if (IUXSiteObject* site = Site())
    if (auto* windowless = Query<IOleInPlaceSiteWindowless>(site, IID_IOleInPlaceSiteWindowless)) {
      windowless->SetCapture(FALSE);
      windowless->Release();
    }
  if (HWND host = HostWindow()) {
    ::InvalidateRect(host, nullptr, FALSE);
    ::UpdateWindow(host);
  }
  m_nDragFlags = 0;
}

void CUXCtlGrid::Drop(POINT p) {
  LONG row = -1, target = -1;
  HitTest(p, &row, &target);
  const LONG from = m_nDragColumn;
  // The source is -1 when the pointer never left the few pixels of a plain click, and the target
  // is -1 outside the tables. Both end the drag without a change.
  if (from == -1 || target == -1 || target == from) return;
  m_ColInfoHead.changed |= 2;
  // The list must exist before the tables are rearranged, as it records the present positions as
  // load order.
  BuildColumns();
  // The second argument is the column to insert before: moving 1 onto 3 asks for the place before
  // 4, moving 3 onto 1 for the place before 1.
  MoveColumn(from, from < target ? target + 1 : target);
  const LONG f = m_nFixedCount;
  if (f > 0) {
    // The edge is found in the list as it was before the move, so this must precede the erase and
    // insert below. With two of five shown columns pinned, the edge is at 1: dragging 0 to 3
    // leaves one pinned, dragging 4 to 0 makes three, and dragging the edge column to 3 pins the
    // four up to there.
    const LONG g = LastFixedPosition();
    LONG count = f;
    if (g == from)
      count = VisibleUpTo(target);
    else if (from < g && target >= g)
      count = f - 1;
    else if (g < from && g >= target)
      count = f + 1;
    if (count != f) ApplyFixed(count);
  }
  if (from < static_cast<LONG>(m_arrColumns.size()) && target < static_cast<LONG>(m_arrColumns.size())) {
    const st_grid_column moved = m_arrColumns[static_cast<size_t>(from)];
    // Erasing first makes the same target index right in both directions: A B C D with 0 dragged
    // to 2 becomes B C D and then B C A D, which matches the tables.
    m_arrColumns.erase(m_arrColumns.begin() + from);
    m_arrColumns.insert(m_arrColumns.begin() + target, moved);
  }
}

// ------------------------------------------------------------- mouse ----

void CUXCtlGrid::OnLeftDown(POINT p) {
  HitTest(p, &m_nSelRow, &m_nSelCol);
  if (m_pHeaderTbl && m_nSelRow == 0) {
    // The last mouse move has set these flags, so the press needs no border test of its own.
    // Resizing comes before moving where both would be possible.
    if ((m_nDragFlags & kOverBorder) && m_bColumnResize) {
      m_nDragFlags |= kResizing;
      m_ptPress = p;
      m_nResizeStartWidth = 0;
      m_pHeaderTbl->GetColumnWidth(m_nResizeColumn, &m_nResizeStartWidth);
      SetCursorById(ux::kCursorColumnResize);
      if (IUXSiteObject* site = Site())
        if (auto* windowless = Query<IOleInPlaceSiteWindowless>(site, IID_IOleInPlaceSiteWindowless)) {
          windowless->SetCapture(TRUE);
          windowless->Release();
        }
    } else if ((m_nDragFlags & kCanOrder) && m_bColumnOrder) {
      // Just the flag and the starting point are set. Capture and picture wait until OnMove sees
      // real movement, so that a plain click on the header stays a click.
      m_nDragFlags |= kDragging;
      m_ptPress = p;
    }
  }
  if (m_pRecordset) {
    if (m_bSelectSingle)
      Select(m_nSelRow);
    else if (m_bSelectMulti)
      Toggle(m_nSelRow);
  }
}

void CUXCtlGrid::OnMove(POINT p) {
  if (!m_pHeaderTbl) return;
  // The two hover flags are found anew on each move, while kResizing and kDragging last until the
  // button is released or the drag is broken off.
  m_nDragFlags &= ~(kOverBorder | kCanOrder);
  if (m_bColumnResize && !(m_nDragFlags & kDragging)) {
    if (m_nDragFlags & kResizing) {
      SetCursorById(ux::kCursorColumnResize);
      ApplyWidth(p.x);
      return;
    }
    if (ResizeBorder(p)) {
      m_nDragFlags |= kOverBorder;
      SetCursorById(ux::kCursorColumnResize);
      return;
    }
  }
  if (!m_bColumnOrder) return;
  if (!(m_nDragFlags & kDragging)) {
    m_nDragFlags |= kCanOrder;
    SetCursorById(0);
    return;
  }
  // Movement up to 3 pixels is still a click: pressed at 200, the drag starts at 204. The test for
  // an existing picture makes the start happen once per drag.
  if (std::abs(m_ptPress.x - p.x) > 3 && !m_DragImage.m_hObject) {
    if (IUXSiteObject* site = Site())
      if (auto* windowless = Query<IOleInPlaceSiteWindowless>(site, IID_IOleInPlaceSiteWindowless)) {
        windowless->SetCapture(TRUE);
        windowless->Release();
      }
    m_pHeaderTbl->QuerySelectPos(p, &m_nDragRow, &m_nDragColumn);
    BeginDragImage();
  }
  if (m_DragImage.m_hObject) ComposeDrag(p.x);
}

// The picture that follows the pointer: the header cell drawn, framed in
// "sys_clr_colordbdr" and tinted with "sys_clr_colordbrs"; and the header
// area under it as it was, to draw it on.
void CUXCtlGrid::BeginDragImage() {
  IUXControl* cell = CellAt(m_pHeaderTbl, m_nDragRow, m_nDragColumn);
  HWND host = HostWindow();
  if (!cell || !host) return;
  HBITMAP picture = ux::RenderControlToBitmap(cell);
  if (!picture) return;
  // The bitmap now belongs to m_DragImage and is deleted by DropDragImage.
  m_DragImage.Attach(picture);
  cell->GetCtrlRect(&m_rcDragCell);
  const int w = std::max<LONG>(1, Width(m_rcDragCell)), h = std::max<LONG>(1, Height(m_rcDragCell));
  COLORREF border = 0, tint = 0;
  ux::LookupColor("sys_clr_colordbdr", &border);
  ux::LookupColor("sys_clr_colordbrs", &tint);
  CClientDC screen(nullptr);
  CDC image, fill;
  image.CreateCompatibleDC(&screen);
  fill.CreateCompatibleDC(&screen);
  CBitmap tinted;
  tinted.CreateCompatibleBitmap(&screen, w, h);
  CBitmap* oldImage = image.SelectObject(&m_DragImage);
  CBitmap* oldFill = fill.SelectObject(&tinted);
  const RECT all{0, 0, w, h};
  CBrush frame(border);
  image.FrameRect(&all, &frame);
  fill.FillSolidRect(&all, tint);
  // An alpha of 30 out of 255 lays the tint on at about 12 percent, so the header text stays
  // readable.
  AlphaBlend(image.GetSafeHdc(), 0, 0, w, h, fill.GetSafeHdc(), 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 30, 0});
  fill.SelectObject(oldFill);
  // The bitmap has to leave this device context, since GDI allows a bitmap in one context at a
  // time and ComposeDrag selects it into another.
  image.SelectObject(oldImage);
  RECT header{};
  m_pHeaderTbl->GetCtrlRect(&header);
  const RECT inner = InnerRect();
  m_rcSnapshot = RECT{std::max(header.left, inner.left), std::max(header.top, inner.top),
                      std::min(header.right, inner.right), std::min(header.bottom, inner.bottom)};
  // With no part of the header in view there is nothing to draw on, so the picture is dropped and
  // OnMove does not compose.
  if (Width(m_rcSnapshot) <= 0 || Height(m_rcSnapshot) <= 0) return DropDragImage();
  CClientDC window(CWnd::FromHandle(host));
  CDC snap;
  snap.CreateCompatibleDC(&window);
  m_Snapshot.CreateCompatibleBitmap(&window, Width(m_rcSnapshot), Height(m_rcSnapshot));
  CBitmap* oldSnap = snap.SelectObject(&m_Snapshot);
  snap.BitBlt(0, 0, Width(m_rcSnapshot), Height(m_rcSnapshot), &window, m_rcSnapshot.left, m_rcSnapshot.top, SRCCOPY);
  snap.SelectObject(oldSnap);
}

// Only the horizontal position follows the pointer.
void CUXCtlGrid::ComposeDrag(LONG x) {
  HWND host = HostWindow();
  if (!host || !m_Snapshot.m_hObject) return;
  const int w = Width(m_rcSnapshot), h = Height(m_rcSnapshot);
  // What is waiting to be painted is painted first, not over the picture.
  ::UpdateWindow(host);
  CClientDC window(CWnd::FromHandle(host));
  // Each frame starts from the saved header, which wipes out the picture's former place, and is
  // put together off screen so that the window changes in one step without flicker.
  CDC compose, source;
  compose.CreateCompatibleDC(&window);
  source.CreateCompatibleDC(&window);
  CBitmap frame;
  frame.CreateCompatibleBitmap(&window, w, h);
  CBitmap* oldFrame = compose.SelectObject(&frame);
  CBitmap* oldSource = source.SelectObject(&m_Snapshot);
  compose.BitBlt(0, 0, w, h, &source, 0, 0, SRCCOPY);
  source.SelectObject(&m_DragImage);
  // Turns window coordinates into those of the saved area: a cell at 120, pressed at 150 and now
  // at 190, over an area starting at 10, is drawn at 120 + 40 - 10 = 150. The alpha of 210 below
  // lets a little of the header show through.
  const LONG left = m_rcDragCell.left + (x - m_ptPress.x) - m_rcSnapshot.left;
  AlphaBlend(compose.GetSafeHdc(), left, 0, Width(m_rcDragCell), Height(m_rcDragCell), source.GetSafeHdc(), 0, 0,
             Width(m_rcDragCell), Height(m_rcDragCell), BLENDFUNCTION{AC_SRC_OVER, 0, 210, 0});
  window.BitBlt(m_rcSnapshot.left, m_rcSnapshot.top, w, h, &compose, 0, 0, SRCCOPY);
  source.SelectObject(oldSource);
  compose.SelectObject(oldFrame);
}

void CUXCtlGrid::DropDragImage() {
  // Deleting sets both handles to null, and that is what OnMove and ComposeDrag test to know
  // whether a picture exists.
  m_DragImage.DeleteObject();
  m_Snapshot.DeleteObject();
}

LRESULT CUXCtlGrid::OnMouseMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // This records for ProcessWindowlessMessage that the message was handled as the grid's own and
  // not by a child.
  m_bOwnMouse = true;
  return CUXControlImpl<IUXCtlGrid>::OnMouseMessage(hwnd, msg, wParam, lParam);
}

bool CUXCtlGrid::ProcessWindowlessMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!(state_ & NST_VISIBLE)) return CUXControlImpl<IUXCtlGrid>::ProcessWindowlessMessage(hwnd, msg, wParam, lParam, result);
  AddRef();  // a handler may close the screen
  m_bOwnMouse = false;
  bool taken = CUXControlImpl<IUXCtlGrid>::ProcessWindowlessMessage(hwnd, msg, wParam, lParam, result);
  // The common handling raised the button events already when no child
  // took the message: once per press.
  const bool fired = m_bOwnMouse;
  m_bOwnMouse = false;
  // The casts to SHORT keep the sign. While the mouse is captured the pointer may be left of the
  // window, and -5 would otherwise be read as 65531.
  const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  const intptr_t shift = ux::ShiftMask();
  auto fire = [&](DISPID dispid, intptr_t button) {
    if (!fired) Fire(dispid, {button, shift, p.x, p.y});
  };
  switch (msg) {
    case WM_MOUSEMOVE:
      OnMove(p);
      if (m_nDragFlags & (kResizing | kDragging)) {
        taken = true;
        *result = 1;
      }
      break;
    case WM_LBUTTONDOWN:
      OnLeftDown(p);
      // Remembers that a child took the press, so that the release can raise the grid's click as
      // well.
      m_bCellPress = !fired;
      fire(ux::kEventLBtnDown, 1);
      break;
    case WM_LBUTTONUP: {
      // A column resized or moved is no click.
      const bool click = m_bCellPress && !fired && !(m_nDragFlags & (kResizing | kDragging));
      m_bCellPress = false;
      if (m_nDragFlags & kResizing) {
        EndDrag();
      } else if (m_nDragFlags & kDragging) {
        // Drop needs m_nDragColumn, which EndDrag sets back to -1, so the order of the two
        // matters.
        Drop(p);
        EndDrag();
      }
      m_nDragFlags = 0;
      fire(ux::kEventLBtnUp, 1);
      // The press went to a cell of a row, whose click is its own: the
      // grid's click (after the press has selected the row) follows.
      if (click) Fire(ux::kEventClick, {});
      break;
    }
    case WM_LBUTTONDBLCLK:
      // A double click arrives in place of the second press, so it selects or toggles as a press
      // does, using the row stored by the first one. In multiple selection the second toggle
      // undoes the first.
      if (m_pRecordset) {
        if (m_bSelectSingle)
          Select(m_nSelRow);
        else if (m_bSelectMulti)
          Toggle(m_nSelRow);
      }
      fire(ux::kEventDblClick, 1);
      break;
    case WM_RBUTTONDOWN:
      fire(ux::kEventRBtnDown, 2);
      OpenColumnMenu(p);
      break;
    case WM_RBUTTONUP: fire(ux::kEventRBtnUp, 2); break;
    case WM_RBUTTONDBLCLK: fire(ux::kEventDblClick, 2); break;
    case WM_MOUSEWHEEL:
      // The wheel message is handed on to the vertical bar's own window, so the bar does the
      // scrolling. Without such a window nothing happens.
      if (ux::ControlNode* bar = m_pVScroll ? ux::NodeOf(m_pVScroll) : nullptr)
        if (HWND window = bar->OwnWindow()) ::PostMessage(window, WM_MOUSEWHEEL, wParam, lParam);
      break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // When the capture is lost or cancelled no button release may follow, so the drag ends here,
      // without a drop.
      if (m_nDragFlags & (kResizing | kDragging)) EndDrag();
      break;
    default: break;
  }
  Release();
  return taken;
}

HRESULT CUXCtlGrid::PreTranslateMsg(MSG* pmsg) {
  if (pmsg) {
    // Leaving the application or the window ends a resize or a move, and Escape ends a move only.
    // EndDrag without Drop leaves the column order as it was. The message goes on to the base in
    // each case.
    if ((pmsg->message == WM_ACTIVATEAPP || pmsg->message == WM_NCACTIVATE) && (m_nDragFlags & (kResizing | kDragging)))
      EndDrag();
    else if (pmsg->message == WM_KEYDOWN && pmsg->wParam == VK_ESCAPE && (m_nDragFlags & kDragging))
      EndDrag();
  }
  return CUXControlImpl<IUXCtlGrid>::PreTranslateMsg(pmsg);
}

// -------------------------------------------------------- column menu ----

void CUXCtlGrid::BuildColumnMenu() {
  if (HWND host = HostWindow()) ::SetFocus(host);
  char popup[] = "popup";
  IOleObject* made = nullptr;
  if (ContainerSide()->CreateObjectEx(popup, nullptr, 0, 0, 0, 0, &made) != S_OK || !made) return;
  // The query's reference keeps the menu for later openings, until ResetGrid releases it. It is
  // built once, so its check boxes keep the state the user gave them.
  m_pColumnMenu = Query<IUXCtlPopup>(made, IID_IUXCtlPopup);
  made->Release();
  if (!m_pColumnMenu) return;
  m_pColumnMenu->put_AlignPos(4);
  char key[] = "right-margin", five[] = "5";
  m_pColumnMenu->LoadParam(key, five, nullptr);
  auto* inner = Query<IUXContainer>(m_pColumnMenu, IID_IUXContainer);
  if (!inner) return;
  // Adds one item at a pitch of 20 pixels: index 2 stands at 45 with a height of 19. The item's
  // user data tells OnMenuClick what was chosen: -1 for pinning, -2 for the reset, and otherwise
  // the load index of a column.
  auto add = [&](const char* type, const char* name, LONG index, const std::string& text, intptr_t data,
                 const char* gdi) -> IUXControl* {
    std::string tag = type;
    BSTR wide = name ? SysAllocStringSjis(name) : nullptr;
    IOleObject* item = nullptr;
    inner->CreateObjectEx(tag.data(), wide, 5, 20 * index + 5, 0, 19, &item);
    SysFreeString(wide);
    if (!item) return nullptr;
    ux::ControlNode* node = ux::NodeOf(item);
    item->Release();
    IUXControl* control = node ? node->Control() : nullptr;
    if (!control) return nullptr;
    PutText(control, &IUXControl::put_Text, text);
    control->put_UsrData(reinterpret_cast<void*>(data));
    control->Modify_Style(0, NCS_EXTRIGHT | NCS_WORDELLIPSIS);
    PutText(control, &IUXControl::put_GDI, gdi);
    if (auto* points = Query<IConnectionPointContainer>(control, IID_IConnectionPointContainer)) {
      IConnectionPoint* point = nullptr;
      if (points->FindConnectionPoint(DIID__IUXControlEvents, &point) == S_OK && point) {
        DWORD cookie = 0;
        // The click events of the item go to m_sink, which passes the sender on to OnMenuClick.
        point->Advise(&m_sink, &cookie);
        point->Release();
      }
      points->Release();
    }
    return control;
  };
  add("button", "sys_grdcol_fix", 0, "", -1, "sys_grid_mnubtn");
  add("button", "sys_grdcol_reset", 1, ux::GetCfgString("STR_CODE", "SYS_0003", ""), -2, "sys_grid_mnubtn");
  CClientDC dc(nullptr);
  CGdiObject* old = dc.SelectStockObject(DEFAULT_GUI_FONT);
  LONG widest = 0, checks = 0;
  const LONG last = Rows(m_pHeaderTbl) - 1;
  for (LONG i = 0; i < static_cast<LONG>(m_arrColumns.size()); ++i) {
    // The menu lists columns in load order, whatever their present order, and stores the load
    // index i. ListPosition finds the current place, here and again on the click, so the menu
    // stays right after columns are dragged.
    const LONG position = ListPosition(i);
    IUXControl* cell = position < 0 ? nullptr : CellAt(m_pHeaderTbl, last, position);
    if (!cell) continue;
    std::string text = TextOf(cell);
    // Header texts may run over several lines, but a menu item has one, so the line breaks are
    // taken out before the text is set and measured.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    IUXControl* check = add("check", nullptr, i + 2, text, i, "check");
    if (!check) continue;
    ++checks;
    if (auto* box = Query<IUXCtlCheck>(check, IID_IUXCtlCheck)) {
      box->put_Checked(m_arrColumns[static_cast<size_t>(position)].visible ? VARIANT_TRUE : VARIANT_FALSE);
      box->Release();
    }
    RECT r{0, 0, 0, 0};
    dc.DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    widest = std::max(widest, Width(r));
  }
  if (old) dc.SelectObject(old);
  inner->Release();
  m_pColumnMenu->OnCreate();
  // The 48 pixels cover the two buttons and the margins: five check boxes give 148, and the last
  // of them, at 125, ends at 144. The width is never below 120.
  m_pColumnMenu->Move(0, 0, std::max<LONG>(widest, 120), 20 * checks + 48, nullptr);
}

void CUXCtlGrid::OpenColumnMenu(POINT p) {
  // The column stored here is the one the pinning item acts on later, when OnMenuClick reads
  // m_nSelCol.
  HitTest(p, &m_nSelRow, &m_nSelCol);
  if (!m_pHeaderTbl || !m_bColumnMenu) return;
  LONG row = -1, col = -1;
  m_pHeaderTbl->QuerySelectPos(p, &row, &col);
  IUXControl* cell = CellAt(m_pHeaderTbl, row, col);
  if (!cell) return;
  BuildColumns();
  if (!m_pColumnMenu) BuildColumnMenu();
  if (!m_pColumnMenu) return;
  // The text follows the same test as the click: when the shown columns up to this one are exactly
  // the pinned ones, choosing the item unpins them, otherwise it pins up to here.
  const char* key = VisibleUpTo(col) == m_nFixedCount ? "SYS_0002" : "SYS_0001";
  BSTR name = SysAllocStringSjis("sys_grdcol_fix");
  IUnknown* fix = nullptr;
  if (ux::ControlNode* menu = ux::NodeOf(m_pColumnMenu))
    if (ux::ControlNode* found = menu->FindInScope("sys_grdcol_fix")) fix = found->Control();
  SysFreeString(name);
  if (auto* control = Query<IUXControl>(fix, IID_IUXControl)) {
    PutText(control, &IUXControl::put_Text, ux::GetCfgString("STR_CODE", key, ""));
    control->Release();
  }
  m_pColumnMenu->ShowPopup(cell, nullptr);
  // Shown, the menu lays its items out across its width.
  if (ux::ControlNode* menu = ux::NodeOf(m_pColumnMenu)) menu->ContainerSide()->OnChangeRect(nullptr);
}

HRESULT CUXCtlGrid::CGridEvtSink::Invoke(DISPID dispid, WORD, DISPPARAMS* params, VARIANT*) {
  if (dispid != ux::kEventClick || !params || params->cArgs < 1) return S_OK;
  // Automation passes arguments in reverse, so the last entry of rgvarg is the first argument, the
  // sender, carried as a pointer in a 64-bit integer.
  auto* sender = reinterpret_cast<IUXControl*>(params->rgvarg[params->cArgs - 1].llVal);
  if (sender) grid_->OnMenuClick(sender);
  return S_OK;
}

void CUXCtlGrid::OnMenuClick(IUXControl* item) {
  void* data = nullptr;
  item->get_UsrData(&data);
  const auto which = static_cast<LONG>(reinterpret_cast<intptr_t>(data));
  const LONG count = static_cast<LONG>(m_arrColumns.size());
  if (which == -1) {
    // Pins the shown columns up to the one clicked, or none when the pinning already ends there.
    const LONG c = VisibleUpTo(m_nSelCol);
    ApplyFixed(c == m_nFixedCount ? 0 : c);
  } else if (which == -2) {
    m_nFixedCount = m_nFixedCountDefault;
    // Widths and visibility are put back by current position, so this loop has to run before the
    // tables return to load order and before the list is sorted to match.
    for (LONG i = 0; i < count; ++i) {
      st_grid_column& column = m_arrColumns[static_cast<size_t>(i)];
      if (!column.visible) {
        ColumnHide(i, VARIANT_FALSE);
        column.visible = 1;
      }
      ColumnWidth(i, column.initialWidth);
      column.width = column.initialWidth;
    }
    ForEachTable([&](IUXCtlTable* t) { t->ResetColumnsInfo(count, m_arrColumns.data()); });
    ApplyFixed(m_nFixedCount);
    std::stable_sort(m_arrColumns.begin(), m_arrColumns.end(),
                     [](const st_grid_column& a, const st_grid_column& b) { return a.loadIndex < b.loadIndex; });
    if (ux::ControlNode* menu = ux::NodeOf(m_pColumnMenu))
      for (const Child& c : menu->Children())
        if (auto* box = Query<IUXCtlCheck>(c.node->Control(), IID_IUXCtlCheck)) {
          // The reset shows each column again, so the check boxes of the menu are ticked to agree.
          box->put_Checked(VARIANT_TRUE);
          box->Release();
        }
    RECT own = rect_;
    ContainerSide()->OnChangeRect(&own);
  } else if (which >= 0) {
    const LONG p = ListPosition(which);
    if (p < 0) return;
    // The last pinned position is taken before the visibility changes, as it depends on which
    // columns are shown.
    const LONG d = LastFixedPosition();
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (auto* box = Query<IUXCtlCheck>(item, IID_IUXCtlCheck)) {
      // The box already carries its new tick when the click arrives: checked means that the column
      // is to be shown.
      box->get_Checked(&checked);
      box->Release();
    }
    LONG fixed = m_nFixedCount;
    if (checked) {
      // A column shown to the left of the pinned edge joins the pinned ones, so the edge stays on
      // the same column. With two pinned, the edge at position 2 and the hidden position 1 shown
      // again, the count becomes 3. Hiding one there takes one off, and hiding the edge column
      // itself unpins them all.
      if (m_nFixedCount > 0 && p < d) fixed = std::min(m_nFixedCount + 1, count);
    } else {
      // The list still counts the column as shown here, so a count of 1 means it is the last one.
      // The tick is put back and nothing else has changed yet.
      if (VisibleUpTo(count - 1) <= 1) {
        // The last shown column stays.
        item->Modify_State(0, NST_CHECKED);
        if (auto* box = Query<IUXCtlCheck>(item, IID_IUXCtlCheck)) {
          box->put_Checked(VARIANT_TRUE);
          box->Release();
        }
        return;
      }
      if (m_nFixedCount > 0) {
        if (p < d) fixed = std::max<LONG>(m_nFixedCount - 1, 0);
        if (p == d) fixed = 0;
      }
    }
    m_arrColumns[static_cast<size_t>(p)].visible = checked ? -1 : 0;
    ColumnHide(p, checked ? VARIANT_FALSE : VARIANT_TRUE);
    m_ColInfoHead.changed |= 1 | 4;
    if (fixed != m_nFixedCount) ApplyFixed(fixed);
    RECT own = rect_;
    ContainerSide()->OnChangeRect(&own);
  }
  Repaint();
}

// -------------------------------------------------------------- sorting ----

int CUXCtlGrid::OnSortRequest(IUXControl* sender, const std::string& text, LONG order) {
  // The sort mark is on one header at a time: the previous one loses its arrow before the new
  // sender is remembered. A repeated request from the same control leaves its mark alone.
  if (m_pSortCtl && m_pSortCtl != sender) {
    m_pSortCtl->Modify_State(NST_SORTASC | NST_SORTDESC, 0);
    if (HWND host = HostWindow()) ::InvalidateRect(host, nullptr, FALSE);
  }
  m_pSortCtl = sender;
  BSTR wide = SysAllocStringSjis(text);
  // The text is valid only during the event, as it is freed right after. The handlers' answer is
  // reduced to 0 or 1.
  const int answer = Fire(1119, {reinterpret_cast<intptr_t>(sender), reinterpret_cast<intptr_t>(wide), order});
  SysFreeString(wide);
  return answer != 0 ? 1 : 0;
}

// ------------------------------------------------------- saved layout ----

HRESULT CUXCtlGrid::OnContentStep(ContentStep step, IStorage* storage, const ux::ContentTexts&) {
  // Without a storage, or when the stream cannot be opened or created, the answer is still S_OK: a
  // saved layout is optional and must not stop the screen.
  if (!storage) return S_OK;
  if (step == ContentStep::PostSave) {
    IStream* stream = nullptr;
    if (storage->CreateStream(u"column_info", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &stream) != S_OK ||
        !stream)
      return S_OK;
    m_ColInfoHead.fixedCount = m_nFixedCount;
    m_ColInfoHead.count = static_cast<int32_t>(m_arrColumns.size());
    // The structures are written as they lie in memory, first the head and then the columns. Their
    // layout is thus the stored format, and a changed field or size makes streams saved earlier
    // unreadable.
    stream->Write(&m_ColInfoHead, sizeof m_ColInfoHead, nullptr);
    if (!m_arrColumns.empty())
      stream->Write(m_arrColumns.data(), static_cast<ULONG>(m_arrColumns.size() * sizeof(st_grid_column)), nullptr);
    stream->Release();
    return S_OK;
  }
  if (step != ContentStep::PostLoad) return S_OK;
  IStream* stream = nullptr;
  if (storage->OpenStream(u"column_info", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream) != S_OK || !stream)
    return S_OK;
  st_grid_colinfo_head head;
  ULONG read = 0;
  stream->Read(&head, sizeof head, &read);
  std::vector<st_grid_column> columns;
  // The limit on the count is tested before any column is read, so a damaged head cannot start an
  // endless read. A short read ends the loop and marks the whole layout as unusable.
  bool whole = read == sizeof head && head.count >= 0 && head.count <= 4096;
  for (int32_t i = 0; whole && i < head.count; ++i) {
    st_grid_column column{};
    read = 0;
    stream->Read(&column, sizeof column, &read);
    columns.push_back(column);
    whole = read == sizeof column;
  }
  stream->Release();
  // A layout that is not one of this grid's columns each once (another
  // screen's, or a damaged stream) leaves the screen file's layout.
  const LONG cols = m_pHeaderTbl ? Cols(m_pHeaderTbl) : static_cast<LONG>(columns.size());
  std::vector<bool> seen(columns.size(), false);
  whole = whole && static_cast<LONG>(columns.size()) == cols && head.fixedCount >= 0 && head.fixedCount <= cols;
  for (const st_grid_column& c : columns) {
    if (!whole) break;
    // The load indexes must form a permutation: with three columns, 2 0 1 is accepted, while 0 0 1
    // fails at the second entry, because index 0 has been seen.
    whole = c.loadIndex >= 0 && c.loadIndex < cols && !seen[static_cast<size_t>(c.loadIndex)] && c.width >= 0;
    if (whole) seen[static_cast<size_t>(c.loadIndex)] = true;
  }
  if (!whole) return S_OK;
  // Nothing of the grid is changed before this point, so a layout is taken whole or not at all.
  // The changed bits in the head tell OnCreate and BuildRowTable what to apply, so loading has to
  // come before creation.
  m_ColInfoHead = head;
  m_arrColumns = std::move(columns);
  m_nFixedCount = head.fixedCount;
  return S_OK;
}

// ------------------------------------------------------------ drawing ----

void CUXCtlGrid::DrawTree(HDC dc) {
  if (!(state_ & NST_VISIBLE)) return;
  CDC* cdc = CDC::FromHandle(dc);
  const RECT bounds = HostRect();
  // Nothing is drawn when the grid lies outside the area to repaint. The clipping set below is
  // limited to the grid and undone by RestoreDC, so later controls are not cut off.
  if (!cdc->RectVisible(&bounds)) return;
  const int saved = cdc->SaveDC();
  cdc->IntersectClipRect(&bounds);
  if (!DrawnByPreviewHandler(dc, bounds)) DrawSelf(dc, bounds);
  const RECT inner = InnerRect();
  cdc->IntersectClipRect(&inner);
  auto draw = [&](IUnknown* child) {
    ux::ControlNode* node = child ? ux::NodeOf(child) : nullptr;
    if (!node) return;
    if (node->OwnWindow())
      node->DrawUnderWindow(dc);
    else
      node->DrawTree(dc);
    // The mark is drawn again after each child, so that a table painted later does not leave it
    // covered.
    DrawFixedMark(dc);
  };
  // The rows come before the header, so a row shifted partly under it is painted over. The bars
  // come last and lie on top.
  for (IUXCtlTable* table : m_arrRowTables) draw(table);
  draw(m_pHeaderTbl);
  draw(m_pVScroll);
  draw(m_pHScroll);
  cdc->RestoreDC(saved);
}

// The pinned edge: a small triangle at the bottom right of the last pinned
// header cell.
void CUXCtlGrid::DrawFixedMark(HDC dc) {
  if (m_nFixedCount <= 0 || !m_pHeaderTbl) return;
  const LONG last = Rows(m_pHeaderTbl) - 1;
  IUXControl* cell = nullptr;
  // The shown header cells are counted directly, without m_arrColumns, which may still be empty
  // when the pinned count comes from the screen file.
  for (LONG c = 0, seen = 0; c < Cols(m_pHeaderTbl); ++c) {
    IUXControl* at = CellAt(m_pHeaderTbl, last, c);
    if (!at || at->IsState(NST_VISIBLE) != S_OK) continue;
    if (++seen == m_nFixedCount) {
      cell = at;
      break;
    }
  }
  if (!cell) return;
  RECT rc{};
  cell->GetCtrlRect(&rc);
  RECT r{rc.right - 4, rc.bottom - 4, rc.right, rc.bottom};
  // The square of 4 pixels is moved 2 in from the corner: a cell ending at 100 and 24 gives 94,
  // 18, 98, 22. The second triangle, one pixel smaller on each side, fills the first with the
  // other colour.
  r = RECT{r.left - 2, r.top - 2, r.right - 2, r.bottom - 2};
  CDC* cdc = CDC::FromHandle(dc);
  auto triangle = [&](const RECT& t, const char* colour) {
    COLORREF color = 0;
    ux::LookupColor(colour, &color);
    CPen pen(PS_SOLID, 1, color);
    CPen* old = cdc->SelectObject(&pen);
    cdc->MoveTo(t.right, t.top);
    cdc->LineTo(t.left, t.bottom);
    cdc->LineTo(t.right, t.bottom);
    cdc->LineTo(t.right, t.top);
    // The old pen is selected back before the new one goes out of scope, since a GDI object should
    // not be deleted while it is selected.
    cdc->SelectObject(old);
  };
  triangle(r, "sys_clr_colfixbdr");
  r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  triangle(r, "sys_clr_colfixbrs");
}
