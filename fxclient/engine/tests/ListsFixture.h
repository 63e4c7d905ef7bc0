// The fixtures of the list control tests: a screen opened offscreen
// through the frame manager, its controls by name, the cells of a table,
// the test handlers' call log; and a grid screen of rates with its helpers
// (fill, row texts, marks, the selection, presses).
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "CtlGrid.h"
#include "CtlTab.h"
#include "CtlTable.h"
#include "DataFixture.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "EngineResources.h"
#include "WndDialog.h"
#include "platform/loader.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/ComStr.h"

namespace liststest {

// A null control gives the empty rectangle, so a cell that was not found measures 0 by 0 in Widths
// instead of ending the test program.
inline RECT Rect(IUXControl* control) {
  RECT r{};
  if (control) control->GetCtrlRect(&r);
  return r;
}

// The string handed out by get_Text belongs to the caller and is freed once converted. The control
// must not be null; RowText checks that before it calls.
inline std::string Text(IUXControl* control) {
  BSTR text = nullptr;
  control->get_Text(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

// A test calls Open once, then looks controls up with Find or Cell. Both keep the reference they
// obtained in held_, so the pointers stay valid until TearDown and the test must not release them.
class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    // Loaded before any lookup, since Handler, and with it Reset and Calls, searches this handle
    // for its exports.
    handlers_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(handlers_, nullptr) << platform::LastLoadError();
    Reset();
    // Each message box is answered with IDOK at once and its text kept in boxes_. The hook
    // captures this fixture, so TearDown has to take it away again.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
    ux::BindTraceFunction(&uxtest::CaptureLog);
    uxtest::Lines().clear();
  }
  // The controls are released while their dialog still exists, then the dialog is ended and
  // released, and the frame manager goes last. The trace function stays bound until the dialog has
  // gone, so lines logged while it closes are still captured.
  void TearDown() override {
    for (IUnknown* held : held_) held->Release();
    if (dialog_) {
      dialog_->EndDialogEx(IDCANCEL);
      dialog_->Release();
    }
    ux::BindTraceFunction(nullptr);
    platform::SetMessageBoxHook(nullptr);
    if (frames_) frames_->Release();
  }

  void Open(const char* file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXWndDialog* dialog = nullptr;
    // This query takes the reference that dialog_ keeps until TearDown; the one from CreateFrame
    // is dropped on the next line.
    if (object) object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    if (object) object->Release();
    dialog_ = static_cast<CUXWndDialog*>(dialog);
    ASSERT_NE(dialog_, nullptr) << file;
  }
  // The control of that name ("name" or "name[sub]") in the dialog; the
  // fixture keeps the reference.
  IUXControl* Find(const char* name) {
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    dialog_->GetCtrl(text, &found);
    SysFreeString(text);
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) held_.push_back(control);
    return control;
  }
  // Null when the name is missing and also when the control is of another class.
  CUXCtlTable* Table(const char* name) { return dynamic_cast<CUXCtlTable*>(Find(name)); }
  CUXCtlTab* Tab(const char* name) { return dynamic_cast<CUXCtlTab*>(Find(name)); }
  IUXControl* Cell(IUXCtlTable* table, LONG row, LONG col) {
    IUnknown* cell = nullptr;
    if (table->GetCell(row, col, &cell) != S_OK || !cell) return nullptr;
    IUXControl* control = nullptr;
    cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    cell->Release();
    if (control) held_.push_back(control);
    return control;
  }
  // Widths (or heights) of a row's (or column's) cells, left to right.
  std::vector<LONG> Widths(IUXCtlTable* table, LONG row, LONG cols) {
    std::vector<LONG> widths;
    for (LONG c = 0; c < cols; ++c) {
      const RECT r = Rect(Cell(table, row, c));
      widths.push_back(r.right - r.left);
    }
    return widths;
  }
  QWidget* Widget() { return CWnd::FromHandle(dialog_->HostWindow())->GetWidget(); }
  template <class F>
  F Handler(const char* name) {
    // F has to match the export's real signature, as the cast checks nothing.
    return reinterpret_cast<F>(platform::FindExport(handlers_, name));
  }
  std::string Calls() { return Handler<const char* (*)()>("FxTestHandlerCalls")(); }
  void Reset() { Handler<void (*)()>("FxTestHandlerReset")(); }
  // The search goes on one character after each hit, so overlapping hits count: "aa" is found
  // twice in "aaa".
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  IUXMngFrame* frames_ = nullptr;
  platform::ModuleHandle handlers_ = nullptr;
  CUXWndDialog* dialog_ = nullptr;
  std::vector<IUnknown*> held_;
  std::vector<std::string> boxes_;
};

class Grids : public Lists {
 protected:
  void SetUp() override {
    Lists::SetUp();
    Open("scr\\grids.zsx");
    rates_ = dynamic_cast<CUXDataRecordset*>(Find("rates"));
    board_ = Grid("board");
    ASSERT_NE(rates_, nullptr);
    ASSERT_NE(board_, nullptr);
  }
  CUXCtlGrid* Grid(const char* name) { return dynamic_cast<CUXCtlGrid*>(Find(name)); }
  // Records "pair" (8 bytes), "bid" (int), "ask" (8 bytes), announced as
  // one data set.
  void Fill(const std::vector<std::pair<std::string, int32_t>>& rows) {
    for (const auto& [pair, bid] : rows) {
      uxtest::Bytes record;
      // The ask text is made from the pair: "P0" with bid 100 gets the ask "aP0".
      record.Text(pair, 8).Value<int32_t>(bid).Text("a" + pair, 8);
      rates_->AddRecord(record.data(), record.size());
    }
    rates_->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
  }
  // FillNumbered(3) adds P0 with 100, P1 with 101 and P2 with 102.
  void FillNumbered(int count) {
    std::vector<std::pair<std::string, int32_t>> rows;
    for (int i = 0; i < count; ++i) rows.emplace_back("P" + std::to_string(i), 100 + i);
    Fill(rows);
  }
  // The text of a row table's cell (row tables counted from the top).
  std::string RowText(CUXCtlGrid* grid, size_t table, LONG col) {
    IUXControl* cell = grid->RowTable(table) ? Cell(grid->RowTable(table), 0, col) : nullptr;
    return cell ? Text(cell) : "<none>";
  }
  bool Marked(IUXCtlTable* table) {
    IUXControl* cell = table ? Cell(table, 0, 0) : nullptr;
    return cell && cell->IsState(NST_CHECKED) == S_OK;
  }
  // The selected rows in the order the grid lists them. The array comes back in the variant, and
  // this function destroys it.
  std::vector<LONG> Enum(CUXCtlGrid* grid) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(grid->EnumSelectPos(&v), S_OK);
    EXPECT_EQ(v.vt, 27) << "VT_SAFEARRAY";
    std::vector<LONG> rows;
    // The upper bound is inclusive, so starting at -1 leaves the result empty when no bound is
    // given.
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
      int32_t row = 0;
      SafeArrayGetElement(v.parray, &i, &row);
      rows.push_back(row);
    }
    SafeArrayDestroy(v.parray);
    return rows;
  }
  POINT CentreOf(IUXControl* control) {
    const RECT r = Rect(control);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The message is handled before this returns. A mouse move is sent with no button held, every
  // other message with the left button's flag.
  void Press(UINT msg, POINT p) {
    SendMessage(dialog_->HostWindow(), msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }

  CUXDataRecordset* rates_ = nullptr;
  CUXCtlGrid* board_ = nullptr;
};

}  // namespace liststest
