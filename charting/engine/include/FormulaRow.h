#pragma once
// A formula row: the fifteen texts of one formula's record in the formula
// store, in the column order of table `files`. PropFieldType numbers the
// columns; the column names are the same words in lower case.
#include <string>
#include <vector>

namespace QN2 {

enum PropFieldType {
  FD_ID = 0,
  FD_CLS = 1,
  FD_TITLE = 2,
  FD_DATE = 3,
  FD_PROTOTYPE = 4,
  FD_PROPERTY = 5,
  FD_PARAMETER = 6,
  FD_DESC = 7,
  FD_TITLEMAP = 8,
  FD_ETC = 9,
  FD_PASSWORD = 10,
  FD_VERIFIED = 11,
  FD_READONLY = 12,
  FD_ATTRSET = 13,
  FD_EXPR = 14,
};

constexpr int kFormulaRowSize = 15;

using FormulaRow = std::vector<std::string>;

}  // namespace QN2
