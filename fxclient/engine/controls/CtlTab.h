#pragma once
// The tab control: a strip of tab buttons along the top edge and one page
// (a cell hosted in the tab's container) per tab below it, of which only
// the selected one shows. A page is filled from the children of its
// "item" element or, without any, from the "newitem" screen file. The
// buttons are engine buttons the tab owns and paints itself; they are not
// hosted and take no input: a press in the strip selects the tab under
// it, and a last item with "act" 1 adds a new tab before itself. With
// NCE_LIKECARD there is no strip: the pages fill the control.
#include <memory>
#include <string>
#include <vector>

#include "ControlImpl.h"
#include "zb_eng/IUXCtlLists.h"

class CUXCtlTab : public CUXControlImpl<IUXCtlTab> {
 public:
  struct st_tab_item {
    IOleObject* pPage = nullptr;
    IOleObject* pButton = nullptr;  // null with NCE_LIKECARD
    std::string strText;            // 8-bit text
    LONG nWidth = 0;                // of the button: the text's width + 20
    LONG nAct = 0;                  // 1: the new-tab item
  };

  static HRESULT Create(IUnknown** object);

  // ---- IUXCtlTab ----
  HRESULT get_ButtonHeight(LONG* pVal) override;
  HRESULT put_ButtonHeight(LONG value) override;
  HRESULT get_Selected(LONG* pVal) override;
  HRESULT put_Selected(LONG value) override;
  HRESULT get_NewItem(BSTR* pVal) override;
  HRESULT put_NewItem(BSTR value) override;
  HRESULT get_LeftOffset(LONG* pVal) override;
  HRESULT put_LeftOffset(LONG value) override;
  HRESULT AddItem(BSTR bstrTxt, CComNode* pVoid, LONG* pRet) override;
  HRESULT GetItem(LONG nId, IUXControl** ppCtrl) override;
  HRESULT FindItemID(IUXControl* pCtrl, LONG* pRet) override;
  HRESULT SetItemText(LONG lId, BSTR bstrTxt) override;
  HRESULT DelItem(LONG lId) override;
  HRESULT InsItem(LONG lId, BSTR bstrTxt, CComNode* pVoid, LONG* pRet) override;
  HRESULT GetItemList(CComStr* pRet) override;

  // ---- IUXControl ----
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT OnCreate() override;
  HRESULT OnModifyCtrl(LONG nflag, LONG wp, LONG lp) override;
  HRESULT OnSysNotify(LONG nflag, LONG wp, LONG lp) override;
  // The pages fill the tab: they ask it for the room their texts need.
  bool StretchedChildrenAskRoom() const override { return true; }

  LONG ItemCount() const { return static_cast<LONG>(m_arrTabItems.size()); }
  const st_tab_item* Item(LONG index) const;
  // The page's control, the button's (null with NCE_LIKECARD).
  IUXControl* PageOf(LONG index) const;
  IUXControl* ButtonOf(LONG index) const;

 protected:
  CUXCtlTab();
  ~CUXCtlTab() override;

  HRESULT OnLoadComplete(CComNode* element) override;
  RECT InnerRect() override;
  void DrawSelf(HDC dc, const RECT& rect) override;
  // A left press in the strip selects the tab under it (or adds one)
  // before the common handling.
  bool ProcessWindowlessMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  HRESULT InsertTabItem(bool append, LONG index, BSTR text, CComNode* element, LONG* pRet);
  void ApplySelection(LONG selected);
  LONG TextWidth(const std::string& text, IUXControl* button) const;
  bool HitTestTabStrip(POINT p);
  void ReleaseItem(st_tab_item& item);

  LONG m_nButtonHeight = 0;
  LONG m_nSelected = -1;
  LONG m_nInitSel = -1;
  LONG m_nLeftOffset = 0;
  ux::OwnedText m_bstrNewItem;
  std::vector<std::unique_ptr<st_tab_item>> m_arrTabItems;
  LONG m_nAutoSelect = 0;
  BOOL m_bItemsLoaded = 0;
  LONG m_nLimit = -1;
};
