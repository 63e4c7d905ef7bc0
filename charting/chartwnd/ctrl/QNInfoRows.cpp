// The rows of the data window's simple presentation: the symbol and time
// of the bar, its prices, the values of the drawing tools and indicator
// lines at it and the price at the mouse, built for a normal chart or for
// a chart in derived-chart mode, painted as a two-column list.
#include <algorithm>
#include <map>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNColor.h"
#include "QNFont.h"
#include "QNInfoWnd.h"
#include "QNLog.h"
#include "QNMainProp.h"
#include "QNToolBase.h"
#include "platform/mfc/dc.h"

namespace {

// Works on ranges, not equality, so a value at or beyond 3.4e38 in either direction counts as no
// value. Both the bar columns and the tools' answers pass through this test before they become
// rows.
bool Missing(double v) { return v <= -3.4e38 || v >= 3.4e38; }

// The row labels, read from the string table once (rows are rebuilt on
// every mouse move).
const std::string& Label(UINT id) {
  static std::map<UINT, std::string> texts;
  auto it = texts.find(id);
  if (it == texts.end()) it = texts.emplace(id, LoadResString(id)).first;
  return it->second;
}

// The format must hold exactly one %s, which receives the number already cut to two decimals as
// text.
std::string Percent(const char* format, double value) {
  CString s;
  s.Format(format, FormatDecimal(value, 2).c_str());
  return std::string(s);
}

// The change against a base as the rows show it: "(x%)", or "(offset + x)"
// with a percent offset.
std::string Change(double value, double base, double offset) {
  const double p = (value - base) / base * 100;
  return offset != 0 ? Percent("(%s)", offset + p) : Percent("(%s%%)", p);
}

// Keeps the window's font selected into a DC for the life of the object. The destructor body
// selects the old font back before font_ is destroyed, so the font is never deleted while still
// selected. The DC must outlive the scope.
class FontScope {
 public:
  FontScope(CDC* dc, const CQNInfoWnd& w) : dc_(dc) {
    QNFontSetting setting;
    setting.m_strFaceName = w.m_strFontName;
    setting.m_nPointSize = w.m_nFontSize;
    setting.m_bBold = w.m_bBold;
    font_.SetFont(setting);
    font_.CreateFont(dc);
    old_ = dc->SelectObject(&font_);
  }
  ~FontScope() { dc_->SelectObject(old_); }

 private:
  CDC* dc_;
  CQNFont font_;
  CFont* old_ = nullptr;
};

}  // namespace

// Swaps a known English prefix for its message text and keeps the rest, so "StandardLine(26)"
// becomes the message followed by "(26)". Names without such a prefix come back unchanged.
std::string CQNInfoWnd::PaintedName(const std::string& name) {
  static const std::pair<const char*, const char*> table[] = {
      {"StandardLine", "MMST_STANDARD_LINE"},     {"TurningLine", "MMST_TURNING_LINE"},
      {"Preceding1Span", "MMST_PRECEDING1_SPAN"}, {"Preceding2Span", "MMST_PRECEDING2_SPAN"},
      {"DelaytedLine", "MMST_DELAYTED_LINE"},
  };
  for (const auto& [prefix, key] : table)
    if (name.rfind(prefix, 0) == 0) return FGetIdMsg(key) + name.substr(std::char_traits<char>::length(prefix));
  return name;
}

// Which strings are empty decides the kind of row: both empty is a separator, one empty is a title
// across the full width, none empty is a name and value pair. The int parameter is ignored.
void CQNInfoWnd::AddRow(int, const std::string& name, const std::string& value, COLORREF colour, BOOL fill) {
  m_vRows.push_back({name, value, colour, fill});
}

void CQNInfoWnd::ClearRows() { m_vRows.clear(); }

// Rebuilds all rows for one slot, series by series, then adds the price at the mouse. With no
// current chart the old rows stay; otherwise they are cleared first, even if nothing new is found.
void CQNInfoWnd::ChangeDataInfoview(int slot, int x, int y) {
  CQNMainProp* prop = m_pCurrentProp;
  if (!prop) return;
  ClearRows();
  const int slotCount = prop->GetDataCount();
  // Declared outside the loop, so a series without a price chart inherits the colour left by the
  // one before it.
  COLORREF barColour = 255;
  for (const auto& [id, series] : prop->m_mapOhlcProp) {
    if (!series) continue;
    QN2::OHLCData* data = series->m_pOHLCData;
    // Slots in the extra space to the right have a time but no bar. With 100 slots and 10 extra,
    // slots 90 to 99 take this path. The break leaves only the series loop, so the mouse price
    // below is still added.
    if (id == 0 && data && slot >= slotCount - prop->m_nRightExtraDataCount && slot < slotCount && slot >= 0) {
      AddRow(0, prop->FormatTimeLabel(prop->m_vtXAxisTime[static_cast<size_t>(slot)], data->GetPeriodType(),
                                      data->GetInterval()),
             "", barColour, FALSE);
      AddRow(0, "", "", barColour, FALSE);
      break;
    }
    if (!data || data->GetLength() == 0) continue;
    const int bar = series->GetDataIndex(slot);
    // Guards the m_vnUpDown lookup below; the bar is checked against the data length and each
    // price column separately.
    if (bar < 0 || bar >= static_cast<int>(series->m_vnUpDown.size())) continue;
    CQNChart* price = prop->GetOhlcChart(id);
    if (price) barColour = series->m_vnUpDown[static_cast<size_t>(bar)] ? price->GetFirstStyleColor() : price->GetSecondStyleColor();
    const COLORREF first = price ? price->GetFirstStyleColor() : barColour;
    const COLORREF second = price ? price->GetSecondStyleColor() : barColour;
    const COLORREF third = price ? price->GetThirdStyleColor() : barColour;
    const int decimals = data->GetSymbolInfo().decimals;
    AddRow(0, SymbolCaption(data->GetSymbolName()), "", barColour, FALSE);
    if (data->GetTime(bar) > 0) {
      AddRow(0, prop->FormatTimeLabel(static_cast<time_t>(data->GetTime(bar)), data->GetPeriodType(), data->GetInterval()), "",
             barColour, FALSE);
      AddRow(0, "", "", barColour, FALSE);
    }
    // Tells the tools lambda whether the price rows already introduce this series, in which case
    // the price chart's tools need no header.
    bool priceRows = false;
    if (bar < data->GetLength()) {
      struct PriceRow {
        UINT label;
        int column;
        COLORREF colour;
        // Column 0 is listed last and is the only filled row. ChangeDataInfoviewMainChartOnly uses
        // the same label and column order, so change both together.
        BOOL fill;
      } rows[] = {{61116, 1, second, FALSE}, {61117, 2, third, FALSE}, {61118, 3, third, FALSE}, {61119, 0, first, TRUE}};
      for (const PriceRow& r : rows) {
        const std::vector<double>& v = data->PriceVec(r.column);
        if (bar >= static_cast<int>(v.size()) || Missing(v[static_cast<size_t>(bar)])) continue;
        const double value = v[static_cast<size_t>(bar)];
        std::string text = FormatLargeNumber(value, decimals, TRUE);
        // The test for a nonzero base keeps Change from dividing by zero.
        if (prop->m_bPercentChart && series->m_dPercentBase != 0) text += Change(value, series->m_dPercentBase, prop->m_dPercentScale);
        AddRow(0, Label(r.label), text, r.colour, r.fill);
        priceRows = true;
      }
    }
    bool toolRows = false;
    // Adds a row for each tool of a chart that has a value at the slot, with the header placed
    // before the first of them. The header's value is spaces, not an empty string, so it is
    // painted as a pair in the tool's colour rather than as a title.
    auto tools = [&](CQNChart* chart, const std::string& header, bool headerAlways, int toolDecimals) {
      if (!chart) return;
      int number = 0;
      for (CQNToolBase* tool : chart->m_aptrTool) {
        const double value = tool->GetValueWithXPos(slot);
        if (Missing(value)) continue;
        if (number == 0 && (headerAlways || !priceRows)) AddRow(0, header, "   ", tool->m_crOutline, FALSE);
        CString name;
        // The number rises only for tools that are shown: if the first of three has no value here,
        // the other two become #1 and #2. A tool's number can therefore change as the mouse moves.
        name.Format("%s#%d", tool->m_strTitle.GetString(), ++number);
        AddRow(0, std::string(name), FormatLargeNumber(value, toolDecimals, TRUE), tool->m_crOutline, FALSE);
        toolRows = true;
      }
    };
    tools(price, prop->GetChartStyleName(series->m_nOHLCChartType), false, decimals);
    if (CQNChart* volume = prop->FindRegion3ChartByOhlcId(id))
      tools(volume, volume->m_pIndicator ? volume->m_pIndicator->GetTitle() : std::string(), true, 0);
    // Closes the block only when it has content. The colour and fill passed with a separator are
    // not used in painting.
    if (priceRows || toolRows) AddRow(0, "", "", barColour, TRUE);
    for (CQNChartArea* area : prop->m_aptrArea)
      for (CQNChart* chart : area->m_aptrChart) {
        QN2::Indicator* indicator = chart->m_pIndicator;
        // Indicators of region 3 are left out here, and those tied to another series wait for that
        // series' turn in the outer loop.
        if (chart->m_bPriceChart || !indicator || indicator->DrawRegion() == 3 || indicator->GetOhlcId() != id) continue;
        // Comparing the row count with this start shows whether the lines, and later the tools,
        // added anything.
        const size_t before = m_vRows.size();
        for (QN2::LineData& line : indicator->ResultLines()) {
          const QN2::LineProperty& p = line.Property();
          if (p.style == 0 || p.style == 11) continue;
          const std::vector<double>& values = line.ResultVector();
          // Bars before beginBar are skipped even if the result vector holds a number for them.
          if (bar < p.beginBar || bar >= static_cast<int>(values.size()) || Missing(values[static_cast<size_t>(bar)])) continue;
          const double value = values[static_cast<size_t>(bar)];
          std::string text = FormatLargeNumber(value, chart->GetDisplayDecimal(), TRUE);
          if (chart->m_bPercentScale && chart->m_dPercentBaseValue != 0)
            text += Change(value, chart->m_dPercentBaseValue, prop->m_dPercentScale);
          AddRow(0, p.name, text, static_cast<COLORREF>(p.color), FALSE);
        }
        const bool gave = m_vRows.size() > before;
        int number = 0;
        for (CQNToolBase* tool : chart->m_aptrTool) {
          const double value = tool->GetValueWithXPos(slot);
          if (Missing(value)) continue;
          // The indicator's title is needed only when none of its lines produced a row to identify
          // it.
          if (number == 0 && !gave) AddRow(0, indicator->GetTitle(), "  ", tool->m_crOutline, FALSE);
          CString name;
          name.Format("%s#%d", tool->m_strTitle.GetString(), ++number);
          AddRow(0, std::string(name), FormatLargeNumber(value, chart->GetDisplayDecimal(), TRUE), tool->m_crOutline, FALSE);
        }
        if (m_vRows.size() > before) AddRow(0, "", "", barColour, TRUE);
      }
  }
  CQNChartArea* area = prop->GetAreaWithPoint(x, y);
  CQNOhlcProp* base = prop->GetOhlcProp(0);
  // The price at the mouse is given only over the area that holds the main chart, with the
  // decimals of series 0.
  if (area && area->HasMainChart() && base && base->m_pOHLCData) {
    CQNChart* main = area->GetMainChart();
    AddRow(0, Label(61375), FormatLargeNumber(main->GetValueWithYPos(y), base->m_pOHLCData->GetSymbolInfo().decimals, TRUE),
           0x707070, TRUE);
  }
}

// Builds the rows from the derived record at the slot. All checks come before ClearRows, so an
// invalid slot leaves the previous rows in place.
void CQNInfoWnd::ChangeDataInfoviewMainChartOnly(int slot) {
  CQNMainProp* prop = m_pCurrentProp;
  if (!prop) return;
  CQNOhlcProp* base = prop->GetOhlcProp(0);
  if (slot < 0 || slot >= static_cast<int>(prop->m_vvDerivedData.size()) || !base || !base->m_pOHLCData) return;
  QN2::OHLCData* data = base->m_pOHLCData;
  const std::vector<double>& record = prop->m_vvDerivedData[static_cast<size_t>(slot)];
  // Element 1 of a record is the index of its source bar. A shorter record gives -1, which skips
  // the time and price rows below.
  const int bar = record.size() > 1 ? static_cast<int>(record[1]) : -1;
  const int decimals = data->GetSymbolInfo().decimals;
  ClearRows();
  AddRow(0, SymbolCaption(data->GetSymbolName()), "", 0, FALSE);
  const int period = data->GetPeriodType();
  const bool intraday = period == 4 || period == 5 || period == 6;
  if (bar >= 0 && bar < data->GetLength()) {
    AddRow(0, Label(intraday ? 61218 : 61217),
           prop->FormatTimeLabel(static_cast<time_t>(data->GetTime(bar)), period, data->GetInterval()), 0, FALSE);
    const int columns[] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k) {
      const std::vector<double>& v = data->PriceVec(columns[k]);
      if (bar < static_cast<int>(v.size())) AddRow(0, Label(61116 + static_cast<UINT>(k)), FormatLargeNumber(v[static_cast<size_t>(bar)], decimals, TRUE), 0, FALSE);
    }
  }
  // Reads past the end of a short record yield QN_NOVALUE, so the style rows are still listed.
  auto element = [&](size_t i) { return i < record.size() ? record[i] : QN_NOVALUE; };
  const int style = base->m_nOHLCChartType;
  if (style == 10 || style == 12 || style == 13 || style == 14) {
    AddRow(0, Label(61364), FormatLargeNumber(element(4), decimals, TRUE), 0, FALSE);
    AddRow(0, Label(61365), FormatLargeNumber(element(3), decimals, TRUE), 0, FALSE);
  } else if (style == 11) {
    // Here the upper row is computed, not stored: with element 3 at 100 and a parameter of 5, the
    // rows show 105 and 100.
    AddRow(0, Label(61364), FormatLargeNumber(element(3) + base->GetCalcuParam(11), decimals, TRUE), 0, FALSE);
    AddRow(0, Label(61365), FormatLargeNumber(element(3), decimals, TRUE), 0, FALSE);
  } else if (style == 17) {
    AddRow(0, Label(61361), FormatLargeNumber(element(2), decimals, TRUE), 0, FALSE);
    AddRow(0, Label(61363), FormatLargeNumber(element(3), 0, TRUE), 0, FALSE);
  } else if (style == 18) {
    AddRow(0, Label(61361), FormatLargeNumber(element(2), decimals, TRUE), 0, FALSE);
    AddRow(0, Label(61362), FormatLargeNumber(element(3), 0, TRUE), 0, FALSE);
  }
}

// Measures with the same sample text and font as DrawSimpleMode, so that the computed window
// height agrees with the painted rows.
int CQNInfoWnd::RowHeight(CDC* dc) {
  FontScope font(dc, *this);
  const char* sample = "ABCD12349 BBBBBBBB";
  return dc->GetTextExtent(sample, static_cast<int>(strlen(sample))).cy;
}

// Paints the rows from top to bottom, moving y by 6 for a separator and by h + 3 for other rows.
// CalcSimpleHeight repeats these steps and must be changed along with them.
void CQNInfoWnd::DrawSimpleMode(CDC* dc, const CRect& rect) {
  if (!dc) return;
  FontScope font(dc, *this);
  const char* sample = "ABCD12349 BBBBBBBB";
  const int h = dc->GetTextExtent(sample, static_cast<int>(strlen(sample))).cy;
  const COLORREF back = m_pCurrentProp ? m_pCurrentProp->m_vnColor[0] : m_crBack;
  const COLORREF text = m_pCurrentProp ? m_pCurrentProp->m_vnColor[1] : m_crText;
  CBrush fill(back);
  dc->FillRect(&rect, &fill);
  CPen pen(PS_SOLID, 1, m_crGrid);
  CPen* oldPen = dc->SelectObject(&pen);
  const COLORREF oldText = dc->SetTextColor(text);
  dc->SetBkMode(TRANSPARENT);
  // The value column is measured from the right edge with the width stored by CalcSimpleWidth, so
  // any spare width goes to the names.
  const int split = rect.right - m_nValueWidth;
  int y = rect.top + 1;
  // Top of the latest separator, or -1 if there is none or a title followed it. The vertical
  // divider is drawn only between two separators with no title between them, so it never cuts
  // through a title.
  int lastSeparator = -1;
  for (const QNInfoRow& row : m_vRows) {
    const std::string name = PaintedName(row.m_strName);
    if (row.m_strName.empty() && row.m_strValue.empty()) {
      if (m_bGridLine) {
        dc->MoveTo(rect.left, y + 2);
        dc->LineTo(rect.right, y + 2);
        if (lastSeparator >= 0) {
          dc->MoveTo(split, lastSeparator + 2);
          dc->LineTo(split, y + 2);
        }
      }
      lastSeparator = y;
      y += 6;
    } else if (row.m_strName.empty() || row.m_strValue.empty()) {
      dc->SetTextColor(text);
      CRect box(rect.left + 3, y, rect.right - 3, y + h);
      // A title is drawn in the general text colour; the row's own colour is not used.
      const CString s((row.m_strName.empty() ? row.m_strValue : name).c_str());
      dc->DrawText(s, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      y += h + 3;
      lastSeparator = -1;
    } else {
      COLORREF nameColour = row.m_crColor, valueColour = row.m_crColor;
      if (row.m_bFill) {
        CBrush cell(row.m_crColor);
        // The cells are h + 2 high while y advances by h + 3, which leaves a one-pixel gap between
        // filled rows.
        CRect nameCell(rect.left + 1, y, split, y + h + 2), valueCell(split, y, rect.right - 1, y + h + 2);
        dc->FillRect(&nameCell, &cell);
        dc->FillRect(&valueCell, &cell);
        // Picks black text on a light fill and white on a dark one, so the row stays readable in
        // whatever colour the chart uses.
        nameColour = valueColour = CQNColor(row.m_crColor).GetLuminance() > 0.5f ? RGB(0, 0, 0) : RGB(255, 255, 255);
      } else {
        // The sign counts only together with a percent sign, so a plain negative number keeps the
        // row's colour. COLORREF stores blue in the high byte, so 0x0000FF is red and 0xFF0000 is
        // blue; plus is tested first.
        const bool percent = row.m_strValue.find('%') != std::string::npos;
        if (percent && row.m_strValue.find('+') != std::string::npos)
          valueColour = 0x0000FF;
        else if (percent && row.m_strValue.find('-') != std::string::npos)
          valueColour = 0xFF0000;
      }
      CRect nameBox(rect.left + 3, y + 2, split - 3, y + h + 2), valueBox(split + 3, y + 2, rect.right - 3, y + h + 2);
      dc->SetTextColor(nameColour);
      dc->DrawText(CString(name.c_str()), &nameBox, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      dc->SetTextColor(valueColour);
      dc->DrawText(CString(row.m_strValue.c_str()), &valueBox, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      y += h + 3;
    }
  }
  dc->SetTextColor(oldText);
  // The pen must be deselected before it is destroyed at the end of this function.
  dc->SelectObject(oldPen);
}

// The border and caption size is the window size less the client size: 210 x 320 around a client
// of 200 x 290 gives 10 x 30.
CSize CQNInfoWnd::FrameSize() const {
  if (!GetSafeHwnd()) return CSize(0, 0);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  return CSize(window.Width() - client.Width(), window.Height() - client.Height());
}

// Besides returning the window width, this stores the column widths, and DrawSimpleMode depends on
// m_nValueWidth. With no rows it returns 0 and leaves the stored widths alone.
int CQNInfoWnd::CalcSimpleWidth() {
  if (m_vRows.empty()) return 0;
  CDC dc;
  FontScope font(&dc, *this);
  int names = 0, values = 0, titles = 0;
  auto width = [&](const std::string& s) { return dc.GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx; };
  for (const QNInfoRow& row : m_vRows) {
    if (!row.m_strName.empty() && !row.m_strValue.empty()) {
      names = std::max(names, width(row.m_strName));
      values = std::max(values, width(row.m_strValue));
    } else if (!row.m_strName.empty() || !row.m_strValue.empty()) {
      titles = std::max(titles, width(row.m_strName.empty() ? row.m_strValue : row.m_strName));
    }
  }
  // The 6 covers the 3-pixel margins that painting leaves on both sides of a text.
  m_nNameWidth = names + 6;
  m_nValueWidth = values + 6;
  // Titles span both columns, so they widen the window only when longer than the pair: names 80,
  // values 60 and titles 100 give max(86 + 66, 106) = 152.
  const int content = std::max(m_nNameWidth + m_nValueWidth, titles + 6);
  return content + FrameSize().cx;
}

int CQNInfoWnd::CalcSimpleHeight() {
  if (m_vRows.empty()) return 0;
  CDC dc;
  const int h = RowHeight(&dc);
  int height = FrameSize().cy + ToolBarHeight() + 3;
  for (size_t i = 0; i < m_vRows.size(); ++i) {
    const QNInfoRow& row = m_vRows[i];
    if (row.m_strName.empty() && row.m_strValue.empty())
      height += i + 1 == m_vRows.size() ? 3 : 6;
    else
      height += h + 3;
  }
  return height;
}

void CQNInfoWnd::OnPaint() {
  // Constructed before the early return because it validates the update region; without it Windows
  // would keep sending WM_PAINT.
  CPaintDC dc(this);
  if (!m_pCurrentProp || (m_bFullMode && !m_pCurrentProp->m_bMainChartOnly)) return;
  CRect client;
  GetClientRect(&client);
  const int bar = ToolBarHeight();
  // The rows start at 0 in the bitmap and are copied below the toolbar. The minimum of 1 avoids a
  // bitmap of zero or negative height when the toolbar fills the client area.
  CRect rows(0, 0, client.Width(), std::max(1, client.Height() - bar));
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  // Made from the window's DC, since a new memory DC holds a monochrome bitmap and would yield
  // another.
  bitmap.CreateCompatibleBitmap(&dc, rows.Width(), rows.Height());
  CBitmap* old = memory.SelectObject(&bitmap);
  memory.SetBkMode(TRANSPARENT);
  DrawSimpleMode(&memory, rows);
  dc.BitBlt(0, bar, rows.Width(), rows.Height(), &memory, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory DC and cannot be deleted while selected, so the old
  // one goes back first.
  memory.SelectObject(old);
}
