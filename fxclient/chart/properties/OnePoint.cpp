/*
 * Runs the dialogs of line studies set by one point: horizontal and vertical lines, the time zone,
 * symbol and text. Each function builds its pages from the study's styles, shows the dialog, and
 * only after OK reads the controls back into the same study, so a cancel writes nothing. Pages and
 * read-back meet through control ids, which must match on both sides. The result goes back to the
 * caller, where RunLS takes 1 as a wish to save the default. The symbol page also keeps its
 * picture in step with the colour and size controls.
 */
#include <cstdint>
#include <stdexcept>
#include <string>

#include "IWnd.h"
#include "KVPGroups.h"
#include "KVPStudy.h"
#include "LineStudy.h"
#include "StudyDialog.h"

IMPLEMENT_DYNAMIC(CPropSymbolWnd, CPropWnd)

BEGIN_MESSAGE_MAP(CPropSymbolWnd, CPropWnd)
END_MESSAGE_MAP()

BOOL CPropSymbolWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  CCtrlInfo* picture = GetCtrlWnd(276);
  CCtrlInfo* control = GetCtrlWnd(id);
  if (code == 1 && picture && control && (id == 274 || id == 275)) {
    if (id == 275) {
      // Commit comes first so that GetValue sees the new choice. Size 0 is sent as -1 and size 2
      // as -3, which keeps sizes apart from colours of 0 and up.
      control->val->Commit();
      // The picture reads a negative value as the size -1 - n.
      picture->val->SetValue(-1 - static_cast<int>(control->val->GetValue()));
    } else {
      // The colour comes as a double and may be larger than an int can hold; going through 64 bits
      // avoids an undefined conversion.
      picture->val->SetValue(static_cast<int>(static_cast<int64_t>(control->val->GetValue())));
    }
    return TRUE;
  }
  return CPropWnd::OnCommand(wParam, lParam);
}

namespace kvp {

// Packs both into one number: date 1240315 and time 93000 give 20240315093000. That is past 32
// bits, but a double still holds it exactly.
double PickerTime(double date, double time) { return (date + 19000000) * 1000000 + time; }

void FromPickerTime(double value, double& date, double& time) {
  date = static_cast<double>(static_cast<int64_t>(value / 1000000));
  time = static_cast<double>(static_cast<int64_t>(value) % 1000000);
}

}  // namespace kvp

namespace {

using kvp::StudyDialog;

// The pointer must have been a CDrawObj pointer before it became void; null or an object of
// another class gives null.
CDOLS* StudyOf(void* object) { return object ? dynamic_cast<CDOLS*>(static_cast<CDrawObj*>(object)) : nullptr; }

// The date row and, on tick, minute and hour charts, the time row of point
// 0; the row after the last one.
int AddPointRows(StudyDialog& d, CPropWnd* page) {
  // The study must have at least one point.
  const _ST_DODLS& p = d.study.Points()[0];
  const double when = kvp::PickerTime(p.date, p.time);
  int r = 0;
  d.Label(page, r, 0, "P-10120", "Date");
  _ST_POS_INFO pos = d.Cell(r, 1, 9);
  // Both pickers get the whole value; TakePointTimes later uses only the date from id 1 and only
  // the time from id 2.
  page->AddCtrlPos(9, &pos, 1, when, "", 0, -1);
  if (d.timeRows) {
    r = 1;
    d.Label(page, r, 0, "P-10121", "Time");
    pos = d.Cell(r, 1, 8);
    page->AddCtrlPos(8, &pos, 2, when, "", 0, -1);
  }
  // r is the last row used: 0 with the date alone, 1 with the time row. RunVertical adds 2, so its
  // flags start at row 2 or 3 with one row left free.
  return r;
}

void TakePointTimes(CPropWnd& page, CDOLS& study) {
  auto& points = study.Points();
  for (size_t j = 0; j < points.size(); ++j) {
    double v = 0, date = 0, time = 0;
    // Point j has ids 2j + 1 and 2j + 2, so point 0 has 1 and 2 and point 1 would have 3 and 4. A
    // control that gives no value leaves the point's field alone, as the time is on charts without
    // a time row.
    const int id = static_cast<int>(2 * j);
    if (page.GetCtrlValue(id + 1, &v)) {
      kvp::FromPickerTime(v, date, time);
      points[j].date = date;
    }
    if (page.GetCtrlValue(id + 2, &v)) {
      kvp::FromPickerTime(v, date, time);
      points[j].time = time;
    }
  }
}

// The vertical line and the time zone: point rows, flags, colours and, for
// the time zone, the sequence of counts.
int RunVertical(void* chart, void* object, bool timeZone) {
  CDOLS* study = StudyOf(object);
  if (!chart || !study) return -1;
  StudyDialog d(*static_cast<CIWnd*>(chart), *study, timeZone ? 23.2 : 21.1);
  auto* page = new CPropWnd;
  int r = AddPointRows(d, page) + 2;
  _ST_FLAGSTYLE* flag = study->GetFlagStyle();
  // The flag pointer passed here is the one EndFlagProp writes to after OK; the styles and the
  // sequence below are paired the same way.
  InsFlagProp(d.Handle(), page, flag, &d.origin, r);
  d.inner->AddPage(page, kvp::Text("P-10100", "Position"), -1);
  InsClrDispProp(d.Handle(), d.inner, study->GetPenStyle(), study->GetFillStyle(), study->GetFontStyle(), &d.origin);
  if (timeZone) InsSeqProp(d.Handle(), d.inner, study->GetSequence(), &d.origin, 0);
  if (!d.Show()) return -1;
  if (CPropWnd* first = d.dlg.FindPage(0)) {
    TakePointTimes(*first, *study);
    EndFlagProp(first, flag);
  }
  EndClrDispProp(&d.dlg, study->GetPenStyle(), study->GetFillStyle(), study->GetFontStyle());
  if (timeZone) EndSeqProp(&d.dlg, study->GetSequence());
  return d.Result();
}

constexpr DWORD kTextEditStyle = WS_VSCROLL | WS_HSCROLL | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;

// The text edit of point 0's text at `row`, with the study's font.
void AddTextEdit(StudyDialog& d, CPropWnd* page, int row, _ST_FONTSTYLE* font) {
  MultiValArray entries;
  _ST_MULTIVAL e;
  e.text = d.study.Points()[0].text.c_str();
  // The study's own font comes first, then the dialog's, then a stock font; the next source is
  // tried only when the one before gives no LOGFONT.
  if (!font || !font->font || !font->font->GetLogFont(&e.logFont)) kvp::FontOrStock(d.dlg.GetDlgFont(), e.logFont);
  if (font) {
    e.hasFont = 1;
    e.textColor = font->clr;
  }
  entries.Add(e);
  _ST_POS_INFO pos = d.Cell(row, 0, 12);
  pos.cx += 25;
  pos.cy += 6.3;
  page->AddListCtrlPos(12, &pos, 800, &entries, "", kTextEditStyle);
}

void TakeText(CPropWnd& page, CDOLS& study) {
  MultiValArray entries;
  entries.SetSize(1);
  // 800 is the id from AddTextEdit; a failed read leaves the text as it was.
  if (page.GetCtrlValues(800, &entries)) study.Points()[0].text = entries[0].text.GetString();
}

}  // namespace

int RunLS1PHorz(void* chart, void* object) {
  CDOLS* study = StudyOf(object);
  if (!chart || !study) return -1;
  StudyDialog d(*static_cast<CIWnd*>(chart), *study, 21.1);
  auto* page = new CPropWnd;
  d.Label(page, 0, 0, "P-10026", "Value");
  const _ST_POS_INFO pos = d.Cell(0, 1, 11);
  page->AddCtrlPos(11, &pos, 1, study->Points()[0].value, "", 0, -1);
  d.inner->AddPage(page, kvp::Text("P-10100", "Position"), -1);
  InsClrDispProp(d.Handle(), d.inner, study->GetPenStyle(), study->GetFillStyle(), study->GetFontStyle(), &d.origin);
  if (!d.Show()) return -1;
  if (CPropWnd* first = d.dlg.FindPage(0)) {
    auto& points = study->Points();
    for (size_t i = 0; i < points.size(); ++i) {
      double v = 0;
      // Point i is read from id i + 1. Only id 1 is made above, and a point without a value keeps
      // its own.
      if (first->GetCtrlValue(static_cast<int>(i) + 1, &v)) points[i].value = v;
    }
  }
  EndClrDispProp(&d.dlg, study->GetPenStyle(), study->GetFillStyle(), study->GetFontStyle());
  return d.Result();
}

int RunLS1PVert(void* chart, void* study) { return RunVertical(chart, study, false); }

int RunLS1PFTZ(void* chart, void* study) { return RunVertical(chart, study, true); }

int RunLS1PSym(void* chart, void* object) {
  auto* study = object ? dynamic_cast<CDOLS1PSymbol*>(static_cast<CDrawObj*>(object)) : nullptr;
  if (!chart || !study) return -1;
  StudyDialog d(*static_cast<CIWnd*>(chart), *study, 21.1);
  _ST_PENSTYLE* pen = study->GetPenStyle();
  _ST_FONTSTYLE* font = study->GetFontStyle();
  _ST_FLAGSTYLE* flag = study->GetFlagStyle();
  int* size = study->GetSizeProp();
  auto* symbol = new CPropSymbolWnd;
  _ST_MULTIVAL preview;
  // Counts the rows really used, so a study without a colour or a size leaves no gap and the
  // picture moves up.
  int r = 0;
  if (pen) {
    d.Label(symbol, r, 0, "P-10022", "Color");
    const _ST_POS_INFO pos = d.Cell(r, 1, 17);
    symbol->AddCtrlPos(17, &pos, 274, static_cast<double>(pen->clr), "", 0, -1);
    preview.textColor = pen->clr;
    ++r;
  }
  // This stands when the study has no size; otherwise the size replaces it below.
  preview.code = 1;
  if (size) {
    d.Label(symbol, r, 0, "P-10125", "Start Time");
    const _ST_POS_INFO pos = d.Cell(r, 1, 4);
    symbol->AddCtrlPos(4, &pos, 275, *size, "", 0, -1);
    preview.code = *size;
    ++r;
  }
  preview.text = study->m_strSymbol.c_str();
  preview.text2 = study->m_strSymbol2.c_str();
  MultiValArray pictures;
  pictures.Add(preview);
  _ST_POS_INFO pos = d.Cell(r, 2, 30);
  pos.cy += 2.6;
  symbol->AddListCtrlPos(30, &pos, 276, &pictures, "", 0);
  d.inner->AddPage(symbol, kvp::Text("P-10102", "Symbol"), 3);

  auto* text = new CPropWnd;
  AddTextEdit(d, text, r, font);
  // The font button and the flags go below the edit, which is four rows
  // high: under the colour and size rows that is below row 5.
  r += 4;
  if (font) {
    if (r < 5) r = 5;
    kvp::AddFontButton(*text, d.Cell(r, 2, 14), font);
  }
  InsFlagProp(d.Handle(), text, flag, &d.origin, r);
  d.inner->AddPage(text, kvp::Text("P-10027", "Text"), 4);
  if (!d.Show()) return -1;

  if (CPropWnd* page = d.dlg.FindPage(3)) {
    double v = 0;
    if (pen && page->GetCtrlValue(274, &v)) pen->clr = static_cast<DWORD>(static_cast<int64_t>(v));
    if (size && page->GetCtrlValue(275, &v)) {
      const int n = static_cast<int>(v);
      // A value outside 0 to 2 is dropped and the old size stays.
      if (n >= 0 && n <= 2) *size = n;
    }
  }
  CPropWnd* textPage = d.dlg.FindPage(4);
  if (textPage) {
    TakeText(*textPage, *study);
    kvp::TakeFont(*textPage, font);
  }
  EndFlagProp(textPage, flag);
  return d.Result();
}

int RunLS1PText(void* chart, void* object) {
  CDOLS* study = StudyOf(object);
  if (!chart || !study) return -1;
  StudyDialog d(*static_cast<CIWnd*>(chart), *study, 21.1);
  _ST_FONTSTYLE* font = study->GetFontStyle();
  _ST_FLAGSTYLE* flag = study->GetFlagStyle();
  auto* page = new CPropWnd;
  AddTextEdit(d, page, 0, font);
  int r = 4;
  InsFlagProp(d.Handle(), page, flag, &d.origin, r);
  // Row 5 is one below the row handed to the flags, and the button sits in column 2.
  if (font) kvp::AddFontButton(*page, d.Cell(5, 2, 14), font);
  d.inner->AddPage(page, kvp::Text("P-10027", "Text"), -1);
  auto* frame = new CPropWnd;
  // No font is passed here or to EndClrDispProp below, because the font belongs to the button on
  // the text page and TakeFont reads it there.
  ProcessColor(d.Handle(), frame, study->GetPenStyle(), &d.origin, study->GetFillStyle(), nullptr);
  d.inner->AddPage(frame, kvp::Text("P-10122", "Frame / Fill"), -1);
  if (!d.Show()) return -1;
  if (CPropWnd* first = d.dlg.FindPage(0)) {
    TakeText(*first, *study);
    EndFlagProp(first, flag);
    kvp::TakeFont(*first, font);
  }
  EndClrDispProp(&d.dlg, study->GetPenStyle(), study->GetFillStyle(), nullptr);
  return d.Result();
}
