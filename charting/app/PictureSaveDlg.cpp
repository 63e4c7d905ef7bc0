// The screen picture dialog and its preview.
#include "PictureSaveDlg.h"

#include "MainFrm.h"
#include "QNBaseDlg.h"
#include "QNChildFrm.h"
#include "QNLog.h"
#include "PictureCapture.h"
#include "platform/mfc/clipboard.h"

// ---- preview

BEGIN_MESSAGE_MAP(CPicturePreview, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CPicturePreview::SetSource(CDC* source, int left, int top, int right, int bottom) {
  m_pSource = source;
  m_rcSource.SetRect(left, top, right, bottom);
  if (m_hWnd) Invalidate(FALSE);
}

void CPicturePreview::OnPaint() {
  CPaintDC dc(this);
  if (!m_pSource || !m_pSource->GetSafeHdc()) return;
  CRect client;
  GetClientRect(&client);
  dc.StretchBlt(0, 0, client.Width(), client.Height(), m_pSource, 0, 0, m_rcSource.Width(), m_rcSource.Height(),
                SRCCOPY);
}

// ---- dialog

BEGIN_MESSAGE_MAP(CPictureSaveDlg, CDialog)
  ON_BN_CLICKED(445, OnActiveWindow)
  ON_BN_CLICKED(446, OnActiveWorkspace)
  ON_BN_CLICKED(417, OnSaveAs)
  ON_BN_CLICKED(411, OnHelp)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPictureSaveDlg::CPictureSaveDlg(CWnd* mainFrame) : CDialog(IDD, mainFrame), m_pMainFrame(mainFrame) {
  if (auto* frame = dynamic_cast<CQNMainFrame*>(mainFrame)) m_pActiveWindow = frame->GetActiveChildWnd();
}

CPictureSaveDlg::~CPictureSaveDlg() = default;

void CPictureSaveDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 411, m_btnHelp);
  DDX_Control(dx, 410, m_btnInformation);
  DDX_Control(dx, 445, m_radioActive);
  DDX_Control(dx, 455, m_preview);
  DDX_Control(dx, 459, m_separator);
}

BOOL CPictureSaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_btnInformation.EnableWindow(FALSE);
  CPictureCapture* capture = CPictureCapture::Instance();
  if (m_pMainFrame && m_pMainFrame->m_hWnd)
    m_pOldWorkspace = capture->CaptureWindowBitmap(m_pMainFrame, &m_dcWorkspace, &m_bmpWorkspace, &m_rcWorkspace);
  if (m_pActiveWindow && m_pActiveWindow->m_hWnd) {
    CWnd* captured = m_pActiveWindow;
    // A maximised child frame gives the screen inside it, without its caption.
    if (auto* child = dynamic_cast<CQNChildFrm*>(m_pActiveWindow); child && child->IsZoomed() && child->GetScreen())
      captured = child->GetScreen();
    m_pOldActive = capture->CaptureWindowBitmap(captured, &m_dcActive, &m_bmpActive, &m_rcActive);
  }
  m_radioActive.SetCheck(1);
  OnActiveWindow();
  return TRUE;
}

// Only a captured picture has a device context to show.
void CPictureSaveDlg::OnActiveWindow() {
  m_preview.SetSource(m_bmpActive.GetSafeHandle() ? &m_dcActive : nullptr, m_rcActive.left, m_rcActive.top,
                      m_rcActive.right, m_rcActive.bottom);
}

void CPictureSaveDlg::OnActiveWorkspace() {
  m_preview.SetSource(m_bmpWorkspace.GetSafeHandle() ? &m_dcWorkspace : nullptr, m_rcWorkspace.left,
                      m_rcWorkspace.top, m_rcWorkspace.right, m_rcWorkspace.bottom);
}

BOOL CPictureSaveDlg::IsBmpExtension(const CString& extension) { return extension.CompareNoCase("bmp") == 0; }

void CPictureSaveDlg::OnSaveAs() {
  CFileDialog files(FALSE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "BMP Files(*.bmp)|*.bmp|JPEG Files(*.jpg)|*.jpg||", this);
  files.m_strTitle = FGetIdMsg("RAZU_PICTURESAVE_SAVEAS").c_str();
  if (files.DoModal() != IDOK) return;
  const CString path = files.GetPathName();
  if (path.IsEmpty()) return;
  CBitmap& picture = m_radioActive.GetCheck() ? m_bmpActive : m_bmpWorkspace;
  // A picture that was never taken writes no file.
  if (!picture.GetSafeHandle()) return;
  CPictureCapture* capture = CPictureCapture::Instance();
  const int saved = IsBmpExtension(files.GetFileExt()) ? capture->SaveWindowAsBmp(this, &picture, path)
                                                       : capture->SaveWindowAsJpeg(this, &picture, path);
  if (saved) EndDialog(IDOK);
}

void CPictureSaveDlg::OnHelp() {
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainFrame)) frame->OpenWebAddress(CMainFrame::GetManualUrl());
}

void CPictureSaveDlg::OnDestroy() {
  if (m_pOldWorkspace) m_dcWorkspace.SelectObject(m_pOldWorkspace);
  if (m_pOldActive) m_dcActive.SelectObject(m_pOldActive);
  m_pOldWorkspace = m_pOldActive = nullptr;
  CDialog::OnDestroy();
}
