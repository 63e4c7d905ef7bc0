#pragma once
// The ticker's settings dialogs: the field dialog chooses which values a
// row shows and in which order, the quote settings sheet sets the scroll
// speed and direction, the fonts and the colours. Both edit the row's
// TickerFormat and change it only on OK.
#include <functional>
#include <map>
#include <vector>

#include "ImageComboBox.h"

#include "TickerModel.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/fontenum.h"
#include "platform/mfc/fontface.h"
#include "platform/toolkit/colorpicker.h"
#include "platform/toolkit/rotbevel.h"

constexpr UINT kTickerFieldTemplate = 213;
// At most this many fields are shown, at least one.
constexpr int kTickerMaxFields = 4;

class CQNTickerFieldDlg : public CDialog {
 public:
  CQNTickerFieldDlg(TickerFormat* format, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // "->", "<-", "↑", "↓" and the arrow buttons' states.
  void OnAdd();
  void OnRemove();
  void OnUp();
  void OnDown();
  void UpdateArrows();
  CListBox& Available() { return available_; }
  CListBox& Selected() { return selected_; }

  DECLARE_MESSAGE_MAP()
  void OnSelectedChange() { UpdateArrows(); }
  void OnHelp();

 private:
  void Move(int from, int to);
  TickerFormat* format_;
  CListBox available_, selected_;
  cdxCRotBevelLine label_;
};

constexpr UINT kTickerFormatTemplate = 216, kTickerGeneralTemplate = 215, kTickerFontTemplate = 214,
               kTickerColorTemplate = 212;

// A page of the ticker quote settings sheet: Apply copies its edits into
// the format, CancelEdit drops them. Enter and Escape do not end a page.
class CQNTickerFormatPage : public CDialog {
 public:
  CQNTickerFormatPage(UINT templateId, TickerFormat* format, CWnd* parent)
      : CDialog(templateId, parent), format_(format) {}
  virtual void Apply() = 0;
  virtual void CancelEdit() = 0;
  void OnOK() override {}
  void OnCancel() override {}
  UINT TemplateId() const { return m_nTemplateId; }
  // The page's tab parameter: 0 General, 1 Font, 2 Colour.
  int Kind() const {
    return m_nTemplateId == kTickerGeneralTemplate ? 0 : m_nTemplateId == kTickerFontTemplate ? 1 : 2;
  }

 protected:
  TickerFormat* format_;
};

// Scroll speed (1 slow to 9 fast) and direction.
class CQNTickerGeneralPage : public CQNTickerFormatPage {
 public:
  CQNTickerGeneralPage(TickerFormat* format, CWnd* parent)
      : CQNTickerFormatPage(kTickerGeneralTemplate, format, parent) {}
  BOOL OnInitDialog() override;
  void Apply() override;
  void CancelEdit() override {}
  CSliderCtrl& Slider() { return slider_; }

 private:
  CSliderCtrl slider_;
  cdxCRotBevelLine label_;
  int position_ = 0;
  int direction_ = -1;  // 0 leftward, 1 rightward
};

// The colours of slots 0, 2, 3, 4 and 5, edited in a working copy.
class CQNTickerColorPage : public CQNTickerFormatPage {
 public:
  CQNTickerColorPage(TickerFormat* format, CWnd* parent);
  BOOL OnInitDialog() override;
  void Apply() override;
  void CancelEdit() override {}
  CListBox& Slots() { return slots_; }
  CXTColorPicker& Picker() { return picker_; }
  const std::map<int32_t, COLORREF>& Working() const { return working_; }

  DECLARE_MESSAGE_MAP()
  void OnSlotChange();
  void OnColorChosen();

 private:
  void ShowSlot(int slot);
  std::map<int32_t, COLORREF> working_;
  CListBox slots_;
  CXTColorPicker picker_;
};

// The sheet: a tab control with the General, Font and Colour pages; OK
// applies every page in that order.
class CQNTickerFormatDlg : public CDialog {
 public:
  CQNTickerFormatDlg(TickerFormat* format, CWnd* parent);
  ~CQNTickerFormatDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL DestroyWindow() override;
  CTabCtrl& Tabs() { return tabs_; }
  const std::vector<CQNTickerFormatPage*>& Pages() const { return pages_; }
  // Shows the page of the current tab.
  void ShowCurrentPage();

  DECLARE_MESSAGE_MAP()
  void OnSize(UINT type, int cx, int cy);
  void OnTabChange(NMHDR*, LRESULT* result);
  void OnHelp();

 private:
  void LayoutPages();
  TickerFormat* format_;
  CTabCtrl tabs_;
  std::vector<CQNTickerFormatPage*> pages_;
  BOOL created_ = FALSE;
};

// The fonts of slots 0 and 3: face, style, size and effects, edited in a
// working copy of the format's fonts.
class CQNTickerFontPage : public CQNTickerFormatPage {
 public:
  static constexpr int kFontTypeMask = 0x40000004;
  static constexpr DWORD kItalicBit = 0x10000000;
  // The font enumeration the page uses (tests put a table of faces in
  // place of the system's); an empty function restores the system's.
  using Enumerator = std::function<int(const LOGFONT* match, FONTENUMPROCA proc, LPARAM param)>;
  static void SetEnumerator(Enumerator enumerator);

  CQNTickerFontPage(TickerFormat* format, CWnd* parent);
  BOOL OnInitDialog() override;
  void Apply() override;
  void CancelEdit() override {}

  CListBox& Slots() { return slots_; }
  CImageComboBox& Faces() { return faces_; }
  CComboBox& Styles() { return styles_; }
  int StyleItemHeight(int index) const;
  CComboBox& Sizes() { return sizes_; }
  const LOGFONT& Edited() const { return edited_; }
  int CurrentSlot() const { return current_; }
  const std::map<int32_t, LOGFONTA>& Working() const { return working_; }
  bool ChildrenAttached() const { return attached_; }

  DECLARE_MESSAGE_MAP()
  void OnFaceChange();
  void OnFaceEdit();
  void OnStyleChange() { StyleBack(); }
  void OnStyleEdit();
  void OnSizeChange() { SizeBack(); }
  void OnSizeEdit();
  void OnStrikeOut();
  void OnUnderline();
  void OnSlotChange();

 private:
  static int Enumerated(const ENUMLOGFONTEXA* font, const NEWTEXTMETRICEXA* metrics, DWORD type, LPARAM param);
  int Enumerate(const char* face, int mode);
  int Dpi();
  void LoadSlot(int slot);
  void FillFaces();
  void FillStyles();
  void FillSizes();
  void FaceToControl();
  void FaceBack();
  void SizeToControl();
  void SizeBack();
  void StyleToControl();
  void StyleBack();
  void EffectsToControls();
  void ReadBack();
  static int FindExact(CComboBox& combo, const CString& text);
  std::map<int32_t, LOGFONTA> working_;
  int current_ = -1;
  LOGFONT edited_{};
  int mode_ = 0;  // 0 faces, 1 sizes, 2 styles
  BYTE charSet_;
  bool attached_ = false;
  CListBox slots_;
  CImageComboBox faces_;
  CStoredFontFace storedFace_;  // of the slot loaded
  CComboBox styles_, sizes_;
};
