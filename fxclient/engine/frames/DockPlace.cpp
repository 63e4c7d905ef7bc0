#include "DockPlace.h"

#include <algorithm>
#include <cstdlib>

#include "platform/com/enumunknown.h"
#include "platform/mfc/cursor.h"
#include "SiteObj.h"

template <>
const IID& CUXControlImpl<IUXDockPlace>::InterfaceId() {
  return IID_IUXDockPlace;
}

namespace {

// The live places, in the order their windows were made (UI thread only).
std::vector<IUXDockPlace*>& Registry() {
  static auto* places = new std::vector<IUXDockPlace*>;
  return *places;
}

// A row change needs this much cross movement since the last one; a lone
// bar floats this far beyond the place's first or last row.
constexpr LONG kRowChangeDistance = 15;
constexpr LONG kFloatDistance = 20;
// Places are found under the cursor within this margin.
constexpr LONG kPlaceMargin = 10;

RECT WindowRectIn(HWND place, HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(place, &corners[0]);
  ScreenToClient(place, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

RECT DockBarRect(HWND place, IUXDockBar* bar) {
  HWND window = ux::ControlWindow(bar);
  return window ? WindowRectIn(place, window) : RECT{};
}

LONG DockBarStyle(IUXDockBar* bar) {
  LONG style = 0;
  if (bar) bar->get_DockbarStyle(&style);
  return style;
}

bool OwnRow(IUXDockBar* bar) { return (DockBarStyle(bar) & DBS_OWNROW) != 0; }

LONG Sign(LONG v) { return v < 0 ? -1 : 1; }

}  // namespace

namespace ux {

HWND ControlWindow(IUnknown* control) {
  HWND window = nullptr;
  if (IOleWindow* ole = Query<IOleWindow>(control, IID_IOleWindow)) {
    ole->GetWindow(&window);
    ole->Release();
  }
  return window;
}

void MoveBar(IUXDockBar* bar, LONG x, LONG y, LONG cx, LONG cy, UINT flags) {
  HWND window = ControlWindow(bar);
  if (!bar || !window) return;
  x = std::max<LONG>(x, 0);
  y = std::max<LONG>(y, 0);
  SetWindowPos(window, nullptr, x, y, cx, cy, flags | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
  if (flags & SWP_NOMOVE) {
    const RECT r = WindowRectIn(GetParent(window), window);
    x = r.left;
    y = r.top;
  }
  if (flags & SWP_NOSIZE) {
    RECT client{};
    GetClientRect(window, &client);
    cx = client.right;
    cy = client.bottom;
  }
  RECT clip{0, 0, cx, cy};
  bar->Move(x, y, cx, cy, &clip);
}

IUXDockPlace* FindDockPlaceAt(LONG x, LONG y) {
  for (IUXDockPlace* place : Registry()) {
    HWND window = ControlWindow(place);
    if (!window || !IsWindow(window)) continue;
    RECT r{};
    GetWindowRect(window, &r);
    r = RECT{r.left - kPlaceMargin, r.top - kPlaceMargin, r.right + kPlaceMargin, r.bottom + kPlaceMargin};
    if (Inside(r, POINT{x, y})) return place;
  }
  return nullptr;
}

namespace {

// The outer size of the frame `window` whose client area holds the bar's
// window whole.
SIZE FrameSizeAround(HWND window, HWND barWindow) {
  RECT outer{}, inner{}, barClient{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &inner);
  GetClientRect(barWindow, &barClient);
  return SIZE{Width(outer) - inner.right + barClient.right, Height(outer) - inner.bottom + barClient.bottom};
}

}  // namespace

void FitFrameToBar(HWND window, IUXDockBar* bar, const std::function<void(LONG width, LONG height)>& sized) {
  HWND barWindow = ControlWindow(bar);
  if (!window || !barWindow || GetParent(barWindow) != window) return;
  const SIZE size = FrameSizeAround(window, barWindow);
  if (sized) sized(size.cx, size.cy);
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FloatBarIn(HWND window, IUXDockBar* bar, const std::function<void(LONG width, LONG height)>& sized) {
  HWND barWindow = ControlWindow(bar);
  if (!window || !bar || !barWindow) return;
  RECT barClient{};
  SetParent(barWindow, window);
  GetClientRect(barWindow, &barClient);
  RECT clip{0, 0, barClient.right, barClient.bottom};
  bar->Move(0, 0, barClient.right, barClient.bottom, &clip);
  SetWindowPos(barWindow, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  POINT cursor{};
  GetCursorPos(&cursor);
  LONG ox = 0, oy = 0;
  bar->GetDragOffset(&ox, &oy);
  char text[261] = {};
  GetWindowTextA(barWindow, text, sizeof text);
  SetWindowTextA(window, text);
  PostMessage(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
  const SIZE size = FrameSizeAround(window, barWindow);
  if (sized) sized(size.cx, size.cy);
  SetWindowPos(window, nullptr, cursor.x - ox, cursor.y - oy, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOZORDER);
  LONG style = 0;
  bar->get_DockbarStyle(&style);
  bar->put_DockbarStyle(style | DBS_FLOATING);
}

bool DockFloatingBar(HWND window, IUXDockBar* bar) {
  if (!window || !bar) return false;
  POINT cursor{};
  GetCursorPos(&cursor);
  IUXDockPlace* place = FindDockPlaceAt(cursor.x, cursor.y);
  if (!place || place->QueryDockAble(bar) != S_OK) return false;
  RECT frame{};
  GetWindowRect(window, &frame);
  PostMessage(window, WM_LBUTTONUP, 0, 0);
  place->DockDockBar(bar, cursor.x, cursor.y, cursor.x - frame.left, cursor.y - frame.top);
  ShowWindow(window, SW_HIDE);
  return true;
}

LONG CUXLPosBase::LearnThickness(IUXDockBar* bar, LONG minimum) {
  RECT r{};
  if (bar) bar->GetCtrlRect(&r);
  thickness_ = std::max(CrossAxis(Width(r), Height(r)), minimum);
  return std::max<LONG>(thickness_, 0);
}

LONG CUXLPosBase::HitTest(HWND, IUXDockBar* bar, LONG x, LONG y) {
  POINT p{x, y};
  ScreenToClient(ControlWindow(bar), &p);
  const LONG cross = CrossAxis(p.x, p.y);
  if (cross > thickness_) return 102;
  if (cross < 0) return 101;
  return 100;
}

size_t CUXLPosBase::FindInsertPos(HWND place, const std::vector<IUXDockBar*>& row, LONG x, LONG y) {
  const LONG main = MainAxis(x, y);
  for (size_t i = 0; i < row.size(); ++i) {
    const RECT r = DockBarRect(place, row[i]);
    if (MainAxis(r.left, r.top) > main) return i;
  }
  return row.size();
}

bool CUXLPosBase::InLeadingHalf(HWND place, LONG a, LONG b) {
  RECT client{};
  GetClientRect(place, &client);
  return CrossAxis(a, b) < CrossAxis(client.right, client.bottom) / 2;
}

size_t CUXLPosBase::Neighbour(const std::vector<IUXDockBar*>& row, size_t position, LONG dm) {
  if (dm < 0) return position > 0 ? position - 1 : position;
  return position + 1 < row.size() ? position + 1 : position;
}

bool CUXLPosBase::HasRoom(HWND place, const std::vector<IUXDockBar*>& row, size_t position, size_t neighbour, LONG dx,
                          LONG dy, POINT* gap) {
  const LONG dm = MainAxis(dx, dy);
  const RECT bar = DockBarRect(place, row[position]);
  const LONG lead = MainAxis(bar.left, bar.top), trail = MainAxis(bar.right, bar.bottom);
  LONG g = 0;
  if (neighbour == position) {
    RECT client{};
    GetClientRect(place, &client);
    g = dm < 0 ? lead - MainAxis(client.left, client.top) : MainAxis(client.right, client.bottom) - trail;
  } else {
    const RECT other = DockBarRect(place, row[neighbour]);
    g = neighbour < position ? lead - MainAxis(other.right, other.bottom) : MainAxis(other.left, other.top) - trail;
  }
  *gap = MainAxis(1, 0) ? POINT{g, 0} : POINT{0, g};
  return g >= std::abs(dm);
}

LONG CUXLPosBase::RowAt(LONG a, LONG b) const {
  if (thickness_ <= 0) return 0;
  return CrossAxis(a, b) / thickness_;
}

RECT CUXLHoriDock::PackAfter(HWND place, IUXDockBar* bar, const RECT& previous) {
  RECT r = DockBarRect(place, bar);
  if (r.left < previous.right) {
    MoveBar(bar, previous.right, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    r = DockBarRect(place, bar);
  }
  return r;
}

RECT CUXLHoriDock::PlaceOnRow(HWND place, IUXDockBar* bar, const RECT&, LONG row, LONG rowHeight) {
  const RECT r = DockBarRect(place, bar);
  MoveBar(bar, r.left, row * rowHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return DockBarRect(place, bar);
}

void CUXLHoriDock::ShiftBar(HWND place, IUXDockBar* bar, LONG dx, LONG) {
  if (dx == 0) return;
  const RECT r = DockBarRect(place, bar);
  MoveBar(bar, r.left + dx, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CUXLHoriDock::ResizePlace(LONG rows, LONG rowHeight, IUXControl* place) {
  RECT client{};
  GetClientRect(ControlWindow(place), &client);
  POINT at{0, 0};
  if (IUXSiteObject* site = NodeOf(place)->Site()) site->GetPos(&at);
  place->Move(at.x, at.y, client.right, rows * rowHeight, nullptr);
}

RECT CUXLVertDock::PackAfter(HWND place, IUXDockBar* bar, const RECT& previous) {
  RECT r = DockBarRect(place, bar);
  if (r.top < previous.bottom) {
    MoveBar(bar, r.left, previous.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    r = DockBarRect(place, bar);
  }
  return r;
}

RECT CUXLVertDock::PlaceOnRow(HWND place, IUXDockBar* bar, const RECT&, LONG row, LONG rowHeight) {
  const RECT r = DockBarRect(place, bar);
  MoveBar(bar, row * rowHeight, r.top, rowHeight, Height(r), SWP_NOZORDER);
  return DockBarRect(place, bar);
}

void CUXLVertDock::ShiftBar(HWND place, IUXDockBar* bar, LONG, LONG dy) {
  if (dy == 0) return;
  const RECT r = DockBarRect(place, bar);
  MoveBar(bar, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CUXLVertDock::ResizePlace(LONG rows, LONG rowHeight, IUXControl* place) {
  RECT client{};
  GetClientRect(ControlWindow(place), &client);
  POINT at{0, 0};
  if (IUXSiteObject* site = NodeOf(place)->Site()) site->GetPos(&at);
  place->Move(at.x, at.y, rows * rowHeight, client.bottom, nullptr);
}

}  // namespace ux

HRESULT CUXDockPlace::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* place = new CUXDockPlace;
  BSTR gdi = SysAllocStringSjis("dockplace");
  place->put_GDI(gdi);
  SysFreeString(gdi);
  *object = static_cast<IUXDockPlace*>(place);
  return S_OK;
}

CUXDockPlace::CUXDockPlace() : layout_(std::make_unique<ux::CUXLHoriDock>()) {}

CUXDockPlace::~CUXDockPlace() {
  if (wnd_) {
    wnd_->Disconnect();
    if (wnd_->m_hWnd) wnd_->DestroyWindow();
  }
  std::erase(Registry(), static_cast<IUXDockPlace*>(this));
  // Bars that outlive the place (declared elsewhere) no longer name it.
  for (const auto& row : rows_)
    for (IUXDockBar* bar : *row) bar->SetDockPlace(nullptr);
  rows_.clear();
  Fire(ux::kEventDestroy, {});
  Fire(1104, {});
  ReleaseChildren();
}

HRESULT CUXDockPlace::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUXWindow) {
    *object = static_cast<IUXDockPlace*>(this);
    AddRef();
    return S_OK;
  }
  return Base::QueryInterface(iid, object);
}

// "align": "vert" (any letter case, the whole word) stands the place
// upright; any other value lays it flat.
HRESULT CUXDockPlace::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (Base::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  if (!pszKey) return S_FALSE;
  if (LoadWindowParam(pszKey, pszVal) == S_OK) return S_FALSE;
  if (platform::SameNameIgnoringCase(pszKey, "align")) {
    AlignDockPlace(platform::SameNameIgnoringCase(pszVal ? pszVal : "", "vert") ? DOCK_VERT : DOCK_HORI);
    return S_OK;
  }
  return S_FALSE;
}

HWND CUXDockPlace::OwnWindow() { return wnd_ && wnd_->m_hWnd && IsWindow(wnd_->m_hWnd) ? wnd_->m_hWnd : nullptr; }

void CUXDockPlace::MakeOwnWindow(HWND parent, const RECT& pos) {
  if (OwnWindow() || !parent) return;
  auto wnd = std::make_unique<ux::ControlWnd>(this);
  rect_ = pos;
  wnd_ = std::move(wnd);
  if (!wnd_->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, pos.left, pos.top,
                      pos.right - pos.left, pos.bottom - pos.top, parent, nullptr))
    wnd_.reset();
}

RECT CUXDockPlace::BarRect(IUXDockBar* bar) { return DockBarRect(OwnWindow(), bar); }

RECT CUXDockPlace::ClientRect() {
  RECT client{};
  if (HWND own = OwnWindow()) GetClientRect(own, &client);
  return client;
}

CUXDockPlace::Rows::iterator CUXDockPlace::RowOf(IUXDockBar* bar) {
  return std::find_if(rows_.begin(), rows_.end(),
                      [&](const std::unique_ptr<Row>& row) { return std::find(row->begin(), row->end(), bar) != row->end(); });
}

size_t CUXDockPlace::PositionIn(const Row& row, IUXDockBar* bar) {
  return static_cast<size_t>(std::find(row.begin(), row.end(), bar) - row.begin());
}

HRESULT CUXDockPlace::AddDockBar(IUXDockBar* pbar, LONG x, LONG y, LONG nflag) {
  HWND own = OwnWindow();
  HWND barWindow = ux::ControlWindow(pbar);
  if (!pbar || !own || !barWindow) return S_OK;
  // A bar is held by one row at a time: added again, it leaves its row.
  if (auto held = RowOf(pbar); held != rows_.end()) RemoveFromRow(held->get(), pbar);
  pbar->put_DockbarStyle(DockBarStyle(pbar) & ~DBS_FLOATING);
  SetParent(barWindow, own);
  pbar->put_DockbarAlign(static_cast<SHORT>(layout_->Code()));
  if (rowHeight_ == 0) rowHeight_ = layout_->LearnThickness(pbar, 0);
  const LONG r = std::max<LONG>(layout_->RowAt(x, y), 0);
  const LONG n = static_cast<LONG>(rows_.size());
  Row* row = nullptr;
  if (r < n) {
    auto at = std::next(rows_.begin(), r);
    row = at->get();
    if (!row->empty() && (((nflag & 2) && r == 0) || OwnRow(pbar) || OwnRow(row->front())))
      row = rows_.insert(at, std::make_unique<Row>())->get();
  } else if (nflag & 1) {
    for (LONG i = n; i <= r; ++i) rows_.push_back(std::make_unique<Row>());
    row = rows_.back().get();
  } else {
    rows_.push_back(std::make_unique<Row>());
    row = rows_.back().get();
  }
  InsertIntoRow(*row, x, y, pbar, false);
  RelayoutRows();
  return S_OK;
}

void CUXDockPlace::InsertIntoRow(Row& row, LONG x, LONG y, IUXDockBar* bar, bool exact) {
  LONG ox = 0, oy = 0;
  bar->GetDragOffset(&ox, &oy);
  const bool vertical = layout_->Code() == DOCK_VERT;
  if (!exact) (vertical ? y : x) -= layout_->MainAxis(ox, oy);
  if (OwnRow(bar)) (vertical ? y : x) = 0;
  ux::MoveBar(bar, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const size_t position = layout_->FindInsertPos(OwnWindow(), row, x, y);
  row.insert(row.begin() + static_cast<std::ptrdiff_t>(position), bar);
  bar->SetDockPlace(this);
  SettleRow(row, position, 0, 0, true);
}

void CUXDockPlace::RelayoutRows() {
  HWND own = OwnWindow();
  LONG index = 0;
  for (const auto& row : rows_) {
    RECT previous{};
    for (IUXDockBar* bar : *row) previous = layout_->PlaceOnRow(own, bar, previous, index, rowHeight_);
    ++index;
  }
  layout_->ResizePlace(static_cast<LONG>(rows_.size()), rowHeight_, this);
}

SIZE CUXDockPlace::FitPlacedChildren(SIZE) {
  if (rowHeight_ <= 0) return SIZE{0, 0};
  LONG across = 0;
  for (const auto& row : rows_)
    for (IUXDockBar* bar : *row)
      if (ux::ControlNode* node = ux::NodeOf(bar)) {
        const SIZE want = node->FitWant();
        across = std::max(across, layout_->CrossAxis(want.cx, want.cy));
      }
  if (across != fitAdded_) {
    rowHeight_ += across - fitAdded_;
    fitAdded_ = across;
    RelayoutRows();
    if (!rows_.empty() && !rows_.front()->empty()) layout_->LearnThickness(rows_.front()->front(), rowHeight_);
  }
  // Each bar knows what of its thickness the texts asked for, so that it
  // asks the same again and no more.
  const bool vertical = layout_->Code() == DOCK_VERT;
  for (const auto& row : rows_)
    for (IUXDockBar* bar : *row)
      if (ux::ControlNode* node = ux::NodeOf(bar); node && node->Site())
        static_cast<CUXSiteObj*>(node->Site())->fitGrow = vertical ? SIZE{across, 0} : SIZE{0, across};
  return SIZE{0, 0};
}

bool CUXDockPlace::RemoveFromRow(Row* row, IUXDockBar* bar) {
  auto at = std::find(row->begin(), row->end(), bar);
  if (at != row->end()) row->erase(at);
  if (!row->empty()) return false;
  auto listed = std::find_if(rows_.begin(), rows_.end(), [&](const std::unique_ptr<Row>& r) { return r.get() == row; });
  if (listed != rows_.end()) rows_.erase(listed);
  return true;
}

void CUXDockPlace::PackRow(Row& row) {
  RECT previous{0, 0, 0, 0};
  for (IUXDockBar* bar : row) previous = layout_->PackAfter(OwnWindow(), bar, previous);
}

POINT CUXDockPlace::PushBars(Row& row, size_t position, LONG dx, LONG dy) {
  HWND own = OwnWindow();
  const size_t neighbour = ux::CUXLPosBase::Neighbour(row, position, layout_->MainAxis(dx, dy));
  const LONG sx = Sign(dx), sy = Sign(dy);
  POINT gap{0, 0};
  if (layout_->HasRoom(own, row, position, neighbour, dx, dy, &gap)) {
    layout_->ShiftBar(own, row[position], dx, dy);
    return POINT{0, 0};
  }
  if (RowIsFull(row, nullptr)) return POINT{dx - gap.x, dy - gap.y};
  if (neighbour != position) {
    const POINT left = PushBars(row, neighbour, dx - sx * gap.x, dy - sy * gap.y);
    layout_->ShiftBar(own, row[position], dx - left.x, dy - left.y);
    return left;
  }
  layout_->ShiftBar(own, row[position], sx * gap.x, sy * gap.y);
  return POINT{dx - gap.x, dy - gap.y};
}

bool CUXDockPlace::SettleRow(Row& row, size_t position, LONG dx, LONG dy, bool pullPrevious) {
  if (position >= row.size()) return false;
  const RECT before = BarRect(row[position]);
  POINT r = PushBars(row, position, dx, dy);
  if (pullPrevious && position > 0) {
    POINT gap{0, 0};
    const bool room = layout_->HasRoom(OwnWindow(), row, position, position - 1, dx, dy, &gap);
    r = gap;
    if (!room && layout_->MainAxis(gap.x, gap.y) != 0) {
      const POINT left = PushBars(row, position - 1, gap.x, gap.y);
      r = POINT{-left.x, -left.y};
    }
  }
  if (layout_->MainAxis(r.x, r.y) != 0) PackRow(row);
  const RECT after = BarRect(row[position]);
  return before.left != after.left || before.top != after.top || before.right != after.right ||
         before.bottom != after.bottom;
}

bool CUXDockPlace::RowIsFull(const Row& row, IUXDockBar* extra) {
  LONG width = 0, height = 0;
  auto add = [&](IUXDockBar* bar) {
    RECT r{};
    bar->GetCtrlRect(&r);
    width += ux::Width(r);
    height += ux::Height(r);
  };
  for (IUXDockBar* bar : row) add(bar);
  if (extra) add(extra);
  const RECT client = ClientRect();
  return layout_->MainExtent(width, height) >= layout_->MainExtent(client.right, client.bottom);
}

void CUXDockPlace::MoveInRow(IUXDockBar* bar, LONG x, LONG y) {
  auto row = RowOf(bar);
  if (row == rows_.end()) return;
  LONG ox = 0, oy = 0;
  bar->GetDragOffset(&ox, &oy);
  const RECT rc = BarRect(bar);
  const LONG dx = x - (rc.left + ox), dy = y - (rc.top + oy);
  if (layout_->MainAxis(dx, dy) == 0) return;
  const size_t position = PositionIn(**row, bar);
  if (!SettleRow(**row, position, dx, dy, false)) HopPast(**row, position, dx, dy);
}

void CUXDockPlace::HopPast(Row& row, size_t position, LONG dx, LONG dy) {
  const size_t n = ux::CUXLPosBase::Neighbour(row, position, layout_->MainAxis(dx, dy));
  if (n == position) return;
  IUXDockBar* bar = row[position];
  RECT rc{};
  POINT target{};
  if (n < position) {
    rc = BarRect(row[n]);
    target = POINT{rc.left - 1, rc.top - 1};
  } else {
    rc = BarRect(bar);
    target = POINT{rc.right + 1, rc.bottom + 1};
  }
  const LONG excess =
      layout_->MainAxis(std::max<LONG>(std::abs(dx) - ux::Width(rc), 0), std::max<LONG>(std::abs(dy) - ux::Height(rc), 0));
  if (excess == 0) return;
  // The cross coordinate stays the row's: the bar moves along it only.
  const RECT now = BarRect(bar);
  if (layout_->Code() == DOCK_VERT) target.x = now.left;
  else target.y = now.top;
  RemoveFromRow(&row, bar);
  InsertIntoRow(row, target.x, target.y, bar, true);
  RelayoutRows();
}

LONG CUXDockPlace::DecideUp(Rows::iterator row, IUXDockBar* bar, POINT c) {
  if ((*row)->size() > 1) return 300;
  if (row == rows_.begin()) return layout_->CrossAxis(c.x, c.y) < -kFloatDistance ? 302 : 100;
  const Row& previous = **std::prev(row);
  if (previous.empty()) return 0;
  if (OwnRow(previous.front()) || OwnRow(bar) || RowIsFull(previous, bar)) return 303;
  return 301;
}

LONG CUXDockPlace::DecideDown(Rows::iterator row, IUXDockBar* bar, POINT c) {
  if ((*row)->size() > 1) return 300;
  const RECT client = ClientRect();
  if (std::next(row) == rows_.end())
    return layout_->CrossAxis(c.x - client.right, c.y - client.bottom) > kFloatDistance ? 302 : 100;
  const Row& next = **std::next(row);
  if (next.empty()) return 0;
  if (OwnRow(next.front()) || OwnRow(bar) || RowIsFull(next, bar)) return 303;
  return 301;
}

void CUXDockPlace::OnDockDragMove(IUXDockBar* bar, POINT p) {
  auto row = RowOf(bar);
  if (row == rows_.end()) return;
  HWND own = OwnWindow();
  const LONG h = layout_->HitTest(own, bar, p.x, p.y);
  POINT c = p;
  ScreenToClient(own, &c);
  if (h == 100) {
    MoveInRow(bar, c.x, c.y);
    return;
  }
  LONG decision = h == 101 ? DecideUp(row, bar, c) : DecideDown(row, bar, c);
  if (std::abs(layout_->CrossAxis(reference_.x, reference_.y) - layout_->CrossAxis(p.x, p.y)) < kRowChangeDistance)
    decision = 100;
  switch (decision) {
    case 100: MoveInRow(bar, c.x, c.y); return;
    case 300: {
      Row* old = row->get();
      auto at = rows_.insert(h == 101 ? row : std::next(row), std::make_unique<Row>());
      InsertIntoRow(**at, c.x, c.y, bar, false);
      RemoveFromRow(old, bar);
      RelayoutRows();
      break;
    }
    case 301: {
      auto target = h == 101 ? std::prev(row) : std::next(row);
      std::unique_ptr<Row> old = std::move(*row);
      rows_.erase(row);
      InsertIntoRow(**target, c.x, c.y, bar, false);
      RemoveFromRow(old.get(), bar);
      RelayoutRows();
      break;
    }
    case 302: {
      std::unique_ptr<Row> old = std::move(*row);
      rows_.erase(row);
      reference_ = p;
      UndockToFloat(std::move(old), bar);
      return;
    }
    case 303: {
      auto fresh = std::make_unique<Row>();
      Row* made = fresh.get();
      std::unique_ptr<Row> old = std::move(*row);
      auto after = rows_.erase(row);
      if (h == 101) {
        auto before = after == rows_.begin() ? rows_.begin() : std::prev(after);
        rows_.insert(before, std::move(fresh));
      } else {
        rows_.insert(after == rows_.end() ? after : std::next(after), std::move(fresh));
      }
      InsertIntoRow(*made, c.x, c.y, bar, false);
      RemoveFromRow(old.get(), bar);
      RelayoutRows();
      break;
    }
    default: return;
  }
  reference_ = p;
}

void CUXDockPlace::UndockToFloat(std::unique_ptr<Row> oldRow, IUXDockBar* bar) {
  bar->Drag_End();
  RemoveFromRow(oldRow.get(), bar);
  oldRow.reset();
  RelayoutRows();
  bar->SetDockPlace(nullptr);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  IUXFrameBase* frame = nullptr;
  bar->GetFlatWindow(&frame);
  if (!frame) return;
  frame->SetDockBar(static_cast<LONG>(reinterpret_cast<intptr_t>(GetParent(OwnWindow()))), bar);
  frame->Release();
}

HRESULT CUXDockPlace::DockDockBar(IUXDockBar* pbar, LONG x, LONG y, LONG cx, LONG cy) {
  if (!pbar) return S_OK;
  POINT c{x, y};
  if (HWND own = OwnWindow()) ScreenToClient(own, &c);
  pbar->SetDragOffset(cx, cy);
  pbar->Drag_Begin(cx, cy);
  AddDockBar(pbar, c.x, c.y, 2);
  pbar->Drag_Begin(cx, cy);
  return S_OK;
}

HRESULT CUXDockPlace::RemoveDockBar(IUXDockBar* pbar) {
  auto row = RowOf(pbar);
  if (!pbar || row == rows_.end()) return S_FALSE;
  if (RemoveFromRow(row->get(), pbar)) RelayoutRows();
  pbar->SetDockPlace(nullptr);
  return S_OK;
}

HRESULT CUXDockPlace::GetRowCount(LONG* pVal) {
  if (!pVal) return S_FALSE;
  *pVal = static_cast<LONG>(rows_.size());
  return S_OK;
}

HRESULT CUXDockPlace::GetDockBarEnum(LONG nRow, IEnumUnknown** peum) {
  if (!peum || nRow < 0 || nRow >= static_cast<LONG>(rows_.size())) return S_FALSE;
  const Row& row = **std::next(rows_.begin(), nRow);
  std::vector<IUnknown*> bars(row.begin(), row.end());
  *peum = CreateEnumUnknown(bars);
  return *peum ? S_OK : E_OUTOFMEMORY;
}

HRESULT CUXDockPlace::AlignDockPlace(LONG nAlign) {
  if (nAlign == DOCK_VERT)
    layout_ = std::make_unique<ux::CUXLVertDock>();
  else
    layout_ = std::make_unique<ux::CUXLHoriDock>();
  return S_OK;
}

HRESULT CUXDockPlace::QueryDockAble(IUXDockBar* pbar) {
  HWND own = OwnWindow();
  if (!pbar || !layout_ || !own || !(GetWindowLong(own, GWL_STYLE) & WS_VISIBLE)) return S_FALSE;
  SHORT align = 0;
  pbar->get_DockbarAlign(&align);
  return align == layout_->Code() ? S_OK : S_FALSE;
}

HRESULT CUXDockPlace::GetRowHeight(LONG* pVal) {
  if (!pVal) return S_FALSE;
  *pVal = rowHeight_;
  return S_OK;
}

LRESULT CUXDockPlace::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  const LONG x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
  switch (message) {
    case WM_LBUTTONDOWN: Fire(ux::kEventLBtnDown, {1, ux::ShiftMask(), x, y}); break;
    case WM_RBUTTONDOWN: Fire(ux::kEventRBtnDown, {2, ux::ShiftMask(), x, y}); break;
    case WM_CREATE: Registry().push_back(this); break;
    case WM_DESTROY:
      if (auto at = std::find(Registry().begin(), Registry().end(), this); at != Registry().end()) Registry().erase(at);
      break;
    case WM_SIZE:
      for (const auto& row : rows_) {
        if (row->empty()) continue;
        for (IUXDockBar* bar : *row)
          if (HWND window = ux::ControlWindow(bar)) SendMessage(window, UXM_PLACESIZED, wParam, lParam);
        SettleRow(*row, row->size() - 1, 0, 0, true);
      }
      break;
    case UXM_DRAGSTART:
      if (const auto* point = reinterpret_cast<const POINT*>(lParam)) reference_ = *point;
      *handled = true;
      return 0;
    case UXM_DRAGMOVE:
      if (const auto* point = reinterpret_cast<const POINT*>(lParam))
        OnDockDragMove(reinterpret_cast<IUXDockBar*>(wParam), *point);
      *handled = true;
      return 0;
    default: break;
  }
  return 0;
}
