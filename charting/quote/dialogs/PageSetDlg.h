#pragma once
// The page settings dialog (template 2010) and its tab pages: general
// (2011), font (2012), colour (2013), grid lines (2014) and sort (2015).
// The pages edit the module-wide working copies g_workPageSet/g_workRows
// in place and mirror each change on the dialog's preview grid; OK posts
// "REFRESH_PAGE" with the copies' addresses to the board page.
#include <vector>

#include "QuoteModel.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/fontface.h"

// Working copies shared by the board's settings dialogs; they outlive the
// dialogs so that the addresses a posted message carries stay valid.
extern QuotePageInfo g_workPageSet;
extern std::vector<QuoteRowInfo> g_workRows;

// Makes a grid of a settings dialog over its placeholder control, with
// the board's Japanese font.
void CreatePreviewGrid(CWnd* dialog, CSpreadSheet& preview, int placeId, int id, LONG cols, LONG rows);
// The page settings preview: the sample quotes, the RSI columns from
// `rsiColumn` on.
void CreateSettingsPreview(CWnd* dialog, CSpreadSheet& preview, int placeId, int id, LONG rsiColumn);

// Font or colours of one block of a grid (a page or a preview), in block mode.
void SetGridBlockFont(CSpreadSheet& grid, const QuoteFontInfo& font, LONG col, LONG row, LONG col2, LONG row2);
void SetGridBlockColours(CSpreadSheet& grid, const QuoteColorInfo& colours, LONG col, LONG row, LONG col2,
                            LONG row2);

// The tab pages of a settings dialog: the selected one shown, all placed
// inside the tab control, the remembered tab (a quote.dat key) read and
// written, the pages destroyed and deleted.
void ShowTabPage(CTabCtrl& tab, CDialog* const* pages, int count);
void LayoutTabPages(CTabCtrl& tab, CDialog* const* pages, int count);
int RecentTab(const char* key, int tabs);
void SaveRecentTab(const char* key, CTabCtrl& tab);
void DeleteTabPages(CDialog** pages, int count);

// Border index and style of the grid lines a page's settings ask for: the
// rule the board page and the preview share.
void QuoteGridBorder(const QuotePageInfo& page, SHORT* index, LONG* style);

class CPageSetGeneralPage : public CDialog {
 public:
  CPageSetGeneralPage(CSpreadSheet* preview, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  static constexpr UINT kTemplate = 2011;
  static constexpr int kName = 23380, kHighlight = 23374, kSeconds = 23375, kSecondsSpin = 23379,
                       kFrozen = 23377, kFrozenSpin = 23378, kBlankRow = 23373, kRowNumbers = 23385;

 protected:
  void OnNameChanged();
  void OnSecondsChanged();
  void OnFrozenChanged();
  void OnHighlight();
  void OnBlankRow();
  void OnRowNumbers();
  DECLARE_MESSAGE_MAP()

 private:
  int Check(int id) { return static_cast<CButton*>(GetDlgItem(id))->GetCheck(); }
  CSpreadSheet* m_preview;
  bool m_ready = false;
};

class CPageSetFontPage : public CDialog {
 public:
  CPageSetFontPage(CSpreadSheet* preview, CWnd* parent);
  ~CPageSetFontPage() override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  // Takes over what is typed into the three boxes when it names an item.
  void CommitTypedText();
  void ShowEntry();
  void RefreshPreview();

  static constexpr UINT kTemplate = 2012;
  static constexpr int kEntries = 17209, kFace = 803, kStyle = 806, kSize = 807, kStrikeOut = 17198,
                       kUnderline = 17199, kDefault = 23031;

 protected:
  void OnEntryChange() { ShowEntry(); }
  void OnFaceChange();
  void OnSizeChange();
  void OnStyleChange();
  void OnStrikeOut();
  void OnUnderline();
  void OnDefault();
  DECLARE_MESSAGE_MAP()

 private:
  QuoteFontInfo* Selected();
  CComboBox& Combo(int id) { return *static_cast<CComboBox*>(GetDlgItem(id)); }
  static void ApplyStyle(QuoteFontInfo& font, int style);
  CSpreadSheet* m_preview;
  CComboBox* m_fontBox;  // owned: the board's own font name box
  CStoredFontFace m_storedFace;  // of the entry shown
};

class CPageSetColorPage : public CDialog {
 public:
  CPageSetColorPage(CSpreadSheet* preview, CWnd* parent);
  ~CPageSetColorPage() override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void ShowEntry();
  void RefreshPreview();

  static constexpr UINT kTemplate = 2013;
  static constexpr int kEntries = 23028, kTextColour = 23034, kBackColour = 23035, kBackLabel = 21051,
                       kDefault = 23036;
  static constexpr UINT kColourChanged = WM_USER + 1001;
  static constexpr UINT_PTR kFlashTimer = 10000;

  COLORREF m_textColor = 0, m_backColor = 0;
  int m_flashRow = -1;

 protected:
  void OnEntryChange() { ShowEntry(); }
  void OnDefault();
  LRESULT OnColourChanged(WPARAM colour, LPARAM id);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  QuoteColorInfo* Selected();
  void ShowColours();
  CSpreadSheet* m_preview;
  CButton* m_pickers[2];  // owned: the board's colour buttons for text and background
};

class CPageSetGridPage : public CDialog {
 public:
  CPageSetGridPage(CSpreadSheet* preview, CWnd* parent);
  ~CPageSetGridPage() override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void ApplyGridLines();

  static constexpr UINT kTemplate = 2014;
  static constexpr int kHorizontal = 23382, kVertical = 23372, kLineType = 23384, kFine = 23373,
                       kColour = 23038;
  static constexpr UINT kColourChanged = WM_USER + 1001;

 protected:
  void OnLineType();
  void OnHorizontal();
  void OnVertical();
  void OnFine();
  LRESULT OnColourChanged(WPARAM colour, LPARAM id);
  DECLARE_MESSAGE_MAP()

 private:
  int Check(int id) { return static_cast<CButton*>(GetDlgItem(id))->GetCheck(); }
  CSpreadSheet* m_preview;
  CComboBox* m_lineTypes;  // owned: the board's line-style list
  CButton* m_colour;       // owned: the board's colour button
};

// Lets go of a control object a page subclassed and deletes it.
void DeleteQuoteControl(CWnd* control);

class CPageSetSortPage : public CDialog {
 public:
  CPageSetSortPage(CSpreadSheet* preview, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void FillKeyLists();
  void OnKeyChange(int n);
  void OnDirection(int n);
  void OnKeepSorted();

  static constexpr UINT kTemplate = 2015;
  static constexpr int kKey1 = 17156, kDirection1 = 17160, kKeepSorted = 23388, kInterval = 23389,
                       kIntervalSpin = 23390;
  CComboBox& KeyList(int n) { return *static_cast<CComboBox*>(GetDlgItem(kKey1 + n - 1)); }
  CButton& DirectionButton(int n) { return *static_cast<CButton*>(GetDlgItem(kDirection1 + n - 1)); }
  bool ShowsUp(int n) const { return m_up[n - 1]; }

 protected:
  void OnKey1() { OnKeyChange(1); }
  void OnKey2() { OnKeyChange(2); }
  void OnKey3() { OnKeyChange(3); }
  void OnKey4() { OnKeyChange(4); }
  void OnDirection1() { OnDirection(1); }
  void OnDirection2() { OnDirection(2); }
  void OnDirection3() { OnDirection(3); }
  void OnDirection4() { OnDirection(4); }
  void OnIntervalChanged();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CString> ColumnTexts() const;
  CString ShownText(int n);
  void ShowDirection(int n, bool up);
  void EnableKey(int n, BOOL on);
  CSpreadSheet* m_preview;
  CString m_indicatorKind;
  bool m_up[4] = {true, true, true, true};
  bool m_ready = false;
};

class CPageSetDlg : public CDialog {
  DECLARE_DYNAMIC(CPageSetDlg)

 public:
  explicit CPageSetDlg(CWnd* parent);
  ~CPageSetDlg() override;
  BOOL SetWorkData(const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL CreateTabs();
  void ShowSelectedPage();
  void LayoutPages();
  void SaveRecentPage();

  static constexpr UINT kTemplate = 2010;
  static constexpr int kTab = 23027, kPreview = 106, kPreviewPlace = 21100, kOkButton = 21031,
                       kCancelButton = 21032;

  CTabCtrl m_tab;
  CSpreadSheet m_preview;
  CDialog* m_pages[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  HINSTANCE m_prevResources = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_caption;
  CWnd* m_parent;
};
