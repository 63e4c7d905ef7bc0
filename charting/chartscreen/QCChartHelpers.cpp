// The module's small helpers: settings files, period and range names,
// tokens and the list-field escapes.
#include "QCChartHelpers.h"

#include <ctime>
#include <string>
#include <utility>

#include "Q2_SigEnv.h"
#include "ChartToolbar.h"
#include "QCChartDlg.h"
#include "QNChartUtil.h"
#include "QNLog.h"
#include "QNResource.h"
#include "QnCommonData.h"
#include "platform/mfc/app.h"
#include "platform/mfc/file.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/sound.h"
#include "platform/toolkit/frame.h"

// Gives the chart module its settings paths, display texts, query ranges, toolbar access and text
// escapes. AttachModule fills the two settings paths and installs the engine's fill-sound player,
// and DetachModule removes that player. The pending title is shared: CreateChartScreen sets it and
// the new document uses it up. Most of the other helpers keep no state and turn codes into texts
// or numbers.
CString g_strDefIni;
CString g_strUserIni;
CString g_strPendingTitle;

namespace qcchart {

void AttachModule() {
  // The home folder is set first, because the two profile paths are asked for right after it.
  SetChartProfileHome(CString(FnGetCommonData(OVPATH_HOME).c_str()));
  g_strUserIni = ChartUserProfilePath();
  g_strDefIni = ChartDefaultProfilePath();
  // Strategies run live in chart screens: their fills play the sound file
  // of the strategy's trade properties, without a default sound in place of
  // a file that cannot be played.
  QN2::SetFillSoundPlayer(
      [](const std::string& path) { PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT); });
}

// An empty player replaces the module's function, so the engine does not call into code that has
// been unloaded.
void DetachModule() { QN2::SetFillSoundPlayer({}); }

CString Msg(const char* key) { return CString(FGetIdMsg(key).c_str()); }

// Logs a failure on a single line and returns that same line to the caller.
CString LogIndicatorFailure(const std::string& title, const char* what) {
  CString text;
  text.Format("[%s] %s", title.c_str(), what);
  text = NewlinesToSpaces(text);
  FStrLog(0, "Indicator", "%s", text.GetString());
  return text;
}

// Fills the two arguments, in this order, into the message stored under the key.
CString FormatMessageText(const char* key, const CString& first, const CString& second) {
  return CString(qnlog::FillMessageText(FGetIdMsg(key), {qnlog::MessageArg(first.GetString()),
                                                          qnlog::MessageArg(second.GetString())})
                     .c_str());
}

namespace {

// Bar name of a period type 0-6 (years to seconds); empty for others.
CString BarNameOfType(int periodType) {
  static const char* const kBars[] = {"MQTT_PERIODTYPE_YER_BAR", "MQTT_PERIODTYPE_MON_BAR", "MQTT_PERIODTYPE_WEK_BAR",
                                      "MQTT_PERIODTYPE_DAY_BAR", "MQTT_PERIODTYPE_MIN_BAR", "MQTT_PERIODTYPE_TIK_BAR",
                                      "MQTT_PERIODTYPE_SEC_BAR"};
  return periodType >= 0 && periodType <= 6 ? Msg(kBars[periodType]) : CString();
}

// Unit name of a range type 0-4 (days to bars); empty for others.
CString RangeUnitOfType(int rangeType) {
  static const char* const kUnits[] = {"MCTT_DAT_DAYS", "MCTT_DAT_WEEKS", "MCTT_DAT_MONTHS", "MCTT_DAT_YEARS",
                                       "MCTT_DAT_BARS"};
  return rangeType >= 0 && rangeType <= 4 ? Msg(kUnits[rangeType]) : CString();
}

}  // namespace

CString FormatDataRangeTitle(int periodType, int rangeType, int count) {
  CString text;
  text.Format("%s - %d %s", BarNameOfType(periodType).GetString(), count, RangeUnitOfType(rangeType).GetString());
  return text;
}

// Builds the period box text, period first and range second. Year to day bars with interval 1 show
// only the bar name; other intervals and all minute, tick and second bars show the number too, so
// type 4 with interval 5 starts with "5".
CString FormatPeriodBoxText(int periodType, int interval, int rangeType, long rangeValue) {
  const CString bar = BarNameOfType(periodType);
  CString period = bar;
  if (periodType > 3 || interval != 1) period.Format("%d %s", interval, bar.GetString());
  CString range;
  // For range type 5 the value is a start time, not a count, and is shown as a date.
  if (rangeType == 5) {
    const CTime from(static_cast<std::time_t>(rangeValue));
    range.Format("%04d/%02d/%02d %s", from.GetYear(), from.GetMonth(), from.GetDay(),
                 LoadResourceText(kStartDateWordId).GetString());
  } else {
    range.Format("%ld %s", rangeValue, RangeUnitOfType(rangeType).GetString());
  }
  CString text;
  text.Format("%s - %s", period.GetString(), range.GetString());
  return text;
}

// Range type 3 counts years and 0 counts days, so week bars get ten years and tick bars one day.
// An unknown period leaves both values alone, so callers must set them beforehand.
void GetDefaultDataRange(int periodType, int& rangeType, int& count) {
  switch (periodType) {
    case 0:
    case 1: rangeType = 3, count = 30; break;
    case 2: rangeType = 3, count = 10; break;
    case 3: rangeType = 3, count = 3; break;
    case 4: rangeType = 0, count = 3; break;
    case 5: rangeType = 0, count = 1; break;
    case 6: rangeType = 0, count = 2; break;
    default: break;
  }
}

// Turns a range into the start or the bar count of a history query, counted back from end, or from
// the server time if end is 0. Months count as 30 days and years as 365. With end 0, server time
// 1000000000 and a range of 3 days, the start is 999740800.
HistoryWindow HistoryQueryWindow(int rangeType, long count, long end, long serverTime, int periodType) {
  constexpr long kTickSecondFloor = 1209600;  // 14 days
  const long reference = end != 0 ? end : serverTime;
  HistoryWindow w{reference, 0};
  switch (rangeType) {
    case 0: w.start = reference - count * 86400; break;
    case 1: w.start = reference - count * 604800; break;
    case 2: w.start = reference - count * 2592000; break;
    case 3: w.start = reference - count * 31536000; break;
    case 4: w.bars = static_cast<int>(count); break;
    case 5: w.start = count; break;
    default: w.bars = 1000; break;
  }
  // A long range could reach back before time 0.
  if (w.start < 0) w.start = 0;
  // Tick and second bars go back at most 14 days from the server time. At 1000000000 a range of 30
  // days would start at 997408000 and is moved up to 998790400.
  if ((periodType == 5 || periodType == 6) && w.start < serverTime - kTickSecondFloor) w.start = serverTime - kTickSecondFloor;
  return w;
}

// Returns null if the main window, its command bars, the chart toolbar or the control is not
// there, so callers must test the result.
CXTPControl* FindToolbarControl(UINT id) {
  auto* main = dynamic_cast<CXTPMDIFrameWnd*>(AfxGetMainWnd());
  CXTPCommandBars* bars = main ? main->GetCommandBars() : nullptr;
  CXTPToolBar* bar = bars ? bars->GetToolBar(kChartToolbarId) : nullptr;
  return bar ? bar->GetControls()->FindControl(static_cast<int>(id)) : nullptr;
}

namespace {

// The link items have consecutive ids: groups 0 to 14, then "not linked" as 15.
constexpr UINT kFirstLink = 34161, kNotLinked = 34176;

// The first line of a string of the resource library.
CString LinkCaption(UINT id) {
  CString text;
  platform::mfc::FindString(kQNResourceModule, id, text);
  // Only the part before the line break is the caption.
  const int cut = text.Find('\n');
  return cut >= 0 ? text.Left(cut) : text;
}

}  // namespace

// Shows a link group on the toolbar button. Group "3" gives id 34164 and "15" gives "not linked";
// "16" lies past the last id and changes nothing.
void ShowSymbolLinkGroup(const CString& group) {
  CXTPControl* button = FindToolbarControl(kNotLinked);
  const std::string text = group.GetString();
  // With one or two digits only, stoi can neither throw nor overflow.
  if (!button || text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return;
  const UINT id = kFirstLink + static_cast<UINT>(std::stoi(text));
  if (id > kNotLinked) return;
  const CString caption = LinkCaption(id);
  // The caption is set only when it differs, which spares a needless update.
  if (button->GetCaption() != caption.GetString()) button->SetCaption(caption.GetString());
}

void AddSymbolLinkButton() {
  auto* main = dynamic_cast<CXTPMDIFrameWnd*>(AfxGetMainWnd());
  CXTPCommandBars* bars = main ? main->GetCommandBars() : nullptr;
  CXTPToolBar* bar = bars ? bars->GetToolBar(kChartToolbarId) : nullptr;
  // A button that is already there ends the call, so calling this again adds no second one.
  if (!bar || bar->GetControls()->FindControl(static_cast<int>(kNotLinked))) return;
  const auto caption = LinkCaption;
  auto* popup = dynamic_cast<CXTPControlPopup*>(
      bar->GetControls()->Add(xtpControlButtonPopup, static_cast<int>(kNotLinked)));
  if (!popup) return;
  popup->SetBeginGroup(TRUE);
  // The button shares its id with the "not linked" item, whose check is the
  // items' business: the bars' update leaves the button itself alone, so it
  // looks pressed only while its menu is open.
  popup->SetFlags(popup->GetFlags() | xtpFlagManualUpdate);
  popup->SetCaption(caption(kNotLinked).GetString());
  popup->SetTooltip(caption(kNotLinked).GetString());
  CXTPControls* items = popup->GetCommandBar()->GetControls();
  for (UINT id = kFirstLink; id <= kNotLinked; ++id) {
    CXTPControl* item = items->Add(xtpControlButton, static_cast<int>(id));
    if (item) item->SetCaption(caption(id).GetString());
  }
}

// Null if the control is missing or is not a combo box.
CXTPControlComboBox* GetIntervalCombo() {
  return dynamic_cast<CXTPControlComboBox*>(FindToolbarControl(kIntervalComboId));
}
CXTPControlComboBox* GetSymbolCombo() { return dynamic_cast<CXTPControlComboBox*>(FindToolbarControl(kSymbolComboId)); }
CXTPControlComboBox* GetPriceSideCombo() {
  return dynamic_cast<CXTPControlComboBox*>(FindToolbarControl(kPriceSideComboId));
}

// Empties the values of settings that are derived from other data, but keeps their keys and end
// marks, so the structure of the text stays the same.
CString WithoutDerivedSettings(const CString& settings) {
  // Each key, with what ends its value: the visible-bar count of the
  // chart's settings text, the symbol type of a series' template entry.
  const std::string sep = QN_SETTINGS_SEPARATOR;
  const std::pair<std::string, std::string> derived[] = {
      {"CHART_VISIBLEDATACNT" + sep, sep},
      {"$$$CHART_OHLCDATASYMTYPE$$$", "$$$"},
  };
  std::string text = settings.str();
  for (const auto& [key, end] : derived) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      // The search goes on behind the key just handled; starting at the key again would find it
      // for ever.
      at += key.size();
      const size_t stop = text.find(end, at);
      // A value without its end mark is left as it is.
      if (stop == std::string::npos) break;
      text.erase(at, stop - at);
    }
  }
  return CString(text);
}

CString EscapeListField(const CString& text) {
  CString out = text;
  // The percent sign must come first: done last, it would turn the "%7C" made from "|" into
  // "%257C". The text "a|b%" becomes "a%7Cb%25".
  out.Replace("%", "%25");
  out.Replace("|", "%7C");
  out.Replace(",", "%2C");
  return out;
}

// Reverses EscapeListField in one pass from left to right. Decoded characters are not looked at
// again, so "%257C" gives "%7C" and not "|".
CString UnescapeListField(const CString& text) {
  if (text.Find('%') < 0) return text;
  CString out;
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    // Two characters must follow the percent sign. A shorter rest or an unknown code is copied
    // unchanged.
    if (text[i] == '%' && i + 2 < n) {
      const CString code = text.Mid(i + 1, 2);
      if (code.CompareNoCase("7C") == 0) { out += '|'; i += 2; continue; }
      if (code.CompareNoCase("2C") == 0) { out += ','; i += 2; continue; }
      if (code == "25") { out += '%'; i += 2; continue; }
    }
    out += text[i];
  }
  return out;
}

}  // namespace qcchart
