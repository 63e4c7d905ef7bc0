// Order signals to orders: the notices of the main window's hook (403 a
// signal, 404 to 407 the application's strategy lists) and the stop notice
// come to the trading screen; each signal of a registered strategy becomes
// one market order of the order object (check 8171, then execution 8071),
// one order in flight at a time, the others waiting in arrival order. Every
// step is logged. Nothing is sent once automatic ordering is off.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "AutoTradeLog.h"
#include "AutoTradeState.h"
#include "Trader.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXWindow.h"
#include "zb_eng/ReplyTexts.h"
#include "zb_shm/LateOrderReply.h"
#include "zb_utl/ZBNumber.h"
#include "zb_xctl/ZBFXOrder.h"

namespace {

using zb_ctl::Held;
using scrtrader::WriteATLog;
using scrtrader::autotrade::FieldText;
using scrtrader::autotrade::S;
using scrtrader::autotrade::Sjis;

constexpr intptr_t kStopNotice = 9999;
constexpr int kCheckCode = 8171, kExecutionCode = 8071;
constexpr size_t kListLimit = 8191;
// Unconfirmed orders kept for a late reply, at most (the oldest go).
constexpr size_t kUnconfirmedKept = 64;

struct Kind {
  const char* code;
  const char* side;
  const char* openClose;
  const char* openCloseText;  // UTF-8
  const char* sideText;
};
constexpr Kind kKinds[] = {
    {"LE", "1", "1", "新規", "買"},
    {"SE", "2", "1", "新規", "売"},
    {"LX", "2", "2", "決済", "売"},
    {"SX", "1", "2", "決済", "買"},
};

const Kind* KindOf(const std::string& code) {
  for (const Kind& k : kKinds)
    if (code == k.code) return &k;
  return nullptr;
}

// What an order of a signal carries.
struct Order {
  std::string strategy, symbol, quantity, shownQuantity, symbolName, kindText, time;
};

std::string Symbol(const char* record) {
  std::string symbol = FieldText(record, 0, 100);
  symbol = symbol.empty() ? symbol : symbol.substr(1);
  return symbol.rfind("xnj_", 0) == 0 ? std::string("MXN/JPY") : symbol;
}

// The quantity: the text between "#" and the next "-" (or the end) of the
// first 100 characters of the description; empty unless all digits and at
// most 23 of them.
std::string Quantity(const char* record) {
  const std::string description = FieldText(record, 300, 100);
  const size_t hash = description.find('#');
  if (hash == std::string::npos) return {};
  std::string quantity = description.substr(hash + 1);
  quantity = quantity.substr(0, quantity.find('-'));
  while (!quantity.empty() && quantity.back() == ' ') quantity.pop_back();
  while (!quantity.empty() && quantity.front() == ' ') quantity.erase(0, 1);
  if (quantity.empty() || quantity.size() > 23 ||
      !std::all_of(quantity.begin(), quantity.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  return quantity;
}

Order OrderOf(const char* record) {
  Order o;
  o.strategy = FieldText(record, 604, 100);
  o.symbol = Symbol(record);
  o.quantity = Quantity(record);
  char shown[64] = {};
  std::snprintf(shown, sizeof shown, "%s", o.quantity.c_str());
  ApplyComma(shown);
  o.shownQuantity = shown;
  char name[256] = {};
  Get_SymbolNameByCode('2', o.symbol.c_str(), name);
  o.symbolName = name[0] ? name : o.symbol;
  o.kindText = FieldText(record, 704, 100);
  o.time = FieldText(record, 504, 100);
  std::replace(o.time.begin(), o.time.end(), '-', '/');
  return o;
}

// The order object of the host control "ZBFXOrder": among the children of
// the control, of its gate, or of that gate's parent gate.
bool FindOrder(IUXControl* control, const char* name, IZBFXOrder** order) {
  *order = nullptr;
  if (!control) return false;
  Held<IUXControl> host;
  if (!GetControl(control, name, &host) || !host) {
    Held<IUXGateWay> gate;
    Held<IUXControl> gateControl;
    if (control->GetGateCtrl(&gate) == S_OK && gate &&
        gate->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&gateControl)) == S_OK && gateControl)
      GetControl(gateControl.p, name, &host);
    if (!host && gate) {
      Held<IUXGateWay> parent;
      Held<IUXControl> parentControl;
      if (gate->GetParentGate(&parent) == S_OK && parent &&
          parent->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&parentControl)) == S_OK && parentControl)
        GetControl(parentControl.p, name, &host);
    }
  }
  if (!host) return false;
  void* data = nullptr;
  host->get_UsrData(&data);
  *order = static_cast<IZBFXOrder*>(data);
  return *order != nullptr;
}

// Sends the order of one signal record; false (and idle again) when it
// could not go.
bool SendSignal(IZBFXOrder* order, const std::string& record) {
  const Order o = OrderOf(record.data());
  const Kind* kind = KindOf(FieldText(record.data(), 200, 100));
  if (!kind || o.quantity.empty() || o.symbol.empty()) {
    WriteATLog(o.strategy + Sjis(" 発注不可 ") + (kind ? o.symbol + " " + FieldText(record.data(), 300, 100)
                                                        : FieldText(record.data(), 200, 100)),
               3);
    S().idle = true;
    return false;
  }
  std::string args[] = {"1", "2", o.symbol, o.quantity, "1", kind->side, kind->openClose, "1", S().session};
  std::vector<char> text[9];
  for (size_t i = 0; i < 9; ++i) text[i].assign(args[i].begin(), args[i].end()), text[i].push_back('\0');
  // The order is in flight before the call: an order object that cannot
  // send the check answers inside the call, and that answer must find the
  // order it refuses (else the path stays taken by an order that never went
  // and every later signal waits for good).
  S().currentOrder = o.symbolName + " " + Sjis("成行") + " " + Sjis(kind->openCloseText) + " " +
                     Sjis(kind->sideText) + " " + o.shownQuantity;
  WriteATLog(o.strategy + " " + Sjis("注文発注") + " " + S().currentOrder, 3);
  S().current = o.strategy.substr(0, 100);
  S().idle = false;
  S().awaiting = kCheckCode;
  order->SendNormal_QWT(text[0].data(), text[1].data(), text[2].data(), text[3].data(), text[4].data(), text[5].data(),
                        text[6].data(), nullptr, text[7].data(), nullptr, nullptr, nullptr, nullptr, text[8].data());
  std::fill(text[8].begin(), text[8].end(), '\0');
  return true;
}

// The oldest pending signals are sent until one goes, or none is left.
void SendNextPending(IZBFXOrder* order) {
  while (!S().pending.empty()) {
    const std::string record = S().pending.front();
    S().pending.pop_front();
    if (SendSignal(order, record)) return;
  }
  S().idle = true;
  S().awaiting = 0;
}

// The text of a reply's "<MESSAGE>" part, at most 511 bytes of whole
// characters. A plain text without markup is the message whole: the
// session hands a reply that never came (the connection lost under an
// order, or no answer in time) on with its own text, which says to check
// the order in the order inquiry, since the order may have been taken.
std::string MessageOf(const char* reply) {
  if (!reply) return {};
  const std::string_view text(reply, strnlen(reply, 8192));
  const size_t open = text.find("<MESSAGE>");
  if (open == std::string::npos)
    return text.find('<') == std::string::npos ? std::string(platform::WholeSjisHead(text, 511)) : std::string();
  const size_t from = open + 9, close = text.find("</MESSAGE>", from);
  const std::string_view message = text.substr(from, (close == std::string::npos ? text.size() : close) - from);
  return std::string(platform::WholeSjisHead(message, 511));
}

// The text a refusal is logged with: the reply's own message, else the
// one its error number names, else the number itself.
std::string RefusalText(const char* reply, int errNo) {
  std::string message = MessageOf(reply);
  if (message.empty()) message = MessageOf(ux::reply::NumberedErrorText(errNo).c_str());
  if (message.empty()) message = Sjis("エラー番号 ") + std::to_string(errNo);
  return message;
}

void Signal(IUXControl* sender) {
  if (S().session.empty()) {
    // The record the hook queued for this notice goes too: none is left
    // behind for a later one.
    if (OnGetSignalDetails()) OnPopSignalDetails();
    scrtrader::Show(nullptr, scrtrader::Text("ERR_1048"), "全自動取引画面", 16);
    PostMessage(Get_OpenATWnd(), WM_CLOSE, 0, 0);
    return;
  }
  const void* queued = OnGetSignalDetails();
  if (!queued) return;
  const std::string record(static_cast<const char*>(queued), scrtrader::autotrade::kSignalBytes);
  OnPopSignalDetails();
  if (!Get_ATOperation()) return;  // came before the stop; nothing is sent after it
  const Order o = OrderOf(record.data());
  if (!scrtrader::autotrade::IsRegistered(o.strategy)) return;
  IZBFXOrder* order = nullptr;
  if (!FindOrder(sender, "ZBFXOrder", &order)) {
    WriteATLog(o.strategy + Sjis(" 注文オブジェクトがありません"), 3);
    return;
  }
  WriteATLog(o.strategy + " " + Sjis("シグナル") + " " + o.kindText + " " + o.symbolName + " " + o.shownQuantity + " " +
                 o.time,
             2);
  if (S().idle) {
    SendSignal(order, record);
  } else {
    S().pending.push_back(record);
  }
}

void List(intptr_t code, const char* text) {
  if (!text) return;
  const std::string list(text, strnlen(text, kListLimit));
  auto& names = S().application;
  if (code == 404) {
    names.clear();
    for (size_t at = 0; at <= list.size();) {
      const size_t bar = std::min(list.find('|', at), list.size());
      if (bar > at) names.push_back(list.substr(at, bar - at));
      at = bar + 1;
    }
  } else if (code == 405 || code == 407) {
    if (!list.empty()) names.push_back(list);
  } else if (code == 406) {
    auto it = std::find(names.begin(), names.end(), list);
    if (it != names.end()) names.erase(it);
  }
}

// The session names the key of the order whose stand-in reply was just
// logged as unconfirmed: the newest such order without a key.
void NameUnconfirmed(intptr_t key) {
  for (auto it = S().unconfirmed.rbegin(); it != S().unconfirmed.rend(); ++it)
    if (!it->key) {
      it->key = key;
      return;
    }
}

// The reply of an order logged as unconfirmed came after all: its result,
// logged as results are, for the order it answers (named, as the order in
// flight may be another strategy's by now). An accepted check was never
// executed: nothing was sent after the stand-in, and nothing is now.
void LateReply(const LateOrderReply& late) {
  auto& kept = S().unconfirmed;
  const auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& u) {
    return u.key == late.key && u.code == late.code;
  });
  if (it == kept.end()) return;
  const std::string order = Sjis("（未確認の注文: ") + it->order + Sjis("）");
  std::string result;
  if (late.errNo > 99) {
    result = Sjis("注文結果") + " " + RefusalText(std::string(late.text, strnlen(late.text, sizeof late.text)).c_str(), late.errNo);
  } else if (late.code == kExecutionCode) {
    result = Sjis("注文結果") + " " + Sjis("注文を受け付けました");
  } else {
    result = Sjis("注文取消");
  }
  WriteATLog(it->strategy + " " + result + order, 4);
  kept.erase(it);
}

// Ordering stops for a notice: logged, nothing more sent, the screen shows
// it stopped.
void Stop(IUXControl* screen) {
  WriteATLog(Sjis("****** 発注停止 ******"), 0);
  Set_ATOperation(0);
  Set_PlayMode(0);
  scrtrader::autotrade::StopOrdering();
  scrtrader::autotrade::ShowStopped(screen);
}

}  // namespace

namespace scrtrader::autotrade {

State& S() {
  static auto* state = new State;
  return *state;
}

std::string FieldText(const char* record, size_t offset, size_t width) {
  return std::string(record + offset, strnlen(record + offset, width));
}

bool IsRegistered(const std::string& name) {
  const std::string key = name.substr(0, kNameBytes);
  for (const _STRATEGY_NAME& entry : S().registered)
    if (std::string(entry.szName, strnlen(entry.szName, kNameBytes)) == key) return true;
  return false;
}

void StopOrdering() {
  for (const std::string& record : S().pending)
    WriteATLog(FieldText(record.data(), 604, 100) + Sjis(" シグナル取消 ") + FieldText(record.data(), 200, 100), 2);
  S().pending.clear();
  while (const void* queued = OnGetSignalDetails()) {
    WriteATLog(FieldText(static_cast<const char*>(queued), 604, 100) + Sjis(" シグナル取消 ") +
                   FieldText(static_cast<const char*>(queued), 200, 100),
               2);
    OnPopSignalDetails();
  }
  S().idle = true;
  S().awaiting = 0;
}

}  // namespace scrtrader::autotrade

SCR_EXPORT int GetORDComCtl(IUXControl* control, const char* name, IZBFXOrder** order) {
  if (!order) return 0;
  return FindOrder(control, name ? name : "ZBFXOrder", order) ? 1 : 0;
}

SCR_EXPORT int OnRecvSTMSG_STOrder(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  switch (lParam) {
    case kStopNotice:
      if (wParam != kStopNotice) return 0;
      if (Get_ATOperation()) WriteATLog(Sjis("サーバーとの接続が切れたため、発注を停止します。"), 0);
      Stop(sender);
      return 0;
    case kStrategyAppEndedNotice: {
      // The application went away: nothing more can signal.
      char text[160];
      std::snprintf(text, sizeof text, "%s%d%s", Sjis("チャートソフトが終了しました（プロセス ").c_str(),
                    static_cast<int>(wParam), Sjis("）。チャートソフトとの接続が切れました。").c_str());
      WriteATLog(text, 0);
      if (Get_ATOperation()) Stop(sender);
      return 0;
    }
    case 403:
      Signal(sender);
      return 0;
    case kUnconfirmedOrderNotice:
      NameUnconfirmed(wParam);
      return 0;
    case kLateOrderReplyNotice: {
      // Made by the session for this notice, freed here.
      const auto* late = reinterpret_cast<const LateOrderReply*>(wParam);
      if (late) LateReply(*late);
      delete late;
      return 0;
    }
    case 404:
    case 405:
    case 406:
    case 407: {
      // Each list notice carries a copy of its own, freed here.
      const char* text = reinterpret_cast<const char*>(wParam);
      List(lParam, text);
      delete[] text;
      return 0;
    }
    default:
      return 0;
  }
}

SCR_EXPORT int OnRecvUserMSG_STOrder(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  int32_t reply[2] = {0, 0};
  if (wParam) std::memcpy(reply, reinterpret_cast<const void*>(wParam), sizeof reply);
  // An accepted reply of an execution (8100 or below) carries the order
  // object's acceptance text, which is the receiver's to free; nothing here
  // reads it.
  if (reply[1] < zb_xctl::kErrorPath && reply[0] <= 8100 && lParam) zb_xctl::FreeAcceptText(lParam);
  IZBFXOrder* order = nullptr;
  if (!FindOrder(sender, "ZBFXOrder", &order)) {
    WriteATLog(S().current + Sjis(" 注文オブジェクトがありません"), 4);
    scrtrader::autotrade::StopOrdering();
    return 0;
  }
  // A check or execution answer that is not the one the order in flight
  // waits for belongs to an order forgotten at a stop: its result is
  // logged, and it moves nothing on (the order sent since the restart still
  // waits for its own answer).
  const bool orderCode = reply[0] == kCheckCode || reply[0] == kExecutionCode;
  const bool late = orderCode && (reply[0] != S().awaiting || S().idle);
  if (reply[1] > 99) {
    // A refusal without the server's text says its number's.
    WriteATLog(S().current + " " + Sjis("注文結果") + " " + RefusalText(reinterpret_cast<const char*>(lParam), reply[1]), 4);
    // Its real reply may still come: kept to tell it then.
    if (orderCode && reply[1] == kUnconfirmedOrderError) {
      S().unconfirmed.push_back({reply[0], S().current, S().currentOrder, 0});
      if (S().unconfirmed.size() > kUnconfirmedKept) S().unconfirmed.pop_front();
    }
  } else if (reply[0] == kCheckCode) {
    if (late || !Get_ATOperation()) {
      // Stopped since the check went out: the order is not executed.
      WriteATLog(S().current + " " + Sjis("注文取消"), 4);
      return 0;
    }
    // In flight before the call, as the check is (SendSignal).
    S().awaiting = kExecutionCode;
    char none[] = "";
    order->SendOrder(none);
    return 0;
  } else if (reply[0] == kExecutionCode) {
    WriteATLog(S().current + " " + Sjis("注文結果") + " " + Sjis("注文を受け付けました"), 4);
  }
  if (late) return 0;
  if (!Get_ATOperation()) {
    S().idle = true;
    S().awaiting = 0;
    return 0;
  }
  SendNextPending(order);
  return 0;
}
