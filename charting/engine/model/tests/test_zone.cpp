// Every test of this program runs in one fixed time zone.
#include <gtest/gtest.h>

#include "TestClock.h"

namespace {

class FixedZone : public testing::Environment {
 public:
  void SetUp() override {
    setenv("TZ", QN2::test::kTestZone, 1);
    tzset();
  }
};

const testing::Environment* const kZone = testing::AddGlobalTestEnvironment(new FixedZone);

}  // namespace
