// The one title line of the price chart in derived-chart mode: symbol, the
// style and its parameters, in the style's colour, optionally behind a
// small colour box; registered as the pane's only title item.
#include <cstdarg>
#include <cstdio>

#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNPainterKit.h"

namespace {

// The format attribute makes the compiler check the arguments against the format string; GCC-style
// attributes like this one go on a declaration, so the definition follows separately.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Output longer than 1023 characters is cut, because vsnprintf keeps the last byte of the buffer
// for the terminator. Callers may pass c_str() of temporaries, which live until the end of the
// calling expression.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// A parameter with six decimals, trailing zeros cut down to one.
std::string ParamText(double value) {
  std::string text = FormatDecimal(value, 6);
  TrimTrailingZeros(text);
  return text;
}

// DrawText without DT_NOPREFIX reads a single ampersand as an underline mark and prints a pair as
// one character, so "A&B" has to be passed as "A&&B".
std::string DoubleAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

// Builds the text from two independent parts, the symbol and the style, each switched by its own
// flag. Without a series or main properties the result is empty; without data the code and symbol
// are empty and decimals fall back to 0.
std::string CQNChart::GetDerivedStyleTitleText() const {
  const CQNOhlcProp* series = GetOhlcProp();
  if (!series || !m_pMainProp) return std::string();
  const CQNMainProp& main = *m_pMainProp;
  const QN2::OHLCData* data = series->m_pOHLCData;
  const int style = series->m_nOHLCChartType;
  std::string part;
  // The style part stays empty when this flag is off or the style lies outside 10 to 18.
  if (main.m_bShowIndiName) {
    const std::string name = main.GetChartStyleName(style);
    switch (style) {
      case 10:
      case 11:
        part = Format("%s ( %s:%s )", name.c_str(), LoadResString(61115).c_str(),
                      ParamText(series->GetCalcuParam(style)).c_str());
        break;
      case 12:
        // QN_NOVALUE means that no turn price is known, and then the second label and its number
        // are left out instead of printing the marker value.
        if (m_dTurnPrice != QN_NOVALUE) {
          const int decimals = data ? data->GetSymbolInfo().decimals : 0;
          part = Format("%s ( %s:%d )   %s:%s", name.c_str(), LoadResString(61107).c_str(), series->GetStepCount(12),
                        LoadResString(61369).c_str(), FormatLargeNumber(m_dTurnPrice, decimals, FALSE).c_str());
        } else {
          part = Format("%s ( %s:%d )", name.c_str(), LoadResString(61107).c_str(), series->GetStepCount(12));
        }
        break;
      case 13:
      case 16: part = name; break;
      case 14:
        part = DoubleAmpersands(Format("%s ( %s:%d,  %s:%s )", name.c_str(), LoadResString(61107).c_str(),
                                       series->GetStepCount(14), LoadResString(61108).c_str(),
                                       ParamText(series->GetCalcuParam(14)).c_str()));
        break;
      case 15:
        part = Format("%s ( %s:%.2f%% )", name.c_str(), LoadResString(61110).c_str(), series->GetCalcuParam(15));
        break;
      case 17:
      case 18:
        part = Format("%s ( %s:%d )", name.c_str(), LoadResString(61109).c_str(), series->GetStepCount(style));
        break;
      default: break;
    }
  }
  const std::string code = data ? data->GetSymbolCode() : std::string();
  // The pair with its price side in words ("EUR/JPY Mid"), as every other
  // title names it.
  const std::string symbol = data ? SymbolCaption(data->GetSymbolName()) : std::string();
  // With both flags on the form is "code(symbol) - part"; with the symbol alone the dash goes too.
  // If neither case applies, the style part is returned even when empty.
  if (main.m_bShowSymbolName && main.m_bShowIndiName)
    return Format("%s(%s) - %s", code.c_str(), symbol.c_str(), part.c_str());
  if (main.m_bShowSymbolName) return Format("%s(%s)", code.c_str(), symbol.c_str());
  return part;
}

void CQNChart::DrawDerivedStyleTitle(CDC* dc, CRect&) {
  if (!dc || !m_pobjChartArea || !m_pMainProp) return;
  CQNChartArea& area = *m_pobjChartArea;
  const CQNMainProp& main = *m_pMainProp;
  // Cleared before the checks below can return, so a title that is not drawn leaves no old item
  // behind.
  area.m_vTitleItem.clear();
  int index = 0;
  for (size_t i = 0; i < area.m_aptrChart.size(); ++i)
    if (area.m_aptrChart[i] == this) index = static_cast<int>(i);

  TEXTMETRIC metrics{};
  // Measured with the font the DC holds on entry, before the status font is selected. The return
  // below comes before any change to the DC, so nothing has to be restored there.
  dc->GetTextMetrics(&metrics);
  const CQNOhlcProp* series = GetOhlcProp();
  if (!series || metrics.tmHeight >= m_rectChart.Height() || !(main.m_bShowSymbolName || main.m_bShowIndiName)) return;

  dc->IntersectClipRect(&area.m_rcInner);
  const COLORREF oldText = dc->GetTextColor();
  CQNFont font;
  qnpaint::MakeStatusFont(font, main, dc);
  CFont* oldFont = dc->SelectObject(&font);

  CRect box = area.m_rcInner;
  box.DeflateRect(5, 5);
  const COLORREF first = OnGround(GetFirstStyleColor());
  CBrush brush(first);
  COLORREF colour = first;
  const std::vector<std::vector<double>>& rows = main.m_vvDerivedData;
  // Column 2 of the newest record chooses the colour for style 12: zero takes the second style
  // colour, anything else the first. The size check keeps a short row from being read past its
  // end.
  if (series->m_nOHLCChartType == 12 && main.m_bShowIndiName && !rows.empty() && rows.back().size() > 2 &&
      static_cast<int>(rows.back()[2]) == 0)
    colour = OnGround(GetSecondStyleColor());

  const std::string title = GetDerivedStyleTitleText();
  const CSize extent = dc->GetTextExtent(title.c_str(), static_cast<int>(title.size()));
  const int w = extent.cx, h = extent.cy;
  // The mark is h wide and about half as high, centred on the text line: with h = 16 it covers
  // rows 4 to 12 below the box top. The text starts at h + 3 with or without it, so toggling the
  // mark does not move the title.
  if (main.m_bShowIndiValue) {
    const CRect mark(box.left, box.top + h / 4, box.left + h, box.top + h - h / 4);
    dc->FillRect(&mark, &brush);
  }
  dc->SetTextColor(colour);
  CRect text(box.left + h + 3, box.top, box.left + h + 3 + w, box.top + h);
  dc->DrawText(title.c_str(), static_cast<int>(title.size()), &text, DT_SINGLELINE | DT_LEFT | DT_TOP);
  QNChartTitleItem item;
  item.m_nChartIndex = index;
  item.m_nLineIndex = 0;
  item.m_rcItem = text;
  area.m_vTitleItem.push_back(item);
  if (m_bSelected) {
    CRect frame = text;
    frame.InflateRect(2, 2);
    dc->FrameRect(&frame, &brush);
  }
  dc->SetTextColor(oldText);
  // The old font goes back before DeleteObject, since a GDI object must not be deleted while a DC
  // still has it selected.
  dc->SelectObject(oldFont);
  dc->SelectClipRgn(nullptr);
  font.DeleteObject();
  brush.DeleteObject();
}
