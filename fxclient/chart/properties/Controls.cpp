/*
 * Wraps window controls so that property pages can treat them alike. A control keeps its value in
 * a member: SetValue fills the member and the window, Commit fetches what the user entered, and
 * GetValue or GetItems report the member. A reader therefore has to call Commit first to see fresh
 * input. SetItems and GetItems exchange richer records, of which the first one counts. The group
 * box, spin control and picture also paint themselves, while the font button and colour picker
 * send their choice on to the parent window.
 */
#include "KVPCtrl.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include <vector>

#include "DrawObj.h"
#include "KVPPage.h"
#include "SaveText.h"
#include "platform/mfc/fontdialog.h"
#include "platform/mfc/loadimage.h"

// ---- control record

CCtrlInfo::~CCtrlInfo() {
  // Since wnd and val name the same object, deleting one of them is enough. Records with keepWnd
  // set leave it to another owner.
  if (!keepWnd) delete val;  // the control object is its own window
}

// Copies the pointers, not the control behind them, and leaves keepWnd as it is in the target. Of
// two records that then share a control, one must have keepWnd set, or both destructors would
// delete it. A control that the target held before is not deleted here.
CCtrlInfo& CCtrlInfo::operator=(const CCtrlInfo& other) {
  if (this == &other) return *this;
  text = other.text;
  className = other.className;
  ctrlId = other.ctrlId;
  kind = other.kind;
  rect = other.rect;
  pos = other.pos;
  wnd = other.wnd;
  val = other.val;
  style = other.style;
  exStyle = other.exStyle;
  spareText = other.spareText;
  value = other.value;
  items.Copy(other.items);
  spareInt = other.spareInt;
  digits = other.digits;
  return *this;
}

BOOL CCtrlStatic::PreCreateWindow(CREATESTRUCT& cs) {
  // Labels asked for with a border, such as the page headings, get the sunken look as well.
  if (cs.style & WS_BORDER) cs.style |= SS_SUNKEN;
  return CStatic::PreCreateWindow(cs);
}

// ---- group box drawn by itself

BEGIN_MESSAGE_MAP(CCtrlGroupBox, CCtrlStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CCtrlGroupBox::PreCreateWindow(CREATESTRUCT& cs) {
  // Owner drawing leaves the whole face to OnPaint. The clip styles keep its background fill off
  // child windows and off sibling controls that lie above the box.
  cs.style |= SS_OWNERDRAW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return CCtrlStatic::PreCreateWindow(cs);
}

// Draws in layers: background, frame, then caption. The order matters, because the caption is
// meant to interrupt the frame's upper line.
void CCtrlGroupBox::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // An owner-drawn static paints its whole face: the dialog's colour.
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  LOGFONT lf{};
  CFont font;
  CFont* old = nullptr;
  // Works with a copy of the control's font in the default character set. If there is no font or
  // the copy fails, old stays null and the text is drawn with the font already in dc.
  if (CFont* own = GetFont(); own && own->GetLogFont(&lf)) {
    lf.lfCharSet = DEFAULT_CHARSET;
    if (font.CreateFontIndirect(&lf)) old = dc.SelectObject(&font);
  }
  CString caption;
  GetWindowText(caption);
  const CSize text = dc.GetTextExtent(caption);
  const CSize cell = dc.GetTextExtent("H", 1);
  // The caption starts one letter width from the left and gets one more as padding; the frame runs
  // through its middle. With an 8 by 16 letter, a 60 pixel caption and client origin 0, the box
  // spans 8 to 76 across and 1 to 25 down, so frameTop is 13.
  CRect box(client.left + cell.cx, client.top + 1, 0, 0);
  box.right = box.left + cell.cx + text.cx;
  box.bottom = box.top + static_cast<int>(1.5 * cell.cy);
  const int frameTop = client.top + 1 + box.Height() / 2;
  CPen pen(PS_SOLID, 1, RGB(0x64, 0x64, 0x64));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(HOLLOW_BRUSH));
  dc.Rectangle(client.left, frameTop, client.right, client.bottom);
  // The pen and the font are declared after dc and are destroyed before it, so the old objects
  // have to be selected back first.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  // The caption's own background covers the frame line under it.
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
  dc.DrawText(caption, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) dc.SelectObject(old);
}

// ---- check box and radio

void CCtrlCheckBox::SetValue(double v) {
  // The value is cut to an integer and kept even without a window; the radio button below works
  // the same way.
  m_nValue = static_cast<int>(v);
  if (m_hWnd) SetCheck(m_nValue);
}

void CCtrlCheckBox::Commit() {
  // Without a window the value last set stays valid, so reading a control that was not yet created
  // gives its starting value.
  if (m_hWnd) m_nValue = GetCheck();
}

void CCtrlRadio::SetValue(double v) {
  m_nValue = static_cast<int>(v);
  if (m_hWnd) SetCheck(m_nValue);
}

void CCtrlRadio::Commit() {
  if (m_hWnd) m_nValue = GetCheck();
}

// ---- edits

BEGIN_MESSAGE_MAP(CCtrlEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CCtrlEdit::~CCtrlEdit() = default;

// The number of decimals comes from digits or, if that is negative, from the page's chart object,
// with 2 in place of anything below 1: 1.5 then shows as 1.50. With neither source the precision
// stays negative, which snprintf treats as not given, so 1.5 becomes 1.500000.
void CCtrlEdit::SetValue(double v) {
  m_dValue = v;
  int places = digits;
  if (places < 0) {
    // The page's chart object says how many decimals its prices carry.
    auto* page = dynamic_cast<CPropWnd*>(m_hWnd ? GetParent() : nullptr);
    if (page && page->GetOwnerValue()) {
      // The owner value is the address of a CDrawObj held as a number, so a page with edits of
      // negative digits must hold such an address or 0.
      places = reinterpret_cast<CDrawObj*>(static_cast<intptr_t>(page->GetOwnerValue()))->GetPointVal();
      if (places < 1) places = 2;
    }
  }
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", places, v);
  m_strText = text;
  if (m_hWnd) SetWindowText(text);
}

// Takes over colour, font and text from the first record. The numeric value does not follow the
// text until Commit is called.
void CCtrlEdit::SetItems(MultiValArray* items) {
  if (!items || items->IsEmpty()) return;
  const _ST_MULTIVAL& r = items->GetAt(0);
  m_crText = r.textColor;
  if (r.hasFont) SetFont(&r.logFont);
  m_strText = r.text;
  if (m_hWnd) SetWindowText(m_strText);
}

BOOL CCtrlEdit::GetItems(MultiValArray* out) {
  if (!out || out->IsEmpty()) return FALSE;
  // Hands out the text last set or committed, not what is being typed. The caller provides the
  // record to be filled.
  out->GetAt(0).text = m_strText;
  return TRUE;
}

void CCtrlEdit::Commit() {
  if (!m_hWnd) return;
  GetWindowText(m_strText);
  // atof reads the leading number and ignores the rest: "1.5x" gives 1.5, and text without a
  // number gives 0.
  m_dValue = std::atof(m_strText.GetString());
}

void CCtrlEdit::SetFont(const LOGFONT* lf) {
  m_pOwnFont.reset();
  if (lf) {
    m_pOwnFont = std::make_unique<CFont>();
    if (!m_pOwnFont->CreateFontIndirect(lf)) m_pOwnFont.reset();
  }
  // After a null argument or a failed creation the pointer is null, which puts the control back to
  // the default font.
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pOwnFont.get()), TRUE);
}

HBRUSH CCtrlEdit::CtlColor(CDC* dc, UINT code) {
  // The brush is made on first use and kept as a member, because the system still paints with it
  // after this call returns.
  if (!m_brBack.GetSafeHandle()) m_brBack.CreateSolidBrush(RGB(255, 255, 255));
  // The text colour applies to an editable field; a disabled or read-only one reports another code
  // and keeps its default text colour, still on white.
  if (code == CTLCOLOR_EDIT && dc) dc->SetTextColor(m_crText);
  return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

// ---- spin control

BEGIN_MESSAGE_MAP(CCtrlSpinButton, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_MESSAGE(WM_SETFONT, OnSetFont)
  ON_EN_CHANGE(100, OnEditChange)
END_MESSAGE_MAP()

int CCtrlSpinButton::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The id 100 has to match the ON_EN_CHANGE entry in the message map, or typing would go
  // unnoticed.
  m_edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 100);
  // Made after the edit, so the edit becomes its buddy.
  m_spin.Create(WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT, CRect(0, 0, 0, 0), this, 101);
  m_spin.SetBuddy(&m_edit);
  m_spin.SetRange32(m_nMin, m_nMax);
  // Shows a value that was set before the window existed, when ShowValue could do nothing.
  ShowValue();
  return 0;
}

void CCtrlSpinButton::ShowValue() {
  if (!m_hWnd) return;
  m_spin.SetPos(m_nValue);
  char text[32];
  std::snprintf(text, sizeof text, "%d", m_nValue);
  m_edit.SetWindowText(text);
}

void CCtrlSpinButton::SetValue(double v) {
  // The fraction is cut off before the limits apply, so 2.9 counts as 2. std::clamp requires that
  // m_nMin is not above m_nMax.
  m_nValue = std::clamp(static_cast<int>(v), m_nMin, m_nMax);
  ShowValue();
}

void CCtrlSpinButton::Commit() {
  if (!m_hWnd) return;
  CString text;
  m_edit.GetWindowText(text);
  // Empty text or text without a leading number gives 0, even if the range does not include it.
  m_nValue = std::atoi(text.GetString());  // typed values are not clamped
}

void CCtrlSpinButton::OnSize(UINT, int cx, int cy) {
  // The spin button is one letter wide and sits at the right; a border costs one pixel on each
  // side. For 100 by 20 with an 8 pixel letter and a border, the edit covers x 1 to 91 and the
  // button 91 to 99.
  const int w = GetFontSize(this, m_pFont).cx;
  const int b = (GetStyle() & WS_BORDER) ? 1 : 0;
  if (m_edit.m_hWnd) m_edit.MoveWindow(b, b, cx - w - 2 * b, cy - 2 * b);
  if (m_spin.m_hWnd) m_spin.MoveWindow(cx - w - b, b, w, cy - 2 * b);
}

void CCtrlSpinButton::OnPaint() {
  CPaintDC dc(this);
  // The frame fills the one pixel margin that OnSize leaves around the two children.
  if (!(GetStyle() & WS_BORDER)) return;
  CRect client;
  GetClientRect(&client);
  CPen pen(PS_SOLID, 1, RGB(0x64, 0x64, 0x64));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(HOLLOW_BRUSH));
  dc.Rectangle(&client);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

LRESULT CCtrlSpinButton::OnSetFont(WPARAM wParam, LPARAM lParam) {
  // The message parameter is a CFont pointer here, not a font handle. It is kept without
  // ownership, since OnSize measures the button's width with it, so the font must outlive this
  // control.
  m_pFont = reinterpret_cast<CFont*>(wParam);
  if (m_edit.m_hWnd) m_edit.SendMessage(WM_SETFONT, wParam, lParam);
  if (m_spin.m_hWnd) m_spin.SendMessage(WM_SETFONT, wParam, lParam);
  return 0;
}

// ---- date and time

void CCtrlDateTime::SetItems(MultiValArray* items) {
  if (items && !items->IsEmpty()) SetValue(items->GetAt(0).value);
}

void CCtrlDateTime::SetValue(double v) {
  // Does nothing without a window, so a time set too early is not remembered. Otherwise the digits
  // are read as YYYYMMDDhhmmss: 20240315093000 splits into the date 20240315 and the time 93000,
  // which is 15 March 2024, 09:30:00.
  if (!m_hWnd) return;
  const int64_t n = static_cast<int64_t>(v);
  const int64_t date = n / 1000000, time = n % 1000000;
  std::tm tm{};
  tm.tm_year = static_cast<int>(date / 10000) - 1900;
  tm.tm_mon = static_cast<int>(date % 10000 / 100) - 1;
  tm.tm_mday = static_cast<int>(date % 100);
  tm.tm_hour = static_cast<int>(time / 10000);
  tm.tm_min = static_cast<int>(time % 10000 / 100);
  tm.tm_sec = static_cast<int>(time % 100);
  // A negative flag lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  // mktime would quietly turn month 13 into the next January, so bad parts are refused first. Days
  // are checked against 31 alone; 31 April passes and becomes 1 May.
  if (tm.tm_year < 0 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59 || tm.tm_hour < 0 || tm.tm_min < 0 || tm.tm_sec < 0)
    throw std::invalid_argument("date and time out of range");
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) throw std::invalid_argument("date and time not representable");
  // Stored after the checks, so a refused value leaves the previous time in place.
  m_nTime = t;
  SetTime(CTime(t));
}

// Computes from the stored time, as local time, with the year counted from 1900: 15 March 2024,
// 09:30:00 gives the date part 1240315 and the result 1240315093000.
double CCtrlDateTime::GetValue() {
  std::time_t t = static_cast<std::time_t>(m_nTime);
  std::tm tm{};
  localtime_r(&t, &tm);
  const double date = (tm.tm_year + 1900) * 10000.0 + (tm.tm_mon + 1) * 100.0 + tm.tm_mday - 19000000.0;
  return date * 1000000.0 + tm.tm_hour * 10000.0 + tm.tm_min * 100.0 + tm.tm_sec;
}

BOOL CCtrlDateTime::GetItems(MultiValArray* out) {
  if (!out || out->IsEmpty()) return FALSE;
  out->GetAt(0).value = GetValue();
  return TRUE;
}

void CCtrlDateTime::Commit() {
  if (!m_hWnd) return;
  CTime time;
  // When the control has no date selected, the earlier time is kept.
  if (GetTime(time) == GDT_VALID) m_nTime = time.GetTime();
}

// ---- tinted picture

BEGIN_MESSAGE_MAP(CCtrlBitmap, CCtrlStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CCtrlBitmap::SetItems(MultiValArray* items) {
  // A null or empty list is ignored, so the present picture cannot be removed this way.
  if (items && !items->IsEmpty()) m_arrPictures.Copy(*items);
}

void CCtrlBitmap::SetValue(double v) {
  if (m_arrPictures.IsEmpty()) return;
  _ST_MULTIVAL& r = m_arrPictures[0];
  // The sign decides the meaning: a negative value chooses the picture, -1 for code 0 and -3 for
  // code 2, while zero or more sets the tint.
  if (v < 0) r.code = std::abs(static_cast<int>(v)) - 1;
  else r.textColor = static_cast<COLORREF>(static_cast<int64_t>(v));
  if (m_hWnd) Invalidate();
}

namespace {

// A bitmap loaded from a file, deleted with the object.
struct FileBitmap {
  CBitmap bitmap;
  // A file that cannot be loaded leaves the bitmap without a handle, which Loaded reports.
  // Otherwise Attach makes the CBitmap the owner.
  explicit FileBitmap(const std::string& path) {
    if (void* h = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
      bitmap.Attach(static_cast<HBITMAP>(h));
  }
  bool Loaded() const { return bitmap.GetSafeHandle() != nullptr; }
};

}  // namespace

void CCtrlBitmap::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The default pen and brush: a black frame around white.
  dc.Rectangle(&client);
  if (m_arrPictures.IsEmpty()) return;
  const _ST_MULTIVAL& r = m_arrPictures[0];
  FileBitmap picture(GetBitmapFile(r.text2, r.text, r.code, 0));
  FileBitmap mask(GetBitmapFile(r.text2, r.text, r.code, 1));
  // Both files are needed, so if either is missing the plain frame is what remains.
  if (!picture.Loaded() || !mask.Loaded()) return;
  const CSize size = picture.bitmap.GetBitmapDimension();
  // Centres the picture. A 24 pixel picture in a 40 pixel client starts at 20 - 12 = 8; a larger
  // one starts at a negative offset and is cut at the edges.
  const int x = client.left + client.Width() / 2 - size.cx / 2;
  const int y = client.top + client.Height() / 2 - size.cy / 2;
  CDC source;
  source.CreateCompatibleDC(&dc);
  CBitmap* old = source.SelectObject(&mask.bitmap);
  // Where the mask is black the target turns black, and where it is white the target stays. The
  // picture is later combined with OR, so it needs that black ground to show its own colours.
  dc.BitBlt(x, y, size.cx, size.cy, &source, 0, 0, SRCAND);
  // White parts of the picture take the tint, black parts stay black.
  std::vector<uint32_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(std::max<LONG>(size.cy, 0)));
  // Each pixel takes four bytes, so 24 by 24 pixels need 2304.
  const DWORD bytes = static_cast<DWORD>(pixels.size() * 4);
  picture.bitmap.GetBitmapBits(bytes, pixels.data());
  // A COLORREF holds red in its lowest byte, while these pixels hold blue there, so the two are
  // swapped. RGB(255, 128, 0) is 0x000080FF as a COLORREF and 0x00FF8000 as a tint.
  const uint32_t tint = (GetRValue(r.textColor) << 16) | (GetGValue(r.textColor) << 8) | GetBValue(r.textColor) |
                        (r.textColor & 0xFF000000u);
  for (uint32_t& p : pixels) p &= tint;
  picture.bitmap.SetBitmapBits(bytes, pixels.data());
  source.SelectObject(&picture.bitmap);
  dc.BitBlt(x, y, size.cx, size.cy, &source, 0, 0, SRCPAINT);
  // Puts the original bitmap back, so that the picture is no longer selected when the objects are
  // destroyed.
  source.SelectObject(old);
}

// ---- font button

BEGIN_MESSAGE_MAP(CCtrlFontButton, CCtrlButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

void CCtrlFontButton::SetItems(MultiValArray* items) {
  if (items && !items->IsEmpty()) m_font = items->GetAt(0);
}

BOOL CCtrlFontButton::GetItems(MultiValArray* out) {
  // A null argument counts as success with nothing to fill in, whereas an empty list is refused.
  if (!out) return TRUE;
  if (out->IsEmpty()) return FALSE;
  out->GetAt(0) = m_font;
  return TRUE;
}

void CCtrlFontButton::OnClicked() {
  CFontDialog dlg(m_font.hasFont ? &m_font.logFont : nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
  if (m_font.hasFont) dlg.m_cf.rgbColors = m_font.textColor;
  // Leaving the dialog without OK clears hasFont, so the record counts as having no font, and the
  // parent is not told.
  if (dlg.DoModal() != IDOK) {
    m_font.hasFont = 0;
    return;
  }
  dlg.GetCurrentFont(&m_font.logFont);
  m_font.textColor = dlg.GetColor();
  m_font.hasFont = 1;
  // The notification carries the address of the font record, not the usual NMHDR, so a handler
  // must check for 5122 before reading it. SendMessage waits for the handler, which may read the
  // record during the call.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, 5122, reinterpret_cast<LPARAM>(&m_font));
}

// ---- colour picker

BEGIN_MESSAGE_MAP(CCtrlColorPicker, CColourPickerXP)
  ON_MESSAGE(WM_XP_SELENDOK, OnSelEndOK)
END_MESSAGE_MAP()

void CCtrlColorPicker::SetItems(MultiValArray* items) {
  if (items && !items->IsEmpty()) SetValue(items->GetAt(0).value);
}

void CCtrlColorPicker::SetValue(double v) {
  // Going through a 64-bit integer keeps negative input defined: -1 becomes 0xFFFFFFFF.
  m_crValue = static_cast<COLORREF>(static_cast<int64_t>(v));
  CColourPickerXP::SetColor(m_crValue);
}

BOOL CCtrlColorPicker::GetItems(MultiValArray* out) {
  if (!out || out->IsEmpty()) return FALSE;
  out->GetAt(0).value = static_cast<double>(m_crValue);
  return TRUE;
}

void CCtrlColorPicker::Commit() { m_crValue = GetColor(); }

// The old colour is read first, since SetColor replaces it and the comparison at the end needs it.
// Messages 2027 and 2028 go out on each choice, WM_COMMAND just for a different colour.
LRESULT CCtrlColorPicker::OnSelEndOK(WPARAM wParam, LPARAM) {
  const COLORREF before = GetColor();
  const auto colour = static_cast<COLORREF>(wParam);
  EndDropDown();
  CColourPickerXP::SetColor(colour);
  // Must be stored before the messages are sent: SendMessage runs the parent's handler at once,
  // and a page reads the new colour back from this control.
  m_crValue = colour;
  CWnd* parent = GetParent();
  if (!parent) return 0;
  parent->SendMessage(2027, wParam, static_cast<LPARAM>(ctrlId));
  parent->SendMessage(2028, wParam, static_cast<LPARAM>(ctrlId));
  // Notification code 1 is what the pages treat as a changed value, so this is the message that
  // gets the colour into the settings.
  if (colour != before)
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ctrlId), 1), reinterpret_cast<LPARAM>(m_hWnd));
  return 0;
}
