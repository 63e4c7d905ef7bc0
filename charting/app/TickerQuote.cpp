// The ticker's quote strip: scrolling, the line's drag and flick, notices,
// interests, the symbol list and the drawing of the line.
#include "TickerQuote.h"

#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "TickerDialogs.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/rc.h"
#include "platform/win.h"
#include "platform/window.h"

namespace {

// Null until SetTickerHooks installs a set. A function in the set may itself be empty, so callers
// test both the set and the member before using it.
std::unique_ptr<TickerHooks>& Hooks() {
  static std::unique_ptr<TickerHooks> hooks;
  return hooks;
}

// Milliseconds cut to 32 bits, so the value wraps after about 49.7 days. It has no fixed origin
// and serves for the difference between a press and a release.
DWORD TickNow() {
  if (Hooks() && Hooks()->tickCount) return Hooks()->tickCount();
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Registered during static initialization. The system gives the same name the same number, so the
// message map and RequestInterests agree on it.
const UINT g_initializeSymbols = TickerMessage("TickerQuote_InitializeSymbolsData");

// A screen point in the strip's client coordinates. The ticker's rebar is a
// window of its own placed inside the bar's dock, so the window tree knows
// only its place in the dock: Qt's mapping gives the true screen position.
CPoint ScreenToStrip(const CWnd* strip, POINT screen) {
  // The client widget is preferred over the outer one, so that the result leaves out any frame
  // around it. Without a widget, the window tree's own mapping has to do.
  if (QWidget* widget = strip->GetClientWidget() ? strip->GetClientWidget() : strip->GetWidget()) {
    const QPoint p = widget->mapFromGlobal(QPoint(screen.x, screen.y));
    return CPoint(p.x(), p.y());
  }
  CPoint p = screen;
  strip->ScreenToClient(&p);
  return p;
}

// Null when there is no main window or when it is of another class, so callers must test the
// result.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

constexpr int kGap = 15;
// Width reserved between label and values. It is consumed even when no arrow is drawn, so an item
// does not change width when its net change becomes zero.
constexpr int kArrowCell = 20;
constexpr int kTextTop = 2;

}  // namespace

UINT TickerMessage(const char* name) { return RegisterWindowMessageA(name); }

// Takes a copy, so the caller's struct may go away afterwards. Null removes the hooks and brings
// back the real clock, timer and cursor.
void SetTickerHooks(const TickerHooks* hooks) { Hooks() = hooks ? std::make_unique<TickerHooks>(*hooks) : nullptr; }

// ---- CQNTickerStatic

BEGIN_MESSAGE_MAP(CQNTickerStatic, CStatic)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_QN_TICKER_NOTICE, OnNotice)
  ON_REGISTERED_MESSAGE(g_initializeSymbols, OnInitializeSymbols)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CQNTickerStatic::CQNTickerStatic() = default;
// The window goes first because OnDestroy still uses port_ to stop notices and detach. Resetting
// the port earlier would skip that.
CQNTickerStatic::~CQNTickerStatic() {
  if (m_hWnd) DestroyWindow();
  port_.reset();
}

// Each step needs the one before: the port is built on the new window's handle, and the frame is
// told of that handle last. A FALSE return undoes nothing, so the window stays until DestroyWindow
// or the destructor.
BOOL CQNTickerStatic::AttachPort(RECT rect, CWnd* parent, UINT id) {
  if (!Create("", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
  port_ = std::make_unique<QN2::QnPortWin>(m_hWnd, 0);
  if (!port_->Attach("")) return FALSE;
  CMainFrame* frame = MainFrame();
  if (!frame) return FALSE;
  frame->AddNoticeWindow(m_hWnd);
  // Set only once the frame holds the handle, so that DestroyWindow takes back just what was
  // added.
  relayed_ = TRUE;
  return TRUE;
}

void CQNTickerStatic::SetScrollTimer() {
  if (Hooks() && Hooks()->setTimer) Hooks()->setTimer(m_hWnd, kTickerScrollTimer, kTickerScrollMs);
  else if (m_hWnd) SetTimer(kTickerScrollTimer, kTickerScrollMs);
}

void CQNTickerStatic::KillScrollTimer() {
  if (Hooks() && Hooks()->killTimer) Hooks()->killTimer(m_hWnd, kTickerScrollTimer);
  else if (m_hWnd) KillTimer(kTickerScrollTimer);
}

// Starts from offset 0, whereas ResumeScroll carries on from the current offset.
void CQNTickerStatic::StartScroll() {
  scrollOffset_ = 0;
  SetScrollTimer();
}
void CQNTickerStatic::PauseScroll() { KillScrollTimer(); }
void CQNTickerStatic::ResumeScroll() { SetScrollTimer(); }

BOOL CQNTickerStatic::DestroyWindow() {
  // The frame must drop the handle while m_hWnd is still valid. Clearing the flag keeps a second
  // call from removing it again.
  if (relayed_) {
    if (CMainFrame* frame = MainFrame()) frame->RemoveNoticeWindow(m_hWnd);
    relayed_ = FALSE;
  }
  return CStatic::DestroyWindow();
}

// Notices are switched off before the port detaches. The port object itself stays until the
// destructor, so a non-null port_ does not mean it is attached.
void CQNTickerStatic::OnDestroy() {
  Default();
  KillScrollTimer();
  if (port_) {
    port_->EnableNotice(false);
    port_->Detach();
  }
}

void CQNTickerStatic::OnTimer(UINT_PTR id) {
  // The timer moves nothing itself. It asks for a paint, and Draw advances scrollOffset_ by one
  // step at its end, so a paint with any other cause advances the line too.
  if (id == kTickerScrollTimer) Invalidate(FALSE);
  Default();
}

void CQNTickerStatic::OnPaint() {
  CPaintDC dc(this);
  Draw(&dc, FALSE);
}

LRESULT CQNTickerStatic::OnInitializeSymbols(WPARAM, LPARAM) { return RegisterInterests(); }

// Code selects the notice and data carries the port's handle for the symbol. Only a disconnect
// also forgets the interests; a cancelled login or the offline choice just clears connected_.
// Unknown codes are ignored and still return 1.
LRESULT CQNTickerStatic::OnNotice(WPARAM code, LPARAM data) {
  const int handle = static_cast<int>(data);
  switch (static_cast<int>(code)) {
    case QN2::QNM_TRADE: OnTradeNotice(handle); break;
    case QN2::QNM_QUOTE: OnQuoteNotice(handle); break;
    case QN2::QNM_SNAPSHOT: OnSnapshotNotice(handle); break;
    case QN2::QNM_CONNECTED: connected_ = TRUE; break;
    case QN2::QNM_LOGIN_CANCELLED:
    case QN2::QNM_OFFLINE_SELECTED: connected_ = FALSE; break;
    case QN2::QNM_DISCONNECTED:
      connected_ = FALSE;
      ForgetInterests();
      break;
    default: break;
  }
  return 1;
}

// Returns false and leaves point untouched when the position can't be read. A cursor hook replaces
// the system call entirely, including its failure.
bool CQNTickerStatic::CursorInClient(CPoint& point) const {
  POINT p{};
  if (Hooks() && Hooks()->cursor) {
    if (!Hooks()->cursor(p)) return false;
  } else if (!GetCursorPos(&p)) {
    return false;
  }
  point = ScreenToStrip(this, p);
  return true;
}

// Entry for callers that hold client coordinates: a point outside is refused with 0. The window's
// own mouse handlers skip this test and call MouseEvent directly, so a captured drag goes on
// beyond the strip's edge.
int CQNTickerStatic::OnMouse(int event, UINT flags, int x, int y) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(CPoint(x, y))) return 0;
  MouseEvent(event, flags, x, y);
  return 1;
}

// Event 0 is a press, 6 a move and 1 a release. During a drag scrollOffset_ keeps its value from
// the press and dragOffset_ holds the moving position. With scrollOffset_ -100, a press at x 200
// and a move to 230 give a dragOffset_ of -70, which the release makes the new scrollOffset_.
void CQNTickerStatic::MouseEvent(int event, UINT, int x, int y) {
  switch (event) {
    case 0:
      PauseScroll();
      dragOffset_ = scrollOffset_;
      SetCapture();
      dragOrigin_ = x;
      press_ = CPoint(x, y);
      dragging_ = TRUE;
      pressTick_ = TickNow();
      break;
    case 6: {
      if (!dragging_) break;
      CRect client;
      GetClientRect(&client);
      const int d = x - dragOrigin_;
      // Pulls a far-off base back to 0. With a client width of 600 and a content width of 400 the
      // limit is 2000 either way. This move still draws the old dragOffset_; the next one counts
      // from 0.
      if (std::abs(scrollOffset_) > 2 * (client.Width() + GetContentWidth()))
        scrollOffset_ = 0;
      else
        dragOffset_ = scrollOffset_ + d;
      CClientDC dc(this);
      // Draws at once from dragOffset_ instead of waiting for a paint, so the line follows the
      // mouse while the timer is stopped.
      Draw(&dc, TRUE);
      break;
    }
    case 1: {
      if (!dragging_) break;
      // Taken over before the timer restarts, so that scrolling goes on from where the line was
      // dropped.
      scrollOffset_ = dragOffset_;
      ResumeScroll();
      ::ReleaseCapture();
      dragging_ = FALSE;
      releaseTick_ = TickNow();
      release_ = CPoint(x, y);
      const long long held = static_cast<long long>(releaseTick_) - static_cast<long long>(pressTick_);
      // A press shorter than 500 ms counts as a flick and sets the direction. Pressing at 300 and
      // releasing at 260 after 200 ms scrolls leftward; after 700 ms the direction stays as it
      // was. A quick click without movement has equal x values and also gives leftward.
      if (std::llabs(held) < 500) SetScrollLeftward(release_.x <= press_.x);
      break;
    }
    default: break;
  }
}

void CQNTickerStatic::OnLButtonDown(UINT flags, CPoint point) { MouseEvent(0, flags, point.x, point.y); }
void CQNTickerStatic::OnLButtonUp(UINT flags, CPoint point) { MouseEvent(1, flags, point.x, point.y); }
void CQNTickerStatic::OnMouseMove(UINT flags, CPoint point) { MouseEvent(6, flags, point.x, point.y); }

// ---- CQNTickerQuote

struct CQNTickerQuote::Fonts {
  explicit Fonts(TickerFormat& format) {
    symbol.CreateFontIndirect(&format.Font(TickerFont_Symbol));
    values.CreateFontIndirect(&format.Font(TickerFont_Values));
  }
  // Leaves the font selected in dc. DrawLabel and DrawValues rely on this: they measure first and
  // then call TextOut without choosing a font.
  int Width(CDC* dc, CFont& font, const CString& text) {
    dc->SelectObject(&font);
    return dc->GetTextExtent(text).cx;
  }
  CFont symbol, values;
};

CQNTickerQuote::CQNTickerQuote()
    : bidText_(FGetIdMsg("MCTT_BID")), askText_(FGetIdMsg("MCTT_ASK")), midText_(FGetIdMsg("MCTT_MID")) {}

CQNTickerQuote::~CQNTickerQuote() {
  // Done here and not left to the base destructor, so that messages sent during destruction still
  // find this class's handlers, list and format alive.
  if (m_hWnd) DestroyWindow();
}

// The code's last two characters choose the side text: "_S" gives askText_, "_B" gives bidText_,
// and anything else, including codes shorter than two characters, gives midText_.
CString CQNTickerQuote::GetSymbolLabel(const CString& code) const {
  const CString& side = code.GetLength() >= 2 && code.Right(2) == "_S"   ? askText_
                        : code.GetLength() >= 2 && code.Right(2) == "_B" ? bidText_
                                                                         : midText_;
  CString label;
  label.Format("%s%s", FStripPriceSide(code.str()).c_str(), side.GetString());
  return label;
}

// The order of the tests matters: being offline hides every other state, and an invalid symbol
// never shows as loading. The field is read only in the data case, so callers pass -1 when they
// expect a status text.
CString CQNTickerQuote::GetValueText(const TickerSymbol& symbol, int field) const {
  CString text;
  if (!connected_) text = "OFFLINE";
  else if (!symbol.valid) text = "Symbol Invalid";
  else if (symbol.hasData) text = symbol.GetFieldText(field);
  else text = "Data Loading...";
  // The trailing spaces separate neighbouring fields and are part of the measured width.
  text += "  ";
  return text;
}

COLORREF CQNTickerQuote::SignColor(double value) {
  if (value > 0) return format_.Color(TickerColor_DirectionalPos);
  if (value < 0) return format_.Color(TickerColor_DirectionalNeg);
  return format_.Color(TickerColor_DirectionalUnch);
}

COLORREF CQNTickerQuote::GetValueColor(const TickerSymbol& symbol, int field) {
  if (field == TickerField_NetChangePercent) return SignColor(symbol.netChangePercent);
  if (field == TickerField_NetChange) return SignColor(symbol.netChange);
  return format_.Color(TickerColor_DisplayedValues);
}

CString CQNTickerQuote::ValuesText(const TickerSymbol& symbol) const {
  // One status text stands for the whole symbol here, not one per shown field, as in DrawValues.
  if (!(connected_ && symbol.hasData)) return GetValueText(symbol, -1);
  CString text;
  for (const auto& [id, shown] : format_.fields)
    if (shown) text += GetValueText(symbol, id);
  return text;
}

// Sums the items' widths, which Draw uses as the distance after which the line repeats. A label of
// 60 and values of 100 give 60 + 20 + 100 + 2 * 15 = 210 pixels.
void CQNTickerQuote::MeasureContent(CDC* dc) {
  Fonts fonts(format_);
  CFont* old = dc->GetCurrentFont();
  int width = 0;
  for (const TickerSymbol& s : list_.Symbols()) {
    int values = 0;
    if (s.hasData) {
      for (const auto& [id, shown] : format_.fields)
        if (shown) values += fonts.Width(dc, fonts.values, GetValueText(s, id));
    } else {
      values = fonts.Width(dc, fonts.values, GetValueText(s, -1));
    }
    width += fonts.Width(dc, fonts.symbol, GetSymbolLabel(s.code)) + kArrowCell + values + 2 * kGap;
  }
  // The previous font goes back in before the local fonts are destroyed, since a font must not be
  // deleted while selected.
  if (old) dc->SelectObject(old);
  contentWidth_ = width;
  widthDirty_ = FALSE;
}

// Takes the taller of the two fonts, measured on a memory DC so that no window is needed, and
// never returns less than 20, which leaves room for arrows reaching down to y 15.
int CQNTickerQuote::GetRequiredHeight() {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  int height = 0;
  for (int slot : {TickerFont_Symbol, TickerFont_Values}) {
    CFont font;
    font.CreateFontIndirect(&format_.Font(slot));
    dc.SelectObject(&font);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    height = std::max<int>(height, metrics.tmHeight + metrics.tmExternalLeading);
    // Deselects the font before it is destroyed at the end of this loop pass.
    dc.SelectStockObject(SYSTEM_FONT);
  }
  return std::max(height, 20);
}

int CQNTickerQuote::ItemExtent(CDC* dc, Fonts& fonts, const TickerSymbol& s) const {
  return fonts.Width(dc, fonts.symbol, GetSymbolLabel(s.code)) + kArrowCell +
         fonts.Width(dc, fonts.values, ValuesText(s));
}

// Here x is the item's left edge in the forward pass and its right edge in the backward pass. It
// must run before the item's text is drawn, because the filled rectangle would cover it. The hot
// symbol is kept when the cursor leaves, so readers check the point themselves.
void CQNTickerQuote::HoverTest(CDC* dc, Fonts& fonts, const TickerSymbol& s, int x, bool forward, int cursorX,
                               int height) {
  const int extent = ItemExtent(dc, fonts, s) + 2 * kGap;
  const int left = forward ? x : x - extent;
  const int right = forward ? x + extent : x;
  if (cursorX < left || cursorX > right) return;
  hotCode_ = s.code;
  hotName_ = s.name;
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  CBrush brush(format_.Color(TickerColor_Background));
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Rectangle(left, 0, right, height);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

// Forward drawing writes at x and then moves right; backward drawing moves left first and then
// writes. Either way x ends at the edge where the next part begins.
void CQNTickerQuote::DrawLabel(CDC* dc, Fonts& fonts, const TickerSymbol& s, int& x, bool forward) {
  const CString label = GetSymbolLabel(s.code);
  const int width = fonts.Width(dc, fonts.symbol, label);
  if (!forward) x -= width;
  dc->SetTextColor(SignColor(s.netChange));
  dc->TextOut(x, kTextTop, label);
  if (forward) x += width;
}

void CQNTickerQuote::DrawArrow(CDC* dc, const TickerSymbol& s, int& x, bool forward, int width) {
  const int left = forward ? x : x - kArrowCell;
  // Drawn only if the whole cell fits in the strip, but x moves on by the cell below regardless.
  // With left at 100, a rise has its tip at (110, 5) and its base from 105 to 115 at y 15.
  if (s.netChange != 0 && left >= 0 && left + kArrowCell < width) {
    POINT points[3];
    if (s.netChange > 0) {
      points[0] = {left + 10, 5};
      points[1] = {left + 15, 15};
      points[2] = {left + 5, 15};
    } else {
      points[0] = {left + 5, 5};
      points[1] = {left + 15, 5};
      points[2] = {left + 10, 15};
    }
    CRgn region;
    region.CreatePolygonRgn(points, 3, ALTERNATE);
    CBrush brush(SignColor(s.netChange));
    dc->FillRgn(&region, &brush);
  }
  x = forward ? x + kArrowCell : x - kArrowCell;
}

void CQNTickerQuote::DrawValues(CDC* dc, Fonts& fonts, const TickerSymbol& s, int& x, bool forward) {
  auto draw = [&](const CString& text, COLORREF color) {
    const int width = fonts.Width(dc, fonts.values, text);
    if (!forward) x -= width;
    dc->SetTextColor(color);
    dc->TextOut(x, kTextTop, text);
    if (forward) x += width;
  };
  if (!(connected_ && s.hasData)) {
    draw(GetValueText(s, -1), format_.Color(TickerColor_DisplayedValues));
    return;
  }
  std::vector<int> shown;
  for (const auto& [id, on] : format_.fields)
    if (on) shown.push_back(id);
  // The backward pass places fields from right to left, so the order is turned round to make them
  // read the same as in the forward pass.
  if (!forward) std::reverse(shown.begin(), shown.end());
  for (int id : shown) draw(GetValueText(s, id), GetValueColor(s, id));
}

// Composes the strip in a bitmap to avoid flicker, starting at one offset and repeating the list
// rightward and then leftward until both edges are reached. With live set it works on dragOffset_
// and adds no scroll step; otherwise it uses and advances scrollOffset_.
void CQNTickerQuote::Draw(CDC* dc, BOOL live) {
  if (!dc || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int width = client.Width(), height = client.Height();
  if (width <= 0 || height <= 0) return;
  CDC mem;
  mem.CreateCompatibleDC(dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(dc, width, height);
  CBitmap* oldBitmap = mem.SelectObject(&bitmap);
  mem.PatBlt(0, 0, width, height, BLACKNESS);
  mem.FillSolidRect(0, 0, width, height, format_.Color(TickerColor_Background));
  mem.SetBkColor(format_.Color(TickerColor_Background));
  mem.SetBkMode(TRANSPARENT);
  const int x0 = live ? dragOffset_ : scrollOffset_;
  // Must come before the offset is wrapped at the end, which needs the current width.
  if (widthDirty_) MeasureContent(&mem);
  CPoint cursor;
  const bool hover = CursorInClient(cursor) && client.PtInRect(cursor);
  Fonts fonts(format_);
  const std::vector<TickerSymbol>& symbols = list_.Symbols();

  int x = x0;
  // Each full round moves x by at least two gaps and an arrow cell per symbol, so the loop ends
  // even with empty texts. An empty list has to be kept out, as x would never move.
  for (bool going = !symbols.empty() && x < width; going && x < width;) {
    for (const TickerSymbol& s : symbols) {
      if (hover) HoverTest(&mem, fonts, s, x, true, cursor.x, height);
      x += kGap;
      DrawLabel(&mem, fonts, s, x, true);
      if (x >= width) break;
      DrawArrow(&mem, s, x, true, width);
      if (x >= width) break;
      DrawValues(&mem, fonts, s, x, true);
      if (x >= width) break;
      x += kGap;
    }
    going = x < width;
  }
  x = x0;
  // Fills the part left of the starting offset, last symbol first, so that the list joins up with
  // its own beginning. It does nothing when the offset is already below 1.
  for (bool going = !symbols.empty() && x >= 1; going && x >= 1;) {
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
      if (hover) HoverTest(&mem, fonts, *it, x, false, cursor.x, height);
      x -= kGap;
      DrawValues(&mem, fonts, *it, x, false);
      if (x < 1) break;
      DrawArrow(&mem, *it, x, false, width);
      if (x < 1) break;
      DrawLabel(&mem, fonts, *it, x, false);
      if (x < 1) break;
      x -= kGap;
    }
    going = x >= 1;
  }
  dc->BitBlt(0, 0, width, height, &mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the DC before it is destroyed, and the copy to dc above still needs
  // it selected.
  mem.SelectObject(oldBitmap);

  const int w = contentWidth_;
  // Zero for an empty list, which would otherwise divide by zero below.
  if (w > 0) {
    int offset = x0;
    if (!live) offset = format_.leftward ? offset - format_.speed : offset + format_.speed;
    if (format_.leftward) {
      // The line repeats every w pixels, so adding w leaves the picture unchanged. With w 400 and
      // speed 2, an offset of -398 becomes -400 and wraps to 0.
      if (offset + w < 1) offset += w;
    } else if (offset >= client.right) {
      // Subtracts whole widths so that the offset returns inside the strip or left of it. At
      // offset 600 in a strip 600 wide, a w of 400 gives 600 - 400 = 200, and a w of 1000 gives
      // -400.
      offset -= width > w ? (offset / w) * w : w;
    }
    (live ? dragOffset_ : scrollOffset_) = offset;
  }
}

// ---- files

void CQNTickerQuote::LoadFormat(CArchive& archive) {
  format_.Serialize(archive);
  // Fonts and shown fields come from the format, so the old width no longer holds.
  widthDirty_ = TRUE;
  if (m_hWnd) Invalidate();
}

void CQNTickerQuote::SaveFormat(CArchive& archive) { format_.Serialize(archive); }

void CQNTickerQuote::LoadSymbols(CArchive& archive) { LoadSymbolPairs(ReadTickerPairs(archive)); }

void CQNTickerQuote::SaveSymbols(CArchive& archive) { WriteTickerPairs(archive, list_.PairsToSave()); }

// Runs the given change and then brings interests into line with the new list. Codes in both lists
// keep their interest, dropped ones are released, and new ones are asked for through
// RequestInterests.
void CQNTickerQuote::ReplaceList(const std::function<void()>& replace) {
  replace();
  std::set<std::string> kept;
  for (const TickerSymbol& s : list_.Symbols()) kept.insert(s.code.str());
  // Walks a copy, because ReleaseInterest erases from interests_ during the loop.
  for (const std::string& code : std::set<std::string>(interests_))
    if (!kept.count(code)) ReleaseInterest(code);
  hotCode_.Empty();
  hotName_.Empty();
  widthDirty_ = TRUE;
  RequestInterests();
  if (m_hWnd) Invalidate();
}

void CQNTickerQuote::LoadSymbolPairs(const TickerPairs& pairs) {
  ReplaceList([&] { list_.LoadPairs(pairs); });
}

void CQNTickerQuote::SetSymbols(const TickerPairs& pairs) {
  ReplaceList([&] { list_.SetPairs(pairs); });
}

// ---- notices

void CQNTickerQuote::OnTradeNotice(int handle) {
  if (port_) {
    try {
      const char* raw = port_->GetSymbolStr(handle);
      CString code(raw ? raw : "");
      code.Trim();
      if (code.IsEmpty()) return;
      for (TickerSymbol& s : list_.Symbols()) {
        // The first symbol with this code takes the data and the search stops, as AddSymbol
        // refuses duplicates.
        if (s.code != code) continue;
        s.SetPrices(port_->GetSFNum(handle, 3), port_->GetSFNum(handle, 5));
        // The trade size is the last trade's volume, integer field 1.
        s.SetTradeSize(port_->GetSFInt(handle, 1));
        s.SetVolumeToday(port_->GetSFNum(handle, 4));
        s.SetAsk(port_->GetSFNum(handle, 6));
        s.SetAskVolume(port_->GetSFInt(handle, 3));
        s.SetBid(port_->GetSFNum(handle, 7));
        s.SetBidVolume(port_->GetSFInt(handle, 4));
        // Set after all the reads, so a handle that throws on the way does not turn a loading
        // symbol into one with data.
        s.hasData = 1;
        break;
      }
    } catch (const std::invalid_argument&) {
      // A handle the agent does not know changes no symbol.
    }
  }
  // New values can change the length of the texts, so the next Draw measures again.
  widthDirty_ = TRUE;
}

void CQNTickerQuote::OnSnapshotNotice(int handle) {
  OnTradeNotice(handle);
  OnQuoteNotice(handle);
}

// ---- symbols and interest

BOOL CQNTickerQuote::AddSymbol(const CString& code, const CString& name) {
  for (const TickerSymbol& s : list_.Symbols())
    if (s.code == code) return FALSE;
  TickerSymbol symbol = TickerSymbol::Create(code, name);
  if (!symbol.valid) return FALSE;
  // Copied first, because the symbol is moved into the list before its code is needed for the
  // interest.
  const std::string added = symbol.code.str();
  list_.Symbols().push_back(std::move(symbol));
  list_.ListChanged();
  if (port_) {
    port_->AddInterest(added.c_str());
    // Recorded so that RegisterInterests does not add a second interest for the same code.
    interests_.insert(added);
  }
  widthDirty_ = TRUE;
  return TRUE;
}

// A key of -1 means there is no handle to release. The code leaves interests_ in any case, so a
// later registration can add it again.
void CQNTickerQuote::ReleaseInterest(const std::string& code) {
  if (port_) {
    const int handle = port_->GetSymbolKey(code.c_str());
    if (handle != -1) port_->DecInterest(handle);
  }
  interests_.erase(code);
}

BOOL CQNTickerQuote::RemoveSymbol(const CString& code) {
  std::vector<TickerSymbol>& symbols = list_.Symbols();
  // The last symbol can't be removed: with two listed one may go, with one the user gets a message
  // instead.
  if (symbols.size() < 2) {
    FShowIdMsg(GetApplicationTitle().GetString(), MB_OK, "MMNW_TICKER_ALERT_MINSYMBOL");
    return FALSE;
  }
  auto it = std::find_if(symbols.begin(), symbols.end(), [&](const TickerSymbol& s) { return s.code == code; });
  if (it == symbols.end()) return FALSE;
  if (port_) {
    const int handle = port_->GetSymbolKey(code.GetString());
    if (handle != -1) port_->DecInterest(handle);
  }
  interests_.erase(code.str());
  // Erased after the last use of code, which may refer to this very element's code. The same goes
  // for hotCode_, emptied further down.
  symbols.erase(it);
  list_.ListChanged();
  hotCode_.Empty();
  hotName_.Empty();
  widthDirty_ = TRUE;
  return TRUE;
}

// Gives the symbol found under the cursor by the latest Draw. The point is tested only against the
// strip's bounds, not matched to an item, and a point outside gives an empty string.
CString CQNTickerQuote::GetSymbolAtPoint(POINT screenPoint) const {
  const CPoint p = ScreenToStrip(this, screenPoint);
  CRect client;
  GetClientRect(&client);
  return client.PtInRect(p) ? hotCode_ : CString();
}

CString CQNTickerQuote::GetHotSymbolLabel(POINT screenPoint) const {
  const CPoint p = ScreenToStrip(this, screenPoint);
  CRect client;
  GetClientRect(&client);
  return client.PtInRect(p) && !hotCode_.IsEmpty() ? GetSymbolLabel(hotCode_) : CString();
}

// Posts instead of registering directly, so the work happens when OnInitializeSymbols handles the
// message. A hidden window posts nothing.
void CQNTickerQuote::RequestInterests() {
  if (m_hWnd && ::IsWindowVisible(m_hWnd)) PostMessage(g_initializeSymbols, 0, 0);
}

// Can be repeated freely: codes already in interests_ are skipped, so each is added once. Without
// a connection it changes nothing and returns FALSE.
BOOL CQNTickerQuote::RegisterInterests() {
  if (!port_ || !port_->IsConnected()) return FALSE;
  for (const TickerSymbol& s : list_.Symbols()) {
    if (!s.valid || interests_.count(s.code.str())) continue;
    port_->AddInterest(s.code.GetString());
    interests_.insert(s.code.str());
  }
  return TRUE;
}

BOOL CQNTickerQuote::ReleaseInterests() {
  if (!port_ || !port_->IsConnected()) return FALSE;
  // Copied for the same reason as in ReplaceList. When disconnected this is not reached and
  // interests_ stays as it is.
  for (const std::string& code : std::set<std::string>(interests_)) ReleaseInterest(code);
  return TRUE;
}

void CQNTickerQuote::EnableInterests(BOOL on) {
  if (on) RegisterInterests();
  else ReleaseInterests();
}

// ---- settings

void CQNTickerQuote::EditDisplayFields() {
  // Declared before the dialog, so it outlives the dialog and stays in place throughout DoModal.
  AfxResourceModule resources("OskavinPRO", 0);
  CQNTickerFieldDlg dialog(&format_, nullptr);
  if (dialog.DoModal() == IDOK) widthDirty_ = TRUE;
}

void CQNTickerQuote::EditFormat() {
  AfxResourceModule resources("OskavinPRO", 0);
  CQNTickerFormatDlg dialog(&format_, nullptr);
  // Only marks the width as stale; the next Draw measures with the new fonts.
  if (dialog.DoModal() == IDOK) widthDirty_ = TRUE;
}
