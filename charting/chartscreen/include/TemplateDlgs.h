#pragma once
// The indicator-template dialogs: the template manager (add templates to a
// chart, or delete, rename and copy them; both set the default template),
// the name dialog it opens, and the dialog that saves a chart's indicators
// and strategy signals as a template.
#include <vector>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

namespace qcchart {

// "%s\user\chart\inditemplate\%s.pit" of the home folder and the name.
CString UserTemplatePath(const CString& name);
// The user's template files ("*.pit" of that folder): titles and paths in
// the order the folder lists them.
struct TemplateFile {
  CString title;
  CString path;
};
std::vector<TemplateFile> UserTemplateFiles(size_t limit = static_cast<size_t>(-1));
// A name the user typed that can stand as a file title: not empty, no
// folder separators, no drive colon, no "..", no characters file names
// cannot hold, no leading or trailing dot or blank.
bool IsUsableTemplateName(const CString& name);
// "%04d/%02d/%02d %02d:%02d:%02d" of a file's last write (empty when it
// cannot be read) and of now, local time.
CString FileTimeText(const CString& path);
CString NowText();
// Two columns of a report list: the first `firstPart` of the client width
// (less a scroll bar), the second the rest; headings by message key.
void InsertFractionColumns(CListCtrl& list, const char* first, double firstPart, const char* second);
// The type text of an item of a template ("lsi": a signal).
CString ItemTypeText(const CString& clsCode);
// Appends the user's templates to a list (title, time) and, when given, a
// combo box (title).
void AppendUserTemplates(CListCtrl& list, CComboBox* box);

}  // namespace qcchart

class CTemplateNameDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1135;
  explicit CTemplateNameDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strCaption;
  CString m_strName;
  CString m_strMemo;
  CString m_strInitialName;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTemplateManagerDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1134;
  explicit CTemplateManagerDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  // 1: add templates to the chart; 0: manage them.
  BOOL m_bAddMode = TRUE;
  // Add mode, after IDOK: the chosen templates' paths in list order.
  std::vector<CString> m_astrChosenFiles;
  CComboBox m_comboDefault;
  CListCtrl m_listContents;
  CListCtrl m_listTemplates;
  CString m_strMemo;

  void FillLists();
  void ShowSelectedContents();
  void OnDelete();
  void OnRename();
  void OnCopy();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnTemplateClick(NMHDR*, LRESULT* result);
  void OnTemplateChanged(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  int FirstSelected() const;
  // Asks for a new name (rename and copy) until it is free; FALSE when
  // cancelled. `memoRead` is the memo the template had.
  BOOL AskNewName(UINT captionButton, int row, CString& newName, CString& newMemo, CString& memoRead);
};

class CSaveTemplateDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1132;
  explicit CSaveTemplateDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CListCtrl m_listContents;
  CListCtrl m_listExisting;
  CString m_strName;
  CString m_strMemo;
  BOOL m_bAddAuto = FALSE;

  void UpdateOkButton();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnNameChange();
  void OnContentsChanged(NMHDR*, LRESULT* result);
  void OnExistingChanged(NMHDR*, LRESULT* result);
  void OnContentsClick(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
