/*
 * Carries OLE-style drag and drop over Qt's drag events. DoDragDrop packs a source's memory blocks
 * into MIME data and runs one drag at a time, with its state in g_drag; DeliverDragEvent turns Qt
 * events into calls on the drop target registered for the window. With a hook set, DragMoveTo and
 * DragDropHere send those events in place of a real mouse. The last answer per window decides
 * whether a drop reaches OnDrop, and a mark in the MIME data tells this process's own drag from
 * others. DragOverWindow calls a target directly, without Qt events.
 */
#include "platform/mfc/oledrop.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <cstring>
#include <map>
#include <random>

#include "internal.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

// Fills and reads the parts of a data object that only the drag code sets.
class DragDataAccess {
 public:
  static void Mark(COleDataObject* data, const void* source) { data->dragSource_ = source; }
  static const void* Source(const COleDataObject* data) { return data->dragSource_; }
};

namespace {

// The targets of the windows of this thread's process, by window.
std::map<HWND, COleDropTarget*>& Targets() {
  // The map holds plain pointers that it does not own; a target takes itself out through Revoke,
  // at the latest in its destructor.
  static std::map<HWND, COleDropTarget*> targets;
  return targets;
}

const char kMimePrefix[] = "application/x-qn-";
// The MIME type that marks the data of a drag of this process: the
// process's token and the drag's number.
const char kDragMarkMime[] = "application/x-qn-drag-mark";
// Private format numbers (unregistered ones above the standard formats).
const char kPrivateMimePrefix[] = "application/x-qn-private-format-";

// A random token of this process, made once: a drag of another process
// (or another run) never carries it.
const QByteArray& ProcessToken() {
  static const QByteArray token = [] {
    std::random_device device;
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) {
      const unsigned value = device();
      bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return bytes.toHex();
  }();
  return token;
}

// The drag this process runs.
struct RunningDrag {
  // Non-null for as long as a drag runs, and tested as that flag throughout.
  COleDataSource* source = nullptr;
  QByteArray mark;               // token + number of this drag
  DROPEFFECT allowed = DROPEFFECT_NONE;
  DROPEFFECT dropped = DROPEFFECT_NONE;  // what a target of this process took
  // Tells a drop that a target here refused from one that ended elsewhere; dropped is
  // DROPEFFECT_NONE in both cases.
  bool droppedHere = false;
  // The scripted mouse of a test.
  HWND over = nullptr;  // the target window last moved over
  CPoint point;
  DWORD keyState = 0;
  // Set just for a hooked drag; DragMoveTo and DragDropHere do nothing while it is null.
  QMimeData* mime = nullptr;
};
RunningDrag g_drag;
unsigned g_dragNumber = 0;
platform::mfc::DragHook g_hook;

// What the window under a drag last answered, for the drop.
std::map<HWND, DROPEFFECT>& LastEffects() {
  // Enter and move answers write an entry; a leave, a drop or Revoke removes it.
  static std::map<HWND, DROPEFFECT> effects;
  return effects;
}

Qt::DropAction ActionOf(DROPEFFECT effect) {
  // Several bits reduce to one action, with move before copy before link: copy and link together
  // give CopyAction.
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

Qt::DropActions ActionsOf(DWORD allowed) {
  Qt::DropActions actions;
  if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  if (allowed & DROPEFFECT_LINK) actions |= Qt::LinkAction;
  return actions;
}

DROPEFFECT EffectOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    case Qt::LinkAction: return DROPEFFECT_LINK;
    default: return DROPEFFECT_NONE;
  }
}

Qt::MouseButtons ButtonsOf(DWORD keyState) {
  Qt::MouseButtons b;
  if (keyState & MK_LBUTTON) b |= Qt::LeftButton;
  if (keyState & MK_RBUTTON) b |= Qt::RightButton;
  if (keyState & MK_MBUTTON) b |= Qt::MiddleButton;
  return b;
}

Qt::KeyboardModifiers ModifiersOf(DWORD keyState) {
  Qt::KeyboardModifiers m;
  if (keyState & MK_SHIFT) m |= Qt::ShiftModifier;
  if (keyState & MK_CONTROL) m |= Qt::ControlModifier;
  return m;
}

HGLOBAL CopyBlock(const char* bytes, size_t size, bool terminate) {
  // GHND zeroes the memory, so the extra byte is already the terminator: 5 bytes of text make a
  // block of at least 6.
  HGLOBAL block = GlobalAlloc(GHND, size + (terminate ? 1 : 0));
  if (size) std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// The MIME data of a source: text as text, registered formats by name,
// and the mark of this drag.
QMimeData* MimeOf(const COleDataSource& source, const std::vector<UINT>& formats, const QByteArray& mark) {
  // The caller gets ownership: DoDragDrop deletes the object itself after a hook, or hands it to
  // QDrag.
  auto* mime = new QMimeData;
  for (UINT format : formats) {
    HGLOBAL block = source.GetGlobalData(format);
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    const size_t size = GlobalSize(block);
    // Text ends at its first NUL, or at the block's size if it has none, since a block may be
    // larger than its text. A format that is not text, has no registered name and is not above
    // CF_ENHMETAFILE is left out.
    if (format == CF_TEXT) {
      mime->setText(platform::FromSjis(std::string(bytes, strnlen(bytes, size))));
    } else if (std::string name = platform::mfc::RegisteredFormatName(format); !name.empty()) {
      mime->setData(QString(kMimePrefix) + QString::fromStdString(name), QByteArray(bytes, static_cast<qsizetype>(size)));
    } else if (format > CF_ENHMETAFILE) {
      // A private number of the program's own (not registered): a type of
      // this layer that only this process's drag carries.
      mime->setData(QString(kPrivateMimePrefix) + QString::number(format), QByteArray(bytes, static_cast<qsizetype>(size)));
    }
    GlobalUnlock(block);
  }
  mime->setData(kDragMarkMime, mark);
  return mime;
}

// A data object with the blocks of MIME data; it frees them when it goes.
class DroppedData {
 public:
  explicit DroppedData(const QMimeData* mime) {
    if (!mime) return;
    // Text is taken from any drag, whichever program started it; the other formats must pass the
    // mark test below.
    if (mime->hasText()) Add(CF_TEXT, CopyBlock(platform::ToSjis(mime->text()).c_str(), platform::ToSjis(mime->text()).size(), true));
    // Blocks of registered formats come only from this process's running
    // drag: the mark must be the one it carries.
    const bool ours = g_drag.source && !g_drag.mark.isEmpty() && mime->data(kDragMarkMime) == g_drag.mark;
    if (!ours) return;
    DragDataAccess::Mark(&data_, g_drag.source);
    for (const QString& f : mime->formats()) {
      // This prefix itself begins with kMimePrefix, so it has to be tested first, or the type
      // would be looked up as a registered name.
      if (f.startsWith(kPrivateMimePrefix)) {
        bool number = false;
        // sizeof counts the closing NUL, hence the 1 taken off the prefix length.
        const UINT format = f.mid(static_cast<qsizetype>(sizeof kPrivateMimePrefix - 1)).toUInt(&number);
        // The same limit as in MimeOf: a private type cannot stand in for a standard format such
        // as CF_TEXT.
        if (!number || format <= CF_ENHMETAFILE) continue;
        const QByteArray bytes = mime->data(f);
        Add(format, CopyBlock(bytes.constData(), static_cast<size_t>(bytes.size()), false));
        continue;
      }
      // The mark shares the prefix but is no format, so it is skipped.
      if (!f.startsWith(kMimePrefix) || f == kDragMarkMime) continue;
      const UINT format = platform::mfc::RegisteredFormatOf(f.mid(static_cast<qsizetype>(sizeof kMimePrefix - 1)).toStdString());
      if (!format) continue;
      const QByteArray bytes = mime->data(f);
      Add(format, CopyBlock(bytes.constData(), static_cast<size_t>(bytes.size()), false));
    }
  }
  ~DroppedData() {
    // The blocks live as long as this object, which in DeliverDragEvent is one event. A target
    // that wants the data for longer must copy it.
    for (HGLOBAL block : made_) GlobalFree(block);
  }
  // A copy would free the same blocks a second time.
  DroppedData(const DroppedData&) = delete;
  DroppedData& operator=(const DroppedData&) = delete;
  COleDataObject* get() { return &data_; }

 private:
  void Add(UINT format, HGLOBAL block) {
    data_.SetGlobalData(format, block);
    made_.push_back(block);
  }
  COleDataObject data_;
  std::vector<HGLOBAL> made_;
};

// The nearest window from `window` up that has a drop target.
HWND TargetWindowAbove(HWND window) {
  // A child window without a target of its own leaves the drag to its nearest ancestor that has
  // one.
  for (HWND w = window; w; w = ::GetParent(w))
    if (COleDropTarget::FromWindow(w)) return w;
  return nullptr;
}

// The widget a window's drag events go to and a client point of the window in it.
QWidget* DragWidget(HWND hwnd, CPoint client, QPoint* at) {
  platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(hwnd);
  if (!peer || !peer->widget) return nullptr;
  QPoint p(client.x, client.y);
  // When the client area is a separate widget inside the outer one, the point is moved into the
  // outer widget's coordinates, because the event is sent there.
  if (peer->client && peer->client != peer->widget) p = peer->client->mapTo(peer->widget, p);
  *at = p;
  return peer->widget;
}

}  // namespace

BOOL COleDataObject::IsFromRunningDrag() const {
  // Without the first test, an unmarked object would match whenever no drag runs, as both pointers
  // would be null.
  return DragDataAccess::Source(this) && DragDataAccess::Source(this) == g_drag.source;
}

COleDropTarget::~COleDropTarget() {
  if (m_hWnd) COleDropTarget::Revoke();
}

BOOL COleDropTarget::Register(CWnd* window) {
  // A target serves one window at a time and a window has one target; a second registration fails
  // and leaves the first as it was.
  if (!window || !window->m_hWnd || m_hWnd) return FALSE;
  auto [it, added] = Targets().emplace(window->m_hWnd, this);
  if (!added) return FALSE;
  m_hWnd = window->m_hWnd;
  // Qt sends drag events just to widgets that accept drops.
  if (platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd); peer && peer->widget) peer->widget->setAcceptDrops(true);
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto it = Targets().find(m_hWnd);
  if (it != Targets().end() && it->second == this) Targets().erase(it);
  if (platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd); peer && peer->widget) peer->widget->setAcceptDrops(false);
  // A target registered later for the same handle must not inherit this one's last answer.
  LastEffects().erase(m_hWnd);
  m_hWnd = nullptr;
}

COleDropTarget* COleDropTarget::FromWindow(HWND window) {
  auto it = Targets().find(window);
  return it == Targets().end() ? nullptr : it->second;
}

// These defaults refuse everything. Overriding OnDragEnter alone does not get a drop through,
// because each move replaces the stored answer with that of OnDragOver; OnDrop must be overridden
// as well.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

// ---- the drag source

COleDataSource::~COleDataSource() { Empty(); }

// The source takes over the block and frees it in Empty. A second block for the same format
// replaces the first, which is freed unless it is the same handle.
void COleDataSource::CacheGlobalData(UINT format, HGLOBAL block) {
  if (!block) return;
  for (auto& [f, b] : blocks_)
    if (f == format) {
      if (b != block) GlobalFree(b);
      b = block;
      return;
    }
  blocks_.emplace_back(format, block);
}

void COleDataSource::Empty() {
  for (auto& [f, b] : blocks_) GlobalFree(b);
  blocks_.clear();
}

HGLOBAL COleDataSource::GetGlobalData(UINT format) const {
  // The handle still belongs to the source, so callers must not free it.
  for (const auto& [f, b] : blocks_)
    if (f == format) return b;
  return nullptr;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowed) {
  // Refuses a drag started inside another one, a source with no data, and a call that allows none
  // of the three effects.
  if (g_drag.source || blocks_.empty() || !(allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK)))
    return DROPEFFECT_NONE;
  std::vector<UINT> formats;
  for (const auto& [f, b] : blocks_) formats.push_back(f);
  g_drag = RunningDrag{};
  g_drag.source = this;
  g_drag.allowed = allowed;
  // The growing number gives each drag its own mark, so data from an earlier drag does not match
  // the current one.
  g_drag.mark = ProcessToken() + "-" + QByteArray::number(++g_dragNumber);
  // The drag takes the mouse over from the window that held it.
  HWND captured = ::GetCapture();
  if (captured) ::ReleaseCapture();
  DROPEFFECT result = DROPEFFECT_NONE;
  if (g_hook) {
    g_drag.mime = MimeOf(*this, formats, g_drag.mark);
    // The hook runs from a copy, since it may call SetDragHook and replace g_hook while it is
    // still executing.
    platform::mfc::DragHook hook = g_hook;
    hook();
    if (!g_drag.droppedHere && g_drag.over) {
      // Not dropped: the window under the drag sees it leave.
      QDragLeaveEvent leave;
      QPoint at;
      if (QWidget* w = DragWidget(g_drag.over, g_drag.point, &at)) QApplication::sendEvent(w, &leave);
    }
    // Deleted after the leave event, when the hook's events no longer need it.
    delete g_drag.mime;
    result = g_drag.droppedHere ? g_drag.dropped : DROPEFFECT_NONE;
  } else {
    QObject* owner = nullptr;
    if (captured)
      if (platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(captured)) owner = peer->widget;
    if (!owner) owner = QApplication::activeWindow();
    if (!owner) owner = QCoreApplication::instance();
    // exec runs its own event loop, in which the owner may be destroyed and take the QDrag with
    // it; the QPointer then turns null.
    QPointer<QDrag> drag = new QDrag(owner);
    drag->setMimeData(MimeOf(*this, formats, g_drag.mark));
    const Qt::DropAction action = drag->exec(ActionsOf(allowed), ActionOf(allowed & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : allowed));
    // A drop in this process reports what the target took. Otherwise Qt's action counts, cut to
    // what was allowed: a move reported for a copy-only drag gives DROPEFFECT_NONE.
    result = g_drag.droppedHere ? g_drag.dropped : EffectOf(action) & allowed;
    if (drag) drag->deleteLater();
  }
  // Clearing the source lets the next drag start and ends the match in IsFromRunningDrag.
  g_drag = RunningDrag{};
  return result;
}

namespace platform::mfc {

COleDataSource* RunningDragSource() { return g_drag.source; }

DragHook SetDragHook(DragHook hook) {
  // The former hook is returned so that the caller can put it back.
  DragHook old = std::move(g_hook);
  g_hook = std::move(hook);
  return old;
}

DROPEFFECT DragMoveTo(HWND window, CPoint point, DWORD keyState) {
  if (!g_drag.source || !g_drag.mime || g_drag.droppedHere) return DROPEFFECT_NONE;
  HWND target = TargetWindowAbove(window);
  CPoint at = point;
  // The point arrives in the coordinates of the window passed in and is kept in those of the
  // target.
  if (target && target != window) ::MapWindowPoints(window, target, &at, 1);
  // The old window gets its leave first, while g_drag still holds that window and its last point.
  if (g_drag.over && g_drag.over != target) {
    QDragLeaveEvent leave;
    QPoint p;
    if (QWidget* w = DragWidget(g_drag.over, g_drag.point, &p)) QApplication::sendEvent(w, &leave);
  }
  // Has to be worked out before the next line overwrites the old window.
  const bool entering = g_drag.over != target;
  g_drag.over = target;
  g_drag.point = at;
  g_drag.keyState = keyState;
  if (!target) return DROPEFFECT_NONE;
  QPoint p;
  QWidget* w = DragWidget(target, at, &p);
  if (!w) return DROPEFFECT_NONE;
  const Qt::DropActions actions = ActionsOf(g_drag.allowed);
  if (entering) {
    QDragEnterEvent enter(p, actions, g_drag.mime, ButtonsOf(keyState), ModifiersOf(keyState));
    QApplication::sendEvent(w, &enter);
  }
  // Sent on arrival too, straight after the enter, so the returned effect is the answer to a move.
  QDragMoveEvent move(p, actions, g_drag.mime, ButtonsOf(keyState), ModifiersOf(keyState));
  QApplication::sendEvent(w, &move);
  return move.isAccepted() ? EffectOf(move.dropAction()) : DROPEFFECT_NONE;
}

DROPEFFECT DragDropHere() {
  if (!g_drag.source || !g_drag.mime || g_drag.droppedHere || !g_drag.over) return DROPEFFECT_NONE;
  QPoint p;
  QWidget* w = DragWidget(g_drag.over, g_drag.point, &p);
  // Set before the event goes out, so that a DragMoveTo or DragDropHere called from a handler
  // returns at once. The drag counts as dropped even if there is no widget to receive it.
  g_drag.droppedHere = true;
  g_drag.dropped = DROPEFFECT_NONE;
  if (!w) return DROPEFFECT_NONE;
  // The button state is that of the last move without the left button, whose release makes the
  // drop.
  QDropEvent drop(p, ActionsOf(g_drag.allowed), g_drag.mime, ButtonsOf(g_drag.keyState & ~MK_LBUTTON),
                  ModifiersOf(g_drag.keyState));
  QApplication::sendEvent(w, &drop);
  // DeliverDragEvent fills this in while the event is being handled; if it does not, the value
  // stays DROPEFFECT_NONE.
  return g_drag.dropped;
}

bool DeliverDragEvent(HWND hwnd, QEvent* e, CPoint point) {
  COleDropTarget* target = COleDropTarget::FromWindow(hwnd);
  if (!target || !::IsWindow(hwnd)) return false;
  CWnd* window = CWnd::FromHandle(hwnd);
  // A leave event is not a QDropEvent and carries no data, so it is dealt with before the cast
  // below.
  if (e->type() == QEvent::DragLeave) {
    LastEffects().erase(hwnd);
    target->OnDragLeave(window);
    return true;
  }
  auto* de = static_cast<QDropEvent*>(e);
  DroppedData data(de->mimeData());
  const DWORD keyState = static_cast<DWORD>(platform::mfc::MouseFlags(de->buttons(), de->modifiers()));
  // What the target takes, within what the drag allows.
  auto answer = [&](DROPEFFECT effect) {
    DROPEFFECT allowed = EffectOf(de->proposedAction());
    for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
      if (de->possibleActions() & a) allowed |= EffectOf(a);
    // If the target answers copy and move but the drag offers copy alone, copy is what is stored
    // and accepted.
    effect &= allowed;
    LastEffects()[hwnd] = effect;
    if (effect == DROPEFFECT_NONE) {
      de->ignore();
    } else {
      de->setDropAction(ActionOf(effect));
      de->accept();
    }
  };
  switch (e->type()) {
    case QEvent::DragEnter:
      target->OnDragScroll(window, keyState, point);
      answer(target->OnDragEnter(window, data.get(), keyState, point));
      // Qt sends the moves, the drop and the leave only to a widget that
      // took the enter: the target is asked at every move, as it would be
      // whatever it answered first.
      de->accept();
      return true;
    case QEvent::DragMove:
      target->OnDragScroll(window, keyState, point);
      // OnDragScroll is the program's code and may revoke the target, so the table is asked again
      // before the pointer is used.
      if (COleDropTarget::FromWindow(hwnd) != target) return true;
      answer(target->OnDragOver(window, data.get(), keyState, point));
      return true;
    case QEvent::Drop: {
      // The drop goes by the last enter or move answer. If that was none, or there is no entry,
      // the target gets OnDragLeave in place of OnDrop and can clear its drag feedback.
      auto it = LastEffects().find(hwnd);
      const DROPEFFECT effect = it == LastEffects().end() ? DROPEFFECT_NONE : it->second;
      LastEffects().erase(hwnd);
      BOOL taken = FALSE;
      if (effect != DROPEFFECT_NONE) {
        POINT at{point.x, point.y};
        ::ClientToScreen(hwnd, &at);
        // The drop point in screen coordinates is set just for the length of OnDrop and cleared
        // straight after.
        platform::mfc::SetDropCursorPoint(&at);
        taken = target->OnDrop(window, data.get(), effect, point);
        platform::mfc::SetDropCursorPoint(nullptr);
      } else {
        target->OnDragLeave(window);
      }
      // A drop from another program's drag must leave g_drag alone, so the mark is compared first.
      const bool ownDrag = g_drag.source && de->mimeData() && de->mimeData()->data(kDragMarkMime) == g_drag.mark;
      if (ownDrag) {
        g_drag.droppedHere = true;
        // Becomes the result of DoDragDrop; a refused drop reports DROPEFFECT_NONE whatever the
        // last move answered.
        g_drag.dropped = taken ? effect : DROPEFFECT_NONE;
      }
      if (taken) {
        de->setDropAction(ActionOf(effect));
        de->accept();
      } else {
        de->ignore();
      }
      return true;
    }
    default: return false;
  }
}

DROPEFFECT DragOverWindow(HWND target, COleDataObject* data, DWORD keyState, CPoint point, bool drop) {
  COleDropTarget* dropTarget = COleDropTarget::FromWindow(target);
  if (!dropTarget || !::IsWindow(target)) return DROPEFFECT_NONE;
  CWnd* window = CWnd::FromHandle(target);
  dropTarget->OnDragScroll(window, keyState, point);
  DROPEFFECT effect = dropTarget->OnDragEnter(window, data, keyState, point);
  // The callbacks may revoke the target, so it is looked up again after the enter and after the
  // move before further use.
  if (COleDropTarget::FromWindow(target) != dropTarget) return DROPEFFECT_NONE;
  // Replaces the enter's answer, so the effect that counts is the one from OnDragOver.
  effect = dropTarget->OnDragOver(window, data, keyState, point);
  if (COleDropTarget::FromWindow(target) != dropTarget) return DROPEFFECT_NONE;
  // Without a drop, or with nothing accepted, a leave closes the enter. The result is then
  // DROPEFFECT_NONE, so a call with drop false does not report what the target would have taken.
  if (!drop || effect == DROPEFFECT_NONE) {
    dropTarget->OnDragLeave(window);
    return DROPEFFECT_NONE;
  }
  return dropTarget->OnDrop(window, data, effect, point) ? effect : DROPEFFECT_NONE;
}

}  // namespace platform::mfc
