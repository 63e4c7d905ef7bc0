// The font-name combo: installed families filled by the skip rules.
#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include "QNDlgControls.h"
#include "platform/mfc/dc.h"
#include "platform/sjis.h"

namespace {
// Lists font families in a combo box and keeps the face a caller stored, even when no entry
// matches it. InstalledFaces supplies the names, from a replaceable enumerator or from Qt, and
// FillFonts filters them and shows the stored face again. OnFontChange repeats that fill with the
// arguments last used, and DrawItem paints each row in its own font.
constexpr int kShiftJisCharset = 128, kAnsiCharset = 0;
constexpr UINT kFontChange = 0x001D;  // WM_FONTCHANGE

// One enumerator serves every combo in the process; the function-local static is built on first
// use.
CFontNameCombo::Enumerator& CurrentEnumerator() {
  static CFontNameCombo::Enumerator enumerator;
  return enumerator;
}
}  // namespace

IMPLEMENT_DYNAMIC(CFontNameCombo, CComboBox)

BEGIN_MESSAGE_MAP(CFontNameCombo, CComboBox)
  ON_MESSAGE(kFontChange, OnFontChange)
END_MESSAGE_MAP()

CFontNameCombo::Enumerator CFontNameCombo::SetEnumerator(Enumerator enumerator) {
  // Handing back the previous enumerator lets the caller restore it. An empty one returns
  // InstalledFaces to Qt, and lists already filled change at their next FillFonts.
  Enumerator previous = std::move(CurrentEnumerator());
  CurrentEnumerator() = std::move(enumerator);
  return previous;
}

// Qt names no character sets: a family that writes Japanese reports the
// Japanese set, any other the Western one.
std::vector<CFontNameCombo::Face> CFontNameCombo::InstalledFaces() {
  if (CurrentEnumerator()) return CurrentEnumerator()();
  std::vector<Face> faces;
  for (const QString& family : QFontDatabase::families()) {
    const bool japanese = QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
    faces.push_back({platform::Utf8ToSjis(family.toStdString()), japanese ? kShiftJisCharset : kAnsiCharset});
  }
  return faces;
}

void CFontNameCombo::FillFonts(int allCharsets, int charset) {
  m_bAllCharsets = allCharsets;
  m_nCharset = charset;
  ResetContent();
  for (const Face& face : InstalledFaces()) {
    // The result depends on order: with "Arial Black" listed, "Arial" is skipped, but if "Arial"
    // comes first both are listed.
    if (FindString(-1, face.name.c_str()) >= 0) continue;  // a listed name begins with it
    if (!m_bAllCharsets && face.charset != m_nCharset) continue;
    if (!face.name.empty() && face.name[0] == '@') continue;
    AddString(face.name.c_str());
  }
  // ResetContent dropped the selection, so the stored face is looked up again in the new list.
  if (!m_strFaceName.IsEmpty()) ShowStoredFace(m_strFaceName, false);
}

CString CFontNameCombo::GetSelectedFont() const {
  CString text;
  const int index = GetCurSel();
  if (index >= 0) GetLBText(index, text);
  return text;
}

int CFontNameCombo::ShowStoredFace(const CString& face, bool byPrefix) {
  int index = face.IsEmpty() ? CB_ERR : FindStringExact(-1, face);
  if (index == CB_ERR && byPrefix && !face.IsEmpty()) index = FindString(-1, face);
  return m_storedFace.Show(*this, face, index);
}

CString CFontNameCombo::FaceToStore() const { return m_storedFace.ToStore(GetSelectedFont()); }

CString CFontNameCombo::DrawnFace(const CString& face) { return DrawnFontFace(face); }

LRESULT CFontNameCombo::OnFontChange(WPARAM, LPARAM) {
  Default();
  FillFonts(m_bAllCharsets, m_nCharset);
  return 0;
}

void CFontNameCombo::DrawItem(LPDRAWITEMSTRUCT item) {
  // An itemID of -1 means there is no row to draw.
  if (static_cast<int>(item->itemID) < 0 || static_cast<int>(item->itemID) >= GetCount()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CString name;
  GetLBText(static_cast<int>(item->itemID), name);
  CFont font;
  // CreatePointFont counts in tenths of a point, so 110 is 11 points.
  font.CreatePointFont(110, name, dc);
  CFont* old = dc->SelectObject(&font);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  CBrush brush;
  brush.CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->Rectangle(&item->rcItem);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  dc->SetBkMode(TRANSPARENT);
  dc->TextOut(item->rcItem.left, item->rcItem.top, name);
  // The old objects go back before the local brush, pen and font are destroyed, because a GDI
  // object must not be deleted while selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SelectObject(old);
}
