/*
 * Declares a tabbed dialog whose pages keep no result of their own: they write each change
 * straight into shared globals, and the dialog passes these on when OK is pressed. The caller sets
 * the row range and loads a cell first, then runs the dialog, which creates the pages on its tab
 * control. All pages draw on the same preview grid, so a page repaints it when it is shown. After
 * OK the caller reads the result column and the save flag from the dialog's public fields. Cancel
 * sends nothing to the board.
 */
#pragma once
// The cell settings dialog (template 2020) and its tab pages: general
// (2021), alert (2022), style (2023) and the indicator's variables (2024).
// The pages edit the module-wide working copy g_workCell in place and
// mirror it on the dialog's one-column preview; OK has the page try the
// parameters, then sends "REFRESH_CELL" with the copies' addresses.
#include <vector>

#include "PageSetDlg.h"

extern QuoteCellInfo g_workCell;
extern int g_saveParamsAsDefault;

class CQuoteDlg;

// Edits the cell's text and back colours. A picked colour turns the cell's own colours on, and the
// default button makes it follow the page's list again.
class CCellSetGeneralPage : public CDialog {
 public:
  CCellSetGeneralPage(CSpreadSheet* preview, CWnd* parent);
  ~CCellSetGeneralPage() override;
  BOOL OnInitDialog() override;
  // Empty in each page, so that Enter or Escape inside a page does not end that page through
  // CDialog and leave the tab blank.
  void OnOK() override {}
  void OnCancel() override {}
  void RefreshPreview();
  // The page's colour list entry the cell follows without its own colours.
  static void DefaultColors(int* text, int* back);

  static constexpr UINT kTemplate = 2021;
  static constexpr int kCaption = 23380, kTextColour = 23034, kBackColour = 23035, kDefault = 23036;

  // The colours on show. They may be the page's defaults, in which case g_workCell is not written
  // until the user picks a colour or presses the default button.
  int m_textColor = 0, m_backColor = 0;

 protected:
  LRESULT OnColourChanged(WPARAM colour, LPARAM id);
  void OnDefault();
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  CSpreadSheet* m_preview;
  CButton* m_pickers[2];  // owned: the board's own colour buttons
};

// Edits the rise and fall levels, colours and sounds of the cell's alert. Preview row 1 shows the
// rise and row 2 the fall.
class CCellSetAlertPage : public CDialog {
 public:
  CCellSetAlertPage(CSpreadSheet* preview, CWnd* parent);
  ~CCellSetAlertPage() override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void RefreshPreview();
  void OnAlertOff();
  void OnAlertOn();

  static constexpr UINT kTemplate = 2022;
  static constexpr int kOn = 23047, kOff = 23046, kSendMail = 21105, kUpLevel = 23042, kDownLevel = 23044,
                       kUpText = 23043, kUpBack = 23035, kDownText = 23045, kDownBack = 23036, kUpAlarm = 23049,
                       kDownAlarm = 23050, kUpWave = 23048, kDownWave = 23051, kUpFind = 23037, kDownFind = 23038;

 protected:
  void OnUpLevel();
  void OnDownLevel();
  void OnUpAlarm();
  void OnDownAlarm();
  void OnSendMail();
  // FindWave gets the field by reference and writes the chosen path straight into the working
  // cell.
  void OnUpFind() { FindWave(kUpWave, g_workCell.alert.upWaveFile); }
  void OnDownFind() { FindWave(kDownWave, g_workCell.alert.downWaveFile); }
  LRESULT OnColourChanged(WPARAM colour, LPARAM id);
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  // The edit id and the field must belong to the same side, rise or fall.
  void FindWave(int edit, CString& file);
  void Enable(std::initializer_list<int> ids, BOOL on);
  int Check(int id) { return static_cast<CButton*>(GetDlgItem(id))->GetCheck(); }
  CString LevelText(double level) const;
  CSpreadSheet* m_preview;
  CButton* m_pickers[4];  // owned colour buttons: rise text, rise back, fall text, fall back
  // False while OnInitDialog fills the edits, so that their change notifications are not taken for
  // typing.
  bool m_ready = false;
};

// Picks the cell type and its format. The controls on show depend on the type, and the dialog's
// preview is set to the same type.
class CCellSetStylePage : public CDialog {
 public:
  CCellSetStylePage(CSpreadSheet* preview, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTypeChange();
  void RefreshPreview();

  static constexpr UINT kTemplate = 2023;
  static constexpr int kTypes = 23041, kAlign = 23040, kDecimals = 23038, kDecimalsSpin = 23039,
                       kUseSeparator = 21021, kSeparator = 23042, kUseCurrency = 21022, kCurrency = 23044,
                       kFormat = 23043, kMark = 23045, kDecimalsLabel = 21024, kFormatLabel = 21023,
                       kMarkLabel = 21026, kAlignLabel = 21025;
  static constexpr UINT kRangeMessage = 35034;
  // Cell type codes of the type list's entries, in list order.
  static constexpr int kTypeCodes[6] = {13, 5, 14, 12, 0, 6};

 protected:
  void OnAlign();
  void OnFormat();
  void OnDecimalsTyped();
  void OnDecimalsStep(NMHDR* header, LRESULT* result);
  void OnUseSeparator();
  void OnUseCurrency();
  // The three one-character fields share one handler, which is given the edit and the field it
  // feeds.
  void OnSeparator() { OneCharacter(kSeparator, g_workCell.separator); }
  void OnCurrency() { OneCharacter(kCurrency, g_workCell.currency); }
  void OnMark() { OneCharacter(kMark, g_workCell.dateTimeMark); }
  void OnSeparatorFocus() { SelectAll(kSeparator); }
  void OnCurrencyFocus() { SelectAll(kCurrency); }
  void OnMarkFocus() { SelectAll(kMark); }
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void OneCharacter(int edit, CString& field);
  void SelectAll(int edit);
  void ShowRangeMessage();
  CSpreadSheet* m_preview;
  bool m_ready = false;
};

// Lists the indicator's parameters of the first suitable row as name and value pairs. The edits
// stay in m_grid until the dialog's OnOK reads them.
class CCellSetVariablePage : public CDialog {
 public:
  CCellSetVariablePage(CSpreadSheet* preview, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void ShowParamError(const CString& error);

  static constexpr UINT kTemplate = 2024;
  static constexpr int kGrid = 21095, kGridPlace = 21098, kSaveDefault = 21096, kEveryTick = 278;

  // Index from 0 of the row whose parameters are listed, or -1 if no row in the range has the
  // cell's key. OnOK tries parameters only when this is set.
  int m_chosenRow = -1;
  // Filled in by CreatePages before the page is created; the end is not included.
  int m_firstRow = 0, m_endRow = 0;
  CSpreadSheet m_grid;

 protected:
  // Only raises the flag. The board's parameters are not written here.
  void OnSaveDefault() { g_saveParamsAsDefault = 1; }
  DECLARE_MESSAGE_MAP()

 private:
  CSpreadSheet* m_preview;
};

class CCellSetDlg : public CDialog {
  DECLARE_DYNAMIC(CCellSetDlg)

 public:
  explicit CCellSetDlg(CQuoteDlg* owner);
  ~CCellSetDlg() override;
  int LoadCell(int row, int column, const QuotePageInfo& page);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL CreatePages();
  void ShowSelectedPage();
  void LayoutPages();
  void SaveRecentTab();

  static constexpr UINT kTemplate = 2020;
  static constexpr int kTab = 23027, kPreview = 106, kPreviewPlace = 21100, kOkButton = 21010,
                       kCancelButton = 21011, kHelp = 35101;

  // May be null; OnOK tests it before each use.
  CQuoteDlg* m_owner;
  // The resource module to return to, set by the caller before DoModal. Null leaves the module as
  // it is.
  HINSTANCE m_prevResources = nullptr;
  int m_firstRow = 0, m_endRow = 0;
  // Index from 0 of the column that holds the cell's key, set at OK; -1 means nothing to apply.
  int m_resultColumn = -1;
  int m_saveAsDefault = 0;
  CTabCtrl m_tab;
  CSpreadSheet m_preview;
  CDialog* m_pages[4] = {nullptr, nullptr, nullptr, nullptr};

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void OnSize(UINT type, int cx, int cy);
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  // The cast relies on CreatePages putting the variable page at index 3. Gives null until that
  // page is made.
  CCellSetVariablePage* Variables() const { return static_cast<CCellSetVariablePage*>(m_pages[3]); }
  void SelectTab(int index);
};
