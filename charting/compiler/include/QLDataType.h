#pragma once
// Type codes of the formula language (0 to 46) and the rules between them.
#include <string>

#define QL2COMPILER_TYPE_API __attribute__((visibility("default")))

// 0 Undefined, 1 Number, 2 NumSeries, 3 String, 4 StrSeries, 5 Boolean,
// 6 BoolSeries, 7 int, 8 Num..., 9 void, 10/12/14 references with their
// series companions 11/13/15, 16-25 Number arrays, 26-35 String arrays,
// 36-45 Boolean arrays (base + dimension count), 46 Unknown.
typedef int DataType;

namespace QLC {

QL2COMPILER_TYPE_API const char* typeDisplayName(int type);  // "Num", "Str Array(2)", ...
QL2COMPILER_TYPE_API const char* typeCName(int type);        // "Number", "String", ...
QL2COMPILER_TYPE_API bool isRefType(int t);
QL2COMPILER_TYPE_API bool isArrayType(int t);
QL2COMPILER_TYPE_API int seriesTypeOf(int t);
QL2COMPILER_TYPE_API int scalarTypeOf(int t);
QL2COMPILER_TYPE_API int arrayTypeOf(int t, int dimensions);
QL2COMPILER_TYPE_API bool isAcceptedType(int declared, int value);
QL2COMPILER_TYPE_API const char* typeTagText(int type);  // "Q2_NUM_TYPE", ...
QL2COMPILER_TYPE_API const char* arrayMacroName(int use);  // 2, 3, 5

}  // namespace QLC
