#pragma once
// The groups of controls that edit the common style records of chart
// objects: each record has a builder (Ins...) that adds its controls to a
// page and a write-back (End...) that copies the edited values into the
// record after OK. The colour/display and the sequence groups build pages
// of their own. The sequence page keeps its sorted list of values.
#include "KVPDlg.h"

struct _ST_EXTEND_STYLE;
struct _ST_FLAGSTYLE;
struct _ST_PENSTYLE;
struct _ST_FILLSTYLE;
struct _ST_FONTSTYLE;
struct _ST_SEQ_STYLE;

// Value edit 800, list 293, Add 769, Delete 770, Default 771: the list
// stays in ascending order of value without repeats.
class KVP_EXPORT CPropSeqWnd : public CPropWnd {
  DECLARE_DYNAMIC(CPropSeqWnd)

 public:
  void InitPage(int) override;
  // The entry of a value in the page's format: "%d%s" for integers, else
  // "%.2f%s", with the unit.
  _ST_MULTIVAL Entry(double value) const;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  CListBox* List();
  void Enable(int id, bool on);
  void Refill(MultiValArray& entries);
  DECLARE_MESSAGE_MAP()
};

KVP_EXPORT void InsExtendProp(HWND chart, CWnd* page, _ST_EXTEND_STYLE* ext, _ST_POS_INFO* pos, int& row);
KVP_EXPORT void EndExtendProp(CWnd* page, _ST_EXTEND_STYLE* ext);
KVP_EXPORT void InsFlagProp(HWND chart, CWnd* page, _ST_FLAGSTYLE* flag, _ST_POS_INFO* pos, int& row);
KVP_EXPORT void EndFlagProp(CWnd* page, _ST_FLAGSTYLE* flag);
KVP_EXPORT void InsCVPProp(HWND chart, CWnd* page, int* field, _ST_POS_INFO* pos, int& row);
KVP_EXPORT void EndCVPProp(CWnd* page, int* field);
KVP_EXPORT void InsPUProp(HWND chart, CWnd* page, int* unit, _ST_POS_INFO* pos, int& row);
KVP_EXPORT void EndPUProp(CWnd* page, int* unit);
KVP_EXPORT void ProcessColor(HWND chart, CWnd* page, _ST_PENSTYLE* pen, _ST_POS_INFO* pos, _ST_FILLSTYLE* fill,
                             _ST_FONTSTYLE* font);
KVP_EXPORT void GetColorVal(CWnd* page, _ST_PENSTYLE* pen);
KVP_EXPORT void InsClrDispProp(HWND chart, CInnerWnd* inner, _ST_PENSTYLE* pen, _ST_FILLSTYLE* fill,
                               _ST_FONTSTYLE* font, _ST_POS_INFO* pos);
KVP_EXPORT void EndClrDispProp(CDynamicDlg* dlg, _ST_PENSTYLE* pen, _ST_FILLSTYLE* fill, _ST_FONTSTYLE* font);
KVP_EXPORT void InsSeqProp(HWND chart, CInnerWnd* inner, _ST_SEQ_STYLE* seq, _ST_POS_INFO* pos, int decimals);
KVP_EXPORT void EndSeqProp(CDynamicDlg* dlg, _ST_SEQ_STYLE* seq);

namespace kvp {
// The font button's entry for a font record: its LOGFONT and colour when
// the record has a font object.
_ST_MULTIVAL FontEntry(const _ST_FONTSTYLE* font);
// The font button 768 at `pos` with the record's entry.
void AddFontButton(CPropWnd& page, const _ST_POS_INFO& pos, const _ST_FONTSTYLE* font);
// Takes the font the user picked (the first entry of 768) into the record.
void TakeFont(CPropWnd& page, _ST_FONTSTYLE* font);
}  // namespace kvp
