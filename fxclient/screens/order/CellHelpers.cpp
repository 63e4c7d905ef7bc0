// Small helpers of the order and list screens: codes and texts into table
// cells and back, values of named controls, requests of named data linkers,
// re-paging a list request, and number texts that leave a zero blank.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrorder/OrderExports.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_utl/ZBNumber.h"

namespace {

// The cell (row, column) of the table, held by the caller; or null.
IUXControl* CellOf(IUXCtlTable* table, int row, int column) {
  if (!table) return nullptr;
  IUnknown* cell = nullptr;
  // A successful call may still hand back no cell, so both the result and the pointer are checked.
  if (table->GetCell(row, column, &cell) != S_OK || !cell) return nullptr;
  IUXControl* control = nullptr;
  cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  cell->Release();
  // The reference from QueryInterface passes to the caller, who must release it. If the cell is no
  // IUXControl, this is still null.
  return control;
}

// The text read by `get` from the cell, copied whole or cut to the buffer.
int CopyCellText(IUXCtlTable* table, int row, int column, char* out, size_t size,
                 HRESULT (IUXControl::*get)(BSTR*), bool keepWhenEmpty) {
  if (!table) return 0;
  IUXControl* cell = CellOf(table, row, column);
  if (!cell) return 0;
  BSTR text = nullptr;
  (cell->*get)(&text);
  cell->Release();
  const std::string value = SjisFromBSTR(text);
  SysFreeString(text);
  // Success is reported with the buffer untouched, so a caller that asked for this keeps whatever
  // default it had put there.
  if (value.empty() && keepWhenEmpty) return 1;
  if (out && size > 0) {
    // One byte is held back for the terminator: a buffer of 4 takes "USD/JPY" as "USD". A cut text
    // still returns 1.
    const size_t count = std::min(value.size(), size - 1);
    std::memcpy(out, value.data(), count);
    out[count] = '\0';
  }
  return 1;
}

// Lends the cell to `put` and releases it afterwards, so `put` must not release it. The result
// says only that the cell was found, not that the work on it succeeded.
template <class Put>
int WithCell(IUXCtlTable* table, int row, int column, Put put) {
  IUXControl* cell = CellOf(table, row, column);
  if (!cell) return 0;
  put(cell);
  cell->Release();
  return 1;
}

// A null text is passed on as a null string. The string made here is freed after the call, and
// SysFreeString accepts null.
void PutSjis(IUXControl* control, HRESULT (IUXControl::*put)(BSTR), const char* text) {
  BSTR wide = text ? SysAllocStringSjis(text) : nullptr;
  (control->*put)(wide);
  SysFreeString(wide);
}


}  // namespace

// Shows the text GetOrdText makes of a code for this kind. A null text clears the cell, except for
// kind 9, where the cell keeps what it shows.
SCRORDER_EXPORT int PutTblCellValue(int kind, IUXCtlTable* table, int row, int column, const char* text) {
  return WithCell(table, row, column, [&](IUXControl* cell) {
    if (!text) {
      if (kind != 9) cell->put_Value(nullptr);
      return;
    }
    BSTR shown = GetOrdText(kind, text);
    cell->put_Value(shown);
    SysFreeString(shown);
  });
}

// Writes the text as given, without the translation by kind that PutTblCellValue does.
SCRORDER_EXPORT int PutTblCellValueData(IUXCtlTable* table, int row, int column, const char* text) {
  return WithCell(table, row, column, [&](IUXControl* cell) { PutSjis(cell, &IUXControl::put_Value, text); });
}

// Unlike the value functions, a null text leaves the old extra data in place; the first argument
// is ignored.
SCRORDER_EXPORT int PutTblCellExtraData(int, IUXCtlTable* table, int row, int column, const char* text) {
  return WithCell(table, row, column, [&](IUXControl* cell) {
    if (text) PutSjis(cell, &IUXControl::put_ExtraData, text);
  });
}

// An empty cell returns 1 and leaves the buffer alone, so clear it beforehand if blank must be
// told from old content.
SCRORDER_EXPORT int GetTblCellValue(IUXCtlTable* table, int row, int column, char* out, size_t size) {
  return CopyCellText(table, row, column, out, size, &IUXControl::get_Value, true);
}

// Here empty extra data does overwrite the buffer with an empty text.
SCRORDER_EXPORT int GetTblCellExtraData(IUXCtlTable* table, int row, int column, char* out, size_t size) {
  return CopyCellText(table, row, column, out, size, &IUXControl::get_ExtraData, false);
}

SCRORDER_EXPORT int GetTblCellGDI(IUXCtlTable* table, int row, int column, BSTR* out) {
  return WithCell(table, row, column, [&](IUXControl* cell) { cell->get_GDI(out); });
}

SCRORDER_EXPORT int PutTblCellGDI(IUXCtlTable* table, int row, int column, BSTR style) {
  return WithCell(table, row, column, [&](IUXControl* cell) { cell->put_GDI(style); });
}

// Returns 1 for any table, even when it has no such cell; the other cell functions return 0 then.
SCRORDER_EXPORT int SetTBLCELLEnable(IUXCtlTable* table, int row, int column, int enable) {
  if (!table) return 0;
  WithCell(table, row, column,
           [&](IUXControl* cell) { cell->EnableControl(enable ? VARIANT_TRUE : VARIANT_FALSE); });
  return 1;
}

// When the control is not found, `out` is not written, so the caller should set it to null first.
SCRORDER_EXPORT int GetCtrlValue(IUXControl* control, const char* name, BSTR* out) {
  zb_ctl::Held<IUXControl> found;
  if (!GetControl(control, name, &found) || !found) return 0;
  found->get_Value(out);
  return 1;
}

SCRORDER_EXPORT int PutCtrlValue(IUXControl* control, const char* name, BSTR text) {
  zb_ctl::Held<IUXControl> found;
  if (!GetControl(control, name, &found) || !found) return 0;
  found->put_Value(text);
  return 1;
}

SCRORDER_EXPORT int PutMessage(IDispatch* control, const char* name, const char* text) {
  IUXControl* from = scrorder::AsControl(control);
  zb_ctl::Held<IUXControl> found;
  const int got = GetControl(from, name, &found);
  // Released before the result is checked, so that no return path leaks the reference.
  if (from) from->Release();
  if (!got || !found) return 0;
  PutSjis(found.p, &IUXControl::put_Value, text);
  return 1;
}

// The record must have at least 43 bytes, as positions 41 and 42 are written. Only the first
// character of the control's value is used, and an empty value leaves the field empty. If the
// control is missing, the record stays unchanged.
SCRORDER_EXPORT int PutMarketDivision(IUXControl* control, const char* name, char* record) {
  zb_ctl::Held<IUXControl> found;
  if (!GetControl(control, name, &found) || !found || !record) return 0;
  BSTR value = nullptr;
  found->get_Value(&value);
  const std::string division = SjisFromBSTR(value);
  SysFreeString(value);
  // The header's market field: one character and its terminator.
  record[41] = division.empty() ? '\0' : division[0];
  record[42] = '\0';
  return 1;
}

// A result of 1 means that the linker was found and asked; the outcome of the request itself is
// not reported.
SCRORDER_EXPORT int SendTrFunc(IDispatch* control, const char* linker) {
  IUXControl* from = scrorder::AsControl(control);
  zb_ctl::Held<IUXDataLinker> found;
  const int got = GetControl(from, linker, &found);
  if (from) from->Release();
  if (!got || !found) return 0;
  found->SendRequestData();
  return 1;
}

// Works in place, which is possible because the write position never passes the read position.
// "2011/11/25" becomes "20111125"; signs and decimal points go too.
SCRORDER_EXPORT void _gatherNumber(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (*in >= '0' && *in <= '9') *out++ = *in;
  *out = '\0';
}

// Reads up to `size` characters or the terminator, whichever comes first. Anything but a digit is
// skipped, so "30,000" gives 30000 and "-5" gives 5.
SCRORDER_EXPORT int64_t CastingInteger(const char* text, size_t size) {
  if (!text) return 0;
  int64_t value = 0;
  for (size_t i = 0; i < size && text[i]; ++i) {
    if (text[i] < '0' || text[i] > '9') continue;
    // Digits past the largest value would overflow: they are dropped.
    if (value > (INT64_MAX - (text[i] - '0')) / 10) break;
    // The check above keeps this within range: 922337203685477580 can still take a 7, which makes
    // INT64_MAX, but an 8 ends the reading there.
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A zero writes nothing at all, so it shows as blank only if the caller has emptied the buffer
// first. The two quantity functions below work the same way.
SCRORDER_EXPORT void SetDotPointZEROISNULL(char* out, int64_t value, int decimals) {
  if (value != 0 && out) SetDotPoint(out, value, decimals);
}

SCRORDER_EXPORT void Int642QtyZEROISNULL(int64_t value, char* out, int size) {
  if (value != 0 && out) _Int642QtyString(value, out, size);
}

SCRORDER_EXPORT void Int2QtyZEROISNULL(int value, char* out, int size) {
  if (value != 0 && out) _Int2QtyString(value, out, size);
}
