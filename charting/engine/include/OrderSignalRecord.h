#pragma once
// Forwarding of filled orders to the FX client.
//
// Each fill of a live strategy becomes one 1308-byte OrderSignalRecord,
// the record the FX client's automatic-trading screen reads. The forwarder
// of a signal environment builds it on the formula thread and hands it to
// a sender thread of its own, which logs it in the daily order-signal log
// "<log folder>/%04d%02d%02d_zadEruvuv.txt" and delivers it by WM_COPYDATA
// (data code 403) to the FX window whose handle stands in win.ini under
// USER/HWND. The log folder is the parent of the current directory plus
// "/log/". Destroying the forwarder delivers what is queued, then joins.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win.h"

namespace QN2 {

struct Q2_Order;

#pragma pack(push, 1)
struct OrderSignalRecord {
  char fxSymbol[100];
  char symbolType[100];
  char orderTypeCode[100];
  char description[100];
  int32_t price;  // fill price x 10^decimals
  char barTime[100];
  char sendTime[100];
  char signalName[100];
  char orderTypeText[100];
  char workspaceName[100];
  char period[100];
  char scope[100];
  char reserved1[100];
  char reserved2[100];
  int32_t flag;
};
#pragma pack(pop)
static_assert(sizeof(OrderSignalRecord) == 1308, "order-signal record is 1308 bytes");
static_assert(offsetof(OrderSignalRecord, symbolType) == 100 && offsetof(OrderSignalRecord, orderTypeCode) == 200 &&
                  offsetof(OrderSignalRecord, description) == 300 && offsetof(OrderSignalRecord, price) == 400 &&
                  offsetof(OrderSignalRecord, barTime) == 404 && offsetof(OrderSignalRecord, sendTime) == 504 &&
                  offsetof(OrderSignalRecord, signalName) == 604 &&
                  offsetof(OrderSignalRecord, orderTypeText) == 704 &&
                  offsetof(OrderSignalRecord, workspaceName) == 804 && offsetof(OrderSignalRecord, period) == 904 &&
                  offsetof(OrderSignalRecord, scope) == 1004 && offsetof(OrderSignalRecord, reserved1) == 1104 &&
                  offsetof(OrderSignalRecord, reserved2) == 1204 && offsetof(OrderSignalRecord, flag) == 1304,
              "order-signal record layout");

// WM_COPYDATA data code of an order-signal record.
constexpr uintptr_t kOrderSignalDataCode = 403;

class OrderSignalForwarder {
 public:
  // Reads win.ini USER/HWND and the log folder. The sender thread starts
  // with the first record posted: an environment that forwards nothing
  // (every back-test and each combination of an optimisation) neither
  // starts nor waits for a thread.
  OrderSignalForwarder();
  OrderSignalForwarder(const OrderSignalForwarder&) = delete;
  OrderSignalForwarder& operator=(const OrderSignalForwarder&) = delete;
  virtual ~OrderSignalForwarder();

  // Texts are cut to 99 bytes; null leaves the field as it is.
  void SetSymbolCode(const char* code);
  void SetSymbolType(const char* type);
  void SetWorkspaceName(const char* name);
  void SetPeriod(int periodType, int interval);
  void SetPriceDecimals(int decimals) { priceDecimals_ = decimals; }

  // The record of a filled order and the forwarder's fields.
  OrderSignalRecord BuildRecord(const Q2_Order& order) const;
  void SendOrder(const Q2_Order& order);
  void PostRecord(const OrderSignalRecord& record);

  // 0 until the first record started the sender thread.
  DWORD SenderThreadId() const { return senderThreadId_; }

  // "2USD/JPY" from "USDJPY", "2USD*JPY" from "BUSDJPY", "2usd_jpy" from "MUSDJPY".
  static std::string FxSymbol(const char* code);
  // The log folder: the parent of the current directory + "/log/".
  static std::string LogFolderOf(const std::string& currentDir);
  // One log line of a record (without the " > OK\n" / " > Fail\n" end).
  static std::string LogLine(const OrderSignalRecord& record, int hour, int minute, int second);

 private:
  struct Sender;
  // Starts the sender thread once and waits until it can take records;
  // false when it cannot be started (records are then dropped).
  bool StartSender();

  DWORD senderThreadId_ = 0;
  bool senderFailed_ = false;
  char symbolCode_[100] = {};
  char symbolType_[100] = {};
  char workspaceName_[100] = {};
  char period_[100] = {};
  int32_t priceDecimals_ = 0;
  std::unique_ptr<Sender> sender_;
};

// The FX window handle of win.ini USER/HWND (0 when absent) and the log
// folder, as the last forwarder constructor read them.
HWND ForwardingWindow();
std::string ForwardingLogFolder();

// How long the sender waits for the FX window to take a record.
constexpr unsigned kForwardTimeoutMs = 30000;
// How long a forwarder's end waits for the records still queued before it
// gives them up as failed (a stopped or hung FX window).
constexpr unsigned kForwardCloseMs = 3000;
// Sets the close wait of the forwarders ended from now on; tests of a
// window that does not answer shorten it.
void SetForwardCloseWait(unsigned ms);

}  // namespace QN2
