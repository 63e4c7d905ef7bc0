#pragma once
// Windows types of the window-class layer beyond the base types
// (platform/wintypes.h) and the handles of platform/win and platform/gdi.
#include <cstddef>
#include <cstdint>

#include "platform/gdi.h"
#include "platform/win.h"
#include "platform/window.h"
#include "platform/wintypes.h"

using TCHAR = char;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPBYTE = BYTE*;
using HMODULE = HINSTANCE;

// An opaque place in a list or map; null ends a walk.
struct __POSITION {};
using POSITION = __POSITION*;

// Signed coordinates packed in an lParam.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(l))); }

// The GetSafe* calls of the window-class library are made on null objects
// too; the member is read through a pointer the compiler does not assume set.
template <class T, class M>
[[gnu::noinline]] M QnSafeMember(const T* object, M T::*member) {
  return object ? object->*member : M{};
}

#ifndef _countof
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif
