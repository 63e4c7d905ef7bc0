#pragma once
// The screen picture dialog: pictures of the whole main window and of the
// active window of the current workspace, taken as it opens, one of them
// previewed and saved as a BMP or JPEG file.
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/toolkit/rotbevel.h"

class CFrameWnd;

// Shows a memory device context's picture stretched over the whole control.
class CPicturePreview : public CStatic {
 public:
  void SetSource(CDC* source, int left, int top, int right, int bottom);
  CDC* Source() const { return m_pSource; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  CDC* m_pSource = nullptr;
  CRect m_rcSource;
};

class CPictureSaveDlg : public CDialog {
 public:
  static constexpr UINT IDD = 222;
  explicit CPictureSaveDlg(CWnd* mainFrame);
  ~CPictureSaveDlg() override;

  // What tests look at.
  CPicturePreview& Preview() { return m_preview; }
  CBitmap& WorkspacePicture() { return m_bmpWorkspace; }
  CBitmap& ActiveWindowPicture() { return m_bmpActive; }
  const CRect& WorkspaceRect() const { return m_rcWorkspace; }
  const CRect& ActiveWindowRect() const { return m_rcActive; }
  // The format the file's extension chooses: TRUE for BMP.
  static BOOL IsBmpExtension(const CString& extension);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnActiveWindow();
  void OnActiveWorkspace();
  void OnSaveAs();
  void OnHelp();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CButton m_btnHelp;
  CButton m_btnInformation;
  CButton m_radioActive;
  CPicturePreview m_preview;
  cdxCRotBevelLine m_separator;
  CWnd* m_pMainFrame;
  CFrameWnd* m_pActiveWindow = nullptr;
  CBitmap m_bmpWorkspace;
  CBitmap m_bmpActive;
  CDC m_dcWorkspace;
  CDC m_dcActive;
  CGdiObject* m_pOldWorkspace = nullptr;
  CGdiObject* m_pOldActive = nullptr;
  CRect m_rcWorkspace;
  CRect m_rcActive;
};
