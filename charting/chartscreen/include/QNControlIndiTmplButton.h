#pragma once
// A button of the chart's indicator-template pop-up: pressing it applies
// the template its caption names to the chart screen that owns it.
#include "platform/toolkit/commandbars.h"

class CQCChartDlg;

class CQNControlIndiTmplButton : public CXTPControlButton {
  DECLARE_DYNCREATE(CQNControlIndiTmplButton)

 public:
  CQNControlIndiTmplButton() = default;

  // The size every template button reports to its bar, in pixels.
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 18;

  void OnExecute() override;
  // The copy and the clone carry the toolkit's state only, never the owner.
  void Copy(const CXTPControl* from, BOOL recursive) override;
  CXTPControl* Clone(BOOL recursive) const override;

  CQCChartDlg* m_pOwner = nullptr;
};
