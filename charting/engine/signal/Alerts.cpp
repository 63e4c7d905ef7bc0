// Alerts, the fill sound and the forwarding of fills in the live state.
#include "OHLCData.h"
#include "OrderTexts.h"
#include "Q2_SigEnv.h"
#include "QNFormat.h"
#include "TradeProp.h"

namespace QN2 {
namespace {

// The player is built on first use, so one can be set at any time during start-up; until then it
// is empty and fills stay silent.
FillSoundPlayer& SoundPlayer() {
  static FillSoundPlayer player;
  return player;
}

// The three alert titles, looked up again while the first one is empty.
const std::string& AlertTitle(int kind) {
  static std::string titles[3];
  if (titles[0].empty()) {
    titles[0] = MessageText("MSBU_ACTIVE_ORDER");
    titles[1] = MessageText("MSBU_FILLED_ORDER");
    titles[2] = MessageText("MSBU_POSITION_CHANGED");
  }
  // Kinds 0, 2 and 3 map to titles 0, 1 and 2. Kind 1 would get the last title too, but
  // RaiseOrderAlert returns before asking for it.
  return titles[kind == 0 ? 0 : kind == 2 ? 1 : 2];
}

std::string ActiveOrderMessage(const Q2_Order& order, int direction, int decimals) {
  std::string shares = order.shares >= 1 ? FormatString("#%d", order.shares) : std::string();
  std::string price;
  if (order.execKind != Q2_EXEC_AT_MARKET) {
    // The inner call builds the format for the outer one: with 2 decimals it gives "@%.2f", and a
    // price of 101.5 becomes "@101.50". A market order keeps the price empty.
    price = FormatString(FormatString("@%%.%df", decimals).c_str(), order.price);
  }
  std::string exec = GetExecutionText(order);
  // The heads are held in named strings because the pointers taken from them must stay valid until
  // the message is formatted.
  const std::string nameHead = MessageHead(order.name.str()), signalHead = MessageHead(order.signalName.str());
  const char* name = nameHead.c_str();
  const char* signal = signalHead.c_str();
  // An entry against the open position also ends it, so the message names the exit and the entry
  // together.
  if (direction > 0 && order.type == Q2_ORDER_SELLSHORT) {
    return FormatString("%s (%s - %s, %s) %s %s %s", signal, name, GetOrderTypeText(Q2_ORDER_EXITLONG),
                        GetOrderTypeText(Q2_ORDER_SELLSHORT), price.c_str(), exec.c_str(), shares.c_str());
  }
  if (direction < 0 && order.type == Q2_ORDER_BUYLONG) {
    return FormatString("%s (%s - %s, %s) %s %s %s", signal, name, GetOrderTypeText(Q2_ORDER_EXITSHORT),
                        GetOrderTypeText(Q2_ORDER_BUYLONG), price.c_str(), exec.c_str(), shares.c_str());
  }
  return FormatString("%s (%s - %s) %s %s %s", signal, name, GetOrderTypeText(order.type), price.c_str(),
                      exec.c_str(), shares.c_str());
}

// Whether a pending order would act on a position of that direction.
bool ActsOn(const Q2_Order& order, int direction) {
  if (direction > 0) return order.type == Q2_ORDER_SELLSHORT || order.type == Q2_ORDER_EXITLONG;
  if (direction < 0) return order.type == Q2_ORDER_BUYLONG || order.type == Q2_ORDER_EXITSHORT;
  return order.type == Q2_ORDER_BUYLONG || order.type == Q2_ORDER_SELLSHORT;
}

}  // namespace

void SetFillSoundPlayer(FillSoundPlayer player) { SoundPlayer() = std::move(player); }
FillSoundPlayer GetFillSoundPlayer() { return SoundPlayer(); }

void Q2_SigEnv::RaiseOrderAlert(int kind, const Q2_Order& order) {
  if (!props_.alertOrder) return;
  // The decimals come from the environment's own symbol when there is no first data series.
  const int decimals = GetData(0) ? GetData(0)->GetSymbolInfo().decimals : symbol_.decimals;
  std::string message;
  switch (kind) {
    case 0:
      if (order.execKind == Q2_EXEC_ON_CLOSE) return;
      message = ActiveOrderMessage(order, position_.direction, decimals);
      break;
    case 2:
      message = FormatString(FormatString("%%s (%%s - %%s) @%%.%df #%%d", decimals).c_str(),
                             MessageHead(order.signalName.str()).c_str(), MessageHead(order.name.str()).c_str(),
                             GetOrderTypeText(order.type),
                             order.price, order.shares);
      break;
    case 3:
      // The contract count carries the direction as its sign, so a short of 3 shows as "#-3". The
      // order isn't used for this kind.
      message = FormatString(FormatString("@%%.%df #%%d", decimals).c_str(), position_.AvgEntryPrice(),
                             position_.direction * position_.CurrentContracts());
      break;
    default:
      return;
  }
  host_->SetAlert(AlertTitle(kind), message);
}

void Q2_SigEnv::ReportActiveOrders() {
  for (const Q2_Order& order : pending_) {
    // With pyramiding off, every pending order counts. With it on, there must be room below
    // maxEntries and, unless pyramidMode is set, HasOpenEntryNamed must be false: with maxEntries
    // 2 and two entries open, none counts.
    bool counts = !props_.allowPyramiding ||
                  (static_cast<int>(position_.entries.size()) < props_.maxEntries &&
                   (props_.pyramidMode || !position_.HasOpenEntryNamed(order)));
    if (counts && ActsOn(order, position_.direction)) RaiseOrderAlert(0, order);
  }
  // The position is reported last, even when no order was. Kind 3 reads only the position, so an
  // empty order will do.
  RaiseOrderAlert(3, Q2_Order());
}

void Q2_SigEnv::PlayFillSound(bool quiet) {
  if (!liveUpdate_ || quiet || !props_.soundOn) return;
  if (SoundPlayer()) SoundPlayer()(props_.soundFile);
}

void Q2_SigEnv::ForwardOrder(const Q2_Order& order) {
  OHLCData& data = Data0();
  const SymbolInfo& info = data.GetSymbolInfo();
  // Everything that describes the chart is set before SendOrder, so the order goes out with the
  // values of the current data series.
  forwarder_.SetSymbolCode(info.code.c_str());
  forwarder_.SetSymbolType(info.type.c_str());
  forwarder_.SetPeriod(info.periodType, info.interval);
  forwarder_.SetWorkspaceName(data.GetWorkspaceName().c_str());
  forwarder_.SetPriceDecimals(info.decimals);
  forwarder_.SendOrder(order);
}

}  // namespace QN2
