// The order object's replies on the broker screens (see MarketReplies.h):
// OTC checks 8161-8164 and 8168, VMOTC checks 8171, 8179-8183 and 8168,
// their executions 100 lower, refusals of either phase. An order goes on
// to its execution only after every question and the confirmation the
// user's mode asks for were answered OK; anything else brings the buttons
// back and sends nothing.
#include "scrmarket/MarketReplies.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ReplyParts.h"
#include "scrorder/OrderSubmit.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_ctl/TxtSlider.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace scrmarket {

// Sorts each order reply into a refusal, an execution or a check, and turns a check into a yes or
// no. Both exported handlers lead to OnReply, which finds the screen's order object and, for a
// check, calls CheckOTC or CheckVMOTC. These ask the warnings first, read the pending record into
// legs by offset tables and let Confirmed choose between a question, a dialog and neither. Missing
// times are written into the record itself and must be there before its legs are read; changes
// made for display touch only the legs. A yes ends in Execute, a no in Restore.
std::string DialogPath(IUXControl* sender, const char* file, bool replaceable) {
  std::string name = replaceable ? scrorder::TextOf(sender, &IUXControl::get_ExtraData) : "";
  // The sender's ExtraData may name another dialog file, but only where the caller allows it;
  // otherwise, or when it is empty, the given file is used.
  if (name.empty()) name = file;
  std::string folder = static_cast<const char*>(GetCurrentPath());
  // The folder ends with its separator; the names may begin with one.
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/') && !name.empty() && name[0] == '\\')
    name.erase(0, 1);
  return folder + name;
}

void TellNotSent(IUXControl* sender, const char* text) {
  if (IUXControl* cell = FindMessageCell(sender)) {
    scrorder::SetText(cell, &IUXControl::put_Value, text);
    cell->Release();
  }
  // The refusal is told in a box as well, with what the message cell
  // shows (the text, not its markers): the order was not placed.
  MsgBox(sender, zb_ctl::ShownServerText(text).c_str(), kErrorCaption, 16);
}

void PutCell(int kind, IUXCtlTable* table, int row, int column, const std::string& text) {
  // A dialog may lack the table, so a null one is passed over and callers need no check of their
  // own.
  if (table) PutTblCellValue(kind, table, row, column, text.c_str());
}

void PutNamed(IUXControl* scope, const char* name, const std::string& text) {
  if (!scope) return;
  BSTR wide = SysAllocStringSjis(text);
  PutCtrlValue(scope, name, wide);
  SysFreeString(wide);
}

std::string WithCommas(const std::string& digits) {
  char text[64] = {};
  // The copy is cut to 63 characters, because the separators are put in within this buffer.
  // 1000000 becomes 1,000,000.
  std::snprintf(text, sizeof text, "%s", digits.c_str());
  ApplyComma(text);
  return text;
}

}  // namespace scrmarket

namespace {

using scrmarket::Field;
using scrmarket::Leg14;
using scrmarket::Part;
using scrmarket::PutCell;

constexpr UINT kQuestion = 49;
constexpr UINT kDone = 64;
// Any other answer to a question counts as a no.
constexpr int kOK = 1;

// Picks the codes accepted as checks, the offsets of the record, the completion table and the way
// a symbol is shown.
enum class Variant { kOTC, kVMOTC };

// What follows an executed order: a null text shows no box, and `closes` ends the dialog around
// the screen with result 1. The code is that of the check less 100, so check 8171 completes as
// 8071.
struct Completion {
  int code;
  const char *text, *caption;
  bool closes;
};

// clang-format off
constexpr Completion kOTCDone[] = {
    {8061, kAcceptedNew, kCaptionNew, false},        {8062, kAcceptedNew, kCaptionNew, false},
    {8063, kAcceptedSettle, kCaptionSettle, true},   {8064, kAcceptedAmend, kCaptionAmend, true},
    {8066, kAcceptedCancel, kCaptionCancel, true},   {8067, kAcceptedSettleAll, kCaptionSettleAll, true},
    {8068, kAcceptedClear, kCaptionClear, true},
};
// Cancelling all (8078) leaves the screen open, while settling all (8077) closes it.
constexpr Completion kVMOTCDone[] = {
    {8071, kAcceptedNew, kCaptionNew, false},        {8081, kAcceptedNew, kCaptionNew, false},
    {8082, kAcceptedNew, kCaptionNew, false},        {8083, kAcceptedNew, kCaptionNew, false},
    {8079, kAcceptedSettle, kCaptionSettle, true},   {8077, kAcceptedSettleAll, kCaptionSettleAll, true},
    {8078, kAcceptedCancelAll, kCaptionCancelAll, false}, {8080, kAcceptedAmend, kCaptionAmend, true},
    {8076, kAcceptedCancel, kCaptionCancel, true},   {8068, kAcceptedClear, kCaptionClear, true},
    // No text of their own, but the order dialog closes.
    {8073, nullptr, nullptr, true},                  {8074, nullptr, nullptr, true},
};

// Where the dialogs' fourteen fields lie: single and settlement orders of
// the OTC checks, the VMOTC single order and settlement, and a VMOTC leg
// of 162 bytes (offsets from the leg's start).
constexpr int kOTCLeg[14][2] = {{162, 3}, {165, 2}, {167, 10}, {177, 10}, {187, 3}, {190, 2}, {192, 2},
                                {194, 20}, {214, 3}, {217, 3}, {220, 3}, {223, 3}, {226, 20}, {246, 20}};
// Each field lies 130 bytes after the same field of the first leg, with the same width.
constexpr int kOTCSecondLeg[14][2] = {{292, 3}, {295, 2}, {297, 10}, {307, 10}, {317, 3}, {320, 2}, {322, 2},
                                      {324, 20}, {344, 3}, {347, 3}, {350, 3}, {353, 3}, {356, 20}, {376, 20}};
// Differs from the OTC leg only in the tenth field, which is 9 bytes at 288 instead of 3 at 217.
constexpr int kVMTSingle[14][2] = {{162, 3}, {165, 2}, {167, 10}, {177, 10}, {187, 3}, {190, 2}, {192, 2},
                                   {194, 20}, {214, 3}, {288, 9}, {220, 3}, {223, 3}, {226, 20}, {246, 20}};
// Each field lies 2 bytes after its place in the single order, except the tenth, which is at 268.
constexpr int kVMTSettle[14][2] = {{164, 3}, {167, 2}, {169, 10}, {179, 10}, {189, 3}, {192, 2}, {194, 2},
                                   {196, 20}, {216, 3}, {268, 9}, {222, 3}, {225, 3}, {228, 20}, {248, 20}};
// The pairs follow the field order of Leg14, not the order in the record, so the offsets do not
// rise steadily.
constexpr int kVMTLeg[14][2] = {{0, 3}, {3, 2}, {5, 10}, {15, 10}, {25, 3}, {48, 2}, {50, 2},
                                {69, 20}, {52, 3}, {55, 9}, {132, 3}, {135, 3}, {109, 20}, {89, 20}};
// clang-format on
constexpr int kFirstLeg = 186, kSecondLeg = 348, kThirdTrigger = 599;

// Moves the offsets by the leg's start before reading. The second VMOTC leg begins at 186 + 162 =
// 348, so its field at 69 is read from 417. The widths stay as they are.
Leg14 LegAt(const char* record, const int (&at)[14][2], int base = 0) {
  int shifted[14][2];
  for (int i = 0; i < 14; ++i) shifted[i][0] = at[i][0] + base, shifted[i][1] = at[i][1];
  Leg14 leg;
  leg.Read(record, shifted);
  return leg;
}

// An empty expiry hour or minute of the pending record takes the two
// characters of the expiry time; the execution request carries them.
void FillTime(char* record, int hour, int minute, int time) {
  auto take = [&](int at, int from) {
    // A value already there wins; only an empty field is filled.
    if (record[at]) return;
    record[at] = record[from];
    // When the time is empty its second byte is not copied either, so no stray character gets into
    // the field.
    record[at + 1] = record[from] ? record[from + 1] : '\0';
    // The closing zero is the third byte of the field: an hour at 220 uses 220 to 222, just short
    // of the minute at 223.
    record[at + 2] = '\0';
  };
  take(hour, time);
  // With a time of 1530, the hour takes 15 and the minute, two bytes on, takes 30.
  take(minute, time + 2);
}

void Execute(IZBFXOrder* order) {
  char empty[1] = "";
  // A send that fails raises the object's own error notice, which brings
  // the buttons back.
  order->SendOrder(empty);
}

// Refusals, completions from 8001 to 8099 and checks that are not confirmed end here. A confirmed
// check does not: its buttons come back with the reply to the execution or with the error notice.
void Restore(IZBFXOrder* order) { EnableOrderBtn(order, 1); }

// The summary of the single and multi dialogs.
void PutTop(IUXControl* root, const Leg14& leg, const std::string& shownSymbol) {
  Part<IUXCtlTable> top(root, "tbl_top");
  PutCell(ORD_METHOD, top.p(), 0, 1, leg.f[scrmarket::kMethod]);
  PutCell(ORD_FREE, top.p(), 1, 1, shownSymbol);
  // The quantity cell is filled only in a dialog that has the summary table.
  if (top) scrmarket::PutNamed(root, "cellQty", scrmarket::WithCommas(leg.f[scrmarket::kQty]));
  if (IUXControl* cell = scrorder::Named(root, "cell_Method")) {
    // The text is a BSTR owned here, so it is freed once the cell has been given it.
    BSTR shown = GetOrdText(ORD_METHOD, leg.f[scrmarket::kMethod].c_str());
    cell->put_Value(shown);
    SysFreeString(shown);
    cell->Release();
  }
}

// An OTC code is shown as it stands; a VMOTC code is replaced by its name in market 2.
std::string ShownSymbol(Variant v, const std::string& code) {
  if (v == Variant::kOTC) return code;
  char name[64] = {};
  Get_SymbolNameByCode('2', code.c_str(), name);
  return name;
}

void SelectPage(IUXControl* root, LONG page) {
  Part<IUXCtlTab> tab(root, "tab_Ord");
  if (tab) tab.p()->put_Selected(page);
}

// The caller must release the table; it is null when the scope has none of that name.
IUXCtlTable* TableIn(IUXControl* scope, const char* name) {
  IUXCtlTable* table = nullptr;
  GetControl(scope, name, &table);
  return table;
}

bool ShowSingle(Variant v, Leg14 leg, IUXControl* sender) {
  // Returning true without a dialog means the order is sent: no dialog is due, or the method is
  // the streaming one.
  if (!scrmarket::DialogDue(sender) || leg.f[scrmarket::kMethod] == "2") return true;
  const std::string path = scrmarket::DialogPath(sender, "\\scr\\lib\\FXOTCL_OCD.zsx", true);
  // Only the result 1 counts as a yes; any other result keeps the order from being sent.
  return scrmarket::RunConfirmation(sender, path, [&](IUXControl* root) {
    SelectPage(root, 0);
    if (IUXCtlTable* table = TableIn(root, "tbl_single")) {
      SetSingleOrder(table, leg.at(0), leg.at(1), leg.at(2), leg.at(3), leg.at(4), leg.at(5), leg.at(6), leg.at(7),
                     leg.at(8), leg.at(9), leg.at(10), leg.at(11), leg.at(12), leg.at(13));
      table->Release();
    }
    PutTop(root, leg, ShownSymbol(v, leg.f[scrmarket::kSymbol]));
    return true;
  }) == 1;
}

bool ShowMulti(Variant v, Leg14 a, Leg14 b, IUXControl* sender) {
  if (!scrmarket::DialogDue(sender)) return true;
  const std::string path = scrmarket::DialogPath(sender, "\\scr\\lib\\FXOTCL_OCD.zsx", true);
  return scrmarket::RunConfirmation(sender, path, [&](IUXControl* root) {
    // The single and the two-leg order use the same dialog file, on page 0 and page 1.
    SelectPage(root, 1);
    IUXCtlTable* first = TableIn(root, "tbl_multi1");
    IUXCtlTable* second = TableIn(root, "tbl_multi2");
    IUXControl* oco = scrorder::Named(root, "chkOCO");
    if (first && second)
      SetMultiOrder(first, second, nullptr, oco, a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6),
                    a.at(7), a.at(8), a.at(9), a.at(10), a.at(11), a.at(12), a.at(13), b.at(0), b.at(1), b.at(2),
                    b.at(3), b.at(4), b.at(5), b.at(6), b.at(7), b.at(8), b.at(9), b.at(10), b.at(11), b.at(12),
                    b.at(13));
    // The references were taken by hand above, so they are released whether or not the tables were
    // filled.
    if (first) first->Release();
    if (second) second->Release();
    if (oco) oco->Release();
    // The summary has room for one order, so the first leg's method, quantity and symbol stand for
    // both.
    PutTop(root, a, ShownSymbol(v, a.f[scrmarket::kSymbol]));
    return true;
  }) == 1;
}

// A streaming settlement (method "2") goes at the rate the user clicked,
// as a streaming new order does: no dialog.
bool ShowSettle(Variant v, Leg14 leg, IUXControl* sender) {
  if (!scrmarket::DialogDue(sender) || leg.f[scrmarket::kMethod] == "2") return true;
  const std::string path = scrmarket::DialogPath(sender, "\\scr\\lib\\FXOTCL_OCD_Settle.zsx", true);
  return scrmarket::RunConfirmation(sender, path, [&](IUXControl* root) {
    Part<IUXCtlTable> top(root, "tbl_top");
    if (IUXCtlTable* table = TableIn(root, "tbl_settle")) {
      SetSingleOrder(table, leg.at(0), leg.at(1), leg.at(2), leg.at(3), leg.at(4), leg.at(5), leg.at(6), leg.at(7),
                     leg.at(8), leg.at(9), leg.at(10), leg.at(11), leg.at(12), leg.at(13));
      table->Release();
    }
    PutTop(root, leg, ShownSymbol(v, leg.f[scrmarket::kSymbol]));
    if (top) {
      int unit = 0;
      // The unit comes from the symbol's settings in market 2, not from the record.
      Get_TradeUnitByCode('2', leg.f[scrmarket::kSymbol].c_str(), &unit);
      char text[32] = {};
      _Int2QtyString(unit, text, sizeof text);
      // The quantity text has its separators already.
      scrmarket::PutNamed(root, "ctlQty", text);
    }
    return true;
  }) == 1;
}

// The question of mode "2": 1 to send.
bool AskOnce(IUXControl* sender) { return MsgBox(sender, kQuestionText, kConfirmCaption, kQuestion) == kOK; }

// Mode "2" asks (unless `method` is a streaming one), "3" sends, any other
// runs the dialog.
template <class Dialog>
bool Confirmed(IUXControl* sender, const std::string& method, bool askAlways, Dialog dialog) {
  const char mode = scrmarket::Mode(sender);
  // Amendments pass askAlways with an empty method, so mode 2 asks for them every time.
  if (mode == '2' && (askAlways || method != "2")) return AskOnce(sender);
  if (mode == '3') return true;
  // Only a streaming order in mode 2 gets this far, and it goes without a question.
  if (mode == '2') return true;
  return dialog();
}

bool CheckOTC(IUXControl* sender, int code, char* record) {
  switch (code) {
    case 8161:
    case 8162:
    case 8163: {
      // The limit question comes before the mode is looked at, so it is asked even in mode 3,
      // which confirms nothing else.
      if (record[266] == '1' && MsgBox(sender, kSoftLimitText, kSoftLimitCaption, kQuestion) != kOK) return false;
      Leg14 first = LegAt(record, kOTCLeg);
      return Confirmed(sender, first.f[scrmarket::kMethod], false, [&] {
        // An OCO order in one record (method "11": its limit in the price,
        // its stop in the trigger) shows both prices, as an OCO.
        if (code == 8161 && first.f[scrmarket::kMethod] == "11") first.f[scrmarket::kMethod] = "3";
        if (code == 8161) return ShowSingle(Variant::kOTC, first, sender);
        if (code == 8163) return ShowSettle(Variant::kOTC, first, sender);
        // What remains is 8162, the order with two legs.
        return ShowMulti(Variant::kOTC, first, LegAt(record, kOTCSecondLeg), sender);
      });
    }
    case 8164:
      return Confirmed(sender, "", true, [&] { return scrmarket::ShowAmendOTC(sender, record); });
    default:
      // Position clearing has no confirmation here yet: it is not sent.
      return false;
  }
}

bool CheckVMOTC(IUXControl* sender, int code, char* record) {
  switch (code) {
    case 8171: {
      if (!AskOrderWarnings(record[266], sender)) return false;
      // Offsets 220 and 223 are also the leg's hour and minute, so they are filled before the leg
      // is read and the dialog shows what will be sent.
      FillTime(record, 220, 223, 297);
      Leg14 leg = LegAt(record, kVMTSingle);
      return Confirmed(sender, leg.f[scrmarket::kMethod], false,
                       [&] { return ShowSingle(Variant::kVMOTC, leg, sender); });
    }
    case 8179: {
      if (!AskOrderWarnings(record[138], sender)) return false;
      FillTime(record, 222, 225, 277);
      Leg14 leg = LegAt(record, kVMTSettle);
      // Kept before the leg's method is rewritten, so that Confirmed judges by the method of the
      // record.
      const std::string method = leg.f[scrmarket::kMethod];
      if (std::atoi(method.c_str()) == 11 || std::atoi(method.c_str()) == 12) {
        // Methods 11 and 12 carry two prices; for display they become method 3, with the trigger
        // taken from 410.
        leg.f[scrmarket::kMethod] = "3";
        leg.f[scrmarket::kTrigger] = Field(record, 410, 20);
      }
      return Confirmed(sender, method, false, [&] { return ShowSettle(Variant::kVMOTC, leg, sender); });
    }
    case 8180:
      // The flag 1 at this place calls for the price question alone, which AskOrderWarnings knows
      // as 2.
      if (record[150] == '1' && !AskOrderWarnings('2', sender)) return false;
      return Confirmed(sender, "", true, [&] { return scrmarket::ShowAmendVMOTC(sender, record); });
    case 8181:
    case 8182:
    case 8183: {
      if (!AskOrderWarnings(record[138], sender)) return false;
      // For the first leg the hour is at 186 + 132 = 318, the minute at 321 and the time at 250;
      // the second leg has them 162 bytes further on.
      FillTime(record, kFirstLeg + 132, kFirstLeg + 135, kFirstLeg + 64);
      FillTime(record, kSecondLeg + 132, kSecondLeg + 135, kSecondLeg + 64);
      Leg14 first = LegAt(record, kVMTLeg, kFirstLeg);
      Leg14 second = LegAt(record, kVMTLeg, kSecondLeg);
      const std::string method = first.f[scrmarket::kMethod];
      return Confirmed(sender, method, false, [&] {
        if (code == 8181) return ShowMulti(Variant::kVMOTC, first, second, sender);
        // Two records make one shown order here: the first leg gives the price, the second leg its
        // trigger.
        if (code == 8182) {
          first.f[scrmarket::kMethod] = "3";
          first.f[scrmarket::kTrigger] = second.f[scrmarket::kTrigger];
          return ShowSingle(Variant::kVMOTC, first, sender);
        }
        // Both legs are shown as method 5, and the second takes its trigger from 599, outside
        // either leg. The record keeps its own methods.
        first.f[scrmarket::kMethod] = second.f[scrmarket::kMethod] = "5";
        second.f[scrmarket::kTrigger] = Field(record, kThirdTrigger, 20);
        return ShowMulti(Variant::kVMOTC, first, second, sender);
      });
    }
    default:
      return false;
  }
}

bool KnownCheck(Variant v, int code) {
  if (v == Variant::kOTC) return (code >= 8161 && code <= 8164) || code == 8168;
  return code == 8171 || (code >= 8179 && code <= 8183) || code == 8168;
}

int OnReply(Variant v, IUXControl* sender, intptr_t wParam, intptr_t lParam) {
  const auto* notice = reinterpret_cast<const zb_xctl::ReplyNotice*>(wParam);
  const int code = notice ? notice->nTRCode : 0;
  const int error = notice ? notice->nErrNo : 0;
  // Decided before any early return, because it settles who frees the block: checks have codes
  // above 8100 and their record is not freed here.
  const bool execution = notice && error < zb_xctl::kErrorPath && code <= 8100;
  // The execution block is the receiver's on every path.
  struct Block {
    intptr_t p;
    ~Block() {
      // Runs on each way out of OnReply, including the returns for a missing sender or order
      // object.
      if (p) zb_xctl::FreeAcceptText(p);
    }
  } block{execution ? lParam : 0};
  if (!sender || !notice) return 0;
  const char* source = v == Variant::kOTC ? scrmarket::kSourceOTC : scrmarket::kSourceVMOTC;
  const char* function = v == Variant::kOTC ? "OnRecvUserMSG_Order_OTC" : "OnRecvUserMSG_Order_VMOTC";
  IZBFXOrder* order = scrmarket::ScreenOrder(sender, source, function, __LINE__);
  if (!order) return 0;
  if (error >= zb_xctl::kErrorPath) {
    // On this path lParam is the text of the refusal and may be null.
    scrmarket::TellNotSent(sender, lParam ? reinterpret_cast<const char*>(lParam) : "");
    Restore(order);
    return 0;
  }
  if (execution) {
    // Code 8100 counts as an execution for the freeing above, but is not reported.
    if (code < 8001 || code > 8099) return 0;
    bool closes = false;
    const Completion* begin = v == Variant::kOTC ? std::begin(kOTCDone) : std::begin(kVMOTCDone);
    const Completion* end = v == Variant::kOTC ? std::end(kOTCDone) : std::end(kVMOTCDone);
    for (const Completion* c = begin; c != end; ++c) {
      if (c->code != code) continue;
      if (c->text) MsgBox(sender, c->text, c->caption, kDone);
      closes = c->closes;
      break;
    }
    // The buttons come back even for a code missing from the table, and before the dialog is
    // ended.
    Restore(order);
    if (!closes) return 0;
    zb_ctl::Held<IUXGateWay> gate;
    zb_ctl::Held<IUXWndDialog> dialog;
    // A screen whose gate is not a dialog has nothing to close, but the result is still 1.
    if (sender->GetGateCtrl(&gate.p) == S_OK && gate &&
        gate->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog.p)) == S_OK && dialog)
      dialog->EndDialogEx(1);
    return 1;
  }
  char* record = reinterpret_cast<char*>(lParam);
  // Other codes stop here, before their block is read as an order record.
  if (!record || !KnownCheck(v, code)) {
    // A check that cannot be confirmed is not executed.
    Restore(order);
    return 1;
  }
  const bool go = v == Variant::kOTC ? CheckOTC(sender, code, record) : CheckVMOTC(sender, code, record);
  if (go)
    Execute(order);
  else
    Restore(order);
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int AskOrderWarnings(char warning, IUXControl* sender) {
  return scrmarket::Guarded("AskOrderWarnings", [&] {
    // 3 asks both questions, the price first, and a no to it skips the second. 1 and 2 ask one
    // each; any other character asks nothing and passes.
    const bool price = warning == '2' || warning == '3';
    const bool soft = warning == '1' || warning == '3';
    if (price && MsgBox(sender, kPriceWarningText, kPriceWarningCaption, kQuestion) != kOK) return 0;
    if (soft && MsgBox(sender, kSoftLimitText, kSoftLimitCaption, kQuestion) != kOK) return 0;
    return 1;
  });
}

SCRMARKET_EXPORT int OnRecvUserMSG_Order_OTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSG_Order_OTC", [&] { return OnReply(Variant::kOTC, sender, wParam, lParam); });
}

SCRMARKET_EXPORT int OnRecvUserMSG_Order_VMOTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSG_Order_VMOTC",
                            [&] { return OnReply(Variant::kVMOTC, sender, wParam, lParam); });
}

}  // extern "C"
