// Pictures of series in a chart control: candles with two moving averages
// over them, an oscillator panel with its base lines, the legends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SeriesFixture.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

void KeepPicture(const QImage& image, const std::string& name) {
  if (const char* folder = std::getenv("QN_KVC_PICTURES"))
    image.save(QString::fromStdString(std::string(folder) + "/" + name));
}

class SeriesPictures : public kvctest::SeriesControlTest {};

TEST_F(SeriesPictures, AveragesOverCandlesAndAnOscillatorPanel) {
  ASSERT_EQ(Create(), 1);
  gate->GetCtrlCfg()->m_bSNShow = 1;
  gate->GetCtrlCfg()->m_bSVShow = 1;
  ASSERT_EQ(Feed(200), 1);
  SEF_AddSeries(ctrl, 0, kvctest::kAverages, nullptr);
  SEF_AddSeries(ctrl, 0, kvctest::kOscillator, nullptr);
  ASSERT_EQ(SeriesCount(), 2);
  gate->PaintNow(0);
  const QImage picture = Grab();
  ASSERT_FALSE(picture.isNull());
  KeepPicture(picture, "series.png");
  // Both averages and the oscillator are drawn inside their panels, below
  // the legend line; pixels are read from the layout's off-screen image.
  CDC* image = Layout()->GetMemDC();
  ASSERT_NE(image, nullptr);
  int blue = 0, orange = 0, green = 0;
  for (int y = 30; y < 350; ++y)
    for (int x = 140; x < 580; ++x) {
      const COLORREF c = image->GetPixel(x, y);
      blue += c == 0xC00000;
      orange += c == 0x0080FF;
      green += y > 275 && c == 0x00A000;
    }
  EXPECT_GT(blue, 100);
  EXPECT_GT(orange, 100);
  EXPECT_GT(green, 100);
}

}  // namespace
