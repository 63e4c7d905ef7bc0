#include "platform/mfc/dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

#include <cmath>
#include <cstring>
#include <string>

#include "internal.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "platform/win_qt.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CUserException, CException)

void AfxThrowUserException() { throw new CUserException; }

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, OnInitDialogMessage)
  ON_MESSAGE(DM_GETDEFID, OnGetDefId)
  ON_MESSAGE(DM_SETDEFID, OnSetDefId)
  ON_COMMAND(IDOK, OnOKCommand)
  ON_COMMAND(IDCANCEL, OnCancelCommand)
  ON_WM_CLOSE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr UINT kGetDlgCode = WM_GETDLGCODE;

UINT DlgCode(HWND h, MSG* msg) { return static_cast<UINT>(::SendMessage(h, kGetDlgCode, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg))); }

bool IsPushButton(HWND h) {
  char cls[32];
  ::GetClassNameA(h, cls, sizeof cls);
  if (::strcasecmp(cls, "Button") != 0) return false;
  DWORD type = static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

}  // namespace

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_nTemplateId(templateId), m_pParentWnd(parent) {}
CDialog::CDialog(const char* templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}
CDialog::~CDialog() = default;

namespace {

// Reads a zero-terminated UTF-16 text at `at` into the ANSI code page and
// moves `at` past it.
CString ReadTemplateText(const unsigned char*& at) {
  std::u16string text;
  for (;;) {
    char16_t unit = 0;
    std::memcpy(&unit, at, sizeof unit);
    at += sizeof unit;
    if (!unit) break;
    text.push_back(unit);
  }
  const std::string bytes = platform::ToSjis(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  return CString(bytes.c_str());
}

template <typename T>
T ReadTemplateWord(const unsigned char*& at) {
  T value{};
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

std::unique_ptr<platform::mfc::DialogTemplate> ReadIndirectTemplate(const void* dialogTemplate) {
  if (!dialogTemplate) return nullptr;
  auto t = std::make_unique<platform::mfc::DialogTemplate>();
  const auto* at = static_cast<const unsigned char*>(dialogTemplate);
  t->style = ReadTemplateWord<uint32_t>(at);
  t->exStyle = ReadTemplateWord<uint32_t>(at);
  ReadTemplateWord<uint16_t>(at);  // item count: no items are read
  t->x = ReadTemplateWord<int16_t>(at);
  t->y = ReadTemplateWord<int16_t>(at);
  t->cx = ReadTemplateWord<int16_t>(at);
  t->cy = ReadTemplateWord<int16_t>(at);
  // Menu and window class: a 0 word each; a named one is skipped.
  for (int field = 0; field < 2; ++field) {
    const auto* word = at;
    const uint16_t first = ReadTemplateWord<uint16_t>(at);
    if (first == 0xFFFF) {
      ReadTemplateWord<uint16_t>(at);
    } else if (first != 0) {
      at = word;
      CString name = ReadTemplateText(at);
      if (field == 1) t->className = name;
    }
  }
  t->caption = ReadTemplateText(at);
  if (t->style & DS_SETFONT) {
    t->pointSize = ReadTemplateWord<uint16_t>(at);
    t->faceName = ReadTemplateText(at);
  }
  return t;
}

}  // namespace

int MultiByteToWideChar(UINT, DWORD, const char* text, int bytes, WCHAR* out, int chars) {
  if (!text) return 0;
  std::string_view view = bytes < 0 ? std::string_view(text, std::strlen(text) + 1)
                                    : std::string_view(text, static_cast<size_t>(bytes));
  const QString wide = platform::FromSjis(view);
  const int need = static_cast<int>(wide.size());
  if (chars == 0) return need;
  if (!out || chars < need) return 0;
  std::memcpy(out, wide.utf16(), static_cast<size_t>(need) * sizeof(WCHAR));
  return need;
}

BOOL CDialog::CreateIndirect(const void* dialogTemplate, CWnd* parent) {
  m_indirect = ReadIndirectTemplate(dialogTemplate);
  if (!m_indirect) return FALSE;
  m_pParentWnd = parent;
  m_bModal = FALSE;
  const bool visible = m_indirect->style & WS_VISIBLE;
  if (!CreateFromTemplate(parent)) return FALSE;
  AskCaptionsFrame();
  if (visible) ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CDialog::InitModalIndirect(const void* dialogTemplate, CWnd* parent) {
  m_indirect = ReadIndirectTemplate(dialogTemplate);
  if (parent) m_pParentWnd = parent;
  return m_indirect != nullptr;
}

BOOL CDialog::CreateFromTemplate(CWnd* parent) {
  int id = static_cast<int>(m_nTemplateId);
  if (m_lpszTemplateName) {
    // A named template: a #define of the module's scripts, or digits.
    id = std::atoi(m_lpszTemplateName);
    if (auto res = platform::mfc::ResourcesOf(AfxGetResourceHandle())) {
      auto it = res->defines.find(m_lpszTemplateName);
      if (it != res->defines.end()) id = static_cast<int>(it->second);
    }
  }
  const platform::mfc::DialogTemplate* t =
      m_indirect ? m_indirect.get() : platform::mfc::FindDialogTemplate(AfxGetResourceHandle(), id);
  if (!t) {
    std::fprintf(stderr, "dialog template %d of module %s is missing\n", id, AfxGetResourceHandle() ? AfxGetResourceHandle() : "(none)");
    return FALSE;
  }
  platform::mfc::DialogUnits du = platform::mfc::DialogUnitsOf(t->faceName, t->pointSize);
  m_duX = du.cx;
  m_duY = du.cy;
  if (!t->faceName.IsEmpty()) {
    m_font = std::make_unique<CFont>();
    m_font->CreatePointFont(t->pointSize * 10, t->faceName);
  }
  CRect client(t->x, t->y, t->x + t->cx, t->y + t->cy);
  MapDialogRect(&client);
  DWORD style = t->style & ~WS_VISIBLE;
  CRect window = client;
  ::AdjustWindowRectEx(&window, style, FALSE, t->exStyle);
  HWND parentHwnd = parent ? parent->m_hWnd : nullptr;
  if (!(style & WS_CHILD) && parent) {
    // A pop-up's template position is in its owner's client coordinates.
    CPoint origin(0, 0);
    parent->ClientToScreen(&origin);
    window.OffsetRect(origin.x, origin.y);
  }
  const char* cls = t->className.IsEmpty() ? "#32770" : t->className.GetString();
  // A dialog made to stand inside another as one of its parts (a page of a
  // tab dialog) holds controls of that dialog: the other's Tab reaches them.
  DWORD exStyle = t->exStyle;
  if ((style & WS_CHILD) && (style & DS_CONTROL)) exStyle |= WS_EX_CONTROLPARENT;
  if (!CreateEx(exStyle, cls, t->caption, style, window.left, window.top, window.Width(), window.Height(), parentHwnd,
                nullptr))
    return FALSE;
  if (platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd)) peer->background = QColor(240, 240, 240);
  if (PRIMARYLANGID(t->language) == LANG_KOREAN) {
    // The dialog and its controls keep their texts in CP949.
    platform::mfc::SetWindowCodePage(m_hWnd, platform::CodePage::Korean);
    ::SetWindowTextA(m_hWnd, t->caption);
  }
  for (const platform::mfc::DialogItemTemplate& item : t->items) {
    CRect r(item.x, item.y, item.x + item.cx, item.y + item.cy);
    MapDialogRect(&r);
    HWND c = ::CreateWindowExA(item.exStyle, item.className, item.text, item.style | WS_CHILD, r.left, r.top,
                               r.Width(), r.Height(), m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), AfxGetResourceHandle(), nullptr);
    if (!c) {
      std::fprintf(stderr, "dialog %d: control %d of class %s cannot be made\n", id, item.id, item.className.GetString());
      continue;
    }
    if (m_font) ::SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && ::strcasecmp(item.className, "Button") == 0)
      m_defId = static_cast<UINT>(item.id);
  }
  if (m_font) m_pFont = m_font.get();
  // A modal dialog opens centred on its owner, as one the user must answer
  // before going on there; its initialisation may place it elsewhere.
  if ((t->style & DS_CENTER) || (m_bModal && !(style & WS_CHILD))) CenterWindow();
  // The focus goes to the first tab stop unless OnInitDialog placed it.
  // Kept as a handle: the window object found may be a temporary one that
  // the dialog's own message handling releases.
  CWnd* first = GetNextDlgTabItem(nullptr);
  HWND firstWnd = first ? first->m_hWnd : nullptr;
  // A modal dialog is modal and framed as a dialog before its
  // initialisation may show it (a screen's dialog shows itself there):
  // either changed on a shown window hides it and shows it again, which a
  // window manager still taking the first show can take for a withdrawal,
  // leaving the dialog off the screen with its owner disabled.
  if (m_bModal) MakeModalWindow();
  PreInitDialog();
  if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstWnd), 0) && firstWnd) {
    ::SetFocus(firstWnd);
    platform::mfc::SelectForTyping(firstWnd);
  }
  return ::IsWindow(m_hWnd);
}

// Modal to its owner for the desktop as well: the window manager keeps it
// above the owner and gives it the keyboard when the user clicks the
// owner. A box that Qt runs modally (a message box, a file dialog) holds
// the input of every window shown after it that is not modal: a dialog
// run from inside such a box goes on top of it in Qt's order of modal
// windows, so that the user can answer it. Qt takes a new modality only
// while the window is hidden.
void CDialog::MakeModalWindow() {
  if (QWidget* widget = GetWidget(); widget && widget->isWindow() && widget->windowModality() == Qt::NonModal) {
    if (widget->isVisible()) widget->hide();
    widget->setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::WindowModal);
  }
  AskCaptionsFrame();
}

// Its caption offers close alone where its style has no minimise or
// maximise box, under a window manager as well: a modal dialog and one
// that stays open beside its owner alike. Asked before it first shows; a
// dialog left open is asked for only if it still is a window of its own
// then (a screen's dialog is put inside its frame after it is made).
void CDialog::AskCaptionsFrame() {
  QWidget* widget = GetWidget();
  if (!widget || !widget->isWindow() || (GetStyle() & WS_CAPTION) != WS_CAPTION ||
      (GetStyle() & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
    return;
  if (m_bModal)
    platform::AskFrameWithoutMinMax(widget);
  else
    platform::mfc::AskFrameWithoutMinMaxWhenShown(widget);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nTemplateId = templateId;
  m_lpszTemplateName = nullptr;
  return Create(static_cast<const char*>(nullptr), parent);
}

BOOL CDialog::Create(const char* templateName, CWnd* parent) {
  if (templateName) m_lpszTemplateName = templateName;
  m_pParentWnd = parent;
  m_bModal = FALSE;
  const platform::mfc::DialogTemplate* t = platform::mfc::FindDialogTemplate(
      AfxGetResourceHandle(), static_cast<int>(m_nTemplateId));
  bool visible = t && (t->style & WS_VISIBLE);
  if (!CreateFromTemplate(parent)) return FALSE;
  AskCaptionsFrame();
  if (visible) ShowWindow(SW_SHOW);
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  m_bModal = TRUE;
  m_ended = false;
  m_nModalResult = -1;
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  if (owner && (owner->GetStyle() & WS_CHILD)) owner = owner->GetTopLevelParent();
  // A top window of the tree whose widget lies inside another window's
  // (a bar's band placed in the bar): the window the user sees it in owns
  // the dialog, which is modal to it and kept above it.
  if (QWidget* widget = owner && owner->m_hWnd ? owner->GetWidget() : nullptr; widget && !widget->isWindow())
    if (const HWND top = platform::mfc::WindowOfWidget(widget->window())) owner = CWnd::FromHandle(top);
  if (!CreateFromTemplate(owner)) {
    m_bModal = FALSE;
    return -1;
  }
  bool ownerWasEnabled = owner && owner->m_hWnd && owner->IsWindowEnabled();
  // The control OnInitDialog gave the focus; disabling the owner below
  // takes Qt's focus from it.
  QPointer<QWidget> focus = GetWidget() ? GetWidget()->focusWidget() : nullptr;
  if (ownerWasEnabled) owner->EnableWindow(FALSE);
  // Qt disables a disabled widget's child windows as well: the dialog, a
  // window of its owner's widget, takes input again.
  if (QWidget* widget = GetWidget(); widget && widget->isWindow()) {
    widget->setEnabled(true);
    if (focus && focus->window() == widget && widget->focusWidget() != focus) focus->setFocus(Qt::OtherFocusReason);
  }
  // Made modal before its initialisation already, unless it became a
  // window of its own only there.
  MakeModalWindow();
  if (!m_ended) ShowWindow(SW_SHOW);
  if (!m_ended) {
    platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::Dialog, this, nullptr, {0, 0}, nullptr};
    std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop);
    if (answer && !m_ended) EndDialog(static_cast<int>(*answer));
    if (!m_ended) {
      QEventLoop events;
      while (!m_ended && ::IsWindow(m_hWnd)) events.processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  if (ownerWasEnabled && ::IsWindow(owner->m_hWnd)) owner->EnableWindow(TRUE);
  if (m_hWnd) DestroyWindow();
  m_bModal = FALSE;
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_ended = true;
  if (m_hWnd) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { SendMessage(WM_COMMAND, IDCANCEL, 0); }

BOOL CDialog::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM) { return OnInitDialog(); }

LRESULT CDialog::OnGetDefId(WPARAM, LPARAM) { return MAKELONG(static_cast<WORD>(m_defId), DC_HASDEFID); }

LRESULT CDialog::OnSetDefId(WPARAM id, LPARAM) {
  m_defId = static_cast<UINT>(id);
  return TRUE;
}

void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

void CDialog::MapDialogRect(RECT* rect) const {
  rect->left = rect->left * m_duX / 4;
  rect->right = rect->right * m_duX / 4;
  rect->top = rect->top * m_duY / 8;
  rect->bottom = rect->bottom * m_duY / 8;
}

namespace {

// The focus moved by the keyboard's way (Tab, the dialog's calls).
void FocusFromKeyboard(CWnd* control) {
  if (!control) return;
  control->SetFocus();
  platform::mfc::SelectForTyping(control->m_hWnd);
  // The control the keyboard reached shows that it has the focus (a
  // button's focus frame), as after Qt's own Tab.
  if (QWidget* widget = control->GetWidget()) {
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->update();
  }
}

}  // namespace

void platform::mfc::SelectForTyping(HWND control) {
  // A combo hands its focus on to its edit: the focus inside counts.
  const HWND focus = ::GetFocus();
  if (!control || !::IsWindow(control) || !focus || (focus != control && !::IsChild(control, focus))) return;
  if (DlgCode(control, nullptr) & DLGC_HASSETSEL) ::SendMessage(control, EM_SETSEL, 0, -1);
}

HWND platform::mfc::FirstTabWindow(HWND top) {
  struct Search {
    HWND found = nullptr;
  } search;
  ::EnumChildWindows(
      top,
      [](HWND h, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        const WidgetPeer* peer = PeerOf(h);
        const QWidget* w = peer ? peer->widget.data() : nullptr;
        if (!w || !::IsWindowVisible(h) || !::IsWindowEnabled(h) || !(w->focusPolicy() & Qt::TabFocus)) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CDialog::GotoDlgCtrl(CWnd* control) { FocusFromKeyboard(control); }

void CDialog::NextDlgCtrl() const { FocusFromKeyboard(GetNextDlgTabItem(GetFocus())); }

void CDialog::PrevDlgCtrl() const { FocusFromKeyboard(GetNextDlgTabItem(GetFocus(), TRUE)); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) return IsDialogMessage(msg);
  return FALSE;
}

BOOL CDialog::IsDialogMessage(MSG* msg) {
  if (!msg || !m_hWnd) return FALSE;
  HWND target = msg->hwnd;
  if (target != m_hWnd && !::IsChild(m_hWnd, target)) return FALSE;
  // A page of a modal tab dialog leaves Tab to the dialog it stands in: the
  // focus goes on from the page's last control to the dialog's next one.
  // Enter and Escape stay the page's.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetExStyle() & WS_EX_CONTROLPARENT) &&
      (GetStyle() & WS_CHILD)) {
    // The dialog the page stands in, directly or on one of its controls.
    for (HWND up = ::GetParent(m_hWnd); up; up = ::GetParent(up)) {
      CWnd* outer = CWnd::FromHandlePermanent(up);
      if (outer && outer->IsKindOf(RUNTIME_CLASS(CDialog))) {
        if (static_cast<CDialog*>(outer)->IsModal()) return static_cast<CDialog*>(outer)->IsDialogMessage(msg);
        break;
      }
      if (!(::GetWindowLongPtrA(up, GWL_STYLE) & WS_CHILD)) break;
    }
  }
  // The control of this dialog that holds the key: a child of the dialog
  // or of one of its pages.
  HWND control = target;
  while (control && control != m_hWnd) {
    const HWND parent = ::GetParent(control);
    if (parent == m_hWnd || (::GetWindowLongPtrA(parent, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) break;
    control = parent;
  }
  UINT code = control && control != m_hWnd ? DlgCode(control, msg) : 0;
  if (code & DLGC_WANTMESSAGE) return FALSE;
  // A window inside that control which asks for the key itself (a
  // multi-line edit on a chart wanting Enter) gets it, as the focus
  // window's own answer decides.
  if (target != control && target != m_hWnd && (DlgCode(target, msg) & DLGC_WANTMESSAGE)) return FALSE;
  if (msg->message == WM_CHAR && (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B)) return TRUE;
  if (msg->message != WM_KEYDOWN) return FALSE;
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      bool back = platform::mfc::KeyDown(VK_SHIFT);
      FocusFromKeyboard(GetNextDlgTabItem(control && control != m_hWnd ? CWnd::FromHandle(control) : nullptr, back));
      return TRUE;
    }
    case VK_ESCAPE:
    case VK_CANCEL: {
      HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
      if (!cancel || ::IsWindowEnabled(cancel))
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return TRUE;
    }
    case VK_RETURN: {
      if (code & (DLGC_WANTALLKEYS)) return FALSE;
      UINT id = control && control != m_hWnd && IsPushButton(control) ? static_cast<UINT>(::GetDlgCtrlID(control))
                                                                       : LOWORD(GetDefID());
      HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
      if (button && !::IsWindowEnabled(button)) return TRUE;
      SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (!control || control == m_hWnd || (code & DLGC_WANTARROWS)) return FALSE;
      bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      CWnd* next = GetNextDlgGroupItem(CWnd::FromHandle(control), back);
      if (!next || next->m_hWnd == control) return TRUE;
      next->SetFocus();
      if (DlgCode(next->m_hWnd, nullptr) & DLGC_RADIOBUTTON) next->SendMessage(0x00F5 /* BM_CLICK */);
      return TRUE;
    }
    default: return FALSE;
  }
}


// ---- data exchange

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
    return TRUE;
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
}

void CWnd::DoDataExchange(CDataExchange*) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  if (!h) {
    std::fprintf(stderr, "data exchange: the dialog has no control %d\n", id);
    Fail();
  }
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl) {
    if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
      c->SetFocus();
      if (m_bEditLastControl) platform::mfc::SelectForTyping(c->m_hWnd);
    }
  }
  AfxThrowUserException();
}

namespace {

CString ControlText(HWND h) {
  CString s;
  CWnd::FromHandle(h)->GetWindowText(s);
  return s;
}

// The user's input refused: the box says why in the screens' language (the
// text is UTF-8 here, Shift-JIS in the box).
void Complain(CDataExchange* dx, const char* text) {
  AfxMessageBox(platform::Utf8ToSjis(text).c_str(), MB_ICONWARNING);
  dx->Fail();
}

template <typename T>
void TextNumber(CDataExchange* dx, int id, T& value, const char* format, const char* complaint) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    CString s;
    s.Format(format, value);
    ::SetWindowTextA(h, s);
    return;
  }
  CString s = ControlText(h);
  s.Trim();
  char* end = nullptr;
  errno = 0;
  if constexpr (std::is_floating_point_v<T>) {
    double v = std::strtod(s, &end);
    if (s.IsEmpty() || *end || errno) Complain(dx, complaint);
    value = static_cast<T>(v);
  } else if constexpr (std::is_signed_v<T>) {
    long long v = std::strtoll(s, &end, 10);
    if (s.IsEmpty() || *end || errno || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
      Complain(dx, complaint);
    value = static_cast<T>(v);
  } else {
    long long v = std::strtoll(s, &end, 10);
    if (s.IsEmpty() || *end || errno || v < 0 || static_cast<unsigned long long>(v) > std::numeric_limits<T>::max())
      Complain(dx, complaint);
    value = static_cast<T>(v);
  }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) value = ControlText(h);
  else ::SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { TextNumber(dx, id, value, "%d", "整数を入力してください。"); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { TextNumber(dx, id, value, "%u", "0 以上の整数を入力してください。"); }
void DDX_Text(CDataExchange* dx, int id, long& value) { TextNumber(dx, id, value, "%ld", "整数を入力してください。"); }
void DDX_Text(CDataExchange* dx, int id, double& value) { TextNumber(dx, id, value, "%.15g", "数値を入力してください。"); }
void DDX_Text(CDataExchange* dx, int id, float& value) { TextNumber(dx, id, value, "%.7g", "数値を入力してください。"); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, 0x00F0, 0, 0));
  else ::SendMessage(h, 0x00F1, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT), ++index) {
    if (c != h && (::GetWindowLongPtrA(c, GWL_STYLE) & WS_GROUP)) break;
    if (!(DlgCode(c, nullptr) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessage(c, 0x00F0, 0, 0)) value = index;
    } else {
      ::SendMessage(c, 0x00F1, index == value ? 1 : 0, 0);
    }
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, 0x0147 /* CB_GETCURSEL */, 0, 0));
  else ::SendMessage(h, 0x014E /* CB_SETCURSEL */, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = ControlText(h);
    return;
  }
  if (::SendMessage(h, 0x014D /* CB_SELECTSTRING */, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) < 0)
    ::SetWindowTextA(h, value);
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = ControlText(h);
    return;
  }
  LRESULT i = ::SendMessage(h, 0x0158 /* CB_FINDSTRINGEXACT */, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  if (i >= 0) ::SendMessage(h, 0x014E, static_cast<WPARAM>(i), 0);
  else ::SetWindowTextA(h, value);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, 0x0188 /* LB_GETCURSEL */, 0, 0));
  else ::SendMessage(h, 0x0186 /* LB_SETCURSEL */, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    LRESULT i = ::SendMessage(h, 0x0188, 0, 0);
    value.Empty();
    if (i >= 0) {
      int n = static_cast<int>(::SendMessage(h, 0x018A /* LB_GETTEXTLEN */, static_cast<WPARAM>(i), 0));
      ::SendMessage(h, 0x0189 /* LB_GETTEXT */, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(value.GetBufferSetLength(n)));
      value.ReleaseBuffer(n);
    }
    return;
  }
  ::SendMessage(h, 0x018C /* LB_SELECTSTRING */, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  dx->PrepareCtrl(id);
  control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, WM_USER /* TBM_GETPOS */, 0, 0));
  else ::SendMessage(h, WM_USER + 5 /* TBM_SETPOS */, TRUE, value);
}

void DDX_Scroll(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = CWnd::FromHandle(h)->GetScrollPos(2 /* SB_CTL */);
  else CWnd::FromHandle(h)->SetScrollPos(2, value);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int count) {
  if (!dx->m_bSaveAndValidate) {
    if (dx->m_idLastControl) dx->m_pDlgWnd->SendDlgItemMessage(dx->m_idLastControl, 0x00C5 /* EM_LIMITTEXT */, static_cast<WPARAM>(count));
    return;
  }
  if (value.GetLength() <= count) return;
  CString text;
  text.Format("%d 文字以内で入力してください。", count);
  Complain(dx, text);
}

namespace {
template <typename T>
void MinMax(CDataExchange* dx, T value, T lo, T hi, const char* format) {
  if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  CString text;
  text.Format(format, lo, hi);
  Complain(dx, text);
}
}  // namespace

void DDV_MinMaxInt(CDataExchange* dx, int value, int lo, int hi) { MinMax(dx, value, lo, hi, "%d から %d までの整数を入力してください。"); }
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT lo, UINT hi) { MinMax(dx, value, lo, hi, "%u から %u までの整数を入力してください。"); }
void DDV_MinMaxLong(CDataExchange* dx, long value, long lo, long hi) { MinMax(dx, value, lo, hi, "%ld から %ld までの整数を入力してください。"); }
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double lo, double hi) {
  MinMax(dx, value, lo, hi, "%g から %g までの数値を入力してください。");
}
