#pragma once
// The price indicator and series that the chart settings pages edit: the
// indicator named by the chart's "INDI_SEQUENCEID" property, else the
// chart's "OHLC" indicator, and the series of its OHLC id.
#include <initializer_list>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QuorvChartCtrl.h"

namespace qcchart {

// The sequence id the chart's property names (atoi of its text).
int EditedSequenceId(CQuorvChartCtrl* chart);
// By the property, then the "OHLC" indicator of the main series; null
// without chart or indicator.
QN2::Indicator* EditedIndicator(CQuorvChartCtrl* chart);
// The series of the edited indicator's OHLC id; null when none.
QN2::OHLCData* EditedSeries(CQuorvChartCtrl* chart);
// The misc property's text of an indicator, empty when absent; `found`
// tells whether the key is there.
std::string MiscProp(const QN2::Indicator* indicator, const char* key, bool* found = nullptr);

}  // namespace qcchart

namespace qcchart {

// A passive preview chart (option 502) made as a child of `parent`, whose
// main series copies `source` (period day 1) and holds the sample candles;
// `parent` gets its notices. Null when the control cannot be made.
CQuorvChartCtrl* MakePreviewChart(CWnd* parent, const QN2::OHLCData* source, QN2::OHLCData** series);
// A new indicator of `id` and `cls` in preview mode, run over the preview's
// series; null when its set-up or run throws (logged under "Indicator"
// when `log`), the indicator deleted.
QN2::Indicator* NewPreviewIndicator(CQuorvChartCtrl* preview, QN2::OHLCData* series, const char* id, const char* cls,
                                    bool log);
// Destroys and deletes a chart control made by MakePreviewChart.
void DeletePreviewChart(CQuorvChartCtrl*& preview);

}  // namespace qcchart

namespace qcchart {

// Keys of style files (profile text files): a missing key reads empty.
CString ReadStyleKey(const CString& path, const char* section, const char* key, int size = 1024);
void WriteStyleKey(const CString& path, const char* section, const char* key, const CString& value);
// "%d", "%x" and "TRUE"/"FALSE" forms of the values.
CString StyleNumber(long value);
CString StyleColour(COLORREF colour);
CString StyleFlag(bool on);
// Colour text read with "%x" (0 when it does not scan).
COLORREF ParseStyleColour(const CString& text);
// The misc properties of an indicator as "key$$$value$$$" pairs in key
// order; empty for no indicator.
CString IndicatorPropertyPairs(const QN2::Indicator* indicator);
// The face a style's fonts take when it names none: the text of
// "MCTT_FONT_DEFAULT", else the window system's default GUI font.
CString DefaultFontFace();

}  // namespace qcchart

class CComboBox;

namespace qcchart {

// The currency pairs of the symbol master's reference codes (each once,
// without its side suffix) and the three price sides.
void FillCurrencyPairs(CComboBox& pairs, CComboBox& sides);
// The master name of the chosen pair and side ("_S" ask, "_B" bid, "_M"
// mid or no side); empty without a pair.
CString CurrencyPairName(const CComboBox& pairs, const CComboBox& sides);

}  // namespace qcchart

class CTabCtrl;

namespace qcchart {

// Moves the page of the tab control's current tab into the tab's page
// area (its window rectangle less 2 left, 21 top, 2 right, 4 bottom, in
// the host's client coordinates) and shows it; hides the other pages.
// Pages that are null or have no window are left out. The current tab, or
// -1 without one.
int ShowTabPage(CWnd& host, const CTabCtrl& tab, std::initializer_list<CWnd*> pages);

}  // namespace qcchart
