#pragma once
// tradepeer's error replies in the forms a message cell reads: a switch
// makes every request of a code (or every request after the login) get
// one, with an error number above 2000 so that the client takes the text
// that starts 9 bytes into the body.
//   set error_form <code|*> errors <text>             one "<MESSAGE>" in "<ERRORS>"
//   set error_form <code|*> messages <t1>|<t2>|...    several "<MESSAGE>" parts
//   set error_form <code|*> coded <c> <t1>|<t2>|...   an "<ERROR>" with its "<CODE>"
//   set error_form <code|*> fatal                     the fatal server error (code 101)
//   set error_form <code|*> off
// Texts are UTF-8 on stdin and Shift-JIS on the wire.
#include <string>
#include <vector>

namespace tradepeer_errors {

// The error number of the replies.
constexpr int kFormErrNo = 2001;

// "set error_form ..."; false for a switch that is not this one or is malformed.
bool SetSwitch(const std::vector<std::string>& words);

// The form's reply body for a request of `code`, when one is set for it.
bool ReplyFor(int code, std::string* body);

// The text of a form ("errors", "messages", "coded", "fatal") with its
// arguments; empty for an unknown form.
std::string FormText(const std::string& form, const std::vector<std::string>& args);

}  // namespace tradepeer_errors
