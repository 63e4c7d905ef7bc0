// Controls of the command bars and their collection.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/mfc/app.h"
#include "platform/mfc/frame.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"
#include "platform/toolkit/commandbars.h"

namespace {

// Types without a case of their own become plain buttons, so the result is never null. The pop-up
// keeps the exact type it was asked for, since three types share its class.
CXTPControl* MakeControl(XTPControlType type) {
  switch (type) {
    case xtpControlPopup:
    case xtpControlButtonPopup:
    case xtpControlSplitButtonPopup:
      return new CXTPControlPopup(type);
    case xtpControlComboBox:
      return new CXTPControlComboBox;
    case xtpControlEdit:
      return new CXTPControlEdit;
    case xtpControlLabel:
      return new CXTPControlStatic;
    case xtpControlCustom:
      return new CXTPControlCustom;
    default:
      return new CXTPControlButton;
  }
}

}  // namespace

// These entries let CreateObject build a control from its runtime class, which the combo box's
// Clone relies on.
IMPLEMENT_DYNCREATE(CXTPControl, CObject)
IMPLEMENT_DYNCREATE(CXTPControlButton, CXTPControl)
IMPLEMENT_DYNCREATE(CXTPControlPopup, CXTPControl)
IMPLEMENT_DYNCREATE(CXTPControlComboBox, CXTPControl)
IMPLEMENT_DYNCREATE(CXTPControlEdit, CXTPControl)
IMPLEMENT_DYNCREATE(CXTPControlStatic, CXTPControl)
IMPLEMENT_DYNCREATE(CXTPControlCustom, CXTPControl)

// ---- CXTPControl ----

CXTPControl::CXTPControl(XTPControlType type) : type_(type) {}

// The action belongs to the control. Deleting a null pointer does nothing, so a control without an
// action needs no check.
CXTPControl::~CXTPControl() { delete action_.data(); }

void CXTPControl::SetID(int id) {
  id_ = id;
  Changed();
}

// Caption, tooltip, enabled and checked state go straight to the action when there is one, without
// calling Changed. Id, icon, group and hide flags go through Changed to the bar. Text is kept in
// Shift-JIS and converted just for Qt.
void CXTPControl::SetCaption(std::string_view caption) {
  caption_ = caption;
  if (action_) action_->setText(platform::FromSjis(caption_));
}

void CXTPControl::SetTooltip(std::string_view tooltip) {
  tooltip_ = tooltip;
  if (action_) action_->setToolTip(platform::FromSjis(tooltip_));
}

void CXTPControl::SetHideFlags(DWORD flags) {
  // Unchanged flags stop here, so the bar is not told of a change that did not happen. Below, the
  // exclusive or leaves just the bits that differ.
  if (flags == hideFlags_) return;
  // Hidden or shown again by the user's customisation: the bar is changed.
  if ((flags ^ hideFlags_) & xtpHideCustomize)
    if (CXTPCommandBars* bars = GetCommandBars(); bars && bars->IsCustomizeMode()) bars->NotifyCustomized(GetParent());
  hideFlags_ = flags;
  Changed();
}

void CXTPControl::SetHideFlag(DWORD flag, BOOL set) { SetHideFlags(set ? (hideFlags_ | flag) : (hideFlags_ & ~flag)); }

void CXTPControl::SetBeginGroup(BOOL beginGroup) {
  if (beginGroup_ == beginGroup) return;
  beginGroup_ = beginGroup;
  Changed();
}

void CXTPControl::SetEnabled(BOOL enabled) {
  enabled_ = enabled ? TRUE : FALSE;
  if (action_) action_->setEnabled(enabled_);
}

void CXTPControl::SetChecked(BOOL checked) {
  checked_ = checked ? TRUE : FALSE;
  if (action_) {
    // QAction ignores setChecked while it is not checkable. It becomes checkable with the first
    // check and stays so, while a command that was never checked remains an ordinary one.
    action_->setCheckable(checked_ || action_->isCheckable());
    action_->setChecked(checked_);
  }
}

void CXTPControl::SetIconId(int id) {
  iconId_ = id;
  Changed();
}

// controls_ is set when the control is added to a list and cleared by Detach. Without it, this and
// GetCommandBars return null and GetIndex returns -1.
CXTPCommandBar* CXTPControl::GetParent() const { return controls_ ? controls_->GetParent() : nullptr; }

CXTPCommandBars* CXTPControl::GetCommandBars() const { return controls_ ? controls_->GetCommandBars() : nullptr; }

int CXTPControl::GetIndex() const { return controls_ ? controls_->IndexOf(this) : -1; }

// Does nothing for a control in no bar, so a new control can be set up freely before it is added.
void CXTPControl::Changed() {
  if (CXTPCommandBar* bar = GetParent()) bar->ControlChanged(this);
}

// The caller owns the copy. Derived classes override this to create their own class, as the base
// would make a plain CXTPControl.
CXTPControl* CXTPControl::Clone(BOOL recursive) const {
  auto* copy = new CXTPControl(type_);
  copy->Copy(this, recursive);
  return copy;
}

// The list pointer and the action are not copied, so the copy belongs to no bar until it is added
// to one.
void CXTPControl::Copy(const CXTPControl* from, BOOL) {
  id_ = from->id_;
  iconId_ = from->iconId_;
  caption_ = from->caption_;
  tooltip_ = from->tooltip_;
  parameter_ = from->parameter_;
  tag_ = from->tag_;
  hideFlags_ = from->hideFlags_;
  flags_ = from->flags_;
  beginGroup_ = from->beginGroup_;
  enabled_ = from->enabled_;
  checked_ = from->checked_;
  temporary_ = from->temporary_;
}

// Passes the control to its set of bars, which sends the command to the owner. A control outside a
// bar does nothing.
void CXTPControl::OnExecute() {
  if (CXTPCommandBars* bars = GetCommandBars()) bars->OnExecute(this);
}

void CXTPControl::OnCalcDynamicSize(DWORD) {}

QWidget* CXTPControl::CreateWidget(QWidget*) { return nullptr; }

// DROPEFFECT_NONE makes CustomizeDrop refuse the drop; the other two results decide between
// cloning and moving the control.
DROPEFFECT CXTPControl::OnCustomizeDragOver(CXTPCommandBar* target, BOOL copy) const {
  if (!target || !target->IsCustomizable()) return DROPEFFECT_NONE;
  return copy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

CXTPControl* CXTPControlButton::Clone(BOOL recursive) const {
  auto* copy = new CXTPControlButton;
  copy->Copy(this, recursive);
  return copy;
}

// ---- CXTPControlPopup ----

CXTPControlPopup::CXTPControlPopup(XTPControlType type) : CXTPControl(type), popup_(CXTPPopupBar::CreatePopupBar(nullptr)) {
  // The pop-up bar points back to its control, so this has to be repeated whenever popup_ is
  // replaced, as Copy does.
  popup_->SetControlPopup(this);
}

BOOL CXTPControlPopup::OnSetPopup(BOOL) { return TRUE; }

CXTPControlPopup::~CXTPControlPopup() = default;

CXTPControl* CXTPControlPopup::Clone(BOOL recursive) const {
  auto* copy = new CXTPControlPopup(GetType());
  copy->Copy(this, recursive);
  return copy;
}

void CXTPControlPopup::Copy(const CXTPControl* from, BOOL recursive) {
  CXTPControl::Copy(from, recursive);
  auto* popup = dynamic_cast<const CXTPControlPopup*>(from);
  // A copy that is not recursive keeps the empty bar its constructor made. A recursive one
  // replaces that bar with a clone of the source's, nested pop-ups included.
  if (!popup || !recursive) return;
  popup_.reset(static_cast<CXTPPopupBar*>(popup->popup_->Clone(TRUE)));
  popup_->SetControlPopup(this);
}

// ---- combo box, edit, label, custom ----

int CXTPControlComboBox::AddString(std::string_view text) {
  items_.emplace_back(text);
  // items_ and itemData_ run in parallel: an insertion or a reset must change both, or data would
  // end up with the wrong entry.
  itemData_.push_back(0);
  Changed();
  return GetCount() - 1;
}

int CXTPControlComboBox::InsertString(int index, std::string_view text) {
  if (index < -1) return -1;
  // -1 and positions past the end append; anything below -1 is refused.
  if (index == -1 || index > GetCount()) index = GetCount();
  items_.insert(items_.begin() + index, std::string(text));
  itemData_.insert(itemData_.begin() + index, 0);
  // Keeps the same entry selected: with entry 2 current, inserting at 1 makes it 3 and inserting
  // at 3 leaves it at 2. No selection, -1, is never moved.
  if (current_ >= index) ++current_;
  Changed();
  return index;
}

// A bad index gives -1 cast to DWORD_PTR, which looks the same as an entry whose data has all bits
// set.
DWORD_PTR CXTPControlComboBox::GetItemData(int index) const {
  return index >= 0 && index < GetCount() ? itemData_[static_cast<size_t>(index)] : static_cast<DWORD_PTR>(-1);
}

int CXTPControlComboBox::SetItemData(int index, DWORD_PTR data) {
  if (index < 0 || index >= GetCount()) return -1;
  itemData_[static_cast<size_t>(index)] = data;
  return 0;
}

// Drops the entries, their data and the selection but leaves editText_ alone, so an editable box
// keeps its text while it is refilled.
void CXTPControlComboBox::ResetContent() {
  items_.clear();
  itemData_.clear();
  current_ = -1;
  Changed();
}

std::string CXTPControlComboBox::GetLBText(int index) const {
  return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)] : std::string();
}

void CXTPControlComboBox::SetCurSel(int index) {
  // An index out of range clears the selection, and GetLBText(-1) then makes the edit text empty
  // too. The command is not executed.
  current_ = index >= 0 && index < GetCount() ? index : -1;
  editText_ = GetLBText(current_);
  Changed();
}

// An editable box returns what was typed or set, which need not match an entry; a plain list box
// returns the text of its selected entry.
std::string CXTPControlComboBox::GetEditText() const { return editable_ ? editText_ : GetLBText(current_); }

void CXTPControlComboBox::SetEditText(std::string_view text) {
  editText_ = text;
  Changed();
}

CXTPControl* CXTPControlComboBox::Clone(BOOL recursive) const {
  // Created through the runtime class, so a derived box with its own OnDropDown is cloned as its
  // own class. The cast needs that class to derive from CXTPControlComboBox.
  auto* copy = static_cast<CXTPControlComboBox*>(GetRuntimeClass()->CreateObject());
  copy->Copy(this, recursive);
  return copy;
}

// life_ is not copied, because the widgets of each control watch that control alone.
void CXTPControlComboBox::Copy(const CXTPControl* from, BOOL recursive) {
  CXTPControl::Copy(from, recursive);
  auto* box = dynamic_cast<const CXTPControlComboBox*>(from);
  if (!box) return;
  items_ = box->items_;
  itemData_ = box->itemData_;
  current_ = box->current_;
  editText_ = box->editText_;
  editable_ = box->editable_;
  width_ = box->width_;
  dropDownItems_ = box->dropDownItems_;
}

// Called by DropDown just before the list opens; a derived class refills its entries here.
void CXTPControlComboBox::OnDropDown() {}

namespace {

// A combo box that lets its control refill the entries as the list opens.
class DropDownBox : public QComboBox {
  static constexpr int kFrame = 2;  // the box's frame, in pixels

 public:
  DropDownBox(CXTPControlComboBox* control, std::weak_ptr<int> life, QWidget* parent)
      : QComboBox(parent), control_(control), life_(std::move(life)) {}
  void showPopup() override {
    if (!life_.expired()) control_->DropDown(this);
    // Measured after the refill and before showing, so that the width fits the new entries.
    FitListToEntries();
    QComboBox::showPopup();
  }

 protected:
  // A closed list box shows its entry from just inside its frame up to the
  // drop button, as a bar's combo does: the style's own field keeps a
  // margin on either side that cut the last letter of an entry made to fit
  // the box ("仲値(MID)" in the price-side box of 80 pixels).
  void paintEvent(QPaintEvent* event) override {
    if (isEditable()) {
      QComboBox::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString text = option.currentText;
    // The text and icon are taken out of the option so that the style draws just the empty box;
    // the text is drawn separately below.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // With the box at 0 the text starts at 0 + 2 + 1 = 3, and with the arrow at 60 it has 57
    // pixels. The lower limit of 0 covers a box too narrow for any text.
    const int left = option.rect.left() + kFrame + 1;
    const QRect room(left, field.top(), std::max(0, arrow.left() - left), field.height());
    painter.setPen(option.palette.color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }

  // Enter in the edit field reached the field first (its returnPressed
  // executes); the box would hand it to the field a second time.
  void keyPressEvent(QKeyEvent* event) override {
    // lineEdit() is null unless the box is editable, so in a plain list box Enter still goes to
    // QComboBox.
    if (lineEdit() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      event->accept();
      return;
    }
    QComboBox::keyPressEvent(event);
  }

 private:
  // The open list is as wide as its longest entry ("1 ティック - 1000 本" in
  // the interval box of 135 pixels), never narrower than the box, which
  // keeps its own width on the bar.
  void FitListToEntries() {
    QAbstractItemView* list = view();
    int widest = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    // The scroll bar counts just when there are more entries than fit. A text of 150, two frames
    // of 1 and a bar of 16 make 168, which beats a box of 135.
    if (count() > maxVisibleItems()) widest += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::max(width(), widest));
  }

  CXTPControlComboBox* control_;
  std::weak_ptr<int> life_;
};

void FillBox(QComboBox* box, const std::vector<std::string>& items, int current, BOOL editable, const std::string& edit) {
  // Refilling moves the current index, so the box's signals are held back until the function
  // returns.
  const QSignalBlocker quiet(box);
  box->clear();
  for (const std::string& item : items) box->addItem(platform::FromSjis(item));
  // Must follow the entries, because Qt selects the first one added to an empty box; -1 leaves
  // none selected. The edit text comes later still, as a change of index overwrites it.
  box->setCurrentIndex(current);
  if (!editable) return;
  box->setEditText(platform::FromSjis(edit));
  // A text put in by the program shows from its start, as an edit field
  // does, however little of it fits; Qt's field would show its end.
  if (QLineEdit* field = box->lineEdit()) field->home(false);
}

}  // namespace

void CXTPControlComboBox::DropDown(QWidget* widget) {
  // The entries change under the shown box: the bar is not rebuilt for it.
  CXTPCommandBar* bar = GetParent();
  // The old value is put back afterwards, so a rebuild already under way is not ended by this
  // call. The mark is needed because AddString and ResetContent report a change to the bar each
  // time.
  const bool wasRebuilding = bar && bar->rebuilding_;
  if (bar) bar->rebuilding_ = true;
  OnDropDown();
  if (bar) bar->rebuilding_ = wasRebuilding;
  if (auto* box = qobject_cast<QComboBox*>(widget)) FillBox(box, items_, current_, editable_, editText_);
}

// Two lifetimes meet here: the connections end with the box, which is their context object, and
// the life check covers a control destroyed before its box.
QWidget* CXTPControlComboBox::CreateWidget(QWidget* parent) {
  std::weak_ptr<int> life = life_;
  auto* box = new DropDownBox(this, life, parent);
  // Comes before the completer and the signals of the edit field, as the field exists just in an
  // editable box.
  box->setEditable(editable_);
  // Enter executes once: no inline completion that would choose an entry too.
  if (editable_) box->setCompleter(nullptr);
  // Without this Qt would add typed text to its own list on Enter, and the box's indexes would no
  // longer match items_.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setFixedWidth(width_);
  box->setMaxVisibleItems(std::max(1, dropDownItems_));
  FillBox(box, items_, current_, editable_, editText_);
  box->setEnabled(GetEnabled());
  // activated is sent when the user picks an entry, even the current one again, and not when the
  // program sets the index, so SetCurSel runs no command.
  QObject::connect(box, &QComboBox::activated, box, [this, life, box](int index) {
    if (life.expired()) return;
    current_ = index;
    editText_ = platform::ToSjis(box->currentText());
    // Comes last, when selection and text are stored, because the owner's handler may read them
    // from the control.
    OnExecute();
  });
  if (QLineEdit* edit = box->lineEdit()) {
    // Typing updates the stored text at each change without executing, so GetEditText is current
    // before Enter is pressed.
    QObject::connect(edit, &QLineEdit::textEdited, box, [this, life](const QString& text) {
      if (!life.expired()) editText_ = platform::ToSjis(text);
    });
    QObject::connect(edit, &QLineEdit::returnPressed, box, [this, life, edit] {
      if (life.expired()) return;
      editText_ = platform::ToSjis(edit->text());
      OnExecute();
    });
  }
  return box;
}

void CXTPControlEdit::SetEditText(std::string_view text) {
  text_ = text;
  Changed();
}

CXTPControl* CXTPControlEdit::Clone(BOOL recursive) const {
  auto* copy = new CXTPControlEdit;
  copy->Copy(this, recursive);
  // Copy is not overridden for this class and carries just the common fields, so text and width
  // are copied here.
  copy->text_ = text_;
  copy->width_ = width_;
  return copy;
}

QWidget* CXTPControlEdit::CreateWidget(QWidget* parent) {
  auto* edit = new QLineEdit(platform::FromSjis(text_), parent);
  edit->setFixedWidth(width_);
  edit->setEnabled(GetEnabled());
  std::weak_ptr<int> life = life_;
  // editingFinished comes on Enter and also when the field loses focus, so leaving the field
  // executes the control too. Until then text_ holds the previous text.
  QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, life, edit] {
    if (life.expired()) return;
    text_ = platform::ToSjis(edit->text());
    OnExecute();
  });
  return edit;
}

CXTPControl* CXTPControlStatic::Clone(BOOL recursive) const {
  auto* copy = new CXTPControlStatic;
  copy->Copy(this, recursive);
  return copy;
}

QWidget* CXTPControlStatic::CreateWidget(QWidget* parent) {
  return new QLabel(platform::FromSjis(GetCaption()), parent);
}

CXTPControl* CXTPControlCustom::Clone(BOOL recursive) const {
  // The copy gets the same factory and therefore creates its own widget when it is shown.
  auto* copy = new CXTPControlCustom(factory_);
  copy->Copy(this, recursive);
  return copy;
}

QWidget* CXTPControlCustom::CreateWidget(QWidget* parent) { return factory_ ? factory_(parent) : nullptr; }

// ---- CXTPControls ----

CXTPControls::~CXTPControls() { controls_.clear(); }

// Null for an index out of range, so callers need no check of their own before asking.
CXTPControl* CXTPControls::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? controls_[static_cast<size_t>(index)].get() : nullptr;
}

int CXTPControls::IndexOf(const CXTPControl* control) const {
  for (int i = 0; i < GetCount(); ++i)
    if (controls_[static_cast<size_t>(i)].get() == control) return i;
  return -1;
}

CXTPCommandBars* CXTPControls::GetCommandBars() const { return bar_ ? bar_->GetCommandBars() : nullptr; }

CXTPControl* CXTPControls::Add(XTPControlType type, int id, std::string_view parameter, int before, BOOL temporary) {
  return Add(MakeControl(type), id, parameter, before, temporary);
}

// Takes ownership of the control, which must not be in another list at the time; move one with
// Detach first. The returned pointer is good until the control is removed.
CXTPControl* CXTPControls::Add(CXTPControl* control, int id, std::string_view parameter, int before,
                               BOOL temporary) {
  if (!control) return nullptr;
  // The fields are written directly, not through SetID, so the bar hears of one change at the end
  // when the control is in place.
  control->id_ = id;
  // An empty parameter leaves the control's own value, while id and temporary are overwritten in
  // any case.
  if (!parameter.empty()) control->parameter_ = parameter;
  control->temporary_ = temporary;
  control->controls_ = this;
  // The pop-up's bar gets the set of bars now, so that controls added to it later can reach the
  // owner. Just that bar is addressed here.
  if (auto* popup = dynamic_cast<CXTPControlPopup*>(control)) popup->GetCommandBar()->SetCommandBars(GetCommandBars());
  // A negative position or one at or past the end appends; position 1 in A B gives A X B.
  auto at = before < 0 || before >= GetCount() ? controls_.end() : controls_.begin() + before;
  controls_.insert(at, std::unique_ptr<CXTPControl>(control));
  // Null reports that the list itself changed, whereas Changed passes the one control concerned.
  if (bar_) bar_->ControlChanged(nullptr);
  return control;
}

CXTPControl* CXTPControls::AddFromId(int id, XTPControlType type, int before) {
  XTP_COMMANDBARS_CREATECONTROL create;
  create.nID = id;
  create.controlType = type;
  create.pCommandBar = bar_;
  create.bToolBar = bar_ && bar_->GetType() != xtpBarTypePopup;
  create.nIndex = before;
  CXTPCommandBars* bars = GetCommandBars();
  // The owner is asked before anything is created. If it answers TRUE, its control is used without
  // the string-table texts below, and a null control means the command is left out.
  if (bars && bars->NotifyCreateControl(&create)) return create.pControl ? Add(create.pControl, id, {}, before) : nullptr;
  CXTPControl* control = Add(type, id, {}, before);
  // The id's string is "prompt\ntip"; buttons show the tip.
  std::string text = platform::toolkit::LookupString(static_cast<UINT>(id));
  size_t newline = text.find('\n');
  // "Save the document\nSave" gives "Save" as caption and tooltip; a string without a line break
  // is used whole.
  std::string tip = newline == std::string::npos ? text : text.substr(newline + 1);
  control->SetCaption(tip);
  control->SetTooltip(tip);
  return control;
}

// xtpControlError stands for any type here, and pop-ups are not searched.
CXTPControl* CXTPControls::FindControl(int id) const { return FindControl(xtpControlError, id, FALSE, FALSE); }

CXTPControl* CXTPControls::FindControl(XTPControlType type, int id, BOOL visibleOnly, BOOL recursive) const {
  for (const auto& control : controls_) {
    // A hidden pop-up is skipped together with its contents.
    if (visibleOnly && !control->IsVisible()) continue;
    // A control is tested before the contents of its pop-up, so with duplicate ids the first in
    // that order is found.
    if (control->GetID() == id && (type == xtpControlError || control->GetType() == type)) return control.get();
    if (!recursive) continue;
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(control.get()))
      if (CXTPControl* found = popup->GetCommandBar()->GetControls()->FindControl(type, id, visibleOnly, TRUE))
        return found;
  }
  return nullptr;
}

// A control that is not in this list gives -1, which the overload ignores.
void CXTPControls::Remove(CXTPControl* control) { Remove(IndexOf(control)); }

// Destroys the control; use Detach to keep it.
void CXTPControls::Remove(int index) {
  if (index < 0 || index >= GetCount()) return;
  controls_.erase(controls_.begin() + index);
  if (bar_) bar_->ControlChanged(nullptr);
}

CXTPControl* CXTPControls::Detach(CXTPControl* control) {
  const int index = IndexOf(control);
  if (index < 0) return nullptr;
  // Released before the erase, which would otherwise destroy the control. The caller now owns it,
  // and with controls_ cleared it no longer reports changes to this bar.
  CXTPControl* detached = controls_[static_cast<size_t>(index)].release();
  controls_.erase(controls_.begin() + index);
  detached->controls_ = nullptr;
  if (bar_) bar_->ControlChanged(nullptr);
  return detached;
}

void CXTPControls::RemoveAll() {
  if (controls_.empty()) return;
  controls_.clear();
  if (bar_) bar_->ControlChanged(nullptr);
}

// ---- CXTPControlRecentFileList ----

IMPLEMENT_DYNCREATE(CXTPControlRecentFileList, CXTPControlButton)

CRecentFileList* CXTPControlRecentFileList::GetRecentFileList() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pRecentFileList : nullptr;
}


// This control marks the place of the list: the files appear as temporary buttons right behind it
// and are built anew on each call.
void CXTPControlRecentFileList::OnCalcDynamicSize(DWORD) {
  CRecentFileList* list = GetRecentFileList();
  CXTPControls* controls = GetControls();
  if (!list || !controls) return;
  const int first = GetFirstMruID();
  for (int index = GetIndex() + 1; index < controls->GetCount();) {
    const int id = controls->GetAt(index)->GetID();
    // The index stays put because Remove moves the next control into it. The loop ends at the
    // first id outside the 16 reserved ones, so the menu's other items are left alone.
    if (id < first || id >= first + 16) break;
    controls->Remove(index);
  }
  CXTPCommandBar* bar = GetParent();
  if (!bar) return;
  // The old entries are already gone at this point, so while customising just the placeholder
  // shows and can be dragged.
  if (bar->IsCustomizeMode()) {
    SetHideFlags(0);
    SetEnabled(TRUE);
    return;
  }
  if (list->GetSize() == 0 || (*list)[0].IsEmpty()) {
    SetHideFlag(xtpHideGeneric, TRUE);
    SetEnabled(FALSE);
    return;
  }
  SetHideFlag(xtpHideGeneric, TRUE);
  char folder[4096];
  // If the current folder cannot be read, the base is just the separator.
  CString base = ::getcwd(folder, sizeof folder) ? folder : "";
  base += "\\";
  const int at = GetIndex();
  for (int i = 0; i < list->GetSize() && i < 16; ++i) {
    CString name;
    if (!list->GetDisplayName(name, i, base, base.GetLength())) break;
    CString caption;
    // The digit is the access key and wraps at ten: with m_nStart 0 the first file gets 1, the
    // tenth gets 0 and the eleventh gets 1 again.
    caption.Format("&%d %s", static_cast<int>((static_cast<UINT>(i) + list->m_nStart + 1) % 10),
                   platform::mfc::MenuItemText(name).c_str());
    // With the placeholder at 3 the files go to 4, 5 and so on, in list order. Their ids count up
    // from first, which is how the loop above finds them next time.
    CXTPControl* entry = controls->Add(xtpControlButton, first + i, "", at + i + 1, TRUE);
    entry->SetCaption(caption.GetString());
    entry->SetFlags(entry->GetFlags() | xtpFlagManualUpdate);
    // No group is started when the placeholder is the first control, as there is nothing before
    // the files to separate.
    if (i == 0 && at > 0) entry->SetBeginGroup(TRUE);
  }
}

CXTPControl* CXTPControlRecentFileList::Clone(BOOL recursive) const {
  auto* copy = new CXTPControlRecentFileList;
  copy->Copy(this, recursive);
  return copy;
}

// ---- CXTPControlWindowList ----

IMPLEMENT_DYNCREATE(CXTPControlWindowList, CXTPControlButton)

void CXTPControlWindowList::OnCalcDynamicSize(DWORD) {
  CXTPControls* controls = GetControls();
  if (!controls) return;
  // What the last opening listed goes first.
  for (int index = controls->GetCount() - 1; index >= 0; --index) {
    CXTPControl* entry = controls->GetAt(index);
    // Going backwards keeps the indexes still to be visited valid after a removal. The temporary
    // mark protects lasting controls whose ids lie in the same range.
    if (entry->IsTemporary() && entry->GetID() >= static_cast<int>(AFX_IDM_FIRST_MDICHILD)) controls->Remove(index);
  }
  SetHideFlag(xtpHideGeneric, TRUE);
  CXTPCommandBar* bar = GetParent();
  CXTPCommandBars* bars = GetCommandBars();
  // The old entries are removed before this exit, so no window is listed while customising.
  if (!bar || bar->IsCustomizeMode() || !bars) return;
  // Null when the owner is not an MDI frame; the menu then gets no window entries.
  auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(bars->GetOwner()));
  if (!frame) return;
  const std::vector<CMDIFrameWnd::WindowListEntry> entries =
      frame->GetWindowList(bars->GetCommandBarsOptions()->nWindowListMax);
  for (const CMDIFrameWnd::WindowListEntry& e : entries) {
    // -1 appends, so the windows come at the end of the menu wherever this control stands. The id
    // is the frame's own for that window and reaches it as a command when the entry is clicked.
    CXTPControl* entry = controls->Add(xtpControlButton, static_cast<int>(e.id), "", -1, TRUE);
    entry->SetCaption(e.caption);
    entry->SetFlags(entry->GetFlags() | xtpFlagManualUpdate);
    entry->SetChecked(e.active);
    // The first entry is recognised by its address, which works because the loop variable is a
    // reference; with a copy no entry would start the group.
    if (&e == &entries.front()) entry->SetBeginGroup(TRUE);
  }
}

CXTPControl* CXTPControlWindowList::Clone(BOOL recursive) const {
  auto* copy = new CXTPControlWindowList;
  copy->Copy(this, recursive);
  return copy;
}
