#pragma once
// The paint fixture with the counting and picture helpers of the series
// painter tests: pixels of a colour in a rectangle, and the picture saved
// into CHART_TEST_PICTURES when that names a folder.
#include <cstdlib>

#include "PaintFixture.h"

namespace charttest {

class SeriesPaintFixture : public PaintFixture {
 protected:
  int Count(const CRect& rect, COLORREF colour) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) n += At(x, y) == colour;
    return n;
  }

  void Picture(const char* name) {
    if (const char* dir = std::getenv("CHART_TEST_PICTURES")) image_.save(QString(dir) + "/" + name);
  }
};

}  // namespace charttest
