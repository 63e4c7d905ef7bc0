/*
 * Finds the indicator and series a settings dialog edits, builds and deletes the small preview
 * chart it draws on, and converts values to and from style file text. It also fills and reads the
 * currency pair boxes and places tab pages. Nothing is remembered between calls: each function
 * works on the chart, path or controls passed in. A preview is made first, then given indicators
 * over its sample series, and deleted last.
 */
#include "ChartSettingSeries.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "ChartScreenUtil.h"
#include "OHLCData.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/profile.h"
#include "platform/sjis.h"

#include <QFontDatabase>

namespace qcchart {

// Text that does not begin with a number gives 0, so -1 marks a missing chart and nothing else.
int EditedSequenceId(CQuorvChartCtrl* chart) {
  return chart ? std::atoi(chart->GetStringProperty("INDI_SEQUENCEID", 0).GetString()) : -1;
}

QN2::Indicator* EditedIndicator(CQuorvChartCtrl* chart) {
  if (!chart) return nullptr;
  QN2::Indicator* indicator = chart->GetIndicator(EditedSequenceId(chart));
  // A sequence id that matches no indicator ends at the price indicator, so callers get null only
  // when that is missing too.
  return indicator ? indicator : chart->FindIndicator("OHLC", 0);
}

QN2::OHLCData* EditedSeries(CQuorvChartCtrl* chart) {
  QN2::Indicator* indicator = EditedIndicator(chart);
  return indicator ? chart->GetOHLCData(indicator->GetOhlcId()) : nullptr;
}

std::string MiscProp(const QN2::Indicator* indicator, const char* key, bool* found) {
  // Cleared before the null test, so a missing indicator also reports "not found". A key stored
  // with empty text returns the same string but sets `found`.
  if (found) *found = false;
  if (!indicator) return {};
  const auto& map = indicator->GetMiscMap();
  auto it = map.find(key);
  if (it == map.end()) return {};
  if (found) *found = true;
  return it->second;
}

}  // namespace qcchart

namespace qcchart {

CQuorvChartCtrl* MakePreviewChart(CWnd* parent, const QN2::OHLCData* source, QN2::OHLCData** series) {
  CQuorvChartCtrl* preview = CreateQuorvChartWnd(parent);
  if (!preview) return nullptr;
  preview->SetChartOption(502, 1);
  QN2::OHLCData* sample = preview->GetIndiManager()->NewOHLCData();
  if (source) sample->CopyLight(*source);
  // Id and period are set after CopyLight so that they hold whatever the source was.
  sample->SetId(0);
  sample->SetPeriodProperty(QN2::Day, 1);
  FillPreviewCandles(sample);
  preview->SetOHLCData(sample);
  preview->SetNotifyWnd(parent);
  // Left untouched when the control cannot be made, so the caller should start with a null
  // pointer.
  if (series) *series = sample;
  return preview;
}

QN2::Indicator* NewPreviewIndicator(CQuorvChartCtrl* preview, QN2::OHLCData* series, const char* id, const char* cls,
                                    bool log) {
  if (!preview || !series) return nullptr;
  QN2::Indicator* indicator = preview->GetIndiManager()->NewIndicator();
  try {
    indicator->SetPreviewMode(true);
    indicator->Setup(id, cls, false);
    indicator->SetPreviewMode(true);
    indicator->ExecScript(*series);
  } catch (const std::exception& e) {
    if (log) FStrLog(0, "Indicator", "%s", e.what());
    // The manager made the indicator, so the manager deletes it. On success the indicator is not
    // yet on the chart; the caller adds it.
    preview->GetIndiManager()->DelIndicator(indicator);
    return nullptr;
  } catch (...) {
    if (log) FStrLog(0, "Indicator", "%s", "unknown exception");
    preview->GetIndiManager()->DelIndicator(indicator);
    return nullptr;
  }
  return indicator;
}

void DeletePreviewChart(CQuorvChartCtrl*& preview) {
  if (!preview) return;
  // The window may already be gone, as a child window is destroyed with its parent, while the C++
  // object still has to be deleted.
  if (preview->GetSafeHwnd()) preview->DestroyWindow();
  delete preview;
  preview = nullptr;
}

}  // namespace qcchart

namespace qcchart {

CString ReadStyleKey(const CString& path, const char* section, const char* key, int size) {
  // `size` must be positive and counts the terminating null: 1024 leaves room for 1023 characters.
  std::vector<char> buffer(static_cast<size_t>(size), '\0');
  GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(size), path);
  return CString(buffer.data());
}

void WriteStyleKey(const CString& path, const char* section, const char* key, const CString& value) {
  WritePrivateProfileStringA(section, key, value, path);
}

CString StyleNumber(long value) {
  CString text;
  text.Format("%ld", value);
  return text;
}

// A COLORREF keeps red in its low byte, so pure red is written "ff" and pure blue "ff0000".
CString StyleColour(COLORREF colour) {
  CString text;
  text.Format("%x", static_cast<unsigned>(colour));
  return text;
}

// Properties a=1 and b=2 give "a$$$1$$$b$$$2$$$". Keys and values must not contain "$$$"
// themselves.
CString IndicatorPropertyPairs(const QN2::Indicator* indicator) {
  CString pairs;
  if (!indicator) return pairs;
  for (const auto& [key, value] : indicator->GetMiscMap()) pairs += CString(key) + "$$$" + CString(value) + "$$$";
  return pairs;
}

CString DefaultFontFace() {
  const CString text(FGetIdMsg("MCTT_FONT_DEFAULT").c_str());
  if (!text.IsEmpty()) return text;
  return CString(platform::Utf8ToSjis(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString()));
}

CString StyleFlag(bool on) { return on ? "TRUE" : "FALSE"; }

COLORREF ParseStyleColour(const CString& text) {
  unsigned value = 0;
  std::sscanf(text.GetString(), "%x", &value);
  return static_cast<COLORREF>(value);
}

}  // namespace qcchart

namespace qcchart {

namespace {

// The order is a contract with CurrencyPairName, which turns positions 0, 1 and 2 into "_S", "_B"
// and "_M".
constexpr UINT kSideTexts[] = {36017, 36018, 36019};

}  // namespace

void FillCurrencyPairs(CComboBox& pairs, CComboBox& sides) {
  CString codes(FGetRefcodes());
  while (!codes.IsEmpty()) {
    CString part = SplitFirstToken(codes, ",");
    if (part.IsEmpty()) continue;
    const CString pair(FStripPriceSide(part.str()));
    // The combo box's prefix search ignores case.
    if (pairs.FindString(-1, pair) < 0) pairs.AddString(pair);
  }
  for (UINT text : kSideTexts) sides.AddString(LoadResourceText(text));
}

CString CurrencyPairName(const CComboBox& pairs, const CComboBox& sides) {
  const int pair = pairs.GetCurSel();
  if (pair < 0) return CString();
  CString text;
  pairs.GetLBText(pair, text);
  const int side = sides.GetCurSel();
  return text + (side == 0 ? "_S" : side == 1 ? "_B" : "_M");
}

}  // namespace qcchart

namespace qcchart {

int ShowTabPage(CWnd& host, const CTabCtrl& tab, std::initializer_list<CWnd*> pages) {
  const int current = tab.GetCurSel();
  if (current < 0) return current;
  CRect rect;
  // A tab at (10,10)-(410,310) in host coordinates gives its page (12,31)-(408,306).
  tab.GetWindowRect(&rect);
  host.ScreenToClient(&rect);
  rect.left += 2;
  rect.top += 21;
  rect.right -= 2;
  rect.bottom -= 4;
  int i = 0;
  for (CWnd* page : pages) {
    if (page && page->m_hWnd) {
      if (i == current) {
        page->MoveWindow(&rect, TRUE);
        page->ShowWindow(SW_SHOW);
      } else {
        page->ShowWindow(SW_HIDE);
      }
    }
    // Counted for skipped pages too, so a page's place in the list keeps matching its tab index.
    ++i;
  }
  return current;
}

}  // namespace qcchart
