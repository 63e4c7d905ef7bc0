// The grid control's window wrapper and its font object.
#include "platform/activex/spreadsheet.h"

#include "platform/com/dispatch.h"

using platform::activex::GridEvent;
using platform::activex::GridFont;
using platform::activex::SpreadGrid;

// {41F841C1-AE16-11D5-8817-0050DA6EF5E5}
const CLSID CLSID_SpreadSheet{0x41F841C1, 0xAE16, 0x11D5, {0x88, 0x17, 0x00, 0x50, 0xDA, 0x6E, 0xF5, 0xE5}};

// ---- the font object

namespace {

VARIANT Long(LONG v) {
  VARIANT r;
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}
VARIANT Bool(BOOL v) {
  VARIANT r;
  r.vt = VT_BOOL;
  // Any nonzero BOOL becomes VARIANT_TRUE, which is -1 and not 1, so copying v straight across
  // would give a value that comparisons with VARIANT_TRUE miss.
  r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return r;
}
VARIANT Short(SHORT v) {
  VARIANT r;
  r.vt = VT_I2;
  r.iVal = v;
  return r;
}
// The result carries an allocated string, unlike the number helpers around it, so whoever ends up
// holding it has to call VariantClear, as CFontDispatch::GetName does.
VARIANT Text(const std::string& sjis) { return VariantFromSjis(sjis); }
// Sizes travel as currency: points x 10000 in a 64-bit integer.
VARIANT Currency(double points) {
  VARIANT r;
  r.vt = VT_I8;
  // The cast truncates, so half a unit is added away from zero first. 9.99996 points gives
  // 99999.6, then 100000.1, and is stored as 100000; without the half it would be 99999.
  r.llVal = static_cast<LONGLONG>(points * 10000.0 + (points >= 0 ? 0.5 : -0.5));
  return r;
}

// The text of a VARIANT: a BSTR as Shift-JIS, a number in decimal.
std::string TextOf(const VARIANT& v) {
  if (v.vt == VT_BSTR) return SjisFromBSTR(v.bstrVal);
  // Tested before VariantToLong so that a 64-bit value is not squeezed through a 32-bit LONG. The
  // digits are the raw integer: a size of 10.5 points made by Currency reads as "105000".
  if (v.vt == VT_I8) return std::to_string(v.llVal);
  LONG n = 0;
  if (SUCCEEDED(VariantToLong(v, &n))) return std::to_string(n);
  // A type that does not convert gives an empty string and no error, so a caller such as
  // CSpreadSheet::SetText cannot tell it from real empty text.
  return std::string();
}

// A font as an automation object, holding its own copy of a GridFont. Property puts change that
// copy alone; a grid takes the change only when the object is handed to CSpreadSheet::SetFont. The
// DISPIDs in Invoke must stay in step with the numbers used by the CFontDispatch accessors below,
// since the two meet only through them.
class FontObject final : public platform::com::DispatchObject<> {
 public:
  explicit FontObject(const GridFont& font) : font(font) {}
  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override {
    // The get bit is looked at first, so a call flagged as both method and property get is
    // answered as a get. A call with neither the get nor the put bit, such as a plain method call,
    // ends in DISP_E_MEMBERNOTFOUND.
    if (flags & DISPATCH_PROPERTYGET) {
      if (!result) return E_POINTER;
      switch (id) {
        case 0: *result = Text(font.name); return S_OK;
        case 2: *result = Currency(font.size); return S_OK;
        case 3: *result = Bool(font.bold); return S_OK;
        case 4: *result = Bool(font.italic); return S_OK;
        case 5: *result = Bool(font.underline); return S_OK;
        case 6: *result = Bool(font.strikethru); return S_OK;
        // GridFont's weight is derived from the bold flag, so only two values ever come back: a
        // put of 600 or 900 reads as 700, a put of 500 reads as 400.
        case 7: *result = Short(font.bold ? 700 : 400); return S_OK;
        case 8: *result = Short(font.charset); return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
      }
    }
    if (!(flags & DISPATCH_PROPERTYPUT)) return DISP_E_MEMBERNOTFOUND;
    // A put carries exactly one argument, the new value, and rgvarg[0] may be read only after this
    // check.
    if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    const VARIANT& v = params->rgvarg[0];
    LONG n = 0;
    // Name and size are handled before the common conversion to LONG below: a name has to be a
    // BSTR, and a size may arrive as a 64-bit scaled integer.
    if (id == 0) {
      if (v.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
      font.name = SjisFromBSTR(v.bstrVal);
      return S_OK;
    }
    if (id == 2) {
      // Both integer forms are in ten-thousandths of a point: 105000 is 10.5 points whether it
      // comes as VT_I8 or as something VariantToLong accepts. A failed conversion yields -1.0,
      // which the next test turns into a type mismatch.
      const double points = v.vt == VT_I8 ? static_cast<double>(v.llVal) / 10000.0
                            : SUCCEEDED(VariantToLong(v, &n)) ? static_cast<double>(n) / 10000.0
                                                              : -1.0;
      // Zero and negative sizes are refused and the old size stays, so a put cannot leave the font
      // without a usable size.
      if (!(points > 0)) return DISP_E_TYPEMISMATCH;
      font.size = static_cast<float>(points);
      return S_OK;
    }
    // The conversion comes before the id is looked at, so an unknown id with an unconvertible
    // value reports a type mismatch, not a missing member.
    if (FAILED(VariantToLong(v, &n))) return DISP_E_TYPEMISMATCH;
    switch (id) {
      // Tested against zero and not against 1, because a true VARIANT_BOOL is -1.
      case 3: font.bold = n != 0; return S_OK;
      case 4: font.italic = n != 0; return S_OK;
      case 5: font.underline = n != 0; return S_OK;
      case 6: font.strikethru = n != 0; return S_OK;
      // The weight itself is not kept, only which side of 600 it falls on. It shares the flag with
      // id 3, so the later of a bold put and a weight put wins.
      case 7: font.bold = n >= 600; return S_OK;
      case 8: font.charset = static_cast<SHORT>(n); return S_OK;
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }
  // Public so that ReadFontObject can copy the whole font at once instead of going through Invoke.
  GridFont font;
};

}  // namespace

// The object starts from a copy, so later changes to the caller's font do not show in it. The
// caller takes over the new object; GetFont does so by wrapping it in a CFontDispatch.
IDispatch* CreateFontObject(const GridFont& font) { return new FontObject(font); }

// Fills out from any font object, either one made here or one that is known only through
// IDispatch. A null argument returns false and leaves out as it was, which SetFont relies on to
// keep the sheet's present font.
bool ReadFontObject(IDispatch* font, GridFont* out) {
  if (!font || !out) return false;
  // An object made by CreateFontObject is recognised by its C++ type and copied directly, which
  // avoids both the property calls and the rounding of the size to ten-thousandths.
  if (auto* own = dynamic_cast<FontObject*>(font)) {
    *out = own->font;
    return true;
  }
  CFontDispatch d;
  d.AttachDispatch(font);
  // The driver object takes over the reference it is attached to and gives it up when it goes, so
  // it needs one of its own. Without this AddRef the caller's reference would be the one released.
  font->AddRef();
  // Collected in a local first, so out is assigned once with a complete font.
  GridFont f;
  f.name = d.GetName().str();
  const double size = d.GetSize();
  // GetSize answers 0.0 when the object has no size in the expected form; the size that GridFont
  // starts with is then kept.
  if (size > 0) f.size = static_cast<float>(size);
  // Bold is read through its own property and the weight is not asked for, since GridFont works
  // from the flag.
  f.bold = d.GetBold();
  f.italic = d.GetItalic();
  f.underline = d.GetUnderline();
  f.strikethru = d.GetStrikethrough();
  f.charset = d.GetCharset();
  *out = f;
  return true;
}

namespace {
// Reads a property as a number, with 0 for anything that does not convert. The getters below
// therefore report FALSE or 0 for a property that holds no number, the same as for a real zero.
LONG LongOf(const VARIANT& v) {
  LONG n = 0;
  return SUCCEEDED(VariantToLong(v, &n)) ? n : 0;
}
}  // namespace

CString CFontDispatch::GetName() const {
  VARIANT v = GetProperty(0);
  CString s(TextOf(v));
  // The VARIANT returned by the property call owns its string; it is released only after TextOf
  // has made the copy.
  VariantClear(&v);
  return s;
}
void CFontDispatch::SetName(const char* name) { PutProperty(0, Text(name ? name : "")); }
double CFontDispatch::GetSize() const {
  const VARIANT v = GetProperty(2);
  // Only the 64-bit scaled form counts as a size: 97500 gives 9.75. Any other type gives 0.0,
  // which ReadFontObject takes as no size.
  return v.vt == VT_I8 ? static_cast<double>(v.llVal) / 10000.0 : 0.0;
}
// Scaled by Currency, so 12 points travel as 120000. A FontObject refuses a size of zero or less.
void CFontDispatch::SetSize(double points) { PutProperty(2, Currency(points)); }
BOOL CFontDispatch::GetBold() const { return LongOf(GetProperty(3)) != 0; }
void CFontDispatch::SetBold(BOOL on) { PutProperty(3, Bool(on)); }
BOOL CFontDispatch::GetItalic() const { return LongOf(GetProperty(4)) != 0; }
void CFontDispatch::SetItalic(BOOL on) { PutProperty(4, Bool(on)); }
BOOL CFontDispatch::GetUnderline() const { return LongOf(GetProperty(5)) != 0; }
void CFontDispatch::SetUnderline(BOOL on) { PutProperty(5, Bool(on)); }
BOOL CFontDispatch::GetStrikethrough() const { return LongOf(GetProperty(6)) != 0; }
void CFontDispatch::SetStrikethrough(BOOL on) { PutProperty(6, Bool(on)); }
SHORT CFontDispatch::GetWeight() const { return static_cast<SHORT>(LongOf(GetProperty(7))); }
// On a FontObject this only sets or clears bold, with 600 as the boundary, so GetWeight may return
// a different number from the one put here.
void CFontDispatch::SetWeight(SHORT weight) { PutProperty(7, Short(weight)); }
SHORT CFontDispatch::GetCharset() const { return static_cast<SHORT>(LongOf(GetProperty(8))); }
void CFontDispatch::SetCharset(SHORT charset) { PutProperty(8, Short(charset)); }

// ---- the wrapper

IMPLEMENT_DYNCREATE(CSpreadSheet, CWnd)

#define QN_GRID_OR(fallback) \
  SpreadGrid* g = Grid();    \
  if (!g) return fallback

BOOL CSpreadSheet::Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Two steps: the plain window first, then the grid installed on it. If the second fails the
  // window is destroyed again, so FALSE means that no window is left behind and the caller may try
  // again.
  if (!CWnd::Create("AfxWnd", windowName, style, rect, parent, id)) return FALSE;
  if (SpreadGrid::Install(this)) return TRUE;
  DestroyWindow();
  return FALSE;
}

void CSpreadSheet::SetEventSink(std::function<void(GridEvent&)> sink) {
  // With an empty argument the macro expands to a bare return, as a void method needs. It declares
  // g and is more than one statement, so it belongs at the top level of a function body, once per
  // scope, and not under an if without braces.
  QN_GRID_OR();
  g->SetEventSink(std::move(sink));
}

// These forwarders hold no state of their own. Without a grid the setters do nothing and the
// getters return their fallback, so a 0 from GetCol may mean either column 0 or no grid.
void CSpreadSheet::SetCol(LONG col) { QN_GRID_OR(); g->SetCol(col); }
LONG CSpreadSheet::GetCol() const { QN_GRID_OR(0); return g->GetCol(); }
void CSpreadSheet::SetRow(LONG row) { QN_GRID_OR(); g->SetRow(row); }
void CSpreadSheet::SetCol2(LONG col) { QN_GRID_OR(); g->SetCol2(col); }
void CSpreadSheet::SetRow2(LONG row) { QN_GRID_OR(); g->SetRow2(row); }
void CSpreadSheet::SetBlockMode(BOOL on) { QN_GRID_OR(); g->SetBlockMode(on); }
LONG CSpreadSheet::GetActiveCol() const { QN_GRID_OR(0); return g->GetActiveCol(); }
LONG CSpreadSheet::GetActiveRow() const { QN_GRID_OR(0); return g->GetActiveRow(); }
void CSpreadSheet::SetActiveCell(LONG col, LONG row) { QN_GRID_OR(); g->SetActiveCell(col, row); }
BOOL CSpreadSheet::GetEditMode() const { QN_GRID_OR(FALSE); return g->GetEditMode(); }
void CSpreadSheet::SetEditMode(BOOL on) { QN_GRID_OR(); g->SetEditMode(on); }
void CSpreadSheet::SetEditModePermanent(BOOL on) { QN_GRID_OR(); g->SetEditModePermanent(on); }
void CSpreadSheet::SetEditModeReplace(BOOL on) { QN_GRID_OR(); g->SetEditModeReplace(on); }
void CSpreadSheet::SetTopRow(LONG row) { QN_GRID_OR(); g->SetTopRow(row); }
void CSpreadSheet::ShowCell(LONG col, LONG row, LONG position) { QN_GRID_OR(); g->ShowCell(col, row, position); }

void CSpreadSheet::SetMaxCols(LONG count) { QN_GRID_OR(); g->SetMaxCols(count); }
LONG CSpreadSheet::GetMaxCols() const { QN_GRID_OR(0); return g->GetMaxCols(); }
void CSpreadSheet::SetMaxRows(LONG count) { QN_GRID_OR(); g->SetMaxRows(count); }
LONG CSpreadSheet::GetMaxRows() const { QN_GRID_OR(0); return g->GetMaxRows(); }
LONG CSpreadSheet::GetDataRowCnt() const { QN_GRID_OR(0); return g->GetDataRowCnt(); }
LONG CSpreadSheet::GetDataColCnt() const { QN_GRID_OR(0); return g->GetDataColCnt(); }

// Takes no cell, so it goes to the grid's PutText and not to the SetText that names a column and
// row. Null becomes an empty string here because a std::string must not be built from a null
// pointer; the other text setters do the same.
void CSpreadSheet::SetText(const char* text) { QN_GRID_OR(); g->PutText(text ? text : ""); }
// Text and numbers are both accepted, because TextOf turns the value into a string first: a VT_I4
// of 42 is stored as "42".
void CSpreadSheet::SetText(LONG col, LONG row, const VARIANT& text) { QN_GRID_OR(); g->SetText(col, row, TextOf(text)); }
BOOL CSpreadSheet::GetText(LONG col, LONG row, VARIANT* text) const {
  if (!text) return FALSE;
  // Cleared before the grid is looked up, so the caller holds an empty VARIANT even when there is
  // no grid. Clearing frees the old content, so the VARIANT passed in must have been initialised.
  VariantClear(text);
  QN_GRID_OR(FALSE);
  // Starts empty and is handed back whatever the grid answers; the return value, not the text,
  // tells whether the read succeeded.
  std::string t;
  const BOOL ok = g->GetText(col, row, &t);
  *text = Text(t);
  return ok;
}
void CSpreadSheet::SetValue(const char* value) { QN_GRID_OR(); g->SetValue(value ? value : ""); }
// Without a grid value is not written, so the caller must look at the result before using it.
BOOL CSpreadSheet::GetFloat(LONG col, LONG row, double* value) const { QN_GRID_OR(FALSE); return g->GetFloat(col, row, value); }
BOOL CSpreadSheet::SetFloat(LONG col, LONG row, double value) { QN_GRID_OR(FALSE); return g->SetFloat(col, row, value); }
void CSpreadSheet::ClearBlock(LONG col, LONG row, LONG col2, LONG row2, BOOL dataOnly) {
  QN_GRID_OR();
  g->ClearBlock(col, row, col2, row2, dataOnly);
}

void CSpreadSheet::SetCellType(LONG type) { QN_GRID_OR(); g->SetCellType(type); }
LONG CSpreadSheet::GetCellType() const { QN_GRID_OR(0); return g->GetCellType(); }
void CSpreadSheet::SetTypeHAlign(LONG align) { QN_GRID_OR(); g->SetTypeHAlign(align); }
void CSpreadSheet::SetTypeDateFormat(LONG format) { QN_GRID_OR(); g->SetTypeDateFormat(format); }
void CSpreadSheet::SetTypeDateOption(BOOL on) { QN_GRID_OR(); g->SetTypeDateOption(on); }
void CSpreadSheet::SetTypeDateSeparator(SHORT separator) { QN_GRID_OR(); g->SetTypeDateSeparator(separator); }
void CSpreadSheet::SetTypeTime24Hour(LONG mode) { QN_GRID_OR(); g->SetTypeTime24Hour(mode); }
void CSpreadSheet::SetTypeTimeSeconds(BOOL on) { QN_GRID_OR(); g->SetTypeTimeSeconds(on); }
void CSpreadSheet::SetTypeTimeSeparator(SHORT separator) { QN_GRID_OR(); g->SetTypeTimeSeparator(separator); }
void CSpreadSheet::SetTypeNumberDecPlaces(SHORT places) { QN_GRID_OR(); g->SetTypeNumberDecPlaces(places); }
void CSpreadSheet::SetTypeNumberOption(LONG value) { QN_GRID_OR(); g->SetTypeNumberOption(value); }
void CSpreadSheet::SetTypeNumberShowSep(BOOL on) { QN_GRID_OR(); g->SetTypeNumberShowSep(on); }
void CSpreadSheet::SetTypeNumberSeparator(const char* s) { QN_GRID_OR(); g->SetTypeNumberSeparator(s ? s : ""); }
void CSpreadSheet::SetTypeNumericOption(BOOL on) { QN_GRID_OR(); g->SetTypeNumericOption(on); }
void CSpreadSheet::SetTypePercentDecPlaces(SHORT places) { QN_GRID_OR(); g->SetTypePercentDecPlaces(places); }
void CSpreadSheet::SetTypePercentOption(LONG value) { QN_GRID_OR(); g->SetTypePercentOption(value); }
void CSpreadSheet::SetTypePercentMode(LONG mode) { QN_GRID_OR(); g->SetTypePercentMode(mode); }
void CSpreadSheet::SetTypeCurrencySeparator(const char* s) { QN_GRID_OR(); g->SetTypeCurrencySeparator(s ? s : ""); }
void CSpreadSheet::SetTypeCurrencySymbol(const char* s) { QN_GRID_OR(); g->SetTypeCurrencySymbol(s ? s : ""); }
void CSpreadSheet::SetTypeCurrencyDecPlaces(SHORT places) { QN_GRID_OR(); g->SetTypeCurrencyDecPlaces(places); }
void CSpreadSheet::SetTypeCurrencyShowSep(BOOL on) { QN_GRID_OR(); g->SetTypeCurrencyShowSep(on); }
void CSpreadSheet::SetTypeCurrencyShowSymbol(BOOL on) { QN_GRID_OR(); g->SetTypeCurrencyShowSymbol(on); }
void CSpreadSheet::SetTypeButtonText(const char* text) { QN_GRID_OR(); g->SetTypeButtonText(text ? text : ""); }
void CSpreadSheet::SetTypeButtonTextColor(COLORREF colour) { QN_GRID_OR(); g->SetTypeButtonTextColor(colour); }
void CSpreadSheet::SetTypeTextOption(BOOL on) { QN_GRID_OR(); g->SetTypeTextOption(on); }

void CSpreadSheet::SetFontName(const char* name) { QN_GRID_OR(); g->SetFontName(name ? name : ""); }
void CSpreadSheet::SetFontSize(float size) { QN_GRID_OR(); g->SetFontSize(size); }
float CSpreadSheet::GetFontSize() const { QN_GRID_OR(0.0f); return g->GetFontSize(); }
void CSpreadSheet::SetFontBold(BOOL on) { QN_GRID_OR(); g->SetFontBold(on); }
BOOL CSpreadSheet::GetFontBold() const { QN_GRID_OR(FALSE); return g->GetFontBold(); }
void CSpreadSheet::SetFontItalic(BOOL on) { QN_GRID_OR(); g->SetFontItalic(on); }
BOOL CSpreadSheet::GetFontItalic() const { QN_GRID_OR(FALSE); return g->GetFontItalic(); }
void CSpreadSheet::SetFontStrikethru(BOOL on) { QN_GRID_OR(); g->SetFontStrikethru(on); }
BOOL CSpreadSheet::GetFontStrikethru() const { QN_GRID_OR(FALSE); return g->GetFontStrikethru(); }
void CSpreadSheet::SetFontUnderline(BOOL on) { QN_GRID_OR(); g->SetFontUnderline(on); }
BOOL CSpreadSheet::GetFontUnderline() const { QN_GRID_OR(FALSE); return g->GetFontUnderline(); }
void CSpreadSheet::SetFont(IDispatch* font) {
  QN_GRID_OR();
  GridFont f;
  // Applied only when the font could be read; a null font leaves the sheet's font unchanged.
  if (ReadFontObject(font, &f)) g->SetSheetFont(f);
}
CFontDispatch CSpreadSheet::GetFont() const {
  QN_GRID_OR(CFontDispatch());
  // A snapshot of the sheet's font. Changing the returned object does not change the sheet until
  // it is passed to SetFont; without a grid the wrapper returned has no object behind it.
  return CFontDispatch(CreateFontObject(g->GetSheetFont()));
}
void CSpreadSheet::SetForeColor(COLORREF colour) { QN_GRID_OR(); g->SetForeColor(colour); }
void CSpreadSheet::SetBackColor(COLORREF colour) { QN_GRID_OR(); g->SetBackColor(colour); }
void CSpreadSheet::SetShadowColor(COLORREF colour) { QN_GRID_OR(); g->SetShadowColor(colour); }
void CSpreadSheet::SetShadowText(COLORREF colour) { QN_GRID_OR(); g->SetShadowText(colour); }
BOOL CSpreadSheet::SetRowColorPairs(COLORREF back1, COLORREF text1, COLORREF back2, COLORREF text2) {
  QN_GRID_OR(FALSE);
  return g->SetRowColorPairs(back1, text1, back2, text2);
}
void CSpreadSheet::SetCellBorder(LONG col, LONG row, LONG col2, LONG row2, SHORT index, COLORREF colour,
                                 LONG style) {
  QN_GRID_OR();
  g->SetCellBorder(col, row, col2, row2, index, colour, style);
}
void CSpreadSheet::SetLock(BOOL on) { QN_GRID_OR(); g->SetLock(on); }
void CSpreadSheet::SetLockColor(COLORREF colour) { QN_GRID_OR(); g->SetLockColor(colour); }
void CSpreadSheet::SetProtect(BOOL on) { QN_GRID_OR(); g->SetProtect(on); }
BOOL CSpreadSheet::GetProtect() const { QN_GRID_OR(FALSE); return g->GetProtect(); }

void CSpreadSheet::SetColWidth(LONG col, double width) { QN_GRID_OR(); g->SetColWidth(col, width); }
double CSpreadSheet::GetColWidth(LONG col) const { QN_GRID_OR(0.0); return g->GetColWidth(col); }
void CSpreadSheet::SetRowHeight(LONG row, double height) { QN_GRID_OR(); g->SetRowHeight(row, height); }
double CSpreadSheet::GetRowHeight(LONG row) const { QN_GRID_OR(0.0); return g->GetRowHeight(row); }
double CSpreadSheet::GetMaxTextRowHeight(LONG row) const { QN_GRID_OR(0.0); return g->GetMaxTextRowHeight(row); }
double CSpreadSheet::GetCellTextWidth() const { QN_GRID_OR(0.0); return g->GetCellTextWidth(); }
double CSpreadSheet::GetMaxTextColWidth(LONG col) const { QN_GRID_OR(0.0); return g->GetMaxTextColWidth(col); }
void CSpreadSheet::SetColHidden(BOOL hidden) { QN_GRID_OR(); g->SetColHidden(hidden); }
BOOL CSpreadSheet::GetColHidden() const { QN_GRID_OR(FALSE); return g->GetColHidden(); }
void CSpreadSheet::SetColsFrozen(LONG count) { QN_GRID_OR(); g->SetColsFrozen(count); }
void CSpreadSheet::SetRowHeadersShow(BOOL show) { QN_GRID_OR(); g->SetRowHeadersShow(show); }
void CSpreadSheet::InsertRows(LONG row, LONG count) { QN_GRID_OR(); g->InsertRows(row, count); }
void CSpreadSheet::DeleteRows(LONG row, LONG count) { QN_GRID_OR(); g->DeleteRows(row, count); }
void CSpreadSheet::InsertCols(LONG col, LONG count) { QN_GRID_OR(); g->InsertCols(col, count); }
void CSpreadSheet::DeleteCols(LONG col, LONG count) { QN_GRID_OR(); g->DeleteCols(col, count); }
void CSpreadSheet::SwapRows(LONG row, LONG row2, LONG destRow) { QN_GRID_OR(); g->SwapRows(row, row2, destRow); }
void CSpreadSheet::CopyColRange(LONG col, LONG col2, LONG destCol) { QN_GRID_OR(); g->CopyColRange(col, col2, destCol); }
void CSpreadSheet::CopyRowRange(LONG row, LONG row2, LONG destRow) { QN_GRID_OR(); g->CopyRowRange(row, row2, destRow); }
LONG CSpreadSheet::GetRowItemData(LONG row) const { QN_GRID_OR(0); return g->GetRowItemData(row); }
void CSpreadSheet::SetRowItemData(LONG row, LONG value) { QN_GRID_OR(); g->SetRowItemData(row, value); }
void CSpreadSheet::SetSortKey(SHORT key, LONG col) { QN_GRID_OR(); g->SetSortKey(key, col); }
void CSpreadSheet::SetSortKeyOrder(SHORT key, LONG order) { QN_GRID_OR(); g->SetSortKeyOrder(key, order); }
// The two VARIANT arguments are ignored and the grid receives only the range and by. Sort keys and
// their orders have to be given beforehand through SetSortKey and SetSortKeyOrder.
BOOL CSpreadSheet::Sort(LONG col, LONG row, LONG col2, LONG row2, LONG by, VARIANT*, VARIANT*) {
  QN_GRID_OR(FALSE);
  return g->Sort(col, row, col2, row2, by);
}
LONG CSpreadSheet::SearchCol(LONG col, LONG row, LONG row2, const char* text, LONG flags) const {
  // The fallback is -1 and not the 0 used by the other LONG getters, so a missing grid is not
  // mistaken for a match in row 0.
  QN_GRID_OR(-1);
  return g->SearchCol(col, row, row2, text ? text : "", flags);
}

BOOL CSpreadSheet::AddCellSpan(LONG col, LONG row, LONG numCols, LONG numRows) {
  QN_GRID_OR(FALSE);
  return g->AddCellSpan(col, row, numCols, numRows);
}
LONG CSpreadSheet::GetCellSpan(LONG col, LONG row, VARIANT* anchorCol, VARIANT* anchorRow, VARIANT* numCols,
                               VARIANT* numRows) const {
  QN_GRID_OR(0);
  LONG ac = 0, ar = 0, nc = 0, nr = 0;
  const LONG state = g->GetCellSpan(col, row, &ac, &ar, &nc, &nr);
  // Only the first entry names std::pair: the list's element type is deduced from it, and the
  // braced entries after it convert to that type. Each output is optional, and a null one is
  // skipped.
  for (auto [out, v] : {std::pair{anchorCol, ac}, {anchorRow, ar}, {numCols, nc}, {numRows, nr}})
    if (out) {
      // Frees what the caller's VARIANT held before it is overwritten, so the outputs must be
      // initialised VARIANTs. Without a grid this point is not reached and they keep their old
      // content.
      VariantClear(out);
      *out = Long(v);
    }
  return state;
}
void CSpreadSheet::RemoveCellSpan(LONG col, LONG row) { QN_GRID_OR(); g->RemoveCellSpan(col, row); }
LONG CSpreadSheet::GetSpanState() const { QN_GRID_OR(0); return g->GetSpanState(); }

void CSpreadSheet::SetSelection(LONG col, LONG row, LONG col2, LONG row2) { QN_GRID_OR(); g->SetSelection(col, row, col2, row2); }
void CSpreadSheet::AddSelection(LONG col, LONG row, LONG col2, LONG row2) { QN_GRID_OR(); g->AddSelection(col, row, col2, row2); }
void CSpreadSheet::ClearSelection() { QN_GRID_OR(); g->ClearSelection(); }
void CSpreadSheet::GetSelection(LONG index, VARIANT* col, VARIANT* row, VARIANT* col2, VARIANT* row2) const {
  QN_GRID_OR();
  // Start at zero, so the outputs are defined numbers even if the grid fills in nothing for this
  // index.
  LONG c = 0, r = 0, c2 = 0, r2 = 0;
  g->GetSelection(index, &c, &r, &c2, &r2);
  for (auto [out, v] : {std::pair{col, c}, {row, r}, {col2, c2}, {row2, r2}})
    if (out) {
      VariantClear(out);
      *out = Long(v);
    }
}
LONG CSpreadSheet::GetSelectionCount() const { QN_GRID_OR(0); return g->GetSelectionCount(); }
LONG CSpreadSheet::GetSelBlockRow() const { QN_GRID_OR(0); return g->GetSelBlockRow(); }
void CSpreadSheet::SetSelectBlockOptions(SHORT options) { QN_GRID_OR(); g->SetSelectBlockOptions(options); }
BOOL CSpreadSheet::IsCellSelected(LONG col, LONG row) const { QN_GRID_OR(FALSE); return g->IsCellSelected(col, row); }

void CSpreadSheet::GetCellFromScreenCoord(LONG* col, LONG* row, LONG x, LONG y) const {
  QN_GRID_OR();
  g->GetCellFromScreenCoord(col, row, x, y);
}
BOOL CSpreadSheet::GetCellRect(LONG col, LONG row, LONG* x, LONG* y, LONG* width, LONG* height) const {
  QN_GRID_OR(FALSE);
  return g->GetCellRect(col, row, x, y, width, height);
}
void CSpreadSheet::GetClientArea(LONG* width, LONG* height) const {
  // Zeroed before the grid is looked up, so that without a grid the caller sees an area of 0 by 0
  // and not leftover values.
  if (width) *width = 0;
  if (height) *height = 0;
  QN_GRID_OR();
  g->GetClientArea(width, height);
}
// The conversion is a static function of the grid class, so it works before a grid is installed.
void CSpreadSheet::WidthToColUnits(LONG width, float* units) const { SpreadGrid::WidthToColUnits(width, units); }
void CSpreadSheet::SetCursorIcon(IDispatch*) {}
void CSpreadSheet::SetCursorStyle(LONG style) { QN_GRID_OR(); g->SetCursorStyle(style); }
void CSpreadSheet::SetCursorType(LONG type) { QN_GRID_OR(); g->SetCursorType(type); }
void CSpreadSheet::SetTextTipMode(LONG mode) { QN_GRID_OR(); g->SetTextTipMode(mode); }
void CSpreadSheet::SetTextTipDelay(LONG delay) { QN_GRID_OR(); g->SetTextTipDelay(delay); }
BOOL CSpreadSheet::SetTextTipAppearance(const char* fontName, SHORT size, BOOL bold, BOOL italic, COLORREF back,
                                        COLORREF text) {
  QN_GRID_OR(FALSE);
  return g->SetTextTipAppearance(fontName ? fontName : "", size, bold, italic, back, text);
}

void CSpreadSheet::SetReDraw(BOOL on) { QN_GRID_OR(); g->SetReDraw(on); }
void CSpreadSheet::Refresh() { QN_GRID_OR(); g->Refresh(); }

// Defines one setter per print option: QN_PRINT_OPTION(79, BOOL) gives SetPrintOption79(BOOL),
// which stores its value as a LONG under 79. The number is pasted into the name and also used as
// the key, so it must be a plain literal.
#define QN_PRINT_OPTION(n, T)                                                   \
  void CSpreadSheet::SetPrintOption##n(T value) {                               \
    QN_GRID_OR();                                                               \
    g->Print().options[n] = static_cast<LONG>(value);                           \
  }
QN_PRINT_OPTION(79, BOOL)
QN_PRINT_OPTION(80, BOOL)
QN_PRINT_OPTION(81, BOOL)
QN_PRINT_OPTION(83, BOOL)
QN_PRINT_OPTION(92, BOOL)
QN_PRINT_OPTION(94, LONG)
QN_PRINT_OPTION(95, BOOL)
QN_PRINT_OPTION(282, BOOL)
void CSpreadSheet::SetPrintOption78(const char* text) { QN_GRID_OR(); g->Print().texts[78] = text ? text : ""; }
// Text options are kept in texts, apart from the numeric ones in options, under the same kind of
// number.
void CSpreadSheet::SetPrintOption85(const char* text) { QN_GRID_OR(); g->Print().texts[85] = text ? text : ""; }
void CSpreadSheet::SetPrintHeader(const char* text) { QN_GRID_OR(); g->Print().header = text ? text : ""; }
void CSpreadSheet::SetPrintFooter(const char* text) { QN_GRID_OR(); g->Print().footer = text ? text : ""; }
void CSpreadSheet::SetPrintOrientation(LONG orientation) {
  QN_GRID_OR();
  // Values other than 1 and 2 are dropped and the previous orientation stays, so 0 does not reset
  // it. GetPrintOrientation falls back to 1 when there is no grid.
  if (orientation == 1 || orientation == 2) g->Print().orientation = orientation;
}
LONG CSpreadSheet::GetPrintOrientation() const { QN_GRID_OR(1); return g->Print().orientation; }
// Negative margins become 0: -200 stores 0, while 1440 (one inch) is stored as given. The template
// argument is written out because the LONG and the int literal 0 need not be the same type.
void CSpreadSheet::SetPrintMarginBottom(LONG twips) { QN_GRID_OR(); g->Print().marginBottom = std::max<LONG>(twips, 0); }
void CSpreadSheet::SetPrintMarginLeft(LONG twips) { QN_GRID_OR(); g->Print().marginLeft = std::max<LONG>(twips, 0); }
void CSpreadSheet::SetPrintMarginRight(LONG twips) { QN_GRID_OR(); g->Print().marginRight = std::max<LONG>(twips, 0); }
void CSpreadSheet::SetPrintMarginTop(LONG twips) { QN_GRID_OR(); g->Print().marginTop = std::max<LONG>(twips, 0); }
LONG CSpreadSheet::GetPrintMarginBottom() const { QN_GRID_OR(0); return g->Print().marginBottom; }
LONG CSpreadSheet::GetPrintMarginLeft() const { QN_GRID_OR(0); return g->Print().marginLeft; }
LONG CSpreadSheet::GetPrintMarginRight() const { QN_GRID_OR(0); return g->Print().marginRight; }
LONG CSpreadSheet::GetPrintMarginTop() const { QN_GRID_OR(0); return g->Print().marginTop; }
void CSpreadSheet::SetPrintDC(LONG_PTR hdc) { QN_GRID_OR(); g->SetPrintDC(hdc); }
// The argument is ignored. Whatever the job needs has to be set on the grid before this call,
// through SetPrintDC and the print setters above.
void CSpreadSheet::PrintSheet(VARIANT*) { QN_GRID_OR(); g->PrintSheet(); }
LONG CSpreadSheet::GetPrintPageCount() const { QN_GRID_OR(0); return g->GetPrintPageCount(); }

BOOL CSpreadSheet::ExportToExcel(const char* fileName, const char* sheetName, const char*) {
  QN_GRID_OR(FALSE);
  // A null and an empty sheet name both become "Sheet1". The last argument is not used.
  return g->ExportToExcel(fileName ? fileName : "", sheetName && *sheetName ? sheetName : "Sheet1");
}
BOOL CSpreadSheet::SaveExcelFile(const char* fileName, BOOL, const char*) {
  QN_GRID_OR(FALSE);
  // The same export as ExportToExcel, with the sheet name fixed; the flag and the last string have
  // no effect.
  return g->ExportToExcel(fileName ? fileName : "", "Sheet1");
}
BOOL CSpreadSheet::ExportRangeToText(LONG col, LONG row, LONG col2, LONG row2, const char* fileName, const char*,
                                     const char* colDelimiter, const char*, LONG flags, const char*) {
  QN_GRID_OR(FALSE);
  // Only the range, the file name, the column delimiter and flags reach the grid; the three
  // unnamed strings are ignored. A null delimiter is passed on as an empty one.
  return g->ExportRangeToText(col, row, col2, row2, fileName ? fileName : "", colDelimiter ? colDelimiter : "", flags);
}
void CSpreadSheet::ClipboardCopy() { QN_GRID_OR(); g->ClipboardCopy(); }
void CSpreadSheet::ClipboardCut() { QN_GRID_OR(); g->ClipboardCut(); }
void CSpreadSheet::ClipboardPaste() { QN_GRID_OR(); g->ClipboardPaste(); }
void CSpreadSheet::Invoke467() {}
void CSpreadSheet::Invoke468() {}

// Numbered options share one store in the grid, and BOOL and LONG values go through the same
// SetOption. The number in the method's name and the one passed on must agree.
void CSpreadSheet::SetOption4(BOOL on) { QN_GRID_OR(); g->SetOption(4, on); }
void CSpreadSheet::SetOption107(LONG value) { QN_GRID_OR(); g->SetOption(107, value); }
BOOL CSpreadSheet::GetOption47() const { QN_GRID_OR(FALSE); return g->GetOption(47); }
void CSpreadSheet::SetOption47(BOOL on) { QN_GRID_OR(); g->SetOption(47, on); }
void CSpreadSheet::SetOption48(BOOL on) { QN_GRID_OR(); g->SetOption(48, on); }
void CSpreadSheet::SetOption49(BOOL on) { QN_GRID_OR(); g->SetOption(49, on); }
void CSpreadSheet::SetOption55(LONG value) { QN_GRID_OR(); g->SetOption(55, value); }
void CSpreadSheet::SetOption63(LONG value) { QN_GRID_OR(); g->SetOption(63, value); }
void CSpreadSheet::SetOption75(BOOL on) { QN_GRID_OR(); g->SetOption(75, on); }
void CSpreadSheet::Invoke478() {}
