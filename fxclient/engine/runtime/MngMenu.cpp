/*
 * Hands out new menu managers, refusing a null out pointer, and answers their interface queries.
 */
#include "MngMenu.h"

HRESULT CUXMngMenu::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXMngMenu*>(new CUXMngMenu);
  return S_OK;
}

HRESULT CUXMngMenu::QueryInterface(const IID& iid, void** object) {
  return ux::QueryDual(static_cast<IUXMngMenu*>(this), IID_IUXMngMenu, iid, object);
}
