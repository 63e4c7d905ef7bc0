#pragma once
// The customisation sheet of the command bars: a modal dialog with a tab
// per page (toolbars, commands, keyboard, options). While it runs the
// command bars are in customise mode (commandbars.h): their controls do
// not execute and the drop-down placeholders show themselves.
//
// The sheet, its pages and the new-toolbar dialog are dialogs of the
// window-class layer made from the toolkit's own templates and texts (its
// resource module, Japanese); callers derive from the pages to change what
// a button or the list does. Every page is a child dialog of the sheet's
// tab control; the sheet shows the page of the selected tab.
#include <memory>

#include <QObject>
#include <string>
#include <vector>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/menu.h"
#include "platform/toolkit/commandbars.h"

namespace platform::toolkit {

// The toolkit's resource module: the templates and the string table.
const char* ToolkitModule();
// A text of the toolkit's string table (Shift-JIS); empty when it has none.
std::string ToolkitString(UINT id);

}  // namespace platform::toolkit

// Texts of the toolkit's string table.
constexpr UINT XTP_IDS_CUSTOMIZE = 9160;          // the sheet's caption
constexpr UINT XTP_IDS_PAGE_TOOLBARS = 9161;      // tab titles
constexpr UINT XTP_IDS_PAGE_COMMANDS = 9162;
constexpr UINT XTP_IDS_PAGE_OPTIONS = 9163;
constexpr UINT XTP_IDS_PAGE_KEYBOARD = 9164;
constexpr UINT XTP_IDS_NEWTOOLBAR_CAPTION = 9165;
constexpr UINT XTP_IDS_RENAMETOOLBAR_CAPTION = 9166;
constexpr UINT XTP_IDS_CUSTOM_BAR = 9167;         // "%d": the name a new toolbar is offered
constexpr UINT XTP_IDS_CONFIRM_DELETE = 9168;     // "%s": the toolbar's title
constexpr UINT XTP_IDS_ALL_COMMANDS = 9169;
constexpr UINT XTP_IDS_CONFIRM_KEYBOARD = 9175;

// Templates and their control ids.
constexpr UINT XTP_IDD_CUSTOMIZE_SHEET = 9001;
constexpr UINT XTP_IDD_PAGE_TOOLBARS = 9002;
constexpr UINT XTP_IDD_PAGE_COMMANDS = 9003;
constexpr UINT XTP_IDD_PAGE_OPTIONS = 9004;
constexpr UINT XTP_IDD_PAGE_KEYBOARD = 9005;
constexpr UINT XTP_IDD_NEWTOOLBAR = 9006;
constexpr UINT XTP_IDC_SHEET_TABS = 9101;
constexpr UINT XTP_IDC_SHEET_HELP = 9102;
constexpr UINT XTP_IDC_LIST_TOOLBARS = 9110;
constexpr UINT XTP_IDC_BUTTON_NEW = 9111;
constexpr UINT XTP_IDC_BUTTON_RENAME = 9112;
constexpr UINT XTP_IDC_BUTTON_DELETE = 9113;
constexpr UINT XTP_IDC_BUTTON_RESET = 9114;
constexpr UINT XTP_IDC_LIST_CATEGORIES = 9120;
constexpr UINT XTP_IDC_LIST_COMMANDS = 9121;
constexpr UINT XTP_IDC_CHECK_SCREENTIPS = 9131;
constexpr UINT XTP_IDC_CHECK_LARGEICONS = 9132;
constexpr UINT XTP_IDC_COMBO_CATEGORY = 9140;
constexpr UINT XTP_IDC_LIST_KEYCOMMANDS = 9141;
constexpr UINT XTP_IDC_LIST_KEYS = 9142;
constexpr UINT XTP_IDC_BUTTON_RESETALL = 109;
constexpr UINT XTP_IDC_EDIT_TOOLBARNAME = 9150;

// A dialog made from the toolkit's templates: the toolkit's resource module
// is current while the template is read; everything after (initialisation
// and the handlers) runs with the caller's module.
class CXTPToolkitDialog : public CDialog {
  DECLARE_DYNAMIC(CXTPToolkitDialog)

 public:
  explicit CXTPToolkitDialog(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
  INT_PTR DoModal() override;
  BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
  using CDialog::Create;

 protected:
  void PreInitDialog() override;

 private:
  const char* callerModule_ = nullptr;
  bool restore_ = false;
};

class CXTPCustomizeSheet;

// A page of the sheet.
class CXTPPropertyPage : public CXTPToolkitDialog {
  DECLARE_DYNAMIC(CXTPPropertyPage)

 public:
  CXTPPropertyPage(UINT templateId, UINT captionId);
  // The tab's title.
  const std::string& GetCaption() const { return caption_; }
  CXTPCustomizeSheet* GetSheet() const { return sheet_; }
  CXTPCommandBars* GetCommandBars() const;
  // The page is shown (its tab was selected, or the sheet opened on it).
  virtual void OnSetActive() {}

 private:
  friend class CXTPCustomizeSheet;
  std::string caption_;
  CXTPCustomizeSheet* sheet_ = nullptr;
};

// A command of a category: its id and the text it is listed with.
struct XTPCustomizeCommand {
  int id = 0;
  std::string caption;
};
struct XTPCustomizeCategory {
  std::string title;
  std::vector<XTPCustomizeCommand> commands;
};

// A page that lists commands by category (the commands and keyboard pages).
class CXTPCustomizeCategoryPage : public CXTPPropertyPage {
  DECLARE_DYNAMIC(CXTPCustomizeCategoryPage)

 public:
  using CXTPPropertyPage::CXTPPropertyPage;
  // A category of the menu's commands (those of its pop-ups too) under
  // the title; FALSE (nothing added) for a null menu.
  BOOL AddCategory(const char* title, CMenu* menu);
  // A category of the controls' commands.
  BOOL AddCategory(const char* title, const CXTPControls* controls);
  // The category of every command of the categories before it, each once,
  // in the order of their captions; the title is the toolkit's text 9169
  // when none is given.
  void InsertAllCommandsCategory(const char* title = nullptr);
  const std::vector<XTPCustomizeCategory>& Categories() const { return categories_; }

 protected:
  // The titles into the box (a list or combo box); the index of the
  // category to show: the one shown before, while it exists.
  template <typename Box>
  int FillTitles(Box& box) const;
  // The commands of the category into the list, each with its id as data.
  void FillCommands(CListBox& list, int index) const;

  std::vector<XTPCustomizeCategory> categories_;
};

// Lists the toolbars with a check for the visible ones; New, Rename,
// Delete and Reset act on the selected one.
class CXTPCustomizeToolbarsPage : public CXTPPropertyPage {
  DECLARE_DYNAMIC(CXTPCustomizeToolbarsPage)

 public:
  CXTPCustomizeToolbarsPage();
  CListCtrl& List() { return list_; }
  // The toolbar of the list's selection (null when none).
  CXTPToolBar* GetSelectedToolbar() const;
  // Fills the list (when the page opens and after every change): each
  // toolbar the page lists with its title, its index as item data and a
  // check when visible; the selection and the top row are kept.
  virtual void RefreshToolbarsList();
  // Whether the list shows the toolbar: by default every customisable one.
  virtual BOOL IsToolbarListed(const CXTPToolBar* bar) const { return bar->IsCustomizable(); }
  // Shows or hides the toolbar as its check asks.
  virtual void ShowToolbar(CXTPToolBar* bar, BOOL show);
  // The check of the list's item was changed by the user: a toolbar that
  // can be closed (not the menu bar) shows or hides as the check says;
  // any other gets its check again. Then the list is refreshed.
  virtual void OnToolbarCheckChanged(int item);
  // New: the new-toolbar dialog; on OK a toolbar of the user with the name
  // and id it chose joins the bars.
  virtual void OnNewToolbar();
  // Rename: a toolbar of the user gets a new name from the dialog.
  virtual void OnRenameToolbar();
  // Delete: a toolbar of the user is removed after the question 9168.
  virtual void OnDeleteToolbar();
  // Reset: a built-in toolbar gets its original controls back.
  virtual void OnResetToolbar();
  // Rename and Delete serve toolbars of the user, Reset built-in ones.
  void UpdateButtons();
  void OnSetActive() override { RefreshToolbarsList(); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  LRESULT OnDeferredCheck(WPARAM item, LPARAM);
  DECLARE_MESSAGE_MAP()

  CListCtrl list_;
  bool filling_ = false;

 private:
  void OnNewCommand() { OnNewToolbar(); }
  void OnRenameCommand() { OnRenameToolbar(); }
  void OnDeleteCommand() { OnDeleteToolbar(); }
  void OnResetCommand() { OnResetToolbar(); }
};

// Categories on the left, their commands on the right; a press on a
// command starts its drag onto the bars (CXTPCommandBars::BeginCustomizeDrag).
class CXTPCustomizeCommandsPage : public CXTPCustomizeCategoryPage {
  DECLARE_DYNAMIC(CXTPCustomizeCommandsPage)

 public:
  CXTPCustomizeCommandsPage();
  CListBox& CategoryList() { return categoryList_; }
  CListBox& CommandList() { return commandList_; }
  // Shows the category's commands.
  void SelectCategory(int index);
  void OnSetActive() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnCategoryChange();
  DECLARE_MESSAGE_MAP()

  CListBox categoryList_;
  CListBox commandList_;
  std::unique_ptr<QObject> pressWatch_;
};

// The keys of the frame's accelerator table by command: a category, its
// commands and the keys of the selected command; Reset All (109) asks the
// question 9175 and puts the frame's table of its resource in place.
class CXTPCustomizeKeyboardPage : public CXTPCustomizeCategoryPage {
  DECLARE_DYNAMIC(CXTPCustomizeKeyboardPage)

 public:
  CXTPCustomizeKeyboardPage();
  CComboBox& CategoryBox() { return categoryBox_; }
  CListBox& CommandList() { return commandList_; }
  CListBox& KeyList() { return keyList_; }
  // The frame that receives the bars' commands (null when it is none).
  CFrameWnd* GetFrame() const;
  void SelectCategory(int index);
  void OnSetActive() override;
  virtual void OnResetAll();
  // Re-reads the keys of the selected command and enables the controls.
  void RefreshKeys();
  // The text of an accelerator's key ("Ctrl+Shift+F5").
  static std::string KeyText(const ACCEL& accel);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnCategoryChange();
  void OnCommandChange() { RefreshKeys(); }
  void OnResetAllCommand() { OnResetAll(); }
  DECLARE_MESSAGE_MAP()

  CComboBox categoryBox_;
  CListBox commandList_;
  CListBox keyList_;
};

// The options of the command bars as check boxes, applied as clicked: tool
// tips on toolbar buttons and icons of twice their size.
class CXTPCustomizeOptionsPage : public CXTPPropertyPage {
  DECLARE_DYNAMIC(CXTPCustomizeOptionsPage)

 public:
  CXTPCustomizeOptionsPage();
  void OnSetActive() override;

 protected:
  void OnOptionClicked(UINT id);
  DECLARE_MESSAGE_MAP()
};

// The name of a new toolbar (or the new name of one), and for a new one
// the first free id from XTP_ID_CUSTOM_TOOLBAR on.
constexpr UINT XTP_ID_CUSTOM_TOOLBAR = 0xE900;

class CXTPNewToolbarDlg : public CXTPToolkitDialog {
  DECLARE_DYNAMIC(CXTPNewToolbarDlg)

 public:
  // With a toolbar: renames it (its title is offered).
  explicit CXTPNewToolbarDlg(CXTPCommandBars* bars, CWnd* parent = nullptr, CXTPToolBar* renamed = nullptr);
  CString m_strToolbar;
  UINT m_nNewID = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // An empty name keeps the dialog open.
  void OnOK() override;

 private:
  CXTPCommandBars* bars_;
  CXTPToolBar* renamed_;
};

class CXTPCustomizeSheet : public CXTPToolkitDialog {
  DECLARE_DYNAMIC(CXTPCustomizeSheet)

 public:
  // Made with the toolkit's toolbars, commands and ... pages; the sheet
  // owns these (the pages added by the caller stay the caller's).
  explicit CXTPCustomizeSheet(CXTPCommandBars* bars, CWnd* parent = nullptr);
  ~CXTPCustomizeSheet() override;

  CXTPCommandBars* GetCommandBars() const { return bars_; }
  void AddPage(CXTPPropertyPage* page);
  void RemovePage(CXTPPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CXTPPropertyPage* GetPage(int index) const;
  CXTPPropertyPage* GetActivePage() const { return GetPage(active_); }
  // Shows the page (selects its tab); FALSE for an index out of range.
  BOOL SetActivePage(int index);
  // The first page of the kind among the sheet's pages (null when none).
  CXTPCustomizeToolbarsPage* GetToolbarsPage() const;
  CXTPCustomizeCommandsPage* GetCommandsPage() const;
  // The pages the sheet made itself (RemovePage leaves them owned).
  CXTPCustomizeToolbarsPage* GetOwnToolbarsPage() const { return ownToolbars_.get(); }
  CXTPCustomizeCommandsPage* GetOwnCommandsPage() const { return ownCommands_.get(); }
  CTabCtrl& Tabs() { return tabs_; }
  // The Help button (shown by default).
  void ShowHelpButton(BOOL show) { showHelp_ = show; }
  BOOL HelpButtonShown() const { return showHelp_; }
  // F1 in the sheet, or its Help button.
  virtual void OnHelp() {}
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnTabChange(NMHDR*, LRESULT* result);
  void OnHelpCommand() { OnHelp(); }
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPage(int index);
  CXTPCommandBars* bars_;
  std::unique_ptr<CXTPCustomizeToolbarsPage> ownToolbars_;
  std::unique_ptr<CXTPCustomizeCommandsPage> ownCommands_;
  std::vector<CXTPPropertyPage*> pages_;
  CTabCtrl tabs_;
  int active_ = 0;
  BOOL showHelp_ = TRUE;
};
