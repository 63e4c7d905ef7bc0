#pragma once
// The engine library's own binary resources.
#include <string>

namespace QN2 {

// The bytes of a resource of the module "strevo2"; empty when absent.
std::string LoadModuleResource(const std::string& type, int id);
// q2_capi.h (QLCHDR 101), held for the life of the process once read.
const std::string& GetCApiHeaderText();
// The C compiler's runtime object (LIBTCC_BIN 104), held likewise.
const std::string& GetTccRuntimeObject();

}  // namespace QN2
