// The face a stored font name is drawn with, and a face box showing it.
#include "platform/mfc/fontface.h"

#include <QFont>
#include <QFontInfo>

#include "platform/sjis.h"

// QFontInfo reports the family Qt actually resolves to, which can differ from the requested one
// when that is not installed.
CString DrawnFontFace(const CString& face) {
  if (face.IsEmpty()) return face;
  return CString(platform::ToSjis(QFontInfo(QFont(platform::FromSjis(face))).family()));
}

int CStoredFontFace::Show(CComboBox& box, const CString& face, int found) {
  // Forgets the previous substitution, so that a listed or empty face passes through ToStore and
  // Shown unchanged.
  stored_.Empty();
  drawn_.Empty();
  if (found != CB_ERR) return box.SetCurSel(found);
  if (face.IsEmpty()) {
    box.SetCurSel(-1);
    return CB_ERR;
  }
  stored_ = face;
  drawn_ = DrawnFontFace(face);
  const int listed = box.FindStringExact(-1, drawn_);
  return box.SetCurSel(listed != CB_ERR ? listed : box.AddString(drawn_));
}

// With "A" stored and drawn as "B", choosing "B" returns "A"; choosing "C" returns "C".
CString CStoredFontFace::ToStore(const CString& chosen) const {
  return !stored_.IsEmpty() && chosen == drawn_ ? stored_ : chosen;
}

CString CStoredFontFace::Shown(const CString& face) const {
  return !stored_.IsEmpty() && face == stored_ ? drawn_ : face;
}
