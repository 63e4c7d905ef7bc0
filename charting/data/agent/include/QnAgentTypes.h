#pragma once
// Codes and records shared by the agent, its ports and its feed plug-in.
#include <cstddef>
#include <cstdint>

#include "OHLCData.h"

namespace QNMASTERDEF {
// A field of the symbol master; the feed maps each value (0 to 26) onto a
// column of its master database and answers larger values by a default.
enum enumMasterIndex : int32_t {
  MI_CODE = 0,
  MI_NAME = 2,
  MI_DECIMALS = 4,
  MI_TYPE = 26,
};
}  // namespace QNMASTERDEF

namespace QN2 {

// Notice codes: wParam of message 0x8ADE.
enum QnNotify_MSG : int32_t {
  QNM_TRADE = 0,
  QNM_QUOTE = 1,
  QNM_SNAPSHOT = 2,
  QNM_SERIES_UPDATED = 3,
  QNM_HISTORY_DONE = 4,
  QNM_SERVER_TIME = 5,
  QNM_CONNECTED = 6,
  QNM_LOGIN_CANCELLED = 7,
  QNM_OFFLINE_SELECTED = 8,
  QNM_DISCONNECTED = 9,
  QNM_AUTHORIZED = 10,
  QNM_RAW_RECORD = 12,
  QNM_QUERY_RESULT = 13,
  QNM_DATA_RELOAD = 14,
  QNM_PAST_DATA = 15,
  QNM_SYMBOL_CLEARED = 16,
  QNM_SYMBOL_RELOAD = 17,
};

// The window message of QnPortWin.
constexpr uint32_t QN_NOTICE_MESSAGE = 0x8ADE;

// Snapshot field number (int fields 0-5, number fields 0-8, text 0-1).
using QnFieldType = int32_t;

// The feed's type of a symbol code: -1 unknown, 4 spread, 3 and 6 cannot
// be subscribed, 6 inactive, 2 and 3 keep weeks and months as days.
using QnSymbolType = int32_t;

// No-value and keep marks of the snapshot fields.
constexpr int32_t SF_INT_NONE = INT32_MIN;
constexpr int32_t SF_INT_KEEP = INT32_MIN + 1;
constexpr double SF_NUM_NONE = -3.4e38;
constexpr double SF_NUM_KEEP = -3.3e38;

// A real-time trade with the symbol's running total (volume of the day)
// at that trade; ticks for series still loading are queued in this form.
struct QnTickDataEx {
  QnTickData tick;
  double total = SF_NUM_NONE;
};
static_assert(sizeof(QnTickDataEx) == 32 && offsetof(QnTickDataEx, tick) == 0 &&
                  offsetof(QnTickDataEx, total) == 24 && offsetof(QnTickData, price) == 8,
              "queued tick layout");

// Result of the bar cache check of a history request.
enum CacheState : int32_t {
  CACHE_UNUSED = 0,
  CACHE_NONE = 1,
  CACHE_ALL = 2,
  CACHE_END = 3,
  CACHE_BEGIN = 4,
};

class QnAgent;
class QnPort;
class QnTranHist;
class QnTranReal;
class SnapshotObj;

}  // namespace QN2

namespace QnDvi {
class QnDataFeed;
}
