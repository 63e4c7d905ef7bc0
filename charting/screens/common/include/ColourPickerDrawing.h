#pragma once
// What the colour picker buttons (the chart screen's and the quote board's)
// share: the face an owner-drawn picker paints for an item draw request, and
// the colour dialog its "more colours" entry opens.
#include <functional>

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

// The colour dialog of a picker, asked from its palette: the palette
// leaves the screen first; then `answer` when one is set (tests answer the
// dialog so), else the colour dialog, modal over the window that holds
// `owner` (the button's window), starting at the colour. FALSE, with the
// colour unchanged, when cancelled.
__attribute__((visibility("hidden"))) bool RunPickerColourDialog(
    const std::function<bool(CWnd* owner, COLORREF& colour)>& answer, CWnd* owner, CWnd* palette, COLORREF& colour);
