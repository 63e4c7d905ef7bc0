// Writes q2_capi.h: the header template with the declarations of every
// family (F and F_CORE) taken from q2_capi_table.h in place of its "@Q2_DECLARATIONS F@"
// lines. Usage: q2_capi_gen <template> <output>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
  const char* family;
  const char* result;
  const char* name;
  const char* parameters;
};

#define Q2_CALLBACK(family, result, name, ...) {#family, #result, #name, "" #__VA_ARGS__},
#define Q2_DECLARED(family, result, name, ...) {#family, #result, #name, "" #__VA_ARGS__},
#define Q2_LIBC(name)
const Row kRows[] = {
#include "q2_capi_table.h"
};

std::string Declarations(const std::string& family) {
  std::string out;
  for (const Row& row : kRows) {
    // The group of family F holds F and F_CORE, in table order.
    std::string rowFamily = row.family;
    if (rowFamily != family && rowFamily != family + "_CORE") continue;
    std::string parameters = row.parameters;
    out += std::string(row.result) + " " + row.name + "(Q2_IndEnv* e" +
           (parameters.empty() ? "" : ", " + parameters) + ");\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: q2_capi_gen <template> <output>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "q2_capi_gen: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string marker = "@Q2_DECLARATIONS ";
  std::ostringstream text;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(marker, 0) == 0 && line.size() > marker.size() && line.back() == '@') {
      text << Declarations(line.substr(marker.size(), line.size() - marker.size() - 1));
      continue;
    }
    text << line << "\n";
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text.str();
  if (!out) {
    std::cerr << "q2_capi_gen: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
