#pragma once
// The face of a colour picker button (the chart screen's and the quote
// board's): what an owner-drawn picker paints for an item draw request.
#include "platform/mfc/dc.h"

// Paints the picker into the item rectangle: the arrow box filled with the
// button face and raised, the triangle through the three corners in it
// (black brush and pen when enabled, grey brush and no outline when not),
// a sunken edge round the whole item, the well inside it (the item less
// the edges and the arrow box's width) filled with the colour or, when
// disabled, the button face, and with the focus a focus rectangle one
// pixel inside the well. Each picker keeps its own geometry and triangle.
__attribute__((visibility("hidden"))) void DrawColourPickerFace(CDC* dc, const CRect& item, const CRect& arrow,
                                                                const POINT triangle[3], COLORREF colour,
                                                                BOOL enabled, BOOL focus);
