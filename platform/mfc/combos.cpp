// Combo boxes (class "ComboBox"): drop-down, drop-down list and simple
// combos, their edit and list child windows ("ComboLBox"), owner-drawn
// items, and the CComboBox wrapper.
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <optional>

#include "listitems.h"
#include "controlhelpers.h"
#include "platform/mfc/combokeys.h"
#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace platform::mfc {

namespace {

// An editable combo box (simple or drop-down) has its edit as child window
// 1001 of class "Edit"; a simple one has its list as child window 1000 of
// class "ComboLBox" below the edit, answering the list-box messages over
// the combo's items. Both can be subclassed: their messages (keys, paint,
// an owner-drawn list's WM_DRAWITEM, which goes to the combo) reach the
// subclass first.

QStringList ComboItems(QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

constexpr UINT kGetItemHeight = 0x0154;  // CB_GETITEMHEIGHT

bool OwnerDrawnCombo(HWND h) { return (StyleOf(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// One item of an owner-drawn combo or list, drawn by the parent of `h`
// (WM_DRAWITEM) on a picture of the item's size; `dataMsg` reads the
// item's data from `h`.
void DrawOwnerItem(HWND h, UINT type, UINT dataMsg, QPainter* painter, const QRect& where, int item, UINT state) {
  if (where.isEmpty()) return;
  QImage image(where.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(GetRValue(::GetSysColor(COLOR_WINDOW)), GetGValue(::GetSysColor(COLOR_WINDOW)),
                    GetBValue(::GetSysColor(COLOR_WINDOW))));
  {
    CDC dc;
    dc.AttachImage(&image);
    dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
    DRAWITEMSTRUCT dis{type, id, static_cast<UINT>(item), ODA_DRAWENTIRE, state, h, &dc,
                       RECT{0, 0, where.width(), where.height()},
                       static_cast<ULONG_PTR>(::SendMessage(h, dataMsg, static_cast<WPARAM>(item), 0))};
    ::SendMessage(::GetParent(h), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
    dc.AttachImage(nullptr);
  }
  painter->drawImage(where.topLeft(), image);
}

void DrawComboItem(HWND h, QPainter* painter, const QRect& where, int item, UINT state) {
  DrawOwnerItem(h, ODT_COMBOBOX, CB_GETITEMDATA, painter, where, item, state);
}

class OwnerDrawnComboItems : public QStyledItemDelegate {
 public:
  OwnerDrawnComboItems(HWND h, QObject* parent) : QStyledItemDelegate(parent), h_(h) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!::IsWindow(h_)) return;
    const bool lit = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    DrawComboItem(h_, painter, option.rect, index.row(), lit ? ODS_SELECTED : 0);
  }
  // The list's items are as high as the combo was told (CB_SETITEMHEIGHT).
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QVariant height = parent() ? parent()->property("qnItemHeight") : QVariant();
    if (height.isValid() && height.toInt() > 0) size.setHeight(height.toInt());
    return size;
  }

 private:
  HWND h_;
};

// The list of a simple combo box: a window of its own (class "ComboLBox")
// over the combo's items. Its viewport is where the window paints.
class ComboListView : public Bridged<QListView> {
 public:
  using Bridged::Bridged;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!peer || !peer->alive || !peer->Paint(viewport())) QListView::paintEvent(e);
  }
};

thread_local ComboListView* t_adoptList = nullptr;

// What a combo's list rows have beside its font's height (a list box's
// rows are its font's height).
constexpr int kComboItemExtra = 2;

// The items of an owner-drawn simple combo's list, drawn through the list
// window: its WM_DRAWITEM goes to the combo, whose default passes it on to
// the combo's parent as the combo's own item.
class OwnerDrawnListItems : public SizedListItems {
 public:
  OwnerDrawnListItems(HWND list, QWidget* combo, QObject* parent)
      : SizedListItems(combo, kComboItemExtra, parent), h_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!::IsWindow(h_)) return;
    const UINT state = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                       ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0);
    DrawOwnerItem(h_, ODT_LISTBOX, LB_GETITEMDATA, painter, option.rect, index.row(), state);
  }

 private:
  HWND h_;
};

// Tells the parent when the list drops down and when it closes up. The
// close-up is posted: Qt closes the list before it takes the clicked item,
// and the parent must see the new selection. An owner-drawn drop-down list
// has its parent draw the chosen item in the closed box too.
// An editable combo's line edit is its child window 1001 (class "Edit");
// a simple combo shows its list below the edit as child window 1000.
class ComboWidget : public Bridged<QComboBox> {
 public:
  using Bridged::Bridged;
  bool simple = false;
  int fieldHeight = 0;  // a simple combo's edit height (0: the edit's own)
  HWND editWindow = nullptr;
  HWND listWindow = nullptr;
  QPointer<ComboListView> list;

  int FieldHeight() const {
    if (fieldHeight > 0) return fieldHeight;
    return lineEdit() ? lineEdit()->sizeHint().height() : fontMetrics().height() + 6;
  }
  // Where the line edit stands: a simple combo's top rows, else the field
  // the style gives a drop-down's edit.
  QRect EditRect() const {
    if (simple) return QRect(0, 0, width(), std::min(height(), FieldHeight()));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  }
  void PlaceChildren() {
    if (!simple) return;
    if (QLineEdit* edit = lineEdit(); edit && edit->geometry() != EditRect()) edit->setGeometry(EditRect());
    const int top = std::min(height(), FieldHeight());
    if (listWindow && ::IsWindow(listWindow)) ::MoveWindow(listWindow, 0, top, width(), height() - top, TRUE);
  }
  // The focus entering the combo or its children, or leaving them for
  // another window (the new focus is set when the old one hears of it).
  void NoteFocus(bool in) {
    if (!peer || !peer->alive || focusNoted == in) return;
    if (!in) {
      HWND now = ::GetFocus();
      if (now && (now == peer->hwnd || now == editWindow || now == listWindow)) return;
    }
    focusNoted = in;
    Notify(peer->hwnd, in ? CBN_SETFOCUS : CBN_KILLFOCUS);
  }
  bool focusNoted = false;
  // The list shows the combo's current item.
  void SyncList() {
    if (!list) return;
    list->setProperty("qnProgram", true);
    const int row = currentIndex();
    if (row < 0) {
      list->clearSelection();
      list->setCurrentIndex(QModelIndex());
    } else if (list->currentIndex().row() != row || !list->selectionModel()->isRowSelected(row, QModelIndex())) {
      list->setCurrentIndex(model()->index(row, 0));
    }
    list->setProperty("qnProgram", false);
  }

 protected:
  bool event(QEvent* e) override {
    // Keys typed into the edit went to the edit window already; those the
    // line edit leaves come up here and go on to Qt's handling only.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && editWindow &&
        ::IsWindow(editWindow) && lineEdit() && lineEdit()->hasFocus())
      return QComboBox::event(e);
    return Bridged::event(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    Bridged::resizeEvent(e);
    PlaceChildren();
  }
  void paintEvent(QPaintEvent* e) override {
    if (simple) return;  // the edit and the list draw themselves
    if (!peer || !peer->alive || isEditable() || !OwnerDrawnCombo(peer->hwnd)) {
      Bridged::paintEvent(e);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0)
      DrawComboItem(peer->hwnd, &painter, field, currentIndex(), ODS_COMBOBOXEDIT | (hasFocus() ? ODS_FOCUS : 0));
  }

 public:
  void showPopup() override {
    if (simple) return;  // its list is always shown
    if (peer && peer->alive) Notify(peer->hwnd, CBN_DROPDOWN);
    Bridged::showPopup();
  }
  void hidePopup() override {
    if (simple) return;
    const bool shown = view() && view()->window()->isVisible();
    Bridged::hidePopup();
    if (!shown || !peer || !peer->alive) return;
    HWND h = peer->hwnd;
    if (HWND parent = ::GetParent(h))
      ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(h)), static_cast<WORD>(CBN_CLOSEUP)),
                    reinterpret_cast<LPARAM>(h));
  }
};

// Keeps a simple combo's line edit in its top rows: the combo box places
// its edit over its whole field whenever it lays itself out.
class KeepEditPlaced : public QObject {
 public:
  explicit KeepEditPlaced(ComboWidget* combo) : QObject(combo), combo_(combo) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && watched == combo_->lineEdit() &&
        combo_->lineEdit()->geometry() != combo_->EditRect())
      QMetaObject::invokeMethod(combo_, [c = QPointer<ComboWidget>(combo_)] {
        if (c) c->PlaceChildren();
      }, Qt::QueuedConnection);
    return false;
  }

 private:
  ComboWidget* combo_;
};

}  // namespace

namespace {

// The user chose the combo's current item (by the mouse or the keys).
void NoteChoice(HWND h, QComboBox* c) {
  platform::NoteWindowText(h, ToSjis(c->currentText()));
  Notify(h, CBN_SELCHANGE);
  Notify(h, CBN_SELENDOK);
}

// A drop-down list combo's keys, closed or with its list down: the
// selection steps and the list drops and closes as the keys say. The
// list's own keys while it is down are Qt's; these are the keys that reach
// the combo's window. True when the key was the combo's.
bool DropDownListKey(HWND h, QComboBox* c, UINT msg, WPARAM key) {
  QAbstractItemView* view = c->view();
  const bool open = view && view->isVisible();
  const int current = open && view->currentIndex().isValid() ? view->currentIndex().row() : c->currentIndex();
  std::vector<std::string> texts;
  for (int i = 0; i < c->count(); ++i) texts.push_back(ToSjis(c->itemText(i)));
  const ComboKeyAction action = ComboKey(msg, key, open, current, texts, c->maxVisibleItems());
  switch (action.kind) {
    case ComboKeyAction::kSelect:
      if (open) {
        view->setCurrentIndex(c->model()->index(action.index, 0));
        return true;
      }
      {
        QSignalBlocker block(c);
        c->setCurrentIndex(action.index);
      }
      NoteChoice(h, c);
      return true;
    case ComboKeyAction::kOpenList: c->showPopup(); return true;
    case ComboKeyAction::kTake:
      if (current != c->currentIndex()) {
        {
          QSignalBlocker block(c);
          c->setCurrentIndex(current);
        }
        c->hidePopup();
        NoteChoice(h, c);
        return true;
      }
      c->hidePopup();
      return true;
    case ComboKeyAction::kCancel: c->hidePopup(); return true;
    case ComboKeyAction::kNone: break;
  }
  // A combo key that moves nothing (Up on the first item) is still the
  // combo's: nothing else acts on it.
  return IsComboKey(msg, key);
}

}  // namespace

QWidget* MakeCombo(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* c = MakeBridged<ComboWidget>(h, parent, peer);
  DWORD type = static_cast<DWORD>(cs.style) & 3;
  c->simple = type == CBS_SIMPLE;
  c->setEditable(type != CBS_DROPDOWNLIST);
  // The edit becomes a window of its own when the combo is created.
  if (c->isEditable()) c->setLineEdit(new Bridged<QLineEdit>(c));
  if (cs.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
    c->setItemDelegate(new OwnerDrawnComboItems(h, c));
  else if (type == CBS_DROPDOWN)
    // The dropped list of an editable combo shows rows of one height, so
    // that it shows whole rows wherever it is scrolled to (a drop-down
    // list's rows are the style's menu rows, all of one height already).
    c->setItemDelegate(new SizedListItems(c, kComboItemExtra, c));
  c->setInsertPolicy(QComboBox::NoInsert);
  if (c->simple) {
    c->lineEdit()->installEventFilter(new KeepEditPlaced(c));
    c->list = new ComboListView(c);
    c->list->setModel(c->model());
    c->list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c->list->setSelectionMode(QAbstractItemView::SingleSelection);
    c->list->setUniformItemSizes(true);
    c->list->setFocusPolicy(Qt::NoFocus);
    c->list->setItemDelegate(new SizedListItems(c, kComboItemExtra, c->list));
    // A click in the list chooses the item, as the user's choice.
    QObject::connect(c->list->selectionModel(), &QItemSelectionModel::currentChanged, c,
                     [h, c](const QModelIndex& now, const QModelIndex&) {
                       if (!c->list || c->list->property("qnProgram").toBool() || !now.isValid()) return;
                       if (now.row() == c->currentIndex()) return;
                       c->setCurrentIndex(now.row());
                       platform::NoteWindowText(h, ToSjis(c->currentText()));
                       Notify(h, CBN_SELCHANGE);
                     });
    QObject::connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), c, [c](int) { c->SyncList(); });
  } else {
    c->setMaximumHeight(std::max(20, c->sizeHint().height()));
  }
  (*peer)->onText = [c](const std::string& t) {
    if (c->isEditable()) c->setEditText(FromSjis(t));
  };
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [h, c](int) { NoteChoice(h, c); });
  QObject::connect(c, &QComboBox::currentTextChanged, c, [h](const QString& t) { platform::NoteWindowText(h, ToSjis(t)); });
  if (c->isEditable())
    QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [h](const QString&) {
      Notify(h, CBN_EDITUPDATE);
      Notify(h, CBN_EDITCHANGE);
    });
  return c;
}

namespace {

constexpr int kComboEditId = 1001, kComboListId = 1000;

// A created combo makes its children: the edit window over its own line
// edit (first child, so GW_CHILD finds it) and a simple combo's list.
void MakeComboChildren(HWND h, ComboWidget* c) {
  if (!c->isEditable()) return;
  auto* edit = static_cast<Bridged<QLineEdit>*>(c->lineEdit());
  const QRect field = c->EditRect();
  edit->setGeometry(field);
  const DWORD comboStyle = StyleOf(h);
  const DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (c->simple ? WS_BORDER : 0) |
                          ((comboStyle & CBS_UPPERCASE) ? ES_UPPERCASE : 0);
  t_adoptEdit = edit;
  const std::string text = ToSjis(c->currentText());
  c->editWindow = ::CreateWindowExA(0, "Edit", text.c_str(), editStyle, field.x(), field.y(), field.width(),
                                    field.height(), h, reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboEditId)),
                                    nullptr, nullptr);
  t_adoptEdit = nullptr;
  if (!c->simple || !c->list) return;
  const int top = std::min(c->height(), c->FieldHeight());
  t_adoptList = c->list;
  c->listWindow = ::CreateWindowExA(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, top,
                                    c->width(), c->height() - top, h,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboListId)), nullptr, nullptr);
  t_adoptList = nullptr;
  if (c->listWindow && (comboStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)))
    c->list->setItemDelegate(new OwnerDrawnListItems(c->listWindow, c, c->list));
  c->SyncList();
}

}  // namespace

QWidget* MakeComboList(HWND h, const CREATESTRUCTA&, QWidget* parent, WidgetPeer** peer) {
  auto* l = AdoptOrMakeBridged(t_adoptList, h, parent, peer);
  (*peer)->client = l->viewport();
  return l;
}

namespace {

LRESULT ComboMessage(HWND h, QComboBox* c, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace

LRESULT ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* c = WidgetOf<QComboBox>(h);
  if (!c) return LayerDefault(h, msg, wp, lp);
  auto* combo = dynamic_cast<ComboWidget*>(c);
  switch (msg) {
    case WM_CREATE: {
      if (combo) MakeComboChildren(h, combo);
      const LRESULT created = LayerDefault(h, msg, wp, lp);
      if (combo && combo->simple) Refit(h, c);
      return created;
    }
    case WM_WINDOWPOSCHANGING:
      // A simple combo shows whole rows in its list unless its style says
      // otherwise: its height shrinks to them.
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
          pos && !(pos->flags & SWP_NOSIZE) && combo && combo->simple && combo->list &&
          !(StyleOf(h) & CBS_NOINTEGRALHEIGHT)) {
        pos->cy = FittedHeight(c, *pos, combo->FieldHeight(), 2 * combo->list->frameWidth(),
                               ItemHeightOf(c, kComboItemExtra));
      }
      return LayerDefault(h, msg, wp, lp);
    case WM_COMMAND:
      // The edit's focus is the combo's.
      if (combo && reinterpret_cast<HWND>(lp) == combo->editWindow && lp) {
        if (HIWORD(wp) == EN_SETFOCUS) combo->NoteFocus(true);
        if (HIWORD(wp) == EN_KILLFOCUS) combo->NoteFocus(false);
        return 0;
      }
      return LayerDefault(h, msg, wp, lp);
    case WM_DRAWITEM: {
      // An item of the list, not drawn by the combo's own handler: its
      // parent draws it as the combo's item.
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (!combo || !item || item->hwndItem != combo->listWindow) return LayerDefault(h, msg, wp, lp);
      DRAWITEMSTRUCT own = *item;
      own.CtlType = ODT_COMBOBOX;
      own.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
      own.hwndItem = h;
      return ::SendMessage(::GetParent(h), WM_DRAWITEM, own.CtlID, reinterpret_cast<LPARAM>(&own));
    }
    case WM_SETFOCUS:
      if (!combo) return 0;
      combo->NoteFocus(true);
      if (combo->editWindow && ::IsWindow(combo->editWindow)) ::SetFocus(combo->editWindow);
      return 0;
    case WM_KILLFOCUS:
      if (combo) combo->NoteFocus(false);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      if (!c->isEditable() && DropDownListKey(h, c, msg, wp)) return 0;
      return LayerDefault(h, msg, wp, lp);
    default: break;
  }
  const LRESULT result = ComboMessage(h, c, msg, wp, lp);
  if (combo && combo->simple && msg >= CB_GETEDITSEL && msg <= CB_FINDSTRINGEXACT) combo->SyncList();
  return result;
}

namespace {

LRESULT ComboMessage(HWND h, QComboBox* c, UINT msg, WPARAM wp, LPARAM lp) {
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  bool sorted = StyleOf(h) & CBS_SORT;
  switch (msg) {
    case CB_ADDSTRING: {
      QString s = Q(lp);
      int row = sorted ? SortedRow(ComboItems(c), s) : c->count();
      QSignalBlocker block(c);
      c->insertItem(row, s);
      if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
      return row;
    }
    case CB_INSERTSTRING: {
      QSignalBlocker block(c);
      int row = index < 0 || index > c->count() ? c->count() : index;
      c->insertItem(row, Q(lp));
      if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
      return row;
    }
    case CB_DELETESTRING:
      if (index < 0 || index >= c->count()) return CB_ERR;
      c->removeItem(index);
      return c->count();
    case CB_RESETCONTENT: {
      QSignalBlocker block(c);
      c->clear();
      return 0;
    }
    case CB_GETCOUNT: return c->count();
    case CB_GETCURSEL: return c->currentIndex();
    case CB_SETCURSEL: {
      QSignalBlocker block(c);
      if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
        platform::NoteWindowText(h, "");
        return CB_ERR;
      }
      c->setCurrentIndex(index);
      platform::NoteWindowText(h, ToSjis(c->currentText()));
      return index;
    }
    case CB_GETLBTEXT:
      if (index < 0 || index >= c->count()) return CB_ERR;
      return CopyOut(ToSjis(c->itemText(index)), lp);
    case CB_GETLBTEXTLEN:
      if (index < 0 || index >= c->count()) return CB_ERR;
      return static_cast<LRESULT>(ToSjis(c->itemText(index)).size());
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: return FindItem(ComboItems(c), index, Q(lp), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int found = FindItem(ComboItems(c), index, Q(lp), false);
      if (found >= 0) ComboProc(h, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
      return found;
    }
    case CB_GETITEMDATA:
      if (index < 0 || index >= c->count()) return CB_ERR;
      return static_cast<LRESULT>(c->itemData(index, kDataRole).toLongLong());
    case CB_SETITEMDATA:
      if (index < 0 || index >= c->count()) return CB_ERR;
      c->setItemData(index, QVariant::fromValue<qlonglong>(lp), kDataRole);
      return 0;
    case CB_SHOWDROPDOWN:
      if (wp) c->showPopup();
      else c->hidePopup();
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->view() && c->view()->isVisible();
    case CB_LIMITTEXT:
      if (c->lineEdit()) c->lineEdit()->setMaxLength(wp ? static_cast<int>(wp) : 32767);
      return TRUE;
    case CB_SETEDITSEL:
      if (c->lineEdit()) SelectInLine(c->lineEdit(), static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp)));
      return TRUE;
    case EM_SETSEL:
      // An editable combo answers as an edit does, so that the dialog's
      // Tab into it selects its text.
      if (c->lineEdit()) SelectInLine(c->lineEdit(), static_cast<int>(wp), static_cast<int>(lp));
      return 0;
    case CB_SETITEMHEIGHT:
      // The list items' height; the selection field (-1) is a simple combo's
      // edit (a drop-down keeps the widget's).
      if (static_cast<int>(lp) <= 0) return 0;
      if (static_cast<int>(wp) < 0) {
        if (auto* combo = dynamic_cast<ComboWidget*>(c); combo && combo->simple) {
          combo->fieldHeight = static_cast<int>(lp);
          combo->PlaceChildren();
          Refit(h, c);
        }
        return 0;
      }
      c->setProperty("qnItemHeight", static_cast<int>(lp));
      if (auto* combo = dynamic_cast<ComboWidget*>(c); combo && combo->list) {
        combo->list->doItemsLayout();
        Refit(h, c);
      }
      return 0;
    case kGetItemHeight: {
      if (static_cast<int>(wp) < 0) {
        auto* combo = dynamic_cast<ComboWidget*>(c);
        return combo && combo->simple ? std::min(c->height(), combo->FieldHeight()) : c->height();
      }
      return ItemHeightOf(c, kComboItemExtra);
    }
    case CB_SETEXTENDEDUI: return 0;
    case WM_SETFONT:
      ApplyFont(c, wp);
      if (auto* combo = dynamic_cast<ComboWidget*>(c); combo && combo->simple) Refit(h, c);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | (c->isEditable() ? DLGC_WANTCHARS | DLGC_HASSETSEL : 0);
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace

// The list window of a simple combo answers the list-box messages over the
// combo's items; choosing an item there makes it the combo's selection
// and leaves the edit's text as it is.
LRESULT ComboListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HWND comboWindow = ::GetParent(h);
  auto* combo = dynamic_cast<ComboWidget*>(WidgetOf<QComboBox>(comboWindow));
  if (!combo || combo->listWindow != h || !combo->list) return LayerDefault(h, msg, wp, lp);
  const int index = static_cast<int>(static_cast<intptr_t>(wp));
  auto forward = [&](UINT cb) { return ComboProc(comboWindow, cb, wp, lp); };
  switch (msg) {
    case LB_ADDSTRING: return forward(CB_ADDSTRING);
    case LB_INSERTSTRING: return forward(CB_INSERTSTRING);
    case LB_DELETESTRING: return forward(CB_DELETESTRING);
    case LB_RESETCONTENT: return forward(CB_RESETCONTENT);
    case LB_GETCOUNT: return forward(CB_GETCOUNT);
    case LB_GETCURSEL: return forward(CB_GETCURSEL);
    case LB_GETTEXT: return forward(CB_GETLBTEXT);
    case LB_GETTEXTLEN: return forward(CB_GETLBTEXTLEN);
    case LB_GETITEMDATA: return forward(CB_GETITEMDATA);
    case LB_SETITEMDATA: return forward(CB_SETITEMDATA);
    case LB_FINDSTRING: return forward(CB_FINDSTRING);
    case LB_FINDSTRINGEXACT: return forward(CB_FINDSTRINGEXACT);
    case LB_SETITEMHEIGHT: return index < 0 ? 0 : forward(CB_SETITEMHEIGHT);
    case LB_GETITEMHEIGHT: return ComboProc(comboWindow, kGetItemHeight, 0, 0);
    case LB_SETCURSEL: {
      if (index < -1 || index >= combo->count()) return LB_ERR;
      if (index != combo->currentIndex()) {
        QLineEdit* edit = combo->lineEdit();
        const QString typed = edit ? edit->text() : QString();
        const int cursor = edit ? edit->cursorPosition() : 0;
        QSignalBlocker blockCombo(combo);
        std::optional<QSignalBlocker> blockEdit;
        if (edit) blockEdit.emplace(edit);
        combo->setCurrentIndex(index);
        if (edit && edit->text() != typed) {
          edit->setText(typed);
          edit->setCursorPosition(cursor);
        }
      }
      combo->SyncList();
      return index;
    }
    case LB_GETTOPINDEX: {
      const QModelIndex top = combo->list->indexAt(QPoint(2, 2));
      return top.isValid() ? top.row() : 0;
    }
    case LB_SETTOPINDEX:
      if (index >= 0 && index < combo->count())
        combo->list->scrollTo(combo->model()->index(index, 0), QAbstractItemView::PositionAtTop);
      return 0;
    case LB_GETITEMRECT: {
      if (index < 0 || index >= combo->count() || !lp) return LB_ERR;
      const QRect r = combo->list->visualRect(combo->model()->index(index, 0));
      *reinterpret_cast<RECT*>(lp) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      return 0;
    }
    case WM_SETFONT: ApplyFont(combo->list, wp); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace platform::mfc

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ComboBox", nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
  int n = GetLBTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBufferSetLength(n)));
  text.ReleaseBuffer(n);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) { platform::mfc::LeaveDrawItemToParent(); }

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM && platform::mfc::ReflectDrawItem(*this, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}
