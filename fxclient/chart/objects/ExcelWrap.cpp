/*
 * Answers spreadsheet-style property puts by writing into the cells of a platform::xlsx::Sheet.
 * GetCellBlock turns two A1 names into a CellRange, CExcelCellBlock sends it a value, alignment or
 * format through Put, and CellRange::Invoke applies that to the cells of its block. Names count
 * from 1 and the sheet's cells from 0, and the change is made once, in GetCellBlock. Strings
 * arrive as Shift-JIS and are stored as UTF-8. The free functions at the end write a single text,
 * either into an array to be put later or straight into a cell.
 */
#include "ExcelWrap.h"

#include <algorithm>
#include <cstdio>

#include "NumHelpers.h"
#include "platform/com/dispatch.h"
#include "platform/sjis.h"
#include "platform/win.h"

namespace {

// The worksheet's Range member (197) is GetCellBlock itself.
constexpr DISPID kDispValue = 6, kDispHorizontalAlignment = 136, kDispNumberFormatLocal = 1097;

// A cell named in A1 notation: column letters then the row, both from 1.
bool ParseCellName(const std::string& name, int& column, int& row) {
  size_t i = 0;
  // Letters are digits of base 26 running from 1 to 26, so "IV" gives 9 * 26 + 22 = 256, the last
  // column accepted, and "IW" gives 257 and is refused. Lower-case letters are not taken as a
  // column.
  column = 0;
  while (i < name.size() && name[i] >= 'A' && name[i] <= 'Z' && i < 3) column = column * 26 + (name[i++] - 'A' + 1);
  // A name needs both parts: "12" stops with i at 0 and "AB" with i at the end.
  if (i == 0 || i == name.size() || column > 256) return false;
  row = 0;
  for (; i < name.size(); ++i) {
    // The size test comes before the next digit is added, so row never passes 655369 and a long
    // run of digits cannot overflow it.
    if (name[i] < '0' || name[i] > '9' || row > 65536) return false;
    row = row * 10 + (name[i] - '0');
  }
  return row >= 1 && row <= 65536;
}

// A variant that is not a string gives an empty text, which ParseCellName then refuses as a cell
// name.
std::string TextOf(const VARIANT& v) { return v.vt == VT_BSTR ? SjisFromBSTR(v.bstrVal) : std::string(); }

// The range object: the cells from (top, left) to (bottom, right) of a
// sheet, 0-based, filled by the puts of the wrapper.
class CellRange : public platform::com::DispatchObject<> {
 public:
  CellRange(platform::xlsx::Sheet* sheet, int top, int left, int bottom, int right)
      : sheet_(sheet), top_(top), left_(left), bottom_(bottom), right_(right) {}
  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT*) override {
    // The range can only be written to; a property get or a method call ends here.
    if (!(flags & DISPATCH_PROPERTYPUT)) return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 1 || !params->rgvarg) return DISP_E_BADPARAMCOUNT;
    const VARIANT& value = params->rgvarg[0];
    switch (id) {
      case kDispValue:
        // An array spreads its elements over the block, while a single value is repeated in each
        // of its cells.
        if (value.vt == (VT_ARRAY | VT_VARIANT)) return PutArray(value.parray);
        return Each([&](platform::xlsx::CellValue& cell) { return PutValue(cell, value); });
      case kDispHorizontalAlignment: {
        LONG alignment = 0;
        if (FAILED(VariantToLong(value, &alignment))) return DISP_E_TYPEMISMATCH;
        return Each([&](platform::xlsx::CellValue& cell) {
          // Each put decides the flag anew, so an alignment other than the two centre values takes
          // centring away again.
          cell.centred = alignment == kExcelAlignCenter || alignment == kExcelAlignCenterNumber;
          return S_OK;
        });
      }
      case kDispNumberFormatLocal: {
        if (value.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
        // Converted once, before the cells are visited, since the same format goes to the whole
        // block.
        const std::string format = platform::SjisToUtf8(TextOf(value));
        return Each([&](platform::xlsx::CellValue& cell) {
          cell.numberFormat = format;
          return S_OK;
        });
      }
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // Private, so that outside code can neither put a range on the stack nor delete it through this
  // type.
  ~CellRange() = default;
  template <class Put>
  HRESULT Each(Put put) {
    // Both ends are included, so a block made from one name twice covers exactly one cell. The
    // first failing put stops the walk, and cells already written keep their new content.
    for (int r = top_; r <= bottom_; ++r)
      for (int c = left_; c <= right_; ++c)
        if (HRESULT hr = put(sheet_->cells[{r, c}]); FAILED(hr)) return hr;
    return S_OK;
  }
  HRESULT PutArray(const SAFEARRAY* array) {
    // The array's own lower bounds are read because they may be 0 or 1: with rowBase 1 and top_ 4,
    // sheet row 6 takes array row 1 + (6 - 4) = 3. Dimension 1 runs over rows and dimension 2 over
    // columns.
    LONG rowBase = 0, columnBase = 0;
    if (SafeArrayGetDim(array) != 2 || FAILED(SafeArrayGetLBound(array, 1, &rowBase)) ||
        FAILED(SafeArrayGetLBound(array, 2, &columnBase)))
      return DISP_E_TYPEMISMATCH;
    for (int r = top_; r <= bottom_; ++r)
      for (int c = left_; c <= right_; ++c) {
        const LONG at[] = {rowBase + (r - top_), columnBase + (c - left_)};
        VARIANT element;
        // A block larger than the array asks for indices outside it; those cells are passed over
        // and keep what they had.
        if (FAILED(SafeArrayGetElement(array, at, &element))) continue;
        // The result is not looked at, so an element of an unsupported type leaves its cell as it
        // was and the rest are still written.
        PutValue(sheet_->cells[{r, c}], element);
        // SafeArrayGetElement hands out a copy, whose string has to be freed here.
        VariantClear(&element);
      }
    return S_OK;
  }
  static HRESULT PutValue(platform::xlsx::CellValue& cell, const VARIANT& value) {
    LONG number = 0;
    if (value.vt == VT_BSTR) {
      cell.kind = platform::xlsx::CellValue::Kind::Text;
      cell.text = platform::SjisToUtf8(TextOf(value));
    } else if (value.vt == VT_I8) {
      // Taken before VariantToLong, because LONG has 32 bits and a value such as 3000000000 would
      // not fit. The double holds whole numbers exactly up to 2^53.
      cell.kind = platform::xlsx::CellValue::Kind::Number;
      cell.number = static_cast<double>(value.llVal);
    } else if (SUCCEEDED(VariantToLong(value, &number))) {
      cell.kind = platform::xlsx::CellValue::Kind::Number;
      cell.number = number;
    } else if (value.vt == VT_EMPTY) {
      cell.kind = platform::xlsx::CellValue::Kind::Text;
      cell.text.clear();
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
  }
  platform::xlsx::Sheet* sheet_;
  int top_, left_, bottom_, right_;
};

}  // namespace

IDispatch* CExcelSheet::GetCellBlock(const VARIANT& cell1, const VARIANT& cell2) {
  if (!m_pSheet) return nullptr;
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  // A name that does not parse gives no range at all, so callers have to expect a null pointer.
  if (!ParseCellName(TextOf(cell1), c1, r1) || !ParseCellName(TextOf(cell2), c2, r2)) return nullptr;
  // The names may be any two opposite corners: "C5" and "A2" give rows 1 to 4 and columns 0 to 2.
  return new CellRange(m_pSheet, std::min(r1, r2) - 1, std::min(c1, c2) - 1, std::max(r1, r2) - 1,
                       std::max(c1, c2) - 1);
}

void CExcelCellBlock::Put(DISPID id, const VARIANT* value) {
  if (!value) return;
  VARIANT argument;
  VariantCopy(&argument, value);
  PutProperty(id, argument);
}

void CExcelCellBlock::SetValue(const VARIANT* value) { Put(kDispValue, value); }
void CExcelCellBlock::SetHorizontalAlignment(const VARIANT* alignment) { Put(kDispHorizontalAlignment, alignment); }
void CExcelCellBlock::SetNumberFormatLocal(const VARIANT* format) { Put(kDispNumberFormatLocal, format); }

int PutData2ExcelArray(void* safeArray, int row, int column, const char* text, HWND, int) {
  auto* holder = static_cast<VARIANT*>(safeArray);
  // Without an array of variants nothing is stored, yet the answer is 1, as it is after a store.
  if (!holder || holder->vt != (VT_ARRAY | VT_VARIANT)) return 1;
  VARIANT value = VariantFromSjis(text ? text : "");
  // Row first, then column, the same order in which CellRange::PutArray reads the array back. The
  // indices are used as given, so they have to respect the array's lower bounds.
  const LONG at[] = {row, column};
  SafeArrayPutElement(holder->parray, at, &value);
  // SafeArrayPutElement stored its own copy, so the local string is freed.
  VariantClear(&value);
  return 1;
}

int SetData2ExcelSheet(void* sheet, int row, int column, const char* text, int alignment) {
  auto* worksheet = static_cast<CExcelSheet*>(sheet);
  if (!worksheet) return 1;
  std::string name;
  // Column counts from 0 here and is raised by one for the name, while row is passed on unchanged
  // and so has to start at 1.
  if (!GetCellName4Excel(column + 1, row, name)) return 0;
  VARIANT cell = VariantFromSjis(name);
  CExcelCellBlock block(worksheet->GetCellBlock(cell, cell));
  VARIANT value = VariantFromSjis(text ? text : "");
  block.SetValue(&value);
  // A negative alignment means that the cell's alignment is left alone.
  if (alignment >= 0) {
    VARIANT align;
    align.vt = VT_I4;
    align.lVal = alignment;
    block.SetHorizontalAlignment(&align);
  }
  block.ReleaseDispatch();
  VariantClear(&value);
  VariantClear(&cell);
  // One waiting message is handled so that the windows stay responsive.
  // Nothing here posts one for each cell, as a spreadsheet program's calls
  // do, so the writer does not wait for one.
  MSG msg{};
  if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 1;
}

int SetData2ExcelSheet2(void* sheet, int row, int column, const char* text, HWND progress, int alignment) {
  if (!sheet) return 1;
  // The progress window is asked before each cell; when it answers 0 the cell is not written and 0
  // is returned.
  if (SendMessage(progress, 1224, 0, 0) == 0) return 0;
  return SetData2ExcelSheet(sheet, row, column, text, alignment);
}
