#pragma once
// The button's "General" property page: caption alignment, face pattern
// and flat look, shown at once on a preview button of the page.
#include "QNButtonCtrl.h"
#include "platform/com/proppage.h"

// Ids of the page's template.
enum QNButtonPageIds : int { kPageTemplate = 200, kPreviewId = 201, kShadeList = 213, kAlignList = 216, kFlatCheck = 217 };
// The address the preview button opens.
inline constexpr const char* kQNButtonHomePage = "https://www.example.com/";

// A smaller twin of the control's drawing on an ordinary button.
class CQNPreviewButton : public CButton {
  DECLARE_DYNAMIC(CQNPreviewButton)

 public:
  void SetShade(LONG shadeId, LONG granularity, LONG highlight, LONG coloring, LONG colour);
  void SetFlat(BOOL flat) { flat_ = flat ? TRUE : FALSE; }
  BOOL Flat() const { return flat_; }
  void SetToolTipText(const CString& up, const CString& down);
  const CString& ToolTipText() const { return toolTip_; }
  const QNButtonShade& Shade() const { return shade_; }
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  QNButtonShade shade_;
  CString upText_, downText_, toolTip_;
  BYTE checked_ = 0, pushLike_ = 0, hovering_ = 0, held_ = 0;
  int kind_ = 0;
  BOOL border_ = TRUE;
  BOOL flat_ = FALSE;
  UINT format_ = 1;
};

class CQNButtonPropPage : public COlePropertyPage {
  DECLARE_DYNAMIC(CQNButtonPropPage)

 public:
  CQNButtonPropPage() : COlePropertyPage(kPageTemplate, 200) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CQNPreviewButton& Preview() { return preview_; }
  int ShadeIndex() const { return shade_; }
  int AlignIndex() const { return align_; }
  BOOL FlatValue() const { return flat_; }

 private:
  void Caption();
  CQNPreviewButton preview_;
  CComboBox shadeList_, alignList_;
  int shade_ = 0;
  int align_ = 0;
  int flat_ = FALSE;
};
