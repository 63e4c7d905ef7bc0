#pragma once
// The interfaces of the engine objects that own a window: windowed
// controls (IUXWindow), gateways, the scopes of names and the export
// routes of a screen (IUXGateWay), frames (IUXFrameBase) and the dialog
// frame (IUXWndDialog), each in its fixed order with its dispatch ids.
#include "zb_eng/IUXControl.h"

struct IUXDockBar;

inline constexpr IID IID_IUXWindow = ux::MakeGuid("{A1269126-0530-4FB1-B534-3EEEC038F560}");
inline constexpr IID IID_IUXGateWay = ux::MakeGuid("{95CEBFC6-A4E4-4701-83F5-00610537791D}");
inline constexpr IID IID_IUXFrameBase = ux::MakeGuid("{3AF3F4AB-BBC8-4504-8DA5-D83C55859C8E}");
inline constexpr IID IID_IUXWndDialog = ux::MakeGuid("{C64AA71B-4AB0-44DF-8BC7-AAEBD034D099}");

namespace ux {
// A question any engine window answers: sent as WM_COPYDATA with this
// dwData by platform::SendCopyDataForReply, it is answered with a line
// (UTF-8, ending in '\n') for each shown control drawn in that window whose
// text does not fit the box its style gives it at the current font and
// skin, and the number of those lines as the result. The test programs
// that run the client from outside ask it of every screen they open.
inline constexpr ULONG_PTR kCutTextsQuery = 0x43555453;
// The other question: the bytes sent name a control in the window's scope,
// or else in the scope of a screen file it imports (the first in the
// order of the window's controls); the answer is its rectangle in the
// client coordinates of the window that draws it, "left top right bottom",
// and 1 (0 and no bytes for no such control). The tests click a control
// where its layout put it.
inline constexpr ULONG_PTR kControlRectQuery = 0x52454354;
}  // namespace ux

#define UX_TABLE_IUXWindow(M) \
  M(201, GET, AlphaBlend, (LONG* pVal)) \
  M(201, PUT, AlphaBlend, (LONG value)) \
  M(202, GET, DropShadow, (VARIANT_BOOL* pVal)) \
  M(202, PUT, DropShadow, (VARIANT_BOOL value)) \
  M(203, METHOD, CreateFrame, (LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight)) \
  M(204, METHOD, SetFrameMenu, (char* pszMnu))


UX_DUAL_INTERFACE(IUXWindow, IUXControl, UX_TABLE_IUXWindow);

inline constexpr IID IID_IUXCtlPopup = ux::MakeGuid("{7421F3CE-6588-4911-AE80-5FBA65060CCF}");

// The pop-up window (element "popup"), shown beside a control on demand;
// "popup" handlers show it beside their sender.
#define UX_TABLE_IUXCtlPopup(M)                        \
  M(301, GET, AlignPos, (LONG* pVal))                  \
  M(301, PUT, AlignPos, (LONG value))                  \
  M(303, METHOD, ShowPopup, (IUXControl* ppar, RECT* prc)) \
  M(304, METHOD, HidePopup, ())                        \
  M(305, METHOD, HideChildPopup, ())

UX_DUAL_INTERFACE(IUXCtlPopup, IUXWindow, UX_TABLE_IUXCtlPopup);

#define UX_TABLE_IUXGateWay(M) \
  M(300, GET, Import, (BSTR* pVal)) \
  M(300, PUT, Import, (BSTR value)) \
  M(301, GET, Virtual, (LONG* pVal)) \
  M(301, PUT, Virtual, (LONG value)) \
  M(302, GET, FilePath, (BSTR* pVal)) \
  M(302, PUT, FilePath, (BSTR value)) \
  M(303, GET, MsgGroup, (BSTR* pVal)) \
  M(303, PUT, MsgGroup, (BSTR value)) \
  M(321, METHOD, RegistChildGate, (IUXGateWay* punk)) \
  M(322, METHOD, RemoveChildGate, (IUXGateWay* punk)) \
  M(323, METHOD, UpdateExportData, (IUXControl* pctl)) \
  M(325, METHOD, SendExportMsg, (LONG nflag, void* pmsg, IUXGateWay* psender)) \
  M(356, METHOD, RegistUICtrl, (IUXControl* pObj, LONG* pnidx)) \
  M(327, METHOD, RemoveUICtrl, (IUXControl* pObj)) \
  M(328, METHOD, UpdateUICtrl, (LONG nflag, IUXControl* pObj)) \
  M(329, METHOD, QueryFocus, (LONG nstart)) \
  M(330, METHOD, MakeDragData, (void* pmsg)) \
  M(331, METHOD, GetParentGate, (IUXGateWay** pgate)) \
  M(332, METHOD, SendDropMsg, (void* pVoid, IUXGateWay* pdrag, IUXControl* pfrm, IUXControl* pto)) \
  M(333, METHOD, RegistAnimateCtrl, (IUXControl* pctl)) \
  M(334, METHOD, RemoveAnimateCtrl, (IUXControl* pctl)) \
  M(335, METHOD, GetChildCtrl, (BSTR bsName, IUnknown** ppctl))


UX_DUAL_INTERFACE(IUXGateWay, IUXWindow, UX_TABLE_IUXGateWay);

#define UX_TABLE_IUXFrameBase(M) \
  M(501, GET, MaxWidth, (LONG* pVal)) \
  M(501, PUT, MaxWidth, (LONG value)) \
  M(502, GET, MaxHeight, (LONG* pVal)) \
  M(502, PUT, MaxHeight, (LONG value)) \
  M(503, GET, MinWidth, (LONG* pVal)) \
  M(503, PUT, MinWidth, (LONG value)) \
  M(504, GET, MinHeight, (LONG* pVal)) \
  M(504, PUT, MinHeight, (LONG value)) \
  M(551, METHOD, SetDockBar, (LONG hParent, IUXDockBar* pbar)) \
  M(552, METHOD, GetDockBar, (IUXDockBar** pbar)) \
  M(553, METHOD, QueryGroupSave, (VARIANT_BOOL* psave))


UX_DUAL_INTERFACE(IUXFrameBase, IUXGateWay, UX_TABLE_IUXFrameBase);

#define UX_TABLE_IUXWndDialog(M) \
  M(701, METHOD, DoModal, (LONG* nRtn)) \
  M(702, METHOD, IsModal, (LONG* bRtn)) \
  M(703, METHOD, EndDialogEx, (LONG nId))


UX_DUAL_INTERFACE(IUXWndDialog, IUXFrameBase, UX_TABLE_IUXWndDialog);

inline constexpr IID IID_IUXWndFrm = ux::MakeGuid("{7803FE0D-CA59-4477-B268-91D948A81C25}");
inline constexpr IID IID_IUXWndMFrm = ux::MakeGuid("{22D3970A-5AFA-4D31-A38E-CCCCA2C61BC8}");
inline constexpr IID IID_IUXWndMClient = ux::MakeGuid("{6778A6C7-32B4-44B2-9EDB-9FCB722C563F}");

// The MDI child frame ("frame" screens) and the main frame ("mdi"): frames
// that add no member; the MDI client element ("mdiclient"): a windowed
// control that adds none.
#define UX_TABLE_IUXNoMember(M)
UX_DUAL_INTERFACE(IUXWndFrm, IUXFrameBase, UX_TABLE_IUXNoMember);
UX_DUAL_INTERFACE(IUXWndMFrm, IUXFrameBase, UX_TABLE_IUXNoMember);
UX_DUAL_INTERFACE(IUXWndMClient, IUXWindow, UX_TABLE_IUXNoMember);

// The main frame's answer: its MDI client window (0 before WM_CREATE).
inline constexpr UINT UXM_GETMDICLIENT = 9144;
