#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "KVPGroups.h"
#include "KVPList.h"
#include "StyleRecords.h"

namespace {

CPropWnd* PageOf(CWnd* page) { return dynamic_cast<CPropWnd*>(page); }

// A colour as the pickers report it: truncated to 64 bits, low 32 kept.
DWORD Colour(double v) { return static_cast<DWORD>(static_cast<int64_t>(v)); }

struct Option {
  int* offered;
  int* value;
  int id;
  const char* key;
  const char* text;
};

// One check box a row for every offered option, at `dx` from the base.
void AddOptions(CPropWnd* page, const Option* options, int n, const _ST_POS_INFO& p, double dx, double width,
                int& row) {
  for (int i = 0; i < n; ++i) {
    const Option& o = options[i];
    if (!*o.offered) continue;
    const _ST_POS_INFO pos = kvp::PosAt(p.x + dx, p.y + row * kvp::kRowPitch, width, kvp::kCtrlHeight);
    page->AddCtrlPos(21, &pos, o.id, *o.value, kvp::Text(o.key, o.text), 0, -1);
    ++row;
  }
}

void EndOptions(CPropWnd* page, const Option* options, int n) {
  for (int i = 0; i < n; ++i) {
    double v = 0;
    if (*options[i].offered && page->GetCtrlValue(options[i].id, &v)) *options[i].value = static_cast<int>(v);
  }
}

// The flag and extension options of a record, in their order.
template <class Use>
void ExtendOptions(_ST_EXTEND_STYLE& e, Use use) {
  const Option o[] = {{&e.lextValid, &e.lext, 263, "P-10129", "Left Extension"},
                      {&e.rextValid, &e.rext, 264, "P-10130", "Right Extension"},
                      {&e.snapValid, &e.snap, 261, "P-10131", "Snap Price Extension"}};
  use(o, 3);
}
template <class Use>
void FlagOptions(_ST_FLAGSTYLE& f, Use use) {
  const Option o[] = {{&f.globalValid, &f.global, 262, "P-10128", "Global"},
                      {&f.anchorValid, &f.anchor, 265, "P-10034", "Anchor to date"},
                      {&f.uptextValid, &f.uptext, 277, "P-10144", "Up text"}};
  use(o, 3);
}

// A label and its control in one row: the label at the base, the control
// a column to the right.
void LabelledRow(CPropWnd* page, const _ST_POS_INFO& p, int& row, const char* key, const char* text, int kind, int id,
                 double value, double height, int digits = -1) {
  const double y = p.y + row * kvp::kRowPitch;
  const _ST_POS_INFO label = kvp::PosAt(p.x, y, kvp::kCtrlWidth, kvp::kCtrlHeight);
  page->AddCtrlPos(-1, &label, 0, 0, kvp::Text(key, text), 0, -1);
  const _ST_POS_INFO ctrl = kvp::PosAt(p.x + kvp::kColPitch, y, kvp::kCtrlWidth, height);
  page->AddCtrlPos(kind, &ctrl, id, value, "", 0, digits);
  ++row;
}

}  // namespace

// ---- extension, flag, price field, power unit

void InsExtendProp(HWND, CWnd* page, _ST_EXTEND_STYLE* ext, _ST_POS_INFO* pos, int& row) {
  CPropWnd* p = PageOf(page);
  if (!p || !ext || !pos) return;
  ExtendOptions(*ext, [&](const Option* o, int n) { AddOptions(p, o, n, *pos, 25, kvp::kExtendWidth, row); });
}

void EndExtendProp(CWnd* page, _ST_EXTEND_STYLE* ext) {
  CPropWnd* p = PageOf(page);
  if (!p || !ext) return;
  ExtendOptions(*ext, [&](const Option* o, int n) { EndOptions(p, o, n); });
}

void InsFlagProp(HWND, CWnd* page, _ST_FLAGSTYLE* flag, _ST_POS_INFO* pos, int& row) {
  CPropWnd* p = PageOf(page);
  if (!p || !flag || !pos) return;
  FlagOptions(*flag, [&](const Option* o, int n) { AddOptions(p, o, n, *pos, 0, kvp::kCtrlWidth, row); });
}

void EndFlagProp(CWnd* page, _ST_FLAGSTYLE* flag) {
  CPropWnd* p = PageOf(page);
  if (!p || !flag) return;
  FlagOptions(*flag, [&](const Option* o, int n) { EndOptions(p, o, n); });
}

void InsCVPProp(HWND, CWnd* page, int* field, _ST_POS_INFO* pos, int& row) {
  CPropWnd* p = PageOf(page);
  if (!p || !field || !pos) return;
  LabelledRow(p, *pos, row, "P-10135", "Price Field", 0, 1024, *field, kvp::kDropHeight);
}

void EndCVPProp(CWnd* page, int* field) {
  CPropWnd* p = PageOf(page);
  double v = 0;
  if (!p || !field || !p->GetCtrlValue(1024, &v)) return;
  const int n = static_cast<int>(v);
  // Open, high, low and close; anything else is the close.
  *field = n >= 5 && n <= 8 ? n : 8;
}

void InsPUProp(HWND, CWnd* page, int* unit, _ST_POS_INFO* pos, int& row) {
  CPropWnd* p = PageOf(page);
  if (!p || !unit || !pos) return;
  // A whole number: shown without the chart's price decimals.
  LabelledRow(p, *pos, row, "P-10028", "Color / Display", 11, 800, *unit, kvp::kCtrlHeight, 0);
}

void EndPUProp(CWnd* page, int* unit) {
  CPropWnd* p = PageOf(page);
  double v = 0;
  if (!p || !unit || !p->GetCtrlValue(800, &v)) return;
  const int n = static_cast<int>(v);
  *unit = n < 1 ? 1 : n;
}

// ---- colour and display

namespace kvp {

_ST_MULTIVAL FontEntry(const _ST_FONTSTYLE* font) {
  _ST_MULTIVAL e;
  e.hasFont = 0;
  if (font && font->font && font->font->GetLogFont(&e.logFont)) {
    e.hasFont = 1;
    e.textColor = font->clr;
  }
  return e;
}

void AddFontButton(CPropWnd& page, const _ST_POS_INFO& pos, const _ST_FONTSTYLE* font) {
  MultiValArray entries;
  _ST_MULTIVAL e = FontEntry(font);
  entries.Add(e);
  page.AddListCtrlPos(14, &pos, 768, &entries, kvp::Text("P-10123", "Font"), 0);
}

void TakeFont(CPropWnd& page, _ST_FONTSTYLE* font) {
  if (!font) return;
  MultiValArray entries;
  entries.SetSize(1);
  if (!page.GetCtrlValues(768, &entries)) return;
  const _ST_MULTIVAL& e = entries.GetAt(0);
  if (!e.hasFont) return;
  font->SetFont(&e.logFont);
  font->clr = e.textColor;
}

}  // namespace kvp

void ProcessColor(HWND, CWnd* page, _ST_PENSTYLE* pen, _ST_POS_INFO* pos, _ST_FILLSTYLE* fill, _ST_FONTSTYLE* font) {
  CPropWnd* p = PageOf(page);
  if (!p || !pos) return;
  const _ST_POS_INFO& b = *pos;
  if (pen) {
    int row = 0;
    LabelledRow(p, b, row, "P-10021", "Style", 2, 257, pen->style, kvp::kDropHeight);
    LabelledRow(p, b, row, "P-10022", "Color", 17, 258, static_cast<double>(pen->clr), kvp::kCtrlHeight);
    LabelledRow(p, b, row, "P-10023", "Weight", 5, 259, pen->weight, kvp::kDropHeight);
  }
  const bool withFill = fill && fill->valid;
  if (withFill) {
    _ST_POS_INFO pos2 = kvp::PosAt(b.x, b.y + 6.3, 25, 6.3);
    p->AddCtrlPos(-1, &pos2, 0, 0, "", WS_BORDER, -1);
    pos2 = kvp::PosAt(b.x + 0.5, b.y + 6.8, 12, 1.6);
    p->AddCtrlPos(21, &pos2, 512, fill->fill, kvp::Text("P-10132", "Fill"), 0, -1);
    pos2 = kvp::PosAt(b.x + 12.5, b.y + 8.4, 12, 1.6);
    p->AddCtrlPos(-1, &pos2, 0, 512, kvp::Text("P-10022", "Color"), 0, -1);
    pos2 = kvp::PosAt(b.x + 12.5, b.y + 10.5, 12, 1.6);
    p->AddCtrlPos(17, &pos2, 513, static_cast<double>(fill->clr), "", 0, -1);
  }
  if (font) {
    const _ST_POS_INFO at = kvp::PosAt(b.x + 12.5, b.y + (withFill ? 6 : 4) * kvp::kRowPitch, 12, 1.6);
    kvp::AddFontButton(*p, at, font);
  }
}

void GetColorVal(CWnd* page, _ST_PENSTYLE* pen) {
  CPropWnd* p = PageOf(page);
  if (!p || !pen) return;
  double v = 0;
  if (p->GetCtrlValue(258, &v)) pen->clr = Colour(v);
  if (p->GetCtrlValue(257, &v)) pen->style = static_cast<int>(static_cast<int64_t>(v));
  if (p->GetCtrlValue(259, &v)) pen->weight = static_cast<int>(static_cast<int64_t>(v));
}

void InsClrDispProp(HWND chart, CInnerWnd* inner, _ST_PENSTYLE* pen, _ST_FILLSTYLE* fill, _ST_FONTSTYLE* font,
                    _ST_POS_INFO* pos) {
  if (!inner || !pos || (!pen && !fill && !font)) return;
  auto* page = new CPropWnd;
  ProcessColor(chart, page, pen, pos, fill, font);
  inner->AddPage(page, kvp::Text("P-10101", "Color / Display"), -1);
}

void EndClrDispProp(CDynamicDlg* dlg, _ST_PENSTYLE* pen, _ST_FILLSTYLE* fill, _ST_FONTSTYLE* font) {
  CPropWnd* page = dlg ? dlg->FindPage(1) : nullptr;
  if (!page) return;
  GetColorVal(page, pen);
  if (fill && fill->valid) {
    double v = 0;
    if (page->GetCtrlValue(512, &v)) fill->fill = static_cast<int>(v);
    if (page->GetCtrlValue(513, &v)) fill->clr = Colour(v);
  }
  kvp::TakeFont(*page, font);
}

// ---- value sequence

void InsSeqProp(HWND, CInnerWnd* inner, _ST_SEQ_STYLE* seq, _ST_POS_INFO* pos, int decimals) {
  if (!inner || !seq || !pos) return;
  auto* page = new CPropSeqWnd;
  page->SetSeqData(seq->interval, seq->exp.c_str(), &seq->defaults);
  const _ST_POS_INFO& b = *pos;
  _ST_POS_INFO at = kvp::PosAt(b.x, b.y, 12, 1.6);
  page->AddCtrlPos(11, &at, 800, 0, "", 0, decimals);
  MultiValArray entries;
  for (double v : seq->values) {
    _ST_MULTIVAL made = page->Entry(v);
    entries.Add(made);
  }
  at = kvp::PosAt(b.x, b.y + 2.1, 12, 10.5);
  page->AddListCtrlPos(16, &at, 293, &entries, "", WS_VSCROLL);
  char prompt[512];
  std::snprintf(prompt, sizeof prompt, kvp::Text("P-10029", "Enter %s value!").GetString(), seq->name.c_str());
  at = kvp::PosAt(b.x + 12.5, b.y, 12, 3.7);
  page->AddCtrlPos(-1, &at, 0, 0, prompt, 0, -1);
  if (seq->showValid) {
    at = kvp::PosAt(b.x + 25, b.y + 2.1, 12, 1.6);
    page->AddCtrlPos(21, &at, 772, seq->show, kvp::Text("P-10030", "Show Label"), 0, -1);
  }
  const struct {
    int id;
    double dy;
    const char* key;
    const char* text;
  } buttons[] = {{769, 6.3, "P-10031", "A&dd"}, {770, 8.4, "P-10032", "D&elete"}, {771, 10.5, "P-10033", "De&fault"}};
  for (const auto& button : buttons) {
    at = kvp::PosAt(b.x + 25, b.y + button.dy, 12, 1.6);
    page->AddCtrlPos(13, &at, button.id, 0, kvp::Text(button.key, button.text), 0, -1);
  }
  inner->AddPage(page, seq->name.c_str(), 2);
}

void EndSeqProp(CDynamicDlg* dlg, _ST_SEQ_STYLE* seq) {
  CPropWnd* page = dlg ? dlg->FindPage(2) : nullptr;
  if (!page || !seq) return;
  MultiValArray entries;
  if (page->GetCtrlValues(293, &entries)) {
    seq->values.RemoveAll();
    for (const _ST_MULTIVAL& e : entries) seq->values.Add(e.value);
  }
  double v = 0;
  if (seq->showValid && page->GetCtrlValue(772, &v)) seq->show = static_cast<int>(v);
}

// ---- the sequence page

IMPLEMENT_DYNAMIC(CPropSeqWnd, CPropWnd)

BEGIN_MESSAGE_MAP(CPropSeqWnd, CPropWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

_ST_MULTIVAL CPropSeqWnd::Entry(double value) const {
  char text[128];
  if (m_bInteger) std::snprintf(text, sizeof text, "%d%s", static_cast<int>(value), m_strUnit.GetString());
  else std::snprintf(text, sizeof text, "%.2f%s", value, m_strUnit.GetString());
  _ST_MULTIVAL e;
  e.text = text;
  e.value = value;
  return e;
}

int CPropSeqWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPropWnd::OnCreate(cs) == -1) return -1;
  InitPage(0);
  return 0;
}

CListBox* CPropSeqWnd::List() {
  CCtrlInfo* info = GetCtrlWnd(293);
  return info ? static_cast<CListBox*>(info->wnd) : nullptr;
}

void CPropSeqWnd::Enable(int id, bool on) {
  if (CCtrlInfo* info = GetCtrlWnd(id)) info->wnd->EnableWindow(on);
}

void CPropSeqWnd::InitPage(int) {
  CListBox* list = List();
  Enable(770, list && list->GetCount() > 0 && list->GetCurSel() >= 0);
}

// The list control gets `entries` anew.
void CPropSeqWnd::Refill(MultiValArray& entries) {
  CCtrlInfo* info = GetCtrlWnd(293);
  if (!info) return;
  auto* box = static_cast<CCtrlListBox*>(info->wnd);
  box->Clear();
  box->SetItems(&entries);
}

BOOL CPropSeqWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  CCtrlInfo* listInfo = GetCtrlWnd(293);
  if (id == 800 && code == EN_CHANGE) {
    CString text;
    GetDlgItem(800)->GetWindowText(text);
    Enable(769, !text.IsEmpty());
    return TRUE;
  }
  if (id == 293 && code == LBN_SELCHANGE) {
    InitPage(0);
    return TRUE;
  }
  if (code != BN_CLICKED || !listInfo || (id < 769 || id > 771)) return CPropWnd::OnCommand(wParam, lParam);
  MultiValArray entries;
  listInfo->val->GetItems(&entries);
  if (id == 769) {
    CString text;
    GetDlgItem(800)->GetWindowText(text);
    const double value = std::atof(text.GetString());
    INT_PTR at = 0;
    while (at < entries.GetSize() && entries[at].value < value) ++at;
    if (at < entries.GetSize() && entries[at].value == value) return TRUE;
    _ST_MULTIVAL e = Entry(value);
    entries.InsertAt(at, e);
    Refill(entries);
    InitPage(0);
  } else if (id == 770) {
    CListBox* list = List();
    const int row = list->GetCurSel();
    if (list->GetCount() > 0 && row >= 0 && row < entries.GetSize()) {
      entries.RemoveAt(row);
      Refill(entries);
      if (!entries.IsEmpty()) list->SetCurSel(0);
      InitPage(0);
    } else {
      Enable(770, false);
    }
  } else {
    MultiValArray defaults;
    for (double v : m_arrDefaults) {
      _ST_MULTIVAL made = Entry(v);
      defaults.Add(made);
    }
    Refill(defaults);
    InitPage(0);
  }
  return TRUE;
}
