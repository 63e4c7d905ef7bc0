#include "SignalSettingDlg.h"

#include <exception>

#include "QNLog.h"
#include "platform/mfc/app.h"

// ---- input grid

BOOL CSignalInputGrid::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id);
}

void CSignalInputGrid::Clear() {
  for (Row& row : m_rows) {
    if (row.label && row.label->m_hWnd) row.label->DestroyWindow();
    if (row.edit && row.edit->m_hWnd) row.edit->DestroyWindow();
  }
  m_rows.clear();
  if (m_category && m_category->m_hWnd) m_category->DestroyWindow();
  m_category.reset();
  m_strCategory.Empty();
}

namespace {
constexpr int kRowHeight = 20;
}

void CSignalInputGrid::SetCategory(const CString& caption) {
  m_strCategory = caption;
  CRect client;
  GetClientRect(&client);
  m_category = std::make_unique<CStatic>();
  m_category->Create(caption, WS_CHILD | WS_VISIBLE, CRect(4, 2, client.right - 4, kRowHeight - 2), this);
  if (GetParent() && GetParent()->GetFont()) m_category->SetFont(GetParent()->GetFont());
}

void CSignalInputGrid::AddItem(const CString& name, const CString& value) {
  CRect client;
  GetClientRect(&client);
  const int top = kRowHeight * (static_cast<int>(m_rows.size()) + 1);
  const int middle = client.Width() / 2;
  Row row;
  row.label = std::make_unique<CStatic>();
  row.label->Create(name, WS_CHILD | WS_VISIBLE, CRect(14, top + 3, middle - 2, top + kRowHeight - 2), this);
  row.edit = std::make_unique<CEdit>();
  row.edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                   CRect(middle, top + 1, client.right - 4, top + kRowHeight - 1), this,
                   static_cast<UINT>(1000 + m_rows.size()));
  if (CWnd* parent = GetParent(); parent && parent->GetFont()) {
    row.label->SetFont(parent->GetFont());
    row.edit->SetFont(parent->GetFont());
  }
  row.edit->SetWindowText(value);
  m_rows.push_back(std::move(row));
}

CString CSignalInputGrid::GetName(int index) const {
  CString text;
  if (index >= 0 && index < GetCount()) m_rows[static_cast<size_t>(index)].label->GetWindowText(text);
  return text;
}

CString CSignalInputGrid::GetValue(int index) const {
  CString text;
  if (index >= 0 && index < GetCount()) m_rows[static_cast<size_t>(index)].edit->GetWindowText(text);
  return text;
}

CEdit* CSignalInputGrid::ValueEdit(int index) {
  return index >= 0 && index < GetCount() ? m_rows[static_cast<size_t>(index)].edit.get() : nullptr;
}

// ---- input page

BEGIN_MESSAGE_MAP(CSignalInputPage, CStgPropDialog)
  ON_BN_CLICKED(CSignalInputPage::IDC_SET_INITIAL, OnSetInitial)
  ON_BN_CLICKED(CSignalInputPage::IDC_RESTORE, OnRestore)
END_MESSAGE_MAP()

CSignalInputPage::CSignalInputPage(CWnd* parent, QN2::SySignal* signal) : CStgPropDialog(IDD, parent), m_pSignal(signal) {}

BOOL CSignalInputPage::OnInitDialog() {
  CStgPropDialog::OnInitDialog();
  CRect area;
  if (CWnd* placeholder = GetDlgItem(IDC_PLACEHOLDER)) {
    placeholder->GetWindowRect(&area);
    ScreenToClient(&area);
  }
  area.right -= 10;
  m_grid.Create(area, this, IDC_PLACEHOLDER + 1000);
  LoadInputs();
  return TRUE;
}

void CSignalInputPage::LoadInputs() {
  m_grid.Clear();
  m_initialValues.clear();
  const std::vector<std::string> names = m_pSignal ? m_pSignal->GetIndiParamNameList(1) : std::vector<std::string>();
  if (!names.empty()) {
    m_grid.SetCategory(stgprop::Msg("MCTT_DAT_NAME"));
    for (const std::string& name : names) {
      const std::string value = m_pSignal->GetIndiParam(name, 1);
      m_grid.AddItem(name.c_str(), value.c_str());
      m_initialValues.push_back(value);
    }
    m_grid.ShowWindow(SW_SHOW);
    EnableControl(IDC_SET_INITIAL, TRUE);
    EnableControl(IDC_RESTORE, TRUE);
  } else {
    m_grid.ShowWindow(SW_HIDE);
    EnableControl(IDC_SET_INITIAL, FALSE);
    EnableControl(IDC_RESTORE, FALSE);
  }
  if (m_pSignal && m_pSignal->GetField(QN2::FD_CLS) == "msi") ShowControl(IDC_SET_INITIAL, FALSE);
}

bool CSignalInputPage::SetInputs(bool initial) {
  // The grid is hidden (its own style) for a signal without inputs.
  if (!m_grid.m_hWnd || !(m_grid.GetStyle() & WS_VISIBLE) || !m_pSignal) return true;
  if (m_grid.Category() != stgprop::Msg("MCTT_DAT_NAME")) return true;
  for (int i = 0; i < m_grid.GetCount(); ++i) {
    const std::string name = m_grid.GetName(i).GetString();
    const std::string value = initial ? (i < static_cast<int>(m_initialValues.size())
                                             ? m_initialValues[static_cast<size_t>(i)]
                                             : std::string())
                                      : std::string(m_grid.GetValue(i).GetString());
    try {
      m_pSignal->SetIndiParam(name, value, 1);
    } catch (const std::exception& error) {
      std::string text = error.what();
      const std::string invalid = "invalid value";
      const std::string replacement = stgprop::LibraryString(1).GetString();
      for (size_t at = text.find(invalid); at != std::string::npos; at = text.find(invalid, at + replacement.size()))
        text.replace(at, invalid.size(), replacement);
      FShowStrMsg("", MB_ICONERROR, text, "");
      return false;
    }
  }
  return true;
}

bool CSignalInputPage::ApplyInputs() { return SetInputs(false); }

bool CSignalInputPage::ApplyInitialInputs() { return SetInputs(true); }

void CSignalInputPage::OnSetInitial() {
  if (!ApplyInputs()) return;
  try {
    m_pSignal->Save();
  } catch (const std::exception& error) {
    FShowStrMsg("", MB_ICONERROR, error.what(), "");
  }
  ApplyInitialInputs();
}

void CSignalInputPage::OnRestore() { LoadInputs(); }

// ---- dialog

BEGIN_MESSAGE_MAP(CSignalSettingDlg, CStgPropDialog)
  ON_BN_CLICKED(CSignalSettingDlg::IDC_OK, OnApply)
  ON_BN_CLICKED(CSignalSettingDlg::IDC_HELP, OnHelp)
  ON_BN_CLICKED(IDCANCEL, OnCancelButton)
  ON_NOTIFY(TCN_SELCHANGE, CSignalSettingDlg::IDC_TAB, OnTabChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSignalSettingDlg::CSignalSettingDlg(CWnd* parent, QN2::SySignal* signal) : CStgPropDialog(IDD, parent), m_pSignal(signal) {}

CSignalSettingDlg::~CSignalSettingDlg() = default;

BOOL CSignalSettingDlg::OnInitDialog() {
  CStgPropDialog::OnInitDialog();
  m_tab.SubclassDlgItem(IDC_TAB, this);
  m_tab.InsertItem(0, stgprop::Msg("MSBU_SETTINGS"));
  // The input page is offered as the second tab, captioned as its category.
  m_tab.InsertItem(1, stgprop::Msg("MCTT_DAT_NAME"));
  m_pDisplayPage = std::make_unique<CSignalDisplayPage>(this, m_pSignal);
  m_pDisplayPage->Create(CSignalDisplayPage::IDD, this);
  m_pInputPage = std::make_unique<CSignalInputPage>(this, m_pSignal);
  m_pInputPage->Create(CSignalInputPage::IDD, this);
  m_tab.SetCurSel(0);
  ShowPage();
  stgprop::RestoreSavedResources();
  return TRUE;
}

void CSignalSettingDlg::ShowPage() {
  const int index = m_tab.GetCurSel();
  if (index < 0) return;
  CRect area;
  m_tab.GetWindowRect(&area);
  ScreenToClient(&area);
  area.left += 2;
  area.top += 21;
  area.right -= 2;
  area.bottom -= 4;
  if (index == 0) {
    m_pDisplayPage->MoveWindow(area);
    m_pDisplayPage->ShowWindow(SW_SHOW);
    m_pInputPage->ShowWindow(SW_HIDE);
  } else if (index == 1) {
    m_pDisplayPage->ShowWindow(SW_HIDE);
    m_pInputPage->MoveWindow(area);
    m_pInputPage->ShowWindow(SW_SHOW);
  }
}

void CSignalSettingDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  ShowPage();
  *result = 0;
}

void CSignalSettingDlg::OnOK() { OnApply(); }

void CSignalSettingDlg::OnApply() {
  m_pDisplayPage->ApplyToSignal();
  if (!m_pInputPage->ApplyInputs()) {
    m_tab.SetCurSel(1);
    ShowPage();
    return;
  }
  EndDialog(IDOK);
}

void CSignalSettingDlg::OnCancelButton() { EndDialog(IDCANCEL); }

void CSignalSettingDlg::OnHelp() {
  if (m_tab.GetCurSel() < 0) return;
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_CONTENTS);
}

void CSignalSettingDlg::OnDestroy() {
  if (m_pDisplayPage && m_pDisplayPage->m_hWnd) m_pDisplayPage->DestroyWindow();
  if (m_pInputPage && m_pInputPage->m_hWnd) m_pInputPage->DestroyWindow();
  CStgPropDialog::OnDestroy();
}
