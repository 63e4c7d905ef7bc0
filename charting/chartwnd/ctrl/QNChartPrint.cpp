// Printing the chart: one page with a header on a DC the host supplies, and
// a print job of one page through the print dialog. The window's chart
// rectangle, bar width and print scale are changed only for the page and
// restored before the operations return.
#include <algorithm>
#include <cstdio>
#include <string>

#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNPrintDlg.h"
#include "QuorvChartWnd.h"
#include "platform/print.h"

namespace {

const char kMeasure[] = "19aABCDEFGH";

// The height comes from the font currently selected into the DC, so select the font first and
// measure again after changing it.
int TextHeight(CDC* dc) { return dc->GetTextExtent(kMeasure, 10).cy; }

// The rectangle is taken by value because DrawText receives a pointer to it; callers can go on
// offsetting their own copy. DT_SINGLELINE is what makes DT_VCENTER and DT_BOTTOM take effect, and
// DT_NOPREFIX keeps an ampersand in a symbol name from turning into an underline.
void DrawLine(CDC* dc, const std::string& text, CRect rect, UINT align) {
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &rect, align | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void CQuorvChartWnd::SetPrintFlag(int flag) { m_nPrintFlag = flag; }
int CQuorvChartWnd::GetPrintFlag() { return m_nPrintFlag; }
// Any nonzero value means landscape; ChoosePrinter presets its dialogs from this and stores the
// user's choice back when the setup dialog is confirmed.
void CQuorvChartWnd::SetPrintLandscape(int flag) { m_nPrintLandscape = flag; }
int CQuorvChartWnd::GetPrintLandscape() { return m_nPrintLandscape; }

// A failed check also tells the user through a message box. The page and header code dereferences
// Record(0) and its data without testing them, so this must have succeeded first.
BOOL CQuorvChartWnd::HasPrintData() {
  const CQNOhlcProp* base = Record(0);
  if (base && base->m_pOHLCData && m_objProp.GetVisibleDataCount() > 0) return TRUE;
  ::MessageBoxA(GetSafeHwnd(), LoadResString(61332).c_str(), nullptr, MB_OK);
  return FALSE;
}

std::string CQuorvChartWnd::PrintTimeRange() {
  int period = 3, interval = 1;
  m_objProp.GetMaxPeriodOhlcProp(period, interval);
  const int start = m_objProp.m_nStartXIndex;
  // A start index outside the time axis yields 0, which the lambda below turns into empty text, so
  // the range then has nothing before the dash.
  const time_t first =
      start >= 0 && start < static_cast<int>(m_objProp.m_vtXAxisTime.size()) ? m_objProp.m_vtXAxisTime[static_cast<size_t>(start)] : 0;
  const time_t last = GetLastVisibleTime();
  auto text = [&](time_t t) { return t > 0 ? m_objProp.FormatTimeLabel(t, period, interval) : std::string(); };
  return text(first) + " - " + text(last);
}

std::string CQuorvChartWnd::PrintPeriodText() {
  const CQNOhlcProp* base = Record(0);
  if (!base || !base->m_pOHLCData) return {};
  return m_objProp.GetPeriodText(static_cast<int>(base->m_pOHLCData->GetPeriodType()), base->m_pOHLCData->GetInterval());
}

// Lends the chart's layout state to the page, draws, then lays the window out again. With
// snapWidth the bar width goes through GetValidBarWidth when the zoom rate is above 1; otherwise
// the bars fill the plot exactly.
void CQuorvChartWnd::DrawChartOnPage(CDC* dc, const CRect& area, BOOL snapWidth) {
  const CRect savedRect = m_objProp.m_rcChart;
  const double savedWidth = m_objProp.m_dOneBarWidth;
  m_objProp.m_rcChart = area;
  // The new rectangle has to be in place before this call, and the call has to precede the width
  // calculation, which reads the base area's plot rectangle.
  RecalcAreaLayout(dc);
  const int visible = m_objProp.GetVisibleDataCount();
  CQNChartArea* base = m_objProp.GetBaseArea();
  if (m_objProp.GetMainChart() && base && visible > 0) {
    // The visible bars are spread over the page's plot: 60 bars on a plot 4500 units wide get 75
    // each. The division is done in double so fractions are kept.
    double width = static_cast<double>(base->m_rcPlot.Width()) / visible;
    if (snapWidth && m_objProp.m_fZoomRate > 1) width = m_objProp.GetValidBarWidth(width);
    m_objProp.m_dOneBarWidth = width;
  }
  m_objProp.RecalcuXAxis(0);
  for (CQNChartArea* each : m_objProp.m_aptrArea)
    for (CQNChart* chart : each->m_aptrChart) chart->LoadDisplayOptions();
  m_objProp.DrawAll(dc, FALSE);
  m_objProp.DrawWatermark(dc);
  // The window as before.
  m_objProp.m_dOneBarWidth = savedWidth;
  // Width and rectangle go back before the layout and the x axis are recalculated, so that both
  // are computed from the window's values.
  m_objProp.m_rcChart = savedRect;
  RecalcAreaLayout(nullptr);
  m_objProp.RecalcuXAxis(0);
  // Ends the scale DrawPrintPage may have set; it returns to 1, not to a saved value.
  m_objProp.m_nPrintScale = 1;
  Repaint();
}

// Draws on the host's DC without starting or ending a document or page. A null DC returns before
// the data check, so no message appears.
void CQuorvChartWnd::DrawPrintPage(CDC* dc) {
  if (!dc || !HasPrintData()) return;
  QN2::OHLCData* data = Record(0)->m_pOHLCData;
  const int pageW = dc->GetDeviceCaps(HORZRES), pageH = dc->GetDeviceCaps(VERTRES);
  const double ppm = dc->GetDeviceCaps(LOGPIXELSY) / 25.4;
  CRect client;
  GetClientRect(&client);
  if (client.Width() > 0 && client.Height() > 0 && client.Width() < pageW) {
    const double rx = static_cast<double>(pageW) / client.Width(), ry = static_cast<double>(pageH) / client.Height();
    // The larger ratio wins and is cut to a whole number, at least 1. A 1000 by 500 client on a
    // 4800 by 6800 page gives 4.8 and 13.6, hence 13.
    m_objProp.m_nPrintScale = std::max(1, static_cast<int>(ry >= rx ? ry : rx));
  }
  dc->SetBkMode(TRANSPARENT);
  const std::string face = GetDefaultGuiFontName();
  CFont body, title;
  body.CreatePointFont(100, face.c_str(), dc);
  title.CreatePointFont(180, face.c_str(), dc);
  CFont* old = dc->SelectObject(&title);
  const int left = static_cast<int>(m_adPageMargin[2] * 10 * ppm), right = static_cast<int>(m_adPageMargin[3] * 10 * ppm);
  const int bottom = static_cast<int>(m_adPageMargin[1] * 10 * ppm), top = static_cast<int>(m_adPageMargin[0] * 5 * ppm);
  const int h = TextHeight(dc);
  CRect rect(left, top + h, pageW - right, top + 2 * h);
  // header follows the y position where the chart will begin. With top 100 and a title height of
  // 80, the title takes 180 to 260 and header is 280.
  int header = top + 2 * h + h / 4;
  // A custom title needs both text and its flag. It then takes the centred line, and the symbol
  // moves down beside the period.
  const BOOL withTitle = !m_objProp.m_strPrintTitle.empty() && m_objProp.m_bPrintTitle;
  const std::string symbol = SymbolCaption(data->GetSymbolName()) + "(" + data->GetSymbolCode() + ")";
  DrawLine(dc, withTitle ? m_objProp.m_strPrintTitle : symbol, rect, DT_CENTER | DT_VCENTER);
  dc->SelectObject(&body);
  // h is still the title font's height, while TextHeight now measures the body font. Heights of 80
  // and 40 give a step of 60, by which both the text line and the chart's top move down.
  const int step = h / 4 + TextHeight(dc);
  rect.OffsetRect(0, step);
  header += step;
  DrawLine(dc, withTitle ? symbol + " " + PrintPeriodText() : PrintPeriodText(), rect, DT_LEFT | DT_BOTTOM);
  DrawLine(dc, PrintTimeRange(), rect, DT_RIGHT | DT_BOTTOM);
  // The local fonts are destroyed on return, so neither may still be selected in the DC then.
  dc->SelectObject(old);
  DrawChartOnPage(dc, CRect(left, header, pageW - right, pageH - bottom), FALSE);
}

// Returns through header the y position below the text, which the caller uses as the chart's top.
// Style 1 writes two left-aligned lines; any other value gives a centred symbol with period and
// time range beneath it. Needs a successful HasPrintData beforehand.
void CQuorvChartWnd::DrawPrintHeader(CDC* dc, int headerStyle, int& header) {
  QN2::OHLCData* data = Record(0)->m_pOHLCData;
  const int pageW = dc->GetDeviceCaps(HORZRES);
  const double ppm = dc->GetDeviceCaps(LOGPIXELSY) / 25.4;
  // Margins are in centimetres: times 10 gives millimetres, times ppm gives device dots. At 600
  // dpi ppm is about 23.6, so a margin of 2 becomes 472 dots.
  const int left = static_cast<int>(m_adPageMargin[2] * 10 * ppm), right = static_cast<int>(m_adPageMargin[3] * 10 * ppm);
  const int top = static_cast<int>(m_adPageMargin[0] * 10 * ppm);
  const std::string face = GetDefaultGuiFontName();
  CFont font, body;
  font.CreatePointFont(headerStyle == 1 ? 120 : 150, face.c_str(), dc);
  body.CreatePointFont(100, face.c_str(), dc);
  CFont* old = dc->SelectObject(&font);
  const int h = TextHeight(dc);
  if (headerStyle == 1) {
    CRect rect(left + 2 * h, top + 2 * h, pageW - 2 * h - left - right, top + 3 * h);
    // Leaves room for both lines: with top 200 and h 60 they occupy 320 to 380 and 395 to 455, and
    // the chart starts at 470.
    header = top + 4 * h + 2 * (h / 4);
    const CQNOhlcProp* base = Record(0);
    DrawLine(dc, m_objProp.GetChartStyleName(base->m_nOHLCChartType) + " - " + PrintPeriodText() + "(" +
                     (GetLastVisibleTime() > 0 ? m_objProp.FormatTimeLabel(GetLastVisibleTime(),
                                                                           static_cast<int>(data->GetPeriodType()),
                                                                           data->GetInterval())
                                               : std::string()) +
                     ")",
             rect, DT_LEFT | DT_VCENTER);
    rect.OffsetRect(0, h + h / 4);
    DrawLine(dc, LoadResString(61122) + ":" + data->GetSymbolCode() + "   " + LoadResString(61123) + ":" +
                     SymbolCaption(data->GetSymbolName()),
             rect, DT_LEFT | DT_VCENTER);
  } else {
    CRect rect(left + h, top + h, pageW - h - left - right, top + 2 * h);
    header = top + 2 * h + h / 4;
    DrawLine(dc, SymbolCaption(data->GetSymbolName()) + "(" + data->GetSymbolCode() + ")", rect, DT_CENTER | DT_VCENTER);
    dc->SelectObject(&body);
    // A quarter-line shift is enough because the smaller text is bottom-aligned: with top 200 and
    // h 80 the rectangle becomes 300 to 380, ending exactly at header.
    rect.OffsetRect(0, h / 4);
    DrawLine(dc, PrintPeriodText(), rect, DT_LEFT | DT_BOTTOM);
    DrawLine(dc, PrintTimeRange(), rect, DT_RIGHT | DT_BOTTOM);
  }
  dc->SelectObject(old);
}

BOOL CQuorvChartWnd::ChoosePrinter(CQNPrintDlg& dialog) {
  dialog.m_bLandscape = m_nPrintLandscape ? TRUE : FALSE;
  // Without option 600 the standard print dialog alone decides, and the margins stay as they are.
  if (!m_objProp.Option(600)) return dialog.DoModal() == IDOK;
  // The chart's own print settings, preset with the window's.
  CQNPrintSetupDlg setup(this);
  setup.m_pPrintDlg = &dialog;
  setup.m_nOrientation = m_nPrintLandscape ? 1 : 0;
  setup.m_dTopMargin = m_adPageMargin[0];
  setup.m_dBottomMargin = m_adPageMargin[1];
  setup.m_dLeftMargin = m_adPageMargin[2];
  setup.m_dRightMargin = m_adPageMargin[3];
  {
    CPrintDialog defaults(FALSE);
    if (defaults.GetDefaults()) setup.m_strPrinterName = defaults.GetDeviceName();
  }
  // Cancelling leaves orientation and margins untouched, since they are copied back only below
  // this point.
  if (setup.DoModal() != IDOK) return FALSE;
  m_nPrintLandscape = setup.m_nOrientation;
  m_adPageMargin[0] = setup.m_dTopMargin;
  m_adPageMargin[1] = setup.m_dBottomMargin;
  m_adPageMargin[2] = setup.m_dLeftMargin;
  m_adPageMargin[3] = setup.m_dRightMargin;
  // The printer picked in the settings, else the default one, turned as chosen.
  if (!setup.m_bPrinterChosen) dialog.GetDefaults();
  CPrinterDC* dc = CPrinterDC::FromHandle(dialog.GetPrinterDC());
  if (DEVMODE* mode = dialog.GetDevMode(); dc && mode) {
    // The driver honours dmOrientation only when its bit is set in dmFields. ResetDC has to come
    // before StartDoc and before the page size is read, because turning the paper changes it.
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation = m_nPrintLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dc->ResetDC(mode);
  }
  return TRUE;
}

void CQuorvChartWnd::PrintChart(int headerStyle) {
  if (!HasPrintData()) return;
  CQNPrintDlg dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                     this);
  if (!ChoosePrinter(dialog)) {
    Repaint();
    return;
  }
  CPrinterDC* dc = CPrinterDC::FromHandle(dialog.GetPrinterDC());
  // ChoosePrinter can succeed without a printer DC, so it is tested here.
  if (!dc) {
    ::MessageBoxA(GetSafeHwnd(), LoadResString(61346).c_str(), nullptr, MB_OK);
    return;
  }
  const std::string name = "Chart Print : " + SymbolCaption(Record(0)->m_pOHLCData->GetSymbolName());
  DOCINFO info{};
  info.cbSize = sizeof info;
  // info only points into name, which must stay alive through StartDoc.
  info.lpszDocName = name.c_str();
  // No job exists after a failed start, so there is nothing to abort.
  if (dc->StartDoc(&info) <= 0) {
    Repaint();
    return;
  }
  bool ok = dc->StartPage() > 0;
  if (ok) {
    dc->SetBkMode(TRANSPARENT);
    int header = 0;
    // The header goes first because it determines the top of the chart area.
    DrawPrintHeader(dc, headerStyle, header);
    const int pageW = dc->GetDeviceCaps(HORZRES), pageH = dc->GetDeviceCaps(VERTRES);
    const double ppm = dc->GetDeviceCaps(LOGPIXELSY) / 25.4;
    const CRect area(static_cast<int>(m_adPageMargin[2] * 10 * ppm), header,
                     pageW - static_cast<int>(m_adPageMargin[3] * 10 * ppm),
                     pageH - static_cast<int>(m_adPageMargin[1] * 10 * ppm));
    DrawChartOnPage(dc, area, TRUE);
    ok = dc->EndPage() > 0;
  }
  // The job is completed only if the page both started and ended; otherwise it is discarded.
  if (ok)
    dc->EndDoc();
  else
    dc->AbortDoc();
  Repaint();
}
