#pragma once
// The two library-wide function catalogues and the parser of their texts.
#include <map>
#include <string>
#include <vector>

namespace QLC {

typedef std::map<std::string, std::vector<int>> FuncCatalog;

FuncCatalog& UserFunctionCatalog();
FuncCatalog& BuiltinFunctionCatalog();

// Parses a catalogue text; syntax errors leave as the parser's exceptions.
FuncCatalog ParseFunctionInfo(const std::string& text);

}  // namespace QLC
