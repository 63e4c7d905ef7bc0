#pragma once
// Numeric parameter values taken out of a module's C source.
//
// A new parameter set changes only the values behind the parameter markers
// (`/*PARAM:Name*/ name = value;`). When each value is read from a slot of
// an array instead, every parameter set of a formula has one source, its
// shape, and one build serves them all: the next set only writes its values
// into the slots.
//
// A value goes into a slot only where that gives the module exactly what
// the compiler makes of the literal: a plain decimal literal (an int
// constant, or a floating constant the compiler reads with strtod, as this
// reads it) assigned to a variable the source declares Number, or Boolean
// when an int holds the value (it converts the same from either). Any
// other marker (a string's assignment, an expression, an initialiser)
// keeps its text in the shape, so it stays part of what must match.
#include <string>
#include <string_view>
#include <vector>

namespace QN2 {

// The array of slot values as the shape names it; the build defines it as
// the address of the module's own values.
inline constexpr const char* kSlotName = "__q2_param_slot";

struct ParamSlots {
  // The source with each slot value replaced by `kSlotName[k]`; empty
  // when no value goes into a slot.
  std::string shape;
  std::vector<double> values;
};

ParamSlots TakeParamSlots(const std::string& source);

// The value of a parameter literal as the module would see it, or false
// when the literal must stay in the source.
bool SlotValueOf(std::string_view literal, double* value);

}  // namespace QN2
