#pragma once
// Where two pictures first differ, for tests that expect the same picture
// drawn two ways: "" when they are the same size and the same pixel by
// pixel, else the sizes or the first pixel that differs with both values.
#include <QImage>

#include <cstdio>
#include <string>

namespace qntest {

inline std::string FirstDifference(const QImage& got, const QImage& want) {
  if (got.size() != want.size())
    return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + ", not " +
           std::to_string(want.width()) + "x" + std::to_string(want.height());
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y)) {
        char text[80];
        std::snprintf(text, sizeof text, "%d,%d: %08x, not %08x", x, y, got.pixel(x, y), want.pixel(x, y));
        return text;
      }
  return "";
}

}  // namespace qntest
