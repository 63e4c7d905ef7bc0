// The plug-in's entry points, its application object and its resources.
#include <cstdlib>
#include <ctime>

#include "FeedModule.h"
#include "FeedResources.h"
#include "QlsConn.h"

namespace {

const FeedResourceRegistrations g_resources;

CHvfeedApp theApp;
const BOOL g_initialised = theApp.InitInstance();

// The one feed object of the plug-in.
QlsConn* g_feed = nullptr;

}  // namespace

#define HVFEED_EXPORT extern "C" __attribute__((visibility("default")))

HVFEED_EXPORT QnDvi::QnDataFeed* GetDataFeed() {
  if (!g_feed) {
    g_feed = new QlsConn;
    g_feed->notifierTitle = FeedString(IDS_NOTIFIER_TITLE);
    // The reconnection jitter and the host-list shuffles draw from it.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
  }
  return g_feed;
}

HVFEED_EXPORT void DestroyDataFeed() {
  delete g_feed;
  g_feed = nullptr;
}
