#pragma once
// A failure of formula code that the chart screen shows to the user in a
// message box (a file the formula writes cannot be opened); it ends the
// formula run like an engine error.
#include <stdexcept>
#include <string>

namespace QN2 {

class Q2MsgBoxError : public std::runtime_error {
 public:
  explicit Q2MsgBoxError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace QN2
