/*
 * Keeps a property page's controls as records and turns them into child windows once the page
 * itself has a window. The Add functions only store a record with its control object, class and
 * styles; OnCreate makes the windows and loads their values, and OnSize places them in character
 * cells. Getters and notification handlers work on the same list, m_arrCtrl, so a control must be
 * added before the page is created to get a window. Values travel through each control's ICtrlVal
 * face.
 */
#include <cstdio>

#include "DrawHelpers.h"
#include "KVPCombo.h"
#include "KVPDrop.h"
#include "KVPList.h"
#include "KVPPage.h"
#include "KVPSample.h"

IMPLEMENT_DYNAMIC(CPropWnd, CStatic)

BEGIN_MESSAGE_MAP(CPropWnd, CStatic)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(kvp::kTextLookupMsg, OnTextLookup)
END_MESSAGE_MAP()

namespace {

// A kind without a row here, such as 10 or 18, is refused by NewRecord.
struct KindInfo {
  int kind;
  const char* className;  // null: the control's own class
  DWORD added;
  bool list;              // added with AddListCtrlPos
  // When false, neither the caller's style nor `added` reaches the record, so kind 30 keeps the
  // record's own default style.
  bool addCallerStyle;
};

// What each control kind is made of.
constexpr KindInfo kKinds[] = {
    {-1, "STATIC", 0, false, true},           {0, "COMBOBOX", 0x200003, false, true},
    {1, "COMBOBOX", 0x200013, false, true},   {2, "COMBOBOX", 0x200023, false, true},
    {3, "COMBOBOX", 0x200003, true, true},    {4, "COMBOBOX", 0x200003, false, true},
    {5, "COMBOBOX", 0x200023, false, true},   {6, "COMBOBOX", 0x200023, false, true},
    {7, "COMBOBOX", 0x200023, false, true},           {8, "SysDateTimePick32", 0x9, false, true},
    {9, "SysDateTimePick32", 0, false, true}, {11, "EDIT", 0x800000, false, true},
    {12, "EDIT", 0x800000, true, true},       {13, "BUTTON", 0x300, false, true},
    {14, "BUTTON", 0x300, true, true},        {15, nullptr, 0x800000, false, true},     {16, "LISTBOX", 0x800001, true, true},
    {17, "BUTTON", 0, false, true},           {19, "SysListView32", 0x80000D, true, true},
    {21, "BUTTON", 0x103, false, true},
    {22, "BUTTON", 0x4104, false, true},      {23, nullptr, 0, true, true},
    {24, "STATIC", 0, false, true},
    {25, "BUTTON", 0x107, false, true},       {26, "BUTTON", 0, false, true},
    {27, "BUTTON", 0, false, true},           {28, "BUTTON", 0, false, true},
    {29, "BUTTON", 0, false, true},           {30, "STATIC", 0, true, false},
};

const KindInfo* FindKind(int kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The control object of a kind, with its window and value faces.
std::pair<CWnd*, ICtrlVal*> MakeControl(int kind) {
  // The one object is converted to both base pointers here, while its full type is known; the two
  // addresses may differ, so one must not be reinterpreted as the other.
  auto pair = [](auto* c) { return std::pair<CWnd*, ICtrlVal*>(c, c); };
  switch (kind) {
    case -1: return pair(new CCtrlStatic);
    case 0: return pair(new CCtrlComboPriceStyle);
    case 1: return pair(new CCtrlComboColor);
    case 2: return pair(new CCtrlComboPenStyle);
    case 3: return pair(new CCtrlComboNumber);
    case 4: return pair(new CCtrlComboSizeStyle);
    case 5: return pair(new CCtrlComboWeight);
    case 6: return pair(new CCtrlComboPlotPL);
    case 7: return pair(new CCtrlComboPlotSB);
    case 8:
    case 9: return pair(new CCtrlDateTime);
    case 11:
    case 12: return pair(new CCtrlEdit);
    case 13: return pair(new CCtrlButton);
    case 14: return pair(new CCtrlFontButton);
    case 16: return pair(new CCtrlListBox);
    case 17: return pair(new CCtrlColorPicker);
    case 19: return pair(new CCtrlListCtrl);
    case 23: return pair(new CChartWnd);
    case 26: return pair(new CCtrlDComboPS);
    case 27: return pair(new CCtrlDComboWS);
    case 28: return pair(new CCtrlDComboPlotPL);
    case 29: return pair(new CCtrlDComboPlotSB);
    case 30: return pair(new CCtrlBitmap);
    case 15: return pair(new CCtrlSpinButton);
    case 21: return pair(new CCtrlCheckBox);
    case 22: return pair(new CCtrlRadio);
    case 24: return pair(new CCtrlGroupBox);
    case 25: return pair(new CCtrlGroup);
    default: return {nullptr, nullptr};
  }
}

// These are the table's list kinds except 23, whose items OnCreate hands over before the window is
// made.
bool TakesItems(int kind) { return kind == 3 || kind == 12 || kind == 14 || kind == 16 || kind == 19 || kind == 30; }

}  // namespace

CPropWnd::~CPropWnd() {
  // The page owns its records, so a pointer got from FindCtrl or GetCtrlWnd is dead once the page
  // is destroyed.
  for (CCtrlInfo* info : m_arrCtrl) delete info;
  m_arrCtrl.clear();
}

// Builds the record for the four Add functions, or gives null for an unknown kind or one added
// through the wrong function: kind 3 with `list` false is refused. The table is checked before
// MakeControl, so such a refusal allocates nothing.
CCtrlInfo* CPropWnd::NewRecord(int kind, int id, CString text, DWORD style, bool list) {
  const KindInfo* k = FindKind(kind);
  if (!k || k->list != list) return nullptr;
  auto [wnd, val] = MakeControl(kind);
  if (!wnd) return nullptr;
  auto* info = new CCtrlInfo;
  info->ctrlId = id;
  info->kind = kind;
  info->text = text;
  // DEFAULT_CLASS is a marker, not a window class; CreateCtrl turns it into a null class name.
  info->className = k->className ? k->className : "DEFAULT_CLASS";
  if (k->addCallerStyle) info->style |= style | k->added;
  info->wnd = wnd;
  info->val = val;
  return info;
}

void CPropWnd::AddCtrlPos(int kind, const _ST_POS_INFO* pos, int id, double value, CString text, DWORD style,
                          int digits) {
  CCtrlInfo* info = NewRecord(kind, id, text, style, false);
  if (!info) return;
  if (pos) info->pos = *pos;
  info->value = value;
  info->digits = digits;
  m_arrCtrl.push_back(info);
}

void CPropWnd::AddCtrl(int kind, const int* rect, int id, double value, CString text, DWORD style) {
  CCtrlInfo* info = NewRecord(kind, id, text, style, false);
  if (!info) return;
  if (rect) info->rect = CRect(rect[0], rect[1], rect[2], rect[3]);
  info->value = value;
  m_arrCtrl.push_back(info);
}

void CPropWnd::AddListCtrlPos(int kind, const _ST_POS_INFO* pos, int id, MultiValArray* items, CString text,
                              DWORD style) {
  if (!items) return;
  CCtrlInfo* info = NewRecord(kind, id, text, style, true);
  if (!info) return;
  if (pos) info->pos = *pos;
  // The items are copied, so the caller's array may be a local one, as in PageRows.
  info->items.Copy(*items);
  m_arrCtrl.push_back(info);
}

void CPropWnd::AddListCtrl(int kind, const int* rect, int id, MultiValArray* items, CString text, DWORD style) {
  if (!items) return;
  CCtrlInfo* info = NewRecord(kind, id, text, style, true);
  if (!info) return;
  if (rect) info->rect = CRect(rect[0], rect[1], rect[2], rect[3]);
  info->items.Copy(*items);
  m_arrCtrl.push_back(info);
}

int CPropWnd::GetCtrlValues(int id, MultiValArray* out) {
  CCtrlInfo* info = FindCtrl(id);
  if (!info || !info->val) return 0;
  info->val->GetItems(out);
  return 1;
}

// Asks only for the record and its value face, not for a live window; with a null `out` it just
// tells whether they exist.
int CPropWnd::GetCtrlValue(int id, double* out) {
  CCtrlInfo* info = FindCtrl(id);
  if (!info || !info->val) return 0;
  if (out) *out = info->val->GetValue();
  return 1;
}

// Gives the record only while its control has a live window, so callers can use `wnd` straight
// away. FindCtrl also returns records whose window is not made yet or could not be made.
CCtrlInfo* CPropWnd::GetCtrlWnd(int id) {
  CCtrlInfo* info = FindCtrl(id);
  return info && info->wnd && info->wnd->m_hWnd ? info : nullptr;
}

// Appends to `out` without emptying it, and returns 1 for one or more matches, not their number.
int CPropWnd::GetCtrlsByKind(int kind, CArray<CCtrlInfo*, CCtrlInfo*>* out) {
  if (!out) return 0;
  int found = 0;
  for (CCtrlInfo* info : m_arrCtrl)
    if (info->kind == kind) {
      out->Add(info);
      ++found;
    }
  return found ? 1 : 0;
}

// The first record wins when ids repeat, as with the labels of PageRows, which are all added with
// id 0.
CCtrlInfo* CPropWnd::FindCtrl(int id) {
  for (CCtrlInfo* info : m_arrCtrl)
    if (info->ctrlId == id) return info;
  return nullptr;
}

// Treats the radios of the whole page as one group: the one with `id` is checked and the rest are
// cleared. An id that matches none clears them all and still returns 1.
int CPropWnd::CheckRadio(int id) {
  int radios = 0;
  for (CCtrlInfo* info : m_arrCtrl) {
    if (info->kind != 22 || !info->wnd) continue;
    ++radios;
    if (info->wnd->m_hWnd) static_cast<CButton*>(info->wnd)->SetCheck(info->ctrlId == id ? 1 : 0);
  }
  return radios ? 1 : 0;
}

void CPropWnd::SetSeqData(int integer, CString unit, CArray<double, double>* defaults) {
  m_bInteger = integer;
  m_strUnit = unit;
  // Emptied first, so a null `defaults` leaves no old values behind.
  m_arrDefaults.RemoveAll();
  if (defaults) m_arrDefaults.Copy(*defaults);
}

BOOL CPropWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style &= ~WS_BORDER;
  return CStatic::PreCreateWindow(cs);
}

// Makes the window with an empty rectangle, since OnSize sets the place later. On failure the
// handle stays null, and GetCtrlWnd and OnSize then pass over the control.
bool CPropWnd::CreateCtrl(CCtrlInfo* info) {
  const char* cls = info->className == "DEFAULT_CLASS" ? nullptr : info->className.GetString();
  const BOOL made = info->wnd->CreateEx(info->exStyle, cls, info->text, info->style, CRect(0, 0, 0, 0), this,
                                        static_cast<UINT>(info->ctrlId));
  if (!made) {
    std::fprintf(stderr, "KVP page %d: control %d (kind %d) cannot be made Fail!\n", m_nPageId, info->ctrlId,
                 info->kind);
    return false;
  }
  return true;
}

int CPropWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CStatic::OnCreate(cs) == -1) return -1;
  // OnSize turns cell positions into window positions with this size, so it has to be measured
  // from the page font first.
  m_szCell = GetFontSize(m_hWnd, m_pFont);
  for (CCtrlInfo* info : m_arrCtrl) {
    if (!info->wnd) continue;
    // The sample chart needs its set-up before its window is made.
    if (info->kind == 23) info->val->SetItems(&info->items);
    if (!CreateCtrl(info)) continue;
    // The id and digits go in ahead of the content, so they are in place when SetItems or SetValue
    // runs.
    info->val->ctrlId = info->ctrlId;
    info->val->digits = info->digits;
    if (info->kind != 12) info->wnd->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont), FALSE);
    if (TakesItems(info->kind)) info->val->SetItems(&info->items);
    else if (info->kind != 23) info->val->SetValue(info->value);
  }
  // Control 512 governs colour control 513; this gives the opening page the same state that
  // OnCommand sets after a click.
  CCtrlInfo* fill = FindCtrl(512);
  CCtrlInfo* colour = GetCtrlWnd(513);
  if (fill && fill->val && colour) colour->wnd->EnableWindow(fill->val->GetValue() != 0);
  return 0;
}

void CPropWnd::OnSize(UINT, int, int) {
  for (CCtrlInfo* info : m_arrCtrl) {
    if (!info->wnd || !info->wnd->m_hWnd) continue;
    CRect r = GetFontRect(m_szCell, info->pos);
    // SetWindowPos takes r.right and r.bottom as width and height, so these steps lower the top
    // edge and keep the bottom one: top 20 and height 24 become 23 and 21, still ending at 44.
    if (info->kind == -1 || info->kind == 11) {
      r.top += 3;
      r.bottom -= 3;
    }
    info->wnd->SetWindowPos(nullptr, r.left, r.top, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A commit reaches every control that has a value face and then goes on to the base class, while a
// font notification ends here.
BOOL CPropWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (wParam == KVP_NOTIFY_COMMIT) {
    for (CCtrlInfo* info : m_arrCtrl)
      if (info->val) info->val->Commit();
    if (result) *result = 0;
    return CStatic::OnNotify(wParam, lParam, result);
  }
  if (wParam == KVP_NOTIFY_FONT) {
    CCtrlInfo* value = FindCtrl(800);
    if (lParam && value && value->val) {
      // For this notification lParam is the address of a _ST_MULTIVAL; its colour and font go to
      // control 800 alone.
      const auto* font = reinterpret_cast<const _ST_MULTIVAL*>(lParam);
      value->val->SetColor(font->textColor);
      value->val->SetFont(&font->logFont);
    }
    if (result) *result = 0;
    return TRUE;
  }
  return CStatic::OnNotify(wParam, lParam, result);
}

BOOL CPropWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == 512 && code == BN_CLICKED) {
    CCtrlInfo* fill = GetCtrlWnd(512);
    CCtrlInfo* colour = GetCtrlWnd(513);
    if (fill && colour) colour->wnd->EnableWindow(static_cast<CButton*>(fill->wnd)->GetCheck() != 0);
    return TRUE;
  }
  // Code 1 from the colour control counts as handled and is not passed to the base class.
  if (id == 513 && code == 1) return TRUE;
  return CStatic::OnCommand(wParam, lParam);
}
