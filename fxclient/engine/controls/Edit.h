#pragma once
// The engine's text input ("edit", and the combo box's editable part): a
// real edit window does the typing, the caret and the text, the control
// keeps Text/Value (one string), the GDI style's font and colours, and the
// events. The window's notifications and colour requests come back to it
// reflected from its host.
#include <memory>

#include "ControlWnd.h"
#include "WindowImpl.h"
#include "zb_eng/IUXCtlInput.h"

class CUXCtlEdit : public CUXWindowImpl<IUXCtlEdit> {
  using Base = CUXWindowImpl<IUXCtlEdit>;

 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }

  HRESULT get_Text(BSTR* pVal) override { return get_Value(pVal); }
  HRESULT put_Text(BSTR value) override { return put_Value(value); }
  HRESULT put_Value(BSTR value) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT OnCreate() override;
  HRESULT OnSysNotify(LONG nflag, LONG wp, LONG lp) override;
  HRESULT PreTranslateMsg(MSG* pmsg) override;

  HWND OwnWindow() override;
  HRESULT SetObjectRects(const RECT& pos, const RECT* clip) override;
  // The face (background and border) is drawn by the host around the
  // window; nothing while the edit is hidden, as its window is. A picture
  // taken from outside also shows what the window shows, its text.
  void DrawUnderWindow(HDC dc) override;

  // A message of the edit window: reflected notifications and colour
  // requests (+0x2000); true when taken, its answer in *result.
  bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  char PasswordChar() const { return m_chPassword; }
  LONG MaxLength() const { return m_nMaxLength; }

 protected:
  HRESULT OnLoadComplete(CComNode*) override;

 private:
  class EditWnd;
  CUXCtlEdit() = default;
  ~CUXCtlEdit() override;
  void MakeWindow(HWND host, const RECT& pos);
  void ApplyFont(BOOL redraw);
  CFont* StyleFont() const;
  LRESULT ColourEdit(HDC dc);
  LRESULT ColourStatic(HDC dc);
  void ReadBack();
  DWORD WindowStyle();

  int m_bUpdatingValue = 0;
  CBrush* m_hBkBrush = nullptr;  // owned
  signed char m_chPassword = '*';
  LONG m_nMaxLength = -1;
  std::unique_ptr<EditWnd> wnd_;
};
