// The shell's dockable bar, its flashing button and the sortable list.
#include <QPushButton>

#include <map>
#include <string>

#include "QNShellWidgets.h"
#include "platform/mfc/app.h"

CQNControlBar::CQNControlBar() { previousDockBar_ = GetDockBarId(); }

void CQNControlBar::OnWindowPosChanging(int, int x, int y) {
  previousDockBar_ = GetDockBarId();
  x_ = x;
  y_ = y;
}

void CQNControlBar::ToggleDocking() {
  if (!IsWindow()) return;
  if (IsFloating())
    DockAt(previousDockBar_ == AFX_IDW_DOCKBAR_FLOAT || previousDockBar_ == 0 ? AFX_IDW_DOCKBAR_BOTTOM
                                                                              : previousDockBar_);
  else
    Float();
}

// The theme's button face is the normal colour; the flash colour is the
// theme's highlight, so that a flashing indicator stands out in any theme.
CQNFlashButton::CQNFlashButton() {
  QPushButton probe;
  normal_ = probe.palette().color(QPalette::Button);
  flash_ = probe.palette().color(QPalette::Highlight);
  face_ = normal_;
}

CQNFlashButton::~CQNFlashButton() { StopFlash(); }

BOOL CQNFlashButton::Create(std::string_view caption, QWidget* parent, UINT id) {
  if (!CXTButton::Create(caption, parent, id)) return FALSE;
  GetWidget()->setAutoFillBackground(true);
  Paint();
  return TRUE;
}

UINT CQNFlashButton::FlashPeriod() {
  static const UINT period = GetCaretBlinkTime();
  return period;
}

void CQNFlashButton::StartFlash() {
  if (!GetWidget()) return;
  if (!timer_) {
    timer_ = new QTimer(GetWidget());
    QObject::connect(timer_, &QTimer::timeout, GetWidget(), [this] { OnFlashTimer(); });
  }
  timer_->start(static_cast<int>(FlashPeriod()));
}

void CQNFlashButton::StopFlash() {
  if (timer_) timer_->stop();
  face_ = normal_;
  Paint();
}

BOOL CQNFlashButton::IsFlashing() const { return timer_ && timer_->isActive(); }

void CQNFlashButton::OnFlashTimer() {
  face_ = face_ == normal_ ? flash_ : normal_;
  Paint();
}

void CQNFlashButton::Paint() {
  QPushButton* button = GetWidget();
  if (!button) return;
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, face_);
  button->setPalette(palette);
  button->update();
}

// ---- sortable list

BEGIN_MESSAGE_MAP(CQNSortListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

namespace {
struct SortContext {
  std::map<LPARAM, std::string> texts;
  BOOL ascending;
};

int CompareRows(LPARAM a, LPARAM b, LPARAM data) {
  const auto* context = reinterpret_cast<const SortContext*>(data);
  const int order = context->texts.at(a).compare(context->texts.at(b));
  const int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
  return context->ascending ? sign : -sign;
}
}  // namespace

// The comparison sees item data only: the column's texts are looked up by
// it, so item data must tell the rows apart.
BOOL CQNSortListCtrl::SortList(int column, BOOL ascending) {
  sortColumn_ = column;
  ascending_ = ascending;
  SortContext context{{}, ascending};
  for (int row = 0; row < GetItemCount(); ++row)
    context.texts[static_cast<LPARAM>(GetItemData(row))] = GetItemText(row, column).GetString();
  if (context.texts.size() != static_cast<size_t>(GetItemCount())) return FALSE;
  return SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(&context));
}

void CQNSortListCtrl::OnColumnClick(NMHDR* notify, LRESULT* result) {
  const auto* list = reinterpret_cast<const NMLISTVIEW*>(notify);
  const int column = list ? list->iSubItem : 0;
  SortList(column, column == sortColumn_ ? !ascending_ : TRUE);
  if (result) *result = 0;
}
