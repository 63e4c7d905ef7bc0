#pragma once
// The run-time dialogs of the property module: a dialog made from a
// template in memory and sized in character cells of its font (CNoRCDlg),
// the property dialog with its inner windows, selector, OK, Cancel and
// "Default save" (CDynamicDlg), and the inner window that shows its pages
// as tabs (CInnerWnd).
#include <memory>
#include <vector>

#include "KVPPage.h"
#include "platform/mfc/dialog.h"

class KVP_EXPORT CNoRCDlg : public CDialog {
 public:
  explicit CNoRCDlg(CWnd* parent);
  ~CNoRCDlg() override;

  virtual CWnd* GetParentWnd() { return m_pParent; }
  virtual void CalcDlgPos();
  // The chart's font at height 12, else the stock GUI font.
  virtual void SetDlgFont(CFont* font);
  virtual CFont* GetDlgFont() { return m_pDlgFont; }

  void SetTitle(const CString& title) { m_strTitle = title; }
  void SetDlgRect(double left, double top, double right, double bottom);
  int IsOK() const { return m_bOK; }
  CSize GetTextSize(const CString& text);
  CSize GetDlgCell() const { return m_szCell; }
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bModeless = 0;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()

  CWnd* m_pParent;
  CString m_strTitle;
  CFont* m_pDlgFont = nullptr;
  uint16_t m_nPointSize = 0;
  uint8_t m_bOwnsFont = 0;
  DWORD m_dwTemplateStyle = 0x10C80040;
  DWORD m_dwTemplateExStyle = 1;
  uint16_t m_nItems = 0, m_nX = 0, m_nY = 0, m_nCX = 0, m_nCY = 0;
  double m_dRect[4] = {0, 0, 0, 0};
  CSize m_szCell{0, 0};
  int m_bOK = 0;
};

struct _ST_TABINFO {
  std::unique_ptr<CPropWnd> page;
  CString title;
  int pageId = -1;
};

class KVP_EXPORT CInnerWnd : public CStatic {
 public:
  CInnerWnd() = default;
  ~CInnerWnd() override;

  virtual void SetAlwaysTab(int on) { m_bAlwaysTab = on; }
  virtual void SetInitPage(int pageId) { m_nInitPage = pageId; }
  virtual void SetFont(CFont* font) { m_pFont = font; }
  using CWnd::SetFont;
  virtual void SetTitle(const CString& title) { m_strTitle = title; }
  virtual CString GetTitle() { return m_strTitle; }
  virtual void SetOwnerValue(intptr_t value) { m_nOwnerValue = value; }
  virtual intptr_t GetOwnerValue() { return m_nOwnerValue; }
  virtual void SetCharSize(CSize size) { m_szCell = size; }

  // The inner window owns `page` from here on.
  void AddPage(CPropWnd* page, const CString& title, int pageId);
  CPropWnd* FindPage(int pageId);
  void CommitPages();
  CTabCtrl* GetTabCtrl() { return m_pTab.get(); }
  int GetCurTab() const { return m_nCurTab; }
  int GetPageCount() const { return static_cast<int>(m_arrTab.size()); }
  CPropWnd* GetPage(int index);

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void CreatePages();
  void ShowTab(int index, bool show);
  DECLARE_MESSAGE_MAP()

  CString m_strTitle;
  std::unique_ptr<CTabCtrl> m_pTab;
  CFont* m_pFont = nullptr;
  CSize m_szCell{0, 0};
  std::vector<std::unique_ptr<_ST_TABINFO>> m_arrTab;
  int m_nCurTab = 0;
  intptr_t m_nOwnerValue = 0;  // the edited object's address
  int m_nInitPage = -1;
  int m_bAlwaysTab = 1;
};

class KVP_EXPORT CDynamicDlg : public CNoRCDlg {
 public:
  enum { kTab = 16, kOK = 17, kCancel = 18, kSelector = 19, kSaveDefault = 20, kFirstInner = 0x10000, kFirstPage = 32 };

  explicit CDynamicDlg(CWnd* parent);
  ~CDynamicDlg() override;

  virtual int* GetSaveDefault() { return &m_bSaveDefault; }
  void AddInnerWnd(CInnerWnd* inner);
  CInnerWnd* GetInnerWnd(int index);
  CPropWnd* FindPage(int pageId);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange*) override {}

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnSelector();
  void OnSaveDefault();
  void OnOKButton() { OnOK(); }
  void OnCancelButton() { OnCancel(); }
  void CreateInnerWnds();
  void CreateButtons();
  void CreateSaveCheck();
  // The inner windows from `top` down to the button row, and the buttons.
  void PlaceChildren(int top, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  int m_bSaveDefault = 0;
  std::unique_ptr<CButton> m_pOK, m_pCancel, m_pSaveDefault;
  std::vector<std::unique_ptr<CInnerWnd>> m_arrInner;
  std::unique_ptr<CComboBox> m_pSelector;
  CInnerWnd* m_pShown = nullptr;
};
