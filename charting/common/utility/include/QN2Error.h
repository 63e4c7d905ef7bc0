#pragma once
// The engine's exception: a standard exception carrying a printf-formatted
// message of at most 10,240 characters. Every library of the
// strategy-charting application throws it by value; callers catch it as
// std::exception and show or log what().
#include <cstdarg>
#include <exception>
#include <string>

namespace QN2 {

class QN2Error : public std::exception {
 public:
  // Formats like FormatStringV; a message over 10,240 characters throws
  // std::length_error instead.
  explicit QN2Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  QN2Error(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

}  // namespace QN2
