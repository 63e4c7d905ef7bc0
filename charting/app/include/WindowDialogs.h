#pragma once
// The new-window dialog (the screens of the group list to pick one from)
// and the window list (the MDI children to activate, close, minimise, tile
// or cascade).
#include "QNMenuConfig.h"
#include "QNShellWidgets.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CMDIFrameWnd;

class CQNNewWindowDlg : public CDialog, public CQNNewWindowList {
 public:
  static constexpr UINT IDD = 217;
  explicit CQNNewWindowDlg(CWnd* parent = nullptr);

  // The code OK chose; empty when no row was selected.
  const CString& ChosenCode() const { return m_strCode; }
  CQNSortListCtrl& List() { return m_list; }
  CImageList& LargeImages() { return m_largeImages; }
  CImageList& SmallImages() { return m_smallImages; }

  int InsertRow(int row, const CString& label, int image) override;
  void SetRowData(int row, DWORD_PTR data) override;
  void SetRowText(int row, int column, const CString& text) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnListClick(NMHDR*, LRESULT* result);
  void OnListDoubleClick(NMHDR*, LRESULT* result);
  void OnLargeIcons() { SetView(LVS_ICON); }
  void OnListView() { SetView(LVS_LIST); }
  void OnDetails() { SetView(LVS_REPORT); }
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  void SetView(DWORD view);
  CStatic m_label;
  CButton m_btnHelp;
  CButton m_btnOK;
  CButton m_btnLarge, m_btnList, m_btnDetails;
  CBitmap m_faces[3];
  CQNSortListCtrl m_list;
  CImageList m_largeImages;
  CImageList m_smallImages;
  CString m_strCode;
};

class CQNWindowList : public CDialog {
 public:
  static constexpr UINT IDD = 211;
  explicit CQNWindowList(CMDIFrameWnd* frame);
  ~CQNWindowList() override;
  CListBox& List() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSelChange() { UpdateButtons(); }
  void OnActivate();
  void OnCloseWindows();
  void OnCascade() { Arrange(WM_MDICASCADE, 0); }
  void OnTileHorizontal() { Arrange(WM_MDITILE, 1); }
  void OnTileVertical() { Arrange(WM_MDITILE, 0); }
  void OnMinimize();
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  void SelectActive();
  void UpdateButtons();
  void Arrange(UINT message, WPARAM how);
  HWND ActiveChild() const;
  CListBox m_list;
  CMDIFrameWnd* m_pFrame;
  HWND m_hWndClient = nullptr;
  // The distances the anchors keep: the list's right and bottom edges and
  // each button's offset from the right edge, taken at the start.
  CSize m_listMargin;
  int m_buttonRight[7] = {};
  bool m_anchored = false;
};
