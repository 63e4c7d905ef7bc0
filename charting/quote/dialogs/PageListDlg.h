#pragma once
// The page name dialog (2004): a name for a page, refused when empty or
// already taken; and the page list dialog (2008): the saved pages, one to
// open or save under, with deleting and renaming of saved pages. Saved
// pages are reached through the page store under the kind "PAGE".
#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

class CNewPortfolioDlg : public CDialog {
  DECLARE_DYNAMIC(CNewPortfolioDlg)

 public:
  explicit CNewPortfolioDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // OK and Enter: the typed name without trailing blanks, when it is not
  // empty and not one of the existing names.
  void OnOK() override;
  void OnNewpageBnOk();

  static constexpr UINT kTemplate = 2004;
  static constexpr int kLabel = 21060, kName = 21010, kOkButton = 21029, kCancelButton = 21030;

  CString m_caption;
  CString m_name;
  CStringArray m_existing;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CPageListDlg : public CDialog {
  DECLARE_DYNAMIC(CPageListDlg)

 public:
  // `save` non-zero: the OK button reads as saving, else as opening.
  explicit CPageListDlg(int save, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDelete();
  void OnRename();

  static constexpr UINT kTemplate = 2008;
  static constexpr int kLabel = 35102, kList = 1012, kDelete = 7810, kRename = 7867, kHelp = 35100;

  int m_mode = 0;
  CString m_name;
  CListCtrl m_list;
  HINSTANCE m_prevResources = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnListDblClk(NMHDR* header, LRESULT* result);
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  int Selected() const;
  // The selected entry's text without trailing blanks; empty without one.
  CString SelectedName() const;
};

// The names of the saved pages of a kind ("PAGE", "TEMPLATE") in a list of
// one column headed by a blank, as wide as the list less 20 pixels, the
// first name selected; returns the names in the order the store gave them.
CStringArray FillStoredNames(CListCtrl& list, const CString& kind, int format);
