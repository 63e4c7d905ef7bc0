/*
 * Runs Qt's font picker behind the CFontDialog interface. The constructor seeds m_lf, DoModal
 * turns it into a QFont and writes the choice back only on acceptance, and GetCurrentFont copies
 * out whatever m_lf then holds.
 */
#include "platform/mfc/fontdialog.h"

#include <QFontDialog>

#include <cstring>

#include "platform/mfc/app.h"
#include "platform/sjis.h"

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC*, CWnd* parent) : m_pParentWnd(parent) {
  if (initial) {
    m_lf = *initial;
    flags |= CF_INITTOLOGFONTSTRUCT;
  }
  m_cf.Flags = flags;
  m_cf.lpLogFont = &m_lf;
  m_cf.hwndOwner = parent ? parent->m_hWnd : nullptr;
}

void CFontDialog::GetCurrentFont(LOGFONT* out) const {
  if (out) *out = m_lf;
}

INT_PTR CFontDialog::DoModal() {
  platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::FontDialog, m_pParentWnd, nullptr, {0, 0}, nullptr};
  loop.fontDialog = this;
  // A hook that answers replaces Qt's dialog: anything but IDOK counts as a cancel, and m_lf is
  // not updated here.
  if (std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop)) return *answer == IDOK ? IDOK : IDCANCEL;
  QFont start;
  if (m_lf.lfFaceName[0]) start.setFamily(platform::FromSjis(m_lf.lfFaceName));
  // The sign is dropped: -16 and 16 both start at 16 pixels, and 0 keeps Qt's default.
  if (m_lf.lfHeight) start.setPixelSize(m_lf.lfHeight < 0 ? -m_lf.lfHeight : m_lf.lfHeight);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start);
  if (!ok) return IDCANCEL;
  const std::string face = platform::ToSjis(chosen.family());
  std::strncpy(m_lf.lfFaceName, face.c_str(), sizeof m_lf.lfFaceName - 1);
  m_lf.lfHeight = -(chosen.pixelSize() > 0 ? chosen.pixelSize() : chosen.pointSize());
  m_lf.lfWeight = chosen.bold() ? FW_BOLD : FW_NORMAL;
  m_lf.lfItalic = chosen.italic() ? 1 : 0;
  m_cf.iPointSize = chosen.pointSize() * 10;
  return IDOK;
}
