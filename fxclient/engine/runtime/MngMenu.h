#pragma once
// The menu manager (UXMngMenu): no menus, no commands.
#include "EngineObject.h"
#include "zb_eng/IUXMngMenu.h"

class CUXMngMenu : public ux::EngineObject<IUXMngMenu> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  UX_IMPLEMENT_DISPATCH(IUXMngMenu)

  HRESULT Load(BSTR) override { return S_OK; }
  HRESULT UnLoad() override { return S_OK; }
  // No menu of any name: the handle is left as the caller preset it.
  HRESULT GetMenu(char*, HMENU*) override { return S_FALSE; }
  // No command is consumed here.
  HRESULT ExcuteMenu(HWND, LONG) override { return S_FALSE; }

 private:
  CUXMngMenu() = default;
};
