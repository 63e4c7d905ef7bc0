// A module whose feed entry point hands out no feed.
extern "C" void* GetDataFeed() { return nullptr; }
