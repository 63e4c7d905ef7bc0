#pragma once
// The FX client's rates over DDE under the service "LXSED": one topic per
// symbol of the symbol master ("<market division><code>", case aside), one
// item per field of the market's quote-query record. A conversation on a
// topic asks the trading server for the symbol's quote through the
// engine's data manager; the answer fills the items and registers the
// symbol's real-time records, each of which refreshes the items it carries
// and advises them to the clients. The last conversation's end releases
// the registrations. Loading the library starts the service, unloading it
// stops it; everything runs on the client's user-interface thread.
#include "platform/wintypes.h"

extern "C" {
// Builds the server when there is none and starts the service; always 1.
int StartDDEService(void* unused);
// Stops the service and deletes the server; always 1.
int StopDDEService();
}

namespace zb_dde {
// The message the server posts to its hidden window for every changed
// item (wParam the topic, lParam the item).
constexpr UINT kItemChangedMessage = 2234;
}  // namespace zb_dde
