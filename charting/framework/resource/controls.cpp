// The custom controls of the library's toolbars and their histories.
#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "QNBaseDlg.h"
#include "QNChildFrm.h"
#include "QNLog.h"
#include "QNResource.h"
#include "QNResourceControls.h"
#include "QNWinIFManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"
#include "platform/toolkit/registrymanager.h"

// Makes the toolbar controls that need more than a button and keeps two of their lists in the
// registry. CQNResourceManager::CreateControl picks the class by command id, sets style and width
// and hands the control back in the request. The interval box is filled there from a text file
// through IntervalEntry and the symbol box from its history; the address box reads its history
// when its list opens. On execute both history boxes trim the text, update their section through
// History and then run the base class, so the history is written before the command goes out.
IMPLEMENT_DYNCREATE(CQNChartPeriodCombo, CXTPControlComboBox)
IMPLEMENT_DYNCREATE(CQNChartSymbolCombo, CXTPControlComboBox)
IMPLEMENT_DYNCREATE(CQNWebBrowserCombo, CXTPControlComboBox)
IMPLEMENT_DYNCREATE(CQNCtrlIndiTemplatePopup, CXTPControlPopup)

namespace {

// Command ids of the custom controls.
constexpr int kIndicatorTemplates = 34111;
constexpr int kIntervalCombo = 34129;
constexpr int kSymbolCombo = 34140;
constexpr int kSymbolLabel = 34141;
constexpr int kPriceCombo = 35044;
constexpr int kUrlCombo = 36006;
constexpr int kAddressLabel = 36017;
// Texts of the string table.
constexpr UINT kAddressText = 36016;
// Command ids and string ids are separate numberings: string 36017 is the ask text here, while
// control 36017 is the address label, whose own text is string 36016.
constexpr UINT kPriceTexts[] = {36017, 36018, 36019};  // ask, bid, mid

constexpr const char* kBlanks = " \t\r\n";

// On an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase empties
// the whole string instead of throwing.
std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(kBlanks) + 1);
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(kBlanks);
  return first == std::string::npos ? std::string() : TrimRight(text.substr(first));
}

// Cuts at most count - 1 times, so further bars stay inside the last field, and pads missing
// fields with empty strings, so callers can index all count fields. With count 4, "M|15" gives
// "M", "15", "", "", and "a|b|c|d|e" ends in "d|e".
std::vector<std::string> SplitFields(const std::string& line, size_t count) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() + 1 < count) {
    const size_t bar = line.find('|', start);
    if (bar == std::string::npos) break;
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  fields.push_back(start <= line.size() ? line.substr(start) : std::string());
  fields.resize(count);
  return fields;
}

// The letters are case-sensitive: "m" is month and "M" is minute. An unknown letter falls back to
// the day name.
std::string UnitName(const std::string& unit) {
  static const std::pair<const char*, const char*> names[] = {
      {"m", "MQTT_PERIODTYPE_MON_BAR"}, {"w", "MQTT_PERIODTYPE_WEK_BAR"}, {"d", "MQTT_PERIODTYPE_DAY_BAR"},
      {"M", "MQTT_PERIODTYPE_MIN_BAR"}, {"S", "MQTT_PERIODTYPE_SEC_BAR"}, {"T", "MQTT_PERIODTYPE_TIK_BAR"}};
  for (auto [letter, key] : names)
    if (unit == letter) return FGetIdMsg(key);
  return FGetIdMsg("MQTT_PERIODTYPE_DAY_BAR");
}

// Here "M" means months, unlike in UnitName, and an unknown letter gives an empty text, which
// leaves the entry ending in a space.
std::string LookBackName(const std::string& unit) {
  static const std::pair<const char*, const char*> names[] = {{"D", "MCTT_DAT_DAYS"},
                                                              {"W", "MCTT_DAT_WEEKS"},
                                                              {"M", "MCTT_DAT_MONTHS"},
                                                              {"Y", "MCTT_DAT_YEARS"},
                                                              {"B", "MCTT_DAT_BARS"}};
  for (auto [letter, key] : names)
    if (unit == letter) return FGetIdMsg(key);
  return {};
}

// A history section: its values in the registry's order.
struct History {
  std::vector<std::pair<CString, CString>> values;  // name, text

  static History Read(const char* section) {
    CXTPRegistryManager registry;
    std::vector<CString> names;
    registry.EnumValues(section, &names);
    History history;
    for (const CString& name : names)
      history.values.emplace_back(name, registry.GetProfileString(section, name, ""));
    return history;
  }
  // Replaces the section with the texts, named "0", "1", ... in order.
  static void Rewrite(const char* section, const std::vector<CString>& texts) {
    CXTPRegistryManager registry;
    // Without deleting first, a shorter list would leave old values behind: writing four texts
    // over five would keep the value named "4".
    registry.DeleteKey(section);
    for (size_t i = 0; i < texts.size(); ++i) {
      CString name;
      name.Format("%d", static_cast<int>(i));
      registry.WriteProfileString(section, name, texts[i]);
    }
  }
};

void FillFromHistory(CXTPControlComboBox* box, const char* section) {
  box->ResetContent();
  for (const auto& [name, text] : History::Read(section).values) box->AddString(text.str());
}

}  // namespace

// Trailing blanks go first, which also removes the CR that getline leaves from CR LF files. A
// count of 1 is dropped for units other than M, S and T: with English names "d|1|1|Y" becomes "Day
// - 1 Years", while "T|1|100|B" stays "1 Tick - 100 Bars".
std::string IntervalEntry(const std::string& raw) {
  const std::string line = TrimRight(raw);
  if (line.empty() || line.front() == ';') return {};
  const std::vector<std::string> f = SplitFields(line, 4);
  const std::string& unit = f[0];
  const std::string& count = f[1];
  CString interval;
  if (count == "1" && unit != "M" && unit != "S" && unit != "T")
    interval = UnitName(unit);
  else
    interval.Format("%s %s", count.c_str(), UnitName(unit).c_str());
  CString entry;
  entry.Format("%s - %s %s", interval.GetString(), f[2].c_str(), LookBackName(f[3]).c_str());
  return entry.str();
}

// ---- interval combo ----

void CQNChartPeriodCombo::FillIntervals() {
  CQNWinIFManager* manager = CQNWinIFManager::Instance();
  CString user, data;
  user.Format("%s\\%s.dat", manager->PathName_User().GetString(), "UserInterval");
  data.Format("%s\\chart\\%s.dat", manager->PathName_Data().GetString(), "IntervalList");
  // Success means that the file opened, not that it held entries: a user file of comments alone
  // still hides the data folder's list.
  if (!ReadIntervals(user)) ReadIntervals(data);
  SetCurSel(0);
}

BOOL CQNChartPeriodCombo::ReadIntervals(const CString& path) {
  ResetContent();
  std::ifstream file(platform::NativePath(path.str()));
  if (!file) return FALSE;
  std::string line;
  while (std::getline(file, line)) {
    const std::string entry = IntervalEntry(line);
    if (!entry.empty()) AddString(entry);
  }
  AddString(FGetIdMsg("MCTT_DAT_PERIOD_EDIT"));
  return TRUE;
}

// ---- symbol combo ----

void CQNChartSymbolCombo::FillSymbols() { FillFromHistory(this, kSymbolHistorySection); }

void CQNChartSymbolCombo::OnExecute() {
  const std::string symbol = Trim(GetEditText());
  if (symbol.empty()) return;
  // Most recent first: the symbol, then the others of the first values
  // the history shows, without repeats, up to the limit.
  std::vector<CString> kept{CString(symbol)};
  // Just the first 20 values are scanned, and the chosen symbol takes one place itself. With S0 to
  // S29 stored and S25 chosen, the result is S25, then S0 to S18: S19 finds the list full and the
  // rest is not looked at.
  const History history = History::Read(kSymbolHistorySection);
  for (size_t i = 0; i < history.values.size() && i < static_cast<size_t>(kSymbolHistoryLimit); ++i) {
    const CString& text = history.values[i].second;
    if (kept.size() < static_cast<size_t>(kSymbolHistoryLimit) && !Trim(text.str()).empty() &&
        std::find(kept.begin(), kept.end(), text) == kept.end())
      kept.push_back(text);
  }
  std::vector<CString> before;
  for (const auto& [name, text] : history.values) before.push_back(text);
  // Compares the texts over the whole history: choosing the symbol that already leads a tidy list
  // leaves the registry untouched, while blanks, repeats or surplus values cause a rewrite.
  if (kept != before) History::Rewrite(kSymbolHistorySection, kept);
  CXTPControlComboBox::OnExecute();
}

// ---- address combo ----

void CQNWebBrowserCombo::OnDropDown() { FillFromHistory(this, kUrlHistorySection); }

void CQNWebBrowserCombo::OnExecute() {
  const std::string url = Trim(GetEditText());
  if (url.empty()) return;
  const History history = History::Read(kUrlHistorySection);
  // An exact comparison: an address differing in letter case counts as new, and a known one keeps
  // its place instead of moving to the end.
  const bool known = std::any_of(history.values.begin(), history.values.end(),
                                 [&url](const auto& value) { return value.second.str() == url; });
  if (!known) {
    CString name;
    // The next name is the number of values, which is free while the names run 0, 1, ... without a
    // gap. If "0" was deleted from three values, the count is 2 and "2" is taken, so the rewrite
    // below renumbers them.
    name.Format("%d", static_cast<int>(history.values.size()));
    const bool taken = std::any_of(history.values.begin(), history.values.end(),
                                   [&name](const auto& value) { return value.first.CompareNoCase(name) == 0; });
    if (history.values.size() < static_cast<size_t>(kUrlHistoryLimit) && !taken) {
      CXTPRegistryManager().WriteProfileString(kUrlHistorySection, name, url.c_str());
    } else {
      // Full (or the next name is taken): keep the most recent ones, the
      // new address last, renamed in order.
      std::vector<CString> texts;
      for (const auto& [n, text] : history.values) texts.push_back(text);
      texts.emplace_back(url);
      if (texts.size() > static_cast<size_t>(kUrlHistoryLimit))
        texts.erase(texts.begin(), texts.end() - kUrlHistoryLimit);
      History::Rewrite(kUrlHistorySection, texts);
    }
  }
  CXTPControlComboBox::OnExecute();
}

// ---- indicator-template pop-up ----

BOOL CQNCtrlIndiTemplatePopup::OnSetPopup(BOOL popup) {
  if (popup) {
    auto* main = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    auto* child = main ? DYNAMIC_DOWNCAST(CQNChildFrm, main->MDIGetActive()) : nullptr;
    // A missing main frame, child or screen skips the filling, and the pop-up still goes on to the
    // base class. The screen fills it before that call, so the entries are there when it opens.
    if (CQNBaseDlg* screen = child ? child->GetScreen() : nullptr) screen->GetPopupMenu(this, 0);
  }
  return CXTPControlPopup::OnSetPopup(popup);
}

CXTPControl* CQNCtrlIndiTemplatePopup::Clone(BOOL recursive) const {
  auto* copy = new CQNCtrlIndiTemplatePopup;
  copy->Copy(this, recursive);
  return copy;
}

// ---- the factory ----

BOOL CQNResourceManager::CreateControl(XTP_COMMANDBARS_CREATECONTROL* cc) {
  if (!cc) return FALSE;
  switch (cc->nID) {
    case kIndicatorTemplates: {
      auto* popup = new CQNCtrlIndiTemplatePopup;
      popup->SetFlags(xtpFlagManualUpdate);
      cc->pControl = popup;
      return TRUE;
    }
    case kIntervalCombo: {
      auto* box = new CQNChartPeriodCombo;
      box->SetDropDownListStyle(TRUE);
      box->SetWidth(135);
      box->FillIntervals();
      box->SetCurSel(0);
      cc->pControl = box;
      return TRUE;
    }
    case kSymbolCombo: {
      auto* box = new CQNChartSymbolCombo;
      box->SetDropDownListStyle(FALSE);
      box->SetWidth(100);
      box->SetDropDownItemCount(kSymbolHistoryLimit);
      box->FillSymbols();
      cc->pControl = box;
      return TRUE;
    }
    case kSymbolLabel: {
      auto* label = new CXTPControlStatic;
      label->SetCaption(FGetIdMsg("MCTT_DAT_SYMBOL"));
      cc->pControl = label;
      return TRUE;
    }
    case kPriceCombo: {
      auto* box = new CXTPControlComboBox;
      box->SetDropDownListStyle(FALSE);
      // With manual update the command bars' update pass leaves the box alone, so it stays
      // disabled as set below until other code enables it.
      box->SetFlags(xtpFlagManualUpdate);
      box->SetWidth(80);
      for (UINT id : kPriceTexts) {
        CString text;
        platform::mfc::FindString(kQNResourceModule, id, text);
        box->AddString(text.str());
      }
      box->SetEnabled(FALSE);
      cc->pControl = box;
      return TRUE;
    }
    case kUrlCombo: {
      auto* box = new CQNWebBrowserCombo;
      box->SetWidth(300);
      box->SetDropDownListStyle(TRUE);
      cc->pControl = box;
      return TRUE;
    }
    case kAddressLabel: {
      CString text;
      platform::mfc::FindString(kQNResourceModule, kAddressText, text);
      auto* label = new CXTPControlStatic;
      label->SetCaption(text.str());
      cc->pControl = label;
      return TRUE;
    }
    default:
      return FALSE;
  }
}
