// The writer of the Excel link screen's block. No spreadsheet program can
// be driven here: a new workbook is an .xlsx file written in the user's
// private temporary folder and handed to the desktop's program (a desktop
// without one is told so), and no workbook is ever open for the screen to
// choose.
#include <cstdio>
#include <string>

#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "platform/xlsx.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_dde/ExcelLink.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

namespace {

constexpr int64_t kHeaderColour = 0xC0C0C0;  // silver
constexpr double kColumnWidth = 11, kPatternHeaderWidth = 19, kFontSize = 10;

std::string g_lastWorkbook;

void Show(IUXControl* owner, const char* utf8) {
  MsgBox(owner, platform::Utf8ToSjis(utf8).c_str(), platform::Utf8ToSjis("Excelリンク").c_str(), 16);
}

void Log(int level, const char* utf8, bool withError) {
  std::string text = platform::Utf8ToSjis(utf8);
  if (withError) {
    CString error;
    GetLastErrMsg(error);
    text += " ";
    text += error.GetString();
  }
  WriteLog(level, "zb_dde", "loadExcelValues", __LINE__, "%s", text.c_str());
}

// The first cell of a range ("C4:D7"): its column and row from 0.
bool StartOf(const std::string& range, int* column, int* row) {
  const zb_dde::CellReference start = zb_dde::ParseCellReference(range.substr(0, range.find(':')));
  if (!start.valid) return false;
  const auto& names = zb_dde::BuildColumnNames();
  *column = static_cast<int>(std::find(names.begin(), names.end(), start.column) - names.begin());
  *row = start.row - 1;
  return true;
}

// The block of the value array as the sheet's cells from the write range's
// first cell; the header range's cells are silver.
bool FillSheet(const VARIANT* values, const std::string& writeRange, const std::string& headerRange, bool pattern,
               platform::xlsx::Sheet* sheet) {
  int column0 = 0, row0 = 0, headerColumn = 0, headerRow = 0;
  if (!values || values->vt != (VT_ARRAY | VT_VARIANT) || !values->parray || !StartOf(writeRange, &column0, &row0))
    return false;
  const bool header = !headerRange.empty() && StartOf(headerRange, &headerColumn, &headerRow);
  LONG rows = 0, columns = 0;
  SafeArrayGetUBound(values->parray, 1, &rows);
  SafeArrayGetUBound(values->parray, 2, &columns);
  sheet->name = "Sheet1";
  for (LONG r = 1; r <= rows; ++r)
    for (LONG c = 1; c <= columns; ++c) {
      const LONG at[2] = {r, c};
      VARIANT v;
      VariantInit(&v);
      if (SafeArrayGetElement(values->parray, at, &v) != S_OK || v.vt != VT_BSTR) {
        VariantClear(&v);
        continue;
      }
      platform::xlsx::CellValue cell;
      cell.text = platform::SjisToUtf8(SjisFromBSTR(v.bstrVal));
      VariantClear(&v);
      if (cell.text.empty()) continue;
      cell.kind = cell.text[0] == '=' ? platform::xlsx::CellValue::Kind::Formula : platform::xlsx::CellValue::Kind::Text;
      cell.fontSize = kFontSize;
      // The header is the block's first row, or its first column in the
      // pattern layout.
      if (header && (pattern ? c == 1 : r == 1)) cell.fillColour = kHeaderColour;
      sheet->cells[{row0 + static_cast<int>(r) - 1, column0 + static_cast<int>(c) - 1}] = cell;
    }
  for (LONG c = 0; c < columns; ++c) sheet->columnWidths[column0 + static_cast<int>(c)] = kColumnWidth;
  if (header && pattern) sheet->columnWidths[headerColumn] = kPatternHeaderWidth;
  return true;
}

}  // namespace

std::string zb_dde::LastWorkbookPath() { return g_lastWorkbook; }

extern "C" {

void loadExcelValues(IUXControl* owner, IUXCtlCombo* combo, VARIANT* values, const char* writeRange,
                     const char* headerRange, short pattern, short newFile) {
  const auto release = [&] {
    if (combo) combo->Release();
    if (owner) owner->Release();
  };
  if (!newFile) {
    LONG selected = -1;
    BSTR text = nullptr, value = nullptr;
    if (combo) combo->get_Selected(&selected);
    const bool chosen = combo && selected >= 0 && combo->GetItem(selected, &text, &value) == S_OK &&
                        text && SysStringLen(text) > 0;
    SysFreeString(text);
    SysFreeString(value);
    if (!chosen) {
      Show(nullptr, "Excelファイルを選択してください。");
      release();
      return;
    }
    // No workbook is open here: the chosen one is not found.
    Log(1, "Excel生成又はOPENに失敗しました。", true);
    Show(owner, "指定されたファイルが開かれておりません。");
    combo->put_Selected(-1);
    release();
    return;
  }
  const std::string path = platform::xlsx::NewPrivateWorkbookPath("qn-fxlink", "ExcelLink");
  platform::xlsx::Sheet sheet;
  std::string error;
  if (path.empty()) {
    Log(1, "Excel生成に失敗しました。", true);
    Show(owner, "Excel生成に失敗しました。");
  } else if (!FillSheet(values, writeRange ? writeRange : "", headerRange ? headerRange : "", pattern != 0, &sheet) ||
             !platform::xlsx::WriteWorkbook(path, {sheet}, &error)) {
    Show(nullptr, "Excel生成に失敗しました。");
    WriteLog(3, "zb_dde", "loadExcelValues", __LINE__, "Excel remote processor fail.");
  } else {
    g_lastWorkbook = path;
    // The desktop's spreadsheet program opens it. A desktop without one
    // is told as a spreadsheet program that does not start: the workbook
    // stays written, but nothing shows it to the user.
    if (ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL) <= 32) {
      WriteLog(3, "zb_dde", "loadExcelValues", __LINE__, "[DDE] no program opened %s", path.c_str());
      Log(1, "Excel生成に失敗しました。", true);
      Show(owner, "Excel生成に失敗しました。");
    }
  }
  release();
}

// The list is emptied first; there is no table of running programs to walk
// for open workbooks here, so the refill fails (0) and the list stays empty.
int SCR1140_OnLoadExcelCombo(IUXControl* control) {
  zb_ctl::Held<IUXCtlCombo> combo;
  if (control && control->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo.p)) == S_OK && combo.p)
    combo->RemoveAll();
  return 0;
}

// The probe walks the running spreadsheet programs' workbooks; there is no
// table of running programs to walk here, so the walk fails.
int TestExcelMethod() { return 0; }

}  // extern "C"
