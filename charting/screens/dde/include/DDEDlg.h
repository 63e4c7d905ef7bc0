#pragma once
// CDDEDlg: the DDE link screen. The user lists symbols (code and name) and
// marks quote items; "新規ファイル" writes a workbook with one DDE link per
// symbol and marked item and opens it, "ファイルを開く" opens a workbook.
// Exit only hides the screen, with its grids as they are.
#include <vector>

#include "QNBaseDlg.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/controls.h"

class CDDEDlg : public CQNBaseDlg {
 public:
  enum {
    IDD = 2050,
    IDC_CODE = 23037,
    IDC_ADD = 1038,
    IDC_SEARCH = 1035,
    IDC_SYMBOLS = 23038,
    IDC_UP = 1016,
    IDC_DOWN = 1037,
    IDC_DELETE = 1015,
    IDC_FAVORITES = 23045,
    IDC_HORIZONTAL = 23032,
    IDC_VERTICAL = 23033,
    IDC_ITEMS = 23031,
    IDC_WITH_NAMES = 23034,
    IDC_NEW_FILE = 1034,
    IDC_OPEN_FILE = 1020,
    IDC_EXIT = 1036,
  };
  // The selection mark of an item, Shift-JIS "○" (the grid holds text, so
  // the mark must be a character of the code page).
  static constexpr const char* kMark = "\x81\x9B";

  explicit CDDEDlg(CWnd* parent = nullptr);

  void OnAddCode();
  void OnSearchCode();
  void OnFavoriteList();
  void OnDeleteCode();
  void OnMoveUp();
  void OnMoveDown();
  void OnNewFile();
  void OnOpenFile();
  void OnChangeCodeEdit();
  void OnItemGridClick(LONG col, LONG row);
  // The valid codes of the symbol grid and the marked items, as the
  // workbook takes them.
  std::vector<CString> SymbolCodes();
  std::vector<CString> MarkedItems();
  // Where "新規ファイル" writes its workbook: a new file each time, in the
  // user's private temporary folder.
  static CString NewWorkbookPath();

  CSpreadSheet m_gridItems;
  CSpreadSheet m_gridSymbols;
  CString m_strTitle;
  CStringArray m_arrExportedSymbols;
  CStringArray m_arrItems;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL IsNeedSymbolLinkButton_() override { return FALSE; }
  BOOL DoHelp_() override { return FALSE; }
  BOOL UsePrintService() override { return FALSE; }
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void AddSymbolRows(const std::vector<CString>& codes);
};
