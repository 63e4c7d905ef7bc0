#pragma once
// A property page: one tab of an inner window that owns the records of its
// controls, makes the controls when its own window is made, places them on
// its character-cell grid and reads them back by id. Records are added
// before the page window exists; values are read after OK committed them.
#include <vector>

#include "KVPCtrl.h"

// The commit notification a page receives on OK, and the font button's.
constexpr WPARAM KVP_NOTIFY_COMMIT = 5121;
constexpr WPARAM KVP_NOTIFY_FONT = 5122;

class KVP_EXPORT CPropWnd : public CStatic {
  DECLARE_DYNAMIC(CPropWnd)

 public:
  CPropWnd() = default;
  ~CPropWnd() override;

  virtual void SetSubType(int) {}
  virtual void InitPage(int) {}
  virtual void SetPageId(int id) { m_nPageId = id; }
  virtual void SetCharSize(CSize size) { m_szAssigned = size; }
  virtual CSize GetCharSize() { return m_szAssigned; }
  virtual void SetFont(CFont* font) { m_pFont = font; }
  using CWnd::SetFont;
  virtual void AddCtrl(int kind, const int* rect, int id, double value, CString text, DWORD style);
  virtual void AddCtrlPos(int kind, const _ST_POS_INFO* pos, int id, double value, CString text, DWORD style,
                          int digits);
  virtual void AddListCtrl(int kind, const int* rect, int id, MultiValArray* items, CString text, DWORD style);
  virtual void AddListCtrlPos(int kind, const _ST_POS_INFO* pos, int id, MultiValArray* items, CString text,
                              DWORD style);
  virtual void Reserved() {}
  virtual int GetCtrlValues(int id, MultiValArray* out);
  virtual int GetCtrlValue(int id, double* out);
  virtual CCtrlInfo* GetCtrlWnd(int id);
  virtual int GetCtrlsByKind(int kind, CArray<CCtrlInfo*, CCtrlInfo*>* out);
  virtual CCtrlInfo* FindCtrl(int id);
  virtual int CheckRadio(int id);

  void SetSample(CCtrlInfo* sample) { m_pSample = sample; }
  void SetOwnerValue(intptr_t value) { m_nOwnerValue = value; }
  intptr_t GetOwnerValue() const { return m_nOwnerValue; }
  void SetSeqData(int integer, CString unit, CArray<double, double>* defaults);
  int GetPageId() const { return m_nPageId; }
  CSize GetMeasuredCell() const { return m_szCell; }
  const std::vector<CCtrlInfo*>& Records() const { return m_arrCtrl; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnTextLookup(WPARAM, LPARAM) { return 0; }
  // Makes the record's control window; false (logged) when it cannot.
  bool CreateCtrl(CCtrlInfo* info);
  CCtrlInfo* NewRecord(int kind, int id, CString text, DWORD style, bool list);
  DECLARE_MESSAGE_MAP()

  std::vector<CCtrlInfo*> m_arrCtrl;
  int m_nPageId = 0;
  CSize m_szAssigned{0, 0};
  CSize m_szCell{0, 0};
  CFont* m_pFont = nullptr;
  int m_bInteger = 0;
  CString m_strUnit;
  CArray<double, double> m_arrDefaults;
  CCtrlInfo* m_pSample = nullptr;
  intptr_t m_nOwnerValue = 0;  // the edited object's address
};

// Where an object goes: a new chart or an existing panel (1025), the axis
// option (1026), the Y scale (1027) and the two panel choices (1028, 1029),
// chosen with the radio buttons 1030-1038 that keep the groups' values.
class KVP_EXPORT CPropPosWnd : public CPropWnd {
  DECLARE_DYNAMIC(CPropPosWnd)

 public:
  void InitPage(int) override;
  // One entry per existing control of 1025-1029, in that order.
  int GetCtrlValues(int id, MultiValArray* out) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ApplyMode();
  void Set(int id, double value);
  DECLARE_MESSAGE_MAP()

  CCtrlInfo* m_pCtrl[14] = {};  // 1025 .. 1038
};
