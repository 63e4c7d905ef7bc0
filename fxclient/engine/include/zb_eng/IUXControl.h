#pragma once
// IUXControl: the base interface of every engine control, frame and data
// object a screen file creates, in its fixed function-table order with its
// dispatch identifiers. What each member does belongs to the control
// templates; handlers reach other controls of their screen by name through
// GetCtrl ("name" or "name[sub]").
#include "platform/win.h"
#include "zb_eng/UXDispatch.h"
#include "zb_eng/UXGdi.h"

class CComNode;
struct IUXGateWay;
struct IUXCtlScrollBar;

inline constexpr IID IID_IUXControl = ux::MakeGuid("{0F231B06-8AAE-49E7-BFE8-531A738092A1}");
// The events every engine object fires to its connected sinks, by DISPID
// with pointer-sized arguments, the sender first.
inline constexpr IID DIID__IUXControlEvents = ux::MakeGuid("{0485D181-A8DB-4516-A5B0-C6970B7F814E}");

#define UX_TABLE_IUXControl(M) \
  M(100, GET, Text, (BSTR* pVal)) \
  M(100, PUT, Text, (BSTR value)) \
  M(101, GET, Value, (BSTR* pVal)) \
  M(101, PUT, Value, (BSTR value)) \
  M(102, GET, Tooltip, (BSTR* pVal)) \
  M(102, PUT, Tooltip, (BSTR value)) \
  M(103, GET, GDI, (BSTR* pVal)) \
  M(103, PUT, GDI, (BSTR value)) \
  M(104, GET, Style, (LONG* pVal)) \
  M(104, PUT, Style, (LONG value)) \
  M(105, GET, OutFormat, (BSTR* pVal)) \
  M(105, PUT, OutFormat, (BSTR value)) \
  M(106, GET, DataSource, (BSTR* pVal)) \
  M(106, PUT, DataSource, (BSTR value)) \
  M(107, GET, DataIdx, (BSTR* pVal)) \
  M(107, PUT, DataIdx, (BSTR value)) \
  M(108, GET, UsrData, (void** pVal)) \
  M(108, PUT, UsrData, (void* value)) \
  M(109, GET, Param, (BSTR* pVal)) \
  M(109, PUT, Param, (BSTR value)) \
  M(110, GET, ExtraData, (BSTR* pVal)) \
  M(110, PUT, ExtraData, (BSTR value)) \
  M(111, GET, ImageObject, (void** pVal)) \
  M(111, PUT, ImageObject, (void* value)) \
  M(112, GET, HashData, (LONG nKey, LONG* pVal)) \
  M(112, PUT, HashData, (LONG nKey, LONG value)) \
  M(120, METHOD, LoadXml, (CComNode* pVoid, LONG bCallCmplate)) \
  M(121, METHOD, LoadParam, (char* pszKey, char* pszVal, CComNode* pVoid)) \
  M(122, METHOD, OnCreate, ()) \
  M(123, METHOD, OnUpdateScroll, (LONG nflag, LONG nPos)) \
  M(124, METHOD, OnModifyCtrl, (LONG nflag, LONG wp, LONG lp)) \
  M(125, METHOD, OnSysNotify, (LONG nflag, LONG wp, LONG lp)) \
  M(126, METHOD, Modify_State, (LONG nRemove, LONG nAdd)) \
  M(127, METHOD, Modify_Style, (LONG nRemove, LONG nAdd)) \
  M(128, METHOD, GetParentCtrl, (IUXControl** punk)) \
  M(129, METHOD, GetGateCtrl, (IUXGateWay** pgat)) \
  M(130, METHOD, GetCtrl, (BSTR bsName, IUnknown** ppctl)) \
  M(131, METHOD, IsState, (LONG nflg)) \
  M(132, METHOD, IsStyle, (LONG nflg)) \
  M(133, METHOD, CalcScrollBar, ()) \
  M(134, METHOD, GetScrollBar, (LONG nflg, IUXCtlScrollBar** ppScr)) \
  M(135, METHOD, Move, (LONG left, LONG top, LONG width, LONG height, RECT* pClip)) \
  M(136, METHOD, Modify_StyleEx, (LONG nRemove, LONG nAdd)) \
  M(137, METHOD, IsStyleEx, (LONG nflg)) \
  M(138, METHOD, PreTranslateMsg, (MSG* pmsg)) \
  M(139, METHOD, UpdateAniTimer, ()) \
  M(140, METHOD, SubQuery, (BSTR bsName, IUnknown** ppunk)) \
  M(141, METHOD, GetCtrlEx, (BSTR bsName, IUnknown** ppctl, IUnknown** ppsub)) \
  M(142, METHOD, GetCtrlRect, (RECT* prc)) \
  M(143, METHOD, ShowControl, (VARIANT_BOOL bShow)) \
  M(144, METHOD, EnableControl, (VARIANT_BOOL bEnable)) \
  M(145, METHOD, LoadImage, (BSTR bsImg, LONG cx, LONG cy)) \
  M(146, METHOD, LockEvent, (VARIANT_BOOL bLock)) \
  M(147, METHOD, GetScrollPos, (LONG nflag, LONG* pPos)) \
  M(148, METHOD, SetScrollPos, (LONG nflag, LONG nPos)) \
  M(149, METHOD, GetChildCtlsRect, (RECT* prc)) \
  M(150, METHOD, GetCurGDIStyle, (st_gdi_style** ppstyle)) \
  M(151, METHOD, GetCurGDIState, (st_gdi_state** ppstate)) \
  M(152, METHOD, RunAnimate, (VARIANT_BOOL bRun))


UX_DUAL_INTERFACE(IUXControl, IDispatch, UX_TABLE_IUXControl);
