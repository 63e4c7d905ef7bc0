// The board's font name box: enumeration with the face filters, the
// collation-ordered list, the typed-text check and the recent block.
#include "FontNameCombo.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>
#include <QString>

#include "QuoteScreen.h"
#include "platform/mfc/dc.h"
#include "platform/sjis.h"

namespace {

QuoteFontFaceSource& Source() {
  static QuoteFontFaceSource source;
  return source;
}

QString Unicode(const CString& text) { return QString::fromStdString(platform::SjisToUtf8(text.str())); }

}  // namespace

QuoteFontFaceSource SetQuoteFontFaceSource(QuoteFontFaceSource source) {
  QuoteFontFaceSource previous = std::move(Source());
  Source() = std::move(source);
  return previous;
}

// Qt names no character sets: a family that writes Japanese stands for the
// Japanese set, any other for the Western one. Faces Qt cannot scale are
// the raster faces; smoothly scalable ones are outline (TrueType) faces.
std::vector<QuoteFontFace> QuoteInstalledFaces() {
  if (Source()) return Source()();
  std::vector<QuoteFontFace> faces;
  for (const QString& family : QFontDatabase::families()) {
    QuoteFontFace face;
    face.name = platform::Utf8ToSjis(family.toStdString());
    face.charSet = QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese) ? 128 : 0;
    face.raster = !QFontDatabase::isScalable(family);
    face.trueType = QFontDatabase::isSmoothlyScalable(family);
    faces.push_back(std::move(face));
  }
  return faces;
}

IMPLEMENT_DYNAMIC(CFontNameCombo, CComboBox)

BEGIN_MESSAGE_MAP(CFontNameCombo, CComboBox)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_CONTROL_REFLECT(CBN_SETFOCUS, OnFocusGained)
ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnFocusLost)
ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

CFontNameCombo::CFontNameCombo() {
  // The glyphs are the board's own bitmap whatever resource source is current.
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(QuoteModuleHandle());
  m_images.Create(kGlyphBitmap, 15, 1, RGB(255, 0, 255));
  AfxSetResourceHandle(previous);
  m_charSet = BYTE(kQuoteInterfaceCharSet);
}

CFontNameCombo::~CFontNameCombo() = default;

int CFontNameCombo::OnCreate(LPCREATESTRUCT create) {
  const int result = CComboBox::OnCreate(create);
  if (result == 0) FillFontList();
  return result;
}

void CFontNameCombo::OnDestroy() {
  m_fonts.clear();
  CComboBox::OnDestroy();
}

void CFontNameCombo::AddFont(const QuoteFontFace& face) {
  if (face.raster || face.charSet != m_charSet) return;
  auto& item = m_fonts[face.name];
  if (item) return;
  item = std::make_unique<FontNameItem>();
  item->flags = face.trueType ? 1 : 0;
}

void CFontNameCombo::EnumFonts() {
  ResetContent();
  for (const QuoteFontFace& face : QuoteInstalledFaces()) AddFont(face);
}

void CFontNameCombo::FillFontList() {
  m_fonts.clear();
  EnumFonts();
  for (const auto& [name, item] : m_fonts) {
    if (!name.empty() && name[0] == '@') continue;  // vertical-writing faces
    const QString face = QString::fromStdString(platform::SjisToUtf8(name));
    int before = -1;
    for (int i = 0; i < GetCount(); ++i) {
      CString text;
      GetLBText(i, text);
      if (QString::localeAwareCompare(Unicode(text), face) > 0) {
        before = i;
        break;
      }
    }
    const int index = InsertString(before, name.c_str());
    SetItemData(index, 0);
  }
}

const FontNameItem* CFontNameCombo::Find(const CString& name) const {
  const auto it = m_fonts.find(name.str());
  return it == m_fonts.end() ? nullptr : it->second.get();
}

void CFontNameCombo::DrawItem(LPDRAWITEMSTRUCT item) {
  const int index = int(item->itemID);
  if (index < 0 || index >= GetCount()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const CRect rect(item->rcItem);
  if (item->itemState & ODS_SELECTED) {
    dc->FillSolidRect(&rect, GetSysColor(COLOR_HIGHLIGHT));
    dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    dc->FillSolidRect(&rect, dc->GetBkColor());
  }
  dc->SetBkMode(TRANSPARENT);
  CString name;
  GetLBText(index, name);
  if (const FontNameItem* face = Find(name); face && (face->flags & 1))
    m_images.Draw(dc, 1, CPoint(rect.left, rect.top), 0);
  dc->TextOut(rect.left + 17, rect.top, name);
  // The double line under the last entry of the recent block.
  if (GetItemData(index) != 0 && index + 1 < GetCount() && GetItemData(index + 1) == 0) {
    const int y = rect.top + dc->GetTextExtent(name.IsEmpty() ? CString("A") : name).cy;
    for (int line : {y, y + 2}) {
      dc->MoveTo(rect.left, line);
      dc->LineTo(rect.right, line);
    }
  }
}

void CFontNameCombo::OnFocusGained() { GetWindowText(m_focusText); }

void CFontNameCombo::OnFocusLost() { CheckTypedText(); }

void CFontNameCombo::OnCloseUp() {
  CheckTypedText();
  MoveToRecent();
}

// A typed name that is no listed face goes back to the text the box had
// when it gained the focus.
void CFontNameCombo::CheckTypedText() {
  if (GetCurSel() >= 0) return;
  CString text;
  GetWindowText(text);
  if (FindStringExact(-1, text) < 0) SetWindowText(m_focusText);
}

void CFontNameCombo::MoveToRecent() {
  const int selected = GetCurSel();
  if (selected < 0) return;
  CString name;
  GetLBText(selected, name);
  auto it = m_fonts.find(name.str());
  if (it == m_fonts.end()) return;
  FontNameItem& face = *it->second;
  if (face.inRecent) {
    // Its block entry: the exact name among the items of data 1 at the top.
    for (int i = 0; i < GetCount() && GetItemData(i) != 0; ++i) {
      CString text;
      GetLBText(i, text);
      if (text == name) {
        DeleteString(UINT(i));
        break;
      }
    }
    SetItemData(InsertString(0, name), 1);
    SetCurSel(0);
    return;
  }
  face.inRecent = 1;
  SetItemData(InsertString(0, name), 1);
  if (GetCount() > kRecentLimit && GetItemData(kRecentLimit) != 0) {
    CString oldest;
    GetLBText(kRecentLimit, oldest);
    if (oldest.IsEmpty()) return;
    auto old = m_fonts.find(oldest.str());
    if (old == m_fonts.end()) return;
    old->second->inRecent = 0;
    DeleteString(UINT(kRecentLimit));
  }
}
