#include "SignalNameDlg.h"

#include <exception>

#include "FileManager.h"
#include "QN2Error.h"
#include "QNLog.h"

BEGIN_MESSAGE_MAP(CSignalNameDlg, CStgPropDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSignalNameDlg::CSignalNameDlg(CWnd* parent, QN2::SySignal* signal) : CStgPropDialog(IDD, parent), m_pSignal(signal) {}

CSignalNameDlg::CSignalNameDlg(CWnd* parent, const CString& name, const CString& cls)
    : CStgPropDialog(IDD, parent), m_strName(name), m_strStartName(name), m_strClassCode(cls), m_pSignal(nullptr) {}

CSignalNameDlg::~CSignalNameDlg() = default;

void CSignalNameDlg::DoDataExchange(CDataExchange* dx) {
  CStgPropDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_DESC, m_strDesc);
  DDX_Text(dx, IDC_NAME, m_strName);
}

int CSignalNameDlg::OnCreate(LPCREATESTRUCT create) {
  const int result = CStgPropDialog::OnCreate(create);
  m_pDisplayPage = std::make_unique<CSignalDisplayPage>(this, m_pSignal);
  m_pDisplayPage->Create(CSignalDisplayPage::IDD, this);
  m_pDisplayPage->ShowWindow(SW_SHOW);
  return result;
}

void CSignalNameDlg::OnDestroy() {
  if (m_pDisplayPage && m_pDisplayPage->m_hWnd) m_pDisplayPage->DestroyWindow();
  CStgPropDialog::OnDestroy();
}

BOOL CSignalNameDlg::OnInitDialog() {
  CStgPropDialog::OnInitDialog();
  if (m_pDisplayPage && m_pDisplayPage->m_hWnd) {
    m_pDisplayPage->SetAllInitialFlags();
    m_pDisplayPage->ShowControl(CSignalDisplayPage::IDC_INITIAL, FALSE);
    CRect r;
    m_pDisplayPage->GetWindowRect(&r);
    m_pDisplayPage->MoveWindow(10, 100, r.Width(), r.Height() - 100);
  }
  if (!m_pSignal) {
    try {
      const std::vector<std::string> desc =
          QN2::FileManager::GetInstance()->GetField(m_strName.GetString(), m_strClassCode.GetString(), QN2::FD_DESC);
      if (!desc.empty()) m_strDesc = desc[0].c_str();
    } catch (const QN2::QN2Error& error) {
      FShowStrMsg("Not Saved File", MB_OK, error.what(), "");
      return TRUE;
    }
  } else {
    m_strName = m_pSignal->GetField(QN2::FD_ID).c_str();
    m_strStartName = m_strName;
    m_strDesc = m_pSignal->GetField(QN2::FD_DESC).c_str();
  }
  UpdateData(FALSE);
  return TRUE;
}

bool CSignalNameDlg::NameExists(const CString& name) {
  try {
    return !QN2::FileManager::GetInstance()->GetFile(name.GetString(), "lsi", 0, false).empty();
  } catch (const QN2::QN2Error& error) {
    FShowStrMsg("", MB_OK, error.what(), "");
    return false;
  }
}

void CSignalNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strName != m_strStartName) {
    bool refused = false;
    if (m_strName.IsEmpty()) {
      FShowIdMsg("", MB_ICONWARNING, "MEEM_ENTERNAME");
      refused = true;
    } else if (NameExists(m_strName)) {
      FShowIdMsg("", MB_ICONWARNING, "MEEM_EXIST", m_strName.GetString());
      refused = true;
    }
    if (refused) {
      m_strName = m_strStartName;
      UpdateData(FALSE);
      return;
    }
  }
  if (m_pSignal && m_pDisplayPage) m_pDisplayPage->ApplyToSignal();
  EndDialog(IDOK);
}
