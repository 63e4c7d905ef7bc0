#pragma once
// Records of the chart settings that other parts of the library share.

// One axis: valid and shown flags, size in character units, extra pixels
// and the size in pixels computed from them. An axis counts as shown when
// both flags are non-zero.
struct _ST_CFG_AXIS {
  int nvalid = 0;
  int nshow = 0;
  int nfntsize = 0;
  int npxsize = 0;
  int npixel = 0;
};
static_assert(sizeof(_ST_CFG_AXIS) == 20);
