// The price data's texts: the title line of the price pane, the pop-up
// value box, the last-value label, the data-window rows and the tooltip;
// and its HTML table and debug report.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "DateHelpers.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "EDType.h"
#include "ExcelWrap.h"
#include "GateWnd.h"
#include "MsgFormat.h"
#include "NumHelpers.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "PriceBar.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dc.h"
#include "platform/win.h"

namespace {

using kvc::FormatMessage;
using kvc::Message;

// Where a text is shown: the hour is padded in the pop-up and the data
// window, the labels are spaced for those two and the tooltip.
enum class Place { kTitle, kPopup, kTip };

// Passes a plain number text through EC_GetCommaStr. The title lines, the pop-up and data-window
// values and the bar count use it; the tooltip and the exported numbers stay ungrouped.
std::string Grouped(const std::string& number) {
  std::string out;
  EC_GetCommaStr(number.c_str(), out);
  return out;
}

// A time is one number with the hour in front and two digits each for minute and second: 93015
// gives 93015 / 10000 = 9 here, 930 % 100 = 30 in Minute and 93015 % 100 = 15 in Second. The
// leading zero of a morning hour is lost in the number, so callers that want it pad the hour
// themselves.
int Hour(double time) { return static_cast<int>(time) / 10000; }
int Minute(double time) { return static_cast<int>(time) / 100 % 100; }
int Second(double time) { return static_cast<int>(time) % 100; }

}  // namespace

// ---- shared pieces

std::string CDOPriceBar::TitleText() {
  // Style 10 is the one in which ValueLines shows the average prices, so its title carries an
  // extra text after the name.
  if (GetDrawStyle() == 10) {
    const std::string extra = Message("D-00036", "");
    return FormatMessage("D-00037", "< %s%s >", m_stPrice.strName.c_str(), extra.c_str());
  }
  return FormatMessage("D-00002", "< %s >", m_stPrice.strName.c_str());
}

// A bar that closes where it opened counts as rising and takes clrUL. With no bar style the result
// is 0, which is black as a COLORREF; DrawLastData checks for the style first and draws nothing
// instead.
DWORD CDOPriceBar::DirectionColour(const _ST_DODPB& bar) {
  const _ST_BARSTYLE* style = GetBarStyle();
  if (!style) return 0;
  return bar.dValue[PRICE_CLOSE] >= bar.dValue[PRICE_OPEN] ? style->clrUL : style->clrDL;
}

// Bit 0x4 asks for the volume and bit 0x10 suppresses it: an nPriceSet of 0x4 gives true, 0x14
// gives false. The title lines, ValueLines and the spreadsheet share this test, and Trans2Excel
// also counts its columns by it.
bool CDOPriceBar::ShowsVolume() const { return (m_stPrice.nPriceSet & 0x4) && !(m_stPrice.nPriceSet & 0x10); }

// Builds the lines for one bar that the pop-up, the data window and the tooltip share, so a change
// here shows in all three. place is a Place cast to int. The result begins with the date and has
// the close in every style; the other lines depend on the period type, the draw style and
// ShowsVolume.
std::vector<std::string> CDOPriceBar::ValueLines(const _ST_DODPB& bar, int place) {
  const auto where = static_cast<Place>(place);
  const int d = GetPointVal();
  const int style = GetDrawStyle();
  const bool average = style == 10;
  // From here on the four codes stand for either the plain or the average prices, so the lines
  // below need no further test for style 10.
  const int open = average ? PRICE_AVG_OPEN : PRICE_OPEN, high = average ? PRICE_AVG_HIGH : PRICE_HIGH,
            low = average ? PRICE_AVG_LOW : PRICE_LOW, close = average ? PRICE_AVG_CLOSE : PRICE_CLOSE;
  // The tooltip gets the bare number, while the other places get it through Grouped.
  auto value = [&](int code, int decimals) {
    const std::string text = Double2String(bar.dValue[code], decimals);
    return where == Place::kTip ? text : Grouped(text);
  };
  std::vector<std::string> lines;
  std::string date;
  ConvertDate2Str(m_stPrice.nTimeType, static_cast<int>(bar.dValue[PRICE_DATE]), date);
  lines.push_back(FormatMessage("D-00044", "Date  : %s", date.c_str()));
  // Types 0 to 2 are tick, minute and hour, the periods shorter than a day; for longer ones the
  // time line is left out.
  if (m_stPrice.nTimeType >= 0 && m_stPrice.nTimeType <= 2) {
    const double t = bar.dValue[PRICE_TIME];
    // Both forms use the same message id and differ in the fallback's hour: 93015 reads 09:30:15
    // when padded and 9:30:15 in the tooltip.
    lines.push_back(where == Place::kPopup
                        ? FormatMessage("D-00005", "Time  : %02d:%02d:%02d", Hour(t), Minute(t), Second(t))
                        : FormatMessage("D-00005", "Time  : %d:%02d:%02d", Hour(t), Minute(t), Second(t)));
  }
  // Style 1 shows the close alone, style 2 high, low and close, and the other styles all four
  // prices.
  if (style != 1 && style != 2) lines.push_back(Message("D-00006", "Open  : ") + value(open, d));
  if (style != 1) {
    lines.push_back(Message("D-00007", "High  : ") + value(high, d));
    lines.push_back(Message("D-00008", "Low   : ") + value(low, d));
  }
  lines.push_back(Message("D-00009", "Close : ") + value(close, d));
  if (ShowsVolume()) lines.push_back(Message("D-00010", "Volume: ") + value(PRICE_VOLUME, 0));
  return lines;
}

// Walks back from the newest bar and skips those without PB_DATA, so trailing empty bars don't
// hide the last real value. An array with no such bar, or an empty one, gives null, which callers
// must test. The pointer leads into arrBars itself, so don't keep it across a change of the array.
const _ST_DODPB* CDOPriceBar::LastWithData() const {
  for (INT_PTR i = m_stPrice.arrBars.GetUpperBound(); i >= 0; --i)
    if (m_stPrice.arrBars[i].dwFlag & PB_DATA) return &m_stPrice.arrBars[i];
  return nullptr;
}

// ---- the title lines

CPoint CDOPriceBar::DrawDisplay(_ST_DRAW_PARAM* param, CPoint point, DWORD, int bar) {
  // Draws the title and then the summary of the data on one line, and returns the point where the
  // next text can start: x past the title, y one line lower. When there is nothing to draw, the
  // point comes back unchanged.
  if (!param || !param->pDC) return point;
  param->nStyle = GetDrawStyle();
  const int size = GetDataSize();
  const _ST_DODPB* last = LastWithData();
  if (size <= 0 || !last) return point;
  const _ST_DODPB& first = m_stPrice.arrBars[0];
  const _ST_DODPB& end = m_stPrice.arrBars[size - 1];
  CDC* dc = param->pDC;
  CGateWnd* gate = GateOf(param->pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  const std::string separator = Message("G-00000", " , ");
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->GetTextColor();
  // Captures point by reference, so the second call starts at the x that the title has moved on.
  // It measures the text in the font now selected in the DC and leaves the colour changed; the old
  // colour and background mode are put back once, after both texts.
  auto draw = [&](const std::string& text, COLORREF colour) {
    dc->SetTextColor(colour);
    const CSize extent = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    CRect box(point.x, point.y, point.x + extent.cx + 1, point.y + extent.cy);
    // DT_NOPREFIX keeps an ampersand in a security's name as a character; without it DrawText
    // would swallow it and underline the next letter.
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return extent;
  };
  std::string text;
  // Without a control configuration both parts are shown, the title in colour 0.
  const bool titled = !cfg || cfg->m_bSNShow;
  if (titled) {
    const CSize extent = draw(TitleText() + " ", cfg ? cfg->m_clrText : 0);
    point.x += extent.cx + kvc::DisplaySpacing(param) / 2;
    // The separator belongs in front of the summary only if a title was drawn; otherwise text
    // stays empty and the summary starts the line.
    text = separator;
  }
  // bar merely decides whether the summary appears: it must be an index inside the data. The
  // values drawn come from the last bar with data, whatever bar is.
  if ((!cfg || cfg->m_bSVShow) && bar >= 0 && bar < size) {
    std::string firstDate, lastDate, endDate, period;
    ConvertDate2Str(m_stPrice.nTimeType, static_cast<int>(first.dValue[PRICE_DATE]), firstDate);
    // The range ends at the array's last bar, even one without data, while the date after it is
    // that of the last bar with data. With empty bars at the end the two dates can differ.
    ConvertDate2Str(m_stPrice.nTimeType, static_cast<int>(end.dValue[PRICE_DATE]), endDate);
    ConvertDate2Str(m_stPrice.nTimeType, static_cast<int>(last->dValue[PRICE_DATE]), lastDate);
    GetTimeType(m_stPrice.nTimeType, m_stPrice.nTimeGap, period);
    const std::string count = Grouped(std::to_string(size));
    text += FormatMessage("D-0043", "( %s ~ %s ) [ %s %s ]", firstDate.c_str(), endDate.c_str(), period.c_str(),
                          count.c_str());
    text += separator + FormatMessage("D-00044", "Date : %s", lastDate.c_str());
    if (m_stPrice.nTimeType >= 0 && m_stPrice.nTimeType <= 2) {
      const double t = last->dValue[PRICE_TIME];
      text += separator + FormatMessage("D-00005", "Time : %d:%02d:%02d", Hour(t), Minute(t), Second(t));
    }
    const int close = GetDrawStyle() == 10 ? PRICE_AVG_CLOSE : PRICE_CLOSE;
    text += separator + Message("D-00009", "Close : ") + Grouped(Double2String(last->dValue[close], GetPointVal()));
    if (ShowsVolume())
      text += separator + Message("D-00010", "Volume : ") + Grouped(Double2String(last->dValue[PRICE_VOLUME], 0));
    draw(text, DirectionColour(*last));
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  // The line height is measured in the system font where there is one, not in the font the text
  // was drawn with. The old font must be selected again before returning, because the DC belongs
  // to the caller.
  CFont* font = gate ? gate->GetSysFont() : nullptr;
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const int line = dc->GetTextExtent("H", 1).cy;
  if (oldFont) dc->SelectObject(oldFont);
  return CPoint(point.x, point.y + line);
}

// The one-line variant without configuration or draw parameters: title, close, date, time and
// volume go out as a single text in the direction colour.
CPoint CDOPriceBar::DrawDisplay(void*, CDC* dc, CPoint point, DWORD, int) {
  const _ST_DODPB* last = LastWithData();
  if (!dc || !last) return point;
  std::string date;
  ConvertDate2Str(m_stPrice.nTimeType, static_cast<int>(last->dValue[PRICE_DATE]), date);
  const double t = last->dValue[PRICE_TIME];
  std::string text = TitleText() + " " + Message("D-00009", "Close : ") +
                     Grouped(Double2String(last->dValue[PRICE_CLOSE], GetPointVal())) + " , " +
                     FormatMessage("D-00044", "Date : %s", date.c_str()) + " , ";
  if (m_stPrice.nTimeType >= 0 && m_stPrice.nTimeType <= 2)
    text += FormatMessage("D-00005", "Time : %d:%02d:%02d", Hour(t), Minute(t), Second(t));
  text += " , ";
  if (ShowsVolume())
    text += Message("D-00010", "Volume : ") + Grouped(Double2String(last->dValue[PRICE_VOLUME], 0)) + " , ";
  const COLORREF old = dc->SetTextColor(DirectionColour(*last));
  dc->TextOut(point.x, point.y, text.c_str(), static_cast<int>(text.size()));
  dc->SetTextColor(old);
  const int width = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
  // Moves on to the right by one and a half text widths and stays on the same line, so a 200 pixel
  // text puts the next one 300 pixels further along.
  return CPoint(point.x + width * 3 / 2, point.y);
}

// ---- pop-up, data window, tooltip

CPoint CDOPriceBar::DrawPopup(_ST_DRAW_PARAM* param, CPoint point, int bar) {
  if (!param || !param->pWnd || !param->pDC) return point;
  param->nStyle = GetDrawStyle();
  // Turns the caller's index into a data index with the draw offset and the object's own shift.
  // The result may lie outside the data, hence the null test on the record.
  const _ST_DODPB* record = Bar(LDUF_GetDataZScr(bar, param->nIdxOffset, m_nShift, 0));
  if (!record) return point;
  const DWORD colour = DirectionColour(*record);
  point = kvc::DrawPopupLine(param, point, Message("G-00001", "========================="), colour);
  point = kvc::DrawPopupLine(param, point, TitleText(), colour);
  for (const std::string& line : ValueLines(*record, static_cast<int>(Place::kPopup)))
    point = kvc::DrawPopupLine(param, point, line, colour);
  return point;
}

// Adds the same lines as the pop-up, but as data-window rows, and returns 1 if it added them. A
// placeholder bar adds no rows and gives 0.
int CDOPriceBar::GetDWData(_ST_DRAW_PARAM* param, int bar) {
  // param is tested inside this call because the lookup runs before the null check on the next
  // line.
  const _ST_DODPB* record = Bar(LDUF_GetDataZScr(bar, param ? param->nIdxOffset : 0, m_nShift, 0));
  if (!param || !record || (record->dwFlag & PB_PLACEHOLDER)) return 0;
  const DWORD colour = DirectionColour(*record);
  kvc::AddDWRow(param, Message("G-00001", "========================="), colour);
  kvc::AddDWRow(param, TitleText(), colour);
  for (const std::string& line : ValueLines(*record, static_cast<int>(Place::kPopup)))
    kvc::AddDWRow(param, line, colour);
  return 1;
}

// Returns the tooltip for the bar under the mouse, with each line ended by CR LF, the last one
// included. An empty string means there is nothing to show: no X axis, a position that maps to no
// index, no bar there, or a placeholder.
std::string CDOPriceBar::GetTipText(_ST_DRAW_PARAM* param, CDrawObj*, CPoint point) {
  if (!param || !param->pRect) return {};
  auto* axis = dynamic_cast<CAxisUnitX*>(param->pAxisX);
  if (!axis) return {};
  int pos = 0;
  // Converts the mouse's x into a position counted from nStart and the pane's left edge; the shift
  // into a data index follows separately.
  if (!axis->GetPos2Index(param->pWnd, param->nStart, param->pRect->left, point.x, pos, 0, 0)) return {};
  const _ST_DODPB* record = Bar(EC_GetDataZScr(pos, param->nIdxOffset, m_nShift, 0));
  if (!record || (record->dwFlag & PB_PLACEHOLDER)) return {};
  std::string text = TitleText() + "\r\n";
  for (const std::string& line : ValueLines(*record, static_cast<int>(Place::kTip))) text += line + "\r\n";
  return text;
}

// ---- last value

void CDOPriceBar::DrawLastData(_ST_DRAW_PARAM* param, int flag) {
  const _ST_DODPB* last = LastWithData();
  if (!param || !param->pDC || !param->pRect || !last || !GetBarStyle()) return;
  // The axis in param takes precedence over the object's own. dynamic_cast gives null both for a
  // missing axis and for one of another kind, so the single test below covers both.
  auto* axis = dynamic_cast<CAxisUnitY*>(param->pAxisY ? param->pAxisY : GetAxisY());
  if (!axis) return;
  DWORD colour = DirectionColour(*last);
  LDUF_GetSelColor(GetDrawStatus(), colour);
  CGateWnd* gate = GateOf(param->pWnd);
  axis->DrawLastVal(param->pDC, kvc::AwayFromZero(last->dValue[PRICE_CLOSE]), GetPointVal(),
                    gate ? gate->GetSysFont() : nullptr, colour, flag, *param->pRect, param->pWnd, param->nOffsetY);
}

// ---- exports

std::string CDOPriceBar::GetDataWithHTML(int first, int last) {
  // Opens an outer cell with a table of five columns inside it; the closing tags at the end of the
  // function must match what is opened here. The colspan of 5 goes with the five headings and the
  // five values in each row.
  std::string text = "<td>\n\t<table cellspacing=1 bgColor='green' >\n\t\t<tr bgColor='white'>\n";
  text += "\t\t\t<td colspan=5>銘柄名 : " + m_stPrice.strName + "</td>\n";
  text += "\t\t</tr>\n\t\t<tr bgColor='white'>\n\t\t\t<td colspan=5>データ</td>\n\t\t</tr>\n\t\t<tr bgColor='white'>\n";
  for (const char* head : {"Open", "High", "Low", "Close", "Volume"}) text += std::string("\t\t\t<td>") + head + "</td>\n";
  text += "\t\t</tr>\n";
  // A negative precision passed through %.*f counts as not given, and printf then writes six
  // decimals. Clamping to 0 prevents that; the other exports below do the same.
  const int d = std::max(GetPointVal(), 0);
  char buf[128];
  // Bars outside the data are left out instead of failing the export.
  for (int i = std::max(first, 0); i <= last && i < GetDataSize(); ++i) {
    const _ST_DODPB& bar = m_stPrice.arrBars[i];
    text += "\t\t<tr bgColor='white' >\n";
    for (int code : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE, PRICE_VOLUME}) {
      std::snprintf(buf, sizeof buf, "\t\t\t<td>%.*f</td>\n", d, bar.dValue[code]);
      text += buf;
    }
    text += "\t\t</tr>\n";
  }
  return text + "\t</table>\n</td>\n";
}

// Sets the record's title and appends five columns to it. Both ends of the range are inclusive and
// are clipped to the data: -5 to 1000 over 300 bars yields bars 0 to 299.
int CDOPriceBar::GetDataInEDType(int first, int last, tagEDBase* record) {
  if (!record) return 0;
  record->title = GetName();
  const int d = std::max(GetPointVal(), 0);
  const struct {
    const char* name;
    int code;
  } fields[] = {{"Open", PRICE_OPEN}, {"High", PRICE_HIGH}, {"Low", PRICE_LOW}, {"Close", PRICE_CLOSE},
                {"Volume", PRICE_VOLUME}};
  char buf[128];
  for (const auto& field : fields) {
    tagEDColumn column;
    column.name = field.name;
    // Each column runs over the same clipped range, so the n-th value of every column belongs to
    // the same bar.
    for (int i = std::max(first, 0); i <= last && i < GetDataSize(); ++i) {
      std::snprintf(buf, sizeof buf, "%.*f", d, m_stPrice.arrBars[i].dValue[field.code]);
      column.values.push_back(buf);
    }
    record->columns.push_back(std::move(column));
  }
  return 0;
}

// Returns the whole data as text in one of two forms and asks the user which. The message box
// blocks until it is answered, so this isn't a call for a paint or data path. Empty data returns
// before the question.
std::string CDOPriceBar::GetDebugReport(CDrawObj*) {
  const int size = GetDataSize();
  if (size <= 0) return {};
  const bool pack = ::MessageBoxA(nullptr, "Convert 1Type?", "", MB_YESNO) == IDYES;
  char buf[1024];
  if (pack) {
    static const char* const kWords[] = {"tick", "minute", "hour", "day", "week", "month"};
    const int type = m_stPrice.nTimeType;
    // kWords has six entries, so the type must lie in 0 to 5 before it is used as an index; other
    // types give an empty report.
    if (type < 0 || type > 5) return {};
    std::string text = "<CHARTDATA\t>\n";
    std::snprintf(buf, sizeof buf, "\t<CHART-INFO\t \ttime-type\t=\"%s\"\t \ttime-gap\t=\"%d\"\t \tpoint-value\t=\"%d\"\t/>\r\n",
                  kWords[type], m_stPrice.nTimeGap, GetPointVal());
    text += buf;
    std::snprintf(buf, sizeof buf, "\t<DATAPACK\t \tkey\t=\"%s\"\t \ttype\t=\"item\"\t \tsrc\t=\"\"\t>\n", kWords[type]);
    text += buf;
    for (const _ST_DODPB& bar : m_stPrice.arrBars) {
      const double* v = bar.dValue;
      // The value list has ten parts that must stay in step with the ten arguments: a 1 or 0 for
      // PB_DATA, date, time, and seven further values.
      std::snprintf(buf, sizeof buf,
                    "\t\t<item\t \tvalue\t=\"%d,%.15f,%.15f,%.15f,%.15f,%.15f,%.15f,%.15f,%.15f,%.15f\"\t/>\r\n",
                    (bar.dwFlag & PB_DATA) ? 1 : 0, v[PRICE_DATE], v[PRICE_TIME], kvc::AwayFromZero(v[PRICE_OPEN]),
                    kvc::AwayFromZero(v[PRICE_HIGH]), kvc::AwayFromZero(v[PRICE_LOW]),
                    kvc::AwayFromZero(v[PRICE_CLOSE]), kvc::AwayFromZero(v[PRICE_VOLUME]),
                    kvc::AwayFromZero(v[PRICE_AMOUNT]), kvc::AwayFromZero(v[11]));
      text += buf;
    }
    return text + "\t</DATAPACK>\r\n</CHARTDATA>\r\n";
  }
  const _ST_DODPB& first = m_stPrice.arrBars[0];
  const _ST_DODPB& last = m_stPrice.arrBars[size - 1];
  auto ymd = [](double date, int& y, int& m, int& dd) {
    // Dates are stored with the year counted from 1900: 1240315 + 19000000 = 20240315, which
    // splits into 2024, 3 and 15.
    const int full = static_cast<int>(date) + 19000000;
    y = full / 10000;
    m = full / 100 % 100;
    dd = full % 100;
  };
  int y1, m1, d1, y2, m2, d2;
  ymd(first.dValue[PRICE_DATE], y1, m1, d1);
  ymd(last.dValue[PRICE_DATE], y2, m2, d2);
  std::string period;
  GetTimeType(m_stPrice.nTimeType, m_stPrice.nTimeGap, period);
  const std::string count = Grouped(kvc::FormatNumber(size, 0));
  std::string text = " < " + GetName() + " > " +
                     FormatMessage("D-00033", "( %d/%02d/%02d ~ %d/%02d/%02d ) [ %s %s ]", y1, m1, d1, y2, m2, d2,
                                   period.c_str(), count.c_str()) +
                     "\n";
  text += "日時\t\t時間\t\t始値\t\t高値\t\t安値\t\t終値\t\t出来高\t\t出来代金\t\t\n";
  const int dec = std::max(GetPointVal(), 0);
  for (const _ST_DODPB& bar : m_stPrice.arrBars) {
    int y, m, dd;
    ymd(bar.dValue[PRICE_DATE], y, m, dd);
    std::snprintf(buf, sizeof buf, "%d/%02d/%02d\t%d:%02d", y, m, dd, Hour(bar.dValue[PRICE_TIME]),
                  Minute(bar.dValue[PRICE_TIME]));
    text += buf;
    // Ten columns follow the date and time: the four prices, volume, amount and the four averages.
    // All of them use the price's decimals.
    for (int code : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE, PRICE_VOLUME, PRICE_AMOUNT, PRICE_AVG_OPEN,
                     PRICE_AVG_HIGH, PRICE_AVG_LOW, PRICE_AVG_CLOSE}) {
      std::snprintf(buf, sizeof buf, "\t%.*f", dec, kvc::AwayFromZero(bar.dValue[code]));
      text += buf;
    }
    text += "\n";
  }
  return text;
}

// ---- the spreadsheet

namespace {

// Gives the cells of one column block a number format.
void FormatCells(CExcelSheet* sheet, int column, int fromRow, int toRow, const std::string& format) {
  std::string a, b;
  // Leaves before any VARIANT exists, so there is nothing to free on this path.
  if (!GetCellName4Excel(column, fromRow, a) || !GetCellName4Excel(column, toRow, b)) return;
  VARIANT from = VariantFromSjis(a), to = VariantFromSjis(b), text = VariantFromSjis(format);
  CExcelCellBlock block(sheet->GetCellBlock(from, to));
  block.SetNumberFormatLocal(&text);
  // The three VARIANTs hold strings that this function owns, so they are cleared once the format
  // has been set.
  for (VARIANT* v : {&from, &to, &text}) VariantClear(v);
}

}  // namespace

// Writes the bars as one block to the right of column and returns 1, or 0 if it could not. All
// values are first gathered in a two-dimensional array and handed to the sheet in a single call.
// done and column are in-out: done counts the bars across calls, and column moves on past this
// block.
int CDOPriceBar::Trans2Excel(CWnd* progress, int total, int maxRows, int& done, int withDate, void* sheet,
                             int rowOffset, int& column) {
  if (!progress || !progress->m_hWnd) return 0;
  const PriceBars bars = m_stPrice.arrBars;  // the host may write while the export runs
  const int count = static_cast<int>(bars.GetSize());
  // A maxRows of 0 or less, or one not below the bar count, means all bars.
  const int rows = maxRows > 0 && maxRows < count ? maxRows : count;
  // The time column needs the date column: without withDate neither is written.
  const bool time = withDate && m_stPrice.nTimeType >= 0 && m_stPrice.nTimeType <= 2;
  const bool volume = ShowsVolume();
  const int dateColumns = (withDate ? 1 : 0) + (time ? 1 : 0);
  // With date, time and volume this is 2 + 4 + 1 = 7. Headers, cell formats and row values each
  // walk the columns in the same order, so a new column has to be added in all three places and
  // here.
  const int columns = dateColumns + 4 + (volume ? 1 : 0);
  std::string probe;
  // Tries the block's bottom right cell first, so that a block whose corner has no cell name is
  // refused before anything is allocated or written.
  if (!GetCellName4Excel(column + columns + 1, rows + 3, probe)) return 0;

  // Both dimensions start at 1. The array has two rows above the data, with the headers in the
  // second, and one spare column on the right. It is laid on the sheet from row 2 on, so array row
  // 2 becomes sheet row 3.
  const SAFEARRAYBOUND bounds[] = {{static_cast<ULONG>(rows + 2), 1}, {static_cast<ULONG>(columns + 1), 1}};
  VARIANT array;
  array.vt = VT_ARRAY | VT_VARIANT;
  array.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
  if (!array.parray) return 0;
  // Headers: the message file's texts only.
  auto header = [](const char* id) {
    std::string text;
    SF_GetMsg(id, text);
    return text;
  };
  int c = 1;
  if (withDate) PutData2ExcelArray(&array, 2, c++, header("D-00017").c_str(), nullptr, 0);
  if (time) PutData2ExcelArray(&array, 2, c++, header("D-00018").c_str(), nullptr, 0);
  for (const char* id : {"D-00019", "D-00020", "D-00021", "D-00022"})
    PutData2ExcelArray(&array, 2, c++, header(id).c_str(), nullptr, 0);
  if (volume) PutData2ExcelArray(&array, 2, c++, header("D-00023").c_str(), nullptr, 0);

  if (!SetData2ExcelSheet2(sheet, 1, column + dateColumns, m_stPrice.strName.c_str(), progress->m_hWnd, -1)) {
    // The array is owned here until the end, and clearing the VARIANT destroys the SAFEARRAY with
    // all its elements. Every exit after its creation has to do this.
    VariantClear(&array);
    return 0;
  }
  auto* worksheet = static_cast<CExcelSheet*>(sheet);
  if (worksheet) {
    int f = column + 1;
    // Formats apply from sheet row 4, the first below the headers, to rows + 3, the last data row.
    // f goes up in the same order as c does when the values are stored.
    if (withDate) FormatCells(worksheet, f++, 4, rows + 3, "YYYY/MM/DD");
    if (time) FormatCells(worksheet, f++, 4, rows + 3, "HH:MM:SS");
    std::string number;
    GetNumFormat4Excel(GetPointVal(), number);
    for (int k = 0; k < 4 + (volume ? 1 : 0); ++k) FormatCells(worksheet, f++, 4, rows + 3, number);
  }
  const int d = std::max(GetPointVal(), 0);
  // The progress bar is optional: without the control the export runs on and just skips the
  // messages.
  HWND bar = ::GetDlgItem(progress->m_hWnd, 2003);
  char buf[128];
  // The latest bars, oldest first.
  for (int i = 0; i < rows; ++i) {
    // Of 500 bars with rows at 200, i = 0 reads bar 300 and i = 199 reads bar 499.
    const _ST_DODPB& b = bars[count - rows + i];
    const int row = rowOffset + 3 + i;
    c = 1;
    if (withDate) {
      std::string date;
      ConvertDate2Str(m_stPrice.nTimeType, static_cast<int>(b.dValue[PRICE_DATE]), date);
      PutData2ExcelArray(&array, row, c++, date.c_str(), nullptr, 0);
      if (time) {
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", Hour(b.dValue[PRICE_TIME]), Minute(b.dValue[PRICE_TIME]),
                      Second(b.dValue[PRICE_TIME]));
        PutData2ExcelArray(&array, row, c++, buf, nullptr, 0);
      }
    }
    // A placeholder bar keeps its row with the date and time, but its price and volume cells stay
    // empty instead of showing zeros.
    if (!(b.dwFlag & PB_PLACEHOLDER)) {
      for (int code : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) {
        std::snprintf(buf, sizeof buf, "%.*f", d, b.dValue[code]);
        PutData2ExcelArray(&array, row, c++, buf, nullptr, 0);
      }
      if (volume) {
        std::snprintf(buf, sizeof buf, "%.f", b.dValue[PRICE_VOLUME]);
        PutData2ExcelArray(&array, row, c++, buf, nullptr, 0);
      }
      // The position is a percentage of all the work, since done carries over from earlier calls:
      // 50 of 200 gives 25. The test on total prevents a division by zero.
      if (bar && total > 0) ::SendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(done * 100 / total), 0);
    }
    ++done;
  }
  if (worksheet) {
    std::string a, b;
    GetCellName4Excel(column + 1, 2, a);
    // The block must be as large as the array: rows 2 to rows + 3 make rows + 2 rows, and the
    // columns include the spare one.
    GetCellName4Excel(column + columns + 1, rows + 3, b);
    VARIANT from = VariantFromSjis(a), to = VariantFromSjis(b);
    CExcelCellBlock block(worksheet->GetCellBlock(from, to));
    block.SetValue(&array);
    VariantClear(&from);
    VariantClear(&to);
  }
  VariantClear(&array);
  // Moves on by the used columns without the spare one, so a following block starts on that spare
  // column.
  column += columns;
  return 1;
}
