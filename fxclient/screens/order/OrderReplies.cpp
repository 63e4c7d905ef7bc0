// Replies of the order object on the order screens: the server's refusal
// into the message cell, the check reply confirmed by the user's mode (a
// dialog, one question, or none) and then executed once, the completion
// text of the execution reply, and the order buttons enabled again.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scrorder/OrderControls.h"
#include "scrorder/OrderSubmit.h"
#include "scrorder/Screen2111.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_ctl/TxtSlider.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_utl/ZBConfig.h"

namespace {


using scrorder::ConfirmMode;
using scrorder::FindNear;

std::string RecordField(const char* record, int offset, int width) {
  const char* at = record + offset;
  return std::string(at, strnlen(at, static_cast<size_t>(width)));
}

struct Completion {
  int codes[2];
  const char* text;
  const char* caption;
};
constexpr Completion kCompletions[] = {
    {{8061, 8062}, "\x92\x8D\x95\xB6\x82\xF0\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82\xB5\x82\xBD\x81""B",
     "\x90V\x8BK\x92\x8D\x95\xB6\x8A\xAE\x97\xB9"},
    {{8063, 8063},
     "\x8C\x9A\x8B\xCA\x8Ew\x92\xE8\x8C\x88\x8D\xCF\x92\x8D\x95\xB6\x82\xF0\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82"
     "\xB5\x82\xBD\x81""B",
     "\x8C\x9A\x8B\xCA\x8Ew\x92\xE8\x8C\x88\x8D\xCF\x92\x8D\x95\xB6\x8A\xAE\x97\xB9"},
    {{8065, 8065}, "\x92\x8D\x95\xB6\x82\xCC\x92\xF9\x90\xB3\x82\xF0\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82\xB5\x82\xBD\x81""B",
     "\x92\x8D\x95\xB6\x92\xF9\x90\xB3\x8A\xAE\x97\xB9"},
    {{8066, 8066},
     "\x92\x8D\x95\xB6\x82\xCC\x8E\xE6\x82\xE8\x8F\xC1\x82\xB5\x82\xF0\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82\xB5\x82"
     "\xBD\x81""B",
     "\x92\x8D\x95\xB6\x8E\xE6\x8F\xC1\x8A\xAE\x97\xB9"},
    {{8067, 8067}, "\x91S\x8C\x88\x8D\xCF\x82\xF0\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82\xB5\x82\xBD\x81""B",
     "\x91S\x8C\x88\x8D\xCF\x8A\xAE\x97\xB9"},
    {{8068, 8068}, "\x8C\x9A\x8B\xCA\x90\xAE\x97\x9D\x82\xF0\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82\xB5\x82\xBD\x81""B",
     "\x8C\x9A\x8B\xCA\x90\xAE\x97\x9D\x8A\xAE\x97\xB9"},
};

constexpr char kSoftLimitText[] =
    "\x92\x8D\x95\xB6\x90\x94\x97\xCA\x82\xAA\x83\x5C\x83t\x83g\x83\x8A\x83~\x83""b\x83g\x82\xF0\x89z\x82\xA6\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB7\x81""B\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81H";
constexpr char kSoftLimitCaption[] = "\x83\x5C\x83t\x83g\x83\x8A\x83~\x83""b\x83g";
constexpr char kQuestionText[] =
    "\x82\xB1\x82\xCC\x93\xE0\x97""e\x82\xC5\x92\x8D\x95\xB6\x82\xA2\x82\xBD\x82\xB5\x82\xDC\x82\xB7\x81""B\x82\xE6"
    "\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81H";
constexpr char kConfirmCaption[] = "\x8Am\x94""F\x83_\x83""C\x83""A\x83\x8D\x83O";
constexpr UINT kQuestionFlags = 0x31;  // OK and Cancel, warning icon
constexpr int kAnswerOK = 1;

// The fourteen fields of a normal leg that starts at `base` (the first
// leg at 162, the second 130 bytes further on), as writable copies.
struct Leg {
  std::string f[14];
  Leg(const char* record, int base) {
    static constexpr int kOffsets[14][2] = {{0, 3},  {3, 2},  {5, 10}, {15, 10}, {25, 3},  {28, 2},  {30, 2},
                                            {32, 20}, {52, 3}, {55, 3}, {58, 3},  {61, 3}, {64, 20}, {84, 20}};
    for (int i = 0; i < 14; ++i) f[i] = RecordField(record, base + kOffsets[i][0], kOffsets[i][1]);
  }
  char* at(int i) { return f[i].data(); }
};

// The twelve fields of an amend leg that starts at `base` (leg 1 at 150,
// leg 2 at 269), each a copy in a buffer one byte wider than its field.
struct AmendLeg {
  char f[12][21] = {};
  AmendLeg(const char* record, int base) {
    static constexpr int kFields[12][2] = {{0, 3},   {3, 2},   {5, 10},  {15, 10}, {25, 3},  {28, 2},
                                           {30, 2},  {32, 20}, {52, 20}, {72, 20}, {92, 4},  {96, 20}};
    for (int i = 0; i < 12; ++i) {
      const std::string text = RecordField(record, base + kFields[i][0], kFields[i][1]);
      std::memcpy(f[i], text.data(), text.size());
    }
  }
  char* at(int i) { return f[i]; }
};

void Execute(IZBFXOrder* order) {
  char empty[1] = "";
  // A send that fails raises its own error notice, which brings the buttons back.
  order->SendOrder(empty);
}

}  // namespace

SCRORDER_EXPORT int GetORDComCtl(IUXControl* control, const char* name, IZBFXOrder** out) {
  if (!control || !out) return 0;
  IUXControl* host = FindNear(control, name);
  if (!host) return 0;
  void* data = nullptr;
  host->get_UsrData(&data);
  host->Release();
  if (!data) return 0;
  *out = static_cast<IZBFXOrder*>(data);
  return 1;
}

SCRORDER_EXPORT int OnStreamBtnEnable(IUXControl* control, int enable) {
  if (!control) return 1;
  BSTR text = nullptr;
  control->get_Text(&text);
  const bool shows = !SjisFromBSTR(text).empty();
  SysFreeString(text);
  control->EnableControl(enable && shows ? VARIANT_TRUE : VARIANT_FALSE);
  return 1;
}

SCRORDER_EXPORT int EnableOrderBtn(IZBFXOrder* order, int enable) {
  if (!order) return 1;
  IUXControl* button = nullptr;
  order->GetOrderBtn(&button);
  auto restore = [enable](IUXControl* b) {
    b->EnableControl(enable ? VARIANT_TRUE : VARIANT_FALSE);
    OnStreamBtnEnable(b, enable);
    if (enable) b->put_ExtraData(nullptr);
  };
  if (button) restore(button);
  IUXControl* next = nullptr;
  order->GetOrderNxtBtn(&next);
  if (next) {
    restore(next);
    if (enable) order->ResetOrderNxtBtn();
  }
  if (button) {
    zb_ctl::Held<IUXGateWay> gate;
    if (button->GetGateCtrl(&gate) == S_OK && gate) {
      zb_ctl::Held<IUXControl> parent;
      if (gate->GetParentCtrl(&parent) == S_OK && parent) OnEnableStreamBtns(parent.p, enable, "");
    }
  }
  return 1;
}

SCRORDER_EXPORT int OnRecvUserMSG_Order(IUXControl* control, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  if (!control || !wParam) return 0;
  const auto* notice = reinterpret_cast<const zb_xctl::ReplyNotice*>(wParam);
  const int code = notice->nTRCode;
  const int status = notice->nErrNo;
  IZBFXOrder* order = nullptr;
  const bool executionText = status < zb_xctl::kErrorPath && code <= 8100;
  if (!GetORDComCtl(control, "ZBFXOrder", &order)) {
    if (executionText && lParam) zb_xctl::FreeAcceptText(lParam);
    return 0;
  }
  if (status >= zb_xctl::kErrorPath) {
    const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    if (IUXControl* cell = FindNear(control, "cell_MSG")) {
      BSTR wide = SysAllocStringSjis(text);
      cell->put_Value(wide);
      SysFreeString(wide);
      cell->Release();
    }
    // The refusal is told in a box as well, as the message cell shows it
    // (the text, not its markers): a line at the foot of the screen is
    // easily missed, and the order was not placed.
    MsgBox(control, zb_ctl::ShownServerText(text).c_str(), "\x83G\x83\x89\x81[", 16);
    EnableOrderBtn(order, 1);
    return 0;
  }
  if (code <= 8100) {
    if (lParam) zb_xctl::FreeAcceptText(lParam);
    if (code < 8001 || code > 8099) return 0;
    for (const Completion& c : kCompletions) {
      if (code != c.codes[0] && code != c.codes[1]) continue;
      MsgBox(control, c.text, c.caption, 0x40);
      break;
    }
    EnableOrderBtn(order, 1);
    if (code == 8063 || (code >= 8065 && code <= 8068)) {
      zb_ctl::Held<IUXGateWay> gate;
      zb_ctl::Held<IUXWndDialog> dialog;
      if (control->GetGateCtrl(&gate) == S_OK && gate &&
          gate->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK && dialog) {
        dialog->EndDialogEx(1);
        return 1;
      }
    }
    return 0;
  }
  // A check reply: the kept record with the server's check merged in.
  const char* record = reinterpret_cast<const char*>(lParam);
  if (!record) {
    EnableOrderBtn(order, 1);
    return 1;
  }
  const std::string mode = ConfirmMode(control);
  if (code == 8161 || code == 8162 || code == 8163) {
    if (record[266] == '1' && MsgBox(control, kSoftLimitText, kSoftLimitCaption, kQuestionFlags) != kAnswerOK) {
      EnableOrderBtn(order, 1);
      return 1;
    }
    Leg first(record, 162);
    bool go = false;
    if (mode == "2" && first.f[0] != "2") {
      go = MsgBox(control, kQuestionText, kConfirmCaption, kQuestionFlags) == kAnswerOK;
    } else if (mode == "3") {
      go = true;
    } else if (code == 8163) {
      go = ShowOCD_Settle(first.at(0), first.at(1), first.at(2), first.at(3), first.at(4), first.at(5), first.at(6),
                          first.at(7), first.at(8), first.at(9), first.at(10), first.at(11), first.at(12),
                          first.at(13), control) != 0;
    } else if (code == 8161) {
      go = ShowOCD_Single(first.at(0), first.at(1), first.at(2), first.at(3), first.at(4), first.at(5), first.at(6),
                          first.at(7), first.at(8), first.at(9), first.at(10), first.at(11), first.at(12),
                          first.at(13), control) != 0;
    } else {
      Leg second(record, 292);
      go = ShowOCD_Multi(first.at(0), first.at(1), first.at(2), first.at(3), first.at(4), first.at(5), first.at(6),
                         first.at(7), first.at(8), first.at(9), first.at(10), first.at(11), first.at(12),
                         first.at(13), second.at(0), second.at(1), second.at(2), second.at(3), second.at(4),
                         second.at(5), second.at(6), second.at(7), second.at(8), second.at(9), second.at(10),
                         second.at(11), second.at(12), second.at(13), control) != 0;
    }
    if (go)
      Execute(order);
    else
      EnableOrderBtn(order, 1);
    return 1;
  }
  if (code == 8165) {
    // An amendment: no soft limit; the question under mode "2" whatever
    // the method, none under "3", else the amend dialog.
    bool go = false;
    if (mode == "2") {
      go = MsgBox(control, kQuestionText, kConfirmCaption, kQuestionFlags) == kAnswerOK;
    } else if (mode == "3") {
      go = true;
    } else {
      AmendLeg a(record, 150), b(record, 269);
      std::string expire = RecordField(record, 266, 3), expire2 = RecordField(record, 385, 3);
      go = ShowOCD_AMDOrd(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7), a.at(8), a.at(9),
                          a.at(10), a.at(11), b.at(0), b.at(1), b.at(2), b.at(3), b.at(4), b.at(5), b.at(6), b.at(7),
                          b.at(8), b.at(9), b.at(10), b.at(11), expire.data(), nullptr, nullptr, expire2.data(),
                          nullptr, nullptr, control) != 0;
    }
    if (go)
      Execute(order);
    else
      EnableOrderBtn(order, 1);
    return 1;
  }
  if (code == 8168) {
    // A clearing is always confirmed by its dialog, whatever the mode. The
    // dialog writes side texts into what it is given: it gets a copy, of at
    // most the entries the order object's 49152-byte record can hold.
    const long count = std::clamp(std::atol(RecordField(record, 686, 6).c_str()), 0L, (49152L - 692) / 274);
    std::vector<unsigned char> block(static_cast<size_t>(count) * 274 + 692);
    std::memcpy(block.data(), record, block.size());
    if (ShowOCD_ClearOrd(block.data(), static_cast<LONG>(block.size()), control))
      Execute(order);
    else
      EnableOrderBtn(order, 1);
    return 1;
  }
  return 1;
}
