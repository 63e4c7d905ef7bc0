#pragma once
// CSelectSymbolDlg: the currency-pair picker. Other screens create it by
// library name, run it modally and read "CODE", "NAME" and
// "PARAM_CODES_MULTISELECTED" back. Behind the visible pair and side lists
// it runs the general master picker (group combo, search, symbol list,
// contract list), whose controls stay hidden but are filled and read.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MasterQueries.h"
#include "PaneSplitter.h"
#include "QNBaseDlg.h"
#include "QNDlgControls.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"

namespace QN2 {
class QnPortWin;
}

// The pure rules of the picker, shared by the screen and its tests.
namespace selectsymbol {
// Side letter of the side list's index: 0 "S", 1 "B", any other "M".
char SideLetter(int index);
// The splitter's start position for a splitter window of height h.
int SplitterStart(int storedPos, int storedHeight, int h);
// The stored window height as read: above 720 is held as 520.
int HeldWindowHeight(int value);
// 0 when first <= today <= last and all three are non-zero, else 1.
int Unavailable(long today, long last, long first);
// The contract code of a delivery month for the format option.
using screens::ContractCode;
}  // namespace selectsymbol

class CSelectSymbolDlg : public CQNBaseDlg {
 public:
  enum {
    IDD = 1075,
    IDC_GROUP = 22003,
    IDC_SEARCH = 22004,
    IDC_SYMBOLS = 22005,
    IDC_CONTRACTS = 22006,
    IDC_RUN = 22007,
    IDC_BY_CODE = 22010,
    IDC_BY_NAME = 22011,
    IDC_SELECT_ALL = 22012,
    IDC_SELECT_NONE = 22013,
    IDC_GRP_COMMODITY = 22014,
    IDC_GRP_EXCHANGE = 22015,
    IDC_GRP_CATEGORY = 22016,
    IDC_GROUP_CAPTION = 22017,
    IDC_FMT_MONTH = 22018,
    IDC_FMT_ORDINAL = 22019,
    IDC_PLACEHOLDER = 22020,
    IDC_PAIRS = 22021,
    IDC_SIDES = 22023,
    IDS_MATURITY = 22025,
    IDS_ALL = 22027,
    IDC_SPLITTER = 22028,
    IDS_CHOOSE = 22029,
  };
  explicit CSelectSymbolDlg(CWnd* parent = nullptr);
  ~CSelectSymbolDlg() override;

  // Opening steps and operations of the screen.
  void LoadSettings();
  void CreateSplitter();
  void InitLists();
  void RefreshSymbols();
  void OnSearch();
  void OnGroupSelChange();
  void OnGroupRadio();
  void OnFormatRadio();
  void OnSymbolChanged(NMHDR* header, LRESULT* result);
  void OnSelectAll();
  void OnSelectNone();
  void OnDblClkSymbol(NMHDR* header, LRESULT* result);
  void OnDblClkContract(NMHDR* header, LRESULT* result);
  void OnDestroy();
  void OnGetMinMaxInfo(MINMAXINFO* info);

  // The master-database lists.
  void LoadExchanges();
  void FillGroupCombo();
  void QuerySymbols(const CString& group, const CString& search);
  void ShowContracts(BOOL forced);
  int IsUnavailableToday(const std::string& code, const std::string& last, const std::string& first);
  std::string CmTypeOfName(const std::string& name) const;
  std::string ExchangeCodeOfName(const std::string& name) const;
  static bool IsHiddenTradeType(const std::string& tradeType) { return tradeType == "4"; }

  CString m_strSection;
  CString m_PairCodes[100];
  CStatic m_wndPlaceholder;
  CComboBox m_wndGroup;
  CSortListCtrl m_wndSymbols;
  CSortListCtrl m_wndContracts;
  CString m_strSearch;
  int m_nSearchOption = 0;
  int m_nGroupOption = 0;
  int m_nFormatOption = 0;
  CComboBox m_wndPairs;
  CComboBox m_wndSides;
  int m_bInitialised = 0;
  CString m_strRefcode;
  CString m_strContractPreselect;
  CString m_strSymbolPreselect;
  std::unique_ptr<QN2::QnPortWin> m_pPort;
  std::map<std::string, std::string> m_ExchangeNames;
  std::list<std::string> m_ExchangeOrder;
  std::map<std::string, std::vector<std::string>> m_SymbolRows;
  std::map<std::string, std::string> m_CmTypeCodes;
  CPaneSplitter m_wndSplitter;
  CString m_strSettingsFile;
  int m_nWindowHeight = -1;
  CRect m_rcInitial;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnWindowPosChanged(WINDOWPOS* pos);
  DECLARE_MESSAGE_MAP()

 private:
  CString Setting(const char* key, bool* present = nullptr) const;
  void WriteSetting(const char* key, const CString& value) const;
};

// Text of this library's string table.
CString LoadText(UINT id);
