// The picker's master-database lists: exchange names, the group combo, the
// symbol query that fills the symbol, pair and side lists, and the contract
// list of the selected symbol. Every statement binds its values; each
// operation opens the master, reads its rows and closes it again.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "QN2Error.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "SelectSymbolDlg.h"
#include "SqliteDb.h"
#include "platform/mfc/app.h"
#include "platform/profile.h"

namespace selectsymbol {

// Dates are plain yyyymmdd numbers, so numeric order is calendar order and both ends count as
// available: with last 20150320, today 20150320 gives 0 and 20150321 gives 1.
int Unavailable(long today, long last, long first) {
  return (today != 0 && last != 0 && first != 0 && first <= today && today <= last) ? 0 : 1;
}

}  // namespace selectsymbol

namespace {

using screens::MasterRows;
using screens::TrimRight;

// The length test comes first so that an entry shorter than the prefix never matches. An empty
// prefix matches every entry.
bool StartsWithNoCase(const CString& entry, const CString& prefix) {
  return entry.GetLength() >= prefix.GetLength() &&
         strncasecmp(entry.GetString(), prefix.GetString(), static_cast<size_t>(prefix.GetLength())) == 0;
}

// The first entry of the combo that begins with the text (case ignored).
int FindPrefix(const CComboBox& combo, const CString& text) {
  // Because this is a prefix match, the result is the first entry that begins with the text, not
  // necessarily one equal to it.
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString entry;
    combo.GetLBText(i, entry);
    if (StartsWithNoCase(entry, text)) return i;
  }
  return -1;
}

}  // namespace

// Fills a code-to-name map for lookups and, separately, a list of names, because the map iterates
// by code and would lose the DisplyNumber order that the group combo shows. It has to run before
// FillGroupCombo uses group option 1. Rows whose useraccessflag is NULL drop out along with 'N',
// since the SQL comparison is then not true.
void CSelectSymbolDlg::LoadExchanges() {
  const auto rows = MasterRows(
      "select distinct exchangecode, NameJP from exchange where useraccessflag != 'N' order by DisplyNumber", {});
  m_ExchangeNames.clear();
  m_ExchangeOrder.clear();
  for (const auto& row : rows) {
    if (row.size() < 2 || row[0].empty() || row[1].empty()) continue;
    m_ExchangeNames[row[0]] = row[1];
    m_ExchangeOrder.push_back(row[1]);
  }
}

// Reads the map that FillGroupCombo builds for group option 0. A name that is not a commodity
// type, such as the "all" entry, gives an empty string, which QuerySymbols takes as no condition.
std::string CSelectSymbolDlg::CmTypeOfName(const std::string& name) const {
  const auto found = m_CmTypeCodes.find(name);
  return found == m_CmTypeCodes.end() ? std::string() : found->second;
}

// Searches the map by value. If two exchanges share a name, the lower code wins, since the map is
// ordered by code.
std::string CSelectSymbolDlg::ExchangeCodeOfName(const std::string& name) const {
  for (const auto& [code, japanese] : m_ExchangeNames)
    if (japanese == name) return code;
  return {};
}

// Rebuilds the combo for the current group option, restores the entry saved under that option's
// own key, copies the caption from the matching radio button and then refreshes the symbols.
void CSelectSymbolDlg::FillGroupCombo() {
  m_wndGroup.ResetContent();
  UINT captionId = 0;
  const CString all = LoadText(IDS_ALL);
  switch (m_nGroupOption) {
    case 0: {
      m_wndGroup.AddString(all);
      for (const auto& row : MasterRows("select cmtype, NameJP from cmtype", {})) {
        if (row.size() < 2) continue;
        m_wndGroup.AddString(row[1].c_str());
        m_CmTypeCodes[row[1]] = row[0];
      }
      captionId = IDC_GRP_COMMODITY;
      break;
    }
    case 1:
      m_wndGroup.AddString(all);
      for (const auto& name : m_ExchangeOrder) m_wndGroup.AddString(name.c_str());
      captionId = IDC_GRP_EXCHANGE;
      break;
    case 2:
      m_wndGroup.AddString(all);
      for (const auto& row : MasterRows("select distinct categorycode1, categorycode2 from refcode", {})) {
        if (row.size() < 2) continue;
        CString entry;
        entry.Format("%s-%s", row[0].c_str(), row[1].c_str());
        m_wndGroup.AddString(entry);
      }
      captionId = IDC_GRP_CATEGORY;
      break;
    default:
      // Leaving here keeps an option outside 0 to 2 from indexing kKeys below; the combo stays
      // empty and the symbols are not refreshed.
      return;
  }
  static const char* const kKeys[] = {"GRPTYPE_COMMODITY", "GRPTYPE_EXCHANGE", "GRPTYPE_CATEGORY"};
  char saved[1024] = {};
  GetPrivateProfileStringA(m_strSection, kKeys[m_nGroupOption], "", saved, sizeof saved, m_strSettingsFile);
  // A missing key reads as an empty string, and it or a saved text that no longer matches falls
  // back to entry 0, the "all" entry.
  int selected = saved[0] ? FindPrefix(m_wndGroup, saved) : -1;
  m_wndGroup.SetCurSel(selected < 0 ? 0 : selected);
  CString caption;
  if (CWnd* radio = GetDlgItem(captionId)) radio->GetWindowText(caption);
  SetDlgItemText(IDC_GROUP_CAPTION, caption);
  RefreshSymbols();
}

// Builds one statement from the optional group and search conditions, then refills the symbol list
// and m_SymbolRows. The pair list is only added to here, not emptied. Each "?" must be appended
// together with its value, because values are bound in order.
void CSelectSymbolDlg::QuerySymbols(const CString& group, const CString& search) {
  m_SymbolRows.clear();
  std::string sql =
      "select a.Refcode, a.NameJP, a.ExchangeCode, a.CommodityType, a.TradeType, a.ContDataFlag, a.OVSymbolCode "
      "from refcode a join exchange b on a.exchangecode = b.exchangecode where b.useraccessflag != 'N'";
  std::vector<std::string> values;
  if (!group.IsEmpty()) {
    const std::string text = group.GetString();
    if (m_nGroupOption == 0) {
      // The "all" entry has no code, so the empty result leaves the query unrestricted; the
      // exchange branch works the same way.
      const std::string code = CmTypeOfName(text);
      if (!code.empty()) sql += " and a.CommodityType = ?", values.push_back(code);
    } else if (m_nGroupOption == 1) {
      const std::string code = ExchangeCodeOfName(text);
      if (!code.empty()) sql += " and a.ExchangeCode = ?", values.push_back(code);
    } else if (m_nGroupOption == 2 && group != LoadText(IDS_ALL)) {
      sql += " and a.categorycode1 = ?", values.push_back(text);
    }
  }
  if (!search.IsEmpty()) {
    // The text may stand anywhere in the column: "JPYB" becomes "%JPYB%" and finds EURJPYB. Option
    // 0 searches codes, any other value searches names.
    sql += m_nSearchOption == 0 ? " and a.OVSymbolCode like ?" : " and a.NameJP like ?";
    values.push_back("%" + std::string(search.GetString()) + "%");
  }
  sql += " order by a.DisplyNumber";
  const auto rows = MasterRows(sql, values);

  m_wndSymbols.DeleteAllItems();
  int remembered = -1;
  for (const auto& row : rows) {
    if (row.size() < 7 || IsHiddenTradeType(row[4])) continue;
    // Codes may be padded with blanks. The trimmed form goes into both the list and the
    // m_SymbolRows key, so that ShowContracts can find the row again.
    const std::string code = TrimRight(row[6]);
    const std::string name = TrimRight(row[1]);
    const int index = m_wndSymbols.InsertItem(m_wndSymbols.GetItemCount(), code.c_str());
    m_wndSymbols.SetItemText(index, 1, name.c_str());
    // The trade type is kept as item data because ShowContracts needs it, with the code, to
    // rebuild the row's key.
    m_wndSymbols.SetItemData(index, static_cast<DWORD_PTR>(atoi(row[4].c_str())));
    // The preselection is used once: emptying it on the first match stops later queries from
    // jumping back to that symbol. Without a match it waits for the next query.
    if (!m_strSymbolPreselect.IsEmpty() && m_strSymbolPreselect == code.c_str()) {
      remembered = index;
      m_strSymbolPreselect.Empty();
    }
    // Cuts the two-character side suffix, so "EUR/JPY_S" and "EUR/JPY_B" both give "EUR/JPY" and
    // the second adds no entry.
    const std::string pair = name.size() >= 2 ? name.substr(0, name.size() - 2) : std::string();
    if (FindPrefix(m_wndPairs, pair.c_str()) < 0) {
      // The stored code is that of the pair's first symbol without its last character: EURJPYS is
      // kept as EURJPY.
      const int entry = m_wndPairs.AddString(pair.c_str());
      // More than 100 pairs are kept in the list; only the first 100 have a code.
      if (entry >= 0 && entry < 100) m_PairCodes[entry] = code.empty() ? "" : code.substr(0, code.size() - 1).c_str();
    }
    // The key is trade type plus trimmed code, for example "1EURJPYS", so equal codes of different
    // trade types stay apart.
    m_SymbolRows[row[4] + code] = row;
  }
  // Filled once, so a new search keeps the chosen side. The order must match SideLetter: ask is 0
  // (S), bid 1 (B), mid 2 (M).
  if (m_wndSides.GetCount() == 0) {
    for (const char* key : {"MCTT_ASK", "MCTT_BID", "MCTT_MID"}) m_wndSides.AddString(FGetIdMsg(key).c_str());
  }
  if (m_wndSymbols.GetItemCount() > 0) {
    const int row = remembered < 0 ? 0 : remembered;
    m_wndSymbols.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_wndSymbols.EnsureVisible(row, FALSE);
  }
  // Also called when no symbol was found, which empties the contract list.
  ShowContracts(FALSE);
}

// Turns the port's current time for the symbol into a local yyyymmdd number. Without a port the
// time is 0, a date around the start of 1970, so present-day contracts count as unavailable; if
// the conversion fails, today stays 0 with the same result.
int CSelectSymbolDlg::IsUnavailableToday(const std::string& code, const std::string& last, const std::string& first) {
  const time_t when = m_pPort ? static_cast<time_t>(m_pPort->GetSymbolCurrDate(code.c_str())) : 0;
  struct tm local = {};
  long today = 0;
  if (localtime_r(&when, &local)) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    today = atol(text);
  }
  return selectsymbol::Unavailable(today, atol(last.c_str()), atol(first.c_str()));
}

void CSelectSymbolDlg::ShowContracts(BOOL forced) {
  const int selected = m_wndSymbols.GetNextItem(-1, LVNI_SELECTED);
  if (selected < 0) {
    m_wndContracts.DeleteAllItems();
    // Forgetting the refcode makes the next selection load its contracts, even if it is the symbol
    // shown before.
    m_strRefcode.Empty();
    return;
  }
  CString key;
  // Must give the same text as the key in QuerySymbols: trade type 1 and EURJPYS make "1EURJPYS".
  key.Format("%d%s", static_cast<int>(m_wndSymbols.GetItemData(selected)), m_wndSymbols.GetItemText(selected, 0).GetString());
  const auto found = m_SymbolRows.find(key.GetString());
  if (found == m_SymbolRows.end()) return;
  const std::vector<std::string> symbol = found->second;
  if (symbol[0].empty()) {
    m_wndContracts.DeleteAllItems();
    m_strRefcode.Empty();
    return;
  }
  // Skips the queries when this symbol is already listed. A change of m_nFormatOption alone leaves
  // the refcode equal, so it shows only through a forced call.
  if (!forced && m_strRefcode == symbol[0].c_str()) return;
  m_strRefcode = symbol[0].c_str();
  const std::string root = TrimRight(symbol[6]);
  const std::string name = m_wndSymbols.GetItemText(selected, 1).GetString();

  m_wndContracts.DeleteAllItems();
  const auto months =
      MasterRows("select refcode, deliverymonth, LastSessionDate, FirstSessionDate from delmonth where refcode = ?",
                 {symbol[0]});
  int chosen = -1;
  const auto append = [&](const std::string& code, const std::string& text, const std::string& maturity) {
    const int index = m_wndContracts.InsertItem(m_wndContracts.GetItemCount(), code.c_str());
    m_wndContracts.SetItemText(index, 1, text.c_str());
    if (!maturity.empty()) m_wndContracts.SetItemText(index, 2, maturity.c_str());
    if (m_strContractPreselect == code.c_str()) chosen = index;
  };
  // Any ContDataFlag other than "0" puts the bare root code ahead of the delivery months.
  if (symbol[5] != "0") append(root, name, "");
  const auto attribute = MasterRows(
      "select b.DataAttributeFlag from refcode a join exchange b on a.exchangecode = b.exchangecode "
      "where a.Refcode = ? and b.useraccessflag != 'N'",
      {symbol[0]});
  const std::string flag = attribute.empty() || attribute[0].empty() ? std::string() : attribute[0][0];
  // This flag lifts the limit of twelve ordinary months applied below.
  const bool unlimited = flag == "E" || flag == "e";
  // n numbers every accepted row for the ordinal codes, special months included; m counts only the
  // ordinary months listed. n also advances for months dropped by the limit, so a special month
  // after 14 ordinary ones is number 15 even though 12 are shown.
  int n = 0;
  int m = 0;
  for (const auto& row : months) {
    if (row.size() < 4) continue;
    const std::string& month = row[1];
    // Guarantees that the two month digits exist for the substr below.
    if (month.size() < 6) continue;
    const bool tvl = month == "900001";
    const bool toi = month == "900002";
    // The two special months skip the session-date check, as their dates may be empty.
    if (!tvl && !toi && IsUnavailableToday(root, row[2], row[3])) continue;
    const int number = atoi(month.substr(4, 2).c_str());
    if (number < 1 || number > 12) continue;
    ++n;
    std::string code = selectsymbol::ContractCode(root, month, m_nFormatOption, n);
    // The suffixes replace the month code only in format 0; in format 1 the special months keep
    // their ordinal code, such as "ABC:1".
    if (tvl && m_nFormatOption == 0) code = root + "TVL";
    if (toi && m_nFormatOption == 0) code = root + "TOI";
    if (!tvl && !toi && m >= 12 && !unlimited) continue;
    std::string text;
    if (tvl) {
      text = name + " " + FGetIdMsg("MCTT_SYMBOL_TVL");
    } else if (toi) {
      text = name + " " + FGetIdMsg("MCTT_SYMBOL_TOI");
    } else {
      text = name + " " + month;
      ++m;
    }
    append(code, text, row[2]);
  }
  if (m_wndContracts.GetItemCount() > 0) {
    const int row = chosen < 0 ? 0 : chosen;
    m_wndContracts.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_wndContracts.EnsureVisible(row, FALSE);
  }
  UpdateData(FALSE);
}
