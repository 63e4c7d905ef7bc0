// The handler tests' program: one registry store, one Qt application and
// one installation folder for every test of it.
#include "HandlerScreen.h"

namespace {

[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

}  // namespace
