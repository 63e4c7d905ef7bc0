#pragma once
// The combo box ("combobox"): items of a text and a value, the selected
// item's text shown in a part of its own (a read-only cell, or with
// "drop-down" an edit), and a button part that opens the drop-down list.
// The combo paints nothing itself; its parts do.
#include <memory>
#include <string>
#include <vector>

#include "ControlImpl.h"
#include "zb_eng/IUXCtls.h"

class CCmbListWnd;

class CUXCtlCombo : public CUXControlImpl<IUXCtlCombo> {
  using Base = CUXControlImpl<IUXCtlCombo>;

 public:
  struct st_combo_item {
    std::string strText;
    std::string strValue;
  };

  static HRESULT Create(IUnknown** object);

  // IUXCtlCombo
  HRESULT get_Selected(LONG* pVal) override;
  HRESULT put_Selected(LONG value) override;
  HRESULT AddItem(BSTR bsText, BSTR bsValue) override;
  HRESULT DelItem(LONG newVal) override;
  HRESULT GetItemCount(LONG* pVal) override;
  HRESULT GetItem(LONG nIdx, BSTR* pText, BSTR* pValue) override;
  HRESULT RemoveAll() override;

  HRESULT put_Text(BSTR value) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT OnCreate() override;
  HRESULT SetObjectRects(const RECT& pos, const RECT* clip) override;

  // Opens the drop-down list under the combo (its button was released).
  void OpenList();
  // The keys come to the combo again (its edit part's window, or the combo
  // itself): its list closed by a choice or by Escape.
  void TakeFocusBack();
  // The list while it is open, else null.
  HWND ListWindow() const;
  const std::vector<st_combo_item>& Items() const { return m_arrItems; }
  std::vector<std::string> ItemTexts() const;
  bool AutoResize() const { return m_bAutoResize != 0; }
  bool CellMode() const { return m_bCellMode != 0; }
  IUXControl* TextPart() const { return m_pSubCtl; }
  IUXControl* ButtonPart() const { return m_pBtnCtl; }
  int FireDropList(HWND list) { return Fire(1111, {reinterpret_cast<intptr_t>(list)}); }

 protected:
  HRESULT OnLoadComplete(CComNode* node) override;
  // "_cursel" (the selected index, 4 bytes) before "_value": a restored
  // selection is selected at creation, as the screen file's is, so a
  // combo kept with its screen's state shows the item the user chose.
  void ExchangeProperties(ux::PropertyExchange& x) override {
    x.Raw(&m_nSelected, sizeof m_nSelected);
    Base::ExchangeProperties(x);
  }
  // The closed combo's keys (those of every drop-down list combo box): they
  // step the selection as a mouse choice does, or drop the list.
  LRESULT OnKeyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The focus shows inside the part that shows the selected item, as
  // beside the drop button the desktop's combo boxes show it.
  RECT FocusCueRect(const RECT& bounds) override;

 private:
  // The parts' events: a button release on a part opens the list.
  class CComboEvtSink : public IDispatch {
   public:
    explicit CComboEvtSink(CUXCtlCombo* combo) : combo_(combo) {}
    HRESULT QueryInterface(const IID&, void** object) override {
      if (!object) return E_POINTER;
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    HRESULT GetIDsOfNames(const char*, DISPID*) override { return S_OK; }
    HRESULT Invoke(DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result) override;

   private:
    CUXCtlCombo* combo_;
  };

  CUXCtlCombo();
  ~CUXCtlCombo() override;
  void CreateParts();
  void Advise(IUnknown* part);
  void LayoutParts();

  int m_bCellMode = 1;
  int m_bAutoResize = 0;
  LONG m_nSelected = -1;
  IUXControl* m_pSubCtl = nullptr;    // held
  IUXCtlButton* m_pBtnCtl = nullptr;  // held
  std::vector<st_combo_item> m_arrItems;
  std::string m_strBtnGDI;
  std::string m_strSubGDI;
  CComboEvtSink m_sink{this};
  std::unique_ptr<CCmbListWnd> list_;
};

// The font the combo's edit part and its list show: that of the style
// "sys_combo_cell" in its normal state; null for none.
CFont* ComboCellFont();
