// The set of command bars of a frame, the image manager, the menu hook
// table and the saved window position.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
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
    control->SetCaption(item.text.str());
    control->SetBeginGroup(group);
    control->SetEnabled(!(item.flags & MF_GRAYED));
    control->SetChecked((item.flags & MF_CHECKED) != 0);
    group = false;
  }
}

bool LoadScriptMenu(UINT id, CXTPControls* into) {
  for (const std::string& module : platform::toolkit::ChainModules())
    if (const auto* menu = platform::mfc::FindMenuTemplate(module.c_str(), static_cast<int>(id))) {
      AddMenuItems(*menu, into);
      return true;
    }
  return false;
}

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
  void OnExecute() override {
    CXTPCommandBars* bars = GetCommandBars();
    if (!bars) return;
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
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(bar->GetControls()->GetAt(i)))
      PrepareWithPopups(popup->GetCommandBar());
}

}  // namespace

// ---- CXTPImageManager ----

struct CXTPImageManager::Impl {
  std::map<UINT, QImage> icons;
};

CXTPImageManager::CXTPImageManager() : impl_(std::make_unique<Impl>()) {}
CXTPImageManager::~CXTPImageManager() = default;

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
  BOOL result = ImageList_AddMasked(list, bitmap, mask_) >= 0;
  int images = ImageList_GetImageCount(list);
  // Images follow the buttons; a 0 id (a separator) has none.
  for (int i = 0, image = 0; result && i < count && image < images; ++i) {
    if (ids[i] == 0) continue;
    impl_->icons[ids[i]] = platform::ImageListImage(list, image++);
  }
  ImageList_Destroy(list);
  return result;
}

void CXTPImageManager::SetIcon(const QImage& image, UINT id) { impl_->icons[id] = image; }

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

CXTPCommandBars::~CXTPCommandBars() {
  drag_.reset();
  menuBar_ = nullptr;
  bars_.clear();
}

void CXTPCommandBars::AttachFrame(QMainWindow* frame, HWND owner) {
  frame_ = frame;
  owner_ = owner;
  for (auto& bar : bars_) Place(bar.get());
}

void CXTPCommandBars::SetMenuLoader(MenuLoader loader) { MenuLoaderSlot() = loader ? std::move(loader) : LoadScriptMenu; }

CXTPMenuBar* CXTPCommandBars::SetMenu(std::string_view caption, UINT menuId) {
  auto bar = std::make_unique<CXTPMenuBar>();
  bar->SetCommandBars(this);
  bar->SetTitle(caption);
  bar->SetBarID(menuId);
  if (!MenuLoaderSlot() || !MenuLoaderSlot()(menuId, bar->GetControls())) return nullptr;
  bar->SetCommandBars(this);
  if (menuBar_) Remove(menuBar_);
  menuBar_ = bar.get();
  bars_.insert(bars_.begin(), std::move(bar));
  Place(menuBar_);
  return menuBar_;
}

CXTPToolBar* CXTPCommandBars::Add(std::string_view title, XTPBarPosition position, CRuntimeClass* toolbarClass) {
  if (!toolbarClass || !toolbarClass->IsDerivedFrom(RUNTIME_CLASS(CXTPToolBar))) return nullptr;
  return Add(static_cast<CXTPToolBar*>(toolbarClass->CreateObject()), title, position);
}

CXTPToolBar* CXTPCommandBars::Add(CXTPToolBar* bar, std::string_view title, XTPBarPosition position) {
  if (!bar) return nullptr;
  bar->SetCommandBars(this);
  bar->SetTitle(title);
  bar->SetPosition(position);
  bars_.emplace_back(bar);
  Place(bar);
  return bar;
}

void CXTPCommandBars::Place(CXTPToolBar* bar) {
  if (!frame_) return;
  QWidget* widget = bar->GetWidget();
  if (bar == menuBar_) {
    frame_->setMenuBar(static_cast<QMenuBar*>(widget));
    return;
  }
  auto* toolbar = static_cast<QToolBar*>(widget);
  frame_->addToolBar(AreaOf(bar->GetPosition()), toolbar);
  toolbar->setVisible(bar->CXTPCommandBar::IsVisible());
}

CXTPToolBar* CXTPCommandBars::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? bars_[static_cast<size_t>(index)].get() : nullptr;
}

CXTPToolBar* CXTPCommandBars::GetToolBar(UINT id) const {
  for (const auto& bar : bars_)
    if (bar->GetBarID() == id) return bar.get();
  return nullptr;
}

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
  customize = customize ? TRUE : FALSE;
  if (customizeMode_ == customize) return;
  customizeMode_ = customize;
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
  const bool moved = from && !(effect & DROPEFFECT_COPY);
  if (moved) {
    // Moved: the control itself goes, with its class and state.
    const int old = from->IndexOf(control);
    if (from == into && at > old) --at;
    if (from == into && at == old) return TRUE;
    placed = from->Detach(control);
  } else {
    placed = control->Clone(TRUE);
  }
  if (moved) NotifyCustomized(from->GetParent());
  NotifyCustomized(target);
  into->Add(placed, placed->GetID(), placed->GetParameter(), at, placed->IsTemporary());
  return TRUE;
}

BOOL CXTPCommandBars::CustomizeRemove(CXTPControl* control) {
  CXTPControls* from = control ? control->GetControls() : nullptr;
  if (!customizeMode_ || !from) return FALSE;
  NotifyCustomized(from->GetParent());
  from->Remove(control);
  return TRUE;
}

namespace {

bool HoldsBar(const CXTPCommandBar* holder, const CXTPCommandBar* bar) {
  if (holder == bar) return true;
  for (int i = 0; i < holder->GetControls()->GetCount(); ++i)
    if (auto* popup = dynamic_cast<const CXTPControlPopup*>(holder->GetControls()->GetAt(i)))
      if (HoldsBar(popup->GetCommandBar(), bar)) return true;
  return false;
}

}  // namespace

void CXTPCommandBars::NotifyCustomized(const CXTPCommandBar* bar) {
  if (!bar) return;
  for (auto& toolbar : bars_)
    if (HoldsBar(toolbar.get(), bar)) toolbar->SetCustomized(TRUE);
}

void CXTPCommandBars::ApplyOptions() {
  for (auto& bar : bars_) {
    if (auto* toolbar = qobject_cast<QToolBar*>(bar->PeekWidget())) {
      const int scale = options_.bLargeIcons ? 2 : 1;
      toolbar->setIconSize(QSize(bar->GetIconWidth() * scale, bar->GetIconHeight() * scale));
    }
    bar->RefreshBar();
  }
  RecalcFrameLayout();
}

void CXTPCommandBars::SetImageManager(std::shared_ptr<CXTPImageManager> images) {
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
    layout->invalidate();
    layout->activate();
  }
}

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
    if (middle < lo || middle >= hi) continue;
    row.push_back({widget, across ? r.left : r.top, across ? r.right : r.bottom});
  }
  std::sort(row.begin(), row.end(), [](const Member& a, const Member& b) { return a.from < b.from; });
  bar->SetPosition(dockBar);
  if (row.empty()) {
    frame_->addToolBarBreak(area);
    frame_->addToolBar(area, toolbar);
  } else {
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

BOOL CXTPCommandBars::NotifyCreateControl(XTP_COMMANDBARS_CREATECONTROL* create) {
  if (!owner_) return FALSE;
  return SendMessage(owner_, WM_XTP_BEFORECREATECONTROL, 0, reinterpret_cast<LPARAM>(create)) ? TRUE : FALSE;
}

void CXTPCommandBars::OnExecute(CXTPControl* control) {
  // Customising moves controls about: a click does not run the command.
  if (customizeMode_) return;
  if (!owner_ || !control) return;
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
  SendMessage(owner_, kWmCommand, static_cast<WPARAM>(id & 0xFFFF), 0);
}

CXTPPopupBar* CXTPCommandBars::GetToolbarsPopup() {
  CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(this);
  for (int i = 0; i < GetCount(); ++i) {
    CXTPToolBar* bar = GetAt(i);
    if (bar->GetType() != xtpBarTypeNormal || !bar->IsCloseable()) continue;
    CXTPControl* toggle = popup->GetControls()->Add(new ToolbarToggle, static_cast<int>(bar->GetBarID()));
    toggle->SetCaption(bar->GetTitle());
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

// The layout is the frame's Qt state (dock places and floating positions)
// plus the visibility each bar was asked for, which the frame's own state
// cannot tell apart from a bar hidden for the active window.
namespace {

// The toolbars of the user are kept beside the layout, one value per bar
// ("UserBar0", ...; "UserBars" holds how many), each a record of the bar
// and its controls by runtime class and command. The built-in bars the user
// customised are kept the same way ("CustomizedBar0", ...; count
// "CustomizedBars"). Controls a list builds as it opens (temporary ones) are
// not kept: the list builds them again.
constexpr quint32 kUserBarMagic = 0x514E5542;  // "QNUB"
constexpr quint32 kUserBarVersion = 1;
constexpr quint32 kMaxSavedControls = 1000;
constexpr int kMaxSavedDepth = 4;
constexpr UINT kLastCustomBarId = 0xEFFF;
constexpr quint32 kMaxSavedBars = kLastCustomBarId - XTP_ID_CUSTOM_TOOLBAR + 1;

// The two kinds of kept bars: their value names and how the log names them.
struct RecordKind {
  const char* count;
  const char* value;
  const char* logged;
};
constexpr RecordKind kUserBars{"UserBars", "UserBar", "user toolbar"};
constexpr RecordKind kCustomizedBars{"CustomizedBars", "CustomizedBar", "customised toolbar"};

struct SavedControl {
  QByteArray className;
  qint32 id = 0;
  QByteArray caption, tooltip, parameter;
  quint64 tag = 0;
  qint32 iconId = 0;
  bool beginGroup = false;
  quint32 flags = 0;
  quint32 hideFlags = 0;
  std::vector<SavedControl> children;  // the controls of a pop-up's bar
};

struct SavedBar {
  quint32 id = 0;
  QByteArray title;
  bool visible = true;
  qint32 position = xtpBarTop;
  std::vector<SavedControl> controls;
};

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string String(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

void WriteControls(QDataStream& out, const CXTPControls* controls, int depth) {
  std::vector<const CXTPControl*> kept;
  for (int i = 0; controls && i < controls->GetCount(); ++i)
    if (!controls->GetAt(i)->IsTemporary()) kept.push_back(controls->GetAt(i));
  if (depth > kMaxSavedDepth) kept.clear();
  out << quint32(kept.size());
  for (const CXTPControl* c : kept) {
    out << QByteArray(c->GetRuntimeClass()->m_lpszClassName) << qint32(c->GetID()) << Bytes(c->GetCaption())
        << Bytes(c->GetTooltip()) << Bytes(c->GetParameter()) << quint64(c->GetTag()) << qint32(c->GetIconId())
        << bool(c->GetBeginGroup()) << quint32(c->GetFlags()) << quint32(c->GetHideFlags() & xtpHideCustomize);
    auto* popup = dynamic_cast<const CXTPControlPopup*>(c);
    WriteControls(out, popup ? popup->GetCommandBar()->GetControls() : nullptr, depth + 1);
  }
}

bool ReadControls(QDataStream& in, std::vector<SavedControl>* into, int depth) {
  quint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > kMaxSavedControls || (depth > kMaxSavedDepth && count)) return false;
  for (quint32 i = 0; i < count; ++i) {
    SavedControl c;
    in >> c.className >> c.id >> c.caption >> c.tooltip >> c.parameter >> c.tag >> c.iconId >> c.beginGroup >>
        c.flags >> c.hideFlags;
    if (in.status() != QDataStream::Ok || c.className.isEmpty()) return false;
    if (!ReadControls(in, &c.children, depth + 1)) return false;
    into->push_back(std::move(c));
  }
  return true;
}

QByteArray WriteBarRecord(const CXTPToolBar* bar) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kUserBarMagic << kUserBarVersion << quint32(bar->GetBarID()) << Bytes(bar->GetTitle())
      << bool(bar->CXTPCommandBar::IsVisible()) << qint32(bar->GetPosition());
  WriteControls(out, bar->GetControls(), 0);
  return bytes;
}

// The record parsed whole; false (with the reason) when it is damaged.
bool ReadBarRecord(const QByteArray& bytes, SavedBar* bar, const char** why) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  if (in.status() != QDataStream::Ok || magic != kUserBarMagic || version != kUserBarVersion) {
    *why = "not a toolbar record";
    return false;
  }
  in >> bar->id >> bar->title >> bar->visible >> bar->position;
  if (in.status() != QDataStream::Ok) {
    *why = "cut short";
    return false;
  }
  if (bar->position < xtpBarTop || bar->position > xtpBarRight) bar->position = xtpBarTop;
  if (!ReadControls(in, &bar->controls, 0) || !in.atEnd()) {
    *why = "its controls are damaged";
    return false;
  }
  return true;
}

void LogSkipped(std::string_view key, const RecordKind& kind, int index, const std::string& why) {
  std::fprintf(stderr, "command bars %.*s: %s record %d skipped: %s\n", static_cast<int>(key.size()), key.data(),
               kind.logged, index, why.c_str());
}

// The records of a kind as they are stored, each parsed (damaged ones
// logged and left out), with their indexes.
std::vector<std::pair<int, SavedBar>> ReadBarRecords(std::string_view key, const RecordKind& kind) {
  std::vector<std::pair<int, SavedBar>> records;
  std::string countBytes;
  if (!platform::toolkit::ReadLayoutValue(key, kind.count, &countBytes)) return records;
  QByteArray countData = QByteArray::fromStdString(countBytes);
  QDataStream countIn(countData);
  quint32 count = 0;
  countIn >> count;
  if (countIn.status() != QDataStream::Ok) {
    LogSkipped(key, kind, -1, std::string("the count of ") + kind.logged + "s is damaged");
    return records;
  }
  count = std::min(count, kMaxSavedBars);
  for (int index = 0; index < static_cast<int>(count); ++index) {
    std::string bytes;
    if (!platform::toolkit::ReadLayoutValue(key, kind.value + std::to_string(index), &bytes)) {
      LogSkipped(key, kind, index, "missing");
      continue;
    }
    SavedBar saved;
    const char* why = "";
    if (!ReadBarRecord(QByteArray::fromStdString(bytes), &saved, &why)) {
      LogSkipped(key, kind, index, why);
      continue;
    }
    records.emplace_back(index, std::move(saved));
  }
  return records;
}

BOOL WriteBarRecords(std::string_view key, const RecordKind& kind, const std::vector<const CXTPToolBar*>& bars) {
  bool written = true;
  for (size_t i = 0; i < bars.size(); ++i)
    written = written && platform::toolkit::WriteLayoutValue(key, kind.value + std::to_string(i),
                                                             WriteBarRecord(bars[i]).toStdString());
  QByteArray count;
  QDataStream countOut(&count, QIODevice::WriteOnly);
  countOut << quint32(bars.size());
  return written && platform::toolkit::WriteLayoutValue(key, kind.count, count.toStdString()) ? TRUE : FALSE;
}

// The controls the application made, by runtime class and id: a saved
// control of the same class and id is made as a copy of one of them, so
// that it keeps what the record does not hold (a box's entries and width,
// a custom control's widget).
using ControlPool = std::map<std::pair<std::string, int>, const CXTPControl*>;

void FillPool(const CXTPControls* controls, ControlPool* pool) {
  for (int i = 0; i < controls->GetCount(); ++i) {
    const CXTPControl* c = controls->GetAt(i);
    if (c->IsTemporary()) continue;
    pool->emplace(std::pair{std::string(c->GetRuntimeClass()->m_lpszClassName), c->GetID()}, c);
    if (auto* popup = dynamic_cast<const CXTPControlPopup*>(c)) FillPool(popup->GetCommandBar()->GetControls(), pool);
  }
}

CXTPControl* MakeSavedControl(const SavedControl& s, const ControlPool& pool) {
  auto it = pool.find({String(s.className), s.id});
  if (it != pool.end()) {
    CXTPControl* copy = it->second->Clone(FALSE);
    if (copy && std::string_view(copy->GetRuntimeClass()->m_lpszClassName) == String(s.className)) return copy;
    delete copy;
  }
  CRuntimeClass* cls = CRuntimeClass::FromName(s.className.constData());
  if (!cls || !cls->IsDerivedFrom(RUNTIME_CLASS(CXTPControl)) || !cls->m_pfnCreateObject) return nullptr;
  return static_cast<CXTPControl*>(cls->CreateObject());
}

// Makes the saved controls in the bar's list; a control of a class that is
// not (or no longer) a control is left out.
void BuildControls(const std::vector<SavedControl>& saved, CXTPControls* into, const ControlPool& pool,
                   std::string_view key, const RecordKind& kind, int index) {
  for (const SavedControl& s : saved) {
    CXTPControl* control = MakeSavedControl(s, pool);
    if (!control) {
      LogSkipped(key, kind, index, "a control of unknown class " + String(s.className) + " left out");
      continue;
    }
    control->SetCaption(String(s.caption));
    control->SetTooltip(String(s.tooltip));
    control->SetTag(static_cast<DWORD_PTR>(s.tag));
    control->SetIconId(s.iconId != s.id ? s.iconId : 0);
    control->SetBeginGroup(s.beginGroup);
    control->SetFlags(s.flags);
    control->SetHideFlags(s.hideFlags & xtpHideCustomize);
    control->SetParameter(String(s.parameter));
    into->Add(control, s.id);
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(control)) {
      popup->GetCommandBar()->GetControls()->RemoveAll();
      BuildControls(s.children, popup->GetCommandBar()->GetControls(), pool, key, kind, index);
    }
  }
}

}  // namespace

BOOL CXTPCommandBars::SaveBarState(std::string_view key) const {
  if (!frame_) return FALSE;
  stateKey_ = std::string(key);
  QByteArray visibility;
  QDataStream out(&visibility, QIODevice::WriteOnly);
  for (const auto& bar : bars_) out << quint32(bar->GetBarID()) << bool(bar->CXTPCommandBar::IsVisible());
  QByteArray state = frame_->saveState();
  bool written = platform::toolkit::WriteLayoutValue(key, "State", state.toStdString()) &&
                 platform::toolkit::WriteLayoutValue(key, "Visible", visibility.toStdString());
  std::vector<const CXTPToolBar*> users;
  for (const auto& bar : bars_)
    if (!bar->IsBuiltIn() && bar.get() != menuBar_) users.push_back(bar.get());
  written = WriteBarRecords(key, kUserBars, users) && written;
  return WriteCustomizedBars(key) && written;
}

BOOL CXTPCommandBars::WriteCustomizedBars(std::string_view key) const {
  std::vector<const CXTPToolBar*> customized;
  for (const auto& bar : bars_)
    if ((bar->IsBuiltIn() || bar.get() == menuBar_) && bar->IsCustomized()) customized.push_back(bar.get());
  return WriteBarRecords(key, kCustomizedBars, customized);
}

void CXTPCommandBars::LoadUserBars(std::string_view key) {
  ControlPool pool;
  for (const auto& bar : bars_)
    if (bar->IsBuiltIn()) FillPool(bar->GetControls(), &pool);
  for (auto& [index, saved] : ReadBarRecords(key, kUserBars)) {
    if (saved.id < XTP_ID_CUSTOM_TOOLBAR || saved.id > kLastCustomBarId) {
      LogSkipped(key, kUserBars, index, "not a user toolbar's id");
      continue;
    }
    CXTPToolBar* bar = GetToolBar(saved.id);
    if (bar && bar->IsBuiltIn()) {
      LogSkipped(key, kUserBars, index, "its id is a built-in toolbar's");
      continue;
    }
    if (!bar) {
      bar = new CXTPToolBar;
      bar->SetBarID(saved.id);
      bar->SetBuiltIn(FALSE);
      Add(bar, String(saved.title), static_cast<XTPBarPosition>(saved.position));
    }
    bar->SetTitle(String(saved.title));
    bar->GetControls()->RemoveAll();
    BuildControls(saved.controls, bar->GetControls(), pool, key, kUserBars, index);
    bar->SetCommandBars(this);
    bar->RefreshBar();
    bar->SetVisible(saved.visible);
  }
}

void CXTPCommandBars::LoadCustomizedBars(std::string_view key) {
  // Every new set is made before any bar gives up its controls: the pool
  // points into them.
  ControlPool pool;
  for (const auto& bar : bars_)
    if (bar->IsBuiltIn() || bar.get() == menuBar_) FillPool(bar->GetControls(), &pool);
  std::vector<std::pair<CXTPToolBar*, std::unique_ptr<CXTPControls>>> sets;
  for (auto& [index, saved] : ReadBarRecords(key, kCustomizedBars)) {
    CXTPToolBar* bar = GetToolBar(saved.id);
    if (!bar || (!bar->IsBuiltIn() && bar != menuBar_)) {
      LogSkipped(key, kCustomizedBars, index, "no built-in toolbar has its id");
      continue;
    }
    auto set = std::make_unique<CXTPControls>(nullptr);
    BuildControls(saved.controls, set.get(), pool, key, kCustomizedBars, index);
    sets.emplace_back(bar, std::move(set));
  }
  for (auto& [bar, set] : sets) {
    bar->rebuilding_ = true;
    bar->GetControls()->RemoveAll();
    while (set->GetCount() > 0) {
      CXTPControl* control = set->Detach(set->GetAt(0));
      bar->GetControls()->Add(control, control->GetID(), control->GetParameter());
    }
    bar->SetCommandBars(this);
    bar->rebuilding_ = false;
    bar->SetCustomized(TRUE);
    bar->RefreshBar();
  }
}

void CXTPCommandBars::KeepOriginalControls() {
  for (auto& bar : bars_)
    if (bar->IsBuiltIn() && !bar->GetOriginalControls()) bar->CreateOriginalControls();
}

void CXTPCommandBars::OnResetToOriginal() {
  // The stored change goes at once, not only with the next saved state.
  if (!stateKey_.empty()) WriteCustomizedBars(stateKey_);
}

BOOL CXTPCommandBars::LoadBarState(std::string_view key) {
  if (!frame_) return FALSE;
  // What the application made is what a reset brings back.
  KeepOriginalControls();
  stateKey_ = std::string(key);
  std::string state, visibility;
  if (!platform::toolkit::ReadLayoutValue(key, "State", &state) ||
      !platform::toolkit::ReadLayoutValue(key, "Visible", &visibility))
    return FALSE;
  // The user's toolbars and changes exist before the layout places the bars.
  LoadUserBars(key);
  LoadCustomizedBars(key);
  if (!frame_->restoreState(QByteArray::fromStdString(state))) return FALSE;
  QByteArray bytes = QByteArray::fromStdString(visibility);
  QDataStream in(bytes);
  while (!in.atEnd()) {
    quint32 id = 0;
    bool visible = true;
    in >> id >> visible;
    if (in.status() != QDataStream::Ok) break;
    if (CXTPToolBar* bar = GetToolBar(id)) bar->SetVisible(visible);
  }
  return TRUE;
}

// ---- CXTPHookManager ----

void CXTPHookManager::SetHook(HWND window, CXTPCommandBar* hook) {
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
  QRect normal = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
  int show = window->isMaximized() ? 3 : window->isMinimized() ? 2 : 1;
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
  if (in.status() != QDataStream::Ok || !normal.isValid()) return FALSE;
  window->setGeometry(normal);
  show_ = show;
  return TRUE;
}
