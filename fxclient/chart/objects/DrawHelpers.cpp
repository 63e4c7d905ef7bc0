/*
 * Sets and lifts clipping, makes scaled fonts and measures text, mostly on DC handles that are
 * wrapped in a CDC for the call.
 */
#include "DrawHelpers.h"

#include "GuiFont.h"

namespace {

CSize Extent(CDC* dc, CFont* font, const std::string& text) {
  if (!dc) return CSize(0, 0);
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  if (old) dc->SelectObject(old);
  return size;
}

}  // namespace

// The DC keeps its own copy of the region, so the local one may be destroyed on return. A non-null
// result only signals success.
void* ClipRect(HDC hdc, const CRect& rect) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return nullptr;
  CRgn region;
  if (!region.CreateRectRgnIndirect(&rect)) return nullptr;
  return dc->SelectClipRgn(&region) == RGN_ERROR ? nullptr : hdc;
}

void ClipRelease(HDC hdc) {
  if (CDC* dc = CDC::FromHandle(hdc)) dc->SelectClipRgn(nullptr);
}

// The caller owns the returned font and has to delete it; null means that a font could not be read
// or created. Sizes are cut towards zero: height -13 at scale 1.5 becomes -19.
CFont* MakeFont(CFont* font, double scale) {
  LOGFONT lf = kvc::DefaultGuiLogFont();
  if (font && !font->GetLogFont(&lf)) return nullptr;
  lf.lfHeight = static_cast<LONG>(lf.lfHeight * scale);
  lf.lfWidth = static_cast<LONG>(lf.lfWidth * scale);
  auto* made = new CFont;
  if (!made->CreateFontIndirect(&lf)) {
    delete made;
    return nullptr;
  }
  return made;
}

CSize GetFontSize(HWND__*, CFont* font) {
  // A DC without a surface measures as the window's does.
  CDC dc;
  return Extent(&dc, font, "H");
}

CSize GetFontSize(HDC hdc, CFont* font) { return Extent(CDC::FromHandle(hdc), font, "H"); }

CSize GetFontSize(HDC hdc, CFont* font, const std::string& text) { return Extent(CDC::FromHandle(hdc), font, text); }

CSize GetSizeStr(HDC hdc, CFont* font, const std::string& text) {
  CDC* dc = CDC::FromHandle(hdc);
  CSize total(0, 0);
  size_t start = 0;
  while (true) {
    const size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    // Lines end with CR LF: the byte before the line feed is left out.
    if (lf != std::string::npos && !line.empty()) line.pop_back();
    // An empty line is measured as H so that it still takes up height; text ending in a line feed
    // gets one more such line.
    const CSize size = Extent(dc, font, line.empty() ? "H" : line);
    total.cx = std::max(total.cx, size.cx);
    total.cy += size.cy;
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return total;
}
