// The colour table of the formula language's colour indexes.
#include "CapiShared.h"
#include "Q2_IndEnv.h"

namespace QN2 {

namespace {

constexpr int32_t Rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

// Index 1 .. 16 in order: black, blue, cyan, green, magenta, red, yellow,
// white, dark blue, dark cyan, dark green, dark magenta, dark red, dark
// brown, dark gray, light gray.
constexpr int32_t kColors[16] = {
    Rgb(0, 0, 0),     Rgb(0, 0, 255),   Rgb(0, 192, 192), Rgb(0, 192, 0),
    Rgb(192, 0, 192), Rgb(255, 0, 0),   Rgb(224, 224, 0), Rgb(255, 255, 255),
    Rgb(0, 0, 224),   Rgb(0, 128, 128), Rgb(0, 96, 0),    Rgb(96, 0, 96),
    Rgb(128, 0, 0),   Rgb(96, 96, 0),   Rgb(96, 96, 96),  Rgb(192, 192, 192)};

}  // namespace

int32_t ColorOfIndex(int index) {
  if (index < 1 || index > 16) return -1;
  return kColors[index - 1];
}

int IndexOfColor(int32_t color) {
  for (int index = 1; index <= 16; ++index) {
    if (kColors[index - 1] == color) return index;
  }
  return 0;
}

bool InShouldCallMode(Q2_IndEnv* env) { return env->IsShouldCallMode() != 0; }

}  // namespace QN2
