#pragma once
// Whether a call raises the array error of the chart's containers (an
// exception object that the catcher deletes), for the tests of indices and
// codes outside them.
#include <functional>

#include "platform/mfc/object.h"

namespace kvctest {

inline bool RaisesArrayError(const std::function<void()>& f) {
  try {
    f();
  } catch (CInvalidArgException* e) {
    e->Delete();
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace kvctest
