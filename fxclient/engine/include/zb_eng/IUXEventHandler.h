#pragma once
// Making a control raise its events as though the user had acted: screen
// modules click a control (Enter on a focused control), the hover logic
// has the control the mouse left raise its leave event, and a control asks
// the grid it lies in to sort for it (OnChildNotify). Vtable-only.
#include "zb_eng/UXDispatch.h"

inline constexpr IID IID_IUXEventHandler = ux::MakeGuid("{9B887466-C75C-405C-8A40-7437F186E7E4}");

struct IUXEventHandler : IUnknown {
  virtual HRESULT OnClick() = 0;
  virtual HRESULT OnDblClick() = 0;
  // The three values are not read: the events carry button 1, the shift
  // keys held now and the position 0, 0.
  virtual HRESULT OnLBtnDown(LONG a, LONG b, LONG c) = 0;
  virtual HRESULT OnRBtnDown(LONG a, LONG b, LONG c) = 0;
  virtual HRESULT OnLBtnUp(LONG a, LONG b, LONG c) = 0;
  virtual HRESULT OnRBtnUp(LONG a, LONG b, LONG c) = 0;
  virtual HRESULT OnMouseEnter(LONG a, LONG b, LONG c) = 0;
  virtual HRESULT OnMouseLeave(LONG a, LONG b, LONG c) = 0;
  virtual HRESULT OnMouseMove(LONG a, LONG b, LONG c) = 0;
  virtual HRESULT OnChildNotify(IUnknown* sender, LONG a, LONG b) = 0;
};
