#pragma once
// The text of one error entry of a formula compile exception, as the code
// that builds strategy and indicator modules shows it:
// "module(type) Line:line(column) token - message", at most 255 characters;
// empty for an index outside the entries or a missing entry.
#include <string>

class Q2CompileException;

namespace QN2 {

std::string GetErrorText(const Q2CompileException& error, int index);

}  // namespace QN2
