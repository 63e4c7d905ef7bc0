#pragma once
// Device-independent bitmaps in one movable global block (info header,
// colour table, pixel rows) made from a chart picture, and BMP files
// written from them.
#include "platform/gdi.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/file.h"

// Colour-table entries of a 40-byte or 12-byte header.
int CountDibColors(const void* header);
int GetDibPaletteSize(const void* header);
// A DIB of the bitmap (1, 4, 8 or 24 bits by its depth); NULL when the
// bitmap cannot be read. The palette argument is kept for callers; the
// default palette is used.
HGLOBAL CreateDibFromBitmap(HBITMAP bitmap, void* palette);
// Writes the DIB as a BMP file; FALSE for a null block or one without a
// 40-byte header. A file exception passes on after the block is unlocked.
BOOL WriteDibFile(HGLOBAL dib, CFile& file);
