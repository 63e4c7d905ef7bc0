#pragma once
// The windowless controls of this build: the cell (the engine's text
// label) and the push button.
#include "ControlImpl.h"
#include "zb_eng/IUXCtls.h"

// Text and Value are one string; text left-aligned by default.
class CUXCtlCell : public CUXControlImpl<IUXCtlCell> {
 public:
  static HRESULT Create(IUnknown** object);
  HRESULT put_Text(BSTR value) override;
  HRESULT put_Value(BSTR value) override { return put_Text(value); }

 private:
  CUXCtlCell() = default;
};

class CUXCtlButton : public CUXControlImpl<IUXCtlButton> {
 public:
  static HRESULT Create(IUnknown** object);
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT PreTranslateMsg(MSG* pmsg) override;

  // The click action: the common click (OnClick), then the dialog is ended
  // with the command id unless NCE_DLGALIVE keeps it.
  void OnClicked();
  void OnClickedCommon() override { OnClicked(); }
  LONG CommandId() const { return commandId_; }
  bool InputCtl() const { return inputCtl_; }
  // An Enter that went down outside the screens (in a dropped-down list,
  // which took it) presses no default button when it is let go.
  static void EnterTakenElsewhere();

 private:
  bool ShownAndEnabled();
  CUXCtlButton() = default;
  LONG commandId_ = 0;
  bool inputCtl_ = false;
};
