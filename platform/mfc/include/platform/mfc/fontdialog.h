#pragma once
// The font dialog: a LOGFONT to start from and to receive the choice and,
// with CF_EFFECTS, a text colour. DoModal asks the modal hook (app.h) with
// the dialog first; the hook sets m_cf's font and colour and answers IDOK,
// or answers IDCANCEL. Without a hook Qt's font dialog runs.
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

constexpr DWORD CF_SCREENFONTS = 0x1, CF_EFFECTS = 0x100, CF_INITTOLOGFONTSTRUCT = 0x40;

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  LOGFONT* lpLogFont = nullptr;
  int iPointSize = 0;
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
};

class CFontDialog : public CObject {
 public:
  // With `initial` the dialog starts from that font.
  explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* printer = nullptr, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  void GetCurrentFont(LOGFONT* out) const;
  COLORREF GetColor() const { return m_cf.rgbColors; }
  CString GetFaceName() const { return m_lf.lfFaceName; }
  int GetSize() const { return m_cf.iPointSize; }

  CHOOSEFONT m_cf;
  LOGFONT m_lf{};
  CWnd* m_pParentWnd = nullptr;
};
