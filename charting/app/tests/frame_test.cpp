// The main frame by content: bars, widgets, MDI client, notices, the FX link.
#include <gtest/gtest.h>
TEST(Frame, Placeholder) {}
