#pragma once
// Owner-drawn buttons that drop down their own list of pictures or texts
// in a top-most pop-up: pen style, line width, line plot and bar plot as
// controls of the value interface, and a text choice for the cells of the
// editable list. An entry is taken only by a mouse click in the list.
#include <memory>

#include "KVPCtrl.h"

class CDropList;
class CPopupWnd;

// The message of a chosen entry: the pop-up sends it to its button.
constexpr UINT KVP_MSG_DROP_CHOSEN = WM_USER + 1000;

struct _ST_DROP_ENTRY {
  int isPicture = 0;
  int value = 0;
  CString text;
  void (*draw)(LPDRAWITEMSTRUCT) = nullptr;
  CDropList* list = nullptr;
};

class KVP_EXPORT CDropButton : public CButton {
 public:
  CDropButton();
  ~CDropButton() override;

  virtual void SetArrowColor(COLORREF c) { m_crArrowPen = c; }
  virtual COLORREF GetArrowColor() { return m_crArrowPen; }
  virtual CFont* GetButtonFont() { return m_pFont.get(); }
  // A copy of `font` (or of the stock GUI font) with the default charset.
  virtual CFont* SetButtonFont(CFont* font);
  virtual void DrawArrow(CDC* dc, const POINT* point, int size);
  virtual void Reserved(int) {}

  int AddEntry(const CString& text, int value, int isPicture, void (*draw)(LPDRAWITEMSTRUCT));
  int SelectEntry(int index);
  int GetSelIndex();
  int GetEntryCount();
  _ST_DROP_ENTRY* GetEntry(int index);
  CString GetSelText(int index);
  void ShowDropDown();
  CPopupWnd* GetPopup() { return m_pPopup.get(); }
  CDropList* GetList();
  int IsDropped() const { return m_bDropped; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnSetFocus(CWnd* old);
  virtual LRESULT OnChosen(WPARAM wParam, LPARAM lParam);
  LRESULT OnChosenMessage(WPARAM wParam, LPARAM lParam) { return OnChosen(wParam, lParam); }
  void PaintFace(LPDRAWITEMSTRUCT item, int shift, bool byArrow);
  bool PopupShown() const;
  DECLARE_MESSAGE_MAP()

  int m_nFlag = 0;
  CRect m_rcClient;
  COLORREF m_crArrowPen = 0;
  COLORREF m_crArrowBrush = 0;
  std::unique_ptr<CFont> m_pFont;
  std::unique_ptr<CPopupWnd> m_pPopup;
  int m_bDropped = 0;
};

class KVP_EXPORT CDropList : public CListBox {
 public:
  explicit CDropList(CPopupWnd* owner) : m_pOwner(owner) {}
  ~CDropList() override;

  virtual _ST_DROP_ENTRY* GetSelData() { return m_pSelected; }
  virtual void SetSelData(_ST_DROP_ENTRY* entry) { m_pSelected = entry; }
  virtual CRect GetRect() { return m_rc; }
  virtual CFont* GetListFont() { return m_pFont.get(); }
  virtual CFont* SetListFont(CFont* font);
  virtual int GetSavedSel() { return m_nSavedSel; }
  virtual void SetSavedSel(int sel) { m_nSavedSel = sel; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  _ST_DROP_ENTRY* AddEntry(const CString& text, int value, int isPicture, void (*draw)(LPDRAWITEMSTRUCT));
  _ST_DROP_ENTRY* EntryAt(int index);
  int EntryCount() const { return static_cast<int>(m_arrEntries.size()); }
  int SelectIndex(int index);
  int GetHotItem() const { return m_nHot; }

 protected:
  void OnMouseMove(UINT flags, CPoint point);
  void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

  CPopupWnd* m_pOwner;
  int m_nHot = 0;
  std::vector<std::unique_ptr<_ST_DROP_ENTRY>> m_arrEntries;
  _ST_DROP_ENTRY* m_pSelected = nullptr;
  CRect m_rc;
  std::unique_ptr<CFont> m_pFont;
  int m_nSavedSel = -1;
};

class KVP_EXPORT CPopupWnd : public CWnd {
 public:
  explicit CPopupWnd(CDropButton* owner) : m_pOwner(owner) {}
  ~CPopupWnd() override;

  virtual _ST_DROP_ENTRY* GetSelData() { return m_pList ? m_pList->GetSelData() : nullptr; }
  virtual void SetListFont(CFont* font) {
    if (m_pList) m_pList->SetListFont(font);
  }
  virtual CDropList* GetList() { return m_pList.get(); }
  // Makes the pop-up and its list; false (nothing left) when it cannot.
  bool Make(int width);
  // The list's selection ended: taken when the mouse is over the pop-up.
  void Close(int index);

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnShowWindow(BOOL show, UINT status);
  LRESULT OnChosen(WPARAM wParam, LPARAM lParam);
  void OnListSelChange();
  DECLARE_MESSAGE_MAP()

  CDropButton* m_pOwner;
  std::unique_ptr<CDropList> m_pList;
};

// The value layer of the picture drops.
class KVP_EXPORT CCtrlDCombo : public CDropButton, public ICtrlVal {
 public:
  void SetItems(MultiValArray*) override {}
  void SetValue(double) override {}
  BOOL GetItems(MultiValArray*) override { return FALSE; }
  double GetValue() override { return m_nValue; }
  void Commit() override {}

 protected:
  LRESULT OnChosen(WPARAM wParam, LPARAM lParam) override;
  int m_nIndex = 0;
  int m_nValue = 0;
};

class KVP_EXPORT CCtrlDComboFixed : public CCtrlDCombo {
 public:
  void SetItems(MultiValArray* items) override;
  void SetValue(double v) override;
  BOOL GetItems(MultiValArray* out) override;
  void Commit() override;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  virtual void AddEntries() {}
  DECLARE_MESSAGE_MAP()
};

class KVP_EXPORT CCtrlDComboPS : public CCtrlDComboFixed {
 protected:
  void AddEntries() override;
};
class KVP_EXPORT CCtrlDComboWS : public CCtrlDComboFixed {
 protected:
  void AddEntries() override;
};
class KVP_EXPORT CCtrlDComboPlotPL : public CCtrlDComboFixed {
 protected:
  void AddEntries() override;
};
class KVP_EXPORT CCtrlDComboPlotSB : public CCtrlDComboFixed {
 protected:
  void AddEntries() override;
};

// A choice among a series' words, laid over a cell of the editable list:
// it shows each word's text (kvp::ChoiceText) and gives back the word.
class KVP_EXPORT CDComboText : public CDropButton {
 public:
  // `text`: the parameter's stored word.
  BOOL CreateChoice(const CString& text, const RECT& rect, CWnd* parent, UINT id);
  void SetChoices(const CStringArray& choices) { m_arrChoices.Copy(choices); }
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // The word of the choice the user made; empty while the choice shown
  // first (the stored word's) stands, so the stored word is kept as it is.
  CString GetChosenWord();

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()
  CString m_strInit;
  CStringArray m_arrChoices;
  int m_nInitSel = -1;
};

namespace kvp {
// The text a choice parameter's word shows, from the chart's message file
// ("Close" 終値, "EXP" 指数平滑); a word it does not know shows itself.
KVP_EXPORT CString ChoiceText(const CString& word);
}  // namespace kvp
