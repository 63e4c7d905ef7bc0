// Price cells drawn by the screens: a rate's last two characters (its
// pips) apart from the head, both centred as one in the cell, the head's
// bottom two pixels above the pips' bottom. OnWritePrice enlarges the pips
// by the style sheet's font rate; OnWritePrice2 draws a small bold head
// before pips of the style's own font.
#include <cmath>
#include <string>

#include "scrorder/ListRates.h"
#include "platform/mfc/dc.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXGdi.h"
#include "zb_utl/ZBConfig.h"

namespace {

// Draws a price in two font sizes so that its last two characters stand out. Both handlers go
// through WritePrice, which trims the text, deals with empty and one-character prices, and splits
// the rest for DrawPriceParts. That function builds the two fonts from the style's font, measures
// each part, and then places the boxes side by side. The device context is borrowed: font, text
// colour and background mode are put back after use.
constexpr int kPipChars = 2;
constexpr int kHeadLift = 2;  // the head's bottom lies this far above the pips'
constexpr int kWholeTextSite = 6;

// A null pointer, a null BSTR and text of blanks alone all give an empty string. For " 110.25 "
// the first kept index is 1 and the last is 6, so 6 - 1 + 1 = 6 characters remain.
std::string Trimmed(BSTR* text) {
  std::string s = text && *text ? SjisFromBSTR(*text) : std::string();
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The style's font as a description; the device context's when the style
// has none.
LOGFONT BaseFont(CDC* dc, st_gdi_state* style) {
  LOGFONT font{};
  if (style && style->content && style->content->font)
    style->content->font->GetLogFont(&font);
  else if (CFont* current = dc->GetCurrentFont())
    current->GetLogFont(&font);
  // Scaled multiplies this height, so a zero would leave it nothing to enlarge or reduce. A
  // negative lfHeight asks GDI for a character height rather than a cell height.
  if (font.lfHeight == 0) font.lfHeight = -12;
  if (font.lfWeight == 0) font.lfWeight = 400;
  return font;
}

// The enlargement of OnWritePrice's pips by the style sheet's font rate.
double PipScale() {
  // The rate stays 0 when the object can't be created, which gives the middle factor, 1.6.
  LONG rate = 0;
  IUXMngGDI* gdi = nullptr;
  if (CoCreateInstance(CLSID_UXMngGDI, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngGDI,
                       reinterpret_cast<void**>(&gdi)) == S_OK &&
      gdi) {
    gdi->GetFontRate(&rate);
    gdi->Release();
  }
  return rate > 0 ? 1.7 : rate == 0 ? 1.6 : 1.5;
}

// The sign of the height survives scaling: -12 at 1.6 gives -19, and at 0.6 gives -7. A result of
// 0 becomes -1, because GDI would take 0 as its default height. A weight of 0 keeps the font's own
// weight.
LOGFONT Scaled(LOGFONT font, double scale, LONG weight) {
  font.lfHeight = static_cast<LONG>(std::lround(font.lfHeight * scale));
  if (font.lfHeight == 0) font.lfHeight = -1;
  if (weight) font.lfWeight = weight;
  return font;
}

// DT_CALCRECT only sizes the box and draws nothing. The single-line and no-prefix flags must match
// those in Draw, or the measured box would not fit the drawn text.
SIZE Measure(CDC* dc, CFont* font, const std::string& text) {
  CFont* old = dc->SelectObject(font);
  RECT box{0, 0, 0, 0};
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  dc->SelectObject(old);
  return {box.right - box.left, box.bottom - box.top};
}

void Draw(CDC* dc, CFont* font, const std::string& text, RECT box, UINT format) {
  // The previous font goes back in before returning, so the caller's CFont is no longer selected
  // when it is destroyed.
  CFont* old = dc->SelectObject(font);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, format | DT_SINGLELINE | DT_NOPREFIX);
  dc->SelectObject(old);
}

// Draws the text as the two handlers do; `bigPips` chooses OnWritePrice's
// fonts.
int WritePrice(IUXControl* control, HDC hdc, RECT* rect, st_gdi_state* style, BSTR* text, bool bigPips) {
  const std::string price = Trimmed(text);
  if (price.empty()) return 1;
  // A single character can't be split into two pips, so nothing is drawn and the result is 0. Two
  // characters do pass, with an empty head.
  if (price.size() == 1) return 0;
  if (!hdc || !rect) return 1;
  // Under this site code OnWritePrice draws the whole price in the enlarged font, with no split.
  // OnWritePrice2 passes false and so always splits.
  if (bigPips && GetCfgInt("PRODUCT", "Site-Code", 0) == kWholeTextSite) {
    CDC* dc = CDC::FromHandle(hdc);
    const LOGFONT base = BaseFont(dc, style);
    CFont big;
    const LOGFONT enlarged = Scaled(base, PipScale(), 0);
    big.CreateFontIndirect(&enlarged);
    const COLORREF color = style && style->content && style->content->color != CLR_NONE ? style->content->color : 0;
    const int mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(color);
    // The control's own rectangle, when there is a control, replaces the one handed in.
    RECT whole = *rect;
    if (control) control->GetCtrlRect(&whole);
    Draw(dc, &big, price, whole, DT_CENTER | DT_VCENTER);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(mode);
    return 1;
  }
  // "110.25" is split into the head "110." and the pips "25".
  scrorder::DrawPriceParts(hdc, *rect, style, price.substr(0, price.size() - kPipChars),
                           price.substr(price.size() - kPipChars), std::string(), bigPips);
  return 1;
}

}  // namespace

SCRORDER_EXPORT int OnWritePrice(IUXControl* control, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text) {
  return WritePrice(control, dc, rect, style, text, true);
}

SCRORDER_EXPORT int OnWritePrice2(IUXControl* control, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text) {
  return WritePrice(control, dc, rect, style, text, false);
}

void scrorder::DrawPriceParts(HDC hdc, const RECT& rect, st_gdi_state* style, const std::string& head,
                              const std::string& pips, const std::string& tail, bool bigPips) {
  if (!hdc) return;
  CDC* dc = CDC::FromHandle(hdc);
  const LOGFONT base = BaseFont(dc, style);
  CFont own, changed;
  own.CreateFontIndirect(&base);
  const LOGFONT other = bigPips ? Scaled(base, PipScale(), 0) : Scaled(base, 0.6, 800);
  changed.CreateFontIndirect(&other);
  // The tail shares the head's font. With bigPips the pips are enlarged and the sides keep the
  // style's font; otherwise the sides shrink to 0.6 at weight 800.
  CFont* sideFont = bigPips ? &own : &changed;
  CFont* pipFont = bigPips ? &changed : &own;
  const COLORREF color = style && style->content && style->content->color != CLR_NONE ? style->content->color : 0;
  const int mode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = dc->SetTextColor(color);
  const SIZE headSize = Measure(dc, sideFont, head), pipSize = Measure(dc, pipFont, pips);
  const SIZE tailSize = tail.empty() ? SIZE{0, 0} : Measure(dc, sideFont, tail);
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  // The three widths are centred as one run: in a cell 100 wide, a head of 40 and pips of 20 leave
  // an offset of 20, so the pips start at 60. Text wider than the cell makes the offset negative
  // and starts left of it.
  const LONG offset = (width - headSize.cx - pipSize.cx - tailSize.cx) / 2;
  // The pips alone are centred vertically, and the other parts hang from their bottom: in a cell
  // 30 high, pips 20 high span 5 to 25, so the head ends at 23.
  RECT pipBox{rect.left + offset + headSize.cx, rect.top + (height - pipSize.cy) / 2, 0, 0};
  pipBox.right = pipBox.left + pipSize.cx;
  pipBox.bottom = pipBox.top + pipSize.cy;
  RECT headBox{rect.left + offset, 0, rect.left + offset + headSize.cx, pipBox.bottom - kHeadLift};
  headBox.top = headBox.bottom - headSize.cy;
  Draw(dc, pipFont, pips, pipBox, DT_CENTER);
  Draw(dc, sideFont, head, headBox, DT_CENTER);
  if (!tail.empty()) {
    RECT tailBox{pipBox.right, 0, pipBox.right + tailSize.cx, pipBox.bottom - kHeadLift};
    tailBox.top = tailBox.bottom - tailSize.cy;
    Draw(dc, sideFont, tail, tailBox, DT_CENTER);
  }
  dc->SetTextColor(oldColor);
  dc->SetBkMode(mode);
}
