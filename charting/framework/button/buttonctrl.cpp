// The shaded button control, its module's registration and its factory.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QNButtonCtrl.h"
#include "buttonparts.h"
#include "platform/mfc/app.h"
#include "platform/mfc/styles.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "platform/window.h"

IMPLEMENT_DYNAMIC(CQNButtonCtrl, COleControl)

const CLSID CLSID_QNButtonCtrl{0x490A2CE9, 0x7CD6, 0x4367, {0xAF, 0xE8, 0x4A, 0xA0, 0x6A, 0xC6, 0x57, 0xE6}};
const CLSID CLSID_QNButtonPropPage{0x098D731E, 0x85D3, 0x4DE1, {0x97, 0xAF, 0x82, 0x52, 0xBB, 0xBF, 0x8C, 0x64}};
const GUID LIBID_QNButtonLib{0xAE2A0954, 0x27E2, 0x4E37, {0x84, 0xD2, 0xE1, 0x82, 0xCE, 0xD6, 0xA3, 0x4B}};

namespace {

constexpr UINT kOdsDefault = 0x20;
constexpr DWORD kFormatVersion = 0x10000;
// Notification codes, compared in OnChildNotify with the high word of WM_COMMAND's wParam.
constexpr UINT kBnClicked = 0, kBnKillFocus = 7;

VARIANT LongValue(LONG v) {
  VARIANT r;
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}

LONG ArgLong(const VARIANT& v) {
  // Starts at zero so that an argument left unconverted reads as 0.
  LONG value = 0;
  VariantToLong(v, &value);
  return value;
}

}  // namespace

// Turns an alignment code into DrawText flags: 1 gives 0x24 (left), 2 gives 0x26 (right), and any
// other code, 0 included, gives 0x25 (centred). alignType_ holds such flags, not the code.
LONG QNButtonAlignFlags(LONG code) {
  const LONG single = DT_VCENTER | DT_SINGLELINE;
  return code == 1 ? (DT_LEFT | single) : code == 2 ? (DT_RIGHT | single) : (DT_CENTER | single);
}

// Sets the system colours and registers the properties and methods by dispatch id. The registered
// lambdas capture this, so they are valid only as long as the control. The initial alignType_ of 1
// is the flag DT_CENTER, not the code 1 for left.
CQNButtonCtrl::CQNButtonCtrl()
    : textColour_(GetSysColor(COLOR_BTNTEXT)),
      backgroundColour_(GetSysColor(COLOR_BTNFACE)),
      overBack_(GetSysColor(COLOR_BTNFACE)),
      overText_(GetSysColor(COLOR_BTNTEXT)) {
  // Stored before the window exists; 0x24 is added at creation.
  alignType_ = 1;
  SetPropPages({CLSID_QNButtonPropPage, CLSID_CFontPropPage, CLSID_CColorPropPage});
  // Wraps a getter and setter pair as a long property. When the incoming value can't be converted,
  // the setter isn't called, the property keeps its value and the caller receives the error code.
  auto longProperty = [this](DISPID id, const char* name, std::function<LONG()> get, std::function<void(LONG)> put) {
    DispProperty(
        id, name, [get] { return LongValue(get()); },
        [put](const VARIANT& v) {
          LONG value;
          const HRESULT hr = VariantToLong(v, &value);
          if (SUCCEEDED(hr)) put(value);
          return hr;
        });
  };
  // Writing takes a code while reading returns the stored flags: after writing 2 the property
  // reads 0x26.
  longProperty(dispidAlignType, "AlignType", [this] { return alignType_; }, [this](LONG v) { AlignType(v); });
  longProperty(dispidIAlignType, "IAlignType", [this] { return iAlignType_; }, [this](LONG v) { IAlignType(v); });
  longProperty(dispidShadeType, "ShadeType", [this] { return shadeType_; }, [this](LONG v) { ShadeType(v); });
  longProperty(dispidFlat, "Flat", [this] { return LONG(flat_); }, [this](LONG v) { Flat(v != 0); });

  // Adapts a callable to a dispatch method. A caller that wants no return value may pass a null
  // result, so it is tested before the write.
  auto method = [this](DISPID id, const char* name, UINT args, std::function<VARIANT(DISPPARAMS*)> call) {
    DispMethod(id, name, args, [call](DISPPARAMS* p, VARIANT* result) {
      VARIANT r = call(p);
      if (result) *result = r;
      return S_OK;
    });
  };
  method(dispidSetShade, "SetShade", 5, [this](DISPPARAMS* p) {
    SetShade(ArgLong(Arg(p, 0)), ArgLong(Arg(p, 1)), ArgLong(Arg(p, 2)), ArgLong(Arg(p, 3)), ArgLong(Arg(p, 4)));
    return VARIANT();
  });
  method(dispidSetToolTipText, "SetToolTipText", 2, [this](DISPPARAMS* p) {
    // An argument that isn't a BSTR is passed on as null instead of reading the wrong member of
    // the VARIANT union. The texts are kept in Shift-JIS and converted again for the Qt tooltip.
    SetToolTipText(CString(SjisFromBSTR(Arg(p, 0).vt == VT_BSTR ? Arg(p, 0).bstrVal : nullptr)),
                   CString(SjisFromBSTR(Arg(p, 1).vt == VT_BSTR ? Arg(p, 1).bstrVal : nullptr)));
    return VARIANT();
  });
  method(dispidSetTextColor, "SetTextColor", 1,
         [this](DISPPARAMS* p) { return LongValue(static_cast<LONG>(SetTextColor(OLE_COLOR(ArgLong(Arg(p, 0)))))); });
  method(dispidSetTextAlign, "SetTextAlign", 1, [this](DISPPARAMS* p) {
    SetTextAlign(ArgLong(Arg(p, 0)));
    return VARIANT();
  });
  method(dispidSetIcon, "SetIcon", 4, [this](DISPPARAMS* p) {
    SetIcon(reinterpret_cast<HICON>(VariantToHandle(Arg(p, 0))), ArgLong(Arg(p, 1)),
            reinterpret_cast<HICON>(VariantToHandle(Arg(p, 2))), reinterpret_cast<HICON>(VariantToHandle(Arg(p, 3))));
    return VARIANT();
  });
  method(dispidSetIconToID, "SetIconToID", 5, [this](DISPPARAMS* p) {
    SetIconToID(VariantToHandle(Arg(p, 0)), ArgLong(Arg(p, 1)), ArgLong(Arg(p, 2)), ArgLong(Arg(p, 3)),
                ArgLong(Arg(p, 4)));
    return VARIANT();
  });
  method(dispidSetFlat, "SetFlat", 1, [this](DISPPARAMS* p) {
    SetFlat(ArgLong(Arg(p, 0)));
    return VARIANT();
  });
  method(DISPID_REFRESH, "Refresh", 0, [this](DISPPARAMS*) {
    Refresh();
    return VARIANT();
  });
  // The five arguments the type library declares; the strike-out flag is
  // not among them.
  method(dispidSetFont, "SetFont", 5, [this](DISPPARAMS* p) {
    const std::string name = SjisFromBSTR(Arg(p, 0).vt == VT_BSTR ? Arg(p, 0).bstrVal : nullptr);
    return LongValue(SetFont(name.c_str(), ArgLong(Arg(p, 1)), ArgLong(Arg(p, 2)), ArgLong(Arg(p, 3)),
                             ArgLong(Arg(p, 4))));
  });
  method(dispidSetStyle, "SetStyle", 4, [this](DISPPARAMS* p) {
    SetStyle(ArgLong(Arg(p, 0)), ArgLong(Arg(p, 1)), ArgLong(Arg(p, 2)), ArgLong(Arg(p, 3)));
    return VARIANT();
  });
  method(dispidGetCheck, "GetCheck", 0, [this](DISPPARAMS*) { return LongValue(GetCheck()); });
  method(dispidGetState, "GetState", 0, [this](DISPPARAMS*) { return LongValue(GetState()); });
  method(dispidSetCheck, "SetCheck", 1, [this](DISPPARAMS* p) {
    SetCheck(ArgLong(Arg(p, 0)));
    return VARIANT();
  });
  method(dispidSetOverRoll, "SetOverRoll", 3, [this](DISPPARAMS* p) {
    SetOverRoll(OLE_COLOR(ArgLong(Arg(p, 0))), OLE_COLOR(ArgLong(Arg(p, 1))), ArgLong(Arg(p, 2)) != 0);
    return VARIANT();
  });
}

CQNButtonCtrl::~CQNButtonCtrl() { DestroyIcons(); }

void CQNButtonCtrl::DestroyIcons() {
  // SetIcon fills an omitted down or highlight icon with icon_ itself. Comparing with icon_ first
  // keeps that shared handle from being destroyed twice.
  if (iconDown_ && iconDown_ != icon_) DestroyIcon(iconDown_);
  if (iconHighlight_ && iconHighlight_ != icon_) DestroyIcon(iconHighlight_);
  if (icon_) DestroyIcon(icon_);
  icon_ = iconDown_ = iconHighlight_ = nullptr;
}

// Takes over the handles: they are destroyed at the next SetIcon or with the control, so the
// caller must not destroy them. A null icon clears the picture and empties its box.
void CQNButtonCtrl::SetIcon(HICON icon, LONG align, HICON down, HICON highlight) {
  DestroyIcons();
  icon_ = icon;
  if (!icon_) {
    iconBox_.SetRectEmpty();
    return;
  }
  ICONINFO info{};
  GetIconInfo(icon_, &info);
  // The hotspot of an icon is its centre, so twice its coordinates gives the size: 16,16 means 32
  // by 32.
  const int xh = static_cast<int>(info.xHotspot), yh = static_cast<int>(info.yHotspot);
  const CSize size = Size();
  const int W = size.cx, H = size.cy, m = shade_.focusMargin;
  int x = 0, y = 0;
  // With a 100 by 40 window, a margin of 4 and a 32 by 32 icon, placement 1 puts the corner at 4,4
  // and placement 2 at 64,4. Any other value gives 34,0, since 20 - 32 + 5 is negative and is
  // raised to 0. The box is worked out from the window size at the time of the call.
  if (align == 1) {
    iAlignType_ = 1;
    x = m;
    y = std::max(0, H / 2 - yh);
  } else if (align == 2) {
    iAlignType_ = 2;
    x = W - 2 * xh - m;
    y = std::max(0, H / 2 - yh);
  } else {
    iAlignType_ = 0;
    x = std::max(0, W / 2 - xh);
    y = std::max(0, H / 2 - 2 * yh + 5);
  }
  iconBox_.SetRect(x, y, x + 2 * xh, y + 2 * yh);
  iconDown_ = down ? down : icon_;
  iconHighlight_ = highlight ? highlight : icon_;
}

void CQNButtonCtrl::SetIconToID(OLE_HANDLE module, LONG icon, LONG align, LONG down, LONG highlight) {
  // The handle's value is taken as the address of the module's name, which is the key for the
  // resource lookup.
  const auto* name = reinterpret_cast<const char*>(module);
  auto load = [name](LONG id) -> HICON {
    // No module name, an id of 0 or a resource that isn't found all give a null icon. For the down
    // and highlight icons SetIcon then falls back to the main one.
    if (!name || id == 0) return nullptr;
    const platform::ResourceBytes bytes = platform::FindResource(name, "ICON", static_cast<int>(id));
    return bytes.empty() ? nullptr : platform::LoadIconFromBytes(bytes.data, bytes.size);
  };
  SetIcon(load(icon), align, load(down), load(highlight));
}

void CQNButtonCtrl::DrawIcon(CDC& dc, HICON icon, int dx, int dy, bool disabled) const {
  QImage image = platform::IconImage(icon);
  QPainter* painter = dc.Painter();
  if (image.isNull() || !painter) return;
  CRect box = iconBox_;
  // Above an empty caption the icon is centred in the window.
  if (iAlignType_ != 1 && iAlignType_ != 2 && GetText().IsEmpty()) {
    // Moves a copy of the box, so iconBox_ keeps its place for when a caption is set again. In a
    // window 40 high, a 32 high icon gets its top at 4.
    const int H = Size().cy;
    box.OffsetRect(0, (H - box.Height()) / 2 - box.top);
  }
  if (disabled) {
    // Drawn disabled: grey and faded.
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    // The greyscale conversion drops transparency, so alpha comes from the original image and is
    // halved: an opaque 255 becomes 127 and a transparent 0 stays 0.
    for (int y = 0; y < grey.height(); ++y)
      for (int x = 0; x < grey.width(); ++x) grey.setPixel(x, y, qRgba(qRed(grey.pixel(x, y)), qGreen(grey.pixel(x, y)),
                                                                        qBlue(grey.pixel(x, y)), qAlpha(image.pixel(x, y)) / 2));
    image = grey;
  }
  painter->drawImage(box.left + dx, box.top + dy, image);
}

void CQNButtonCtrl::Changed(DISPID id) {
  SetModifiedFlag();
  BoundPropertyChanged(id);
}

// ---- properties ----

void CQNButtonCtrl::AlignType(LONG code) {
  alignType_ = QNButtonAlignFlags(code);
  InvalidateControl();
  Changed(dispidAlignType);
}

void CQNButtonCtrl::IAlignType(LONG placement) {
  iAlignType_ = placement;
  Changed(dispidIAlignType);
}

void CQNButtonCtrl::ShadeType(LONG type) {
  // Choosing a type this way resets granularity and highlight to 10 and the colouring to 0. Call
  // SetShade afterwards if other values are wanted.
  SetShade(type, 10, 10, 0, 0);
  InvalidateControl();
  Changed(dispidShadeType);
}

void CQNButtonCtrl::Flat(BOOL flat) {
  flat_ = flat ? TRUE : FALSE;
  InvalidateControl();
  Changed(dispidFlat);
}

void CQNButtonCtrl::OnBackColorChanged() {
  // Keeps the resolved colour, because an OLE_COLOR may name a system colour that can't be painted
  // with directly.
  backgroundColour_ = TranslateOleColor(GetBackColor());
  InvalidateControl();
}

void CQNButtonCtrl::OnForeColorChanged() {
  textColour_ = TranslateOleColor(GetForeColor());
  SetModifiedFlag();
}

void CQNButtonCtrl::OnFontChanged() {
  const FontDesc& f = GetFont();
  // Fractions of a point are dropped before scaling and again after it: 10 points give 13.5 and so
  // a height of 13.
  const int points = static_cast<int>(f.points);
  SetFont(f.name.c_str(), static_cast<LONG>(std::floor(points * 1.35)), f.bold ? FW_BOLD : FW_NORMAL, f.italic,
          f.underline, f.strikethrough);
  // The base class is told last, when font_ already holds the new font.
  COleControl::OnFontChanged();
}

// ---- methods ----

CSize CQNButtonCtrl::Size() const {
  // Before the window exists the size is 0 by 0, so callers may ask at any time.
  if (!m_hWnd || !::IsWindow(m_hWnd)) return CSize(0, 0);
  CRect rect;
  GetWindowRect(&rect);
  return CSize(rect.Width(), rect.Height());
}

void CQNButtonCtrl::SetShade(LONG shadeId, LONG granularity, LONG highlight, LONG coloring, LONG colour) {
  shadeType_ = shadeId;
  const CSize size = Size();
  // Before creation this passes a size of 0 by 0. WM_SIZE calls SetShade again with the parameters
  // kept in shade_, which fits the shading to the real window.
  shade_.SetShade(shadeId, granularity, highlight, coloring, static_cast<COLORREF>(colour), size.cx, size.cy);
}

void CQNButtonCtrl::ShowToolTip() {
  // The down text is shown only while the button is checked and the text isn't empty. Call this
  // after checked_ changes, or the tooltip keeps describing the earlier state.
  toolTip_ = checked_ && !downText_.IsEmpty() ? downText_ : upText_;
  if (m_hWnd && ::IsWindow(m_hWnd))
    if (QWidget* widget = GetWidget()) widget->setToolTip(platform::FromSjis(toolTip_.str()));
}

void CQNButtonCtrl::SetToolTipText(const CString& up, const CString& down) {
  upText_ = up;
  downText_ = down;
  ShowToolTip();
}

OLE_COLOR CQNButtonCtrl::SetTextColor(OLE_COLOR colour) {
  const OLE_COLOR previous = textColour_;
  // Doesn't repaint, so a caller that wants the colour visible at once follows it with Refresh.
  textColour_ = TranslateOleColor(colour);
  return previous;
}

void CQNButtonCtrl::SetTextAlign(LONG align) { alignType_ = QNButtonAlignFlags(align); }

void CQNButtonCtrl::Refresh() {
  if (m_hWnd && ::IsWindow(m_hWnd)) Invalidate(TRUE);
}

LONG CQNButtonCtrl::SetFont(const char* name, LONG size, LONG weight, LONG italic, LONG underline, LONG strikeOut) {
  if (!fontDesc_) fontDesc_ = std::make_unique<LOGFONT>();
  std::memset(fontDesc_.get(), 0, sizeof(LOGFONT));
  // Copies at most 31 bytes into the 32-byte face name. The last byte stays zero from the memset
  // and ends the string.
  std::strncpy(fontDesc_->lfFaceName, name ? name : "", 31);
  fontDesc_->lfHeight = size;
  fontDesc_->lfWeight = weight;
  fontDesc_->lfItalic = italic ? 1 : 0;
  fontDesc_->lfUnderline = underline ? 1 : 0;
  fontDesc_->lfStrikeOut = strikeOut ? 1 : 0;
  // Releases the previous font first, so that font_ is free to take the new handle.
  font_.DeleteObject();
  return font_.CreateFontIndirect(fontDesc_.get()) ? TRUE : FALSE;
}

void CQNButtonCtrl::SetStyle(LONG style, LONG flat, LONG pushLike, LONG redraw) {
  // Style 1 makes a check box (kind 2) and style 2 a radio button (kind 4). Any other value makes
  // a push button, which overrides the pushLike argument and clears the check. A button that isn't
  // push-like loses its border.
  pushLike_ = pushLike ? 1 : 0;
  flat_ = flat ? TRUE : FALSE;
  if (style == 1) {
    kind_ = 2;
  } else if (style == 2) {
    kind_ = 4;
  } else {
    kind_ = 0;
    pushLike_ = 1;
    checked_ = 0;
  }
  if (!pushLike_) border_ = FALSE;
  if (redraw) InvalidateControl();
}

void CQNButtonCtrl::SetCheck(LONG check) {
  checked_ = check ? 1 : 0;
  // A plain push button has no checked state, so the value is put back to 0 before the message box
  // appears and can't be drawn as checked behind it.
  if (kind_ == 0) {
    checked_ = 0;
    AfxMessageBox("SetCheck:Must be a Check or Radio button to use this function", MB_OK);
  } else if (kind_ == 4 && check && m_hWnd && ::IsWindow(m_hWnd)) {
    // The other buttons of the dialog group uncheck themselves.
    QNForOthersOfGroup(this, [](CWnd* other) { other->SendMessage(WM_QNBUTTON_UNCHECK); });
  }
  // Runs once checked_ has its final value, because the choice of text depends on it.
  ShowToolTip();
  InvalidateControl();
}

void CQNButtonCtrl::SetOverRoll(OLE_COLOR back, OLE_COLOR fore, BOOL overRoll) {
  overRoll_ = overRoll ? TRUE : FALSE;
  // A colour of 0 means the button's own colour, not black. It is copied here, so a later change
  // of the text or face colour doesn't reach the roll-over colours until the next call.
  overText_ = fore ? TranslateOleColor(fore) : textColour_;
  overBack_ = back ? TranslateOleColor(back) : backgroundColour_;
  InvalidateControl();
}

// ---- persistence ----

void CQNButtonCtrl::DoPropExchange(CPropExchange* px) {
  DWORD version = kFormatVersion;
  // The version is exchanged first, then the base class, then this control's values. The same
  // sequence serves loading and saving, and the last argument of each PX call is the value used
  // when nothing was stored.
  px->ExchangeVersion(version, kFormatVersion);
  COleControl::DoPropExchange(px);
  PX_Bool(px, "Flat", flat_, FALSE);
  PX_Long(px, "AlignType", alignType_, 1);
  PX_Long(px, "ShadeType", shadeType_, 0);
  // The keys are the other way round: "BACKCOLOR" keeps the caption's
  // colour and "FORECOLOR" the face's.
  PX_Color(px, "BACKCOLOR", textColour_, GetSysColor(COLOR_BTNTEXT));
  PX_Color(px, "FORECOLOR", backgroundColour_, GetSysColor(COLOR_BTNFACE));
}

// ---- window ----

BOOL CQNButtonCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = "BUTTON";
  // Adds the vertical centring and single-line flags: 1 becomes 0x25, while flags that already
  // hold them, such as 0x26, don't change.
  alignType_ |= DT_VCENTER | DT_SINGLELINE;
  const DWORD style = static_cast<DWORD>(cs.style);
  // The kind is read from the requested style before the type bits are replaced by BS_OWNERDRAW
  // below; afterwards a check box and a radio button could no longer be told apart.
  const QNButtonKind made = QNButtonKindOf(style);
  kind_ = made.kind;
  pushLike_ = made.pushLike;
  if (!pushLike_) border_ = FALSE;
  // Owner drawn, with focus notifications.
  cs.style = static_cast<LONG>((style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW | BS_NOTIFY);
  return COleControl::PreCreateWindow(cs);
}

BOOL CQNButtonCtrl::CursorOver(LPARAM lParam) const {
  // Coordinates are signed, since a captured mouse can be left of or above the window. A low word
  // of 0xFFFB has to read as -5, not 65531. PtInRect leaves out the right and bottom edges.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  CRect client;
  GetClientRect(&client);
  return client.PtInRect(CPoint(x, y));
}

LRESULT CQNButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Reports the background as erased, because DrawItem covers the whole area; erasing first
      // would make it flicker.
      return TRUE;
    case WM_SIZE: {
      // The base class handles the new size first, then the shading is rebuilt for it with the
      // parameters already in use.
      const LRESULT r = COleControl::WindowProc(message, wParam, lParam);
      SetShade(shadeType_, shade_.granularity, shade_.highlight, shade_.coloring, static_cast<LONG>(shade_.shadeColour));
      return r;
    }
    case WM_MOUSEMOVE:
      // While the button is held, it pops up when the cursor leaves it and goes down again when
      // the cursor returns. The state is compared first, so moves that change nothing cause no
      // repaint.
      if (held_ && CWnd::GetCapture() == this) {
        const BOOL over = CursorOver(lParam);
        const BOOL pushed = (SendMessage(BM_GETSTATE) & BST_PUSHED) ? TRUE : FALSE;
        if (pushed != over) {
          SendMessage(BM_SETSTATE, static_cast<WPARAM>(over));
          InvalidateControl();
        }
      } else if (!hovering_) {
        // Set at the first move over the control and cleared by WM_MOUSELEAVE or a press, so
        // further moves don't repaint.
        hovering_ = 1;
        InvalidateControl();
      }
      break;
    case WM_LBUTTONDOWN: {
      hovering_ = 0;
      const LRESULT r = COleControl::WindowProc(message, wParam, lParam);
      held_ = 1;
      return r;
    }
    case WM_LBUTTONUP:
      // Counts only if the press began here and the release is over the button. A check box
      // toggles, while a radio button stays checked when clicked again. The state changes before
      // the base class sees the message, so GetCheck is already up to date during its handling.
      if ((kind_ == 2 || kind_ == 4) && CursorOver(lParam) && held_) SetCheck(kind_ == 2 ? !checked_ : TRUE);
      held_ = 0;
      break;
    case WM_LBUTTONDBLCLK:
      // Treats the second press of a double click as an ordinary one, so two quick clicks toggle a
      // check box twice.
      return SendMessage(WM_LBUTTONDOWN, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        if (kind_ == 2) SetCheck(!checked_);
        if (kind_ == 4) SetCheck(TRUE);
      }
      break;
    case WM_MOUSELEAVE:
      hovering_ = 0;
      InvalidateControl();
      return 0;
    case WM_QNBUTTON_UNCHECK:
      // Sent by SetCheck of another radio button in the group. A button that isn't checked skips
      // the repaint.
      if (checked_) {
        checked_ = 0;
        ShowToolTip();
        InvalidateControl();
      }
      return 0;
    case BM_SETCHECK:
      SetCheck(static_cast<LONG>(wParam));
      return 0;
    case BM_GETCHECK:
      return checked_;
    default:
      break;
  }
  return COleControl::WindowProc(message, wParam, lParam);
}

BOOL CQNButtonCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const UINT code = HIWORD(wParam);
    if (code == kBnClicked) FireEvent(DISPID_CLICK);
    // Focus was lost during a press, so the capture is released and the press ended. Otherwise
    // later mouse moves would still be treated as dragging.
    if (code == kBnKillFocus && CWnd::GetCapture() == this) {
      ::ReleaseCapture();
      held_ = 0;
    }
    if (result) *result = 0;
    return TRUE;
  }
  return COleControl::OnChildNotify(message, wParam, lParam, result);
}

// ---- drawing ----

void CQNButtonCtrl::DrawItem(DRAWITEMSTRUCT* dis) {
  // Without a device context there is nothing to draw on, and an empty rectangle is turned away
  // below before an image of that size is made.
  if (!dis || !dis->hDC) return;
  CDC* target = CDC::FromHandle(dis->hDC);
  CRect item(dis->rcItem);
  const int W = item.Width(), H = item.Height();
  if (W <= 0 || H <= 0) return;
  // Composed off screen, copied in one block.
  QImage image(W, H, QImage::Format_RGB32);
  CDC mem;
  mem.AttachImage(&image);
  mem.SetBkMode(TRANSPARENT);
  // Until SetFont has created a font, the stock GUI font is used. The previous font is kept so
  // that font_ can be deselected before the drawing context goes away.
  CGdiObject* oldFont = font_.m_hObject ? mem.SelectObject(&font_) : mem.SelectStockObject(DEFAULT_GUI_FONT);
  const int m = shade_.focusMargin;
  CRect rect(0, 0, W, H);
  CRect caption = rect;
  // With a width of 100 and a margin of 4 the caption runs from 6 to 94. A 32 wide icon on the
  // left moves its start to 38, and an icon above the text moves its top to the icon's bottom.
  caption.left += m + 2;
  caption.right -= m + 2;
  const CString text = GetText();
  const UINT state = dis->itemState;
  if (icon_) {
    if (iAlignType_ == 1) {
      caption.left += iconBox_.Width();
    } else if (iAlignType_ == 2) {
      caption.right -= iconBox_.Width();
    } else {
      caption.top += iconBox_.bottom;
      caption.bottom -= m + 1;
    }
  }

  if (state & ODS_DISABLED) {
    // A disabled button shows neither a pressed nor a hover look and takes this branch whatever
    // its check state. Its edge is drawn only with a border that isn't flat.
    QNDrawDisabled(mem, shade_, rect, caption, text, static_cast<UINT>(alignType_), border_ && !flat_);
    if (icon_) DrawIcon(mem, icon_, 0, 0, true);
  } else {
    // A checked button is drawn as pressed even when nobody is holding it.
    const bool pressed = (state & ODS_SELECTED) || checked_;
    if (pressed) {
      const int b = border_ ? 1 : 0;
      // The shading is shifted by one pixel when there is a border, in step with the sunken look.
      // Type 0 has no shading and gets a plain fill, in the roll-over colour if the button is flat
      // with roll-over on.
      if (shade_.down.IsValid() && shadeType_ != 0) shade_.down.Draw(mem, b, b);
      else mem.FillSolidRect(&rect, overRoll_ && flat_ ? overBack_ : backgroundColour_);
      if (iconDown_) DrawIcon(mem, iconDown_, pushLike_ ? 1 : 0, pushLike_ ? 1 : 0, false);
      if (pushLike_) caption.OffsetRect(1, 1);
      if (border_) {
        if (flat_) mem.Draw3dRect(&rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        else mem.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT);
      }
    } else {
      if (shade_.normal.IsValid()) {
        (hovering_ && shade_.over.IsValid() ? shade_.over : shade_.normal).Draw(mem, 0, 0);
        // Type 0 is the plain look, so the face colour covers the shade image even if one exists.
        if (shadeType_ == 0) mem.FillSolidRect(&rect, backgroundColour_);
      } else {
        mem.FillSolidRect(&rect, backgroundColour_);
      }
      if (icon_) DrawIcon(mem, hovering_ && iconHighlight_ ? iconHighlight_ : icon_, 0, 0, false);
      // A flat button shows its edge only while the cursor is over it.
      if (border_ && (hovering_ || !flat_)) {
        if (state & kOdsDefault) {
          mem.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT);
          // The default button gets a sunken outer edge and a raised one a pixel further in. The
          // rectangle stays smaller, so the focus lines below follow the inner edge.
          rect.DeflateRect(1, 1);
          mem.DrawEdge(&rect, EDGE_RAISED, BF_RECT);
        } else if (!flat_ || shadeType_ != 0) {
          mem.DrawEdge(&rect, EDGE_RAISED, BF_RECT);
        } else {
          if (overRoll_) {
            // This fill covers the icon drawn above, so the highlight icon has to be drawn again
            // on top of it.
            mem.FillSolidRect(&rect, overBack_);
            if (iconHighlight_) DrawIcon(mem, iconHighlight_, 0, 0, false);
          }
          mem.Draw3dRect(&rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
      }
    }
    if ((state & ODS_FOCUS) && m > 0) QNDrawFocusLines(mem, shade_, rect);
    // The roll-over text colour applies to a hovered flat button without shading and to a pressed
    // or checked one, in both cases only with roll-over on.
    const bool overColour = (hovering_ && flat_ && shadeType_ == 0 && overRoll_) || (pressed && overRoll_);
    mem.SetTextColor(overColour ? overText_ : textColour_);
    mem.DrawText(text, &caption, static_cast<UINT>(alignType_));
  }
  mem.SelectObject(oldFont);
  // The context lets go of the image before it is copied to the target.
  mem.AttachImage(nullptr);
  if (QPainter* painter = target->Painter()) painter->drawImage(item.left, item.top, image);
}

// ---- the module ----

namespace {

// Created during static initialisation, so DllGetClassObject can find the class by its id and the
// registration functions can process it.
COleObjectFactory g_controlFactory(CLSID_QNButtonCtrl, "QNButton.QNButtonCtrl.1", "QNButton Control", kQNButtonModule,
                                   [] { return static_cast<IDispatch*>(new CQNButtonCtrl); });

}  // namespace

HRESULT DllRegisterServer() {
  // The type library is registered before the classes, and the return code tells which step
  // failed. If the second step fails, the type library remains registered.
  if (FAILED(RegisterTypeLib(LIBID_QNButtonLib, 1, 0, "QNButton ActiveX Control module", kQNButtonModule)))
    return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(kQNButtonModule, TRUE)) return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT DllUnregisterServer() {
  // A failure here returns at once and leaves the class entries in the registry.
  if (FAILED(UnRegisterTypeLib(LIBID_QNButtonLib, 1, 0))) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(kQNButtonModule, FALSE)) return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The output pointer has been cleared by now, so an unknown class id returns its error with a
  // null object.
  COleObjectFactory* factory = COleObjectFactory::Find(clsid);
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->QueryInterface(iid, object);
}

// Refuses unloading at all times, which keeps the static factory and the code of live controls in
// memory.
HRESULT DllCanUnloadNow() { return S_FALSE; }
