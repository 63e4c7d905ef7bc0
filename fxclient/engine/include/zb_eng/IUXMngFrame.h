#pragma once
// The frame manager: it turns screen files into frames and controls, keeps
// the registry of open frames with their activation order and routes
// messages, hooks and notifications between them.
//
// CreateFrame opens a screen as its file's root element says ("frame" a
// screen inside the main window, "dialog" a dialog frame).
// CreateDialogFrame opens the same file as a dialog frame whatever its
// root, for a caller that runs it modally (DoModal): one screen file
// serves both as a screen of its own and as a modal dialog.
// CreateHiddenFrame opens it as CreateFrame does but leaves it hidden and
// without the focus, for a caller that shows it itself once it has
// something in it.
#include "zb_eng/IUXWindow.h"

struct IStorage;
struct IUXContainer;
struct IOleInPlaceActiveObject;
struct IViewObject;
struct IEnumUnknown;

inline constexpr IID IID_IUXMngFrame = ux::MakeGuid("{11C6A35C-8C9E-4315-B3A2-4D31F9EE1D53}");

namespace ux {
// The system notice that the account's orders or positions changed (an
// order placed, amended, cancelled or settled was accepted; wParam the
// order's transaction code): sent to every screen by SendSysNotify and down
// each screen's whole tree, so that a screen that shows orders asks for
// them again.
inline constexpr LONG kSysNotifyOrders = 103;
}  // namespace ux

#define UX_TABLE_IUXMngFrame(M) \
  M(50, GET, MDIFrame, (VARIANT_BOOL* pVal)) \
  M(50, PUT, MDIFrame, (VARIANT_BOOL value)) \
  M(51, GET, VirScreen, (LONG* pVirtNo)) \
  M(51, PUT, VirScreen, (LONG value)) \
  M(52, GET, MsgRouteType, (LONG* pVirtNo)) \
  M(52, PUT, MsgRouteType, (LONG value)) \
  M(1, METHOD, LoadLib, (BSTR bstrPath, IUnknown* pOuter, IStorage* pStorage, char* lpszSavFile, char* lpszSavKey, IUnknown** ppObj)) \
  M(2, METHOD, LoadLibEx, (CComNode* pVoid, IUXContainer* pOuter, IStorage* pStorage, IUXControl** ppObj)) \
  M(3, METHOD, CreateFrame, (IUXControl* pParent, BSTR strPath, IUnknown** ppun)) \
  M(4, METHOD, SetMainFrame, (HWND hwnd, IOleInPlaceActiveObject* pObj)) \
  M(5, METHOD, GetMainFrame, (HWND* phwnd, IUXControl** ppctl)) \
  M(6, METHOD, GetCLSID, (char* szCtl, GUID* pcls)) \
  M(7, METHOD, RegistFrame, (HWND hwnd, IOleInPlaceActiveObject* pObj)) \
  M(8, METHOD, RemoveFrame, (HWND hwnd)) \
  M(9, METHOD, ActiveFrame, (HWND hwnd)) \
  M(10, METHOD, TranslateAccelerator, (MSG* pmsg)) \
  M(11, METHOD, LoadScrGroup, (BSTR bsPath)) \
  M(12, METHOD, SaveScrGroup, (BSTR bsPath, LONG nVirtNo)) \
  M(13, METHOD, DoModalDlg, ()) \
  M(14, METHOD, GetActiveWnd, (HWND* hwnd)) \
  M(15, METHOD, GetActiveView, (IViewObject** ppView)) \
  M(16, METHOD, GetFrameEnum, (LONG nVirtNo, LONG nSortFlag, IEnumUnknown** ppenum, IUXFrameBase** ppActFrm)) \
  M(17, METHOD, RegistFrmBase, (HWND hwnd, IUXFrameBase* pObj)) \
  M(18, METHOD, RemoveFrmBase, (HWND hwnd)) \
  M(19, METHOD, GetFrameBaseEnum, (IEnumUnknown** ppenum)) \
  M(20, METHOD, SendSysNotify, (LONG nflag, LONG wParam, LONG lParam)) \
  M(21, METHOD, SendExportMsg, (IUXGateWay* psender, void* pmsg)) \
  M(22, METHOD, ClearScreen, (LONG nVirtNo)) \
  M(23, METHOD, CreateDialogFrame, (IUXControl* pParent, BSTR strPath, IUnknown** ppun)) \
  M(24, METHOD, CreateHiddenFrame, (IUXControl* pParent, BSTR strPath, IUnknown** ppun))


UX_DUAL_INTERFACE(IUXMngFrame, IDispatch, UX_TABLE_IUXMngFrame);
