#pragma once
// Compiles and links one generated module text in memory with the embedded
// C compiler, as the formula runtime does: the C API header in front, every
// callback the runtime serves bound to a stand-in, and the entry points
// looked up afterwards. Only linking is checked; nothing is run.
#include <libtcc.h>

#include <cstring>
#include <string>
#include <vector>

namespace qltest {

namespace tcclink {

inline void standIn() {}

inline void collect(void* opaque, const char* message) {
  // The set functions end in a label, which the C compiler only warns about.
  if (strstr(message, "error")) *static_cast<std::string*>(opaque) += std::string(message) + "\n";
}

// Binds every served callback of the C API table; names the table only
// declares stay unbound, so a module calling one fails to link as it would
// in the runtime.
inline void bindCallbacks(TCCState* s) {
#define Q2_CALLBACK(family, result, name, ...) tcc_add_symbol(s, #name, reinterpret_cast<const void*>(&standIn));
#define Q2_LIBC(name) tcc_add_symbol(s, #name, reinterpret_cast<const void*>(&::name));
#define Q2_DECLARED(family, result, name, ...)
#include "q2_capi_table.h"
#undef Q2_CALLBACK
#undef Q2_LIBC
#undef Q2_DECLARED
}

}  // namespace tcclink

// The C compiler's and linker's errors for the module text, empty when it
// compiled, linked and every entry was found. `header` is the folder of the
// generated q2_capi.h.
inline std::string CompileAndLink(const std::string& header, const std::string& module,
                                  const std::vector<std::string>& entries) {
  TCCState* s = tcc_new();
  std::string errors;
  tcc_set_error_func(s, &errors, tcclink::collect);
  tcc_set_options(s, "-nostdlib");
  tcc_add_include_path(s, header.c_str());
  tcc_define_symbol(s, "_Q2_LINK", "1");
  tcc_set_output_type(s, TCC_OUTPUT_MEMORY);
  tcclink::bindCallbacks(s);
  std::string text = "#include \"q2_capi.h\"\r\n" + module;
  if (tcc_compile_string(s, text.c_str()) != 0) {
    if (errors.empty()) errors = "compile failed";
  } else if (tcc_relocate(s, TCC_RELOCATE_AUTO) < 0) {
    if (errors.empty()) errors = "link failed";
  } else {
    for (const auto& entry : entries)
      if (!tcc_get_symbol(s, entry.c_str())) errors += "cannot find entry:" + entry + "\n";
  }
  tcc_delete(s);
  return errors;
}

}  // namespace qltest
