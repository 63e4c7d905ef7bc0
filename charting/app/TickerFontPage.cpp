// The Font page of the ticker quote settings sheet: the face, style, size
// and effects of font slots 0 and 3.
#include <cstring>

#include "QNLog.h"
#include "TickerDialogs.h"

namespace {

// Holds the replacement enumerator shared by the font pages. It starts empty, in which case
// Enumerate asks the system; a function-local static is built on first use.
CQNTickerFontPage::Enumerator& CurrentEnumerator() {
  static CQNTickerFontPage::Enumerator enumerator;
  return enumerator;
}

// Computes a * b / c in 64 bits, rounding halves away from zero, and returns -1 for a zero
// divisor. Half the divisor is added with the sign of the result: 13 * 72 / 96 is 9.75 and gives
// 10, and -13 gives -10.
int MulDivRounded(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long half = (product < 0) == (c < 0) ? c / 2 : -c / 2;
  return static_cast<int>((product + half) / c);
}

constexpr UINT kGetItemHeight = 0x0154;  // CB_GETITEMHEIGHT

// Point sizes listed for scalable fonts. They are appended in this order, so the table has to stay
// ascending.
const int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The completed styles: (italic, weight, text key).
struct Style {
  BYTE italic;
  LONG weight;
  const char* key;
};
// FillStyles appends missing styles in this order.
const Style kStyles[] = {{0, FW_NORMAL, "RAZU_FONT_REGULAR"},
                         {0, FW_BOLD, "RAZU_FONT_BOLD"},
                         {1, FW_NORMAL, "RAZU_FONT_ITALIC"},
                         {1, FW_BOLD, "RAZU_FONT_BOLD_ITALIC"}};

// Weight 0, meaning unspecified, counts as regular. Weights other than regular and bold give an
// empty text, which the enumeration takes as no entry.
CString StyleText(LONG weight, BYTE italic) {
  if (weight == 0 || weight == FW_NORMAL) return FGetIdMsg(italic ? "RAZU_FONT_ITALIC" : "RAZU_FONT_REGULAR").c_str();
  if (weight == FW_BOLD) return FGetIdMsg(italic ? "RAZU_FONT_BOLD_ITALIC" : "RAZU_FONT_BOLD").c_str();
  return CString();
}

}  // namespace

// Passing an empty enumerator returns the pages to the system's font list.
void CQNTickerFontPage::SetEnumerator(Enumerator enumerator) { CurrentEnumerator() = std::move(enumerator); }

BEGIN_MESSAGE_MAP(CQNTickerFontPage, CQNTickerFormatPage)
  ON_CBN_SELCHANGE(429, OnFaceChange)
  ON_CBN_EDITCHANGE(429, OnFaceEdit)
  ON_CBN_SELCHANGE(431, OnStyleChange)
  ON_CBN_EDITCHANGE(431, OnStyleEdit)
  ON_CBN_SELCHANGE(430, OnSizeChange)
  ON_CBN_EDITCHANGE(430, OnSizeEdit)
  ON_BN_CLICKED(426, OnStrikeOut)
  ON_BN_CLICKED(427, OnUnderline)
  ON_LBN_SELCHANGE(439, OnSlotChange)
END_MESSAGE_MAP()

CQNTickerFontPage::CQNTickerFontPage(TickerFormat* format, CWnd* parent)
    : CQNTickerFormatPage(kTickerFontTemplate, format, parent),
      working_(format->fonts),
      charSet_(DefaultTickerLogFont().lfCharSet) {}

BOOL CQNTickerFontPage::OnInitDialog() {
  CDialog::OnInitDialog();
  faces_.SubclassDlgItem(429, this);
  styles_.SubclassDlgItem(431, this);
  sizes_.SubclassDlgItem(430, this);
  slots_.SubclassDlgItem(439, this);
  attached_ = faces_.SubclassChildren();
  // The faces must be listed before LoadSlot, which looks the slot's face up in the box.
  FillFaces();
  for (int slot : {TickerFont_Symbol, TickerFont_Values}) {
    const int at = slots_.AddString(FGetIdMsg(TickerFontLabelKey(slot)).c_str());
    slots_.SetItemData(at, static_cast<DWORD_PTR>(slot));
  }
  slots_.SetCurSel(0);
  // current_ names the slot that edited_ belongs to; OnSlotChange and Apply use it to decide where
  // the edits are stored.
  current_ = static_cast<int>(slots_.GetItemData(0));
  LoadSlot(current_);
  // Without its children attached the face box still works as a combo box.
  return attached_ ? TRUE : FALSE;
}

int CQNTickerFontPage::Dpi() {
  CClientDC dc(this);
  const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
  // The fallback keeps a failed query from becoming a zero divisor in the point conversions.
  return dpi > 0 ? dpi : 96;
}

int CQNTickerFontPage::Enumerate(const char* face, int mode) {
  // The callback receives only the page pointer, so the mode has to be set before enumerating.
  // Mode 0 fills the faces, 2 the styles and 1 the sizes.
  mode_ = mode;
  LOGFONT match{};
  match.lfCharSet = DEFAULT_CHARSET;
  // A name too long for the field is cut, and snprintf still terminates it.
  std::snprintf(match.lfFaceName, sizeof match.lfFaceName, "%s", face ? face : "");
  if (CurrentEnumerator()) return CurrentEnumerator()(&match, &Enumerated, reinterpret_cast<LPARAM>(this));
  CClientDC dc(this);
  return EnumFontFamiliesEx(dc, &match, &Enumerated, reinterpret_cast<LPARAM>(this), 0);
}

// Compares case-sensitively and over the whole text, unlike the combo box's own exact search,
// which ignores case. Returns -1 if nothing matches.
int CQNTickerFontPage::FindExact(CComboBox& combo, const CString& text) {
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString item;
    combo.GetLBText(i, item);
    if (item == text) return i;
  }
  return -1;
}

// Static callback that adds one font record to the box chosen by mode_. Returning 1 asks for the
// next record and 0 ends the enumeration.
int CQNTickerFontPage::Enumerated(const ENUMLOGFONTEXA* font, const NEWTEXTMETRICEXA* metrics, DWORD type,
                                  LPARAM param) {
  auto* page = reinterpret_cast<CQNTickerFontPage*>(param);
  if (!page || !font || !metrics) return 0;
  const LOGFONT& lf = font->elfLogFont;
  switch (page->mode_) {
    case 0: {
      const CString face(lf.lfFaceName);
      // A face can be reported more than once, so besides the character set and type the list
      // itself is checked for a duplicate.
      if (metrics->ntmTm.tmCharSet == page->charSet_ && (type & kFontTypeMask) && FindExact(page->faces_, face) < 0) {
        const int at = page->faces_.AddString(face);
        page->faces_.SetItemData(at, type);
      }
      return 1;
    }
    case 2: {
      // Another weight, such as 500, ends the enumeration; the styles found so far stay, and
      // FillStyles tries the four standard ones afterwards.
      if (lf.lfWeight != 0 && lf.lfWeight != FW_NORMAL && lf.lfWeight != FW_BOLD) return 0;
      const CString text = StyleText(lf.lfWeight, lf.lfItalic);
      if (!text.IsEmpty() && FindExact(page->styles_, text) < 0) {
        const int at = page->styles_.AddString(text);
        // Weight and italic share one value, which StyleToControl and StyleBack split again, so
        // kItalicBit must not overlap a weight.
        page->styles_.SetItemData(at, static_cast<DWORD_PTR>(lf.lfWeight) | (lf.lfItalic ? kItalicBit : 0));
      }
      return 1;
    }
    default: {
      CComboBox& sizes = page->sizes_;
      // A TrueType face scales to any size, so the standard list is entered once and no further
      // record is needed.
      if (type & TRUETYPE_FONTTYPE) {
        if (sizes.GetCount() == 0) {
          for (int size : kStandardSizes) {
            CString text;
            text.Format("%d", size);
            const int at = sizes.AddString(text);
            sizes.SetItemData(at, static_cast<DWORD_PTR>(size));
          }
        }
        return 0;
      }
      const int dpi = page->Dpi();
      // A negative height is the character height and converts directly: -12 at 96 dpi gives 9
      // points. Otherwise the height includes internal leading, so the em size from the metrics is
      // used.
      const int points = lf.lfHeight < 0 ? MulDivRounded(lf.lfHeight, -72, dpi)
                                         : MulDivRounded(static_cast<int>(metrics->ntmTm.ntmSizeEM), 72, dpi);
      CString text;
      text.Format("%d", points);
      if (FindExact(sizes, text) >= 0) return 1;
      // Inserts before the first larger size to keep numeric order, comparing item data rather
      // than text: 9 goes between 8 and 10. Without a larger size it goes to the end.
      int at = sizes.GetCount();
      for (int i = 0; i < sizes.GetCount(); ++i)
        if (static_cast<int>(sizes.GetItemData(i)) > points) {
          at = i;
          break;
        }
      at = sizes.InsertString(at, text);
      sizes.SetItemData(at, static_cast<DWORD_PTR>(points));
      return 1;
    }
  }
}

// The style box's selection-field height (-1) or list-item height (0).
int CQNTickerFontPage::StyleItemHeight(int index) const {
  return static_cast<int>(styles_.SendMessage(kGetItemHeight, static_cast<WPARAM>(index)));
}

void CQNTickerFontPage::FillFaces() {
  // The heights come from the style box so that the face box matches it.
  faces_.SetItemHeights(StyleItemHeight(-1), StyleItemHeight(0), kFontTypeMask);
  Enumerate("", 0);
}

// The styles and sizes are those of the face the box shows: for a face
// this machine lacks, the face drawn in its place.
void CQNTickerFontPage::FillStyles() {
  styles_.ResetContent();
  // The styles the face reports come first; the loop then adds those of the four standard styles
  // that are still missing.
  Enumerate(storedFace_.Shown(edited_.lfFaceName), 2);
  CClientDC dc(this);
  for (const Style& style : kStyles) {
    LOGFONT probe = edited_;
    probe.lfWeight = style.weight;
    probe.lfItalic = style.italic;
    CFont font;
    // The system can synthesise bold or italic for a face without them, so each style is tested by
    // creating the font and checking what came back.
    font.CreateFontIndirect(&probe);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    // The old font must be selected back before the new one is destroyed at the end of the pass,
    // since GDI should not delete an object still in use by a device context.
    dc.SelectObject(old);
    // The layer's metrics carry no italic flag: the font's own record has it.
    LOGFONT made{};
    font.GetLogFont(&made);
    const CString text = FGetIdMsg(style.key).c_str();
    if (metrics.tmWeight != style.weight || made.lfItalic != style.italic || FindExact(styles_, text) >= 0) continue;
    const int at = styles_.AddString(text);
    if (at < 0) break;
    styles_.SetItemData(at, static_cast<DWORD_PTR>(style.weight) | (style.italic ? kItalicBit : 0));
  }
}

void CQNTickerFontPage::FillSizes() {
  sizes_.ResetContent();
  Enumerate(storedFace_.Shown(edited_.lfFaceName), 1);
}

void CQNTickerFontPage::LoadSlot(int slot) {
  // edited_ is a copy, and a missing slot starts as a zeroed record. Changes return to working_ on
  // a slot change or on Apply.
  edited_ = working_.try_emplace(slot, LOGFONTA{}).first->second;
  // The face goes first because the style and size lists depend on the face shown, and both lists
  // must be filled before an entry can be selected in them.
  FaceToControl();
  FillStyles();
  FillSizes();
  SizeToControl();
  StyleToControl();
  EffectsToControls();
}

// A face this machine lacks shows as the face the ticker draws with in its
// place, and goes back as stored while that face stays chosen.
void CQNTickerFontPage::FaceToControl() {
  storedFace_.Show(faces_, edited_.lfFaceName, FindExact(faces_, edited_.lfFaceName));
}

void CQNTickerFontPage::FaceBack() {
  const int at = faces_.GetCurSel();
  // With nothing selected the stored face name stays. SizeBack and StyleBack treat their values
  // the same way.
  if (at < 0) return;
  CString face;
  faces_.GetLBText(at, face);
  std::snprintf(edited_.lfFaceName, sizeof edited_.lfFaceName, "%s", storedFace_.ToStore(face).GetString());
}

void CQNTickerFontPage::SizeToControl() {
  // Heights are stored negative, so the points come out negative too: -12 at 96 dpi gives -9,
  // which matches the item 9. Without a match the selection is cleared, and SizeBack then leaves
  // the height alone.
  const int points = MulDivRounded(edited_.lfHeight, 72, Dpi());
  int found = -1;
  for (int i = 0; i < sizes_.GetCount() && found < 0; ++i)
    if (static_cast<int>(sizes_.GetItemData(i)) == -points) found = i;
  sizes_.SetCurSel(found);
}

void CQNTickerFontPage::SizeBack() {
  const int at = sizes_.GetCurSel();
  if (at < 0) return;
  // The negative sign requests a character height: 10 points at 96 dpi is 13.33, stored as -13,
  // which SizeToControl turns back into 10.
  edited_.lfHeight = -MulDivRounded(static_cast<int>(sizes_.GetItemData(at)), Dpi(), 72);
}

void CQNTickerFontPage::StyleToControl() {
  // Weights 0 and 400 both mean regular, on the stored side and on the list side. If no style
  // matches, nothing is selected and the stored style stays.
  const bool regular = edited_.lfWeight == 0 || edited_.lfWeight == FW_NORMAL;
  for (int i = 0; i < styles_.GetCount(); ++i) {
    const DWORD data = static_cast<DWORD>(styles_.GetItemData(i));
    const bool italic = (data & kItalicBit) != 0;
    const LONG weight = static_cast<LONG>(data & ~kItalicBit);
    if (italic != (edited_.lfItalic != 0)) continue;
    const bool match = weight == 0 || weight == FW_NORMAL ? regular : weight == edited_.lfWeight;
    if (!match) continue;
    styles_.SetCurSel(i);
    CString text;
    styles_.GetLBText(i, text);
    styles_.SetWindowText(text);
    return;
  }
}

void CQNTickerFontPage::StyleBack() {
  const int at = styles_.GetCurSel();
  if (at < 0) return;
  const DWORD data = static_cast<DWORD>(styles_.GetItemData(at));
  edited_.lfItalic = (data & kItalicBit) ? 1 : 0;
  edited_.lfWeight = static_cast<LONG>(data & ~kItalicBit);
}

void CQNTickerFontPage::EffectsToControls() {
  CheckDlgButton(427, edited_.lfUnderline ? 1 : 0);
  CheckDlgButton(426, edited_.lfStrikeOut ? 1 : 0);
}

void CQNTickerFontPage::ReadBack() {
  FaceBack();
  SizeBack();
  StyleBack();
  edited_.lfUnderline = IsDlgButtonChecked(427) ? 1 : 0;
  edited_.lfStrikeOut = IsDlgButtonChecked(426) ? 1 : 0;
}

void CQNTickerFontPage::OnFaceChange() {
  // The new face has to be in edited_ before the lists are rebuilt from it. Rebuilding clears both
  // boxes, so style and size are selected again from edited_.
  FaceBack();
  FillStyles();
  FillSizes();
  StyleToControl();
  SizeToControl();
}

void CQNTickerFontPage::OnFaceEdit() {
  const int at = faces_.GetCurSel();
  if (at < 0) return;
  CString typed, item;
  faces_.GetWindowText(typed);
  faces_.GetLBText(at, item);
  // The lists are rebuilt only when the typed text equals the selected item, not for each partial
  // name.
  if (typed == item) OnFaceChange();
}

void CQNTickerFontPage::OnStyleEdit() {
  CString typed;
  styles_.GetWindowText(typed);
  const int at = FindExact(styles_, typed);
  // Partial or unlisted text changes nothing. For a match the selection is set first, because
  // StyleBack reads it from there.
  if (at < 0) return;
  styles_.SetCurSel(at);
  StyleBack();
}

void CQNTickerFontPage::OnSizeEdit() {
  CString typed;
  sizes_.GetWindowText(typed);
  const int at = FindExact(sizes_, typed);
  // A number that is not in the list, such as 13 among the standard sizes, leaves the height as it
  // was.
  if (at < 0) return;
  sizes_.SetCurSel(at);
  SizeBack();
}

void CQNTickerFontPage::OnStrikeOut() { edited_.lfStrikeOut = IsDlgButtonChecked(426) ? 1 : 0; }
void CQNTickerFontPage::OnUnderline() { edited_.lfUnderline = IsDlgButtonChecked(427) ? 1 : 0; }

void CQNTickerFontPage::OnSlotChange() {
  // The outgoing slot is saved before current_ and edited_ are replaced; otherwise its edits would
  // be lost. -1 means that no slot has been loaded.
  if (current_ != -1) {
    ReadBack();
    working_[current_] = edited_;
  }
  const int at = slots_.GetCurSel();
  if (at < 0) return;
  current_ = static_cast<int>(slots_.GetItemData(at));
  LoadSlot(current_);
}

void CQNTickerFontPage::Apply() {
  // Collects the slot still on display, which no slot change has saved yet. The swap that follows
  // leaves the former fonts in working_, so this should run once per OK.
  if (m_hWnd) ReadBack();
  if (current_ != -1) working_[current_] = edited_;
  std::swap(working_, format_->fonts);
}
