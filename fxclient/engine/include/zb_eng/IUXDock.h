#pragma once
// Docking: the flat bar (element "flatbar", a small floating tool frame),
// dock places (element "dockplace", rows of bars along one side of a
// frame) and dock bars (element "dockbar", docked in a place or floating
// in a flat bar), with the window messages of the grip drag.
#include "zb_eng/IUXWindow.h"

struct IUXDockPlace;
struct IEnumUnknown;

inline constexpr IID IID_IUXWndFlatbar = ux::MakeGuid("{8E5ABE5F-8719-4FC2-9F79-E9A04377743B}");
inline constexpr IID IID_IUXDockBar = ux::MakeGuid("{BFA22F2C-AF5E-48F1-9D67-FDB25C17EF45}");
inline constexpr IID IID_IUXDockPlace = ux::MakeGuid("{15115D06-39D4-4B96-A19F-C22BDDC720DD}");

UX_DUAL_INTERFACE(IUXWndFlatbar, IUXFrameBase, UX_TABLE_IUXNoMember);

// DockbarAlign: 200 vertical, 201 horizontal (the orientation codes of
// the dock place's layouts).
#define UX_TABLE_IUXDockBar(M)                            \
  M(1, GET, DockbarAlign, (SHORT* pVal))                  \
  M(1, PUT, DockbarAlign, (SHORT value))                  \
  M(3, GET, DockbarStyle, (LONG* pVal))                   \
  M(3, PUT, DockbarStyle, (LONG value))                   \
  M(4, METHOD, Drag_Begin, (LONG cx, LONG cy))            \
  M(5, METHOD, Drag_End, ())                              \
  M(6, METHOD, SetDockPlace, (IUXDockPlace* pdock))       \
  M(7, METHOD, GetDockPlace, (IUXDockPlace** pdock))      \
  M(8, METHOD, GetDragOffset, (LONG* px, LONG* py))       \
  M(9, METHOD, SetDragOffset, (LONG cx, LONG cy))         \
  M(10, METHOD, GetFlatWindow, (IUXFrameBase** ppFrm))

UX_DUAL_INTERFACE(IUXDockBar, IUXWindow, UX_TABLE_IUXDockBar);

#define UX_TABLE_IUXDockPlace(M)                                                  \
  M(1, METHOD, AddDockBar, (IUXDockBar* pbar, LONG x, LONG y, LONG nflag))        \
  M(2, METHOD, DockDockBar, (IUXDockBar* pbar, LONG x, LONG y, LONG cx, LONG cy)) \
  M(3, METHOD, RemoveDockBar, (IUXDockBar* pbar))                                 \
  M(4, METHOD, GetRowCount, (LONG* pVal))                                         \
  M(5, METHOD, GetDockBarEnum, (LONG nRow, IEnumUnknown** peum))                  \
  M(6, METHOD, AlignDockPlace, (LONG nAlign))                                     \
  M(7, METHOD, QueryDockAble, (IUXDockBar* pbar))                                 \
  M(8, METHOD, GetRowHeight, (LONG* pVal))

UX_DUAL_INTERFACE(IUXDockPlace, IUXWindow, UX_TABLE_IUXDockPlace);

// Orientation codes of dock places and bars.
inline constexpr LONG DOCK_VERT = 200;
inline constexpr LONG DOCK_HORI = 201;
// Dock bar styles: a row of its own at the row start; floating.
inline constexpr LONG DBS_OWNROW = 0x10;
inline constexpr LONG DBS_FLOATING = 0x40;

// The grip drag: the bar asks itself to start a drag (wParam, lParam the
// grab offset); the bar tells its place the drag started and the cursor
// moved (wParam the bar, lParam a pointer to the screen point); the place
// tells its bars it was sized (the WM_SIZE arguments).
inline constexpr UINT UXM_DRAGBEGIN = 1224;
inline constexpr UINT UXM_DRAGSTART = 1225;
inline constexpr UINT UXM_DRAGMOVE = 1226;
inline constexpr UINT UXM_PLACESIZED = 1234;
// A floating bar tells the frame it floats in that its window changed its
// size (both parameters 0).
inline constexpr UINT UXM_BARSIZED = 1235;
