// The ticker window: the text bitmap it slides, its timer and error box,
// and the handlers that make an engine control a message cell.
#include "zb_ctl/TxtSlider.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/com/activeobject.h"
#include "platform/mfc/app.h"
#include "platform/sjis_bytes.h"
#include "platform/window.h"
#include "zb_cim/ZBCim.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXGdi.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

// Slides one line of text after another up through a child window laid on an engine control, and
// shows server errors in a box. The exported handlers find the ticker through the control's
// UsrData, read the control's value and pass its texts to SetText, or an error to PutError. Each
// new text is drawn as a fresh page at the bottom of one off-screen bitmap; the timer moves the
// offset OnPaint copies from, then the bitmap is cut back to its last page. Bitmap, sizes and
// offset are shared by drawing, timer, resizing and painting, which take m_lock.
IMPLEMENT_DYNCREATE(CTxtSlider, CWnd)

BEGIN_MESSAGE_MAP(CTxtSlider, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_MESSAGE(CTxtSlider::kShowMessageBox, OnShowMSGBOX)
END_MESSAGE_MAP()

namespace {

// "エラー", the caption of the error box.
constexpr char kErrorCaption[] = "\x83G\x83\x89\x81[";
// One line, vertically centred, "&" shown as it is.
constexpr UINT kDrawFlags = 0x824;
// The bit of the window style that draws a border around the ticker.
constexpr DWORD kBorderStyle = WS_BORDER;

// The tickers that exist: a control's UsrData is taken for a ticker only
// when it is one of them (other handlers keep other objects there).
std::set<const CTxtSlider*>& Tickers() {
  // Built on first use, so a ticker constructed during static initialisation still finds the set
  // ready.
  static std::set<const CTxtSlider*> tickers;
  return tickers;
}

}  // namespace

CTxtSlider::CTxtSlider() { Tickers().insert(this); }

// Leaves the set first, so TickerOf stops recognising the pointer before anything is torn down.
// The window goes before the bitmap it paints from. The font is not deleted here; it is borrowed
// from the control's style.
CTxtSlider::~CTxtSlider() {
  Tickers().erase(this);
  if (GetSafeHwnd()) {
    KillTimer(kSlideTimer);
    DestroyWindow();
  }
  delete m_pBitmap;
}

// Records the starting size, against which ResizeBitmap measures its first change.
int CTxtSlider::OnCreate(LPCREATESTRUCT create) {
  if (create) {
    m_nLastWidth = create->cx;
    m_nLastHeight = create->cy;
  }
  return 0;
}

// Returns a bitmap the caller owns, filled with the background colour. Sizes below 1 are raised to
// 1, so a collapsed window still gets a bitmap. It is deselected before the return, because a
// bitmap can be selected into only one device context at a time.
CBitmap* CTxtSlider::NewBitmap(int width, int height) {
  auto* bitmap = new CBitmap;
  bitmap->CreateCompatibleBitmap(nullptr, std::max(1, width), std::max(1, height));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(bitmap);
  dc.FillSolidRect(0, 0, std::max(1, width), std::max(1, height), m_crBack);
  dc.SelectObject(old);
  return bitmap;
}

void CTxtSlider::CreateBitmap() {
  CRect client;
  GetClientRect(&client);
  delete m_pBitmap;
  m_nBmpWidth = std::max(1, client.Width());
  m_nBmpHeight = std::max(1, client.Height());
  m_pBitmap = NewBitmap(m_nBmpWidth, m_nBmpHeight);
}

// Draws the current text into the page that starts at bitmap row `row`. The page is filled first
// because the text is drawn transparently and would otherwise lie over the old one. m_pBitmap must
// exist.
void CTxtSlider::DrawTextAt(int row, const CRect& area) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(m_pBitmap);
  CFont* oldFont = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
  CRect place = area;
  place.OffsetRect(0, row);
  dc.FillSolidRect(&place, m_crBack);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  OnDrawCtrl(&dc, place);
  if (oldFont) dc.SelectObject(oldFont);
  dc.SelectObject(old);
}

// Returns the row where the new page starts. With `grow` the bitmap gains one client height below
// its old rows: client 20 and bitmap 20 give 40 and row 20; another text during the slide gives 60
// and row 40. Without it the last page is reused, so a bitmap of 40 gives row 20 again.
int CTxtSlider::MakeScrollBMP(CDC*, const CRect& client, bool grow) {
  const int c = client.Height(), b = m_nBmpHeight;
  if (!grow) return b - c;
  CBitmap* taller = NewBitmap(client.Width(), c + b);
  CDC from, to;
  from.CreateCompatibleDC(nullptr);
  to.CreateCompatibleDC(nullptr);
  CBitmap* oldFrom = from.SelectObject(m_pBitmap);
  CBitmap* oldTo = to.SelectObject(taller);
  to.BitBlt(0, 0, std::min(m_nBmpWidth, client.Width()), b, &from, 0, 0, SRCCOPY);
  to.SelectObject(oldTo);
  from.SelectObject(oldFrom);
  delete m_pBitmap;
  m_pBitmap = taller;
  m_nBmpWidth = client.Width();
  m_nBmpHeight = c + b;
  return b;
}

// Does nothing before the window exists. A text slides only when the speed is above 0 and bit 0 of
// the style is set; otherwise it is drawn over the page at row 0.
void CTxtSlider::UpdateBitmap(bool grow) {
  if (!GetSafeHwnd()) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!m_pBitmap) CreateBitmap();
  CRect client;
  GetClientRect(&client);
  if (m_nSpeed > 0) {
    const bool slide = (m_nStyle & 1) != 0;
    const int row = slide ? MakeScrollBMP(nullptr, client, grow) : 0;
    CRect area = client;
    area.OffsetRect(1, 1);
    DrawTextAt(row, area);
    if (slide) {
      m_nScrolling = 1;
      // Setting the same timer id again replaces the running timer, and m_nOffset is left alone,
      // so a text arriving during a slide lengthens it instead of restarting it.
      SetTimer(kSlideTimer, static_cast<UINT>(m_nSpeed));
    }
  } else {
    // A still text: the bitmap is the client's size and is drawn over.
    if (m_nBmpHeight != client.Height() || m_nBmpWidth != client.Width()) CreateBitmap();
    m_nOffset = 0;
    DrawTextAt(0, client);
  }
  Invalidate(FALSE);
}

// Cuts the bitmap down to the one page starting at `row`, so it does not keep growing with every
// message.
void CTxtSlider::ResetBitmap(int row) {
  CRect client;
  GetClientRect(&client);
  const int width = std::max(1, client.Width()), height = std::max(1, client.Height());
  CBitmap* rested = NewBitmap(width, height);
  CDC from, to;
  from.CreateCompatibleDC(nullptr);
  to.CreateCompatibleDC(nullptr);
  CBitmap* oldFrom = from.SelectObject(m_pBitmap);
  CBitmap* oldTo = to.SelectObject(rested);
  to.BitBlt(0, 0, width, height, &from, 0, std::max(0, row), SRCCOPY);
  to.SelectObject(oldTo);
  from.SelectObject(oldFrom);
  delete m_pBitmap;
  m_pBitmap = rested;
  m_nBmpWidth = width;
  m_nBmpHeight = height;
}

// One tick moves the strip by one row. With a bitmap of 40 and a client of 20 the limit is 20:
// ticks 1 to 20 show offsets 1 to 20, and tick 21 ends the slide.
void CTxtSlider::OnTimer(UINT_PTR) {
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CRect client;
    GetClientRect(&client);
    const int limit = m_nBmpHeight - client.Height();
    if (++m_nOffset > limit) {
      KillTimer(kSlideTimer);
      m_nScrolling = 0;
      m_nOffset = 0;
      // Offset 0 of the cut bitmap shows the same rows as offset `limit` of the long one, so the
      // picture does not jump. Both changes happen under the lock, so no paint sees just one of
      // them.
      ResetBitmap(limit);
    }
  }
  Invalidate(FALSE);
}

void CTxtSlider::OnPaint() {
  CPaintDC dc(this);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  CRect client;
  GetClientRect(&client);
  if (!m_pBitmap) {
    dc.FillSolidRect(&client, m_crBack);
    return;
  }
  CDC from;
  from.CreateCompatibleDC(&dc);
  CBitmap* old = from.SelectObject(m_pBitmap);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &from, 0, m_nOffset, SRCCOPY);
  from.SelectObject(old);
}

// Returns TRUE without filling anything, since OnPaint covers the whole client area; an erase here
// would flicker on every tick.
BOOL CTxtSlider::OnEraseBkgnd(CDC* dc) {
  if (dc && (GetStyle() & kBorderStyle)) {
    CRect frame;
    GetClientRect(&frame);
    frame.InflateRect(1, 1);
    CPen pen(PS_SOLID, 1, m_crBorder);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Rectangle(&frame);
    if (oldBrush) dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  return TRUE;
}

void CTxtSlider::OnSize(UINT, int cx, int cy) { ResizeBitmap(cx, cy); }

// Keeps the earlier pages and redraws the last one, whose text is centred by height and so cannot
// simply be copied. Without a bitmap only the new size is noted.
void CTxtSlider::ResizeBitmap(int width, int height) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_pBitmap) {
    const int w = m_nBmpWidth, b = m_nBmpHeight;
    // Rows above the last page. Bitmap 40, old height 20 and new height 30 give 20 kept rows and a
    // bitmap of 50; the slide limit stays 50 - 30 = 20, so a running slide still ends on the last
    // page.
    const int kept = std::max(0, b - m_nLastHeight);
    const int newWidth = std::max(1, width + w - m_nLastWidth), newHeight = std::max(1, height + kept);
    CBitmap* resized = NewBitmap(newWidth, newHeight);
    {
      CDC from, to;
      from.CreateCompatibleDC(nullptr);
      to.CreateCompatibleDC(nullptr);
      CBitmap* oldFrom = from.SelectObject(m_pBitmap);
      CBitmap* oldTo = to.SelectObject(resized);
      if (kept > 0) to.BitBlt(0, 0, w, kept, &from, 0, 0, SRCCOPY);
      to.SelectObject(oldTo);
      from.SelectObject(oldFrom);
    }
    delete m_pBitmap;
    m_pBitmap = resized;
    m_nBmpWidth = newWidth;
    m_nBmpHeight = newHeight;
    CRect area(0, 0, width, height);
    area.OffsetRect(1, 1);
    DrawTextAt(kept, area);
    Invalidate(FALSE);
  }
  m_nLastWidth = width;
  m_nLastHeight = height;
}

// A text wider than the line is drawn in a smaller size of its font, so
// that the whole message (a connection lost, an order's state to check)
// is read on the one line, down to a size still read; past that it is cut.
void CTxtSlider::OnDrawCtrl(CDC* dc, CRect rect) {
  if (!dc) return;
  const int length = static_cast<int>(m_strText.size());
  CFont smaller;
  CFont* old = nullptr;
  const int wide = dc->GetTextExtent(m_strText.c_str(), length).cx;
  LOGFONT face{};
  CFont* current = dc->GetCurrentFont();
  if (wide > rect.Width() && rect.Width() > 0 && current && current->GetLogFont(&face) && face.lfHeight != 0) {
    constexpr LONG kSmallest = 9;
    const LONG height = face.lfHeight < 0 ? -face.lfHeight : face.lfHeight;
    const LONG sign = face.lfHeight < 0 ? -1 : 1;
    // From the size the widths' ratio gives, down until the text fits.
    for (LONG size = std::max(kSmallest, static_cast<LONG>(static_cast<long long>(height) * rect.Width() / wide));
         size < height; --size) {
      // The original font is selected back first, because a font must not be deleted while a
      // device context holds it.
      if (old) dc->SelectObject(old);
      smaller.DeleteObject();
      face.lfHeight = sign * size;
      old = smaller.CreateFontIndirect(&face) ? dc->SelectObject(&smaller) : nullptr;
      if (!old || size == kSmallest || dc->GetTextExtent(m_strText.c_str(), length).cx <= rect.Width()) break;
    }
  }
  dc->DrawText(m_strText.c_str(), length, &rect, kDrawFlags);
  // `smaller` is destroyed on return, so it has to leave the device context before that.
  if (old) dc->SelectObject(old);
}

void CTxtSlider::SetText(const std::string& text) {
  m_strText = " " + text;
  UpdateBitmap(true);
}

// Each colour call redraws the old text and ends its slide, so the new text is stored only
// afterwards and slides in over a strip already in the new colours. Unlike the other overload it
// adds no leading space.
void CTxtSlider::SetText(const std::string& text, COLORREF background, COLORREF textColour) {
  SetTextColor(textColour);
  SetBGColor(background);
  m_strText = text;
  UpdateBitmap(true);
}

// A new colour shows at once over the whole strip: a text still sliding
// in stops where it rests, so no rows of the old colour are left in view
// or slid in after it.
void CTxtSlider::Recolour() {
  if (!GetSafeHwnd()) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  KillTimer(kSlideTimer);
  m_nScrolling = 0;
  m_nOffset = 0;
  CreateBitmap();
  CRect client;
  GetClientRect(&client);
  if (m_nSpeed > 0) client.OffsetRect(1, 1);
  DrawTextAt(0, client);
  Invalidate(FALSE);
}

// The box is posted, not opened here, so the calling handler can finish first, including emptying
// the control's value. The text waits in m_strText until OnShowMSGBOX takes it; a second error
// before then replaces the first.
void CTxtSlider::PutError(const std::string& text, int code) {
  m_strText = text;
  m_nErrorCode = code;
  if (!text.empty() && GetSafeHwnd()) PostMessage(kShowMessageBox, 0, 0);
}

void CTxtSlider::SetTextColor(COLORREF colour) {
  m_crText = colour;
  Recolour();
}

void CTxtSlider::SetBGColor(COLORREF colour) {
  m_crBack = colour;
  Recolour();
}

void CTxtSlider::SetBorderColor(COLORREF colour) {
  m_crBorder = colour;
  Recolour();
}

// Takes the text out and blanks the strip before the box opens. If two errors were posted, the
// second message finds the text empty and opens no box. For code 101 the connection is dropped
// before the box, and the application is closed after it.
LRESULT CTxtSlider::OnShowMSGBOX(WPARAM, LPARAM) {
  const std::string shown = m_strText;
  m_strText.clear();
  UpdateBitmap(true);
  const bool fatal = m_nErrorCode == 101;
  if (fatal) {
    IUXMngData* data = nullptr;
    CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData, reinterpret_cast<void**>(&data));
    if (data) {
      data->Disconnect();
      data->Release();
    }
  }
  if (!shown.empty()) MsgBox(m_pParentCtrl, shown.c_str(), kErrorCaption, 16);
  if (fatal) {
    if (Get_ATOperation()) {
      if (HWND trading = Get_OpenATWnd()) ::PostMessage(trading, 9145, 9999, 9999);
    }
    CloseApp(Get_hSTWnd(), 0);
  }
  return 0;
}

// ---- creating the ticker on a control ----

namespace {

std::string TextOf(IUXControl* control, bool value) {
  if (!control) return {};
  BSTR text = nullptr;
  value ? control->get_Value(&text) : control->get_Param(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

HWND HostWindow(IUXControl* control) {
  IOleWindow* window = nullptr;
  HWND hwnd = nullptr;
  if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window) {
    window->GetWindow(&hwnd);
    window->Release();
  }
  return hwnd;
}

// The pointer is only compared with the set, not dereferenced, so another handler's object in
// UsrData gives null.
CTxtSlider* TickerOf(IUXControl* control) {
  if (!control) return nullptr;
  void* data = nullptr;
  control->get_UsrData(&data);
  auto* ticker = static_cast<CTxtSlider*>(data);
  return data && Tickers().count(ticker) ? ticker : nullptr;
}

st_gdi_state* CurrentState(IUXControl* control) {
  st_gdi_style* style = nullptr;
  control->GetCurGDIStyle(&style);
  return style ? style->normal : nullptr;
}

}  // namespace

// The window is created before the colours are set, because Recolour does nothing without one; the
// first colour then makes the first bitmap. UsrData is written last, and from then on the other
// handlers find the ticker.
void CreateTicker(IUXControl* control, CTxtSlider* ticker) {
  if (!control || !ticker) return;
  HWND host = HostWindow(control);
  CRect place;
  control->GetCtrlRect(&place);
  // One pixel of the control stays free on each side: 200 by 20 gives a ticker of 198 by 18.
  // MSGCtrl_ChgRect applies the same margin.
  place.DeflateRect(1, 1);
  const std::string param = TextOf(control, false);
  const char* windowClass = AfxRegisterWndClass(CS_DBLCLKS);
  ticker->CreateEx(0, windowClass, nullptr, WS_CHILD | WS_VISIBLE, place.left, place.top, place.Width(),
                   place.Height(), host, nullptr);
  ticker->SetParentCtrl(control);
  ticker->SetMSGType(_BSTR2Int(SysAllocStringSjis(param)));
  ticker->SetSpeed(param == "FALSE" ? 0 : 15);
  SetTickerGDI(control, ticker);
  control->put_UsrData(ticker);
}

// Parts the style lacks leave the ticker's own font or colours as they are, and a fill that is not
// flat leaves the background.
void SetTickerGDI(IUXControl* control, CTxtSlider* ticker) {
  if (!control || !ticker) return;
  st_gdi_state* state = CurrentState(control);
  if (!state) return;
  // The font goes first: each colour redraws the strip at once, and after a
  // font size change the font the strip held has been deleted.
  if (state->content) ticker->SetTextFont(state->content->font);
  if (state->background && state->background->fill) {
    if (const st_gdi_flat* flat = state->background->fill->AsFlat()) ticker->SetBGColor(flat->color);
  }
  if (state->content) ticker->SetTextColor(state->content->color);
}

// ---- the message cell's handlers ----

namespace {

// The server's text read with this installation's site code and support
// telephone number.
zb_ctl::CellReading ReadConfigured(const std::string& value, int param) {
  // A site code that is not a number counts as 0, as atoi returns.
  const int site = std::atoi(static_cast<const char*>(GetCfgValue("PRODUCT", "Site-Code", "0")));
  const std::string phone = static_cast<const char*>(GetCfgValue("PRODUCT", "SupportTel", "0120-000-000"));
  return zb_ctl::ReadServerText(value, param, site, phone);
}

}  // namespace

// Gives the message as plain text, without a ticker: the error text if there is one, else the
// slides joined by line breaks, "A" and "B" becoming "A\nB".
std::string zb_ctl::ShownServerText(const std::string& value) {
  const CellReading reading = ReadConfigured(value, 0);
  if (!reading.errorText.empty()) return reading.errorText;
  std::string shown;
  for (const std::string& text : reading.slides) shown += (shown.empty() ? "" : "\n") + text;
  return shown;
}

extern "C" {

// The ticker belongs to the control through UsrData until MSGCtrl_Destroy deletes it. Null is
// refused before the allocation, so no ticker is left without an owner.
int MSGCtrl_Create(IUXControl* control) {
  if (!control) return 1;
  CreateTicker(control, new CTxtSlider);
  return 1;
}

int MSGCtrl_Update(IUXControl* control) {
  CTxtSlider* ticker = TickerOf(control);
  if (!ticker) return 1;
  const std::string value = TextOf(control, true);
  const int param = _BSTR2Int(SysAllocStringSjis(TextOf(control, false)));
  const zb_ctl::CellReading reading = ReadConfigured(value, param);
  if (reading.ignored) return 1;
  // Each text adds a page, so they slide through in order: from a bitmap of 20 with client 20,
  // three texts give 80 rows and a limit of 60.
  for (const std::string& text : reading.slides) ticker->SetText(text);
  if (reading.setsText && !reading.slides.empty()) {
    // Locked: the cell's text must not come back here as a new value.
    BSTR wide = SysAllocStringSjis(reading.slides.back());
    control->LockEvent(VARIANT_TRUE);
    control->put_Text(wide);
    control->LockEvent(VARIANT_FALSE);
    SysFreeString(wide);
  }
  // The socket-close message is off so that the box is the only message.
  if (reading.fatal) ShowSockCloseMSG(0);
  // Comes after the slides, since SetText would overwrite the error text kept in m_strText.
  if (!reading.errorText.empty()) ticker->PutError(reading.errorText, reading.errorCode);
  if (reading.error) {
    // The value is emptied so that a later reading of it, as on code 101 in MSGCtrl_SysNotic, does
    // not find the same error again; the lock keeps this change from coming back as an event.
    control->LockEvent(VARIANT_TRUE);
    BSTR empty = SysAllocStringSjis("");
    control->put_Value(empty);
    SysFreeString(empty);
    control->LockEvent(VARIANT_FALSE);
  }
  return 1;
}

// The new size reaches the bitmap through OnSize and ResizeBitmap.
int MSGCtrl_ChgRect(IUXControl* control, intptr_t left, intptr_t top, intptr_t width, intptr_t height) {
  CTxtSlider* ticker = TickerOf(control);
  if (ticker && ticker->GetSafeHwnd())
    ticker->SetWindowPos(nullptr, static_cast<int>(left) + 1, static_cast<int>(top) + 1, static_cast<int>(width) - 2,
                         static_cast<int>(height) - 2, SWP_NOZORDER);
  return 1;
}

// Code 100 takes font and colours afresh and redraws the text in place. Code 101 takes only the
// font, then reads the control's value again, so its texts are drawn anew in that font.
int MSGCtrl_SysNotic(IUXControl* control, intptr_t code) {
  CTxtSlider* ticker = TickerOf(control);
  if (!ticker) return 1;
  if (code == 100) {
    SetTickerGDI(control, ticker);
  } else if (code == 101) {
    st_gdi_state* state = CurrentState(control);
    if (state && state->content) {
      ticker->SetTextFont(state->content->font);
      MSGCtrl_Update(control);
    }
  }
  return 1;
}

// UsrData is cleared before the delete, so the control is not left with a dangling pointer and a
// second call finds no ticker.
int MSGCtrl_Destroy(IUXControl* control) {
  CTxtSlider* ticker = TickerOf(control);
  if (!ticker) return 1;
  control->put_UsrData(nullptr);
  delete ticker;
  return 1;
}

}  // extern "C"
