#include <algorithm>
#include <cstdint>

#include "KVPGroups.h"
#include "KVPStudy.h"
#include "StudyDialog.h"

IMPLEMENT_DYNAMIC(CPropTrioneLineWnd, CPropWnd)

BEGIN_MESSAGE_MAP(CPropTrioneLineWnd, CPropWnd)
END_MESSAGE_MAP()

BOOL CPropTrioneLineWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == 271 || id == 272)) {
    CCtrlInfo* clicked = GetCtrlWnd(id);
    if (!clicked) return TRUE;
    clicked->val->SetValue(1);
    if (CCtrlInfo* other = GetCtrlWnd(id == 271 ? 272 : 271)) other->val->SetValue(0);
    return TRUE;
  }
  return CPropWnd::OnCommand(wParam, lParam);
}

namespace {

using kvp::StudyDialog;

enum class Extra { None, PriceField, PriceFieldAndUnit, Trione, Angle, Gann };

// What one study's position page shows.
struct Member {
  int points;  // shown
  size_t needed;
  bool values;
  Extra extra;
  bool extension;
  bool levels;
  double height;
};

struct PointLabels {
  const char* dateKey;
  const char* date;
  const char* timeKey;
  const char* time;
};
constexpr PointLabels kStart{"P-10124", "Start Date", "P-10125", "Start Time"};
constexpr PointLabels kMiddle{"P-10133", "Middle Date", "P-10134", "Middle Time"};
constexpr PointLabels kEnd{"P-10126", "End Date", "P-10127", "End Time"};

const PointLabels& LabelsOf(int k, int shown) {
  if (k == 0) return kStart;
  return k == shown - 1 ? kEnd : kMiddle;
}

void AddRow(StudyDialog& d, CPropWnd* page, int& r, const char* key, const char* text, int kind, int id, double value) {
  d.Label(page, r, 0, key, text);
  const _ST_POS_INFO pos = d.Cell(r, 1, kind);
  page->AddCtrlPos(kind, &pos, id, value, "", 0, -1);
  ++r;
}

int RunMember(void* chart, void* object, const Member& m) {
  CDOLS* study = object ? dynamic_cast<CDOLS*>(static_cast<CDrawObj*>(object)) : nullptr;
  if (!chart || !study) return -1;
  auto* trione = dynamic_cast<CDOLS2PTrL*>(study);
  auto* angle = dynamic_cast<CDOLS2PTLBA*>(study);
  auto* gann = dynamic_cast<CDOLS1PGann*>(study);
  if ((m.extra == Extra::Trione && !trione) || (m.extra == Extra::Angle && !angle) || (m.extra == Extra::Gann && !gann))
    return -1;
  StudyDialog d(*static_cast<CIWnd*>(chart), *study, m.height, m.needed,
                m.extension && study->GetExtendStyle() ? kvp::kExtendDialogWidth : 41);
  const HWND handle = d.Handle();
  _ST_PENSTYLE* pen = study->GetPenStyle();
  _ST_FILLSTYLE* fill = study->GetFillStyle();
  _ST_FONTSTYLE* font = study->GetFontStyle();
  _ST_EXTEND_STYLE* ext = m.extension ? study->GetExtendStyle() : nullptr;
  int* field = m.extra == Extra::PriceField || m.extra == Extra::PriceFieldAndUnit ? study->GetCalcValPos() : nullptr;
  int* unit = m.extra == Extra::PriceFieldAndUnit ? study->GetPowerUnit() : nullptr;

  CPropWnd* page = m.extra == Extra::Trione ? new CPropTrioneLineWnd : new CPropWnd;
  int r = 0;
  auto& points = study->Points();
  for (int k = 0; k < m.points; ++k) {
    const _ST_DODLS& p = points[static_cast<size_t>(k)];
    const double when = kvp::PickerTime(p.date, p.time);
    const PointLabels& l = LabelsOf(k, m.points);
    AddRow(d, page, r, l.dateKey, l.date, 9, 3 * k + 1, when);
    if (d.timeRows) AddRow(d, page, r, l.timeKey, l.time, 8, 3 * k + 2, when);
    if (m.values) AddRow(d, page, r, "P-10026", "Value", 11, 3 * k + 3, p.value);
  }
  if (field) InsCVPProp(handle, page, field, &d.origin, r);
  if (unit) InsPUProp(handle, page, unit, &d.origin, r);
  if (trione) {
    const struct {
      int id;
      const char* key;
      const char* text;
    } radios[] = {{271, "P-10141", "MidPoint"}, {272, "P-10142", "Mean"}};
    for (int i = 0; i < 2; ++i) {
      const _ST_POS_INFO pos = d.Cell(r++, 0, 22);
      page->AddCtrlPos(22, &pos, radios[i].id, trione->m_nMethod == i ? 1 : 0,
                       kvp::Text(radios[i].key, radios[i].text), 0, -1);
    }
  }
  if (angle) AddRow(d, page, r, "P-10143", "Angle", 11, 273, angle->m_dAngle);
  if (gann) {
    AddRow(d, page, r, "P-10035", "Rise", 11, 4, gann->m_dRise);
    AddRow(d, page, r, "P-10036", "Run", 15, 5, gann->m_nRun);
  }
  int extRow = 0;
  InsExtendProp(handle, page, ext, &d.origin, extRow);
  d.inner->AddPage(page, kvp::Text("P-10100", "Position"), -1);
  InsClrDispProp(handle, d.inner, pen, fill, font, &d.origin);
  if (m.levels) InsSeqProp(handle, d.inner, study->GetSequence(), &d.origin, 2);
  if (!d.Show()) return -1;

  CPropWnd* first = d.dlg.FindPage(0);
  if (first) {
    // Only the points the page shows; the trend line by angle only those
    // the user edits, the Gann studies never their computed point.
    size_t written = std::min(points.size(), static_cast<size_t>(m.points));
    if (angle) written = std::min(written, static_cast<size_t>(std::max(angle->m_nHandle, 0)));
    for (size_t k = 0; k < written; ++k) {
      _ST_DODLS& p = points[k];
      if (gann && !(p.flag & 1)) continue;
      const int id = 3 * static_cast<int>(k);
      double v = 0, date = 0, time = 0;
      if (first->GetCtrlValue(id + 1, &v)) {
        kvp::FromPickerTime(v, date, time);
        p.date = date;
      }
      if (first->GetCtrlValue(id + 2, &v)) {
        kvp::FromPickerTime(v, date, time);
        p.time = time;
      }
      if (m.values && first->GetCtrlValue(id + 3, &v)) p.value = v;
    }
    double v = 0;
    if (trione) {
      if (first->GetCtrlValue(271, &v) && static_cast<int>(v) != 0) trione->m_nMethod = 0;
      if (first->GetCtrlValue(272, &v) && static_cast<int>(v) != 0) trione->m_nMethod = 1;
    }
    if (angle && first->GetCtrlValue(273, &v)) angle->m_dAngle = v;
    if (gann) {
      if (first->GetCtrlValue(4, &v)) gann->m_dRise = v;
      if (first->GetCtrlValue(5, &v)) gann->m_nRun = static_cast<int>(v);
    }
    EndCVPProp(first, field);
    EndPUProp(first, unit);
    EndExtendProp(first, ext);
  }
  EndClrDispProp(&d.dlg, pen, fill, font);
  if (m.levels) EndSeqProp(&d.dlg, study->GetSequence());
  return d.Result();
}

constexpr Member kEllipse{2, 2, true, Extra::None, false, false, 21.1};
constexpr Member kRect{2, 2, true, Extra::None, true, false, 21.1};
constexpr Member kTrendLine{2, 2, true, Extra::None, true, false, 23.2};
constexpr Member kPitchfork{3, 3, true, Extra::None, false, false, 27.4};
constexpr Member kTriangle{3, 3, true, Extra::None, true, false, 27.4};
constexpr Member kRetracement{2, 2, true, Extra::None, false, true, 23.2};
constexpr Member kQuadrant{2, 2, false, Extra::None, true, false, 21.1};
constexpr Member kRegression{2, 2, false, Extra::PriceField, true, false, 21.1};
constexpr Member kChannel{2, 2, false, Extra::PriceFieldAndUnit, true, false, 21.1};
constexpr Member kTrione{2, 2, false, Extra::Trione, true, false, 21.1};
constexpr Member kCalculator{2, 2, false, Extra::None, true, false, 23.2};
constexpr Member kByAngle{1, 2, true, Extra::Angle, true, false, 23.2};
constexpr Member kGann{1, 1, true, Extra::Gann, true, false, 21.1};

}  // namespace

int RunLS2PTL(void* chart, void* study) { return RunMember(chart, study, kTrendLine); }
int RunLS2PEllipse(void* chart, void* study) { return RunMember(chart, study, kEllipse); }
int RunLS2PSRF(void* chart, void* study) { return RunLS2PEllipse(chart, study); }
int RunLS2PSRA(void* chart, void* study) { return RunLS2PEllipse(chart, study); }
int RunLS2PFA(void* chart, void* study) { return RunLS2PEllipse(chart, study); }
int RunLS2PFF(void* chart, void* study) { return RunLS2PEllipse(chart, study); }
int RunLS2PRect(void* chart, void* study) { return RunMember(chart, study, kRect); }
int RunLS2POTA(void* chart, void* study) { return RunMember(chart, study, kTriangle); }
int RunLS2POAP(void* chart, void* study) { return RunMember(chart, study, kPitchfork); }
int RunLS2PFR(void* chart, void* study) { return RunMember(chart, study, kRetracement); }
int RunLS2PQL(void* chart, void* study) { return RunMember(chart, study, kQuadrant); }
int RunLS2PTrL(void* chart, void* study) { return RunMember(chart, study, kTrione); }
int RunLS2PLRL(void* chart, void* study) { return RunMember(chart, study, kRegression); }
int RunLS2PRRC(void* chart, void* study) { return RunLS2PLRL(chart, study); }
int RunLS2PSDC(void* chart, void* study) { return RunMember(chart, study, kChannel); }
int RunLS2PSEC(void* chart, void* study) { return RunLS2PSDC(chart, study); }
int RunLS2PDayCalc(void* chart, void* study) { return RunMember(chart, study, kCalculator); }
int RunLS2PRetRCalc(void* chart, void* study) { return RunLS2PDayCalc(chart, study); }
int RunLS2PTLBA(void* chart, void* study) { return RunMember(chart, study, kByAngle); }
int RunLS1PGL(void* chart, void* study) { return RunLS1PGG(chart, study); }
int RunLS1PGF(void* chart, void* study) { return RunMember(chart, study, kGann); }
int RunLS1PGG(void* chart, void* study) { return RunMember(chart, study, kGann); }
