#pragma once
// The data-exchange record the chart objects fill with their values: a
// title and named columns of value texts.
#include <string>
#include <vector>

struct tagEDColumn {
  std::string name;
  std::vector<std::string> values;
};

struct tagEDBase {
  std::string title;
  std::vector<tagEDColumn> columns;
};
