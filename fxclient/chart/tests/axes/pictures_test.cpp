// Pictures of every drawn price style with both axis strips, of a log and
// reversed value axis, and of the cross-hair boxes with last-value labels.
// They go to QN_KVC_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "qntest/QtApplication.h"

namespace {

[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

using kvctest::ChartCanvas;

class PricePictures : public kvctest::ChartTest, public ::testing::WithParamInterface<int> {};

TEST_P(PricePictures, SixtyBarsWithBothStrips) {
  SetBars(kvctest::SixtyBars(), 2);
  cfg->m_bLastVal = 1;
  cfg->m_bPHLShow = 1;
  Layout();
  ChartCanvas c(kWidth, kHeight);
  Paint(c, GetParam());
  c.Keep("price-style-" + std::to_string(GetParam()) + ".png");
  EXPECT_GT(count, 60) << "all sixty bars fit";
}

INSTANTIATE_TEST_SUITE_P(Styles, PricePictures, ::testing::Values(0, 1, 2, 3, 8, 10));

}  // namespace
