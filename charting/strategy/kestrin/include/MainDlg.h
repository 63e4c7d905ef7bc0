#pragma once
// The strategy wizard screen: the tool bar, the signal selection page and
// the settings host stacked from top to bottom, and the strategy document
// they work on.
#include <memory>

#include "KestrinLocal.h"
#include "QNBaseDlg.h"
#include "StrategySections.h"

class CStrategyBarDlg;
class CStrategyDlg;
class CSignalSettingDlg;

class KESTRIN_LOCAL CMainDlg : public CQNBaseDlg {
  DECLARE_DYNAMIC(CMainDlg)
 public:
  enum { IDD = 21000 };
  explicit CMainDlg(CWnd* parent);
  ~CMainDlg() override;

  BOOL OnInitDialog() override;
  BOOL DestroyWindow() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL DoHelp_() override;

  // The current strategy name; the tool bar runs New first when there is none.
  void GetStrategyName(CString& name);
  LRESULT OnResetSignalSetting(WPARAM, LPARAM);
  void OnClose();
  void OnDestroy();

  CStrategyBarDlg* ToolBar() { return m_pBar.get(); }
  CStrategyDlg* SelectionPage() { return m_pPage.get(); }
  CSignalSettingDlg* SettingsHost() { return m_pSettings.get(); }
  StrategySections& Document() { return m_document; }

 protected:
  void DoDataExchange(CDataExchange*) override {}
  DECLARE_MESSAGE_MAP()

 private:
  void CreatePages();

  std::unique_ptr<CStrategyBarDlg> m_pBar;
  std::unique_ptr<CStrategyDlg> m_pPage;
  std::unique_ptr<CSignalSettingDlg> m_pSettings;
  StrategySections m_document;
};

// The screen that DlgDllLoad made last, or none.
KESTRIN_LOCAL CMainDlg*& CurrentWizardScreen();
