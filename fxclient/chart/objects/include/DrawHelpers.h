#pragma once
// Clipping, scaled fonts and text sizes of the chart objects. Texts are
// Shift-JIS bytes.
#include <string>

#include "platform/mfc/dc.h"

struct HWND__;

// Clips the DC to the rectangle (device pixels): non-null on success.
void* ClipRect(HDC dc, const CRect& rect);
void ClipRelease(HDC dc);
// A new font (the caller's) from the font's LOGFONT, or the default GUI
// font, with height and width times the scale; null when the font data
// cannot be read.
CFont* MakeFont(CFont* font, double scale);
// The extent of "H" in the font.
CSize GetFontSize(HWND__* window, CFont* font);
CSize GetFontSize(HDC dc, CFont* font);
// The extent of the text in the font.
CSize GetFontSize(HDC dc, CFont* font, const std::string& text);
// The extent of a text of several lines ending with CR LF: the widest line
// and the sum of the line heights; an empty line counts as "H".
CSize GetSizeStr(HDC dc, CFont* font, const std::string& text);
