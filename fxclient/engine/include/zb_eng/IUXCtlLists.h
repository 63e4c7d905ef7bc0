#pragma once
// The interfaces of the engine's list controls: the table (a grid of
// positions, each hosting one control) and the tab control (a strip of
// tab buttons over one page per tab).
#include "zb_eng/IUXControl.h"

class CComNode;
class CComStr;

namespace ux {

// A point travels as one 64-bit number: x in the low half, y in the high.
template <>
struct DispArg<POINT> {
  static constexpr bool kIn = true;
  POINT value{0, 0};
  bool Read(const VARIANT& v) {
    if (v.vt != VT_I8) return false;
    value.x = static_cast<int32_t>(static_cast<uint64_t>(v.llVal) & 0xFFFFFFFFu);
    value.y = static_cast<int32_t>(static_cast<uint64_t>(v.llVal) >> 32);
    return true;
  }
  POINT Get() { return value; }
  void Write(VARIANT*) {}
};

}  // namespace ux

inline constexpr IID IID_IUXCtlTable = ux::MakeGuid("{AA766E74-7A91-476C-96B3-A540DBB1FEAA}");
inline constexpr IID IID_IUXCtlTab = ux::MakeGuid("{B337B509-8324-491C-B852-16D6604B57F2}");

// Column records of SetColumnsInfo and ResetColumnsInfo: seven 32-bit
// words per column (current width, initial width, load index, visible,
// three reserved); the table reads the load index only.
struct st_grid_column {
  int32_t width;
  int32_t initialWidth;
  int32_t loadIndex;
  int32_t visible;
  int32_t reserved[3];
};
static_assert(sizeof(st_grid_column) == 28, "the saved column record is seven words");

#define UX_TABLE_IUXCtlTable(M)                                                          \
  M(300, GET, Rows, (LONG* pVal))                                                        \
  M(300, PUT, Rows, (LONG value))                                                        \
  M(301, GET, Columns, (LONG* pVal))                                                     \
  M(301, PUT, Columns, (LONG value))                                                     \
  M(302, GET, AutoResize, (VARIANT_BOOL* pVal))                                          \
  M(302, PUT, AutoResize, (VARIANT_BOOL value))                                          \
  M(320, METHOD, CreateTbl, (LONG nRow, LONG nCol))                                      \
  M(321, METHOD, Colspan, (LONG nRow, LONG nCol, LONG nCnt))                             \
  M(322, METHOD, Rowspan, (LONG nRow, LONG nCol, LONG nCnt))                             \
  M(323, METHOD, ColumnWidth, (LONG nCol, LONG nWidth))                                  \
  M(324, METHOD, RowHeight, (LONG nRow, LONG nHeight))                                   \
  M(325, METHOD, GetCell, (LONG nRow, LONG nCol, IUnknown** punk))                       \
  M(326, METHOD, ChangeControl, (LONG nRow, LONG nCol, BSTR bsCtl))                      \
  M(327, METHOD, RecalcLayer, ())                                                        \
  M(328, METHOD, RowHide, (LONG nRow, VARIANT_BOOL bHide))                               \
  M(329, METHOD, ColumnHide, (LONG nCol, VARIANT_BOOL bHide))                            \
  M(330, METHOD, GetColumnWidth, (LONG nCol, LONG* pWidth))                              \
  M(331, METHOD, GetRowHeight, (LONG nRow, LONG* pHeight))                               \
  M(332, METHOD, GetSelectPos, (LONG* pRow, LONG* pCol))                                 \
  M(333, METHOD, QuerySelectPos, (POINT ps, LONG* pRow, LONG* pCol))                     \
  M(334, METHOD, RestoreFixedColumn, (LONG nFixedCnt, LONG nMovePos, VARIANT_BOOL bUpdateAll)) \
  M(335, METHOD, MoveColumn, (LONG nColTarget, LONG nColBefore))                         \
  M(336, METHOD, SetColumnsInfo, (LONG nColumnCnt, const st_grid_column* pColArr))       \
  M(337, METHOD, ResetColumnsInfo, (LONG nColumnCnt, const st_grid_column* pColArr))

UX_DUAL_INTERFACE(IUXCtlTable, IUXControl, UX_TABLE_IUXCtlTable);

// pVoid of AddItem and InsItem: an element whose following siblings are
// loaded with it into the new page; GetItemList appends to the caller's
// string.
#define UX_TABLE_IUXCtlTab(M)                                                      \
  M(401, GET, ButtonHeight, (LONG* pVal))                                          \
  M(401, PUT, ButtonHeight, (LONG value))                                          \
  M(402, GET, Selected, (LONG* pVal))                                              \
  M(402, PUT, Selected, (LONG value))                                              \
  M(403, GET, NewItem, (BSTR* pVal))                                               \
  M(403, PUT, NewItem, (BSTR value))                                               \
  M(404, GET, LeftOffset, (LONG* pVal))                                            \
  M(404, PUT, LeftOffset, (LONG value))                                            \
  M(420, METHOD, AddItem, (BSTR bstrTxt, CComNode* pVoid, LONG* pRet))             \
  M(421, METHOD, GetItem, (LONG nId, IUXControl** ppCtrl))                         \
  M(422, METHOD, FindItemID, (IUXControl* pCtrl, LONG* pRet))                      \
  M(423, METHOD, SetItemText, (LONG lId, BSTR bstrTxt))                            \
  M(424, METHOD, DelItem, (LONG lId))                                              \
  M(425, METHOD, InsItem, (LONG lId, BSTR bstrTxt, CComNode* pVoid, LONG* pRet))   \
  M(426, METHOD, GetItemList, (CComStr* pRet))

UX_DUAL_INTERFACE(IUXCtlTab, IUXControl, UX_TABLE_IUXCtlTab);

// The grid: a header table and one row table per visible row over a record
// set. Rows count the header: with one, row 0 is the header and record r is
// row r + 1. EnumSelectPos gives a VARIANT tagged VT_SAFEARRAY (27) holding
// a one-dimensional array of VT_I4 rows that the caller destroys.
inline constexpr IID IID_IUXCtlGrid = ux::MakeGuid("{BE2D05FC-13A7-460B-9007-BA255CFB58D5}");

struct IUXDataRecordset;

#define UX_TABLE_IUXCtlGrid(M)                                                    \
  M(240, GET, Recordset, (BSTR* pVal))                                            \
  M(240, PUT, Recordset, (BSTR value))                                            \
  M(250, METHOD, GetRecordsetPtr, (IUXDataRecordset** pprs))                      \
  M(251, METHOD, GetRowCtlPtr, (LONG nRow, IUXCtlTable** ptbl))                   \
  M(252, METHOD, GetTablePtr, (LONG nRow, IUXCtlTable** ptbl))                    \
  M(253, METHOD, GetTableCount, (LONG* pCnt))                                     \
  M(254, METHOD, GetHeaderTbl, (IUXCtlTable** ptbl))                              \
  M(255, METHOD, QuerySelectPos, (POINT ps, LONG* pRow, LONG* pCol))              \
  M(256, METHOD, GetSelectPos, (LONG* pRow, LONG* pCol))                          \
  M(257, METHOD, SetSelectPos, (LONG nRow))                                       \
  M(258, METHOD, ClearSelectPos, ())                                              \
  M(259, METHOD, EnumSelectPos, (VARIANT* pVar))                                  \
  M(260, METHOD, MoveColumn, (LONG nColTarget, LONG nColBefore))                  \
  M(261, METHOD, ColumnHide, (LONG nCol, VARIANT_BOOL bHide))                     \
  M(262, METHOD, ColumnWidth, (LONG nCol, LONG nWidth))

UX_DUAL_INTERFACE(IUXCtlGrid, IUXControl, UX_TABLE_IUXCtlGrid);
