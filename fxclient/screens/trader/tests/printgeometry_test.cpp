// The print preview's page and image rectangles and the printed image's
// place over client areas, papers, resolutions and image sizes.
#include <gtest/gtest.h>

#include "PrintGeometry.h"

namespace {

constexpr int kA4Long = 11692, kA4Short = 8267;  // thousandths of an inch

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

TEST(PreviewGeometry, ThePageTakesThePapersShapeCentredInTheClientArea) {
  struct Case {
    int width, height, paperWidth, paperHeight;
    const char* page;
  } cases[] = {
      {420, 420, kA4Long, kA4Short, "10,69 400x282"},   // A4 landscape in a square area
      {420, 420, kA4Short, kA4Long, "69,10 282x400"},   // A4 portrait
      {800, 420, kA4Long, kA4Short, "200,69 400x282"},  // a wide area: the shorter side sets the size
      {300, 600, 1000, 1000, "10,160 280x280"},         // square paper
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(scrtrader::PreviewPage(c.width, c.height, c.paperWidth, c.paperHeight)), c.page)
        << c.width << "x" << c.height << " paper " << c.paperWidth << "x" << c.paperHeight;
}

TEST(PreviewGeometry, TheImageKeepsItsInchesOnThePageOrShrinksToTheMargins) {
  // A page of 400 x 282 at 10,69 (the square area's A4 landscape): 20 pixels
  // of margin, an inner page of 360 x 242.
  const RECT page{10, 69, 410, 351};
  struct Case {
    int dpi, imageWidth, imageHeight;
    const char* placed;
  } cases[] = {
      {96, 300, 200, "162,180 96x60"},    // small: its paper inches, centred
      {96, 4000, 1000, "30,167 360x85"},  // wide: as wide as the inner page
      {96, 1000, 4000, "178,89 63x242"},  // tall: as high as the inner page
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(scrtrader::ImageOnPage(page, kA4Long, kA4Short, c.dpi, c.dpi, c.imageWidth, c.imageHeight)),
              c.placed)
        << c.imageWidth << "x" << c.imageHeight;
}

TEST(PrintGeometry, TheImageIsPrintedAtItsScreenSizeOrShrunkAndCentred) {
  // A4 landscape at 300 dpi: 3508 x 2480 printable pixels, 175 of them the
  // margin; images from a 96 dpi screen.
  struct Case {
    int imageWidth, imageHeight;
    const char* printed;
  } cases[] = {
      {480, 240, "1004,865 1500x750"},   // 5 x 2.5 inches, as on the screen
      {1920, 480, "88,824 3333x833"},    // wider than the page less its margin
      {480, 1920, "1466,88 576x2305"},   // taller than the page less its margin
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(scrtrader::PrintedImage(3508, 2480, 96, 96, 300, 300, c.imageWidth, c.imageHeight)), c.printed)
        << c.imageWidth << "x" << c.imageHeight;
}

}  // namespace
