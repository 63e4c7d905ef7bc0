/*
 * Translates the compiler's numeric type codes into names and into related codes, without keeping
 * any state. Codes 1 to 6 alternate between scalar and series for Num, Str and Bool. Codes 16 to
 * 45 form three blocks of ten for arrays of the same three, where the offset within a block is the
 * number of dimensions.
 */
#include "QLDataType.h"

namespace QLC {

namespace {

// The type code is the index, so the order is fixed and code 46 must stay last.
const char* const kDisplayNames[47] = {
    "Undefined", "Num", "NumSeries", "Str", "StrSeries", "Bool", "BoolSeries", "int", "Num...", "void",
    "NumRef", "NumSeries", "StrRef", "StrSeries", "BoolRef", "BoolSeries",
    "Num Array", "Num Array(1)", "Num Array(2)", "Num Array(3)", "Num Array(4)", "Num Array(5)",
    "Num Array(6)", "Num Array(7)", "Num Array(8)", "Num Array(9)",
    "Str Array", "Str Array(1)", "Str Array(2)", "Str Array(3)", "Str Array(4)", "Str Array(5)",
    "Str Array(6)", "Str Array(7)", "Str Array(8)", "Str Array(9)",
    "Bool Array", "Bool Array(1)", "Bool Array(2)", "Bool Array(3)", "Bool Array(4)", "Bool Array(5)",
    "Bool Array(6)", "Bool Array(7)", "Bool Array(8)", "Bool Array(9)", "Unknown"};

// Ends at code 15; typeCName answers the array codes by range.
const char* const kCNames[16] = {"Undefined", "Number", "NumSeries", "String", "StrSeries", "Boolean",
                                 "BoolSeries", "int", "Number", "void", "Number", "NumSeries",
                                 "String", "StrSeries", "Boolean", "BoolSeries"};

}  // namespace

const char* typeDisplayName(int type) { return type >= 0 && type <= 46 ? kDisplayNames[type] : ""; }

const char* typeCName(int type) {
  if (type >= 0 && type < 16) return kCNames[type];
  if (type >= 16 && type <= 25) return "Number";
  if (type >= 26 && type <= 35) return "String";
  if (type >= 36 && type <= 45) return "Boolean";
  if (type == 46) return "Unknown";
  return "";
}

// Covers the scalar references only; the series references 11, 13 and 15 give false.
bool isRefType(int t) { return t == 10 || t == 12 || t == 14; }

bool isArrayType(int t) { return t > 15 && t < 46; }

// Whatever is neither Str nor Bool, array codes included, becomes NumSeries.
int seriesTypeOf(int t) {
  if (t == 3 || t == 4) return 4;
  if (t == 5 || t == 6) return 6;
  return 2;
}

// Gives 0 for everything that is not a plain series, including a type that is already scalar.
int scalarTypeOf(int t) {
  if (t == 2) return 1;
  if (t == 4) return 3;
  if (t == 6) return 5;
  return 0;
}

// Str (3) with two dimensions gives 28, "Str Array(2)". Element types other than 3 and 5 count as
// Num.
int arrayTypeOf(int t, int dimensions) {
  if (dimensions < 1) return 0;
  if (t == 3) return dimensions + 26;
  if (t == 5) return dimensions + 36;
  return dimensions + 16;
}

// A scalar or scalar reference takes a series value of its own family: declared 10 accepts value
// 2. Declared series and array types give false for every value.
bool isAcceptedType(int declared, int value) {
  if (declared == 1 || declared == 7 || declared == 10)
    return value == 1 || value == 2 || value == 7 || value == 10;
  if (declared == 3 || declared == 12) return value == 3 || value == 4 || value == 12;
  if (declared == 5 || declared == 14) return value == 5 || value == 6 || value == 14;
  return false;
}

const char* typeTagText(int type) {
  if (type == 3) return "Q2_STR_TYPE";
  if (type == 5) return "Q2_BOOL_TYPE";
  if (type >= 17 && type <= 25) return "Q2_NUMARRAY_TYPE";
  if (type >= 27 && type <= 35) return "Q2_STRARRAY_TYPE";
  if (type >= 37 && type <= 45) return "Q2_BOOLARRAY_TYPE";
  return "Q2_NUM_TYPE";
}

const char* arrayMacroName(int use) {
  if (use == 2) return "ARRAY_VAL";
  if (use == 3) return "ARRAY_REF";
  if (use == 5) return "VAR_ARRAY_INIT";
  return "";
}

}  // namespace QLC
