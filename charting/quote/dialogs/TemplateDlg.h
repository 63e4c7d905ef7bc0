#pragma once
// The template dialogs of a board page: save the page as a template (2006),
// pick a template to apply with a preview, renaming and deleting templates
// (2007), and the new name of a template (2009). Templates live in the page
// store under the kind "TEMPLATE".
#include <vector>

#include "QuoteModel.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

// False, after the message that lists the refused characters, when the
// name holds one of them.
bool CheckTemplateName(const CString& name);

class CTemplateSaveDlg : public CDialog {
  DECLARE_DYNAMIC(CTemplateSaveDlg)

 public:
  explicit CTemplateSaveDlg(CWnd* parent = nullptr);
  BOOL SetWorkData(const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void FillList();
  BOOL SaveTemplate();

  static constexpr UINT kTemplate = 2006;
  static constexpr int kName = 24000, kList = 21019, kDefault = 24002, kOkButton = 21017, kCancelButton = 21018,
                       kHelp = 1020;

  CListCtrl m_list;
  HINSTANCE m_prevResources = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnListClick(NMHDR* header, LRESULT* result);
  void OnListDblClk(NMHDR* header, LRESULT* result);
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  QuotePageInfo m_page;
  std::vector<QuoteRowInfo> m_rows;
};

class CTemplateApplyDlg : public CDialog {
  DECLARE_DYNAMIC(CTemplateApplyDlg)

 public:
  explicit CTemplateApplyDlg(CWnd* parent = nullptr);
  BOOL SetWorkData(const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows);
  CString GetResult(const CString& key) const;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void FillList();
  BOOL LoadCurrent();
  void ApplyPreview(int first, int last);
  void OnRename();
  void OnDelete();

  static constexpr UINT kTemplate = 2007;
  static constexpr int kList = 1012, kRename = 7867, kDelete = 7810, kPreview = 106, kPreviewPlace = 21101,
                       kOkButton = 21008, kCancelButton = 21009, kHelp = 35100;

  CListCtrl m_list;
  CSpreadSheet m_preview;
  CString m_current;
  HINSTANCE m_prevResources = nullptr;
  QuotePageInfo m_page;
  std::vector<QuoteRowInfo> m_rows;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnListClick(NMHDR* header, LRESULT* result);
  void OnListDblClk(NMHDR* header, LRESULT* result);
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  int SelectedRow() const;
  CMapStringToString m_result;
};

class CTemplateRenameDlg : public CDialog {
 public:
  explicit CTemplateRenameDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  static constexpr UINT kTemplate = 2009;
  static constexpr int kOldName = 7882, kNewName = 7883, kOkButton = 7886, kHelp = 21020;

  CString m_oldName;
  CString m_newName;

 protected:
  void OnHelp();
  DECLARE_MESSAGE_MAP()
};
