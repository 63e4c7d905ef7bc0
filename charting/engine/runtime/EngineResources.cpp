/*
 * Registers two byte arrays linked into the program as resources of "strevo2" and hands out their
 * contents as strings. Each getter keeps its own function-local string, filled through
 * HeldResource on first use, so the returned reference stays usable after the call.
 */
#include "EngineResources.h"

#include <cstddef>

#include "platform/resource.h"

// An array declared without a bound has no sizeof here, so each one comes with its size as a
// separate symbol.
extern "C" const unsigned char strevo2_q2_capi_header[];
extern "C" const std::size_t strevo2_q2_capi_header_size;
extern "C" const unsigned char strevo2_libtcc1_object[];
extern "C" const std::size_t strevo2_libtcc1_object_size;

QN_REGISTER_RESOURCE("strevo2", "QLCHDR", 101, strevo2_q2_capi_header, strevo2_q2_capi_header_size);
QN_REGISTER_RESOURCE("strevo2", "LIBTCC_BIN", 104, strevo2_libtcc1_object,
                     strevo2_libtcc1_object_size);

namespace QN2 {
namespace {

// Read on first use; an empty copy is read again on the next call.
const std::string& HeldResource(std::string& held, const char* type, int id) {
  if (held.empty()) held = LoadModuleResource(type, id);
  return held;
}

}  // namespace

std::string LoadModuleResource(const std::string& type, int id) {
  return std::string(platform::FindResource("strevo2", type, id).view());
}

const std::string& GetCApiHeaderText() {
  static std::string held;
  return HeldResource(held, "QLCHDR", 101);
}

const std::string& GetTccRuntimeObject() {
  static std::string held;
  return HeldResource(held, "LIBTCC_BIN", 104);
}

}  // namespace QN2
