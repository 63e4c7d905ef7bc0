#pragma once
// The dialogs of a strategy exchange: the two-list picker both share, the
// export dialog (modal), the import dialog (modeless; it posts
// WM_QN_IMPORT_DONE to the main window) and the same-name question the
// import run asks.
#include <string>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

// The import dialog's end: wParam 1 import the chosen strategies, 2 close.
constexpr UINT WM_QN_IMPORT_DONE = 0x2072;

// Available strategies on the left, chosen ones on the right; items are
// known by their name (column 1) and class text (column 0).
class CStrategyListDialog : public CDialog {
 public:
  CStrategyListDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

  void MoveSelected();
  void MoveSelectedBack();
  void MoveAll();
  void AddListItem(CListCtrl* list, const CString& name, const CString& classText, const CString& date);
  bool FindListItem(CListCtrl* list, const CString& name, const CString& classText) const;
  void SelectListItem(CListCtrl* list, int index);

  CListCtrl* GetLeftList() const { return m_pLeft; }
  CListCtrl* GetRightList() const { return m_pRight; }

 protected:
  static constexpr int kStrategyImage = 2;
  // Full-row selection, the image list of bitmap 144 and the three columns,
  // the first headed by prefix and the class title.
  void SetUpLists(const char* classPrefix);
  // Moves the selected items of one list to the other.
  void MoveSelection(CListCtrl* from, CListCtrl* to);
  // An item at position (or at the end), with its image and three texts.
  int InsertListItem(CListCtrl* list, int position, const CString& name, const CString& classText,
                     const CString& date);
  // OK's checks, in order: automatic ordering off, a choice, a file. A
  // refusal has said why; the dialog stays open.
  bool CheckChoice(const CString& path, const char* noChoiceKey, const char* noFileKey);
  void HandChoiceOver(const CString& path);

  CListCtrl* m_pLeft = nullptr;
  CListCtrl* m_pRight = nullptr;
  CImageList m_images;
};

class CStrategyExportDlg : public CStrategyListDialog {
 public:
  static constexpr UINT IDD = 165;
  explicit CStrategyExportDlg(CWnd* parent = nullptr);
  const CString& GetTargetPath() const { return m_strTarget; }
  bool IsOverwrite() const { return m_bOverwrite != 0; }
  // The store's strategies not chosen yet.
  void FillAvailableList();
  void OnBrowse();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnMoveSelected() { MoveSelected(); }
  void OnMoveAll() { MoveAll(); }
  void OnMoveBack() { MoveSelectedBack(); }
  void OnResetLists();
  void OnLeftDoubleClick(NMHDR*, LRESULT* result);
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  CListCtrl m_listLeft;
  CListCtrl m_listRight;
  CString m_strTarget;
  unsigned char m_bOverwrite = 0;
};

class CStrategyImportDlg : public CStrategyListDialog {
 public:
  static constexpr UINT IDD = 169;
  explicit CStrategyImportDlg(const CString& path, CWnd* parent = nullptr);
  const CString& GetPath() const { return m_strPath; }
  // Opens the file and lists its strategies.
  void RefreshFromFile();
  void LoadFileList(const std::string& condition);
  void OnBrowse();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;
  void OnMoveSelected() { MoveSelected(); }
  void OnMoveAll() { MoveAll(); }
  void OnMoveBack() { MoveSelectedBack(); }
  void OnReload();
  void OnPathChange();
  void OnLeftDoubleClick(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableLists(BOOL enable);
  CListCtrl m_listLeft;
  CListCtrl m_listRight;
  CString m_strPath;
};

// "A strategy of this name exists": yes, yes to all, no, no to all or
// Cancel. After DoModal, IDOK with the answer in the two members.
class CImportSameNameDlg : public CDialog {
 public:
  static constexpr UINT IDD = 170;
  CImportSameNameDlg(const std::string& name, const std::string& classText, CWnd* parent = nullptr);
  const CString& GetQuestion() const { return m_strQuestion; }

  int m_nOverwrite = 0;
  int m_nAll = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Enter answers the default button, "no".
  void OnOK() override { Answer(0, 0); }
  void OnYes() { Answer(1, 0); }
  void OnYesToAll() { Answer(1, 1); }
  void OnNo() { Answer(0, 0); }
  void OnNoToAll() { Answer(0, 1); }
  DECLARE_MESSAGE_MAP()

 private:
  void Answer(int overwrite, int all);
  CString m_strName;
  CString m_strClass;
  CString m_strQuestion;
};
