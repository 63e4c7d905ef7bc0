#pragma once
// The check box ("check") and the radio button ("radio"): windowless
// two-state controls whose look comes from the "checked" state of their
// GDI style. A radio unchecks the other radios of its container when it is
// checked and hands its Value to its parent as the parent's ExtraData.
#include <string>

#include "ControlImpl.h"
#include "platform/mfc/styles.h"
#include "zb_eng/IUXCtlInput.h"

template <class Iface>
class CUXCheckImpl : public CUXControlImpl<Iface> {
  using Base = CUXControlImpl<Iface>;

 public:
  HRESULT get_Checked(VARIANT_BOOL* pVal) override {
    if (!pVal) return E_FAIL;
    *pVal = (this->State() & NST_CHECKED) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  // "checked" only records the wish; creation applies it.
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override {
    if (Base::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_OK;
    if (!pszKey || !platform::SameNameIgnoringCase(pszKey, "checked")) return S_FALSE;
    if (platform::SameNameIgnoringCase(pszVal ? pszVal : "", "true")) m_bChecked = 1;
    return S_OK;
  }
  LONG CheckedWish() const { return m_bChecked; }
  // "_chk" (the checked value, 4 bytes) before "_value"; a restored value
  // is applied at creation, as the screen file's is.
  void ExchangeProperties(ux::PropertyExchange& x) override {
    x.Raw(&m_bChecked, sizeof m_bChecked);
    Base::ExchangeProperties(x);
  }

  // The click of a left-button release over the control pressed.
  virtual void OnClicked() = 0;
  void OnClickedCommon() override { OnClicked(); }

 protected:
  // A switch to the push-like look: the style "button" in place of the
  // class's own (or of "default", what an unknown name resolves to).
  bool TakesPushLook(LONG nAdd, const char* own) {
    if (!(nAdd & NCE_PUSHLIKE)) return false;
    if (this->gdiStyle_ && std::string(this->gdiStyle_->name) != own && std::string(this->gdiStyle_->name) != "default")
      return false;
    BSTR name = SysAllocStringSjis("button");
    this->put_GDI(name);
    SysFreeString(name);
    return true;
  }
  // The value changed by the user reaches the screen's exported data.
  void NotifyExportData() {
    if ((this->State() & NST_LOCKEVENT) || !(this->State() & NST_EXPORT)) return;
    IUXGateWay* gate = nullptr;
    if (this->GetGateCtrl(&gate) == S_OK && gate) {
      gate->UpdateExportData(static_cast<IUXControl*>(this));
      gate->Release();
    }
  }
  // Space runs the click at once (no pressed look) once the key events
  // have fired.
  LRESULT OnKeyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
    const LRESULT handled = Base::OnKeyMessage(hwnd, msg, wParam, lParam);
    if (msg == WM_KEYDOWN && wParam == VK_SPACE) OnClicked();
    return handled;
  }
  void FirePlainClick() { Base::OnClickedCommon(); }
  // The focus shows around the label, right of the box or circle (a
  // push-like one shows it inside, as a button does).
  RECT FocusCueRect(const RECT& bounds) override {
    RECT cue = Base::FocusCueRect(bounds);
    constexpr int kIndicator = 16;
    if (!(this->StyleExWord() & NCE_PUSHLIKE)) cue.left = bounds.left + kIndicator;
    return cue;
  }

  LONG m_bChecked = 0;
};

class CUXCtlCheck : public CUXCheckImpl<IUXCtlCheck> {
 public:
  static HRESULT Create(IUnknown** object);
  HRESULT put_Checked(VARIANT_BOOL newVal) override;
  HRESULT Modify_StyleEx(LONG nRemove, LONG nAdd) override;
  HRESULT OnCreate() override;
  void OnClicked() override;

 private:
  CUXCtlCheck() = default;
};

class CUXCtlRadio : public CUXCheckImpl<IUXCtlRadio> {
 public:
  static HRESULT Create(IUnknown** object);
  HRESULT put_Checked(VARIANT_BOOL newVal) override;
  HRESULT Modify_StyleEx(LONG nRemove, LONG nAdd) override;
  HRESULT OnCreate() override;
  void OnClicked() override;

 private:
  CUXCtlRadio() = default;
};
