// The chart control: the wrappers reach the control's sub-objects, a
// window without a control ignores every call, and the three-dimensional
// kinds paint (checked by the colours at the places they cover).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <set>

#include "platform/activex/chart.h"
#include "platform/mfc/app.h"

namespace {

using namespace platform::activex;

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr);
    ASSERT_TRUE(chart_.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host_, 1012));
  }
  void TearDown() override {
    chart_.DestroyWindow();
    host_.DestroyWindow();
  }
  // A 5 x 5 surface z = x + y over 0..4 with its points.
  void Surface() {
    chart_.AddSeries(kChartSurface);
    chart_.AddSeries(kChartContour);
    chart_.AddSeries(kChartPoint3D);
    for (int x = 0; x < 5; ++x)
      for (int z = 0; z < 5; ++z) {
        chart_.GetSeries(0).GetAsSurface().AddXYZ(x, x + z, z, "", kChartNoColour);
        chart_.GetSeries(2).GetAsPoint3D().AddXYZ(x, x + z, z, "", 0x0000FF);
      }
  }
  static std::set<QRgb> Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    return colours;
  }

  CWnd host_;
  CTChart chart_;
};

TEST_F(ChartTest, WrappersReachTheSubObjects) {
  EXPECT_EQ(chart_.AddSeries(kChartSurface), 0);
  EXPECT_EQ(chart_.AddSeries(kChartPoint3D), 1);
  EXPECT_EQ(chart_.GetSeriesCount(), 2);
  chart_.GetAxis().GetBottom().GetTitle().SetCaption("LEN1");
  chart_.GetAxis().GetDepth().SetIncrement(2.5);
  chart_.GetAxis().GetLeft().GetTitle().GetFont().SetCharset(128);
  chart_.GetHeader().GetText().SetItem(0, "title");
  chart_.GetSeries(1).SetTitle("points");
  chart_.GetSeries(1).SetActive(FALSE);
  chart_.GetSeries(0).GetAsSurface().SetWireFrame(TRUE);
  chart_.GetSeries(0).GetAsSurface().SetOption(313, 1);
  EXPECT_EQ(chart_.GetSeries(0).AddXY(1, 2, "", kChartNoColour), 0);
  EXPECT_EQ(std::string(chart_.GetAxis().GetBottom().GetTitle().GetCaption().GetString()), "LEN1");
  EXPECT_EQ(chart_.GetAxis().GetDepth().GetIncrement(), 2.5);
  EXPECT_EQ(chart_.GetAxis().GetLeft().GetTitle().GetFont().GetCharset(), 128);
  EXPECT_EQ(std::string(chart_.GetHeader().GetText().GetItem(0).GetString()), "title");
  EXPECT_EQ(std::string(chart_.GetSeries(1).GetTitle().GetString()), "points");
  EXPECT_FALSE(chart_.GetSeries(1).GetActive());
  EXPECT_TRUE(chart_.GetSeries(0).GetAsSurface().GetWireFrame());
  EXPECT_EQ(chart_.GetSeries(0).GetAsSurface().GetOption(313), 1);
  EXPECT_EQ(chart_.GetSeries(0).GetCount(), 1);
  chart_.GetSeries(0).Clear();
  EXPECT_EQ(chart_.GetSeries(0).GetCount(), 0);
  EXPECT_EQ(chart_.GetSeries(7).GetCount(), 0) << "a series that is not there";
  chart_.RemoveAllSeries();
  EXPECT_EQ(chart_.GetSeriesCount(), 0);
}

TEST_F(ChartTest, AWindowWithoutAControlIgnoresCalls) {
  CTChart bare;
  bare.CreateEx(0, "AfxWnd", "", WS_CHILD, 0, 0, 10, 10, host_.m_hWnd, nullptr);
  EXPECT_EQ(bare.AddSeries(kChartSurface), -1);
  bare.GetAxis().GetBottom().GetTitle().SetCaption("x");
  EXPECT_TRUE(bare.GetAxis().GetBottom().GetTitle().GetCaption().IsEmpty());
  EXPECT_EQ(bare.GetSeries(0).AddXY(1, 1, "", 0), -1);
  EXPECT_EQ(bare.GetSeriesCount(), 0);
  bare.DestroyWindow();
}

TEST_F(ChartTest, SurfacesWireFramesPointsAndContoursPaint) {
  const QImage empty = chart_.Control()->Render(400, 300);
  Surface();
  chart_.GetSeries(1).SetActive(FALSE);
  chart_.GetSeries(2).SetActive(FALSE);
  const QImage filled = chart_.Control()->Render(400, 300);
  EXPECT_GT(Colours(filled).size(), Colours(empty).size() + 20) << "the height colours of the surface";
  chart_.GetSeries(0).GetAsSurface().SetWireFrame(TRUE);
  const QImage wire = chart_.Control()->Render(400, 300);
  EXPECT_LT(Colours(wire).size(), Colours(filled).size()) << "a wire frame fills no cells";
  chart_.GetSeries(0).SetActive(FALSE);
  chart_.GetSeries(2).SetActive(TRUE);
  const QImage dots = chart_.Control()->Render(400, 300);
  int red = 0;
  for (int y = 0; y < dots.height(); ++y)
    for (int x = 0; x < dots.width(); ++x)
      if (QColor(dots.pixel(x, y)) == QColor(255, 0, 0)) ++red;
  EXPECT_GT(red, 25 * 10) << "25 red dots";
  // The contour seen from above covers most of the plot.
  chart_.GetSeries(2).SetActive(FALSE);
  chart_.GetSeries(1).SetActive(TRUE);
  for (int x = 0; x < 5; ++x)
    for (int z = 0; z < 5; ++z) chart_.GetSeries(1).GetAsContour().AddXYZ(x, x * z, z, "", kChartNoColour);
  chart_.SetView3D(FALSE);
  const QImage map = chart_.Control()->Render(400, 300);
  const QColor centre(map.pixel(200, 140));
  EXPECT_GT(centre.saturation(), 100) << "a level colour in the middle of the map";
  if (const char* folder = std::getenv("SYSOPT_TEST_PICTURES")) {
    filled.save(QString(folder) + "/chart_surface.png");
    map.save(QString(folder) + "/chart_contour_map.png");
  }
}

}  // namespace
