/*
 * Provides the chart screen's shared helpers for profile values, period and range names, line
 * styles, list selection, text splitting and preview data. Profile reads try the user's file and
 * then the defaults, while writes go to the user's file; both paths sit in one static record that
 * is filled on first use. Letters and numeric types are turned into displayed names through tables
 * whose order must match. Interval texts go the other way: ParseIntervalText cuts them up with
 * ExtractToken and looks the period name up among the translated messages.
 */
#include "ChartScreenUtil.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "OHLCData.h"
#include "QNCaption.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "platform/path.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/rc.h"
#include "platform/profile.h"
#include "platform/toolkit/commandbars.h"
#include "platform/win.h"

namespace qcchart {

namespace {

constexpr const char* kModule = "QCChart";

// Both profile paths and a flag telling whether they are set. There is one instance for the whole
// process, held by Storage().
struct ProfilePaths {
  bool built = false;
  CString user;
  CString defaults;
};

ProfilePaths& Storage() {
  static ProfilePaths paths;
  return paths;
}

// Builds the paths from the home folder on first use. If SetChartProfileHome was called earlier,
// `built` is already set and that home stays in force.
const ProfilePaths& Paths() {
  if (!Storage().built) SetChartProfileHome(CString(FnGetCommonData("OVPATH_HOME")));
  return Storage();
}

CString ReadProfile(const char* section, const char* key, const char* fallback, const CString& file) {
  // A value longer than 1023 characters is cut to fit the buffer with its closing zero.
  char buffer[1024];
  GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file);
  return CString(buffer);
}

CString Msg(const char* key) { return CString(FGetIdMsg(key)); }

// Index of a one-letter code in `letters`, -1 for any other text.
int LetterIndex(const CString& letter, const char* letters) {
  // Case counts in the search that follows: in "dwmMST" the letter "m" is index 2 and "M" is index
  // 3.
  if (letter.GetLength() != 1) return -1;
  for (int i = 0; letters[i]; ++i)
    if (letters[i] == letter[0]) return i;
  return -1;
}

// Takes the -1 of LetterIndex as well as an index past a short array, and answers both with an
// empty text.
CString Element(const CStringArray& names, int index) {
  if (index < 0 || index >= names.GetSize()) return CString();
  return names[index];
}

// The first letter of `order` whose element (by the letter's place in
// `letters`) equals the name.
CString LetterOfName(const CStringArray& names, const CString& name, const char* order, const char* letters) {
  // `order` sets which letter wins when two names read the same; `letters` only tells where each
  // name stands in the array.
  for (int i = 0; order[i]; ++i) {
    const int index = LetterIndex(CString(order[i]), letters);
    if (index < names.GetSize() && names[index] == name) return CString(order[i]);
  }
  return CString();
}

// The place of a letter here is its index in kBarNameKeys and in the array GetBarPeriodNames
// fills, so the three must be changed together.
constexpr const char* kPeriodLetters = "dwmMST";
// Runs parallel to kSpanNameKeys in the same way. "M" means months here but minutes in
// kPeriodLetters, so the two alphabets must not be mixed.
constexpr const char* kSpanLetters = "DWMYB";
constexpr const char* kBarNameKeys[] = {"MQTT_PERIODTYPE_DAY_BAR", "MQTT_PERIODTYPE_WEK_BAR",
                                        "MQTT_PERIODTYPE_MON_BAR", "MQTT_PERIODTYPE_MIN_BAR",
                                        "MQTT_PERIODTYPE_SEC_BAR", "MQTT_PERIODTYPE_TIK_BAR"};
constexpr const char* kSpanNameKeys[] = {"MCTT_DAT_DAYS", "MCTT_DAT_WEEKS", "MCTT_DAT_MONTHS", "MCTT_DAT_YEARS",
                                         "MCTT_DAT_BARS"};

}  // namespace

// ---- profile and resources ----

CString LoadResourceText(UINT id) {
  CString text;
  if (!platform::mfc::FindString(kModule, id, text)) return CString();
  // Texts are limited to 1023 characters; an unknown id gives an empty text.
  if (text.GetLength() > 1023) text = text.Left(1023);
  return text;
}

// A later call replaces both paths, and the next read or write uses the new ones.
void SetChartProfileHome(const CString& home) {
  ProfilePaths& p = Storage();
  p.user.Format("%s\\user\\chart\\QNChartUser.ini", home.GetString());
  p.defaults.Format("%s\\data\\chart\\QNChartDef.ini", home.GetString());
  p.built = true;
}

const CString& ChartUserProfilePath() { return Paths().user; }
const CString& ChartDefaultProfilePath() { return Paths().defaults; }

CString GetChartProfileString(const char* section, const char* key) {
  // The marker as fallback tells a missing key from an empty one: a key the user left empty gives
  // an empty text and does not fall through to the defaults.
  const CString value = ReadProfile(section, key, kProfileItemNotFound, Paths().user);
  if (value != kProfileItemNotFound) return value;
  return ReadProfile(section, key, "", Paths().defaults);
}

BOOL WriteChartProfileString(const char* section, const char* key, const char* value) {
  // A fresh installation lacks the user's chart folder: that one folder is
  // made, as the rest of the path belongs to the installation.
  const std::string native = platform::NativePath(Paths().user.str());
  // A path with no folder part, or a file directly under the root, needs no folder made.
  const size_t slash = native.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = native.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) ::mkdir(folder.c_str(), 0755);
  }
  // The result of mkdir is not looked at; if the folder is still missing, the failure shows in the
  // return value of this write.
  return WritePrivateProfileStringA(section, key, value, Paths().user);
}

BOOL WriteChartProfileInt(const char* section, const char* key, int value) {
  CString text;
  text.Format("%0d", value);
  return WriteChartProfileString(section, key, text);
}

CString DataSectionForPeriod(int periodType) {
  // The order is the period type numbering of PeriodNameToType: 0 year, 1 month, 2 week, 3 day, 4
  // minute, 5 tick, 6 second. Tick comes before second. The 7 for an unknown name falls outside
  // and gives an empty section.
  static const char* const kSections[] = {"SECTION_YEARDATA", "SECTION_MONTHDATA", "SECTION_WEEKDATA",
                                          "SECTION_DAYDATA",  "SECTION_MINDATA",   "SECTION_TICKDATA",
                                          "SECTION_SECDDATA"};
  if (periodType < 0 || periodType > 6) return CString();
  return CString(kSections[periodType]);
}

CString DataRangeKeyForType(int rangeType) {
  // Indexed by the numbers RangeTypeOfUnit returns, from 0 for days back to 5 for a start date.
  static const char* const kKeys[] = {"DATARANGE_DAYBACK",  "DATARANGE_WEEKBACK", "DATARANGE_MONTHBACK",
                                      "DATARANGE_YEARBACK", "DATARANGE_BARBACK",  "DATARANGE_STARTDATE"};
  if (rangeType < 0 || rangeType > 5) return CString();
  return CString(kKeys[rangeType]);
}

// ---- period names and labels ----

CString FormatPeriodLabel(int periodType, int count) {
  // Differs from FormatPeriodName only in the message key used for minutes.
  return CString(qncaption::IntervalText(periodType, count, "MCTT_DAT_MINUTE"));
}

CString FormatPeriodName(int periodType, int count) {
  return CString(qncaption::IntervalText(periodType, count, "MCTT_DAT_MINUTELY"));
}

// Accepts two translated texts per period and returns its type, or 7 when neither matches. The
// texts come from the message table at each call, so a name only matches in the language now in
// use.
int PeriodNameToType(const CString& name) {
  struct Names {
    const char* first;
    const char* second;
    int type;
  };
  static const Names kNames[] = {
      {"MCTT_PERIODTYPE_YEAR", "MQTT_PERIODTYPE_YER_BAR", 0},   {"MCTT_PERIODTYPE_MONTH", "MQTT_PERIODTYPE_MON_BAR", 1},
      {"MCTT_PERIODTYPE_WEEK", "MQTT_PERIODTYPE_WEK_BAR", 2},   {"MCTT_PERIODTYPE_DAY", "MQTT_PERIODTYPE_DAY_BAR", 3},
      {"MCTT_PERIODTYPE_MIN", "MQTT_PERIODTYPE_MIN_BAR", 4},    {"MCTT_PERIODTYPE_SECOND", "MQTT_PERIODTYPE_SEC_BAR", 6},
      {"MCTT_PERIODTYPE_TICK", "MQTT_PERIODTYPE_TIK_BAR", 5},
  };
  for (const Names& n : kNames)
    if (name == Msg(n.first) || name == Msg(n.second)) return n.type;
  return 7;
}

void GetBarPeriodNames(CStringArray& names) {
  names.RemoveAll();
  for (const char* key : kBarNameKeys) names.Add(Msg(key));
}

CString PeriodLetterToName(const CStringArray& names, const CString& letter) {
  return Element(names, LetterIndex(letter, kPeriodLetters));
}

CString PeriodNameToLetter(const CStringArray& names, const CString& name) {
  // The names are tried month first, unlike the array order, so a text shared by two periods gives
  // the letter that comes first in "mwdMST".
  return LetterOfName(names, name, "mwdMST", kPeriodLetters);
}

CString PeriodLetterToBarName(const CString& letter) {
  const int index = LetterIndex(letter, kPeriodLetters);
  // An unknown letter reads as the day bar, whereas SpanLetterToUnitName answers an unknown letter
  // with an empty text.
  return Msg(kBarNameKeys[index < 0 ? 0 : index]);
}

void GetDataSpanUnitNames(CStringArray& names) {
  names.RemoveAll();
  for (const char* key : kSpanNameKeys) names.Add(Msg(key));
}

CString SpanLetterToName(const CStringArray& names, const CString& letter) {
  return Element(names, LetterIndex(letter, kSpanLetters));
}

CString SpanNameToLetter(const CStringArray& names, const CString& name) {
  return LetterOfName(names, name, kSpanLetters, kSpanLetters);
}

CString SpanLetterToUnitName(const CString& letter) {
  const int index = LetterIndex(letter, kSpanLetters);
  return index < 0 ? CString() : Msg(kSpanNameKeys[index]);
}

// ---- interval texts ----

void ParseIntervalText(const CString& text, int& periodType, int& count, CString& rangeValue, CString& rangeUnit) {
  // Splits texts of the form ReadIntervalItems builds. With English names, "5 Minute - 10 Days"
  // gives count 5, the type of "Minute", range value "10" and unit "Days". Without a dash the
  // whole text is the period and both range outputs are empty.
  CString rest = text;
  CString left = ExtractToken(rest, "-", TRUE);
  CString right = ExtractToken(rest, "-", FALSE);
  left.TrimRight(' ');
  right.TrimLeft(' ');

  // A period without a number counts as one, so "Day - 6 Months" gives count 1.
  CString countText = "1";
  CString periodName = left;
  // A space at position 0 does not mark a count; such a text is taken whole as the period name.
  if (left.Find(' ') >= 1) {
    CString words = left;
    countText = ExtractToken(words, " ", TRUE);
    periodName = ExtractToken(words, " ", FALSE);
  }
  periodType = PeriodNameToType(periodName);
  // A first word that is no number gives a count of 0.
  count = std::atoi(countText);

  rangeValue = ExtractToken(right, " ", TRUE);
  rangeUnit = ExtractToken(right, " ", FALSE);
}

int ParseSelectedInterval(const CComboBox* combo, int& periodType, int& count, CString& rangeValue,
                          CString& rangeUnit) {
  // With no window or no selection the result is -1 and the four outputs keep their old values, so
  // callers must test the index before using them.
  if (!combo || !combo->GetSafeHwnd()) return -1;
  const int index = combo->GetCurSel();
  if (index < 0) return -1;
  CString text;
  combo->GetLBText(index, text);
  ParseIntervalText(text, periodType, count, rangeValue, rangeUnit);
  return index;
}

int ParseSelectedToolbarInterval(const CXTPControlComboBox* combo, int& periodType, int& count,
                                 CString& rangeValue, CString& rangeUnit) {
  // Tool-bar counterpart of ParseSelectedInterval with the same contract: -1 leaves the outputs
  // untouched.
  if (!combo) return -1;
  const int index = combo->GetCurSel();
  if (index < 0) return -1;
  ParseIntervalText(CString(combo->GetLBText(index)), periodType, count, rangeValue, rangeUnit);
  return index;
}

// ---- line styles and tools ----

int PenStyleToLineType(int penStyle) {
  switch (penStyle) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 27;
    case 3: return 3;
    case 4: return 4;
    case 8: return 38;
    default: return 0;
  }
}

int LineTypeToPenStyle(int lineType) {
  switch (lineType) {
    case 2: return 1;
    case 3: return 3;
    case 4: return 4;
    case 9:
    case 27: return 2;
    case 38: return 8;
    default: return 0;
  }
}

// TRUE for exactly the line types that LineTypeToPenStyle maps to a pen style other than 0; a type
// added to one switch belongs in the other.
BOOL IsBrokenLineType(int lineType) {
  switch (lineType) {
    case 2:
    case 3:
    case 4:
    case 9:
    case 27:
    case 38: return TRUE;
    default: return FALSE;
  }
}

BOOL ToolSupportsMagnet(int toolType) {
  // The numbers have gaps: 101 and 103 are listed but 102 is not, so a range test cannot replace
  // the list.
  static const int kTools[] = {101, 103, 104, 105, 107, 108, 109, 110, 111, 113, 114, 116, 117, 119, 120, 122, 123,
                               124, 126, 127, 130, 141, 142, 143, 151, 152, 153, 154, 155, 156, 301, 302, 305};
  for (int t : kTools)
    if (t == toolType) return TRUE;
  return FALSE;
}

// ---- list boxes and combo boxes ----

namespace {

// Serves list boxes and combo boxes alike, as the caller passes the matching messages. The first
// item with equal data wins; without a match the present selection stays and -1 is returned.
int SelectByData(HWND control, UINT getCount, UINT getData, UINT setSel, DWORD_PTR data) {
  if (!control) return -1;
  const int count = static_cast<int>(::SendMessage(control, getCount, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (static_cast<DWORD_PTR>(::SendMessage(control, getData, static_cast<WPARAM>(i), 0)) == data) {
      ::SendMessage(control, setSel, static_cast<WPARAM>(i), 0);
      return i;
    }
  }
  return -1;
}

int SelectExact(HWND control, UINT find, UINT setSel, int start, const char* text) {
  if (!control || !text) return -1;
  // The search begins after item `start` and wraps round, so -1 starts it at the first item.
  const int index = static_cast<int>(
      ::SendMessage(control, find, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  if (index < 0) return -1;
  ::SendMessage(control, setSel, static_cast<WPARAM>(index), 0);
  return index;
}

}  // namespace

int ListBoxAddItem(HWND listBox, const char* text, DWORD_PTR data) {
  if (!listBox) return -1;
  const int index = static_cast<int>(::SendMessage(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  // A sorted box may put the text anywhere, so the data goes to the index the box returned. On
  // failure that index is negative and no data is set.
  if (index >= 0) ::SendMessage(listBox, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
  return index;
}

int ListBoxSelectByData(HWND listBox, DWORD_PTR data) {
  return SelectByData(listBox, LB_GETCOUNT, LB_GETITEMDATA, LB_SETCURSEL, data);
}

int ComboSelectByData(HWND comboBox, DWORD_PTR data) {
  return SelectByData(comboBox, CB_GETCOUNT, CB_GETITEMDATA, CB_SETCURSEL, data);
}

int ListBoxSelectString(HWND listBox, int start, const char* text) {
  return SelectExact(listBox, LB_FINDSTRINGEXACT, LB_SETCURSEL, start, text);
}

int ComboSelectString(HWND comboBox, int start, const char* text) {
  return SelectExact(comboBox, CB_FINDSTRINGEXACT, CB_SETCURSEL, start, text);
}

// ---- texts ----

CString ExtractToken(CString& text, const char* separator, BOOL consume) {
  // Returns the text before the first separator. With consume, "a,b" gives "a" and leaves "b";
  // without it the source stays whole.
  const int at = text.Find(separator);
  if (at < 0) {
    CString whole = text;
    // Emptying the source after the last token is what lets a loop such as the one in
    // FillSymbolComboFromMaster end.
    if (consume) text.Empty();
    return whole;
  }
  CString token = text.Left(at);
  if (consume) text = text.Mid(at + static_cast<int>(std::char_traits<char>::length(separator)));
  return token;
}

CString SplitFirstToken(CString& text, const char* separator) { return ExtractToken(text, separator, TRUE); }

// Works on a copy and keeps the length; a carriage return before a newline stays in the text.
CString NewlinesToSpaces(const CString& text) {
  CString copy = text;
  for (int i = 0; i < copy.GetLength(); ++i)
    if (copy[i] == '\n') copy.SetAt(i, ' ');
  return copy;
}

// ---- other ----

BOOL CreateFolderPath(const CString& folder) {
  const std::string native = platform::NativePath(folder.str());
  struct stat st {};
  // An existing folder counts as success; a plain file of that name does not pass this test and
  // goes on to MakeFolders.
  if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return TRUE;
  return platform::MakeFolders(native, 0755) ? TRUE : FALSE;
}

BOOL OpenUserManual() {
  CString address = GetChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_USERMANUALURL");
  address.Trim();
  // The address comes from a file the user can edit: anything but a web
  // address (a program, a document, a script) is not handed to the shell.
  CString scheme = address.Left(8);
  scheme.MakeLower();
  if (scheme.Left(7) != "http://" && scheme != "https://") return FALSE;
  // ShellExecute reports success with a value above 32; smaller values are error codes.
  return ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL) > 32
             ? TRUE
             : FALSE;
}

// Adds 298 daily candles on a sine wave. The first lies 297 days before `now` and the last at
// `now`, as k runs from 0 to 297.
void FillPreviewCandles(QN2::OHLCData* series, std::time_t now) {
  if (!series) return;
  int k = 0;
  for (int p = 20; p <= 2990; p += 10, ++k) {
    QN2::QnCandleData candle;
    candle.time = static_cast<int32_t>(now - static_cast<std::time_t>(297 - k) * 86400);
    // p is an angle in degrees, so v swings between 0 and 200. For p = 20, v is about 134.2: open
    // 144.2, close 174.2, high 184.2, low 134.2 and volume 134.
    const double v = (std::sin(p / 180.0 * 3.1415926535) + 1) * 100;
    // p grows by 10, so rising and falling candles alternate. The offsets 10 and 40 keep open and
    // close between low and high.
    const bool rising = p % 20 == 0;
    candle.open = rising ? v + 10 : v + 40;
    candle.close = rising ? v + 40 : v + 10;
    candle.high = v + 50;
    candle.low = v;
    candle.volume = static_cast<double>(static_cast<int>(v));
    candle.openInterest = 0;
    series->AddCandleData(candle, QN2::DayWithCutoff, 1, false);
  }
}

void FillPreviewCandles(QN2::OHLCData* series) { FillPreviewCandles(series, std::time(nullptr)); }

// Rounds down to 1, 3 or 5 times a power of ten: 7200 gives 5000, 4200 gives 3000 and 1234 gives
// 1000. The comparisons are strict, so exactly 5000 gives 3000. Zero and negative values give 0.
double FGetDownRevisionValue(double value) {
  // The digits before the point as a 10-digit conversion gives them: the
  // exponent of "%.9e" plus one (rounding to 10 digits can carry into it).
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.9e", value);
  const char* e = std::strchr(digits, 'e');
  // For 1234 the text is "1.234000000e+03", so `before` is 4 and m is 1000. A text without an
  // exponent counts as one digit.
  const int before = e ? std::atoi(e + 1) + 1 : 1;
  const double m = std::pow(10.0, before - 1);
  if (value > 5 * m) return 5 * m;
  if (value > 3 * m) return 3 * m;
  if (value > m) return m;
  return 0;
}

}  // namespace qcchart
