#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "QN2DebugLog.h"

// These run in one order in one process: before a sink is set, lines go
// nowhere.
TEST(DebugLog, WritesCutLinesToTheSink) {
  QN2::dbg_lprintf("dropped %d\n", 1);
  std::ostringstream sink;
  QN2::set_dbglog(sink);
  QN2::dbg_lprintf("logpath: [%s]\n", "/data/log/ql2_sys2.log");
  QN2::dbg_lprintf("%s", std::string(600, 'x').c_str());
  QN2::dbg_lprintf("100%% [%s=%s]\n", "k", "v");
  EXPECT_EQ(sink.str(), "logpath: [/data/log/ql2_sys2.log]\n" + std::string(511, 'x') + "100% [k=v]\n");
}

namespace {
// A sink whose every write fails, like a log file that could not be opened
// or a full disk.
class FailingBuffer : public std::streambuf {
 protected:
  int overflow(int) override { return traits_type::eof(); }
};
}  // namespace

TEST(DebugLog, FailedSinkLosesLinesQuietly) {
  FailingBuffer buffer;
  std::ostream sink(&buffer);
  sink.exceptions(std::ios::badbit);
  QN2::set_dbglog(sink);
  EXPECT_NO_THROW(QN2::dbg_lprintf("lost %d\n", 1));
  EXPECT_NO_THROW(QN2::dbg_lwrite("lost", 4));
  EXPECT_TRUE(sink.bad());
  std::ostream closed(nullptr);
  QN2::set_dbglog(closed);
  EXPECT_NO_THROW(QN2::dbg_lprintf("lost\n"));
}
