// The Excel link screen 1140: its grids, its choice checks and the block of
// link formulas it hands to the writer (ExcelWriter.cpp).
#include "zb_dde/ExcelLink.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/sjis.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_ctl::Held;

constexpr int kMaxRows = 65536;
constexpr size_t kSymbolCode = 30, kSymbolName = 100;  // the symbol grid's record
constexpr size_t kFieldText = 100;                    // each column of the field grid
// The quote record's fields the field grid offers, in this order.
constexpr LONG kLinkedFields[] = {2, 30, 27, 13, 21, 24};

std::string Caption() { return platform::Utf8ToSjis("Excelリンク"); }

std::string Text(BSTR text) {
  std::string s = text ? SjisFromBSTR(text) : std::string();
  SysFreeString(text);
  return s;
}

template <class I>
std::string ValueOf(I* control) {
  BSTR text = nullptr;
  control->get_Value(&text);
  return Text(text);
}

bool CheckedOf(IUXCtlCheck* check) {
  VARIANT_BOOL on = VARIANT_FALSE;
  check->get_Checked(&on);
  return on != VARIANT_FALSE;
}
bool CheckedOf(IUXCtlRadio* radio) {
  VARIANT_BOOL on = VARIANT_FALSE;
  radio->get_Checked(&on);
  return on != VARIANT_FALSE;
}

void Show(IUXControl* owner, const std::string& text) { MsgBox(owner, text.c_str(), Caption().c_str(), 16); }

// The grid named "grid01" inside the container `part` of the screen.
bool GridIn(IUXControl* from, const char* part, IUXCtlGrid** grid) {
  Held<IUXControl> container;
  if (part && !GetControl(from, part, &container.p)) return false;
  return GetControl(part ? container.p : from, "grid01", grid) && *grid;
}

void AddPadded(IUXDataRecordset* rows, const std::vector<std::pair<std::string, size_t>>& columns) {
  std::string record;
  for (const auto& [text, width] : columns) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    record += field;
  }
  rows->AddRecord(reinterpret_cast<unsigned char*>(record.data()), static_cast<LONG>(record.size()));
}

std::string FieldName(IUXDataFormats* format, LONG index, std::string* desc) {
  IUXDataBasis* field = nullptr;
  if (!format || format->GetFormat(index, &field) != S_OK || !field) return "";
  BSTR name = nullptr, text = nullptr;
  field->get_Name(&name);
  field->get_Desc(&text);
  field->Release();
  *desc = Text(text);
  return Text(name);
}

// A symbol code or field name that could end the formula's topic or item
// early (a quote, "!", "|", "=", a control character) makes no link.
bool FitsTheFormula(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == '\'' || c == '!' || c == '|' || c == '=') return false;
  return !text.empty();
}

// The texts of columns 0 and 1 of the selected rows of a grid.
void CollectSelectedRows(IUXCtlGrid* grid, std::vector<std::string>* first, std::vector<std::string>* second) {
  Held<IUXDataRecordset> rows;
  VARIANT selection;
  VariantInit(&selection);
  if (grid->GetRecordsetPtr(&rows.p) != S_OK || !rows.p || grid->EnumSelectPos(&selection) != S_OK) return;
  // The grid tags its array VT_SAFEARRAY (which VariantClear leaves alone)
  // and hands it to the caller, who destroys it; any other tag is no
  // selection.
  SAFEARRAY* array = selection.vt == VT_SAFEARRAY ? selection.parray : nullptr;
  LONG lower = 0, upper = -1;
  if (array) {
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
  }
  for (LONG i = lower; i <= upper; ++i) {
    LONG row = 0;
    if (SafeArrayGetElement(array, &i, &row) != S_OK || row < 1) continue;
    unsigned char* data = nullptr;
    LONG length = 0;
    if (rows->GetData(row - 1, 0, &data, &length) != S_OK || !data || length <= 0) continue;
    const std::string column0(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length));
    std::string column1;
    if (rows->GetData(row - 1, 1, &data, &length) == S_OK && data && length > 0)
      column1.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length));
    if (column0.empty()) continue;
    first->push_back(column0);
    second->push_back(column1);
  }
  if (array) SafeArrayDestroy(array);
}

// The block's texts as a two-dimensional array of text variants, both
// bounds from 1, in a VT_ARRAY | VT_VARIANT variant.
void ToVariantArray(const zb_dde::LinkBlock& block, VARIANT* out) {
  VariantInit(out);
  const SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(block.rows), 1}, {static_cast<ULONG>(block.columns), 1}};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
  if (!array) return;
  for (const auto& [at, text] : block.cells) {
    const LONG indices[2] = {at.first, at.second};
    VARIANT cell;
    VariantInit(&cell);
    cell.vt = VT_BSTR;
    cell.bstrVal = SysAllocStringSjis(text);
    SafeArrayPutElement(array, indices, &cell);
    VariantClear(&cell);
  }
  out->vt = VT_ARRAY | VT_VARIANT;
  out->parray = array;
}

}  // namespace

namespace zb_dde {

const std::vector<std::string>& BuildColumnNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (char c = 'A'; c <= 'Z'; ++c) all.emplace_back(1, c);
    for (char first = 'A'; first <= 'I'; ++first)
      for (char second = 'A'; second <= 'Z' && all.size() < 256; ++second) all.push_back({first, second});
    return all;
  }();
  return names;
}

CellReference ParseCellReference(const std::string& typed) {
  CellReference cell;
  std::string text = typed;
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text.size() < 2 || text.size() > 7 || text[0] < 'A' || text[0] > 'Z') return cell;
  size_t digitsAt = 1;
  if (text[1] >= 'A' && text[1] <= 'Z') {
    if (text[0] > 'I' || (text[0] == 'I' && text[1] > 'V')) return cell;
    digitsAt = 2;
  }
  if (digitsAt >= text.size() || text[digitsAt] < '1' || text[digitsAt] > '9') return cell;
  long row = 0;
  for (size_t i = digitsAt; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return cell;
    row = row * 10 + (text[i] - '0');
  }
  if (row > kMaxRows) return cell;
  cell.column = text.substr(0, digitsAt);
  cell.row = static_cast<int>(row);
  cell.valid = true;
  return cell;
}

std::string LinkFormula(const std::string& market, const std::string& symbol, const std::string& field) {
  return "=LXSED|'" + market + symbol + "'!" + field;
}

bool BuildLinkBlock(const LinkChoice& choice, LinkBlock* block, std::string* message) {
  const std::string badCell = platform::Utf8ToSjis("指定したセルを確認してください。");
  if (choice.symbols.empty()) {
    *message = GetString(choice.fields.empty() ? "ERR_1033" : "ERR_1032").GetString();
    return false;
  }
  if (choice.fields.empty()) {
    *message = GetString("ERR_1034").GetString();
    return false;
  }
  const CellReference start = ParseCellReference(choice.startCell);
  if (!start.valid) {
    *message = badCell;
    return false;
  }
  const int symbols = static_cast<int>(choice.symbols.size()), fields = static_cast<int>(choice.fields.size());
  const int h = choice.header ? 1 : 0;
  block->rows = choice.pattern ? fields : symbols + h;
  block->columns = choice.pattern ? symbols + h : fields;
  const auto& names = BuildColumnNames();
  const long c = std::find(names.begin(), names.end(), start.column) - names.begin();
  const long lastRow = static_cast<long>(start.row) + block->rows - 1;
  if (lastRow > kMaxRows || c + block->columns > static_cast<long>(names.size())) {
    *message = badCell;
    return false;
  }
  std::string typed = choice.startCell;
  block->writeRange = typed + ":" + names[static_cast<size_t>(c + block->columns - 1)] + std::to_string(lastRow);
  block->headerRange.clear();
  if (choice.header)
    block->headerRange = typed + ":" +
                         (choice.pattern ? start.column + std::to_string(lastRow)
                                         : names[static_cast<size_t>(c + block->columns - 1)] + std::to_string(start.row));
  block->cells.clear();
  for (int i = 0; choice.header && i < fields; ++i) {
    const std::string& label = i < static_cast<int>(choice.labels.size()) ? choice.labels[static_cast<size_t>(i)] : "";
    block->cells[choice.pattern ? std::make_pair(i + 1, 1) : std::make_pair(1, i + 1)] = label;
  }
  for (int s = 0; s < symbols; ++s)
    for (int f = 0; f < fields; ++f)
      block->cells[choice.pattern ? std::make_pair(f + 1, s + h + 1) : std::make_pair(s + h + 1, f + 1)] =
          LinkFormula(choice.market, choice.symbols[static_cast<size_t>(s)], choice.fields[static_cast<size_t>(f)]);
  return true;
}

}  // namespace zb_dde

extern "C" {

int OnCreateExcelSymbolLink(IUXControl* control) {
  Held<IUXCtlGrid> grid;
  Held<IUXDataRecordset> rows;
  if (!GridIn(control, nullptr, &grid.p) || grid->GetRecordsetPtr(&rows.p) != S_OK || !rows.p) return 0;
  std::vector<_ST_FXCODE>* symbols = nullptr;
  Get_VxCodePtr(&symbols);
  if (!symbols) return 1;
  // A link names a pair by its code on the edition's market: each pair once.
  for (const _ST_FXCODE& s : zb_shm::EachCodeOnce(*symbols))
    AddPadded(rows.p, {{std::string(s.szCode, strnlen(s.szCode, sizeof s.szCode)), kSymbolCode},
                       {std::string(s.szDisplayName, strnlen(s.szDisplayName, sizeof s.szDisplayName)), kSymbolName}});
  return 1;
}

int OnCreateExcelDataLink(IUXControl* control) {
  const int market = GetCfgInt("PRODUCT", "MARKET", 0), site = GetCfgInt("PRODUCT", "Site-Code", 0);
  const char* spec = market == 1 ? "DDE_2612"
                     : market == 2 ? (site == 7 ? "DDE_2809QWT" : "DDE_2809I")
                     : market == 3 ? "DDE_2704"
                     : market == 4 ? "DDE_2904"
                                   : nullptr;
  Held<IUXCtlGrid> grid;
  Held<IUXDataRecordset> rows;
  if (!GridIn(control, nullptr, &grid.p) || grid->GetRecordsetPtr(&rows.p) != S_OK || !rows.p) return 0;
  if (!spec) return 1;
  Held<IUXMngData> data;
  if (FAILED(CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                              reinterpret_cast<void**>(&data.p))) || !data.p)
    return 1;
  Held<IUXDataSpec> found;
  BSTR name = SysAllocStringSjis(spec);
  const HRESULT got = data->GetDataSpec(name, &found.p);
  SysFreeString(name);
  Held<IUXDataFormats> format;
  if (got != S_OK || !found.p || found->GetResponseFormat(&format.p) != S_OK || !format.p) return 1;
  for (LONG index : kLinkedFields) {
    std::string desc;
    const std::string field = FieldName(format.p, index, &desc);
    if (!field.empty()) AddPadded(rows.p, {{desc, kFieldText}, {field, kFieldText}});
  }
  return 1;
}

int SCR1140_OnRdoNewFile(IUXControl* control) {
  Held<IUXCtlCombo> combo;
  Held<IUXCtlEdit> cell;
  if (!GetControl(control, "cmbFileName", &combo.p) || !GetControl(control, "editCellNumber", &cell.p)) return 0;
  combo->put_Selected(-1);
  combo->EnableControl(VARIANT_FALSE);
  return 1;
}

int SCR1140_OnRdoOpenedFile(IUXControl* control) {
  Held<IUXCtlCombo> combo;
  Held<IUXCtlEdit> cell;
  if (!GetControl(control, "cmbFileName", &combo.p) || !GetControl(control, "editCellNumber", &cell.p)) return 0;
  combo->EnableControl(VARIANT_TRUE);
  return 1;
}

int DisableExcelCombo(IUXControl* control) {
  Held<IUXCtlCombo> combo;
  if (!GetControl(control, "cmbFileName", &combo.p)) return 0;
  combo->EnableControl(VARIANT_FALSE);
  return 1;
}

int SCR1140_OnBtnExcelWrite(IUXControl* control) {
  Held<IUXCtlGrid> symbolGrid, fieldGrid;
  Held<IUXControl> market;
  Held<IUXCtlRadio> newFile;
  Held<IUXCtlCombo> combo;
  Held<IUXCtlEdit> cell;
  Held<IUXCtlCheck> header, pattern;
  if (!GridIn(control, "Excel1", &symbolGrid.p) || !GridIn(control, "Excel2", &fieldGrid.p) ||
      !GetControl(control, "market", &market.p) || !GetControl(control, "rdoNewFile", &newFile.p) ||
      !GetControl(control, "cmbFileName", &combo.p) || !GetControl(control, "editCellNumber", &cell.p) ||
      !GetControl(control, "chkHeader", &header.p) || !GetControl(control, "chkPattern", &pattern.p))
    return 0;
  zb_dde::LinkChoice choice;
  choice.market = ValueOf(market.p);
  choice.header = CheckedOf(header.p);
  choice.pattern = CheckedOf(pattern.p);
  BSTR typed = nullptr;
  cell->get_Text(&typed);
  choice.startCell = Text(typed);
  std::vector<std::string> names;
  CollectSelectedRows(symbolGrid.p, &choice.symbols, &names);
  CollectSelectedRows(fieldGrid.p, &choice.labels, &choice.fields);
  // Rows whose code or field would break the formula are not taken.
  for (size_t i = choice.symbols.size(); i-- > 0;)
    if (!FitsTheFormula(choice.symbols[i])) choice.symbols.erase(choice.symbols.begin() + static_cast<long>(i));
  for (size_t i = choice.fields.size(); i-- > 0;)
    if (!FitsTheFormula(choice.fields[i])) {
      choice.fields.erase(choice.fields.begin() + static_cast<long>(i));
      choice.labels.erase(choice.labels.begin() + static_cast<long>(i));
    }
  zb_dde::LinkBlock block;
  std::string message;
  if (!zb_dde::BuildLinkBlock(choice, &block, &message)) {
    Show(control, message);
    return 1;
  }
  VARIANT values;
  ToVariantArray(block, &values);
  WriteLog(1, "zb_dde", "SCR1140_OnBtnExcelWrite", __LINE__, "[DDE] call loadExcelValues");
  control->AddRef();
  combo->AddRef();
  loadExcelValues(control, combo.p, &values, block.writeRange.c_str(), block.headerRange.c_str(),
                  static_cast<short>(choice.pattern), static_cast<short>(CheckedOf(newFile.p)));
  VariantClear(&values);
  return 1;
}

}  // extern "C"
