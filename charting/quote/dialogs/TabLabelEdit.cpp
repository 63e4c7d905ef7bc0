// The page tab strip's in-place label editing: an edit box over the
// selected tab whose text goes into the tab as it is typed, ended by
// Return, Escape or a click elsewhere; a commit asks the parent.
#include <algorithm>

#include "CustomTabCtrl.h"
#include "platform/mfc/app.h"

namespace {

constexpr UINT kEditorId = 1;
constexpr int kEditorLimit = 30;

}  // namespace

int CCustomTabCtrl::LabelHeight(const CString& text) {
  CDC dc;
  CFont* old = dc.SelectObject(&boldFont_);
  CRect r(0, 0, 0, 0);
  dc.DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE);
  dc.SelectObject(old);
  return r.Height();
}

CRect CCustomTabCtrl::EditorRect(const CTabStripItem& item, int textHeight) const {
  CRect r = item.labelRect;
  if (r.Height() > textHeight) {
    r.top += (r.Height() - textHeight) / 2;
    r.bottom -= (r.bottom - r.top - textHeight) / 2;
  }
  r.left += 2;
  return r;
}

void CCustomTabCtrl::PositionEditor(int offset, int index) {
  if (!editor_ || !editor_->m_hWnd || index < 0 || index >= GetItemCount()) return;
  const int client = ClientWidth();
  CRect r;
  for (;;) {
    const CTabStripItem& item = *items_[size_t(index)];
    r = EditorRect(item, LabelHeight(item.text + "X"));
    if (r.right <= client || curSel_ <= firstVisible_) break;
    ++firstVisible_;
    MeasureTabs();
    PlaceTabs(offset);
  }
  r.right = std::min<LONG>(r.right, client);
  editor_->MoveWindow(&r, TRUE);
  int start = 0, end = 0;
  editor_->GetSel(start, end);
  if (start == end && end == editor_->GetWindowTextLength()) {
    // Shows the text from its start again before the caret goes back to
    // its end, so the box does not keep the text scrolled out to the left.
    editor_->SetSel(0, 0);
    editor_->SendMessage(EM_SCROLLCARET);
    editor_->SetSel(end, end);
    editor_->SendMessage(EM_SCROLLCARET);
  }
}

BOOL CCustomTabCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kEditorId && HIWORD(wParam) == EN_UPDATE && editor_) {
    OnEditorUpdate();
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CCustomTabCtrl::OnEditorUpdate() {
  if (!editor_ || !editor_->m_hWnd || curSel_ < 0 || curSel_ >= GetItemCount()) return;
  CString text;
  editor_->GetWindowText(text);
  items_[size_t(curSel_)]->text = text;
  UpdateLayout(kEditing, curSel_);
  Invalidate(FALSE);
}

// The label becomes the editor's text (the saved label when that is
// empty) and the parent is asked. An accepted commit closes the editor;
// a refused one leaves it open on the text, so the user can correct it
// or press Escape.
bool CCustomTabCtrl::CommitEdit(int index, const CString& saved) {
  CString text;
  editor_->GetWindowText(text);
  if (text.IsEmpty()) text = saved;
  items_[size_t(index)]->text = text;
  std::shared_ptr<bool> alive = alive_;
  LRESULT reply = NotifyParent(TSN_LABELCOMMIT, index, 0, 0);
  if (!*alive) return true;
  if (reply != 0) {
    if (editor_ && editor_->m_hWnd) editor_->SetFocus();
    return false;
  }
  if (editor_ && editor_->m_hWnd) editor_->DestroyWindow();
  editor_.reset();
  return true;
}

int CCustomTabCtrl::EditLabel(int index, BOOL notify) {
  if (index < 0 || index >= GetItemCount()) return -2;
  if (!(GetStyle() & TSS_RENAMEABLE)) return -3;
  if (index != curSel_) return -5;
  if (editor_) return -6;
  CTabStripItem& item = *items_[size_t(index)];
  CRect rect = EditorRect(item, LabelHeight(item.text));
  auto editor = std::make_unique<CEdit>();
  if (!editor->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, kEditorId)) return 0;
  editor_ = std::move(editor);
  const CString saved = item.text;
  editor_->SetFont(&boldFont_);
  editor_->SetLimitText(kEditorLimit);
  editor_->SetWindowText(saved);
  editor_->SetFocus();
  editor_->SetSel(0, -1);
  editor_->SendMessage(EM_SCROLLCARET);
  if (notify) ReleaseCapture();

  const HWND strip = m_hWnd, editorWindow = editor_->m_hWnd;
  const std::shared_ptr<bool> alive = alive_;
  bool done = false;
  auto closeEditor = [this] {
    if (editor_ && editor_->m_hWnd) editor_->DestroyWindow();
    editor_.reset();
  };
  auto filter = [&](MSG* m) -> bool {
    if (!*alive || !::IsWindow(strip)) return false;
    switch (m->message) {
      case WM_KEYDOWN:
        if (m->wParam == VK_ESCAPE) {
          items_[size_t(index)]->text = saved;
          closeEditor();
          UpdateLayout(kFill, curSel_);
          Invalidate(FALSE);
          done = true;
          return true;
        }
        if (m->wParam == VK_RETURN) {
          if (CommitEdit(index, saved) && *alive) {
            UpdateLayout(kFill, index);
            Invalidate(FALSE);
            done = true;
          }
          return true;
        }
        return false;
      case WM_LBUTTONDOWN:
        if (m->hwnd == editorWindow) return false;
        if (m->hwnd == strip) {
          if (HitTest(GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)) == index) return true;
          if (!CommitEdit(index, saved)) return true;
          done = true;
          return false;  // the click acts on the strip, selecting what it hit
        }
        if (CommitEdit(index, saved)) done = true;
        return true;
      case WM_NCLBUTTONDOWN: {
        std::shared_ptr<bool> still = alive_;
        if (NotifyParent(TSN_LABELCOMMIT, index, 0, 0) != 0 || !*still) return true;
        CString text;
        if (editor_ && editor_->m_hWnd) editor_->GetWindowText(text);
        items_[size_t(index)]->text = text;
        closeEditor();
        done = true;
        return false;
      }
      case WM_LBUTTONUP: return m->hwnd != editorWindow;
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP: return true;
      default: return false;
    }
  };
  BOOL ended = platform::mfc::RunFilteredLoop([&] { return done || !*alive || !::IsWindow(strip); }, filter);
  // The strip (or its parent with it) went away during the edit: nothing
  // of it may be touched any more.
  if (!*alive) return 0;
  if (!::IsWindow(strip)) {
    editor_.reset();
    return 0;
  }
  if (!ended) {
    // The application quits: the edit ends as with Escape.
    items_[size_t(index)]->text = saved;
    closeEditor();
    UpdateLayout(kFill, curSel_);
  }
  return 0;
}
