#pragma once
// Enumerations of objects (IEnumUnknown) and a ready enumerator over a
// list of objects, for registries that hand out what they hold: each
// object is held by the enumerator, and each one handed out is referenced
// for the caller.
#include <vector>

#include "platform/com/com.h"

extern const IID IID_IEnumUnknown;

struct IEnumUnknown : IUnknown {
  // Up to `count` objects from the current position; S_FALSE when fewer
  // were left. `fetched` (may be null) receives how many.
  virtual HRESULT Next(ULONG count, IUnknown** objects, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumUnknown** copy) = 0;
};

// Makes an enumerator over `objects` (each referenced); null objects are
// left out.
IEnumUnknown* CreateEnumUnknown(const std::vector<IUnknown*>& objects);
