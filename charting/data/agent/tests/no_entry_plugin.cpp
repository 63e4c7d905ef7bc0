// A module that loads but does not offer the feed entry point.
extern "C" int NoFeedEntryProbe() { return 7; }
