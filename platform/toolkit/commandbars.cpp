// The set of command bars of a frame, the image manager, the menu hook
// table and the saved window position (the bars' own saved layout is in
// barstate.cpp).
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <string>

#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "platform/toolkit/commandbars.h"
#include "platform/toolkit/customize.h"
#include "platform/toolkit/frame.h"

namespace {

constexpr UINT kWmCommand = 0x0111;
constexpr UINT kWmNotify = 0x004E;

// Menu items become controls: pop-ups with their items, commands offered
// to the owner first; a separator starts a group, grayed items are
// disabled and checked ones checked.
void AddMenuItems(const std::vector<platform::mfc::MenuTemplateItem>& items, CXTPControls* into) {
  // The pending group survives an item that yields no control: it is cleared only after a control
  // has taken it. For Open, separator, a command the owner declines, Exit, the group starts at
  // Exit. Two separators in a row count as one.
  bool group = false;
  for (const auto& item : items) {
    if (item.flags & MF_SEPARATOR) {
      group = true;
      continue;
    }
    CXTPControl* control = nullptr;
    if (item.flags & MF_POPUP) {
      auto* popup = static_cast<CXTPControlPopup*>(into->Add(xtpControlPopup, static_cast<int>(item.id)));
      AddMenuItems(item.children, popup->GetCommandBar()->GetControls());
      control = popup;
    } else {
      control = into->AddFromId(static_cast<int>(item.id));
    }
    if (!control) continue;
    // The template's text replaces the caption that AddFromId took from the string table; the
    // tooltip set there stays.
    control->SetCaption(item.text.str());
    control->SetBeginGroup(group);
    control->SetEnabled(!(item.flags & MF_GRAYED));
    control->SetChecked((item.flags & MF_CHECKED) != 0);
    group = false;
  }
}

// Modules are tried in chain order and the first one with a template for the id wins. On false
// nothing has been added to the list.
bool LoadScriptMenu(UINT id, CXTPControls* into) {
  for (const std::string& module : platform::toolkit::ChainModules())
    if (const auto* menu = platform::mfc::FindMenuTemplate(module.c_str(), static_cast<int>(id))) {
      AddMenuItems(*menu, into);
      return true;
    }
  return false;
}

// The controls of the menu's pop-up that holds an MDI arrangement command
// (ID_WINDOW_NEW to ID_WINDOW_TILE_VERT), the last such pop-up; null when
// there is none.
CXTPControls* WindowMenuControls(CXTPControls* menu) {
  // Walking from the back makes the last matching pop-up win. Entries that are not pop-ups leave
  // items null, which skips the inner loop.
  for (int i = menu->GetCount() - 1; i >= 0; --i) {
    auto* popup = dynamic_cast<CXTPControlPopup*>(menu->GetAt(i));
    CXTPControls* items = popup ? popup->GetCommandBar()->GetControls() : nullptr;
    for (int k = 0; items && k < items->GetCount(); ++k)
      if (const int id = items->GetAt(k)->GetID(); id >= static_cast<int>(ID_WINDOW_NEW) && id <= static_cast<int>(ID_WINDOW_TILE_VERT))
        return items;
  }
  return nullptr;
}

// One loader serves every set of command bars. The static is built on the first call, and the
// returned reference lets SetMenuLoader replace it in place.
CXTPCommandBars::MenuLoader& MenuLoaderSlot() {
  static CXTPCommandBars::MenuLoader loader = LoadScriptMenu;
  return loader;
}

Qt::ToolBarArea AreaOf(XTPBarPosition position) {
  switch (position) {
    case xtpBarBottom:
      return Qt::BottomToolBarArea;
    case xtpBarLeft:
      return Qt::LeftToolBarArea;
    case xtpBarRight:
      return Qt::RightToolBarArea;
    default:
      return Qt::TopToolBarArea;
  }
}

// One button of the toolbars pop-up: shows and hides the toolbar whose
// index it carries in its tag.
class ToolbarToggle : public CXTPControlButton {
 public:
  // This override does not call the base, so a click on a toggle sends no command to the owner.
  void OnExecute() override {
    CXTPCommandBars* bars = GetCommandBars();
    if (!bars) return;
    // The tag is the bar's index at the time GetToolbarsPopup built the menu; GetAt gives null
    // when it is out of range.
    if (CXTPToolBar* bar = bars->GetAt(static_cast<int>(GetTag()))) {
      bar->SetVisible(!bar->IsVisible());
      bars->RecalcFrameLayout();
    }
  }
};

// The bar and the bars of its pop-ups (which are otherwise prepared as they
// drop down).
void PrepareWithPopups(CXTPCommandBar* bar) {
  bar->PrepareToShow();
  // The count is read again on each pass because preparing a bar can add or remove controls, as
  // the recent file list does.
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(bar->GetControls()->GetAt(i)))
      PrepareWithPopups(popup->GetCommandBar());
}

}  // namespace

// ---- CXTPImageManager ----

struct CXTPImageManager::Impl {
  // Keyed by command id; a later image for the same id replaces the earlier one.
  std::map<UINT, QImage> icons;
};

CXTPImageManager::CXTPImageManager() : impl_(std::make_unique<Impl>()) {}
CXTPImageManager::~CXTPImageManager() = default;

// Loads the strip from the module chain and passes it to the overload below. The image list there
// takes its own copy of the pixels, so the bitmap is deleted here whether or not that call
// succeeds.
BOOL CXTPImageManager::SetIcons(UINT bitmapId, const UINT* ids, int count, int cx, int cy) {
  platform::ResourceBytes bytes = platform::toolkit::FindChainResource(platform::toolkit::kBitmapType, static_cast<int>(bitmapId));
  HBITMAP bitmap = platform::LoadDIB(bytes.data, bytes.size);
  if (!bitmap) return FALSE;
  BOOL result = SetIcons(bitmap, ids, count, cx, cy);
  DeleteObject(bitmap);
  return result;
}

BOOL CXTPImageManager::SetIcons(HBITMAP bitmap, const UINT* ids, int count, int cx, int cy) {
  if (!bitmap || !ids || count < 0) return FALSE;
  HIMAGELIST list = ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, count, 0);
  if (!list) return FALSE;
  // ImageList_AddMasked returns the index of the first new image, or -1 on failure, so 0 is a
  // success. Pixels in the mask_ colour become transparent.
  BOOL result = ImageList_AddMasked(list, bitmap, mask_) >= 0;
  int images = ImageList_GetImageCount(list);
  // Images follow the buttons; a 0 id (a separator) has none.
  for (int i = 0, image = 0; result && i < count && image < images; ++i) {
    // The image counter moves on only for real buttons: ids {101, 0, 102} give image 0 to 101 and
    // image 1 to 102. Ids beyond the last image keep whatever icon they had.
    if (ids[i] == 0) continue;
    impl_->icons[ids[i]] = platform::ImageListImage(list, image++);
  }
  ImageList_Destroy(list);
  return result;
}

void CXTPImageManager::SetIcon(const QImage& image, UINT id) { impl_->icons[id] = image; }

// An unknown id gives a null QImage, not an error.
QImage CXTPImageManager::GetImage(UINT id) const {
  auto it = impl_->icons.find(id);
  return it == impl_->icons.end() ? QImage() : it->second;
}

BOOL CXTPImageManager::HasIcon(UINT id) const { return impl_->icons.count(id) ? TRUE : FALSE; }
int CXTPImageManager::GetCount() const { return static_cast<int>(impl_->icons.size()); }
void CXTPImageManager::RemoveAll() { impl_->icons.clear(); }

// ---- CXTPCommandBars ----

IMPLEMENT_DYNCREATE(CXTPCommandBars, CObject)

CXTPCommandBars::CXTPCommandBars() : images_(std::make_shared<CXTPImageManager>()) {}

// menuBar_ is a plain pointer to a bar that bars_ owns, so it is cleared before the bars are
// destroyed.
CXTPCommandBars::~CXTPCommandBars() {
  drag_.reset();
  menuBar_ = nullptr;
  bars_.clear();
}

// Bars may be added before there is a frame, since Place does nothing without one. This call then
// places them in list order, so frame_ has to be set first.
void CXTPCommandBars::AttachFrame(QMainWindow* frame, HWND owner) {
  frame_ = frame;
  owner_ = owner;
  for (auto& bar : bars_) Place(bar.get());
}

// An empty loader restores LoadScriptMenu. The change holds for later SetMenu calls on all sets of
// bars; menus already loaded stay as they are.
void CXTPCommandBars::SetMenuLoader(MenuLoader loader) { MenuLoaderSlot() = loader ? std::move(loader) : LoadScriptMenu; }

// The new bar is filled before the old one is touched, so when loading fails the present menu
// stays and the result is null. The returned pointer is owned by bars_.
CXTPMenuBar* CXTPCommandBars::SetMenu(std::string_view caption, UINT menuId) {
  auto bar = std::make_unique<CXTPMenuBar>();
  // Must come before loading: AddFromId reaches the owner through the bar's set, and Add hands
  // that set on to nested pop-ups. Without it commands would not be offered to the owner.
  bar->SetCommandBars(this);
  bar->SetTitle(caption);
  bar->SetBarID(menuId);
  if (!MenuLoaderSlot() || !MenuLoaderSlot()(menuId, bar->GetControls())) return nullptr;
  // An MDI frame lists its windows at the end of its Window menu, the
  // pop-up that holds the MDI arrangement commands.
  if (dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(owner_)))
    if (CXTPControls* windows = WindowMenuControls(bar->GetControls()))
      windows->Add(new CXTPControlWindowList, 0);
  bar->SetCommandBars(this);
  if (menuBar_) Remove(menuBar_);
  // Set before Place, which compares against menuBar_ to choose between the frame's menu bar and a
  // toolbar area. Inserting at the front gives the menu bar index 0 and moves the toolbars up by
  // one.
  menuBar_ = bar.get();
  bars_.insert(bars_.begin(), std::move(bar));
  Place(menuBar_);
  return menuBar_;
}

CXTPToolBar* CXTPCommandBars::Add(std::string_view title, XTPBarPosition position, CRuntimeClass* toolbarClass) {
  // The check makes the cast below valid, as CreateObject returns a plain CObject pointer. If no
  // object is created, the overload turns the null into a null result.
  if (!toolbarClass || !toolbarClass->IsDerivedFrom(RUNTIME_CLASS(CXTPToolBar))) return nullptr;
  return Add(static_cast<CXTPToolBar*>(toolbarClass->CreateObject()), title, position);
}

// Takes ownership of the bar: the caller must not delete it, and the returned pointer is good
// until Remove or the end of this set.
CXTPToolBar* CXTPCommandBars::Add(CXTPToolBar* bar, std::string_view title, XTPBarPosition position) {
  if (!bar) return nullptr;
  bar->SetCommandBars(this);
  bar->SetTitle(title);
  bar->SetPosition(position);
  bars_.emplace_back(bar);
  Place(bar);
  return bar;
}

// The casts rely on the menu bar's widget being a QMenuBar and the other bars' widgets being
// QToolBars.
void CXTPCommandBars::Place(CXTPToolBar* bar) {
  if (!frame_) return;
  QWidget* widget = bar->GetWidget();
  if (bar == menuBar_) {
    frame_->setMenuBar(static_cast<QMenuBar*>(widget));
    return;
  }
  auto* toolbar = static_cast<QToolBar*>(widget);
  frame_->addToolBar(AreaOf(bar->GetPosition()), toolbar);
  // The qualified call uses the base class's IsVisible, not a version of CXTPToolBar's own.
  toolbar->setVisible(bar->CXTPCommandBar::IsVisible());
}

CXTPToolBar* CXTPCommandBars::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? bars_[static_cast<size_t>(index)].get() : nullptr;
}

// With duplicate ids the first bar in list order is returned.
CXTPToolBar* CXTPCommandBars::GetToolBar(UINT id) const {
  for (const auto& bar : bars_)
    if (bar->GetBarID() == id) return bar.get();
  return nullptr;
}

// Destroys the bar, so pointers to it are dead afterwards; a bar that is not in the list is
// ignored. menuBar_ is cleared first so that it never points at a destroyed bar.
void CXTPCommandBars::Remove(CXTPToolBar* bar) {
  if (bar == menuBar_) menuBar_ = nullptr;
  std::erase_if(bars_, [bar](const std::unique_ptr<CXTPToolBar>& b) { return b.get() == bar; });
}

CXTPToolBar* CXTPCommandBars::AddCustomBar(std::string_view title, UINT id) {
  auto* bar = new CXTPToolBar;
  bar->SetBarID(id);
  bar->SetBuiltIn(FALSE);
  Add(bar, title, xtpBarTop);
  bar->SetVisible(TRUE);
  RecalcFrameLayout();
  return bar;
}

void CXTPCommandBars::SetCustomizeMode(BOOL customize) {
  // Made exactly TRUE or FALSE so that the comparison below recognises an unchanged mode whatever
  // non-zero value was passed.
  customize = customize ? TRUE : FALSE;
  if (customizeMode_ == customize) return;
  customizeMode_ = customize;
  // The original controls are kept on entry, before a drag can alter them. customizeMode_ is
  // already set when the bars are prepared, because controls such as the recent file list look
  // different while customising.
  if (customize) KeepOriginalControls();
  WatchCustomizeDrags(customize);
  for (auto& bar : bars_) PrepareWithPopups(bar.get());
}

BOOL CXTPCommandBars::CustomizeDrop(CXTPControl* control, CXTPCommandBar* target, int before, BOOL copy) {
  if (!customizeMode_ || !control || !target) return FALSE;
  const DROPEFFECT effect = control->OnCustomizeDragOver(target, copy);
  if (effect == DROPEFFECT_NONE) return FALSE;
  CXTPControls* from = control->GetControls();
  CXTPControls* into = target->GetControls();
  int at = before;
  CXTPControl* placed = nullptr;
  // A control that belongs to no list has nowhere to be moved from, so it is cloned even when no
  // copy was asked for.
  const bool moved = from && !(effect & DROPEFFECT_COPY);
  if (moved) {
    // Moved: the control itself goes, with its class and state.
    const int old = from->IndexOf(control);
    // Detaching shifts the later controls down by one. In A B C D, dropping A before D has before
    // 3 and old 0, so at becomes 2 and the result is B C A D. Dropping a control just behind
    // itself ends at its old index, and nothing is changed.
    if (from == into && at > old) --at;
    if (from == into && at == old) return TRUE;
    placed = from->Detach(control);
  } else {
    placed = control->Clone(TRUE);
  }
  // The list outlives the control taken from it, so its parent can still be asked for after
  // Detach. Both bars are marked, as one loses a control and the other gains one.
  if (moved) NotifyCustomized(from->GetParent());
  NotifyCustomized(target);
  // Add overwrites the id and the temporary mark, so the control's own values are passed back in.
  // A negative position appends.
  into->Add(placed, placed->GetID(), placed->GetParameter(), at, placed->IsTemporary());
  return TRUE;
}

// Destroys the control. The bar is marked through the list fetched at the start, because the
// control cannot be asked once it is removed.
BOOL CXTPCommandBars::CustomizeRemove(CXTPControl* control) {
  CXTPControls* from = control ? control->GetControls() : nullptr;
  if (!customizeMode_ || !from) return FALSE;
  NotifyCustomized(from->GetParent());
  from->Remove(control);
  return TRUE;
}

namespace {

// True for the bar itself and for a bar at any depth of pop-ups below the holder.
bool HoldsBar(const CXTPCommandBar* holder, const CXTPCommandBar* bar) {
  if (holder == bar) return true;
  for (int i = 0; i < holder->GetControls()->GetCount(); ++i)
    if (auto* popup = dynamic_cast<const CXTPControlPopup*>(holder->GetControls()->GetAt(i)))
      if (HoldsBar(popup->GetCommandBar(), bar)) return true;
  return false;
}

}  // namespace

// Pop-ups are not in bars_, so a change in a nested menu is recorded on the top-level bar that
// contains it. A pop-up outside those bars marks nothing.
void CXTPCommandBars::NotifyCustomized(const CXTPCommandBar* bar) {
  if (!bar) return;
  for (auto& toolbar : bars_)
    if (HoldsBar(toolbar.get(), bar)) toolbar->SetCustomized(TRUE);
}

void CXTPCommandBars::ApplyOptions() {
  for (auto& bar : bars_) {
    // The cast gives null for the menu bar and for a missing widget, so just toolbars get an icon
    // size: 16 by 16 becomes 32 by 32 with large icons.
    if (auto* toolbar = qobject_cast<QToolBar*>(bar->PeekWidget())) {
      const int scale = options_.bLargeIcons ? 2 : 1;
      toolbar->setIconSize(QSize(bar->GetIconWidth() * scale, bar->GetIconHeight() * scale));
    }
    bar->RefreshBar();
  }
  RecalcFrameLayout();
}

void CXTPCommandBars::SetImageManager(std::shared_ptr<CXTPImageManager> images) {
  // A null pointer is ignored, so the manager in use stays.
  if (images) images_ = std::move(images);
}

void CXTPCommandBars::UpdateControl(CXTPControl& control) {
  if (update_) update_(control);
}

void CXTPCommandBars::UpdateCommandBars() {
  for (auto& bar : bars_) bar->OnUpdateCmdUI();
}

void CXTPCommandBars::RecalcFrameLayout() {
  if (!frame_) return;
  frame_->updateGeometry();
  if (QLayout* layout = frame_->layout()) {
    // Invalidating and activating lays the frame out at once instead of waiting for the event
    // loop.
    layout->invalidate();
    layout->activate();
  }
}

// Docks the bar in the row of the area that holds the rectangle's middle, at the place its leading
// edge points to, or in a new row when no bar is there. The menu bar cannot be docked.
BOOL CXTPCommandBars::DockCommandBar(CXTPToolBar* bar, const RECT* rect, XTPBarPosition dockBar) {
  if (!bar || !rect || !frame_ || bar == menuBar_) return FALSE;
  if (dockBar != xtpBarTop && dockBar != xtpBarBottom && dockBar != xtpBarLeft && dockBar != xtpBarRight) return FALSE;
  const Qt::ToolBarArea area = AreaOf(dockBar);
  const bool across = dockBar == xtpBarTop || dockBar == xtpBarBottom;  // rows run left to right
  auto* toolbar = static_cast<QToolBar*>(bar->GetWidget());
  // Along the row and across it, in screen coordinates.
  const int start = across ? rect->left : rect->top;
  const int middle = across ? (rect->top + rect->bottom) / 2 : (rect->left + rect->right) / 2;
  struct Member {
    QToolBar* toolbar;
    int from, to;
  };
  std::vector<Member> row;
  for (const auto& other : bars_) {
    if (other.get() == bar || other.get() == menuBar_) continue;
    auto* widget = qobject_cast<QToolBar*>(other->PeekWidget());
    if (!widget || widget->isHidden() || frame_->toolBarArea(widget) != area) continue;
    RECT r;
    other->GetWindowRect(&r);
    const int lo = across ? r.top : r.left;
    const int hi = across ? r.bottom : r.right;
    // The range is half open, so of two touching rows just one claims the point. A rectangle from
    // 40 to 64 has its middle at 52 and joins a bar that spans 40 to 66.
    if (middle < lo || middle >= hi) continue;
    row.push_back({widget, across ? r.left : r.top, across ? r.right : r.bottom});
  }
  // bars_ is in list order, not screen order, and the search below needs the row from its start to
  // its end.
  std::sort(row.begin(), row.end(), [](const Member& a, const Member& b) { return a.from < b.from; });
  bar->SetPosition(dockBar);
  if (row.empty()) {
    frame_->addToolBarBreak(area);
    frame_->addToolBar(area, toolbar);
  } else {
    // The bar goes in front of the first one whose centre lies beyond start. With bars at 0 to 100
    // and 100 to 300 the centres are 50 and 200, so a start of 120 lands between them.
    auto next = std::find_if(row.begin(), row.end(), [start](const Member& m) { return (m.from + m.to) / 2 > start; });
    if (next != row.end()) {
      frame_->insertToolBar(next->toolbar, toolbar);
    } else {
      // At the row's end: in front of the last bar, then that bar in front of it.
      frame_->insertToolBar(row.back().toolbar, toolbar);
      frame_->insertToolBar(toolbar, row.back().toolbar);
    }
  }
  toolbar->setVisible(bar->IsVisible() ? true : false);
  RecalcFrameLayout();
  return TRUE;
}

// SendMessage returns after the owner has handled the message, so the caller's structure may live
// on the stack. TRUE means the owner has decided, and AddFromId then takes pControl even if it is
// null.
BOOL CXTPCommandBars::NotifyCreateControl(XTP_COMMANDBARS_CREATECONTROL* create) {
  if (!owner_) return FALSE;
  return SendMessage(owner_, WM_XTP_BEFORECREATECONTROL, 0, reinterpret_cast<LPARAM>(create)) ? TRUE : FALSE;
}

void CXTPCommandBars::OnExecute(CXTPControl* control) {
  // Customising moves controls about: a click does not run the command.
  if (customizeMode_) return;
  if (!owner_ || !control) return;
  // Read before anything is sent, so the final command does not depend on the control still
  // existing after the notification.
  const int id = control->GetID();
  // A box tells the owner which control executed, for frames that map the
  // notification (the frame routes it to its active child).
  if (control->GetType() == xtpControlComboBox || control->GetType() == xtpControlEdit) {
    XTP_NMCONTROL notice{};
    notice.hdr.idFrom = static_cast<UINT_PTR>(id);
    notice.hdr.code = XTP_CONTROL_EXECUTED;
    notice.pControl = control;
    SendMessage(owner_, kWmNotify, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&notice));
  }
  // The low word of WM_COMMAND carries the id and a high word of 0 marks a menu command, so the id
  // is cut to 16 bits: 0x1E001 is sent as 0xE001.
  SendMessage(owner_, kWmCommand, static_cast<WPARAM>(id & 0xFFFF), 0);
}

// The caller owns the returned pop-up; ContextMenu below holds it in a unique_ptr.
CXTPPopupBar* CXTPCommandBars::GetToolbarsPopup() {
  CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(this);
  for (int i = 0; i < GetCount(); ++i) {
    CXTPToolBar* bar = GetAt(i);
    if (bar->GetType() != xtpBarTypeNormal || !bar->IsCloseable()) continue;
    CXTPControl* toggle = popup->GetControls()->Add(new ToolbarToggle, static_cast<int>(bar->GetBarID()));
    toggle->SetCaption(bar->GetTitle());
    // The index counts all bars, including those skipped above, because ToolbarToggle passes it to
    // GetAt.
    toggle->SetTag(static_cast<DWORD_PTR>(i));
    toggle->SetChecked(bar->IsVisible());
    toggle->SetFlags(xtpFlagManualUpdate);
  }
  return popup;
}

void CXTPCommandBars::ContextMenu(const QPoint& at) {
  std::unique_ptr<CXTPPopupBar> popup(GetToolbarsPopup());
  if (popup && popup->GetControls()->GetCount() > 0) popup->TrackPopupMenu(at);
}

// ---- CXTPHookManager ----

void CXTPHookManager::SetHook(HWND window, CXTPCommandBar* hook) {
  // Removing the same pair first keeps it from being listed twice. A window may still have several
  // hooks, and GetHook returns the one set earliest.
  RemoveHook(window, hook);
  hooks_.emplace_back(window, hook);
}

void CXTPHookManager::RemoveHook(HWND window, CXTPCommandBar* hook) {
  std::erase_if(hooks_, [&](const auto& h) { return h.first == window && h.second == hook; });
}

CXTPCommandBar* CXTPHookManager::GetHook(HWND window) const {
  for (const auto& h : hooks_)
    if (h.first == window) return h.second;
  return nullptr;
}

CXTPHookManager* XTPHookManager() {
  static CXTPHookManager manager;
  return &manager;
}

// ---- CXTPWindowPos ----

BOOL CXTPWindowPos::SaveWindowPos(QWidget* window, std::string_view section, std::string_view entry) {
  if (!window) return FALSE;
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // A maximised or minimised window saves its normal rectangle, so that loading does not give a
  // normal window the full-screen size.
  QRect normal = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
  int show = window->isMaximized() ? 3 : window->isMinimized() ? 2 : 1;
  // LoadWindowPos reads the rectangle and then the 32-bit state; the order and types must stay the
  // same in both.
  out << normal << qint32(show);
  return platform::toolkit::WriteLayoutValue(section, entry, bytes.toStdString());
}

BOOL CXTPWindowPos::LoadWindowPos(QWidget* window, std::string_view section, std::string_view entry) {
  std::string saved;
  if (!window || !platform::toolkit::ReadLayoutValue(section, entry, &saved)) return FALSE;
  QByteArray bytes = QByteArray::fromStdString(saved);
  QDataStream in(bytes);
  QRect normal;
  qint32 show = 1;
  in >> normal >> show;
  // A value that is too short leaves the stream in an error state. In that case, or with an empty
  // rectangle, the window and show_ stay untouched.
  if (in.status() != QDataStream::Ok || !normal.isValid()) return FALSE;
  window->setGeometry(normal);
  // The state is just remembered here; the window gets its normal rectangle but is not maximised
  // or minimised.
  show_ = show;
  return TRUE;
}
