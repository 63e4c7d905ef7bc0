#pragma once
// The shaded button control: a push, check or radio button that draws its
// pre-rendered face, caption and focus lines itself, raises while the
// cursor is over it when flat, and keeps its settings as stored properties.
#include <memory>
#include <string>

#include "QNPaletteDib.h"
#include "platform/com/olectl.h"
#include "platform/icon.h"
#include "platform/mfc/controls.h"

// The module and its classes in the factory table.
inline constexpr const char* kQNButtonModule = "QNButton.OCX";
extern const CLSID CLSID_QNButtonCtrl;      // {490A2CE9-7CD6-4367-AFE8-4AA06AC657E6}
extern const CLSID CLSID_QNButtonPropPage;  // {098D731E-85D3-4DE1-97AF-8252BBBF8C64}
extern const GUID LIBID_QNButtonLib;        // {AE2A0954-27E2-4E37-84D2-E182CED6A34B}
// The group-uncheck message a radio button sends the others of its group.
constexpr UINT WM_QNBUTTON_UNCHECK = 0x0400 + 256;
// Dispatch ids of the control's own properties and methods.
enum QNButtonDispid : DISPID {
  dispidAlignType = 1, dispidIAlignType, dispidShadeType, dispidFlat, dispidSetShade, dispidSetToolTipText,
  dispidSetTextColor, dispidSetTextAlign, dispidSetIcon, dispidSetFlat, dispidSetFont, dispidSetStyle,
  dispidGetCheck, dispidGetState, dispidSetCheck, dispidSetIconToID, dispidSetOverRoll,
};

class CQNButtonCtrl : public COleControl {
  DECLARE_DYNAMIC(CQNButtonCtrl)

 public:
  CQNButtonCtrl();
  ~CQNButtonCtrl() override;

  // ---- properties ----
  LONG AlignType() const { return alignType_; }
  void AlignType(LONG code);  // 1 left, 2 right, else centred
  LONG IAlignType() const { return iAlignType_; }
  void IAlignType(LONG placement);
  LONG ShadeType() const { return shadeType_; }
  void ShadeType(LONG type);
  BOOL Flat() const { return flat_; }
  void Flat(BOOL flat);

  // ---- methods ----
  void SetShade(LONG shadeId, LONG granularity, LONG highlight, LONG coloring, LONG colour);
  void SetToolTipText(const CString& up, const CString& down);
  OLE_COLOR SetTextColor(OLE_COLOR colour);
  void SetTextAlign(LONG align);
  void SetFlat(LONG flat) { flat_ = flat ? TRUE : FALSE; }
  void Refresh();
  LONG SetFont(const char* name, LONG size, LONG weight, LONG italic, LONG underline, LONG strikeOut = 0);
  void SetStyle(LONG style, LONG flat, LONG pushLike, LONG redraw);
  LONG GetCheck() const { return checked_; }
  LONG GetState() const { return held_; }
  void SetCheck(LONG check);
  void SetOverRoll(OLE_COLOR back, OLE_COLOR fore, BOOL overRoll);
  // Takes the icons (down and highlight default to the main one) and
  // places them: 1 left of the caption, 2 right of it, else above it. A
  // null icon removes them all.
  void SetIcon(HICON icon, LONG align, HICON down, HICON highlight);
  // The icons of the ids ("ICON" resources; 0 none) of the module, whose
  // name the handle points to.
  void SetIconToID(OLE_HANDLE module, LONG icon, LONG align, LONG down, LONG highlight);

  // ---- what tests and the page read ----
  int Kind() const { return kind_; }  // 0 push, 2 check box, 4 radio button
  BOOL PushLike() const { return pushLike_; }
  BOOL Border() const { return border_; }
  BOOL Hovering() const { return hovering_; }
  const CString& ToolTipText() const { return toolTip_; }
  const QNButtonShade& Shade() const { return shade_; }
  HICON Icon() const { return icon_; }
  HICON DownIcon() const { return iconDown_; }
  HICON HighlightIcon() const { return iconHighlight_; }
  const CRect& IconBox() const { return iconBox_; }
  COLORREF TextColour() const { return textColour_; }
  COLORREF BackgroundColour() const { return backgroundColour_; }
  // Draws the item as the owner-draw notification asks.
  void DrawItem(DRAWITEMSTRUCT* dis);

  void DoPropExchange(CPropExchange* px) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void OnBackColorChanged() override;
  void OnForeColorChanged() override;
  void OnFontChanged() override;

 private:
  void Changed(DISPID id);
  void DestroyIcons();
  void DrawIcon(CDC& dc, HICON icon, int dx, int dy, bool disabled) const;
  void ShowToolTip();
  BOOL CursorOver(LPARAM lParam) const;
  CSize Size() const;

  CFont font_;
  std::unique_ptr<LOGFONT> fontDesc_;
  CString upText_, downText_, toolTip_;
  BYTE checked_ = 0;
  BYTE pushLike_ = 0;
  int kind_ = 0;
  QNButtonShade shade_;
  BYTE hovering_ = 0;
  BYTE held_ = 0;
  COLORREF textColour_;
  COLORREF backgroundColour_;
  COLORREF overBack_;
  COLORREF overText_;
  BOOL border_ = TRUE;
  BOOL overRoll_ = FALSE;
  HICON icon_ = nullptr;
  HICON iconDown_ = nullptr;
  HICON iconHighlight_ = nullptr;
  CRect iconBox_{0, 0, 0, 0};
  LONG alignType_ = 37;
  LONG iAlignType_ = 1;
  LONG shadeType_ = 0;
  BOOL flat_ = FALSE;
};

// The text format flags of an alignment code: 1 left (36), 2 right (38),
// anything else centred (37).
LONG QNButtonAlignFlags(LONG code);

extern "C" {
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
HRESULT DllCanUnloadNow();
}
