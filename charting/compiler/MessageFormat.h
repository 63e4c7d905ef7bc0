#pragma once
// Fills the printf conversions of a message text taken from the message
// database. The texts are data, so each conversion is filled from the next
// argument in the form it asks for, and a text with more conversions than
// arguments gets empty ones: a wrong row can never read a missing argument.
#include <string>
#include <vector>

namespace QLC {

struct MessageArg {
  MessageArg(const std::string& s) : text(s), number(atoi(s.c_str())) {}
  MessageArg(const char* s) : MessageArg(std::string(s ? s : "")) {}
  MessageArg(int n) : text(std::to_string(n)), number(n) {}
  std::string text;
  int number;
};

std::string FormatMessage(const std::string& format, const std::vector<MessageArg>& args);

// Shows a failure the caller is not told about otherwise (the library has no
// message box of its own).
void ShowMessage(const std::string& text);

}  // namespace QLC
